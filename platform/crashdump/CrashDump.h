// Our stand-in for the unhandled-exception filter and the dump writer. On Linux
// the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) reach the filter;
// the dump is a readable text of our own: the signal, the faulting address and
// a backtrace.
#pragma once

#include "platform/win32/FileSystem.h"

#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0

struct EXCEPTION_RECORD {
    DWORD ExceptionCode;      // the signal number
    void* ExceptionAddress;   // the faulting address the system reported
    void* InstructionAddress; // where the program was, when known
};

struct EXCEPTION_POINTERS {
    EXCEPTION_RECORD* ExceptionRecord;
    void* ContextRecord;      // the signal's ucontext_t
};

typedef LONG (*LPTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS* exception);

// Installs the filter for the fatal signals that are still at their default
// handling (a sanitizer's or debugger's own handler is left in place). After
// the filter, the signal takes its earlier handling, so the process still ends
// as it would have: EXCEPTION_EXECUTE_HANDLER (a dump was written) ends it with
// the default action. Returns the previous filter.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

enum MINIDUMP_TYPE {
    MiniDumpNormal = 0x0,
    MiniDumpWithFullMemory = 0x2,
};

struct MINIDUMP_EXCEPTION_INFORMATION {
    DWORD ThreadId;
    EXCEPTION_POINTERS* ExceptionPointers;
    BOOL ClientPointers;
};

// Writes the text dump to the file. Uses no heap, so it is safe in the filter.
BOOL MiniDumpWriteDump(HANDLE process, DWORD processId, HANDLE file, MINIDUMP_TYPE type,
                       const MINIDUMP_EXCEPTION_INFORMATION* exception, LPVOID userStream, LPVOID callback);

HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
