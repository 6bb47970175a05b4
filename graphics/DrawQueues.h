// What the frame's transparent queue and debug lines have been handed since
// the counts were last reset (for tests and the debug display).
#pragma once

int zuQueuedTransparentCount();
int zuQueuedDebugLinePoints();
void zuResetDrawQueueCounts();
// Called by the queues as they are handed work.
void zuCountTransparent();
void zuCountDebugLinePoints(int points);
