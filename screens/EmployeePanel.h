// The selected worker's panel in the HUD's "Selection Group": his picture,
// name and daily cost, up to four task icons, the name of a task, "release"
// to fire him and "go" to hand him a task area just dragged out.
#pragma once

#include "entities/GameTask.h"
#include "screens/HudPanels.h"

#include <string>

class guiGrid;
class Worker;

class EmployeePanel : public HudLayoutWidget {
public:
    static const char* const kLayout;
    // The picture of a cell without a task.
    static const char* const kBlankTaskIcon;
    static constexpr int kTaskCells = 4;

    EmployeePanel();

    void SetWorkerName(const std::string& text);
    void SetTaskName(const std::string& text);
    // "$", the cost as a stream writes it (no trailing zeros), "/Day".
    void SetDailyCost(float cost);
    void SetPreview(const std::string& file);
    // The cell's picture, filling it.
    void SetTaskIcon(int cell, const std::string& file);
    void SetTaskId(int cell, GameTask::TASKID id);
    // TASK_UNKNOWN for a cell holding no task.
    GameTask::TASKID GetTaskId(int cell) const;
    void ShowReleaseButton(bool show);
    void ShowDoTaskButton(bool show);
    // The task cells scaled from an 800 x 600 screen.
    void ResizeTaskGrid();
    // Blank cells, then the worker's offered tasks in order (TASK_FILL
    // skipped) in up to four cells; the task name is the first task given a
    // cell. "release" for a worker on foot only, "go" hidden.
    void ShowWorker(Worker* worker);

    // Fires the HUD's selected worker; false without one.
    bool OnRelease();
    // Hands the task area selected in the decal manager to the selected
    // worker, or discards it with a message when it may not lie there.
    bool OnDoTask();
    // The name of the task in the selected column.
    bool OnTaskSelected();
    // The selected worker is given the task of the double-clicked cell.
    bool OnTaskDoubleClick();

    guiGrid* GetTaskGrid() const { return m_TaskGrid; }
    guiButton* GetReleaseButton() const { return m_Release; }
    guiButton* GetDoTaskButton() const { return m_DoTask; }
    guiTextBox* GetTaskNameText() const { return m_TaskName; }
    guiTextBox* GetWorkerNameText() const { return m_WorkerName; }
    guiTextBox* GetDailyCostText() const { return m_DailyCost; }

private:
    guiGrid* m_TaskGrid = nullptr;
    guiButton* m_Release = nullptr;
    guiButton* m_DoTask = nullptr;
    guiImage* m_Preview = nullptr;
    guiTextBox* m_DailyCost = nullptr;
    guiTextBox* m_WorkerName = nullptr;
    guiTextBox* m_TaskName = nullptr;
};
