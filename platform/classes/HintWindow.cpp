/*
 * Measures, places and paints a popup that shows a text without taking focus or the mouse.
 * CalcHintRect sizes the text, and ActivateHint stores it as the caption, fits the given rectangle
 * to the monitor and shows the window. Paint draws the caption, and ReleaseHandle hides the window
 * again.
 */
#include "platform/classes/HintWindow.h"

#include "platform/classes/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Hooks.h"
#include "platform/win/Metrics.h"

using namespace win;

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  FColor = clInfoBk;
  FParentColor = false;
  FBrush->SetColor(FColor);
  FVisible = false;
  if (Screen) FFont->Assign(Screen->HintFont());
  // Set after Assign, which would otherwise bring in the colour of the screen's hint font.
  FFont->SetColor(clInfoText);
  FParentFont = false;
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Assigned, not added, so no style bit of the base class remains.
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void THintWindow::Dispatch(TMessage& Message) {
  // A hint never takes activation or the mouse from the window below it.
  if (Message.Msg == WM_NCHITTEST) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  TCustomControl::Dispatch(Message);
}

RECT THintWindow::CalcHintRect(int MaxWidth, const String& AHint) {
  RECT r{0, 0, MaxWidth, 0};
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FFont->Handle());
  // DT_CALCRECT draws nothing but fits r to the text; a text of 100 by 13 gives 106 by 15 with the
  // margins. The break and prefix flags must match those in Paint.
  DrawText(dc, AHint.c_str(), -1, &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  r.right += 6;
  r.bottom += 2;
  return r;
}

void THintWindow::ActivateHint(RECT Rect, const String& AHint) {
  SetCaption(AHint);
  HandleNeeded();
  // Kept on the monitor it points at, as a hint cut off at its edge cannot be read.
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  MONITORINFO monitor;
  if (GetMonitorInfo(MonitorFromPoint(POINT{Rect.left, Rect.top}, MONITOR_DEFAULTTONEAREST), &monitor)) area = monitor.rcWork;
  int w = Rect.right - Rect.left, h = Rect.bottom - Rect.top;
  // The left edge is checked last, so a hint wider than the area keeps its start visible. With an
  // area from 0 to 1920, a hint 100 wide at 1900 moves to 1820.
  if (Rect.right > area.right) Rect.left = area.right - w;
  if (Rect.left < area.left) Rect.left = area.left;
  if (Rect.bottom > area.bottom) Rect.top = area.bottom - h;
  if (Rect.top < area.top) Rect.top = area.top;
  FLeft = Rect.left;
  FTop = Rect.top;
  FWidth = w;
  FHeight = h;
  SetWindowPos(FHandle, HWND_TOPMOST, Rect.left, Rect.top, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FShowing = true;
  FVisible = true;
  Invalidate();
}

// Only hides the window: FHandle stays set for the next ActivateHint.
void THintWindow::ReleaseHandle() {
  if (FHandle) ShowWindow(FHandle, SW_HIDE);
  FShowing = false;
  FVisible = false;
}

void THintWindow::Paint() {
  RECT r = ClientRect();
  Canvas()->Brush()->SetColor(FColor);
  Canvas()->FillRect(r);
  r.left += 2;
  r.top += 1;
  Canvas()->Font()->SetColor(clInfoText);
  Canvas()->Brush()->SetStyle(bsClear);
  HDC dc = Canvas()->Handle();
  Canvas()->RequiredState(TCanvasState{csHandleValid, csFontValid});
  SetTextColor(dc, ColorToRGB(Canvas()->Font()->Color()));
  SetBkMode(dc, TRANSPARENT);
  String text = Caption();
  DrawText(dc, text.c_str(), -1, &r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}
