#include "game/Game.h"

void Game::LoadGroove(const std::string&) {}
void Game::ChooseNextGroove() {}
