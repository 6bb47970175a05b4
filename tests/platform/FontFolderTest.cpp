// The fonts folder of the stand-in and the faces it stands in for.
#include "platform/win32/FontFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Fonts() {
    char path[MAX_PATH];
    // Every path this test resolves is built on the fonts folder that the shell reports here, so a
    // failed lookup is flagged before any case runs.
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_FONTS, nullptr, 0, path), S_OK);
    return path;
}

TEST(FontFolder, FacesTheSystemLacksMapToDejaVu) {
    // The trailing backslash joins the folder and each face name with a Windows separator.
    const std::string folder = Fonts() + "\\";
    struct {
        const char* name;
        const char* file;
    } cases[] = {{"Arial.ttf", "DejaVuSans.ttf"},       {"ARIAL.TTF", "DejaVuSans.ttf"},
                 {"Arial Black.ttf", "DejaVuSans-Bold.ttf"}, {"Courier New.ttf", "DejaVuSansMono.ttf"},
                 {"dejavusans.ttf", "DejaVuSans.ttf"},  {"Times New Roman.ttf", "DejaVuSerif.ttf"}};
    for (const auto& c : cases) {
        // "ARIAL.TTF" and "dejavusans.ttf" show that the name is matched without regard to case.
        const std::string found = win32::ResolveFontFile(folder + c.name);
        ASSERT_FALSE(found.empty()) << c.name;
        // Only the text after the last '/' is compared, so the check does not depend on where the
        // DejaVu files are kept.
        EXPECT_EQ(found.substr(found.rfind('/') + 1), c.file) << c.name;
    }
    // A known face with a non-TTF extension, or an unknown face, resolves to an empty string.
    EXPECT_EQ(win32::ResolveFontFile(folder + "Arial.pfb"), "");
    EXPECT_EQ(win32::ResolveFontFile(folder + "NoSuchFace.ttf"), "");
    // Outside the fonts folder nothing is stood in for.
    EXPECT_EQ(win32::ResolveFontFile("/tmp\\Arial.ttf"), "");
    char path[MAX_PATH];
    // A folder id other than CSIDL_FONTS is answered with E_FAIL.
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x05, nullptr, 0, path), E_FAIL);
}

}  // namespace
