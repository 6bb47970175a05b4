#include "game/Game.h"

bool Game::LoadSettings(const std::string&) { return false; }
void Game::ParseSettingsLine(const char*) {}
bool Game::SaveSettings(const std::string&) { return false; }
bool Game::SaveAllSettings() { return false; }
void Game::SetSoundVolume(int volume) { m_SoundVolume = volume; }
void Game::SetMusicVolume(int volume) { m_MusicVolume = volume; }
void Game::SetVisualEffects(int level) { m_VisualEffects = level; }
void Game::ApplyVolumes() {}
