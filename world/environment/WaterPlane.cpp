/*
 * Draws the world's water as a flat grid mesh raised to the water level, and marks the path grid
 * under it. Build stores the size, BuildMesh makes the mesh, and SetLevel positions the mesh and
 * updates the path grid. BuildMesh picks a shader technique of the loaded effect from the device
 * caps, or a textured, alpha-blended mesh when the device has no shaders or the effect fails to
 * load. Update feeds a shared clock and the camera position to the effect, and Render adds the
 * transforms. Losing the device releases the mesh and effect, and restoring it runs Build again
 * with the stored size.
 */
#include "world/environment/WaterPlane.h"

#include "framework/App.h"
#include "framework/FileIO.h"
#include "graphics/Camera.h"
#include "graphics/Effect.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Texture.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "platform/d3dx9/D3DX9Effect.h"
#include "world/AStarPathManager.h"
#include "world/World.h"

#include <tinyxml.h>

#include <vector>

// Shared by every water plane; each plane that has an effect adds its frame time in Update.
float zuEntityWaterPlane::s_WaterTime = 0.0f;

namespace {

// The noise volume and the environment map feed the shader path, and the fallback texture feeds
// the plain path.
const char* const kNoiseVolume = "resources\\fx\\shaders\\water\\noisevolume.dds";
const char* const kEnvironment = "resources\\fx\\shaders\\water\\snow.dds";
const char* const kFallback = "resources\\fx\\shaders\\water\\fallback.dds";

// Its layout matches the vertex declaration built in BuildMesh: a position at offset 0 and a
// normal at offset 12.
struct ShaderVertex {
    float x, y, z, nx, ny, nz;
};
// The plain path adds texture coordinates because it draws with a texture instead of the effect.
struct PlainVertex {
    float x, y, z, nx, ny, nz, u, v;
};

}  // namespace

zuEntityWaterPlane::zuEntityWaterPlane() { AddKind(KIND_WATER_PLANE); }

zuEntityWaterPlane::~zuEntityWaterPlane() {
    DeleteMesh();
    ReleaseEffect();
    if (m_VertexDeclaration) m_VertexDeclaration->Release();
    m_VertexDeclaration = nullptr;
}

// The cache hands out a reference with every request; each rebuild asks
// again, so the one held is given back first.
void zuEntityWaterPlane::ReleaseEffect() {
    if (m_Effect) m_Effect->Release();
    m_Effect = nullptr;
}

void zuEntityWaterPlane::DeleteMesh() {
    if (m_Mesh) m_Mesh->Release();
    m_Mesh = nullptr;
}

void zuEntityWaterPlane::Load(TiXmlElement* element) {
    if (!element) return;
    m_EffectFile = zuFileIO::GetStringValue(zuFileIO::FindChildElement(element, "effect"));
    m_Level = zuFileIO::GetFloatValue(zuFileIO::FindChildElement(element, "level"));
    zuFileIO::ReadFloatChild("min_level", element, m_MinLevel);
    zuFileIO::ReadFloatChild("max_level", element, m_MaxLevel);
}

void zuEntityWaterPlane::Save(TiXmlElement* element) {
    if (!element) return;
    zuFileIO::AddTextElement(element, "effect", m_EffectFile);
    zuFileIO::WriteFloatElement(element, "level", m_Level);
    zuFileIO::WriteFloatElement(element, "min_level", m_MinLevel);
    zuFileIO::WriteFloatElement(element, "max_level", m_MaxLevel);
    // The file keeps the level as it was; the water in memory keeps to its bounds.
    if (m_MinLevel > m_Level) m_Level = m_MinLevel;
    if (m_Level > m_MaxLevel) m_Level = m_MaxLevel;
}

int zuEntityWaterPlane::GetShaderLevel(DWORD vertexShaderVersion, DWORD pixelShaderVersion) {
    // Vertex and pixel versions must both reach a level: vertex 2.0 with pixel 1.4 gives
    // SHADERS_14.
    if (vertexShaderVersion >= D3DVS_VERSION(2, 0) && pixelShaderVersion >= D3DPS_VERSION(2, 0)) return SHADERS_20;
    if (vertexShaderVersion >= D3DVS_VERSION(1, 4) && pixelShaderVersion >= D3DPS_VERSION(1, 4)) return SHADERS_14;
    if (vertexShaderVersion >= D3DVS_VERSION(1, 1) && pixelShaderVersion >= D3DPS_VERSION(1, 1)) return SHADERS_11;
    return SHADERS_NONE;
}

const char* zuEntityWaterPlane::GetTechniqueName(int shaderLevel) {
    switch (shaderLevel) {
    case SHADERS_20: return "TWater_20";
    case SHADERS_14: return "TWater_14";
    case SHADERS_11: return "TWater_11";
    default: return nullptr;
    }
}

void zuEntityWaterPlane::Build(float width, float length) {
    m_Width = width;
    m_Length = length;
    BuildMesh();
    // The ground under the water is water whether or not a mesh shows it.
    SetLevel(m_Level, true);
}

bool zuEntityWaterPlane::BuildMesh() {
    const float width = m_Width, length = m_Length;
    // Old objects go first, so any failed step below leaves no mesh, and Render then draws
    // nothing.
    DeleteMesh();
    ReleaseEffect();
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!graphics || !device) return false;

    if (m_VertexDeclaration) m_VertexDeclaration->Release();
    m_VertexDeclaration = nullptr;
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        D3DDECL_END(),
    };
    if (FAILED(device->CreateVertexDeclaration(elements, &m_VertexDeclaration)) || !m_VertexDeclaration) {
        m_VertexDeclaration = nullptr;
        return false;
    }
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    m_ShaderLevel = GetShaderLevel(caps.VertexShaderVersion, caps.PixelShaderVersion);

    // Partial cells are cut off: a width of 1000 gives 3 columns covering 768 units.
    const int columns = width > 0.0f ? static_cast<int>(width / kCellSize) : 0;
    const int rows = length > 0.0f ? static_cast<int>(length / kCellSize) : 0;
    // For 3 columns and 2 rows this gives 4·3 = 12 vertices and 2·3·2 = 12 triangles.
    const int vertexCount = (columns + 1) * (rows + 1);
    const int triangleCount = 2 * columns * rows;
    // The grid's indices are 16 bits: a water wider than that draws nothing.
    if (triangleCount <= 0 || vertexCount > 65536) return false;

    std::vector<uint16_t> indices;
    indices.reserve(size_t(triangleCount) * 3);
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            // Vertices run along z first, so w + 1 is the next vertex in z and w + rows + 1 the
            // next in x; the six indices form the cell's two triangles.
            const int w = i * (rows + 1) + j;
            const int tri[6] = {w + rows + 1, w + 1, w, w + rows + 1, w + rows + 2, w + 1};
            for (int k : tri) indices.push_back(static_cast<uint16_t>(k));
        }
    }

    if (m_ShaderLevel != SHADERS_NONE) {
        std::vector<ShaderVertex> vertices(static_cast<size_t>(vertexCount));
        for (int i = 0; i <= columns; ++i)
            for (int j = 0; j <= rows; ++j)
                vertices[size_t(i * (rows + 1) + j)] = {i * kCellSize, 0.0f, j * kCellSize, 0.0f, 1.0f, 0.0f};
        m_Mesh = new zuMesh(0x12, triangleCount, vertexCount, 1, false);
        // This is the reference that DeleteMesh gives back.
        m_Mesh->AddRef();
        m_Mesh->InitDeviceObjectsTree();
        m_Mesh->SetVertices(vertices.data(), 0);
        m_Mesh->SetIndices(indices.data(), 0);
        zuMeshSubset* subset = m_Mesh->GetSubset(0);
        zuRenderState* state = subset ? subset->GetRenderState() : nullptr;
        if (state) {
            state->AddTextureFromFile(kNoiseVolume, false, 0, 0, 0, false, false, 3);
            state->AddTextureFromFile(kEnvironment, false, 0, 0, 0, false, false, 2);
        }
        m_Effect = graphics->CreateEffectFromFile(m_EffectFile.c_str());
        ID3DXEffect* effect = m_Effect ? m_Effect->GetEffect() : nullptr;
        if (effect) {
            effect->SetTechnique(GetTechniqueName(m_ShaderLevel));
            if (subset) {
                // The subset carries the effect and declaration so that the mesh's own draw uses
                // the shader path.
                subset->m_Effect = m_Effect;
                subset->m_VertexDeclaration = m_VertexDeclaration;
            }
            // Textures that did not load leave their parameter empty.
            zuTexture* noise = state ? state->GetLayerTexture(0) : nullptr;
            zuTexture* environment = state ? state->GetLayerTexture(1) : nullptr;
            effect->SetTexture("EnvironmentMap", environment ? environment->GetD3DTexture() : nullptr);
            effect->SetTexture("NoiseMap", noise ? noise->GetD3DTexture() : nullptr);
        } else {
            // An effect file that does not load: the plain mesh path draws.
            ReleaseEffect();
        }
    } else {
        std::vector<PlainVertex> vertices(static_cast<size_t>(vertexCount));
        for (int i = 0; i <= columns; ++i) {
            for (int j = 0; j <= rows; ++j) {
                const float x = i * kCellSize, z = j * kCellSize;
                // One texture repeat spans 16 world units, so a 256-unit cell shows 16 repeats on
                // each side.
                vertices[size_t(i * (rows + 1) + j)] = {x, 0.0f, z, 0.0f, 1.0f, 0.0f, x / 16.0f, z / 16.0f};
            }
        }
        // Swapping the second and third index of each triangle reverses the winding for the plain
        // path.
        for (size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
        m_Mesh = new zuMesh(0x112, triangleCount, vertexCount, 1, false);
        m_Mesh->AddRef();
        m_Mesh->InitDeviceObjectsTree();
        m_Mesh->SetVertices(vertices.data(), 0);
        m_Mesh->SetIndices(indices.data(), 0);
        if (zuMeshSubset* subset = m_Mesh->GetSubset(0)) {
            if (zuRenderState* state = subset->GetRenderState()) {
                state->alphaBlend = true;
                state->AddTextureFromFile(kFallback, false, 0, 0, 0, false, false, 1);
            }
        }
    }
    return true;
}

void zuEntityWaterPlane::SetLevel(float level, bool updatePathGrid) {
    m_Level = level;
    // The grid is built at y = 0 and lifted to the level through the mesh position.
    if (m_Mesh) m_Mesh->SetPosition(D3DXVECTOR3(0.0f, level, 0.0f));
    // The path grid update needs only the stored width and length, so it runs even when there is
    // no mesh.
    if (!updatePathGrid || !m_World) return;
    zuAStarPathManager* paths = m_World->GetPathManager();
    if (!paths) return;
    paths->SetLayerByHeight(1, 0.0f, 0.0f, m_Width, m_Length, level, 2, true);
    paths->SetLayerByHeight(1, 0.0f, 0.0f, m_Width, m_Length, level, 0, false);
    paths->GrowLayerValue(1, 0.0f, 0.0f, m_Width, m_Length, 2, 3);
}

void zuEntityWaterPlane::Update(float seconds) {
    ID3DXEffect* effect = m_Effect ? m_Effect->GetEffect() : nullptr;
    if (!effect) return;
    s_WaterTime += seconds;
    effect->SetFloat("time", s_WaterTime);
    zuApp* app = zuApp::GetInstance();
    zuWorld* world = app ? app->GetWorld() : nullptr;
    // The camera comes from the app's world, not from m_World.
    if (world && world->GetCamera()) {
        const D3DXVECTOR3* eye = world->GetCamera()->GetPosition();
        const D3DXVECTOR4 position(eye->x, eye->y, eye->z, 1.0f);
        effect->SetVector("vViewPosition", &position);
    }
}

void zuEntityWaterPlane::Render(unsigned char flag) {
    if (!m_World || !m_Mesh) return;
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    ID3DXEffect* effect = m_Effect ? m_Effect->GetEffect() : nullptr;
    if (effect && device) {
        D3DXMATRIX view, projection, worldView, worldViewProjection;
        device->GetTransform(D3DTS_VIEW, &view);
        device->GetTransform(D3DTS_PROJECTION, &projection);
        // D3DX uses row vectors, so the order is world, then view, then projection.
        D3DXMatrixMultiply(&worldView, &m_Mesh->GetWorldMatrix(), &view);
        D3DXMatrixMultiply(&worldViewProjection, &worldView, &projection);
        effect->SetMatrix("WorldView", &worldView);
        effect->SetMatrix("WorldViewProjection", &worldViewProjection);
        // The shader grid's triangles wind the other way from the plain
        // one's; our effect passes carry no states, so culling goes off here.
        zuGraphicsManager::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_Mesh->Render(flag);
        // Culling is set back to counter-clockwise for the draws that follow.
        zuGraphicsManager::SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        return;
    }
    // This path has no effect, so the mesh draws with its own render state.
    m_Mesh->Render(flag);
}

// Rebuilding through Build also reapplies the level to the path grid.
void zuEntityWaterPlane::RestoreDeviceObjects() { Build(m_Width, m_Length); }

void zuEntityWaterPlane::InvalidateDeviceObjects() {
    // The vertex declaration is kept; BuildMesh replaces it on restore.
    ReleaseEffect();
    DeleteMesh();
}
