#include "gui/Layout.h"

#include "framework/BinaryStream.h"
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "framework/TypeInfo.h"
#include "gui/Glyph.h"
#include "gui/LayoutIO.h"
#include "gui/Window.h"

#include <istream>
#include <map>
#include <ostream>
#include <string>

namespace {

float g_LayoutVersion = LAYOUT_VERSION_CURRENT;
// The oldest version the readers know the keys of.
constexpr float kOldestLayoutVersion = 1.0f;
// The file being read, for the log; empty for a stream of no file.
std::string g_LayoutFile;

// Deeper trees than this are taken as damaged data (a damaged count could
// otherwise nest children until the stack runs out).
constexpr int kMaxDepth = 64;
int g_Depth = 0;

struct DepthScope {
    DepthScope() { ++g_Depth; }
    ~DepthScope() { --g_Depth; }
};

// What one load (with the layouts its proxies embed) may make: more than a
// screen can show is damaged or self-embedding data, and would otherwise
// take minutes and gigabytes (proxies multiply each other's files).
constexpr int kMaxGlyphsPerLoad = 20000;
constexpr int kMaxProxiesPerLoad = 256;
int g_LoadNesting = 0;
int g_GlyphsMade = 0;
int g_ProxiesLoaded = 0;
bool g_BoundLogged = false;

struct LoadScope {
    LoadScope() {
        if (g_LoadNesting++ == 0) {
            g_GlyphsMade = 0;
            g_ProxiesLoaded = 0;
            g_BoundLogged = false;
        }
    }
    ~LoadScope() { --g_LoadNesting; }
};

void LogBoundOnce(const char* what) {
    if (g_BoundLogged) return;
    g_BoundLogged = true;
    guiLayoutIO::Error(what);
}

// False once the load has made as many glyphs as it may.
bool TakeGlyph() {
    if (g_LoadNesting == 0) return true;
    if (g_GlyphsMade >= kMaxGlyphsPerLoad) {
        LogBoundOnce("the layout makes too many glyphs");
        return false;
    }
    ++g_GlyphsMade;
    return true;
}

// A layout opened while another is read (a proxy loading its file) must
// leave the outer file's version as it was for the rest of the outer file.
struct VersionScope {
    float saved = g_LayoutVersion;
    ~VersionScope() { g_LayoutVersion = saved; }
};

std::map<int, guiGlyphCreator*>& CreatorsById() {
    static std::map<int, guiGlyphCreator*> creators;
    return creators;
}

std::map<std::string, guiGlyphCreator*>& CreatorsByName() {
    static std::map<std::string, guiGlyphCreator*> creators;
    return creators;
}

// The form character and the version; false for anything else.
bool ReadHeader(std::istream& in, char& form) {
    form = 0;
    if (!(in >> form) || (form != 'T' && form != 'B')) {
        guiLayoutIO::Error("the file is neither a text nor a binary layout");
        return false;
    }
    float version = 0;
    if (!(in >> version)) {
        guiLayoutIO::Error("the layout has no version");
        return false;
    }
    if (!(version >= kOldestLayoutVersion && version <= LAYOUT_VERSION_CURRENT)) {
        g_Log.Log("Layout '%s' is of version %g, which the game does not know; it is read as version %g.",
                  g_LayoutFile.empty() ? "(a stream)" : g_LayoutFile.c_str(), double(version),
                  double(LAYOUT_VERSION_CURRENT));
        version = LAYOUT_VERSION_CURRENT;
    }
    g_LayoutVersion = version;
    if (form == 'B' && in.get() == std::char_traits<char>::eof()) {
        guiLayoutIO::Error("the layout ends after its version");
        return false;
    }
    return true;
}

}  // namespace

float* GetLayoutVersion() { return &g_LayoutVersion; }

bool TakeLayoutProxy() {
    if (g_LoadNesting == 0) return true;
    if (g_ProxiesLoaded >= kMaxProxiesPerLoad) {
        LogBoundOnce("the layout embeds too many others");
        return false;
    }
    ++g_ProxiesLoaded;
    return true;
}

void RegisterGlyphCreator(guiGlyphCreator* creator) {
    if (!creator || !creator->GetTypeInfo()) return;
    const zuTypeInfo* info = creator->GetTypeInfo();
    CreatorsById().emplace(info->GetBaseCount(), creator);
    CreatorsByName().emplace(info->GetName(), creator);
}

guiGlyphCreator* FindCreatorByName(const std::string& name) {
    RegisterGuiCreators();
    auto found = CreatorsByName().find(name);
    return found == CreatorsByName().end() ? nullptr : found->second;
}

guiGlyphCreator* FindCreatorById(int id) {
    RegisterGuiCreators();
    auto found = CreatorsById().find(id);
    return found == CreatorsById().end() ? nullptr : found->second;
}

guiGlyph* CreateGlyphFromText(std::istream& in) {
    std::string tag;
    if (!(in >> tag)) {
        guiLayoutIO::Error("the data ends before a kind name");
        return nullptr;
    }
    guiGlyphCreator* creator = FindCreatorByName(tag);
    if (!creator) {
        g_Log.Log(0x501, "Layout error: no kind is named '%s'.", tag.c_str());
        return nullptr;
    }
    if (g_Depth >= kMaxDepth) {
        guiLayoutIO::Error("the tree nests too deep");
        return nullptr;
    }
    if (!TakeGlyph()) return nullptr;
    DepthScope depth;
    return creator->CreateFromText(in);
}

guiGlyph* CreateGlyphFromBinary(zuBinaryStream& in) {
    int32_t id = 0;
    if (!guiLayoutIO::ReadInt(in, id)) return nullptr;
    guiGlyphCreator* creator = FindCreatorById(id);
    if (!creator) {
        g_Log.Log(0x501, "Layout error: no kind has the id %d.", id);
        return nullptr;
    }
    if (g_Depth >= kMaxDepth) {
        guiLayoutIO::Error("the tree nests too deep");
        return nullptr;
    }
    if (!TakeGlyph()) return nullptr;
    DepthScope depth;
    try {
        return creator->CreateFromBinary(in);
    } catch (...) {
        guiLayoutIO::Error("a glyph could not be made");
        return nullptr;
    }
}

guiGlyph* LoadGlyphFromStream(std::istream& in) {
    LoadScope load;
    VersionScope version;
    char form = 0;
    if (!ReadHeader(in, form)) return nullptr;
    if (form == 'T') return CreateGlyphFromText(in);
    zuBinaryStream binary(in.rdbuf());
    return CreateGlyphFromBinary(binary);
}

bool LoadLayoutIntoWindowFromStream(guiWindow* window, std::istream& in) {
    if (!window) return false;
    LoadScope load;
    VersionScope version;
    char form = 0;
    if (!ReadHeader(in, form)) return false;
    bool ok = false;
    if (form == 'T') {
        std::string tag;
        ok = bool(in >> tag) && window->ReadText(in);
    } else {
        zuBinaryStream binary(in.rdbuf());
        int32_t id = 0;
        ok = guiLayoutIO::ReadInt(binary, id) && window->ReadBinary(binary);
    }
    // No half-built tree: a damaged layout leaves the window empty.
    if (!ok) window->RemoveAllChildren();
    return ok;
}

namespace {

// Opens the file in text mode, and again in binary mode for the binary form.
template <class Reader>
bool ReadLayoutFile(const std::string& fileName, Reader read) {
    zuFileIO* files = zuFileIO::GetInstance();
    if (!files) return false;
    // Proxies read their own files inside this one.
    struct FileScope {
        std::string saved = g_LayoutFile;
        explicit FileScope(const std::string& name) { g_LayoutFile = name; }
        ~FileScope() { g_LayoutFile = saved; }
    } file(fileName);
    char form = 0;
    {
        zuManagedStream text = files->OpenStream(fileName, 0);
        std::istream& in = text.GetStream();
        if (!(in >> form)) {
            g_Log.Log(0x501, "Unable to open layout '%s'.", fileName.c_str());
            return false;
        }
        if (form == 'T') {
            in.unget();
            return read(in);
        }
    }
    if (form != 'B') {
        g_Log.Log(0x501, "Layout '%s' is neither text nor binary.", fileName.c_str());
        return false;
    }
    zuManagedStream binary = files->OpenStream(fileName, ZU_FILE_BINARY);
    return read(binary.GetStream());
}

}  // namespace

bool LoadLayoutIntoWindow(guiWindow* window, const std::string& fileName) {
    const bool ok = ReadLayoutFile(fileName, [&](std::istream& in) {
        return LoadLayoutIntoWindowFromStream(window, in);
    });
    if (!ok) g_Log.Log(0x501, "Unable to load layout '%s'.", fileName.c_str());
    return ok;
}

guiGlyph* LoadGlyphFromLayout(const std::string& fileName) {
    guiGlyph* root = nullptr;
    ReadLayoutFile(fileName, [&](std::istream& in) {
        root = LoadGlyphFromStream(in);
        return root != nullptr;
    });
    if (!root) g_Log.Log(0x501, "Unable to load layout '%s'.", fileName.c_str());
    return root;
}

void WriteLayoutText(std::ostream& out, guiGlyph& root) {
    out << "T\n" << LAYOUT_VERSION_CURRENT << '\n' << root.GetTypeName() << '\n';
    root.WriteText(out);
}

void WriteLayoutBinary(std::ostream& out, guiGlyph& root) {
    out << 'B' << LAYOUT_VERSION_CURRENT << '\n';
    zuBinaryStream binary(out.rdbuf());
    guiLayoutIO::WriteInt(binary, root.GetTypeId());
    root.WriteBinary(binary);
}
