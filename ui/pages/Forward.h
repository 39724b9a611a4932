#pragma once
// The page controls and the status bar for headers that hold them by pointer or reference only.
class TcxPageControl;
class TcxTabSheet;
class TdxStatusBar;
