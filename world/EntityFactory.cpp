/*
 * Keeps the name-to-creator map in a function-local static. Register overwrites by name, and
 * Create returns empty for an unknown name or a null creator.
 */
#include "world/EntityFactory.h"

#include "world/Entity.h"

EntityFactory::Registry& EntityFactory::GetRegistry() {
    static Registry registry;
    return registry;
}

void EntityFactory::Register(const std::string& className, Creator creator) {
    GetRegistry()[className] = creator;
}

EntityFactory::EntityPtr EntityFactory::Create(const std::string& className) {
    Registry& registry = GetRegistry();
    Registry::const_iterator it = registry.find(className);
    if (it == registry.end() || !it->second) return EntityPtr();
    return it->second();
}
