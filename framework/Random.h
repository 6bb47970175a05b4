// The game's one process-wide random generator.
#pragma once

void SeedRandom(unsigned seed);
// A value in [0, maximum).
float RandomFloat(float maximum);
// A value from 0 to n - 1 (n of at least 1).
int RandomInt(int n);

// A small value object drawing values below its bound.
struct RandomFloatRange {
    float bound;
    explicit RandomFloatRange(float b) : bound(b) {}
    float Next() const;
};
