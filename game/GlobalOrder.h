// The order the program's numbered global objects come and go in, as they
// report it: each numbered global of Globals.cpp adds its number once it is
// built and again just before it is destroyed. The list outlives every
// object (plain storage, never destroyed), so a test can read it at any time.
#pragma once

#include <vector>

namespace GlobalOrder {

// Every number reported so far, in order.
std::vector<int> Reported();

// Called once the first global has reported its destruction: the last moment
// at which the whole list is known. Tests set it to read the exit order.
using ExitHook = void (*)(const int* items, int count);
void SetExitHook(ExitHook hook);

}  // namespace GlobalOrder

// Defined right after the global (or group of globals) it numbers: built just
// after them and destroyed just before them.
class GlobalOrderMark {
public:
    explicit GlobalOrderMark(int item);
    ~GlobalOrderMark();
    GlobalOrderMark(const GlobalOrderMark&) = delete;
    GlobalOrderMark& operator=(const GlobalOrderMark&) = delete;

private:
    int m_Item;
};
