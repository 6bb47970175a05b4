// The texts the game writes into its boxes fit them in their fonts: the
// longest worker name in the employee panel, the levels' names and the
// event lines in the business report, descriptions and history lines in the
// inspector, the summary's labels beside their values, and every message
// box text with the box's buttons under it.
#include "framework/FileIterator.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "graphics/Font.h"
#include "game/MessageTexts.h"
#include "game/ProjectResult.h"
#include "game/RandomEventManager.h"
#include "game/Scenario.h"
#include "game/ScenarioRules.h"
#include "gui/Layout.h"
#include "gui/layout/Grid.h"
#include "gui/layout/ListBox.h"
#include "gui/text/Compositor.h"
#include "gui/text/Text.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/MessageBox.h"
#include "gui/widgets/TextBox.h"
#include "people/NameGenerator.h"
#include "screens/BusinessReport.h"
#include "screens/HudWindow.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class LayoutTextFit : public GuiTest {
protected:
    // Registers every .zuff font under ui/fonts by its file name minus the five-character
    // extension, so bar16m.zuff becomes bar16m. This happens before gui->Init, so the fonts the
    // layouts name already exist.
    void SetUp() override {
        GuiTest::SetUp();
        for (zuFileIterator it(GAME_CONTENT_DIR "/ui/fonts/*.zuff", 0), end; it != end; ++it) {
            const std::string file = *it;
            graphics->LoadFont((GAME_CONTENT_DIR "/ui/fonts/" + file).c_str(), file.substr(0, file.size() - 5).c_str(),
                               0);
        }
        gui->Init();
    }

    // The width in pixels of the text on one line in the font.
    static int Width(const std::string& font, const std::string& text) {
        guiTextParams params;
        params.font = font;
        guiText measure(params);
        measure.SetMaxChars(int(text.size()) + 1);
        return measure.Measure(text).GetWidth();
    }
    // The widget's size converted to absolute pixels; only its x is used.
    static int BoxWidth(guiWidget* box) { return box->ToAbsolute(box->GetSize()).x; }
    static std::string FontOf(guiTextBox* box) { return box->GetTextGlyph()->GetFont(); }

    // The single line fits its box.
    static void ExpectFits(guiTextBox* box, const std::string& text) {
        ASSERT_NE(box, nullptr) << text;
        EXPECT_LE(Width(FontOf(box), text), BoxWidth(box)) << box->GetName() << ": \"" << text << "\"";
    }
    // Every row of the grid's column shows all of its text.
    static void ExpectRowsFit(guiGrid* grid, int column) {
        ASSERT_GT(grid->GetRowCount(), 0);
        for (int row = 0; row < grid->GetRowCount(); ++row) {
            guiGlyph* cell = grid->GetCell(row, column);
            ASSERT_NE(cell, nullptr);
            std::string font, text;
            int width = grid->GetColumnWidth(column);
            if (auto* line = guiCast<guiText>(cell)) {
                font = line->GetFont();
                text = line->GetText();
            } else if (auto* box = guiCast<guiTextBox>(cell->FindChild("text"))) {
                font = FontOf(box);
                text = box->GetText();
                width = std::min(width, int(box->GetPosition().x.value) + BoxWidth(box)) -
                        int(box->GetPosition().x.value);
            }
            ASSERT_FALSE(font.empty()) << grid->GetName() << " row " << row;
            EXPECT_LE(Width(font, text), width) << grid->GetName() << " row " << row << ": \"" << text << "\"";
        }
    }

    // The working directory applies only while the constructor runs, which is when the layout file
    // is read; the window is then handed to the GUI.
    template <class T>
    T* Window(const char* file) {
        ScopedWorkingDir content(GAME_CONTENT_DIR);
        T* window = new T(file);
        gui->AddWindow(window);
        return window;
    }

    // The sample levels, as their files have them.
    static std::vector<std::unique_ptr<Scenario>> SampleLevels() {
        ScopedWorkingDir content(GAME_CONTENT_DIR);
        std::vector<std::unique_ptr<Scenario>> levels;
        for (zuFileIterator it("data/scenarios/*.xml", 0), end; it != end; ++it) {
            auto scenario = std::make_unique<Scenario>();
            if (scenario->ParseXML("data/scenarios/" + std::string(*it))) levels.push_back(std::move(scenario));
        }
        EXPECT_GE(levels.size(), 3u);
        return levels;
    }

    // The widest name the hiring hands out: the widest first name and the
    // widest last name of the list it draws from.
    static std::string WidestWorkerName(const std::string& font) {
        std::unique_ptr<DynamicName> names(DynamicName::Load(GAME_CONTENT_DIR "/data/names/common.nm"));
        EXPECT_NE(names, nullptr);
        if (!names) return "";
        // Compares pixel widths in the given font, not character counts. A tie keeps the earlier
        // name, and an empty list gives "".
        auto widest = [&](const std::vector<std::string>& list) {
            std::string best;
            for (const std::string& name : list)
                if (Width(font, name) > Width(font, best)) best = name;
            return best;
        };
        std::vector<std::string> first = names->m_MaleNames;
        first.insert(first.end(), names->m_FemaleNames.begin(), names->m_FemaleNames.end());
        return widest(first) + " " + widest(names->m_LastNames);
    }

    // Every line an event can put in the day's report.
    static std::vector<std::string> EventLines(const std::vector<std::unique_ptr<Scenario>>& levels) {
        std::vector<std::string> lines = {"Locals request donation of resources (Yes)",
                                          "File permits for found artifacts (No)", "Fan requests tour (Yes)"};
        ScopedWorkingDir content(GAME_CONTENT_DIR);
        TiXmlDocument events;
        EXPECT_TRUE(events.LoadFile("data/events.xml"));
        for (TiXmlElement* e = events.RootElement()->FirstChildElement("Event"); e; e = e->NextSiblingElement("Event"))
            if (TiXmlElement* history = e->FirstChildElement("historyText"))
                if (history->GetText()) lines.push_back(history->GetText());
        for (const auto& level : levels)
            for (const RandomEvent* event : level->GetEvents()) lines.push_back(event->GetHistoryText());
        return lines;
    }
};

TEST_F(LayoutTextFit, TheEmployeePanelShowsTheWidestWorkerName) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    guiGlyph* panel = LoadGlyphFromLayout("ui/qor_employee_panel.zub");
    ASSERT_NE(panel, nullptr);
    guiTextBox* name = guiCast<guiTextBox>(panel->FindChild("worker name"));
    ASSERT_NE(name, nullptr);
    ExpectFits(name, WidestWorkerName(FontOf(name)));
    panel->Release();
}

// Every machine the lease bar offers, by the name its machine carries, in the
// machine panel and in the order queue.
TEST_F(LayoutTextFit, TheMachinePanelAndTheOrderQueueShowEveryMachinesName) {
    // A machine is taken to be any init entry whose model path contains "/vehicles/"; its name
    // element gives the text to fit.
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    TiXmlDocument entities;
    ASSERT_TRUE(entities.LoadFile("InitData/Entities.xml"));
    std::vector<std::string> names;
    for (TiXmlElement* e = entities.RootElement()->FirstChildElement("initData"); e; e = e->NextSiblingElement())
        if (TiXmlElement* data = e->FirstChildElement("data")) {
            const TiXmlElement* model = data->FirstChildElement("qmfFilename");
            const TiXmlElement* name = data->FirstChildElement("name");
            if (model && model->GetText() && std::string(model->GetText()).find("/vehicles/") != std::string::npos &&
                name && name->GetText())
                names.push_back(name->GetText());
        }
    ASSERT_GE(names.size(), 5u);
    const std::pair<const char*, const char*> boxes[] = {{"ui/qor_equipment_panel.zub", "equipment name"},
                                                         {"ui/qor_management_panel.zub", "Equipment Queue Text"}};
    // The box name differs per layout. If a box is missing, ExpectFits fails once for each name.
    for (const auto& [file, boxName] : boxes) {
        guiGlyph* panel = LoadGlyphFromLayout(file);
        ASSERT_NE(panel, nullptr) << file;
        guiTextBox* box = guiCast<guiTextBox>(panel->FindChild(boxName));
        for (const std::string& name : names) ExpectFits(box, name);
        panel->Release();
    }
}

TEST_F(LayoutTextFit, TheBusinessReportShowsTheCompanyEachLevelsNameAndEveryEventLine) {
    // The guard holds the FinanceManager slot for this local instance. The event lines reach the
    // report only through finance, when Fill runs.
    SingletonSlotGuard<FinanceManager> financeSlot;
    FinanceManager finance;
    const auto levels = SampleLevels();
    auto* report = Window<BusinessReport>("UI/qor_business_report.zub");
    // The name a new career offers, and the free-play company's.
    ExpectFits(report->GetBox("name"), "North American Construction Company");
    ExpectFits(report->GetBox("name"), "Free Play Construction Company");
    for (const auto& level : levels) ExpectFits(report->GetBox("scenario"), level->GetName());
    // Starts the day's report, so the lines added next are the ones Fill lists.
    finance.StartDailyReport();
    for (const std::string& line : EventLines(levels)) finance.AddReportEvent(line);
    BusinessReportFigures figures;
    figures.scenarioName = levels[0]->GetName();
    report->Fill(figures);
    ExpectRowsFit(report->GetEventsList(), 0);
    // Each level's materials on the waste line, by name with their amounts.
    for (const auto& level : levels) {
        figures.waste.clear();
        for (int i = 0; i < level->GetWasteItemCount(); ++i) {
            const WasteItem* item = level->GetWasteItem(i);
            figures.waste.push_back({item->description, item->startingAmount, item->startingAmount});
        }
        report->Fill(figures);
        for (int n = 1; n <= level->GetWasteItemCount(); ++n) {
            guiTextBox* box = report->GetBox("Waste" + std::to_string(n) + " Text");
            ASSERT_NE(box, nullptr) << n;
            ExpectFits(box, box->GetText());
        }
    }
}

TEST_F(LayoutTextFit, TheInspectorShowsDescriptionsAndHistoryLinesWhole) {
    auto* inspector = Window<InspectorWindow>("UI/QOR_Inspector.zub");
    guiTextBox* desc1 = nullptr;
    guiTextBox* desc2 = nullptr;
    ASSERT_TRUE(inspector->FindChild("Desc1", &desc1));
    ASSERT_TRUE(inspector->FindChild("Desc2", &desc2));
    ExpectFits(desc1, WidestWorkerName(FontOf(desc1)));
    // The longest description of the game's entities, over its lines.
    const std::string description = "A steel tank high on four legs that keeps the site's water under pressure.";
    desc2->SetText(description, 0);
    guiText* glyph = desc2->GetTextGlyph();
    // Lays out a frame first, since the wrapped line count is only known after layout.
    Frame();
    const int lines = glyph->CountLines();
    zuFont* font = graphics->GetFont(FontOf(desc2).c_str());
    ASSERT_NE(font, nullptr);
    // The lines times the line height must fit the box's absolute height; 3 lines of 14 pixels,
    // for example, need 42.
    EXPECT_LE(lines * font->GetLineHeight(), desc2->ToAbsolute(desc2->GetSize()).y) << lines << " lines";
    EXPECT_TRUE(desc2->GetTextGlyph()->IsMultiLine());

    // The rows' cells come from their layout.
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    inspector->AddHistoryRow("Wednesday, September 23rd :  " + WidestWorkerName("sans12") +
                             " has starting constructing this building.");
    inspector->AddHistoryRow("Sunday, November 30th :  Starting to work on " + description);
    // At least three rows: the two added here plus at least one the grid already held.
    EXPECT_GE(inspector->GetHistoryGrid()->GetRowCount(), 3);
    ExpectRowsFit(inspector->GetHistoryGrid(), 0);
}

// First, each label box must end at or before its value box begins. Then every text
// JudgeProjectResult produces must fit its box, for each result, both on time and late.
TEST_F(LayoutTextFit, TheSummarysLabelsAndValuesStandApart) {
    auto* summary = Window<guiWindow>("UI/qor_project_summary.zub");
    guiTextBox *scheduleLabel = nullptr, *schedule = nullptr, *budgetLabel = nullptr, *budget = nullptr;
    ASSERT_TRUE(summary->FindChild("schedule label", &scheduleLabel));
    ASSERT_TRUE(summary->FindChild("schedule", &schedule));
    ASSERT_TRUE(summary->FindChild("budget label", &budgetLabel));
    ASSERT_TRUE(summary->FindChild("budget", &budget));
    for (const auto& [label, value] : {std::pair(scheduleLabel, schedule), std::pair(budgetLabel, budget)}) {
        SCOPED_TRACE(label->GetName());
        EXPECT_LE(label->GetPosition().x.value + float(BoxWidth(label)), value->GetPosition().x.value);
    }
    const int results[] = {SCENARIO_RESULT_WON, SCENARIO_RESULT_OVER_BUDGET, SCENARIO_RESULT_OVER_TIME,
                           SCENARIO_RESULT_OUT_OF_SUPPLIES};
    for (int result : results) {
        for (bool over : {false, true}) {
            // Day 365 against a 33-day limit and seven-digit amounts push the texts toward their
            // widest numbers.
            ProjectResultState state;
            state.result = result;
            state.overTime = state.overBudget = over;
            state.dayOfYear = 365;
            state.timeLimitDays = 33;
            state.balance = 1234567.89f;
            state.remainingCost = 9999999.0f;
            const ProjectResultTexts texts = JudgeProjectResult(state);
            ExpectFits(scheduleLabel, texts.scheduleLabel);
            ExpectFits(schedule, texts.schedule);
            ExpectFits(budgetLabel, texts.budgetLabel);
            ExpectFits(budget, texts.budget);
        }
    }
}

// Each message is tried with ok alone and with yes and no. After a frame, the caption must fit,
// the composed content must have positive height within the text box, the window must be at most
// 600 pixels high, and each visible button must lie below the text and inside the window.
TEST_F(LayoutTextFit, EveryMessageBoxTextFitsAboveTheButtons) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    gui->CreateMessageBox("UI/qor_messagebox.zub");
    auto* box = dynamic_cast<guiMessageBox*>(gui->FindWindow("message box"));
    ASSERT_NE(box, nullptr);
    std::vector<MessageTexts::Message> messages = MessageTexts::AllMessages("Hollin Ridge Depot Yard Day 30");
    for (const auto& level : SampleLevels()) {
        // Each level's over-budget and over-time notices, passed through ScenarioNotice as the
        // game shows them.
        messages.push_back({level->GetOverBudgetTitle(), MessageTexts::ScenarioNotice(level->GetOverBudgetMessage())});
        messages.push_back({level->GetOverTimeTitle(), MessageTexts::ScenarioNotice(level->GetOverTimeMessage())});
    }
    for (const auto& message : messages) {
        for (int buttons : std::initializer_list<int>{GUI_RESULT_OK, GUI_RESULT_YES | GUI_RESULT_NO}) {
            SCOPED_TRACE(message.text);
            box->SetCaption(message.caption);
            box->SetText(message.text);
            box->SetButtons(buttons);
            Frame();
            ExpectFits(box->GetCaptionBar(), message.caption);
            guiDisplayBox* text = box->GetTextBox();
            // Bottom edge of the text box: its y position plus its absolute height.
            const int textBottom = int(text->GetPosition().y.value) + text->ToAbsolute(text->GetSize()).y;
            EXPECT_GT(text->GetCompositor()->GetContentHeight(), 0);
            EXPECT_LE(text->GetCompositor()->GetContentHeight(), text->ToAbsolute(text->GetSize()).y);
            const guiPoint window = box->ToAbsolute(box->GetSize());
            EXPECT_LE(window.y, 600);
            for (guiButton* button :
                 {box->GetOkButton(), box->GetCancelButton(), box->GetYesButton(), box->GetNoButton()}) {
                // Only the buttons shown for this combination are checked.
                if (!button->IsVisible()) continue;
                EXPECT_LE(textBottom, int(button->GetPosition().y.value)) << button->GetName();
                EXPECT_LE(int(button->GetPosition().y.value) + button->ToAbsolute(button->GetSize()).y, window.y)
                    << button->GetName();
            }
        }
    }
}

}  // namespace
