// The HUD's "GameWindow" element of a saved game: the selection's id and
// the racetrack pieces written in their form, read back as ids, and turned
// into entities once the loaded world's entities exist; and an entity that
// goes leaves the HUD no pointer to it.
#include "entities/GameEntity.h"
#include "tests/screens/HudOverSite.h"

#include <tinyxml.h>

#include <sstream>
#include <string>

namespace {

// Fixture adding helpers to the hud and world of HudOverSite: entities go straight into the world,
// and tinyxml elements are turned to text and back, so saved output can be compared as one string
// and loaded input built from literals.
class HudSelection : public HudOverSite {
protected:
    // Each call makes a fresh GameEntity and adds it to the world; a refused add fails the test
    // but does not stop it, and the pointer is returned either way.
    GameEntity* Add() {
        auto* entity = new GameEntity();
        EXPECT_TRUE(world->AddEntity(entity, true, true, false));
        return entity;
    }
    // The stream operator of tinyxml prints the element compactly, with no whitespace between
    // tags, which is why expected strings in these tests have none.
    static std::string Text(const TiXmlElement& element) {
        std::ostringstream out;
        out << element;
        return out.str();
    }
    // Returns a copy of the root, because the document that owns it dies on return; RootElement is
    // dereferenced unchecked, so every input must be well-formed XML with a root.
    static TiXmlElement Parse(const std::string& xml) {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        return *document.RootElement();
    }
};

// With no selection and no pieces, the save writes -1 as the selected id and leaves out the
// racetrackPieces element altogether.
TEST_F(HudSelection, NothingSelectedAndNoTrackWritesOnlyTheEmptySelection) {
    TiXmlElement element("GameWindow");
    hud->SaveSelection(&element);
    EXPECT_EQ(Text(element), "<GameWindow><selectedEntityID>-1</selectedEntityID></GameWindow>");
}

// The loader depends on this order of children: the selected id, an empty racetrackPieces marker,
// then one piece sibling per added piece, in the order added, each holding an entityID.
TEST_F(HudSelection, TwoPiecesAreSiblingsAfterTheEmptyList) {
    GameEntity* selected = Add();
    GameEntity* first = Add();
    GameEntity* second = Add();
    hud->SelectEntity(selected, false);
    hud->AddRacetrackPiece(first);
    hud->AddRacetrackPiece(second);
    TiXmlElement element("GameWindow");
    hud->SaveSelection(&element);
    std::vector<std::string> children;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        children.push_back(child->Value());
    EXPECT_EQ(children, (std::vector<std::string>{"selectedEntityID", "racetrackPieces", "piece", "piece"}));
    // The marker has no children at all; the pieces sit beside it, not inside it.
    EXPECT_EQ(element.FirstChildElement("racetrackPieces")->FirstChild(), nullptr);
    const TiXmlElement* piece = element.FirstChildElement("piece");
    EXPECT_STREQ(piece->FirstChildElement("entityID")->GetText(), std::to_string(first->GetEntityID()).c_str());
    piece = piece->NextSiblingElement("piece");
    EXPECT_STREQ(piece->FirstChildElement("entityID")->GetText(), std::to_string(second->GetEntityID()).c_str());
    EXPECT_STREQ(element.FirstChildElement("selectedEntityID")->GetText(),
                 std::to_string(selected->GetEntityID()).c_str());
}

TEST_F(HudSelection, LoadingReadsTheIdsInTheSavedForm) {
    const struct {
        const char* xml;
        int selected;
        std::vector<int> pieces;
    } rows[] = {
        {"<GameWindow/>", -1, {}},
        {"<GameWindow><selectedEntityID></selectedEntityID></GameWindow>", 0, {}},
        {"<GameWindow><selectedEntityID>7</selectedEntityID></GameWindow>", 7, {}},
        // Pieces count only beside "racetrackPieces", never inside it.
        {"<GameWindow><piece><entityID>3</entityID></piece></GameWindow>", -1, {}},
        {"<GameWindow><racetrackPieces><piece><entityID>3</entityID></piece></racetrackPieces></GameWindow>", -1, {}},
        // Last: the ids read are appended to those read before.
        {"<GameWindow><racetrackPieces/><piece><entityID>3</entityID></piece><piece/></GameWindow>", -1, {3, -1}},
    };
    // All rows load into the same hud. The rows before the last read no pieces, so the last row's
    // list shows only its own ids. A missing selectedEntityID reads as -1, an empty one as 0, and
    // a piece with no entityID as -1.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        TiXmlElement element = Parse(row.xml);
        hud->LoadSelection(&element);
        EXPECT_EQ(hud->GetLoadedSelectionID(), row.selected);
        EXPECT_EQ(hud->GetLoadedPieceIDs(), row.pieces);
    }
}

// Loading only records ids. ResolveSelection turns them into entities, so the selection stays null
// between the two calls, and an id that matches no live entity, here 9999, resolves to null.
TEST_F(HudSelection, ALoadedSelectionComesBackOnceTheEntitiesExist) {
    GameEntity* selected = Add();
    GameEntity* piece = Add();
    std::ostringstream xml;
    xml << "<GameWindow><selectedEntityID>" << selected->GetEntityID()
        << "</selectedEntityID><racetrackPieces/><piece><entityID>" << piece->GetEntityID()
        << "</entityID></piece><piece><entityID>9999</entityID></piece></GameWindow>";
    TiXmlElement element = Parse(xml.str());
    hud->LoadSelection(&element);
    EXPECT_EQ(hud->GetSelectedEntity(), nullptr);
    hud->ResolveSelection();
    EXPECT_EQ(hud->GetSelectedEntity(), selected);
    // A piece that is gone stays listed as null, and is skipped when joining.
    EXPECT_EQ(hud->GetRacetrackPieces(), (std::vector<GameEntity*>{piece, nullptr}));
}

// Deleting an entity from the world removes it from every HUD list. The selection becomes null,
// its racetrack piece is dropped rather than left as null, and its radar icon goes while other's
// stays.
TEST_F(HudSelection, AnEntityThatGoesLeavesTheHudNoPointerToIt) {
    GameEntity* entity = Add();
    GameEntity* other = Add();
    hud->SelectEntity(entity, false);
    hud->AddRacetrackPiece(entity);
    hud->AddRacetrackPiece(other);
    hud->AddRadarIcon("UI/qor_hud/radar_structure.bmp", entity);
    hud->AddRadarIcon("UI/qor_hud/radar_structure.bmp", other);
    world->DeleteEntity(entity, false);
    EXPECT_EQ(hud->GetSelectedEntity(), nullptr);
    EXPECT_EQ(hud->GetRacetrackPieces(), (std::vector<GameEntity*>{other}));
    ASSERT_EQ(hud->GetRadarIcons().size(), 1u);
    EXPECT_EQ(hud->GetRadarIcons()[0].entity, other);
}

}  // namespace
