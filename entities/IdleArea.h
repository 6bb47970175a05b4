// A place where workers without work gather. Stand-in until idle areas are
// built: its kind, its attraction flag and its position.
#pragma once

#include "entities/GameEntity.h"

class IdleArea : public GameEntity {
public:
    enum { KIND_IDLE_AREA = 36 };

    IdleArea() {
        SetName("IdleArea");
        AddKind(KIND_IDLE_AREA);
    }
    bool GetAttractsEmployees() const { return m_AttractsEmployees; }
    void SetAttractsEmployees(bool attracts) { m_AttractsEmployees = attracts; }
    // Where the workers gather: the area's own position while it has no
    // feature model.
    D3DXVECTOR3 GetFeaturePosition() { return GetPosition(); }

private:
    bool m_AttractsEmployees = true;
};
