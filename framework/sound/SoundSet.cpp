#include "framework/sound/SoundSet.h"

#include "framework/App.h"
#include "framework/FileIO.h"
#include "framework/FileIterator.h"
#include "framework/StringUtil.h"

#include "framework/sound/SoundWizard.h"
#include "framework/Random.h"
#include "graphics/Camera.h"
#include "world/World.h"
#include "platform/win32/FileSystem.h"

#include <mutex>

namespace {

int32_t GroupKey(const std::string& name) { return HashString(ToLower(name)); }

// The WAV names of each folder read so far. Every worker loads the same voice
// folder as he enters the world, so a loaded site would otherwise list it once
// a worker; a listing is read again when the folder's entries changed.
// Within the file service's read batch a folder is looked at once: its
// listing then stands for the rest of the batch, a folder that is missing or
// was changed a moment ago as well (a worker's voice folder may not exist, and
// a hundred workers would each search for it again).
struct FolderListing {
    win32::FolderStamp stamp;
    std::vector<std::string> names;
    uint32_t checkedInBatch = 0;
};

std::vector<std::string> ListWavFiles(const std::string& folder) {
    static std::mutex guard;
    static std::map<std::string, FolderListing> listings;
    const uint32_t batch = zuFileIO::GetReadBatch();
    {
        std::lock_guard<std::mutex> lock(guard);
        auto known = listings.find(folder);
        if (batch != 0 && known != listings.end() && known->second.checkedInBatch == batch) return known->second.names;
    }
    const win32::FolderStamp stamp = win32::GetFolderStamp(folder);
    std::lock_guard<std::mutex> lock(guard);
    auto known = listings.find(folder);
    if (known != listings.end() && stamp.settled && known->second.stamp == stamp) {
        known->second.checkedInBatch = batch;
        return known->second.names;
    }
    std::vector<std::string> names;
    for (zuFileIterator it(folder + "/*.wav", 0), end; it != end; ++it) names.push_back(*it);
    // An unsettled stamp never equals a later one: outside this batch the
    // folder is listed again.
    if (stamp.settled || batch != 0) listings[folder] = FolderListing{stamp, names, batch};
    else if (known != listings.end()) listings.erase(known);
    return names;
}

}  // namespace

SoundGroup::~SoundGroup() {
    SoundWizard* wizard = SoundWizard::GetInstance();
    for (SoundHandle* member : m_Members) {
        if (wizard) {
            wizard->Stop(*member);
            wizard->ReleaseSound(*member);
        }
        delete member;
    }
}

SoundSet::~SoundSet() {
    for (auto& [key, group] : m_Groups) delete group;
}

int SoundSet::LoadFolder(const std::string& folder) {
    SoundWizard* wizard = SoundWizard::GetInstance();
    int added = 0;
    if (!wizard) return 0;
    for (const std::string& f : ListWavFiles(folder)) {
        const std::string path = folder + "/" + f;
        const size_t p = f.find('_');
        const size_t dot = f.rfind('.');
        if (p == std::string::npos || p == 0 || dot == std::string::npos || p >= dot) continue;
        const std::string groupName = f.substr(0, p);
        SoundGroup* group = FindGroup(groupName);
        if (!group) {
            group = new SoundGroup(ToLower(groupName));
            if (!AddGroup(group)) {
                delete group;
                continue;
            }
        }
        SoundHandle handle = wizard->CreateSound(ToLower(path), false, true, D3DVECTOR{0, 0, 0}, 100.0f, 4.0f, false);
        if (!handle.IsValid()) continue;
        handle.name = ToLower(f.substr(p + 1, dot - p - 1));
        group->m_Members.push_back(new SoundHandle(handle));
        ++added;
    }
    m_Count += added;
    return added;
}

SoundGroup* SoundSet::FindGroup(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = m_Groups.find(GroupKey(name));
    return it == m_Groups.end() ? nullptr : it->second;
}

bool SoundSet::AddGroup(SoundGroup* group) {
    if (!group || group->m_Name.empty()) return false;
    const int32_t key = GroupKey(group->m_Name);
    if (m_Groups.count(key)) return false;
    m_Groups[key] = group;
    return true;
}

void SoundSet::PlaceAndPlay(SoundGroup* group, int index, D3DVECTOR& position) {
    SoundWizard* wizard = SoundWizard::GetInstance();
    // A position with x or y at exactly 0 means "where the camera is"; the
    // caller's vector receives the camera's place. Without a world it stays.
    if (position.x == 0.0f || position.y == 0.0f) {
        zuApp* app = zuApp::GetInstance();
        zuWorld* world = app ? app->GetWorld() : nullptr;
        zuCamera* camera = world ? world->GetCamera() : nullptr;
        if (camera) position = *camera->GetPosition();
    }
    wizard->SetPosition(*group->m_Members[index], position);
    wizard->Play(*group->m_Members[index], false, 0);
    group->m_LastPlayed = index;
}

SoundHandle SoundSet::PlayRandom(const std::string& groupName, D3DVECTOR& position) {
    SoundGroup* group = FindGroup(groupName);
    SoundWizard* wizard = SoundWizard::GetInstance();
    if (!group || group->m_Members.empty() || !wizard) return SoundHandle();
    for (SoundHandle* member : group->m_Members)
        if (wizard->IsPlaying(*member)) return *member;
    const int count = static_cast<int>(group->m_Members.size());
    int i = RandomInt(count);
    while (count > 1 && i == group->m_LastPlayed) i = RandomInt(count);
    PlaceAndPlay(group, i, position);
    return *group->m_Members[i];
}

SoundHandle SoundSet::PlayNamed(const std::string& groupName, const std::string& member, D3DVECTOR& position) {
    if (groupName.empty() || member.empty() || !SoundWizard::GetInstance()) return SoundHandle();
    SoundGroup* group = FindGroup(groupName);
    if (!group) return SoundHandle();
    for (size_t i = 0; i < group->m_Members.size(); ++i) {
        const std::string& name = group->m_Members[i]->name;
        if (name.empty() || name != member) continue;
        PlaceAndPlay(group, static_cast<int>(i), position);
        return *group->m_Members[i];
    }
    return SoundHandle();
}

SoundHandle SoundSet::GetSound(const std::string& groupName, const std::string& member) {
    if (groupName.empty() || member.empty()) return SoundHandle();
    SoundGroup* group = FindGroup(groupName);
    if (!group) return SoundHandle();
    for (SoundHandle* handle : group->m_Members)
        if (!handle->name.empty() && handle->name == member) return *handle;
    return SoundHandle();
}

void SoundSet::StopAll() {
    SoundWizard* wizard = SoundWizard::GetInstance();
    if (!wizard) return;
    for (auto& [key, group] : m_Groups)
        for (SoundHandle* member : group->m_Members)
            if (wizard->IsPlaying(*member)) wizard->Stop(*member);
}
