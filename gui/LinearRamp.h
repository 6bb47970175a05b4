// A value moving in a straight line from a start to an end over a time span.
#pragma once

struct LinearRamp {
    LinearRamp(float startTime, float endTime, float startValue, float endValue)
        : startTime(startTime), endTime(endTime), startValue(startValue), endValue(endValue) {}

    float Evaluate(float time) const {
        float t = endTime > startTime ? (time - startTime) / (endTime - startTime) : 1.0f;
        if (t < 0.0f) t = 0.0f;
        if (t > 1.0f) t = 1.0f;
        return startValue + (endValue - startValue) * t;
    }

    float startTime;
    float endTime;
    float startValue;
    float endValue;
};
