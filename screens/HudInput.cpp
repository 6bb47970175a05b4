// The HUD's input over the site: picking, the selection and the orders it
// gives a selected worker, the mouse and the keys, and the input actions.
#include "screens/GameWindows.h"

#include "entities/ConstructionPhaser.h"
#include "entities/EntityStructure.h"
#include "entities/FloatingModel.h"
#include "entities/IdleArea.h"
#include "entities/ResourceContainer.h"
#include "framework/Log.h"
#include "framework/input/InputMgr.h"
#include "framework/sound/SoundWizard.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/GameCamera.h"
#include "game/GameWindowTable.h"
#include "gui/Cursor.h"
#include "gui/GUIManager.h"
#include "gui/layout/Group.h"
#include "gui/widgets/Button.h"
#include "models/BoundingVolume.h"
#include "people/Worker.h"
#include "people/Worker_EquipmentOperator.h"
#include "people/Worker_Foreman.h"
#include "platform/win32/Win32.h"
#include "terrain/CollideInfo.h"
#include "terrain/DraggableDecal.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainDecal.h"
#include "terrain/TerrainMarker.h"
#include "vehicles/EntityVehicle.h"
#include "world/SpawnPoint.h"
#include "world/World.h"

namespace {

// Picks cast from the ray's origin to origin + direction * 2000.
constexpr float kPickLength = 2000.0f;
// This value is passed as the last argument of every Pick here, and SelectEntity also refuses any
// entity of this kind.
constexpr int kTreeKind = 10;
constexpr int kEntityPick = PICK_TRIANGLES | PICK_INVISIBLE;
constexpr int kDemolishPick = PICK_BOX | PICK_TRIANGLES;
constexpr float kEighthTurn = 0.7853982f;
const char* const kEyeUp = "ui/qor_hud/camera_btn_eye_up.tga";
const char* const kEyeOver = "ui/qor_hud/camera_btn_eye_over.tga";
const char* const kHorn = "resources/sounds/vehicles/generic/airHorn.wav";

// An entity whose count of references fell below zero is on its way out.
bool IsDestroyed(const zuEntity* entity) { return entity && entity->GetRefCount() < 0; }

template <class T>
T* Cast(zuEntity* entity) {
    return dynamic_cast<T*>(entity);
}

}  // namespace

GameCamera* GameHudWindow::GetGameCamera() const {
    // The game camera is only reachable through an AppWorld; any other world yields null.
    AppWorld* world = dynamic_cast<AppWorld*>(m_World);
    return world ? world->GetGameCamera() : nullptr;
}

bool GameHudWindow::PickTerrain(D3DXVECTOR3& point) {
    if (!m_World) return false;
    // The mouse point is the one stored by the latest mouse handler, not a fresh cursor query.
    const guiPoint mouse = m_MousePoint;
    D3DXVECTOR3 origin, direction;
    if (!m_World->GetPickRay(mouse.x, mouse.y, &origin, &direction)) return false;
    zuCollideInfo hit;
    if (!m_World->Pick(origin, origin + direction * kPickLength, &hit, PICK_TERRAIN, 0, kTreeKind)) return false;
    // The caller's point is written only on a terrain hit and is untouched on any failure.
    point = hit.point;
    return true;
}

zuEntity* GameHudWindow::PickEntity(int flags, zuCollideInfo* hit) {
    // A hit record is required; without one no pick is made.
    if (!m_World || !hit) return nullptr;
    const guiPoint mouse = m_MousePoint;
    D3DXVECTOR3 origin, direction;
    if (!m_World->GetPickRay(mouse.x, mouse.y, &origin, &direction)) return nullptr;
    if (!m_World->Pick(origin, origin + direction * kPickLength, hit, flags, 0, kTreeKind)) return nullptr;
    return hit->entity;
}

void GameHudWindow::SelectEntity(GameEntity* entity, bool) {
    if (m_World) {
        // With a site, the full selection runs and the bool argument is ignored.
        SelectEntity(static_cast<zuEntity*>(entity), nullptr);
        return;
    }
    // Without a site there is nobody to order: the selection is only kept.
    m_Selection = entity;
    m_SelectedEntity = entity;
    // The selected person is null unless the entity is a Worker.
    m_SelectedPerson = dynamic_cast<Worker*>(static_cast<zuEntity*>(entity));
}

void GameHudWindow::Deselect(GameEntity* entity) {
    if (!entity) return;
    // A placed racetrack piece that goes is no longer joined to.
    m_RacetrackPieces.erase(std::remove(m_RacetrackPieces.begin(), m_RacetrackPieces.end(), entity),
                            m_RacetrackPieces.end());
    if (m_Selection == static_cast<zuEntity*>(entity)) ClearSelectionState();
}

void GameHudWindow::SelectEntity(zuEntity* e, const zuCollideInfo* hit) {
    if (!m_World) return;
    // A selection that is being destroyed is dropped first, so the checks below never compare
    // against it.
    if (IsDestroyed(m_Selection)) ClearSelectionState();
    // A destroyed target is ignored, and the current selection stays.
    if (IsDestroyed(e)) return;
    // Resource containers and entities of the tree kind are never selected and never receive
    // orders; the selection stays as it was.
    if (e && (e->HasKind(ResourceContainer::KIND_RESOURCE_CONTAINER) || e->HasKind(kTreeKind))) return;
    GameCamera* camera = GetGameCamera();
    // A camera following some other entity is released and the eye button reset to its normal
    // image; if it follows the clicked entity, it keeps following.
    if (camera && camera->GetTarget() && static_cast<zuEntity*>(camera->GetTarget()) != e) {
        if (guiButton* eye = nullptr; FindChild("CameraMode", &eye)) {
            guiImageParams normal;
            normal.filename = kEyeUp;
            normal.size = guiVector(1, 1, COORD_FRACTION);
            normal.foreColor = zuColor(1, 1, 1, 1);
            eye->SetStateImage(guiButton::Normal, normal);
        }
        camera->SetTarget(false, nullptr);
    }
    auto* marker = Cast<TerrainMarker>(e);
    // In mode 3, a click on anything but a marker, including on nothing, drops the area being laid
    // out and clears the selection.
    if (!marker && m_GameMode == 3) {
        DropLayoutArea();
        ClearSelectionState();
        return;
    }

    // Orders: a worker selected and something else clicked.
    auto* person = Cast<Person>(m_SelectedEntity);
    // Once the area being laid out is the selection, the worker it is for is
    // still the panel's: a marker already on the site is his job instead.
    if (!person && marker && m_GameMode == 3 && marker->IsCommited() && m_SelectedPerson &&
        m_SelectedPerson->IsInVehicle())
        person = m_SelectedPerson;
    // Otherwise such a marker leaves the layout as it is: the area stays the
    // selection and its worker the panel's.
    if (!person && marker && m_GameMode == 3 && marker->IsCommited()) return;
    // Orders are given only when a person is selected and something was clicked. Branches that do
    // not return fall through to the plain selection below.
    if (person && e) {
        ShowHint("workers", "Selected Worker");
        EntityVehicle* riding = person->GetVehicle();
        if (marker) {
            // This branch is left empty on purpose, so the uncommitted marker goes on to the plain
            // selection.
            if (m_GameMode == 3 && !marker->IsCommited()) {
                // The marker being laid out becomes the selection.
            } else if (riding) {
                auto* machine = Cast<EntityVehicle_Construction>(riding);
                // A worker in a construction machine is refused a marker that already has machines
                // on it; otherwise he takes the job. Either way the method returns, so the marker
                // never becomes the selection.
                if (machine && machine->CountMachinesOnMarker(marker) > 0) {
                    AddMessage("%s", EntityVehicle_Construction::kTooManyMessage);
                } else {
                    const bool laying = m_GameMode == 3;
                    if (laying) DropLayoutArea();
                    person->WorkOnTerrainMarker(marker);
                    // The panel shows him again, not the area given up.
                    if (laying) SelectEntity(static_cast<zuEntity*>(person), nullptr);
                }
                return;
            } else if (IsInspectorVisible()) {
                HideInspector();
                return;
            } else {
                D3DXVECTOR3 ground;
                if (PickTerrain(ground)) person->GoToPosition(ground.x, ground.z, false);
                return;
            }
        } else if (auto* structure = Cast<EntityStructure>(e)) {
            // A structure click resets the panels to the management panel. In mode 2 the mode goes
            // back to 0 and the person is told to demolish it; otherwise the structure is selected
            // below.
            HideAllPanels();
            if (m_ManagementPanel) m_ManagementPanel->SetVisible(true);
            if (m_GameMode == 2) {
                SetGameMode(0);
                person->DemolishStructure(structure, true);
                return;
            }
        } else if (Cast<IdleArea>(e)) {
        } else if (auto* vehicle = Cast<EntityVehicle>(e)) {
            // Clicking a driven vehicle moves the selection to its driver.
            if (Person* driver = vehicle->GetCurrentPerson()) {
                SelectEntity(driver, nullptr);
                return;
            }
            // Only an equipment operator on foot boards an empty vehicle; any other person goes on
            // to select it.
            if (Cast<Worker_EquipmentOperator>(person) && !riding) {
                person->EnterVehicle(vehicle, true);
                return;
            }
        } else if (auto* phaser = Cast<ConstructionPhaser>(e)) {
            const bool walkingOperator = person->HasKind(Worker::KIND_OPERATOR) && !riding;
            // Operators on foot and foremen give no repair order, and the selection stays. Anyone
            // else repairs the phaser's structure and speaks.
            if (walkingOperator || person->HasKind(Worker_Foreman::KIND_FOREMAN)) return;
            person->RepairStructure(Cast<EntityStructure>(phaser->GetStructureEntity()), true);
            person->doSay("build", 1.0f);
            return;
        }
    }

    // Plain selection.
    if (e && e->IsSelectable()) {
        m_Selection = e;
        m_SelectedEntity = Cast<GameEntity>(e);
        // A marker learns from the hit whether a handle or its body was taken.
        if (auto* decal = Cast<zuDraggableDecal>(e)) decal->SetSelected(true, const_cast<zuCollideInfo*>(hit));
        else e->SetSelected(true, 0);
        // Selecting a worker makes him the panel's person and shows the worker panel.
        if (auto* worker = Cast<Worker>(e)) {
            m_SelectedPerson = worker;
            ShowWorkerPanel();
            return;
        }
        // An uncommitted marker being laid out keeps the selected person, so the panel still shows
        // the worker the area is for.
        if (marker && m_GameMode == 3 && !marker->IsCommited() && m_SelectedPerson) return;
        // Any other selection clears the selected person.
        m_SelectedPerson = nullptr;
        if (auto* machine = Cast<EntityVehicle_Construction>(e)) {
            if (Person* driver = machine->GetCurrentPerson()) {
                SelectEntity(driver, nullptr);
                return;
            }
            if (m_VehiclePanel) {
                const float cost = machine->GetCostPerDay();
                m_VehiclePanel->SetDailyCost(cost);
                // The release button is offered only for machines with a daily cost above 0.
                m_VehiclePanel->ShowReleaseButton(cost > 0.0f);
                m_VehiclePanel->SetEquipmentName(machine->GetName());
                m_VehiclePanel->SetPreview(machine->GetPreviewIcon());
            }
            HideAllPanels();
            if (m_VehiclePanel) m_VehiclePanel->SetVisible(true);
        }
        return;
    }
    // Clicking the current selection again when it cannot be selected leaves everything as it is.
    if (e && m_Selection == e) return;
    // Otherwise, a click on nothing or on something unselectable unflags the old selection, clears
    // the state and falls back to the management panel.
    if (m_Selection && m_Selection->IsSelectable()) m_Selection->SetSelected(false, 0);
    ClearSelectionState();
    HideAllPanels();
    if (m_ManagementPanel) m_ManagementPanel->SetVisible(true);
}

zuEntity* GameHudWindow::SelectUnderCursor(bool select) {
    // A release request or a missing world clears the selection without picking.
    if (!m_World || !select) {
        SelectEntity(static_cast<zuEntity*>(nullptr), nullptr);
        return nullptr;
    }
    // Without terrain nothing is picked, and the selection is kept.
    if (!m_World->GetTerrain()) return nullptr;
    zuCollideInfo hit;
    if (zuEntity* entity = PickEntity(kEntityPick, &hit)) {
        // A structure that has a construction phaser is replaced by that phaser, so the phaser
        // order in SelectEntity applies.
        if (Cast<EntityStructure>(entity)) {
            for (ConstructionPhaser* phaser : m_Phasers) {
                if (phaser && static_cast<zuEntity*>(phaser->GetStructureEntity()) == entity) {
                    entity = phaser;
                    break;
                }
            }
        }
        SelectEntity(entity, &hit);
        return entity;
    }
    // Markers lie flat on the ground: the one drawn over the others at the
    // ground point is taken (an area laid out on a job's marker, not the
    // job's marker under it).
    D3DXVECTOR3 ground;
    zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
    if (decals && !decals->GetRegistrations().empty() && PickTerrain(ground)) {
        // The emptiness check above keeps begin() valid; the key of the first registration is
        // passed on to FindTopDecalAt.
        const int lowest = decals->GetRegistrations().begin()->first;
        if (zuDraggableDecal* decal = decals->FindTopDecalAt(ground.x, ground.z, lowest)) {
            // The hit is rewritten as a terrain hit at the ground point with no entity, so the
            // decal's SetSelected sees where on the ground it was taken.
            hit.terrain = true;
            hit.point = ground;
            hit.entity = nullptr;
            SelectEntity(decal, &hit);
            return decal;
        }
    }
    // When nothing is under the cursor, a click without a selected person clears the selection and
    // the inspector. With a person selected, it only closes an open inspector, or else sends him
    // walking to the clicked ground.
    auto* person = Cast<Person>(m_SelectedEntity);
    if (!person) {
        SelectEntity(static_cast<zuEntity*>(nullptr), nullptr);
        HideInspector();
    } else if (IsInspectorVisible()) {
        HideInspector();
    } else if (PickTerrain(ground)) {
        person->GoToPosition(ground.x, ground.z, false);
    }
    return nullptr;
}

bool GameHudWindow::OnMouseDown(int button, const gui::MouseData& data) {
    // The point is stored before the base handler runs, so any pick made for this press uses it.
    m_MousePoint = data.position;
    // Over one of the HUD's own widgets the press is theirs.
    if (!HudWindow::OnMouseDown(button, data)) return false;
    // While a child has the focus, or without a world, the press is consumed without picking.
    if (m_FocusedChild || !m_World) return true;
    zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
    const int dragMode = decals ? decals->GetMode() : 0;
    if (button == 0) {
        // In modes 1 and 4 a left press places the construction instead of selecting.
        if (m_GameMode == 1 || m_GameMode == 4) {
            PlaceConstruction(true);
            return true;
        }
        // A left press selects unless the decal manager is in layout mode, in which case it starts
        // the area drag.
        if (dragMode != zuDraggableDecalManager::MODE_LAYOUT) {
            SelectUnderCursor(true);
            return true;
        }
        AreaMouseDown();
        return true;
    }
    // Only the left and right buttons do anything here; other buttons are consumed.
    if (button != 2) return true;
    // The right button never orders: it drops what is being laid out, or
    // clears the selection and inspects what lies under the cursor.
    if (m_GameMode == 3) {
        // In mode 3 the selection is cleared and the mode returns to 0. Only an uncommitted,
        // unused marker that belongs to this world is deleted.
        SelectEntity(static_cast<zuEntity*>(nullptr), nullptr);
        SetGameMode(0);
        auto* marker = decals ? Cast<TerrainMarker>(decals->GetSelected()) : nullptr;
        // A marker a worker has taken on stays.
        if (marker && !marker->IsCommited() && !marker->IsInUse() && marker->GetWorld() == m_World) {
            decals->SetSelected(nullptr);
            m_World->DeleteEntity(marker, false);
        }
        return true;
    }
    // Leaving layout drag removes the selected decal unless it is a committed or in-use marker;
    // decals that are not markers are always removed, and they are deleted only when they belong
    // to this world.
    if (dragMode == zuDraggableDecalManager::MODE_LAYOUT) {
        SelectEntity(static_cast<zuEntity*>(nullptr), nullptr);
        decals->SetMode(zuDraggableDecalManager::MODE_NONE);
        zuDraggableDecal* selected = decals->GetSelected();
        auto* marker = Cast<TerrainMarker>(selected);
        if (selected && !(marker && (marker->IsCommited() || marker->IsInUse()))) {
            decals->RemoveDecal(selected);
            decals->SetSelected(nullptr);
            if (selected->GetWorld() == m_World) m_World->DeleteEntity(selected, false);
        }
        m_DraggingArea = false;
        return true;
    }
    // The selection is cleared first. In mode 0 the entity under the cursor is then selected and
    // inspected; with nothing there, mode 0 falls through and also calls RefundPlacement, as modes
    // 1 and 4 do.
    SelectUnderCursor(false);
    switch (m_GameMode) {
    case 0: {
        zuCollideInfo hit;
        if (zuEntity* entity = PickEntity(kEntityPick, &hit)) {
            SelectEntity(entity, &hit);
            ShowInspector();
            return true;
        }
        [[fallthrough]];
    }
    case 1:
    case 4:
        RefundPlacement();
        SetGameMode(0);
        break;
    // Mode 2 only returns to mode 0.
    case 2:
        SetGameMode(0);
        break;
    default:
        break;
    }
    return true;
}

bool GameHudWindow::OnMouseMove(const gui::MouseData& data) {
    // The point is stored on every move so that later picks and key actions use the current
    // position.
    m_MousePoint = data.position;
    // The pointer steers the camera over the site: the wheel zooms, the
    // middle button turns.
    if (IsVisible())
        if (GameCamera* camera = GetGameCamera())
            camera->HandleInput(data.motion[0], data.motion[1], data.motion[2], data.IsButtonDown(0),
                                data.IsButtonDown(1), data.IsButtonDown(2));
    zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
    auto* committed = decals ? Cast<TerrainMarker>(decals->GetSelected()) : nullptr;
    // Demolish cursors and area dragging are handled only while the HUD is visible, a world exists
    // and the selected marker is not committed.
    if (IsVisible() && m_World && !(committed && committed->IsCommited())) {
        if (m_GameMode == 2) {
            zuCollideInfo hit;
            zuEntity* under = PickEntity(kDemolishPick, &hit);
            // The plain cursor shows over anything that is neither a structure nor an idle area.
            // The destroy cursor shows over those and over empty ground, since a null pick makes
            // other false.
            const bool other = under && !under->HasKind(EntityStructure::KIND_STRUCTURE) &&
                               !under->HasKind(IdleArea::KIND_IDLE_AREA);
            GUIManager* gui = GUIManager::GetInstance();
            if (guiCursor* cursor = gui ? gui->GetCursor() : nullptr)
                cursor->SetImage(other ? "ui/common/cursor.tga" : "ui/common/cursor_destroy.tga");
        } else {
            AreaMouseMove(data);
        }
    }
    return HudWindow::OnMouseMove(data);
}

bool GameHudWindow::OnMouseUp(int button, const gui::MouseData& data) {
    // When the base handler consumes the release, the method returns before the point is stored or
    // the area released.
    if (HudWindow::OnMouseUp(button, data)) return true;
    m_MousePoint = data.position;
    if (!m_World) return false;
    // Every release with a world goes to the area drag, whatever button it was.
    AreaMouseUp();
    // A demolish order lasts for one click.
    if (m_GameMode == 2) SetGameMode(0);
    return true;
}

bool GameHudWindow::OnKey(const gui::KeyData& key) {
    // The HUD's keys work whatever widget last took the focus: none of its
    // widgets reads typed text. Letters and digits come as typed characters,
    // Escape, the page keys and the arrows as keys.
    GameCamera* camera = GetGameCamera();
    // Placing needs both a placement mode (1 or 4) and a ghost.
    const bool placing = (m_GameMode == 1 || m_GameMode == 4) && m_PlacementGhost;
    if (key.isVirtualKey) {
        switch (key.key) {
        case VK_ESCAPE:
            // Escape closes the inspector first, and opens the game menu only when no inspector is
            // open.
            if (IsInspectorVisible()) HideInspector();
            else OpenGameMenu();
            return true;
        case VK_PRIOR:
        case VK_NEXT:
            if (m_World && camera)
                camera->HandleInput(0.0f, 0.0f, key.key == VK_PRIOR ? 40.0f : -40.0f, false, false, true);
            return true;
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT:
            if (placing) {
                // While placing, the arrows turn the ghost, Down and Left one way and Up and Right
                // the other. Otherwise they pan the camera by 10 units. The base handler sees the
                // key in both cases.
                m_PlacementGhost->Rotate(key.key == VK_DOWN || key.key == VK_LEFT);
            } else if (m_World && camera) {
                const float right = key.key == VK_LEFT ? -10.0f : key.key == VK_RIGHT ? 10.0f : 0.0f;
                const float forward = key.key == VK_UP ? 10.0f : key.key == VK_DOWN ? -10.0f : 0.0f;
                camera->Pan(right, forward);
            }
            return HudWindow::OnKey(key);
        case VK_SPACE:
            // Space turns any existing ghost, even outside the placement modes.
            if (m_PlacementGhost) m_PlacementGhost->Rotate(false);
            return true;
        default:
            return HudWindow::OnKey(key);
        }
    }
    if (key.key >= '1' && key.key <= '6') {
        // The keys '1' to '6' set zooms of 0.0, 0.2, 0.4, 0.6, 0.8 and 1.0.
        if (camera) camera->SetZoom(float(key.key - '1') * 0.2f);
        return HudWindow::OnKey(key);
    }
    if (key.key == 'd' || key.key == 'D') {
        // 'd' sends the selected person to idle.
        if (auto* person = Cast<Person>(m_SelectedEntity)) person->DoSubTask_Idle(nullptr, 0.0f);
        return HudWindow::OnKey(key);
    }
    if (key.key == ' ') {
        if (m_PlacementGhost) m_PlacementGhost->Rotate(false);
        return true;
    }
    return HudWindow::OnKey(key);
}

int GameHudWindow::FirstRisenAction(const int now[6], const int before[6]) {
    // Slots of the values: 19, 20, 16, 17, 18, 14; the rules run in the
    // order 19, 20, 16, 18, 14, 17.
    static const int kSlots[6] = {0, 1, 2, 4, 5, 3};
    // This table must match the one in PollHudActions slot for slot, because the values are read
    // and compared by the same index.
    static const int kActions[6] = {ACTION_SPAWN_POINT, ACTION_HORN,         ACTION_TOGGLE_HUD,
                                    ACTION_CAMERA_BUTTONS, ACTION_TOGGLE_RADAR, ACTION_CAMERA_MODE};
    for (int slot : kSlots)
        if (now[slot] > 0 && before[slot] <= 0) return kActions[slot];
    return 0;
}

void GameHudWindow::PollHudActions() {
    static const int kActions[6] = {ACTION_SPAWN_POINT, ACTION_HORN,         ACTION_TOGGLE_HUD,
                                    ACTION_CAMERA_BUTTONS, ACTION_TOGGLE_RADAR, ACTION_CAMERA_MODE};
    zuInputMgr* input = zuInputMgr::GetInstance();
    int values[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        int kind = 0;
        // The kind the input manager reports is not used.
        values[i] = input ? input->GetActionValue(kActions[i], &kind, 0) : 0;
    }
    switch (FirstRisenAction(values, m_PreviousActions)) {
    case ACTION_SPAWN_POINT:
        MoveCameraToSpawnPoint();
        break;
    case ACTION_HORN: {
        auto* person = Cast<Person>(m_SelectedEntity);
        SoundWizard* sound = SoundWizard::GetInstance();
        // The horn sounds only when the selected person sits in a vehicle.
        if (person && person->IsInVehicle() && sound)
            sound->PlaySoundFile(kHorn, SoundWizard::GetEffectVolume(), false, D3DVECTOR{0, 0, 0}, true);
        break;
    }
    case ACTION_TOGGLE_HUD:
        ToggleHud();
        break;
    case ACTION_TOGGLE_RADAR:
        ToggleRadar();
        break;
    case ACTION_CAMERA_MODE:
        ToggleCameraMode();
        break;
    case ACTION_CAMERA_BUTTONS:
        ToggleCameraButtons();
        break;
    default:
        break;
    }
    // The previous values are saved after handling, so a held input fires once and an action that
    // rose in the same poll as a higher-ranked one is not acted on later.
    for (int i = 0; i < 6; ++i) m_PreviousActions[i] = values[i];
}

bool GameHudWindow::ToggleHud() {
    guiGroup* all = nullptr;
    if (!FindChild("Hide All Group", &all)) return false;
    all->SetVisible(!all->IsVisible());
    // The group's new visibility is returned.
    return all->IsVisible();
}

bool GameHudWindow::ToggleCameraMode() {
    GameCamera* camera = GetGameCamera();
    if (!m_World || !camera) return false;
    auto setEye = [this](const char* image) {
        guiButton* eye = nullptr;
        if (!FindChild("CameraMode", &eye)) return;
        guiImageParams normal;
        normal.filename = image;
        normal.size = guiVector(1, 1, COORD_FRACTION);
        normal.foreColor = zuColor(1, 1, 1, 1);
        eye->SetStateImage(guiButton::Normal, normal);
    };
    // When the camera already follows something, or nothing is selected, the follow is released
    // and the eye button reset.
    if (!m_SelectedEntity || camera->GetTarget()) {
        setEye(kEyeUp);
        camera->SetTarget(false, nullptr);
        return true;
    }
    // Only workers and vehicles can be followed, and a worker in a vehicle is followed through
    // that vehicle; for any other selection nothing changes but true is still returned.
    if (m_SelectedEntity->HasKind(Worker::KIND_WORKER) || m_SelectedEntity->HasKind(EntityVehicle::KIND_VEHICLE)) {
        setEye(kEyeOver);
        zuEntityModel* followed = m_SelectedEntity;
        if (auto* person = Cast<Person>(m_SelectedEntity); person && person->GetVehicle()) followed = person->GetVehicle();
        camera->SetTarget(true, followed);
    }
    return true;
}

void GameHudWindow::MoveCameraToSpawnPoint() {
    AppWorld* world = dynamic_cast<AppWorld*>(m_World);
    GameCamera* camera = GetGameCamera();
    if (!world || !camera) return;
    g_Log.Log("Moving the game camera to the spawn point.");
    if (zuSpawnPoint* spawn = world->GetWorkerSpawnPoint()) camera->SetPosition(spawn->GetPosition());
    // Beyond the zoom's range: the farthest distance.
    camera->SetZoom(150.0f);
    // The camera is tilted by 0.698 on the first angle, with the other two at 0.
    camera->SetRotationAngles(0.698f, 0.0f, 0.0f);
}

bool GameHudWindow::StepWorker(int filter, bool next) {
    Game* game = Game::GetInstance();
    Worker* worker = next ? game->GetNextWorker(filter) : game->GetPreviousWorker(filter);
    if (!worker) return false;
    SelectEntity(worker, nullptr);
    if (GameCamera* camera = GetGameCamera())
        camera->SetPosition(worker->GetVehicle() ? worker->GetVehicle()->GetPosition() : worker->GetPosition());
    return true;
}

void GameHudWindow::UpdateSelectionMarker() {
    if (!m_World) return;
    zuTerrain* terrain = m_World->GetTerrain();
    auto dropMarker = [&] {
        if (m_SelectionMarker && terrain) {
            terrain->RemoveDecal(m_SelectionMarker);
            m_SelectionMarker = nullptr;
            m_LastMarkerPosition = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        }
    };
    zuEntityModel* selected = Cast<zuEntityModel>(m_Selection);
    if (!selected) {
        dropMarker();
        return;
    }
    // A selected structure keeps whatever marker exists; it is neither updated nor removed.
    if (m_SelectedEntity && m_SelectedEntity->HasKind(EntityStructure::KIND_STRUCTURE)) return;
    if (!selected->GetModel() || !terrain) return;
    float modifier = 1.0f;
    zuEntityModel* shown = selected;
    if (auto* entity = Cast<GameEntity>(selected)) {
        // An entity that draws no selection decal returns here and leaves any existing marker
        // untouched; one with an event marker decal has the selection marker removed.
        if (!entity->GetDrawSelectionDecal()) return;
        if (entity->GetEventMarkerDecal()) {
            dropMarker();
            return;
        }
        modifier = entity->GetDecalSizeModifier();
    }
    // A riding person's marker is sized and placed by his vehicle.
    if (auto* person = Cast<Person>(selected); person && person->GetVehicle()) {
        shown = person->GetVehicle();
        modifier = person->GetVehicle()->GetDecalSizeModifier();
    }
    zuBoundingVolume* bounds = shown->GetBounds();
    const float radius = bounds ? bounds->radius : 1.0f;
    // The size is the diameter plus 1, scaled by the modifier: radius 2 with modifier 1.5 gives (4
    // + 1) * 1.5 = 7.5.
    const float size = (radius * 2.0f + 1.0f) * modifier;
    const D3DXVECTOR3 centre = shown->GetPosition();
    // Positions are compared exactly, so a marker is rebuilt on any movement and kept while the
    // selection stands still.
    if (m_SelectionMarker && centre.x == m_LastMarkerPosition.x && centre.y == m_LastMarkerPosition.y &&
        centre.z == m_LastMarkerPosition.z)
        return;
    auto* decal =
        new zuTerrainDecalCentered(terrain, "ui/common/playerselection.dds", centre.x, centre.z, size, size, 0, nullptr);
    m_LastMarkerPosition = centre;
    // The new decal is built before the old one is removed from the terrain, and only then is it
    // added and stored.
    if (m_SelectionMarker) terrain->RemoveDecal(m_SelectionMarker);
    decal->SetLighting(false);
    terrain->AddDecal(decal);
    m_SelectionMarker = decal;
}
