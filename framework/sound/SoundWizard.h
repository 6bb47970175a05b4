// The sound service the game talks to: sounds by handle, mute settings,
// volume ramps, one-shot clean-up, the 3D listener, and the music.
#pragma once

#include "framework/Singleton.h"
#include "framework/sound/SoundHandle.h"
#include "platform/dsound/DSound.h"
#include "platform/media/DShow.h"

#include <map>
#include <string>
#include <vector>

class CSound;
class SoundProcess;
class GrooveSequence;
class GrooveSequenceHandler;
class zuSoundManager;

// One instance, reached through GetInstance and zuSingleton.
class SoundWizard : public zuSingleton<SoundWizard> {
public:
    SoundWizard();
    virtual ~SoundWizard();

    static SoundWizard* GetInstance() { return GetSingleton(); }

    // --- setup and frame -------------------------------------------------------
    void SetSoundManager(zuSoundManager* manager, bool enable3D);
    // Call once per frame. It advances every queued process and deletes each one that reports it
    // is done.
    void Update(float elapsed);
    void ReleaseAll();
    // Takes ownership: the process is deleted when it finishes, or by ReleaseAll or the
    // destructor. A null pointer is ignored.
    void AddProcess(SoundProcess* process);

    // --- sounds ------------------------------------------------------------------
    SoundHandle CreateSound(const std::string& file, bool frequencyControl, bool positional, const D3DVECTOR& position,
                            float maxDistance, float minDistance, bool music);
    // Does nothing for an invalid handle or when the sound's kind is muted. With
    // releaseWhenFinished, the sound is freed once it has finished playing.
    void Play(const SoundHandle& handle, bool releaseWhenFinished, int volume);
    SoundHandle PlaySoundFile(const std::string& file, int volume, bool positional, const D3DVECTOR& position,
                              bool releaseWhenFinished);
    void PlayLooping(const SoundHandle& handle, int volume);
    SoundHandle PlayLoopingSoundFile(const std::string& file, int volume, bool positional, const D3DVECTOR& position);
    void Stop(const SoundHandle& handle);
    void StopAllEffects();
    void StopAll();
    bool IsPlaying(const SoundHandle& handle);
    // A durationMs of 0 applies the volume at once; any other value ramps to it over that many
    // milliseconds.
    bool SetVolume(const SoundHandle& handle, int volume, int durationMs);
    bool SetPosition(const SoundHandle& handle, const D3DVECTOR& position);
    bool SetMaxDistance(const SoundHandle& handle, float distance);
    bool SetMinDistance(const SoundHandle& handle, float distance);
    // Deletes the sound and its music entry but leaves the handle's id unchanged. FreeSound also
    // sets the id to -1.
    void ReleaseSound(const SoundHandle& handle);
    void FreeSound(SoundHandle& handle);

    // --- listener and settings ---------------------------------------------------
    bool Is3DEnabled() const { return m_3DEnabled; }
    bool SetListenerPosition(const D3DVECTOR& position);
    bool SetListenerOrientation(const D3DVECTOR& front, const D3DVECTOR& top);
    void SetSoundVolume(int volume);
    void SetSoundMuted(bool muted);
    void SetEffectsMuted(bool muted);
    void SetMusicMuted(bool muted);
    bool IsSoundMuted() const { return m_SoundMuted; }
    bool IsEffectsMuted() const { return m_EffectsMuted; }
    bool IsMusicMuted() const { return m_MusicMuted; }
    static int GetEffectVolume() { return s_EffectVolume; }

    // --- music (SoundWizardMusic.cpp) -------------------------------------------
    SoundHandle LoadGrooveSequence(const std::string& file, int volume, bool positional, const D3DVECTOR& position,
                                   float maxDistance, float minDistance);
    // Needs a sequence from LoadGrooveSequence first. It does nothing while music starts are
    // blocked.
    void StartMusic();
    // With release true, it also deletes the handler and the whole sequence; with false, it only
    // stops playback.
    void StopMusic(bool release);
    void ReleaseSong();
    bool SetSongVolume(int volume, int rampMs);
    void SetMusicVolume(int volume);
    HRESULT CreateSongPlayers();
    void ReleaseSongPlayers();
    bool LoadMusicFolder(const std::string& folder);
    bool StartMusicFolder();
    void StopMusicFolder();
    // Decodes text in the current C locale. Each byte that cannot be decoded is copied as one wide
    // character.
    static std::wstring ToWideString(const std::string& text);
    static int GetMusicVolume() { return s_MusicVolume; }

    GrooveSequence* GetGrooveSequence() const { return m_Sequence; }
    GrooveSequenceHandler* GetGrooveHandler() const { return m_Handler; }
    size_t GetProcessCount() const { return m_Processes.size(); }
    size_t GetSoundCount() const { return m_Sounds.size(); }
    // Returns null for an id that is unknown or already released.
    CSound* GetSound(const SoundHandle& handle) const;
    const std::vector<std::string>& GetPlaylist() const { return m_Playlist; }
    bool IsFolderMusicActive() const { return m_FolderMusicActive; }

    // The stream players and the interfaces of the current one; the music
    // handler switches between them.
    IGraphBuilder* m_CurrentPlayer = nullptr;  // one of the five below, not owned apart
    IGraphBuilder* m_StartPlayer = nullptr;    // the empty player current at first
    IGraphBuilder* m_PlayerA = nullptr;
    IGraphBuilder* m_PlayerB = nullptr;
    IGraphBuilder* m_IntroPlayer = nullptr;
    IGraphBuilder* m_OutroPlayer = nullptr;
    // These four belong to m_CurrentPlayer. TakePlayerInterfaces releases and queries them again
    // on every switch.
    IMediaSeeking* m_Seeking = nullptr;
    IMediaControl* m_Control = nullptr;
    IMediaEventEx* m_Events = nullptr;
    IBasicAudio* m_Audio = nullptr;

    // Makes the player current, taking its interfaces, and runs it.
    void SwitchToPlayer(IGraphBuilder* player);
    // Loads a file into a player (the file only, replacing what it held).
    void LoadIntoPlayer(IGraphBuilder* player, const std::string& file);

private:
    // The music handler switches players and reaches the private interface helpers.
    friend class GrooveSequenceHandler;
    void TakePlayerInterfaces(IGraphBuilder* player);
    void ReleasePlayerInterfaces();

    zuSoundManager* m_SoundManager = nullptr;
    // Taken from the sound manager. The current stream player posts its graph events to this
    // window.
    HWND m_Window = nullptr;
    // Controls whether positional sounds get their position and distances set, and whether the
    // listener calls have any effect.
    bool m_3DEnabled = false;
    // Checked only by PlayLooping and PlayLoopingSoundFile. SetSoundMuted also stops every sound
    // when it mutes.
    bool m_SoundMuted = false;
    bool m_MusicMuted = false;
    bool m_EffectsMuted = false;
    // Set together with the music mute. While it is set, StartMusic does nothing.
    bool m_MusicStartBlocked = false;
    int32_t m_IdCounter = 0;
    // Owns each CSound. Ids are keys from m_IdCounter, starting at 1.
    std::map<int32_t, CSound*> m_Sounds;
    // Holds the same pointers as m_Sounds and owns none of them. An id must leave this map
    // whenever it leaves m_Sounds.
    std::map<int32_t, CSound*> m_MusicIds;
    // Owned. Each process is deleted once it finishes or when everything is released.
    std::vector<SoundProcess*> m_Processes;

    GrooveSequence* m_Sequence = nullptr;
    // This object is also an entry of m_Processes. Whoever deletes it must take it out of that
    // list, as StopMusic does.
    GrooveSequenceHandler* m_Handler = nullptr;
    std::vector<std::string> m_Playlist;
    // Index into m_Playlist. StartMusicFolder wraps it back to 0 when it runs past the end.
    size_t m_PlaylistPosition = 0;
    std::string m_CurrentFolder;
    // Set by StartMusicFolder and cleared by StopMusicFolder. ReleaseAll uses it to decide whether
    // to stop folder music.
    bool m_FolderMusicActive = false;

    static inline int s_EffectVolume = 0;
    static inline int s_MusicVolume = 0;
};
