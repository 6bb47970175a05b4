/*
 * Drives the placement preview of a structure. Update follows the mouse, snaps the entity to
 * path-grid cells and colours a terrain decal by the result of TestPlacement: red for invalid,
 * green for valid, yellow otherwise. TestPlacement checks ground-type markers, blocking entities,
 * visible people and flatness, and for attachable pieces tries SnapTo against nearby partners.
 * SnapTo leaves the chosen joint pair in the snap fields, and CommitAttachment consumes them, so a
 * commit must follow the test it belongs to. The preview owns its decal until the terrain accepts
 * it.
 */
#include "entities/FloatingModel.h"

#include "entities/ConstructionPhaser.h"
#include "entities/EntityStructure.h"
#include "entities/StructureAttachment.h"
#include "framework/App.h"
#include "models/Model.h"

#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/HudPort.h"
#include "gui/GUIManager.h"
#include "models/BoundingVolume.h"
#include "people/Person.h"
#include "terrain/CollideInfo.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainDecal.h"
#include "terrain/TerrainMarker.h"
#include "world/AStarPathManager.h"
#include "world/EntityModel.h"
#include "world/World.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

constexpr int kKindAttachable = 33;
constexpr int kKindRacetrack = 34;
// How near the second bones of two snapped joints must come for the joint to
// hold: closer for race-track pieces.
constexpr float kJointTolerance = 2.0f;
constexpr float kTrackJointTolerance = 1.0f;
// Compared with a marker's terrain type in TestPlacement.
constexpr int kGradedGround = 6;
constexpr int kPavement = 7;
// Steepest ground a structure may stand on, and the largest height step
// between neighbouring samples of its footprint.
constexpr float kFlatNormalY = 0.99f;
constexpr float kMaxHeightStep = 2.0f;


// Packs the colour as alpha, red, green, blue, each clamped to 0..1 and rounded. For example, (0,
// 1, 0, 0.33) gives alpha 84 and green 255, which is 0x5400FF00.
unsigned int PackColor(float red, float green, float blue, float alpha) {
    auto channel = [](float v) {
        const float clamped = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        return unsigned(clamped * 255.0f + 0.5f);
    };
    return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

// Edges count as inside.
bool Inside(float x, float z, const zuRect2D& r) { return x >= r.minX && x <= r.maxX && z >= r.minZ && z <= r.maxZ; }

}  // namespace

FloatingModel::FloatingModel(zuEntityModel* entity, bool placedOnFlat, bool placedOnGraded, bool placedOnPavement)
    : m_Entity(entity),
      m_PlacedOnFlat(placedOnFlat),
      m_PlacedOnGraded(placedOnGraded),
      m_PlacedOnPavement(placedOnPavement) {
    SetName("FloatingModel");
    // The preview is never written to a saved world.
    SetSaveable(false);
}

FloatingModel::~FloatingModel() { RemoveDecal(); }

void FloatingModel::RemoveDecal() {
    if (!m_Decal) return;
    zuTerrain* terrain = GetWorld() ? GetWorld()->GetTerrain() : nullptr;
    // The terrain deletes a decal it holds; one it never took is ours.
    if (!terrain || !terrain->RemoveDecal(m_Decal)) delete m_Decal;
    m_Decal = nullptr;
}

void FloatingModel::Rotate(bool reverse) {
    if (m_Entity) {
        // A 45° turn about y per call. The forced flag makes the next Update recompute the
        // placement even if the mouse has not moved.
        const D3DXVECTOR3 turn(0.0f, reverse ? -0.7853982f : 0.7853982f, 0.0f);
        m_Entity->Rotate(&turn);
    }
    m_ForceUpdate = true;
}

void FloatingModel::Update(float) {
    GUIManager* gui = GUIManager::GetInstance();
    if (!gui) return;
    const guiPoint mouse = gui->GetMousePosition();
    // Shared by every instance, and set from the first mouse position seen. That first call
    // therefore passes only when m_ForceUpdate is set.
    static guiPoint s_LastMouse = mouse;
    if (mouse.x == s_LastMouse.x && mouse.y == s_LastMouse.y && !m_ForceUpdate) return;
    m_ForceUpdate = false;
    s_LastMouse = mouse;

    zuWorld* world = GetWorld();
    if (!world || !world->GetPathManager() || !m_Entity) return;
    D3DXVECTOR3 origin, direction;
    if (!world->GetPickRay(mouse.x, mouse.y, &origin, &direction)) return;
    zuCollideInfo hit;
    // Only terrain is picked, along the first 1000 units of the ray.
    if (!world->Pick(origin, origin + direction * 1000.0f, &hit, PICK_TERRAIN, 0, 0)) return;
    const float cell = float(world->GetPathManager()->GetCellSize());
    if (cell <= 0.0f) return;
    // Snaps down to the grid cell. For example, hit x 13.7 with cell 4 gives column 3, so x
    // becomes 12. The entity sits 0.1 above the hit point.
    const int column = int(hit.point.x / cell), row = int(hit.point.z / cell);
    const D3DXVECTOR3 position(float(column) * cell, hit.point.y + 0.1f, float(row) * cell);
    m_Entity->SetPosition(&position);

    switch (TestPlacement()) {
        case PLACEMENT_INVALID: BuildDecal(1, 0, 0, 0.33f); break;
        case PLACEMENT_VALID: BuildDecal(0, 1, 0, 0.33f); break;
        default: BuildDecal(1, 1, 0, 0.33f); break;
    }
}

void FloatingModel::CommitAttachment() {
    // Needs a snap left by the last TestPlacement. Each joint records the other entity's ID, and
    // the fields are cleared so a second commit does nothing.
    if (!m_SnapOwn || !m_SnapPartnerJoint || !m_SnapPartner) return;
    m_SnapOwn->attached = true;
    m_SnapOwn->attachedID = m_SnapPartner->GetEntityID();
    m_SnapPartnerJoint->attached = true;
    m_SnapPartnerJoint->attachedID = m_Entity ? m_Entity->GetEntityID() : -1;
    m_SnapOwn = nullptr;
    m_SnapPartnerJoint = nullptr;
    m_SnapPartner = nullptr;
}

int FloatingModel::SnapTo(EntityStructure* partner, int result, zuRect2D& footprint) {
    auto* piece = dynamic_cast<EntityStructure*>(m_Entity);
    zuModel* pieceModel = piece ? piece->GetModel() : nullptr;
    zuModel* partnerModel = partner->GetModel();
    const bool track = partner->HasKind(kKindRacetrack);
    float best = FLT_MAX;
    StructureAttachment* own = nullptr;
    StructureAttachment* theirs = nullptr;
    int ownIn = -1, theirIn = -1;
    // Tries every pair of the piece's and the partner's joints the partner accepts. It keeps the
    // pair whose in-bones lie closest together.
    for (int i = 0; piece && i < piece->GetAttachableCount(); ++i) {
        StructureAttachment* a = piece->GetAttachable(i);
        for (int j = 0; j < partner->GetAttachableCount(); ++j) {
            StructureAttachment* b = partner->GetAttachable(j);
            // Track pieces join one end to the other, never like ends.
            if (track && a->boneIn == b->boneIn) continue;
            if (!b->Accepts(a->type)) continue;
            const int bIn = partner->GetBoneIndex(b->boneIn), bOut = partner->GetBoneIndex(b->boneOut);
            const int aIn = piece->GetBoneIndex(a->boneIn), aOut = piece->GetBoneIndex(a->boneOut);
            // A missing bone or model marks the result invalid but lets the search go on with
            // other pairs.
            if (bIn < 0 || bOut < 0 || aIn < 0 || aOut < 0 || !pieceModel || !partnerModel) {
                result = PLACEMENT_INVALID;
                continue;
            }
            const D3DXVECTOR3 apart = partner->GetBonePosition(bIn) - piece->GetBonePosition(aIn);
            const float d = D3DXVec3Length(&apart);
            if (d < best) {
                best = d;
                own = a;
                theirs = b;
                ownIn = aIn;
                theirIn = bIn;
            }
        }
    }
    // Without any usable pair, the incoming result is returned unchanged and no snap is recorded.
    if (!own) return result;
    m_SnapOwn = own;
    m_SnapPartnerJoint = theirs;
    m_SnapPartner = partner;
    // The piece's joint bone onto the partner's, in the partner's place.
    D3DXMATRIX inverse, joined, placed;
    // Undoes the piece's joint bone, then applies the partner's joint bone and world matrix, so
    // both joint bones coincide in the world.
    D3DXMatrixInverse(&inverse, nullptr, pieceModel->GetBoneMatrix(ownIn));
    D3DXMatrixMultiply(&joined, &inverse, partnerModel->GetBoneMatrix(theirIn));
    D3DXMatrixMultiply(&placed, &joined, partner->GetMatrix());
    piece->SetTransformFromLeader(&placed, partner);
    // The footprint follows the snapped piece, so the later checks test where it really stands.
    if (zuBoundingVolume* moved = piece->GetBounds()) footprint = zuRect2D(*moved);
    // The joint holds only if the out-bones also meet, within 1.0 for track pieces and 2.0
    // otherwise.
    const D3DXVECTOR3 gap = piece->GetBonePosition(piece->GetBoneIndex(own->boneOut)) -
                            partner->GetBonePosition(partner->GetBoneIndex(theirs->boneOut));
    return D3DXVec3Length(&gap) < (track ? kTrackJointTolerance : kJointTolerance) ? PLACEMENT_VALID
                                                                                   : PLACEMENT_INVALID;
}

int FloatingModel::TestPlacement() {
    // Old snap fields are cleared so a commit never uses a stale pair.
    m_SnapOwn = nullptr;
    m_SnapPartnerJoint = nullptr;
    m_SnapPartner = nullptr;
    if (!m_Entity) return PLACEMENT_INVALID;
    HudPort* hud = GetHudPort();
    // Without a HUD the placement counts as valid and nothing is reported.
    if (!hud) return PLACEMENT_VALID;
    int r = PLACEMENT_VALID;
    zuApp* app = zuApp::GetInstance();
    if (app && (app->GetAppFlags() & zuApp::APPFLAG_SKIP_PLACEMENT_TESTS)) {
        hud->SetPlacementValid(true);
        return r;
    }
    zuBoundingVolume* bounds = m_Entity->GetBounds();
    zuRect2D footprint = bounds ? zuRect2D(*bounds) : zuRect2D();
    zuWorld* world = GetWorld();
    const bool attachable = m_Entity->HasKind(kKindAttachable);
    // Attachable pieces start unjoined. The world check applies only to other entities.
    if (attachable)
        r = PLACEMENT_UNJOINED;
    else if (!world)
        r = PLACEMENT_INVALID;

    // Any result ordered at or above valid is checked. Ground-type structures start invalid here
    // and must earn validity from a marker or a snap.
    if (r >= PLACEMENT_VALID && (m_PlacedOnGraded || m_PlacedOnPavement)) {
        r = PLACEMENT_INVALID;
        if (world) {
            std::vector<zuEntity*> neighbours;
            world->FindEntitiesInArea(m_Entity, footprint, &neighbours);
            bool blocked = false;
            for (zuEntity* neighbour : neighbours) {
                if (neighbour == m_Entity || neighbour == this) continue;
                if (attachable) {
                    // A piece under construction is found through its phaser.
                    zuEntity* piece = neighbour;
                    if (auto* phaser = dynamic_cast<ConstructionPhaser*>(neighbour)) piece = phaser->GetStructure();
                    if (piece && piece != m_Entity && piece->HasKind(kKindAttachable)) {
                        // The result of each snap replaces r. Of several partners, the last one
                        // with a joint pair leaves its pair in the snap fields.
                        r = SnapTo(static_cast<EntityStructure*>(piece), r, footprint);
                        continue;
                    }
                }
                auto* marker = neighbour->HasKind(KIND_TERRAIN_MARKER) ? dynamic_cast<TerrainMarker*>(neighbour)
                                                                       : nullptr;
                if (!marker) {
                    // Anything built or standing there already is in the way.
                    blocked = true;
                    break;
                }
                const int type = marker->GetTerrainType();
                // A marker of an allowed type decides by whether it contains the entity. A later
                // matching marker overrides an earlier one.
                if ((type == kGradedGround && m_PlacedOnGraded) || (type == kPavement && m_PlacedOnPavement))
                    r = marker->ContainsEntity(m_Entity) ? PLACEMENT_VALID : PLACEMENT_INVALID;
            }
            if (blocked) {
                r = PLACEMENT_INVALID;
            } else if (auto* site = dynamic_cast<AppWorld*>(world)) {
                // Invalid if any corner of a visible person's bounds lies on the footprint.
                for (Person* person : site->GetPeople()) {
                    if (!person || static_cast<zuEntity*>(person) == m_Entity || !person->IsVisible()) continue;
                    zuBoundingVolume* body = person->GetBounds();
                    if (!body) continue;
                    const float xs[2] = {body->min[0], body->max[0]}, zs[2] = {body->min[2], body->max[2]};
                    bool inside = false;
                    for (float x : xs)
                        for (float z : zs) inside = inside || Inside(x, z, footprint);
                    if (inside) {
                        r = PLACEMENT_INVALID;
                        break;
                    }
                }
            }
        }
    }

    if (r >= PLACEMENT_VALID && m_PlacedOnFlat) {
        // The earlier result is restored only if every sample passes.
        const int setAside = r;
        r = PLACEMENT_INVALID;
        zuTerrain* terrain = world ? world->GetTerrain() : nullptr;
        if (terrain) {
            const float x1 = footprint.minX, z1 = footprint.minZ, x2 = footprint.maxX, z2 = footprint.maxZ;
            const float mx = (x1 + x2) * 0.5f, mz = (z1 + z2) * 0.5f;
            // Samples the four corners, the centre and the four edge midpoints.
            const float samples[9][2] = {{x1, z1}, {x2, z1}, {x1, z2}, {x2, z2}, {mx, mz},
                                         {mx, z1}, {mx, z2}, {x1, mz}, {x2, mz}};
            bool flat = true;
            float previous = 0.0f;
            for (int i = 0; i < 9 && flat; ++i) {
                D3DXVECTOR3 normal(0, 1, 0);
                const float height = terrain->GetHeight(samples[i][0], samples[i][1], &normal);
                if (!(normal.y > kFlatNormalY)) flat = false;
                // Heights are compared in list order. For example, 10.0 then 11.5 passes, but 10.0
                // then 12.0 fails, since 2.0 is not below 2.0.
                if (i > 0 && !(std::fabs(height - previous) < kMaxHeightStep)) flat = false;
                previous = height;
            }
            if (flat) r = setAside;
        }
    }

    // Unjoined and other results ordered at or above valid count as valid on the HUD.
    hud->SetPlacementValid(r >= PLACEMENT_VALID);
    return r;
}

void FloatingModel::BuildDecal(float red, float green, float blue, float alpha) {
    zuWorld* world = GetWorld();
    zuTerrain* terrain = world ? world->GetTerrain() : nullptr;
    if (!terrain || !m_Entity) return;
    // The old decal goes even when the new one cannot be built.
    RemoveDecal();
    const int cell = int(terrain->GetCellSize());
    zuBoundingVolume* bounds = m_Entity->GetBounds();
    if (cell <= 0 || !bounds) return;
    const float x1 = bounds->min[0], z1 = bounds->min[2], x2 = bounds->max[0], z2 = bounds->max[2];
    // For example, width 10 and depth 6 with cell 4 give 3 and 2 cells, raised to 4 and 2. Both
    // texture scales use the larger count, 1/4.
    int nx = int(std::ceil((x2 - x1) / float(cell))), nz = int(std::ceil((z2 - z1) / float(cell)));
    // Even sizes keep the footprint's middle on a cell corner.
    if (nx % 2) ++nx;
    if (nz % 2) ++nz;
    const int startColumn = int(x1 / float(cell)), startRow = int(z1 / float(cell));
    const int n = nx > nz ? nx : nz;
    if (n <= 0) return;
    const unsigned int color = PackColor(red, green, blue, alpha);
    auto* decal = new zuTerrainDecal(terrain, kDecalTexture, startColumn, startRow, nx, nz, 1.0f / float(n),
                                     1.0f / float(n), true, &color, 0, 0, 0, 1.0f, 1.0f, false, false, 0.0f, 0.0f);
    // A decal without a mesh is deleted and never handed to the terrain.
    if (!decal->GetMesh()) {
        delete decal;
        return;
    }
    D3DXMATRIX turn;
    const D3DXQUATERNION rotation = m_Entity->GetRotation();
    D3DXMatrixRotationQuaternion(&turn, &rotation);
    const D3DXVECTOR3 forward(0, 0, 1);
    D3DXVECTOR3 facing;
    D3DXVec3TransformNormal(&facing, &forward, &turn);
    int quarterTurns;
    // When |x| equals |z|, as for a diagonal, the x axis's turn is used.
    if (std::fabs(facing.x) < std::fabs(facing.z))
        quarterTurns = facing.z > 0.0f ? 0 : 2;
    else
        quarterTurns = facing.x > 0.0f ? 1 : 3;
    decal->SetRotation(quarterTurns);
    decal->SetLighting(false);
    // The terrain takes the decal. RemoveDecal later asks for it back or deletes it.
    terrain->AddDecal(decal);
    m_Decal = decal;
}
