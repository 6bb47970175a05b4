// Small services of the application: generic voice-overs, the money text and
// the delivery of the machine at the head of the equipment queue.
#include "game/Game.h"

#include "game/FinanceManager.h"
#include "game/HudPort.h"
#include "framework/Random.h"
#include "people/Worker.h"
#include "game/InventoryObject.h"
#include "vehicles/EntityVehicle.h"
#include "world/SpawnPoint.h"
#include "world/World.h"

#include <cmath>
#include <cstdio>

void Game::PlayVoiceover(const std::string& group, float probability, D3DVECTOR& position) {
    // A sure clip draws no random number.
    if (probability >= 1.0f || RandomFloat(1.0f) <= probability) m_Voiceovers.PlayRandom(group, position);
}

std::string Game::FormatMoney(float amount) {
    if (!std::isfinite(amount)) return std::isnan(amount) ? "$nan" : (amount < 0.0f ? "$-inf" : "$inf");
    // Whole cents first, so a rest such as 999.996 carries into the next
    // group instead of printing as "1000.00". A float times 100 is exact in a
    // double, and the default rounding matches printf's two decimals. The
    // digits come from the double itself, so no amount overflows an integer:
    // above the billions the groups simply go on.
    const double cents = std::nearbyint(std::fabs(static_cast<double>(amount)) * 100.0);
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.0f", cents);
    std::string digits = buffer;
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    const std::string whole = digits.substr(0, digits.size() - 2);

    // A negative amount that rounds to no cents is shown as nothing owed.
    std::string text = amount < 0.0f && cents > 0.0 ? "$-" : "$";
    const size_t first = whole.size() % 3 == 0 ? 3 : whole.size() % 3;
    text += whole.substr(0, first);
    for (size_t at = first; at < whole.size(); at += 3) text += "," + whole.substr(at, 3);
    text += "." + digits.substr(digits.size() - 2);
    return text;
}

bool Game::DeliverEquipment() {
    HudPort* hud = GetHudPort();
    if (m_EquipmentOrders.empty()) {
        m_EquipmentStopwatch.Reset();
        return false;
    }

    // The order leaves the queue here and is deleted on every path below: the
    // queue owned it, and nothing refers to it once its machine is out.
    InventoryObject* order = m_EquipmentOrders.front();
    m_EquipmentOrders.pop_front();
    GameEntity* machine = order ? order->GetEntity() : nullptr;
    // Read now: an unpaid machine is deleted below.
    const std::string name = machine ? machine->GetName() : std::string();
    zuWorld* world = GetWorld();
    bool delivered = false;
    if (!machine || !world) {
        // Dropped, with its machine: it never reached a world.
        DiscardOrder(order);
    } else {
        machine->SetWorld(world);
        world->AddEntity(machine, true, true, false);
        FinanceManager* finance = FinanceManager::GetInstance();
        if (finance && finance->Purchase(order)) {
            if (auto* spawn = dynamic_cast<zuSpawnPoint*>(world->FindEntityByName("VehicleSpawnPoint")))
                spawn->PlaceEntity(machine);
            machine->Initialize();
            // Being told it was hired speaks only for workers: a machine has
            // nothing to announce.
            delivered = true;
        } else {
            world->DeleteEntity(machine, false);
        }
        delete order;
    }
    if (hud && machine) {
        hud->UpdateOrderList(name);
        hud->OnEquipmentDelivered(name);
    }

    // The next order, if any, starts its delivery from zero; a dropped order
    // hands over the same way, so the panel names what is coming.
    if (m_EquipmentOrders.empty()) {
        m_EquipmentStopwatch.Reset();
        if (hud) {
            hud->SetEquipmentMeter(0.0f);
            hud->SetEquipmentQueueText("");
        }
    } else {
        InventoryObject* next = m_EquipmentOrders.front();
        GameEntity* nextMachine = next ? next->GetEntity() : nullptr;
        // An order without a machine comes due at once and is dropped.
        auto* vehicle = dynamic_cast<EntityVehicle_Construction*>(nextMachine);
        m_EquipmentDeliveryTime = vehicle ? vehicle->GetTimeToSpawn() : 0.0f;
        if (hud) {
            hud->SetEquipmentMeter(0.0f);
            hud->SetEquipmentQueueText(nextMachine ? nextMachine->GetName() : std::string());
        }
        m_EquipmentStopwatch.Reset();
        m_EquipmentStopwatch.Start();
    }

    if (delivered)
        if (auto* foreman = dynamic_cast<Worker*>(world->FindEntityByName("Foreman")))
            foreman->doSay("equipmentready", 1.0f);
    return delivered;
}
