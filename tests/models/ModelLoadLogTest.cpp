// Every model file that fails to load leaves one line in the game log naming
// the file and why ("Unable to read ..." or, for a file that is not there,
// the file service's "Unable to open file ..."): damaged copies of the sample figure's mesh, skeleton,
// clip and description, loaded the way the game loads the figure.
#include "framework/Log.h"
#include "models/Mesh.h"
#include "models/Model.h"
#include "models/SkeletalAnim.h"
#include "models/Skeleton.h"
#include "tests/models/RuntimeTestSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Built once per process from the process id, so test processes running at the same time write
// separate logs.
const std::string& LogPath() {
    static const std::string path = "/tmp/models_test_log_" + std::to_string(getpid()) + ".html";
    return path;
}

// Opens g_Log on this path unless something has already opened it. The destructor deletes the file
// when the static owner is destroyed at exit.
struct LogOpener {
    LogOpener() {
        if (!g_Log.IsOpen()) g_Log.Open(LogPath().c_str());
    }
    ~LogOpener() { unlink(LogPath().c_str()); }
};

// Opens the game log when needed and returns what it holds so far.
std::string LogText() {
    // Because this is a function-local static, the log is opened on the first call only, which
    // happens in SetUp at the latest.
    static LogOpener opener;
    g_Log.Update(0.0f);
    return ReadFileText(LogPath());
}

// The messages of a stretch of the log, without their markup.
std::vector<std::string> LogMessages(const std::string& html) {
    // Reads from each list-item opening tag up to the matching closing tag and drops every
    // character between angle brackets, so a word wrapped in bold markup keeps just its text.
    // Searching again from at + 1 moves past the item just handled.
    std::vector<std::string> lines;
    for (size_t at = html.find("<li>"); at != std::string::npos; at = html.find("<li>", at + 1)) {
        const size_t end = html.find("</li>", at);
        std::string text;
        bool tag = false;
        for (char c : html.substr(at, end - at)) {
            if (c == '<') tag = true;
            else if (c == '>') tag = false;
            else if (!tag) text.push_back(c);
        }
        lines.push_back(text);
    }
    return lines;
}

// Reads the whole file as raw bytes; a missing file gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

const char* const kFolder = "resources/models/people/worker/";
const char* const kDescription = "resources/models/people/worker/worker.xml";

// Reads a copied sample file, damages its records and writes it back.
void Rewrite(const std::string& path, const std::function<void(QM_Model&)>& damage) {
    // The reader lives in its own block so it is gone before the same path is created again for
    // writing. A failed ASSERT here returns from Rewrite only, and the test goes on with the file
    // as it is.
    QM_Model model(path.c_str());
    {
        qmFile in;
        ASSERT_TRUE(in.Open(path.c_str(), qmFile::MODE_BINARY) && in.ReadBinaryHeader() && model.Read(&in)) << path;
    }
    damage(model);
    qmFile out;
    ASSERT_TRUE(out.Create(path.c_str(), qmFile::MODE_BINARY) && model.WriteModelFile(&out)) << path;
}

template <class Record>
Record* First(QM_Model& model, int32_t typeId) {
    QMObjectList* objects = model.GetObjects();
    objects->Reset();
    while (QM_Object* record = objects->Next())
        if (record->m_TypeId == typeId) return static_cast<Record*>(record);
    ADD_FAILURE() << "no record of type " << typeId;
    static Record none;
    return &none;
}

QM_GeoObject* Geo(QM_Model& model) { return First<QM_GeoObject>(model, QMID_GEOMOBJECT); }
QM_Skeleton* Skeleton(QM_Model& model) { return First<QM_Skeleton>(model, QMID_SKELETON); }
QM_Animation* Clip(QM_Model& model) { return First<QM_Animation>(model, QMID_ANIMATION); }

// What is left of the figure after the damaged load.
enum class Figure { None, Invisible, NoWalk, Stiff };

// reason is text the single log line must contain; figure is what the load must leave behind.
struct DamageCase {
    const char* label;
    const char* file;  // in the figure's folder
    std::function<void(const std::string& path)> damage;
    const char* reason;
    Figure figure;
};

// Keeps only the first keep bytes. CutHalf keeps size/2 rounded down, for example 500 of 1001.
void Cut(const std::string& path, size_t keep) { WriteBytes(path, ReadBytes(path).substr(0, keep)); }
void CutHalf(const std::string& path) { Cut(path, ReadBytes(path).size() / 2); }

class ModelLoadLog : public Runtime {
protected:
    // The log is opened before any load. The sample figure's folder is then copied under the same
    // relative path into the working folder, so loads read the copy rather than the content
    // directory.
    void SetUp() override {
        Runtime::SetUp();
        LogText();
        fs::create_directories(kFolder);
        fs::copy(std::string(GAME_CONTENT_DIR) + "/" + kFolder, kFolder, fs::copy_options::recursive);
    }
};

TEST_F(ModelLoadLog, EachFailedLoadLeavesOneLineNamingTheFileAndWhy) {
    // Each case damages one file of the figure and names both the reason the log must give and the
    // figure that must remain.
    const DamageCase cases[] = {
        // The figure's mesh: the figure is still made, with nothing to draw.
        {"mesh missing", "worker.qmf", [](const std::string& p) { fs::remove(p); }, "the file was not found",
         Figure::Invisible},
        {"mesh header cut", "worker.qmf", [](const std::string& p) { Cut(p, 10); }, "it has no model file header",
         Figure::Invisible},
        {"mesh cut in half", "worker.qmf", CutHalf, "it ends inside a record", Figure::Invisible},
        {"mesh names a material it lacks", "worker.qmf",
         [](const std::string& p) { Rewrite(p, [](QM_Model& m) { Geo(m)->m_Mesh.m_MaterialRef = 90; }); },
         "object 'body' names material 90, which the file does not hold", Figure::Invisible},
        {"mesh record of another type", "worker.qmf",
         [](const std::string& p) { Rewrite(p, [](QM_Model& m) { Geo(m)->m_Mesh.m_TypeId = 0; }); },
         "object 'body' has a mesh whose faces cannot be built", Figure::Invisible},
        {"geometry object of unknown type", "worker.qmf",
         [](const std::string& p) { Rewrite(p, [](QM_Model& m) { Geo(m)->m_TypeId = 99; }); },
         "it holds no geometry, only 1 record of unknown kind", Figure::Invisible},
        // The skeleton: without one there is no figure at all.
        {"skeleton missing", "worker_skeleton.qmf", [](const std::string& p) { fs::remove(p); },
         "Unable to open file", Figure::None},
        {"skeleton cut in half", "worker_skeleton.qmf", CutHalf, "it ends inside a record", Figure::None},
        {"skeleton of no bones", "worker_skeleton.qmf",
         [](const std::string& p) { Rewrite(p, [](QM_Model& m) { Skeleton(m)->m_BoneCount = 0; }); },
         "its bone count 0 is outside 1 to 256", Figure::None},
        {"skeleton without a skeleton", "worker_skeleton.qmf",
         [](const std::string& p) { fs::copy_file(std::string(kFolder) + "anims/walk.qmf", p, fs::copy_options::overwrite_existing); },
         "it holds no skeleton", Figure::None},
        {"skeleton whose bones are missing", "worker_skeleton.qmf",
         [](const std::string& p) { Rewrite(p, [](QM_Model& m) { Skeleton(m)->m_Bones.clear(); }); },
         "bone 0 of its 7 bones is missing", Figure::Stiff},
        // A clip: the figure is made without it.
        {"clip missing", "anims/walk.qmf", [](const std::string& p) { fs::remove(p); }, "Unable to open file",
         Figure::NoWalk},
        {"clip header damaged", "anims/walk.qmf",
         [](const std::string& p) {
             // Overwriting the first byte leaves the rest of the file intact but breaks the
             // header.
             std::string bytes = ReadBytes(p);
             bytes[0] = 'X';
             WriteBytes(p, bytes);
         },
         "it has no model file header", Figure::NoWalk},
        {"clip cut in half", "anims/walk.qmf", CutHalf, "it ends inside a record", Figure::NoWalk},
        {"clip without a name", "anims/walk.qmf",
         [](const std::string& p) {
             // The writer names a nameless clip after its file: blank the
             // name's bytes instead.
             Rewrite(p, [](QM_Model& m) { Clip(m)->m_AnimName = "@@@@"; });
             // Rewrite has stored the placeholder name; replacing its four bytes with zero bytes
             // in the written file gives the empty name.
             std::string bytes = ReadBytes(p);
             const size_t at = bytes.find("@@@@");
             ASSERT_NE(at, std::string::npos);
             bytes.replace(at, 4, 4, '\0');
             WriteBytes(p, bytes);
         },
         "its clip has no name", Figure::NoWalk},
        {"clip of no bone tracks", "anims/walk.qmf",
         [](const std::string& p) { Rewrite(p, [](QM_Model& m) { Clip(m)->m_BoneCount = 0; }); },
         "it has no bone tracks", Figure::NoWalk},
        {"clip with a short track", "anims/walk.qmf",
         [](const std::string& p) { Rewrite(p, [](QM_Model& m) { Clip(m)->m_BoneAnims[3].keys.pop_back(); }); },
         "bone track 3 of 7 is missing or has fewer than its", Figure::NoWalk},
        {"clip without an animation", "anims/walk.qmf",
         [](const std::string& p) { fs::copy_file(std::string(kFolder) + "worker_skeleton.qmf", p, fs::copy_options::overwrite_existing); },
         "it holds no animation", Figure::NoWalk},
        // The description itself.
        {"description missing", "worker.xml", [](const std::string& p) { fs::remove(p); }, "Unable to open file",
         Figure::None},
        {"description not XML", "worker.xml", [](const std::string& p) { WriteBytes(p, "<Model>worker.qmf"); },
         "it is not XML", Figure::None},
        {"description without a model", "worker.xml",
         [](const std::string& p) { WriteBytes(p, "<Skeleton>worker_skeleton.qmf</Skeleton>"); }, "it names no model",
         Figure::None},
    };
    // The undamaged folder is saved once, and each case restores it first so no damage carries
    // over to the next.
    const std::string pristine = dir.Path() + "/pristine";
    fs::copy(kFolder, pristine, fs::copy_options::recursive);
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(kFolder);
        fs::copy(pristine, kFolder, fs::copy_options::recursive);
        const std::string path = std::string(kFolder) + c.file;
        c.damage(path);
        // Only log text written after this point is parsed, so each case sees just its own lines.
        const size_t before = LogText().size();
        zuModel* figure = zuModelManager::GetInstance()->LoadModelDefinition(kDescription);
        const std::vector<std::string> lines = LogMessages(LogText().substr(before));
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        // Named as asked for, or as the file service found it.
        const std::string name = fs::path(c.file).filename().string();
        EXPECT_NE(lines[0].find(name + "'"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        // Invisible means a figure whose mesh has no subsets. NoWalk means the idle clip still
        // loads while walk is gone. Stiff means there is no skinned mesh.
        switch (c.figure) {
        case Figure::None: EXPECT_EQ(figure, nullptr); break;
        case Figure::Invisible:
            ASSERT_NE(figure, nullptr);
            EXPECT_EQ(figure->GetMesh()->GetSubsetCount(), 0);
            break;
        case Figure::NoWalk:
            ASSERT_NE(figure, nullptr);
            EXPECT_EQ(figure->FindClip("walk"), nullptr);
            EXPECT_NE(figure->FindClip("idle"), nullptr);
            break;
        case Figure::Stiff:
            ASSERT_NE(figure, nullptr);
            EXPECT_EQ(figure->GetSkinnedMesh(), nullptr);
            break;
        }
        // Releases what the manager holds before the next case loads from a restored folder.
        zuModelManager::GetInstance()->ReleaseAll();
    }
    // The undamaged figure loads without a word.
    fs::remove_all(kFolder);
    // Last, the restored folder must load fully and add no log line at all.
    fs::copy(pristine, kFolder, fs::copy_options::recursive);
    const size_t before = LogText().size();
    zuModel* figure = zuModelManager::GetInstance()->LoadModelDefinition(kDescription);
    ASSERT_NE(figure, nullptr);
    EXPECT_NE(figure->FindClip("walk"), nullptr);
    EXPECT_NE(figure->GetSkinnedMesh(), nullptr);
    EXPECT_EQ(LogMessages(LogText().substr(before)), std::vector<std::string>{});
}

}  // namespace
