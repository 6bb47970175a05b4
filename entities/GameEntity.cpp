#include "entities/GameEntity.h"

GameEntity::GameEntity() { AddKind(24); }
