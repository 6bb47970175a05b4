// Our stand-in for the registry reads of the install information. There is no
// registry here: the keys come from an optional settings file in the working
// folder ("registry.ini"); without it every key is "not found", so the game's
// defaults hold.
//
// The file holds sections named by the full key and name=value lines:
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Company\Game]
//   INSTALLTYPE=dword:00000001
//   FULLINSTALLPATH=install\ (a prefix, used as written)
// Key and value names match without regard to case, as in the registry.
#pragma once

#include "platform/win32/FileSystem.h"

#include <string>

struct HKEY__;
typedef HKEY__* HKEY;
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)

#define KEY_READ 0x20019
#define REG_NONE 0
#define REG_SZ 1
#define REG_DWORD 4

LONG RegOpenKeyExA(HKEY parent, LPCSTR subKey, DWORD options, DWORD access, HKEY* result);
// With data null, reports the size the value needs (strings with their zero).
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
LONG RegCloseKey(HKEY key);

namespace win32 {

// For tests: the settings file to read instead of "registry.ini".
void SetRegistryFile(const std::string& path);

}  // namespace win32
