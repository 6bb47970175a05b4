// Our stand-in for the Win32 file calls the game makes: file search, file
// attributes, folders, plain file handles, the drive list and the error mode.
// Names are Windows names: either slash, any case; they are mapped onto the
// Linux file system one segment at a time without regard to case.
#pragma once

#include "platform/win32/Win32.h"

#include <string>
#include <vector>

typedef void* HANDLE;
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_WRITE_FAULT 29L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_MORE_DATA 234L

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};

// --- file search: '*' and '?' in the last segment, matched without case ------
// Entries come sorted by name; "." and ".." are listed as the system lists them.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);

// --- files and folders ------------------------------------------------------
DWORD GetFileAttributesA(LPCSTR name);
BOOL CreateDirectoryA(LPCSTR name, LPVOID security);
BOOL RemoveDirectoryA(LPCSTR name);
BOOL DeleteFileA(LPCSTR name);
DWORD GetLastError();

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3

// Plain file handles (the crash dump writes through one). Kept free of heap use
// so they work inside a crash handler.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPVOID security, DWORD creation, DWORD flags,
                   HANDLE templateFile);
BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, LPVOID overlapped);
BOOL CloseHandle(HANDLE file);

// --- drives and the error mode ----------------------------------------------
#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

#define SEM_FAILCRITICALERRORS 0x0001

// The root folders, each ending in a separator and a zero byte, the list ending
// in a second zero byte. Returns the length without the final zero, or the size
// needed when the buffer is too small. Linux has no optical drives of this kind,
// so the list is empty unless a test installs drives.
DWORD GetLogicalDriveStringsA(DWORD bufferLength, LPSTR buffer);
UINT GetDriveTypeA(LPCSTR root);
UINT SetErrorMode(UINT mode);
UINT GetErrorMode();

namespace win32 {

// The existing Linux path a Windows-style name (relative or absolute, either
// slash, any case) names, or the empty string when it names nothing. An exact
// match wins over one that differs in case.
std::string ResolvePath(const std::string& name);

// As ResolvePath for a file that is about to be written: the folders must exist,
// the last segment keeps an existing file's spelling or is taken as given.
std::string ResolvePathForWrite(const std::string& name);

// What tells whether a folder's list of entries changed since it was last
// read: its identity and the time its entries last changed. A stamp is only
// worth keeping when settled: a change within the clock's last tick or two
// could be followed by another that leaves the same time.
struct FolderStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t changedNs = 0;
    bool settled = false;
    bool operator==(const FolderStamp&) const = default;
};

// The stamp of the folder a Windows-style name names; unsettled and zero when
// it names no folder.
FolderStamp GetFolderStamp(const std::string& name);

// Case-insensitive match of a name against a pattern with '*' and '?'.
bool MatchWildcard(const std::string& pattern, const std::string& name);

// The file descriptor behind a handle of CreateFileA, or -1.
int FileDescriptor(HANDLE file);

// For tests: folders (Linux paths ending in '/') that the drive list reports as
// optical drives. An empty list restores the machine's own (none).
void SetOpticalDrives(std::vector<std::string> roots);

}  // namespace win32
