// Stand-in until the HUD's placement modes land with the task-area rule:
// every area dragged out over the HUD's world may lie there.
#include "screens/GameWindows.h"

#include "terrain/TerrainMarker.h"

bool GameHudWindow::IsValidTaskAreaPlacement(TerrainMarker* marker) { return marker && m_World; }
