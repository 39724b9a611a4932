/*
 * Paints single entries of the customization dialog's commands list in four looks: standard, flat,
 * Office 2003 and themed. DrawEntry is the way in and splits into two fixed sequences, one for
 * button-like items (glyph cell, text, arrow) and one for edit-like items (caption, frame,
 * content, drop button). The looks override single steps and colours of those sequences rather
 * than the sequences as a whole. Rectangles passed by reference carry the layout: each step takes
 * its share and leaves the rest to the next, so the steps cannot be reordered. The painters are
 * shared const instances, and the function at the end picks one to match the bars' own painter.
 */
#include "ui/bars/BarCustomizationPainters.h"

#include <algorithm>

#include "platform/classes/ImageList.h"
#include "platform/win/Metrics.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarDrawing.h"
#include "ui/bars/BarEditItems.h"
#include "ui/bars/BarFlatPainter.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarOffice11Colors.h"
#include "ui/bars/BarOffice11Painter.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarSubItem.h"
#include "ui/bars/BarXPPainter.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/text/Accelerators.h"
#include "ui/foundation/themes/ThemeManager.h"

using namespace win;
using namespace dxbar;

namespace {

constexpr int kHot = 2;         // TS_HOT of the toolbar button part
constexpr int EP_EDITTEXT = 1;  // the edit class's text part

// Raw GDI calls bypass the canvas, so its handle, font and brush are made valid first. Fetch the
// DC through here again after changing the canvas's font or brush.
HDC DCOf(TCanvas* ACanvas) {
  ACanvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
  return ACanvas->Handle();
}

// Leaves AColor in the canvas brush. The frame drawing that follows a caption relies on that
// colour.
void FillWith(TCanvas* ACanvas, const TRect& R, TColor AColor) {
  if (IsEmpty(R)) return;
  ACanvas->Brush()->SetColor(AColor);
  ACanvas->FillRect(R);
}

// One line of text, vertically centred, without prefix processing or clipping, on what is there.
void DrawTextLine(TCanvas* ACanvas, const TRect& R, const String& AText, TColor AColor) {
  // The background mode and the text colour are put back afterwards, because the DC belongs to the
  // canvas and later drawing on it expects its own settings.
  HDC dc = DCOf(ACanvas);
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF color = SetTextColor(dc, ColorOf(AColor));
  RECT r = R;
  DrawText(dc, AText.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
  SetTextColor(dc, color);
  SetBkMode(dc, mode);
}

// A triangle five pixels wide and three high around the centre of R. For R from 0,0 to 11,20 the
// corners are 3,9 and 7,9 and the tip is 5,11.
void DownArrow(TCanvas* ACanvas, const TRect& R, TColor AColor) {
  const int x = (R.Left + R.Right) / 2 - 2;
  const int y = (R.Top + R.Bottom) / 2 - 1;
  const POINT points[3] = {{x, y}, {x + 4, y}, {x + 2, y + 2}};
  FillPolygon(DCOf(ACanvas), points, 3, ColorOf(AColor), ColorOf(AColor));
}

// An item's own bitmap or an image from its list counts; a null item has none.
bool HasGlyph(TdxBarItem* AItem) { return AItem && (!AItem->Glyph()->Empty() || AItem->HasListedImage()); }

bool IsDropDownButton(TdxBarItem* AItem) {
  auto* button = dynamic_cast<TdxBarButton*>(AItem);
  return button && button->ButtonStyle() == bsDropDown;
}

// Such a container puts its contents straight into the bar, so its entry shows the caption in
// parentheses and has no submenu arrow.
bool IsOneEntryContainer(TdxBarItem* AItem) {
  auto* container = dynamic_cast<TCustomdxBarContainerItem*>(AItem);
  return container && container->ExpandsInPlace();
}

bool HasSubItemArrow(TdxBarItem* AItem) {
  if (IsDropDownButton(AItem)) return true;
  // Containers are decided before the general sub-item test, so one that expands in place gets no
  // arrow even if it is a sub-item as well.
  if (auto* container = dynamic_cast<TCustomdxBarContainerItem*>(AItem)) return !container->ExpandsInPlace();
  return dynamic_cast<TCustomdxBarSubItem*>(AItem) != nullptr;
}

// The manager's selection brush wins if its colour can be read. Otherwise, and for a null item or
// one without a manager, a blend of system colours is used, rounded to the nearest colour the
// screen can show.
TColor FlatSelectedColor(TdxBarItem* AItem) {
  TdxBarManager* manager = AItem ? AItem->BarManager() : nullptr;
  if (manager && manager->FlatToolbarsSelBrush()) {
    LOGBRUSH lb{};
    if (GetObject(manager->FlatToolbarsSelBrush(), sizeof(lb), &lb)) return static_cast<TColor>(lb.lbColor);
  }
  HDC dc = GetDC(nullptr);
  const COLORREF nearest = GetNearestColor(dc, ColorToRGB(BlendSystemColorsByPercent(-2, 30, 72)));
  ReleaseDC(nullptr, dc);
  return static_cast<TColor>(nearest);
}

// The glyph centred in its cell, at the size of the bitmap or of the item's image list.
void DrawItemGlyph(TCanvas* ACanvas, const TRect& ACell, TdxBarItem* AItem, HBRUSH ABrush) {
  if (!AItem) return;
  // The item's own bitmap takes precedence over its image list, for the size as well as for the
  // picture.
  TBitmap* glyph = AItem->Glyph()->Empty() ? nullptr : AItem->Glyph();
  TCustomImageList* images = AItem->ImageList();
  int w = 0, h = 0;
  if (glyph) {
    w = glyph->Width();
    h = glyph->Height();
  } else if (images) {
    w = images->Width();
    h = images->Height();
  }
  // Half the spare room goes to each side: a 16 pixel image in a 22 pixel cell starts 3 pixels in.
  // An image larger than the cell gives a negative offset and starts outside it.
  const int left = ACell.Left + (Width(ACell) - w) / 2;
  const int top = ACell.Top + (Height(ACell) - h) / 2;
  TdxBarManager* manager = AItem->BarManager();
  const TColor bk = manager ? manager->ImageListBkColor() : clNone;
  const bool smooth = manager && manager->ImageOptions()->SmoothGlyphs();
  const bool leftBottom = manager && manager->ImageOptions()->UseLeftBottomPixelAsTransparent();
  PaintItemImage(DCOf(ACanvas), {left, top, left + w, top + h}, ACell, 0, glyph, images, AItem->ImageIndex(), bk,
                 smooth, leftBottom, ABrush);
}

void DrawThemePart(TdxThemeClassId AId, TCanvas* ACanvas, int APart, int AState, const TRect& R) {
  if (IsEmpty(R)) return;
  UxDrawThemeBackground(AcquireThemeHandle(AId), DCOf(ACanvas), APart, AState, R);
}

}  // namespace

// ---- the base ---------------------------------------------------------------------------------

TdxBarCustomizationFormPainterClass TdxBarCustomizationFormPainter::Class() {
  // The class value is the address of one const instance, built on the first call and valid until
  // the program ends. Callers may keep and compare it but must not delete it.
  static const TdxBarCustomizationFormPainter instance;
  return &instance;
}

// Draws the caption at the left and moves R.Left past it. DrawCaptionPart widens the band by its
// own padding, so the room used depends on the look. With the padding of 7 used here, a 60 pixel
// caption in 0..150 leaves 67..150 for the edit part.
void TdxBarCustomizationFormPainter::DrawEditCaption(TCanvas* ACanvas, TRect& R, bool ASelected,
                                                     TdxBarItem* AItem) const {
  String caption;
  StripAccelerators(AItem ? AItem->Caption() : String(), false, caption);
  TRect band{R.Left, R.Top, R.Left + ACanvas->TextWidth(caption), R.Bottom};
  DrawCaptionPart(ACanvas, band, ASelected, BackgroundColor(ASelected, AItem), caption);
  // A caption wider than the entry would turn R inside out; the limit leaves it with zero width,
  // which DrawComboEntry tests for.
  R.Left = std::min(band.Right, R.Right);
}

// Takes two pixels off each side of R. FrameRect paints with the canvas brush, so its rings have
// the colour of the last fill, which in DrawComboEntry is the caption's background.
void TdxBarCustomizationFormPainter::DrawEditFrame(TCanvas* ACanvas, TRect& R, bool ASunken) const {
  if (ASunken)
    Edge(DCOf(ACanvas), R, BDR_SUNKENOUTER, BF_RECT);
  else
    ACanvas->FrameRect(R);
  R = Inflate(R, -1, -1);
  ACanvas->FrameRect(R);
  R = Inflate(R, -1, -1);
}

void TdxBarCustomizationFormPainter::DrawComboBody(TCanvas* ACanvas, const TRect& R, bool AHasButton, bool ASelected,
                                                   TdxBarItem* AItem) const {
  TRect content = R;
  if (AHasButton) {
    // In an entry narrower than the button, the button is cut to R and the content becomes empty,
    // which DrawEditContent skips.
    const TRect button{std::max(R.Left, R.Right - ComboButtonWidth()), R.Top, R.Right, R.Bottom};
    DrawComboButton(ACanvas, BackgroundColor(false, AItem), ASelected, button);
    content.Right = button.Left;
  }
  DrawEditContent(ACanvas, content, ASelected, AItem);
}

// R comes in as wide as the text and goes out with the padding added; the caller reads R.Right to
// find where the edit part starts. Of the 7 pixels, 2 lie before the text and 5 after it.
void TdxBarCustomizationFormPainter::DrawCaptionPart(TCanvas* ACanvas, TRect& R, bool ASelected, TColor AColor,
                                                     const String& AText) const {
  R.Right += 7;
  FillWith(ACanvas, R, AColor);
  DrawTextLine(ACanvas, {R.Left + 2, R.Top, R.Right, R.Bottom}, AText, TextColor(ASelected));
}

// The content keeps the unselected text colour even in a selected entry; the selection shows in
// the caption and the frame.
void TdxBarCustomizationFormPainter::DrawEditContent(TCanvas* ACanvas, const TRect& R, bool /*ASelected*/,
                                                     TdxBarItem* AItem) const {
  if (IsEmpty(R) || !AItem) return;
  ACanvas->Font()->SetColor(TextColor(false));
  // The item paints its background first, since the text is drawn transparently on top of it. Only
  // window items have a text to show.
  AItem->FillCustomizationBackground(ACanvas, R);
  if (auto* window = dynamic_cast<TdxBarWindowItem*>(AItem))
    DrawTextLine(ACanvas, {R.Left + 2, R.Top, R.Right, R.Bottom}, window->Text(), TextColor(false));
}

// The glyph cell is a square as wide as the entry is high. For an entry of 200 by 22 the glyph
// takes 0..22 and the text 27..200; a drop-down button gives up 13 pixels, so its text ends at 187
// and the arrow part is 187..200. For other items the arrow rectangle is empty.
void TdxBarCustomizationFormPainter::CalcButtonRects(TdxBarItem* AItem, const TRect& R, TRect& AArrowRect,
                                                     TRect& ATextRect, TRect& AGlyphRect) const {
  AGlyphRect = {R.Left, R.Top, R.Left + Height(R), R.Bottom};
  ATextRect = {AGlyphRect.Right + 5, R.Top, R.Right, R.Bottom};
  if (IsDropDownButton(AItem)) ATextRect.Right -= 13;
  AArrowRect = {ATextRect.Right, R.Top, R.Right, R.Bottom};
}

// R is a copy, so shrinking it here does not reach the caller. Even when selected, the part is
// filled with the unselected background, and the raised edge alone marks the selection.
void TdxBarCustomizationFormPainter::DrawDropDownPart(TCanvas* ACanvas, TRect R, bool ASelected) const {
  if (ASelected) {
    Edge(DCOf(ACanvas), R, BDR_RAISEDINNER, BF_RECT);
    R = Inflate(R, -1, -1);
  } else {
    Edge(DCOf(ACanvas), {R.Left - 1, R.Top, R.Right, R.Bottom}, EDGE_ETCHED, BF_LEFT);
    R.Left += 2;
  }
  FillWith(ACanvas, R, BackgroundColor(false, nullptr));
}

void TdxBarCustomizationFormPainter::DrawButtonBackground(TCanvas* ACanvas, TdxBarItem* AItem, bool ASelected,
                                                          const TRect& AArrowRect, const TRect& ATextRect,
                                                          const TRect& AGlyphRect) const {
  FillWith(ACanvas, ATextRect, BackgroundColor(ASelected, AItem));
  // The cell takes the selection colour only when there is no glyph. With one, the cell keeps its
  // normal colour and PaintGlyph marks the selection with a raised edge.
  FillWith(ACanvas, AGlyphRect, GlyphCellColor(ASelected && !HasGlyph(AItem), AItem));
  if (IsDropDownButton(AItem)) DrawDropDownPart(ACanvas, AArrowRect, ASelected);
}

void TdxBarCustomizationFormPainter::PaintGlyph(TCanvas* ACanvas, const TRect& AGlyphRect, bool ASelected,
                                                TdxBarItem* AItem) const {
  if (ASelected) Edge(DCOf(ACanvas), AGlyphRect, BDR_RAISEDINNER, BF_RECT);
  DrawItemGlyph(ACanvas, AGlyphRect, AItem, nullptr);
}

// A triangle pointing right, four pixels wide and seven high, with X and Y at its upper left
// corner. It takes its colour from the canvas font, so the caller must set that first.
void TdxBarCustomizationFormPainter::DrawSubItemArrow(TCanvas* ACanvas, int X, bool ASelected, int Y) const {
  const TColor color = ASelected && IsButtonFaceWhite() ? clWhite : ACanvas->Font()->Color();
  const POINT points[3] = {{X, Y}, {X, Y + 6}, {X + 3, Y + 3}};
  FillPolygon(DCOf(ACanvas), points, 3, ColorOf(color), ColorOf(color));
}

void TdxBarCustomizationFormPainter::DrawButtonEntry(TCanvas* ACanvas, const TRect& R, bool ASelected,
                                                     const String& ACaption, TdxBarItem* AItem) const {
  TRect arrow, text, glyph;
  CalcButtonRects(AItem, R, arrow, text, glyph);
  DrawButtonBackground(ACanvas, AItem, ASelected, arrow, text, glyph);
  if (HasGlyph(AItem)) PaintGlyph(ACanvas, glyph, ASelected, AItem);
  // DrawTextLine is given its colour directly and does not need this; DrawSubItemArrow reads the
  // font colour, so the arrow matches the text.
  ACanvas->Font()->SetColor(TextColor(ASelected));
  DrawTextLine(ACanvas, text, IsOneEntryContainer(AItem) ? "(" + ACaption + ")" : ACaption, TextColor(ASelected));
  if (HasSubItemArrow(AItem)) DrawSubItemArrow(ACanvas, text.Right - 9, ASelected, R.Top + (EntryHeight() - 7) / 2);
}

// The flags add up, so a disabled box still shows its check mark.
void TdxBarCustomizationFormPainter::DrawCheckBox(TCanvas* ACanvas, const TRect& R, bool AEnabled,
                                                  bool AChecked) const {
  RECT r = Inflate(R, -1, -1);
  UINT state = DFCS_BUTTONCHECK;
  if (AChecked) state |= DFCS_CHECKED;
  if (!AEnabled) state |= DFCS_INACTIVE;
  DrawFrameControl(DCOf(ACanvas), &r, DFC_BUTTON, state);
}

void TdxBarCustomizationFormPainter::DrawComboButton(TCanvas* ACanvas, TColor /*AColor*/, bool ASelected,
                                                     const TRect& R) const {
  TRect face = R;
  // The selected button has a raised edge, the unselected one a flat highlight frame. Both take
  // one pixel, so the face and the arrow lie in the same place in either state.
  if (ASelected) {
    Edge(DCOf(ACanvas), R, BDR_RAISEDINNER, BF_RECT);
  } else {
    FillWith(ACanvas, {R.Left - 1, R.Top, R.Left, R.Bottom}, clBtnHighlight);
    ACanvas->Brush()->SetColor(clBtnHighlight);
    ACanvas->FrameRect(R);
  }
  face = Inflate(face, -1, -1);
  FillWith(ACanvas, face, BackgroundColor(false, nullptr));
  DownArrow(ACanvas, face, clBtnText);
}

void TdxBarCustomizationFormPainter::DrawComboEntry(TCanvas* ACanvas, const TRect& R, bool AHasButton, bool ASelected,
                                                    TdxBarItem* AItem) const {
  TRect r = R;
  DrawEditCaption(ACanvas, r, ASelected, AItem);
  // A long caption may have used the whole width; without this test the frame and the button would
  // be drawn into an empty or inverted rectangle.
  if (Width(r) <= 0) return;
  DrawEditFrame(ACanvas, r, ASelected);
  DrawComboBody(ACanvas, r, AHasButton, ASelected, AItem);
}

void TdxBarCustomizationFormPainter::DrawFocus(TCanvas* ACanvas, const TRect& R, TdxBarItem* /*AItem*/) const {
  HDC dc = DCOf(ACanvas);
  // The dotted rectangle is drawn with the DC's text and background colours, so both are set to
  // those of a selected entry and restored afterwards. DrawFocusRect works by XOR: drawing the
  // same rectangle a second time removes it.
  const COLORREF text = SetTextColor(dc, ColorOf(TextColor(true)));
  const COLORREF back = SetBkColor(dc, ColorOf(BackgroundColor(true, nullptr)));
  RECT r = R;
  DrawFocusRect(dc, &r);
  SetBkColor(dc, back);
  SetTextColor(dc, text);
}

TColor TdxBarCustomizationFormPainter::BackgroundColor(bool ASelected, TdxBarItem*) const {
  return ASelected ? clHighlight : clBtnFace;
}

TColor TdxBarCustomizationFormPainter::TextColor(bool ASelected) const {
  return ASelected ? clHighlightText : clBtnText;
}

// Equal to the unselected background here, so unselected entries merge with the list around them.
// A look that changes one should consider the other.
TColor TdxBarCustomizationFormPainter::ListColor() const { return clBtnFace; }

// A separate hook, so that a look can give the glyph column a colour different from the text's
// background, as the flat one does.
TColor TdxBarCustomizationFormPainter::GlyphCellColor(bool ASelected, TdxBarItem* AItem) const {
  return BackgroundColor(ASelected, AItem);
}

void TdxBarCustomizationFormPainter::DrawEntry(TCanvas* ACanvas, const TRect& R, bool ASelected, TdxBarItem* AItem,
                                               const String& ACaption, int AKind) const {
  // A negative kind is a button entry; 1 is an edit with a drop button, and other values are an
  // edit without one. Edit entries ignore ACaption and take the caption from the item.
  if (AKind < 0)
    DrawButtonEntry(ACanvas, R, ASelected, ACaption, AItem);
  else
    DrawComboEntry(ACanvas, R, AKind == 1, ASelected, AItem);
}

// ---- standard ---------------------------------------------------------------------------------

TdxBarCustomizationFormPainterClass TdxBarCustomizationFormStandardPainter::Class() {
  static const TdxBarCustomizationFormStandardPainter instance;
  return &instance;
}

void TdxBarCustomizationFormStandardPainter::DrawFocus(TCanvas* ACanvas, const TRect& R, TdxBarItem* AItem) const {
  // The focus rectangle is kept two pixels inside the entry.
  TdxBarCustomizationFormPainter::DrawFocus(ACanvas, Inflate(R, -2, -2), AItem);
}

// ---- flat -------------------------------------------------------------------------------------

TdxBarCustomizationFormPainterClass TdxBarCustomizationFormFlatPainter::Class() {
  static const TdxBarCustomizationFormFlatPainter instance;
  return &instance;
}

// One pixel per side, not two as in the base, so the edit content is larger and a hot button can
// cover the frame. The system brush is shared and must not be deleted.
void TdxBarCustomizationFormFlatPainter::DrawEditFrame(TCanvas* ACanvas, TRect& R, bool ASunken) const {
  if (ASunken)
    FrameHighlight(DCOf(ACanvas), R);
  else
    Frame(DCOf(ACanvas), R, GetSysColorBrush(COLOR_BTNSHADOW));
  R = Inflate(R, -1, -1);
}

void TdxBarCustomizationFormFlatPainter::DrawCaptionPart(TCanvas* ACanvas, TRect& R, bool ASelected, TColor AColor,
                                                         const String& AText) const {
  R.Right += 11;
  FillWith(ACanvas, R, AColor);
  // The highlight reaches one pixel past the band, onto the column where the edit frame begins, so
  // the two share a line. With a 60 pixel caption starting at 0 the band is 0..71, and both lines
  // fall on column 71.
  if (ASelected) FrameHighlight(DCOf(ACanvas), {R.Left, R.Top, R.Right + 1, R.Bottom});
  DrawTextLine(ACanvas, {R.Left + 5, R.Top, R.Right, R.Bottom}, AText, TextColor(ASelected));
}

void TdxBarCustomizationFormFlatPainter::DrawDropDownPart(TCanvas* ACanvas, TRect R, bool ASelected) const {
  // The fill covers all of R, so the frame has to be drawn after it.
  FillWith(ACanvas, R, BackgroundColor(ASelected, nullptr));
  if (ASelected)
    FrameHighlight(DCOf(ACanvas), R);
  else
    Frame(DCOf(ACanvas), R, GetSysColorBrush(COLOR_BTNSHADOW));
}

void TdxBarCustomizationFormFlatPainter::PaintGlyph(TCanvas* ACanvas, const TRect& AGlyphRect, bool ASelected,
                                                    TdxBarItem* AItem) const {
  // The brush carries the cell's colour for this one call and belongs to this method, so it is
  // deleted once the glyph is drawn.
  HBRUSH brush = CreateSolidBrush(ColorOf(GlyphCellColor(ASelected, AItem)));
  DrawItemGlyph(ACanvas, AGlyphRect, AItem, brush);
  DeleteObject(brush);
}

void TdxBarCustomizationFormFlatPainter::DrawButtonEntry(TCanvas* ACanvas, const TRect& R, bool ASelected,
                                                         const String& ACaption, TdxBarItem* AItem) const {
  TdxBarCustomizationFormPainter::DrawButtonEntry(ACanvas, R, ASelected, ACaption, AItem);
  // Drawn last, because the base fills the glyph and text cells and would paint over the outline.
  if (ASelected) FrameHighlight(DCOf(ACanvas), R);
}

void TdxBarCustomizationFormFlatPainter::DrawComboButton(TCanvas* ACanvas, TColor /*AColor*/, bool ASelected,
                                                         const TRect& R) const {
  if (ASelected) {
    // The highlight goes one pixel outside the button. At the top, right and bottom it lands on
    // the frame drawn by DrawEditFrame, which took just that one pixel.
    FrameHighlight(DCOf(ACanvas), Inflate(R, 1, 1));
    FillWith(ACanvas, R, BackgroundColor(true, nullptr));
  } else {
    FillWith(ACanvas, {R.Left - 1, R.Top, R.Left, R.Bottom}, clBtnHighlight);
    ACanvas->Brush()->SetColor(clBtnHighlight);
    ACanvas->FrameRect(R);
    FillWith(ACanvas, Inflate(R, -1, -1), BackgroundColor(false, nullptr));
  }
  DownArrow(ACanvas, R, ASelected && IsButtonFaceWhite() ? clWhite : clBtnText);
}

// Without an item the selected colour cannot come from a manager's brush and is the general blend.
TColor TdxBarCustomizationFormFlatPainter::BackgroundColor(bool ASelected, TdxBarItem* AItem) const {
  return ASelected ? FlatSelectedColor(AItem) : clWindow;
}

TColor TdxBarCustomizationFormFlatPainter::TextColor(bool ASelected) const {
  return ASelected && IsButtonFaceWhite() ? clBtnFace : clBtnText;
}

// Unselected, the glyph column has the button face colour and stands out from the window-coloured
// text part.
TColor TdxBarCustomizationFormFlatPainter::GlyphCellColor(bool ASelected, TdxBarItem* AItem) const {
  return ASelected ? BackgroundColor(true, AItem) : clBtnFace;
}

// ---- Office 2003 ------------------------------------------------------------------------------

TdxBarCustomizationFormPainterClass TdxBarCustomizationFormOffice11Painter::Class() {
  static const TdxBarCustomizationFormOffice11Painter instance;
  return &instance;
}

// Used behind glyphs and at the start of edit captions. Both callers make it as wide as the entry
// is high, so the bands of neighbouring entries line up into one column.
void TdxBarCustomizationFormOffice11Painter::DrawGradientBand(TCanvas* ACanvas, const TRect& R) {
  PaintGradientRect(DCOf(ACanvas), R, Office11MenuColumnColor1, Office11MenuColumnColor2, true);
}

void TdxBarCustomizationFormOffice11Painter::DrawEditFrame(TCanvas* ACanvas, TRect& R, bool ASunken) const {
  if (ASunken)
    OutlineOffice11Selection(DCOf(ACanvas), R);
  else
    Frame(DCOf(ACanvas), R, Office11FrameBrush);
  R = Inflate(R, -1, -1);
}

void TdxBarCustomizationFormOffice11Painter::DrawCaptionPart(TCanvas* ACanvas, TRect& R, bool ASelected,
                                                             TColor AColor, const String& AText) const {
  // Room is left for the gradient band, so captions of edits start where those of buttons do. At
  // height 22 a 60 pixel caption gets a band of 0..93: gradient to 22, text from 27, and 6 pixels
  // after it.
  const int square = Height(R);
  R.Right += square + 11;
  FillWith(ACanvas, R, AColor);
  if (ASelected)
    OutlineOffice11Selection(DCOf(ACanvas), R);
  else
    DrawGradientBand(ACanvas, {R.Left, R.Top, R.Left + square, R.Bottom});
  DrawTextLine(ACanvas, {R.Left + square + 5, R.Top, R.Right, R.Bottom}, AText, TextColor(ASelected));
}

void TdxBarCustomizationFormOffice11Painter::DrawDropDownPart(TCanvas* ACanvas, TRect R, bool ASelected) const {
  if (ASelected)
    OutlineOffice11Selection(DCOf(ACanvas), R);
  else
    Frame(DCOf(ACanvas), R, Office11FrameBrush);
  // The fill is inset by one pixel because the frame is already there.
  FillWith(ACanvas, Inflate(R, -1, -1), BackgroundColor(ASelected, nullptr));
}

void TdxBarCustomizationFormOffice11Painter::DrawButtonBackground(TCanvas* ACanvas, TdxBarItem* AItem, bool ASelected,
                                                                  const TRect& AArrowRect, const TRect& ATextRect,
                                                                  const TRect& AGlyphRect) const {
  FillWith(ACanvas, ATextRect, BackgroundColor(ASelected, AItem));
  // Unlike in the base, a selected cell is filled with the selection colour even when it holds a
  // glyph, and only the unselected one shows the gradient.
  if (ASelected)
    FillWith(ACanvas, AGlyphRect, GlyphCellColor(true, AItem));
  else
    DrawGradientBand(ACanvas, AGlyphRect);
  if (IsDropDownButton(AItem)) DrawDropDownPart(ACanvas, AArrowRect, ASelected);
}

void TdxBarCustomizationFormOffice11Painter::PaintGlyph(TCanvas* ACanvas, const TRect& AGlyphRect, bool /*ASelected*/,
                                                        TdxBarItem* AItem) const {
  // The background is already complete and the outline follows in DrawButtonEntry, so only the
  // image is drawn here.
  DrawItemGlyph(ACanvas, AGlyphRect, AItem, nullptr);
}

void TdxBarCustomizationFormOffice11Painter::DrawButtonEntry(TCanvas* ACanvas, const TRect& R, bool ASelected,
                                                             const String& ACaption, TdxBarItem* AItem) const {
  TdxBarCustomizationFormFlatPainter::DrawButtonEntry(ACanvas, R, ASelected, ACaption, AItem);
  // The flat version has already drawn its own highlight on the same rectangle; this outline goes
  // over it and must come second.
  if (ASelected) OutlineOffice11Selection(DCOf(ACanvas), R);
}

void TdxBarCustomizationFormOffice11Painter::DrawComboButton(TCanvas* ACanvas, TColor /*AColor*/, bool ASelected,
                                                             const TRect& R) const {
  if (ASelected) {
    OutlineOffice11Selection(DCOf(ACanvas), Inflate(R, 1, 1));
    FillWith(ACanvas, R, BackgroundColor(true, nullptr));
  } else {
    Frame(DCOf(ACanvas), R, Office11FrameBrush);
    FillWith(ACanvas, {R.Left - 1, R.Top, R.Left, R.Bottom}, Office11ControlColor);
    FillWith(ACanvas, Inflate(R, -1, -1), Office11ControlColor);
  }
  // The arrow keeps the unselected text colour in both states, unlike in the flat look.
  DownArrow(ACanvas, R, TextColor(false));
}

// The colours come from the shared Office palette and not from the item or its manager, so passing
// a null item makes no difference.
TColor TdxBarCustomizationFormOffice11Painter::BackgroundColor(bool ASelected, TdxBarItem*) const {
  return ASelected ? Office11HotColor1 : Office11WindowColor;
}

TColor TdxBarCustomizationFormOffice11Painter::TextColor(bool ASelected) const {
  return ASelected && IsButtonFaceWhite() ? clBtnFace : Office11ArrowColor;
}

// The same as the unselected background, so entries have no visible edge against the list.
TColor TdxBarCustomizationFormOffice11Painter::ListColor() const { return Office11WindowColor; }

// ---- themed -----------------------------------------------------------------------------------

TdxBarCustomizationFormPainterClass TdxBarCustomizationFormXPPainter::Class() {
  static const TdxBarCustomizationFormXPPainter instance;
  return &instance;
}

void TdxBarCustomizationFormXPPainter::DrawEditFrame(TCanvas* ACanvas, TRect& R, bool /*ASunken*/) const {
  // FrameRect uses the canvas brush, so the ring has whatever colour the previous fill left there.
  ACanvas->FrameRect(R);
  R = Inflate(R, -1, -1);
}

void TdxBarCustomizationFormXPPainter::DrawEditContent(TCanvas* ACanvas, const TRect& R, bool ASelected,
                                                       TdxBarItem* AItem) const {
  // The outer pixel on each side is kept free for the themed border drawn below.
  const TRect content = Inflate(R, -1, -1);
  TdxBarCustomizationFormPainter::DrawEditContent(ACanvas, content, ASelected, AItem);
  HDC dc = DCOf(ACanvas);
  // With the content cut out of the clip region, the theme part paints only the one pixel border
  // and leaves the content alone. RestoreDC brings the old clip region back; without it, later
  // drawing inside the content would be lost.
  const int saved = SaveDC(dc);
  ExcludeRect(dc, content);
  DrawThemePart(tciEdit, ACanvas, EP_EDITTEXT, 1, R);
  RestoreDC(dc, saved);
}

void TdxBarCustomizationFormXPPainter::DrawDropDownPart(TCanvas* ACanvas, TRect R, bool ASelected) const {
  FillWith(ACanvas, R, BackgroundColor(ASelected, nullptr));
  // The theme state is the same whether or not the entry is selected; only the fill beneath
  // changes.
  DrawThemePart(tciToolBar, ACanvas, TP_BUTTON, kHot, R);
}

void TdxBarCustomizationFormXPPainter::PaintGlyph(TCanvas* ACanvas, const TRect& AGlyphRect, bool ASelected,
                                                  TdxBarItem* AItem) const {
  // Drawn before the glyph, which goes on top. Selected items that are not buttons get their glyph
  // without the themed face.
  if (ASelected && dynamic_cast<TdxBarButton*>(AItem)) DrawThemePart(tciToolBar, ACanvas, TP_BUTTON, kHot, AGlyphRect);
  DrawItemGlyph(ACanvas, AGlyphRect, AItem, nullptr);
}

void TdxBarCustomizationFormXPPainter::DrawComboButton(TCanvas* ACanvas, TColor /*AColor*/, bool /*ASelected*/,
                                                       const TRect& R) const {
  DrawThemePart(tciComboBox, ACanvas, CP_DROPDOWNBUTTON, 1, R);
}

void TdxBarCustomizationFormXPPainter::DrawFocus(TCanvas* ACanvas, const TRect& R, TdxBarItem* AItem) const {
  TRect r = R;
  // The focus starts to the right of the square glyph cell: in an entry 22 high the left edge
  // moves by 23. Edits have no such cell, and neither they nor items without a glyph are shifted.
  if (!dynamic_cast<TdxBarEdit*>(AItem) && HasGlyph(AItem)) r.Left += Height(R) + 1;
  TdxBarCustomizationFormPainter::DrawFocus(ACanvas, r, AItem);
}

// ---- the choice -------------------------------------------------------------------------------

TdxBarCustomizationFormPainterClass dxBarCustomizationFormPainterClass(TdxBarPainterClass APainterClass) {
  // The classes are compared for identity, not descent, so a bar painter derived from one of these
  // gets the standard look unless it is added here.
  if (APainterClass == TdxBarOffice11Painter::StaticClass()) return TdxBarCustomizationFormOffice11Painter::Class();
  if (APainterClass == TdxBarFlatPainter::StaticClass()) return TdxBarCustomizationFormFlatPainter::Class();
  if (APainterClass == TdxBarXPPainter::StaticClass()) return TdxBarCustomizationFormXPPainter::Class();
  return TdxBarCustomizationFormStandardPainter::Class();
}
