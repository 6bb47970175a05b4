/*
 * Implements the file service: names are resolved through the win32 layer, probed with
 * find-first-file, and searched along a fixed order of places. A process-wide batch memory,
 * guarded by its mutex, caches resolved paths and find results while at least one ReadBatch is
 * alive. The outermost batch end and FilesChanged clear that memory and then tell the registered
 * listeners outside any lock. FindFile uses whatever SetInstallInfo last read; before that call
 * the install folder is ".\" and no optical drives are known.
 */
#include "framework/FileIO.h"

#include "framework/Log.h"
#include "framework/StringUtil.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Registry.h"

#include <sys/stat.h>

#include <cstring>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <unordered_map>

namespace {

// Searches end once a candidate is found; the optical drives are probed at most this far.
const size_t kMaxOpticalDrives = 10;

// Adds a backslash unless the last character is already a separator, so "data" and "data\" are
// both stored as "data\" and RemoveSearchPath matches what AddSearchPath stored.
std::string NormaliseFolder(const std::string& folder) {
    const size_t sep = folder.find_last_of("\\/");
    if (sep == std::string::npos || sep != folder.size() - 1) return folder + "\\";
    return folder;
}

// Text mode as the game's files expect it: the CR of every CR LF is dropped.
std::istream* OpenTextStream(const std::string& path) {
    // Read in binary so the CR bytes reach this loop and are dropped here, not by the library's
    // own text mode.
    std::ifstream file(path, std::ios::binary);
    if (!file) return nullptr;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return nullptr;
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone or final CR stays, so "a\r\nb\r"
        // becomes "a\nb\r".
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text += bytes[i];
    }
    // The caller owns the returned stream; OpenStream hands it to zuManagedStream.
    return new std::istringstream(std::move(text));
}

// What a read batch remembers: resolved names (empty for none) and whether
// a search name was found.
struct BatchMemory {
    std::mutex guard;
    // Number of live ReadBatch objects; lookups are cached only while it is above zero.
    int depth = 0;
    // The open batch's number, 0 when none is open.
    uint32_t serial = 0;
    // Keeps counting across batches, so a closed batch's number is not handed out again until the
    // counter wraps.
    uint32_t lastSerial = 0;
    std::unordered_map<std::string, std::string> resolved;
    std::unordered_map<std::string, bool> found;

    void Forget() {
        resolved.clear();
        found.clear();
    }
    void NewSerial() {
        serial = ++lastSerial;
        // Skips 0 on wraparound, since 0 means that no batch is open.
        if (serial == 0) serial = ++lastSerial;
    }
};

BatchMemory& Batch() {
    static BatchMemory memory;
    return memory;
}

// The caches told when a batch's numbers stop standing.
std::mutex g_ListenerGuard;
std::vector<void (*)()>& BatchEndListeners() {
    static std::vector<void (*)()> listeners;
    return listeners;
}

void TellBatchEnded() {
    std::vector<void (*)()> listeners;
    {
        std::lock_guard<std::mutex> lock(g_ListenerGuard);
        // Copied under the lock and called after it is released, so a listener may add listeners
        // or start a batch without deadlocking.
        listeners = BatchEndListeners();
    }
    for (void (*listener)() : listeners) listener();
}

std::string Resolve(const std::string& name) {
    BatchMemory& batch = Batch();
    {
        std::lock_guard<std::mutex> lock(batch.guard);
        // Outside a batch every lookup goes to the file system.
        if (batch.depth == 0) return win32::ResolvePath(name);
        auto known = batch.resolved.find(name);
        if (known != batch.resolved.end()) return known->second;
    }
    // The resolve runs unlocked so other threads are not held up; two threads may resolve the same
    // name, and emplace keeps the first result.
    std::string path = win32::ResolvePath(name);
    std::lock_guard<std::mutex> lock(batch.guard);
    // A batch that closed in the meantime is not refilled.
    if (batch.depth > 0) batch.resolved.emplace(name, path);
    return path;
}

// True when at least one entry matches; the search handle is closed at once.
bool FindFirst(const std::string& path) {
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(path.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

}  // namespace

zuFileIO::ReadBatch::ReadBatch() {
    BatchMemory& batch = Batch();
    std::lock_guard<std::mutex> lock(batch.guard);
    // Only the outermost batch takes a new number; nested batches share it.
    if (batch.depth++ == 0) batch.NewSerial();
}

zuFileIO::ReadBatch::~ReadBatch() {
    BatchMemory& batch = Batch();
    {
        std::lock_guard<std::mutex> lock(batch.guard);
        // An inner batch closing leaves the memory and the number as they are.
        if (--batch.depth > 0) return;
        batch.serial = 0;
        batch.Forget();
    }
    // Listeners run only when the outermost batch closes.
    TellBatchEnded();
}

void zuFileIO::FilesChanged() {
    BatchMemory& batch = Batch();
    {
        std::lock_guard<std::mutex> lock(batch.guard);
        batch.Forget();
        // With no batch open the number stays 0, but the listeners are told either way.
        if (batch.depth > 0) batch.NewSerial();
    }
    TellBatchEnded();
}

void zuFileIO::AddBatchEndListener(void (*listener)()) {
    if (!listener) return;
    std::lock_guard<std::mutex> lock(g_ListenerGuard);
    std::vector<void (*)()>& listeners = BatchEndListeners();
    // A listener already present is not added twice.
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
}

uint32_t zuFileIO::GetReadBatch() {
    BatchMemory& batch = Batch();
    std::lock_guard<std::mutex> lock(batch.guard);
    return batch.serial;
}

zuFileIO::zuFileIO() { m_OpticalDrives.reserve(kMaxOpticalDrives); }

zuFileIO::~zuFileIO() { m_OpticalDrives.clear(); }

bool zuFileIO::SetInstallInfo(const std::string& keyName, const std::string& installTypeValue,
                              const std::string& installFolderValue, const std::string&,
                              const std::string& extraFolder, bool useExtraFolder, bool recordNames) {
    m_RegistryKey = keyName;
    m_InstallTypeValue = installTypeValue;
    m_InstallFolderValue = installFolderValue;
    m_ExtraFolder = extraFolder;
    m_UseExtraFolder = useExtraFolder;
    GetRegAndPathInformation();
    m_RecordNames = recordNames;
    return true;
}

void zuFileIO::GetRegAndPathInformation() {
    HKEY key = nullptr;
    // Without the key the install type resets to 0, while the install folder keeps its previous
    // value.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, m_RegistryKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        m_InstallType = 0;
    } else {
        DWORD type = 0;
        DWORD installType = 0;
        DWORD size = sizeof(installType);
        if (RegQueryValueExA(key, m_InstallTypeValue.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&installType),
                             &size) == ERROR_SUCCESS &&
            size == sizeof(installType)) {
            m_InstallType = static_cast<int32_t>(installType);
        }
        // The first query passes no buffer and only asks for the size; the extra zero byte keeps a
        // value stored without a terminator ending in one.
        size = 0;
        if (RegQueryValueExA(key, m_InstallFolderValue.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            std::vector<char> folder(size + 1, '\0');
            if (RegQueryValueExA(key, m_InstallFolderValue.c_str(), nullptr, &type,
                                 reinterpret_cast<BYTE*>(folder.data()), &size) == ERROR_SUCCESS) {
                m_InstallFolder = folder.data();
            }
        }
        RegCloseKey(key);
    }

    // Same two-step size query for the drive list: root strings such as "C:\", each ending in a
    // zero, with a final extra zero.
    const DWORD needed = GetLogicalDriveStringsA(0, nullptr);
    std::vector<char> drives(needed + 1, '\0');
    const DWORD length = GetLogicalDriveStringsA(static_cast<DWORD>(drives.size()), drives.data());
    // A failed call, or a list that grew between the two calls, leaves the optical drives as they
    // were.
    if (length == 0 || length >= drives.size()) return;
    for (const char* root = drives.data(); *root; root += std::strlen(root) + 1) {
        // Each optical root keeps its trailing backslash, so FindFile can append the bare name
        // directly.
        if (GetDriveTypeA(root) == DRIVE_CDROM) m_OpticalDrives.push_back(root);
    }
}

void zuFileIO::AddSearchPath(const std::string& folder) { m_SearchPaths.push_back(NormaliseFolder(folder)); }

void zuFileIO::RemoveSearchPath(const std::string& folder) { m_SearchPaths.remove(NormaliseFolder(folder)); }

bool zuFileIO::FileFound(const std::string& path) {
    // A pattern's matches are listed afresh each time.
    if (path.find_first_of("*?") != std::string::npos) return FindFirst(path);
    BatchMemory& batch = Batch();
    {
        std::lock_guard<std::mutex> lock(batch.guard);
        if (batch.depth == 0) return FindFirst(path);
        auto known = batch.found.find(path);
        if (known != batch.found.end()) return known->second;
    }
    const bool found = FindFirst(path);
    std::lock_guard<std::mutex> lock(batch.guard);
    // Same pattern as Resolve: the probe runs unlocked, and its result, miss or hit, is stored
    // only if a batch is still open.
    if (batch.depth > 0) batch.found.emplace(path, found);
    return found;
}

bool zuFileIO::FileExists(const std::string& path) {
    const std::string resolved = Resolve(path);
    struct stat st;
    // An empty resolved path counts as absent without calling stat.
    return !resolved.empty() && ::stat(resolved.c_str(), &st) == 0 && st.st_mode != 0;
}

FILE* zuFileIO::Open(const char* name, const char* mode) {
    if (!name || !*name || !mode) return nullptr;
    // Recording needs the singleton; with no service the open still goes ahead.
    if (zuFileIO* service = GetInstance()) service->RecordFile(name);
    // A mode with 'w' or 'a' resolves through the write path; "r+" still resolves as a read.
    const bool writes = std::strchr(mode, 'w') || std::strchr(mode, 'a');
    const std::string path = writes ? win32::ResolvePathForWrite(name) : Resolve(name);
    FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), mode);
    // A file made may be one a batch remembers as missing.
    if (writes || std::strchr(mode, '+')) FilesChanged();
    // The log shows the name as given, not the resolved path.
    if (!file) g_Log.Log("Unable to open file '%s'.", name);
    return file;
}

void zuFileIO::RecordFile(const std::string& name) {
    if (!m_RecordNames || name.empty()) return;
    // Keyed by the name's hash; a second name with the same hash keeps the first, since emplace
    // does not replace.
    m_RecordedNames.emplace(HashString(name), name);
}

std::string zuFileIO::FindFile(const std::string& name) {
    std::string converted = name;
    std::string bare = name;
    const size_t sep = name.find_last_of("\\/");
    // Separators become backslashes only when the name has a folder part and does not end in one:
    // "maps/a.xml" gives "maps\a.xml" and bare "a.xml", while "maps/" stays as given.
    if (sep != std::string::npos && sep != name.size() - 1) {
        for (char& c : converted) {
            if (c == '/') c = '\\';
        }
        bare = converted.substr(sep + 1);
    }

    // The first hit wins, in this order: the name as given, the bare name, each search folder with
    // the full relative name, then the install folder, the optical drives and the extra folder
    // with the bare name only.
    if (FileFound(converted)) return converted;
    if (FileFound(bare)) return bare;
    for (const std::string& folder : m_SearchPaths) {
        const std::string candidate = folder + converted;
        if (FileFound(candidate)) return candidate;
    }
    if (FileFound(m_InstallFolder + bare)) return m_InstallFolder + bare;

    // No critical-error boxes for empty drives while they are probed.
    std::string found;
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    // No more than kMaxOpticalDrives drives are tried, even if more were listed.
    for (size_t i = 0; i < m_OpticalDrives.size() && i < kMaxOpticalDrives; ++i) {
        const std::string candidate = m_OpticalDrives[i] + bare;
        if (FileFound(candidate)) {
            found = candidate;
            break;
        }
    }
    // The previous mode is restored whether or not a drive matched.
    SetErrorMode(previousMode);
    if (!found.empty()) return found;

    if (m_UseExtraFolder && FileFound(m_ExtraFolder + bare)) return m_ExtraFolder + bare;
    return std::string();
}

zuManagedStream zuFileIO::OpenStream(const std::string& name, int flags) {
    const std::string found = FindFile(name);
    if (found.empty()) {
        g_Log.Log("File not found: '%s'.", name.c_str());
        // A stream with no buffer fails every read, so callers get no null to check.
        return zuManagedStream(new std::istream(nullptr));
    }
    // The candidate found is recorded, not the name requested.
    RecordFile(found);
    const std::string path = Resolve(found);
    std::istream* stream = nullptr;
    if (!path.empty()) {
        if (flags & ZU_FILE_BINARY) {
            std::ifstream* file = new std::ifstream(path, std::ios::in | std::ios::binary);
            stream = file;
        } else {
            stream = OpenTextStream(path);
        }
    }
    // Covers an empty path, a failed open and a failed text read; the badbit makes each one
    // visible to the caller.
    if (!stream || !*stream) {
        g_Log.Log("Unable to open file '%s'.", found.c_str());
        if (!stream) stream = new std::istream(nullptr);
        stream->setstate(std::ios::badbit);
    }
    return zuManagedStream(stream);
}
