// An entity that carries a model placed in the world.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"
#include "world/Entity.h"

class zuEntityModel : public zuEntity {
public:
    zuEntityModel();
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    void SetPosition(const D3DXVECTOR3& position) { m_Position = position; }
    const D3DXVECTOR3& GetPosition() const { return m_Position; }
    void SetShowAxes(bool show) { m_ShowAxes = show; }
    bool IsShowingAxes() const { return m_ShowAxes != 0; }

    static zuTypeInfo s_TypeInfo;

protected:
    D3DXVECTOR3 m_Position;
    unsigned char m_ShowAxes = 0;
};
