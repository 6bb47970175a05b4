// The committed sounds and music are exactly what soundgen writes today, and
// the voice-over clips load into the groups the game plays.
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundSet.h"
#include "framework/sound/SoundWizard.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// Runs the built soundgen tool into a temporary folder and compares what it writes with the
// committed content and test media, so a change to either side without the other fails here.
TEST(Soundgen, CommittedFilesMatchTheToolsOutput) {
    const std::string tool = GAME_BINARY_DIR "/tools/soundgen/soundgen";
    ASSERT_TRUE(fs::exists(tool)) << "build the soundgen tool first";
    TempDir dir;
    // The tool takes the output folder first, then the path of the tone file to write.
    const std::string command = tool + " " + dir.Path() + " " + dir.File("tone.mp3");
    ASSERT_EQ(std::system(command.c_str()), 0);

    // The helper's result is used as a count of compared files; requiring more than zero keeps an
    // empty resources output from passing unnoticed.
    const int compared = ExpectFilesEqualContent(dir.Path() + "/resources", dir.Path(), GAME_CONTENT_DIR);
    EXPECT_GT(compared, 0);
    // The Sounds output must hold exactly five files, all equal to the committed ones.
    EXPECT_EQ(ExpectFilesEqualContent(dir.Path() + "/Sounds", dir.Path(), GAME_CONTENT_DIR), 5);
    EXPECT_EQ(ReadFileText(dir.File("tone.mp3")), ReadFileText(GAME_SOURCE_DIR "/tests/data/media/tone.mp3"));
}

// The sound manager is a singleton: it is initialised and handed to the wizard first, and at the
// end the wizard is released before the manager shuts down and the instance is destroyed.
TEST(Soundgen, TheVoiceoversFillTheGroupsTheGameCalls) {
    zuSoundManager* manager = zuSoundManager::GetInstance();
    ASSERT_TRUE(manager->Initialize(nullptr));
    SoundWizard* wizard = SoundWizard::GetInstance();
    ASSERT_NE(wizard, nullptr);
    wizard->SetSoundManager(manager, true);
    {
        // The folder names below are relative, so each block enters the content directory for its
        // own scope only.
        ScopedWorkingDir content(GAME_CONTENT_DIR);
        SoundSet voiceovers;
        EXPECT_GE(voiceovers.LoadFolder("resources/sounds/voiceovers"), 4);
        for (const char* group : {"equipmentready", "newhire", "done", "timeshort"}) {
            SoundGroup* found = voiceovers.FindGroup(group);
            ASSERT_NE(found, nullptr) << group;
            EXPECT_GE(found->m_Members.size(), 1u) << group;
        }
    }
    {
        // The clicks the button and the check box play, by the names they use.
        ScopedWorkingDir content(GAME_CONTENT_DIR);
        // These are the constants the widgets themselves use, so renaming a click file without the
        // widget fails here.
        for (const char* click : {kButtonClickSound, kCheckBoxClickSound})
            EXPECT_TRUE(wizard->PlaySoundFile(click, 0, false, D3DVECTOR{0, 0, 0}, true).IsValid()) << click;
    }
    {
        // The music folders, as the options window names them.
        ScopedWorkingDir content(GAME_CONTENT_DIR);
        // Backslash-separated, as given; each folder must load and its music must start.
        for (const char* folder : {"Sounds\\Music\\Interface", "Sounds\\Music\\Game"}) {
            EXPECT_TRUE(wizard->LoadMusicFolder(folder)) << folder;
            EXPECT_TRUE(wizard->StartMusicFolder()) << folder;
        }
    }
    wizard->ReleaseAll();
    manager->Shutdown();
    zuSoundManager::DestroyInstance();
}
