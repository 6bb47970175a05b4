#include "framework/SafeFile.h"

#include "framework/Log.h"
#include "platform/win32/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A name relative to the working folder must not leave it through a link on
// the way; of an absolute name only the file itself is judged.
bool PassesThroughLink(const std::string& path) {
    if (path.empty()) return false;
    if (path[0] == '/') return IsLink(path);
    for (size_t end = path.find('/'); end != std::string::npos; end = path.find('/', end + 1))
        if (end > 0 && IsLink(path.substr(0, end))) return true;
    return IsLink(path);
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
    const std::string path = win32::ResolvePathForWrite(name);
    return !path.empty() && PassesThroughLink(path);
}

bool zuSafeFile::Open(const std::string& name) {
    Discard();
    m_Name = name;
    m_Target = win32::ResolvePathForWrite(name);
    if (m_Target.empty()) {
        g_Log.Log("Unable to open file '%s'.", name.c_str());
        return false;
    }
    if (PassesThroughLink(m_Target)) {
        g_Log.Log("Refusing to write '%s' through a symbolic link.", name.c_str());
        m_Target.clear();
        return false;
    }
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
        m_Temp.clear();
        return false;
    }
    m_Finished = true;
    return true;
}

bool zuSafeFile::Replace() {
    if (!m_Finished) return false;
    m_Finished = false;
    // A link planted while the file was written is refused as well.
    if (PassesThroughLink(FolderOf(m_Target)) || IsLink(m_Target) ||
        ::rename(m_Temp.c_str(), m_Target.c_str()) != 0) {
        g_Log.Log("Unable to write file '%s'.", m_Name.c_str());
        ::unlink(m_Temp.c_str());
        m_Temp.clear();
        return false;
    }
    m_Temp.clear();
    SyncFolder(m_Target);
    return true;
}

void zuSafeFile::Discard() {
    if (m_File) std::fclose(m_File);
    m_File = nullptr;
    if (!m_Temp.empty()) ::unlink(m_Temp.c_str());
    m_Temp.clear();
    m_Finished = false;
}
