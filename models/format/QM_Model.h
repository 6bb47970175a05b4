// A whole model file in memory: its chunks and its objects indexed by kind.
#pragma once

#include "models/format/QM_Object.h"

#include <vector>

class QM_AttachmentPt;
class QM_Camera;
class QM_CollisionObject;
class QM_DataTag;
class QM_GeoObject;
class QM_Light;
class QM_Material;
class QM_MaterialList;
class QM_Mesh;
class QM_NodeTM;
class QM_Primitive;
class QM_Scene;
class QMObjectList;

class QM_Model : public QM_Object {
public:
    enum { MAX_INDEXED = 32 };

    explicit QM_Model(const char* fileName);
    ~QM_Model() override;
    QM_Model(const QM_Model&) = delete;

    bool Read(qmFile* file) override;
    virtual bool ReadChunks(qmFile* file);
    // Why the last Read failed, for the loader's log line; empty after success.
    const std::string& GetReadError() const { return m_ReadError; }
    virtual bool ConvertAxes();
    virtual void BuildVertexStreams();
    virtual bool PostLoad(qmFile* file, int32_t flag);

    static void ConvertNodeTM(QM_NodeTM& node);
    static void SwapYZ(float& x, float& y, float& z);

    int32_t GetGeoObjectCount() const { return m_GeoObjectCount; }
    QM_GeoObject* GetGeoObject(int32_t index) const;
    QM_Light* GetLight(int32_t index) const;
    int32_t FindAttachmentPoint(const char* name) const;
    // The material at a position of the material list; none when the file
    // had no material list or the position is outside it.
    QM_Material* GetMaterial(int32_t position) const;

    QM_Scene* GetScene() const { return m_Scene; }
    QM_MaterialList* GetMaterials() const { return m_Materials; }
    QMObjectList* GetObjects() const { return m_Objects; }

    // --- for tools that build a model and write it ---------------------------
    // The model takes ownership; a previous record of that kind is deleted.
    void SetScene(QM_Scene* scene);
    void SetMaterials(QM_MaterialList* materials);
    void SetObjects(QMObjectList* objects);
    // A complete binary model file: the header, then the scene, material list
    // and object list chunks that exist.
    bool WriteModelFile(qmFile* file);

    QM_Mesh* m_FirstMesh = nullptr;
    QMObjectList* m_Objects = nullptr;
    QM_MaterialList* m_Materials = nullptr;
    int32_t m_AxesConverted = 0;
    QM_Scene* m_Scene = nullptr;
    int32_t m_PostLoadDone = 0;
    std::string m_ReadError;
    int32_t m_AttachmentPointCount = 0;
    QM_AttachmentPt* m_AttachmentPoints[MAX_INDEXED] = {};
    int32_t m_AttachmentSize = 0;
    int32_t m_CollisionObjectCount = 0;
    QM_CollisionObject* m_CollisionObjects[MAX_INDEXED] = {};
    int32_t m_GeoObjectCount = 0;
    std::vector<QM_GeoObject*> m_GeoObjects;
    int32_t m_PrimitiveCount = 0;
    std::vector<QM_Primitive*> m_Primitives;
    int32_t m_LightCount = 0;
    QM_Light* m_Lights[MAX_INDEXED] = {};
    int32_t m_CameraCount = 0;
    QM_Camera* m_Cameras[MAX_INDEXED] = {};
    int32_t m_DataTagCount = 0;
    QM_DataTag* m_DataTags[MAX_INDEXED] = {};

private:
    void IndexGeoObjects();
    void IndexPrimitives();
    void GetCollisionObjects();
    void GetAttachmentPoints();
    void GetLights();
    void GetCameras();
    void GetDataTags();
    void ParseAttachmentData();
    void ParseAttachmentPoint(QM_AttachmentPt& point);
};
