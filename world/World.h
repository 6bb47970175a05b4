// The scene root of a game in progress: it owns the entities and the
// environment objects, hands out entity ids and runs the update and draw order.
#pragma once

#include "framework/Property.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "world/3DObject.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;
class zu3DAlphaSorter;
class zuAStarPathManager;
class zuCamera;
class zuEntity;
class zuQuadTree;
class zuRect2D;
class zuSkyBox;
class zuSun;
class zuTerrain;
class zuEntityWaterPlane;
class zuEntityModel;
struct zuCollideInfo;

// Pick flags: what Pick tests, combined by bits.
enum {
    PICK_TERRAIN = 1,
    PICK_SPHERE = 2,
    PICK_BOX = 4,
    PICK_TRIANGLES = 8,
    PICK_INVISIBLE = 0x10,
    PICK_ARENA_ONLY = 0x20,
};

class zuWorld : public zu3DObject {
public:
    zuWorld();
    ~zuWorld() override;

    void Render(unsigned char flag) override;
    void Update(float seconds) override;
    void InvalidateDeviceObjects() override;
    void RestoreDeviceObjects() override;

    virtual void Reserved() {}
    // False when it only queued the entity (during an update or deferred), and
    // when the entity is already listed (a log line; nothing changes).
    virtual bool AddEntity(zuEntity* entity, bool visible, bool assignNewID, bool defer);
    virtual bool RemoveEntity(zuEntity* entity);
    virtual int ReleaseEntitiesByName(const std::string& name);
    virtual void InitializeEntities();
    virtual std::string ReservedText1() { return std::string(); }
    virtual std::string ReservedText2() { return std::string(); }
    virtual std::string ReservedText3() { return std::string(); }
    virtual std::string ReservedText4() { return std::string(); }
    virtual std::string ReservedText5() { return std::string(); }
    virtual void CycleDebugDisplay();
    virtual void Clear();
    virtual void BuildProperties();
    virtual zuEntityModel* CreateDefaultEntityModel();
    virtual void Load(TiXmlElement* element, bool loadStates);
    virtual void Save(TiXmlElement* element, bool saveStates);
    virtual void PostLoadEntities();
    virtual void LoadEntities(TiXmlElement* element);
    virtual void LoadEntityStates(TiXmlElement* element);
    virtual void SaveEntityStates(TiXmlElement* element);
    virtual void ResolveEntityReferences();
    virtual void UpdateEntityInQuadTree(zuEntity* entity);
    // Keeps the quadtree's lists by kind right when a filed entity's kinds change.
    void EntityKindsChanged(zuEntity* entity);
    virtual void CreateTerrain(const std::string& heightmap, float width, float height, float length,
                               bool vertexLight);
    virtual zuPropertyList& GetProperties();
    virtual bool SetProperties(const zuPropertyList& list);
    virtual void ResetPathManager();
    virtual zuTerrain* CreateTerrainObject();

    // World file. False when the file cannot be opened or holds no world
    // document (the world is then loaded from nothing).
    bool LoadFile(const std::string& path, bool loadStates);
    // Reads a world file into the document: its root "World", or null (and
    // a log line) when the file cannot be opened or holds no world.
    static TiXmlElement* ReadFile(const std::string& path, TiXmlDocument& document);
    // Writes through a temporary file that replaces the old one only when
    // complete; a link named as the file or a folder on its way is refused.
    bool SaveFile(const std::string& path, bool saveStates);
    // The world document written into an open file.
    bool WriteFile(FILE* file, bool saveStates);
    void SaveEntities(TiXmlElement* element);
    bool LoadArena(const std::string& arenaID, bool initialize);
    void ApplyInitDataToEntities();

    // Entities and their ids.
    void AssignNewEntityID(zuEntity* entity);
    bool _StoreUniqueEntityIdentifier(int id);
    void ReleaseEntityID(int id);
    void RemoveFromUpdateList(zuEntity* entity);
    void DeleteEntity(zuEntity* entity, bool defer);
    // Waiting to join the entity list at the next update (AddEntity returned false).
    bool IsQueuedForAddition(const zuEntity* entity) const;
    // In the entity list or waiting to join it. A world being cleared takes
    // each entity out of its list before deleting it, so an entity's
    // destructor asks this before deleting the pieces it made.
    bool Holds(const zuEntity* entity) const;
    void AddLight(zu3DObject* light);
    void RemoveLight(zu3DObject* light);
    void AddToAlphaSorter(zu3DObject* billboard);
    void RemoveFromAlphaSorter(zu3DObject* object);

    // Queries.
    zuEntity* FindEntityByID(int id) const;
    zuEntity* FindEntityByName(const std::string& name) const;
    int FindEntitiesByName(const std::string& name, std::vector<zuEntity*>& out) const;
    int FindEntitiesByClassName(const std::string& className, std::vector<zuEntity*>& out) const;
    std::vector<zuEntity*> GetEntitiesOfKind(int kind) const;
    // The same without a copy, valid until the list or a kind changes.
    const std::vector<zuEntity*>& EntitiesOfKind(int kind) const;
    bool FindOverlappingEntities(zuEntity* entity, std::vector<zuEntity*>* out);
    // With a kind of 0 or more, only entities of that kind are found.
    bool FindEntitiesInArea(zuEntity* excluded, const zuRect2D& area, std::vector<zuEntity*>* out, int kind = -1);

    // Picking: the ray from the camera through a screen point, and the
    // nearest hit along a segment (an entity at practically the terrain
    // point's distance wins over the ground).
    bool GetPickRay(int x, int y, D3DXVECTOR3* origin, D3DXVECTOR3* direction);
    bool Pick(const D3DXVECTOR3& start, const D3DXVECTOR3& end, zuCollideInfo* info, int flags,
              int requiredKind, int excludedKind);

    // Fog, pause and debugging.
    void SetFogEnabled(bool enabled);
    void SetFogStart(float start);
    void SetFogEnd(float end);
    void SetFogDensity(float density);
    void SetFogColor(unsigned int color);
    bool IsFogEnabled() const { return m_FogEnabled != 0; }
    float GetFogStart() const { return m_FogStart; }
    float GetFogEnd() const { return m_FogEnd; }
    float GetFogDensity() const { return m_FogDensity; }
    unsigned int GetFogColor() const { return m_FogColor; }
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused != 0; }
    int GetDebugDisplayStep() const { return m_DebugStep; }
    bool IsDebugRayOn() const { return m_DebugRay != 0; }
    bool IsIterating() const { return m_Iterating != 0; }
    void ApplyCameraTransforms();

    // Accessors.
    const std::vector<zuEntity*>& GetEntities() const { return m_Entities; }
    const std::vector<zuEntity*>& GetUpdatableEntities() const { return m_Updatable; }
    const std::vector<int>& GetEntityIDs() const { return m_EntityIDs; }
    zuCamera* GetCamera() const { return m_Camera; }
    // The camera takes over the graphics manager's current camera when the
    // one it replaces held it; the world registers its camera as it draws.
    void SetCamera(zuCamera* camera);
    zuQuadTree* GetQuadTree() const { return m_QuadTree; }
    zuTerrain* GetTerrain() const { return m_Terrain; }
    zuAStarPathManager* GetPathManager() const { return m_PathManager; }
    zuEntity* GetArena() const { return m_Arena; }
    const std::string& GetArenaID() const { return m_ArenaID; }
    zuSkyBox* GetSkyBox() const { return m_SkyBox; }
    zuSun* GetSun() const { return m_Sun; }
    zuEntityWaterPlane* GetWaterPlane() const { return m_WaterPlane; }
    zu3DAlphaSorter* GetAlphaSorter() const { return m_AlphaSorter; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetPreview() const { return m_Preview; }
    const std::string& GetDescription() const { return m_Description; }
    float GetVersion() const { return m_Version; }
    const D3DXVECTOR2& GetStartPoint() const { return m_StartPoint; }
    void SetStartPoint(const D3DXVECTOR2& point) { m_StartPoint = point; }
    const D3DXQUATERNION& GetStartRotation() const { return m_StartRotation; }
    void SetStartRotation(const D3DXQUATERNION& rotation) { m_StartRotation = rotation; }

protected:
    void ApplyQueues();
    // Takes the entity out of every queue; true when it was waiting to be added.
    bool ForgetQueued(zuEntity* entity);
    void UpdateDebugRay(float normalLength);
    void UpdateSoundListener();
    void LoadFog(TiXmlElement* element);
    void SaveFog(TiXmlElement* element);
    void LoadStart(TiXmlElement* element);

    std::string m_Name;
    std::string m_Preview;
    std::string m_Description;
    std::vector<zuEntity*> m_Entities;
    // Entities of each kind in the list's order, kept from one change of the
    // list or of an entity's kinds to the next: machines look each other up
    // by kind many times a frame among thousands of people.
    struct KindList {
        uint64_t version = ~uint64_t(0);
        std::vector<zuEntity*> entities;
    };
    mutable std::array<KindList, 64> m_KindLists;
    uint64_t m_ListVersion = 0;
    unsigned char m_Paused = 0;
    D3DXVECTOR2 m_StartPoint{0.0f, 0.0f};
    D3DXQUATERNION m_StartRotation{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<zuEntity*> m_DeletionQueue;
    std::vector<zuEntity*> m_RemovalQueue;
    std::vector<zuEntity*> m_AdditionQueue;
    std::vector<zuEntity*> m_Updatable;
    std::vector<zuEntity*> m_UpdateRemovalQueue;
    // Entities released by name during an update, released at the next one.
    std::vector<zuEntity*> m_ReleaseQueue;
    zuCamera* m_Camera = nullptr;
    zuCamera* m_OwnCamera = nullptr;
    int m_DebugStep = 0;
    unsigned char m_DebugRay = 0;
    unsigned char m_Iterating = 0;
    std::vector<zu3DObject*> m_Lights;
    std::vector<int> m_EntityIDs;
    zuSkyBox* m_SkyBox = nullptr;
    zuTerrain* m_Terrain = nullptr;
    zuEntityWaterPlane* m_WaterPlane = nullptr;
    zuSun* m_Sun = nullptr;
    zu3DAlphaSorter* m_AlphaSorter = nullptr;
    zuQuadTree* m_QuadTree = nullptr;
    zuAStarPathManager* m_PathManager = nullptr;
    zuPropertyList m_Properties;
    float m_Version = 1.1f;
    zuEntity* m_Arena = nullptr;
    std::string m_ArenaID;
    unsigned char m_FogEnabled = 0;
    float m_FogStart = 20.0f;
    float m_FogEnd = 200.0f;
    float m_FogDensity = 0.0f;
    unsigned int m_FogColor = 0xFFE1F8EE;
};
