// The language files that are available: one entry per XML file of the
// language folder, built when the global object is constructed.
#pragma once

#include "framework/Singleton.h"

#include <string>
#include <vector>

class LanguageList : public zuSingleton<LanguageList> {
public:
    struct Entry {
        std::string path;  // folder + "\" + file name
        std::string name;  // the file name cut at ".xml"
    };

    explicit LanguageList(std::string folder) { Load(folder); }
    virtual ~LanguageList() { m_Entries.clear(); }

    static LanguageList* GetInstance() { return GetSingleton(); }

    void Load(std::string folder);
    const std::vector<Entry>& GetEntries() const { return m_Entries; }

private:
    std::vector<Entry> m_Entries;
};
