// A model file's material turned into a subset's render state: blending,
// texture layers and the material colours.
#include "graphics/RenderState.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "models/format/QM_GeoObject.h"
#include "models/format/QM_Material.h"

namespace {

// Map-slot numbers read from each texture's m_MapSlot; a slot not listed here is skipped by the
// switch below.
enum { SLOT_DIFFUSE = 1, SLOT_SELFILLUM = 5, SLOT_OPACITY = 6, SLOT_REFLECT = 9 };

// True when the texture has a bitmap name and its layer was asked for.
bool AddLayer(zuRenderState* state, const std::string& folder, QM_Texture* texture, int kind) {
    const char* bitmap = texture ? texture->GetBitmap() : nullptr;
    if (!bitmap || !*bitmap) return false;
    // The layer's channel is the file's map channel less one, so channel 1 becomes 0.
    state->AddTextureFromFile(folder + bitmap, true, 0, kind, texture->m_MapChannel - 1, false, false, 1);
    return true;
}

}  // namespace

void zuMesh::SetupMaterial(zuMeshSubset* subset, QM_Material* m, QM_GeoObject* geo, const std::string& folder,
                           bool backFaceCull) {
    zuRenderState* state = subset->m_RenderState;
    state->backFaceCull = backFaceCull;
    state->blendMode = m->m_TransparencyType == 3 ? 1 : 0;
    // Set only by a diffuse layer, the first Mix sub-texture or a reflection layer that has a
    // bitmap; self-illumination and the second and third Mix layers leave it unset.
    bool textured = false;
    const int32_t count = m->m_Textures.Count();
    for (int32_t i = 0; i < count; ++i) {
        QM_Texture* texture = m->GetTexture(i);
        if (!texture) continue;
        switch (texture->m_MapSlot) {
        case SLOT_DIFFUSE:
            if (AddLayer(state, folder, texture, 0)) textured = true;
            // A Mix diffuse also adds its sub-textures as layers 4, 5 and 6; AddLayer skips a
            // missing or unnamed one.
            if (std::string(texture->m_ClassName.c_str()) == "Mix" && texture->m_SubTextures.Count() > 0) {
                if (AddLayer(state, folder, texture->m_SubTextures.GetTexture(0), 4)) textured = true;
                AddLayer(state, folder, texture->m_SubTextures.GetTexture(1), 5);
                AddLayer(state, folder, texture->m_SubTextures.GetTexture(2), 6);
            }
            break;
        case SLOT_SELFILLUM:
            AddLayer(state, folder, texture, 1);
            break;
        case SLOT_OPACITY:
            state->alphaBlend = true;
            // An opacity slot alone turns blending on; the subset is sorted for the transparent
            // queue unless the colour map flag equals 1.
            state->sortAlpha = texture->m_ColorMapEnable != 1;
            break;
        case SLOT_REFLECT:
            if (AddLayer(state, folder, texture, 2)) textured = true;
            break;
        default:
            break;
        }
    }
    const zuColor source = textured ? zuColor(1, 1, 1, 1) : m->GetDiffuse();
    D3DXCOLOR diffuse(source.r, source.g, source.b, source.a);
    // Alpha comes only from the transparency and replaces the diffuse's own: transparency 0.25
    // gives alpha 0.75, which turns on blending and sorting.
    diffuse.a = 1.0f - m->m_Transparency;
    if (diffuse.a < 1.0f) {
        state->alphaBlend = true;
        state->sortAlpha = true;
    }
    state->SetDiffuse(diffuse);
    // Shine 0.3 gives a specular power of 30; the specular colour, alpha included, is scaled by
    // the shine strength.
    state->SetSpecularPower(m->m_Shine * 100.0f);
    const zuColor specular = m->GetSpecular();
    const float strength = m->m_ShineStrength;
    state->SetSpecular(D3DXCOLOR(specular.r * strength, specular.g * strength, specular.b * strength,
                                 specular.a * strength));
    if (geo->m_Mesh.m_NumColorVertices != 0) {
        // With vertex colours the ambient comes from them unless m_ShadeVerts is 1, and lighting
        // is then turned off; without them the material's ambient is set.
        state->vertexColorAmbient = geo->m_ShadeVerts != 1;
        if (state->vertexColorAmbient) state->lighting = false;
    } else {
        const zuColor ambient = m->GetAmbient();
        state->SetAmbient(D3DXCOLOR(ambient.r, ambient.g, ambient.b, ambient.a));
    }
}
