// Makes entities by class name: the world file, scenarios, the HUD's catalogue
// and init-data records all name the class they want as text.
#pragma once

#include <map>
#include <memory>
#include <new>
#include <string>

class zuEntity;
class zuTypeInfo;

class EntityFactory {
public:
    typedef std::unique_ptr<zuEntity> EntityPtr;
    typedef EntityPtr (*Creator)();
    typedef std::map<std::string, Creator> Registry;

    // Built on first use, so registrations from any file's static
    // initialisers find it whatever order they run in.
    static Registry& GetRegistry();

    // A later registration of the same name replaces the earlier one.
    static void Register(const std::string& className, Creator creator);

    // A new default-constructed entity, or empty when the name is not
    // registered (names match exactly, case included).
    static EntityPtr Create(const std::string& className);
};

// One static object of this type per registering class file: it registers
// the class under the name of its type record.
template <class T>
class EntityRegistrar {
public:
    explicit EntityRegistrar(const zuTypeInfo& type);

private:
    static EntityFactory::EntityPtr Make() { return EntityFactory::EntityPtr(new (std::nothrow) T); }
};

#include "framework/TypeInfo.h"

template <class T>
EntityRegistrar<T>::EntityRegistrar(const zuTypeInfo& type) {
    EntityFactory::Register(type.GetName(), &EntityRegistrar<T>::Make);
}
