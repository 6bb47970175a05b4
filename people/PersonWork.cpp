// Work at a structure: which work state a new phase brings, what material a
// state fetches, and where the worker stands to work (a pallet of the
// material, or one of the structure's numbered "repair" bones).
#include "people/Person.h"

#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "entities/ResourceContainer.h"
#include "framework/Random.h"
#include "models/BoundingVolume.h"
#include "people/SubTask.h"
#include "world/AStarIgnoreArea.h"
#include "world/World.h"
#include "world/environment/ParticleEmitterMgr.h"

#include <cmath>

namespace {

// Prefix of the numbered bones that mark where a worker stands, as "repair0", "repair1" and so on.
const char* const kRepairBones = "repair";
// Numbered bones are probed only for suffixes 0 through 99.
constexpr int kMaxNumberedBones = 100;
// The number of random bones PlanStructureRoute draws before it falls back to the nearest bone.
constexpr int kRepairBoneTries = 100;

// Straight-line length of the difference vector, used to reject bones that stand too close to the
// worker.
float DistanceBetween(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

}  // namespace

// Only wiring, hammering, bricklaying, blocklaying and drywall have a material. Any other state
// gets an empty string, which makes PlanStructureRoute skip the pallet search.
std::string Person::GetMaterialForState(int state) {
    switch (state) {
    case RUNWIRE: return "wire";
    case HAMMERING: return "wood";
    case BRICKLAYING: return "bricks";
    case BLOCKLAYING: return "blocks";
    case DRYWALL: return "drywall";
    default: return "";
    }
}

// Clears the attached models and destroys the particle emitter manager. Nulling the pointer keeps
// a second call from deleting it twice.
void Person::StopWorkLook() {
    GetModelAttacher().RemoveAll(true);
    delete m_EmitterManager;
    m_EmitterManager = nullptr;
}

// Picks a random work state and restarts the task in it. Racetracks ignore the phase, and any
// phase outside 1 to 3 keeps hammering.
void Person::ChooseNewConstructionState(int phase, RepairStructureTask* task) {
    if (!task) return;
    EntityStructure* structure = task->GetStructure();
    int choice = HAMMERING;
    if (structure && structure->HasKind(KIND_RACETRACK)) {
        choice = RandomInt(2) == 0 ? HAMMERING : DIGGING;
    } else if (phase == 1) {
        // Every roll that is not listed falls to hammering, so a roll of 2 also gives HAMMERING
        // and hammering is the likeliest outcome.
        switch (RandomInt(12)) {
        case 0: choice = BRICKLAYING; break;
        case 1: choice = RUNWIRE; break;
        case 3: choice = BLOCKLAYING; break;
        case 4: choice = DIGGING; break;
        default: choice = HAMMERING; break;
        }
    } else if (phase == 2) {
        switch (RandomInt(8)) {
        case 0: choice = BRICKLAYING; break;
        case 1: choice = RUNWIRE; break;
        case 3: choice = BLOCKLAYING; break;
        case 4: choice = PAINTING; break;
        default: choice = HAMMERING; break;
        }
    } else if (phase == 3) {
        switch (RandomInt(6)) {
        case 0: choice = PAINTING; break;
        case 1: choice = DRYWALL; break;
        case 2: choice = RUNWIRE; break;
        default: choice = HAMMERING; break;
        }
    }
    // Resetting the clock and the sub-state starts the new state in its working step, and the
    // animation is set to match.
    task->state = choice;
    task->stateTime = 0.0f;
    task->subState = WORK_SUBSTATE_WORKING;
    SetWorkAnimation(choice, WORK_SUBSTATE_WORKING);
}

// Counts the numbered bones that exist, then draws up to that many random suffixes below the
// count. It returns the first bone at least minDistance away, with its position, or -1 if none
// qualifies or the entity is null.
int Person::FindRandomBone(zuEntityModel* entity, const std::string& prefix, D3DXVECTOR3* position,
                           float minDistance) {
    if (!entity) return -1;
    int count = 0;
    for (int i = 0; i < kMaxNumberedBones; ++i)
        if (entity->GetBoneIndex(prefix + std::to_string(i)) >= 0) ++count;
    const D3DXVECTOR3 here = GetPosition();
    // With no numbered bones the loop never runs, and -1 comes back.
    for (int attempt = 0; attempt < count; ++attempt) {
        const int index = entity->GetBoneIndex(prefix + std::to_string(RandomInt(count)));
        if (index < 0) continue;
        const D3DXVECTOR3 bone = entity->GetBonePosition(index);
        if (DistanceBetween(bone, here) < minDistance) continue;
        if (position) *position = bone;
        return index;
    }
    return -1;
}

int Person::FindNearestBone(zuEntityModel* entity, const std::string& prefix, D3DXVECTOR3* position,
                            float minDistance) {
    return zuEntityModel::FindNearestBone(entity, prefix, position, minDistance);
}

// Chooses where a repair worker goes: a pallet of the state's material when fetching, or else an
// accepted repair bone. It returns 0 when the task is not a structure repair, and 2 otherwise.
int Person::PlanStructureRoute(GameTask* task, float seconds, D3DXVECTOR3& point) {
    auto* work = dynamic_cast<RepairStructureTask*>(task);
    EntityStructure* structure = work ? work->GetStructure() : nullptr;
    if (!structure) return 0;
    int phase = 0;
    float completion = 0.0f;
    structure->GetPhase(&phase, &completion);

    (void)seconds;  // a machine that takes the job is asked before

    // The route may cross the structure's own footprint to reach its bones.
    AStarIgnoreArea* area = nullptr;
    // The ignore area spans the structure's x and z bounds. It is removed and deleted before
    // returning, so it lasts only while this route is planned.
    if (zuBoundingVolume* bounds = structure->GetBounds()) {
        zuWorld* world = GetWorld();
        area = new AStarIgnoreArea(bounds->min[0], bounds->min[2], bounds->max[0], bounds->max[2], 2, true,
                                   world ? world->GetPathManager() : nullptr, 2);
        m_IgnoreAreas.push_back(area);
    }

    bool palletChosen = false;
    if (work->subState == WORK_SUBSTATE_FETCHING) {
        const std::string material = GetMaterialForState(work->state);
        if (!material.empty())
            if (ResourceContainer* pallet = structure->FindNearestResourceContainer(material, GetPosition(), 1)) {
                point = pallet->GetPosition();
                // A value of -1 marks that the target is a pallet, not a bone.
                work->repairPoint = -1;
                palletChosen = true;
            }
    }
    if (!palletChosen) {
        for (int attempt = 0; attempt < kRepairBoneTries; ++attempt) {
            // Starting from the current point leaves the point unchanged when a draw fails.
            D3DXVECTOR3 candidate = point;
            const int bone = FindRandomBone(structure, kRepairBones, &candidate, 1.0f);
            // A bone counts only if the structure accepts it in its current phase.
            if (bone != -1 && structure->AcceptsBone(phase, bone)) {
                point = candidate;
                work->repairPoint = bone;
                break;
            }
        }
    }
    // A point at x = 0 is taken for "none found": the nearest bone instead.
    if (point.x == 0.0f) {
        // A minimum distance of zero lets any bone qualify, even the closest one.
        const int bone = FindNearestBone(structure, kRepairBones, &point, 0.0f);
        if (bone != 0) work->repairPoint = bone;
    }

    if (area) {
        RemoveIgnoreArea(area);
        delete area;
    }
    return 2;
}
