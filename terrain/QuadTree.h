// The world's spatial index of entities over the ground plane. The tree is
// fixed when it is initialised: an entity lives in the smallest node whose
// rectangle holds its whole x/z footprint.
#pragma once

#include "framework/Color.h"

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

class zuEntity;
struct zuRect2D;
class SLine;
struct D3DXVECTOR3;

// Rectangles that only touch still overlap.
bool RectsOverlap(const zuRect2D& a, const zuRect2D& b);

struct zuQuadTreeNode {
    float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f;
    // Child 0 low x and low z, 1 high x, 2 high z, 3 both high; -1 absent.
    int32_t children[4] = {-1, -1, -1, -1};
    int32_t parent = -1;
    zuColor debugColor{0.0f, 1.0f, 0.0f, 1.0f};
    std::list<zuEntity*> entities;  // not owned
    // For each kind the tree indexes, the node's entities of that kind in
    // the order they have in `entities`.
    std::vector<std::vector<zuEntity*>> ofKind;

    bool IsLeaf() const { return children[0] <= 0; }
};

class zuQuadTree {
public:
    zuQuadTree();
    virtual ~zuQuadTree();
    // Draws the filed entities inside the view frustum; the flag has no effect.
    virtual void Render(unsigned char flag);

    void Initialize(float width, float length, float minLeafSize);
    void Insert(zuEntity* entity);
    void Remove(zuEntity* entity);
    void UpdateEntity(zuEntity* entity);
    // An entity filed here gained or lost a kind.
    void KindsChanged(zuEntity* entity);
    // Appends every entity of every node the segment may touch; the caller
    // makes the exact tests.
    void QueryRay(const D3DXVECTOR3& start, const D3DXVECTOR3& end, std::vector<zuEntity*>& out);
    bool QueryOverlapping(zuEntity* entity, std::vector<zuEntity*>* out);
    // With a kind of 0 or more, only entities of that kind count. The first
    // query for a kind files the entities of that kind in lists of their
    // own (a few kinds at most), so later queries for it pass the others
    // by; the entities come out in the same order either way.
    bool QueryArea(zuEntity* excluded, const zuRect2D& area, std::vector<zuEntity*>* out, int kind = -1);
    void ToggleDebugDisplay();

    int GetNodeCount() const { return m_NodeCount; }
    const zuQuadTreeNode* GetNode(int index) const;
    float GetMinY() const { return m_MinY; }
    float GetMaxY() const { return m_MaxY; }
    bool GetDebugFlag(int which) const { return which == 0 ? m_DebugDisplay != 0 : m_DebugDisplaySecond != 0; }
    // The three further debug flags, for the tree's own drawing to read.
    void ToggleExtraDebugFlags();
    bool GetExtraDebugFlag(int which) const { return which >= 0 && which < 3 && m_ExtraDebugFlags[which] != 0; }

private:
    int CountNodes(float width, float length, float minLeafSize) const;
    void Build(int node, int& next, float minLeafSize);
    int FindNode(const zuRect2D& footprint) const;
    // The smallest node below `node` holding the footprint (`node` itself
    // when no child does).
    int Descend(int node, const zuRect2D& footprint) const;
    // What FindNode gives, sought from the node the entity was in.
    int FindNodeFrom(int start, const zuRect2D& footprint) const;
    void Widen(zuEntity* entity);
    void Visit(int node);
    bool BoxOutside(int node) const;
    // Takes the graphics manager's current view planes for this Render.
    void CopyFrustum();
    void CollectRay(int node, const SLine& line, std::vector<zuEntity*>& out);
    bool CollectArea(int node, zuEntity* excluded, const zuRect2D& area, std::vector<zuEntity*>* out, int kind);
    bool CollectAreaOfKind(int node, zuEntity* excluded, const zuRect2D& area, std::vector<zuEntity*>* out,
                           int index);
    // The place of `kind` among the indexed kinds, indexing it if there is
    // room; -1 when it is not indexed.
    int KindIndex(int kind);
    void FileKinds(int node, zuEntity* entity);
    void UnfileKinds(int node, zuEntity* entity);
    void RebuildKinds(int node);

    zuQuadTreeNode* m_Nodes = nullptr;
    int32_t m_NodeCount = 0;
    float m_Frustum[6][4] = {};
    float m_MinY = 10000.0f;
    float m_MaxY = -10000.0f;
    uint8_t m_DebugDisplay = 0;
    uint8_t m_DebugDisplaySecond = 0;
    uint8_t m_ExtraDebugFlags[3] = {};
    std::list<zuEntity*> m_LateDraws;
    std::vector<int> m_IndexedKinds;
    // Where each filed entity stands in its node's list, so that taking one
    // out does not walk a crowded node.
    struct Filed {
        int node;
        std::list<zuEntity*>::iterator at;
    };
    std::unordered_map<zuEntity*, Filed> m_Filed;
    void File(int node, zuEntity* entity);
};

