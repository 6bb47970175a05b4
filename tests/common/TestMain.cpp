// Test entry: headless video and sound for every test program.
#include "framework/CrashHandler.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_DEFAULT);
    // Crashes in tests belong to the test runner, death tests and sanitizers:
    // no question and no dump file.
    if (zuCrashHandler* handler = zuCrashHandler::GetInstance()) handler->Disable();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
