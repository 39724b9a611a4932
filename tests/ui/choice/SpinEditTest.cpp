// The spin editor on the headless screen with injected keys, mouse and virtual time: spinning by
// keys, wheel and held buttons, bounds and wrapping, the typing filter, validation of typed text,
// the button layouts, streaming of a zero increment, and the filter helpers of it and the track bar.
#include <gtest/gtest.h>

#include <string>

#include "platform/classes/FormDescription.h"
#include "platform/classes/FormatSettings.h"
#include "platform/classes/Streams.h"
#include "platform/classes/SysUtils.h"
#include "platform/classes/TypInfo.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "tests/support/Artifacts.h"
#include "tests/support/FakeThemeLibrary.h"
#include "tests/ui/choice/ChoiceFixture.h"
#include "ui/choice/SpinEdit.h"
#include "ui/choice/TrackBar.h"
#include "ui/controls/EditError.h"
#include "ui/controls/EditRepository.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/foundation/painters/OfficePainters.h"

namespace {

using namespace win;
using choicetest::ChoiceTest;

// Drives spin editors on one form with injected input, then checks the value, the text shown, the
// layout and single pixels. SetUp makes the form after the base fixture is up, and the editors
// belong to that form. A test usually makes an editor, sets its properties, gives it the focus and
// only then presses keys or types. Making, focusing and typing each end by pumping messages, so
// their effects are in place before the next check. Later tests leave the keyboard for themes,
// skins, streaming and the registration of the filter helpers.
class SpinEditTest : public ChoiceTest {
 protected:
  void SetUp() override {
    ChoiceTest::SetUp();
    form = MakeForm(10, 10, 500, 300);
  }

  // The form from SetUp is both owner and parent, so tests don't delete the editor. The fixed size
  // of 121 by 21 is what the tests rely on when they choose mouse points and place a second editor
  // below.
  TcxSpinEdit* Make(int Left = 10, int Top = 10) {
    auto* e = new TcxSpinEdit(form);
    e->SetParent(form);
    e->SetBounds(Left, Top, 121, 21);
    Pump();
    return e;
  }
  // Has to come before Press and Type, as injected keys go to whatever holds the focus.
  void Focus(TcxCustomEdit* Edit) {
    Edit->SetFocus();
    Pump();
  }
  // Sends a full stroke, down and up. A test that needs a modifier holds it with Key around this
  // call.
  void Press(unsigned Vk) {
    Key(Vk, true);
    Key(Vk, false);
  }
  void Type(const std::string& Utf8) {
    Headless().InjectText(Utf8);
    Pump();
  }
  // Reads the inner control's text, which may be typing that has not been validated yet. IntValue
  // goes through Value() instead, which can throw on such text when ExceptionOnInvalidInput is
  // set.
  static String Shown(TcxSpinEdit* Edit) { return Edit->InnerControl()->Text(); }
  static long long IntValue(TcxSpinEdit* Edit) { return Edit->Value().AsInt64(); }

  TForm* form = nullptr;
};

TEST_F(SpinEditTest, KeysSpinWithinTheBoundsOrRoundThem) {
  TcxSpinEdit* e = Make();
  EXPECT_EQ(e->Properties()->ValueType(), vtInt) << "the standard provider's data type";
  EXPECT_EQ(Shown(e), "0");
  Focus(e);
  Press(VK_UP);
  EXPECT_EQ(Shown(e), "1");
  // Page Up spins by the large increment, 10 on a fresh editor: 1 + 10 = 11.
  Press(VK_PRIOR);
  EXPECT_EQ(Shown(e), "11");
  EXPECT_TRUE(e->Modified());

  // With bounds 0 and 9 a cycle has ten values. Page Up from 5 aims at 15: circular, it goes once
  // round and lands on 5 again; otherwise it stops at 9. Page Down from 4 aims at -6 and stops at
  // 0.
  struct Case {
    bool Circular;
    long long From;
    unsigned Key;
    long long Expected;
  } cases[] = {
      {false, 9, VK_UP, 9}, {true, 9, VK_UP, 0},     {true, 0, VK_DOWN, 9},  {false, 5, VK_PRIOR, 9},
      {true, 5, VK_PRIOR, 5}, {false, 0, VK_DOWN, 0}, {false, 4, VK_NEXT, 0},
  };
  e->Properties()->SetMinValue(0);
  e->Properties()->SetMaxValue(9);
  for (const Case& c : cases) {
    // Mode and value are set afresh for each case, so no case depends on the result of the one
    // before.
    e->Properties()->SetCircular(c.Circular);
    e->SetValue(Variant(c.From));
    Press(c.Key);
    EXPECT_EQ(IntValue(e), c.Expected) << c.Circular << " from " << c.From << " key " << c.Key;
  }
  // Outside the bounds: Up jumps to the minimum; Down fails unless circular.
  e->Properties()->SetCircular(false);
  e->Properties()->SetMinValue(5);
  // Setting a value from code does not clamp it: 2 stays below the minimum of 5, which makes the
  // spins from outside possible.
  e->SetValue(Variant(2LL));
  Press(VK_UP);
  EXPECT_EQ(IntValue(e), 5);
  e->SetValue(Variant(2LL));
  Press(VK_DOWN);
  EXPECT_EQ(IntValue(e), 2);
  // The failed spin left the value at 2. In circular mode, Down from below the minimum goes to the
  // maximum, 9.
  e->Properties()->SetCircular(true);
  Press(VK_DOWN);
  EXPECT_EQ(IntValue(e), 9);
}

TEST_F(SpinEditTest, EqualBoundsAreNoneAndTheTypeLimitHolds) {
  TcxSpinEdit* e = Make();
  e->Properties()->SetMinValue(3);
  e->Properties()->SetMaxValue(3);
  Focus(e);
  // This is the largest 64-bit integer. If the equal bounds were in force, the spin would be
  // pulled to 3; without them, adding 1 must stop at the type's limit and not overflow into a
  // negative number.
  e->SetValue(Variant(9223372036854775807LL));
  Press(VK_UP);
  EXPECT_EQ(IntValue(e), 9223372036854775807LL);
  EXPECT_EQ(Shown(e), "9223372036854775807");
}

TEST_F(SpinEditTest, IntegerIncrementsRoundHalfToEven) {
  TcxSpinEdit* e = Make();
  Focus(e);
  e->Properties()->SetIncrement(0.5);
  Press(VK_UP);
  EXPECT_EQ(IntValue(e), 0) << "0.5 rounds to 0";
  // From 0 a step of 1.5 becomes 2. Rounding half up would give the same here, so it is the 0.5
  // step above, which becomes 0 and not 1, that tells the two rules apart.
  e->Properties()->SetIncrement(1.5);
  Press(VK_UP);
  EXPECT_EQ(IntValue(e), 2);
  // 7 matches no button kind, and the increment lookup throws for it instead of returning some
  // default.
  EXPECT_THROW(e->Properties()->GetIncrement(static_cast<TcxSpinButtonKind>(7)), EdxException);
}

TEST_F(SpinEditTest, TheWheelSpinsOneStepPerNotch) {
  TcxSpinEdit* e = Make();
  Focus(e);
  POINT p = e->ClientToScreen(POINT{20, 10});
  // The pointer is put over the editor before the wheel turns. One notch is 120, and its sign
  // gives the direction: two up and one down leave 1.
  Headless().InjectMouseMove(p.x, p.y);
  Headless().InjectWheel(120);
  Pump();
  Headless().InjectWheel(120);
  Pump();
  EXPECT_EQ(IntValue(e), 2);
  Headless().InjectWheel(-120);
  Pump();
  EXPECT_EQ(IntValue(e), 1);
}

TEST_F(SpinEditTest, TheTypingFilterByValueType) {
  const char separator = FormatSettings.DecimalSeparator;
  TcxSpinEdit* e = Make();
  e->Properties()->SetValueType(vtFloat);
  e->SetValue(Variant(0.0));
  Focus(e);
  // The selection reaches past the end of the text, so the first key typed replaces the old "0"
  // instead of joining it.
  e->SetSelection(0, 10);
  Type("1,5");
  EXPECT_EQ(Shown(e), std::string("1") + separator + "5") << "',' types the locale's separator";
  // Typing in the first editor may have beeped; the count below must cover the second one alone.
  Headless().ClearBeeps();
  TcxSpinEdit* i = Make(10, 40);
  Focus(i);
  i->SetSelection(0, 10);
  // An integer editor takes the 7 and refuses both the comma and the x, which makes the two beeps.
  Type("7,x");
  EXPECT_EQ(Shown(i), "7");
  EXPECT_EQ(Headless().Beeps().size(), 2u) << "each refused key beeps";
  // CanEdit off: nothing is typed, yet keys still spin.
  i->Properties()->SetCanEdit(false);
  Type("3");
  EXPECT_EQ(Shown(i), "7");
  // The spin starts from the typed 7, though Enter was not pressed, and gives 8.
  Press(VK_UP);
  EXPECT_EQ(Shown(i), "8");
}

TEST_F(SpinEditTest, CtrlIncrementAndALockedText) {
  TcxSpinEdit* e = Make();
  e->Properties()->SetUseCtrlIncrement(true);
  Focus(e);
  Press(VK_UP);
  EXPECT_EQ(IntValue(e), 0) << "without Ctrl an arrow does not spin";
  // Ctrl goes down before the arrow and up after it, so the editor sees it held while the arrow is
  // handled.
  Key(VK_CONTROL, true);
  Press(VK_UP);
  Key(VK_CONTROL, false);
  EXPECT_EQ(IntValue(e), 1);
  // CanEdit off: the text can be neither pasted into nor deleted, yet the wheel spins.
  e->Properties()->SetCanEdit(false);
  ASSERT_TRUE(platform::wm::SetClipboardTextUtf8(nullptr, "42"));
  // The whole text is selected, so a paste let through would leave "42" and a clear would leave
  // nothing. Both messages go to the editor's own window.
  e->SetSelection(0, 10);
  SendMessage(e->Handle(), WM_PASTE, 0, 0);
  SendMessage(e->Handle(), WM_CLEAR, 0, 0);
  Pump();
  EXPECT_EQ(Shown(e), "1");
  e->Properties()->SetCanEdit(true);
  // No new selection is made: the one set before must have outlived the refused messages, or the
  // paste would add to the "1" instead of replacing it.
  SendMessage(e->Handle(), WM_PASTE, 0, 0);
  Pump();
  EXPECT_EQ(Shown(e), "42");
}

TEST_F(SpinEditTest, InvalidTypedTextFallsBackOrReports) {
  TcxSpinEdit* e = Make();
  e->SetValue(Variant(4LL));
  Focus(e);
  e->SetSelection(0, 10);
  // "1e" gets past the typing filter as the possible start of an exponent, but it is no number, so
  // only validation can catch it. Had the e been refused, Enter would have accepted 1 and not gone
  // back to 4.
  Type("1e");
  Press(VK_RETURN);
  EXPECT_EQ(Shown(e), "4") << "silently back to the previous value";
  EXPECT_EQ(IntValue(e), 4);

  e->Properties()->SetExceptionOnInvalidInput(true);
  e->SetSelection(0, 10);
  Type("1e");
  String error;
  Variant v;
  // Asking for the conversion directly gives false and an error text, without an exception, even
  // with ExceptionOnInvalidInput set.
  EXPECT_FALSE(e->TextToValue(Variant(String("1e")), false, error, v));
  EXPECT_EQ(error, "Invalid numeric value");
  // The bad text is still in the editor, so reading the value validates it and throws.
  EXPECT_THROW(e->Value(), EcxEditError);

  // A handler may make a value of any text.
  e->Properties()->OnGetValue = [](TObject*, const String& Text, Variant& Value, String&, bool& Error) {
    Value = Variant(static_cast<long long>(Text.size()));
    Error = false;
  };
  EXPECT_TRUE(e->TextToValue(Variant(String("abc")), false, error, v));
  EXPECT_EQ(v.AsInt64(), 3);
}

TEST_F(SpinEditTest, OutOfBoundsTextIsClampedOrRefusedOnValidation) {
  TcxSpinEdit* e = Make();
  e->Properties()->SetMinValue(0);
  e->Properties()->SetMaxValue(50);
  Focus(e);
  e->SetSelection(0, 10);
  // The typing filter lets a number beyond the maximum through; Enter then pulls 70 down to 50, in
  // the value and in the text.
  Type("70");
  Press(VK_RETURN);
  EXPECT_EQ(IntValue(e), 50);
  EXPECT_EQ(Shown(e), "50");
  // With this set, the same kind of input is refused with an exception instead of being clamped.
  e->Properties()->SetExceptionOnInvalidInput(true);
  e->SetSelection(0, 10);
  Type("99");
  EXPECT_THROW(e->ValidateEnteredValue(true), Exception);
}

TEST_F(SpinEditTest, AHeldButtonRepeatsAfter400ThenEvery100Ms) {
  TcxSpinEdit* e = Make();
  Focus(e);
  TcxEditButtonViewInfo* up = e->EditViewInfo()->Button(sbkUp);
  const TRect r = up->Bounds;
  MoveMouse(e, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  int changes = 0;
  // Hooked up only after the focus and the mouse move, so the count holds nothing but the spins of
  // the held button.
  e->Properties()->OnChange = [&](TObject*) { ++changes; };
  MouseButton(true);
  EXPECT_TRUE(e->IsRepeating());
  // 950 ms ends midway between the repeats at 900 and 1000 ms, so the count does not hang on a
  // boundary: one spin for the press and six repeats.
  RunFor(950);
  MouseButton(false);
  EXPECT_FALSE(e->IsRepeating());
  EXPECT_EQ(IntValue(e), 7) << "at 0, 400, 500, 600, 700, 800 and 900 ms";
  EXPECT_EQ(changes, 7);
  // A timer still running after the release would add more spins in this half second.
  RunFor(500);
  EXPECT_EQ(IntValue(e), 7);
}

TEST_F(SpinEditTest, ButtonLayouts) {
  TcxSpinEdit* e = Make();
  // The same view info is kept through the layout changes below; its buttons have to be fetched
  // again after each Pump, because their number and bounds change.
  TcxCustomEditViewInfo* info = e->EditViewInfo();
  ASSERT_EQ(info->ButtonCount(), 2);
  const TRect upV = info->Button(sbkUp)->Bounds, downV = info->Button(sbkDown)->Bounds;
  EXPECT_EQ(upV.Left, downV.Left);
  EXPECT_EQ(upV.Bottom, downV.Top) << "one column, up over down";
  e->Properties()->SpinButtons()->SetShowFastButtons(true);
  e->Properties()->SpinButtons()->SetPosition(sbpHorzRight);
  Pump();
  ASSERT_EQ(info->ButtonCount(), 4);
  const TRect fastUp = info->Button(sbkFastUp)->Bounds, up = info->Button(sbkUp)->Bounds;
  const TRect down = info->Button(sbkDown)->Bounds, fastDown = info->Button(sbkFastDown)->Bounds;
  // From left to right the order is fast down, down, up, fast up, each button starting where the
  // one before ends.
  EXPECT_EQ(up.Right, fastUp.Left);
  EXPECT_EQ(down.Right, up.Left);
  EXPECT_EQ(fastDown.Right, down.Left);
  // Doubled to stay in whole numbers; the remainder rounds an odd width up. A main button 10 wide
  // gives 30 and so a fast one of 15; 9 wide gives 27 + 1 = 28 and so 14.
  EXPECT_EQ((fastUp.Right - fastUp.Left) * 2, (up.Right - up.Left) * 3 + ((up.Right - up.Left) % 2))
      << "fast buttons are half as wide again";
  e->Properties()->SpinButtons()->SetPosition(sbpHorzLeftRight);
  Pump();
  // In this layout the down buttons stand on the left, the fast one outermost, and a gap must
  // remain between them and the up button.
  EXPECT_LT(info->Button(sbkFastDown)->Bounds.Right, info->Button(sbkUp)->Bounds.Left);
  EXPECT_EQ(info->Button(sbkDown)->Bounds.Left, info->Button(sbkFastDown)->Bounds.Right);
  e->Properties()->SpinButtons()->SetVisible(false);
  Pump();
  EXPECT_EQ(info->ButtonCount(), 0);
}

// Counts the posts and passes each on to the base class, so the editor otherwise behaves as usual.
struct TPostingSpinEdit : TcxSpinEdit {
  using TcxSpinEdit::TcxSpinEdit;
  int Posts = 0;
  void BeginPostEditValue() override {
    ++Posts;
    TcxSpinEdit::BeginPostEditValue();
  }
};

TEST_F(SpinEditTest, AnImmediatePostPostsEachSpinAndALockedTextCannotBeCut) {
  // Built by hand because Make creates the plain class, which has no counter.
  auto* e = new TPostingSpinEdit(form);
  e->SetParent(form);
  e->SetBounds(10, 10, 121, 21);
  int& posts = e->Posts;
  Focus(e);
  Press(VK_UP);
  EXPECT_EQ(posts, 0) << "without ImmediatePost nothing is posted";
  e->Properties()->SetImmediatePost(true);
  Press(VK_UP);
  Press(VK_UP);
  // Three spins have brought the value to 3, but the first came before ImmediatePost was set, so
  // two posts are counted.
  EXPECT_EQ(posts, 2);
  EXPECT_EQ(IntValue(e), 3);

  ASSERT_TRUE(platform::wm::SetClipboardTextUtf8(nullptr, ""));
  e->Properties()->SetCanEdit(false);
  // With all the text selected, a cut let through would empty the editor, as it does further down
  // once CanEdit is on.
  e->SetSelection(0, 10);
  SendMessage(e->Handle(), WM_CUT, 0, 0);
  Pump();
  EXPECT_EQ(Shown(e), "3");
  e->Properties()->SetCanEdit(true);
  e->SetSelection(0, 10);
  SendMessage(e->Handle(), WM_CUT, 0, 0);
  Pump();
  EXPECT_EQ(Shown(e), "");
}

TEST_F(SpinEditTest, TheBorderRectangleIsTheEditorsOwnPart) {
  TcxSpinEdit* e = Make();
  TcxCustomEditViewInfo* info = e->EditViewInfo();
  TRect r;
  // Part numbers from 0 are button indexes, and -1 stands for the editor itself. The hit test
  // below uses the same numbering and adds -2 for a point outside.
  info->PartBounds(-1, r);
  EXPECT_EQ(r, info->BorderRect) << "buttons included";
  const TRect up = info->Button(sbkUp)->Bounds;
  EXPECT_EQ(info->ButtonIndexAt(TPoint(up.Left + 1, up.Top + 1)), sbkUp);
  EXPECT_EQ(info->ButtonIndexAt(TPoint(info->BorderRect.Left + 2, info->BorderRect.Top + 2)), -1);
  EXPECT_EQ(info->ButtonIndexAt(TPoint(-5, -5)), -2) << "outside is no part";
}

// Under the system's spin theme: the up, down and horizontal parts by state, a pixel between the two
// main buttons in the editor's colour, horizontal buttons half the content height wide.
TEST_F(SpinEditTest, UnderTheSpinThemeTheButtonsAreTheSystemsParts) {
  WithTestTheme({"Spin", "Edit", "Button"}, [&] {
    // Only part 1 in state 1 is entered, so the up button must report partial transparency and the
    // down button must not.
    testsupport::FakeThemeLibrary::PartiallyTransparent().insert({"SPIN", 1, 1});
    // The fixture's own form was made before the test theme was in place, so this test makes
    // another one inside it.
    TForm* themed = MakeForm(10, 10, 300, 200);
    // Parks the pointer far from the editor, which ends at 131 across and 31 down; a button under
    // the pointer would be drawn hot and fail the first colour checks.
    MoveMouse(themed, 290, 190);
    auto* e = new TcxSpinEdit(themed);
    e->SetParent(themed);
    e->SetBounds(10, 10, 121, 21);
    e->Style()->LookAndFeel()->SetNativeStyle(true);
    Pump();
    auto* info = static_cast<TcxSpinEditViewInfo*>(e->EditViewInfo());
    // The part numbers and the delimiter checked below hold only when the spin theme is really in
    // use, so the test stops here otherwise.
    ASSERT_TRUE(info->NativeSpin);
    TcxEditButtonViewInfo* up = info->Button(sbkUp);
    TcxEditButtonViewInfo* down = info->Button(sbkDown);
    EXPECT_EQ(up->Data.NativePart, 1);
    EXPECT_EQ(down->Data.NativePart, 2);
    EXPECT_TRUE(up->Data.BackgroundPartiallyTransparent);
    EXPECT_FALSE(down->Data.BackgroundPartiallyTransparent);
    EXPECT_EQ(down->Bounds.Top, up->Bounds.Bottom + 1) << "the delimiter";
    auto centre = [](const TRect& R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); };
    const TPoint u = centre(up->Bounds), d = centre(down->Bounds);
    EXPECT_EQ(Pixel(e, u.X, u.Y), testsupport::FakeThemeLibrary::ColorOf("SPIN", 1, 1));
    EXPECT_EQ(Pixel(e, d.X, d.Y), testsupport::FakeThemeLibrary::ColorOf("SPIN", 2, 1));
    // Bottom is the first row past the up button, and the down button starts one row further on,
    // so this pixel lies in the delimiter itself.
    EXPECT_EQ(Pixel(e, u.X, up->Bounds.Bottom), ColorToRGB(clWindow)) << "the delimiter in the editor's colour";
    MoveMouse(e, u.X, u.Y);
    EXPECT_EQ(Pixel(e, u.X, u.Y), testsupport::FakeThemeLibrary::ColorOf("SPIN", 1, 2)) << "hot";
    MouseButton(true);
    EXPECT_EQ(Pixel(e, u.X, u.Y), testsupport::FakeThemeLibrary::ColorOf("SPIN", 1, 3)) << "pressed";
    MouseButton(false);
    // Moves the pointer off the editor again, so the picture shows the buttons in their normal
    // state.
    MoveMouse(e, 300, 150);
    SaveControl("choice/spin-edit-themed-vertical.png", e, 2);

    e->Properties()->SpinButtons()->SetShowFastButtons(true);
    e->Properties()->SpinButtons()->SetPosition(sbpHorzRight);
    // Disabled before the pixel check, which expects state 4; the earlier checks used 1 for
    // normal, 2 for hot and 3 for pressed.
    e->SetEnabled(false);
    Pump();
    ASSERT_EQ(info->ButtonCount(), 4);
    const TRect fastUp = info->Button(sbkFastUp)->Bounds, hUp = info->Button(sbkUp)->Bounds;
    const TRect hDown = info->Button(sbkDown)->Bounds, fastDown = info->Button(sbkFastDown)->Bounds;
    // A fast button uses the same theme part as its main button: 3 for both up buttons, 4 for both
    // down buttons.
    EXPECT_EQ(info->Button(sbkFastUp)->Data.NativePart, 3);
    EXPECT_EQ(info->Button(sbkUp)->Data.NativePart, 3);
    EXPECT_EQ(info->Button(sbkDown)->Data.NativePart, 4);
    EXPECT_EQ(info->Button(sbkFastDown)->Data.NativePart, 4);
    // The delimiter stands between the two main buttons alone; the fast buttons touch their
    // neighbours directly.
    EXPECT_EQ(hDown.Right + 1, hUp.Left) << "the delimiter";
    EXPECT_EQ(fastDown.Right, hDown.Left);
    EXPECT_EQ(hUp.Right, fastUp.Left);
    const int hw = hUp.Right - hUp.Left;
    EXPECT_EQ(fastUp.Right - fastUp.Left, MulDiv(hw, 3, 2));
    const TPoint c = centre(hUp);
    EXPECT_EQ(Pixel(e, c.X, c.Y), testsupport::FakeThemeLibrary::ColorOf("SPIN", 3, 4)) << "disabled";
    SaveControl("choice/spin-edit-themed-horizontal.png", e, 2);
  });
}

// A skin that draws each edit button as a fill coding its glyph and whose buttons are at least 21
// pixels high.
struct TProbeSpinSkin : TcxUltraFlatLookAndFeelPainter {
  TSize EditButtonMinSize() const override { return TSize(0, 21); }
  void DrawEditButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState, TcxEditButtonGlyphKind Kind,
                      TcxEditBtnPosition) const override {
    // Each glyph kind adds 30 to the red part, so a single pixel tells which glyph the editor
    // asked for. One byte has room for kinds up to 8, which gives 240.
    ACanvas->FillRectWithColor(R, static_cast<TColor>(RGB(30 * Kind, 90, 160)));
  }
};

TEST_F(SpinEditTest, UnderASkinTheButtonsTakeTheSkinsButtonHeight) {
  // Static because the registry is handed the address; the painter must outlive its registration
  // even if an assertion ends the test early.
  static const TProbeSpinSkin skin;
  ASSERT_TRUE(ExtendedStylePainterRegistry()->RegisterPainter("ProbeSpin", &skin, nullptr));
  TcxSpinEdit* e = Make();
  e->Style()->LookAndFeel()->SetSkinName("ProbeSpin");
  e->Properties()->SpinButtons()->SetShowFastButtons(true);
  e->Properties()->SpinButtons()->SetPosition(sbpHorzLeftRight);
  Pump();
  auto* info = static_cast<TcxSpinEditViewInfo*>(e->EditViewInfo());
  // Half the skin's minimum height, 21 / 2 = 10 in whole numbers, plus the arrow size.
  const int hw = 21 / 2 + info->ArrowSize;
  EXPECT_EQ(info->Button(sbkUp)->Bounds.Right - info->Button(sbkUp)->Bounds.Left, hw);
  // The rounding differs from the unskinned one: the division drops the half and 1 is added
  // afterwards. A main button 14 wide gives 1 + 21 = 22, and one 15 wide gives 1 + 22 = 23.
  EXPECT_EQ(info->Button(sbkFastUp)->Bounds.Right - info->Button(sbkFastUp)->Bounds.Left, 1 + 3 * hw / 2);
  const TRect down = info->Button(sbkDown)->Bounds;
  EXPECT_EQ(Pixel(e, (down.Left + down.Right) / 2, (down.Top + down.Bottom) / 2), RGB(30 * bkSpinLeft, 90, 160));
  SaveControl("choice/spin-edit-skinned.png", e, 2);
  // The editor lives on until its form goes, so it gives up the skin name before the painter is
  // unregistered.
  e->Style()->LookAndFeel()->SetSkinName("");
  ExtendedStylePainterRegistry()->UnregisterPainter("ProbeSpin");
}

TEST_F(SpinEditTest, AZeroIncrementSurvivesADescription) {
  TcxSpinEdit* e = Make();
  EXPECT_EQ(GetPropInfo(e, "Text"), nullptr) << "the value is published instead";
  e->SetName("Spin");
  // A new editor steps by 1 and by 10, so a zero lost in streaming would come back as one of
  // those. Separate flags in the description, checked below, carry the zeros.
  e->Properties()->SetIncrement(0);
  e->Properties()->SetLargeIncrement(0);
  e->SetValue(Variant(5LL));
  TMemoryStream stream;
  stream.WriteComponent(form);
  TMemoryStream text;
  // Writing leaves the position at the end of the stream, so it has to go back to 0 before the
  // conversion to text, and again before the component is read.
  stream.SetPosition(0);
  ObjectBinaryToText(&stream, &text);
  String description(static_cast<const char*>(text.Memory()), static_cast<std::size_t>(text.Size()));
  EXPECT_NE(description.find("ZeroIncrement = True"), String::npos) << description;
  EXPECT_NE(description.find("ZeroLargeIncrement = True"), String::npos);
  EXPECT_NE(description.find("Value = 5"), String::npos);
  // The reader creates components by class name, so the class must be registered before
  // ReadComponent meets it.
  RegisterClassesOf<TcxSpinEdit>();
  // A second form, so that the copy found by name cannot be the original editor. It is made here
  // by hand and deleted at the end.
  auto* target = new TForm(Application, 0);
  stream.SetPosition(0);
  stream.ReadComponent(target);
  auto* copy = dynamic_cast<TcxSpinEdit*>(target->FindComponent("Spin"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Properties()->Increment(), 0.0);
  EXPECT_EQ(copy->Properties()->LargeIncrement(), 0.0);
  EXPECT_EQ(copy->Value().AsInt64(), 5);
  delete target;
}

TEST_F(SpinEditTest, RegistrationAndTheFilterHelpersOfSpinAndTrackBar) {
  // Both units register their filter helpers on startup, and the lookups below depend on it. They
  // are shut down in reverse order at the end.
  SpinEditUnitStartup();
  TrackBarUnitStartup();
  TcxRegisteredClasses* registry = EditPropertiesClassRegistry();
  int index = registry->IndexOfClass(TcxSpinEditProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(registry->DescriptionAt(index), "SpinEdit|Represents a spin editor");
  TcxCustomFilterEditHelperClass spin = FilterEditsControllerInstance()->FindHelper(TcxSpinEditProperties::StaticClass());
  ASSERT_EQ(spin, FilterEditHelperClass<TcxFilterSpinEditHelper>());
  EXPECT_TRUE(spin->KeepsEditButtons());
  EXPECT_EQ(spin->FilterEditorClass(), TcxSpinEdit::StaticClass());
  TcxFilterOperatorSet basic = 0;
  // Each operator code becomes one bit of the set, so the whole set is compared at once and an
  // extra operator fails the test as a missing one does.
  for (int code : {1, 2, 3, 4, 5, 6, 9, 10}) basic |= FilterOperatorBit(code);
  EXPECT_EQ(spin->SupportedFilterOperators(nullptr, nullptr, false), basic);
  // Passing true as the last argument keeps the basic operators and adds the codes 11 to 14.
  EXPECT_EQ(spin->SupportedFilterOperators(nullptr, nullptr, true),
            basic | FilterOperatorBit(11) | FilterOperatorBit(12) | FilterOperatorBit(13) | FilterOperatorBit(14));

  TcxCustomFilterEditHelperClass track = FilterEditsControllerInstance()->FindHelper(TcxTrackBarProperties::StaticClass());
  ASSERT_EQ(track, FilterEditHelperClass<TcxFilterTrackBarHelper>());
  TcxTrackBarProperties source(nullptr);
  source.SetMax(40);
  source.SetMin(-5);
  source.SetPageSize(7);
  TcxSpinEditProperties target(nullptr);
  // Starts from the opposite value, so the true checked below can only come from
  // PrepareFilterProperties.
  target.SetCanEdit(false);
  track->PrepareFilterProperties(&target, &source, true);
  EXPECT_TRUE(target.CanEdit());
  // The track bar's range becomes the spin editor's bounds, and its page size of 7 becomes the
  // large increment.
  EXPECT_EQ(target.MinValue(), -5);
  EXPECT_EQ(target.MaxValue(), 40);
  EXPECT_EQ(target.LargeIncrement(), 7);
  TrackBarUnitShutdown();
  SpinEditUnitShutdown();
  // The helper is gone after the shutdown, so no entry is left pointing to a unit that has
  // stopped.
  EXPECT_EQ(FilterEditsControllerInstance()->FindHelper(TcxSpinEditProperties::StaticClass()), nullptr);
}

// Each look in a column; rows: vertical buttons, horizontal on the right with fast buttons, left and
// right with fast buttons, disabled, a float value.
TEST_F(SpinEditTest, Gallery) {
  const TcxLookAndFeelKind kinds[] = {lfStandard, lfFlat, lfUltraFlat, lfOffice11};
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 5; ++row) {
      // Columns are 120 apart with editors 110 wide, and rows 30 apart with editors 21 high, so
      // none overlap. The last one ends at 480 across and 151 down, inside the rectangle saved
      // below.
      TcxSpinEdit* e = Make(10 + col * 120, 10 + row * 30);
      e->SetWidth(110);
      e->Style()->LookAndFeel()->SetKind(kinds[col]);
      // The number names the cell: row 2, column 3 shows 23.
      e->SetValue(Variant(static_cast<long long>(row * 10 + col)));
      if (row == 1 || row == 2) {
        e->Properties()->SpinButtons()->SetShowFastButtons(true);
        e->Properties()->SpinButtons()->SetPosition(row == 1 ? sbpHorzRight : sbpHorzLeftRight);
      }
      if (row == 3) e->SetEnabled(false);
      if (row == 4) {
        // The type is changed before the value is set again, since an integer editor has no place
        // for the fraction of 3.25.
        e->Properties()->SetValueType(vtFloat);
        e->SetValue(Variant(3.25));
      }
    }
  // The changes made since the last Make have not been pumped yet; the picture needs them painted.
  Pump();
  SaveScreen("choice/spin-edit-gallery.png", RECT{10, 10, 10 + 500, 10 + 170});
}

}  // namespace
