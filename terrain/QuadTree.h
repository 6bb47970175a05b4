// The world's spatial index of entities over the ground plane.
#pragma once

#include <vector>

class zuEntity;
class zuRect2D;

class zuQuadTree {
public:
    zuQuadTree();
    virtual ~zuQuadTree();
    virtual void Render(unsigned char flag);

    void Initialize(float width, float length, float minLeafSize);
    void Insert(zuEntity* entity);
    void Remove(zuEntity* entity);
    void UpdateEntity(zuEntity* entity);
    bool QueryOverlapping(zuEntity* entity, std::vector<zuEntity*>* out);
    bool QueryArea(zuEntity* excluded, const zuRect2D& area, std::vector<zuEntity*>* out);
};
