#include "game/Game.h"

void Game::PlayVoiceover(const std::string&, float, D3DVECTOR&) {}
std::string Game::FormatMoney(float) { return std::string(); }
bool Game::DeliverEquipment() { return false; }
