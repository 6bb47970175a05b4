// A HUD catalogue entry, and the order record of a purchase: what it costs,
// how the expense is booked (its kind), the entity it delivers and what the
// catalogue shows of it.
#pragma once

#include <string>

class GameEntity;

// The kinds of the HUD's catalogues, also the expense type of a purchase.
enum InventoryKind { INVENTORY_EMPLOYEE = 0, INVENTORY_EQUIPMENT = 1, INVENTORY_STRUCTURE = 2, INVENTORY_ITEM = 4 };

class InventoryObject {
public:
    InventoryObject() = default;
    InventoryObject(std::string name, float cost, int expenseType, GameEntity* entity)
        : m_Name(std::move(name)), m_Cost(cost), m_ExpenseType(expenseType), m_Entity(entity) {}
    InventoryObject(const InventoryObject&) = default;
    InventoryObject& operator=(const InventoryObject&) = default;
    // The entity is never the entry's to delete.
    virtual ~InventoryObject() = default;

    virtual float GetCost() const { return m_Cost; }
    void SetCost(float cost) { m_Cost = cost; }
    int GetExpenseType() const { return m_ExpenseType; }
    void SetExpenseType(int type) { m_ExpenseType = type; }
    int GetKind() const { return m_ExpenseType; }
    void SetKind(int kind) { m_ExpenseType = kind; }
    GameEntity* GetEntity() const { return m_Entity; }
    void SetEntity(GameEntity* entity) { m_Entity = entity; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetTypeName() const { return m_TypeName; }
    void SetTypeName(const std::string& name) { m_TypeName = name; }
    const std::string& GetIcon() const { return m_Icon; }
    void SetIcon(const std::string& icon) { m_Icon = icon; }
    const std::string& GetDescription() const { return m_Description; }
    void SetDescription(const std::string& text) { m_Description = text; }
    const std::string& GetShortDescription() const { return m_ShortDescription; }
    void SetShortDescription(const std::string& text) { m_ShortDescription = text; }
    const std::string& GetInitID() const { return m_InitID; }
    void SetInitID(const std::string& id) { m_InitID = id; }

private:
    std::string m_Name;
    float m_Cost = 0.0f;
    int m_ExpenseType = 0;
    GameEntity* m_Entity = nullptr;
    std::string m_TypeName;
    std::string m_Icon;
    std::string m_Description;
    std::string m_ShortDescription;
    std::string m_InitID;
};
