// The catalogue of hints shown to the player. Stand-in until the hint
// catalogue is built: it reads no hint files and holds no hints.
#pragma once

#include <string>

class TiXmlElement;

class HintManager {
public:
    explicit HintManager(const std::string& folder) : m_Folder(folder) {}

    // Reads the saved "hint" children of a world's root.
    void ReadHints(TiXmlElement*) {}
    // Appends the catalogue's "hints" element to a world's root.
    void Save(TiXmlElement*) {}
    int GetCategoryCount() const { return 0; }
    const std::string& GetFolder() const { return m_Folder; }

private:
    std::string m_Folder;
};
