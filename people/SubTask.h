// One step of a person's task: the kind of step the person's update runs for
// it. A task owns its steps in order.
#pragma once

// The step kinds the person's update dispatches on; any other value is a step
// that never finishes.
enum PersonSubTaskKind {
    SUBTASK_NONE = -1,
    SUBTASK_PLANROUTE = 1,
    SUBTASK_TRAVELTOWORK = 2,
    SUBTASK_WAIT = 3,
    SUBTASK_DROPIGNOREAREAS = 4,
    SUBTASK_ENTERVEHICLE = 5,
    SUBTASK_EXITVEHICLE = 6,
    SUBTASK_GOTOPOSITION = 10,
    SUBTASK_REPAIRINGSTRUCTURE = 11,
    SUBTASK_DEMOLISHINGSTRUCTURE = 12,
    SUBTASK_MACHINEJOB = 13,
    SUBTASK_IDLE = 14,
    SUBTASK_CLEARTREES = 15,
};

class SubTask {
public:
    SubTask() = default;
    explicit SubTask(int kind) : m_Kind(kind) {}
    void SetKind(int kind) { m_Kind = kind; }
    int GetKind() const { return m_Kind; }

private:
    int m_Kind = SUBTASK_NONE;
};

// The work state of construction work, kept in a RepairStructureTask with its
// sub-state; it picks the worker's clips and the material fetched.
enum ConstructionWorkState {
    RUNWIRE = 0,
    HAMMERING = 1,
    WELDING = 2,
    BRICKLAYING = 3,
    BLOCKLAYING = 4,
    PAINTING = 5,
    DRYWALL = 6,
    DIGGING = 7,
};

// The work sub-states of a RepairStructureTask.
enum { WORK_SUBSTATE_WORKING = 0, WORK_SUBSTATE_FETCHING = 1, WORK_SUBSTATE_RETURNING = 2 };
