// Reads one arbitrary scenario file as the scenario list does, then saves the
// scenario with its progress and reads the saved form back: the two must
// agree on what they hold.
#include "FuzzSupport.h"

#include "game/Scenario.h"

#include <tinyxml.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    static const std::string path = fuzz::ScratchFolder() + "/scenario.xml";
    fuzz::WriteBytes(path, data, size);
    Scenario scenario;
    if (!scenario.ParseXML(path)) return 0;
    scenario.GetStartingMoney();
    scenario.GetTimeLimitDays();
    for (int i = 0; i < scenario.GetGoalCount(); ++i) scenario.GetGoal(i)->GetCompletion();

    TiXmlElement root("World");
    scenario.Save(&root, true);
    Scenario copy;
    if (!copy.ParseXML(root.FirstChildElement("Scenario"), true)) __builtin_trap();
    if (copy.GetName() != scenario.GetName() || copy.GetGoalCount() != scenario.GetGoalCount() ||
        copy.GetSubGameType() != scenario.GetSubGameType())
        __builtin_trap();
    return 0;
}
