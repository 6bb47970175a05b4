// An item of the HUD's catalogue as it is ordered: what it costs, how the
// expense is booked, the entity it delivers and its catalogue name.
// Stand-in until the game screens are built: only what the game calls.
#pragma once

#include <string>

class GameEntity;

class InventoryObject {
public:
    InventoryObject() = default;
    InventoryObject(std::string name, float cost, int expenseType, GameEntity* entity)
        : m_Name(std::move(name)), m_Cost(cost), m_ExpenseType(expenseType), m_Entity(entity) {}
    virtual ~InventoryObject() = default;

    float GetCost() const { return m_Cost; }
    void SetCost(float cost) { m_Cost = cost; }
    int GetExpenseType() const { return m_ExpenseType; }
    void SetExpenseType(int type) { m_ExpenseType = type; }
    GameEntity* GetEntity() const { return m_Entity; }
    void SetEntity(GameEntity* entity) { m_Entity = entity; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }

private:
    std::string m_Name;
    float m_Cost = 0.0f;
    int m_ExpenseType = 0;
    GameEntity* m_Entity = nullptr;
};
