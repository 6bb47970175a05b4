#include "terrain/QuadTree.h"

// Without nodes the tree files nothing and finds nothing.
zuQuadTree::zuQuadTree() = default;
zuQuadTree::~zuQuadTree() = default;
void zuQuadTree::Render(unsigned char) {}
void zuQuadTree::Initialize(float, float, float) {}
void zuQuadTree::Insert(zuEntity*) {}
void zuQuadTree::Remove(zuEntity*) {}
void zuQuadTree::UpdateEntity(zuEntity*) {}
bool zuQuadTree::QueryOverlapping(zuEntity*, std::vector<zuEntity*>*) { return false; }
bool zuQuadTree::QueryArea(zuEntity*, const zuRect2D&, std::vector<zuEntity*>*) { return false; }
