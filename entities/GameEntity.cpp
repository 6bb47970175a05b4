/*
 * Implements the GameEntity base class. Construction registers the entity with the Game singleton.
 * Destruction removes its event marker, clears it as a random-event target, drops it from the HUD,
 * stops its sounds and then unregisters it. Load and Save carry the described fields and the model
 * attacher, while LoadState and SaveState carry the history lines. A random event adds a dated
 * history line and starts a stopwatch; Update and UpdateEventMarker then redraw a pulsing terrain
 * decal until the stopwatch passes EVENT_MARKER_SECONDS or the selection changes.
 */
#include "entities/GameEntity.h"

#include "framework/FileIO.h"
#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/HudPort.h"
#include "game/RandomEventManager.h"
#include "graphics/Stopwatch.h"
#include "models/BoundingVolume.h"
#include "models/Model.h"
#include "people/Worker.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainDecal.h"

#include <tinyxml.h>

#include <cstdarg>
#include <cstdio>

const char* const GameEntity::EVENT_MARKER_TEXTURE = "ui/common/eventmarker.dds";

namespace {



// Reaches the terrain through the Game singleton rather than through this entity's world, and
// returns null as soon as the game, its world or the terrain is missing.
zuTerrain* CurrentWorldTerrain() {
    Game* game = Game::GetInstance();
    zuWorld* world = game ? game->GetWorld() : nullptr;
    return world ? world->GetTerrain() : nullptr;
}

// Picks the suffix for the day number: day 1 gives "st", 3 gives "rd", and 4 or any other number
// gives "th".
const char* DaySuffix(int day) {
    switch (day) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
    }
}

}  // namespace

GameEntity::GameEntity() {
    SetName("GameEntity");
    AddKind(KIND_GAME_ENTITY);
    // Registration happens only when a Game instance exists, and the destructor unregisters under
    // the same test.
    if (Game* game = Game::GetInstance()) game->RegisterGameEntity(this);
    m_Attacher.SetOwner(this);
}

GameEntity::~GameEntity() {
    // The marker goes first, while the world and terrain can still be reached; leaving the game's
    // entity list is the last step.
    RemoveEventMarker();
    if (AppWorld* world = dynamic_cast<AppWorld*>(GetWorld())) {
        if (RandomEventManager* events = world->GetRandomEventManager()) events->SetTarget(this, 0);
    }
    if (HudPort* hud = GetHudPort()) hud->ForgetEntity(this);
    StopSounds();
    if (Game* game = Game::GetInstance()) game->UnregisterGameEntity(this);
}

// ---- description and state ---------------------------------------------------

void GameEntity::Load(TiXmlElement* element) {
    zuEntityModel::Load(element);
    // The base model loads even from a null element, but nothing of this class is read from it.
    if (!element) return;
    zuFileIO::ReadIntChild("maintenanceCost", element, m_MaintenanceCost);
    zuFileIO::ReadIntChild("registeredEvents", element, m_EventClasses);
    zuFileIO::ReadStringChild("description", element, m_Description);
    std::string name;
    // The name changes only when the child was actually read, so a description without one keeps
    // the name set by the constructor or the base class.
    if (zuFileIO::ReadStringChild("name", element, name)) SetName(name);
    zuFileIO::ReadStringChild("soundPath", element, m_SoundPath);
    zuFileIO::ReadBoolChild("drawSelectionDecal", element, m_DrawSelectionDecal);
    zuFileIO::ReadFloatChild("decalSizeModifier", element, m_DecalSizeModifier);
    m_Attacher.Load(element);
}

void GameEntity::Save(TiXmlElement* element) {
    zuEntityModel::Save(element);
    if (!element) return;
    zuFileIO::WriteIntElement(element, "maintenanceCost", m_MaintenanceCost);
    zuFileIO::WriteIntElement(element, "registeredEvents", m_EventClasses);
    zuFileIO::AddTextElement(element, "description", m_Description);
    zuFileIO::AddTextElement(element, "soundPath", m_SoundPath);
    zuFileIO::WriteBoolElement(element, "drawSelectionDecal", m_DrawSelectionDecal);
    zuFileIO::WriteFloatElement(element, "decalSizeModifier", m_DecalSizeModifier);
    m_Attacher.Save(element);
}

void GameEntity::LoadState(TiXmlElement* element) {
    zuEntityModel::LoadState(element);
    if (!element) return;
    // Appended to what the entity holds; the line limit applies at the next
    // line added.
    for (TiXmlElement* line = element->FirstChildElement("History"); line;
         line = line->NextSiblingElement("History")) {
        const char* entry = line->Attribute("Entry");
        // Missing or empty Entry attributes are skipped, so each stored line has text.
        if (entry && *entry) m_History.push_back(entry);
    }
}

void GameEntity::SaveState(TiXmlElement* element) {
    zuEntityModel::SaveState(element);
    if (!element) return;
    for (const std::string& text : m_History) {
        TiXmlElement* line = zuFileIO::AddElement(element, "History");
        if (line) line->SetAttribute("Entry", text);
    }
}

// ---- life in the world ---------------------------------------------------------

void GameEntity::Initialize() {
    zuEntityModel::Initialize();
    // Sounds load only when a folder was named, and the attacher resolves only when its Load left
    // attachments pending.
    if (!m_SoundPath.empty()) m_Sounds.LoadFolder(m_SoundPath);
    if (m_Attacher.IsPending()) m_Attacher.ResolveAttachments();
}

void GameEntity::Update(float seconds) {
    // While a marker shows, each update redraws it first and removes it once 7 seconds have
    // passed, all before the base update runs.
    if (m_MarkerWatch) {
        UpdateEventMarker(nullptr);
        if (m_MarkerWatch->GetElapsedSeconds() > EVENT_MARKER_SECONDS) RemoveEventMarker();
    }
    zuEntityModel::Update(seconds);
}

void GameEntity::SetSelected(bool selected, int unused) {
    // Any selection change, on or off, redraws a showing marker once and then removes it with its
    // stopwatch.
    if (m_MarkerWatch) {
        UpdateEventMarker(nullptr);
        RemoveEventMarker();
    }
    zuEntityModel::SetSelected(selected, unused);
}

void GameEntity::SetModel(zuModel* model) { zuEntityModel::SetModel(model); }

bool GameEntity::SetBigEntity(bool big) {
    // The modifier scales the marker size: with a radius of 3 and a pulse of 1, a big entity gets
    // a marker of 8 instead of 4. The flag is returned unchanged.
    m_DecalSizeModifier = big ? 2.0f : 1.0f;
    return big;
}

void GameEntity::OnHired() {
    // Only entities of the worker kind that are also a Person speak.
    if (!HasKind(Worker::KIND_WORKER)) return;
    // A chance of 2 always plays.
    if (Person* person = dynamic_cast<Person*>(this)) person->doSay("newhire", 2.0f);
}

void GameEntity::StopSounds() { m_Sounds.StopAll(); }

bool GameEntity::IsHudSelection() const {
    const HudPort* hud = GetHudPort();
    return hud && hud->GetSelectedEntity() == this;
}

// ---- history -----------------------------------------------------------------------

bool GameEntity::AddHistoryText(const char* format, ...) {
    // Without an AppWorld no line is kept, so entities outside the game world have no history.
    AppWorld* world = dynamic_cast<AppWorld*>(GetWorld());
    if (!world || !format) return false;

    char message[1024] = {};
    va_list args;
    va_start(args, format);
    // vsnprintf returns the full length it wanted to write. An empty result (0), or one of 1024
    // characters or more that would be truncated, rejects the whole line rather than storing a cut
    // one.
    const int length = std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    if (length <= 0 || length >= int(sizeof(message))) return false;

    // A day of the year below 1 is shown as 1. Day 3 builds "<day name>, <month name> 3rd :
    // text".
    int day = world->GetDayOfYear();
    if (day < 1) day = 1;
    std::string line = AppWorld::GetDayName(world->GetDayOfWeek());
    line += ", ";
    line += AppWorld::GetMonthName(world->GetMonth());
    line += " ";
    line += std::to_string(day);
    line += DaySuffix(day);
    line += " :  ";
    line += message;

    m_History.push_back(line);
    while (m_History.size() > MAX_HISTORY_LINES) m_History.pop_front();
    return true;
}

// ---- random events and their marker ---------------------------------------------

void GameEntity::OnRandomEvent(RandomEvent* event) {
    // One marker at a time: an event while it shows is not recorded either.
    if (!event || m_MarkerWatch) return;
    // The event goes into the history even when markers are switched off; that switch only stops
    // the stopwatch from starting.
    AddHistoryLine(event->GetHistoryText());
    if (!m_ShowEventMarkers) return;
    // The stopwatch also serves as the showing flag that OnRandomEvent, Update and
    // IsEventMarkerShowing test.
    m_MarkerWatch = new zuStopwatch();
    m_MarkerWatch->Start();
    UpdateEventMarker(nullptr);
}

void GameEntity::UpdateEventMarker(zuModel* model) {
    if (!model) model = GetModel();
    if (!model || !m_ShowEventMarkers) return;
    zuBoundingVolume* bounds = model->GetBounds();
    zuWorld* world = GetWorld();
    zuTerrain* terrain = world ? world->GetTerrain() : nullptr;
    if (!bounds || !terrain) return;

    // The pulse grows with elapsed time up to 3 seconds and then shrinks. With a radius of 2 and a
    // modifier of 1, t = 1.5 and t = 4.5 both give a size of 3.5. Without a stopwatch the pulse is
    // 1.
    float pulse = 1.0f;
    if (m_MarkerWatch) {
        const float t = m_MarkerWatch->GetElapsedSeconds();
        pulse = t < 3.0f ? t : 6.0f - t;
    }
    const float size = (bounds->radius + pulse) * m_DecalSizeModifier;
    const D3DXVECTOR3 position = *model->GetPosition();
    // An unchanged position and size leave the decal as it is, so a still entity costs no redraw.
    if (position == m_LastMarkerPosition && size == m_LastMarkerSize) return;

    m_LastMarkerPosition = position;
    m_LastMarkerSize = size;
    // The marker pulses and follows the entity: its decal is rewritten in
    // place and drawn last, as a decal made anew each frame would be.
    if (m_MarkerDecal && m_MarkerDecal->GetTerrain() == terrain && terrain->RaiseDecal(m_MarkerDecal)) {
        m_MarkerDecal->Recentre(position.x, position.z, size, size);
        return;
    }
    // A new decal is made only when the old one belongs to another terrain or RaiseDecal refused
    // it. The old one is then taken off this terrain and the new one is drawn unlit.
    auto* decal = new zuTerrainDecalCentered(terrain, EVENT_MARKER_TEXTURE, position.x, position.z, size, size, 1,
                                             nullptr);
    if (m_MarkerDecal) terrain->RemoveDecal(m_MarkerDecal);
    decal->SetLighting(false);
    terrain->AddDecal(decal);
    m_MarkerDecal = decal;
}

void GameEntity::RemoveEventMarker() {
    // The stopwatch goes even when no terrain is found, so the marker counts as gone. The decal
    // pointer is cleared only when a terrain was reached.
    delete m_MarkerWatch;
    m_MarkerWatch = nullptr;
    if (zuTerrain* terrain = CurrentWorldTerrain()) {
        if (m_MarkerDecal) terrain->RemoveDecal(m_MarkerDecal);
        m_MarkerDecal = nullptr;
    }
}

// ---- the workers on a structure ---------------------------------------------------------------
// Counted here, where both the game's entities and the workers are known.

int EntityStructure::CountWorkersOnStructure(int* construction, int* journeymen, int* masters, int* operators) {
    int counts[4] = {0, 0, 0, 0};  // construction, journeymen, masters, operators
    Game* game = Game::GetInstance();
    const int total = game ? game->GetGameEntityCount() : 0;
    for (int i = 0; i < total; ++i) {
        // Walks the game's whole entity list and keeps only workers whose current task is a repair
        // of this very structure.
        auto* worker = dynamic_cast<Worker*>(game->GetGameEntity(i));
        if (!worker || !worker->HasKind(Worker::KIND_WORKER)) continue;
        auto* task = dynamic_cast<RepairStructureTask*>(worker->GetCurrentTask());
        if (!task || task->GetTaskID() != GameTask::TASK_REPAIRSTRUCTURE || task->GetStructure() != this) continue;
        // A worker in a vehicle counts only as an operator, and only when the vehicle is a
        // construction machine; he is never counted by trade.
        if (worker->IsInVehicle()) {
            // A pickup's rider builds nothing.
            if (Person::IsConstructionMachine(worker->GetVehicle())) ++counts[3];
            continue;
        }
        switch (worker->GetTradeCode()) {
        case Worker::TRADE_CONSTRUCTION: ++counts[0]; break;
        case Worker::TRADE_JOURNEYMAN: ++counts[1]; break;
        case Worker::TRADE_MASTER: ++counts[2]; break;
        default: break;
        }
    }
    // Null out-pointers are skipped. The return is the sum of all four, so 2 construction workers,
    // 1 master and 1 operator give 4.
    int* const outs[4] = {construction, journeymen, masters, operators};
    for (int k = 0; k < 4; ++k)
        if (outs[k]) *outs[k] = counts[k];
    return counts[0] + counts[1] + counts[2] + counts[3];
}
