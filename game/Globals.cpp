// The program's global objects, defined in the one order they are built in;
// they are destroyed in reverse order after the entry point returns.
#include "framework/Log.h"
#include "framework/sound/SoundWizard.h"
#include "game/Game.h"
#include "gui/GUIManager.h"

// The log: closed until the application opens it.
zuGameLog g_Log;

// The GUI manager, then the sound facade, which tells it whether interface
// sounds may play.
GUIManager g_GUIManager;
SoundWizard g_SoundWizard;

// The application object; its zuApp base publishes the application instance.
Game g_Game;
