#pragma once
// The accessibility high-contrast setting, read with SystemParametersInfo (SPI_GETHIGHCONTRAST)
// and set with SPI_SETHIGHCONTRAST: off on a fresh desktop.
#include "platform/win/Hooks.h"

namespace win {

constexpr UINT SPI_SETHIGHCONTRAST = 0x0043;
constexpr DWORD HCF_HIGHCONTRASTON = 0x00000001;
constexpr DWORD HCF_AVAILABLE = 0x00000002;

struct HIGHCONTRAST {
  UINT cbSize = sizeof(HIGHCONTRAST);
  DWORD dwFlags = 0;
  LPSTR lpszDefaultScheme = nullptr;
};

// Whether high contrast is on, as the painters that follow it ask.
bool IsHighContrastOn();

}  // namespace win
