#include "vehicles/EntityVehicle.h"

#include "game/AppWorld.h"
#include "game/RandomEventManager.h"

void EntityVehicle::Initialize() {
    GameEntity::Initialize();
    if (AppWorld* world = dynamic_cast<AppWorld*>(GetWorld()))
        if (RandomEventManager* events = world->GetRandomEventManager()) events->SetTarget(this, RANDOM_EVENT_VEHICLE);
}
