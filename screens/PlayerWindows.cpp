/*
 * Keeps each player's career profile, an XML file with one entry per level that gains "attempted"
 * and "profit" children as levels are played, and runs three windows over the players folder.
 * WritePlayerProfile makes the profile, RecordLevelResult updates it, and
 * PlayerStatusWindow::Activate reads it into a grid of LevelGridCell rows with a total. Activate
 * also sets m_NextLevel and m_CurrentLevel, which the continue, restart and replay buttons then
 * use. SetPlayer must be called before Activate, because it sets the profile and save paths that
 * Activate reads. LoadGameWindow lists and deletes players, and SaveGameWindow lists a folder's
 * saved games, which are told apart from other XML files by reading only the first bytes of each.
 */
#include "screens/PlayerWindows.h"

#include "framework/FileIO.h"
#include "framework/FileIterator.h"
#include "framework/Log.h"
#include "framework/SafeFile.h"
#include "game/MessageTexts.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/GameWindowTable.h"
#include "game/HudPort.h"
#include "game/Scenario.h"
#include "game/ScenarioManager.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/layout/Grid.h"
#include "gui/layout/ListBox.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/TextBox.h"
#include "platform/win32/FileSystem.h"
#include "screens/FrontEndWindows.h"
#include "screens/ProjectWindows.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Status colours: red marks a loss or failed attempt, green a profit, grey an even result and the
// description of a level never played, and white a level in progress.
const zuColor kRed(1, 0, 0, 1);
const zuColor kGreen(0, 1, 0, 1);
const zuColor kGrey(0.75f, 0.75f, 0.75f, 1);
const zuColor kWhite(1, 1, 1, 1);

// More levels than any career has: a profile that lists more is damaged, and
// a cell for each would take the memory and time of thousands of widgets.
const int kMaxListedLevels = 256;

// The name of a listed file without its closing ".xml" (in any case): a
// name that holds ".xml" further in names its own file, not another's.
std::string CutXmlExtension(const std::string& name) {
    // Only the last four characters are compared, after lowering their case. For example,
    // "Save1.XML" becomes "Save1", while "a.xml.bak" and names shorter than four characters come
    // back unchanged.
    if (name.size() < 4) return name;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".xml" ? name.substr(0, name.size() - 4) : name;
}

// Whether the file is a saved game: its first element, after any
// declaration, comments and document type, is the world the game writes.
// Only the head is read: saves run to megabytes.
bool IsSavedGame(const std::string& path) {
    // The file is read in binary so that the byte order mark and line ends arrive exactly as they
    // are stored.
    FILE* file = zuFileIO::Open(path.c_str(), "rb");
    if (!file) return false;
    // Only this much is read. A prolog longer than the buffer leaves an item unclosed, and the
    // file then counts as no save.
    char head[1024];
    const size_t size = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    std::string_view text(head, size);
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Each pass skips whitespace and one prolog item: a declaration or processing instruction
    // ending in "?>", a comment ending in "-->", or a document type ending in ">". "<!--" is
    // tested before "<!" because a comment that contains ">" would otherwise end too early.
    for (;;) {
        const size_t start = text.find_first_not_of(" \t\r\n");
        // A head that is empty or holds only whitespace is not a save.
        if (start == std::string_view::npos) return false;
        text.remove_prefix(start);
        const char* close = text.starts_with("<?")     ? "?>"
                            : text.starts_with("<!--") ? "-->"
                            : text.starts_with("<!")   ? ">"
                                                       : nullptr;
        if (!close) break;
        const size_t end = text.find(close);
        if (end == std::string_view::npos) return false;
        text.remove_prefix(end + std::char_traits<char>::length(close));
    }
    const std::string_view root = "<World";
    // The tag name must end right after "World". "<World>", "<World/>" and "<World version=...>"
    // pass. "<Worlds>", and a head that is cut off just after "<World", do not.
    if (!text.starts_with(root) || text.size() == root.size()) return false;
    const char next = text[root.size()];
    return next == '>' || next == '/' || std::isspace(static_cast<unsigned char>(next));
}

// The saved games of a folder (named with its closing separator), as file
// names. Other files there are not the game's: a player's folder may be his
// own link to where he keeps other things.
std::vector<std::string> SavedGamesIn(const std::string& folder) {
    // The names come back without the folder. Each candidate is opened once so that its head can
    // be checked.
    std::vector<std::string> saves;
    for (zuFileIterator it(folder + "*.xml", 0), end; it != end; ++it)
        if (IsSavedGame(folder + *it)) saves.push_back(*it);
    return saves;
}

// A profit as the status window counts it: whole dollars, an unreadable
// value as none, and a value no job can make held at a billion either way so
// that totals stay exact and a gain never turns into a loss.
long long WholeProfit(float profit) {
    // The clamp happens in double before truncating toward zero. For example, 3.7e12 becomes
    // 1000000000 and -12.9 becomes -12. Even 256 levels at the limit add up to 2.56e11, which a
    // long long holds exactly.
    const double limit = 1e9;
    if (std::isnan(profit)) return 0;
    return static_cast<long long>(std::trunc(std::clamp(static_cast<double>(profit), -limit, limit)));
}

// Returns false when the file is missing, cannot be opened, or does not parse. Activate calls
// FileExists again afterwards to tell a missing profile from a damaged one.
bool LoadDocument(const std::string& path, TiXmlDocument& document) {
    if (!zuFileIO::FileExists(path)) return false;
    FILE* file = zuFileIO::Open(path.c_str(), "rb");
    if (!file) return false;
    const bool loaded = zuFileIO::LoadXmlDocument(file, path, document);
    std::fclose(file);
    return loaded;
}

// Whole or not at all: a failed write leaves the file there as it was.
bool SaveDocument(TiXmlDocument& document, const std::string& path) {
    // The && chain stops at the first failure. A failed open writes nothing, and a failed SaveFile
    // never reaches Commit.
    zuSafeFile file;
    return file.Open(path) && document.SaveFile(file.File()) && file.Commit();
}

// "Data" and "Data/Players", made when missing.
bool MakePlayersFolder() {
    // One trailing separator is dropped so that the last part is not empty. For "Data/Players/",
    // the loop first makes "Data" and then "Data/Players", stopping at the first part that sits
    // behind a link or cannot be created.
    std::string folder = Game::GetPlayersFolder();
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    std::string path;
    size_t start = 0;
    // Using <= lets the last part, which has no separator after it, be handled. After it, start is
    // size+1 and the loop ends.
    while (start <= folder.size()) {
        size_t end = folder.find_first_of("/\\", start);
        if (end == std::string::npos) end = folder.size();
        path += folder.substr(start, end - start);
        if (zuSafeFile::IsBehindLink(path)) return false;
        if (!zuFileIO::FileExists(path) && !CreateDirectoryA(path.c_str(), nullptr)) return false;
        path += '/';
        start = end + 1;
    }
    return zuFileIO::FileExists(folder);
}

// A HUD whose world is not active counts as none, so callers need only one null check.
HudPort* ActiveHud() {
    HudPort* hud = GetHudPort();
    return hud && hud->IsWorldActive() ? hud : nullptr;
}

// The running game's world goes with the HUD's hold on it. The application
// keeps its HUD, which the world takes off it as it goes: the next level
// begun from here needs it.
void LeaveRunningGame() {
    HudPort* hud = ActiveHud();
    if (!hud) return;
    Game* game = Game::GetInstance();
    guiWindow* window = game->GetHudWindow();
    hud->ActivateWorld(false, true);
    game->SetHudWindow(window);
}

}  // namespace

// The profile is always rebuilt whole: a default icon, then one level entry per scenario of game
// type 0, in the manager's order. Null scenarios are skipped. Without a manager, an empty "levels"
// element is still written. Returns false, with a log entry, when the folder cannot be made or the
// file cannot be written.
bool WritePlayerProfile(const std::string& path) {
    if (!MakePlayersFolder()) {
        g_Log.Log(0x501, "Unable to create the players folder '%s'.", Game::GetPlayersFolder().c_str());
        return false;
    }
    TiXmlDocument document;
    TiXmlElement* root = new TiXmlElement("data");
    document.LinkEndChild(root);
    zuFileIO::AddTextElement(root, "playerIcon", "UI/icons/playerIcon1.bmp");
    TiXmlElement* levels = zuFileIO::AddElement(root, "levels");
    if (ScenarioManager* scenarios = ScenarioManager::GetInstance()) {
        const int count = scenarios->CountByGameType(0);
        for (int i = 0; i < count; ++i) {
            Scenario* level = scenarios->FindByType(0, i);
            if (!level) continue;
            TiXmlElement* entry = zuFileIO::AddElement(levels, "level");
            zuFileIO::AddTextElement(entry, "name", level->GetName());
        }
    }
    if (!SaveDocument(document, path)) {
        g_Log.Log(0x501, "Unable to write the player profile '%s'.", path.c_str());
        return false;
    }
    return true;
}

// Every level entry whose name matches is marked attempted, so duplicate names are all updated.
// Only a win writes the raw float profit, and a later loss leaves an earlier profit in place,
// which Activate then still shows. A profile that cannot be read, or has no "levels" element, is
// left unwritten and false is returned.
bool RecordLevelResult(const std::string& path, const std::string& scenarioName, bool won, float profit) {
    TiXmlDocument document;
    TiXmlElement* root = LoadDocument(path, document) ? document.RootElement() : nullptr;
    TiXmlElement* levels = root ? zuFileIO::FindChildElement(root, "levels") : nullptr;
    if (!levels) {
        g_Log.Log("Unable to record the result of '%s' in the player profile '%s'.", scenarioName.c_str(),
                  path.c_str());
        return false;
    }
    for (TiXmlElement* level = levels->FirstChildElement("level"); level;
         level = level->NextSiblingElement("level")) {
        std::string name;
        if (!zuFileIO::ReadStringChild("name", level, name) || name != scenarioName) continue;
        // Replacing an existing child, rather than adding another, keeps one "attempted" and one
        // "profit" child per level.
        if (zuFileIO::FindChildElement(level, "attempted"))
            zuFileIO::ReplaceBoolChild(level, "attempted", true);
        else
            zuFileIO::WriteBoolElement(level, "attempted", true);
        if (!won) continue;
        if (zuFileIO::FindChildElement(level, "profit"))
            zuFileIO::ReplaceFloatChild(level, "profit", profit);
        else
            zuFileIO::WriteFloatElement(level, "profit", profit);
    }
    if (!SaveDocument(document, path)) {
        g_Log.Log(0x501, "Unable to write the player profile '%s'.", path.c_str());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

namespace {

// The cell's layout, read from its file once: a profile may list many
// levels, and each cell is built from these bytes.
guiGlyph* LoadLevelCellTree() {
    // The bytes are cached for the whole run. If a read yields nothing, the cache stays empty, so
    // the next call tries again and logs again. Every call parses its own stream, so no two cells
    // share widgets.
    static std::string bytes;
    if (bytes.empty()) {
        zuFileIO* files = zuFileIO::GetInstance();
        if (files) {
            zuManagedStream stream = files->OpenStream("ui/qor_level_cell.zub", ZU_FILE_BINARY);
            std::ostringstream copy;
            copy << stream.GetStream().rdbuf();
            bytes = copy.str();
        }
        if (bytes.empty()) {
            g_Log.Log(0x501, "Unable to load layout '%s'.", "ui/qor_level_cell.zub");
            return nullptr;
        }
    }
    std::istringstream in(bytes);
    return LoadGlyphFromStream(in);
}

}  // namespace

// The child lookups run only when the layout loaded. Otherwise the boxes are never bound, and each
// setter below checks its box before use.
LevelGridCell::LevelGridCell() {
    if (guiGlyph* tree = LoadLevelCellTree()) {
        AddChild(tree, nullptr);
        FindChild("description", &m_DescriptionBox);
        FindChild("profit", &m_ProfitBox);
        FindChild("amount", &m_AmountBox);
    }
}

void LevelGridCell::SetDescription(const std::string& text) {
    if (m_DescriptionBox) m_DescriptionBox->SetText(text, 0);
}

void LevelGridCell::SetAmount(const std::string& text) {
    if (m_AmountBox) m_AmountBox->SetText(text, 0);
}

// Any status, even an unknown value or a missing profit box, sets m_HasResult. OnLevelSelected
// reads that flag to enable the replay button. A failed attempt also clears the amount, since no
// profit exists.
void LevelGridCell::SetStatus(int status) {
    m_HasResult = true;
    if (!m_ProfitBox) return;
    switch (status) {
    case LEVEL_LOSS:
        m_ProfitBox->SetColor(kRed);
        m_ProfitBox->SetText("Loss", 0);
        break;
    case LEVEL_EVEN:
        m_ProfitBox->SetColor(kGrey);
        m_ProfitBox->SetText("Even", 0);
        break;
    case LEVEL_PROFIT:
        m_ProfitBox->SetColor(kGreen);
        m_ProfitBox->SetText("Profit", 0);
        break;
    case LEVEL_IN_PROGRESS:
        m_ProfitBox->SetColor(kWhite);
        m_ProfitBox->SetText("In-Progress", 0);
        break;
    case LEVEL_FAILED_ATTEMPT:
        m_ProfitBox->SetColor(kRed);
        m_ProfitBox->SetText("Failed Attempt", 0);
        SetAmount("");
        break;
    default:
        break;
    }
}

// Used for a level never attempted. It greys the description and empties both texts, and does not
// touch m_HasResult.
void LevelGridCell::Reset() {
    if (m_DescriptionBox) m_DescriptionBox->SetColor(kGrey);
    if (m_ProfitBox) m_ProfitBox->SetText("", 0);
    SetAmount("");
}

// ---------------------------------------------------------------------------

PlayerStatusWindow::PlayerStatusWindow(const std::string& layoutFile) : guiWindow(layoutFile) {
    zuLogScope scope("PlayerStatusWindow::PlayerStatusWindow");
    g_Log.Log("Initializing player status window with GUI file: %s", layoutFile.c_str());
    // Each missing child is logged and its field stays unbound. Everything later checks the field
    // before use.
    auto missing = [](const char* text) { g_Log.Log(0x501, "%s", text); };
    if (!FindChild("player name", &m_PlayerNameBox)) missing("Couldn't find player name element.");
    if (FindChild("Levels Grid", &m_LevelsGrid))
        m_LevelsGrid->AddHandler(GUIMSG_SELECTION_CHANGED, [this](guiMsgWidget) { return OnLevelSelected(); });
    else
        missing("Couldn't Find Levels Grid");
    if (!FindChild("total profit", &m_TotalProfitBox)) missing("Couldn't find total profit TextBox element.");
    if (!FindChild("total amount", &m_TotalAmountBox)) missing("Couldn't find total amount TextBox element.");
    if (!FindChild("screenshot image", &m_ScreenshotImage)) missing("Couldn't find screenshot image element.");
    if (!FindChild("player image", &m_PlayerImage)) missing("Couldn't find player image element.");
    if (FindChild("save list", &m_SaveList)) {
        m_SaveList->AddHandler(GUIMSG_SELECTION_CHANGED, [this](guiMsgWidget) { return DoSaveListSelection(); });
        m_SaveList->AddHandler(GUIMSG_RIGHT_PRESSED, [this](guiMsgWidget) { return DoSaveListRightClick(); });
        m_SaveList->SetTooltip("(Lt-Click): Choose saved game\n(Rt-Click): Delete saved game");
    } else {
        missing("Couldn't find save list element.");
    }
    // Each row gives a child name, the field to bind, the handler, the log text for a missing
    // child, and an optional tooltip. The replay row has no tooltip.
    struct {
        const char* name;
        guiButton** field;
        bool (PlayerStatusWindow::*click)();
        const char* missingText;
        const char* tooltip;
    } buttons[] = {
        {"restart button", &m_RestartButton, &PlayerStatusWindow::DoRestart, "Couldn't find restart element.",
         "Restart current level"},
        {"continue button", &m_ContinueButton, &PlayerStatusWindow::DoContinue, "Couldn't find continue element.",
         "Continue to next level"},
        {"main menu button", &m_MainMenuButton, &PlayerStatusWindow::DoMainMenu, "Couldn't find main menu element.",
         "Return to main menu"},
        {"load button", &m_LoadButton, &PlayerStatusWindow::DoLoad, "Couldn't find load game element.",
         "Load saved game"},
        {"replay button", &m_ReplayButton, &PlayerStatusWindow::OnReplay, "Couldn't find replay element.", nullptr},
    };
    for (const auto& button : buttons) {
        if (button.field == &m_ReplayButton) g_Log.Log("Finished in PlayerStatusWindow::PlayerStatusWindow.");
        if (!FindChild(button.name, button.field)) {
            missing(button.missingText);
            continue;
        }
        // The member pointer is copied into the lambda because the table is local and is gone once
        // the constructor returns.
        auto click = button.click;
        (*button.field)->SetOnClick([this, click](bool) { return (this->*click)(); });
        if (button.tooltip) (*button.field)->SetTooltip(button.tooltip);
    }
}

// Only stores the name and its two paths. Nothing is shown until Activate runs.
void PlayerStatusWindow::SetPlayer(const std::string& name) {
    m_PlayerName = name;
    m_ProfilePath = Game::GetPlayerProfile(name);
    m_SaveFolder = Game::GetPlayerFolder(name);
}

// Rebuilds the window on each call: it clears the grid and both level indexes, lists the saves,
// finds the running level, and then reads the profile. DoSaveListRightClick also calls it to
// refresh after a deletion.
void PlayerStatusWindow::Activate() {
    zuLogScope scope("PlayerStatusWindow::Activate");
    Game* game = Game::GetInstance();
    GUIManager* gui = GUIManager::GetInstance();
    if (m_LevelsGrid) m_LevelsGrid->Clear(false);
    m_NextLevel = 0;
    m_CurrentLevel = 0;
    if (m_ScreenshotImage) m_ScreenshotImage->SetVisible(false);
    g_Log.Log("Setting the player name to: %s.", m_PlayerName.c_str());
    if (m_PlayerNameBox) m_PlayerNameBox->SetText(m_PlayerName, 0);

    if (m_SaveList) {
        m_SaveList->Clear();
        zuSafeFile::RemoveStaleTemporaries(m_SaveFolder);
        int found = 0;
        // Only files that pass IsSavedGame are listed, without their ".xml".
        for (const std::string& file : SavedGamesIn(m_SaveFolder)) {
            const std::string name = CutXmlExtension(file);
            g_Log.Log("Found saved game: %s.", name.c_str());
            m_SaveList->AddItem(name, zu::any());
            ++found;
        }
        if (found > 0) m_SaveList->SelectRow(0, true);
    }

    if (!gui || !gui->FindWindow("gamehud window")) g_Log.Log(0x501, "Couldn't find hud window element.");
    std::string runningLevel;
    // A level counts as running only when the HUD's world is active and is an AppWorld with a
    // scenario.
    if (ActiveHud()) {
        const AppWorld* world = dynamic_cast<const AppWorld*>(game->GetWorld());
        if (world && world->GetScenario()) runningLevel = world->GetScenario()->GetName();
    }
    if (m_TotalAmountBox) m_TotalAmountBox->SetText("", 0);
    if (m_TotalProfitBox) m_TotalProfitBox->SetText("", 0);
    // Continue starts out enabled. It is disabled below by a failed attempt, by a profile with no
    // results, or by a damaged profile.
    if (m_ContinueButton) m_ContinueButton->Enable(true);

    {
        zuLogScope parsing("PlayerStatusWindow::Activate::Parsing Saved Player File.");
        g_Log.Log("Loading file: %s.", m_ProfilePath.c_str());
        TiXmlDocument document;
        const bool loaded = LoadDocument(m_ProfilePath, document);
        // There are three cases. A damaged profile is reported, and the window stays with no
        // levels. A missing profile leaves the running game and goes to the main menu. A loaded
        // profile is read below.
        if (!loaded && zuFileIO::FileExists(m_ProfilePath)) {
            // A damaged profile loses the level results, not the saved games:
            // the player stays here with his saves listed and is told why the
            // levels are missing.
            g_Log.Log("The player profile '%s' is damaged and cannot be read.", m_ProfilePath.c_str());
            if (gui)
                gui->QueueMessageBox(MessageTexts::DamagedProfile(m_PlayerName), "Game");
        } else if (!loaded) {
            g_Log.Log("No saved file found.");
            game->ShowWaitDialog(true);
            LeaveRunningGame();
            if (gui) {
                gui->SwitchToWindow("main menu", this, GUI_RESULT_OK, false);
                gui->CloseWindow(this, GUI_RESULT_OK);
            }
            game->ShowWaitDialog(false);
            return;
        }
        TiXmlElement* root = loaded ? document.RootElement() : nullptr;
        // Here, loaded is false only for a damaged profile, since a missing one has already
        // returned.
        if (!loaded) {
            if (m_TotalAmountBox) m_TotalAmountBox->SetVisible(false);
            if (m_TotalProfitBox) m_TotalProfitBox->SetVisible(false);
            if (m_ContinueButton) m_ContinueButton->Enable(false);
        } else if (!root) {
            g_Log.Log(0x501, "Invalid player data file!");
        } else {
            std::string icon;
            if (zuFileIO::ReadStringChild("playerIcon", root, icon) && m_PlayerImage)
                m_PlayerImage->SetImage(icon, false);
            long long total = 0;
            int results = 0;
            const bool worldActive = ActiveHud() != nullptr;
            if (TiXmlElement* levels = zuFileIO::FindChildElement(root, "levels")) {
                int i = 0;
                TiXmlElement* level = levels->FirstChildElement("level");
                // The loop index is the grid row, and it stops at kMaxListedLevels entries.
                for (; level && i < kMaxListedLevels; level = level->NextSiblingElement("level"), ++i) {
                    LevelGridCell* cell = new LevelGridCell();
                    if (m_LevelsGrid) m_LevelsGrid->SetCell(i, 0, cell);
                    std::string name;
                    const bool named = zuFileIO::ReadStringChild("name", level, name);
                    if (named) cell->SetDescription(name);
                    // A level is shown as in progress only if it is the running level and this
                    // profile belongs to the player now playing. That row becomes m_CurrentLevel,
                    // and any profit it holds is left out of the total.
                    if (named && !runningLevel.empty() && name == runningLevel &&
                        m_PlayerName == game->GetPlayerName()) {
                        cell->SetAmount("");
                        cell->SetStatus(LEVEL_IN_PROGRESS);
                        m_CurrentLevel = i;
                    } else if (TiXmlElement* profit = zuFileIO::FindChildElement(level, "profit")) {
                        // m_NextLevel is the row after the last won row in list order. For
                        // example, wins on rows 0 and 1 and a failure on row 2 give 2. With no
                        // world active, restart follows it; otherwise m_CurrentLevel stays on the
                        // in-progress row, or 0.
                        m_NextLevel = i + 1;
                        if (!worldActive) m_CurrentLevel = m_NextLevel;
                        const long long q = WholeProfit(zuFileIO::GetFloatValue(profit));
                        total += q;
                        // The status follows the sign of the whole-dollar value, so a profit of
                        // 0.6 shows as Even.
                        cell->SetStatus(q > 0 ? LEVEL_PROFIT : q < 0 ? LEVEL_LOSS : LEVEL_EVEN);
                        cell->SetAmount(Game::FormatMoney(static_cast<float>(q)));
                        ++results;
                    } else if (zuFileIO::FindChildElement(level, "attempted")) {
                        cell->SetStatus(LEVEL_FAILED_ATTEMPT);
                        // One failed attempt anywhere in the list disables continue.
                        if (m_ContinueButton) m_ContinueButton->Enable(false);
                    } else {
                        cell->Reset();
                    }
                    // With a grid, the cell was handed to it by SetCell. Without one, the cell is
                    // deleted here at the end of its own pass.
                    if (!m_LevelsGrid) delete cell;
                }
                // level is non-null only when the loop stopped at the cap with entries still left.
                if (level)
                    g_Log.Log("The player profile '%s' lists more than %d levels; the others are not shown.",
                              m_ProfilePath.c_str(), kMaxListedLevels);
            }
            // For example, results of -500 and 1200 give a total of 700, shown in green as Profit.
            // With no results, both totals are hidden and continue is disabled.
            if (results > 0) {
                if (m_TotalAmountBox) {
                    m_TotalAmountBox->SetText(Game::FormatMoney(static_cast<float>(total)), 0);
                    m_TotalAmountBox->SetVisible(true);
                }
                if (m_TotalProfitBox) {
                    m_TotalProfitBox->SetColor(total > 0 ? kGreen : total < 0 ? kRed : kGrey);
                    m_TotalProfitBox->SetText(total > 0 ? "Profit" : total < 0 ? "Loss" : "Even", 0);
                    m_TotalProfitBox->SetVisible(true);
                }
            } else {
                if (m_TotalAmountBox) m_TotalAmountBox->SetVisible(false);
                if (m_TotalProfitBox) m_TotalProfitBox->SetVisible(false);
                if (m_ContinueButton) m_ContinueButton->Enable(false);
            }
        }
    }

    // Without a graphics manager, 800 by 600 is assumed. The column takes 57.2% of the width, so
    // 800 gives 457 after truncation, and the grid and save list share it.
    int width = 800, height = 600;
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) graphics->GetViewportSize(width, height);
    const int column = static_cast<int>(static_cast<float>(width) * 0.572f);
    if (m_LevelsGrid) {
        m_LevelsGrid->SetColumnWidth(0, column);
        m_LevelsGrid->SelectCell(0, 0, true);
    }
    if (m_SaveList) {
        m_SaveList->SetColumnWidth(0, column);
        m_SaveList->SelectCell(0, 0, true);
    }
    g_Log.Log("Finished in PlayerStatusWindow::Activate.");
}

// Does nothing unless a HUD world is active. When asked, it closes the HUD window before the world
// is left, all behind the wait dialog.
void PlayerStatusWindow::TakeHudDown(bool closeHud) {
    if (!ActiveHud()) return;
    Game* game = Game::GetInstance();
    game->ShowWaitDialog(true);
    if (closeHud)
        if (GUIManager* gui = GUIManager::GetInstance()) gui->CloseWindow(game->GetHudWindow(), GUI_RESULT_OK);
    LeaveRunningGame();
    game->ShowWaitDialog(false);
}

// The intro receives the scenario index before the switch, so it opens on that level. Returns
// false with a log entry when no intro window exists; the callers go on either way.
bool PlayerStatusWindow::SwitchToIntro(int index) {
    ProjectIntro* intro = FindGameWindow<ProjectIntro>();
    if (!intro) {
        g_Log.Log(0x501, "Couldn't find project intro element.");
        return false;
    }
    g_Log.Log("Setting the scenario index to: %d.", index);
    intro->SetScenarioIndex(index);
    GUIManager::GetInstance()->SwitchWindows(intro, this, GUI_RESULT_OK, false);
    return true;
}

// In career mode, goes to the next level's intro. When every level of type 0 is won, it shows the
// main menu with the credits on top. For example, with 10 levels and m_NextLevel at 10, the
// credits are shown. Every other game type goes to the main menu, and the game is always unpaused.
bool PlayerStatusWindow::DoContinue() {
    zuLogScope scope("PlayerStatusWindow::DoContinue");
    Game* game = Game::GetInstance();
    GUIManager* gui = GUIManager::GetInstance();
    g_Log.Log("Setting the player name to: %s.", m_PlayerName.c_str());
    game->SetPlayerName(m_PlayerName);
    TakeHudDown(true);
    if (game->GetGameType() == GAMETYPE_CAREER) {
        zuLogScope career("PlayerStatusWindow::DoContinue::CAREER MODE");
        ScenarioManager* scenarios = ScenarioManager::GetInstance();
        const int count = scenarios ? scenarios->CountByGameType(0) : 0;
        if (m_NextLevel < count) {
            if (FindGameWindow<ProjectIntro>()) g_Log.Log("Switching to the project introduction screen.");
            SwitchToIntro(m_NextLevel);
        } else {
            g_Log.Log("Player has won all scenarios. Cannot continue.");
            gui->SwitchToWindow("main menu", this, GUI_RESULT_OK, false);
            if (CreditsWindow* credits = FindGameWindow<CreditsWindow>())
                gui->DoModal(credits, true);
            else
                g_Log.Log(0x501, "Couldn't find credits window element.");
        }
    } else {
        zuLogScope freePlay("PlayerStatusWindow::DoContinue::FREEPLAY MODE");
        g_Log.Log("Freeplay not supported by continue button. Switching to main menu.");
        gui->SwitchToWindow("main menu", this, GUI_RESULT_OK, false);
    }
    game->SetAppPauseState(false);
    g_Log.Log("Finished in PlayerStatusWindow::DoContinue. Returning TRUE.");
    return true;
}

// Leaves the running game without closing the HUD window, then opens the intro of m_CurrentLevel
// as set by Activate.
bool PlayerStatusWindow::DoRestart() {
    zuLogScope scope("PlayerStatusWindow::DoRestart");
    Game* game = Game::GetInstance();
    g_Log.Log("Setting the player name to: %s.", m_PlayerName.c_str());
    game->SetPlayerName(m_PlayerName);
    game->ShowWaitDialog(true);
    LeaveRunningGame();
    ScenarioManager* scenarios = ScenarioManager::GetInstance();
    const int count = scenarios ? scenarios->CountByGameType(0) : 0;
    if (m_CurrentLevel >= count) m_CurrentLevel = count;
    SwitchToIntro(m_CurrentLevel);
    game->ShowWaitDialog(false);
    game->SetAppPauseState(false);
    g_Log.Log("Finished with PlayerStatusWindow::DoRestart. Returning TRUE");
    return true;
}

// The selected grid row is passed on as the scenario index. WritePlayerProfile lists the levels in
// the manager's order.
bool PlayerStatusWindow::DoPlayLevel(int index) {
    zuLogScope scope("PlayerStatusWindow::DoPlayLevel");
    Game* game = Game::GetInstance();
    g_Log.Log("Playing level: %d.", index);
    g_Log.Log("Setting the player name to: %s.", m_PlayerName.c_str());
    game->SetPlayerName(m_PlayerName);
    TakeHudDown(true);
    SwitchToIntro(index);
    game->SetAppPauseState(false);
    g_Log.Log("Finished in PlayerStatusWindow::DoPlayLevel. Returning TRUE.");
    return true;
}

// The HUD window is looked up before the running game is left, and closed only afterwards.
bool PlayerStatusWindow::DoMainMenu() {
    zuLogScope scope("PlayerStatusWindow::DoMainMenu");
    Game* game = Game::GetInstance();
    GUIManager* gui = GUIManager::GetInstance();
    guiWindow* hudWindow = gui->FindWindow("gamehud window");
    if (!hudWindow) g_Log.Log(0x501, "Couldn't find hud window element.");
    game->ShowWaitDialog(true);
    LeaveRunningGame();
    if (hudWindow) gui->CloseWindow(hudWindow, GUI_RESULT_OK);
    gui->SwitchToWindow("Main menu", this, GUI_RESULT_OK, false);
    game->ShowWaitDialog(false);
    game->SetAppPauseState(false);
    g_Log.Log("Finished in PlayerStatusWindow::DoMainMenu. Returning TRUE.");
    return true;
}

// An empty selection does nothing and returns false. The save is loaded from the player's folder
// by its listed name plus ".xml". On success this window closes and the game is unpaused.
bool PlayerStatusWindow::DoLoad() {
    zuLogScope scope("Loading a player.");
    const std::string name = m_SaveList ? m_SaveList->GetSelectedText() : std::string();
    if (name.empty()) return false;
    Game* game = Game::GetInstance();
    g_Log.Log("Setting the player name to: %s.", m_PlayerName.c_str());
    game->SetPlayerName(m_PlayerName);
    g_Log.Log("Loading the player from .xml.");
    // A save that cannot be read was reported; the player picks again here.
    if (!game->LoadGame(m_SaveFolder + name + ".xml")) return true;
    GUIManager::GetInstance()->CloseWindow(this, GUI_RESULT_OK);
    game->SetAppPauseState(false);
    return true;
}

// The screenshot is the save's name with ".bmp", in the same folder. An empty selection hides the
// picture.
bool PlayerStatusWindow::DoSaveListSelection() {
    zuLogScope scope("PlayerStatusWindow::DoSaveListSelection");
    const std::string name = m_SaveList ? m_SaveList->GetSelectedText() : std::string();
    if (name.empty()) {
        if (m_ScreenshotImage) m_ScreenshotImage->SetVisible(false);
        g_Log.Log("Finished in PlayerStatusWindow::DoSaveListSelection. Returning FALSE.");
        return false;
    }
    const std::string path = m_SaveFolder + name + ".bmp";
    g_Log.Log("Taking screenshot: %s.", path.c_str());
    // A save without its picture shows none rather than the missing-image pattern.
    if (m_ScreenshotImage && !zuFileIO::FileExists(path)) {
        m_ScreenshotImage->SetVisible(false);
    } else if (m_ScreenshotImage) {
        m_ScreenshotImage->SetVisible(true);
        m_ScreenshotImage->SetImage(path, false);
    }
    g_Log.Log("Finished in PlayerStatusWindow::DoSaveListSelection. Returning TRUE.");
    return true;
}

// After a confirmation, both the save and its picture are deleted. Activate then rebuilds the
// whole window, levels included, whichever answer was given.
bool PlayerStatusWindow::DoSaveListRightClick() {
    zuLogScope scope("PlayerStatusWindow::DoSaveListRightClick");
    const std::string name = m_SaveList ? m_SaveList->GetSelectedText() : std::string();
    if (name.empty()) {
        g_Log.Log("Finished with PlayerStatusWindow::DoSaveListRightClick. Returning FALSE.");
        return false;
    }
    const std::string text = MessageTexts::DeleteSaveQuestion(name);
    if (GUIManager::GetInstance()->MessageBox(text, "Game", GUI_RESULT_YES | GUI_RESULT_NO, 1) == GUI_RESULT_YES) {
        g_Log.Log("Player selected to delete a saved game.");
        for (const char* extension : {".xml", ".bmp"}) {
            const std::string path = m_SaveFolder + name + extension;
            g_Log.Log("Deleting file: %s.", path.c_str());
            DeleteFileA(path.c_str());
        }
    } else {
        g_Log.Log("Player choose not to delete the saved game.");
    }
    Activate();
    g_Log.Log("Finished with PlayerStatusWindow::DoSaveListRightClick. Returning TRUE.");
    return true;
}

// Replay is enabled only for a row whose cell received a status. A level never attempted, a row
// that is not a LevelGridCell, and an empty selection all leave it disabled.
bool PlayerStatusWindow::OnLevelSelected() {
    if (!m_LevelsGrid) return false;
    const int row = m_LevelsGrid->GetSelectedRow();
    LevelGridCell* cell = row >= 0 ? dynamic_cast<LevelGridCell*>(m_LevelsGrid->GetCell(row, 0)) : nullptr;
    if (!cell) {
        if (m_ReplayButton) m_ReplayButton->Enable(false);
        return false;
    }
    if (m_ReplayButton) m_ReplayButton->Enable(cell->HasResult());
    return true;
}

bool PlayerStatusWindow::OnReplay() {
    if (!m_LevelsGrid || m_LevelsGrid->GetSelectedRow() < 0) return false;
    return DoPlayLevel(m_LevelsGrid->GetSelectedRow());
}

// ---------------------------------------------------------------------------

LoadGameWindow::LoadGameWindow(const std::string& layoutFile) : guiWindow(layoutFile) {
    // One pointer is reused for both button lookups.
    guiButton* button = nullptr;
    if (FindChild("cancel button", &button)) {
        button->SetOnClick([this](bool) { return CloseWithCancel(); });
        button->SetTooltip("Resume");
    }
    if (FindChild("ok button", &button)) {
        button->SetOnClick([this](bool) { return OnSelectPlayer(); });
        button->SetTooltip("Select Player");
    }
    if (FindChild("list", &m_PlayerList)) {
        m_PlayerList->AddHandler(GUIMSG_RIGHT_PRESSED, [this](guiMsgWidget) { return OnDeletePlayer(); });
        m_PlayerList->SetTooltip("(Lt-Click): Choose Save\n(Rt-Click): Delete Save");
    }
}

// Every ".xml" file in the players folder is listed as a player, with no check of its contents,
// unlike the saved-game lists.
void LoadGameWindow::Activate() {
    if (!m_PlayerList) return;
    m_PlayerList->Clear();
    zuSafeFile::RemoveStaleTemporaries(Game::GetPlayersFolder());
    for (zuFileIterator it(Game::GetPlayersFolder() + "*.xml", 0), end; it != end; ++it)
        m_PlayerList->AddItem(CutXmlExtension(*it), zu::any());
}

// The selection is stored even when it is empty, and the window closes with OK.
bool LoadGameWindow::OnSelectPlayer() {
    m_SelectedPlayer = m_PlayerList ? m_PlayerList->GetSelectedText() : std::string();
    if (GUIManager* gui = GUIManager::GetInstance()) gui->CloseWindow(this, GUI_RESULT_OK);
    return true;
}

bool LoadGameWindow::OnDeletePlayer() {
    const std::string name = m_PlayerList ? m_PlayerList->GetSelectedText() : std::string();
    if (name.empty()) return false;
    // The player now playing is never deleted.
    if (name == Game::GetInstance()->GetPlayerName()) return false;
    // A name that is not one plain folder name could reach outside the
    // players folder: such a player is never deleted.
    const std::string folder = Game::GetPlayerFolder(name);
    if (Game::CheckSaveName(name) != Game::SAVE_NAME_VALID || zuSafeFile::IsBehindLink(folder)) {
        g_Log.Log("The player '%s' is not a folder of the players folder; nothing is deleted.", name.c_str());
        return false;
    }
    const std::string text = MessageTexts::DeletePlayerQuestion(name);
    if (GUIManager::GetInstance()->MessageBox(text, MessageTexts::kDeletePlayerCaption, GUI_RESULT_YES | GUI_RESULT_NO,
                                              1) ==
        GUI_RESULT_YES) {
        // The profile is deleted first, then the saves found in the folder, each with its picture.
        // RemoveDirectoryA succeeds only if nothing else is left in the folder.
        DeleteFileA(Game::GetPlayerProfile(name).c_str());
        // His saved games, each with its picture; whatever else the folder
        // holds stays, and so does the folder then.
        for (const std::string& file : SavedGamesIn(folder)) {
            DeleteFileA((folder + file).c_str());
            DeleteFileA((folder + CutXmlExtension(file) + ".bmp").c_str());
        }
        RemoveDirectoryA(folder.c_str());
    }
    Activate();
    return true;
}

// ---------------------------------------------------------------------------

SaveGameWindow::SaveGameWindow(const std::string& layoutFile) : guiWindow(layoutFile) {
    // Selecting a file and clearing the selection both run OnFileSelected. A double-click saves at
    // once, like the OK button.
    if (FindChild("file list", &m_FileList)) {
        m_FileList->AddHandler(GUIMSG_SELECTION_CHANGED, [this](guiMsgWidget) { return OnFileSelected(); });
        m_FileList->AddHandler(GUIMSG_SELECTION_CLEARED, [this](guiMsgWidget) { return OnFileSelected(); });
        m_FileList->AddHandler(GUIMSG_DOUBLE_CLICK, [this](guiMsgWidget) { return CloseWithOk(); });
    }
    FindChild("filename", &m_FileNameBox);
    guiButton* button = nullptr;
    if (FindChild("ok button", &button)) {
        button->SetOnClick([this](bool) { return CloseWithOk(); });
        button->SetTooltip("Save game");
    }
    if (FindChild("cancel button", &button)) {
        button->SetOnClick([this](bool) { return CloseWithCancel(); });
        button->SetTooltip("Resume without saving");
    }
}

void SaveGameWindow::Activate() {
    if (!m_FileList) return;
    m_FileList->Clear();
    // The folder is handed over with or without its closing separator.
    std::string folder = m_Folder;
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    zuSafeFile::RemoveStaleTemporaries(folder);
    // A single backslash is put back after all trailing separators are trimmed. For example,
    // "Saves/" with "a.xml" lists "Saves\a" when m_ShowPaths is set, and "a" otherwise.
    for (const std::string& file : SavedGamesIn(folder + "\\")) {
        const std::string entry = m_ShowPaths ? folder + "\\" + file : file;
        m_FileList->AddItem(CutXmlExtension(entry), zu::any());
    }
}

void SaveGameWindow::SetFileName(const std::string& name) {
    m_FileName = name;
    if (m_FileNameBox) m_FileNameBox->SetText(name, 0);
}

// The text box wins when present, so a name typed there is what gets saved. Otherwise the last
// name set is returned.
std::string SaveGameWindow::GetFileName() const { return m_FileNameBox ? m_FileNameBox->GetText() : m_FileName; }

bool SaveGameWindow::OnFileSelected() {
    const std::string entry = m_FileList ? m_FileList->GetSelectedText() : std::string();
    // Only the part after the last separator is kept, so "Saves\a" puts "a" in the box. An empty
    // selection keeps the previous name.
    const size_t slash = entry.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? entry : entry.substr(slash + 1);
    if (!name.empty()) SetFileName(name);
    return true;
}
