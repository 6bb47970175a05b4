// A terrain decal whose cells start hidden and appear one by one: a cell being
// shown fades in as a quad of its own and joins the decal's mesh once fully
// visible. The machines leave tracks and worked ground with it, and a
// job-site marker shows its progress with one.
#pragma once

#include "terrain/TerrainDecal.h"

#include <vector>

class DynamicDecal : public zuTerrainDecal {
public:
    static constexpr int kFadeGrowth = 10;  // quads the fade mesh starts with and grows by

    DynamicDecal(zuTerrain* terrain, const std::string& texture, int xOffset, int zOffset, int width, int length,
                 float widthScale, float lengthScale, bool visible, const unsigned int* color, int rotationDegrees,
                 int startCol, int startRow, float xPercentOfWhole, float zPercentOfWhole, bool clampU, bool clampV,
                 float uvXOffset, float uvYOffset);
    ~DynamicDecal() override;

    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    void Render() override;

    // Starts fading the cell in; nothing for a cell outside the decal, one
    // already shown or one already fading.
    void AddQuad(int cell);
    // Fades the waiting quads in by 255 alpha per second; arrived ones join the mesh.
    void Update(float dt);
    // Makes the decal's mesh draw the cell at once.
    void ShowQuad(int cell);
    void HideAll();
    void FlushIndices();
    void Grow();

    int GetShownCount() const { return m_ShownCount; }
    int GetFadeCount() const { return m_FadeCount; }
    int GetFadeCapacity() const { return m_FadeCapacity; }
    bool AreQuadsHidden() const { return m_QuadsHidden != 0; }
    bool IsCellShown(int cell) const;
    // Times the drawn indices went to the device copy: once per ShowQuad, and
    // once for all the cells a loaded state shows.
    int GetIndexUploadCount() const { return m_IndexUploads; }
    zuMesh* GetFadeMesh() const { return m_FadeMesh; }
    const std::vector<int>& GetFadeCells() const { return m_FadeCells; }
    // The alpha of the fading quad's first vertex.
    unsigned char GetFadeAlpha(int quad) const;
    void StartQuickFade(float alpha) {
        m_QuickFade = 1;
        m_QuickFadeAlpha = alpha;
    }

private:
    struct CellRecord {
        unsigned char subset = 0;
        int slot = 0;
    };

    void ResetCells();
    // Swaps the cell's quad into the drawn range of the locked indices.
    void ShowQuadIn(uint16_t* indices, int cell);
    void MakeFadeMesh(int capacity);
    int CellCount() const { return m_Width * m_Length; }

    std::vector<CellRecord> m_Cells;
    // The cell whose quad sits at each slot: the inverse of the cells' slots.
    std::vector<int> m_SlotCells;
    int m_IndexUploads = 0;
    int m_ShownCount = 0;
    int m_FirstHiddenCell = 0;
    bool m_PendingIndices = false;
    unsigned char m_QuadsHidden = 0;
    float m_QuickFadeAlpha = 0.0f;
    unsigned char m_QuickFade = 0;
    zuMesh* m_FadeMesh = nullptr;
    std::vector<int> m_FadeCells;
    int m_FadeCount = 0;
    int m_FadeCapacity = kFadeGrowth;
    unsigned char m_FadeDirty = 0;
    std::string m_FadeTexture;
};
