// A hired worker.
#pragma once

#include "people/Person.h"

class Worker : public Person {
public:
    Worker();
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    // Drops the worker's current and pending tasks. Stand-in until the
    // people are built: a worker holds no tasks yet.
    void ClearTasks() {}

    static zuTypeInfo s_TypeInfo;
};
