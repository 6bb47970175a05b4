// Runs the layout reader on arbitrary bytes, as a binary layout file.
#include "gui/Glyph.h"
#include "gui/Layout.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
    if (guiGlyph* root = LoadGlyphFromStream(in)) {
        root->AddRef();
        root->Release();
    }
    return 0;
}
