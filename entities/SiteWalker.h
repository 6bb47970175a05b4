// A figure that paces between two spots of the site: where it was placed and
// the spot its description names ("walkTo"), resting a moment at each end.
// It shows the movers at work. Stand-in until the people walk the site
// themselves.
#pragma once

#include "entities/EntityAnimator.h"
#include "framework/StateArchive.h"

class SiteWalker : public EntityAnimator {
public:
    SiteWalker();

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    // Where the walk started, which way it goes and the rest left: a saved
    // game's walker walks on where it stopped.
    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void Initialize() override;
    void Update(float seconds) override;

    void PlayIdleAnimation() override;
    void PlayWalkAnimation() override;
    void PlayMoveAnimation() override;

    const D3DXVECTOR3& GetHome() const { return m_Home; }
    const D3DXVECTOR3& GetWalkTo() const { return m_WalkTo; }
    bool IsHeadingHome() const { return m_HeadingHome; }

    static zuTypeInfo s_TypeInfo;
    static const float kRestSeconds;  // game seconds at each end

private:
    void WalkOn();
    // The saved state's fields, read or written.
    void ArchiveState(zuStateArchive& archive);

    D3DXVECTOR3 m_Home{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_WalkTo{0.0f, 0.0f, 0.0f};
    bool m_HeadingHome = true;
    float m_Rest = 0.0f;
    bool m_StateLoaded = false;
};
