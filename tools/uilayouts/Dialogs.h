// Layouts of the hint window, the business report and the options window.
#pragma once

#include <filesystem>

bool HintLayout(const std::filesystem::path& file);
bool BusinessReportLayout(const std::filesystem::path& file);
// The window and its four page files, under the ui folder.
bool OptionsLayouts(const std::filesystem::path& ui);
