/*
 * Lays out, paints and drives a slider whose integer position is derived from the editor's value.
 * The view data copies the properties into the view info, computes the rectangles from the bar
 * inwards to the thumb, and leaves the latest channel, thumb box and scale in the properties
 * object. The view info paints from those rectangles into an off-screen bitmap and copies it to
 * the target at the end. Mouse and keyboard code reads the geometry left in the properties, so it
 * depends on a layout having run; it works out a clamped position and applies it through
 * SetPositionInteractively. The unit functions at the end register the control, its properties and
 * its filter helper.
 */
#include "ui/choice/TrackBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/classes/SysUtils.h"
#include "platform/win/Keys.h"
#include "ui/choice/ExtEditUtils.h"
#include "ui/controls/EditUtils.h"
#include "platform/win/Focus.h"
#include "ui/foundation/graphics/DrawingRoutines.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/graphics/ParentBackground.h"
#include "ui/foundation/core/ScopeGuards.h"

using namespace win;

namespace {

// Value clamped to int's range.
int Saturated(std::int64_t Value) {
  // The limits are held in 64 bits so that the comparison happens before the narrowing: 3000000000
  // comes back as 2147483647.
  constexpr std::int64_t lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(Value, lowest, highest));
}

// Round half to even, as the layout's positions are rounded; out-of-range results saturate.
std::int64_t RoundEven(double Value) {
  // 2.5 gives 2 and 3.5 gives 4. The limits of 9.2e18 lie just inside the 64-bit range, so the
  // final cast is defined. The negated comparison also catches NaN, which yields the minimum.
  double r = std::nearbyint(Value);
  if (!(r > -9.2e18)) return std::numeric_limits<std::int64_t>::min();
  if (!(r < 9.2e18)) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(r);
}

// "Along" is the direction the thumb travels and "across" is at right angles to it. The layout is
// written once in these terms and the flag picks the rectangle's sides, so code using them must
// pass the same orientation throughout.
int AlongStart(const TRect& R, bool Horizontal) { return Horizontal ? R.Left : R.Top; }
int AlongEnd(const TRect& R, bool Horizontal) { return Horizontal ? R.Right : R.Bottom; }
int AcrossStart(const TRect& R, bool Horizontal) { return Horizontal ? R.Top : R.Left; }
int AcrossEnd(const TRect& R, bool Horizontal) { return Horizontal ? R.Bottom : R.Right; }
int AlongSize(const TRect& R, bool Horizontal) { return AlongEnd(R, Horizontal) - AlongStart(R, Horizontal); }
int AcrossSize(const TRect& R, bool Horizontal) { return AcrossEnd(R, Horizontal) - AcrossStart(R, Horizontal); }

// The way back from along and across to a rectangle: for a vertical bar, along 10..50 and across
// 2..8 give left 2, top 10, right 8, bottom 50.
TRect AxisRect(bool Horizontal, int AlongStartValue, int AlongEndValue, int AcrossStartValue, int AcrossEndValue) {
  return Horizontal ? TRect(AlongStartValue, AcrossStartValue, AlongEndValue, AcrossEndValue)
                    : TRect(AcrossStartValue, AlongStartValue, AcrossEndValue, AlongEndValue);
}

}  // namespace

// ---- style ------------------------------------------------------------------------------------------

TcxContainerBorderStyle TcxTrackBarStyle::BorderStyleFallback() {
  // A bar in its normal state has no border unless a style sets one; the other states fall back as
  // an ordinary editor does.
  return State() == csiNormal ? cbsNone : TcxEditStyle::BorderStyleFallback();
}

// ---- view info --------------------------------------------------------------------------------------

TcxCustomTrackBarViewInfo::TcxCustomTrackBarViewInfo()
    : FLookAndFeel(std::make_unique<TcxLookAndFeel>(nullptr)), FOffscreenBitmap(std::make_unique<TBitmap>()) {
  // The off-screen canvas wraps the bitmap's own canvas, so the bitmap has to exist first and to
  // outlive it.
  FOffscreenBitmap->SetPixelFormat(pfDevice);
  FOffscreenCanvas = std::make_unique<TcxCanvas>(FOffscreenBitmap->Canvas());
}

TcxCustomTrackBarViewInfo::~TcxCustomTrackBarViewInfo() = default;

TcxCustomTrackBarProperties* TcxCustomTrackBarViewInfo::TrackBarProperties() const {
  return static_cast<TcxCustomTrackBarProperties*>(Properties);
}

bool TcxCustomTrackBarViewInfo::HasSkinPainter() const { return FLookAndFeel->SkinPainter() != nullptr; }

TcxCustomLookAndFeelPainterClass TcxCustomTrackBarViewInfo::TrackPainter() const {
  return FLookAndFeel->ActivePainter();
}

// A source of another class contributes just what the base copies. The rectangles worked out by
// the layout are not copied here, so a copy needs its own layout before its thumb or channel can
// be used.
void TcxCustomTrackBarViewInfo::CopyStateFrom(TcxContainerViewInfo* Source) {
  TcxCustomTextEditViewInfo::CopyStateFrom(Source);
  auto* s = dynamic_cast<TcxCustomTrackBarViewInfo*>(Source);
  if (!s) return;
  FLookAndFeel->Assign(s->FLookAndFeel.get());
  Position = s->Position;
  TrackSize = s->TrackSize;
  ThumbWidth = s->ThumbWidth;
  ThumbHeight = s->ThumbHeight;
  BorderWidth = s->BorderWidth;
  ThumbState = s->ThumbState;
  SelectionStart = s->SelectionStart;
  SelectionEnd = s->SelectionEnd;
}

// Goes directly to TcxContainerViewInfo, passing over any handling in TcxCustomTextEditViewInfo.
TcxRegion* TcxCustomTrackBarViewInfo::DiffRegion(TcxContainerViewInfo* Previous) {
  return TcxContainerViewInfo::DiffRegion(Previous);
}

// BarRect and the rectangles derived from it are measured from the corner of Bounds, so they stay
// valid when the editor moves; OuterRect is in the same coordinates as ClientRect and has to move
// along.
void TcxCustomTrackBarViewInfo::ShiftBy(int DX, int DY) {
  TcxCustomTextEditViewInfo::ShiftBy(DX, DY);
  OuterRect = ShiftRect(OuterRect, DX, DY, true);
}

// The side of the ticks as the look-and-feel painter expects it. The same code must go to the call
// that draws the thumb and to the one that measures it, or the hit area would not match the
// picture.
int TcxCustomTrackBarViewInfo::PainterTickCode() const {
  switch (TickMarks) {
    case cxtmBoth: return 2;
    case cxtmTopLeft: return 0;
    default: return 1;
  }
}

TcxButtonState TcxCustomTrackBarViewInfo::ThumbButtonState() const {
  switch (ThumbState) {
    case tbtsHot: return cxbsHot;
    case tbtsPressed: return cxbsPressed;
    case 4: return cxbsHot;
    case tbtsDisabled: return cxbsDisabled;
    default: return cxbsNormal;
  }
}

TColor TcxCustomTrackBarViewInfo::ThumbColor() const {
  TcxCustomTrackBarProperties* p = TrackBarProperties();
  if (ThumbState == tbtsHot || ThumbState == tbtsPressed) {
    TcxLookAndFeelKind kind = FLookAndFeel->Kind();
    // These two looks take their fill from the shared button colours, so ThumbHighlightColor has
    // no effect under them.
    if (kind == lfUltraFlat || kind == lfOffice11)
      return UltraFlatButtonFillColor(ThumbState == tbtsPressed, kind == lfOffice11);
    return p->ThumbHighlightColor();
  }
  if (ThumbState == tbtsDisabled) return clBtnShadow;
  return p->ThumbColor();
}

std::uint8_t TcxCustomTrackBarViewInfo::ThumbShapeCode() {
  bool h = IsHorizontal();
  switch (TickMarks) {
    case cxtmBoth: return h ? 3 : 6;
    case cxtmTopLeft: return h ? 5 : 7;
    default: return h ? 4 : 8;
  }
}

// The painter may adjust the box to the shape it really draws. The result is moved by OuterRect's
// origin and ends up in LastThumbBox, against which the mouse is tested.
void TcxCustomTrackBarViewInfo::GetThumbBounds(TRect& R) {
  R = ThumbBox;
  TrackPainter()->TrackBarThumbBounds(FOffscreenCanvas.get(), R, IsHorizontal(), PainterTickCode());
  R = ShiftRect(R, OuterRect.Left, OuterRect.Top, true);
}

void TcxCustomTrackBarViewInfo::PaintWithHandler(TcxCanvas* ACanvas) {
  const int w = Bounds.Right - Bounds.Left, h = Bounds.Bottom - Bounds.Top;
  // An empty area leaves the target untouched and the bitmap at its earlier size.
  if (w <= 0 || h <= 0) return;
  FOffscreenBitmap->SetSize(w, h);
  TcxCanvas* bc = FOffscreenCanvas.get();
  const TRect local(0, 0, w, h);
  TPoint origin;
  bc->ReadWindowOrigin(origin);
  // The background routines draw in the coordinates of Bounds, while the bitmap starts at 0,0.
  // Moving the window origin by the corner of Bounds makes a point at Bounds.Left land on pixel 0.
  // The old origin is put back on an exception as well, since this canvas is reused by later
  // paints.
  auto inBoundsCoordinates = [&](const std::function<void()>& Paint) {
    bc->PlaceWindowOrigin(TPoint(origin.X + Bounds.Left, origin.Y + Bounds.Top));
    try {
      Paint();
    } catch (...) {
      bc->PlaceWindowOrigin(origin);
      throw;
    }
    bc->PlaceWindowOrigin(origin);
  };
  if (IsInplace) {
    // A transparent cell starts from what the target already shows, so the bar is drawn over the
    // host's picture.
    if (Transparent) {
      bc->CopyRectFrom(local, ACanvas->Canvas(), Bounds);
    } else {
      bool handled = false;
      inBoundsCoordinates([&] { handled = CustomDrawBackground(bc); });
      // The host drew the cell itself.
      if (handled) return;
      bc->FillRectWithColor(local, BackgroundColor);
    }
  } else if ((Edit && Edit->IsTransparent()) || NativeStyle || HasSkinPainter()) {
    inBoundsCoordinates([&] { PaintParentBackground(Edit, bc, Bounds, true); });
  } else {
    inBoundsCoordinates([&] { DrawEditBackgroundExcludingButtons(bc, this, true); });
  }
  // Ticks, numbers and thumb can reach past the bar, for instance in a very small control; the
  // clip keeps them off the border. It is popped on both ways out because the canvas outlives this
  // call.
  bc->PushClipRegion();
  bc->ClipToRect(BarRect);
  try {
    PaintTrackBarContent(bc);
  } catch (...) {
    bc->PopClipRegion();
    throw;
  }
  bc->PopClipRegion();
  ACanvas->CopyRectFrom(Bounds, FOffscreenBitmap->Canvas(), local);
}

// Later parts cover earlier ones: track, selection, ticks, thumb. The selection is drawn as part
// of the track and disappears with it. A custom thumb without an OnDrawThumb handler draws
// nothing, and so does any other thumb type.
void TcxCustomTrackBarViewInfo::PaintTrackBarContent(TcxCanvas* ACanvas) {
  TcxCustomTrackBarProperties* p = TrackBarProperties();
  if (p->ShowTrack()) {
    PaintTrack(ACanvas);
    if (HasSelection) PaintSelection(ACanvas);
  }
  if (p->ShowTicks()) PaintTicks(ACanvas);
  switch (p->ThumbType()) {
    case cxttRegular: PaintThumb(ACanvas); break;
    case cxttCustom:
      if (p->OnDrawThumb) p->OnDrawThumb(p, ACanvas, ThumbBox);
      break;
    default: break;
  }
}

void TcxCustomTrackBarViewInfo::PaintTrack(TcxCanvas* ACanvas) {
  TrackPainter()->DrawTrackBarTrack(ACanvas, ChannelRect, SelectionBand, HasSelection, Enabled, IsHorizontal(),
                                    TrackBarProperties()->TrackColor());
}

// A skin has already been given the band in PaintTrack, so filling it here would paint over the
// skin's own selection.
void TcxCustomTrackBarViewInfo::PaintSelection(TcxCanvas* ACanvas) {
  if (!HasSkinPainter()) ACanvas->FillRectWithColor(SelectionBand, TrackBarProperties()->SelectionColor());
}

void TcxCustomTrackBarViewInfo::PaintThumb(TcxCanvas* ACanvas) {
  TrackPainter()->DrawTrackBarThumb(ACanvas, ThumbBox, ThumbButtonState(), IsHorizontal(), PainterTickCode(),
                                    ThumbColor());
}

// Draws one tick centred on coordinate C along the bar, on either or both sides of the thumb box.
// In tbttValueNumber mode the two ends and the current position get numbers and the ticks between
// them get lines; with tbttTicks they are all lines.
void TcxCustomTrackBarViewInfo::PaintTickAt(TcxCanvas* ACanvas, std::int64_t Value, int C) {
  const bool h = IsHorizontal();
  const bool atEnd = Value == Min || Value == Max;
  const bool line = TickType == tbttTicks || (TickType == tbttValueNumber && !atEnd && Value != Position);
  const bool bottomRight = TickMarks == cxtmBoth || TickMarks == cxtmBottomRight;
  const bool topLeft = TickMarks == cxtmBoth || TickMarks == cxtmTopLeft;
  if (line) {
    // The ticks at the ends are half as long again: a TickSize of 3 gives 3 + 3 / 2 = 4.
    const int L = atEnd ? TickSize + TickSize / 2 : TickSize;
    if (h) {
      if (bottomRight) {
        ACanvas->MoveToPoint(C, ThumbBox.Bottom + 2);
        ACanvas->LineToPoint(C, ThumbBox.Bottom + L + 2);
      }
      if (topLeft) {
        ACanvas->MoveToPoint(C, ThumbBox.Top - L - 1);
        ACanvas->LineToPoint(C, ThumbBox.Top - 1);
      }
    } else {
      if (bottomRight) {
        ACanvas->MoveToPoint(ThumbBox.Right + 2, C);
        ACanvas->LineToPoint(ThumbBox.Right + L + 2, C);
      }
      if (topLeft) {
        ACanvas->MoveToPoint(ThumbBox.Left - L - 1, C);
        ACanvas->LineToPoint(ThumbBox.Left - 1, C);
      }
    }
    return;
  }
  const String text = IntToStr(Value);
  TSize size;
  ACanvas->MeasureText(text, size);
  const bool verticalText = TextOrientation == tbtoVertical;
  // Vertical text is turned a quarter, so its box swaps sides: a text measured 14 by 10 needs a
  // box 10 wide and 14 high.
  const int bw = verticalText ? size.cy : size.cx, bh = verticalText ? size.cx : size.cy;
  // One more pixel of distance when the text runs crosswise to the bar; it is applied above a
  // horizontal bar and to the right of a vertical one.
  const int extra = (Orientation == tboHorizontal) != (TextOrientation == tbtoHorizontal) ? 1 : 0;
  const TcxRotationCode rotation = verticalText ? rcTurnLeft : rcNone;
  const UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_CENTER | DT_VCENTER;
  auto draw = [&](const TRect& Box) { DrawTextRotated(ACanvas, text, Box, format, clDefault, rotation); };
  if (h) {
    const int left = C - bw / 2;
    if (topLeft) {
      const int bottom = ThumbBox.Top - extra - 1;
      draw(TRect(left, bottom - bh, left + bw, bottom));
    }
    if (bottomRight) draw(TRect(left, ThumbBox.Bottom + 1, left + bw, ThumbBox.Bottom + 1 + bh));
  } else {
    const int top = C - bh / 2;
    if (topLeft) draw(TRect(ThumbBox.Left - 1 - bw, top, ThumbBox.Left - 1, top + bh));
    if (bottomRight) {
      const int left = ThumbBox.Right + extra + 1;
      draw(TRect(left, top, left + bw, top + bh));
    }
  }
}

void TcxCustomTrackBarViewInfo::PaintTicks(TcxCanvas* ACanvas) {
  if (Font) ACanvas->AssignFont(Font);
  ACanvas->ActiveBrush()->SetColor(clBtnFace);
  // A skin's tick colour replaces both TextColor and TickColor, so numbers and lines match.
  if (HasSkinPainter()) {
    TColor c = TrackPainter()->TrackBarTicksColor();
    ACanvas->ActiveFont()->SetColor(c);
    ACanvas->ActivePen()->SetColor(c);
  } else {
    ACanvas->ActiveFont()->SetColor(TextColor);
    ACanvas->ActivePen()->SetColor(TickColor);
  }
  // The thumb's start travels along the channel, and adding half its length puts each tick under
  // the thumb's centre. With a channel starting at 7 and a thumb 10 long, the tick for Min is at
  // 12.
  const int offset = ThumbLength / 2 + AlongStart(ChannelRect, IsHorizontal());
  // Taken in 64 bits because Max - Min can exceed an int, as when the bounds are the int limits.
  const std::int64_t range = static_cast<std::int64_t>(Max) - Min;
  auto coordinate = [&](std::int64_t k) { return Saturated(RoundEven(static_cast<double>(k) * PixelsPerUnit) + offset); };
  // Whether the current position is itself a tick value, an end or a multiple of Frequency counted
  // from Min. The number for a position between ticks is not drawn.
  const bool isTick = [&] {
    std::int64_t k = static_cast<std::int64_t>(Position) - Min;
    return k == 0 || k == range || (Frequency > 0 && k > 0 && k < range && k % Frequency == 0);
  }();
  bool positionVisited = false;
  // One tick value per pixel at most: from each drawn tick the walk jumps to the first tick value
  // that lands further along, so a range of billions paints as fast as one of ten.
  const std::int64_t step = Frequency > 0 ? Frequency : std::max<std::int64_t>(range, 1);
  // Starts at Min and stops short of Max, which is drawn after the loop. With Frequency 0 the step
  // is the whole range, leaving just the two ends; when Min equals Max the loop does not run at
  // all.
  for (std::int64_t k = 0; k < range;) {
    const int c = coordinate(k);
    PaintTickAt(ACanvas, Min + k, c);
    std::int64_t next = k + step;
    if (PixelsPerUnit > 0) {
      // The offset from Min at which the coordinate reaches the next pixel's rounding edge. With
      // 0.125 pixels per unit and the walk at 0, need is 0.5 / 0.125 = 4. Rounding half to even
      // still puts 4 on pixel 0, so the while loop below moves on to 5.
      double need = (static_cast<double>(c - offset) + 0.5) / PixelsPerUnit;
      if (need > static_cast<double>(next)) {
        // Comparing with range first avoids casting a quotient too large for 64 bits and lets the
        // walk end there.
        std::int64_t m = need >= static_cast<double>(range) ? range : static_cast<std::int64_t>(std::ceil(need));
        // Rounded up to a multiple of step so that the walk stays on tick values: m = 4 with a
        // step of 3 becomes 6.
        m = ((m + step - 1) / step) * step;
        next = std::max(next, m);
      }
      while (next < range && coordinate(next) <= c) next += step;
    } else {
      // The thumb fills the channel or is longer than it, so there is no room to spread the ticks;
      // the walk ends after Min.
      next = range;
    }
    if (static_cast<std::int64_t>(Position) - Min == k) positionVisited = true;
    k = next;
  }
  // Max gets its tick even when Frequency does not divide the range: 0..10 by 3 shows 0, 3, 6, 9
  // and 10.
  PaintTickAt(ACanvas, Max, coordinate(range));
  if (Position == Max) positionVisited = true;
  // The number at the thumb is drawn even where its pixel was shared with a neighbouring tick.
  if (TickType == tbttValueNumber && isTick && !positionVisited)
    PaintTickAt(ACanvas, Position, coordinate(static_cast<std::int64_t>(Position) - Min));
}

// ---- view data --------------------------------------------------------------------------------------

TcxCustomTrackBarProperties* TcxCustomTrackBarViewData::TrackBarProperties() const {
  return static_cast<TcxCustomTrackBarProperties*>(Properties);
}

// Called from both CalculateTrackZone and CalculateThumbMetrics, so the handler runs twice in one
// layout and should give the same answer each time. R is cleared first, so a handler that sets
// nothing yields an empty thumb. False means that the thumb is sized by the skin, by AutoSize or
// by the properties.
bool TcxCustomTrackBarViewData::CustomThumbRect(TRect& R) {
  TcxCustomTrackBarProperties* p = TrackBarProperties();
  if (p->ThumbType() != cxttCustom) return false;
  // The editor's own properties' handler first, then the active (a repository item's) one.
  TcxCustomTrackBarProperties* source = p;
  if (Edit) {
    auto* own = static_cast<TcxCustomTrackBarProperties*>(Edit->Properties());
    if (own->OnGetThumbRect) source = own;
  }
  if (!source->OnGetThumbRect) return false;
  R = TRect();
  source->OnGetThumbRect(source, R);
  return true;
}

// Adds the thumb's width from the latest layout and the height of one line of text to what the
// buttons need.
void TcxCustomTrackBarViewData::ButtonsMinimumHeight(TcxCanvas* ACanvas, TSize& Extent,
                                                     TcxCustomEditViewInfo* AViewInfo, TSize& Minimum,
                                                     const TcxEditSizeProperties& Request) {
  TcxCustomEditViewData::ButtonsMinimumHeight(ACanvas, Extent, AViewInfo, Minimum, Request);
  auto* info = static_cast<TcxCustomTrackBarViewInfo*>(AViewInfo);
  Minimum.cx += info->ThumbBox.Right - info->ThumbBox.Left;
  if (info->Font) Minimum.cy += SampleTextHeight(info->Font);
}

void TcxCustomTrackBarViewData::CalculateLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                int AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                                bool AIsMouseEvent) {
  TcxCustomEditViewData::CalculateLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* info = static_cast<TcxCustomTrackBarViewInfo*>(AViewInfo);
  // Must come before the track bar layout, which asks this look and feel whether a skin is active
  // and how large its parts are.
  info->LookAndFeel()->Assign(EditStyle()->LookAndFeel());
  info->ComboBoxStyle = false;
  info->SelectionBar = false;
  info->PopupOpen = false;
  info->DrawFlags = 0;
  // The order sets the priority. Pressed is tested before hovering, so a thumb being dragged keeps
  // its pressed look when the cursor slips off it.
  if (!Enabled)
    info->ThumbState = tbtsDisabled;
  else if (info->MouseFlags & tbmfThumbPressed)
    info->ThumbState = tbtsPressed;
  else if (info->MouseFlags & tbmfOverThumb)
    info->ThumbState = tbtsHot;
  else
    info->ThumbState = tbtsNormal;
  // Without an editor, or when the editor paints its value directly, Position is left for
  // PrepareDisplayValue to supply.
  if (Edit && !Edit->PaintsValueDirectly()) {
    Variant v;
    Properties->ConvertToEditValue(Edit->EditValue(), v, false);
    info->Position = v.AsInteger();
  }
  LoadTrackBarProperties(info);
  info->BackgroundColor = EditStyle()->Color();
  CalculateTrackBarLayout(ACanvas, info);
}

void TcxCustomTrackBarViewData::PrepareDisplayValue(TcxCanvas*, const Variant& Value,
                                                    TcxCustomEditViewInfo* AViewInfo) {
  auto* info = static_cast<TcxCustomTrackBarViewInfo*>(AViewInfo);
  Variant v;
  Properties->ConvertToEditValue(Value, v, false);
  info->Position = v.AsInteger();
  // The thumb follows the value when the layout ran before the value was known.
  if (info->PixelsPerUnit != 0 || info->ThumbLength != 0) CalculateThumbBox(info);
}

// The view info gets its own copies because the layout goes on to change some of them, such as
// BorderWidth, TrackSize and the selection limits, without writing back to the properties.
void TcxCustomTrackBarViewData::LoadTrackBarProperties(TcxCustomTrackBarViewInfo* AViewInfo) {
  TcxCustomTrackBarProperties* p = TrackBarProperties();
  AViewInfo->Frequency = p->Frequency();
  AViewInfo->Min = p->Min();
  AViewInfo->Max = p->Max();
  AViewInfo->BorderWidth = p->BorderWidth();
  AViewInfo->TrackSize = p->TrackSize();
  AViewInfo->SelectionStart = p->SelectionStart();
  AViewInfo->SelectionEnd = p->SelectionEnd();
  AViewInfo->TickColor = Enabled ? p->TickColor() : clBtnShadow;
  AViewInfo->TickType = p->TickType();
  AViewInfo->TickMarks = p->TickMarks();
  AViewInfo->TickSize = p->TickSize();
  AViewInfo->ThumbHeight = p->ThumbHeight();
  AViewInfo->ThumbWidth = p->ThumbWidth();
  AViewInfo->Orientation = p->Orientation();
  AViewInfo->TextOrientation = p->TextOrientation();
}

// The order is fixed. The zone needs the bar, the channel needs the zone and its TrackSize, the
// scale needs the channel's length, and the thumb box and selection band need the scale and the
// thumb's length.
void TcxCustomTrackBarViewData::CalculateTrackBarLayout(TcxCanvas* ACanvas, TcxCustomTrackBarViewInfo* AViewInfo) {
  CalculateBarRect(AViewInfo);
  CalculateTrackZone(ACanvas, AViewInfo);
  CalculateChannelRect(AViewInfo);
  CalculateThumbMetrics(AViewInfo);
  CalculateThumbBox(AViewInfo);
  CalculateSelectionBand(AViewInfo);
}

void TcxCustomTrackBarViewData::CalculateBarRect(TcxCustomTrackBarViewInfo* AViewInfo) {
  AViewInfo->OuterRect = AViewInfo->ClientRect;
  // Measured from the corner of Bounds, where the off-screen bitmap begins.
  AViewInfo->BarRect = ShiftRect(AViewInfo->ClientRect, -AViewInfo->Bounds.Left, -AViewInfo->Bounds.Top, true);
  const TRect& bar = AViewInfo->BarRect;
  // At most half of either side, so the borders cannot cross: a bar 100 by 20 limits a BorderWidth
  // of 15 to 10.
  AViewInfo->BorderWidth = std::min(AViewInfo->BorderWidth, (bar.Right - bar.Left) / 2);
  AViewInfo->BorderWidth = std::min(AViewInfo->BorderWidth, (bar.Bottom - bar.Top) / 2);
}

// The space ticks take across the bar: Side 1 is above or to the left, any other value below or to
// the right. A side without ticks takes none. Numbers need their height when they run with the
// bar, else the width of whichever end has more characters, so -5 and 100 are measured by 100.
// Without a canvas the text counts as 0.
int TcxCustomTrackBarViewData::TickAreaExtent(TcxCanvas* ACanvas, TcxCustomTrackBarViewInfo* AViewInfo, int Side) {
  const bool present = Side == 1 ? AViewInfo->TickMarks != cxtmBottomRight : AViewInfo->TickMarks != cxtmTopLeft;
  if (!present) return 0;
  int extent = 0;
  if (AViewInfo->TickType == tbttTicks) {
    extent = AViewInfo->TickSize + 1;
  } else if (ACanvas) {
    if (AViewInfo->Font) ACanvas->AssignFont(AViewInfo->Font);
    const bool sameWay = (AViewInfo->Orientation == tboHorizontal) == (AViewInfo->TextOrientation == tbtoHorizontal);
    const String minText = IntToStr(AViewInfo->Min), maxText = IntToStr(AViewInfo->Max);
    if (sameWay)
      extent = ACanvas->MeasureTextHeight(minText);
    else
      extent = ACanvas->MeasureTextWidth(minText.size() > maxText.size() ? minText : maxText);
  }
  if (AViewInfo->BorderWidth == 0) extent += 1;
  return extent;
}

// Splits the bar crosswise into tick areas and a zone 10 to 21 pixels broad, wider if a custom
// thumb asks for it. For a horizontal bar 196 by 76 with no border and ticks of 3 below, the ticks
// take 3 + 1 + 1 = 5, leaving 71. The zone is 21, starts at (71 - 21) / 2 = 25, and runs from 7 to
// 189 along the bar.
void TcxCustomTrackBarViewData::CalculateTrackZone(TcxCanvas* ACanvas, TcxCustomTrackBarViewInfo* AViewInfo) {
  TcxCustomTrackBarProperties* p = TrackBarProperties();
  const bool h = AViewInfo->IsHorizontal();
  const int before = TickAreaExtent(ACanvas, AViewInfo, 1), after = TickAreaExtent(ACanvas, AViewInfo, 0);
  const TRect& bar = AViewInfo->BarRect;
  const int breadth = AcrossSize(bar, h) - before - after;
  int zoneBreadth = std::clamp(breadth, 10, 21);
  TRect custom;
  if (CustomThumbRect(custom)) zoneBreadth = std::max(zoneBreadth, AcrossSize(custom, h));
  AViewInfo->EndIndent = 7;
  // The skin's thickness wins over AutoSize; with neither, the TrackSize copied from the
  // properties stands.
  if (AViewInfo->HasSkinPainter())
    AViewInfo->TrackSize = AViewInfo->TrackPainter()->TrackBarTrackThickness();
  else if (p->AutoSize())
    AViewInfo->TrackSize = zoneBreadth / 2;
  // With less than 10 pixels left the difference is negative and the zone spreads into the tick
  // areas on both sides.
  const int acrossStart = AcrossStart(bar, h) + (breadth - zoneBreadth) / 2 + before;
  const int inset = AViewInfo->BorderWidth + AViewInfo->EndIndent;
  AViewInfo->ChannelZoneRect =
      AxisRect(h, AlongStart(bar, h) + inset, AlongEnd(bar, h) - inset, acrossStart, acrossStart + zoneBreadth);
}

// Centres the track in the zone: a track of 10 in a zone 25..46 starts at 25 + (21 - 10) / 2 = 30.
// The rectangle is also left in the properties for PositionAtPoint.
void TcxCustomTrackBarViewData::CalculateChannelRect(TcxCustomTrackBarViewInfo* AViewInfo) {
  const bool h = AViewInfo->IsHorizontal();
  const TRect& zone = AViewInfo->ChannelZoneRect;
  const int start = AcrossStart(zone, h) + (AcrossSize(zone, h) - AViewInfo->TrackSize) / 2;
  AViewInfo->ChannelRect =
      AxisRect(h, AlongStart(zone, h), AlongEnd(zone, h), start, start + AViewInfo->TrackSize);
  TrackBarProperties()->LastChannelRect = AViewInfo->ChannelRect;
}

void TcxCustomTrackBarViewData::CalculateThumbMetrics(TcxCustomTrackBarViewInfo* AViewInfo) {
  TcxCustomTrackBarProperties* p = TrackBarProperties();
  const bool h = AViewInfo->IsHorizontal();
  // At least 1, so that equal bounds do not divide by zero below.
  const std::int64_t range = std::max<std::int64_t>(static_cast<std::int64_t>(AViewInfo->Max) - AViewInfo->Min, 1);
  int along, across;
  TRect custom;
  if (CustomThumbRect(custom)) {
    along = h ? custom.Right - custom.Left : custom.Bottom - custom.Top;
    across = h ? custom.Bottom - custom.Top : custom.Right - custom.Left;
    AViewInfo->ThumbWidth = along;
    AViewInfo->ThumbHeight = across;
  } else if (AViewInfo->HasSkinPainter()) {
    TSize size = AViewInfo->TrackPainter()->TrackBarThumbSize(h);
    const TRect& zone = AViewInfo->ChannelZoneRect;
    along = h ? size.cx : size.cy;
    // A skin's thumb is cut to the zone's breadth so that it does not run over the ticks.
    across = h ? std::min(size.cy, zone.Bottom - zone.Top) : std::min(size.cx, zone.Right - zone.Left);
  } else if (p->AutoSize()) {
    // The length is rounded up to an even number, so a track of 7 gives a thumb 8 long and 14
    // broad.
    along = AViewInfo->TrackSize + AViewInfo->TrackSize % 2;
    across = 2 * AViewInfo->TrackSize;
  } else {
    along = AViewInfo->ThumbWidth;
    across = AViewInfo->ThumbHeight;
  }
  // The thumb's own length is taken off, so that at Max its far edge meets the end of the channel.
  // A channel of 182, a thumb of 10 and a range of 10 give (182 - 10) / 10 = 17.2 pixels per unit.
  AViewInfo->PixelsPerUnit =
      static_cast<double>(AlongSize(AViewInfo->ChannelRect, h) - along) / static_cast<double>(range);
  AViewInfo->ThumbLength = along;
  AViewInfo->ThumbBreadth = across;
  p->LastPixelsPerUnit = AViewInfo->PixelsPerUnit;
}

// Position 5 at 17.2 pixels per unit in a channel starting at 7 puts the thumb at 86 + 7 = 93.
// Across the bar it is centred on the track, so a thumb of 20 on a track of 10 starts 5 pixels
// before it. The bounds reported by the painter, not ThumbBox itself, go to LastThumbBox.
void TcxCustomTrackBarViewData::CalculateThumbBox(TcxCustomTrackBarViewInfo* AViewInfo) {
  const bool h = AViewInfo->IsHorizontal();
  const TRect& channel = AViewInfo->ChannelRect;
  const std::int64_t offset = static_cast<std::int64_t>(AViewInfo->Position) - AViewInfo->Min;
  const int start =
      Saturated(RoundEven(static_cast<double>(offset) * AViewInfo->PixelsPerUnit) + AlongStart(channel, h));
  const int acrossStart = AcrossStart(channel, h) + (AViewInfo->TrackSize - AViewInfo->ThumbBreadth) / 2;
  AViewInfo->ThumbBox =
      AxisRect(h, start, start + AViewInfo->ThumbLength, acrossStart, acrossStart + AViewInfo->ThumbBreadth);
  TRect bounds;
  AViewInfo->GetThumbBounds(bounds);
  TrackBarProperties()->LastThumbBox = bounds;
}

void TcxCustomTrackBarViewData::CalculateSelectionBand(TcxCustomTrackBarViewInfo* AViewInfo) {
  const bool h = AViewInfo->IsHorizontal();
  // std::clamp needs Min <= Max, which SetMin and SetMax maintain. A selection wholly outside the
  // range collapses to a single value and counts as none: 1..3 within 5..10 becomes 5..5.
  AViewInfo->SelectionStart = std::clamp(AViewInfo->SelectionStart, AViewInfo->Min, AViewInfo->Max);
  AViewInfo->SelectionEnd = std::clamp(AViewInfo->SelectionEnd, AViewInfo->Min, AViewInfo->Max);
  AViewInfo->HasSelection = AViewInfo->SelectionStart < AViewInfo->SelectionEnd;
  if (!AViewInfo->HasSelection) {
    AViewInfo->SelectionBand = TRect();
    return;
  }
  const TRect& channel = AViewInfo->ChannelRect;
  const double ppu = AViewInfo->PixelsPerUnit;
  const double start = AlongStart(channel, h);
  auto at = [&](int Value) {
    double v = static_cast<double>(static_cast<std::int64_t>(Value) - AViewInfo->Min) * ppu + start;
    // Truncates, whereas the thumb's position is rounded. The clamp comes before the cast because
    // a double beyond 64 bits cannot be converted.
    return Saturated(static_cast<std::int64_t>(std::clamp(std::trunc(v), -9.2e18, 9.2e18)));
  };
  // The band joins the thumb's centres at both values, and the extra 1 takes in the last pixel.
  // Selection 2..5 at 17.2 pixels per unit, with the channel at 7 and a thumb of 10, runs from 41
  // + 5 = 46 to 93 + 5 + 1 = 99.
  const int alongStart = at(AViewInfo->SelectionStart) + AViewInfo->ThumbLength / 2;
  const int alongEnd = at(AViewInfo->SelectionEnd) + AViewInfo->ThumbLength / 2 + 1;
  TRect band = AxisRect(h, alongStart, alongEnd, AcrossStart(channel, h), AcrossEnd(channel, h));
  // Pulled in from the track's edges so that the track's frame stays visible; a skin gets the full
  // breadth.
  if (!AViewInfo->HasSkinPainter()) {
    if (h) {
      band.Top += 2;
      band.Bottom -= 1;
    } else {
      band.Left += 2;
      band.Right -= 2;
    }
  }
  AViewInfo->SelectionBand = band;
}

// ---- properties -------------------------------------------------------------------------------------

TcxCustomTrackBarProperties::TcxCustomTrackBarProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}

void TcxCustomTrackBarProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomTrackBarProperties*>(Source);
  if (!s) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // Groups the changes of all the setters under one update lock. The catch block releases it too,
  // as a lock left behind would keep holding updates back.
  LockUpdate();
  try {
    TcxCustomEditProperties::Assign(Source);
    SetAutoSize(s->AutoSize());
    SetBorderWidth(s->BorderWidth());
    SetFrequency(s->Frequency());
    // Min goes first and may push Max up, after which SetMax puts it right: from 0..10 to 20..30
    // the steps are 20..20 and then 20..30. Since the source has Min <= Max, SetMax does not
    // disturb the new Min.
    SetMin(s->Min());
    SetMax(s->Max());
    SetOrientation(s->Orientation());
    SetTextOrientation(s->TextOrientation());
    SetPageSize(s->PageSize());
    SetSelectionStart(s->SelectionStart());
    SetSelectionEnd(s->SelectionEnd());
    SetSelectionColor(s->SelectionColor());
    SetShowTicks(s->ShowTicks());
    SetThumbType(s->ThumbType());
    SetShowTrack(s->ShowTrack());
    SetTickColor(s->TickColor());
    SetTickType(s->TickType());
    SetTickMarks(s->TickMarks());
    SetTickSize(s->TickSize());
    SetTrackColor(s->TrackColor());
    SetTrackSize(s->TrackSize());
    SetThumbHeight(s->ThumbHeight());
    SetThumbWidth(s->ThumbWidth());
    SetThumbColor(s->ThumbColor());
    SetThumbHighlightColor(s->ThumbHighlightColor());
    FThumbStep = s->ThumbStep();
    OnGetThumbRect = s->OnGetThumbRect;
    OnDrawThumb = s->OnDrawThumb;
  } catch (...) {
    UnlockUpdate();
    throw;
  }
  UnlockUpdate();
}

// The bound just set wins and drags the other along: setting Min to 15 on 0..10 gives 15..15. This
// keeps Min <= Max for the clamping done elsewhere.
void TcxCustomTrackBarProperties::SetMin(int Value) {
  if (Value == FMin) return;
  FMin = Value;
  if (FMax < FMin) FMax = FMin;
  SignalChanged();
}

void TcxCustomTrackBarProperties::SetMax(int Value) {
  if (Value == FMax) return;
  FMax = Value;
  if (FMax < FMin) FMin = FMax;
  SignalChanged();
}

// Takes 64 bits so that callers can add a step or a page to a position near the int limits without
// overflow.
int TcxCustomTrackBarProperties::ClampPosition(std::int64_t Value) const {
  return static_cast<int>(std::max<std::int64_t>(std::min<std::int64_t>(Value, FMax), FMin));
}

// Null, empty, text that is not an integer, and numbers that are not ordinal all become Min; a
// double of 3.7 is therefore not rounded to 4. The result may lie outside the bounds, and callers
// pass it through ClampPosition.
std::int64_t TcxCustomTrackBarProperties::ValueToPosition(const Variant& Value) const {
  if (VarIsNull(Value) || VarIsEmpty(Value)) return FMin;
  if (VarIsOrdinal(Value)) return Value.AsInt64();
  if (VarIsStr(Value)) {
    const String text = VarToStr(Value);
    return IsIntegerText(text) ? DigitsToInteger(text, false) : FMin;
  }
  return FMin;
}

void TcxCustomTrackBarProperties::ConvertToEditValue(const Variant& DisplayValue, Variant& EditValue, bool) {
  EditValue = Variant(ClampPosition(ValueToPosition(DisplayValue)));
}

String TcxCustomTrackBarProperties::ValueDisplayText(const Variant& Value) {
  Variant v;
  ConvertToEditValue(Value, v, false);
  return VarToStr(v);
}

TcxCustomEditViewDataClass TcxCustomTrackBarProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomTrackBarViewData>();
}
TClass TcxCustomTrackBarProperties::EditClass() { return TcxTrackBar::StaticClass(); }
TcxContainerStyleClass TcxCustomTrackBarProperties::StyleClass() { return ContainerStyleClassOf<TcxTrackBarStyle>(); }
TcxContainerViewInfoClass TcxCustomTrackBarProperties::ViewInfoClass() {
  return ContainerViewInfoClassOf<TcxCustomTrackBarViewInfo>();
}

void TcxTrackBarProperties::DeclareProperties(TPropTable& t) {
  using P = TcxTrackBarProperties;
  t.Add("AutoSize", &P::AutoSize, &P::SetAutoSize).SetDefault(true);
  t.Add("BorderWidth", &P::BorderWidth, &P::SetBorderWidth).SetDefault(0);
  t.Add("ClearKey", &P::ClearKey, &P::SetClearKey).SetDefault(0);
  t.Add("Frequency", &P::Frequency, &P::SetFrequency).SetDefault(1);
  t.Add("Max", &P::Max, &P::SetMax).SetDefault(10);
  t.Add("Min", &P::Min, &P::SetMin).SetDefault(0);
  t.Add("Orientation", &P::Orientation, &P::SetOrientation).SetDefault(tboHorizontal);
  t.Add("PageSize", &P::PageSize, &P::SetPageSize).SetDefault(1);
  t.Add("SelectionColor", &P::SelectionColor, &P::SetSelectionColor).SetDefault(clHighlight);
  t.Add("SelectionEnd", &P::SelectionEnd, &P::SetSelectionEnd).SetDefault(0);
  t.Add("SelectionStart", &P::SelectionStart, &P::SetSelectionStart).SetDefault(0);
  t.Add("ShowTicks", &P::ShowTicks, &P::SetShowTicks).SetDefault(true);
  t.Add("ShowTrack", &P::ShowTrack, &P::SetShowTrack).SetDefault(true);
  t.Add("TextOrientation", &P::TextOrientation, &P::SetTextOrientation).SetDefault(tbtoHorizontal);
  t.Add("ThumbColor", &P::ThumbColor, &P::SetThumbColor).SetDefault(clBtnFace);
  t.Add("ThumbHeight", &P::ThumbHeight, &P::SetThumbHeight).SetDefault(12);
  t.Add("ThumbHighlightColor", &P::ThumbHighlightColor, &P::SetThumbHighlightColor)
      .SetDefault(static_cast<TColor>(0xC0C0C0));
  t.Add("ThumbStep", &P::ThumbStep, &P::SetThumbStep).SetDefault(cxtsNormal);
  t.Add("ThumbType", &P::ThumbType, &P::SetThumbType).SetDefault(cxttRegular);
  t.Add("ThumbWidth", &P::ThumbWidth, &P::SetThumbWidth).SetDefault(7);
  t.Add("TickColor", &P::TickColor, &P::SetTickColor).SetDefault(clWindowText);
  t.Add("TickMarks", &P::TickMarks, &P::SetTickMarks).SetDefault(cxtmBottomRight);
  t.Add("TickSize", &P::TickSize, &P::SetTickSize).SetDefault(3);
  t.Add("TickType", &P::TickType, &P::SetTickType).SetDefault(tbttTicks);
  t.Add("TrackColor", &P::TrackColor, &P::SetTrackColor).SetDefault(clWindow);
  t.Add("TrackSize", &P::TrackSize, &P::SetTrackSize).SetDefault(5);
  t.Add("OnChange", &P::OnChange);
  t.Add("OnDrawThumb", &P::OnDrawThumb);
  t.Add("OnGetThumbRect", &P::OnGetThumbRect);
}

// ---- the editor -------------------------------------------------------------------------------------

TcxCustomTrackBar::TcxCustomTrackBar(TComponent* AOwner)
    : TcxCustomTrackBar(AOwner, TcxCustomEditClasses{TcxCustomTrackBarProperties::StaticClass(), nullptr,
                                                     EditDataBindingClassOf<TcxEditDataBinding>()}) {}

TcxCustomTrackBar::TcxCustomTrackBar(TComponent* AOwner, const TcxCustomEditClasses& Classes)
    : TcxCustomEdit(AOwner, Classes) {
  InitializeTrackBar();
}

// AutoSize is switched off before the bounds are set, so that the starting size of 196 by 76
// holds. Without csDoubleClicks a quick second press arrives as an ordinary one, and fast clicking
// beside the thumb goes on stepping. The arrow keys have to be asked for, or they would serve to
// move the focus.
void TcxCustomTrackBar::InitializeTrackBar() {
  SetEditValue(Variant(0));
  FShiftSelecting = false;
  SetAutoSize(false);
  SetControlStyle(ControlStyle() - TControlStyle{csClickEvents, csDoubleClicks});
  TcxWantedKeys keys = Keys();
  keys.Include(wkArrows);
  SetKeys(keys);
  SetBounds(Left(), Top(), 196, 76);
}

// Worked out afresh from the edit value at each call. Narrowing Min..Max therefore changes what is
// reported while the stored value stays as it was.
int TcxCustomTrackBar::Position() { return ActiveProperties()->ClampPosition(ActiveProperties()->ValueToPosition(EditValue())); }

void TcxCustomTrackBar::SetPosition(int Value) {
  // During loading the bounds may not have been read yet, so the value is stored unclamped and
  // without comparing; Position clamps it when asked.
  if (!ComponentState().Contains(csLoading)) Value = ActiveProperties()->ClampPosition(Value);
  if (Value != Position() || ComponentState().Contains(csLoading)) SetEditValueChecked(Variant(Value));
}

// The common way for clicks, drags and keys to change the value. An unchanged position returns
// before RequestEditing, so a click that moves nothing does not start an edit. If editing is
// refused nothing is written; otherwise the value is set before the change is signalled, marked as
// modified and posted.
void TcxCustomTrackBar::SetPositionInteractively(std::int64_t Value) {
  const int v = ActiveProperties()->ClampPosition(Value);
  if (v == Position() || !RequestEditing()) return;
  SetEditValueChecked(Variant(v));
  ActiveProperties()->SignalChanged();
  MarkModified(true);
  PostEditValue(false);
}

// The lower value goes first, because a band whose start is not below its end counts as empty.
// With the anchor at 4, moving to 2 selects 2..4 and moving on to 7 selects 4..7.
void TcxCustomTrackBar::UpdateShiftSelection(int NewPosition) {
  if (NewPosition < FSelectionAnchor)
    ActiveProperties()->PutSelection(NewPosition, FSelectionAnchor);
  else
    ActiveProperties()->PutSelection(FSelectionAnchor, NewPosition);
}

// Turns a point back into a value with the channel and scale of the latest layout. At 17.2 pixels
// per unit with the channel at 7, x = 100 gives 93 / 17.2 = 5.4, truncated to 5 above Min. Fails
// when the scale is not positive; the value is not clamped here.
bool TcxCustomTrackBar::PositionAtPoint(const TPoint& P, std::int64_t& Value) {
  TcxCustomTrackBarProperties* p = ActiveProperties();
  const double ppu = p->LastPixelsPerUnit;
  if (!(ppu > 0)) return false;
  const bool h = p->Orientation() == tboHorizontal;
  const double along = static_cast<double>((h ? P.X : P.Y) - AlongStart(p->LastChannelRect, h)) / ppu;
  Value = static_cast<std::int64_t>(p->Min()) + static_cast<std::int64_t>(std::clamp(std::trunc(along), -9.0e18, 9.0e18));
  return true;
}

// A press beyond either end of the thumb moves by 1, or to the point itself with cxtsJump. A press
// level with the thumb but beside it changes nothing, and so does a jump for which PositionAtPoint
// finds no scale.
int TcxCustomTrackBar::PositionForClick(const TPoint& P) {
  TcxCustomTrackBarProperties* p = ActiveProperties();
  const bool h = p->Orientation() == tboHorizontal;
  const TRect& thumb = p->LastThumbBox;
  const int coordinate = h ? P.X : P.Y;
  const std::int64_t position = Position();
  std::int64_t result = position;
  const bool jump = p->ThumbStep() == cxtsJump;
  if (coordinate > AlongEnd(thumb, h)) {
    if (!jump)
      result = position + 1;
    else if (!PositionAtPoint(P, result))
      result = position;
  } else if (coordinate < AlongStart(thumb, h)) {
    if (!jump)
      result = position - 1;
    else if (!PositionAtPoint(P, result))
      result = position;
  }
  return p->ClampPosition(result);
}

// Left and Up lower the value and Right and Down raise it, in either orientation. Other keys
// return the present position, which KeyDown takes as nothing to do.
int TcxCustomTrackBar::PositionForKey(WORD Key) {
  TcxCustomTrackBarProperties* p = ActiveProperties();
  const std::int64_t position = Position();
  switch (Key) {
    case VK_PRIOR: return p->ClampPosition(position - p->PageSize());
    case VK_NEXT: return p->ClampPosition(position + p->PageSize());
    case VK_END: return p->Max();
    case VK_HOME: return p->Min();
    case VK_LEFT:
    case VK_UP: return p->ClampPosition(position - 1);
    case VK_RIGHT:
    case VK_DOWN: return p->ClampPosition(position + 1);
    default: return static_cast<int>(position);
  }
}

void TcxCustomTrackBar::SizeConstraints(TcxEditSizeRequest& Request) {
  TcxCustomEdit::SizeConstraints(Request);
  Request.MaxLineCount = 1;
  const TRect& text = TrackBarViewInfo()->TextRect;
  Request.Width = text.Right - text.Left;
}

void TcxCustomTrackBar::SetMouseFlag(std::uint8_t Flag, bool On) {
  if (On)
    MouseFlags() |= Flag;
  else
    MouseFlags() &= static_cast<std::uint8_t>(~Flag);
}

// Uses the box of the latest layout, so a thumb that has moved is hit correctly once it has been
// laid out again.
bool TcxCustomTrackBar::PointInThumb(int X, int Y) {
  return RectContainsXY(ActiveProperties()->LastThumbBox, X, Y);
}

void TcxCustomTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomEdit::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (!RectContainsXY(TRect(0, 0, Width(), Height()), X, Y)) return;
  // Pressing the thumb just arms the drag; the value changes with the following moves. With Ctrl
  // held it also clears the selection, as 0..0 is empty.
  if (PointInThumb(X, Y)) {
    SetMouseFlag(tbmfThumbPressed, true);
    if (Shift.Contains(ssCtrl)) {
      FShiftSelecting = false;
      ActiveProperties()->PutSelection(0, 0);
    }
    RefreshStateAtCursor(false);
    return;
  }
  const int next = PositionForClick(TPoint(X, Y));
  if (next != Position()) SetPositionInteractively(next);
}

// Moves by the pointer's distance from the thumb's centre, scaled by the whole control's size.
// With 0..10 over a width of 196 and the centre at 98, x = 128 gives 30 * 10 / 196 = 1.53, rounded
// to 2 steps. Less than half a step rounds to 0 and leaves the thumb in place. Each call measures
// from the centre of the latest layout, so any remaining error is corrected by later moves.
void TcxCustomTrackBar::Drag(int X, int Y, TShiftState Shift) {
  TcxCustomTrackBarProperties* p = ActiveProperties();
  const bool h = p->Orientation() == tboHorizontal;
  const int size = h ? Width() : Height();
  // A control of no size gives no scale: the thumb stays.
  if (size <= 0) return;
  const double scale = (static_cast<double>(p->Max()) - p->Min()) / size;
  const TRect& thumb = p->LastThumbBox;
  const int centre = AlongStart(thumb, h) + AlongSize(thumb, h) / 2;
  const double moved = scale * static_cast<double>((h ? X : Y) - centre);
  const int next = p->ClampPosition(Saturated(RoundEven(moved)) + static_cast<std::int64_t>(Position()));
  if (next == Position()) return;
  if (Shift.Contains(ssShift) && FShiftSelecting) UpdateShiftSelection(next);
  SetPositionInteractively(next);
}

void TcxCustomTrackBar::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomEdit::MouseMove(Shift, X, Y);
  // Both are required: the press must have begun on the thumb and the left button must still be
  // down. Hover is not tracked while dragging.
  if ((MouseFlags() & tbmfThumbPressed) && Shift.Contains(ssLeft)) {
    Drag(X, Y, Shift);
    return;
  }
  const std::uint8_t before = MouseFlags();
  SetMouseFlag(tbmfOverThumb, PointInThumb(X, Y));
  // Refreshes on a change of flag alone, not for each pixel the mouse travels.
  if (MouseFlags() != before) RefreshStateAtCursor(false);
}

void TcxCustomTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // No click event comes of a release.
  if (Button == mbLeft) SetControlState(ControlState() - TControlState{csClicked});
  TcxCustomEdit::MouseUp(Button, Shift, X, Y);
  const std::uint8_t before = MouseFlags();
  // The press ends before hover is recomputed at the point of release, so the thumb goes from
  // pressed to hot or normal in a single refresh.
  SetMouseFlag(tbmfThumbPressed, false);
  SetMouseFlag(tbmfOverThumb, PointInThumb(X, Y));
  if (MouseFlags() != before) RefreshStateAtCursor(false);
  SetMouseCapture(false);
}

void TcxCustomTrackBar::NotifyMouseEnter(TControl* AControl) {
  TcxCustomEdit::NotifyMouseEnter(AControl);
  SetMouseFlag(tbmfOverControl, true);
  // The button may have been released while the mouse was elsewhere, without a MouseUp here. The
  // high bit of GetAsyncKeyState tells whether it is down now; if it is not, the stale press is
  // dropped so that the thumb does not follow the mouse.
  if ((MouseFlags() & tbmfThumbPressed) && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) {
    SetMouseFlag(tbmfThumbPressed, false);
    SetMouseFlag(tbmfOverThumb, false);
  }
}

// The pressed flag is kept on purpose of the drag: it goes on while the pointer is outside, and
// MouseUp or the next NotifyMouseEnter ends it.
void TcxCustomTrackBar::NotifyMouseLeave(TControl* AControl) {
  SetMouseFlag(tbmfOverControl, false);
  SetMouseFlag(tbmfOverThumb, false);
  TcxCustomEdit::NotifyMouseLeave(AControl);
  RefreshStateAtCursor(false);
}

void TcxCustomTrackBar::KeyDown(WORD& Key, TShiftState Shift) {
  TcxCustomEdit::KeyDown(Key, Shift);
  if (Key == VK_SHIFT) {
    // Holding Shift repeats this message, so the anchor is taken on the first one alone; otherwise
    // it would follow the position and the selection would stay empty. An in-place editor does not
    // select.
    if (!IsInPlace() && !FShiftSelecting) {
      FShiftSelecting = true;
      FSelectionAnchor = Position();
    }
    return;
  }
  // The base handler clears Key when it has used it up.
  if (Key == 0) return;
  const int next = PositionForKey(Key);
  if (next == Position()) return;
  if (FShiftSelecting) UpdateShiftSelection(next);
  SetPositionInteractively(next);
}

void TcxCustomTrackBar::KeyUp(WORD& Key, TShiftState Shift) {
  TcxCustomEdit::KeyUp(Key, Shift);
  // Ends the selecting but keeps the selection; the next press of Shift takes a new anchor.
  if (Key == VK_SHIFT && !IsInPlace()) FShiftSelecting = false;
}

void TcxCustomTrackBar::WndProc(TMessage& Message) {
  TcxCustomEdit::WndProc(Message);
  // Arrow keys always; Tab too when in place.
  if (Message.Msg == WM_GETDLGCODE) {
    // Added to the base's answer with OR, so the codes already set there survive.
    Message.Result |= DLGC_WANTARROWS;
    if (IsInPlace()) Message.Result |= DLGC_WANTTAB;
  }
}

TcxTrackBar::TcxTrackBar(TComponent* AOwner)
    : TcxCustomTrackBar(AOwner, TcxCustomEditClasses{TcxTrackBarProperties::StaticClass(), nullptr,
                                                     EditDataBindingClassOf<TcxEditDataBinding>()}) {}

void TcxTrackBar::DeclareProperties(TPropTable& t) {
  using E = TcxTrackBar;
  PublishEditorControl(t);
  // A track bar takes no typed text.
  t.Remove("ImeMode");
  t.Remove("ImeName");
  t.Add("Position", &E::Position, &E::SetPosition).SetDefault(0);
  t.Add("Properties", &E::Properties, &E::SetProperties);
  t.Add("Style", &E::Style, &E::SetStyle);
  t.Add("StyleDisabled", &E::StyleDisabled, &E::SetStyleDisabled);
  t.Add("StyleFocused", &E::StyleFocused, &E::SetStyleFocused);
  t.Add("StyleHot", &E::StyleHot, &E::SetStyleHot);
  t.Add("Transparent", &E::Transparent, &E::SetTransparent).SetDefault(false);
}

// ---- unit -------------------------------------------------------------------------------------------

void TcxFilterTrackBarHelper::PrepareFilterProperties(TcxCustomEditProperties* Properties,
                                                      TcxCustomEditProperties* SourceProperties,
                                                      bool KeepButtons) const {
  // The filter row edits a track bar's value in a spin editor. The base runs first, so the bounds
  // set below prevail over whatever it put there. PageSize becomes the large increment, which
  // gives the fast step the same size as the track bar's page keys. If either object is of another
  // class, the bounds are left alone.
  TcxFilterSpinEditHelper::PrepareFilterProperties(Properties, SourceProperties, KeepButtons);
  Properties->Buttons()->Add();
  Properties->Buttons()->Add();
  auto* track = dynamic_cast<TcxCustomTrackBarProperties*>(SourceProperties);
  auto* spin = dynamic_cast<TcxCustomSpinEditProperties*>(Properties);
  if (!track || !spin) return;
  spin->SetMinValue(track->Min());
  spin->SetMaxValue(track->Max());
  spin->SetLargeIncrement(track->PageSize());
}

// The filter helper is registered under the same properties class as the editor, which is how the
// filter controller pairs the two.
void TrackBarUnitStartup() {
  RegisterClass(TcxTrackBar::StaticClass());
  EditPropertiesClassRegistry()->AddClass(TcxTrackBarProperties::StaticClass(),
                                          GetLocalizedResString(scxSEditRepositoryTrackBarItem));
  FilterEditsControllerInstance()->AddHelper(TcxTrackBarProperties::StaticClass(),
                                             FilterEditHelperClass<TcxFilterTrackBarHelper>());
}

void TrackBarUnitShutdown() {
  // Undone in reverse order: the helper that refers to the properties class goes before the class
  // itself.
  FilterEditsControllerInstance()->RemoveHelper(TcxTrackBarProperties::StaticClass(),
                                                FilterEditHelperClass<TcxFilterTrackBarHelper>());
  EditPropertiesClassRegistry()->RemoveClass(TcxTrackBarProperties::StaticClass());
}
