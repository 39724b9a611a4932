/*
 * Draws one-line status panes with a frame and a caption, blinks their text in step, and scrolls
 * it in the marquee variant. Panes join one shared blink list, whose timer asks them whether they
 * blink and sends those that do a phase; the phase picks the text colour that DrawCaption uses. A
 * change of caption, font, caption offset or default width leads to AdjustPaneWidth, which refits
 * an auto-sized pane unless it is still being read. The marquee has a timer of its own: a tick
 * advances the scroll offset, and DrawCaption composes the text in a bitmap before copying it to
 * the pane.
 */
#include "ui/panels/StatusPane.h"

#include <algorithm>
#include <utility>

#include "platform/classes/ActnList.h"
#include "platform/win/Rects.h"

using namespace win;

namespace {

// A pane shows its caption on one line: line breaks in it take no room and draw nothing.
String OneLine(const String& Text) {
  // Text without a break is returned as it is. Otherwise the characters on both sides of a break
  // are joined with nothing between them: "ab\r\ncd" becomes "abcd".
  if (Text.find_first_of("\r\n") == String::npos) return Text;
  String out;
  out.reserve(Text.size());
  for (char c : Text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace

// One list for all panes, so that they change colour together. The first pane's constructor makes
// it and the destructor of the last one deletes it; it is null in between, which is why its users
// test it first.
TRzBlinkingControlsList* BlinkingControls = nullptr;

// ---- TRzBlinkingControlsList --------------------------------------------------------------------------

TRzBlinkingControlsList::TRzBlinkingControlsList() : FBlinkTimer(std::make_unique<TTimer>(nullptr)) {
  // The timer starts enabled with the off time. If no pane is blinking at the first tick, Tick
  // switches it off until MemberBlinks is called.
  FBlinkTimer->SetInterval(OffDuration);
  FBlinkTimer->SetOnTimer([this](TObject* Sender) { Tick(Sender); });
  FBlinkTimer->SetEnabled(true);
}

TRzBlinkingControlsList::~TRzBlinkingControlsList() = default;

// A control that is not in the list is no error: nothing is erased.
void TRzBlinkingControlsList::Remove(TControl* Control) {
  FMembers.erase(std::remove(FMembers.begin(), FMembers.end(), Control), FMembers.end());
}

// Flips the phase and sets the timer to the length of the phase that now begins. Phase 1 shows the
// blink colour for OnDuration, phase 0 the normal colour for OffDuration. With 500 and 200 for on
// and off, the blink colour stays 500 ms and the normal one 200 ms.
void TRzBlinkingControlsList::Tick(TObject*) {
  if (FBlinkPhase == 0) {
    FBlinkPhase = 1;
    FBlinkTimer->SetInterval(OnDuration);
  } else {
    FBlinkPhase = 0;
    FBlinkTimer->SetInterval(OffDuration);
  }
  // A pane may go away while another one repaints; walk a copy and ask only those still here.
  std::vector<TControl*> members(FMembers);
  bool blinking = false;
  for (TControl* c : members) {
    // The pointer is only compared here, not followed, so a pane that removed itself during this
    // walk is skipped before Perform could reach it.
    if (std::find(FMembers.begin(), FMembers.end(), c) == FMembers.end()) continue;
    if (c->Perform(CM_QUERYBLINKING, 0, 0) != 1) continue;
    blinking = true;
    c->Perform(CM_BLINK, FBlinkPhase, 0);
  }
  // With nothing blinking the timer would only wake the program twice a second.
  if (!blinking) FBlinkTimer->SetEnabled(false);
}

// Tick stops the timer when it finds nothing blinking, so a pane that begins to blink has to start
// it again through here.
void TRzBlinkingControlsList::MemberBlinks() { FBlinkTimer->SetEnabled(true); }

// ---- TRzCustomStatusPane --------------------------------------------------------------------------------

TRzCustomStatusPane::TRzCustomStatusPane(TComponent* AOwner) : TGraphicControl(AOwner) {
  rz::InitializeDrawing();
  FFillColor = Color();
  SetBounds(0, 0, 100, 20);
  SetParentColor(true);
  FControlStyle.Exclude(csOpaque);
  // Blinking swaps FTextColor between the blink colour and FNormalTextColor, so the normal colour
  // is kept apart to come back to.
  FNormalTextColor = FTextColor = Font()->Color();
  if (!BlinkingControls) BlinkingControls = new TRzBlinkingControlsList();
  BlinkingControls->Add(this);
}

TRzCustomStatusPane::~TRzCustomStatusPane() {
  // The controller must drop its pointer to this pane before the pane is gone.
  if (FFrameController) FFrameController->UnregisterControl(this);
  if (BlinkingControls) {
    BlinkingControls->Remove(this);
    // The last pane takes the list and its timer with it. The pointer is cleared so that a pane
    // made later builds a new list instead of using the deleted one.
    if (BlinkingControls->Count() == 0) {
      delete BlinkingControls;
      BlinkingControls = nullptr;
    }
  }
}

void TRzCustomStatusPane::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishControl(t);
  stdctrls_detail::PublishDragAndDock(t);
  t.Add("About", &TRzCustomStatusPane::FAbout);
  t.Add("Alignment", &TRzCustomStatusPane::Alignment, &TRzCustomStatusPane::SetAlignment).SetDefault(taLeftJustify);
  t.Add("AutoHint", &TRzCustomStatusPane::AutoHint, &TRzCustomStatusPane::SetAutoHint).SetDefault(false);
  // The writer is the pane's own and not TControl's, because switching this on has to refit the
  // width at once.
  t.Add("AutoSize", &TControl::AutoSize, &TRzCustomStatusPane::SetAutoSize).SetDefault(false);
  t.Add("Blinking", &TRzCustomStatusPane::Blinking, &TRzCustomStatusPane::SetBlinking).SetDefault(false);
  t.Add("BlinkColor", &TRzCustomStatusPane::BlinkColor, &TRzCustomStatusPane::SetBlinkColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clHighlight);
  // Published on the pane, but the value lives in the shared list: with several panes in a
  // description, the last one read sets the interval for them all.
  t.Add("BlinkIntervalOff", &TRzCustomStatusPane::BlinkIntervalOff, &TRzCustomStatusPane::SetBlinkIntervalOff)
      .SetDefault(500);
  t.Add("BlinkIntervalOn", &TRzCustomStatusPane::BlinkIntervalOn, &TRzCustomStatusPane::SetBlinkIntervalOn)
      .SetDefault(500);
  t.Add("BorderWidth", &TRzCustomStatusPane::BorderWidth, &TRzCustomStatusPane::SetBorderWidth).SetDefault(1);
  t.Add("Caption", &TControl::Caption, &TRzCustomStatusPane::SetCaption);
  t.Add("CaptionOffset", &TRzCustomStatusPane::CaptionOffset, &TRzCustomStatusPane::SetCaptionOffset)
      .SetDefault(2);
  t.Add("DefaultWidth", &TRzCustomStatusPane::DefaultWidth, &TRzCustomStatusPane::SetDefaultWidth).SetDefault(40);
  t.Add("FillColor", &TRzCustomStatusPane::FillColor, &TRzCustomStatusPane::SetFillColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clBtnFace)
      .Stored(&TRzCustomStatusPane::IsFillColorStored);
  t.Add("FlatColor", &TRzCustomStatusPane::FlatColor, &TRzCustomStatusPane::SetFlatColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clBtnShadow);
  t.Add("FlatColorAdjustment", &TRzCustomStatusPane::FlatColorAdjustment,
        &TRzCustomStatusPane::SetFlatColorAdjustment)
      .SetDefault(30);
  t.Add("FrameStyle", &TRzCustomStatusPane::FrameStyle, &TRzCustomStatusPane::SetFrameStyle).SetDefault(fsFlat);
  t.Add("FrameController", &TRzCustomStatusPane::FrameController, &TRzCustomStatusPane::SetFrameController);
  t.Add("FrameControllerNotifications", &TRzCustomStatusPane::FrameControllerNotifications,
        &TRzCustomStatusPane::SetFrameControllerNotifications)
      .SetDefault(fccAll);
  t.Add("Height", &TControl::Height, &TControl::SetHeight);
  t.Add("Hint", &TControl::Hint, &TControl::SetHint);
  t.Add("ParentFillColor", &TRzCustomStatusPane::ParentFillColor, &TRzCustomStatusPane::SetParentFillColor)
      .SetDefault(true);
  t.Add("Transparent", &TRzCustomStatusPane::Transparent, &TRzCustomStatusPane::SetTransparent).SetDefault(true);
  t.Add("Width", &TControl::Width, &TControl::SetWidth);
}

// ---- geometry and painting --------------------------------------------------------------------------------

int TRzCustomStatusPane::FrameWidth(TFrameStyle Style) {
  // The thickness of the frame in pixels on one side. CaptionRect adds it to the border width to
  // keep the text clear of the frame.
  switch (Style) {
    case fsNone: return 0;
    case fsFlat:
    case fsStatus:
    case fsPopup: return 1;
    default: return 2;
  }
}

// The area inside border and frame. A 100 by 20 pane with a border width of 1 and a flat frame has
// an inset of 2, which gives {2, 2, 98, 18}. A pane smaller than twice the inset yields a
// rectangle with right below left or bottom below top.
RECT TRzCustomStatusPane::CaptionRect() {
  RECT r{0, 0, Width(), Height()};
  const int inset = FBorderWidth + FrameWidth(FFrameStyle);
  return RECT{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
}

// The width that fits the caption, or the default width when there is none. A 50 pixel caption
// with a border width of 1 and an offset of 2 gives 2 + 50 + 2 + 6 = 60. The canvas needs a usable
// handle, which AdjustPaneWidth supplies.
int TRzCustomStatusPane::PreferredWidth() {
  const String caption = Caption();
  if (caption.empty()) return FDefaultWidth;
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  RECT r{0, 0, Width(), Height()};
  // DT_CALCRECT only measures: it changes r to the size of the text and draws nothing. DT_NOPREFIX
  // makes an ampersand count as a character.
  rz::DrawTextOnCanvas(canvas, caption, r, DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX);
  return 2 * FBorderWidth + (r.right - r.left) + FCaptionOffset + 6;
}

void TRzCustomStatusPane::AdjustPaneWidth() {
  // While a description is being read the caption, font and offsets may still change, so nothing
  // is measured; Loaded calls this again at the end.
  if (HasState(csReading) || HasState(csLoading) || !AutoSize()) return;
  // The width is measured on the screen's context, so a pane without a window can fit too.
  auto* canvas = static_cast<TControlCanvas*>(Canvas());
  // Gives up the handle the canvas may already hold before the screen's is lent to it.
  canvas->FreeHandle();
  HDC screen = GetDC(nullptr);
  int width;
  try {
    canvas->SetHandle(screen);
    width = PreferredWidth();
  } catch (...) {
    // The canvas has to let go of the screen context before it is released, on this path as on the
    // normal one; otherwise it would keep a handle that is no longer valid.
    canvas->SetHandle(nullptr);
    ReleaseDC(nullptr, screen);
    throw;
  }
  canvas->SetHandle(nullptr);
  ReleaseDC(nullptr, screen);
  // The width is set only after the context is released, as a resize runs further code of the
  // pane, and of its descendants.
  SetWidth(width);
}

void TRzCustomStatusPane::Paint() {
  DrawFrame();
  DrawCaption(Caption());
}

// Fills the whole pane with Color when it is not transparent, then draws the frame inside the
// border width. The caption's own background, in the fill colour, comes later from DrawCaption, so
// the frame has to be drawn first.
void TRzCustomStatusPane::DrawFrame() {
  TCanvas* canvas = Canvas();
  RECT r{0, 0, Width(), Height()};
  if (!FTransparent) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
  }
  canvas->Pen()->SetWidth(1);
  InflateRect(&r, -FBorderWidth, -FBorderWidth);
  if (FFrameStyle == fsFlat) {
    // A flat frame without a colour draws nothing, yet FrameWidth still counts its one pixel, so
    // the caption does not move.
    if (FFlatColor == clNone) return;
    // A flat frame with its four corner pixels left out.
    canvas->Pen()->SetColor(rz::ShiftColorLuminance(FFlatColor, FFlatColorAdjustment));
    // LineTo leaves out its end point. With r at {1, 1, 99, 19} this line covers y from 2 to 17,
    // so the corner pixels at y 1 and 18 stay free; the other three sides work the same way.
    canvas->MoveTo(r.left, r.top + 1);
    canvas->LineTo(r.left, r.bottom - 1);
    canvas->MoveTo(r.left + 1, r.top);
    canvas->LineTo(r.right - 1, r.top);
    canvas->MoveTo(r.right - 1, r.top + 1);
    canvas->LineTo(r.right - 1, r.bottom - 1);
    canvas->MoveTo(r.left + 1, r.bottom - 1);
    canvas->LineTo(r.right - 1, r.bottom - 1);
    return;
  }
  RECT inner;
  rz::PaintFrameStyleAll(canvas, r, FFrameStyle, inner);
}

// Draws Text on one line, centred vertically in CaptionRect and clipped to it. A disabled pane
// shows grey text whatever the blink phase.
void TRzCustomStatusPane::DrawCaption(const String& Text) {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  canvas->Font()->SetColor(Enabled() ? FTextColor : clGrayText);
  const RECT r = CaptionRect();
  TAlignment a = FAlignment;
  // In a right-to-left layout left and right change places; centred text is not affected.
  if (IsRightToLeft() && a != taCenter) a = a == taLeftJustify ? taRightJustify : taLeftJustify;
  HDC dc = canvas->Handle();
  const UINT align = a == taLeftJustify ? TA_LEFT : a == taRightJustify ? TA_RIGHT : TA_CENTER;
  // Makes x the left end, right end or middle of the text, so its width need not be measured. The
  // former setting is put back below because the device context may be used by others after this.
  const UINT oldAlign = SetTextAlign(dc, align);
  // For a CaptionRect of {2, 2, 98, 18} and an offset of 2, the anchor is 5 on the left, 95 on the
  // right and 50 in the middle.
  const int x = a == taLeftJustify    ? r.left + FCaptionOffset + 1
                : a == taRightJustify ? r.right - FCaptionOffset - 1
                                      : r.left + (r.right - r.left) / 2;
  // The fixed sample makes the height independent of the caption, so the text does not shift up or
  // down as the caption changes. A height of 13 in {2, 2, 98, 18} gives y = 2 + 3 / 2 = 3.
  const int y = r.top + (r.bottom - r.top - canvas->TextHeight("Pp")) / 2;
  if (FTransparent) {
    canvas->Brush()->SetStyle(bsClear);
  } else {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(FFillColor);
  }
  canvas->TextRect(r, x, y, OneLine(Text));
  SetTextAlign(canvas->Handle(), oldAlign);
  // DrawFrame sets only the brush's colour, so the brush is left solid for the next fill.
  canvas->Brush()->SetStyle(bsSolid);
}

// ---- messages ---------------------------------------------------------------------------------------------

void TRzCustomStatusPane::WndProc(TMessage& Message) {
  // The two blink messages come from TRzBlinkingControlsList::Tick and end here, without going to
  // the base class. A pane that does not blink answers 0 and ignores a phase sent to it.
  switch (Message.Msg) {
    case CM_QUERYBLINKING: Message.Result = FBlinking ? 1 : 0; return;
    case CM_BLINK:
      if (FBlinking) Blink(static_cast<std::uint8_t>(Message.WParam));
      return;
    case CM_ACTIONEXECUTE:
      // With AutoHint, the application's hints show here.
      if (auto* hint = dynamic_cast<THintAction*>(reinterpret_cast<TObject*>(Message.LParam)); FAutoHint && hint) {
        SetCaption(hint->Hint());
        // Result 1 marks the action as handled. Any other action, or a hint with AutoHint off,
        // goes on to the base class.
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TGraphicControl::WndProc(Message);
}

void TRzCustomStatusPane::Blink(std::uint8_t Phase) {
  if (Phase == 1) {
    FTextColor = FBlinkColor;
    FBlinkPhaseIsNormal = false;
  } else {
    FTextColor = FNormalTextColor;
    FBlinkPhaseIsNormal = true;
  }
  Repaint();
}

void TRzCustomStatusPane::CMTextChanged(TMessage& Message) {
  TGraphicControl::CMTextChanged(Message);
  AdjustPaneWidth();
}

// During loading the colours are left alone, since Loaded takes them from the final font. While
// the pane blinks only the normal colour is noted, so the blink colour is not overwritten in
// mid-phase; the next phase 0 shows the new one.
void TRzCustomStatusPane::CMFontChanged(TMessage& Message) {
  TGraphicControl::CMFontChanged(Message);
  if (HasState(csLoading)) return;
  FNormalTextColor = Font()->Color();
  if (!FBlinking) FTextColor = FNormalTextColor;
  AdjustPaneWidth();
}

void TRzCustomStatusPane::CMColorChanged(TMessage& Message) {
  TGraphicControl::CMColorChanged(Message);
  // The fill colour follows the pane's colour until SetFillColor gives it one of its own.
  if (FParentFillColor) FFillColor = Color();
  Invalidate();
}

void TRzCustomStatusPane::CMParentColorChanged(TMessage& Message) {
  TGraphicControl::CMParentColorChanged(Message);
  if (FParentFillColor) FFillColor = Color();
  Invalidate();
}

void TRzCustomStatusPane::Loaded() {
  TGraphicControl::Loaded();
  // A pane with a colour of its own is painted opaque after loading, even if its description said
  // Transparent.
  if (!ParentColor()) FTransparent = false;
  FNormalTextColor = FTextColor = Font()->Color();
  AdjustPaneWidth();
}

void TRzCustomStatusPane::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // The controller is being destroyed: with the pointer cleared, neither the destructor nor
  // SetFrameController will try to unregister from it.
  if (Operation == opRemove && AComponent == FFrameController) FFrameController = nullptr;
}

// Copies from the controller the settings that the notifications allow. Without a controller, or
// with its frame hidden, the pane keeps what it has.
void TRzCustomStatusPane::ApplyFrameController() {
  if (!FFrameController || !FFrameController->FrameVisible()) return;
  const auto n = FFrameControllerNotifications;
  if (n.Contains(fcpFrameStyle)) SetFrameStyle(FFrameController->FrameStyle());
  if (n.Contains(fcpFrameColor)) {
    FFlatColor = FFrameController->FrameColor();
    // The controller's colour replaces the pane's own, so the luminance shift set for the old
    // colour is dropped as well.
    FFlatColorAdjustment = 0;
  }
  // Going through the writer means that a new colour also clears FParentFillColor, so the fill
  // stops following the pane's colour.
  if (n.Contains(fcpColor)) SetFillColor(FFrameController->Color());
  if (n.Contains(fcpParentColor)) SetParentColor(FFrameController->ParentColor());
  Invalidate();
}

// ---- writers -----------------------------------------------------------------------------------------------

void TRzCustomStatusPane::SetAlignment(TAlignment Value) { Change(FAlignment, Value); }
void TRzCustomStatusPane::SetBlinkColor(TColor Value) { Change(FBlinkColor, Value); }
void TRzCustomStatusPane::SetBorderWidth(int Value) { Change(FBorderWidth, Value); }
void TRzCustomStatusPane::SetFlatColor(TColor Value) { Change(FFlatColor, Value); }
void TRzCustomStatusPane::SetFlatColorAdjustment(int Value) { Change(FFlatColorAdjustment, Value); }
void TRzCustomStatusPane::SetFrameStyle(TFrameStyle Value) { Change(FFrameStyle, Value); }

void TRzCustomStatusPane::SetCaptionOffset(int Value) {
  // The offset is part of PreferredWidth, so an auto-sized pane has to be fitted again, but only
  // if the value changed.
  if (Change(FCaptionOffset, Value)) AdjustPaneWidth();
}

void TRzCustomStatusPane::SetAutoSize(bool Value) {
  TGraphicControl::SetAutoSize(Value);
  AdjustPaneWidth();
}

// The default width counts only for a pane with an empty caption; with text, the call just fits
// the same width again.
void TRzCustomStatusPane::SetDefaultWidth(int Value) {
  FDefaultWidth = Value;
  AdjustPaneWidth();
}

// Turning it on only wakes the shared timer, and the colour changes at a later tick. Turning it
// off restores the normal colour here, because WndProc ignores CM_BLINK from then on and the pane
// would otherwise keep the blink colour.
void TRzCustomStatusPane::SetBlinking(bool Value) {
  FBlinking = Value;
  if (Value && BlinkingControls) BlinkingControls->MemberBlinks();
  if (!Value) {
    FBlinkPhaseIsNormal = true;
    FTextColor = FNormalTextColor;
    Repaint();
  }
}

std::uint16_t TRzCustomStatusPane::BlinkIntervalOff() const {
  return BlinkingControls ? BlinkingControls->OffDuration : 500;
}
// Changes the interval for all panes, not just this one. The timer takes it up when Tick next
// enters the off phase.
void TRzCustomStatusPane::SetBlinkIntervalOff(std::uint16_t Value) {
  if (BlinkingControls) BlinkingControls->OffDuration = Value;
}
std::uint16_t TRzCustomStatusPane::BlinkIntervalOn() const {
  return BlinkingControls ? BlinkingControls->OnDuration : 500;
}
void TRzCustomStatusPane::SetBlinkIntervalOn(std::uint16_t Value) {
  if (BlinkingControls) BlinkingControls->OnDuration = Value;
}

void TRzCustomStatusPane::SetFillColor(TColor Value) {
  if (Value == FFillColor) return;
  FFillColor = Value;
  FParentFillColor = false;
  Invalidate();
}

void TRzCustomStatusPane::SetParentFillColor(bool Value) {
  if (Value == FParentFillColor) return;
  FParentFillColor = Value;
  // Sends the pane through CMParentColorChanged, which takes the fill colour from Color again if
  // the flag is now on. Without a parent, or while reading, only the flag is kept.
  if (Parent() && !HasState(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

// csOpaque tells the parent that the pane covers its whole area, so it must be absent while the
// background is to show through.
void TRzCustomStatusPane::SetTransparent(bool Value) {
  FTransparent = Value;
  if (Value)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

// The old controller is left before the new one is joined. The field is set before registering
// because ApplyFrameController does nothing while it is null. FreeNotification makes the
// controller's end reach Notification.
void TRzCustomStatusPane::SetFrameController(TRzFrameController* Value) {
  if (FFrameController) FFrameController->UnregisterControl(this);
  FFrameController = Value;
  if (Value) {
    Value->RegisterControl(this);
    Value->FreeNotification(this);
  }
}

// ---- TRzMarqueeStatus ------------------------------------------------------------------------------------------

TRzMarqueeStatus::TRzMarqueeStatus(TComponent* AOwner)
    : TRzStatusPane(AOwner), FBitmap(std::make_unique<TBitmap>()) {
  FControlStyle.Exclude(csOpaque);
  // Until a caption, font or size change measures the text, the scroll length is that of an empty
  // text: the width alone.
  FScrollLength = Width();
  FTimer = new TTimer(this);
  FTimer->SetInterval(FScrollDelay);
  FTimer->SetOnTimer([this](TObject* Sender) { ScrollTick(Sender); });
  FTimer->SetEnabled(FScrolling);
}

TRzMarqueeStatus::~TRzMarqueeStatus() {
  // The timer is owned as a component; stop it first so no tick reaches a pane half gone.
  if (FTimer) FTimer->SetEnabled(false);
}

void TRzMarqueeStatus::DeclareProperties(TPropTable& t) {
  t.Add("ScrollType", &TRzMarqueeStatus::ScrollType, &TRzMarqueeStatus::SetScrollType).SetDefault(stRightToLeft);
  t.Add("Scrolling", &TRzMarqueeStatus::Scrolling, &TRzMarqueeStatus::SetScrolling).SetDefault(true);
  t.Add("ScrollDelay", &TRzMarqueeStatus::ScrollDelay, &TRzMarqueeStatus::SetScrollDelay).SetDefault(100);
  t.Add("ScrollSize", &TRzMarqueeStatus::ScrollSize, &TRzMarqueeStatus::SetScrollSize).SetDefault(1);
  t.Add("OnScrollDisplay", &TRzMarqueeStatus::OnScrollDisplay);
  t.Add("OnScrollComplete", &TRzMarqueeStatus::OnScrollComplete);
}

// The distance of one full pass: the text's width plus the pane's, so that the text enters at one
// edge and leaves wholly at the other. A 150 pixel text in a 100 pixel pane needs 250. It is
// measured on the bitmap, with the font and line handling used for drawing, and so needs no
// window.
void TRzMarqueeStatus::UpdateScrollLength() {
  if (!FBitmap) return;
  TCanvas* c = FBitmap->Canvas();
  c->Font()->Assign(Font());
  FScrollLength = c->TextWidth(OneLine(Caption())) + Width();
}

void TRzMarqueeStatus::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TRzStatusPane::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateScrollLength();
}

void TRzMarqueeStatus::CMTextChanged(TMessage& Message) {
  TRzStatusPane::CMTextChanged(Message);
  UpdateScrollLength();
  Invalidate();
}

void TRzMarqueeStatus::CMFontChanged(TMessage& Message) {
  TRzStatusPane::CMFontChanged(Message);
  UpdateScrollLength();
  Invalidate();
}

void TRzMarqueeStatus::RunScrollTimer(bool Value) {
  // Clearing the flag matters when stopping: Paint would otherwise take the stop for a pause and
  // start the timer again.
  FScrollPaused = false;
  FTimer->SetEnabled(Value);
}

void TRzMarqueeStatus::SetScrollType(TRzScrollType Value) {
  if (Value == FScrollType) return;
  FScrollType = Value;
  RunScrollTimer(Value != stNone);
  Invalidate();
}

void TRzMarqueeStatus::SetScrolling(bool Value) {
  if (Value == FScrolling) return;
  FScrolling = Value;
  RunScrollTimer(Value);
  // The next run begins a new pass instead of going on in the middle of the old one.
  if (!Value) FScrollOffset = 0;
  Invalidate();
}

void TRzMarqueeStatus::SetScrollDelay(std::uint16_t Value) {
  if (Value == FScrollDelay) return;
  FScrollDelay = Value;
  FTimer->SetInterval(Value);
}

void TRzMarqueeStatus::SetScrollSize(std::uint16_t Value) {
  if (Value == FScrollSize) return;
  // A step of 0 would leave the offset where it is, and the pass would not end, so it is raised to
  // 1.
  FScrollSize = Value == 0 ? 1 : Value;
}

// One step of the scroll: advance, draw, then report. With a length of 250 and a step of 4, offset
// 248 is drawn and reported through OnScrollDisplay; 252 is drawn too, then set back to 0 and
// reported through OnScrollComplete.
void TRzMarqueeStatus::ScrollTick(TObject*) {
  // A tick that was already on its way when the timer was stopped is ignored.
  if (!FTimer->Enabled()) return;
  // Nobody sees a pane that is hidden, or whose form is (the subtitle windows wait hidden from the
  // start): it keeps its place, and its timer stops rather than wake the program ten times a second.
  if (!Showing()) {
    FTimer->SetEnabled(false);
    FScrollPaused = true;
    return;
  }
  FScrollOffset += FScrollSize;
  // Drawn straight onto the parent's surface, without waiting for a paint.
  if (Parent() && Parent()->HandleAllocated()) {
    auto* canvas = static_cast<TControlCanvas*>(Canvas());
    try {
      DrawCaption(Caption());
    } catch (...) {
      canvas->FreeHandle();
      throw;
    }
    // Outside a paint the canvas fetches a device context for itself. It is given back after the
    // drawing, and also when the drawing fails, so none is held between ticks.
    canvas->FreeHandle();
  }
  if (FScrollOffset < FScrollLength) {
    if (OnScrollDisplay) OnScrollDisplay(this, FScrollOffset, FScrollLength);
  } else {
    // The offset is reset before the handler runs, so a handler sees the pane at the start of a
    // new pass.
    FScrollOffset = 0;
    if (OnScrollComplete) OnScrollComplete(this);
  }
}

void TRzMarqueeStatus::Paint() {
  // Painted, the pane shows again: the scroll goes on from where it stopped.
  if (std::exchange(FScrollPaused, false)) FTimer->SetEnabled(true);
  TRzStatusPane::Paint();
}

// Composes background and text in a bitmap and copies it over in one go, so the text does not
// flicker between ticks. Without a scroll type the base class draws the caption as on an ordinary
// pane.
void TRzMarqueeStatus::DrawCaption(const String& Text) {
  if (FScrollType == stNone) {
    TRzStatusPane::DrawCaption(Text);
    return;
  }
  const RECT r = CaptionRect();
  // A pane smaller than its frame and border has nothing to show.
  const int w = std::max<int>(r.right - r.left, 0), h = std::max<int>(r.bottom - r.top, 0);
  if (w == 0 || h == 0) return;
  FBitmap->SetSize(w, h);
  TCanvas* b = FBitmap->Canvas();
  b->Font()->Assign(Font());
  // FTextColor is what Blink changes, so a marquee can blink while it scrolls.
  b->Font()->SetColor(FTextColor);
  // The scrolling text always has the fill colour behind it, transparent or not.
  b->Brush()->SetStyle(bsSolid);
  b->Brush()->SetColor(FFillColor);
  b->Pen()->SetColor(FFillColor);
  b->Rectangle(0, 0, w + 1, h + 1);
  b->FillRect(b->ClipRect());
  // The centre is found in pane coordinates, then moved by the bitmap's place in the pane. With a
  // border width of 1, r.top 2, height 16 and text height 13, y is 2 + 1 - 1 - 1 = 1; drawn at 2,
  // the text lands on row 3, as in the base class.
  const int y = r.top + (r.bottom - r.top - b->TextHeight("Pp")) / 2 - FBorderWidth - 1;
  const String line = OneLine(Text);
  // For a 150 pixel text in a 100 pixel pane, right to left runs x from 100 down to -150, left to
  // right from -150 up to 100, as the offset goes from 0 to 250.
  const int x = FScrollType == stRightToLeft ? Width() - FScrollOffset : FScrollOffset - b->TextWidth(line);
  b->TextRect(r, x, y, line);
  Canvas()->Draw(FBorderWidth + 1, FBorderWidth + 1, FBitmap.get());
}

namespace {
// Form descriptions create these by class name.
const bool kStatusPaneRegistered = [] {
  // Runs while the constant is initialised, so the classes are registered without a call from
  // elsewhere; the returned true only gives the constant its value.
  RegisterClassesOf<TRzStatusPane, TRzMarqueeStatus>();
  return true;
}();
}  // namespace
