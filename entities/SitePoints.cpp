// The camera start point and the person spawn point: markers that a world
// file places and the game world remembers.
#include "entities/CameraStartPoint.h"
#include "entities/PersonSpawnPoint.h"

#include "world/EntityFactory.h"
#include "framework/TypeInfo.h"
#include "game/AppWorld.h"
#include "game/Game.h"

namespace {

// The markers are only for the game type that shows the site's layout.
constexpr int kMarkerGameType = 1;

bool MarkersShown() {
    Game* game = Game::GetInstance();
    return game && game->GetGameType() == kMarkerGameType;
}

}  // namespace

// ---- camera start point -----------------------------------------------------

const char* const CameraStartPoint::MARKER_MODEL = "resources/buildings/spawn_point/spawn_point_cam.qmf";
zuTypeInfo CameraStartPoint::s_TypeInfo("CameraStartPoint", 0, nullptr);
static EntityRegistrar<CameraStartPoint> s_CameraStartPointRegistrar(CameraStartPoint::s_TypeInfo);

CameraStartPoint::CameraStartPoint() { SetName("CameraStartPoint"); }

CameraStartPoint::~CameraStartPoint() = default;

void CameraStartPoint::Initialize() {
    if (!GetWorld()) return;
    zuEntityModel::Initialize();
    if (!GetModel()) LoadModel(MARKER_MODEL);
    if (auto* world = dynamic_cast<AppWorld*>(GetWorld())) world->SetCameraStartPoint(this);
    SetVisible(MarkersShown());
}

// ---- person spawn point -----------------------------------------------------

const char* const PersonSpawnPoint::MARKER_MODEL = "resources/buildings/spawn_point/spawn_point_person.qmf";
zuTypeInfo PersonSpawnPoint::s_TypeInfo("PersonSpawnPoint", 0, nullptr);
static EntityRegistrar<PersonSpawnPoint> s_PersonSpawnPointRegistrar(PersonSpawnPoint::s_TypeInfo);

PersonSpawnPoint::PersonSpawnPoint() { SetName("PersonSpawnPoint"); }

PersonSpawnPoint::~PersonSpawnPoint() = default;

void PersonSpawnPoint::Initialize() {
    if (!GetWorld()) return;
    zuEntityModel::Initialize();
    if (!GetModel()) LoadModel(MARKER_MODEL);
    if (auto* world = dynamic_cast<AppWorld*>(GetWorld())) world->SetPersonSpawnPoint(this);
    SetVisible(MarkersShown());
}
