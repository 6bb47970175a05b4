// A HUD for tests of the simulation: it records what the game tells the HUD
// and answers with what the test set, without layouts or widgets. Plant it
// with PlantedHud, which gives the application's HUD back afterwards.
#pragma once

#include "entities/StructureInfo.h"
#include "game/Game.h"
#include "game/HudPort.h"
#include "gui/Window.h"

#include <string>
#include <utility>
#include <vector>

// Each HudPort override here either records the call in a public field or returns a field the test
// set beforehand. Being a guiWindow as well lets PlantedHud install it as the application's HUD.
class RecordingHud : public guiWindow, public HudPort {
public:
    RecordingHud() : guiWindow("recording hud", guiVector(0, 0), guiVector(0, 0), 0) {}

    struct RadarIcon {
        std::string image;
        zuEntity* entity;
    };

    // This is true exactly when the last SetWorld call had a non-null world. ActivateWorld leaves
    // it unchanged.
    bool IsWorldActive() const override { return world != nullptr; }
    void SetWorld(zuWorld* w) override { world = w; }
    // `populate` counts only when activating. For example, (true, false) appends 1, and (false,
    // true) appends 0.
    void ActivateWorld(bool activate, bool populate) override {
        activations.push_back(activate ? (populate ? 2 : 1) : 0);
    }
    // The XML element is never read or written; the call is only counted, so loading a save
    // restores no selection.
    void LoadSelection(TiXmlElement*) override { ++selectionLoads; }
    void SaveSelection(TiXmlElement*) override { ++selectionSaves; }

    void UpdateTime(int force) override { timeUpdates.push_back(force); }
    void CheckDailyBudget() override { ++budgetChecks; }
    void ShowProjectSummary(int result) override { summaries.push_back(result); }

    void AddMessageText(const std::string& text) override { messages.push_back(text); }
    void DisplayMsgText(const std::string& caption, const std::string& text) override {
        messageBoxes.push_back(caption + ": " + text);
    }

    GameEntity* GetSelectedEntity() const override { return selected; }
    // The second argument is ignored. Each call replaces the selection, and null clears it.
    void SelectEntity(GameEntity* entity, bool) override { selected = entity; }
    Worker* GetSelectedWorker() const override { return selectedWorker; }
    Worker* GetPanelWorker() const override { return panelWorker; }
    void ShowWorkerPanel() override { ++workerPanelShows; }

    // Only the latest value is kept.
    void SetPlacementValid(bool valid) override { placementValid = valid; }
    int GetGameMode() const override { return gameMode; }
    // This is a linear search by name. The first match wins when names repeat, and `info` is left
    // untouched on a miss.
    bool FindStructureInfo(StructureInfo& info, const std::string& name) const override {
        for (const StructureInfo& item : catalogue) {
            if (item.name != name) continue;
            info = item;
            return true;
        }
        return false;
    }
    // Pointers are appended in call order and not owned. RemoveFinishedPhaser removes nothing from
    // this list; it only counts.
    void AddConstructionPhaser(ConstructionPhaser* phaser) override { phasers.push_back(phaser); }
    void RemoveFinishedPhaser() override { ++finishedPhaserChecks; }

    void AddRadarIcon(const std::string& image, zuEntity* entity) override {
        // Any earlier icon of the same entity is dropped first. An entity therefore has at most
        // one icon, and adding it again moves it to the end with the new image.
        RemoveRadarIcon(entity);
        radarIcons.push_back({image, entity});
    }
    void RemoveRadarIcon(zuEntity* entity) override {
        for (auto it = radarIcons.begin(); it != radarIcons.end();) {
            // The iterator advances only when nothing was erased, because erase already returns
            // the next element.
            if (it->entity == entity) it = radarIcons.erase(it);
            else ++it;
        }
    }
    void RefreshRadarImage() override { ++radarRefreshes; }

    void ShowHint(const std::string& group, const std::string& hint) override { hints.push_back(group + "/" + hint); }
    void SetMode(int mode) override { modes.push_back(mode); }
    // Every call is recorded and reported as a success, whatever the index.
    bool SetWasteMeter(unsigned int index, float fraction) override {
        wasteMeters.push_back({index, fraction});
        return true;
    }
    void ShowDoTaskButton(bool show) override { doTaskButton.push_back(show); }
    void ShowReleaseButton(bool show) override { releaseButton.push_back(show); }
    void ShowStructureBar(bool show) override { structureBars.push_back(show); }
    void ShowItemBar(bool show) override { itemBars.push_back(show); }

    void SetEmployeeMeter(float fraction) override { employeeMeter = fraction; }
    void SetEquipmentMeter(float fraction) override { equipmentMeter = fraction; }
    void SetEmployeeQueueText(const std::string& text) override { employeeQueueText = text; }
    void SetEquipmentQueueText(const std::string& text) override { equipmentQueueText = text; }

    float GetLastBalance() const override { return lastBalance; }
    void SetLastBalance(float balance) override { lastBalance = balance; }
    void RefreshBalance() override { ++balanceRefreshes; }
    void UpdateOrderList(const std::string& name) override { orderListUpdates.push_back(name); }

    // What the game told it.
    zuWorld* world = nullptr;
    // Appended per call, so both the order and any repeats are visible.
    std::vector<int> activations;  // 0 off, 1 on, 2 on and populated
    int selectionLoads = 0;
    int selectionSaves = 0;
    std::vector<int> timeUpdates;
    int budgetChecks = 0;
    std::vector<int> summaries;
    std::vector<std::string> messages;
    std::vector<std::string> messageBoxes;
    // This is written by SelectEntity and returned by GetSelectedEntity.
    GameEntity* selected = nullptr;
    // It holds only the latest SetPlacementValid value; it starts false.
    bool placementValid = false;
    std::vector<ConstructionPhaser*> phasers;
    int finishedPhaserChecks = 0;
    std::vector<RadarIcon> radarIcons;
    int radarRefreshes = 0;
    float employeeMeter = 0.0f;
    float equipmentMeter = 0.0f;
    std::string employeeQueueText;
    std::string equipmentQueueText;
    float lastBalance = 0.0f;
    int balanceRefreshes = 0;
    std::vector<std::string> orderListUpdates;
    std::vector<std::string> hints;  // "group/hint"
    std::vector<int> modes;
    std::vector<std::pair<unsigned int, float>> wasteMeters;  // (meter, fraction)
    std::vector<bool> doTaskButton;
    std::vector<bool> releaseButton;
    std::vector<bool> structureBars;
    std::vector<bool> itemBars;
    int workerPanelShows = 0;
    // What it answers.
    int gameMode = 0;
    Worker* selectedWorker = nullptr;
    Worker* panelWorker = nullptr;
    // With an empty catalogue, every FindStructureInfo lookup fails.
    std::vector<StructureInfo> catalogue;
};

// Makes the HUD the application's HUD for its lifetime; the HUD there before
// comes back afterwards.
class PlantedHud {
public:
    // The previous HUD is read in the initializer, before the body swaps in the new one, so the
    // destructor restores exactly what was there. The HUD is not owned, so declare it before the
    // PlantedHud so that it is destroyed after it.
    explicit PlantedHud(guiWindow* hud) : m_Previous(Game::GetInstance()->GetHudWindow()) {
        Game::GetInstance()->SetHudWindow(hud);
    }
    ~PlantedHud() { Game::GetInstance()->SetHudWindow(m_Previous); }
    // Copies are deleted so that the restore happens exactly once.
    PlantedHud(const PlantedHud&) = delete;
    PlantedHud& operator=(const PlantedHud&) = delete;

private:
    guiWindow* m_Previous;
};
