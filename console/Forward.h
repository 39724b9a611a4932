#pragma once
// The console ground's classes for headers that hold them by pointer or reference only.
struct TDeviceLinks;
struct TLinkSettings;
struct TScreenFrame;
struct TTimedPowerFields;
class TConsole;
