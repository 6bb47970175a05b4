/*
 * Answers registry reads from a text file of bracketed sections named by full key path, each
 * followed by name=value lines. RegOpenKeyExA reads the whole file on every open and copies the
 * matching section's values into a heap record whose address becomes the returned HKEY.
 * RegQueryValueExA reads only that copy: "dword:" hex text becomes a 4-byte REG_DWORD, and any
 * other text becomes a zero-ended REG_SZ. RegCloseKey frees the record, so an open key never sees
 * later edits to the file. HKEY_LOCAL_MACHINE is the only root accepted.
 */
#include "platform/win32/Registry.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

namespace {

// The path is passed through win32::ResolvePath on every open, so a new path takes effect at the
// next RegOpenKeyExA.
std::string& RegistryFile() {
    static std::string path = "registry.ini";
    return path;
}

// Folds ASCII letters only, which is all the matching of key and value names relies on.
std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// Trims spaces, tabs and line ends from both sides; an all-blank line comes back empty and is
// skipped by the caller.
std::string Strip(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

struct OpenKey {
    std::map<std::string, std::string> values;  // upper-case name -> raw text
};

// Any other root maps to "", which RegOpenKeyExA reports as not found.
std::string RootName(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    return std::string();
}

}  // namespace

namespace win32 {

// An empty path restores the default file name.
void SetRegistryFile(const std::string& path) { RegistryFile() = path.empty() ? "registry.ini" : path; }

}  // namespace win32

LONG RegOpenKeyExA(HKEY parent, LPCSTR subKey, DWORD, DWORD, HKEY* result) {
    // The out pointer is checked before anything else and is cleared before any lookup, so it is
    // null on every failure.
    if (!result) return ERROR_ACCESS_DENIED;
    *result = nullptr;
    const std::string root = RootName(parent);
    if (root.empty() || !subKey) return ERROR_FILE_NOT_FOUND;
    // Builds the full section name, upper-cased. HKEY_LOCAL_MACHINE with "Software\Game" is
    // compared as "HKEY_LOCAL_MACHINE\SOFTWARE\GAME".
    std::string wanted = Upper(root + "\\" + subKey);
    std::ifstream in(win32::ResolvePath(RegistryFile()));
    if (!in) return ERROR_FILE_NOT_FOUND;
    bool found = false, inside = false;
    OpenKey* key = new OpenKey;
    std::string line;
    while (std::getline(in, line)) {
        line = Strip(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        // If the same section appears more than once, its lines are merged; a name given twice
        // keeps the last value read.
        if (line.front() == '[' && line.back() == ']') {
            inside = Upper(line.substr(1, line.size() - 2)) == wanted;
            found = found || inside;
            continue;
        }
        const size_t eq = line.find('=');
        // Lines before any matching section, or without '=', add nothing.
        if (!inside || eq == std::string::npos) continue;
        key->values[Upper(Strip(line.substr(0, eq)))] = Strip(line.substr(eq + 1));
    }
    // A section that exists but has no values still opens successfully, with every query answering
    // not found.
    if (!found) {
        delete key;
        return ERROR_FILE_NOT_FOUND;
    }
    *result = reinterpret_cast<HKEY>(key);
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
    // HKEY_LOCAL_MACHINE is a fixed value, not a heap record, so it must never be cast to OpenKey.
    if (!key || key == HKEY_LOCAL_MACHINE || !valueName) return ERROR_FILE_NOT_FOUND;
    const OpenKey* open = reinterpret_cast<const OpenKey*>(key);
    auto it = open->values.find(Upper(valueName));
    if (it == open->values.end()) return ERROR_FILE_NOT_FOUND;
    const std::string& text = it->second;
    std::string bytes;
    DWORD kind = REG_SZ;
    // The "dword:" prefix is matched without regard to case. The rest is read as hex:
    // "dword:0000001a" gives 26, stored as four bytes in host byte order.
    if (Upper(text.substr(0, 6)) == "DWORD:") {
        kind = REG_DWORD;
        const DWORD value = static_cast<DWORD>(std::strtoul(text.c_str() + 6, nullptr, 16));
        bytes.assign(reinterpret_cast<const char*>(&value), 4);
    } else {
        bytes = text;
        bytes += '\0';
    }
    if (type) *type = kind;
    // Without a size pointer, only the type is reported; asking for data as well is refused.
    if (!dataSize) return data ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
    const DWORD size = static_cast<DWORD>(bytes.size());
    // A size query reports the bytes needed, with the zero for strings: "install\" needs 9.
    if (!data) {
        *dataSize = size;
        return ERROR_SUCCESS;
    }
    // A buffer that is too small gets nothing copied, but learns the size it needs.
    if (*dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, bytes.data(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    // The root handle and null are refused; any other handle is taken to be a record from
    // RegOpenKeyExA and deleted.
    if (!key || key == HKEY_LOCAL_MACHINE) return ERROR_ACCESS_DENIED;
    delete reinterpret_cast<OpenKey*>(key);
    return ERROR_SUCCESS;
}
