// The hint catalogue: reading the hint files, finding a hint, the rules that
// decide whether it is shown, the hint window, and the counts kept in saves.
#include "game/HintManager.h"

#include "framework/FileIO.h"
#include "game/Game.h"
#include "gui/GUIManager.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/TextBox.h"
#include "screens/HintDlg.h"
#include "tests/common/RecordingHud.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

// Builds one hint element. Name and text always appear; category only when it is non-empty. For
// example, HintXml("Counted", "workers") gives name Counted, text Words and category workers. The
// values are inserted without escaping, so callers pass plain words.
std::string HintXml(const std::string& name, const std::string& category = "", const std::string& text = "Words") {
    std::string xml = "<hint><name>" + name + "</name><text>" + text + "</text>";
    if (!category.empty()) xml += "<category>" + category + "</category>";
    return xml + "</hint>";
}

// A hints folder of its own, the game's hint window registered with the
// program's GUI manager, and hints switched on.
class Hints : public ::testing::Test {
protected:
    // The hint window is loaded under the content folder, added, then closed with 1 so it starts
    // hidden. Hints are switched on because ShowHint refuses everything while they are off.
    void SetUp() override {
        gui = GUIManager::GetInstance();
        ASSERT_NE(gui, nullptr);
        ScopedWorkingDir content(GAME_CONTENT_DIR);
        window = new HintDlg("UI/qor_hint.zub");
        gui->AddWindow(window);
        gui->CloseWindow(window, 1);
        game->SetShowHints(true);
        // Every modal showing of the hint window is answered with its ok.
        gui->SetModalCallback([this] {
            // shown counts modal showings. pausedWhileShown records whether the game was paused
            // during the latest one.
            ++shown;
            pausedWhileShown = game->IsAppPaused();
            // Only the hint window is answered; any other modal window just lets the loop
            // continue.
            if (gui->GetModalWindow() == window) window->OnOk(true);
            return true;
        });
    }
    // Game and GUIManager are shared singletons, so every change SetUp or a test made to them is
    // undone here.
    void TearDown() override {
        gui->SetModalCallback(nullptr);
        gui->RemoveWindow(window);
        game->SetShowHints(true);
        if (game->IsAppPaused()) game->SetAppPauseState(false);
    }
    // Wraps the given hint elements in a hints root with an XML declaration.
    void WriteHints(const std::string& file, const std::string& hints) {
        WriteFileText(dir.File(file), "<?xml version=\"1.0\" ?>\n<hints>" + hints + "</hints>\n");
    }

    Game* game = Game::GetInstance();
    GUIManager* gui = nullptr;
    HintDlg* window = nullptr;
    TempDir dir;
    int shown = 0;
    bool pausedWhileShown = false;
};

TEST_F(Hints, TheFolderIsReadAndHintsAreFoundByExactCategoryAndAnyCaseName) {
    WriteHints("tips.xml", HintXml("Look Around"));
    WriteHints("workers.xml", HintXml("Selected Worker", "workers") + HintXml("Counted", "workers") +
                                  "<hint><name>Counted Twice</name><displayCount>2</displayCount></hint>");
    WriteFileText(dir.File("broken.xml"), "<hints><hint>");
    WriteFileText(dir.File("notes.txt"), "<hints>" + HintXml("Not A Hint", "tips") + "</hints>");
    HintManager hints(dir.Path());
    // LoadFolder returns the number of files read: tips.xml and workers.xml. broken.xml fails to
    // parse and notes.txt is not read, which is why "Not A Hint" is never found.
    EXPECT_EQ(hints.LoadFolder(dir.Path()), 2);  // again: the broken file is skipped
    HintManager once(dir.Path());
    EXPECT_EQ(once.GetCategoryCount(), 2);
    // Names match in any case; the category must match exactly, so "Workers" finds nothing.
    ASSERT_NE(once.FindHint("tips", "look around"), nullptr);
    EXPECT_EQ(once.FindHint("tips", "look around")->GetCategory(), "tips");
    EXPECT_EQ(once.FindHint("tips", "Not A Hint"), nullptr);
    ASSERT_NE(once.FindHint("workers", "selected worker"), nullptr);
    EXPECT_EQ(once.FindHint("workers", "selected worker")->GetName(), "Selected Worker");
    EXPECT_EQ(once.FindHint("Workers", "Selected Worker"), nullptr);
    EXPECT_EQ(once.FindHint("workers", "Nobody"), nullptr);
    ASSERT_NE(once.FindHint("workers", "Counted Twice"), nullptr);
    EXPECT_EQ(once.FindHint("workers", "Counted Twice")->GetDisplayCount(), 2);
}

TEST_F(Hints, TwoRecordsOfOneHintAreBothKeptAndTheFirstReadAnswers) {
    HintManager hints("");
    TiXmlDocument first("first.xml"), second("second.xml");
    first.Parse("<hints><hint><name>Same</name><text>first</text><displayCount>1</displayCount></hint></hints>");
    // The second record names the first one's category explicitly, so both sit under "first" with
    // the same name.
    second.Parse("<hints><hint><name>Same</name><text>second</text><category>first</category>"
                 "<displayCount>2</displayCount></hint></hints>");
    hints.ReadHints(first.RootElement());
    hints.ReadHints(second.RootElement());
    ASSERT_NE(hints.FindHint("first", "same"), nullptr);
    // FindHint answers with the record read first.
    EXPECT_EQ(hints.FindHint("first", "same")->GetText(), "first");
    TiXmlElement root("world");
    // Save writes both records in read order, giving "first;second;".
    hints.Save(&root);
    std::string texts;
    for (TiXmlElement* h = root.FirstChildElement("hints")->FirstChildElement("hint"); h;
         h = h->NextSiblingElement("hint"))
        texts += zuFileIO::GetStringValue(h->FirstChildElement("text")) + ";";
    EXPECT_EQ(texts, "first;second;");
}

TEST_F(Hints, TheRulesDecideWhetherAHintShows) {
    WriteHints("gameplay.xml", HintXml("Once") + HintXml("Always"));
    HintManager hints(dir.Path());
    Hint* once = hints.FindHint("gameplay", "Once");
    ASSERT_NE(once, nullptr);

    // Shown once with the game paused, then refused.
    EXPECT_TRUE(hints.ShowHint("gameplay", "Once", 1));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(pausedWhileShown);
    EXPECT_FALSE(game->IsAppPaused());
    EXPECT_EQ(window->GetCaption()->GetText(), "Once");
    EXPECT_EQ(window->GetTextBox()->GetMarkup(), "<text>Words</text>");
    EXPECT_EQ(once->GetDisplayCount(), 1);
    EXPECT_FALSE(hints.ShowHint("gameplay", "Once", 1));
    EXPECT_EQ(shown, 1);
    // No limit.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(hints.ShowHint("gameplay", "Always", -1));
    EXPECT_EQ(shown, 4);
    // Unknown hints show nothing.
    EXPECT_FALSE(hints.ShowHint("gameplay", "Nothing Of The Kind", -1));
    EXPECT_FALSE(hints.ShowHint("nowhere", "Always", -1));
    // Hints switched off refuse everything.
    game->SetShowHints(false);
    EXPECT_FALSE(hints.ShowHint("gameplay", "Always", -1));
    game->SetShowHints(true);
    EXPECT_EQ(shown, 4);

    // With another window modal the hint window is filled but not shown or
    // counted; the next request shows it.
    WriteHints("later.xml", HintXml("Later"));
    // A new manager reads the folder again, this time including later.xml.
    HintManager more(dir.Path());
    guiWindow* other = new guiWindow("other dialog", guiVector(0, 0), guiVector(10, 10), 0);
    gui->AddWindow(other);
    gui->DoModal(other, false);
    // With another window modal, ShowHint still returns true and fills the window. The callback
    // never sees it and the count stays 0, so the next request shows it and counts it.
    EXPECT_TRUE(more.ShowHint("later", "Later", 1));
    EXPECT_EQ(window->GetCaption()->GetText(), "Later");
    EXPECT_EQ(more.FindHint("later", "Later")->GetDisplayCount(), 0);
    EXPECT_EQ(shown, 4);
    gui->CloseWindow(other, 1);
    gui->RemoveWindow(other);
    EXPECT_TRUE(more.ShowHint("later", "Later", 1));
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(more.FindHint("later", "Later")->GetDisplayCount(), 1);

    // Without a hint window nothing shows and nothing is counted.
    gui->RemoveWindow(window);
    window = nullptr;
    EXPECT_FALSE(hints.ShowHint("gameplay", "Always", -1));
    // Always keeps the count of 3 from its three earlier showings.
    EXPECT_EQ(hints.FindHint("gameplay", "Always")->GetDisplayCount(), 3);
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    // A fresh hint window is registered so TearDown has one to remove and later tests have one to
    // show.
    window = new HintDlg("UI/qor_hint.zub");
    gui->AddWindow(window);
    gui->CloseWindow(window, 1);
}

TEST_F(Hints, WhileTheHudPlacesOrDemolishesNoHintShowsButTheOneAboutThePlacing) {
    WriteHints("gameplay.xml", HintXml("Placing"));
    HintManager hints(dir.Path());
    RecordingHud hud;
    // With hud planted, ShowHint consults its gameMode.
    PlantedHud planted(&hud);
    for (int mode : {1, 2, 3, 4, 5}) {
        hud.gameMode = mode;
        // Every mode from 1 to 5 refuses a hint shown without the fourth argument.
        EXPECT_FALSE(hints.ShowHint("gameplay", "Placing", -1)) << mode;
    }
    EXPECT_EQ(shown, 0);
    // The hint of the placing just begun shows over its ghost, once.
    hud.gameMode = 1;
    // With the fourth argument true, mode 1 allows the hint, and the limit of 1 still stops a
    // second showing.
    EXPECT_TRUE(hints.ShowHint("gameplay", "Placing", 1, true));
    EXPECT_FALSE(hints.ShowHint("gameplay", "Placing", 1, true));
    EXPECT_EQ(shown, 1);
    hud.gameMode = 0;
    EXPECT_TRUE(hints.ShowHint("gameplay", "Placing", -1));
    EXPECT_EQ(shown, 2);
}

TEST_F(Hints, TheWindowWrapsPlainTextAndItsBoxSwitchesHintsOff) {
    ASSERT_NE(window->GetShowHintsBox(), nullptr);
    ASSERT_NE(window->GetOkButton(), nullptr);
    EXPECT_EQ(gui->FindWindow("hint window"), window);
    EXPECT_TRUE(window->IsDraggable());
    window->SetText("Plain");
    EXPECT_EQ(window->GetTextBox()->GetMarkup(), "<text>Plain</text>");
    // Text that already contains markup is kept as it is; only plain text is wrapped.
    window->SetText("Some <text font bar16m>styled</text>");
    EXPECT_EQ(window->GetTextBox()->GetMarkup(), "Some <text font bar16m>styled</text>");

    window->GetShowHintsBox()->SetChecked(false, false);
    gui->DoModal(window, false);
    gui::MouseData data;
    // A full mouse press on ok, with the box unchecked, switches hints off and closes the window.
    window->GetOkButton()->OnMouseDown(0, data);
    window->GetOkButton()->OnMouseUp(0, data);
    EXPECT_FALSE(game->GetShowHints());
    EXPECT_FALSE(window->IsVisible());
    window->GetShowHintsBox()->SetChecked(true, false);
    // OnOk with the box checked switches hints back on.
    EXPECT_TRUE(window->OnOk(true));
    EXPECT_TRUE(game->GetShowHints());
}

TEST_F(Hints, SavedCountsComeBackWithTheSavedGame) {
    WriteHints("workers.xml", HintXml("Selected Worker") + HintXml("Never Shown"));
    TiXmlElement world("world");
    {
        HintManager hints(dir.Path());
        // Nothing has been shown yet, so the saved hints element has no children.
        hints.Save(&world);
        ASSERT_NE(world.FirstChildElement("hints"), nullptr);
        EXPECT_EQ(world.FirstChildElement("hints")->FirstChildElement(), nullptr);
        // Cleared so the second save leaves a single hints element.
        world.Clear();
        EXPECT_TRUE(hints.ShowHint("workers", "Selected Worker", 1));
        hints.Save(&world);
    }
    // A hint the saved game knows and the folder no longer holds.
    TiXmlElement* saved = world.FirstChildElement("hints");
    ASSERT_NE(saved, nullptr);
    TiXmlDocument extra;
    extra.Parse(HintXml("Retired", "old", "gone").c_str());
    TiXmlElement retired(*extra.RootElement());
    zuFileIO::WriteIntElement(&retired, "displayCount", 4);
    saved->InsertEndChild(retired);

    HintManager loaded(dir.Path());
    // LoadSaved restores the counts. Selected Worker comes back at 1, so a limit of 1 refuses it.
    // A saved hint missing from the folder is added with its category and its count of 4.
    loaded.LoadSaved(&world);
    ASSERT_NE(loaded.FindHint("workers", "Selected Worker"), nullptr);
    EXPECT_EQ(loaded.FindHint("workers", "Selected Worker")->GetDisplayCount(), 1);
    EXPECT_FALSE(loaded.ShowHint("workers", "Selected Worker", 1));
    EXPECT_EQ(loaded.FindHint("workers", "Never Shown")->GetDisplayCount(), 0);
    ASSERT_NE(loaded.FindHint("old", "Retired"), nullptr);
    EXPECT_EQ(loaded.FindHint("old", "Retired")->GetDisplayCount(), 4);
    // Only the one showing before the save reached the callback.
    EXPECT_EQ(shown, 1);
}

// A file of another root is named in the log; a negative count is named and
// read as never shown.
TEST_F(Hints, AFileOfAnotherRootAndNegativeCountsAreNamedInTheLog) {
    // A hint file whose root is not hints is skipped and its path is named in the log.
    WriteFileText(dir.File("tips.xml"), "<tips>" + HintXml("Lost") + "</tips>");
    WriteHints("workers.xml", "<hint><name>Minus</name><displayCount>-3</displayCount></hint>");
    LogCapture log;
    HintManager hints(dir.Path());
    EXPECT_EQ(hints.FindHint("tips", "Lost"), nullptr);
    EXPECT_NE(log.Text().find("The hint file '" + dir.File("tips.xml") + "' has the root element 'tips', not 'hints'"),
              std::string::npos)
        << log.Text();
    ASSERT_NE(hints.FindHint("workers", "Minus"), nullptr);
    // A negative count is read as 0 and named in the log.
    EXPECT_EQ(hints.FindHint("workers", "Minus")->GetDisplayCount(), 0);
    EXPECT_NE(log.Text().find("Damaged value in '" + dir.File("workers.xml") + "': negative count"), std::string::npos)
        << log.Text();
}

}  // namespace

namespace {

TEST(HintContent, EveryHintTheGameAsksForIsInTheGamesFolder) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    // Reads the game's own hint folder from the content directory.
    HintManager hints("data/hints");
    const std::pair<const char*, const char*> asked[] = {
        {"workers", "Resource Management"}, {"workers", "Idle Workers and Foreman"},
        {"workers", "Selected Worker"},     {"gameplay", "Idle Workers"},
        {"gameplay", "Land Clearing"},      {"gameplay", "Placing a Building"},
        {"gameplay", "Placing Build Site Items"},
    };
    for (const auto& [category, name] : asked) {
        const Hint* hint = hints.FindHint(category, name);
        ASSERT_NE(hint, nullptr) << category << " / " << name;
        EXPECT_FALSE(hint->GetText().empty()) << name;
        // Every listed hint must exist, have text, and start with a count of 0.
        EXPECT_EQ(hint->GetDisplayCount(), 0) << name;
    }
}

}  // namespace
