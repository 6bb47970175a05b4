// The music of the sound service: groove sequences from their XML files,
// played as WAV sounds or through the stream players, and the folder playlist.
#include "framework/FileIO.h"
#include "framework/FileIterator.h"
#include "framework/sound/GrooveSequence.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundWizard.h"
#include "framework/Random.h"

#include <tinyxml.h>

#include <cstdio>
#include <cwchar>

namespace {

// Documents are opened through the file service, which finds the name without
// regard to case or slash direction.
bool LoadDocument(const std::string& file, TiXmlDocument& doc) {
    // The file is closed after parsing whether or not parsing succeeded.
    FILE* f = zuFileIO::Open(file.c_str(), "rb");
    if (!f) return false;
    const bool ok = zuFileIO::LoadXmlDocument(f, file, doc);
    std::fclose(f);
    return ok;
}

// The pointer is taken by reference and set to null, so a second call on it does nothing.
void ReleaseGraph(IGraphBuilder*& graph) {
    if (graph) graph->Release();
    graph = nullptr;
}

}  // namespace

std::wstring SoundWizard::ToWideString(const std::string& text) {
    std::wstring out;
    std::mbstate_t state{};
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end) {
        wchar_t c = 0;
        size_t n = std::mbrtowc(&c, p, static_cast<size_t>(end - p), &state);
        // -1 means an invalid sequence and -2 means the text ends inside a sequence. In both cases
        // one byte is copied, and the shift state is reset so that the next byte is decoded
        // afresh.
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
            // Not valid in the current locale: keep the byte as it is.
            c = static_cast<unsigned char>(*p);
            n = 1;
            state = std::mbstate_t{};
        } else if (n == 0) {
            // A decoded null character uses one byte, so the loop still moves forward.
            n = 1;
        }
        out += c;
        p += n;
    }
    return out;
}

void SoundWizard::LoadIntoPlayer(IGraphBuilder* player, const std::string& file) {
    // RenderFile builds the graph for the file. Its result is not checked, and a null player is
    // skipped.
    if (player) player->RenderFile(ToWideString(file).c_str(), nullptr);
}

void SoundWizard::ReleasePlayerInterfaces() {
    if (m_Seeking) m_Seeking->Release();
    if (m_Control) m_Control->Release();
    if (m_Events) m_Events->Release();
    if (m_Audio) m_Audio->Release();
    m_Seeking = nullptr;
    m_Control = nullptr;
    m_Events = nullptr;
    m_Audio = nullptr;
}

void SoundWizard::TakePlayerInterfaces(IGraphBuilder* player) {
    // The old interfaces are released first, so switching players leaves no references behind. A
    // failed query leaves its pointer null, as COM requires.
    ReleasePlayerInterfaces();
    m_CurrentPlayer = player;
    if (!player) return;
    player->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&m_Seeking));
    player->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_Control));
    player->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&m_Events));
    player->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&m_Audio));
}

void SoundWizard::SwitchToPlayer(IGraphBuilder* player) {
    if (!player) return;
    TakePlayerInterfaces(player);
    // The player that was current before is not stopped here. Only the new player is run, through
    // its own control interface.
    if (m_Control) m_Control->Run();
}

HRESULT SoundWizard::CreateSongPlayers() {
    // Any existing players are released first, so calling this twice does not stack graphs.
    ReleaseSongPlayers();
    HRESULT hr = S_OK;
    IGraphBuilder** players[] = {&m_StartPlayer, &m_PlayerA, &m_PlayerB, &m_IntroPlayer, &m_OutroPlayer};
    for (IGraphBuilder** player : players) {
        hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(player));
        // A player that failed to create stays null, and the calls that use it check for null. hr
        // keeps only the last player's result.
        if (FAILED(hr)) *player = nullptr;
    }
    TakePlayerInterfaces(m_StartPlayer);
    // Graph events are sent as WM_GRAPHNOTIFY to the window, and only when both the seeking and
    // event interfaces were obtained.
    if (m_Seeking && m_Events) m_Events->SetNotifyWindow(m_Window, WM_GRAPHNOTIFY, 0);
    return hr;
}

void SoundWizard::ReleaseSongPlayers() {
    // Playback stops and notifications are detached before any interface or graph is released.
    if (m_Control) m_Control->Stop();
    if (m_Events) m_Events->SetNotifyWindow(nullptr, 0, 0);
    ReleasePlayerInterfaces();
    m_CurrentPlayer = nullptr;
    // Every player goes, not only the current one: each holds a stream.
    ReleaseGraph(m_StartPlayer);
    ReleaseGraph(m_PlayerA);
    ReleaseGraph(m_PlayerB);
    ReleaseGraph(m_IntroPlayer);
    ReleaseGraph(m_OutroPlayer);
}

SoundHandle SoundWizard::LoadGrooveSequence(const std::string& file, int, bool positional, const D3DVECTOR& position,
                                            float maxDistance, float minDistance) {
    // Any earlier song is stopped and fully released before the new file is read.
    if (m_Sequence) StopMusic(true);
    TiXmlDocument doc;
    if (!LoadDocument(file, doc)) return SoundHandle();
    const TiXmlElement* song = doc.FirstChildElement("song");
    if (!song) return SoundHandle();
    auto* sequence = new GrooveSequence;
    if (const TiXmlElement* range = zuFileIO::FindChildElement(song, "initGrooveRange")) {
        sequence->m_High = zuFileIO::GetIntValue(zuFileIO::FindChildElement(range, "high"));
        sequence->m_Low = zuFileIO::GetIntValue(zuFileIO::FindChildElement(range, "low"));
    }
    sequence->m_GroovesPerChange = zuFileIO::GetIntValue(zuFileIO::FindChildElement(song, "numGroovesPerChange"));
    sequence->m_Streamed = zuFileIO::GetIntValue(zuFileIO::FindChildElement(song, "stream"));
    const TiXmlElement* content = zuFileIO::FindChildElement(song, "content");
    // Without a content element nothing is kept, and no song players are created.
    if (!content) {
        delete sequence;
        return SoundHandle();
    }
    if (sequence->m_Streamed) CreateSongPlayers();
    // Pieces get positions only when both the caller asks for them and 3D is enabled.
    const bool positioned = positional && m_3DEnabled;
    auto makeSound = [&](const std::string& path) {
        // Song pieces get frequency control and are marked as music, so the music mute applies to
        // them.
        return new SoundHandle(CreateSound(path, true, positioned, position, maxDistance, minDistance, true));
    };
    const std::string intro = zuFileIO::GetStringValue(zuFileIO::FindChildElement(content, "intro"));
    const std::string outro = zuFileIO::GetStringValue(zuFileIO::FindChildElement(content, "outro"));
    if (!intro.empty()) {
        // Intro and outro streams get level -1. Loop streams get the level read from their
        // grooveLevel element.
        if (sequence->m_Streamed) sequence->m_IntroStream = new GrooveStream(intro, -1);
        else sequence->m_Intro = makeSound(intro);
    }
    if (!outro.empty()) {
        if (sequence->m_Streamed) sequence->m_OutroStream = new GrooveStream(outro, -1);
        else sequence->m_Outro = makeSound(outro);
    }
    if (const TiXmlElement* loops = zuFileIO::FindChildElement(content, "loops")) {
        for (const TiXmlElement* loop = zuFileIO::FindChildElement(loops, "loop"); loop;
             loop = loop->NextSiblingElement()) {
            const int level = zuFileIO::GetIntValue(zuFileIO::FindChildElement(loop, "grooveLevel"));
            const std::string path = zuFileIO::GetStringValue(zuFileIO::FindChildElement(loop, "file"));
            // Streamed loops are kept even when their path is empty. Loops that are sounds need a
            // path.
            if (sequence->m_Streamed) {
                sequence->m_StreamLoops.push_back(new GrooveStream(path, level));
            } else if (!path.empty()) {
                SoundHandle* handle = makeSound(path);
                handle->grooveLevel = level;
                sequence->m_Loops.push_back(handle);
            }
        }
    }
    sequence->CollectInRange();
    if (!sequence->m_LoopsInRange.empty()) {
        const int n = static_cast<int>(sequence->m_LoopsInRange.size());
        // A and B are drawn independently from the collected list, so both can be the same loop.
        sequence->m_LoopA = sequence->m_LoopsInRange[RandomInt(n)];
        sequence->m_LoopB = sequence->m_LoopsInRange[RandomInt(n)];
    }
    if (!sequence->m_StreamLoopsInRange.empty()) {
        const int n = static_cast<int>(sequence->m_StreamLoopsInRange.size());
        sequence->m_LoopAStream = sequence->m_StreamLoopsInRange[RandomInt(n)];
        sequence->m_LoopBStream = sequence->m_StreamLoopsInRange[RandomInt(n)];
    }
    m_Sequence = sequence;
    if (sequence->m_Streamed) {
        // Each stream file is loaded into its fixed player: intro, outro, loop B, then loop A.
        if (sequence->m_IntroStream) LoadIntoPlayer(m_IntroPlayer, sequence->m_IntroStream->file);
        if (sequence->m_OutroStream) LoadIntoPlayer(m_OutroPlayer, sequence->m_OutroStream->file);
        if (sequence->m_LoopBStream) LoadIntoPlayer(m_PlayerB, sequence->m_LoopBStream->file);
        if (sequence->m_LoopAStream) LoadIntoPlayer(m_PlayerA, sequence->m_LoopAStream->file);
        // A streamed song has no handle, so the caller gets a default one.
        return SoundHandle();
    }
    // Sound-based pieces take the stored music volume at once. The caller gets a copy of the intro
    // handle.
    SetSongVolume(s_MusicVolume, 0);
    return sequence->m_Intro ? *sequence->m_Intro : SoundHandle();
}

void SoundWizard::StartMusic() {
    if (m_MusicStartBlocked || !m_Sequence) return;
    if (m_Sequence->m_Streamed) {
        if (m_IntroPlayer) SwitchToPlayer(m_IntroPlayer);
    } else if (m_Sequence->m_Intro) {
        Play(*m_Sequence->m_Intro, false, s_MusicVolume);
    }
    // The handler is created even when there is no intro. m_Processes owns it, and Update deletes
    // it once it is done.
    m_Handler = new GrooveSequenceHandler(this, m_Sequence);
    AddProcess(m_Handler);
}

void SoundWizard::StopMusic(bool release) {
    if (!m_Sequence) return;
    // The handler is taken out of the list before it is deleted, so Update never calls a freed
    // process.
    if (release && m_Handler) {
        for (size_t i = 0; i < m_Processes.size(); ++i) {
            if (m_Processes[i] != m_Handler) continue;
            m_Processes.erase(m_Processes.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        delete m_Handler;
        m_Handler = nullptr;
    }
    // The flag is set even when the song is kept, so it stays marked as stopped.
    m_Sequence->m_StopRequested = true;
    if (m_Sequence->m_Streamed) {
        // Only the current player is stopped; the other stream players keep what they loaded.
        if (m_Control) m_Control->Stop();
    } else {
        // Only the intro and loop A are stopped; loop B and the outro are not touched here.
        if (m_Sequence->m_Intro) Stop(*m_Sequence->m_Intro);
        if (m_Sequence->m_LoopA) Stop(*m_Sequence->m_LoopA);
    }
    if (release) ReleaseSong();
}

void SoundWizard::ReleaseSong() {
    if (!m_Sequence) return;
    if (m_Sequence->m_Streamed) {
        ReleaseSongPlayers();
        // For a streamed song the whole music map is cleared, including any other sound marked as
        // music.
        m_MusicIds.clear();
    } else {
        if (m_Sequence->m_Intro) ReleaseSound(*m_Sequence->m_Intro);
        if (m_Sequence->m_Outro) ReleaseSound(*m_Sequence->m_Outro);
        // Each piece is freed through ReleaseSound, which removes its entry from both id maps.
        for (SoundHandle* loop : m_Sequence->m_Loops) ReleaseSound(*loop);
    }
    delete m_Sequence;
    m_Sequence = nullptr;
}

bool SoundWizard::SetSongVolume(int volume, int rampMs) {
    if (!m_Sequence) return false;
    if (m_Sequence->m_Streamed) {
        // A streamed song sets the volume on the current player's audio interface. The value is in
        // hundredths of a decibel, where 0 is full volume.
        if (m_Audio) m_Audio->put_Volume(volume);
        return false;
    }
    // Only these four pieces are set. Loops that are not currently A or B keep their own volume.
    SoundHandle* pieces[] = {m_Sequence->m_Intro, m_Sequence->m_LoopA, m_Sequence->m_LoopB, m_Sequence->m_Outro};
    for (SoundHandle* piece : pieces)
        if (piece && piece->IsValid()) SetVolume(*piece, volume, rampMs);
    return false;
}

void SoundWizard::SetMusicVolume(int volume) {
    s_MusicVolume = volume;
    // The value is stored for later songs, passed to the manager's stream volume, and applied to
    // the current song at once.
    zuSoundManager::GetInstance()->SetMusicStreamVolume(volume);
    if (m_Sequence) SetSongVolume(volume, 0);
}

void SoundWizard::SetMusicMuted(bool muted) {
    m_MusicMuted = muted;
    m_MusicStartBlocked = muted;
    // Muting releases the whole song. Unmuting neither reloads it nor restarts it.
    if (muted) StopMusic(true);
}

bool SoundWizard::LoadMusicFolder(const std::string& folder) {
    // Asking for the same folder again returns false without scanning it again.
    if (folder == m_CurrentFolder) return false;
    m_CurrentFolder = folder;
    m_Playlist.clear();
    for (const char* pattern : {"\\*.ogg", "\\*.mp3"})
        for (zuFileIterator it(folder + pattern, 0), end; it != end; ++it) m_Playlist.push_back(folder + "\\" + *it);
    // m_CurrentFolder is already updated here, so asking for an empty folder again also returns
    // false.
    if (m_Playlist.empty()) return false;
    m_PlaylistPosition = 0;
    return true;
}

bool SoundWizard::StartMusicFolder() {
    if (m_Playlist.empty() || m_MusicMuted) return false;
    m_FolderMusicActive = true;
    // An old position beyond a shorter playlist wraps back to the first track.
    if (m_PlaylistPosition >= m_Playlist.size()) m_PlaylistPosition = 0;
    // The folder-track player is silent in this game: the track is chosen and
    // remembered, nothing more.
    return true;
}

void SoundWizard::StopMusicFolder() { m_FolderMusicActive = false; }
