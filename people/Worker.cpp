#include "people/Worker.h"

#include "world/EntityFactory.h"
#include "framework/TypeInfo.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/RandomEventManager.h"

#include <algorithm>

zuTypeInfo Worker::s_TypeInfo("Worker", 0, nullptr);
static EntityRegistrar<Worker> s_WorkerRegistrar(Worker::s_TypeInfo);

Worker::Worker() { AddKind(KIND_WORKER); }

Worker::~Worker() {
    if (Game* game = Game::GetInstance()) game->UnregisterWorker(this);
}

void Worker::Initialize() {
    Person::Initialize();
    // Whatever his trade, a worker takes part in the operators', workers' and
    // foremen's events.
    if (AppWorld* world = dynamic_cast<AppWorld*>(GetWorld()))
        if (RandomEventManager* events = world->GetRandomEventManager())
            events->SetTarget(this, RANDOM_EVENT_OPERATOR | RANDOM_EVENT_WORKER | RANDOM_EVENT_FOREMAN);
    Game* game = Game::GetInstance();
    if (!game) return;
    // Initialised again (after a load), he is still listed once.
    std::vector<Worker*>& workers = game->GetWorkers();
    if (std::find(workers.begin(), workers.end(), this) == workers.end()) game->RegisterWorker(this);
}
