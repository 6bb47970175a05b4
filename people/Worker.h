// A hired worker.
#pragma once

#include "people/Person.h"

class Worker : public Person {
public:
    Worker();
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    static zuTypeInfo s_TypeInfo;
};
