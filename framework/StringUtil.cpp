#include "framework/StringUtil.h"

#include <cstdint>
#include <cstring>

std::string ToLower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

int HashString(const std::string& s) {
    uint32_t h = 5381;
    for (char c : s) {
        // The byte counts as a signed char, so bytes above 127 add a negative value.
        h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    }
    return static_cast<int32_t>(h);
}

std::string Trim(std::string s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

std::string RemoveChars(std::string s, const char* chars) {
    if (!chars || !*chars) return s;
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (!std::strchr(chars, c)) out += c;
    }
    return out;
}

std::string CollapsePath(std::string path) {
    size_t q = path.rfind("..");
    while (q != std::string::npos) {
        if (q < 2) break;
        if (path[q - 2] != '.') {
            // The separator that opens the "dir" goes with it; the one after ".." stays.
            const size_t sep = path.find_last_of("\\/", q - 2);
            const size_t b = sep == std::string::npos ? 0 : sep;
            path.erase(b, q - b + 2);
        }
        // q only falls, so the scan ends.
        q = path.rfind("..", q - 1);
    }
    return path;
}

std::string GetFileName(std::string path) {
    const size_t sep = path.find_last_of("\\/");
    if (sep == std::string::npos) return path;
    return path.substr(sep + 1);
}

std::string GetFolder(std::string path) {
    const size_t sep = path.find_last_of("\\/");
    if (sep == std::string::npos) return ".\\";
    return path.substr(0, sep + 1);
}
