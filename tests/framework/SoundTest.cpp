// The sound device, the sound facade, banks, processes and music sequences,
// on OpenAL's null driver.
#include "framework/App.h"
#include "framework/FileIO.h"
#include "framework/Startup.h"
#include "framework/sound/GrooveSequence.h"
#include "framework/sound/Sound.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundSet.h"
#include "framework/sound/SoundWizard.h"
#include "framework/sound/WaveFile.h"
#include "framework/Random.h"
#include "graphics/Camera.h"
#include "gui/GUIManager.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Appends v as two bytes, low byte first, as WAV headers store it.
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
// Appends v as four bytes, least significant first.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A mono PCM WAV file of the given bits and sample count.
std::string Wav(int bits, uint32_t samples, uint32_t fmtSize = 16, const char* form = "WAVE") {
    // The RIFF size counts the form tag (4), the fmt chunk header (8) and its body, the data chunk
    // header (8) and the data. Wav(16, 2205) has 4410 data bytes and size 4 + 8 + 16 + 8 + 4410 =
    // 4446.
    const uint32_t bytes = samples * (bits / 8);
    std::string s = "RIFF";
    Put32(s, 4 + 8 + fmtSize + 8 + bytes);
    s += form;
    s += "fmt ";
    Put32(s, fmtSize);
    std::string fmt;
    // The PCM format: tag 1, one channel, 22050 Hz, byte rate, block align and bits per sample, 16
    // bytes in all.
    Put16(fmt, 1);
    Put16(fmt, 1);
    Put32(fmt, 22050);
    Put32(fmt, 22050 * (bits / 8));
    Put16(fmt, static_cast<uint16_t>(bits / 8));
    Put16(fmt, static_cast<uint16_t>(bits));
    // A shorter fmtSize cuts the format body. At 14, bits per sample is lost, which gives the
    // damaged-header case below.
    fmt.resize(fmtSize, '\0');
    s += fmt;
    s += "data";
    Put32(s, bytes);
    // 8-bit samples are all 200. 16-bit samples alternate bytes 0 and 0x20, so data differs from
    // silence and padding can be told apart.
    for (uint32_t i = 0; i < bytes; ++i) s += static_cast<char>(bits == 8 ? 200 : (i % 2 ? 0x20 : 0));
    return s;
}

// The manager is started without a window, and the wizard singleton is pointed at it. All three
// mute flags are cleared so each test starts audible. The 0.1 s file is 2205 samples at 22050 Hz.
// TearDown stops music, releases everything and destroys the manager instance, so the next test
// gets a fresh one.
struct SoundFixture : ::testing::Test {
    TempDir dir;
    zuSoundManager* manager = nullptr;
    SoundWizard* wizard = nullptr;

    void SetUp() override {
        manager = zuSoundManager::GetInstance();
        ASSERT_TRUE(manager->Initialize(nullptr));
        wizard = SoundWizard::GetInstance();
        ASSERT_NE(wizard, nullptr);
        wizard->SetSoundManager(manager, true);
        wizard->SetSoundMuted(false);
        wizard->SetEffectsMuted(false);
        wizard->SetMusicMuted(false);
        WriteFileText(dir.File("short.wav"), Wav(16, 2205));  // 0.1 s
    }
    void TearDown() override {
        wizard->StopMusic(true);
        wizard->ReleaseAll();
        manager->Shutdown();
        zuSoundManager::DestroyInstance();
    }
    std::string Path(const std::string& name) { return dir.File(name); }
};

const D3DVECTOR kOrigin{0, 0, 0};

TEST_F(SoundFixture, ManagerStartsOnceAndCachesWaveFiles) {
    // A second Initialize also reports true. The missing file requested twice leaves one cache
    // entry, so failed loads are cached as well. A null name or a buffer count of 0 is refused as
    // an invalid argument.
    EXPECT_TRUE(manager->Initialize(nullptr));
    CSound* sound = nullptr;
    EXPECT_EQ(manager->Create(&sound, Path("missing.wav").c_str(), DSBCAPS_CTRLVOLUME, GUID_NULL, 1), E_FAIL);
    EXPECT_EQ(manager->Create(&sound, Path("missing.wav").c_str(), DSBCAPS_CTRLVOLUME, GUID_NULL, 1), E_FAIL);
    EXPECT_EQ(manager->GetWaveCacheSize(), 1u);
    EXPECT_EQ(manager->Create(&sound, nullptr, 0, GUID_NULL, 1), E_INVALIDARG);
    EXPECT_EQ(manager->Create(&sound, Path("short.wav").c_str(), 0, GUID_NULL, 0), E_INVALIDARG);

    // Damaged headers give no data and so no sound.
    WriteFileText(Path("shortfmt.wav"), Wav(16, 10, 14));
    WriteFileText(Path("notwave.wav"), Wav(16, 10, 16, "AVI "));
    // The header promises 200 data bytes, but 50 are cut off the end.
    std::string truncated = Wav(16, 100);
    truncated.resize(truncated.size() - 50);
    WriteFileText(Path("truncated.wav"), truncated);
    for (const char* name : {"shortfmt.wav", "notwave.wav", "truncated.wav"}) {
        EXPECT_EQ(manager->Create(&sound, Path(name).c_str(), DSBCAPS_CTRLVOLUME, GUID_NULL, 1), E_FAIL) << name;
    }

    // Two buffers are created from one file.
    ASSERT_EQ(manager->Create(&sound, Path("short.wav").c_str(), DSBCAPS_CTRLVOLUME, GUID_NULL, 2), S_OK);
    delete sound;

    // After Shutdown, volume and listener calls report failure.
    manager->Shutdown();
    EXPECT_FALSE(manager->SetMasterVolume(-100));
    EXPECT_FALSE(manager->SetDSListenerPosition(kOrigin, DS3D_DEFERRED));
}

// The 40-byte buffer is longer than the 10-sample wave, so the sound fills the rest with silence.
// That is 128 for unsigned 8-bit data and 0 for 16-bit. Byte 0 and, for 16 bits, byte 1 hold the
// file's own data.
TEST_F(SoundFixture, ShortWavesArePaddedWithSilence) {
    for (int bits : {8, 16}) {
        WriteFileText(Path("pad.wav"), Wav(bits, 10));
        WaveFile wave;
        ASSERT_EQ(wave.Open(Path("pad.wav").c_str(), nullptr, WAVEFILE_READ), S_OK);
        WAVEFORMATEX format = *wave.m_pwfx;
        IDirectSoundBuffer* buffer = nullptr;
        // dwSize, flags, buffer length of 40 bytes, reserved, format, and 3D algorithm.
        DSBUFFERDESC desc{36, DSBCAPS_CTRLVOLUME, 40, 0, &format, GUID_NULL};
        ASSERT_EQ(manager->GetDevice()->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        CSound sound(&buffer, 40, 1, &wave, false);
        void* p = nullptr;
        DWORD n = 0;
        buffer->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
        const auto* bytes = static_cast<const uint8_t*>(p);
        EXPECT_EQ(bytes[0], bits == 8 ? 200 : 0);
        EXPECT_EQ(bytes[39], bits == 8 ? 128 : 0);
        if (bits == 16) {
            EXPECT_EQ(bytes[1], 0x20);
        }
    }
}

TEST_F(SoundFixture, RestoringALostBufferIsBounded) {
    CSound* sound = nullptr;
    ASSERT_EQ(manager->Create(&sound, Path("short.wav").c_str(), DSBCAPS_CTRLVOLUME, GUID_NULL, 1), S_OK);
    IDirectSoundBuffer* buffer = sound->GetBuffer(0);

    // Another failure than "still lost" ends the attempt at once.
    dsound::SimulateLoss(buffer, 0, 1, E_FAIL);
    bool restored = true;
    EXPECT_EQ(sound->RestoreBuffer(buffer, &restored), E_FAIL);
    EXPECT_FALSE(restored);
    EXPECT_EQ(dsound::GetRestoreCalls(buffer), 1);

    // A buffer that stays lost is given up on after a bounded number of tries.
    dsound::SimulateLoss(buffer, 1000000, 0, S_OK);
    EXPECT_EQ(sound->Play(0, 0), DSERR_BUFFERLOST);
    EXPECT_LT(dsound::GetRestoreCalls(buffer), 1000);

    // One that comes back is refilled and plays.
    dsound::SimulateLoss(buffer, 2, 0, S_OK);
    EXPECT_EQ(sound->Play(0, 0), S_OK);
    EXPECT_TRUE(sound->IsSoundPlaying());
    delete sound;
}

// Each pairing of frequency control and positional sound yields the expected buffer flags.
// SetPosition succeeds only for positional sounds. A missing file yields an invalid handle.
TEST_F(SoundFixture, SoundFlagsByKind) {
    struct Case {
        bool frequency, positional;
        DWORD flags;
    } cases[] = {{false, false, 0x80}, {true, false, 0xA0}, {false, true, 0x20090}, {true, true, 0x200B0}};
    for (const Case& c : cases) {
        SoundHandle h = wizard->CreateSound(Path("short.wav"), c.frequency, c.positional, kOrigin, 100, 4, false);
        ASSERT_TRUE(h.IsValid());
        EXPECT_EQ(dsound::GetBufferFlags(wizard->GetSound(h)->GetBuffer(0)), c.flags);
        EXPECT_EQ(wizard->SetPosition(h, D3DVECTOR{1, 2, 3}), c.positional);
    }
    SoundHandle bad = wizard->CreateSound(Path("missing.wav"), false, false, kOrigin, 100, 4, false);
    EXPECT_FALSE(bad.IsValid());
}

TEST_F(SoundFixture, OneShotPlaysEndsAndIsFreed) {
    // The last argument asks for the sound to be freed when it ends, and one process watches it.
    // The loop allows about 3 s of real time (300 updates 10 ms apart) for the 0.1 s sound to
    // finish on the driver.
    SoundHandle h = wizard->PlaySoundFile(Path("short.wav"), 0, false, kOrigin, true);
    ASSERT_TRUE(h.IsValid());
    EXPECT_EQ(h.name.find("short.wav") != std::string::npos, true);
    EXPECT_TRUE(wizard->IsPlaying(h));
    ASSERT_EQ(wizard->GetProcessCount(), 1u);
    for (int i = 0; i < 300 && wizard->GetProcessCount() > 0; ++i) {
        wizard->Update(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(wizard->GetProcessCount(), 0u);
    EXPECT_EQ(wizard->GetSound(h), nullptr);

    // Ids are never given out twice; invalid handles add nothing.
    SoundHandle next = wizard->CreateSound(Path("short.wav"), false, false, kOrigin, 100, 4, false);
    EXPECT_GT(next.id, h.id);
    wizard->Play(SoundHandle(), true, 0);
    EXPECT_EQ(wizard->GetProcessCount(), 0u);
}

// With effects muted, a one-shot still gets a valid handle but does not play. Muting all sound
// also disables GUI sounds and refuses looping plays. A plain Play with false still starts the
// sound.
TEST_F(SoundFixture, MuteSettings) {
    wizard->SetEffectsMuted(true);
    SoundHandle h = wizard->PlaySoundFile(Path("short.wav"), 0, false, kOrigin, false);
    EXPECT_TRUE(h.IsValid());
    EXPECT_FALSE(wizard->IsPlaying(h));
    wizard->SetEffectsMuted(false);

    wizard->SetSoundMuted(true);
    EXPECT_FALSE(GUIManager::GetInstance()->AreSoundsEnabled());
    EXPECT_FALSE(wizard->PlayLoopingSoundFile(Path("short.wav"), 0, false, kOrigin).IsValid());
    wizard->Play(h, false, 0);  // plain plays ignore this flag
    EXPECT_TRUE(wizard->IsPlaying(h));
    wizard->SetSoundMuted(false);
    EXPECT_TRUE(GUIManager::GetInstance()->AreSoundsEnabled());
}

// A ramp from -2000 to 0 over 1000 ms, updated every 250 ms. The volume changes only at the
// halfway point (-1000 after 0.5 s) and at the end (0 after 1.0 s). The ramp process then ends.
TEST_F(SoundFixture, VolumeRampSendsAtHalfAndEnd) {
    SoundHandle h = wizard->CreateSound(Path("short.wav"), false, false, kOrigin, 100, 4, false);
    wizard->SetVolume(h, -2000, 0);
    CSound* sound = wizard->GetSound(h);
    EXPECT_EQ(sound->GetVolume(), -2000);
    wizard->SetVolume(h, 0, 1000);
    const int expected[] = {-2000, -1000, -1000, 0};
    for (int step = 0; step < 4; ++step) {
        wizard->Update(0.25f);
        EXPECT_EQ(sound->GetVolume(), expected[step]) << "after " << (step + 1) * 0.25 << " s";
    }
    EXPECT_EQ(wizard->GetProcessCount(), 0u);
}

// Six files, of which LoadFolder counts three: drill_Start, Drill_Stop and saw_cut. The others are
// drill.wav, _x.wav and a_b. Each file is ten seconds long.
struct BankFixture : SoundFixture {
    void SetUp() override {
        SoundFixture::SetUp();
        // Ten seconds: the one-voice rule is checked while a member still
        // plays, however slowly a loaded machine gets there.
        const std::string wav = Wav(16, 220500);
        for (const char* name : {"drill_Start.wav", "Drill_Stop.wav", "drill.wav", "_x.wav", "saw_cut.wav", "a_b"})
            WriteFileText(Path(name), wav);
    }
};

// Group lookup ignores case: "DRILL" finds the group stored as "drill". Member names are stored
// lower case as "start" and "stop". An empty group or member name finds nothing.
TEST_F(BankFixture, GroupsByTheNameBeforeTheUnderscore) {
    SoundSet set;
    EXPECT_EQ(set.LoadFolder(dir.Path()), 3);
    EXPECT_EQ(set.GetGroupCount(), 2u);
    SoundGroup* drill = set.FindGroup("DRILL");
    ASSERT_NE(drill, nullptr);
    EXPECT_EQ(drill->m_Name, "drill");
    ASSERT_EQ(drill->m_Members.size(), 2u);
    std::set<std::string> members{drill->m_Members[0]->name, drill->m_Members[1]->name};
    EXPECT_EQ(members, (std::set<std::string>{"start", "stop"}));
    EXPECT_EQ(set.FindGroup(""), nullptr);

    D3DVECTOR position{5, 5, 0};
    SoundHandle start = set.PlayNamed("DRILL", "start", position);
    EXPECT_TRUE(start.IsValid());
    EXPECT_TRUE(wizard->IsPlaying(start));
    // While start plays, a second PlayNamed with "Start" gives an invalid handle.
    EXPECT_FALSE(set.PlayNamed("drill", "Start", position).IsValid());
    EXPECT_EQ(set.GetSound("drill", "stop").name, "stop");
    EXPECT_FALSE(set.GetSound("drill", "").IsValid());

    // One voice a group: while a member plays, PlayRandom returns it.
    EXPECT_EQ(set.PlayRandom("drill", position), start);
    set.StopAll();
    EXPECT_FALSE(wizard->IsPlaying(start));

    // Two members alternate.
    SeedRandom(7);
    SoundHandle previous = set.PlayRandom("drill", position);
    for (int i = 0; i < 4; ++i) {
        set.StopAll();
        SoundHandle now = set.PlayRandom("drill", position);
        EXPECT_NE(now, previous);
        previous = now;
    }
    set.StopAll();
    // Group lookup ignores case; saw's only member is cut.
    SoundHandle saw = set.PlayRandom("SAW", position);
    EXPECT_EQ(saw.name, "cut");
}

// Every worker loads the same folder: a file added between two loads is
// part of the second.
TEST_F(BankFixture, ASecondLoadSeesTheFolderAsItIsNow) {
    // A new SoundSet lists the folder again, so the file written after the first load raises the
    // count to 4. Saw gains the member rip.
    SoundSet first;
    ASSERT_EQ(first.LoadFolder(dir.Path()), 3);
    WriteFileText(Path("saw_rip.wav"), Wav(16, 2205));
    SoundSet second;
    EXPECT_EQ(second.LoadFolder(dir.Path()), 4);
    ASSERT_NE(second.FindGroup("saw"), nullptr);
    EXPECT_EQ(second.FindGroup("saw")->m_Members.size(), 2u);
}

// While a world loads, a folder is listed once, even one that is missing or
// was changed a moment ago; files changed through the file service, or the
// batch closing, make the next load list it again.
TEST_F(BankFixture, AReadBatchListsAFolderOnceUntilFilesChange) {
    // Inside the ReadBatch block, the first listing is kept, even one of a missing folder. Files
    // created directly on disk stay unseen until zuFileIO::FilesChanged is called. After that the
    // folder is listed again, but the later direct write of saw_rip is not picked up. Once the
    // block closes, a new load sees both files.
    const std::string later = Path("later");
    {
        const zuFileIO::ReadBatch batch;
        SoundSet missing;
        EXPECT_EQ(missing.LoadFolder(later), 0);
        ASSERT_TRUE(std::filesystem::create_directory(later));
        WriteFileText(later + "/saw_cut.wav", Wav(16, 2205));
        SoundSet stillMissing;
        EXPECT_EQ(stillMissing.LoadFolder(later), 0) << "the batch keeps what it saw";
        zuFileIO::FilesChanged();
        SoundSet found;
        EXPECT_EQ(found.LoadFolder(later), 1);

        WriteFileText(later + "/saw_rip.wav", Wav(16, 2205));
        SoundSet same;
        EXPECT_EQ(same.LoadFolder(later), 1);
    }
    SoundSet after;
    EXPECT_EQ(after.LoadFolder(later), 2) << "a closed batch keeps nothing of an unsettled folder";
}

// A position with x or y at exactly 0 means the camera of the application's
// world: the caller's vector and the sound's 3D position receive it.
TEST_F(BankFixture, ZeroCoordinateTakesTheCameraPosition) {
    // x or y exactly 0 with a world set takes the world camera's position. z alone at 0 does not,
    // and without a world the given vector stays as it is. Both PlayRandom and PlayNamed follow
    // this rule.
    SoundSet set;
    ASSERT_EQ(set.LoadFolder(dir.Path()), 3);
    zuApp* app = zuApp::GetInstance();
    ASSERT_NE(app, nullptr);
    zuWorld world;
    ASSERT_NE(world.GetCamera(), nullptr);
    world.GetCamera()->SetPosition(D3DXVECTOR3(11, 12, 13));
    struct Case {
        D3DVECTOR given;
        bool withWorld;
        bool random;
        D3DVECTOR expected;
    } cases[] = {
        {{0, 5, 3}, true, true, {11, 12, 13}},  {{5, 0, 3}, true, false, {11, 12, 13}},
        {{5, 5, 0}, true, true, {5, 5, 0}},     {{0, 5, 3}, false, false, {0, 5, 3}},
    };
    for (const Case& c : cases) {
        app->SetWorld(c.withWorld ? &world : nullptr);
        set.StopAll();
        D3DVECTOR position = c.given;
        SoundHandle played = c.random ? set.PlayRandom("saw", position) : set.PlayNamed("saw", "cut", position);
        ASSERT_TRUE(played.IsValid());
        EXPECT_EQ(position.x, c.expected.x);
        EXPECT_EQ(position.y, c.expected.y);
        EXPECT_EQ(position.z, c.expected.z);
        // The manager is updated before the 3D buffer is queried, so the position set by the play
        // is read back from the buffer. The interface obtained from Get3DBuffer is released after
        // reading.
        manager->Update();
        IDirectSound3DBuffer* buffer = nullptr;
        ASSERT_TRUE(SUCCEEDED(wizard->GetSound(played)->Get3DBuffer(0, &buffer)));
        D3DVECTOR placed{};
        buffer->GetPosition(&placed);
        buffer->Release();
        EXPECT_EQ(placed.x, c.expected.x);
        EXPECT_EQ(placed.y, c.expected.y);
        EXPECT_EQ(placed.z, c.expected.z);
    }
    // The world is cleared so the application does not keep a pointer to this local world.
    app->SetWorld(nullptr);
}

// A second group with the same name is refused, as is null. The test deletes only the refused
// group.
TEST_F(BankFixture, DuplicateGroupKeyIsRefused) {
    SoundSet set;
    auto* group = new SoundGroup("saw");
    EXPECT_TRUE(set.AddGroup(group));
    auto* again = new SoundGroup("saw");
    EXPECT_FALSE(set.AddGroup(again));
    delete again;
    EXPECT_FALSE(set.AddGroup(nullptr));
}

// --- music ---------------------------------------------------------------------

std::string SequenceXml(const std::string& folder, bool streamed, bool withRange, bool withCount) {
    // Builds a song file with an intro, an outro and six loops, two at each groove level 1 to 3,
    // all naming the short wave. It can add an initial range 2 to 3 and a count of 2 grooves per
    // change.
    std::string xml = "<song><name>test</name>";
    if (withRange) xml += "<initGrooveRange><low>2</low><high>3</high></initGrooveRange>";
    if (withCount) xml += "<numGroovesPerChange>2</numGroovesPerChange>";
    xml += std::string("<stream>") + (streamed ? "1" : "0") + "</stream><content>";
    xml += "<intro>" + folder + "/short.wav</intro><loops>";
    for (int level = 1; level <= 3; ++level)
        for (int copy = 0; copy < 2; ++copy)
            xml += "<loop><grooveLevel>" + std::to_string(level) + "</grooveLevel><file>" + folder + "/short.wav</file></loop>";
    xml += "</loops><outro>" + folder + "/short.wav</outro></content></song>";
    return xml;
}

// For each of 20 seeds, the four loops at levels 2 and 3 form the range, and loops A and B are
// both drawn from them.
TEST_F(SoundFixture, InitialRangeDrawsLoopsOfItsLevels) {
    WriteFileText(Path("song.xml"), SequenceXml(dir.Path(), false, true, false));
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SeedRandom(seed);
        SoundHandle intro = wizard->LoadGrooveSequence(Path("song.xml"), 0, false, kOrigin, 100, 4);
        ASSERT_TRUE(intro.IsValid());
        GrooveSequence* s = wizard->GetGrooveSequence();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_GroovesPerChange, 0);  // missing in the file
        EXPECT_EQ(s->m_Loops.size(), 6u);
        EXPECT_EQ(s->m_LoopsInRange.size(), 4u);
        for (SoundHandle* loop : {s->m_LoopA, s->m_LoopB}) {
            ASSERT_NE(loop, nullptr);
            EXPECT_GE(loop->grooveLevel, 2);
            EXPECT_LE(loop->grooveLevel, 3);
        }
    }
    GrooveSequence* s = wizard->GetGrooveSequence();
    // Nothing at 7 to 9: the old list stays and loop B is drawn from it.
    s->SetGrooveRange(7, 9);
    EXPECT_EQ(s->m_LoopsInRange.size(), 4u);
    EXPECT_GE(s->m_LoopB->grooveLevel, 2);
    EXPECT_EQ(s->m_GroovesSinceChange, 1);
    s->SetGrooveRange(1, 1);
    EXPECT_EQ(s->m_LoopsInRange.size(), 2u);
    EXPECT_EQ(s->m_LoopB->grooveLevel, 1);
    s->m_Busy = true;
    s->SetGrooveRange(3, 3);
    int low = 0, high = 0;
    s->GetGrooveRange(low, high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 1);
    s->m_Busy = false;
}

// A missing file, a root element other than song, and a song without content each give an invalid
// handle and leave no sequence.
TEST_F(SoundFixture, BadSequenceFilesLeaveNoSequence) {
    WriteFileText(Path("nosong.xml"), "<music><content/></music>");
    WriteFileText(Path("nocontent.xml"), "<song><stream>0</stream></song>");
    for (const char* name : {"missing.xml", "nosong.xml", "nocontent.xml"}) {
        EXPECT_FALSE(wizard->LoadGrooveSequence(Path(name), 0, false, kOrigin, 100, 4).IsValid()) << name;
        EXPECT_EQ(wizard->GetGrooveSequence(), nullptr) << name;
    }
}

// The callback counts groove changes. Updates run for up to 2 s until two changes happen.
// StopMusic(false) lets the music finish; the handler goes away but the sequence remains. Muting
// music then releases the sequence, and StartMusic creates no handler.
TEST_F(SoundFixture, WaveSequencePlaysIntoLoopsAndFinishesAfterStop) {
    WriteFileText(Path("song.xml"), SequenceXml(dir.Path(), false, true, true));
    ASSERT_TRUE(wizard->LoadGrooveSequence(Path("song.xml"), 0, false, kOrigin, 100, 4).IsValid());
    int changes = 0;
    wizard->GetGrooveSequence()->m_GrooveChangeCallback = [&] { ++changes; };
    wizard->StartMusic();
    GrooveSequenceHandler* handler = wizard->GetGrooveHandler();
    ASSERT_NE(handler, nullptr);
    for (int i = 0; i < 400 && changes < 2; ++i) {
        wizard->Update(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(changes, 2);
    wizard->StopMusic(false);
    for (int i = 0; i < 400 && wizard->GetGrooveHandler(); ++i) {
        wizard->Update(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(wizard->GetGrooveHandler(), nullptr);
    EXPECT_NE(wizard->GetGrooveSequence(), nullptr);  // kept until released

    // Muted music refuses to start.
    wizard->SetMusicMuted(true);
    EXPECT_EQ(wizard->GetGrooveSequence(), nullptr);
    wizard->StartMusic();
    EXPECT_EQ(wizard->GetGrooveHandler(), nullptr);
}

// The theme is read from the game's content folder. The test expects three streamed loops, with
// the first loop at groove level 2 or below. After the first change the handler is starting a
// loop. StopMusic(true) releases the sequence and all three players.
TEST_F(SoundFixture, StreamedThemeLoadsAndPlaysIntoItsLoops) {
    ScopedWorkingDir cwd(GAME_CONTENT_DIR);
    SoundHandle handle = wizard->LoadGrooveSequence("Resources/Sounds/Music/theme/theme.xml", 0, false, kOrigin, 100, 4);
    // A streamed sequence has no handle to give: whether it loaded shows in
    // the sequence itself.
    EXPECT_FALSE(handle.IsValid());
    GrooveSequence* s = wizard->GetGrooveSequence();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_StreamLoops.size(), 3u);
    ASSERT_NE(s->m_LoopAStream, nullptr);
    EXPECT_LE(s->m_LoopAStream->grooveLevel, 2);
    int changes = 0;
    s->m_GrooveChangeCallback = [&] { ++changes; };
    wizard->StartMusic();
    for (int i = 0; i < 1000 && changes < 1; ++i) {
        wizard->Update(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(changes, 1);  // intro, one loop, then the next loop began
    EXPECT_EQ(wizard->GetGrooveHandler()->GetState(), GrooveSequenceHandler::STATE_LOOP_STARTING);
    wizard->StopMusic(true);
    EXPECT_EQ(wizard->GetGrooveSequence(), nullptr);
    EXPECT_EQ(wizard->m_PlayerA, nullptr);
    EXPECT_EQ(wizard->m_IntroPlayer, nullptr);
    EXPECT_EQ(wizard->m_CurrentPlayer, nullptr);
}

// The theme folder yields five playlist entries. Loading the same folder again returns false and
// leaves the list unchanged. Starting folder music fails while music is muted. ReleaseAll ends
// folder music.
TEST_F(SoundFixture, MusicFolderPlaylist) {
    ScopedWorkingDir cwd(GAME_CONTENT_DIR);
    EXPECT_TRUE(wizard->LoadMusicFolder("Resources\\Sounds\\Music\\theme"));
    EXPECT_EQ(wizard->GetPlaylist().size(), 5u);
    EXPECT_FALSE(wizard->LoadMusicFolder("Resources\\Sounds\\Music\\theme"));
    EXPECT_EQ(wizard->GetPlaylist().size(), 5u);
    wizard->SetMusicMuted(true);
    EXPECT_FALSE(wizard->StartMusicFolder());
    wizard->SetMusicMuted(false);
    EXPECT_TRUE(wizard->StartMusicFolder());
    wizard->ReleaseAll();
    EXPECT_FALSE(wizard->IsFolderMusicActive());
}

// The stream's end reaches the game as a window message handled on the
// program's thread, through the application's handler registry.
TEST_F(SoundFixture, StreamNoticeIsHandledOnTheMainThread) {
    win32::ResetMessageQueue();
    // An application of the test's own: the handler below dies with it, and
    // closing the window shuts this one down, not the program's global one.
    SingletonSlotGuard<zuApp> keep;
    zuApp local("Sound Notice", "SoundNoticeClass");
    zuApp* app = zuApp::GetInstance();
    ASSERT_EQ(app, &local);
    RegisterAppWindowClass(GetModuleHandleA(nullptr));
    HWND window = CreateWindowExA(0, app->GetWindowClassName().c_str(), "sound", 0, 0, 0, 64, 64, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The manager is restarted with the new window, giving it a window for notices.
    manager->Shutdown();
    zuSoundManager::DestroyInstance();
    manager = zuSoundManager::GetInstance();
    ASSERT_TRUE(manager->Initialize(window));
    std::vector<std::thread::id> handled;
    // The handler records the thread it runs on, which the test compares with its own.
    app->RegisterMessageHandler([&](WPARAM, LPARAM) { handled.push_back(std::this_thread::get_id()); }, WM_GRAPHNOTIFY);

    IGraphBuilder* graph = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)),
              S_OK);
    IMediaEventEx* events = nullptr;
    IMediaControl* control = nullptr;
    graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events));
    graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
    // The DirectShow graph posts WM_GRAPHNOTIFY to the window. Messages are pumped here for up to
    // about 5 s until the handler has run.
    events->SetNotifyWindow(window, WM_GRAPHNOTIFY, 0);
    ASSERT_EQ(graph->RenderFile(L"" GAME_SOURCE_DIR "/tests/data/media/tone.mp3", nullptr), S_OK);
    control->Run();
    for (int i = 0; i < 500 && handled.empty(); ++i) {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The notice is handled exactly once, on the test's own thread, because dispatch happens in
    // the loop above. The manager's OnGraphEvent then reports true.
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0], std::this_thread::get_id());
    EXPECT_TRUE(manager->OnGraphEvent());
    control->Release();
    events->Release();
    graph->Release();
    DestroyWindow(window);
    win32::ResetMessageQueue();  // the quit that the shut-down posted
}

}  // namespace
