/*
 * Loads init-data XML files into records indexed by data type and unique ID. Each record points
 * into its parsed document, which the manager keeps until Clear. LoadFolder hands each *.xml in a
 * folder to LoadFile, and GetInitData looks records up.
 */
#include "framework/InitMgr.h"

#include "framework/FileIO.h"
#include "framework/FileIterator.h"
#include "framework/Log.h"

#include <tinyxml.h>

zuInitMgr::zuInitMgr() = default;

zuInitMgr::~zuInitMgr() { Clear(); }

bool zuInitMgr::LoadFolder(std::string folder) {
    // An empty folder searches the working folder and keeps the names bare.
    const std::string pattern = folder.empty() ? "*.xml" : folder + "\\*.xml";
    for (zuFileIterator it(pattern, 0), end; it != end; ++it) {
        LoadFile(folder.empty() ? *it : folder + "\\" + *it);
    }
    return true;
}

void zuInitMgr::LoadFile(const std::string& path) {
    FILE* file = zuFileIO::Open(path.c_str(), "rb");
    if (!file) return;
    TiXmlDocument* document = new TiXmlDocument(path);
    const bool loaded = zuFileIO::LoadXmlDocument(file, path, *document);
    std::fclose(file);
    if (!loaded) {
        // A document refused before parsing has said why already.
        if (document->Error())
            g_Log.Log("Failed to load init data file '%s': %s (row %d, column %d).", path.c_str(),
                      document->ErrorDesc(), document->ErrorRow(), document->ErrorCol());
        delete document;
        return;
    }
    TiXmlElement* root = document->FirstChildElement("root");
    if (!root) {
        g_Log.Log("Init data file '%s' has no root element.", path.c_str());
        delete document;
        return;
    }
    for (TiXmlElement* entry = root->FirstChildElement("initData"); entry;
         entry = entry->NextSiblingElement("initData")) {
        const std::string id = zuFileIO::GetStringValue(zuFileIO::FindChildElement(entry, "uniqueID"));
        // An entry without dataType counts as "Entity".
        std::string type = "Entity";
        if (const TiXmlElement* typeElement = zuFileIO::FindChildElement(entry, "dataType")) {
            type = zuFileIO::GetStringValue(typeElement);
        }
        RecordMap*& records = m_Types[type];
        // The type map is made before the entry is checked, so a skipped entry can still leave an
        // empty map for its type.
        if (!records) records = new RecordMap;
        TiXmlElement* data = zuFileIO::FindChildElement(entry, "data");
        // The first record for a type and ID wins, across files too; entries without an ID or data
        // are skipped.
        if (id.empty() || !data || records->count(id)) continue;
        zuInitData* record = new zuInitData;
        // The record points into the document, so the document is kept below rather than freed.
        record->data = data;
        for (TiXmlElement* include = entry->FirstChildElement("include"); include;
             include = include->NextSiblingElement("include")) {
            record->includes.push_back(zuFileIO::GetStringValue(include));
        }
        (*records)[id] = record;
    }
    // The document is kept even when none of its entries was taken.
    m_Documents.push_back(document);
}

zuInitData* zuInitMgr::GetInitData(const std::string& dataType, const std::string& uniqueID) {
    auto type = m_Types.find(dataType);
    if (type == m_Types.end()) return nullptr;
    auto record = type->second->find(uniqueID);
    return record == type->second->end() ? nullptr : record->second;
}

void zuInitMgr::Clear() {
    for (auto& type : m_Types) {
        for (auto& record : *type.second) delete record.second;
        delete type.second;
    }
    m_Types.clear();
    // Documents go after the records that point into them.
    for (TiXmlDocument* document : m_Documents) delete document;
    m_Documents.clear();
}
