// Groups anchor themselves at a requested point by alignment flags and may
// keep an aspect rule between width and height; they draw nothing and are hit
// only where a child is. Split frames divide their rectangle between two
// group panes, "Slot0" and "Slot1".
#pragma once

#include "gui/Widget.h"

class guiGroup : public guiWidget {
public:
    enum ASPECT_RATIO_SETTING { ASPECT_NONE = 0, ASPECT_HEIGHT_FROM_WIDTH = 1, ASPECT_WIDTH_FROM_HEIGHT = 2 };

    guiGroup() = default;
    guiGroup(const guiVector& position, const guiVector& size);

    static zuTypeInfo& StaticType() { return guiTypes::Group(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Group(); }

    bool HitTest(const guiPoint& point, guiGlyph** out) override;
    guiVector GetPosition() const override { return m_AlignedPosition; }
    // The position slot sets the anchor.
    void SetPosition(const guiVector& position) override { SetRequestedPosition(position); }
    void SetSize(const guiVector& size) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    void BeginUpdate(guiWindow* window) override;

    void SetRequestedPosition(const guiVector& position);
    void Align(int32_t flags);
    void SetAspect(int32_t setting, float ratio);

    int32_t GetAlignment() const { return m_Alignment; }
    guiVector GetRequestedPosition() const { return m_RequestedPosition; }

private:
    void TakeReadPosition();

    int32_t m_Alignment = 0;
    guiVector m_RequestedPosition;
    guiVector m_AlignedPosition;
    int32_t m_AspectSetting = ASPECT_NONE;
    float m_AspectRatio = 0.0f;
};

// The split frame's base: the panes are laid out again on every frame.
class guiSplitFramePane : public guiWidget {
public:
    virtual bool SetSlotContent(int index, guiGlyph* glyph) = 0;
    virtual void LayoutPanes() = 0;
    void BeginUpdate(guiWindow* window) override;
};

class guiSplitFrame : public guiSplitFramePane {
public:
    guiSplitFrame() = default;
    guiSplitFrame(const guiVector& position, const guiVector& size);

    static zuTypeInfo& StaticType() { return guiTypes::SplitFrame(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::SplitFrame(); }

    int RemoveChild(guiGlyph* child) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    // False for an index above 1; otherwise the glyph replaces what the slot held.
    bool SetSlotContent(int index, guiGlyph* glyph) override;
    void LayoutPanes() override;
    virtual guiGroup* GetSlot(int index);

    void SetHorizontal(bool horizontal) { m_Horizontal = horizontal; }
    void SetMaster(int32_t master) { m_Master = master; }
    void SetMasterSize(const guiCoord& size) { m_MasterSize = size; }

private:
    void CreateSlots();
    bool BindSlots(const bool has[2], const int32_t index[2]);

    guiGroup* m_Slots[2] = {nullptr, nullptr};
    bool m_Horizontal = true;
    int32_t m_Master = 0;
    guiCoord m_MasterSize = guiCoord(0.5f, COORD_FRACTION);
};
