// The three construction trades: construction worker, journeyman and master
// tradesman. They differ in their kind number, their entity name and the
// texture of their bodies, and share the worker's orders.
#pragma once

#include "people/Worker.h"

class Worker_Construction : public Worker {
public:
    static constexpr const char* kBodyTexture = "resources/models/people/worker/maps/driver1.dds";
    Worker_Construction();
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Initialize() override;
    static zuTypeInfo s_TypeInfo;
};

class Worker_JourneymanConstruction : public Worker {
public:
    static constexpr const char* kBodyTexture = "resources/models/people/worker/maps/driver4.dds";
    Worker_JourneymanConstruction();
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Initialize() override;
    static zuTypeInfo s_TypeInfo;
};

class Worker_MasterConstruction : public Worker {
public:
    static constexpr const char* kBodyTexture = "resources/models/people/worker/maps/driver5.dds";
    Worker_MasterConstruction();
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Initialize() override;
    static zuTypeInfo s_TypeInfo;
};
