/*
 * Registers the construction worker, journeyman and master trades with the entity factory under
 * their type names. Each constructor gives its class a kind, an entity name and a trade code, and
 * each Initialize puts that class's own body texture on the model.
 */
#include "people/Worker_Construction.h"

#include "framework/TypeInfo.h"
#include "world/EntityFactory.h"

zuTypeInfo Worker_Construction::s_TypeInfo("Worker_Construction", 0, nullptr);
zuTypeInfo Worker_JourneymanConstruction::s_TypeInfo("Worker_JourneymanConstruction", 0, nullptr);
zuTypeInfo Worker_MasterConstruction::s_TypeInfo("Worker_MasterConstruction", 0, nullptr);
// Each registrar is a static object built during static initialization from its type info; the
// type infos are defined above it in this file, so they are constructed first.
static EntityRegistrar<Worker_Construction> s_ConstructionRegistrar(Worker_Construction::s_TypeInfo);
static EntityRegistrar<Worker_JourneymanConstruction> s_JourneymanRegistrar(
    Worker_JourneymanConstruction::s_TypeInfo);
static EntityRegistrar<Worker_MasterConstruction> s_MasterRegistrar(Worker_MasterConstruction::s_TypeInfo);

Worker_Construction::Worker_Construction() {
    AddKind(KIND_CONSTRUCTION);
    SetName("Worker_Construction");
    m_TradeCode = TRADE_CONSTRUCTION;
}

// The base Initialize runs first, then the body subset gets this trade's texture; the other two
// trades below follow the same order.
void Worker_Construction::Initialize() {
    Worker::Initialize();
    ApplyBodyTexture(kBodyTexture);
}

Worker_JourneymanConstruction::Worker_JourneymanConstruction() {
    AddKind(KIND_JOURNEYMAN);
    SetName("Worker_JourneymanConstruction");
    m_TradeCode = TRADE_JOURNEYMAN;
}

void Worker_JourneymanConstruction::Initialize() {
    Worker::Initialize();
    ApplyBodyTexture(kBodyTexture);
}

Worker_MasterConstruction::Worker_MasterConstruction() {
    AddKind(KIND_MASTER);
    SetName("Worker_MasterConstruction");
    m_TradeCode = TRADE_MASTER;
}

void Worker_MasterConstruction::Initialize() {
    Worker::Initialize();
    ApplyBodyTexture(kBodyTexture);
}
