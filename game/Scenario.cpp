/*
 * Reads a scenario (texts, starting units, goals, waste meters, structures, events and vehicle
 * targets) from a scenario file or a saved game's Scenario element, refusing or reporting values
 * beyond the limits below. Initialize takes the starting money and time limit from units and
 * goals, and gives the playing world its waste meters and copies of the events.
 * PopulateStartingUnits, which needs the money Initialize found, credits it and spawns the
 * starting units. Save writes everything back, taking meters and events from the world while it
 * plays this scenario, and a static installer lets machines read vehicle targets and finish goals.
 */
#include "game/Scenario.h"

#include "world/EntityFactory.h"
#include "entities/GameEntity.h"
#include "framework/App.h"
#include "framework/DamagedValues.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/LexicalCast.h"
#include "framework/Log.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/RandomEventManager.h"
#include "vehicles/MachineScenario.h"
#include "world/SpawnPoint.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <tinyxml.h>

namespace {

// Machines carry this kind; they are put at the vehicle spawn point and
// booked as leases.
const int kVehicleKind = 16;
// A starting unit creates at most this many entities: a damaged count must
// not fill the site or stall the start of a job.
const int kMaxUnitsPerStartingUnit = 100;
// Far beyond what events can add in one game: a larger saved extension is damage.
const float kMaxTimeLimitExtension = 100000.0f;
// Beyond these a value of a scenario file is damage, not a hard job: money
// (a starting budget, the cash granted when over budget), days (a time
// limit, the days granted when over time) and counts (buildings to put up,
// units at the start, resupplies, material amounts).
const int kMaxMoney = 1000000000;
const int kMaxDays = 100000;
const int kMaxCount = 100000;
const float kMaxAmount = 1e9f;

// Missing and empty attributes both give "", so callers that must tell them apart test
// element->Attribute first.
std::string Attribute(const TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value ? value : "";
}

std::string Lower(std::string text) {
    // The unsigned char cast keeps std::tolower defined for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string NumberText(float value) { return zu::lexical_cast<std::string>(value); }

// The sum of two counts as decimal text, kept within an int.
std::string SumText(int a, int b) {
    // Widened before adding, so two large counts cannot overflow: 2,000,000,000 plus 500,000,000
    // gives "2147483647", and a negative sum gives "0".
    const long long sum = std::clamp(static_cast<long long>(a) + b, 0LL, static_cast<long long>(INT_MAX));
    return std::to_string(sum);
}

TiXmlElement* FindEntityDefinition(const std::string& id) {
    zuInitMgr* init = zuInitMgr::GetInstance();
    // No init manager, an empty id or an id with no Entity record all give null.
    zuInitData* record = init && !id.empty() ? init->GetInitData("Entity", id) : nullptr;
    return record ? record->data : nullptr;
}

AppWorld* GetGameWorld() {
    zuApp* app = zuApp::GetInstance();
    // Null also when the app's world is not an AppWorld.
    return app ? dynamic_cast<AppWorld*>(app->GetWorld()) : nullptr;
}

void DeleteAll(std::vector<ScenarioGoal*>& list) {
    for (ScenarioGoal* goal : list) delete goal;
    // Cleared after deleting so the list keeps no dangling pointers.
    list.clear();
}

}  // namespace

// ---- goals ------------------------------------------------------------------------

ScenarioGoal::ScenarioGoal(const std::string& type, const std::string& goalClass, const std::string& target,
                           bool addDefault)
    : m_Type(type), m_Class(goalClass), m_Target(target) {
    // The default part is a default-constructed SubGoal; vehicle infos, starting units and machine
    // goals without saved parts get one.
    if (addDefault) m_SubGoals.push_back(SubGoal());
}

int ScenarioGoal::GetRequiredCount() const {
    // Class road always needs one, whatever its target holds; otherwise the target is read as a
    // count, and an empty or unreadable one ("abc") gives 0.
    if (m_Class == "road") return 1;
    int count = 0;
    if (m_Target.empty() || !zu::TryLexicalCast(m_Target, count)) return 0;
    return count;
}

// Counts finished parts and sums all completions, then divides by the larger of the required count
// and the number of parts.
float ScenarioGoal::GetCompletion() const {
    const int required = GetRequiredCount();
    const int parts = static_cast<int>(m_SubGoals.size());
    int done = 0;
    float sum = 0.0f;
    for (const SubGoal& part : m_SubGoals) {
        if (part.completion >= 1.0f) ++done;
        sum += part.completion;
    }
    // Enough finished parts means done; a required count of 0 always returns 1 here, so neither
    // division below can get a zero divisor.
    if (done >= required) return 1.0f;
    // Required 3, parts at 1.0 and 0.5: one is done, so the result is 1.5 / 3 = 0.5.
    if (required >= parts) return sum / static_cast<float>(required);
    // Required 2, four parts at 1, 0.5, 0.5 and 0: one is done, so the result is 2 / 4 = 0.5.
    return sum / static_cast<float>(parts);
}

void ScenarioGoal::SetSubGoalCompletion(int entityID, float completion) {
    // Every part with that ID is set, since saved parts may repeat an ID; an ID with no part
    // changes nothing.
    for (SubGoal& part : m_SubGoals)
        if (part.entityID == entityID) part.completion = completion;
}

void ScenarioGoal::AddSubGoal(int entityID) {
    // A duplicate ID is refused; the new part keeps the default completion.
    if (HasSubGoal(entityID)) return;
    SubGoal part;
    part.entityID = entityID;
    m_SubGoals.push_back(part);
}

void ScenarioGoal::RemoveSubGoal(int entityID) {
    // Only the first part with that ID is removed; returning right after the erase keeps the
    // invalidated iterator from being used.
    for (std::vector<SubGoal>::iterator it = m_SubGoals.begin(); it != m_SubGoals.end(); ++it) {
        if (it->entityID != entityID) continue;
        m_SubGoals.erase(it);
        return;
    }
}

bool ScenarioGoal::HasSubGoal(int entityID) const {
    for (const SubGoal& part : m_SubGoals)
        if (part.entityID == entityID) return true;
    return false;
}

// ---- the scenario -------------------------------------------------------------------

Scenario::~Scenario() {
    AppWorld* world = GetGameWorld();
    RandomEventManager* events = world ? world->GetRandomEventManager() : nullptr;
    for (RandomEvent* event : m_Events) {
        // RemoveEvent compares pointers, so only these objects are taken out; the copies
        // Initialize gave the world stay there, for the world to delete.
        if (events) events->RemoveEvent(event);
        delete event;
    }
    m_Events.clear();
    DeleteAll(m_Goals);
    DeleteAll(m_StartingUnits);
    DeleteAll(m_VehicleInfos);
    for (WasteItem* item : m_WasteItems) delete item;
    m_WasteItems.clear();
}

AppWorld* Scenario::GetPlayingWorld() const {
    AppWorld* world = GetGameWorld();
    // The world counts as playing this scenario only when its scenario is this very object.
    return world && world->GetScenario() == this ? world : nullptr;
}

bool Scenario::ParseXML(const std::string& fileName) {
    zuLogScope scope("Scenario::ParseXML(const tstring& tsFileName)");
    g_Log.Log("Loading Scenario file '%s'.", fileName.c_str());
    TiXmlDocument document;
    FILE* file = zuFileIO::Open(fileName.c_str(), "rb");
    // The file is closed before the root is checked; a file that cannot be opened and one that
    // cannot be parsed fail the same way.
    const bool loaded = file && zuFileIO::LoadXmlDocument(file, fileName, document);
    if (file) std::fclose(file);
    if (!loaded) {
        g_Log.Log(0x501, "FAILED to load Scenario file '%s'.", fileName.c_str());
        return false;
    }
    // The name is kept once the document parsed, even if the root then proves wrong.
    m_FileName = fileName;
    TiXmlElement* root = document.FirstChildElement("Scenario");
    if (!root) {
        g_Log.Log("Scenario file '%s' has no root element 'Scenario'.", fileName.c_str());
        return false;
    }
    return ParseXML(root, false);
}

// The element reader ignores its flag, so a scenario file and a saved game's Scenario element are
// read the same way.
bool Scenario::ParseXML(TiXmlElement* element, bool) {
    zuLogScope scope("Scenario::ParseXML(TiXmlNode *pParent, bool bLoadStateData)");
    if (!element) {
        g_Log.Log(0x501, "Invalid XML Parent.");
        return false;
    }
    g_Log.Log("Reading Scenario data...");
    zuFileIO::ReadStringChild("name", element, m_Name);
    zuFileIO::ReadStringChild("description", element, m_Description);
    zuFileIO::ReadStringChild("location", element, m_Location);
    zuFileIO::ReadStringChild("map", element, m_Map);
    zuFileIO::ReadStringChild("previewImage", element, m_PreviewImage);
    zuFileIO::ReadStringChild("descImage", element, m_DescImage);
    // Every scenario is of the one game type the front end asks for.
    std::string gameType;
    zuFileIO::ReadStringChild("gametype", element, gameType);
    m_GameType = 0;
    zuFileIO::ReadIntChild("subgametype", element, m_SubGameType);
    zuFileIO::ReadStringChild("overlayImage", element, m_OverlayImage);
    zuFileIO::ReadStringChild("grooveSequence", element, m_GrooveSequence);
    zuFileIO::ReadStringChild("overBudgetMessage", element, m_OverBudgetMessage);
    zuFileIO::ReadStringChild("overBudgetTitle", element, m_OverBudgetTitle);
    zuFileIO::ReadStringChild("overBudgetImage", element, m_OverBudgetImage);
    zuFileIO::ReadIntChildWithin("overBudgetCash", element, m_OverBudgetCash, 0, kMaxMoney);
    zuFileIO::ReadStringChild("overTimeMessage", element, m_OverTimeMessage);
    zuFileIO::ReadStringChild("overTimeTitle", element, m_OverTimeTitle);
    zuFileIO::ReadStringChild("overTimeImage", element, m_OverTimeImage);
    zuFileIO::ReadIntChildWithin("overTimeDays", element, m_OverTimeDays, 0, kMaxDays);
    zuFileIO::ReadStringChild("wonDescription", element, m_WonDescription);
    zuFileIO::ReadStringChild("wonDescriptionLabel", element, m_WonDescriptionLabel);
    zuFileIO::ReadStringChild("lostMoneyDescription", element, m_LostMoneyDescription);
    zuFileIO::ReadStringChild("lostMoneyDescriptionLabel", element, m_LostMoneyDescriptionLabel);
    zuFileIO::ReadStringChild("lostTimeDescription", element, m_LostTimeDescription);
    zuFileIO::ReadStringChild("lostTimeDescriptionLabel", element, m_LostTimeDescriptionLabel);
    zuFileIO::ReadStringChild("lostResourcesDescription", element, m_LostResourcesDescription);
    zuFileIO::ReadStringChild("lostResourcesDescriptionLabel", element, m_LostResourcesDescriptionLabel);
    zuFileIO::ReadIntChildWithin("maxResupplies", element, m_MaxResupplies, 0, kMaxCount);
    zuFileIO::ReadBoolChild("overBudget", element, m_OverBudget);
    zuFileIO::ReadBoolChild("overTime", element, m_OverTime);
    // Days that events added to the time limit while the game was played.
    float extension = 0.0f;
    // A negative extension inside the bound is accepted and shortens the time limit: -5 with a
    // 30-day goal gives 25 days in Initialize.
    if (zuFileIO::ReadFloatChild("timeLimitExtension", element, extension)) {
        if (std::isfinite(extension) && std::fabs(extension) <= kMaxTimeLimitExtension) {
            m_TimeLimitExtension = extension;
        } else {
            g_Log.Log("The saved time limit extension of scenario '%s' is out of range; it is ignored.",
                      m_Name.c_str());
        }
    }

    ReadGoals(element);
    ReadWasteItems(element);
    // Structures are appended, so reading into a scenario that already holds some adds to them.
    for (TiXmlElement* child = element->FirstChildElement("structure"); child;
         child = child->NextSiblingElement("structure"))
        m_Structures.push_back(zuFileIO::GetStringValue(child));
    g_Log.Log("Loaded %d structures.", GetStructureCount());
    // m_Name must already be read here, as ReadEvents tags every event with it; Initialize and
    // Save find the scenario's events by that tag.
    ReadEvents(element);
    for (TiXmlElement* child = element->FirstChildElement("VehicleInfo"); child;
         child = child->NextSiblingElement("VehicleInfo")) {
        // A VehicleInfo needs a type and a class; a missing target becomes the empty string the
        // machines then receive.
        if (!child->Attribute("type") || !child->Attribute("class")) continue;
        m_VehicleInfos.push_back(
            new ScenarioGoal(Attribute(child, "type"), Attribute(child, "class"), Attribute(child, "target"), true));
    }
    g_Log.Log("Loaded %d vehicles.", GetVehicleInfoCount());
    g_Log.Log("Scenario initialization complte.");
    return true;
}

namespace {

// The record's "target" when it is a whole number from low to high (or,
// for a starting unit, 0, which is refused without a word); otherwise it is
// reported and the record is left out, as one without a target is.
bool UsableTarget(const TiXmlElement* record, bool zeroIsUsable, int low, int high) {
    const std::string target = Attribute(record, "target");
    // An empty target passes here; AddGoal then refuses it, and AddStartingUnit refuses its count
    // of 0.
    if (target.empty()) return true;
    int count = 0;
    // The report quotes at most 40 characters of the target.
    const std::string shown = "<" + record->ValueStr() + " type=\"" + Attribute(record, "type") + "\" target=\"" +
                              target.substr(0, 40) + "\">";
    if (!zu::TryLexicalCast(target, count)) {
        zuDamagedValues::Report(record, "unreadable number", shown);
        return false;
    }
    // A starting unit's 0 passes silently here and is then refused by AddStartingUnit's count
    // check.
    if (count == 0 && !zeroIsUsable) return true;
    // A time goal may ask up to kMaxDays and other counts up to kMaxCount: a target of 200000 is
    // reported and left out either way.
    if (count < low || count > high) {
        zuDamagedValues::Report(record, "out of range", shown);
        return false;
    }
    return true;
}

// A material amount of a "WasteItem": a number from 0 to kMaxAmount, or the
// fallback (reported).
float UsableAmount(const TiXmlElement* record, const char* name, float fallback) {
    // A missing attribute reads as empty text and so as an unreadable number.
    const std::string text = Attribute(record, name);
    float amount = 0.0f;
    const bool readable = zu::TryLexicalCast(text, amount);
    // The finite check refuses NaN and infinity before the range test.
    if (readable && std::isfinite(amount) && amount >= 0.0f && amount <= kMaxAmount) return amount;
    zuDamagedValues::Report(record, readable ? "out of range" : "unreadable number",
                            "<WasteItem description=\"" + Attribute(record, "description").substr(0, 40) + "\" " +
                                name + "=\"" + text.substr(0, 40) + "\">");
    return fallback;
}

}  // namespace

// Reads both starting units and goals; each record that its list does not take is deleted here.
void Scenario::ReadGoals(TiXmlElement* element) {
    for (TiXmlElement* child = element->FirstChildElement("StartingUnit"); child;
         child = child->NextSiblingElement("StartingUnit")) {
        if (!child->Attribute("type")) continue;
        // Money may count up to kMaxMoney, any other unit up to kMaxCount.
        const bool money = Attribute(child, "type") == "money";
        if (!UsableTarget(child, false, 1, money ? kMaxMoney : kMaxCount)) continue;
        ScenarioGoal* unit =
            new ScenarioGoal(Attribute(child, "type"), Attribute(child, "class"), Attribute(child, "target"), true);
        float completion = 0.0f;
        // A readable completion goes to the parts with ID -1; an unreadable one is ignored.
        if (child->Attribute("completion") && zu::TryLexicalCast(Attribute(child, "completion"), completion))
            unit->SetSubGoalCompletion(-1, completion);
        // AddStartingUnit returns false both when it refuses the unit and when it merges it into a
        // listed one, so this object is never kept in either case.
        if (!AddStartingUnit(unit)) delete unit;
    }
    g_Log.Log("Loaded %d starting units.", GetStartingUnitCount());

    for (TiXmlElement* child = element->FirstChildElement("Goal"); child; child = child->NextSiblingElement("Goal")) {
        if (!child->Attribute("type")) continue;
        const std::string type = Attribute(child, "type");
        // The lower-cased type only decides the machine test and the range; the goal keeps the
        // type as written.
        const std::string lower = Lower(type);
        // The machines complete these through their part -1; a "pipe" goal is
        // finished by the loader the same way.
        const bool machineGoal = lower == "road" || lower == "ditch" || lower == "pave" || lower == "pipe";
        // A road's target names it; every other target counts (days, for
        // the time limit), and a negative count would be met at once.
        if (Attribute(child, "class") != "road" &&
            !UsableTarget(child, true, 0, lower == "time" ? kMaxDays : kMaxCount))
            continue;
        // A saved goal brings its parts, the machines' part among them: it
        // is not added a second time.
        TiXmlElement* parts = child->FirstChildElement("SubGoals");
        // A SubGoals element with no SubGoal child, as Save writes for a goal without parts,
        // counts as no saved parts, so a machine goal gets its default part again.
        const bool savedParts = parts && parts->FirstChildElement("SubGoal");
        ScenarioGoal* goal = new ScenarioGoal(type, Attribute(child, "class"), Attribute(child, "target"),
                                              machineGoal && !savedParts);
        if (parts) {
            for (TiXmlElement* part = parts->FirstChildElement("SubGoal"); part;
                 part = part->NextSiblingElement("SubGoal")) {
                ScenarioSubGoal subGoal;
                zuFileIO::ReadIntChild("entityID", part, subGoal.entityID);
                zuFileIO::ReadFloatChild("completion", part, subGoal.completion);
                // Saved parts are pushed directly, without AddSubGoal's duplicate check, so they
                // come back exactly as written.
                goal->m_SubGoals.push_back(subGoal);
            }
        }
        // AddGoal returns false when it refuses the goal or merges a building into a listed one.
        if (!AddGoal(goal)) delete goal;
    }
    g_Log.Log("Loaded %d goals.", GetGoalCount());
}

void Scenario::ReadWasteItems(TiXmlElement* element) {
    for (TiXmlElement* child = element->FirstChildElement("WasteItem"); child;
         child = child->NextSiblingElement("WasteItem")) {
        // These three attributes are required; currentAmount is optional.
        if (!child->Attribute("description") || !child->Attribute("image") || !child->Attribute("startAmount")) continue;
        // The fallback -1 marks an unusable start amount, which the check below drops.
        const float start = UsableAmount(child, "startAmount", -1.0f);
        if (start < 0.0f) continue;
        WasteItem* item = new WasteItem();
        item->description = Attribute(child, "description");
        item->indicatorImage = Attribute(child, "image");
        item->startingAmount = start;
        // A damaged current amount falls back to the start amount, with a report.
        item->currentAmount = child->Attribute("currentAmount") ? UsableAmount(child, "currentAmount", start) : start;
        m_WasteItems.push_back(item);
    }
    g_Log.Log("Loaded %d waste types.", GetWasteItemCount());
}

void Scenario::ReadEvents(TiXmlElement* element) {
    for (TiXmlElement* child = element->FirstChildElement("Event"); child; child = child->NextSiblingElement("Event")) {
        RandomEvent* event = new RandomEvent();
        event->Load(child);
        event->SetScenario(m_Name);
        // Only an unknown class keeps a scenario event out; the frequency, quota and chance checks
        // of the global file are not applied here.
        if (event->GetClass() == 0) {
            delete event;
            continue;
        }
        m_Events.push_back(event);
    }
    g_Log.Log("Loaded %d scenario events.", static_cast<int>(m_Events.size()));
}

bool Scenario::AddStartingUnit(ScenarioGoal* unit) {
    // A count below 1 is refused; a unit with a listed one's class and type is merged into it
    // instead: units of 3 and 2 become one of "5", and false tells the caller to delete the
    // second.
    if (!unit || unit->GetRequiredCount() < 1) return false;
    for (ScenarioGoal* listed : m_StartingUnits) {
        if (listed->GetClass() != unit->GetClass() || listed->GetType() != unit->GetType()) continue;
        listed->SetTarget(SumText(listed->GetRequiredCount(), unit->GetRequiredCount()));
        return false;
    }
    // Without a definition the unit stays listed, but PopulateStartingUnits spawns nothing for it.
    if (TiXmlElement* definition = FindEntityDefinition(unit->GetClass())) unit->SetDefinition(definition);
    m_StartingUnits.push_back(unit);
    return true;
}

bool Scenario::AddGoal(ScenarioGoal* goal) {
    // Only building goals merge; two time goals, say, are both listed. A building goal whose count
    // is below 1 adds nothing to the listed one but is still refused.
    if (!goal || goal->GetTarget().empty()) return false;
    if (goal->GetType() == "building") {
        for (ScenarioGoal* listed : m_Goals) {
            if (listed->GetClass() != goal->GetClass() || listed->GetType() != goal->GetType()) continue;
            if (goal->GetRequiredCount() >= 1)
                listed->SetTarget(SumText(listed->GetRequiredCount(), goal->GetRequiredCount()));
            return false;
        }
    }
    if (TiXmlElement* definition = FindEntityDefinition(goal->GetClass())) goal->SetDefinition(definition);
    m_Goals.push_back(goal);
    return true;
}

ScenarioGoal* Scenario::GetGoal(int index) const {
    return index >= 0 && index < GetGoalCount() ? m_Goals[index] : nullptr;
}

ScenarioGoal* Scenario::GetStartingUnit(int index) const {
    return index >= 0 && index < GetStartingUnitCount() ? m_StartingUnits[index] : nullptr;
}

ScenarioGoal* Scenario::FindVehicleInfo(const std::string& type, const std::string& vehicleClass) const {
    for (ScenarioGoal* info : m_VehicleInfos)
        if (info->GetType() == type && (vehicleClass.empty() || info->GetClass() == vehicleClass)) return info;
    return nullptr;
}

// Out of range gives a static empty string, so the returned reference stays valid.
const std::string& Scenario::GetStructure(int index) const {
    static const std::string none;
    return index >= 0 && index < GetStructureCount() ? m_Structures[index] : none;
}

const WasteItem* Scenario::GetWasteItem(int index) const {
    return index >= 0 && index < GetWasteItemCount() ? m_WasteItems[index] : nullptr;
}

// ---- playing it ---------------------------------------------------------------------

bool Scenario::Initialize() {
    // The last money unit with a nonzero count sets the money; with none, the earlier value stays.
    for (ScenarioGoal* unit : m_StartingUnits)
        if (unit->GetType() == "money" && unit->GetRequiredCount() != 0) m_StartingMoney = unit->GetRequiredCount();
    // Target 30 with a saved extension of 5 gives a limit of 35 days; the last time-completion
    // goal wins.
    for (ScenarioGoal* goal : m_Goals)
        if (goal->GetType() == "time" && goal->GetClass() == "completion")
            m_TimeLimit = static_cast<float>(goal->GetRequiredCount()) + m_TimeLimitExtension;

    if (AppWorld* world = GetGameWorld()) {
        // A meter the world has already (a second activation, or a saved
        // game's own) is left as it stands; a new one starts at the amount
        // the scenario holds, which a saved game brings back.
        for (const WasteItem* item : m_WasteItems) {
            // A meter needs a description, an image and a start amount above 0.
            if (item->description.empty() || item->indicatorImage.empty() || !(item->startingAmount > 0.0f)) continue;
            if (world->FindWasteItem(item->description)) continue;
            world->AddWasteItem(item->indicatorImage, item->description, item->startingAmount);
            if (WasteItem* meter = world->FindWasteItem(item->description))
                if (std::isfinite(item->currentAmount)) meter->currentAmount = item->currentAmount;
        }
        // The world's list gets copies, made through the events' own reader
        // and writer: it deletes what it holds, and the scenario outlives
        // the world. An event of this scenario that the list holds already
        // keeps its count of occurrences.
        if (RandomEventManager* events = world->GetRandomEventManager()) {
            for (RandomEvent* event : m_Events) {
                if (event->GetClass() == 0) continue;
                bool listed = false;
                // An event counts as listed when one of the same name belongs to this scenario, so
                // a second Initialize adds no copies.
                for (int i = 0; i < events->GetEventCount() && !listed; ++i) {
                    const RandomEvent* other = events->GetEvent(i);
                    listed = other && other->GetName() == event->GetName() && other->GetScenario() == m_Name;
                }
                if (listed) continue;
                // The holder is a local element, so the written Event is freed with it once the
                // copy is loaded.
                TiXmlElement holder("Events");
                event->Save(&holder);
                RandomEvent* copy = new RandomEvent();
                copy->Load(holder.FirstChildElement("Event"));
                copy->SetScenario(m_Name);
                events->AddEvent(copy);
            }
        }
    }
    // False when no money unit gave a positive amount.
    return m_StartingMoney > 0;
}

void Scenario::PopulateStartingUnits() {
    FinanceManager* finance = FinanceManager::GetInstance();
    // The money is credited before any world check, so it goes in even when no unit can be placed.
    if (finance) finance->AddToBalance(static_cast<float>(m_StartingMoney));
    AppWorld* world = GetGameWorld();
    if (!world) return;
    zuSpawnPoint* workerSpawn = world->GetWorkerSpawnPoint();
    zuSpawnPoint* vehicleSpawn = dynamic_cast<zuSpawnPoint*>(world->FindEntityByName("VehicleSpawnPoint"));
    // Both spawn points are needed; without either, no unit is placed.
    if (!workerSpawn || !vehicleSpawn) return;
    vehicleSpawn->SetVisible(false);
    zuInitMgr* init = zuInitMgr::GetInstance();

    for (ScenarioGoal* unit : m_StartingUnits) {
        TiXmlElement* definition = unit->GetDefinition();
        if (unit->GetClass().empty() || !definition) continue;
        int count = unit->GetRequiredCount();
        // A count of 250 is logged and cut to 100.
        if (count > kMaxUnitsPerStartingUnit) {
            g_Log.Log(0x501, "Starting unit '%s' asks for %d units; %d are placed.", unit->GetClass().c_str(), count,
                      kMaxUnitsPerStartingUnit);
            count = kMaxUnitsPerStartingUnit;
        }
        std::string className, initID;
        zuFileIO::ReadStringChild("type", definition, className);
        zuFileIO::ReadStringChild("entityInitID", definition, initID);
        for (int i = 0; i < count; ++i) {
            EntityFactory::EntityPtr made = EntityFactory::Create(className);
            // A failed creation stops this unit's remaining count, as does a missing init record
            // below.
            if (!made) break;
            if (initID.empty()) continue;
            zuInitData* record = init ? init->GetInitData("Entity", initID) : nullptr;
            if (!record) break;
            zuEntity* entity = made.get();
            entity->SetWorld(world);
            entity->ApplyInitData(record);
            entity->SetInitUniqueID(initID);
            // The vehicle kind decides both the spawn point and whether the daily cost is booked
            // as a lease or as payroll.
            const bool vehicle = entity->HasKind(kVehicleKind);
            if (zuEntityModel* model = dynamic_cast<zuEntityModel*>(entity))
                (vehicle ? vehicleSpawn : workerSpawn)->PlaceEntity(model);
            // When the world refuses the entity outside iteration, made still owns it and deletes
            // it on leaving the loop.
            if (!world->AddEntity(entity, true, true)) {
                // Queued while the world walks its lists: the queue has it.
                if (world->IsIterating()) made.release();
                break;
            }
            // Ownership passes to the world before Initialize, so the entity is not deleted when
            // made goes out of scope.
            made.release();
            entity->Initialize();
            GameEntity* unitEntity = dynamic_cast<GameEntity*>(entity);
            // One expense per entity, keyed by its ID, at its daily cost.
            if (finance && unitEntity)
                finance->AddExpense(vehicle ? EXPENSE_LEASES : EXPENSE_PAYROLL, unitEntity->GetCostPerDay(),
                                    entity->GetEntityID(), 1);
        }
    }
}

// ---- saving -----------------------------------------------------------------------

void Scenario::Save(TiXmlElement* parent, bool) {
    // The flag is ignored; the element written here is what ParseXML reads back.
    TiXmlElement* element = zuFileIO::AddElement(parent, "Scenario");
    if (!element) return;
    zuFileIO::AddTextElement(element, "name", m_Name);
    zuFileIO::AddTextElement(element, "description", m_Description);
    zuFileIO::AddTextElement(element, "location", m_Location);
    zuFileIO::AddTextElement(element, "previewImage", m_PreviewImage);
    zuFileIO::AddTextElement(element, "descImage", m_DescImage);
    zuFileIO::AddTextElement(element, "overBudgetMessage", m_OverBudgetMessage);
    zuFileIO::AddTextElement(element, "overBudgetTitle", m_OverBudgetTitle);
    zuFileIO::AddTextElement(element, "overBudgetImage", m_OverBudgetImage);
    zuFileIO::WriteIntElement(element, "overBudgetCash", m_OverBudgetCash);
    zuFileIO::AddTextElement(element, "overTimeMessage", m_OverTimeMessage);
    zuFileIO::AddTextElement(element, "overTimeTitle", m_OverTimeTitle);
    zuFileIO::AddTextElement(element, "overTimeImage", m_OverTimeImage);
    zuFileIO::WriteIntElement(element, "overTimeDays", m_OverTimeDays);
    zuFileIO::WriteIntElement(element, "maxResupplies", m_MaxResupplies);
    zuFileIO::AddTextElement(element, "overlayImage", m_OverlayImage);
    zuFileIO::AddTextElement(element, "grooveSequence", m_GrooveSequence);
    zuFileIO::WriteBoolElement(element, "overBudget", m_OverBudget);
    zuFileIO::WriteBoolElement(element, "overTime", m_OverTime);
    zuFileIO::WriteFloatElement(element, "timeLimitExtension", m_TimeLimitExtension);
    zuFileIO::AddTextElement(element, "map", m_Map);
    // gametype is written as a bool, but ParseXML reads it as text and sets the game type to 0
    // regardless.
    zuFileIO::WriteBoolElement(element, "gametype", m_GameType == 0);
    zuFileIO::WriteIntElement(element, "subgametype", m_SubGameType);
    zuFileIO::AddTextElement(element, "wonDescription", m_WonDescription);
    zuFileIO::AddTextElement(element, "wonDescriptionLabel", m_WonDescriptionLabel);
    zuFileIO::AddTextElement(element, "lostMoneyDescription", m_LostMoneyDescription);
    zuFileIO::AddTextElement(element, "lostMoneyDescriptionLabel", m_LostMoneyDescriptionLabel);
    zuFileIO::AddTextElement(element, "lostResourcesDescription", m_LostResourcesDescription);
    zuFileIO::AddTextElement(element, "lostResourcesDescriptionLabel", m_LostResourcesDescriptionLabel);
    zuFileIO::AddTextElement(element, "lostTimeDescription", m_LostTimeDescription);
    zuFileIO::AddTextElement(element, "lostTimeDescriptionLabel", m_LostTimeDescriptionLabel);

    for (const ScenarioGoal* unit : m_StartingUnits) {
        TiXmlElement* child = zuFileIO::AddElement(element, "StartingUnit");
        child->SetAttribute("type", unit->GetType().c_str());
        child->SetAttribute("class", unit->GetClass().c_str());
        child->SetAttribute("target", unit->GetTarget().c_str());
        // A unit's overall completion is stored; ParseXML puts it back on the parts with ID -1.
        child->SetAttribute("completion", NumberText(unit->GetCompletion()).c_str());
    }
    for (const ScenarioGoal* goal : m_Goals) {
        TiXmlElement* child = zuFileIO::AddElement(element, "Goal");
        child->SetAttribute("type", goal->GetType().c_str());
        child->SetAttribute("class", goal->GetClass().c_str());
        child->SetAttribute("target", goal->GetTarget().c_str());
        TiXmlElement* parts = zuFileIO::AddElement(child, "SubGoals");
        for (const ScenarioSubGoal& part : goal->m_SubGoals) {
            TiXmlElement* subGoal = zuFileIO::AddElement(parts, "SubGoal");
            zuFileIO::WriteIntElement(subGoal, "entityID", part.entityID);
            zuFileIO::WriteFloatElement(subGoal, "completion", part.completion);
        }
    }
    // The meters and events as the game stands: the playing world's, or
    // the scenario's own when no world plays it.
    AppWorld* world = GetPlayingWorld();
    std::vector<const WasteItem*> meters;
    if (world) {
        // Every meter of the playing world is written, not only those this scenario defined.
        for (int i = 0; i < world->GetWasteItemCount(); ++i) meters.push_back(world->GetWasteItem(i));
    } else {
        meters.assign(m_WasteItems.begin(), m_WasteItems.end());
    }
    for (const WasteItem* item : meters) {
        TiXmlElement* child = zuFileIO::AddElement(element, "WasteItem");
        child->SetAttribute("description", item->description.c_str());
        child->SetAttribute("image", item->indicatorImage.c_str());
        // Both amounts go out so that ReadWasteItems and Initialize can restore the meter's level.
        child->SetAttribute("startAmount", NumberText(item->startingAmount).c_str());
        child->SetAttribute("currentAmount", NumberText(item->currentAmount).c_str());
    }
    for (const std::string& structure : m_Structures) zuFileIO::AddTextElement(element, "structure", structure);
    RandomEventManager* events = world ? world->GetRandomEventManager() : nullptr;
    if (events) {
        for (int i = 0; i < events->GetEventCount(); ++i) {
            const RandomEvent* event = events->GetEvent(i);
            // The world's copies carry the counts of play; only those tagged with this scenario's
            // name are written.
            if (event && event->GetScenario() == m_Name) event->Save(element);
        }
    } else {
        // With no playing world, the scenario's own events are written as they were read.
        for (const RandomEvent* event : m_Events) event->Save(element);
    }
    for (const ScenarioGoal* info : m_VehicleInfos) {
        TiXmlElement* child = zuFileIO::AddElement(element, "VehicleInfo");
        child->SetAttribute("type", info->GetType().c_str());
        child->SetAttribute("class", info->GetClass().c_str());
        child->SetAttribute("target", info->GetTarget().c_str());
    }
}

// ---- what the machines ask of the active scenario ---------------------------------------

namespace {

Scenario* ActiveScenario(zuWorld* world) {
    // Null when the world is not an AppWorld.
    auto* app = dynamic_cast<AppWorld*>(world);
    return app ? app->GetScenario() : nullptr;
}

// The static object's constructor installs both callbacks during static initialization, before any
// world exists; each looks up the active scenario only when called.
struct MachineScenarioInstaller {
    MachineScenarioInstaller() {
        MachineScenario::Install(
            [](zuWorld* world, const std::string& type, const std::string& vehicleClass) {
                Scenario* scenario = ActiveScenario(world);
                ScenarioGoal* info = scenario ? scenario->FindVehicleInfo(type, vehicleClass) : nullptr;
                // An empty string when no scenario plays or no VehicleInfo matches; an empty class
                // matches any.
                return info ? info->GetTarget() : std::string();
            },
            [](zuWorld* world, const std::string& type, const MachineScenario::GoalTest& accept) {
                Scenario* scenario = ActiveScenario(world);
                if (!scenario) return;
                for (int i = 0; i < scenario->GetGoalCount(); ++i) {
                    ScenarioGoal* goal = scenario->GetGoal(i);
                    // Every goal of that type the test accepts is marked done on its parts with ID
                    // -1.
                    if (goal && goal->GetType() == type && accept(goal->GetClass(), goal->GetTarget()))
                        goal->SetSubGoalCompletion(-1, 1.0f);
                }
            });
    }
} s_MachineScenarioInstaller;

}  // namespace
