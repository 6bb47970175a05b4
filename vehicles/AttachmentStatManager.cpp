/*
 * Loads two XML data files into heap-owned records: implement descriptions, which are found by
 * name, and for each implement a list of vehicle names it may not go with. Each manager reads its
 * file in its default constructor. It appends records in document order and deletes them in its
 * destructor. The Empty constructor builds a manager with no records, and LoadFile can fill it
 * later. IsExcluded walks the exclusion records in order and compares exact strings.
 */
#include "vehicles/AttachmentStatManager.h"

#include "framework/DamagedValues.h"
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "vehicles/VehicleStatManager.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

void AttachmentInitData::Read(const TiXmlElement* element) {
    zuFileIO::ReadStringChild("typename", element, typeName);
    zuFileIO::ReadStringChild("name", element, name);
    zuFileIO::ReadStringChild("model", element, model);
    zuFileIO::ReadStringChild("modelArms", element, modelArms);
    zuFileIO::ReadStringChild("armBoneFrom", element, armBoneFrom);
    zuFileIO::ReadStringChild("armBoneTo", element, armBoneTo);
    bool noSortAlpha = false;
    // sortAlpha can only be switched off here. A missing child, or noSortAlpha set to false,
    // leaves the value it already had.
    if (zuFileIO::ReadBoolChild("noSortAlpha", element, noSortAlpha) && noSortAlpha) sortAlpha = false;
    // Read whether present or not: a missing one gives the empty text and 0.
    preview = zuFileIO::GetStringValue(element->FirstChildElement("preview"));
    price = zuFileIO::GetIntValue(element->FirstChildElement("price"));
    // A negative price is reported as damaged data and then clamped, so -50 becomes 0. Zero and
    // positive prices are kept as read.
    if (price < 0) {
        zuDamagedValues::Report(element, "negative cost", "<price> of '" + name + "'");
        price = 0;
    }
    zuFileIO::ReadStringChild("doorModel", element, doorModel);
    zuFileIO::ReadStringChild("doorOpenAnim", element, doorOpenAnim);
    zuFileIO::ReadStringChild("doorCloseAnim", element, doorCloseAnim);
    zuFileIO::ReadStringChild("doorFromBone", element, doorFromBone);
    zuFileIO::ReadStringChild("doorToBone", element, doorToBone);
    float speed = 0.0f;
    if (zuFileIO::ReadFloatChild("doorAnimSpeed", element, speed)) {
        // A NaN or infinite speed is logged and dropped, so doorAnimSpeed keeps its previous
        // value, which defaults to 1.0.
        if (std::isfinite(speed)) doorAnimSpeed = speed;
        else g_Log.Log("Attachment data: the value of 'doorAnimSpeed' is not a number; it is ignored.");
    }
    zuFileIO::ReadIntChild("cultivatorRows", element, cultivatorRows);
    zuFileIO::ReadIntChild("effectiveness", element, effectiveness);
}

AttachmentStatManager::AttachmentStatManager() { LoadFile("data/attachments.xml"); }

AttachmentStatManager::~AttachmentStatManager() {
    for (AttachmentInitData* record : m_Records) delete record;
}

void AttachmentStatManager::LoadFile(const std::string& path) {
    TiXmlDocument document;
    // A file that fails to load leaves the existing records untouched. A second successful call
    // appends to them, so one name can appear twice, and FindByName then returns the earlier
    // record.
    if (!LoadRootlessDocument(path, document)) return;
    for (const TiXmlElement* e = document.FirstChildElement("attachment"); e;
         e = e->NextSiblingElement("attachment")) {
        // The record is pushed before Read runs, so m_Records owns it and the destructor frees it
        // whatever Read finds in the element.
        auto* record = new AttachmentInitData;
        m_Records.push_back(record);
        record->Read(e);
    }
}

AttachmentInitData* AttachmentStatManager::FindByName(std::string name) { return FindRecordByName(m_Records, name); }

ExcludeManager::ExcludeManager() { LoadFile("data/attachmentexcludes.xml"); }

ExcludeManager::~ExcludeManager() {
    for (AttachmentExclude* record : m_Records) delete record;
}

void ExcludeManager::LoadFile(const std::string& path) {
    TiXmlDocument document;
    if (!LoadRootlessDocument(path, document)) return;
    for (const TiXmlElement* e = document.FirstChildElement("Exclude"); e; e = e->NextSiblingElement("Exclude")) {
        const std::string attachment = zuFileIO::GetStringValue(e->FirstChildElement("attachment"));
        const std::string vehicle = zuFileIO::GetStringValue(e->FirstChildElement("vehicle"));
        // Elements are merged by attachment name, and the search covers records from earlier calls
        // as well. Two "Exclude" elements for one attachment with vehicles A and B give a single
        // record listing A then B. A missing <attachment> groups under the empty name.
        auto found = std::find_if(m_Records.begin(), m_Records.end(),
                                  [&](const AttachmentExclude* r) { return r->attachmentName == attachment; });
        AttachmentExclude* record = found != m_Records.end() ? *found : nullptr;
        if (!record) {
            record = new AttachmentExclude;
            record->attachmentName = attachment;
            m_Records.push_back(record);
        }
        record->vehicleNames.push_back(vehicle);
    }
}

// Because LoadFile merges by name, at most one record matches. The loop returns at that record and
// never looks at later ones.
bool ExcludeManager::IsExcluded(const std::string& attachmentName, const std::string& vehicleName) const {
    for (const AttachmentExclude* record : m_Records) {
        if (record->attachmentName != attachmentName) continue;
        // An empty vehicle name (an "Exclude" without "vehicle") excludes nothing.
        if (vehicleName.empty()) return false;
        const auto& names = record->vehicleNames;
        return std::find(names.begin(), names.end(), vehicleName) != names.end();
    }
    return false;
}
