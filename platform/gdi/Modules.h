#pragma once
// The drawing layer's loadable modules; part of the platform's start-up.
namespace platform {

// "msimg32.dll" with AlphaBlend, GradientFill and TransparentBlt.
void RegisterGdiModules();

namespace gdi {
// Reads fontconfig's configuration and font caches, once per process: when the first font is
// matched, or ahead of that on a thread of the program's start. Callers on other threads wait.
void LoadFontConfiguration();
}  // namespace gdi

}  // namespace platform
