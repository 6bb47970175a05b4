#include "framework/SafeFile.h"

#include "framework/FileIO.h"
#include "framework/Log.h"
#include "platform/win32/FileSystem.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <mutex>
#include <set>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::mutex& LinkMutex() {
    static std::mutex mutex;
    return mutex;
}

// Game names of the folders whose links are followed.
std::vector<std::string>& LinkedFolders() {
    static std::vector<std::string> folders;
    return folders;
}

// Temporary files of this process's writes in progress.
std::set<std::string>& LiveTemporaries() {
    static std::set<std::string> temps;
    return temps;
}

// The temporary file is no longer this process's write in progress.
void Forget(std::string& temp) {
    std::lock_guard<std::mutex> lock(LinkMutex());
    LiveTemporaries().erase(temp);
    temp.clear();
}

// Whether the file is one of this process's writes in progress, whatever
// spelling of its folder it was found through.
bool IsLiveTemporary(const struct stat& file) {
    std::lock_guard<std::mutex> lock(LinkMutex());
    for (const std::string& temp : LiveTemporaries()) {
        struct stat live;
        if (::stat(temp.c_str(), &live) == 0 && live.st_dev == file.st_dev && live.st_ino == file.st_ino) return true;
    }
    return false;
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A link the player made, to a folder of his own, as the followed folder
// itself or a folder directly inside it.
bool IsFollowedLink(const std::string& path) {
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> lock(LinkMutex());
        names = LinkedFolders();
    }
    bool placed = false;
    for (std::string name : names) {
        while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.pop_back();
        const std::string folder = win32::ResolvePathForWrite(name);
        if (!folder.empty() && (path == folder || ParentOf(path) == folder)) placed = true;
    }
    if (!placed) return false;
    struct stat link, target;
    return ::lstat(path.c_str(), &link) == 0 && link.st_uid == ::getuid() && ::stat(path.c_str(), &target) == 0 &&
           S_ISDIR(target.st_mode) && target.st_uid == ::getuid();
}

// A name relative to the working folder must not leave it through a link on
// the way, other than a followed folder; of an absolute name only the file
// itself is judged. The last part is a folder when lastIsFolder is set.
bool PassesThroughLink(const std::string& path, bool lastIsFolder) {
    if (path.empty()) return false;
    if (path[0] == '/') return IsLink(path);
    for (size_t end = path.find('/'); end != std::string::npos; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (end > 0 && IsLink(folder) && !IsFollowedLink(folder)) return true;
    }
    return IsLink(path) && !(lastIsFolder && IsFollowedLink(path));
}

// "<file>.<process>.<n>.tmp": the process number, or 0 for any other name.
long TemporaryOwner(const std::string& name) {
    const std::string tail = ".tmp";
    if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return 0;
    size_t end = name.size() - tail.size();
    long numbers[2] = {0, 0};
    for (long& number : numbers) {
        size_t start = end;
        while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
        if (start == end || start < 2 || name[start - 1] != '.' || end - start > 9) return 0;
        number = std::stol(name.substr(start, end - start));
        end = start - 1;
    }
    return numbers[1];
}

// The stale temporary files of the (resolved) folder.
void RemoveStaleIn(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(dir)) {
        const long owner = TemporaryOwner(entry->d_name);
        if (owner <= 0) continue;
        const std::string file = path + "/" + entry->d_name;
        struct stat st;
        if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (owner == self) {
            if (IsLiveTemporary(st)) continue;
        } else if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH) {
            continue;  // its writer may still be at work
        }
        stale.push_back(file);
    }
    ::closedir(dir);
    for (const std::string& file : stale)
        if (::unlink(file.c_str()) == 0) g_Log.Log("Removed the temporary file '%s' of a write cut short.", file.c_str());
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename itself survives a power cut only once the folder is synced.
void SyncFolder(const std::string& path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

zuSafeFile::~zuSafeFile() { Discard(); }

bool zuSafeFile::IsBehindLink(const std::string& name) {
    std::string folder = name;
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    const std::string path = win32::ResolvePathForWrite(folder);
    return !path.empty() && PassesThroughLink(path, true);
}

void zuSafeFile::FollowLinkedFolders(const std::string& folder) {
    std::lock_guard<std::mutex> lock(LinkMutex());
    for (const std::string& known : LinkedFolders())
        if (known == folder) return;
    LinkedFolders().push_back(folder);
}

void zuSafeFile::RemoveStaleTemporaries(const std::string& name) {
    std::string folder = name;
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    const std::string path = folder.empty() ? std::string() : win32::ResolvePath(folder);
    // Nothing is removed through a link that writes would not follow.
    if (path.empty() || PassesThroughLink(path, true)) return;
    RemoveStaleIn(path);
}

bool zuSafeFile::Open(const std::string& name) {
    Discard();
    m_Name = name;
    m_Target = win32::ResolvePathForWrite(name);
    if (m_Target.empty()) {
        g_Log.Log("Unable to open file '%s'.", name.c_str());
        return false;
    }
    if (PassesThroughLink(m_Target, false)) {
        g_Log.Log("Refusing to write '%s' through a symbolic link.", name.c_str());
        m_Target.clear();
        return false;
    }
    RemoveStaleIn(FolderOf(m_Target));
    // Never opened through a link, never an existing file: a name taken by
    // anything at all is passed over.
    const std::string base = m_Target + "." + std::to_string(::getpid()) + ".";
    for (int attempt = 0; attempt < 100 && !m_File; ++attempt) {
        const std::string temp = base + std::to_string(attempt) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            break;
        }
        m_File = ::fdopen(fd, "w");
        if (!m_File) {
            ::close(fd);
            ::unlink(temp.c_str());
            break;
        }
        m_Temp = temp;
        std::lock_guard<std::mutex> lock(LinkMutex());
        LiveTemporaries().insert(temp);
    }
    if (!m_File) {
        g_Log.Log("Unable to open file '%s'.", name.c_str());
        m_Target.clear();
        return false;
    }
    m_Finished = false;
    return true;
}

bool zuSafeFile::Finish() {
    if (!m_File) return m_Finished;
    bool written = std::fflush(m_File) == 0 && std::ferror(m_File) == 0 && ::fsync(::fileno(m_File)) == 0;
    written = std::fclose(m_File) == 0 && written;
    m_File = nullptr;
    if (!written) {
        g_Log.Log("Unable to write file '%s'.", m_Name.c_str());
        ::unlink(m_Temp.c_str());
        Forget(m_Temp);
        return false;
    }
    m_Finished = true;
    return true;
}

bool zuSafeFile::Replace() {
    if (!m_Finished) return false;
    m_Finished = false;
    // A link planted while the file was written is refused as well.
    if (PassesThroughLink(FolderOf(m_Target), true) || IsLink(m_Target) ||
        ::rename(m_Temp.c_str(), m_Target.c_str()) != 0) {
        g_Log.Log("Unable to write file '%s'.", m_Name.c_str());
        ::unlink(m_Temp.c_str());
        Forget(m_Temp);
        return false;
    }
    Forget(m_Temp);
    SyncFolder(m_Target);
    zuFileIO::FilesChanged();
    return true;
}

void zuSafeFile::Discard() {
    if (m_File) std::fclose(m_File);
    m_File = nullptr;
    if (!m_Temp.empty()) ::unlink(m_Temp.c_str());
    Forget(m_Temp);
    m_Finished = false;
}
