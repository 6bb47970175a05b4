/*
 * Holds camera-facing billboards in two parallel vectors: the billboard, and the owner bone it
 * sits on (-1 for none). Each billboard is referenced by this entity and, when the entity has a
 * world, handed to the world's alpha sorter, which draws it. AddBillboard builds one per bone for
 * an owning model. Load builds one per listed position from a description. PlaceBillboards moves
 * every bone-held billboard back onto its owner's bone, and the owner calls it after each move.
 */
#include "world/EntityBillBoard.h"

#include "world/EntityFactory.h"
#include "framework/FileIO.h"
#include "framework/TypeInfo.h"
#include "graphics/Billboard.h"
#include "graphics/RenderState.h"
#include "world/AlphaSorter.h"
#include "world/EntityModel.h"
#include "world/World.h"

#include <cmath>
#include <tinyxml.h>

zuTypeInfo zuEntityBillBoard::s_TypeInfo("zuEntityBillBoard", 0, nullptr);
static EntityRegistrar<zuEntityBillBoard> s_BillBoardRegistrar(zuEntityBillBoard::s_TypeInfo);

zuEntityBillBoard::zuEntityBillBoard() { AddKind(8); }

zuEntityBillBoard::~zuEntityBillBoard() {
    zu3DAlphaSorter* sorter = m_World ? m_World->GetAlphaSorter() : nullptr;
    // Each billboard gets one Release for this entity's hold and, while the sorter still contains
    // it, a second for the sorter's.
    for (zuBillboard* billboard : m_Billboards) {
        // The sorter's reference comes back with the billboard, unless the
        // sorter has already let go of everything.
        if (sorter && sorter->Contains(billboard)) {
            sorter->Remove(billboard);
            billboard->Release();
        }
        billboard->Release();
    }
    m_Billboards.clear();
    m_BoneIndices.clear();
}

// Hands the built billboard to the sorter, sizes its visibility sphere and
// keeps it with its bone.
void zuEntityBillBoard::Append(zuBillboard* billboard, int boneIndex, float size) {
    billboard->AddRef();
    if (m_World) m_World->AddToAlphaSorter(billboard);
    // The visibility size is the diagonal of a size-by-size quad. For example, size 2 gives
    // sqrt(8) ≈ 2.83.
    billboard->zu3DObject::SetSize(std::sqrt(size * size + size * size));
    m_Billboards.push_back(billboard);
    // Both vectors are pushed together, so index i of one always pairs with index i of the other.
    m_BoneIndices.push_back(boneIndex);
}

void zuEntityBillBoard::AddBillboard(const std::string& renderStateID, int boneIndex, float size, int placement,
                                     float cameraOffset, const float* texOffset) {
    zuBillboard* billboard = new zuBillboard();
    // PLACE_CENTRE sets neither flag. A texture offset takes effect only with PLACE_TEX_OFFSET and
    // a non-null array.
    if (placement == PLACE_FROM_BOTTOM) billboard->SetPosFromBottom(true);
    if (placement == PLACE_TEX_OFFSET && texOffset) {
        billboard->SetUseTexOffset(true);
        billboard->SetTexOffset(texOffset[0], texOffset[1]);
    }
    billboard->SetCameraOffset(cameraOffset);
    billboard->SetTexCoords(0.0f, 0.0f, 1.0f, 1.0f);
    billboard->SetDimensions(size, size);
    billboard->BuildMesh();
    if (billboard->GetRenderState()) billboard->GetRenderState()->LoadFromInitData(renderStateID);
    billboard->FitToTexture(false);
    Append(billboard, boneIndex, size);
    // Without an owner, or with bone -1, the billboard keeps the position it was built with.
    if (m_Owner && boneIndex >= 0) billboard->SetPosition(m_Owner->GetBonePosition(boneIndex));
}

void zuEntityBillBoard::PlaceBillboards() {
    if (!m_Owner) return;
    for (size_t i = 0; i < m_Billboards.size(); ++i)
        if (m_BoneIndices[i] >= 0) m_Billboards[i]->SetPosition(m_Owner->GetBonePosition(m_BoneIndices[i]));
}

void zuEntityBillBoard::Load(TiXmlElement* element) {
    if (!element) return;
    zuEntity::Load(element);
    std::string renderStateID;
    float scale = 0.0f;
    bool fromBottom = false;
    zuFileIO::ReadStringChild("renderStateID", element, renderStateID);
    zuFileIO::ReadFloatChild("scale", element, scale);
    zuFileIO::ReadBoolChild("setPosFromBottom", element, fromBottom);
    TiXmlElement* positions = zuFileIO::FindChildElement(element, "positions");
    if (!positions) return;
    for (TiXmlElement* pos = positions->FirstChildElement("pos"); pos; pos = pos->NextSiblingElement("pos")) {
        D3DXVECTOR3 p(0.0f, 0.0f, 0.0f);
        zuFileIO::ReadFloatChild("x", pos, p.x);
        zuFileIO::ReadFloatChild("y", pos, p.y);
        zuFileIO::ReadFloatChild("z", pos, p.z);
        zuBillboard* billboard = new zuBillboard();
        billboard->SetScale(scale);
        billboard->SetPosFromBottom(fromBottom);
        billboard->SetTexCoords(0.0f, 0.0f, 1.0f, 1.0f);
        billboard->BuildMesh();
        if (billboard->GetRenderState()) billboard->GetRenderState()->LoadFromInitData(renderStateID);
        billboard->FitToTexture(true);
        // Bone 0 is recorded for these billboards, so once an owner is set, PlaceBillboards moves
        // them to that bone.
        Append(billboard, 0, scale);
        billboard->SetPosition(p);
    }
}
