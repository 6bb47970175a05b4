// The start-up splash images, the game windows built at start-up, the wait,
// loading and saving screens and the options window.
#include "game/Game.h"

#include "framework/Log.h"
#include "framework/Timer.h"
#include "game/GameWindowTable.h"
#include "game/HudPort.h"
#include "graphics/Billboard.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"

namespace {

// Each splash image stays this long.
constexpr float kSplashSeconds = 3.0f;

// The pictures that follow the publisher's, in turn.
struct SplashPicture {
    const char* image;
    int width, height;
};
// kGameSplash follows the publisher stage and kThirdSplash follows the game stage;
// PreloadNextSplash chooses between them by the same stages.
constexpr SplashPicture kGameSplash{"UI/game_splash.bmp", 800, 600};
constexpr SplashPicture kThirdSplash{"UI\\splash.bmp", 512, 512};

}  // namespace

// Takes any current billboard out of the top-level objects, then shows the picture on a new
// billboard at the origin and draws one frame of it. Without a graphics manager, the old billboard
// is dropped and nothing is shown.
void Game::ShowSplash(const std::string& image, int width, int height) {
    if (m_SplashBillboard) {
        if (m_GraphicsManager) m_GraphicsManager->RemoveTopLevelObject(m_SplashBillboard);
        m_SplashBillboard = nullptr;
    }
    if (!m_GraphicsManager) return;
    m_SplashBillboard = new zuBillboard();
    m_SplashBillboard->SetTexture(image, false);
    m_SplashBillboard->SetPixelSize(width, height);
    m_SplashBillboard->SetPosition(D3DXVECTOR3(0, 0, 0));
    m_GraphicsManager->AddTopLevelObject(m_SplashBillboard, false);
    // The billboard holds its picture now; a read-ahead copy is done with.
    ReleaseNextSplash();

    // A camera on the stack, 100 units back from the billboard at the origin, used only for this
    // one frame.
    zuCamera camera;
    camera.SetPosition(D3DXVECTOR3(0, 0, -100));
    camera.UpdateProjection();
    camera.Update(0.1f);
    zuCamera* previous = m_GraphicsManager->GetCurrentCamera();
    m_GraphicsManager->SetCurrentCamera(&camera);
    m_GraphicsManager->SetCameraTransforms(camera.GetViewMatrix(), camera.GetProjectionMatrix());
    RenderOneFrame();
    // The temporary camera goes with this call; the manager must not keep it.
    m_GraphicsManager->SetCurrentCamera(previous);
}

// Adds each frame's time and changes picture only once the total passes 3 seconds. With 1-second
// frames the totals are 1, 2, 3 and then 4, so the change comes on the fourth frame, because 3 is
// not above 3. The publisher stage moves to the game picture, the game stage to the third picture,
// and the third stage ends the splash.
void Game::UpdateSplash(float frameTime) {
    zuLogScope scope("Game::UpdateSplash");
    m_SplashTimer += frameTime;
    if (m_SplashTimer > kSplashSeconds && m_SplashStage != SPLASH_FINISHED) {
        m_SplashTimer = 0.0f;
        switch (m_SplashStage) {
        case SPLASH_PUBLISHER:
            ShowSplash(kGameSplash.image, kGameSplash.width, kGameSplash.height);
            m_SplashStage = SPLASH_GAME;
            break;
        case SPLASH_GAME:
            ShowSplash(kThirdSplash.image, kThirdSplash.width, kThirdSplash.height);
            m_SplashStage = SPLASH_THIRD;
            break;
        default:
            EndSplash();
            break;
        }
        // A frame that changes picture is drawn by ShowSplash, or not at all when the splash ends.
        return;
    }
    RenderOneFrame();
}

// Any texture already read ahead is released first, so at most one is held. The third and finished
// stages have no next picture to read.
void Game::PreloadNextSplash() {
    ReleaseNextSplash();
    const char* next = m_SplashStage == SPLASH_PUBLISHER ? kGameSplash.image
                       : m_SplashStage == SPLASH_GAME    ? kThirdSplash.image
                                                         : nullptr;
    // Read as the billboard reads it, so that it finds this one in the cache.
    if (next && m_GraphicsManager) m_NextSplashTexture = m_GraphicsManager->CreateTextureFromFile(next, false, 1);
}

// Does nothing when no texture is held, so ShowSplash, PreloadNextSplash, EndSplash and Shutdown
// can all call it.
void Game::ReleaseNextSplash() {
    if (!m_NextSplashTexture) return;
    if (m_GraphicsManager) m_GraphicsManager->ReleaseTexture(m_NextSplashTexture);
    m_NextSplashTexture = nullptr;
}

void Game::EndSplash() {
    // Once the stage is finished, UpdateSplash no longer changes it.
    m_SplashStage = SPLASH_FINISHED;
    ReleaseNextSplash();
    if (m_SplashBillboard) {
        if (m_GraphicsManager) m_GraphicsManager->RemoveTopLevelObject(m_SplashBillboard);
        m_SplashBillboard = nullptr;
    }
    if (GUIManager* gui = GUIManager::GetInstance()) gui->ShowWindowByName("main menu");
}

void Game::CreateWindows() {
    GUIManager* gui = GUIManager::GetInstance();
    for (const GameWindowRow& row : GetGameWindowTable()) {
        if (row.early) continue;
        guiWindow* window = row.make(row.layoutFile);
        gui->AddWindow(window);
        // Each window is added and then closed at once, so it is built but stays hidden until it
        // is asked for.
        gui->CloseWindow(window, 1);
        if (row.isHud) SetHudWindow(window);
        if (row.splashStep) UpdateSplash(zuTimer(zuTimerCommand::GetElapsedTime));
    }
}

namespace {

// The wait, loading and saving dialogs all share the "loading dialog" window and differ only in
// its background picture.
void ShowLoadingWindow(bool show, const char* image) {
    GUIManager* gui = GUIManager::GetInstance();
    guiWindow* window = gui->FindWindow("loading dialog");
    if (!window) return;
    if (!show) {
        gui->CloseWindow(window, 1);
        return;
    }
    guiImage* background = nullptr;
    if (window->FindChild("background image", &background)) background->SetImage(image, false);
    gui->DoModal(window, false);
    // One frame is drawn so the dialog is on screen before the caller goes on.
    Game::GetInstance()->RenderOneFrame();
}

}  // namespace

void Game::ShowWaitDialog(bool show) { ShowLoadingWindow(show, "UI/qor_Common/please_wait.tga"); }
void Game::ShowLoadingDialog(bool show) { ShowLoadingWindow(show, "UI/qor_Common/loading.tga"); }
void Game::ShowSavingDialog(bool show) { ShowLoadingWindow(show, "UI/qor_Common/saving.tga"); }

bool Game::ShowOptionsWindow() {
    GUIManager* gui = GUIManager::GetInstance();
    guiWindow* options = gui->FindWindow("options window");
    // The game is paused while the options window is modal and unpaused afterwards, whatever the
    // pause state was before.
    SetAppPauseState(true);
    if (options) gui->DoModal(options, true);
    SetAppPauseState(false);
    if (HudPort* hud = GetHudPort())
        if (hud->IsWorldActive()) hud->SizeGridsToViewport();
    return true;
}
