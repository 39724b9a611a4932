// An input method composing into the edit control through the headless screen's input: what it
// composes shows at the caret, underlined, with the text after it moved aside and left unchanged,
// and goes when it is committed (as typed characters) or cancelled; the input method is told where
// the caret stands; Enter and Escape while composing are the input method's.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/win/Controls.h"
#include "platform/win/Hooks.h"
#include "platform/win/Ime.h"
#include "platform/win/Keys.h"
#include "tests/platform/win/ControlFixture.h"
#include "tests/support/Artifacts.h"

namespace platform {
inline void PrintTo(const ScreenRect& r, std::ostream* out) {
  *out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
}  // namespace platform

namespace wintest {
namespace {

using namespace win;

class AnEditUnderAnInputMethod : public ControlTest {
 protected:
  HWND MakeEdit(const char* text, int x = 20, int y = 20, DWORD style = ES_AUTOHSCROLL, int height = 24) {
    HWND e = CreateWindowEx(WS_EX_CLIENTEDGE, "Edit", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, 240,
                            height, form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(100)), nullptr, nullptr);
    EXPECT_TRUE(e);
    return e;
  }
  // The queued input taken as a dialog takes it, and the OK and Cancel commands the form heard.
  void PumpAsADialog() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
      if (!IsDialogMessage(form, &m)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
  }
  std::vector<WPARAM> DialogCommands() {
    std::vector<WPARAM> ids;
    for (const Logged& l : log)
      if (l.window == "form" && l.msg == WM_COMMAND && (LOWORD(l.wParam) == IDOK || LOWORD(l.wParam) == IDCANCEL))
        ids.push_back(LOWORD(l.wParam));
    return ids;
  }
  void Compose(const std::string& text, int caret) {
    Screen().InjectComposition(text, caret);
    Pump();
  }
  // The edit's client area as the screen shows it.
  std::vector<std::uint32_t> Pixels(HWND e) {
    Pump();
    int w = 0, h = 0;
    const std::vector<std::uint32_t> screen = Screen().ComposeScreen(w, h);
    RECT c;
    GetClientRect(e, &c);
    POINT o{0, 0};
    ClientToScreen(e, &o);
    std::vector<std::uint32_t> out;
    for (int y = o.y; y < o.y + c.bottom; ++y)
      for (int x = o.x; x < o.x + c.right; ++x) out.push_back(screen[static_cast<std::size_t>(y) * w + x]);
    return out;
  }
  // The caret's place on the screen at a character, as the input method is to be told it: the
  // caret's column, as tall as the box, which the candidates keep off.
  platform::ScreenRect CaretAt(HWND e, int index) {
    const LRESULT packed = SendMessage(e, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
    const POINT p = ClientPointXY(e, static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed)));
    RECT box;
    GetWindowRect(e, &box);
    return {p.x, box.top, p.x + 1, box.bottom};
  }
};

struct Composed {
  const char* text;
  int selStart, selEnd;
  const char* composition;
  int caret;  // characters of the composition before the input method's caret
  const char* committed;
};

// The composition shows as the committed text will, underlined: it takes the selection's place and
// moves the rest aside, and the text itself changes only with the commit.
TEST_F(AnEditUnderAnInputMethod, ShowsTheCompositionAtTheCaretUntilCommittedOrCancelled) {
  const Composed cases[] = {
      {"abcdef", 3, 3, "\xE4\xBD\xA0\xE5\xA5\xBD", 2, "abc\xE4\xBD\xA0\xE5\xA5\xBD" "def"},  // 你好 between
      {"Lobby 12", 0, 5, "\xE5\x9C\xBA\xE6\x99\xAF", 1, "\xE5\x9C\xBA\xE6\x99\xAF 12"},     // 场景 over a selection
      {"", 0, 0, "ni hao", 6, "ni hao"},
  };
  for (const Composed& c : cases) {
    SCOPED_TRACE(c.committed);
    HWND e = MakeEdit(c.text);
    SetFocus(e);
    SendMessage(e, EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selEnd);
    Pump();
    HideCaret(e);
    const std::vector<std::uint32_t> before = Pixels(e);
    const platform::ScreenRect caretBefore = *Screen().TextInputArea();
    ClearLog();

    Compose(c.composition, c.caret);
    const std::vector<std::uint32_t> composing = Pixels(e);
    const platform::ScreenRect toldComposing = *Screen().TextInputArea();
    SaveShot(std::string("platform/input-method/composing-") + std::to_string(&c - cases) + ".png");
    EXPECT_NE(composing, before) << "the composition does not show";
    EXPECT_EQ(GetWindowTextString(e), c.text);
    EXPECT_EQ(Codes(EN_CHANGE), 0);

    Compose("", 0);
    EXPECT_EQ(Pixels(e), before) << "the cancelled composition stayed";
    EXPECT_EQ(GetWindowTextString(e), c.text);
    EXPECT_EQ(*Screen().TextInputArea(), caretBefore);

    // Committed as the input method commits: the text as typed characters, then the end.
    Compose(c.composition, c.caret);
    Screen().InjectText(c.composition);
    Compose("", 0);
    EXPECT_EQ(GetWindowTextString(e), c.committed);
    const std::vector<std::uint32_t> committed = Pixels(e);
    // The committed text reads as the composition did, but for its underline: one row of it.
    RECT client;
    GetClientRect(e, &client);
    int changedRow = -1, changed = 0;
    bool oneRow = true;
    for (std::size_t i = 0; i < committed.size(); ++i) {
      if (committed[i] == composing[i]) continue;
      const int row = static_cast<int>(i) / client.right;
      oneRow = oneRow && (changedRow < 0 || changedRow == row);
      changedRow = row;
      ++changed;
    }
    EXPECT_TRUE(oneRow);
    EXPECT_GT(changed, 8) << "no underline under the composition";
    // The caret the input method was told stood at the input method's caret in the composition.
    EXPECT_EQ(toldComposing, CaretAt(e, c.selStart + c.caret));
    DestroyWindow(e);
  }
}

// The input method is told where the caret stands when the edit takes the focus, as the caret
// moves, and as the edit or its window moves.
TEST_F(AnEditUnderAnInputMethod, IsToldWhereTheCaretStands) {
  HWND first = MakeEdit("first");
  HWND second = MakeEdit("second", 20, 60);
  SetFocus(first);
  Pump();
  EXPECT_EQ(*Screen().TextInputArea(), CaretAt(first, 0));
  Key(VK_END);
  EXPECT_EQ(*Screen().TextInputArea(), CaretAt(first, 5));
  SetFocus(second);
  Pump();
  EXPECT_EQ(*Screen().TextInputArea(), CaretAt(second, 0));
  MoveWindow(second, 120, 150, 240, 24, TRUE);
  Pump();
  EXPECT_EQ(*Screen().TextInputArea(), CaretAt(second, 0));
  SetWindowPos(form, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  EXPECT_EQ(*Screen().TextInputArea(), CaretAt(second, 0));
  // A combo box's edit keeps them off the whole combo box, its button too.
  HWND combo = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 20, 100, 200, 200,
                              form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(101)), nullptr, nullptr);
  SetFocus(combo);
  Pump();
  const HWND inner = GetFocus();
  ASSERT_NE(inner, combo);
  RECT box;
  GetWindowRect(combo, &box);
  EXPECT_LT(box.bottom - box.top, 40) << "the box is taken with its list";
  const platform::ScreenRect caret = CaretAt(inner, 0);
  EXPECT_EQ(*Screen().TextInputArea(), (platform::ScreenRect{caret.left, box.top, caret.right, box.bottom}));
}

// A dialog's Enter and Escape go to the input method while it composes: no OK, no Cancel.
TEST_F(AnEditUnderAnInputMethod, LeavesEnterAndEscapeToTheInputMethodWhileItComposes) {
  HWND e = MakeEdit("name");
  SetFocus(e);
  Pump();
  Screen().InjectComposition("\xE4\xBD\xA0", 1);
  for (unsigned key : {VK_RETURN, VK_ESCAPE}) {
    Screen().InjectKey(key, true);
    Screen().InjectKey(key, false);
  }
  PumpAsADialog();
  EXPECT_TRUE(DialogCommands().empty());
  EXPECT_EQ(GetWindowTextString(e), "name");
  // Once the composition has ended the keys are the dialog's again.
  Screen().InjectComposition("", 0);
  for (unsigned key : {VK_RETURN, VK_ESCAPE}) {
    Screen().InjectKey(key, true);
    Screen().InjectKey(key, false);
  }
  PumpAsADialog();
  EXPECT_EQ(DialogCommands(), (std::vector<WPARAM>{IDOK, IDCANCEL}));
}

// The focus moving on in mid-composition leaves nothing composed in the box it left; what the input
// method composes next goes to the box that has the focus.
TEST_F(AnEditUnderAnInputMethod, LeavesNothingComposedInTheBoxTheFocusLeaves) {
  HWND first = MakeEdit("first");
  HWND second = MakeEdit("second", 20, 60);
  SetFocus(second);
  Pump();
  const std::vector<std::uint32_t> firstAlone = Pixels(first);
  SetFocus(first);
  Compose("\xE4\xBD\xA0\xE5\xA5\xBD", 2);  // 你好
  ASSERT_NE(Pixels(first), firstAlone) << "the composition does not show";
  SetFocus(second);
  Pump();
  EXPECT_EQ(Pixels(first), firstAlone) << "the composition stayed in the box the focus left";
  Compose("\xE4\xBD\xA0\xE5\xA5\xBD", 2);
  Screen().InjectText("\xE4\xBD\xA0\xE5\xA5\xBD");
  Compose("", 0);
  EXPECT_EQ(GetWindowTextString(first), "first");
  EXPECT_EQ(GetWindowTextString(second), "\xE4\xBD\xA0\xE5\xA5\xBD" "second");
  EXPECT_EQ(Pixels(first), firstAlone);
}

// Composing over a selection of several lines shows the text as the commit will leave it: the rest
// of the selection's last line follows the composition on its first, and the lines the commit
// takes away are not shown, selected or not.
TEST_F(AnEditUnderAnInputMethod, ComposesOverSeveralLinesAsTheCommitWillLeaveThem) {
  HWND e = MakeEdit("alpha\r\nbravo\r\ncharlie\r\ndelta", 20, 20, ES_MULTILINE | ES_AUTOHSCROLL, 100);
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 2, 17);  // from "al|pha" to "cha|rlie"
  Pump();
  HideCaret(e);
  Compose("\xE4\xBD\xA0", 1);  // 你
  const std::vector<std::uint32_t> composing = Pixels(e);
  SaveShot("platform/input-method/composing-over-lines.png");
  Screen().InjectText("\xE4\xBD\xA0");
  Compose("", 0);
  ASSERT_EQ(GetWindowTextString(e), "al\xE4\xBD\xA0rlie\r\ndelta");
  const std::vector<std::uint32_t> committed = Pixels(e);
  // They differ by the composition's underline alone: one row of a few pixels.
  RECT client;
  GetClientRect(e, &client);
  std::vector<int> rows;
  for (std::size_t i = 0; i < committed.size(); ++i)
    if (committed[i] != composing[i] && (rows.empty() || rows.back() != static_cast<int>(i) / client.right))
      rows.push_back(static_cast<int>(i) / client.right);
  EXPECT_EQ(rows.size(), 1u) << "rows that differ from the committed text: " << rows.size();
}

// A window whose input context was taken away is composed nothing, whatever its own procedure
// would make of a composition, and its Enter is its own; given the context back, it composes and
// its Enter is the input method's while a composition stands.
TEST_F(AnEditUnderAnInputMethod, ComposesNothingInAWindowWithoutAnInputContext) {
  HWND w = Make("plain", WS_CHILD | WS_VISIBLE, 20, 20, 200, 40, form);
  SetFocus(w);
  const HIMC context = ImmAssociateContext(w, nullptr);
  ASSERT_TRUE(context);
  Pump();
  const std::vector<UINT> heard = {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_KEYDOWN};
  auto composeAndEnter = [&] {
    ClearLog();
    Compose("\xE4\xBD\xA0", 1);
    Screen().InjectKey(VK_RETURN, true);
    Screen().InjectKey(VK_RETURN, false);
    Compose("", 0);
    std::vector<std::string> out;
    for (const Logged& l : log)
      if (l.window == "plain" && std::find(heard.begin(), heard.end(), l.msg) != heard.end())
        out.push_back(MessageName(l.msg) + (l.msg == WM_KEYDOWN ? " " + std::to_string(l.wParam) : ""));
    return out;
  };
  const std::string ime = MessageName(WM_IME_STARTCOMPOSITION), composition = MessageName(WM_IME_COMPOSITION),
                    end = MessageName(WM_IME_ENDCOMPOSITION), keyDown = MessageName(WM_KEYDOWN) + " ";
  EXPECT_EQ(composeAndEnter(), std::vector<std::string>{keyDown + std::to_string(VK_RETURN)});
  ImmAssociateContext(w, context);
  EXPECT_EQ(composeAndEnter(),
            (std::vector<std::string>{ime, composition, keyDown + std::to_string(VK_PROCESSKEY), end}));
}

struct NoInputMethod {
  const char* box;
  DWORD style;      // what it is made with
  UINT switchMsg;   // what makes it so, or no longer so, at run time
  WPARAM on;
  const char* typed;  // what typing "ab" leaves in it
};

// A password box and a read-only box have no input method, as they are made or made so at run
// time: the display is told to give no keys to it while either has the focus, a composition that
// still comes shows nothing, letters reach the box as typed and Enter presses the default button.
// Given back its input method, the box composes again.
TEST_F(AnEditUnderAnInputMethod, TakesNoInputMethodInABoxThatHidesOrRefusesWhatIsTyped) {
  const NoInputMethod cases[] = {
      {"password", ES_PASSWORD, EM_SETPASSWORDCHAR, '*', "ab"},
      {"read-only", ES_READONLY, EM_SETREADONLY, 1, ""},
      {"made a password box", 0, EM_SETPASSWORDCHAR, '*', "ab"},
      {"made read-only", 0, EM_SETREADONLY, 1, ""},
  };
  for (const NoInputMethod& c : cases) {
    SCOPED_TRACE(c.box);
    HWND plain = MakeEdit("plain", 20, 60);
    HWND box = MakeEdit("", 20, 20, ES_AUTOHSCROLL | c.style);
    SetFocus(plain);
    Pump();
    EXPECT_TRUE(Screen().TextInputEnabled());
    SetFocus(box);
    Pump();
    HideCaret(box);
    if (!c.style) {
      // Made so while it composes: the composition ends with the input method.
      EXPECT_TRUE(Screen().TextInputEnabled());
      Compose("\xE4\xBD\xA0", 1);
      SendMessage(box, c.switchMsg, c.on, 0);
      const std::vector<std::uint32_t> switched = Pixels(box);
      Compose("", 0);
      EXPECT_EQ(Pixels(box), switched) << "the composition stayed";
    }
    EXPECT_FALSE(Screen().TextInputEnabled());
    const std::vector<std::uint32_t> before = Pixels(box);
    Compose("\xE4\xBD\xA0", 1);
    EXPECT_EQ(Pixels(box), before) << "a composition shows";
    Type("ab");
    EXPECT_EQ(GetWindowTextString(box), c.typed);
    ClearLog();
    Screen().InjectKey(VK_RETURN, true);
    Screen().InjectKey(VK_RETURN, false);
    PumpAsADialog();
    EXPECT_EQ(DialogCommands(), std::vector<WPARAM>{IDOK}) << "Enter went to the input method";
    Compose("", 0);
    SetFocus(plain);
    Pump();
    EXPECT_TRUE(Screen().TextInputEnabled());
    SetFocus(box);
    Pump();
    EXPECT_FALSE(Screen().TextInputEnabled());

    SendMessage(box, c.switchMsg, 0, 0);
    EXPECT_TRUE(Screen().TextInputEnabled());
    const std::vector<std::uint32_t> given = Pixels(box);
    Compose("\xE4\xBD\xA0", 1);
    EXPECT_NE(Pixels(box), given) << "the input method given back composes nothing";
    Compose("", 0);
    DestroyWindow(box);
    DestroyWindow(plain);
    Pump();
    EXPECT_TRUE(Screen().TextInputEnabled()) << "the focus gone with the box leaves the input method off";
  }
}

}  // namespace
}  // namespace wintest
