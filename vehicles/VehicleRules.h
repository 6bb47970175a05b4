// The vehicles' small rules as functions of their inputs: steering and wheel
// spin, the engine sound to play, tread scrolling and the drag of an
// implement behind its vehicle.
#pragma once

namespace VehicleRules {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// The steering lock: 35 degrees either way.
constexpr float kMaxWheelAngle = 0.6108652f;
// How far the implement is dragged before its old heading has gone.
constexpr float kDragLength = 8.0f;

// The wheel angle one wheel step later: toward the target by dt x pi, not
// past it, then held within the steering lock.
float StepWheelAngle(float angle, float target, float dt);
// The spin a wheel of the given circumference gains over the distance, by
// whole turns kept within one turn either way; 0 when either is 0.
float WheelSpin(float spin, int spinDir, float distance, float circumference);
// Into [-pi, pi] by whole turns.
float WrapAngle(float angle);

// What the engine does this update.
struct EngineInputs {
    float speed = 0.0f;      // the current speed
    float lastSpeed = 0.0f;  // the speed the update before saw
    bool driver = false;     // a person sits inside
    bool working = false;
    bool startPlaying = false, idlePlaying = false, drivePlaying = false, workingPlaying = false;
};
struct EngineActions {
    bool stopIdle = false, stopDrive = false, stopWorking = false;
    bool loopIdle = false, loopDrive = false, loopWorking = false;
    bool scrapes = false;  // the dirt scrapes get their chance
};
EngineActions EngineStep(const EngineInputs& in);

// The texture shift of one tread over the distance: negated for a reversed
// tread and again for the tread on the side the vehicle turns toward
// (turnSide 0: not turning).
float TreadShift(float distance, float worldUnitsPerTextureUnit, bool reverse, int location, int turnSide);

// The implement's new heading relative to the vehicle: the old one fades
// over the drag length as the vehicle moves, plus the bone-direction term.
float DragHeading(float relative, float boneTerm, float moved);

}  // namespace VehicleRules
