// The library's editors on a real X server through the sdl backend: one made narrower, then moved,
// leaves nothing of itself on its form, and the server shows the form as it holds itself.
#include <functional>
#include <string>

#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Messages.h"
#include "platform/classes/StdCtrls.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Focus.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/ScreenPixels.h"
#include "tests/ui/choice/ChoiceFixture.h"
#include "ui/choice/Button.h"
#include "ui/choice/CheckBox.h"
#include "ui/choice/GroupBox.h"
#include "ui/choice/Label.h"
#include "ui/choice/RadioButton.h"
#include "ui/choice/SpinEdit.h"
#include "ui/choice/TrackBar.h"
#include "ui/editors/ComboBox.h"
#include "ui/editors/MaskEdit.h"
#include "ui/editors/Memo.h"
#include "ui/editors/TextEdit.h"

namespace choicetest {
namespace {

using namespace win;

class EditorsRealDisplay : public testsupport::RealWindowTest<ChoiceTest> {
 protected:
  std::unique_ptr<platform::Display> MakeDisplay() override { return platform::CreateSdlDisplay(); }
};

TEST_F(EditorsRealDisplay, AnEditorMadeNarrowerOrMovedLeavesNothingOfItselfBehind) {
  TForm* form = MakeForm(100, 100, 400, 200, clWhite);
  struct Kind {
    const char* name;
    std::function<TWinControl*()> make;
  } kinds[] = {
      {"TcxTextEdit", [&] { return new TcxTextEdit(form); }},
      {"TcxSpinEdit", [&] { return new TcxSpinEdit(form); }},
      {"TcxTrackBar", [&] { return new TcxTrackBar(form); }},
      {"TcxLabel",
       [&] {
         auto* label = new TcxLabel(form);
         label->SetCaption("Wall 1 input");
         return label;
       }},
      {"TcxCheckBox",
       [&] {
         auto* box = new TcxCheckBox(form);
         box->SetCaption("Power on");
         return box;
       }},
      {"TcxGroupBox", [&] { return new TcxGroupBox(form); }},
      {"TcxRadioButton", [&] { return new TcxRadioButton(form); }},
      {"TEdit", [&] { return new TEdit(form); }},
      {"TPanel", [&] { return new TPanel(form); }},
      {"TPanel with a window region",
       [&] {
         auto* panel = new TPanel(form);
         panel->SetBounds(20, 20, 121, 40);
         panel->SetParent(form);
         SetWindowRgn(panel->Handle(), CreateRoundRectRgn(0, 0, 122, 41, 6, 6), TRUE);
         return panel;
       }},
  };
  auto pump = [&] { Pump(); };
  // Pixels of the form's backing store within `area` (form coordinates) that are not its colour.
  auto strays = [&](TRect area, TRect keep) {
    platform::wm::Window* w = platform::wm::Find(form->Handle());
    int n = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x)
        if (x < keep.Left || x >= keep.Right || y < keep.Top || y >= keep.Bottom)
          n += (w->store->pixels[static_cast<std::size_t>(y) * w->store->width + x] & 0xFFFFFF) != 0xFFFFFFu;
    return n;
  };
  testsupport::Screenshot shot;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    TWinControl* c = kind.make();
    c->SetParent(form);
    c->SetBounds(20, 20, 121, 40);
    EXPECT_EQ(testsupport::WaitUntilScreenShowsStores({form->Handle()}, pump, shot), 0) << "shown";
    // Where it stood and where it stands now (an auto-sized control keeps the width its text needs).
    auto bounds = [&] { return TRect{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()}; };
    for (const auto& [what, change] : {std::pair<const char*, std::function<void()>>{"made narrower", [&] { c->SetWidth(60); }},
                                       {"moved", [&] { c->SetLeft(200); }}}) {
      SCOPED_TRACE(what);
      const TRect was = bounds();
      change();
      EXPECT_EQ(testsupport::WaitUntilScreenShowsStores({form->Handle()}, pump, shot), 0);
      EXPECT_EQ(strays(was, bounds()), 0) << "left on the form where it stood";
    }
    if (HasFailure()) testsupport::SaveScreenshot(shot, std::string("choice/editors-real-display-") + kind.name + ".png");
    delete c;
    Pump();
  }
}

// A button's hot state, drawn when the mouse enters it, shows on the server as the form holds it.
TEST_F(EditorsRealDisplay, AHotButtonShowsOnTheServerAsItsFormHoldsIt) {
  TForm* form = MakeForm(100, 100, 300, 120, clWhite);
  auto* button = new TcxButton(form);
  button->SetParent(form);
  button->SetCaption("Recall");
  button->SetBounds(20, 20, 100, 30);
  testsupport::Screenshot shot;
  auto pump = [&] { Pump(); };
  ASSERT_EQ(testsupport::WaitUntilScreenShowsStores({form->Handle()}, pump, shot), 0);
  platform::wm::Window* w = platform::wm::Find(form->Handle());
  auto held = [&] { return std::vector<std::uint32_t>(w->store->pixels.begin(), w->store->pixels.end()); };
  const std::vector<std::uint32_t> before = held();
  button->Perform(CM_MOUSEENTER, 0, 0);
  ASSERT_TRUE(button->IsHot());
  EXPECT_EQ(testsupport::WaitUntilScreenShowsStores({form->Handle()}, pump, shot), 0);
  EXPECT_NE(held(), before) << "the hot state was drawn";
  button->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(testsupport::WaitUntilScreenShowsStores({form->Handle()}, pump, shot), 0);
  EXPECT_EQ(held(), before) << "leaving draws it as before";
}

// A disabled button's greyed glyph reaches the server without its key colour: the face shows
// where the glyph is transparent.
TEST_F(EditorsRealDisplay, AGreyedGlyphShowsNoKeyColourOnTheServer) {
  TForm* form = MakeForm(100, 100, 200, 80, clWhite);
  auto* button = new TcxButton(form);
  button->SetParent(form);
  button->SetCaption("");
  button->SetBounds(20, 20, 60, 30);
  button->Colors()->SetDisabled(clYellow);
  TBitmap glyph;
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(RECT{0, 0, 16, 16});
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(RECT{2, 2, 14, 14});
  button->SetGlyph(&glyph);
  button->SetEnabled(false);
  testsupport::Screenshot shot;
  auto pump = [&] { Pump(); };
  ASSERT_EQ(testsupport::WaitUntilScreenShowsStores({form->Handle()}, pump, shot), 0);
  const int left = 100 + 20 + (60 - 4 - 16) / 2 + 2, top = 100 + 20 + (30 - 4 - 16) / 2 + 2;
  int fuchsia = 0;
  for (int y = top; y < top + 16; ++y)
    for (int x = left; x < left + 16; ++x) fuchsia += (shot.At(x, y) & 0xFFFFFFu) == 0xFF00FFu;
  EXPECT_EQ(fuchsia, 0);
  EXPECT_EQ(shot.At(left, top) & 0xFFFFFFu, 0xFFFF00u) << "the face, yellow, where the glyph is transparent";
}

// A paste whose clipboard owner never answers (hung, or stopped in a debugger) leaves every kind
// of edit as it was, its selection included, even after the program copied something of its own
// once; and it asks the owner once, since each read may wait the whole bound and a second read
// could fail where the first did not.
TEST_F(EditorsRealDisplay, APasteTheOwnerNeverAnswersLeavesEveryEditAsItWasAndAsksOnce) {
  TForm* form = MakeForm(100, 100, 400, 200, clWhite);
  ASSERT_TRUE(platform::wm::SetClipboardTextUtf8(form->Handle(), "本机复制"));
  struct Probe {
    std::function<std::pair<int, int>()> selection;
    std::function<void()> select;
  };
  auto ofLibrary = [](TcxCustomTextEdit* e) {
    return Probe{[e] { return std::pair{e->SelStart(), e->SelLength()}; }, [e] { e->SetSelection(1, 3); }};
  };
  auto ofPlatform = [](TCustomEdit* e) {
    return Probe{[e] { return std::pair{e->SelStart(), e->SelLength()}; },
                 [e] {
                   e->SetSelStart(1);
                   e->SetSelLength(3);
                 }};
  };
  struct Kind {
    const char* name;
    const char* text;
    std::function<std::pair<TWinControl*, Probe>()> make;
  } kinds[] = {
      {"TEdit", "场景名称一", [&] { auto* e = new TEdit(form); return std::pair<TWinControl*, Probe>{e, ofPlatform(e)}; }},
      {"TMemo", "第一行字幕", [&] { auto* e = new TMemo(form); return std::pair<TWinControl*, Probe>{e, ofPlatform(e)}; }},
      {"TcxTextEdit", "场景名称一",
       [&] { auto* e = new TcxTextEdit(form); return std::pair<TWinControl*, Probe>{e, ofLibrary(e)}; }},
      {"TcxMaskEdit", "12-34",
       [&] {
         auto* e = new TcxMaskEdit(form);
         e->Properties()->SetEditMask("00-00");
         return std::pair<TWinControl*, Probe>{e, ofLibrary(e)};
       }},
      {"TcxSpinEdit", "1234", [&] { auto* e = new TcxSpinEdit(form); return std::pair<TWinControl*, Probe>{e, ofLibrary(e)}; }},
      {"TcxMemo", "第一行字幕", [&] { auto* e = new TcxMemo(form); return std::pair<TWinControl*, Probe>{e, ofLibrary(e)}; }},
      {"TcxComboBox", "信号源一", [&] { auto* e = new TcxComboBox(form); return std::pair<TWinControl*, Probe>{e, ofLibrary(e)}; }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    auto [c, probe] = kind.make();
    c->SetParent(form);
    c->SetBounds(20, 20, 200, 60);
    c->SetText(kind.text);
    Pump();
    probe.select();
    const String before = c->Text();
    const std::pair<int, int> selected = probe.selection();
    ASSERT_EQ(selected, (std::pair{1, 3}));
    testsupport::ClipboardOwner owner(testsupport::ClipboardOwner::Answers::Never, "不会到达的文字");
    ASSERT_TRUE(owner.Running()) << "the clipboard could not be taken";
    SendMessage(c->Handle(), WM_PASTE, 0, 0);
    Pump();
    EXPECT_EQ(c->Text(), before);
    EXPECT_EQ(probe.selection(), selected);
    EXPECT_EQ(owner.Requests(), 1) << "reads of the clipboard for one paste";
    delete c;
    Pump();
  }
}

}  // namespace
}  // namespace choicetest
