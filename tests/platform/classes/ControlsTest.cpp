// Controls on a form made in code: notifications a property write sends, windows made on
// demand, alignment order, the mouse entering and leaving, tab order.
#include "platform/classes/HintWindow.h"
#include "platform/classes/Menus.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "tests/platform/classes/FormFixture.h"
#include "tests/support/Artifacts.h"

namespace formtest {
namespace {

using namespace win;

// Points to the log of the running test, and is null between tests so that messages sent while
// controls are torn down are not recorded.
std::vector<std::string>* g_log = nullptr;

// Turns the notifications of interest into text. An empty result stands for all other messages,
// and Logged uses it as its filter.
std::string CmName(UINT msg) {
  switch (msg) {
    case CM_COLORCHANGED: return "COLORCHANGED";
    case CM_PARENTCOLORCHANGED: return "PARENTCOLORCHANGED";
    case CM_FONTCHANGED: return "FONTCHANGED";
    case CM_PARENTFONTCHANGED: return "PARENTFONTCHANGED";
    case CM_ENABLEDCHANGED: return "ENABLEDCHANGED";
    case CM_VISIBLECHANGED: return "VISIBLECHANGED";
    case CM_TEXTCHANGED: return "TEXTCHANGED";
    case CM_SHOWINGCHANGED: return "SHOWINGCHANGED";
    case CM_MOUSEENTER: return "MOUSEENTER";
    case CM_MOUSELEAVE: return "MOUSELEAVE";
    case CM_ENTER: return "ENTER";
    case CM_EXIT: return "EXIT";
    default: return "";
  }
}

// Adds logging to any control class by overriding WndProc.
template <class Base>
class Logged : public Base {
 public:
  explicit Logged(TComponent* AOwner) : Base(AOwner) {}
  void WndProc(TMessage& m) override {
    // Logs before handing the message on, so a parent's line comes before the lines of the
    // children it notifies in turn. Name needs this-> because the base depends on the template
    // parameter.
    if (g_log && !CmName(m.Msg).empty()) g_log->push_back(this->Name() + ":" + CmName(m.Msg));
    Base::WndProc(m);
  }
};

// Gives each test a form 400 by 300 that is not yet shown, with a panel on it and a label and a
// button on the panel. The positions set here are the basis of the coordinates used in the tests.
class ControlsTest : public FormTest {
 public:
  void SetUp() override {
    FormTest::SetUp();
    g_log = &log;
    form = new TForm(Application, 0);
    form->SetBounds(50, 50, 400, 300);
    panel = new Logged<TDemoPanel>(form);
    panel->SetName("panel");
    panel->SetParent(form);
    panel->SetBounds(10, 10, 200, 150);
    label = new Logged<TDemoLabel>(form);
    label->SetName("label");
    label->SetParent(panel);
    label->SetBounds(10, 10, 60, 20);
    button = new Logged<TDemoButton>(form);
    button->SetName("button");
    button->SetParent(panel);
    button->SetBounds(10, 50, 75, 25);
    // Naming, placing and parenting the controls has sent notifications already; a test starts
    // with an empty log.
    log.clear();
  }
  void TearDown() override {
    // Must come before the base TearDown: messages sent from there on would otherwise still be
    // logged.
    g_log = nullptr;
    FormTest::TearDown();
  }
  std::vector<std::string> log;
  TForm* form = nullptr;
  TDemoPanel* panel = nullptr;
  TDemoLabel* label = nullptr;
  TDemoButton* button = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(ControlsTest, PropertyWritesSendNotifications) {
  // One property write and the exact lines it should log; an empty list means that the write must
  // stay silent.
  struct Case {
    const char* what;
    std::function<void(ControlsTest&)> write;
    Lines expected;
  };
  // The cases run in order on the same controls: "same colour again" and "same caption" rely on
  // the value left by the case before.
  const Case cases[] = {
      {"colour reaches children that follow their parent",
       [](ControlsTest& t) { t.panel->SetColor(clRed); },
       {"panel:COLORCHANGED", "label:PARENTCOLORCHANGED", "label:COLORCHANGED", "button:PARENTCOLORCHANGED"}},
      {"same colour again", [](ControlsTest& t) { t.panel->SetColor(clRed); }, {}},
      {"font", [](ControlsTest& t) { t.panel->Font()->SetSize(14); },
       {"panel:FONTCHANGED", "label:PARENTFONTCHANGED", "label:FONTCHANGED", "button:PARENTFONTCHANGED",
        "button:FONTCHANGED"}},
      {"caption", [](ControlsTest& t) { t.label->SetCaption("x"); }, {"label:TEXTCHANGED"}},
      {"same caption", [](ControlsTest& t) { t.label->SetCaption("x"); }, {}},
      {"enabled", [](ControlsTest& t) { t.button->SetEnabled(false); }, {"button:ENABLEDCHANGED"}},
      {"visible", [](ControlsTest& t) { t.label->SetVisible(false); }, {"label:VISIBLECHANGED"}},
  };
  button->SetParentColor(false);
  // With a colour of its own the button still hears that the parent's changed, but sends no
  // COLORCHANGED itself. That is why the first case has three lines starting with PARENT or panel
  // and one for the label.
  button->SetColor(clLime);
  log.clear();
  for (const Case& c : cases) {
    // Cleared for each case, so a line can come only from the write under test.
    log.clear();
    c.write(*this);
    EXPECT_EQ(log, c.expected) << c.what;
  }
  EXPECT_EQ(label->Color(), clRed);
  EXPECT_TRUE(label->ParentColor());
  EXPECT_EQ(button->Color(), clLime);
  EXPECT_EQ(label->Font()->Size(), 14);
  EXPECT_TRUE(label->ParentFont());
  // A control given its own font no longer follows the parent's.
  label->Font()->SetSize(9);
  panel->Font()->SetSize(20);
  EXPECT_EQ(label->Font()->Size(), 9);
  EXPECT_FALSE(label->ParentFont());
}

TEST_F(ControlsTest, WindowsAreMadeOnDemandAndFollowTheControl) {
  // Setting parents and bounds in SetUp has not made a window yet.
  EXPECT_FALSE(form->HandleAllocated());
  EXPECT_FALSE(button->HandleAllocated());
  HWND h = button->Handle();  // makes the parents' windows first
  ASSERT_TRUE(IsWindow(h));
  EXPECT_TRUE(panel->HandleAllocated());
  EXPECT_EQ(GetParent(h), panel->Handle());
  EXPECT_EQ(TWinControl::FindControl(h), button);
  // Not showing: the form is not visible.
  EXPECT_FALSE(button->Showing());
  EXPECT_FALSE(IsWindowVisible(h));

  button->SetCaption("Go");
  // From here on property writes go through to the existing window as well as to the control.
  EXPECT_EQ(GetWindowTextString(h), "Go");
  button->SetBounds(20, 30, 90, 28);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 90);

  button->RecreateWnd();
  // The handle is fetched again, as the window was made anew. Caption and position must come back
  // from the control's own state.
  HWND again = button->Handle();
  EXPECT_EQ(GetWindowTextString(again), "Go");
  EXPECT_EQ(button->Left(), 20);

  form->Show();
  Pump();
  EXPECT_TRUE(button->Showing());
  EXPECT_TRUE(IsWindowVisible(again));
  panel->SetVisible(false);
  // Showing depends on the parents too: hiding the panel is enough, although nothing was done to
  // the button.
  EXPECT_FALSE(button->Showing());
  EXPECT_FALSE(IsWindowVisible(again));

  delete button;
  // The fixture's pointer would otherwise point to the deleted control.
  button = nullptr;
  EXPECT_FALSE(IsWindow(again));
  // Of the two controls on the panel the label is left.
  EXPECT_EQ(panel->ControlCount(), 1);
}

TEST_F(ControlsTest, AlignedControlsStackInTheOrderTheyStand) {
  auto* a = new TDemoPanel(form);
  auto* b = new TDemoPanel(form);
  auto* c = new TDemoPanel(form);
  for (TDemoPanel* p : {a, b, c}) p->SetParent(form);
  // Hidden so that it stays out of the way of the three panels being aligned.
  panel->SetVisible(false);
  a->SetBounds(0, 100, 50, 30);
  b->SetBounds(0, 10, 50, 20);
  c->SetBounds(0, 0, 50, 40);
  a->SetAlign(alTop);
  b->SetAlign(alTop);
  c->SetAlign(alBottom);
  int cw = form->ClientWidth(), ch = form->ClientHeight();
  // b came to the top after a stood there: it goes below.
  EXPECT_EQ(a->Top(), 0);
  // a is 30 high and stands at 0, so b starts at 30. c keeps its height of 40 and ends at the
  // bottom edge of the client area.
  EXPECT_EQ(b->Top(), 30);
  EXPECT_EQ(a->Width(), cw);
  EXPECT_EQ(c->Top(), ch - 40);
  // Moved to the top, b goes in front of a.
  b->SetTop(0);
  EXPECT_EQ(b->Top(), 0);
  // b, 20 high, is now first and pushes a down to 20. With b limited to 10 below, a moves up to
  // 10.
  EXPECT_EQ(a->Top(), 20);
  // Constraints hold inside alignment too.
  b->Constraints()->SetMaxHeight(10);
  EXPECT_EQ(b->Height(), 10);
  EXPECT_EQ(a->Top(), 10);
}

TEST_F(ControlsTest, MouseEntersAndLeavesWindowlessAndWindowedControls) {
  form->Show();
  Pump();
  Lines events;
  label->OnMouseEnter = [&](TObject*) { events.push_back("label enter"); };
  label->OnMouseLeave = [&](TObject*) { events.push_back("label leave"); };
  button->OnMouseEnter = [&](TObject*) { events.push_back("button enter"); };
  button->OnMouseLeave = [&](TObject*) { events.push_back("button leave"); };
  // The label has no window, so the panel's window gets this mouse move and has to work out that
  // the label was entered.
  POINT p = At(label, 5, 5);
  Headless().InjectMouseMove(p.x, p.y);
  Pump();
  p = At(button, 5, 5);
  Headless().InjectMouseMove(p.x, p.y);
  Pump();
  // Inside the panel, 200 by 150, but clear of the label and of the button, so it only causes a
  // leave.
  p = At(panel, 150, 140);
  Headless().InjectMouseMove(p.x, p.y);
  Pump();
  EXPECT_EQ(events, (Lines{"label enter", "label leave", "button enter", "button leave"}));
}

TEST_F(ControlsTest, TabOrderListAndNextControl) {
  auto* second = new TDemoButton(form);
  second->SetParent(panel);
  auto* third = new TDemoButton(form);
  third->SetParent(form);
  // Moving third to place 0 pushes the panel, which held it, to 1.
  third->SetTabOrder(0);  // before the panel
  EXPECT_EQ(third->TabOrder(), 0);
  EXPECT_EQ(panel->TabOrder(), 1);
  TControlList list;
  form->GetTabOrderList(list);
  // Depth first: a container is followed by its own children in their tab order.
  EXPECT_EQ(list, (TControlList{third, panel, button, second}));
  form->Show();
  Pump();
  // Forward from third, the panel is next in the list but is passed over for the button. Backward,
  // the search wraps round to the last one, second.
  EXPECT_EQ(form->FindNextControl(third, true, true, false), button);
  EXPECT_EQ(form->FindNextControl(third, false, true, false), second);
  button->SetVisible(false);
  EXPECT_EQ(form->FindNextControl(third, true, true, false), second);

  // Entering a control sends CM_ENTER down its chain and CM_EXIT up the old one.
  third->SetFocus();
  log.clear();
  second->SetFocus();
  // third and second are not Logged, so the panel on the way to second is the one entry. third
  // sits on the form itself, so the panel was not left.
  EXPECT_EQ(log, (Lines{"panel:ENTER"}));
  EXPECT_EQ(GetFocus(), second->Handle());
  EXPECT_EQ(form->ActiveControl(), second);
}

TEST_F(ControlsTest, ContextPopupMenusAndShortcuts) {
  form->Show();
  Pump();
  auto* menu = new TPopupMenu(form);
  auto* item = new TMenuItem(menu);
  item->SetShortCut(scCtrl | 'S');
  Lines events;
  item->SetOnClick([&](TObject*) { events.push_back("item"); });
  menu->Items()->Add(item);
  menu->OnPopup = [&](TObject*) { events.push_back("popup"); };
  panel->SetPopupMenu(menu);
  // Captured by reference, so the test can first let the label claim the message and later let it
  // pass.
  bool handled = true;
  label->OnContextPopup = [&](TObject*, POINT p, bool& h) {
    // The message carries a screen point, but the handler must get it in the label's own
    // coordinates.
    events.push_back("label context " + std::to_string(p.x) + "," + std::to_string(p.y));
    h = handled;
  };
  // The window system sends the context menu message to the window under the mouse; the
  // windowless label has the first say.
  POINT at = At(label, 3, 4);
  SendMessage(panel->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel->Handle()), PointToLParam(at.x, at.y));
  // The label reported it as handled, so the panel's menu must not open.
  EXPECT_EQ(events, (Lines{"label context 3,4"}));
  handled = false;
  events.clear();
  // The menu runs until dismissed: Escape is waiting for it.
  Headless().InjectKey(VK_ESCAPE, true);
  Headless().InjectKey(VK_ESCAPE, false);
  SendMessage(panel->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel->Handle()), PointToLParam(at.x, at.y));
  EXPECT_EQ(events, (Lines{"label context 3,4", "popup"}));
  // The menu was opened for the panel, which owns the setting, although the point lies on the
  // label. PopupPoint keeps the screen position.
  EXPECT_EQ(menu->PopupComponent(), panel);
  EXPECT_EQ(menu->PopupPoint().x, at.x);

  // The shortcut of a parent's popup menu works in the focused child.
  button->SetFocus();
  events.clear();
  // The button has no menu of its own, so the search for the shortcut has to go on to its parent.
  Chord(VK_CONTROL, 'S');
  EXPECT_EQ(events, (Lines{"item"}));

  // Deleting the menu leaves no dangling reference behind.
  delete menu;
  // The panel refers to a menu it does not own and must clear the pointer when the menu goes.
  EXPECT_EQ(panel->PopupMenu(), nullptr);
}

TEST_F(ControlsTest, HintShowsAfterThePauseAndHidesAgain) {
  form->Show();
  Pump();
  // The part before the bar is shown in the hint window; the part after it goes to
  // Application->Hint as soon as the mouse enters.
  label->SetHint("Tells you things|The long story");
  label->SetShowHint(true);
  Application->SetHintPause(500);
  Application->SetHintHidePause(2500);
  POINT p = At(label, 5, 5);
  Headless().InjectMouseMove(p.x, p.y);
  Pump();
  EXPECT_EQ(Application->Hint(), "The long story");
  RunFor(400);
  // Either is right before the first hint: the hint window may not have been made yet. At 400 of
  // 500 ms nothing may show.
  EXPECT_TRUE(Application->HintWindow() == nullptr || !Application->HintWindow()->IsHintShowing());
  RunFor(200);
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_TRUE(Application->HintWindow()->IsHintShowing());
  EXPECT_EQ(Application->HintWindow()->Caption(), "Tells you things");
  EXPECT_TRUE(Headless().SaveScreenshot(testsupport::ArtifactPath("hint.png")));
  // The hint came up about 500 ms after the mouse and stays for 2500, so it is due to go at 3000;
  // this runs on to 3200.
  RunFor(2600);
  EXPECT_FALSE(Application->HintWindow()->IsHintShowing());
}

TEST_F(ControlsTest, AHintNamesTheShortcutOfTheControlsAction) {
  form->Show();
  Pump();
  auto* save = new TAction(form);
  save->SetHint("Save the scene");
  save->SetShortCut(scCtrl | 'S');
  save->SetOnExecute([](TObject*) {});
  // The label takes its hint from the action, which is also where the shortcut text comes from.
  label->SetAction(save);
  label->SetShowHint(true);
  EXPECT_TRUE(Application->HintShortCuts());
  for (bool withShortCut : {true, false}) {
    Application->SetHintShortCuts(withShortCut);
    // The far corner of the form is outside the panel. Leaving and waiting ends the earlier hint,
    // so that entering the label again starts a new one with the new setting.
    POINT away = At(form, form->ClientWidth() - 2, form->ClientHeight() - 2);
    Headless().InjectMouseMove(away.x, away.y);
    Pump();
    RunFor(3000);
    POINT p = At(label, 5, 5);
    Headless().InjectMouseMove(p.x, p.y);
    Pump();
    RunFor(600);
    ASSERT_NE(Application->HintWindow(), nullptr);
    EXPECT_EQ(Application->HintWindow()->Caption(), withShortCut ? "Save the scene (Ctrl+S)" : "Save the scene");
  }
  // The setting belongs to Application and not to this form, so it is put back.
  Application->SetHintShortCuts(true);
}

TEST_F(ControlsTest, AControlShapesOrRefusesItsHint) {
  form->Show();
  Pump();
  button->SetHint("whole");
  button->SetShowHint(true);
  int asked = 0;
  bool refuse = true;
  // Answers the hint question in the button's place. All other messages must be passed on to
  // WndProc, or the button would stop working as a control.
  button->WindowProc = [this, &asked, &refuse](TMessage& m) {
    if (m.Msg == CM_HINTSHOW) {
      ++asked;
      auto* info = reinterpret_cast<THintInfo*>(m.LParam);
      // The button is 75 wide and split at 37. CursorRect tells how far the answer holds: 0 to 37
      // for the left part, 37 to 75 for the right.
      bool left = info->CursorPos.x < 37;
      info->HintStr = left ? "left part" : "right part";
      info->CursorRect = left ? RECT{0, 0, 37, 25} : RECT{37, 0, 75, 25};
      // A result other than 0 refuses the hint.
      m.Result = refuse ? 1 : 0;
      return;
    }
    button->WndProc(m);
  };
  POINT p = At(button, 5, 5);
  Headless().InjectMouseMove(p.x, p.y);
  RunFor(700);
  // Asked once and refused; resting on the button does not bring the question again.
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Application->HintWindow() == nullptr || !Application->HintWindow()->IsHintShowing());

  refuse = false;
  // The mouse has to leave the button first, so that coming back counts as a new entry and asks
  // again.
  p = At(panel, 150, 140);
  Headless().InjectMouseMove(p.x, p.y);
  Pump();
  p = At(button, 10, 5);
  Headless().InjectMouseMove(p.x, p.y);
  RunFor(700);
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_EQ(Application->HintWindow()->Caption(), "left part");
  // Within the part the hint stays; into the other part it is asked for again.
  p = At(button, 20, 6);
  Headless().InjectMouseMove(p.x, p.y);
  RunFor(100);
  // x = 20 is still inside the rectangle 0 to 37, so no third question. x = 60 below is outside it
  // and brings one.
  EXPECT_EQ(asked, 2);
  p = At(button, 60, 6);
  Headless().InjectMouseMove(p.x, p.y);
  RunFor(700);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(Application->HintWindow()->Caption(), "right part");
}

TEST_F(ControlsTest, DragAndDropBetweenControls) {
  form->Show();
  Pump();
  // With this mode a press on the label starts the drag without further code.
  label->SetDragMode(dmAutomatic);
  Lines events;
  button->OnDragOver = [&](TObject*, TObject* source, int, int, TDragState state, bool& accept) {
    // Just the entry is logged, as moves over the target would make the list depend on the number
    // of mouse messages. accept is set for every state and decides whether a drop may happen.
    if (state == dsDragEnter) events.push_back("enter");
    accept = source == label;
  };
  button->OnDragDrop = [&](TObject*, TObject* source, int x, int y) {
    events.push_back(std::string("drop ") + (source == label ? "label " : "? ") + std::to_string(x) + "," +
                     std::to_string(y));
  };
  label->OnEndDrag = [&](TObject*, TObject* target, int, int) {
    // The target is the control that took the drop, or something else, null for instance, when the
    // drag was given up.
    events.push_back(std::string("end ") + (target == button ? "button" : "none"));
  };
  POINT from = At(label, 5, 5), to = At(button, 10, 12);
  Headless().InjectMouseMove(from.x, from.y);
  Headless().InjectMouseButton(1, true);
  Pump();
  // The press alone already counts as dragging, but targets are not told before the mouse has
  // moved far enough.
  EXPECT_TRUE(label->Dragging());
  Headless().InjectMouseMove(from.x + 3, from.y);  // under the threshold: no target yet
  Pump();
  EXPECT_TRUE(events.empty());
  Headless().InjectMouseMove(to.x, to.y);
  Pump();
  Headless().InjectMouseButton(1, false);
  Pump();
  EXPECT_FALSE(label->Dragging());
  // The drop comes before the end, and its point is in the button's own coordinates.
  EXPECT_EQ(events, (Lines{"enter", "drop label 10,12", "end button"}));

  // Escape ends a drag without a drop.
  events.clear();
  Headless().InjectMouseMove(from.x, from.y);
  Headless().InjectMouseButton(1, true);
  Pump();
  Headless().InjectMouseMove(to.x, to.y);
  Pump();
  Key(VK_ESCAPE);
  EXPECT_FALSE(label->Dragging());
  // The drag is over by now, so letting the mouse button go must add neither a drop nor a second
  // end.
  Headless().InjectMouseButton(1, false);
  Pump();
  EXPECT_EQ(events, (Lines{"enter", "end none"}));

  // A drag object of the control's own is what the target hears of.
  events.clear();
  // Lives on the stack and is read after the drag, so the drag must not free it.
  TDragObject own;
  // Filling the reference parameter replaces the default object. The target then gets &own as its
  // source instead of the label.
  label->OnStartDrag = [&](TObject*, TDragObject*& object) { object = &own; };
  button->OnDragOver = [&](TObject*, TObject* source, int, int, TDragState, bool& accept) { accept = source == &own; };
  button->OnDragDrop = [&](TObject*, TObject* source, int, int) { events.push_back(source == &own ? "own" : "?"); };
  Headless().InjectMouseMove(from.x, from.y);
  Headless().InjectMouseButton(1, true);
  Pump();
  Headless().InjectMouseMove(to.x, to.y);
  Pump();
  Headless().InjectMouseButton(1, false);
  Pump();
  EXPECT_TRUE(own.Dropped());
  // No "enter" here, since the new OnDragOver logs nothing; "end" still comes from the OnEndDrag
  // set at the start.
  EXPECT_EQ(events, (Lines{"own", "end button"}));
}

// Showing a control makes it visible, not the window it sits in: a control of a hidden form is
// shown so that the form has it when the form itself is shown.
TEST_F(ControlsTest, ShowingAControlLeavesAHiddenFormHidden) {
  auto* outer = new TDemoPanel(form);
  outer->SetParent(form);
  outer->SetVisible(false);
  // The chain is now form, outer, panel, button, with the first two hidden.
  panel->SetParent(outer);
  button->SetVisible(false);
  // Makes the form's window, so that there is one whose visibility can be checked.
  form->Handle();
  button->Show();
  Pump();
  EXPECT_TRUE(button->Visible());
  EXPECT_FALSE(outer->Visible()) << "a hidden parent stays hidden";
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  // Visible is the button's own wish; Showing needs the parents to be visible as well. Once outer
  // and the form are shown it becomes true without touching the button.
  EXPECT_FALSE(button->Showing());

  outer->Show();
  form->Show();
  Pump();
  EXPECT_TRUE(button->Showing());
  EXPECT_TRUE(IsWindowVisible(button->Handle()));
}

TEST_F(ControlsTest, HiddenWindowsForObjects) {
  UINT heard = 0;
  HWND h = AllocateHWnd([&](TMessage& m) {
    // The window also gets messages of the system's own while it is made and destroyed; leaving
    // those alone keeps their results unchanged.
    if (m.Msg >= WM_USER) {
      heard = m.Msg;
      m.Result = 7;
    }
  });
  ASSERT_TRUE(IsWindow(h));
  EXPECT_FALSE(IsWindowVisible(h));
  // The Result set in the handler is what SendMessage returns.
  EXPECT_EQ(SendMessage(h, WM_USER + 5, 0, 0), 7);
  EXPECT_EQ(heard, WM_USER + 5);
  // Pairs with AllocateHWnd and destroys the window before the variables captured by the handler
  // go out of scope.
  DeallocateHWnd(h);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(ControlsTest, CancelModeLetsTheButtonGoWithoutAClick) {
  form->Show();
  Pump();
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  POINT p = At(button, 5, 5);
  // A normal click first, to show that the same point does click when nothing interrupts it.
  ClickAt(p);
  EXPECT_EQ(clicks, 1);
  Headless().InjectMouseMove(p.x, p.y);
  Headless().InjectMouseButton(1, true);
  Pump();
  EXPECT_TRUE(button->MouseCapture());
  // Sent and not posted, so the capture must be gone by the time the call returns.
  SendMessage(button->Handle(), WM_CANCELMODE, 0, 0);
  EXPECT_FALSE(button->MouseCapture());
  Headless().InjectMouseButton(1, false);
  Pump();
  // The release still comes over the button, but the press was cancelled, so it does not count as
  // a click.
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, AFormInsideAControlIsAChildWindow) {
  auto* inner = new TForm(form, 0);
  inner->SetBorderStyle(bsNone);
  inner->SetParent(panel);
  inner->SetBounds(5, 5, 100, 60);
  inner->SetVisible(true);
  form->Show();
  Pump();
  ASSERT_TRUE(inner->HandleAllocated());
  EXPECT_EQ(GetParent(inner->Handle()), panel->Handle());
  // A form inside another control must have the child style, or it would be a window of its own on
  // the desktop.
  EXPECT_TRUE(GetWindowLong(inner->Handle(), GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(inner->Handle()));
  // The search goes on past the inner form to the outermost one.
  EXPECT_EQ(GetParentForm(inner), form);
}

TEST_F(ControlsTest, ACaptionThatIsTheNameFollowsARename) {
  auto* b = new TDemoButton(form);
  b->SetName("Button7");
  // The caption follows the name as long as the two are equal; the different text "Go" set below
  // ends that.
  EXPECT_EQ(b->Caption(), "Button7");
  b->SetName("btnGo");
  EXPECT_EQ(b->Caption(), "btnGo");
  b->SetCaption("Go");
  b->SetName("btnStart");
  EXPECT_EQ(b->Caption(), "Go");
  // Without the style the caption stays as it is.
  auto* p = new TDemoPanel(form);
  // The style is a set, so one member is taken out by subtracting it.
  p->SetControlStyle(p->ControlStyle() - TControlStyle{csSetCaption});
  p->SetName("Panel9");
  EXPECT_EQ(p->Caption(), "");
}

TEST_F(ControlsTest, AnActionDrivesItsControls) {
  auto* action = new TAction(form);
  action->SetCaption("Connect");
  action->SetHint("Opens the port");
  int executed = 0;
  action->SetOnExecute([&](TObject*) { ++executed; });
  button->SetAction(action);
  EXPECT_EQ(button->Caption(), "Connect");
  EXPECT_EQ(button->Hint(), "Opens the port");
  action->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
  action->SetEnabled(true);
  // The button's caption still equals the action's, so it goes on following.
  action->SetCaption("Disconnect");
  EXPECT_EQ(button->Caption(), "Disconnect");
  // A caption of the control's own is no longer the action's to change.
  button->SetCaption("Mine");
  action->SetCaption("Other");
  // "Mine" differs from the action's caption, which breaks the link for this property.
  EXPECT_EQ(button->Caption(), "Mine");

  button->Click();
  EXPECT_EQ(executed, 1);
  int own = 0;
  button->OnClick = [&](TObject*) { ++own; };
  button->Click();
  EXPECT_EQ(own, 1);
  // An OnClick of the button's own takes the place of the action's handler, so executed stays at
  // 1.
  EXPECT_EQ(executed, 1);

  delete action;
  EXPECT_EQ(button->Action(), nullptr);
  button->Click();
  // The deleted action has cleared the button's pointer to it, and the button's own handler still
  // runs.
  EXPECT_EQ(own, 2);
}

TEST_F(ControlsTest, AcceleratorsReachTheControlsOfTheForm) {
  form->Show();
  Pump();
  std::vector<unsigned> heard;
  label->WindowProc = [this, &heard](TMessage& m) {
    if (m.Msg == CM_DIALOGCHAR) {
      // The label is windowless and without focus, so hearing the character shows that the form
      // passed it round to its controls.
      heard.push_back(static_cast<unsigned>(m.WParam));
      // Claims 'p' by setting the result and lets 'q' go unanswered.
      if (IsAccel(static_cast<unsigned>(m.WParam), "&Port")) m.Result = 1;
      return;
    }
    label->WndProc(m);
  };
  button->SetFocus();
  Key('P');  // the button has no use for characters
  Chord(VK_MENU, 'Q');
  EXPECT_EQ(heard, (std::vector<unsigned>{'p', 'q'}));
  EXPECT_TRUE(IsAccel('P', "&Port"));
  // A doubled ampersand is a plain "&" in the text and marks no accelerator.
  EXPECT_FALSE(IsAccel('P', "&&Port"));
  EXPECT_FALSE(IsAccel('o', "&Port"));
}

TEST_F(ControlsTest, PointsBetweenAControlAndItsParents) {
  // The label is at (10, 10) in the panel and the panel at (10, 10) in the form: x goes 1, 11, 21
  // and y goes 2, 12, 22.
  EXPECT_EQ(label->ClientToParent(POINT{1, 2}).x, 11);
  POINT inForm = label->ClientToParent(POINT{1, 2}, form);
  EXPECT_EQ(inForm.x, 21);
  EXPECT_EQ(inForm.y, 22);
  POINT back = label->ParentToClient(inForm, form);
  EXPECT_EQ(back.x, 1);
  EXPECT_EQ(back.y, 2);
  auto* stranger = new TDemoPanel(form);
  // stranger is no parent of the label, so there is no chain of offsets to add up.
  EXPECT_THROW(label->ClientToParent(POINT{0, 0}, stranger), EInvalidOperation);
}

TEST_F(ControlsTest, SetParentRefusesACycle) {
  EXPECT_THROW(panel->SetParent(panel), EInvalidOperation);
  auto* inner = new TDemoPanel(form);
  inner->SetParent(panel);
  // inner already sits in the panel, so this would close a loop of parents that a walk upwards
  // could never leave. The refusal must leave the old parent in place.
  EXPECT_THROW(panel->SetParent(inner), EInvalidOperation);
  EXPECT_EQ(panel->Parent(), form);
}


// A window that changes hands: the bar library keeps a menu's window alive while one of its items
// is dragged, and a window may pass to another control.
TEST_F(ControlsTest, AWindowGivenUpAndAdoptedKeepsItsPixelsAndChildren) {
  // Counts one private message, which shows whether the window's messages reach this control.
  struct Counting : TDemoPanel {
    using TDemoPanel::TDemoPanel;
    void WndProc(TMessage& m) override {
      if (m.Msg == WM_USER + 7) ++heard;
      TDemoPanel::WndProc(m);
    }
    int heard = 0;
  };
  auto* first = new Counting(form);
  first->SetParent(form);
  first->SetBounds(220, 10, 120, 100);
  first->SetColor(clRed);
  HWND h = first->Handle();
  // A bare window with no control behind it, to show that children stay with the window when the
  // control changes.
  HWND inner = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, h, nullptr, nullptr, nullptr);
  form->Show();
  // Clear of the inner window, which covers 10 to 40 across and 10 to 30 down, so this pixel shows
  // the panel's own colour.
  POINT p = At(first, 60, 80);
  EXPECT_EQ(ScreenPixel(p.x, p.y), 0xFF0000u);

  // The control forgets the handle, but the window lives on and now has no control to answer for
  // it.
  EXPECT_EQ(first->DetachHandle(), h);
  EXPECT_FALSE(first->HandleAllocated());
  EXPECT_EQ(TWinControl::FindControl(h), nullptr);
  SendMessage(h, WM_USER + 7, 0, 0);
  EXPECT_EQ(first->heard, 0);
  // Nothing paints it now, and nothing wipes what it shows.
  InvalidateRect(h, nullptr, TRUE);
  EXPECT_EQ(ScreenPixel(p.x, p.y), 0xFF0000u);
  delete first;
  // first no longer owned the window, so deleting it must not have destroyed it.
  ASSERT_TRUE(IsWindow(h));

  auto* second = new Counting(form);
  second->SetColor(clLime);
  // Two refusals: a value that is not a window, and a window that already belongs to another
  // control.
  EXPECT_THROW(second->AttachHandle(reinterpret_cast<HWND>(std::uintptr_t{0x7777})), EInvalidOperation);
  EXPECT_THROW(second->AttachHandle(panel->Handle()), EInvalidOperation);
  second->AttachHandle(h);
  EXPECT_EQ(second->WindowHandle(), h);
  EXPECT_EQ(TWinControl::FindControl(h), second);
  // The bounds are taken over from the window; second never had SetBounds called.
  EXPECT_EQ(second->BoundsRect().left, 220);
  EXPECT_EQ(second->Width(), 120);
  EXPECT_TRUE(second->Showing());
  EXPECT_EQ(GetWindow(h, GW_CHILD), inner);
  SendMessage(h, WM_USER + 7, 0, 0);
  EXPECT_EQ(second->heard, 1);
  // Adopting the window does not repaint it: it stays red although second is lime, until
  // Invalidate below.
  EXPECT_EQ(ScreenPixel(p.x, p.y), 0xFF0000u);
  second->Invalidate();
  EXPECT_EQ(ScreenPixel(p.x, p.y), 0x00FF00u);

  // Handing the window back to its default procedure leaves the control its handle.
  second->RestoreDefWndProc();
  SendMessage(h, WM_USER + 7, 0, 0);
  // Messages now pass second by, so the count stays, while the control still knows its handle.
  EXPECT_EQ(second->heard, 1);
  EXPECT_EQ(second->WindowHandle(), h);
  second->AttachHandle(h);  // its own window: nothing to do
  // second owns the window, so this destroys it together with the inner child.
  delete second;
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(IsWindow(inner));
}


// Double-buffered paints share one off-screen picture: each must still start from the black of a
// new bitmap whatever the one before left there, and a paint that makes another window paint
// inside it must not draw into the picture it is using.
TEST_F(ControlsTest, DoubleBufferedPaintsStartBlackAndMayPaintInsideEachOther) {
  // A panel that can be told to leave its background undrawn and to make another control paint in
  // the middle of its own painting.
  struct Buffered : TDemoPanel {
    using TDemoPanel::TDemoPanel;
    void WndProc(TMessage& m) override {
      if (m.Msg == WM_ERASEBKGND && leavesBackground) {
        // Says that the background has been erased without drawing any, so whatever the shared
        // picture holds would show through.
        m.Result = 1;
        return;
      }
      TDemoPanel::WndProc(m);
    }
    void Paint() override {
      if (!leavesBackground) return TDemoPanel::Paint();
      Canvas()->Brush()->SetColor(Color());
      // Fills the left half only; the right half is left as the picture was when the paint began.
      Canvas()->FillRect(win::RECT{0, 0, Width() / 2, Height()});
      if (inside) {
        inside->Invalidate();
        // UpdateWindow paints at once, so the other control's paint runs while this one is still
        // using the shared picture.
        UpdateWindow(inside->Handle());
      }
    }
    bool leavesBackground = false;
    TWinControl* inside = nullptr;
  };
  auto make = [&](int x, int y, int w, int h, TColor color) {
    auto* c = new Buffered(form);
    c->SetParent(form);
    c->SetBounds(x, y, w, h);
    c->SetColor(color);
    c->SetDoubleBuffered(true);
    return c;
  };
  // Larger than half in both directions, so its red covers the whole part of the picture that half
  // uses next.
  Buffered* wide = make(220, 10, 170, 120, clRed);
  Buffered* half = make(220, 140, 80, 40, clLime);
  Buffered* other = make(310, 140, 60, 40, clBlue);
  half->leavesBackground = true;
  half->inside = other;
  form->Show();
  Pump();
  // The red one painted first, over the whole of the shared picture the green one then reuses.
  wide->Invalidate();
  UpdateWindow(wide->Handle());
  half->Invalidate();
  UpdateWindow(half->Handle());
  POINT p = At(wide, 100, 60);
  EXPECT_EQ(ScreenPixel(p.x, p.y), 0xFF0000u);
  p = At(half, 10, 20);
  EXPECT_EQ(ScreenPixel(p.x, p.y), 0x00FF00u);
  p = At(half, 70, 20);
  // x = 70 is in the half that was not filled, 40 to 80. Red here would mean that the picture kept
  // the paint of wide.
  EXPECT_EQ(ScreenPixel(p.x, p.y), 0x000000u);
  p = At(other, 30, 20);
  // The nested paint reached its own window, and the two checks above show that it did not disturb
  // the outer one.
  EXPECT_EQ(ScreenPixel(p.x, p.y), 0x0000FFu);
}

}  // namespace
}  // namespace formtest
