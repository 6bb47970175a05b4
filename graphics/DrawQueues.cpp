/*
 * Two process-wide counters, one for transparent items and one for debug-line points, both set
 * back to zero only by zuResetDrawQueueCounts.
 */
#include "graphics/DrawQueues.h"

namespace {
int g_QueuedTransparent = 0;
int g_DebugLinePoints = 0;
}  // namespace

int zuQueuedTransparentCount() { return g_QueuedTransparent; }
int zuQueuedDebugLinePoints() { return g_DebugLinePoints; }
void zuResetDrawQueueCounts() { g_QueuedTransparent = g_DebugLinePoints = 0; }
void zuCountTransparent() { ++g_QueuedTransparent; }
void zuCountDebugLinePoints(int points) { g_DebugLinePoints += points; }
