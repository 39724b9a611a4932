/*
 * Measures and paints the contents of a hint, either as one framed text or as a stack of
 * screen-tip bands. CreateScreenTipStyleHintViewInfo picks between the two for painters that use
 * the tip style. Calculate must run before PaintHint, because it fills the bounds and, for a
 * screen tip, builds the bands that painting walks through. Each band in turn is measured by
 * CalcHeight and then placed by Layout, which reuses the sizes just stored. Measuring and painting
 * set up the same fonts, so the text fits the room reserved for it.
 */
#include "ui/bars/BarHintViewInfo.h"

#include <algorithm>
#include <cmath>

#include "platform/classes/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "ui/bars/BarDrawing.h"
#include "ui/bars/BarHintWindow.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarRoutines.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/graphics/PaintCanvasLevel.h"

using namespace win;

namespace {

constexpr TColor kDefaultColor = static_cast<TColor>(0x20000000);  // clDefault

// Raw GDI calls bypass the canvas, so its font must be selected into the DC first. Call this after
// the last font change; a handle fetched earlier may still carry the old font.
HDC FontReadyDC(TCanvas* Canvas) {
  Canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
  return Canvas->Handle();
}

}  // namespace

// ---- base ---------------------------------------------------------------------------------------

void TdxBarCustomHintViewInfo::PrepareWindow(TdxBarHintWindow* Window) {
  // The mode is set first so that a handle created by the next call finds it in place.
  // IsScreenTipStyle is virtual, so derived presentations need not override this method just to
  // switch the mode.
  Window->SetScreenTipMode(IsScreenTipStyle());
  Window->HandleNeeded();
}

// ---- plain hint ---------------------------------------------------------------------------------

TdxBarHintViewInfo::TdxBarHintViewInfo(TdxBarManager* ABarManager, const String& AHint, const String& AShortCut,
                                       const TPoint& APosition)
    : TdxBarCustomHintViewInfo(ABarManager), FText(AHint.empty() ? String() : AHint + AShortCut), FPosition(APosition) {}

void TdxBarHintViewInfo::Calculate(TCanvas* Canvas) {
  // The constructor drops the shortcut when the hint is empty, so a shortcut alone shows nothing.
  if (FText.empty()) {
    FBounds = TRect();
    return;
  }
  const RECT work = WorkAreaAt(POINT{FPosition.X, FPosition.Y});
  // The width of the work area at FPosition is the wrapping limit; DT_CALCRECT then shrinks the
  // rectangle to the text, so a short hint stays narrow.
  RECT r{0, 0, work.right - work.left, 0};
  DrawText(FontReadyDC(Canvas), FText.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
  TSize size(r.right - r.left, r.bottom - r.top);
  AddFrame(size);
  FBounds = TRect(0, 0, size.cx, size.cy);
}

// Works together with TextRect, and overrides must change as a pair. A text of 100 x 13 gives a
// box of 106 x 19, and TextRect then yields (3, 3, 105, 18), which is 102 x 15 and leaves the text
// two spare pixels each way.
void TdxBarHintViewInfo::AddFrame(TSize& Size) {
  Size.cx += 6;
  Size.cy += 6;
}

void TdxBarHintViewInfo::TextRect(TRect& R) { R = TRect(FBounds.Left + 3, FBounds.Top + 3, FBounds.Right - 1, FBounds.Bottom - 1); }

void TdxBarHintViewInfo::DrawHintText(TCanvas* Canvas) {
  TRect r;
  TextRect(r);
  RECT rect = r;
  HDC dc = FontReadyDC(Canvas);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(Canvas->Font()->Color()));
  DrawText(dc, FText.c_str(), -1, &rect, DT_NOPREFIX | DT_NOCLIP | DT_WORDBREAK);
  SetBkMode(dc, oldMode);
}

void TdxBarHintViewInfo::PaintHint(TCanvas* Canvas) {
  RECT r = FBounds;
  DrawEdge(Canvas->Handle(), &r, BDR_RAISEDOUTER, BF_RECT);
  DrawHintText(Canvas);
}

void TdxBarHintViewInfo::PrepareWindow(TdxBarHintWindow* Window) {
  TdxBarCustomHintViewInfo::PrepareWindow(Window);
  Window->SetCaption(FText);
  ApplyFont(Window);
  Window->SetColor(Application ? Application->HintColor() : clInfoBk);
}

void TdxBarHintViewInfo::ApplyFont(TdxBarHintWindow* Window) {
  // The font is set on the window's own canvas, so it has to be in place before Calculate measures
  // with that canvas.
  TFont* font = Window->Canvas()->Font();
  if (!FBarManager || FBarManager->UseSystemFont()) {
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
      font->SetHandle(CreateFontIndirect(&metrics.lfStatusFont));
    else
      font->SetSize(8);
  } else {
    font->Assign(FBarManager->Font());
  }
  // The colour comes last because assigning the manager's font brings that font's colour along.
  if (Screen) font->SetColor(Screen->HintFont()->Color());
}

// ---- plain hint in the screen-tip style ---------------------------------------------------------

TdxBarLikeHintScreenTipViewInfo::TdxBarLikeHintScreenTipViewInfo(TdxBarManager* ABarManager, const String& AHint,
                                                                 const String& AShortCut, const TPoint& APosition,
                                                                 TdxBarPainter* APainter)
    : TdxBarHintViewInfo(ABarManager, AHint, AShortCut, APosition), FPainter(APainter) {}

// The frame totals 11 each way, the base's 6 plus 5, and TextRect takes exactly that off again: a
// text of 100 x 13 gives 111 x 24, and the text goes to (5, 6, 105, 19).
void TdxBarLikeHintScreenTipViewInfo::AddFrame(TSize& Size) {
  TdxBarHintViewInfo::AddFrame(Size);
  Size.cx += 5;
  Size.cy += 5;
}

void TdxBarLikeHintScreenTipViewInfo::TextRect(TRect& R) {
  R = TRect(FBounds.Left + 5, FBounds.Top + 6, FBounds.Right - 6, FBounds.Bottom - 5);
}

void TdxBarLikeHintScreenTipViewInfo::PaintHint(TCanvas* Canvas) {
  TcxPaintCanvasLevel level(Canvas);
  TCanvas* canvas = level.Canvas()->Canvas();
  if (FPainter) {
    const TColor title = FPainter->ScreenTipTitleColor();
    // DrawHintText takes its colour from the canvas font, so the painter's title colour must be
    // set before it runs. kDefaultColor means the painter has no preference and the font's colour
    // stays.
    if (title != kDefaultColor) canvas->Font()->SetColor(title);
    FPainter->DrawScreenTipBackground(canvas->Handle(), FBounds);
  }
  DrawHintText(canvas);
}

// ---- screen-tip bands ---------------------------------------------------------------------------

TdxBarScreenTipBandViewInfo::TdxBarScreenTipBandViewInfo(TdxBarCustomScreenTipBand* ABand, const String& AHintText,
                                                         const String& AShortCut)
    : FBand(ABand), FHintText(AHintText), FShortCut(AShortCut) {}

String TdxBarScreenTipBandViewInfo::DisplayText() const {
  if (FBand->BandType() != stbHeader) return FBand->Text();
  return (FHintText.empty() ? FBand->Text() : FHintText) + FShortCut;
}

// The gap at both sides of the band and also between text and picture, so a band with a picture
// uses it three times.
int TdxBarScreenTipBandViewInfo::Margin() const { return ScaleByScreenDpi(FBand->BandType() == stbDescription ? 14 : 6); }

int TdxBarScreenTipBandViewInfo::GlyphAreaWidth() const {
  // In a description the area and its margin together take 108 before scaling: 108 - 14 = 94.
  // Header and footer reserve 16.
  return FBand->BandType() == stbDescription ? ScaleByScreenDpi(108) - Margin() : ScaleByScreenDpi(16);
}

int TdxBarScreenTipBandViewInfo::VerticalInset(TdxBarPainter* Painter) const {
  if (FBand->BandType() != stbFooter) return ScaleByScreenDpi(6);
  // The footer's inset includes the height of the separator drawn at its top. Without a painter
  // that height is taken as 3, giving 9 before scaling. The inset is applied above and below
  // alike.
  return ScaleByScreenDpi((Painter ? Painter->ScreenTipBandIndent() : 3) + 6);
}

void TdxBarScreenTipBandViewInfo::ApplyFont(TCanvas* Canvas, TdxBarPainter* Painter) {
  TFont* font = Canvas->Font();
  if (TFont* own = FBand->DrawFont())
    font->Assign(own);
  else
    TdxBarScreenTipRepository::AssignDefaultFont(font, FBand->BandType());
  // A colour chosen for the band itself wins; the painter's is used only while the band keeps the
  // default. This follows the font assignment, which would otherwise overwrite it.
  if (Painter && FBand->UsesDefaultColor()) {
    const TColor color =
        FBand->BandType() == stbDescription ? Painter->ScreenTipDescriptionColor() : Painter->ScreenTipTitleColor();
    if (color != kDefaultColor) font->SetColor(color);
  }
}

int TdxBarScreenTipBandViewInfo::CalcHeight(TCanvas* Canvas, int Width, TdxBarPainter* Painter) {
  FWidth = Width;
  const String text = DisplayText();
  const bool glyph = FBand->HasGlyph();
  if (!glyph && text.empty()) {
    FGlyphSize = FTextSize = TSize();
    // Returns before the insets are added, so an empty band takes no height at all.
    return 0;
  }
  const int margin = Margin();
  const int area = GlyphAreaWidth();
  FGlyphSize = TSize();
  if (glyph) {
    const int w = FBand->Glyph()->Width(), h = FBand->Glyph()->Height();
    // Pictures are only ever scaled down, keeping their proportions: 200 x 100 in an area of 94
    // becomes 94 x 47. A narrower one keeps its size however tall it is.
    if (w < area)
      FGlyphSize = TSize(w, h);
    else
      FGlyphSize = TSize(area, static_cast<int>(std::nearbyint(static_cast<double>(area) * h / w)));
  }
  FTextSize = TSize();
  if (!text.empty()) {
    ApplyFont(Canvas, Painter);
    UINT flags = DT_CALCRECT | DT_NOPREFIX;
    // Only descriptions wrap to the room. Header and footer are measured at their natural width,
    // which Calculate needs to widen the tip for the header.
    if (FBand->BandType() == stbDescription) flags |= DT_WORDBREAK | DT_EDITCONTROL;
    // A tip narrower than its margins measures against no room rather than a negative one.
    const int room = std::max(0, Width - 2 * margin - (glyph ? area + margin : 0));
    RECT r{0, 0, room, 0};
    DrawText(FontReadyDC(Canvas), text.c_str(), -1, &r, flags);
    FTextSize = TSize(r.right - r.left, r.bottom - r.top);
  }
  return std::max(FGlyphSize.cy, FTextSize.cy) + 2 * VerticalInset(Painter);
}

// Needs the sizes stored by CalcHeight, and H must be the height it returned. Width may be larger
// than the measured one, as happens when the header widens the tip.
void TdxBarScreenTipBandViewInfo::Layout(int Width, int Top, TdxBarPainter* Painter, int H) {
  FWidth = Width;
  FTop = Top;
  const int margin = Margin();
  const int area = GlyphAreaWidth();
  const int inset = VerticalInset(Painter);
  const bool glyph = FBand->HasGlyph();
  const bool right = FBand->TextAlign() == stbtaRight;

  FTextBounds.Top = Top + inset;
  FTextBounds.Bottom = FTextBounds.Top + FTextSize.cy;
  // Right alignment swaps the sides: the picture's area moves to the left and the text starts
  // after it. For a description 210 wide with a picture, unscaled, the text runs from 14 + 94 + 14
  // = 122 to 196, the same 74 that CalcHeight measured against.
  if (right) {
    FTextBounds.Left = margin + (glyph ? area + margin : 0);
    FTextBounds.Right = Width - margin;
  } else {
    FTextBounds.Left = margin;
    FTextBounds.Right = margin + FTextSize.cx;
  }

  FGlyphBounds = TRect();
  if (glyph) {
    const int areaLeft = right ? margin : Width - margin - area;
    // The picture is centred across its area. In a description it starts level with the text,
    // since that may run to many lines; elsewhere it is centred in the band's height.
    const int left = areaLeft + (area - FGlyphSize.cx) / 2;
    const int top = FBand->BandType() == stbDescription ? Top + inset : Top + (H - FGlyphSize.cy) / 2;
    FGlyphBounds = TRect(left, top, left + FGlyphSize.cx, top + FGlyphSize.cy);
  }
}

void TdxBarScreenTipBandViewInfo::Paint(TcxCanvas* Canvas, TdxBarPainter* Painter) {
  TCanvas* canvas = Canvas->Canvas();
  const String text = DisplayText();
  if (!text.empty()) {
    ApplyFont(canvas, Painter);
    HDC dc = FontReadyDC(canvas);
    RECT r = FTextBounds;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(canvas->Font()->Color()));
    DrawText(dc, text.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    SetBkMode(dc, oldMode);
  }
  if (FBand->HasGlyph()) DrawGlyphEnabled(canvas->Handle(), FGlyphBounds, FBand->Glyph(), true);
  if (FBand->BandType() == stbFooter && Painter)
    Painter->DrawScreenTipSeparator(canvas->Handle(), TRect(5, FTop, FWidth - 5, FTop + Painter->ScreenTipBandIndent()));
}

// ---- screen tip ---------------------------------------------------------------------------------

TdxBarScreenTipViewInfo::TdxBarScreenTipViewInfo(TdxBarScreenTip* AScreenTip, const String& AShortCut,
                                                 const String& AHint, TdxBarPainter* APainter,
                                                 TdxBarManager* ABarManager)
    : TdxBarCustomHintViewInfo(ABarManager),
      FPainter(APainter),
      FScreenTip(AScreenTip),
      FHintText(AScreenTip && AScreenTip->UseHintAsHeader() ? AHint : String()),
      FShortCut(AShortCut) {}

TdxBarScreenTipViewInfo::~TdxBarScreenTipViewInfo() { ClearBands(); }

void TdxBarScreenTipViewInfo::ClearBands() {
  for (TdxBarScreenTipBandViewInfo* band : FBands) delete band;
  FBands.clear();
}

TdxBarScreenTipBandViewInfo* TdxBarScreenTipViewInfo::CreateBandViewInfo(TdxBarCustomScreenTipBand* Band) {
  return new TdxBarScreenTipBandViewInfo(Band, FHintText, FShortCut);
}

void TdxBarScreenTipViewInfo::Calculate(TCanvas* Canvas) {
  // The bands are owned here as raw pointers, so a repeated Calculate frees the previous set
  // first. Pointers obtained through Bands do not outlive that.
  ClearBands();
  FBounds = TRect();
  if (!FScreenTip) return;
  FWidth = FScreenTip->EffectiveWidth();
  FBands.reserve(3);  // no allocation between making a band's view info and keeping it
  int top = 0;
  // The header must come first: it may increase FWidth, and the bands after it are measured and
  // placed with the new width.
  for (TdxBarScreenTipBandType type : {stbHeader, stbDescription, stbFooter}) {
    TdxBarCustomScreenTipBand* band = FScreenTip->BandForDisplay(type);
    // A hint text can bring up a header that has no text of its own, but a shortcut alone cannot.
    // Skipped bands leave no gap in FBands, so index 0 may be the description.
    const bool shown = !band->Text().empty() || band->HasGlyph() || (type == stbHeader && !FHintText.empty());
    if (!shown) continue;
    TdxBarScreenTipBandViewInfo* info = CreateBandViewInfo(band);
    FBands.push_back(info);
    const int h = info->CalcHeight(Canvas, FWidth, FPainter);
    if (type == stbHeader) {
      // The header stays on one line: the tip widens to its text beside the picture's area.
      const int margin = info->Margin();
      const int needed = 2 * margin + info->TextSize().cx + (band->HasGlyph() ? info->GlyphAreaWidth() + margin : 0);
      // A header text 250 wide without a picture needs 2 * 6 + 250 = 262 unscaled, so a tip 210
      // wide grows to 262; a picture adds another 16 + 6. The width never shrinks below the tip's
      // own.
      FWidth = std::max(FWidth, needed);
    }
    info->Layout(FWidth, top, FPainter, h);
    top += h;
  }
  FBounds = TRect(0, 0, FWidth, top);
}

void TdxBarScreenTipViewInfo::PaintHint(TCanvas* Canvas) {
  TcxPaintCanvasLevel level(Canvas);
  // The background goes first, since the bands draw their text transparently over it.
  if (FPainter) FPainter->DrawScreenTipBackground(level.Canvas()->Canvas()->Handle(), FBounds);
  for (TdxBarScreenTipBandViewInfo* band : FBands) band->Paint(level.Canvas(), FPainter);
}

// ---- the painters' factory ----------------------------------------------------------------------

TdxBarCustomHintViewInfo* CreateScreenTipStyleHintViewInfo(TdxBarPainter* Painter, TdxBarManager* Manager,
                                                           const String& Hint, const String& ShortCut,
                                                           TdxBarScreenTip* ScreenTip) {
  TdxBarScreenTipRepository* repository = ScreenTip ? ScreenTip->Repository() : nullptr;
  // A tip without a repository counts as showing descriptions.
  if (ScreenTip && (!repository || repository->ShowDescription()))
    return new TdxBarScreenTipViewInfo(ScreenTip, ShortCut, Hint, Painter, Manager);
  String text = Hint;
  // The header replaces the hint only if the tip does not ask for the hint and has a header text;
  // otherwise the hint stays, even when empty.
  if (ScreenTip && !ScreenTip->UseHintAsHeader() && !ScreenTip->Header()->Text().empty())
    text = ScreenTip->Header()->Text();
  POINT cursor{};
  // The cursor position serves Calculate in finding the work area that limits the text's width.
  GetCursorPos(&cursor);
  return new TdxBarLikeHintScreenTipViewInfo(Manager, text, ShortCut, TPoint(cursor.x, cursor.y), Painter);
}
