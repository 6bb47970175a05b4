// The base of everything that lives in a world.
#pragma once

#include "framework/RefCountable.h"
#include "framework/Property.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;
class zuBoundingVolume;
class zuMesh;
class zuModel;
class zuTypeInfo;
class zuWorld;
struct D3DXMATRIX;
struct zuInitData;
struct zuInitDataWalk;

class zuEntity : public IRefCountable {
public:
    zuEntity();
    ~zuEntity() override;

    virtual const std::string& GetClassName() const;
    virtual int GetClassBaseCount() const;
    virtual const zuTypeInfo* GetTypeInfo() const;
    virtual void Load(TiXmlElement* element);
    virtual void Save(TiXmlElement* element);
    virtual void PostLoad() {}
    virtual void LoadState(TiXmlElement*) {}
    virtual void SaveState(TiXmlElement* element);
    virtual void ResolveReferences() {}
    virtual void Initialize() {}
    virtual void Render(unsigned char) {}
    virtual void Update(float) {}
    // The next mesh for triangle tests; "more" says whether others follow.
    virtual zuMesh* GetCollisionMesh(bool* more);
    virtual zuBoundingVolume* GetBounds() { return nullptr; }
    virtual bool GetWorldMatrix(D3DXMATRIX*) { return false; }
    virtual void SetVisible(bool visible) { m_Visible = visible; }
    virtual zuPropertyList& GetProperties();
    virtual bool SetProperties(const zuPropertyList& list);
    virtual void RestoreDeviceObjects() {}
    virtual void InvalidateDeviceObjects() {}
    virtual void Reserved(float) {}
    virtual void SetSelected(bool selected, int) { m_Selected = selected; }
    virtual bool IsSelected() const { return m_Selected; }
    virtual void BuildProperties();
    // The model whose clips the world steps each frame; null for entities
    // without one (asked of every updating entity, so no cast is needed).
    virtual zuModel* GetAnimatedModel() { return nullptr; }

    // Init data: the "Entity" record of the id, its includes first.
    void LoadInitData(const std::string& uniqueID);
    void ApplyInitData(zuInitData* record);
    static std::string GetInitDataClassType(zuInitData* record);
    // A new entity of the record's class, loaded from it; with a world it is
    // added (with a new id), initialised and owned by the world.
    static zuEntity* CreateFromInitData(const std::string& uniqueID, zuWorld* world);

    void AddKind(int kind);
    // Asked of every entity an area query passes: kept inline on the entity.
    bool HasKind(int kind) const { return kind >= 0 && kind < 64 && (m_Kinds >> kind & 1u) != 0; }
    bool RemoveKind(int kind);

    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetName() const { return m_Name; }
    bool HasName(const std::string& name) const { return m_Name == name; }
    const std::string& GetInitUniqueID() const { return m_InitUniqueID; }
    void SetInitUniqueID(const std::string& id) { m_InitUniqueID = id; }
    void SetWorld(zuWorld* world) { m_World = world; }
    zuWorld* GetWorld() const { return m_World; }
    int GetEntityID() const { return m_EntityID; }
    void SetEntityID(int id) { m_EntityID = id; }
    // No two entities of a run share it: the world hands a freed id to the
    // next entity it adds, so one held by its id is told apart by this.
    uint64_t GetSerial() const { return m_Serial; }

    void SetCollidable(bool flag) { m_Collidable = flag; }
    bool IsCollidable() const { return m_Collidable; }
    void SetSaveable(bool flag) { m_Saveable = flag; }
    bool IsSaveable() const { return m_Saveable; }
    bool IsVisible() const { return m_Visible; }
    void SetSelectable(bool flag) { m_Selectable = flag; }
    bool IsSelectable() const { return m_Selectable; }
    void SetUpdatable(bool flag) { m_Updatable = flag; }
    bool IsUpdatable() const { return m_Updatable; }
    void SetDrawLate(bool flag) { m_DrawLate = flag; }
    bool IsDrawLate() const { return m_DrawLate; }
    void SetDrawn(bool flag) { m_Drawn = flag; }
    bool IsDrawn() const { return m_Drawn; }
    void SetPickMode(unsigned char mode) { m_PickMode = mode; }
    unsigned char GetPickMode() const { return m_PickMode; }
    void SetQuadTreeNode(int node) { m_QuadTreeNode = node; }
    int GetQuadTreeNode() const { return m_QuadTreeNode; }

    static zuTypeInfo s_TypeInfo;

protected:
    unsigned char m_DrawLate = 0;
    unsigned char m_Selected = 0;
    std::string m_InitUniqueID;
    std::string m_Name;
    zuWorld* m_World = nullptr;
    // One bit per kind number, 0 to 63 (every entity is of kind 1), kept by
    // the flags the area queries read with it.
    uint64_t m_Kinds = uint64_t(1) << 1;
    unsigned char m_Collidable = 1;
    unsigned char m_Saveable = 1;
    unsigned char m_Visible = 1;
    unsigned char m_Selectable = 1;
    zuPropertyList m_Properties;
    unsigned char m_PickMode = 1;
    int m_EntityID = -1;
    int m_QuadTreeNode = -1;
    unsigned char m_Drawn = 0;
    unsigned char m_Updatable = 1;

private:
    void LoadInitData(const std::string& requestedID, zuInitDataWalk& walk);
    void ApplyInitData(zuInitData* record, zuInitDataWalk& walk);

    uint64_t m_Serial;
};
