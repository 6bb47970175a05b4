// One playable sound: one or more device buffers holding the same wave data.
#pragma once

#include "platform/dsound/DSound.h"

class WaveFile;

// Holds count device buffers for one wave; copying is disabled because the destructor releases the
// buffers and may delete the wave.
class CSound {
public:
    CSound(IDirectSoundBuffer** buffers, DWORD bufferBytes, DWORD count, WaveFile* wave, bool ownsWave);
    virtual ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    HRESULT FillBufferWithSound(IDirectSoundBuffer* buffer, bool repeatWhenLarger);
    HRESULT RestoreBuffer(IDirectSoundBuffer* buffer, bool* restored);
    IDirectSoundBuffer* GetFreeBuffer();
    HRESULT Get3DBuffer(DWORD index, IDirectSound3DBuffer** buffer);
    HRESULT Play(DWORD priority, DWORD flags);
    HRESULT Stop();
    HRESULT Reset();
    HRESULT SetVolume(LONG volume);
    LONG GetVolume();
    bool IsSoundPlaying();

    // Returns null for an out-of-range index instead of failing; no reference is added.
    IDirectSoundBuffer* GetBuffer(DWORD index) const { return m_Buffers && index < m_Count ? m_Buffers[index] : nullptr; }

private:
    // Owned array of m_Count buffer pointers, allocated in the constructor.
    IDirectSoundBuffer** m_Buffers = nullptr;
    DWORD m_BufferBytes = 0;
    WaveFile* m_Wave = nullptr;
    DWORD m_Count = 0;
    bool m_OwnsWave = false;
};
