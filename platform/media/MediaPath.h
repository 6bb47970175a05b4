// File names of the game use either slash and ignore case; the media stand-in
// finds the file they mean on this file system. Internal to the platform.
#pragma once

#include <string>

namespace media {

// The existing file the name means, or the empty string.
std::string ResolvePath(const std::string& name);

}  // namespace media
