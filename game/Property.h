// One row of the inspector: what entities and the world offer for editing.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct zuProperty {
    std::string label;
    std::string value;
    unsigned char isFile = 0;     // the value names a file
    unsigned char editable = 1;
    std::string folder;           // where the file chooser starts, for file rows
    unsigned char flag = 0;
    std::string extra;
};

typedef std::shared_ptr<zuProperty> zuPropertyPtr;
typedef std::vector<zuPropertyPtr> zuPropertyList;
