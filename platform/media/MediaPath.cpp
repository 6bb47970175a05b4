/*
 * Maps a game file name, with either slash and any case, to a path that exists here, and lists a
 * folder's files by extension. Backslashes become slashes before any lookup.
 */
#include "platform/media/MediaPath.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace media {

std::string ResolvePath(const std::string& name, bool folder) {
    namespace fs = std::filesystem;
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    std::error_code ec;
    if (path.empty()) return std::string();
    auto isWanted = [&](const fs::path& p) { return folder ? fs::is_directory(p, ec) : fs::is_regular_file(p, ec); };
    // A name spelt exactly as on disk needs no walk.
    if (isWanted(path)) return path;

    // Walk the name part by part, matching each without regard to case.
    fs::path result = path[0] == '/' ? fs::path("/") : fs::path(".");
    fs::path wanted(path);
    for (const fs::path& part : wanted.relative_path()) {
        const std::string text = part.string();
        if (text.empty() || text == ".") continue;
        if (text == "..") {
            // ".." is appended unchecked, so it steps up from whatever has been resolved so far.
            result /= "..";
            continue;
        }
        fs::path exact = result / part;
        if (fs::exists(exact, ec)) {
            result = exact;
            continue;
        }
        bool found = false;
        // With no exact match, the first entry the directory iterator yields that matches ignoring
        // case wins; iteration order is up to the file system.
        for (fs::directory_iterator it(result, ec), end; !ec && it != end; it.increment(ec)) {
            if (strcasecmp(it->path().filename().string().c_str(), text.c_str()) == 0) {
                result = it->path();
                found = true;
                break;
            }
        }
        if (!found) return std::string();
    }
    return isWanted(result) ? result.string() : std::string();
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    const std::string path = ResolvePath(folder, true);
    if (path.empty()) return names;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        // The name must be longer than the extension, so a file named just ".wav" is not listed.
        if (name.size() > extension.size() &&
            strcasecmp(name.c_str() + name.size() - extension.size(), extension.c_str()) == 0)
            names.push_back(name);
    }
    // Sorting is by bytes, so upper-case names come before lower-case ones.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace media
