#include "framework/SettingsText.h"

namespace SettingsText {

bool ReadLine(FILE* file, std::string& line) {
    line.clear();
    char buffer[256];
    bool any = false;
    while (std::fgets(buffer, sizeof(buffer), file)) {
        any = true;
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            break;
        }
    }
    return any;
}

std::string Bare(const std::string& line) {
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

std::string NextToken(const std::string& text, size_t& pos, const char* separators) {
    const size_t start = text.find_first_not_of(separators, pos);
    if (start == std::string::npos) {
        pos = text.size();
        return "";
    }
    size_t end = text.find_first_of(separators, start);
    if (end == std::string::npos) end = text.size();
    pos = end;
    return text.substr(start, end - start);
}

}  // namespace SettingsText
