// Lays a queue of content items (text and image params) out in lines of a
// given width: each item's glyph splits itself into pieces (words, blanks,
// line breaks; an image is one piece), each visible piece becomes a child
// glyph, and the pieces flow left to right, wrapping when one does not fit,
// with optionally centred lines. A word gets its glyph only while it lies
// near the area: a long text has tens of thousands, of which a few lines show. Keeps a limited history of items and the
// line positions around the visible top for scrolling line by line.
#pragma once

#include "gui/CreateParams.h"
#include "gui/Glyph.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class guiCompositionStrategy {
public:
    virtual ~guiCompositionStrategy() = default;
    // Builds lines from measured item rectangles; the compositor lays out by
    // itself, so strategies need do nothing here.
    virtual void ComposeLines(const std::vector<Rect>&) {}
    virtual int GetKind() const = 0;
};

enum { STRATEGY_FLOW = 1 };

class guiFlowStrategy : public guiCompositionStrategy {
public:
    int GetKind() const override { return STRATEGY_FLOW; }
};

typedef std::function<std::unique_ptr<guiCompositionStrategy>()> guiStrategyCreator;

class guiStrategyRegistry {
public:
    static guiStrategyRegistry& GetInstance();
    void Register(int kind, guiStrategyCreator creator);
    // Empty when no creator has the kind.
    std::unique_ptr<guiCompositionStrategy> Create(int kind) const;

private:
    std::map<int, guiStrategyCreator> m_Creators;
};

std::unique_ptr<guiCompositionStrategy> guiFlowStrategyCreator();

struct guiMargins {
    struct Band {
        int left = 0, right = 0, height = 0;
    };
    void AddBand(int left, int right, int height) { bands.push_back({left, right, height}); }
    void Clear() {
        bands.clear();
        top = 0;
    }
    int top = 0;
    std::vector<Band> bands;
};

class guiCompositor : public guiGlyph {
public:
    // Takes the strategy over; none: the compositor does not lay out.
    explicit guiCompositor(guiCompositionStrategy* strategy = nullptr);
    ~guiCompositor() override;

    bool HitTest(const guiPoint&, guiGlyph**) override { return false; }
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool Update(guiUpdateContext& context) override;

    // The compositor keeps a copy of the params. Adding many items at once,
    // the caller may leave the layout to one Layout call after the last.
    void AddItem(const guiCreateParams& params, int alignment, bool layOut = true);
    // Takes the params over: a long text is not copied again.
    void AddItem(std::unique_ptr<guiCreateParams> params, int alignment, bool layOut = true);
    void Clear();
    void SetArea(int left, int right, int bottom);
    void ResetMargins() { m_Margins.Clear(); }
    float GetScrollFraction() const;
    void SetScrollFraction(float fraction);
    float ScrollStep(int direction);
    void Layout();
    // The height in pixels of the lines as last laid out, from the top of
    // the first to the bottom of the last; 0 when nothing is laid out.
    int GetContentHeight() const;

    size_t GetItemCount() const { return m_Items.size(); }
    size_t GetItemPieceCount(size_t item) const { return m_Items[item].pieceCount; }
    // The glyph of an item's piece; none for a blank, nor for a word a whole
    // area height or more above or below the area.
    guiGlyph* GetItemPiece(size_t item, size_t piece) const;
    const guiCreateParams* GetItemParams(size_t item) const { return m_Items[item].params.get(); }
    int GetItemAlignment(size_t item) const { return m_Items[item].alignment; }
    unsigned GetParamLimit() const { return m_ParamLimit; }
    void SetParamLimit(unsigned limit) { m_ParamLimit = limit; }
    guiCompositionStrategy* GetStrategy() const { return m_Strategy.get(); }
    const Rect& GetArea() const { return m_Area; }
    guiPoint GetExtent() const { return m_Extent; }
    void SetExtent(const guiPoint& extent) { m_Extent = extent; }
    guiPoint GetLineAbove() const { return m_LineAbove; }
    guiPoint GetLineBelow() const { return m_LineBelow; }
    const guiMargins& GetMargins() const { return m_Margins; }

private:
    struct Item {
        std::unique_ptr<guiCreateParams> params;
        int alignment = 0;
        guiGlyph* master = nullptr;  // holds a reference
        uint32_t pieceCount = 0;
        // The pieces are words, whose glyphs are made and dropped as they
        // come near the area and leave it; other pieces have theirs from the
        // start.
        bool words = false;
        // The pieces' glyphs by piece index, in piece order.
        std::vector<std::pair<uint32_t, guiGlyph*>> glyphs;
    };
    // A piece the layout placed that has, or is to get, a glyph.
    struct Placed {
        uint32_t item = 0;
        uint32_t piece = 0;
        guiPoint at;
    };
    // Makes the glyphs of the placed pieces that have none, drops those of
    // the words that left the area and places the rest, in piece order
    // among the children.
    void PlacePieces(const std::vector<Placed>& placed);
    guiGlyph* MakePiece(Item& item, size_t piece);
    // Drops the first count items and their pieces.
    void RemoveItems(size_t count);
    guiPoint PixelPosition() const;
    bool ReadItem(int32_t kind, int32_t alignment, std::unique_ptr<guiCreateParams>& params);

    std::unique_ptr<guiCompositionStrategy> m_Strategy;
    std::deque<Item> m_Items;
    unsigned m_ParamLimit = 0;
    guiMargins m_Margins;
    Rect m_Area;
    guiPoint m_Extent;
    guiPoint m_LineAbove;
    guiPoint m_LineBelow;
    // Items were added but not laid out yet (no device, or left to a later
    // Layout call): the next update lays them out.
    bool m_LayoutPending = false;
    // The lines' height as last laid out, while no item came since.
    bool m_LaidOut = false;
    int m_ContentHeight = 0;
};
