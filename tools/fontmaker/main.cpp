// fontmaker <content folder>: renders the game's bitmap fonts from the DejaVu
// TrueType fonts and writes them as ".zuff" files under ui/fonts/.
#include "graphics/BitmapFontFile.h"
#include "graphics/GlyphRasterizer.h"
#include "platform/win32/FontFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

struct FontJob {
    const char* file;   // written under ui/fonts/
    const char* face;   // looked up in the fonts folder
    int size;
};

const FontJob kFonts[] = {
    {"sans12.zuff", "DejaVuSans.ttf", 12},
    {"sansbold16.zuff", "DejaVuSans-Bold.ttf", 16},
    // The names the game's layouts and text markup ask for.
    {"bar16m.zuff", "DejaVuSans-Bold.ttf", 16},
    {"fg_mcn12.zuff", "DejaVuSans.ttf", 12},
    {"fg_dcn14.zuff", "DejaVuSans-Bold.ttf", 14},
    {"fg_dcn16.zuff", "DejaVuSans-Bold.ttf", 16},
};

bool WriteFont(const FontJob& job, const std::filesystem::path& folder) {
    char fonts[MAX_PATH];
    if (SHGetFolderPathA(nullptr, CSIDL_FONTS, nullptr, 0, fonts) != S_OK) return false;
    const std::string path = win32::ResolveFontFile(std::string(fonts) + "\\" + job.face);
    zuGlyphRasterizer raster;
    zuGlyphTable table;
    if (!raster.Open(path) || !raster.SetPixelSize(job.size, table)) {
        std::fprintf(stderr, "fontmaker: cannot open %s\n", job.face);
        return false;
    }
    const uint32_t side = zuGlyphRasterizer::TextureSizeFor(job.size);
    std::vector<uint16_t> texels(size_t(side) * side, 0);
    raster.Render(true, texels.data(), side, side, side * 2, table);
    table.glyphScale = 1.0f;
    table.textureWidth = side;
    table.textureHeight = side;

    // The page as 32-bit white with the coverage as alpha (B, G, R, A).
    std::vector<uint8_t> page(size_t(side) * side * 4);
    for (size_t i = 0; i < texels.size(); ++i) {
        const uint8_t alpha = uint8_t((texels[i] >> 12) * 17);
        page[4 * i + 0] = page[4 * i + 1] = page[4 * i + 2] = texels[i] ? 255 : 0;
        page[4 * i + 3] = alpha;
    }
    zuTargaHeader header;
    header.imageType = 2;
    header.width = uint16_t(side);
    header.height = uint16_t(side);
    header.pixelDepth = 32;
    header.descriptor = 8;
    const std::vector<uint8_t> bytes = WriteBitmapFont(table, header, page.data(), page.size(), true);
    std::ofstream out(folder / job.file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fontmaker <content folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "ui" / "fonts";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const FontJob& job : kFonts)
        if (!WriteFont(job, folder)) return 1;
    return 0;
}
