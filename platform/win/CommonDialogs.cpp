// The common dialogs: colour (basic and custom colours, RGB values), font (family, style, size,
// effects) and open file (folders, filters, a picture preview), each a modal window of our own.
#include "platform/win/CommonDialogs.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/win/Controls.h"
#include "platform/win/ControlsInternal.h"
#include "platform/win/Focus.h"
#include "platform/win/Rects.h"
#include "platform/win/WindowManager.h"

namespace platform::wm {

using namespace win;

namespace {

// Holds the error code of the last dialog call on this thread. ChooseColor, ChooseFont and
// GetOpenFileName reset it to 0 on entry, so a FALSE result with 0 here means the user cancelled
// rather than that something failed.
thread_local DWORD g_lastError = 0;

// Creates a child with its id passed in the menu argument and gives it the GUI font. New controls
// go behind their siblings, so the order of Control calls decides the order in which the dialog
// walks them. Reordering the calls changes keyboard navigation.
HWND Control(HWND dlg, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id, DWORD ex = 0) {
  HWND c = CreateWindowEx(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dlg,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultGuiFont()), FALSE);
  // Dialog order is creation order.
  SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return c;
}

// Lays the pair out leftwards from the given right edge: with right = 350, OK starts at 190 and
// Cancel at 270. Returns OK so that ChooseColor can pass it to RunModal.
HWND OkCancel(HWND dlg, int right, int y) {
  HWND ok = Control(dlg, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, right - 160, y, 75, 23, IDOK);
  Control(dlg, "Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, right - 80, y, 75, 23, IDCANCEL);
  return ok;
}

// Reads leading digits as std::stoi does. Empty text, text with no number and a value too large
// for int all throw and come back as 0, so callers clamp the result rather than test for failure.
int GetInt(HWND dlg, int id) {
  std::string s = GetWindowTextString(GetDlgItem(dlg, id));
  try {
    return std::stoi(s);
  } catch (...) {
    return 0;
  }
}

void SetInt(HWND dlg, int id, int v) { SetWindowText(GetDlgItem(dlg, id), std::to_string(v).c_str()); }

// ---- colour -------------------------------------------------------------------------------------

constexpr COLORREF kBasic[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128), RGB(128, 255, 255), RGB(0, 128, 255),
    RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),   RGB(128, 64, 64),   RGB(255, 128, 64),
    RGB(0, 255, 0),     RGB(0, 128, 128),   RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),    RGB(0, 0, 255),     RGB(0, 0, 160),
    RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),    RGB(0, 0, 0),       RGB(128, 128, 0),
    RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

// Swatches share one index range: 0 to 47 are basic colours, 48 to 63 custom ones, in rows of
// eight. The second custom row ends at 200 + 24 + 20 = 244, just above the buttons at 262.
constexpr int kSwatch = 20, kSwatchGap = 4, kSwatchLeft = 10, kBasicTop = 24, kCustomTop = 200;
constexpr int kIdRed = 701, kIdGreen = 702, kIdBlue = 703, kIdAdd = 712;

// Working state of one colour dialog, living on ChooseColor's stack while the dialog runs.
// ColorProc changes this copy, and the caller's structure is written after an OK.
struct ColorDlg {
  CHOOSECOLOR* cc = nullptr;
  COLORREF current = 0;
  // Copied from the caller's sixteen entries, or left black when the caller gives no array.
  COLORREF custom[16] = {};
  // Slot the Add button writes next, kept in 0 to 15. Clicking a custom swatch moves it there.
  int nextCustom = 0;
  // Decides both whether ChooseColor creates the RGB boxes and Add button and whether painting
  // draws their labels and the preview.
  bool full = false;
  // Set while the code itself writes the RGB boxes, so their change notices are not taken for
  // typing.
  bool syncing = false;
  // Set after result, so the outcome is already in place once this turns true.
  bool done = false;
  int result = 0;
};

// Maps an index to its square, used for both painting and hit testing. Index 9 is row 1, column 1,
// giving x = 10 + 24 = 34 and y = 24 + 24 = 48. Index 50 is custom slot 2, giving x = 58 and y =
// 200.
RECT SwatchRect(int i) {
  bool custom = i >= 48;
  int k = custom ? i - 48 : i;
  int row = k / 8, col = k % 8;
  int top = custom ? kCustomTop : kBasicTop;
  int x = kSwatchLeft + col * (kSwatch + kSwatchGap), y = top + row * (kSwatch + kSwatchGap);
  return {x, y, x + kSwatch, y + kSwatch};
}

COLORREF SwatchColor(const ColorDlg& d, int i) { return i < 48 ? kBasic[i] : d.custom[i - 48]; }

// Writes the current colour into the RGB boxes under the syncing guard. Without it, going from red
// to blue would fail: setting the red box to 0 raises a change, the handler reads 0, 0, 0 from the
// half-updated boxes and stores black, and the blue component is then read from that black.
void ShowCurrent(HWND dlg, ColorDlg& d) {
  d.syncing = true;
  SetInt(dlg, kIdRed, GetRValue(d.current));
  SetInt(dlg, kIdGreen, GetGValue(d.current));
  SetInt(dlg, kIdBlue, GetBValue(d.current));
  d.syncing = false;
  InvalidateRect(dlg, nullptr, FALSE);
}

LRESULT ColorProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* d = static_cast<ColorDlg*>(DialogData(dlg));
  // Messages can arrive while no dialog state is attached yet; they get default handling, since
  // all the cases below dereference d.
  if (!d) return DefWindowProc(dlg, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(dlg, &ps);
      SelectObject(dc, DefaultGuiFont());
      SetBkMode(dc, TRANSPARENT);
      RECT l1{kSwatchLeft, 6, 220, 22}, l2{kSwatchLeft, kCustomTop - 18, 220, kCustomTop - 2};
      DrawText(dc, "&Basic colors:", -1, &l1, DT_SINGLELINE);
      DrawText(dc, "&Custom colors:", -1, &l2, DT_SINGLELINE);
      for (int i = 0; i < 64; ++i) {
        RECT r = SwatchRect(i);
        RECT e = r;
        // BF_ADJUST shrinks e to the area inside the edge, so the fill below leaves the border
        // visible. r keeps the full square for the selection frame.
        DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        HBRUSH b = CreateSolidBrush(SwatchColor(*d, i));
        FillRect(dc, &e, b);
        DeleteObject(b);
        // The match is by colour, not by index, so several swatches can be framed at once. With
        // black current, the black basic colour and all custom slots still holding 0 get a frame.
        // The frame reaches 2 pixels out, which fits the gap of 4.
        if (SwatchColor(*d, i) == d->current) {
          RECT f{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
          FrameRect(dc, &f, GetSysColorBrush(COLOR_WINDOWTEXT));
        }
      }
      if (d->full) {
        RECT preview{230, 24, 330, 84};
        RECT e = preview;
        DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        HBRUSH b = CreateSolidBrush(d->current);
        FillRect(dc, &e, b);
        DeleteObject(b);
        RECT cap{230, 86, 330, 100};
        DrawText(dc, "Color|Solid", -1, &cap, DT_SINGLELINE | DT_CENTER);
        const char* names[3] = {"&Red:", "&Green:", "Bl&ue:"};
        for (int k = 0; k < 3; ++k) {
          // These rows use the same 112 + k * 26 spacing as the edit boxes made in ChooseColor;
          // the two have to move together.
          RECT t{230, 112 + k * 26, 280, 132 + k * 26};
          DrawText(dc, names[k], -1, &t, DT_SINGLELINE | DT_VCENTER);
        }
      }
      EndPaint(dlg, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // A click in the gap between swatches matches no rectangle and changes nothing.
      for (int i = 0; i < 64; ++i) {
        RECT r = SwatchRect(i);
        if (PtInRect(&r, p)) {
          d->current = SwatchColor(*d, i);
          if (i >= 48) d->nextCustom = i - 48;
          ShowCurrent(dlg, *d);
          // The colour is stored before the OK is sent, so a double click both picks and accepts
          // it.
          if (msg == WM_LBUTTONDBLCLK) SendMessage(dlg, WM_COMMAND, IDOK, 0);
          break;
        }
      }
      return 0;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      WORD code = HIWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        d->result = id == IDOK;
        d->done = true;
        return 0;
      }
      // Stores the current colour and steps on, wrapping from slot 15 to 0. After a click on
      // swatch 53 the next slot is 5, so Add fills slot 5 and the one after goes to 6.
      if (id == kIdAdd) {
        d->custom[d->nextCustom] = d->current;
        d->nextCustom = (d->nextCustom + 1) % 16;
        InvalidateRect(dlg, nullptr, FALSE);
        return 0;
      }
      // Typing in one box rebuilds the colour from all three. The boxes are not rewritten here, so
      // the caret and the partly typed text stay as they are.
      if ((id == kIdRed || id == kIdGreen || id == kIdBlue) && code == EN_CHANGE && !d->syncing) {
        // Clamping comes before the narrowing to a byte: 300 becomes 255, where a bare cast would
        // give 44. An empty box counts as 0.
        auto v = [&](int k) { return static_cast<BYTE>(std::clamp(GetInt(dlg, k), 0, 255)); };
        d->current = RGB(v(kIdRed), v(kIdGreen), v(kIdBlue));
        InvalidateRect(dlg, nullptr, FALSE);
      }
      return 0;
    }
    case WM_CLOSE:
      // Closing the window takes the same path as Cancel, so done and result are set in one place.
      SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
      return 0;
    default:
      return DefWindowProc(dlg, msg, wParam, lParam);
  }
}

// ---- font ---------------------------------------------------------------------------------------

constexpr int kIdFace = 801, kIdStyle = 802, kIdSize = 803, kIdStrike = 804, kIdUnder = 805, kIdSample = 806,
              kIdColor = 807, kIdFaceName = 808;

// The text colours offered with the effects: the sixteen basic colours.
struct BasicColor {
  const char* name;
  COLORREF value;
};
constexpr BasicColor kBasicColors[] = {
    {"Black", RGB(0, 0, 0)},         {"Maroon", RGB(128, 0, 0)},   {"Green", RGB(0, 128, 0)},
    {"Olive", RGB(128, 128, 0)},     {"Navy", RGB(0, 0, 128)},     {"Purple", RGB(128, 0, 128)},
    {"Teal", RGB(0, 128, 128)},      {"Gray", RGB(128, 128, 128)}, {"Silver", RGB(192, 192, 192)},
    {"Red", RGB(255, 0, 0)},         {"Lime", RGB(0, 255, 0)},     {"Yellow", RGB(255, 255, 0)},
    {"Blue", RGB(0, 0, 255)},        {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
    {"White", RGB(255, 255, 255)},
};
// The index is a code: bit 0 means italic, 2 and above means bold. StyleOf produces it and Chosen
// decodes it. The style list is created unsorted so that its rows keep this order.
constexpr const char* kStyles[4] = {"Regular", "Italic", "Bold", "Bold Italic"};

// What the dialog was given, and how its controls first showed it: a field whose control still
// shows what it showed at the start comes back as it was given, so a face this machine lacks, a
// height between whole points or a weight between the four styles survives an OK untouched.
struct FontDlg {
  CHOOSEFONT* cf = nullptr;
  // Font now shown by the sample control. It is owned here: UpdateSample deletes it on replacement
  // and ChooseFont deletes the last one.
  HFONT sample = nullptr;
  COLORREF color = 0;
  // Starting point for Chosen, so fields that have no control, such as the character set, pass
  // through from here.
  LOGFONTA given{};
  // Style index from 0 to 3 that the list showed at the start.
  int givenStyle = 0;
  // Text first put in the size box. The comparison is on text, so typing another size and then the
  // old one again counts as unchanged.
  std::string givenSize;
  int givenPoints = 0;  // tenths of a point
  bool syncing = false;
  // Filled on OK only; ChooseFont copies it to the caller when result is set.
  LOGFONTA chosen{};
  int pointSize = 0;  // tenths of a point
  // True when the size text differed from givenSize at OK; ChooseFont applies the size limits only
  // then.
  bool sizeChosen = false;
  bool done = false;
  int result = 0;
};

// Enumeration may report a family more than once, for instance per character set, and the set
// folds these into one sorted entry. Names starting with '@' are the variants for vertical text
// and are left out. Returning nonzero keeps the enumeration going.
int FamilyProc(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM p) {
  auto* names = reinterpret_cast<std::set<std::string>*>(p);
  if (lf->lfFaceName[0] && lf->lfFaceName[0] != '@') names->insert(lf->lfFaceName);
  return 1;
}

// A face name as long as the structure holds, never cut inside a character.
void SetFaceName(LOGFONTA& lf, const std::string& face) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < face.size();) {
    auto c = static_cast<unsigned char>(face[i]);
    // The lead byte of a UTF-8 character tells its length: 0xE4 lies between 0xE0 and 0xEF, so it
    // starts a character of three bytes.
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // Stops at a character cut off by the end of the text, or at one that would leave no room for
    // the terminator. With LF_FACESIZE at 32, ten characters of three bytes take 30 bytes, and an
    // eleventh would reach 33 and is dropped whole.
    if (i + len > face.size() || i + len >= static_cast<std::size_t>(LF_FACESIZE)) break;
    i += len;
    n = i;
  }
  // Clearing the whole array supplies the terminator and removes the tail of a longer earlier
  // name.
  std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  std::memcpy(lf.lfFaceName, face.data(), n);
}

// Folds any weight into the four listed styles: 600 counts as regular and 900 as bold. This loses
// detail, which is why Chosen writes the weight back only after the style has changed.
int StyleOf(const LOGFONTA& lf) { return (lf.lfWeight >= FW_BOLD ? 2 : 0) + (lf.lfItalic ? 1 : 0); }

// Builds the font from the given one plus whatever the controls now say otherwise. It stores
// nothing in the dialog state, so UpdateSample can call it on each change and the OK branch once
// for the final answer. Both output pointers may be null.
LOGFONTA Chosen(HWND dlg, const FontDlg& d, int* pointSize, bool* sizeChosen) {
  LOGFONTA lf = d.given;
  SetFaceName(lf, GetWindowTextString(GetDlgItem(dlg, kIdFaceName)));
  int style = static_cast<int>(SendDlgItemMessage(dlg, kIdStyle, LB_GETCURSEL, 0, 0));
  // No selection gives -1 and keeps the given style. Since lf starts from d.given, going to
  // another style and back also restores the original weight, for instance 600 instead of 400.
  if (style >= 0 && style != d.givenStyle) {
    lf.lfWeight = style >= 2 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & 1) ? 1 : 0;
  }
  int points = d.givenPoints;
  bool changed = GetWindowTextString(GetDlgItem(dlg, kIdSize)) != d.givenSize;
  if (changed) {
    // An empty or zero size becomes 1, as a height of 0 would ask for a default size. At 96 dots
    // per inch, 12 points give -MulDiv(12, 96, 72) = -16; the negative sign asks for character
    // height rather than cell height.
    int size = std::max(1, GetInt(dlg, kIdSize));
    lf.lfHeight = -MulDiv(size, 96, 72);
    points = size * 10;
  }
  // Without CF_EFFECTS the two check boxes are not created, so the given strikeout and underline
  // are left as they were.
  if (d.cf->Flags & CF_EFFECTS) {
    lf.lfStrikeOut = SendDlgItemMessage(dlg, kIdStrike, BM_GETCHECK, 0, 0) == BST_CHECKED;
    lf.lfUnderline = SendDlgItemMessage(dlg, kIdUnder, BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  if (pointSize) *pointSize = points;
  if (sizeChosen) *sizeChosen = changed;
  return lf;
}

// The sample draws what would be chosen; a face this machine lacks falls back as any text does.
void UpdateSample(HWND dlg, FontDlg& d) {
  LOGFONTA lf = Chosen(dlg, d, nullptr, nullptr);
  HFONT f = CreateFontIndirect(&lf);
  SendDlgItemMessage(dlg, kIdSample, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
  // The old font is deleted only after the sample has been given the new one, so the control is
  // not left holding a deleted font.
  if (d.sample) DeleteObject(d.sample);
  d.sample = f;
}

LRESULT FontProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* d = static_cast<FontDlg*>(DialogData(dlg));
  if (!d) return DefWindowProc(dlg, msg, wParam, lParam);
  switch (msg) {
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        // The controls are read here, while the dialog still exists; ChooseFont later uses only
        // the stored copy. Cancel leaves chosen empty.
        if (id == IDOK) d->chosen = Chosen(dlg, *d, &d->pointSize, &d->sizeChosen);
        d->result = id == IDOK;
        d->done = true;
        return 0;
      }
      WORD code = HIWORD(wParam);
      if (id == kIdColor && code == CBN_SELCHANGE) {
        LRESULT i = SendDlgItemMessage(dlg, kIdColor, CB_GETCURSEL, 0, 0);
        // With no entry selected the colour stays as it was, which is how a colour outside the
        // list survives.
        if (i != CB_ERR) d->color = static_cast<COLORREF>(SendDlgItemMessage(dlg, kIdColor, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        // Only a redraw is needed: the colour is applied when the sample asks for its colours, not
        // through the font.
        InvalidateRect(GetDlgItem(dlg, kIdSample), nullptr, TRUE);
        return 0;
      }
      // The face box and the list of faces follow each other: a pick fills the box, a name typed
      // marks its family in the list, or none when the machine has no face of that name.
      if (id == kIdFace && code == LBN_SELCHANGE && !d->syncing) {
        HWND faces = GetDlgItem(dlg, kIdFace);
        int sel = static_cast<int>(SendMessage(faces, LB_GETCURSEL, 0, 0));
        if (sel >= 0) {
          // One byte more than the reported length, for the terminator that LB_GETTEXT writes.
          std::vector<char> buf(static_cast<std::size_t>(SendMessage(faces, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0)) + 1);
          SendMessage(faces, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buf.data()));
          // Setting the box raises its own change notice. The guard keeps that notice from
          // selecting in the list again while this pick is still being handled.
          d->syncing = true;
          SetWindowText(GetDlgItem(dlg, kIdFaceName), buf.data());
          d->syncing = false;
        }
      }
      if (id == kIdFaceName && code == EN_CHANGE && !d->syncing) {
        std::string name = GetWindowTextString(GetDlgItem(dlg, kIdFaceName));
        // Starting at -1 searches from the top. The match covers the whole name but ignores case,
        // so "arial" marks Arial.
        LRESULT i = SendDlgItemMessage(dlg, kIdFace, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
        d->syncing = true;
        SendDlgItemMessage(dlg, kIdFace, LB_SETCURSEL, i == LB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(i), 0);
        d->syncing = false;
      }
      // The face branches above fall through to here on purpose. Chosen takes the name from the
      // box, not from the list, so the sample may be refreshed only after a pick has been copied
      // into the box.
      if (((id == kIdFace || id == kIdStyle) && code == LBN_SELCHANGE) || ((id == kIdSize || id == kIdFaceName) && code == EN_CHANGE) ||
          ((id == kIdStrike || id == kIdUnder) && code == BN_CLICKED))
        UpdateSample(dlg, *d);
      return 0;
    }
    case WM_MOUSEWHEEL:
      // The face box and its list are one choice: the wheel in the box scrolls the list.
      if (GetFocus() == GetDlgItem(dlg, kIdFaceName)) return SendDlgItemMessage(dlg, kIdFace, msg, wParam, lParam);
      return DefWindowProc(dlg, msg, wParam, lParam);
    case WM_CTLCOLORSTATIC: {
      // The sample shows the chosen colour.
      LRESULT brush = DefWindowProc(dlg, msg, wParam, lParam);
      // The colour is set after the default handling, which prepares the same device context and
      // would otherwise overwrite it. Without CF_EFFECTS there is no colour choice, so the sample
      // keeps the default.
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dlg, kIdSample) && (d->cf->Flags & CF_EFFECTS))
        SetTextColor(reinterpret_cast<HDC>(wParam), d->color);
      return brush;
    }
    case WM_CLOSE:
      SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
      return 0;
    default:
      return DefWindowProc(dlg, msg, wParam, lParam);
  }
}

// ---- open file ----------------------------------------------------------------------------------

constexpr int kIdDir = 901, kIdList = 902, kIdName = 903, kIdFilter = 904, kIdPreview = 905;

// State of one open dialog, living on GetOpenFileName's stack while the dialog runs. Fill shows
// dir, and Finish turns the controls into the caller's result.
struct OpenDlg {
  OPENFILENAME* ofn = nullptr;
  // Folder now listed. Whoever changes it has to call Fill, or list and path label go on showing
  // the old one.
  std::filesystem::path dir;
  // What the dialog was given and first showed: a file whose folder is gone, or a filter index out
  // of the list, comes back as given while the operator leaves folder, name and type alone.
  std::string givenFile;
  // Folder first shown, which may differ from the one in givenFile when that no longer exists.
  std::filesystem::path startDir;
  std::string startName;
  // Filter row first shown, after clamping to the list; it is negative when there are no filters.
  int startFilter = -1;
  std::vector<std::pair<std::string, std::string>> filters;  // description, patterns
  // Bitmap now shown in the preview box, owned here and deleted when replaced or when the dialog
  // ends.
  HBITMAP preview = nullptr;
  bool done = false;
  int result = 0;
};

// Goes back only to the latest star: on a mismatch that star takes one more character and matching
// resumes behind it. For "aab" against "*ab", the first 'a' matches, the second fails against 'b',
// the star then takes one 'a', and "ab" matches the rest.
bool Matches(const std::string& name, const std::string& pattern) {
  // '*' and '?' wildcards, case-insensitive as the platform's file system is.
  std::size_t n = 0, p = 0, star = std::string::npos, mark = 0;
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      // star remembers where the wildcard stands in the pattern, mark the first name character it
      // has not yet taken.
      mark = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so the pattern matches only if nothing but stars was left; a star
  // may stand for no characters.
  return p == pattern.size();
}

// Tries the patterns between semicolons one by one, as in "*.png;*.jpg". Empty pieces are skipped,
// so a doubled or trailing semicolon matches nothing by itself.
bool MatchesAny(const std::string& name, const std::string& patterns) {
  std::size_t start = 0;
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    std::string one = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!one.empty() && Matches(name, one)) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// Rebuilds path label and list from dir and the selected filter. The filter box has to be filled
// and selected before the first call, since the pattern is taken from its current row.
void Fill(HWND dlg, OpenDlg& d) {
  HWND list = GetDlgItem(dlg, kIdList);
  // Redrawing is off while the list is emptied and refilled, so that it does not repaint for each
  // entry.
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  SetWindowText(GetDlgItem(dlg, kIdDir), d.dir.string().c_str());
  // No selection counts as the first filter. When the caller gave no filters at all, the pattern
  // falls back to "*" and all file names pass.
  int filter = std::max(0, static_cast<int>(SendDlgItemMessage(dlg, kIdFilter, CB_GETCURSEL, 0, 0)));
  std::string patterns = filter < static_cast<int>(d.filters.size()) ? d.filters[static_cast<std::size_t>(filter)].second : "*";
  std::vector<std::string> dirs, files;
  std::error_code ec;
  // If the folder cannot be opened, the iterator starts at its end, so the list gets no entries
  // from it instead of an exception being raised at this point.
  for (const auto& entry : std::filesystem::directory_iterator(d.dir, std::filesystem::directory_options::skip_permission_denied, ec)) {
    std::string name = entry.path().filename().string();
    // Names beginning with a dot, the usual mark of hidden entries, are left out of the list,
    // files and folders alike.
    if (name.empty() || name[0] == '.') continue;
    std::error_code e2;
    // Filters apply to files only, so the user can still walk through folders whose names match no
    // pattern.
    if (entry.is_directory(e2)) dirs.push_back(name);
    else if (MatchesAny(name, patterns)) files.push_back(name);
  }
  // The list box does not sort by itself, so the order made here is what shows: folders first,
  // then files. The comparison is by byte value, which puts "Zoo" before "apple".
  std::sort(dirs.begin(), dirs.end());
  std::sort(files.begin(), files.end());
  // A root folder has nowhere to go up to, so it gets no parent entry.
  if (d.dir.has_parent_path() && d.dir != d.dir.root_path()) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("[..]"));
  // The square brackets are more than decoration: OpenProc recognises a folder by them and strips
  // them again.
  for (const std::string& s : dirs) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("[" + s + "]").c_str()));
  for (const std::string& s : files) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
}

// Shows the picture scaled to the preview box, or clears the box when the file is no readable
// picture. In both cases the control is given its new image before the old bitmap is deleted.
void ShowPreview(HWND dlg, OpenDlg& d, const std::filesystem::path& file) {
  HBITMAP b = LoadPictureFile(file.string().c_str());
  HWND pv = GetDlgItem(dlg, kIdPreview);
  if (!b) {
    SendMessage(pv, STM_SETIMAGE, IMAGE_BITMAP, 0);
    if (d.preview) DeleteObject(d.preview);
    d.preview = nullptr;
    return;
  }
  // Scaled down to fit the preview box, keeping its proportions.
  BITMAP bm{};
  GetObject(b, sizeof bm, &bm);
  RECT box;
  GetClientRect(pv, &box);
  int bw = std::max(1, static_cast<int>(box.right) - 4), bh = std::max(1, static_cast<int>(box.bottom) - 4);
  // The smaller ratio wins, and 1.0 caps it so that small pictures are not enlarged. In an area of
  // 200 by 100, a picture of 400 by 100 gives min(0.5, 1.0) = 0.5 and is drawn at 200 by 50.
  double scale = std::min(1.0, std::min(static_cast<double>(bw) / bm.bmWidth, static_cast<double>(bh) / bm.bmHeight));
  // Very flat or narrow pictures keep at least one pixel: 1000 by 2 at a scale of 0.2 would
  // otherwise have a height of 0.
  int w = std::max(1, static_cast<int>(bm.bmWidth * scale)), h = std::max(1, static_cast<int>(bm.bmHeight * scale));
  HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
  HBITMAP fitted = CreateBitmap(w, h, 1, 32, nullptr);
  HGDIOBJ o1 = SelectObject(src, b), o2 = SelectObject(dst, fitted);
  // HALFTONE averages source pixels when shrinking instead of dropping rows and columns.
  SetStretchBltMode(dst, HALFTONE);
  StretchBlt(dst, 0, 0, w, h, src, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  // Both bitmaps are taken out of their device contexts first: b is about to be deleted and fitted
  // handed to the control.
  SelectObject(src, o1);
  SelectObject(dst, o2);
  DeleteDC(src);
  DeleteDC(dst);
  DeleteObject(b);
  SendMessage(pv, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(fitted));
  if (d.preview) DeleteObject(d.preview);
  d.preview = fitted;
}

// Returns true when the dialog should close, which is not the same as success: a path too long for
// the buffer also closes it, with result 0. False keeps the dialog open after an empty name, a
// folder or a missing file.
bool Finish(HWND dlg, OpenDlg& d) {
  std::string name = GetWindowTextString(GetDlgItem(dlg, kIdName));
  if (name.empty()) return false;
  // A relative name is taken from the folder shown, not from the process's current folder.
  std::filesystem::path p = std::filesystem::path(name).is_absolute() ? std::filesystem::path(name) : d.dir / name;
  // With name and folder untouched, the path goes back as it was given, even if its folder is gone
  // and another is being shown. A given name without a folder is excluded, as it needs the shown
  // folder to become a full path.
  if (name == d.startName && d.dir == d.startDir && std::filesystem::path(d.givenFile).has_parent_path()) p = d.givenFile;
  std::error_code ec;
  // Naming a folder moves the dialog there instead of choosing it. Resolving the path also folds
  // typed parts such as "..", and the name is cleared for the next entry.
  if (std::filesystem::is_directory(p, ec)) {
    d.dir = std::filesystem::weakly_canonical(p, ec);
    SetWindowText(GetDlgItem(dlg, kIdName), "");
    Fill(dlg, d);
    return false;
  }
  OPENFILENAME* ofn = d.ofn;
  // With a default extension of "txt", "report" becomes "report.txt". This comes before the
  // existence test, so the test sees the name that would be returned.
  if (!p.has_extension() && ofn->lpstrDefExt && *ofn->lpstrDefExt) p += std::string(".") + ofn->lpstrDefExt;
  if ((ofn->Flags & OFN_FILEMUSTEXIST) && !std::filesystem::exists(p, ec)) {
    // The dialog stays open, so the user can correct the name.
    MessageBeep(0);
    return false;
  }
  std::string full = p.string();
  // The extra byte is for the terminator, which has to fit into nMaxFile as well.
  if (full.size() + 1 > ofn->nMaxFile) {
    // Too long for the caller's buffer: its first two bytes say how long it has to be.
    if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
      // The length includes the terminator and is capped at 65535, the most a WORD can hold.
      auto need = static_cast<WORD>(std::min<std::size_t>(full.size() + 1, 0xFFFF));
      std::memcpy(ofn->lpstrFile, &need, sizeof need);
    }
    g_lastError = FNERR_BUFFERTOOSMALL;
    d.result = 0;
    return true;
  }
  std::memcpy(ofn->lpstrFile, full.c_str(), full.size() + 1);
  std::size_t slash = full.find_last_of('/');
  // Offsets count from the start of the path. For "/home/a/pic.png" the last slash is at 7 and the
  // dot at 11, so the name starts at 8 and the extension at 12.
  ofn->nFileOffset = static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
  std::size_t dot = full.find_last_of('.');
  // A dot before the file name belongs to a folder and does not count. With no extension the
  // offset points at the terminator.
  ofn->nFileExtension = static_cast<WORD>(dot == std::string::npos || dot < ofn->nFileOffset ? full.size() : dot + 1);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0)
    CopyTextOut(full.substr(ofn->nFileOffset), ofn->nMaxFileTitle, reinterpret_cast<LPARAM>(ofn->lpstrFileTitle));
  int filter = static_cast<int>(SendDlgItemMessage(dlg, kIdFilter, CB_GETCURSEL, 0, 0));
  // The caller's index counts from 1, the combo box from 0. An unchanged row leaves the caller's
  // value alone, even one that was outside the list.
  if (filter != d.startFilter) ofn->nFilterIndex = static_cast<DWORD>(std::max(0, filter) + 1);
  d.result = 1;
  return true;
}

LRESULT OpenProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* d = static_cast<OpenDlg*>(DialogData(dlg));
  if (!d) return DefWindowProc(dlg, msg, wParam, lParam);
  switch (msg) {
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      WORD code = HIWORD(wParam);
      if (id == IDCANCEL) {
        d->result = 0;
        d->done = true;
        return 0;
      }
      if (id == IDOK) {
        // Finish decides whether OK ends the dialog and has then already set result.
        if (Finish(dlg, *d)) d->done = true;
        return 0;
      }
      if (id == kIdFilter && code == CBN_SELCHANGE) {
        Fill(dlg, *d);
        return 0;
      }
      if (id == kIdList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        HWND list = GetDlgItem(dlg, kIdList);
        int sel = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
        if (sel < 0) return 0;
        std::vector<char> buf(static_cast<std::size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0)) + 1);
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buf.data()));
        std::string entry = buf.data();
        bool isDir = entry.size() >= 2 && entry.front() == '[' && entry.back() == ']';
        if (isDir) {
          // A single click on a folder only selects it; entering takes a double click. Neither
          // touches the name box, so a typed name survives browsing.
          if (code == LBN_DBLCLK) {
            std::string name = entry.substr(1, entry.size() - 2);
            d->dir = name == ".." ? d->dir.parent_path() : d->dir / name;
            Fill(dlg, *d);
          }
          return 0;
        }
        // The name goes into the box first because Finish, called below for a double click, reads
        // its choice from there and not from the list.
        SetWindowText(GetDlgItem(dlg, kIdName), entry.c_str());
        ShowPreview(dlg, *d, d->dir / entry);
        if (code == LBN_DBLCLK && Finish(dlg, *d)) d->done = true;
      }
      return 0;
    }
    case WM_CLOSE:
      SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
      return 0;
    default:
      return DefWindowProc(dlg, msg, wParam, lParam);
  }
}

// ---- picture decoding ---------------------------------------------------------------------------

HBITMAP FromPixels(const std::vector<std::uint32_t>& px, int w, int h) {
  // px has to hold w times h values, top row first, with red in bits 16 to 23, green in 8 to 15
  // and blue in 0 to 7.
  if (w <= 0 || h <= 0) return nullptr;
  return CreateBitmap(w, h, 1, 32, px.data());
}

// mgr has to stay the first member: the error handler receives a pointer to it and casts that to
// the whole structure to reach the jump buffer.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

HBITMAP DecodeJpeg(const std::vector<unsigned char>& data) {
  jpeg_decompress_struct info{};
  JpegError err{};
  info.err = jpeg_std_error(&err.mgr);
  // libjpeg expects error_exit not to return, and its default ends the process. The jump turns a
  // broken picture into a null result instead.
  err.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
  // Warnings would otherwise be printed to stderr.
  err.mgr.output_message = [](j_common_ptr) {};
  // Everything with a destructor lives before the jump target, so a decoding error skips none.
  std::vector<std::uint32_t> px;
  std::vector<unsigned char> row;
  int w = 0, h = 0;
  // Set before the decompressor is created, since that call can fail too. info starts zeroed, so
  // destroying it works even when nothing has been set up yet.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  // The library reads straight from data without copying it, so the vector has to outlive the
  // decoding.
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  // Set between header and start: reading the header fills in a default output format, and
  // starting fixes it. RGB output makes grey pictures arrive with three bytes per pixel, as row
  // expects.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  w = static_cast<int>(info.output_width);
  h = static_cast<int>(info.output_height);
  // A picture too large to preview is refused rather than allocated.
  if (static_cast<long long>(w) * h > 64LL * 1024 * 1024) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  px.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  row.resize(static_cast<std::size_t>(w) * 3);
  while (info.output_scanline < info.output_height) {
    unsigned char* rows[1] = {row.data()};
    // Taken before the read, which advances output_scanline to the following row.
    int y = static_cast<int>(info.output_scanline);
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = 0; x < w; ++x) {
      const unsigned char* s = &row[static_cast<std::size_t>(x) * 3];
      // Packs red, green and blue so that 255, 128, 0 becomes 0xFF8000. This is the pixel order of
      // the bitmap, the reverse of a COLORREF, which has red in the low byte.
      px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          (static_cast<std::uint32_t>(s[0]) << 16) | (static_cast<std::uint32_t>(s[1]) << 8) | s[2];
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return FromPixels(px, w, h);
}

HBITMAP DecodePng(const std::vector<unsigned char>& data) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return nullptr;
  // Chosen after the header has been read, because that step fills in the file's own format. On a
  // little-endian machine these bytes read as a 32-bit value with red in bits 16 to 23, the same
  // order DecodeJpeg produces.
  image.format = PNG_FORMAT_BGRA;
  // The same limit of 67,108,864 pixels as in DecodeJpeg, tested in 64 bits and before memory is
  // taken for the pixels.
  if (static_cast<long long>(image.width) * image.height > 64LL * 1024 * 1024) {
    png_image_free(&image);
    return nullptr;
  }
  // Rows are read without padding, so width times height values are enough.
  std::vector<std::uint32_t> px(static_cast<std::size_t>(image.width) * image.height);
  // Transparent parts show over the dialog face.
  png_color bg{212, 208, 200};
  if (!png_image_finish_read(&image, &bg, px.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  for (std::uint32_t& p : px) p &= 0xFFFFFF;
  return FromPixels(px, static_cast<int>(image.width), static_cast<int>(image.height));
}

HBITMAP DecodeBmp(const std::vector<unsigned char>& data) {
  // A 14-byte file header comes before the info header. This size test is what makes the two
  // fixed-position copies below stay inside the data.
  if (data.size() < 14 + sizeof(BITMAPINFOHEADER) || data[0] != 'B' || data[1] != 'M') return nullptr;
  std::uint32_t offset;
  // Copied rather than read through a cast pointer, as byte 10 is not aligned for a 32-bit value.
  std::memcpy(&offset, &data[10], 4);
  BITMAPINFOHEADER hdr;
  std::memcpy(&hdr, &data[14], sizeof hdr);
  if (offset >= data.size() || hdr.biWidth <= 0 || hdr.biHeight == 0) return nullptr;
  // The drawing layer checks the header against the bits it is given.
  std::vector<unsigned char> info(data.begin() + 14, data.begin() + static_cast<std::ptrdiff_t>(offset));
  if (info.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
  // A negative height marks rows stored from the top down. The new bitmap needs only the count;
  // the sign stays in the header passed to the drawing call.
  int w = hdr.biWidth, h = hdr.biHeight < 0 ? -hdr.biHeight : hdr.biHeight;
  if (static_cast<long long>(w) * h > 64LL * 1024 * 1024) return nullptr;
  // Drawing into a 32-bit bitmap leaves palettes and other pixel depths to SetDIBitsToDevice, so
  // ShowPreview gets one kind of bitmap from all three decoders.
  HBITMAP out = CreateBitmap(w, h, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, out);
  int lines = SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                                data.data() + offset, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The call returns the number of lines it set, so 0 means the header or the bits were not
  // accepted.
  if (lines <= 0) {
    DeleteObject(out);
    return nullptr;
  }
  return out;
}

}  // namespace

}  // namespace platform::wm

namespace win {

using namespace platform::wm;

// Reading does not clear the code: it stays until the next dialog call on the same thread.
DWORD CommDlgExtendedError() { return g_lastError; }

// Picks the decoder by the first bytes of the content, not by the file extension. Returns null for
// files that are missing, too short or of another format. The caller owns the bitmap and has to
// delete it, as ShowPreview does.
HBITMAP LoadPictureFile(const char* path) {
  if (!path) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Ensures that the signature bytes tested below exist.
  if (data.size() < 8) return nullptr;
  if (data[0] == 0xFF && data[1] == 0xD8) return DecodeJpeg(data);
  if (data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') return DecodePng(data);
  if (data[0] == 'B' && data[1] == 'M') return DecodeBmp(data);
  return nullptr;
}

BOOL ChooseColor(CHOOSECOLOR* cc) {
  g_lastError = 0;
  // A structure shorter by the size of two pointers is still accepted.
  if (!cc || cc->lStructSize < sizeof(CHOOSECOLOR) - sizeof(LPCSTR) - sizeof(LPCCHOOKPROC)) {
    g_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  ColorDlg d;
  d.cc = cc;
  // The top byte is masked off because painting compares this value with the swatches for
  // equality. Without CC_RGBINIT the dialog starts at black.
  d.current = (cc->Flags & CC_RGBINIT) ? (cc->rgbResult & 0xFFFFFF) : 0;
  if (cc->lpCustColors) std::copy(cc->lpCustColors, cc->lpCustColors + 16, d.custom);
  // The narrow form appears only when CC_PREVENTFULLOPEN is given without CC_FULLOPEN.
  d.full = (cc->Flags & CC_FULLOPEN) || !(cc->Flags & CC_PREVENTFULLOPEN);
  int width = d.full ? 350 : 210;
  // The caller may pass a child control; its top-level window is used as owner.
  HWND owner = cc->hwndOwner ? GetAncestor(cc->hwndOwner, GA_ROOT) : nullptr;
  HWND dlg = CreateDialogWindow(owner, "Color", width, 300, ColorProc, &d);
  if (!dlg) {
    g_lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  if (d.full) {
    const int ids[3] = {kIdRed, kIdGreen, kIdBlue};
    for (int k = 0; k < 3; ++k)
      Control(dlg, "Edit", "", ES_NUMBER | WS_TABSTOP | ES_AUTOHSCROLL, 282, 112 + k * 26, 48, 20, ids[k], WS_EX_CLIENTEDGE);
    for (int id : ids) SendDlgItemMessage(dlg, id, EM_LIMITTEXT, 3, 0);
    Control(dlg, "Button", "&Add to Custom Colors", BS_PUSHBUTTON | WS_TABSTOP, 222, 200, 122, 23, kIdAdd);
  }
  HWND ok = OkCancel(dlg, width, 262);
  // Comes after the boxes are created, since it writes the starting colour into them.
  ShowCurrent(dlg, d);
  RunModal(dlg, owner, d.done, d.result, ok);
  // Cancel returns before anything is copied back, so colours added to the custom slots are
  // dropped as well.
  if (!d.result) return FALSE;
  cc->rgbResult = d.current;
  if (cc->lpCustColors) std::copy(d.custom, d.custom + 16, cc->lpCustColors);
  return TRUE;
}

BOOL ChooseFont(CHOOSEFONT* cf) {
  g_lastError = 0;
  if (!cf || !cf->lpLogFont) {
    g_lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  FontDlg d;
  d.cf = cf;
  HWND owner = cf->hwndOwner ? GetAncestor(cf->hwndOwner, GA_ROOT) : nullptr;
  HWND dlg = CreateDialogWindow(owner, "Font", 420, 300, FontProc, &d);
  if (!dlg) {
    g_lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  HWND faceName = Control(dlg, "Edit", "", WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 170, 20, kIdFaceName, WS_EX_CLIENTEDGE);
  HWND face = Control(dlg, "ListBox", "", WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT, 10, 32, 170, 128, kIdFace, WS_EX_CLIENTEDGE);
  HWND style = Control(dlg, "ListBox", "", WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 190, 10, 110, 150, kIdStyle, WS_EX_CLIENTEDGE);
  Control(dlg, "Edit", "", ES_NUMBER | WS_TABSTOP, 310, 10, 100, 20, kIdSize, WS_EX_CLIENTEDGE);
  // A colour that is none of the sixteen shows no entry and is kept unless another is chosen.
  d.color = cf->rgbColors & 0xFFFFFF;
  if (cf->Flags & CF_EFFECTS) {
    Control(dlg, "Button", "Stri&keout", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 170, 100, 20, kIdStrike);
    Control(dlg, "Button", "&Underline", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 194, 100, 20, kIdUnder);
    Control(dlg, "Static", "Colo&r:", SS_LEFT, 10, 218, 100, 16, 0);
    HWND colors = Control(dlg, "ComboBox", "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 10, 236, 100, 200, kIdColor);
    // Colour values travel as item data at the index CB_ADDSTRING returned, so FontProc needs no
    // lookup by name.
    for (const BasicColor& c : kBasicColors) {
      LRESULT i = SendMessage(colors, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.name));
      SendMessage(colors, CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(c.value));
      if (c.value == d.color) SendMessage(colors, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
  }
  Control(dlg, "Static", "AaBbYyZz 中文", SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN, 120, 170, 290, 70, kIdSample);
  OkCancel(dlg, 420, 264);
  std::set<std::string> names;
  HDC screen = GetDC(nullptr);
  LOGFONTA all{};
  // This character set with an empty face name asks for the families of all character sets.
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesEx(screen, &all, FamilyProc, reinterpret_cast<LPARAM>(&names), 0);
  ReleaseDC(nullptr, screen);
  for (const std::string& n : names) SendMessage(face, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
  for (const char* s : kStyles) SendMessage(style, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  int size = 9;
  if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
    d.given = *cf->lpLogFont;
    // Converts pixels to whole points for the box: a height of -12 gives 9. A height of 15 is
    // 11.25 points and shows as 11, yet stays 15 until the size is edited. A height of 0 shows the
    // default of 9.
    if (d.given.lfHeight) size = std::max(1, MulDiv(d.given.lfHeight < 0 ? -d.given.lfHeight : d.given.lfHeight, 72, 96));
    d.givenPoints = size * 10;
  } else {
    // Nothing given to keep: the first family, regular, at the size asked for.
    d.given.lfCharSet = DEFAULT_CHARSET;
    d.given.lfWeight = FW_NORMAL;
    // The list sorts its entries, so row 0 is the alphabetically first family.
    if (SendMessage(face, LB_GETCOUNT, 0, 0) > 0) {
      std::vector<char> first(static_cast<std::size_t>(SendMessage(face, LB_GETTEXTLEN, 0, 0)) + 1);
      SendMessage(face, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first.data()));
      SetFaceName(d.given, first.data());
    }
    if (cf->iPointSize > 0) size = std::max(1, cf->iPointSize / 10);
    // Tenths of a point are kept even though the box shows whole points: 105 shows as 10, while
    // the height below becomes -MulDiv(105, 96, 720) = -14.
    d.givenPoints = cf->iPointSize > 0 ? cf->iPointSize : size * 10;
    d.given.lfHeight = -MulDiv(d.givenPoints, 96, 720);
  }
  // Taken once given is complete, because these two values are what Chosen later compares the
  // controls with.
  d.givenStyle = StyleOf(d.given);
  d.givenSize = std::to_string(size);
  // Filling the face box raises change notices; the guard keeps FontProc from answering them with
  // list selections of its own during setup.
  d.syncing = true;
  SetWindowText(faceName, d.given.lfFaceName);
  LRESULT i = SendMessage(face, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(d.given.lfFaceName));
  SendMessage(face, LB_SETCURSEL, i == LB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(i), 0);
  SendMessage(style, LB_SETCURSEL, static_cast<WPARAM>(d.givenStyle), 0);
  SetWindowText(GetDlgItem(dlg, kIdSize), d.givenSize.c_str());
  SendDlgItemMessage(dlg, kIdStrike, BM_SETCHECK, d.given.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED, 0);
  SendDlgItemMessage(dlg, kIdUnder, BM_SETCHECK, d.given.lfUnderline ? BST_CHECKED : BST_UNCHECKED, 0);
  d.syncing = false;
  UpdateSample(dlg, d);
  RunModal(dlg, owner, d.done, d.result, face);
  if (d.sample) DeleteObject(d.sample);
  if (!d.result) return FALSE;
  *cf->lpLogFont = d.chosen;
  cf->iPointSize = d.pointSize;
  // Written only when the colour really changed, so an untouched value keeps its top byte too.
  if ((cf->Flags & CF_EFFECTS) && d.color != (cf->rgbColors & 0xFFFFFF)) cf->rgbColors = d.color;
  // A size outside the limits is held to them only when the operator typed it.
  if ((cf->Flags & CF_LIMITSIZE) && d.sizeChosen) cf->iPointSize = std::clamp(cf->iPointSize, cf->nSizeMin * 10, cf->nSizeMax * 10);
  return TRUE;
}

BOOL GetOpenFileName(OPENFILENAME* ofn) {
  g_lastError = 0;
  if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) {
    g_lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  OpenDlg d;
  d.ofn = ofn;
  // The filter is pairs of strings, each ended by a NUL, the list by an empty string.
  for (const char* p = ofn->lpstrFilter; p && *p;) {
    std::string desc = p;
    p += desc.size() + 1;
    // A description without a pattern ends the list and is not added. "Images", NUL, "*.png", NUL,
    // NUL gives one pair.
    if (!*p) break;
    std::string pat = p;
    p += pat.size() + 1;
    d.filters.emplace_back(desc, pat);
  }
  std::error_code ec;
  // lpstrFile works both ways: its text on entry is the suggested file, and Finish overwrites the
  // buffer with the choice.
  std::string initialFile = ofn->lpstrFile;
  d.dir = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? std::filesystem::path(ofn->lpstrInitialDir) : std::filesystem::current_path(ec);
  if (!initialFile.empty() && std::filesystem::path(initialFile).has_parent_path())
    d.dir = std::filesystem::path(initialFile).parent_path();
  // The folder of the suggested file goes before the initial folder, and that before the current
  // one. If the winner does not exist, the current folder is used, while givenFile still keeps the
  // original path.
  if (!std::filesystem::is_directory(d.dir, ec)) d.dir = std::filesystem::current_path(ec);
  HWND owner = ofn->hwndOwner ? GetAncestor(ofn->hwndOwner, GA_ROOT) : nullptr;
  HWND dlg = CreateDialogWindow(owner, ofn->lpstrTitle ? ofn->lpstrTitle : "Open", 520, 330, OpenProc, &d);
  if (!dlg) {
    g_lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  Control(dlg, "Static", "", SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 10, 10, 500, 16, kIdDir);
  // Created without LBS_SORT, so the order in which Fill adds folders and files is kept.
  Control(dlg, "ListBox", "", WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 10, 30, 300, 200, kIdList, WS_EX_CLIENTEDGE);
  Control(dlg, "Static", "", SS_BITMAP | SS_CENTERIMAGE | SS_SUNKEN, 320, 30, 190, 200, kIdPreview);
  HWND name = Control(dlg, "Edit", std::filesystem::path(initialFile).filename().string().c_str(), WS_TABSTOP | ES_AUTOHSCROLL, 90, 240, 420, 20,
                      kIdName, WS_EX_CLIENTEDGE);
  Control(dlg, "Static", "File &name:", SS_LEFT, 10, 243, 78, 16, 0);
  HWND filter = Control(dlg, "ComboBox", "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 90, 266, 420, 120, kIdFilter);
  Control(dlg, "Static", "Files of &type:", SS_LEFT, 10, 269, 78, 16, 0);
  for (const auto& f : d.filters) SendMessage(filter, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
  int index = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
  // With three filters, an index of 7 becomes 6 and is clamped to row 2. As startFilter is read
  // back after this, an OK without a new choice leaves the caller's 7 in place.
  SendMessage(filter, CB_SETCURSEL, static_cast<WPARAM>(std::min(index, std::max(0, static_cast<int>(d.filters.size()) - 1))), 0);
  OkCancel(dlg, 520, 300);
  d.givenFile = initialFile;
  d.startDir = d.dir;
  // Read back from the control rather than taken from the path, so Finish compares like with like.
  d.startName = GetWindowTextString(name);
  d.startFilter = static_cast<int>(SendMessage(filter, CB_GETCURSEL, 0, 0));
  // Needs the filter row selected above and has to come before the dialog runs, or the list would
  // start empty.
  Fill(dlg, d);
  RunModal(dlg, owner, d.done, d.result, name);
  if (d.preview) DeleteObject(d.preview);
  return d.result ? TRUE : FALSE;
}

}  // namespace win
