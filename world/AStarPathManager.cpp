#include "world/AStarPathManager.h"

zuAStarPathManager::zuAStarPathManager() = default;

void zuAStarPathManager::Initialize(int) {}
