// layoutconv <in.zub> <out.zub>: reads a layout in either form and writes it
// in the other one (text becomes binary, binary becomes text).
#include "gui/Glyph.h"
#include "gui/Layout.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: layoutconv <in.zub> <out.zub>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    char form = 0;
    if (!(in >> form) || (form != 'T' && form != 'B')) {
        std::fprintf(stderr, "layoutconv: %s is not a layout\n", argv[1]);
        return 1;
    }
    in.unget();
    guiGlyph* root = LoadGlyphFromStream(in);
    if (!root) {
        std::fprintf(stderr, "layoutconv: %s is damaged\n", argv[1]);
        return 1;
    }
    root->AddRef();
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    if (form == 'T') WriteLayoutBinary(out, *root);
    else WriteLayoutText(out, *root);
    root->Release();
    return out ? 0 : 1;
}
