/*
 * Paints plain buttons, panels and frames with the skin of the form they stand on, by answering
 * their window messages before the next procedure sees them. A button or panel controller owns a
 * view info, which reads size, focus and mouse state from the live window, and a painter, which
 * holds a device context for one draw. WM_PAINT runs from WndProc through HandlePaint to Paint,
 * where drawing has to stay between BeginDraw and EndDraw. Buttons also keep a caption and state
 * that messages update. Without a skin painter, button and panel paint messages go on to the next
 * procedure.
 */
#include "ui/skins/SkinControlControllers.h"

#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Messages.h"
#include "platform/classes/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Window.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/graphics/DrawingRoutines.h"
#include "ui/foundation/graphics/ParentBackground.h"
#include "ui/skins/SkinController.h"

using namespace win;

// ---- view infos ------------------------------------------------------------------------------------

TRect TdxSkinCustomControlViewInfo::Bounds() const {
  // GetWindowRect answers in screen coordinates, so the corner is subtracted: a window from 100,50
  // to 175,75 gives 0,0,75,25. The zero origin matches the whole-window context that BeginDraw
  // takes.
  RECT r{};
  GetWindowRect(FController->Handle(), &r);
  return TRect(0, 0, r.right - r.left, r.bottom - r.top);
}

bool TdxSkinCustomControlViewInfo::IsEnabled() const { return IsWindowEnabled(FController->Handle()) != FALSE; }

bool TdxSkinCustomControlViewInfo::IsFocused() const { return GetFocus() == FController->Handle(); }

bool TdxSkinCustomControlViewInfo::IsMouseOver() const {
  // Asks which window lies under the cursor, so a control covered by another window at that point
  // does not count as hot.
  POINT p{};
  GetCursorPos(&p);
  return WindowFromPoint(p) == FController->Handle();
}

TdxSkinButtonViewInfo::TdxSkinButtonViewInfo(TdxSkinCustomController* AController)
    : TdxSkinCustomControlViewInfo(AController) {
  if (HWND h = AController->Handle()) {
    // Takes at most 1023 characters and the terminator. Later changes of the text arrive through
    // WM_SETTEXT.
    char text[1024];
    GetWindowText(h, text, sizeof(text));
    Caption = text;
  }
  if (auto* button = dynamic_cast<TButton*>(AController->Control())) Default = button->Default();
  CalculateState();
}

bool TdxSkinButtonViewInfo::CalculateState() {
  HWND h = Controller()->Handle();
  if (!h) return false;
  TcxButtonState state;
  // The control's own pushed bit wins over the mouse, the mouse wins over Default, and the
  // disabled test comes last to override them all. An enabled default button is cxbsHot under the
  // mouse and cxbsDefault once the mouse has gone.
  if (SendMessage(h, BM_GETSTATE, 0, 0) & BST_PUSHED)
    state = cxbsPressed;
  else if (IsMouseOver())
    state = cxbsHot;
  else
    state = Default ? cxbsDefault : cxbsNormal;
  if (!IsEnabled()) state = cxbsDisabled;
  const bool changed = state != State;
  // Stored before Redraw, so that the paint it causes reads the new state. An unchanged state asks
  // for no redraw, which matters because every mouse move over a button ends up here.
  State = state;
  if (changed && Controller()->HasSkinPainter()) Controller()->Redraw(true);
  return changed;
}

// ---- the painter ------------------------------------------------------------------------------------

TdxSkinCustomControlPainter::TdxSkinCustomControlPainter(TdxSkinCustomControlViewInfo* AViewInfo)
    : FViewInfo(AViewInfo), FCanvas(std::make_unique<TCanvas>()), FCxCanvas(std::make_unique<TcxCanvas>(FCanvas.get())) {}

TdxSkinCustomControlPainter::~TdxSkinCustomControlPainter() { EndDraw(); }

void TdxSkinCustomControlPainter::BeginDraw(HDC DC) {
  // Remembers who owns the context: one taken here must be released in EndDraw, while one passed
  // in stays the caller's.
  FOwnDC = DC == nullptr;
  FDC = FOwnDC ? GetDCEx(FViewInfo->Controller()->Handle(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_VALIDATE)
               : DC;
  FCanvas->SetHandle(FDC);
}

void TdxSkinCustomControlPainter::EndDraw() {
  // Makes a second call do nothing, so the destructor can end a draw that an exception cut short
  // and is harmless after a normal one.
  if (!FDC) return;
  // The canvas lets go of the context before it is released, so it never holds a dead handle.
  FCanvas->SetHandle(nullptr);
  if (FOwnDC) ReleaseDC(FViewInfo->Controller()->Handle(), FDC);
  FDC = nullptr;
  FOwnDC = false;
}

void TdxSkinCustomControlPainter::DrawParentBackground() {
  if (TWinControl* control = FViewInfo->Controller()->Control())
    PaintParentBackground(control, FCxCanvas.get(), FViewInfo->Bounds(), true);
}

void TdxSkinCustomControlPainter::DrawButton(const String& Caption, const TRect& R, TFont* Font, bool WordWrap,
                                             TcxButtonState State, bool HidePrefix) {
  const TdxSkinLookAndFeelPainter* painter = FViewInfo->Controller()->SkinPainter();
  if (!painter) return;
  // The skin draws the face with an empty caption. The text follows separately, with the control's
  // own font, word wrap and prefix setting.
  painter->DrawPushButton(FCxCanvas.get(), R, String(), State, false, clDefault, clDefault, false, 0);
  if (Caption.empty()) return;
  // A clear brush keeps the text from filling a box over the skin's face. It goes back to solid
  // afterwards because the canvas outlives this draw.
  FCanvas->Brush()->SetStyle(bsClear);
  if (Font) FCanvas->Font()->Assign(Font);
  FCanvas->Font()->SetColor(painter->ButtonGlyphColor(State, clDefault));
  TRect r = R;
  FCxCanvas->DrawTextInRect(Caption, r, ltfCenterHorz | ltfCenterVert | ltfShowPrefix | (WordWrap ? ltfWordBreak : ltfSingleLine) |
                                          (HidePrefix ? ltfHidePrefix : 0),
                            true);
  FCanvas->Brush()->SetStyle(bsSolid);
}

void TdxSkinCustomControlPainter::DrawFocus(const TRect& R) {
  FCanvas->Brush()->SetStyle(bsSolid);
  FCxCanvas->PaintFocusRect(R);
}

// ---- the base controller of plain controls ------------------------------------------------------------

TdxSkinCustomController::TdxSkinCustomController(HWND AHandle) : TdxSkinWinController(AHandle) {
  SetViewInfo(std::make_unique<TdxSkinCustomControlViewInfo>(this));
}

TdxSkinCustomController::~TdxSkinCustomController() {
  // The painter's destructor may reach the window through the view info, so the painter has to go
  // first.
  FPainter.reset();
  FViewInfo.reset();
}

void TdxSkinCustomController::SetViewInfo(std::unique_ptr<TdxSkinCustomControlViewInfo> Value) {
  // The painter keeps a raw pointer to the view info. It is dropped before the old one dies and
  // built again on the new one.
  FPainter.reset();
  FViewInfo = std::move(Value);
  FPainter = std::make_unique<TdxSkinCustomControlPainter>(FViewInfo.get());
}

namespace {

// The controller of the form a plain control stands on, while the control may be skinned.
TdxSkinWinController* ParentFormController(TdxSkinWinController* Controller) {
  // Gives null when there is no registry, control or parent form, or when the control may not be
  // skinned.
  TdxSkinFormControllers* registry = SkinFormControllerRegistry();
  TWinControl* control = Controller->Control();
  if (!registry || !control) return nullptr;
  TCustomForm* form = GetParentForm(control);
  if (!form || !Controller->CanSkinControl()) return nullptr;
  return registry->FindByControl(form);
}

}  // namespace

TdxSkinWinController* TdxSkinCustomController::FindParentController(HWND) { return ParentFormController(this); }

void TdxSkinCustomController::WndProc(TMessage& Message) {
  if (HasSkinPainter()) {
    // A handler that answers false has declined, and the message then goes on to the next
    // procedure as if there were no skin.
    if (Message.Msg == WM_PAINT && HandlePaint(Message)) return;
    if (Message.Msg == WM_ERASEBKGND && HandleEraseBackground(Message)) return;
  }
  CallNextProc(Message);
}

bool TdxSkinCustomController::HandleEraseBackground(TMessage& Message) {
  // A result of 1 tells Windows the background is done. Erasing it first would only flicker, since
  // Paint covers the area itself.
  Message.Result = 1;
  return true;
}

bool TdxSkinCustomController::HandlePaint(TMessage& Message) {
  // A context in WParam is drawn into directly, which HandlePrintClient relies on. Otherwise
  // BeginPaint and EndPaint bracket the draw and validate the update region; without them Windows
  // would keep sending WM_PAINT.
  if (HDC dc = reinterpret_cast<HDC>(Message.WParam)) {
    Paint(dc);
  } else {
    PAINTSTRUCT ps;
    HDC paintDC = BeginPaint(Handle(), &ps);
    Paint(paintDC);
    EndPaint(Handle(), &ps);
  }
  return true;
}

// ---- buttons ----------------------------------------------------------------------------------------------

TdxSkinButtonController::TdxSkinButtonController(HWND AHandle) : TdxSkinCustomController(AHandle) {
  // Replaces the plain view info that the base constructor installed. The static_cast in
  // ButtonViewInfo depends on it.
  SetViewInfo(std::make_unique<TdxSkinButtonViewInfo>(this));
}

void TdxSkinButtonController::UpdateState() { ButtonViewInfo()->CalculateState(); }

void TdxSkinButtonController::WndProc(TMessage& Message) {
  TdxSkinButtonViewInfo* info = ButtonViewInfo();
  // While any button has the focus, that button alone looks like the default one. When the focus
  // goes to another kind of control, the look returns to the button's own Default property.
  if (Message.Msg == CM_FOCUSCHANGED) {
    auto* focused = reinterpret_cast<TWinControl*>(Message.LParam);
    if (dynamic_cast<TButton*>(focused))
      info->Default = focused == Control();
    else if (auto* self = dynamic_cast<TButton*>(Control()))
      info->Default = self->Default();
    UpdateState();
  }
  // The control handles the message first, so that BM_GETSTATE and IsWindowEnabled already give
  // the new values when UpdateState asks.
  TdxSkinCustomController::WndProc(Message);
  switch (Message.Msg) {
    case WM_ENABLE:
    case BM_SETSTATE:
    case WM_MOUSEMOVE:
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE:
      UpdateState();
      break;
    case WM_SETTEXT:
      info->Caption = reinterpret_cast<const char*>(Message.LParam) ? reinterpret_cast<const char*>(Message.LParam) : "";
      // Paints straight into the window, without waiting for a WM_PAINT.
      if (HasSkinPainter()) Paint(nullptr);
      break;
    case WM_UPDATEUISTATE:
      if ((LOWORD(Message.WParam) == UIS_SET || LOWORD(Message.WParam) == UIS_CLEAR) && HasSkinPainter()) Paint(nullptr);
      break;
    default:
      break;
  }
}

void TdxSkinButtonController::MouseLeft() { UpdateState(); }

void TdxSkinButtonController::Paint(HDC DC) {
  TdxSkinButtonViewInfo* info = ButtonViewInfo();
  TdxSkinCustomControlPainter* painter = Painter();
  painter->BeginDraw(DC);
  // Goes down before the button, so that it shows wherever the skin's face is transparent.
  painter->DrawParentBackground();
  const bool wordWrap = (GetWindowLong(Handle(), GWL_STYLE) & BS_MULTILINE) != 0;
  TWinControl* control = Control();
  painter->DrawButton(info->Caption, info->Bounds(), control ? control->Font() : nullptr, wordWrap, info->State,
                      KeyboardCueHidden(Handle(), UISF_HIDEACCEL));
  if (info->IsFocused() && !KeyboardCueHidden(Handle(), UISF_HIDEFOCUS))
    painter->DrawFocus(GrowRect(info->Bounds(), -4, -4));
  painter->EndDraw();
}

// ---- panels -------------------------------------------------------------------------------------------------

void TdxSkinPanelController::WndProc(TMessage& Message) {
  if (HasSkinPainter()) {
    if (Message.Msg == WM_PRINTCLIENT && HandlePrintClient(Message)) return;
    if (Message.Msg == CM_COLORCHANGED) {
      // The control takes in the new colour before the redraw reads it.
      CallNextProc(Message);
      Redraw(false);
      return;
    }
  }
  TdxSkinCustomController::WndProc(Message);
}

bool TdxSkinPanelController::HandlePaint(TMessage& Message) {
  // A paint asked for while this one is under way is the panel's own.
  if (FPainting) return false;
  FPainting = true;
  // Clears the flag on every way out, exceptions included; a flag left set would stop the panel
  // from being skinned again.
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FPainting};
  return TdxSkinCustomController::HandlePaint(Message);
}

bool TdxSkinPanelController::HandlePrintClient(TMessage& Message) {
  // Declines when the message already carries a result of 1, or when the sender wants visible
  // windows only and this one is hidden.
  if (Message.Result == 1) return false;
  if ((Message.LParam & PRF_CHECKVISIBLE) && !IsWindowVisible(Handle())) return false;
  return HandlePaint(Message);
}

void TdxSkinPanelController::Paint(HDC DC) {
  auto* panel = dynamic_cast<TCustomPanel*>(Control());
  const TdxSkinLookAndFeelPainter* skin = SkinPainter();
  // Leaves before BeginDraw, so there is no context to give back.
  if (!panel || !skin) return;
  TdxSkinCustomControlPainter* painter = Painter();
  painter->BeginDraw(DC);
  TcxCanvas* canvas = painter->Canvas();
  const TRect R = ViewInfo()->Bounds();
  if (panel->ParentBackground())
    PaintParentBackground(panel, canvas, R, false);
  else if (panel->Color() == clBtnFace)
    skin->DrawGroupBoxPanelBackground(canvas, R, false);
  else
    skin->DrawGroupBoxControlBackground(canvas, panel, R, panel->Color(), panel->Color());
  if (panel->BevelInner() != bvNone || panel->BevelOuter() != bvNone) skin->DrawGroupPanelBody(canvas, R);
  TCanvas* c = canvas->Canvas();
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(panel->Font());
  // The skin's text colour replaces only the standard window text colour; a colour chosen for the
  // panel stays.
  if (panel->Font()->Color() == clWindowText && skin->GroupBoxPanelTextColor() != clDefault)
    c->Font()->SetColor(skin->GroupBoxPanelTextColor());
  // Indexed by the panel's Alignment, so the order here has to follow that enumeration: 0 left, 1
  // right, 2 centre.
  static constexpr UINT alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  UINT flags = alignments[panel->Alignment()] | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS;
  if (panel->BiDiMode() != bdLeftToRight) flags |= DT_RTLREADING;
  TRect text = R;
  // DrawTextOnDC is given a context and no font, so the font has to be selected beforehand.
  SelectObject(painter->DC(), c->Font()->Handle());
  DrawTextOnDC(painter->DC(), panel->Caption(), text, flags, -1, c->Font()->Color(), TRANSPARENT);
  c->Brush()->SetStyle(bsSolid);
  // Comes last so that the child controls it paints lie over the background and the caption.
  panel->PaintControls(painter->DC(), nullptr);
  painter->EndDraw();
}

// ---- frames ---------------------------------------------------------------------------------------------------

TdxSkinWinController* TdxSkinFrameController::FindParentController(HWND) { return ParentFormController(this); }

bool TdxSkinFrameController::ShowsParentBackground() const {
  TWinControl* control = Control();
  return control && control->ParentBackground();
}

void TdxSkinFrameController::PaintClientBackground(HDC DC) {
  if (!ShowsParentBackground()) {
    TdxSkinFormController::PaintClientBackground(DC);
    return;
  }
  TCanvas canvas;
  canvas.SetHandle(DC);
  TcxCanvas cx(&canvas);
  RECT client{};
  GetClientRect(Handle(), &client);
  PaintParentBackground(Control(), &cx, TRect(client), false);
  // The context belongs to the caller, so the local canvas gives it up before it is destroyed.
  canvas.SetHandle(nullptr);
}

void TdxSkinFrameController::WMWindowPosChanged(TMessage& Message) {
  TdxSkinFormController::WMWindowPosChanged(Message);
  // The test below is nonzero when at least one of the two flags is absent. With SWP_NOSIZE alone
  // the frame has moved and is redrawn; with both set nothing is posted.
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
  // What shows through has changed under a frame that moved or changed its size.
  if (pos && ShowsParentBackground() && (~pos->flags & (SWP_NOMOVE | SWP_NOSIZE))) PostRedraw();
}
