// Radio buttons: the check boxes among a group's direct children are options
// of which exactly one is ticked; a click moves the tick and the group names
// the new choice. The placeholder is an empty widget that only holds a named,
// placed rectangle in a layout.
#pragma once

#include "gui/Widget.h"

#include <vector>

class guiCheckBox;

class guiOptionGroup : public guiWidget {
public:
    guiOptionGroup() = default;
    guiOptionGroup(const guiVector& position, const guiVector& size);
    ~guiOptionGroup() override;

    static zuTypeInfo& StaticType() { return guiTypes::OptionGroup(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::OptionGroup(); }

    void AddChild(guiGlyph* child, guiWindow* owner) override;
    int RemoveChild(guiGlyph* child) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;

    void AddOption(guiCheckBox* option);
    // The name of the ticked option, or empty.
    std::string GetSelection() const;
    void Select(const std::string& name, bool notify);
    bool OnOptionClicked(guiCheckBox* option, bool notify);
    const std::vector<guiCheckBox*>& GetOptions() const { return m_Options; }

private:
    std::vector<guiCheckBox*> m_Options;
};

class guiPlaceholder : public guiWidget {
public:
    guiPlaceholder() = default;
    guiPlaceholder(const guiVector& position, const guiVector& size) {
        SetPosition(position);
        SetSize(size);
    }
    ~guiPlaceholder() override = default;

    static zuTypeInfo& StaticType() { return guiTypes::Placeholder(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Placeholder(); }
};
