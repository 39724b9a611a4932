/*
 * Draws one check box from a TcxEditCheckPaint and works out how large such a box is.
 * PaintEditCheck tries its sources in a fixed order (glyph strip, skin painter, native theme, then
 * a border style drawn by hand), and the first that applies does the whole job. EditCheckSize
 * follows the same order, so a change to one has to be matched in the other. The flat boxes take
 * their mark from a shared mask bitmap, which CheckMarkUnitStartup must have made before
 * DrawCheckMark can show anything.
 */
#include "ui/choice/CheckMark.h"

#include <memory>

#include "ui/controls/ContainerViewInfo.h"
#include "ui/controls/EditUtils.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/painters/Painters.h"
#include "ui/foundation/painters/WinXPPainter.h"
#include "ui/foundation/themes/ThemeManager.h"

namespace {

// Where the mask is black the brush shows, where it is white the destination stays.
constexpr win::DWORD ROP_PSDPxax = 0xB8074A;

// Owned by the unit from startup to shutdown. Callers of CheckMarkMask borrow the handle and must
// not delete it.
win::HBITMAP CheckMarkMaskHandle = nullptr;

// Builds the mask by comparing two neighbouring cells of the system strip, pixel by pixel. The
// result is null when the strip can't be loaded or the painter reports an empty size.
win::HBITMAP MakeCheckMarkMask() {
  using namespace win;
  const TSize size = CustomLookAndFeelPainter()->CheckBoxSize();
  HBITMAP strip = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
  if (!strip || size.cx <= 0 || size.cy <= 0) {
    if (strip) DeleteObject(strip);
    return nullptr;
  }
  HBITMAP mask = CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
  HDC source = CreateCompatibleDC(nullptr);
  HDC target = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSource = SelectObject(source, strip);
  HGDIOBJ oldTarget = SelectObject(target, mask);
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) {
      // The second cell starts size.cx pixels to the right of the first: with a box 13 pixels
      // wide, x = 4 is compared with x = 17.
      const bool differs = GetPixel(source, x + size.cx, y) != GetPixel(source, x, y);
      SetPixel(target, x, y, differs ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
  // A bitmap must not be deleted while it is selected into a device context, so the old objects go
  // back first.
  SelectObject(target, oldTarget);
  SelectObject(source, oldSource);
  DeleteDC(target);
  DeleteDC(source);
  DeleteObject(strip);
  return mask;
}

}  // namespace

void CheckMarkUnitStartup() {
  // Calls aren't counted: a repeated startup keeps the mask it finds, and a single shutdown frees
  // it. After a failed attempt the next call tries again.
  if (!CheckMarkMaskHandle) CheckMarkMaskHandle = MakeCheckMarkMask();
}

void CheckMarkUnitShutdown() {
  if (CheckMarkMaskHandle) win::DeleteObject(CheckMarkMaskHandle);
  CheckMarkMaskHandle = nullptr;
}

win::HBITMAP CheckMarkMask() { return CheckMarkMaskHandle; }

void DrawCheckMark(win::HDC DC, const TRect& Inner, TColor Color) {
  using namespace win;
  HBITMAP mask = CheckMarkMask();
  if (!mask) return;
  BITMAP data{};
  GetObject(mask, sizeof data, &data);
  // The clip, the colours and the brush set below are all undone by the one RestoreDC.
  const int saved = SaveDC(DC);
  IntersectClipRect(DC, Inner.Left, Inner.Top, Inner.Right, Inner.Bottom);
  // A monochrome source takes the text colour for 0 and the background colour for 1.
  SetTextColor(DC, RGB(0, 0, 0));
  SetBkColor(DC, RGB(255, 255, 255));
  HBRUSH brush = CreateSolidBrush(ColorToRGB(Color));
  SelectObject(DC, brush);
  HDC source = CreateCompatibleDC(DC);
  HGDIOBJ old = SelectObject(source, mask);
  // The mask spans the whole box while Inner begins 2 pixels inside it, hence the offset. For
  // Inner at (12, 12) the mask lands at (10, 10), and the clip cuts off what would fall on the
  // frame.
  BitBlt(DC, Inner.Left - 2, Inner.Top - 2, data.bmWidth, data.bmHeight, source, 0, 0, ROP_PSDPxax);
  SelectObject(source, old);
  DeleteDC(source);
  // This takes the brush out of DC, which has to happen before the brush is deleted.
  RestoreDC(DC, saved);
  DeleteObject(brush);
}

// ---- the box ----------------------------------------------------------------------------------------

TSize EditCheckSize(TBitmap* Glyph, int GlyphCount, TcxCustomLookAndFeelPainterClass SkinPainter, bool NativeStyle) {
  // One image is the strip's width divided by the count: 78 pixels with 6 images gives 13. The
  // count test also keeps the division from meeting zero.
  if (Glyph && !Glyph->Empty() && GlyphCount > 0) return TSize(Glyph->Width() / GlyphCount, Glyph->Height());
  if (SkinPainter) return SkinPainter->CheckBoxSize();
  if (IsNativeThemeActive(NativeStyle, tciButton)) return WinXPLookAndFeelPainter()->CheckBoxSize();
  return CustomLookAndFeelPainter()->CheckBoxSize();
}

// State gives 0 to 2 and pressed adds 3. For pressed and checked that is 4: a strip of 6 uses
// image 4, while a strip of 3 has no pressed images and wraps to 1. Hot and disabled use the
// normal images.
int EditCheckGlyphIndex(TcxCheckBoxState State, TcxEditCheckState PartState, int GlyphCount) {
  int index = static_cast<int>(State) + (PartState == ecsPressed ? 3 : 0);
  if (index >= 3 && index >= GlyphCount) index %= 3;
  // A strip shorter than the state's image has nothing to show for it.
  return index < GlyphCount ? index : -1;
}

namespace {

TcxButtonState ButtonStateOfPart(TcxEditCheckState Part) {
  switch (Part) {
    case ecsHot: return cxbsHot;
    case ecsPressed: return cxbsPressed;
    case ecsDisabled: return cxbsDisabled;
    default: return cxbsNormal;
  }
}

void PaintCheckGlyph(TcxCanvas* ACanvas, const TcxEditCheckPaint& P, TcxCheckBoxState State, TColor Background) {
  TBitmap* strip = P.Glyph;
  const int index = EditCheckGlyphIndex(State, P.PartState, P.GlyphCount);
  if (index < 0) {
    if (Background != clNone) ACanvas->FillRectWithColor(P.Box, Background);
    return;
  }
  const int w = strip->Width() / P.GlyphCount, h = strip->Height();
  // The wanted image goes into a bitmap of its own, and the strip's transparent colour has to be
  // carried over to it by hand.
  TBitmap image;
  image.SetSize(w, h);
  image.Canvas()->CopyRect(Rect(0, 0, w, h), strip->Canvas(), Rect(index * w, 0, index * w + w, h));
  image.SetTransparentColor(strip->TransparentColor());
  const int y = P.Box.Top + (HeightOfRect(P.Box) - h) / 2;
  DrawGlyphOnCanvas(ACanvas, P.Box.Left, y, nullptr, Background, P.PartState != ecsDisabled, &image);
}

// The system's check button in Inner inflated by 2, its own border left outside the clip.
void PaintFrameControlMark(TcxCanvas* ACanvas, const TcxEditCheckPaint& P, TcxCheckBoxState State, const TRect& Inner) {
  using namespace win;
  UINT flags = DFCS_BUTTONCHECK;
  if (P.PartState == ecsDisabled) {
    // PaintEditCheck has already turned nssUnchecked into cbsUnchecked, so a grayed state here is
    // either inactive or grey-checked.
    const bool empty = State == cbsUnchecked || (State == cbsGrayed && P.NullStyle != nssGrayedChecked);
    flags = (empty ? DFCS_INACTIVE : DFCS_CHECKED) | DFCS_PUSHED | DFCS_BUTTON3STATE;
  } else {
    if (State == cbsChecked) flags |= DFCS_CHECKED;
    if (State == cbsGrayed) {
      flags |= DFCS_BUTTON3STATE;
      if (P.NullStyle == nssInactive) flags |= DFCS_INACTIVE;
      if (P.NullStyle == nssGrayedChecked) flags |= DFCS_CHECKED;
    }
    if (P.PartState == ecsPressed) flags |= DFCS_PUSHED;
  }
  if (P.BorderStyle != ebs3D) flags |= DFCS_FLAT;
  ACanvas->PushClipRegion();
  ACanvas->ClipToRect(Inner);
  RECT r = Rect(Inner.Left - 2, Inner.Top - 2, Inner.Right + 2, Inner.Bottom + 2);
  DrawFrameControl(ACanvas->DeviceContext(), &r, DFC_BUTTON, flags);
  ACanvas->PopClipRegion();
}

void PaintFlatMark(TcxCanvas* ACanvas, const TcxEditCheckPaint& P, TcxCheckBoxState State, const TRect& Inner) {
  const bool office11 = P.BorderStyle == ebsOffice11;
  const bool inactiveGray = State == cbsGrayed && P.NullStyle == nssInactive;
  TColor fill;
  switch (P.PartState) {
    case ecsDisabled: fill = clBtnFace; break;
    case ecsHot:
    case ecsPressed: fill = UltraFlatButtonFillColor(P.PartState == ecsPressed, office11); break;
    default: fill = inactiveGray ? clBtnFace : clWindow; break;
  }
  ACanvas->FillRectWithColor(Inner, fill);
  if (State == cbsUnchecked || inactiveGray) return;
  DrawCheckMark(ACanvas->DeviceContext(), Inner,
                P.PartState == ecsDisabled || State == cbsGrayed ? clBtnShadow : clBtnText);
}

TColor UltraFlatBoxBorderColor(const TcxEditCheckPaint& P) {
  const bool office11 = P.BorderStyle == ebsOffice11;
  const bool highlighted = P.PartState == ecsHot || P.PartState == ecsPressed ||
                           (P.Designing && P.PartState != ecsDisabled) || (P.PartState == ecsNormal && P.Focused);
  if (highlighted) return UltraFlatButtonBorderColor(office11);
  if (office11 && P.PartState == ecsNormal) return clBtnText;
  return clBtnShadow;
}

}  // namespace

void PaintEditCheck(TcxCanvas* ACanvas, const TcxEditCheckPaint& P) {
  const TColor background = P.BackgroundOpaque ? P.BackgroundColor : clNone;
  // Folding this case here lets each branch below treat the box as plainly unchecked.
  const TcxCheckBoxState state = P.State == cbsGrayed && P.NullStyle == nssUnchecked ? cbsUnchecked : P.State;
  if (P.Glyph && !P.Glyph->Empty() && P.GlyphCount > 0) {
    PaintCheckGlyph(ACanvas, P, state, background);
    return;
  }
  if (P.SkinPainter) {
    if (P.BackgroundOpaque) ACanvas->FillRectWithColor(P.Box, background);
    P.SkinPainter->DrawCheckBox(ACanvas, P.Box, ButtonStateOfPart(P.PartState), state);
    return;
  }
  if (P.NativeStyle) {
    // States are numbered from 1 in groups of four, one group for each check state, with the part
    // state as the offset: checked and hot gives 1 + 4 * 1 + 1 = 6.
    UxDrawThemeBackground(AcquireThemeHandle(tciButton), ACanvas->DeviceContext(), 3,
                          1 + 4 * static_cast<int>(state) + static_cast<int>(P.PartState), P.Box);
    return;
  }
  TRect r = P.Box;
  // The mark area begins 2 pixels in whatever the border style. A narrower border leaves a ring of
  // w pixels for the background to fill: a border width of 1 gives w = 1.
  const int w = 2 - ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(P.BorderStyle));
  if (P.BackgroundOpaque && w > 0) ACanvas->DrawSideFrame(r, background, w);
  r = GrowRect(r, -w, -w);
  switch (P.BorderStyle) {
    case ebsSingle:
    case ebsThick: {
      const int width = P.BorderStyle == ebsThick ? 2 : 1;
      ACanvas->DrawSideFrame(r, P.BorderColor, width);
      r = GrowRect(r, -width, -width);
      break;
    }
    case ebsFlat:
    case ebs3D:
      ACanvas->DrawTwoColorFrame(r, clBtnShadow, clBtnHighlight);
      r = GrowRect(r, -1, -1);
      if (P.BorderStyle == ebsFlat)
        ACanvas->DrawSideFrame(r, clBtnFace, 1);
      else
        ACanvas->DrawTwoColorFrame(r, cl3DDkShadow, cl3DLight);
      r = GrowRect(r, -1, -1);
      break;
    case ebsUltraFlat:
    case ebsOffice11:
      ACanvas->DrawSideFrame(r, UltraFlatBoxBorderColor(P), 1);
      r = GrowRect(r, -1, -1);
      break;
    default: break;
  }
  // Measured from P.Box and not from r, so the mark keeps its place when the border style changes.
  const TRect inner = GrowRect(P.Box, -2, -2);
  if (P.BorderStyle == ebsUltraFlat || P.BorderStyle == ebsOffice11)
    PaintFlatMark(ACanvas, P, state, inner);
  else
    PaintFrameControlMark(ACanvas, P, state, inner);
}
