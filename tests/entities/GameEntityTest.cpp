// The game entity base: its dated history, its description and state
// elements, random events with their marker, and a hire's greeting.
#include "entities/GameEntity.h"
#include "framework/Timer.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/RandomEventManager.h"
#include "people/Worker.h"
#include "platform/d3dx9/DDSFile.h"
#include "tests/common/RecordingHud.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Only element children are walked, in document order, so the tests can compare the order in which
// Save writes its children; an element with no children gives an empty list.
std::vector<std::string> ChildNames(const TiXmlElement& element) {
    std::vector<std::string> names;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        names.push_back(child->Value());
    return names;
}

// Game seconds at the middle of a day of the year.
float SecondsAtDayOfYear(int day) { return (float(day) - 0.5f) * 20160.0f / 335.0f; }

class GameEntityTest : public ::testing::Test {
protected:
    // Each test gets a fresh AppWorld whose clock starts at zero, which is why undated lines read
    // "Sun, Jan 1st".
    void SetUp() override { world = std::make_unique<AppWorld>(); }
    std::unique_ptr<AppWorld> world;
};

// ---- history -----------------------------------------------------------------------

TEST_F(GameEntityTest, HistoryLinesCarryTheDayOfTheYearWithItsSuffix) {
    GameEntity entity;
    entity.SetWorld(world.get());
    // A history line is the world's date, then " :  " with two spaces, then the text.
    ASSERT_TRUE(entity.AddHistoryLine("Hired"));
    EXPECT_EQ(entity.GetHistory().back(), "Sun, Jan 1st :  Hired");

    struct Row { int day; const char* text; };
    // The suffix follows the whole day number rather than its last digit: only 1, 2 and 3 take
    // "st", "nd" and "rd", so 21 gives "21th" and 101 gives "101th".
    const Row rows[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"},  {12, "12th"},
                        {13, "13th"}, {21, "21th"}, {22, "22th"}, {23, "23th"}, {101, "101th"}, {335, "335th"}};
    for (const Row& row : rows) {
        // The clock is set halfway through the day so rounding cannot tip it into a neighbouring
        // day; day 2 gives 1.5 × 20160 / 335 ≈ 90.3 seconds.
        world->SetSecondsPlayed(SecondsAtDayOfYear(row.day));
        ASSERT_EQ(world->GetDayOfYear(), row.day);
        ASSERT_TRUE(entity.AddHistoryText("Day %d", row.day));
        const std::string& line = entity.GetHistory().back();
        // The day and month names come from the world itself, so only the day-number suffix is
        // fixed by the table.
        const std::string expected = std::string(AppWorld::GetDayName(world->GetDayOfWeek())) + ", " +
                                     AppWorld::GetMonthName(world->GetMonth()) + " " + row.text + " :  Day " +
                                     std::to_string(row.day);
        EXPECT_EQ(line, expected) << "day " << row.day;
    }
}

TEST_F(GameEntityTest, HistoryKeepsTheLastHundredLinesOnlyInsideTheGameWorld) {
    GameEntity entity;
    EXPECT_FALSE(entity.AddHistoryLine("no world"));
    zuWorld plainWorld;
    entity.SetWorld(&plainWorld);
    // A world that is not an AppWorld is refused just like no world at all, and nothing is
    // recorded.
    EXPECT_FALSE(entity.AddHistoryLine("not the game world"));
    EXPECT_TRUE(entity.GetHistory().empty());

    entity.SetWorld(world.get());
    for (int i = 1; i <= 101; ++i) ASSERT_TRUE(entity.AddHistoryText("line %d", i));
    ASSERT_EQ(entity.GetHistory().size(), 100u);
    EXPECT_EQ(entity.GetHistory().front(), "Sun, Jan 1st :  line 2");
    EXPECT_EQ(entity.GetHistory().back(), "Sun, Jan 1st :  line 101");

    // Texts are never read as formats; empty ones and ones that do not fit
    // leave no line.
    EXPECT_TRUE(entity.AddHistoryLine("100%s done"));
    // The "%s" survives as written, which shows the text is copied rather than formatted.
    EXPECT_EQ(entity.GetHistory().back(), "Sun, Jan 1st :  100%s done");
    EXPECT_FALSE(entity.AddHistoryLine(""));
    // A 1024-character text is refused while 1023 characters are accepted; the accepted one still
    // keeps the count at 100.
    EXPECT_FALSE(entity.AddHistoryLine(std::string(1024, 'x')));
    EXPECT_TRUE(entity.AddHistoryLine(std::string(1023, 'x')));
    EXPECT_EQ(entity.GetHistory().size(), 100u);
}

// ---- description and state elements -----------------------------------------------

TEST_F(GameEntityTest, DescriptionFollowsTheModelEntityAndAMissingChildKeepsItsDefault) {
    GameEntity source;
    source.SetMaintenanceCost(250);
    source.SetEventClasses(16);
    source.SetDescription("A small dozer");
    source.SetSoundPath("resources/sounds/dozer");
    source.SetDrawSelectionDecal(false);
    source.SetBigEntity(true);
    TiXmlElement saved("Entity");
    source.Save(&saved);

    zuEntityModel plain;
    plain.SetName("GameEntity");
    TiXmlElement base("Entity");
    plain.Save(&base);
    // A plain model entity with the same name supplies the base children, and GameEntity's six
    // must follow them in exactly this order.
    std::vector<std::string> expected = ChildNames(base);
    for (const char* name : {"maintenanceCost", "registeredEvents", "description", "soundPath", "drawSelectionDecal",
                             "decalSizeModifier"})
        expected.push_back(name);
    EXPECT_EQ(ChildNames(saved), expected);

    GameEntity copy;
    copy.Load(&saved);
    EXPECT_EQ(copy.GetMaintenanceCost(), 250);
    EXPECT_EQ(copy.GetEventClasses(), 16);
    EXPECT_EQ(copy.GetDescription(), "A small dozer");
    EXPECT_EQ(copy.GetSoundPath(), "resources/sounds/dozer");
    EXPECT_FALSE(copy.GetDrawSelectionDecal());
    // SetBigEntity(true) on the source comes back after loading as a decal size modifier of 2.
    EXPECT_FLOAT_EQ(copy.GetDecalSizeModifier(), 2.0f);

    TiXmlElement sparse("Entity");
    TiXmlElement name("name");
    name.InsertEndChild(TiXmlText("Pump"));
    sparse.InsertEndChild(name);
    GameEntity fresh;
    // Only the name is present here, so every other field keeps the constructor's default, and a
    // null element changes nothing.
    fresh.Load(&sparse);
    fresh.Load(nullptr);
    EXPECT_EQ(fresh.GetName(), "Pump");
    EXPECT_EQ(fresh.GetMaintenanceCost(), 0);
    EXPECT_EQ(fresh.GetEventClasses(), 0);
    EXPECT_EQ(fresh.GetDescription(), "<none>");
    EXPECT_EQ(fresh.GetSoundPath(), "");
    EXPECT_TRUE(fresh.GetDrawSelectionDecal());
    EXPECT_FLOAT_EQ(fresh.GetDecalSizeModifier(), 1.0f);
    EXPECT_FALSE(fresh.SetBigEntity(false));
}

TEST_F(GameEntityTest, StateCarriesTheHistoryAfterTheModelEntitysState) {
    GameEntity source;
    source.SetWorld(world.get());
    source.AddHistoryLine("first");
    source.AddHistoryLine("second");
    TiXmlElement saved("EntityState");
    source.SaveState(&saved);

    zuEntityModel plain;
    TiXmlElement base("EntityState");
    plain.SaveState(&base);
    std::vector<std::string> expected = ChildNames(base);
    // Each history line is saved as its own History element after the base state.
    expected.insert(expected.end(), {"History", "History"});
    EXPECT_EQ(ChildNames(saved), expected);

    // Lines read are appended to what the entity holds, empty ones skipped;
    // the limit waits for the next line added.
    TiXmlElement empty("History");
    // One entry is empty and the next History element has no Entry at all; neither adds a line.
    empty.SetAttribute("Entry", "");
    saved.InsertEndChild(empty);
    saved.InsertEndChild(TiXmlElement("History"));
    GameEntity copy;
    copy.SetWorld(world.get());
    for (int i = 0; i < 99; ++i) copy.AddHistoryText("old %d", i);
    copy.LoadState(&saved);
    copy.LoadState(nullptr);
    // 99 old lines plus the 2 loaded give 101, because loading does not trim.
    ASSERT_EQ(copy.GetHistory().size(), 101u);
    EXPECT_EQ(copy.GetHistory()[99], "Sun, Jan 1st :  first");
    EXPECT_EQ(copy.GetHistory()[100], "Sun, Jan 1st :  second");
    copy.AddHistoryLine("third");
    // Adding "third" makes 102 lines, and trimming back to 100 drops "old 0" and "old 1".
    ASSERT_EQ(copy.GetHistory().size(), 100u);
    EXPECT_EQ(copy.GetHistory().front(), "Sun, Jan 1st :  old 2");
}

// ---- random events ---------------------------------------------------------------

TEST_F(GameEntityTest, ARandomEventIsRecordedOnceWhileItsMarkerShows) {
    zuTimer(zuTimerCommand::Stop);
    RandomEvent event;
    event.SetHistoryText("Flat tyre: 50% slower");
    GameEntity entity;
    entity.SetWorld(world.get());

    entity.OnRandomEvent(&event);
    ASSERT_EQ(entity.GetHistory().size(), 1u);
    // The event's text is recorded as written, with the "%" kept.
    EXPECT_EQ(entity.GetHistory().back(), "Sun, Jan 1st :  Flat tyre: 50% slower");
    EXPECT_TRUE(entity.IsEventMarkerShowing());
    // While its marker is still showing, a repeated event adds no line.
    entity.OnRandomEvent(&event);
    EXPECT_EQ(entity.GetHistory().size(), 1u);

    // Selecting takes the marker away at once; the next event shows again
    // and goes by itself once older than 7 seconds.
    entity.SetSelected(true, 0);
    EXPECT_FALSE(entity.IsEventMarkerShowing());
    EXPECT_TRUE(entity.IsSelected());
    entity.OnRandomEvent(&event);
    EXPECT_EQ(entity.GetHistory().size(), 2u);
    // After 69 advances the marker is still there, and two more remove it, so the 7-second limit
    // falls between them.
    for (int i = 0; i < 69; ++i) zuTimer(zuTimerCommand::Advance);
    entity.Update(0.1f);
    EXPECT_TRUE(entity.IsEventMarkerShowing());
    for (int i = 0; i < 2; ++i) zuTimer(zuTimerCommand::Advance);
    entity.Update(0.1f);
    EXPECT_FALSE(entity.IsEventMarkerShowing());

    // Without markers every event is recorded.
    entity.SetShowEventMarkers(false);
    entity.OnRandomEvent(&event);
    entity.OnRandomEvent(&event);
    // With markers off, both calls record a line, taking the count from 2 to 4.
    EXPECT_EQ(entity.GetHistory().size(), 4u);
    EXPECT_FALSE(entity.IsEventMarkerShowing());
    zuTimer(zuTimerCommand::Start);
}

// Deleting the entity must remove it from the random-event targets, the HUD selection and the
// game's entity registry.
TEST_F(GameEntityTest, ADestroyedEntityLeavesTheEventsTheHudAndTheRegistry) {
    Game* game = Game::GetInstance();
    ASSERT_NE(game, nullptr);
    RecordingHud hud;
    PlantedHud planted(&hud);
    RandomEventManager* events = world->GetRandomEventManager();
    ASSERT_NE(events, nullptr);
    const int before = game->GetGameEntityCount();

    auto* entity = new GameEntity();
    // Construction alone registers the entity, at the index just past the earlier count.
    EXPECT_EQ(game->GetGameEntity(before), entity);
    entity->SetWorld(world.get());
    // Targeting the entity for event class 16 also sets its own event classes to 16.
    events->SetTarget(entity, 16);
    EXPECT_EQ(entity->GetEventClasses(), 16);
    hud.SelectEntity(entity, false);
    EXPECT_TRUE(entity->IsHudSelection());
    delete entity;
    EXPECT_TRUE(events->GetTargets().empty());
    EXPECT_EQ(hud.GetSelectedEntity(), nullptr);
    EXPECT_EQ(game->GetGameEntityCount(), before);
}

TEST(GameEntityContent, TheEventMarkerTextureIsThereAndReads) {
    // The texture path is taken relative to the content directory, and the file must parse as a
    // DDS image 64 pixels wide.
    const std::string bytes = ReadFileText(std::string(GAME_CONTENT_DIR "/") + GameEntity::EVENT_MARKER_TEXTURE);
    DDSImage image;
    std::string error;
    EXPECT_TRUE(ReadDDS(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, error)) << error;
    EXPECT_EQ(image.width, 64u);
}

// ---- hires -----------------------------------------------------------------------

TEST_F(GameEntityTest, AHiredWorkerSaysNewhire) {
    Worker worker;
    Person::SetLastVoiceTime(-1000.0f);  // no other voice in the last second
    // A Worker's hire greeting is the "newhire" line.
    worker.OnHired();
    EXPECT_EQ(worker.GetLastSaid(), "newhire");
    GameEntity machine;
    machine.OnHired();  // nothing to say, nothing breaks
}

}  // namespace
