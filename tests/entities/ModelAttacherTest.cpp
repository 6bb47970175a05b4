// Entities carried on other entities' bones: joining, refusing, removing,
// deleting with the carrier, and the saved "AttachedEntity" records.
#include "entities/ModelAttacher.h"
#include "framework/Log.h"
#include "graphics/GraphicsManager.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/TestSupport.h"
#include "world/EntityAttacher.h"
#include "world/EntityModel.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// A figure whose skeleton has the Bip01 bones the tests link by, relative to the content directory
// the fixture switches to.
const char* const kFigure = "resources/models/people/worker/worker.xml";
// A model without a skeleton, which bone links refuse.
const char* const kBox = "models/box/box.qmf";

const std::string& LogPath() {
    // The process ID in the name keeps test processes running at the same time from sharing a
    // file; the static builds the string once.
    static const std::string path = "/tmp/entities_test_log_" + std::to_string(getpid()) + ".html";
    return path;
}

struct LogOpener {
    // Opens the global log only when nothing has opened it yet; the destructor deletes the file
    // when the static holding it is destroyed at exit.
    LogOpener() {
        if (!g_Log.IsOpen()) g_Log.Open(LogPath().c_str());
    }
    ~LogOpener() { unlink(LogPath().c_str()); }
};

std::string LogText() {
    // The static opener makes the first call open the log. Update(0.0f) runs before each read, and
    // the tests compare text taken before and after a call, so only what grew matters.
    static LogOpener opener;
    g_Log.Update(0.0f);
    return ReadFileText(LogPath());
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    // The search restarts one character past each hit, so overlapping hits count: "aa" occurs
    // twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

bool Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    // Each component must agree within 0.001 on its own; this is not a distance test.
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
}

bool Listed(zuWorld& world, zuEntity* entity) {
    // A linear search over the world's current entity list; tests use it to see whether removal or
    // deletion took an entity out.
    const auto& entities = world.GetEntities();
    return std::find(entities.begin(), entities.end(), entity) != entities.end();
}

// A model entity that carries others as a game entity does.
class Carrier : public zuEntityModel {
public:
    // The attacher is given this entity as its owner, the carrier that AddAttachment links to by
    // its bones.
    ModelAttacher attacher{this};
};

class ModelAttacherTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        // Initialised with null handles before any model is loaded; the test stops here if that
        // fails.
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        // Opens the log at the first SetUp, so later size checks start from an existing file.
        LogText();
    }
    void TearDown() override {
        // Torn down in reverse: the world and its entities first, then the model cache and the
        // graphics manager.
        world.reset();
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        d3d9::ResetConfig();
    }

    // A figure with a skeleton, or a box without one, listed in the world.
    template <class T = zuEntityModel>
    T* Add(const char* file = kFigure) {
        T* entity = new T();
        entity->SetWorld(world.get());
        entity->LoadModel(file);
        world->AddEntity(entity, true, true, false);
        return entity;
    }

    // Saves into a fresh Entity root owned by a local document and returns the printed text, so
    // tests can look for attributes and count AttachedEntity records.
    std::string SavedText(ModelAttacher& attacher) {
        TiXmlDocument document;
        TiXmlElement* root = new TiXmlElement("Entity");
        document.LinkEndChild(root);
        attacher.Save(root);
        TiXmlPrinter printer;
        document.Accept(&printer);
        return printer.CStr();
    }

    // Declared first, so the content directory is current before the other members are built.
    ScopedWorkingDir m_Content{GAME_CONTENT_DIR};
    std::unique_ptr<zuGraphicsManager> graphics;
    // Built with the fixture and reset in TearDown; the save test replaces it with a fresh world
    // to load into.
    std::unique_ptr<zuWorld> world = std::make_unique<zuWorld>();
};

TEST_F(ModelAttacherTest, ACarriedEntityFollowsTheCarriersBoneUntilItIsTakenOff) {
    Carrier* worker = Add<Carrier>();
    zuEntityModel* tool = Add();
    ModelAttacher& carried = worker->attacher;
    // The bone names differ from the skeleton's only in letter case.
    ASSERT_TRUE(carried.AddAttachment(tool, "tool", "BIP01 r HAND", "bip01", false));
    // The record keeps bone indices for both ends, checked below against the skeleton's own
    // spelling, and a link with the worker as first model and the tool as second.
    ModelAttachment* record = carried.GetAttachment("tool");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->entity, tool);
    EXPECT_EQ(record->at, worker->GetBoneIndex("Bip01 R Hand"));
    EXPECT_EQ(record->to, tool->GetBoneIndex("Bip01"));
    ASSERT_NE(record->attacher, nullptr);
    EXPECT_EQ(record->attacher->GetModel1(), worker);
    EXPECT_EQ(record->attacher->GetModel2(), tool);

    const D3DXVECTOR3 to(10.0f, 0.0f, 20.0f);
    D3DXQUATERNION turn;
    D3DXQuaternionRotationYawPitchRoll(&turn, 1.0f, 0.0f, 0.0f);
    // Moving and turning the worker carries the tool, so the tool's root bone lands on the
    // worker's right hand.
    worker->SetPositionRotation(&to, &turn);
    EXPECT_TRUE(Near(tool->GetBonePositionByName("Bip01"), worker->GetBonePositionByName("Bip01 R Hand")));

    // An unknown name returns false and leaves the one record in place.
    EXPECT_FALSE(carried.RemoveAttachment("no such name", false));
    EXPECT_EQ(carried.GetAttachments().size(), 1u);
    ASSERT_TRUE(carried.RemoveAttachment("tool", false));
    EXPECT_EQ(carried.GetAttachment("tool"), nullptr);
    EXPECT_TRUE(Listed(*world, tool)) << "taken off without deleting, the tool stays in the world";
    EXPECT_EQ(tool->GetAttacherCount(), 0u);
    // The position is taken after the tool is taken off, so the later move of the worker must
    // leave it there.
    const D3DXVECTOR3 toolAt = tool->GetPosition();
    const D3DXVECTOR3 away(-30.0f, 0.0f, 5.0f);
    worker->SetPosition(&away);
    EXPECT_TRUE(Near(tool->GetPosition(), toolAt)) << "no longer carried";

    // Taken off with deleting, it leaves the world.
    ASSERT_TRUE(carried.AddAttachment(tool, "tool", "Bip01 R Hand", "Bip01", false));
    ASSERT_TRUE(carried.RemoveAttachment("tool", true));
    EXPECT_FALSE(Listed(*world, tool));
    EXPECT_EQ(worker->GetAttacherCount(), 0u);
}

TEST_F(ModelAttacherTest, AddingUnderATakenNameIsLoggedAndRefusedAndTheFirstLinkStays) {
    Carrier* truck = Add<Carrier>();
    zuEntityModel* driver = Add();
    zuEntityModel* other = Add();
    ASSERT_TRUE(truck->attacher.AddAttachment(driver, "sittingPerson", "Bip01", "Bip01", false));
    // The log's length before the refused call marks where its new text starts.
    const size_t before = LogText().size();
    EXPECT_FALSE(truck->attacher.AddAttachment(other, "sittingPerson", "Bip01", "Bip01", false));
    const std::string logged = LogText().substr(before);
    // The refusal logs exactly one message naming the function, and neither the first record nor
    // the other entity changes.
    EXPECT_EQ(Count(logged, "Attempted to add an attachment twice."), 1u) << logged;
    EXPECT_NE(logged.find("ModelAttacher::AddAttachment"), std::string::npos) << logged;
    EXPECT_EQ(truck->attacher.GetAttachment("sittingPerson")->entity, driver);
    EXPECT_EQ(other->GetAttacherCount(), 0u);
    // An unlinked entity under a taken name is accepted but not recorded.
    EXPECT_TRUE(truck->attacher.AddEntity(other, "sittingPerson", false));
    EXPECT_EQ(truck->attacher.GetAttachment("sittingPerson")->entity, driver);
    EXPECT_EQ(LogText().size(), before + logged.size()) << "only bone links log a taken name";
}

TEST_F(ModelAttacherTest, RefusedAttachmentsLeaveNoRecord) {
    Carrier* worker = Add<Carrier>();
    zuEntityModel* tool = Add();
    zuEntityModel* box = Add(kBox);
    zuEntityModel bare;
    // Each case breaks one requirement of AddAttachment, and every one must return false.
    struct Case {
        const char* name;
        zuEntityModel* entity;
        const char* as;
        const char* ownerBone;
        const char* entityBone;
    } cases[] = {
        {"no entity", nullptr, "a", "Bip01", "Bip01"},
        {"entity without model", &bare, "a", "Bip01", "Bip01"},
        {"entity without skeleton", box, "a", "Bip01", "Bip01"},
        {"empty name", tool, "", "Bip01", "Bip01"},
        {"empty owner bone", tool, "a", "", "Bip01"},
        {"empty entity bone", tool, "a", "Bip01", ""},
        {"unknown owner bone", tool, "a", "Bip99", "Bip01"},
        {"unknown entity bone", tool, "a", "Bip01", "Bip99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(worker->attacher.AddAttachment(c.entity, c.as, c.ownerBone, c.entityBone, false));
    }
    // No refused case leaves a record or links the tool.
    EXPECT_TRUE(worker->attacher.GetAttachments().empty());
    EXPECT_EQ(tool->GetAttacherCount(), 0u);
    // AddEntity needs no bones, but still refuses a null entity, one without a model, and an empty
    // name.
    EXPECT_FALSE(worker->attacher.AddEntity(nullptr, "a", false));
    EXPECT_FALSE(worker->attacher.AddEntity(&bare, "a", false));
    EXPECT_FALSE(worker->attacher.AddEntity(tool, "", false));
    // Without an owner nothing is accepted.
    ModelAttacher ownerless;
    EXPECT_FALSE(ownerless.AddAttachment(tool, "a", "Bip01", "Bip01", false));
    EXPECT_FALSE(ownerless.AddEntity(tool, "a", false));
    // An owner without a skeleton carries nothing by bones.
    ModelAttacher onBox(box);
    EXPECT_FALSE(onBox.AddAttachment(tool, "a", "Bip01", "Bip01", false));
    // AddEntity needs no bones, so the box still takes the tool under a plain record.
    EXPECT_TRUE(onBox.AddEntity(tool, "a", false));
}

TEST_F(ModelAttacherTest, TheCarrierDeletesItsManagedEntitiesAndLeavesTheOthersUnlinked) {
    Carrier* worker = Add<Carrier>();
    zuEntityModel* shovel = Add();
    zuEntityModel* helper = Add();
    zuEntityModel* crate = Add(kBox);
    // One not in any world yet is given the carrier's.
    zuEntityModel* loose = new zuEntityModel();
    loose->LoadModel(kFigure);
    // Shovel, crate and loose are managed, helper is not, and that decides what deleting the
    // worker does to each below.
    ASSERT_TRUE(worker->attacher.AddAttachment(shovel, "shovel", "Bip01 R Hand", "Bip01", true));
    ASSERT_TRUE(worker->attacher.AddAttachment(helper, "helper", "Bip01", "Bip01", false));
    ASSERT_TRUE(worker->attacher.AddEntity(crate, "crate", true));
    ASSERT_TRUE(worker->attacher.AddAttachment(loose, "loose", "Bip01", "Bip01", true));
    EXPECT_EQ(loose->GetWorld(), world.get());
    // Deleting the carrier takes the managed shovel and crate out of the world; the unmanaged
    // helper stays listed with its link dropped and is all that remains.
    world->DeleteEntity(worker, false);
    EXPECT_FALSE(Listed(*world, shovel));
    EXPECT_FALSE(Listed(*world, crate));
    ASSERT_TRUE(Listed(*world, helper));
    EXPECT_EQ(helper->GetAttacherCount(), 0u);
    EXPECT_EQ(world->GetEntities().size(), 1u);
}

TEST_F(ModelAttacherTest, ClearingTheWorldDeletesACarriedEntityOnceWhicheverGoesFirst) {
    // The carried entity is listed before its carrier, so it is deleted first
    // and the carrier must not delete it again.
    zuEntityModel* tool = Add();
    Carrier* worker = Add<Carrier>();
    // The second pair is listed carrier first, so Clear meets both orders; the world must end
    // empty either way.
    ASSERT_TRUE(worker->attacher.AddAttachment(tool, "tool", "Bip01 R Hand", "Bip01", true));
    Carrier* second = Add<Carrier>();
    zuEntityModel* load = Add();
    ASSERT_TRUE(second->attacher.AddAttachment(load, "load", "Bip01", "Bip01", true));
    world->Clear();
    EXPECT_TRUE(world->GetEntities().empty());
}

// A load carried without a bone link (a machine's pallet) that goes first must
// not be touched when its carrier goes after it: deleted directly, through the
// world, or when the world clears and lists the load first.
TEST_F(ModelAttacherTest, ALoadCarriedWithoutALinkAndDeletedFirstIsLeftAloneByItsCarrier) {
    // Way 0 removes the load from the world and deletes it by hand, way 1 deletes it through the
    // world, and way 2 clears the whole world.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        zuEntityModel* load = Add(kBox);
        Carrier* truck = Add<Carrier>();
        zuEntityModel* kept = Add(kBox);
        // Only load is managed; kept is carried without ownership, so the truck's deletion leaves
        // it.
        ASSERT_TRUE(truck->attacher.AddEntity(load, "load", true));
        ASSERT_TRUE(truck->attacher.AddEntity(kept, "kept", false));
        if (way == 0) {
            world->RemoveEntity(load);
            delete load;
            world->DeleteEntity(truck, false);
        } else if (way == 1) {
            world->DeleteEntity(load, false);
            world->DeleteEntity(truck, false);
        } else {
            world->Clear();
            EXPECT_TRUE(world->GetEntities().empty());
            continue;
        }
        // The unmanaged load stays, no longer watched by anyone.
        EXPECT_EQ(world->GetEntities(), std::vector<zuEntity*>({kept}));
        EXPECT_EQ(kept->GetAttacherCount(), 0u);
        // Deleting kept leaves the world empty, so each way starts from the same state.
        world->DeleteEntity(kept, false);
    }
}

TEST_F(ModelAttacherTest, SavedAttachmentsAreJoinedAgainByEntityID) {
    TiXmlDocument document;
    TiXmlElement* root = new TiXmlElement("World");
    document.LinkEndChild(root);
    // A second top-level element of the same document, so the document owns it along with the
    // world's root.
    TiXmlElement* carrierDescription = new TiXmlElement("Entity");
    document.LinkEndChild(carrierDescription);
    int workerID = -1;
    {
        Carrier* worker = Add<Carrier>();
        zuEntityModel* bucket = Add();
        zuEntityModel* rider = Add();
        zuEntityModel* crate = Add(kBox);
        ASSERT_TRUE(worker->attacher.AddAttachment(rider, "rider", "Bip01", "Bip01", false));
        ASSERT_TRUE(worker->attacher.AddAttachment(bucket, "bucket", "Bip01 R Hand", "Bip01", true));
        ASSERT_TRUE(worker->attacher.AddEntity(crate, "crate", true));
        // The carrier's records go to their own element, apart from the world's save into root
        // below.
        worker->attacher.Save(carrierDescription);
        const std::string text = SavedText(worker->attacher);
        // In name order; the crate, recorded without a bone link, is not saved.
        const std::string bucketLine = "<AttachedEntity id=\"" + std::to_string(bucket->GetEntityID()) +
                                       "\" at=\"" + std::to_string(worker->GetBoneIndex("Bip01 R Hand")) +
                                       "\" to=\"" + std::to_string(bucket->GetBoneIndex("Bip01")) +
                                       "\" as=\"bucket\" managed=\"1\" />";
        EXPECT_NE(text.find(bucketLine), std::string::npos) << text;
        EXPECT_LT(text.find("as=\"bucket\""), text.find("as=\"rider\"")) << text;
        EXPECT_NE(text.find("managed=\"0\""), std::string::npos) << text;
        EXPECT_EQ(Count(text, "<AttachedEntity"), 2u) << text;
        workerID = worker->GetEntityID();
        world->Save(root, true);
        // Links are dropped without deleting anything before the old world is destroyed by the
        // reset below.
        worker->attacher.RemoveAll(false);
    }
    world = std::make_unique<zuWorld>();
    world->Load(root, true);
    // The worker comes back by its saved ID as a plain model, so a separate attacher owned by it
    // reads the saved records.
    auto* worker = dynamic_cast<zuEntityModel*>(world->FindEntityByID(workerID));
    ASSERT_NE(worker, nullptr);
    ModelAttacher restored(worker);
    restored.Load(carrierDescription);
    // After Load the records hold IDs and flags only, and they stay pending until
    // ResolveAttachments finds their entities in the loaded world.
    EXPECT_TRUE(restored.IsPending());
    ASSERT_EQ(restored.GetAttachments().size(), 2u);
    ModelAttachment* bucket = restored.GetAttachment("bucket");
    ASSERT_NE(bucket, nullptr);
    EXPECT_TRUE(bucket->managed);
    EXPECT_FALSE(restored.GetAttachment("rider")->managed);
    EXPECT_EQ(bucket->entity, nullptr) << "joined only once the world is complete";
    restored.ResolveAttachments();
    // The resolved entity is whatever the world now holds under the record's saved ID.
    auto* bucketEntity = dynamic_cast<zuEntityModel*>(world->FindEntityByID(bucket->entityID));
    ASSERT_NE(bucketEntity, nullptr);
    EXPECT_EQ(bucket->entity, bucketEntity);
    EXPECT_EQ(bucket->attacher->GetModel1(), worker);
    EXPECT_EQ(bucket->attacher->GetModel2(), bucketEntity);
    const D3DXVECTOR3 to(7.0f, 0.0f, -3.0f);
    worker->SetPosition(&to);
    EXPECT_TRUE(Near(bucketEntity->GetBonePositionByName("Bip01"), worker->GetBonePositionByName("Bip01 R Hand")));
    // Resolved again, each link is still joined once.
    restored.ResolveAttachments();
    // Counts are unchanged: the bucket holds one link and the worker two, one per record, and
    // saving still writes two records.
    EXPECT_EQ(bucketEntity->GetAttacherCount(), 1u);
    EXPECT_EQ(worker->GetAttacherCount(), 2u);
    EXPECT_EQ(Count(SavedText(restored), "<AttachedEntity"), 2u);
}

TEST_F(ModelAttacherTest, LoadingKeepsOnlyRecordsWithAnIDAndLinksOnlyThoseWithBothBones) {
    Carrier* worker = Add<Carrier>();
    zuEntityModel* figure = Add();
    const std::string id = std::to_string(figure->GetEntityID());
    TiXmlDocument document;
    // Four records: one without id, one without to and with managed 2, and two under the same name
    // with different at values.
    document.Parse(("<Entity>"
                    "<AttachedEntity at=\"1\" to=\"1\" as=\"noID\" managed=\"1\" />"
                    "<AttachedEntity id=\"" + id + "\" at=\"1\" as=\"noTo\" managed=\"2\" />"
                    "<AttachedEntity id=\"" + id + "\" at=\"1\" to=\"0\" as=\"both\" managed=\"1\" />"
                    "<AttachedEntity id=\"" + id + "\" at=\"0\" to=\"0\" as=\"both\" managed=\"0\" />"
                    "</Entity>").c_str());
    ModelAttacher& loaded = worker->attacher;
    loaded.Load(document.FirstChildElement("Entity"));
    EXPECT_TRUE(loaded.IsPending());
    // The record without id is dropped, and of the two named both only one is kept, which leaves
    // two.
    ASSERT_EQ(loaded.GetAttachments().size(), 2u);
    EXPECT_EQ(loaded.GetAttachment("noID"), nullptr);
    ModelAttachment* noTo = loaded.GetAttachment("noTo");
    ASSERT_NE(noTo, nullptr);
    // Without a to bone the record is kept but gets no link, though it still resolves to its
    // entity.
    EXPECT_EQ(noTo->attacher, nullptr);
    EXPECT_FALSE(noTo->managed) << "only 1 means managed";
    ModelAttachment* both = loaded.GetAttachment("both");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->at, 1) << "the first record of a name wins";
    EXPECT_TRUE(both->managed);
    // Resolving fills in the entity for both kept records and joins the link of the one with both
    // bones.
    loaded.ResolveAttachments();
    EXPECT_EQ(noTo->entity, figure);
    EXPECT_EQ(both->entity, figure);
    EXPECT_EQ(both->attacher->GetModel2(), figure);
    // Without an owner nothing is read.
    ModelAttacher ownerless;
    ownerless.Load(document.FirstChildElement("Entity"));
    EXPECT_TRUE(ownerless.GetAttachments().empty());
    EXPECT_FALSE(ownerless.IsPending());
    // Records added after the load keep their entities when resolved again.
    zuEntityModel* later = Add();
    ASSERT_TRUE(loaded.AddAttachment(later, "later", "Bip01", "Bip01", false));
    loaded.ResolveAttachments();
    EXPECT_EQ(loaded.GetAttachment("later")->entity, later);
    EXPECT_EQ(loaded.GetAttachment("later")->attacher->GetModel2(), later);
}

TEST_F(ModelAttacherTest, ARecordWhoseEntityIsGoneIsSkippedWhenJoiningAgain) {
    Carrier* worker = Add<Carrier>();
    zuEntityModel* tool = Add();
    zuEntityModel* stays = Add();
    ASSERT_TRUE(worker->attacher.AddAttachment(tool, "tool", "Bip01 R Hand", "Bip01", true));
    ASSERT_TRUE(worker->attacher.AddAttachment(stays, "stays", "Bip01", "Bip01", false));
    TiXmlElement saved("Entity");
    worker->attacher.Save(&saved);
    worker->attacher.RemoveAll(false);
    // The tool is gone before the carrier is joined again.
    world->DeleteEntity(tool, false);
    worker->attacher.Load(&saved);
    ASSERT_EQ(worker->attacher.GetAttachments().size(), 2u);
    // The tool's ID now names nothing, so its record stays with no entity and an unjoined link,
    // while stays is joined as before.
    worker->attacher.ResolveAttachments();
    ModelAttachment* record = worker->attacher.GetAttachment("tool");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->entity, nullptr);
    EXPECT_EQ(record->attacher->GetModel1(), nullptr) << "left unjoined";
    EXPECT_EQ(worker->attacher.GetAttachment("stays")->entity, stays);
    EXPECT_EQ(worker->GetAttacherCount(), 1u);
    // Saving, removing and deleting the carrier pass the empty record by.
    const std::string text = SavedText(worker->attacher);
    // Only the joined record is saved; the empty one writes nothing.
    EXPECT_EQ(Count(text, "<AttachedEntity"), 1u) << text;
    // Removing the empty record by name still succeeds.
    EXPECT_TRUE(worker->attacher.RemoveAttachment("tool", true));
    // The records are reloaded and resolved again before the carrier is deleted; stays is
    // unmanaged, so it remains listed.
    worker->attacher.Load(&saved);
    worker->attacher.ResolveAttachments();
    world->DeleteEntity(worker, false);
    EXPECT_TRUE(Listed(*world, stays));
    // A damaged save that names the carrier itself joins nothing.
    Carrier* other = Add<Carrier>();
    TiXmlElement itself("Entity");
    TiXmlElement* selfRecord = new TiXmlElement("AttachedEntity");
    selfRecord->SetAttribute("id", other->GetEntityID());
    selfRecord->SetAttribute("at", 0);
    selfRecord->SetAttribute("to", 0);
    selfRecord->SetAttribute("as", "self");
    selfRecord->SetAttribute("managed", 1);
    itself.LinkEndChild(selfRecord);
    other->attacher.Load(&itself);
    other->attacher.ResolveAttachments();
    EXPECT_EQ(other->attacher.GetAttachment("self")->entity, nullptr);
    EXPECT_EQ(other->GetAttacherCount(), 0u);
    world->DeleteEntity(other, false);
}

TEST_F(ModelAttacherTest, AnAttributeThatIsNotAWholeNumberReadsAsMissingAndIsLogged) {
    Carrier* worker = Add<Carrier>();
    zuEntityModel* figure = Add();
    const std::string id = std::to_string(figure->GetEntityID());
    struct Case {
        const char* name;
        // attributes fills the record beside its as name; kept, linked and managed say what Load
        // should make of them.
        std::string attributes;
        bool kept;
        bool linked;
        bool managed;
    } cases[] = {
        {"id words", "id=\"seven\" at=\"1\" to=\"1\" managed=\"1\"", false, false, false},
        {"id fraction", "id=\"1.5\" at=\"1\" to=\"1\" managed=\"1\"", false, false, false},
        {"at trailing text", "id=\"" + id + "\" at=\"1x\" to=\"1\" managed=\"1\"", true, false, true},
        {"to empty", "id=\"" + id + "\" at=\"1\" to=\"\" managed=\"1\"", true, false, true},
        {"to too large", "id=\"" + id + "\" at=\"1\" to=\"99999999999\" managed=\"0\"", true, false, false},
        {"managed words", "id=\"" + id + "\" at=\"1\" to=\"1\" managed=\"yes\"", true, true, false},
    };
    // Each case has exactly one attribute that is not a whole number, so each load logs the
    // message once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiXmlDocument document;
        document.Parse(("<Entity><AttachedEntity as=\"a\" " + c.attributes + " /></Entity>").c_str());
        // A fresh attacher per case, owned by the worker, so no record carries over from the last
        // case.
        ModelAttacher loaded(worker);
        const size_t before = LogText().size();
        loaded.Load(document.FirstChildElement("Entity"));
        const std::string logged = LogText().substr(before);
        EXPECT_EQ(Count(logged, "is not a whole number"), 1u) << logged;
        ModelAttachment* record = loaded.GetAttachment("a");
        // A bad id drops the record, a bad at or to keeps it without a link, and a bad managed
        // reads as not managed; 99999999999 is too large for an int and counts as not whole.
        ASSERT_EQ(record != nullptr, c.kept);
        if (!record) continue;
        EXPECT_EQ(record->attacher != nullptr, c.linked);
        EXPECT_EQ(record->managed, c.managed);
        loaded.ResolveAttachments();
        // Every kept record names the figure, so resolving gives it that entity.
        EXPECT_EQ(record->entity, figure);
        // Dropping the links without deleting leaves the figure for the next case and for the
        // count after the loop.
        loaded.RemoveAll(false);
    }
    EXPECT_EQ(figure->GetAttacherCount(), 0u) << "every link went with its attacher";
}

}  // namespace
