/*
 * Records each number a GlobalOrderMark reports in a fixed array that tests copy out, and on
 * destroying mark 1 passes the list to the exit hook.
 */
#include "game/GlobalOrder.h"

namespace {

// Room for every number twice over; plain storage that no destructor touches.
constexpr int kCapacity = 64;
constinit int g_Items[kCapacity] = {};
constinit int g_Count = 0;
constinit GlobalOrder::ExitHook g_ExitHook = nullptr;

void Report(int item) {
    // Once 64 numbers are held, any further report is dropped.
    if (g_Count < kCapacity) g_Items[g_Count++] = item;
}

}  // namespace

std::vector<int> GlobalOrder::Reported() { return std::vector<int>(g_Items, g_Items + g_Count); }

void GlobalOrder::SetExitHook(ExitHook hook) { g_ExitHook = hook; }

GlobalOrderMark::GlobalOrderMark(int item) : m_Item(item) { Report(item); }

GlobalOrderMark::~GlobalOrderMark() {
    Report(m_Item);
    // The hook sees the list with mark 1's second report already in it.
    if (m_Item == 1 && g_ExitHook) g_ExitHook(g_Items, g_Count);
}
