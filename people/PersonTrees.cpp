// Clearing the trees of a "Forest" marker with a chainsaw: the choice of the
// next tree, sawing, the fall, the odd log left behind, and the end of the
// clearing, which retires a marker with no tree left.
#include "people/Person.h"

#include "entities/GameTask.h"
#include "framework/Random.h"
#include "framework/sound/SoundWizard.h"
#include "graphics/Billboard.h"
#include "models/BoundingVolume.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "people/PersonGame.h"
#include "people/SubTask.h"
#include "people/Worker.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "world/World.h"
#include "world/environment/ParticleEmitterMgr.h"
#include "world/environment/Tree.h"

#include <algorithm>
#include <vector>

namespace {

// Bone name used for both ends of the chainsaw attachment, and the bone the sawdust emitter is
// placed on.
const char* const kHand = "Bip01 R Hand";
// The phase starts at 1.0, so at 0.2 a second it runs out after five seconds of sawing. For
// example, a one-second frame takes 1.0 down to 0.8.
constexpr float kSawRate = 0.2f;   // of the tree's phase a second
constexpr float kFallTime = 3.0f;  // the tipping's span
// Sentinel that fallTimer holds between trees. The first frame of a fall replaces it with 0.
constexpr float kFallNotStarted = 1.0f;

// The marker's rectangle in world units; false without a world or terrain.
bool MarkerRect(TerrainMarker* marker, zuRect2D& rect) {
    // Corners are in terrain cells and are scaled by the cell size. With a cell of 2.0 and corners
    // (3,4)-(10,12), the rectangle is (6,8)-(20,24).
    zuWorld* world = marker ? marker->GetWorld() : nullptr;
    zuTerrain* terrain = world ? world->GetTerrain() : nullptr;
    if (!terrain) return false;
    const float cell = terrain->GetCellSize();
    rect = zuRect2D(marker->GetStartCornerX() * cell, marker->GetStartCornerZ() * cell,
                    marker->GetEndCornerX() * cell, marker->GetEndCornerZ() * cell);
    return true;
}

// Both edges are inclusive, and height is ignored.
bool LiesIn(const zuRect2D& rect, const D3DXVECTOR3& at) {
    return at.x >= rect.minX && at.x <= rect.maxX && at.z >= rect.minZ && at.z <= rect.maxZ;
}

// The trees of the marker's rectangle, in the order the world lists them.
std::vector<EntityTree*> TreesIn(TerrainMarker* marker) {
    std::vector<EntityTree*> trees;
    zuRect2D rect;
    if (!MarkerRect(marker, rect)) return trees;
    std::vector<zuEntity*> found;
    // Each entity the area search returns is checked again, by kind, by type and by the position
    // of its billboard. A tree with no billboard, or one whose billboard lies outside the
    // rectangle, is left out.
    marker->GetWorld()->FindEntitiesInArea(nullptr, rect, &found);
    for (zuEntity* entity : found) {
        if (!entity->HasKind(EntityTree::KIND_TREE)) continue;
        auto* tree = dynamic_cast<EntityTree*>(entity);
        if (tree && tree->GetBillboard() && LiesIn(rect, *tree->GetBillboard()->GetPosition())) trees.push_back(tree);
    }
    return trees;
}

// Plays nothing when there is no sound manager or when effects are muted.
void PlayEffect(const char* file, const D3DXVECTOR3& at) {
    SoundWizard* sound = SoundWizard::GetInstance();
    if (!sound || sound->IsEffectsMuted()) return;
    sound->PlaySoundFile(file, SoundWizard::GetEffectVolume(), true, D3DVECTOR{at.x, at.y, at.z}, true);
}

}  // namespace

// A filter of 0 counts every tree, 1 counts only inactive ones and 2 counts only active ones. Any
// other value counts none. A null marker gives 0.
int CountTreesInMarker(TerrainMarker* marker, int filter) {
    if (!marker) return 0;
    int count = 0;
    for (EntityTree* tree : TreesIn(marker))
        if (filter == 0 || (filter == 1 && !tree->IsActive()) || (filter == 2 && tree->IsActive())) ++count;
    return count;
}

// Picks the active tree nearest this person by straight-line distance from its billboard. On a tie
// the one listed first is kept.
bool Person::ChooseNextTree(DeforestTask* task) {
    if (!task) return false;
    EntityTree* best = nullptr;
    float bestDistance = 0.0f;
    const D3DXVECTOR3 here = GetPosition();
    for (EntityTree* tree : TreesIn(task->GetMarker())) {
        // Inactive trees are already claimed by someone. The tree just felled is skipped as well.
        if (!tree->IsActive() || tree == task->GetPreviousTree()) continue;
        const D3DXVECTOR3 d = *tree->GetBillboard()->GetPosition() - here;
        const float distance = D3DXVec3Length(&d);
        if (!best || distance < bestDistance) {
            best = tree;
            bestDistance = distance;
        }
    }
    if (!best) return false;
    // Deactivating the tree claims it, so no other chooser picks it. EndDeforestTask reactivates a
    // tree that was left unfinished.
    best->SetActive(false);
    task->SetTree(best);
    return true;
}

// Answers DoSubTask_PlanRoute: 0 means no clearing order or no marker, 1 means no tree is left or
// the tree has no billboard (the step ends without travel), and 2 means walk to the tree's
// billboard position.
int Person::PlanTreeRoute(GameTask* task, float, D3DXVECTOR3& point) {
    auto* clearing = dynamic_cast<DeforestTask*>(task);
    if (!clearing || !clearing->GetMarker()) return 0;
    if (!clearing->GetTree() && !ChooseNextTree(clearing)) return 1;
    zuBillboard* billboard = clearing->GetTree()->GetBillboard();
    if (!billboard) return 1;
    point = *billboard->GetPosition();
    return 2;
}

// Returns false to stay on this step and true to end it. While the tree goes from sawing to
// falling to felled, the step keeps returning false.
bool Person::DoSubTask_ClearTrees(GameTask* task, float seconds) {
    auto* clearing = dynamic_cast<DeforestTask*>(task);
    if (!clearing) return true;
    TerrainMarker* marker = clearing->GetMarker();
    if (!marker) return true;
    EntityTree* tree = clearing->GetTree();
    // The marker is flagged in use before the tree check, so a worker whose tree is gone still
    // holds it.
    marker->SetInUse(true);
    if (!tree) return true;
    zuWorld* world = GetWorld();
    if (!clearing->IsAnnounced()) {
        clearing->SetAnnounced(true);
        AddHistoryLine("Clearing out a few trees.");
    }
    zuModel* model = GetModel();
    // Only the first frame of this step, after some other kind of step, sets things up.
    if (m_LastSubTask != SUBTASK_CLEARTREES) {
        m_Elapsed = 0.0f;
        // The equipped flag keeps one saw per task across the many trees of one clearing.
        if (!clearing->equipped && world) {
            auto* saw = new zuEntityModel();
            if (zuModelManager* models = zuModelManager::GetInstance())
                if (zuModel* sawModel = models->LoadKeptModelDefinition("resources/models/props/chainsaw.xml"))
                    saw->SetModel(sawModel);
            world->AddEntity(saw, true, true, false);
            // If the attachment fails, the saw entity is taken out of the world again, but the
            // task still counts as equipped.
            if (!GetModelAttacher().AddAttachment(saw, "Chainsaw", kHand, kHand, true)) world->DeleteEntity(saw, true);
            clearing->equipped = true;
        }
        // A subState of 1 means sawing has already started, so returning to this step does not
        // restart the clip, the emitter or the sound.
        if (clearing->subState != 1) {
            if (model) model->PlayAnimation("chainsaw", false, 0.15f, 1.0f, 0);
            tree->SetLeafEmitter(true);
            if (!m_EmitterManager) {
                m_EmitterManager = new zuParticleEmitterMgr();
                m_EmitterManager->SetOwner(this);
                m_EmitterManager->SetWorld(world);
            }
            m_EmitterManager->CreateEmitter("Sawdust_Emitter", GetBoneIndex(kHand));
            clearing->subState = 1;
            PlayEffect("resources/sounds/chainsaw.wav", GetPosition());
        }
    }
    m_Elapsed += seconds;

    // Each frame the phase drops by seconds times the rate. When it reaches zero, or while still
    // sawing once the chainsaw clip has stopped, the phase resets to 1.0 and the tree moves to the
    // next state.
    float phase = clearing->treePhase - seconds * kSawRate;
    int state = clearing->treeState;
    if (phase <= 0.0f || (state == 0 && !(model && model->IsAnimationPlaying("chainsaw", 0)))) {
        phase = 1.0f;
        ++state;
    }
    clearing->treePhase = phase;
    clearing->treeState = state;

    if (state == 1) {
        // The sentinel is swapped for 0 on the first frame of the fall.
        if (clearing->fallTimer == kFallNotStarted) clearing->fallTimer = 0.0f;
        if (clearing->fallTimer < kFallTime) {
            if (!clearing->announcedFall) {
                tree->SetLeafEmitter(false);
                // The sawdust emitter goes with the sawing. DoSubTask_ClearTrees creates a new
                // manager for the next tree.
                delete m_EmitterManager;
                m_EmitterManager = nullptr;
                PlayEffect("resources/sounds/treeFall.wav", GetPosition());
                doSay("timber", 0.6f);
                clearing->announcedFall = true;
            }
            clearing->fallTimer += seconds;
            // The tree tips away from its cutter, upright to lying in the
            // first second of the fall.
            if (zuBillboard* picture = tree->GetBillboard())
                tree->SetTipping(std::min(clearing->fallTimer, 1.0f) * (D3DX_PI / 2.0f),
                                 *picture->GetPosition() - GetPosition());
        }
        // The tree is counted as down after one second of falling, well before kFallTime. The next
        // frame handles the felled tree.
        if (clearing->announcedFall && clearing->fallTimer >= 1.0f) {
            clearing->treePhase = 1.0f;
            clearing->treeState = 2;
        }
        return false;
    }
    if (state < 2) return false;

    // Felled: now and then a log stays where the tree stood.
    if (RandomInt(5) == 1 && world && tree->GetBillboard()) {
        // The log takes the tree's billboard position and that rotation quaternion with every
        // component negated.
        auto* log = new zuEntityModel();
        log->SetSelectable(false);
        log->SetCollidable(false);
        log->SetWorld(world);
        if (zuModelManager* models = zuModelManager::GetInstance())
            if (zuModel* logModel = models->LoadKeptModelDefinition("resources/models/trees/log.xml")) log->SetModel(logModel);
        world->AddEntity(log, true, true, false);
        const D3DXQUATERNION* turn = tree->GetBillboard()->GetRotation();
        const D3DXQUATERNION negated(-turn->x, -turn->y, -turn->z, -turn->w);
        log->SetPositionRotation(tree->GetBillboard()->GetPosition(), &negated);
        log->Initialize();
        log->SetName("InternalLog");
    }
    // Resets the per-tree fields so the next tree starts at sawing, with a full phase and the fall
    // not started.
    if (world) world->DeleteEntity(tree, false);
    clearing->SetTree(nullptr);
    clearing->treeState = 0;
    clearing->treePhase = 1.0f;
    clearing->fallTimer = kFallNotStarted;
    clearing->announcedFall = false;
    // With no tree left, the step ends.
    if (!ChooseNextTree(clearing)) return true;
    if (model) model->PlayAnimation("walkchainsaw", true, 0.15f, 1.0f, 0);
    clearing->subState = 2;
    // Rewinds the task to sub-task 0 and returns false, so Update does not advance past the
    // rewound step.
    clearing->SetSubTask(0);
    return false;
}

// Always returns true. It only acts when the current task is a deforest order.
bool Person::EndDeforestTask() {
    if (!m_CurrentTask || !GetWorld()) return true;
    auto* clearing = dynamic_cast<DeforestTask*>(m_CurrentTask);
    if (m_CurrentTask->GetTaskID() != GameTask::TASK_DEFOREST || !clearing) return true;
    m_TravelToSubPointFirst = false;
    // Removes the chainsaw and any other attachment, returns to an idle clip and drops the sawdust
    // emitter.
    GetModelAttacher().RemoveAll(true);
    PlayClip(ChooseIdleAnimation(), true, 0.0f);
    delete m_EmitterManager;
    m_EmitterManager = nullptr;
    // A world being torn down may already have deleted the tree and the
    // marker (it takes each entity out of its list before deleting it).
    if (clearing->GetTree() && !GetWorld()->Holds(clearing->GetTree())) clearing->SetTree(nullptr);
    if (clearing->GetMarker() && !GetWorld()->Holds(clearing->GetMarker())) clearing->SetMarker(nullptr);
    // A tree that was claimed but not felled becomes choosable again.
    if (EntityTree* tree = clearing->GetTree()) tree->SetActive(true);
    if (TerrainMarker* marker = clearing->GetMarker()) {
        marker->SetInUse(false);
        // A marker with no trees at all is retired. It is hidden and made unselectable, and every
        // other worker clearing it loses the marker, so that worker's next ClearTrees step returns
        // true.
        if (CountTreesInMarker(marker, 0) == 0) {
            marker->SetSelectable(false);
            marker->SetVisible(false);
            marker->ShowHandles(false);
            for (Worker* worker : PersonGame::GetWorkers()) {
                if (!worker || worker == this) continue;
                auto* other = dynamic_cast<DeforestTask*>(worker->GetCurrentTask());
                if (other && other->GetMarker() == marker) other->SetMarker(nullptr);
            }
            doSay("deforestdone", 0.6f);
            marker->SetVisible(false);
        }
    }
    // Removes the task through RemoveTask, then forgets it here.
    RemoveTask(m_CurrentTask);
    m_CurrentTask = nullptr;
    return true;
}
