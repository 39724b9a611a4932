/*
 * A container window that scrolls by moving its child controls. FPos holds the scroll offset, and
 * the children's Left and Top are positions in the visible area, so adding FPos gives their place
 * in the full area. Window creation, resizing and alignment lead to UpdateScrollBars, which
 * compares the children's extent with the client area. Scroll bar messages go through Scroll, and
 * both paths move the children through ScrollTo.
 */
#include "platform/classes/ScrollBox.h"

#include <algorithm>

#include "platform/win/Controls.h"

using namespace win;

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 185;
  FHeight = 41;
}

void TScrollBox::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishWinControl(t);
  t.Add("AutoScroll", &TScrollBox::AutoScroll, &TScrollBox::SetAutoScroll).SetDefault(true);
  t.Add("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle).SetDefault(bsSingle);
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
  // Windows accepts a system colour in place of a brush only as the colour index plus one.
  Params.WindowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
}

void TScrollBox::CreateWnd() {
  TWinControl::CreateWnd();
  // Needs the handle that the inherited call has just created; without one UpdateScrollBars
  // returns at once.
  UpdateScrollBars();
}

void TScrollBox::SetBorderStyle(TFormBorderStyle Value) {
  // Every style but bsNone counts as bsSingle. Folding comes before the comparison, so switching
  // between two bordered styles does not recreate the window.
  Value = Value == bsNone ? bsNone : bsSingle;
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The border is a window style set in CreateParams, so an existing window must be built again to
  // show it.
  if (HandleAllocated()) RecreateWnd();
}

void TScrollBox::SetAutoScroll(bool Value) {
  if (Value == FAutoScroll) return;
  FAutoScroll = Value;
  // Children return to their unscrolled places even when no window exists yet, a case in which
  // UpdateScrollBars does nothing.
  if (!Value) ScrollTo(0, 0);
  UpdateScrollBars();
}

POINT TScrollBox::Range() {
  // The far edges of the children, measured in the unscrolled area.
  int right = 0, bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Hidden children need no room, and aligned ones take their size from the area, so neither
    // extends the range.
    if (!c->Visible() || c->Align() != alNone) continue;
    // A child at Left -30 with width 100, scrolled by 30, ends at 100, the same as before
    // scrolling.
    right = std::max(right, c->Left() + c->Width() + FPos.x);
    bottom = std::max(bottom, c->Top() + c->Height() + FPos.y);
  }
  return POINT{right, bottom};
}

void TScrollBox::UpdateScrollBars() {
  if (!HandleAllocated() || FUpdating) return;
  // Showing or hiding a bar resizes the client area, which can lead back here through Resize; the
  // flag stops that recursion.
  FUpdating = true;
  POINT range = FAutoScroll ? Range() : POINT{0, 0};
  // Showing one bar narrows the area, which may call for the other.
  for (int pass = 0; pass < 2; ++pass) {
    RECT client;
    GetClientRect(FHandle, &client);
    // For example, a 190 by 150 range in a 200 by 100 client first needs only the vertical bar. If
    // that bar takes 17 pixels, the width falls to 183 and the second pass adds the horizontal
    // one.
    bool horz = range.x > client.right;
    bool vert = range.y > client.bottom;
    ShowScrollBar(FHandle, SB_HORZ, horz ? TRUE : FALSE);
    ShowScrollBar(FHandle, SB_VERT, vert ? TRUE : FALSE);
    GetClientRect(FHandle, &client);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // nMax is inclusive, hence the minus one. A range of 300 with a page of 200 gives nMax 299 and
    // a last position of 100, which equals maxX below.
    si.nMax = std::max(0, static_cast<int>(range.x) - 1);
    si.nPage = static_cast<UINT>(client.right);
    si.nPos = FPos.x;
    if (horz) FlatSB_SetScrollInfo(FHandle, SB_HORZ, &si, TRUE);
    si.nMax = std::max(0, static_cast<int>(range.y) - 1);
    si.nPage = static_cast<UINT>(client.bottom);
    si.nPos = FPos.y;
    if (vert) FlatSB_SetScrollInfo(FHandle, SB_VERT, &si, TRUE);
  }
  // A larger area may need less scrolling than before.
  RECT client;
  GetClientRect(FHandle, &client);
  int maxX = std::max(0, static_cast<int>(range.x - client.right));
  int maxY = std::max(0, static_cast<int>(range.y - client.bottom));
  FUpdating = false;
  // With a range of 300 and FPos.x at 100, a client widened from 200 to 250 allows only 50, so the
  // children move back.
  if (FPos.x > maxX || FPos.y > maxY) ScrollTo(std::min<int>(FPos.x, maxX), std::min<int>(FPos.y, maxY));
}

// Only negative positions are corrected here; the upper limit is left to the caller.
void TScrollBox::ScrollTo(int X, int Y) {
  X = std::max(0, X);
  Y = std::max(0, Y);
  // The shift is old minus new: scrolling from 0 to 30 moves each child by -30.
  int dx = FPos.x - X, dy = FPos.y - Y;
  if (dx == 0 && dy == 0) return;
  FPos = POINT{X, Y};
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
  }
  EnableAlign();
  if (HandleAllocated()) {
    FlatSB_SetScrollPos(FHandle, SB_HORZ, FPos.x, TRUE);
    FlatSB_SetScrollPos(FHandle, SB_VERT, FPos.y, TRUE);
    Invalidate();
  }
}

void TScrollBox::ScrollInView(TControl* AControl) {
  if (!AControl || !HandleAllocated()) return;
  RECT client;
  GetClientRect(FHandle, &client);
  int x = FPos.x, y = FPos.y;
  // AControl's position is read as relative to this box. The smaller shift keeps the near edge
  // visible: in a client 200 wide, a child at 150 with width 100 scrolls by 50, but one at 50 with
  // width 300 scrolls by 50, not 150.
  if (AControl->Left() < 0) x += AControl->Left();
  else if (AControl->Left() + AControl->Width() > client.right)
    x += std::min(AControl->Left(), AControl->Left() + AControl->Width() - static_cast<int>(client.right));
  if (AControl->Top() < 0) y += AControl->Top();
  else if (AControl->Top() + AControl->Height() > client.bottom)
    y += std::min(AControl->Top(), AControl->Top() + AControl->Height() - static_cast<int>(client.bottom));
  ScrollTo(x, y);
}

void TScrollBox::Scroll(TMessage& Message, bool Horizontal) {
  RECT client;
  GetClientRect(FHandle, &client);
  POINT range = Range();
  int page = Horizontal ? client.right : client.bottom;
  int maxPos = std::max(0, static_cast<int>((Horizontal ? range.x : range.y) - page));
  int pos = Horizontal ? FPos.x : FPos.y;
  int line = 8;
  switch (Message.WParamLo()) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = Message.WParamHi(); break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = maxPos; break;
    // Other codes, such as SB_ENDSCROLL, leave the position alone.
    default: return;
  }
  // A line up from 5 gives -3, which becomes 0.
  pos = std::clamp(pos, 0, maxPos);
  if (Horizontal)
    ScrollTo(pos, FPos.y);
  else
    ScrollTo(FPos.x, pos);
}

void TScrollBox::WndProc(TMessage& Message) {
  // LParam is zero for the window's own bars; messages from separate scroll bar controls carry a
  // handle and go to the base class.
  if ((Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL) && Message.LParam == 0) {
    Scroll(Message, Message.Msg == WM_HSCROLL);
    Message.Result = 0;
    return;
  }
  TWinControl::WndProc(Message);
}

void TScrollBox::Resize() {
  TWinControl::Resize();
  UpdateScrollBars();
}

void TScrollBox::AlignControls(TControl* AControl, RECT& Rect) {
  // The base class places the aligned children first, so the bars are then set for the final
  // layout.
  TWinControl::AlignControls(AControl, Rect);
  UpdateScrollBars();
}

namespace {

// The constant exists for its initialiser, which registers the class during static initialisation.
const bool kScrollBoxRegistered = [] {
  RegisterClassesOf<TScrollBox>();
  return true;
}();

}  // namespace
