// The camera the world is drawn from.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"
#include "world/3DObject.h"

class zuCamera : public zu3DObject {
public:
    zuCamera();
    const D3DXMATRIX* GetViewMatrix() const { return &m_View; }
    const D3DXMATRIX* GetProjectionMatrix() const { return &m_Projection; }

protected:
    D3DXMATRIX m_View;
    D3DXMATRIX m_Projection;
};
