/*
 * Passes updates straight to the path mover and turns each real change of speed into the idle or
 * move animation hook.
 */
#include "entities/EntityAnimator.h"

EntityAnimator::EntityAnimator() { SetName("EntityAnimator"); }

EntityAnimator::~EntityAnimator() = default;

void EntityAnimator::Update(float seconds) { EntityPathMover::Update(seconds); }

void EntityAnimator::SetSpeed(float speed) {
    if (speed == GetSpeed()) return;
    EntityPathMover::SetSpeed(speed);
    if (speed == 0.0f) PlayIdleAnimation();
    else if (speed > 0.0f) PlayMoveAnimation();
}
