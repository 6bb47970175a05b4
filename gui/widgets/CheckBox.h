// The toggle button: a press flips the tick (the button's held flag), the
// ticked box shows the Clicked picture, and every change is announced as a
// value-changed message before the click callback hears the new value.
#pragma once

#include "gui/widgets/Button.h"

class guiCheckBox : public guiButton {
public:
    guiCheckBox() = default;
    guiCheckBox(const guiVector& position, const guiVector& size) : guiButton(position, size) {}
    ~guiCheckBox() override = default;

    static zuTypeInfo& StaticType() { return guiTypes::CheckBox(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::CheckBox(); }

    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    bool OnMouseDown(int button, const gui::MouseData& data) override;
    bool OnMouseUp(int button, const gui::MouseData& data) override;
    bool OnMouseEnter() override;
    bool OnMouseLeave() override;

    void SetChecked(bool checked, bool notify);
    bool IsChecked() const { return m_Pressed; }
};

// The tick sound: a path of its own, not the button's.
extern const char* const kCheckBoxClickSound;
