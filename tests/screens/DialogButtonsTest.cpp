// The buttons of the events, hint and business report windows: the events
// window's buttons stand as one centred row, and Return answers the one
// default button of each window as it does in a message box.
#include "game/Game.h"
#include "gui/GUIManager.h"
#include "gui/widgets/Button.h"
#include "platform/win32/Win32.h"
#include "screens/BusinessReport.h"
#include "screens/EventWindow.h"
#include "screens/HintDlg.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// The middle of a button, across.
float Middle(const guiButton* button) { return button->GetPosition().x.value + button->GetSize().x.value / 2; }

TEST(DialogButtons, TheEventWindowsButtonsStandCentredAsOneRow) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    EventWindow window("UI/qor_event.zub");
    guiButton* ok = window.GetYesButton();
    guiButton* no = window.GetNoButton();
    ASSERT_TRUE(ok && no);
    const float centre = window.GetSize().x.value / 2;
    for (bool question : {false, true, false}) {
        SCOPED_TRACE(question ? "question" : "notice");
        window.SetQuestionMode(question);
        if (!question) {
            EXPECT_NEAR(Middle(ok), centre, 1.0f);
            continue;
        }
        const float left = ok->GetPosition().x.value;
        const float right = no->GetPosition().x.value + no->GetSize().x.value;
        EXPECT_NEAR((left + right) / 2, centre, 1.0f);
        EXPECT_GT(no->GetPosition().x.value, left + ok->GetSize().x.value);
        EXPECT_FLOAT_EQ(no->GetPosition().y.value, ok->GetPosition().y.value);
    }
}

// Each window shown modally and, while it is up, Return pressed once; when
// that leaves it open the fallback button answers. The result of the modal
// call tells which answered.
TEST(DialogButtons, ReturnAnswersTheOneDefaultButton) {
    GUIManager* gui = GUIManager::GetInstance();
    ASSERT_NE(gui, nullptr);
    Game* game = Game::GetInstance();
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    auto* event = new EventWindow("UI/qor_event.zub");
    auto* hint = new HintDlg("UI/qor_hint.zub");
    auto* report = new BusinessReport("UI/qor_business_report.zub");
    for (guiWindow* window : std::initializer_list<guiWindow*>{event, hint, report}) {
        gui->AddWindow(window);
        gui->CloseWindow(window, 1);
    }
    const struct {
        const char* name;
        guiWindow* window;
        std::function<void()> prepare;
        guiButton* fallback;
        int result;
    } cases[] = {
        {"events window, a notice", event, [&] { event->SetQuestionMode(false); }, nullptr, GUI_RESULT_YES},
        // Two buttons: neither is the default, the question waits for a click.
        {"events window, a question", event, [&] { event->SetQuestionMode(true); }, event->GetNoButton(),
         GUI_RESULT_NO},
        {"hint window", hint, [] {}, nullptr, 1},
        {"business report", report, [] {}, nullptr, GUI_RESULT_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        int pumps = 0;
        gui->SetModalCallback([&] {
            if (++pumps > 1) {
                if (gui->GetModalWindow() == c.window && c.fallback) c.fallback->GetOnClick()(true);
                return pumps < 4;
            }
            gui->OnKeyEvent(guiMsgKey(VK_RETURN, 1, 0, 0, 0));
            return true;
        });
        EXPECT_EQ(gui->DoModal(c.window, true), c.result);
        EXPECT_FALSE(c.window->IsVisible());
    }
    gui->SetModalCallback(nullptr);
    game->SetShowHints(true);
    for (guiWindow* window : std::initializer_list<guiWindow*>{event, hint, report}) gui->RemoveWindow(window);
}

}  // namespace
