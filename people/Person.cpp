/*
 * Person is registered as an entity type and read from its description XML, then saved and
 * restored with a table of member pointers plus its vehicle, task and path-ignore areas. LoadState
 * stores only the vehicle's id; ResolveReferences turns that id into a pointer after the load, so
 * it must run after LoadState. Initialize puts the person in the world, on the radar and, when
 * nameless, gives him a drawn name. Every person shares one voice clock, so two clips are never
 * played less than a second apart. The boarding and leaving steps seat and unseat him through
 * SeatInVehicle and ExitVehicle.
 */
#include "people/Person.h"

#include "world/EntityFactory.h"
#include "entities/GameTask.h"
#include "entities/TaskManager.h"
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "framework/Timer.h"
#include "framework/TypeInfo.h"
#include "game/AppWorld.h"
#include "framework/Random.h"
#include "models/Model.h"
#include "people/NameGenerator.h"
#include "entities/EntityStructure.h"
#include "people/PersonHud.h"
#include "vehicles/EntityVehicle.h"
#include "world/AStarIgnoreArea.h"
#include "world/World.h"

#include <tinyxml.h>

#include <variant>

// The registrar is built during static initialization with the type info, so Person can be made by
// its type name.
zuTypeInfo Person::s_TypeInfo("Person", 0, nullptr);
static EntityRegistrar<Person> s_PersonRegistrar(Person::s_TypeInfo);

namespace {

// Shared by every person: no two voices within a real second.
float s_LastVoiceTime = -1000.0f;

// The radar icon image passed to PersonHud in Initialize; the destructor removes the icon.
const char* const kRadarImage = "UI/qor_hud/radar_person.bmp";

}  // namespace

// The person's own saved keys, in the order they are written; the state
// read takes every one of them back.
struct PersonFields {
    using Member = std::variant<unsigned Person::*, std::string Person::*, bool Person::*, int Person::*,
                                float Person::*, D3DXVECTOR2 Person::*>;
    // One saved key and the member it maps to; the variant's alternative decides which element
    // writer or reader is used.
    struct Field {
        const char* key;
        Member member;
    };
    // The 30 in this declaration and in the definition must equal the number of entries, and a new
    // member type must be added to Member.
    static const Field kFields[30];

    // Writes each field in table order. For example, "sex" holds a bool member and is written with
    // WriteBoolElement. The final else covers D3DXVECTOR2, the only alternative left, so a new
    // variant type would fall into it unless it gets its own branch.
    static void Save(Person& p, TiXmlElement* e) {
        for (const Field& f : kFields) {
            std::visit(
                [&](auto m) {
                    using T = std::decay_t<decltype(p.*m)>;
                    if constexpr (std::is_same_v<T, unsigned>) zuFileIO::WriteUIntElement(e, f.key, p.*m);
                    else if constexpr (std::is_same_v<T, std::string>) zuFileIO::AddTextElement(e, f.key, p.*m);
                    else if constexpr (std::is_same_v<T, bool>) zuFileIO::WriteBoolElement(e, f.key, p.*m);
                    else if constexpr (std::is_same_v<T, int>) zuFileIO::WriteIntElement(e, f.key, p.*m);
                    else if constexpr (std::is_same_v<T, float>) zuFileIO::WriteFloatElement(e, f.key, p.*m);
                    else zuFileIO::WriteVector2Element(e, f.key, p.*m);
                },
                f.member);
        }
    }
    // Reads back the same keys with the matching readers, so Save and Load stay in step through
    // the single table.
    static void Load(Person& p, TiXmlElement* e) {
        for (const Field& f : kFields) {
            std::visit(
                [&](auto m) {
                    using T = std::decay_t<decltype(p.*m)>;
                    if constexpr (std::is_same_v<T, unsigned>) zuFileIO::ReadUIntChild(f.key, e, p.*m);
                    else if constexpr (std::is_same_v<T, std::string>) zuFileIO::ReadStringChild(f.key, e, p.*m);
                    else if constexpr (std::is_same_v<T, bool>) zuFileIO::ReadBoolChild(f.key, e, p.*m);
                    else if constexpr (std::is_same_v<T, int>) zuFileIO::ReadIntChild(f.key, e, p.*m);
                    else if constexpr (std::is_same_v<T, float>) zuFileIO::ReadFloatChild(f.key, e, p.*m);
                    else zuFileIO::ReadVector2Child(f.key, e, p.*m);
                },
                f.member);
        }
    }
};

// The member pointers reach protected fields because PersonFields is declared a friend of Person.
const PersonFields::Field PersonFields::kFields[30] = {
    {"miscexpense", &Person::m_MiscExpense},
    {"snapshotPreview", &Person::m_SnapshotPreview},
    {"preview", &Person::m_Preview},
    {"firstName", &Person::m_FirstName},
    {"lastName", &Person::m_LastName},
    {"age", &Person::m_Age},
    {"soundset", &Person::m_SoundSetName},
    {"sex", &Person::m_Male},
    {"birthday", &Person::m_Birthday},
    {"birthdaycelebrated", &Person::m_BirthdayCelebrated},
    {"lastyear", &Person::m_LastYear},
    {"lastmonth", &Person::m_LastMonth},
    {"lastday", &Person::m_LastDay},
    {"timesincelastskillincrease", &Person::m_TimeSinceLastSkillIncrease},
    {"timealive", &Person::m_TimeAlive},
    {"timeworkedthisday", &Person::m_TimeWorkedThisDay},
    {"learndaystoskilllevel", &Person::m_LearnDaysToSkillLevel},
    {"learndays", &Person::m_LearnDays},
    {"autoTaskMode", &Person::m_AutoTaskMode},
    {"prependpath", &Person::m_PrependPath},
    {"lastavoidedvehicle", &Person::m_LastAvoidedVehicle},
    {"elapsed", &Person::m_Elapsed},
    {"lastsubtask", &Person::m_LastSubTask},
    {"traveltosubpointfirst", &Person::m_TravelToSubPointFirst},
    {"exitpoint", &Person::m_ExitPoint},
    {"finalpoint", &Person::m_FinalPoint},
    {"escapingarea", &Person::m_EscapingArea},
    {"stopanim", &Person::m_StopAnim},
    {"walkanim", &Person::m_WalkAnim},
    {"morale", &Person::m_Morale},
};

Person::Person() {
    SetName("Person");
    SetName("Unnamed Person");
    // The kind lets HasKind tests, as in doSay, see this entity as a person.
    AddKind(KIND_PERSON);
    SetMoveSpeed(4.0f);
    SetFootprintScale(0.75f);
    SetHitNodeMethod(HIT_NODE_BOX);
    SetBlockingPath(false);
    SetBigEntity(false);
    SetTurnRate(0.0f);
}

Person::~Person() {
    // Set before the task is ended, so no end rule leaves a follow-up task behind.
    m_Departing = true;
    if (GetWorld()) EndCurrentTask();
    // Whatever the end rules left, nothing of a departing person stays
    // registered or alive.
    TaskManager* tasks = TaskManager::GetInstance();
    // Both task slots go through one loop by address. Each task is unregistered when a task
    // manager exists, deleted and nulled.
    for (GameTask** slot : {&m_CurrentTask, &m_PendingTask}) {
        if (!*slot) continue;
        if (tasks) tasks->RemoveTask(*slot);
        delete *slot;
        *slot = nullptr;
    }
    delete m_IgnoreArea;
    m_IgnoreArea = nullptr;
    delete m_IgnoreArea2;
    m_IgnoreArea2 = nullptr;
    for (AStarIgnoreArea* area : m_IgnoreAreas) delete area;
    m_IgnoreAreas.clear();
    // Only a vehicle that carries this person as its rider is unseated and powered down; a vehicle
    // with another rider is left alone.
    if (GetWorld() && m_Vehicle && m_Vehicle->GetCurrentPerson() == this) {
        // Let go while seated: his figure leaves the seat and the engine
        // stops, as when he gets out.
        EntityVehicle* vehicle = m_Vehicle;
        vehicle->UnseatPerson(this);
        if (auto* machine = dynamic_cast<EntityVehicle_Construction*>(vehicle)) machine->PowerDown();
    }
    m_Vehicle = nullptr;
    PersonHud::RemoveRadarIcon(this);
    // Undoes the AddPerson done in Initialize.
    if (AppWorld* world = dynamic_cast<AppWorld*>(GetWorld())) world->RemovePerson(this);
}

// ---- description --------------------------------------------------------------

void Person::Load(TiXmlElement* element) {
    if (!element) return;
    // The base description is read before the person's own keys.
    EntityAnimator::Load(element);
    // Both "gamePreviewIcon" and "preview" are read into m_Preview, and "walkAnim" and "walkanim"
    // into m_WalkAnim; in each pair the later key is read last.
    zuFileIO::ReadStringChild("gamePreviewIcon", element, m_Preview);
    zuFileIO::ReadStringChild("walkAnim", element, m_WalkAnim);
    zuFileIO::ReadStringChild("soundset", element, m_SoundSetName);
    zuFileIO::ReadStringChild("snapshotPreview", element, m_SnapshotPreview);
    zuFileIO::ReadStringChild("preview", element, m_Preview);
    zuFileIO::ReadStringChild("firstName", element, m_FirstName);
    zuFileIO::ReadStringChild("lastName", element, m_LastName);
    zuFileIO::ReadUIntChild("birthday", element, m_Birthday);
    zuFileIO::ReadStringChild("stopanim", element, m_StopAnim);
    zuFileIO::ReadStringChild("walkanim", element, m_WalkAnim);
    // Idle clips are appended to whatever m_IdleAnims already holds.
    if (TiXmlElement* anims = zuFileIO::FindChildElement(element, "idleAnims"))
        for (TiXmlElement* anim = anims->FirstChildElement("anim"); anim; anim = anim->NextSiblingElement("anim"))
            m_IdleAnims.push_back(zuFileIO::GetStringValue(anim));
    // A "stopanim" read above is replaced: "sit" while riding, "idle" with no idle clips, else one
    // clip drawn at random.
    m_StopAnim = ChooseIdleAnimation();
}

std::string Person::ChooseIdleAnimation() {
    if (m_Vehicle) return "sit";
    if (m_IdleAnims.empty()) return "idle";
    // The list is not empty here, so its size passed to RandomInt is at least 1.
    return m_IdleAnims[static_cast<size_t>(RandomInt(static_cast<int>(m_IdleAnims.size())))];
}

// ---- saved state ----------------------------------------------------------------

void Person::SaveState(TiXmlElement* element) {
    if (!element) return;
    // Base state first, then the person's own keys under a "Person" child, the element LoadState
    // looks up.
    EntityAnimator::SaveState(element);
    TiXmlElement* own = zuFileIO::AddElement(element, "Person");
    if (!own) return;
    PersonFields::Save(*this, own);
    // The vehicle is saved as an entity id, to be turned back into a pointer by ResolveReferences.
    if (m_Vehicle) zuFileIO::WriteIntElement(own, "vehicleID", m_Vehicle->GetEntityID());
    if (m_CurrentTask) {
        // The task's id is written before its state, since LoadState must rebuild the task from
        // the id before that state can be loaded into it.
        zuFileIO::WriteIntElement(own, "currenttaskid", m_CurrentTask->GetTaskID());
        m_CurrentTask->Save(zuFileIO::AddElement(own, "CurrentGameTask"));
    }
    if (m_IgnoreArea) m_IgnoreArea->Save(zuFileIO::AddElement(own, "ignorearea"));
    if (m_IgnoreArea2) m_IgnoreArea2->Save(zuFileIO::AddElement(own, "ignorearea2"));
    if (m_Model) m_Model->SaveAnimState(own);
}

void Person::LoadState(TiXmlElement* element) {
    if (!element) return;
    EntityAnimator::LoadState(element);
    TiXmlElement* own = zuFileIO::FindChildElement(element, "Person");
    if (!own) return;
    PersonFields::Load(*this, own);
    zuFileIO::ReadIntChild("vehicleID", own, m_VehicleID);
    zuFileIO::ReadBoolChild("selected", own, m_SelectedSaved);
    if (m_Model) m_Model->LoadAnimState(own);
    // Both slots are emptied before the saved task is rebuilt, so DoTask's task becomes the
    // current one and not a pending one queued behind an older task.
    delete m_PendingTask;
    m_PendingTask = nullptr;
    if (m_CurrentTask) RemoveTask(m_CurrentTask);
    m_CurrentTask = nullptr;
    int taskID = 0;
    // Without a saved id the person has no current task after the load.
    if (zuFileIO::ReadIntChild("currenttaskid", own, taskID)) {
        TiXmlElement* saved = zuFileIO::FindChildElement(own, "CurrentGameTask");
        // A tear-down carries the build's TASKID; its own state tells it apart.
        bool demolition = false;
        if (saved) zuFileIO::ReadBoolChild("demolition", saved, demolition);
        if (taskID == GameTask::TASK_REPAIRSTRUCTURE && demolition) DemolishStructure(nullptr, false);
        else DoTask(taskID);
        // When the id's kind has no order routine, DoTask makes no task and the saved task state
        // is skipped.
        if (saved && m_CurrentTask) m_CurrentTask->Load(saved);
    }
    if (TiXmlElement* saved = zuFileIO::FindChildElement(own, "ignorearea")) {
        auto* area = new AStarIgnoreArea();
        area->Load(saved);
        // SetStoredIgnoreArea takes ownership of the new area and deletes the one in the slot.
        SetStoredIgnoreArea(0, area);
    }
    if (TiXmlElement* saved = zuFileIO::FindChildElement(own, "ignorearea2")) {
        auto* area = new AStarIgnoreArea();
        area->Load(saved);
        SetStoredIgnoreArea(1, area);
    }
}

void Person::SetStoredIgnoreArea(int which, AStarIgnoreArea* area) {
    // 0 picks the first slot; any other value picks the second.
    AStarIgnoreArea*& slot = which == 0 ? m_IgnoreArea : m_IgnoreArea2;
    // Handing in the stored pointer again keeps it alive; null deletes the old area and empties
    // the slot.
    if (slot != area) delete slot;
    slot = area;
}

void Person::ResolveReferences() {
    EntityAnimator::ResolveReferences();
    zuWorld* world = GetWorld();
    // -1 means no vehicle was saved; without a world no lookup is possible and m_Vehicle is left
    // as it is.
    if (m_VehicleID != -1 && world) {
        // Only a vehicle whose state names him back (or that carries him
        // already) is his: one that does not would never let go of him, and
        // he would call it after it has gone. Refused, he stands on the
        // ground again, as on leaving it.
        auto* vehicle = dynamic_cast<EntityVehicle*>(world->FindEntityByID(m_VehicleID));
        const bool namesHim =
            vehicle && (vehicle->GetSavedPersonID() == GetEntityID() || vehicle->GetCurrentPerson() == this);
        m_Vehicle = namesHim ? vehicle : nullptr;
        if (!m_Vehicle) SetVisible(true);
    }
    // The task turns its own saved ids into pointers with the same world.
    if (m_CurrentTask) m_CurrentTask->ResolveReferences(world);
    // The order list shows the structure's name again, as before the save.
    if (auto* work = dynamic_cast<RepairStructureTask*>(m_CurrentTask); work && work->GetStructure())
        work->SetName((work->demolition ? "Demolishing " : "Constructing ") + work->GetStructure()->GetName());
}

// ---- entering the world -------------------------------------------------------------

void Person::Initialize() {
    EntityAnimator::Initialize();
    // The voice clips load only when a sound set is named.
    if (!m_SoundSetName.empty()) m_Voice.LoadFolder(m_SoundSetName);
    // Paired with RemovePerson in the destructor.
    if (AppWorld* world = dynamic_cast<AppWorld*>(GetWorld())) world->AddPerson(this);
    PersonHud::AddRadarIcon(kRadarImage, this);
    if (m_Model) {
        // A person loaded in the middle of a walk walks on.
        m_Model->PlayAnimation(GetPath() ? GetWalkAnim() : std::string("idle"), true, 0.15f, 1.0f, 0);
        // The callback holds this as a raw pointer.
        m_Model->SetEventCallback([this](int kind, zuAnimTrigger* event) { OnAnimationEvent(kind, event); });
    }
    // A person with no first name gets one from the "common" generator; when none is found, both
    // names stay as they are.
    if (m_FirstName.empty()) {
        zuNameGenerator* names = zuNameGenerator::GetInstance();
        DynamicName* common = names ? names->GetGenerator("common") : nullptr;
        if (common) {
            // 0 draws a male name and 1 a female one.
            const std::string full = common->GenerateName(m_Male ? 0 : 1);
            const size_t blank = full.find(' ');
            // The split is at the first blank: "Mary Ann Lee" gives "Mary" and "Ann Lee". An empty
            // draw leaves both names empty, so the next Initialize tries again.
            m_FirstName = full.substr(0, blank);
            m_LastName = blank == std::string::npos ? std::string() : full.substr(blank + 1);
        }
    }
}

void Person::SetSelected(bool selected, int extra) {
    EntityAnimator::SetSelected(selected, extra);
    // The ridden machine gets the same selection arguments.
    if (m_Vehicle) m_Vehicle->SetSelected(selected, extra);
}

// ---- identity, voice and morale -----------------------------------------------------------

std::string Person::GetFullName() const { return m_FirstName + " " + m_LastName; }

// Clamped: 1.3 is stored as 1.0 and -0.2 as 0.0.
void Person::SetMorale(float morale) { m_Morale = morale < 0.0f ? 0.0f : (morale > 1.0f ? 1.0f : morale); }

void Person::IncrementAge() {
    ++m_Age;
    // Only the step onto 255 is caught, so from 254 the age stays at MAX_AGE.
    if (m_Age == 255) m_Age = MAX_AGE;
}

// One shared clock for every person, kept in s_LastVoiceTime.
float Person::GetLastVoiceTime() { return s_LastVoiceTime; }
void Person::SetLastVoiceTime(float seconds) { s_LastVoiceTime = seconds; }

void Person::doSay(const std::string& key, float chance) {
    const float now = zuTimer(zuTimerCommand::GetAbsoluteTime);
    // With the last clip at 10.4 s and now 11.2 s, the gap is 0.8 s and nothing is played.
    if (now - s_LastVoiceTime < 1.0f) return;
    std::string group = key;
    // The prefix has no separator: "hello" becomes "disgruntledhello".
    if (!IsHappy() && !HasKind(KIND_FOREMAN)) group = "disgruntled" + key;
    if (!(chance >= 1.0f || chance >= RandomFloat(1.0f))) return;
    D3DVECTOR at{0.0f, 0.0f, 0.0f};
    m_Voice.PlayRandom(group, at);
    m_LastSaid = group;
    // The clock moves only when a clip is played, so a failed chance roll does not silence anyone
    // else.
    s_LastVoiceTime = now;
}

// ---- vehicles, for the other people files --------------------------------------------------

GameEntity* Person::VehicleEntity(EntityVehicle* vehicle) { return vehicle; }

// Null for any entity that is not a vehicle.
EntityVehicle* Person::AsVehicle(zuEntity* entity) { return dynamic_cast<EntityVehicle*>(entity); }

Person* Person::RiderOf(EntityVehicle* vehicle) { return vehicle ? vehicle->GetCurrentPerson() : nullptr; }

bool Person::IsConstructionMachine(EntityVehicle* vehicle) {
    return dynamic_cast<EntityVehicle_Construction*>(vehicle) != nullptr;
}

// ---- riding machines ------------------------------------------------------------

namespace {

EntityVehicle* TaskVehicle(GameTask* task, GameTask::TASKID id) {
    // Null when there is no task, when its id is not the expected one, or when it is not a
    // VehicleTask, so each step sees its own machine or nothing.
    if (!task || task->GetTaskID() != id) return nullptr;
    auto* riding = dynamic_cast<VehicleTask*>(task);
    return riding ? riding->GetVehicle() : nullptr;
}

// A temporary area over the entity's ground rectangle on the movers' layer.
AStarIgnoreArea* AreaOver(zuEntityModel* entity, zuWorld* world) {
    // Null without bounds or a world. Otherwise the caller owns the new area, which spans the
    // bounds' x and z extents.
    zuBoundingVolume* bounds = entity ? entity->GetBounds() : nullptr;
    if (!bounds || !world) return nullptr;
    return new AStarIgnoreArea(bounds->min[0], bounds->min[2], bounds->max[0], bounds->max[2], 3, true,
                               world->GetPathManager(), 2);
}

}  // namespace

// True only when the person got seated, which finishes the step.
bool Person::DoSubTask_EnterVehicle(GameTask* task, float) {
    EntityVehicle* vehicle = TaskVehicle(task, GameTask::TASK_ENTERVEHICLE);
    if (!vehicle) {
        // The machine has gone: the order is over.
        if (task == m_CurrentTask && dynamic_cast<VehicleTask*>(task)) EndVehicleOrder();
        return false;
    }
    // An occupied machine ends the order only while this person rides nothing.
    if (Person* rider = vehicle->GetCurrentPerson(); rider && rider != this && !m_Vehicle) {
        // Someone got in first.
        PersonHud::AddMessage(PersonHud::kSomeoneElsesMachine);
        EndVehicleOrder();
        return false;
    }
    // The announced flag keeps the history line to one per task, though the step runs every frame.
    if (!task->IsAnnounced()) {
        task->SetAnnounced(true);
        AddHistoryText("Getting in %s.", vehicle->GetName().c_str());
    }
    return SeatInVehicle(vehicle);
}

bool Person::DoSubTask_ExitVehicle(GameTask* task, float) {
    EntityVehicle* vehicle = TaskVehicle(task, GameTask::TASK_EXITVEHICLE);
    if (!vehicle) {
        if (task == m_CurrentTask && dynamic_cast<VehicleTask*>(task)) EndVehicleOrder();
        return false;
    }
    if (!task->IsAnnounced()) {
        task->SetAnnounced(true);
        AddHistoryText("Getting out of %s.", vehicle->GetName().c_str());
    }
    // Doors only: while every door is blocked the call fails and the step is run again on the next
    // frame.
    return ExitVehicle(vehicle, false);
}

void Person::EndVehicleOrder() {
    // The route is dropped before the end rule runs.
    ClearPath();
    EndCurrentTask();
}

bool Person::SeatInVehicle(EntityVehicle* vehicle) {
    // A person already riding is not seated again.
    if (!vehicle || m_Vehicle) return false;
    // One seat: a second rider would keep the machine after it forgot him.
    if (Person* rider = vehicle->GetCurrentPerson(); rider && rider != this) return false;
    // Only a boarding order is renamed, for example to "Driving " plus the vehicle's name.
    if (m_CurrentTask && m_CurrentTask->GetTaskID() == GameTask::TASK_ENTERVEHICLE)
        m_CurrentTask->SetName("Driving " + vehicle->GetName());
    // m_Vehicle is set before SeatPerson and FillTaskMenu run.
    m_Vehicle = vehicle;
    vehicle->SeatPerson(this);
    FillTaskMenu();
    // Only construction machines are powered up.
    if (auto* machine = dynamic_cast<EntityVehicle_Construction*>(vehicle)) machine->PowerUp();
    ClearPath();
    return true;
}

bool Person::ExitVehicle(EntityVehicle* vehicle, bool useModelPosition) {
    zuLogScope scope("Person::ExitVehicle");
    if (!vehicle || !m_Vehicle) return false;
    // Exit requests for any machine other than the ridden one are refused.
    if (vehicle != m_Vehicle) {
        g_Log.Log("Person was told to exit a vehicle, but is not in one!");
        return false;
    }
    D3DXVECTOR3 exit;
    if (!vehicle->GetExitPoint(exit)) {
        if (!useModelPosition) {
            ClearPath();
            g_Log.Log("Unable to find an unblocked door, person did not exit the vehicle.");
            return false;
        }
        g_Log.Log("All door positions are blocked. Using the model position instead.");
        exit = vehicle->GetPosition();
    }
    // The person is moved to the door before being unseated.
    SetPosition(&exit);
    vehicle->UnseatPerson(this);
    vehicle->RemoveTask("Exit Vehicle");
    // The boarding offer replaces the leaving one; its callback holds the vehicle pointer.
    vehicle->OfferTask(GameTask::TASK_ENTERVEHICLE, "Enter Vehicle", "task_icons/task_drive.bmp", this,
                       [vehicle] { return vehicle->OnEnterTask(); }, true);
    if (auto* machine = dynamic_cast<EntityVehicle_Construction*>(vehicle)) machine->PowerDown();
    else g_Log.Log(0x501, "Dynamic cast of m_pVehicle to EntityVehicle_Construction failed!.");
    // Cleared before FillTaskMenu, so the menu is rebuilt for a person on foot.
    m_Vehicle = nullptr;
    ClearPath();
    FillTaskMenu();
    g_Log.Log("Person has exited the vehicle.");
    return true;
}

void Person::IgnoreVehicleArea(EntityVehicle* vehicle) {
    if (!vehicle) return;
    // Areas go into m_IgnoreAreas, which the person owns and the destructor deletes. A null
    // attachment yields no second area.
    if (AStarIgnoreArea* area = AreaOver(vehicle, GetWorld())) m_IgnoreAreas.push_back(area);
    if (AStarIgnoreArea* area = AreaOver(vehicle->GetAttachmentEntity(), GetWorld())) m_IgnoreAreas.push_back(area);
}
