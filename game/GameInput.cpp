// The input manager's set-up, the default bindings of the game's actions and
// the player's bindings file.
#include "game/Game.h"

#include "framework/FileIO.h"
#include "framework/Log.h"
#include "framework/SafeFile.h"
#include "framework/input/InputMgrDI.h"

#include <tinyxml.h>

#include <cstdio>

namespace {

const char* const kBindingsFile = "data/controls.xml";
const char* const kBindingsRoot = "controls";

// The pointing device: the first mouse, else the first joystick, else the
// first gamepad; -1 when there is none.
int FindPointingDevice(zuInputMgr& input) {
    for (int type : {zuDevice::TYPE_MOUSE, zuDevice::TYPE_JOYSTICK, zuDevice::TYPE_GAMEPAD}) {
        const int device = input.FindDeviceByType(type);
        if (device >= 0) return device;
    }
    return -1;
}

// A default binds only a control the device has: one it lacks would hold
// an action that nothing can ever press.
void BindDefault(zuInputMgr& input, int action, int device, int control, int range) {
    if (control >= 0) input.AddBinding(action, device, control, range, 0);
}

}  // namespace

bool Game::SetupInputManager() {
    zuLogScope scope("Game::SetupInputManager");
    delete m_InputManager;
    auto* input = new zuInputMgrDI();
    m_InputManager = input;
    if (!input->Initialize()) {
        g_Log.Log("Unable to initialize the input manager.");
        MessageBoxA(nullptr, "Unable to Initialize Input Manager", GetName().c_str(), MB_OK);
        return false;
    }
    input->SetWindow(GetHWnd());
    RestoreDefaultInputs();
    if (!LoadInputBindings()) g_Log.Log("Unable to load saved input settings. Setting defaults instead.");
    return true;
}

void Game::RestoreDefaultInputs() {
    zuLogScope scope("Game::RestoreDefaultInputs");
    g_Log.Log("Restoring input settings to default values.");
    if (!m_InputManager) return;
    zuInputMgr& input = *m_InputManager;
    input.ClearBindings();

    const int pointer = FindPointingDevice(input);
    if (pointer >= 0) {
        BindDefault(input, 0, pointer, input.FindControlByCode(pointer, 1), 0);
        BindDefault(input, 1, pointer, input.FindControlByCode(pointer, 2), 0);
        BindDefault(input, 2, pointer, input.FindControlByCode(pointer, 3), 0);
        BindDefault(input, 3, pointer, input.GetButtonControl(pointer, 0), 0);
        BindDefault(input, 5, pointer, input.GetButtonControl(pointer, 1), 0);
        BindDefault(input, 4, pointer, input.GetButtonControl(pointer, 2), 0);
    }

    const int keyboard = input.FindDeviceByType(zuDevice::TYPE_KEYBOARD);
    if (keyboard >= 0) {
        static const struct {
            int action;
            const char* key;
            int range;
        } keys[] = {{6, "W", 2},  {7, "S", 1},   {8, "A", 1},  {9, "D", 2}, {14, "C", 0},
                    {16, "Tab", 0}, {18, "R", 0}, {17, "W", 0}, {19, "Home", 0}, {20, "H", 0}};
        for (const auto& k : keys) BindDefault(input, k.action, keyboard, input.FindControl(keyboard, k.key), k.range);
    }
}

bool Game::LoadInputBindings() {
    if (!m_InputManager) return false;
    // From here on a binding replaces the action's older one, so the file's
    // bindings take the place of the defaults they name.
    m_InputManager->SetMaxBindingsPerAction(1);
    if (!zuFileIO::FileExists(kBindingsFile)) return false;
    FILE* file = zuFileIO::Open(kBindingsFile, "rb");
    if (!file) return false;
    TiXmlDocument document;
    const bool loaded = zuFileIO::LoadXmlDocument(file, kBindingsFile, document);
    std::fclose(file);
    if (!loaded) {
        g_Log.Log("Unable to read the bindings in '%s': %s.", kBindingsFile,
                  document.Error() ? document.ErrorDesc() : "the file cannot be read");
        return false;
    }
    TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != kBindingsRoot) {
        g_Log.Log("'%s' has the root element '%s', not '%s'; its bindings are not used.", kBindingsFile,
                  root ? root->Value() : "", kBindingsRoot);
        return false;
    }
    m_InputManager->ReadBindings(root);
    return true;
}

bool Game::SaveInputBindings() {
    if (!m_InputManager) return false;
    TiXmlDocument document;
    TiXmlElement* root = new TiXmlElement(kBindingsRoot);
    document.LinkEndChild(root);
    m_InputManager->WriteBindings(root);
    // The old file stays whole until the new one is complete.
    zuSafeFile file;
    return file.Open(kBindingsFile) && document.SaveFile(file.File()) && file.Commit();
}
