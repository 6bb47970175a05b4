// A planned route: the positions a mover passes from its start to its goal.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

#include <vector>

class TiXmlElement;

struct PathNode {
    D3DXVECTOR3 position;
};

class EntityPath {
public:
    EntityPath() = default;
    virtual ~EntityPath() = default;

    // Appends a node for every "PathNode" child, then reads "GoalPosition".
    virtual void Load(TiXmlElement* element);
    virtual void Save(TiXmlElement* element);

    void AddNode(const D3DXVECTOR3& position) { m_Nodes.push_back(PathNode{position}); }
    void RemoveNode(int index) {
        if (index >= 0 && index < GetNodeCount()) m_Nodes.erase(m_Nodes.begin() + index);
    }
    int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }
    const PathNode& GetNode(int index) const { return m_Nodes[index]; }
    PathNode& GetNode(int index) { return m_Nodes[index]; }
    const std::vector<PathNode>& GetNodes() const { return m_Nodes; }
    const D3DXVECTOR3& GetGoal() const { return m_Goal; }
    void SetGoal(const D3DXVECTOR3& goal) { m_Goal = goal; }

private:
    std::vector<PathNode> m_Nodes;
    D3DXVECTOR3 m_Goal{0.0f, 0.0f, 0.0f};
};
