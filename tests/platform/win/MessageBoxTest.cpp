#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Metrics.h"
#include "tests/platform/win/ControlFixture.h"
#include "tests/support/Artifacts.h"

namespace wintest {
namespace {

using namespace win;

class MessageBoxTest : public ControlTest {
 protected:
  void Keys(std::initializer_list<unsigned> keys) {
    for (unsigned k : keys) {
      Screen().InjectKey(k, true);
      Screen().InjectKey(k, false);
    }
  }
};

TEST_F(MessageBoxTest, KeysPressTheButtons) {
  struct Case {
    UINT type;
    std::initializer_list<unsigned> keys;
    int expected;
  } cases[] = {
      {MB_OK, {VK_RETURN}, IDOK},
      {MB_OK, {VK_ESCAPE}, IDOK},
      {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {MB_YESNO, {VK_ESCAPE, 'Y'}, IDYES},  // no Cancel: Escape does nothing
      {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_YESNOCANCEL | MB_ICONQUESTION, {VK_TAB, VK_RETURN}, IDNO},
      {MB_ABORTRETRYIGNORE | MB_ICONERROR, {'I'}, IDIGNORE},
  };
  for (const Case& c : cases) {
    Keys(c.keys);
    EXPECT_EQ(MessageBox(form, "Question?", "Title", c.type), c.expected) << c.type;
    EXPECT_TRUE(IsWindowEnabled(form));
  }
}

TEST_F(MessageBoxTest, ModalToItsOwnerAndClickedWithTheMouse) {
  bool ownerDisabled = false;
  handlers[form] = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
    if (msg == WM_TIMER && wParam == 5) {
      KillTimer(form, 5);
      ownerDisabled = !IsWindowEnabled(form);
      HWND box = FindWindow("#32770", "串口");
      EXPECT_TRUE(box);
      HWND retry = GetDlgItem(box, IDRETRY);
      EXPECT_TRUE(retry);
      RECT r;
      GetWindowRect(retry, &r);
      Screen().SaveScreenshot(testsupport::ArtifactPath("messagebox.png"));
      Screen().InjectMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      Screen().InjectMouseButton(1, true);
      Screen().InjectMouseButton(1, false);
    }
    return false;
  };
  SetTimer(form, 5, 50, nullptr);
  EXPECT_EQ(MessageBox(form, "打开COM1错误，请确认该串口是否存在或被其他程序占用！", "串口", MB_RETRYCANCEL | MB_ICONWARNING), IDRETRY);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(form));
  EXPECT_EQ(GetActiveWindow(), form);
  EXPECT_EQ(FindWindow("#32770", "串口"), nullptr);
  handlers.clear();
}

TEST_F(MessageBoxTest, LongTextsWrapAndTheBoxStaysInsideTheWorkArea) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"a long value without blanks", "'" + std::string(2047, '7') + "' is not a valid integer value."},
      {"more lines than the screen holds", [] {
         std::string t;
         for (int i = 0; i < 400; ++i) t += "line " + std::to_string(i) + "\n";
         return t;
       }()},
  };
  const platform::ScreenRect wa = platform::CurrentDisplay().WorkArea();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT box{}, ok{};
    handlers[form] = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
      if (msg != WM_TIMER || wParam != 6) return false;
      KillTimer(form, 6);
      HWND dlg = FindWindow("#32770", "Title");
      EXPECT_TRUE(dlg);
      GetWindowRect(dlg, &box);
      GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
      Screen().SaveScreenshot(testsupport::ArtifactPath(std::string("messagebox-long-") + (c.text[0] == '\'' ? "value" : "lines") + ".png"));
      // The OK button is on the screen: the mouse presses it.
      Screen().InjectMouseMove((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
      Screen().InjectMouseButton(1, true);
      Screen().InjectMouseButton(1, false);
      return false;
    };
    SetTimer(form, 6, 50, nullptr);
    EXPECT_EQ(MessageBox(form, c.text.c_str(), "Title", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_GE(box.left, wa.left);
    EXPECT_GE(box.top, wa.top);
    EXPECT_LE(box.right, wa.right);
    EXPECT_LE(box.bottom, wa.bottom);
    EXPECT_LE(box.right - box.left, (wa.right - wa.left) * 3 / 5 + 120) << "wrapped, not as wide as the text";
    EXPECT_GE(ok.left, box.left);
    EXPECT_LE(ok.bottom, box.bottom);
    handlers.clear();
  }
}

TEST_F(MessageBoxTest, AShortMessageUnderALongTitleShowsTheTitleWhole) {
  const char* title = "Normal Large-Screen Control System - Scene Storage";
  NONCLIENTMETRICS metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontIndirect(&metrics.lfCaptionFont);
  HGDIOBJ old = SelectObject(dc, font);
  RECT measure{0, 0, 0, 0};
  DrawText(dc, title, -1, &measure, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  int inkLeft = -1, inkRight = -1;
  handlers[form] = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
    if (msg != WM_TIMER || wParam != 7) return false;
    KillTimer(form, 7);
    HWND dlg = FindWindow("#32770", title);
    EXPECT_TRUE(dlg);
    RECT r{}, client{};
    GetWindowRect(dlg, &r);
    GetClientRect(dlg, &client);
    POINT origin{0, 0};
    ClientToScreen(dlg, &origin);
    Screen().SaveScreenshot(testsupport::ArtifactPath("messagebox-long-title.png"));
    // The caption's text is the only white in its band left of the close button.
    int w = 0, h = 0;
    auto px = Screen().ComposeScreen(w, h);
    const int frame = GetSystemMetrics(SM_CXDLGFRAME);
    const int right = r.right - frame - GetSystemMetrics(SM_CXSIZE) - 4;
    for (int y = r.top + frame; y < origin.y - 3; ++y)
      for (int x = r.left + frame; x < right; ++x) {
        std::uint32_t p = px[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF;
        if (((p >> 16) & 0xFF) < 0xF0 || ((p >> 8) & 0xFF) < 0xF0 || (p & 0xFF) < 0xF0) continue;
        inkLeft = inkLeft < 0 ? x : std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
      }
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
    return false;
  };
  SetTimer(form, 7, 50, nullptr);
  EXPECT_EQ(MessageBox(form, "Saved.", title, MB_OK | MB_ICONINFORMATION), IDOK);
  ASSERT_GE(inkLeft, 0);
  EXPECT_GE(inkRight - inkLeft + 1, measure.right - 3) << "the title is cut";
  handlers.clear();
}

}  // namespace
}  // namespace wintest
