// The machines' pictures: each leased machine drawn from its side in its
// paint, with its name, for the lease bar's cells and the machine panel.
#pragma once

#include <filesystem>

// "ui/qor_hud/icons/<dozer|excavator|grader|loader|paver|truck|pickup>.tga"
// (64 x 64).
bool WriteMachinePictures(const std::filesystem::path& content);
