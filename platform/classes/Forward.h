#pragma once
// The class library's classes for headers that hold them by pointer or reference only.
struct TGridRect;
class TColorDialog;
class TCustomIniFile;
class TImage;
class TIniFile;
class TLabeledEdit;
class TMainMenu;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TStringGrid;
class TStrings;
class TTcpClient;
class TTimer;
