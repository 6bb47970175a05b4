// Random names for hired people: name lists in the game's own sectioned text
// format (".nm" files), one generator per file, held in one registry.
#pragma once

#include "framework/Singleton.h"

#include <map>
#include <string>
#include <vector>

class DynamicName {
public:
    // A generator from the file, or null when it cannot be read or lacks one
    // of its three lists.
    static DynamicName* Load(const std::string& path);
    // 0 a male first name, 2 either, any other value a female one; then a
    // blank and a last name.
    std::string GenerateName(int sex) const;
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetPath() const { return m_Path; }
    bool IsValid() const { return m_Valid; }

    std::vector<std::string> m_MaleNames;
    std::vector<std::string> m_FemaleNames;
    std::vector<std::string> m_LastNames;

private:
    std::string m_Name;
    std::string m_Path;
    bool m_Valid = false;
};

class zuNameGenerator : public zuSingleton<zuNameGenerator> {
public:
    zuNameGenerator() = default;
    ~zuNameGenerator();
    static zuNameGenerator* GetInstance() { return GetSingleton(); }

    // Loads every ".nm" file of the folder; the number loaded.
    int Initialize(const std::string& folder);
    DynamicName* GetGenerator(const std::string& name);
    void Clear();
    size_t GetCount() const { return m_Generators.size(); }

private:
    std::map<std::string, DynamicName*> m_Generators;
};
