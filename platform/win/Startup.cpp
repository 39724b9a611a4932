#include "platform/win/Startup.h"

#include <mutex>

#include "platform/display/Display.h"
#include "platform/gdi/Modules.h"
#include "platform/system/Modules.h"
#include "platform/win/Accessibility.h"
#include "platform/win/Controls.h"
#include "platform/win/Hooks.h"
#include "platform/win/Menu.h"
#include "platform/win/WindowManager.h"

namespace platform {

void RegisterWindowModules() {
  RegisterModule("user32.dll",
                 {Export("SetLayeredWindowAttributes", &win::SetLayeredWindowAttributes),
                  Export("GetLayeredWindowAttributes", &win::GetLayeredWindowAttributes),
                  Export("UpdateLayeredWindow", &win::UpdateLayeredWindow),
                  Export("AnimateWindow", &win::AnimateWindow),
                  Export("GetScrollBarInfo", &win::GetScrollBarInfo),
                  Export("SetMenuInfo", &win::SetMenuInfo)},
                 true);
  RegisterAccessibilityModule();
}

void StartPlatform() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterSystemModules();
    RegisterGdiModules();
    RegisterWindowModules();
  });
}

void BeginDesktop() {
  // The display's thread loads the SDL library first, and the loader holds its lock for the
  // whole load (some 15 ms). Each thread-local object with a destructor registers it at its thread's
  // first use, which takes that lock: the caller's message queue and hook chains, the first two its
  // windows need, are made before the load rather than in the middle of it.
  wm::CurrentQueue();
  wm::MakeThreadHookChains();
  BeginOpeningDisplay(gdi::LoadFontConfiguration);
}

}  // namespace platform
