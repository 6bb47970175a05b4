// A joint of an attachable structure: the piece joined at a pair of bones of
// the structure's model, and which types of piece may join there.
#pragma once

#include <string>
#include <vector>

class TiXmlElement;

class StructureAttachment {
public:
    StructureAttachment() = default;
    virtual ~StructureAttachment() = default;

    // False once something is attached; otherwise whether the type may join.
    bool Accepts(int type) const;

    // Reads one "attachable" element; a missing child keeps the default.
    void Load(const TiXmlElement* element);
    // Writes one "attachable" element under parent.
    void Save(TiXmlElement* parent) const;

    int attachedID = -1;
    std::vector<int> attachTo;
    int type = -1;
    std::string boneIn;
    std::string boneOut;
    bool attached = false;
};
