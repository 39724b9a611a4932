/*
 * Measures, lays out and paints a text label with optional rotation, depth copies, raised, lowered
 * or outlined letters, a texture and a line next to the text. The properties hold the settings;
 * the view data turns them, the text and the canvas font into rectangles and copies what painting
 * needs into the view info. Measuring and painting both prepare the turned font first, because the
 * usable angle depends on it. The control keeps caption and edit value in step and passes its
 * accelerator key on to another control.
 */
#include "ui/choice/Label.h"

#include <algorithm>

#include "platform/classes/Forms.h"
#include "ui/choice/ExtEditUtils.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/FilterEditHelpers.h"
#include "ui/editors/TextEdit.h"
#include "ui/foundation/core/ScopeGuards.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/graphics/DrawingRoutines.h"
#include "ui/foundation/graphics/ParentBackground.h"
#include "ui/foundation/text/Accelerators.h"
#include "ui/foundation/themes/ThemeManager.h"

namespace {

// Puts the canvas font back as it was when the scope began.
class TCanvasFontKeeper {
 public:
  explicit TCanvasFontKeeper(TcxCanvas* ACanvas) : FCanvas(ACanvas) { FSaved.Assign(ACanvas->ActiveFont()); }
  ~TCanvasFontKeeper() { FCanvas->AssignFont(&FSaved); }
  TCanvasFontKeeper(const TCanvasFontKeeper&) = delete;
  TCanvasFontKeeper& operator=(const TCanvasFontKeeper&) = delete;

 private:
  TcxCanvas* FCanvas;
  TFont FSaved;
};

// Reads the metrics of whatever font the canvas has selected, so the label font has to be prepared
// before the call. If GetTextMetrics fails, the zeroed structure gives false.
bool CanvasFontIsTrueType(TcxCanvas* ACanvas) {
  win::TEXTMETRICA metrics{};
  win::GetTextMetrics(ACanvas->DeviceContext(), &metrics);
  return (metrics.tmPitchAndFamily & win::TMPF_TRUETYPE) != 0;
}

String WithoutAccelerators(const String& Text) {
  String result;
  StripAccelerators(Text, false, result);
  return result;
}

LibraryTextFlags HorzTextFlag(TAlignment Horz) {
  switch (Horz) {
    case taRightJustify: return ltfAlignRight;
    case taCenter: return ltfCenterHorz;
    default: return ltfAlignLeft;
  }
}

LibraryTextFlags VertTextFlag(TcxEditVertAlignment Vert) {
  switch (Vert) {
    case taBottomJustify: return ltfAlignBottom;
    case taVCenter: return ltfCenterVert;
    default: return ltfAlignTop;
  }
}

// The text editor's layout form of the flags the framework keeps in the view info.
TcxTextLayoutFlags ToLayoutFlags(LibraryTextFlags Flags) {
  TcxTextLayoutFlags result = 0;
  if (Flags & ltfAlignRight) result |= tlfAlignRight;
  if (Flags & ltfCenterHorz) result |= tlfCenterHorz;
  if (Flags & ltfAlignBottom) result |= tlfAlignBottom;
  if (Flags & ltfCenterVert) result |= tlfCenterVert;
  if (Flags & ltfEndEllipsis) result |= tlfEndEllipsis;
  // The two flag sets have opposite senses here: one asks for accelerator handling, the other
  // turns it off, so a missing ltfShowPrefix becomes tlfHidePrefix.
  if (!(Flags & ltfShowPrefix)) result |= tlfHidePrefix;
  return result;
}

}  // namespace

// ---- style ------------------------------------------------------------------------------------------

TcxContainerBorderStyle TcxLabelEditStyle::BorderStyleFallback() {
  // With no border style given, the label has no border in its normal state; other states use the
  // inherited fallback.
  return State() == csiNormal ? cbsNone : TcxEditStyle::BorderStyleFallback();
}

// ---- properties ---------------------------------------------------------------------------------------

TcxCustomLabelProperties::TcxCustomLabelProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner), FLineOptions(std::make_unique<TcxLabelLineOptions>()) {
  FLineOptions->OnChanged = [this] { SignalChanged(); };
}

TcxCustomLabelProperties::~TcxCustomLabelProperties() = default;

void TcxCustomLabelProperties::MakeGlyph() {
  FGlyph = std::make_unique<TBitmap>();
  FGlyph->OnChange = [this](TObject*) { SignalChanged(); };
}

// Creates the bitmap on first access, so the caller gets a bitmap even when no texture was set;
// DrawMainText therefore tests Empty as well. Ownership stays here.
TBitmap* TcxCustomLabelProperties::Glyph() {
  if (!FGlyph) MakeGlyph();
  return FGlyph.get();
}

// Null frees the bitmap, which ends the life of pointers handed out by Glyph before. Any other
// value is copied into the owned bitmap and stays the caller's.
void TcxCustomLabelProperties::SetGlyph(TBitmap* Value) {
  if (!Value) {
    FGlyph.reset();
  } else {
    if (!FGlyph) MakeGlyph();
    FGlyph->Assign(Value);
  }
  SignalChanged();
}

void TcxCustomLabelProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomLabelProperties*>(Source);
  if (!source) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // The lock groups the signals of the many setters until UnlockUpdate. The catch block unlocks
  // before rethrowing, because a lock left behind would hold back later changes as well.
  LockUpdate();
  try {
    TcxCustomEditProperties::Assign(Source);
    SetLabelEffect(source->LabelEffect());
    SetLabelStyle(source->LabelStyle());
    SetOrientation(source->Orientation());
    SetDepth(source->Depth());
    SetShadowedColor(source->ShadowedColor());
    SetAngle(source->Angle());
    SetPenWidth(source->PenWidth());
    // A source without a glyph is passed on as an empty bitmap, not as null, so an existing
    // texture is cleared while FGlyph stays allocated. Reading source->FGlyph directly avoids
    // creating a bitmap in the source, which Glyph() would do.
    TBitmap empty;
    SetGlyph(source->FGlyph ? source->FGlyph.get() : &empty);
    SetShowAccelChar(source->ShowAccelChar());
    SetWordWrap(source->WordWrap());
    SetLineOptions(source->LineOptions());
  } catch (...) {
    UnlockUpdate(true);
    throw;
  }
  UnlockUpdate(true);
}

TPoint TcxCustomLabelProperties::DepthDelta() { return LabelDepthDelta(FLabelEffect, FOrientation, FDepth); }

TcxCustomEditViewDataClass TcxCustomLabelProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomLabelViewData>();
}
TClass TcxCustomLabelProperties::EditClass() { return TcxLabel::StaticClass(); }
TcxContainerStyleClass TcxCustomLabelProperties::StyleClass() { return ContainerStyleClassOf<TcxLabelEditStyle>(); }
TcxContainerViewInfoClass TcxCustomLabelProperties::ViewInfoClass() {
  return ContainerViewInfoClassOf<TcxCustomLabelViewInfo>();
}

String TcxCustomLabelProperties::ValueDisplayText(const Variant& Value) {
  Variant converted;
  ConvertToEditValue(Value, converted, false);
  return VarToStr(converted);
}

// The edit value is a string whatever comes in: the number 42 becomes "42" and Null becomes an
// empty string.
void TcxCustomLabelProperties::ConvertToEditValue(const Variant& DisplayValue, Variant& EditValue, bool) {
  EditValue = Variant(VarToStr(DisplayValue));
}

void TcxLabelProperties::DeclareProperties(TPropTable& t) {
  using P = TcxLabelProperties;
  t.Add("Alignment", &P::Alignment, &P::SetAlignment).Stored(&P::IsAlignmentStored);
  t.Add("Angle", &P::Angle, &P::SetAngle).SetDefault(0);
  t.Add("Depth", &P::Depth, &P::SetDepth).SetDefault(0);
  t.Add("Glyph", &P::Glyph, &P::SetGlyph).Stored(&P::HasGlyph);
  t.Add("LabelEffect", &P::LabelEffect, &P::SetLabelEffect).SetDefault(cxleNormal);
  t.Add("LabelStyle", &P::LabelStyle, &P::SetLabelStyle).SetDefault(cxlsNormal);
  t.Add("LineOptions", &P::LineOptions, &P::SetLineOptions);
  t.Add("Orientation", &P::Orientation, &P::SetOrientation).SetDefault(cxoRightBottom);
  t.Add("PenWidth", &P::PenWidth, &P::SetPenWidth).SetDefault(1);
  t.Add("ShadowedColor", &P::ShadowedColor, &P::SetShadowedColor)
      .Idents(&ColorToIdent, &IdentToColor)
      .SetDefault(clGrayText);
  t.Add("ShowAccelChar", &P::ShowAccelChar, &P::SetShowAccelChar).SetDefault(true);
  t.Add("ShowEndEllipsis", &P::ShowEndEllipsis, &P::SetShowEndEllipsis).Stored(false);
  t.Add("Transparent", &P::Transparent, &P::SetTransparent).Stored(false);
  t.Add("WordWrap", &P::WordWrap, &P::SetWordWrap).SetDefault(false);
}

// ---- view data ----------------------------------------------------------------------------------------

int TcxCustomLabelViewData::PrepareFont(TcxCanvas* ACanvas) {
  // Puts the label font, turned by the set angle, on the canvas and returns the angle that is
  // really used with that font. The canvas font stays changed, so callers hold a TCanvasFontKeeper
  // around the call.
  TcxCustomEditStyle* style = EditStyle();
  TFont* font = style->IsDirectAccess() ? style->Font() : style->DisplayFont();
  const int angle = LabelProperties()->Angle();
  return EffectiveLabelAngle(angle, PrepareRotatedFont(ACanvas->Canvas(), font, angle));
}

int TcxCustomLabelViewData::StyleOffset(TcxCanvas* ACanvas) {
  return LabelStyleOffset(LabelProperties()->LabelStyle(), ACanvas->ActiveFont()->Size());
}

// T is passed by reference, so placing the line may also change the text rectangle.
// CalculateLayout therefore stores the text rectangle only after this call.
TRect TcxCustomLabelViewData::LineBounds(TRect& T, const TRect& C, bool Vertical, int Thickness, bool Visible,
                                         TcxLabelLineAlignment LineAlignment) {
  return LabelLineBounds(T, C, Vertical, Thickness, Visible, LineAlignment, HorzAlignment, VertAlignment);
}

// Measures the text as a level box, turns that size by the angle, then adds room for the style and
// the depth copies. A 50 by 13 box with offset 2 and depth (3, 3) takes 55 by 18. The prepared
// font must already be on the canvas.
TSize TcxCustomLabelViewData::TextExtent(TcxCanvas* ACanvas, const TRect& R, bool FinalPass, const String& Text) {
  TcxCustomLabelProperties* p = LabelProperties();
  const int angle = EffectiveLabelAngle(p->Angle(), CanvasFontIsTrueType(ACanvas));
  const String text = angle != 0 && p->ShowAccelChar() ? WithoutAccelerators(Text) : Text;
  LibraryTextFlags flags = ltfAlignLeft | ltfAlignTop;
  // Wrapping applies to level text only. An in-place request without a positive width has nothing
  // to wrap against and is measured unwrapped.
  if (p->WordWrap() && angle == 0 && !(IsInplace && R.Right <= 0)) flags |= ltfWordBreak;
  if (p->ShowAccelChar() && angle == 0) flags |= ltfShowPrefix;
  if (!FinalPass) flags |= ltfNoWordSplit;
  TRect measured = R;
  win::HDC dc = ACanvas->DeviceContext();
  const int mode = win::SetBkMode(dc, win::TRANSPARENT);
  win::DrawText(dc, text.c_str(), -1, reinterpret_cast<win::RECT*>(&measured),
                TextFlagsToDrawTextFormat(flags) | win::DT_CALCRECT);
  win::SetBkMode(dc, mode);
  TSize size = RotatedTextExtent(TSize(WidthOfRect(measured), HeightOfRect(measured)), angle);
  const int offset = StyleOffset(ACanvas);
  const TPoint depth = p->DepthDelta();
  size.cx += offset + depth.X;
  size.cy += offset + depth.Y;
  return size;
}

// Narrows the client rectangle in two steps: first the width, then the height, measured again at
// that width because wrapped text grows taller as it gets narrower.
TRect TcxCustomLabelViewData::TextBounds(TcxCanvas* ACanvas, const TRect& C, int Angle, const String& Text) {
  TRect t = C;
  // Level in-place text without a line keeps the whole client area; its alignment is applied when
  // it is drawn.
  if (IsInplace && Angle == 0 && !IsLineVisible(Angle)) return t;
  const TSize across = TextExtent(ACanvas, t, false, Text);
  switch (HorzAlignment) {
    case taLeftJustify: t.Right = std::min(t.Left + across.cx, t.Right); break;
    // The limits keep the text inside the client area. Between 0 and 100, a right-justified width
    // of 40 gives a left edge of 60, while a width of 140 gives max(-40, 0), so 0.
    case taRightJustify: t.Left = std::max(t.Right - across.cx, t.Left); break;
    default: t = CenterExtentInRect(t, across.cx, HeightOfRect(t)); break;
  }
  const TSize down = TextExtent(ACanvas, t, true, Text);
  switch (VertAlignment) {
    case taTopJustify: t.Bottom = std::min(t.Top + down.cy, t.Bottom); break;
    case taBottomJustify: t.Top = std::max(t.Bottom - down.cy, t.Top); break;
    default: t = CenterExtentInRect(t, WidthOfRect(t), down.cy); break;
  }
  return t;
}

LibraryTextFlags TcxCustomLabelViewData::LabelTextFlags() {
  LibraryTextFlags flags = HorzTextFlag(HorzAlignment) | VertTextFlag(VertAlignment);
  if (PaintOptions() & epoShowEndEllipsis) flags |= ltfEndEllipsis;
  TcxCustomLabelProperties* p = LabelProperties();
  // The angle is brought into 0 to 359 so that full turns count as level: -360 and 720 give 0,
  // while -90 gives 270 and leaves the prefix flag out.
  if (p->ShowAccelChar() && (p->Angle() % 360 + 360) % 360 == 0) flags |= ltfShowPrefix;
  return flags;
}

int TcxCustomLabelViewData::LineThickness() {
  TcxCustomLookAndFeelPainterClass painter =
      Edit ? EditStyle()->LookAndFeel()->ActivePainter() : CustomLookAndFeelPainter();
  return (painter ? painter : CustomLookAndFeelPainter())->LabelLineThickness();
}

bool TcxCustomLabelViewData::IsLineVisible(int Angle) {
  return IsLabelLineVisible(LabelProperties()->LineOptions()->Visible(), Angle);
}

void TcxCustomLabelViewData::EditValueToDisplayText(const Variant& Value, String& Text) { Text = VarToStr(Value); }

void TcxCustomLabelViewData::PrepareDisplayValue(TcxCanvas*, const Variant& Value, TcxCustomEditViewInfo* AViewInfo) {
  DisplayTextForValue(Value, static_cast<TcxCustomLabelViewInfo*>(AViewInfo)->Text);
}

void TcxCustomLabelViewData::CalculateLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, int AButton,
                                             TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                             bool AIsMouseEvent) {
  TcxCustomEditViewData::CalculateLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // An in-place call with a bound at cxMaxEditBound has no real area to align the text in, so only
  // the inherited layout is done.
  if (IsInplace && (ABounds.Bottom == cxMaxEditBound || ABounds.Right >= cxMaxEditBound)) return;
  auto* info = static_cast<TcxCustomLabelViewInfo*>(AViewInfo);
  TcxCustomLabelProperties* p = LabelProperties();
  info->TextEditable = false;
  info->SelectionBar = false;
  info->PopupOpen = false;
  info->DrawFlags = ToLayoutFlags(LabelTextFlags());
  if (info->BorderStyle == cbsNone) info->NativeStyle = false;
  if (!IsInplace && Edit) info->Transparent = Edit->Transparent();

  // Painting reads these copies instead of the properties, so a new property that affects drawing
  // has to be copied here too.
  info->LabelEffect = p->LabelEffect();
  info->LabelStyle = p->LabelStyle();
  info->Orientation = p->Orientation();
  info->Depth = p->Depth();
  info->ShadowedColor = p->ShadowedColor();
  info->ShowAccelChar = p->ShowAccelChar();
  info->Angle = p->Angle();
  info->PenWidth = p->PenWidth();
  info->WordWrap = p->WordWrap();
  info->LineOuterColor = p->LineOptions()->OuterColor();
  info->LineInnerColor = p->LineOptions()->InnerColor();
  info->Alignment()->Assign(p->Alignment());
  info->Glyph = p->Glyph();
  info->DepthDelta = p->DepthDelta();

  {
    // The order in this block matters: PrepareFont sets the font that StyleOffset and TextBounds
    // measure with, and LineBounds may still change t before it is stored. The keeper then gives
    // the caller its own font back.
    TCanvasFontKeeper keeper(ACanvas);
    const int angle = PrepareFont(ACanvas);
    info->StyleOffset = StyleOffset(ACanvas);
    TRect t = TextBounds(ACanvas, info->ClientRect, angle, info->Text);
    info->LineVertical = angle != 0;
    info->LineRect = LineBounds(t, info->ClientRect, info->LineVertical, LineThickness(), IsLineVisible(angle),
                                p->LineOptions()->Alignment());
    info->LabelTextRect = t;
    info->TextRect = t;
  }
  info->FocusRect = !IsInplace && Focused && !info->Text.empty() ? GrowRect(info->LabelTextRect, 1, 1) : TRect();
  info->TextDrawOffsets = InplaceContentOffsets;
  // The cached bitmap shows the earlier layout; without this flag DrawLabel could go on copying it
  // as long as the position stays the same.
  info->BitmapDirty = true;
}

// Takes what surrounds the text off the requested width, measures, then adds the same parts back.
// With a width of 100, offset 1, depth 3 and a border, the text gets 94; TextExtent adds 4 and the
// border 2, so a full line comes back to 100.
TSize TcxCustomLabelViewData::ContentSizeForValue(TcxCanvas* ACanvas, const Variant& Value,
                                                  const TcxEditSizeProperties& Request) {
  TCanvasFontKeeper keeper(ACanvas);
  const int angle = PrepareFont(ACanvas);
  String text;
  // A live control is measured by its caption and Value is ignored; without one the text comes
  // from Value.
  if (Edit)
    text = Edit->Caption();
  else
    DisplayTextForValue(Value, text);
  // An empty label is one line high.
  if (text.empty()) text = " ";
  const bool bordered = !IsInplace && EffectiveBorderStyle() != ebsNone;
  int width = Request.Width;
  if (width >= 0) {
    width -= StyleOffset(ACanvas) + LabelProperties()->DepthDelta().X;
    if (IsInplace)
      width -= ContentMarginsTotal().cx;
    else if (bordered)
      width -= 2;
  }
  TSize size = TextExtent(ACanvas, TRect(0, 0, width, 0), false, text);
  if (IsInplace) {
    const TSize margins = ContentMarginsTotal();
    size.cx += margins.cx;
    size.cy += margins.cy;
  } else if (bordered) {
    size.cx += 2;
  }
  // A line that is not centred needs room of its own: extra height for level text, extra width for
  // turned text. A centred line adds nothing.
  if (IsLineVisible(angle) && LabelProperties()->LineOptions()->Alignment() != cxllaCenter) {
    if (angle == 0)
      size.cy += LineThickness();
    else
      size.cx += LineThickness();
  }
  return size;
}

// ---- view info ----------------------------------------------------------------------------------------

TcxCustomLabelViewInfo::TcxCustomLabelViewInfo()
    : FAlignment(std::make_unique<TcxEditAlignment>(nullptr)), FBitmap(std::make_unique<TcxBitmap>()) {}

TcxCustomLabelViewInfo::~TcxCustomLabelViewInfo() = default;

void TcxCustomLabelViewInfo::PaintBody(TcxCanvas* ACanvas) {
  if (!IsInplace && Transparent && Edit) {
    // Nothing erases a see-through label: its border around the client area shows the parent too.
    ACanvas->PushClipRegion();
    ACanvas->ExcludeRectFromClip(ClientRect);
    PaintParentBackground(Edit, ACanvas, Bounds);
    ACanvas->PopClipRegion();
  }
  DrawEditBackgroundExcludingButtons(ACanvas, this, false);
  DrawLabel(ACanvas);
}

void TcxCustomLabelViewInfo::AssignBackgroundColor(TColor Color) {
  TcxCustomTextEditViewInfo::AssignBackgroundColor(Color);
  BitmapDirty = true;
}

void TcxCustomLabelViewInfo::ShiftBy(int DX, int DY) {
  TcxCustomTextEditViewInfo::ShiftBy(DX, DY);
  LabelTextRect = ShiftRect(LabelTextRect, DX, DY, true);
  FocusRect = ShiftRect(FocusRect, DX, DY, true);
  if (Transparent) BitmapDirty = true;
}

// A stand-alone transparent label draws straight onto the canvas. The other cases paint into
// FBitmap and copy it, so an unchanged opaque label is repainted by a single copy.
void TcxCustomLabelViewInfo::DrawLabel(TcxCanvas* ACanvas) {
  // Without a layout there is no font to draw with.
  if (RectHasNoArea(ClientRect) || !Font) return;
  TCanvasFontKeeper keeper(ACanvas);
  TRect t = IsInplace ? RectWithinMargins(LabelTextRect, TextDrawOffsets) : LabelTextRect;
  TRect l = LineRect;
  TRect c = ClientRect;
  if (!IsInplace && Transparent) {
    DrawContent(ACanvas, ACanvas, c, t, TPoint(c.Left, c.Top), l);
    return;
  }
  if (!IsInplace && NativeStyle) {
    TRect content;
    if (UxGetThemeBackgroundContentRect(AcquireThemeHandle(tciEdit), ACanvas->DeviceContext(), 1, NativeState, Bounds,
                                        content) == win::S_OK)
      c = content;
  }
  const TPoint position(Bounds.Left, Bounds.Top);
  // An in-place transparent label is redrawn each time, because its background is taken from the
  // target canvas and may have changed since.
  if (position != DrawnPosition || BitmapDirty || Transparent) {
    DrawnPosition = position;
    FBitmap->Resize(WidthOfRect(c), HeightOfRect(c));
    // The bitmap starts at (0, 0), so the rectangles move back by the corner of c: with c at (2,
    // 2), a text rectangle starting at (5, 4) starts at (3, 2) in the bitmap.
    t = ShiftRect(t, c.Left, c.Top, false);
    l = ShiftRect(l, c.Left, c.Top, false);
    DrawContent(FBitmap->OwnCanvas(), ACanvas, FBitmap->ImageRect(), t, TPoint(c.Left, c.Top), l);
    BitmapDirty = false;
  }
  const TCopyMode mode = ACanvas->CopyModeValue();
  ACanvas->ChangeCopyMode(cmSrcCopy);
  ACanvas->CopyRectFrom(c, FBitmap->Canvas(), FBitmap->ImageRect());
  ACanvas->ChangeCopyMode(mode);
}

// Fills B with the first that applies: a custom background, what lies behind the label, or the
// plain colour. O is where B's corner lies on the target, so shift turns bitmap positions into
// target positions; when drawing directly it is (0, 0).
void TcxCustomLabelViewInfo::DrawLabelBackground(TcxCanvas* ACanvas, TcxCanvas* ATarget, const TPoint& O,
                                                 const TRect& B) {
  const TPoint shift(O.X - B.Left, O.Y - B.Top);
  if (HasCustomBackground()) {
    TPoint origin;
    ACanvas->ReadWindowOrigin(origin);
    // Moves the origin so that the handler can draw in target coordinates: from an origin of (0,
    // 0) and with a shift of (2, 2), a point drawn at (2, 2) lands on the bitmap's (0, 0). An
    // exception restores the origin too, since the canvas is used again afterwards.
    ACanvas->PlaceWindowOrigin(TPoint(origin.X + shift.X, origin.Y + shift.Y));
    bool handled = false;
    try {
      handled = CustomDrawBackground(ACanvas);
    } catch (...) {
      ACanvas->PlaceWindowOrigin(origin);
      throw;
    }
    ACanvas->PlaceWindowOrigin(origin);
    if (handled) return;
  }
  // A focused in-place label gets the solid colour even when transparent. Otherwise an in-place
  // label copies the pixels already on the target, so whatever lies behind it must be painted
  // first.
  if (Transparent && !(IsInplace && Focused)) {
    const TRect source = ShiftRect(B, shift.X, shift.Y, true);
    if (IsInplace) {
      const TCopyMode mode = ACanvas->CopyModeValue();
      ACanvas->ChangeCopyMode(cmSrcCopy);
      ACanvas->CopyRectFrom(B, ATarget->Canvas(), source);
      ACanvas->ChangeCopyMode(mode);
    } else if (Edit) {
      PaintParentBackgroundShifted(Edit, ACanvas, source, shift);
    }
    return;
  }
  ACanvas->FillRectWithColor(B, BackgroundColor);
}

// Q has two meanings: for turned text it is the absolute start point given to ExtTextOut, for
// level text an offset added to T. ExtTextOut does not process accelerators, so their markers are
// removed first.
void TcxCustomLabelViewInfo::DrawTextOnce(TcxCanvas* ACanvas, const String& Text, const TRect& T, const TPoint& Q,
                                          bool Rotated) {
  if (Rotated) {
    const String text = ShowAccelChar ? WithoutAccelerators(Text) : Text;
    win::ExtTextOut(ACanvas->DeviceContext(), Q.X, Q.Y, 0, nullptr, text.c_str(), static_cast<win::UINT>(text.size()),
                    nullptr);
    return;
  }
  // The rectangle loses the room reserved for the depth copies, so each copy is aligned in the
  // same area and only Q moves it. A T from 0 to 54 with a depth of 3 leaves 0 to 51.
  const TRect r = ShiftRect(TRect(T.Left, T.Top, T.Right - DepthDelta.X, T.Bottom - DepthDelta.Y), Q.X, Q.Y, true);
  LibraryTextFlags flags = HorzTextFlag(FAlignment->Horz()) | VertTextFlag(FAlignment->Vert());
  if (IsInplace && (PaintOptions & epoShowEndEllipsis)) flags |= ltfEndEllipsis;
  if (WordWrap) flags |= ltfWordBreak;
  if (ShowAccelChar) flags |= ltfShowPrefix | (HideAccelCue ? ltfHidePrefix : 0);
  ACanvas->DrawTextInRect(Text, r, flags, true);
}

// Draws the top layer of the text. With a filled glyph and a TrueType font the texture shows
// through the letters; other fonts get plain text, because GDI does not record them as outlines in
// a path. SkipPlain leaves the plain text out when the caller strokes the outline itself.
void TcxCustomLabelViewInfo::DrawMainText(TcxCanvas* ACanvas, const String& Text, const TRect& T, const TPoint& Q,
                                          bool Rotated, bool TrueType, bool SkipPlain) {
  if (Glyph && !Glyph->Empty() && TrueType) {
    win::HDC dc = ACanvas->DeviceContext();
    // The clip region is saved because SelectClipPath narrows it to the letters; without the
    // restore, later drawing would be cut to them.
    ACanvas->PushClipRegion();
    try {
      win::BeginPath(dc);
      DrawTextOnce(ACanvas, Text, T, Q, Rotated);
      win::EndPath(dc);
      // The letters' outlines clip the texture to them.
      win::SelectClipPath(dc, win::RGN_AND);
      ACanvas->FillRectWithBitmap(T, Glyph);
    } catch (...) {
      ACanvas->PopClipRegion();
      throw;
    }
    ACanvas->PopClipRegion();
    return;
  }
  if (!SkipPlain) DrawTextOnce(ACanvas, Text, T, Q, Rotated);
}

// Paints from back to front: background, depth copies, style layers, main text, line. ACanvas
// receives the drawing, while ATarget serves only as the source of background pixels for
// transparent in-place labels.
void TcxCustomLabelViewInfo::DrawContent(TcxCanvas* ACanvas, TcxCanvas* ATarget, const TRect& B, const TRect& T,
                                         const TPoint& O, const TRect& L) {
  DrawLabelBackground(ACanvas, ATarget, O, B);
  // The start point of turned text turns the level box about its centre: measure it level first.
  TSize unrotated;
  ACanvas->AssignFont(Font);
  const String plain = ShowAccelChar ? WithoutAccelerators(Text) : Text;
  TRect measured(0, 0, 0, 0);
  win::DrawText(ACanvas->DeviceContext(), plain.c_str(), -1, reinterpret_cast<win::RECT*>(&measured),
                win::DT_CALCRECT | win::DT_NOPREFIX);
  unrotated = TSize(WidthOfRect(measured), HeightOfRect(measured));
  // Has to follow the level measurement, because it replaces the canvas font with the turned one.
  // Its result also decides which angle is used.
  const bool trueType = PrepareRotatedFont(ACanvas->Canvas(), Font, Angle);
  const int angle = EffectiveLabelAngle(Angle, trueType);
  const bool rotated = angle != 0;
  const TcxLabelOrigin origin =
      LabelOriginAndStep(T, angle, unrotated, DepthDelta, LabelEffect, Orientation, Depth, StyleOffset);
  TPoint p = origin.P;
  const TPoint step = origin.Step;
  // A clear brush keeps each text layer from filling its background over the layers beneath it.
  ACanvas->ActiveBrush()->SetStyle(bsClear);

  const int copies = LabelDepthCopyCount(LabelEffect, Depth, step);
  if (copies > 0) {
    if (LabelEffect != cxleFun) ACanvas->ActiveFont()->SetColor(ShadowedColor);
    const win::COLORREF background = ColorToRGB(BackgroundColor), shadow = ColorToRGB(ShadowedColor);
    // Each copy is drawn over the one before and p then moves on. With three copies and a step of
    // (1, 1) from (0, 0), the copies stand at 0, 1 and 2 both ways, and p ends at (3, 3) for the
    // main text.
    for (int i = 1; i <= copies; ++i) {
      if (LabelEffect == cxleFun)
        ACanvas->ActiveFont()->SetColor(static_cast<TColor>(LabelFunColor(i, copies, background, shadow)));
      DrawTextOnce(ACanvas, Text, T, p, rotated);
      p = TPoint(p.X + step.X, p.Y + step.Y);
    }
  }
  // The style layers below reach to the right of p and below it, so when the steps run left or up,
  // p first moves back by the style offset.
  if (step.X < 0) p.X -= StyleOffset;
  if (step.Y < 0) p.Y -= StyleOffset;

  TFont* font = ACanvas->ActiveFont();
  const bool large = font->Size() >= 12;
  auto once = [&](TColor Colour, int DX, int DY) {
    font->SetColor(Colour);
    DrawTextOnce(ACanvas, Text, T, TPoint(p.X + DX, p.Y + DY), rotated);
  };
  switch (LabelStyle) {
    case cxlsNormal:
      font->SetColor(TextColor);
      DrawMainText(ACanvas, Text, T, p, rotated, trueType, false);
      break;
    // With p at (10, 10), the highlight lands there, the shadow of a large font at (12, 12) and
    // the main text at (11, 11), drawn last so that only the edges of the others show.
    case cxlsRaised:
      once(clBtnHighlight, 0, 0);
      if (large) once(clBtnShadow, 2, 2);
      font->SetColor(TextColor);
      DrawMainText(ACanvas, Text, T, TPoint(p.X + 1, p.Y + 1), rotated, trueType, false);
      break;
    // Highlight and shadow change corners compared with the raised style; the main text again lies
    // between them.
    case cxlsLowered:
      if (large) once(clBtnShadow, 0, 0);
      once(clBtnHighlight, 2, 2);
      font->SetColor(TextColor);
      DrawMainText(ACanvas, Text, T, TPoint(p.X + 1, p.Y + 1), rotated, trueType, false);
      break;
    case cxlsOutLine: {
      font->SetColor(TextColor);
      // With a TrueType font the plain text is skipped, so the letters stay hollow unless a glyph
      // fills them. Any other font is drawn as plain text and gets no outline.
      DrawMainText(ACanvas, Text, T, p, rotated, trueType, trueType);
      if (!trueType) break;
      win::HDC dc = ACanvas->DeviceContext();
      win::BeginPath(dc);
      DrawTextOnce(ACanvas, Text, T, p, rotated);
      win::EndPath(dc);
      TPen* pen = ACanvas->ActivePen();
      pen->SetColor(TextColor);
      pen->SetWidth(PenWidth);
      win::StrokePath(ACanvas->DeviceContext());
      pen->SetWidth(1);
      break;
    }
  }
  DrawLine(ACanvas, T, L);
  ACanvas->ActiveBrush()->SetStyle(bsSolid);
}

// Leaves out the text rectangle, widened by 3 pixels along the line, so the line breaks with a
// gap: text from 20 to 60 keeps 17 to 63 free. An empty rectangle means there is no line to draw.
void TcxCustomLabelViewInfo::DrawLine(TcxCanvas* ACanvas, const TRect& T, const TRect& L) {
  if (RectHasNoArea(L)) return;
  ACanvas->PushClipRegion();
  ACanvas->ExcludeRectFromClip(LineVertical ? GrowRect(T, 0, 3) : GrowRect(T, 3, 0));
  TcxCustomLookAndFeelPainterClass painter = Painter ? Painter : CustomLookAndFeelPainter();
  try {
    painter->DrawLabelLine(ACanvas, L, LineOuterColor, LineInnerColor, LineVertical);
  } catch (...) {
    ACanvas->PopClipRegion();
    throw;
  }
  ACanvas->PopClipRegion();
}

// ---- the control --------------------------------------------------------------------------------------

TcxCustomLabel::TcxCustomLabel(TComponent* AOwner)
    : TcxCustomLabel(AOwner, TcxCustomEditClasses{TcxCustomLabelProperties::StaticClass(), nullptr,
                                                  EditDataBindingClassOf<TcxEditDataBinding>()}) {}

TcxCustomLabel::TcxCustomLabel(TComponent* AOwner, const TcxCustomEditClasses& Classes)
    : TcxCustomEdit(AOwner, Classes) {
  // Needed here because a virtual call made by a base constructor cannot reach this class's
  // InitializeEditor.
  Construct();
}

TcxCustomLabel::~TcxCustomLabel() { SetFocusControl(nullptr); }

void TcxCustomLabel::InitializeEditor() {
  TcxCustomEdit::InitializeEditor();
  Construct();
}

// The label's own steps of the initialisation; the base ran its own in its constructor.
void TcxCustomLabel::Construct() {
  SetControlStyle(ControlStyle() - TControlStyle{csCaptureMouse});
  SetWidth(121);
  SetHeight(21);
}

void TcxCustomLabel::SetFocusControl(TWinControl* Value) {
  // The label itself is refused and the current control kept. Free notification follows the
  // pointer, so Notification can clear it when that control is destroyed.
  if (Value == this || Value == FFocusControl) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TcxCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FFocusControl) FFocusControl = nullptr;
}

// Writes the value into the caption, then takes the caption back as the shown text. When the
// change began with the caption, FCaptionToValue is set and the write is skipped, so the two do
// not keep setting each other.
void TcxCustomLabel::InternalSetEditValue(const Variant& Value, bool ValidateValue) {
  TcxCustomEdit::InternalSetEditValue(Value, ValidateValue);
  if (!FCaptionToValue) SetCaption(VarToStr(Value));
  SetInnerEditValue(Variant(Caption()));
}

void TcxCustomLabel::SetInnerEditValue(const Variant& Value) {
  LabelViewInfo()->Text = VarToStr(Value);
  RefreshStateAtCursor(false);
}

// Automatic size and a visible line exclude each other: here the line gives way, in
// PropertiesChanged the automatic size does, so the one turned on last wins. Neither handler acts
// on a switch being turned off, so they do not call each other endlessly.
void TcxCustomLabel::AutoSizeChanged() {
  TcxCustomEdit::AutoSizeChanged();
  if (AutoSize()) ActiveProperties()->LineOptions()->SetVisible(false);
}

void TcxCustomLabel::PropertiesChanged(TObject* Sender) {
  TcxCustomEdit::PropertiesChanged(Sender);
  if (ActiveProperties()->LineOptions()->Visible()) SetAutoSize(false);
}

bool TcxCustomLabel::AnchorsHorizontally() { return ActiveProperties()->Alignment()->Horz() != taLeftJustify; }
bool TcxCustomLabel::AnchorsVertically() { return ActiveProperties()->Alignment()->Vert() != taTopJustify; }
// Wrapped text needs a given width to break against, so only the height can follow the text.
bool TcxCustomLabel::AutoSizeKeepsWidth() { return ActiveProperties()->WordWrap(); }

// A stand-alone label never takes the focus; in place its host decides.
bool TcxCustomLabel::CanFocus() { return TcxCustomEdit::CanFocus() && IsInPlace(); }
bool TcxCustomLabel::CanFocusOnClick() { return TcxCustomEdit::CanFocusOnClick() && IsInPlace(); }

int TcxCustomLabel::PaintStateCode() { return Enabled() ? 0 : 1; }

void TcxCustomLabel::Loaded() {
  EnsureHandle();
  TcxCustomEdit::Loaded();
}

void TcxCustomLabel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED: {
      // The base class takes in the new text first. The flag then marks the value as coming from
      // the caption, and its scope ends the marking even on an exception.
      TcxCustomEdit::WndProc(Message);
      TcxFlagScope guard(FCaptionToValue, true);
      SetEditValueChecked(Variant(Caption()));
      return;
    }
    // An accelerator in the caption, such as Alt+N for "&Name", moves the focus to FocusControl,
    // as a stand-alone label cannot take it. Result 1 reports the key as handled; if one of the
    // tests fails, the message goes to the base class.
    case CM_DIALOGCHAR:
      if (FFocusControl && Enabled() && ActiveProperties()->ShowAccelChar() &&
          IsAccel(static_cast<unsigned>(Message.WParam), Caption()) && FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TcxCustomEdit::WndProc(Message);
}

// ---- TcxLabel -----------------------------------------------------------------------------------------

TcxLabel::TcxLabel(TComponent* AOwner)
    : TcxCustomLabel(AOwner, TcxCustomEditClasses{TcxLabelProperties::StaticClass(), nullptr,
                                                  EditDataBindingClassOf<TcxEditDataBinding>()}) {}

void TcxLabel::DeclareProperties(TPropTable& t) {
  using L = TcxLabel;
  t.Add("Align", &TControl::Align, &TControl::SetAlign).SetDefault(alNone);
  t.Add("Anchors", &TControl::Anchors, &TControl::SetAnchors).SetDefault(TAnchors{akLeft, akTop});
  t.Add("AutoSize", &L::AutoSizeValue, &TcxCustomEdit::SetAutoSize).SetDefault(true);
  t.Add("Caption", &TControl::Caption, &TControl::SetCaption);
  t.Add("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  t.Add("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor)
      .SetDefault(crDrag)
      .Idents(CursorToIdent, IdentToCursor);
  t.Add("DragKind", &TControl::DragKind, &TControl::SetDragKind).SetDefault(dkDrag);
  t.Add("DragMode", &TControl::DragMode, &TControl::SetDragMode).SetDefault(dmManual);
  t.Add("Enabled", &TControl::Enabled, &TControl::SetEnabled).SetDefault(true);
  t.Add("FocusControl", &L::FocusControl, &L::SetFocusControl);
  t.Add("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
  t.Add("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).SetDefault(true);
  t.Add("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).SetDefault(true);
  t.Add("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  t.Add("Properties", &L::Properties, &L::SetProperties);
  t.Add("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
  t.Add("Style", &L::Style, &L::SetStyle);
  t.Add("StyleDisabled", &L::StyleDisabled, &L::SetStyleDisabled);
  t.Add("StyleFocused", &L::StyleFocused, &L::SetStyleFocused);
  t.Add("StyleHot", &L::StyleHot, &L::SetStyleHot);
  t.Add("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Stored(false);
  t.Add("Transparent", &TcxCustomEdit::Transparent, &TcxCustomEdit::SetTransparent).SetDefault(false);
  t.Add("Visible", &TControl::Visible, &TControl::SetVisible).SetDefault(true);
  t.Add("OnClick", &TControl::OnClick);
  t.Add("OnContextPopup", &TControl::OnContextPopup);
  t.Add("OnDblClick", &TControl::OnDblClick);
  t.Add("OnDragDrop", &TControl::OnDragDrop);
  t.Add("OnDragOver", &TControl::OnDragOver);
  t.Add("OnEndDock", &TControl::OnEndDock);
  t.Add("OnEndDrag", &TControl::OnEndDrag);
  t.Add("OnEnter", &TWinControl::OnEnter);
  t.Add("OnExit", &TWinControl::OnExit);
  t.Add("OnKeyDown", &TWinControl::OnKeyDown);
  t.Add("OnKeyPress", &TWinControl::OnKeyPress);
  t.Add("OnKeyUp", &TWinControl::OnKeyUp);
  t.Add("OnMouseDown", &TControl::OnMouseDown);
  t.Add("OnMouseEnter", &TControl::OnMouseEnter);
  t.Add("OnMouseLeave", &TControl::OnMouseLeave);
  t.Add("OnMouseMove", &TControl::OnMouseMove);
  t.Add("OnMouseUp", &TControl::OnMouseUp);
  t.Add("OnStartDock", &TControl::OnStartDock);
  t.Add("OnStartDrag", &TControl::OnStartDrag);
}

// ---- unit -------------------------------------------------------------------------------------------

void LabelUnitStartup() {
  RegisterClass(TcxLabel::StaticClass());
  EditPropertiesClassRegistry()->AddClass(TcxLabelProperties::StaticClass(),
                                          GetLocalizedResString(scxSEditRepositoryLabelItem));
  // A label's value is text, so filtering uses the text editor's helper.
  FilterEditsControllerInstance()->AddHelper(TcxLabelProperties::StaticClass(),
                                             FilterEditHelperClass<TcxFilterTextEditHelper>());
}

void LabelUnitShutdown() {
  // Takes back the filter helper and the properties class in the reverse order of startup; the
  // helper is removed with the same pair of classes it was added with.
  FilterEditsControllerInstance()->RemoveHelper(TcxLabelProperties::StaticClass(),
                                                FilterEditHelperClass<TcxFilterTextEditHelper>());
  EditPropertiesClassRegistry()->RemoveClass(TcxLabelProperties::StaticClass());
}
