// A sound bank: the WAV files of one folder in groups of interchangeable
// sounds (group_member.wav), played at random or by member name.
#pragma once

#include "framework/sound/SoundHandle.h"
#include "platform/dsound/DSound.h"

#include <map>
#include <string>
#include <vector>

class SoundGroup {
public:
    explicit SoundGroup(std::string name) : m_Name(std::move(name)) {}
    ~SoundGroup();
    SoundGroup(const SoundGroup&) = delete;
    SoundGroup& operator=(const SoundGroup&) = delete;

    std::string m_Name;
    std::vector<SoundHandle*> m_Members;
    int32_t m_LastPlayed = -1;
};

class SoundSet {
public:
    SoundSet() = default;
    ~SoundSet();
    SoundSet(const SoundSet&) = delete;
    SoundSet& operator=(const SoundSet&) = delete;

    int LoadFolder(const std::string& folder);
    SoundGroup* FindGroup(const std::string& name);
    bool AddGroup(SoundGroup* group);
    SoundHandle PlayRandom(const std::string& group, D3DVECTOR& position);
    SoundHandle PlayNamed(const std::string& group, const std::string& member, D3DVECTOR& position);
    SoundHandle GetSound(const std::string& group, const std::string& member);
    void StopAll();

    int GetCount() const { return m_Count; }
    size_t GetGroupCount() const { return m_Groups.size(); }

private:
    void PlaceAndPlay(SoundGroup* group, int index, D3DVECTOR& position);

    std::map<int32_t, SoundGroup*> m_Groups;
    int32_t m_Count = 0;
};
