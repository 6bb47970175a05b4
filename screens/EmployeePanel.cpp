/*
 * Runs the HUD panel for the selected worker. The constructor looks up the layout's buttons,
 * picture, text boxes and task grid by name, and every later method checks its pointer before use.
 * ShowWorker fills the panel from a Worker and stores each task ID as a value in row 0 of the
 * grid; GetTaskId reads that value back when a cell is double-clicked. The click handlers act on
 * whatever entity the GameHudWindow has selected at that moment, so the panel keeps no worker of
 * its own. OnRelease detaches the worker from foremen, finances and random events before deleting
 * it. OnDoTask either hands the selected terrain marker to the worker or throws it away.
 */
#include "screens/EmployeePanel.h"

#include "entities/GameEntity.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/RandomEventManager.h"
#include "graphics/GraphicsManager.h"
#include "gui/ImageGlyph.h"
#include "gui/layout/Grid.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/TextBox.h"
#include "people/Worker.h"
#include "people/Worker_Foreman.h"
#include "screens/FrontEndWindows.h"
#include "screens/GameWindows.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/TerrainMarker.h"
#include "world/World.h"

#include <sstream>

const char* const EmployeePanel::kLayout = "UI/qor_employee_panel.zub";
const char* const EmployeePanel::kBlankTaskIcon = "ui/task_icons/task_blank.bmp";

EmployeePanel::EmployeePanel() : HudLayoutWidget(kLayout, true) {
    // Any part the layout lacks leaves its pointer null, which is why each setter and handler
    // below tests the pointer first.
    m_Release = Part<guiButton>("release");
    m_DoTask = Part<guiButton>("go");
    m_Preview = Part<guiImage>("worker preview");
    m_WorkerName = Part<guiTextBox>("worker name");
    m_TaskName = Part<guiTextBox>("task name");
    m_DailyCost = Part<guiTextBox>("daily cost");
    m_TaskGrid = Part<guiGrid>("task grid");
    if (m_Release) {
        // The click's bool argument is ignored; the handler's return value becomes the click's
        // result.
        m_Release->SetOnClick([this](bool) { return OnRelease(); });
        m_Release->SetTooltip("Release employee");
    }
    if (m_DoTask) {
        m_DoTask->SetOnClick([this](bool) { return OnDoTask(); });
        m_DoTask->SetTooltip("Do Task");
    }
    if (m_TaskGrid) {
        // Selecting a cell only changes the task name, while double-clicking one gives the worker
        // that cell's task.
        m_TaskGrid->AddHandler(GRID_MSG_DOUBLE_CLICK, [this](guiMsgWidget) { return OnTaskDoubleClick(); });
        m_TaskGrid->AddHandler(GRID_MSG_SELECTED, [this](guiMsgWidget) { return OnTaskSelected(); });
        m_TaskGrid->SetTooltip("Dbl-Click to Select Task");
    }
}

void EmployeePanel::SetWorkerName(const std::string& text) {
    if (m_WorkerName) m_WorkerName->SetText(text);
}

void EmployeePanel::SetTaskName(const std::string& text) {
    if (m_TaskName) m_TaskName->SetText(text);
}

void EmployeePanel::SetDailyCost(float cost) {
    if (!m_DailyCost) return;
    std::ostringstream text;
    // A default ostringstream writes six significant digits, so 150.5 prints "$150.5/Day", 200
    // prints "$200/Day" and 1234567 prints "$1.23457e+06/Day".
    text << '$' << cost << "/Day";
    m_DailyCost->SetText(text.str());
}

void EmployeePanel::SetPreview(const std::string& file) {
    if (m_Preview) m_Preview->SetImage(file, false);
}

void EmployeePanel::SetTaskIcon(int cell, const std::string& file) {
    // Cells are columns 0 to 3 of row 0; an index outside that range is ignored and no image is
    // created.
    if (!m_TaskGrid || cell < 0 || cell >= kTaskCells) return;
    guiImageParams params;
    params.filename = file;
    params.position = guiVector(0, 0);
    params.size = guiVector(1, 1, COORD_FRACTION);
    params.foreColor = zuColor(1, 1, 1, 1);
    // Each call builds a new guiImage and hands it to the grid for this cell.
    m_TaskGrid->SetCell(0, cell, new guiImage(params));
}

void EmployeePanel::SetTaskId(int cell, GameTask::TASKID id) {
    if (!m_TaskGrid || cell < 0 || cell >= kTaskCells) return;
    // The ID is wrapped in zu::any as the exact TASKID type, because GetTaskId's any_cast only
    // succeeds for that same type.
    m_TaskGrid->SetCellValue(0, cell, zu::any(id));
}

GameTask::TASKID EmployeePanel::GetTaskId(int cell) const {
    // This bound uses the grid's real column count rather than kTaskCells, and it needs at least
    // one row because every ID sits in row 0.
    if (!m_TaskGrid || cell < 0 || cell >= m_TaskGrid->GetColumnCount() || m_TaskGrid->GetRowCount() < 1)
        return GameTask::TASK_UNKNOWN;
    try {
        // A cell holding a value of another type throws bad_any_cast. The handler then falls back
        // to TASK_UNKNOWN, and ReportDiagnostic does nothing, so the failure is silent.
        return zu::any_cast<GameTask::TASKID>(m_TaskGrid->GetCellValue(0, cell));
    } catch (const zu::bad_any_cast&) {
        ReportDiagnostic(1, "bad_any_cast in EmployeePanel");
        return GameTask::TASK_UNKNOWN;
    }
}

void EmployeePanel::ShowReleaseButton(bool show) {
    if (m_Release) m_Release->SetVisible(show);
}

void EmployeePanel::ShowDoTaskButton(bool show) {
    if (m_DoTask) m_DoTask->SetVisible(show);
}

void EmployeePanel::ResizeTaskGrid() {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (!m_TaskGrid || !graphics) return;
    int width = 0, height = 0;
    graphics->GetViewportSize(width, height);
    // Cells stay 33 units on an 800 x 600 viewport and scale with each axis: at 1024 x 768, sx =
    // sy = 1.28, so 33 becomes int(42.24) = 42 pixels wide and high.
    const float sx = float(width) / 800.0f, sy = float(height) / 600.0f;
    for (int c = 0; c < m_TaskGrid->GetColumnCount(); ++c) m_TaskGrid->SetColumnWidth(c, int(sx * 33.0f));
    for (int r = 0; r < m_TaskGrid->GetRowCount(); ++r) m_TaskGrid->SetRowHeight(r, int(sy * 33.0f));
}

void EmployeePanel::ShowWorker(Worker* worker) {
    if (!worker) return;
    SetDailyCost(worker->GetCostPerDay());
    SetPreview(worker->GetPreview());
    SetWorkerName(worker->GetFullName());
    // All four cells are reset first, so icons and IDs from the previously shown worker cannot
    // linger in cells this worker leaves empty.
    for (int cell = 0; cell < kTaskCells; ++cell) {
        SetTaskIcon(cell, kBlankTaskIcon);
        SetTaskId(cell, GameTask::TASK_UNKNOWN);
    }
    SetTaskName("");
    // n counts filled cells, not positions in the task list, so skipped and null tasks leave no
    // gaps.
    int n = 0;
    for (const TaskContainer::TaskHandle& task : worker->GetTaskList()) {
        if (n >= kTaskCells) break;
        if (!task) continue;
        // The name is set while n is still 0, before the TASK_FILL skip, so leading fill tasks
        // keep overwriting it. For example, [FILL a, DIG b] ends with b's name, and a list holding
        // only fill tasks ends with the last one's name.
        if (n == 0) SetTaskName(task->GetName());
        if (task->GetTaskID() == GameTask::TASK_FILL) continue;
        SetTaskId(n, task->GetTaskID());
        SetTaskIcon(n, task->GetIcon());
        ++n;
    }
    // A driver cannot be fired from his seat.
    if (worker->IsInVehicle()) {
        ShowReleaseButton(false);
    } else {
        ShowReleaseButton(true);
        ShowDoTaskButton(false);
    }
    // Sizes are recomputed each time a worker is shown, so the grid follows the viewport size at
    // that moment.
    ResizeTaskGrid();
}

bool EmployeePanel::OnTaskSelected() {
    GameHudWindow* hud = GetGameHud();
    GameEntity* selected = hud ? hud->GetSelectedEntity() : nullptr;
    if (!selected || !m_TaskGrid) return false;
    // The selected column indexes the selected entity's full task list directly. A negative or
    // out-of-range column, or a null task, leaves the name unchanged.
    const int column = m_TaskGrid->GetSelectedCell().x;
    const auto& tasks = selected->GetTaskList();
    if (column >= 0 && size_t(column) < tasks.size() && tasks[size_t(column)])
        SetTaskName(tasks[size_t(column)]->GetName());
    return false;
}

bool EmployeePanel::OnTaskDoubleClick() {
    GameHudWindow* hud = GetGameHud();
    // If the selected entity is not a Worker, dynamic_cast gives null and the double-click does
    // nothing.
    Worker* worker = hud ? dynamic_cast<Worker*>(hud->GetSelectedEntity()) : nullptr;
    if (!worker || !m_TaskGrid) return false;
    // A blank cell yields TASK_UNKNOWN, and that value is passed to DoMenuTask unchanged.
    worker->DoMenuTask(GetTaskId(m_TaskGrid->GetSelectedCell().x));
    return true;
}

bool EmployeePanel::OnRelease() {
    GameHudWindow* hud = GetGameHud();
    Worker* worker = hud ? dynamic_cast<Worker*>(hud->GetSelectedEntity()) : nullptr;
    // Game::GetInstance() is dereferenced without a check, so the Game singleton must already
    // exist.
    zuWorld* world = Game::GetInstance()->GetWorld();
    if (!worker || !world) return false;
    // Every foreman in the world is told to forget this worker before the worker is deleted.
    for (zuEntity* entity : world->GetEntitiesOfKind(Worker_Foreman::KIND_FOREMAN))
        if (auto* foreman = dynamic_cast<Worker_Foreman*>(entity)) foreman->ForgetSurveyedWorker(worker);
    // The worker's expense is found by its entity ID, so the ID is read here while the worker
    // still exists.
    if (FinanceManager* finance = FinanceManager::GetInstance()) finance->RemoveExpense(worker->GetEntityID());
    if (AppWorld* app = dynamic_cast<AppWorld*>(world))
        if (RandomEventManager* events = app->GetRandomEventManager()) events->SetTarget(worker, 0);
    // hud is non-null here, because worker can only be non-null when hud was. The selection is
    // cleared before the delete so the HUD does not keep the deleted worker selected.
    hud->SelectEntity(nullptr, false);
    world->DeleteEntity(worker, false);
    return true;
}

bool EmployeePanel::OnDoTask() {
    GameHudWindow* hud = GetGameHud();
    if (!hud) return false;
    // The game mode is reset before any check, so it changes even when the method returns false
    // below.
    hud->SetGameMode(0);
    zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
    // The dragged area is the selection now; the worker it is for is the
    // one the panel shows.
    Worker* worker = hud->GetSelectedWorker();
    // A missing decal manager leaves marker null, so the check below returns before decals is
    // used.
    auto* marker = decals ? dynamic_cast<TerrainMarker*>(decals->GetSelected()) : nullptr;
    // Only an area laid out here is handed over or thrown away: a marker the
    // site came with, or one already taken on, is neither.
    if (!worker || !marker || marker->IsCommited()) return false;
    // On a valid placement, the marker is marked in use and given to the worker. Its handles are
    // hidden, the worker is selected again, "go" is hidden, and the decal manager's selection and
    // mode are both cleared.
    if (hud->IsValidTaskAreaPlacement(marker)) {
        marker->SetInUse(true);
        worker->WorkOnTerrainMarker(marker);
        marker->ShowHandles(false);
        hud->SelectEntity(worker, false);
        ShowDoTaskButton(false);
        decals->SetSelected(nullptr);
        decals->SetMode(zuDraggableDecalManager::MODE_NONE);
        return true;
    }
    // On an invalid placement, the selection and drag mode are cleared before the decal is removed
    // and its entity deleted, so the manager is not left holding the marker as its selection.
    hud->SelectEntity(nullptr, false);
    decals->SetMode(zuDraggableDecalManager::MODE_NONE);
    decals->SetSelected(nullptr);
    decals->RemoveDecal(marker);
    // The marker is deleted from the world it reports, and only when it reports one.
    if (zuWorld* world = marker->GetWorld()) world->DeleteEntity(marker, false);
    hud->AddMessage("Invalid placement of task area.");
    return false;
}

// ---- the HUD's side ------------------------------------------------------------

void GameHudWindow::ShowWorkerPanel() {
    // If the selection is not a Worker, the method returns before any panel is hidden, so the
    // current panel stays up.
    auto* worker = dynamic_cast<Worker*>(GetSelectedEntity());
    if (!worker) return;
    // Every panel is hidden first so that only one shows. Without an employee panel, the HUD ends
    // up with none visible.
    HideAllPanels();
    if (!m_EmployeePanel) return;
    m_EmployeePanel->SetVisible(true);
    m_EmployeePanel->ShowWorker(worker);
}

// The panel always shows the selected worker; hidden, it shows nobody.
Worker* GameHudWindow::GetPanelWorker() const {
    if (!m_EmployeePanel || !m_EmployeePanel->IsVisible()) return nullptr;
    return dynamic_cast<Worker*>(GetSelectedEntity());
}

void GameHudWindow::ShowDoTaskButton(bool show) {
    if (m_EmployeePanel) m_EmployeePanel->ShowDoTaskButton(show);
}

void GameHudWindow::ShowReleaseButton(bool show) {
    if (m_EmployeePanel) m_EmployeePanel->ShowReleaseButton(show);
}

void GameHudWindow::HideAllPanels() {
    // Each of the three panels is checked separately, so any one may be missing.
    if (m_EmployeePanel) m_EmployeePanel->SetVisible(false);
    if (m_VehiclePanel) m_VehiclePanel->SetVisible(false);
    if (m_ManagementPanel) m_ManagementPanel->SetVisible(false);
}
