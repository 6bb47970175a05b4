// Random values centred on zero, drawn from the game's one generator.
#pragma once

// A value in [-range / 2, range / 2).
float RandomFloatCentered(float range);
