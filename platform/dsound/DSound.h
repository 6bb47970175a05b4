// Our stand-in for the sound device: the device, its primary and secondary
// buffers, 3D buffers and the one 3D listener, played through OpenAL Soft.
// Volumes are hundredths of a decibel of attenuation (0 full, -10000 silent).
// Every buffer keeps its bytes in memory, so the same code runs on OpenAL's
// null driver; with no sound card at all creating the device fails.
#pragma once

#include "platform/d3d9/D3D9Types.h"
#include "platform/win32/Com.h"
typedef float D3DVALUE;

#define WAVE_FORMAT_PCM 1

// In files this record is 18 bytes; we read and write it field by field.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
typedef WAVEFORMATEX* LPWAVEFORMATEX;

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
};

#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_CTRL3D 0x00000010
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_MUTE3DATMAXDISTANCE 0x00020000

#define DSSCL_NORMAL 1
#define DSSCL_PRIORITY 2

#define DSBSTATUS_PLAYING 0x1
#define DSBSTATUS_BUFFERLOST 0x2
#define DSBSTATUS_LOOPING 0x4

#define DSBPLAY_LOOPING 0x1
#define DSBLOCK_ENTIREBUFFER 0x2

#define DS3D_IMMEDIATE 0
#define DS3D_DEFERRED 1

#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0

#define DS_OK S_OK
#define DS_NO_VIRTUALIZATION ((HRESULT)0x0878000A)
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_NODRIVER ((HRESULT)0x88780078)
#define DSERR_BUFFERLOST ((HRESULT)0x88780096)
#define DSERR_CONTROLUNAVAIL ((HRESULT)0x8878001E)
#define DSERR_INVALIDCALL ((HRESULT)0x88780032)
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY

inline constexpr GUID DS3DALG_DEFAULT = GUID_NULL;
inline constexpr GUID IID_IDirectSound3DListener = {0x4e0b1a01, 0x5d2c, 0x4a91, {0x9f, 0x11, 0x22, 0x40, 0x6b, 0x3c, 0x01, 0x01}};
inline constexpr GUID IID_IDirectSound3DBuffer = {0x4e0b1a01, 0x5d2c, 0x4a91, {0x9f, 0x11, 0x22, 0x40, 0x6b, 0x3c, 0x01, 0x02}};
inline constexpr GUID IID_IDirectSoundBuffer = {0x4e0b1a01, 0x5d2c, 0x4a91, {0x9f, 0x11, 0x22, 0x40, 0x6b, 0x3c, 0x01, 0x03}};

struct IDirectSoundBuffer : IUnknown {
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                         DWORD flags) = 0;
    virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT GetCurrentPosition(DWORD* play, DWORD* write) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    virtual HRESULT Restore() = 0;
};
typedef IDirectSoundBuffer IDirectSoundBuffer8;
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

struct IDirectSound3DBuffer : IUnknown {
    virtual HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;
    virtual HRESULT SetMinDistance(D3DVALUE distance, DWORD apply) = 0;
    virtual HRESULT SetMaxDistance(D3DVALUE distance, DWORD apply) = 0;
    virtual HRESULT GetPosition(D3DVECTOR* position) = 0;
    virtual HRESULT GetMinDistance(D3DVALUE* distance) = 0;
    virtual HRESULT GetMaxDistance(D3DVALUE* distance) = 0;
};

struct IDirectSound3DListener : IUnknown {
    virtual HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;
    virtual HRESULT SetOrientation(D3DVALUE frontX, D3DVALUE frontY, D3DVALUE frontZ, D3DVALUE topX,
                                   D3DVALUE topY, D3DVALUE topZ, DWORD apply) = 0;
    virtual HRESULT GetPosition(D3DVECTOR* position) = 0;
    virtual HRESULT CommitDeferredSettings() = 0;
};

struct IDirectSound8 : IUnknown {
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, IUnknown* outer) = 0;
    virtual HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
};
typedef IDirectSound8* LPDIRECTSOUND8;

// Opens the default sound device; DSERR_NODRIVER when there is none.
HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** out, IUnknown* outer);

// --- hooks of our own, for tests ---------------------------------------------
namespace dsound {

// Marks a secondary buffer lost. Its next Restore calls fail: the first
// `lostResults` calls with DSERR_BUFFERLOST, then `otherFailures` calls with
// `otherResult`; after that Restore succeeds. GetRestoreCalls counts the
// Restore calls made on the buffer so far.
void SimulateLoss(IDirectSoundBuffer* buffer, int lostResults, int otherFailures, HRESULT otherResult);
int GetRestoreCalls(IDirectSoundBuffer* buffer);

// The OpenAL gain the buffer's source plays at now (master and mute included).
float GetEffectiveGain(IDirectSoundBuffer* buffer);

// The creation flags of a secondary buffer (0 for an unknown one).
DWORD GetBufferFlags(IDirectSoundBuffer* buffer);

// The committed (not the pending) listener position, in our coordinates.
D3DVECTOR GetCommittedListenerPosition();

// The gain that a volume gives: 10^(volume / 2000).
float VolumeToGain(LONG volume);

}  // namespace dsound
