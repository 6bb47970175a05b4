// Collision shapes: a placed base record and its five kinds.
#pragma once

#include "models/format/QM_Mesh.h"
#include "models/format/QM_NodeTM.h"

// Base of every collision kind. It handles the name and placement, and each kind adds its fields
// through the shape hooks below. Built directly, it has type QMID_COLLISION_OBJECT and stores
// nothing after the placement.
class QM_CollisionObject : public QM_Object {
public:
    QM_CollisionObject(int32_t typeId = QMID_COLLISION_OBJECT) : QM_Object(typeId, 2) {}

    bool Write(qmFile* file) override;
    bool Read(qmFile* file) override;
    int32_t ComputeSize() override;

    QM_NodeTM m_NodeTM;

protected:
    // What a kind stores after the node transform.
    virtual bool ReadShape(qmFile*) { return true; }
    // ReadShape, WriteShape and ShapeSize must describe the same bytes in the same order, since
    // ComputeSize relies on ShapeSize for the size in the header.
    virtual bool WriteShape(qmFile*) { return true; }
    virtual void PrintShape(qmFile*) {}
    virtual int32_t ShapeSize() { return 0; }
    // Null means a failed shape shows no extra message; Read checks for null before showing.
    virtual const char* ReadError() const { return nullptr; }
    virtual const char* WriteError() const { return "Error Writing QM_CollisionObject Data"; }
    // Shared by the kinds' PrintShape methods, one key and one float per line.
    static void PrintValue(qmFile* file, const char* key, float value);
};

class QM_CollisionMesh : public QM_CollisionObject {
public:
    QM_CollisionMesh() : QM_CollisionObject(QMID_COLLISION_MESH) {}
    // Stored as a full sub-record, so its header counts in ShapeSize as well as its body.
    QM_Mesh m_Mesh;

protected:
    bool ReadShape(qmFile* file) override;
    bool WriteShape(qmFile* file) override;
    void PrintShape(qmFile* file) override;
    int32_t ShapeSize() override;
    const char* ReadError() const override { return "Error Reading CollisionMesh Data"; }
    const char* WriteError() const override { return "Error Writing QM_CollisionMesh Data"; }
};

class QM_CollisionBox : public QM_CollisionObject {
public:
    QM_CollisionBox() : QM_CollisionObject(QMID_COLLISION_BOX) {}
    float m_Length = 0.0f, m_Width = 0.0f, m_Height = 0.0f;

protected:
    bool ReadShape(qmFile* file) override;
    bool WriteShape(qmFile* file) override;
    void PrintShape(qmFile* file) override;
    // Three 4-byte floats: length, width and height.
    int32_t ShapeSize() override { return 12; }
    const char* ReadError() const override { return "Error Reading CollisionBox Data"; }
    const char* WriteError() const override { return "Error Writing QM_CollisionBox Data"; }
};

class QM_CollisionSphere : public QM_CollisionObject {
public:
    QM_CollisionSphere() : QM_CollisionObject(QMID_COLLISION_SPHERE) {}
    float m_Radius = 0.0f;

protected:
    bool ReadShape(qmFile* file) override;
    bool WriteShape(qmFile* file) override;
    void PrintShape(qmFile* file) override;
    // One 4-byte float, the radius.
    int32_t ShapeSize() override { return 4; }
    const char* ReadError() const override { return "Error Reading CollisionSphere Data"; }
    const char* WriteError() const override { return "Error Writing QM_CollisionSphere Data"; }
};

class QM_CollisionCylinder : public QM_CollisionObject {
public:
    QM_CollisionCylinder() : QM_CollisionObject(QMID_COLLISION_CYLINDER) {}
    float m_Radius = 0.0f, m_Height = 0.0f;

protected:
    bool ReadShape(qmFile* file) override;
    bool WriteShape(qmFile* file) override;
    void PrintShape(qmFile* file) override;
    // Two 4-byte floats, radius and height.
    int32_t ShapeSize() override { return 8; }
    const char* ReadError() const override { return "Error Reading CollisionCylinder Data"; }
    const char* WriteError() const override { return "Error Writing QM_CollisionCylinder Data"; }
};

class QM_CollisionPlane : public QM_CollisionObject {
public:
    QM_CollisionPlane() : QM_CollisionObject(QMID_COLLISION_PLANE) {}
    float m_Length = 0.0f, m_Width = 0.0f;

protected:
    bool ReadShape(qmFile* file) override;
    bool WriteShape(qmFile* file) override;
    void PrintShape(qmFile* file) override;
    // Two 4-byte floats, length and width.
    int32_t ShapeSize() override { return 8; }
    const char* ReadError() const override { return "Error Reading CollisionPlane Data"; }
    const char* WriteError() const override { return "Error Writing QM_CollisionPlane Data"; }
};
