// The registries of live entities and the hire and machine order queues.
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/HudPort.h"
#include "people/Worker_Foreman.h"
#include "game/InventoryObject.h"
#include "vehicles/EntityVehicle.h"
#include "world/SpawnPoint.h"

#include <algorithm>

namespace {


// A null entry is refused with false; nothing checks for a pointer already listed, so adding one
// twice lists it twice.
template <class T>
bool AppendEntry(std::vector<T*>& list, T* entry) {
    if (!entry) return false;
    list.push_back(entry);
    return true;
}

// Only the first copy is erased, so a pointer listed twice needs two calls; false when the entry
// is null or not listed.
template <class T>
bool RemoveEntry(std::vector<T*>& list, T* entry) {
    if (!entry) return false;
    auto it = std::find(list.begin(), list.end(), entry);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Seconds until the ordered person or machine arrives.
float TimeToSpawn(const GameEntity* entity) {
    if (const Worker* worker = dynamic_cast<const Worker*>(entity)) return worker->GetTimeToSpawn();
    if (const auto* machine = dynamic_cast<const EntityVehicle_Construction*>(entity))
        return machine->GetTimeToSpawn();
    // Any other entity, or a null one, arrives at once: a dynamic_cast of null gives null, so both
    // tests fail.
    return 0.0f;
}

std::string EntityName(const GameEntity* entity) { return entity ? entity->GetName() : std::string(); }


// Matches on the name of the order's entity, skipping orders that are null or hold no entity;
// Cancel matches on the order's own name instead.
int CountByEntityName(const std::list<InventoryObject*>& orders, const std::string& name) {
    int count = 0;
    for (const InventoryObject* order : orders)
        if (order && order->GetEntity() && order->GetEntity()->GetName() == name) ++count;
    return count;
}

// One queue with its clock and its row of the HUD's management panel.
struct OrderQueue {
    // The fields are references to one of the Game's two queues, its clock and its delivery time,
    // so a queue built for a single call changes the Game's state directly.
    std::list<InventoryObject*>& orders;
    zuStopwatch& stopwatch;
    float& deliveryTime;
    bool employees;
    HudPort* hud;

    // The meter restarts from empty under the text.
    void ShowOnPanel(const std::string& text) const {
        if (!hud) return;
        if (employees) {
            hud->SetEmployeeMeter(0.0f);
            hud->SetEmployeeQueueText(text);
        } else {
            hud->SetEquipmentMeter(0.0f);
            hud->SetEquipmentQueueText(text);
        }
    }

    // Add reads a stopped stopwatch as a queue with nothing being delivered.
    void BecomeIdle() const {
        stopwatch.Reset();
        ShowOnPanel(std::string());
    }

    // The order's delivery starts now.
    void MakeCurrent(const InventoryObject* order) const {
        deliveryTime = TimeToSpawn(order->GetEntity());
        ShowOnPanel(EntityName(order->GetEntity()));
        stopwatch.Reset();
        stopwatch.Start();
    }

    // The order goes to the back; only an idle queue makes it current at once, otherwise it waits
    // behind the order being delivered.
    bool Add(InventoryObject* order) const {
        orders.push_back(order);
        if (stopwatch.IsStopped()) MakeCurrent(order);
        return true;
    }

    // Returns true in every case, even when no order has the name. Only cancelling the head
    // restarts the clock: in [A, B, C], cancelling B leaves A's delivery running, while cancelling
    // A makes B current with its own time and text.
    bool Cancel(const std::string& name) const {
        if (orders.empty()) {
            BecomeIdle();
            return true;
        }
        auto it = std::find_if(orders.begin(), orders.end(),
                               [&](const InventoryObject* order) { return order->GetName() == name; });
        if (it == orders.end()) return true;
        const bool wasHead = it == orders.begin();
        InventoryObject* order = *it;
        orders.erase(it);
        // Erased before it is discarded, so the list never holds a freed order.
        Game::DiscardOrder(order);
        if (orders.empty()) BecomeIdle();
        else if (wasHead) MakeCurrent(orders.front());
        return true;
    }
};

// A filter value outside the two named ones passes every worker.
bool PassesFilter(const Worker* worker, int filter) {
    switch (filter) {
    case Game::WORKER_FOREMAN:
        return worker->HasKind(Worker_Foreman::KIND_FOREMAN);
    case Game::WORKER_ON_BREAK:
        return worker->GetTimeOnBreak() > 0.0f;
    default:
        return true;
    }
}

}  // namespace

// An order that leaves its queue undelivered goes, and its entity with it
// unless a world has taken it: nothing else refers to either.
void Game::DiscardOrder(InventoryObject* order) {
    if (!order) return;
    GameEntity* entity = order->GetEntity();
    // An entity that already has a world belongs to it and is left alone.
    if (entity && !entity->GetWorld()) delete entity;
    delete order;
}

// Clears each list after deleting so no freed pointer stays in it; the clocks and the HUD are left
// as they are.
void Game::DiscardOrderQueues() {
    for (InventoryObject* order : m_EmployeeOrders) DiscardOrder(order);
    m_EmployeeOrders.clear();
    for (InventoryObject* order : m_EquipmentOrders) DiscardOrder(order);
    m_EquipmentOrders.clear();
}

bool Game::RegisterGameEntity(GameEntity* entity) { return AppendEntry(m_GameEntities, entity); }
bool Game::UnregisterGameEntity(GameEntity* entity) { return RemoveEntry(m_GameEntities, entity); }

GameEntity* Game::GetGameEntity(int index) const {
    // Out of range, negative or not, gives null rather than an error.
    if (index < 0 || index >= int(m_GameEntities.size())) return nullptr;
    return m_GameEntities[index];
}

bool Game::RegisterWorker(Worker* worker) { return AppendEntry(m_Workers, worker); }
bool Game::UnregisterWorker(Worker* worker) { return RemoveEntry(m_Workers, worker); }
bool Game::RegisterMaterialArea(GameEntity* area) { return AppendEntry(m_MaterialAreas, area); }
bool Game::UnregisterMaterialArea(GameEntity* area) { return RemoveEntry(m_MaterialAreas, area); }

namespace {

// The workers the filter passes, in registry order, and the place of the
// HUD's selection among them: the count of those passed up to and
// including the selection, less one; 0 when the selection is no worker.
struct WorkerStep {
    std::vector<Worker*> matches;
    int place = 0;
};

WorkerStep FindWorkerStep(const std::vector<Worker*>& workers, const GameEntity* selected, int filter) {
    WorkerStep step;
    bool found = false;
    for (Worker* worker : workers) {
        if (!worker) continue;
        if (PassesFilter(worker, filter)) step.matches.push_back(worker);
        // Only the selection's first place in the registry counts. A selected worker the filter
        // rejects takes the place of the last match before it, and a rejected first worker gives
        // -1.
        if (!found && selected && static_cast<const GameEntity*>(worker) == selected) {
            found = true;
            step.place = int(step.matches.size()) - 1;
        }
    }
    return step;
}

}  // namespace

Worker* Game::GetNextWorker(int filter) {
    HudPort* hud = GetHudPort();
    const WorkerStep step = FindWorkerStep(m_Workers, hud ? hud->GetSelectedEntity() : nullptr, filter);
    if (step.matches.empty()) return nullptr;
    // This wraps around: with 3 matches and place 2, next is 3, which is not below 3, so the first
    // match comes back; a place of -1 gives index 0.
    const size_t next = size_t(step.place + 1);
    return next < step.matches.size() ? step.matches[next] : step.matches.front();
}

Worker* Game::GetPreviousWorker(int filter) {
    HudPort* hud = GetHudPort();
    const WorkerStep step = FindWorkerStep(m_Workers, hud ? hud->GetSelectedEntity() : nullptr, filter);
    if (step.matches.empty()) return nullptr;
    // A place of 0 or -1 wraps to the last match.
    return step.place >= 1 ? step.matches[size_t(step.place - 1)] : step.matches.back();
}

bool Game::AddEmployeeOrder(InventoryObject* order) {
    if (!order) return false;
    HudPort* hud = GetHudPort();
    // Hires are taken only from the in-game HUD.
    if (!hud) {
        // The call takes the order in either case: without a HUD it is deleted here, together with
        // an entity no world holds.
        DiscardOrder(order);
        return false;
    }
    return OrderQueue{m_EmployeeOrders, m_EmployeeStopwatch, m_EmployeeDeliveryTime, true, hud}.Add(order);
}

bool Game::AddEquipmentOrder(InventoryObject* order) {
    if (!order) return false;
    HudPort* hud = GetHudPort();
    // Equipment is taken without a HUD as well; ShowOnPanel then does nothing.
    return OrderQueue{m_EquipmentOrders, m_EquipmentStopwatch, m_EquipmentDeliveryTime, false, hud}.Add(order);
}

bool Game::CancelEmployeeOrder(const std::string& name) {
    HudPort* hud = GetHudPort();
    return OrderQueue{m_EmployeeOrders, m_EmployeeStopwatch, m_EmployeeDeliveryTime, true, hud}.Cancel(name);
}

bool Game::CancelEquipmentOrder(const std::string& name) {
    HudPort* hud = GetHudPort();
    return OrderQueue{m_EquipmentOrders, m_EquipmentStopwatch, m_EquipmentDeliveryTime, false, hud}.Cancel(name);
}

int Game::CountPendingEmployees(const std::string& name) const { return CountByEntityName(m_EmployeeOrders, name); }
int Game::CountPendingEquipment(const std::string& name) const { return CountByEntityName(m_EquipmentOrders, name); }

// Always takes the head order, whether or not a person is hired.
bool Game::DeliverEmployee() {
    HudPort* hud = GetHudPort();
    const OrderQueue queue{m_EmployeeOrders, m_EmployeeStopwatch, m_EmployeeDeliveryTime, true, hud};
    if (m_EmployeeOrders.empty()) {
        queue.BecomeIdle();
        return false;
    }
    InventoryObject* order = m_EmployeeOrders.front();
    m_EmployeeOrders.pop_front();
    GameEntity* person = order->GetEntity();
    AppWorld* world = dynamic_cast<AppWorld*>(GetWorld());
    if (!person || !world) {
        // Nobody to deliver or nowhere to put him: the order is dropped and
        // the clock starts again for whatever waits behind it.
        DiscardOrder(order);
        queue.ShowOnPanel(std::string());
        m_EmployeeStopwatch.Reset();
        m_EmployeeStopwatch.Start();
        return false;
    }

    // Once the person has a world, DiscardOrder would no longer delete it, so a refused person is
    // removed through the world below.
    person->SetWorld(world);
    world->AddEntity(person, true, true, false);
    // Read now: a refused person is gone before the HUD is told.
    const std::string name = person->GetName();
    bool delivered = false;
    FinanceManager* finance = FinanceManager::GetInstance();
    // Without a finance manager nobody is hired and the person is deleted.
    if (finance && finance->Purchase(order)) {
        // Without a spawn point the person stays where AddEntity put it.
        if (zuSpawnPoint* spawnPoint = world->GetWorkerSpawnPoint()) spawnPoint->PlaceEntity(person);
        person->Initialize();
        person->OnHired();
        delivered = true;
    } else {
        world->DeleteEntity(person, false);
    }
    // The person is the world's now (or gone); the order has served.
    delete order;

    if (hud) {
        // The HUD is told about a refused hire as well, by the name read before deletion.
        hud->UpdateOrderList(name);
        hud->OnEmployeeDelivered(name);
    }
    // The next order's delivery time is counted only from here, once this delivery is settled.
    if (m_EmployeeOrders.empty()) queue.BecomeIdle();
    else queue.MakeCurrent(m_EmployeeOrders.front());
    // False means no hire, not an untouched queue: each path that returns false here has already
    // used up the head order.
    return delivered;
}
