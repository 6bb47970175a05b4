// File names of the game use either slash and ignore case; the media stand-in
// finds the file they mean on this file system. Internal to the platform.
#pragma once

#include <string>
#include <vector>

namespace media {

// The existing file (or, when asked, folder) the name means, or the empty
// string.
std::string ResolvePath(const std::string& name, bool folder = false);

// The names of the files in the folder whose extension matches (".wav"),
// ignoring case, sorted by name; empty when the folder is not found.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension);

}  // namespace media
