// One placeable item of the HUD's structure catalogue, as the catalogue
// readers fill it; a structure takes it over with ApplyStructureInfo.
#pragma once

#include <string>
#include <vector>

// A joint the catalogue gives for a piece: what it joins and at which bones.
struct StructureInfoAttachable {
    int type = -1;
    std::string boneIn;
    std::string boneOut;
    std::vector<int> attachTo;
};

struct StructureInfo {
    std::string className = "EntityStructure";
    std::string name;
    std::string description;
    std::string previewIcon;
    std::string modelFile;
    std::string decalTexture;
    std::string initDataID;
    float decalScaleX = 1.0f;
    float decalScaleZ = 1.0f;
    int decalOffsetX = 0;
    int decalOffsetZ = 0;
    int cost = 0;
    bool relocatable = false;
    float constructionTime = 200.0f;
    float repairTime = 50.0f;
    float minRepairTime = 10.0f;
    unsigned char repairSkill = 5;
    bool placedOnFlat = false;
    bool placedOnPavement = false;
    // Set, like a structure made without a record: an item that does not
    // say otherwise may stand on graded ground.
    bool placedOnGraded = true;
    int capacity = 0;
    int comfortRating = 0;
    std::string selectSoundFile;
    std::string ambientAnim;
    // Cleared by the catalogue's "noSortAlpha".
    bool sortAlpha = true;
    std::vector<std::string> phaseModelFiles;
    std::vector<StructureInfoAttachable> attachables;
};
