// Offers to write a dump file when the program crashes. The first global object,
// so crashes during the rest of start-up are covered too.
#pragma once

#include "framework/Singleton.h"

#include <cstdint>
#include <string>

struct EXCEPTION_POINTERS;

class zuCrashHandler : public zuSingleton<zuCrashHandler> {
public:
    // A null name means "Application".
    explicit zuCrashHandler(const char* applicationName);
    virtual ~zuCrashHandler();

    static zuCrashHandler* GetInstance() { return GetSingleton(); }

    // From now on the filter declines every crash.
    void Disable();
    void SetLevel(int level) { m_Level = level; }
    int GetLevel() const { return m_Level; }

    // The filter: 1 when a dump was written, otherwise 0 (the crash goes on to
    // the system's own handling).
    static int32_t CrashHandler(EXCEPTION_POINTERS* exception);

    // The first of name + "1.dmp", name + "2.dmp", ... that does not exist in
    // the working folder.
    static std::string NextDumpFileName(const char* name);

private:
    int m_Level = 0;
};
