// The terrain's inspector rows.
#include "terrain/Terrain.h"

#include "framework/LexicalCast.h"
#include "graphics/Image.h"
#include "terrain/TerrainLayer.h"

#include <memory>

namespace {

std::string FloatText(float value) { return zu::lexical_cast<std::string>(value); }

zuPropertyPtr Row(const std::string& label, const std::string& value, const char* folder = nullptr) {
    return MakePropertyRow(label, value, folder);
}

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
    for (const zuTerrainLayer* layer : m_Layers) {
        m_Properties.push_back(Row(LayerLabel(i, "MaskPath:"), layer->maskPath, "worlds/groundmasks/"));
        m_Properties.push_back(Row(LayerLabel(i, "Texture:"), layer->texturePath, "worlds/groundtiles/"));
        m_Properties.push_back(Row(LayerLabel(i, "TexStretch:"), FloatText(layer->texStretch)));
        ++i;
    }
}

bool zuTerrain::SetProperties(const zuPropertyList& list) {
    bool changed = zuEntity::SetProperties(list);
    bool heightmapChanged = false;
    std::vector<bool> stretchChanged(m_Layers.size()), textureChanged(m_Layers.size());
    auto number = [](const std::string& text, float& field) {
        float value = 0.0f;
        if (!zu::TryLexicalCast(text, value) || value == field) return false;
        field = value;
        return true;
    };
    for (const zuPropertyPtr& row : list) {
        if (!row) continue;
        const std::string& label = row->label;
        const std::string& value = row->value;
        if (label == "Heightmap:") {
            if (value != m_Heightmap) m_Heightmap = value, heightmapChanged = true;
        } else if (label == "Width:") {
            heightmapChanged |= number(value, m_Width);
        } else if (label == "Length:") {
            heightmapChanged |= number(value, m_Length);
        } else if (label == "Height:") {
            heightmapChanged |= number(value, m_Height);
        } else if (label == "VertexLight:") {
            const bool flag = value == "1";
            if ((value == "1" || value == "0") && flag != m_VertexLight) m_VertexLight = flag, heightmapChanged = true;
        } else {
            int i = 0;
            for (zuTerrainLayer* layer : m_Layers) {
                if (label == LayerLabel(i, "MaskPath:") && value != layer->maskPath) {
                    if (zuImage* mask = LoadImage(value)) {
                        delete layer->mask;
                        layer->mask = mask;
                        layer->maskPath = value;
                        heightmapChanged = true;
                    }
                } else if (label == LayerLabel(i, "TexStretch:")) {
                    float stretch = layer->texStretch;
                    if (number(value, stretch)) layer->SetStretch(stretch), stretchChanged[i] = true;
                } else if (label == LayerLabel(i, "Texture:") && value != layer->texturePath) {
                    layer->texturePath = value;
                    textureChanged[i] = true;
                }
                ++i;
            }
        }
    }
    for (size_t i = 0; i < m_Layers.size(); ++i) {
        changed |= stretchChanged[i] || textureChanged[i];
        if (heightmapChanged) continue;
        if (stretchChanged[i]) ApplyLayerStretch(int(i));
        if (textureChanged[i]) ApplyLayerTexture(int(i));
    }
    if (heightmapChanged) {
        GenerateHeightMapVerts(m_Heightmap, m_Width, m_Height, m_Length, m_VertexLight);
        BuildLayeredPatches();
        changed = true;
    }
    return changed;
}
