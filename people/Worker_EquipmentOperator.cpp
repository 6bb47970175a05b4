/*
 * Defines the equipment operator, registered by type name, whose orders depend on whether he sits
 * in a vehicle. Seated, the panel lists Exit Machine and then each kMachineOrders job the machine
 * reports it can do; on foot, only Enter Nearest Machine. DoMenuTask turns the chosen order into
 * boarding, leaving, or laying out a terrain marker of a given terrain type through
 * BeginTaskAreaPlacement, which here keeps the marker's handles. FindNearestMachine scans every
 * game entity for the closest vehicle in the operator's own world.
 */
#include "people/Worker_EquipmentOperator.h"

#include "entities/GameEntity.h"
#include "entities/GameTask.h"
#include "framework/TypeInfo.h"
#include "people/PersonGame.h"
#include "people/PersonHud.h"
#include "world/EntityFactory.h"

zuTypeInfo Worker_EquipmentOperator::s_TypeInfo("Worker_EquipmentOperator", 0, nullptr);
static EntityRegistrar<Worker_EquipmentOperator> s_OperatorRegistrar(Worker_EquipmentOperator::s_TypeInfo);

namespace {

// The kind number FindNearestMachine requires of an entity before treating it as a vehicle.
constexpr int kVehicleKind = 16;

// One panel entry: the task id the machine is asked about through CanDoTask, with the label and
// icon handed to CreateTask.
struct MachineOrder {
    int taskID;
    const char* name;
    const char* icon;
};

// The machine's jobs in the order the panel lists them.
const MachineOrder kMachineOrders[] = {
    {GameTask::TASK_CLEAR, "Clear Rough Area", "ui/task_icons/task_clear.bmp"},
    {Worker_EquipmentOperator::TASK_DUMP, "Create Dump Area", "ui/task_icons/task_clear.bmp"},
    {GameTask::TASK_GRADE, "Grade Smooth Area", "ui/task_icons/task_grade.bmp"},
    {GameTask::TASK_FILL, "Fill-in Excavated Area", "ui/task_icons/task_fill.bmp"},
    {GameTask::TASK_EXCAVATE, "Excavate Smooth Area", "ui/task_icons/task_excavate.bmp"},
    {GameTask::TASK_LANDSCAPE, "Landscape Smooth Area", "ui/task_icons/task_landscape.bmp"},
    {GameTask::TASK_PAVE, "Pave Road", "ui/task_icons/task_pave.bmp"},
    {GameTask::TASK_DEMOLISH, "Demolish Structure/Road", "ui/task_icons/task_demolish.bmp"},
    {GameTask::TASK_REPAIRSTRUCTURE, "Build Structure", "ui/task_icons/task_telehandler.bmp"},
};

}  // namespace

Worker_EquipmentOperator::Worker_EquipmentOperator() {
    AddKind(KIND_OPERATOR);
    SetName("Worker_EquipmentOperator");
    m_TradeCode = TRADE_OPERATOR;
}

void Worker_EquipmentOperator::Initialize() {
    Worker::Initialize();
    ApplyBodyTexture(kBodyTexture);
    // The menu is filled once the base initialization and texture are done, choosing seated or
    // on-foot orders from the vehicle state at that moment.
    FillTaskMenu();
}

bool Worker_EquipmentOperator::FillTaskMenu() {
    ClearTaskList();
    // The orders reflect whether he is seated at the moment of this call.
    if (IsInVehicle()) {
        CreateTask(GameTask::TASK_EXITVEHICLE, "Exit Machine", "ui/task_icons/task_exit.bmp", this, TaskCallback(),
                   true);
        GameEntity* machine = VehicleEntity(GetVehicle());
        // Entries are added in table order, only those the machine accepts: a machine that can
        // clear and grade but not pave gives Exit Machine, Clear Rough Area, Grade Smooth Area.
        for (const MachineOrder& order : kMachineOrders)
            if (machine->CanDoTask(order.taskID))
                CreateTask(static_cast<GameTask::TASKID>(order.taskID), order.name, order.icon, this, TaskCallback(),
                           true);
    } else {
        CreateTask(static_cast<GameTask::TASKID>(TASK_ENTERNEARESTMACHINE), "Enter Nearest Machine",
                   "ui/task_icons/task_nearest.bmp", this, TaskCallback(), true);
    }
    PersonHud::ShowWorkerPanel();
    return true;
}

// Returns false for every order handled here and for unknown ids; only TASK_IDLE returns the base
// Worker's result.
bool Worker_EquipmentOperator::DoMenuTask(int taskID) {
    switch (taskID) {
    case TASK_ENTERNEARESTMACHINE:
        // Occupied machines are passed over and the player is told when only such were found; with
        // no machine at all, nothing happens.
        if (EntityVehicle* machine = FindNearestMachine(true, true)) EnterVehicle(machine, true);
        break;
    case GameTask::TASK_EXITVEHICLE: LeaveVehicle(GetVehicle(), true); break;
    case GameTask::TASK_DEFOREST: BeginTaskAreaPlacement("Forest", "", false, false, false); break;
    case GameTask::TASK_CLEAR:
        // Clearing and excavating also play the "clear" voice line before the layout starts.
        doSay("clear", 0.6f);
        BeginTaskAreaPlacement("Rough", "", false, false, false);
        break;
    case TASK_DUMP: BeginTaskAreaPlacement("Dump", "", false, false, false); break;
    case GameTask::TASK_GRADE: BeginTaskAreaPlacement("Grade", "", false, false, false); break;
    // Filling lays out an Excavated marker, matching the panel's Fill-in Excavated Area label.
    case GameTask::TASK_FILL: BeginTaskAreaPlacement("Excavated", "", false, false, false); break;
    case GameTask::TASK_EXCAVATE:
        doSay("clear", 0.6f);
        // Excavation lays a Smooth-type marker that shows the excavated texture, limited to the
        // texture's width and rotated automatically.
        BeginTaskAreaPlacement("Smooth", "resources/worlds/decals/terrainmarkerExcavated.tga", true, false, true);
        break;
    case GameTask::TASK_LANDSCAPE: BeginTaskAreaPlacement("Smooth", "", false, false, false); break;
    case GameTask::TASK_PAVE:
        // Paving likewise shows the smooth texture on a marker of Paved type.
        BeginTaskAreaPlacement("Paved", "resources/worlds/decals/terrainmarkersmooth.tga", false, false, false);
        break;
    case GameTask::TASK_IDLE: return Worker::DoMenuTask(GameTask::TASK_IDLE);
    default: break;
    }
    return false;
}

TerrainMarker* Worker_EquipmentOperator::BeginTaskAreaPlacement(const std::string& terrainType, std::string texture,
                                                                bool limitToTextureWidth, bool limitToTextureLength,
                                                                bool autoRotateTexture) {
    return PlaceTaskArea(terrainType, std::move(texture), limitToTextureWidth, limitToTextureLength,
                         autoRotateTexture, false);
}

EntityVehicle* Worker_EquipmentOperator::FindNearestMachine(bool skipOccupied, bool reportFailure) {
    EntityVehicle* best = nullptr;
    // Starts very large, so the first eligible vehicle nearer than this becomes the best.
    float bestDistance = 100000000.0f;
    bool occupiedSeen = false;
    const D3DXVECTOR3 here = GetPosition();
    const int count = PersonGame::GetGameEntityCount();
    for (int i = 0; i < count; ++i) {
        GameEntity* entity = PersonGame::GetGameEntity(i);
        // Null entries and entities without the vehicle kind are skipped before any world or
        // occupancy check.
        if (!entity || !entity->HasKind(kVehicleKind)) continue;
        // A machine on order exists before it is delivered, off the site.
        if (!GetWorld() || entity->GetWorld() != GetWorld()) continue;
        EntityVehicle* vehicle = AsVehicle(entity);
        if (!vehicle) continue;
        // Taken: someone sits in it, or another operator is on his way to
        // board it (two sent at once would both head for the same one).
        if (skipOccupied && IsSomeoneElsesMachine(vehicle)) {
            occupiedSeen = true;
            continue;
        }
        const D3DXVECTOR3 d = entity->GetPosition() - here;
        const float distance = D3DXVec3Length(&d);
        // The strict comparison keeps the earlier entity when two are equally near.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = vehicle;
        }
    }
    // The message appears only when a vehicle was skipped as taken and nothing else was found;
    // with no vehicles in the world at all, it stays silent.
    if (!best && occupiedSeen && reportFailure) PersonHud::AddMessage(kNoMachine);
    return best;
}
