/*
 * Keeps the game's random events, owns each one, and rolls them as play time passes. Events come
 * from an "Events" file through RandomEvent::Load and are kept only if DescribeUnusableValue finds
 * nothing wrong; scenarios add theirs through AddEvent. Update gathers frame time and, about once
 * a second, Roll tries every event: world-class events go to the world first, then each registered
 * target may be hit within the event's frequency and quota. The global events' counts and the roll
 * clock go into a saved game and come back from it, and a shared flag lets Roll notice that the
 * manager was destroyed while the world handled an event.
 */
#include "game/RandomEventManager.h"

#include "entities/GameEntity.h"
#include "framework/FileIO.h"
#include "framework/LexicalCast.h"
#include "framework/Log.h"
#include "framework/StringUtil.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "framework/Random.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>

namespace {

// ClassString and ClassEvent both search this table, so a class needs a row here to be written to
// or read from a file; combined masks have no row.
const struct {
    int eventClass;
    const char* name;
} kClassNames[] = {
    {RANDOM_EVENT_GENERIC, "generic"}, {RANDOM_EVENT_OPERATOR, "operator"}, {RANDOM_EVENT_WORKER, "worker"},
    {RANDOM_EVENT_FOREMAN, "foreman"}, {RANDOM_EVENT_VEHICLE, "vehicle"},   {RANDOM_EVENT_WORLD, "world"},
};

// Events are rolled once this much frame time has gathered (and a little more).
const float kRollInterval = 1.0f;

// A chance in percent against a draw in [0, 100).
bool Fires(const RandomEvent* event) { return !(event->GetChance() < RandomFloat(100.0f)); }

}  // namespace

// ---- RandomEvent -------------------------------------------------------------------

std::string RandomEvent::ClassString(int eventClass) {
    for (const auto& entry : kClassNames)
        if (entry.eventClass == eventClass) return entry.name;
    return "invalid";
}

int RandomEvent::ClassEvent(const std::string& name) {
    // Lower-casing lets "Worker" and "WORKER" both read as RANDOM_EVENT_WORKER; the 0 for an
    // unknown name is what DescribeUnusableValue rejects.
    const std::string lower = ToLower(name);
    for (const auto& entry : kClassNames)
        if (lower == entry.name) return entry.eventClass;
    return 0;
}

void RandomEvent::Load(TiXmlElement* element) {
    if (!element) return;
    std::string className;
    // Unlike the other fields, the class does not keep its value when the child is missing: it
    // becomes 0, which leaves the event unusable.
    m_Class = zuFileIO::ReadStringChild("class", element, className) ? ClassEvent(className) : 0;
    zuFileIO::ReadStringChild("name", element, m_Name);
    zuFileIO::ReadStringChild("image", element, m_Image);
    zuFileIO::ReadStringChild("description", element, m_Description);
    zuFileIO::ReadStringChild("historyText", element, m_HistoryText);
    zuFileIO::ReadIntChild("frequency", element, m_Frequency);
    zuFileIO::ReadIntChild("quota", element, m_Quota);
    zuFileIO::ReadFloatChild("chance", element, m_Chance);
    zuFileIO::ReadIntChild("occurences", element, m_Occurences);
    zuFileIO::ReadStringChild("scenario", element, m_Scenario);
    zuFileIO::ReadBoolChild("yesNo", element, m_YesNo);
    // A Property needs both a non-empty name and a non-empty value attribute, or it is skipped.
    for (TiXmlElement* property = element->FirstChildElement("Property"); property;
         property = property->NextSiblingElement("Property")) {
        const char* name = property->Attribute("name");
        const char* value = property->Attribute("value");
        // The first value given for a name stays.
        if (name && *name && value && *value) m_Properties.emplace(name, value);
    }
}

// The checks run in a fixed order and only the first failure is named: frequency 0 with chance 150
// gives "frequency 0 is below 1".
std::string RandomEvent::DescribeUnusableValue() const {
    if (m_Class == 0) return "its class is none the game knows";
    if (m_Frequency < 1) return "frequency " + std::to_string(m_Frequency) + " is below 1";
    if (m_Quota < UNLIMITED) return "quota " + std::to_string(m_Quota) + " is below -1";
    if (m_Occurences < 0) return "occurences " + std::to_string(m_Occurences) + " is below 0";
    // Written as a negation so that a NaN chance, for which both comparisons are false, is refused
    // too.
    if (!(m_Chance >= 0.0f && m_Chance <= 100.0f))
        return "chance " + zu::lexical_cast<std::string>(m_Chance) + " is not a percentage";
    return std::string();
}

void RandomEvent::Save(TiXmlElement* parent) const {
    TiXmlElement* element = zuFileIO::AddElement(parent, "Event");
    if (!element) return;
    zuFileIO::AddTextElement(element, "class", ClassString(m_Class));
    zuFileIO::AddTextElement(element, "name", m_Name);
    // The picture goes with the event, so an event read back from a saved
    // game still shows it.
    zuFileIO::AddTextElement(element, "image", m_Image);
    zuFileIO::AddTextElement(element, "historyText", m_HistoryText);
    zuFileIO::AddTextElement(element, "description", m_Description);
    zuFileIO::WriteIntElement(element, "frequency", m_Frequency);
    zuFileIO::WriteIntElement(element, "quota", m_Quota);
    zuFileIO::WriteFloatElement(element, "chance", m_Chance);
    zuFileIO::WriteIntElement(element, "occurences", m_Occurences);
    zuFileIO::AddTextElement(element, "scenario", m_Scenario);
    zuFileIO::WriteBoolElement(element, "yesNo", m_YesNo);
    // Properties come out sorted by name, the map's order; pass hits are not written, as Roll
    // resets them before each use.
    for (const auto& [name, value] : m_Properties) {
        TiXmlElement* property = zuFileIO::AddElement(element, "Property");
        if (!property) continue;
        property->SetAttribute("name", name.c_str());
        property->SetAttribute("value", value.c_str());
    }
}

// ---- RandomEventManager ------------------------------------------------------------

RandomEventManager::~RandomEventManager() {
    // The manager owns every listed event; RemoveEvent hands one back without deleting it, so it
    // is not freed here.
    for (RandomEvent* event : m_Events) delete event;
}

bool RandomEventManager::LoadFile(AppWorld* world, const std::string& fileName) {
    if (!world || fileName.empty()) return false;
    // The world is taken before the file is opened, so a missing or broken file still leaves the
    // manager attached to the world.
    m_World = world;
    FILE* file = zuFileIO::Open(fileName.c_str(), "rb");
    // A game without the file simply has no global events.
    if (!file) return false;
    TiXmlDocument document;
    const bool loaded = zuFileIO::LoadXmlDocument(file, fileName, document);
    std::fclose(file);
    TiXmlElement* root = loaded ? document.RootElement() : nullptr;
    if (!root) {
        if (document.Error())
            g_Log.Log("Unable to read the random events of '%s': %s (row %d, column %d).", fileName.c_str(),
                      document.ErrorDesc(), document.ErrorRow(), document.ErrorCol());
        else
            g_Log.Log("Unable to read the random events of '%s'.", fileName.c_str());
        return false;
    }
    // A document with another root is refused as a whole, and no event is added.
    if (root->ValueStr() != "Events") {
        g_Log.Log("Unable to read the random events of '%s': the root element is '%s', not 'Events'.",
                  fileName.c_str(), root->Value());
        return false;
    }
    // Events are appended to what the list holds, so loading the same file twice lists its events
    // twice.
    for (TiXmlElement* element = root->FirstChildElement("Event"); element;
         element = element->NextSiblingElement("Event")) {
        RandomEvent* event = new RandomEvent();
        event->Load(element);
        // An event the rolls cannot use is left out, with the value that
        // is wrong.
        const std::string wrong = event->DescribeUnusableValue();
        if (!wrong.empty()) {
            g_Log.Log("The random event '%s' of '%s' is left out: %s.", event->GetName().c_str(), fileName.c_str(),
                      wrong.c_str());
            delete event;
            continue;
        }
        m_Events.push_back(event);
    }
    return true;
}

// Only the global events are written; those of a scenario go out with Scenario::Save.
void RandomEventManager::SaveGlobalCounts(TiXmlElement* root) const {
    TiXmlElement* list = zuFileIO::AddElement(root, "GlobalEvents");
    if (!list) return;
    // The time since the last roll goes too: a loaded game rolls on the same
    // frames as the game it was saved from, so both draw the same numbers.
    zuFileIO::WriteFloatElement(list, "rollClock", m_Accumulator);
    for (const RandomEvent* event : m_Events) {
        if (!event->GetScenario().empty()) continue;
        TiXmlElement* element = zuFileIO::AddElement(list, "Event");
        if (!element) continue;
        zuFileIO::AddTextElement(element, "name", event->GetName());
        zuFileIO::WriteIntElement(element, "occurences", event->GetOccurences());
        zuFileIO::WriteIntElement(element, "quota", event->GetQuota());
    }
}

void RandomEventManager::LoadGlobalCounts(const TiXmlElement* root) {
    const TiXmlElement* list = zuFileIO::FindChildElement(root, "GlobalEvents");
    if (!list) return;
    float clock = 0.0f;
    // When the clock cannot be read within 0 to kRollInterval, it restarts at 0 rather than
    // keeping the current value.
    m_Accumulator = zuFileIO::ReadFloatChildWithin("rollClock", list, clock, 0.0f, kRollInterval) ? clock : 0.0f;
    for (const TiXmlElement* element = list->FirstChildElement("Event"); element;
         element = element->NextSiblingElement("Event")) {
        std::string name;
        int occurences = 0, quota = 0;
        if (!zuFileIO::ReadStringChild("name", element, name) ||
            !zuFileIO::ReadIntChild("occurences", element, occurences) ||
            !zuFileIO::ReadIntChild("quota", element, quota))
            continue;
        RandomEvent* event = nullptr;
        // Only global events are matched, the first of that name, so a scenario event of the same
        // name never takes these counts.
        for (RandomEvent* listed : m_Events)
            if (listed->GetScenario().empty() && listed->GetName() == name) {
                event = listed;
                break;
            }
        // An event no longer in the global list has nothing to restore.
        if (!event) continue;
        // The quota may be UNLIMITED (-1) but not lower, and occurrences must not be negative;
        // both are restored together, so the saved quota replaces the one the file gave.
        if (occurences < 0 || quota < RandomEvent::UNLIMITED) {
            g_Log.Log("The saved counts of the random event '%s' (%d of %d) are out of range; they are ignored.",
                      name.c_str(), occurences, quota);
            continue;
        }
        event->SetOccurences(occurences);
        event->SetQuota(quota);
    }
}

bool RandomEventManager::RemoveEvent(RandomEvent* event) {
    // Pointer comparison: only this exact object's first entry is removed, and the caller then
    // owns it.
    std::vector<RandomEvent*>::iterator it = std::find(m_Events.begin(), m_Events.end(), event);
    if (it == m_Events.end()) return false;
    m_Events.erase(it);
    return true;
}

bool RandomEventManager::HasEvent(const RandomEvent* event) const {
    return std::find(m_Events.begin(), m_Events.end(), event) != m_Events.end();
}

RandomEvent* RandomEventManager::FindEvent(const std::string& name) const {
    for (RandomEvent* event : m_Events)
        if (event->GetName() == name) return event;
    return nullptr;
}

// A listed entity with mask 0 is taken off and set to 0; a listed one otherwise gets the new mask;
// an unlisted one with a mask is set and appended; an unlisted one with mask 0 is left alone.
void RandomEventManager::SetTarget(GameEntity* entity, int mask) {
    if (!entity) return;
    std::vector<GameEntity*>::iterator it = std::find(m_Targets.begin(), m_Targets.end(), entity);
    if (it != m_Targets.end()) {
        if (mask == 0) m_Targets.erase(it);
        entity->SetEventClasses(mask);
    } else if (mask != 0) {
        entity->SetEventClasses(mask);
        m_Targets.push_back(entity);
    }
}

void RandomEventManager::Update(float seconds) {
    if (!m_World) return;
    // A job's first day is the player's to hire and place in: nothing befalls
    // it, and no window takes the clicks he is making.
    if (m_World->GetDayNumber() <= 1) return;
    // Time on the first day is not gathered, since the return above comes first.
    m_Accumulator += seconds;
    // Strictly more than the interval: with frames of 0.4 s the sum reaches 1.2 on the third and a
    // roll follows; the extra 0.2 is dropped by the reset.
    if (!(m_Accumulator > kRollInterval)) return;
    // Reset before the pause check, so a paused second is used up rather than carried over.
    m_Accumulator = 0.0f;
    // A paused game lets the second go by without a roll.
    if (Game* game = Game::GetInstance(); game && game->IsAppPaused()) return;
    // By index: a world event shows its window modally, and what runs meanwhile
    // may add to the list.
    for (size_t i = 0; i < m_Events.size(); ++i)
        if (!Roll(m_Events[i])) return;
}

bool RandomEventManager::Roll(RandomEvent* event) {
    if (event->IsSpent()) return true;
    const int eventClass = event->GetClass();
    // An event goes to the world when it is of the world class or shares a bit with the world's
    // own classes; either kind then goes on to the targets too.
    if (eventClass == RANDOM_EVENT_WORLD || (eventClass & m_WorldClasses) != 0) {
        // A world event that misses its chance leaves the targets alone too.
        if (!Fires(event)) return true;
        // Only a pure world event counts its hit here; one of a shared class counts hits per
        // target below.
        if (eventClass == RANDOM_EVENT_WORLD) event->CountHit();
        const std::weak_ptr<const bool> alive = m_Alive;
        m_World->ReceiveRandomEvent(event);
        // Its window may have waited through the end of the game, or of the
        // scenario that owned the event.
        if (alive.expired()) return false;
        // The world may have taken the event out of the list meanwhile; it is then not touched
        // again.
        if (!HasEvent(event)) return true;
    }
    // Pass hits restart here, after the world's hit, so that hit does not use up the frequency.
    event->ResetPassHits();
    for (size_t i = 0; i < m_Targets.size(); ++i) {
        // Each target draws before its class is tested, so every listed target uses a draw whether
        // it matches or not.
        if (!Fires(event)) continue;
        // With frequency 2 the third firing target ends the roll; a quota reached mid-roll ends it
        // too.
        if (event->GetPassHits() >= event->GetFrequency() || event->IsSpent()) return true;
        GameEntity* target = m_Targets[i];
        if ((eventClass & target->GetEventClasses()) == 0) continue;
        event->CountHit();
        target->OnRandomEvent(event);
    }
    return true;
}
