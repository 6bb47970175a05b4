// A colour of four floats in 0..1 made from the format's packed colours.
#pragma once

#include <cstdint>

struct qmColor {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    // Packed colours of the format keep red in the lowest byte and alpha in
    // the top byte.
    static qmColor FromPacked(uint32_t packed) {
        return qmColor{float(packed & 255) / 255.0f, float((packed >> 8) & 255) / 255.0f,
                       float((packed >> 16) & 255) / 255.0f, float((packed >> 24) & 255) / 255.0f};
    }
};
