#include "world/EntityModel.h"

#include "entities/EntityFactory.h"
#include "framework/TypeInfo.h"

zuTypeInfo zuEntityModel::s_TypeInfo("EntityModel", 0, nullptr);
static EntityRegistrar<zuEntityModel> s_EntityModelRegistrar(zuEntityModel::s_TypeInfo);

zuEntityModel::zuEntityModel() { AddKind(4); }
