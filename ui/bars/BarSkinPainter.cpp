/*
 * Paints bars, docks, menus, item frames and edits with the elements of a skin. A drawing method
 * looks its element up through SkinInfo and Element and hands it to DrawElement or one of its
 * clipping variants; where the skin has none, it falls back on the base painter or draws nothing.
 * A docked bar is composed as one window-sized picture, of which the client fill and the frame
 * each show their part through a clip. Grip, mark and inset sizes come from the same elements that
 * get painted, so measuring and drawing have to change together. The start routine at the end
 * makes this class the default bar painter.
 */
#include "ui/bars/BarSkinPainter.h"

#include <algorithm>

#include "ui/bars/BarHintViewInfo.h"
#include "ui/bars/BarItemControl.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarOffice11Painter.h"
#include "ui/bars/BarStandardPainter.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/graphics/PaintCanvasLevel.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/foundation/painters/Fader.h"
#include "ui/skins/SkinInfo.h"
#include "ui/skins/SkinLookAndFeelPainter.h"

using namespace win;
using namespace dxbar;

namespace {

// A level of the DC's state (clip, origins, objects) for one drawing step, given back also when
// the step raises.
class TDCLevel {
 public:
  // SaveDC's return value names this exact level, so RestoreDC also drops levels that were saved
  // above it and not given back.
  explicit TDCLevel(HDC DC) : FDC(DC), FSaved(SaveDC(DC)) {}
  ~TDCLevel() { RestoreDC(FDC, FSaved); }
  TDCLevel(const TDCLevel&) = delete;
  TDCLevel& operator=(const TDCLevel&) = delete;

 private:
  HDC FDC;
  int FSaved;
};

// A missing element yields zero offsets, which turns Shrunk and Grown into plain copies of their
// rectangle.
TRect OffsetsOf(TdxSkinElement* E) { return E ? E->ContentOffset()->Rect() : TRect{}; }
// Insets are taken off side by side: {0, 0, 100, 20} with {2, 1, 2, 1} gives {2, 1, 98, 19}.
// Nothing stops the result from turning inside out when the insets exceed the rectangle.
TRect Shrunk(const TRect& R, const TRect& O) { return {R.Left + O.Left, R.Top + O.Top, R.Right - O.Right, R.Bottom - O.Bottom}; }
// The inverse of Shrunk with the same offsets: {2, 1, 98, 19} with {2, 1, 2, 1} gives {0, 0, 100,
// 20} again.
TRect Grown(const TRect& R, const TRect& O) { return {R.Left - O.Left, R.Top - O.Top, R.Right + O.Right, R.Bottom + O.Bottom}; }
bool ValidColor(TColor C) { return C != clDefault && C != clNone; }

// The bar's own bitmap counts first, then the one its manager shares among bars. A true answer
// sends the background fills to the base painter instead of the skin.
bool HasBackgroundPicture(TCustomdxBarControl* Bar) {
  TBitmap* own = Bar->BackgroundBitmap();
  if (own && !own->Empty()) return true;
  TdxBarManager* manager = Bar->BarManager();
  TBitmap* shared = manager ? manager->Backgrounds()->Bar() : nullptr;
  return shared && !shared->Empty();
}

// Where the client area's origin lies in the window.
TPoint ClientOrigin(TdxBarPainter* Painter, TCustomdxBarControl* Bar) {
  // With a window, the origin is measured on screen: a window at x 100 whose client area starts at
  // x 110 gives 10. Without a handle there is nothing to measure, so the left and top insets of
  // the computed layout stand in.
  if (Bar->HandleAllocated()) {
    RECT window{};
    GetWindowRect(Bar->Handle(), &window);
    POINT origin{0, 0};
    ClientToScreen(Bar->Handle(), &origin);
    return {origin.x - window.left, origin.y - window.top};
  }
  TRect insets;
  Painter->CalcBarNonClient(Bar, Bar->DockingStyleIndex(), insets, Bar->SizeGrip());
  return {insets.Left, insets.Top};
}

// The window's client area; the given rectangle for a window not sized yet.
TRect ClientOrGiven(TCustomdxBarControl* Bar, const TRect& R) {
  // Both dimensions must be positive; a client area with width but no height also falls back to
  // the given rectangle.
  const RECT c = Bar->ClientRect();
  return c.right > c.left && c.bottom > c.top ? TRect(c.left, c.top, c.right, c.bottom) : R;
}

// The order of the tests is the precedence: disabled beats pressed, and pressed beats hot.
TcxButtonState EditButtonState(bool Enabled, bool Pressed, bool Selected) {
  if (!Enabled) return cxbsDisabled;
  if (Pressed) return cxbsPressed;
  return Selected ? cxbsHot : cxbsNormal;
}

// Starts of the unit not yet matched by a shutdown; the default painter class changes only on the
// steps from 0 to 1 and from 1 to 0.
int gSkinPainterStarts = 0;

}  // namespace

// The cache list belongs to the painter and lives exactly as long; ComposeBarBackground draws bar
// elements through it.
TdxBarSkinPainter::TdxBarSkinPainter() : FElementCache(new TdxSkinElementCacheList) {}

TdxBarSkinPainter::~TdxBarSkinPainter() { delete FElementCache; }

// ---- skin lookup ----------------------------------------------------------------------------------

TdxSkinInfo* TdxBarSkinPainter::SkinInfo() const {
  // The skin is looked up again on every call and no pointer is kept here, so a change of
  // FSkinPainter takes effect with the next drawing step. The answer is null without a skin
  // painter or registry, for an unregistered painter, and for registered data of another type.
  TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry();
  TObject* info = nullptr;
  if (!FSkinPainter || !registry || !registry->InfoOfPainter(FSkinPainter, info)) return nullptr;
  return dynamic_cast<TdxSkinInfo*>(info);
}

// Takes a pointer to member, so that the null check for a missing skin stands in one place. The
// element itself may be null as well, and callers must expect that.
TdxSkinElement* TdxBarSkinPainter::Element(TdxSkinElement* TdxSkinInfo::*Member) const {
  TdxSkinInfo* info = SkinInfo();
  return info ? info->*Member : nullptr;
}

TdxSkinElement* TdxBarSkinPainter::ToolbarElement(bool Vertical) const {
  return Element(Vertical ? &TdxSkinInfo::BarsBarVertical : &TdxSkinInfo::BarsBar);
}

// A horizontal main menu prefers its own element but falls back to the toolbar's. A vertical one
// goes straight to the vertical toolbar element.
TdxSkinElement* TdxBarSkinPainter::MarkElement(bool MainMenu, bool Vertical) const {
  if (MainMenu && !Vertical)
    if (TdxSkinElement* e = Element(&TdxSkinInfo::BarsMainMenuCustomize)) return e;
  return Element(Vertical ? &TdxSkinInfo::BarsBarCustomizeVertical : &TdxSkinInfo::BarsBarCustomize);
}

// Unlike MarkElement there is no fallback here: a horizontal main menu without its own grip
// element gets null, which GripWidthOf turns into a width of 0.
TdxSkinElement* TdxBarSkinPainter::GripElement(bool MainMenu, bool Vertical) const {
  if (MainMenu && !Vertical) return Element(&TdxSkinInfo::BarsMainMenuDrag);
  return Element(Vertical ? &TdxSkinInfo::BarsBarDragGripVertical : &TdxSkinInfo::BarsBarDragGrip);
}

TdxSkinElement* TdxBarSkinPainter::SeparatorElement(bool Vertical) const {
  return Element(Vertical ? &TdxSkinInfo::BarsBarSeparatorVertical : &TdxSkinInfo::BarsBarSeparator);
}

// A vertical main menu shares the vertical toolbar's element.
TdxSkinElement* TdxBarSkinPainter::MainMenuElement(bool Vertical) const {
  return Element(Vertical ? &TdxSkinInfo::BarsBarVertical : &TdxSkinInfo::BarsMainMenu);
}

// 0 is minimize and 1 is restore; every other value ends up as close.
TdxSkinElement* TdxBarSkinPainter::MDIButtonElement(int Kind) const {
  if (Kind == 0) return Element(&TdxSkinInfo::BarsMDIButtonMinimize);
  if (Kind == 1) return Element(&TdxSkinInfo::BarsMDIButtonRestore);
  return Element(&TdxSkinInfo::BarsMDIButtonClose);
}

// Docking styles 1 and 3 are the vertical ones, 2 and 4 the horizontal ones, and 0 is a floating
// bar. A null bar counts as 0 and so as horizontal.
bool TdxBarSkinPainter::IsVerticalBar(TB* Bar) {
  const int style = Bar ? Bar->DockingStyleIndex() : 0;
  return style == 1 || style == 3;
}

// The kinds are tested in a fixed order, with the plain toolbar as what remains. Vertical is a
// parameter because DockedBarInsets asks about a docking style that need not be the bar's present
// one; it matters only for main menus and toolbars.
TdxSkinElement* TdxBarSkinPainter::ControlElement(TB* Bar, bool Vertical) const {
  if (!Bar) return nullptr;
  if (Bar->IsMenu()) return Element(&TdxSkinInfo::BarsPopupMenu);
  if (Bar->IsMainMenu()) return MainMenuElement(Vertical);
  if (Bar->IsStatusBar()) return Element(&TdxSkinInfo::BarsStatusBar);
  return ToolbarElement(Vertical);
}

TdxSkinElement* TdxBarSkinPainter::ControlElement(TB* Bar) const { return ControlElement(Bar, IsVerticalBar(Bar)); }

// Finds the element whose text colours apply, which need not be the one that paints the bar: a
// vertical main menu is painted with the vertical toolbar element but takes its text colour from
// the horizontal one.
TdxSkinElement* TdxBarSkinPainter::TextElement(TB* Bar) const {
  if (!Bar) return nullptr;
  TdxSkinElement* e = Bar->IsMainMenu() && IsVerticalBar(Bar) ? Element(&TdxSkinInfo::BarsBar) : ControlElement(Bar, false);
  // A horizontal toolbar without a border takes the dock's text colour. Such a bar also skips the
  // composed skin picture in FillDockedBarBackground.
  if (e && e == ToolbarElement(IsVerticalBar(Bar)) && dynamic_cast<TdxBarControl*>(Bar) && Bar->BorderStyleIndex() == 0)
    return Element(&TdxSkinInfo::BarsDock);
  return e;
}

// Color is written only on success, so a caller can go on with its previous value. A property that
// is missing, is not a colour, or holds clDefault or clNone counts as no hot colour.
bool TdxBarSkinPainter::HotTextColor(TdxSkinElement* E, TColor& Color) {
  TdxSkinColor* hot = E ? dynamic_cast<TdxSkinColor*>(E->PropertyByName("TextColorHot")) : nullptr;
  if (!hot || !ValidColor(hot->Value())) return false;
  Color = hot->Value();
  return true;
}

// A minimum size set in the skin wins over the size of the image; a missing element measures 0 by
// 0, so the part it stands for takes no room.
TSize TdxBarSkinPainter::ElementSize(TdxSkinElement* E) {
  if (!E) return {0, 0};
  if (!E->MinSize()->IsZero()) return E->MinSize()->CurrentSize();
  return TSize(E->ImageSize());
}

int TdxBarSkinPainter::GripWidthOf(TB* Bar) const {
  return ElementSize(GripElement(Bar && Bar->IsMainMenu(), IsVerticalBar(Bar))).cx;
}

// The horizontal element is measured for vertical bars too. MarkBounds uses this one number as the
// mark's width on a horizontal bar and as its height on a vertical one.
int TdxBarSkinPainter::MarkSizeOf(TB* Bar) const { return ElementSize(MarkElement(Bar && Bar->IsMainMenu(), false)).cx; }

// Answers whether the bar's text has a hot colour of its own; the colour that was found is
// dropped.
bool TdxBarSkinPainter::ButtonQueryHook(TB* Bar) {
  TColor hot = clNone;
  return ControlElement(Bar) && HotTextColor(TextElement(Bar), hot);
}

// A selected item tries the hot colour first and otherwise shares the normal text colour. The
// result can still be clDefault, which ItemTextColors filters out; on false Color is untouched.
bool TdxBarSkinPainter::BarTextColor(TB* Bar, bool Selected, TColor& Color) const {
  if (!ControlElement(Bar)) return false;
  TdxSkinElement* text = TextElement(Bar);
  if (!text) return false;
  if (Selected && HotTextColor(text, Color)) return true;
  Color = text->TextColor();
  return true;
}

// ---- drawing primitives ---------------------------------------------------------------------------

bool TdxBarSkinPainter::DrawElement(TdxSkinElement* E, HDC DC, TdxSkinElementState State, int ImageIndex,
                                    const TRect& R) {
  // The false answer lets a caller go on to the base painter in the same expression, as
  // FillStatusBarTopBand does.
  if (!E) return false;
  // The last frame of the strip is count - 1: an index at the count would lie past it.
  E->Draw(DC, R, std::clamp(ImageIndex, 0, std::max(E->ImageCount() - 1, 0)), State);
  return true;
}

// Shows only the element's content area in R. The element is drawn larger by its content offsets
// and its border is clipped away: with offsets of 2, R {10, 10, 50, 30} is drawn as {8, 8, 52, 32}
// and cut back to R.
bool TdxBarSkinPainter::DrawElementOutside(TdxSkinElement* E, HDC DC, TdxSkinElementState State, int ImageIndex,
                                           const TRect& R) {
  if (!E) return false;
  TDCLevel level(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  DrawElement(E, DC, State, ImageIndex, Grown(R, OffsetsOf(E)));
  return true;
}

// The counterpart of DrawElementOutside: the content area is excluded from the clip, so only the
// ring between R and its content offsets is painted.
bool TdxBarSkinPainter::DrawElementFrame(TdxSkinElement* E, HDC DC, TdxSkinElementState State, int ImageIndex,
                                         const TRect& R) {
  if (!E) return false;
  TDCLevel level(DC);
  ExcludeRect(DC, Shrunk(R, OffsetsOf(E)));
  DrawElement(E, DC, State, ImageIndex, R);
  return true;
}

void TdxBarSkinPainter::DrawElementClipped(TdxSkinElement* E, HDC DC, TdxSkinElementState State, const TRect& R) {
  if (!E || IsEmpty(R)) return;
  const TRect margins = E->Image()->Margins()->Rect();
  TRect r = R;
  // A rectangle narrower than both image margins cannot hold them side by side, so the drawing is
  // extended to the left. With margins of 4 and 4 and a width of 6, the left edge moves out by 2,
  // and the clip to R then shows the right 6 of 8 pixels.
  if (Width(r) < margins.Left + margins.Right) r.Left = r.Right - (margins.Left + margins.Right);
  TdxBarClipKeeper keep(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  DrawElement(E, DC, State, 0, r);
}

void TdxBarSkinPainter::PaintParentIfTranslucent(HDC DC, const TRect& R, TdxSkinElement* E, TB* Bar) {
  // An opaque element covers R by itself and needs nothing below. A null element does not return
  // here: the parent's background then becomes the whole picture.
  if (E && !E->NeedsAlphaBlend()) return;
  if (!Bar || IsEmpty(R)) return;
  // The site's background straight away: going through the bar's own fill would come back here.
  if (TdxDockControl* dock = Bar->DockControl()) {
    // The origin is R moved by the bar's place in the dock: for a bar at (30, 2), the bar's corner
    // is read from the dock picture at (30, 2). R therefore has to be in window coordinates, not
    // client ones.
    FillDockBackground(dock, DC, R, Offset(R, Bar->Left(), Bar->Top()), BarBkBrush(Bar), clNone);
    return;
  }
  Fill(DC, R, BarBkBrush(Bar));
}

// Builds the picture of the whole bar window in the bar's temporary bitmap and copies it to R,
// which must be the full window rectangle in DC coordinates. Background, mark and grip each get
// their own strip. SkipOverlays leaves the mark and grip strips of the bitmap as they were.
// Without a bitmap or with an empty R nothing is painted.
void TdxBarSkinPainter::ComposeBarBackground(TB* Bar, HDC DC, bool SkipOverlays, const TRect& R) {
  TBitmap* work = Bar ? Bar->BackgroundTempBitmap() : nullptr;
  const int w = Width(R), h = Height(R);
  if (!work || w <= 0 || h <= 0) return;
  if (work->Width() != w || work->Height() != h) work->SetSize(w, h);
  HDC bitmapDC = work->Canvas()->Handle();
  {
    // The inner block gives this level back before the copy at the end, so that an origin moved
    // while drawing does not shift what BitBlt reads.
    TDCLevel level(bitmapDC);
    const bool vertical = IsVerticalBar(Bar);
    // A bar without a border has no grip strip even if it says it shows a grip.
    const int grip = Bar->ShowsGrip() && Bar->BorderStyleIndex() != 0 ? GripWidthOf(Bar) : 0;
    TRect mark{};
    if (Bar->HasMark()) {
      TRect insets;
      // MarkBounds expects the client rectangle, while the bitmap covers the window. With a 200 by
      // 26 window and insets {10, 2, 3, 2}, the client is {10, 2, 197, 24}.
      CalcBarNonClient(Bar, Bar->DockingStyleIndex(), insets, Bar->SizeGrip());
      mark = MarkBounds(Bar, {insets.Left, insets.Top, w - insets.Right, h - insets.Bottom}, {});
    }
    // The background gets what grip and mark leave over. In a horizontal 200 by 26 window with a
    // grip of 8 and a mark 12 wide, that is {8, 0, 188, 26}. Without a mark the rectangle is empty
    // and takes nothing off.
    TRect area{0, 0, w, h};
    if (vertical) {
      area.Top += grip;
      area.Bottom -= Height(mark);
    } else {
      area.Left += grip;
      area.Right -= Width(mark);
    }
    TdxSkinElement* element = ControlElement(Bar);
    // The bitmap's corner is the window's: the parent is found by the bar's place in its site.
    if (!IsEmpty(area)) {
      // The parent has to go in first, because a translucent element blends with whatever the
      // bitmap already holds from an earlier paint.
      PaintParentIfTranslucent(bitmapDC, area, element, Bar);
      if (element) FElementCache->DrawElement(bitmapDC, element, area, esNormal, 0);
    }
    if (!SkipOverlays) {
      if (Bar->HasMark() && !IsEmpty(mark)) DrawMark(Bar, bitmapDC, Bar->MarkState() != 0, mark);
      if (grip > 0) {
        // The grip spans the full thickness of the window, frame included, at the top of a
        // vertical bar or the left of a horizontal one.
        const TRect gripRect = vertical ? TRect{0, 0, w, grip} : TRect{0, 0, grip, h};
        TdxSkinElement* gripElement = GripElement(Bar->IsMainMenu(), vertical);
        PaintParentIfTranslucent(bitmapDC, gripRect, gripElement, Bar);
        DrawElement(gripElement, bitmapDC, esNormal, 0, gripRect);
      }
    }
  }
  // The whole bitmap is copied; the clip that the callers set on DC decides which part of the
  // screen changes.
  BitBlt(DC, R.Left, R.Top, w, h, bitmapDC, 0, 0, SRCCOPY);
}

// Lays the parent below a translucent mark before drawing it, so that repainting the mark alone,
// for instance on a change to hot, does not blend it over its previous image.
void TdxBarSkinPainter::DrawMark(TB* Bar, HDC DC, bool Hot, const TRect& R) {
  TdxSkinElement* e = MarkElement(Bar->IsMainMenu(), IsVerticalBar(Bar));
  PaintParentIfTranslucent(DC, R, e, Bar);
  DrawElement(e, DC, Hot ? esHot : esNormal, 0, R);
}

// ButtonState 0 is active, 1 hot and 2 pressed, and values outside that range are clamped. A
// negative GlyphIndex draws the face alone, as DrawButtonFace asks for.
void TdxBarSkinPainter::DrawCaptionButton(HDC DC, const TRect& R, int ButtonState, int GlyphIndex) {
  static constexpr TdxSkinElementState kStates[3] = {esActive, esHot, esPressed};
  DrawElement(Element(&TdxSkinInfo::DockingDockWindowButton), DC, kStates[std::clamp(ButtonState, 0, 2)], 0, R);
  if (GlyphIndex >= 0) DrawElement(Element(&TdxSkinInfo::DockingDockWindowButtonGlyphs), DC, esNormal, GlyphIndex, R);
}

// In a menu only Enabled matters. Elsewhere an unselected item answers esChecked, because
// FillDropArrowPart gives an unselected item an element only when it is down. A selected button
// that is both down and pressed gives esCheckPressed; down but not pressed gives esHotCheck.
TdxSkinElementState TdxBarSkinPainter::SelectionState(TP& P) {
  if (P.InMenu()) return P.Enabled ? esHot : esDisabled;
  if (!P.IsSelected) return esChecked;
  auto* button = dynamic_cast<TBP*>(&P);
  const bool pressed = P.IsPressed || (button && button->DrawDownFrame);
  if (button && button->Down) return pressed ? esCheckPressed : esHotCheck;
  return pressed ? esPressed : esHot;
}

// Draws the item's fade image and tells whether that worked; on false the caller paints the state
// itself.
bool TdxBarSkinPainter::DrawFadingButton(TdxBarItemControl* C, HDC DC, bool IsSplit, const TRect& R) {
  IdxFadingElementData* fade = C ? C->FadingElementData() : nullptr;
  if (!fade) return false;
  TdxBarManager* manager = C->Parent() ? C->Parent()->BarManager() : nullptr;
  if (!IsSplit) return fade->DrawWorkImage(DC, R);
  TdxBarClipKeeper keep(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  // The fade image covers the whole split button, while R is only its main part. With R 23 wide
  // and an arrow part of 11, the image is laid out 34 wide and the clip keeps its left 23 pixels;
  // DrawFadingSplitPart shows the rest.
  const TRect whole{R.Left, R.Top, R.Right + DropArrowPartWidth(manager, false), R.Bottom};
  return fade->DrawWorkImage(DC, whole);
}

bool TdxBarSkinPainter::DrawFadingSplitPart(TBP& P, const TRect& R) {
  IdxFadingElementData* fade = P.OwnerControl ? P.OwnerControl->FadingElementData() : nullptr;
  if (!fade || !P.Canvas) return false;
  TRect part = R;
  // In the flat style outside menus the arrow part starts one pixel further left, so a part from
  // 23 to 34 is painted from 22.
  if (IsFlatStyle() && !P.InMenu()) part.Left -= 1;
  const int width = Width(P.OwnerControl->ItemRect());
  HDC dc = P.Canvas->Handle();
  TdxBarClipKeeper keep(dc);
  IntersectClipRect(dc, part.Left, part.Top, part.Right, part.Bottom);
  // The full-width image is aligned to the right edge of the part: for an item 34 wide whose part
  // ends at 34, it runs from 0 to 34, in line with the main part that DrawFadingButton paints.
  return fade->DrawWorkImage(dc, TRect{part.Right - width, part.Top, part.Right, part.Bottom});
}

// Repaints the piece of menu background that a translucent separator blends with.
void TdxBarSkinPainter::DrawMenuBackgroundUnder(HDC DC, const TRect& R) {
  TdxSkinElement* menu = Element(&TdxSkinInfo::BarsPopupMenu);
  if (!menu) return;
  const TRect margins = menu->Image()->Margins()->Rect();
  TdxSkinBorders* borders = menu->Borders();
  // On each side the larger of the image margin and the border's Thin() value is added, so that
  // the edges of the menu element fall outside R. The clip to R then leaves only the inner
  // surface.
  const TRect grow{std::max(margins.Left, borders->Left()->Thin()), std::max(margins.Top, borders->Top()->Thin()),
                   std::max(margins.Right, borders->Right()->Thin()), std::max(margins.Bottom, borders->Bottom()->Thin())};
  TDCLevel level(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  DrawElementOutside(menu, DC, esNormal, 0, Grown(R, grow));
}

// ---- fading -------------------------------------------------------------------------------------

void TdxBarSkinPainter::DrawMarkForFade(TCustomdxBarControl* BarControl, HDC DC, bool Hot, const TRect& R) {
  DrawMark(BarControl, DC, Hot, R);
}

// Paints the button as it looks in its present state: the main part through DrawGlyphFrame, then
// the arrow part. Without a canvas or an owning control there is nothing to draw on or to measure.
void TdxBarSkinPainter::DrawButtonForFade(TBP& P) {
  if (!P.Canvas || !P.OwnerControl) return;
  HDC dc = P.Canvas->Handle();
  const TRect bounds = P.OwnerControl->ItemRect();
  TRect main = bounds;
  // The main part stops where the arrow begins, while DrawDropDownPart below is given the full
  // bounds.
  if (P.HasDropDownPart) main.Right -= DropArrowPartWidth(ManagerOf(P), P.ViewSize != cvsSmall);
  const bool pressed = P.IsPressed || P.DrawDownFrame;
  const bool noGlyph = !P.ShowsGlyph() || !P.OwnerControl->HasImage();
  DrawGlyphFrame(P.OwnerControl, dc, ButtonBrush(P), false, main, P.PaintType, noGlyph, P.IsSelected, P.Down, pressed,
                 P.IsDropDown, P.HasDropDownPart);
  if (P.HasDropDownPart) DrawDropDownPart(P, dc, bounds);
}

// ---- toolbars, docks and floating windows ---------------------------------------------------------

void TdxBarSkinPainter::FillDockBackground(TdxDockControl* Dock, HDC DC, const TRect& R, const TRect& Origin,
                                           HBRUSH Brush, TColor Color) {
  // The dock's element is drawn once over the whole client area into the dock's cache, and each
  // request copies its piece from there. Origin is the place of R within the dock.
  TdxSkinElement* e = Element(&TdxSkinInfo::BarsDock);
  if (!Dock || !e) {
    TdxBarPainter::FillDockBackground(Dock, DC, R, Origin, Brush, Color);
    return;
  }
  TBitmap* cache = Dock->BackgroundCache();
  // The size is read only while the cache is empty, so a resized dock or a changed skin shows up
  // only after the cache has been emptied. A dock without an area returns with nothing painted.
  if (cache->Empty()) {
    const RECT client = Dock->ClientRect();
    const int w = client.right - client.left, h = client.bottom - client.top;
    if (w <= 0 || h <= 0) return;
    cache->SetSize(w, h);
    DrawElement(e, cache->Canvas()->Handle(), esNormal, 0, {0, 0, w, h});
  }
  BitBlt(DC, R.Left, R.Top, Width(R), Height(R), cache->Canvas()->Handle(), Origin.Left, Origin.Top, SRCCOPY);
}

// Bars without a border and bars with a background picture stay with the base painter; the others
// show their part of the composed window picture.
void TdxBarSkinPainter::FillDockedBarBackground(TB* Bar, HDC DC, const TRect& R, HBRUSH Brush) {
  if (Bar->BorderStyleIndex() == 0 || HasBackgroundPicture(Bar) || IsEmpty(R)) {
    TdxBarPainter::FillDockedBarBackground(Bar, DC, R, Brush);
    return;
  }
  // The whole window in client coordinates, so that client and frame compose the same picture.
  const TPoint origin = ClientOrigin(this, Bar);
  // For a 200 by 26 window whose client area starts at (10, 2), this is {-10, -2, 190, 24}.
  TRect whole{-origin.X, -origin.Y, Bar->Width() - origin.X, Bar->Height() - origin.Y};
  // A window not sized yet paints the rectangle it is given.
  if (Bar->Width() <= 0 || Bar->Height() <= 0) whole = R;
  TdxBarClipKeeper keep(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  const RECT client = Bar->ClientRect();
  // Grip and mark are drawn only when the whole client area or the whole window is asked for. A
  // smaller rectangle, such as the ground of a single item, gets the background alone.
  ComposeBarBackground(Bar, DC, R != TRect(client.left, client.top, client.right, client.bottom) && R != whole, whole);
}

void TdxBarSkinPainter::FillFloatBarBackground(TB* Bar, HDC DC, const TRect& R, HBRUSH Brush) {
  TdxSkinElement* e = Element(&TdxSkinInfo::BarsFloatBar);
  if (!e || HasBackgroundPicture(Bar)) {
    TdxBarPainter::FillFloatBarBackground(Bar, DC, R, Brush);
    return;
  }
  TdxBarClipKeeper keep(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  // The element is stretched over the whole client area and clipped to R, so a partial repaint
  // matches what surrounds it.
  DrawElement(e, DC, esNormal, 0, ClientOrGiven(Bar, R));
}

void TdxBarSkinPainter::DrawDockedBarFrame(TB* Bar, HDC DC, TRect& R, HBRUSH) {
  if (IsEmpty(R)) return;
  TRect insets;
  // The client area is cut out of the clip, which leaves the ring of the window frame. The picture
  // is composed with grip and mark, since both reach into that ring.
  CalcBarNonClient(Bar, Bar->DockingStyleIndex(), insets, Bar->SizeGrip());
  TdxBarClipKeeper keep(DC);
  ExcludeRect(DC, Shrunk(R, insets));
  ComposeBarBackground(Bar, DC, false, R);
}

TRect TdxBarSkinPainter::DockedBarInsets(TB* Bar, int DockingStyle) {
  // The orientation comes from the argument, so a layout for another docking style gets that
  // style's offsets.
  return OffsetsOf(ControlElement(Bar, DockingStyle == 1 || DockingStyle == 3));
}

TRect TdxBarSkinPainter::DockedBorderInsets(TB* Bar) {
  const int style = Bar->DockingStyleIndex();
  TRect r = DockedBarInsets(Bar, style);
  // The grip sits at the top of a vertical bar and at the left of a horizontal one, so only that
  // side grows by its width.
  if (Bar->ShowsGrip()) (style == 1 || style == 3 ? r.Top : r.Left) += GripWidthOf(Bar);
  return r;
}

void TdxBarSkinPainter::CalcBarNonClient(TB* Bar, int DockingStyle, TRect& Insets, bool WithSizeGrip) {
  TdxBarPainter::CalcBarNonClient(Bar, DockingStyle, Insets, WithSizeGrip);
  // The interface's grip size speaks for a plain toolbar; a main menu's grip may be another.
  if (DockingStyle == 0 || Bar->BorderStyleIndex() == 0 || !Bar->ShowsGrip()) return;
  // The base insets count the grip as GripSizeDocked(), so only the difference is added: with 6
  // there and a main menu grip of 9, the insets grow by 3. The difference can also be negative.
  const int delta = GripWidthOf(Bar) - GripSizeDocked();
  (DockingStyle == 2 || DockingStyle == 4 ? Insets.Left : Insets.Top) += delta;
}

// Answers without a bar, so it can only measure the horizontal toolbar's grip; GripWidthOf is the
// one that knows the bar.
int TdxBarSkinPainter::GripWidth() { return ElementSize(GripElement(false, false)).cx; }

int TdxBarSkinPainter::MarkSize() { return ElementSize(MarkElement(false, false)).cx; }

int TdxBarSkinPainter::ToolbarSeparatorSize() { return ElementSize(Element(&TdxSkinInfo::BarsBarSeparator)).cx; }

void TdxBarSkinPainter::DrawToolbarSeparator(TB* Bar, HDC DC, const TRect& R, bool Vertical, HBRUSH Brush) {
  // The bar's background goes first because the separator element may be translucent.
  FillBarBackgroundPart(Bar, DC, R, Brush);
  DrawElement(SeparatorElement(Vertical), DC, esNormal, 0, R);
}

void TdxBarSkinPainter::DrawMarkBackground(TB* Bar, HDC DC, const TRect& R, HBRUSH) {
  DrawMark(Bar, DC, Bar->MarkState() != 0, R);
}

// Returns the mark's rectangle in the coordinates of Client, but reaching beyond it into the
// frame, so painting it takes more than the client area. For a floating bar the base answer
// stands.
TRect TdxBarSkinPainter::MarkBounds(TB* Bar, const TRect& Client, const TRect& Caption) {
  TRect r = TdxBarPainter::MarkBounds(Bar, Client, Caption);
  const int style = Bar->DockingStyleIndex();
  if (style == 0) return r;
  const bool vertical = style == 1 || style == 3;
  // The base painter's extent along the bar is replaced by the size of the skin's mark, measured
  // from the far end.
  const int size = MarkSizeOf(Bar);
  if (vertical)
    r.Top = r.Bottom - size;
  else
    r.Left = r.Right - size;
  if (Bar->IsStatusBar()) {
    const TRect s = StatusBarInsets();
    // In a status bar the mark grows over the top, right and bottom insets while its left edge
    // stays, so it becomes wider by the right inset.
    return {r.Left, r.Top - s.Top, r.Right + s.Right, r.Bottom + s.Bottom};
  }
  const TRect i = DockedBarInsets(Bar, style);
  if (vertical) return {r.Left - i.Left, r.Top + i.Bottom, r.Right + i.Right, r.Bottom + i.Bottom};
  // The mark moves outward by the right offset and keeps its width. With client {10, 2, 197, 24},
  // size 12 and offsets {2, 2, 3, 2}, a base rectangle filling the client height gives {188, 0,
  // 200, 26}, which ends at the window's edge.
  return {r.Left + i.Right, r.Top - i.Top, r.Right + i.Right, r.Bottom + i.Bottom};
}

TRect TdxBarSkinPainter::MarkRedrawBounds(TB* Bar, const TRect& Client, const TRect& Caption) {
  // With a border the area to redraw is the mark itself. Without one, the base rectangle is used,
  // moved by the element's offset along the bar, except in a status bar.
  if (Bar->BorderStyleIndex() != 0) return MarkBounds(Bar, Client, Caption);
  const TRect r = TdxBarPainter::MarkBounds(Bar, Client, Caption);
  if (Bar->IsStatusBar()) return r;
  const TRect i = DockedBarInsets(Bar, Bar->DockingStyleIndex());
  return IsVerticalBar(Bar) ? Offset(r, 0, i.Top) : Offset(r, i.Left, 0);
}

void TdxBarSkinPainter::RedrawMark(TB* Bar, const TRect& Client, const TRect& Caption) {
  TdxBarPainter::RedrawMark(Bar, Client, Caption);
  // MarkBounds extends a docked mark into the window frame, which client painting does not reach,
  // so the frame is painted as well. For WM_NCPAINT a region value of 1 means the entire frame.
  if (Bar->HandleAllocated() && Bar->DockingStyleIndex() != 0) SendMessage(Bar->Handle(), WM_NCPAINT, 1, 0);
}

void TdxBarSkinPainter::FillFloatCaption(TB* Bar, HDC DC, const TRect& R, HBRUSH Brush) {
  TdxSkinElement* e = Element(&TdxSkinInfo::BarsFloatBar);
  if (!e) {
    TdxBarPainter::FillFloatCaption(Bar, DC, R, Brush);
    return;
  }
  // The caption is a flat colour from the float bar element, the same one that DrawFloatCaption
  // uses for its band and DrawFloatBorder for its inner line.
  FillColor(DC, R, ColorOf(e->Color(), GetSysColor(COLOR_BTNFACE)));
}

void TdxBarSkinPainter::DrawFloatBorder(TB* Bar, HDC DC, TRect& R, HBRUSH Brush) {
  TdxSkinElement* e = Element(&TdxSkinInfo::BarsFloatBar);
  if (!e) {
    TdxBarPainter::DrawFloatBorder(Bar, DC, R, Brush);
    return;
  }
  auto frame = [DC](const TRect& r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    Frame(DC, r, b);
    DeleteObject(b);
  };
  // Two nested frames: the outer one in the colour of the element's left border, used for all four
  // sides, and the inner one in the element's own colour, which joins it to the caption.
  frame(R, ColorOf(e->Borders()->Left()->Color(), GetSysColor(COLOR_BTNSHADOW)));
  frame(Inflate(R, -1, -1), ColorOf(e->Color(), GetSysColor(COLOR_BTNFACE)));
}

void TdxBarSkinPainter::DrawFloatCaption(TB* Bar, HDC DC, const TRect& R, const String& Caption, HBRUSH Brush,
                                         bool Active) {
  TdxSkinElement* e = Element(&TdxSkinInfo::BarsFloatBar);
  if (!e) {
    TdxBarPainter::DrawFloatCaption(Bar, DC, R, Caption, Brush, Active);
    return;
  }
  // The base painter does the drawing and only the brush is exchanged. The brush belongs to this
  // method, so it is deleted on both the normal path and the one where the base raises.
  HBRUSH band = CreateSolidBrush(ColorOf(e->Color(), GetSysColor(COLOR_BTNFACE)));
  try {
    TdxBarPainter::DrawFloatCaption(Bar, DC, R, Caption, band, Active);
  } catch (...) {
    DeleteObject(band);
    throw;
  }
  DeleteObject(band);
}

TColor TdxBarSkinPainter::FloatCaptionTextColor(bool Active) {
  TdxSkinElement* e = Element(&TdxSkinInfo::BarsFloatBar);
  return e ? e->TextColor() : TdxBarPainter::FloatCaptionTextColor(Active);
}

int TdxBarSkinPainter::FloatCaptionTextOrigin(TB*, TRect& TextRect, const TRect& MarkRect) {
  // The text area is cut off where the mark begins, so a long caption does not run below it. The
  // text starts two pixels in: a left edge of 4 gives 6.
  TextRect.Right = MarkRect.Left;
  return TextRect.Left + 2;
}

void TdxBarSkinPainter::DrawButtonFace(TB* Bar, HDC DC, const TRect& R, int State, bool) {
  {
    // The caption colour is restored below the button first, so a button with translucent parts
    // does not blend with its previous state.
    TdxBarClipKeeper keep(DC);
    IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    FillFloatCaption(Bar, DC, R, BarBkBrush(Bar));
  }
  DrawCaptionButton(DC, R, State, -1);
}

void TdxBarSkinPainter::DrawFloatCloseGlyph(TB* Bar, HDC DC, const TRect& R, int State, bool) {
  {
    TdxBarClipKeeper keep(DC);
    IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    FillFloatCaption(Bar, DC, R, BarBkBrush(Bar));
  }
  // Glyph 2 of the dock window glyph strip goes on the face; DrawMarkArrow takes glyph 6 from the
  // same strip.
  DrawCaptionButton(DC, R, State, 2);
}

void TdxBarSkinPainter::DrawMarkArrow(TB* Bar, HDC DC, const TRect& MarkRect, bool) {
  {
    TdxBarClipKeeper keep(DC);
    IntersectClipRect(DC, MarkRect.Left, MarkRect.Top, MarkRect.Right, MarkRect.Bottom);
    FillFloatCaption(Bar, DC, MarkRect, BarBkBrush(Bar));
  }
  // The mark's state serves directly as the button state; DrawCaptionButton clamps anything above
  // 2 to pressed.
  DrawCaptionButton(DC, MarkRect, Bar->MarkState(), 6);
}

void TdxBarSkinPainter::DrawMDIButton(TB* Bar, HDC DC, const TRect& R, int Kind, int State) {
  TdxSkinElement* e = MDIButtonElement(Kind);
  if (!e) return;
  // Only a translucent button needs the bar behind it repainted.
  if (e->NeedsAlphaBlend()) Bar->FillBarBackground(DC, R, true, clNone, BarBkBrush(Bar));
  // The state numbers are 1 for disabled, 2 for hot and 4 for pressed; any other value draws the
  // normal look.
  const TdxSkinElementState state = State == 1 ? esDisabled : State == 2 ? esHot : State == 4 ? esPressed : esNormal;
  DrawElement(e, DC, state, 0, R);
}

void TdxBarSkinPainter::DrawBarSizeGrip(HDC DC, const TRect& R) {
  if (!FSkinPainter) {
    TdxBarPainter::DrawBarSizeGrip(DC, R);
    return;
  }
  TcxPaintCanvasLevel level(DC);
  // The canvas is wrapped around the DC for this one call and may be missing, in which case the
  // grip is left out.
  if (level.Canvas()) FSkinPainter->DrawSizeGripAtCorner(level.Canvas(), R, clNone, 3);
}

TSize TdxBarSkinPainter::SizeGripSize() {
  return FSkinPainter ? FSkinPainter->SizeGripSize() : TdxBarPainter::SizeGripSize();
}

void TdxBarSkinPainter::FillStatusBarTopBand(TB* Bar, HDC DC, const TRect& R, HBRUSH Brush) {
  // Only the border ring of the status bar element is painted here; the inner area is left to
  // FillStatusBarBackground.
  if (!DrawElementFrame(Element(&TdxSkinInfo::BarsStatusBar), DC, esNormal, 0, R))
    TdxBarPainter::FillStatusBarTopBand(Bar, DC, R, Brush);
}

void TdxBarSkinPainter::FillStatusBarBackground(TB* Bar, HDC DC, const TRect& R, const TRect& Origin, HBRUSH Brush) {
  TdxSkinElement* e = Element(&TdxSkinInfo::BarsStatusBar);
  if (!e) {
    TdxBarPainter::FillStatusBarBackground(Bar, DC, R, Origin, Brush);
    return;
  }
  // Origin is the place of R within the bar, while DC may have its own zero point. If the part at
  // x 40 is to appear at x 0, the client rectangle is moved by -40, so the clip shows the right
  // piece of the full picture.
  const TRect full = Offset(ClientOrGiven(Bar, Origin), R.Left - Origin.Left, R.Top - Origin.Top);
  TDCLevel level(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  PaintParentIfTranslucent(DC, R, e, Bar);
  DrawElement(e, DC, esNormal, 0, full);
}

TRect TdxBarSkinPainter::StatusBarInsets() {
  TdxSkinElement* e = Element(&TdxSkinInfo::BarsStatusBar);
  // The test is needed although OffsetsOf accepts null: without an element the base insets should
  // apply, not zeros.
  return e ? OffsetsOf(e) : TdxBarPainter::StatusBarInsets();
}

// ---- menus --------------------------------------------------------------------------------------

void TdxBarSkinPainter::FillMenuBackground(TB* Bar, HDC DC, const TRect& R, const TRect& Origin, HBRUSH Brush,
                                           TColor Color) {
  TdxSkinElement* menu = Element(&TdxSkinInfo::BarsPopupMenu);
  TdxBarManager* manager = ManagerOf(Bar);
  TBitmap* picture = manager ? manager->Backgrounds()->SubMenu() : nullptr;
  // A picture assigned for submenus wins over the skin and is left to the base painter.
  if (!menu || (picture && !picture->Empty())) {
    TdxBarPainter::FillMenuBackground(Bar, DC, R, Origin, Brush, Color);
    return;
  }
  const TRect client = ClientOrGiven(Bar, R);
  const int border = MenuBorderSize();
  // The whole menu's picture, of which R shows its part.
  TDCLevel level(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  // The element is drawn larger than the client area by the border size, so its frame lies outside
  // and meets the ring that DrawMenuBorder paints from the same element. Both have to use
  // MenuBorderSize().
  DrawElement(menu, DC, esNormal, 0, Inflate(client, border, border));
  const TRect items = Bar->ItemsRect();
  const int left = IsEmpty(items) ? client.Left : items.Left;
  // The side strip runs the full height behind the icons. With items starting at 0, an icon area
  // of 24 and no quick access extra, it covers x 0 to 26. A menu without an items rectangle starts
  // the strip at the client's left edge.
  const TRect band{left, client.Top, left + MenuIconAreaSize(Bar) + Bar->QuickAccessExtraSize() + 2, client.Bottom};
  DrawElement(Element(Bar->MenuNonRecent() ? &TdxSkinInfo::BarsPopupMenuSideStripNonRecent : &TdxSkinInfo::BarsPopupMenuSideStrip),
              DC, esNormal, 0, band);
}

void TdxBarSkinPainter::DrawMenuBorder(TB* Bar, HDC DC, TRect& R) {
  TdxSkinElement* menu = Element(&TdxSkinInfo::BarsPopupMenu);
  if (!menu || IsEmpty(R)) return;
  const int border = MenuBorderSize();
  {
    TdxBarClipKeeper keep(DC);
    // The interior is kept out of the clip, so the element leaves only its border and does not
    // overwrite the items.
    ExcludeRect(DC, Inflate(R, -border, -border));
    DrawElement(menu, DC, esNormal, 0, R);
  }
  if (Bar->IsDetachable()) {
    const TRect inner = Inflate(R, -border, -border);
    // The detach caption lies inside the border along the top edge. It is drawn after the clip
    // above has been given back, since that clip shuts out this very area.
    DrawDetachCaption(Bar, DC, {inner.Left, inner.Top, inner.Right, inner.Top + DetachCaptionHeight(Bar->DetachCaptionSize())});
  }
}

void TdxBarSkinPainter::DrawDetachCaption(TB*, HDC DC, const TRect& R) {
  DrawElement(Element(&TdxSkinInfo::BarsPopupMenuSeparator), DC, esNormal, 0, R);
}

void TdxBarSkinPainter::DrawSeparatorLine(HDC DC, const TRect& R) {
  TdxSkinElement* e = Element(&TdxSkinInfo::BarsPopupMenuSeparator);
  if (!e) {
    TdxBarPainter::DrawSeparatorLine(DC, R);
    return;
  }
  // A translucent line would blend with its own earlier image, so the menu surface below it is
  // renewed first.
  if (e->NeedsAlphaBlend()) DrawMenuBackgroundUnder(DC, R);
  DrawElement(e, DC, esNormal, 0, R);
}

void TdxBarSkinPainter::DrawMenuSeparator(TP& P, HDC DC, const TRect& R, bool) {
  TB* bar = ParentOf(P);
  const int indent = bar ? MenuTextIndentOf(MenuIconAreaSize(bar)) : 0;
  // The line starts where the item text does and lies at the bottom of the row: R {0, 0, 150, 8}
  // with an indent of 28 and a thickness of 2 gives {28, 6, 150, 8}.
  const TRect line{R.Left + indent, R.Bottom - SeparatorThickness(), R.Right, R.Bottom};
  FillItemBackground(P, DC, R, MenuItemBrush(bar), false);
  DrawElement(Element(&TdxSkinInfo::BarsPopupMenuSeparator), DC, esNormal, 0, line);
}

int TdxBarSkinPainter::MenuSeparatorHeight() { return ElementSize(Element(&TdxSkinInfo::BarsPopupMenuSeparator)).cy; }

TRect TdxBarSkinPainter::MenuSeparatorBounds(TB*, const TRect& Row, bool) {
  // The separator occupies the strip directly above the row: a row starting at y 60 with a group
  // indent of 8 gives 52 to 60. The room above the row must therefore be reserved with the same
  // MenuGroupIndent().
  return {Row.Left, Row.Top - MenuGroupIndent(), Row.Right, Row.Top};
}

// Menu metrics come from the shared flat painter when it exists; the 8 is used only without one.
int TdxBarSkinPainter::MenuGroupIndent() { return SharedFlatPainter() ? SharedFlatPainter()->MenuGroupIndent() : 8; }

int TdxBarSkinPainter::MenuTextIndentOf(int IconArea) {
  return SharedFlatPainter() ? SharedFlatPainter()->MenuTextIndentOf(IconArea) : TdxBarPainter::MenuTextIndentOf(IconArea);
}

void TdxBarSkinPainter::DrawExpandChevrons(TB* Bar, HDC DC, const TRect& R, bool Hot) {
  // The element is drawn in its normal state whatever Hot says, because DrawMenuExpandButtonFace
  // supplies the highlighted face; Hot matters only to the base painter.
  if (!DrawElement(Element(&TdxSkinInfo::BarsPopupMenuExpandButton), DC, esNormal, 0, R))
    TdxBarPainter::DrawExpandChevrons(Bar, DC, R, Hot);
}

void TdxBarSkinPainter::DrawMenuExpandButtonFace(TB* Bar, HDC DC, const TRect& R) {
  if (!DrawElement(Element(&TdxSkinInfo::BarsPopupMenuLinkSelected), DC, esHot, 0, R))
    TdxBarPainter::DrawMenuExpandButtonFace(Bar, DC, R);
}

TdxBarMenuMarks TdxBarSkinPainter::CalcMenuMarks(HDC DC, int TextSize) {
  TdxBarMenuMarks m = TdxBarPainter::CalcMenuMarks(DC, TextSize);
  // Only the height of the expand mark is replaced, so that its row fits the skin's image; the
  // other measures stay as the base computed them.
  if (TdxSkinElement* e = Element(&TdxSkinInfo::BarsPopupMenuExpandButton)) m.MarkHeight = ElementSize(e).cy;
  return m;
}

void TdxBarSkinPainter::DrawMenuGlyphArea(TBP& P, HDC DC, const TRect& R) {
  FillItemBackground(P, DC, R, ItemBkBrush(P), false);
  if (!P.IsSelected) return;
  if (P.HasDropDownPart) {
    TB* bar = ParentOf(P);
    // For a split item the label highlight stops before the arrow, which FillDropArrowPart draws
    // with its own element. The arrow's width is the bar's TextSize(), or 19 for an item without a
    // bar.
    const TRect main{R.Left, R.Top, R.Right - (bar ? bar->TextSize() : 19), R.Bottom};
    DrawElement(Element(&TdxSkinInfo::BarsPopupMenuDropDownButtonLabel), DC, SelectionState(P), 0, main);
  } else {
    DrawElement(Element(&TdxSkinInfo::BarsPopupMenuLinkSelected), DC, SelectionState(P), 0, R);
  }
}

void TdxBarSkinPainter::FillDropArrowPart(TBP& P, HDC DC, const TRect& R) {
  // While a fade supplies the picture, nothing else may be painted over it.
  if (DrawFadingSplitPart(P, R)) return;
  TdxBarPainter::FillDropArrowPart(P, DC, R);
  TdxSkinElement* e = nullptr;
  if (P.InMenu()) {
    if (P.IsSelected) e = Element(&TdxSkinInfo::BarsPopupMenuDropDownButtonArrow);
  } else if (!P.IsDropDown && (P.IsSelected || P.Down)) {
    e = Element(&TdxSkinInfo::BarsLinkSelected);
  }
  DrawElementClipped(e, DC, SelectionState(P), R);
}

void TdxBarSkinPainter::FillStaticHeader(TP& P, HDC DC, const TRect& R) {
  // A selected button shares the highlight of ordinary menu items, including the split into label
  // and arrow; other selected items get the undivided highlight below.
  if (auto* button = dynamic_cast<TBP*>(&P); button && StaticIsSelected(P)) {
    DrawMenuGlyphArea(*button, DC, R);
    return;
  }
  FillItemBackground(P, DC, R, ItemBkBrush(P), false);
  if (StaticIsSelected(P))
    DrawElement(Element(&TdxSkinInfo::BarsPopupMenuLinkSelected), DC, SelectionState(P), 0, R);
  else
    DrawElementOutside(Element(&TdxSkinInfo::BarsPopupMenuSideStrip), DC, esNormal, 0, R);
}

void TdxBarSkinPainter::DrawMissingGlyphCheck(TP& P, HDC DC, const TRect& R, bool Checked, bool IsRadio) {
  TdxSkinElement* e = Element(&TdxSkinInfo::BarsPopupMenuCheck);
  // The skin's check replaces only a set mark in a menu; an unset mark, a toolbar item or a skin
  // without the element goes to the base painter.
  if (!e || !Checked || !P.InMenu()) {
    TdxBarPainter::DrawMissingGlyphCheck(P, DC, R, Checked, IsRadio);
    return;
  }
  const TSize s = TSize(e->ImageSize());
  // The image keeps its natural size and is centred: 16 pixels in a width of 20 leave 2 on each
  // side. An image larger than R overhangs it.
  const int x = R.Left + (Width(R) - s.cx) / 2, y = R.Top + (Height(R) - s.cy) / 2;
  DrawElement(e, DC, esNormal, 0, {x, y, x + s.cx, y + s.cy});
}

// Paints the ground and state frame of an item's glyph or face. In a menu this is only the frame
// around the glyph of a checked item; elsewhere the background comes first, then either the fade
// image or the element for the present state.
void TdxBarSkinPainter::DrawGlyphFrame(TdxBarItemControl* C, HDC DC, HBRUSH Brush, bool, const TRect& R,
                                       TdxBarPaintMode PaintType, bool NoGlyph, bool Selected, bool Down,
                                       bool Pressed, bool DroppedDown, bool IsSplitButton) {
  if (PaintType == pmMenu) {
    // Frame 1 of the check element goes behind a glyph, and frame 0 is the mark that
    // DrawMissingGlyphCheck draws where there is none.
    if (Down && !NoGlyph)
      DrawElement(Element(&TdxSkinInfo::BarsPopupMenuCheck), DC, esNormal, 1, Inflate(R, -2, -2));
    return;
  }
  TP* params = C ? C->DrawParams() : nullptr;
  if (params) FillItemBackground(*params, DC, R, Brush, false);
  if (DrawFadingButton(C, DC, IsSplitButton, R)) return;
  if (!Selected && !Down) return;
  TB* bar = C ? C->Parent() : nullptr;
  TdxSkinElement* e = Element(bar && bar->IsMainMenu() ? &TdxSkinInfo::BarsMainMenuLinkSelected : &TdxSkinInfo::BarsLinkSelected);
  TdxSkinElementState state = esChecked;
  // Selected, down and pressed gives esCheckPressed. Selected and pressed but not down gives
  // esPressed, unless its menu is open, when it stays esHot. Down without selection keeps
  // esChecked from above.
  if (Selected) state = Down ? (Pressed ? esCheckPressed : esHotCheck) : (Pressed && !DroppedDown ? esPressed : esHot);
  DrawElement(e, DC, state, 0, R);
}

// ---- items --------------------------------------------------------------------------------------

void TdxBarSkinPainter::ItemTextColors(TP& P, bool Selected, bool Flat, TColor& First, TColor& Second) {
  TdxBarPainter::ItemTextColors(P, Selected, Flat, First, Second);
  // Disabled items keep the colours the base has just set, and so do items with a font colour of
  // their own.
  if (!P.Enabled || (P.OwnerControl && P.OwnerControl->FontColor() != clDefault)) return;
  TColor color;
  // The skin's colour replaces both values at once; clDefault means the skin has no say and leaves
  // the base's pair.
  if (BarTextColor(ParentOf(P), Selected, color) && color != clDefault) First = Second = color;
}

void TdxBarSkinPainter::DisabledTextColors(bool Selected, bool Flat, TColor& First, TColor& Second) {
  TdxSkinInfo* info = SkinInfo();
  // A skin's disabled colour applies whatever Selected and Flat say; only the base painter tells
  // those cases apart.
  if (!info || !info->BarsDisabledTextColor) {
    TdxBarPainter::DisabledTextColors(Selected, Flat, First, Second);
    return;
  }
  First = Second = info->BarsDisabledTextColor->Value();
}

TColor TdxBarSkinPainter::EditBackColor() {
  // Kind 0 asks for the enabled editor's colour and kind 1, used by the disabled variants below,
  // for the disabled one. clDefault as an answer passes the question to the base painter.
  const TColor c = FSkinPainter ? FSkinPainter->DefaultEditorBackgroundColorOfKind(0) : clDefault;
  return c != clDefault ? c : TdxBarPainter::EditBackColor();
}

TColor TdxBarSkinPainter::DisabledEditBackColor(TB* Bar) {
  const TColor c = FSkinPainter ? FSkinPainter->DefaultEditorBackgroundColorOfKind(1) : clDefault;
  return c != clDefault ? c : TdxBarPainter::DisabledEditBackColor(Bar);
}

TColor TdxBarSkinPainter::EditTextColorDefault() {
  const TColor c = FSkinPainter ? FSkinPainter->DefaultEditorTextColorOfKind(0) : clDefault;
  return c != clDefault ? c : TdxBarPainter::EditTextColorDefault();
}

TColor TdxBarSkinPainter::DisabledEditTextColor() {
  const TColor c = FSkinPainter ? FSkinPainter->DefaultEditorTextColorOfKind(1) : clDefault;
  return c != clDefault ? c : TdxBarPainter::DisabledEditTextColor();
}

void TdxBarSkinPainter::FillEditParts(TEP& P, HDC DC, const TRect& R) {
  // The item's bounds around the edit box, which the edit fills itself.
  const TRect bounds = P.OwnerControl ? P.OwnerControl->ItemRect() : R;
  TdxBarEditLayout layout;
  // An edit whose content rectangle has not been worked out yet gets a layout for this call only;
  // P keeps its empty rectangle.
  if (IsEmpty(P.ContentRect)) CalcEditLayout(P, bounds, layout, 0, 0);
  const TRect box = IsEmpty(P.ContentRect) ? layout.ContentRect : P.ContentRect;
  TdxBarClipKeeper keep(DC);
  // The box is cut out together with its border offsets, so that filling the item's background
  // does not wipe the frame around the edit.
  ExcludeRect(DC, Grown(box, EditOffsetsFor(P)));
  FillItemBackground(P, DC, bounds, ItemBkBrush(P), false);
}

// Measuring and drawing both have to go through here, because edits in menus use other offsets
// than those on toolbars.
TRect TdxBarSkinPainter::EditOffsetsFor(TP& P) { return P.InMenu() ? TRect{1, 2, 1, 2} : EditBorderOffsets(); }

void TdxBarSkinPainter::DrawEditFrame(TEP& P, HDC DC, TRect& R, bool Selected) {
  // R is reduced before the early returns, because the caller receives the inner area through it
  // whether or not a frame is drawn.
  R = Shrunk(R, EditOffsetsFor(P));
  if (!FSkinPainter) return;
  if (P.Spare && (!Selected || P.InMenu())) return;
  HBRUSH b = CreateSolidBrush(ColorToRGB(FSkinPainter->ContainerFrameColor(Selected && !P.InMenu())));
  // The frame lies one pixel outside the reduced area. In a menu, R {0, 0, 100, 22} becomes {1, 2,
  // 99, 20} and the frame is {0, 1, 100, 21}.
  Frame(DC, Inflate(R, 1, 1), b);
  DeleteObject(b);
}

void TdxBarSkinPainter::DrawEditSelection(TEP& P, HDC DC, const TRect& R) {
  TdxBarClipKeeper keep(DC);
  TRect box = IsEmpty(P.ContentRect) ? R : P.ContentRect;
  // Widening the excluded box by one pixel keeps the highlight off a thin ring around the edit.
  if (P.Spare && P.IsSelected && P.InMenu()) box = Inflate(box, 1, 1);
  ExcludeRect(DC, box);
  DrawElement(Element(&TdxSkinInfo::BarsPopupMenuLinkSelected), DC, P.Enabled ? esHot : esDisabled, 0, R);
}

TRect TdxBarSkinPainter::EditBorderOffsets() {
  // The interface asks without the paint type: this is the toolbars' answer (see EditOffsetsFor).
  return SharedFlatPainter() ? SharedFlatPainter()->EditBorderOffsets() : TRect{1, 1, 1, 1};
}

TRect TdxBarSkinPainter::PickerSwatchInsets() {
  TRect r = EditBorderOffsets();
  // The button part adjoins the edit box on its left, so it has border insets only on the other
  // three sides.
  r.Left = 0;
  return r;
}

TRect TdxBarSkinPainter::SpinButtonInsets() { return PickerSwatchInsets(); }

void TdxBarSkinPainter::CalcSpinLayout(TP& P, const TRect& R, TdxBarEditLayout& L) {
  TdxBarPainter::CalcSpinLayout(P, R, L);
  // The text area is made to end exactly where the buttons begin, and ContentEnd has to follow it.
  L.ContentRect.Right = L.UpButtonRect.Left;
  L.ContentEnd = L.ContentRect.Right;
}


void TdxBarSkinPainter::DrawSpinButton(TP& P, HDC DC, const TRect& R, bool Upper, int PressedIndex, bool Active) {
  if (!FSkinPainter) {
    TdxBarPainter::DrawSpinButton(P, DC, R, Upper, PressedIndex, Active);
    return;
  }
  // Pressed index 0 is the upper button and 1 the lower. The number returned is cast to
  // TcxButtonState below, so SpinButtonState must keep to that enumeration's values.
  const int state = SpinButtonState(P.Enabled, PressedIndex == (Upper ? 0 : 1), P.IsSelected);
  TcxPaintCanvasLevel level(DC);
  if (level.Canvas())
    FSkinPainter->DrawEditButton(level.Canvas(), R, static_cast<TcxButtonState>(state), Upper ? bkSpinUp : bkSpinDown,
                                 cxbpRight);
}

void TdxBarSkinPainter::FillSpinArea(TB*, HDC DC, const TRect& R) {
  FillColor(DC, Shrunk(R, SpinButtonInsets()), ColorToRGB(EditBackColor()));
}

void TdxBarSkinPainter::DrawDoubleFrame(HDC DC, const TRect& R, HBRUSH) {
  // No frame lines are drawn here: the area inside the swatch insets is simply filled with the
  // edit's background colour.
  FillColor(DC, Shrunk(R, PickerSwatchInsets()), ColorToRGB(EditBackColor()));
}

void TdxBarSkinPainter::DrawComboButton(TP& P, HDC DC, const TRect& R, bool Selected, bool DroppedDown) {
  if (!FSkinPainter) {
    TdxBarPainter::DrawComboButton(P, DC, R, Selected, DroppedDown);
    return;
  }
  // The edit's colour goes below the button first, so that transparent parts of the skin's button
  // show the box and not old pixels.
  HBRUSH b = CreateSolidBrush(ColorToRGB(EditColor(P)));
  Fill(DC, R, b);
  DeleteObject(b);
  TcxPaintCanvasLevel level(DC);
  if (level.Canvas())
    FSkinPainter->DrawEditButton(level.Canvas(), R, EditButtonState(P.Enabled, DroppedDown, Selected), bkCombo,
                                 cxbpRight);
}

void TdxBarSkinPainter::DrawPickerButton(TP& P, HDC DC, const TRect& R, bool Pressed) {
  if (!FSkinPainter) {
    TdxBarPainter::DrawPickerButton(P, DC, R, Pressed);
    return;
  }
  TcxPaintCanvasLevel level(DC);
  if (level.Canvas())
    FSkinPainter->DrawEditButton(level.Canvas(), R, EditButtonState(P.Enabled, Pressed, P.IsSelected), bkEllipsis,
                                 cxbpRight);
}

void TdxBarSkinPainter::DrawDropDownListBorder(HDC DC, const TRect& R, TColor InnerColor) {
  if (!FSkinPainter) {
    TdxBarPainter::DrawDropDownListBorder(DC, R, InnerColor);
    return;
  }
  // The frame takes the unselected container colour; InnerColor is used only by the base painter.
  HBRUSH b = CreateSolidBrush(ColorToRGB(FSkinPainter->ContainerFrameColor(false)));
  Frame(DC, R, b);
  DeleteObject(b);
}

void TdxBarSkinPainter::DrawListItem(HDC DC, const TRect& R, const String& Text, bool Selected, int Offset) {
  if (TdxBarFlatPainter* flat = SharedFlatPainter())
    flat->DrawListItem(DC, R, Text, Selected, Offset);
  else
    TdxBarPainter::DrawListItem(DC, R, Text, Selected, Offset);
}

// The metric is borrowed from a painter made just for this call, which avoids depending on a
// shared instance.
int TdxBarSkinPainter::EditCaptionGapBar(TP& P) { return TdxBarOffice11Painter().EditCaptionGapBar(P); }

int TdxBarSkinPainter::ReservedMetricB() { return TdxBarOffice11Painter().ReservedMetricB(); }

void TdxBarSkinPainter::DrawPushButton(HDC DC, const TRect& R, const String& Text, bool Pressed) {
  if (!FSkinPainter) {
    TdxBarPainter::DrawPushButton(DC, R, Text, Pressed);
    return;
  }
  // The window colour is laid down first because the skin's button need not cover its corners.
  // Text is handed on only when the base painter does the drawing.
  Fill(DC, R, SysBrush(COLOR_WINDOW));
  TcxPaintCanvasLevel level(DC);
  if (level.Canvas())
    FSkinPainter->DrawPushButton(level.Canvas(), R, String(), Pressed ? cxbsPressed : cxbsNormal, true, clDefault,
                                 clDefault, false, 0);
}

TColor TdxBarSkinPainter::PushButtonHeaderColor() {
  TdxSkinElement* e = Element(&TdxSkinInfo::BarsFloatBar);
  return e ? e->Color() : TdxBarPainter::PushButtonHeaderColor();
}

void TdxBarSkinPainter::FillProgressTrack(TB* Bar, HDC DC, const TRect& R) {
  if (!FSkinPainter) {
    TdxBarPainter::FillProgressTrack(Bar, DC, R);
    return;
  }
  // The bar's ground comes first, and the skin's progress frame is then drawn over it.
  Fill(DC, R, BarBkBrush(Bar));
  TcxPaintCanvasLevel level(DC);
  if (level.Canvas()) FSkinPainter->DrawProgressBarFrame(level.Canvas(), R, false);
}

void TdxBarSkinPainter::FillProgressSmooth(HDC DC, const TRect& R) {
  if (!FSkinPainter) {
    TdxBarPainter::FillProgressSmooth(DC, R);
    return;
  }
  TcxPaintCanvasLevel level(DC);
  if (level.Canvas()) FSkinPainter->DrawProgressBarChunk(level.Canvas(), R, false);
}

void TdxBarSkinPainter::FillStaticItem(TSP& P, HDC DC, const TRect& R) {
  TdxBarPainter::FillStaticItem(P, DC, R);
  TB* bar = ParentOf(P);
  // In a status bar the static element's inner surface is added on top of the base fill; its
  // border comes separately from DrawStaticBorder.
  if (bar && bar->IsStatusBar()) DrawElementOutside(Element(&TdxSkinInfo::BarsLinkStatic), DC, esNormal, 0, R);
}

void TdxBarSkinPainter::DrawStaticBorder(TSP& P, HDC DC, const TRect& R) {
  TB* bar = ParentOf(P);
  TdxSkinElement* e = Element(&TdxSkinInfo::BarsLinkStatic);
  // The skin's frame applies only to bordered items in a status bar; the rest keep the base
  // border.
  if (!bar || !bar->IsStatusBar() || P.BorderStyle == 0 || !e) {
    TdxBarPainter::DrawStaticBorder(P, DC, R);
    return;
  }
  FillItemBackground(P, DC, R, ItemBkBrush(P), false);
  // Only the ring outside the content offsets is drawn, and StaticBorderInsets reports those same
  // offsets for the layout.
  DrawElementFrame(e, DC, esNormal, 0, R);
}

TRect TdxBarSkinPainter::StaticBorderInsets(TSP& P) {
  TB* bar = ParentOf(P);
  TdxSkinElement* e = Element(&TdxSkinInfo::BarsLinkStatic);
  if (!bar || !bar->IsStatusBar() || !e) return TdxBarPainter::StaticBorderInsets(P);
  return OffsetsOf(e);
}

void TdxBarSkinPainter::DrawSeparatorCaption(TSP& P, HDC DC, const TRect& R) {
  FillItemBackground(P, DC, R, ItemBkBrush(P), false);
  DrawElement(Element(&TdxSkinInfo::BarsItemSeparator), DC, esNormal, 0, R);
  const TRect insets = SeparatorItemInsets();
  TRect text{R.Left + insets.Left, R.Top, R.Right, R.Bottom - SeparatorLineHeight()};
  auto* separator = dynamic_cast<TdxBarSeparatorControlDrawParams*>(&P);
  // Room for a line is kept above the text except on the first separator, and always below it.
  // With a height of 24 and a line of 2, the text runs from 2 to 22, or from 0 to 22 when it is
  // first.
  if (!(separator && separator->IsFirst)) text.Top += SeparatorLineHeight();
  DrawItemText(P, DC, P.Caption, text, 0, P.Enabled, false, false, true, false, DT_SINGLELINE | DT_VCENTER);
}

// ---- hints and screen tips ----------------------------------------------------------------------

TdxBarCustomHintViewInfo* TdxBarSkinPainter::CreateHintViewInfo(TdxBarManager* Manager, const String& Hint,
                                                                const String& ShortCut, TdxBarScreenTip* ScreenTip) {
  return CreateScreenTipStyleHintViewInfo(this, Manager, Hint, ShortCut, ScreenTip);
}

TColor TdxBarSkinPainter::ScreenTipDescriptionColor() {
  TdxSkinInfo* info = SkinInfo();
  TdxSkinColor* c = info ? info->BarsScreenTipWindowScreenTipItem : nullptr;
  return c ? c->Value() : TdxBarPainter::ScreenTipDescriptionColor();
}

TColor TdxBarSkinPainter::ScreenTipTitleColor() {
  TdxSkinInfo* info = SkinInfo();
  TdxSkinColor* c = info ? info->BarsScreenTipWindowScreenTipTitleItem : nullptr;
  return c ? c->Value() : TdxBarPainter::ScreenTipTitleColor();
}

int TdxBarSkinPainter::ScreenTipBandIndent() {
  TdxSkinElement* e = Element(&TdxSkinInfo::BarsScreenTipSeparator);
  // The separator image's height sets the spacing, so the band is just as tall as the line drawn
  // by DrawScreenTipSeparator.
  return e ? e->ImageSize().cy : TdxBarPainter::ScreenTipBandIndent();
}

void TdxBarSkinPainter::DrawScreenTipBackground(HDC DC, const TRect& R) {
  DrawElement(Element(&TdxSkinInfo::BarsScreenTipWindow), DC, esNormal, 0, R);
}

void TdxBarSkinPainter::DrawScreenTipSeparator(HDC DC, const TRect& R) {
  DrawElement(Element(&TdxSkinInfo::BarsScreenTipSeparator), DC, esNormal, 0, R);
}

// ---- the unit -----------------------------------------------------------------------------------

void BarSkinPainterUnitStartup() {
  // Only the first of several starts sets the default, so a class chosen by other code in between
  // is not overwritten by a repeated start.
  if (gSkinPainterStarts++ == 0) DefaultBarPainterClass = TdxBarSkinPainter::StaticClass();
}

void BarSkinPainterUnitShutdown() {
  // A shutdown without a matching start is ignored; otherwise the count would go negative and the
  // next start would not register the class.
  if (gSkinPainterStarts == 0) return;
  // The last shutdown puts the standard painter in place, whatever class was the default before
  // the first start.
  if (--gSkinPainterStarts == 0) DefaultBarPainterClass = TdxBarStandardPainter::StaticClass();
}
