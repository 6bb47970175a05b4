// The foreman, who supervises the other workers.
#pragma once

#include "people/Worker.h"

class Worker_Foreman : public Worker {
public:
    enum { KIND_FOREMAN = 29 };
    Worker_Foreman();
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    static zuTypeInfo s_TypeInfo;
};
