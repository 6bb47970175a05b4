#include "framework/FileIO.h"
#include "graphics/RenderState.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "models/Model.h"
#include "models/SkeletalAnim.h"
#include "models/Skeleton.h"
#include "tests/models/RuntimeTestSupport.h"

#include <algorithm>
#include <cstdio>

namespace {

using ModelManager = Runtime;

zuModelManager& Manager() { return *zuModelManager::GetInstance(); }

TEST_F(ModelManager, ModelsShareOneMeshUntilBothAreReleased) {
    TestModelFile file;
    file.Material();
    file.Geo("crate", Triangles(2), 0);
    ASSERT_TRUE(file.Write("crate.qmf"));
    zuModel* a = Manager().GetModel("crate.qmf");
    zuModel* b = Manager().GetModel("crate.qmf");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetMesh(), b->GetMesh());
    EXPECT_EQ(a->GetName(), "crate Model");
    EXPECT_EQ(a->GetFileName(), "crate.qmf");
    ASSERT_EQ(Manager().GetMeshes().size(), 1u);
    // Another spelling of the same file is another cache entry.
    zuModel* other = Manager().GetModel("./crate.qmf");
    EXPECT_NE(other->GetMesh(), a->GetMesh());
    Manager().ReleaseModel(other);
    Manager().ReleaseModel(a);
    EXPECT_EQ(Manager().GetMeshes().size(), 1u);
    Manager().ReleaseModel(b);
    EXPECT_TRUE(Manager().GetMeshes().empty());
    EXPECT_TRUE(Manager().GetModels().empty());
    zuModel* again = Manager().GetModel("crate.qmf");
    EXPECT_EQ(Manager().GetMeshes().size(), 1u);
    Manager().ReleaseModel(again);
    Manager().ReleaseModel(again);  // unknown now: nothing happens
}

// A world replaced by another lets go of its models inside a read batch: the
// next world takes the same mesh up, as its file built it, while files changed
// through the file service, or the batch closed, have it read again.
TEST_F(ModelManager, AMeshLetGoInAReadBatchComesBackAsItsFileBuiltIt) {
    TestModelFile file;
    file.Material();
    file.Geo("crate", Triangles(2), 0);
    ASSERT_TRUE(file.Write("crate.qmf"));
    {
        const zuFileIO::ReadBatch batch;
        zuModel* first = Manager().GetModel("crate.qmf", true);
        ASSERT_NE(first, nullptr);
        zuMesh* mesh = first->GetMesh();
        ASSERT_GT(mesh->GetSubsetCount(), 0);
        zuMeshSubset* subset = mesh->GetSubset(0);
        ASSERT_FALSE(subset->m_RenderState->alphaBlend);
        // The old world's model fades and hides what it shares.
        first->SetAlpha(0.5f);
        subset->m_Hidden = 1;
        Manager().ReleaseModel(first);
        ASSERT_EQ(Manager().GetMeshes().size(), 1u) << "kept for the batch";

        zuModel* next = Manager().GetModel("crate.qmf", true);
        ASSERT_EQ(next->GetMesh(), mesh);
        EXPECT_FALSE(subset->m_RenderState->alphaBlend);
        EXPECT_EQ(subset->m_Hidden, 0);
        // While a model holds it, another shares it as it is.
        next->SetAlpha(0.5f);
        zuModel* shared = Manager().GetModel("crate.qmf", true);
        EXPECT_EQ(shared->GetMesh(), mesh);
        EXPECT_TRUE(subset->m_RenderState->alphaBlend);
        Manager().ReleaseModel(shared);
        Manager().ReleaseModel(next);

        zuFileIO::FilesChanged();
        EXPECT_TRUE(Manager().GetMeshes().empty()) << "files changed: the kept mesh went";
        Manager().ReleaseModel(Manager().GetModel("crate.qmf", true));
        EXPECT_EQ(Manager().GetMeshes().size(), 1u);
    }
    EXPECT_TRUE(Manager().GetMeshes().empty()) << "the batch closed: nothing is kept";
}

TEST_F(ModelManager, EmptyNameIsLoggedAndRefused) {
    EXPECT_EQ(Manager().GetModel(""), nullptr);
    EXPECT_EQ(Manager().LoadModelDefinition("missing.xml"), nullptr);
}

TEST_F(ModelManager, ReleasingAModelReleasesItsAttachedModels) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    zuModel* body = Manager().LoadModelDefinition("resources/models/people/worker/worker.xml");
    zuModel* arm = Manager().LoadModelDefinition("resources/models/people/worker/worker.xml");
    zuModel* bucket = Manager().LoadModelDefinition("resources/models/people/worker/worker.xml");
    ASSERT_TRUE(body && arm && bucket);
    ASSERT_NE(body->AttachModel(arm, "Bip01", "Bip01 R Hand"), nullptr);
    EXPECT_EQ(body->AttachModel(arm, "nothing", "nothing"), body->GetAttachment(arm));
    EXPECT_EQ(body->AttachModel(bucket, "Bip01", "no such bone"), nullptr);
    ASSERT_NE(arm->AttachModelByIndex(bucket, 0, 4), nullptr);
    EXPECT_EQ(Manager().GetModels().size(), 3u);
    Manager().ReleaseModel(body);
    EXPECT_TRUE(Manager().GetModels().empty());
}

// A kept description is read once: the models made from it later equal one
// loaded afresh from the file, though the file is gone.
TEST_F(ModelManager, AKeptDescriptionBuildsWhatItsFileWould) {
    const std::string kept = dir.File("kept.xml");
    EXPECT_EQ(Manager().LoadKeptModelDefinition(kept), nullptr);  // not there yet: nothing kept
    WriteFileText(kept, ReadFileText(GAME_CONTENT_DIR "/resources/models/people/worker/worker.xml"));
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    zuModel* first = Manager().LoadKeptModelDefinition(kept);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(std::remove(kept.c_str()), 0);
    EXPECT_EQ(Manager().LoadModelDefinition(kept), nullptr);
    zuModel* again = Manager().LoadKeptModelDefinition(kept);
    zuModel* fresh = Manager().LoadModelDefinition("resources/models/people/worker/worker.xml");
    ASSERT_TRUE(again && fresh);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->GetFileName(), kept);
    for (zuModel* model : {first, again}) {
        EXPECT_EQ(model->GetMesh(), fresh->GetMesh());
        EXPECT_EQ(model->GetSkeleton(), fresh->GetSkeleton());
        for (const char* clip : {"idle", "walk"}) {
            ASSERT_NE(model->FindClip(clip), nullptr) << clip;
            EXPECT_EQ(model->FindClip(clip), fresh->FindClip(clip)) << clip;
        }
        EXPECT_EQ(model->FindClip("walk")->m_Triggers.size(), 2u);
        ASSERT_NE(model->FindBox("walk"), nullptr);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(model->FindBox("walk")->min[i], fresh->FindBox("walk")->min[i]);
            EXPECT_EQ(model->FindBox("walk")->max[i], fresh->FindBox("walk")->max[i]);
        }
        EXPECT_EQ(model->IsTrackingBounds(), fresh->IsTrackingBounds());
        EXPECT_EQ(model->UsesAltBounds(), fresh->UsesAltBounds());
        for (int i = 0; i < 6; ++i) EXPECT_EQ(model->GetAltBox()[i], fresh->GetAltBox()[i]);
        EXPECT_NE(model->GetSkinnedMesh(), nullptr);
    }
    // Releasing everything forgets the kept descriptions with the models.
    Manager().ReleaseAll();
    EXPECT_EQ(Manager().LoadKeptModelDefinition(kept), nullptr);
}

TEST_F(ModelManager, ADescriptionIsReadOncePerReadBatch) {
    const std::string file = dir.File("batch.xml");
    const std::string worker = ReadFileText(GAME_CONTENT_DIR "/resources/models/people/worker/worker.xml");
    WriteFileText(file, worker);
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    {
        const zuFileIO::ReadBatch batch;
        zuModel* first = Manager().LoadModelDefinition(file);
        ASSERT_NE(first, nullptr);
        // Gone from disk, the description read in this batch still builds
        // every later model, each its own.
        ASSERT_EQ(std::remove(file.c_str()), 0);
        zuModel* second = Manager().LoadModelDefinition(file);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
        EXPECT_EQ(second->GetMesh(), first->GetMesh());
        EXPECT_NE(second->FindClip("walk"), nullptr);
        EXPECT_NE(second->FindBox("walk"), nullptr);
        // Under another folder prefix it is another description.
        EXPECT_EQ(Manager().LoadModelDefinition(file, "elsewhere/"), nullptr);
    }
    // The next batch, and no batch, read the file again.
    {
        const zuFileIO::ReadBatch next;
        EXPECT_EQ(Manager().LoadModelDefinition(file), nullptr);
    }
    EXPECT_EQ(Manager().LoadModelDefinition(file), nullptr);
}

TEST_F(ModelManager, SampleFigureDescription) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    zuModel* figure = Manager().LoadModelDefinition("resources/models/people/worker/worker.xml");
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->GetFileName(), "resources/models/people/worker/worker.xml");
    ASSERT_NE(figure->GetSkeleton(), nullptr);
    EXPECT_EQ(figure->GetSkeleton()->GetBoneCount(), 7);
    EXPECT_TRUE(figure->GetSkeleton()->HasWeights());
    ASSERT_NE(figure->FindClip("walk"), nullptr);
    ASSERT_NE(figure->FindClip("idle"), nullptr);
    EXPECT_EQ(figure->FindClip("walk")->m_Triggers.size(), 2u);
    ASSERT_NE(figure->FindBox("walk"), nullptr);
    EXPECT_TRUE(figure->IsTrackingBounds());
    EXPECT_NE(figure->GetSkinnedMesh(), nullptr);
    // Every vertex of the figure is weighted to one bone.
    const zuSkeleton* skeleton = figure->GetSkeleton();
    for (int32_t v = 0; v < skeleton->m_VertexCount; ++v) ASSERT_EQ(skeleton->m_Vertices[v].count, 1) << v;

    // A second figure shares mesh, skeleton and clips.
    bool cached = false;
    EXPECT_EQ(Manager().GetAnimation("resources/models/people/worker/anims/walk.qmf", &cached),
              figure->FindClip("walk"));
    EXPECT_TRUE(cached);
    zuModel* second = Manager().LoadModelDefinition("resources/models/people/worker/worker.xml");
    EXPECT_EQ(second->GetMesh(), figure->GetMesh());
    EXPECT_EQ(second->GetSkeleton(), figure->GetSkeleton());
    EXPECT_EQ(Manager().GetSkeletons().size(), 1u);
    // Walk, sit, the seated driving pose, five idle takes, four carrying
    // walks, the nine work clips and the chainsaw's cut.
    EXPECT_EQ(Manager().GetClips().size(), 22u);
    // Triggers named twice are not doubled in the shared clip.
    EXPECT_EQ(figure->FindClip("walk")->m_Triggers.size(), 2u);
}

TEST_F(ModelManager, SkeletonFilesAreKeyedByTheirMesh) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    const std::string skeletonFile = "resources/models/people/worker/worker_skeleton.qmf";
    zuMesh* figure = Manager().GetMesh("resources/models/people/worker/worker.qmf", true, true);
    zuMesh* box = Manager().GetMesh("models/box/box.qmf", true, true);
    zuSkeleton* a = Manager().GetSkeleton(skeletonFile, figure);
    zuSkeleton* b = Manager().GetSkeleton(skeletonFile, box);
    EXPECT_NE(a, b);
    EXPECT_EQ(Manager().GetSkeleton(skeletonFile, figure), a);
    EXPECT_EQ(Manager().GetSkeleton("resources/models/people/worker/worker.qmf", nullptr), nullptr);
    // A clip file with a skeleton but no clip is refused.
    EXPECT_EQ(Manager().GetAnimation(skeletonFile), nullptr);
}

TEST_F(ModelManager, MachinesLoadWithTheirParts) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    for (const char* name : {"dozer", "excavator", "grader", "loader", "paver", "articulatedtruck", "pickup"}) {
        const std::string path = std::string("resources/models/vehicles/") + name + "/" + name + ".qmf";
        zuModel* machine = Manager().GetModel(path);
        ASSERT_NE(machine, nullptr) << name;
        // The pickup's wheels are models of their own.
        EXPECT_GE(machine->GetSubsetCount(), 2) << name;
        EXPECT_GT(machine->GetMesh()->GetRadius(), 1.0f) << name;
        // The collision box and the three dirt-scrape boxes.
        EXPECT_EQ(machine->GetMesh()->GetPrimitives().size(), 4u) << name;
        for (const char* box : {"PRIM_VERTBOX_dirt0", "PRIM_VERTBOX_dirt1", "PRIM_VERTBOX_dirt2"})
            EXPECT_NE(machine->GetMesh()->FindVertexBox(box).Get(), nullptr) << name << " " << box;
    }
    EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
