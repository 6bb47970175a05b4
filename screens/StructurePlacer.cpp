/*
 * Puts structures down for the HUD. A catalogue item's record is read from the init-data manager's
 * XML, and Begin creates the structure by class name together with a floating ghost that carries
 * it over the site. Once the HUD reports a valid spot, Place hands the structure to a construction
 * phaser, which the HUD tracks until RemoveFinishedPhaser takes it away. Cancel removes the
 * placer's entities from their world, while Forget only drops the pointers after the world itself
 * went. The HUD side maps keys and mouse buttons onto these calls.
 */
#include "screens/StructurePlacer.h"

#include "entities/ConstructionPhaser.h"
#include "world/EntityFactory.h"
#include "entities/EntityStructure.h"
#include "entities/FloatingModel.h"
#include "entities/StructureKinds.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/sound/SoundWizard.h"
#include "game/Game.h"
#include "game/GameCamera.h"
#include "gui/Messages.h"
#include "platform/win32/Win32.h"
#include "screens/GameWindows.h"
#include "world/World.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>

const char* const StructurePlacer::NEW_STRUCTURE_SOUND = "resources/sounds/newStructure.wav";

namespace {

// The catalogue item the HUD offers, and the characters that pick it and
// turn it (a capital turns back). Stand-in until the structure catalogue is
// built.
const char* const kToolShedItem = "Structure_ToolShed";
constexpr unsigned char kToolShedKey = 't';
constexpr unsigned char kTurnKey = 'y';

// Only ASCII A to Z fold, so 'T' matches the tool-shed key and other characters pass through
// unchanged.
unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

}  // namespace

bool StructurePlacer::ReadStructureInfo(const TiXmlElement* data, StructureInfo& info) {
    if (!data) return false;
    zuFileIO::ReadStringChild("type", data, info.className);
    zuFileIO::ReadStringChild("name", data, info.name);
    zuFileIO::ReadStringChild("description", data, info.description);
    zuFileIO::ReadStringChild("gamePreviewIcon", data, info.previewIcon);
    zuFileIO::ReadStringChild("qmfFilename", data, info.modelFile);
    zuFileIO::ReadStringChild("decalTexture", data, info.decalTexture);
    zuFileIO::ReadIntChild("cost", data, info.cost);
    zuFileIO::ReadFloatChild("constructionTime", data, info.constructionTime);
    zuFileIO::ReadFloatChild("repairTime", data, info.repairTime);
    zuFileIO::ReadFloatChild("minRepairTime", data, info.minRepairTime);
    zuFileIO::ReadByteChild("repairSkillRequired", data, info.repairSkill);
    zuFileIO::ReadBoolChild("relocatable", data, info.relocatable);
    zuFileIO::ReadBoolChild("placedOnFlat", data, info.placedOnFlat);
    zuFileIO::ReadBoolChild("placedOnPavement", data, info.placedOnPavement);
    zuFileIO::ReadBoolChild("placedOnGraded", data, info.placedOnGraded);
    zuFileIO::ReadIntChild("capacity", data, info.capacity);
    zuFileIO::ReadIntChild("comfortrating", data, info.comfortRating);
    zuFileIO::ReadStringChild("selectsound", data, info.selectSoundFile);
    zuFileIO::ReadStringChild("ambientAnim", data, info.ambientAnim);
    bool noSortAlpha = false;
    // The flag can only clear sortAlpha; a missing or false noSortAlpha leaves the record's value
    // as it was.
    if (zuFileIO::ReadBoolChild("noSortAlpha", data, noSortAlpha) && noSortAlpha) info.sortAlpha = false;
    if (const TiXmlElement* phases = data->FirstChildElement("constPhases")) {
        for (const TiXmlElement* phase = phases->FirstChildElement("phase"); phase;
             phase = phase->NextSiblingElement("phase")) {
            std::string file;
            // Phase models keep document order, and a phase without a model child adds nothing.
            if (zuFileIO::ReadStringChild("model", phase, file)) info.phaseModelFiles.push_back(file);
        }
    }
    if (const TiXmlElement* list = data->FirstChildElement("attachables")) {
        for (const TiXmlElement* item = list->FirstChildElement("attachable"); item;
             item = item->NextSiblingElement("attachable")) {
            StructureInfoAttachable joint;
            zuFileIO::ReadIntChild("type", item, joint.type);
            zuFileIO::ReadStringChild("boneIn", item, joint.boneIn);
            zuFileIO::ReadStringChild("boneOut", item, joint.boneOut);
            if (const TiXmlElement* to = item->FirstChildElement("attachTo")) {
                for (const TiXmlElement* type = to->FirstChildElement("type"); type;
                     type = type->NextSiblingElement("type")) {
                    const char* text = type->GetText();
                    char* end = nullptr;
                    // Each attachTo type is read as a decimal: text with no leading digits is
                    // skipped, while "12x" still yields 12.
                    const long value = text ? std::strtol(text, &end, 10) : 0;
                    if (text && end != text) joint.attachTo.push_back(int(value));
                }
            }
            // An attachable is kept even when it lists no attachTo types.
            info.attachables.push_back(joint);
        }
    }
    return true;
}

bool StructurePlacer::FindCatalogueItem(const std::string& initDataID, StructureInfo& info) {
    zuInitMgr* records = zuInitMgr::GetInstance();
    zuInitData* record = records ? records->GetInitData("Entity", initDataID) : nullptr;
    if (!record || !ReadStructureInfo(record->data, info)) return false;
    // Set only after a successful read, so a failed lookup leaves the id field untouched.
    info.initDataID = initDataID;
    return true;
}

bool StructurePlacer::Begin(zuWorld* world, const StructureInfo& info) {
    // A structure and ghost left from an earlier Begin are deleted even when this call then fails.
    Cancel();
    if (!world) return false;
    EntityFactory::EntityPtr made = EntityFactory::Create(info.className);
    auto* structure = dynamic_cast<EntityStructure*>(made.get());
    if (!structure) return false;
    // Ownership leaves the factory's pointer only after the cast succeeds. For a class that is no
    // structure, the pointer still owns the object and frees it at return.
    made.release();
    structure->ApplyStructureInfo(info, false);
    // Not yet bought: a game saved meanwhile does not keep it.
    structure->SetSaveable(false);
    world->AddEntity(structure, true, true, false);
    // The ghost is given the structure and its three ground rules (flat, graded and pavement) to
    // judge where it may stand.
    auto* ghost = new FloatingModel(structure, structure->GetPlacedOnFlat(), structure->GetPlacedOnGraded(),
                                    structure->GetPlacedOnPavement());
    world->AddEntity(ghost, true, true, false);
    // Under the pointer at once, not only once the mouse moves.
    ghost->RequestUpdate();
    m_World = world;
    m_Structure = structure;
    m_Ghost = ghost;
    // Kept for Place, which builds the phaser from its phase models and hands it the record's
    // text.
    m_Info = info;
    return true;
}

void StructurePlacer::DropGhost() {
    if (m_Ghost && m_World) m_World->DeleteEntity(m_Ghost, false);
    m_Ghost = nullptr;
}

void StructurePlacer::Cancel() {
    DropGhost();
    // The ghost goes first, then the structure it carries; both are deleted through the world that
    // holds them.
    if (m_Structure && m_World) m_World->DeleteEntity(m_Structure, false);
    m_Structure = nullptr;
    m_World = nullptr;
}

void StructurePlacer::Forget() {
    m_Ghost = nullptr;
    m_Structure = nullptr;
    m_World = nullptr;
}

void StructurePlacer::Rotate(bool reverse) {
    if (m_Ghost) m_Ghost->Rotate(reverse);
}

ConstructionPhaser* StructurePlacer::Place(GameHudWindow* hud) {
    // Nothing is put down without a ghost, a structure, a world and the HUD's word that the spot
    // is valid. On refusal the ghost stays and the player may try again.
    if (!m_Ghost || !m_Structure || !m_World || !hud || !hud->IsPlacementValid()) return nullptr;
    // A piece that snapped onto one already placed counts for the goals.
    const bool joined = m_Ghost->GetSnapPartner() != nullptr;
    m_Ghost->CommitAttachment();
    if (auto* track = dynamic_cast<EntityStructure_Racetrack*>(m_Structure))
        if (joined) track->EnableGoalReporting();
    // Copied out because DropGhost and the resets clear the members, leaving the placer free for
    // the next Begin while the structure is finished here.
    EntityStructure* structure = m_Structure;
    zuWorld* world = m_World;
    DropGhost();
    m_Structure = nullptr;
    m_World = nullptr;

    // From here the structure counts as bought: it is made saveable and initialised, then wrapped
    // by a phaser. The phaser is added to the world, initialised, registered with the HUD and
    // started, in that order.
    structure->SetSaveable(true);
    structure->Initialize();
    auto* phaser = new ConstructionPhaser(structure, m_Info.phaseModelFiles);
    phaser->SetStructureText(&m_Info);
    world->AddEntity(phaser, true, true, false);
    phaser->Initialize();
    hud->AddConstructionPhaser(phaser);
    phaser->StartConstruction(true);
    if (SoundWizard* sound = SoundWizard::GetInstance())
        sound->PlaySoundFile(NEW_STRUCTURE_SOUND, SoundWizard::GetEffectVolume(), false, D3DVECTOR{0, 0, 0}, true);
    hud->RefreshRadarImage();
    return phaser;
}

// ---- the HUD's side --------------------------------------------------------------

bool GameHudWindow::BeginPlacing(const std::string& initDataID) {
    StructureInfo info;
    // Fails without a world, or when the id has no catalogue entry.
    if (!m_World || !StructurePlacer::FindCatalogueItem(initDataID, info)) return false;
    // Loaded structures of this item find their record by name.
    StructureInfo known;
    // Added once per name: an item whose name is already known leaves the earlier record in place.
    if (!FindStructureInfo(known, info.name)) AddStructureInfo(info);
    // Cleared so that a click before the ghost reports its spot places nothing.
    SetPlacementValid(false);
    return m_Placer.Begin(m_World, info);
}

bool GameHudWindow::OnKey(const gui::KeyData& key) {
    // The HUD's keys work whatever widget last took the focus: none of its
    // widgets reads typed text. Letters and digits come as typed characters,
    // Escape, the page keys and the arrows as keys.
    if (m_World) {
        GameCamera* camera = GetGameCamera();
        if (key.isVirtualKey) {
            switch (key.key) {
            case VK_ESCAPE:
                // Escape is taken only while placing; otherwise it falls through to the base HUD.
                if (!m_Placer.IsPlacing()) break;
                m_Placer.Cancel();
                return true;
            case VK_PRIOR:
            case VK_NEXT:
                // Page Up passes 40 and Page Down passes -40 as the third argument.
                if (camera) camera->HandleInput(0.0f, 0.0f, key.key == VK_PRIOR ? 40.0f : -40.0f, false, false, true);
                return true;
            case VK_UP:
            case VK_DOWN:
            case VK_LEFT:
            case VK_RIGHT:
                if (m_Placer.IsPlacing()) {
                    // Down and Left turn back, Up and Right turn forward. Without a placement the
                    // arrows pan the camera 10 units, and in both cases the base HUD also sees the
                    // key.
                    m_Placer.Rotate(key.key == VK_DOWN || key.key == VK_LEFT);
                } else if (camera) {
                    const float right = key.key == VK_LEFT ? -10.0f : key.key == VK_RIGHT ? 10.0f : 0.0f;
                    const float forward = key.key == VK_UP ? 10.0f : key.key == VK_DOWN ? -10.0f : 0.0f;
                    camera->Pan(right, forward);
                }
                return HudWindow::OnKey(key);
            default:
                break;
            }
        } else {
            if (key.key >= '1' && key.key <= '6') {
                // Keys 1 to 6 set the zoom from 0 to 1 in steps of 0.2, so '4' gives 0.6.
                if (camera) camera->SetZoom(float(key.key - '1') * 0.2f);
                return HudWindow::OnKey(key);
            }
            if (Lower(key.key) == kToolShedKey) {
                BeginPlacing(kToolShedItem);
                return true;
            }
            if (Lower(key.key) == kTurnKey && m_Placer.IsPlacing()) {
                // A capital Y differs from kTurnKey and so turns back.
                m_Placer.Rotate(key.key != kTurnKey);
                return true;
            }
        }
    }
    return HudWindow::OnKey(key);
}

bool GameHudWindow::PlacingMouseDown(int button) {
    if (!m_Placer.IsPlacing()) return false;
    // Buttons count 0 left, 1 middle, 2 right: the right one gives it up.
    if (button == 0) m_Placer.Place(this);
    else if (button == 2) m_Placer.Cancel();
    return true;
}

void GameHudWindow::RemoveFinishedPhaser() {
    // Only the first finished phaser is taken per call, and null entries are passed over.
    auto finished = std::find_if(m_Phasers.begin(), m_Phasers.end(),
                                 [](ConstructionPhaser* phaser) { return phaser && phaser->IsFinished(); });
    if (finished == m_Phasers.end()) return;
    ConstructionPhaser* phaser = *finished;
    // Taken off the list before its structure is shown, so the HUD no longer tracks it.
    m_Phasers.erase(finished);
    phaser->ShowFinishedStructure();
    if (zuWorld* world = phaser->GetWorld()) {
        // Deleted at once, or by the world once its walk ends.
        world->DeleteEntity(phaser, false);
    } else {
        delete phaser;
    }
}

void GameHudWindow::ForgetWorldStructures() {
    m_Placer.Forget();
    // The pointers are dropped, not deleted: their entities went with the world.
    m_Phasers.clear();
    RemoveAllRadarIcons();
}

