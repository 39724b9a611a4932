/*
 * Implements a check box editor whose edit value can be one of three configurable variants,
 * standing for checked, unchecked and grayed. The properties translate between values and states,
 * the view data turns bounds, mouse and keys into a view info, and the view info paints the box,
 * the caption and the focus rectangle. The editor computes its state from the edit value; Toggle,
 * the actions and loading go through it, and InternalSetEditValue then raises the click and change
 * events. A mouse click is recognised from the box's part going from pressed to hot between two
 * layouts. The remaining classes tie the box to an action's checked flag and offer its two
 * definite states as a list in a filter row.
 */
#include "ui/choice/CheckBox.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/Messages.h"
#include "platform/win/Keys.h"
#include "ui/controls/ContainerViewInfo.h"
#include "ui/controls/EditUtils.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/controls/VariantRoutines.h"
#include "ui/foundation/core/ScopeGuards.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/text/Accelerators.h"

using namespace win;

namespace {

// The strict comparison, used to keep the three configured values apart and to validate.
// StateOfValue compares loosely instead, so a value can show as checked without being exactly the
// checked value.
bool IsExactly(const Variant& V, const Variant& Expected) { return VarEqualsSameType(V, Expected); }

// Converts by number, so both enumerations must list their styles in the same order. Reordering
// one would change the frame width from which CalculateLayout derives BoxBorderOffset.
TcxContainerBorderStyle AsContainerBorder(TcxEditBorderStyle Style) {
  return static_cast<TcxContainerBorderStyle>(Style);
}

bool IsLeftButtonCode(int Button) { return Button == MouseButtonCode(mbLeft); }

// The view data's paint option that asks an in-place editor for a focus rectangle.
constexpr int kShowFocusRectWhenInplace = 2;

}  // namespace

// ---- view info --------------------------------------------------------------------------------------

bool TcxCustomCheckBoxViewInfo::BoxIsOpaque() const {
  // A skin or a glyph can leave parts of the box unpainted, so either one counts as not opaque.
  // Without native style the box fills itself.
  if (Painter || HasGlyph) return false;
  if (!NativeStyle) return true;
  // The theme numbers its states in groups of four, one group for each check state, with the part
  // state as the offset. A State numbered 1 with a PartState numbered 2 gives 1 + 4 + 2 = 7, so
  // the order of both enumerations matters here.
  return !UxIsThemeBackgroundPartiallyTransparent(AcquireThemeHandle(tciButton), 3,
                                                  1 + 4 * static_cast<int>(State) + static_cast<int>(PartState));
}

// Gathers what PaintEditCheck needs. Apart from the background's opacity these are plain copies,
// so CalculateLayout must have placed the box and PrepareDisplayValue must have set State before
// painting.
TcxEditCheckPaint TcxCustomCheckBoxViewInfo::BoxPaint() {
  TcxEditCheckPaint p;
  p.Box = BoxRect;
  p.State = State;
  p.NullStyle = NullStyle;
  p.SkinPainter = Painter;
  p.Focused = Focused;
  p.Designing = IsDesigning;
  p.BackgroundOpaque = !IsBackgroundNotOpaque();
  p.BackgroundColor = BackgroundColor;
  p.BorderColor = BorderColor;
  p.NativeStyle = NativeStyle;
  p.BorderStyle = BoxBorderStyle;
  p.GlyphCount = GlyphCount;
  p.Glyph = Glyph;
  p.PartState = PartState;
  return p;
}

// The background goes first, then the box, the caption and the focus rectangle on top. The
// rectangle passed with the background is the box shrunk by BoxBorderOffset on each side: an
// offset of 1 turns a 13 pixel box into an 11 pixel one. A centred box paints no caption, even if
// Text is filled.
void TcxCustomCheckBoxViewInfo::PaintBody(TcxCanvas* ACanvas) {
  const bool seeThrough = IsBackgroundNotOpaque() && !BoxIsOpaque();
  DrawBackgroundByKind(ACanvas, Bounds, seeThrough, GrowRect(BoxRect, -BoxBorderOffset, -BoxBorderOffset));
  PaintEditCheck(ACanvas, BoxPaint());
  if (Alignment != taCenter) PaintText(ACanvas);
  if (!RectHasNoArea(FocusRect) && !HideFocusCue) {
    // Both colours are set again here because PaintText may not have run, or may have returned
    // early on an empty caption, leaving whatever colours the canvas had before.
    ACanvas->ActiveFont()->SetColor(TextColor);
    ACanvas->ChangeBrushColor(BackgroundColor);
    ACanvas->PaintFocusRect(FocusRect);
  }
}

// The brush is cleared so that the letters do not paint a block over the background, and its style
// is put back for the caller. The font and its colour stay changed, so later painting must set its
// own.
void TcxCustomCheckBoxViewInfo::PaintText(TcxCanvas* ACanvas) {
  if (Text.empty()) return;
  if (Font) ACanvas->AssignFont(Font);
  ACanvas->ActiveFont()->SetColor(TextColor);
  const TBrushStyle saved = ACanvas->ActiveBrush()->Style();
  ACanvas->ActiveBrush()->SetStyle(bsClear);
  ACanvas->DrawTextInRect(Text, TextRect, static_cast<LibraryTextFlags>(DrawFlags) | (HideAccelCue ? ltfHidePrefix : 0),
                          !DrawsCaptionDisabled());
  ACanvas->ActiveBrush()->SetStyle(saved);
}

// PartState has to travel along with State: PartStateAt reads the old part to tell a press that
// began on the box from a button dragged onto it.
void TcxCustomCheckBoxViewInfo::CopyStateFrom(TcxContainerViewInfo* Source) {
  TcxCustomTextEditViewInfo::CopyStateFrom(Source);
  if (auto* source = dynamic_cast<TcxCustomCheckBoxViewInfo*>(Source)) {
    PartState = source->PartState;
    State = source->State;
  }
}

// Adds the box to the base's region when its part or check state differs. A null Previous, or one
// of another class, leaves the base's region as it is.
TcxRegion* TcxCustomCheckBoxViewInfo::DiffRegion(TcxContainerViewInfo* Previous) {
  TcxRegion* region = TcxCustomTextEditViewInfo::DiffRegion(Previous);
  auto* previous = dynamic_cast<TcxCustomCheckBoxViewInfo*>(Previous);
  if (previous && (previous->PartState != PartState || previous->State != State))
    UniteRegion(region, new TcxRegion(BoxRect));
  return region;
}

// The box and focus rectangles share the coordinates of the base's rectangles and must move with
// them, or they would be painted at the old place beside a shifted caption.
void TcxCustomCheckBoxViewInfo::ShiftBy(int DX, int DY) {
  TcxCustomTextEditViewInfo::ShiftBy(DX, DY);
  BoxRect = ShiftRect(BoxRect, DX, DY, true);
  FocusRect = ShiftRect(FocusRect, DX, DY, true);
}

// Must run before a layout overwrites PartState. AfterStateRecalc compares the remembered part
// with the new one to notice that the mouse was released over the box.
void TcxCustomCheckBoxViewInfo::RememberButtonStates() {
  TcxCustomTextEditViewInfo::RememberButtonStates();
  PreviousPartState = PartState;
}

bool TcxCustomCheckBoxViewInfo::InvalidateChangedParts(TWinControl* Control, const TRect& InnerRect,
                                                       TcxContainerViewInfo* Previous) {
  const bool result = TcxCustomTextEditViewInfo::InvalidateChangedParts(Control, InnerRect, Previous);
  auto* previous = dynamic_cast<TcxCustomCheckBoxViewInfo*>(Previous);
  // Without a window handle there is nothing to invalidate. BoxRect is relative to the view info,
  // so Left and Top move it into the control's coordinates first. The result stays the base's
  // answer and does not tell whether the box was invalidated.
  if (previous && Control && Control->HandleAllocated() &&
      (previous->PartState != PartState || previous->State != State))
    InvalidateControlRect(Control, ShiftRect(BoxRect, Left, Top, true), false);
  return result;
}

// ---- view data --------------------------------------------------------------------------------------

TcxCustomCheckBoxProperties* TcxCustomCheckBoxViewData::CheckBoxProperties() const {
  // The cast is unchecked: this view data must be used with check box properties, which name it in
  // their ViewDataClass.
  return static_cast<TcxCustomCheckBoxProperties*>(Properties);
}

// True for every box that is not in place, whatever the properties say; they decide only for an
// in-place box.
bool TcxCustomCheckBoxViewData::CaptionShownInplace() {
  return !IsInplace || CheckBoxProperties()->ShowsCaptionInplace();
}

// Needs Alignment to be set already. A single line is centred vertically, and so is any in-place
// caption; a multi-line caption outside a cell wraps and starts at the top. The caption is drawn
// and measured with these flags, so both must come from here to agree.
LibraryTextFlags TcxCustomCheckBoxViewData::CaptionTextFlags(TcxCustomCheckBoxViewInfo* AViewInfo) {
  LibraryTextFlags flags = AViewInfo->Alignment == taCenter ? ltfCenterHorz : ltfAlignLeft;
  const bool singleLine = !CheckBoxProperties()->MultiLine();
  flags |= ltfShowPrefix | (singleLine ? ltfSingleLine : ltfNoClip | ltfWordBreak);
  flags |= IsInplace || singleLine ? ltfCenterVert : ltfAlignTop;
  return flags;
}

// Moves the frame one step up while the box is active or hot: none becomes flat, single becomes
// thick, flat becomes 3D. Thick and 3D are already the top of their pairs and stay. Design mode,
// in-place boxes and styles without hot tracking keep the plain style.
TcxEditBorderStyle TcxCustomCheckBoxViewData::HotTrackedBorderStyle() {
  const TcxEditBorderStyle style = EditStyle()->EditBorderStyle();
  if (!EditStyle()->HotTrack() || IsDesigning || IsInplace || !ActiveOrHot) return style;
  switch (style) {
    case ebsNone: return ebsFlat;
    case ebsSingle:
    case ebsThick: return ebsThick;
    case ebsFlat:
    case ebs3D: return ebs3D;
    default: return style;
  }
}

// The order of the tests is the rule. Disabled beats everything, and a held space keeps the box
// pressed wherever the mouse is. After that the mouse must be inside BorderRect, and with no
// button down it makes the box hot. The previous PartState is an input, so the caller must store
// the result only after this returns.
TcxEditCheckState TcxCustomCheckBoxViewData::PartStateAt(TcxCustomCheckBoxViewInfo* AViewInfo, const TPoint& P,
                                                         int AButton, TShiftState AShift, bool AIsMouseEvent) {
  if (!Enabled) return ecsDisabled;
  if (auto* box = dynamic_cast<TcxCustomCheckBox*>(Edit); box && box->IsSpaceHeld()) return ecsPressed;
  if (IsDesigning || !RectContainsPoint(AViewInfo->BorderRect, P)) return ecsNormal;
  if ((AShift * TShiftState{ssLeft, ssRight, ssMiddle}).Empty()) return ecsHot;
  const bool leftEvent = AIsMouseEvent && IsLeftButtonCode(AButton);
  // The left button presses the box if this very event is its press, or if the box was pressed
  // before. A button pressed elsewhere and dragged onto the box yields normal, so releasing it
  // there does not toggle.
  if (AShift.Contains(ssLeft) && (leftEvent || AViewInfo->PartState == ecsPressed)) return ecsPressed;
  return ecsNormal;
}

// Places the box first and gives the caption what is left beside it. With a client from 0 to 100,
// a 13 pixel box and left alignment outside a cell, the box runs from 2 to 15 and the caption from
// 18 to 98. Aligned right, the box runs from 85 to 98 and the caption from 2 to 82. Glyph,
// GlyphCount, HasGlyph and Alignment must be set before.
void TcxCustomCheckBoxViewData::PlaceBoxAndCaption(TcxCustomCheckBoxViewInfo* AViewInfo) {
  const TRect& client = AViewInfo->ClientRect;
  const bool inplaceBox = IsInplace && !CaptionShownInplace();
  const TAlignment alignment = AViewInfo->Alignment;
  const TSize size = EditCheckSize(AViewInfo->HasGlyph ? AViewInfo->Glyph : nullptr, AViewInfo->GlyphCount,
                                   AViewInfo->Painter, NativeStyle);
  TRect r = client;
  // A box alone in a cell keeps two pixels from the side it is aligned to and may use the full
  // height; otherwise the margin is two pixels all round.
  if (inplaceBox) {
    if (alignment == taLeftJustify) r.Left += 2;
    if (alignment == taRightJustify) r.Right -= 2;
  } else {
    r = GrowRect(r, -2, -2);
  }
  // A box wider than the room is cut to it. The move to one side below is then skipped, as the box
  // already fills the width.
  const int width = std::min(size.cx, WidthOfRect(r));
  TRect box = CenterExtentInRect(r, width, size.cy);
  if (WidthOfRect(r) > size.cx) {
    if (alignment == taLeftJustify) box = MoveRectLeftTo(box, r.Left);
    if (alignment == taRightJustify) box = MoveRectLeftTo(box, r.Right - width);
  }
  AViewInfo->BoxRect = box;

  TRect text = client;
  if (IsInplace) {
    if (alignment == taLeftJustify) text.Right -= 2;
    if (alignment == taRightJustify) text.Left += 2;
    text.Top += ContentOffsets.Margins.Top;
    text.Bottom -= ContentOffsets.Margins.Bottom;
  } else {
    text = GrowRect(text, -2, -2);
    if (!CaptionShownInplace()) text.Top -= 1;
  }
  // A centred box matches neither alignment and leaves the text rectangle as wide as before;
  // CalculateFocusRect later uses that rectangle as its limit.
  if (WidthOfRect(box) < WidthOfRect(client)) {
    if (alignment == taLeftJustify) text.Left = box.Right + 3;
    if (alignment == taRightJustify) text.Right = box.Left - 3 + (IsInplace && CheckBoxProperties()->ShowsCaptionInplace() ? 1 : 0);
  } else {
    // A box that fills the client leaves no room, so the caption collapses to an empty rectangle
    // at its top left corner.
    text = TRect(text.Left, text.Top, text.Left, text.Top);
  }
  if (AViewInfo->DrawsCaptionDisabled() && !AViewInfo->Painter) {
    text.Right += 1;
    text.Bottom += 1;
  }
  AViewInfo->TextRect = text;
}

// The caption's rectangle, deflated from a box only as tall as the box or the letters need, can be
// shorter than the font: its descenders would be cut. It grows down, then up, to the font's whole
// height as far as the control reaches; a centred line stays where it was.
void TcxCustomCheckBoxViewData::HoldCaptionFontHeight(TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* AViewInfo) {
  TRect& text = AViewInfo->TextRect;
  // The caption text reaches the view info after the layout; an in-place box has no caption.
  if (!ACanvas || IsInplace || RectHasNoArea(text)) return;
  // The measurement must use the font that PaintText will use, or the missing height would be that
  // of another font.
  if (AViewInfo->Font) ACanvas->AssignFont(AViewInfo->Font);
  // The two sample letters reach both above and below the line, so their height is that of a whole
  // line whatever the caption says.
  TRect measured(0, 0, cxMaxEditBound / 2, 0);
  ACanvas->CalcTextRect("Gg", measured, ltfSingleLine);
  int missing = HeightOfRect(measured) - HeightOfRect(text);
  if (missing <= 0) return;
  // The room below is used first, limited to what is missing. With 16 pixels needed, 13 present
  // and 2 free below, the bottom moves by 2 and the top by the remaining 1. The lower limit of
  // zero keeps a caption that already reaches past the bounds from shrinking.
  const int down = std::clamp(AViewInfo->Bounds.Bottom - text.Bottom, 0, missing);
  text.Bottom += down;
  missing -= down;
  text.Top -= std::clamp(text.Top - AViewInfo->Bounds.Top, 0, missing);
}

// Runs at the end of CalculateLayout and again from PrepareDisplayValue, which can clear the text
// the first result was based on. There are two ways to get a rectangle: a centred in-place box
// whose paint options ask for it takes the client less one pixel, and a caption beside the box is
// framed itself. Everything else ends with an empty rectangle.
void TcxCustomCheckBoxViewData::CalculateFocusRect(TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* AViewInfo) {
  TRect focus;
  if (Focused) {
    const bool centred = AViewInfo->Alignment == taCenter;
    if (centred && IsInplace && (PaintOptions() & kShowFocusRectWhenInplace)) {
      focus = GrowRect(AViewInfo->ClientRect, -1, -1);
    } else if (!centred && (!IsInplace || CaptionShownInplace()) && !AViewInfo->Text.empty()) {
      focus = AViewInfo->TextRect;
      // Without FullFocusRect the frame hugs the measured letters instead of the whole caption
      // area, but does not grow beyond that area to the right.
      if (!CheckBoxProperties()->FullFocusRect()) {
        if (AViewInfo->Font) ACanvas->AssignFont(AViewInfo->Font);
        TRect measured = focus;
        ACanvas->CalcTextRect(AViewInfo->Text, measured, static_cast<LibraryTextFlags>(AViewInfo->DrawFlags));
        focus.Right = std::min(focus.Right, measured.Right);
        focus.Bottom = std::min(focus.Bottom, measured.Bottom);
        // The measured text starts at the top of its rectangle while the caption is painted
        // centred, so the frame is moved to the letters. With a caption area from 2 to 22 and 14
        // pixels of text, it runs from 2 + (20 - 14) / 2 = 5 to 19.
        if (AViewInfo->DrawFlags & ltfCenterVert) {
          const int h = HeightOfRect(measured);
          focus.Top = AViewInfo->TextRect.Top + (HeightOfRect(AViewInfo->TextRect) - h) / 2;
          focus.Bottom = focus.Top + h;
        }
      }
      // The frame stands one pixel off the letters, with one more below: 5 to 19 becomes 4 to 21.
      focus = GrowRect(focus, 1, 1);
      focus.Bottom += 1;
    }
    // The enlarged frame is cut back to the caption area plus one pixel and kept off the right
    // edge of the bounds, so that it cannot run over the box or out of the control.
    if (!RectHasNoArea(focus)) {
      TRect limit = GrowRect(AViewInfo->TextRect, 1, 1);
      if (IsInplace) limit = GrowRectSides(limit, 0, -1, 0, -1);
      IntersectRects(focus, focus, limit);
      focus.Right = std::min(focus.Right, Bounds.Right - 1);
    }
  }
  // An intersection can come out flat or inverted. Storing the zero rectangle instead gives
  // painting and shifting one form of empty to deal with.
  AViewInfo->FocusRect = RectHasNoArea(focus) ? TRect() : focus;
}

// The steps depend on each other. Alignment comes before the text flags and the placement that
// read it, glyph and count come before the box is measured, and the caption must be placed before
// its height is held and the focus rectangle derived from it. PartStateAt reads the old part from
// the view info before it is replaced here.
void TcxCustomCheckBoxViewData::CalculateLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                int AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                                bool AIsMouseEvent) {
  TcxCustomEditViewData::CalculateLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // The cast is unchecked: the view info has to be the class that the properties name in
  // ViewInfoClass, as the scratch one in EditContentSize is.
  auto* info = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  TcxCustomCheckBoxProperties* properties = CheckBoxProperties();
  // 1. An editor view without selection bar or popup, showing the control's caption.
  info->SelectionBar = false;
  info->PopupOpen = false;
  info->ComboBoxStyle = false;
  info->TextRect = info->ClientRect;
  info->TextOutData.Initialized = false;
  // Without an editor there is no control caption to fetch, and this step leaves the text already
  // in the view info alone.
  if (Edit) info->Text = CaptionShownInplace() ? Edit->Caption() : String();
  // A transparent box paints its parent's image behind its caption, not a box of its own colour.
  if (!IsInplace && Edit) info->Transparent = Edit->IsTransparent();
  // 2. The box's place.
  const bool keepsAlignment =
      !IsInplace || properties->ShowsCaptionInplace() || properties->UseAlignmentWhenInplace() || !info->Text.empty();
  // An in-place box with no caption option, no wish to keep its alignment and no text stands in
  // the middle of its cell.
  info->Alignment = keepsAlignment ? properties->BoxAlignment() : taCenter;
  info->DrawFlags = static_cast<TcxTextLayoutFlags>(CaptionTextFlags(info));
  // 3, 4. The box's frame, glyph and colours.
  info->BoxBorderStyle = HotTrackedBorderStyle();
  info->Glyph = properties->GlyphIfAny();
  info->GlyphCount = properties->GlyphCount();
  info->NullStyle = properties->NullStyle();
  // A glyph with a count of zero or less has no images to choose from, so the box is measured and
  // painted as if there were no glyph.
  info->HasGlyph = properties->HasGlyph() && properties->GlyphCount() > 0;
  // The offset is what the frame leaves of two pixels: a frame one pixel wide gives 1, one of two
  // pixels gives 0. Native, glyph and skin boxes have no such frame and get 0. PaintBody and
  // EditContentSize both rely on it.
  info->BoxBorderOffset = NativeStyle || info->HasGlyph || info->Painter
                              ? 0
                              : 2 - ContainerBorderWidth(AsContainerBorder(info->BoxBorderStyle));
  info->TextColorAssigned = EditStyle()->IsValueAssigned(csvTextColor) ||
                            (info->Painter && info->Painter->DefaultEditorTextColor(false) != clDefault);
  // 5 to 7. The box and the caption beside it.
  PlaceBoxAndCaption(info);
  HoldCaptionFontHeight(ACanvas, info);
  // 8. The part under the mouse and keys.
  info->PartState = PartStateAt(info, P, AButton, AShift, AIsMouseEvent);
  // 9. The focus rectangle.
  CalculateFocusRect(ACanvas, info);
  // 10. An in-place single frame follows the part.
  if (IsInplace && info->BoxBorderStyle == ebsSingle)
    info->BorderColor = info->PartState == ecsHot || (IsDesigning && info->PartState != ecsDisabled) ? clHighlight
                                                                                                    : clBtnShadow;
}

// Comes after the layout and sets what depends on the value. Preview mode shows a checked box
// whatever the value is. The focus rectangle is worked out again because the text may just have
// been cleared.
void TcxCustomCheckBoxViewData::PrepareDisplayValue(TcxCanvas* ACanvas, const Variant& Value,
                                                    TcxCustomEditViewInfo* AViewInfo) {
  auto* info = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  info->State = PreviewMode ? cbsChecked : CheckBoxProperties()->StateOfValue(Value);
  if (!CaptionShownInplace()) info->Text.clear();
  CalculateFocusRect(ACanvas, info);
}

// Measures by running a real layout on a scratch view info and reading back where box and caption
// landed, so a change in PlaceBoxAndCaption carries over to the size. The mouse is put at (-1,
// -1), outside the bounds, to keep it off the box.
TSize TcxCustomCheckBoxViewData::EditContentSize(TcxCanvas* ACanvas, const Variant& Value,
                                                 const TcxEditSizeProperties& Request) {
  TSize size = TcxCustomEditViewData::EditContentSize(ACanvas, Value, Request);
  TcxCustomCheckBoxViewInfo info;
  // A negative requested width means that none was given; a very wide one then keeps the caption
  // from wrapping early.
  const int width = Request.Width >= 0 ? Request.Width : cxMaxEditBound / 2;
  CalculateLayout(ACanvas, TRect(0, 0, width, cxMaxEditBound / 2), TPoint(-1, -1), 0, TShiftState(), &info, false);
  if (!CaptionShownInplace()) info.Text.clear();
  const int boxWidth = WidthOfRect(info.BoxRect), boxHeight = HeightOfRect(info.BoxRect);
  const bool centred = info.Alignment == taCenter;
  if (IsInplace && !info.Text.empty() && !centred) {
    ACanvas->AssignFont(EditStyle()->DisplayFont());
    // The accelerator mark is not painted as a character, so it is removed before measuring, or
    // the cell would come out too wide.
    String plain;
    StripAccelerators(info.Text, false, plain);
    // Adds everything beside the caption, box included. With bounds from 0 to 200 and a caption
    // area from 18 to 198, that is 18 on the left and 2 on the right, 20 pixels besides the text.
    size.cx += ACanvas->MeasureTextWidth(plain) + (info.TextRect.Left - info.Bounds.Left) +
               (info.Bounds.Right - info.TextRect.Right);
  } else {
    size.cx += IsInplace ? boxWidth + 4 : boxWidth;
  }
  // Outside a cell the 4 pixels are the two-pixel margins that PlaceBoxAndCaption leaves above and
  // below, so a 13 pixel box needs 17. In a cell an offset of 0 adds 2 and an offset of 1 adds
  // nothing.
  const int boxPart = boxHeight + (IsInplace ? 2 * (1 - info.BoxBorderOffset) : 4);
  const LibraryTextFlags flags = CaptionTextFlags(&info);
  // Where the caption does not decide the height, the sample letters stand for one line. Only a
  // caption beside a box outside a cell is measured itself, so that its wrapped lines count.
  const String measured = centred || IsInplace || info.Text.empty() ? String("Gg") : info.Text;
  ACanvas->AssignFont(EditStyle()->DisplayFont());
  // The text wraps at the width the caption really has. It is held to at least one pixel because a
  // box without room leaves an empty caption rectangle.
  TRect r(0, 0, std::max(WidthOfRect(info.TextRect), 1), cxMaxEditBound / 2);
  if (!Enabled && !NativeStyle) r.Bottom -= 1;
  ACanvas->CalcTextRect(measured, r, flags & ~ltfVertMask);
  // Box and caption stand side by side, so the taller one decides.
  size.cy += std::max(boxPart, HeightOfRect(r));
  return size;
}

// ---- properties -------------------------------------------------------------------------------------

TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner),
      FDisplayChecked(GetLocalizedResString(cxLibraryStrings::cxSEditCheckBoxChecked)),
      FDisplayGrayed(GetLocalizedResString(cxLibraryStrings::cxSEditCheckBoxGrayed)),
      FDisplayUnchecked(GetLocalizedResString(cxLibraryStrings::cxSEditCheckBoxUnchecked)) {}

TcxCustomCheckBoxProperties::~TcxCustomCheckBoxProperties() = default;

// The update lock covers all the setters so that listeners do not react to half-copied settings,
// and it is released on an exception too. A source of another class is left to the base.
void TcxCustomCheckBoxProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomCheckBoxProperties*>(Source);
  if (!s) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  LockUpdate();
  try {
    TcxCustomEditProperties::Assign(Source);
    SetAllowGrayed(s->AllowGrayed());
    SetDisplayChecked(s->DisplayChecked());
    SetDisplayGrayed(s->DisplayGrayed());
    SetDisplayUnchecked(s->DisplayUnchecked());
    SetFullFocusRect(s->FullFocusRect());
    // A source without a glyph passes null, which drops the bitmap held here instead of leaving
    // the old one.
    SetGlyph(s->HasGlyph() ? s->GlyphIfAny() : nullptr);
    SetGlyphCount(s->GlyphCount());
    SetMultiLine(s->MultiLine());
    SetNullStyle(s->NullStyle());
    SetUseAlignmentWhenInplace(s->UseAlignmentWhenInplace());
    // The three values go together, and only as a set of distinct values.
    const Variant& c = s->ValueChecked();
    const Variant& g = s->ValueGrayed();
    const Variant& u = s->ValueUnchecked();
    // The fields are written directly because the single setters would refuse values that swap
    // places. Going from checked 1 and unchecked 0 to checked 0 and unchecked 1, the first setter
    // would see 0 still in use as the unchecked value.
    if (!IsExactly(c, g) && !IsExactly(c, u) && !IsExactly(g, u) && !VarIsNull(c) && !VarIsNull(u)) {
      FValueChecked = c;
      FValueGrayed = g;
      FValueUnchecked = u;
      SignalChanged();
    }
  } catch (...) {
    UnlockUpdate();
    throw;
  }
  UnlockUpdate();
}

// Sends no change signal: Toggle reads the flag when it picks the next state, and a box already
// gray stays gray.
void TcxCustomCheckBoxProperties::SetAllowGrayed(bool Value) { FAllowGrayed = Value; }

// The flag is raised before the text is stored, so that a change notice sent from StoreText
// already finds it. PropertiesChanged then moves the caption to the editor and clears the flag.
void TcxCustomCheckBoxProperties::SetCaption(const String& Value) {
  FCaptionAssigned = true;
  StoreText(FCaption, Value);
}

// Creates the bitmap on first use, so merely asking for it makes one exist. Its change handler
// captures this object, which is sound because the bitmap is owned here. Drawing into the bitmap
// therefore signals a change just as replacing it does.
TBitmap* TcxCustomCheckBoxProperties::GlyphBitmap() {
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->OnChange = [this](TObject*) { SignalChanged(); };
  }
  return FGlyph.get();
}

// Copies the given bitmap; the caller keeps its own. Null destroys the one held here, so pointers
// obtained from GlyphBitmap must not be kept across this call. Passing the held bitmap back copies
// nothing but still signals.
void TcxCustomCheckBoxProperties::SetGlyph(TBitmap* Value) {
  if (!Value)
    FGlyph.reset();
  else if (Value != FGlyph.get())
    GlyphBitmap()->Assign(Value);
  SignalChanged();
}

// Without a glyph the count has no effect on the picture, so no signal is sent.
void TcxCustomCheckBoxProperties::SetGlyphCount(int Value) {
  if (FGlyphCount == Value) return;
  FGlyphCount = Value;
  if (FGlyph) SignalChanged();
}

// The const_cast serves the lookup alone, whose parameter is not const; the owner's state is only
// read.
bool TcxCustomCheckBoxProperties::OwnerIsLoading() const {
  TComponent* owner = OwningComponentOf(const_cast<TcxCustomCheckBoxProperties*>(this));
  return owner && owner->ComponentState().Contains(csLoading);
}

// While the owner loads, values arrive one at a time and may coincide for a moment: a stream that
// swaps True and False sets the first while the second still holds the same value. After loading,
// a value equal to any of the three is refused, including the field's own present value, which
// makes setting it again a quiet no-op.
bool TcxCustomCheckBoxProperties::AcceptsValue(const Variant& Value, bool AllowNull) const {
  if (OwnerIsLoading()) return true;
  if (!AllowNull && VarIsNull(Value)) return false;
  return !IsExactly(Value, FValueChecked) && !IsExactly(Value, FValueGrayed) && !IsExactly(Value, FValueUnchecked);
}

// A refused value raises no error and sends no signal; the field keeps what it had.
void TcxCustomCheckBoxProperties::StoreValue(Variant& Field, const Variant& Value, bool AllowNull) {
  if (!AcceptsValue(Value, AllowNull)) return;
  Field = Value;
  SignalChanged();
}

void TcxCustomCheckBoxProperties::SetValueChecked(const Variant& Value) { StoreValue(FValueChecked, Value, false); }
// Null is acceptable for the grayed value alone, where it lets an empty field show as gray.
void TcxCustomCheckBoxProperties::SetValueGrayed(const Variant& Value) { StoreValue(FValueGrayed, Value, true); }
void TcxCustomCheckBoxProperties::SetValueUnchecked(const Variant& Value) { StoreValue(FValueUnchecked, Value, false); }

// Checked is tested first, and whatever matches neither definite value is gray. An unknown value
// therefore does not fail but looks the same as the configured grayed one.
TcxCheckBoxState TcxCustomCheckBoxProperties::StateOfValue(const Variant& Value) const {
  if (VarEqualsLoose(Value, FValueChecked)) return cbsChecked;
  if (VarEqualsLoose(Value, FValueUnchecked)) return cbsUnchecked;
  return cbsGrayed;
}

// The way back from StateOfValue, though not an exact inverse: an unknown value reads as gray, and
// gray returns the configured grayed value instead of the original.
Variant TcxCustomCheckBoxProperties::ValueOfState(TcxCheckBoxState State) const {
  switch (State) {
    case cbsUnchecked: return FValueUnchecked;
    case cbsChecked: return FValueChecked;
    default: return FValueGrayed;
  }
}

// The text is stored only if it differs from the resource string. Left at the default, it follows
// the language in which the program next runs.
bool TcxCustomCheckBoxProperties::IsDisplayCheckedStored() const {
  return FDisplayChecked != GetLocalizedResString(cxLibraryStrings::cxSEditCheckBoxChecked);
}
bool TcxCustomCheckBoxProperties::IsDisplayGrayedStored() const {
  return FDisplayGrayed != GetLocalizedResString(cxLibraryStrings::cxSEditCheckBoxGrayed);
}
bool TcxCustomCheckBoxProperties::IsDisplayUncheckedStored() const {
  return FDisplayUnchecked != GetLocalizedResString(cxLibraryStrings::cxSEditCheckBoxUnchecked);
}
// True, Null and False here must match what the three fields start with. A value that equals them
// is left out of the stream, so loading does not set it.
bool TcxCustomCheckBoxProperties::IsValueCheckedStored() const { return !IsExactly(FValueChecked, Variant(true)); }
bool TcxCustomCheckBoxProperties::IsValueGrayedStored() const { return !VarIsNull(FValueGrayed); }
bool TcxCustomCheckBoxProperties::IsValueUncheckedStored() const { return !IsExactly(FValueUnchecked, Variant(false)); }

TClass TcxCustomCheckBoxProperties::EditClass() { return TcxCheckBox::StaticClass(); }
TcxContainerStyleClass TcxCustomCheckBoxProperties::StyleClass() { return ContainerStyleClassOf<TcxCheckBoxStyle>(); }
TcxContainerViewInfoClass TcxCustomCheckBoxProperties::ViewInfoClass() {
  return ContainerViewInfoClassOf<TcxCustomCheckBoxViewInfo>();
}
TcxCustomEditViewDataClass TcxCustomCheckBoxProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomCheckBoxViewData>();
}

String TcxCustomCheckBoxProperties::ValueDisplayText(const Variant& Value) {
  switch (StateOfValue(Value)) {
    case cbsUnchecked: return FDisplayUnchecked;
    case cbsChecked: return FDisplayChecked;
    default: return FDisplayGrayed;
  }
}

// Stricter than the display: a value that StateOfValue would show as checked by loose comparison
// is still invalid unless it equals one of the three exactly.
bool TcxCustomCheckBoxProperties::IsEditValueValid(const Variant& Value) {
  return TcxCustomEditProperties::IsEditValueValid(Value) &&
         (IsExactly(Value, FValueChecked) || IsExactly(Value, FValueGrayed) || IsExactly(Value, FValueUnchecked));
}

// Yields the number of the state, not the value configured for it. The editor's
// ConvertDisplayToEditValue takes such a number and looks up the value.
void TcxCustomCheckBoxProperties::ConvertToEditValue(const Variant& DisplayValue, Variant& EditValue, bool) {
  EditValue = Variant(static_cast<int>(StateOfValue(DisplayValue)));
}

void TcxCustomCheckBoxProperties::DefineProperties(TFiler* Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  // Older descriptions kept the caption here; it is read and never written again.
  Filer->DefineProperty(
      "Caption", [this](TReader* Reader) { SetCaption(Reader->ReadString()); }, nullptr, false);
}

// The defaults given here must equal the fields' initial values: a property at its default is not
// written, so a differing one would come back changed after loading.
void TcxCheckBoxProperties::DeclareProperties(TPropTable& t) {
  using P = TcxCheckBoxProperties;
  t.Add("Alignment", &P::BoxAlignment, &P::SetBoxAlignment).SetDefault(taLeftJustify);
  t.Add("AllowGrayed", &P::AllowGrayed, &P::SetAllowGrayed).SetDefault(false);
  t.Add("AssignedValues", &P::AssignedValues, &P::SetAssignedValues);
  // The editor takes a caption given here as its own, so it is never stored here.
  t.Add("Caption", &P::Caption, &P::SetCaption).Stored(false);
  t.Add("ClearKey", &P::ClearKey, &P::SetClearKey).SetDefault(0);
  t.Add("DisplayChecked", &P::DisplayChecked, &P::SetDisplayChecked).Stored(&P::IsDisplayCheckedStored);
  t.Add("DisplayUnchecked", &P::DisplayUnchecked, &P::SetDisplayUnchecked).Stored(&P::IsDisplayUncheckedStored);
  t.Add("DisplayGrayed", &P::DisplayGrayed, &P::SetDisplayGrayed).Stored(&P::IsDisplayGrayedStored);
  t.Add("FullFocusRect", &P::FullFocusRect, &P::SetFullFocusRect).SetDefault(false);
  t.Add("Glyph", &P::Glyph, &P::SetGlyph).Stored(&P::HasGlyph);
  t.Add("GlyphCount", &P::GlyphCount, &P::SetGlyphCount).SetDefault(6);
  t.Add("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).SetDefault(false);
  t.Add("MultiLine", &P::MultiLine, &P::SetMultiLine).SetDefault(false);
  t.Add("NullStyle", &P::NullStyle, &P::SetNullStyle).SetDefault(nssGrayedChecked);
  t.Add("ReadOnly", &P::ReadOnly, &P::SetReadOnly).Stored(&P::IsReadOnlyStored);
  t.Add("UseAlignmentWhenInplace", &P::UseAlignmentWhenInplace, &P::SetUseAlignmentWhenInplace).SetDefault(false);
  t.Add("ValueChecked", &P::ValueChecked, &P::SetValueChecked).Stored(&P::IsValueCheckedStored);
  t.Add("ValueGrayed", &P::ValueGrayed, &P::SetValueGrayed).Stored(&P::IsValueGrayedStored);
  t.Add("ValueUnchecked", &P::ValueUnchecked, &P::SetValueUnchecked).Stored(&P::IsValueUncheckedStored);
  t.Add("OnChange", &P::OnChange);
  t.Add("OnEditValueChanged", &P::OnEditValueChanged);
  t.Add("OnValidate", &P::OnValidate);
}

// ---- the editor -------------------------------------------------------------------------------------

TcxCustomCheckBox::TcxCustomCheckBox(TComponent* AOwner)
    : TcxCustomCheckBox(AOwner, TcxCustomEditClasses{TcxCustomCheckBoxProperties::StaticClass(), nullptr,
                                                     EditDataBindingClassOf<TcxEditDataBinding>()}) {}

TcxCustomCheckBox::TcxCustomCheckBox(TComponent* AOwner, const TcxCustomEditClasses& Classes)
    : TcxCustomEdit(AOwner, Classes) {
  InitializeCheckBox();
}

// The base constructor runs the base's initialisation only; the box's own steps follow here.
void TcxCustomCheckBox::InitializeEditor() {
  TcxCustomEdit::InitializeEditor();
  InitializeCheckBox();
}

void TcxCustomCheckBox::InitializeCheckBox() {
  // Without double clicks the second of two quick clicks arrives as an ordinary press, so each one
  // toggles the box.
  SetControlStyle(ControlStyle() - TControlStyle{csDoubleClicks});
  SetWidth(121);
  // The edit value needs a definite start, since State is computed from it and a value matching
  // neither definite state reads as gray.
  Variant value;
  ConvertDisplayToEditValue(Variant(static_cast<int>(cbsUnchecked)), value, false);
  SetEditValue(value);
}

// DisplayValue must hold the number of a state, as InitializeCheckBox passes it, not a text or one
// of the configured values.
void TcxCustomCheckBox::ConvertDisplayToEditValue(const Variant& DisplayValue, Variant& AEditValue, bool) {
  AEditValue = ActiveProperties()->ValueOfState(static_cast<TcxCheckBoxState>(DisplayValue.AsInteger()));
}

// Computed at each call, so redefining the configured values can change the state while the edit
// value stays the same; PropertiesChanged looks for that.
TcxCheckBoxState TcxCustomCheckBox::State() { return ActiveProperties()->StateOfValue(EditValue()); }

// While loading, the configured values may still be missing from the stream, so the state is kept
// aside and Loaded applies it. Later, setting the present state changes nothing and raises no
// events, even if the edit value is only loosely equal to the configured one.
void TcxCustomCheckBox::SetState(TcxCheckBoxState Value) {
  if (ComponentState().Contains(csLoading)) {
    FStatePending = true;
    FPendingState = Value;
    return;
  }
  if (Value == State()) return;
  SetEditValueChecked(ActiveProperties()->ValueOfState(Value));
}

// Compares states, not values: a new value that stands for the same state raises neither click nor
// change. The view info is brought up to date first so that a handler that looks at the box finds
// the new state.
void TcxCustomCheckBox::InternalSetEditValue(const Variant& Value, bool ValidateValue) {
  const TcxCheckBoxState before = State();
  TcxCustomEdit::InternalSetEditValue(Value, ValidateValue);
  const TcxCheckBoxState after = State();
  if (after != before) {
    CheckBoxViewInfo()->State = after;
    Click();
    NotifyChange();
  }
  RefreshStateAtCursor(false);
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked and
// checked alternate. A box that is gray anyway still moves on to checked. The user-action mark and
// the event lock are undone on an exception as well, or the editor would stay locked.
void TcxCustomCheckBox::Toggle() {
  LockChangeEvents(true);
  SetUserAction(true);
  try {
    switch (State()) {
      case cbsUnchecked: SetState(ActiveProperties()->AllowGrayed() ? cbsGrayed : cbsChecked); break;
      case cbsChecked: SetState(cbsUnchecked); break;
      default: SetState(cbsChecked); break;
    }
  } catch (...) {
    SetUserAction(false);
    LockChangeEvents(false, true);
    throw;
  }
  SetUserAction(false);
  LockChangeEvents(false, true);
  // Posting waits until the locks are lifted, and happens only if the value may be posted and
  // passes validation.
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEnteredValue(true)) PostEditValue(false);
}

// Runs the body with value and change events locked, then releases the locks in reverse order on
// both ways out. The change events are released with false where Toggle passes true.
void TcxCustomCheckBox::Silently(const std::function<void()>& Body) {
  LockValueChanges(true);
  LockChangeEvents(true);
  try {
    Body();
  } catch (...) {
    LockChangeEvents(false, false);
    LockValueChanges(false);
    throw;
  }
  LockChangeEvents(false, false);
  LockValueChanges(false);
}

void TcxCustomCheckBox::SetCheckedSilently(bool Value) {
  Silently([this, Value] { SetChecked(Value); });
}

// A linked action that agrees with the box supplies the state again on loading, so it need not be
// stored. A gray box is stored, as an action's checked flag cannot express gray; so is one that
// disagrees with its action.
bool TcxCustomCheckBox::IsStateStored() {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  if (!action) return true;
  const TcxCheckBoxState state = State();
  return !((state == cbsUnchecked && !action->Checked()) || (state == cbsChecked && action->Checked()));
}

void TcxCustomCheckBox::InvalidateBox() {
  if (HandleAllocated()) InvalidateControlRect(this, CheckBoxViewInfo()->BoxRect, false);
}

void TcxCustomCheckBox::PropertiesChanged(TObject* Sender) {
  TcxCustomCheckBoxProperties* properties = ActiveProperties();
  // Takes over a caption given through the properties once. Clearing the flag keeps a later change
  // of some other property from overwriting a caption set on the editor since.
  if (properties->IsCaptionAssigned()) {
    SetCaption(properties->Caption());
    properties->ClearCaptionAssigned();
  }
  // Values redefined under the current one: it may stand for another state now.
  const TcxCheckBoxState state = State();
  TcxCustomCheckBoxViewInfo* info = CheckBoxViewInfo();
  // With an edit value of 1, changing ValueChecked from 1 to 2 turns the box from checked to gray
  // although nobody set the value. The view info still holds the state last shown, which is how
  // the difference is found.
  if (info->State != state) {
    info->State = state;
    InvalidateBox();
    if (!IsChangeEventsLocked()) {
      Click();
      NotifyChange();
    }
  }
  TcxCustomEdit::PropertiesChanged(Sender);
  ContentChanged();
}

// The base must finish first, because SetState merely postpones again while csLoading is set.
// FInLoaded and FStatePending stay up until the end so that ActionChange does not replace a stored
// state with the action's. Both flags and both locks are cleared on an exception too.
void TcxCustomCheckBox::Loaded() {
  FInLoaded = true;
  LockChangeEvents(true);
  LockValueChanges(true);
  try {
    TcxCustomEdit::Loaded();
    // A stored state wins. With none, an unbound box is set to unchecked again, since the value
    // given at construction may no longer stand for unchecked after the stream redefined the
    // values. A bound box keeps what its data says.
    if (FStatePending)
      SetState(FPendingState);
    else if (!DataIsBound())
      SetState(cbsUnchecked);
  } catch (...) {
    LockValueChanges(false);
    LockChangeEvents(false, false);
    FStatePending = false;
    FInLoaded = false;
    throw;
  }
  LockValueChanges(false);
  LockChangeEvents(false, false);
  FStatePending = false;
  FInLoaded = false;
}

// Outside a cell the space bar works like a mouse press: down presses, up toggles. Repeated
// key-downs find the part already pressed and return. The base runs first and may change Key,
// which is why Key is tested afterwards.
void TcxCustomCheckBox::EditKeyDown(WORD& Key, TShiftState Shift) {
  TcxCustomEdit::EditKeyDown(Key, Shift);
  if (Key != VK_SPACE || IsInPlace()) return;
  const TcxEditCheckState part = CheckBoxViewInfo()->PartState;
  if (part != ecsNormal && part != ecsHot) return;
  // Must be set before the refresh below: PartStateAt asks whether space is held and would
  // otherwise compute the part from the mouse, undoing the press.
  FSpaceHeld = true;
  CheckBoxViewInfo()->PartState = ecsPressed;
  RefreshStateAtCursor(false);
  Key = 0;
}

// Toggles only for a press that EditKeyDown started. A box pressed by the mouse, or a space whose
// press went to another control, does not count.
void TcxCustomCheckBox::EditKeyUp(WORD& Key, TShiftState Shift) {
  TcxCustomEdit::EditKeyUp(Key, Shift);
  if (Key != VK_SPACE || CheckBoxViewInfo()->PartState != ecsPressed || !FSpaceHeld) return;
  // Flag and part are reset before Toggle, which recalculates the state. With the part still
  // pressed and the mouse over the box, AfterStateRecalc could take that for a mouse release and
  // toggle a second time.
  FSpaceHeld = false;
  CheckBoxViewInfo()->PartState = ecsNormal;
  InvalidateBox();
  Toggle();
}

// In a cell the box toggles on the character itself, without the press and release of EditKeyDown
// and EditKeyUp. The key is consumed before Toggle runs handlers. A pressed or disabled box lets
// it pass.
void TcxCustomCheckBox::EditKeyPress(TChar& Key) {
  TcxCustomEdit::EditKeyPress(Key);
  if (Key != U' ' || !IsInPlace()) return;
  const TcxEditCheckState part = CheckBoxViewInfo()->PartState;
  if (part == ecsNormal || part == ecsHot) {
    Key = 0;
    Toggle();
  }
}

void TcxCustomCheckBox::DoExit() {
  // The key-up goes to whichever control has the focus by then, so a space still held must be
  // forgotten here or the box would stay pressed.
  FSpaceHeld = false;
  TcxCustomEdit::DoExit();
}

void TcxCustomCheckBox::AfterStateRecalc() {
  TcxCustomEdit::AfterStateRecalc();
  TcxCustomCheckBoxViewInfo* info = CheckBoxViewInfo();
  // Released over the box after a press on it.
  if (info->PreviousPartState == ecsPressed && info->PartState == ecsHot) {
    // Toggle recalculates the state and can come back to this method. Marking the release as
    // handled first keeps that inner call from toggling again.
    info->PreviousPartState = ecsHot;
    Toggle();
  }
}

void TcxCustomCheckBox::SizeConstraints(TcxEditSizeRequest& Request) {
  TcxCustomEdit::SizeConstraints(Request);
  Request.Width = WidthOfRect(CheckBoxViewInfo()->TextRect);
  Request.MaxLineCount = ActiveProperties()->MultiLine() ? 0 : 1;
}

TcxContainerStyleValues TcxCustomCheckBox::HiddenStyleValues() {
  TcxContainerStyleValues values = TcxCustomEdit::HiddenStyleValues();
  values.Include(3);
  return values;
}

bool TcxCustomCheckBox::UsesParentBackground() {
  return UsesNativeStyle() && ParentBackground() && !IsInPlace() && !Transparent();
}

bool TcxCustomCheckBox::UsesPlainBorder() {
  return !IsInPlace() && CaptionShownInplace() ? true : TcxCustomEdit::UsesPlainBorder();
}

// A themed box with a transparent border is outlined two pixels inside the control, so one of 121
// by 21 gives a rectangle from (2, 2) to (119, 19).
void TcxCustomCheckBox::ShadowOutline(TRect& R) {
  if (UsesNativeStyle() && Style()->TransparentBorder() && !IsInPlace() && CaptionShownInplace()) {
    R = GrowRect(TRect(0, 0, Width(), Height()), -2, -2);
    return;
  }
  TcxCustomEdit::ShadowOutline(R);
}

// The caption goes straight into the view info, and its prepared text output is marked stale, so
// the next painting does not have to wait for a full layout. The size is adjusted before the
// repaint is asked for.
void TcxCustomCheckBox::HandleTextChange() {
  TcxCustomEdit::HandleTextChange();
  CheckBoxViewInfo()->Text = CaptionShownInplace() ? Caption() : String();
  CheckBoxViewInfo()->TextOutData.Initialized = false;
  ContentChanged();
  Invalidate();
}

void TcxCustomCheckBox::ContentChanged() {
  // A new caption, glyph or line setting can need another height.
  if (AutoSizeActive() && HandleAllocated() && !ComponentState().Contains(csLoading)) PlaceInnerControl();
}

// A key that is not this caption's, or a box that cannot take the focus, passes the message on to
// the base. Otherwise the result is set to 1, which ends the search for a matching control.
void TcxCustomCheckBox::HandleAccelerator(TMessage& Message) {
  if (!IsAccel(static_cast<unsigned>(Message.WParam), Caption()) || !CanFocus()) {
    TcxCustomEdit::Dispatch(Message);
    return;
  }
  SetFocus();
  // The focus may not arrive, for instance when the control being left refuses to give it up; the
  // box then keeps its state.
  if (IsFocused()) Toggle();
  Message.Result = 1;
}

void TcxCustomCheckBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR: HandleAccelerator(Message); return;
    case CM_PARENTCOLORCHANGED:
      TcxCustomEdit::Dispatch(Message);
      // A themed box shows its parent's background, so it repaints after the base has taken in the
      // new colour.
      if (UsesNativeStyle() && ParentBackground()) Invalidate();
      return;
    default: TcxCustomEdit::Dispatch(Message);
  }
}

void TcxCustomCheckBox::WndProc(TMessage& Message) {
  // The box fires its own OnClick as its state changes; the release raises none.
  if (Message.Msg == WM_LBUTTONUP) SetControlState(ControlState() - TControlState{csClicked});
  TcxCustomEdit::WndProc(Message);
}

// The action's flag is taken over unless a stored state is still waiting during loading, which has
// priority. With CheckDefaults set, a box that is already checked keeps its check. The change is
// made silently so that it does not return as an edit by the user.
void TcxCustomCheckBox::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
  TcxCustomEdit::ActionChange(Sender, CheckDefaults);
  const bool settling = ComponentState().Contains(csLoading) || FInLoaded;
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if ((!settling || !FStatePending) && action && (!CheckDefaults || !Checked()))
    SetCheckedSilently(action->Checked());
}

std::unique_ptr<TControlActionLink> TcxCustomCheckBox::CreateActionLink() {
  return std::make_unique<TcxCheckBoxActionLink>(this);
}

TcxCheckBox::TcxCheckBox(TComponent* AOwner)
    : TcxCustomCheckBox(AOwner, TcxCustomEditClasses{TcxCheckBoxProperties::StaticClass(), nullptr,
                                                     EditDataBindingClassOf<TcxEditDataBinding>()}) {}

void TcxCheckBox::DeclareProperties(TPropTable& t) {
  using E = TcxCheckBox;
  t.Add("Action", &TControl::Action, &TControl::SetAction);
  t.Add("Align", &TControl::Align, &TControl::SetAlign).SetDefault(alNone);
  t.Add("Anchors", &TControl::Anchors, &TControl::SetAnchors).SetDefault(TAnchors{akLeft, akTop});
  t.Add("AutoSize", &E::AutoSizeValue, &E::SetAutoSize).SetDefault(true);
  t.Add("Caption", &TControl::Caption, &TControl::SetCaption);
  // A two-valued reading of State, so storing State is enough; a gray box could not be restored
  // from this one.
  t.Add("Checked", &E::CheckedValue, &E::SetCheckedValue).Stored(false);
  t.Add("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  t.Add("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor).SetDefault(crDrag);
  t.Add("DragKind", &TControl::DragKind, &TControl::SetDragKind).SetDefault(dkDrag);
  t.Add("DragMode", &TControl::DragMode, &TControl::SetDragMode).SetDefault(dmManual);
  t.Add("Enabled", &TControl::Enabled, &TControl::SetEnabled).SetDefault(true);
  t.Add("ParentBackground", &E::ParentBackgroundValue, &E::SetParentBackgroundValue).SetDefault(true);
  t.Add("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).SetDefault(true);
  t.Add("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).SetDefault(true);
  t.Add("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).SetDefault(true);
  t.Add("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  t.Add("Properties", &E::Properties, &E::SetProperties);
  t.Add("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).SetDefault(false);
  t.Add("State", &E::StateValue, &E::SetStateValue).SetDefault(cbsUnchecked).Stored(&E::IsStateStored);
  t.Add("Style", &E::Style, &E::SetStyle);
  t.Add("StyleDisabled", &E::StyleDisabled, &E::SetStyleDisabled);
  t.Add("StyleFocused", &E::StyleFocused, &E::SetStyleFocused);
  t.Add("StyleHot", &E::StyleHot, &E::SetStyleHot);
  t.Add("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
  t.Add("Transparent", &E::Transparent, &E::SetTransparent).SetDefault(false);
  t.Add("Visible", &TControl::Visible, &TControl::SetVisible).SetDefault(true);
  t.Add("OnClick", &TControl::OnClick);
  t.Add("OnContextPopup", &TControl::OnContextPopup);
  t.Add("OnDragDrop", &TControl::OnDragDrop);
  t.Add("OnDragOver", &TControl::OnDragOver);
  t.Add("OnEditing", &E::OnEditing);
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

// ---- the action link --------------------------------------------------------------------------------

TcxCheckBoxActionLink::TcxCheckBoxActionLink(TObject* AClient) : TWinControlActionLink(AClient) {
  // Virtual calls made by the base constructor do not reach this class, so the client is assigned
  // once more to set FCheckBox.
  AssignClient(AClient);
}

void TcxCheckBoxActionLink::AssignClient(TObject* AClient) {
  TWinControlActionLink::AssignClient(AClient);
  // Null for a client that is not a check box; the methods below test for it.
  FCheckBox = dynamic_cast<TcxCustomCheckBox*>(AClient);
}

// The link holds as long as box and action agree. A gray box counts as unlinked, since the
// action's flag has no such state.
bool TcxCheckBoxActionLink::IsCheckedLinked() {
  TCustomAction* action = CustomAction();
  return TWinControlActionLink::IsCheckedLinked() && FCheckBox && action && FCheckBox->State() != cbsGrayed &&
         FCheckBox->Checked() == action->Checked();
}

// The test compares with the flag the action has at the moment of the call. A box that was set
// apart from its action beforehand keeps its own state.
void TcxCheckBoxActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked() && FCheckBox) FCheckBox->SetCheckedSilently(Value);
}

// ---- filter row -------------------------------------------------------------------------------------

TcxFilterOperatorSet TcxFilterCheckBoxHelper::SupportedFilterOperators(TcxCustomEditProperties*, TcxValueTypeClass,
                                                                       bool) const {
  return 1542;
}

// Turns the base's combo box into a fixed list of the two definite states. The items replace
// whatever the base put there, and the handlers are cleared last so that those brought along by
// the earlier steps go too.
void TcxFilterCheckBoxHelper::PrepareFilterProperties(TcxCustomEditProperties* Properties,
                                                      TcxCustomEditProperties* SourceProperties,
                                                      bool KeepButtons) const {
  TcxFilterComboBoxHelper::PrepareFilterProperties(Properties, SourceProperties, KeepButtons);
  auto* combo = dynamic_cast<TcxCustomComboBoxProperties*>(Properties);
  auto* check = dynamic_cast<TcxCustomCheckBoxProperties*>(SourceProperties);
  if (!combo || !check) return;
  combo->SetDropDownListStyle(lsFixedList);
  TStringList* items = combo->Items();
  items->Clear();
  for (const String& text : FilterItems(check)) items->Add(text);
  ClearPropertiesEvents(combo);
}

// Properties are those of the check box, while Edit is the combo box shown in the filter row. The
// selected index alone decides the value; the base handles any other pairing.
void TcxFilterCheckBoxHelper::ReadFilterValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties,
                                              Variant& Value, String& DisplayText) const {
  auto* combo = dynamic_cast<TcxCustomTextEdit*>(Edit);
  auto* check = dynamic_cast<TcxCustomCheckBoxProperties*>(Properties);
  if (!combo || !check) {
    TcxFilterComboBoxHelper::ReadFilterValue(Edit, Properties, Value, DisplayText);
    return;
  }
  FilterValueOfItem(check, combo->ItemIndex(), Value, DisplayText);
}

void TcxFilterCheckBoxHelper::ApplyFilterValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties,
                                               const Variant& Value) const {
  auto* combo = dynamic_cast<TcxCustomTextEdit*>(Edit);
  auto* check = dynamic_cast<TcxCustomCheckBoxProperties*>(Properties);
  if (!combo || !check) {
    TcxFilterComboBoxHelper::ApplyFilterValue(Edit, Properties, Value);
    return;
  }
  // A gray or unknown value gives -1, which selects no item.
  combo->SetItemIndex(FilterItemOfValue(check, Value));
}

// The order is a contract: index 0 is checked and 1 is unchecked. FilterValueOfItem and
// FilterItemOfValue use the same numbers, so all three must change together.
std::vector<String> TcxFilterCheckBoxHelper::FilterItems(TcxCustomCheckBoxProperties* Properties) {
  return {Properties->ValueDisplayText(Properties->ValueChecked()),
          Properties->ValueDisplayText(Properties->ValueUnchecked())};
}

void TcxFilterCheckBoxHelper::FilterValueOfItem(TcxCustomCheckBoxProperties* Properties, int ItemIndex,
                                                Variant& Value, String& DisplayText) {
  switch (ItemIndex) {
    case 0: Value = Properties->ValueChecked(); break;
    case 1: Value = Properties->ValueUnchecked(); break;
    // Any other index, such as -1 for no selection, yields Null and an empty text, so no condition
    // text is left over from before.
    default:
      Value = Variant::Null();
      DisplayText.clear();
      return;
  }
  DisplayText = Properties->ValueDisplayText(Value);
}

// The way back from FilterValueOfItem. It goes through StateOfValue, so a loosely equal value
// still finds its item.
int TcxFilterCheckBoxHelper::FilterItemOfValue(TcxCustomCheckBoxProperties* Properties, const Variant& Value) {
  switch (Properties->StateOfValue(Value)) {
    case cbsUnchecked: return 1;
    case cbsChecked: return 0;
    default: return -1;
  }
}

// ---- unit -------------------------------------------------------------------------------------------

void CheckBoxUnitStartup() {
  // The check mark unit starts first and is shut down last, so its support is there for as long as
  // the check box is registered.
  CheckMarkUnitStartup();
  RegisterClass(TcxCheckBox::StaticClass());
  EditPropertiesClassRegistry()->AddClass(TcxCheckBoxProperties::StaticClass(),
                                          GetLocalizedResString(cxLibraryStrings::scxSEditRepositoryCheckBoxItem));
  FilterEditsControllerInstance()->AddHelper(TcxCheckBoxProperties::StaticClass(),
                                             FilterEditHelperClass<TcxFilterCheckBoxHelper>());
}

// Undoes the registrations in reverse order. The helper must be removed with the same pair of
// classes it was added with.
void CheckBoxUnitShutdown() {
  FilterEditsControllerInstance()->RemoveHelper(TcxCheckBoxProperties::StaticClass(),
                                                FilterEditHelperClass<TcxFilterCheckBoxHelper>());
  EditPropertiesClassRegistry()->RemoveClass(TcxCheckBoxProperties::StaticClass());
  CheckMarkUnitShutdown();
}
