/*
 * Keeps every created CSound in m_Sounds under an id drawn from a rising counter, and the game
 * refers to sounds only through SoundHandle ids. m_MusicIds marks which of those ids are music, so
 * the music and effects mute flags and StopAllEffects can tell the two kinds apart. Timed work,
 * such as volume ramps, release after playback and the music handler, runs as SoundProcess objects
 * in m_Processes; Update advances them each frame and deletes each one whose Process returns true.
 * Positional settings go through the first buffer's 3D interface and are deferred.
 */
#include "framework/sound/SoundWizard.h"

#include "framework/StringUtil.h"

#include "framework/sound/GrooveSequence.h"
#include "framework/sound/Sound.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundProcess.h"
#include "gui/GUIManager.h"

SoundWizard::SoundWizard() = default;

// Processes go first. m_Handler is only cleared, because StartMusic also queues it in m_Processes,
// so the loop above has already deleted it. The song players and the sequence go next, and the
// sounds go last.
SoundWizard::~SoundWizard() {
    for (SoundProcess* process : m_Processes) delete process;
    m_Processes.clear();
    m_Handler = nullptr;
    ReleaseSongPlayers();
    delete m_Sequence;
    m_Sequence = nullptr;
    for (auto& [id, sound] : m_Sounds) delete sound;
    m_Sounds.clear();
}

void SoundWizard::SetSoundManager(zuSoundManager* manager, bool enable3D) {
    m_SoundManager = manager;
    m_Window = manager ? manager->GetWindow() : nullptr;
    m_3DEnabled = enable3D;
}

void SoundWizard::Update(float elapsed) {
    // The index moves on only when nothing was erased, so the element that slides into slot i is
    // not skipped.
    for (size_t i = 0; i < m_Processes.size();) {
        SoundProcess* process = m_Processes[i];
        if (process->Process(elapsed)) {
            // Without this, m_Handler would still point at the process deleted on the next line.
            if (process == reinterpret_cast<SoundProcess*>(m_Handler)) m_Handler = nullptr;
            delete process;
            m_Processes.erase(m_Processes.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Each sound is stopped and reset before it is deleted. Both id maps and every process are
// cleared, so no handle id refers to a sound after this call.
void SoundWizard::ReleaseAll() {
    for (auto& [id, sound] : m_Sounds) {
        sound->Stop();
        sound->Reset();
        delete sound;
    }
    m_Sounds.clear();
    m_MusicIds.clear();
    for (SoundProcess* process : m_Processes) delete process;
    m_Processes.clear();
    m_Handler = nullptr;
    if (m_FolderMusicActive) StopMusicFolder();
}

void SoundWizard::AddProcess(SoundProcess* process) {
    if (process) m_Processes.push_back(process);
}

CSound* SoundWizard::GetSound(const SoundHandle& handle) const {
    auto it = m_Sounds.find(handle.id);
    return it == m_Sounds.end() ? nullptr : it->second;
}

// The buffer always gets volume control. Frequency control and 3D control are added on request,
// and a positional buffer is muted beyond its maximum distance.
SoundHandle SoundWizard::CreateSound(const std::string& file, bool frequencyControl, bool positional,
                                     const D3DVECTOR& position, float maxDistance, float minDistance, bool music) {
    SoundHandle handle;
    DWORD flags = DSBCAPS_CTRLVOLUME;
    if (frequencyControl) flags |= DSBCAPS_CTRLFREQUENCY;
    if (positional) flags |= DSBCAPS_CTRL3D | DSBCAPS_MUTE3DATMAXDISTANCE;
    CSound* sound = nullptr;
    zuSoundManager* manager = zuSoundManager::GetInstance();
    // Either a nonzero result or a null sound counts as failure. Any sound that was created is
    // deleted, and the caller gets a default handle with no id assigned.
    if (manager->Create(&sound, file.c_str(), flags, GUID_NULL, 1) != 0 || !sound) {
        delete sound;
        return handle;
    }
    // The counter is incremented before use, so the first id is 1 and ids are never reused within
    // one SoundWizard.
    handle.id = ++m_IdCounter;
    handle.name = ToLower(file);
    m_Sounds[handle.id] = sound;
    if (music) m_MusicIds[handle.id] = sound;
    // A positional buffer made while 3D is off still has 3D control, but its position and
    // distances are left unset.
    if (handle.IsValid() && positional && m_3DEnabled) {
        SetPosition(handle, position);
        SetMaxDistance(handle, maxDistance);
        SetMinDistance(handle, minDistance);
    }
    return handle;
}

// Only the music or effects flag is checked here; m_SoundMuted is checked by the looping calls.
// The volume is set again before every start.
void SoundWizard::Play(const SoundHandle& handle, bool releaseWhenFinished, int volume) {
    if (!handle.IsValid()) return;
    const bool isMusic = m_MusicIds.count(handle.id) != 0;
    if (isMusic ? m_MusicMuted : m_EffectsMuted) return;
    if (CSound* sound = GetSound(handle)) {
        sound->SetVolume(volume);
        sound->Play(0, 0);
    }
    // The release process is queued only when the handle is valid and its kind is not muted.
    if (releaseWhenFinished) AddProcess(new ReleaseSoundWhenFinished(this, handle));
}

SoundHandle SoundWizard::PlaySoundFile(const std::string& file, int volume, bool positional,
                                       const D3DVECTOR& position, bool releaseWhenFinished) {
    // One-shot sounds get fixed distances, a maximum of 100 and a minimum of 4. They have no
    // frequency control and are never marked as music.
    SoundHandle handle = CreateSound(file, false, positional, position, 100.0f, 4.0f, false);
    Play(handle, releaseWhenFinished, volume);
    return handle;
}

void SoundWizard::PlayLooping(const SoundHandle& handle, int volume) {
    if (!handle.IsValid() || m_SoundMuted) return;
    const bool isMusic = m_MusicIds.count(handle.id) != 0;
    if (isMusic ? m_MusicMuted : m_EffectsMuted) return;
    CSound* sound = GetSound(handle);
    if (!sound) return;
    // The sound is reset before each looping start, and then the looping flag is passed to Play.
    sound->Reset();
    sound->SetVolume(volume);
    sound->Play(0, DSBPLAY_LOOPING);
}

SoundHandle SoundWizard::PlayLoopingSoundFile(const std::string& file, int volume, bool positional,
                                              const D3DVECTOR& position) {
    // Checked before CreateSound, so nothing is created or stored while all sound is muted.
    if (m_SoundMuted) return SoundHandle();
    SoundHandle handle = CreateSound(file, false, positional, position, 100.0f, 4.0f, false);
    PlayLooping(handle, volume);
    return handle;
}

void SoundWizard::Stop(const SoundHandle& handle) {
    if (CSound* sound = GetSound(handle)) sound->Stop();
}

void SoundWizard::StopAllEffects() {
    // Only ids with no entry in m_MusicIds are stopped, so music keeps playing.
    for (auto& [id, sound] : m_Sounds)
        if (!m_MusicIds.count(id)) sound->Stop();
}

void SoundWizard::StopAll() {
    for (auto& [id, sound] : m_Sounds) sound->Stop();
}

bool SoundWizard::IsPlaying(const SoundHandle& handle) {
    CSound* sound = GetSound(handle);
    return sound && sound->IsSoundPlaying();
}

bool SoundWizard::SetVolume(const SoundHandle& handle, int volume, int durationMs) {
    if (!handle.IsValid()) return false;
    CSound* sound = GetSound(handle);
    if (!sound) return false;
    // A zero duration sets the volume at once. Any other duration queues a VolumeHandler that
    // ramps from the sound's current volume to the new one.
    if (durationMs == 0) sound->SetVolume(volume);
    else AddProcess(new VolumeHandler(this, handle, sound->GetVolume(), volume, durationMs));
    return false;
}

namespace {
// The first buffer's 3D interface; the caller releases it.
IDirectSound3DBuffer* Get3D(CSound* sound) {
    IDirectSound3DBuffer* buffer = nullptr;
    if (!sound || FAILED(sound->Get3DBuffer(0, &buffer))) return nullptr;
    return buffer;
}
}  // namespace

bool SoundWizard::SetPosition(const SoundHandle& handle, const D3DVECTOR& position) {
    IDirectSound3DBuffer* buffer = Get3D(GetSound(handle));
    if (!buffer) return false;
    // With DS3D_DEFERRED, the new position takes effect only when the listener's deferred settings
    // are committed.
    buffer->SetPosition(position.x, position.y, position.z, DS3D_DEFERRED);
    // This balances the reference that Get3DBuffer added. Without it, each call would leak one
    // reference to the interface.
    buffer->Release();
    return true;
}

bool SoundWizard::SetMaxDistance(const SoundHandle& handle, float distance) {
    IDirectSound3DBuffer* buffer = Get3D(GetSound(handle));
    if (!buffer) return false;
    buffer->SetMaxDistance(distance, DS3D_DEFERRED);
    buffer->Release();
    return true;
}

bool SoundWizard::SetMinDistance(const SoundHandle& handle, float distance) {
    IDirectSound3DBuffer* buffer = Get3D(GetSound(handle));
    if (!buffer) return false;
    buffer->SetMinDistance(distance, DS3D_DEFERRED);
    buffer->Release();
    return true;
}

void SoundWizard::ReleaseSound(const SoundHandle& handle) {
    if (!handle.IsValid()) return;
    auto it = m_Sounds.find(handle.id);
    if (it == m_Sounds.end()) return;
    it->second->Stop();
    it->second->Reset();
    delete it->second;
    m_Sounds.erase(it);
    // A music id kept after its sound is gone would point at freed memory.
    m_MusicIds.erase(handle.id);
}

void SoundWizard::FreeSound(SoundHandle& handle) {
    ReleaseSound(handle);
    // The caller's handle no longer carries the released id, so it cannot reach a later sound
    // through it.
    handle.id = -1;
}

bool SoundWizard::SetListenerPosition(const D3DVECTOR& position) {
    // Returns false without touching the listener while 3D is off.
    if (!m_3DEnabled) return false;
    zuSoundManager::GetInstance()->SetDSListenerPosition(position, DS3D_DEFERRED);
    return true;
}

bool SoundWizard::SetListenerOrientation(const D3DVECTOR& front, const D3DVECTOR& top) {
    if (!m_3DEnabled) return false;
    zuSoundManager::GetInstance()->SetDSListenerOrientation(front, top, DS3D_DEFERRED);
    return true;
}

void SoundWizard::SetSoundVolume(int volume) { zuSoundManager::GetInstance()->SetMasterVolume(volume); }

void SoundWizard::SetSoundMuted(bool muted) {
    m_SoundMuted = muted;
    // The GUI is told as well, so its own sounds follow the same setting.
    if (GUIManager* gui = GUIManager::GetInstance()) gui->SetSoundsEnabled(!muted);
    // Unmuting does not restart anything that was stopped here.
    if (muted) StopAll();
}

void SoundWizard::SetEffectsMuted(bool muted) {
    m_EffectsMuted = muted;
    // Only effects are stopped; music is left to SetMusicMuted.
    if (muted) StopAllEffects();
}
