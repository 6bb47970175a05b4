/*
 * Installs a process-wide unhandled-exception filter that, while enabled, asks the user whether to
 * save a full-memory minidump. It writes the dump under the first unused numbered name and reports
 * the outcome in a second box. The constructor copies the application name into static storage,
 * installs the filter and enables it. Disable only clears the shared flag, so the filter stays
 * installed but declines every crash. The filter and NextDumpFileName pick names through the same
 * helper.
 */
#include "framework/CrashHandler.h"

#include "platform/crashdump/CrashDump.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace {

// The filter stays installed after the global object is gone, so the name lives
// in static storage rather than on the heap.
char g_ApplicationName[64] = "Application";
bool g_Enabled = false;

// Fills file with the first free dump name; false when none is free.
bool FindDumpFileName(const char* name, char* file, size_t size) {
    // Tries name1.dmp, name2.dmp and so on up to 999999, and takes the first that stat cannot
    // find; with Game1.dmp and Game2.dmp present it returns true with Game3.dmp.
    for (int n = 1; n < 1000000; ++n) {
        std::snprintf(file, size, "%s%d.dmp", name, n);
        struct stat st;
        // Any stat failure, not only a missing file, counts as a free name.
        if (::stat(file, &st) != 0) return true;
    }
    return false;
}

}  // namespace

zuCrashHandler::zuCrashHandler(const char* applicationName) {
    // A name longer than 63 bytes is cut by snprintf, so the static buffer always ends in a
    // terminator.
    std::snprintf(g_ApplicationName, sizeof(g_ApplicationName), "%s", applicationName ? applicationName : "Application");
    SetUnhandledExceptionFilter(&zuCrashHandler::CrashHandler);
    g_Enabled = true;
}

zuCrashHandler::~zuCrashHandler() = default;

void zuCrashHandler::Disable() { g_Enabled = false; }

std::string zuCrashHandler::NextDumpFileName(const char* name) {
    // Room for the 63-byte name cap plus up to six digits and ".dmp"; a longer argument here is
    // cut by snprintf.
    char file[sizeof(g_ApplicationName) + 16];
    return FindDumpFileName(name ? name : "Application", file, sizeof(file)) ? file : "";
}

int32_t zuCrashHandler::CrashHandler(EXCEPTION_POINTERS* exception) {
    // A disabled handler passes the crash on without asking, so the system's own handling runs.
    if (!g_Enabled) return EXCEPTION_CONTINUE_SEARCH;
    const char* name = g_ApplicationName;
    char file[sizeof(g_ApplicationName) + 16];
    // With no free name no dump could be written, so the user is not asked.
    if (!FindDumpFileName(name, file, sizeof(file))) return EXCEPTION_CONTINUE_SEARCH;

    if (MessageBoxA(nullptr,
                    "Your game has encountered an unexpected condition and has crashed. Would you like to save a "
                    "dump file to send to the development team?",
                    name, MB_YESNO) != IDYES) {
        return EXCEPTION_CONTINUE_SEARCH;
    }

    char message[260];
    // Stays "continue search" unless the dump is actually written.
    LONG result = EXCEPTION_CONTINUE_SEARCH;
    HANDLE dump = CreateFileA(file, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (dump == INVALID_HANDLE_VALUE) {
        std::snprintf(message, sizeof(message), "Failed to create dump file '%s' (error %d)", file,
                      static_cast<int>(GetLastError()));
    } else {
        // The exception pointers belong to this process, so the client-pointers flag is FALSE.
        MINIDUMP_EXCEPTION_INFORMATION info{GetCurrentThreadId(), exception, FALSE};
        if (MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), dump, MiniDumpWithFullMemory, &info, nullptr,
                              nullptr)) {
            std::snprintf(message, sizeof(message), "Dump file saved to '%s'", file);
            // Only a written dump makes the filter return "execute handler", which is the 1 the
            // header describes.
            result = EXCEPTION_EXECUTE_HANDLER;
        } else {
            std::snprintf(message, sizeof(message), "Unable to save dump file to '%s' (error %d)", file,
                          static_cast<int>(GetLastError()));
        }
        CloseHandle(dump);
    }
    // Every path where the user agreed ends here, with either the saved name or the failure and
    // its error code.
    MessageBoxA(nullptr, message, name, MB_OK);
    return result;
}
