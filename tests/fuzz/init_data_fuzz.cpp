// Runs the init-data registry on one arbitrary file of its folder, then makes
// an entity from every record the way the world does, includes and all.
#include "FuzzSupport.h"

#include "framework/InitMgr.h"
#include "models/ModelManager.h"
#include "world/Entity.h"
#include "world/World.h"

#include "framework/XmlDocument.h"

#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

// The ids the file names; the registry itself offers no walk over its records.
std::vector<std::string> NamedIds(const std::string& text) {
    std::vector<std::string> ids;
    TiXmlDocument document;
    // The harness's own look must not overflow where the game refuses the file.
    std::string padded = text;
    padded.append(4, '\0');
    if (XmlNestingDepth(padded.c_str(), kMaxXmlNesting) > kMaxXmlNesting) return ids;
    // Terminated as the game's loader terminates it: the parser may step
    // up to three bytes past the end inside a damaged multi-byte character.
    document.Parse(padded.c_str());
    const TiXmlElement* root = document.FirstChildElement("root");
    for (const TiXmlElement* entry = root ? root->FirstChildElement("initData") : nullptr; entry;
         entry = entry->NextSiblingElement("initData"))
        for (const TiXmlElement* e = entry->FirstChildElement(); e; e = e->NextSiblingElement())
            if ((e->ValueStr() == "uniqueID" || e->ValueStr() == "include") && e->GetText()) ids.push_back(e->GetText());
    return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    fuzz::NullGraphics();
    static const std::string folder = fuzz::ScratchFolder() + "/InitData";
    fuzz::WriteBytes(folder + "/fuzz.xml", data, size);
    zuInitMgr* registry = zuInitMgr::GetInstance();
    registry->Clear();
    registry->LoadFolder(folder);
    {
        zuWorld world;
        for (const std::string& id : NamedIds(std::string(reinterpret_cast<const char*>(data), size))) {
            zuEntity plain;
            plain.LoadInitData(id);
            zuEntity::GetInitDataClassType(registry->GetInitData("Entity", id));
            zuEntity::CreateFromInitData(id, &world);
            world.LoadArena(id, true);
        }
    }
    zuModelManager::GetInstance()->ReleaseAll();
    registry->Clear();
    return 0;
}
