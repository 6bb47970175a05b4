// The description files of vehicles and implements, the implement exclusions,
// the vehicles' small rules and the order the managers are built in.
#include "framework/FileIO.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "vehicles/AttachmentStatManager.h"
#include "vehicles/VehicleRules.h"
#include "vehicles/VehicleStatManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace VehicleRules;

// The file has two vehicle elements and no enclosing root, and both load in file order. Only wheel
// elements directly under a vehicle go to wheels, in their order around the tread between them,
// while the two inside articulateModel go to articulate->wheels. Absent fields keep the defaults
// checked below (speed 1.0, userBuyable true, sortAlpha true). noSortAlpha is inverted into
// sortAlpha and accepts both "false" and "1".
TEST(VehicleRecords, RootlessVehiclesLoadInFileOrderWithTheirDefaultsAndWheels) {
    TempDir dir;
    WriteFileText(dir.File("vehicles.xml"), R"(<vehicle>
    <name>First</name>
    <noSortAlpha>false</noSortAlpha>
    <repairTime>12</repairTime>
    <wheel><model>w0.xml</model><toBone>a</toBone><spinDir>1</spinDir></wheel>
    <wheel><model>w1.xml</model><toBone>b</toBone><steerDir>-1</steerDir></wheel>
    <tread><meshSubsetName>tracks</meshSubsetName><treadLocation>2</treadLocation></tread>
    <wheel><model>w2.xml</model><toBone>c</toBone></wheel>
    <articulateModel>
        <model>rear.xml</model><steerDir>1</steerDir>
        <wheel><model>rw0.xml</model><toBone>r0</toBone></wheel>
        <wheel><model>rw1.xml</model><toBone>r1</toBone></wheel>
    </articulateModel>
</vehicle>
<vehicle>
    <name>Second</name>
    <speed>4.5</speed>
    <userBuyable>0</userBuyable>
    <noSortAlpha>1</noSortAlpha>
</vehicle>
)");
    // The guard is declared before the manager, so by C++ scope rules the manager is destroyed
    // first when the test ends.
    SingletonSlotGuard<VehicleStatManager> slot;
    // Built with the Empty tag, the manager holds no records before LoadFile, so the two counted
    // below come from this file alone.
    VehicleStatManager manager{VehicleStatManager::Empty{}};
    manager.LoadFile(dir.File("vehicles.xml"));
    ASSERT_EQ(manager.GetRecords().size(), 2u);
    const VehicleInitData* first = manager.GetRecords()[0];
    const VehicleInitData* second = manager.GetRecords()[1];
    EXPECT_EQ(first->name, "First");
    EXPECT_EQ(second->name, "Second");
    EXPECT_FLOAT_EQ(first->speed, 1.0f) << "no speed keeps 1.0";
    EXPECT_TRUE(first->userBuyable) << "no userBuyable keeps true";
    EXPECT_TRUE(first->sortAlpha) << "noSortAlpha false keeps sort alpha";
    EXPECT_FALSE(second->sortAlpha);
    EXPECT_FALSE(second->userBuyable);
    EXPECT_FLOAT_EQ(first->repairTime, 12.0f);
    // Three, not five: the articulated body's wheels are kept apart, and the tread between w1 and
    // w2 does not shift the wheel indices.
    ASSERT_EQ(first->wheels.size(), 3u) << "the body's wheels only";
    EXPECT_EQ(first->wheels[0]->model, "w0.xml");
    EXPECT_EQ(first->wheels[0]->spinDir, 1);
    EXPECT_EQ(first->wheels[1]->model, "w1.xml");
    EXPECT_EQ(first->wheels[1]->steerDir, -1);
    EXPECT_EQ(first->wheels[2]->model, "w2.xml");
    ASSERT_NE(first->articulate, nullptr);
    ASSERT_EQ(first->articulate->wheels.size(), 2u);
    EXPECT_EQ(first->articulate->wheels[1]->toBone, "r1");
    EXPECT_EQ(first->articulate->steerDir, 1);
    ASSERT_EQ(first->treads.size(), 1u);
    EXPECT_EQ(first->treads[0]->treadLocation, 2);
    EXPECT_EQ(second->articulate, nullptr);

    // FindByName hands back the very pointer stored in GetRecords. It matches case exactly, and an
    // empty name finds nothing; Clear then leaves no records.
    EXPECT_EQ(manager.FindByName("First"), first);
    EXPECT_EQ(manager.FindByName("first"), nullptr) << "lookups are case-sensitive";
    EXPECT_EQ(manager.FindByName(""), nullptr);
    manager.Clear();
    EXPECT_TRUE(manager.GetRecords().empty());
}

// A missing file and a truncated one, whose opening vehicle tag is never closed, both add no
// record, not even the half-read "Half". In a file that parses, non-finite numbers are read as 0.
TEST(VehicleRecords, AMissingOrBrokenFileGivesNoRecordsAndBadNumbersReadAsZero) {
    TempDir dir;
    WriteFileText(dir.File("broken.xml"), "<vehicle><name>Half</name>");
    WriteFileText(dir.File("nan.xml"), "<vehicle><name>N</name><speed>nan</speed><turnRate>inf</turnRate></vehicle>");
    SingletonSlotGuard<VehicleStatManager> slot;
    VehicleStatManager manager{VehicleStatManager::Empty{}};
    manager.LoadFile(dir.File("none.xml"));
    manager.LoadFile(dir.File("broken.xml"));
    EXPECT_TRUE(manager.GetRecords().empty());
    manager.LoadFile(dir.File("nan.xml"));
    ASSERT_EQ(manager.GetRecords().size(), 1u);
    // EXPECT_EQ rather than a near check: a NaN fails every equality, so passing proves "nan"
    // became exactly 0, as "inf" does for turnRate.
    EXPECT_EQ(manager.GetRecords()[0]->speed, 0.0f);
    EXPECT_EQ(manager.GetRecords()[0]->turnRate, 0.0f);
}

// Four Exclude entries give three records, one per attachment name. Both Plow entries merge, with
// vehicle names kept in file order: Truck, then Dozer. Harrow has a record but no vehicle, so it
// excludes nothing, not even for an empty vehicle name.
TEST(AttachmentFiles, ExclusionsCollectPerAttachmentAndRecordsKeepTheirDefaults) {
    TempDir dir;
    WriteFileText(dir.File("excludes.xml"), R"(<Exclude><attachment>Plow</attachment><vehicle>Truck</vehicle></Exclude>
<Exclude><attachment>Rake</attachment><vehicle>Truck</vehicle></Exclude>
<Exclude><attachment>Plow</attachment><vehicle>Dozer</vehicle></Exclude>
<Exclude><attachment>Harrow</attachment></Exclude>
)");
    WriteFileText(dir.File("attachments.xml"), R"(<attachment><name>Plow</name><price>5</price></attachment>
<attachment><name>Rake</name><effectiveness>40</effectiveness><doorAnimSpeed>2.5</doorAnimSpeed>
<noSortAlpha>1</noSortAlpha></attachment>
)");
    SingletonSlotGuard<ExcludeManager> excludeSlot;
    SingletonSlotGuard<AttachmentStatManager> statSlot;
    ExcludeManager excludes{ExcludeManager::Empty{}};
    excludes.LoadFile(dir.File("excludes.xml"));
    ASSERT_EQ(excludes.GetRecords().size(), 3u);
    EXPECT_EQ(excludes.GetRecords()[0]->vehicleNames, (std::vector<std::string>{"Truck", "Dozer"}));
    // Each row is attachment, vehicle and expected result. The rows cover a listed pair, a second
    // vehicle of the same attachment, an unlisted vehicle, a wrong-case attachment name and an
    // attachment with no record.
    const struct {
        const char* attachment;
        const char* vehicle;
        bool excluded;
    } cases[] = {{"Plow", "Truck", true},  {"Plow", "Dozer", true},  {"Plow", "Loader", false},
                 {"plow", "Truck", false}, {"Seeder", "Truck", false}, {"Harrow", "", false}};
    for (const auto& c : cases)
        EXPECT_EQ(excludes.IsExcluded(c.attachment, c.vehicle), c.excluded) << c.attachment << " on " << c.vehicle;

    // Fields an attachment leaves out keep defaults: Plow gives no effectiveness, doorAnimSpeed or
    // noSortAlpha and reads 25, 1.0 and true. Rake's given values replace them, and its
    // noSortAlpha of 1 turns sortAlpha off.
    AttachmentStatManager stats{AttachmentStatManager::Empty{}};
    stats.LoadFile(dir.File("attachments.xml"));
    ASSERT_EQ(stats.GetRecords().size(), 2u);
    const AttachmentInitData* plow = stats.FindByName("Plow");
    ASSERT_NE(plow, nullptr);
    EXPECT_EQ(plow->effectiveness, 25);
    EXPECT_FLOAT_EQ(plow->doorAnimSpeed, 1.0f);
    EXPECT_TRUE(plow->sortAlpha);
    EXPECT_EQ(plow->price, 5);
    const AttachmentInitData* rake = stats.FindByName("Rake");
    EXPECT_EQ(rake->effectiveness, 40);
    EXPECT_FLOAT_EQ(rake->doorAnimSpeed, 2.5f);
    EXPECT_FALSE(rake->sortAlpha);
    EXPECT_EQ(stats.FindByName("rake"), nullptr);
}

TEST(VehicleRules, WheelsSpinByTheDistanceOverTheirCircumference) {
    // Speed 2 for one second on a wheel of radius 0.5: 2 / pi turns.
    const float circumference = 0.5f * kTwoPi;
    // The 2 / pi turns times 2 pi per turn come to 4 radians added to the start angle of 0;
    // spinDir -1 negates it. Zero distance or a zero circumference returns the start angle 0.3
    // unchanged.
    EXPECT_NEAR(WheelSpin(0.0f, 1, 2.0f, circumference), 4.0f, 1e-5f);
    EXPECT_NEAR(WheelSpin(0.0f, -1, 2.0f, circumference), -4.0f, 1e-5f);
    EXPECT_EQ(WheelSpin(0.3f, 1, 0.0f, circumference), 0.3f) << "standing still";
    EXPECT_EQ(WheelSpin(0.3f, 1, 2.0f, 0.0f), 0.3f) << "a wheel without bounds";
    // Ten million units is millions of turns, yet the result stays below 2 pi in magnitude instead
    // of growing with the distance.
    const float far = WheelSpin(0.0f, 1, 1.0e7f, circumference);
    EXPECT_LT(std::fabs(far), kTwoPi) << "wrapped by whole turns";
}

// StepWheelAngle moves the angle toward the target by pi radians per second of dt, so 0.05 s gives
// 0.05 pi, about 0.157, per step. Three unclamped steps reach 0.15 pi. Twenty more aim at 1.0 but
// end at kMaxWheelAngle, so these checks put the lock between 0.15 pi and 1.0.
TEST(VehicleRules, TheWheelAngleStepsTowardTheHeadingErrorAndStopsAtTheLock) {
    float angle = 0.0f;
    const float dt = 0.05f;
    for (int step = 1; step <= 3; ++step) {
        angle = StepWheelAngle(angle, 1.0f, dt);
        EXPECT_NEAR(angle, step * dt * kPi, 1e-6f) << step;
    }
    for (int i = 0; i < 20; ++i) angle = StepWheelAngle(angle, 1.0f, dt);
    EXPECT_FLOAT_EQ(angle, kMaxWheelAngle);
    // A target nearer than one step is reached exactly rather than overshot, and a far negative
    // target clamps at the negative lock.
    EXPECT_FLOAT_EQ(StepWheelAngle(0.0f, 0.01f, dt), 0.01f) << "not past the target";
    EXPECT_FLOAT_EQ(StepWheelAngle(0.0f, -2.0f, 1.0f), -kMaxWheelAngle);
}

// Each row fixes the actions for one state. Standing with a driver loops idle unless start or idle
// is already playing; with no driver nothing happens. Moving off stops idle and loops drive, or
// working when working. Stopping stops drive and working. At steady speed, drive or working loops
// unless that loop or the start sound is already playing, and scrapes are allowed only with a
// driver.
TEST(VehicleRules, TheEngineSoundFollowsTheTable) {
    struct Case {
        const char* name;
        EngineInputs in;
        EngineActions out;
    };
    // The builders take flags by position, with the sound flags defaulting to false, so a row
    // names only what it needs. The comma operator chains the assignments.
    auto in = [](float v, float l, bool driver, bool working, bool start = false, bool idle = false,
                 bool drive = false, bool work = false) {
        EngineInputs e;
        e.speed = v, e.lastSpeed = l, e.driver = driver, e.working = working;
        e.startPlaying = start, e.idlePlaying = idle, e.drivePlaying = drive, e.workingPlaying = work;
        return e;
    };
    auto out = [](bool stopIdle, bool stopDrive, bool stopWorking, bool idle, bool drive, bool working,
                  bool scrapes) {
        EngineActions a;
        a.stopIdle = stopIdle, a.stopDrive = stopDrive, a.stopWorking = stopWorking;
        a.loopIdle = idle, a.loopDrive = drive, a.loopWorking = working, a.scrapes = scrapes;
        return a;
    };
    const Case cases[] = {
        {"standing with a driver idles", in(0, 0, true, false), out(0, 0, 0, 1, 0, 0, 0)},
        {"standing while starting waits", in(0, 0, true, false, true), out(0, 0, 0, 0, 0, 0, 0)},
        {"standing while idling keeps it", in(0, 0, true, false, false, true), out(0, 0, 0, 0, 0, 0, 0)},
        {"standing empty is silent", in(0, 0, false, false), out(0, 0, 0, 0, 0, 0, 0)},
        {"moving off drives", in(2, 0, true, false), out(1, 0, 0, 0, 1, 0, 0)},
        {"moving off working", in(2, 0, true, true), out(1, 0, 0, 0, 0, 1, 0)},
        {"stopping", in(0, 2, true, false), out(0, 1, 1, 0, 0, 0, 0)},
        {"driving", in(2, 2, true, false), out(0, 0, 0, 0, 1, 0, 1)},
        {"driving, drive playing", in(2, 2, true, false, false, false, true), out(0, 0, 0, 0, 0, 0, 1)},
        {"driving while starting", in(2, 2, true, true, true), out(0, 0, 0, 0, 0, 0, 1)},
        {"working", in(2, 2, true, true), out(0, 0, 0, 0, 0, 1, 1)},
        {"driving empty: no scrapes", in(2, 2, false, false), out(0, 0, 0, 0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags any failure in this pass with the row's name, since all rows share the
        // same seven checks.
        SCOPED_TRACE(c.name);
        const EngineActions a = EngineStep(c.in);
        EXPECT_EQ(a.stopIdle, c.out.stopIdle);
        EXPECT_EQ(a.stopDrive, c.out.stopDrive);
        EXPECT_EQ(a.stopWorking, c.out.stopWorking);
        EXPECT_EQ(a.loopIdle, c.out.loopIdle);
        EXPECT_EQ(a.loopDrive, c.out.loopDrive);
        EXPECT_EQ(a.loopWorking, c.out.loopWorking);
        EXPECT_EQ(a.scrapes, c.out.scrapes);
    }
}

// TreadShift divides the first argument by the texture scale, so 2 / 4 = 0.5. The third argument
// negates it, and so does equality of the fourth and fifth. With both, as in the fifth check, the
// sign flips twice back to 0.5. A scale of 0 gives 0.
TEST(VehicleRules, TreadsRunBackwardsOnTheSideTheVehicleTurnsToward) {
    EXPECT_FLOAT_EQ(TreadShift(2.0f, 4.0f, false, 1, 0), 0.5f);
    EXPECT_FLOAT_EQ(TreadShift(2.0f, 4.0f, true, 1, 0), -0.5f);
    EXPECT_FLOAT_EQ(TreadShift(2.0f, 4.0f, false, 1, 1), -0.5f) << "turning toward side 1";
    EXPECT_FLOAT_EQ(TreadShift(2.0f, 4.0f, false, 2, 1), 0.5f);
    EXPECT_FLOAT_EQ(TreadShift(2.0f, 4.0f, true, 2, 2), 0.5f);
    EXPECT_FLOAT_EQ(TreadShift(2.0f, 0.0f, false, 1, 0), 0.0f) << "no texture scale: no scroll";
}

// DragHeading reduces the heading over the distance and then adds the bone term. At 4 units half
// of 1 remains, 0.5, and plus 0.25 that gives 0.75. At 8 units and beyond none remains, and the
// sum is wrapped, so 3 + 1 = 4 comes back as 4 - 2 pi.
TEST(VehicleRules, TheDraggedHeadingFadesOverTheDragLength) {
    EXPECT_FLOAT_EQ(DragHeading(1.0f, 0.0f, 4.0f), 0.5f) << "t = 0.5";
    EXPECT_FLOAT_EQ(DragHeading(1.0f, 0.25f, 4.0f), 0.75f) << "plus the bone term";
    EXPECT_FLOAT_EQ(DragHeading(1.0f, 0.0f, 0.0f), 1.0f) << "a standing vehicle keeps it";
    EXPECT_FLOAT_EQ(DragHeading(1.0f, 0.0f, 8.0f), 0.0f);
    EXPECT_FLOAT_EQ(DragHeading(1.0f, 0.0f, 80.0f), 0.0f) << "a jump does not swing it round";
    EXPECT_NEAR(DragHeading(3.0f, 1.0f, 0.0f), 4.0f - kTwoPi, 1e-5f) << "wrapped";
}

TEST(VehicleGlobals, TheImplementManagersComeAfterTheVehicleDescriptions) {
    // Globals of one file are built in the order they are defined and
    // destroyed in reverse, so the definitions' order is the whole contract.
    const std::string text = ReadFileText(GAME_SOURCE_DIR "/game/Globals.cpp");
    const size_t vehicles = text.find("\nVehicleStatManager g_");
    const size_t attachments = text.find("\nAttachmentStatManager g_");
    const size_t excludes = text.find("\nExcludeManager g_");
    ASSERT_NE(vehicles, std::string::npos);
    ASSERT_NE(attachments, std::string::npos);
    ASSERT_NE(excludes, std::string::npos);
    EXPECT_LT(vehicles, attachments);
    EXPECT_LT(attachments, excludes);
    EXPECT_NE(VehicleStatManager::GetInstance(), nullptr);
    EXPECT_NE(AttachmentStatManager::GetInstance(), nullptr);
    EXPECT_NE(ExcludeManager::GetInstance(), nullptr);
}

}  // namespace
