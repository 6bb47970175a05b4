// The game's one process-wide random generator.
#pragma once

void SeedRandom(unsigned seed);
// A value in [0, maximum).
float RandomFloat(float maximum);
// A value from 0 to n - 1 (n of at least 1).
int RandomInt(int n);

// A value in [0, maximum) from a generator of its own, for what is only seen
// and never saved (particles). A loaded game makes its effects anew; were they
// drawn from the game's generator, the loaded game would draw other numbers
// for its rules than the game it was saved from.
float EffectRandomFloat(float maximum);
// A value from 0 to n - 1 from the same generator.
int EffectRandomInt(int n);

// A small value object drawing values below its bound.
struct RandomFloatRange {
    float bound;
    explicit RandomFloatRange(float b) : bound(b) {}
    float Next() const;
};
