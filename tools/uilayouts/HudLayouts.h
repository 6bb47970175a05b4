// The HUD's panels and catalogue cells.
#pragma once

#include <filesystem>

// "qor_equipment_panel.zub", "qor_management_panel.zub" and the cells
// "qor_equipment_cell.zub", "qor_employee_cell.zub" and
// "qor_structure_cell.zub", under the ui folder.
bool HudPanelLayouts(const std::filesystem::path& ui);
// The game menu's window.
bool GameMenuLayout(const std::filesystem::path& file);
