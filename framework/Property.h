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

// A new row; a folder makes it a file row whose chooser starts there.
inline zuPropertyPtr MakePropertyRow(const std::string& label, const std::string& value,
                                     const char* folder = nullptr) {
    zuPropertyPtr row = std::make_shared<zuProperty>();
    row->label = label;
    row->value = value;
    if (folder) {
        row->isFile = 1;
        row->folder = folder;
    }
    return row;
}
