// The vehicle, the pickup and the implement in a world with the sample
// content: records applied, wheels, scrapes, treads, doors, coupling, goods
// and the saved state.
#include "framework/FileIO.h"
#include "graphics/GraphicsManager.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "tests/vehicles/RigBones.h"
#include "people/Person.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "vehicles/AttachmentStatManager.h"
#include "vehicles/EntityVehicle.h"
#include "vehicles/PickupTruck.h"
#include "vehicles/VehicleAttachment.h"
#include "vehicles/VehicleRules.h"
#include "vehicles/VehicleStatManager.h"
#include "world/EntityFactory.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Paths are relative to the content directory; kBox serves as a plain model for vehicles and
// implements that the tests rig themselves.
const char* const kPickupModel = "resources/models/vehicles/pickup/pickup.xml";
const char* const kDozerModel = "resources/models/vehicles/dozer/dozer.xml";
const char* const kBox = "models/box/box.qmf";
const char* const kBucket = "resources/attachments/bucket/bucket.xml";

// The free spot is searched on rings around the door: without a path grid
// the first ring's first point is free, half a grid cell (2.0) away.
float Ground(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
const float kFirstRing = 2.0f;

// Each test gets a fresh graphics manager and the sample vehicle and attachment records. The slot
// guards and the Empty-built managers are members, so they last exactly one test.
class VehicleTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        // A failed ASSERT in SetUp skips the test body, so no entity loads a model without
        // graphics.
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        vehicles.LoadFile("data/vehicles.xml");
        attachments.LoadFile("data/attachments.xml");
        // Most tests look up the sample records, so an empty list fails here first.
        ASSERT_FALSE(vehicles.GetRecords().empty());
    }
    // The world and its entities go first, then the rig skeletons, then every loaded model, then
    // graphics. The D3D9 config is reset as in SetUp, so the next test starts from the same state.
    void TearDown() override {
        world.reset();
        skeletons.clear();
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        d3d9::ResetConfig();
    }

    // An entity of the class with the model, in the world and initialised.
    template <class T>
    T* Add(const char* model, const char* name = nullptr, T* entity = nullptr) {
        // A caller that passes its own entity has already set its world, loaded its model and
        // rigged it. With a null model, Add only names it, adds it to the world and calls
        // Initialize, so the rig is not replaced.
        if (!entity) entity = new T();
        if (name) entity->SetName(name);
        entity->SetWorld(world.get());
        if (model) entity->LoadModel(model);
        world->AddEntity(entity, true, true, false);
        entity->Initialize();
        return entity;
    }

    // Gives the entity's model a skeleton of the named bones, all at the
    // origin.
    void Rig(zuEntityModel* entity, const std::vector<std::string>& bones) { RigBones(entity, bones, skeletons); }

    // The new State element is linked into the document, which then owns it. SaveState writes the
    // entity's elements under it, such as EntityVehicle, which the tests read back.
    static TiXmlElement* Saved(zuEntity* entity, TiXmlDocument& document) {
        auto* root = new TiXmlElement("State");
        document.LinkEndChild(root);
        entity->SaveState(root);
        return root;
    }

    // m_Content is declared first, so it is constructed before every other member and before SetUp
    // loads the relative data paths, and it is destroyed last.
    ScopedWorkingDir m_Content{GAME_CONTENT_DIR};
    SingletonSlotGuard<VehicleStatManager> vehicleSlot;
    SingletonSlotGuard<AttachmentStatManager> attachmentSlot;
    VehicleStatManager vehicles{VehicleStatManager::Empty{}};
    AttachmentStatManager attachments{AttachmentStatManager::Empty{}};
    std::unique_ptr<zuGraphicsManager> graphics;
    std::vector<std::unique_ptr<zuSkeleton>> skeletons;
    std::unique_ptr<zuWorld> world = std::make_unique<zuWorld>();
};

// Each name builds an entity whose class name matches it. A PickupTruck made this way is named
// after its class, which is the record name the next test finds.
TEST_F(VehicleTest, TheFactoryMakesEveryVehicleClass) {
    for (const char* name : {"EntityVehicle", "PickupTruck", "VehicleAttachment", "DragAttacher"}) {
        EntityFactory::EntityPtr made = EntityFactory::Create(name);
        ASSERT_TRUE(made) << name;
        EXPECT_EQ(made->GetClassName(), name);
    }
    EntityFactory::EntityPtr truck = EntityFactory::Create("PickupTruck");
    EXPECT_EQ(truck->GetName(), "PickupTruck");
    EXPECT_TRUE(truck->HasKind(EntityVehicle::KIND_VEHICLE));
    EXPECT_TRUE(EntityFactory::Create("VehicleAttachment")->HasKind(VehicleAttachment::KIND_ATTACHMENT));
}

// Without a name the pickup keeps its class name, "PickupTruck", and takes that record's four
// wheels, speed and turn rate. Under a name with no record it has no wheels and a default
// PickupTruck's speed. Its sound path, Generic group and two goods bones still match, so those are
// set without a record.
TEST_F(VehicleTest, APickupTakesTheRecordOfItsNameAndWithoutOneKeepsItsOwnValues) {
    auto* truck = Add<PickupTruck>(kPickupModel);
    const VehicleInitData* record = vehicles.FindByName("PickupTruck");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(truck->GetWheels().size(), record->wheels.size());
    EXPECT_EQ(truck->GetWheels().size(), 4u);
    EXPECT_FLOAT_EQ(truck->GetMoveSpeed(), record->speed);
    EXPECT_FLOAT_EQ(truck->GetTurnRate(), record->turnRate);
    EXPECT_EQ(truck->GetSoundPath(), "resources/sounds/vehicles/Generic");
    EXPECT_EQ(truck->GetGoodsBoneCount(), 2);

    auto* other = Add<PickupTruck>(kPickupModel, "NoSuchVehicle");
    EXPECT_TRUE(other->GetWheels().empty());
    EXPECT_FLOAT_EQ(other->GetMoveSpeed(), PickupTruck().GetMoveSpeed());
    EXPECT_EQ(other->GetSoundPath(), "resources/sounds/vehicles/Generic") << "the engine still loads";
    EXPECT_EQ(other->GetSoundSet().FindGroup("Generic") != nullptr, truck->GetSoundSet().FindGroup("Generic") != nullptr);
    EXPECT_EQ(other->GetGoodsBoneCount(), 2);

    // A record with a second body: the truck's rear frame and its wheels.
    auto* hauler = Add<EntityVehicle>("resources/models/vehicles/articulatedtruck/articulatedtruck.xml",
                                      "EntityVehicle_ArticulatedTruck");
    ASSERT_NE(hauler->GetArticulatedBody(), nullptr);
    EXPECT_NE(hauler->GetArticulatedBody()->attachment, nullptr);
    EXPECT_EQ(hauler->GetArticulatedBody()->wheels.size(), 4u);
    // The rear body carries its own model attachment and four wheels, while the front keeps two.
    EXPECT_EQ(hauler->GetWheels().size(), 2u);
}

// UpdateWheels gets a copy of the wheels and sets rotation[0] of each wheel's model attachment.
// Speed 2 over 1 second is a distance of 2, and the circumference comes from the wheel model's
// bounding radius: a radius of 0.5 would give 4 radians. The expected value starts from 0, so the
// test relies on the wheels starting at rotation 0.
TEST_F(VehicleTest, WheelsSpinByTheDistanceDriven) {
    auto* truck = Add<PickupTruck>(kPickupModel);
    ASSERT_FALSE(truck->GetWheels().empty());
    truck->SetSpeed(2.0f);
    std::vector<VehicleWheel> wheels = truck->GetWheels();
    truck->UpdateWheels(1.0f, wheels);
    for (const VehicleWheel& wheel : wheels) {
        const float radius = wheel.attachment->child->GetBounds()->radius;
        ASSERT_GT(radius, 0.0f);
        EXPECT_NEAR(wheel.attachment->rotation[0],
                    VehicleRules::WheelSpin(0.0f, wheel.spinDir, 2.0f, radius * VehicleRules::kTwoPi), 1e-4f);
    }
}

// HoldPosition keeps the truck in place while its speed is 2. With nobody aboard, 3000 updates
// give no scrape. With a driver, scrapes come at random, one in a hundred per update by the test's
// own figure, so 6000 updates all but ensure one. With three scrape slots each counted once, the
// count equals the slots shown.
TEST_F(VehicleTest, ScrapesNeedADriverAndShowAtMostOnceEach) {
    auto* truck = Add<PickupTruck>(kPickupModel);
    truck->HoldPosition();
    truck->SetSpeed(2.0f);
    for (int i = 0; i < 3000; ++i) truck->Update(0.02f);
    EXPECT_EQ(truck->GetScrapeCount(), 0) << "nobody drives";
    Person driver;
    truck->SetCurrentPerson(&driver);
    for (int i = 0; i < 6000; ++i) truck->Update(0.02f);
    int shown = 0;
    for (int s = 0; s < 3; ++s) shown += truck->IsScrapeShown(s) ? 1 : 0;
    EXPECT_EQ(truck->GetScrapeCount(), shown);
    EXPECT_LE(shown, 3);
    EXPECT_GT(shown, 0) << "6000 chances of one in a hundred";
    // The driver is a local Person, and the truck stays in the world until TearDown, so it must
    // not keep that address past this scope.
    truck->SetCurrentPerson(nullptr);
}

TEST_F(VehicleTest, TreadsScrollOnlyWhileMovingAndFree) {
    auto* dozer = Add<EntityVehicle>(kDozerModel, "EntityVehicle_Dozer");
    ASSERT_EQ(dozer->GetTreads().size(), 2u);
    const VehicleTread* tread = dozer->GetTreads()[0];
    ASSERT_NE(tread->subset, nullptr);
    // The lock and unlock are paired inside each read, so the vertex buffer is never left locked
    // between the steps below.
    auto texV = [&] {
        auto* bytes = static_cast<unsigned char*>(graphics->LockVertices(tread->subset->m_VertexHandle));
        const float v = *reinterpret_cast<float*>(bytes + 28);
        graphics->UnlockVertices(tread->subset->m_VertexHandle);
        return v;
    };
    const float before = texV();
    dozer->UpdateTreads(1.0f);
    EXPECT_EQ(texV(), before) << "speed 0";
    dozer->SetSpeed(2.0f);
    dozer->HoldPosition();
    dozer->UpdateTreads(1.0f);
    EXPECT_EQ(texV(), before) << "holding";
    // At speed 0 and while held, the value does not move. Once released, one second at speed 2
    // shifts it by 2 / worldUnitsPerTextureUnit, which is 0.5 for a scale of 4.
    dozer->ReleasePosition();
    dozer->UpdateTreads(1.0f);
    EXPECT_NEAR(texV(), before + 2.0f / tread->worldUnitsPerTextureUnit, 1e-5f);
}

// The truck is given a quarter turn about the vertical axis and placed at (10, 0, 20) before its
// door bones are read. Exit uses the door with the smaller z, which is why the two must differ.
// Entry uses the door nearest the given point, here 0.5 along x from door1. Either way the point
// is 2.0 from that door on the ground.
TEST_F(VehicleTest, DoorsGiveTheEntryAndExitPoints) {
    auto* truck = Add<PickupTruck>(kPickupModel);
    D3DXQUATERNION quarter;
    D3DXQuaternionRotationYawPitchRoll(&quarter, VehicleRules::kPi / 2, 0.0f, 0.0f);
    const D3DXVECTOR3 at(10.0f, 0.0f, 20.0f);
    truck->SetPositionRotation(&at, &quarter);
    const D3DXVECTOR3 door0 = truck->GetBonePositionByName("door0");
    const D3DXVECTOR3 door1 = truck->GetBonePositionByName("door1");
    ASSERT_NE(door0.z, door1.z);
    D3DXVECTOR3 out;
    ASSERT_TRUE(truck->GetExitPoint(out));
    const D3DXVECTOR3& lower = door0.z < door1.z ? door0 : door1;
    EXPECT_NEAR(Ground(out, lower), kFirstRing, 1e-3f) << "the door with the smallest z";
    ASSERT_TRUE(truck->GetEntryPoint(door1 + D3DXVECTOR3(0.5f, 0.0f, 0.0f), out));
    EXPECT_NEAR(Ground(out, door1), kFirstRing, 1e-3f) << "the door nearest the walker";

    // This box has no door bones. Entry still works, giving a point 2.0 from (1, 0, 3), five units
    // along x from the vehicle at (-4, 0, 3), while exit reports failure.
    auto* plain = Add<EntityVehicle>(kBox, "NoDoors");
    const D3DXVECTOR3 there(-4.0f, 0.0f, 3.0f);
    plain->SetPosition(&there);
    ASSERT_TRUE(plain->GetEntryPoint(D3DXVECTOR3(0, 0, 0), out));
    EXPECT_NEAR(Ground(out, D3DXVECTOR3(1.0f, 0.0f, 3.0f)), kFirstRing, 1e-3f) << "beside the model";
    EXPECT_FALSE(plain->GetExitPoint(out));
}

// An empty truck saves sittingModel -1 and goodsCount 0, and it leaves out the person, attachment
// and goods elements altogether.
TEST_F(VehicleTest, AnEmptyVehiclesStateLeavesOutWhatItDoesNotHave) {
    auto* truck = Add<PickupTruck>(kPickupModel);
    TiXmlDocument document;
    TiXmlElement* state = Saved(truck, document);
    TiXmlElement* own = state->FirstChildElement("EntityVehicle");
    ASSERT_NE(own, nullptr);
    int sitting = 0, goods = -1;
    EXPECT_TRUE(zuFileIO::ReadIntChild("sittingModel", own, sitting));
    EXPECT_EQ(sitting, -1);
    EXPECT_TRUE(zuFileIO::ReadIntChild("goodsCount", own, goods));
    EXPECT_EQ(goods, 0);
    for (const char* absent : {"currentpersonID", "attachmentID", "goodsModel", "goodsFromBone"})
        EXPECT_EQ(own->FirstChildElement(absent), nullptr) << absent;

    // Some entity has the id 0; nothing must be taken for it.
    ASSERT_NE(world->FindEntityByID(0), nullptr);
    // Resolving references after the load must leave every link null even though id 0 belongs to a
    // real entity, so a missing element must not become a lookup of id 0.
    auto* loaded = Add<PickupTruck>(kPickupModel);
    loaded->LoadState(state);
    loaded->ResolveReferences();
    EXPECT_EQ(loaded->GetCurrentPerson(), nullptr);
    EXPECT_EQ(loaded->GetAttachment(), nullptr);
    EXPECT_EQ(loaded->GetSeatFigure(), nullptr);
    EXPECT_TRUE(loaded->GetGoodsModels().empty());
}

// The hand-written state is loaded, saved and loaded into a second truck, so the values pass
// through both LoadState and SaveState. The quaternion (0, 0.6, 0, 0.8) has unit length, since
// 0.36 + 0.64 = 1.
TEST_F(VehicleTest, WheelAngleSpeedAndAdjustedRotationSurviveASave) {
    TiXmlDocument document;
    document.Parse(R"(<State><EntityVehicle><lastwheelangle>0.3</lastwheelangle><lastspeed>2.5</lastspeed>
<adjustedRotation><x>0</x><y>0.6</y><z>0</z><w>0.8</w></adjustedRotation></EntityVehicle></State>)");
    auto* truck = Add<PickupTruck>(kPickupModel);
    truck->LoadState(document.RootElement());
    TiXmlDocument again;
    auto* copy = Add<PickupTruck>(kPickupModel);
    copy->LoadState(Saved(truck, again));
    EXPECT_FLOAT_EQ(copy->GetWheelAngle(), 0.3f);
    EXPECT_FLOAT_EQ(copy->GetLastSpeed(), 2.5f);
    EXPECT_FLOAT_EQ(copy->GetAdjustedRotation().y, 0.6f);
    EXPECT_FLOAT_EQ(copy->GetAdjustedRotation().w, 0.8f);
}

// The pickup has two goods bones, so a saved count of 3 or of two billion fills only goods_bone0
// and goods_bone1 with the saved model. The 20-second bound fails if loading steps through the
// count. Exactly two models are added and no slot is left free, and saving writes the 2 actually
// placed, with the source bone kept.
TEST_F(VehicleTest, SavedGoodsFillOnlyTheFreeGoodsBones) {
    for (const char* count : {"3", "2000000000"}) {
        SCOPED_TRACE(count);
        TiXmlDocument document;
        document.Parse((std::string("<State><EntityVehicle><goodsCount>") + count +
                        "</goodsCount><goodsModel>" + kBucket +
                        "</goodsModel><goodsFromBone>utility_bone</goodsFromBone></EntityVehicle></State>")
                           .c_str());
        auto* truck = Add<PickupTruck>(kPickupModel);
        // Counted after the truck is added, so only the models that LoadState loads are measured.
        const size_t modelsBefore = zuModelManager::GetInstance()->GetModels().size();
        const auto started = std::chrono::steady_clock::now();
        truck->LoadState(document.RootElement());
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "no loop over the count";
        ASSERT_EQ(truck->GetGoodsModels().size(), 2u);
        EXPECT_EQ(zuModelManager::GetInstance()->GetModels().size(), modelsBefore + 2) << "no model left unheld";
        zuModel* own = truck->GetModel();
        for (int i = 0; i < 2; ++i) {
            zuMdlAttachment* a = own->GetAttachment(truck->GetGoodsModels()[size_t(i)]);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->parentBone, own->GetSkeleton()->GetBoneIndex("goods_bone" + std::to_string(i)));
        }
        EXPECT_EQ(truck->GetFreeGoodsSlots(), 0);
        TiXmlDocument saved;
        TiXmlElement* own2 = Saved(truck, saved)->FirstChildElement("EntityVehicle");
        int written = 0;
        zuFileIO::ReadIntChild("goodsCount", own2, written);
        EXPECT_EQ(written, 2);
        std::string bone;
        zuFileIO::ReadStringChild("goodsFromBone", own2, bone);
        EXPECT_EQ(bone, "utility_bone");
        // Removing the truck keeps this pass's truck and goods out of the second pass's world.
        world->DeleteEntity(truck, false);
    }
}

// Each entity is built by hand so Rig can give the box model its bones before Add, which then
// skips LoadModel. Bone pairs are tried in a fixed order: drag_bone wins over utility_bone when
// both sides have both, and a vehicle's drag_bone takes an implement's hard_back_bone.
// AttachImplement returns true even when no pair matches, and it then leaves both sides unlinked.
TEST_F(VehicleTest, ImplementsCoupleByTheFirstBonePairBothHave) {
    struct Case {
        const char* name;
        std::vector<std::string> vehicleBones, implementBones;
        const char* vehicleBone;  // null: not coupled
        const char* implementBone;
    };
    const Case cases[] = {
        {"drag before utility", {"root", "drag_bone", "utility_bone"}, {"root", "drag_bone", "utility_bone"},
         "drag_bone", "drag_bone"},
        {"utility", {"root", "utility_bone"}, {"root", "utility_bone"}, "utility_bone", "utility_bone"},
        {"hard back on drag", {"root", "drag_bone"}, {"root", "hard_back_bone"}, "drag_bone", "hard_back_bone"},
        {"no pair", {"root", "utility_bone"}, {"root", "hard_back_bone"}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* vehicle = new EntityVehicle();
        vehicle->SetWorld(world.get());
        vehicle->LoadModel(kBox);
        Rig(vehicle, c.vehicleBones);
        Add<EntityVehicle>(nullptr, "Rigged", vehicle);
        auto* implement = new VehicleAttachment();
        implement->SetWorld(world.get());
        implement->LoadModel(kBox);
        Rig(implement, c.implementBones);
        Add<VehicleAttachment>(nullptr, nullptr, implement);
        ASSERT_NE(implement->GetAttacher(), nullptr);
        EXPECT_TRUE(vehicle->AttachImplement(implement));
        if (!c.vehicleBone) {
            EXPECT_EQ(vehicle->GetAttachment(), nullptr);
            EXPECT_EQ(implement->GetVehicle(), nullptr);
        } else {
            EXPECT_EQ(vehicle->GetAttachment(), implement);
            EXPECT_EQ(implement->GetVehicle(), vehicle);
            EXPECT_EQ(implement->GetAttacher()->GetModel1(), vehicle);
            EXPECT_EQ(implement->GetAttacher()->GetBoneName1(), c.vehicleBone);
            EXPECT_EQ(implement->GetAttacher()->GetBoneName2(), c.implementBone);
            // Detaching clears the implement's vehicle and its attacher's first model.
            EXPECT_TRUE(vehicle->DetachImplement());
            EXPECT_EQ(implement->GetVehicle(), nullptr);
            EXPECT_EQ(implement->GetAttacher()->GetModel1(), nullptr);
        }
        world->DeleteEntity(implement, false);
        world->DeleteEntity(vehicle, false);
    }
}

// The attacher made during Add depends on the implement's bones. Any of utility_bone, harvest_bone
// or hard_back_bone gives one that is not a DragAttacher, while a model with none of them, here
// only tow_eye, is dragged.
TEST_F(VehicleTest, AnImplementIsDraggedUnlessItHasACarryingBone) {
    const struct {
        const char* bone;
        bool dragged;
    } cases[] = {{"utility_bone", false}, {"harvest_bone", false}, {"hard_back_bone", false}, {"tow_eye", true}};
    for (const auto& c : cases) {
        auto* implement = new VehicleAttachment();
        implement->SetWorld(world.get());
        implement->LoadModel(kBox);
        Rig(implement, {"root", c.bone});
        Add<VehicleAttachment>(nullptr, nullptr, implement);
        ASSERT_NE(implement->GetAttacher(), nullptr) << c.bone;
        EXPECT_EQ(dynamic_cast<DragAttacher*>(implement->GetAttacher()) != nullptr, c.dragged) << c.bone;
        world->DeleteEntity(implement, false);
    }
}

// An implement on no vehicle leaves out vehicleID but still writes attacherID, and loading that
// state back links no vehicle.
TEST_F(VehicleTest, AnImplementOnNoVehicleSavesNoVehicle) {
    auto* implement = Add<VehicleAttachment>(kBucket);
    TiXmlDocument document;
    TiXmlElement* state = Saved(implement, document);
    EXPECT_EQ(state->FirstChildElement("vehicleID"), nullptr);
    EXPECT_NE(state->FirstChildElement("attacherID"), nullptr);
    auto* loaded = Add<VehicleAttachment>(kBucket);
    loaded->LoadState(state);
    loaded->ResolveReferences();
    EXPECT_EQ(loaded->GetVehicle(), nullptr);
}

// Both entities are rigged with drag_bone, so the implement gets a DragAttacher and couples by
// that pair. The yaw is set to 0.8, then set again after the first OnModelMoved, so that call
// cannot change the start. Moving the vehicle 4 units along z turns the implement through its
// attacher: half of 0.8 lost leaves 0.4.
TEST_F(VehicleTest, ADraggedImplementLosesHalfItsHeadingOverFourUnits) {
    auto* vehicle = new EntityVehicle();
    vehicle->SetWorld(world.get());
    vehicle->LoadModel(kBox);
    Rig(vehicle, {"root", "drag_bone"});
    Add<EntityVehicle>(nullptr, "Tug", vehicle);
    auto* implement = new VehicleAttachment();
    implement->SetWorld(world.get());
    implement->LoadModel(kBox);
    Rig(implement, {"root", "drag_bone"});
    Add<VehicleAttachment>(nullptr, "Trailer", implement);
    auto* drag = dynamic_cast<DragAttacher*>(implement->GetAttacher());
    ASSERT_NE(drag, nullptr);
    ASSERT_TRUE(vehicle->AttachImplement(implement));
    // Both bones sit at their models' origins, so the bone term is 0 and the
    // implement turns by the offset rotation alone.
    D3DXQUATERNION turned;
    D3DXQuaternionRotationYawPitchRoll(&turned, 0.8f, 0.0f, 0.0f);
    const D3DXVECTOR3 origin(0, 0, 0);
    implement->SetPositionRotation(&origin, &turned);
    drag->OnModelMoved(vehicle);  // the first update only notes where the vehicle is
    implement->SetPositionRotation(&origin, &turned);
    const D3DXVECTOR3 ahead(0.0f, 0.0f, 4.0f);
    vehicle->SetPosition(&ahead);
    EXPECT_EQ(drag->GetLeader(), vehicle);
    const D3DXQUATERNION now = implement->GetRotation();
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &now);
    D3DXVECTOR3 forward(0, 0, 1), out;
    D3DXVec3TransformNormal(&out, &forward, &m);
    // fabs keeps the check independent of which way a positive yaw turns the forward vector.
    EXPECT_NEAR(std::fabs(std::atan2(out.x, out.z)), 0.4f, 1e-3f) << "half of 0.8";
}

}  // namespace
