#include "people/PersonHud.h"

// Stand-in until the game's HUD interface is up: the calls reach no HUD.
namespace PersonHud {

void AddMessage(const std::string&) {}
void AddRadarIcon(const std::string&, zuEntity*) {}
void RemoveRadarIcon(zuEntity*) {}
void ReturnToPlainMode() {}
void ShowHint(zuWorld*, const std::string&, const std::string&) {}

}  // namespace PersonHud
