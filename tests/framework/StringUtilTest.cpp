// String and path helpers.
#include "framework/StringUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(StringUtil, HashStringIsDjb2OverSignedBytes) {
    // 5381 is the start value. 5381 * 33 = 177573, plus 'a' (97) gives 177670. Read as a signed
    // char, 0xE9 is -23, giving 177550.
    EXPECT_EQ(HashString(""), 5381);
    EXPECT_EQ(HashString("a"), 177670);
    EXPECT_EQ(HashString("\xE9"), 177550);
    // Wraps as a 32-bit value rather than overflowing.
    const std::string longName(64, 'z');
    // The reference is computed in uint32_t, where wraparound is defined, then cast to int32_t to
    // match HashString.
    uint32_t h = 5381;
    for (char c : longName) h = h * 33u + static_cast<uint32_t>(c);
    EXPECT_EQ(HashString(longName), static_cast<int32_t>(h));
}

TEST(StringUtil, CollapsePathRemovesFolderDotDotPairs) {
    struct Case { const char* in; const char* out; };
    // Each ".." drops the folder before it; either separator kind works. A leading ".." stays.
    // When the first folder is removed, its separator survives, as in "/c".
    const Case cases[] = {
        {"a/b/c/../../d", "a/d"},
        {"../x", "../x"},
        {"x\\y\\..\\z", "x\\z"},
        {"a/b/../c", "a/c"},
        {"b/../c", "/c"},
        {"a/../../x", "/../x"},
        {"a\\b/..\\c", "a\\c"},
        {"..", ".."},
        {"plain.txt", "plain.txt"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CollapsePath(c.in), c.out) << c.in;
}

TEST(StringUtil, FolderAndFileNameSplitAtTheLastSeparator) {
    // With no separator the folder is ".\\". With a trailing separator the whole string is the
    // folder and the file name is empty.
    EXPECT_EQ(GetFolder("file.txt"), ".\\");
    EXPECT_EQ(GetFolder("a/b\\c.txt"), "a/b\\");
    EXPECT_EQ(GetFolder("data/"), "data/");
    EXPECT_EQ(GetFileName("a/b\\c.txt"), "c.txt");
    EXPECT_EQ(GetFileName("c.txt"), "c.txt");
    EXPECT_EQ(GetFileName("data/"), "");
}

TEST(StringUtil, TrimRemoveCharsAndToLower) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(""), "");
    // Only spaces are trimmed; tabs and newlines are kept.
    EXPECT_EQ(Trim("\ta \n"), "\ta \n");
    EXPECT_EQ(RemoveChars("a-b_c", "-_"), "abc");
    EXPECT_EQ(RemoveChars("a-b", nullptr), "a-b");
    EXPECT_EQ(RemoveChars("a-b", ""), "a-b");
    // Only ASCII letters are lowered; the byte 0xC9 is left unchanged.
    EXPECT_EQ(ToLower("UI/Qor_HUD.ZUB 09-!\xC9"), "ui/qor_hud.zub 09-!\xC9");
}

}  // namespace
