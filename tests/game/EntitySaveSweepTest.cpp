// Every class the entity factory makes survives a save and a load: made,
// saved (definition and run-time state), loaded into a fresh entity of the
// same class and saved again, it writes the same text.
#include "game/AppWorld.h"
#include "world/Entity.h"
#include "world/EntityFactory.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

std::string Print(const TiXmlElement& element) {
    TiXmlPrinter printer;
    element.Accept(&printer);
    return printer.CStr();
}

// The definition and the run-time state one entity writes, as text.
std::string SaveText(zuEntity& entity) {
    TiXmlElement definition("Entity");
    entity.Save(&definition);
    TiXmlElement state("Entity");
    entity.SaveState(&state);
    return Print(definition) + Print(state);
}

TEST(EntitySaveSweep, EveryRegisteredClassSavesTheSameTextAfterALoad) {
    const EntityFactory::Registry& registry = EntityFactory::GetRegistry();
    ASSERT_GT(registry.size(), 10u);
    AppWorld world;
    for (const auto& [name, creator] : registry) {
        SCOPED_TRACE("class " + name);
        EntityFactory::EntityPtr made = EntityFactory::Create(name);
        ASSERT_TRUE(made);
        made->SetWorld(&world);
        TiXmlElement definition("Entity");
        made->Save(&definition);
        TiXmlElement state("Entity");
        made->SaveState(&state);
        const std::string first = Print(definition) + Print(state);

        EntityFactory::EntityPtr loaded = EntityFactory::Create(name);
        ASSERT_TRUE(loaded);
        loaded->SetWorld(&world);
        loaded->Load(&definition);
        loaded->LoadState(&state);
        EXPECT_EQ(SaveText(*loaded), first) << "the class that differs: " << name;
    }
}

}  // namespace
