// The committed sample models are exactly what the model tool writes today,
// and every one of them loads.
#include "models/format/QM_Animation.h"
#include "models/format/QM_GeoObject.h"
#include "models/format/QM_Model.h"
#include "models/format/QM_ObjectList.h"
#include "models/format/QM_Skeleton.h"
#include "tests/common/TestSupport.h"
#include "tests/models/ModelTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> ModelFiles(const fs::path& root) {
    std::vector<std::string> files;
    // Only regular .qmf files are kept, as generic relative paths with forward slashes. Sorting
    // gives a fixed order on every platform.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".qmf")
            files.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(SampleContent, CommittedModelsEqualWhatTheToolWrites) {
    TempDir dir;
    const std::string tool = std::string(GAME_BINARY_DIR) + "/modelgen";
    ASSERT_TRUE(fs::exists(tool)) << "build the modelgen tool first";
    // The tool writes its models into the empty temp folder, and a non-zero exit fails the test
    // before any comparison.
    ASSERT_EQ(std::system((tool + " " + dir.Path()).c_str()), 0);
    const std::vector<std::string> written = ModelFiles(dir.Path());
    ASSERT_FALSE(written.empty());
    for (const std::string& name : written) {
        SCOPED_TRACE(name);
        const fs::path committed = fs::path(GAME_CONTENT_DIR) / name;
        ASSERT_TRUE(fs::exists(committed)) << "not committed";
        // A plain bool comparison is used, so a failure shows the streamed message instead of both
        // binary contents.
        EXPECT_TRUE(ReadBytes(committed) == ReadBytes(fs::path(dir.Path()) / name)) << "differs from the tool's output";
    }
}

// Loads a committed model through the container and the model object.
bool LoadModel(const std::string& name, QM_Model& model) {
    qmFile file;
    const std::string path = std::string(GAME_CONTENT_DIR) + "/" + name;
    // Open, header, then model read; each step runs only if the one before succeeded.
    return file.Open(path.c_str(), qmFile::MODE_BINARY) && file.ReadBinaryHeader() && model.Read(&file);
}

TEST(SampleContent, EveryModelLoads) {
    MessageCapture capture;
    for (const char* name : {"models/cylinder/cylinder.qmf", "models/box/box.qmf",
                             "resources/models/vehicles/dozer/dozer.qmf",
                             "resources/buildings/toolshed/toolshed_phase1.qmf",
                             "resources/models/props/pallets/pallet.qmf"}) {
        SCOPED_TRACE(name);
        QM_Model model(name);
        ASSERT_TRUE(LoadModel(name, model));
        ASSERT_GT(model.GetGeoObjectCount(), 0);
        // Vertex streams are built before the per-object checks read m_StreamVertexCount.
        model.BuildVertexStreams();
        for (int32_t i = 0; i < model.GetGeoObjectCount(); ++i) {
            EXPECT_GT(model.GetGeoObject(i)->m_Mesh.m_StreamVertexCount, 0);
            EXPECT_NE(model.GetMaterial(model.GetGeoObject(i)->m_Mesh.m_MaterialRef), nullptr);
        }
    }
    // Every committed .qmf, not only the named ones, must load. A message box raised by any load
    // fails the check after the loop.
    for (const std::string& name : ModelFiles(GAME_CONTENT_DIR)) {
        QM_Model model(name.c_str());
        EXPECT_TRUE(LoadModel(name, model)) << name;
    }
    EXPECT_TRUE(capture.boxes.empty());
}

TEST(SampleContent, FigureHasASkeletonAndTheSharedClips) {
    QM_Model skeletonFile("skeleton");
    ASSERT_TRUE(LoadModel("resources/models/people/worker/worker_skeleton.qmf", skeletonFile));
    QM_Object* first = skeletonFile.GetObjects()->m_Head;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->m_TypeId, QMID_SKELETON);
    const auto* skeleton = static_cast<QM_Skeleton*>(first);
    // The skeleton must be the first object in its file, and bone index 4 is the right hand that
    // the clip checks compare against.
    EXPECT_EQ(skeleton->m_Bones.at(4).boneName, "Bip01 R Hand");

    for (const char* clip : {"idle", "walk"}) {
        QM_Model clipFile(clip);
        ASSERT_TRUE(LoadModel(std::string("resources/models/people/worker/anims/") + clip + ".qmf", clipFile));
        ASSERT_NE(clipFile.GetObjects()->m_Head, nullptr);
        ASSERT_EQ(clipFile.GetObjects()->m_Head->m_TypeId, QMID_ANIMATION);
        const auto* animation = static_cast<QM_Animation*>(clipFile.GetObjects()->m_Head);
        EXPECT_EQ(animation->m_AnimName, clip);
        // Tracks follow the skeleton's bone order.
        EXPECT_EQ(animation->m_BoneAnims.size(), skeleton->m_Bones.size());
        EXPECT_EQ(animation->m_BoneAnims.at(4).boneName, skeleton->m_Bones.at(4).boneName);
    }
}

}  // namespace
