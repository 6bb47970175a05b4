// A job-site marker: the draggable decal that orders work on the ground. Its
// terrain type says what is to be done there (or what the ground has become)
// and which value it writes into the path grid; workers and machines tick its
// cells off one by one in its completion grid and show their progress in a
// linked progress decal.
#pragma once

#include "framework/Set.h"
#include "terrain/DraggableDecal.h"

#include <string>

class DynamicDecal;

constexpr int KIND_TERRAIN_MARKER = 22;
// A filled trench with its pipe laid: it joins the site's pipe network.
constexpr int KIND_FINISHED_PIPE = 18;

// Terrain type codes.
enum {
    TERRAIN_TYPE_NONE = 0,
    TERRAIN_TYPE_ROUGH = 1,
    TERRAIN_TYPE_DUMP = 2,
    TERRAIN_TYPE_SMOOTH = 3,
    TERRAIN_TYPE_FOREST = 4,
    TERRAIN_TYPE_GRADE = 5,
    TERRAIN_TYPE_GRADED = 6,
    TERRAIN_TYPE_PAVED = 7,
    TERRAIN_TYPE_BLOCKED = 8,
    TERRAIN_TYPE_LANDSCAPED = 9,
    TERRAIN_TYPE_EXCAVATED = 10,
    TERRAIN_TYPE_PIPELAID = 11,
    TERRAIN_TYPE_DIRT_DUMP_PILE = 12,
    TERRAIN_TYPE_DIRT_PICKUP_PILE = 13,
    TERRAIN_TYPE_PIPE_FINISHED = 14,
};

class TerrainMarker : public zuDraggableDecal {
public:
    TerrainMarker();
    ~TerrainMarker() override;

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void Initialize() override;
    void Update(float dt) override;
    void SetCorners(int x1, int z1, int x2, int z2) override;
    void BuildProperties() override;
    bool SetProperties(const zuPropertyList& list) override;

    virtual std::string GetTerrainTypeName(int code);
    virtual void UpdateMarkerBlocking();
    virtual bool SetTerrainType(const std::string& name);
    virtual void SetCellPending(int x, int z);
    virtual void SetCellDone(int x, int z);
    // box: two world corners, put in order in place.
    virtual void SetAreaPending(D3DXVECTOR3* box);
    virtual void SetAreaDone(D3DXVECTOR3* box);
    virtual bool IsUntouched();
    virtual bool IsComplete();
    virtual float GetDoneFraction();
    virtual float GetPendingFraction();
    virtual bool IsCellPending(int x, int z);
    virtual bool IsCellDone(int x, int z);

    int GetTerrainType() const { return m_TerrainType; }
    const std::string& GetTerrainTypeNameText() const { return m_TerrainTypeName; }
    bool IsInUse() const { return m_InUse != 0; }
    bool IsCommited() const { return m_Commited != 0; }
    void SetInUse(bool inUse);
    void StartFade(float seconds) { m_FadeTime = m_FadeMark = seconds; }
    float GetFadeTime() const { return m_FadeTime; }
    bool ContainsEntity(zuEntity* entity);
    // The path value the terrain type writes.
    int GetPathValue() const;
    int GetCellCount() const { return m_CellCount; }
    const zuSet& GetCompletion() const { return m_Completion; }

    // The type code of a name from "InitData/TerrainTypes.xml" (read once),
    // ignoring case; 0 for a name it does not list.
    static int LookUpTerrainType(const std::string& name);
    // Reads the names and codes of a terrain-type list over the game's own
    // types; false, with the game's own types alone, when it cannot be read
    // or lists none.
    static bool LoadTerrainTypes(const std::string& path);
    // Told of every marker as it goes, so that whatever still aims at it
    // (a job on it) can let go; one handler at a time, none to stop.
    using GoneHandler = void (*)(TerrainMarker* marker);
    static void SetGoneHandler(GoneHandler handler);

    DynamicDecal* linkedDecal = nullptr;
    unsigned char StartLeft = 0;
    unsigned char StartLower = 0;

    static zuTypeInfo s_TypeInfo;

private:
    void ResetCompletion();
    // The bit of a cell of the rectangle, or -1 outside it.
    int CellBit(int x, int z) const;
    void SetArea(D3DXVECTOR3* box, bool pending);

    int m_TerrainType = TERRAIN_TYPE_NONE;
    std::string m_TerrainTypeName;
    zuSet m_Completion;
    int m_CellCount = 0;
    unsigned char m_InUse = 0;
    unsigned char m_Commited = 0;
    float m_FadeTime = 0.0f;
    float m_FadeMark = 0.0f;
    float m_TimePlaced = 0.0f;
};
