// Message boxes: a modal window with the text, an icon and the buttons its type asks for, and the
// modal loop the common dialogs share.
#include "platform/win/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win/ControlsInternal.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "platform/win/Menu.h"
#include "platform/win/Metrics.h"
#include "platform/win/WindowManager.h"

namespace platform::wm {

using namespace win;

namespace {

constexpr char kDialogClass[] = "#32770";

struct ModalState {
  bool done = false;
  int result = 0;
};

// One window class serves every dialog made by CreateDialogWindow: the first pointer-sized slot of
// the window's extra bytes holds the real procedure and the second its data. Messages that arrive
// before WM_NCCREATE find the first slot empty and fall through to DefWindowProc.
LRESULT DialogFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A dialog's own procedure hangs off its user data; this class only gives it a face colour.
  auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, 0));
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    // Set here as well as in the slot, so that WM_NCCREATE itself already reaches the dialog's own
    // procedure.
    proc = reinterpret_cast<WNDPROC>(cs->lpCreateParams);
  }
  if (proc) return proc(hwnd, msg, wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void EnsureDialogClass() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSEX wc;
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = DialogFrameProc;
  // Room for the two slots, procedure at offset 0 and data at sizeof(void*). DialogFrameProc,
  // CreateDialogWindow and DialogData all depend on this layout.
  wc.cbWndExtra = 2 * sizeof(void*);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A class may give a system colour index plus one in place of a brush; the one keeps index 0
  // from looking like no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kDialogClass;
  RegisterSystemClass(wc);
}

namespace {

// The work area a box of the owner's is kept in: that of the owner's monitor, or without a
// visible owner, of the active window's, or of the primary one.
RECT DialogWorkArea(HWND owner) {
  // Layout still needs a rectangle when there is no display, so a fixed one stands in.
  if (!platform::HasDisplay()) return RECT{0, 0, 1024, 768};
  HWND by = owner && IsWindowVisible(owner) ? owner : GetActiveWindow();
  if (by && !IsWindowVisible(by)) by = nullptr;
  return by ? MonitorWorkAreaOfWindow(by) : MonitorWorkAreaAt(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

}  // namespace

// Takes the size of the client area and adds the frame around it. The window comes back hidden, so
// the caller can add its controls before RunModal shows it. proc already runs during creation,
// when DialogData still gives null, and must cope with that.
HWND CreateDialogWindow(HWND owner, const std::string& title, int clientW, int clientH, WNDPROC proc, void* data) {
  EnsureDialogClass();
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_CLIPCHILDREN;
  RECT r{0, 0, clientW, clientH};
  AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME);
  int w = r.right - r.left, h = r.bottom - r.top;
  // Centred over the owner, or on the screen, and kept on the owner's monitor.
  const RECT wa = DialogWorkArea(owner);
  RECT around = wa;
  // A minimised or hidden owner has no useful rectangle to centre over, so the work area is used
  // instead.
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
  int x = around.left + (around.right - around.left - w) / 2, y = around.top + (around.bottom - around.top - h) / 2;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. With a work area from 0 to 1024 and w = 1200, the bound is max(0, -176) = 0 and the
  // box starts at the left edge.
  x = std::clamp(x, static_cast<int>(wa.left), std::max(static_cast<int>(wa.left), static_cast<int>(wa.right) - w));
  y = std::clamp(y, static_cast<int>(wa.top), std::max(static_cast<int>(wa.top), static_cast<int>(wa.bottom) - h));
  HWND dlg = CreateWindowEx(WS_EX_DLGMODALFRAME, kDialogClass, title.c_str(), style, x, y, w, h, owner, nullptr, nullptr,
                            reinterpret_cast<void*>(proc));
  // Just the pointer is stored, so whatever data points to must outlive the window.
  if (dlg) SetWindowLongPtr(dlg, static_cast<int>(sizeof(void*)), reinterpret_cast<LONG_PTR>(data));
  return dlg;
}

void* DialogData(HWND dlg) { return reinterpret_cast<void*>(GetWindowLongPtr(dlg, static_cast<int>(sizeof(void*)))); }

namespace {

bool WantsKey(HWND h, WPARAM vk) {
  LRESULT code = SendMessage(h, WM_GETDLGCODE, vk, 0);
  return (code & DLGC_WANTALLKEYS) != 0;
}

// Returns the first child, in window order, that reports itself as the default button. On null,
// DialogKey sends a plain IDOK instead.
HWND DefaultButton(HWND dlg) {
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return c;
  return nullptr;
}

}  // namespace

// Keys every modal dialog understands: Tab moves the focus, Enter presses the default button,
// Escape cancels. True when the key was taken.
bool DialogKey(HWND dlg, const MSG& msg) {
  // Codes up to 0x20 are left out, so a space or a control character is not looked up as a
  // mnemonic.
  if (msg.message == WM_CHAR && (msg.hwnd == dlg || IsChild(dlg, msg.hwnd)) && msg.wParam > 0x20) {
    // A button's mnemonic typed anywhere but in an edit presses it.
    HWND focus = GetFocus();
    // A focused control that takes characters keeps them; otherwise typing "a" in an edit could
    // press Abort.
    if (focus && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS)) return false;
    char32_t c = static_cast<char32_t>(std::towlower(static_cast<wint_t>(msg.wParam)));
    for (HWND b = GetWindow(dlg, GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT)) {
      if (!(SendMessage(b, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) || !IsWindowEnabled(b)) continue;
      std::u32string t = Utf8ToCodePoints(GetWindowTextString(b));
      // Looks for an ampersand followed by the typed letter, ignoring case: "a" finds the A in
      // "中止(&A)". Testing i + 1 against the size covers empty captions and a trailing ampersand.
      for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] == U'&' && static_cast<char32_t>(std::towlower(static_cast<wint_t>(t[i + 1]))) == c) {
          SendMessage(b, BM_CLICK, 0, 0);
          return true;
        }
      }
    }
    return false;
  }
  if (msg.message != WM_KEYDOWN || (msg.hwnd != dlg && !IsChild(dlg, msg.hwnd))) return false;
  HWND focus = GetFocus();
  switch (msg.wParam) {
    case VK_TAB: {
      if (focus && (SendMessage(focus, WM_GETDLGCODE, msg.wParam, 0) & DLGC_WANTTAB)) return false;
      // GetNextDlgTabItem is given a direct child of the dialog, so the loop climbs from a nested
      // control to the child that contains it. Focus outside the dialog ends as null, which starts
      // the search afresh.
      HWND from = focus;
      while (from && GetParent(from) != dlg) from = GetParent(from);
      // A negative GetKeyState means the key is down, so Shift+Tab walks backwards.
      HWND next = GetNextDlgTabItem(dlg, from, GetKeyState(VK_SHIFT) < 0);
      if (next) {
        SetFocus(next);
        // Arriving by Tab in a control with a text selection selects its whole text, so typing
        // replaces it.
        if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(next, EM_SETSEL, 0, -1);
      }
      return true;
    }
    case VK_RETURN: {
      if (focus && WantsKey(focus, msg.wParam)) return false;
      // A focused push button wins over the default one, so Enter presses what the user tabbed to.
      HWND target = focus && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? focus : DefaultButton(dlg);
      // Sent in the form a real click has: id in the low word, BN_CLICKED in the high word, button
      // handle in lParam.
      if (target) SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(target)), BN_CLICKED), reinterpret_cast<LPARAM>(target));
      else SendMessage(dlg, WM_COMMAND, IDOK, 0);
      return true;
    }
    case VK_ESCAPE:
      if (focus && WantsKey(focus, msg.wParam)) return false;
      // Goes out even when there is no Cancel button, with a null handle then; the dialog's
      // procedure decides what it means.
      SendMessage(dlg, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
      return true;
    default:
      return false;
  }
}

// Runs the dialog until its procedure sets done, the window is destroyed, or WM_QUIT arrives. done
// and result refer to the caller's state, which the procedure writes while messages are dispatched
// here. The dialog is destroyed before the return, so dlg must not be used afterwards, and result
// keeps its initial value if nobody answered.
int RunModal(HWND dlg, HWND owner, bool& done, int& result, HWND initialFocus) {
  // The owner is disabled for as long as the dialog is up, and gets the activation back after.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  // An owner that was already disabled, say by an outer dialog, is left alone here and is not
  // enabled at the end either.
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  ShowWindow(dlg, SW_SHOW);
  SetActiveWindow(dlg);
  if (initialFocus && IsWindow(initialFocus)) SetFocus(initialFocus);
  MSG msg;
  while (!done && IsWindow(dlg)) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // GetMessage has consumed the WM_QUIT, so it is posted again for the outer loop to end as
      // well.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // Comes before TranslateMessage, so a key taken here does not also turn into a WM_CHAR.
    if (DialogKey(dlg, msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // The owner is enabled before the dialog goes away, because a disabled window cannot take the
  // activation and it could pass to some other window.
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) {
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    DestroyWindow(dlg);
  }
  return result;
}

namespace {

struct BoxButton {
  int id;
  const char* zh;
  const char* en;
};

// The letter after an ampersand is the mnemonic that DialogKey searches for. The Chinese captions
// append a Latin letter in brackets because their own characters are not single keys.
constexpr BoxButton kButtons[] = {
    {IDOK, "确定", "OK"},          {IDCANCEL, "取消", "Cancel"},    {IDABORT, "中止(&A)", "&Abort"},
    {IDRETRY, "重试(&R)", "&Retry"}, {IDIGNORE, "忽略(&I)", "&Ignore"}, {IDYES, "是(&Y)", "&Yes"},
    {IDNO, "否(&N)", "&No"},        {IDHELP, "帮助", "Help"},
};

// The first variable that is set and not empty decides alone, in the usual locale precedence.
// LC_ALL=en_US with LANG=zh_CN therefore gives English.
bool Chinese() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return std::strncmp(v, "zh", 2) == 0;
  }
  return false;
}

const char* ButtonText(int id) {
  bool zh = Chinese();
  for (const BoxButton& b : kButtons)
    if (b.id == id) return zh ? b.zh : b.en;
  return "";
}

// The order is the one on screen and in the Tab sequence, and the default button is counted in it.
// Unknown types get a lone OK, so the list is never empty and MessageBox can subtract one from its
// size.
std::vector<int> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

// A word too long for a line (a long value without blanks) is broken where it stops fitting, so
// the box never grows past the screen.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS;

// Lives on the stack of MessageBox for as long as the window exists. BoxProc reaches it through
// DialogData and answers by filling result and done, which RunModal watches.
struct Box {
  std::string text;
  UINT type = 0;
  std::vector<int> buttons;
  RECT textRect;
  bool done = false;
  int result = 0;
};

void DrawIconShape(HDC dc, UINT icon, int x, int y) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // Puts the old brush back before deleting the new one, since a GDI object must not be deleted
  // while it is selected.
  auto withBrush = [&](COLORREF c, auto&& draw) {
    HBRUSH b = CreateSolidBrush(c);
    HGDIOBJ old = SelectObject(dc, b);
    draw();
    SelectObject(dc, old);
    DeleteObject(b);
  };
  LOGFONTA lf{};
  // A negative height asks for the height of the characters rather than of the whole line cell.
  lf.lfHeight = -22;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "Times New Roman");
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  RECT box{x, y, x + 32, y + 32};
  switch (icon) {
    case MB_ICONHAND:
      withBrush(RGB(255, 0, 0), [&] { Ellipse(dc, x + 1, y + 1, x + 31, y + 31); });
      {
        HPEN white = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
        HGDIOBJ o = SelectObject(dc, white);
        MoveToEx(dc, x + 10, y + 10, nullptr);
        LineTo(dc, x + 22, y + 22);
        MoveToEx(dc, x + 22, y + 10, nullptr);
        LineTo(dc, x + 10, y + 22);
        SelectObject(dc, o);
        DeleteObject(white);
      }
      break;
    case MB_ICONEXCLAMATION: {
      POINT tri[3] = {{x + 16, y + 1}, {x + 31, y + 30}, {x + 1, y + 30}};
      withBrush(RGB(255, 255, 0), [&] { Polygon(dc, tri, 3); });
      SetTextColor(dc, RGB(0, 0, 0));
      // Starts 6 below the icon's top, which moves the mark's centre from y + 16 to y + 18, into
      // the wider part of the triangle.
      RECT t{x, y + 6, x + 32, y + 30};
      DrawText(dc, "!", 1, &t, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
      break;
    }
    case MB_ICONQUESTION:
    case MB_ICONASTERISK:
      withBrush(RGB(255, 255, 255), [&] { Ellipse(dc, x + 1, y + 1, x + 31, y + 31); });
      SetTextColor(dc, RGB(0, 0, 255));
      DrawText(dc, icon == MB_ICONQUESTION ? "?" : "i", 1, &box, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
      break;
    default: break;
  }
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

// Paints the box and turns commands into its answer. It never destroys the window; that is left to
// RunModal once done is set.
LRESULT BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* box = static_cast<Box*>(DialogData(hwnd));
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (box) {
        UINT icon = box->type & MB_ICONMASK;
        if (icon) DrawIconShape(dc, icon, 11, 11);
        HGDIOBJ old = SelectObject(dc, DefaultGuiFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT t = box->textRect;
        // Font and format must match those MessageBox measured with, or the lines would break
        // elsewhere and overrun textRect.
        DrawText(dc, box->text.c_str(), -1, &t, kTextFormat);
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_COMMAND: {
      if (!box) return 0;
      int id = LOWORD(wParam);
      // Escape and the close box mean Cancel only where there is one (or a lone OK).
      if (std::find(box->buttons.begin(), box->buttons.end(), id) == box->buttons.end()) {
        if (id != IDCANCEL) return 0;
        // Reached for IDCANCEL without a Cancel button: a lone OK box reports IDOK, while a Yes/No
        // box ignores Escape and stays open.
        if (box->buttons.size() == 1 && box->buttons[0] == IDOK) id = IDOK;
        else return 0;
      }
      box->result = id;
      box->done = true;
      return 0;
    }
    case WM_CLOSE:
      SendMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

}  // namespace platform::wm

namespace win {

using namespace platform::wm;

// Measures the text, sizes the window around text, buttons and title, creates the controls and
// runs the modal loop. Returns the id of the button pressed, or 0 when the window could not be
// created or went away unanswered.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  Box box;
  box.text = text ? text : "";
  box.type = type;
  box.buttons = ButtonsOf(type);
  // The owner is the top-level window of whatever was passed.
  if (owner) owner = GetAncestor(owner, GA_ROOT);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, DefaultGuiFont());
  const RECT wa = DialogWorkArea(owner);
  // Text wraps at three fifths of the work area but no narrower than 200: a width of 1024 gives
  // 1024 * 3 / 5 = 614. DT_CALCRECT then sets the rectangle to the size needed without drawing.
  RECT measure{0, 0, std::max(200, static_cast<int>(wa.right - wa.left) * 3 / 5), 0};
  DrawText(dc, box.text.c_str(), -1, &measure, kTextFormat | DT_CALCRECT);
  DeleteDC(dc);
  bool icon = (type & MB_ICONMASK) != 0;
  // The icon is painted at 11 and is 32 wide, and 12 separates it from the text; BoxProc relies on
  // the same 11.
  int textLeft = icon ? 11 + 32 + 12 : 12;
  int textTop = 12;
  int bw = 75, bh = 23, gap = 6;
  // The whole box, frame and buttons included, stays inside the work area: a text taller than
  // that is cut off at the bottom rather than pushing the buttons off the screen.
  RECT frame{0, 0, 0, 0};
  // Adjusting an empty rectangle leaves just the frame's thickness, which is taken off the work
  // area below.
  AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME, FALSE, WS_EX_DLGMODALFRAME);
  const int maxClientW = (wa.right - wa.left) - (frame.right - frame.left);
  const int maxTextH = (wa.bottom - wa.top) - (frame.bottom - frame.top) - textTop - 12 - bh - 12;
  measure.right = std::min(static_cast<int>(measure.right), std::max(0, maxClientW - textLeft - 12));
  measure.bottom = std::min(static_cast<int>(measure.bottom), std::max(0, maxTextH));
  int textH = std::max(static_cast<int>(measure.bottom), icon ? 32 : 0);
  // Three buttons take 3 * 75 + 2 * 6 = 237, so such a box is at least 261 wide inside with the
  // margins.
  int buttonsW = static_cast<int>(box.buttons.size()) * bw + static_cast<int>(box.buttons.size() - 1) * gap;
  int clientW = std::max(textLeft + static_cast<int>(measure.right) + 12, buttonsW + 24);
  // A short message under a long title is widened until the title shows whole, as far as the
  // work area allows.
  const std::string title = caption ? caption : "Error";
  const int titleClientW = CaptionFitWidth(title, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME, WS_EX_DLGMODALFRAME) -
                           (frame.right - frame.left);
  clientW = std::max(clientW, std::min(titleClientW, maxClientW));
  int clientH = textTop + textH + 12 + bh + 12;
  // Text shorter than the icon is centred beside it: a height of 13 gives 12 + (32 - 13) / 2 = 21.
  int top = icon && measure.bottom < 32 ? textTop + (32 - measure.bottom) / 2 : textTop;
  box.textRect = {textLeft, top, textLeft + measure.right, top + measure.bottom};
  HWND dlg = CreateDialogWindow(owner, title, clientW, clientH, BoxProc, &box);
  if (!dlg) return 0;
  int defIndex = (type & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : (type & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0;
  // Asking for the second button of a lone OK box falls back to the first.
  if (defIndex >= static_cast<int>(box.buttons.size())) defIndex = 0;
  int x = (clientW - buttonsW) / 2;
  HWND focus = nullptr;
  for (std::size_t i = 0; i < box.buttons.size(); ++i) {
    int id = box.buttons[i];
    bool def = static_cast<int>(i) == defIndex;
    // For a child window the menu argument carries the control id, which comes back in WM_COMMAND
    // and becomes the result.
    HWND b = CreateWindowEx(0, "Button", ButtonText(id), WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                                                           (def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                            x, clientH - 12 - bh, bw, bh, dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessage(b, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultGuiFont()), FALSE);
    // Dialog order is the order of the buttons.
    SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (def) focus = b;
    x += bw + gap;
  }
  // Without a Cancel button the close box has nothing to do.
  bool canCancel = std::find(box.buttons.begin(), box.buttons.end(), IDCANCEL) != box.buttons.end() ||
                   (box.buttons.size() == 1 && box.buttons[0] == IDOK);
  if (!canCancel) {
    // Grays the close command for boxes such as Yes/No, where BoxProc would ignore it.
    if (HMENU sys = GetSystemMenu(dlg, FALSE)) EnableMenuItem(sys, static_cast<UINT>(SC_CLOSE), MF_BYCOMMAND | MF_GRAYED);
  }
  if (type & MB_ICONMASK) MessageBeep(type & MB_ICONMASK);
  return RunModal(dlg, owner, box.done, box.result, focus);
}

}  // namespace win
