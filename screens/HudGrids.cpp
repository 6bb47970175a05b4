// The HUD's structure list and previews, its catalogue grids (filling,
// highlighting, scrolling) and the panels of its "Selection Group".
#include "screens/GameWindows.h"

#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/Log.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/Scenario.h"
#include "game/ScenarioManager.h"
#include "game/ScenarioRules.h"
#include "gui/ImageGlyph.h"
#include "gui/layout/Grid.h"
#include "gui/layout/Group.h"
#include "screens/HudPanels.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>

namespace {

// The rows a catalogue grid shows at once.
constexpr int kGridRows = 5;

// The size is returned as int because callers subtract the row count from it. Size 3 minus 5 gives
// -2 here, where a size_t would wrap to a huge value.
template <class Entry>
int CatalogueSize(const std::vector<Entry>& catalogue) {
    return static_cast<int>(catalogue.size());
}

}  // namespace

// ---- structures ------------------------------------------------------------

bool GameHudWindow::BuildStructureList() {
    // The scenario comes from the AppWorld, so without one the list is left as it was and false is
    // returned.
    AppWorld* world = dynamic_cast<AppWorld*>(m_World);
    if (!world) return false;
    m_StructureList.clear();
    m_StructureOffset = 0;
    zuInitMgr* records = zuInitMgr::GetInstance();
    // With once set, an id already in the list is skipped. Freeplay merges the structures of
    // several scenarios, so the same structure would otherwise appear twice; a single scenario's
    // list is taken as it stands, duplicates included. Records that are missing or that
    // ReadCatalogueStructure rejects are dropped.
    auto add = [&](const std::string& id, bool once) {
        if (once && std::any_of(m_StructureList.begin(), m_StructureList.end(),
                                [&](const auto& info) { return info->initDataID == id; }))
            return;
        zuInitData* record = records ? records->GetInitData("Entity", id) : nullptr;
        if (!record || !record->data) return;
        auto info = std::make_unique<StructureInfo>();
        if (!ReadCatalogueStructure(record->data, *info)) return;
        info->initDataID = id;
        m_StructureList.push_back(std::move(info));
    };
    // In freeplay the list is the union, in scenario order, of the structures of every scenario of
    // type 0, and the method returns true even when that union is empty. Otherwise only the
    // world's scenario counts, and a scenario with no structures returns false.
    if (Game::GetInstance()->GetGameType() == GAMETYPE_FREEPLAY) {
        ScenarioManager* scenarios = ScenarioManager::GetInstance();
        const int count = scenarios ? scenarios->CountByGameType(0) : 0;
        for (int i = 0; i < count; ++i) {
            const Scenario* scenario = scenarios->FindByType(0, i);
            if (!scenario) continue;
            for (int s = 0; s < scenario->GetStructureCount(); ++s) add(scenario->GetStructure(s), true);
        }
        return true;
    }
    const Scenario* scenario = world->GetScenario();
    if (!scenario || scenario->GetStructureCount() == 0) return false;
    for (int s = 0; s < scenario->GetStructureCount(); ++s) add(scenario->GetStructure(s), false);
    return true;
}

std::vector<std::string> GameHudWindow::GetStructureIDs() const {
    std::vector<std::string> ids;
    // The ids come in list order, so an index into them matches a grid row plus the structure
    // offset.
    for (const auto& info : m_StructureList) ids.push_back(info->initDataID);
    return ids;
}

void GameHudWindow::LoadStructurePreviews(const std::string& file) {
    // The previews are cleared first, so a file that cannot be read leaves none behind.
    m_StructurePreviews.clear();
    TiXmlDocument document;
    FILE* stream = zuFileIO::Open(file.c_str(), "rb");
    const bool loaded = stream && zuFileIO::LoadXmlDocument(stream, file, document);
    // The stream is closed here whether or not the parse succeeded; the parsed content is held in
    // the document.
    if (stream) std::fclose(stream);
    if (!loaded) {
        g_Log.Log("Unable to read the structure list '%s': %s; no structures are offered.", file.c_str(),
                  document.Error() ? document.ErrorDesc() : "the file cannot be read");
        return;
    }
    for (const TiXmlElement* preview = document.FirstChildElement("StructurePreview"); preview;
         preview = preview->NextSiblingElement("StructurePreview")) {
        StructureInfo info;
        info.Read(preview);
        m_StructurePreviews.push_back(std::move(info));
    }
}

// ---- grids -----------------------------------------------------------------

namespace {

// Five cells of the kind from the first index on; the picture and, for
// orders, the count on their way.
template <class Cell, class Entries, class Picture, class Count>
bool FillGrid(guiGrid* grid, const Entries& entries, int first, bool clear, Picture picture, Count count) {
    if (!grid) return false;
    // Only the structure and item grids are cleared first. The employee and equipment grids are
    // overwritten row by row, so rows past the last entry keep whatever cells they held before.
    if (clear) grid->Clear(false);
    int row = 0;
    // A negative first index is treated as 0, and at most kGridRows rows are filled. For example,
    // 7 entries with first 4 fill rows 0 to 2 with entries 4 to 6.
    for (int i = std::max(first, 0); i < int(entries.size()) && row < kGridRows; ++i, ++row) {
        Cell* cell = new Cell();
        if (guiImage* image = cell->GetPicture()) image->SetImage(picture(*entries[i]), false);
        count(*cell, *entries[i]);
        grid->SetCell(row, 0, cell);
    }
    return true;
}

}  // namespace

bool GameHudWindow::FillEmployeeGrid(int first) {
    return FillGrid<EmployeeGridCell>(
        m_EmployeeGrid, m_EmployeeCatalogue, first, false, [](const InventoryObject& e) { return e.GetIcon(); },
        [](HudGridCell& cell, const InventoryObject& e) {
            // The quantity shown on an employee cell is the number of pending orders for that
            // entity name.
            cell.SetQuantity(Game::GetInstance()->CountPendingEmployees(OrderedEntityName(e)));
        });
}

bool GameHudWindow::FillEquipmentGrid(int first) {
    return FillGrid<EquipmentGridCell>(
        m_EquipmentGrid, m_EquipmentCatalogue, first, false, [](const InventoryObject& e) { return e.GetIcon(); },
        [](HudGridCell& cell, const InventoryObject& e) {
            cell.SetQuantity(Game::GetInstance()->CountPendingEquipment(OrderedEntityName(e)));
        });
}

bool GameHudWindow::FillStructureGrid(int first) {
    return FillGrid<StructureGridCell>(
        m_StructureGrid, m_StructureList, first, true, [](const StructureInfo& s) { return s.previewIcon; },
        [](HudGridCell&, const StructureInfo&) {});
}

bool GameHudWindow::FillItemGrid(int first) {
    return FillGrid<StructureGridCell>(
        m_ItemGrid, m_ItemCatalogue, first, true, [](const InventoryObject& e) { return e.GetIcon(); },
        [](HudGridCell&, const InventoryObject&) {});
}

bool GameHudWindow::HighlightSelection(guiGrid* grid, int offset, int size, float alpha) {
    if (!grid) return false;
    const int selected = grid->GetSelectedRow();
    // The selected row is visible-relative, so the offset turns it into a catalogue index. With
    // offset 3 and row 2 the index is 5; in a catalogue of 5 entries that is out of range, and
    // false is returned with no colours changed.
    const int index = selected + offset;
    if (selected < 0 || index < 0 || index >= size) return false;
    for (int row = 0; row < grid->GetRowCount(); ++row) {
        auto* cell = dynamic_cast<HudGridCell*>(grid->GetCell(row, 0));
        guiImage* picture = cell ? cell->GetPicture() : nullptr;
        if (!picture) continue;
        // The selected row is drawn opaque and every other row is dimmed to the given alpha; cells
        // without a picture are left alone.
        picture->SetColor(zuColor(1.0f, 1.0f, 1.0f, row == selected ? 1.0f : alpha));
    }
    return true;
}

bool GameHudWindow::OnEmployeeSelected() {
    // Each grid uses its own dimming alpha: 0.4 here, 0.35 for equipment and 0.45 for structures
    // and items.
    return HighlightSelection(m_EmployeeGrid, m_EmployeeOffset, CatalogueSize(m_EmployeeCatalogue), 0.4f);
}

bool GameHudWindow::OnEquipmentSelected() {
    return HighlightSelection(m_EquipmentGrid, m_EquipmentOffset, CatalogueSize(m_EquipmentCatalogue), 0.35f);
}

// The structure and item bars' hints come with the ghost a double click
// gives (PlaceStructure, PlaceItem), not with the selection: a modal window
// opened by the first press of a double click would take the second press.
bool GameHudWindow::OnStructureSelected() {
    return HighlightSelection(m_StructureGrid, m_StructureOffset, CatalogueSize(m_StructureList), 0.45f);
}

bool GameHudWindow::OnItemSelected() {
    return HighlightSelection(m_ItemGrid, m_ItemOffset, CatalogueSize(m_ItemCatalogue), 0.45f);
}

bool GameHudWindow::ScrollGrid(guiGrid* grid, int& offset, int size, bool next, bool (GameHudWindow::*fill)(int),
                               bool (GameHudWindow::*selected)()) {
    if (!grid) return false;
    // Scrolling first moves the selection within the visible rows. Only at an edge does it shift
    // the offset by one and refill the grid.
    int row = grid->GetSelectedRow();
    const int rows = grid->GetRowCount();
    if (next) {
        if (row < rows - 1) {
            ++row;
        } else {
            // At the end of the list the offset is clamped to max(size - 5, 0) and nothing is
            // reselected. With 8 entries and offset 3, 3 >= 3 stops here; from offset 2 it becomes
            // 3, the fill shows entries 3 to 7, and the last row stays selected.
            if (offset >= size - kGridRows) {
                offset = std::max(size - kGridRows, 0);
                return false;
            }
            ++offset;
            (this->*fill)(offset);
            // The selection stays on the last visible row, which after the refill holds the next
            // entry.
            row = kGridRows - 1;
        }
    } else {
        if (row > 0) {
            --row;
        } else {
            // At the top of the list the offset is clamped to 0 and false is returned without
            // reselecting.
            if (offset < 1) {
                offset = 0;
                return false;
            }
            --offset;
            (this->*fill)(offset);
            row = 0;
        }
    }
    // The selection is set first so that the highlight callback dims the rows around the new row.
    grid->SelectCell(row, 0, true);
    (this->*selected)();
    return true;
}

bool GameHudWindow::ScrollEmployees(bool next) {
    return ScrollGrid(m_EmployeeGrid, m_EmployeeOffset, CatalogueSize(m_EmployeeCatalogue), next,
                      &GameHudWindow::FillEmployeeGrid, &GameHudWindow::OnEmployeeSelected);
}

bool GameHudWindow::ScrollEquipment(bool next) {
    return ScrollGrid(m_EquipmentGrid, m_EquipmentOffset, CatalogueSize(m_EquipmentCatalogue), next,
                      &GameHudWindow::FillEquipmentGrid, &GameHudWindow::OnEquipmentSelected);
}

bool GameHudWindow::ScrollStructures(bool next) {
    return ScrollGrid(m_StructureGrid, m_StructureOffset, CatalogueSize(m_StructureList), next,
                      &GameHudWindow::FillStructureGrid, &GameHudWindow::OnStructureSelected);
}

// ---- panels ----------------------------------------------------------------

void GameHudWindow::MakePanels() {
    // All three log lines are written even when no "Selection Group" exists and no panels are
    // created.
    g_Log.Log("Initializing the employee panel.");
    g_Log.Log("Initializing the machine panel.");
    g_Log.Log("Initialzing the management panel.");
    // Without a "Selection Group" there is nowhere to show them: the HUD
    // keeps its plain panel for the queues.
    if (!m_SelectionGroup) {
        // Without the group, the meters and queue texts of the existing management panel are reset
        // in place.
        m_ManagementPanel->SetEquipmentMeter(0.0f);
        m_ManagementPanel->SetEmployeeMeter(0.0f);
        m_ManagementPanel->SetEquipmentQueueText("");
        m_ManagementPanel->SetEmployeeQueueText("");
        return;
    }
    auto* employees = new EmployeePanel();
    // Each new panel takes one reference here, which the member pointers hold; the old panels'
    // references are released below before they are replaced.
    employees->AddRef();
    auto* vehicles = new VehiclePanel();
    vehicles->AddRef();
    auto* management = new ManagementPanel();
    management->AddRef();
    management->SetEquipmentMeter(0.0f);
    management->SetEmployeeMeter(0.0f);
    management->SetEquipmentQueueText("");
    management->SetEmployeeQueueText("");
    // The group is emptied first, so a second call does not leave the previous panels as children
    // beside the new ones.
    m_SelectionGroup->RemoveAllChildren();
    m_SelectionGroup->AddChild(management, this);
    m_SelectionGroup->AddChild(employees, this);
    m_SelectionGroup->AddChild(vehicles, this);
    employees->SetVisible(false);
    vehicles->SetVisible(false);
    // Only the management panel starts out visible; the employee and vehicle panels wait for a
    // selection that shows them.
    management->SetVisible(true);
    // The old panels are released only after the new ones are in the group, so the members are
    // never left pointing at released panels while being replaced.
    if (m_ManagementPanel) m_ManagementPanel->Release();
    if (m_VehiclePanel) m_VehiclePanel->Release();
    if (m_EmployeePanel) m_EmployeePanel->Release();
    m_EmployeePanel = employees;
    m_ManagementPanel = management;
    m_VehiclePanel = vehicles;
}
