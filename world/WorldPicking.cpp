// What lies under a screen point or along a segment.
#include "world/World.h"

bool zuWorld::GetPickRay(int, int, D3DXVECTOR3*, D3DXVECTOR3*) { return false; }

bool zuWorld::Pick(const D3DXVECTOR3&, const D3DXVECTOR3&, zuCollideInfo*, int, int, int) { return false; }
