/*
 * Holds the vehicle rules as pure functions of their arguments, with no state of their own. The
 * vehicle code calls them each update and keeps the results itself. Each function gets its result
 * from its inputs alone, so repeated calls with the same inputs give the same output.
 */
#include "vehicles/VehicleRules.h"

#include <algorithm>
#include <cmath>

namespace VehicleRules {

float StepWheelAngle(float angle, float target, float dt) {
    // At dt 0.1 the step is about 0.314, so from angle 0 toward target 1 the result is 0.314. The
    // next step clamps it to the 0.611 lock.
    const float step = dt * kPi;
    if (angle < target) angle = std::min(angle + step, target);
    else angle = std::max(angle - step, target);
    return std::clamp(angle, -kMaxWheelAngle, kMaxWheelAngle);
}

float WheelSpin(float spin, int spinDir, float distance, float circumference) {
    if (distance == 0.0f || circumference == 0.0f) return spin;
    // One full turn per circumference travelled: a circumference of 2 over a distance of 1 adds
    // spinDir × pi. At zero distance or circumference the spin comes back unchanged.
    spin += float(spinDir) * kTwoPi / (circumference / distance);
    // fmod keeps a huge step from looping turn by turn.
    return std::fmod(spin, kTwoPi);
}

float WrapAngle(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    // For example, 4 becomes 4 − 2π ≈ −2.283. A non-finite angle has already become 0.
    if (angle > kPi || angle < -kPi) angle = std::remainder(angle, kTwoPi);
    return angle;
}

EngineActions EngineStep(const EngineInputs& in) {
    EngineActions out;
    const bool moving = in.speed > 0.0f;
    // Covers four cases: starting off, stopping, standing still, and moving on with a driver. When
    // not moving and lastSpeed is negative, no case matches and every action stays false.
    if (moving && in.lastSpeed == 0.0f) {
        out.stopIdle = true;
        if (in.working) out.loopWorking = true;
        else out.loopDrive = true;
    } else if (!moving && in.lastSpeed > 0.0f) {
        out.stopDrive = out.stopWorking = true;
    } else if (!moving && in.lastSpeed == 0.0f) {
        if (in.driver && !in.startPlaying && !in.idlePlaying) out.loopIdle = true;
    } else if (moving && in.driver) {
        if (!in.startPlaying) {
            if (in.working) out.loopWorking = !in.workingPlaying;
            else out.loopDrive = !in.drivePlaying;
        }
        out.scrapes = true;
    }
    return out;
}

float TreadShift(float distance, float worldUnitsPerTextureUnit, bool reverse, int location, int turnSide) {
    if (worldUnitsPerTextureUnit == 0.0f) return 0.0f;
    // For example, a distance of 3 at 1.5 units per texture unit gives 2. A reversed tread gives
    // −2, and a tread on the turning side then flips back to 2.
    float s = distance / worldUnitsPerTextureUnit;
    if (reverse) s = -s;
    if (turnSide != 0 && location == turnSide) s = -s;
    return s;
}

float DragHeading(float relative, float boneTerm, float moved) {
    // A jump of more than the drag length has left nothing of the old
    // heading: it must not swing it round the other way.
    const float t = std::min(moved / kDragLength, 1.0f);
    // Moving 4 of the 8 drag units keeps half the old heading, so a relative heading of 0.5
    // becomes 0.25 + boneTerm before wrapping.
    return WrapAngle((1.0f - t) * relative + boneTerm);
}

}  // namespace VehicleRules
