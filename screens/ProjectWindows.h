// The windows around one level: free play's level choice, the briefing
// before it, the plan while it runs and the summary after it.
#pragma once

#include "framework/Color.h"
#include "gui/Window.h"

#include <string>

class guiDisplayBox;
class guiImage;
class guiListBox;
class guiTextBox;
class Scenario;

// Level i of the career and of free play: the scenario of game type 0 and
// sub-type i; null when there is none.
Scenario* FindLevel(int index);
int CountLevels();
// The first level from the index on that has a scenario; -1 when none has.
int UsableLevel(int index);

// Begins level `scenarioIndex` (the last one for an index past them) under the
// HUD, in place of the closing window; the game world in progress goes. False
// (with a message) when there is no level or its site cannot be loaded.
bool BeginJob(int scenarioIndex, int gameType, guiWindow* closing = nullptr);

// The six widgets of a briefing, filled from a scenario.
struct BriefingWidgets {
    guiTextBox* title = nullptr;
    guiTextBox* location = nullptr;
    guiTextBox* budget = nullptr;
    guiTextBox* schedule = nullptr;
    guiDisplayBox* description = nullptr;
    guiImage* preview = nullptr;
    void Bind(guiWindow* window);
    void Fill(const Scenario& level);
};

class ScenarioSelectWindow : public guiWindow {
public:
    explicit ScenarioSelectWindow(const std::string& layoutFile);
    void Activate() override;
    bool OnScenarioSelected();
    // Free play under the built-in player, from the selected level; false
    // (the window stays) when the free-play profile cannot be written.
    bool OnNext();
    guiListBox* GetScenarioList() const { return m_ScenarioList; }

private:
    void ShowLevel(const Scenario& level);
    guiListBox* m_ScenarioList = nullptr;
    guiImage* m_PreviewImage = nullptr;
    guiDisplayBox* m_DescriptionBox = nullptr;
    guiTextBox* m_TitleBox = nullptr;
};

class ProjectIntro : public guiWindow {
public:
    explicit ProjectIntro(const std::string& layoutFile);
    void SetScenarioIndex(int index) { m_ScenarioIndex = index; }
    int GetScenarioIndex() const { return m_ScenarioIndex; }
    void Activate() override;
    bool DoBegin();
    bool OnMainMenu();
    const BriefingWidgets& GetWidgets() const { return m_Widgets; }

private:
    int m_ScenarioIndex = 0;
    BriefingWidgets m_Widgets;
};

class ProjectPlan : public guiWindow {
public:
    explicit ProjectPlan(const std::string& layoutFile);
    void Activate() override;
    const BriefingWidgets& GetWidgets() const { return m_Widgets; }

private:
    BriefingWidgets m_Widgets;
};

class ProjectSummary : public guiWindow {
public:
    explicit ProjectSummary(const std::string& layoutFile);
    void Activate() override;
    void SetTitle(const std::string& text, const zuColor& color);
    void SetBudget(const std::string& text);
    void SetBudgetLabel(const std::string& text);
    void SetSchedule(const std::string& text);
    void SetScheduleLabel(const std::string& text);
    void SetDescriptionLabel(const std::string& text);
    void SetDescription(const std::string& text);
    // The HUD leaves the level, the game goes on and the player's status
    // follows.
    bool OnContinue();
    std::string GetText(const char* box) const;

private:
    BriefingWidgets m_Widgets;
    guiTextBox* m_BudgetLabel = nullptr;
    guiTextBox* m_ScheduleLabel = nullptr;
    guiTextBox* m_DescriptionLabel = nullptr;
};
