/*
 * Returns random floats centred on zero by shifting the game's generator.
 */
#include "vehicles/VehicleRandom.h"

#include "framework/Random.h"

float RandomFloatCentered(float range) { return RandomFloat(range) - range * 0.5f; }
