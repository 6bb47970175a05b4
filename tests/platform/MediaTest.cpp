// The music stream stand-in: OGG and MP3 files play to their end on OpenAL's
// null driver and the end is posted to the window, read on this thread.
#include "platform/media/DShow.h"
#include "platform/win32/Win32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Private message number given to SetNotifyWindow. The graph posts it to the test window, and
// TestProc records each arrival so the test can check which thread dispatched it.
constexpr UINT kGraphNotify = 0x8001;

// Thread id of each graph notice that reaches TestProc, in order of arrival. It is a global shared
// by both tests, so SetUp and each pass of the loop clear it before waiting.
std::vector<std::thread::id> notices;

// Only the graph notice is recorded. Every message, that one included, still goes on to
// DefWindowProcA.
LRESULT TestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kGraphNotify) notices.push_back(std::this_thread::get_id());
    return DefWindowProcA(window, message, wParam, lParam);
}

// Widens byte by byte, which maps only ASCII characters correctly. The paths here are ASCII, and
// RenderFile takes wide strings.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

struct MediaFixture : ::testing::Test {
    HWND window = nullptr;
    void SetUp() override {
        win32::ResetMessageQueue();
        notices.clear();
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = TestProc;
        wc.lpszClassName = "MediaTestWindow";
        // The result is not checked. A later test registering the same class name gets a failure,
        // but CreateWindowExA still finds the class registered by the first test.
        RegisterClassExA(&wc);
        window = CreateWindowExA(0, "MediaTestWindow", "media", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { DestroyWindow(window); }

    // Reads and dispatches messages until a notice arrives or time runs out.
    bool PumpUntilNotice(int ms) {
        // Deadline on the monotonic clock. Each round empties the queue, checks for notices, then
        // sleeps 5 ms, so a 5000 ms wait runs at most about a thousand rounds.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            MSG msg{};
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            // The check comes after the queue is drained, so a notice dispatched in this round is
            // seen at once instead of after another sleep.
            if (!notices.empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

// A file to render, with its expected length in seconds.
struct Piece {
    const char* path;
    double seconds;
};

TEST_F(MediaFixture, StreamsPlayToTheEndAndPostTheNotice) {
    const Piece pieces[] = {
        {GAME_CONTENT_DIR "/Resources/Sounds/Music/theme/intro.ogg", 1.0},
        {GAME_SOURCE_DIR "/tests/data/media/tone.mp3", 0.5},
    };
    // Each piece gets its own graph and interfaces, and they are released at the end of its pass.
    for (const Piece& piece : pieces) {
        SCOPED_TRACE(piece.path);
        notices.clear();
        IGraphBuilder* graph = nullptr;
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&graph)),
                  S_OK);
        IMediaControl* control = nullptr;
        IMediaEventEx* events = nullptr;
        IMediaSeeking* seeking = nullptr;
        ASSERT_EQ(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
        ASSERT_EQ(graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events)), S_OK);
        ASSERT_EQ(graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)), S_OK);
        // Set before RenderFile and Run, so the completion of the first play is already posted to
        // the window.
        events->SetNotifyWindow(window, kGraphNotify, 0);
        ASSERT_EQ(graph->RenderFile(Wide(piece.path).c_str(), nullptr), S_OK);

        LONGLONG duration = 0;
        // Duration is in 100-nanosecond units, 10,000,000 per second. The 1.0 s piece should read
        // about 10,000,000, and the 0.1 tolerance allows ±1,000,000.
        ASSERT_EQ(seeking->GetDuration(&duration), S_OK);
        // MP3 encoders pad the start and end by a frame or so.
        EXPECT_NEAR(duration / 1e7, piece.seconds, 0.1);

        ASSERT_EQ(control->Run(), S_OK);
        OAFilterState state = -1;
        control->GetState(0, &state);
        EXPECT_EQ(state, State_Running);
        // Five seconds is ample for pieces of at most one second. The notice must arrive through
        // this thread's own pump, which the next check compares.
        ASSERT_TRUE(PumpUntilNotice(5000));
        EXPECT_EQ(notices.front(), std::this_thread::get_id());

        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        // A timeout of 0 means the event must already be queued. After the completion is read, a
        // second read returns E_ABORT on the empty queue, so exactly one event was queued.
        ASSERT_EQ(events->GetEvent(&code, &p1, &p2, 0), S_OK);
        EXPECT_EQ(code, EC_COMPLETE);
        EXPECT_EQ(events->GetEvent(&code, &p1, &p2, 0), E_ABORT);
        LONGLONG position = 0;
        seeking->GetCurrentPosition(&position);
        // 250,000 units is 25 ms, so playback must have got within that of the reported end.
        EXPECT_GE(position, duration - 250000);

        // Back to the start: it plays again and ends again.
        control->Stop();
        LONGLONG zero = 0;
        // Only the current position moves. AM_SEEKING_NoPositioning leaves the stop position as it
        // was.
        ASSERT_EQ(seeking->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
        seeking->GetCurrentPosition(&position);
        // 1,000,000 units is 0.1 s, so the rewind must land near zero.
        EXPECT_LT(position, 1000000);
        notices.clear();
        control->Run();
        // EXPECT rather than ASSERT, so the interfaces below are still released when the second
        // ending is late.
        EXPECT_TRUE(PumpUntilNotice(5000));

        seeking->Release();
        events->Release();
        control->Release();
        graph->Release();
    }
}

TEST_F(MediaFixture, VolumeMissingFilesAndUnknownClasses) {
    IGraphBuilder* graph = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)),
              S_OK);
    // Three distinct outcomes: a missing file, a file type with no renderer, and a path with
    // altered case and backslashes that must still resolve.
    EXPECT_EQ(graph->RenderFile(L"no/such/piece.ogg", nullptr), VFW_E_NOT_FOUND);
    // A file that is neither OGG nor MP3.
    EXPECT_EQ(graph->RenderFile(Wide(GAME_CONTENT_DIR "/Resources/Sounds/Music/theme/theme.xml").c_str(), nullptr),
              VFW_E_UNSUPPORTED_STREAM);
    // Names ignore case and take either slash.
    EXPECT_EQ(graph->RenderFile(Wide(GAME_CONTENT_DIR "\\resources\\sounds\\music\\THEME\\outro.ogg").c_str(), nullptr),
              S_OK);

    IBasicAudio* audio = nullptr;
    ASSERT_EQ(graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio)), S_OK);
    // Volume is in hundredths of a decibel, 0 for full. -2500 (-25 dB) reads back unchanged, while
    // +100 lies above full volume and is refused.
    EXPECT_EQ(audio->put_Volume(-2500), S_OK);
    LONG volume = 0;
    audio->get_Volume(&volume);
    EXPECT_EQ(volume, -2500);
    EXPECT_EQ(audio->put_Volume(100), E_INVALIDARG);
    audio->Release();
    graph->Release();

    void* none = nullptr;
    GUID other = CLSID_FilterGraph;
    // Flipping the lowest bit of the class id's first field gives a GUID no factory answers.
    // Creation must fail as not registered, leaving nothing to release.
    other.Data1 ^= 1;
    EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &none), REGDB_E_CLASSNOTREG);
}

}  // namespace
