// The kinds of structure the catalogue names by class: pieces that join at
// bones, race-track pieces, material areas and the medical buildings.
#pragma once

#include "entities/EntityStructure.h"

#include <string>

class EntityStructure_Attachable : public EntityStructure {
public:
    enum { KIND_ATTACHABLE = 33 };
    EntityStructure_Attachable() { AddKind(KIND_ATTACHABLE); }
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    // A piece's site is never stocked with material.
    void CreateResourceContainers(int) override {}

    static zuTypeInfo s_TypeInfo;
};

class EntityStructure_Racetrack : public EntityStructure_Attachable {
public:
    enum { KIND_RACETRACK = 34 };
    EntityStructure_Racetrack() { AddKind(KIND_RACETRACK); }
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    // Stores the phase as passed; reports to the piece's goal only once
    // goal reporting is on, and never ends construction.
    void SetPhase(int phase, float completion, bool force) override;
    void EnableGoalReporting() { m_GoalReporting = true; }
    bool IsGoalReporting() const { return m_GoalReporting; }
    // Joined to placed pieces at both of its ends.
    void SetConnected(bool connected) { m_Connected = connected; }
    bool IsConnected() const { return m_Connected; }

    static zuTypeInfo s_TypeInfo;

private:
    bool m_GoalReporting = false;
    bool m_Connected = false;
};

class EntityStructure_MaterialArea : public EntityStructure {
public:
    enum { KIND_MATERIAL_AREA = 35 };
    // Listed with the game from construction to destruction.
    EntityStructure_MaterialArea();
    ~EntityStructure_MaterialArea() override;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void CreateResourceContainers(int) override {}

    static zuTypeInfo s_TypeInfo;
};

class Structure_Hospital : public EntityStructure {
public:
    // Work kinds from this one up may use every work point.
    enum { ANY_BONE_WORK_KIND = 3 };
    Structure_Hospital() { SetName("Structure_Hospital"); }
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    bool AcceptsBone(int workKind, int boneIndex) override;
    // Whether a "repair" bone of that name may be used by the lower work
    // kinds: the number after "repair" must not be 20 or 26 to 29. A name
    // too short to carry a number, or whose number is no number, is refused.
    static bool AcceptsRepairBoneName(const std::string& name);

    static zuTypeInfo s_TypeInfo;
};

class Structure_Cardiology : public EntityStructure {
public:
    Structure_Cardiology() { SetName("Structure_Cardiology"); }
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    static zuTypeInfo s_TypeInfo;
};
