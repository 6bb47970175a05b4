// One placeable item of the HUD's structure catalogue, as the catalogue
// readers fill it; a structure takes it over with ApplyStructureInfo.
#pragma once

#include <string>
#include <vector>

class TiXmlElement;

// A joint the catalogue gives for a piece: what it joins and at which bones.
struct StructureInfoAttachable {
    int type = -1;
    std::string boneIn;
    std::string boneOut;
    std::vector<int> attachTo;
};

struct StructureInfo {
    // Fills the record from a "StructurePreview" element: every key is an
    // optional child; a missing key keeps the default, and a value that is
    // no number, not finite or out of its range is refused with a log line
    // (the default stays). "placedOnGraded" absent reads as false here. False
    // only without an element.
    bool Read(const TiXmlElement* element);

    std::string className = "EntityStructure";
    std::string name;
    std::string description;
    std::string previewIcon;
    std::string category;
    std::string modelFile;
    std::string dataFile;
    std::string decalTexture;
    // The init-data id, the record's unique id.
    std::string initDataID;
    bool isTree = false;
    bool onlyOnePhase = false;
    int maintenanceCost = 0;
    bool hasAttachables = false;
    float secondsPerUnit = 0.0f;
    float maxUnits = 0.0f;
    float pricePerUnit = 0.0f;
    float gatherPerSecond = 0.0f;
    float bonus = 1.0f;
    std::string carryAnim, gatherAnim, dropOffAnim, goodsModel, goodsModelFromBoneLoad, goodsModelFromBoneCarry,
        goodsModelToBone, productionType;
    float satisfaction = 0.0f;
    std::string leisureType, luxuryType;
    float cropCapacity = 0.0f;
    float animalUnits = 100.0f;
    float cropRotPoor = 0.0f, cropRotAverage = 0.0f, cropRotGood = 0.0f;
    float dirtyRate = 0.5f;
    float dirtyFullRate = 1.0f;
    float fullPercent = 1.0f;
    // Read as a percentage; kept as a fraction.
    float cleanTime = 0.005f;
    float cleanTimeTractor = 0.002f;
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
