// The program's global objects, defined in the one order they are built in;
// they are destroyed in reverse order after the entry point returns. The
// numbered ones are followed by a mark that reports their number as they come
// and as they go (game/GlobalOrder.h).
#include "entities/AutoTaskManager.h"
#include "entities/TaskManager.h"
#include "framework/CrashHandler.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/LanguageList.h"
#include "framework/Log.h"
#include "framework/sound/SoundWizard.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/GlobalOrder.h"
#include "game/ScenarioManager.h"
#include "graphics/DecalManager.h"
#include "graphics/RenderState.h"
#include "graphics/TexRenderer.h"
#include "gui/GUIManager.h"
#include "models/ModelManager.h"
#include "people/NameGenerator.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Road.h"
#include "terrain/TerrainMarker.h"
#include "vehicles/AttachmentStatManager.h"
#include "vehicles/VehicleStatManager.h"
#include "world/PathMarker.h"
#include "world/SpawnPoint.h"

// The crash handler first, so crashes during the rest of start-up are covered.
zuCrashHandler g_CrashHandler("Game");
static GlobalOrderMark g_Mark1(1);

// The log: closed until the application opens it.
zuGameLog g_Log;
static GlobalOrderMark g_Mark2(2);

// The file service: search paths, install folder, plain opens.
zuFileIO g_FileIO;
static GlobalOrderMark g_Mark3(3);

// The init-data registry, empty until the application loads "InitData".
zuInitMgr g_InitMgr;
static GlobalOrderMark g_Mark4(4);

// The language list; it enumerates its folder as it is built.
LanguageList g_LanguageList("data/languages");
static GlobalOrderMark g_Mark5(5);

// The GUI manager, then the sound facade, which tells it whether interface
// sounds may play.
GUIManager g_GUIManager;
static GlobalOrderMark g_Mark6(6);
SoundWizard g_SoundWizard;
static GlobalOrderMark g_Mark7(7);

// The registry of draggable decals (markers and roads register themselves).
zuDraggableDecalManager g_DraggableDecalManager;
static GlobalOrderMark g_Mark8(8);

// The company's money and the vehicle descriptions; the implements and the
// implements each vehicle may not take come after the vehicles they name.
FinanceManager g_FinanceManager;
static GlobalOrderMark g_Mark9(9);
VehicleStatManager g_VehicleStatManager;
AttachmentStatManager g_AttachmentStatManager;
ExcludeManager g_ExcludeManager;
static GlobalOrderMark g_Mark10(10);

// The tasks people are running, then the automatic task manager, which reads
// its tuning from "data/tasks.xml" as it is built.
TaskManager g_TaskManager;
AutoTaskManager g_AutoTaskManager;
static GlobalOrderMark g_Mark11(11);

// The scenario list.
ScenarioManager g_ScenarioManager;
static GlobalOrderMark g_Mark12(12);

// The application object; its zuApp base publishes the application instance.
Game g_Game;
static GlobalOrderMark g_Mark13(13);

// One instance of each marker class: the marker and the road register with
// the draggable-decal manager, the path marker asks the application for the
// editor mode.
PathMarker g_PathMarker;
TerrainMarker g_TerrainMarker;
zuSpawnPoint g_SpawnPoint;
Road g_Road;
static GlobalOrderMark g_Mark14(14);

// The name generators, empty until the application loads "data/names".
zuNameGenerator g_NameGenerator;
static GlobalOrderMark g_Mark15(15);

// The graphics globals: the decals' render-state block, the model manager
// (whose caches the graphics manager's shut-down empties), the
// render-to-texture object and the decal manager.
zuRenderState g_DecalRenderState;
zuModelManager g_ModelManager;
TexRenderer g_TexRenderer;
DecalManager g_DecalManager;
