// Runs the layout reader on arbitrary text, as a text layout file read into
// an existing window.
#include "gui/Layout.h"
#include "gui/Window.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    guiWindow* window = new guiWindow();
    window->AddRef();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    LoadLayoutIntoWindowFromStream(window, in);
    window->Release();
    return 0;
}
