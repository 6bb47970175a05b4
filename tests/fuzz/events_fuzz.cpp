// Reads one arbitrary "data/events.xml" into a random-event list, then saves
// every event and reads it back.
#include "FuzzSupport.h"

#include "game/AppWorld.h"
#include "game/RandomEventManager.h"

#include <tinyxml.h>

#include <filesystem>

// Each run writes the input to the relative path "data/events.xml" and loads it into a fresh event
// list. The list gets the world built once on the first run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    // The working directory moves into the scratch folder before the first world is built, so
    // every later relative path resolves there. The world is then reused by all runs.
    static AppWorld* world = [] {
        std::filesystem::current_path(fuzz::ScratchFolder());
        return new AppWorld();
    }();
    fuzz::WriteBytes("data/events.xml", data, size);
    RandomEventManager events;
    events.LoadFile(world, "data/events.xml");
    for (int i = 0; i < events.GetEventCount(); ++i) {
        // Each event is saved under its own "Events" parent and read back from the first "Event"
        // child. The copy must keep both the name and the image, or the run traps.
        TiXmlElement parent("Events");
        events.GetEvent(i)->Save(&parent);
        RandomEvent copy;
        copy.Load(parent.FirstChildElement("Event"));
        if (copy.GetName() != events.GetEvent(i)->GetName() || copy.GetImage() != events.GetEvent(i)->GetImage())
            __builtin_trap();
    }
    return 0;
}
