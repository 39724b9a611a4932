/*
 * Implements a container panel that draws its own frames, solid or gradient background, grid and
 * caption, and a dock manager that draws captions for clients docked in it. Property writers store
 * into fields that Paint and the geometry methods read; a change of frame also realigns the
 * children, since frame widths reduce the room they get. Transparent panels leave the fill out of
 * Paint and let the parent draw the background when Windows asks for an erase. The panel also
 * remembers its children's enabled states while it is disabled, and can take its frame settings
 * from a shared frame controller. The dock manager is created once docking is switched on, and it
 * hooks the panel's WindowProc until it is destroyed.
 */
#include "ui/panels/Panel.h"

#include <algorithm>

#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"
#include "platform/win/Focus.h"
#include "platform/win/Rects.h"
#include "ui/panels/Gradients.h"

using namespace win;

namespace {

// What one frame style takes from each side it is drawn on.
int FrameWidth(TFrameStyleEx Style, int BevelWidth) {
  // These widths decide how much room is left inside the frame, so they have to agree with what
  // the frame painting draws for each style.
  switch (Style) {
    case fsNone: return 0;
    case fsFlat: return 1;
    case fsStatus:
    case fsPopup: return BevelWidth;
    default: return 2;  // fsGroove to fsButtonUp, fsFlatBold, fsFlatRounded
  }
}

// A negative Amount grows the rectangle instead, which Paint uses to widen its fill by one pixel.
void Deflate(RECT& R, TSides Sides, int Amount) {
  if (Sides.Contains(sdLeft)) R.left += Amount;
  if (Sides.Contains(sdTop)) R.top += Amount;
  if (Sides.Contains(sdRight)) R.right -= Amount;
  if (Sides.Contains(sdBottom)) R.bottom -= Amount;
}

}  // namespace

// ---- TRzCustomPanel ------------------------------------------------------------------------------------

TRzCustomPanel::TRzCustomPanel(TComponent* AOwner) : TCustomPanel(AOwner) {
  rz::InitializeDrawing();
  SetBevelOuter(bvNone);
  // Every frame is this class's own; the caption is not taken from the name, and the panel paints
  // its background itself.
  FControlStyle.Exclude(csSetCaption);
  FControlStyle.Exclude(csParentBackground);
  // Goes with a panel that fills its whole area; SetTransparent keeps this flag in step with
  // FTransparent from here on.
  FControlStyle.Include(csOpaque);
}

TRzCustomPanel::~TRzCustomPanel() {
  // The controller holds this panel in its list, so the panel has to sign off before it
  // disappears.
  if (FFrameController) FFrameController->UnregisterControl(this);
  // The manager's destructor writes the saved WindowProc back into this panel, so it is destroyed
  // here while the panel is still whole.
  FDockManager.reset();
}

// The inherited bevel and border style entries are removed because BorderOuter, BorderInner and
// BorderSides describe the frame here. Some entries added below use TControl or TWinControl
// accessors directly and carry no logic of this class. Colour properties also get a pair of
// functions that translate between colour values and identifiers.
void TRzCustomPanel::DeclareProperties(TPropTable& t) {
  t.Remove("BevelInner");
  t.Remove("BevelOuter");
  t.Remove("BorderStyle");
  t.Remove("ParentBackground");
  t.Remove("ShowCaption");
  t.Add("About", &TRzCustomPanel::FAbout);
  t.Add("AlignmentVertical", &TRzCustomPanel::AlignmentVertical, &TRzCustomPanel::SetAlignmentVertical)
      .SetDefault(avCenter);
  t.Add("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).SetDefault(false);
  t.Add("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode);
  t.Add("BorderInner", &TRzCustomPanel::BorderInner, &TRzCustomPanel::SetBorderInner).SetDefault(fsNone);
  t.Add("BorderOuter", &TRzCustomPanel::BorderOuter, &TRzCustomPanel::SetBorderOuter).SetDefault(fsRaised);
  t.Add("BorderSides", &TRzCustomPanel::BorderSides, &TRzCustomPanel::SetBorderSides).SetDefault(sdAllSides);
  t.Add("BorderColor", &TRzCustomPanel::BorderColor, &TRzCustomPanel::SetBorderColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clBtnFace);
  t.Add("BorderHighlight", &TRzCustomPanel::BorderHighlight, &TRzCustomPanel::SetBorderHighlight)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clBtnHighlight);
  t.Add("BorderShadow", &TRzCustomPanel::BorderShadow, &TRzCustomPanel::SetBorderShadow)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clBtnShadow);
  stdctrls_detail::PublishDockSite(t);
  stdctrls_detail::PublishDragAndDock(t);
  t.Add("FlatColor", &TRzCustomPanel::FlatColor, &TRzCustomPanel::SetFlatColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clBtnShadow);
  t.Add("FlatColorAdjustment", &TRzCustomPanel::FlatColorAdjustment, &TRzCustomPanel::SetFlatColorAdjustment)
      .SetDefault(30);
  t.Add("FrameController", &TRzCustomPanel::FrameController, &TRzCustomPanel::SetFrameController);
  t.Add("FrameControllerNotifications", &TRzCustomPanel::FrameControllerNotifications,
        &TRzCustomPanel::SetFrameControllerNotifications)
      .SetDefault(fccAll);
  t.Add("GradientColorStyle", &TRzCustomPanel::GradientColorStyle, &TRzCustomPanel::SetGradientColorStyle)
      .SetDefault(gcsSystem);
  t.Add("GradientColorStart", &TRzCustomPanel::GradientColorStart, &TRzCustomPanel::SetGradientColorStart)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clWhite);
  t.Add("GradientColorStop", &TRzCustomPanel::GradientColorStop, &TRzCustomPanel::SetGradientColorStop)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clBtnFace);
  t.Add("GradientDirection", &TRzCustomPanel::GradientDirection, &TRzCustomPanel::SetGradientDirection)
      .SetDefault(gdHorizontalEnd);
  t.Add("GridColor", &TRzCustomPanel::GridColor, &TRzCustomPanel::SetGridColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clBtnShadow);
  t.Add("GridStyle", &TRzCustomPanel::GridStyle, &TRzCustomPanel::SetGridStyle).SetDefault(gsDots);
  t.Add("GridXSize", &TRzCustomPanel::GridXSize, &TRzCustomPanel::SetGridXSize).SetDefault(8);
  t.Add("GridYSize", &TRzCustomPanel::GridYSize, &TRzCustomPanel::SetGridYSize).SetDefault(8);
  t.Add("Hint", &TControl::Hint, &TControl::SetHint);
  t.Add("PaintClientArea", &TRzCustomPanel::PaintClientArea, &TRzCustomPanel::SetPaintClientArea).SetDefault(true);
  t.Add("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).SetDefault(true);
  t.Add("ShowDockClientCaptions", &TRzCustomPanel::ShowDockClientCaptions,
        &TRzCustomPanel::SetShowDockClientCaptions)
      .SetDefault(true);
  t.Add("ShowGrid", &TRzCustomPanel::ShowGrid, &TRzCustomPanel::SetShowGrid).SetDefault(false);
  t.Add("TextMargin", &TRzCustomPanel::TextMargin, &TRzCustomPanel::SetTextMargin).SetDefault(0);
  t.Add("TextMarginVertical", &TRzCustomPanel::TextMarginVertical, &TRzCustomPanel::SetTextMarginVertical)
      .SetDefault(0);
  t.Add("Transparent", &TRzCustomPanel::Transparent, &TRzCustomPanel::SetTransparent).SetDefault(false);
  t.Add("UseDockManager", &TWinControl::UseDockManager, &TWinControl::SetUseDockManager).SetDefault(false);
  t.Add("VisualStyle", &TRzCustomPanel::VisualStyle, &TRzCustomPanel::SetVisualStyle).SetDefault(vsWinXP);
  t.Add("WordWrap", &TRzCustomPanel::WordWrap, &TRzCustomPanel::SetWordWrap).SetDefault(true);
  t.Add("OnCanResize", &TControl::OnCanResize);
  t.Add("OnConstrainedResize", &TControl::OnConstrainedResize);
  t.Add("OnPaint", &TRzCustomPanel::OnPaint);
}

// ---- geometry -------------------------------------------------------------------------------------------

POINT TRzCustomPanel::CursorPosition() {
  POINT p{};
  GetCursorPos(&p);
  return ScreenToClient(p);
}

// BorderWidth comes off all four sides, while the two frames come off only the sides in
// FBorderSides. With BorderWidth 3, an fsRaised outer frame (2) and an fsFlat inner one (1) on all
// sides, a 200 x 100 rectangle becomes 6, 6, 194, 94.
void TRzCustomPanel::AdjustRectForBorders(RECT& Rect, bool IncludeBorderWidth) {
  if (IncludeBorderWidth) InflateRect(&Rect, -BorderWidth(), -BorderWidth());
  Deflate(Rect, FBorderSides, FrameWidth(FBorderOuter, BevelWidth()));
  Deflate(Rect, FBorderSides, FrameWidth(FBorderInner, BevelWidth()));
}

// The full area including the frames. ClientRect cannot serve for painting, since it may already
// have the frames taken off.
RECT TRzCustomPanel::PanelBounds() { return RECT{0, 0, Width(), Height()}; }

// Extra pixels that InvalidateFrameStrips adds on the inner side of the right and bottom frame.
POINT TRzCustomPanel::RepaintMargin() { return POINT{1, 1}; }

// The frames are taken off either here or in AdjustClientRect, depending on DockSite. Doing it in
// both would set aligned children in twice.
RECT TRzCustomPanel::ClientRect() {
  RECT r = TCustomPanel::ClientRect();
  if (!DockSite()) AdjustRectForBorders(r, false);
  return r;
}

// Counterpart of ClientRect: a dock site keeps its full client rectangle and makes room for the
// frames only when its children are laid out.
void TRzCustomPanel::AdjustClientRect(RECT& Rect) {
  TCustomPanel::AdjustClientRect(Rect);
  if (DockSite()) AdjustRectForBorders(Rect, false);
}

void TRzCustomPanel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // A panel at the bottom or right keeps its far edge where it was.
  if (Align() == alBottom && AHeight != Height()) ATop = Top() + Height() - AHeight;
  if (Align() == alRight && AWidth != Width()) ALeft = Left() + Width() - AWidth;
  TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Repaints only the old right and bottom frames, which would otherwise remain as stale lines
// inside a grown panel. With width 200 and 6 pixels of frame and border, the strip runs from 193
// to 200: inner.right is 194, less the margin of 1. Width and Height must still hold the old size
// when this is called.
void TRzCustomPanel::InvalidateFrameStrips(int NewWidth, int NewHeight) {
  const int w = Width(), h = Height();
  RECT inner{0, 0, w, h};
  AdjustRectForBorders(inner, true);
  POINT margin = RepaintMargin();
  if (NewWidth != w) {
    RECT strip{inner.right - margin.x, 0, w, h};
    InvalidateRect(Handle(), &strip, TRUE);
  }
  if (NewHeight != h) {
    RECT strip{0, inner.bottom - margin.y, w, h};
    InvalidateRect(Handle(), &strip, TRUE);
  }
}

void TRzCustomPanel::WMWindowPosChanged(TMessage& Message) {
  auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
  // The comparison comes before the inherited handler, while Width and Height still describe the
  // old size. With SWP_NOSIZE set, cx and cy carry no meaning and are left alone.
  if (pos && !(pos->flags & SWP_NOSIZE) && HandleAllocated() && (pos->cx != Width() || pos->cy != Height())) {
    // A caption is placed relative to the panel's size, so a resize can move it and the frame
    // strips alone would not be enough.
    if (FullRepaint() || !Caption().empty())
      Invalidate();
    else
      InvalidateFrameStrips(pos->cx, pos->cy);
  }
  TCustomPanel::WMWindowPosChanged(Message);
}

// ---- painting -------------------------------------------------------------------------------------------

void TRzCustomPanel::FlatColors(TColor& Color, int& Adjustment) {
  // A gradient with a predefined scheme brings its own frame colour, and adjustment 0 keeps it
  // unshifted. In the other cases the panel's own colour and adjustment apply.
  if (FVisualStyle == vsGradient && FGradientColorStyle != gcsCustom) {
    Color = rz::SchemeFrameColor(FGradientColorStyle);
    Adjustment = 0;
    return;
  }
  Color = FFlatColor;
  Adjustment = FFlatColorAdjustment;
}

void TRzCustomPanel::GradientColors(TColor& Start, TColor& Stop) {
  // Only gcsCustom uses the two colour properties; for the other styles the scheme supplies both
  // ends and the stored colours wait unused.
  if (FGradientColorStyle == gcsCustom) {
    Start = FGradientColorStart;
    Stop = FGradientColorStop;
    return;
  }
  rz::SchemeGradientColors(FGradientColorStyle, Start, Stop);
}

// Works from the outside in: frames, fill, grid, caption, then the user's handler, so that OnPaint
// can draw over everything. A transparent panel skips the fill because the parent's picture is
// already there from WM_ERASEBKGND.
void TRzCustomPanel::Paint() {
  TCanvas* canvas = Canvas();
  RECT r = PanelBounds();
  TColor flat;
  int adjustment;
  FlatColors(flat, adjustment);
  const TColor parentColor = Parent() ? Parent()->Color() : Color();
  // r is passed as the last argument too, and the fill, grid and caption below use whatever
  // rectangle it holds after this call.
  rz::PaintOuterInnerFrames(canvas, r, FBorderOuter, FBorderInner, BorderWidth(), FBorderSides, BevelWidth(),
                            FBorderColor, FBorderHighlight, FBorderShadow, flat, adjustment, Color(), parentColor,
                            FTransparent, false, r);
  if (!FTransparent && FPaintClientArea) {
    // The rounded frame matters here only when it touches the fill: as the inner frame, or as the
    // outer one with no inner frame and no border width between.
    const bool rounded = (FBorderOuter == fsFlatRounded && FBorderInner == fsNone && BorderWidth() == 0) ||
                         FBorderInner == fsFlatRounded;
    RECT fill = r;
    // The fill covers the cut-corner ring; its own corners then take the frame's colour.
    if (rounded) Deflate(fill, FBorderSides, -1);
    if (FVisualStyle == vsGradient) {
      TColor start, stop;
      GradientColors(start, stop);
      // Steps 1 asks for bands as thin as one pixel, the finest gradient the painter offers.
      rz::PaintGradientBands(canvas, fill, FGradientDirection, start, stop, 1);
    } else {
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(fill);
    }
    if (rounded) {
      const TColor corner = rz::ShiftColorLuminance(flat, adjustment);
      const bool left = FBorderSides.Contains(sdLeft), top = FBorderSides.Contains(sdTop),
                 right = FBorderSides.Contains(sdRight), bottom = FBorderSides.Contains(sdBottom);
      // A corner pixel is set only where both adjoining sides are drawn; a single side has no
      // rounding to complete.
      if (left && top) canvas->SetPixels(fill.left, fill.top, corner);
      if (right && top) canvas->SetPixels(fill.right - 1, fill.top, corner);
      if (right && bottom) canvas->SetPixels(fill.right - 1, fill.bottom - 1, corner);
      if (left && bottom) canvas->SetPixels(fill.left, fill.bottom - 1, corner);
    }
  }
  if (FShowGrid) DrawGrid(r);
  // A clear brush lets the caption's text keep the background behind it. The solid style returns
  // before OnPaint, so the handler does not start with a clear brush.
  canvas->Brush()->SetStyle(bsClear);
  DrawCaption(r);
  canvas->Brush()->SetStyle(bsSolid);
  if (OnPaint) OnPaint(this);
}

void TRzCustomPanel::DrawCaption(const RECT& Rect) {
  const String caption = Caption();
  if (caption.empty()) return;
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  RECT t{Rect.left + FTextMargin, Rect.top + FTextMarginVertical, Rect.right - FTextMargin,
         Rect.bottom - FTextMarginVertical};
  // Indexed by the value of Alignment(), so the order left, right, centre must match that
  // enumeration.
  static const UINT alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  UINT format = alignments[Alignment()] | DT_EXPANDTABS | DT_VCENTER;
  if (FWordWrap) format |= DT_WORDBREAK;
  if (KeyboardCueHidden(this, UISF_HIDEACCEL)) format |= DT_HIDEPREFIX;
  // DT_CALCRECT draws nothing and changes the rectangle it is given, so the measuring works on a
  // copy and t keeps the full text area.
  RECT measure = t;
  const int h = rz::DrawTextOnCanvas(canvas, caption, measure, format | DT_CALCRECT);
  // Vertical placement comes from moving the edges of t by the measured height. For an area from 0
  // to 100 and text 20 high, avCenter gives 40 to 60, and avBottom starts at 79, leaving one spare
  // pixel below.
  switch (FAlignmentVertical) {
    case avTop: t.bottom = std::min<LONG>(t.bottom, t.top + h); break;
    case avCenter:
      t.top = (t.top + t.bottom - h) / 2;
      t.bottom = std::min<LONG>(t.bottom, t.top + h);
      break;
    case avBottom: t.top = std::max<LONG>(t.top, t.bottom - h - 1); break;
  }
  canvas->Brush()->SetStyle(bsClear);
  // The canvas font is a copy assigned above, so the grey affects this drawing and leaves the
  // panel's Font as it is.
  if (!Enabled()) canvas->Font()->SetColor(clGrayText);
  rz::DrawTextOnCanvas(canvas, caption, t, format);
}

void TRzCustomPanel::DrawGrid(const RECT& Rect) {
  TCanvas* canvas = Canvas();
  // A grid size of 0 means no lines in that direction and also avoids dividing by zero. With a
  // width of 100 and size 8 there are 12 columns, the first at offset 7 and the last at 95.
  const int nx = FGridXSize ? (Rect.right - Rect.left) / FGridXSize : 0;
  const int ny = FGridYSize ? (Rect.bottom - Rect.top) / FGridYSize : 0;
  canvas->Pen()->SetColor(FGridColor);
  if (FGridStyle == gsDots) {
    for (int i = 1; i <= nx; ++i)
      for (int j = 1; j <= ny; ++j)
        canvas->SetPixels(Rect.left + i * FGridXSize - 1, Rect.top + j * FGridYSize - 1, FGridColor);
    return;
  }
  auto line = [&](int x1, int y1, int x2, int y2) {
    if (FGridStyle == gsSolidLines) {
      canvas->MoveTo(x1, y1);
      canvas->LineTo(x2, y2);
      return;
    }
    // Every second pixel, starting one after the start point.
    const int dx = x2 > x1 ? 1 : 0, dy = y2 > y1 ? 1 : 0;
    for (int x = x1 + dx, y = y1 + dy; x < std::max(x2, x1 + 1) && y < std::max(y2, y1 + 1); x += 2 * dx, y += 2 * dy)
      canvas->SetPixels(x, y, FGridColor);
  };
  for (int i = 1; i <= nx; ++i) {
    int x = Rect.left + i * FGridXSize - 1;
    line(x, Rect.top, x, Rect.bottom);
  }
  for (int j = 1; j <= ny; ++j) {
    int y = Rect.top + j * FGridYSize - 1;
    line(Rect.left, y, Rect.right, y);
  }
}

// ---- messages -------------------------------------------------------------------------------------------

void TRzCustomPanel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      if (FTransparent && FPaintClientArea) {
        // The parent's pixels become this panel's background, and a result of 1 tells Windows that
        // the erase is done. Skipping the inherited handler keeps it from filling over them.
        rz::PaintParentBackground(this, reinterpret_cast<HDC>(Message.WParam), true);
        Message.Result = 1;
        return;
      }
      break;
    case WM_THEMECHANGED:
      TCustomPanel::WndProc(Message);
      // The scheme is shared by the whole rz namespace and not kept per panel, so it is read again
      // once the inherited handler has dealt with the theme change.
      rz::XpColorScheme = rz::ReadXpColorScheme();
      return;
    case CM_CONTROLLISTCHANGE:
      // A child that leaves takes its recorded state along: a new child at the same address
      // must not inherit it.
      if (Message.LParam == 0) FEnabledStates.erase(reinterpret_cast<TControl*>(Message.WParam));
      break;
    default: break;
  }
  TCustomPanel::WndProc(Message);
}

void TRzCustomPanel::CMEnabledChanged(TMessage& Message) {
  TCustomPanel::CMEnabledChanged(Message);
  Repaint();
  EnableChildren(Enabled());
}

// Disabling records each child's state and then disables them all; enabling gives back only what
// was enabled. A child that was already disabled therefore stays so, while one added in between
// has no record and is enabled.
void TRzCustomPanel::EnableChildren(bool Enabled) {
  if (!Enabled) {
    FEnabledStates.clear();
    // Recording finishes before the first child is changed, so the map holds the states from
    // before this call.
    for (int i = 0; i < ControlCount(); ++i) FEnabledStates[Controls(i)] = Controls(i)->Enabled();
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetEnabled(false);
    return;
  }
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    auto it = FEnabledStates.find(c);
    if (it == FEnabledStates.end() || it->second) c->SetEnabled(true);
  }
}

void TRzCustomPanel::ApplyFrameController() {
  // While the controller's frame is not visible, the panel keeps its current settings.
  if (!FFrameController || !FFrameController->FrameVisible()) return;
  const auto n = FFrameControllerNotifications;
  // The fields are written directly and not through their setters, so the frame settings share the
  // one Invalidate at the end. FFrameControllerNotifications selects which of them the controller
  // may change.
  if (n.Contains(fcpFrameStyle)) FBorderOuter = FFrameController->FrameStyle();
  if (n.Contains(fcpFrameSides)) FBorderSides = FFrameController->FrameSides();
  if (n.Contains(fcpFrameColor)) {
    FFlatColor = FFrameController->FrameColor();
    // The controller's colour is to appear exactly as given, so the panel's own luminance shift is
    // dropped.
    FFlatColorAdjustment = 0;
  }
  if (n.Contains(fcpColor)) SetColor(FFrameController->Color());
  if (n.Contains(fcpParentColor)) SetParentColor(FFrameController->ParentColor());
  // Runs after both colour setters, because SetParentColor may change Color() again and the
  // highlight and shadow are derived from the colour that finally holds.
  if (n.Contains(fcpColor)) {
    FBorderHighlight = rz::LightenColor(Color(), 100);
    FBorderShadow = rz::DarkenColor(Color(), 50);
  }
  Invalidate();
}

void TRzCustomPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  // Drops the pointer when the controller is being destroyed, so the destructor and
  // SetFrameController do not call into a dead object. SetFrameController requests this notice
  // through FreeNotification.
  if (Operation == opRemove && AComponent == FFrameController) FFrameController = nullptr;
}

void TRzCustomPanel::DefineProperties(TFiler* Filer) {
  TCustomPanel::DefineProperties(Filer);
  // These names are accepted when reading older forms and have no writer, so they are not saved
  // again. The values of FrameSides and ThemeAware are read only to get past them in the stream.
  Filer->DefineProperty("FrameSides", [](TReader* Reader) { TRzOldPropReader::ReadOldSetProp(Reader); }, nullptr,
                        false);
  Filer->DefineProperty("ThemeAware", [](TReader* Reader) { TRzOldPropReader::ReadOldBooleanProp(Reader); },
                        nullptr, false);
  Filer->DefineProperty(
      "UseGradients",
      [this](TReader* Reader) {
        // Only a true value has an effect; false leaves FVisualStyle as it was.
        if (TRzOldPropReader::ReadOldBooleanProp(Reader)) FVisualStyle = vsGradient;
      },
      nullptr, false);
}

// Looks for a boolean property named Transparent through type information, because controls of
// unrelated classes can have one without sharing a base that declares it. Children without it, or
// with another type under that name, are passed over.
void TRzCustomPanel::InvalidateTransparentChildren() {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    const TPropInfo* p = GetPropInfo(c, "Transparent");
    if (p && p->Kind == tkEnumeration && p->EnumType == TypeInfo<bool>() && p->GetOrd(c)) c->Invalidate();
  }
}

// ---- writers ---------------------------------------------------------------------------------------------

void TRzCustomPanel::SetAlignmentVertical(TAlignmentVertical Value) { Change(FAlignmentVertical, Value); }
void TRzCustomPanel::SetBorderColor(TColor Value) { Change(FBorderColor, Value); }
void TRzCustomPanel::SetBorderHighlight(TColor Value) { Change(FBorderHighlight, Value); }
void TRzCustomPanel::SetBorderShadow(TColor Value) { Change(FBorderShadow, Value); }
void TRzCustomPanel::SetFlatColor(TColor Value) { Change(FFlatColor, Value); }
void TRzCustomPanel::SetFlatColorAdjustment(int Value) { Change(FFlatColorAdjustment, Value); }
void TRzCustomPanel::SetGradientColorStyle(TRzGradientColorStyle Value) { Change(FGradientColorStyle, Value); }
void TRzCustomPanel::SetGridColor(TColor Value) { Change(FGridColor, Value); }
void TRzCustomPanel::SetGridStyle(TRzGridStyle Value) { Change(FGridStyle, Value); }
void TRzCustomPanel::SetGridXSize(std::uint16_t Value) { Change(FGridXSize, Value); }
void TRzCustomPanel::SetGridYSize(std::uint16_t Value) { Change(FGridYSize, Value); }
void TRzCustomPanel::SetPaintClientArea(bool Value) { Change(FPaintClientArea, Value); }
void TRzCustomPanel::SetShowGrid(bool Value) { Change(FShowGrid, Value); }
void TRzCustomPanel::SetTextMargin(int Value) { Change(FTextMargin, Value); }
void TRzCustomPanel::SetTextMarginVertical(int Value) { Change(FTextMarginVertical, Value); }
void TRzCustomPanel::SetWordWrap(bool Value) { Change(FWordWrap, Value); }
void TRzCustomPanel::SetVisualStyle(TRzVisualStyle Value) { Change(FVisualStyle, Value); }

void TRzCustomPanel::SetBorderInner(TFrameStyleEx Value) {
  // Frame widths and sides feed into the client area, so a real change has to lay out the aligned
  // children again as well.
  if (Change(FBorderInner, Value)) Realign();
}
void TRzCustomPanel::SetBorderOuter(TFrameStyleEx Value) {
  if (Change(FBorderOuter, Value)) Realign();
}
void TRzCustomPanel::SetBorderSides(TSides Value) {
  if (Change(FBorderSides, Value)) Realign();
}

void TRzCustomPanel::SetGradientColorStart(TColor Value) {
  // Transparent children show this panel's gradient behind them, so their picture goes stale
  // whenever the gradient changes.
  if (Change(FGradientColorStart, Value)) InvalidateTransparentChildren();
}
void TRzCustomPanel::SetGradientColorStop(TColor Value) {
  if (Change(FGradientColorStop, Value)) InvalidateTransparentChildren();
}
void TRzCustomPanel::SetGradientDirection(TGradientDirection Value) {
  if (Change(FGradientDirection, Value)) InvalidateTransparentChildren();
}

void TRzCustomPanel::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  if (Value)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
  // Children may show the panel through themselves, so the switch has to reach them in both
  // directions.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

// The old controller is released before the new one is stored, so the panel is registered with one
// controller at a time. Null only detaches. FreeNotification makes Notification clear the pointer
// if the controller goes first.
void TRzCustomPanel::SetFrameController(TRzFrameController* Value) {
  if (FFrameController) FFrameController->UnregisterControl(this);
  FFrameController = Value;
  if (Value) {
    Value->RegisterControl(this);
    Value->FreeNotification(this);
  }
}

void TRzCustomPanel::SetShowDockClientCaptions(bool Value) {
  if (Value == FShowDockClientCaptions) return;
  FShowDockClientCaptions = Value;
  Invalidate();
}

// Both CreateWnd and Loaded try to set up docking, because either may come first with the docking
// properties already in place; UpdateDockManager ignores the later call.
void TRzCustomPanel::CreateWnd() {
  TCustomPanel::CreateWnd();
  UpdateDockManager();
}

void TRzCustomPanel::Loaded() {
  TCustomPanel::Loaded();
  UpdateDockManager();
}

void TRzCustomPanel::UpdateDockManager() {
  // The null check makes repeated calls harmless and keeps one manager, and so one WindowProc
  // hook, per panel.
  if (DockSite() && UseDockManager() && !FDockManager) {
    FDockManager = std::make_unique<TRzPanelDockManager>(this);
    SetDoubleBuffered(true);
  }
}

// ---- TRzPanelDockManager ---------------------------------------------------------------------------------

TRzPanelDockManager::TRzPanelDockManager(TRzCustomPanel* Panel)
    : FPanel(Panel), FCaptionFont(std::make_unique<TFont>()), FGlyphFont(std::make_unique<TFont>()) {
  FCaptionFont->SetName("Verdana");
  FCaptionFont->SetSize(8);
  FGlyphFont->SetName("Marlett");
  FGlyphFont->SetSize(8);
  // The hook is set only outside the designer; there FOldWindowProc stays empty, and the
  // destructor takes that as a sign that nothing needs restoring.
  if (!FPanel->HasState(csDesigning)) {
    FOldWindowProc = FPanel->WindowProc;
    // The lambda holds a pointer to this manager, so it must not stay installed after the manager
    // is gone.
    FPanel->WindowProc = [this](TMessage& Message) {
      // A click or a command in a docked client may change what its caption shows.
      if (Message.Msg == WM_COMMAND || Message.Msg == WM_MOUSEACTIVATE) FPanel->Invalidate();
      FOldWindowProc(Message);
    };
  }
}

TRzPanelDockManager::~TRzPanelDockManager() {
  // Puts back the procedure saved at construction. Another hook installed on top must therefore be
  // removed before the manager is destroyed, or it would be lost here.
  if (FOldWindowProc) FPanel->WindowProc = FOldWindowProc;
}

// Panels along the top or bottom carry the caption upright at the left of each client; the others
// carry it across the top. AdjustDockRect and PaintDockFrame both ask here, so the reserved space
// and the drawn caption stay on the same side.
bool TRzPanelDockManager::GrabbersOnLeft() const {
  return FPanel->Align() == alTop || FPanel->Align() == alBottom;
}

// Reserves FGripSize pixels for the caption, whether or not ShowDockClientCaptions lets it be
// drawn.
void TRzPanelDockManager::AdjustDockRect(TControl*, RECT& ARect) const {
  if (GrabbersOnLeft())
    ARect.left += FGripSize;
  else
    ARect.top += FGripSize;
}

void TRzPanelDockManager::PaintDockFrame(TCanvas* Canvas, TControl* Client, const RECT& ARect) {
  if (!FPanel->ShowDockClientCaptions()) return;
  Canvas->Font()->Assign(FCaptionFont.get());
  auto* windowed = dynamic_cast<TWinControl*>(Client);
  // A client without a window of its own cannot hold the focus and counts as active, as does a
  // null Client.
  const bool active = !windowed || windowed->Focused();
  Canvas->Brush()->SetColor(active ? clActiveCaption : clInactiveCaption);
  Canvas->Font()->SetColor(active ? clCaptionText : clInactiveCaptionText);
  const String caption = Client ? Client->Caption() : String();
  RECT glyph;
  if (!GrabbersOnLeft()) {
    RECT grabber{ARect.left, ARect.top, ARect.right, ARect.top + FGripSize};
    Canvas->FillRect(grabber);
    Canvas->TextRect(grabber, ARect.left + 2, ARect.top, caption);
    glyph = RECT{ARect.right - FGripSize - 1, ARect.top + 1, ARect.right - 2, ARect.top + 12};
  } else {
    RECT grabber{ARect.left, ARect.top, ARect.left + FGripSize, ARect.bottom};
    Canvas->FillRect(grabber);
    // Turned by 90 degrees, the text reads upward, so it starts near the grabber's bottom, with
    // its baseline 2 pixels in from the right edge. The old font and alignment return afterwards,
    // and the font must be out of the DC before it is deleted.
    HFONT angled = rz::CreateAngledFont(FCaptionFont.get(), 90);
    HDC dc = Canvas->Handle();
    HGDIOBJ old = SelectObject(dc, angled);
    SetTextColor(dc, ColorToRGB(clCaptionText));
    SetBkMode(dc, TRANSPARENT);
    UINT align = SetTextAlign(dc, TA_BASELINE);
    TextOut(dc, grabber.right - 2, grabber.bottom - 3, caption.c_str(), static_cast<int>(caption.size()));
    SetTextAlign(dc, align);
    SelectObject(dc, old);
    DeleteObject(angled);
    glyph = RECT{ARect.left + 1, ARect.top + 1, ARect.left + FGripSize - 2, ARect.top + 12};
  }
  // The close glyph: a bold cross, drawn, since no installed face holds the symbol font's cross.
  const int side = std::min(glyph.right - glyph.left, glyph.bottom - glyph.top) - 4;
  if (side <= 0) return;
  const int x = glyph.left + (glyph.right - glyph.left - side) / 2;
  const int y = glyph.top + (glyph.bottom - glyph.top - side) / 2;
  Canvas->Pen()->SetColor(active ? clCaptionText : clInactiveCaptionText);
  Canvas->Pen()->SetWidth(1);
  // Two passes, one pixel apart, make the strokes bold. LineTo leaves out its end point, so with
  // side 7 both diagonals cover columns x to x + 6 in the first pass, which is why the second one
  // aims at x - 1.
  for (int dx = 0; dx < 2; ++dx) {
    Canvas->MoveTo(x + dx, y);
    Canvas->LineTo(x + dx + side, y + side);
    Canvas->MoveTo(x + side - 1 + dx, y);
    Canvas->LineTo(x - 1 + dx, y + side);
  }
}

namespace {
// Form descriptions create these by class name.
const bool kPanelRegistered = [] {
  // Runs during static initialisation; the constant exists only to give this call a place to
  // happen.
  RegisterClassesOf<TRzPanel>();
  return true;
}();
}  // namespace
