// Forms read from their stored descriptions, driven by injected input: layout, focus, keys,
// closing, modal runs, errors in handlers and the application loop.
#include <atomic>
#include <thread>

#include "platform/classes/FormBinding.h"
#include "platform/classes/HintWindow.h"
#include "platform/classes/Thread.h"
#include "platform/win/Focus.h"
#include "platform/win/Controls.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "platform/win/MessageBox.h"
#include "tests/platform/classes/FormFixture.h"
#include "tests/support/Artifacts.h"

namespace formtest {
namespace {

using namespace win;

// Builds forms and frames from description text registered under their class names, then drives
// them with injected keys, clicks and window messages and checks what comes out. Handlers append
// short strings to a log, so most tests compare the order of events as well as the final state.
// Tests on SampleFormTest share one form made by Application->CreateForm, while those on
// PlainFormTest start with a bare main form and add their own. A description must be registered
// before its form is created, and queued messages take effect only once Pump or a modal or
// application loop has run.
const char* kSampleForm = R"(object SampleForm: TSampleForm
  Left = 100
  Top = 80
  AutoScroll = False
  BorderIcons = [biSystemMenu, biMinimize]
  Caption = 'Sample form'
  ClientHeight = 240
  ClientWidth = 400
  Color = clBtnFace
  DefaultMonitor = dmDesktop
  OldCreateOrder = False
  Position = poDesigned
  PixelsPerInch = 96
  TextHeight = 13
  OnCreate = FormCreate
  OnShow = FormShow
  object pnlTop: TDemoPanel
    Left = 0
    Top = 0
    Width = 400
    Height = 40
    Align = alTop
    Caption = 'Header'
    Color = clNavy
    Font.Color = clWhite
    TabOrder = 0
  end
  object pnlLeft: TDemoPanel
    Left = 0
    Top = 40
    Width = 100
    Height = 160
    Align = alLeft
    Caption = ''
    Color = clSilver
    TabOrder = 2
    object lblInfo: TDemoLabel
      Left = 8
      Top = 8
      Width = 80
      Height = 16
      Caption = 'Click me'
      OnClick = lblInfoClick
      OnMouseDown = lblInfoMouseDown
    end
  end
  object pnlBottom: TDemoPanel
    Left = 0
    Top = 200
    Width = 400
    Height = 40
    Align = alBottom
    Caption = ''
    TabOrder = 3
    object btnOk: TDemoButton
      Left = 230
      Top = 8
      Width = 75
      Height = 25
      Anchors = [akTop, akRight]
      Caption = 'OK'
      Default = True
      ModalResult = 1
      TabOrder = 1
      OnClick = btnOkClick
    end
    object btnCancel: TDemoButton
      Left = 315
      Top = 8
      Width = 75
      Height = 25
      Anchors = [akTop, akRight]
      Caption = 'Cancel'
      Cancel = True
      ModalResult = 2
      TabOrder = 0
    end
  end
  object pnlClient: TDemoPanel
    Left = 100
    Top = 40
    Width = 300
    Height = 160
    Align = alClient
    Caption = ''
    Color = clWhite
    TabOrder = 1
    object btnA: TDemoButton
      Left = 8
      Top = 8
      Width = 284
      Height = 25
      Anchors = [akLeft, akTop, akRight]
      Caption = 'A'
      Constraints.MaxWidth = 320
      TabOrder = 1
    end
    object btnB: TDemoButton
      Left = 8
      Top = 40
      Width = 100
      Height = 25
      Anchors = [akLeft, akBottom]
      Caption = 'B'
      TabOrder = 0
    end
  end
end
)";

// The form behind kSampleForm. It records its life and its clicks in log, which the tests read
// back by position, so an extra entry anywhere shifts what they compare.
class TSampleForm : public TForm {
  VW_CLASS(TSampleForm, TForm)
 public:
  explicit TSampleForm(TComponent* AOwner) : TForm(AOwner) {
    // Ties the handler names used in the description to member functions. This has to be done by
    // the time the description is read, or a line such as OnCreate = FormCreate would have nothing
    // to refer to.
    formbinding::RegisterMember(*this, "FormCreate", &TSampleForm::FormCreate);
    formbinding::RegisterMember(*this, "FormShow", &TSampleForm::FormShow);
    formbinding::RegisterMember(*this, "lblInfoClick", &TSampleForm::lblInfoClick);
    formbinding::RegisterMember(*this, "lblInfoMouseDown", &TSampleForm::lblInfoMouseDown);
    formbinding::RegisterMember(*this, "btnOkClick", &TSampleForm::btnOkClick);
  }

  // Gives null both when no component has that name and when it is of another type. Win and Ctl
  // hand that null on, so a misspelt name shows up as a null pointer in the test.
  template <class T>
  T* Get(const char* name) {
    return dynamic_cast<T*>(FindComponent(name));
  }

  std::vector<std::string> log;
  // The variable CreateForm fills in. It is static so that FormCreate can see whether it was
  // already set when OnCreate ran.
  static TSampleForm* global;
  // Lets a single test decide what a click on the label does, such as throwing. It may be empty,
  // and it runs after the click has been logged.
  std::function<void()> clickAction;

 protected:
  // Logs the component count before passing the call on, so the entry shows how much of the
  // description had been read when Loaded arrived.
  void Loaded() override {
    log.push_back("Loaded " + std::to_string(ComponentCount()));
    TForm::Loaded();
  }

 private:
  void FormCreate(TObject*) { log.push_back(std::string("FormCreate global=") + (global == this ? "set" : "unset")); }
  void FormShow(TObject*) { log.push_back(std::string("FormShow showing=") + (Showing() ? "1" : "0")); }
  void lblInfoClick(TObject*) {
    log.push_back("lblInfoClick");
    if (clickAction) clickAction();
  }
  void lblInfoMouseDown(TObject*, TMouseButton b, TShiftState, int x, int y) {
    log.push_back("lblInfoMouseDown " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  void btnOkClick(TObject*) { log.push_back("btnOkClick"); }
};

TSampleForm* TSampleForm::global = nullptr;

// Each test gets a fresh sample form, created but not yet shown, so tests can look at the state
// before any window exists.
class SampleFormTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    RegisterFormText("TSampleForm", kSampleForm);
    // The static outlives a test, so it is cleared first. Otherwise FormCreate could be judged
    // against the pointer of an earlier form.
    TSampleForm::global = nullptr;
    Application->CreateForm(TSampleForm::global);
    form = TSampleForm::global;
    ASSERT_NE(form, nullptr);
  }
  TWinControl* Win(const char* name) { return form->Get<TWinControl>(name); }
  TControl* Ctl(const char* name) { return form->Get<TControl>(name); }
  // Showing is followed by a run of the message queue, so focus, painting and layout have settled
  // before a test looks at them.
  void ShowForm() {
    form->Show();
    Pump();
  }
  TSampleForm* form = nullptr;
};

// Packs the bounds into one string such as "430,8 75x25", left and top being relative to the
// parent, so one failed comparison shows all four values.
std::string BoundsOf(TControl* c) {
  return std::to_string(c->Left()) + "," + std::to_string(c->Top()) + " " + std::to_string(c->Width()) + "x" +
         std::to_string(c->Height());
}

TEST_F(SampleFormTest, LoadsInOrderThenCreatesAndShows) {
  // Loaded comes once every component is read; OnCreate after it, with the global already set.
  ASSERT_EQ(form->log.size(), 2u);
  // The nine are the four panels, the label and the four buttons. Nested controls count too, since
  // the form owns everything its description names.
  EXPECT_EQ(form->log[0], "Loaded 9");
  EXPECT_EQ(form->log[1], "FormCreate global=set");
  EXPECT_EQ(Application->MainForm(), form);
  EXPECT_FALSE(form->Visible());
  // Windows are made late: the button has a handle only after the form is shown.
  EXPECT_FALSE(Win("btnOk")->HandleAllocated());

  ShowForm();
  ASSERT_EQ(form->log.size(), 3u);
  EXPECT_EQ(form->log[2], "FormShow showing=1");
  EXPECT_TRUE(Win("btnOk")->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(Win("btnOk")->Handle()));
  EXPECT_EQ(form->Caption(), "Sample form");
  EXPECT_EQ(form->ClientWidth(), 400);
  EXPECT_EQ(form->ClientHeight(), 240);
}

TEST_F(SampleFormTest, AlignsAnchorsAndConstrainsOnResize) {
  ShowForm();
  EXPECT_EQ(BoundsOf(Ctl("pnlTop")), "0,0 400x40");
  EXPECT_EQ(BoundsOf(Ctl("pnlBottom")), "0,200 400x40");
  EXPECT_EQ(BoundsOf(Ctl("pnlLeft")), "0,40 100x160");
  EXPECT_EQ(BoundsOf(Ctl("pnlClient")), "100,40 300x160");

  // Grows the client area by 200 across and 60 down. The bottom panel moves from 200 to 260, and
  // the client panel takes what is left: 600 - 100 = 500 wide and 300 - 40 - 40 = 220 high.
  form->SetClientSize(600, 300);
  Pump();
  EXPECT_EQ(BoundsOf(Ctl("pnlTop")), "0,0 600x40");
  EXPECT_EQ(BoundsOf(Ctl("pnlBottom")), "0,260 600x40");
  EXPECT_EQ(BoundsOf(Ctl("pnlLeft")), "0,40 100x220");
  EXPECT_EQ(BoundsOf(Ctl("pnlClient")), "100,40 500x220");
  // Right-anchored buttons keep their distance to the right edge.
  EXPECT_EQ(BoundsOf(Ctl("btnOk")), "430,8 75x25");
  // The panel is 200 wider, so 315 becomes 515. The vertical place stays, because the button is
  // anchored to the top.
  EXPECT_EQ(BoundsOf(Ctl("btnCancel")), "515,8 75x25");
  // Stretched between both sides, but no wider than its constraint.
  EXPECT_EQ(BoundsOf(Ctl("btnA")), "8,8 320x25");
  // Bottom-anchored: moves down with the bottom edge.
  EXPECT_EQ(BoundsOf(Ctl("btnB")), "8,100 100x25");

  // Back to the designed size: every distance is what it was.
  form->SetClientSize(400, 240);
  Pump();
  EXPECT_EQ(BoundsOf(Ctl("btnOk")), "230,8 75x25");
  // At 600 wide the button wanted 284 + 200 = 484 and was held at 320. Getting 284 back shows that
  // the anchors work from the designed distances: taking 200 off the limited width would leave
  // 120.
  EXPECT_EQ(BoundsOf(Ctl("btnA")), "8,8 284x25");
  EXPECT_EQ(BoundsOf(Ctl("btnB")), "8,40 100x25");

  // A hidden aligned panel gives its room to the others.
  Ctl("pnlLeft")->SetVisible(false);
  // There is no Pump before this check, so the change of visibility has to lay out the remaining
  // panels within the call itself.
  EXPECT_EQ(BoundsOf(Ctl("pnlClient")), "0,40 400x160");
}

// The order is nested: panels by their TabOrder, then the buttons inside each by theirs. The
// client panel (1) gives btnB and then btnA, the left panel (2) has only a label, and the bottom
// panel (3) gives btnCancel and then btnOk. TabOrder differs from the order in the description, so
// following the text order would fail.
TEST_F(SampleFormTest, TabMovesFocusInTabOrder) {
  ShowForm();
  // The first control in tab order has the focus once the form is active.
  EXPECT_EQ(GetFocus(), Win("btnB")->Handle());
  EXPECT_EQ(form->ActiveControl(), Win("btnB"));

  // Starts from btnB, which already has the focus. The last entry is btnB again, so the fourth Tab
  // also proves that the order wraps round.
  const char* order[] = {"btnA", "btnCancel", "btnOk", "btnB"};
  for (const char* name : order) {
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), Win(name)->Handle()) << name;
    EXPECT_EQ(Screen->ActiveControl(), Win(name)) << name;
  }
  // Going back from the first control wraps to the last one.
  Chord(VK_SHIFT, VK_TAB);
  EXPECT_EQ(GetFocus(), Win("btnOk")->Handle());

  // A disabled control is passed over.
  Win("btnB")->SetEnabled(false);
  // The focus is on btnOk, and the next in order would be btnB. As that is disabled, the focus
  // goes on to btnA.
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), Win("btnA")->Handle());
}

TEST_F(SampleFormTest, EnterAndEscapePressDefaultAndCancelButtons) {
  ShowForm();
  // The focus is on btnB, which is neither the default nor the cancel button, so the key has to be
  // passed on to btnOk. The form is not modal, so its ModalResult stays readable afterwards.
  Key(VK_RETURN);
  EXPECT_EQ(form->log.back(), "btnOkClick");
  EXPECT_EQ(form->ModalResult(), mrOk);
  Key(VK_ESCAPE);
  EXPECT_EQ(form->ModalResult(), mrCancel);

  // With KeyPreview the form sees the key first and may swallow it.
  form->SetKeyPreview(true);
  // Escape has just left mrCancel here. Without clearing it, the last check could not tell a
  // swallowed key from a stale result.
  form->SetModalResult(mrNone);
  form->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
    // Setting the key to zero marks it as used up, so the default button never sees Enter.
    if (key == VK_RETURN) key = 0;
  };
  Key(VK_RETURN);
  EXPECT_EQ(form->ModalResult(), mrNone);
}

TEST_F(SampleFormTest, ClickOnGraphicChildReachesIt) {
  ShowForm();
  // The point is relative to the label, and the handler must report the same 5,6. The label sits
  // at 8,8 in its panel, so 13,14 would mean that the panel's coordinates had leaked through.
  ClickAt(At(Ctl("lblInfo"), 5, 6));
  ASSERT_GE(form->log.size(), 2u);
  EXPECT_EQ(form->log[form->log.size() - 2], "lblInfoMouseDown 0 5,6");
  EXPECT_EQ(form->log.back(), "lblInfoClick");

  // A click beside it lands on the panel, not the label.
  std::size_t before = form->log.size();
  // The label covers 8 to 88 across and 8 to 24 down, so 50,120 is well below it.
  ClickAt(At(Ctl("pnlLeft"), 50, 120));
  EXPECT_EQ(form->log.size(), before);
}

// Three clicks take three paths: an error that is shown, an abort that is not, and a normal
// return. That the third is counted proves the loop survived both exceptions.
TEST_F(SampleFormTest, ExceptionInHandlerIsShownAndTheLoopGoesOn) {
  ShowForm();
  Application->SetTitle("Console");
  int clicks = 0;
  form->clickAction = [&] {
    ++clicks;
    if (clicks == 1) throw EConvertError("'x' is not a valid integer value");
    // Abort raises the silent exception, which unwinds the handler like any other but must not be
    // reported.
    if (clicks == 2) Abort();
  };
  ClickAt(At(Ctl("lblInfo"), 5, 5));
  ASSERT_EQ(boxes.size(), 1u);
  // The box is titled with the application's title, and a full stop is added to the message.
  // OnException below gets the message without that stop.
  EXPECT_EQ(boxes[0], "Console|'x' is not a valid integer value.");
  // An abort is silent.
  ClickAt(At(Ctl("lblInfo"), 5, 5));
  EXPECT_EQ(boxes.size(), 1u);
  ClickAt(At(Ctl("lblInfo"), 5, 5));
  EXPECT_EQ(clicks, 3);

  // OnException takes the place of the message box.
  std::string seen;
  Application->OnException = [&](TObject*, Exception& e) { seen = e.Message(); };
  // Starts the count again so that the next click takes the throwing branch once more.
  clicks = 0;
  ClickAt(At(Ctl("lblInfo"), 5, 5));
  EXPECT_EQ(seen, "'x' is not a valid integer value");
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(SampleFormTest, ScreenshotOfTheSampleForm) {
  ShowForm();
  // Hits bare panel: btnA ends at 33 down and btnB at 65, so no button is pressed before the
  // picture is taken.
  ClickAt(At(Ctl("pnlClient"), 200, 140));
  Pump();
  ASSERT_TRUE(Headless().SaveScreenshot(testsupport::ArtifactPath("sample_form.png")));
  POINT top = At(Ctl("pnlTop"), 20, 5);
  EXPECT_EQ(ScreenPixel(top.x, top.y), 0x000080u);  // navy, as 0x00RRGGBB
  POINT client = At(Ctl("pnlClient"), 150, 120);
  EXPECT_EQ(ScreenPixel(client.x, client.y), 0xFFFFFFu);
  POINT left = At(Ctl("pnlLeft"), 50, 120);
  EXPECT_EQ(ScreenPixel(left.x, left.y), 0xC0C0C0u);
}

TEST_F(SampleFormTest, ResizingTellsOnResizeOnce) {
  ShowForm();
  int resized = 0;
  form->OnResize = [&](TObject*) { ++resized; };
  // Width and height both change here, yet the handler may be called only once for the pair.
  form->SetClientSize(500, 300);
  Pump();
  EXPECT_EQ(resized, 1);
  // Sized by the window system, as the frame drag does.
  SetWindowPos(form->Handle(), nullptr, 0, 0, 520, 360, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  EXPECT_EQ(resized, 2);
  // SetWindowPos sets the outer size, so Width must be exactly 520. The client height depends on
  // the frame, which is why the next check measures the bottom panel from ClientHeight and not
  // from 360.
  EXPECT_EQ(form->Width(), 520);
  EXPECT_EQ(Ctl("pnlBottom")->Top(), form->ClientHeight() - 40);
}

// Exists to give the test a class name to register an unreadable description under.
class TBrokenForm : public TForm {
  VW_CLASS(TBrokenForm, TForm)
 public:
  using TForm::TForm;
};

// Reads its description without trouble and then throws from OnCreate, which sets an error in a
// handler apart from an error in reading.
class TFailingCreateForm : public TForm {
  VW_CLASS(TFailingCreateForm, TForm)
 public:
  explicit TFailingCreateForm(TComponent* AOwner) : TForm(AOwner) {
    formbinding::RegisterMember(*this, "FormCreate", &TFailingCreateForm::FormCreate);
  }
  void FormCreate(TObject*) { throw EConvertError("bad number"); }
};

// Contrasts two failures. An unknown class in the description makes CreateForm throw and leaves no
// form behind, while an exception in OnCreate is shown in a box and the form is kept.
TEST_F(FormTest, AFormThatCannotBeReadIsNotLeftBehind) {
  RegisterFormText("TBrokenForm", "object BrokenForm: TBrokenForm\n  Caption = 'x'\n  object p: TNoSuchClass\n  end\nend\n");
  // A pointer that is neither null nor real, so the null check below proves that CreateForm itself
  // cleared the variable. It must never be dereferenced.
  TBrokenForm* broken = reinterpret_cast<TBrokenForm*>(1);
  int before = Screen->FormCount();
  EXPECT_ANY_THROW(Application->CreateForm(broken));
  EXPECT_EQ(broken, nullptr);
  EXPECT_EQ(Screen->FormCount(), before);
  EXPECT_EQ(Application->ComponentCount(), 0);

  // An error in OnCreate is shown, and the form is there all the same.
  RegisterFormText("TFailingCreateForm", "object FailingCreateForm: TFailingCreateForm\n  OnCreate = FormCreate\nend\n");
  TFailingCreateForm* failing = nullptr;
  Application->CreateForm(failing);
  ASSERT_NE(failing, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  // Searches for the text because the recorded box also holds the title and the added full stop.
  EXPECT_NE(boxes[0].find("bad number"), std::string::npos);
}

// ---- closing and modal runs --------------------------------------------------------------------

class PlainFormTest : public FormTest {
 protected:
  // The first form made through CreateForm becomes the main form. Creating it here keeps that
  // place taken before a test makes forms of its own.
  void SetUp() override {
    FormTest::SetUp();
    Application->CreateForm(TForm::StaticClass());  // the main form
  }
  // Constructs the form directly with the application as owner, not through CreateForm, so it does
  // not become the main form. Its size is fixed at 300 by 200 and it starts hidden.
  TCustomForm* MakeForm() {
    auto* f = new TForm(Application, 0);
    f->SetBounds(200, 150, 300, 200);
    return f;
  }
};

// Runs the same close with each action that OnClose can choose, and checks whether the form is
// still there, visible and minimized. Each round has its own form and log.
TEST_F(PlainFormTest, CloseActions) {
  struct Case {
    TCloseAction action;
    bool visible, exists;
    TWindowState state;
  };
  const Case cases[] = {
      {caHide, false, true, wsNormal},
      {caNone, true, true, wsNormal},
      {caMinimize, true, true, wsMinimized},
      {caFree, false, false, wsNormal},
  };
  for (const Case& c : cases) {
    TCustomForm* f = MakeForm();
    std::vector<std::string> log;
    f->OnCloseQuery = [&](TObject*, bool& can) {
      log.push_back("query");
      can = true;
    };
    f->OnClose = [&, c](TObject*, TCloseAction& a) {
      log.push_back("close " + std::to_string(a));
      // Overrides the offered action with the one under test.
      a = c.action;
    };
    f->OnHide = [&](TObject*) { log.push_back("hide"); };
    f->OnDestroy = [&](TObject*) { log.push_back("destroy"); };
    f->Show();
    Pump();
    // Counted while the form is surely there. After Close the form may be gone, so its existence
    // is judged from this number and never by touching f.
    int count = Screen->FormCount();
    f->Close();
    Pump();
    SCOPED_TRACE(std::to_string(c.action));
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "query");
    EXPECT_EQ(log[1], "close 1");  // caHide is offered first
    bool exists = Screen->FormCount() == count;
    EXPECT_EQ(exists, c.exists);
    if (exists) {
      EXPECT_EQ(f->Visible(), c.visible);
      EXPECT_EQ(f->WindowState(), c.state);
      // The handlers refer to this round's log, so a surviving form is deleted before the log goes
      // out of scope.
      delete f;
    } else {
      // With caFree the form must have been destroyed by the time Pump returns, with OnDestroy as
      // its last event.
      EXPECT_EQ(log.back(), "destroy");
    }
  }
}

// Two monitors side by side, the left one primary: a form centred on the screen opens wholly on
// one of them, the one of the window it is shown over.
TEST_F(PlainFormTest, ScreenCentredFormsOpenOnTheMonitorOfTheWindowTheyAreShownOver) {
  Headless().SetScreenSize(2560, 1024);
  // The monitors meet at 1280, so a form centred on the whole 2560 pixels would lie across the
  // seam.
  Headless().SetMonitors({{{0, 0, 1280, 1024}, {}}, {{1280, 0, 2560, 1024}, {}}});
  auto centredForm = [](TPosition position, TDefaultMonitor monitor = dmActiveForm) {
    auto* f = new TForm(Application, 0);
    f->SetBounds(0, 0, 300, 200);
    f->SetPosition(position);
    f->SetDefaultMonitor(monitor);
    return f;
  };
  auto left = [](TCustomForm* f) { return f->BoundsRect().left; };
  auto top = [](TCustomForm* f) { return f->BoundsRect().top; };
  TCustomForm* mainForm = Application->MainForm();
  mainForm->SetBounds(0, 0, 990, 716);
  mainForm->SetPosition(poScreenCenter);
  // The first window has nothing to be shown over: the primary monitor.
  mainForm->Show();
  Pump();
  // Works out to 145 across and 154 down, both measured on the left monitor.
  EXPECT_EQ(left(mainForm), (1280 - 990) / 2);
  EXPECT_EQ(top(mainForm), (1024 - 716) / 2);
  TCustomForm* early = centredForm(poScreenCenter);
  early->Show();
  Pump();
  EXPECT_EQ(left(early), (1280 - 300) / 2);
  // Moves the form from 490 to 497. The odd 7 pixels serve as a mark that tells a kept position
  // from a fresh centring.
  early->SetBounds(left(early) + 7, top(early), 300, 200);  // the operator moved it a little
  early->Hide();
  // Moved to the right monitor, the windows it opens open there, one shown before where it stood
  // on the other.
  mainForm->SetBounds(1500, 100, 990, 716);
  // The main form must be the active window, since that is what the next form is placed over.
  SetActiveWindow(mainForm->Handle());
  early->Show();
  Pump();
  // The form keeps its place relative to the monitor: 497 on the left one becomes 1280 + 497 =
  // 1777 on the right one. Centring it again would give 1770.
  EXPECT_EQ(left(early), 1280 + (1280 - 300) / 2 + 7);
  EXPECT_EQ(top(early), (1024 - 200) / 2);
  delete early;
  SetActiveWindow(mainForm->Handle());
  Pump();
  // All expected values are for a 300 by 200 form with the main form at 1500,100. They come to
  // 1770 when centred on the right monitor, 490 on the primary, 1130 on the desktop, across the
  // seam, and 1845 over the main form.
  struct Case {
    const char* what;
    TPosition position;
    TDefaultMonitor monitor;
    int left;
  } cases[] = {
      {"over the active form", poScreenCenter, dmActiveForm, 1280 + (1280 - 300) / 2},
      {"over the main form", poScreenCenter, dmMainForm, 1280 + (1280 - 300) / 2},
      {"on the primary", poScreenCenter, dmPrimary, (1280 - 300) / 2},
      {"on the whole desktop", poDesktopCenter, dmActiveForm, (2560 - 300) / 2},
      {"over the main form itself", poMainFormCenter, dmActiveForm, 1500 + (990 - 300) / 2},
  };
  for (const Case& c : cases) {
    TCustomForm* f = centredForm(c.position, c.monitor);
    f->Show();
    Pump();
    EXPECT_EQ(left(f), c.left) << c.what;
    // Only poMainFormCenter follows the main form's height: 100 + 258 = 358. The other cases
    // centre in the 1024 pixels, which gives 412.
    EXPECT_EQ(top(f), c.position == poMainFormCenter ? 100 + (716 - 200) / 2 : (1024 - 200) / 2) << c.what;
    delete f;
    // Deleting the form may leave another window active, and the next dmActiveForm case relies on
    // the main form.
    SetActiveWindow(mainForm->Handle());
    Pump();
  }
  // A hint at the seam's edge stays on the monitor it points at.
  auto* hint = new THintWindow(Application);
  hint->ActivateHint(RECT{1200, 500, 1360, 520}, "A hint that would reach the other monitor");
  EXPECT_EQ(hint->BoundsRect().left, 1280 - 160);
  // The rectangle passes both edges of the right monitor, ending at 2660 and 1030. It is pushed
  // back at its full size of 160 by 20, to 2400,1004.
  hint->ActivateHint(RECT{2500, 1010, 2660, 1030}, "At the right monitor's corner");
  EXPECT_EQ(hint->BoundsRect().left, 2560 - 160);
  EXPECT_EQ(hint->BoundsRect().top, 1024 - 20);
  delete hint;
  EXPECT_EQ(Screen->MonitorCount(), 2);
  EXPECT_EQ(Screen->MonitorFromWindow(mainForm->Handle())->MonitorNum(), 1);
  EXPECT_FALSE(Screen->Monitors()[1]->Primary());
  // Width is that of the primary monitor alone, while DesktopWidth spans both.
  EXPECT_EQ(Screen->Width(), 1280);
  EXPECT_EQ(Screen->DesktopWidth(), 2560);
}

// The second form still refuses to close when the main form is closed, so its refusal must not
// hold up the end of the program.
TEST_F(PlainFormTest, RefusedCloseQueryKeepsTheFormAndClosingTheMainFormEndsTheProgram) {
  TCustomForm* f = MakeForm();
  f->Show();
  f->OnCloseQuery = [](TObject*, bool& can) { can = false; };
  f->Close();
  Pump();
  EXPECT_TRUE(f->Visible());

  TCustomForm* mainForm = Application->MainForm();
  ASSERT_NE(mainForm, nullptr);
  mainForm->Show();
  Pump();
  // Posted like a user's close, so nothing happens until the queue is run.
  PostMessage(mainForm->Handle(), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_TRUE(Application->Terminated());
}

// Follows a modal run through a refused and an accepted close, then checks that the main form is
// enabled again and that a visible form is rejected.
TEST_F(PlainFormTest, ShowModalReturnsModalResult) {
  Application->MainForm()->Show();
  Pump();
  ASSERT_TRUE(IsWindowVisible(Application->MainForm()->Handle()));
  ASSERT_TRUE(IsWindowEnabled(Application->MainForm()->Handle()));
  TCustomForm* dlg = MakeForm();
  auto* ok = new TDemoButton(dlg);
  ok->SetParent(dlg);
  ok->Default = true;
  ok->ModalResult = mrOk;
  auto* cancel = new TDemoButton(dlg);
  cancel->SetParent(dlg);
  cancel->SetLeft(100);
  cancel->Cancel = true;
  cancel->ModalResult = mrCancel;
  int queries = 0;
  // Refuses the first query and allows later ones.
  dlg->OnCloseQuery = [&](TObject*, bool& can) { can = ++queries > 1; };
  std::vector<std::string> log;
  dlg->OnShow = [&](TObject*) {
    log.push_back("show");
    // By the time OnShow runs the main form must already be disabled, so it can take no input
    // during the run.
    EXPECT_FALSE(IsWindowEnabled(Application->MainForm()->Handle()));
  };
  dlg->OnClose = [&](TObject*, TCloseAction&) { log.push_back("close"); };
  // Enter is refused by OnCloseQuery; Escape then ends the run.
  Headless().InjectKey(VK_RETURN, true);
  // All keys are queued before ShowModal, because that call does not return until the run ends.
  // Its own loop takes them from the queue.
  Headless().InjectKey(VK_RETURN, false);
  Headless().InjectKey(VK_ESCAPE, true);
  Headless().InjectKey(VK_ESCAPE, false);
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  EXPECT_EQ(queries, 2);
  // Two queries but one close: OnClose is not called for the refused attempt.
  EXPECT_EQ(log, (std::vector<std::string>{"show", "close"}));
  EXPECT_FALSE(dlg->Visible());
  EXPECT_TRUE(IsWindowEnabled(Application->MainForm()->Handle()));
  // A form already visible cannot be made modal.
  dlg->OnShow = nullptr;
  // OnShow was cleared first because its handler expects the main form to be disabled, which is
  // not so when a form is shown without a modal run.
  dlg->Show();
  EXPECT_THROW(dlg->ShowModal(), EInvalidOperation);
}

// The application's message box is modal to the whole application, as the class library's is on
// the platform stood in for: every other form shown is disabled while it stands (its owner, the
// active form, by the box itself), so that none can be brought above it; all are enabled again
// after, the active form active again.
TEST_F(PlainFormTest, TheApplicationsMessageBoxDisablesEveryOtherFormWhileItStands) {
  TCustomForm* mainForm = Application->MainForm();
  mainForm->Show();
  TCustomForm* dialog = MakeForm();
  dialog->Show();
  Pump();
  ASSERT_EQ(GetActiveWindow(), dialog->Handle());
  // The replacement box is a plain function pointer, so its lambda can capture nothing and has to
  // report through statics.
  static HWND boxOwner;
  static bool mainEnabled;
  boxOwner = nullptr;
  // Starts as true, the failing value, so the test cannot pass if the replacement is never called.
  mainEnabled = true;
  auto* previous = TApplication::SetMessageBoxFunc([](HWND owner, const String&, const String&, int) {
    boxOwner = owner;
    mainEnabled = IsWindowEnabled(Application->MainForm()->Handle());
    return IDOK;
  });
  EXPECT_EQ(Application->MessageBox("wrong", "title", MB_OK), IDOK);
  // The function is shared by the whole program, so the earlier one is put back before the checks.
  TApplication::SetMessageBoxFunc(previous);
  EXPECT_EQ(boxOwner, dialog->Handle()) << "owned by the active form";
  EXPECT_FALSE(mainEnabled) << "the main form could be brought above the box";
  EXPECT_TRUE(IsWindowEnabled(mainForm->Handle()));
  EXPECT_TRUE(IsWindowEnabled(dialog->Handle()));
  EXPECT_EQ(GetActiveWindow(), dialog->Handle());
}

TEST_F(PlainFormTest, TheMenuBarKeepsTheClientSizeAndRunsItsCommands) {
  TCustomForm* f = MakeForm();
  f->SetBorderStyle(bsSingle);
  auto* menu = new TMainMenu(f);
  auto* file = new TMenuItem(f);
  file->SetCaption("File");
  auto* exit = new TMenuItem(f);
  exit->SetCaption("Exit");
  int exits = 0;
  exit->SetOnClick([&](TObject*) { ++exits; });
  file->Add(exit);
  menu->Items()->Add(file);
  f->SetMenu(menu);
  // Sized before the window exists: the bar comes out of the window, not out of the client area.
  f->SetClientSize(300, 200);
  // Creating the window with its bar must leave the client area at 300 by 200, so the outer window
  // has to grow by the height of the bar.
  f->Show();
  Pump();
  EXPECT_EQ(f->ClientWidth(), 300);
  EXPECT_EQ(f->ClientHeight(), 200);
  // Sends the command a menu choice would produce, without opening the menu. SendMessage returns
  // after the handler has run, so the count can be read at once.
  SendMessage(f->Handle(), WM_COMMAND, exit->Command(), 0);
  EXPECT_EQ(exits, 1);
  // The form must drop its reference when the menu is destroyed, or Menu would return a dangling
  // pointer.
  delete menu;
  EXPECT_EQ(f->Menu(), nullptr);
}

class TLargeFontsForm : public TForm {
  VW_CLASS(TLargeFontsForm, TForm)
 public:
  using TForm::TForm;
};

// The screen is at 96 and the design at 120, so everything shrinks by 0.8: 500 by 300 becomes 400
// by 240, the font goes from -15 to -12, and the panel from 100,50 200x40 to 80,40 160x32.
TEST_F(PlainFormTest, AFormDesignedAtAnotherResolutionIsScaled) {
  RegisterFormText("TLargeFontsForm", R"(object LargeFontsForm: TLargeFontsForm
  BorderStyle = bsNone
  ClientHeight = 300
  ClientWidth = 500
  Font.Height = -15
  PixelsPerInch = 120
  TextHeight = 16
  object p: TDemoPanel
    Left = 100
    Top = 50
    Width = 200
    Height = 40
  end
end
)");
  TLargeFontsForm* f = nullptr;
  Application->CreateForm(f);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ClientWidth(), 400);
  EXPECT_EQ(f->ClientHeight(), 240);
  EXPECT_EQ(f->Font()->Height(), -12);
  EXPECT_EQ(BoundsOf(dynamic_cast<TControl*>(f->FindComponent("p"))), "80,40 160x32");
  EXPECT_EQ(f->PixelsPerInch(), 96);
}

class TSmallFontsForm : public TForm {
  VW_CLASS(TSmallFontsForm, TForm)
 public:
  using TForm::TForm;
};

// The opposite of the test before it: a design at 96 on a screen at 120 grows by 1.25. The
// screen's resolution has to be set before the form and the new font are created.
TEST_F(PlainFormTest, OnALargeFontsScreenAFormAndItsFontsGrow) {
  ASSERT_TRUE(platform::SetScreenPixelsPerInch(120));
  // The resolution is shared by all tests, and a failed ASSERT leaves the function early, so a
  // destructor puts it back.
  struct Restore {
    ~Restore() { platform::SetScreenPixelsPerInch(96); }
  } restore;
  EXPECT_EQ(Screen->PixelsPerInch(), 120);
  TFont fresh;
  // Eight points at 120 per inch are 8 * 120 / 72 = 13.3, rounded to 13. Going back, 13 * 72 / 120
  // = 7.8 rounds to a size of 8.
  EXPECT_EQ(fresh.Height(), -13) << "a new font is eight points at the screen's resolution";
  EXPECT_EQ(fresh.Size(), 8);
  RegisterFormText("TSmallFontsForm", R"(object SmallFontsForm: TSmallFontsForm
  BorderStyle = bsNone
  ClientHeight = 300
  ClientWidth = 500
  Font.Height = -11
  PixelsPerInch = 96
  TextHeight = 13
  object p: TDemoPanel
    Left = 100
    Top = 50
    Width = 200
    Height = 40
  end
end
)");
  TSmallFontsForm* f = nullptr;
  Application->CreateForm(f);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ClientWidth(), 625);
  EXPECT_EQ(f->ClientHeight(), 375);
  // -11 * 1.25 = -13.75, rounded to -14.
  EXPECT_EQ(f->Font()->Height(), -14);
  // The top of 50 scales to 62.5 and rounds up to 63. The other three values come out whole.
  EXPECT_EQ(BoundsOf(dynamic_cast<TControl*>(f->FindComponent("p"))), "125,63 250x50");
  EXPECT_EQ(f->PixelsPerInch(), 120);
}

class TMenuUserForm : public TForm {
  VW_CLASS(TMenuUserForm, TForm)
 public:
  using TForm::TForm;
};

// A description can name a component on another form as Form.Component. The form that owns the
// menu must therefore exist, under its name, before the second one is read.
TEST_F(PlainFormTest, FormsAreGlobalComponentsThatDescriptionsCanReferTo) {
  TCustomForm* menus = MakeForm();
  menus->SetName("MenusForm");
  auto* popup = new TPopupMenu(menus);
  popup->SetName("WallMenu");
  // The lower-case name must find the form too, since component names ignore case.
  EXPECT_EQ(FindGlobalComponent("menusform"), menus);
  EXPECT_EQ(FindGlobalComponent("NoSuchForm"), nullptr);

  RegisterFormText("TMenuUserForm", R"(object MenuUserForm: TMenuUserForm
  PopupMenu = MenusForm.WallMenu
end
)");
  TMenuUserForm* f = nullptr;
  Application->CreateForm(f);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->PopupMenu(), popup);
  // Destroys the popup menu along with the form that owns it. The other form outlives both and
  // must have let go of its reference.
  delete menus;
  EXPECT_EQ(f->PopupMenu(), nullptr);
  EXPECT_EQ(FindGlobalComponent("MenusForm"), nullptr);
}

// Holds the hook that was installed before the current one. The hooks are plain function pointers
// and can capture nothing, so this pointer and the call list are globals.
void (*g_chainedHook)() = nullptr;
std::vector<String> g_initCalls;

TEST_F(PlainFormTest, InitializeRunsTheChainedHooks) {
  // InitProc belongs to the whole program, so it is saved here and put back at the end.
  void (*saved)() = InitProc;
  g_initCalls.clear();
  InitProc = [] { g_initCalls.push_back("first"); };
  // A unit chains its own hook after the one it found.
  g_chainedHook = InitProc;
  // The old hook was stored before this assignment. In the other order the new hook would find
  // itself and call itself without end.
  InitProc = [] {
    if (g_chainedHook) g_chainedHook();
    g_initCalls.push_back("second");
  };
  Application->Initialize();
  EXPECT_EQ(g_initCalls, (std::vector<String>{"first", "second"}));
  InitProc = saved;
}

TEST_F(PlainFormTest, BorderWidthIsABandOfTheFormsColourAroundTheClientArea) {
  TCustomForm* f = MakeForm();
  f->SetBorderStyle(bsNone);
  f->SetColor(clRed);
  f->SetBorderWidth(5);
  f->SetClientSize(200, 100);
  // 200 + 2 * 5 = 210. With bsNone there is no frame, so the band alone accounts for the
  // difference.
  EXPECT_EQ(f->Width(), 210);
  auto* inside = new TDemoPanel(f);
  inside->SetParent(f);
  inside->SetColor(clWhite);
  inside->SetAlign(alClient);
  f->Show();
  Pump();
  EXPECT_EQ(f->ClientWidth(), 200);
  // Child positions start inside the band, so the panel is at 0,0 and not at 5,5.
  EXPECT_EQ(BoundsOf(inside), "0,0 200x100");
  // Two pixels in is still the red band, which is five wide. Twenty pixels in is already the white
  // panel.
  EXPECT_EQ(ScreenPixel(f->Left() + 2, f->Top() + 2), 0xFF0000u);
  EXPECT_EQ(ScreenPixel(f->Left() + 20, f->Top() + 20), 0xFFFFFFu);
  f->SetBorderWidth(0);
  Pump();
  // Removing the band keeps the outer size of 210 by 110 and gives the room to the client area.
  EXPECT_EQ(f->ClientWidth(), 210);
  EXPECT_EQ(BoundsOf(inside), "0,0 210x110");
}

TEST_F(PlainFormTest, TheApplicationHearsWhenTheProgramGoesBehindAnother) {
  TCustomForm* mainForm = Application->MainForm();
  mainForm->Show();
  Pump();
  std::vector<std::string> log;
  Application->OnActivate = [&](TObject*) { log.push_back("activate"); };
  Application->OnDeactivate = [&](TObject*) { log.push_back("deactivate"); };
  // Plays the system's notice that another program has come to the front. It is sent and not
  // posted, so Active can be checked right away.
  SendMessage(mainForm->Handle(), WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(Application->Active());
  SendMessage(mainForm->Handle(), WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_TRUE(Application->Active());
  EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST_F(PlainFormTest, RunShowsTheMainFormAndEndsWhenItCloses) {
  TCustomForm* mainForm = Application->MainForm();
  std::vector<std::string> log;
  mainForm->OnShow = [&](TObject*) { log.push_back("show"); };
  mainForm->OnClose = [&](TObject*, TCloseAction&) { log.push_back("close"); };
  // The form is not shown yet, so its window has to be made now to have a handle to post to.
  mainForm->HandleNeeded();
  // Run does not return until the application ends, so the closing message must be waiting
  // beforehand. The log shows that Run shows the form before it takes the message.
  PostMessage(mainForm->Handle(), WM_CLOSE, 0, 0);
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(log, (std::vector<std::string>{"show", "close"}));
}

// Paints a red patch and changes the form's own colour from inside OnPaint, which would paint for
// ever if setting an unchanged colour asked for another paint.
TEST_F(PlainFormTest, OnPaintDrawsOnTheFormsCanvas) {
  TCustomForm* f = MakeForm();
  f->SetBorderStyle(bsNone);
  int paints = 0;
  f->OnPaint = [&](TObject*) {
    ++paints;
    f->Canvas()->Brush()->SetColor(clRed);
    f->Canvas()->FillRect(win::RECT{10, 10, 30, 20});
    // Setting the colour it already has paints nothing again.
    f->SetColor(clLime);
  };
  f->Show();
  Pump();
  EXPECT_EQ(ScreenPixel(f->Left() + 15, f->Top() + 15), 0xFF0000u);
  EXPECT_EQ(ScreenPixel(f->Left() + 50, f->Top() + 50), 0x00FF00u);
  // The first paint changes the colour and may cause a second. In that one the colour is already
  // lime, so nothing more is asked for.
  EXPECT_LE(paints, 2);
}

// The attributes are set while there is no window, so they must be kept and applied when it is
// made. The last change is made on a live window and must reach it without a Pump.
TEST_F(PlainFormTest, LayeredAttributesReachTheWindow) {
  TCustomForm* f = MakeForm();
  f->SetAlphaBlend(true);
  f->SetAlphaBlendValue(128);
  f->SetTransparentColor(true);
  f->SetTransparentColorValue(clRed);
  f->Show();
  Pump();
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(f->Handle(), &key, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_EQ(key, RGB(255, 0, 0));
  EXPECT_EQ(flags, LWA_ALPHA | LWA_COLORKEY);
  f->SetAlphaBlendValue(12);
  ASSERT_TRUE(GetLayeredWindowAttributes(f->Handle(), &key, &alpha, &flags));
  EXPECT_EQ(alpha, 12);
}

// ---- frames ------------------------------------------------------------------------------------

const char* kSampleFrame = R"(object SampleFrame: TSampleFrame
  Width = 200
  Height = 100
  object btnGo: TDemoButton
    Left = 8
    Top = 8
    Width = 80
    Height = 25
    Caption = 'Go'
    OnClick = btnGoClick
  end
end
)";

// A frame with one button. Its counters are kept per instance, so two frames on one form show
// which of them got the click.
class TSampleFrame : public TFrame {
  VW_CLASS(TSampleFrame, TFrame)
 public:
  explicit TSampleFrame(TComponent* AOwner) : TFrame(AOwner) {
    formbinding::RegisterMember(*this, "btnGoClick", &TSampleFrame::btnGoClick);
  }
  int Clicks = 0;
  // Should end at 1: reading the frame's own description and then the host form's must not report
  // Loaded twice.
  int LoadedCalls = 0;

 protected:
  void Loaded() override {
    ++LoadedCalls;
    TFrame::Loaded();
  }

 private:
  void btnGoClick(TObject*) { ++Clicks; }
};

class TFrameHostForm : public TForm {
  VW_CLASS(TFrameHostForm, TForm)
 public:
  using TForm::TForm;
};

// A frame class whose description the program lacks.
class TUndescribedFrame : public TFrame {
  // No description is registered for this class anywhere in the test, and creating it must fail
  // for that reason.
  VW_CLASS(TUndescribedFrame, TFrame)
 public:
  using TFrame::TFrame;
};

TEST_F(FormTest, FramesNamedInAFormDescriptionHoldTheComponentsOfTheirOwn) {
  // Makes the class known by name, so that the form's description can create a TSampleFrame.
  RegisterClassesOf<TSampleFrame>();
  RegisterFormText("TSampleFrame", kSampleFrame);
  RegisterFormText("TFrameHostForm", R"(object FrameHostForm: TFrameHostForm
  ClientHeight = 300
  ClientWidth = 400
  object First: TSampleFrame
    Left = 10
    Top = 10
  end
  object Second: TSampleFrame
    Left = 10
    Top = 150
    Width = 250
    ParentBackground = False
  end
end
)");
  TFrameHostForm* form = nullptr;
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  form->Show();
  Pump();
  // One frame class twice on one form: each is named by the form and owns its own button.
  auto* first = dynamic_cast<TSampleFrame*>(form->FindComponent("First"));
  auto* second = dynamic_cast<TSampleFrame*>(form->FindComponent("Second"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The button belongs to its frame and not to the form. That is what lets two frames each have a
  // btnGo without a clash of names.
  EXPECT_EQ(form->FindComponent("btnGo"), nullptr);
  for (TSampleFrame* frame : {first, second}) {
    EXPECT_EQ(frame->Parent(), form);
    EXPECT_EQ(frame->LoadedCalls, 1) << frame->Name();
    EXPECT_FALSE(frame->HasState(csLoading)) << frame->Name();
    auto* go = dynamic_cast<TWinControl*>(frame->FindComponent("btnGo"));
    ASSERT_NE(go, nullptr) << frame->Name();
    EXPECT_EQ(go->Parent(), frame);
    EXPECT_TRUE(IsChild(frame->Handle(), go->Handle()));
  }
  // The form's description places and sizes the frame over what the frame's own says.
  EXPECT_EQ(BoundsOf(first), "10,10 200x100");
  // The form's description gives this frame a width of 250 but no height, so the 100 comes from
  // the frame's own description. The first frame gives neither and keeps 200 by 100.
  EXPECT_EQ(BoundsOf(second), "10,150 250x100");
  EXPECT_TRUE(first->ParentBackground());
  EXPECT_FALSE(second->ParentBackground());
  // The frame's handlers are the frame's.
  ClickAt(At(static_cast<TControl*>(second->FindComponent("btnGo")), 10, 10));
  // Both buttons come from the same text, so this shows that the handler name was looked up in the
  // frame that owns the button.
  EXPECT_EQ(second->Clicks, 1);
  EXPECT_EQ(first->Clicks, 0);

  // Made in code, a frame takes the name its description gives it.
  auto* made = static_cast<TSampleFrame*>(TComponent::Create(TSampleFrame::StaticClass(), form));
  EXPECT_EQ(made->Name(), "SampleFrame");
  EXPECT_EQ(made->LoadedCalls, 1);
  EXPECT_NE(made->FindComponent("btnGo"), nullptr);

  // A frame class without a description is refused and leaves nothing on its form.
  const int before = form->ComponentCount();
  // The frame is given the form as owner before the failure is known, so the count afterwards
  // proves that it was taken out again.
  EXPECT_THROW(TComponent::Create(TUndescribedFrame::StaticClass(), form), EResNotFound);
  EXPECT_EQ(form->ComponentCount(), before);
}

// The worker waits in Synchronize until the main thread has run its function, so the main thread
// has to keep handling messages meanwhile.
TEST_F(PlainFormTest, SynchronizeFromAWorkerWakesTheLoop) {
  Application->MainForm()->Show();
  Pump();
  std::atomic<bool> ran{false};
  std::thread worker([&] { TThread::Synchronize(nullptr, [&] { ran = true; }); });
  // Limits the rounds so that a function that never runs does not keep this loop going for ever.
  for (int i = 0; i < 1000 && !ran; ++i) Application->HandleMessage();
  // Joining comes after the loop: joining first would block the main thread while the worker waits
  // for it.
  worker.join();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace formtest
