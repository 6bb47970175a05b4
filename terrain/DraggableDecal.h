// A world entity that paints a texture over a rectangle of terrain cells and
// lets the player reshape or move it with the mouse: a 4 x 4 grid of terrain
// decals plus four one-cell handles on its corners. While it stands it writes
// its value into the world's path grid. Job-site markers, roads and the
// blocked ground of structures are draggable decals.
#pragma once

#include "models/BoundingVolume.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "world/Entity.h"

#include <string>

class zuCollideInfo;
class zuTerrain;
class zuTerrainDecal;

// Kind number of every draggable decal.
constexpr int KIND_DRAGGABLE_DECAL = 9;

class zuDraggableDecal : public zuEntity {
public:
    enum { kPieces = 4, kHandles = 4 };

    zuDraggableDecal();
    ~zuDraggableDecal() override;

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    zuMesh* GetCollisionMesh(bool* more) override;
    zuBoundingVolume* GetBounds() override { return m_HasBounds ? &m_Bounds : nullptr; }
    void SetVisible(bool visible) override;
    // The entity form: no hit record.
    void SetSelected(bool selected, int) override { SetSelected(selected, static_cast<zuCollideInfo*>(nullptr)); }
    bool IsSelected() const override { return m_OwnSelected != 0; }
    void BuildProperties() override;
    bool SetProperties(const zuPropertyList& list) override;

    // A pick's hit record decides the drag: a corner cell drags its handle,
    // any other cell moves the whole decal.
    void SetSelected(bool selected, zuCollideInfo* hit);

    virtual void ShowDecal(bool visible);
    virtual void DragMove(const void* mouseMessage);
    // One step of a handle drag; true when it reshaped the decal.
    virtual bool DragHandle(const void* mouseMessage, int handle);
    virtual void EndDrag();
    virtual bool ShowHandles(bool visible);
    // The one way to reshape or move the decal, in terrain vertex indices.
    virtual void SetCorners(int x1, int z1, int x2, int z2);
    virtual void UpdatePathBlocking(int value);
    // Re-reads the ground under every piece when the cell rectangle overlaps
    // the decal; false when it does not (or there is no terrain).
    virtual bool RebuildInRect(int x1, int z1, int x2, int z2);
    virtual void Rebuild();
    virtual void BuildSubDecals();
    virtual void UpdateBounds();

    int GetWidthCells();
    int GetLengthCells();
    int GetStartCornerX() const { return m_StartCornerX; }
    int GetStartCornerZ() const { return m_StartCornerZ; }
    int GetEndCornerX() const { return m_EndCornerX; }
    int GetEndCornerZ() const { return m_EndCornerZ; }
    int GetRotation() const { return m_Rotation; }
    int GetBlockValue() const { return m_BlockValue; }
    int GetGrabX() const { return m_GrabX; }
    int GetGrabZ() const { return m_GrabZ; }
    bool AreHandlesShown() const { return m_ShowHandles != 0; }
    const std::string& GetTexture() const { return m_Texture; }
    const std::string& GetHandleTexture() const { return m_HandleTexture; }
    const D3DXVECTOR3& GetPosition() const { return m_Position; }
    zuTerrainDecal* GetSubDecal(int row, int column) const { return m_SubDecals[row][column]; }
    zuTerrainDecal* GetHandle(int index) const { return m_Handles[index]; }
    void SetLimitToTextureWidth(bool on) { m_LimitToTextureWidth = on; }
    void SetLimitToTextureLength(bool on) { m_LimitToTextureLength = on; }
    void SetAutoRotateTexture(bool on) { m_AutoRotateTexture = on; }
    void SetTexture(const std::string& name);
    bool ContainsPoint(float x, float z);
    void SetAlpha(float alpha);
    // The terrain cell under the pointer; false without world, terrain or hit.
    bool GetCellUnderMouse(int& x, int& z);
    void Normalize();
    void BuildHandles();
    void RepositionSubDecals();
    void UpdatePosition();

    static zuTypeInfo s_TypeInfo;

protected:
    zuTerrain* GetTerrain() const;
    void RemovePieces();
    void RemoveHandles();
    // Brings corners read from a file onto the terrain's vertex grid, with a log line.
    void BoundCorners();
    // Texture repeats that fit one axis; 0 for a scale that stretches one
    // texture over the whole rectangle.
    static int TileCount(float scale) { return scale > 0.0f ? int(1.0f / scale) : 0; }

    int m_BlockValue = 1;
    int m_ClearValue = 1;
    int m_PathLayer = 0;
    int m_StartCornerX = 0;
    int m_StartCornerZ = 0;
    int m_EndCornerX = 0;
    int m_EndCornerZ = 0;
    int m_GrabX = 0;
    int m_GrabZ = 0;
    int m_WidthCells = 0;
    int m_LengthCells = 0;
    int m_Rotation = 0;
    float m_WidthScale = 0.0f;
    float m_LengthScale = 0.0f;
    zuTerrainDecal* m_SubDecals[kPieces][kPieces] = {};
    zuTerrainDecal* m_Handles[kHandles] = {};
    unsigned char m_ShowHandles = 1;
    unsigned char m_OwnSelected = 0;
    D3DXVECTOR3 m_Position{0.0f, 0.0f, 0.0f};
    std::string m_Texture;
    std::string m_HandleTexture;
    int m_Color = -1;
    zuBoundingVolume m_Bounds;
    bool m_HasBounds = false;
    unsigned char m_LimitToTextureWidth = 0;
    unsigned char m_LimitToTextureLength = 0;
    unsigned char m_AutoRotateTexture = 0;
    int m_MeshCursor = 0;
};
