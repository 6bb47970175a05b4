/*
 * Implements the front-end windows. A local helper, Bind, connects a named layout button to a
 * callback and tooltip, and skips any button the layout lacks. MainWindow's buttons route through
 * the Game and GUIManager singletons. NewGameWindow validates the typed company name, picks a
 * profile name not yet in use, and writes the profile before switching to the project intro at
 * scenario 0. LoadCredits fills two-column grids from XML files for CreditsWindow, and the debug
 * and profiler windows each wrap a text widget and start hidden.
 */
#include "screens/FrontEndWindows.h"

#include "framework/FileIO.h"
#include "framework/Log.h"
#include "game/MessageTexts.h"
#include "game/Game.h"
#include "game/GameWindowTable.h"
#include "gui/GUIManager.h"
#include "gui/layout/Grid.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/TextBox.h"
#include "screens/PlayerWindows.h"
#include "screens/ProjectWindows.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

void Bind(guiWindow* window, const char* name, std::function<bool()> click, const char* tooltip) {
    guiButton* button = nullptr;
    if (!window->FindChild(name, &button)) return;
    // The callback is copied into the click handler, so it stays valid after Bind returns; the
    // click's bool argument is ignored.
    button->SetOnClick([click](bool) { return click(); });
    if (tooltip) button->SetTooltip(tooltip);
}

const char* const kCompanyCharactersMessage = MessageTexts::kCompanyCharacters;
const char* const kCompanyNameMessage = MessageTexts::kCompanyName;
const char* const kFreePlayNameMessage = MessageTexts::kFreePlayName;
const char* const kProfileProblemMessage = MessageTexts::kProfileProblem;

// A "Game" box with Ok alone, the game paused while it is up.
void TellPlayer(const char* text) {
    Game* game = Game::GetInstance();
    // The game is paused before the box opens and unpaused after MessageBox returns.
    game->SetAppPauseState(true);
    GUIManager::GetInstance()->MessageBox(text, "Game", GUI_RESULT_OK, 0);
    game->SetAppPauseState(false);
}

}  // namespace

bool ReturnToMainMenu(guiWindow* from) {
    GUIManager::GetInstance()->SwitchToWindow("main menu", from, GUI_RESULT_OK, true);
    return true;
}

MainWindow::MainWindow(const std::string& layoutFile) : guiWindow(layoutFile) {
    Bind(this, "freeplay button", [this] { return OnFreePlay(); }, "Play any level in any order");
    Bind(this, "newgame button", [this] { return OnNewGame(); }, "Begin a new game");
    Bind(this, "loadgame button", [this] { return OnLoadGame(); }, "Load a saved game");
    Bind(
        this, "options button",
        [] {
            Game::GetInstance()->ShowOptionsWindow();
            return true;
        },
        "Change options");
    Bind(this, "credits button", [this] { return OnCredits(); }, "View credits");
    Bind(this, "quit button", [this] { return OnQuit(); }, "Return to Windows");
}

void MainWindow::Activate() {
    // Clearing the player name and setting the menus game type on every activation means no career
    // or free play state carries back into the menu.
    Game::GetInstance()->SetPlayerName("");
    Game::GetInstance()->SetGameType(GAMETYPE_MENUS);
}

bool MainWindow::OnFreePlay() {
    Game::GetInstance()->SetGameType(GAMETYPE_FREEPLAY);
    GUIManager::GetInstance()->SwitchToWindow("ScenarioSelect window", this, GUI_RESULT_OK, false);
    return true;
}

bool MainWindow::OnNewGame() {
    Game::GetInstance()->SetGameType(GAMETYPE_CAREER);
    GUIManager::GetInstance()->SwitchToWindow("newGame Window", this, GUI_RESULT_OK, true);
    return true;
}

bool MainWindow::OnLoadGame() {
    // A failed load leaves the main menu open; only a successful one closes it.
    if (Game::GetInstance()->DoLoadGame(0)) GUIManager::GetInstance()->CloseWindow(this, GUI_RESULT_OK);
    return true;
}

bool MainWindow::OnCredits() {
    if (CreditsWindow* credits = FindGameWindow<CreditsWindow>()) GUIManager::GetInstance()->DoModal(credits, true);
    return true;
}

bool MainWindow::OnQuit() {
    Game::GetInstance()->RequestQuit();
    return true;
}

// ---------------------------------------------------------------------------

NewGameWindow::NewGameWindow(const std::string& layoutFile) : guiWindow(layoutFile) {
    Bind(this, "cancel button", [this] { return ReturnToMainMenu(this); }, "Return to Main Menu");
    Bind(this, "ok button", [this] { return OnBeginGame(); }, "Begin Game");
    // The box types one character fewer than its limit holds: 35 typed.
    if (FindChild("company name", &m_CompanyNameBox)) m_CompanyNameBox->SetMaxCharacters(kMaxNameLength + 1);
}

void NewGameWindow::Activate() {
    // The default name is restored on every activation, replacing whatever was typed on the last
    // visit.
    if (m_CompanyNameBox) m_CompanyNameBox->SetText("North American Construction Company", 0);
}

bool NewGameWindow::OnBeginGame() {
    std::string name = m_CompanyNameBox ? m_CompanyNameBox->GetText() : std::string();
    // The name becomes a file and a folder of the players folder: it must be
    // one plain name that stays there.
    const int check = Game::CheckSaveName(name);
    // A forbidden character gets its own message; every other result that is not SAVE_NAME_VALID
    // gets the general name message.
    if (check == Game::SAVE_NAME_FORBIDDEN_CHARACTER) {
        TellPlayer(kCompanyCharactersMessage);
        return false;
    }
    if (check != Game::SAVE_NAME_VALID) {
        TellPlayer(kCompanyNameMessage);
        return false;
    }
    // Free play's profile is found by this name in any case: a career under
    // it would share that profile and be taken for free play when loaded.
    const std::string freePlay = kFreePlayPlayer;
    // Sizes are compared first because this three-iterator std::equal reads freePlay for as many
    // characters as name has. The unsigned char casts keep tolower defined for characters above
    // 127.
    if (name.size() == freePlay.size() &&
        std::equal(name.begin(), name.end(), freePlay.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
        TellPlayer(kFreePlayNameMessage);
        return false;
    }
    std::string path = Game::GetPlayerProfile(name);
    if (zuFileIO::FileExists(path)) {
        // When "Acme" already has a profile, "Acme (2)" is tried, then "Acme (3)" and so on. The
        // first number without a profile becomes both the name and the path, and the loop has no
        // upper bound.
        for (int n = 2;; ++n) {
            const std::string candidate = name + " (" + std::to_string(n) + ")";
            if (zuFileIO::FileExists(Game::GetPlayerProfile(candidate))) continue;
            name = candidate;
            path = Game::GetPlayerProfile(candidate);
            break;
        }
    }
    // A career whose profile is not there could record nothing.
    if (!WritePlayerProfile(path)) {
        TellPlayer(kProfileProblemMessage);
        return false;
    }
    Game* game = Game::GetInstance();
    game->SetGameType(GAMETYPE_CAREER);
    game->SetPlayerName(name);
    // Without a ProjectIntro window, the game type and player name are still set but no window
    // switch happens, and the method still returns true.
    if (ProjectIntro* intro = FindGameWindow<ProjectIntro>()) {
        intro->SetScenarioIndex(0);
        GUIManager::GetInstance()->SwitchWindows(intro, this, GUI_RESULT_OK, false);
    }
    return true;
}

// ---------------------------------------------------------------------------

void LoadCredits(const std::string& file, guiGrid* grid) {
    if (!grid) return;
    // A missing or unopenable file returns before any parsing, leaving the grid as it was.
    FILE* in = zuFileIO::FileExists(file) ? zuFileIO::Open(file.c_str(), "rb") : nullptr;
    if (!in) return;
    TiXmlDocument document;
    const bool loaded = zuFileIO::LoadXmlDocument(in, file, document);
    // The file is closed straight after parsing, whether or not the document loaded.
    std::fclose(in);
    if (!loaded) return;
    guiTextBoxParams params;
    params.scroll = false;
    params.edit = false;
    params.foreColor = zuColor(1, 1, 1, 1);
    params.font = "fg_mcn12";
    int row = 0;
    // The row advances in the loop header, so each "Person" element takes exactly one grid row,
    // starting at row 0.
    for (TiXmlElement* person = document.FirstChildElement("Person"); person;
         person = person->NextSiblingElement("Person"), ++row) {
        std::string title, name;
        zuFileIO::ReadStringChild("Title", person, title);
        zuFileIO::ReadStringChild("Name", person, name);
        // static_cast relies on guiTextBoxParams creating a guiTextBox glyph. Each call gives a
        // fresh box to the grid, first for column 0 and then for column 1.
        auto* titleBox = static_cast<guiTextBox*>(params.CreateGlyph());
        titleBox->SetText(title, 0);
        grid->SetCell(row, 0, titleBox);
        auto* nameBox = static_cast<guiTextBox*>(params.CreateGlyph());
        nameBox->SetText(name, 0);
        grid->SetCell(row, 1, nameBox);
    }
}

CreditsWindow::CreditsWindow(const std::string& layoutFile) : guiWindow(layoutFile) {
    guiButton* ok = nullptr;
    if (FindChild("ok button", &ok)) ok->SetOnClick([this](bool) { return CloseWithOk(); });
    FindChild("Veldrin Grid", &m_DeveloperGrid);
    FindChild("Kestrune Grid", &m_PublisherGrid);
    // Both credit files are read once, while the window is being built.
    LoadDeveloperCredits();
    LoadPublisherCredits();
}

void CreditsWindow::LoadDeveloperCredits() { LoadCredits("data/credits/veldrin.xml", m_DeveloperGrid); }

void CreditsWindow::LoadPublisherCredits() { LoadCredits("data/credits/publisher.xml", m_PublisherGrid); }

// ---------------------------------------------------------------------------

DebugWindow::DebugWindow() : guiWindow("DebugWindow.zub") {
    SetPosition(guiVector(464, 450));
    FindChild("OutputBox", &m_OutputBox);
    if (FindChild("InputBox", &m_InputBox))
        m_InputBox->AddHandler(GUIMSG_VALUE_CHANGED, [this](guiMsgWidget) { return OnInput(); });
    SetVisible(false);
}

void DebugWindow::SetOutputText(const std::string& text) {
    if (!m_OutputBox) return;
    // The box is cleared first, so only the text from the latest call is shown.
    m_OutputBox->Clear();
    guiTextParams params;
    params.text = text;
    m_OutputBox->AddItem(params, 0);
}

bool DebugWindow::OnInput() {
    if (!m_InputBox) return true;
    m_InputBox->Select(m_InputBox->GetText());
    SetFocusedChild(m_InputBox);
    return true;
}

ProfilerWindow::ProfilerWindow() : guiWindow("ProfilerWindow.zub") {
    SetPosition(guiVector(0, 0));
    SetSize(guiVector(420, 300));
    FindChild("profiler text", &m_Text);
    SetVisible(false);
}

void ProfilerWindow::SetProfileText(const std::string& text) {
    if (m_Text) m_Text->SetText(text, 0);
}

// Without the "profiler text" box, this returns an empty string.
std::string ProfilerWindow::GetText() const { return m_Text ? m_Text->GetText() : std::string(); }
