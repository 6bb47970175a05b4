#include "people/Worker_Foreman.h"

#include "world/EntityFactory.h"
#include "framework/TypeInfo.h"

zuTypeInfo Worker_Foreman::s_TypeInfo("Worker_Foreman", 0, nullptr);
static EntityRegistrar<Worker_Foreman> s_ForemanRegistrar(Worker_Foreman::s_TypeInfo);

Worker_Foreman::Worker_Foreman() { AddKind(KIND_FOREMAN); }
