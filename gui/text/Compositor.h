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
    // The piece glyphs of an item, one slot per piece: none for a blank, nor
    // for a word a whole area height or more above or below the area.
    const std::vector<guiGlyph*>& GetItemPieces(size_t item) const { return m_Items[item].pieces; }
    // Where the layout put a piece, relative to the compositor, whether it
    // has a glyph or not.
    guiPoint GetPiecePlace(size_t item, size_t piece) const { return m_Items[item].places[piece]; }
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
        std::vector<guiGlyph*> pieces;
        std::vector<guiPoint> places;
        // The pieces are words, made and dropped as they come near the area
        // and leave it; other pieces have their glyphs from the start.
        bool words = false;
        // Per piece: lies near enough to the area to have its glyph.
        std::vector<bool> near;
    };
    // Makes the glyphs of the words near the area, drops those of the words
    // that left it and places them all, in piece order among the children.
    void PlacePieces();
    guiGlyph* MakePiece(Item& item, size_t piece);
    // Drops the first count items and their pieces.
    void RemoveItems(size_t count);
    // The line's pieces as (item, piece) pairs.
    void CentreLine(const std::vector<std::pair<size_t, size_t>>& line, int penX);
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
};
