// The implement descriptions of "data/attachments.xml" and the pairs of
// implement and vehicle that may not go together, "data/attachmentexcludes.xml".
#pragma once

#include "framework/Singleton.h"

#include <string>
#include <vector>

class TiXmlElement;

struct AttachmentInitData {
    std::string name;
    std::string typeName;
    std::string model;
    std::string modelArms;
    std::string armBoneFrom;  // bone of the arms model
    std::string armBoneTo;    // bone of the implement's model
    std::string preview;
    int price = 0;
    std::string doorModel;
    std::string doorOpenAnim;
    std::string doorCloseAnim;
    std::string doorFromBone;
    std::string doorToBone;
    float doorAnimSpeed = 1.0f;
    bool sortAlpha = true;
    int cultivatorRows = 0;
    int effectiveness = 25;

    void Read(const TiXmlElement* element);
};

class AttachmentStatManager : public zuSingleton<AttachmentStatManager> {
public:
    // Reads "data/attachments.xml" as it is built.
    AttachmentStatManager();
    struct Empty {};
    explicit AttachmentStatManager(Empty) {}
    ~AttachmentStatManager();
    static AttachmentStatManager* GetInstance() { return GetSingleton(); }

    void LoadFile(const std::string& path);
    // Exact, case-sensitive; the first record of the name.
    AttachmentInitData* FindByName(std::string name);
    const std::vector<AttachmentInitData*>& GetRecords() const { return m_Records; }

private:
    std::vector<AttachmentInitData*> m_Records;
};

struct AttachmentExclude {
    std::string attachmentName;
    std::vector<std::string> vehicleNames;
};

class ExcludeManager : public zuSingleton<ExcludeManager> {
public:
    // Reads "data/attachmentexcludes.xml" as it is built.
    ExcludeManager();
    struct Empty {};
    explicit ExcludeManager(Empty) {}
    ~ExcludeManager();
    static ExcludeManager* GetInstance() { return GetSingleton(); }

    // "Exclude" elements of one attachment collect into one record.
    void LoadFile(const std::string& path);
    bool IsExcluded(const std::string& attachmentName, const std::string& vehicleName) const;
    const std::vector<AttachmentExclude*>& GetRecords() const { return m_Records; }

private:
    std::vector<AttachmentExclude*> m_Records;
};
