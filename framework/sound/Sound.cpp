/*
 * Wraps several DirectSound buffers that carry the same wave, so one sound can overlap itself. The
 * constructor copies the buffer pointers into its own array, fills only the first buffer from the
 * wave and rewinds them all. Play picks a buffer that is not playing, or a random one when all are
 * busy. If the device had lost that buffer, Play restores and refills it before starting it. Stop,
 * Reset and SetVolume act on every buffer and OR their results together.
 */
#include "framework/sound/Sound.h"

#include "framework/sound/WaveFile.h"

#include <cstdlib>
#include <cstring>

namespace {
// A buffer that stays lost this long is given up on for this play.
const int kRestoreAttempts = 100;
}

CSound::CSound(IDirectSoundBuffer** buffers, DWORD bufferBytes, DWORD count, WaveFile* wave, bool ownsWave)
    : m_BufferBytes(bufferBytes), m_Wave(wave), m_Count(count), m_OwnsWave(ownsWave) {
    // Takes its own copy of the pointer array, so the caller may free its array (Create does); the
    // buffer references themselves pass to this object and are released in the destructor.
    m_Buffers = new IDirectSoundBuffer*[count];
    for (DWORD i = 0; i < count; ++i) m_Buffers[i] = buffers[i];
    // Only buffer 0 is written; duplicates made from it share its memory.
    FillBufferWithSound(m_Buffers[0], false);
    for (DWORD i = 0; i < count; ++i) m_Buffers[i]->SetCurrentPosition(0);
}

CSound::~CSound() {
    for (DWORD i = 0; i < m_Count; ++i) {
        if (m_Buffers[i]) m_Buffers[i]->Release();
        m_Buffers[i] = nullptr;
    }
    delete[] m_Buffers;
    m_Buffers = nullptr;
    // The wave is deleted only when ownership was passed in; Create passes a cached wave with
    // ownsWave false.
    if (m_OwnsWave) delete m_Wave;
}

HRESULT CSound::FillBufferWithSound(IDirectSoundBuffer* buffer, bool repeatWhenLarger) {
    if (!buffer || !m_Wave) return CO_E_NOTINITIALIZED;
    HRESULT hr = RestoreBuffer(buffer, nullptr);
    if (FAILED(hr)) return hr;
    void* data = nullptr;
    DWORD size = 0;
    // Locks the whole buffer from offset 0; size receives the bytes actually locked, and that is
    // what gets filled.
    if (FAILED(hr = buffer->Lock(0, m_BufferBytes, &data, &size, nullptr, nullptr, 0))) return hr;
    auto* bytes = static_cast<uint8_t*>(data);
    if (FAILED(hr = m_Wave->ResetFile())) return hr;
    DWORD read = 0;
    if (FAILED(hr = m_Wave->Read(bytes, size, &read))) return hr;
    // 8-bit PCM is unsigned with its midpoint at 128; other sample sizes are signed, so their
    // silence is 0.
    const uint8_t silence = m_Wave->m_pwfx && m_Wave->m_pwfx->wBitsPerSample == 8 ? 128 : 0;
    if (read == 0) {
        std::memset(bytes, silence, size);
    } else if (read < size) {
        // When repeating, the file is rewound and read again until the buffer is full, e.g. a
        // 3000-byte wave in an 8000-byte buffer is copied as 3000, 3000 and then 2000 bytes.
        if (repeatWhenLarger) {
            DWORD filled = read;
            while (filled < size) {
                if (FAILED(hr = m_Wave->ResetFile())) return hr;
                DWORD more = 0;
                if (FAILED(hr = m_Wave->Read(bytes + filled, size - filled, &more))) return hr;
                if (more == 0) break;
                filled += more;
            }
        } else {
            std::memset(bytes + read, silence, size - read);
        }
    }
    buffer->Unlock(data, size, nullptr, 0);
    return S_OK;
}

HRESULT CSound::RestoreBuffer(IDirectSoundBuffer* buffer, bool* restored) {
    if (!buffer) return CO_E_NOTINITIALIZED;
    if (restored) *restored = false;
    DWORD status = 0;
    HRESULT hr = buffer->GetStatus(&status);
    if (FAILED(hr)) return hr;
    // S_FALSE means the buffer was not lost and nothing was done; restored stays false.
    if (!(status & DSBSTATUS_BUFFERLOST)) return S_FALSE;
    // While the device is held elsewhere Restore reports the buffer still
    // lost: wait a little, but not for ever; any other failure is final.
    for (int attempt = 0;; ++attempt) {
        hr = buffer->Restore();
        if (SUCCEEDED(hr)) break;
        // Gives up after kRestoreAttempts tries, which is at most 99 sleeps of 10 ms.
        if (hr != DSERR_BUFFERLOST || attempt + 1 >= kRestoreAttempts) return hr;
        Sleep(10);
    }
    if (restored) *restored = true;
    return S_OK;
}

IDirectSoundBuffer* CSound::GetFreeBuffer() {
    if (!m_Buffers) return nullptr;
    for (DWORD i = 0; i < m_Count; ++i) {
        DWORD status = 0;
        m_Buffers[i]->GetStatus(&status);
        if (!(status & DSBSTATUS_PLAYING)) return m_Buffers[i];
    }
    // All buffers are busy, so one is picked at random and the caller gets a buffer that is
    // already playing.
    return m_Buffers[std::rand() % m_Count];
}

HRESULT CSound::Get3DBuffer(DWORD index, IDirectSound3DBuffer** buffer) {
    if (!m_Buffers) return CO_E_NOTINITIALIZED;
    if (index >= m_Count || !buffer) return E_INVALIDARG;
    *buffer = nullptr;
    return m_Buffers[index]->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(buffer));
}

HRESULT CSound::Play(DWORD priority, DWORD flags) {
    if (!m_Buffers) return CO_E_NOTINITIALIZED;
    IDirectSoundBuffer* buffer = GetFreeBuffer();
    if (!buffer) return E_FAIL;
    bool restored = false;
    HRESULT hr = RestoreBuffer(buffer, &restored);
    if (FAILED(hr)) return hr;
    // A restored buffer has lost its data, so it is refilled and every buffer is rewound.
    if (restored) {
        if (FAILED(hr = FillBufferWithSound(buffer, false))) return hr;
        Reset();
    }
    return buffer->Play(0, priority, flags);
}

HRESULT CSound::Stop() {
    if (!m_Buffers) return CO_E_NOTINITIALIZED;
    HRESULT hr = 0;
    // The HRESULTs are OR-ed, so the sum is negative (failed) if any call failed, and success
    // codes may combine into a non-zero value.
    for (DWORD i = 0; i < m_Count; ++i) hr |= m_Buffers[i]->Stop();
    return hr;
}

HRESULT CSound::Reset() {
    if (!m_Buffers) return CO_E_NOTINITIALIZED;
    HRESULT hr = 0;
    for (DWORD i = 0; i < m_Count; ++i) hr |= m_Buffers[i]->SetCurrentPosition(0);
    return hr;
}

HRESULT CSound::SetVolume(LONG volume) {
    if (!m_Buffers) return CO_E_NOTINITIALIZED;
    HRESULT hr = 0;
    for (DWORD i = 0; i < m_Count; ++i) hr |= m_Buffers[i]->SetVolume(volume);
    return hr;
}

LONG CSound::GetVolume() {
    if (!m_Buffers) return 0;
    LONG volume = 0;
    // Buffer 0 stands for all, since SetVolume sets every buffer alike; failure also yields 0.
    if (FAILED(m_Buffers[0]->GetVolume(&volume))) return 0;
    return volume;
}

bool CSound::IsSoundPlaying() {
    if (!m_Buffers) return false;
    for (DWORD i = 0; i < m_Count; ++i) {
        DWORD status = 0;
        m_Buffers[i]->GetStatus(&status);
        if (status & DSBSTATUS_PLAYING) return true;
    }
    return false;
}
