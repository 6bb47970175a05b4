// The sample site as a world of its own, seen from a slowly swaying camera
// from the west: what the picture tests draw and probe.
#pragma once

#include "world/3DObject.h"

class zuTerrain;
class zuWorld;

class SampleSiteView : public zu3DObject {
public:
    SampleSiteView();
    ~SampleSiteView() override;

    void Render(uint8_t flag) override;
    void Update(float seconds) override;
    zuTerrain* GetTerrain() const;
    zuWorld* GetWorld() const { return m_World; }

private:
    zuWorld* m_World = nullptr;
};
