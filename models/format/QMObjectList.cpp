// The object list of a model file and its factory of records by type id.
#include "models/format/QM_ObjectList.h"

#include "models/format/QM_Animation.h"
#include "models/format/QM_AttachmentPt.h"
#include "models/format/QM_Camera.h"
#include "models/format/QM_Collision.h"
#include "models/format/QM_DataTag.h"
#include "models/format/QM_GeoObject.h"
#include "models/format/QM_Light.h"
#include "models/format/QM_Primitive.h"
#include "models/format/QM_Skeleton.h"
#include "models/format/qmFile.h"
#include "platform/win32/Win32.h"

// Reads one type id and returns a new, empty record of that kind, whose own Read then takes the
// rest of it. A null file or a failed read gives null. Any other id counts as unknown, and its
// body is skipped so the next member can still be read.
QM_Object* QMObjectList::CreateObject(qmFile* file) {
    int32_t typeId;
    if (!file || !file->ReadInt32(typeId)) return nullptr;
    switch (typeId) {
    case QMID_GEOMOBJECT: return new QM_GeoObject;
    case QMID_CAMERA: return new QM_Camera;
    case QMID_LIGHT: return new QM_Light;
    case QMID_ATTACHMENTPT: return new QM_AttachmentPt;
    case QMID_COLLISION_MESH: return new QM_CollisionMesh;
    case QMID_COLLISION_BOX: return new QM_CollisionBox;
    case QMID_COLLISION_SPHERE: return new QM_CollisionSphere;
    case QMID_COLLISION_CYLINDER: return new QM_CollisionCylinder;
    case QMID_COLLISION_PLANE: return new QM_CollisionPlane;
    case QMID_DATA_TAG: return new QM_DataTag;
    case QMID_ANIMATION: return new QM_Animation;
    case QMID_SKELETON: return new QM_Skeleton;
    case QMID_PRIMITIVE: return new QM_Primitive;
    default: break;
    }
    OutputDebugStringA("**** WARNING **** Encountered Unknown QMF Object Type\n");
    ++m_Unknown;
    // An unknown kind can only be passed over by its size, so its version and size are read here.
    // A size that does not fit in the bytes left marks the list damaged instead of seeking.
    int32_t version, size;
    if (file->ReadInt32(version) && file->ReadInt32(size)) {
        if (file->Fits(size, 1)) file->Seek(size, SEEK_CUR);
        else m_Damaged = true;
    }
    return nullptr;
}

// Reads the list header and then count members. Unknown kinds are skipped and counted in
// m_Unknown. Members whose own Read fails are dropped and counted in m_LeftOut. Only damage or a
// file that ends early fails the whole list.
bool QMObjectList::Read(qmFile* file) {
    if (!QM_Object::CanRead(file)) return false;
    auto fail = [] {
        QM_Object::ShowExporterError("Error Writing QM_ObjectList Data");
        return false;
    };
    int32_t size, count;
    if (!file->ReadInt32(m_Version)) return fail();
    // The size field exists from version 2 on; it is read past and not checked. With a count of
    // 100, at least 800 bytes must remain after the count.
    if (m_Version > 1 && !file->ReadInt32(size)) return fail();
    // Every member takes at least its type id and version.
    if (!file->ReadInt32(count) || !file->Fits(count, 8)) return fail();
    // The counters start fresh on each Read, so they describe the latest load only.
    m_Damaged = false;
    m_LeftOut = 0;
    m_Unknown = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Members still to come with nothing left to read them from: the
        // file was cut short.
        if (file->BytesLeft() == 0) return fail();
        QM_Object* record = CreateObject(file);
        // m_Damaged is set only on the unknown-kind path, where record is null. Stopping here
        // keeps reading from going on inside a record that was never skipped.
        if (m_Damaged) {
            delete record;
            return fail();
        }
        if (record && record->Read(file)) {
            Add(record);
        } else {
            if (record) ++m_LeftOut;
            delete record;
        }
    }
    return true;
}

bool QMObjectList::Write(qmFile* file) {
    if (!file) return false;
    auto fail = [] {
        QM_Object::ShowExporterError("Error Writing QM_ObjectList Data");
        return false;
    };
    const int32_t count = Count();
    if (file->GetMode() == qmFile::MODE_BINARY) {
        if (!file->WriteInt32(m_TypeId) || !file->WriteInt32(m_Version)) return fail();
        // The size is written from version 2 on, which matches the read side: it reads the size
        // for any version above 1.
        if (m_Version >= 2 && !file->WriteInt32(ComputeSize())) return fail();
        if (!file->WriteInt32(count)) return fail();
    } else {
        QM_Object::PrintKey(file, qmIdNames[QMID_OBJECT_LIST]);
        QM_Object::OpenBlock(file);
    }
    // Members write in list order. In text mode they sit inside the list's block, which is closed
    // only after every member has succeeded.
    for (QM_Object* record = m_Head; record; record = record->m_Next)
        if (!record->Write(file)) return fail();
    if (file->GetMode() != qmFile::MODE_BINARY) QM_Object::CloseBlock(file);
    return true;
}
