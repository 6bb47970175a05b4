// Rich text: a string of markup whose text and image elements become items
// of an owned compositor, which flows them into lines inside the box and
// scrolls them vertically.
//
// Markup: text outside elements is not shown. "<text font F color R G B A
// align N>content</text>" is a text item (backslash-n in the content is a
// line break); "<image filename "path" align N alpha 1 filter N>" an image
// item. Unknown elements and attributes are skipped.
#pragma once

#include "gui/layout/Scrollable.h"

class guiCompositor;
class guiCreateParams;

class guiDisplayBox : public guiScrollable {
public:
    // For the layout readers: no compositor until the layout is read.
    guiDisplayBox();
    guiDisplayBox(const guiVector& position, const guiVector& size);
    ~guiDisplayBox() override;

    static zuTypeInfo& StaticType() { return guiTypes::DisplayBox(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::DisplayBox(); }

    void Draw(uint8_t flag) override;
    void SetOwnerWindow(guiWindow* window) override;
    void SetLayer(int32_t layer) override;
    void SetDirty(bool dirty) override;
    bool IsDirty() const override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    void InitDeviceObjects() override;
    void InvalidateDeviceObjects() override;
    void RestoreDeviceObjects() override;
    bool Update(guiUpdateContext& context) override;

    // Only a vertical bar: the compositor scrolls its lines up and down.
    int GetScrollBars() override { return 1; }
    void ScrollVertical(int steps) override;
    void SetVerticalPos(float fraction) override;
    float GetVerticalPos() override;
    void ScrollHorizontal(int) override {}
    void SetHorizontalPos(float) override {}
    float GetHorizontalPos() override { return 0.0f; }

    void SetText(const std::string& markup);
    const std::string& GetMarkup() const { return m_Markup; }
    void Clear();
    void AddItem(const guiCreateParams& params, int alignment);
    void Relayout();
    guiCompositor* GetCompositor() const { return m_Compositor; }

private:
    void SetCompositor(guiCompositor* compositor);
    void EnsureCompositor();

    guiCompositor* m_Compositor = nullptr;  // holds a reference
    std::string m_Markup;
};
