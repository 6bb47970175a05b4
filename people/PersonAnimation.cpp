// Which clip a person plays: the walk (or the carrying and chainsaw walks its
// task calls for), the idle clips, and the answers to the clips' own events:
// another idle, painting or welding take, a block or brick in the hand, the
// hammer and shovel sounds.
#include "people/Person.h"

#include "entities/GameTask.h"
#include "framework/StringUtil.h"
#include "framework/sound/SoundWizard.h"
#include "framework/Random.h"
#include "models/AnimTrigger.h"
#include "models/AnimChannel.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "people/SubTask.h"
#include "world/World.h"

#include <algorithm>
#include <array>

namespace {

enum AnimEvent {
    EVENT_IDLE_RELOOP,
    EVENT_PAINTING_RELOOP,
    EVENT_WELDING_RELOOP,
    EVENT_PICKUP_BLOCK,
    EVENT_DROP_BLOCK,
    EVENT_PICKUP_BRICK,
    EVENT_DROP_BRICK,
    EVENT_HAMMER_HIT,
    EVENT_SHOVEL_HIT,
    EVENT_DETONATE_NOW,  // known, but nothing answers it
    EVENT_COUNT,
};

const char* const kEventNames[EVENT_COUNT] = {"idle_reloop",  "painting_reloop", "welding_reloop",
                                              "pickup_block", "drop_block",      "pickup_brick",
                                              "drop_brick",   "hammer_hit",      "shovel_hit",
                                              "detonate_now"};

// The hashes of the names, made on the first event of the run.
const std::array<int, EVENT_COUNT>& EventHashes() {
    static const std::array<int, EVENT_COUNT> hashes = [] {
        std::array<int, EVENT_COUNT> h{};
        for (int i = 0; i < EVENT_COUNT; ++i) h[static_cast<size_t>(i)] = HashString(kEventNames[i]);
        return h;
    }();
    return hashes;
}

}  // namespace

void Person::PlayClip(const std::string& clip, bool looping, float fade) {
    if (m_Model) m_Model->PlayAnimation(clip, looping, fade, 1.0f, 0);
}

std::string Person::GetWalkAnim() {
    if (!m_CurrentTask) return m_WalkAnim;
    if (m_CurrentTask->GetTaskID() == GameTask::TASK_REPAIRSTRUCTURE) {
        auto* work = dynamic_cast<RepairStructureTask*>(m_CurrentTask);
        if (work && work->subState == WORK_SUBSTATE_RETURNING) {
            switch (work->state) {
            case RUNWIRE: return "walkcable";
            case HAMMERING: return "walk2x4";
            case DRYWALL: return "walkdwall";
            default: break;
            }
        }
    } else if (m_CurrentTask->GetTaskID() == GameTask::TASK_DEFOREST) {
        auto* clearing = dynamic_cast<DeforestTask*>(m_CurrentTask);
        if (clearing && clearing->subState != 0) return "walkchainsaw";
    }
    return m_WalkAnim;
}

void Person::ClearPath() {
    PruneIgnoreAreas();
    EntityAnimator::ClearPath();
    PlayClip(ChooseIdleAnimation(), true, 0.0f);
}

void Person::PlayIdleAnimation() {
    // Structure work plays its own clips.
    if (m_CurrentTask && m_CurrentTask->GetTaskID() == GameTask::TASK_REPAIRSTRUCTURE) return;
    if (m_Vehicle) return;
    m_StopAnim = ChooseIdleAnimation();
    PlayClip(m_StopAnim, true, 0.25f);
    SetAnimationSpeed(1.0f);
}

void Person::PlayWalkAnimation() { PlayClip(GetWalkAnim(), true, 0.15f); }

void Person::PlayMoveAnimation() {
    if (m_Vehicle) return;
    PlayClip(GetWalkAnim(), true, 0.15f);
    SetAnimationSpeed(1.0f);
}

bool Person::IsTriggerOfWantedClip(const zuAnimTrigger* trigger) {
    if (!m_Model || !trigger) return false;
    for (int32_t c = 0; c < m_Model->GetChannelCount(); ++c)
        for (zuActiveAnim* anim : m_Model->GetChannelAt(c)->anims)
            if (anim->fadeFinal > 0.0f &&
                std::find(anim->triggers.begin(), anim->triggers.end(), trigger) != anim->triggers.end())
                return true;
    return false;
}

bool Person::OnAnimationEvent(int kind, zuAnimTrigger* event) {
    const std::array<int, EVENT_COUNT>& hashes = EventHashes();
    if (kind != 3 || !event || event->name.empty()) return true;
    const int hash = HashString(ToLower(event->name));
    int row = -1;
    for (int i = 0; i < EVENT_COUNT; ++i)
        if (hashes[static_cast<size_t>(i)] == hash) {
            row = i;
            break;
        }
    if (row < 0 || row == EVENT_DETONATE_NOW) return false;

    auto pickUp = [this](const char* name, const char* file) {
        zuWorld* world = GetWorld();
        zuModelManager* models = zuModelManager::GetInstance();
        auto* prop = new zuEntityModel();
        if (zuModel* model = models ? models->LoadModelDefinition(file) : nullptr) prop->SetModel(model);
        if (!world) {
            delete prop;
            return;
        }
        world->AddEntity(prop, true, true, false);
        // A prop that cannot be attached (one already in the hand, a figure
        // without bones) does not stay behind in the world.
        if (!GetModelAttacher().AddAttachment(prop, name, "Bip01 R Hand", "Bip01 R Hand", true))
            world->DeleteEntity(prop, true);
    };
    auto playEffect = [this](const char* file) {
        SoundWizard* sound = SoundWizard::GetInstance();
        if (!sound || sound->IsEffectsMuted()) return;
        const D3DXVECTOR3 at = GetPosition();
        const D3DVECTOR where{at.x, at.y, at.z};
        sound->PlaySoundFile(file, SoundWizard::GetEffectVolume(), true, where, true);
        m_LastEffect = file;
    };

    // A reloop picks the next clip of what the person is doing. Unfired
    // triggers are also reported when a clip is removed after fading out;
    // the reloop of an idle that the walk replaced would undo the walk. The
    // clips run on the application's clock, not the game's frames, so the
    // next clip is drawn from the effects' numbers: a loaded game's reloops
    // fall on other frames and must not shift the numbers its rules draw.
    const bool reloop = row == EVENT_IDLE_RELOOP || row == EVENT_PAINTING_RELOOP || row == EVENT_WELDING_RELOOP;
    if (reloop && !IsTriggerOfWantedClip(event)) return true;
    switch (row) {
    case EVENT_IDLE_RELOOP: {
        static const char* const kIdles[5] = {"idle", "idle2", "idle3", "idle4", "idle5"};
        PlayClip(kIdles[EffectRandomInt(5)], true, 0.15f);
        break;
    }
    case EVENT_PAINTING_RELOOP: PlayClip(EffectRandomInt(2) == 1 ? "painting2" : "painting1", true, 0.15f); break;
    case EVENT_WELDING_RELOOP: {
        const int r = EffectRandomInt(3);
        PlayClip(r == 1 ? "welding2" : (r == 2 ? "welding3" : "welding1"), true, 0.15f);
        break;
    }
    case EVENT_PICKUP_BLOCK: pickUp("Block", "resources/models/props/block.xml"); break;
    case EVENT_DROP_BLOCK: GetModelAttacher().RemoveAttachment("Block", true); break;
    case EVENT_PICKUP_BRICK: pickUp("Brick", "resources/models/props/brick.xml"); break;
    case EVENT_DROP_BRICK: GetModelAttacher().RemoveAttachment("Brick", true); break;
    case EVENT_HAMMER_HIT: playEffect("resources/sounds/Hammer.wav"); break;
    case EVENT_SHOVEL_HIT: playEffect("resources/sounds/Shovel.wav"); break;
    default: break;
    }
    return true;
}
