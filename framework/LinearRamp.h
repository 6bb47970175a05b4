// A value moving in a straight line from a start to an end over a time span.
#pragma once

struct LinearRamp {
    LinearRamp() = default;
    LinearRamp(float startTime, float endTime, float startValue, float endValue)
        : startTime(startTime), endTime(endTime), startValue(startValue), endValue(endValue) {}

    void Set(float start, float end, float from, float to) {
        startTime = start;
        endTime = end;
        startValue = from;
        endValue = to;
    }

    // A ramp without a span jumps: the start value up to its start time, the
    // end value after it.
    float Evaluate(float time) const {
        float t;
        if (endTime > startTime) t = (time - startTime) / (endTime - startTime);
        else t = time > startTime ? 1.0f : 0.0f;
        if (t < 0.0f) t = 0.0f;
        if (t > 1.0f) t = 1.0f;
        return startValue + (endValue - startValue) * t;
    }

    float startTime = 0.0f;
    float endTime = 0.0f;
    float startValue = 0.0f;
    float endValue = 0.0f;
};
