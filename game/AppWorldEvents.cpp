// What a world event does to the game: more or fewer game days for the
// scenario, materials for its meters, cash for the company; and the events
// window that tells the player and, for a question, takes the answer.
#include "game/AppWorld.h"
#include "game/EventView.h"

#include "framework/LexicalCast.h"
#include "framework/Log.h"
#include "framework/StringUtil.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/GameWindowTable.h"
#include "game/HudPort.h"
#include "game/RandomEventManager.h"
#include "game/Scenario.h"
#include "gui/GUIManager.h"

#include <memory>

namespace {

const int kYesResult = GUI_RESULT_YES;

const char* const kMaterials[] = {"drywall", "concrete", "lumber", "steel", "masonry"};

bool IsMaterial(const std::string& name) {
    for (const char* material : kMaterials)
        if (name == material) return true;
    return false;
}

// Text that does not convert counts as 0.
template <class T>
T ValueOf(const std::string& text) {
    T value{};
    if (!zu::TryLexicalCast(text, value)) return T{};
    return value;
}


// One effect of an event on the world: game days for the scenario, material
// for the meter of that name, or cash. False when the property has no effect
// here (an unknown name, a material the world has no meter for).
bool ApplyProperty(AppWorld& world, const std::string& propertyName, const std::string& value) {
    const std::string name = ToLower(propertyName);
    if (name == "gamedays") {
        if (Scenario* scenario = world.GetScenario()) scenario->ExtendTimeLimit(ValueOf<float>(value));
        if (HudPort* hud = GetHudPort()) hud->UpdateTime(1);
        return true;
    }
    if (IsMaterial(name)) {
        WasteItem* item = world.FindWasteItem(name);
        if (item) item->currentAmount += static_cast<float>(ValueOf<int>(value));
        return item != nullptr;
    }
    if (name == "cash") {
        if (FinanceManager* finance = FinanceManager::GetInstance())
            finance->AddToBalance(static_cast<float>(ValueOf<int>(value)));
        return true;
    }
    return false;
}

// The follow-up events a question's answer makes possible, and the report
// line it leaves.
struct Question {
    const char* name;
    const char* history;
    const char* followUpOnNo;
    const char* followUpOnYes;
};
const Question kQuestions[] = {
    {"donate resouces", "Locals request donation of resources", "Stampede", "Helping Trunks"},
    // The same question under its name spelt right, which a player reads as
    // the window's title.
    {"donate resources", "Locals request donation of resources", "Stampede", "Helping Trunks"},
    {"terracotta", "File permits for found artifacts", "Extremely Hard Weather", "Extremely Great Weather"},
    {"fan wants tour", "Fan requests tour", "Fan crashes", "Driver Visit"},
};

}  // namespace

void AppWorld::ReceiveRandomEvent(RandomEvent* event) {
    if (!event) return;
    GUIManager* gui = GUIManager::GetInstance();
    if (!ApplyEventEffects(event) || !gui || gui->HasModalWindow()) return;
    EventView* view = FindGameWindow<EventView>();
    guiWindow* window = dynamic_cast<guiWindow*>(view);
    if (!view || !window) return;
    view->SetText(event->GetDescription());
    view->SetTitle(event->GetName());
    view->SetImage(event->GetImage());
    view->SetQuestionMode(event->IsYesNo());
    g_Log.Log("The random event '%s' befalls the site.", event->GetName().c_str());

    Game* game = Game::GetInstance();
    if (game) game->SetAppPauseState(true);
    const bool watched = m_RandomEvents != nullptr;
    const std::weak_ptr<const bool> alive = watched ? m_RandomEvents->GetLifeToken() : std::weak_ptr<const bool>();
    const bool listed = watched && m_RandomEvents->HasEvent(event);
    const int result = gui->DoModal(window, true);
    // A world deleted while the window waited has taken its events along:
    // nothing is left to answer, only the game to resume. An event that left
    // the list meanwhile (its scenario went) has gone too.
    if (watched && alive.expired()) {
        if (game) game->SetAppPauseState(false);
        return;
    }
    if (event->IsYesNo() && (!listed || m_RandomEvents->HasEvent(event))) ApplyEventAnswer(event, result == kYesResult);
    if (game) game->SetAppPauseState(false);
}

bool AppWorld::ShowNotice(const std::string& title, const std::string& text, const std::string& image) {
    GUIManager* gui = GUIManager::GetInstance();
    if (!gui || gui->HasModalWindow()) return false;
    EventView* view = FindGameWindow<EventView>();
    guiWindow* window = dynamic_cast<guiWindow*>(view);
    if (!view || !window) return false;
    view->SetText(text);
    view->SetTitle(title);
    view->SetImage(image);
    view->SetQuestionMode(false);
    Game* game = Game::GetInstance();
    if (game) game->SetAppPauseState(true);
    gui->DoModal(window, true);
    if (game) game->SetAppPauseState(false);
    return true;
}

bool AppWorld::ApplyEventEffects(RandomEvent* event) {
    if (!event) return false;
    // Its effects wait for the player's answer.
    if (event->IsYesNo()) return true;
    const std::string eventName = ToLower(event->GetName());
    if (eventName == "tigers on the prowl" || eventName == "safari") return false;

    FinanceManager* finance = FinanceManager::GetInstance();
    // Only the first property that takes effect applies; each one looked at
    // up to it leaves the event's line in the day's report.
    for (const auto& [name, value] : event->GetProperties()) {
        if (finance) finance->AddReportEvent(event->GetHistoryText());
        if (ApplyProperty(*this, name, value)) return true;
    }
    return false;
}

bool AppWorld::ApplyEventAnswer(RandomEvent* event, bool yes) {
    if (!event) return false;
    std::string history = event->GetHistoryText();
    const std::string name = ToLower(event->GetName());
    const Question* asked = nullptr;
    for (const Question& question : kQuestions)
        if (name == question.name) asked = &question;
    if (asked) {
        history = asked->history;
        history += yes ? " (Yes)" : " (No)";
        // The answer lets its follow-up happen once.
        if (RandomEventManager* events = GetRandomEventManager())
            if (RandomEvent* followUp = events->FindEvent(yes ? asked->followUpOnYes : asked->followUpOnNo))
                followUp->SetQuota(1);
    }
    FinanceManager* finance = FinanceManager::GetInstance();
    if (finance) finance->AddReportEvent(history);
    if (!yes) return false;

    for (const auto& [property, value] : event->GetProperties()) ApplyProperty(*this, property, value);
    return false;
}
