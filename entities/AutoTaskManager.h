// Picks a job for a worker who has nothing to do: a list of candidate jobs
// (a job kind and the structure it concerns), scored with the tuning of
// "data/tasks.xml", the best handed out.
#pragma once

#include "framework/Singleton.h"

#include <string>
#include <vector>

class Person;
class zuEntity;

struct AutoTaskCandidate {
    enum { KIND_REPAIR = 1, KIND_DEMOLISH = 7 };

    AutoTaskCandidate() = default;
    AutoTaskCandidate(int k, zuEntity* e) : kind(k), entity(e) {}
    bool operator==(const AutoTaskCandidate& other) const { return kind == other.kind && entity == other.entity; }

    int kind = 0;
    zuEntity* entity = nullptr;  // not owned; may be null
};

class AutoTaskManager : public zuSingleton<AutoTaskManager> {
public:
    // Reads the tuning from "data/tasks.xml".
    AutoTaskManager();
    virtual ~AutoTaskManager();

    static AutoTaskManager* GetInstance() { return GetSingleton(); }

    // The best-scoring valid candidate, taken off the list with its equals;
    // false when none scores above 0. Invalid candidates are purged on the way.
    bool ChooseTask(Person* person, AutoTaskCandidate& chosen);
    void RemoveCandidate(int kind, zuEntity* entity);
    void PurgeInvalid();
    void Clear();
    float ScoreCandidate(const AutoTaskCandidate& candidate) const;

    float GetPriority() const { return m_Priority; }
    float GetThreshold() const { return m_Threshold; }
    const std::vector<AutoTaskCandidate>& GetCandidates() const { return m_Candidates; }

protected:
    // A candidate still worth offering: a repair or demolition of a structure
    // that stands in a world (a repair may also name no structure).
    bool IsValid(const AutoTaskCandidate& candidate) const;
    // Frees the structure for other workers.
    void ReleaseCandidate(const AutoTaskCandidate& candidate);

    float m_Priority = 5.0f;
    float m_Threshold = 5.0f;
    // Nothing in the game offers candidates yet; a job source fills the list
    // from a subclass.
    std::vector<AutoTaskCandidate> m_Candidates;

private:
    void LoadTuning(const std::string& path);
};
