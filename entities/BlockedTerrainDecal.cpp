/*
 * Registers the decal with the entity factory and keeps each instance in the decal manager's
 * blocked group from construction to destruction.
 */
#include "entities/BlockedTerrainDecal.h"

#include "world/EntityFactory.h"
#include "framework/TypeInfo.h"
#include "terrain/DraggableDecalManager.h"
#include "world/AStarPathManager.h"

zuTypeInfo BlockedTerrainDecal::s_TypeInfo("BlockedTerrainDecal", 2, &zuDraggableDecal::s_TypeInfo);
static EntityRegistrar<BlockedTerrainDecal> s_BlockedTerrainDecalRegistrar(BlockedTerrainDecal::s_TypeInfo);

BlockedTerrainDecal::BlockedTerrainDecal() {
    m_Name = "BlockedTerrainDecal";
    m_BlockValue = PATH_VALUE_BLOCKED;
    m_Texture = "resources/worlds/decals/blocked.bmp";
    m_HandleTexture = "resources/worlds/decals/handle.bmp";
    if (zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance())
        manager->Add(DECAL_GROUP_BLOCKED, this);
}

BlockedTerrainDecal::~BlockedTerrainDecal() {
    if (zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance())
        manager->RemoveFromGroup(DECAL_GROUP_BLOCKED, this);
    // Runs after leaving the group and writes m_ClearValue where the constructor set m_BlockValue.
    UpdatePathBlocking(m_ClearValue);
}
