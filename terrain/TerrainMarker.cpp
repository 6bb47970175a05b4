/*
 * Implements a job-site marker entity that turns a terrain type name into a code, using a type
 * list read on first lookup and merged over the built-in names. From that code it picks the handle
 * texture and the value written into the path grid over its bounds. Work is tracked per cell in a
 * bit set, where a set bit is pending and a cleared bit is done; the set is resized from the
 * marker's cell rectangle on Load and whenever the corners change. Load/Save carry the layout,
 * while LoadState/SaveState carry flags, progress and the linked progress decal; Initialize then
 * hands that decal to the terrain and writes the path value. Update fades a marker once StartFade
 * has run and queues its deletion when fully faded, and the destructor notifies the gone handler
 * and frees a progress decal the terrain does not list.
 */
#include "terrain/TerrainMarker.h"

#include "world/EntityFactory.h"
#include "framework/FileIO.h"
#include "framework/LexicalCast.h"
#include "framework/Log.h"
#include "framework/StringUtil.h"
#include "framework/Timer.h"
#include "framework/TypeInfo.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/DynamicDecal.h"
#include "terrain/Terrain.h"
#include "world/AStarPathManager.h"
#include "world/World.h"

#include <cstdio>
#include <map>
#include <strings.h>
#include <tinyxml.h>

// Type info named "TerrainMarker" whose parent is the draggable decal's type info; GetTypeInfo
// answers it.
zuTypeInfo TerrainMarker::s_TypeInfo("TerrainMarker", 2, &zuDraggableDecal::s_TypeInfo);
static EntityRegistrar<TerrainMarker> s_TerrainMarkerRegistrar(TerrainMarker::s_TypeInfo);

namespace {

// Read on the first LookUpTerrainType call, and attached to the inspector's terrain type row.
const char* const kTerrainTypesFile = "InitData/TerrainTypes.xml";

// What each type installs as its handle texture (null: the texture stays).
const char* HandleTexture(int code) {
    switch (code) {
    case TERRAIN_TYPE_ROUGH: return "worlds/decals/handle_red.bmp";
    case TERRAIN_TYPE_SMOOTH: return "worlds/decals/handle_cyan.tga";
    case TERRAIN_TYPE_FOREST: return "worlds/decals/handle_green.tga";
    case TERRAIN_TYPE_DUMP:
    case TERRAIN_TYPE_GRADE:
    case TERRAIN_TYPE_GRADED:
    case TERRAIN_TYPE_PAVED:
    case TERRAIN_TYPE_EXCAVATED: return "worlds/decals/handle_gray.bmp";
    case TERRAIN_TYPE_BLOCKED: return "worlds/decals/handle_red.tga";
    case TERRAIN_TYPE_LANDSCAPED: return "worlds/decals/handle_yellow.tga";
    case TERRAIN_TYPE_PIPELAID: return "worlds/decals/handle_orange.tga";
    default: return nullptr;
    }
}

// The names GetTerrainTypeName answers, closed by code 15 with no name.
struct TypeName {
    int code;
    const char* name;
};
const TypeName kTypeNames[] = {
    {1, "ROUGH"},      {3, "SMOOTH"},     {4, "FOREST"},    {7, "PAVED"},       {8, "BLOCKED"},
    {9, "LANDSCAPED"}, {10, "EXCAVATED"}, {11, "PIPELAID"}, {12, "DUMPPILE"},   {13, "PICKUPPILE"},
    {14, "PIPEFINISHED"}, {15, nullptr},
};

// The game's own types: what every marker knows without the type list.
std::map<std::string, int> BuiltInTypeCodes() {
    return {{"rough", TERRAIN_TYPE_ROUGH},
            {"dump", TERRAIN_TYPE_DUMP},
            {"smooth", TERRAIN_TYPE_SMOOTH},
            {"forest", TERRAIN_TYPE_FOREST},
            {"grade", TERRAIN_TYPE_GRADE},
            {"graded", TERRAIN_TYPE_GRADED},
            {"paved", TERRAIN_TYPE_PAVED},
            {"blocked", TERRAIN_TYPE_BLOCKED},
            {"landscaped", TERRAIN_TYPE_LANDSCAPED},
            {"excavated", TERRAIN_TYPE_EXCAVATED},
            {"pipelaid", TERRAIN_TYPE_PIPELAID},
            {"dirtdumppile", TERRAIN_TYPE_DIRT_DUMP_PILE},
            {"dirtpickuppile", TERRAIN_TYPE_DIRT_PICKUP_PILE},
            {"pipefinished", TERRAIN_TYPE_PIPE_FINISHED}};
}

// The type list's names (lower case) and codes.
std::map<std::string, int>& TypeCodes() {
    // A function-local static exists before any lookup, whatever the order of static
    // initialisation, and starts as the built-in set.
    static std::map<std::string, int> codes = BuiltInTypeCodes();
    return codes;
}
// Raised once a lookup has tried the list, read or not, so a missing file is tried and logged only
// once.
bool g_TypesRead = false;

}  // namespace

bool TerrainMarker::LoadTerrainTypes(const std::string& path) {
    // A list that cannot be read leaves the game's own types.
    TypeCodes() = BuiltInTypeCodes();
    FILE* file = zuFileIO::Open(path.c_str(), "rb");
    if (!file) return false;
    TiXmlDocument document;
    const bool read = zuFileIO::LoadXmlDocument(file, path, document);
    fclose(file);
    if (!read) {
        g_Log.Log("[TerrainMarker] Cannot read the terrain types in '%s'.", path.c_str());
        return false;
    }
    // File entries are written over a fresh built-in copy, so a listed name replaces the built-in
    // code of the same name: an entry "Rough" with code 20 makes "rough" look up as 20, while
    // unlisted built-ins keep their codes.
    std::map<std::string, int> codes = BuiltInTypeCodes();
    bool listed = false;
    for (TiXmlElement* root = document.FirstChildElement(); root; root = root->NextSiblingElement())
        for (TiXmlElement* entry = root->FirstChildElement("initData"); entry;
             entry = entry->NextSiblingElement("initData")) {
            TiXmlElement* data = zuFileIO::FindChildElement(entry, "data");
            std::string name;
            int code = 0;
            // An entry lacking its data element, a name or an integer code is skipped rather than
            // failing the whole list.
            if (!data || !zuFileIO::ReadStringChild("name", data, name) || !zuFileIO::ReadIntChild("code", data, code))
                continue;
            codes[ToLower(name)] = code;
            listed = true;
        }
    // A file that parses but has no usable entry leaves the built-ins installed above in place.
    if (!listed) return false;
    TypeCodes() = codes;
    g_TypesRead = true;
    return true;
}

int TerrainMarker::LookUpTerrainType(const std::string& name) {
    // The flag is raised before the load so that a failed read is not retried on every lookup;
    // LoadTerrainTypes has already restored the built-ins in that case.
    if (!g_TypesRead) {
        g_TypesRead = true;
        if (!LoadTerrainTypes(kTerrainTypesFile))
            g_Log.Log("[TerrainMarker] No terrain types in '%s'; the game's own types stand.", kTerrainTypesFile);
    }
    // Both the stored keys and the query are lower-cased, so case never matters; an unknown name
    // yields TERRAIN_TYPE_NONE.
    auto it = TypeCodes().find(ToLower(name));
    return it == TypeCodes().end() ? TERRAIN_TYPE_NONE : it->second;
}

TerrainMarker::TerrainMarker() {
    m_Name = "TerrainMarker";
    AddKind(KIND_TERRAIN_MARKER);
    m_BlockValue = PATH_VALUE_OPEN;
    m_Texture = "resources/worlds/decals/TerrainMarker.tga";
    m_HandleTexture = "resources/worlds/decals/handle_green.tga";
    m_WidthScale = 0.25f;
    m_LengthScale = 0.25f;
    // Placement time from the absolute clock; Load replaces it with a saved value.
    m_TimePlaced = zuTimer(zuTimerCommand::GetAbsoluteTime);
    // Joins the marker group of the draggable-decal manager; the destructor leaves the same group.
    if (zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance())
        manager->Add(DECAL_GROUP_MARKER, this);
}

namespace {
TerrainMarker::GoneHandler s_GoneHandler = nullptr;
}

void TerrainMarker::SetGoneHandler(GoneHandler handler) { s_GoneHandler = handler; }

TerrainMarker::~TerrainMarker() {
    // The handler runs first, while the marker is still in the manager's group and its progress
    // decal still exists.
    if (s_GoneHandler) s_GoneHandler(this);
    if (zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance())
        manager->RemoveFromGroup(DECAL_GROUP_MARKER, this);
    // The terrain owns a progress decal it lists; one it never got is ours.
    zuTerrain* terrain = GetTerrain();
    // The terrain's list is scanned by pointer; a null linkedDecal is never listed, and deleting
    // it does nothing.
    bool listed = false;
    if (terrain)
        for (zuTerrainDecal* decal : terrain->GetDecals()) listed = listed || decal == linkedDecal;
    if (!listed) delete linkedDecal;
}

// ---- files ---------------------------------------------------------------------------

void TerrainMarker::Load(TiXmlElement* element) {
    if (!element) return;
    // The decal's own fields are read first, so ResetCompletion at the end sizes the grid from the
    // cell counts they leave.
    zuDraggableDecal::Load(element);
    zuFileIO::ReadStringChild("terrainType", element, m_TerrainTypeName);
    zuFileIO::ReadFloatChild("fadeTime", element, m_FadeTime);
    zuFileIO::ReadFloatChild("fadeMark", element, m_FadeMark);
    zuFileIO::ReadFloatChild("timePlaced", element, m_TimePlaced);
    // An empty name leaves the type code as it was; Initialize resolves the name again either way.
    if (!m_TerrainTypeName.empty()) SetTerrainType(m_TerrainTypeName);
    // A marker that comes with the site is the job's, not a layout of the
    // player's to move or throw away; a saved game's state says so again.
    m_Commited = 1;
    // Kinds are not written: a finished pipe is known again by its type.
    if (m_TerrainType == TERRAIN_TYPE_PIPE_FINISHED) AddKind(KIND_FINISHED_PIPE);
    // Every cell starts pending; saved progress comes back only through LoadState's completion
    // bits.
    ResetCompletion();
}

// Writes the same children Load reads; flags, progress and the linked decal are written by
// SaveState instead.
void TerrainMarker::Save(TiXmlElement* element) {
    if (!element) return;
    zuDraggableDecal::Save(element);
    zuFileIO::AddTextElement(element, "terrainType", m_TerrainTypeName);
    zuFileIO::WriteFloatElement(element, "fadeTime", m_FadeTime);
    zuFileIO::WriteFloatElement(element, "fadeMark", m_FadeMark);
    zuFileIO::WriteFloatElement(element, "timePlaced", m_TimePlaced);
}

void TerrainMarker::LoadState(TiXmlElement* element) {
    if (!element) return;
    if (TiXmlElement* linked = zuFileIO::FindChildElement(element, "LinkedMarker")) {
        zuTerrain* terrain = GetTerrain();
        const unsigned int white = 0xFFFFFFFFu;
        // The progress decal covers the marker's cell rectangle and starts from a single white
        // colour before its saved fields are loaded over it; putting it on the terrain is left to
        // Initialize.
        auto* decal = new DynamicDecal(terrain, "", m_StartCornerX, m_StartCornerZ, m_WidthCells, m_LengthCells, 1.0f,
                                       1.0f, true, &white, 0, 0, 0, 1.0f, 1.0f, false, false, 0.0f, 0.0f);
        decal->Load(linked);
        // A saved state loaded twice must not leave the first progress decal behind.
        if (linkedDecal && !(terrain && terrain->RemoveDecal(linkedDecal))) delete linkedDecal;
        linkedDecal = decal;
    }
    zuFileIO::ReadBitSetChild("completionBits", element, m_Completion);
    bool flag = false;
    // Each flag changes only when its child is present, so a state without it keeps the current
    // value; the shared temporary is overwritten by each successful read.
    if (zuFileIO::ReadBoolChild("StartLeft", element, flag)) StartLeft = flag;
    if (zuFileIO::ReadBoolChild("StartLower", element, flag)) StartLower = flag;
    if (zuFileIO::ReadBoolChild("InUse", element, flag)) m_InUse = flag;
    if (zuFileIO::ReadBoolChild("Commited", element, flag)) m_Commited = flag;
    if (zuFileIO::ReadBoolChild("Selectable", element, flag)) m_Selectable = flag;
    if (zuFileIO::ReadBoolChild("Visible", element, flag)) m_Visible = flag;
    // Visibility is applied through SetVisible rather than only stored in the field.
    SetVisible(m_Visible != 0);
}

void TerrainMarker::SaveState(TiXmlElement* element) {
    if (!element) return;
    // Entity state comes from zuEntity, then the marker's own children follow in the order
    // LoadState reads them.
    zuEntity::SaveState(element);
    if (linkedDecal) linkedDecal->Save(zuFileIO::AddElement(element, "LinkedMarker"));
    zuFileIO::WriteBitSet(element, "completionBits", m_Completion);
    zuFileIO::WriteBoolElement(element, "StartLeft", StartLeft != 0);
    zuFileIO::WriteBoolElement(element, "StartLower", StartLower != 0);
    zuFileIO::WriteBoolElement(element, "InUse", m_InUse != 0);
    zuFileIO::WriteBoolElement(element, "Commited", m_Commited != 0);
    zuFileIO::WriteBoolElement(element, "Selectable", m_Selectable != 0);
    zuFileIO::WriteBoolElement(element, "Visible", m_Visible != 0);
}

void TerrainMarker::Initialize() {
    zuTerrain* terrain = GetTerrain();
    if (linkedDecal && terrain) {
        const auto& decals = terrain->GetDecals();
        bool listed = false;
        for (zuTerrainDecal* d : decals) listed = listed || d == linkedDecal;
        // Once listed, the terrain owns the decal, as the destructor assumes; the check keeps a
        // second Initialize from listing it twice.
        if (!listed) terrain->AddDecal(linkedDecal);
    }
    // Re-resolving the name here picks up a type list read after Load, and sets the handle texture
    // before the path grid is written.
    SetTerrainType(m_TerrainTypeName);
    UpdateMarkerBlocking();
    SetCollidable(true);
}

// ---- fading and work -----------------------------------------------------------------

void TerrainMarker::Update(float dt) {
    // Fading runs only while both timers are positive; SetInUse zeroes them to stop it.
    if (m_FadeTime <= 0.0f || m_FadeMark <= 0.0f) return;
    m_FadeTime -= dt;
    // m_FadeMark holds the starting duration, so alpha falls linearly from 1: after StartFade(2)
    // and 0.5 s, alpha is 1.5 / 2 = 0.75.
    const float alpha = m_FadeTime / m_FadeMark;
    if (alpha > 0.0f) {
        SetAlpha(alpha);
        return;
    }
    SetSelectable(false);
    SetVisible(false);
    // Without a world the marker stays hidden and unselectable, and the two calls above repeat on
    // each later update.
    if (!m_World) return;
    if (zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance()) {
        if (manager->GetSelected() == this) manager->SetSelected(nullptr);
        manager->RemoveDecal(this);
    }
    // Queued while the world walks its entities; nothing may follow this call.
    m_World->DeleteEntity(this, false);
}

void TerrainMarker::SetInUse(bool inUse) {
    // The path grid is rewritten only when the flag really changes; among the types, only PAVED
    // reads it in GetPathValue.
    const bool changed = (m_InUse != 0) != inUse;
    m_InUse = inUse ? 1 : 0;
    if (changed) UpdateMarkerBlocking();
    // A marker put to use stops fading and becomes committed; clearing the flag restores neither.
    if (inUse) {
        m_FadeTime = 0.0f;
        m_FadeMark = 0.0f;
        m_Commited = 1;
    }
}

bool TerrainMarker::ContainsEntity(zuEntity* entity) {
    zuBoundingVolume* own = GetBounds();
    zuBoundingVolume* other = entity ? entity->GetBounds() : nullptr;
    if (!own || !other) return false;
    // Only the x and z extents are compared, so height is ignored; boxes sharing an edge count as
    // contained, and a missing box on either side gives false.
    return own->min[0] <= other->min[0] && other->max[0] <= own->max[0] && own->min[2] <= other->min[2] &&
           other->max[2] <= own->max[2];
}

// ---- terrain types and the path grid ---------------------------------------------------

std::string TerrainMarker::GetTerrainTypeName(int code) {
    // Walks up to the null-named end entry; codes with no entry, such as NONE (0), DUMP (2), GRADE
    // (5) and GRADED (6), give "UNKNOWN".
    for (const TypeName* t = kTypeNames; t->name; ++t)
        if (t->code == code) return t->name;
    return "UNKNOWN";
}

bool TerrainMarker::SetTerrainType(const std::string& name) {
    // The name is kept even when it is unknown, so it still round-trips through Save while the
    // code is TERRAIN_TYPE_NONE; the result is always true.
    m_TerrainType = LookUpTerrainType(name);
    if (const char* texture = HandleTexture(m_TerrainType)) m_HandleTexture = texture;
    m_TerrainTypeName = name;
    return true;
}

int TerrainMarker::GetPathValue() const {
    switch (m_TerrainType) {
    case TERRAIN_TYPE_ROUGH:
    case TERRAIN_TYPE_DUMP:
    case TERRAIN_TYPE_FOREST:
    case TERRAIN_TYPE_LANDSCAPED:
    case TERRAIN_TYPE_DIRT_DUMP_PILE:
    case TERRAIN_TYPE_DIRT_PICKUP_PILE: return PATH_VALUE_DEAR;
    case TERRAIN_TYPE_SMOOTH: return PATH_VALUE_CHEAP;
    // Paved ground is cheap to cross until the marker is in use, then dear like rough ground.
    case TERRAIN_TYPE_PAVED: return m_InUse ? PATH_VALUE_DEAR : PATH_VALUE_CHEAP;
    case TERRAIN_TYPE_BLOCKED:
    case TERRAIN_TYPE_EXCAVATED: return PATH_VALUE_BLOCKED;
    default: return PATH_VALUE_OPEN;
    }
}

void TerrainMarker::UpdateMarkerBlocking() {
    zuAStarPathManager* grid = m_World ? m_World->GetPathManager() : nullptr;
    zuBoundingVolume* bounds = GetBounds();
    if (!grid || !bounds) return;
    const D3DXVECTOR3 low(bounds->min[0], bounds->min[1], bounds->min[2]);
    const D3DXVECTOR3 high(bounds->max[0], bounds->max[1], bounds->max[2]);
    const int value = GetPathValue();
    // The whole bounding box in layer 0 gets this type's value, PATH_VALUE_OPEN for types not
    // listed, overwriting what an earlier type wrote there.
    grid->SetAreaLayer(0, low, high, (unsigned char)value);
    // Blocked areas also get a border written with PATH_VALUE_BLOCKED_BIG in the same layer.
    if (value == PATH_VALUE_BLOCKED) grid->SetAreaBorderLayer(0, low, high, PATH_VALUE_BLOCKED_BIG, true);
}

void TerrainMarker::BuildProperties() {
    zuDraggableDecal::BuildProperties();
    // The label must match the one SetProperties looks for; extra carries the type list's path
    // with the row.
    zuPropertyPtr row = MakePropertyRow("Terrain Type:", m_TerrainTypeName);
    row->flag = 1;
    row->extra = kTerrainTypesFile;
    m_Properties.push_back(row);
    // Building the rows also rewrites the path grid for the current type.
    UpdateMarkerBlocking();
}

bool TerrainMarker::SetProperties(const zuPropertyList& list) {
    zuDraggableDecal::SetProperties(list);
    bool changed = false;
    // Rows are compared with the current name, so an unchanged row does nothing; if several type
    // rows differ, the last one wins.
    for (const zuPropertyPtr& row : list)
        if (row && row->label == "Terrain Type:" && row->value != m_TerrainTypeName) {
            SetTerrainType(row->value);
            changed = true;
        }
    if (changed) {
        Normalize();
        Rebuild();
    }
    // The result reports only a type change, not whatever the base class applied.
    return changed;
}

// ---- the completion grid ---------------------------------------------------------------

void TerrainMarker::SetCorners(int x1, int z1, int x2, int z2) {
    zuDraggableDecal::SetCorners(x1, z1, x2, z2);
    ResetCompletion();
}

void TerrainMarker::ResetCompletion() {
    // Cells are counted from the decal's width and length in cells; a negative product is clamped
    // to 0.
    m_CellCount = GetWidthCells() * GetLengthCells();
    if (m_CellCount < 0) m_CellCount = 0;
    m_Completion.Resize(m_CellCount);
    // A set bit marks a cell still pending and a cleared bit a cell done, so a fresh grid is all
    // pending.
    for (int i = 0; i < m_CellCount; ++i) m_Completion.Set(i);
}

int TerrainMarker::CellBit(int x, int z) const {
    if (x < m_StartCornerX || x >= m_EndCornerX || z < m_StartCornerZ || z >= m_EndCornerZ) return -1;
    // Row-major from the start corner with m_WidthCells per row: with start (10, 20) and width 4,
    // cell (12, 21) is bit 1 * 4 + 2 = 6.
    const int bit = (z - m_StartCornerZ) * m_WidthCells + (x - m_StartCornerX);
    // The bounds test is half-open, and this check also rejects bits past the grid when the
    // corners describe more cells than m_CellCount.
    return bit < m_CellCount ? bit : -1;
}

void TerrainMarker::SetCellPending(int x, int z) {
    const int bit = CellBit(x, z);
    if (bit >= 0) m_Completion.Set(bit);
}

void TerrainMarker::SetCellDone(int x, int z) {
    const int bit = CellBit(x, z);
    if (bit >= 0) m_Completion.Clear(bit);
}

bool TerrainMarker::IsCellPending(int x, int z) {
    const int bit = CellBit(x, z);
    return bit >= 0 && m_Completion.Test(bit);
}

// Cells outside the rectangle are never pending, so they count as done.
bool TerrainMarker::IsCellDone(int x, int z) { return !IsCellPending(x, z); }

void TerrainMarker::SetArea(D3DXVECTOR3* box, bool pending) {
    zuTerrain* terrain = GetTerrain();
    if (!box || !terrain || terrain->GetCellSize() <= 0.0f) return;
    // The caller's corners are swapped in place, leaving box[0] as the low corner.
    if (box[1].x < box[0].x) std::swap(box[0].x, box[1].x);
    if (box[1].z < box[0].z) std::swap(box[0].z, box[1].z);
    const float cell = terrain->GetCellSize();
    // World coordinates become cell indices by truncating division by the cell size: with cell
    // size 2, x from 3 to 9 gives cells 1 to 3, since x1 = 4 is excluded.
    int x0 = int(box[0].x / cell), z0 = int(box[0].z / cell);
    const int x1 = int(box[1].x / cell), z1 = int(box[1].z / cell);
    // Only the start is clamped to the rectangle; the loop conditions stop at both the box's end
    // and the marker's end corner.
    if (x0 < m_StartCornerX) x0 = m_StartCornerX;
    if (x0 > m_StartCornerX + m_WidthCells) x0 = m_StartCornerX + m_WidthCells;
    if (z0 < m_StartCornerZ) z0 = m_StartCornerZ;
    if (z0 > m_StartCornerZ + m_LengthCells) z0 = m_StartCornerZ + m_LengthCells;
    for (int z = z0; z < z1 && z < m_EndCornerZ; ++z)
        for (int x = x0; x < x1 && x < m_EndCornerX; ++x) pending ? SetCellPending(x, z) : SetCellDone(x, z);
}

void TerrainMarker::SetAreaPending(D3DXVECTOR3* box) { SetArea(box, true); }
void TerrainMarker::SetAreaDone(D3DXVECTOR3* box) { SetArea(box, false); }

// With zero cells, both IsUntouched and IsComplete answer true.
bool TerrainMarker::IsUntouched() {
    for (int i = 0; i < m_CellCount; ++i)
        if (!m_Completion.Test(i)) return false;
    return true;
}

bool TerrainMarker::IsComplete() {
    for (int i = 0; i < m_CellCount; ++i)
        if (m_Completion.Test(i)) return false;
    return true;
}

// Counts cleared bits: 3 done out of 12 cells gives 0.25; an empty grid gives 0 here and in
// GetPendingFraction.
float TerrainMarker::GetDoneFraction() {
    if (m_CellCount <= 0) return 0.0f;
    int done = 0;
    for (int i = 0; i < m_CellCount; ++i) done += m_Completion.Test(i) ? 0 : 1;
    return float(done) / float(m_CellCount);
}

float TerrainMarker::GetPendingFraction() {
    if (m_CellCount <= 0) return 0.0f;
    int pending = 0;
    for (int i = 0; i < m_CellCount; ++i) pending += m_Completion.Test(i) ? 1 : 0;
    return float(pending) / float(m_CellCount);
}
