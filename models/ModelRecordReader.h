// The reading loop that the skeleton and clip loaders share: a model file's
// scene and object list, from which they take their first record of a kind.
#pragma once

#include <string>

class QMObjectList;

// Opens the file in its data mode, records its name with the file service and
// reads the scene and object-list chunks. Returns the object list (the
// caller's) or null on any failure, with why in reason (empty when the file
// service has logged a file it could not open; also set when the list read
// but the file ends inside a record); messages go to the
// debugger output only. erroneousText is written for a chunk id that is
// neither scene nor list.
QMObjectList* zuReadModelObjectList(const std::string& fileName, const char* erroneousText, std::string& reason);

// The one log line of a model file that failed to load: its kind ("mesh",
// "skeleton", "animation"), its name and why. Nothing without a reason.
void zuLogModelLoadFailure(const char* kind, const std::string& fileName, const std::string& reason);
