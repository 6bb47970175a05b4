// What the machines ask of the active scenario. The machines sit below the
// game's scenario, so the game hands these two queries down at start-up;
// until it does they find nothing and complete nothing.
#pragma once

#include <functional>
#include <string>

class zuWorld;

namespace MachineScenario {

// The "target" text of the world's active scenario's "VehicleInfo" entry of
// the type and class; empty without a scenario or such an entry.
using InfoTarget = std::string (*)(zuWorld* world, const std::string& type, const std::string& vehicleClass);
// The test a goal's class and target must pass.
using GoalTest = std::function<bool(const std::string& goalClass, const std::string& target)>;
// Gives full completion to the part with entity id -1 of every goal of the
// type whose class and target the test accepts.
using CompleteGoals = void (*)(zuWorld* world, const std::string& type, const GoalTest& accept);

void Install(InfoTarget info, CompleteGoals complete);
std::string VehicleInfoTarget(zuWorld* world, const std::string& type, const std::string& vehicleClass);
void CompleteGoalsOfType(zuWorld* world, const std::string& type, const GoalTest& accept);

}  // namespace MachineScenario
