/*
 * Lays out, measures and paints the text of a text editor, and offers it as a hint when it is cut
 * short. CalculateLayout fills the view info with the text rectangle, typing mode, draw flags and
 * row limit, and throws away the rows of the last layout. The wrapping decision reads the Text
 * already held there, so the display value has to be prepared before the layout. PaintText builds
 * the rows when none are cached and keeps them in TextOutData, which later paints reuse and
 * ShiftBy moves. MeasureEditorText stores nothing and builds throwaway rows for size requests.
 */
#include "ui/editors/TextEditViewInfo.h"

#include <algorithm>
#include <memory>

#include "platform/classes/Utf8.h"
#include "platform/gdi/Gdi.h"
#include "ui/controls/CustomEdit.h"
#include "ui/controls/EditUtils.h"
#include "ui/foundation/core/OSVersion.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

namespace {

TRect Moved(const TRect& R, int DX, int DY) { return TRect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY); }

// Measures a fixed sample with a tall capital and a descender, so the height does not depend on
// the text shown. The canvas must already hold the editor's font.
int LineHeight(TcxCanvas* ACanvas) { return ACanvas->MeasureTextHeight("Zg"); }

// A text editor (not in place) that only picks items or shows no caret gets one more pixel.
bool NeedsExtraPixel(TcxCustomEditViewData* ViewData) {
  // The cast gives null for view data of other editors, which then get no extra pixel.
  auto* text = dynamic_cast<TcxCustomTextEditViewData*>(ViewData);
  if (!text || ViewData->IsInplace) return false;
  TcxEditTypingMode mode = text->TextProperties()->TypingMode();
  if (mode != etmListOnly && mode != etmNoCaret) return false;
  return !text->DrawsAsComboBox() || !IsNativeThemeActive(true, tciComboBox);
}

// Wrapping needs the bit twice: asked for in the paint flags and supported by the properties.
bool WrapsText(TcxCustomEditViewData* ViewData) {
  return (ViewData->PaintFlags & esoWrappedText) && (ViewData->Properties->SupportedOperations() & esoWrappedText);
}

// A single-line flag set becomes a word-breaking, edit-control one.
TcxTextLayoutFlags AsWrapping(TcxTextLayoutFlags Flags) {
  // Flags without tlfSingleLine come back untouched, even if they lack tlfWordBreak; a caller that
  // must wrap adds that bit itself.
  if (Flags & tlfSingleLine) Flags = (Flags & ~tlfSingleLine) | tlfWordBreak | tlfEditControl;
  return Flags;
}

// Returns how many rows the text takes in R with the font now in the canvas. The rows are
// temporary and are released before returning.
int LaidOutRows(TcxCanvas* ACanvas, const String& Text, TRect R, TcxTextLayoutFlags Flags, int MaxRows,
                int* WidestRow = nullptr) {
  TcxTextLayoutParams params;
  FillTextParams(ACanvas->DeviceContext(), Flags, params);
  TcxTextRows rows;
  int count = 0;
  BuildDCTextRows(ACanvas->DeviceContext(), Text, R, params, rows, count, MaxRows);
  // The width is read from the rows, so this has to come before they are reset.
  if (WidestRow) *WidestRow = MeasureWidestTextRow(rows, count);
  ResetTextRows(rows);
  return count;
}

}  // namespace

// The two alignments are fields compared under a mask, while the other flags are single bits
// tested one by one. Left and top need no case, because DT_LEFT and DT_TOP are zero.
unsigned TextLayoutFlagsToDrawTextFlags(TcxTextLayoutFlags Flags) {
  unsigned result = 0;
  switch (Flags & tlfHorzMask) {
    case tlfCenterHorz: result |= DT_CENTER; break;
    case tlfAlignRight: result |= DT_RIGHT; break;
    default: break;
  }
  switch (Flags & tlfVertMask) {
    case tlfCenterVert: result |= DT_VCENTER; break;
    case tlfAlignBottom: result |= DT_BOTTOM; break;
    default: break;
  }
  if (Flags & tlfWordBreak) result |= DT_WORDBREAK;
  if (Flags & tlfSingleLine) result |= DT_SINGLELINE;
  if (Flags & tlfExpandTabs) result |= DT_EXPANDTABS;
  if (Flags & tlfEndEllipsis) result |= DT_END_ELLIPSIS;
  if (Flags & tlfExternalLeading) result |= DT_EXTERNALLEADING;
  if (Flags & tlfEditControl) result |= DT_EDITCONTROL;
  if (Flags & tlfNoClip) result |= DT_NOCLIP;
  if (Flags & tlfHidePrefix) result |= DT_HIDEPREFIX;
  // DT_NOPREFIX goes in whatever the input, so an ampersand in a value is drawn as a character and
  // does not underline the next one.
  return result | DT_NOPREFIX;
}

// ---- the free functions -------------------------------------------------------------------------------

void EditorTextBounds(TcxCustomEditViewData* ViewData, TRect& R) {
  // R holds four distances here, not a rectangle. With margins of 2 on all sides, a pick-only
  // editor that is not in place ends with left 3, top 3, right 2, bottom 3, or left 2 and right 1
  // when right-aligned.
  R = ViewData->ContentOffsets.Margins;
  auto* text = dynamic_cast<TcxCustomTextEditViewData*>(ViewData);
  if (!text || ViewData->IsInplace || text->TextProperties()->IsMultiLine()) return;
  TcxEditTypingMode mode = text->TextProperties()->TypingMode();
  if (mode != etmListOnly && mode != etmNoCaret) return;
  // Painted without the edit box, the text keeps a pixel off the focus rectangle; right-aligned
  // text goes a pixel further right instead, where the box's right margin was.
  R.Top += 1;
  R.Bottom += 1;
  if (ViewData->HorzAlignment == taRightJustify)
    R.Right -= 1;
  else
    R.Left += 1;
}

// Given colours win over system ones, and a single given colour determines the other by inverting
// its bits.
void FillSelectionColors(TcxCustomTextEditViewInfo* AViewInfo, TColor SelectionTextColor, TColor SelectionBkColor) {
  // With nothing highlighted the stored colours stay as they were.
  if (AViewInfo->HighlightLength == 0) return;
  bool textGiven = SelectionTextColor != clDefault, bkGiven = SelectionBkColor != clDefault;
  if (textGiven && bkGiven) {
    AViewInfo->HighlightTextColor = SelectionTextColor;
    AViewInfo->HighlightBkColor = SelectionBkColor;
  } else if (textGiven) {
    AViewInfo->HighlightTextColor = SelectionTextColor;
    // A text colour of 0x0000FF, for example, gets the background 0xFFFF00.
    AViewInfo->HighlightBkColor = ContrastColor(SelectionTextColor);
  } else if (bkGiven) {
    AViewInfo->HighlightBkColor = SelectionBkColor;
    AViewInfo->HighlightTextColor = ContrastColor(SelectionBkColor);
  } else if (AViewInfo->BackgroundColor == clHighlight) {
    // On a background that is already clHighlight the usual highlight would not stand out, so
    // black with white text takes its place.
    AViewInfo->HighlightBkColor = static_cast<TColor>(0);
    AViewInfo->HighlightTextColor = static_cast<TColor>(0xFFFFFF);
  } else {
    AViewInfo->HighlightBkColor = clHighlight;
    AViewInfo->HighlightTextColor = clHighlightText;
  }
}

// Takes one of three routes: natural width when Request.Width is negative, a fixed number of rows
// when RowCount is given, or wrapping inside the given width. AddMarginsWidth matters in the first
// alone, since the others return the requested width or 0.
TSize MeasureEditorText(TcxCanvas* ACanvas, TcxCustomEditViewData* ViewData, const String& Text, int RowCount,
                        const TcxEditSizeProperties& Request, TcxTextLayoutFlags Flags, bool AddMarginsWidth) {
  TcxCustomEditStyle* style = ViewData->EditStyle();
  // Every measurement below depends on the font, so it is assigned before the line height is
  // taken.
  ACanvas->AssignFont(style->IsDirectAccess() ? style->Font() : style->DisplayFont());
  TSize margins = ViewData->ContentMarginsTotal();
  const int lineHeight = LineHeight(ACanvas);
  const int extra = NeedsExtraPixel(ViewData) ? 1 : 0;
  TSize size(0, 0);
  if (Request.Width < 0) {
    bool singleLine = (Flags & tlfSingleLine) != 0;
    if (!singleLine || WrapsText(ViewData)) {
      TcxTextLayoutFlags flags = AsWrapping(Flags) | tlfMeasureOnly;
      int rows = RowCount > 0 ? RowCount : Request.MaxLineCount;
      int widest = 0;
      // The bound is wide enough that the widest row gives the natural width of the text.
      LaidOutRows(ACanvas, Text, TRect(0, 0, cxMaxEditBound, cxMaxEditBound), flags, rows, &widest);
      size.cx = widest;
      // Without a RowCount the height is one line, however many rows were laid out.
      size.cy = RowCount > 0 ? lineHeight * RowCount : lineHeight;
    } else {
      if (!Text.empty()) {
        RECT r{0, 0, 0, 0};
        // DT_CALCRECT makes DrawText size the rectangle without drawing. Empty text skips the call
        // and keeps width 0 before the extras.
        DrawText(ACanvas->DeviceContext(), Text.c_str(), static_cast<int>(Text.size()), &r,
                 TextLayoutFlagsToDrawTextFlags(Flags) | DT_CALCRECT);
        size.cx = r.right - r.left;
      }
      size.cy = lineHeight;
    }
    size.cx += extra;
    if (AddMarginsWidth) size.cx += margins.cx;
  } else if (RowCount > 0) {
    // The text itself is not looked at here: 3 rows of 13 pixels give 39 whatever it says.
    size.cy = lineHeight * RowCount;
    size.cx = Request.Width;
  } else {
    // The in-place editor's two border pixels and the extra pixel are not the text's.
    int available = Request.Width - (ViewData->IsInplace ? 2 : 0) - extra;
    // Bit 0 of PaintFlags lets an empty text take no height; otherwise it takes one line.
    auto emptyHeight = [&] { return (ViewData->PaintFlags & 1) ? 0 : lineHeight; };
    if (available > 0) {
      size.cx = Request.Width;
      if (Text.empty()) {
        size.cy = emptyHeight();
      } else {
        // Vertical alignment has no bearing on a row count, so it is dropped. Word break is added
        // explicitly because AsWrapping leaves flags that were not single-line alone.
        TcxTextLayoutFlags flags = (AsWrapping(Flags) & ~tlfVertMask) | tlfWordBreak | tlfCountRows;
        int rows = LaidOutRows(ACanvas, Text, TRect(0, 0, available, cxMaxEditBound), flags, Request.MaxLineCount);
        size.cy = lineHeight * rows;
      }
    } else {
      // No room is left for text once the border and extra pixels are gone, so the width is 0 and
      // a non-empty text counts as one line.
      size.cx = 0;
      size.cy = Text.empty() ? emptyHeight() : lineHeight;
    }
  }
  // A height of 0 stays 0, so an empty text that asked for no height does not come back as bare
  // margins.
  if (size.cy > 0) size.cy += margins.cy;
  return size;
}

// ---- TcxCustomTextEditViewData ------------------------------------------------------------------------

bool TcxCustomTextEditViewData::EditorTextEditable() { return Edit && Edit->InnerTextShowsValue(); }

// The base set is single-line. EditContentSize and CheckWrappedLayout take that bit off when the
// text may wrap.
TcxTextLayoutFlags TcxCustomTextEditViewData::TextDrawFlags() {
  TcxTextLayoutFlags flags = 0;
  switch (HorzAlignment) {
    case taRightJustify: flags |= tlfAlignRight; break;
    case taCenter: flags |= tlfCenterHorz; break;
    default: break;
  }
  switch (VertAlignment) {
    case taBottomJustify: flags |= tlfAlignBottom; break;
    case taVCenter: flags |= tlfCenterVert; break;
    default: break;
  }
  return flags | tlfSingleLine | tlfKeepLeft | tlfKeepTop;
}

void TcxCustomTextEditViewData::TextAreaBounds(TRect& R) { EditorTextBounds(this, R); }

// The base runs first, because the part it leaves in the button is tested here before being
// replaced.
void TcxCustomTextEditViewData::CalculateButtonThemeParts(TcxEditButtonViewInfo* B) {
  TcxCustomEditViewData::CalculateButtonThemeParts(B);
  if (NativeStyle && IsWindowsVistaOrLater && !IsInplace && TextProperties()->TypingMode() == etmListOnly &&
      B->Data.NativePart != 4 && B->Data.ComboBoxStyle)
    B->Data.NativePart = 1;
}

void TcxCustomTextEditViewData::LoadPropertiesState() {
  TcxCustomEditViewData::LoadPropertiesState();
  // Kept as a field so that EditValueToDisplayText can choose its route without asking the
  // properties for each value.
  ValueFormatting = Properties->UsesProviderDisplayFormat();
}

// Both routes end in ConvertDisplayText, so its changes apply to provider-formatted values too.
void TcxCustomTextEditViewData::EditValueToDisplayText(const Variant& Value, String& Text) {
  TcxCustomTextEditProperties* properties = TextProperties();
  if (ValueFormatting) {
    Text = VarToStr(Value);
  } else {
    try {
      Text = VarToStr(properties->PrepareValueText(Value, ShowsEditingState()));
    } catch (...) {
      // The assignment did not happen, so Text still holds what the caller passed in. That string
      // is converted before the exception goes on.
      properties->ConvertDisplayText(Text);
      throw;
    }
  }
  properties->ConvertDisplayText(Text);
}

// Goes straight from the value to the view info, without PrepareValueText and regardless of
// ValueFormatting.
void TcxCustomTextEditViewData::ValueToDisplayText(const Variant& Value, TcxCustomTextEditViewInfo* AViewInfo) {
  String text = VarToStr(Value);
  TextProperties()->ConvertDisplayText(text);
  AViewInfo->Text = text;
}

TSize TcxCustomTextEditViewData::EditContentSize(TcxCanvas* ACanvas, const Variant& Value,
                                                 const TcxEditSizeProperties& Request) {
  TSize inherited = TcxCustomEditViewData::EditContentSize(ACanvas, Value, Request);
  String text;
  DisplayTextForValue(Value, text);
  TcxTextLayoutFlags flags = TextDrawFlags();
  // A given width lets the text wrap and grow in height, so the single-line bit has to go.
  if (Request.Width >= 0) flags &= ~tlfSingleLine;
  TSize size = MeasureEditorText(ACanvas, this, text, 0, Request, flags);
  // The larger value is taken on each axis: a text of 80 by 15 against an inherited 60 by 20 gives
  // 80 by 20.
  return TSize(std::max(size.cx, inherited.cx), std::max(size.cy, inherited.cy));
}

void TcxCustomTextEditViewData::CalculateLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, int AButton,
                                                TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                                bool AIsMouseEvent) {
  TcxCustomEditViewData::CalculateLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // The cast is unchecked, so callers must pass a text view info.
  auto* info = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  info->SelectionBar = false;
  info->TypingMode = TextProperties()->TypingMode();
  info->TextEditable = EditorTextEditable();
  info->PopupOpen = Edit && Edit->HasOpenPopup();
  // Must precede PrepareTextDrawParams, whose wrapping check reads TextRect.
  CalculateTextRect(ACanvas, info);
  info->MaxLineCount = ContentLineCount();
  // Cached rows belong to the old rectangle and flags. Releasing them and clearing Initialized
  // makes the next paint build new ones.
  ResetTextRows(info->TextOutData.TextRows);
  info->TextOutData.Initialized = false;
  PrepareTextDrawParams(ACanvas, info);
}

// Shrinks the client rectangle by the margins from TextAreaBounds, writing directly into the view
// info through the reference r.
void TcxCustomTextEditViewData::CalculateTextRect(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  TRect margins;
  TextAreaBounds(margins);
  TRect& r = AViewInfo->TextRect;
  r = AViewInfo->ClientRect;
  r.Left += margins.Left;
  r.Top += margins.Top;
  r.Right -= margins.Right;
  r.Bottom -= margins.Bottom;
  if (IsInplace) return;
  TcxCustomEditStyle* style = EditStyle();
  ACanvas->AssignFont(style->IsDirectAccess() ? style->Font() : style->DisplayFont());
  int height = LineHeight(ACanvas);
  // Makes room for one full line if the margins left less, without passing the client area. From
  // top 4, bottom 14 and a line of 13, the bottom becomes 17, or 16 if the client area ends there.
  if (r.Bottom - r.Top < height) r.Bottom = std::min(r.Top + height, AViewInfo->ClientRect.Bottom);
}

void TcxCustomTextEditViewData::PrepareTextDrawParams(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  if (!TextProperties()->IsMultiLine() && WrapsText(this))
    CheckWrappedLayout(ACanvas, AViewInfo);
  else
    AViewInfo->DrawFlags = TextDrawFlags();
  // Both branches above overwrite DrawFlags, so the ellipsis bit has to be added after them.
  if (AViewInfo->PaintOptions & epoShowEndEllipsis) AViewInfo->DrawFlags |= tlfEndEllipsis;
  AViewInfo->ComboBoxStyle = DrawsAsComboBox();
}

// Switches to wrapping flags when the text really needs more than one row; a text that fits on one
// keeps the single-line flags and its vertical alignment.
void TcxCustomTextEditViewData::CheckWrappedLayout(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  TcxCustomEditStyle* style = EditStyle();
  ACanvas->AssignFont(style->IsDirectAccess() ? style->Font() : style->DisplayFont());
  AViewInfo->DrawFlags = TextDrawFlags();
  const TRect& textRect = AViewInfo->TextRect;
  TRect area;
  TextAreaBounds(area);
  TSize margins = ContentMarginsTotal();
  int width = (textRect.Right - textRect.Left) - (area.Left + area.Right) - margins.cx +
              (HorzAlignment == taRightJustify ? 1 : 0);
  // At least 1, because the next lines divide by it.
  int textHeight = std::max(1, LineHeight(ACanvas));
  int rectHeight = textRect.Bottom - textRect.Top;
  // Rounds up and adds one, so the count can exceed what fits and overflow can be noticed. A
  // height of 30 with lines of 13 gives 3 + 1 = 4.
  int maxRows = (rectHeight + textHeight - 1) / textHeight + 1;
  TcxTextLayoutFlags flags =
      (AViewInfo->DrawFlags & ~tlfSingleLine) | tlfWordBreak | tlfEditControl | tlfCountRows;
  int rows = LaidOutRows(ACanvas, AViewInfo->Text, TRect(0, 0, std::max(width, 0), cxMaxEditBound), flags, maxRows);
  if (rows <= 1) return;
  AViewInfo->DrawFlags = (AViewInfo->DrawFlags & ~tlfSingleLine) | tlfWordBreak | tlfEditControl;
  // Centred or bottom-aligned rows taller than the rectangle would lose their beginning, so the
  // vertical alignment is cleared.
  if (rows * textHeight > rectHeight) AViewInfo->DrawFlags &= ~(tlfVertMask | tlfSingleLine);
}

void TcxCustomTextEditViewData::PrepareDisplayValue(TcxCanvas*, const Variant& Value,
                                                    TcxCustomEditViewInfo* AViewInfo) {
  auto* info = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  if (PreviewMode)
    info->Text.clear();
  else
    DisplayTextForValue(Value, info->Text);
  // Passes no colours, so the system pair or black and white is chosen. HighlightLength must be
  // set by now, or nothing is filled in.
  FillSelectionColors(info);
}

void TcxCustomTextEditViewData::ClientExtentWithButtons(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                                        TRect& R) {
  TcxCustomEditViewData::ClientExtentWithButtons(ACanvas, AViewInfo, R);
  // A themed combo box outside a container cell gets one more pixel of client width on the right.
  if (!IsInplace && DrawsAsComboBox() && IsNativeThemeActive(NativeStyle, tciComboBox)) R.Right += 1;
}

// ---- TcxCustomTextEditViewInfo ------------------------------------------------------------------------

TcxCustomTextEditViewInfo::~TcxCustomTextEditViewInfo() { ResetTextRows(TextOutData.TextRows); }

void TcxCustomTextEditViewInfo::ShiftBy(int DX, int DY) {
  TcxCustomEditViewInfo::ShiftBy(DX, DY);
  TextRect = Moved(TextRect, DX, DY);
  // Without cached rows there is nothing more to move; the next paint builds them from the shifted
  // TextRect.
  if (!TextOutData.Initialized) return;
  TextOutData.TextRect = Moved(TextOutData.TextRect, DX, DY);
  // Row positions are stored as coordinates of their own, so each row moves with the rectangle.
  for (int i = 0; i < TextOutData.RowCount; ++i) {
    TextOutData.TextRows.Rows[static_cast<std::size_t>(i)].Left += DX;
    TextOutData.TextRows.Rows[static_cast<std::size_t>(i)].Top += DY;
  }
}

// Paints from back to front: background, inner frame, selection bar, text, then the focus
// rectangle. Outside in-place use the content shrinks by a pixel per side even when no frame is
// drawn.
void TcxCustomTextEditViewInfo::PaintBody(TcxCanvas* ACanvas) {
  DrawEditBackgroundExcludingButtons(ACanvas, this, !(Transparent || SelectionBar));
  TRect content = ClientRect;
  if (!IsInplace) {
    bool nativeClean = NativeStyle && !SelectionBar;
    if (!nativeClean && !Transparent && TypingMode != etmNoCaret)
      ACanvas->DrawSideFrame(content, BackgroundColor, 1, cxBordersAll);
    content.Left += 1;
    content.Top += 1;
    content.Right -= 1;
    content.Bottom -= 1;
  }
  if (OwnerDrawing) {
    // An owner-drawn editor replaces both the bar and the text, and without a handler neither is
    // painted.
    if (OnOwnerDraw) OnOwnerDraw(this, ACanvas, content);
  } else {
    if (SelectionBar) ACanvas->FillRectWithColor(content, clHighlight);
    // The text is left to the inner edit when that control is visible and shows the value, unless
    // direct painting is asked for.
    if (PaintsValueDirectly || !InnerControlVisible || !TextEditable) PaintText(ACanvas);
  }
  // With editable text the inner edit marks the focus, and an open popup hides the rectangle too.
  if (!TextEditable && Focused && !HideFocusCue && !IsInplace && !PopupOpen) {
    ACanvas->ActiveFont()->SetColor(SelectionBar ? clHighlightText : clBtnText);
    ACanvas->ChangeBrushColor(SelectionBar ? clHighlight : BackgroundColor);
    ACanvas->PaintFocusRect(content);
  }
}

void TcxCustomTextEditViewInfo::PrepareTextOutData(TcxCanvas* ACanvas) {
  TcxTextOutData& out = TextOutData;
  // Set before the early returns, so that an empty text or a rectangle without area is not laid
  // out again at each paint.
  out.Initialized = true;
  out.RowCount = 0;
  ResetTextRows(out.TextRows);
  if (Text.empty()) return;
  HDC dc = ACanvas->DeviceContext();
  out.TextParams = TcxTextLayoutParams();
  FillTextParams(dc, DrawFlags, out.TextParams);
  out.TextRect = ApplyTextIndents(TextRect, out.TextParams, 0, 0);
  if (RectHasNoArea(out.TextRect)) return;
  // A false result means the text did not all fit, which later forces an ellipsis at the end.
  bool fits = BuildDCTextRows(dc, Text, out.TextRect, out.TextParams, out.TextRows, out.RowCount, MaxLineCount);
  out.ForceEndEllipsis = !fits;
  if (out.RowCount == 0) return;
  PositionTextRows(dc, out.TextRect, out.TextParams, out.TextRows, out.RowCount);
  // The highlight is clamped against a UTF-8 character count, not the byte size of Text.
  int length = Utf8Count(Text);
  out.HighlightStart = HighlightStart;
  out.HighlightLength = HighlightLength;
  // With 5 characters, a highlight from 3 of length 4 is cut to 2, and one starting at 5 is
  // dropped.
  if (out.HighlightStart < 0 || out.HighlightStart >= length)
    out.HighlightLength = 0;
  else if (out.HighlightStart + out.HighlightLength > length)
    out.HighlightLength = length - out.HighlightStart;
  out.HighlightTextColor = HighlightTextColor;
  out.HighlightBkColor = HighlightBkColor;
}

void TcxCustomTextEditViewInfo::PaintText(TcxCanvas* ACanvas) {
  if (Text.empty()) return;
  if (Font) ACanvas->AssignFont(Font);
  ACanvas->ActiveFont()->SetColor(SelectionBar ? clHighlightText : TextColor);
  // Comes after the default colour, so a descendant's choice wins, and before the rows are built,
  // so a font it sets is the one measured.
  BeforePaintTextHook(ACanvas);
  if (!TextOutData.Initialized) PrepareTextOutData(ACanvas);
  if (TextOutData.RowCount == 0) return;
  HDC dc = ACanvas->DeviceContext();
  // The canvas's font and colour reach the DC only when the canvas hands it out.
  SelectObject(dc, ACanvas->ActiveFont()->Handle());
  // SetTextColor takes a plain RGB value, so system colours such as clHighlightText are resolved
  // first.
  SetTextColor(dc, ColorToRGB(ACanvas->ActiveFont()->Color()));
  DrawTextRowsHighlighted(dc, TextOutData.TextRect, TextOutData.TextParams, TextOutData.TextRows,
                          TextOutData.RowCount, TextOutData.HighlightStart, TextOutData.HighlightLength,
                          TextOutData.HighlightBkColor, TextOutData.HighlightTextColor, TextOutData.ForceEndEllipsis);
}

bool TcxCustomTextEditViewInfo::HintAt(const TPoint& P, TRect& R, bool& Multiline, String& AText) {
  return HintAtClipped(P, R, Multiline, AText, TRect());
}

// Offers the whole text when it needs more room than its visible area. P, ClipRect and R are in
// the control's coordinates, while TextRect is relative to Left and Top, hence the shifts in both
// directions.
bool TcxCustomTextEditViewInfo::HintAtClipped(const TPoint& P, TRect& R, bool& Multiline, String& AText,
                                              const TRect& ClipRect) {
  TRect area = TextRect;
  if (!RectHasNoArea(ClipRect)) {
    TRect clip = Moved(ClipRect, -Left, -Top);
    // The overlap of both rectangles. When they do not meet it has no area, and the point cannot
    // be inside.
    area = TRect(std::max(area.Left, clip.Left), std::max(area.Top, clip.Top), std::min(area.Right, clip.Right),
                 std::min(area.Bottom, clip.Bottom));
  }
  TPoint local(P.X - Left, P.Y - Top);
  // The right and bottom edges are excluded, so a point at X equal to area.Right is outside.
  bool inside = !RectHasNoArea(area) && local.X >= area.Left && local.X < area.Right && local.Y >= area.Top &&
                local.Y < area.Bottom;
  if (inside && !Text.empty()) {
    TRect needed = area;
    TcxScreenCanvas canvas;
    if (Font) canvas.AssignFont(Font);
    // Measuring changes the rectangle, so it works on the copy and leaves area for the comparison.
    // The screen canvas makes this possible without a paint in progress.
    DrawLayoutTextAnsi(canvas.Canvas(), Text, needed, (DrawFlags & ~(tlfVertMask | tlfSingleLine)) | tlfMeasureOnly,
                       nullptr);
    // Exceeding one direction is enough: a text 120 wide in an area of 80 gets a hint, and so does
    // one that clipping alone cuts short.
    if (needed.Right - needed.Left > area.Right - area.Left || needed.Bottom - needed.Top > area.Bottom - area.Top) {
      AText = Text;
      Multiline = (DrawFlags & tlfWordBreak) && !(DrawFlags & tlfSingleLine);
      // The hint rectangle is the full text rectangle, not the clipped part that was tested.
      R = Moved(TextRect, Left, Top);
      return true;
    }
  }
  // A point outside, an empty text or one that fits leaves the answer to the base class.
  return TcxCustomEditViewInfo::HintAt(P, R, Multiline, AText);
}
