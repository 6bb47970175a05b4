// The application object of the game.
#pragma once

#include "framework/App.h"

class zuGraphicsManager;

class Game : public zuApp {
public:
    Game();
    ~Game() override;

    bool Init(const char* commandLine) override;
    bool Update() override;
    bool Render() override;
    bool KeyEvent(unsigned char key, bool isKeyDown, bool shift, bool alt, bool ctrl) override;
    bool MouseEvent(int kind, int buttonState, int axisValue, int reserved) override;
    bool Shutdown() override;
    void SetMessageText(const char* text) override;
    void DetectShaderSupport() override;

    static Game* GetInstance() { return static_cast<Game*>(zuApp::GetInstance()); }

    int GetGameSpeed() const { return m_GameSpeed; }
    bool SetAppPauseState(bool paused);
    // Reads and routes one waiting message and runs one frame: the GUI's
    // pump while a modal window waits. False once the game is quitting.
    bool PumpMessagesOnce();
    // Asks the next frame to shut the game down.
    void RequestQuit() { m_Quit = true; }
    bool IsPaused() const { return m_Paused; }
    bool SetupGraphicsManager();
    zuGraphicsManager* GetGraphicsManager() const { return m_GraphicsManager; }

private:
    int m_GameSpeed = 1;
    bool m_Paused = false;
    bool m_Quit = false;
    bool m_ShutDown = false;
    zuGraphicsManager* m_GraphicsManager = nullptr;
};
