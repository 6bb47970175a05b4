/*
 * Runs the program's single sound manager, made on first use, which owns the DirectSound device,
 * the 3D listener, a DirectShow graph for streamed music and a cache of opened wave files keyed by
 * name. Initialize must come first: it creates the device, sets the primary format at priority
 * level, drops back to normal level, builds the graph and hooks its notice message. Create then
 * builds a CSound from a cached wave as one buffer plus duplicates. Shutdown and the destructor
 * release the same resources, each nulling what it freed so the other finds it gone.
 */
#include "framework/sound/SoundManager.h"

#include "framework/App.h"
#include "framework/sound/Sound.h"
#include "framework/sound/WaveFile.h"

#include <new>

zuSoundManager* zuSoundManager::GetInstance() {
    // Made on first use and kept until DestroyInstance; the constructor is private, so this is the
    // only way to get one.
    if (!s_Instance) s_Instance = new zuSoundManager;
    return s_Instance;
}

void zuSoundManager::DestroyInstance() {
    delete s_Instance;
    s_Instance = nullptr;
}

zuSoundManager::~zuSoundManager() {
    // Clears the static pointer even when the object is deleted directly, so the message handler
    // below stops calling into it.
    if (s_Instance == this) s_Instance = nullptr;
    ReleaseWaveFiles();
    ReleaseMusicGraph();
    if (s_Listener) {
        s_Listener->Release();
        s_Listener = nullptr;
    }
    if (m_Device) {
        m_Device->Release();
        m_Device = nullptr;
    }
}

bool zuSoundManager::Initialize(HWND window) {
    // A second call does nothing and reports success, keeping the first window.
    if (m_Initialised) return true;
    m_Window = window;
    if (FAILED(DirectSoundCreate8(nullptr, &m_Device, nullptr))) {
        m_Device = nullptr;
        return false;
    }
    // The primary buffer's format can only be changed at priority cooperative level; afterwards
    // the level is set back to normal.
    if (FAILED(m_Device->SetCooperativeLevel(window, DSSCL_PRIORITY))) return false;
    // Stereo at 22050 Hz and 16 bits gives a block of 2 bytes times 2 channels = 4 bytes, and 4 *
    // 22050 = 88200 bytes per second.
    if (FAILED(SetPrimaryBufferFormat(2, 22050, 16))) return false;
    // COM is needed for the DirectShow graph made just below.
    CoInitialize(nullptr);
    if (FAILED(m_Device->SetCooperativeLevel(window, DSSCL_NORMAL))) return false;
    CreateMusicGraph();
    if (zuApp* app = zuApp::GetInstance())
        // Looked up at each message: a notice may still arrive after the
        // manager has been deleted at shut-down.
        app->RegisterMessageHandler(
            [](WPARAM, LPARAM) {
                if (s_Instance) s_Instance->OnGraphEvent();
            },
            WM_GRAPHNOTIFY);
    Initialize3DSound();
    m_Initialised = true;
    m_Active = true;
    return true;
}

HRESULT zuSoundManager::SetPrimaryBufferFormat(DWORD channels, DWORD samplesPerSecond, DWORD bitsPerSample) {
    if (!m_Device) return CO_E_NOTINITIALIZED;
    DSBUFFERDESC desc{};
    desc.dwSize = 36;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    HRESULT hr = m_Device->CreateSoundBuffer(&desc, &primary, nullptr);
    if (FAILED(hr)) return hr;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = samplesPerSecond;
    format.wBitsPerSample = static_cast<WORD>(bitsPerSample);
    format.nBlockAlign = static_cast<WORD>(bitsPerSample / 8 * channels);
    format.nAvgBytesPerSec = format.nBlockAlign * samplesPerSecond;
    hr = primary->SetFormat(&format);
    primary->Release();
    // Any success code from SetFormat is reported as 0.
    return FAILED(hr) ? hr : 0;
}

bool zuSoundManager::Initialize3DSound() {
    if (!m_Device) return false;
    DSBUFFERDESC desc{};
    desc.dwSize = 36;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    IDirectSoundBuffer* primary = nullptr;
    if (FAILED(m_Device->CreateSoundBuffer(&desc, &primary, nullptr))) return false;
    // QueryInterface adds its own reference, so the listener stays usable after the primary buffer
    // reference is released.
    HRESULT hr = primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&s_Listener));
    primary->Release();
    if (FAILED(hr)) {
        s_Listener = nullptr;
        return false;
    }
    return true;
}

void zuSoundManager::CreateMusicGraph() {
    // Any earlier graph is released first, so calling this again does not leak one.
    ReleaseMusicGraph();
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&m_Graph)))) {
        m_Graph = nullptr;
        return;
    }
    m_Graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_Control));
    m_Graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&m_Events));
    // Notices go to the window only when the audio interface exists; they arrive as WM_GRAPHNOTIFY
    // and reach OnGraphEvent through the handler set up in Initialize.
    if (SUCCEEDED(m_Graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&m_Audio))) && m_Events)
        m_Events->SetNotifyWindow(m_Window, WM_GRAPHNOTIFY, 0);
}

void zuSoundManager::ReleaseMusicGraph() {
    // Playback is stopped before the interfaces are released.
    if (m_Control) m_Control->Stop();
    if (m_Audio) m_Audio->Release();
    if (m_Control) m_Control->Release();
    if (m_Events) m_Events->Release();
    if (m_Graph) m_Graph->Release();
    m_Audio = nullptr;
    m_Control = nullptr;
    m_Events = nullptr;
    m_Graph = nullptr;
}

bool zuSoundManager::OnGraphEvent() {
    if (!m_Events) return false;
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    // Drains the queue without waiting (timeout 0) and frees each event's parameters; it stops
    // early on completion or user abort, leaving later events for the next notice.
    while (SUCCEEDED(m_Events->GetEvent(&code, &p1, &p2, 0))) {
        m_Events->FreeEventParams(code, p1, p2);
        if (code == EC_COMPLETE || code == EC_USERABORT) break;
    }
    return true;
}

void zuSoundManager::SetMusicStreamVolume(LONG volume) {
    if (m_Audio) m_Audio->put_Volume(volume);
}

bool zuSoundManager::SetMasterVolume(LONG volume) {
    if (!m_Initialised || !m_Active || !m_Device) return false;
    DSBUFFERDESC desc{};
    desc.dwSize = 36;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
    IDirectSoundBuffer* primary = nullptr;
    // A primary buffer reference with volume control is made only to set the volume; true is
    // returned once it exists, whatever SetVolume returns.
    if (FAILED(m_Device->CreateSoundBuffer(&desc, &primary, nullptr))) return false;
    primary->SetVolume(volume);
    primary->Release();
    return true;
}

void zuSoundManager::Update() {
    // Listener settings passed with deferred apply take effect only when committed here.
    if (m_Initialised && m_Active && s_Listener) s_Listener->CommitDeferredSettings();
}

bool zuSoundManager::SetDSListenerPosition(const D3DVECTOR& position, DWORD apply) {
    if (!m_Initialised || !m_Active || !s_Listener) return false;
    return SUCCEEDED(s_Listener->SetPosition(position.x, position.y, position.z, apply));
}

bool zuSoundManager::SetDSListenerOrientation(const D3DVECTOR& front, const D3DVECTOR& top, DWORD apply) {
    if (!m_Initialised || !m_Active || !s_Listener) return false;
    return SUCCEEDED(s_Listener->SetOrientation(front.x, front.y, front.z, top.x, top.y, top.z, apply));
}

HRESULT zuSoundManager::Create(CSound** sound, const char* fileName, DWORD flags, GUID algorithm, DWORD count) {
    if (!m_Device) return CO_E_NOTINITIALIZED;
    if (!fileName || !sound || count < 1) return E_INVALIDARG;
    // Zero-initialised so every slot starts null; nothrow turns an allocation failure into
    // E_OUTOFMEMORY.
    auto* buffers = new (std::nothrow) IDirectSoundBuffer*[count]();
    if (!buffers) return E_OUTOFMEMORY;
    HRESULT result = 0;
    WaveFile* wave = GetWaveFile(fileName);
    // A wave that failed to open, is empty or has no format fails with E_FAIL, though GetWaveFile
    // keeps it cached by name.
    if (!wave || wave->GetSize() == 0 || !wave->m_pwfx) {
        delete[] buffers;
        return E_FAIL;
    }
    DSBUFFERDESC desc{};
    desc.dwSize = 36;
    desc.dwFlags = flags;
    desc.dwBufferBytes = wave->GetSize();
    desc.lpwfxFormat = wave->m_pwfx;
    desc.guid3DAlgorithm = algorithm;
    HRESULT hr = m_Device->CreateSoundBuffer(&desc, &buffers[0], nullptr);
    if (FAILED(hr)) {
        delete[] buffers;
        return hr;
    }
    // DS_NO_VIRTUALIZATION is a success code meaning the 3D algorithm was replaced by plain
    // stereo; it is passed on to the caller.
    if (hr == DS_NO_VIRTUALIZATION) result = DS_NO_VIRTUALIZATION;
    for (DWORD i = 1; i < count; ++i) {
        // Duplicates share the first buffer's audio memory, so filling buffer 0 fills them all.
        hr = m_Device->DuplicateSoundBuffer(buffers[0], &buffers[i]);
        if (FAILED(hr)) {
            // The buffers made so far would otherwise be lost with the array.
            for (DWORD j = 0; j < i; ++j) buffers[j]->Release();
            delete[] buffers;
            return hr;
        }
    }
    *sound = new CSound(buffers, wave->GetSize(), count, wave, false);
    delete[] buffers;
    return result;
}

WaveFile* zuSoundManager::GetWaveFile(const std::string& fileName) {
    auto it = m_WaveCache.find(fileName);
    if (it != m_WaveCache.end()) return it->second;
    auto* wave = new WaveFile;
    // Each name is opened once and later calls return the same object until ReleaseWaveFiles;
    // names are compared exactly, so a different letter case makes a second entry.
    wave->Open(fileName.c_str(), nullptr, WAVEFILE_READ);
    m_WaveCache[fileName] = wave;
    return wave;
}

void zuSoundManager::ReleaseWaveFiles() {
    for (auto& [name, wave] : m_WaveCache) delete wave;
    m_WaveCache.clear();
}

void zuSoundManager::Shutdown() {
    // Only m_Active is cleared and m_Initialised stays set, so volume and listener calls refuse to
    // run while a new Initialize returns at once.
    ReleaseWaveFiles();
    if (s_Listener) {
        s_Listener->Release();
        s_Listener = nullptr;
    }
    if (m_Device) {
        m_Device->Release();
        m_Device = nullptr;
    }
    ReleaseMusicGraph();
    // Balances the CoInitialize in Initialize.
    CoUninitialize();
    m_Active = false;
}
