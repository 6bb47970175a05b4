/*
 * Lays a string out character by character from font metrics, wrapping at the last blank when
 * multi-line, clips the character quads to the window's top clip rectangle and writes four
 * vertices per drawn character for an indexed triangle draw. Update marks a rebuild when dirty but
 * runs Rebuild only while the container has not culled the text. Rebuild fills the vertex and
 * index buffers only after RestoreDeviceObjects has set m_DeviceReady, and only once there is
 * something to draw. Draw needs those buffers and the render state that Rebuild binds. The text
 * also splits itself into pieces (words, blanks, line breaks) that are measured through a per-call
 * metrics cache, and it saves and loads its params as text, binary and a property table. Unless
 * built with the address sanitizer, objects of exactly guiText's size are allocated from a slab
 * free list.
 */
#include "gui/text/Text.h"

#include "graphics/Buffers.h"
#include "graphics/Font.h"
#include "graphics/Texture.h"
#include "gui/LayoutIO.h"
#include "gui/Properties.h"
#include "gui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sstream>

namespace {

// Each channel is scaled to 0..255, truncated and masked into ARGB order: r 0.5, g 0, b 1, a 1
// gives 127 for red, so 0xFF7F00FF.
uint32_t PackColor(const zuColor& c) {
    auto channel = [](float v) { return uint32_t(int(v * 255.0f)) & 0xFF; };
    return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// Zeroed where made with {}; left unset in a cache until looked up.
struct Glyph {
    // Holds whatever the font's lookup returned; stays false when there is no font.
    bool has;
    float uL, vT, uR, vB, width, height;
    int advance, bearingX, bearingY;
};

// The font is looked up by name once per pass, not once per character.
Glyph Metrics(const zuFont* font, char c) {
    // Value-initialised, so a missing font leaves has false and every metric zero.
    Glyph g{};
    if (font)
        g.has = font->GetGlyphInfo(int(c), g.uL, g.vT, g.uR, g.vB, g.width, g.height, g.advance, g.bearingX,
                                   g.bearingY);
    return g;
}

// The metrics of the characters one pass meets, each looked up once: a long
// text measures tens of thousands of words in a handful of letters.
class MetricsCache {
public:
    explicit MetricsCache(const zuFont* font) : m_Font(font) {}
    const zuFont* GetFont() const { return m_Font; }
    const Glyph& operator()(char c) {
        // Indexed through unsigned char so that characters above 127 land in 128..255 and not at a
        // negative index.
        const auto i = static_cast<unsigned char>(c);
        // m_Glyphs entries are filled only on their first lookup; m_Known says which are valid.
        if (!m_Known[i]) {
            m_Glyphs[i] = Metrics(m_Font, c);
            m_Known[i] = true;
        }
        return m_Glyphs[i];
    }

private:
    const zuFont* m_Font;
    bool m_Known[256] = {};
    Glyph m_Glyphs[256];
};

// The pen's travel over at most maxChars drawn characters, between the
// font's line top and bottom.
Rect MeasureText(MetricsCache& metrics, const char* text, size_t length, int maxChars) {
    // Rect(left, top, right, bottom): top starts at 999 so that the first glyph's top replaces it,
    // and right grows by each advance.
    Rect r(0, 999, 0, 0);
    int counted = 0;
    for (size_t i = 0; i < length; ++i) {
        // Only characters with a width count towards maxChars, so blanks still advance the pen:
        // with maxChars 2, "a b c" measures a, the space and b, then stops.
        if (counted >= maxChars) break;
        const Glyph& g = metrics(text[i]);
        if (!g.has) continue;
        r.right += g.advance;
        if (-g.bearingY < r.top) r.top = -g.bearingY;
        if (-g.bearingY + int(g.height) > r.bottom) r.bottom = -g.bearingY + int(g.height);
        if (g.width > 0) ++counted;
    }
    // With a font, the vertical extent is replaced by the font's line, so every piece measured
    // with one font gets the same top and bottom whatever its letters.
    if (const zuFont* font = metrics.GetFont()) {
        r.top = font->GetAscentOffset();
        r.bottom = font->GetLineHeight() + font->GetAscentOffset();
    }
    return r;
}

#ifndef __SANITIZE_ADDRESS__
// Text glyphs come from slabs that are kept once made: a long text makes one
// glyph per word, and memory the allocator handed back to the system between
// two texts would have to be faulted in again, page by page, for the next.
class TextGlyphStore {
public:
    // Pops the head of the free list, first adding a slab of 256 blocks when it is empty; the
    // mutex guards the list.
    void* Take() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Free) Grow();
        Block* block = m_Free;
        m_Free = block->next;
        return block;
    }
    // Pushes the block back on the free list; slab memory is never handed back to the system.
    void Give(void* memory) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto* block = static_cast<Block*>(memory);
        block->next = m_Free;
        m_Free = block;
    }

private:
    // While a block is free, its first bytes hold the link to the next free block; while it is in
    // use, the same bytes hold a guiText, aligned as guiText needs.
    union Block {
        Block* next;
        alignas(guiText) unsigned char bytes[sizeof(guiText)];
    };
    static constexpr size_t kSlabBlocks = 256;
    void Grow() {
        Block* slab = new Block[kSlabBlocks];
        // Chains the slab's blocks in order and links the last one to the old head of the free
        // list.
        for (size_t i = 0; i < kSlabBlocks; ++i) slab[i].next = i + 1 < kSlabBlocks ? &slab[i + 1] : m_Free;
        m_Free = slab;
    }
    std::mutex m_Mutex;
    Block* m_Free = nullptr;
};

// Never destroyed: a glyph may be released during the program's exit.
TextGlyphStore& GlyphStore() {
    // Made with new and never deleted, so no static destructor runs for it.
    static TextGlyphStore* store = new TextGlyphStore;
    return *store;
}
#endif

}  // namespace

guiText::guiText() = default;

#ifndef __SANITIZE_ADDRESS__
// Only allocations of exactly guiText's size use the store; a larger derived class goes to the
// global operator new, and the sized delete below sends each kind back where it came from.
void* guiText::operator new(size_t size) { return size == sizeof(guiText) ? GlyphStore().Take() : ::operator new(size); }

void guiText::operator delete(void* memory, size_t size) {
    if (!memory) return;
    if (size == sizeof(guiText)) GlyphStore().Give(memory);
    else ::operator delete(memory);
}
#endif

// The font is kept only as a name, and Font() looks it up again on every call.
guiText::guiText(const guiTextParams& params) : guiText() {
    SetPosition(params.position);
    SetColor(params.foreColor);
    m_Text = params.text;
    // The pieces are rebuilt on the next Pieces call.
    m_PiecesValid = false;
    m_Font = params.font;
}

guiText::guiText(const guiVector& position, const guiVector& size) : guiText() {
    guiGlyph::SetPosition(position);
    guiGlyph::SetSize(size);
}

guiText::~guiText() { InvalidateDeviceObjects(); }

// Null when there is no graphics manager.
zuFont* guiText::Font() const {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    return graphics ? graphics->GetFont(m_Font.c_str()) : nullptr;
}

// Creates the render state on first use; the font texture is added only while a device exists, and
// blending and vertex colour are on, while lighting and the depth test are off.
void guiText::BindFontTexture() {
    if (!m_RenderState) m_RenderState = std::make_unique<zuRenderState>();
    zuRenderState& state = *m_RenderState;
    state.ClearTextures();
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (graphics && zuGraphicsManager::GetDevice())
        if (zuTexture* texture = graphics->GetFontTexture(m_Font.c_str()))
            state.AddTexture(texture, 0, 0, 0, false, false);
    state.alphaBlend = true;
    state.vertexColorAmbient = true;
    state.lighting = false;
    state.ZTest = false;
}

void guiText::SetText(const std::string& text) {
    // A text longer than the quad capacity doubles it: 300 characters with m_MaxChars 100 gives
    // 600.
    if (m_MaxChars < int32_t(text.size())) SetMaxChars(int32_t(text.size()) * 2);
    m_Text = text;
    m_PiecesValid = false;
    SetDirty(true);
}

void guiText::SetMaxChars(int32_t count) {
    if (count < 0) count = 0;
    // With a device the buffers of the old size are released before the count changes;
    // RestoreDeviceObjects then caps the count and marks the text dirty.
    if (m_DeviceReady) {
        // The buffers of the old size go; the next rebuild makes them anew.
        InvalidateDeviceObjects();
        m_MaxChars = count;
        RestoreDeviceObjects();
    } else {
        m_MaxChars = count;
    }
    SetDirty(true);
}

void guiText::SetFont(const std::string& font) {
    m_Font = font;
    // Dropping the render state makes the next rebuild that has quads bind the new font's texture.
    m_RenderState.reset();
    SetDirty(true);
}

void guiText::SetColor(const zuColor& color) {
    m_Color = color;
    SetDirty(true);
}

// With clipping, the size set on the glyph counts; without it, the extent of the last rebuild.
guiVector guiText::GetSize() const { return m_ClipMode != CLIP_NONE ? m_Size : m_Extent; }

// Vertically from the font's ascent offset to its descent, horizontally over the measured pen
// travel.
Rect guiText::GetLocalRect() {
    zuFont* font = Font();
    const int top = font ? font->GetAscentOffset() : 0;
    const int bottom = font ? font->GetDescent() : 0;
    return Rect(0, top, Measure(m_Text).right, bottom);
}

Rect guiText::Measure(const std::string& text) { return Measure(text.data(), text.size()); }

Rect guiText::Measure(const char* text, size_t length) {
    MetricsCache metrics(Font());
    return MeasureText(metrics, text, length, m_MaxChars);
}

// Fills out with one record per character kept in order, so out[k] is always the record of
// m_Text[k]; x and y are absolute from o, penX and penY are relative to the text. blankWraps
// counts the wraps made at a blank, and the final pen position is returned.
guiPoint guiText::LayOut(const guiPoint& o, const Rect& clip, std::vector<CharLayout>& out, int& blankWraps) {
    out.clear();
    blankWraps = 0;
    zuFont* const font = Font();
    const int lineHeight = font ? font->GetLineHeight() : 0;
    guiPoint pen(0, 0);
    size_t lineStart = 0;
    size_t i = 0;
    while (i < m_Text.size()) {
        const char c = m_Text[i];
        // Looked up afresh for each character; there is no cache here.
        const Glyph g = Metrics(font, c);
        CharLayout r;
        r.advance = g.has ? g.advance : 0;
        // Characters with no glyph or no width count as blank, and the wrap search below backs up
        // to them.
        r.blank = !g.has || g.width == 0;
        r.x = o.x + pen.x;
        r.y = o.y + pen.y;
        if (g.has) {
            r.x = o.x + pen.x + g.bearingX;
            r.y = o.y + pen.y - g.bearingY;
            r.w = int(g.width);
            r.h = int(g.height);
            r.uL = g.uL;
            r.uR = g.uR;
            r.vT = g.vT;
            r.vB = g.vB;
        }
        r.penX = pen.x;
        r.penY = pen.y;
        // The line break keeps its record on the old line, then the pen goes to the start of the
        // next.
        if (c == '\n') {
            out.push_back(r);
            pen.x = 0;
            pen.y += lineHeight;
            ++i;
            lineStart = i;
            continue;
        }
        // Wraps only when the glyph's right edge reaches the clip's right, the text is multi-line
        // and the clip is not empty.
        if (g.has && m_MultiLine && r.x + r.w >= clip.right && !clip.IsEmpty()) {
            // Back to the last blank of this line; never past its start.
            size_t b = out.size();
            while (b > lineStart && !out[b - 1].blank) --b;
            // The blank stays as the last record of the old line and the characters after it are
            // laid out again on the new one, since out[k] is m_Text[k]: in "ab cd", if d overflows
            // then b is 3, out keeps a, b and the space, and c restarts at pen x 0.
            if (b > lineStart) {
                out.resize(b);
                pen.x = 0;
                pen.y += lineHeight;
                i = b;
                lineStart = b;
                ++blankWraps;
                continue;
            }
            // No blank on this line: a word wider than the line is broken
            // at the overflowing character, unless it starts the line.
            if (out.size() > lineStart) {
                // i is not advanced, so the overflowing character is tried again at the start of
                // the new line, where it is always placed.
                pen.x = 0;
                pen.y += lineHeight;
                lineStart = i;
                continue;
            }
        }
        out.push_back(r);
        pen.x += r.advance;
        ++i;
    }
    return pen;
}

// Lays the text out again inside its own absolute rectangle; the count is one line plus each wrap
// at a blank plus each line break.
int guiText::CountLines() {
    if (!m_MultiLine) return 1;
    const guiPoint p = m_AbsolutePosition;
    const guiPoint s = ToAbsolute(m_Size);
    std::vector<CharLayout> records;
    int wraps = 0;
    LayOut(p, Rect(p.x, p.y, p.x + s.x, p.y + s.y), records, wraps);
    int lines = 1 + wraps;
    for (char c : m_Text) lines += c == '\n';
    return lines;
}

// Clears the caret records, visible range and written vertices, then lays out against the window's
// top origin and clip and turns each kept character into a clipped quad and a caret record.
void guiText::Rebuild() {
    m_QuadCount = 0;
    m_CharRecords.clear();
    m_FirstVisible = -1;
    m_LastVisible = 0;
    m_Written.clear();
    const guiPoint o = guiWindow::OriginTop();
    const Rect clip = guiWindow::ClipTop();
    // One scratch list for every rebuild: a long text rebuilds thousands of
    // words in a frame. The toolkit runs on one thread.
    static std::vector<CharLayout> records;
    int wraps = 0;
    const guiPoint pen = LayOut(o, clip, records, wraps);
    m_CharRecords.reserve(records.size() + 1);
    const uint32_t color = PackColor(m_Color);
    for (size_t k = 0; k < records.size(); ++k) {
        CharLayout r = records[k];
        bool clipped = false;
        bool drawn = true;
        // A zero-width character still gets a quad, a degenerate one, when the last pixel of its
        // advance lies inside the clip.
        if (r.w == 0) {
            drawn = clip.Contains(r.x + r.advance - 1, r.y);
        } else {
            const Rect rect(r.x, r.y, r.x + r.w, r.y + r.h);
            const Rect in = Rect::Intersect(rect, clip);
            if (in.IsEmpty()) {
                drawn = false;
            } else if (in != rect) {
                // A partly clipped glyph keeps the matching share of its texture: with w 10 and 3
                // pixels cut at the left, uL moves 30% of the way to uR.
                const float du = r.uR - r.uL, dv = r.vB - r.vT;
                const float uL = r.uL, vT = r.vT;
                r.uL = uL + du * float(in.left - r.x) / float(r.w);
                r.uR = uL + du * float(in.right - r.x) / float(r.w);
                if (r.h > 0) {
                    r.vT = vT + dv * float(in.top - r.y) / float(r.h);
                    r.vB = vT + dv * float(in.bottom - r.y) / float(r.h);
                }
                r.x = in.left;
                r.y = in.top;
                r.w = in.GetWidth();
                r.h = in.GetHeight();
                clipped = true;
            }
        }
        if (drawn) {
            if (!clipped) {
                // Only glyphs that are wholly inside the clip widen the visible range.
                if (m_FirstVisible == -1 || int32_t(k) < m_FirstVisible) m_FirstVisible = int32_t(k);
                if (int32_t(k) > m_LastVisible) m_LastVisible = int32_t(k);
            }
            const float x = float(r.x) + 0.5f, y = float(r.y) + 0.5f;
            const float w = float(r.w), h = float(r.h);
            // The vertices go top-left, bottom-right, bottom-left, top-right; the index order {0,
            // 1, 2, 0, 3, 1} below makes two triangles from them.
            m_Written.push_back({x, y, 1, 1, color, r.uL, r.vT});
            m_Written.push_back({x + w, y + h, 1, 1, color, r.uR, r.vB});
            m_Written.push_back({x, y + h, 1, 1, color, r.uL, r.vB});
            m_Written.push_back({x + w, y, 1, 1, color, r.uR, r.vT});
            // After m_MaxChars quads the loop ends: the character that filled the last quad gets
            // no caret record, and the end record follows directly.
            if (++m_QuadCount >= m_MaxChars) break;
        }
        // Every character before that gets a caret record at its pen position, drawn or not.
        m_CharRecords.push_back({r.penX, r.penY, r.blank});
    }
    // The end record holds the pen position after the last character, so a caret can sit after the
    // text.
    CaretRecord end;
    end.x = pen.x;
    end.y = pen.y;
    end.flag = true;
    m_CharRecords.push_back(end);
    // The width is the final pen x, that of the last line only; the height is a single line.
    if (zuFont* font = Font()) m_Extent = guiVector(float(pen.x), float(font->GetLineHeight()));
    // The font is bound once the text has something to draw: most words of
    // a long text are never in view.
    if (m_QuadCount > 0 && !m_RenderState && zuGraphicsManager::GetDevice()) BindFontTexture();

    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    // Without a ready device the vertices stay only in m_Written, which HitTest still reads.
    if (!graphics || !m_DeviceReady || m_QuadCount == 0) return;
    // The buffers are made when there is first something to draw: of the
    // thousands of words of a long text only those in view ever need them.
    if (!m_Vertices) m_Vertices = graphics->CreateVertices(UINT(4 * m_MaxChars), 0x144, D3DPOOL_SYSTEMMEM);
    if (!m_Indices) m_Indices = graphics->CreateIndices(UINT(6 * m_MaxChars), D3DPOOL_SYSTEMMEM);
    if (!m_Vertices || !m_Indices) return;
    if (auto* v = static_cast<VERTEX_SCRNPOS_DIFFUSE_UV*>(graphics->LockVertices(m_Vertices))) {
        for (size_t i = 0; i < m_Written.size(); ++i) v[i] = m_Written[i];
        graphics->UnlockVertices(m_Vertices);
    }
    if (auto* idx = static_cast<uint16_t*>(graphics->LockIndices(m_Indices))) {
        const uint16_t order[6] = {0, 1, 2, 0, 3, 1};
        for (int q = 0; q < m_QuadCount; ++q)
            for (int i = 0; i < 6; ++i) idx[q * 6 + i] = uint16_t(q * 4 + order[i]);
        graphics->UnlockIndices(m_Indices);
    }
}

bool guiText::Update(guiUpdateContext&) {
    // A text its container culls is not drawn: its rebuild waits until it is
    // back in view (the end of the update clears the dirty flag meanwhile).
    if (m_Dirty) m_RebuildPending = true;
    // Update always returns true.
    if (m_RebuildPending && !m_Clipped) {
        Rebuild();
        m_RebuildPending = false;
    }
    return true;
}

void guiText::Draw(uint8_t) {
    // Drawing needs quads, both buffers, a device and the render state bound by Rebuild; it draws
    // two triangles per quad from each buffer's start.
    if (m_QuadCount < 1 || !m_Vertices || !m_Indices) return;
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!graphics || !device || !m_RenderState) return;
    m_RenderState->Apply(device, 0);
    zuVertexBuffer* vb = graphics->GetVertexBuffer(m_Vertices);
    zuIndexBuffer* ib = graphics->GetIndexBuffer(m_Indices);
    if (!vb || !ib) return;
    zuGraphicsManager::SetFVF(0x144);
    device->SetStreamSource(0, vb->GetD3DBuffer(), 0, sizeof(VERTEX_SCRNPOS_DIFFUSE_UV));
    device->SetIndices(ib->GetD3DBuffer());
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(graphics->GetVertexStart(m_Vertices)), 0,
                                 UINT(m_QuadCount * 4), graphics->GetIndexStart(m_Indices), UINT(m_QuadCount * 2));
}

void guiText::RestoreDeviceObjects() {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (!graphics) return;
    // Quads beyond what 16-bit indices reach are not drawn.
    if (m_MaxChars > 16384) m_MaxChars = 16384;
    // Setting the dirty flag makes the next update rebuild and create the buffers.
    m_DeviceReady = true;
    m_Dirty = true;
}

void guiText::InvalidateDeviceObjects() {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (graphics && m_Vertices) graphics->ReleaseVertices(m_Vertices);
    if (graphics && m_Indices) graphics->ReleaseIndices(m_Indices);
    // Zeroing the handles makes Rebuild create new buffers.
    m_Vertices = m_Indices = 0;
    m_QuadCount = 0;
    m_DeviceReady = false;
}

bool guiText::HitTest(const guiPoint& point, guiGlyph** out) {
    if (!m_Visible || m_Clipped) return false;
    // Tests the rectangle spanned by each quad's first two vertices, its top-left and bottom-right
    // corners.
    for (int q = 0; q < m_QuadCount && size_t(q * 4 + 1) < m_Written.size(); ++q) {
        const VERTEX_SCRNPOS_DIFFUSE_UV& a = m_Written[size_t(q) * 4];
        const VERTEX_SCRNPOS_DIFFUSE_UV& b = m_Written[size_t(q) * 4 + 1];
        if (Rect(int(a.x), int(a.y), int(b.x), int(b.y)).Contains(point.x, point.y)) {
            if (out) *out = this;
            return true;
        }
    }
    return false;
}

// Of the caret records whose line contains the point's y, the one nearest in x wins; 0 when no
// line matches, and the end record can win too.
int guiText::GetCharIndexAt(const guiPoint& point) {
    zuFont* font = Font();
    const int top = font ? font->GetAscentOffset() : 0;
    const int lineHeight = font ? font->GetLineHeight() : 0;
    int best = 0;
    int bestDistance = -1;
    for (size_t i = 0; i < m_CharRecords.size(); ++i) {
        const CaretRecord& r = m_CharRecords[i];
        const int lineTop = m_AbsolutePosition.y + r.y + top;
        if (point.y < lineTop || point.y >= lineTop + lineHeight) continue;
        const int distance = std::abs(m_AbsolutePosition.x + r.x - point.x);
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    return best;
}

const guiText::CaretRecord& guiText::NoCharacter() {
    // One shared record at -1, -1 stands for every out-of-range index.
    static const CaretRecord none{-1, -1, false};
    return none;
}

const guiText::CaretRecord& guiText::GetCharInfo(int index) const {
    if (index < 0 || size_t(index) >= m_CharRecords.size()) return NoCharacter();
    // An index past the text maps to the end record: for a five-character text with six records, 5
    // and above give record 5.
    const size_t at = size_t(index) < m_Text.size() ? size_t(index) : m_Text.size();
    return m_CharRecords[at < m_CharRecords.size() ? at : m_CharRecords.size() - 1];
}

// --- pieces ------------------------------------------------------------------

const std::vector<uint32_t>& guiText::Pieces() const {
    // Cached until a text change clears m_PiecesValid.
    if (m_PiecesValid) return m_Pieces;
    std::vector<uint32_t>& pieces = m_Pieces;
    pieces.clear();
    m_PiecesValid = true;
    // A blank or a line break is a piece of its own; a word runs to the next.
    auto single = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // Room for the most pieces the blanks and breaks allow, one word before
    // each and one after: counting them is one quick pass.
    const char* const text = m_Text.data();
    const size_t length = m_Text.size();
    size_t singles = 0;
    for (size_t k = 0; k < length; ++k) singles += single(text[k]);
    // "ab cd" has one single, so room for three pieces, capped by its length of 5.
    pieces.reserve(std::min(length, 2 * singles + 1));
    // after starting true makes index 0 begin a piece; each blank or break is a piece, and the
    // character after one begins a word: "ab  c\n" gives pieces at 0, 2, 3, 4 and 5.
    bool after = true;
    for (size_t k = 0; k < length; ++k) {
        const bool one = single(text[k]);
        if (one || after) pieces.push_back(uint32_t(k));
        after = one;
    }
    return pieces;
}

std::pair<size_t, size_t> guiText::PieceRange(size_t index) const {
    const std::vector<uint32_t>& pieces = Pieces();
    // A piece runs to the next piece's start, the last to the end of the text; index must be below
    // the piece count.
    const size_t end = index + 1 < pieces.size() ? pieces[index + 1] : m_Text.size();
    return {pieces[index], end - pieces[index]};
}

int guiText::GetPieceCount() { return int(Pieces().size()); }

Rect guiText::GetPieceRect(int index) {
    // An out-of-range index gives an empty Rect.
    if (index < 0 || size_t(index) >= Pieces().size()) return Rect();
    const auto [first, length] = PieceRange(size_t(index));
    return Measure(m_Text.data() + first, length);
}

void guiText::GetPieceInfo(int first, int count, guiPieceInfo* out) {
    const std::vector<uint32_t>& pieces = Pieces();
    // One cache serves every piece of the call, so each letter is looked up once; out must have
    // room for count entries, and out-of-range indices get default info.
    MetricsCache metrics(Font());
    for (int n = 0; n < count; ++n) {
        const int index = first + n;
        if (index < 0 || size_t(index) >= pieces.size()) {
            out[n] = guiPieceInfo();
            continue;
        }
        const auto [at, length] = PieceRange(size_t(index));
        out[n].rect = MeasureText(metrics, m_Text.data() + at, length, m_MaxChars);
        // Only a space or a newline is flagged; a tab or a carriage return piece is neither.
        out[n].space = m_Text[at] == ' ';
        out[n].lineBreak = m_Text[at] == '\n';
    }
}

bool guiText::IsPieceSpace(int index) {
    const auto& pieces = Pieces();
    return index >= 0 && size_t(index) < pieces.size() && m_Text[pieces[size_t(index)]] == ' ';
}

bool guiText::IsPieceBreak(int index) {
    const auto& pieces = Pieces();
    return index >= 0 && size_t(index) < pieces.size() && m_Text[pieces[size_t(index)]] == '\n';
}

guiCreateParams* guiText::CreatePieceParams(int first, int last) {
    const size_t count = Pieces().size();
    // The params come from new and this text keeps no hold on them; pieces outside the range are
    // skipped, and first..last is inclusive.
    auto* params = new guiTextParams();
    for (int i = first; i <= last; ++i)
        if (i >= 0 && size_t(i) < count) {
            const auto [at, length] = PieceRange(size_t(i));
            params->text.append(m_Text, at, length);
        }
    params->font = m_Font;
    params->position = m_Position;
    params->foreColor = m_Color;
    return params;
}

// --- layout forms and properties ------------------------------------------------

void guiText::WriteText(std::ostream& out) {
    // The params come first and the base glyph's data after, the order ReadText expects.
    guiTextParams params;
    params.font = m_Font;
    params.text = m_Text;
    params.position = m_Position;
    params.foreColor = m_Color;
    params.WriteText(out);
    guiGlyph::WriteText(out);
}

bool guiText::ReadText(std::istream& in) {
    guiTextParams params;
    if (!params.ReadText(in)) return false;
    SetPosition(params.position);
    SetColor(params.foreColor);
    // SetText may grow m_MaxChars; the font is set directly and the render state dropped, as
    // SetFont does.
    SetText(params.text);
    m_Font = params.font;
    m_RenderState.reset();
    // When the base glyph's part fails, the params read before it stay applied.
    if (!guiGlyph::ReadText(in)) return false;
    return true;
}

void guiText::WriteBinary(zuBinaryStream& out) {
    guiTextParams params;
    params.font = m_Font;
    params.text = m_Text;
    params.position = m_Position;
    params.foreColor = m_Color;
    params.WriteBinary(out);
    guiGlyph::WriteBinary(out);
}

bool guiText::ReadBinary(zuBinaryStream& in) {
    guiTextParams params;
    if (!params.ReadBinary(in)) return false;
    SetPosition(params.position);
    SetColor(params.foreColor);
    SetText(params.text);
    m_Font = params.font;
    m_RenderState.reset();
    if (!guiGlyph::ReadBinary(in)) return false;
    return true;
}

bool guiText::GetProperties(guiPropertyTable& table) {
    table.AddProperty("MaxChars", m_MaxChars);
    table.AddProperty("Color", m_Color);
    table.AddProperty("Font", gui::ActiveFontName(m_Font));
    table.AddProperty("Text", m_Text);
    return guiGlyph::GetProperties(table);
}

bool guiText::SetProperties(const guiPropertyTable& table) {
    std::string text;
    // Applied in the order text, font, colour, then the base glyph's properties.
    if (table.FindText("Text", text)) SetText(text);
    if (table.FindText("Font", text)) SetFont(text);
    if (table.FindText("Color", text)) {
        zuColor color;
        std::istringstream in(text);
        if (ReadColorText(in, color)) SetColor(color);
        // The text is marked dirty even when the colour text does not parse.
        m_Dirty = true;
    }
    return guiGlyph::SetProperties(table);
}
