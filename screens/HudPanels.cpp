/*
 * Builds HUD widgets from layout files. A shared base loads a layout's root glyph, adds it as a
 * child, and each panel or grid cell then looks up its named parts in it. Every setter checks its
 * part pointer first, so a layout without that part just skips the update. The equipment panel's
 * release button removes the selected construction vehicle from the world. The management panel
 * also keeps its meter and queue values in its own fields, not only in the widgets.
 */
#include "screens/HudPanels.h"

#include "entities/GameTask.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/RandomEventManager.h"
#include "people/Person.h"
#include "screens/GameWindows.h"
#include "vehicles/EntityVehicle.h"

#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/TextBox.h"

#include <sstream>

const char* const VehiclePanel::kLayout = "UI/qor_equipment_panel.zub";
const char* const ManagementPanel::kLayout = "UI/qor_management_panel.zub";
const char* const EquipmentGridCell::kLayout = "ui/qor_equipment_cell.zub";
const char* const EmployeeGridCell::kLayout = "ui/qor_employee_cell.zub";
const char* const StructureGridCell::kLayout = "ui/qor_Structure_cell.zub";

// A null layout name or a failed load leaves the widget with no child; takeSize copies the root's
// size onto the widget, which grid cells do not do.
HudLayoutWidget::HudLayoutWidget(const char* layoutFile, bool takeSize) {
    if (!layoutFile) return;
    m_Root = LoadGlyphFromLayout(layoutFile);
    if (!m_Root) return;
    AddChild(m_Root, nullptr);
    if (takeSize) SetSize(m_Root->GetSize());
}

// ---- equipment panel -------------------------------------------------------

VehiclePanel::VehiclePanel() : HudLayoutWidget(kLayout, true) {
    m_Release = Part<guiButton>("release");
    m_Preview = Part<guiImage>("equipment preview");
    m_DailyCost = Part<guiTextBox>("daily cost");
    m_Name = Part<guiTextBox>("equipment name");
    if (m_Release) {
        // The click handler ignores its bool argument and returns OnRelease's result.
        m_Release->SetOnClick([this](bool) { return OnRelease(); });
        m_Release->SetTooltip("Release equipment");
    }
}

void VehiclePanel::SetEquipmentName(const std::string& text) {
    if (m_Name) m_Name->SetText(text);
}

void VehiclePanel::SetDailyCost(float cost) {
    if (!m_DailyCost) return;
    std::ostringstream text;
    // Formats the same way as the inspector's prices: 8 gives "$8/Day".
    text << '$' << cost << "/Day";
    m_DailyCost->SetText(text.str());
}

void VehiclePanel::SetPreview(const std::string& file) {
    if (m_Preview) m_Preview->SetImage(file, false);
}

void VehiclePanel::ShowReleaseButton(bool show) {
    if (m_Release) m_Release->SetVisible(show);
}

bool VehiclePanel::OnRelease() {
    Game* game = Game::GetInstance();
    auto* world = game ? dynamic_cast<AppWorld*>(game->GetWorld()) : nullptr;
    GameHudWindow* hud = GetGameHud();
    auto* machine = hud ? dynamic_cast<EntityVehicle_Construction*>(hud->GetSelectedEntity()) : nullptr;
    // Nothing changes unless a world exists and the selection is a construction vehicle.
    if (!world || !machine) return false;
    // Whoever works with the machine stops first: a copy, as ending a task
    // may change the list.
    const std::vector<Person*> people = world->GetPeople();
    for (Person* person : people) {
        GameTask* task = person ? person->GetCurrentTask() : nullptr;
        if (task && task->IsInvolved(machine)) person->EndCurrentTask();
    }
    // The expense is removed by entity ID before the machine is deleted.
    if (FinanceManager* finance = FinanceManager::GetInstance()) finance->RemoveExpense(machine->GetEntityID());
    if (RandomEventManager* events = world->GetRandomEventManager()) events->SetTarget(machine, 0);
    // Clearing the selection before deletion keeps the HUD from holding the deleted machine.
    hud->SelectEntity(nullptr, false);
    world->DeleteEntity(machine, false);
    return true;
}

// ---- management panel ------------------------------------------------------

ManagementPanel::ManagementPanel(bool withLayout) : HudLayoutWidget(withLayout ? kLayout : nullptr, true) {
    m_EquipmentMeter = Part<guiImage>("Equipment Meter");
    m_EmployeeMeter = Part<guiImage>("Employee Meter");
    m_EquipmentQueue = Part<guiTextBox>("Equipment Queue Text");
    m_EmployeeQueue = Part<guiTextBox>("Employee Queue Text");
    // The employee queue text is forced visible whatever the layout says.
    if (m_EmployeeQueue) m_EmployeeQueue->SetVisible(true);
}

void ManagementPanel::SetEquipmentMeter(float fraction) {
    m_EquipmentMeterValue = fraction;
    // Sets the meter width as a fraction of its parent at full height, so 0.25 draws a
    // quarter-width bar.
    if (m_EquipmentMeter) m_EquipmentMeter->SetSize(guiVector(fraction, 1.0f, COORD_FRACTION));
}

void ManagementPanel::SetEmployeeMeter(float fraction) {
    m_EmployeeMeterValue = fraction;
    if (m_EmployeeMeter) m_EmployeeMeter->SetSize(guiVector(fraction, 1.0f, COORD_FRACTION));
}

void ManagementPanel::SetEquipmentQueueText(const std::string& text) {
    m_EquipmentQueueValue = text;
    if (m_EquipmentQueue) m_EquipmentQueue->SetText(text);
}

void ManagementPanel::SetEmployeeQueueText(const std::string& text) {
    m_EmployeeQueueValue = text;
    if (m_EmployeeQueue) m_EmployeeQueue->SetText(text);
}

// ---- grid cells ------------------------------------------------------------

HudGridCell::HudGridCell(const char* layoutFile, bool hasQuantity) : HudLayoutWidget(layoutFile, false) {
    m_Picture = Part<guiImage>("preview img");
    // Cells without a quantity never look up that part, so their SetQuantity calls do nothing.
    if (!hasQuantity) return;
    m_Quantity = Part<guiTextBox>("queue quantity");
    // Cells with a quantity start at "0".
    SetQuantity(0);
}

void HudGridCell::SetQuantity(int count) {
    if (m_Quantity) m_Quantity->SetText(std::to_string(count));
}
