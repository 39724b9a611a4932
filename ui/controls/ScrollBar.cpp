/*
 * Draws a scroll bar through the look-and-feel's painter and turns mouse, timer and window
 * messages into position changes. The view info caches the part rectangles; painting and hit
 * testing both read that cache, so a change of size, range, kind or enabled state has to be
 * followed by Recalculate. Arrow and page presses, auto-repeat and reflected scroll messages go
 * through PerformScroll, which offers the new position to OnScroll and then stores it, by way of
 * ApplyScrollParams unless the thumb is being tracked. A thumb drag runs the other way round: the
 * thumb is placed first and the position is read back from it. EndScrolling closes a press.
 */
#include "ui/controls/ScrollBar.h"

#include <algorithm>

#include "platform/classes/Consts.h"
#include "platform/classes/StdCtrls.h"
#include "platform/classes/SysUtils.h"
#include "platform/win/Focus.h"
#include "platform/win/Metrics.h"
#include "ui/controls/Timer.h"
#include "ui/foundation/graphics/Bitmaps.h"
#include "ui/foundation/painters/StandardPainters.h"
#include "ui/foundation/themes/ThemeManager.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

namespace {

// A held arrow or page area scrolls once at the press, again after this delay, then at the shorter
// interval. RepeatTimerTick recognises the first tick by comparing the timer's interval with this
// value.
constexpr unsigned kFirstRepeatDelay = 400;
constexpr unsigned kRepeatInterval = 60;
constexpr int kMaxStep = 32767;

}  // namespace

void SystemScrollBarSize(TSize& Size) {
  Size.cx = GetSystemMetrics(SM_CXVSCROLL);
  Size.cy = GetSystemMetrics(SM_CYHSCROLL);
}

// ---- view info -------------------------------------------------------------------------------------

TcxScrollBarParams TcxScrollBarViewInfo::Params() const {
  TcxScrollBarParams p;
  p.Kind = ScrollBar->Kind();
  p.Width = ScrollBar->Width();
  p.Height = ScrollBar->Height();
  p.Min = ScrollBar->Min();
  p.Max = ScrollBar->Max();
  p.Position = ScrollBar->Position();
  p.PageSize = ScrollBar->PageSize();
  p.Enabled = ScrollBar->Enabled();
  // The shortest thumb comes from the view info, not from the bar, so it is only as fresh as the
  // last UpdateMinThumbSize.
  p.MinThumbSize = MinThumbSize;
  return p;
}

TcxScrollBarParts TcxScrollBarViewInfo::Parts() const {
  return {LineUpArrowRect, LineDownArrowRect, ThumbRect, PageUpRect, PageDownRect};
}

void TcxScrollBarViewInfo::CalcPartRects() {
  TcxScrollBarParts parts = CalcScrollBarParts(Params());
  LineUpArrowRect = parts.LineUpArrowRect;
  LineDownArrowRect = parts.LineDownArrowRect;
  ThumbRect = parts.ThumbRect;
  PageUpRect = parts.PageUpRect;
  PageDownRect = parts.PageDownRect;
}

void TcxScrollBarViewInfo::PlaceThumb(int Start) {
  // A bar without a thumb, such as a disabled one, has nothing to move. Start is not range-checked
  // here; TrackThumb clamps it between the arrows before calling.
  if (RectHasNoArea(ThumbRect)) return;
  if (ScrollBar->Kind() == sbHorizontal) {
    int length = ThumbRect.Right - ThumbRect.Left;
    ThumbRect.Left = Start;
    ThumbRect.Right = Start + length;
    // The page areas are rebuilt from the moved thumb so that hit testing and painting agree with
    // it during a drag. The thumb's Bottom serves as the bar's thickness.
    PageUpRect = TRect(LineUpArrowRect.Right, 0, ThumbRect.Left, ThumbRect.Bottom);
    PageDownRect = TRect(ThumbRect.Right, 0, LineDownArrowRect.Left, ThumbRect.Bottom);
  } else {
    int length = ThumbRect.Bottom - ThumbRect.Top;
    ThumbRect.Top = Start;
    ThumbRect.Bottom = Start + length;
    PageUpRect = TRect(0, LineUpArrowRect.Bottom, ThumbRect.Right, ThumbRect.Top);
    PageDownRect = TRect(0, ThumbRect.Bottom, ThumbRect.Right, LineDownArrowRect.Top);
  }
}

// ---- the bar ---------------------------------------------------------------------------------------

TcxScrollBar::TcxScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle({csCaptureMouse, csFramed, csOpaque});
  FBitmap = std::make_unique<TcxBitmap>();
  // The canvas draws on the bitmap's own canvas, so the bitmap is made first and released last.
  FBitmapCanvas = std::make_unique<TcxCanvas>(FBitmap->Canvas());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel* Sender, TcxLookAndFeelValues Values) {
    LookAndFeelChanged(Sender, Values);
  };
  FThemeNotificator = std::make_unique<TdxThemeChangedNotificator>();
  FThemeNotificator->OnThemeChanged = [this] { HandleThemeChange(); };
  FRepeatTimer = std::make_unique<TcxTimer>(nullptr);
  FRepeatTimer->SetEnabled(false);
  FRepeatTimer->SetInterval(kFirstRepeatDelay);
  FRepeatTimer->SetOnTimer([this](TObject* Sender) { RepeatTimerTick(Sender); });
  // Virtual calls made in a constructor reach this class's versions, so an overridden
  // CreateViewInfo or MinThumbLength in a descendant has no effect here. MinThumbLength asks the
  // painter, which is why FLookAndFeel must exist by now.
  FViewInfo = CreateViewInfo();
  FViewInfo->MinThumbSize = MinThumbLength();
  SetBounds(Left(), Top(), 121, GetSystemMetrics(SM_CYHSCROLL));
  // SetBounds skips the layout when the bounds do not change, so the first layout is made
  // explicitly.
  FViewInfo->Recalculate();
}

TcxScrollBar::~TcxScrollBar() {
  // The timer and the theme notifier go first because their callbacks use the view info and the
  // look and feel. Left to member order, FViewInfo would be destroyed before both of them.
  FRepeatTimer.reset();
  FThemeNotificator.reset();
  FViewInfo.reset();
  FLookAndFeel.reset();
  FBitmapCanvas.reset();
  FBitmap.reset();
}

void TcxScrollBar::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishWinControl(t);
  // The defaults declared in this table repeat the field initialisers of the class, for example
  // 100 for FMax; the two have to be kept equal.
  t.Add("Kind", &TcxScrollBar::Kind, &TcxScrollBar::SetKind).SetDefault(sbHorizontal);
  t.Add("Max", &TcxScrollBar::Max, &TcxScrollBar::SetMax).SetDefault(100);
  t.Add("Min", &TcxScrollBar::Min, &TcxScrollBar::SetMin).SetDefault(0);
  t.Add("PageSize", &TcxScrollBar::PageSize, &TcxScrollBar::SetPageSize);
  t.Add("Position", &TcxScrollBar::Position, &TcxScrollBar::SetPosition).SetDefault(0);
  t.Add("SmallChange", &TcxScrollBar::SmallChange, &TcxScrollBar::SetSmallChange).SetDefault(1);
  t.Add("LargeChange", &TcxScrollBar::LargeChange, &TcxScrollBar::SetLargeChange).SetDefault(1);
  t.Add("UnlimitedTracking", &TcxScrollBar::UnlimitedTracking, &TcxScrollBar::SetUnlimitedTracking).SetDefault(false);
  // The class library's Ctl3D would reach the window alone; the bar keeps the setting apart from
  // what a skin lets the window show.
  t.Add("Ctl3D", &TcxScrollBar::Ctl3D, &TcxScrollBar::SetCtl3D);
  t.Add("LookAndFeel", &TcxScrollBar::LookAndFeel, &TcxScrollBar::SetLookAndFeel);
  stdctrls_detail::PublishDragAndDock(t);
  t.Add("OnChange", &TcxScrollBar::OnChange);
  t.Add("OnScroll", &TcxScrollBar::OnScroll);
}

std::unique_ptr<TcxScrollBarViewInfo> TcxScrollBar::CreateViewInfo() {
  return std::make_unique<TcxScrollBarViewInfo>(this);
}

TcxCustomLookAndFeelPainterClass TcxScrollBar::Painter() const {
  return FLookAndFeel->PainterForThemedObject(tciScrollBar);
}

void TcxScrollBar::SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

void TcxScrollBar::SetSmallChange(int Value) { FSmallChange = std::clamp(Value, 1, kMaxStep); }
void TcxScrollBar::SetLargeChange(int Value) { FLargeChange = std::clamp(Value, 1, kMaxStep); }

void TcxScrollBar::SetCtl3D(bool Value) {
  // Stored before LookAndFeelChanged runs, which works out the window's 3-D look from this field
  // and the current skin.
  FRealCtl3D = Value;
  // As the class library's setter: an own setting no longer follows the parent.
  TCustomControl::SetCtl3D(Value);
  LookAndFeelChanged(FLookAndFeel.get(), {});
}

void TcxScrollBar::SetKind(TScrollBarKind Value) {
  if (Value == FKind) return;
  // The kind is stored before SetBounds, whose layout reads it. Outside loading the sides are
  // swapped, so a 121 by 17 horizontal bar becomes 17 by 121; during loading the size is left
  // alone and only the parts are laid out again.
  FKind = Value;
  if (ComponentState().Contains(csLoading))
    FViewInfo->Recalculate();
  else
    SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TcxScrollBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Compared before the inherited call, after which Left, Top, Width and Height already return the
  // new values.
  bool changed = ALeft != Left() || ATop != Top() || AWidth != Width() || AHeight != Height();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The off-screen bitmap takes its size at the next paint: loading sets bounds many times, and
  // most bars never paint at all.
  if (!changed || Width() <= 0 || Height() <= 0) return;
  if (FViewInfo) FViewInfo->Recalculate();
}

void TcxScrollBar::Loaded() {
  TCustomControl::Loaded();
  FViewInfo->Recalculate();
}

// The range check comes before any field is written. Each single setter is checked against the
// other current values: on a 0..100 bar, SetMin(200) throws, so a move to 200..300 needs Max set
// first or both passed here together.
void TcxScrollBar::ApplyScrollParams(int AMin, int AMax, int APosition, int APageSize, bool Redraw) {
  // In 64 bits: Max - Min overflows for a range across the whole integer line.
  if (AMax < AMin || static_cast<std::int64_t>(AMax) - AMin < APageSize)
    throw EInvalidOperation(SScrollBarRange);
  Redraw = Redraw && HandleAllocated();
  // The check above guarantees AMin <= AMax, which std::clamp requires.
  APosition = std::clamp(APosition, AMin, AMax);
  if (AMin == FMin && AMax == FMax && APageSize == FPageSize && APosition == FPosition) {
    // Nothing changed, so no repaint is needed; the layout below is still redone, which puts the
    // thumb back on the place its position gives.
    Redraw = false;
  } else {
    FMin = AMin;
    FMax = AMax;
    FPageSize = APageSize;
  }
  if (APosition != FPosition) {
    // A changed position also enables a disabled bar. This precedes the layout because
    // CalcScrollBarParts gives a disabled bar no thumb.
    SetEnabled(true);
    FPosition = APosition;
    FViewInfo->Recalculate();
    if (Redraw) Repaint();
    // Raised last, so a handler sees the new position and a layout that matches it.
    FireChange();
  } else {
    FViewInfo->Recalculate();
    if (Redraw) Repaint();
  }
}

void TcxScrollBar::FireChange() {
  Changed();
  if (OnChange) OnChange(this);
}

void TcxScrollBar::FireScroll(TScrollCode ScrollCode, int& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

void TcxScrollBar::PerformScroll(TScrollCode Code) {
  // Held in 64 bits because a step can pass the end of int: 2147483640 plus a step of 32767 would
  // overflow before the clamp could catch it.
  std::int64_t pos = FPosition;
  switch (Code) {
    case scLineUp: pos -= FSmallChange; break;
    case scLineDown: pos += FSmallChange; break;
    case scPageUp: pos -= FLargeChange; break;
    case scPageDown: pos += FLargeChange; break;
    case scTop: pos = FMin; break;
    case scBottom: pos = FMax; break;
    default: break;
  }
  int scrollPos = static_cast<int>(std::clamp<std::int64_t>(pos, FMin, FMax));
  // The handler receives the position by reference and may change it. Codes without a case above,
  // such as scEndScroll, offer the current position.
  FireScroll(Code, scrollPos);
  scrollPos = std::clamp(scrollPos, FMin, FMax);
  if (scrollPos == FPosition) return;
  if (Code == scTrack) {
    // The thumb already stands where the pointer put it; only the field follows.
    FPosition = scrollPos;
    Repaint();
  } else {
    // This path lays the bar out again and raises OnChange; the tracking path above does neither.
    SetPosition(scrollPos);
  }
}

void TcxScrollBar::ScrollByPart(TcxScrollBarHitPart Part) {
  switch (Part) {
    case hpLineUp: PerformScroll(scLineUp); break;
    case hpLineDown: PerformScroll(scLineDown); break;
    case hpThumb: PerformScroll(scTrack); break;
    case hpPageUp: PerformScroll(scPageUp); break;
    case hpPageDown: PerformScroll(scPageDown); break;
    default: break;
  }
}

TcxScrollBarHitPart TcxScrollBar::PartAtPoint(TPoint P) const {
  return ScrollBarPartAtPoint(FViewInfo->Params(), FViewInfo->Parts(), P);
}

int TcxScrollBar::PositionFromThumb() const {
  return ScrollBarPositionFromThumb(FViewInfo->Params(), FViewInfo->Parts());
}

bool TcxScrollBar::HotTracksParts() const { return Painter()->HotTracksButtons(); }

int TcxScrollBar::MinThumbLength() const { return Painter()->ScrollBarMinThumbLength(FKind == sbVertical); }

void TcxScrollBar::UpdateMinThumbSize() {
  // The painter's minimum depends on the look and the kind, so it is fetched again before the
  // layout that uses it.
  FViewInfo->MinThumbSize = MinThumbLength();
  FViewInfo->Recalculate();
}

TcxButtonState TcxScrollBar::PartState(TcxScrollBarHitPart Part) const {
  if (!Enabled()) return cxbsDisabled;
  // FHotPart is the part under the pointer, so a pressed arrow looks pressed only while the
  // pointer is on it. If the pointer slides from a held arrow onto the thumb, both are drawn
  // normal. A painter without hot tracking gets a normal thumb even during a drag.
  if (Part != FHotPart || (Part == hpThumb && !HotTracksParts())) return cxbsNormal;
  if (FPressedPart == Part) return cxbsPressed;
  if (FPressedPart != hpNone) return cxbsNormal;
  return ComponentState().Contains(csDesigning) ? cxbsNormal : cxbsHot;
}

// ---- painting --------------------------------------------------------------------------------------

void TcxScrollBar::DrawTrack(TcxCanvas* ACanvas, const TRect& R) {
  Painter()->DrawScrollBarTrack(ACanvas, R, FKind == sbHorizontal);
}

void TcxScrollBar::DrawPart(TcxCanvas* ACanvas, const TRect& R, TcxScrollBarHitPart Part, TcxButtonState State) {
  Painter()->DrawScrollBarElement(ACanvas, FKind == sbHorizontal, R, Part, State);
}

void TcxScrollBar::DrawPartInState(TcxCanvas* ACanvas, const TRect& R, TcxScrollBarHitPart Part) {
  DrawPart(ACanvas, R, Part, PartState(Part));
}

void TcxScrollBar::DrawScrollBar(TcxCanvas* ACanvas) {
  // The track fills the whole bitmap and therefore comes first; the parts are drawn over it. Thumb
  // and page areas may be empty and are then skipped.
  DrawTrack(ACanvas, TRect(0, 0, Width(), Height()));
  DrawPartInState(ACanvas, FViewInfo->LineUpArrowRect, hpLineUp);
  DrawPartInState(ACanvas, FViewInfo->LineDownArrowRect, hpLineDown);
  if (!RectHasNoArea(FViewInfo->ThumbRect)) DrawPartInState(ACanvas, FViewInfo->ThumbRect, hpThumb);
  if (!RectHasNoArea(FViewInfo->PageUpRect)) DrawPartInState(ACanvas, FViewInfo->PageUpRect, hpPageUp);
  if (!RectHasNoArea(FViewInfo->PageDownRect)) DrawPartInState(ACanvas, FViewInfo->PageDownRect, hpPageDown);
}

void TcxScrollBar::Paint() {
  // Composed off screen and shown in one copy, so the parts never flicker over the track.
  if (FBitmap->Width() != Width() || FBitmap->Height() != Height()) FBitmap->Resize(Width(), Height());
  DrawScrollBar(FBitmapCanvas.get());
  BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), FBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// ---- look, theme and state changes -----------------------------------------------------------------

void TcxScrollBar::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  // A skin draws its own edges: the window's 3-D look goes while the setting is kept.
  bool windowCtl3D = FRealCtl3D && FLookAndFeel->SkinPainter() == nullptr;
  // Setting the window's Ctl3D stops it from following the parent, so the flag is saved and put
  // back. The qualified call also avoids this class's SetCtl3D, which would call back into this
  // method without end.
  bool parentCtl3D = ParentCtl3D();
  TCustomControl::SetCtl3D(windowCtl3D);
  SetParentCtl3D(parentCtl3D);
  UpdateMinThumbSize();
  Invalidate();
}

void TcxScrollBar::HandleThemeChange() {
  // Refreshed before the repaint, so the new theme's shortest thumb is already in the layout.
  UpdateMinThumbSize();
  RefreshScrollBarPatternBitmaps();
  Invalidate();
  if (Parent()) Parent()->Realign();
}

void TcxScrollBar::CMSysColorChange(TMessage& Message) {
  RefreshScrollBarPatternBitmaps();
  TCustomControl::CMSysColorChange(Message);
}

void TcxScrollBar::CMEnabledChanged(TMessage& Message) {
  (void)Message;
  // Done before EndScrolling: a disabled bar has an empty thumb, for which PositionFromThumb
  // returns the current position, so a drag cut short here keeps the last tracked value.
  FViewInfo->Recalculate();
  if (!Enabled()) EndScrolling();
  Invalidate();
}

void TcxScrollBar::CMVisibleChanged(TMessage& Message) {
  TCustomControl::CMVisibleChanged(Message);
  if (!Visible()) EndScrolling();
}

void TcxScrollBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // The bitmap covers every pixel.
      Message.Result = 1;
      return;
    case CN_HSCROLL:
    case CN_VSCROLL:
      // The low word of WParam carries the scroll code, which is used directly as a TScrollCode.
      PerformScroll(static_cast<TScrollCode>(Message.WParamLo()));
      return;
    case WM_CANCELMODE:
      EndScrolling();
      TCustomControl::Dispatch(Message);
      return;
    case CM_CTL3DCHANGED:
      FRealCtl3D = TControl::Ctl3D();
      LookAndFeelChanged(FLookAndFeel.get(), {});
      return;
    default:
      TCustomControl::Dispatch(Message);
  }
}

// ---- mouse -----------------------------------------------------------------------------------------

bool TcxScrollBar::IsPressedPartUnderCursor() {
  POINT p;
  // The real cursor position is read because the timer ticks while the mouse rests and no move
  // message arrives.
  GetCursorPos(&p);
  return PartAtPoint(ScreenToClient(p)) == FPressedPart;
}

void TcxScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TcxScrollBarHitPart part = PartAtPoint(TPoint(X, Y));
  if (part == hpNone) return;
  if (part == hpThumb) {
    // TrackThumb measures each move from these saved values, not from the previous move, so
    // rounding does not add up during the drag. FSavePosition is what the snap-back restores.
    FDownMousePos = TPoint(X, Y);
    FSavePosition = FPosition;
    FSaveThumbPos = FViewInfo->ThumbRect.TopLeft();
    PerformScroll(scTrack);
  }
  // Set before the first step, because SetPosition repaints at once and the part should already
  // appear pressed.
  FPressedPart = part;
  FHotPart = part;
  if (part != hpThumb) {
    ScrollByPart(part);
    // The last hold may have left the short repeat interval in place, so the first delay is set
    // again.
    FRepeatTimer->SetInterval(kFirstRepeatDelay);
    FRepeatTimer->SetEnabled(true);
  }
  Repaint();
}

void TcxScrollBar::TrackThumb(int X, int Y) {
  if (FUnlimitedTracking || RectContainsPoint(ScrollBarTrackingZone(FKind, Width(), Height()), TPoint(X, Y))) {
    bool horizontal = FKind == sbHorizontal;
    int along = horizontal ? X : Y;
    int down = horizontal ? FDownMousePos.X : FDownMousePos.Y;
    if (along == down) return;
    const TRect& thumb = FViewInfo->ThumbRect;
    int length = horizontal ? thumb.Right - thumb.Left : thumb.Bottom - thumb.Top;
    int first = horizontal ? FViewInfo->LineUpArrowRect.Right : FViewInfo->LineUpArrowRect.Bottom;
    int second = horizontal ? FViewInfo->LineDownArrowRect.Left : FViewInfo->LineDownArrowRect.Top;
    int saved = horizontal ? FSaveThumbPos.X : FSaveThumbPos.Y;
    // With 17-pixel arrows on a 121-pixel bar and a 9-pixel thumb, the start stays within 17..95.
    // A thumb saved at 60, pressed at 64 and dragged to 70 starts at 66. The inner max keeps the
    // clamp's bounds in order when the thumb has no room.
    int start = std::clamp(saved + (along - down), first, std::max(first, second - length));
    FViewInfo->PlaceThumb(start);
    Repaint();
    // Read from the thumb just placed, so PlaceThumb has to come first.
    int position = PositionFromThumb();
    if (position != FPosition) {
      // Written directly because SetPosition would lay the bar out again and pull the thumb from
      // the pointer to the pixel of the rounded position. PerformScroll then only reports the
      // value, unless a handler alters it.
      FPosition = position;
      PerformScroll(scTrack);
    }
  } else if (FSavePosition != FPosition) {
    // Too far off: the bar goes back to where the drag began.
    SetPosition(FSavePosition);
    // Tells OnScroll about the restored position. The press goes on, so the drag resumes when the
    // pointer returns to the zone.
    PerformScroll(scTrack);
  }
}

void TcxScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FPressedPart == hpThumb) {
    TrackThumb(X, Y);
    return;
  }
  TcxScrollBarHitPart part = PartAtPoint(TPoint(X, Y));
  // Repeating pauses while the pointer is off the held part and resumes when it comes back.
  if (IsRepeatingPart(FPressedPart)) FRepeatTimer->SetEnabled(part == FPressedPart);
  if (part != FHotPart) {
    FHotPart = part;
    if (HotTracksParts() || FPressedPart != hpNone) Repaint();
  }
}

void TcxScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Comes before the hot part is worked out, because EndScrolling clears FHotPart.
  EndScrolling();
  TCustomControl::MouseUp(Button, Shift, X, Y);
  FHotPart = PartAtPoint(TPoint(X, Y));
  if (HotTracksParts()) Invalidate();
}

void TcxScrollBar::CMMouseEnter(TMessage& Message) {
  TCustomControl::CMMouseEnter(Message);
  if (HotTracksParts() || IsRepeatingPart(FPressedPart)) Invalidate();
}

void TcxScrollBar::CMMouseLeave(TMessage& Message) {
  TCustomControl::CMMouseLeave(Message);
  // A dragged thumb stays hot outside the bar, so PartState still shows it pressed.
  if (FPressedPart != hpThumb) FHotPart = hpNone;
  if (HotTracksParts() || IsRepeatingPart(FPressedPart)) Invalidate();
}

void TcxScrollBar::RepeatTimerTick(TObject*) {
  // Without the mouse capture the button's release may never arrive here, so the press is ended
  // instead.
  if (MouseCapture() && IsRepeatingPart(FPressedPart)) {
    if (FRepeatTimer->Interval() == kFirstRepeatDelay) FRepeatTimer->SetInterval(kRepeatInterval);
    ScrollByPart(FPressedPart);
    // Checked after the step, since the step may have moved the thumb under the pointer. Paging
    // then stops there, as the point no longer lies in the held page area.
    FRepeatTimer->SetEnabled(IsPressedPartUnderCursor());
  } else {
    EndScrolling();
  }
}

void TcxScrollBar::EndScrolling() {
  if (FPressedPart == hpNone) return;
  if (FPressedPart == hpThumb) {
    // With the field already set, scPosition offers the final value to OnScroll, and OnChange
    // follows only if a handler alters it.
    FPosition = PositionFromThumb();
    PerformScroll(scPosition);
  }
  FRepeatTimer->SetEnabled(false);
  // Cleared before scEndScroll is sent, so a handler that leads back into EndScrolling finds
  // nothing to end.
  FPressedPart = hpNone;
  FHotPart = hpNone;
  PerformScroll(scEndScroll);
  // Moves the thumb from where the pointer left it to the place of its position. With range 0..4,
  // no page and 70 pixels of room, a thumb dropped at 30 means position 2 and settles at 35.
  FViewInfo->Recalculate();
  Invalidate();
}

namespace {
// Form descriptions create scroll bars by class name.
const bool kScrollBarRegistered = [] {
  // Runs during static initialisation; the constant exists only to trigger the call.
  RegisterClassesOf<TcxScrollBar>();
  return true;
}();
}  // namespace
