#include <windows.h>

#include "machine_id.h"
#include "wide_text.h"

std::string machine_secret(const Os&) {
  // Set when Windows is installed; the 64-bit view, whatever this program's build.
  wchar_t guid[128] = {};
  DWORD size = sizeof guid;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid",
                   RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, guid, &size) == ERROR_SUCCESS && guid[0])
    return from_wide(guid);
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  GetComputerNameW(name, &length);
  return from_wide(std::wstring_view(name, length));
}
