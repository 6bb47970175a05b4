// The game log for the graphics tests: opened once per test program, read back
// to check the lines a failure writes.
#pragma once

#include <string>

// Opens g_Log when needed; returns what it holds so far.
std::string GraphicsLogText();
