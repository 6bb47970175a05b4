// Where the game camera starts on a job site. Stand-in until the start
// points are built: a named model entity without a marker model.
#pragma once

#include "world/EntityModel.h"

class CameraStartPoint : public zuEntityModel {
public:
    CameraStartPoint() { SetName("CameraStartPoint"); }
};
