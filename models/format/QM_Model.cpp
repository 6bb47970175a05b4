// The model object: reading the chunks of a model file, indexing its objects
// by kind and parsing the attachment points' text.
#include "models/format/QM_Model.h"

#include "models/format/QM_AttachmentPt.h"
#include "models/format/QM_Camera.h"
#include "models/format/QM_Collision.h"
#include "models/format/QM_DataTag.h"
#include "models/format/QM_GeoObject.h"
#include "models/format/QM_Light.h"
#include "models/format/QM_Material.h"
#include "models/format/QM_ObjectList.h"
#include "models/format/QM_Primitive.h"
#include "models/format/QM_Scene.h"
#include "models/format/qmFile.h"
#include "platform/win32/Win32.h"

#include <cstring>

namespace {

// Reads one token of attachment text. Returns false at the end of the text,
// or when the end character is met first (it is then consumed).
bool ReadToken(const char*& position, char separator, char end, std::string& token) {
    // Example with separator ' ' and end '\r' on "N W\r": the first call gives "N" and consumes
    // the space, the second gives "W" and stops before '\r', and the third consumes '\r' and
    // returns false.
    token.clear();
    if (*position == '\0') return false;
    // An end of '\0' disables this test, so a key read then runs until the separator or the end of
    // the text.
    if (end && *position == end) {
        ++position;
        return false;
    }
    for (;;) {
        const char c = *position;
        if (c == '\0') break;
        if (c == separator) {
            ++position;
            break;
        }
        if (end && c == end) break;
        ++position;
        // Line breaks inside a token are consumed but dropped, so a key on the next line after
        // '\r' still compares equal to "set".
        if (c == '\n' || c == '\r') continue;
        // Characters past the 255th are consumed but not kept.
        if (token.size() < 255) token.push_back(c);
    }
    return true;
}

int32_t LeadingNumber(const std::string& text) {
    int64_t value = 0;
    for (char c : text) {
        // Stops at the first non-digit, so "12ab" gives 12 and "" or "-5" gives 0.
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Values above INT32_MAX are clamped rather than wrapped.
        if (value > INT32_MAX) return INT32_MAX;
    }
    return int32_t(value);
}

int32_t TypeFlag(const std::string& value) {
    static const struct {
        const char* name;
        int32_t flag;
    } flags[] = {{"N", 1},     {"W", 2},     {"T", 4},     {"S", 8},     {"OS", 128},   {"WS", 256},
                 {"SP", 512},  {"SB", 1024}, {"HP", 2048}, {"WH", 4096}, {"WA", 8192}, {"WF", 16384}};
    // Unknown names give 0, so OR-ing the result into the point's flags leaves them unchanged.
    for (const auto& f : flags)
        if (value == f.name) return f.flag;
    return 0;
}

}  // namespace

QM_Model::QM_Model(const char* fileName) : QM_Object(QMID_NULL, 2) {
    std::string name = fileName ? fileName : "";
    // Everything from the first dot on is dropped, so "ship.v2.qm" gives the name "ship"; a null
    // name gives an empty name.
    size_t dot = name.find('.');
    if (dot != std::string::npos) name.erase(dot);
    SetName(name.c_str());
}

// The model owns its scene, material list and object list, so all three are deleted here.
QM_Model::~QM_Model() {
    delete m_Scene;
    delete m_Materials;
    delete m_Objects;
}

void QM_Model::SetScene(QM_Scene* scene) {
    // Skips the delete when the same pointer is set again, which would otherwise free the object
    // being installed.
    if (scene != m_Scene) delete m_Scene;
    m_Scene = scene;
}

void QM_Model::SetMaterials(QM_MaterialList* materials) {
    if (materials != m_Materials) delete m_Materials;
    m_Materials = materials;
}

void QM_Model::SetObjects(QMObjectList* objects) {
    if (objects != m_Objects) delete m_Objects;
    m_Objects = objects;
}

bool QM_Model::Read(qmFile* file) {
    m_ReadError.clear();
    if (!file) return false;
    const bool read = ReadChunks(file);
    // A record that ran past the end of the file leaves the rest of the
    // file unreadable; the model is not taken with parts missing.
    if (file->IsCutShort()) {
        m_ReadError = "it ends inside a record";
        if (read) OutputDebugStringA("Model file cut short\n");
        return false;
    }
    if (!read) return false;
    // PostLoad runs only on the first successful read; later reads leave the indexes as they were.
    if (!m_PostLoadDone) {
        PostLoad(file, 0);
        m_PostLoadDone = 1;
    }
    return true;
}

bool QM_Model::ReadChunks(qmFile* file) {
    if (!file) return false;
    for (;;) {
        // Nothing left: the file ended cleanly between chunks.
        if (file->BytesLeft() == 0) {
            int32_t probe;
            file->Read(&probe, 1, 1);
            return true;
        }
        int32_t id;
        if (!file->ReadInt32(id)) {
            m_ReadError = "it ends inside a record";
            return false;
        }
        // A chunk id may appear only once; a second scene or list fails the whole read.
        switch (id) {
        case QMID_SCENE:
            if (m_Scene) {
                OutputDebugStringA("Scene already generated\n");
                m_ReadError = "it holds a second scene";
                return false;
            }
            m_Scene = new QM_Scene;
            if (!m_Scene->Read(file)) {
                OutputDebugStringA("ERROR READING QM_SCENE\n");
                m_ReadError = "its scene is damaged";
                // A failed read deletes the object and clears the pointer, so the destructor and
                // the duplicate checks never see a half-read object.
                delete m_Scene;
                m_Scene = nullptr;
                return false;
            }
            break;
        case QMID_MATERIAL_LIST:
            if (m_Materials) {
                OutputDebugStringA("Material List already generated\n");
                m_ReadError = "it holds a second material list";
                return false;
            }
            m_Materials = new QM_MaterialList;
            if (!m_Materials->Read(file)) {
                OutputDebugStringA("ERROR READING QM_MATERIALLIST\n");
                m_ReadError = "its material list is damaged";
                delete m_Materials;
                m_Materials = nullptr;
                return false;
            }
            break;
        case QMID_OBJECT_LIST:
            if (m_Objects) {
                OutputDebugStringA("Object List already generated\n");
                m_ReadError = "it holds a second object list";
                return false;
            }
            m_Objects = new QMObjectList;
            if (!m_Objects->Read(file)) {
                OutputDebugStringA("ERROR READING QMOBJECTLIST\n");
                m_ReadError = "its object list is damaged";
                delete m_Objects;
                m_Objects = nullptr;
                return false;
            }
            break;
        default:
            // An unknown id is logged and reading resumes at the next four bytes, so unknown data
            // is skipped one int32 at a time.
            OutputDebugStringA("\n*********ERRONEOUS DATA IN MODEL FILE********\n");
            break;
        }
    }
}

bool QM_Model::PostLoad(qmFile*, int32_t) {
    // The order matters only for the last step: attachment text is parsed after the attachment
    // points have been collected.
    IndexGeoObjects();
    IndexPrimitives();
    GetCollisionObjects();
    GetAttachmentPoints();
    GetLights();
    GetCameras();
    GetDataTags();
    ParseAttachmentData();
    return true;
}

void QM_Model::IndexGeoObjects() {
    m_GeoObjects.clear();
    m_GeoObjectCount = 0;
    m_FirstMesh = nullptr;
    if (!m_Objects) return;
    for (QM_Object* o = m_Objects->m_Head; o; o = o->m_Next)
        if (o->m_TypeId == QMID_GEOMOBJECT) m_GeoObjects.push_back(static_cast<QM_GeoObject*>(o));
    m_GeoObjectCount = int32_t(m_GeoObjects.size());
    // Points into the first geometry object, so it stays valid only while m_Objects is not
    // replaced or freed.
    if (m_GeoObjectCount > 0) m_FirstMesh = &m_GeoObjects[0]->m_Mesh;
}

void QM_Model::IndexPrimitives() {
    m_Primitives.clear();
    m_PrimitiveCount = 0;
    if (!m_Objects) return;
    for (QM_Object* o = m_Objects->m_Head; o; o = o->m_Next)
        if (o->m_TypeId == QMID_PRIMITIVE) m_Primitives.push_back(static_cast<QM_Primitive*>(o));
    m_PrimitiveCount = int32_t(m_Primitives.size());
}

// Collects up to 32 members whose type id passes the test, in list order.
template <class T, class Test>
static void Collect(QMObjectList* objects, T** slots, int32_t& count, Test test) {
    count = 0;
    if (!objects) return;
    // Stops after MAX_INDEXED matches; later matches in the list are not indexed and the count
    // never exceeds that limit.
    for (QM_Object* o = objects->m_Head; o && count < QM_Model::MAX_INDEXED; o = o->m_Next)
        if (test(o->m_TypeId)) slots[count++] = static_cast<T*>(o);
}

void QM_Model::GetCollisionObjects() {
    Collect(m_Objects, m_CollisionObjects, m_CollisionObjectCount,
            [](int32_t id) { return id >= QMID_COLLISION_MESH && id <= QMID_COLLISION_PLANE; });
}

void QM_Model::GetAttachmentPoints() {
    Collect(m_Objects, m_AttachmentPoints, m_AttachmentPointCount, [](int32_t id) { return id == QMID_ATTACHMENTPT; });
}

void QM_Model::GetLights() {
    Collect(m_Objects, m_Lights, m_LightCount, [](int32_t id) { return id == QMID_LIGHT; });
}

void QM_Model::GetCameras() {
    Collect(m_Objects, m_Cameras, m_CameraCount, [](int32_t id) { return id == QMID_CAMERA; });
}

void QM_Model::GetDataTags() {
    Collect(m_Objects, m_DataTags, m_DataTagCount, [](int32_t id) { return id == QMID_DATA_TAG; });
}

QM_GeoObject* QM_Model::GetGeoObject(int32_t index) const {
    return index >= 0 && index < m_GeoObjectCount ? m_GeoObjects[size_t(index)] : nullptr;
}

QM_Light* QM_Model::GetLight(int32_t index) const {
    return index >= 0 && index < m_LightCount ? m_Lights[index] : nullptr;
}

QM_Material* QM_Model::GetMaterial(int32_t position) const {
    return m_Materials ? m_Materials->GetMaterial(position) : nullptr;
}

int32_t QM_Model::FindAttachmentPoint(const char* name) const {
    if (!name) return -1;
    for (int32_t i = 0; i < m_AttachmentPointCount; ++i) {
        const char* pointName = m_AttachmentPoints[i]->GetName();
        // Returns the first point whose name matches exactly; points without a name never match.
        if (pointName && std::strcmp(pointName, name) == 0) return i;
    }
    return -1;
}

void QM_Model::ParseAttachmentData() {
    for (int32_t i = 0; i < m_AttachmentPointCount; ++i)
        if (m_AttachmentPoints[i]->GetUserDataLength() != 0) ParseAttachmentPoint(*m_AttachmentPoints[i]);
}

void QM_Model::ParseAttachmentPoint(QM_AttachmentPt& point) {
    const char* position = point.m_UserData.c_str();
    std::string key, value;
    // Each key is read up to '='; its values are then read up to the end of the line, and unknown
    // keys are skipped by the same loop.
    while (ReadToken(position, '=', '\0', key)) {
        if (key == "type") {
            while (ReadToken(position, ' ', '\r', value)) point.m_TypeFlags |= TypeFlag(value);
        } else if (key == "set") {
            // The first name is the point that gets the link pair, the next
            // two its ends. A line whose first point is unknown, or whose
            // point has no room for another pair, is ignored.
            int32_t j = 0, base = -1, slot = -1;
            while (ReadToken(position, ' ', '\r', value)) {
                // Names in the text omit the prefix, so "set=3 1 2" looks up "att-point3" as the
                // owner and "att-point1" and "att-point2" as the ends of its new link pair.
                const int32_t k = FindAttachmentPoint(("att-point" + value).c_str());
                // When the first name is unknown or the owner is full, base stays -1 and the rest
                // of the line is skipped.
                if (j == 0 && k >= 0) {
                    QM_AttachmentPt* owner = m_AttachmentPoints[k];
                    if (owner->m_LinkCount < QM_AttachmentPt::MAX_LINKS) {
                        base = k;
                        slot = owner->m_LinkCount++;
                    }
                } else if (j == 1 && k >= 0 && base >= 0) {
                    m_AttachmentPoints[base]->m_FirstLinks[slot] = k;
                } else if (j == 2 && k >= 0 && base >= 0) {
                    m_AttachmentPoints[base]->m_SecondLinks[slot] = k;
                }
                ++j;
            }
        } else if (key == "size") {
            while (ReadToken(position, ' ', '\r', value)) m_AttachmentSize = LeadingNumber(value);
        }
    }
}

bool QM_Model::WriteModelFile(qmFile* file) {
    // Writes only in file mode 0; any other mode returns false before anything is written.
    if (!file || file->GetMode() != 0) return false;
    if (!file->WriteBinaryHeader()) return false;
    if (m_Scene && !m_Scene->Write(file)) return false;
    // An empty material list is not written at all, so no empty material chunk appears in the
    // file.
    if (m_Materials && m_Materials->m_Head && !m_Materials->Write(file)) return false;
    if (m_Objects && !m_Objects->Write(file)) return false;
    return true;
}
