// The sound device stand-in on OpenAL's null driver.
#include "platform/dsound/DSound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

struct DeviceFixture : ::testing::Test {
    IDirectSound8* device = nullptr;
    // Each test opens its own sound device on the default driver (a null GUID) and releases it in
    // TearDown.
    void SetUp() override { ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK); }
    void TearDown() override {
        if (device) device->Release();
    }

    // A mono 16-bit buffer of the given length, filled with a square wave.
    IDirectSoundBuffer* MakeBuffer(DWORD flags, double seconds) {
        // Mono PCM at 22050 samples a second and 2 bytes a sample, so 44100 bytes a second with a
        // block of 2 bytes.
        WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = flags;
        // Samples times 2 bytes: 0.1 s gives 2205 samples and 4410 bytes, while 0.05 s truncates
        // 1102.5 to 1102 samples and 2204 bytes.
        desc.dwBufferBytes = static_cast<DWORD>(seconds * 22050) * 2;
        desc.lpwfxFormat = &format;
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        void* p = nullptr;
        DWORD n = 0;
        // DSBLOCK_ENTIREBUFFER ignores the offset and size, locks the whole buffer and reports its
        // length in n.
        EXPECT_EQ(buffer->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        auto* samples = static_cast<int16_t*>(p);
        // The sign flips every 25 samples, starting negative, which gives a period of 50 samples,
        // about 441 Hz at 22050 Hz, at plus or minus 8000.
        for (DWORD i = 0; i < n / 2; ++i) samples[i] = (i / 25) % 2 ? 8000 : -8000;
        buffer->Unlock(p, n, nullptr, 0);
        return buffer;
    }
};

// Checks the status every 10 ms, ms / 10 times, so 3000 ms gives 300 checks. Returns true as soon
// as the playing flag clears and false if it is still set at the end.
bool WaitUntilStopped(IDirectSoundBuffer* buffer, int ms) {
    for (int i = 0; i < ms / 10; ++i) {
        DWORD status = 0;
        buffer->GetStatus(&status);
        if (!(status & DSBSTATUS_PLAYING)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(DeviceFixture, BufferPlaysToItsEndAndStops) {
    IDirectSoundBuffer* buffer = MakeBuffer(DSBCAPS_CTRLVOLUME, 0.1);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    DWORD status = 0;
    buffer->GetStatus(&status);
    // The status is read straight after Play, so the buffer must already report that it is
    // playing.
    EXPECT_TRUE(status & DSBSTATUS_PLAYING);
    EXPECT_TRUE(WaitUntilStopped(buffer, 3000));
    buffer->Release();
}

TEST_F(DeviceFixture, StopKeepsThePositionAndLoopingPlaysOn) {
    IDirectSoundBuffer* buffer = MakeBuffer(DSBCAPS_CTRLVOLUME, 0.05);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // In 150 ms the 0.05 s buffer would have ended three times over, so still playing here shows
    // that it loops.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    DWORD status = 0;
    buffer->GetStatus(&status);
    EXPECT_EQ(status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING), DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    buffer->Stop();
    buffer->GetStatus(&status);
    // Stop clears the playing flag at once.
    EXPECT_FALSE(status & DSBSTATUS_PLAYING);
    EXPECT_EQ(buffer->SetCurrentPosition(0), DS_OK);
    DWORD play = 1;
    buffer->GetCurrentPosition(&play, nullptr);
    // play starts at 1, so reading back 0 shows that a position set while stopped is kept.
    EXPECT_EQ(play, 0u);
    buffer->Release();
}

TEST_F(DeviceFixture, VolumesAreHundredthsOfADecibel) {
    struct Case {
        LONG volume;
        float gain;
    } cases[] = {{0, 1.0f}, {-2000, 0.1f}, {-4000, 0.01f}, {-600, 0.501187f}, {-10000, 0.0f}};
    IDirectSoundBuffer* buffer = MakeBuffer(DSBCAPS_CTRLVOLUME, 0.05);
    for (const Case& c : cases) {
        ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
        EXPECT_NEAR(dsound::GetEffectiveGain(buffer), c.gain, 1e-5f) << c.volume;
        LONG back = 1;
        buffer->GetVolume(&back);
        EXPECT_EQ(back, c.volume);
    }
    // Only 0 down to -10000 is accepted; one step past either end is refused.
    EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);

    // The primary buffer's volume is the master volume over every buffer.
    buffer->SetVolume(-2000);
    DSBUFFERDESC primaryDesc{};
    primaryDesc.dwSize = sizeof(primaryDesc);
    primaryDesc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&primaryDesc, &primary, nullptr), DS_OK);
    ASSERT_EQ(primary->SetVolume(-2000), DS_OK);
    // The primary's gain multiplies each buffer's own: 0.1 from the buffer times 0.1 from the
    // primary gives 0.01.
    EXPECT_NEAR(dsound::GetEffectiveGain(buffer), 0.01f, 1e-6f);
    // The primary volume is set back to 0 so that the master gain does not stay lowered on the
    // device.
    primary->SetVolume(0);
    primary->Release();
    buffer->Release();

    IDirectSoundBuffer* fixed = MakeBuffer(0, 0.05);
    // Without DSBCAPS_CTRLVOLUME the buffer refuses volume changes.
    EXPECT_EQ(fixed->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    fixed->Release();
}

TEST_F(DeviceFixture, ListenerAndPositionsWaitForTheCommit) {
    DSBUFFERDESC primaryDesc{};
    primaryDesc.dwSize = sizeof(primaryDesc);
    primaryDesc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&primaryDesc, &primary, nullptr), DS_OK);
    IDirectSound3DListener* listener = nullptr;
    // The listener is reached through the primary buffer, which is released here while the
    // listener reference is kept.
    ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)), S_OK);
    primary->Release();

    IDirectSoundBuffer* buffer = MakeBuffer(DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D | DSBCAPS_MUTE3DATMAXDISTANCE, 0.05);
    IDirectSound3DBuffer* b3d = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&b3d)), S_OK);
    // With DS3D_DEFERRED each setting waits until CommitDeferredSettings applies them together.
    b3d->SetMinDistance(4.0f, DS3D_DEFERRED);
    b3d->SetMaxDistance(100.0f, DS3D_DEFERRED);
    b3d->SetPosition(150.0f, 0.0f, 0.0f, DS3D_DEFERRED);
    listener->SetPosition(10.0f, 0.0f, 0.0f, DS3D_DEFERRED);

    // Nothing has moved before the commit.
    EXPECT_EQ(dsound::GetCommittedListenerPosition().x, 0.0f);
    D3DVECTOR p{};
    b3d->GetPosition(&p);
    // Before the commit, even the deferred position is not reported back.
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_GT(dsound::GetEffectiveGain(buffer), 0.0f);

    // The commit applies all four deferred settings at once, including those made on the buffer.
    listener->CommitDeferredSettings();
    EXPECT_EQ(dsound::GetCommittedListenerPosition().x, 10.0f);
    b3d->GetPosition(&p);
    EXPECT_EQ(p.x, 150.0f);
    // 140 units away, beyond the maximum of 100: muted.
    EXPECT_EQ(dsound::GetEffectiveGain(buffer), 0.0f);

    listener->SetPosition(60.0f, 0.0f, 0.0f, DS3D_IMMEDIATE);
    // DS3D_IMMEDIATE takes effect without a commit. At 90 units the source is inside the maximum
    // of 100, and the test expects full gain there, with no fall-off from the minimum distance of
    // 4.
    EXPECT_NEAR(dsound::GetEffectiveGain(buffer), 1.0f, 1e-6f);

    // Plain buffers have no 3D interface; 3D buffers need one channel.
    IDirectSoundBuffer* plain = MakeBuffer(DSBCAPS_CTRLVOLUME, 0.05);
    void* none = nullptr;
    EXPECT_EQ(plain->QueryInterface(IID_IDirectSound3DBuffer, &none), E_NOINTERFACE);
    plain->Release();

    b3d->Release();
    buffer->Release();
    listener->Release();
}

TEST_F(DeviceFixture, LostBufferRefusesToPlayUntilRestored) {
    IDirectSoundBuffer* buffer = MakeBuffer(DSBCAPS_CTRLVOLUME, 0.05);
    // With these arguments the buffer is lost at once. The first two Restore calls still report it
    // lost, the third returns the E_FAIL given here, and the fourth restores it.
    dsound::SimulateLoss(buffer, 2, 1, E_FAIL);
    DWORD status = 0;
    buffer->GetStatus(&status);
    EXPECT_TRUE(status & DSBSTATUS_BUFFERLOST);
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), E_FAIL);
    EXPECT_EQ(buffer->Restore(), DS_OK);
    // The hook counts every Restore call, whether it succeeded or not.
    EXPECT_EQ(dsound::GetRestoreCalls(buffer), 4);
    EXPECT_EQ(buffer->Play(0, 0, 0), DS_OK);
    buffer->Release();
}

TEST_F(DeviceFixture, DuplicatesShareTheSound) {
    IDirectSoundBuffer* buffer = MakeBuffer(DSBCAPS_CTRLVOLUME, 0.05);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(device->DuplicateSoundBuffer(buffer, &copy), DS_OK);
    void* a = nullptr;
    void* b = nullptr;
    DWORD na = 0, nb = 0;
    buffer->Lock(0, 0, &a, &na, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    copy->Lock(0, 0, &b, &nb, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    EXPECT_EQ(na, nb);
    // The duplicate locks the same memory as the original, with the same length, so both buffers
    // play the same samples.
    EXPECT_EQ(a, b);
    copy->Release();
    buffer->Release();
}

}  // namespace
