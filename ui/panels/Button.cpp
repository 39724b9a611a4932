/*
 * Draws and runs a push button in two layers. The base class tracks the mouse, the focus and
 * accelerator cues and the caption, and hands a finished press to ButtonClicked(); the derived
 * class adds the faces, keyboard, default and cancel keys, and groups of toggling buttons. Input
 * handlers change flags such as FLooksPressed, FMouseInside and FIsEnterTarget and ask for a
 * repaint, and Paint() picks the themed, hot-track or classic face from them. Group members keep
 * in step through a message broadcast by their parent. A click handler may free the button, so
 * code that touches members after a click first asks a watch object.
 */
#include "ui/panels/Button.h"

#include <algorithm>

#include "platform/classes/Bitmap.h"
#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"
#include "platform/classes/Themes.h"
#include "platform/system/Modules.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Rects.h"
#include "ui/panels/Gradients.h"

using namespace win;

namespace {

// The theme library's entries the themed face needs, bound by name.
struct ThemeEntries {
  using Open = HANDLE (*)(HWND, LPCSTR);
  using Close = long (*)(HANDLE);
  using Draw = long (*)(HANDLE, HDC, int, int, const RECT*, const RECT*);
  using Transparent = BOOL (*)(HANDLE, int, int);
  // An entry that can't be bound stays null. Usable() covers the three that drawing can't do
  // without; transparent is optional and is tested where it is called.
  Open open = nullptr;
  Close close = nullptr;
  Draw draw = nullptr;
  Transparent transparent = nullptr;
  HMODULE module = nullptr;
  ThemeEntries() {
    module = LoadLibrary("UxTheme.dll");
    if (!module) return;
    open = reinterpret_cast<Open>(GetProcAddress(module, "OpenThemeData"));
    close = reinterpret_cast<Close>(GetProcAddress(module, "CloseThemeData"));
    draw = reinterpret_cast<Draw>(GetProcAddress(module, "DrawThemeBackground"));
    transparent = reinterpret_cast<Transparent>(GetProcAddress(module, "IsThemeBackgroundPartiallyTransparent"));
  }
  // The entries point into the module, so none of them may be called once this object is gone.
  ~ThemeEntries() {
    if (module) FreeLibrary(module);
  }
  bool Usable() const { return open && close && draw; }
};

constexpr int BP_PUSHBUTTON = 1;
constexpr int PBS_NORMAL = 1, PBS_HOT = 2, PBS_PRESSED = 3, PBS_DISABLED = 4, PBS_DEFAULTED = 5;

// Tells whether a component was destroyed while code that used it ran: a click handler may free
// the button it belongs to.
class TDestroyWatch : public TComponent {
 public:
  // The watch has no owner because it lives on the stack of the function that runs the handler.
  // Registering for free notification is what makes the watched component report its own
  // destruction here.
  explicit TDestroyWatch(TComponent* Watched) : TComponent(nullptr), FWatched(Watched) {
    Watched->FreeNotification(this);
  }
  ~TDestroyWatch() override {
    // Once the notification has cleared FWatched there is nothing left to unregister from, and
    // touching the old pointer would reach a destroyed object.
    if (FWatched) FWatched->RemoveFreeNotification(this);
  }
  bool Gone() const { return FWatched == nullptr; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FWatched) FWatched = nullptr;
  }

 private:
  TComponent* FWatched;
};

// Works on a copy, so the caller's rectangle stays put for the next pass of the text.
RECT Moved(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace

// ---- TRzCustomButton ----------------------------------------------------------------------------------

TRzCustomButton::TRzCustomButton(TComponent* AOwner) : TCustomControl(AOwner) {
  rz::InitializeDrawing();
  // csCaptureMouse keeps mouse messages coming while the pointer is dragged off the button;
  // MouseMove() and MouseUp() rely on that to see a release outside.
  FControlStyle = TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks, csReplicatable, csReflector};
  SetBounds(0, 0, 115, 17);
  SetTabStop(true);
}

void TRzCustomButton::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishWinControl(t);
  stdctrls_detail::PublishDragAndDock(t);
  t.Add("AlignmentVertical", &TRzCustomButton::AlignmentVertical, &TRzCustomButton::SetAlignmentVertical)
      .SetDefault(avCenter);
  t.Add("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode);
  t.Add("Caption", &TControl::Caption, &TControl::SetCaption);
  t.Add("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).SetDefault(0);
  t.Add("Height", &TControl::Height, &TControl::SetHeight);
  t.Add("HighlightColor", &TRzCustomButton::HighlightColor, &TRzCustomButton::SetHighlightColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clHighlight);
  t.Add("Hint", &TControl::Hint, &TControl::SetHint);
  t.Add("HotTrack", &TRzCustomButton::HotTrack, &TRzCustomButton::SetHotTrack).SetDefault(false);
  t.Add("HotTrackColor", &TRzCustomButton::HotTrackColor, &TRzCustomButton::SetHotTrackColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(0x00149BF0);
  t.Add("HotTrackColorType", &TRzCustomButton::HotTrackColorType, &TRzCustomButton::SetHotTrackColorType)
      .SetDefault(htctActual);
  t.Add("LightTextStyle", &TRzCustomButton::LightTextStyle, &TRzCustomButton::SetLightTextStyle).SetDefault(false);
  t.Add("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).SetDefault(true);
  t.Add("TextHighlightColor", &TRzCustomButton::TextHighlightColor, &TRzCustomButton::SetTextHighlightColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clBtnHighlight);
  t.Add("TextShadowColor", &TRzCustomButton::TextShadowColor, &TRzCustomButton::SetTextShadowColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clBtnShadow);
  t.Add("TextShadowDepth", &TRzCustomButton::TextShadowDepth, &TRzCustomButton::SetTextShadowDepth).SetDefault(2);
  t.Add("TextStyle", &TRzCustomButton::TextStyle, &TRzCustomButton::SetTextStyle).SetDefault(tsNormal);
  t.Add("ThemeAware", &TRzCustomButton::ThemeAware, &TRzCustomButton::SetThemeAware).SetDefault(true);
  t.Add("Width", &TControl::Width, &TControl::SetWidth);
}

bool TRzCustomButton::UsesThemes() { return FThemeAware && ThemeServices()->ThemesEnabled(); }

void TRzCustomButton::SetAlignmentVertical(TAlignmentVertical Value) { Change(FAlignmentVertical, Value); }
void TRzCustomButton::SetHotTrack(bool Value) { Change(FHotTrack, Value); }
void TRzCustomButton::SetHighlightColor(TColor Value) { Change(FHighlightColor, Value); }
void TRzCustomButton::SetLightTextStyle(bool Value) { Change(FLightTextStyle, Value); }
void TRzCustomButton::SetTextStyle(TTextStyle Value) { Change(FTextStyle, Value); }
void TRzCustomButton::SetTextHighlightColor(TColor Value) { Change(FTextHighlightColor, Value); }
void TRzCustomButton::SetTextShadowColor(TColor Value) { Change(FTextShadowColor, Value); }
void TRzCustomButton::SetTextShadowDepth(int Value) { Change(FTextShadowDepth, Value); }
void TRzCustomButton::SetThemeAware(bool Value) { Change(FThemeAware, Value); }
void TRzCustomButton::SetTransparent(bool Value) { Change(FTransparent, Value); }

void TRzCustomButton::ReadUiState() {
  // The reply has a bit set for each cue that is hidden, so the two flags are its inverse: a state
  // with both bits set gives FShowAccel and FShowFocus false.
  LRESULT state = SendMessage(Handle(), WM_QUERYUISTATE, 0, 0);
  FShowAccel = (state & UISF_HIDEACCEL) == 0;
  FShowFocus = (state & UISF_HIDEFOCUS) == 0;
}

void TRzCustomButton::CreateWnd() {
  TCustomControl::CreateWnd();
  // Focus frames and underlines stay hidden until the keyboard is used.
  if (rz::RunsOnWindowsLevel(4))
    SendMessage(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
  // Read after the initialising message, so that the flags start from the state the window has
  // now.
  ReadUiState();
}

void TRzCustomButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_UPDATEUISTATE:
      // The inherited handling updates the window's state first; reading before it would bring
      // back the old bits.
      TCustomControl::WndProc(Message);
      if (HandleAllocated()) ReadUiState();
      Invalidate();
      return;
    case WM_ERASEBKGND:
      if (FTransparent) {
        PaintTransparentBackground(reinterpret_cast<HDC>(Message.WParam));
        // A nonzero result tells Windows that the background is done, so it isn't filled again
        // over the parent's picture.
        Message.Result = 1;
        return;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::WndProc(Message);
      FocusRepaint();
      return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

void TRzCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled()) {
    if (CanFocus()) SetFocus();
    // The press counts once the button really has the focus. If the focus was refused,
    // FLeftButtonHeld stays false and the later move and release do nothing here.
    if (Focused()) {
      FLooksPressed = true;
      RepaintFace();
      FLeftButtonHeld = true;
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TRzCustomButton::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FLeftButtonHeld) return;
  RECT c = ClientRect();
  // The right and bottom edges lie outside: at a width of 75, X = 74 is inside and X = 75 is not.
  // Capture can also deliver negative coordinates, hence the lower bounds.
  bool inside = X >= 0 && X < c.right && Y >= 0 && Y < c.bottom;
  // Repaints on crossing the edge, not on every move. Dragging back in restores the pressed look
  // because the button still counts as held.
  if (inside != FLooksPressed) {
    FLooksPressed = inside;
    RepaintFace();
  }
}

void TRzCustomButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FLeftButtonHeld && Button == mbLeft) {
    // Both flags are cleared before the click, so a handler that shows a dialog or repaints the
    // button finds the press finished.
    FLeftButtonHeld = false;
    FLooksPressed = false;
    RECT c = ClientRect();
    if (X >= 0 && X < c.right && Y >= 0 && Y < c.bottom) {
      TDestroyWatch watch(this);
      ButtonClicked();
      // After a handler has freed the button, neither the repaint nor the inherited MouseUp may
      // run, since both use the object.
      if (watch.Gone()) return;
    }
    RepaintFace();
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TRzCustomButton::CMMouseEnter(TMessage& Message) {
  // Left false at design time, so a button in the designer doesn't take its hot face.
  if (!HasState(csDesigning)) FMouseInside = true;
  TCustomControl::CMMouseEnter(Message);
  // The classic face doesn't depend on FMouseInside, so without hot tracking or themes there is
  // nothing to redraw.
  if ((FHotTrack || UsesThemes()) && HandleAllocated()) {
    RECT r = HotTrackRect();
    InvalidateRect(Handle(), &r, FALSE);
  }
}

void TRzCustomButton::CMMouseLeave(TMessage& Message) {
  if (!HasState(csDesigning)) FMouseInside = false;
  TCustomControl::CMMouseLeave(Message);
  if ((FHotTrack || UsesThemes()) && HandleAllocated()) {
    RECT r = HotTrackRect();
    InvalidateRect(Handle(), &r, FALSE);
  }
}

void TRzCustomButton::DrawCaption(TCanvas* Canvas, RECT T, UINT Format) {
  // Text is drawn without a background; otherwise each pass would wipe out part of the shifted
  // copy below it. The solid style is put back at the end.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->Assign(Font());
  const String text = FShowAccel ? Caption() : rz::StripAccelerators(Caption());
  // Measuring changes the rectangle it is given, so it works on a copy. The vertical place is
  // worked out by hand because DT_VCENTER takes effect for single-line text only, and captions may
  // wrap.
  RECT measure = T;
  const int h = rz::DrawTextOnCanvas(Canvas, text, measure,
                                     DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK | DT_CENTER | DT_VCENTER);
  switch (FAlignmentVertical) {
    case avTop: T.bottom = T.top + h; break;
    case avCenter:
      // With T from 5 to 20 and a text height of 13, the top becomes (5 + 20 - 13) / 2 = 6 and the
      // bottom 19.
      T.top = (T.top + T.bottom - h) / 2;
      T.bottom = T.top + h;
      break;
    case avBottom: T.top = T.bottom - h - 1; break;
  }
  if (IsRightToLeft()) Format |= DT_RTLREADING;
  if (Enabled()) {
    // The relief comes from shifted copies drawn before the real text. Raised puts the shadow
    // colour down and right and the highlight up and left; recessed swaps the two. The light style
    // leaves out the shadow copy.
    switch (FTextStyle) {
      case tsRaised:
        if (!FLightTextStyle) {
          Canvas->Font()->SetColor(FTextShadowColor);
          RECT s = Moved(T, 1, 1);
          rz::DrawTextOnCanvas(Canvas, text, s, Format);
        }
        {
          Canvas->Font()->SetColor(FTextHighlightColor);
          RECT s = Moved(T, -1, -1);
          rz::DrawTextOnCanvas(Canvas, text, s, Format);
        }
        break;
      case tsRecessed: {
        Canvas->Font()->SetColor(FTextHighlightColor);
        RECT s = Moved(T, 1, 1);
        rz::DrawTextOnCanvas(Canvas, text, s, Format);
        if (!FLightTextStyle) {
          Canvas->Font()->SetColor(FTextShadowColor);
          s = Moved(T, -1, -1);
          rz::DrawTextOnCanvas(Canvas, text, s, Format);
        }
        break;
      }
      case tsShadow: {
        Canvas->Font()->SetColor(FTextShadowColor);
        const bool right = (Format & DT_RIGHT) != 0;
        // For right-aligned text the shadow keeps the right edge and the caption moves left
        // instead, so the shadow isn't pushed past the rectangle. With a depth of 2 the shadow
        // goes to (0, 2) and the text to (-2, 0), the same distance apart as (2, 2) and (0, 0)
        // otherwise.
        RECT s = Moved(T, right ? 0 : FTextShadowDepth, FTextShadowDepth);
        rz::DrawTextOnCanvas(Canvas, text, s, Format);
        if (right) OffsetRect(&T, -FTextShadowDepth, 0);
        break;
      }
      default: break;
    }
    Canvas->Font()->SetColor(Font()->Color());
  } else {
    // Grey text on a face of nearly the same grey would vanish, so the darker shadow colour takes
    // its place.
    Canvas->Font()->SetColor(rz::ColorsAlmostEqual(Color(), clGrayText) ? cl3DDkShadow : clGrayText);
  }
  rz::DrawTextOnCanvas(Canvas, text, T, Format);
  Canvas->Brush()->SetStyle(bsSolid);
}

// ---- TRzButton ------------------------------------------------------------------------------------------

TRzButton::TRzButton(TComponent* AOwner) : TRzCustomButton(AOwner) {
  SetColor(clBtnFace);
  SetBounds(0, 0, 75, 25);
}

void TRzButton::DeclareProperties(TPropTable& t) {
  t.Add("About", &TRzButton::FAbout);
  t.Add("Action", &TControl::Action, &TControl::SetAction);
  t.Add("Alignment", &TRzButton::Alignment, &TRzButton::SetAlignment).SetDefault(taCenter);
  t.Add("AllowAllUp", &TRzButton::AllowAllUp, &TRzButton::SetAllowAllUp).SetDefault(false);
  t.Add("Cancel", &TRzButton::Cancel, &TRzButton::SetCancel).SetDefault(false);
  t.Add("Default", &TRzButton::Default, &TRzButton::SetDefault).SetDefault(false);
  t.Add("DropDownOnEnter", &TRzButton::DropDownOnEnter, &TRzButton::SetDropDownOnEnter).SetDefault(true);
  t.Add("GroupIndex", &TRzButton::GroupIndex, &TRzButton::SetGroupIndex).SetDefault(0);
  // Down stands after GroupIndex because SetDown() turns true into false while the group is 0; a
  // value applied before the group would be lost.
  t.Add("Down", &TRzButton::Down, &TRzButton::SetDown).SetDefault(false);
  t.Add("FrameColor", &TRzButton::FrameColor, &TRzButton::SetFrameColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(cl3DDkShadow);
  t.Add("ModalResult", &TRzButton::ModalResult, &TRzButton::SetModalResult).SetDefault(0);
  t.Add("ShowDownPattern", &TRzButton::ShowDownPattern, &TRzButton::SetShowDownPattern).SetDefault(true);
  t.Add("ShowFocusRect", &TRzButton::ShowFocusRect, &TRzButton::SetShowFocusRect).SetDefault(true);
}

void TRzButton::CreateWnd() {
  TRzCustomButton::CreateWnd();
  // SetDefault() stops early while there is no window, so a default set before that takes effect
  // here.
  FIsEnterTarget = FDefault;
}

void TRzButton::DefineProperties(TFiler* Filer) {
  TRzCustomButton::DefineProperties(Filer);
  // Accepts the older property name and stores it as HotTrack. With no writer and a false data
  // flag it is read but not written back.
  Filer->DefineProperty(
      "FrameFlat", [this](TReader* Reader) { SetHotTrack(TRzOldPropReader::ReadOldBooleanProp(Reader)); }, nullptr,
      false);
}

// ---- painting ---------------------------------------------------------------------------------------------

void TRzButton::Paint() {
  TCanvas* canvas = Canvas();
  const bool themed = UsesThemes();
  const bool grouped = FGroupIndex != 0;
  RECT focus = ClientRect();
  // At 75 by 25 the focus frame spans 4,4 to 71,21 on the classic face and 3,3 to 72,22 on the
  // others, whose borders are thinner. It moves by one pixel with a pressed group button.
  const int inset = (FHotTrack || themed) ? 3 : 4;
  InflateRect(&focus, -inset, -inset);
  if (grouped && Pressed()) OffsetRect(&focus, 1, 1);
  RECT r = ClientRect();
  if (themed)
    PaintThemed(r);
  else if (FHotTrack)
    PaintHotTrack(r);
  else
    PaintClassic(r);
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetColor(Color());
  DrawCaptionText();
  // Drawn last, since the faces fill the area it lies in. Three conditions must agree: the
  // window's cue state, the actual focus and the button's own setting.
  if (FShowFocus && Focused() && FShowFocusRect) {
    RECT inner;
    rz::PaintDottedFocusFrame(canvas, focus, inner);
  }
}

void TRzButton::PaintThemed(const RECT& R) {
  ThemeEntries theme;
  // Without the library entries, or without theme data for the window, the classic face stands in,
  // so a button is drawn either way.
  if (!theme.Usable()) {
    PaintClassic(R);
    return;
  }
  // The first match wins: disabled beats pressed, pressed beats hot. The defaulted look is left
  // for an ungrouped button that has the focus or would take Enter.
  int state;
  if (!Enabled())
    state = PBS_DISABLED;
  else if (Pressed())
    state = PBS_PRESSED;
  else if (FMouseInside)
    state = PBS_HOT;
  else if (FGroupIndex != 0 || !(FIsEnterTarget || Focused()) || FLooksPressed)
    state = PBS_NORMAL;
  else
    state = PBS_DEFAULTED;
  HANDLE handle = theme.open(Handle(), "BUTTON");
  if (!handle) {
    PaintClassic(R);
    return;
  }
  HDC dc = Canvas()->Handle();
  // Where the theme part is partly see-through, the parent has to be painted first, or old pixels
  // would show through its edges.
  if (theme.transparent && theme.transparent(handle, BP_PUSHBUTTON, state)) rz::PaintParentBackground(this, dc, false);
  theme.draw(handle, dc, BP_PUSHBUTTON, state, &R, nullptr);
  theme.close(handle);
}

void TRzButton::PaintLitFace(const RECT& R) {
  TCanvas* canvas = Canvas();
  // The two lowest rows form a darker lip and the gradient fills the rest. LineTo() leaves out its
  // end point, so ending at R.right still stays inside. With R.bottom = 23 the lines are at 21 and
  // 22, and the face ends before 21.
  canvas->Pen()->SetColor(rz::DarkenColor(Color(), 20));
  canvas->MoveTo(R.left, R.bottom - 2);
  canvas->LineTo(R.right, R.bottom - 2);
  canvas->Pen()->SetColor(rz::DarkenColor(Color(), 30));
  canvas->MoveTo(R.left, R.bottom - 1);
  canvas->LineTo(R.right, R.bottom - 1);
  RECT face{R.left, R.top, R.right, R.bottom - 2};
  if (rz::FullColorDisplay) {
    rz::PaintGradientBands(canvas, face, gdHorizontalEnd, rz::LightenColor(Color(), 30), rz::DarkenColor(Color(), 10),
                           1);
  } else {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(face);
  }
}

void TRzButton::PaintHotTrack(RECT R) {
  TCanvas* canvas = Canvas();
  // The outer ring is shaded from the parent's colour so that the button looks set into its
  // surface; without a parent the button face colour serves.
  const TColor parent = Parent() ? Parent()->Color() : clBtnFace;
  if (Enabled()) {
    const TColor dark = rz::DarkenColor(parent, 20), light = rz::LightenColor(parent, 20);
    // The lines start two pixels in and one pixel is set on each diagonal, which rounds the
    // corners. The three pixels left over in each corner belong to PaintTransparentBackground(). R
    // shrinks by one after each ring: 75 by 25 leaves 2,2 to 73,23 for the face.
    canvas->Pen()->SetColor(dark);
    canvas->MoveTo(R.left, R.top + 2);
    canvas->LineTo(R.left, R.bottom - 2);
    canvas->MoveTo(R.left + 2, R.top);
    canvas->LineTo(R.right - 2, R.top);
    canvas->Pen()->SetColor(light);
    canvas->MoveTo(R.right - 1, R.top + 2);
    canvas->LineTo(R.right - 1, R.bottom - 2);
    canvas->MoveTo(R.left + 2, R.bottom - 1);
    canvas->LineTo(R.right - 2, R.bottom - 1);
    canvas->SetPixels(R.left + 1, R.top + 1, dark);
    canvas->SetPixels(R.right - 2, R.top + 1, dark);
    canvas->SetPixels(R.left + 1, R.bottom - 2, dark);
    canvas->SetPixels(R.right - 2, R.bottom - 2, light);
    InflateRect(&R, -1, -1);
    // The inner frame leaves its corner pixels out.
    canvas->Pen()->SetColor(FFrameColor);
    canvas->MoveTo(R.left, R.top + 1);
    canvas->LineTo(R.left, R.bottom - 1);
    canvas->MoveTo(R.left + 1, R.top);
    canvas->LineTo(R.right - 1, R.top);
    canvas->MoveTo(R.right - 1, R.top + 1);
    canvas->LineTo(R.right - 1, R.bottom - 1);
    canvas->MoveTo(R.left + 1, R.bottom - 1);
    canvas->LineTo(R.right - 1, R.bottom - 1);
    InflateRect(&R, -1, -1);
  } else {
    RECT inner;
    // A disabled button gets its outer ring in the parent's colour, so it blends in, then a flat
    // frame and a plain fill. It returns here and skips the pressed and hot looks below.
    rz::PaintEdgeLines(canvas, R, parent, parent, sdAllSides, inner);
    const TColor frame = Color() == clBtnFace ? rz::LightenColor(clBtnShadow, 30) : rz::DarkenColor(Color(), 80);
    rz::PaintEdgeLines(canvas, inner, frame, frame, sdAllSides, R);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(R);
    return;
  }
  if (Pressed()) {
    canvas->Brush()->SetColor(rz::DarkenColor(Color(), 10));
    canvas->FillRect(R);
  } else if (FMouseInside) {
    PaintLitFace(R);
    TColor start, stop;
    // The ring runs either from a lighter mix up to the hot colour itself, or between two shades
    // of its opposite hue.
    if (FHotTrackColorType == htctActual) {
      start = rz::MixColors(clWhite, FHotTrackColor, 190);
      stop = FHotTrackColor;
    } else {
      start = rz::OppositeHueColor(FHotTrackColor, 180);
      stop = rz::DarkenColor(start, 30);
    }
    rz::PaintGradientRing(canvas, R, gdHorizontalEnd, start, stop);
  } else if (FGroupIndex != 0 || !(FIsEnterTarget || Focused()) || FLooksPressed) {
    PaintLitFace(R);
  } else {
    PaintLitFace(R);
    const TColor l = rz::LightenColor(Color(), 30);
    // A highlight close to the button face would make the ring invisible, so it is darkened first.
    const TColor h = rz::ColorsAlmostEqual(FHighlightColor, clBtnFace) ? rz::DarkenColor(FHighlightColor, 30)
                                                                        : FHighlightColor;
    rz::PaintGradientRing(canvas, R, gdHorizontalEnd, rz::MixColors(h, l, 60), rz::MixColors(h, l, 160));
  }
}

void TRzButton::PaintClassic(RECT R) {
  TCanvas* canvas = Canvas();
  const bool grouped = FGroupIndex != 0;
  // The dark outer frame marks the button that Enter would press. FInClick keeps it for repaints
  // while the handler runs, for instance when a dialog has taken the focus. Group buttons go
  // without it.
  if (!grouped && (((FIsEnterTarget || Focused()) && !FLooksPressed) || FInClick)) {
    RECT inner;
    rz::PaintEdgeLines(canvas, R, clWindowFrame, clWindowFrame, sdAllSides, inner);
    R = inner;
  }
  RECT inner;
  // The system face colour can use the standard edges; any other colour needs edges derived from
  // itself.
  if (Color() == clBtnFace) {
    if (grouped)
      rz::PaintFrameStyleAll(canvas, R, Pressed() ? fsLowered : fsButtonUp, inner);
    else
      rz::PaintButtonEdgeAll(canvas, R, FLooksPressed, inner);
  } else if (!grouped) {
    rz::PaintColorButtonEdgeAll(canvas, R, Color(), FLooksPressed, inner);
  } else if (Pressed()) {
    rz::PaintColorFrameStyleAll(canvas, R, Color(), fsLowered, inner);
  } else {
    rz::PaintColorButtonEdgeAll(canvas, R, Color(), false, inner);
  }
  R = inner;
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(R);
  // The pattern marks a group button that is held down, and is laid over the plain fill.
  if (grouped && FToggleState == btsExclusive && FShowDownPattern) {
    TBitmap pattern;
    MakeDownPattern(&pattern);
    canvas->Brush()->SetBitmap(&pattern);
    canvas->FillRect(R);
    // The pattern brush goes with this paint.
    canvas->Brush()->SetBitmap(nullptr);
    canvas->Brush()->SetColor(Color());
  }
}

void TRzButton::MakeDownPattern(TBitmap* Bitmap) {
  Bitmap->SetSize(8, 8);
  TCanvas* c = Bitmap->Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(RECT{0, 0, 8, 8});
  // Silver dots on a silver face wouldn't show, so grey is used there.
  const TColor dot = Color() == clSilver ? clGray : clSilver;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if ((x % 2) == (y % 2)) c->SetPixels(x, y, dot);
}

RECT TRzButton::CaptionRect() {
  RECT r = ClientRect();
  InflateRect(&r, -5, -5);
  const bool looksDown = (FGroupIndex != 0 && (FToggleState == btsDown || FToggleState == btsExclusive)) ||
                         FLooksPressed;
  // The caption follows the sinking bevel of the classic face: at 75 by 25 it moves from 5,5–70,20
  // to 6,6–71,21. The hot-track and themed faces have no such shift.
  if (looksDown && !FHotTrack && !UsesThemes()) OffsetRect(&r, 1, 1);
  return r;
}

void TRzButton::DrawCaptionText() {
  TAlignment a = FAlignment;
  // Right-to-left reading mirrors left and right; centred text stays centred.
  if (IsRightToLeft() && a != taCenter) a = a == taLeftJustify ? taRightJustify : taLeftJustify;
  const UINT flag = a == taLeftJustify ? DT_LEFT : a == taRightJustify ? DT_RIGHT : DT_CENTER;
  DrawCaption(Canvas(), CaptionRect(), flag | DT_WORDBREAK | DT_EXPANDTABS);
}

void TRzButton::PaintTransparentBackground(HDC DC) {
  RECT r = ClientRect();
  const int in = Enabled() ? 1 : 2;
  InflateRect(&r, -in, -in);
  // Three overlapping rectangles make up the rounded shape. Enabled at 75 by 25 they are
  // 1,1–74,24, then 0,2–75,23, then 2,0–73,25, which leaves three pixels free in each corner.
  RECT r2{r.left - 1, r.top + 1, r.right + 1, r.bottom - 1};
  RECT r3{r2.left + 2, r2.top - 2, r2.right - 2, r2.bottom + 2};
  // Only the rounded corners show the parent.
  int saved = SaveDC(DC);
  for (const RECT& x : {r, r2, r3}) ExcludeClipRect(DC, x.left, x.top, x.right, x.bottom);
  try {
    // The exclusions belong to this one painting. The device context is the caller's, so its clip
    // region is restored on the failing path as well.
    rz::PaintParentBackground(this, DC, false);
  } catch (...) {
    RestoreDC(DC, saved);
    throw;
  }
  RestoreDC(DC, saved);
}

// ---- behaviour ------------------------------------------------------------------------------------------

void TRzButton::Click() {
  // The result is set before the handler runs, so the handler can still change it, for example to
  // keep a dialog open.
  if (TCustomForm* form = GetParentForm()) form->SetModalResult(FModalResult);
  TRzCustomButton::Click();
}

void TRzButton::ButtonClicked() {
  // A group button toggles before the click, so the handler already sees the new Down value.
  if (FGroupIndex != 0)
    SetDown(!FDown);
  else
    RepaintFace();
  TDestroyWatch watch(this);
  FInClick = true;
  try {
    Click();
  } catch (...) {
    // The flag must not stay set after a failing handler, but it may be written only while the
    // button still exists. The exception then goes on to the caller.
    if (!watch.Gone()) FInClick = false;
    throw;
  }
  if (!watch.Gone()) FInClick = false;
}

void TRzButton::KeyDown(WORD& Key, TShiftState Shift) {
  // Alt+Space opens the window menu in Windows and is left alone. Key repeat just sets the same
  // flags again.
  if (Key == VK_SPACE && !Shift.Contains(ssAlt)) {
    FSpaceHeld = true;
    FLooksPressed = true;
    Invalidate();
  }
  TRzCustomButton::KeyDown(Key, Shift);
}

void TRzButton::KeyUp(WORD& Key, TShiftState Shift) {
  if (Key == VK_SPACE) {
    FLooksPressed = false;
    // A release whose press went to another control doesn't click, because FSpaceHeld was not set
    // here.
    if (FSpaceHeld) {
      // One press, one click: the state is used up here, not only by a focus loss.
      FSpaceHeld = false;
      TDestroyWatch watch(this);
      ButtonClicked();
      if (watch.Gone()) return;
    }
    Invalidate();
  }
  TRzCustomButton::KeyUp(Key, Shift);
}

void TRzButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY: {
      const auto key = static_cast<WORD>(Message.WParam);
      // GetKeyState() is negative while a key is down, so this is true when Shift, Ctrl and Alt
      // are all up.
      const bool plain = GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
      if (plain && ((key == VK_RETURN && FIsEnterTarget) || (key == VK_ESCAPE && FCancel)) && CanFocus()) {
        Click();
        // A nonzero result reports the key as handled, so the search for a taker ends at this
        // button.
        Message.Result = 1;
        return;
      }
      break;
    }
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<unsigned>(Message.WParam), Caption()) && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case WM_KILLFOCUS:
      if (!HasState(csDestroying)) {
        TRzCustomButton::WndProc(Message);
        // Losing the focus drops a half-finished press: if Space is released after the focus has
        // come back, it doesn't click. During destruction the message takes the plain path below,
        // without a repaint.
        FSpaceHeld = false;
        FLooksPressed = false;
        Invalidate();
        return;
      }
      break;
    case CM_FOCUSCHANGED: {
      auto* focused = reinterpret_cast<TWinControl*>(Message.LParam);
      const bool was = FIsEnterTarget;
      // While a button has the focus, that button alone takes Enter, even if another is the
      // default. When the focus goes to something else, such as an edit field, the default button
      // takes it back.
      if (dynamic_cast<TRzButton*>(focused) || dynamic_cast<TButton*>(focused))
        FIsEnterTarget = focused == this;
      else
        FIsEnterTarget = FDefault;
      if (was != FIsEnterTarget) Invalidate();
      return;
    }
    case CM_GROUPPRESSED: {
      auto* sender = reinterpret_cast<TRzButton*>(Message.LParam);
      if (static_cast<int>(Message.WParam) == FGroupIndex && sender && sender != this) {
        // The fields are written directly because SetDown(false) would refuse to release a button
        // whose group doesn't allow all up.
        if (sender->Down() && FDown) {
          FDown = false;
          FToggleState = btsUp;
          Invalidate();
        }
        // Copied without the setter, which would broadcast again from each receiver.
        FAllowAllUp = sender->AllowAllUp();
      }
      return;
    }
    case CM_ENABLEDCHANGED:
      TRzCustomButton::WndProc(Message);
      Invalidate();
      return;
    default: break;
  }
  TRzCustomButton::WndProc(Message);
}

void TRzButton::BroadcastGroup() {
  // Group 0 means no group. The message goes to the parent's controls, this button included, and
  // the receiving code skips its own sender.
  if (FGroupIndex == 0 || !Parent()) return;
  TMessage m{CM_GROUPPRESSED, static_cast<WPARAM>(FGroupIndex), reinterpret_cast<LPARAM>(this), 0};
  Parent()->Broadcast(m);
}

// ---- writers ----------------------------------------------------------------------------------------------

void TRzButton::SetAlignment(TAlignment Value) { Change(FAlignment, Value); }
void TRzButton::SetFrameColor(TColor Value) { Change(FFrameColor, Value); }
void TRzButton::SetShowDownPattern(bool Value) { Change(FShowDownPattern, Value); }
void TRzButton::SetShowFocusRect(bool Value) { Change(FShowFocusRect, Value); }

void TRzButton::SetDefault(bool Value) {
  FDefault = Value;
  if (!HandleAllocated()) return;
  if (TCustomForm* form = GetParentForm())
    form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
}

void TRzButton::SetDown(bool Value) {
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // A group button that is down can't be raised by a second click unless all may be up; it goes up
  // when another member is pressed. With A down, clicking B sets B and broadcasts, and A then
  // raises itself.
  if (FDown && !FAllowAllUp && FGroupIndex != 0) return;
  FDown = Value;
  FToggleState = Value ? btsExclusive : btsUp;
  Invalidate();
  if (Value) BroadcastGroup();
}

void TRzButton::SetGroupIndex(int Value) {
  if (Value == FGroupIndex) return;
  FGroupIndex = Value;
  // Joining a group announces the button: if it is down, other members that are down go up, and
  // they take over its AllowAllUp value.
  BroadcastGroup();
}

void TRzButton::SetAllowAllUp(bool Value) {
  if (Value == FAllowAllUp) return;
  FAllowAllUp = Value;
  BroadcastGroup();
}

void TRzButton::SetHotTrack(bool Value) {
  TRzCustomButton::SetHotTrack(Value);
  // The hot-track face leaves its corners unpainted, so the parent must show there. The full
  // invalidation asks for an erase, which is where those corners are painted.
  SetTransparent(Value);
  if (HandleAllocated()) InvalidateRect(Handle(), nullptr, TRUE);
}

namespace {
// Form descriptions create these by class name.
const bool kButtonRegistered = [] {
  // Runs during static initialisation; the constant exists just to carry the call.
  RegisterClassesOf<TRzButton>();
  return true;
}();
}  // namespace
