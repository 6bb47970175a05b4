// People in a whole game: the sample site's free play begun, three people
// made from their init data at the person spawn point and sent across the
// site; they walk with the walk clip, arrive and idle. Saved halfway and
// loaded into a fresh game, both games agree element by element, and again
// after both run on for the same frames from the same random numbers.
#include "entities/PersonSpawnPoint.h"
#include "entities/GameTask.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "framework/Random.h"
#include "models/AnimChannel.h"
#include "models/Model.h"
#include "people/NameGenerator.h"
#include "people/Person.h"
#include "tests/common/SingletonSlot.h"
#include "tests/game/SampleSiteGame.h"
#include "world/Entity.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kSaved = "data/Players/Free Play Construction Company/People.xml";

bool Wants(zuModel* model, const std::string& clip) {
    zuActiveAnim* anim = model ? model->GetChannel(0)->FindAnimation(clip) : nullptr;
    return anim && anim->fadeFinal > 0.0f;
}

std::string Differences(const std::string& first, const std::string& second, double tolerance = 1e-5) {
    sample_site::Comparison how;
    how.tolerance = tolerance;
    // The clips run on the application's clock, not on the game's frames.
    how.skipped = {"animData"};
    return sample_site::Lines(sample_site::CompareFiles(first, second, how));
}

class PeopleRoundTrip : public sample_site::SampleSiteGame {
protected:
    PeopleRoundTrip() {
        names.Initialize("data/names");
        saveName = "People";
        eventAnswer = GUI_RESULT_OK;
        closeHints = true;
    }
    // The game ends while the names it drew from are still there.
    ~PeopleRoundTrip() override {
        if (game) EndGame();
    }

    std::vector<Person*> People() {
        std::vector<Person*> people;
        if (AppWorld* world = dynamic_cast<AppWorld*>(game->GetWorld()))
            for (Person* person : world->GetPeople())
                people.push_back(person);
        return people;
    }

    SingletonSlotGuard<zuNameGenerator> keepNames;
    zuNameGenerator names;
};

TEST_F(PeopleRoundTrip, ThreePeopleWalkAcrossTheSiteThroughASaveAndALoad) {
    SeedRandom(7);
    NewGame();
    game->SetPlayerName(kFreePlayPlayer);
    ASSERT_TRUE(BeginJob(0, GAMETYPE_FREEPLAY, menu));
    auto* world = dynamic_cast<AppWorld*>(game->GetWorld());
    ASSERT_NE(world, nullptr);
    PersonSpawnPoint* spawn = world->GetPersonSpawnPoint();
    ASSERT_NE(spawn, nullptr);
    const D3DXVECTOR3 at = spawn->GetPosition();
    const D3DXVECTOR2 goals[3] = {{256.0f, 262.0f}, {276.0f, 266.0f}, {300.0f, 262.0f}};
    std::vector<D3DXVECTOR2> targets;
    for (int i = 0; i < 3; ++i) {
        auto* person = dynamic_cast<Person*>(zuEntity::CreateFromInitData("Person_Worker", world));
        ASSERT_NE(person, nullptr);
        const D3DXVECTOR3 place(at.x + 2.0f * static_cast<float>(i - 1), at.y, at.z);
        person->SetPosition(&place);
        EXPECT_FALSE(person->GetFirstName().empty());
        EXPECT_EQ(person->GetSoundSetName(), "resources/sounds/voiceovers/worker");
        ASSERT_TRUE(person->GoToPosition(goals[i].x, goals[i].y, true));
        auto* task = dynamic_cast<GoToPositionTask*>(person->GetCurrentTask());
        ASSERT_NE(task, nullptr);
        targets.emplace_back(task->posX, task->posY);
    }
    ASSERT_EQ(People().size(), 3u);

    // Under way: each walks with the walk clip.
    Run(45);
    for (Person* person : People()) {
        EXPECT_NE(person->GetPath(), nullptr);
        EXPECT_TRUE(Wants(person->GetModel(), "walk"));
    }
    ASSERT_TRUE(game->DoSaveGame(true));
    ASSERT_TRUE(fs::exists(kSaved));
    const std::string atSave = Snapshot("first at the save");
    auto runOn = [this] {
        SeedRandom(11);
        Run(450);
    };
    runOn();
    const std::string afterRun = Snapshot("first after the run");
    std::vector<Person*> people = People();
    ASSERT_EQ(people.size(), 3u);
    for (size_t i = 0; i < people.size(); ++i) {
        SCOPED_TRACE(people[i]->GetFullName());
        EXPECT_EQ(people[i]->GetPath(), nullptr);
        EXPECT_EQ(people[i]->GetCurrentTask(), nullptr);
        const D3DXVECTOR3 p = people[i]->GetPosition();
        EXPECT_LT(std::hypot(p.x - targets[i].x, p.z - targets[i].y), 3.0f);
        // Standing, with one of the idles: a reloop picks any of the five.
        bool idle = false;
        for (const char* clip : {"idle", "idle2", "idle3", "idle4", "idle5"})
            idle = idle || Wants(people[i]->GetModel(), clip);
        EXPECT_TRUE(idle);
    }
    EndGame();

    NewGame();
    ASSERT_TRUE(game->LoadGame("Data/Players/Free Play Construction Company/People.xml"));
    ASSERT_EQ(People().size(), 3u);
    const std::string loaded = Snapshot("second at the load");
    EXPECT_EQ(Differences(atSave, loaded), "");
    runOn();
    const std::string loadedAfterRun = Snapshot("second after the run");
    // The saved floats keep 7 digits; walking on from them moves the last ones.
    EXPECT_EQ(Differences(afterRun, loadedAfterRun, 1e-3), "");
}

}  // namespace
