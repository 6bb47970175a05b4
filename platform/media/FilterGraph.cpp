// One filter graph: a decoder feeding a few OpenAL buffers queued on a
// streaming source, refilled by a thread of the graph's own. Everything the
// thread and the caller share is guarded by the graph's mutex.
#include "platform/dsound/AudioCore.h"
#include "platform/dsound/DSound.h"
#include "platform/media/DShow.h"
#include "platform/media/Decoder.h"
#include "platform/win32/FileSystem.h"

#include <AL/al.h>

#include <chrono>
#include <condition_variable>
#include <cwchar>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Four buffers of 4096 frames keep 16384 frames queued, about 0.37 s at 44100 Hz, far more than
// the 10 ms between pump steps.
constexpr int kBufferCount = 4;
constexpr long kFramesPerBuffer = 4096;
// Events nobody reads are not kept for ever.
constexpr size_t kMaxEvents = 64;

// One notification as GetEvent hands it out; Pump queues only EC_COMPLETE, with both parameters
// zero.
struct Event {
    LONG code;
    LONG_PTR param1;
    LONG_PTR param2;
};

// Converts through the current C locale one wide character at a time; a null pointer or any
// character that cannot be converted gives the empty string, which RenderFile reports as not
// found.
std::string Narrow(LPCWSTR text) {
    std::string out;
    if (!text) return out;
    std::mbstate_t state{};
    char buffer[8];
    for (; *text; ++text) {
        size_t n = std::wcrtomb(buffer, *text, &state);
        if (n == static_cast<size_t>(-1)) return std::string();
        out.append(buffer, n);
    }
    return out;
}

class FilterGraph final : public IGraphBuilder,
                          public IMediaControl,
                          public IMediaEventEx,
                          public IBasicAudio,
                          public IMediaSeeking {
public:
    // Without a sound device no source or buffers are made, but the thread still starts, so
    // completion is still reported. The source is listener-relative with no rolloff, so its level
    // does not change with the listener position.
    FilterGraph() {
        m_HasAudio = audio::Acquire();
        if (m_HasAudio) {
            alGenSources(1, &m_Source);
            alGenBuffers(kBufferCount, m_Buffers);
            alSourcei(m_Source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(m_Source, AL_ROLLOFF_FACTOR, 0);
        }
        m_Thread = std::thread([this] { Run_(); });
    }

    // Each id is cast to its own base so the caller gets the matching subobject's pointer; success
    // adds one reference.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IGraphBuilder) *object = static_cast<IGraphBuilder*>(this);
        else if (iid == IID_IMediaControl) *object = static_cast<IMediaControl*>(this);
        else if (iid == IID_IMediaEventEx) *object = static_cast<IMediaEventEx*>(this);
        else if (iid == IID_IBasicAudio) *object = static_cast<IBasicAudio*>(this);
        else if (iid == IID_IMediaSeeking) *object = static_cast<IMediaSeeking*>(this);
        else return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return m_Refs.Add(); }
    // The destructor is private, so the last Release is the only way a graph is deleted.
    ULONG Release() override {
        ULONG left = m_Refs.Drop();
        if (left == 0) delete this;
        return left;
    }

    // IGraphBuilder
    HRESULT RenderFile(LPCWSTR file, LPCWSTR) override {
        // The decoder is opened before the mutex is taken, so parsing the file does not hold up
        // the streaming thread.
        std::string path = win32::ResolvePath(Narrow(file));
        if (path.empty()) return VFW_E_NOT_FOUND;
        auto decoder = media::OpenDecoder(path);
        if (!decoder) return VFW_E_UNSUPPORTED_STREAM;
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A new file always starts stopped at frame 0; without sound hardware the decoder is kept
        // but a failure code is returned.
        m_State = State_Stopped;
        m_Decoder = std::move(decoder);
        ResetStream(0);
        return m_HasAudio ? S_OK : VFW_E_NO_AUDIO_HARDWARE;
    }

    // IMediaControl
    HRESULT Run() override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_State = State_Running;
        // The wake lets Pump start playback at once instead of after up to 10 ms.
        m_Wake.notify_all();
        return S_OK;
    }
    HRESULT Pause() override { return Hold(State_Paused); }
    HRESULT Stop() override { return Hold(State_Stopped); }
    HRESULT GetState(LONG, OAFilterState* state) override {
        if (!state) return E_POINTER;
        std::lock_guard<std::mutex> lock(m_Mutex);
        *state = m_State;
        return S_OK;
    }

    // IMediaEventEx
    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) override {
        if (!code || !param1 || !param2) return E_POINTER;
        std::unique_lock<std::mutex> lock(m_Mutex);
        // Waits only when the queue is empty and the timeout is positive, so zero or negative
        // polls; E_ABORT means no event came in time.
        if (m_Events.empty() && timeoutMs > 0)
            m_EventWake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_Events.empty(); });
        if (m_Events.empty()) return E_ABORT;
        Event e = m_Events.front();
        m_Events.pop_front();
        *code = e.code;
        *param1 = e.param1;
        *param2 = e.param2;
        return S_OK;
    }
    HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }
    HRESULT SetNotifyWindow(HWND window, LONG message, LONG_PTR instanceData) override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_NotifyWindow = window;
        m_NotifyMessage = static_cast<UINT>(message);
        m_NotifyData = instanceData;
        return S_OK;
    }

    // IBasicAudio
    HRESULT put_Volume(LONG volume) override {
        // Accepts -10000 to 0; the value is kept even without a sound device, so get_Volume still
        // returns it.
        if (volume < -10000 || volume > 0) return E_INVALIDARG;
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Volume = volume;
        if (m_HasAudio) alSourcef(m_Source, AL_GAIN, dsound::VolumeToGain(volume));
        return S_OK;
    }
    HRESULT get_Volume(LONG* volume) override {
        if (!volume) return E_POINTER;
        std::lock_guard<std::mutex> lock(m_Mutex);
        *volume = m_Volume;
        return S_OK;
    }

    // IMediaSeeking
    HRESULT GetCurrentPosition(LONGLONG* position) override {
        if (!position) return E_POINTER;
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Decoder) return VFW_E_WRONG_STATE;
        *position = FramesToTime(PlayedFrames());
        return S_OK;
    }
    HRESULT GetDuration(LONGLONG* duration) override {
        if (!duration) return E_POINTER;
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Decoder) return VFW_E_WRONG_STATE;
        *duration = FramesToTime(m_Decoder->Length());
        return S_OK;
    }
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG*, DWORD) override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Decoder) return VFW_E_WRONG_STATE;
        // Only absolute positioning of the current position, chosen by the low two flag bits,
        // moves the stream; other modes or a null pointer are accepted and ignored.
        if ((currentFlags & 0x3) != AM_SEEKING_AbsolutePositioning || !current) return S_OK;
        // Times are in 100-ns units: 2.5 s is 25000000, which at 44100 Hz gives frame 110250; the
        // result is then clamped to 0..Length.
        int64_t frame = *current * m_Decoder->Rate() / 10000000;
        if (frame < 0) frame = 0;
        if (frame > m_Decoder->Length()) frame = m_Decoder->Length();
        // A failed seek leaves the queue and position as they were.
        if (!m_Decoder->Seek(frame)) return E_FAIL;
        // The stream is rebuilt from the target so positions count from it, and the wake lets the
        // thread refill at once.
        ResetStream(frame);
        m_Wake.notify_all();
        return S_OK;
    }

private:
    // The quit flag is set under the mutex, but the join waits until it is released, because the
    // thread needs the mutex to see the flag and leave Run_. Buffers are detached from the stopped
    // source before deletion, and audio::Release balances a successful Acquire.
    ~FilterGraph() override {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
            m_Wake.notify_all();
        }
        m_Thread.join();
        if (m_HasAudio) {
            alSourceStop(m_Source);
            alSourcei(m_Source, AL_BUFFER, 0);
            alDeleteSources(1, &m_Source);
            alDeleteBuffers(kBufferCount, m_Buffers);
            audio::Release();
        }
    }

    // Pause and Stop both only pause a playing source, keeping its queue and position; Pump then
    // ignores the graph, and after Run its alSourcePlay resumes the paused source.
    HRESULT Hold(OAFilterState state) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_State = state;
        if (m_HasAudio) {
            ALint s = AL_INITIAL;
            alGetSourcei(m_Source, AL_SOURCE_STATE, &s);
            if (s == AL_PLAYING) alSourcePause(m_Source);
        }
        return S_OK;
    }

    // 44100 frames at 44100 Hz give 10000000. With no decoder or a zero rate it returns 0 instead
    // of dividing by zero.
    LONGLONG FramesToTime(int64_t frames) const {
        long rate = m_Decoder ? m_Decoder->Rate() : 0;
        return rate > 0 ? frames * 10000000 / rate : 0;
    }

    // Frames heard so far: those of the finished buffers and the offset into
    // the one playing. Without a sound device the stream counts as heard as
    // soon as it is decoded.
    int64_t PlayedFrames() const {
        int64_t frames = m_BaseFrame + m_FinishedFrames;
        if (m_HasAudio && !m_Queued.empty()) {
            ALint offset = 0;
            alGetSourcei(m_Source, AL_SAMPLE_OFFSET, &offset);
            frames += offset;
        }
        return frames;
    }

    // Drops every queued buffer and starts again at a frame. Mutex held.
    void ResetStream(int64_t frame) {
        if (m_HasAudio) {
            // Setting the buffer to 0 on the stopped source detaches every queued buffer, so all
            // of them can return to the free list.
            alSourceStop(m_Source);
            alSourcei(m_Source, AL_BUFFER, 0);
        }
        m_Queued.clear();
        m_Free.assign(m_Buffers, m_Buffers + kBufferCount);
        m_BaseFrame = frame;
        m_FinishedFrames = 0;
        // Clearing both flags lets Pump decode again and report a fresh EC_COMPLETE after a seek
        // or a new file.
        m_EndOfData = false;
        m_Completed = false;
    }

    // One step of the streaming thread. Mutex held.
    void Pump() {
        // Nothing more happens after completion until ResetStream.
        if (m_State != State_Running || !m_Decoder || m_Completed) return;
        if (!m_HasAudio) {
            // Nothing to play through: decode at once and report the end.
            while (m_Decoder->Read(m_Scratch.data(), kFramesPerBuffer) > 0) {}
            // Setting the base to Length makes the reported position the full duration.
            m_BaseFrame = m_Decoder->Length();
            m_EndOfData = true;
        } else {
            ALint processed = 0;
            alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
            // m_Queued holds one frame count per queued buffer in queue order, so each unqueued
            // buffer adds the front count to the finished frames.
            while (processed-- > 0 && !m_Queued.empty()) {
                ALuint id = 0;
                alSourceUnqueueBuffers(m_Source, 1, &id);
                m_FinishedFrames += m_Queued.front();
                m_Queued.pop_front();
                m_Free.push_back(id);
            }
            while (!m_Free.empty() && !m_EndOfData) {
                long frames = m_Decoder->Read(m_Scratch.data(), kFramesPerBuffer);
                // A read of 0 ends decoding until the next reset; buffers already queued still
                // play out.
                if (frames <= 0) {
                    m_EndOfData = true;
                    break;
                }
                ALuint id = m_Free.back();
                m_Free.pop_back();
                const ALenum format = m_Decoder->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
                // Bytes are frames times channels times 2: 4096 stereo frames are 16384 bytes,
                // which fits the scratch sized for two channels.
                alBufferData(id, format, m_Scratch.data(),
                             static_cast<ALsizei>(frames * m_Decoder->Channels() * 2),
                             static_cast<ALsizei>(m_Decoder->Rate()));
                alSourceQueueBuffers(m_Source, 1, &id);
                m_Queued.push_back(frames);
            }
            ALint state = AL_INITIAL;
            alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
            // Starts the source, and starts it again after running dry.
            if (!m_Queued.empty() && state != AL_PLAYING) alSourcePlay(m_Source);
        }
        // Fires only when decoding is over and every buffer has been played and unqueued;
        // m_Completed makes it fire once per stream.
        if (m_EndOfData && m_Queued.empty()) {
            m_Completed = true;
            m_Events.push_back({EC_COMPLETE, 0, 0});
            while (m_Events.size() > kMaxEvents) m_Events.pop_front();
            // Wakes any GetEvent waiter, then posts the window message with the instance data as
            // its last parameter.
            m_EventWake.notify_all();
            if (m_NotifyWindow) PostMessageA(m_NotifyWindow, m_NotifyMessage, 0, m_NotifyData);
        }
    }

    // The thread holds the mutex except while waiting, and wakes every 10 ms or when Run,
    // SetPositions or the destructor notify it.
    void Run_() {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (!m_Quit) {
            Pump();
            m_Wake.wait_for(lock, std::chrono::milliseconds(10));
        }
    }

    ComRefCount m_Refs;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_EventWake;
    std::thread m_Thread;
    bool m_Quit = false;
    bool m_HasAudio = false;
    ALuint m_Source = 0;
    ALuint m_Buffers[kBufferCount] = {};
    // Buffers off the source's queue; ResetStream refills it with all of them.
    std::vector<ALuint> m_Free;
    std::deque<long> m_Queued;
    std::vector<int16_t> m_Scratch = std::vector<int16_t>(kFramesPerBuffer * 2);
    std::unique_ptr<media::Decoder> m_Decoder;
    OAFilterState m_State = State_Stopped;
    // First frame of the current stream, as set by ResetStream.
    int64_t m_BaseFrame = 0;
    // Frames of buffers played and unqueued since that reset.
    int64_t m_FinishedFrames = 0;
    bool m_EndOfData = false;
    bool m_Completed = false;
    LONG m_Volume = 0;
    std::deque<Event> m_Events;
    HWND m_NotifyWindow = nullptr;
    UINT m_NotifyMessage = 0;
    LONG_PTR m_NotifyData = 0;
};

}  // namespace

// Aggregation is refused. The graph starts with one reference and QueryInterface adds one on
// success; the following Release drops the creator's, so the caller holds the only reference, or
// the graph is destroyed when the id is unknown.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return E_INVALIDARG;
    if (clsid != CLSID_FilterGraph) return REGDB_E_CLASSNOTREG;
    auto* graph = new FilterGraph;
    HRESULT hr = static_cast<IGraphBuilder*>(graph)->QueryInterface(iid, object);
    static_cast<IGraphBuilder*>(graph)->Release();
    return hr;
}
