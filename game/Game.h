// The application object of the game: start-up, the frame, settings, input
// bindings, the splash and the game windows, music, order delivery and
// shutdown. One global object, reached through Game::GetInstance.
#pragma once

#include "framework/App.h"
#include "framework/sound/SoundSet.h"
#include "graphics/Stopwatch.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class GameEntity;
class GrooveSequence;
class guiWindow;
class InventoryObject;
class Worker;
class zuBillboard;
class zuGraphicsManager;
class zuInputMgr;
class zuProfiler;
class zuSoundManager;
class zuTexture;
struct D3DDISPLAYMODE;

// One offered screen mode.
struct DisplayMode {
    DisplayMode(int w, int h, int d) : height(h), width(w), depth(d) {}
    bool operator==(const DisplayMode& other) const {
        return height == other.height && width == other.width && depth == other.depth;
    }
    int height;
    int width;
    int depth;
};

enum GameType { GAMETYPE_MENUS = 0, GAMETYPE_NO_MONEY = 1, GAMETYPE_FREEPLAY = 2, GAMETYPE_CAREER = 3 };

class Game : public zuApp {
public:
    enum VISUAL_EFFECTS { VISUAL_EFFECTS_LOW = 0, VISUAL_EFFECTS_MEDIUM = 1, VISUAL_EFFECTS_HIGH = 2 };
    enum { SPLASH_PUBLISHER = 0, SPLASH_GAME = 1, SPLASH_THIRD = 2, SPLASH_FINISHED = 3 };

    Game();
    ~Game() override;

    static Game* GetInstance() { return static_cast<Game*>(zuApp::GetInstance()); }

    // --- start-up (Game.cpp) ---------------------------------------------------
    // The whole start-up; the command line is not read. Fails only when the
    // graphics engine cannot start.
    bool Init(const char* commandLine) override;
    bool SetupGraphicsManager();
    void BuildDisplayModeList();
    const std::vector<DisplayMode>& GetDisplayModeList() const { return m_DisplayModes; }
    static DisplayMode GetDisplayMode(const D3DDISPLAYMODE& mode);
    void DetectShaderSupport() override;
    void SetMessageText(const char* text) override;

    // --- the frame (GameFrame.cpp) ---------------------------------------------
    bool Update() override;
    bool Render() override;
    bool RenderOneFrame();
    // Reads and routes one waiting message and runs one frame: the GUI's
    // pump while a modal window waits.
    bool PumpMessagesOnce();
    bool KeyEvent(unsigned char key, bool isKeyDown, bool shift, bool alt, bool ctrl) override;
    bool MouseEvent(int kind, int buttonState, int axisValue, int reserved) override;
    void ProcessInput(float frameTime);
    void UpdateHUD();
    void BeginProfileSection(const char* name);
    void EndProfileSection(const char* name);
    // A frame time above 1 s (a dragged window, a long load) counts as 0.1 s.
    static float CorrectFrameTime(float seconds) { return seconds > 1.0f ? 0.1f : seconds; }
    // Game years per game second: a year of 336 days of 60 s.
    static float GetYearsPerSecond() { return 1.0f / 20160.0f; }

    // --- pause, clean-up, shutdown (GameShutdown.cpp) --------------------------
    bool SetAppPauseState(bool paused);
    bool IsAppPaused() const { return m_Paused; }
    void CleanupWorld();
    bool ClearOrderQueues();
    bool Shutdown() override;
    // Asks the next frame to shut the game down.
    void RequestQuit() { m_QuitRequested = true; }
    bool IsQuitRequested() const { return m_QuitRequested; }

    // --- settings (GameSettings.cpp) -------------------------------------------
    bool LoadSettings(const std::string& fileName);
    void ParseSettingsLine(const char* line);
    bool SaveSettings(const std::string& fileName);
    bool SaveAllSettings();
    void SetSoundVolume(int volume);
    void SetMusicVolume(int volume);
    void SetVisualEffects(int level);
    void ApplyVolumes();

    // --- input bindings (GameInput.cpp) ----------------------------------------
    bool SetupInputManager();
    void RestoreDefaultInputs();
    bool LoadInputBindings();
    bool SaveInputBindings();
    zuInputMgr* GetInputManager() const { return m_InputManager; }

    // --- splash and windows (GameSplash.cpp) -----------------------------------
    void ShowSplash(const std::string& image, int width, int height);
    void UpdateSplash(float frameTime);
    void EndSplash();
    // Reads the picture that follows the one on screen ahead of its time.
    void PreloadNextSplash();
    void CreateWindows();
    void ShowWaitDialog(bool show);
    void ShowLoadingDialog(bool show);
    void ShowSavingDialog(bool show);
    bool ShowOptionsWindow();
    int GetSplashStage() const { return m_SplashStage; }
    float GetSplashTimer() const { return m_SplashTimer; }

    // --- services (GameServices.cpp) -------------------------------------------
    void PlayVoiceover(const std::string& group, float probability, D3DVECTOR& position);
    static std::string FormatMoney(float amount);
    bool DeliverEquipment();
    SoundSet& GetVoiceovers() { return m_Voiceovers; }

    // --- music (GameMusic.cpp) -------------------------------------------------
    void LoadGroove(const std::string& path);
    void ChooseNextGroove();
    // The groove-level rules, apart from the song and the world.
    // The project is in trouble: near or past its time limit, short of money
    // for the rest of the work, or spending fast today.
    static bool IsProjectStressed(int dayOfYear, float timeLimitDays, bool overTime, bool overBudget, float balance,
                                  float remainingCost, float dailyExpenses);
    static void NextMenuGrooveRange(int& low, int& high);
    // One bound moves by one level: up while stressed, down while calm.
    static void NextGameGrooveRange(bool stressed, int& low, int& high);
    // Makes a different candidate piece the next groove when there is one.
    static void PickAnotherGroove(GrooveSequence& song);
    // A game's choice after a groove: another groove of the range until the
    // range has had its grooves, then the range moves one step.
    static void ChooseGameGroove(GrooveSequence& song, bool stressed);

    // --- plain accessors -------------------------------------------------------
    void SetLaborCostPerDay(float cost) { m_LaborCostPerDay = cost; }
    float GetLaborCostPerDay() const { return m_LaborCostPerDay; }
    void SetGameType(int type) { m_GameType = type; }
    int GetGameType() const { return m_GameType; }
    int GetGameSpeed() const { return m_GameSpeed; }
    void SetGameSpeed(int speed) { m_GameSpeed = speed; }
    // The HUD window of the game screen (null before it exists). The
    // simulation reaches the HUD through GetHudPort(), not through this.
    void SetHudWindow(guiWindow* hud) { m_HudWindow = hud; }
    guiWindow* GetHudWindow() const { return m_HudWindow; }
    const std::string& GetPlayerName() const { return m_PlayerName; }
    void SetPlayerName(const std::string& name) { m_PlayerName = name; }
    zuGraphicsManager* GetGraphicsManager() const { return m_GraphicsManager; }
    zuSoundManager* GetSoundManager() const { return m_SoundManager; }
    zuProfiler* GetProfiler() const { return m_Profiler.get(); }
    guiWindow* GetDebugWindow() const { return m_DebugWindow; }
    guiWindow* GetProfilerWindow() const { return m_ProfilerWindow; }

    void SetShowHints(bool show) { m_ShowHints = show; }
    bool GetShowHints() const { return m_ShowHints; }
    void SetInterfaceMusicMuted(bool muted) { m_InterfaceMusicMuted = muted; }
    bool GetInterfaceMusicMuted() const { return m_InterfaceMusicMuted; }
    char GetDefaultCam() const { return m_DefaultCam; }
    void SetDefaultCam(char cam) { m_DefaultCam = cam; }
    int GetSoundVolume() const { return m_SoundVolume; }
    int GetMusicVolume() const { return m_MusicVolume; }
    int GetVisualEffects() const { return m_VisualEffects; }
    const std::string& GetHeightmapDir() const { return m_HeightmapDir; }
    void SetHeightmapDir(const std::string& dir) { m_HeightmapDir = dir; }
    const std::string& GetTexturemapDir() const { return m_TexturemapDir; }
    void SetTexturemapDir(const std::string& dir) { m_TexturemapDir = dir; }
    bool GetConsole() const { return m_Console; }
    void SetConsole(bool on) { m_Console = on; }
    int GetAnimalRatio() const { return m_AnimalRatio; }
    void SetAnimalRatio(int ratio) { m_AnimalRatio = ratio; }
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }

    // The registries of live game entities, workers and material areas.
    std::vector<GameEntity*>& GetGameEntities() { return m_GameEntities; }
    std::vector<Worker*>& GetWorkers() { return m_Workers; }
    std::vector<GameEntity*>& GetMaterialAreas() { return m_MaterialAreas; }

    // The queued orders (owned), oldest first, with their delivery clocks.
    std::list<InventoryObject*>& GetEmployeeOrders() { return m_EmployeeOrders; }
    std::list<InventoryObject*>& GetEquipmentOrders() { return m_EquipmentOrders; }
    zuStopwatch& GetEquipmentStopwatch() { return m_EquipmentStopwatch; }
    zuStopwatch& GetEmployeeStopwatch() { return m_EmployeeStopwatch; }
    float GetEquipmentDeliveryTime() const { return m_EquipmentDeliveryTime; }
    void SetEquipmentDeliveryTime(float seconds) { m_EquipmentDeliveryTime = seconds; }
    float GetEmployeeDeliveryTime() const { return m_EmployeeDeliveryTime; }
    void SetEmployeeDeliveryTime(float seconds) { m_EmployeeDeliveryTime = seconds; }
    // Delivers the head of the hire queue; true when a person arrived.
    bool DeliverEmployee();

    // --- registries and order queues (GameOrders.cpp) --------------------------
    // Which workers the HUD's next and previous buttons step through.
    enum WorkerFilter { WORKER_ANY = 0, WORKER_FOREMAN = 1, WORKER_ON_BREAK = 2 };
    // Each Register appends (false for null); each Unregister removes the
    // first match (false for null or when it is not listed).
    bool RegisterGameEntity(GameEntity* entity);
    bool UnregisterGameEntity(GameEntity* entity);
    int GetGameEntityCount() const { return int(m_GameEntities.size()); }
    // Null outside 0 .. count - 1.
    GameEntity* GetGameEntity(int index) const;
    bool RegisterWorker(Worker* worker);
    bool UnregisterWorker(Worker* worker);
    bool RegisterMaterialArea(GameEntity* area);
    bool UnregisterMaterialArea(GameEntity* area);
    // The worker after (before) the HUD's selection among those the filter
    // passes, wrapping round; null when the filter passes none.
    Worker* GetNextWorker(int filter);
    Worker* GetPreviousWorker(int filter);
    // Both take the order and its entity. A hire without the in-game HUD is
    // thrown away (false); a lease is always queued.
    // Frees an order that leaves its queue undelivered, with its entity
    // unless a world has taken it.
    static void DiscardOrder(InventoryObject* order);
    // Empties both queues that way.
    void DiscardOrderQueues();
    bool AddEmployeeOrder(InventoryObject* order);
    bool AddEquipmentOrder(InventoryObject* order);
    // Throws away the first order of that catalogue name; true even when
    // none matched.
    bool CancelEmployeeOrder(const std::string& name);
    bool CancelEquipmentOrder(const std::string& name);
    // Queued orders whose entity carries the name.
    int CountPendingEmployees(const std::string& name) const;
    int CountPendingEquipment(const std::string& name) const;
    // --- end of registries and order queues ----------------------------------

    // --- saving and loading games (GameSaves.cpp) -----------------------------
    // What a player or save name is as one part of a path.
    enum SaveNameCheck { SAVE_NAME_VALID = 0, SAVE_NAME_FORBIDDEN_CHARACTER = 1, SAVE_NAME_INVALID = 2 };
    // A name holding none of / \ ? * " < > | : and no control character, not
    // empty, not only dots and not ending in a dot or a blank: a file or folder
    // name that stays inside its folder.
    static int CheckSaveName(const std::string& name);
    // The folder of a player's saved games: "Data/Players/<player>/".
    static std::string GetPlayerFolder(const std::string& player);
    // The one folder of every profile and save folder, "Data/Players/"; the
    // other spellings the game uses name the same folder.
    static std::string GetPlayersFolder() { return "Data/Players/"; }
    // A player's profile: "Data/Players/<player>.xml".
    static std::string GetPlayerProfile(const std::string& player) { return GetPlayersFolder() + player + ".xml"; }
    // The scenario's name (the world's without one), ",  Day " and the day
    // of the game year.
    std::string GetDefaultSaveName() const;
    // The game menu's save: asks for a name in the save window and writes
    // the world (with its run-time state when saveState) and a screenshot
    // into the player's folder. The game is paused meanwhile and goes on as
    // it was on every way out.
    bool DoSaveGame(bool saveState);
    // Puts the saved game on screen in place of the current world. A file
    // that cannot be read is reported in a message box, the game keeps the
    // world it had and the result is false.
    bool LoadGame(const std::string& path);
    // The choice of the player whose game goes on; true when one was chosen
    // and the player status window shows that player.
    bool DoLoadGame(int unused);

    const std::string& GetSavedGameFileName() const { return m_SavedGameFileName; }
    void SetSavedGameFileName(const std::string& name) { m_SavedGameFileName = name; }

private:
    void ReleaseNextSplash();
    // The save flow once the name is accepted: the folder, the overwrite
    // question, the screenshot and the world file.
    void SaveInPlayerFolder(const std::string& folder, const std::string& name, bool saveState);
    // The next whole-seconds delivery step of one queue: delivers when due,
    // otherwise moves the HUD meter.
    void UpdateDeliveryQueue(bool equipment);

    std::vector<GameEntity*> m_GameEntities;
    std::vector<Worker*> m_Workers;
    std::vector<GameEntity*> m_MaterialAreas;
    std::function<void()> m_NextGrooveCallback;
    float m_LaborCostPerDay = 0.0f;
    bool m_ShowHints = true;
    float m_EquipmentDeliveryTime = 5.0f;
    zuStopwatch m_EquipmentStopwatch;
    float m_EmployeeDeliveryTime = 5.0f;
    zuStopwatch m_EmployeeStopwatch;
    char m_DefaultCam = 'q';
    int m_SoundVolume = 0;
    int m_MusicVolume = 0;
    bool m_InterfaceMusicMuted = false;
    int m_VisualEffects = VISUAL_EFFECTS_HIGH;
    std::string m_HeightmapDir;
    std::string m_TexturemapDir;
    zuGraphicsManager* m_GraphicsManager = nullptr;
    zuInputMgr* m_InputManager = nullptr;
    zuSoundManager* m_SoundManager = nullptr;
    int m_SplashStage = SPLASH_PUBLISHER;
    float m_SplashTimer = 0.0f;
    zuBillboard* m_SplashBillboard = nullptr;
    // The next splash picture, read while the one before it is on screen.
    zuTexture* m_NextSplashTexture = nullptr;
    bool m_QuitRequested = false;
    bool m_Paused = false;
    guiWindow* m_DebugWindow = nullptr;
    guiWindow* m_ProfilerWindow = nullptr;
    bool m_Console = true;
    std::vector<DisplayMode> m_DisplayModes;
    std::list<InventoryObject*> m_EmployeeOrders;
    std::list<InventoryObject*> m_EquipmentOrders;
    std::string m_SavedGameFileName;
    int m_GameType = GAMETYPE_MENUS;
    int m_GameSpeed = 1;
    int m_AnimalRatio = 5;
    bool m_MouseButtons[3] = {false, false, false};
    guiWindow* m_HudWindow = nullptr;
    std::string m_PlayerName;
    std::unique_ptr<zuProfiler> m_Profiler;
    SoundSet m_Voiceovers;
    int m_DebugLevel = 0;
    // A quit message the modal pump took while a window waited: the main
    // loop sees it again once the wait has ended.
    bool m_QuitDeferred = false;
    int m_DeferredQuitCode = 0;
    // A close of the game's window that the modal pump took: the wait ends
    // at once and the next frame hands the close back to the main loop, so
    // the shutdown never runs inside the frame that showed the window.
    bool m_CloseDeferred = false;
    bool m_ShutDown = false;
};
