#include "game/Game.h"

bool Game::SetupInputManager() { return false; }
void Game::RestoreDefaultInputs() {}
bool Game::LoadInputBindings() { return false; }
bool Game::SaveInputBindings() { return false; }
