// The terrain's inspector rows.
#include "terrain/Terrain.h"

#include "framework/LexicalCast.h"
#include "framework/Log.h"
#include "graphics/Image.h"
#include "terrain/TerrainLayer.h"

#include <memory>

namespace {

std::string FloatText(float value) { return zu::lexical_cast<std::string>(value); }

// folder goes to the row next to its value; rows built without one pass null.
zuPropertyPtr Row(const std::string& label, const std::string& value, const char* folder = nullptr) {
    return MakePropertyRow(label, value, folder);
}

// Gives labels such as "Layer 2 Texture:"; SetProperties matches rows by rebuilding the same
// labels, so the two must stay alike.
std::string LayerLabel(int index, const char* what) { return "Layer " + std::to_string(index) + " " + what; }

}  // namespace

void zuTerrain::BuildProperties() {
    zuEntity::BuildProperties();
    m_Properties.push_back(Row("Heightmap:", m_Heightmap, "Worlds/Heightmap/"));
    m_Properties.push_back(Row("Width:", FloatText(m_Width)));
    m_Properties.push_back(Row("Length:", FloatText(m_Length)));
    m_Properties.push_back(Row("Height:", FloatText(m_Height)));
    m_Properties.push_back(Row("VertexLight:", m_VertexLight ? "1" : "0"));
    m_Properties.push_back(Row("EdgePanels:", m_EdgePanels, "Worlds/groundtiles/"));
    int i = 0;
    // Layers are numbered from 0 in list order, the same index SetProperties uses.
    for (const zuTerrainLayer* layer : m_Layers) {
        m_Properties.push_back(Row(LayerLabel(i, "MaskPath:"), layer->maskPath, "worlds/groundmasks/"));
        m_Properties.push_back(Row(LayerLabel(i, "Texture:"), layer->texturePath, "worlds/groundtiles/"));
        m_Properties.push_back(Row(LayerLabel(i, "TexStretch:"), FloatText(layer->texStretch)));
        ++i;
    }
}

bool zuTerrain::SetProperties(const zuPropertyList& list) {
    bool changed = zuEntity::SetProperties(list);
    // The heightmap rows are gathered and built together; an edit the build
    // refuses (cells that are not square, a heightmap that cannot be read) is
    // not kept, or the saved world would load without ground.
    std::string heightmap = m_Heightmap;
    // Heightmap edits go into copies first, so the build is tried once with all of them together.
    float width = m_Width, length = m_Length, height = m_Height;
    bool vertexLight = m_VertexLight;
    std::vector<std::string> maskEdits(m_Layers.size());
    std::vector<bool> maskEdited(m_Layers.size()), stretchChanged(m_Layers.size()), textureChanged(m_Layers.size());
    // Stores a parsed number only when it differs from the field and reports whether it did; text
    // that does not parse is ignored.
    auto number = [](const std::string& text, float& field) {
        float value = 0.0f;
        if (!zu::TryLexicalCast(text, value) || value == field) return false;
        field = value;
        return true;
    };
    bool heightmapEdited = false;
    for (const zuPropertyPtr& row : list) {
        if (!row) continue;
        const std::string& label = row->label;
        const std::string& value = row->value;
        if (label == "Heightmap:") {
            if (value != heightmap) heightmap = value, heightmapEdited = true;
        } else if (label == "Width:") {
            heightmapEdited |= number(value, width);
        } else if (label == "Length:") {
            heightmapEdited |= number(value, length);
        } else if (label == "Height:") {
            heightmapEdited |= number(value, height);
        } else if (label == "VertexLight:") {
            const bool flag = value == "1";
            // Only "1" and "0" are accepted; any other text leaves the flag.
            if ((value == "1" || value == "0") && flag != vertexLight) vertexLight = flag, heightmapEdited = true;
        } else {
            int i = 0;
            // Each layer's labels are tried against the row; stretch and texture edits go straight
            // to the layer, while a mask path waits for the checks below.
            for (zuTerrainLayer* layer : m_Layers) {
                if (label == LayerLabel(i, "MaskPath:") && value != layer->maskPath) {
                    maskEdits[size_t(i)] = value;
                    maskEdited[size_t(i)] = true;
                } else if (label == LayerLabel(i, "TexStretch:")) {
                    float stretch = layer->texStretch;
                    if (number(value, stretch)) layer->SetStretch(stretch), stretchChanged[size_t(i)] = true;
                } else if (label == LayerLabel(i, "Texture:") && value != layer->texturePath) {
                    layer->texturePath = value;
                    textureChanged[size_t(i)] = true;
                }
                ++i;
            }
        }
    }
    bool rebuild = false;
    if (heightmapEdited) {
        const std::string oldHeightmap = m_Heightmap;
        const bool oldVertexLight = m_VertexLight;
        // On failure only the heightmap name and the lighting flag are put back here, and changed
        // is not raised for the edit.
        if (GenerateHeightMapVerts(heightmap, width, height, length, vertexLight)) {
            rebuild = true;
        } else {
            m_Heightmap = oldHeightmap;
            m_VertexLight = oldVertexLight;
            g_Log.Log("[zuTerrain::SetProperties] Error: Heightmap '%s' of %g x %g x %g cannot be built; the terrain "
                      "keeps '%s' of %g x %g x %g.",
                      heightmap.c_str(), width, length, height, m_Heightmap.c_str(), m_Width, m_Length, m_Height);
        }
    }
    // A new mask passes the same checks as a layer added from the world file.
    int i = 0;
    for (zuTerrainLayer* layer : m_Layers) {
        if (maskEdited[size_t(i)]) {
            // A mask that fails LoadLayerMask leaves the layer's old mask and path.
            if (zuImage* mask = LoadLayerMask(maskEdits[size_t(i)])) {
                delete layer->mask;
                layer->mask = mask;
                layer->maskPath = maskEdits[size_t(i)];
                rebuild = true;
            }
        }
        ++i;
    }
    for (size_t l = 0; l < m_Layers.size(); ++l) {
        changed |= stretchChanged[l] || textureChanged[l];
        // A rebuild covers stretch and texture edits, so the per-layer updates run only when there
        // is none.
        if (rebuild) continue;
        if (stretchChanged[l]) ApplyLayerStretch(int(l));
        if (textureChanged[l]) ApplyLayerTexture(int(l));
    }
    if (rebuild) {
        BuildLayeredPatches();
        changed = true;
    }
    return changed;
}
