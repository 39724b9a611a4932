/*
 * Binds the theme and DWM libraries by name at start-up into tables of entry points and serves
 * themed drawing from them. A wrapper looks its function up by name, passes on copies of the
 * caller's rectangles, and gives a fixed answer when the entry is null. Above the wrappers, a
 * cache holds one theme handle per class, opened on demand and closed when a theme or colour
 * message reaches the hidden window, which then tells the registered notificators. They share one
 * ThemeState, so ThemeAccessStartup has to run before handles are asked for or notificators are
 * made, and ThemeAccessShutdown ends their use.
 */
#include "ui/foundation/themes/ThemeManager.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/classes/Controls.h"
#include "platform/classes/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Modules.h"
#include "platform/system/Version.h"
#include "platform/win/Controls.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

using namespace win;

namespace {

// Indexed by TdxThemeClassId, so the order must follow the enum: tciButton is 0 and gives
// "Button", tciWindow is 24 and gives "Window".
constexpr const char* kDefaultClassNames[ThemeClassIdCount] = {
    "Button",     "Clock",     "ComboBox", "Edit",     "ExplorerBar", "Header",    "ListBox",
    "ListView",   "Menu",      "Page",     "Progress", "Rebar",       "ScrollBar", "Spin",
    "StartPanel", "Status",    "Tab",      "TaskBand", "TaskBar",     "ToolBar",   "ToolTip",
    "TrackBar",   "TrayNotify", "TreeView", "Window"};

// Every entry point the library binds; only some have wrappers, the others are bound for callers
// that may want them and cost nothing while unused.
constexpr const char* kThemeEntryNames[] = {
    "OpenThemeData", "CloseThemeData", "GetWindowTheme", "SetWindowTheme", "DrawThemeBackground",
    "DrawThemeEdge", "DrawThemeIcon", "DrawThemeParentBackground", "DrawThemeText", "DrawThemeTextEx",
    "GetThemeBackgroundContentRect", "GetThemeBackgroundRegion", "GetThemeBackgroundExtent", "GetThemeBool",
    "GetThemeColor", "GetThemeDocumentationProperty", "GetThemeEnumValue", "GetThemeFilename", "GetThemeFont",
    "GetThemeInt", "GetThemeIntList", "GetThemeMargins", "GetThemeMetric", "GetThemePartSize", "GetThemePosition",
    "GetThemePropertyOrigin", "GetThemeRect", "GetThemeString", "GetThemeTextExtent", "GetThemeTextMetrics",
    "HitTestThemeBackground", "IsThemePartDefined", "IsThemeBackgroundPartiallyTransparent", "GetThemeSysBool",
    "GetThemeSysColor", "GetThemeSysColorBrush", "GetThemeSysFont", "GetThemeSysInt", "GetThemeSysSize",
    "GetThemeSysString", "IsAppThemed", "IsThemeActive", "GetCurrentThemeName", "GetThemeAppProperties",
    "SetThemeAppProperties", "EnableThemeDialogTexture", "IsThemeDialogTextureEnabled", "BufferedPaintInit",
    "BufferedPaintUnInit", "BeginBufferedPaint", "EndBufferedPaint", "BufferedPaintSetAlpha"};
constexpr int kThemeEntryCount = static_cast<int>(std::size(kThemeEntryNames));

// Positions matter: IsDwmCompositionOn reads entry 7, DwmIsCompositionEnabled, by its index, so a
// name inserted before that one would make it call a different function.
constexpr const char* kDwmEntryNames[] = {
    "DwmDefWindowProc", "DwmEnableBlurBehindWindow", "DwmEnableComposition", "DwmEnableMMCSS",
    "DwmExtendFrameIntoClientArea", "DwmGetColorizationColor", "DwmGetWindowAttribute", "DwmIsCompositionEnabled",
    "DwmSetWindowAttribute", "DwmSetIconicThumbnail", "DwmSetIconicLivePreviewBitmap", "DwmInvalidateIconicBitmaps"};

// A null Handle with a non-empty ClassList is a valid state: ReleaseAllThemeHandles leaves it
// behind so that the next open uses the same list.
struct TdxThemeData {
  HTHEME Handle = nullptr;
  std::string ClassList;
};

struct ThemeState {
  HMODULE Library = nullptr;
  FARPROC Entries[kThemeEntryCount] = {};
  bool ThemesActive = false;
  // Holds plain pointers that it does not own; each notificator takes itself out in its
  // destructor. The list exists only between start-up and shutdown, and only when the theme
  // library was loaded.
  std::vector<TdxThemeChangedNotificator*>* Notificators = nullptr;
  TdxThemeChangedEventReceiver* Receiver = nullptr;
  TdxThemeData Cache[ThemeClassIdCount];
  HMODULE DwmLibrary = nullptr;
  FARPROC DwmEntries[std::size(kDwmEntryNames)] = {};
};

// A function-local static, built on the first call, so callers do not depend on the order in which
// global objects are initialised.
ThemeState& State() {
  static ThemeState state;
  return state;
}

// Finds the entry by comparing names one after another. The cast is unchecked, so Proc has to
// match the signature of the named function. A name that is not in the table gives null, just as a
// function the library does not export does, so a misspelt name silently takes the wrapper's
// fallback.
template <class Proc>
Proc Entry(const char* Name) {
  for (int i = 0; i < kThemeEntryCount; ++i)
    if (std::string_view(kThemeEntryNames[i]) == Name) return reinterpret_cast<Proc>(State().Entries[i]);
  return nullptr;
}

std::string UpperCase(std::string S) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // signed char holds for bytes above 127.
  for (char& c : S) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return S;
}

bool ThemeClassListsEqual(const std::string& A, const std::string& B) { return UpperCase(A) == UpperCase(B); }

}  // namespace

// ---- wrappers -------------------------------------------------------------------------------------

bool IsUxThemeBound() { return State().Library != nullptr; }

HTHEME UxOpenThemeData(HWND Window, const char* ClassList) {
  auto proc = Entry<OpenThemeDataProc>("OpenThemeData");
  return proc ? proc(Window, ClassList) : nullptr;
}

HRESULT UxCloseThemeData(HTHEME Theme) {
  auto proc = Entry<CloseThemeDataProc>("CloseThemeData");
  return proc ? proc(Theme) : E_NOTIMPL;
}

// The parameter State hides the function State() in this and the similar wrappers, so the table is
// reached through Entry.
HRESULT UxDrawThemeBackground(HTHEME Theme, HDC DC, int Part, int State, const TRect& Rect, const TRect* ClipRect) {
  auto proc = Entry<DrawThemeBackgroundProc>("DrawThemeBackground");
  if (!proc) return E_NOTIMPL;
  RECT r = Rect, clip{};
  // A null ClipRect stays null in the call; passing the empty rectangle instead would mean a clip
  // of no size, not the absence of one.
  if (ClipRect) clip = *ClipRect;
  return proc(Theme, DC, Part, State, &r, ClipRect ? &clip : nullptr);
}

HRESULT UxDrawThemeText(HTHEME Theme, HDC DC, int Part, int State, const String& Text, int CharCount,
                        DWORD TextFlags, DWORD TextFlags2, const TRect& Rect) {
  auto proc = Entry<DrawThemeTextProc>("DrawThemeText");
  if (!proc) return E_NOTIMPL;
  RECT r = Rect;
  return proc(Theme, DC, Part, State, Text.c_str(), CharCount, TextFlags, TextFlags2, &r);
}

HRESULT UxGetThemeBackgroundContentRect(HTHEME Theme, HDC DC, int Part, int State, const TRect& BoundingRect,
                                        TRect& ContentRect) {
  auto proc = Entry<GetThemeBackgroundContentRectProc>("GetThemeBackgroundContentRect");
  if (!proc) return E_NOTIMPL;
  RECT bounds = BoundingRect, content{};
  HRESULT hr = proc(Theme, DC, Part, State, &bounds, &content);
  // ContentRect is written only on S_OK, so after any other result the caller still has the value
  // it passed in.
  if (hr == S_OK) ContentRect = content;
  return hr;
}

HRESULT UxGetThemePartSize(HTHEME Theme, HDC DC, int Part, int State, const TRect* Rect, THEMESIZE SizeKind,
                           TSize& Size) {
  auto proc = Entry<GetThemePartSizeProc>("GetThemePartSize");
  if (!proc) return E_NOTIMPL;
  RECT r{};
  if (Rect) r = *Rect;
  SIZE s{};
  HRESULT hr = proc(Theme, DC, Part, State, Rect ? &r : nullptr, SizeKind, &s);
  if (hr == S_OK) Size = s;
  return hr;
}

HRESULT UxGetThemeBackgroundRegion(HTHEME Theme, HDC DC, int Part, int State, const TRect& Rect, HRGN& Region) {
  // Cleared before the lookup, so the caller sees a null region even when the entry point is
  // missing.
  Region = nullptr;
  auto proc = Entry<GetThemeBackgroundRegionProc>("GetThemeBackgroundRegion");
  if (!proc) return E_NOTIMPL;
  RECT r = Rect;
  return proc(Theme, DC, Part, State, &r, &Region);
}

HRESULT UxDrawThemeEdge(HTHEME Theme, HDC DC, int Part, int State, const TRect& DestRect, UINT Edge, UINT Flags,
                        TRect* ContentRect) {
  auto proc = Entry<DrawThemeEdgeProc>("DrawThemeEdge");
  if (!proc) return E_NOTIMPL;
  RECT dest = DestRect, content{};
  // The content rectangle is requested only when the caller wants it, and copied back only on
  // success.
  HRESULT hr = proc(Theme, DC, Part, State, &dest, Edge, Flags, ContentRect ? &content : nullptr);
  if (hr == S_OK && ContentRect) *ContentRect = content;
  return hr;
}

bool UxIsThemeBackgroundPartiallyTransparent(HTHEME Theme, int Part, int State) {
  auto proc = Entry<IsThemeBackgroundPartiallyTransparentProc>("IsThemeBackgroundPartiallyTransparent");
  return proc && proc(Theme, Part, State);
}

HRESULT UxDrawThemeParentBackground(HWND Window, HDC DC, const TRect* Rect) {
  auto proc = Entry<DrawThemeParentBackgroundProc>("DrawThemeParentBackground");
  if (!proc) return E_NOTIMPL;
  // Remembered before the call and selected again afterwards whatever the result, so a failed call
  // does not leave a changed font for the fallback painting either.
  HGDIOBJ font = GetCurrentObject(DC, OBJ_FONT);
  RECT r{};
  if (Rect) r = *Rect;
  HRESULT hr = proc(Window, DC, Rect ? &r : nullptr);
  if (font) SelectObject(DC, font);
  return hr;
}

HRESULT UxGetThemeColor(HTHEME Theme, int Part, int State, int PropId, COLORREF& Color) {
  auto proc = Entry<GetThemeColorProc>("GetThemeColor");
  return proc ? proc(Theme, Part, State, PropId, &Color) : E_NOTIMPL;
}

bool UxIsThemeActive() {
  auto proc = Entry<IsThemeActiveProc>("IsThemeActive");
  return proc && proc();
}

HRESULT UxGetCurrentThemeName(char* FileName, int FileNameChars, char* ColorBuff, int ColorChars, char* SizeBuff,
                              int SizeChars) {
  auto proc = Entry<GetCurrentThemeNameProc>("GetCurrentThemeName");
  return proc ? proc(FileName, FileNameChars, ColorBuff, ColorChars, SizeBuff, SizeChars) : E_NOTIMPL;
}

HPAINTBUFFER UxBeginBufferedPaint(HDC TargetDC, const TRect& TargetRect, BP_BUFFERFORMAT Format,
                                  const BP_PAINTPARAMS* PaintParams, HDC& PaintDC) {
  // Set first, so that without the entry point the caller gets a null DC together with the null
  // buffer.
  PaintDC = nullptr;
  auto proc = Entry<BeginBufferedPaintProc>("BeginBufferedPaint");
  if (!proc) return nullptr;
  RECT r = TargetRect;
  return proc(TargetDC, &r, Format, PaintParams, &PaintDC);
}

HRESULT UxEndBufferedPaint(HPAINTBUFFER BufferedPaint, bool UpdateTarget) {
  auto proc = Entry<EndBufferedPaintProc>("EndBufferedPaint");
  return proc ? proc(BufferedPaint, UpdateTarget) : E_NOTIMPL;
}

HRESULT UxBufferedPaintSetAlpha(HPAINTBUFFER BufferedPaint, const TRect* Rect, BYTE Alpha) {
  auto proc = Entry<BufferedPaintSetAlphaProc>("BufferedPaintSetAlpha");
  if (!proc) return E_NOTIMPL;
  RECT r{};
  if (Rect) r = *Rect;
  return proc(BufferedPaint, Rect ? &r : nullptr, Alpha);
}

// ---- theme manager ----------------------------------------------------------------------------------

const char* ThemeClassName(TdxThemeClassId ClassId) { return kDefaultClassNames[ClassId]; }

// Opens the listed classes as it checks them and leaves their handles in the cache, stopping at
// the first that fails. With an empty set it opens nothing, which is what lets AcquireThemeHandle
// call it without endless recursion.
bool HasVisualStyles(TdxThemeClassIds ClassIds) {
  if (!State().ThemesActive || !IsUxThemeBound()) return false;
  for (int id = 0; id < ThemeClassIdCount; ++id)
    if (ClassIds.Contains(static_cast<TdxThemeClassId>(id)) && !AcquireThemeHandle(static_cast<TdxThemeClassId>(id)))
      return false;
  return true;
}

bool IsThemeClassAvailable(TdxThemeClassId ClassId) {
  return State().ThemesActive && IsUxThemeBound() && AcquireThemeHandle(ClassId) != nullptr;
}

// The cache keeps ownership of the returned handle. It is good only until the entry is released,
// reopened with another list or closed by a theme change, so callers should ask again for each use
// rather than store or close it.
HTHEME AcquireThemeHandle(TdxThemeClassId ClassId, const char* ClassList) {
  if (!HasVisualStyles()) return nullptr;
  TdxThemeData& entry = State().Cache[ClassId];
  if (entry.Handle) {
    if (!ClassList || ThemeClassListsEqual(ClassList, entry.ClassList)) return entry.Handle;
    // The old handle is closed before the new list is tried, so if that open fails the entry ends
    // up empty instead of going back to the former handle.
    ReleaseThemeHandle(ClassId);
  }
  // The caller's list wins, then the one kept from the last open, then the default name. If
  // tciButton was opened with a special list and a theme change closed it, a call with a null list
  // opens the special list again, not "Button".
  std::string list = ClassList ? std::string(ClassList) : !entry.ClassList.empty() ? entry.ClassList
                                                                                   : std::string(kDefaultClassNames[ClassId]);
  entry.Handle = UxOpenThemeData(nullptr, list.c_str());
  if (entry.Handle)
    entry.ClassList = list;
  else
    entry.ClassList.clear();
  return entry.Handle;
}

HRESULT ReleaseThemeHandle(TdxThemeClassId ClassId) {
  if (!HasVisualStyles()) return 1;
  TdxThemeData& entry = State().Cache[ClassId];
  if (!entry.Handle) return 0;
  HRESULT hr = UxCloseThemeData(entry.Handle);
  entry.Handle = nullptr;
  // Unlike ReleaseAllThemeHandles, this forgets the list too, so a later open with a null list
  // starts from the default name.
  entry.ClassList.clear();
  return hr;
}

// Does not ask whether visual styles are on, so it also closes handles opened before they were
// switched off.
void ReleaseAllThemeHandles() {
  for (TdxThemeData& entry : State().Cache)
    if (entry.Handle) {
      UxCloseThemeData(entry.Handle);
      entry.Handle = nullptr;
    }
}

bool IsLunaOrRoyaleTheme() {
  if (!HasVisualStyles()) return false;
  std::vector<char> fileName(1024, '\0');
  if (UxGetCurrentThemeName(fileName.data(), 1024, nullptr, 0, nullptr, 0) != S_OK) return false;
  // Guarantees a terminator for the string built below.
  fileName.back() = '\0';
  // The theme library answers a Windows path; the name follows its last separator.
  std::string path(fileName.data());
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
  // taken as the name. A path ending in "\luna.msstyles" becomes "LUNA.MSSTYLES" and matches.
  std::string name = UpperCase(path.substr(path.find_last_of("\\/:") + 1));
  return name == "LUNA.MSSTYLES" || name == "ROYALE.MSSTYLES";
}

bool IsDwmApiLoaded() { return State().DwmLibrary != nullptr; }

bool IsDwmCompositionOn() {
  if (!IsDwmApiLoaded()) return false;
  // Index 7 is the place of DwmIsCompositionEnabled in kDwmEntryNames, counted from 0.
  auto proc = reinterpret_cast<DwmIsCompositionEnabledProc>(State().DwmEntries[7]);
  BOOL enabled = FALSE;
  return proc && proc(&enabled) == S_OK && enabled;
}

// ---- change notification ----------------------------------------------------------------------------

TdxThemeChangedNotificator::TdxThemeChangedNotificator() {
  // The list is made by ThemeAccessStartup; a notificator constructed before that does not join
  // later and hears nothing.
  if (IsUxThemeBound() && State().Notificators) State().Notificators->push_back(this);
}

TdxThemeChangedNotificator::~TdxThemeChangedNotificator() {
  // After shutdown the list pointer is null, so a notificator that outlives the theme access can
  // still be destroyed.
  if (IsUxThemeBound() && State().Notificators) std::erase(*State().Notificators, this);
}

void TdxThemeChangedNotificator::RelayThemeChange() {
  if (OnThemeChanged) OnThemeChanged();
}

TdxThemeChangedEventReceiver::TdxThemeChangedEventReceiver() {
  // The lambda captures this, so the window must not outlive the receiver; the destructor
  // deallocates it.
  FWindowHandle = AllocateHWnd([this](TMessage& Message) { HandleMessage(Message); });
}

TdxThemeChangedEventReceiver::~TdxThemeChangedEventReceiver() {
  // From here on AcquireThemeHandle returns null, so no new handle enters the cache while shutdown
  // empties it.
  State().ThemesActive = false;
  DeallocateHWnd(FWindowHandle);
}

void TdxThemeChangedEventReceiver::HandleMessage(TMessage& Message) {
  if (Message.Msg != WM_THEMECHANGED && Message.Msg != WM_SYSCOLORCHANGE) {
    Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  try {
    // The order matters: old handles are closed first, the active flag is read anew, and only then
    // are the notificators told, so that whatever they acquire belongs to the new theme.
    ReleaseAllThemeHandles();
    DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
    State().ThemesActive = UxIsThemeActive();
    NotifyNotificators();
  } catch (...) {
    // A notificator's failure must not leave the window procedure: the others still get the
    // change next time, and the message loop never sees it.
    if (Application) Application->HandleException(this);
  }
  Message.Result = 0;
}

void TdxThemeChangedEventReceiver::NotifyNotificators() {
  std::vector<TdxThemeChangedNotificator*>* list = State().Notificators;
  // The receiver is created before the list at start-up, so a message arriving in between finds
  // none.
  if (!list) return;
  // Taken before the walk, so notificators appended during it do not lengthen it.
  const std::size_t count = list->size();
  // A notificator may leave (or others join) while it is told; the walk stays inside the list.
  for (std::size_t i = 0; i < count && i < list->size(); ++i) (*list)[i]->RelayThemeChange();
}

TdxThemeChangedEventReceiver* ThemeChangedEventReceiver() { return State().Receiver; }

// ---- start-up and shutdown --------------------------------------------------------------------------

namespace {

// GetProcAddress gives null for a function this system's library does not export; only the wrapper
// of that function then falls back.
void BindThemeEntryPoints() {
  for (int i = 0; i < kThemeEntryCount; ++i) State().Entries[i] = GetProcAddress(State().Library, kThemeEntryNames[i]);
}

}  // namespace

void ThemeAccessStartup() {
  ThemeState& s = State();
  InitCommonControls();
  s.Library = LoadLibrary("UxTheme.dll");
  if (s.Library) BindThemeEntryPoints();

  OSVERSIONINFO version;
  // The desktop window manager came with Windows Vista, version 6.0, so on 5.1 the library is not
  // even tried.
  if (GetVersionEx(&version) && version.dwMajorVersion > 5) {
    s.DwmLibrary = LoadLibrary("dwmapi.dll");
    if (s.DwmLibrary)
      for (std::size_t i = 0; i < std::size(kDwmEntryNames); ++i)
        s.DwmEntries[i] = GetProcAddress(s.DwmLibrary, kDwmEntryNames[i]);
  }

  for (TdxThemeData& entry : s.Cache) entry = {};
  if (s.Library) {
    // Needs the entry points bound above; with an empty table it would answer false.
    s.ThemesActive = UxIsThemeActive();
    s.Receiver = new TdxThemeChangedEventReceiver();
    s.Notificators = new std::vector<TdxThemeChangedNotificator*>();
  }
}

void ThemeAccessShutdown() {
  ThemeState& s = State();
  if (s.Library) {
    // Goes before the list is deleted, so no change message can walk a freed list.
    delete s.Receiver;
    s.Receiver = nullptr;
    for (int id = 0; id < ThemeClassIdCount; ++id) ReleaseThemeHandle(static_cast<TdxThemeClassId>(id));
    // Handles that visual styles being off kept ReleaseThemeHandle from closing go too.
    ReleaseAllThemeHandles();
    delete s.Notificators;
    s.Notificators = nullptr;
  }
  s.ThemesActive = false;
  if (s.DwmLibrary) FreeLibrary(s.DwmLibrary);
  s.DwmLibrary = nullptr;
  for (FARPROC& e : s.DwmEntries) e = nullptr;
  // Freed only after the handles are closed, since closing them calls into this library. The
  // entries are cleared next, so later wrapper calls take their fallback rather than jump into
  // unloaded code.
  if (s.Library) FreeLibrary(s.Library);
  s.Library = nullptr;
  for (FARPROC& e : s.Entries) e = nullptr;
  for (TdxThemeData& entry : s.Cache) entry = {};
}
