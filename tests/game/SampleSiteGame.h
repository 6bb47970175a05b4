// A whole game on the null device for the save-and-load tests: the content
// copied to a folder of the test's own, the init data and scenarios loaded,
// the save window, HUD and main menu built, and a modal callback that names
// the save and answers every box. Also the element-by-element comparison of
// two saved games.
#pragma once

#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "game/Game.h"
#include "game/ScenarioManager.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "models/ClipClock.h"
#include "platform/d3d9/D3D9Config.h"
#include "screens/FrontEndWindows.h"
#include "screens/GameWindows.h"
#include "screens/PlayerWindows.h"
#include "screens/ProjectWindows.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"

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

namespace sample_site {

constexpr float kFrameSeconds = 1.0f / 30.0f;

// Two values of a saved game agree: the same text, or numbers that differ
// only past the digits compared (the file keeps 7 significant digits of a
// float).
inline bool Agree(const char* a, const char* b, double tolerance) {
    const std::string x = a ? a : "", y = b ? b : "";
    if (x == y) return true;
    char* endX = nullptr;
    char* endY = nullptr;
    const double u = std::strtod(x.c_str(), &endX), v = std::strtod(y.c_str(), &endY);
    if (x.empty() || y.empty() || *endX || *endY) return false;
    return std::fabs(u - v) <= tolerance * std::max({1.0, std::fabs(u), std::fabs(v)});
}

// How two saved games are compared: the tolerance of numbers and the
// elements left out with everything under them.
struct Comparison {
    double tolerance = 1e-5;
    std::vector<std::string> skipped;
};

// Every difference of two saved games, element by element, as "path: this |
// that" lines.
inline void Compare(const TiXmlElement* a, const TiXmlElement* b, const std::string& path,
                    const Comparison& how, std::vector<std::string>& out) {
    const std::string here = path + "/" + a->Value();
    if (std::find(how.skipped.begin(), how.skipped.end(), a->Value()) != how.skipped.end()) return;
    const char* textA = a->GetText();
    const char* textB = b->GetText();
    if (!Agree(textA, textB, how.tolerance))
        out.push_back(here + ": " + (textA ? textA : "") + " | " + (textB ? textB : ""));
    for (const TiXmlAttribute* attribute = a->FirstAttribute(); attribute; attribute = attribute->Next()) {
        const char* other = b->Attribute(attribute->Name());
        if (!other || !Agree(other, attribute->Value(), how.tolerance))
            out.push_back(here + "@" + attribute->Name() + ": " + attribute->Value() + " | " + (other ? other : "-"));
    }
    const TiXmlElement* childA = a->FirstChildElement();
    const TiXmlElement* childB = b->FirstChildElement();
    int index = 0;
    for (; childA && childB; childA = childA->NextSiblingElement(), childB = childB->NextSiblingElement(), ++index) {
        if (std::string(childA->Value()) != childB->Value()) {
            out.push_back(here + "[" + std::to_string(index) + "]: <" + childA->Value() + "> | <" + childB->Value() +
                          ">");
            return;
        }
        Compare(childA, childB, here + "[" + std::to_string(index) + "]", how, out);
    }
    if (childA || childB) out.push_back(here + ": a different number of children");
}

inline std::vector<std::string> CompareFiles(const std::string& first, const std::string& second,
                                             const Comparison& how = {}) {
    TiXmlDocument a, b;
    std::vector<std::string> out;
    if (!a.LoadFile(first.c_str()) || !b.LoadFile(second.c_str())) {
        out.push_back("unreadable");
        return out;
    }
    Compare(a.RootElement(), b.RootElement(), "", how, out);
    return out;
}

// The first 40 lines, for a failure message.
inline std::string Lines(const std::vector<std::string>& lines) {
    std::ostringstream text;
    for (size_t i = 0; i < lines.size() && i < 40; ++i) text << lines[i] << "\n";
    return text.str();
}

class SampleSiteGame : public ::testing::Test {
protected:
    SampleSiteGame() {
        std::filesystem::copy(GAME_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        cwd = std::make_unique<ScopedWorkingDir>(content.string());
        d3d9::ResetConfig();
        d3d9::Config().forceNullBackend = true;
        // Clips play by one clock for the whole process, and how a loaded
        // game's clips line up with the saved game's frames hangs on the
        // clock's rounding: every game here starts it from 0, whatever
        // earlier tests in the process ran.
        zuClipClock::Reset();
        graphics = std::make_unique<zuGraphicsManager>();
        graphics->Initialize(nullptr, nullptr, nullptr, false);
        gui = std::make_unique<GUIManager>();
        for (const char* folder : {"ui", "ui/common", "resources"}) zuFileIO::GetInstance()->AddSearchPath(folder);
        zuInitMgr::GetInstance()->LoadFolder("InitData");
        ScenarioManager::GetInstance()->LoadAll();
        saveWindow = new SaveGameWindow("UI/qor_savegame.zub");
        gui->AddWindow(saveWindow);
        gui->CloseWindow(saveWindow, GUI_RESULT_OK);
        hud = new GameHudWindow("UI/qor_hud.zub");
        gui->AddWindow(hud);
        gui->CloseWindow(hud, GUI_RESULT_OK);
        menu = new MainWindow("ui/qor_main.zub");
        gui->AddWindow(menu);
        // The player names the save; every box is answered.
        gui->SetModalCallback([this] {
            if (saveWindow->IsVisible()) {
                saveWindow->SetFileName(saveName);
                gui->CloseWindow(saveWindow, GUI_RESULT_OK);
                return true;
            }
            guiWindow* box = gui->FindWindow("message box");
            if (box && box->IsVisible()) {
                ++messageBoxes;
                gui->CloseWindow(box, GUI_RESULT_OK);
                return true;
            }
            guiWindow* event = gui->FindWindow("events window");
            if (event && event->IsVisible()) {
                gui->CloseWindow(event, eventAnswer);
                return true;
            }
            guiWindow* hint = closeHints ? gui->FindWindow("hint window") : nullptr;
            if (hint && hint->IsVisible()) {
                gui->CloseWindow(hint, GUI_RESULT_OK);
                return true;
            }
            return false;
        });
    }
    ~SampleSiteGame() override {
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
        if (!playerName.empty()) game->SetPlayerName(playerName);
    }
    void EndGame() {
        hud->ActivateWorld(false, false);
        game.reset();
    }
    // The frames of the game's world, at the game's speed, as the graphics
    // manager drives them.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) graphics->Update(kFrameSeconds);
    }
    std::string Snapshot(const std::string& name) {
        const std::string path = (std::filesystem::path(dir.Path()) / (name + ".xml")).string();
        EXPECT_TRUE(game->GetWorld()->SaveFile(path, true));
        return path;
    }

    TempDir dir;
    std::filesystem::path content = std::filesystem::path(dir.Path()) / "content";
    std::unique_ptr<ScopedWorkingDir> cwd;
    SingletonSlotGuard<zuApp> keepGame;
    SingletonSlotGuard<zuGraphicsManager> keepGraphics;
    SingletonSlotGuard<GUIManager> keepGui;
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<GUIManager> gui;
    std::unique_ptr<Game> game;
    SaveGameWindow* saveWindow = nullptr;
    GameHudWindow* hud = nullptr;
    MainWindow* menu = nullptr;
    // Set by the test before it saves or begins a game.
    std::string saveName;
    std::string playerName;
    int eventAnswer = GUI_RESULT_YES;
    bool closeHints = false;
    int messageBoxes = 0;
};

}  // namespace sample_site
