// File search, attributes, folders and handles over the Linux file system.
#include "platform/win32/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

// Each thread sees its own last error, as GetLastError returns it.
thread_local DWORD t_LastError = ERROR_SUCCESS;
// Only stored and handed back; nothing else reads it.
UINT g_ErrorMode = 0;

// Function-local static, built on first use and filled by SetOpticalDrives.
std::vector<std::string>& OpticalDrives() {
    static std::vector<std::string> drives;
    return drives;
}

// Any errno not listed, including a full disk, becomes ERROR_WRITE_FAULT.
void SetErrorFromErrno(int error) {
    switch (error) {
    case 0: t_LastError = ERROR_SUCCESS; break;
    case ENOENT: t_LastError = ERROR_FILE_NOT_FOUND; break;
    case ENOTDIR: t_LastError = ERROR_PATH_NOT_FOUND; break;
    case EACCES:
    case EPERM: t_LastError = ERROR_ACCESS_DENIED; break;
    case EEXIST: t_LastError = ERROR_ALREADY_EXISTS; break;
    case ENOTEMPTY: t_LastError = ERROR_DIR_NOT_EMPTY; break;
    default: t_LastError = ERROR_WRITE_FAULT; break;
    }
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// ASCII only, so the result does not depend on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Lengths must match: b ending early fails in the loop, and b running longer fails the final
// check.
bool EqualNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (!b[i] || Lower(a[i]) != Lower(b[i])) return false;
    }
    return b[i] == 0;
}

// An empty folder means the working directory, so the name is returned as it is; "/" plus "a"
// gives "/a", not "//a".
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// stat follows links, so a link whose target is missing counts as absent.
bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of folder whose name equals segment without regard to case; the
// smallest by bytes when several do. Empty when none.
std::string FindEntryNoCase(const std::string& folder, const std::string& segment) {
    // An empty folder is read as ".". Taking the smallest name makes the pick independent of
    // readdir order: between "Readme" and "README" it is "README".
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::string();
    std::string best;
    while (dirent* entry = ::readdir(dir)) {
        if (EqualNoCase(segment, entry->d_name) && (best.empty() || best.compare(entry->d_name) > 0)) {
            best = entry->d_name;
        }
    }
    ::closedir(dir);
    return best;
}

// Runs of separators and leading or trailing ones give no empty segments: "a\\\\b/" gives "a" and
// "b".
std::vector<std::string> Segments(const std::string& name) {
    std::vector<std::string> segments;
    std::string current;
    for (char c : name) {
        if (IsSeparator(c)) {
            if (!current.empty()) segments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) segments.push_back(current);
    return segments;
}

// Walks the segments from the start folder; false when one names nothing.
bool ResolveSegments(std::string& path, const std::vector<std::string>& segments, size_t count) {
    // A name spelt as it lies on disk, the usual case, is found with one
    // look-up: every folder on the way then exists as spelt too.
    std::string exact = path;
    for (size_t i = 0; i < count; ++i) exact = Join(exact, segments[i]);
    // Single segments skip the fast path, since the walk needs only one look-up for them anyway.
    if (count > 1 && Exists(exact)) {
        path = exact;
        return true;
    }
    for (size_t i = 0; i < count; ++i) {
        const std::string& segment = segments[i];
        const std::string exact = Join(path, segment);
        // "." and ".." are joined unchecked; a segment that exists as spelt is preferred over a
        // case-insensitive match. On failure path holds a partial result the callers discard.
        if (segment == "." || segment == ".." || Exists(exact)) {
            path = exact;
            continue;
        }
        const std::string match = FindEntryNoCase(path, segment);
        if (match.empty()) return false;
        path = Join(path, match);
    }
    return true;
}

// Reads name[0], so callers pass only non-empty names. A leading separator starts from the root;
// otherwise "" means the working directory.
std::string StartFolder(const std::string& name) { return IsSeparator(name[0]) ? "/" : ""; }

struct FindEntry {
    std::string name;
    DWORD attributes;
    uint64_t size;
};

// The state behind a search handle: a snapshot of the matches taken at FindFirstFileA, and the
// index of the next one to return.
struct FindState {
    std::vector<FindEntry> entries;
    size_t next = 0;
};

// If stat fails the entry stays normal with size 0. Folders get the directory bit instead of the
// normal one, and a clear owner write bit adds read-only.
FindEntry MakeEntry(const std::string& folder, const std::string& name) {
    FindEntry entry{name, FILE_ATTRIBUTE_NORMAL, 0};
    struct stat st;
    if (::stat(Join(folder, name).c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) entry.attributes = FILE_ATTRIBUTE_DIRECTORY;
        else entry.size = static_cast<uint64_t>(st.st_size);
        if (!(st.st_mode & S_IWUSR)) entry.attributes |= FILE_ATTRIBUTE_READONLY;
    }
    return entry;
}

void Fill(const FindEntry& entry, WIN32_FIND_DATAA* data) {
    // Zeroing leaves times and unused fields 0, and with the copy limited to MAX_PATH - 1 the last
    // name byte stays 0. A 5 GiB size, 0x140000000, splits into high 1 and low 0x40000000.
    std::memset(data, 0, sizeof(*data));
    data->dwFileAttributes = entry.attributes;
    data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(entry.size & 0xFFFFFFFFu);
    std::strncpy(data->cFileName, entry.name.c_str(), MAX_PATH - 1);
}

// Case-insensitive first, then shorter first, then plain bytes as the tie-break, so "A" sorts
// before "a" and the order is total.
bool LessByName(const FindEntry& a, const FindEntry& b) {
    const size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = Lower(a.name[i]), y = Lower(b.name[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
    return a.name < b.name;
}

// The offset of one keeps descriptor 0 from becoming a null handle.
HANDLE FdToHandle(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1); }
int HandleToFd(HANDLE handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1); }

}  // namespace

namespace win32 {

// A name of separators only, such as "/", resolves to the root, and an empty relative result
// becomes ".". A trailing separator demands a folder.
std::string ResolvePath(const std::string& name) {
    if (name.empty()) return std::string();
    std::string path = StartFolder(name);
    const std::vector<std::string> segments = Segments(name);
    if (!ResolveSegments(path, segments, segments.size())) return std::string();
    if (path.empty()) path = ".";
    if (IsSeparator(name.back()) && !IsDirectory(path)) return std::string();
    return path;
}

// Only the parent must exist and be a folder. The last segment takes the spelling of an existing
// entry, exact or ignoring case, or else the caller's spelling, so a new file gets it.
std::string ResolvePathForWrite(const std::string& name) {
    if (name.empty() || IsSeparator(name.back())) return std::string();
    std::string path = StartFolder(name);
    const std::vector<std::string> segments = Segments(name);
    if (segments.empty() || !ResolveSegments(path, segments, segments.size() - 1)) return std::string();
    if (!path.empty() && !IsDirectory(path)) return std::string();
    const std::string& last = segments.back();
    if (last == "." || last == "..") return std::string();
    const std::string exact = Join(path, last);
    if (Exists(exact)) return exact;
    const std::string match = FindEntryNoCase(path, last);
    return Join(path, match.empty() ? last : match);
}

FolderStamp GetFolderStamp(const std::string& name) {
    FolderStamp stamp;
    const std::string path = ResolvePath(name);
    struct stat st;
    // A name that does not resolve to a folder gives the default stamp.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return stamp;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    // Adding, removing or renaming an entry moves both times; the later one
    // also catches a folder whose time was set back by hand.
    const timespec& latest = st.st_ctim.tv_sec > st.st_mtim.tv_sec ||
                                     (st.st_ctim.tv_sec == st.st_mtim.tv_sec && st.st_ctim.tv_nsec > st.st_mtim.tv_nsec)
                                 ? st.st_ctim
                                 : st.st_mtim;
    // 12 s and 500 ns give 12000000500.
    stamp.changedNs = int64_t(latest.tv_sec) * 1000000000 + latest.tv_nsec;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // File times come from a coarse clock: a change must lie two seconds back
    // before another change can be told from it by time alone.
    stamp.settled = now.tv_sec - latest.tv_sec >= 2;
    return stamp;
}

// Matching ignores ASCII case; "?" takes any one character and "*" any run. On a mismatch the scan
// returns to the last star and lets it take one more character: "a*c" against "abbc" retries at
// the 'b's and then matches the final 'c'.
bool MatchWildcard(const std::string& pattern, const std::string& name) {
    // "*.*" is every name, with or without a dot, as the system has it.
    if (pattern == "*.*") return true;
    size_t p = 0, n = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

int FileDescriptor(HANDLE file) {
    // Null and invalid handles give -1.
    if (!file || file == INVALID_HANDLE_VALUE) return -1;
    return HandleToFd(file);
}

void SetOpticalDrives(std::vector<std::string> roots) { OpticalDrives() = std::move(roots); }

}  // namespace win32

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
    if (!pattern || !*pattern || !data) {
        t_LastError = ERROR_FILE_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    const std::string text = pattern;
    const size_t sep = text.find_last_of("\\/");
    const std::string last = sep == std::string::npos ? text : text.substr(sep + 1);
    if (last.empty()) {
        t_LastError = ERROR_FILE_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    std::string folder = ".";
    if (sep != std::string::npos) {
        // The folder part keeps its trailing separator, so ResolvePath accepts it only if it is a
        // folder.
        folder = sep == 0 ? "/" : win32::ResolvePath(text.substr(0, sep + 1));
        if (folder.empty()) {
            t_LastError = ERROR_PATH_NOT_FOUND;
            return INVALID_HANDLE_VALUE;
        }
    }
    FindState* state = new FindState;
    // Without wildcards a single entry is found, by exact spelling first and then ignoring case.
    if (last.find_first_of("*?") == std::string::npos) {
        std::string match = last;
        if (!Exists(Join(folder, last))) match = FindEntryNoCase(folder, last);
        if (!match.empty()) state->entries.push_back(MakeEntry(folder, match));
    } else if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            // "." and ".." come from readdir too and are kept when the pattern matches them, as
            // "*" does.
            if (win32::MatchWildcard(last, entry->d_name)) state->entries.push_back(MakeEntry(folder, entry->d_name));
        }
        ::closedir(dir);
        std::sort(state->entries.begin(), state->entries.end(), LessByName);
    }
    // An unreadable folder also ends here as file not found.
    if (state->entries.empty()) {
        delete state;
        t_LastError = ERROR_FILE_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    Fill(state->entries[0], data);
    state->next = 1;
    t_LastError = ERROR_SUCCESS;
    // The handle is the FindState pointer itself; FindClose deletes it.
    return state;
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data) {
    if (!search || search == INVALID_HANDLE_VALUE || !data) return FALSE;
    FindState* state = static_cast<FindState*>(search);
    if (state->next >= state->entries.size()) {
        t_LastError = ERROR_NO_MORE_FILES;
        return FALSE;
    }
    Fill(state->entries[state->next++], data);
    return TRUE;
}

BOOL FindClose(HANDLE search) {
    if (!search || search == INVALID_HANDLE_VALUE) return FALSE;
    delete static_cast<FindState*>(search);
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR name) {
    const std::string path = win32::ResolvePath(name ? name : "");
    if (path.empty()) {
        t_LastError = ERROR_FILE_NOT_FOUND;
        return INVALID_FILE_ATTRIBUTES;
    }
    // With an empty folder Join leaves the resolved path as it is.
    return MakeEntry("", path).attributes;
}

BOOL CreateDirectoryA(LPCSTR name, LPVOID) {
    const std::string path = win32::ResolvePathForWrite(name ? name : "");
    if (path.empty()) {
        t_LastError = ERROR_PATH_NOT_FOUND;
        return FALSE;
    }
    // The final mode is 0777 less the process umask; an existing folder fails with
    // ERROR_ALREADY_EXISTS.
    if (::mkdir(path.c_str(), 0777) != 0) {
        SetErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR name) {
    const std::string path = win32::ResolvePath(name ? name : "");
    if (path.empty()) {
        t_LastError = ERROR_FILE_NOT_FOUND;
        return FALSE;
    }
    if (::rmdir(path.c_str()) != 0) {
        SetErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR name) {
    const std::string path = win32::ResolvePath(name ? name : "");
    if (path.empty() || IsDirectory(path)) {
        // A folder is refused as access denied rather than unlinked.
        t_LastError = path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
        return FALSE;
    }
    if (::unlink(path.c_str()) != 0) {
        SetErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

DWORD GetLastError() { return t_LastError; }

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD, LPVOID, DWORD creation, DWORD, HANDLE) {
    // Used from the crash handler: plain relative or absolute names only, no
    // lookup that would allocate.
    if (!name || !*name) {
        t_LastError = ERROR_FILE_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    // Write alone opens write-only, write with read opens read-write, and anything else read-only.
    // CREATE_NEW fails on an existing file, CREATE_ALWAYS truncates, and other values open only
    // existing files.
    int flags = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
    if (creation == CREATE_ALWAYS) flags |= O_CREAT | O_TRUNC;
    else if (creation == CREATE_NEW) flags |= O_CREAT | O_EXCL;
    // O_CLOEXEC keeps the descriptor out of programs started with exec.
    const int fd = ::open(name, flags | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetErrorFromErrno(errno);
        return INVALID_HANDLE_VALUE;
    }
    return FdToHandle(fd);
}

BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, LPVOID) {
    if (written) *written = 0;
    if (!file || file == INVALID_HANDLE_VALUE) return FALSE;
    const char* bytes = static_cast<const char*>(data);
    DWORD done = 0;
    // Loops over partial writes and retries on EINTR; a zero-byte write counts as failure, and
    // written then reports the bytes already done.
    while (done < size) {
        const ssize_t n = ::write(HandleToFd(file), bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            SetErrorFromErrno(errno);
            if (written) *written = done;
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (written) *written = done;
    return TRUE;
}

BOOL CloseHandle(HANDLE file) {
    if (!file || file == INVALID_HANDLE_VALUE) return FALSE;
    return ::close(HandleToFd(file)) == 0 ? TRUE : FALSE;
}

DWORD GetLogicalDriveStringsA(DWORD bufferLength, LPSTR buffer) {
    DWORD needed = 0;
    for (const std::string& root : OpticalDrives()) needed += static_cast<DWORD>(root.size() + 1);
    // needed counts each root and its terminator but not the final one: a single root "/cd/" needs
    // 5, so a 6-byte buffer is required, 6 is returned when it is too small and 5 after writing.
    if (!buffer || bufferLength < needed + 1) return needed + 1;
    char* out = buffer;
    for (const std::string& root : OpticalDrives()) {
        std::memcpy(out, root.c_str(), root.size() + 1);
        out += root.size() + 1;
    }
    *out = 0;
    return needed;
}

UINT GetDriveTypeA(LPCSTR root) {
    if (!root) return DRIVE_NO_ROOT_DIR;
    for (const std::string& drive : OpticalDrives()) {
        // Roots compare as exact strings, so "/cd" does not match "/cd/".
        if (drive == root) return DRIVE_CDROM;
    }
    // Any other existing folder counts as a fixed drive.
    return IsDirectory(root) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

UINT SetErrorMode(UINT mode) {
    const UINT previous = g_ErrorMode;
    g_ErrorMode = mode;
    return previous;
}

UINT GetErrorMode() { return g_ErrorMode; }
