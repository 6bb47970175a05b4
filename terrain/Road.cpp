/*
 * Defines the Road entity type, a draggable decal registered with the entity factory under its
 * type info. A road is given the road kind, a cheap path cost, its textures and a quarter scale,
 * with texture width limiting and automatic rotation on. It joins the road decal group when made.
 * On destruction it leaves the group and sets path blocking back to its clear value.
 */
#include "terrain/Road.h"

#include "world/EntityFactory.h"
#include "framework/TypeInfo.h"
#include "terrain/DraggableDecalManager.h"
#include "world/AStarPathManager.h"

zuTypeInfo Road::s_TypeInfo("Road", 2, &zuDraggableDecal::s_TypeInfo);
static EntityRegistrar<Road> s_RoadRegistrar(Road::s_TypeInfo);

Road::Road() {
    m_Name = "Road";
    AddKind(KIND_ROAD);
    m_BlockValue = PATH_VALUE_CHEAP;
    m_Texture = "resources/worlds/decals/road.dds";
    m_HandleTexture = "resources/worlds/decals/handle.bmp";
    m_WidthScale = 0.25f;
    m_LengthScale = 0.25f;
    m_LimitToTextureWidth = 1;
    m_AutoRotateTexture = 1;
    if (zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance())
        manager->Add(DECAL_GROUP_ROAD, this);
}

Road::~Road() {
    if (zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance())
        manager->RemoveFromGroup(DECAL_GROUP_ROAD, this);
    UpdatePathBlocking(m_ClearValue);
}
