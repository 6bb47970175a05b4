// Helpers shared by the framework service tests.
#pragma once

#include "framework/FileIO.h"
#include "framework/Log.h"
#include "platform/win32/Win32.h"

#include <string>

// A file service of the test's own; the global one gets its slot back when
// the object goes.
class LocalFileIO {
public:
    LocalFileIO() : m_Previous(zuFileIO::GetInstance()), m_Service(new zuFileIO) {}
    ~LocalFileIO() {
        delete m_Service;
        Slot::Set(m_Previous);
    }
    LocalFileIO(const LocalFileIO&) = delete;
    LocalFileIO& operator=(const LocalFileIO&) = delete;
    zuFileIO* operator->() { return m_Service; }
    zuFileIO& operator*() { return *m_Service; }

private:
    struct Slot : zuFileIO {
        static void Set(zuFileIO* service) { s_Instance = service; }
    };
    zuFileIO* m_Previous;
    zuFileIO* m_Service;
};

// Collects the lines the game's log writes while the object lives. The log is
// opened once for the whole test program, onto /dev/null: only the copy sent
// to the debugger output is looked at.
class LogCapture {
public:
    LogCapture() {
        if (!g_Log.IsOpen()) g_Log.Open("/dev/null");
        win32::SetDebugOutputSink([this](const char* text) { m_Text += text; });
    }
    ~LogCapture() { win32::SetDebugOutputSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& Text() const { return m_Text; }

private:
    std::string m_Text;
};
