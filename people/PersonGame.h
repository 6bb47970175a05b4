// What the people ask of the game beyond its HUD: the worker registry, the
// list of game entities and the time played. Implemented beside the worker,
// which knows the game.
#pragma once

#include <vector>

class GameEntity;
class Worker;
class zuWorld;

namespace PersonGame {

// The game's workers in registration order (empty without a game).
const std::vector<Worker*>& GetWorkers();
int GetGameEntityCount();
GameEntity* GetGameEntity(int index);
// The world's seconds of play; 0 for a world that is not the game's.
float GetSecondsPlayed(zuWorld* world);

}  // namespace PersonGame
