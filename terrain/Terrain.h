// The heightmap terrain of a world.
#pragma once

#include "world/Entity.h"

#include <string>

class zuTerrain : public zuEntity {
public:
    zuTerrain();
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    // Positions, heights and normals from the heightmap; false when the
    // image cannot be used.
    bool GenerateHeightMapVerts(const std::string& heightmap, float width, float height, float length,
                                bool vertexLight);
    float GetWidth() const { return m_Width; }
    float GetLength() const { return m_Length; }

    static zuTypeInfo s_TypeInfo;

protected:
    float m_Width = 0.0f;
    float m_Length = 0.0f;
};
