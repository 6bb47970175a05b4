/*
 * Keeps the two callbacks handed over by Install and forwards each query to them. Before Install,
 * or with null installed, VehicleInfoTarget gives an empty string and CompleteGoalsOfType does
 * nothing.
 */
#include "vehicles/MachineScenario.h"

namespace MachineScenario {
namespace {
InfoTarget s_Info = nullptr;
CompleteGoals s_Complete = nullptr;
}  // namespace

void Install(InfoTarget info, CompleteGoals complete) {
    s_Info = info;
    s_Complete = complete;
}

std::string VehicleInfoTarget(zuWorld* world, const std::string& type, const std::string& vehicleClass) {
    return s_Info ? s_Info(world, type, vehicleClass) : std::string();
}

void CompleteGoalsOfType(zuWorld* world, const std::string& type, const GoalTest& accept) {
    if (s_Complete) s_Complete(world, type, accept);
}

}  // namespace MachineScenario
