// Reading a structure record from its "StructurePreview" element.
#include "entities/StructureInfo.h"

#include "framework/FileIO.h"
#include "framework/Log.h"

#include <tinyxml.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// More phases, joints or joint types than any piece has: the rest of a list
// that long is left out.
constexpr size_t kMaxListed = 64;

// Reads children of one element, naming the record's label in every refusal message; Number leaves
// its field unchanged when the child is missing or refused.
class PreviewReader {
public:
    // m_Name is a reference, so the label string must outlive the reader; in Read it is a local
    // declared before all readers.
    PreviewReader(const TiXmlElement* element, const std::string& name) : m_Element(element), m_Name(name) {}

    void Text(const char* key, std::string& field) const { zuFileIO::ReadStringChild(key, m_Element, field); }
    void Flag(const char* key, bool& field) const { zuFileIO::ReadBoolChild(key, m_Element, field); }

    // A number in [low, high]; an empty text is 0.
    template <class T>
    void Number(const char* key, T& field, double low, double high) const {
        const TiXmlElement* child = m_Element->FirstChildElement(key);
        if (!child) return;
        const char* text = child->GetText();
        double value = 0.0;
        // An empty element has no text and counts as 0, which then still has to pass the range
        // check.
        if (text && !Parse(text, value)) {
            Refuse(key, text);
            return;
        }
        // Out of range keeps the default; for example, a repairSkillRequired of "300" against [0,
        // 255] is refused.
        if (value < low || value > high) {
            Refuse(key, text ? text : "");
            return;
        }
        // Conversion to an integer field truncates, so "2.9" becomes 2; the range check keeps the
        // value inside int.
        field = static_cast<T>(value);
    }

    void Refuse(const char* key, const char* text) const {
        g_Log.Log("The structure preview '%s' has the %s '%s', which is refused; the default stays.", m_Name.c_str(),
                  key, text);
    }

private:
    // Accepts only optional whitespace, one number and optional whitespace: "12 kg" fails on the
    // trailing text, "1e400" fails on ERANGE, and "inf" or "nan" fail the finiteness check.
    static bool Parse(const char* text, double& value) {
        while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
        if (!*text) {
            value = 0.0;
            return true;
        }
        errno = 0;
        char* end = nullptr;
        value = std::strtod(text, &end);
        if (end == text || errno == ERANGE || !std::isfinite(value)) return false;
        while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
        return *end == '\0';
    }

    const TiXmlElement* m_Element;
    const std::string& m_Name;
};

constexpr double kMaxInt = std::numeric_limits<int>::max();
constexpr double kMaxFloat = 1e9;

}  // namespace

// The label for messages is "name", or "uniqueID" when the name is empty.
bool StructureInfo::Read(const TiXmlElement* element) {
    if (!element) return false;
    std::string label;
    zuFileIO::ReadStringChild("name", element, label);
    if (label.empty()) zuFileIO::ReadStringChild("uniqueID", element, label);
    const PreviewReader read(element, label);

    read.Text("typename", className);
    read.Text("name", name);
    read.Text("description", description);
    read.Text("image", previewIcon);
    read.Text("category", category);
    read.Text("qmf", modelFile);
    read.Flag("bTree", isTree);
    // Money and counts are limited to [0, int max]; the offsets further down may be negative.
    read.Number("cost", cost, 0, kMaxInt);
    read.Text("decaltexture", decalTexture);
    read.Number("decaltexturescalex", decalScaleX, 0, kMaxFloat);
    read.Number("decaltexturescalez", decalScaleZ, 0, kMaxFloat);
    read.Number("decaltextureoffsetx", decalOffsetX, -kMaxInt, kMaxInt);
    read.Number("decaltextureoffsetz", decalOffsetZ, -kMaxInt, kMaxInt);
    read.Flag("placedOnFlat", placedOnFlat);
    read.Flag("placedOnPavement", placedOnPavement);
    // A preview that does not say so is not placed on graded ground.
    placedOnGraded = false;
    read.Flag("placedOnGraded", placedOnGraded);
    read.Flag("onlyOnePhase", onlyOnePhase);
    read.Number("repairSkillRequired", repairSkill, 0, 255);
    read.Text("datafile", dataFile);
    read.Number("constructionTime", constructionTime, 0, kMaxFloat);
    read.Number("repairTime", repairTime, 0, kMaxFloat);
    read.Number("minRepairTime", minRepairTime, 0, kMaxFloat);
    // The same field under its other spelling: read second, it wins.
    read.Number("repairskillrequired", repairSkill, 0, 255);
    read.Text("uniqueID", initDataID);
    read.Flag("relocatable", relocatable);
    read.Number("maintenancecost", maintenanceCost, 0, kMaxInt);
    read.Number("secondsPerUnit", secondsPerUnit, 0, kMaxFloat);
    read.Number("maxUnits", maxUnits, 0, kMaxFloat);
    read.Number("pricePerUnit", pricePerUnit, 0, kMaxFloat);
    read.Number("gatherPerSecond", gatherPerSecond, 0, kMaxFloat);
    read.Number("bonus", bonus, -kMaxFloat, kMaxFloat);
    read.Text("carryAnim", carryAnim);
    read.Text("gatherAnim", gatherAnim);
    read.Text("dropOffAnim", dropOffAnim);
    read.Text("goodsModel", goodsModel);
    read.Text("goodsModelFromBoneLoad", goodsModelFromBoneLoad);
    read.Text("goodsModelFromBoneCarry", goodsModelFromBoneCarry);
    read.Text("goodsModelToBone", goodsModelToBone);
    read.Text("productionType", productionType);
    read.Number("satisfaction", satisfaction, -kMaxFloat, kMaxFloat);
    read.Number("capacity", capacity, 0, kMaxInt);
    read.Number("comfortrating", comfortRating, -kMaxInt, kMaxInt);
    read.Text("leisureType", leisureType);
    read.Text("luxuryType", luxuryType);
    read.Text("selectsound", selectSoundFile);
    read.Text("ambientAnim", ambientAnim);
    read.Number("cropCapacity", cropCapacity, 0, kMaxFloat);
    read.Number("animalUnits", animalUnits, 0, kMaxFloat);
    read.Number("cropRotPoor", cropRotPoor, 0, kMaxFloat);
    read.Number("cropRotAverage", cropRotAverage, 0, kMaxFloat);
    read.Number("cropRotGood", cropRotGood, 0, kMaxFloat);
    read.Number("dirtyRate", dirtyRate, 0, kMaxFloat);
    read.Number("dirtyFullRate", dirtyFullRate, 0, kMaxFloat);
    read.Number("fullPercent", fullPercent, 0, kMaxFloat);
    // The two cleaning times are written as percentages.
    float clean = cleanTime * 100.0f, cleanTractor = cleanTimeTractor * 100.0f;
    read.Number("cleanTime", clean, 0, kMaxFloat);
    read.Number("cleanTimeTractor", cleanTractor, 0, kMaxFloat);
    cleanTime = clean / 100.0f;
    cleanTimeTractor = cleanTractor / 100.0f;

    bool noSortAlpha = false;
    // Only a read that succeeds and gives true turns sorting off; false or a missing element
    // leaves sortAlpha as it was.
    if (zuFileIO::ReadBoolChild("noSortAlpha", element, noSortAlpha) && noSortAlpha) sortAlpha = false;

    if (const TiXmlElement* phases = element->FirstChildElement("constPhases")) {
        for (const TiXmlElement* phase = phases->FirstChildElement("phase"); phase;
             phase = phase->NextSiblingElement("phase")) {
            std::string file;
            // A phase without a "model" child is skipped and does not count toward the limit.
            if (!zuFileIO::ReadStringChild("model", phase, file)) continue;
            // At 64 phases one refusal is logged and the rest of the list is dropped.
            if (phaseModelFiles.size() >= kMaxListed) {
                read.Refuse("constPhases", "(more phases than a structure has)");
                break;
            }
            phaseModelFiles.push_back(file);
        }
    }
    if (const TiXmlElement* list = element->FirstChildElement("attachables")) {
        // Set as soon as the list element exists, even when it holds no joints.
        hasAttachables = true;
        for (const TiXmlElement* item = list->FirstChildElement("attachable"); item;
             item = item->NextSiblingElement("attachable")) {
            if (attachables.size() >= kMaxListed) {
                read.Refuse("attachables", "(more joints than a structure has)");
                break;
            }
            StructureInfoAttachable joint;
            const PreviewReader jointRead(item, label);
            jointRead.Number("type", joint.type, -kMaxInt, kMaxInt);
            for (const TiXmlElement* to = item->FirstChildElement("attachTo"); to;
                 to = to->NextSiblingElement("attachTo")) {
                if (joint.attachTo.size() >= kMaxListed) {
                    read.Refuse("attachTo", "(more joint types than a joint takes)");
                    break;
                }
                int type = 0;
                const PreviewReader toRead(to, label);
                // An "attachTo" without a "type" child adds nothing.
                if (!to->FirstChildElement("type")) continue;
                toRead.Number("type", type, -kMaxInt, kMaxInt);
                joint.attachTo.push_back(type);
            }
            zuFileIO::ReadStringChild("boneIn", item, joint.boneIn);
            zuFileIO::ReadStringChild("boneOut", item, joint.boneOut);
            attachables.push_back(joint);
        }
    }
    // Any non-null element gives true; refused values are only logged and keep their defaults.
    return true;
}
