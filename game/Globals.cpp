// The program's global objects, defined in the one order they are built in;
// they are destroyed in reverse order after the entry point returns.
#include "framework/CrashHandler.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/LanguageList.h"
#include "framework/Log.h"
#include "framework/sound/SoundWizard.h"
#include "game/Game.h"
#include "graphics/DecalManager.h"
#include "graphics/RenderState.h"
#include "graphics/TexRenderer.h"
#include "gui/GUIManager.h"
#include "models/ModelManager.h"
#include "terrain/DraggableDecalManager.h"

// The crash handler first, so crashes during the rest of start-up are covered.
zuCrashHandler g_CrashHandler("Game");

// The log: closed until the application opens it.
zuGameLog g_Log;

// The file service: search paths, install folder, plain opens.
zuFileIO g_FileIO;

// The init-data registry, empty until the application loads "InitData".
zuInitMgr g_InitMgr;

// The language list; it enumerates its folder as it is built.
LanguageList g_LanguageList("data/languages");

// The GUI manager, then the sound facade, which tells it whether interface
// sounds may play.
GUIManager g_GUIManager;
SoundWizard g_SoundWizard;

// The registry of draggable decals (markers and roads register themselves).
zuDraggableDecalManager g_DraggableDecalManager;

// The application object; its zuApp base publishes the application instance.
Game g_Game;

// The graphics globals: the decals' render-state block, the model manager
// (whose caches the graphics manager's shut-down empties), the
// render-to-texture object and the decal manager.
zuRenderState g_DecalRenderState;
zuModelManager g_ModelManager;
TexRenderer g_TexRenderer;
DecalManager g_DecalManager;
