// A person on the job site.
#pragma once

#include "entities/GameEntity.h"

class Person : public GameEntity {
public:
    Person();
};
