#include "platform/media/MediaPath.h"

#include <strings.h>

#include <filesystem>
#include <system_error>

namespace media {

std::string ResolvePath(const std::string& name) {
    namespace fs = std::filesystem;
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    std::error_code ec;
    if (path.empty()) return std::string();
    if (fs::is_regular_file(path, ec)) return path;

    // Walk the name part by part, matching each without regard to case.
    fs::path result = path[0] == '/' ? fs::path("/") : fs::path(".");
    fs::path wanted(path);
    for (const fs::path& part : wanted.relative_path()) {
        const std::string text = part.string();
        if (text.empty() || text == ".") continue;
        if (text == "..") {
            result /= "..";
            continue;
        }
        fs::path exact = result / part;
        if (fs::exists(exact, ec)) {
            result = exact;
            continue;
        }
        bool found = false;
        for (fs::directory_iterator it(result, ec), end; !ec && it != end; it.increment(ec)) {
            if (strcasecmp(it->path().filename().string().c_str(), text.c_str()) == 0) {
                result = it->path();
                found = true;
                break;
            }
        }
        if (!found) return std::string();
    }
    return fs::is_regular_file(result, ec) ? result.string() : std::string();
}

}  // namespace media
