// The world's one water surface.
#pragma once

#include "world/Entity.h"

class zuEntityWaterPlane : public zuEntity {
public:
    zuEntityWaterPlane();
    // Builds the surface for a world of that size.
    void Build(float width, float length);
    float GetWidth() const { return m_Width; }
    float GetLength() const { return m_Length; }

protected:
    float m_Width = 0.0f;
    float m_Length = 0.0f;
};
