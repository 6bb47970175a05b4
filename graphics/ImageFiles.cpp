/*
 * Opens a named image file with fopen; a null or empty name gives null.
 */
#include "graphics/ImageFiles.h"

FILE* OpenImageFile(const char* name, const char* mode) {
    if (!name || !*name) return nullptr;
    return std::fopen(name, mode);
}
