// The program's global objects, defined in the one order they are built in;
// they are destroyed in reverse order after the entry point returns.
#include "framework/Log.h"
#include "game/Game.h"

// The log: closed until the application opens it.
zuGameLog g_Log;

// The application object; its zuApp base publishes the application instance.
Game g_Game;
