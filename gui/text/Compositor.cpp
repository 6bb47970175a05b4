/*
 * Lays out a sequence of items into lines within an area. Each item is a params object whose
 * master glyph splits into pieces (a text's words), and each placed piece gets one child glyph. A
 * strategy, created by kind from a registry that registers the flow strategy during static
 * initialisation, turns layout on; without one, every non-space piece gets a glyph when its item
 * is added, and nothing moves after that. Layout walks the pieces in runs, wraps and breaks lines,
 * and records scroll targets and content height; PlacePieces then reuses, makes or removes the
 * piece glyphs. Both stored forms hold the strategy kind, the item limit, the margin bands and the
 * items, and reading rebuilds them with one final layout.
 */
#include "gui/text/Compositor.h"

#include "framework/BinaryStream.h"
#include "gui/LayoutIO.h"
#include "gui/text/Text.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

namespace io = guiLayoutIO;

// --- strategies ---------------------------------------------------------------------

guiStrategyRegistry& guiStrategyRegistry::GetInstance() {
    // The registry is a function-local static, so it exists before g_StrategyRegistration's
    // constructor uses it, whatever the order of static initialisation across files.
    static guiStrategyRegistry registry;
    return registry;
}

// A later registration for the same kind replaces the earlier creator.
void guiStrategyRegistry::Register(int kind, guiStrategyCreator creator) { m_Creators[kind] = std::move(creator); }

std::unique_ptr<guiCompositionStrategy> guiStrategyRegistry::Create(int kind) const {
    auto found = m_Creators.find(kind);
    // An unknown kind or an empty creator yields null, which leaves a compositor with no strategy.
    if (found == m_Creators.end() || !found->second) return nullptr;
    return found->second();
}

std::unique_ptr<guiCompositionStrategy> guiFlowStrategyCreator() { return std::make_unique<guiFlowStrategy>(); }

namespace {

struct StrategyRegistration {
    StrategyRegistration() { guiStrategyRegistry::GetInstance().Register(STRATEGY_FLOW, guiFlowStrategyCreator); }
} g_StrategyRegistration;

}  // namespace

// --- the compositor -------------------------------------------------------------------

guiCompositor::guiCompositor(guiCompositionStrategy* strategy) : m_Strategy(strategy) {}

// Releases every item's master and removes all of its piece children.
guiCompositor::~guiCompositor() { RemoveItems(m_Items.size()); }

void guiCompositor::RemoveItems(size_t count) {
    // Items leave from the front, oldest first; the clamp lets callers pass a count that is too
    // large.
    count = std::min(count, m_Items.size());
    // The pieces of every item leave together: one pass over the children.
    std::vector<guiGlyph*> pieces;
    for (size_t i = 0; i < count; ++i) {
        Item& item = m_Items[i];
        item.params.reset();
        // This Release pairs with the AddRef done in AddItem.
        if (item.master) item.master->Release();
        item.master = nullptr;
        for (const auto& piece : item.glyphs) pieces.push_back(piece.second);
    }
    m_Items.erase(m_Items.begin(), m_Items.begin() + std::ptrdiff_t(count));
    RemoveChildren(pieces);
}

guiGlyph* guiCompositor::GetItemPiece(size_t item, size_t piece) const {
    const auto& glyphs = m_Items[item].glyphs;
    // Binary search works because each item's glyphs are sorted by piece index: AddItem adds them
    // in ascending order, and PlacePieces rebuilds them in placed order. A piece with no glyph
    // yields null.
    const auto found = std::lower_bound(glyphs.begin(), glyphs.end(), piece,
                                        [](const std::pair<uint32_t, guiGlyph*>& g, size_t k) { return g.first < k; });
    return found != glyphs.end() && found->first == piece ? found->second : nullptr;
}

guiGlyph* guiCompositor::MakePiece(Item& item, size_t piece) {
    // Asks the master for params that cover just this one piece, from index piece to index piece.
    std::unique_ptr<guiCreateParams> pieceParams(item.master->CreatePieceParams(int(piece), int(piece)));
    guiGlyph* glyph = pieceParams ? pieceParams->CreateGlyph() : nullptr;
    if (!glyph) return nullptr;
    // A word's glyph reserves room for its own letters only.
    if (guiText* word = guiCast<guiText>(glyph)) word->SetMaxChars(std::max(1, int(word->GetText().size())));
    glyph->SetSerialised(false);
    AddChild(glyph, nullptr);
    return glyph;
}

void guiCompositor::AddItem(const guiCreateParams& params, int alignment, bool layOut) {
    // The params are cloned, so the caller keeps ownership of its own object.
    AddItem(std::unique_ptr<guiCreateParams>(params.Clone()), alignment, layOut);
}

void guiCompositor::AddItem(std::unique_ptr<guiCreateParams> params, int alignment, bool layOut) {
    // Null params add nothing and trigger no layout.
    if (!params) return;
    Item item;
    item.alignment = alignment;
    item.master = params->CreateGlyph();
    item.params = std::move(params);
    if (item.master) {
        item.master->AddRef();
        // A negative piece count is treated as 0.
        item.pieceCount = uint32_t(std::max(item.master->GetPieceCount(), 0));
        // Without a strategy nothing is laid out: every piece has its glyph.
        item.words = m_Strategy && guiCast<guiText>(item.master) != nullptr;
        if (!item.words)
            for (uint32_t k = 0; k < item.pieceCount; ++k)
                if (!item.master->IsPieceSpace(int(k)))
                    if (guiGlyph* glyph = MakePiece(item, k)) item.glyphs.emplace_back(k, glyph);
    }
    m_Items.push_back(std::move(item));
    // A limit of 0 means no limit. With a limit of 100 and 101 items, the single oldest item is
    // removed.
    if (m_ParamLimit > 0 && m_Items.size() > m_ParamLimit) RemoveItems(m_Items.size() - m_ParamLimit);
    m_LaidOut = false;
    // The deferred layout runs in Update on the next pass. Readers rely on this to add all items
    // first and lay out once.
    if (layOut) Layout();
    else m_LayoutPending = true;
}

void guiCompositor::Clear() {
    RemoveItems(m_Items.size());
    // Laying out an empty list resets the content height and the scroll marks.
    Layout();
}

void guiCompositor::SetArea(int left, int right, int bottom) {
    // The area's top is 0; each call also hands the same numbers to m_Margins.AddBand.
    m_Area = Rect(left, 0, right, bottom);
    m_Margins.AddBand(left, right, bottom);
}

guiPoint guiCompositor::PixelPosition() const { return ToAbsolute(GetPosition()); }

float guiCompositor::GetScrollFraction() const {
    if (m_Extent.y == 0) return 0.0f;
    // For example, a position y of -150 with an extent of 600 gives 0.25.
    return float(-PixelPosition().y) / float(m_Extent.y);
}

void guiCompositor::SetScrollFraction(float fraction) {
    if (fraction == GetScrollFraction()) return;
    // x also scales by m_Extent.x, the pen's x at the last line mark: fraction 0.25 with an extent
    // of (40, 600) gives position (-10, -150), truncated toward zero. The early return avoids
    // marking the compositor dirty when nothing moved.
    SetPosition(
        guiVector(float(-std::trunc(fraction * float(m_Extent.x))), float(-std::trunc(fraction * float(m_Extent.y)))));
    SetDirty(true);
}

// -1 jumps to the line Layout recorded above the view, +1 to the one below; any other direction
// does nothing and returns 0. The result is the target's fraction: a target y of 180 with an
// extent of 600 gives 0.3.
float guiCompositor::ScrollStep(int direction) {
    guiPoint target;
    if (direction == -1) target = m_LineAbove;
    else if (direction == 1) target = m_LineBelow;
    else return 0.0f;
    const float result = m_Extent.y > 0 ? float(target.y) / float(m_Extent.y) : 0.0f;
    const guiPoint position = PixelPosition();
    if (position.x != -target.x || position.y != -target.y) {
        SetPosition(guiVector(float(-target.x), float(-target.y)));
        SetDirty(true);
    }
    return result;
}

int guiCompositor::GetContentHeight() const {
    // Once laid out, the height cached by Layout is returned.
    if (m_LaidOut) return m_ContentHeight;
    // Not laid out: the pieces stand where they were made, as their item.
    int bottom = 0;
    for (const Item& item : m_Items) {
        if (!item.master) continue;
        if (item.words) {
            // A word item's pieces are measured relative to its master's position.
            const int y = int(item.master->GetPosition().y.value);
            for (uint32_t k = 0; k < item.pieceCount; ++k)
                if (!item.master->IsPieceSpace(int(k))) bottom = std::max(bottom, y + item.master->GetPieceRect(int(k)).bottom);
            continue;
        }
        for (const auto& [k, glyph] : item.glyphs)
            bottom = std::max(bottom, int(glyph->GetPosition().y.value) + item.master->GetPieceRect(int(k)).bottom);
    }
    return bottom;
}

void guiCompositor::Layout() {
    if (!m_Strategy) return;
    // Before device initialisation, the layout waits: Update retries it through m_LayoutPending.
    if (!m_DeviceInitialised) {
        m_LayoutPending = true;
        m_LaidOut = false;
        return;
    }
    m_LayoutPending = false;
    guiPoint pen(0, 0);
    bool newLine = true;
    bool topApplied = false;
    bool belowMarked = false;
    m_LineAbove = guiPoint(0, 0);
    m_LineBelow = guiPoint(0, 0);
    const guiPoint origin = PixelPosition();
    // Words lying a whole area height or more above or below the area have
    // no glyph: of a long text only a few lines are in view.
    const int areaHeight = m_Area.GetHeight();
    // With an origin y of -300 and an area height of 200, the visible range is 300 to 500, and
    // words are kept from 100 to 700.
    const int viewTop = -origin.y - areaHeight;
    const int viewBottom = -origin.y + 2 * areaHeight;
    int contentBottom = 0;
    std::vector<Placed> placed;
    // The current line's entries in placed.
    std::vector<size_t> line;
    auto centreLine = [&](int penX) {
        // Shifts the line by half the unused width: left 10, right 210 and a pen x of 130 use 120
        // pixels, so the shift is 40.
        const int shift = (m_Area.GetWidth() - (penX - m_Area.left)) / 2;
        for (size_t at : line) placed[at].at.x += shift;
    };
    Rect r;
    // Until a line starts at or below the view's top, each line start updates m_LineAbove, so it
    // ends as the last line above the view. The first line starting at or below the top sets
    // m_LineBelow to that line's bottom. m_Extent follows the pen at each line mark.
    auto lineMarks = [&]() {
        if (!belowMarked && origin.y + pen.y >= 0) {
            m_LineBelow = guiPoint(pen.x, pen.y + r.bottom);
            belowMarked = true;
        }
        if (!belowMarked) m_LineAbove = guiPoint(pen.x, pen.y + r.top);
        m_Extent = pen;
    };
    // The pieces are asked for in runs: a text measures a run of its words
    // with one look-up of its font.
    constexpr uint32_t kRun = 128;
    // For example, 300 pieces are fetched as runs 0–127, 128–255 and 256–299.
    guiPieceInfo run[kRun];
    for (size_t i = 0; i < m_Items.size(); ++i) {
        Item& item = m_Items[i];
        if (!item.master) continue;
        const bool lastItem = i + 1 == m_Items.size();
        size_t nextGlyph = 0;
        uint32_t runFirst = 0, runEnd = 0;
        for (uint32_t k = 0; k < item.pieceCount; ++k) {
            if (k >= runEnd) {
                runFirst = k;
                runEnd = k + std::min(kRun, item.pieceCount - k);
                item.master->GetPieceInfo(int(runFirst), int(runEnd - runFirst), run);
            }
            const guiPieceInfo& piece = run[k - runFirst];
            const bool space = piece.space;
            bool hasGlyph = !space;
            if (!item.words) {
                while (nextGlyph < item.glyphs.size() && item.glyphs[nextGlyph].first < k) ++nextGlyph;
                hasGlyph = nextGlyph < item.glyphs.size() && item.glyphs[nextGlyph].first == k;
            }
            const bool lastPiece = k + 1 == item.pieceCount;
            r = piece.rect;
            const int w = r.GetWidth();
            // A piece that would cross the area's right edge wraps, and the pen drops by this
            // piece's own bottom.
            if (pen.x + w > m_Area.right) {
                newLine = true;
                pen.y += r.bottom;
                topApplied = false;
            }
            // Once per line, the first piece with a nonzero top moves the pen by -top.
            if (!topApplied && r.top != 0) {
                pen.y -= r.top;
                topApplied = true;
            }
            if (newLine) {
                // Centres the line just finished, using the current item's alignment of 2.
                if (item.alignment == 2) centreLine(pen.x);
                line.clear();
                pen.x = m_Area.left;
                lineMarks();
            }
            if (hasGlyph) {
                contentBottom = std::max(contentBottom, pen.y + r.bottom);
                // contentBottom counts every non-space piece, including the culled ones, so the
                // height does not depend on the scroll position.
                if (!item.words || areaHeight <= 0 || (pen.y + r.bottom >= viewTop && pen.y + r.top <= viewBottom)) {
                    line.push_back(placed.size());
                    placed.push_back({uint32_t(i), k, pen});
                }
            }
            // A space that starts a line adds no width, so a wrapped line does not begin indented.
            if (!(newLine && space)) pen.x += w;
            // The final line gets no line start of its own, so it is centred here.
            if (lastItem && lastPiece) {
                if (item.alignment == 2) centreLine(pen.x);
                line.clear();
            }
            newLine = piece.lineBreak;
            if (newLine) {
                pen.x = m_Area.left;
                pen.y += r.bottom;
                topApplied = false;
                lineMarks();
            }
        }
    }
    // If no line reached the view's top, the target below is the end of the content.
    if (!belowMarked) m_LineBelow = pen;
    m_ContentHeight = contentBottom;
    m_LaidOut = true;
    PlacePieces(placed);
}

// placed is ordered by item, then by piece. Each item's old glyph list is merged against it: a
// matching glyph is reused, a missing one is made, and an unmatched one leaves.
void guiCompositor::PlacePieces(const std::vector<Placed>& placed) {
    std::vector<guiGlyph*> leaving;
    std::vector<guiGlyph*> ordered;
    bool made = false;
    size_t next = 0;
    for (size_t i = 0; i < m_Items.size(); ++i) {
        Item& item = m_Items[i];
        std::vector<std::pair<uint32_t, guiGlyph*>> kept;
        size_t old = 0;
        // next carries over from item to item, because placed is already grouped by item.
        for (; next < placed.size() && placed[next].item == i; ++next) {
            const uint32_t k = placed[next].piece;
            while (old < item.glyphs.size() && item.glyphs[old].first < k) leaving.push_back(item.glyphs[old++].second);
            guiGlyph* glyph = nullptr;
            if (old < item.glyphs.size() && item.glyphs[old].first == k) {
                glyph = item.glyphs[old++].second;
            } else {
                glyph = MakePiece(item, k);
                made = made || glyph;
            }
            if (!glyph) continue;
            glyph->SetPosition(guiVector(float(placed[next].at.x), float(placed[next].at.y)));
            kept.emplace_back(k, glyph);
            ordered.push_back(glyph);
        }
        while (old < item.glyphs.size()) leaving.push_back(item.glyphs[old++].second);
        item.glyphs.swap(kept);
    }
    // All leaving glyphs are removed in a single call.
    RemoveChildren(leaving);
    // New words were added last: the children keep the pieces' order, as
    // they are drawn in it.
    if (made && ordered.size() == m_Children.size()) {
        m_Children.swap(ordered);
        if (m_ChildOrder == -1)
            for (size_t c = 0; c < m_Children.size(); ++c) m_Children[c]->SetChildOrder(int32_t(c));
    }
}

bool guiCompositor::Update(guiUpdateContext& context) {
    const bool result = guiGlyph::Update(context);
    // A scroll marks the compositor dirty, so this relayout culls the words again for the new
    // position.
    if (m_Dirty || m_LayoutPending) Layout();
    return result;
}

// --- layout forms ---------------------------------------------------------------------

void guiCompositor::WriteText(std::ostream& out) {
    // The text form is the Compositor flag, the kind on its own line, then ParamLimit, a Margins
    // line, a _Size count with one _Margin line per band, a Params count, and for each item its
    // kind and alignment followed by its params.
    io::WriteBool(out, "Compositor", m_Strategy != nullptr);
    if (m_Strategy) out << m_Strategy->GetKind() << '\n';
    out << "ParamLimit " << m_ParamLimit << '\n';
    out << "Margins\n";
    io::WriteInt(out, "_Size", int32_t(m_Margins.bands.size()));
    for (const guiMargins::Band& band : m_Margins.bands)
        out << "_Margin " << band.left << ' ' << band.right << ' ' << band.height << '\n';
    io::WriteInt(out, "Params", int32_t(m_Items.size()));
    for (const Item& item : m_Items) {
        out << "Param " << item.params->GetKind() << ' ' << item.alignment << '\n';
        item.params->WriteText(out);
    }
    guiGlyph::WriteText(out);
}

// params is null when the registry has no creator for the kind.
bool guiCompositor::ReadItem(int32_t kind, int32_t alignment, std::unique_ptr<guiCreateParams>& params) {
    if (!params) {
        // Its lines cannot be skipped without knowing the kind: the read stops.
        io::Error("a compositor item has a params kind no creator makes");
        return false;
    }
    (void)kind;
    // AddItem clones the params. layOut is false, so the reader lays out once after all items are
    // read.
    AddItem(*params, alignment, false);
    return true;
}

bool guiCompositor::ReadText(std::istream& in) {
    bool hasStrategy = false;
    if (!io::ReadBool(in, hasStrategy)) return false;
    // The old strategy is dropped first; an unknown kind leaves the compositor with none.
    m_Strategy.reset();
    if (hasStrategy) {
        int32_t kind = 0;
        if (!(in >> kind)) {
            io::Error("a compositor's strategy kind is missing");
            return false;
        }
        m_Strategy = guiStrategyRegistry::GetInstance().Create(kind);
    }
    int32_t limit = 0, bands = 0, items = 0;
    std::string word;
    if (!io::ReadCount(in, limit) || !io::ReadToken(in, word)) return false;
    // ReadToken took "Margins" as the key and "_Size" as the word.
    if (!(in >> bands) || bands < 0) {
        io::Error("a compositor's band count is missing");
        return false;
    }
    // The limit is set before the items are read, so a stored list longer than the limit loses its
    // earliest items while loading.
    m_ParamLimit = unsigned(limit);
    m_Margins.Clear();
    for (int32_t b = 0; b < bands; ++b) {
        guiMargins::Band band;
        // ReadInt takes the _Margin key and the left value; right and height follow on the same
        // line.
        if (!io::ReadInt(in, band.left) || !(in >> band.right >> band.height)) {
            io::Error("a compositor band is cut short");
            return false;
        }
        m_Margins.AddBand(band.left, band.right, band.height);
    }
    if (!io::ReadCount(in, items)) return false;
    for (int32_t i = 0; i < items; ++i) {
        int32_t kind = 0, alignment = 0;
        if (!io::ReadInt(in, kind) || !(in >> alignment)) {
            io::Error("a compositor item is cut short");
            return false;
        }
        std::unique_ptr<guiCreateParams> params = guiParamsRegistry::GetInstance().Create(kind);
        // A null params skips this read and then makes ReadItem fail.
        if (params && !params->ReadText(in)) return false;
        if (!ReadItem(kind, alignment, params)) return false;
    }
    // Before device initialisation, this only marks the layout as pending.
    Layout();
    return guiGlyph::ReadText(in);
}

void guiCompositor::WriteBinary(zuBinaryStream& out) {
    io::WriteBool(out, m_Strategy != nullptr);
    if (m_Strategy) io::WriteInt(out, m_Strategy->GetKind());
    io::WriteInt(out, int32_t(m_ParamLimit));
    io::WriteInt(out, int32_t(m_Margins.bands.size()));
    for (const guiMargins::Band& band : m_Margins.bands) {
        io::WriteInt(out, band.left);
        io::WriteInt(out, band.right);
        io::WriteInt(out, band.height);
    }
    io::WriteInt(out, int32_t(m_Items.size()));
    for (const Item& item : m_Items) {
        io::WriteInt(out, item.params->GetKind());
        io::WriteInt(out, item.alignment);
        item.params->WriteBinary(out);
    }
    guiGlyph::WriteBinary(out);
}

bool guiCompositor::ReadBinary(zuBinaryStream& in) {
    bool hasStrategy = false;
    if (!io::ReadBool(in, hasStrategy)) return false;
    m_Strategy.reset();
    if (hasStrategy) {
        int32_t kind = 0;
        if (!io::ReadInt(in, kind)) return false;
        m_Strategy = guiStrategyRegistry::GetInstance().Create(kind);
    }
    int32_t limit = 0, bands = 0, items = 0;
    if (!io::ReadInt(in, limit) || !io::ReadCount(in, bands, 12)) return false;
    // A negative stored limit becomes 0, which means no limit.
    m_ParamLimit = unsigned(std::max(0, limit));
    m_Margins.Clear();
    for (int32_t b = 0; b < bands; ++b) {
        guiMargins::Band band;
        if (!io::ReadInt(in, band.left) || !io::ReadInt(in, band.right) || !io::ReadInt(in, band.height)) return false;
        m_Margins.AddBand(band.left, band.right, band.height);
    }
    if (!io::ReadCount(in, items, 8)) return false;
    for (int32_t i = 0; i < items; ++i) {
        int32_t kind = 0, alignment = 0;
        if (!io::ReadInt(in, kind) || !io::ReadInt(in, alignment)) return false;
        std::unique_ptr<guiCreateParams> params = guiParamsRegistry::GetInstance().Create(kind);
        if (params && !params->ReadBinary(in)) return false;
        // As in the text form, the items are added unlaid and laid out once.
        if (!ReadItem(kind, alignment, params)) return false;
    }
    Layout();
    return guiGlyph::ReadBinary(in);
}
