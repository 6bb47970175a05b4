// The init-data registry: every XML file of the init-data folder, looked up by
// data type and unique id. Records point into the documents, which it keeps.
#pragma once

#include "framework/Singleton.h"

#include <map>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

struct zuInitData {
    TiXmlElement* data = nullptr;       // the entry's "data" element
    std::vector<std::string> includes;  // the ids of the entry's "include" elements, in order
};

class zuInitMgr : public zuSingleton<zuInitMgr> {
public:
    zuInitMgr();
    virtual ~zuInitMgr();

    static zuInitMgr* GetInstance() { return GetSingleton(); }

    // Loads every "*.xml" of the folder; the first record of a type and id wins.
    bool LoadFolder(std::string folder);
    // Null when the registry holds no such type or id (both compared exactly).
    zuInitData* GetInitData(const std::string& dataType, const std::string& uniqueID);
    void Clear();

private:
    typedef std::map<std::string, zuInitData*> RecordMap;
    void LoadFile(const std::string& path);

    std::vector<TiXmlDocument*> m_Documents;
    std::map<std::string, RecordMap*> m_Types;
};
