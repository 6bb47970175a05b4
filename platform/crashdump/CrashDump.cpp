/*
 * Routes fatal POSIX signals to a Windows-style unhandled-exception filter and writes a text crash
 * report. SetUnhandledExceptionFilter stores the filter in g_Filter, sets up an alternate signal
 * stack, and installs OnFatalSignal for each listed signal still at default handling, saving the
 * earlier action in g_Previous. On a signal, OnFatalSignal packs the signal number, fault address
 * and instruction pointer into an EXCEPTION_RECORD, calls the filter, then restores a handler and
 * re-raises. MiniDumpWriteDump formats a header into a fixed stack buffer with Append and streams
 * a backtrace to the file.
 */
#include "platform/crashdump/CrashDump.h"

#include <execinfo.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// g_Installed and g_Previous are indexed by signal number, so every listed signal must stay below
// kMaxSignal.
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
const int kMaxSignal = 32;

LPTOP_LEVEL_EXCEPTION_FILTER g_Filter = nullptr;
bool g_Installed[kMaxSignal] = {};
struct sigaction g_Previous[kMaxSignal];

// A stack of its own, so a stack overflow can still be reported.
alignas(16) char g_AltStack[64 * 1024];

const char* SignalName(int sig) {
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

// Reads the program counter from the saved machine context on x86-64 and AArch64; any other
// target, or a null context, gives null.
void* InstructionOf(void* context) {
#if defined(__x86_64__)
    if (context) return reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (context) return reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#endif
    (void)context;
    return nullptr;
}

void OnFatalSignal(int sig, siginfo_t* info, void* context) {
    // The signal number serves as the exception code; without siginfo the fault address is null.
    EXCEPTION_RECORD record{static_cast<DWORD>(sig), info ? info->si_addr : nullptr, InstructionOf(context)};
    EXCEPTION_POINTERS pointers{&record, context};
    // With no filter set, the earlier handling is used, as if the filter had declined.
    const LONG result = g_Filter ? g_Filter(&pointers) : EXCEPTION_CONTINUE_SEARCH;

    // Hand the signal on: the default action once a dump was written, otherwise
    // whatever handled it before us. Re-raised, so a signal sent by raise() or
    // abort() ends the process too; a fault simply happens again on return.
    if (result == EXCEPTION_EXECUTE_HANDLER || sig >= kMaxSignal) {
        // Signals at or above kMaxSignal have no saved action, so they too fall back to the
        // default.
        struct sigaction fallback;
        std::memset(&fallback, 0, sizeof(fallback));
        fallback.sa_handler = SIG_DFL;
        sigaction(sig, &fallback, nullptr);
    } else {
        sigaction(sig, &g_Previous[sig], nullptr);
    }
    raise(sig);
}

void Append(char* buffer, size_t size, size_t& used, const char* format, ...) __attribute__((format(printf, 4, 5)));
// Writes at used and advances it by what fit, keeping a byte for the terminator: with 10 bytes
// left and 25 wanted, vsnprintf stores 9 characters and used grows by 9. Once used reaches size,
// further calls do nothing.
void Append(char* buffer, size_t size, size_t& used, const char* format, ...) {
    if (used >= size) return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer + used, size - used, format, args);
    va_end(args);
    if (n > 0) used += static_cast<size_t>(n) < size - used ? static_cast<size_t>(n) : size - used - 1;
}

}  // namespace

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
    const LPTOP_LEVEL_EXCEPTION_FILTER previous = g_Filter;
    g_Filter = filter;

    // backtrace() loads its unwinder on first use; do that now, not while crashing.
    void* frames[4];
    backtrace(frames, 4);

    stack_t current;
    // An alternate stack that is already active is kept; ours is installed only when none is set
    // up.
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t stack;
        stack.ss_sp = g_AltStack;
        stack.ss_size = sizeof(g_AltStack);
        stack.ss_flags = 0;
        sigaltstack(&stack, nullptr);
    }

    for (int sig : kSignals) {
        // A repeated call only swaps the filter; hooked signals are not installed twice, so
        // g_Previous keeps the action from before the first call.
        if (g_Installed[sig]) continue;
        struct sigaction now;
        if (sigaction(sig, nullptr, &now) != 0) continue;
        const bool isDefault = !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_DFL;
        if (!isDefault) continue;
        struct sigaction ours;
        std::memset(&ours, 0, sizeof(ours));
        ours.sa_sigaction = OnFatalSignal;
        // SA_SIGINFO gives the handler siginfo and the context, and SA_ONSTACK runs it on the
        // alternate stack.
        ours.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&ours.sa_mask);
        if (sigaction(sig, &ours, &g_Previous[sig]) == 0) g_Installed[sig] = true;
    }
    return previous;
}

BOOL MiniDumpWriteDump(HANDLE, DWORD processId, HANDLE file, MINIDUMP_TYPE,
                       const MINIDUMP_EXCEPTION_INFORMATION* exception, LPVOID, LPVOID) {
    // The whole header goes into one 1024-byte buffer; anything past that is cut by Append.
    if (!file || file == INVALID_HANDLE_VALUE) return FALSE;
    char text[1024];
    size_t used = 0;
    Append(text, sizeof(text), used, "Crash dump\nProcess: %u\n", static_cast<unsigned>(processId));
    const EXCEPTION_RECORD* record =
        exception && exception->ExceptionPointers ? exception->ExceptionPointers->ExceptionRecord : nullptr;
    // The thread line needs exception information, and the signal lines need its record as well.
    if (exception) Append(text, sizeof(text), used, "Thread: %u\n", static_cast<unsigned>(exception->ThreadId));
    if (record) {
        const int sig = static_cast<int>(record->ExceptionCode);
        Append(text, sizeof(text), used, "Signal: %d (%s)\nAddress: %p\nInstruction: %p\n", sig, SignalName(sig),
               record->ExceptionAddress, record->InstructionAddress);
    }
    Append(text, sizeof(text), used, "Backtrace:\n");
    DWORD written = 0;
    // The header is written first; backtrace_symbols_fd then writes the frames straight to the
    // descriptor behind the handle.
    if (!WriteFile(file, text, static_cast<DWORD>(used), &written, nullptr)) return FALSE;
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, win32::FileDescriptor(file));
    return TRUE;
}

// A constant pseudo-handle of -1; MiniDumpWriteDump leaves its process argument unused.
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

// The kernel's thread id, read through the raw syscall.
DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }
