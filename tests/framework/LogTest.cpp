// The HTML log: exact bytes, scopes, headers and the debugger copy.
#include "framework/Log.h"
#include "platform/win32/Win32.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The debugger sink appends to debugOut through a lambda that captures this. TearDown removes the
// sink so no later output reaches a destroyed fixture. SetUp opens the shared log on a file in a
// temporary directory.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::SetDebugOutputSink([this](const char* text) { debugOut += text; });
        ASSERT_TRUE(log.Open(path.c_str()));
    }
    void TearDown() override { win32::SetDebugOutputSink(nullptr); }
    // Update with zero time flushes pending text without adding time, then the whole file is read.
    std::string Text() {
        log.Update(0.0f);  // flushes when something is pending
        return ReadFileText(path);
    }

    TempDir dir;
    std::string path = dir.File("log.html");
    zuLog<zuHTMLLogPolicy> log;
    std::string debugOut;
};

// The inner block's log is destroyed before its file is read, so the closing "</ul>" is already
// written. The pushed scope shows in Courier and the message in Arial. Update(10) adds header #1
// stamped 00:00:10. The message flagged 0x2000 reaches neither the file nor the debugger.
TEST_F(LogTest, WritesTheScopedMessageAndFrameHeaderExactly) {
    std::string other = dir.File("example.html");
    {
        zuLog<zuHTMLLogPolicy> example;
        ASSERT_TRUE(example.Open(other.c_str()));
        example.PushScope("Game::Init");
        example.Log("Caching XML data.");
        example.Update(10.0f);
        example.PopScope();
        example.Log(0x2000, "suppressed");
    }
    EXPECT_EQ(ReadFileText(other),
              "<ul><li><font face=\"Courier\" size=\"2\" color=\"#0000ff\">Game::Init</font></li>\n"
              "    <li><font face=\"Arial\" size=\"2\" color=\"#000000\">Caching XML data.\n</font></li>\n"
              "<p><font face=\"Arial Black\" size=\"3\" color=\"#000000\">[00:00:10] Update #1 </font></p>\n"
              "    </ul>\n");
    EXPECT_EQ(debugOut, "Caching XML data.\n");
    (void)log;
}

// Times accumulate. 3661.5 + 1.0 = 3662.5 gives [01:01:02] on header #1, with the fraction
// dropped. The empty frame adds nothing. "b" at a total of 3663.5 gives [01:01:03] on header #2.
TEST_F(LogTest, HeadersOnlyAfterFramesThatLoggedAndNumberedOnwards) {
    log.Update(3661.5f);  // nothing logged: no header
    log.Log("a");
    log.Update(1.0f);
    log.Update(1.0f);  // nothing: no header
    log.Log("b\n");    // already ends in a newline: no second one
    log.Update(0.0f);
    std::string text = ReadFileText(path);
    EXPECT_NE(text.find("[01:01:02] Update #1 "), std::string::npos);
    EXPECT_NE(text.find("b\n</font>"), std::string::npos);
    EXPECT_EQ(text.find("b\n\n"), std::string::npos);
    EXPECT_NE(text.find("[01:01:03] Update #2 "), std::string::npos);
    EXPECT_EQ(log.GetHeaderCount(), 2);
}

// A scope that logs nothing writes nothing. Each nested scope opens a list and indents its lines
// four more spaces. Only the first 250 characters are compared, so the frame header that follows
// is not checked.
TEST_F(LogTest, ScopesWithoutMessagesLeaveNoTraceAndIndentFollowsDepth) {
    log.PushScope("Quiet::Call");
    log.PopScope();
    log.PushScope("A::One");
    log.PushScope("B::Two");
    log.Log("deep");
    log.PopScope();
    log.PopScope();
    EXPECT_EQ(Text().substr(0, 250),
              std::string("<ul><li><font face=\"Courier\" size=\"2\" color=\"#0000ff\">A::One</font></li>\n"
                          "    <ul><li><font face=\"Courier\" size=\"2\" color=\"#0000ff\">B::Two</font></li>\n"
                          "        <li><font face=\"Arial\" size=\"2\" color=\"#000000\">deep\n</font></li>\n"
                          "        </ul>\n"
                          "    </ul>\n"
                          "<p>").substr(0, 250));
}

// Each case uses its own file, so the first item written is the styled message. Flags 0x40 and
// 0x80 alone change the size, but together they give the plain size 2.
TEST_F(LogTest, StyleFlagsGiveColourSizeAndEmphasis) {
    struct Case { int flags; const char* expected; };
    const Case cases[] = {
        {0x1, "<li><font face=\"Arial\" size=\"2\" color=\"#ff0000\">m</font></li>"},
        {0x3, "<li><font face=\"Arial\" size=\"2\" color=\"#7f0000\">m</font></li>"},
        {0x4 | 0x20, "<li><font face=\"Arial\" size=\"2\" color=\"#00ff7f\">m</font></li>"},
        {0x40, "<li><font face=\"Arial\" size=\"3\" color=\"#000000\">m</font></li>"},
        {0x80, "<li><font face=\"Arial\" size=\"1\" color=\"#000000\">m</font></li>"},
        {0x40 | 0x80, "<li><font face=\"Arial\" size=\"2\" color=\"#000000\">m</font></li>"},
        {0x700, "<li><font face=\"Arial\" size=\"2\" color=\"#000000\"><b><i><u>m</b></i></u></font></li>"},
    };
    for (const auto& c : cases) {
        TempDir d;
        zuLog<zuHTMLLogPolicy> l;
        ASSERT_TRUE(l.Open(d.File("x.html").c_str()));
        l.Log(c.flags, "m");
        l.Update(0);
        EXPECT_EQ(ReadFileText(d.File("x.html")).substr(0, std::string(c.expected).size()), c.expected) << c.flags;
    }
}

// A styled message (0x1) is not copied to the debugger unless 0x800 is added. 0x2000 suppresses a
// message in both places, even when 0x800 is set.
TEST_F(LogTest, DebuggerCopyOnlyForPlainOrFlagged) {
    log.Log(0x1, "styled");
    EXPECT_EQ(debugOut, "");
    log.Log(0x800 | 0x1, "x");
    EXPECT_EQ(debugOut, "x\n");
    debugOut.clear();
    log.Log(0x2000 | 0x800, "hidden");
    EXPECT_EQ(debugOut, "");
    EXPECT_EQ(Text().find("hidden"), std::string::npos);
}

// The text is written as given, so "%" in the argument is not expanded again. The empty message
// and the 2048-character message both leave nothing in the file.
TEST_F(LogTest, TextIsWrittenAsFormattedAndOverlongOrEmptyMessagesAreDropped) {
    log.Log("%s", "100% sure %d");
    log.Log("%s", "");
    log.Log("%s", std::string(2048, 'z').c_str());
    std::string text = Text();
    EXPECT_NE(text.find(">100% sure %d\n</font>"), std::string::npos);
    EXPECT_EQ(text.find("zzz"), std::string::npos);
    EXPECT_EQ(text.find("\"#000000\">\n"), std::string::npos);
}

// Opening an already open log fails. A log whose file could not be created ignores scopes,
// messages and headers, but Update still adds to its total time.
TEST_F(LogTest, ASecondOpenFailsAndAClosedLogIgnoresEverything) {
    EXPECT_FALSE(log.Open(dir.File("other.html").c_str()));
    zuLog<zuHTMLLogPolicy> closed;
    EXPECT_FALSE(closed.Open((dir.Path() + "/missing/dir/log.html").c_str()));
    closed.PushScope("X::Y");
    closed.Log("nothing");
    closed.Update(2.0f);
    EXPECT_EQ(closed.GetScopeDepth(), 0u);
    EXPECT_EQ(closed.GetHeaderCount(), 0);
    EXPECT_FLOAT_EQ(closed.GetTotalTime(), 2.0f);
}

}  // namespace
