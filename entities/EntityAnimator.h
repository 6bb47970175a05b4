// The layer between the path follower and the people: every change of speed
// asks for the idle animation (standing) or the move animation (moving). The
// subclasses play them.
#pragma once

#include "entities/EntityPathMover.h"

class EntityAnimator : public EntityPathMover {
public:
    EntityAnimator();
    ~EntityAnimator() override;

    void Update(float seconds) override;
    // The same speed again restarts nothing; a negative speed plays nothing.
    void SetSpeed(float speed) override;

    virtual void PlayIdleAnimation() {}
    virtual void PlayWalkAnimation() {}
    // Walking, or a riding pose.
    virtual void PlayMoveAnimation() {}
};
