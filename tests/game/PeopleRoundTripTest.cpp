// People in a whole game: the sample site's free play begun, three people
// made from their init data at the person spawn point and sent across the
// site; they walk with the walk clip, arrive and idle. Saved halfway and
// loaded into a fresh game, both games agree element by element, and again
// after both run on for the same frames from the same random numbers.
#include "entities/PersonSpawnPoint.h"
#include "entities/GameTask.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "framework/Random.h"
#include "game/ScenarioManager.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "models/AnimChannel.h"
#include "models/Model.h"
#include "people/NameGenerator.h"
#include "people/Person.h"
#include "platform/d3d9/D3D9Config.h"
#include "screens/FrontEndWindows.h"
#include "screens/GameWindows.h"
#include "screens/PlayerWindows.h"
#include "screens/ProjectWindows.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "world/Entity.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr float kFrameSeconds = 1.0f / 30.0f;
const char* const kSaved = "data/Players/Free Play Construction Company/People.xml";

bool Wants(zuModel* model, const std::string& clip) {
    zuActiveAnim* anim = model ? model->GetChannel(0)->FindAnimation(clip) : nullptr;
    return anim && anim->fadeFinal > 0.0f;
}

// Two values agree: the same text, or numbers equal to the digits compared.
double g_Tolerance = 1e-5;
bool Agree(const char* a, const char* b) {
    const std::string x = a ? a : "", y = b ? b : "";
    if (x == y) return true;
    char* endX = nullptr;
    char* endY = nullptr;
    const double u = std::strtod(x.c_str(), &endX), v = std::strtod(y.c_str(), &endY);
    if (x.empty() || y.empty() || *endX || *endY) return false;
    return std::fabs(u - v) <= g_Tolerance * std::max({1.0, std::fabs(u), std::fabs(v)});
}

void Compare(const TiXmlElement* a, const TiXmlElement* b, const std::string& path, std::vector<std::string>& out) {
    const std::string here = path + "/" + a->Value();
    // The clips run on the application's clock, not on the game's frames.
    if (std::string(a->Value()) == "animData") return;
    if (!Agree(a->GetText(), b->GetText()))
        out.push_back(here + ": " + (a->GetText() ? a->GetText() : "") + " | " + (b->GetText() ? b->GetText() : ""));
    for (const TiXmlAttribute* attribute = a->FirstAttribute(); attribute; attribute = attribute->Next()) {
        const char* other = b->Attribute(attribute->Name());
        if (!other || !Agree(other, attribute->Value()))
            out.push_back(here + "@" + attribute->Name() + ": " + attribute->Value() + " | " + (other ? other : "-"));
    }
    const TiXmlElement* childA = a->FirstChildElement();
    const TiXmlElement* childB = b->FirstChildElement();
    for (int i = 0; childA && childB; childA = childA->NextSiblingElement(), childB = childB->NextSiblingElement(), ++i) {
        if (std::string(childA->Value()) != childB->Value()) {
            out.push_back(here + "[" + std::to_string(i) + "]: <" + childA->Value() + "> | <" + childB->Value() + ">");
            return;
        }
        Compare(childA, childB, here + "[" + std::to_string(i) + "]", out);
    }
    if (childA || childB) out.push_back(here + ": a different number of children");
}

std::string Differences(const std::string& first, const std::string& second) {
    TiXmlDocument a, b;
    if (!a.LoadFile(first.c_str()) || !b.LoadFile(second.c_str())) return "unreadable";
    std::vector<std::string> out;
    Compare(a.RootElement(), b.RootElement(), "", out);
    std::ostringstream text;
    for (size_t i = 0; i < out.size() && i < 40; ++i) text << out[i] << "\n";
    return text.str();
}

class PeopleRoundTrip : public ::testing::Test {
protected:
    PeopleRoundTrip() {
        fs::copy(GAME_CONTENT_DIR, content, fs::copy_options::recursive);
        cwd = std::make_unique<ScopedWorkingDir>(content.string());
        d3d9::ResetConfig();
        d3d9::Config().forceNullBackend = true;
        graphics = std::make_unique<zuGraphicsManager>();
        graphics->Initialize(nullptr, nullptr, nullptr, false);
        gui = std::make_unique<GUIManager>();
        for (const char* folder : {"ui", "ui/common", "resources"}) zuFileIO::GetInstance()->AddSearchPath(folder);
        zuInitMgr::GetInstance()->LoadFolder("InitData");
        ScenarioManager::GetInstance()->LoadAll();
        names.Initialize("data/names");
        saveWindow = new SaveGameWindow("UI/qor_savegame.zub");
        gui->AddWindow(saveWindow);
        gui->CloseWindow(saveWindow, GUI_RESULT_OK);
        hud = new GameHudWindow("UI/qor_hud.zub");
        gui->AddWindow(hud);
        gui->CloseWindow(hud, GUI_RESULT_OK);
        menu = new MainWindow("ui/qor_main.zub");
        gui->AddWindow(menu);
        gui->SetModalCallback([this] {
            if (saveWindow->IsVisible()) {
                saveWindow->SetFileName("People");
                gui->CloseWindow(saveWindow, GUI_RESULT_OK);
                return true;
            }
            for (const char* name : {"message box", "events window", "hint window"}) {
                guiWindow* window = gui->FindWindow(name);
                if (window && window->IsVisible()) {
                    gui->CloseWindow(window, GUI_RESULT_OK);
                    return true;
                }
            }
            return false;
        });
    }
    ~PeopleRoundTrip() override {
        if (game) EndGame();
        gui->SetModalCallback(nullptr);
        gui.reset();
        graphics.reset();
        ScenarioManager::GetInstance()->FreeAll();
        zuInitMgr::GetInstance()->Clear();
        for (const char* folder : {"ui", "ui/common", "resources"}) zuFileIO::GetInstance()->RemoveSearchPath(folder);
        d3d9::ResetConfig();
    }

    void NewGame() {
        game = std::make_unique<Game>();
        game->SetHudWindow(hud);
    }
    void EndGame() {
        hud->ActivateWorld(false, false);
        game.reset();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) graphics->Update(kFrameSeconds);
    }
    std::string Snapshot(const std::string& name) {
        const std::string path = (fs::path(dir.Path()) / (name + ".xml")).string();
        EXPECT_TRUE(game->GetWorld()->SaveFile(path, true));
        return path;
    }
    std::vector<Person*> People() {
        std::vector<Person*> people;
        if (AppWorld* world = dynamic_cast<AppWorld*>(game->GetWorld()))
            for (Person* person : world->GetPeople())
                people.push_back(person);
        return people;
    }

    TempDir dir;
    fs::path content = fs::path(dir.Path()) / "content";
    std::unique_ptr<ScopedWorkingDir> cwd;
    SingletonSlotGuard<zuApp> keepGame;
    SingletonSlotGuard<zuGraphicsManager> keepGraphics;
    SingletonSlotGuard<GUIManager> keepGui;
    SingletonSlotGuard<zuNameGenerator> keepNames;
    zuNameGenerator names;
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<GUIManager> gui;
    std::unique_ptr<Game> game;
    SaveGameWindow* saveWindow = nullptr;
    GameHudWindow* hud = nullptr;
    MainWindow* menu = nullptr;
};

TEST_F(PeopleRoundTrip, ThreePeopleWalkAcrossTheSiteThroughASaveAndALoad) {
    SeedRandom(7);
    NewGame();
    game->SetPlayerName(kFreePlayPlayer);
    ASSERT_TRUE(BeginJob(3, GAMETYPE_FREEPLAY, menu));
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
        EXPECT_TRUE(Wants(people[i]->GetModel(), "idle") || Wants(people[i]->GetModel(), "idle2") ||
                    Wants(people[i]->GetModel(), "idle3"));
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
    g_Tolerance = 1e-3;
    EXPECT_EQ(Differences(afterRun, loadedAfterRun), "");
    g_Tolerance = 1e-5;
}

}  // namespace
