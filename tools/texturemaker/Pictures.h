// The start-up splash pictures and the wait-screen pictures, painted from
// shapes and a small block font.
#pragma once

#include <filesystem>

// "ui/publisher_splash.bmp" and "ui/splash.bmp" (512 x 512) and
// "ui/game_splash.bmp" (800 x 600, with the game's title).
bool WriteSplashPictures(const std::filesystem::path& content);

// "ui/qor_common/please_wait.tga", "loading.tga" and "saving.tga": 256 x 64
// panels with their words.
bool WriteWaitPictures(const std::filesystem::path& content);

// The events window's pictures under "ui/qor_event/" (128 x 96): weather,
// visitors, donation, herd, money and materials.
bool WriteEventPictures(const std::filesystem::path& content);
// The player's icon and a preview picture per level.
bool WriteFrontEndPictures(const std::filesystem::path& content);

// The scroll bars' and drop-downs' pictures under "ui/common/": the four
// arrows "UI_Scroll<Up|Down|Left|Right>Arrow" in the states "_N", "_R" and
// "_C" (16 x 16), the thumbs "UI_ScrollSlider_N" and "UI_ScrollHSlider_N"
// and the track tiles "UI_ScrollBack" and "UI_ScrollHBack".
bool WriteScrollPictures(const std::filesystem::path& content);

// The HUD's pictures: the radar icons "ui/qor_hud/radar_structure.bmp",
// "radar_vehicle.bmp", "radar_person.bmp" and
// "ui/hud/radar_attachment_ok.bmp", the view rectangle
// "ui/qor_hud/radar_rectangle.tga", the camera button's eye
// "camera_btn_eye_up.tga" and "_over.tga", and the catalogue icons of the
// hands, rest areas and structures under "ui/qor_hud/icons/".
bool WriteHudPictures(const std::filesystem::path& content);

// The order menus' icons under ui/task_icons/ and the late steel picture.
bool WriteTaskPictures(const std::filesystem::path& content);

// The check boxes' pictures "ui/common/tick_<off|over|on|disabled>.tga"
// (16 x 16) and the option tabs' "ui/common/tab_<normal|rollover|selected|
// disabled>.tga" (96 x 24).
bool WriteTickPictures(const std::filesystem::path& content);
