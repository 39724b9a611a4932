#include "platform/win/Controls.h"
#include "platform/win/Keys.h"
#include "platform/win/MessageBox.h"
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

}  // namespace
}  // namespace wintest
