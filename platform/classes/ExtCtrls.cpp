/*
 * Paints and lays out panels, bevel lines, pictures, shapes, radio groups and edits with an
 * attached label. Setters that affect only the look store the new value and invalidate, and the
 * drawing happens later in Paint; those that change the usable area also realign or rearrange the
 * children. The property tables connect names in a form description to these setters, and the
 * radio group puts off building its buttons until Loaded, when its items and index are both known.
 * Picture, pen, brush and item list report changes through OnChange handlers set in the
 * constructors.
 */
#include "platform/classes/ExtCtrls.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/win/Rects.h"

using namespace win;

// Draws Width nested one-pixel frames and shrinks Rect by Width on each side, so that the caller
// can go on drawing inside. {0,0,10,10} with Width 2 comes back as {2,2,8,8}.
void Frame3D(TCanvas* Canvas, RECT& Rect, TColor TopColor, TColor BottomColor, int Width) {
  TPen* pen = Canvas->Pen();
  pen->SetWidth(1);
  // A RECT's right and bottom lie just outside it, while the pen draws on the coordinates it is
  // given. Both are lowered for the loop and put back at the end.
  --Rect.bottom;
  --Rect.right;
  for (int i = 0; i < Width; ++i) {
    pen->SetColor(TopColor);
    POINT top[] = {{Rect.left, Rect.bottom}, {Rect.left, Rect.top}, {Rect.right, Rect.top}};
    Canvas->Polyline(top, 3);
    pen->SetColor(BottomColor);
    // GDI leaves out the last point of a polyline, so this one runs one pixel past the left edge
    // to cover the bottom left corner.
    POINT bottom[] = {{Rect.right, Rect.top}, {Rect.right, Rect.bottom}, {Rect.left - 1, Rect.bottom}};
    Canvas->Polyline(bottom, 3);
    InflateRect(&Rect, -1, -1);
  }
  ++Rect.bottom;
  ++Rect.right;
}

// ---- TCustomPanel --------------------------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // Assigned rather than included, so this set replaces whatever style flags the base constructor
  // left.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                csDoubleClicks, csReplicatable, csParentBackground};
  FWidth = 185;
  FHeight = 41;
  FParentColor = false;
  FColor = clBtnFace;
}

void TCustomPanel::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishWinControl(t);
  t.Add("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment).SetDefault(taCenter);
  t.Add("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner).SetDefault(bvNone);
  t.Add("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter).SetDefault(bvRaised);
  t.Add("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth).SetDefault(1);
  t.Add("BorderStyle", &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle).SetDefault(bsNone);
  t.Add("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth).SetDefault(0);
  t.Add("Caption", &TCustomPanel::Caption, &TCustomPanel::SetCaption);
  t.Add("FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint).SetDefault(true);
  t.Add("Locked", &TCustomPanel::Locked, &TCustomPanel::SetLocked).SetDefault(false);
  t.Add("ParentBackground", &TCustomPanel::ParentBackground, &TCustomPanel::SetParentBackground);
  t.Add("ShowCaption", &TCustomPanel::ShowCaption, &TCustomPanel::SetShowCaption).SetDefault(true);
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
  // The base fills in the parameters first; the lines below only adjust its result.
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
  // Without a full repaint only what a resize uncovers is drawn again.
  Params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
  // These class styles make Windows invalidate the whole client area when its width or height
  // changes. Both are cleared above first, so the outcome depends on FFullRepaint alone.
  if (FFullRepaint) Params.WindowClass.style |= CS_HREDRAW | CS_VREDRAW;
}

// Bevels and border take room from the children through AdjustClientRect, so aligned children must
// be moved as well as the frame repainted.
void TCustomPanel::BordersChanged() {
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  // Alignment moves only the caption, so no realign is needed.
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value) {
  if (Value == FBevelInner) return;
  FBevelInner = Value;
  BordersChanged();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  if (Value == FBevelOuter) return;
  FBevelOuter = Value;
  BordersChanged();
}

void TCustomPanel::SetBevelWidth(int Value) {
  // Clamped before the comparison, so passing 0 when the width is already 1 counts as no change.
  // As the width cannot be 0, a bevel is removed by setting its cut to bvNone.
  Value = std::clamp(Value, 1, 1000);
  if (Value == FBevelWidth) return;
  FBevelWidth = Value;
  BordersChanged();
}

void TCustomPanel::SetBorderWidth(int Value) {
  Value = std::clamp(Value, 0, 1000);
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  BordersChanged();
}

void TCustomPanel::SetBorderStyle(TFormBorderStyle Value) {
  // The type has other form border styles too; anything but bsSingle is taken as bsNone.
  Value = Value == bsSingle ? bsSingle : bsNone;
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The border is part of the window styles chosen in CreateParams, so an existing window is
  // rebuilt. Without a handle, the new style is picked up when the window is created.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomPanel::SetShowCaption(bool Value) {
  if (Value == FShowCaption) return;
  FShowCaption = Value;
  Invalidate();
}

void TCustomPanel::AdjustClientRect(RECT& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  // Must agree with the frames drawn in Paint, or children would cover them. A border of 2 with a
  // raised outer bevel of width 1 and no inner one insets each side by 3. A bvSpace bevel takes
  // room too, since only bvNone is left out.
  int bevel = (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
  InflateRect(&Rect, -(FBorderWidth + bevel), -(FBorderWidth + bevel));
}

void TCustomPanel::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  // The caption is drawn by Paint and not by Windows, so new text shows only after a repaint.
  Invalidate();
}

void TCustomPanel::WndProc(TMessage& Message) {
  // The panel paints all of itself; erasing first would only flicker.
  if (Message.Msg == WM_ERASEBKGND) {
    // A nonzero result tells Windows that the background has been dealt with.
    Message.Result = 1;
    return;
  }
  TCustomControl::WndProc(Message);
}

// Works from the outside in: outer bevel, border, inner bevel, fill, caption. Each Frame3D call
// shrinks r, so the order of the calls decides where each part lands.
void TCustomPanel::Paint() {
  // Indexed by FAlignment, so the entries must stay in the order of the TAlignment values.
  static const UINT alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  TCanvas* c = Canvas();
  RECT r = ClientRect();
  // Every cut except bvLowered gets the raised colours; for bvSpace the caller then replaces both
  // with the panel's own colour.
  auto colors = [](TBevelCut cut, TColor& top, TColor& bottom) {
    top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
  };
  TColor top, bottom;
  if (FBevelOuter != bvNone) {
    colors(FBevelOuter, top, bottom);
    if (FBevelOuter == bvSpace) top = bottom = Color();
    Frame3D(c, r, top, bottom, FBevelWidth);
  }
  // The same colour on both sides turns the frame into a plain band as wide as the border.
  if (FBorderWidth > 0) Frame3D(c, r, Color(), Color(), FBorderWidth);
  if (FBevelInner != bvNone) {
    colors(FBevelInner, top, bottom);
    if (FBevelInner == bvSpace) top = bottom = Color();
    Frame3D(c, r, top, bottom, FBevelWidth);
  }
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  String text = GetText();
  if (FShowCaption && !text.empty()) {
    c->Brush()->SetStyle(bsClear);
    c->Font()->Assign(Font());
    HDC dc = c->Handle();
    // DrawText works on the device context directly, past the canvas, so the canvas is asked for a
    // valid handle and font beforehand.
    c->RequiredState(TCanvasState{csHandleValid, csFontValid});
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Font()->Color()));
    // DT_VCENTER takes effect only together with DT_SINGLELINE.
    UINT flags = DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER | alignments[FAlignment];
    // DT_HIDEPREFIX drops the underline of the accelerator letter; the ampersand itself is still
    // not shown.
    if (KeyboardCueHidden(this, UISF_HIDEACCEL)) flags |= DT_HIDEPREFIX;
    DrawText(dc, text.c_str(), -1, &r, flags);
  }
}

// ---- TBevel -----------------------------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  FWidth = 50;
  FHeight = 50;
}

void TBevel::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishControl(t);
  t.Add("Shape", &TBevel::Shape, &TBevel::SetShape).SetDefault(bsBox);
  t.Add("Style", &TBevel::Style, &TBevel::SetStyle).SetDefault(bsLowered);
}

void TBevel::SetShape(TBevelShape Value) {
  if (Value == FShape) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Invalidate();
}

// The line shapes are two neighbouring one-pixel lines, one dark and one light. Which comes first
// makes the edge look sunken or raised.
void TBevel::Paint() {
  TCanvas* c = Canvas();
  TColor c1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor c2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  int w = Width(), h = Height();
  auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
    c->Pen()->SetColor(color);
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  RECT r{0, 0, w, h};
  switch (FShape) {
    case bsBox: Frame3D(c, r, c1, c2, 1); break;
    case bsFrame: {
      // Two single-colour rectangles, one pixel apart, make a groove or ridge. In a control 50
      // wide the first spans columns 0 to 48 and the second 1 to 49.
      RECT outer{0, 0, w - 1, h - 1};
      Frame3D(c, outer, c1, c1, 1);
      RECT inner{1, 1, w, h};
      Frame3D(c, inner, c2, c2, 1);
      break;
    }
    case bsTopLine:
      line(c1, 0, 0, w, 0);
      line(c2, 0, 1, w, 1);
      break;
    case bsBottomLine:
      // The pair takes the last two rows inside the control: 48 and 49 for a height of 50.
      line(c1, 0, h - 2, w, h - 2);
      line(c2, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      line(c1, 0, 0, 0, h);
      line(c2, 1, 0, 1, h);
      break;
    case bsRightLine:
      line(c1, w - 2, 0, w - 2, h);
      line(c2, w - 1, 0, w - 1, h);
      break;
    // Draws nothing and only takes up space in the layout.
    case bsSpacer: break;
  }
}

// ---- TImage ------------------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(new TPicture) {
  FControlStyle.Include(csReplicatable);
  FPicture->OnChange = [this](TObject* s) { PictureChanged(s); };
  FWidth = 105;
  FHeight = 105;
}

TImage::~TImage() {
  // Cleared first, so that nothing the picture reports while being freed can call back into an
  // image that is being destroyed.
  FPicture->OnChange = nullptr;
  delete FPicture;
}

void TImage::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishControl(t);
  t.Add("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize).SetDefault(false);
  t.Add("Center", &TImage::Center, &TImage::SetCenter).SetDefault(false);
  t.Add("Picture", &TImage::Picture, &TImage::SetPicture);
  t.Add("Proportional", &TImage::Proportional, &TImage::SetProportional).SetDefault(false);
  t.Add("Stretch", &TImage::Stretch, &TImage::SetStretch).SetDefault(false);
  t.Add("Transparent", &TImage::Transparent, &TImage::SetTransparent).SetDefault(false);
}

void TImage::SetStretch(bool Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  Invalidate();
}

void TImage::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  Invalidate();
}

void TImage::SetProportional(bool Value) {
  if (Value == FProportional) return;
  FProportional = Value;
  Invalidate();
}

void TImage::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  // Only the graphic held now is told here; one loaded later gets the setting in PictureChanged
  // and again in Paint.
  if (FPicture->Graphic()) FPicture->Graphic()->SetTransparent(Value);
  Invalidate();
}

// Gives the rectangle to draw into, in client coordinates. A 400 by 200 picture fitted
// proportionally into 100 by 100 becomes 100 by 50, and centring then moves it down by 25.
RECT TImage::DestRect() {
  int w = FPicture->Width(), h = FPicture->Height();
  int cw = ClientWidth(), ch = ClientHeight();
  // FProportional alone only shrinks a picture that does not fit; together with FStretch it also
  // enlarges a small one. With neither, the picture keeps its own size, even beyond the control.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    // The size test also guards the divisions below; a picture without width or height takes the
    // plain client size instead.
    if (FProportional && w > 0 && h > 0) {
      // The larger scale that still fits, kept in 64 bits so big pictures do not overflow.
      long long sw = cw, sh = static_cast<long long>(h) * cw / w;
      // Fitting to the width made it too tall, so it is fitted to the height instead: 200 by 400
      // in 100 by 100 first gives a height of 200, then ends as 50 by 100.
      if (sh > ch) {
        sh = ch;
        sw = static_cast<long long>(w) * ch / h;
      }
      w = static_cast<int>(sw);
      h = static_cast<int>(sh);
    } else {
      w = cw;
      h = ch;
    }
  }
  RECT r{0, 0, w, h};
  // The offsets go negative for a picture larger than the client area, which puts its middle in
  // view and cuts off both sides equally.
  if (FCenter) OffsetRect(&r, (cw - w) / 2, (ch - h) / 2);
  return r;
}

void TImage::Paint() {
  TCanvas* c = Canvas();
  // Drawn ahead of the early return below, so that an image without a picture can still be seen in
  // the designer.
  if (HasState(csDesigning)) {
    c->Pen()->SetStyle(psDash);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(0, 0, Width(), Height());
  }
  TGraphic* g = FPicture->Graphic();
  if (!g || g->Empty()) return;
  g->SetTransparent(FTransparent);
  c->StretchDraw(DestRect(), g);
}

bool TImage::CanAutoSize(int& NewWidth, int& NewHeight) {
  // Without a picture the proposed size is left as it came, so the control does not collapse to
  // nothing.
  if (FPicture->Width() <= 0 || FPicture->Height() <= 0) return true;
  NewWidth = FPicture->Width();
  NewHeight = FPicture->Height();
  return true;
}

void TImage::PictureChanged(TObject*) {
  // Clearing the picture reports a size of zero, which must not shrink the control.
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  if (TGraphic* g = FPicture->Graphic()) {
    // A picture that may have see-through pixels is drawn transparently when asked for.
    if (FTransparent) g->SetTransparent(true);
  }
  Invalidate();
}

// ---- TShape ------------------------------------------------------------------------------------------

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner), FBrush(new TBrush), FPen(new TPen) {
  FControlStyle.Include(csReplicatable);
  FWidth = 65;
  FHeight = 65;
  // The brush and pen can be edited in place through their accessors, without going through
  // SetBrush or SetPen, so their own change events trigger the repaint.
  FBrush->OnChange = [this](TObject*) { Invalidate(); };
  FPen->OnChange = [this](TObject*) { Invalidate(); };
}

TShape::~TShape() {
  delete FBrush;
  delete FPen;
}

void TShape::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishControl(t);
  t.Add("Brush", &TShape::Brush, &TShape::SetBrush);
  t.Add("Pen", &TShape::Pen, &TShape::SetPen);
  t.Add("Shape", &TShape::Shape, &TShape::SetShape).SetDefault(stRectangle);
}

void TShape::SetShape(TShapeType Value) {
  if (Value == FShape) return;
  FShape = Value;
  Invalidate();
}

void TShape::Paint() {
  TCanvas* c = Canvas();
  c->Pen()->Assign(FPen);
  c->Brush()->Assign(FBrush);
  int pw = FPen->Width();
  // A wide pen is centred on the outline, so the outline moves in by half the pen's width to stay
  // inside the control. With a width of 65 and a pen of 3, x is 1 and w is 63, and the stroke
  // covers columns 0 to 64.
  int x = pw / 2, y = pw / 2;
  int w = Width() - pw + 1, h = Height() - pw + 1;
  // For a zero pen width the formula above gives one pixel too many, 66 for a control 65 wide.
  if (pw == 0) {
    --w;
    --h;
  }
  int s = std::min(w, h);
  // The equal-sided shapes use the shorter side and are centred along the longer one.
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = h = s;
  }
  switch (FShape) {
    case stRectangle:
    case stSquare: c->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    // The corner ellipse measures a quarter of the shorter side, so the rounding grows with the
    // shape.
    case stRoundSquare: c->RoundRect(x, y, x + w, y + h, s / 4, s / 4); break;
    case stCircle:
    case stEllipse: c->Ellipse(x, y, x + w, y + h); break;
  }
}

// ---- TCustomRadioGroup -----------------------------------------------------------------------------

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner) : TCustomGroupBox(AOwner) {
  auto* list = new TStringList;
  list->OnChange = [this](TObject* s) { ItemsChange(s); };
  FItems = list;
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csParentBackground};
}

TCustomRadioGroup::~TCustomRadioGroup() {
  // Freeing the list must not reach ItemsChange, which would rebuild buttons in a group that is
  // being destroyed.
  static_cast<TStringList*>(FItems)->OnChange = nullptr;
  delete FItems;
}

void TCustomRadioGroup::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishWinControl(t);
  t.Add("Caption", &TCustomRadioGroup::Caption, &TCustomRadioGroup::SetCaption);
  t.Add("Columns", &TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns).SetDefault(1);
  t.Add("ItemIndex", &TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex).SetDefault(-1);
  t.Add("Items", &TCustomRadioGroup::Items, &TCustomRadioGroup::SetItems);
}

TRadioButton* TCustomRadioGroup::Buttons(int Index) const {
  if (Index < 0 || Index >= ButtonCount()) throw EListError(Format(SListIndexError, {Index}));
  return FButtons[static_cast<std::size_t>(Index)];
}

void TCustomRadioGroup::SetItemIndex(int Value) {
  // The index may be read before the items, when clamping against an empty list would lose it. It
  // is kept as read, and Loaded applies it to the buttons.
  if (HasState(csLoading)) {
    FItemIndex = Value;
    return;
  }
  // With no items the upper limit is -1 too, so the only possible result is no selection.
  Value = std::clamp(Value, -1, FItems->Count() - 1);
  if (Value == FItemIndex) return;
  if (FItemIndex >= 0 && FItemIndex < ButtonCount()) Buttons(FItemIndex)->SetCheckedValue(false);
  // Stored between unchecking the old button and checking the new one. If checking raises a click,
  // ButtonClick finds the index already current and returns, so a change made from code does not
  // call Click.
  FItemIndex = Value;
  if (FItemIndex >= 0 && FItemIndex < ButtonCount()) Buttons(FItemIndex)->SetCheckedValue(true);
}

void TCustomRadioGroup::SetColumns(int Value) {
  // The lower limit of 1 also matters to ArrangeButtons, which divides by the number of columns.
  Value = std::clamp(Value, 1, 16);
  if (Value == FColumns) return;
  FColumns = Value;
  ArrangeButtons();
  Invalidate();
}

void TCustomRadioGroup::ItemsChange(TObject*) {
  if (HasState(csLoading)) return;
  // If the list becomes shorter than the selection, the last item is chosen: index 4 becomes 2
  // when three items remain. An emptied list gives -1.
  if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
  UpdateButtons();
}

void TCustomRadioGroup::Loaded() {
  // The base call goes first because ArrangeButtons does nothing while csLoading is still set.
  TCustomGroupBox::Loaded();
  UpdateButtons();
}

void TCustomRadioGroup::Resize() {
  TCustomGroupBox::Resize();
  ArrangeButtons();
}

// The buttons are the group's own parts, never written into a form description.
void TCustomRadioGroup::GetChildren(TGetChildProc, TComponent*) {}

// Brings the buttons in line with the items by adding or removing at the end and reusing the rest.
// FUpdating makes ButtonClick ignore any clicks raised while captions and checks are being set.
void TCustomRadioGroup::UpdateButtons() {
  FUpdating = true;
  while (ButtonCount() < FItems->Count()) {
    auto* b = new TRadioButton(this);
    b->OnClick = [this](TObject* s) { ButtonClick(s); };
    b->SetParent(this);
    FButtons.push_back(b);
  }
  while (ButtonCount() > FItems->Count()) {
    TRadioButton* b = FButtons.back();
    FButtons.pop_back();
    delete b;
  }
  for (int i = 0; i < ButtonCount(); ++i) {
    TRadioButton* b = FButtons[static_cast<std::size_t>(i)];
    b->SetCaption(FItems->Strings(i));
    b->SetCheckedValue(i == FItemIndex);
    b->SetEnabled(Enabled());
  }
  FUpdating = false;
  ArrangeButtons();
}

void TCustomRadioGroup::ArrangeButtons() {
  if (FButtons.empty() || HasState(csLoading)) return;
  // Rounds up, so seven buttons in three columns need three rows.
  int rows = (ButtonCount() + FColumns - 1) / FColumns;
  RECT area = ClientRect();
  AdjustClientRect(area);
  int w = (area.right - area.left) / FColumns;
  int h = rows ? (area.bottom - area.top) / rows : 0;
  for (int i = 0; i < ButtonCount(); ++i) {
    // Columns are filled downwards before moving right: with three rows, button 4 stands in column
    // 1, row 1.
    int col = i / rows, row = i % rows;
    FButtons[static_cast<std::size_t>(i)]->SetBounds(area.left + col * w + 4, area.top + row * h, w - 4, std::min(h, 17));
  }
}

void TCustomRadioGroup::ButtonClick(TObject* Sender) {
  if (FUpdating) return;
  auto it = std::find(FButtons.begin(), FButtons.end(), Sender);
  if (it == FButtons.end()) return;
  int index = static_cast<int>(it - FButtons.begin());
  // A button that was just unchecked may report a click as well; only the one now checked counts.
  if (!static_cast<TRadioButton*>(Sender)->Checked()) return;
  if (!CanModify()) {
    // Give the click back: the previous choice stays.
    FUpdating = true;
    static_cast<TRadioButton*>(Sender)->SetCheckedValue(false);
    if (FItemIndex >= 0 && FItemIndex < ButtonCount()) Buttons(FItemIndex)->SetCheckedValue(true);
    FUpdating = false;
    return;
  }
  if (index == FItemIndex) return;
  // Stored before Click, so that a handler reading ItemIndex sees the new choice.
  FItemIndex = index;
  Click();
}

// ---- labeled edit --------------------------------------------------------------------------------

TBoundLabel::TBoundLabel(TComponent* AOwner) : TCustomLabel(AOwner) {
  SetName("SubLabel");
  SetSubComponent(true);
}

void TBoundLabel::DeclareProperties(TPropTable& t) {
  // Where the label stands follows from its edit; those are not stored.
  t.Remove("Left");
  t.Remove("Top");
  t.Remove("Align");
  t.Remove("Anchors");
  t.Remove("Visible");
  t.Remove("Enabled");
}

void TBoundLabel::AdjustBounds() {
  TCustomLabel::AdjustBounds();
  // A caption of another size keeps the label on its side of the edit: one on the left grows
  // away from the edit instead of under it.
  if (auto* edit = dynamic_cast<TCustomLabeledEdit*>(Owner())) edit->SetLabelPosition(edit->LabelPosition());
}

TCustomLabeledEdit::TCustomLabeledEdit(TComponent* AOwner) : TCustomEdit(AOwner) { SetupInternalLabel(); }

void TCustomLabeledEdit::DeclareProperties(TPropTable& t) {
  // Read-only because the edit creates the label itself; its properties can be changed, but the
  // label cannot be replaced through the table.
  t.AddReadOnly("EditLabel", &TCustomLabeledEdit::EditLabel);
  t.Add("LabelPosition", &TCustomLabeledEdit::LabelPosition, &TCustomLabeledEdit::SetLabelPosition)
      .SetDefault(lpAbove);
  t.Add("LabelSpacing", &TCustomLabeledEdit::LabelSpacing, &TCustomLabeledEdit::SetLabelSpacing).SetDefault(3);
}

void TCustomLabeledEdit::SetupInternalLabel() {
  if (FEditLabel) return;
  FEditLabel = new TBoundLabel(this);
  // Asks to be told when the label is freed, so that Notification can clear the pointer before it
  // is used again.
  FEditLabel->FreeNotification(this);
  FEditLabel->SetFocusControl(this);
}

void TCustomLabeledEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FEditLabel) FEditLabel = nullptr;
}

// Has no test for an unchanged value, because SetBounds, SetLabelSpacing and the label's
// AdjustBounds pass the current position just to have the label placed again. For an edit at top
// 50 with a label 13 high and a spacing of 3, lpAbove puts the label at 34.
void TCustomLabeledEdit::SetLabelPosition(TLabelPosition Value) {
  FLabelPosition = Value;
  if (!FEditLabel) return;
  int x = Left(), y = Top();
  switch (Value) {
    case lpAbove: y = Top() - FEditLabel->Height() - FLabelSpacing; break;
    case lpBelow: y = Top() + Height() + FLabelSpacing; break;
    case lpLeft:
      x = Left() - FEditLabel->Width() - FLabelSpacing;
      // Centres the label on the edit's height: 13 against 21 starts it 4 pixels below the edit's
      // top.
      y = Top() + (Height() - FEditLabel->Height()) / 2;
      break;
    case lpRight:
      x = Left() + Width() + FLabelSpacing;
      y = Top() + (Height() - FEditLabel->Height()) / 2;
      break;
  }
  FEditLabel->SetBounds(x, y, FEditLabel->Width(), FEditLabel->Height());
}

void TCustomLabeledEdit::SetLabelSpacing(int Value) {
  FLabelSpacing = Value;
  SetLabelPosition(FLabelPosition);
}

void TCustomLabeledEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The base stores the new bounds first, since the label is placed from Left, Top, Width and
  // Height.
  TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  SetLabelPosition(FLabelPosition);
}

void TCustomLabeledEdit::SetParent(TWinControl* AParent) {
  TCustomEdit::SetParent(AParent);
  if (!FEditLabel) return;
  // The label stands outside the edit's area, so it is made a sibling in the same parent and not a
  // child. It therefore does not follow the edit's visible and enabled state by itself; the
  // handlers below pass both on.
  FEditLabel->SetParent(AParent);
  FEditLabel->SetVisible(Visible());
}

void TCustomLabeledEdit::CMVisibleChanged(TMessage& Message) {
  TCustomEdit::CMVisibleChanged(Message);
  if (FEditLabel) FEditLabel->SetVisible(Visible());
}

void TCustomLabeledEdit::CMEnabledChanged(TMessage& Message) {
  TCustomEdit::CMEnabledChanged(Message);
  if (FEditLabel) FEditLabel->SetEnabled(Enabled());
}

namespace {

// Form descriptions name these classes; the reader finds them here.
const bool kExtCtrlsRegistered = [] {
  // Runs during static initialisation, before main; the constant exists only so that this lambda
  // is called.
  RegisterClassesOf<TPanel, TBevel, TImage, TShape, TRadioGroup, TLabeledEdit>();
  return true;
}();

}  // namespace
