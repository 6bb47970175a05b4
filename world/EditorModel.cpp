#include "world/EditorModel.h"

#include "entities/EntityFactory.h"
#include "framework/TypeInfo.h"

zuTypeInfo zuEntityEditorModel::s_TypeInfo("EntityEditorModel", 0, nullptr);
static EntityRegistrar<zuEntityEditorModel> s_EditorModelRegistrar(zuEntityEditorModel::s_TypeInfo);

zuEntityEditorModel::zuEntityEditorModel() { AddKind(5); }
