// The game world: its calendar, the clock's frame and new days, the saved game
// state, the material meters, the effect list, the idle areas and the order
// in which it lets go of its scenario and its random events.
#include "entities/CameraStartPoint.h"
#include "entities/FloatingModel.h"
#include "entities/IdleArea.h"
#include "framework/FileIO.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/GameCamera.h"
#include "game/RandomEventManager.h"
#include "game/Scenario.h"
#include "game/ScenarioManager.h"
#include "graphics/GraphicsManager.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/TestSupport.h"
#include "world/SpawnPoint.h"
#include "world/environment/GameEmitters.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- calendar -------------------------------------------------------------------

struct CalendarCase {
    // One instant of play, with the calendar values expected there. The name labels failures
    // through SCOPED_TRACE.
    const char* name;
    float seconds;
    // The year counts from 0, the month and week from 1, and the day of the month from 0. The day
    // number is whole 60 s days plus 1: 20159.9 s gives 335 + 1 = 336, and 20160.5 s gives 336 + 1
    // = 337.
    int year, month, dayOfMonth, week, dayOfWeek, dayOfYear, dayNumber;
};

TEST(AppWorldCalendar, ValuesAtTheMarkedInstants) {
    const CalendarCase cases[] = {
        {"start", 0.0f, 0, 1, 0, 1, 1, 1, 1},
        // The day counter turns at 60 s, the day of the year only after
        // 60.18 s, the day of the month (1673.28 s / 28) at 59.76 s.
        {"end of the first day", 60.0f, 0, 1, 1, 1, 2, 1, 2},
        {"just after", 61.0f, 0, 1, 1, 1, 2, 2, 2},
        {"last day of the year", 20159.9f, 0, 12, 28, 49, 1, 335, 336},
        {"first day of the second year", 20160.5f, 1, 1, 0, 1, 1, 1, 337},
    };
    // One world serves all cases. SetSecondsPlayed sets the clock outright, so no case depends on
    // the one before it.
    AppWorld world;
    for (const CalendarCase& c : cases) {
        SCOPED_TRACE(c.name);
        world.SetSecondsPlayed(c.seconds);
        EXPECT_EQ(world.GetYear(), c.year);
        EXPECT_EQ(world.GetMonth(), c.month);
        EXPECT_EQ(world.GetDayOfMonth(), c.dayOfMonth);
        EXPECT_EQ(world.GetWeek(), c.week);
        EXPECT_EQ(world.GetDayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(world.GetDayOfYear(), c.dayOfYear);
        EXPECT_EQ(world.GetDayNumber(), c.dayNumber);
    }
    // At zero seconds the fractions are compared exactly, without tolerance.
    world.SetSecondsPlayed(0.0f);
    EXPECT_EQ(world.GetYearFraction(), 0.0f);
    EXPECT_EQ(world.GetMonthFraction(), 0.0f);
    EXPECT_EQ(world.GetTimeOfDay(), 0.0f);
}

TEST(AppWorldCalendar, EveryMonthStartsOnSundayAndWeeksHaveSevenDays) {
    AppWorld world;
    // As the cases expect, days 0, 7, 14 and 21 are Sundays (1) and days 6 and 27 are Saturdays
    // (7). This is the day of the month mod 7 plus 1; for example, 27 mod 7 = 6 gives 7.
    const struct {
        int dayOfMonth, dayOfWeek;
    } cases[] = {{0, 1}, {6, 7}, {7, 1}, {14, 1}, {21, 1}, {27, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dayOfMonth);
        // The middle of that day of the first month.
        const float yearFraction = (c.dayOfMonth + 0.5f) * 0.083f / 28.0f;
        // The year fraction times 20160 s gives the clock. Day 6 sits at 6.5 × 0.083 / 28 × 20160
        // ≈ 388.4 s.
        world.SetSecondsPlayed(yearFraction * 20160.0f);
        // If the seconds land on another day, ASSERT ends the test, because the weekday and name
        // checks would then test the wrong day.
        ASSERT_EQ(world.GetDayOfMonth(), c.dayOfMonth);
        EXPECT_EQ(world.GetDayOfWeek(), c.dayOfWeek);
        EXPECT_STREQ(AppWorld::GetDayName(world.GetDayOfWeek()), c.dayOfWeek == 1 ? "Sun" : "Sat");
    }
    // Month 3 spans 0.084 of the year: its last moments pass a fraction of 1
    // and reach day 28.
    world.SetSecondsPlayed(0.2499f * 20160.0f);
    EXPECT_EQ(world.GetMonth(), 3);
    EXPECT_NEAR(world.GetMonthFraction(), 1.0108f, 1e-3f);
    EXPECT_EQ(world.GetDayOfMonth(), 28);
    EXPECT_EQ(world.GetDayOfWeek(), 1);
    EXPECT_STREQ(AppWorld::GetMonthName(world.GetMonth()), "Mar");
    // Month 0 and day 8 lie outside the named ranges, and both read "---".
    EXPECT_STREQ(AppWorld::GetMonthName(0), "---");
    EXPECT_STREQ(AppWorld::GetDayName(8), "---");
}

TEST(AppWorldCalendar, ConstantsAndHours) {
    // 336 days of 60 s make a year of 20160 s. That is the divisor behind the years-per-second
    // constant and the seconds used in the calendar tests above.
    EXPECT_EQ(AppWorld::GetDaysPerYear(), 336);
    EXPECT_EQ(AppWorld::GetSecondsPerDay(), 60);
    EXPECT_EQ(Game::GetYearsPerSecond(), 1.0f / 20160.0f);
    // 60 s of play is 24 hours, so one second is 0.4 hour, and 150 s × 0.4 = 60 h.
    EXPECT_FLOAT_EQ(AppWorld::SecondsToHours(60.0f), 24.0f);
    EXPECT_FLOAT_EQ(AppWorld::SecondsToHours(150.0f), 60.0f);
}

// ---- the clock's frame ----------------------------------------------------------

// Puts back what a test changed on the application object.
class ClockFrame : public ::testing::Test {
protected:
    // Game is one shared instance across tests. Speed, type, activity and pause therefore go back
    // to their earlier state, so later tests do not run on a changed clock.
    void TearDown() override {
        game->SetGameSpeed(speed);
        game->SetGameType(type);
        game->SetInactive(false);
        if (game->IsAppPaused()) game->SetAppPauseState(false);
    }
    // These fields initialize as the fixture is built, before the test body runs. They capture the
    // speed and type that TearDown puts back.
    Game* game = Game::GetInstance();
    int speed = game->GetGameSpeed();
    int type = game->GetGameType();
};

TEST_F(ClockFrame, AdvancesByGameSpeedTimesFrameTime) {
    AppWorld world;
    // At the starting speed, a 0.5 s frame adds 0.5 s. At speed 3, the next 0.5 s frame adds 1.5
    // s, giving 2.0.
    world.Update(0.5f);
    EXPECT_FLOAT_EQ(world.GetSecondsPlayed(), 0.5f);
    game->SetGameSpeed(3);
    world.Update(0.5f);
    EXPECT_FLOAT_EQ(world.GetSecondsPlayed(), 2.0f);
}

TEST_F(ClockFrame, StandsStillWhileInactiveOrPausedAndGoesOnAfter) {
    AppWorld world;
    // 59 s is one second before the first day mark. Fifty frames of 0.1 s (5 s in all) would pass
    // that mark if the clock ran, so both the time and the day count show whether it stood still.
    world.SetSecondsPlayed(59.0f);
    game->SetInactive(true);
    for (int i = 0; i < 50; ++i) world.Update(0.1f);
    EXPECT_FLOAT_EQ(world.GetSecondsPlayed(), 59.0f);
    EXPECT_EQ(world.GetNewDayCount(), 0);
    game->SetInactive(false);
    world.SetPaused(true);
    for (int i = 0; i < 50; ++i) world.Update(0.1f);
    EXPECT_FLOAT_EQ(world.GetSecondsPlayed(), 59.0f);
    EXPECT_EQ(world.GetNewDayCount(), 0);
    world.SetPaused(false);
    // After unpausing, a 0.25 s frame counts in full, and nothing of the stopped frames is added.
    world.Update(0.25f);
    EXPECT_FLOAT_EQ(world.GetSecondsPlayed(), 59.25f);
}

TEST_F(ClockFrame, ANewDayOfTheYearIsChargedOncePerFrame) {
    AppWorld world;
    world.SetSecondsPlayed(59.0f);
    world.Update(1.0f);  // 60: the day of the year is still 1
    EXPECT_EQ(world.GetNewDayCount(), 0);
    world.Update(1.0f);  // 61: day 2
    EXPECT_EQ(world.GetNewDayCount(), 1);
    // At 62 s it is still day 2. The count grows only when the day of the year changes.
    world.Update(1.0f);
    EXPECT_EQ(world.GetNewDayCount(), 1);
    // A frame spanning three days is one new day.
    world.Update(180.0f);
    // 62 + 180 = 242 s crosses three day marks, yet the count rises by only one, to 2.
    EXPECT_EQ(world.GetNewDayCount(), 2);
    // Into the next year: day 335 gives way to day 1.
    world.SetSecondsPlayed(20159.9f);
    // 20159.9 + 0.5 = 20160.4 s, just past a 20160 s year. The day of the year wraps from 335 to
    // 1, which counts as the third new day.
    world.Update(0.5f);
    EXPECT_EQ(world.GetDayOfYear(), 1);
    EXPECT_EQ(world.GetNewDayCount(), 3);
}

TEST_F(ClockFrame, TheModeWithoutMoneyNeverChargesADay) {
    game->SetGameType(GAMETYPE_NO_MONEY);
    AppWorld world;
    for (int i = 0; i < 10; ++i) world.Update(30.0f);
    // Ten frames of 30 s still move the clock 300 s, across five day marks. In this game type none
    // of them is counted.
    EXPECT_FLOAT_EQ(world.GetSecondsPlayed(), 300.0f);
    EXPECT_EQ(world.GetNewDayCount(), 0);
}

// ---- saved game state -----------------------------------------------------------

std::vector<std::string> ChildNames(TiXmlElement* root) {
    // Collects the names of the root's direct child elements in document order, so the index
    // comparisons below check the order in which they were written.
    std::vector<std::string> names;
    for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
        names.push_back(child->Value());
    return names;
}

// Returns the first index of a name, or -1 when it is absent.
int IndexOf(const std::vector<std::string>& names, const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// A document whose root "World" holds the given text.
struct WorldDocument {
    // With empty inner text, the root is an empty World element for Save to fill.
    explicit WorldDocument(const std::string& inner) { document.Parse(("<World>" + inner + "</World>").c_str()); }
    TiXmlElement* Root() { return document.FirstChildElement("World"); }
    TiXmlDocument document;
};

// A loaded game lists its scenario: the list is emptied when the test ends,
// after the worlds declared below it have gone.
struct ScenarioListCleared {
    ~ScenarioListCleared() { ScenarioManager::GetInstance()->FreeAll(); }
};

// Compares positions component by component within 1e-4, since they pass through text in a save.
bool Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}

TEST(AppWorldState, SavesTheGameStateInOrderAndLoadsItBack) {
    ScenarioListCleared cleared;
    // The scenario is declared after the list guard and before the world. It therefore outlives
    // the world that refers to it, and is gone before the list is emptied.
    Scenario scenario;
    scenario.m_Name = "Saved Job";
    WorldDocument saved("");
    {
        // The saving world lives in its own scope and is destroyed before loading. The loaded
        // values can only come from the document.
        AppWorld world;
        world.SetDifficulty("Hard");
        world.SetSecondsPlayed(1234.5f);
        world.SetResupplyCount(2);
        world.SetScenario(&scenario);
        world.GetGameCamera()->SetPosition(D3DXVECTOR3(10.0f, 20.0f, 30.0f));
        world.Save(saved.Root(), true);
    }
    const std::vector<std::string> names = ChildNames(saved.Root());
    const int difficulty = IndexOf(names, "difficulty");
    ASSERT_GE(difficulty, 0);
    // The game state follows the entity states in a fixed order after "difficulty". For example,
    // with difficulty at index 5: secondsPlayed 6, resupplyCount 7, cameraData 8, then Scenario 9,
    // or 10 when FinanceData takes 9.
    EXPECT_GT(difficulty, IndexOf(names, "EntitiesStates"));
    EXPECT_EQ(IndexOf(names, "secondsPlayed"), difficulty + 1);
    EXPECT_EQ(IndexOf(names, "resupplyCount"), difficulty + 2);
    EXPECT_EQ(IndexOf(names, "cameraData"), difficulty + 3);
    // The finances sit between the camera and the scenario when they write.
    const int finance = IndexOf(names, "FinanceData");
    EXPECT_EQ(IndexOf(names, "Scenario"), difficulty + (finance < 0 ? 4 : 5));
    if (finance >= 0) {
        EXPECT_EQ(finance, difficulty + 4);
    }
    // No meters were added, so no WasteItem is written. The camera goes only under cameraData with
    // one child per axis, never in the cameraPosition form.
    EXPECT_EQ(IndexOf(names, "WasteItem"), -1);
    EXPECT_EQ(IndexOf(names, "cameraPosition"), -1);
    ASSERT_NE(saved.Root()->FirstChildElement("cameraData")->FirstChildElement("posX"), nullptr);

    AppWorld loaded;
    loaded.Load(saved.Root(), true);
    EXPECT_EQ(loaded.GetDifficulty(), "Hard");
    EXPECT_FLOAT_EQ(loaded.GetSecondsPlayed(), 1234.5f);
    EXPECT_EQ(loaded.GetResupplyCount(), 2);
    EXPECT_TRUE(loaded.IsCameraLoaded());
    EXPECT_TRUE(Near(*loaded.GetGameCamera()->GetPosition(), D3DXVECTOR3(10.0f, 20.0f, 30.0f)));
    ASSERT_NE(loaded.GetScenario(), nullptr);
    EXPECT_EQ(loaded.GetScenario()->GetName(), "Saved Job");

    // Without state only the difficulty is written.
    WorldDocument plain("");
    loaded.Save(plain.Root(), false);
    const std::vector<std::string> plainNames = ChildNames(plain.Root());
    EXPECT_GE(IndexOf(plainNames, "difficulty"), 0);
    EXPECT_EQ(IndexOf(plainNames, "secondsPlayed"), -1);
    EXPECT_EQ(IndexOf(plainNames, "cameraData"), -1);
}

TEST(AppWorldState, MissingChildrenKeepTheirFieldsAndTheDifficultyFallsBackToEasy) {
    AppWorld world;
    world.SetDifficulty("Hard");
    world.SetSecondsPlayed(7.0f);
    WorldDocument empty("");
    world.Load(empty.Root(), true);
    // An empty World sets the difficulty back to Easy. The missing secondsPlayed leaves the 7 s in
    // place.
    EXPECT_EQ(world.GetDifficulty(), "Easy");
    EXPECT_FLOAT_EQ(world.GetSecondsPlayed(), 7.0f);
    EXPECT_FALSE(world.IsCameraLoaded());
    EXPECT_EQ(world.GetScenario(), nullptr);
    // Without the state flag the game state is not read.
    WorldDocument state("<difficulty>Medium</difficulty><secondsPlayed>99</secondsPlayed>"
                        "<WasteItem><description>Steel</description></WasteItem>");
    world.Load(state.Root(), false);
    EXPECT_EQ(world.GetDifficulty(), "Medium");
    EXPECT_FLOAT_EQ(world.GetSecondsPlayed(), 7.0f);
    EXPECT_EQ(world.GetWasteItemCount(), 0);
    // A null element changes nothing, so the difficulty read from the previous document stays.
    world.Load(nullptr, true);
    EXPECT_EQ(world.GetDifficulty(), "Medium");
}

TEST(AppWorldState, WasteItemsLoadInDocumentOrderWithDefaults) {
    AppWorld world;
    // The bare WasteItem still makes a meter, with empty texts and zero amounts. Three elements
    // give three meters, at their document positions.
    WorldDocument saved(
        "<WasteItem><description>Lumber</description><indicatorImage>lumber.tga</indicatorImage>"
        "<startingAmount>50</startingAmount><currentAmount>20</currentAmount></WasteItem>"
        "<WasteItem/>"
        "<WasteItem><description>Steel</description><currentAmount>3</currentAmount></WasteItem>");
    world.Load(saved.Root(), true);
    ASSERT_EQ(world.GetWasteItemCount(), 3);
    EXPECT_EQ(world.GetWasteItem(0)->description, "Lumber");
    EXPECT_EQ(world.GetWasteItem(0)->indicatorImage, "lumber.tga");
    EXPECT_FLOAT_EQ(world.GetWasteItem(0)->startingAmount, 50.0f);
    EXPECT_FLOAT_EQ(world.GetWasteItem(0)->currentAmount, 20.0f);
    EXPECT_EQ(world.GetWasteItem(1)->description, "");
    EXPECT_EQ(world.GetWasteItem(1)->indicatorImage, "");
    EXPECT_EQ(world.GetWasteItem(1)->startingAmount, 0.0f);
    EXPECT_EQ(world.GetWasteItem(1)->currentAmount, 0.0f);
    EXPECT_EQ(world.GetWasteItem(2)->description, "Steel");
    EXPECT_FLOAT_EQ(world.GetWasteItem(2)->currentAmount, 3.0f);
}

TEST(AppWorldState, CameraDataWinsOverTheOldCameraPosition) {
    // The older form gives only x and z.
    const char* const position = "<cameraPosition><x>5</x><z>7</z></cameraPosition>";
    {
        AppWorld world;
        WorldDocument saved(position);
        world.Load(saved.Root(), true);
        EXPECT_TRUE(world.IsCameraLoaded());
        // A missing coordinate reads 0.
        EXPECT_TRUE(Near(*world.GetGameCamera()->GetPosition(), D3DXVECTOR3(5.0f, 0.0f, 7.0f)));
    }
    {
        AppWorld world;
        // cameraPosition comes first in this document and cameraData after it. The camera ends at
        // the cameraData position.
        WorldDocument saved(std::string(position) +
                            "<cameraData><posX>1</posX><posY>2</posY><posZ>3</posZ></cameraData>");
        world.Load(saved.Root(), true);
        EXPECT_TRUE(world.IsCameraLoaded());
        EXPECT_TRUE(Near(*world.GetGameCamera()->GetPosition(), D3DXVECTOR3(1.0f, 2.0f, 3.0f)));
    }
}

TEST(AppWorldState, TheDifficultyIsAnInspectorRow) {
    AppWorld world;
    // The difficulty is the last inspector row. It is labelled "Difficulty:" and shows the current
    // value.
    zuPropertyList rows = world.GetProperties();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back()->label, "Difficulty:");
    EXPECT_EQ(rows.back()->value, "Easy");
    // The same value is no change of the world's own.
    EXPECT_FALSE(world.SetProperties(rows));
    rows.back()->value = "Hard";
    // A different value reports a change and is applied to the world at once.
    EXPECT_TRUE(world.SetProperties(rows));
    EXPECT_EQ(world.GetDifficulty(), "Hard");
}

// ---- meters, entities and idle areas ----------------------------------------------

TEST(AppWorldMeters, AddFindAndIndexBounds) {
    AppWorld world;
    // Each of these four adds lacks one requirement and is dropped. A meter needs an image, a
    // description and a positive amount, so 0 and -1 both fail.
    world.AddWasteItem("", "Lumber", 10.0f);
    world.AddWasteItem("lumber.tga", "", 10.0f);
    world.AddWasteItem("lumber.tga", "Lumber", 0.0f);
    world.AddWasteItem("lumber.tga", "Lumber", -1.0f);
    EXPECT_EQ(world.GetWasteItemCount(), 0);
    world.AddWasteItem("lumber.tga", "Lumber", 40.0f);
    world.AddWasteItem("steel.tga", "Steel", 25.0f);
    ASSERT_EQ(world.GetWasteItemCount(), 2);
    // Adding sets the current amount equal to the starting amount.
    EXPECT_FLOAT_EQ(world.GetWasteItem(0)->startingAmount, 40.0f);
    EXPECT_FLOAT_EQ(world.GetWasteItem(0)->currentAmount, 40.0f);
    EXPECT_EQ(world.GetWasteItem(-1), nullptr);
    EXPECT_EQ(world.GetWasteItem(2), nullptr);
    // Lookup by description ignores case: "STEEL" and "lumber" find the meters added as "Steel"
    // and "Lumber".
    EXPECT_EQ(world.FindWasteItem("STEEL"), world.GetWasteItem(1));
    EXPECT_EQ(world.FindWasteItem("lumber"), world.GetWasteItem(0));
    EXPECT_EQ(world.FindWasteItem("concrete"), nullptr);
}

// True when the entity is in the world's effect list.
bool Lists(const AppWorld& world, zuEntity* entity) {
    const std::vector<zuEntity*>& list = world.GetEffectEntities();
    return std::find(list.begin(), list.end(), entity) != list.end();
}

TEST(AppWorldEntities, EffectListFollowsAddRemoveAndReleaseByName) {
    AppWorld world;
    DustEmitter* plainDust = new DustEmitter();
    DustEmitter* demolitionDust = new DustEmitter();
    // Only the dust emitter marked as a world effect enters the effect list. The floating model
    // enters it without a mark, so the list holds two of the three entities.
    demolitionDust->SetWorldEffect(true);
    FloatingModel* ghost = new FloatingModel(nullptr);
    // A null entity is refused.
    EXPECT_FALSE(world.AddEntity(nullptr, true, true));
    ASSERT_TRUE(world.AddEntity(plainDust, true, true));
    ASSERT_TRUE(world.AddEntity(demolitionDust, true, true));
    ASSERT_TRUE(world.AddEntity(ghost, true, true));
    EXPECT_FALSE(Lists(world, plainDust));
    EXPECT_TRUE(Lists(world, demolitionDust));
    EXPECT_TRUE(Lists(world, ghost));
    EXPECT_EQ(world.GetEffectEntities().size(), 2u);

    // Removal takes the model out of both lists. The test then deletes it itself.
    EXPECT_TRUE(world.RemoveEntity(ghost));
    EXPECT_FALSE(Lists(world, ghost));
    delete ghost;

    // Released by name: out of the effect list before it goes.
    EXPECT_EQ(world.ReleaseEntitiesByName("DustEmitter"), 2);
    // Both dust emitters count toward the 2 returned, whether listed or not, and the world holds
    // no entity afterwards.
    EXPECT_TRUE(world.GetEffectEntities().empty());
    EXPECT_TRUE(world.GetEntities().empty());

    DustEmitter* again = new DustEmitter();
    again->SetWorldEffect(true);
    ASSERT_TRUE(world.AddEntity(again, true, true));
    // Clear also empties the effect list of an entity added after the release.
    world.Clear();
    EXPECT_TRUE(world.GetEffectEntities().empty());
}

class AppWorldModels : public ::testing::Test {
protected:
    // Each test starts from a reset D3D9 configuration and a graphics manager initialized with
    // null arguments, before any model is loaded.
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
    }
    void TearDown() override {
        // Models are released before the graphics manager is destroyed. The configuration is then
        // reset for the next test.
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        d3d9::ResetConfig();
    }

    // Places an unrotated idle area with the box model at (x, 0, z), sets whether it attracts
    // employees, and adds it to the given world.
    IdleArea* AreaAt(AppWorld& world, float x, float z, bool attracts) {
        IdleArea* area = new IdleArea();
        area->SetWorld(&world);
        area->LoadModelAt("models/box/box.qmf", D3DXVECTOR3(x, 0.0f, z), D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f));
        area->SetAttractsEmployees(attracts);
        EXPECT_TRUE(world.AddEntity(area, true, true));
        return area;
    }

    // Members are built before SetUp and destroyed after TearDown. The content folder is therefore
    // the working directory while models load, so the relative box path resolves.
    ScopedWorkingDir m_Content{GAME_CONTENT_DIR};
    std::unique_ptr<zuGraphicsManager> graphics;
};

TEST_F(AppWorldModels, FindNearestIdleArea) {
    AppWorld world;
    // With no areas the search returns null and leaves the distance at its -1 sentinel.
    float distance = -1.0f;
    EXPECT_EQ(world.FindNearestIdleArea(D3DXVECTOR3(0, 0, 0), false, &distance), nullptr);
    EXPECT_EQ(distance, -1.0f);

    IdleArea* far = AreaAt(world, 100.0f, 0.0f, true);
    IdleArea* nearButIdle = AreaAt(world, 10.0f, 0.0f, false);
    IdleArea* tieFirst = AreaAt(world, 0.0f, 40.0f, true);
    IdleArea* tieSecond = AreaAt(world, 0.0f, -40.0f, true);
    // After InitializeEntities the idle list holds all four areas, attracting or not.
    world.InitializeEntities();
    ASSERT_EQ(world.GetIdleAreas().size(), 4u);

    // Without the attracting filter, the idle area at distance 10 wins. With the filter, the two
    // areas at 40 tie, and the one added first (z = 40) is returned.
    EXPECT_EQ(world.FindNearestIdleArea(D3DXVECTOR3(0, 0, 0), false, &distance), nearButIdle);
    EXPECT_FLOAT_EQ(distance, 10.0f);
    EXPECT_EQ(world.FindNearestIdleArea(D3DXVECTOR3(0, 0, 0), true, &distance), tieFirst);
    EXPECT_FLOAT_EQ(distance, 40.0f);
    // From x = 90, the area at x = 100 is 10 away. Either area at 40 is √(90² + 40²) ≈ 98.5 away.
    EXPECT_EQ(world.FindNearestIdleArea(D3DXVECTOR3(90, 0, 0), true, &distance), far);
    EXPECT_FLOAT_EQ(distance, 10.0f);
    (void)tieSecond;

    // An idle area that leaves the world is not found any more.
    world.DeleteEntity(nearButIdle, false);
    // The deleted area leaves the idle list, so the search from the origin falls back to the first
    // area at 40.
    EXPECT_EQ(world.GetIdleAreas().size(), 3u);
    EXPECT_EQ(world.FindNearestIdleArea(D3DXVECTOR3(0, 0, 0), false, &distance), tieFirst);
    // After Clear no idle area is left to find.
    world.Clear();
    EXPECT_EQ(world.FindNearestIdleArea(D3DXVECTOR3(0, 0, 0), false, &distance), nullptr);
}

TEST(AppWorldEntities, InitializingCreatesTheSpawnAndStartPointsOnce) {
    AppWorld world;
    zuEntityModel* vehicleSpawn = new zuEntityModel();
    // A model named "vehiclespawnpoint" is hidden by InitializeEntities.
    vehicleSpawn->SetName("vehiclespawnpoint");
    ASSERT_TRUE(world.AddEntity(vehicleSpawn, true, true));
    // The camera is moved away first. A match with the start point below then shows that
    // initializing placed it there.
    world.GetGameCamera()->SetPosition(D3DXVECTOR3(50.0f, 60.0f, 70.0f));
    world.InitializeEntities();
    // Repeated getters return the same points. With the vehicle model, these make three entities.
    zuSpawnPoint* spawn = world.GetWorkerSpawnPoint();
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(world.GetWorkerSpawnPoint(), spawn);
    CameraStartPoint* start = world.GetCameraStartPoint();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(world.GetCameraStartPoint(), start);
    EXPECT_FALSE(vehicleSpawn->IsVisible());
    EXPECT_EQ(world.GetEntities().size(), 3u);
    // A plain world file: the camera starts at the start point.
    EXPECT_TRUE(Near(*world.GetGameCamera()->GetPosition(), start->GetPosition()));
    // A loaded camera stays where the save put it.
    WorldDocument saved("<cameraData><posX>1</posX><posY>2</posY><posZ>3</posZ></cameraData>");
    // With cameraData loaded, a second InitializeEntities leaves the camera at (1, 2, 3).
    world.Load(saved.Root(), true);
    world.InitializeEntities();
    EXPECT_TRUE(Near(*world.GetGameCamera()->GetPosition(), D3DXVECTOR3(1.0f, 2.0f, 3.0f)));
    // Initializing also ties the random-event manager to this world.
    EXPECT_EQ(world.GetRandomEventManager()->GetWorld(), &world);
    EXPECT_EQ(world.GetRandomEventManager()->GetWorldClasses(), 32);
}

// ---- letting go of the scenario ---------------------------------------------------

TEST(AppWorldLifetime, TheScenarioLeavesTheEventListBeforeTheListGoes) {
    TempDir folder;
    // The scenario list is read from "data/scenarios" under the working directory. The file
    // therefore goes into a temporary tree, which then becomes the working directory.
    ASSERT_EQ(system(("mkdir -p " + folder.Path() + "/data/scenarios").c_str()), 0);
    WriteFileText(folder.File("data/scenarios/job.xml"), "<Scenario><name>Bridge Job</name></Scenario>");
    ScopedWorkingDir inside(folder.Path());
    ScenarioManager* scenarios = ScenarioManager::GetInstance();
    ASSERT_NE(scenarios, nullptr);
    ASSERT_EQ(scenarios->LoadAll(), 1);
    Scenario* played = scenarios->FindByName("Bridge Job");
    ASSERT_NE(played, nullptr);

    Game* game = Game::GetInstance();
    zuWorld* previous = game->GetWorld();
    AppWorld* world = new AppWorld();
    game->SetWorld(world);
    world->SetScenario(played);
    // The event is shared, held both by the scenario's list and by the world's event manager.
    RandomEvent* event = new RandomEvent();
    event->SetName("Scenario Storm");
    played->m_Events.push_back(event);
    world->GetRandomEventManager()->AddEvent(event);

    // The world goes as the game deletes it: still the application's world.
    delete world;
    // The world is deleted while it is still the game's world, and the earlier world is then put
    // back.
    game->SetWorld(previous);

    // In the list, the played scenario has given way to a copy read again from its file, and that
    // copy has no events.
    Scenario* fresh = scenarios->FindByName("Bridge Job");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetFileName(), "data/scenarios/job.xml");
    EXPECT_TRUE(fresh->m_Events.empty());
    scenarios->FreeAll();
}

TEST(AppWorldLifetime, ALoadedScenarioIsListedOnceAndEndingItsGameListsAFreshCopy) {
    TempDir folder;
    ASSERT_EQ(system(("mkdir -p " + folder.Path() + "/data/scenarios").c_str()), 0);
    WriteFileText(folder.File("data/scenarios/a.xml"), "<Scenario><name>Bridge Job</name></Scenario>");
    WriteFileText(folder.File("data/scenarios/b.xml"),
                  "<Scenario><name>Bridge Job</name><description>second</description></Scenario>");
    ScopedWorkingDir inside(folder.Path());
    ScenarioManager* scenarios = ScenarioManager::GetInstance();
    ScenarioListCleared cleared;
    ASSERT_EQ(scenarios->LoadAll(), 2);
    // Both files carry the name "Bridge Job"; index 1 holds b.xml.
    Scenario* second = scenarios->GetScenario(1);

    // The saved scenario carries progress: overtime on, and one building goal with a half-done
    // sub-goal.
    WorldDocument saved("<Scenario><name>Bridge Job</name><overTime>1</overTime>"
                        "<Goal type=\"building\" class=\"Shed\" target=\"1\"><SubGoals><SubGoal>"
                        "<entityID>7</entityID><completion>0.5</completion></SubGoal></SubGoals></Goal></Scenario>");
    {
        AppWorld world;
        world.Load(saved.Root(), true);
        Scenario* loaded = world.GetScenario();
        ASSERT_NE(loaded, nullptr);
        // The first of the name gives way; the second stays as it was.
        EXPECT_EQ(scenarios->GetCount(), 2);
        // The loaded copy takes index 0 in place of a.xml's entry and keeps a.xml as its file
        // name.
        EXPECT_EQ(scenarios->GetScenario(0), loaded);
        EXPECT_EQ(scenarios->GetScenario(1), second);
        EXPECT_EQ(loaded->GetFileName(), "data/scenarios/a.xml");
        EXPECT_TRUE(loaded->IsOverTimeEnabled());

        // A name that is not listed joins the list, which owns it.
        AppWorld other;
        WorldDocument unlisted("<Scenario><name>Unlisted Job</name></Scenario>");
        other.Load(unlisted.Root(), true);
        ASSERT_NE(other.GetScenario(), nullptr);
        EXPECT_EQ(scenarios->FindByName("Unlisted Job"), other.GetScenario());
        EXPECT_EQ(scenarios->GetCount(), 3);
    }
    // The played copy went with its game: the file's scenario is listed
    // again, without the progress; the unlisted one stays as it was played.
    EXPECT_EQ(scenarios->GetCount(), 3);
    // Index 0 is a.xml read again, with overtime off and no goals, so none of the saved progress
    // remains.
    Scenario* fresh = scenarios->GetScenario(0);
    EXPECT_EQ(fresh->GetName(), "Bridge Job");
    EXPECT_EQ(fresh->GetFileName(), "data/scenarios/a.xml");
    EXPECT_FALSE(fresh->IsOverTimeEnabled());
    EXPECT_EQ(fresh->GetGoalCount(), 0);
    EXPECT_NE(scenarios->FindByName("Unlisted Job"), nullptr);
}

}  // namespace
