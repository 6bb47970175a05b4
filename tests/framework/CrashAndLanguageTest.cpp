// The crash handler's question, dump naming and dump text, and the language list.
#include "framework/CrashHandler.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/LanguageList.h"
#include "platform/crashdump/CrashDump.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One recorded message box call: its text, caption and style flags.
struct Box {
    std::string text;
    std::string caption;
    UINT type;
};

// A crash handler of the test's own; the global one gets its slot back after.
class LocalCrashHandler {
public:
    // The global handler is captured before the new one is built, so the destructor can restore
    // it.
    LocalCrashHandler() : m_Previous(zuCrashHandler::GetInstance()), m_Handler(new zuCrashHandler("Game")) {}
    ~LocalCrashHandler() {
        // Disabled, then deleted, then the remembered handler is put back.
        m_Handler->Disable();
        delete m_Handler;
        Slot::Set(m_Previous);
    }
    zuCrashHandler* operator->() { return m_Handler; }

private:
    // Derives from zuCrashHandler only to reach the static s_Instance; it is never instantiated.
    struct Slot : zuCrashHandler {
        static void Set(zuCrashHandler* handler) { s_Instance = handler; }
    };
    zuCrashHandler* m_Previous;
    zuCrashHandler* m_Handler;
};

class CrashHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the first box, the question, gets the test's chosen answer; later boxes such as the
        // result report get IDOK.
        win32::SetMessageBoxHandler([this](HWND, const char* text, const char* caption, UINT type) {
            boxes.push_back({text, caption, type});
            return boxes.size() == 1 ? answer : IDOK;
        });
    }
    void TearDown() override { win32::SetMessageBoxHandler(nullptr); }

    LONG Crash() {
        // A synthetic SIGSEGV record with fault address 0x10, which the dump text must echo as
        // "Address: 0x10".
        EXCEPTION_RECORD record{SIGSEGV, reinterpret_cast<void*>(0x10), nullptr};
        EXCEPTION_POINTERS pointers{&record, nullptr};
        // Calls the static filter directly, as a fault would, and returns its verdict.
        return zuCrashHandler::CrashHandler(&pointers);
    }

    // Member order matters: the folder exists before cwd enters it, and the handler is destroyed
    // before cwd leaves it.
    TempDir dir;
    ScopedWorkingDir cwd{dir.Path()};
    LocalCrashHandler handler;
    std::vector<Box> boxes;
    int answer = IDYES;
};

TEST_F(CrashHandlerTest, AsksThenWritesTheNextFreeDumpFile) {
    // With Game1 and Game2 present, the next free number is 3. The old files must stay untouched.
    WriteFileText(dir.File("Game1.dmp"), "old");
    WriteFileText(dir.File("Game2.dmp"), "old");
    EXPECT_EQ(zuCrashHandler::NextDumpFileName("Game"), "Game3.dmp");
    // Answering Yes writes the dump and gives EXCEPTION_EXECUTE_HANDLER. Two boxes appear: the
    // question, then the result.
    EXPECT_EQ(Crash(), EXCEPTION_EXECUTE_HANDLER);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              "Your game has encountered an unexpected condition and has crashed. Would you like to save a dump file "
              "to send to the development team?");
    EXPECT_EQ(boxes[0].caption, "Game");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(boxes[1].text, "Dump file saved to 'Game3.dmp'");
    EXPECT_EQ(boxes[1].type, static_cast<UINT>(MB_OK));
    const std::string dump = ReadFileText(dir.File("Game3.dmp"));
    EXPECT_NE(dump.find("Signal: 11 (SIGSEGV)\nAddress: 0x10\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Backtrace:\n"), std::string::npos);
    EXPECT_EQ(ReadFileText(dir.File("Game2.dmp")), "old");
    // A null application name falls back to "Application".
    EXPECT_EQ(zuCrashHandler::NextDumpFileName(nullptr), "Application1.dmp");
}

TEST_F(CrashHandlerTest, NoWritesNothingAndDisabledAsksNothing) {
    // Answering No shows only the question, writes no file and passes the crash on with
    // EXCEPTION_CONTINUE_SEARCH.
    answer = IDNO;
    EXPECT_EQ(Crash(), EXCEPTION_CONTINUE_SEARCH);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Game1.dmp")));

    boxes.clear();
    // A disabled handler asks nothing and also passes the crash on.
    handler->Disable();
    EXPECT_EQ(Crash(), EXCEPTION_CONTINUE_SEARCH);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CrashHandlerTest, AFileThatCannotBeCreatedIsReported) {
    // The application name points into a missing folder.
    zuCrashHandler other("missing/Game");
    // The box captions show that "other", the handler built last, answers the crash. Creating the
    // file fails with error 2, the failure is shown in a second box, and the crash is passed on.
    EXPECT_EQ(Crash(), EXCEPTION_CONTINUE_SEARCH);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "missing/Game");
    EXPECT_EQ(boxes[1].text, "Failed to create dump file 'missing/Game1.dmp' (error 2)");
}

// fork keeps the abort inside the child. The parent reads the dump from the shared working folder
// and checks that the child still died of SIGABRT after the handler ran.
TEST_F(CrashHandlerTest, AChildThatAbortsLeavesADumpAndStillDiesOfItsSignal) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The answer nobody gives without a display: the default button, Yes.
        win32::SetMessageBoxHandler([](HWND, const char*, const char*, UINT type) {
            return win32::DefaultMessageBoxButton(type);
        });
        zuCrashHandler crashing("Game");
        std::abort();
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    const std::string dump = ReadFileText(dir.File("Game1.dmp"));
    EXPECT_NE(dump.find("Signal: 6 (SIGABRT)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Backtrace:\n"), std::string::npos);
    // 11 is the length of "Backtrace:\n", so more bytes must follow the header.
    EXPECT_GT(dump.size(), dump.find("Backtrace:\n") + 11);  // frames follow
}

// Gives the global list its slot back after a test built its own.
struct LanguageSlot : LanguageList {
    // Derives only to reach the static s_Instance.
    static void Set(LanguageList* list) { s_Instance = list; }
};

// "data/languages" finds "Data/Languages" regardless of case. Only names ending in .xml, in any
// case, count, so fr.xml.bak and readme.txt are skipped. The path joins the folder as given with a
// backslash. ".xml" is stripped from the name only in lower case, so "DE.XML" is kept whole.
TEST(LanguageList, OneEntryPerXmlFile) {
    LanguageList* global = LanguageList::GetInstance();
    {
        TempDir dir;
        ScopedWorkingDir cwd(dir.Path());
        // A missing folder gives an empty list, and so does an empty one.
        EXPECT_TRUE(LanguageList("data/languages").GetEntries().empty());
        std::filesystem::create_directories(dir.File("Data/Languages"));
        EXPECT_TRUE(LanguageList("data/languages").GetEntries().empty());
        for (const char* name : {"en.xml", "DE.XML", "fr.xml.bak", "readme.txt"}) {
            WriteFileText(dir.File("Data/Languages/") + name, "");
        }
        LanguageList list("data/languages");
        ASSERT_EQ(list.GetEntries().size(), 2u);
        EXPECT_EQ(list.GetEntries()[0].path, "data/languages\\DE.XML");
        EXPECT_EQ(list.GetEntries()[0].name, "DE.XML");
        EXPECT_EQ(list.GetEntries()[1].path, "data/languages\\en.xml");
        EXPECT_EQ(list.GetEntries()[1].name, "en");
    }
    // Building a LanguageList replaced the global instance, so the saved one is put back.
    LanguageSlot::Set(global);
}

// All four services must already exist when any test starts.
TEST(Globals, FrameworkServicesExistBeforeTheEntryPoint) {
    EXPECT_NE(zuCrashHandler::GetInstance(), nullptr);
    EXPECT_NE(zuFileIO::GetInstance(), nullptr);
    EXPECT_NE(zuInitMgr::GetInstance(), nullptr);
    EXPECT_NE(LanguageList::GetInstance(), nullptr);
}

}  // namespace
