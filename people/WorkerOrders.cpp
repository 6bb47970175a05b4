// The orders the employee panel offers a construction trade, the layout of
// a job-site marker for an order, and the trade's body texture.
#include "people/Worker.h"

#include "entities/GameTask.h"
#include "graphics/RenderState.h"
#include "models/MeshSubset.h"
#include "models/Model.h"
#include "people/PersonHud.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/TerrainMarker.h"
#include "world/World.h"

// The list is cleared before the two orders are added, so a repeated call leaves no duplicates.
// Both orders get an empty TaskCallback; the panel is shown last, and the result is always true.
bool Worker::FillTaskMenu() {
    ClearTaskList();
    CreateTask(GameTask::TASK_DEMOLISHSTRUCTURE, "Demolish Structure", "ui/task_icons/task_demolish.bmp", this,
               TaskCallback(), true);
    CreateTask(GameTask::TASK_BREAK, "Take a Break", "ui/task_icons/task_break.bmp", this, TaskCallback(), true);
    PersonHud::ShowWorkerPanel();
    return true;
}

// Passes true for hideHandles, so the marker's handles are hidden; the equipment operator
// overrides this and passes false.
TerrainMarker* Worker::BeginTaskAreaPlacement(const std::string& terrainType, std::string texture,
                                              bool limitToTextureWidth, bool limitToTextureLength,
                                              bool autoRotateTexture) {
    return PlaceTaskArea(terrainType, std::move(texture), limitToTextureWidth, limitToTextureLength,
                         autoRotateTexture, true);
}

TerrainMarker* Worker::PlaceTaskArea(const std::string& terrainType, std::string texture, bool limitToTextureWidth,
                                     bool limitToTextureLength, bool autoRotateTexture, bool hideHandles) {
    // The HUD is switched into layout mode and the decal manager into MODE_LAYOUT before any
    // marker exists, so they stay switched even when the world is missing and null is returned.
    PersonHud::SetMode(3);
    PersonHud::ShowDoTaskButton(true);
    PersonHud::ShowReleaseButton(false);
    zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
    if (decals) decals->SetMode(zuDraggableDecalManager::MODE_LAYOUT);
    // The marker lives in the world, which deletes it when the player
    // discards the layout; without a world there is nothing to lay out.
    zuWorld* world = GetWorld();
    if (!world) return nullptr;
    auto* marker = new TerrainMarker();
    // The world may refuse the marker now but queue it for later addition; the marker is then kept
    // and given the world by hand. Refused and not queued, nobody else owns it, so it is deleted
    // here.
    if (!world->AddEntity(marker, true, true, false)) {
        if (!world->IsQueuedForAddition(marker)) {
            delete marker;
            return nullptr;
        }
        marker->SetWorld(world);
    }
    if (hideHandles) marker->ShowHandles(false);
    marker->SetLimitToTextureLength(limitToTextureLength);
    marker->SetLimitToTextureWidth(limitToTextureWidth);
    marker->SetAutoRotateTexture(autoRotateTexture);
    marker->SetTerrainType(terrainType);
    // An empty texture is built from the terrain type: "Grade" gives
    // resources/worlds/decals/terrainmarkerGrade.tga.
    if (texture.empty()) texture = "resources/worlds/decals/terrainmarker" + terrainType + ".tga";
    marker->SetTexture(texture);
    // Selecting the marker hands it to the decal manager for dragging; without a manager the
    // marker is still returned.
    if (decals) decals->SetSelected(marker);
    return marker;
}

// Replaces all textures of the model's "body" subset with the one file. With no model, no such
// subset or no render state, nothing changes.
void Worker::ApplyBodyTexture(const char* path) {
    zuModel* model = GetModel();
    zuMeshSubset* body = model ? model->FindSubset("body") : nullptr;
    zuRenderState* state = body ? body->GetRenderState() : nullptr;
    if (!state) return;
    state->ClearTextures();
    state->AddTextureFromFile(path, false, 0, 0, 0, false, false, 1);
}
