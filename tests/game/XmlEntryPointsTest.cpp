// Every reader of the game's XML files takes them through the one loader that
// refuses documents nested deeper than the game's files ever are: a file
// nested 100,000 deep fails to load with a log line, and no code calls the
// parser's own file loading.
#include "entities/AutoTaskManager.h"
#include "entities/EntityStructure.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/RandomEventManager.h"
#include "game/Scenario.h"
#include "graphics/GraphicsManager.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/TerrainMarker.h"
#include "platform/dinput/DInput.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(XmlEntryPoints, AHundredThousandDeepDocumentIsRefusedByEveryReader) {
    d3d9::ResetConfig();
    auto graphics = std::make_unique<zuGraphicsManager>();
    // The manager is initialized with no window and no settings, and it is reset only after the
    // readers have run and the models are released.
    ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
    TempDir dir;
    // Working in the temporary folder makes every relative file name resolve to the files written
    // below.
    ScopedWorkingDir cwd(dir.Path());
    std::filesystem::create_directories(dir.File("data"));
    std::filesystem::create_directories(dir.File("deep"));
    // Each "<initData>" is 10 characters, so reserving 10 bytes per level holds all 100,000
    // opening tags without regrowth.
    std::string deep = "<root>";
    deep.reserve(100000 * 10);
    for (int i = 0; i < 100000; ++i) deep += "<initData>";
    // The readers with a file name of their own find the document there.
    for (const char* name : {"deep.xml", "deep/records.xml", "data/controls.xml", "data/resources.xml", "data/tasks.xml"})
        WriteFileText(dir.File(name), deep);

    // Each entry gives a trace name, the path the reader reports in its log line, and a call that
    // tries to load.
    const struct {
        const char* name;
        const char* file;
        // True when the reader took the document.
        std::function<bool()> read;
    } readers[] = {
        {"init data", "deep\\records.xml",
         [] {
             SingletonSlotGuard<zuInitMgr> slot;
             zuInitMgr records;
             // The folder load finds records.xml, which the log names with a backslash as
             // "deep\\records.xml".
             records.LoadFolder("deep");
             return records.GetInitData("Entity", "x") != nullptr;
         }},
        {"world", "deep.xml", [] { return zuWorld().LoadFile("deep.xml", false); }},
        {"terrain types", "deep.xml", [] { return TerrainMarker::LoadTerrainTypes("deep.xml"); }},
        {"scenario", "deep.xml", [] { return Scenario().ParseXML("deep.xml"); }},
        {"events", "deep.xml",
         [] {
             AppWorld world;
             RandomEventManager events;
             return events.LoadFile(&world, "deep.xml");
         }},
        {"bindings", "data/controls.xml",
         [] {
             // The input state is reset before and after, so bindings from this game do not leak
             // into other tests.
             dinput::ResetState();
             SingletonSlotGuard<zuApp> slot;
             Game game;
             game.SetupInputManager();
             const bool read = game.LoadInputBindings();
             dinput::ResetState();
             return read;
         }},
        {"model description", "deep.xml",
         [] { return zuModelManager::GetInstance()->LoadModelDefinition("deep.xml", nullptr, false) != nullptr; }},
        {"task tuning", "data/tasks.xml",
         [] {
             // Read as the manager is made.
             SingletonSlotGuard<AutoTaskManager> slot;
             AutoTaskManager tasks;
             // The tuning is read in the constructor and cannot be observed here, so only the log
             // line shows the refusal.
             return false;
         }},
        {"resource containers", "data/resources.xml",
         [] {
             EntityStructure structure;
             // The containers are built from data/resources.xml, so a non-empty list would mean
             // the deep file was accepted.
             structure.CreateResourceContainers(0);
             return !structure.GetResourceContainers().empty();
         }},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        LogCapture log;
        // A reader passes only if it both refuses the document and logs the depth message naming
        // its own file.
        EXPECT_FALSE(reader.read());
        EXPECT_NE(log.Text().find("XML file '" + std::string(reader.file) + "' nests elements deeper than"),
                  std::string::npos)
            << log.Text();
    }
    // Loaded models are released before the graphics manager is torn down.
    zuModelManager::GetInstance()->ReleaseAll();
    graphics.reset();
    d3d9::ResetConfig();
}

// The parser's own file loading skips that check: nothing in the game calls it.
TEST(XmlEntryPoints, NoCodeCallsTheParsersOwnFileLoading) {
    // The pattern captures the name of each TiXmlDocument variable, pointer or reference, such as
    // `doc` in "TiXmlDocument* doc".
    const std::regex document(R"(TiXmlDocument\s*[*&]?\s*(\w+))");
    std::vector<std::string> offenders;
    for (const char* folder : {"app", "entities", "framework", "game", "graphics", "gui", "models", "people",
                               "platform", "screens", "terrain", "tools", "vehicles", "world"}) {
        const std::filesystem::path root = std::filesystem::path(GAME_SOURCE_DIR) / folder;
        // Folders that do not exist in this source tree are skipped.
        if (!std::filesystem::exists(root)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            // Each name a document goes by in this file, then its loads.
            for (std::sregex_iterator it(source.begin(), source.end(), document), end; it != end; ++it) {
                // For a captured name `doc`, this matches "doc.LoadFile(" or "doc->LoadFile("
                // anywhere in the same file, and \b keeps "mydoc" from matching.
                const std::regex load("\\b" + (*it)[1].str() + R"(\s*(\.|->)\s*LoadFile\s*\()");
                if (std::regex_search(source, load)) offenders.push_back(entry.path().string() + ": " + (*it)[1].str());
            }
            // Calls written with the class name qualified are caught as well, even without a
            // variable name.
            if (source.find("TiXmlDocument::LoadFile") != std::string::npos) offenders.push_back(entry.path().string());
        }
    }
    EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}

}  // namespace
