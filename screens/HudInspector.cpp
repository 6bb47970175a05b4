// The inspector filled for the selection, and the bars' info cards.
#include "screens/GameWindows.h"

#include "entities/ConstructionPhaser.h"
#include "entities/EntityStructure.h"
#include "entities/GameEntity.h"
#include "entities/IdleArea.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "gui/GUIManager.h"
#include "gui/layout/Grid.h"
#include "people/Person.h"
#include "people/Worker.h"
#include "vehicles/EntityVehicle.h"

#include <sstream>

namespace {

// Turns a flag into the "Yes" or "No" text shown in an inspector row.
const char* YesNo(bool yes) { return yes ? "Yes" : "No"; }

// "$" and the cost as a stream writes it, with the suffix.
std::string Price(float cost, const char* suffix) {
    // Uses the stream's default formatting, so 12.5 with "/Day" gives "$12.5/Day" and 40.0 gives
    // "$40" with no decimals.
    std::ostringstream text;
    text << '$' << cost << suffix;
    return text.str();
}

void AddEmployeeRows(InspectorWindow& inspector, EntityStructure& structure) {
    int low = 0, builders = 0, masters = 0, operators = 0;
    // The four counters are filled through the pointers, and the return value is shown as its own
    // total row rather than summed here.
    const int total = structure.CountWorkersOnStructure(&low, &builders, &masters, &operators);
    // A dashed value row acts as a header that separates the employee counts from the rows above.
    inspector.AddInfoRow("Employees", "%s", "----------------");
    inspector.AddInfoRow("Low-Level Employees", "%d", low);
    inspector.AddInfoRow("Builders", "%d", builders);
    inspector.AddInfoRow("Master Builders", "%d", masters);
    inspector.AddInfoRow("Total Employees", "%d", total);
}

void AddHistoryRows(InspectorWindow& inspector, const GameEntity& entity) {
    // Appends each entry in the order the entity returns them; ShowInspector clears the old
    // history before calling this.
    for (const std::string& entry : entity.GetHistory()) inspector.AddHistoryRow(entry);
}

// The timing rows need a Worker, so for a Person that is not one every hours row reads 0.00 and
// both yes/no rows read No.
void AddPersonRows(InspectorWindow& inspector, Person& person) {
    inspector.SetDesc1(person.GetFullName());
    inspector.SetIcon(person.GetPreview());
    inspector.AddInfoRow("Worker Salary", "$%2.2f/day", double(person.GetCostPerDay()));
    auto* worker = dynamic_cast<Worker*>(&person);
    // Converts game seconds with AppWorld::SecondsToHours and widens the result to double, which
    // "%2.2f" in a variadic format expects.
    auto hours = [](float seconds) { return double(AppWorld::SecondsToHours(seconds)); };
    inspector.AddInfoRow("Time Spent Working", "%2.2f/hours", hours(worker ? worker->GetTimeWorking() : 0.0f));
    inspector.AddInfoRow("Time Spent Idle Today", "%2.2f/hours", hours(worker ? worker->GetIdleTimeToday() : 0.0f));
    inspector.AddInfoRow("Total Time Spent Idle", "%2.2f/hours", hours(worker ? worker->GetTimeIdle() : 0.0f));
    inspector.AddInfoRow("Time Since Last Break", "%2.2f/hours",
                         hours(worker ? worker->GetTimeSinceLastBreak() : 0.0f));
    inspector.AddInfoRow("Time Spent Supervised", "%2.2f/hours", hours(worker ? worker->GetTimeSupervised() : 0.0f));
    GameTask* task = person.GetCurrentTask();
    // A person with no current task shows "None".
    inspector.AddInfoRow("Current Action", "%s", task ? task->GetName().c_str() : "None");
    // Bored means a positive bored time, so a Worker with exactly zero reads No.
    inspector.AddInfoRow("Is Bored?", "%s", YesNo(worker && worker->GetTimeBored() > 0.0f));
    inspector.AddInfoRow("Disposition", "%s", GameHudWindow::DispositionText(person.GetMorale()));
    // The nearby-foreman check passes a fixed distance of 20 to IsForemanNearby.
    inspector.AddInfoRow("Is a Site Engineer Close?", "%s", YesNo(worker && worker->IsForemanNearby(20.0f)));
}

void AddVehicleRows(InspectorWindow& inspector, EntityVehicle& vehicle) {
    // Only construction vehicles supply an icon here.
    if (auto* machine = dynamic_cast<EntityVehicle_Construction*>(&vehicle)) inspector.SetIcon(machine->GetPreviewIcon());
    Person* driver = vehicle.GetCurrentPerson();
    // The action row appears only when there is a driver with a task; unlike people, no "None" row
    // is added.
    if (GameTask* task = driver ? driver->GetCurrentTask() : nullptr)
        inspector.AddInfoRow("Current Action", "%s", task->GetName().c_str());
    // Working here means only that a driver is present, whether or not that driver has a task.
    inspector.AddInfoRow("Currently Working?", "%s", YesNo(driver != nullptr));
}

void AddStructureRows(InspectorWindow& inspector, EntityStructure& structure) {
    inspector.SetIcon(structure.GetPreviewImage());
    // Phase and completion are read once because both the construction and the destruction branch
    // show them.
    int phase = 0;
    float completion = 0.0f;
    structure.GetPhase(&phase, &completion);
    if (structure.IsUnderConstruction()) {
        inspector.AddInfoRow("Construction Phase", "%d", phase);
        // Completion is scaled by 100 for the percent row, so 0.4567 prints as "45.670".
        inspector.AddInfoRow("% of Phase Complete", "%2.3f", double(completion * 100.0f));
        inspector.AddInfoRow("Current Cost", "$%2.2f", double(structure.GetCurrentCost()));
        AddEmployeeRows(inspector, structure);
        return;
    }
    inspector.AddInfoRow("Materials Cost", "%d", structure.GetCost());
    inspector.AddInfoRow("Is Complete?", "%s", YesNo(structure.IsAvailable()));
    // A structure that is neither being built nor torn down stops after the cost and completion
    // rows.
    if (!structure.IsUnderDestruction()) return;
    inspector.AddInfoRow("Phase of Destruction", "%d", phase);
    inspector.AddInfoRow("Phase Complete %", "%2.3f", double(completion * 100.0f));
    inspector.AddInfoRow("Cost Currently", "$%2.2f", double(structure.GetCurrentCost()));
    AddEmployeeRows(inspector, structure);
}

// Unlike the plain structure path, this sets the name, description and history itself, with
// history before the info rows, because ShowInspector's site branch skips the generic rows.
void AddSiteRows(InspectorWindow& inspector, EntityStructure& structure) {
    inspector.SetDesc1(structure.GetName());
    inspector.SetDesc2(structure.GetDescription());
    inspector.SetIcon(structure.GetPreviewImage());
    AddHistoryRows(inspector, structure);
    if (structure.IsUnderConstruction()) {
        int phase = 0;
        float completion = 0.0f;
        structure.GetPhase(&phase, &completion);
        inspector.AddInfoRow("Phase of Construction", "%d", phase);
        inspector.AddInfoRow("Phase Completion %", "%2.3f", double(completion * 100.0f));
        inspector.AddInfoRow("Cost Currently", "$%2.2f", double(structure.GetCurrentCost()));
        AddEmployeeRows(inspector, structure);
        return;
    }
    inspector.AddInfoRow("Materials Cost", "%d", structure.GetCost());
    inspector.AddInfoRow("Is Complete?", "%s", YesNo(structure.IsAvailable()));
}

}  // namespace

void GameHudWindow::ShowInspector() {
    GameEntity* selected = GetSelectedEntity();
    if (!selected || !m_Inspector) return;
    // Both lists are cleared before any early return, so stale rows from the previous selection
    // never remain.
    m_Inspector->ClearHistory();
    m_Inspector->ClearInfo();
    // Idle areas get an emptied inspector and return before it is shown.
    if (selected->HasKind(IdleArea::KIND_IDLE_AREA)) return;
    // A building site shows the structure it raises.
    if (auto* phaser = dynamic_cast<ConstructionPhaser*>(selected)) {
        EntityStructure* structure = phaser->GetStructure();
        // A site with no structure returns without showing the inspector.
        if (!structure) return;
        AddSiteRows(*m_Inspector, *structure);
    } else {
        m_Inspector->SetDesc1(selected->GetName());
        m_Inspector->SetDesc2(selected->GetDescription());
        // Checked in the order person, vehicle, structure; an entity of none of these kinds still
        // gets its name, description and history.
        if (auto* person = dynamic_cast<Person*>(selected))
            AddPersonRows(*m_Inspector, *person);
        else if (auto* vehicle = dynamic_cast<EntityVehicle*>(selected))
            AddVehicleRows(*m_Inspector, *vehicle);
        else if (auto* structure = dynamic_cast<EntityStructure*>(selected))
            AddStructureRows(*m_Inspector, *structure);
        // History rows follow the kind-specific info rows.
        AddHistoryRows(*m_Inspector, *selected);
    }
    // Shown and then raised so it sits above the other open windows.
    if (GUIManager* gui = GUIManager::GetInstance()) {
        gui->ShowWindow(m_Inspector);
        gui->BringToFront(m_Inspector);
    }
}

// Closes with GUI_RESULT_OK, and does nothing when there is no manager or no inspector.
void GameHudWindow::HideInspector() {
    GUIManager* gui = GUIManager::GetInstance();
    if (gui && m_Inspector) gui->CloseWindow(m_Inspector, GUI_RESULT_OK);
}

// Angry is tested before Grumpy, so 0.05 gives Angry, 0.15 gives Grumpy, 0.5 gives Ambivalent and
// 0.75 or more gives Happy.
const char* GameHudWindow::DispositionText(float morale) {
    if (morale >= 0.75f) return "Happy";
    if (morale <= 0.1f) return "Angry";
    if (morale <= 0.2f) return "Grumpy";
    return "Ambivalent";
}

bool GameHudWindow::IsInspectorVisible() const { return m_Inspector && m_Inspector->IsVisible(); }

// Every path returns false, whether or not the window named "info window" was found and shown.
bool GameHudWindow::ShowInfo(const std::string& title, const std::string& cost, const std::string& shortDescription,
                             const std::string& longDescription, const std::string& image) {
    GUIManager* gui = GUIManager::GetInstance();
    auto* info = gui ? dynamic_cast<InfoWindow*>(gui->FindWindow("info window")) : nullptr;
    if (!info) return false;
    info->SetLongDescription(longDescription);
    info->SetShortDescription(shortDescription);
    info->SetImage(image);
    info->SetTitle(title);
    info->SetCost(cost);
    Game* game = Game::GetInstance();
    // An inactive game is made active first, then paused for the length of the modal call.
    if (game->IsInactive()) game->SetInactive(false);
    game->SetAppPauseState(true);
    gui->DoModal(info, true);
    // Unpausing runs once DoModal returns.
    game->SetAppPauseState(false);
    return false;
}

namespace {

// The catalogue entry behind the grid's selected row, or null past the end.
template <class List>
auto EntryOfSelectedRow(guiGrid* grid, int offset, const List& list) -> decltype(list.front().get()) {
    // A missing grid yields null.
    if (!grid) return nullptr;
    // The offset shifts the grid row into the list: selected row 2 with offset 5 reads entry 7.
    const int index = grid->GetSelectedRow() + offset;
    // No selection (row -1) returns null even when the offset alone would give a valid index.
    if (grid->GetSelectedRow() < 0 || index < 0 || size_t(index) >= list.size()) return nullptr;
    return list[size_t(index)].get();
}

}  // namespace

bool GameHudWindow::OnItemInfo() {
    // Item cards show the price without a per-day suffix.
    const InventoryObject* entry = EntryOfSelectedRow(m_ItemGrid, m_ItemOffset, m_ItemCatalogue);
    if (!entry) return false;
    return ShowInfo(entry->GetName(), Price(entry->GetCost(), ""), entry->GetShortDescription(),
                    entry->GetDescription(), entry->GetIcon());
}

bool GameHudWindow::OnStructureInfo() {
    const StructureInfo* entry = EntryOfSelectedRow(m_StructureGrid, m_StructureOffset, m_StructureList);
    if (!entry) return false;
    // Structure cards format the cost with Game::FormatMoney and pass an empty short description.
    return ShowInfo(entry->name, Game::FormatMoney(float(entry->cost)), "", entry->description, entry->previewIcon);
}

bool GameHudWindow::OnEmployeeInfo() {
    // Employees are priced per day, for example "$8/Day".
    const InventoryObject* entry = EntryOfSelectedRow(m_EmployeeGrid, m_EmployeeOffset, m_EmployeeCatalogue);
    if (!entry) return false;
    return ShowInfo(entry->GetName(), Price(entry->GetCost(), "/Day"), entry->GetShortDescription(),
                    entry->GetDescription(), entry->GetIcon());
}

bool GameHudWindow::OnEquipmentInfo() {
    // Equipment also shows a per-day price.
    const InventoryObject* entry = EntryOfSelectedRow(m_EquipmentGrid, m_EquipmentOffset, m_EquipmentCatalogue);
    if (!entry) return false;
    return ShowInfo(entry->GetName(), Price(entry->GetCost(), "/Day"), entry->GetShortDescription(),
                    entry->GetDescription(), entry->GetIcon());
}
