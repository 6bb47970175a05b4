#include "terrain/Terrain.h"

#include "framework/TypeInfo.h"

// Made by the world itself, never by name.
zuTypeInfo zuTerrain::s_TypeInfo("zuTerrain", 0, nullptr);

zuTerrain::zuTerrain() {
    m_Name = "Terrain";
    AddKind(2);
}

bool zuTerrain::GenerateHeightMapVerts(const std::string&, float, float, float, bool) { return false; }
