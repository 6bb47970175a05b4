#include "people/Worker.h"

#include "entities/EntityFactory.h"
#include "framework/TypeInfo.h"

zuTypeInfo Worker::s_TypeInfo("Worker", 0, nullptr);
static EntityRegistrar<Worker> s_WorkerRegistrar(Worker::s_TypeInfo);

Worker::Worker() { AddKind(25); }
