// The world's one water surface: a flat grid over the whole terrain at the
// water level, drawn by a technique of the water effect chosen by the
// device's shader versions, or with a plain texture on devices without
// shaders. Setting the level also blocks the path grid under the water.
#pragma once

#include "platform/d3d9/D3D9Types.h"
#include "world/Entity.h"

#include <string>

class zuEffect;
class zuMesh;
struct IDirect3DVertexDeclaration9;

class zuEntityWaterPlane : public zuEntity {
public:
    // The device's shader support as the water sees it: 1 for version 2.0
    // shaders, 2 for 1.4, 3 for 1.1, 0 for none.
    enum { SHADERS_NONE = 0, SHADERS_20 = 1, SHADERS_14 = 2, SHADERS_11 = 3 };
    enum { KIND_WATER_PLANE = 14 };
    // One grid cell spans this many world units on each side.
    static constexpr float kCellSize = 256.0f;

    zuEntityWaterPlane();
    ~zuEntityWaterPlane() override;
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    void Render(unsigned char flag) override;
    void Update(float seconds) override;
    void RestoreDeviceObjects() override;
    void InvalidateDeviceObjects() override;

    // Builds the surface for a world of that size and marks the path grid
    // under it, also when the world is too small or too large for a mesh.
    void Build(float width, float length);
    void SetLevel(float level, bool updatePathGrid);

    static int GetShaderLevel(DWORD vertexShaderVersion, DWORD pixelShaderVersion);
    // The technique of a shader level, null for level 0.
    static const char* GetTechniqueName(int shaderLevel);
    static float GetWaterTime() { return s_WaterTime; }

    float GetWidth() const { return m_Width; }
    float GetLength() const { return m_Length; }
    float GetLevel() const { return m_Level; }
    float GetMinLevel() const { return m_MinLevel; }
    float GetMaxLevel() const { return m_MaxLevel; }
    const std::string& GetEffectFile() const { return m_EffectFile; }
    zuMesh* GetMesh() const { return m_Mesh; }
    zuEffect* GetEffect() const { return m_Effect; }
    int GetShaderLevelUsed() const { return m_ShaderLevel; }

protected:
    IDirect3DVertexDeclaration9* m_VertexDeclaration = nullptr;
    zuMesh* m_Mesh = nullptr;
    std::string m_EffectFile;
    zuEffect* m_Effect = nullptr;  // one reference from the effect cache
    float m_Level = 0.0f;
    float m_MinLevel = 0.0f;
    float m_MaxLevel = 0.0f;
    float m_Width = 0.0f;
    float m_Length = 0.0f;
    int m_ShaderLevel = SHADERS_NONE;

    static float s_WaterTime;

private:
    // The mesh and material alone; false when the water gets no mesh.
    bool BuildMesh();
    void DeleteMesh();
    void ReleaseEffect();
};
