// Making meshes: from a model file (one subset per material slot of each
// geometry object) or procedurally (subsets the caller fills).
#include "models/Mesh.h"

#include "framework/FileIO.h"
#include "framework/StringUtil.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Vertex.h"
#include "models/MeshSubset.h"
#include "models/ModelManager.h"
#include "models/ModelRecordReader.h"
#include "models/Primitive.h"
#include "models/format/QM_GeoObject.h"
#include "models/format/QM_Light.h"
#include "models/format/QM_Material.h"
#include "models/format/QM_Model.h"
#include "models/format/QM_ObjectList.h"
#include "models/format/qmFile.h"
#include "platform/tristrip/TriStrip.h"
#include "platform/win32/Win32.h"

#include <algorithm>
#include <cstring>

namespace {
// Callers below check this for null; without a graphics manager no vertex or index buffers are
// made.
zuGraphicsManager* Graphics() { return zuGraphicsManager::GetInstance(); }

// Why a model file that read without error still cannot be drawn whole: a
// record the object list left out, or a geometry object whose faces make no
// subsets. Empty when nothing is wrong (an object without material or faces
// is simply not drawn).
std::string Records(int32_t count) { return std::to_string(count) + (count == 1 ? " record" : " records"); }

// Checks in a fixed order and reports only the first problem: left-out object-list records, then a
// file holding only unknown records, then, per geometry object, a missing material or faces the
// index stream cannot cover.
std::string FindDamage(QM_Model& model) {
    if (const int32_t leftOut = model.m_Objects ? model.m_Objects->GetLeftOutCount() : 0)
        return Records(leftOut) + " of its object list " + (leftOut == 1 ? "was" : "were") + " damaged and left out";
    // Records of a kind we do not know are skipped, but a file holding
    // nothing else has lost its geometry.
    if (model.m_Objects && model.m_Objects->GetUnknownCount() > 0 && model.GetGeoObjectCount() == 0)
        return "it holds no geometry, only " + Records(model.m_Objects->GetUnknownCount()) + " of unknown kind";
    for (int32_t i = 0; i < model.GetGeoObjectCount(); ++i) {
        const QM_GeoObject* geo = model.GetGeoObject(i);
        if (!geo) continue;
        const QM_Mesh& mesh = geo->m_Mesh;
        const std::string name = "object '" + std::string(geo->GetName() ? geo->GetName() : "") + "'";
        if (mesh.m_MaterialRef != -1 && !model.GetMaterial(mesh.m_MaterialRef))
            return name + " names material " + std::to_string(mesh.m_MaterialRef) + ", which the file does not hold";
        // F faces need at least 3F stream indices and some stream vertices, so 10 faces with 27
        // indices fail; the product is taken in 64 bits so a huge face count cannot overflow.
        if (mesh.m_NumFaces > 0 &&
            (mesh.m_StreamVertexCount <= 0 || int64_t(mesh.m_StreamIndices.size()) < int64_t(mesh.m_NumFaces) * 3))
            return name + " has a mesh whose faces cannot be built";
    }
    return std::string();
}

}  // namespace

zuMesh::zuMesh() { D3DXMatrixIdentity(&m_World); }

// An unresolved name is logged and leaves m_FileName empty, so Build skips loading and the mesh
// ends with no subsets.
zuMesh::zuMesh(const std::string& fileName) {
    D3DXMatrixIdentity(&m_World);
    zuFileIO* files = zuFileIO::GetInstance();
    m_FileName = files ? files->FindFile(fileName) : std::string();
    m_Kind = KIND_MODEL_FILE;
    if (m_FileName.empty()) zuLogModelLoadFailure("mesh", fileName, "the file was not found");
    Build();
}

// Each subset gets buffers of these sizes for the caller to fill, with three indices per triangle:
// 100 triangles give 300 indices.
zuMesh::zuMesh(int32_t vertexLayout, int32_t triangleCount, int32_t vertexCount, int32_t subsetCount,
               bool shareVertices) {
    D3DXMatrixIdentity(&m_World);
    m_VertexLayout = vertexLayout;
    m_NumTriangles = triangleCount;
    m_NumIndices = triangleCount * 3;
    m_NumVertices = vertexCount;
    m_SubsetCount = subsetCount;
    m_ShareVertices = shareVertices ? 1 : 0;
    m_Kind = KIND_PROCEDURAL;
    Build();
}

// Copies counts, layout, build flags and strip setting and gives the copy its own duplicate of
// every subset; file name, lights, primitives and vertex boxes are not taken over, and device
// objects are marked valid without rebuilding.
zuMesh::zuMesh(const zuMesh& source) : zu3DObject() {
    D3DXMatrixIdentity(&m_World);
    m_NumVertices = source.m_NumVertices;
    m_NumIndices = source.m_NumIndices;
    m_NumTriangles = source.m_NumTriangles;
    m_Kind = source.m_Kind;
    m_VertexLayout = source.m_VertexLayout;
    m_BuildFlags = source.m_BuildFlags;
    m_Strips = source.m_Strips;
    m_SubsetCount = source.m_SubsetCount;
    m_ShareVertices = source.m_ShareVertices;
    for (const zuSubsetPtr& subset : source.m_Subsets) m_Subsets.emplace_back(new zuMeshSubset(*subset));
    m_DeviceObjectsValid = true;
}

// Deletes the owned lights, model record and primitives and asks the model manager, if any, to
// drop this mesh; the counted subset pointers release their subsets as the containers are cleared.
zuMesh::~zuMesh() {
    for (QM_Light*& light : m_Lights) {
        delete light;
        light = nullptr;
    }
    delete m_ModelRecord;
    for (zuPrimitive* p : m_Primitives) delete p;
    if (zuModelManager* manager = zuModelManager::GetInstance()) manager->ForgetMesh(this);
    m_VertexBoxes.clear();
    m_Subsets.clear();
}

void zuMesh::GetClassID(uint8_t id[16]) const { WriteClassID(id, 0x4f566442, 0x11d5a138, 0x0100f69c, 0x10553e02); }

// Null for any index outside 0 to m_LightCount - 1.
QM_Light* zuMesh::GetLight(int32_t index) const {
    if (index < 0 || index >= m_LightCount) return nullptr;
    return m_Lights[index];
}

// Asks every subset to free the source-index map FillSubset gave it.
void zuMesh::FreeSourceIndices() {
    for (zuSubsetPtr& subset : m_Subsets) subset->FreeSourceIndices();
}

// Snapshots, once per mesh, each subset's hidden flag and a copy of its render state, for mesh
// subsets and vertex-box subsets alike; later calls keep the first snapshot. Raw subset pointers
// are held, so those subsets must outlive RestoreBuiltState calls.
void zuMesh::KeepBuiltState() {
    if (m_BuiltStateKept) return;
    m_BuiltStateKept = true;
    auto keep = [this](zuMeshSubset* subset) {
        if (!subset) return;
        m_BuiltStates.push_back(BuiltState{
            subset, subset->m_RenderState ? std::make_unique<zuRenderState>(*subset->m_RenderState) : nullptr,
            subset->m_Hidden});
    };
    for (zuSubsetPtr& subset : m_Subsets) keep(subset.Get());
    for (auto& [name, box] : m_VertexBoxes) keep(box.Get());
}

// Puts back the hidden flags and, where both snapshot and subset have one, the render states
// recorded by KeepBuiltState; does nothing before that call.
void zuMesh::RestoreBuiltState() {
    for (BuiltState& built : m_BuiltStates) {
        built.subset->m_Hidden = built.hidden;
        if (built.state && built.subset->m_RenderState) *built.subset->m_RenderState = *built.state;
    }
}

// Maps a layout code to the size of the vertex struct the vertex list pairs with it; any other
// layout gives 0, which FillSubset treats as unusable.
int32_t zuMesh::GetVertexSize(int32_t layout) {
    switch (layout) {
#define ZU_VERTEX_SIZE_CASE(type, code) \
    case code:                         \
        return int32_t(sizeof(type));
        ZU_FOR_EACH_VERTEX(ZU_VERTEX_SIZE_CASE)
#undef ZU_VERTEX_SIZE_CASE
    default:
        return 0;
    }
}

// A model file is loaded if no record is held yet, then built into subsets per geometry object
// plus primitives; a procedural mesh gets caller-sized buffers. Both then compute bounds, copy
// lights out of the record, free the record and build vertex boxes.
void zuMesh::Build() {
    if (m_Kind == KIND_MODEL_FILE) {
        // A failed load returns at once, leaving bounds, lights and vertex boxes as they were.
        if (!m_ModelRecord && !m_FileName.empty() && Load() != 0) return;
        if (m_ModelRecord) {
            // Damage is only logged; whatever objects can still be built are built.
            const std::string damage = FindDamage(*m_ModelRecord);
            if (!damage.empty()) zuLogModelLoadFailure("mesh", m_FileName, damage);
            for (int32_t i = 0; i < m_ModelRecord->GetGeoObjectCount(); ++i) BuildGeoObject(m_ModelRecord, i);
            for (int32_t i = 0; i < m_ModelRecord->m_PrimitiveCount; ++i) CreatePrimitive(m_ModelRecord, i);
        }
    } else if (m_Kind == KIND_PROCEDURAL) {
        zuGraphicsManager* g = Graphics();
        // Without a graphics manager no procedural subsets are made.
        for (int32_t j = 0; g && j < m_SubsetCount; ++j) {
            zuMeshSubset* subset = new zuMeshSubset;
            // With shared vertices every subset after the first reuses the previous subset's
            // vertex handles and adds a reference to each, so one vertex set serves all subsets
            // while index buffers stay separate.
            if (m_ShareVertices && j > 0 && !m_Subsets.empty()) {
                const zuMeshSubset* last = m_Subsets.back().Get();
                subset->m_VertexHandle = last->m_VertexHandle;
                subset->m_SysVertexHandle = last->m_SysVertexHandle;
                g->AddRefVertices(subset->m_VertexHandle);
                g->AddRefVertices(subset->m_SysVertexHandle);
            } else {
                subset->m_VertexHandle = g->CreateVertices(UINT(m_NumVertices), DWORD(m_VertexLayout), D3DPOOL_MANAGED);
                subset->m_SysVertexHandle =
                    g->CreateVertices(UINT(m_NumVertices), DWORD(m_VertexLayout), D3DPOOL_SYSTEMMEM);
            }
            subset->m_IndexHandle = g->CreateIndices(UINT(m_NumIndices), D3DPOOL_MANAGED);
            subset->m_SysIndexHandle = g->CreateIndices(UINT(m_NumIndices), D3DPOOL_SYSTEMMEM);
            subset->m_Name = "RAW";
            subset->m_NumTriangles = m_NumTriangles;
            subset->m_NumIndices = m_NumIndices;
            subset->m_MinIndex = 0;
            subset->m_NumVertices = m_NumVertices;
            m_Subsets.emplace_back(subset);
        }
    }
    UpdateBoundsFromSubsets();
    if (m_ModelRecord) {
        // At most MAX_LIGHTS lights are kept, and a null light in the record stays a null entry;
        // they are copied before the record is deleted below.
        m_LightCount = std::min<int32_t>(m_ModelRecord->m_LightCount, MAX_LIGHTS);
        for (int32_t i = 0; i < m_LightCount; ++i) {
            const QM_Light* light = m_ModelRecord->GetLight(i);
            m_Lights[i] = light ? new QM_Light(*light) : nullptr;
        }
        delete m_ModelRecord;
        m_ModelRecord = nullptr;
    }
    BuildVertexBoxes();
}

// Returns 0 on success and E_FAIL otherwise. Any record already held is replaced, and the file is
// recorded with the file system even when it cannot be opened.
int32_t zuMesh::Load() {
    qmFile file;
    const bool opened = file.Open(m_FileName.c_str(), qmFile::MODE_BINARY);
    if (zuFileIO* files = zuFileIO::GetInstance()) files->RecordFile(m_FileName);
    const bool header = opened && file.ReadBinaryHeader();
    delete m_ModelRecord;
    m_ModelRecord = new QM_Model(m_FileName.c_str());
    // A failure also shows a message box, so loading waits until it is dismissed.
    if (!header || !m_ModelRecord->Read(&file)) {
        const std::string text = "Failed to load mesh " + m_FileName;
        MessageBoxA(nullptr, text.c_str(), "DIR Uruzod", MB_OK);
        // Picks the most specific reason: open failure, then missing header, then the record's own
        // read error, with a generic reason when that is empty.
        std::string reason = !opened ? "the file cannot be opened"
                             : !header ? "it has no model file header"
                                       : m_ModelRecord->GetReadError();
        if (reason.empty()) reason = "a record is damaged";
        zuLogModelLoadFailure("mesh", m_FileName, reason);
        return E_FAIL;
    }
    // Builds the flat vertex streams that BuildGeoObject and FillSubset index into.
    m_ModelRecord->BuildVertexStreams();
    return 0;
}

// Turns one geometry object into subsets: one per sub-material slot that has faces, or a single
// subset when the material has no sub-materials. Each object built overwrites the mesh name and
// world matrix, so the last object's values remain.
void zuMesh::BuildGeoObject(QM_Model* model, int32_t index) {
    QM_GeoObject* geo = model->GetGeoObject(index);
    if (!geo) return;
    QM_Mesh& mesh = geo->m_Mesh;
    const char* name = geo->GetName();
    m_Name = name ? name : "";
    const qmMatrix4 placement = geo->m_NodeTM.GetMatrix();
    std::memcpy(&m_World, placement.m, sizeof(float) * 16);
    m_NumVertices = mesh.m_StreamVertexCount;
    m_NumTriangles = mesh.m_NumFaces;
    m_NumIndices = 3 * mesh.m_NumFaces;
    const bool backFaceCull = mesh.m_BackfaceCull == 1;

    const bool colours = mesh.m_NumColorVertices != 0;
    const bool normals = !mesh.m_StreamNormals.empty();
    // One set for the base texture vertices plus one per extra channel, capped at four.
    int32_t sets = (mesh.m_NumTexVertices != 0 ? 1 : 0) + mesh.m_NumChannels;
    sets = std::clamp(sets, 0, 4);
    // Adds 2 for position, 16 for normals, 64 for colours and 256 per texture set, the bits
    // FillSubset decodes; normals, no colours and two sets give 2 + 16 + 512 = 530.
    const int32_t layout = 2 + (normals ? 16 : 0) + (colours ? 64 : 0) + 256 * sets;
    m_VertexLayout = layout;
    const std::string folder = GetFolder(m_FileName) + "maps\\";

    // Objects without a valid material, or whose streams were not built, make no subsets, though
    // the layout above is already set.
    if (mesh.m_MaterialRef == -1) return;
    QM_Material* material = model->GetMaterial(mesh.m_MaterialRef);
    if (!material) return;
    // Streams that were not built (damaged indices) make no subsets.
    if (mesh.m_StreamVertexCount <= 0 || int64_t(mesh.m_StreamIndices.size()) < int64_t(mesh.m_NumFaces) * 3) return;
    const int32_t subCount = material->m_SubMaterials.Count();
    const bool multi = subCount > 0;
    const int32_t slots = multi ? subCount : 1;

    zuMeshSubset* current = nullptr;
    std::vector<uint16_t> list;
    // One pass over all faces per slot. A face's slot is the fourth value of its face record, and
    // larger values fall into the last slot: with 3 slots and face slots 0, 2, 5, the third face
    // joins slot 2 and slot 1 makes no subset.
    for (int32_t s = 0; s < slots; ++s) {
        bool started = false;
        for (int32_t f = 0; f < mesh.m_NumFaces; ++f) {
            int32_t slot = 0;
            if (multi) {
                slot = mesh.m_Faces[size_t(f) * 4 + 3];
                if (slot >= subCount) slot = subCount - 1;
            }
            if (slot != s) continue;
            if (!started) {
                // The previous subset is filled only when the next starts or after the loop, since
                // the index list is reused.
                if (current) FillSubset(current, geo, layout, list);
                current = new zuMeshSubset;
                current->m_Name = m_Name;
                if (multi)
                    current->m_Name = m_Name + " submaterial " + std::to_string(m_Subsets.size() + 1);
                QM_Material* m = multi ? material->GetSubMaterial(s) : material;
                // A missing sub-material falls back to the parent material.
                SetupMaterial(current, m ? m : material, geo, folder, backFaceCull);
                list.clear();
                started = true;
            }
            for (int c = 0; c < 3; ++c) list.push_back(mesh.m_StreamIndices[size_t(f) * 3 + c]);
        }
    }
    if (current) FillSubset(current, geo, layout, list);
}

// Compacts a subset's stream indices into its own vertex buffer, optionally strips or reorders
// them and uploads managed and system-memory copies. Takes ownership of the subset: it is appended
// to m_Subsets, or deleted when there is no graphics manager, no vertex or an unknown layout.
void zuMesh::FillSubset(zuMeshSubset* subset, QM_GeoObject* geo, int32_t layout, std::vector<uint16_t>& list) {
    QM_Mesh& mesh = geo->m_Mesh;
    zuGraphicsManager* g = Graphics();
    // The sorted unique stream indices; their count is the subset's vertex count.
    std::vector<uint16_t> distinct(list);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const int32_t v = int32_t(distinct.size());
    const int32_t stride = GetVertexSize(layout);
    if (!g || v == 0 || stride == 0) {
        delete subset;
        return;
    }
    const bool normals = (layout & 16) != 0, colours = (layout & 64) != 0;
    // The texture set count sits above bit 8, which holds because sets never exceed four.
    const int32_t sets = layout >> 8;
    std::vector<uint8_t> data(size_t(v) * size_t(stride), 0);
    for (int32_t i = 0; i < v; ++i) {
        const size_t s = distinct[size_t(i)];
        float* out = reinterpret_cast<float*>(&data[size_t(i) * size_t(stride)]);
        size_t at = 0;
        // Position and colour are written for every layout, also the two
        // without normals and texture coordinates.
        for (int c = 0; c < 3; ++c) out[at++] = s * 3 + c < mesh.m_StreamPositions.size() ? mesh.m_StreamPositions[s * 3 + c] : 0.0f;
        if (normals)
            for (int c = 0; c < 3; ++c) out[at++] = s * 3 + c < mesh.m_StreamNormals.size() ? mesh.m_StreamNormals[s * 3 + c] : 0.0f;
        if (colours) {
            // Colours missing from the stream default to 0xFFFFFFFF; missing positions, normals
            // and coordinates default to 0.
            const uint32_t colour = s < mesh.m_StreamColors.size() ? mesh.m_StreamColors[s] : 0xFFFFFFFFu;
            std::memcpy(&out[at++], &colour, 4);
        }
        for (int32_t t = 0; t < sets; ++t) {
            const std::vector<float>* set =
                size_t(t) < mesh.m_StreamTexCoords.size() ? &mesh.m_StreamTexCoords[size_t(t)] : nullptr;
            out[at++] = set && s * 2 < set->size() ? (*set)[s * 2] : 0.0f;
            out[at++] = set && s * 2 + 1 < set->size() ? (*set)[s * 2 + 1] : 0.0f;
        }
    }
    // Stream index to subset vertex: the i-th smallest becomes vertex i.
    for (uint16_t& index : list)
        index = uint16_t(std::lower_bound(distinct.begin(), distinct.end(), index) - distinct.begin());
    // Example: list 7, 3, 7, 9 gives distinct 3, 7, 9 and becomes 1, 0, 1, 2, so largest is 2 and
    // smallest 0.
    int32_t largest = 0, smallest = 0;
    if (!list.empty()) {
        largest = *std::max_element(list.begin(), list.end());
        smallest = *std::min_element(list.begin(), list.end());
    }

    std::vector<uint16_t> indices = list;
    // Any build flag runs the strip generator; without BUILD_STRIPS it only reorders a triangle
    // list for a 24-entry cache. Only the first primitive group is used.
    if (m_BuildFlags > 0) {
        SetCacheSize(24);
        SetMinStripSize(0);
        SetStitchStrips(true);
        SetListsOnly((m_BuildFlags & BUILD_STRIPS) == 0);
        // Once set, m_Strips stays 1 for every later subset and for the triangle count below.
        if (m_BuildFlags & BUILD_STRIPS) m_Strips = 1;
        PrimitiveGroup* groups = nullptr;
        unsigned short groupCount = 0;
        // If generation fails or yields no group, the compacted list is used as it is.
        if (GenerateStrips(list.data(), unsigned(list.size()), &groups, &groupCount) && groupCount > 0) {
            PrimitiveGroup* used = groups;
            PrimitiveGroup* remapped = nullptr;
            if (m_BuildFlags & BUILD_REORDER_VERTICES) {
                // Vertex data is moved so each vertex sits at its remapped index, keeping indices
                // and vertices in step.
                RemapIndices(groups, groupCount, uint16_t(v), &remapped);
                if (remapped) {
                    // The vertex at each old index moves to its new index.
                    std::vector<uint8_t> moved(data.size(), 0);
                    for (unsigned i = 0; i < groups[0].numIndices; ++i)
                        std::memcpy(&moved[size_t(remapped[0].indices[i]) * size_t(stride)],
                                    &data[size_t(groups[0].indices[i]) * size_t(stride)], size_t(stride));
                    data.swap(moved);
                    used = remapped;
                }
            }
            indices.assign(used[0].indices, used[0].indices + used[0].numIndices);
            delete[] remapped;
        }
        // groups is freed whether or not generation succeeded.
        delete[] groups;
        // Strip indices can differ from the list, so the range is found again.
        if (!indices.empty()) {
            largest = *std::max_element(indices.begin(), indices.end());
            smallest = *std::min_element(indices.begin(), indices.end());
        }
    }
    const int32_t indexCount = int32_t(indices.size());
    // A strip of n indices draws n - 2 triangles, so 12 give 10; a list draws n / 3.
    const int32_t triangles = m_Strips ? std::max(indexCount - 2, 0) : indexCount / 3;

    subset->m_VertexHandle = g->CreateVertices(UINT(v), DWORD(layout), D3DPOOL_MANAGED);
    subset->m_SysVertexHandle = g->CreateVertices(UINT(v), DWORD(layout), D3DPOOL_SYSTEMMEM);
    subset->m_IndexHandle = g->CreateIndices(UINT(indexCount), D3DPOOL_MANAGED);
    subset->m_SysIndexHandle = g->CreateIndices(UINT(indexCount), D3DPOOL_SYSTEMMEM);
    // Buffers that failed to be created or locked are left unfilled without error.
    for (zuGeometryHandle h : {subset->m_VertexHandle, subset->m_SysVertexHandle}) {
        if (void* to = h ? g->LockVertices(h) : nullptr) {
            std::memcpy(to, data.data(), data.size());
            g->UnlockVertices(h);
        }
    }
    for (zuGeometryHandle h : {subset->m_IndexHandle, subset->m_SysIndexHandle}) {
        if (void* to = h ? g->LockIndices(h) : nullptr) {
            // Indices are 16-bit, two bytes each.
            std::memcpy(to, indices.data(), indices.size() * 2);
            g->UnlockIndices(h);
        }
    }
    // The largest index plus one and the smallest index give the vertex range a draw call spans.
    subset->m_NumVertices = largest + 1;
    subset->m_MinIndex = smallest;
    subset->m_NumIndices = indexCount;
    subset->m_NumTriangles = triangles;
    // Maps each subset vertex back to its source vertex, or -1 when the stream has no entry.
    subset->m_SourceIndices = new int32_t[size_t(v)];
    for (int32_t i = 0; i < v; ++i) {
        const size_t s = distinct[size_t(i)];
        subset->m_SourceIndices[i] = s < mesh.m_StreamSource.size() ? mesh.m_StreamSource[s] : -1;
    }
    m_Subsets.emplace_back(subset);
}
