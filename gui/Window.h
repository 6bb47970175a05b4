// The top-level widget: the root of a glyph tree, placed by an alignment
// rule, optionally draggable, routing the mouse and keys to the widgets it
// owns through its draw list, hover chain and focus chain.
#pragma once

#include "gui/Widget.h"

enum {
    ALIGN_LEFT = 1,
    ALIGN_HCENTER = 2,
    ALIGN_RIGHT = 4,
    ALIGN_TOP = 8,
    ALIGN_VCENTER = 16,
    ALIGN_BOTTOM = 32,
};

class guiLayer;

class guiWindow : public guiWidget {
public:
    guiWindow();
    // Reads the layout file; a missing or damaged file leaves the defaults.
    explicit guiWindow(const std::string& layoutFile);
    guiWindow(const std::string& name, const guiVector& position, const guiVector& size, int32_t alignment);
    guiWindow(const guiVector& position, const guiVector& size);
    // A window's body from a layout stream; damaged data is logged and leaves
    // the window without children.
    explicit guiWindow(std::istream& in);
    explicit guiWindow(zuBinaryStream& in);
    ~guiWindow() override;

    static zuTypeInfo& StaticType() { return guiTypes::Window(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Window(); }

    void Draw(uint8_t flag) override;
    bool HitTest(const guiPoint& point, guiGlyph** out) override;
    void AddChild(guiGlyph* child, guiWindow* owner) override;
    void SetOwnerWindow(guiWindow* window) override { m_OwnerWindow = window; }
    guiVector GetPosition() const override { return m_AlignedPosition; }
    void SetPosition(const guiVector& v) override;
    void SetSize(const guiVector& v) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    void InvalidateDeviceObjects() override;
    void BeginUpdate(guiWindow* window) override;
    bool Update(guiUpdateContext& context) override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    bool OnMouseMove(const gui::MouseData& data) override;
    bool OnMouseDown(int button, const gui::MouseData& data) override;
    bool OnMouseUp(int button, const gui::MouseData& data) override;
    bool OnMouseLeave() override;
    bool OnKey(const gui::KeyData& key) override;

    // Called each time the GUI manager shows the window.
    virtual void Activate() {}
    // The window's next update shows the message box.
    virtual void QueueMessageBox(const std::string& text, const std::string& caption);

    void ApplyAlignment(int32_t flags);
    void SetFocusedChild(guiWidget* widget);
    void SetHoverChild(guiWidget* widget, const guiPoint& point);
    void AddToDrawList(guiGlyph* glyph);
    // Forgets a glyph that is being destroyed.
    void RemoveReferences(guiGlyph* glyph);
    // Forgets the glyph and every glyph under it (one that leaves the tree).
    void RemoveReferencesUnder(guiGlyph* root);
    guiLayer* GetGuiLayer() const { return m_Layer; }
    void SetGuiLayer(guiLayer* layer) { m_Layer = layer; }
    bool CloseWithOk();
    bool CloseWithCancel();
    // Windows keep no tab order.
    bool FocusNext() { return false; }

    int32_t GetAlignment() const { return m_Alignment; }
    guiVector GetRequestedPosition() const { return m_RequestedPosition; }
    bool IsDraggable() const { return m_Draggable; }
    void SetDraggable(bool draggable) { m_Draggable = draggable; }
    bool GetAlphaHitTesting() const { return m_AlphaHitTesting; }
    void SetAlphaHitTesting(bool on) { m_AlphaHitTesting = on; }
    guiWidget* GetFocusedChild() const { return m_FocusedChild; }
    const std::vector<guiGlyph*>& GetDrawList() const;
    const std::vector<guiWidget*>& GetHoverChain() const { return m_HoverChain; }
    const std::vector<guiWidget*>& GetFocusChain() const { return m_FocusChain; }

    // The draw-state stacks, reached by glyphs during the traversal.
    static guiPoint OriginTop();
    static Rect ClipTop();

protected:
    void ClearDrawList();
    // Requested and aligned position from the glyph position just read.
    void TakeReadPosition();

    bool m_Draggable = false;
    guiLayer* m_Layer = nullptr;
    int32_t m_Alignment = ALIGN_LEFT | ALIGN_TOP;
    guiVector m_RequestedPosition;
    guiVector m_AlignedPosition;
    bool m_AlphaHitTesting = false;
    // Removal leaves a hole (null) that the next reader closes: a removal
    // costs no search and a long list is compacted once, not once a glyph.
    mutable std::vector<guiGlyph*> m_DrawList;
    mutable size_t m_DrawHoles = 0;
    // Some glyph was listed twice or by two windows: removal searches.
    bool m_DrawListShared = false;
    // Names this window's list since its last clear, unique among windows.
    uint64_t m_DrawFrame = 0;
    std::vector<guiWidget*> m_HoverChain;
    std::vector<guiWidget*> m_FocusChain;
    guiWidget* m_FocusedChild = nullptr;
    bool m_MessageBoxQueued = false;
    std::string m_QueuedCaption;
    std::string m_QueuedText;
};
