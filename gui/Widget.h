// The glyph that takes input: a hit rectangle, keyboard focus, mouse enter
// and leave, press and release, keys, and message handlers through which
// the screens learn what happened.
#pragma once

#include "gui/Glyph.h"

#include <functional>
#include <utility>

typedef std::function<bool(guiMsgWidget)> guiMessageHandler;

class guiWidget : public guiGlyph {
public:
    guiWidget();
    explicit guiWidget(const std::string& name);
    ~guiWidget() override;

    static zuTypeInfo& StaticType() { return guiTypes::Widget(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Widget(); }

    bool HitTest(const guiPoint& point, guiGlyph** out) override;
    void SetPosition(const guiVector& v) override;
    void SetSize(const guiVector& v) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    void BeginUpdate(guiWindow* window) override;

    virtual void OnFocusGained();
    virtual void OnFocusLost();
    // The mouse operations answer whether the event was handled.
    virtual bool OnMouseMove(const gui::MouseData& data);
    virtual bool OnMouseDown(int button, const gui::MouseData& data);
    virtual bool OnMouseUp(int button, const gui::MouseData& data);
    virtual bool OnMouseEnter();
    virtual bool OnMouseLeave();
    virtual bool OnKey(const gui::KeyData& key);

    // Handlers of one type all run, in the order added.
    void AddHandler(int32_t type, guiMessageHandler handler);
    // True when the widget has no handlers at all, or a matching one
    // answered true.
    bool SendMessage(const guiMsgWidget& message);
    bool HasFocus() const { return m_HasFocus; }
    void SetPassMouse(bool pass) { m_PassMouse = pass; }
    bool GetPassMouse() const { return m_PassMouse; }
    const std::string& GetTooltip() const { return m_Tooltip; }
    void SetTooltip(const std::string& text) { m_Tooltip = text; }
    const std::string& GetNotes() const { return m_Notes; }
    void SetNotes(const std::string& notes) { m_Notes = notes; }
    const Rect& GetHitRect() const { return m_HitRect; }

    // Whether the glyph is one of this widget's children and, when it is,
    // its index.
    void WriteChildRef(std::ostream& out, guiGlyph* child);
    void WriteChildRef(zuBinaryStream& out, guiGlyph* child);

    // A named child of an expected kind, through the whole tree.
    template <class T>
    bool FindChild(const std::string& name, T** out) {
        T* found = guiCast<T>(guiGlyph::FindChild(name));
        if (out) *out = found;
        return found != nullptr;
    }
    using guiGlyph::FindChild;

protected:
    bool PassMouseMove(const gui::MouseData& data);
    bool PassMouseDown(int button, const gui::MouseData& data);
    // The parent when it is a widget other than the owner window.
    guiWidget* ParentWidget() const;

    bool m_HasFocus = false;
    bool m_PassMouse = true;
    std::vector<std::pair<int32_t, guiMessageHandler>> m_Handlers;
    Rect m_HitRect;
    std::string m_Notes;
    std::string m_Tooltip;
};
