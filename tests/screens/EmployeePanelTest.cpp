// The employee panel of the selected worker: his tasks in up to four cells,
// the task name, "release" only for a worker on foot, cells scaled to the
// screen; releasing a worker or a machine ends what ties the site to it.
#include "entities/GameTask.h"
#include "game/FinanceManager.h"
#include "gui/ImageGlyph.h"
#include "gui/layout/Grid.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/TextBox.h"
#include "people/Worker.h"
#include "people/Worker_Foreman.h"
#include "screens/EmployeePanel.h"
#include "tests/screens/HudOverSite.h"
#include "vehicles/EntityVehicle.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Site fixture with the HUD panels built and the employee panel looked up once. It adds its own
// finance manager for the expense checks.
class EmployeePanelOverSite : public HudOverSite {
protected:
    EmployeePanelOverSite() {
        // Panels are made first; the employee panel is fetched only after they exist.
        hud->MakePanels();
        panel = hud->GetEmployeePanel();
    }
    // Adds, initializes and then strips a new worker, so only the tasks given here are offered.
    // Task N is named "task N" with icon "task_icons/iconN.bmp", which the expected rows rely on.
    Worker* AddWorker(std::vector<GameTask::TASKID> tasks) {
        auto* worker = new Worker();
        // EXPECT, since a fatal assertion cannot be used in a helper that returns a value.
        EXPECT_TRUE(world->AddEntity(worker, true, true, false));
        worker->Initialize();
        worker->ClearTaskList();
        for (size_t i = 0; i < tasks.size(); ++i)
            worker->OfferTask(tasks[i], "task " + std::to_string(i), "task_icons/icon" + std::to_string(i) + ".bmp",
                              worker, nullptr, true);
        return worker;
    }
    std::string Icon(int cell) const {
        // File name of the image in the given cell of the grid's first row, or "(none)" when that
        // cell holds no image.
        auto* image = dynamic_cast<guiImage*>(panel->GetTaskGrid()->GetCell(0, cell));
        return image ? image->GetFileName() : "(none)";
    }

    SingletonSlotGuard<FinanceManager> keepFinance;
    FinanceManager finance;
    EmployeePanel* panel = nullptr;
};

TEST_F(EmployeePanelOverSite, TheTasksFillUpToFourCellsAfterTheFillTask) {
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetTaskGrid(), nullptr);
    using T = GameTask;
    // TASK_FILL is offered but takes no cell, so in "fill first" tasks 1 and 2 fill cells 0 and 1
    // and "task 1" is named. With six tasks only the first four fit, and with none all four cells
    // read TASK_UNKNOWN.
    const struct {
        const char* name;
        std::vector<T::TASKID> offered;
        std::vector<T::TASKID> cells;
        std::vector<std::string> icons;
        const char* taskName;
    } rows[] = {
        {"no tasks", {}, {T::TASK_UNKNOWN, T::TASK_UNKNOWN, T::TASK_UNKNOWN, T::TASK_UNKNOWN}, {}, ""},
        {"fill first", {T::TASK_FILL, T::TASK_GRADE, T::TASK_PAVE}, {T::TASK_GRADE, T::TASK_PAVE, T::TASK_UNKNOWN,
         T::TASK_UNKNOWN}, {"task_icons/icon1.bmp", "task_icons/icon2.bmp"}, "task 1"},
        {"six tasks", {T::TASK_GRADE, T::TASK_PAVE, T::TASK_CLEAR, T::TASK_EXCAVATE, T::TASK_LANDSCAPE, T::TASK_BLAST},
         {T::TASK_GRADE, T::TASK_PAVE, T::TASK_CLEAR, T::TASK_EXCAVATE}, {"task_icons/icon0.bmp",
         "task_icons/icon1.bmp", "task_icons/icon2.bmp", "task_icons/icon3.bmp"}, "task 0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Worker* worker = AddWorker(row.offered);
        hud->SelectEntity(worker, false);
        hud->ShowWorkerPanel();
        EXPECT_TRUE(panel->IsVisible());
        for (int cell = 0; cell < EmployeePanel::kTaskCells; ++cell) {
            EXPECT_EQ(panel->GetTaskId(cell), row.cells[size_t(cell)]) << cell;
            // Cells past the expected icons must hold the panel's blank icon.
            EXPECT_EQ(Icon(cell), size_t(cell) < row.icons.size() ? row.icons[size_t(cell)]
                                                                   : EmployeePanel::kBlankTaskIcon)
                << cell;
        }
        EXPECT_EQ(panel->GetTaskNameText()->GetText(), row.taskName);
        // Each of these workers is on foot, so release shows and the do-task button stays hidden.
        EXPECT_TRUE(panel->GetReleaseButton()->IsVisible());
        EXPECT_FALSE(panel->GetDoTaskButton()->IsVisible());
    }
    // A cell holding something else reads as no task.
    panel->GetTaskGrid()->SetCellValue(0, 3, zu::any(std::string("x")));
    EXPECT_EQ(panel->GetTaskId(3), GameTask::TASK_UNKNOWN);
}

TEST_F(EmployeePanelOverSite, ADriverHasNoReleaseAndTheCellsScaleWithTheScreen) {
    Worker* worker = AddWorker({});
    worker->SetCostPerDay(120.0f);
    // A vehicle on the stack makes the worker a driver. SetVehicle(nullptr) unlinks it before it
    // goes out of scope.
    EntityVehicle seat;
    worker->SetVehicle(&seat);
    hud->SelectEntity(worker, false);
    hud->ShowWorkerPanel();
    EXPECT_FALSE(panel->GetReleaseButton()->IsVisible());
    // A cost of 120 per day shows with no cents.
    EXPECT_EQ(panel->GetDailyCostText()->GetText(), "$120/Day");
    worker->SetVehicle(nullptr);

    // 33 pixels a cell on an 800 x 600 screen, in proportion elsewhere
    // (1024 x 768: 42).
    const struct {
        DWORD width, height;
        int cell;
    } screens[] = {{800, 600, 33}, {640, 480, 26}};
    for (const auto& screen : screens) {
        // Only the viewport changes between rows, and ResizeTaskGrid is called again each time. In
        // proportion, 33 × 640 / 800 = 26.4 kept as 26.
        D3DVIEWPORT9 viewport{0, 0, screen.width, screen.height, 0.0f, 1.0f};
        ASSERT_EQ(zuGraphicsManager::GetDevice()->SetViewport(&viewport), D3D_OK);
        panel->ResizeTaskGrid();
        for (int cell = 0; cell < EmployeePanel::kTaskCells; ++cell)
            EXPECT_EQ(panel->GetTaskGrid()->GetColumnWidth(cell), screen.cell) << screen.width;
        // The row height matches the column width, so the cells stay square.
        EXPECT_EQ(panel->GetTaskGrid()->GetRowHeight(0), screen.cell) << screen.width;
    }
}

// A promotion refreshes the panel that shows the promoted worker, with his
// spirits lifted; a hidden panel is left alone.
TEST_F(EmployeePanelOverSite, APromotionRefreshesThePanelShowingTheWorker) {
    // Two labourers a long stretch of work away from promotion.
    Worker* shown = AddWorker({});
    Worker* other = AddWorker({});
    // Same kind, wage and morale for both, so the only difference is whether the panel shows the
    // worker.
    for (Worker* worker : {shown, other}) {
        worker->AddKind(Worker::KIND_CONSTRUCTION);
        worker->SetCostPerDay(100.0f);
        worker->SetMorale(0.3f);
    }
    hud->SelectEntity(shown, false);
    hud->ShowWorkerPanel();
    ASSERT_EQ(hud->GetPanelWorker(), shown);
    const std::string before = panel->GetDailyCostText()->GetText();
    // The assert checks the promotion happened through the dropped kind. Morale at 1.0 and a new
    // daily cost text then show the panel was refreshed.
    shown->UpdateSkill(10000.0f);
    ASSERT_FALSE(shown->HasKind(Worker::KIND_CONSTRUCTION));
    EXPECT_FLOAT_EQ(shown->GetMorale(), 1.0f);
    EXPECT_NE(panel->GetDailyCostText()->GetText(), before);

    // With the panel hidden nobody's spirits are lifted.
    hud->HideAllPanels();
    // Hiding clears the panel worker, so the second promotion finds no panel showing its worker.
    EXPECT_EQ(hud->GetPanelWorker(), nullptr);
    other->UpdateSkill(10000.0f);
    ASSERT_FALSE(other->HasKind(Worker::KIND_CONSTRUCTION));
    EXPECT_FLOAT_EQ(other->GetMorale(), 0.3f);
}

TEST_F(EmployeePanelOverSite, ReleasingAWorkerEndsHisVisitsAndHisWages) {
    std::vector<Worker_Foreman*> foremen;
    // Two foremen placed at (90 + 4i, 0, 90), near the worker's spot.
    for (int i = 0; i < 2; ++i) {
        auto* foreman = new Worker_Foreman();
        ASSERT_TRUE(world->AddEntity(foreman, true, true, false));
        foreman->Initialize();
        const D3DXVECTOR3 start(90.0f + 4.0f * float(i), 0, 90);
        foreman->SetPosition(&start);
        foremen.push_back(foreman);
    }
    Worker* worker = AddWorker({});
    const D3DXVECTOR3 spot(100, 0, 100);
    worker->SetPosition(&spot);
    for (Worker_Foreman* foreman : foremen) {
        // Both foremen survey the same worker, so releasing him must clear each one's link.
        ASSERT_TRUE(foreman->VisitWorker(worker));
        ASSERT_EQ(foreman->GetSurveyedWorker(), worker);
    }
    const int id = worker->GetEntityID();
    // An expense tied to the worker's id; the release must remove exactly this one.
    ASSERT_TRUE(finance.AddExpense(0, 120.0f, id));
    const int expenses = finance.GetExpenseCount();
    hud->SelectEntity(worker, false);
    ASSERT_TRUE(panel->OnRelease());
    EXPECT_EQ(world->FindEntityByID(id), nullptr);
    EXPECT_EQ(hud->GetSelectedEntity(), nullptr);
    EXPECT_EQ(finance.GetExpenseCount(), expenses - 1);
    for (Worker_Foreman* foreman : foremen) {
        EXPECT_EQ(foreman->GetSurveyedWorker(), nullptr);
        // Each foreman is updated once after the release, with his surveyed worker already
        // cleared.
        foreman->Update(1.0f);
    }
    // Nothing selected: nothing to release.
    EXPECT_FALSE(panel->OnRelease());
}

}  // namespace

namespace {

TEST_F(EmployeePanelOverSite, ReleasingAMachineStopsItsWorkerFirstAndEndsItsCharge) {
    VehiclePanel* machines = hud->GetVehiclePanel();
    ASSERT_NE(machines, nullptr);
    // With nothing selected the vehicle panel has nothing to release.
    EXPECT_FALSE(machines->OnRelease());
    auto* machine = new EntityVehicle_Construction();
    ASSERT_TRUE(world->AddEntity(machine, true, true, false));
    // The fixed id 41 ties the machine to the expense below and to the lookup after release.
    machine->SetEntityID(41);
    Worker* driver = AddWorker({});
    auto* task = new GameTask();
    // The machine is part of the driver's current task, so releasing it must take that task from
    // him.
    task->AddInvolvedEntity(machine);
    ASSERT_TRUE(driver->AssignTask(task, true));
    ASSERT_EQ(driver->GetCurrentTask(), task);
    ASSERT_TRUE(finance.AddExpense(1, 300.0f, 41));
    const int expenses = finance.GetExpenseCount();
    hud->SelectEntity(machine, false);
    EXPECT_TRUE(machines->OnRelease());
    // Only checks that the current task is no longer this one.
    EXPECT_NE(driver->GetCurrentTask(), task);
    EXPECT_EQ(world->FindEntityByID(41), nullptr);
    EXPECT_EQ(hud->GetSelectedEntity(), nullptr);
    EXPECT_EQ(finance.GetExpenseCount(), expenses - 1);
}

}  // namespace

namespace {

// The screens reach the in-game HUD through the one lookup (GetGameHud, on
// top of GetHudPort), never by casting the application's window themselves.
TEST(HudLookup, OnlyTheOneLookupCastsToTheHud) {
    std::vector<std::string> casting;
    // Reads each file in the screens source folder except GameWindows.cpp and flags any containing
    // the text of a cast to GameHudWindow.
    for (const auto& entry : std::filesystem::directory_iterator(GAME_SOURCE_DIR "/screens")) {
        const std::string name = entry.path().filename().string();
        if (name == "GameWindows.cpp") continue;
        if (ReadFileText(entry.path().string()).find("cast<GameHudWindow") != std::string::npos)
            casting.push_back(name);
    }
    // The message is evaluated only when the check fails, so front() is reached only when casting
    // is not empty. It names just the first file found.
    EXPECT_TRUE(casting.empty()) << casting.front();
}

}  // namespace
