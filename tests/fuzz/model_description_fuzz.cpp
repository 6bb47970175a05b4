// Runs the model manager on one arbitrary model description (the mesh,
// skeleton and clip files it names come from the content folder), then plays
// and draws what it built.
#include "FuzzSupport.h"

#include "models/Model.h"
#include "models/ModelManager.h"

#include "framework/XmlDocument.h"

#include <tinyxml.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The sample figure's clips, and the names of the description's boxes, which
// clips of the same name switch on.
std::vector<std::string> ClipNames(const std::string& text) {
    std::vector<std::string> names = {"idle", "walk"};
    TiXmlDocument document;
    // The harness's own look must not overflow where the game refuses the file.
    std::string padded = text;
    padded.append(4, '\0');
    if (XmlNestingDepth(padded.c_str(), kMaxXmlNesting) > kMaxXmlNesting) return names;
    // Terminated as the game's loader terminates it: the parser may step
    // up to three bytes past the end inside a damaged multi-byte character.
    document.Parse(padded.c_str());
    for (const TiXmlElement* box = document.FirstChildElement("Box"); box; box = box->NextSiblingElement("Box"))
        if (const TiXmlElement* name = box->FirstChildElement("Name"); name && name->GetText())
            names.push_back(name->GetText());
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    fuzz::NullGraphics();
    static const std::string path = [] {
        if (chdir(GAME_CONTENT_DIR) != 0) std::abort();
        return fuzz::ScratchFolder() + "/description.xml";
    }();
    fuzz::WriteBytes(path, data, size);
    zuModelManager* manager = zuModelManager::GetInstance();
    if (zuModel* model = manager->LoadModelDefinition(path)) {
        int channel = 0;
        for (const std::string& name : ClipNames(std::string(reinterpret_cast<const char*>(data), size))) {
            model->PlayAnimation(name, true, 0.1f, 1.0f, channel++ % 3);
            model->Animate(true);
        }
        model->UpdateBoundingBox();
        model->UpdateAltBounds();
        model->Render(0);
        manager->ReleaseModel(model);
    }
    manager->ReleaseAll();
    return 0;
}
