// The sound device on OpenAL Soft. Each secondary buffer is one OpenAL source
// with its own OpenAL buffer, filled from the bytes kept in memory when it is
// played. 3D changes made in deferred mode wait for CommitDeferredSettings.
#include "platform/dsound/AudioCore.h"
#include "platform/dsound/DSound.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

// Forward declaration so the set of live buffers and the listener code can name the buffer class
// before its definition.
class SecondaryBuffer;

// Device-wide state: the live buffers (for the master volume and the deferred
// 3D settings) and the master volume itself.
std::set<SecondaryBuffer*> liveBuffers;
// Master volume set through the primary buffer, in the same units as buffer volumes (see
// VolumeToGain). Every buffer's gain is its own volume's gain times this one's, so 0 leaves
// buffers unchanged.
LONG masterVolume = 0;
// Listener position as of the last CommitDeferredSettings, kept in our coordinates rather than
// OpenAL's. ApplyGain measures the mute distance against it, so a listener move made in deferred
// mode has no effect on muting until it is committed.
D3DVECTOR committedListener = {0, 0, 0};

// Our coordinates are left-handed with z forward; OpenAL's are right-handed
// with -z forward. Mirroring z maps one onto the other.
void ToAL(const D3DVECTOR& v, ALfloat* out) {
    // Example: (1, 2, 3) becomes (1, 2, -3); x and y pass through unchanged.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

bool IsPointerValid(const void* p) { return p != nullptr; }

class Listener;
// The one live Listener, set by its constructor and cleared by its destructor.
// PrimaryBuffer::QueryInterface hands this object out again instead of building a second listener
// while one exists.
Listener* theListener = nullptr;

// One object serves both the plain and the 3D buffer interface, with one reference count. The
// sample bytes sit in a shared vector so a duplicate plays the same data through its own OpenAL
// source.
class SecondaryBuffer final : public IDirectSoundBuffer, public IDirectSound3DBuffer {
public:
    SecondaryBuffer(DWORD flags, const WAVEFORMATEX& format, std::shared_ptr<std::vector<uint8_t>> data)
        : m_Flags(flags), m_Format(format), m_Data(std::move(data)) {
        // Takes a reference on the shared OpenAL device, matched by audio::Release in the
        // destructor, so the device outlives every buffer.
        audio::Acquire();
        alGenSources(1, &m_Source);
        alGenBuffers(1, &m_Buffer);
        m_Frequency = format.nSamplesPerSec;
        // Only DSBCAPS_CTRL3D buffers take part in positioning; a relative source at the origin
        // with zero rolloff is never attenuated by distance.
        if (!Is3D()) {
            // Plain buffers play at the listener, unattenuated.
            alSourcei(m_Source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(m_Source, AL_POSITION, 0, 0, 0);
            alSourcef(m_Source, AL_ROLLOFF_FACTOR, 0);
        } else {
            alSourcef(m_Source, AL_REFERENCE_DISTANCE, m_Min);
            alSourcef(m_Source, AL_MAX_DISTANCE, m_Max);
        }
        // Registering before ApplyGain means the starting gain already includes the master volume,
        // and later master-volume changes and listener commits reach this buffer.
        liveBuffers.insert(this);
        ApplyGain();
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // The 3D interface is offered only to buffers created with DSBCAPS_CTRL3D; otherwise the
        // result is E_NOINTERFACE and *object stays null.
        if (iid == IID_IDirectSound3DBuffer) {
            if (!Is3D()) return E_NOINTERFACE;
            *object = static_cast<IDirectSound3DBuffer*>(this);
        } else if (iid == IID_IDirectSoundBuffer) {
            *object = static_cast<IDirectSoundBuffer*>(this);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return m_Refs.Add(); }
    ULONG Release() override {
        ULONG left = m_Refs.Drop();
        if (left == 0) delete this;
        return left;
    }

    HRESULT GetStatus(DWORD* status) override {
        if (!status) return DSERR_INVALIDPARAM;
        *status = 0;
        if (m_Lost) {
            *status = DSBSTATUS_BUFFERLOST;
            return DS_OK;
        }
        // The playing state is read from OpenAL, so a one-shot sound that has reached its end
        // reports 0 without any Stop call, and a paused source reports 0 too.
        if (IsPlayingNow()) *status |= DSBSTATUS_PLAYING | (m_Looping ? DSBSTATUS_LOOPING : 0);
        return DS_OK;
    }

    // Returns pointers straight into the shared byte vector; nothing reaches OpenAL until Unlock
    // marks the data dirty and a later Play uploads it. Wrap example: size 1000, offset 800, 400
    // bytes gives part1 at 800 for 200 bytes and part2 at the start for the other 200.
    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                 DWORD flags) override {
        if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
        if (m_Lost) return DSERR_BUFFERLOST;
        const DWORD size = static_cast<DWORD>(m_Data->size());
        if (flags & DSBLOCK_ENTIREBUFFER) {
            offset = 0;
            bytes = size;
        }
        // An offset at or past the end is refused, except on an empty buffer, where offset 0
        // passes and yields a zero-length first part.
        if (offset >= size && size > 0) return DSERR_INVALIDPARAM;
        if (bytes > size) return DSERR_INVALIDPARAM;
        // A lock past the end wraps round to the start, as in a ring buffer.
        DWORD first = std::min(bytes, size - offset);
        *part1 = m_Data->data() + offset;
        *bytes1 = first;
        if (part2) *part2 = bytes > first ? m_Data->data() : nullptr;
        if (bytes2) *bytes2 = bytes - first;
        return DS_OK;
    }

    HRESULT Unlock(void*, DWORD, void*, DWORD) override {
        // Any unlock, whatever its arguments, marks the whole buffer for re-upload at the next
        // Play.
        m_Dirty = true;
        return DS_OK;
    }

    // The looping flag is applied even when the source is already playing, so a second Play
    // switches looping on or off without restarting the sound.
    HRESULT Play(DWORD, DWORD, DWORD flags) override {
        if (m_Lost) return DSERR_BUFFERLOST;
        m_Looping = (flags & DSBPLAY_LOOPING) != 0;
        alSourcei(m_Source, AL_LOOPING, m_Looping ? AL_TRUE : AL_FALSE);
        // A sound that is still playing is left as it is: bytes changed since then are heard only
        // after a later Play finds it stopped.
        if (IsPlayingNow()) return DS_OK;
        // Upload stops the source and detaches its buffer, so after a Lock/Unlock a paused sound
        // starts again from the beginning rather than from the paused position.
        if (m_Dirty || !m_Uploaded) Upload();
        if (m_Data->empty()) return DS_OK;
        alSourcePlay(m_Source);
        m_Started = true;
        return DS_OK;
    }

    HRESULT Stop() override {
        // Stopping keeps the play position, so the next Play resumes there.
        if (SourceState() == AL_PLAYING) alSourcePause(m_Source);
        m_Started = false;
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD position) override {
        // A position equal to the size is accepted.
        if (position > m_Data->size()) return DSERR_INVALIDPARAM;
        // Rewinding puts the source back in its initial state, which discards a pause so the next
        // Play starts from the top.
        if (position == 0 && SourceState() != AL_PLAYING) {
            alSourceRewind(m_Source);
            return DS_OK;
        }
        alSourcei(m_Source, AL_BYTE_OFFSET, static_cast<ALint>(position));
        return DS_OK;
    }

    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
        ALint offset = 0;
        alGetSourcei(m_Source, AL_BYTE_OFFSET, &offset);
        if (play) *play = static_cast<DWORD>(offset);
        // The write cursor is always reported equal to the play cursor. Both come from OpenAL, so
        // they read 0 before anything has been uploaded.
        if (write) *write = static_cast<DWORD>(offset);
        return DS_OK;
    }

    HRESULT SetVolume(LONG volume) override {
        // Buffers created without DSBCAPS_CTRLVOLUME refuse volume changes; the gain then comes
        // only from the master volume and the 3D mute.
        if (!(m_Flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        m_Volume = volume;
        ApplyGain();
        return DS_OK;
    }

    HRESULT GetVolume(LONG* volume) override {
        if (!volume) return DSERR_INVALIDPARAM;
        if (!(m_Flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        *volume = m_Volume;
        return DS_OK;
    }

    HRESULT SetFrequency(DWORD frequency) override {
        if (!(m_Flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        // 0 means the format's own rate. Pitch is the ratio to that rate: a 22050 Hz buffer set to
        // 44100 plays at pitch 2.0.
        if (frequency == 0) frequency = m_Format.nSamplesPerSec;
        m_Frequency = frequency;
        alSourcef(m_Source, AL_PITCH, static_cast<float>(frequency) / static_cast<float>(m_Format.nSamplesPerSec));
        return DS_OK;
    }

    HRESULT SetFormat(const WAVEFORMATEX*) override { return DSERR_INVALIDCALL; }

    // Driven by SimulateLoss. Example: after SimulateLoss(2, 1, E_FAIL), Restore returns
    // DSERR_BUFFERLOST twice, then E_FAIL, then DS_OK and clears the loss. Every call is counted,
    // even on a buffer that is not lost.
    HRESULT Restore() override {
        ++m_RestoreCalls;
        if (!m_Lost) return DS_OK;
        if (m_LostResults > 0) {
            --m_LostResults;
            return DSERR_BUFFERLOST;
        }
        if (m_OtherFailures > 0) {
            --m_OtherFailures;
            return m_OtherResult;
        }
        m_Lost = false;
        return DS_OK;
    }

    // IDirectSound3DBuffer
    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override {
        // Only the pending copy changes; GetPosition keeps returning the committed value until a
        // commit. Any apply value other than DS3D_IMMEDIATE waits for the listener's
        // CommitDeferredSettings.
        m_PendingPosition = {x, y, z};
        if (apply == DS3D_IMMEDIATE) Commit();
        else m_Pending = true;
        return DS_OK;
    }
    HRESULT SetMinDistance(D3DVALUE distance, DWORD apply) override {
        // Zero or negative distances are refused. Min and max are not checked against each other.
        if (distance <= 0) return DSERR_INVALIDPARAM;
        m_PendingMin = distance;
        // Commit applies all three pending values together, so an immediate call also puts into
        // effect any deferred position or distance set before it.
        if (apply == DS3D_IMMEDIATE) Commit();
        else m_Pending = true;
        return DS_OK;
    }
    HRESULT SetMaxDistance(D3DVALUE distance, DWORD apply) override {
        if (distance <= 0) return DSERR_INVALIDPARAM;
        m_PendingMax = distance;
        if (apply == DS3D_IMMEDIATE) Commit();
        else m_Pending = true;
        return DS_OK;
    }
    HRESULT GetPosition(D3DVECTOR* position) override {
        if (!position) return DSERR_INVALIDPARAM;
        *position = m_Position;
        return DS_OK;
    }
    HRESULT GetMinDistance(D3DVALUE* distance) override {
        if (!distance) return DSERR_INVALIDPARAM;
        *distance = m_Min;
        return DS_OK;
    }
    HRESULT GetMaxDistance(D3DVALUE* distance) override {
        if (!distance) return DSERR_INVALIDPARAM;
        *distance = m_Max;
        return DS_OK;
    }

    // Applies the deferred 3D values, then the mute beyond the maximum distance.
    void Commit() {
        // For a plain buffer the pending values are ignored, so only 3D buffers move.
        if (!Is3D()) return;
        m_Position = m_PendingPosition;
        m_Min = m_PendingMin;
        m_Max = m_PendingMax;
        m_Pending = false;
        ALfloat p[3];
        // OpenAL gets the mirrored position, while m_Position keeps our coordinates for the mute
        // test in ApplyGain.
        ToAL(m_Position, p);
        alSourcefv(m_Source, AL_POSITION, p);
        alSourcef(m_Source, AL_REFERENCE_DISTANCE, m_Min);
        alSourcef(m_Source, AL_MAX_DISTANCE, m_Max);
        ApplyGain();
    }

    void ApplyGain() {
        // Example: buffer volume -600 and master volume -600 give about 0.501 * 0.501, roughly
        // 0.251.
        float gain = dsound::VolumeToGain(m_Volume) * dsound::VolumeToGain(masterVolume);
        // OpenAL's inverse clamped model only stops attenuating past AL_MAX_DISTANCE and does not
        // silence the source, so the mute flag is carried out here by forcing the gain to 0. A
        // distance exactly equal to the maximum is not muted.
        if (Is3D() && (m_Flags & DSBCAPS_MUTE3DATMAXDISTANCE)) {
            const float dx = m_Position.x - committedListener.x;
            const float dy = m_Position.y - committedListener.y;
            const float dz = m_Position.z - committedListener.z;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) > m_Max) gain = 0.0f;
        }
        // The cached gain is what GetEffectiveGain reports to tests.
        m_Gain = gain;
        alSourcef(m_Source, AL_GAIN, gain);
    }

    bool Is3D() const { return (m_Flags & DSBCAPS_CTRL3D) != 0; }
    DWORD Flags() const { return m_Flags; }
    const WAVEFORMATEX& Format() const { return m_Format; }
    std::shared_ptr<std::vector<uint8_t>> Data() const { return m_Data; }
    float Gain() const { return m_Gain; }
    int RestoreCalls() const { return m_RestoreCalls; }

    void SimulateLoss(int lostResults, int otherFailures, HRESULT otherResult) {
        // The buffer is paused first, so a lost buffer goes silent; Play and Lock then return
        // DSERR_BUFFERLOST until Restore clears the loss.
        Stop();
        m_Lost = true;
        m_LostResults = lostResults;
        m_OtherFailures = otherFailures;
        m_OtherResult = otherResult;
    }

private:
    // The destructor is private, so only Release deletes the object. It leaves the live set first
    // so master-volume and commit loops never reach a dying buffer.
    ~SecondaryBuffer() override {
        liveBuffers.erase(this);
        alSourceStop(m_Source);
        // The buffer is detached from the source before deletion, because OpenAL will not delete a
        // buffer still attached to a source.
        alSourcei(m_Source, AL_BUFFER, 0);
        alDeleteSources(1, &m_Source);
        alDeleteBuffers(1, &m_Buffer);
        audio::Release();
    }

    ALint SourceState() const {
        // AL_INITIAL stays as the answer if the query leaves the value untouched.
        ALint state = AL_INITIAL;
        alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
        return state;
    }

    bool IsPlayingNow() const { return SourceState() == AL_PLAYING; }

    void Upload() {
        // OpenAL refuses alBufferData on a buffer attached to a source, so the source is stopped
        // and cleared first.
        alSourceStop(m_Source);
        alSourcei(m_Source, AL_BUFFER, 0);
        if (m_Data->empty()) return;
        ALenum format = 0;
        const bool stereo = m_Format.nChannels == 2;
        // Creation allows only 8 or 16 bits, so anything but 8 is treated as 16-bit.
        if (m_Format.wBitsPerSample == 8) format = stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
        else format = stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        // Whole sample frames only: OpenAL refuses a partial frame.
        size_t block = std::max<size_t>(1, m_Format.nBlockAlign);
        // Example: 16-bit stereo has nBlockAlign 4, so 1003 bytes upload as 1000. An nBlockAlign
        // of 0 counts as 1.
        size_t bytes = m_Data->size() / block * block;
        if (bytes == 0) return;
        alBufferData(m_Buffer, format, m_Data->data(), static_cast<ALsizei>(bytes),
                     static_cast<ALsizei>(m_Format.nSamplesPerSec));
        alSourcei(m_Source, AL_BUFFER, static_cast<ALint>(m_Buffer));
        m_Dirty = false;
        m_Uploaded = true;
    }

    ComRefCount m_Refs;
    DWORD m_Flags;
    WAVEFORMATEX m_Format;
    std::shared_ptr<std::vector<uint8_t>> m_Data;
    ALuint m_Source = 0;
    ALuint m_Buffer = 0;
    // Starting dirty makes the first Play upload the silence-filled bytes.
    bool m_Dirty = true;
    bool m_Uploaded = false;
    bool m_Looping = false;
    bool m_Started = false;
    LONG m_Volume = 0;
    DWORD m_Frequency = 0;
    float m_Gain = 1.0f;
    D3DVECTOR m_Position = {0, 0, 0};
    D3DVECTOR m_PendingPosition = {0, 0, 0};
    // Committed 3D distances; the pending pair below holds values set in deferred mode until
    // Commit copies them over.
    float m_Min = 1.0f, m_Max = 1000000000.0f;
    float m_PendingMin = 1.0f, m_PendingMax = 1000000000.0f;
    bool m_Pending = false;
    bool m_Lost = false;
    // Countdowns consumed by Restore: first the DSERR_BUFFERLOST answers, then the m_OtherResult
    // answers.
    int m_LostResults = 0;
    int m_OtherFailures = 0;
    HRESULT m_OtherResult = S_OK;
    int m_RestoreCalls = 0;
};

class Listener final : public ComObject<IDirectSound3DListener> {
public:
    // Takes its own device reference, released in the destructor, and becomes the listener that
    // the primary buffer hands out.
    Listener() {
        audio::Acquire();
        theListener = this;
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return QueryOwn(IID_IDirectSound3DListener, iid, object);
    }

    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override {
        // Stored only; OpenAL and the mute distance see it at the next commit, though GetPosition
        // returns it at once.
        m_Position = {x, y, z};
        if (apply == DS3D_IMMEDIATE) CommitDeferredSettings();
        return DS_OK;
    }
    HRESULT SetOrientation(D3DVALUE fx, D3DVALUE fy, D3DVALUE fz, D3DVALUE tx, D3DVALUE ty, D3DVALUE tz,
                           DWORD apply) override {
        // Parallel or zero vectors give no orientation.
        const float cx = fy * tz - fz * ty, cy = fz * tx - fx * tz, cz = fx * ty - fy * tx;
        // Example: front (0, 0, 1) with top (0, 0, 2) gives a zero cross product and is refused.
        // The vectors are not normalized and need not be perpendicular.
        if (cx * cx + cy * cy + cz * cz <= 0.0f) return DSERR_INVALIDPARAM;
        m_Front = {fx, fy, fz};
        m_Top = {tx, ty, tz};
        if (apply == DS3D_IMMEDIATE) CommitDeferredSettings();
        return DS_OK;
    }
    HRESULT GetPosition(D3DVECTOR* position) override {
        if (!position) return DSERR_INVALIDPARAM;
        *position = m_Position;
        return DS_OK;
    }

    HRESULT CommitDeferredSettings() override {
        // The committed position is set before the buffers commit, so their mute tests measure
        // against the new listener spot.
        committedListener = m_Position;
        ALfloat p[3];
        ToAL(m_Position, p);
        alListenerfv(AL_POSITION, p);
        ALfloat orientation[6];
        // OpenAL takes the front ("at") vector followed by the up vector, both mirrored the same
        // way as positions.
        ToAL(m_Front, orientation);
        ToAL(m_Top, orientation + 3);
        alListenerfv(AL_ORIENTATION, orientation);
        // Every live buffer commits, including those with nothing pending; for them Commit
        // re-sends the same values and re-checks the mute distance.
        for (SecondaryBuffer* buffer : liveBuffers) buffer->Commit();
        return DS_OK;
    }

private:
    ~Listener() override {
        // The global is cleared only if it still points at this listener.
        if (theListener == this) theListener = nullptr;
        audio::Release();
    }

    D3DVECTOR m_Position = {0, 0, 0};
    D3DVECTOR m_Front = {0, 0, 1};
    D3DVECTOR m_Top = {0, 1, 0};
};

// The primary buffer: its format, the master volume over every secondary
// buffer, and the way to the listener.
class PrimaryBuffer final : public ComObject<IDirectSoundBuffer> {
public:
    explicit PrimaryBuffer(DWORD flags) : m_Flags(flags) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // A listener is offered only by a primary buffer created with DSBCAPS_CTRL3D; an existing
        // listener is shared with one more reference.
        if (iid == IID_IDirectSound3DListener && (m_Flags & DSBCAPS_CTRL3D)) {
            if (theListener) {
                theListener->AddRef();
                *object = theListener;
            } else {
                *object = new Listener;
            }
            return S_OK;
        }
        if (iid == IID_IDirectSoundBuffer) {
            AddRef();
            *object = static_cast<IDirectSoundBuffer*>(this);
            return S_OK;
        }
        return E_NOINTERFACE;
    }

    HRESULT GetStatus(DWORD* status) override {
        if (!status) return DSERR_INVALIDPARAM;
        *status = 0;
        return DS_OK;
    }
    HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Play(DWORD, DWORD, DWORD) override { return DS_OK; }
    HRESULT Stop() override { return DS_OK; }
    HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
        if (play) *play = 0;
        if (write) *write = 0;
        return DS_OK;
    }
    HRESULT SetVolume(LONG volume) override {
        if (!(m_Flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        // The change is applied to every live buffer at once, so it is heard right away. GetVolume
        // below reads it without requiring DSBCAPS_CTRLVOLUME.
        masterVolume = volume;
        for (SecondaryBuffer* buffer : liveBuffers) buffer->ApplyGain();
        return DS_OK;
    }
    HRESULT GetVolume(LONG* volume) override {
        if (!volume) return DSERR_INVALIDPARAM;
        *volume = masterVolume;
        return DS_OK;
    }
    HRESULT SetFrequency(DWORD) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT SetFormat(const WAVEFORMATEX* format) override {
        // OpenAL mixes at the device's own rate; the format is only checked.
        if (!format || format->wFormatTag != WAVE_FORMAT_PCM || format->nChannels == 0 || format->nChannels > 2)
            return DSERR_INVALIDPARAM;
        return DS_OK;
    }
    HRESULT Restore() override { return DS_OK; }

private:
    ~PrimaryBuffer() override = default;
    DWORD m_Flags;
};

class Device final : public ComObject<IDirectSound8> {
public:
    // No interfaces are offered through QueryInterface; the device is used only through the
    // pointer DirectSoundCreate8 returns.
    HRESULT QueryInterface(REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, IUnknown*) override {
        if (!desc || !out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            // A primary buffer must be requested with no size and no format.
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
            *out = new PrimaryBuffer(desc->dwFlags);
            return DS_OK;
        }
        const WAVEFORMATEX* f = desc->lpwfxFormat;
        if (!f || desc->dwBufferBytes == 0) return DSERR_INVALIDPARAM;
        if (f->wFormatTag != WAVE_FORMAT_PCM || f->nChannels < 1 || f->nChannels > 2 ||
            (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) || f->nSamplesPerSec == 0)
            return DSERR_INVALIDPARAM;
        // 3D sound needs one channel.
        if ((desc->dwFlags & DSBCAPS_CTRL3D) && f->nChannels != 1) return DSERR_INVALIDPARAM;
        // Filled with silence: 8-bit PCM is unsigned with silence at 128, 16-bit is signed with
        // silence at 0.
        auto data = std::make_shared<std::vector<uint8_t>>(desc->dwBufferBytes, f->wBitsPerSample == 8 ? 128 : 0);
        *out = static_cast<IDirectSoundBuffer*>(new SecondaryBuffer(desc->dwFlags, *f, std::move(data)));
        return DS_OK;
    }

    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) override {
        if (!original || !duplicate) return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        // Only secondary buffers still alive in this module can be duplicated; a primary buffer or
        // unknown pointer gets DSERR_INVALIDPARAM.
        auto it = std::find_if(liveBuffers.begin(), liveBuffers.end(), [&](SecondaryBuffer* b) {
            return static_cast<IDirectSoundBuffer*>(b) == original;
        });
        if (it == liveBuffers.end()) return DSERR_INVALIDPARAM;
        SecondaryBuffer* source = *it;
        *duplicate = static_cast<IDirectSoundBuffer*>(new SecondaryBuffer(source->Flags(), source->Format(), source->Data()));
        return DS_OK;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        // The window is ignored; only the listed levels are accepted.
        return level == DSSCL_NORMAL || level == DSSCL_PRIORITY || level == 3 ? DS_OK : DSERR_INVALIDPARAM;
    }

    // Releases the reference taken by DirectSoundCreate8. Buffers and the listener hold their own,
    // so the OpenAL device stays open until all of them are gone too.
    ~Device() override { audio::Release(); }

private:
};

// Linear search by pointer. It finds nothing for primary buffers or buffers already released, and
// the hooks below then fall back to their defaults.
SecondaryBuffer* FindBuffer(IDirectSoundBuffer* buffer) {
    for (SecondaryBuffer* b : liveBuffers)
        if (static_cast<IDirectSoundBuffer*>(b) == buffer) return b;
    return nullptr;
}

}  // namespace

HRESULT DirectSoundCreate8(const GUID*, IDirectSound8** out, IUnknown* outer) {
    // Aggregation is refused: outer must be null.
    if (!IsPointerValid(out) || outer) return DSERR_INVALIDPARAM;
    *out = nullptr;
    // With no sound device the call fails with DSERR_NODRIVER and *out stays null.
    if (!audio::Acquire()) return DSERR_NODRIVER;
    *out = new Device;
    return DS_OK;
}

namespace dsound {

void SimulateLoss(IDirectSoundBuffer* buffer, int lostResults, int otherFailures, HRESULT otherResult) {
    // An unknown pointer is ignored silently.
    if (SecondaryBuffer* b = FindBuffer(buffer)) b->SimulateLoss(lostResults, otherFailures, otherResult);
}

int GetRestoreCalls(IDirectSoundBuffer* buffer) {
    SecondaryBuffer* b = FindBuffer(buffer);
    return b ? b->RestoreCalls() : 0;
}

float GetEffectiveGain(IDirectSoundBuffer* buffer) {
    SecondaryBuffer* b = FindBuffer(buffer);
    // Returns 0 for an unknown buffer, which a test cannot tell apart from a muted one.
    return b ? b->Gain() : 0.0f;
}

DWORD GetBufferFlags(IDirectSoundBuffer* buffer) {
    SecondaryBuffer* b = FindBuffer(buffer);
    return b ? b->Flags() : 0;
}

// Returns the committed listener position, not one set in deferred mode and not yet committed.
D3DVECTOR GetCommittedListenerPosition() { return committedListener; }

// Volume is in hundredths of a decibel: gain = 10^(volume / 2000). Example: -600 gives about
// 0.501, and 0 gives 1. DSBVOLUME_MIN and anything below it give exact silence.
float VolumeToGain(LONG volume) {
    if (volume <= DSBVOLUME_MIN) return 0.0f;
    return std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
}

}  // namespace dsound
