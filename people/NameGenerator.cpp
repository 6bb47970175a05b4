/*
 * Turns sectioned ".nm" name lists into DynamicName generators and keeps them in zuNameGenerator,
 * a registry keyed by file name without extension that owns every generator it holds. Initialize
 * hands each file of a folder to DynamicName::Load and keeps the generators that load.
 * GetGenerator then gives one out by a random, exact or loose match, and GenerateName draws a
 * first and a last name from it. Clear and the destructor delete the generators, so a pointer from
 * GetGenerator is usable only until one of them runs.
 */
#include "people/NameGenerator.h"

#include "framework/FileIterator.h"
#include "framework/Log.h"
#include "framework/StringUtil.h"
#include "framework/Timer.h"
#include "framework/Random.h"
#include "platform/win32/FileSystem.h"

#include <cstdlib>
#include <fstream>

namespace {

// Lines before the first section header fall under SECTION_NONE and match no branch, so they are
// dropped.
enum Section { SECTION_NONE, SECTION_MALE, SECTION_FEMALE, SECTION_LAST };

}  // namespace

DynamicName* DynamicName::Load(const std::string& path) {
    zuLogScope scope("DynamicName::Load");
    zuTimer(zuTimerCommand::GetElapsedTime);

    DynamicName* generator = nullptr;
    // An empty resolved path leaves the stream closed and the generator null, which ends in the
    // failure log below.
    const std::string resolved = win32::ResolvePath(path);
    std::ifstream in;
    if (!resolved.empty()) in.open(resolved, std::ios::binary);
    if (in.is_open()) {
        generator = new DynamicName();
        generator->m_Path = path;
        Section section = SECTION_NONE;
        std::string line;
        // Names are kept verbatim apart from a trailing CR; inner and leading blanks stay part of
        // the name.
        while (std::getline(in, line)) {
            // A line ended by CR LF reads like one ended by LF, the last one
            // too when the file ends without a line feed after its CR.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The comment test comes before the header tests, so "#[MALE]" is a comment and
            // switches no section.
            if (!line.empty() && line[0] == '#') continue;
            if (line == "[MALE]") section = SECTION_MALE;
            else if (line == "[FEMALE]") section = SECTION_FEMALE;
            else if (line == "[LASTNAMES]") section = SECTION_LAST;
            // Empty lines (blank separators, the end of the file) are not
            // names: a drawn name never has an empty first or last part.
            else if (line.empty()) continue;
            else if (section == SECTION_MALE) generator->m_MaleNames.push_back(line);
            else if (section == SECTION_FEMALE) generator->m_FemaleNames.push_back(line);
            else if (section == SECTION_LAST) generator->m_LastNames.push_back(line);
        }
    }

    // All three lists must have at least one name, since GenerateName draws from each one; a file
    // missing any of them is logged and its generator deleted.
    if (generator && !generator->m_MaleNames.empty() && !generator->m_FemaleNames.empty() &&
        !generator->m_LastNames.empty()) {
        generator->m_Valid = true;
        g_Log.Log("%s was loaded in %2.3f seconds.", path.c_str(), zuTimer(zuTimerCommand::GetElapsedTime));
        return generator;
    }
    g_Log.Log("Unable to create a name generator from '%s'.", path.c_str());
    delete generator;
    return nullptr;
}

std::string DynamicName::GenerateName(int sex) const {
    // The value 2 is replaced by a draw from RandomInt(2) before the choice below, where only 0
    // gives a male name.
    if (sex == 2) sex = RandomInt(2);
    // Only a generator that failed to load has an empty list; it draws nothing.
    if (m_MaleNames.empty() || m_FemaleNames.empty() || m_LastNames.empty()) return std::string();
    const std::string& first = sex == 0 ? m_MaleNames[RandomInt(int(m_MaleNames.size()))]
                                        : m_FemaleNames[RandomInt(int(m_FemaleNames.size()))];
    return first + " " + m_LastNames[RandomInt(int(m_LastNames.size()))];
}

zuNameGenerator::~zuNameGenerator() { Clear(); }

int zuNameGenerator::Initialize(const std::string& folder) {
    zuLogScope scope("zuNameGenerator::Initialize");
    const float start = zuTimer(zuTimerCommand::GetAbsoluteTime);
    int count = 0;
    for (zuFileIterator it(folder + "/*.nm", 0), end; it != end; ++it) {
        const std::string file = *it;
        // The full path is built from the folder and the bare file name that the iterator yields.
        DynamicName* generator = DynamicName::Load(folder + "/" + file);
        if (!generator) continue;
        // The count is raised before the registry check, so it counts every file that loaded,
        // including one whose name is already taken.
        ++count;
        // The key drops the last extension: "common.nm" becomes "common".
        const std::string name = file.substr(0, file.rfind('.'));
        generator->SetName(name);
        // The first generator of a name stays.
        if (!m_Generators.emplace(name, generator).second) delete generator;
    }
    g_Log.Log("%d dynamic name generators were loaded in %2.3f seconds.", count,
              zuTimer(zuTimerCommand::GetAbsoluteTime) - start);
    return count;
}

DynamicName* zuNameGenerator::GetGenerator(const std::string& name) {
    zuLogScope scope("zuNameGenerator::GetGenerator");
    if (m_Generators.empty()) {
        g_Log.Log(0x501, "A named generator was requested, but none have been loaded.");
        return nullptr;
    }
    const std::string lower = ToLower(name);
    if (lower == "any") {
        auto it = m_Generators.begin();
        // A random index into the map's key order; std::advance walks the iterator forward that
        // many entries.
        std::advance(it, std::rand() % int(m_Generators.size()));
        g_Log.Log("'%s' was chosen randomly, as requested.", it->first.c_str());
        return it->second;
    }
    // The exact lookup keeps the case of the request, so "Common" does not find "common" here.
    auto exact = m_Generators.find(name);
    if (exact != m_Generators.end()) {
        g_Log.Log("The requested name generator was found.");
        return exact->second;
    }
    for (const auto& [key, generator] : m_Generators) {
        // Case-insensitive prefix match in key order, so the first matching key wins: "Com" finds
        // "common". An empty request matches the first key.
        if (ToLower(key).compare(0, lower.size(), lower) == 0) {
            g_Log.Log("The name generator '%s' was found which loosely matches the requested '%s' generator.",
                      key.c_str(), name.c_str());
            return generator;
        }
    }
    g_Log.Log(0x501, "No name generator was found that matched your request '%s'.", name.c_str());
    return nullptr;
}

void zuNameGenerator::Clear() {
    zuLogScope scope("zuNameGenerator::Clear()");
    g_Log.Log("Deleting all name generators.");
    // Every generator is deleted here, so pointers handed out earlier by GetGenerator must not be
    // used afterward.
    for (auto& entry : m_Generators) delete entry.second;
    m_Generators.clear();
}
