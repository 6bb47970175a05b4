// The system fonts folder of our stand-in, and how a font path the game
// builds from it ("<fonts>\Arial.ttf") becomes a file on this system.
#pragma once

#include "platform/win32/Win32.h"

#include <string>

#define CSIDL_FONTS 0x0014
#define MAX_PATH 260

// Only the fonts folder is known here: the system's DejaVu folder (from
// fonts-dejavu-core), or the system's fonts root when that is missing.
HRESULT SHGetFolderPathA(HWND window, int folder, void* token, DWORD flags, char* path);

namespace win32 {

// Turns backslashes into slashes and finds the file without regard to case.
// A face the system lacks ("Arial" and others) maps to an installed DejaVu
// font through our table. Empty when there is no such file.
std::string ResolveFontFile(const std::string& path);

// The folder SHGetFolderPathA reports for the fonts (tests may point it at a
// folder of their own; an empty path restores the default).
void SetFontFolder(const std::string& folder);

}  // namespace win32
