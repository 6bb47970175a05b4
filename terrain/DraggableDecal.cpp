/*
 * Implements the draggable decal: reads and writes its corners, textures and flags as XML, and
 * turns its corner rectangle into a 4 x 4 grid of terrain decals plus four one-cell handles, all
 * handed to the terrain with AddDecal. Shape changes from properties, corners and mouse drags go
 * through Normalize and then Rebuild or a reposition, which rebuild the pieces and handles,
 * recompute the bounds, write the path grid and move the entity in the world's quad tree. The old
 * area has to be written with the clear value before UpdateBounds replaces the bounds, or the old
 * area stays blocked. The decal manager singleton holds the selection and drag mode.
 */
#include "terrain/DraggableDecal.h"

#include "framework/FileIO.h"
#include "framework/LexicalCast.h"
#include "framework/Log.h"
#include "framework/TypeInfo.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "terrain/CollideInfo.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainDecal.h"
#include "world/AStarPathManager.h"
#include "world/World.h"

#include <algorithm>
#include <tinyxml.h>

// Not made by name: its derived classes are.
zuTypeInfo zuDraggableDecal::s_TypeInfo("zuDraggableDecal", 1, &zuEntity::s_TypeInfo);

namespace {
// Can return null; each caller here checks before use.
zuDraggableDecalManager* Manager() { return zuDraggableDecalManager::GetInstance(); }

// A missing corner element or coordinate child leaves the field as it was.
void ReadCorner(TiXmlElement* element, const char* name, int& x, int& z) {
    TiXmlElement* corner = zuFileIO::FindChildElement(element, name);
    if (!corner) return;
    // The child readers take no one-letter names.
    if (const TiXmlElement* e = corner->FirstChildElement("x")) x = zuFileIO::GetIntValue(e);
    if (const TiXmlElement* e = corner->FirstChildElement("z")) z = zuFileIO::GetIntValue(e);
}

void WriteCorner(TiXmlElement* element, const char* name, int x, int z) {
    TiXmlElement* corner = zuFileIO::AddElement(element, name);
    zuFileIO::WriteIntElement(corner, "x", x);
    zuFileIO::WriteIntElement(corner, "z", z);
}

// These are the same strings SetProperties compares against, so a property row round-trips.
std::string FlagText(bool on) { return on ? "true" : "false"; }
}  // namespace

zuDraggableDecal::zuDraggableDecal() {
    m_Name = "zuDraggableDecal";
    AddKind(KIND_DRAGGABLE_DECAL);
}

// Writes the clear value while the bounds still describe the area, then frees the pieces and
// handles and tells the manager to drop this decal.
zuDraggableDecal::~zuDraggableDecal() {
    UpdatePathBlocking(m_ClearValue);
    RemovePieces();
    RemoveHandles();
    // Nothing may keep pointing at a decal that is gone.
    if (zuDraggableDecalManager* manager = Manager()) manager->Forget(this);
}

zuTerrain* zuDraggableDecal::GetTerrain() const { return m_World ? m_World->GetTerrain() : nullptr; }

void zuDraggableDecal::RemovePieces() {
    // A piece the terrain refuses to remove, or any piece when there is no terrain, is deleted
    // here. Nulling each slot makes a second call harmless.
    zuTerrain* terrain = GetTerrain();
    for (auto& row : m_SubDecals)
        for (zuTerrainDecal*& piece : row) {
            if (piece && terrain && !terrain->RemoveDecal(piece)) delete piece;
            else if (piece && !terrain) delete piece;
            piece = nullptr;
        }
}

void zuDraggableDecal::RemoveHandles() {
    // Same removal rule as RemovePieces, for the four handles.
    zuTerrain* terrain = GetTerrain();
    for (zuTerrainDecal*& handle : m_Handles) {
        if (handle && terrain && !terrain->RemoveDecal(handle)) delete handle;
        else if (handle && !terrain) delete handle;
        handle = nullptr;
    }
}

// ---- description -----------------------------------------------------------------

void zuDraggableDecal::Load(TiXmlElement* element) {
    // A null element loads nothing and builds nothing.
    if (!element) return;
    zuEntity::Load(element);
    zuFileIO::ReadStringChild("texture", element, m_Texture);
    zuFileIO::ReadStringChild("handleTexture", element, m_HandleTexture);
    ReadCorner(element, "startCorner", m_StartCornerX, m_StartCornerZ);
    ReadCorner(element, "endCorner", m_EndCornerX, m_EndCornerZ);
    // Clamped before Normalize and Rebuild so the pieces are never built off the vertex grid.
    BoundCorners();
    // Reset so a file without scale children gets 0, which stretches one texture over the
    // rectangle (TileCount 0, and BuildSubDecals uses 1 / cells).
    m_WidthScale = 0.0f;
    m_LengthScale = 0.0f;
    zuFileIO::ReadFloatChild("widthScale", element, m_WidthScale);
    zuFileIO::ReadFloatChild("lengthScale", element, m_LengthScale);
    bool flag = false;
    // Without a showHandles child the current setting is kept; Rebuild reads it when it shows the
    // handles.
    if (zuFileIO::ReadBoolChild("showHandles", element, flag)) m_ShowHandles = flag;
    Normalize();
    Rebuild();
    bool showDecal = false;
    // A missing showDecal child leaves the pieces hidden after load.
    zuFileIO::ReadBoolChild("showDecal", element, showDecal);
    ShowDecal(showDecal);
    int rotation = 0;
    // m_Rotation is only set after Rebuild, so the pieces were built with the previous rotation.
    // Only a positive value is pushed onto them; 0 or a negative value changes the field but not
    // the built pieces.
    if (zuFileIO::ReadIntChild("rotation", element, rotation)) {
        m_Rotation = rotation;
        if (rotation > 0)
            for (auto& row : m_SubDecals)
                for (zuTerrainDecal* piece : row)
                    if (piece) piece->SetRotationDegrees(rotation);
    }
}

void zuDraggableDecal::BoundCorners() {
    // Corners are terrain vertex indices: on the grid of this world's terrain,
    // or without one on the largest grid a terrain can have.
    zuTerrain* terrain = GetTerrain();
    // A grid of n cells per side has vertex indices 0..n, so this product is the last index.
    // Example: a terrain 129 vertices wide gives lastX 128, and a read corner of 200 becomes 128
    // and is logged.
    const int sideCells = zuTerrain::kMaxPatchesPerSide * zuTerrain::kPatchCells;
    const int lastX = terrain ? std::max(terrain->GetVertsX() - 1, 0) : sideCells;
    const int lastZ = terrain ? std::max(terrain->GetVertsZ() - 1, 0) : sideCells;
    // The values as read, kept only to detect and report a change.
    const int read[4] = {m_StartCornerX, m_StartCornerZ, m_EndCornerX, m_EndCornerZ};
    m_StartCornerX = std::clamp(m_StartCornerX, 0, lastX);
    m_EndCornerX = std::clamp(m_EndCornerX, 0, lastX);
    m_StartCornerZ = std::clamp(m_StartCornerZ, 0, lastZ);
    m_EndCornerZ = std::clamp(m_EndCornerZ, 0, lastZ);
    if (read[0] != m_StartCornerX || read[1] != m_StartCornerZ || read[2] != m_EndCornerX || read[3] != m_EndCornerZ)
        g_Log.Log("[zuDraggableDecal::Load] Error: Corners (%d, %d)-(%d, %d) of '%s' lie off the %d x %d vertex grid; "
                  "bounded to (%d, %d)-(%d, %d).",
                  read[0], read[1], read[2], read[3], m_Name.c_str(), lastX + 1, lastZ + 1, m_StartCornerX,
                  m_StartCornerZ, m_EndCornerX, m_EndCornerZ);
}

void zuDraggableDecal::Save(TiXmlElement* element) {
    if (!element) return;
    zuEntity::Save(element);
    zuFileIO::AddTextElement(element, "texture", m_Texture);
    zuFileIO::AddTextElement(element, "handleTexture", m_HandleTexture);
    WriteCorner(element, "startCorner", m_StartCornerX, m_StartCornerZ);
    WriteCorner(element, "endCorner", m_EndCornerX, m_EndCornerZ);
    // Visibility, rotation and scales are saved from the first piece that has a mesh, not from the
    // fields; with no such piece they are written as false, 0 and 0.
    zuTerrainDecal* first = nullptr;
    for (auto& row : m_SubDecals)
        for (zuTerrainDecal* piece : row)
            if (!first && piece && piece->GetMesh()) first = piece;
    zuFileIO::WriteBoolElement(element, "showDecal", first ? first->IsVisible() : false);
    zuFileIO::WriteBoolElement(element, "showHandles", m_ShowHandles != 0);
    zuFileIO::WriteIntElement(element, "rotation", first ? first->GetRotationDegrees() : 0);
    zuFileIO::WriteFloatElement(element, "widthScale", first ? first->GetWidthScale() : 0.0f);
    zuFileIO::WriteFloatElement(element, "lengthScale", first ? first->GetLengthScale() : 0.0f);
}

// ---- entity operations -------------------------------------------------------------

zuMesh* zuDraggableDecal::GetCollisionMesh(bool* more) {
    // Walks the 16 pieces one per call. A cursor already at 16 or more returns null without
    // touching *more.
    if (m_MeshCursor >= kPieces * kPieces) return nullptr;
    // Row-major: cursor 5 gives row 1, column 1.
    zuTerrainDecal* piece = m_SubDecals[m_MeshCursor / kPieces][m_MeshCursor % kPieces];
    // After the 16th piece the cursor wraps to 0 and *more turns false, so a caller looping while
    // *more is true sees each piece once.
    if (++m_MeshCursor >= kPieces * kPieces) {
        m_MeshCursor = 0;
        if (more) *more = false;
    }
    // An empty slot, or a piece whose colour is 0, yields null while the walk still advances.
    return piece && piece->GetColor() != 0 ? piece->GetMesh() : nullptr;
}

void zuDraggableDecal::SetVisible(bool visible) {
    m_Visible = visible;
    for (auto& row : m_SubDecals)
        for (zuTerrainDecal* piece : row)
            if (piece) piece->SetVisible(visible);
    // Hiding also clears m_ShowHandles so a later Rebuild keeps the handles hidden; showing does
    // not bring them back.
    if (!visible) {
        m_ShowHandles = 0;
        for (zuTerrainDecal* handle : m_Handles)
            if (handle) handle->SetVisible(false);
    }
}

void zuDraggableDecal::SetSelected(bool selected, zuCollideInfo* hit) {
    // The base is always told there is no hit record.
    zuEntity::SetSelected(selected, 0);
    zuDraggableDecalManager* manager = Manager();
    if (selected) {
        if (manager) manager->SetSelected(this);
        zuTerrain* terrain = GetTerrain();
        if (hit && terrain && terrain->GetCellSize() > 0.0f) {
            // The hit cell is the hit point divided by the cell size, truncated.
            const int x = int(hit->point.x / terrain->GetCellSize());
            const int z = int(hit->point.z / terrain->GetCellSize());
            // The end corners are vertex indices one past the last cell. Example: corners (10,
            // 20)-(14, 24) with a hit in cell (13, 20) choose handle 1.
            const int lastX = m_EndCornerX - 1, lastZ = m_EndCornerZ - 1;
            int handle = -1;
            // Handle numbers follow the order BuildHandles places them in.
            if (x == m_StartCornerX && z == m_StartCornerZ) handle = 0;
            else if (x == lastX && z == m_StartCornerZ) handle = 1;
            else if (x == m_StartCornerX && z == lastZ) handle = 2;
            else if (x == lastX && z == lastZ) handle = 3;
            if (handle >= 0) {
                if (manager) manager->SetDragTarget(this, handle);
            } else {
                // Any other cell moves the whole decal; the grab cell is the base DragMove
                // measures pointer motion from.
                if (manager) manager->SetMode(zuDraggableDecalManager::MODE_MOVE);
                m_GrabX = x;
                m_GrabZ = z;
            }
        } else if (!hit || !m_World) {
            ShowHandles(true);
        }
    } else {
        ShowHandles(false);
    }
    // Kept apart from the base's state; IsSelected reads this flag.
    m_OwnSelected = selected ? 1 : 0;
}

void zuDraggableDecal::BuildProperties() {
    zuEntity::BuildProperties();
    // These labels must match the ones SetProperties looks for.
    m_Properties.push_back(MakePropertyRow("Texture:", m_Texture, "worlds/decals"));
    m_Properties.push_back(MakePropertyRow("HandleTexture:", m_HandleTexture, "worlds/decals"));
    m_Properties.push_back(MakePropertyRow("StartCornerX:", zu::lexical_cast<std::string>(m_StartCornerX)));
    m_Properties.push_back(MakePropertyRow("StartCornerZ:", zu::lexical_cast<std::string>(m_StartCornerZ)));
    m_Properties.push_back(MakePropertyRow("EndCornerX:", zu::lexical_cast<std::string>(m_EndCornerX)));
    m_Properties.push_back(MakePropertyRow("EndCornerZ:", zu::lexical_cast<std::string>(m_EndCornerZ)));
    m_Properties.push_back(MakePropertyRow("LimitToTextureWidth:", FlagText(m_LimitToTextureWidth)));
    m_Properties.push_back(MakePropertyRow("LimitToTextureLength:", FlagText(m_LimitToTextureLength)));
    m_Properties.push_back(MakePropertyRow("AutoRotateTexture:", FlagText(m_AutoRotateTexture)));
    // Rotation and scales are listed only when the first piece exists, since they are read from
    // it.
    if (zuTerrainDecal* first = m_SubDecals[0][0]) {
        m_Properties.push_back(MakePropertyRow("DecalRotation:", zu::lexical_cast<std::string>(first->GetRotationDegrees())));
        m_Properties.push_back(MakePropertyRow("WidthScale:", zu::lexical_cast<std::string>(first->GetWidthScale())));
        m_Properties.push_back(MakePropertyRow("LengthScale:", zu::lexical_cast<std::string>(first->GetLengthScale())));
    }
}

bool zuDraggableDecal::SetProperties(const zuPropertyList& list) {
    const bool baseChanged = zuEntity::SetProperties(list);
    // The fields are refreshed from the built pieces first, so a row counts as changed only when
    // it differs from what is on screen.
    if (zuTerrainDecal* first = m_SubDecals[0][0]) {
        m_WidthScale = first->GetWidthScale();
        m_LengthScale = first->GetLengthScale();
    }
    bool rotationTaken = false;
    for (auto& row : m_SubDecals)
        for (zuTerrainDecal* piece : row)
            if (piece && !rotationTaken) {
                m_Rotation = piece->GetRotationDegrees();
                rotationTaken = true;
            }
    bool changed = false;
    // Parses into a copy of the field's own type; unparsable text or an equal value leaves the
    // field alone and does not mark a change.
    auto number = [&changed](const std::string& text, auto& field) {
        auto value = field;
        if (zu::TryLexicalCast(text, value) && value != field) {
            field = value;
            changed = true;
        }
    };
    for (const zuPropertyPtr& row : list) {
        if (!row) continue;
        const std::string& label = row->label;
        const std::string& value = row->value;
        if (label == "Texture:" || label == "HandleTexture:") {
            std::string& field = label == "Texture:" ? m_Texture : m_HandleTexture;
            if (value != field) {
                field = value;
                changed = true;
            }
        } else if (label == "StartCornerX:") number(value, m_StartCornerX);
        else if (label == "StartCornerZ:") number(value, m_StartCornerZ);
        else if (label == "EndCornerX:") number(value, m_EndCornerX);
        else if (label == "EndCornerZ:") number(value, m_EndCornerZ);
        else if (label == "DecalRotation:") number(value, m_Rotation);
        else if (label == "WidthScale:") number(value, m_WidthScale);
        else if (label == "LengthScale:") number(value, m_LengthScale);
        else if (label == "AutoRotateTexture:" || label == "LimitToTextureWidth:" || label == "LimitToTextureLength:") {
            // Any label other than the first two falls to the last flag.
            unsigned char& flag = label == "AutoRotateTexture:" ? m_AutoRotateTexture
                                  : label == "LimitToTextureWidth:" ? m_LimitToTextureWidth
                                                                    : m_LimitToTextureLength;
            const unsigned char on = value == "true" ? 1 : 0;
            // Turning a flag off counts as a change too.
            if (on != flag) changed = true;
            flag = on;
            // Re-applies the current corners so the new texture limit reshapes the rectangle at
            // once; SetCorners does nothing when the limit leaves them unchanged.
            if (on) SetCorners(m_StartCornerX, m_StartCornerZ, m_EndCornerX, m_EndCornerZ);
        }
    }
    // One Normalize and Rebuild after all rows, however many changed.
    if (changed) {
        Normalize();
        Rebuild();
    }
    return baseChanged || changed;
}

// ---- shape ---------------------------------------------------------------------------

int zuDraggableDecal::GetWidthCells() {
    // Normalize can move the end corners, so the width returned is the corrected one, not
    // m_WidthCells from the last build.
    Normalize();
    return m_EndCornerX - m_StartCornerX;
}

int zuDraggableDecal::GetLengthCells() {
    Normalize();
    return m_EndCornerZ - m_StartCornerZ;
}

void zuDraggableDecal::Normalize() {
    // Uses the sizes of the last build, not the current corners.
    if (m_AutoRotateTexture) m_Rotation = m_WidthCells > m_LengthCells ? 90 : 0;
    // After the swaps start is never above end on either axis.
    if (m_EndCornerX < m_StartCornerX) std::swap(m_StartCornerX, m_EndCornerX);
    if (m_EndCornerZ < m_StartCornerZ) std::swap(m_StartCornerZ, m_EndCornerZ);
    const int tileX = TileCount(m_WidthScale), tileZ = TileCount(m_LengthScale);
    // At 90 or 180 degrees the texture width limit applies to Z and the length limit to X.
    const bool turned = m_Rotation == 90 || m_Rotation == 180;
    // A stretched texture (scale 0) has no repeat to limit an axis to.
    auto limitX = [&] {
        // The start corner stays and the end moves. Example: width scale 0.25 gives 4 repeats, so
        // corners 10..17 become 10..14.
        if (tileX > 0 && m_EndCornerX - m_StartCornerX != tileX) m_EndCornerX = m_StartCornerX + tileX;
    };
    auto limitZ = [&] {
        if (tileZ > 0 && m_EndCornerZ - m_StartCornerZ != tileZ) m_EndCornerZ = m_StartCornerZ + tileZ;
    };
    if (m_LimitToTextureWidth) turned ? limitZ() : limitX();
    if (m_LimitToTextureLength) turned ? limitX() : limitZ();
}

void zuDraggableDecal::SetCorners(int x1, int z1, int x2, int z2) {
    if (m_AutoRotateTexture) m_Rotation = m_WidthCells > m_LengthCells ? 90 : 0;
    const int tileX = TileCount(m_WidthScale), tileZ = TileCount(m_LengthScale);
    const bool turned = m_Rotation == 90 || m_Rotation == 180;
    // When the span is not a whole tile count, a moved start is put back to the current start;
    // otherwise the end is set one tile span past the start. Example: tile 4, current start 10:
    // (8, 14) becomes (10, 14), and (10, 15) becomes (10, 14).
    auto limit = [](int& start, int& end, int current, int tile) {
        if (tile <= 0 || end - start == tile) return;
        if (start != current) start = current;
        else end = start + tile;
    };
    auto limitX = [&] { limit(x1, x2, m_StartCornerX, tileX); };
    auto limitZ = [&] { limit(z1, z2, m_StartCornerZ, tileZ); };
    if (m_LimitToTextureWidth) turned ? limitZ() : limitX();
    if (m_LimitToTextureLength) turned ? limitX() : limitZ();

    zuTerrain* terrain = GetTerrain();
    if (!terrain) return;
    // An unchanged rectangle is not rebuilt.
    if (x1 == m_StartCornerX && z1 == m_StartCornerZ && x2 == m_EndCornerX && z2 == m_EndCornerZ) return;
    // A start off the grid rejects the call; an end off the grid is clamped to the last vertex.
    if (x1 >= terrain->GetVertsX() || z1 >= terrain->GetVertsZ()) return;
    if (x2 >= terrain->GetVertsX()) x2 = terrain->GetVertsX() - 1;
    if (z2 >= terrain->GetVertsZ()) z2 = terrain->GetVertsZ() - 1;
    m_StartCornerX = x1, m_StartCornerZ = z1, m_EndCornerX = x2, m_EndCornerZ = z2;
    Normalize();
    // The bounds still hold the old rectangle: its area is released.
    UpdatePathBlocking(m_ClearValue);
    // Same size: the pieces are only moved, then the new bounds are blocked. A new size takes a
    // full Rebuild, which blocks as well.
    if (m_EndCornerX - m_StartCornerX == m_WidthCells && m_EndCornerZ - m_StartCornerZ == m_LengthCells) {
        RepositionSubDecals();
        UpdateBounds();
        UpdatePathBlocking(m_BlockValue);
        UpdatePosition();
    } else {
        Rebuild();
    }
}

void zuDraggableDecal::Rebuild() {
    // Without a world or with a zero or negative size the existing pieces are left as they are.
    if (!m_World || m_EndCornerX - m_StartCornerX <= 0 || m_EndCornerZ - m_StartCornerZ <= 0) return;
    BuildSubDecals();
    BuildHandles();
    ShowHandles(m_ShowHandles != 0);
    UpdateBounds();
    UpdatePathBlocking(m_BlockValue);
    UpdatePosition();
}

void zuDraggableDecal::BuildSubDecals() {
    zuTerrain* terrain = GetTerrain();
    if (!terrain) return;
    RemovePieces();
    m_WidthCells = m_EndCornerX - m_StartCornerX;
    m_LengthCells = m_EndCornerZ - m_StartCornerZ;
    if (m_WidthCells <= 0 || m_LengthCells <= 0) return;
    // Integer steps; the last column and row take the remainder. Example: 10 cells give a step of
    // 2, columns at offsets 0, 2, 4 and 6, and a last width of 4. Under 4 cells the step is 0 and
    // the last piece spans everything.
    const int stepX = m_WidthCells / kPieces, stepZ = m_LengthCells / kPieces;
    const float widthScale = m_WidthScale != 0.0f ? m_WidthScale : 1.0f / float(m_WidthCells);
    const float lengthScale = m_LengthScale != 0.0f ? m_LengthScale : 1.0f / float(m_LengthCells);
    // Copied to a local whose address is passed to each piece.
    const unsigned int color = unsigned(m_Color);
    for (int i = 0; i < kPieces; ++i)
        for (int j = 0; j < kPieces; ++j) {
            const int x = m_StartCornerX + j * stepX, z = m_StartCornerZ + i * stepZ;
            const int width = j == kPieces - 1 ? m_EndCornerX - x : stepX;
            const int length = i == kPieces - 1 ? m_EndCornerZ - z : stepZ;
            // Each piece gets its offset into the texture and its share of the whole size, so the
            // 16 pieces show one continuous texture.
            auto* piece = new zuTerrainDecal(terrain, m_Texture, x, z, width, length, widthScale, lengthScale, true,
                                             &color, m_Rotation, j * stepX, i * stepZ,
                                             float(width) / float(m_WidthCells), float(length) / float(m_LengthCells),
                                             false, false, 0.0f, 0.0f);
            // A piece that built no mesh is dropped, and its slot stays null from RemovePieces.
            if (!piece->GetMesh()) {
                delete piece;
                continue;
            }
            piece->SetLighting(true);
            terrain->AddDecal(piece);
            m_SubDecals[i][j] = piece;
        }
}

void zuDraggableDecal::BuildHandles() {
    zuTerrain* terrain = GetTerrain();
    RemoveHandles();
    if (!terrain) return;
    // Uses the cell counts of the last BuildSubDecals, so it has to follow it.
    const int lastX = m_StartCornerX + m_WidthCells - 1, lastZ = m_StartCornerZ + m_LengthCells - 1;
    const int cells[kHandles][2] = {
        {m_StartCornerX, m_StartCornerZ}, {lastX, m_StartCornerZ}, {m_StartCornerX, lastZ}, {lastX, lastZ}};
    const unsigned int color = 0xFFFFFFFFu;
    for (int k = 0; k < kHandles; ++k) {
        // White, one cell each, shown only when m_ShowHandles is set, and never lit.
        auto* handle = new zuTerrainDecal(terrain, m_HandleTexture, cells[k][0], cells[k][1], 1, 1, 1.0f, 1.0f,
                                          m_ShowHandles != 0, &color, 0, 0, 0, 1.0f, 1.0f, false, false, 0.0f, 0.0f);
        if (!handle->GetMesh()) {
            delete handle;
            continue;
        }
        handle->SetLighting(false);
        terrain->AddDecal(handle);
        m_Handles[k] = handle;
    }
}

void zuDraggableDecal::RepositionSubDecals() {
    for (int i = 0; i < kPieces; ++i)
        for (int j = 0; j < kPieces; ++j)
            if (zuTerrainDecal* piece = m_SubDecals[i][j])
                piece->SetOffset(m_StartCornerX + j * (m_WidthCells / kPieces),
                                 m_StartCornerZ + i * (m_LengthCells / kPieces));
    // Handles are rebuilt at the new corners, not moved.
    BuildHandles();
}

void zuDraggableDecal::UpdateBounds() {
    // The box is the union of each piece's first subset box; first marks that nothing has been
    // taken yet.
    bool first = true;
    for (auto& row : m_SubDecals)
        for (zuTerrainDecal* piece : row) {
            zuMeshSubset* subset = piece && piece->GetMesh() ? piece->GetMesh()->GetSubset(0) : nullptr;
            if (!subset) continue;
            for (int a = 0; a < 3; ++a) {
                if (first || subset->m_BoxMin[a] < m_Bounds.min[a]) m_Bounds.min[a] = subset->m_BoxMin[a];
                if (first || subset->m_BoxMax[a] > m_Bounds.max[a]) m_Bounds.max[a] = subset->m_BoxMax[a];
            }
            first = false;
        }
    // With no piece mesh there are no bounds: GetBounds returns null and UpdatePathBlocking writes
    // nothing.
    m_HasBounds = !first;
    if (!m_HasBounds) return;
    for (int a = 0; a < 3; ++a) m_Bounds.centre[a] = (m_Bounds.min[a] + m_Bounds.max[a]) / 2.0f;
    // The radius is the largest subset radius measured around the shared centre.
    m_Bounds.radius = 0.0f;
    for (auto& row : m_SubDecals)
        for (zuTerrainDecal* piece : row) {
            zuMeshSubset* subset = piece && piece->GetMesh() ? piece->GetMesh()->GetSubset(0) : nullptr;
            if (subset) m_Bounds.radius = std::max(m_Bounds.radius, subset->GetRadiusAround(m_Bounds.centre));
        }
    // Bit 2 picks max X, bit 1 max Y, bit 4 max Z. Example: corner 5 is (min X, max Y, max Z).
    for (int c = 0; c < 8; ++c) {
        m_Bounds.corners[c][0] = (c & 2) ? m_Bounds.max[0] : m_Bounds.min[0];
        m_Bounds.corners[c][1] = (c & 1) ? m_Bounds.max[1] : m_Bounds.min[1];
        m_Bounds.corners[c][2] = (c & 4) ? m_Bounds.max[2] : m_Bounds.min[2];
    }
}

void zuDraggableDecal::UpdatePosition() {
    zuTerrain* terrain = GetTerrain();
    if (!terrain || !terrain->GetPositions()) return;
    const int vertsX = terrain->GetVertsX(), count = terrain->GetVertexCount();
    // Row-major vertex indices. Example: 129 vertices per row and start (10, 20) give 20 * 129 +
    // 10 = 2590.
    const int a = m_StartCornerZ * vertsX + m_StartCornerX, b = m_EndCornerZ * vertsX + m_EndCornerX;
    if (a < 0 || b < 0 || a >= count || b >= count) return;
    // The midpoint of the start and end vertices; the quad tree entry is then updated to follow
    // it.
    m_Position = (terrain->GetPositions()[a] + terrain->GetPositions()[b]) * 0.5f;
    m_World->UpdateEntityInQuadTree(this);
}

// ---- path grid ---------------------------------------------------------------------

void zuDraggableDecal::UpdatePathBlocking(int value) {
    // Does nothing without a path grid or without bounds, so clearing has to come before
    // UpdateBounds replaces them.
    zuAStarPathManager* grid = m_World ? m_World->GetPathManager() : nullptr;
    if (!grid || !grid->HasGrid() || !m_HasBounds) return;
    const D3DXVECTOR3 low(m_Bounds.min[0], m_Bounds.min[1], m_Bounds.min[2]);
    const D3DXVECTOR3 high(m_Bounds.max[0], m_Bounds.max[1], m_Bounds.max[2]);
    const unsigned layer = unsigned(m_PathLayer);
    // The whole X-Z box is set on the decal's layer; the value is stored as an unsigned char, so
    // only 0..255 survive.
    grid->SetAreaLayer(layer, low, high, (unsigned char)value);
    // Clearing also writes the border cells.
    if (value == m_ClearValue) grid->SetAreaBorderLayer(layer, low, high, (unsigned char)value, true);
    if (value == PATH_VALUE_BLOCKED)
        grid->SetAreaBorderLayerExcept(layer, low, high, PATH_VALUE_BLOCKED_BIG, PATH_VALUE_BLOCKED, true);
}

// ---- dragging ----------------------------------------------------------------------

void zuDraggableDecal::ShowDecal(bool visible) {
    // Touches only the pieces; m_Visible and the handles stay as they are.
    for (auto& row : m_SubDecals)
        for (zuTerrainDecal* piece : row)
            if (piece) piece->SetVisible(visible);
}

bool zuDraggableDecal::ShowHandles(bool visible) {
    // Records the setting for later rebuilds; always returns true.
    m_ShowHandles = visible ? 1 : 0;
    for (zuTerrainDecal* handle : m_Handles)
        if (handle) handle->SetVisible(visible);
    return true;
}

bool zuDraggableDecal::GetCellUnderMouse(int& x, int& z) {
    zuTerrain* terrain = GetTerrain();
    zuDraggableDecalManager* manager = Manager();
    D3DXVECTOR3 origin, direction;
    // Needs a terrain, the manager, a positive cell size and a pointer ray.
    if (!terrain || !manager || terrain->GetCellSize() <= 0.0f || !manager->GetPointerRay(origin, direction))
        return false;
    // The world's pick (zuWorld::Pick with flags 1) takes over here once it
    // tests entities too; decals are picked on the ground under them.
    const D3DXVECTOR3 end = origin + direction * 2000.0f;
    D3DXVECTOR3 hit, normal;
    if (!terrain->IntersectRay(origin, end, &hit, &normal)) return false;
    x = int(hit.x / terrain->GetCellSize());
    z = int(hit.z / terrain->GetCellSize());
    return true;
}

void zuDraggableDecal::DragMove(const void*) {
    zuTerrain* terrain = GetTerrain();
    if (!terrain) return;
    const int limitX = terrain->GetVertsX() - 1, limitZ = terrain->GetVertsZ() - 1;
    int x = 0, z = 0;
    if (!GetCellUnderMouse(x, z)) return;
    // The corners move by the pointer's motion. Example: grabbed at cell 12 and now at 14 gives dx
    // -2, so both X corners grow by 2.
    const int dx = m_GrabX - x, dz = m_GrabZ - z;
    // The grab cell follows the pointer even when an axis is refused below.
    m_GrabX = x;
    m_GrabZ = z;
    bool moved = false;
    // An axis moves only if the whole rectangle stays on the vertex grid; the other axis can still
    // move.
    if (dx != 0 && m_EndCornerX - dx <= limitX && m_StartCornerX - dx >= 0) {
        m_StartCornerX -= dx;
        m_EndCornerX -= dx;
        moved = true;
    }
    if (dz != 0 && m_EndCornerZ - dz <= limitZ && m_StartCornerZ - dz >= 0) {
        m_StartCornerZ -= dz;
        m_EndCornerZ -= dz;
        moved = true;
    }
    if (!moved) return;
    // The old area is cleared before Rebuild replaces the bounds.
    UpdatePathBlocking(m_ClearValue);
    Normalize();
    Rebuild();
}

bool zuDraggableDecal::DragHandle(const void*, int handle) {
    int x = 0, z = 0;
    if (!GetCellUnderMouse(x, z)) return false;
    int x1 = m_StartCornerX, z1 = m_StartCornerZ, x2 = m_EndCornerX, z2 = m_EndCornerZ;
    // Handles 0 and 2 are on the start X side, 0 and 1 on the start Z side.
    const bool left = handle == 0 || handle == 2, low = handle == 0 || handle == 1;
    if (left) {
        // A start side moves only while it stays below the end, so the rectangle cannot turn
        // inside out.
        if (x < m_EndCornerX) x1 = x;
    } else if (m_StartCornerX < x) {
        // The end corner is the vertex past the last cell. Example: start 10 and pointer cell 15
        // give an end of 16.
        x2 = x + 1;
    }
    if (low) {
        if (z < m_EndCornerZ) z1 = z;
    } else if (m_StartCornerZ < z) {
        z2 = z + 1;
    }
    // The handle number is checked only after the new corners are worked out.
    if (handle < 0 || handle > 3) return false;
    if (x1 == m_StartCornerX && z1 == m_StartCornerZ && x2 == m_EndCornerX && z2 == m_EndCornerZ) return false;
    SetCorners(x1, z1, x2, z2);
    return true;
}

void zuDraggableDecal::EndDrag() {
    // Resets the grab cell to 0, 0.
    m_GrabX = 0;
    m_GrabZ = 0;
}

bool zuDraggableDecal::RebuildInRect(int x1, int z1, int x2, int z2) {
    zuTerrain* terrain = GetTerrain();
    if (!terrain) return false;
    const float cell = terrain->GetCellSize();
    // Both rectangles are compared in world units on X-Z, with Y left at 0.
    const D3DXVECTOR3 minA(float(x1) * cell, 0, float(z1) * cell), maxA(float(x2) * cell, 0, float(z2) * cell);
    const D3DXVECTOR3 minB(float(m_StartCornerX) * cell, 0, float(m_StartCornerZ) * cell);
    const D3DXVECTOR3 maxB(float(m_EndCornerX) * cell, 0, float(m_EndCornerZ) * cell);
    if (!RectsOverlapXZ(minA, maxA, minB, maxB)) return false;
    for (auto& row : m_SubDecals)
        for (zuTerrainDecal* piece : row)
            if (piece) piece->RefreshFromTerrain();
    for (zuTerrainDecal* handle : m_Handles)
        if (handle) handle->RefreshFromTerrain();
    return true;
}

// ---- other ---------------------------------------------------------------------------

void zuDraggableDecal::SetTexture(const std::string& name) {
    // Only the pieces take the new texture, without a rebuild; the handles keep the handle
    // texture.
    m_Texture = name;
    for (auto& row : m_SubDecals)
        for (zuTerrainDecal* piece : row)
            if (piece) piece->SetTexture(name);
}

bool zuDraggableDecal::ContainsPoint(float x, float z) {
    zuTerrain* terrain = GetTerrain();
    if (!terrain || terrain->GetCellSize() <= 0.0f) return false;
    // The point is turned into cell units. Both edges count: with cell size 2 and corners 10..14,
    // x = 28 gives 14 and is inside.
    const float cx = x / terrain->GetCellSize(), cz = z / terrain->GetCellSize();
    return float(m_StartCornerX) <= cx && cx <= float(m_EndCornerX) && float(m_StartCornerZ) <= cz &&
           cz <= float(m_EndCornerZ);
}

void zuDraggableDecal::SetAlpha(float alpha) {
    // Sets the alpha on the pieces only, not the handles.
    for (auto& row : m_SubDecals)
        for (zuTerrainDecal* piece : row)
            if (piece) piece->SetAlpha(alpha);
}
