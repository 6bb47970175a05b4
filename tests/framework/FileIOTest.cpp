// The file service: search order, case-insensitive names, install information,
// recorded names and text mode.
#include "framework/FileIO.h"
#include "framework/StringUtil.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Registry.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test runs in its own temp folder with a private zuFileIO. TearDown clears the simulated
// optical drives and registry file that some tests install.
class FileIOTest : public ::testing::Test {
protected:
    void TearDown() override {
        win32::SetOpticalDrives({});
        win32::SetRegistryFile("");
    }
    void Write(const std::string& relative, const std::string& text) {
        const fs::path path = fs::path(dir.Path()) / relative;
        fs::create_directories(path.parent_path());
        WriteFileText(path.string(), text);
    }
    // Reads up to a NUL byte, which for these fixtures means the whole file.
    std::string ReadAll(zuManagedStream& managed) {
        std::string text;
        std::getline(managed.GetStream(), text, '\0');
        return text;
    }

    TempDir dir;
    ScopedWorkingDir cwd{dir.Path()};
    LocalFileIO io;
};

// AddSearchPath appends a backslash unless the path already ends in a slash or backslash, and
// keeps duplicates. RemoveSearchPath normalises its argument the same way and drops every equal
// entry, so "resources" removes both "resources\\" entries.
TEST_F(FileIOTest, SearchPathsAreNormalisedAndRemovedTogether) {
    io->AddSearchPath("resources");
    io->AddSearchPath("data/");
    io->AddSearchPath("a\\b");
    io->AddSearchPath("ui/common");
    io->AddSearchPath("resources\\");
    EXPECT_EQ(io->GetSearchPaths(),
              (std::list<std::string>{"resources\\", "data/", "a\\b\\", "ui/common\\", "resources\\"}));
    io->RemoveSearchPath("resources");
    EXPECT_EQ(io->GetSearchPaths(), (std::list<std::string>{"data/", "a\\b\\", "ui/common\\"}));
    io->RemoveSearchPath("DATA/");  // exact comparison
    EXPECT_EQ(io->GetSearchPaths().size(), 3u);
}

TEST_F(FileIOTest, OpenStreamTriesEveryPlaceInOrder) {
    const std::string cd = dir.Path() + "/cdrom/";
    // The fake registry file supplies install type 2 and folder "Install\\" under the key passed
    // to SetInstallInfo.
    WriteFileText(dir.File("registry.ini"),
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Veldrin\\Game]\nINSTALLTYPE=dword:2\nFULLINSTALLPATH=Install\\\n");
    // Two drives: one folder that stays empty, and cd, which will hold grass.dds.
    win32::SetOpticalDrives({dir.Path() + "/nodisc/", cd});
    fs::create_directories(dir.Path() + "/nodisc");
    // With the sixth argument true, the drives appear in GetOpticalDrives. In the registry test it
    // is false and the list stays empty.
    ASSERT_TRUE(io->SetInstallInfo("SOFTWARE\\Veldrin\\Game", "INSTALLTYPE", "FULLINSTALLPATH", "MINIMALINSTALLPATH",
                                   "Extra\\", true, false));
    EXPECT_EQ(io->GetInstallType(), 2);
    EXPECT_EQ(io->GetInstallFolder(), "Install\\");
    EXPECT_EQ(io->GetOpticalDrives(), (std::vector<std::string>{dir.Path() + "/nodisc/", cd}));
    io->AddSearchPath("resources");

    // Where each candidate lives, in the order the search must try them.
    struct Place { const char* file; const char* found; };
    // The search order is: the name as given, its base name alone, each search path, the install
    // folder, the optical drives, then the extra folder. The cdrom place has no relative answer,
    // because a drive hit is returned as an absolute path.
    const Place places[] = {
        {"textures/grass.dds", "textures\\grass.dds"},
        {"grass.dds", "grass.dds"},
        {"resources/textures/grass.dds", "resources\\textures\\grass.dds"},
        {"install/grass.dds", "Install\\grass.dds"},
        {"cdrom/grass.dds", nullptr},
        {"extra/grass.dds", "Extra\\grass.dds"},
    };
    // Every copy is written first, and each holds its own path as text, so a read shows which copy
    // was opened.
    for (const Place& place : places) Write(place.file, place.file);
    // The error mode is set to 0 so the check below can see that probing the drives restores it.
    UINT mode = SetErrorMode(0);
    for (const Place& place : places) {
        const std::string expected = place.found ? place.found : cd + "grass.dds";
        EXPECT_EQ(io->FindFile("textures/grass.dds"), expected);
        zuManagedStream stream = io->OpenStream("textures/grass.dds", ZU_FILE_BINARY);
        EXPECT_EQ(ReadAll(stream), place.file);
        EXPECT_EQ(GetErrorMode(), 0u);  // restored after probing the drives
        // Deleting the current winner exposes the next place on the following pass.
        fs::remove(fs::path(dir.Path()) / place.file);
    }
    SetErrorMode(mode);
    // Once every copy is gone, FindFile gives an empty string.
    EXPECT_EQ(io->FindFile("textures/grass.dds"), "");
}

TEST_F(FileIOTest, NamesResolveWithoutCaseAndWithEitherSlash) {
    Write("UI/Qor_HUD.zub", "hud");
    Write("UI/Fonts/Big.fnt", "font");
    Write("Data/Players/one.xml", "p");
    // The last one is found along the search path "UI".
    const char* spellings[] = {"UI/qor_hud.zub", "ui\\QOR_HUD.ZUB", "./uI//qor_hud.ZUB", "Qor_Hud.Zub"};
    io->AddSearchPath("UI");
    for (const char* name : spellings) {
        zuManagedStream stream = io->OpenStream(name, 0);
        EXPECT_EQ(ReadAll(stream), "hud") << name;
    }
    zuManagedStream font = io->OpenStream("ui\\fonts\\big.FNT", 0);
    EXPECT_EQ(ReadAll(font), "font");
    // FileExists accepts a folder given with a trailing slash. FileFound takes wildcards, but a
    // trailing slash after a file's name fails.
    EXPECT_TRUE(zuFileIO::FileExists("data/players/"));
    EXPECT_TRUE(zuFileIO::FileExists("DATA\\PLAYERS\\ONE.XML"));
    EXPECT_TRUE(zuFileIO::FileFound("data\\players\\*.XML"));
    EXPECT_FALSE(zuFileIO::FileFound("data/players/one.xml/"));
    EXPECT_FALSE(zuFileIO::FileExists("data/players/two.xml"));
    // ResolvePath returns the spelling on disk and drops the trailing slash.
    EXPECT_EQ(win32::ResolvePath(dir.Path() + "/ui/FONTS/"), dir.Path() + "/UI/Fonts");

    // Writing keeps the folders' spelling and creates the file.
    FILE* file = zuFileIO::Open("data\\PLAYERS\\Two.xml", "w");
    ASSERT_NE(file, nullptr);
    std::fputs("two", file);
    std::fclose(file);
    EXPECT_EQ(ReadFileText(dir.File("Data/Players/Two.xml")), "two");
    // Writing creates the file but not a missing folder, so this gives null.
    EXPECT_EQ(zuFileIO::Open("missing\\two.xml", "w"), nullptr);
}

// A missing file still yields a stream, one that fails on its first read, plus a log line.
TEST_F(FileIOTest, MissingAndUnopenableFilesGiveFailingStreamsAndALogLine) {
    LogCapture log;
    zuManagedStream missing = io->OpenStream("textures/none.dds", 0);
    char c = 0;
    EXPECT_FALSE(missing.GetStream().get(c));
    EXPECT_NE(log.Text().find("File not found: 'textures/none.dds'."), std::string::npos);
    // An empty name finds nothing.
    EXPECT_EQ(io->FindFile(""), "");

    // A wildcard name is found by the search but cannot be opened.
    Write("a.dds", "x");
    zuManagedStream wild = io->OpenStream("*.dds", 0);
    EXPECT_FALSE(wild.GetStream().get(c));

    // An empty name and a null name both give null from Open.
    EXPECT_EQ(zuFileIO::Open("", "r"), nullptr);
    EXPECT_EQ(zuFileIO::Open(nullptr, "r"), nullptr);
    EXPECT_EQ(zuFileIO::Open("nothere.xml", "r"), nullptr);
    EXPECT_NE(log.Text().find("Unable to open file 'nothere.xml'."), std::string::npos);

    // A default-constructed stream also fails on read.
    zuManagedStream none;
    EXPECT_FALSE(none.GetStream().get(c));
}

// With flags 0, only a \r directly before \n is dropped: the lone \r and the trailing \r stay.
// ZU_FILE_BINARY keeps every byte.
TEST_F(FileIOTest, TextModeDropsTheCarriageReturnOfLineEnds) {
    Write("data/lines.txt", "one\r\ntwo\r\n\rthree\r");
    zuManagedStream text = io->OpenStream("Data/Lines.txt", 0);
    EXPECT_EQ(ReadAll(text), "one\ntwo\n\rthree\r");
    zuManagedStream binary = io->OpenStream("Data/Lines.txt", ZU_FILE_BINARY);
    EXPECT_EQ(ReadAll(binary), "one\r\ntwo\r\n\rthree\r");
}

// Recording stays off until SetInstallInfo's last argument is true. Names are keyed by HashString
// of the name as asked, so "a.txt" and "A.TXT" give two entries. The missing b.txt, FindFile and
// zuFileIO::Open record nothing.
TEST_F(FileIOTest, RecordsOpenedNamesOnlyWhenAskedOncePerHash) {
    Write("a.txt", "a");
    zuManagedStream first = io->OpenStream("a.txt", 0);
    EXPECT_TRUE(io->GetRecordedFiles().empty());
    // With the key absent, the type falls back to 0 and the folder to ".\\".
    io->SetInstallInfo("SOFTWARE\\None", "INSTALLTYPE", "FULLINSTALLPATH", "", "", false, true);
    EXPECT_EQ(io->GetInstallType(), 0);
    EXPECT_EQ(io->GetInstallFolder(), ".\\");
    zuManagedStream second = io->OpenStream("a.txt", 0);
    zuManagedStream third = io->OpenStream("A.TXT", 0);
    zuManagedStream missing = io->OpenStream("b.txt", 0);
    EXPECT_EQ(io->FindFile("b.txt"), "");
    FILE* file = zuFileIO::Open("a.txt", "r");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const std::map<int32_t, std::string> expected{{HashString("a.txt"), "a.txt"}, {HashString("A.TXT"), "A.TXT"}};
    EXPECT_EQ(io->GetRecordedFiles(), expected);
}

// The batch number is 0 outside any batch. Nested batches share the outer number, and only the
// outermost closing resets it to 0.
TEST_F(FileIOTest, AReadBatchRemembersNamesUntilFilesChangeOrItCloses) {
    EXPECT_EQ(zuFileIO::GetReadBatch(), 0u);
    {
        const zuFileIO::ReadBatch batch;
        const uint32_t number = zuFileIO::GetReadBatch();
        EXPECT_NE(number, 0u);
        {
            const zuFileIO::ReadBatch inner;
            EXPECT_EQ(zuFileIO::GetReadBatch(), number);
        }
        EXPECT_EQ(zuFileIO::GetReadBatch(), number) << "an inner batch closing ends nothing";

        // Looked up as missing, then made behind the service's back: the
        // batch still answers from memory.
        EXPECT_EQ(io->FindFile("Data/New.xml"), "");
        EXPECT_FALSE(zuFileIO::FileExists("data/new.xml"));
        Write("data/new.xml", "new");
        EXPECT_EQ(io->FindFile("Data/New.xml"), "");
        EXPECT_FALSE(zuFileIO::FileExists("data/new.xml"));
        // A wildcard is listed afresh.
        EXPECT_TRUE(zuFileIO::FileFound("data/n*.xml"));

        // A write through the service forgets everything and renumbers.
        FILE* file = zuFileIO::Open("data/other.xml", "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        EXPECT_NE(zuFileIO::GetReadBatch(), number);
        // The found name takes the disk spelling joined with backslashes: "Data\\New.xml".
        EXPECT_EQ(io->FindFile("Data/New.xml"), "Data\\New.xml");
        EXPECT_TRUE(zuFileIO::FileExists("data/new.xml"));
        zuManagedStream stream = io->OpenStream("DATA/NEW.XML", 0);
        EXPECT_EQ(ReadAll(stream), "new");
    }
    EXPECT_EQ(zuFileIO::GetReadBatch(), 0u);
    // Outside a batch, every lookup goes to disk.
    Write("data/late.xml", "late");
    EXPECT_EQ(io->FindFile("data/late.xml"), "data\\late.xml") << "no batch, no memory";
}

// The section name in lower case still matches the key. INSTALLTYPE is absent, so the type stays
// 0, and the folder is taken exactly as stored.
TEST_F(FileIOTest, RegistryValuesThatCannotBeReadLeaveTheirFields) {
    WriteFileText(dir.File("registry.ini"), "[hkey_local_machine\\software\\veldrin\\game]\nFULLINSTALLPATH=/opt/x/\n");
    io->SetInstallInfo("SOFTWARE\\Veldrin\\Game", "INSTALLTYPE", "FULLINSTALLPATH", "", "", false, false);
    EXPECT_EQ(io->GetInstallType(), 0);
    EXPECT_EQ(io->GetInstallFolder(), "/opt/x/");
    EXPECT_TRUE(io->GetOpticalDrives().empty());
}

// "*" matches any run, including an empty one. "*.xml" still needs the dot, so plain "xml" fails,
// yet "*.*" matches "noext". "a*b*c" needs backtracking past the first "b".
TEST(FileSystem, WildcardsMatchWithoutCase) {
    struct Case { const char* pattern; const char* name; bool match; };
    const Case cases[] = {
        {"*.xml", "en.XML", true},   {"*.xml", "en.xmlx", false}, {"*.xml", "xml", false},
        {"a?c", "ABC", true},        {"a?c", "ac", false},        {"*", ".", true},
        {"*.*", "noext", true},      {"a*b*c", "aXbYbZc", true},  {"a*b*c", "aXbYbZ", false},
        {"group_*.wav", "Group_Hit.wav", true},
    };
    for (const Case& c : cases) EXPECT_EQ(win32::MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// Folder names ignore case: creating "saves" after "Saves" fails with ERROR_ALREADY_EXISTS. A
// plain file reports FILE_ATTRIBUTE_NORMAL, and a folder that still holds a file cannot be
// removed.
TEST(FileSystem, FoldersAndAttributes) {
    TempDir dir;
    ScopedWorkingDir cwd(dir.Path());
    EXPECT_TRUE(CreateDirectoryA("Saves", nullptr));
    EXPECT_FALSE(CreateDirectoryA("saves", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(GetFileAttributesA("SAVES") & FILE_ATTRIBUTE_DIRECTORY, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    WriteFileText(dir.File("Saves/One.sav"), "1");
    EXPECT_EQ(GetFileAttributesA("saves\\one.sav"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA("saves\\two.sav"), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(RemoveDirectoryA("saves"));  // not empty
    EXPECT_TRUE(DeleteFileA("SAVES/ONE.SAV"));
    EXPECT_TRUE(RemoveDirectoryA("saves"));
    EXPECT_EQ(GetFileAttributesA("Saves"), INVALID_FILE_ATTRIBUTES);
    WIN32_FIND_DATAA data;
    // Searching inside a missing folder gives INVALID_HANDLE_VALUE.
    EXPECT_EQ(FindFirstFileA("nothing\\*", &data), INVALID_HANDLE_VALUE);
}

// A folder's listing may be kept only while its stamp says nothing changed:
// one folder gives one stamp however it is spelt, a folder just written to is
// not settled, and a name that is no folder gives no stamp.
TEST(FileSystem, FolderStampsTellFoldersApartAndDistrustFreshChanges) {
    TempDir dir;
    ScopedWorkingDir cwd(dir.Path());
    ASSERT_TRUE(CreateDirectoryA("Voices", nullptr));
    ASSERT_TRUE(CreateDirectoryA("Other", nullptr));
    WriteFileText(dir.File("Voices/hello_1.wav"), "1");
    const win32::FolderStamp voices = win32::GetFolderStamp("voices");
    EXPECT_NE(voices.inode, 0u);
    // The folder was just written into, so it is not yet settled.
    EXPECT_FALSE(voices.settled);
    // Another case and a trailing backslash still give the same stamp.
    EXPECT_EQ(win32::GetFolderStamp("VOICES\\"), voices);
    EXPECT_NE(win32::GetFolderStamp("other").inode, voices.inode);
    // A missing name, a file and an empty string all give the default stamp.
    for (const char* none : {"missing", "voices/hello_1.wav", ""}) {
        const win32::FolderStamp stamp = win32::GetFolderStamp(none);
        EXPECT_EQ(stamp, win32::FolderStamp()) << none;
    }
}

}  // namespace
