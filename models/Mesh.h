// The engine's drawable geometry: a scene node owning an ordered list of
// subsets, built from a model file or procedurally.
#pragma once

#include "models/BoundingVolume.h"
#include "models/CountedPtr.h"
#include "world/3DObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QM_Light;
class QM_Model;
class QM_GeoObject;
class QM_Material;
class zuMeshSubset;
class zuPrimitive;
class zuRenderState;
struct IDirect3DDevice9;

typedef zuCountedPtr<zuMeshSubset> zuSubsetPtr;

class zuMesh : public zu3DObject {
public:
    enum { KIND_MODEL_FILE = 0, KIND_PROCEDURAL = 1 };
    enum { MAX_LIGHTS = 32 };
    enum { BUILD_REORDER_VERTICES = 1, BUILD_STRIPS = 16 };

    zuMesh();
    explicit zuMesh(const std::string& fileName);
    zuMesh(int32_t vertexLayout, int32_t triangleCount, int32_t vertexCount, int32_t subsetCount = 1,
           bool shareVertices = false);
    // The skinned copy: subsets copied deeply; no lights, primitives, vertex
    // boxes, box or file name.
    explicit zuMesh(const zuMesh& source);
    zuMesh& operator=(const zuMesh&) = delete;
    ~zuMesh() override;

    void GetClassID(uint8_t id[16]) const override;
    void Render(uint8_t flag) override;
    zuBoundingVolume* GetBounds() override { return &m_WorldBounds; }
    void UpdateTransform() override;
    virtual bool IsMesh() const { return true; }

    void Build();
    int32_t Load();
    std::string GetFileName() const { return m_FileName; }
    int32_t GetLightCount() const { return m_LightCount; }
    QM_Light* GetLight(int32_t index) const;
    void FreeSourceIndices();
    // The drawing state of every subset (render states and hidden flags) as
    // the file built it, taken once; Restore puts it back. A mesh kept while
    // one world makes way for the next is handed out again as it was read,
    // whatever the old world's models did to it.
    void KeepBuiltState();
    bool HasBuiltState() const { return m_BuiltStateKept; }
    void RestoreBuiltState();

    // --- subsets ---------------------------------------------------------------
    int32_t GetSubsetCount() const { return int32_t(m_Subsets.size()); }
    std::vector<zuSubsetPtr>& GetSubsets() { return m_Subsets; }
    zuMeshSubset* GetSubset(int32_t index) const;
    zuMeshSubset* FindSubset(const std::string& name) const;
    zuMeshSubset* FindSubsetByName(const std::string& name) const { return FindSubset(name); }
    void SetVertices(const void* data, int32_t subsetIndex);
    void SetIndices(const void* data, int32_t subsetIndex);
    void SetLighting(bool on);
    void SetZWrite(bool on);
    void SetZTest(bool on);
    void SetZEnable(bool on) { SetZTest(on); }
    void DrawSubset(IDirect3DDevice9* device, zuMeshSubset* subset, const D3DXMATRIX& world);
    // Draws a subset now, whatever its sorting (the transparent queue's draw).
    static void DrawSubsetNow(IDirect3DDevice9* device, zuMeshSubset* subset, const D3DXMATRIX& world, bool strips);
    void UpdateBoundsFromSubsets();
    void TransformBounds(zuBoundingVolume& volume, const D3DXMATRIX& matrix, const float* box = nullptr) const;
    // The corners, minimum and maximum of the box from lo to hi under the
    // matrix; the centre and radius are left as they were (for callers that
    // make their own from the box, with no need to read a mesh).
    static void TransformBox(zuBoundingVolume& volume, const D3DXMATRIX& matrix, const float* lo, const float* hi);
    void GetBoundingBox(float boxMin[3], float boxMax[3]) const;
    const float* GetBoxMin() const { return m_BoxMin; }
    const float* GetBoxMax() const { return m_BoxMax; }
    const float* GetBoxCentre() const { return m_BoxCentre; }
    float GetRadius() const { return m_Radius; }
    void DrawSubsetNormals(zuMeshSubset* subset, const D3DXMATRIX& matrix);
    uint8_t GetStripFlag() const { return m_Strips; }

    // --- primitives and vertex boxes -------------------------------------------
    void CreatePrimitive(QM_Model* model, int32_t index);
    void AddPrimitive(zuPrimitive* primitive);
    const std::vector<zuPrimitive*>& GetPrimitives() const { return m_Primitives; }
    void BuildVertexBoxes();
    zuSubsetPtr FindVertexBox(const std::string& name) const;

    // The vertex size of one of the 22 known layouts; 0 for any other code.
    static int32_t GetVertexSize(int32_t layout);
    int32_t GetVertexLayout() const { return m_VertexLayout; }
    int32_t GetKind() const { return m_Kind; }
    int32_t GetVertexCount() const { return m_NumVertices; }
    int32_t GetIndexCount() const { return m_NumIndices; }
    int32_t GetTriangleCount() const { return m_NumTriangles; }

protected:
    void BuildGeoObject(QM_Model* model, int32_t index);
    void FillSubset(zuMeshSubset* subset, QM_GeoObject* geo, int32_t layout, std::vector<uint16_t>& indices);
    void SetupMaterial(zuMeshSubset* subset, QM_Material* material, QM_GeoObject* geo, const std::string& folder,
                       bool backFaceCull);

    std::vector<zuPrimitive*> m_Primitives;
    float m_BoxMin[3] = {0, 0, 0};
    float m_BoxMax[3] = {0, 0, 0};
    float m_BoxCentre[3] = {0, 0, 0};
    float m_Radius = 0.0f;
    zuBoundingVolume m_WorldBounds;
    std::string m_FileName;
    int32_t m_NumVertices = 0;
    int32_t m_NumIndices = 0;
    int32_t m_NumTriangles = 0;
    std::vector<zuSubsetPtr> m_Subsets;
    int32_t m_Kind = KIND_PROCEDURAL;
    int32_t m_VertexLayout = 0;
    std::map<std::string, zuSubsetPtr> m_VertexBoxes;
    QM_Model* m_ModelRecord = nullptr;
    int32_t m_LightCount = 0;
    QM_Light* m_Lights[MAX_LIGHTS] = {};
    uint8_t m_Strips = 0;
    int32_t m_BuildFlags = 0;
    int32_t m_SubsetCount = 1;
    uint8_t m_ShareVertices = 0;
    struct BuiltState {
        zuMeshSubset* subset;
        std::unique_ptr<zuRenderState> state;
        uint8_t hidden;
    };
    std::vector<BuiltState> m_BuiltStates;
    bool m_BuiltStateKept = false;
};
