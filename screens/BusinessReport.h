// The business report: the company's money on the running level at a glance
// (totals since the start, idle time and its cost, the waste meters) and one
// page per game day with that day's expenses and every event so far, the
// chosen day's in black. Shown modally by the HUD with the game paused.
#pragma once

#include "gui/Window.h"

#include <string>
#include <vector>

class guiButton;
class guiListBox;
class guiTextBox;

// What the report shows besides the daily pages, gathered when it opens.
struct BusinessReportFigures {
    std::string playerName;
    std::string scenarioName;
    int budget = 0;
    bool overBudgetOn = false;
    int overBudgetCash = 0;
    float timeLimitDays = 0.0f;
    // The game day of the year, 1 or more; page i is the report of day i + 1.
    int dayOfYear = 1;
    float balance = 0.0f;
    float remainingCost = 0.0f;
    float dailyExpenseTotal = 0.0f;
    float employeeCost = 0.0f, vehicleCost = 0.0f, structureCost = 0.0f;
    float idleCost = 0.0f;
    int idleHours = 0;
    // Each of the job's materials the waste meters follow.
    struct Waste {
        std::string name;
        float current = 0.0f, starting = 0.0f;
    };
    std::vector<Waste> waste;
};

class BusinessReport : public guiWindow {
public:
    // Binds the boxes, the events list and the five buttons.
    explicit BusinessReport(const std::string& layoutFile);
    ~BusinessReport() override;

    // Fills every box from the running level and shows the latest day.
    void Activate() override;
    // The same from figures gathered elsewhere.
    void Fill(const BusinessReportFigures& figures);
    // Fills the page of the day shown from the finance manager's reports.
    bool ShowDay();
    // Each returns false when it changes nothing.
    bool OnFirstDay(bool);
    bool OnLastDay(bool);
    bool OnNextDay(bool);
    bool OnPrevDay(bool);
    // Return answers "ok".
    bool OnKey(const gui::KeyData& key) override;

    // The figures of the running level: the application's world, its
    // scenario and the finance manager.
    static BusinessReportFigures GatherFigures();

    int GetPage() const { return m_Page; }
    // The box of that layout name, or null.
    guiTextBox* GetBox(const std::string& name) const;
    guiListBox* GetEventsList() const { return m_EventsList; }

private:
    void SetBox(const char* name, const std::string& text);

    int m_Page = 0;
    int m_DayOfYear = 1;
    std::vector<std::pair<std::string, guiTextBox*>> m_Boxes;
    std::vector<guiTextBox*>* m_WasteBoxes = nullptr;
    guiListBox* m_EventsList = nullptr;
    guiButton* m_OkButton = nullptr;
};
