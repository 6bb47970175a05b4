#include "world/environment/WaterPlane.h"

zuEntityWaterPlane::zuEntityWaterPlane() { AddKind(14); }

void zuEntityWaterPlane::Build(float width, float length) {
    m_Width = width;
    m_Length = length;
}
