// The base of everything the GUI draws: a reference-counted node of a tree
// with a name, an ID, a position and size in pixels or fractions of its
// container, a layer, visibility and a clip mode. The hosting layer runs the
// update traversal once per frame; visible glyphs join their window's draw
// list there.
#pragma once

#include "framework/Rect.h"
#include "framework/RefCountable.h"
#include "gui/Coord.h"
#include "gui/Messages.h"
#include "gui/TypeRecords.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class guiWindow;
class guiCreateParams;
class guiPropertyTable;
class zuBinaryStream;

enum { CLIP_NONE = 0, CLIP_TO_PARENT = 1, CLIP_TO_SELF = 2 };

// A piece as the flow of lines needs it: its rectangle and whether it is a
// blank or a line break.
struct guiPieceInfo {
    Rect rect;
    bool space = false;
    bool lineBreak = false;
};

class guiGlyph : public IRefCountable {
public:
    guiGlyph();
    ~guiGlyph() override;

    guiGlyph(const guiGlyph&) = delete;
    guiGlyph& operator=(const guiGlyph&) = delete;

    static zuTypeInfo& StaticType() { return guiTypes::Glyph(); }

    virtual void Draw(uint8_t flag);
    virtual const std::string& GetTypeName() const { return GetTypeInfo()->GetName(); }
    virtual int GetTypeId() const { return GetTypeInfo()->GetBaseCount(); }
    virtual const zuTypeInfo* GetTypeInfo() const { return &guiTypes::Glyph(); }
    virtual bool IsKindOf(const zuTypeInfo* type, guiGlyph** out);
    // Writes the glyph under the point to out when it hits.
    virtual bool HitTest(const guiPoint& point, guiGlyph** out) = 0;
    virtual void AddChild(guiGlyph* child, guiWindow* owner);
    // The child's reference count after the release, 0 when it is gone; -1
    // when it is not a child.
    virtual int RemoveChild(guiGlyph* child);
    // Removes every listed child in one pass over the children, each as
    // RemoveChild would; entries that are not children are ignored.
    void RemoveChildren(const std::vector<guiGlyph*>& leaving);
    virtual void SetContainer(guiGlyph* container) { m_Container = container; }
    // Depth-first, this glyph first; names compare without regard to case.
    virtual guiGlyph* FindChild(const std::string& name);
    virtual guiGlyph* FindChildById(int32_t id);
    virtual void SetOwnerWindow(guiWindow* window);
    virtual guiVector GetPosition() const { return m_Position; }
    virtual void SetPosition(const guiVector& v);
    virtual guiVector GetSize() const { return m_Size; }
    virtual void SetSize(const guiVector& v);
    virtual void SetWidth(float fraction);
    virtual void SetWidthPixels(unsigned pixels);
    virtual void SetHeight(float fraction);
    virtual void SetHeightPixels(unsigned pixels);
    virtual Rect GetLocalRect();
    virtual void SetVisible(bool visible);
    virtual void SetLayer(int32_t layer);
    // Sets the flag on the glyph and every descendant.
    virtual void SetDirty(bool dirty);
    virtual bool IsDirty() const { return m_Dirty; }
    virtual int GetPieceCount() { return 1; }
    virtual Rect GetPieceRect(int index);
    virtual bool IsPieceSpace(int) { return false; }
    virtual bool IsPieceBreak(int) { return false; }
    // Count pieces from first on, as the three above give them one by one.
    virtual void GetPieceInfo(int first, int count, guiPieceInfo* out);
    // New params owned by the caller, or null.
    virtual guiCreateParams* CreatePieceParams(int first, int last);
    virtual void WriteText(std::ostream& out);
    // False when the data ran out or made no sense (logged).
    virtual bool ReadText(std::istream& in);
    virtual void WriteBinary(zuBinaryStream& out);
    virtual bool ReadBinary(zuBinaryStream& in);
    virtual bool GetProperties(guiPropertyTable& table);
    virtual bool SetProperties(const guiPropertyTable& table);
    virtual void InitDeviceObjects() {}
    virtual void InvalidateDeviceObjects() {}
    virtual void RestoreDeviceObjects() {}
    virtual void BeginUpdate(guiWindow* window);
    virtual bool Update(guiUpdateContext& context);
    virtual void EndUpdate(guiWindow* window);

    bool UpdateTree(guiUpdateContext& context);
    guiPoint ToAbsolute(const guiVector& v) const;
    void InitDeviceObjectsTree();
    void InvalidateDeviceObjectsTree();
    void RestoreDeviceObjectsTree();
    guiGlyph* GetChild(int index) const;
    int IndexOfChild(const guiGlyph* glyph) const;
    int GetChildCount() const { return int(m_Children.size()); }
    void RemoveAllChildren();
    // The owner window and the GUI manager forget the glyph and everything
    // under it: run when it leaves the tree, whatever references remain.
    void ForgetLeaving(guiGlyph* glyph);
    // Whether root is this glyph or one of its ancestors.
    bool IsUnder(const guiGlyph* root) const;

    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    int32_t GetID() const { return m_ID; }
    void SetID(int32_t id) { m_ID = id; }
    guiGlyph* GetParent() const { return m_Parent; }
    // For glyphs that hold another outside their children (decorators).
    void SetParent(guiGlyph* parent) { m_Parent = parent; }
    guiGlyph* GetContainer() const { return m_Container; }
    guiWindow* GetOwnerWindow() const { return m_OwnerWindow; }
    bool IsVisible() const { return m_Visible; }
    guiPoint GetAbsolutePosition() const { return m_AbsolutePosition; }
    guiPoint GetAbsoluteSize() const { return m_AbsoluteSize; }
    guiPoint GetOrigin() const { return m_Origin; }
    int32_t GetLayer() const { return m_Layer; }
    int32_t GetChildOrder() const { return m_ChildOrder; }
    void SetChildOrder(int32_t order) { m_ChildOrder = order; }
    int32_t GetClipMode() const { return m_ClipMode; }
    void SetClipMode(int32_t mode) { m_ClipMode = mode; }
    bool IsDeviceInitialised() const { return m_DeviceInitialised; }
    bool IsSerialised() const { return m_Serialised; }
    void SetSerialised(bool serialised) { m_Serialised = serialised; }
    bool IsListed() const { return m_Listed; }
    bool IsClipped() const { return m_Clipped; }
    // Kept from being drawn and hit by a container that culls it.
    void SetClipped(bool clipped) { m_Clipped = clipped; }

    // A safe downcast through the kind records; null when it is not one.
    template <class T>
    T* As() {
        const zuTypeInfo* info = GetTypeInfo();
        return info && info->IsDerivedFrom(&T::StaticType()) ? static_cast<T*>(this) : nullptr;
    }

protected:
    // Releases a child already taken out of the children.
    int Detach(guiGlyph* child);
    // The window whose lists hold this glyph's children: itself when it is one.
    guiWindow* ListingWindow();
    void WriteChildren(std::ostream& out);
    void WriteChildren(zuBinaryStream& out);

    guiPoint m_Origin;
    bool m_Dirty = true;
    guiWindow* m_OwnerWindow = nullptr;
    bool m_MovesOrigin = true;
    std::string m_Name;
    int32_t m_ID = -1;
    bool m_DeviceInitialised = false;
    guiVector m_Position;
    guiVector m_Size;
    guiPoint m_AbsolutePosition;
    guiPoint m_AbsoluteSize;
    int32_t m_Layer = 0;
    int32_t m_ChildOrder = -1;
    guiGlyph* m_Parent = nullptr;
    guiGlyph* m_Container = nullptr;
    bool m_Visible = true;
    bool m_Listed = true;
    bool m_Clipped = false;
    int32_t m_ClipMode = CLIP_NONE;
    std::vector<guiGlyph*> m_Children;
    bool m_Serialised = true;

private:
    friend class guiWindow;
    // Where the glyph stands in a window's draw list this frame, so leaving
    // it costs no search (null window: in no list).
    const guiWindow* m_DrawWindow = nullptr;
    uint64_t m_DrawFrame = 0;
    size_t m_DrawSlot = 0;
};

// Keeps a glyph alive while a handler it runs may remove it from the tree.
// A glyph nobody holds yet belongs to whoever made it and is left alone.
class guiGlyphHold {
public:
    explicit guiGlyphHold(guiGlyph* glyph) : m_Glyph(glyph && glyph->GetRefCount() > 0 ? glyph : nullptr) {
        if (m_Glyph) m_Glyph->AddRef();
    }
    ~guiGlyphHold() {
        if (m_Glyph) m_Glyph->Release();
    }
    guiGlyphHold(const guiGlyphHold&) = delete;
    guiGlyphHold& operator=(const guiGlyphHold&) = delete;

private:
    guiGlyph* m_Glyph;
};

// A null object stays null; otherwise the object when it is of that kind.
template <class T>
T* guiCast(guiGlyph* glyph) {
    return glyph ? glyph->As<T>() : nullptr;
}
