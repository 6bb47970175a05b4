// The front end's layouts: the main menu, new game, player status and its
// level row, load and save, level choice, the three project windows, the
// credits, the console and the profiler's window.
#pragma once

#include <filesystem>

bool MainMenuLayout(const std::filesystem::path& file);
bool NewGameLayout(const std::filesystem::path& file);
bool PlayerStatusLayout(const std::filesystem::path& file);
bool LevelCellLayout(const std::filesystem::path& file);
bool LoadGameLayout(const std::filesystem::path& file);
bool SaveGameLayout(const std::filesystem::path& file);
bool SelectScenarioLayout(const std::filesystem::path& file);
bool ProjectIntroLayout(const std::filesystem::path& file);
bool ProjectPlanLayout(const std::filesystem::path& file);
bool ProjectSummaryLayout(const std::filesystem::path& file);
bool CreditsLayout(const std::filesystem::path& file);
bool DebugWindowLayout(const std::filesystem::path& file);
bool ProfilerWindowLayout(const std::filesystem::path& file);
