#include "people/Worker.h"

#include "entities/EntityFactory.h"
#include "framework/TypeInfo.h"
#include "game/Game.h"

#include <algorithm>

zuTypeInfo Worker::s_TypeInfo("Worker", 0, nullptr);
static EntityRegistrar<Worker> s_WorkerRegistrar(Worker::s_TypeInfo);

Worker::Worker() { AddKind(25); }

Worker::~Worker() {
    if (Game* game = Game::GetInstance()) game->UnregisterWorker(this);
}

void Worker::Initialize() {
    Person::Initialize();
    Game* game = Game::GetInstance();
    if (!game) return;
    // Initialised again (after a load), he is still listed once.
    std::vector<Worker*>& workers = game->GetWorkers();
    if (std::find(workers.begin(), workers.end(), this) == workers.end()) game->RegisterWorker(this);
}
