/*
 * Draws the base mesh with the view translation zeroed, then restores the saved view so later
 * draws are unaffected.
 */
#include "graphics/RotationOnlyMesh.h"

#include "graphics/GraphicsManager.h"

void zuRotationOnlyMesh::Render(uint8_t flag) {
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!device) return;
    D3DXMATRIX saved, rotation;
    device->GetTransform(D3DTS_VIEW, &saved);
    rotation = saved;
    rotation._41 = rotation._42 = rotation._43 = 0.0f;
    device->SetTransform(D3DTS_VIEW, &rotation);
    zuMesh::Render(flag);
    device->SetTransform(D3DTS_VIEW, &saved);
}
