/*
 * Gives five structure classes their run-time type records and registers each with the entity
 * factory, then supplies the behaviour those classes override. That behaviour covers race-track
 * progress reported to scenario goals, material areas listed with the game for their lifetime, and
 * the hospital's rule for which work points a worker may use. The type records form a chain: the
 * race track names the attachable piece as its parent, and the others name the plain structure.
 */
#include "entities/StructureKinds.h"

#include "world/EntityFactory.h"
#include "framework/TypeInfo.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/Scenario.h"
#include "models/Model.h"
#include "models/Skeleton.h"

#include <cctype>

zuTypeInfo EntityStructure_Attachable::s_TypeInfo("EntityStructure_Attachable", 1, &EntityStructure::s_TypeInfo);
zuTypeInfo EntityStructure_Racetrack::s_TypeInfo("EntityStructure_Racetrack", 1,
                                                 &EntityStructure_Attachable::s_TypeInfo);
zuTypeInfo EntityStructure_MaterialArea::s_TypeInfo("EntityStructure_MaterialArea", 1, &EntityStructure::s_TypeInfo);
zuTypeInfo Structure_Hospital::s_TypeInfo("Structure_Hospital", 1, &EntityStructure::s_TypeInfo);
zuTypeInfo Structure_Cardiology::s_TypeInfo("Structure_Cardiology", 1, &EntityStructure::s_TypeInfo);

// Each registrar is built with its class's type record during static initialisation, which ties
// that class to the entity factory.
static EntityRegistrar<EntityStructure_Attachable> s_AttachableRegistrar(EntityStructure_Attachable::s_TypeInfo);
static EntityRegistrar<EntityStructure_Racetrack> s_RacetrackRegistrar(EntityStructure_Racetrack::s_TypeInfo);
static EntityRegistrar<EntityStructure_MaterialArea> s_MaterialAreaRegistrar(EntityStructure_MaterialArea::s_TypeInfo);
static EntityRegistrar<Structure_Hospital> s_HospitalRegistrar(Structure_Hospital::s_TypeInfo);
static EntityRegistrar<Structure_Cardiology> s_CardiologyRegistrar(Structure_Cardiology::s_TypeInfo);

void EntityStructure_Racetrack::SetPhase(int phase, float completion, bool force) {
    // Unforced calls are ignored once construction is over, or for a phase beyond the count; a
    // forced call stores any phase at any time.
    if (!force && (!IsUnderConstruction() || phase > GetPhaseCount())) return;
    StoreProgress(phase, completion);
    // Forced updates never reach the scenario, and while goal reporting is off nothing is
    // reported.
    if (force || !m_GoalReporting) return;
    AppWorld* world = dynamic_cast<AppWorld*>(GetWorld());
    Scenario* scenario = world ? world->GetScenario() : nullptr;
    if (!scenario) return;
    // Only the first goal that lists this entity as a sub-goal is updated; the loop returns right
    // after it.
    for (int i = 0; i < scenario->GetGoalCount(); ++i) {
        ScenarioGoal* goal = scenario->GetGoal(i);
        if (!goal || !goal->HasSubGoal(GetEntityID())) continue;
        // A piece without phases counts as done rather than dividing by zero.
        const float overall = GetPhaseCount() > 0
                                  ? static_cast<float>(phase + 1) / static_cast<float>(GetPhaseCount()) * completion
                                  : 1.0f;
        // For example, phase 1 of 4 at completion 0.5 gives (1 + 1) / 4 * 0.5 = 0.25.
        goal->SetSubGoalCompletion(GetEntityID(), overall);
        return;
    }
}

EntityStructure_MaterialArea::EntityStructure_MaterialArea() {
    AddKind(KIND_MATERIAL_AREA);
    // Without a game instance the area is not listed, and the destructor likewise skips unlisting
    // it.
    if (Game* game = Game::GetInstance()) game->RegisterMaterialArea(this);
}

EntityStructure_MaterialArea::~EntityStructure_MaterialArea() {
    if (Game* game = Game::GetInstance()) game->UnregisterMaterialArea(this);
}

bool Structure_Hospital::AcceptsRepairBoneName(const std::string& name) {
    // The number sits right after "repair": one or two digits.
    const size_t start = 6;
    if (name.size() <= start) return false;
    // A name of seven characters yields one digit and a longer one two: "repair7" reads 7,
    // "repair27" reads 27, and "repair7x" is refused for its non-digit. The first six characters
    // are not examined.
    const size_t end = name.size() > start + 1 ? start + 2 : start + 1;
    int number = 0;
    for (size_t i = start; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
        number = number * 10 + (name[i] - '0');
    }
    // "repair20" and "repair28" are refused, while "repair21" and "repair30" are accepted.
    return number != 20 && (number < 26 || number > 29);
}

bool Structure_Hospital::AcceptsBone(int workKind, int boneIndex) {
    if (boneIndex < 0) return false;
    // Work kinds at or above the limit skip the name rule. Lower ones need a model, a skeleton and
    // a named bone, and are refused if any of these is missing.
    if (workKind >= ANY_BONE_WORK_KIND) return true;
    zuModel* model = GetModel();
    zuSkeleton* skeleton = model ? model->GetSkeleton() : nullptr;
    const zuSkeleton::BoneData* bone = skeleton ? skeleton->GetBoneName(boneIndex) : nullptr;
    if (!bone) return false;
    return AcceptsRepairBoneName(bone->name);
}
