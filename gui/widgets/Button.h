// The push button: four state images, a click on press and release over it,
// auto-repeat while held, a click sound, the tooltip while the mouse rests on
// it, and hit testing against the shown picture's alpha when asked.
#pragma once

#include "gui/CreateParams.h"
#include "gui/Widget.h"

#include <functional>

class guiImage;

typedef std::function<bool(bool)> guiClickCallback;

class guiButton : public guiWidget {
public:
    enum State { Normal = 0, Rollover = 1, Clicked = 2, Disabled = 3 };

    // Without state images (the layout readers bind them).
    guiButton();
    // The default look: four plain images covering the button.
    guiButton(const guiVector& position, const guiVector& size);
    // One Normal image; the button takes the image's size in pixels.
    guiButton(const std::string& name, const guiVector& position, const guiImageParams& params);
    ~guiButton() override;

    static zuTypeInfo& StaticType() { return guiTypes::Button(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Button(); }

    bool HitTest(const guiPoint& point, guiGlyph** out) override;
    int RemoveChild(guiGlyph* child) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    bool Update(guiUpdateContext& context) override;
    bool OnMouseMove(const gui::MouseData& data) override;
    bool OnMouseDown(int button, const gui::MouseData& data) override;
    bool OnMouseUp(int button, const gui::MouseData& data) override;
    bool OnMouseEnter() override;
    bool OnMouseLeave() override;
    virtual void SetClickSound(bool on) { m_ClickSound = on; }

    void SetStateImage(int state, const guiImageParams& params);
    guiImage* GetStateImage(int state) const { return state >= 0 && state < 4 ? m_StateImages[state] : nullptr; }
    void SetOnClick(guiClickCallback callback) { m_ClickCallback = std::move(callback); }
    const guiClickCallback& GetOnClick() const { return m_ClickCallback; }
    void SetState(int state);
    int GetState() const { return m_State; }
    void Enable(bool enable);
    bool IsPressed() const { return m_Pressed; }
    bool IsMouseInside() const { return m_MouseInside; }
    bool GetClickSound() const { return m_ClickSound; }
    float GetRepeatRate() const { return m_RepeatRate; }
    void SetRepeatRate(float seconds) { m_RepeatRate = seconds; }
    float GetRepeatDelay() const { return m_RepeatDelay; }
    void SetRepeatDelay(float seconds) { m_RepeatDelay = seconds; }
    bool GetClickOnPress() const { return m_ClickOnPress; }
    void SetClickOnPress(bool on) { m_ClickOnPress = on; }
    bool GetAlphaHitTesting() const { return m_AlphaHitTesting; }
    void SetAlphaHitTesting(bool on) { m_AlphaHitTesting = on; }

protected:
    void RunClick(bool flag);
    // Binds the children at the recorded indices (counted from the first
    // child the layout read) as the state images.
    void BindStateImages(int firstChild, const int (&indices)[4]);

    guiClickCallback m_ClickCallback;
    bool m_Pressed = false;
    bool m_MouseInside = false;
    bool m_ClickSound = true;
    float m_RepeatRate = 0.0f;
    float m_RepeatTimer = 0.0f;
    float m_RepeatDelay = 0.4f;
    bool m_Repeating = false;
    bool m_ClickOnPress = false;
    bool m_AlphaHitTesting = false;
    guiImage* m_StateImages[4] = {nullptr, nullptr, nullptr, nullptr};
    int m_State = -1;
    // The image on screen; it differs from the state's when that state has
    // no image of its own.
    guiImage* m_Shown = nullptr;
};

// The sound of every button and check box press.
extern const char* const kButtonClickSound;
