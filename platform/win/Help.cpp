/*
 * Appends help requests to one mutex-guarded list shared by all threads, and keeps context help
 * ids on the windows themselves.
 */
#include "platform/win/Help.h"

#include <mutex>

#include "platform/win/Window.h"

namespace {

std::mutex g_helpMutex;
std::vector<platform::WinHelpCall> g_calls;

// Kept as a window property: few windows have one, and it goes with the window.
constexpr const char* kContextHelpProp = "vw.ContextHelpId";

}  // namespace

namespace win {

BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, ULONG_PTR data) {
  std::lock_guard lock(g_helpMutex);
  // A null file name is stored as an empty string, so the record can't tell the two apart.
  g_calls.push_back({hwnd, helpFile ? helpFile : "", command, data});
  return TRUE;
}

BOOL SetWindowContextHelpId(HWND hwnd, DWORD contextId) {
  if (!IsWindow(hwnd)) return FALSE;
  // Zero means no id, so the property goes; a later read finds none and gives 0 again.
  if (contextId == 0) {
    RemoveProp(hwnd, kContextHelpProp);
    return TRUE;
  }
  // The number itself travels as the handle value, so there is nothing to free.
  return SetProp(hwnd, kContextHelpProp, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(contextId)));
}

DWORD GetWindowContextHelpId(HWND hwnd) {
  return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(GetProp(hwnd, kContextHelpProp)));
}

}  // namespace win

namespace platform {

std::vector<WinHelpCall> WinHelpCalls() {
  std::lock_guard lock(g_helpMutex);
  // Copied before the lock is released, so later calls don't alter the caller's list.
  return g_calls;
}

void ClearWinHelpCalls() {
  std::lock_guard lock(g_helpMutex);
  g_calls.clear();
}

}  // namespace platform
