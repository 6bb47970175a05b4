/*
 * Answers a script sign with HOLDS, PENDING or UNKNOWN by reading its first word and the rest of
 * the line, then asking the GUI manager, the HUD, the draggable-decal manager or the world's
 * entities. A malformed argument list or an unrecognised word gives UNKNOWN rather than PENDING.
 * "not" answers its inner sign recursively and swaps the result. The counting signs walk the
 * world's entities on each call, and "ordered" also walks the game's outstanding orders.
 */
#include "game/ScriptSigns.h"

#include "entities/GameEntity.h"
#include "entities/GameTask.h"
#include "game/Game.h"
#include "game/HudPort.h"
#include "game/InventoryObject.h"
#include "graphics/GraphicsManager.h"
#include "people/Person.h"
#include "people/Worker.h"
#include "gui/GUIManager.h"
#include "gui/Window.h"
#include "terrain/DraggableDecalManager.h"
#include "world/World.h"

#include <strings.h>

#include <list>
#include <sstream>

namespace {

using win32::SignState;

SignState From(bool holds) { return holds ? SignState::HOLDS : SignState::PENDING; }

// Compares case-insensitively, so "worker_foreman" matches "Worker_Foreman".
bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The glyph and every glyph above it are visible, and it lies wholly on
// the screen.
bool OnScreen(const guiGlyph* glyph) {
    // A hidden ancestor at any level hides the glyph, however its own flag is set.
    for (const guiGlyph* up = glyph; up; up = up->GetParent())
        if (!up->IsVisible()) return false;
    int width = 0, height = 0;
    // Without a graphics manager the viewport stays 0 by 0, so nothing of positive size counts as
    // on screen.
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) graphics->GetViewportSize(width, height);
    // The glyph's place within its container, from where the container
    // lies on the screen.
    const guiPoint origin = glyph->GetOrigin(), place = glyph->GetAbsolutePosition(), size = glyph->GetAbsoluteSize();
    const guiPoint at(origin.x + place.x, origin.y + place.y);
    // With an 800 by 600 viewport, a glyph at (700, 10) of size (120, 20) ends at 820 and so
    // fails.
    return at.x >= 0 && at.y >= 0 && at.x + size.x <= width && at.y + size.y <= height;
}

bool Shown(const std::string& name) {
    GUIManager* gui = GUIManager::GetInstance();
    if (!gui) return false;
    for (guiWindow* window : gui->GetWindows()) {
        if (!window || !window->IsVisible()) continue;
        // A window matches by its own name first; otherwise its children are searched.
        guiGlyph* found = SameName(window->GetName(), name) ? window : window->FindChild(name);
        // The first visible window that holds an on-screen match settles it; hidden windows are
        // skipped without searching their children.
        if (found && OnScreen(found)) return true;
    }
    return false;
}

int CountOrders(const std::list<InventoryObject*>& orders, const std::string& type) {
    int count = 0;
    for (const InventoryObject* order : orders) {
        if (!order) continue;
        // An order that already has an entity is counted by the entity's class, otherwise by the
        // order's type name.
        const std::string& made = order->GetEntity() ? order->GetEntity()->GetClassName() : order->GetTypeName();
        count += SameName(made, type);
    }
    return count;
}

int CountPresent(const Game& game, const std::string& type) {
    const zuWorld* world = game.GetWorld();
    int count = 0;
    if (world)
        for (const zuEntity* entity : world->GetEntities()) count += entity && SameName(entity->GetClassName(), type);
    return count;
}

// An order given and not yet replaced by idling: the one under way, or the
// one that takes over from a break on the person's next update.
bool IsOrder(const GameTask* task) {
    return task && task->GetTaskID() != GameTask::TASK_IDLE && task->GetTaskID() != GameTask::TASK_BREAK;
}

// People of the class who carry out an order (`seated`: who sit in a
// machine).
int CountPeople(const Game& game, const std::string& type, bool seated) {
    const zuWorld* world = game.GetWorld();
    int count = 0;
    if (!world) return 0;
    for (const zuEntity* entity : world->GetEntities()) {
        const auto* person = dynamic_cast<const Person*>(entity);
        if (!person || !SameName(person->GetClassName(), type)) continue;
        // Seated people count whatever their task. Others count if the current or the pending task
        // is an order.
        count += seated ? person->IsInVehicle()
                        : IsOrder(person->GetCurrentTask()) || IsOrder(person->GetPendingTask());
    }
    return count;
}

}  // namespace

SignState AnswerScriptSign(Game& game, const std::string& sign) {
    std::istringstream in(sign);
    std::string word;
    in >> word;
    std::string rest;
    // The rest drops its leading whitespace: "present   Worker 2" gives the word "present" and the
    // rest "Worker 2". An empty sign leaves the word empty and ends in UNKNOWN.
    std::getline(in >> std::ws, rest);
    if (word == "not") {
        const SignState state = AnswerScriptSign(game, rest);
        // UNKNOWN passes through, so a malformed inner sign is never turned into HOLDS; "not not
        // paused" holds when paused does.
        if (state == SignState::UNKNOWN) return state;
        return From(state == SignState::PENDING);
    }
    // Signs without arguments fall through to UNKNOWN when given any. A missing GUI manager
    // answers PENDING.
    if (word == "gui-still" && rest.empty()) {
        GUIManager* gui = GUIManager::GetInstance();
        return From(gui && gui->GetEffectCount() == 0);
    }
    if (word == "shown" && !rest.empty()) return From(Shown(rest));
    if (word == "ghost" && rest.empty()) {
        const HudPort* hud = GetHudPort();
        // The HUD carries a structure in mode 1, an item in mode 4.
        return From(hud && (hud->GetGameMode() == 1 || hud->GetGameMode() == 4));
    }
    if (word == "layout" && rest.empty()) {
        const zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
        return From(decals && decals->GetMode() == zuDraggableDecalManager::MODE_LAYOUT);
    }
    if (word == "paused" && rest.empty()) return From(game.IsAppPaused());
    if (word == "selected") {
        std::istringstream named(rest);
        std::string type, more;
        if (!(named >> type)) return SignState::UNKNOWN;
        const bool idle = type == "idle";
        // Accepts exactly "TYPE" or "idle TYPE": "selected idle" alone, or any extra word, is
        // UNKNOWN. A class named "idle" therefore cannot be asked for.
        if ((idle && !(named >> type)) || (named >> more)) return SignState::UNKNOWN;
        // The HUD's selection: a worker on foot by his class, a driver by
        // his machine's; "idle", a worker on foot who carries out no order.
        const HudPort* hud = GetHudPort();
        const Worker* worker = hud ? hud->GetSelectedWorker() : nullptr;
        const zuEntity* selected = hud ? hud->GetSelectedEntity() : nullptr;
        // A seated worker is replaced by his machine's entity, so the class compared is the
        // machine's.
        if (worker) selected = worker->IsInVehicle() ? Person::VehicleEntity(worker->GetVehicle()) : worker;
        if (idle && (!worker || worker->IsInVehicle() || IsOrder(worker->GetCurrentTask()) ||
                     IsOrder(worker->GetPendingTask())))
            return SignState::PENDING;
        return From(selected && SameName(selected->GetClassName(), type));
    }
    if (word == "present" || word == "ordered" || word == "busy" || word == "seated") {
        std::istringstream counted(rest);
        std::string type, more;
        int wanted = 0;
        // Needs a class and an integer and nothing more: "present EntityTree" or "present
        // EntityTree two" is UNKNOWN.
        if (!(counted >> type >> wanted) || (counted >> more)) return SignState::UNKNOWN;
        int count = word == "busy"     ? CountPeople(game, type, false)
                    : word == "seated" ? CountPeople(game, type, true)
                                       : CountPresent(game, type);
        // One tree present plus one equipment order for a tree gives 2, so "ordered EntityTree 2"
        // holds.
        if (word == "ordered")
            count += CountOrders(game.GetEmployeeOrders(), type) + CountOrders(game.GetEquipmentOrders(), type);
        return From(count >= wanted);
    }
    return SignState::UNKNOWN;
}
