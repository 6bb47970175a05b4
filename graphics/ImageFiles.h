// How the image readers open their files: through the game's file service
// once it is there (names found without regard to case, either slash).
#pragma once

#include <cstdio>

FILE* OpenImageFile(const char* name, const char* mode);
