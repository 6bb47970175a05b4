#include "platform/win32/FontFolder.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace {

// Empty means DefaultFontFolder is used; it changes only through SetFontFolder.
std::string g_FontFolder;

// Checked on each call, not cached; an error from is_directory counts as a missing DejaVu folder
// and gives the fonts root.
std::string DefaultFontFolder() {
    std::error_code ec;
    if (std::filesystem::is_directory("/usr/share/fonts/truetype/dejavu", ec)) return "/usr/share/fonts/truetype/dejavu";
    return "/usr/share/fonts";
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Faces the game names that no Linux system carries, by lower-cased file
// name, with the free font that stands in for each.
struct FaceMapping {
    const char* file;
    const char* standIn;
};
// Keys must be lower case, as they are compared with the lower-cased requested name.
const FaceMapping kFaces[] = {
    {"arial.ttf", "DejaVuSans.ttf"},
    {"arialbd.ttf", "DejaVuSans-Bold.ttf"},
    {"ariali.ttf", "DejaVuSans-Oblique.ttf"},
    {"arialbi.ttf", "DejaVuSans-BoldOblique.ttf"},
    {"arial bold.ttf", "DejaVuSans-Bold.ttf"},
    {"arial black.ttf", "DejaVuSans-Bold.ttf"},
    {"ariblk.ttf", "DejaVuSans-Bold.ttf"},
    {"arialn.ttf", "DejaVuSansCondensed.ttf"},
    {"arial narrow.ttf", "DejaVuSansCondensed.ttf"},
    {"tahoma.ttf", "DejaVuSans.ttf"},
    {"tahomabd.ttf", "DejaVuSans-Bold.ttf"},
    {"verdana.ttf", "DejaVuSans.ttf"},
    {"verdanab.ttf", "DejaVuSans-Bold.ttf"},
    {"trebuc.ttf", "DejaVuSans.ttf"},
    {"micross.ttf", "DejaVuSans.ttf"},
    {"times.ttf", "DejaVuSerif.ttf"},
    {"timesbd.ttf", "DejaVuSerif-Bold.ttf"},
    {"times new roman.ttf", "DejaVuSerif.ttf"},
    {"georgia.ttf", "DejaVuSerif.ttf"},
    {"cour.ttf", "DejaVuSansMono.ttf"},
    {"courbd.ttf", "DejaVuSansMono-Bold.ttf"},
    {"courier.ttf", "DejaVuSansMono.ttf"},
    {"courier new.ttf", "DejaVuSansMono.ttf"},
    {"lucon.ttf", "DejaVuSansMono.ttf"},
    {"lucida console.ttf", "DejaVuSansMono.ttf"},
};

// Finds `name` in `folder` without regard to case.
std::string FindInFolder(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    const std::filesystem::path exact = folder / name;
    // The exact spelling is tried first, so a file spelled as asked costs no folder listing.
    if (std::filesystem::is_regular_file(exact, ec)) return exact.string();
    const std::string wanted = Lower(name);
    // Stops at the first listing error with an empty result; among names differing only in case,
    // the first one listed wins.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (Lower(it->path().filename().string()) == wanted && it->is_regular_file(ec)) return it->path().string();
    }
    return std::string();
}

}  // namespace

HRESULT SHGetFolderPathA(HWND, int folder, void*, DWORD, char* path) {
    // A null buffer or any folder id other than CSIDL_FONTS gives E_FAIL.
    if (!path || folder != CSIDL_FONTS) return E_FAIL;
    const std::string fonts = g_FontFolder.empty() ? DefaultFontFolder() : g_FontFolder;
    // The path and its zero byte must fit in MAX_PATH: 259 characters copy 260 bytes, while 260
    // characters fail.
    if (fonts.size() >= MAX_PATH) return E_FAIL;
    std::memcpy(path, fonts.c_str(), fonts.size() + 1);
    return S_OK;
}

namespace win32 {

void SetFontFolder(const std::string& folder) { g_FontFolder = folder; }

std::string ResolveFontFile(const std::string& path) {
    if (path.empty()) return std::string();
    std::string unix = path;
    std::replace(unix.begin(), unix.end(), '\\', '/');
    const std::filesystem::path p(unix);
    // "<fonts>\Arial.ttf" with fonts "/usr/share/fonts" gives folder "/usr/share/fonts" and name
    // "Arial.ttf"; a bare name is looked up in the current folder.
    const std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    const std::string name = p.filename().string();
    std::string found = FindInFolder(folder, name);
    if (!found.empty()) return found;

    // Only faces looked up in the fonts folder are stood in for.
    char fonts[MAX_PATH];
    if (SHGetFolderPathA(nullptr, CSIDL_FONTS, nullptr, 0, fonts) != S_OK) return std::string();
    std::error_code ec;
    if (!std::filesystem::equivalent(folder, fonts, ec)) return std::string();
    const std::string lower = Lower(name);
    for (const FaceMapping& face : kFaces) {
        if (lower == face.file) {
            found = FindInFolder(fonts, face.standIn);
            if (found.empty()) found = FindInFolder(DefaultFontFolder(), face.standIn);
            return found;
        }
    }
    return std::string();
}

}  // namespace win32
