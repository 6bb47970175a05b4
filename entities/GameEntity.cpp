#include "entities/GameEntity.h"

#include "game/Game.h"

GameEntity::GameEntity() {
    AddKind(24);
    if (Game* game = Game::GetInstance()) game->RegisterGameEntity(this);
}

GameEntity::~GameEntity() {
    if (Game* game = Game::GetInstance()) game->UnregisterGameEntity(this);
}
