// The HUD's purchase of a structure: the catalogue item is made by its class
// name, carried over the site by the placement ghost and, on a click where
// the ghost shows it may stand, put down with its construction phaser.
#pragma once

#include "entities/StructureInfo.h"

#include <string>

class ConstructionPhaser;
class EntityStructure;
class FloatingModel;
class GameHudWindow;
class TiXmlElement;
class zuWorld;

class StructurePlacer {
public:
    static const char* const NEW_STRUCTURE_SOUND;

    StructurePlacer() = default;
    StructurePlacer(const StructurePlacer&) = delete;
    StructurePlacer& operator=(const StructurePlacer&) = delete;
    // A structure still being placed stays with its world, which deletes it.
    ~StructurePlacer() = default;

    // Fills the record from a catalogue entry's "data" element; false when
    // the entry is missing.
    static bool ReadStructureInfo(const TiXmlElement* data, StructureInfo& info);
    // The catalogue entry of that init-data id, of data type "Entity".
    static bool FindCatalogueItem(const std::string& initDataID, StructureInfo& info);

    // Makes the structure and its ghost in the world; a placement in
    // progress is given up first. False when the class is unknown or it is
    // no structure.
    bool Begin(zuWorld* world, const StructureInfo& info);
    // Puts the structure down where the ghost stands when the HUD says the
    // place is valid: the phaser that now shows it, or null.
    ConstructionPhaser* Place(GameHudWindow* hud);
    // Takes the structure and its ghost out of the world.
    void Cancel();
    // The world went with everything in it: nothing of it is touched again.
    void Forget();
    // Turns the ghost an eighth of a turn, back when reverse.
    void Rotate(bool reverse);

    bool IsPlacing() const { return m_Ghost != nullptr; }
    EntityStructure* GetStructure() const { return m_Structure; }
    FloatingModel* GetGhost() const { return m_Ghost; }

private:
    void DropGhost();

    zuWorld* m_World = nullptr;
    EntityStructure* m_Structure = nullptr;
    FloatingModel* m_Ghost = nullptr;
    StructureInfo m_Info;
};
