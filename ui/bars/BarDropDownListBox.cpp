/*
 * Runs the list window that a bar combo drops down. A press on the combo may continue into the
 * list: FPressed marks that phase, MouseMoved hands the button to the native list once the cursor
 * is inside, and LeftButtonUp either ignores the release or closes the bars and gives the chosen
 * index to the combo. The border is measured and drawn by the painter of the bar that hosts the
 * combo, looked up anew for each message. Closing may free the list, so the release handler keeps
 * what it needs in locals.
 */
#include "ui/bars/BarDropDownListBox.h"

#include "platform/win/Focus.h"
#include "platform/win/Rects.h"
#include "platform/win/Window.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarEditItems.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarPainter.h"
#include "ui/foundation/core/ObjectLinks.h"

using namespace win;

namespace {
// The id the list reports to its bar with; a bar window has no other child with an id.
constexpr int kListId = 0xDD;
}  // namespace

TdxBarDropDownListBox::TdxBarDropDownListBox(TComponent* AOwner, TdxBarCustomCombo* ACombo)
    : TCustomListBox(AOwner), FCombo(ACombo) {
  SetBorderStyle(bsNone);
  SetStyle(lbOwnerDrawVariable);
  SetVisible(false);
}

TdxBarDropDownListBox::~TdxBarDropDownListBox() {
  if (FCombo) FCombo->ListBoxDestroyed(this);
}

void TdxBarDropDownListBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  // The extended style is replaced, not added to, so what the base class put there is gone.
  // CS_SAVEBITS lets Windows restore the covered screen area when the list goes.
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TdxBarDropDownListBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  // Lifted to the desktop it stays out of the bar's clipping; the bar it was made on keeps getting
  // its drawing, measuring and notification messages, which find the list by its id. It draws as
  // focused without taking the focus.
  SetWindowLongPtr(Handle(), GWL_ID, kListId);
  win::SetParent(Handle(), nullptr);
  TMessage setFocus{WM_SETFOCUS, 0, 0, 0};
  DefaultHandler(setFocus);
}

TdxBarPainter* TdxBarDropDownListBox::HostPainter() const {
  TdxBarItemLink* link = FCombo ? FCombo->ActiveLink() : nullptr;
  // A gap anywhere in the chain gives null, and the callers then do without a border.
  TCustomdxBarControl* bar = link && link->Control() ? link->Control()->Parent() : nullptr;
  return bar ? bar->BarPainter() : nullptr;
}

void TdxBarDropDownListBox::Click() {
  TCustomListBox::Click();
  const int index = ItemIndex();
  if (index < 0 || !FCombo) return;
  TdxBarItemLink* link = FCombo->ActiveLink();
  // The control takes the line as its local index; the combo itself gets the index on the button's
  // release.
  if (auto* control = link ? dynamic_cast<TdxBarComboControl*>(link->Control()) : nullptr)
    control->SetLocalItemIndex(index);
}

void TdxBarDropDownListBox::MouseMoved(TMessage& Message) {
  if (FPressed && GetCapture() == Handle()) {
    POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    RECT client = ClientRect();
    if (PtInRect(&client, p)) {
      // The press that opened the list reached it: from here the list tracks the button itself.
      FPressed = false;
      TMessage down{WM_LBUTTONDOWN, Message.WParam, Message.LParam, 0};
      DefaultHandler(down);
    }
  }
  TCustomListBox::WndProc(Message);
  // The handling above may have destroyed the window, and the lookup below needs it.
  if (!HandleAllocated()) return;
  const int index = ItemAtPos(POINT{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}, true);
  // The selection follows the mouse even with no button down; a negative index leaves it as it is.
  if (index >= 0 && index != ItemIndex()) SetItemIndex(index);
}

void TdxBarDropDownListBox::LeftButtonUp(TMessage& Message) {
  TcxObjectLinkScope alive(this);
  TCustomListBox::WndProc(Message);
  if (!alive.Alive()) return;
  if (FPressed) {
    // The release of the press that opened the list chooses nothing.
    if (GetCapture() == Handle()) ReleaseCapture();
    // FPressed is cleared by the WM_CAPTURECHANGED that releasing the capture brings.
    return;
  }
  TdxBarCustomCombo* combo = FCombo;
  if (!combo) return;
  // Read before CloseUp, which can free this list. The combo has its own scope, so it gets the
  // index only if it outlives the closing.
  const int index = ItemIndex();
  if (TdxBarItemLink* link = combo->ActiveLink()) link->ContainerLink()->MarkUsed(true);
  TcxObjectLinkScope comboAlive(combo);
  if (ActiveBarWindow) ActiveBarWindow->CloseUp();
  if (comboAlive.Alive() && index >= 0) combo->SetItemIndex(index);
}

void TdxBarDropDownListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // Reported as erased, so the background is not cleared before the entries are drawn.
      Message.Result = 1;
      return;
    case WM_NCCALCSIZE: {
      TCustomListBox::WndProc(Message);
      TdxBarPainter* painter = HostPainter();
      const int border = painter ? painter->DropDownListBorderSize() : 0;
      // In both forms of WM_NCCALCSIZE the parameter starts with the window rectangle, so one cast
      // serves either.
      auto* r = reinterpret_cast<RECT*>(Message.LParam);
      InflateRect(r, -border, -border);
      return;
    }
    case WM_NCPAINT: {
      TCustomListBox::WndProc(Message);
      TdxBarPainter* painter = HostPainter();
      if (!painter || !HandleAllocated()) return;
      HDC dc = GetWindowDC(Handle());
      RECT window{}, client = ClientRect();
      GetWindowRect(Handle(), &window);
      POINT origin{0, 0};
      win::ClientToScreen(Handle(), &origin);
      OffsetRect(&client, origin.x - window.left, origin.y - window.top);
      OffsetRect(&window, -window.left, -window.top);
      // A window DC has its origin at the window's corner, hence the shifted rectangles. Taking
      // the client area out of the clip keeps the border drawing off the entries.
      ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
      try {
        painter->DrawDropDownListBorder(dc, window, Color());
      } catch (...) {
        ReleaseDC(Handle(), dc);
        throw;
      }
      ReleaseDC(Handle(), dc);
      return;
    }
    case WM_KEYDOWN:
      // Without a selection the key has nothing to start from, so the first visible entry is
      // selected before the list handles it.
      if (ItemIndex() < 0 && Count() > 0) SetItemIndex(TopIndex());
      break;
    case WM_MOUSEMOVE:
      MouseMoved(Message);
      return;
    case WM_LBUTTONUP:
      LeftButtonUp(Message);
      return;
    case WM_CAPTURECHANGED:
      TCustomListBox::WndProc(Message);
      FPressed = false;
      return;
    default:
      break;
  }
  TCustomListBox::WndProc(Message);
}
