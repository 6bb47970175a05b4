// The sound device of the program: primary format, the 3D listener, the master
// volume, sounds made from WAV files (cached by name) and the idle music graph.
#pragma once

#include "platform/dsound/DSound.h"
#include "platform/media/DShow.h"

#include <map>
#include <string>

class CSound;
class WaveFile;

#define WM_GRAPHNOTIFY 0x8001

class zuSoundManager {
public:
    virtual ~zuSoundManager();

    static zuSoundManager* GetInstance();

    bool Initialize(HWND window);
    HRESULT SetPrimaryBufferFormat(DWORD channels, DWORD samplesPerSecond, DWORD bitsPerSample);
    bool Initialize3DSound();
    void CreateMusicGraph();
    void ReleaseMusicGraph();
    bool OnGraphEvent();
    void SetMusicStreamVolume(LONG volume);
    bool SetMasterVolume(LONG volume);
    void Update();
    bool SetDSListenerPosition(const D3DVECTOR& position, DWORD apply);
    bool SetDSListenerOrientation(const D3DVECTOR& front, const D3DVECTOR& top, DWORD apply);
    HRESULT Create(CSound** sound, const char* fileName, DWORD flags, GUID algorithm, DWORD buffers);
    WaveFile* GetWaveFile(const std::string& fileName);
    void ReleaseWaveFiles();
    void Shutdown();

    HWND GetWindow() const { return m_Window; }
    IDirectSound8* GetDevice() const { return m_Device; }
    bool IsInitialised() const { return m_Initialised; }
    bool IsActive() const { return m_Active; }
    size_t GetWaveCacheSize() const { return m_WaveCache.size(); }
    static IDirectSound3DListener* GetListener() { return s_Listener; }

    // Deletes the single manager; the next GetInstance makes a fresh one.
    static void DestroyInstance();

private:
    zuSoundManager() = default;

    HWND m_Window = nullptr;
    IGraphBuilder* m_Graph = nullptr;
    IMediaControl* m_Control = nullptr;
    IMediaEventEx* m_Events = nullptr;
    IBasicAudio* m_Audio = nullptr;
    bool m_Initialised = false;
    bool m_Active = false;
    IDirectSound8* m_Device = nullptr;
    std::map<std::string, WaveFile*> m_WaveCache;

    static inline IDirectSound3DListener* s_Listener = nullptr;
    static inline zuSoundManager* s_Instance = nullptr;
};
