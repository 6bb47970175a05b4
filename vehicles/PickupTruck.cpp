/*
 * Gives PickupTruck its type info and its entity-factory registration.
 */
#include "vehicles/PickupTruck.h"

#include "framework/TypeInfo.h"
#include "world/EntityFactory.h"

zuTypeInfo PickupTruck::s_TypeInfo("PickupTruck", 0, nullptr);
static EntityRegistrar<PickupTruck> s_PickupRegistrar(PickupTruck::s_TypeInfo);
