// One step of a person's task. Stand-in until the people's step machine is
// built: the step kind and its record only.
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
    void SetKind(int kind) { m_Kind = kind; }
    int GetKind() const { return m_Kind; }

private:
    int m_Kind = SUBTASK_NONE;
};
