// What the catalogue grids buy: employees and machines are ordered and come
// later, structures and items are bought at once and carried over the site by
// a placement ghost.
#include "screens/GameWindows.h"

#include "entities/EntityStructure.h"
#include "entities/FloatingModel.h"
#include "entities/IdleArea.h"
#include "entities/StructureKinds.h"
#include "framework/Any.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/Log.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/GameCamera.h"
#include "game/Scenario.h"
#include "gui/layout/Grid.h"
#include "gui/widgets/TextBox.h"
#include "models/ModelManager.h"
#include "people/Worker.h"
#include "screens/HudPanels.h"
#include "vehicles/EntityVehicle.h"
#include "world/EntityFactory.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// Shown only by StartStructurePurchase when its caller asks for a shortage to be reported;
// PlaceItem and the order paths fail silently instead.
const char* const kNoFunds = "There are insufficient funds available to purchase the selected item.";

// The order count a cell shows: leading digits after blanks and a sign; no
// digits read as 0.
int ReadCount(const HudGridCell* cell) {
    const guiTextBox* text = cell ? cell->GetQuantity() : nullptr;
    if (!text) return 0;
    const std::string value = text->GetText();
    return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}

// The cell in column 0 of the given visible row, cast to the cell type of the grid's kind; a cell
// of the other kind yields null, and callers then leave every count untouched.
HudGridCell* CountCell(guiGrid* grid, int row, bool employee) {
    if (!grid || row < 0) return nullptr;
    guiGlyph* cell = grid->GetCell(row, 0);
    if (employee) return dynamic_cast<EmployeeGridCell*>(cell);
    return dynamic_cast<EquipmentGridCell*>(cell);
}

std::string Lower(std::string text) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The idle area's model and flag from its "Entity" record, when "IdleAreas"
// lists its id.
void DressIdleArea(IdleArea* area, const std::string& initID) {
    // Only the first id in the "IdleAreas" list that equals initID is acted on, and the search
    // ends there even if that id has no "Entity" record; an id not listed leaves the area as it
    // was.
    zuInitMgr* records = zuInitMgr::GetInstance();
    zuInitData* list = records ? records->GetInitData("GameEntities", "IdleAreas") : nullptr;
    if (!list || !list->data) return;
    for (const TiXmlElement* id = list->data->FirstChildElement("id"); id; id = id->NextSiblingElement("id")) {
        const char* text = id->GetText();
        if (!text || initID != text) continue;
        zuInitData* entry = records->GetInitData("Entity", initID);
        if (!entry || !entry->data) return;
        if (const TiXmlElement* attracts = entry->data->FirstChildElement("attractsEmployees")) {
            const char* flag = attracts->GetText();
            // "1" or any casing of "true" sets the flag; any other text, or an empty element,
            // clears it; without the element the flag is not touched.
            area->SetAttractsEmployees(flag && (std::string(flag) == "1" || Lower(flag) == "true"));
        }
        if (const TiXmlElement* model = entry->data->FirstChildElement("qmfFilename"); model && model->GetText()) {
            // Lowercased before the ".xml" test, so "Bench.XML" loads as a model definition and
            // anything else goes through GetModel.
            const std::string file = Lower(model->GetText());
            zuModelManager* models = zuModelManager::GetInstance();
            zuModel* made = nullptr;
            if (models)
                made = file.find(".xml") != std::string::npos ? models->LoadModelDefinition(file)
                                                              : models->GetModel(file);
            // A load that yields nothing keeps the area's previous model, and PlaceItem then
            // rejects an area that still has none.
            if (made) area->SetModel(made);
        }
        return;
    }
}

}  // namespace

bool GameHudWindow::ReadCatalogueStructure(const TiXmlElement* data, StructureInfo& info) {
    // Null data is the only failure; the two lists below are appended to, not cleared, so a
    // StructureInfo read twice holds both records' phases and attachables.
    if (!data) return false;
    zuFileIO::ReadStringChild("type", data, info.className);
    zuFileIO::ReadStringChild("name", data, info.name);
    zuFileIO::ReadStringChild("description", data, info.description);
    zuFileIO::ReadStringChild("gamePreviewIcon", data, info.previewIcon);
    zuFileIO::ReadStringChild("qmfFilename", data, info.modelFile);
    zuFileIO::ReadStringChild("decalTexture", data, info.decalTexture);
    zuFileIO::ReadIntChild("cost", data, info.cost);
    zuFileIO::ReadFloatChild("constructionTime", data, info.constructionTime);
    zuFileIO::ReadFloatChild("repairTime", data, info.repairTime);
    zuFileIO::ReadFloatChild("minRepairTime", data, info.minRepairTime);
    zuFileIO::ReadByteChild("repairSkillRequired", data, info.repairSkill);
    zuFileIO::ReadBoolChild("relocatable", data, info.relocatable);
    zuFileIO::ReadBoolChild("placedOnFlat", data, info.placedOnFlat);
    zuFileIO::ReadBoolChild("placedOnPavement", data, info.placedOnPavement);
    zuFileIO::ReadBoolChild("placedOnGraded", data, info.placedOnGraded);
    zuFileIO::ReadIntChild("capacity", data, info.capacity);
    zuFileIO::ReadIntChild("comfortrating", data, info.comfortRating);
    zuFileIO::ReadStringChild("selectsound", data, info.selectSoundFile);
    zuFileIO::ReadStringChild("ambientAnim", data, info.ambientAnim);
    bool noSortAlpha = false;
    // Only a "noSortAlpha" that reads as true turns sorting off; otherwise sortAlpha keeps
    // whatever value info already held.
    if (zuFileIO::ReadBoolChild("noSortAlpha", data, noSortAlpha) && noSortAlpha) info.sortAlpha = false;
    if (const TiXmlElement* phases = data->FirstChildElement("constPhases")) {
        for (const TiXmlElement* phase = phases->FirstChildElement("phase"); phase;
             phase = phase->NextSiblingElement("phase")) {
            std::string file;
            if (zuFileIO::ReadStringChild("model", phase, file)) info.phaseModelFiles.push_back(file);
        }
    }
    if (const TiXmlElement* list = data->FirstChildElement("attachables")) {
        for (const TiXmlElement* item = list->FirstChildElement("attachable"); item;
             item = item->NextSiblingElement("attachable")) {
            StructureInfoAttachable joint;
            zuFileIO::ReadIntChild("type", item, joint.type);
            zuFileIO::ReadStringChild("boneIn", item, joint.boneIn);
            zuFileIO::ReadStringChild("boneOut", item, joint.boneOut);
            if (const TiXmlElement* to = item->FirstChildElement("attachTo")) {
                for (const TiXmlElement* type = to->FirstChildElement("type"); type;
                     type = type->NextSiblingElement("type")) {
                    const char* text = type->GetText();
                    char* end = nullptr;
                    const long value = text ? std::strtol(text, &end, 10) : 0;
                    // strtol takes the leading number, so "12x" adds 12, while text with no
                    // digits, such as "x", adds nothing.
                    if (text && end != text) joint.attachTo.push_back(int(value));
                }
            }
            info.attachables.push_back(joint);
        }
    }
    return true;
}

bool GameHudWindow::FindCatalogueStructure(const std::string& initDataID, StructureInfo& info) {
    zuInitMgr* records = zuInitMgr::GetInstance();
    zuInitData* record = records ? records->GetInitData("Entity", initDataID) : nullptr;
    if (!record || !ReadCatalogueStructure(record->data, info)) return false;
    // Set only after a successful read, so a missing record leaves the id of whatever info held
    // before.
    info.initDataID = initDataID;
    return true;
}

InventoryObject* GameHudWindow::SelectedEntry(guiGrid* grid, int offset, const Catalogue& catalogue) const {
    if (!grid) return nullptr;
    const int index = grid->GetSelectedRow() + offset;
    // The row is checked on its own because the offset can hide "no selection": row -1 with offset
    // 5 gives index 4, which would otherwise pick an entry.
    if (grid->GetSelectedRow() < 0 || index < 0 || index >= int(catalogue.size())) return nullptr;
    return catalogue[size_t(index)].get();
}

bool GameHudWindow::Order(guiGrid* grid, int offset, const Catalogue& catalogue, bool employee) {
    const InventoryObject* entry = SelectedEntry(grid, offset, catalogue);
    if (!entry) return false;
    // A copy with its entity cleared, so the catalogue entry never shares an entity with an order.
    auto order = std::make_unique<InventoryObject>(*entry);
    order->SetEntity(nullptr);
    EntityFactory::EntityPtr made = EntityFactory::Create(order->GetTypeName());
    // The type name must build a Worker for an employee or a construction vehicle for a machine;
    // anything else fails, and the factory pointer frees what it made.
    GameEntity* entity = employee ? static_cast<GameEntity*>(dynamic_cast<Worker*>(made.get()))
                                  : static_cast<GameEntity*>(dynamic_cast<EntityVehicle_Construction*>(made.get()));
    if (!entity) return false;
    // Loaded and attached before the affordability check, so CanAfford sees the order with its
    // entity.
    entity->LoadInitData(order->GetInitID());
    order->SetEntity(entity);
    FinanceManager* finance = FinanceManager::GetInstance();
    if (!finance || !finance->CanAfford(order.get())) return false;
    // The order and its entity are the application's from here on.
    made.release();
    Game* game = Game::GetInstance();
    const bool queued =
        employee ? game->AddEmployeeOrder(order.release()) : game->AddEquipmentOrder(order.release());
    if (!queued) return false;
    if (HudGridCell* cell = CountCell(grid, grid->GetSelectedRow(), employee))
        cell->SetQuantity(ReadCount(cell) + 1);
    return true;
}

bool GameHudWindow::CancelOrder(guiGrid* grid, int offset, const Catalogue& catalogue, bool employee) {
    const InventoryObject* entry = SelectedEntry(grid, offset, catalogue);
    if (!entry) return false;
    // The application's queues know their orders by the catalogue name.
    Game* game = Game::GetInstance();
    // The cancel request goes out before the cell is looked at, so a false return below means only
    // that the cell showed no order, not that nothing was cancelled.
    if (employee) game->CancelEmployeeOrder(entry->GetName());
    else game->CancelEquipmentOrder(entry->GetName());
    HudGridCell* cell = CountCell(grid, grid->GetSelectedRow(), employee);
    if (!cell) return true;
    const int count = ReadCount(cell);
    if (count < 1) return false;
    cell->SetQuantity(count - 1);
    return true;
}

bool GameHudWindow::HireEmployee() { return Order(m_EmployeeGrid, m_EmployeeOffset, m_EmployeeCatalogue, true); }
bool GameHudWindow::LeaseEquipment() {
    return Order(m_EquipmentGrid, m_EquipmentOffset, m_EquipmentCatalogue, false);
}
bool GameHudWindow::CancelHire() { return CancelOrder(m_EmployeeGrid, m_EmployeeOffset, m_EmployeeCatalogue, true); }
bool GameHudWindow::CancelLease() {
    return CancelOrder(m_EquipmentGrid, m_EquipmentOffset, m_EquipmentCatalogue, false);
}

// The name the ordered entity's "Entity" record gives, falling back to the catalogue name when the
// record or its "name" is missing or empty.
std::string GameHudWindow::OrderedEntityName(const InventoryObject& entry) {
    zuInitMgr* records = zuInitMgr::GetInstance();
    zuInitData* record = records ? records->GetInitData("Entity", entry.GetInitID()) : nullptr;
    std::string name;
    if (record && record->data && zuFileIO::ReadStringChild("name", record->data, name) && !name.empty())
        return name;
    return entry.GetName();
}

void GameHudWindow::Delivered(guiGrid* grid, int offset, const Catalogue& catalogue, const std::string& name) {
    // The first entry whose catalogue name or record name matches is the one decremented; later
    // duplicates are never reached.
    for (int k = 0; k < int(catalogue.size()); ++k) {
        const InventoryObject& entry = *catalogue[size_t(k)];
        if (entry.GetName() != name && OrderedEntityName(entry) != name) continue;
        // Only five rows are on screen: with offset 3 entry 7 is row 4 and is updated, with offset
        // 2 it would be row 5 and is skipped.
        const int row = k - offset;
        // A cell scrolled out of view is counted afresh when it comes back.
        if (row < 0 || row > 4) continue;
        // The grid pointer decides the cell type, so a grid other than the employee grid is
        // treated as the equipment grid.
        if (HudGridCell* cell = CountCell(grid, row, grid == m_EmployeeGrid))
            cell->SetQuantity(std::max(ReadCount(cell) - 1, 0));
        return;
    }
}

void GameHudWindow::OnEmployeeDelivered(const std::string& name) {
    Delivered(m_EmployeeGrid, m_EmployeeOffset, m_EmployeeCatalogue, name);
}

void GameHudWindow::OnEquipmentDelivered(const std::string& name) {
    Delivered(m_EquipmentGrid, m_EquipmentOffset, m_EquipmentCatalogue, name);
}

void GameHudWindow::StampGhost(float cost) {
    if (!m_PlacementGhost) return;
    // This cost is what SetGameMode and RefundPlacement credit back if the ghost is abandoned;
    // PlaceConstruction sets it to 0 once the purchase stands.
    m_PlacementGhost->SetCost(cost);
    if (AppWorld* world = dynamic_cast<AppWorld*>(m_World)) {
        // The play time and calendar are stamped only in an AppWorld; in any other world they keep
        // the ghost's defaults.
        m_PlacementGhost->SetSecondsPlayed(static_cast<int>(world->GetSecondsPlayed()));
        m_PlacementGhost->SetWeek(world->GetWeek());
        m_PlacementGhost->SetMonth(world->GetMonth());
        m_PlacementGhost->SetYear(world->GetYear());
    }
    // Under the pointer at once, not only once the mouse moves.
    m_PlacementGhost->RequestUpdate();
}

bool GameHudWindow::PlaceStructure() {
    // Modes 1 and 4 mean a structure or an item is already being carried, so a second purchase is
    // refused rather than replacing the ghost.
    if (m_GameMode == 1 || m_GameMode == 4 || !m_World) return false;
    const int index = m_StructureGrid ? m_StructureGrid->GetSelectedRow() + m_StructureOffset : -1;
    if (!m_StructureGrid || m_StructureGrid->GetSelectedRow() < 0 || index < 0 ||
        index >= int(m_StructureList.size()) || !m_StructureList[size_t(index)])
        return false;
    if (!BuyStructure(*m_StructureList[size_t(index)])) return false;
    // The hint appears only once the purchase has gone through.
    ShowPlacingHint("Placing a Building");
    return true;
}

// The catalogue grid's path, which reports a shortage to the player.
bool GameHudWindow::BuyStructure(const StructureInfo& record) { return StartStructurePurchase(record, true); }

bool GameHudWindow::DoSelectStructure() {
    if (!m_World) return false;
    // Whatever ghost is still carried is refunded before anything new is chosen.
    RefundPlacement();
    SetGameMode(0);
    if (!m_StructureSelectionSource) return false;
    const auto* held = zu::any_cast<StructureInfo>(&m_StructureSelectionSource->GetSelectedValue());
    if (!held) return false;
    // A copy: the grid may be refilled while the structure is carried.
    const StructureInfo record = *held;
    FinanceManager* finance = FinanceManager::GetInstance();
    // A balance check of its own, so a record costing more than the balance returns here without
    // any message; StartStructurePurchase checks again silently.
    if (!finance || float(record.cost) > finance->GetBalance()) return false;
    // A tree is no construction to carry: nothing is bought.
    if (record.isTree) return false;
    return StartStructurePurchase(record, false);
}

bool GameHudWindow::StartStructurePurchase(const StructureInfo& record, bool tellShortage) {
    if (m_GameMode == 1 || m_GameMode == 4 || !m_World) return false;
    InventoryObject order;
    order.SetKind(INVENTORY_STRUCTURE);
    order.SetCost(static_cast<float>(record.cost));
    order.SetName(record.name);
    FinanceManager* finance = FinanceManager::GetInstance();
    // Affordability is checked before anything is created, so a refusal leaves the world
    // unchanged.
    if (!finance || !finance->CanAfford(&order)) {
        if (tellShortage) AddMessage("%s", kNoFunds);
        return false;
    }
    EntityFactory::EntityPtr made = EntityFactory::Create(record.className);
    if (!made) return false;
    zuEntity* entity = made.release();
    entity->SetWorld(m_World);
    // The entity joins the world before its type is checked, so that a non-structure can leave it
    // again through DeleteEntity.
    m_World->AddEntity(entity, entity->IsVisible(), true, false);
    auto* structure = dynamic_cast<EntityStructure*>(entity);
    if (!structure) {
        // Bought nothing: what was made leaves the world again.
        m_World->DeleteEntity(entity, false);
        return false;
    }
    // Mode 1 is one SetGameMode neither refunds nor cancels under, so the ghost made below
    // survives the switch.
    SetGameMode(1);
    // Kept for PlaceConstruction, which takes its construction phases from this copy rather than
    // from the grid.
    m_PlacingRecord = record;
    structure->ApplyStructureInfo(record, false);
    // Until it is put down a saved game does not keep it.
    structure->SetSaveable(false);
    // Loaded structures of this record find it by name.
    StructureInfo known;
    // Added only when no record of that name is known yet, so buying the same structure again adds
    // nothing.
    if (!FindStructureInfo(known, record.name)) AddStructureInfo(record);
    SetPlacementValid(false);
    // The ghost takes the structure's flat, graded and pavement placement flags, in that order.
    m_PlacementGhost = new FloatingModel(structure, structure->GetPlacedOnFlat(), structure->GetPlacedOnGraded(),
                                         structure->GetPlacedOnPavement());
    m_World->AddEntity(m_PlacementGhost, true, true, false);
    StampGhost(static_cast<float>(record.cost));
    order.SetEntity(structure);
    // Booked after the ghost exists, with the structure attached, so RefundPlacement can remove
    // the expense by that structure's entity id.
    finance->Purchase(&order, true);

    if (AppWorld* world = dynamic_cast<AppWorld*>(m_World); world && world->GetScenario()) {
        Scenario* scenario = world->GetScenario();
        for (int i = 0; i < scenario->GetGoalCount(); ++i) {
            ScenarioGoal* goal = scenario->GetGoal(i);
            if (!goal) continue;
            const std::string& cls = goal->GetClass();
            // A racetrack goal is matched by class name, any other goal by the record's init id;
            // only the first matching goal gets the sub-goal.
            const bool match = cls == "EntityStructure_Racetrack" ? cls == record.className : cls == record.initDataID;
            if (!match) continue;
            goal->AddSubGoal(structure->GetEntityID());
            // A small nonzero completion marks the piece as begun; RefundPlacement removes the
            // sub-goal if the structure is given up.
            goal->SetSubGoalCompletion(structure->GetEntityID(), 0.01f);
            break;
        }
    }
    if (GameCamera* camera = GetGameCamera()) camera->SetZoom(1.0f);
    // The structure bar stays open for racetrack pieces, so further pieces can be bought without
    // reopening it.
    if (!structure->HasKind(EntityStructure_Racetrack::KIND_RACETRACK)) ShowStructureBar(false);
    std::vector<zuEntity*> named;
    m_World->FindEntitiesByName("Foreman", named);
    // Only the first entity named "Foreman" that is a Worker speaks.
    for (zuEntity* candidate : named) {
        if (auto* foreman = dynamic_cast<Worker*>(candidate)) {
            foreman->doSay("newcontruction", 1.0f);
            break;
        }
    }
    return true;
}

bool GameHudWindow::PlaceItem() {
    if (m_GameMode == 1 || m_GameMode == 4 || !m_World) return false;
    const InventoryObject* entry = SelectedEntry(m_ItemGrid, m_ItemOffset, m_ItemCatalogue);
    if (!entry) return false;
    // A copy with no entity; the idle area made below is attached only after it proves usable.
    InventoryObject order = *entry;
    order.SetEntity(nullptr);
    FinanceManager* finance = FinanceManager::GetInstance();
    if (!finance || !finance->CanAfford(&order)) return false;
    EntityFactory::EntityPtr made = EntityFactory::Create(order.GetTypeName());
    if (!made) return false;
    zuEntity* entity = made.release();
    entity->SetWorld(m_World);
    m_World->AddEntity(entity, entity->IsVisible(), true, false);
    auto* area = dynamic_cast<IdleArea*>(entity);
    // Only an idle area listed in "IdleAreas" gets a model and a flag here; without a model the
    // purchase is abandoned.
    if (area) DressIdleArea(area, order.GetInitID());
    if (!area || !area->GetModel()) {
        // Bought nothing: what was made leaves the world again.
        m_World->DeleteEntity(entity, false);
        return false;
    }
    SetGameMode(4);
    SetPlacementValid(false);
    // An item's ghost always needs flat ground and never graded ground or pavement, unlike a
    // structure's, which comes from its record.
    m_PlacementGhost = new FloatingModel(area, true, false, false);
    m_World->AddEntity(m_PlacementGhost, true, true, false);
    StampGhost(order.GetCost());
    order.SetEntity(area);
    // The expense is booked only after the ghost is in the world and stamped with the cost that
    // would be refunded.
    finance->Purchase(&order, true);
    ShowItemBar(false);
    ShowPlacingHint("Placing Build Site Items");
    return true;
}
