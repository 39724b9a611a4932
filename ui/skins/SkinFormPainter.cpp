/*
 * Works out the geometry and state of a skinned window's caption, borders, menu line and scroll
 * bars, and draws them. Calculate reads the window's styles, metrics and rectangles, then derives
 * edge sizes, frame parts, caption layout and scroll bar parts, each step using results of earlier
 * ones. The button list keeps the caption buttons with their hot and pressed state; hit testing
 * and painting both read the bounds stored there. The painter takes its rectangles from the area
 * info, so Calculate has to run before painting or hit testing. Rectangles are in window
 * coordinates, with the window's top left corner at 0,0, except those whose names end in Screen.
 */
#include "ui/skins/SkinFormPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/Gdi.h"
#include "platform/win/Accessibility.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Menu.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/themes/ThemeManager.h"
#include "ui/skins/SkinFormController.h"
#include "ui/skins/SkinInfo.h"

using namespace win;

namespace {

// clNone and clDefault are markers rather than real colours, so they must not reach ColorToRGB as
// a text colour.
bool IsValidColor(TColor C) { return C != clNone && C != clDefault; }

// This and the next two helpers turn a missing skin element into zeros, so the layout code can add
// and compare sizes without testing for null each time.
TSize ElementMinSize(TdxSkinElement* E) { return E ? TSize(E->MinSize()->Width(), E->MinSize()->Height()) : TSize(); }

TSize ElementImageSize(TdxSkinElement* E) { return E ? TSize(E->ImageSize()) : TSize(); }

TRect OffsetsOrNone(TdxSkinElement* E) { return E ? E->ContentOffset()->Rect() : TRect(); }

// Integer division puts an odd spare pixel on the right or bottom: a width of 21 in a space of 30
// starts at 4, leaving 4 pixels before it and 5 after.
TRect CentredIn(const TRect& R, TSize Size) {
  const int x = R.Left + (WidthOfRect(R) - Size.cx) / 2;
  const int y = R.Top + (HeightOfRect(R) - Size.cy) / 2;
  return TRect(x, y, x + Size.cx, y + Size.cy);
}

// The window's sizing frame as the window system draws it.
int SystemFrame(bool Horizontal, DWORD Style, const NONCLIENTMETRICS& Metrics) {
  int frame = GetSystemMetrics(Horizontal ? SM_CXFRAME : SM_CYFRAME);
  // A window without a sizing border has a thinner frame, so one border width comes off the
  // system's figure.
  if (!(Style & WS_THICKFRAME)) frame -= Metrics.iBorderWidth;
  return frame;
}

}  // namespace

// The table is indexed by the icon kind, so its order must match the TdxSkinFormIcon enumeration;
// there is no range check.
UINT SkinFormIconCommand(TdxSkinFormIcon Kind) {
  static constexpr UINT commands[] = {SC_DEFAULT, SC_CONTEXTHELP, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CLOSE};
  return commands[Kind];
}

// Indexed like the command table. Maximize and restore share HTMAXBUTTON because the window system
// has one hit code for that place in the caption.
int SkinFormIconHitTest(TdxSkinFormIcon Kind) {
  static constexpr int codes[] = {HTSYSMENU, HTHELP, HTMINBUTTON, HTMAXBUTTON, HTMAXBUTTON, HTCLOSE};
  return codes[Kind];
}

// ---- caption buttons ----------------------------------------------------------------------------------

bool TdxSkinFormIconInfo::Enabled() const {
  TdxSkinFormNonClientAreaInfo* info = FOwner->Info();
  switch (FKind) {
    case sfiMinimize:
      return (info->Style & WS_MINIMIZEBOX) != 0;
    case sfiMaximize:
      return (info->Style & WS_MAXIMIZEBOX) != 0;
    case sfiClose: {
      HMENU menu = GetSystemMenu(info->Handle(), FALSE);
      // GetMenuState returns -1 when the menu has no close item. All bits are then set, the mask
      // matches, and the button counts as disabled, just as for a greyed item.
      return menu && !(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    }
    default:
      return true;
  }
}

// The order of the tests sets the priority: an inactive window overrides everything, then a button
// that is disabled or not under the cursor is normal. Pressed needs both the remembered button and
// the mouse button being down now, so a pressed button looks normal while the cursor is dragged
// off it.
TdxSkinElementState TdxSkinFormIconInfo::State() const {
  if (!FOwner->Info()->Active) return esActiveDisabled;
  if (FOwner->Hot != this || !Enabled()) return esNormal;
  if (FOwner->Pressed == this && GetAsyncKeyState(VK_LBUTTON) < 0) return esPressed;
  return esHot;
}

TdxSkinFormIconInfo* TdxSkinFormIconInfoList::Find(TdxSkinFormIcon Kind) const {
  for (const auto& b : FItems)
    if (b->Kind() == Kind) return b.get();
  return nullptr;
}

// Brings the list in line with the wanted set, one bit per kind. Buttons that stay keep their
// objects, so Hot and Pressed remain valid across a recalculation.
void TdxSkinFormIconInfoList::Keep(TdxSkinFormIcons Visible) {
  std::erase_if(FItems, [&](const std::unique_ptr<TdxSkinFormIconInfo>& b) {
    if (Visible & (1u << b->Kind())) return false;
    // Hot and Pressed are plain pointers into the list; they have to be cleared before the erase
    // destroys the button they point to.
    if (Hot == b.get()) Hot = nullptr;
    if (Pressed == b.get()) Pressed = nullptr;
    return true;
  });
  // Missing kinds are appended, so the list order depends on history. Look buttons up with Find,
  // not by position.
  for (int k = sfiMenu; k <= sfiClose; ++k)
    if ((Visible & (1u << k)) && !Find(static_cast<TdxSkinFormIcon>(k)))
      FItems.push_back(std::make_unique<TdxSkinFormIconInfo>(this, static_cast<TdxSkinFormIcon>(k)));
}

// Tests HitBounds rather than Bounds, since the clickable area can be larger than the picture.
// Returns null when P is on no button.
TdxSkinFormIconInfo* TdxSkinFormIconInfoList::HitTest(const TPoint& P) const {
  for (const auto& b : FItems)
    if (RectContainsPoint(b->HitBounds, P)) return b.get();
  return nullptr;
}

// Returns true when some button now looks different, which is a finer test than comparing Hot:
// moving between two disabled buttons changes Hot but no state. The states are matched by index,
// so the list must not change in between.
bool TdxSkinFormIconInfoList::UpdateHot() {
  std::vector<TdxSkinElementState> before;
  for (const auto& b : FItems) before.push_back(b->State());
  Hot = HitTest(FInfo->CursorPos());
  bool changed = false;
  for (std::size_t i = 0; i < FItems.size(); ++i) changed |= FItems[i]->State() != before[i];
  return changed;
}

// ---- geometry ---------------------------------------------------------------------------------------------

TdxSkinFormNonClientAreaInfo::TdxSkinFormNonClientAreaInfo(TdxSkinFormController* AController)
    : CaptionFont(std::make_unique<TFont>()),
      FController(AController),
      FButtons(std::make_unique<TdxSkinFormIconInfoList>(this)) {}

TdxSkinFormNonClientAreaInfo::~TdxSkinFormNonClientAreaInfo() = default;

HWND TdxSkinFormNonClientAreaInfo::Handle() const { return FController->Handle(); }

// The theme query is made once and its answer reused while FThemesKnown is set. The other
// conditions come from fields that Calculate fills in, so this gives a current answer only after
// the styles, menu and window state have been read.
bool TdxSkinFormNonClientAreaInfo::UsesSystemMetrics() {
  if (!FThemesKnown) {
    FThemesActive = UxIsThemeActive();
    FThemesKnown = true;
  }
  return IsMaximized() || HasMenu || IsMDIClient || !FThemesActive;
}

bool TdxSkinFormNonClientAreaInfo::UsesSkinMargins() {
  return HasBorder() && !UsesSystemMetrics() && !(IsMDIChild && IsMaximized());
}

TdxSkinElement* TdxSkinFormNonClientAreaInfo::CaptionElement() const { return FrameElement(1); }

// Part 0 is the left side, 1 the caption, 2 the right side and 3 the bottom, the same numbering as
// FrameParts. Null without skin info.
TdxSkinElement* TdxSkinFormNonClientAreaInfo::FrameElement(int Part) const {
  return Info ? Info->FormFrames[ElementSet()][Part] : nullptr;
}

// The menu icon has no skin element, because DrawButton draws the window's own icon for it.
TdxSkinElement* TdxSkinFormNonClientAreaInfo::ButtonElement(TdxSkinFormIcon Kind) const {
  return Info && Kind != sfiMenu ? Info->FormCaptionButtons[ElementSet()][Kind] : nullptr;
}

// Subtracts the window's screen origin, so WindowRectScreen must be current. With the window at
// 100,50 a cursor at 130,60 gives 30,10.
TPoint TdxSkinFormNonClientAreaInfo::CursorPos() const {
  POINT p{};
  GetCursorPos(&p);
  return TPoint(p.x - WindowRectScreen.left, p.y - WindowRectScreen.top);
}

void TdxSkinFormNonClientAreaInfo::SetActive(bool Value) {
  if (Active == Value) return;
  Active = Value;
  // Button states depend on Active, so the hot button is looked up again once the new value is
  // stored.
  FButtons->UpdateHot();
}

// Rebuilds everything from the live window. The order matters: styles and skin info feed the edge
// sizes, those feed FrameRect in ReadWindow, the font must be set before the caption height is
// measured, border widths define the frame parts, and the caption layout works inside part 1.
void TdxSkinFormNonClientAreaInfo::Calculate() {
  HWND h = Handle();
  // Without a window handle the earlier results stay as they were.
  if (!h) return;
  Metrics = NONCLIENTMETRICS{};
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(Metrics), &Metrics, 0);
  Style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
  ExStyle = static_cast<DWORD>(GetWindowLong(h, GWL_EXSTYLE));
  IsMDIChild = TdxSkinWinController::IsMDIChild(h);
  IsMDIClient = TdxSkinWinController::IsMDIClient(h);
  // For a child window GetMenu's result is not a menu but can be an identifier, so the WS_CHILD
  // test keeps such a value from counting as a menu bar.
  HasMenu = GetMenu(h) != nullptr && !IsMDIChild && !(Style & WS_CHILD);
  if (IsIconic(h))
    WindowState = 1;
  else if (IsZoomed(h))
    WindowState = 2;
  Painter = FController->SkinPainter();
  // A null Info means no skin: the caption then takes the system colours below, and the painting
  // entry points for client and frame draw nothing.
  Info = Painter ? Painter->SkinPainterInfo() : nullptr;
  CalcEdgeSizes();
  ReadWindow();
  // The caption's font and colours.
  HFONT font = CreateFontIndirect(IsToolWindow() ? &Metrics.lfSmCaptionFont : &Metrics.lfCaptionFont);
  CaptionFont->SetHandle(font);
  if (Info && !IsToolWindow()) CaptionFont->SetSize(CaptionFont->Size() + Info->FormCaptionFontDelta - 1);
  if (Info && CaptionElement()) {
    ActiveTextColor = CaptionElement()->TextColor();
    ShadowColor = Info->FormTextShadowColor ? Info->FormTextShadowColor->Value() : clBtnShadow;
    // A skin without its own inactive colour uses the active text colour for both states.
    InactiveTextColor = Info->FormTextColorInactive ? Info->FormTextColorInactive->Value() : ActiveTextColor;
  } else {
    ActiveTextColor = clCaptionText;
    ShadowColor = clBtnShadow;
    InactiveTextColor = clInactiveCaptionText;
  }
  CalcBorderWidths();
  CalcFrameParts();
  CalcCaption();
  CalcScrollBars();
}

// Runs before ReadWindow, which needs SizingThickness to find FrameRect. Without a border or a
// skin the thickness is zero.
void TdxSkinFormNonClientAreaInfo::CalcEdgeSizes() {
  ClientEdge = (ExStyle & WS_EX_CLIENTEDGE) ? TSize(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE)) : TSize();
  SizingThickness = TSize();
  if (!HasBorder() || !Info) return;
  // The horizontal thickness from the bottom frame, the vertical one from the right frame.
  const RECT& widths = Info->FormBorderWidths[ElementSet()];
  SizingThickness = TSize(widths.bottom, widths.right);
  if (UsesSystemMetrics()) {
    // Under system metrics the skin cannot take more room than the system frame has: a skin width
    // of 10 with a system frame of 8 gives 8.
    SizingThickness.cx = std::min(SizingThickness.cx, SystemFrame(true, Style, Metrics));
    SizingThickness.cy = std::min(SizingThickness.cy, SystemFrame(false, Style, Metrics));
  }
}

void TdxSkinFormNonClientAreaInfo::ReadWindow() {
  HWND h = Handle();
  GetWindowRect(h, &WindowRectScreen);
  RECT client{};
  GetClientRect(h, &client);
  // ClientToScreen turns the client's own 0,0 into its screen position; GetClientRect by itself
  // gives only a size.
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  ClientRectScreen = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  FormBorderWidth = TdxSkinFormHelper::FormBorderWidth(h);
  ClientRect = TRect(ClientRectScreen.left - WindowRectScreen.left, ClientRectScreen.top - WindowRectScreen.top,
                     ClientRectScreen.right - WindowRectScreen.left, ClientRectScreen.bottom - WindowRectScreen.top);
  FrameRect = TRect(0, 0, WindowRectScreen.right - WindowRectScreen.left, WindowRectScreen.bottom - WindowRectScreen.top);
  if (UsesSystemMetrics() && HasBorder()) {
    // The part of the system frame that the skin's thickness does not fill: a frame of 8 and a
    // thickness of 3 give 5. SizingThickness was capped at the same frame, so the result is not
    // negative; without a skin it is the whole frame.
    const int dx = SystemFrame(true, Style, Metrics) - SizingThickness.cx;
    const int dy = SystemFrame(false, Style, Metrics) - SizingThickness.cy;
    FrameRect = GrowRectSides(FrameRect, -dx, -dy, -dx, -dy);
  }
  Icon = WindowIcon();
  // CaptionHeight later subtracts this value from the space above the client area, so it must be
  // read before CalcBorderWidths.
  MenuBarHeightValue = HasMenu ? MenuBarHeight() : 0;
  // A caption longer than 1023 bytes is cut to fit the buffer with its closing zero.
  char text[1024];
  GetWindowText(h, text, sizeof(text));
  CaptionText = text;
}

HICON TdxSkinFormNonClientAreaInfo::WindowIcon() {
  // ICON_SMALL2 also yields a system-provided icon when the application has set none. The handle
  // is not owned here and must not be destroyed; DrawButton skips a null one.
  return reinterpret_cast<HICON>(SendMessage(Handle(), WM_GETICON, ICON_SMALL2, 0));
}

// Measures from the top of the first item to the bottom of the last, so a menu bar wrapped onto
// several rows counts in full. No menu, an empty one or a failed count gives 0.
int TdxSkinFormNonClientAreaInfo::MenuBarHeight() {
  HWND h = Handle();
  HMENU menu = GetMenu(h);
  const int count = menu ? GetMenuItemCount(menu) : 0;
  if (count <= 0) return 0;
  RECT first{}, last{};
  GetMenuItemRect(h, menu, 0, &first);
  GetMenuItemRect(h, menu, static_cast<UINT>(count - 1), &last);
  return std::max(0, static_cast<int>(last.bottom - first.top));
}

TSize TdxSkinFormNonClientAreaInfo::SystemIconSize() {
  // The icon is square. In a tool window it is the small caption's height less an edge above and
  // below: 20 with edges of 2 gives 16.
  const int side = IsToolWindow() ? GetSystemMetrics(SM_CYSMCAPTION) - 2 * GetSystemMetrics(SM_CYEDGE)
                                  : GetSystemMetrics(SM_CYSMICON);
  return TSize(side, side);
}

// BorderWidths is a TRect used as four separate widths, not as a rectangle.
void TdxSkinFormNonClientAreaInfo::CalcBorderWidths() {
  BorderWidths = TRect();
  MenuLine = TRect();
  if (IsMinimized()) {
    // A minimized window is all caption: the top width takes the full height and the other three
    // stay 0.
    BorderWidths.Top = FrameRect.Bottom - FrameRect.Top;
    return;
  }
  if (HasBorder() && Info) {
    const RECT& widths = Info->FormBorderWidths[ElementSet()];
    BorderWidths.Left = widths.left;
    BorderWidths.Right = widths.right;
    BorderWidths.Bottom = widths.bottom;
    if (UsesSystemMetrics()) {
      const int w = FrameRect.Right - FrameRect.Left + 2 * 0;
      (void)w;
      // The window system's own margins, less the form's border width.
      const int left = ClientRect.Left - FrameRect.Left - FormBorderWidth;
      const int right = FrameRect.Right - ClientRect.Right - FormBorderWidth;
      // Scroll bars lie between the client area and the border, so their size comes off here and
      // for the right side below; otherwise the border would be drawn over them.
      const int bottom = FrameRect.Bottom - ClientRect.Bottom - FormBorderWidth -
                         ((Style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
      const int rightBars = right - ((Style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
      BorderWidths.Left = std::max(0, std::min<int>(BorderWidths.Left, left));
      BorderWidths.Right = std::max(0, std::min<int>(BorderWidths.Right, rightBars));
      BorderWidths.Bottom = std::max(0, std::min<int>(BorderWidths.Bottom, bottom));
    }
  }
  BorderWidths.Top = CaptionHeight();
  if (HasMenu) {
    // A one pixel line directly below the caption, between the side borders. It needs the top
    // width, so it comes after CaptionHeight.
    const int y = FrameRect.Top + BorderWidths.Top;
    MenuLine = TRect(FrameRect.Left + BorderWidths.Left, y, FrameRect.Right - BorderWidths.Right, y + 1);
  }
}

// With system metrics the height is what the window system left above the client area, less menu
// bar and client edge, and not below 0. Otherwise the skin decides: text of 16, tallest button of
// 18 and offsets of 4 and 4 give 18 + 8 = 26.
int TdxSkinFormNonClientAreaInfo::CaptionHeight() {
  if (!HasCaption()) return 0;
  if (UsesSystemMetrics()) {
    int top = ClientRect.Top - FormBorderWidth;
    if (HasMenu) top -= MenuBarHeightValue + ClientEdge.cy;
    return std::max(0, top - FrameRect.Top);
  }
  const TRect o = OffsetsOrNone(CaptionElement());
  return std::max(CaptionTextHeight(), TallestButtonHeight()) + o.Top + o.Bottom;
}

int TdxSkinFormNonClientAreaInfo::CaptionTextHeight() {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, CaptionFont->Handle());
  SIZE size{};
  // The sample has a tall capital and a letter with a descender; the height returned is that of
  // the font, whatever the real caption says, so an empty caption measures the same.
  GetTextExtentPoint32(dc, "Wg", 2, &size);
  // The old font goes back before the DC is deleted, so CaptionFont's handle is not left selected
  // in it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return size.cy;
}

// Uses the skin's minimum heights, not CalcButtonSize, because the final button size is itself
// derived from the caption height being worked out here.
int TdxSkinFormNonClientAreaInfo::TallestButtonHeight() {
  int tallest = 0;
  const TdxSkinFormIcons visible = VisibleButtons();
  for (int k = sfiMenu; k <= sfiClose; ++k) {
    if (!(visible & (1u << k))) continue;
    const int h = k == sfiMenu ? SystemIconSize().cy : ElementMinSize(ButtonElement(static_cast<TdxSkinFormIcon>(k))).cy;
    tallest = std::max(tallest, h);
  }
  return tallest;
}

// Returns a bit set with one bit per icon kind, worked out from the styles and the window state,
// so both must have been read.
TdxSkinFormIcons TdxSkinFormNonClientAreaInfo::VisibleButtons() {
  TdxSkinFormIcons result = 0;
  if (Style & WS_SYSMENU) {
    result |= 1u << sfiClose;
    // Dialogs with a modal frame and tool windows show no icon in the caption.
    if (!IsToolWindow() && !(ExStyle & WS_EX_DLGMODALFRAME)) result |= 1u << sfiMenu;
  }
  // A tool window keeps at most its close button, whatever other box styles it has.
  if (IsToolWindow()) return result & (1u << sfiClose);
  // Restore takes the place of the button for the current state: a minimized window shows restore
  // and, if it has the style, maximize.
  if (Style & WS_MINIMIZEBOX) result |= 1u << (IsMinimized() ? sfiRestore : sfiMinimize);
  if (Style & WS_MAXIMIZEBOX) result |= 1u << (IsMaximized() ? sfiRestore : sfiMaximize);
  if ((ExStyle & WS_EX_DLGMODALFRAME) && (ExStyle & WS_EX_CONTEXTHELP)) result |= 1u << sfiHelp;
  return result;
}

// The parts overlap on purpose: the sides run the full height and the caption and bottom the full
// width, so they share the corners. DrawFrameParts trims the sides before drawing.
void TdxSkinFormNonClientAreaInfo::CalcFrameParts() {
  const TRect& F = FrameRect;
  FrameParts[0] = TRect(F.Left, F.Top, F.Left + BorderWidths.Left, F.Bottom);
  FrameParts[1] = TRect(F.Left, F.Top, F.Right, F.Top + BorderWidths.Top);
  FrameParts[2] = TRect(F.Right - BorderWidths.Right, F.Top, F.Right, F.Bottom);
  FrameParts[3] = TRect(F.Left, F.Bottom - BorderWidths.Bottom, F.Right, F.Bottom);
}

// The part of the caption left for icon, text and buttons. It depends on BorderWidths and
// FrameParts, but not on the buttons, so CalcButtonSize can call it.
TRect TdxSkinFormNonClientAreaInfo::CaptionContentRect() {
  TRect o = OffsetsOrNone(CaptionElement());
  if (UsesSystemMetrics() && HasCaption()) {
    const int image = ElementImageSize(CaptionElement()).cy;
    const int caption = BorderWidths.Top;
    // Skin offsets are meant for the picture's full height, so they shrink with the caption. An
    // image 60 high in a caption of 25 gives 2.4, rounded to 2, and an offset of 8 becomes 4.
    const int ratio = caption > 0 ? static_cast<int>(std::lround(static_cast<double>(image) / caption)) : 0;
    // A caption drawn by colour alone (or a short picture) gives 0: then nothing is scaled.
    if (ratio > 0) o = TRect(o.Left / ratio, o.Top / ratio, o.Right / ratio, o.Bottom / ratio);
    if (IsMaximized()) {
      o.Left = std::max<int>(o.Left, SizingThickness.cx);
      o.Right = std::max<int>(o.Right, SizingThickness.cx);
      o.Top = std::max<int>(o.Top, SizingThickness.cy);
    }
  }
  TdxSkinElement* left = FrameElement(0);
  // The left inset follows the left border's element, whichever is larger of its minimum and image
  // width.
  o.Left = std::max(ElementMinSize(left).cx, ElementImageSize(left).cx);
  if (IsMaximized() && UsesSystemMetrics()) o.Left = std::max<int>(o.Left, SizingThickness.cx);
  if (IsToolWindow()) o.Top += 1;
  return RectWithinMargins(FrameParts[1], o);
}

TSize TdxSkinFormNonClientAreaInfo::CalcButtonSize(TdxSkinFormIcon Kind) {
  if (Kind == sfiMenu) return SystemIconSize();
  TdxSkinElement* e = ButtonElement(Kind);
  int h = HeightOfRect(CaptionContentRect());
  const TSize min = ElementMinSize(e);
  // Keeps the proportions of the skin's minimum size. A minimum of 26 by 20 gives 1.3, so a
  // caption height of 18 makes a width of 23.4, rounded to 23. A missing element or zero height
  // gives a square.
  const double ratio = e && min.cy != 0 ? static_cast<double>(min.cx) / min.cy : 1.0;
  int w = static_cast<int>(std::lround(h * ratio));
  // A picture that is not resized has to sit in the middle. With a width of 23 and an image of 10
  // the sum is odd, so the width drops to 22 and leaves 6 pixels on each side.
  if (e && e->Image()->Stretch() == smNoResize) {
    const TSize image = ElementImageSize(e);
    // So that the picture centres exactly.
    if ((w + image.cx) % 2) --w;
    if ((h + image.cy) % 2) --h;
  }
  return TSize(std::max(0, w), std::max(0, h));
}

// Shares out the caption's content rectangle: the icon takes the left end, buttons fill from the
// right, and the text gets what remains in R.
void TdxSkinFormNonClientAreaInfo::CalcCaption() {
  FButtons->Keep(VisibleButtons());
  TRect R = CaptionContentRect();
  const int maxTop = GetSystemMetrics(SM_CYFRAME), maxLeft = GetSystemMetrics(SM_CXFRAME);
  if (TdxSkinFormIconInfo* icon = FButtons->Find(sfiMenu)) {
    const TSize size = CalcButtonSize(sfiMenu);
    // The clickable area has the full content height, while the picture is centred in it at its
    // own size.
    icon->HitBounds = TRect(R.Left, R.Top, R.Left + size.cx, R.Bottom);
    icon->Bounds = CentredIn(icon->HitBounds, size);
    R.Left = icon->HitBounds.Right;
    if (IsMaximized()) {
      // A maximized window reaches past the screen edge by about its frame size, so the first
      // visible row is near maxTop. Stretching the hit area to there lets a click at the very edge
      // of the screen still reach the icon.
      icon->HitBounds.Top = std::min(icon->HitBounds.Top, maxTop);
      icon->HitBounds.Left = std::min(icon->HitBounds.Left, maxLeft);
    }
  }
  // Listed from right to left, so this order is the order on screen. Maximize and restore come
  // next to each other because they take the same place.
  for (TdxSkinFormIcon kind : {sfiClose, sfiMaximize, sfiRestore, sfiMinimize, sfiHelp}) {
    TdxSkinFormIconInfo* b = FButtons->Find(kind);
    if (!b) continue;
    const TSize size = CalcButtonSize(kind);
    b->HitBounds = TRect(R.Right - size.cx, R.Top, R.Right, R.Bottom);
    b->Bounds = CentredIn(b->HitBounds, size);
    // Leaves a gap of 2: with the right end at 200 and buttons 20 wide, close covers 180 to 200
    // and the next one 158 to 178.
    R.Right = b->HitBounds.Left - 2;
    if (IsMaximized()) b->HitBounds.Top = std::min(b->HitBounds.Top, maxTop);
  }
  R.Right -= 5;
  R.Left += OffsetsOrNone(CaptionElement()).Left;
  const int th = CaptionTextHeight();
  const int top = R.Top + (HeightOfRect(R) - th) / 2;
  // When the buttons leave no room, the right end is held at the left one, so the text rectangle
  // becomes empty instead of inverted.
  CaptionTextRect = TRect(R.Left, top, std::max(R.Left, R.Right), top + th);
  // The buttons may have moved under a resting cursor, so the hot one is found again with the new
  // bounds.
  FButtons->UpdateHot();
}

// P is in window coordinates. Sizing zones are tested before the caption and its buttons, so the
// topmost strip resizes the window even above a button. A point outside all zones gives 0.
int TdxSkinFormNonClientAreaInfo::HitTest(const TPoint& P) {
  if ((Style & WS_THICKFRAME) && !IsMaximized() && !IsMinimized()) {
    const int hx = SizingThickness.cx, vy = SizingThickness.cy, cap = BorderWidths.Top;
    const TRect& F = FrameRect;
    // Left and top are included, right and bottom are not, so neighbouring zones do not both claim
    // a pixel.
    auto in = [&](int l, int t, int r, int b) { return P.X >= l && P.X < r && P.Y >= t && P.Y < b; };
    // Corners come before the sides because the top and bottom strips below span the full width
    // and would otherwise take them. The top corners are as tall as the caption.
    if (in(F.Left, F.Top, F.Left + hx, F.Top + cap)) return HTTOPLEFT;
    if (in(F.Right - hx, F.Top, F.Right, F.Top + cap)) return HTTOPRIGHT;
    if (in(F.Left, F.Bottom - vy, F.Left + hx, F.Bottom)) return HTBOTTOMLEFT;
    if (in(F.Right - hx, F.Bottom - vy, F.Right, F.Bottom)) return HTBOTTOMRIGHT;
    if (in(F.Left, F.Top + cap, F.Left + hx, F.Bottom)) return HTLEFT;
    if (in(F.Left, F.Top, F.Right, F.Top + vy)) return HTTOP;
    if (in(F.Right - hx, F.Top + cap, F.Right, F.Bottom)) return HTRIGHT;
    if (in(F.Left, F.Bottom - vy, F.Right, F.Bottom)) return HTBOTTOM;
  }
  if (!RectContainsPoint(FrameParts[1], P)) return 0;
  if (TdxSkinFormIconInfo* b = FButtons->HitTest(P)) return SkinFormIconHitTest(b->Kind());
  return HTCAPTION;
}

// The result holds four margin widths in a TRect. ScrollVisible is filled at the end of Calculate,
// so the scroll bar share is right only after a complete pass.
TRect TdxSkinFormNonClientAreaInfo::ClientMargins() {
  TRect m(BorderWidths.Left + FormBorderWidth, BorderWidths.Top + FormBorderWidth, BorderWidths.Right + FormBorderWidth,
          BorderWidths.Bottom + FormBorderWidth);
  if ((Style & WS_VSCROLL) && (ScrollVisible & sbvVert)) m.Right += GetSystemMetrics(SM_CXVSCROLL);
  if ((Style & WS_HSCROLL) && (ScrollVisible & sbvHorz)) m.Bottom += GetSystemMetrics(SM_CYHSCROLL);
  if (IsMaximized() && (Style & WS_THICKFRAME)) {
    const int dx = GetSystemMetrics(SM_CXFRAME) - SizingThickness.cx;
    const int dy = GetSystemMetrics(SM_CYFRAME) - SizingThickness.cy;
    m = GrowRectSides(m, dx, dy, dx, dy);
  }
  return m;
}

// Index 0 is the horizontal bar and 1 the vertical one in the arrays used here. All part states
// start at 0, so a bar that has gone leaves nothing to draw.
void TdxSkinFormNonClientAreaInfo::CalcScrollBars() {
  ScrollVisible = 0;
  for (auto& states : PartStates) std::fill(std::begin(states), std::end(states), 0);
  HWND h = Handle();
  const bool horz = (Style & WS_HSCROLL) != 0, vert = (Style & WS_VSCROLL) != 0;
  const LONG objects[2] = {OBJID_HSCROLL, OBJID_VSCROLL};
  const int bars[2] = {SB_HORZ, SB_VERT};
  for (int k = 0; k < 2; ++k) {
    if (!(k == 0 ? horz : vert)) continue;
    ScrollInfos[k] = SCROLLBARINFO{};
    if (DraggedBar == k) {
      // The thumb shows where the user drags it.
      SCROLLINFO si{};
      si.cbSize = sizeof(si);
      si.fMask = SIF_ALL;
      // SIF_ALL brings both nPos, the position the application set, and nTrackPos, where the thumb
      // is being dragged.
      GetScrollInfo(h, bars[k], &si);
      FController->LockRedraw();
      // GetScrollBarInfo reports the thumb at the set position, so the tracked position is set for
      // the query and the real one put back after it. Redraw stays locked meanwhile, and FALSE
      // keeps the calls from painting the bar.
      SetScrollPos(h, bars[k], si.nTrackPos, FALSE);
      GetScrollBarInfo(h, objects[k], &ScrollInfos[k]);
      SetScrollPos(h, bars[k], si.nPos, FALSE);
      FController->UnlockRedraw();
    } else {
      GetScrollBarInfo(h, objects[k], &ScrollInfos[k]);
    }
  }
  const TRect& C = ClientRect;
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  if (horz) {
    ScrollVisible |= sbvHorz;
    // The bars lie just outside the client area, below it and to its right; with both present, the
    // size grip fills the corner between them.
    ScrollRects[0] = TRect(C.Left, C.Bottom, C.Right, C.Bottom + cy);
  }
  if (vert) {
    ScrollVisible |= sbvVert;
    ScrollRects[1] = TRect(C.Right, C.Top, C.Right + cx, C.Bottom);
  }
  if (horz && vert) {
    ScrollVisible |= sbvSizeGrip;
    SizeGripRect = TRect(C.Right, C.Bottom, C.Right + cx, C.Bottom + cy);
  }
  CalcScrollParts();
}

void TdxSkinFormNonClientAreaInfo::CalcScrollParts() {
  const TPoint cursor = CursorPos();
  const bool down = GetAsyncKeyState(VK_LBUTTON) < 0;
  // Part 1, 2, thumb 3, page areas 4 and 5, and the entries of their states.
  static constexpr int entries[6] = {0, 1, 5, 3, 2, 4};
  for (int k = 0; k < 2; ++k) {
    if (!(ScrollVisible & (k == 0 ? sbvHorz : sbvVert))) continue;
    const SCROLLBARINFO& sbi = ScrollInfos[k];
    const TRect& bar = ScrollRects[k];
    const bool vertical = k == 1;
    const int length = vertical ? HeightOfRect(bar) : WidthOfRect(bar);
    // On a very short bar the two arrow buttons share the length: 20 pixels with buttons of 17
    // give 10 each, so they do not overlap.
    const int line = std::min(sbi.dxyLineButton, length / 2);
    // Maps distances along the bar to a rectangle across its full thickness, so one set of
    // formulas serves both directions.
    auto span = [&](int from, int to) {
      return vertical ? TRect(bar.Left, bar.Top + from, bar.Right, bar.Top + to)
                      : TRect(bar.Left + from, bar.Top, bar.Left + to, bar.Bottom);
    };
    PartRects[k][0] = bar;
    PartRects[k][1] = span(0, line);
    PartRects[k][2] = span(length - line, length);
    // Thumb positions count from the start of the bar. For a length of 200, buttons of 17 and a
    // thumb from 40 to 80, the page areas are 17 to 40 and 80 to 183.
    PartRects[k][3] = span(sbi.xyThumbTop, sbi.xyThumbBottom);
    PartRects[k][4] = span(line, sbi.xyThumbTop);
    PartRects[k][5] = span(sbi.xyThumbBottom, length - line);
    for (int part = 1; part <= 5; ++part) {
      // Entry 0 describes the whole bar; adding its unavailable bit disables each part when the
      // bar is disabled.
      const DWORD state = sbi.rgstate[entries[part]] | (sbi.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
      int& s = PartStates[k][part];
      // State 0 means the part is not drawn. After that the first match wins: the dragged thumb
      // stays pressed even with the cursor away from it, and the system's pressed and unavailable
      // flags come before the cursor test.
      if ((state & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) || RectHasNoArea(PartRects[k][part]))
        s = 0;
      else if (part == 3 && DraggedBar == k)
        s = cxbsPressed;
      else if (state & STATE_SYSTEM_PRESSED)
        s = cxbsPressed;
      else if (state & STATE_SYSTEM_UNAVAILABLE)
        s = cxbsDisabled;
      else if (!(state & STATE_SYSTEM_HOTTRACKED) && !RectContainsPoint(PartRects[k][part], cursor))
        s = cxbsNormal;
      else
        s = down && RectContainsPoint(PartRects[k][part], cursor) ? cxbsPressed : cxbsHot;
    }
  }
}

// The ring between the frame and the client edge inside it. The caller owns the region and must
// delete it; null means there is no edge.
HRGN TdxSkinFormNonClientAreaInfo::MDIClientEdgeRegion() {
  if (!IsMDIClient || ClientEdge.cx == 0) return nullptr;
  HRGN outer = CreateRectRgn(FrameRect.Left, FrameRect.Top, FrameRect.Right, FrameRect.Bottom);
  HRGN inner = CreateRectRgn(FrameRect.Left + ClientEdge.cx, FrameRect.Top + ClientEdge.cy, FrameRect.Right - ClientEdge.cx,
                             FrameRect.Bottom - ClientEdge.cy);
  CombineRgn(outer, outer, inner, RGN_DIFF);
  DeleteObject(inner);
  return outer;
}

HRGN TdxSkinFormNonClientAreaInfo::SkinPaintedRegion() {
  // CombineRgn needs an existing region as its target, so the union starts from an empty one.
  HRGN result = CreateRectRgn(0, 0, 0, 0);
  auto add = [&](const TRect& R) {
    if (RectHasNoArea(R)) return;
    HRGN r = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
    CombineRgn(result, result, r, RGN_OR);
    DeleteObject(r);
  };
  for (const TRect& part : FrameParts) add(part);
  if (HRGN edge = MDIClientEdgeRegion()) {
    CombineRgn(result, result, edge, RGN_OR);
    DeleteObject(edge);
  }
  add(MenuLine);
  if (ScrollVisible & sbvHorz) add(ScrollRects[0]);
  if (ScrollVisible & sbvVert) add(ScrollRects[1]);
  if (ScrollVisible & sbvSizeGrip) add(SizeGripRect);
  // Ownership passes to the caller, which has to delete the region.
  return result;
}

// ---- painting ------------------------------------------------------------------------------------------------

namespace {

// An off-screen bitmap of R's size, drawn on in R's own coordinates, then copied to DC at R.
class TOffscreen {
 public:
  // The window origin makes R's top left corner land on pixel 0,0 of the bitmap, so drawing code
  // uses the same coordinates on or off screen. Sizes are at least 1, so an empty R still gets a
  // valid bitmap.
  TOffscreen(HDC DC, const TRect& R) : FDC(DC), FR(R) {
    FMem = CreateCompatibleDC(DC);
    FBitmap = CreateCompatibleBitmap(DC, std::max(1, WidthOfRect(R)), std::max(1, HeightOfRect(R)));
    FOld = SelectObject(FMem, FBitmap);
    SetWindowOrgEx(FMem, R.Left, R.Top, nullptr);
  }
  ~TOffscreen() {
    // The origin is reset so that the copy can read from 0,0. Copying happens at the end of the
    // object's scope, so that scope decides when the picture appears.
    SetWindowOrgEx(FMem, 0, 0, nullptr);
    BitBlt(FDC, FR.Left, FR.Top, WidthOfRect(FR), HeightOfRect(FR), FMem, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
    SelectObject(FMem, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FMem);
  }
  HDC DC() const { return FMem; }

 private:
  HDC FDC;
  TRect FR;
  HDC FMem;
  HBITMAP FBitmap;
  HGDIOBJ FOld;
};

}  // namespace

TdxSkinFormPainter::TdxSkinFormPainter(TdxSkinFormNonClientAreaInfo* AInfo) : FInfo(AInfo) {}
TdxSkinFormPainter::~TdxSkinFormPainter() = default;

// The caches hold pictures of skin elements for the frame parts, the buttons and the form content;
// all three sets go together.
void TdxSkinFormPainter::ClearCaches() {
  for (auto& c : FFrameCaches) c.Invalidate();
  for (auto& c : FButtonCaches) c.Invalidate();
  FContentCache.Invalidate();
}

// Fills R with the form's background. A skin without a picture for it gets a plain brush in the
// element's colour; without skin info nothing is drawn.
void TdxSkinFormPainter::DrawContent(HDC DC, const TRect& R) {
  TdxSkinElement* content = FInfo->Info ? FInfo->Info->FormFormContent : nullptr;
  if (!content || RectHasNoArea(R)) return;
  if (content->Image()->IsEmpty()) {
    HBRUSH brush = CreateSolidBrush(ColorToRGB(content->Color()));
    RECT r = R;
    FillRect(DC, &r, brush);
    DeleteObject(brush);
  } else {
    FContentCache.DrawCached(DC, content, R, esNormal, 0);
  }
}

void TdxSkinFormPainter::DrawCaptionTextRaw(HDC DC, TRect R, const String& Text) {
  RECT r = R;
  // DT_NOPREFIX shows an ampersand as it is, and text too long for the rectangle ends in an
  // ellipsis.
  DrawText(DC, Text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EDITCONTROL | DT_END_ELLIPSIS);
}

void TdxSkinFormPainter::DrawCaptionText(HDC DC, const TRect& R) {
  if (FInfo->CaptionText.empty()) return;
  HGDIOBJ oldFont = SelectObject(DC, FInfo->CaptionFont->Handle());
  const int oldMode = SetBkMode(DC, TRANSPARENT);
  TRect r = R;
  // The shadow is drawn first and the text over it, one pixel up and to the left. Inactive windows
  // and tool windows get no shadow.
  if (FInfo->Active && !FInfo->IsToolWindow() && IsValidColor(FInfo->ShadowColor)) {
    SetTextColor(DC, ColorToRGB(FInfo->ShadowColor));
    DrawCaptionTextRaw(DC, r, FInfo->CaptionText);
    r = ShiftRect(r, -1, -1, true);
  }
  SetTextColor(DC, ColorToRGB(FInfo->Active ? FInfo->ActiveTextColor : FInfo->InactiveTextColor));
  DrawCaptionTextRaw(DC, r, FInfo->CaptionText);
  // Mode and font are put back, since the DC belongs to the caller and CaptionFont can change in
  // the next Calculate.
  SetBkMode(DC, oldMode);
  SelectObject(DC, oldFont);
}

void TdxSkinFormPainter::DrawButton(HDC DC, const TRect& R, TdxSkinElementState State, TdxSkinElement* Element,
                                    TdxSkinFormIcon Kind) {
  if (Kind == sfiMenu) {
    if (FInfo->Icon) DrawIconEx(DC, R.Left, R.Top, FInfo->Icon, WidthOfRect(R), HeightOfRect(R), 0, nullptr, DI_NORMAL);
    return;
  }
  if (Element) FButtonCaches[Kind].DrawCached(DC, Element, R, State, 0);
}

void TdxSkinFormPainter::DrawCaptionBackground(HDC DC, TRect R, TdxSkinElement* Caption) {
  if (FInfo->IsMinimized()) {
    // The bottom element goes underneath and the caption stops one row short, so the last row of a
    // minimized window shows the bottom border.
    if (TdxSkinElement* bottom = FInfo->FrameElement(3)) bottom->DrawOnDC(DC, R, 0, esNormal);
    R.Bottom -= 1;
  }
  if (Caption) FFrameCaches[1].DrawCached(DC, Caption, R, FInfo->Active ? esActive : esActiveDisabled, 0);
}

// The background comes first, as text and buttons are drawn over it. The button states are read at
// this moment, so a press or hover shows without a new layout.
void TdxSkinFormPainter::DrawCaption(HDC DC, const TRect& R, TdxSkinElement* Caption) {
  DrawCaptionBackground(DC, R, Caption);
  DrawCaptionText(DC, FInfo->CaptionTextRect);
  TdxSkinFormIconInfoList* buttons = FInfo->Buttons();
  for (int i = 0; i < buttons->Count(); ++i) {
    TdxSkinFormIconInfo* b = buttons->Items(i);
    DrawButton(DC, b->Bounds, b->State(), FInfo->ButtonElement(b->Kind()), b->Kind());
  }
}

void TdxSkinFormPainter::DrawFormBorderWidth(HDC DC) {
  const int w = FInfo->FormBorderWidth;
  if (w <= 0 || FInfo->IsMinimized()) return;
  const TRect inner = FInfo->ClientRect;
  const TRect outer = GrowRect(inner, w, w);
  // The top and bottom bands take the corners and the side bands fit between them, so no pixel is
  // painted twice. A width of 2 around a client from 10 to 110 gives a ring from 8 to 112.
  const TRect ring[4] = {TRect(outer.Left, outer.Top, outer.Right, inner.Top), TRect(outer.Left, inner.Bottom, outer.Right, outer.Bottom),
                         TRect(outer.Left, inner.Top, inner.Left, inner.Bottom), TRect(inner.Right, inner.Top, outer.Right, inner.Bottom)};
  for (const TRect& r : ring) DrawContent(DC, r);
}

void TdxSkinFormPainter::DrawMDIClientEdge(HDC DC) {
  HRGN edge = FInfo->MDIClientEdgeRegion();
  if (!edge) return;
  // The saved DC limits the clipping to this call; without the restore, the later parts of the
  // frame would be clipped to the edge as well.
  SaveDC(DC);
  ExtSelectClipRgn(DC, edge, RGN_AND);
  DrawContent(DC, FInfo->FrameRect);
  RestoreDC(DC, -1);
  DeleteObject(edge);
}

void TdxSkinFormPainter::DrawMenuLine(HDC DC) {
  if (!FInfo->HasMenu || FInfo->IsMinimized() || RectHasNoArea(FInfo->MenuLine)) return;
  RECT r = FInfo->MenuLine;
  // The brush belongs to the system and must not be deleted.
  FillRect(DC, &r, GetSysColorBrush(COLOR_MENU));
}

void TdxSkinFormPainter::DrawFrameParts(HDC DC) {
  const TRect* parts = FInfo->FrameParts;
  TdxSkinElement* elements[4] = {FInfo->FrameElement(0), nullptr, FInfo->FrameElement(2), FInfo->FrameElement(3)};
  // Thick means that the side pictures are at least 3 wide and the bottom one at least 3 high. A
  // missing element measures 0 and so counts as thin.
  const bool thick = ElementImageSize(elements[0]).cx >= 3 && ElementImageSize(elements[2]).cx >= 3 &&
                     ElementImageSize(elements[3]).cy >= 3;
  const int captionBottom = parts[1].Bottom;
  TRect rects[4] = {parts[0], TRect(), parts[2], parts[3]};
  if (thick) {
    // The caption is painted separately, so the sides start below it. Thick sides end where the
    // bottom part begins; thin ones run down to the bottom picture itself.
    rects[0].Top = rects[2].Top = captionBottom;
    rects[0].Bottom = rects[2].Bottom = parts[3].Top;
  } else {
    rects[0].Top = rects[2].Top = captionBottom;
    rects[0].Bottom = rects[2].Bottom = FInfo->FrameRect.Bottom - ElementImageSize(elements[3]).cy;
  }
  const TdxSkinElementState state = FInfo->Active ? esActive : esActiveDisabled;
  const bool layered = TdxSkinFormHelper::IsLayeredWindow(FInfo->Handle());
  // Later parts cover earlier ones. Thin frames draw the bottom first, so the sides lie over it
  // where the two overlap; thick frames draw it last.
  const int order[3] = {thick ? 0 : 3, thick ? 2 : 0, thick ? 3 : 2};
  for (int k : order) {
    const TRect& r = rects[k];
    if (!elements[k] || RectHasNoArea(r)) continue;
    RECT rc = r;
    if (!RectVisible(DC, &rc)) continue;
    if (FInfo->UpdateRegion) {
      // UpdateRegion is in screen coordinates, so the part is moved by the window's position
      // before the test. Without a region the part is not skipped here.
      RECT screen = {r.Left + FInfo->WindowRectScreen.left, r.Top + FInfo->WindowRectScreen.top,
                     r.Right + FInfo->WindowRectScreen.left, r.Bottom + FInfo->WindowRectScreen.top};
      if (!RectInRegion(FInfo->UpdateRegion, &screen)) continue;
    }
    if (layered) {
      // Layered windows get background and border composed off screen and copied in one step, so
      // the background does not show through alone in between.
      TOffscreen off(DC, r);
      DrawContent(off.DC(), r);
      TRect part = r;
      // On a thin frame the picture keeps its own thickness at the window's outer edge, and the
      // rest of the part shows the content background.
      if (!thick) {
        if (k == 0) part.Right = part.Left + ElementImageSize(elements[0]).cx;
        if (k == 2) part.Left = part.Right - ElementImageSize(elements[2]).cx;
        if (k == 3) part.Top = part.Bottom - ElementImageSize(elements[3]).cy;
      }
      FFrameCaches[k].DrawCached(off.DC(), elements[k], part, state, 0);
    } else {
      FFrameCaches[k].DrawCached(DC, elements[k], r, state, 0);
    }
  }
}

// Background, track and parts are composed off screen, then copied when off goes out of scope.
// Drawing the track first lets the arrows and thumb lie on top.
void TdxSkinFormPainter::DrawScrollBar(HDC DC, bool Vertical, const TRect& R) {
  if (RectHasNoArea(R) || !FInfo->Painter) return;
  TOffscreen off(DC, R);
  DrawContent(off.DC(), R);
  TCanvas canvas;
  canvas.SetHandle(off.DC());
  TcxCanvas c(&canvas);
  FInfo->Painter->DrawScrollBarTrack(&c, R, !Vertical);
  const int k = Vertical ? 1 : 0;
  for (int part = 1; part <= 5; ++part)
    if (FInfo->PartStates[k][part] != 0)
      FInfo->Painter->DrawScrollBarElement(&c, !Vertical, FInfo->PartRects[k][part], part,
                                           static_cast<TcxButtonState>(FInfo->PartStates[k][part]));
  // The canvas only borrows the DC. It is detached here, while the off-screen DC still exists.
  canvas.SetHandle(nullptr);
}

void TdxSkinFormPainter::DrawScrollBars(HDC DC) {
  if (!FInfo->Painter) return;
  if (FInfo->ScrollVisible & sbvSizeGrip) {
    DrawContent(DC, FInfo->SizeGripRect);
    TCanvas canvas;
    canvas.SetHandle(DC);
    TcxCanvas c(&canvas);
    FInfo->Painter->DrawSizeGripAtCorner(&c, FInfo->SizeGripRect, clNone, 0);
    canvas.SetHandle(nullptr);
  }
  if (FInfo->ScrollVisible & sbvHorz) DrawScrollBar(DC, false, FInfo->ScrollRects[0]);
  if (FInfo->ScrollVisible & sbvVert) DrawScrollBar(DC, true, FInfo->ScrollRects[1]);
}

// Draws into the given DC, or into a window DC of its own when passed null; only its own is
// released. PaintNonClient passes its DC on, so both draw through the same one.
void TdxSkinFormPainter::PaintScrollBarsOnly(HDC DC) {
  if (FInfo->IsMinimized() || !(FInfo->ScrollVisible & (sbvHorz | sbvVert)) || !FInfo->Handle()) return;
  const bool own = DC == nullptr;
  if (own) DC = GetDCEx(FInfo->Handle(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_VALIDATE);
  if (!DC) return;
  DrawScrollBars(DC);
  if (own) ReleaseDC(FInfo->Handle(), DC);
}

void TdxSkinFormPainter::PaintClient(HDC DC) {
  if (!FInfo->Info) return;
  // The DC's origin is the client area's corner here, not the window's, so just the size of
  // ClientRect is used.
  DrawContent(DC, TRect(0, 0, WidthOfRect(FInfo->ClientRect), HeightOfRect(FInfo->ClientRect)));
}

// Paints the whole frame, with the same rule for a null DC as PaintScrollBarsOnly. Nothing is
// drawn without skin info or a window.
void TdxSkinFormPainter::PaintNonClient(HDC DC) {
  if (!FInfo->Info || !FInfo->Handle()) return;
  HWND h = FInfo->Handle();
  const bool own = DC == nullptr;
  if (own) DC = GetDCEx(h, nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_VALIDATE);
  if (!DC) return;
  DrawMDIClientEdge(DC);
  DrawFormBorderWidth(DC);
  const TRect caption = FInfo->FrameParts[1];
  if (!RectHasNoArea(caption)) {
    // The block ends the off-screen picture's life, so the caption reaches the window before the
    // frame parts are drawn. Composing it this way avoids flicker between background, text and
    // buttons.
    TOffscreen off(DC, caption);
    DrawCaption(off.DC(), caption, FInfo->CaptionElement());
  }
  DrawFrameParts(DC);
  DrawMenuLine(DC);
  PaintScrollBarsOnly(DC);
  if (own) ReleaseDC(h, DC);
}
