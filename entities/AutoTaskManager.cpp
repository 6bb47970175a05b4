/*
 * Keeps a list of candidate jobs and hands out the best one. The constructor reads the tuning.
 * ChooseTask scores each valid candidate, takes the winner and its equals off the list, then
 * purges invalid ones, releasing their structures. Only repairs can score above 0, and a
 * structure's score rises as its condition falls.
 */
#include "entities/AutoTaskManager.h"

#include "entities/EntityStructure.h"
#include "framework/FileIO.h"
#include "framework/Log.h"

#include <algorithm>
#include <cstdio>
#include <tinyxml.h>

namespace {

const char* const kTuningFile = "data/tasks.xml";

// A section's "repairStructure" value: a section without one, or one without
// text, gives 0.
void ReadRepairValue(TiXmlElement* general, const char* section, float& value) {
    // A missing section leaves the value as it was, which is the default 5 from the header when
    // nothing was read.
    if (TiXmlElement* element = general->FirstChildElement(section))
        value = zuFileIO::GetFloatValue(element->FirstChildElement("repairStructure"));
}

}  // namespace

AutoTaskManager::AutoTaskManager() { LoadTuning(kTuningFile); }

AutoTaskManager::~AutoTaskManager() = default;

void AutoTaskManager::LoadTuning(const std::string& path) {
    FILE* file = zuFileIO::Open(path.c_str(), "rb");
    // A missing file keeps both defaults and writes no log entry; an unreadable one is logged.
    if (!file) return;
    TiXmlDocument document;
    const bool loaded = zuFileIO::LoadXmlDocument(file, path, document);
    // The file is closed before the parse result is checked, so neither path below leaves it open.
    std::fclose(file);
    if (!loaded) {
        g_Log.Log("Unable to read the task tuning file '%s'.", path.c_str());
        return;
    }
    TiXmlElement* general = document.RootElement();
    if (!general || general->ValueStr() != "General") return;
    ReadRepairValue(general, "Priority", m_Priority);
    ReadRepairValue(general, "Threshhold", m_Threshold);
}

bool AutoTaskManager::ChooseTask(Person*, AutoTaskCandidate& chosen) {
    float best = 0.0f;
    bool found = false;
    bool sawInvalid = false;
    for (const AutoTaskCandidate& candidate : m_Candidates) {
        if (!IsValid(candidate)) {
            sawInvalid = true;
            continue;
        }
        const float score = ScoreCandidate(candidate);
        // The test is strictly greater, so the first of equal scores wins and a score of 0 is
        // never chosen.
        if (score > best) {
            best = score;
            chosen = candidate;
            found = true;
        }
    }
    // Every entry equal to the winner, with the same kind and entity, is erased; chosen is left
    // untouched when nothing is found.
    if (found) std::erase(m_Candidates, chosen);
    if (sawInvalid) PurgeInvalid();
    return found;
}

void AutoTaskManager::RemoveCandidate(int kind, zuEntity* entity) {
    std::erase(m_Candidates, AutoTaskCandidate(kind, entity));
}

void AutoTaskManager::PurgeInvalid() {
    std::vector<AutoTaskCandidate> kept;
    for (const AutoTaskCandidate& candidate : m_Candidates) {
        if (IsValid(candidate)) kept.push_back(candidate);
        else ReleaseCandidate(candidate);
    }
    m_Candidates.swap(kept);
}

void AutoTaskManager::Clear() { m_Candidates.clear(); }

float AutoTaskManager::ScoreCandidate(const AutoTaskCandidate& candidate) const {
    if (candidate.kind != AutoTaskCandidate::KIND_REPAIR) return 0.0f;
    const EntityStructure* structure = dynamic_cast<const EntityStructure*>(candidate.entity);
    const float condition = structure ? structure->GetCondition() : m_Threshold;
    const float score = (1.0f - condition) * m_Priority;
    // A negative product becomes 1. With the defaults, a repair naming no structure uses the
    // threshold 5 as its condition: (1 - 5) * 5 = -20, so it scores 1. A structure at condition
    // 0.25 scores (1 - 0.25) * 5 = 3.75.
    return score < 0.0f ? 1.0f : score;
}

bool AutoTaskManager::IsValid(const AutoTaskCandidate& candidate) const {
    if (candidate.kind != AutoTaskCandidate::KIND_REPAIR && candidate.kind != AutoTaskCandidate::KIND_DEMOLISH)
        return false;
    if (!candidate.entity) return candidate.kind == AutoTaskCandidate::KIND_REPAIR;
    return dynamic_cast<const EntityStructure*>(candidate.entity) && candidate.entity->GetWorld();
}

void AutoTaskManager::ReleaseCandidate(const AutoTaskCandidate& candidate) {
    if (candidate.kind != AutoTaskCandidate::KIND_REPAIR) return;
    if (EntityStructure* structure = dynamic_cast<EntityStructure*>(candidate.entity))
        structure->SetWorkerAssigned(false);
}
