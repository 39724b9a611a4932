/*
 * Drives the standard controls on a real form and compares what a control object reports with what
 * its window or the screen shows. Tests place controls on a hidden form, often give them values
 * while no windows exist, then show the form and let Pump run the waiting messages. Operator
 * actions are imitated by notification messages, injected keys or clicks at screen points, and
 * changes by code go through the setters, because the two may fire different events. Handlers
 * count or record their calls in locals of the test. The dropped-list tests add a fixture that
 * measures the open list from screen pixels.
 */
#include <string>
#include <vector>

#include "platform/classes/Buttons.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Grids.h"
#include "platform/classes/ScrollBox.h"
#include "platform/classes/StdCtrls.h"
#include "platform/win/Controls.h"
#include "platform/win/Keys.h"
#include "tests/platform/classes/FormFixture.h"
#include "tests/support/Artifacts.h"
#include "tests/support/DroppedList.h"

namespace {

using formtest::FormTest;

class StdCtrlsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // The form stays hidden here, so a test can give controls their values before the windows
    // exist and check that showing carries them over.
    form = new TForm(Application, 0);
    form->SetBounds(20, 20, 560, 420);
    form->SetCaption("Sample");
  }
  // The form owns the new control even when another control is its parent, so tests need not free
  // what they make. Without a parent argument the control sits directly on the form.
  template <class T>
  T* Make(int x, int y, int w, int h, TWinControl* parent = nullptr) {
    auto* c = new T(form);
    c->SetParent(parent ? parent : form);
    c->SetBounds(x, y, w, h);
    return c;
  }
  // What the button window tells its parent when the operator clicks it.
  static void OperatorClick(TWinControl* c) {
    // The notification code goes in the high word of wParam and the control's window in lParam.
    // The id in the low word stays 0, so the parent has to find the control by its window.
    // SendMessage returns once the message is handled, so a test can check the result at once
    // without Pump.
    win::SendMessage(win::GetParent(c->Handle()), win::WM_COMMAND,
                     static_cast<win::WPARAM>(win::BN_CLICKED) << 16, reinterpret_cast<win::LPARAM>(c->Handle()));
  }

  TForm* form = nullptr;
};

// Each real change of state makes one click, whoever causes it. The count runs 1 for checked by
// code, 2 for the operator's uncheck, 3 and 4 for the steps to grayed and then checked, and 5 for
// grayed by code.
TEST_F(StdCtrlsTest, CheckBoxClicksOnChangesByCodeAndByTheOperatorOnly) {
  auto* box = Make<TCheckBox>(10, 10, 120, 17);
  form->Show();
  Pump();
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  box->SetCheckedValue(true);
  EXPECT_EQ(clicks, 1);
  box->SetCheckedValue(true);  // unchanged: nothing
  EXPECT_EQ(clicks, 1);
  // Asks the window itself, since the object could remember the new state without passing it on.
  EXPECT_EQ(win::SendMessage(box->Handle(), win::BM_GETCHECK, 0, 0), win::BST_CHECKED);
  OperatorClick(box);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 2);
  // Grayed is a step of the operator's cycle only when allowed.
  box->SetAllowGrayed(true);
  OperatorClick(box);
  EXPECT_EQ(box->State(), cbGrayed);
  OperatorClick(box);
  EXPECT_EQ(box->State(), cbChecked);
  EXPECT_EQ(clicks, 4);
  box->SetState(cbGrayed);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 5);
}

// Exclusion works among the buttons of one parent: a and b share the panel, while other sits on
// the form and keeps its check when b is clicked.
TEST_F(StdCtrlsTest, RadioButtonsOfOneParentExcludeEachOther) {
  auto* panel = Make<TPanel>(10, 10, 200, 100);
  auto* a = Make<TRadioButton>(5, 5, 100, 17, panel);
  auto* b = Make<TRadioButton>(5, 25, 100, 17, panel);
  auto* other = Make<TRadioButton>(220, 10, 100, 17);
  form->Show();
  Pump();
  std::vector<TObject*> clicked;
  // Records the senders and not just a count, so the order is checked too, and that a sends
  // nothing when the click on b unchecks it.
  for (TRadioButton* r : {a, b, other}) r->OnClick = [&](TObject* s) { clicked.push_back(s); };
  a->SetCheckedValue(true);
  other->SetCheckedValue(true);
  OperatorClick(b);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(other->Checked());  // another parent
  // Only the button that became checked clicks.
  EXPECT_EQ(clicked, (std::vector<TObject*>{a, other, b}));
  // Clicking a button that is already checked changes nothing, so the record stays at three
  // entries.
  OperatorClick(b);
  EXPECT_EQ(clicked.size(), 3u);
}

TEST_F(StdCtrlsTest, EditTextSelectionAndChangeEvents) {
  auto* edit = Make<TEdit>(10, 10, 150, 21);
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->SetText("stored");
  EXPECT_EQ(changes, 1);  // a change by code before the window exists
  // The window taking the stored text is no change.
  form->Show();
  Pump();
  EXPECT_EQ(changes, 1);
  // From here the count covers a live window: 1 for the new text, still 1 for the same text again,
  // 2 after the selection is replaced.
  changes = 0;
  EXPECT_EQ(edit->Text(), "stored");
  edit->SetText("显示墙 wall");
  EXPECT_EQ(changes, 1);
  edit->SetText("显示墙 wall");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(edit->Text(), "显示墙 wall");
  // Positions and lengths count characters, not bytes: start 1 and length 2 pick the second and
  // third characters, though each takes several bytes in the string.
  edit->SetSelStart(1);
  edit->SetSelLength(2);
  EXPECT_EQ(edit->SelText(), "示墙");
  edit->SetSelText("X");
  EXPECT_EQ(edit->Text(), "显X wall");
  EXPECT_EQ(changes, 2);
  edit->SelectAll();
  EXPECT_EQ(edit->SelLength(), 7);
  edit->ClearSelection();
  EXPECT_EQ(edit->Text(), "");

  // Typed text respects MaxLength and ReadOnly.
  edit->SetMaxLength(3);
  // Injected input goes to the window with the focus, so the edit must have it first. The edit is
  // empty by now, so the limit of 3 lets "abc" in and drops the rest.
  edit->SetFocus();
  Headless().InjectText("abcdef");
  Pump();
  EXPECT_EQ(edit->Text(), "abc");
  edit->SetReadOnly(true);
  // Backspace would remove the c if the read-only edit accepted it.
  Headless().InjectKey(win::VK_BACK, true);
  Headless().InjectKey(win::VK_BACK, false);
  Pump();
  EXPECT_EQ(edit->Text(), "abc");
}

// A line added before the window exists must still be there when a second one is added to the live
// window.
TEST_F(StdCtrlsTest, MemoLinesStayInStepWithTheWindow) {
  auto* memo = Make<TMemo>(10, 10, 200, 100);
  memo->Lines()->Add("->C6,11,FF,5A,01,BB");
  form->Show();
  Pump();
  int changes = 0;
  memo->OnChange = [&](TObject*) { ++changes; };
  memo->Lines()->Add("second");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(memo->Text(), "->C6,11,FF,5A,01,BB\r\nsecond");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Strings(1), "second");
  memo->Lines()->Delete(0);
  EXPECT_EQ(memo->Text(), "second");
  // A lone LF and a CR LF both end a line on the way in, and reading back gives CR LF for both.
  memo->Lines()->SetText("a\nb\r\nc");
  EXPECT_EQ(memo->Lines()->Count(), 3);
  EXPECT_EQ(memo->Text(), "a\r\nb\r\nc");
  // x is the column and y the line, both from zero, so this places the caret behind the single
  // character of the third line.
  memo->SetCaretPos(win::POINT{1, 2});
  EXPECT_EQ(memo->CaretPos().x, 1);
  EXPECT_EQ(memo->CaretPos().y, 2);
  memo->Lines()->Clear();
  EXPECT_EQ(memo->Lines()->Count(), 0);
}

TEST_F(StdCtrlsTest, RadioGroupItemIndexAndLabeledEditLabel) {
  auto* group = Make<TRadioGroup>(10, 10, 150, 100);
  group->SetCaption("Mode");
  group->Items()->Add("Serial");
  group->Items()->Add("Network");
  group->SetItemIndex(1);
  form->Show();
  Pump();
  EXPECT_TRUE(group->Buttons(1)->Checked());
  // The click goes to the radio button inside the group, and the group's ItemIndex has to follow
  // from it.
  OperatorClick(group->Buttons(0));
  EXPECT_EQ(group->ItemIndex(), 0);
  EXPECT_FALSE(group->Buttons(1)->Checked());
  group->Items()->Delete(1);
  EXPECT_EQ(group->ButtonCount(), 1);

  // The label is a control of its own that the edit must keep in place. On the left, its right
  // edge plus LabelSpacing meets the edit's left at 200; above, its bottom plus LabelSpacing meets
  // the edit's top at 60.
  auto* le = Make<TLabeledEdit>(200, 60, 100, 21);
  le->EditLabel()->SetCaption("IP");
  le->SetLabelPosition(lpLeft);
  EXPECT_EQ(le->EditLabel()->Left() + le->EditLabel()->Width() + le->LabelSpacing(), 200);
  le->SetLabelPosition(lpAbove);
  EXPECT_EQ(le->EditLabel()->Top() + le->EditLabel()->Height() + le->LabelSpacing(), 60);
  // Hiding the edit has to hide the label too, or the caption would be left standing on the form.
  le->SetVisible(false);
  EXPECT_FALSE(le->EditLabel()->Visible());
}

TEST_F(StdCtrlsTest, ListBoxItemsSelectionAndOwnerDrawing) {
  auto* list = Make<TListBox>(10, 10, 150, 100);
  for (const char* s : {"COM1", "COM2", "COM3"}) list->Items()->Add(s);
  list->SetItemIndex(1);
  form->Show();
  Pump();
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(win::SendMessage(list->Handle(), win::LB_GETCOUNT, 0, 0), 3);
  win::RECT r = list->ItemRect(2);
  // One pixel into the last row gives index 2. One pixel past its bottom no item is hit: with true
  // the answer is -1, with false it is 3, the place after the last item.
  EXPECT_EQ(list->ItemAtPos(win::POINT{5, r.top + 1}, true), 2);
  EXPECT_EQ(list->ItemAtPos(win::POINT{5, r.bottom + 1}, true), -1);
  EXPECT_EQ(list->ItemAtPos(win::POINT{5, r.bottom + 1}, false), 3);
  // Items and the choice survive the window being made again.
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(20);
  std::vector<int> drawn;
  list->OnDrawItem = [&](TWinControl*, int index, win::RECT, TOwnerDrawState) { drawn.push_back(index); };
  list->Items()->Add("COM4");
  // One Pump must draw the four rows in order, each once. At 20 pixels a row they need 80 and fit
  // the list's height of 100, so none is left out.
  list->Invalidate();
  Pump();
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(list->Items()->Count(), 4);
  EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(list->ItemRect(1).bottom - list->ItemRect(1).top, 20);
  list->Items()->Delete(0);
  EXPECT_EQ(win::SendMessage(list->Handle(), win::LB_GETCOUNT, 0, 0), 3);
}

TEST_F(StdCtrlsTest, VariableListBoxAsksItsMeasureEventForEachRow) {
  // Two lists on one parent: each row's measure must reach the list it belongs to.
  auto* tall = Make<TListBox>(10, 10, 150, 100);
  auto* other = Make<TListBox>(170, 10, 150, 100);
  std::vector<int> asked, otherAsked;
  tall->SetStyle(lbOwnerDrawVariable);
  tall->OnMeasureItem = [&](TWinControl*, int index, int& height) {
    asked.push_back(index);
    // The rows get heights of 10, 15 and 20, so the check on row 2 shows that the answer for that
    // very index was used.
    height = 10 + 5 * index;
  };
  other->SetStyle(lbOwnerDrawVariable);
  other->OnMeasureItem = [&](TWinControl*, int index, int&) { otherAsked.push_back(index); };
  form->Show();
  Pump();
  // The rows are added after the form shows, so each one reaches a live window and asks for the
  // height of the new row alone.
  for (const char* s : {"a", "b", "c"}) tall->Items()->Add(s);
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(otherAsked.empty());
  EXPECT_EQ(tall->ItemRect(2).bottom - tall->ItemRect(2).top, 20);
}

TEST_F(StdCtrlsTest, ComboBoxItemIndexShowsTheItemAndSelectionFiresEvents) {
  auto* combo = Make<TComboBox>(10, 10, 150, 21);
  combo->Items()->Add("9600");
  combo->Items()->Add("115200");
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "115200");
  form->Show();
  Pump();
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), "115200");
  int changes = 0, selects = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  combo->SetItemIndex(0);  // by code: no event
  EXPECT_EQ(combo->Text(), "9600");
  EXPECT_EQ(changes, 0);
  // Only the notification is sent and the selection does not move, so this checks which event
  // fires, not the text.
  win::SendMessage(win::GetParent(combo->Handle()), win::WM_COMMAND,
                   static_cast<win::WPARAM>(win::CBN_SELCHANGE) << 16, reinterpret_cast<win::LPARAM>(combo->Handle()));
  EXPECT_EQ(changes, 1);  // without OnSelect the selection is a change
  // Once OnSelect has a handler, it takes the selection in place of OnChange, whose count stays at
  // 1.
  combo->OnSelect = [&](TObject*) { ++selects; };
  win::SendMessage(win::GetParent(combo->Handle()), win::WM_COMMAND,
                   static_cast<win::WPARAM>(win::CBN_SELCHANGE) << 16, reinterpret_cast<win::LPARAM>(combo->Handle()));
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(changes, 1);
  // The list has two items, so 7 is out of range and ends as no selection with an empty field.
  combo->SetItemIndex(7);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
}

// The dropped list as the screen shows it: a frame of rows below the field, and whether a scroll
// bar runs down its side.
class ComboListTest : public StdCtrlsTest {
 protected:
  TComboBox* MakeList(int items) {
    auto* combo = Make<TComboBox>(10, 10, 150, 21);
    combo->SetStyle(csDropDownList);
    AddItems(combo, items);
    return combo;
  }
  static void AddItems(TComboBox* combo, int items) {
    // The start is read once, before the loop, because the count grows with each Add. With 3 items
    // present, 17 more become Input 4 to Input 20.
    for (int i = 0, from = combo->Items()->Count(); i < items; ++i) combo->Items()->Add("Input " + std::to_string(from + i + 1));
  }
  // Opens the list with a click and measures it from the pixels below the field. The list must be
  // closed beforehand, as the click has to open it, and it is left open for the caller to close
  // with Escape. An empty shot name takes no screenshot.
  testsupport::DroppedList Drop(TComboBox* combo, const std::string& shot) {
    ClickAt(At(combo, 20, 10));
    EXPECT_TRUE(win::SendMessage(combo->Handle(), win::CB_GETDROPPEDSTATE, 0, 0));
    if (!shot.empty()) {
      EXPECT_TRUE(Headless().SaveScreenshot(testsupport::ArtifactPath(shot)));
    }
    win::RECT field;
    win::GetWindowRect(combo->Handle(), &field);
    const testsupport::DroppedList list =
        testsupport::DroppedListOnScreen([this](int x, int y) { return ScreenPixel(x, y); }, field);
    // What the combo box reports of its dropped list is what shows.
    win::RECT reported{};
    win::SendMessage(combo->Handle(), win::CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<win::LPARAM>(&reported));
    EXPECT_EQ(reported.bottom, field.bottom + list.height);
    return list;
  }
  // Two pixels of the measured height belong to the frame: with rows of 16 pixels, a height of 50
  // would be three rows. The remainder is checked first because the division alone would hide a
  // row that is cut off.
  static int Rows(TComboBox* combo, const testsupport::DroppedList& list) {
    const auto itemH = static_cast<int>(win::SendMessage(combo->Handle(), win::CB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ((list.height - 2) % itemH, 0) << "a list of whole rows in its frame";
    return (list.height - 2) / itemH;
  }
};

// Whatever height the combo box was made with, its list drops as many rows as it has items, up
// to DropDownCount, and scrolls the rest.
TEST_F(ComboListTest, DropsItsItemsUpToDropDownCount) {
  form->Show();
  Pump();
  struct Case {
    int items;
    int dropDownCount;  // 0: the default, 8
    int rows;
    bool scrollBar;
  };
  // The cases lie on both sides of the limit: 5 items with a count of 5 need no bar, 6 items do.
  // An empty list still drops at the height of one row.
  for (const Case& k : {Case{3, 0, 3, false}, Case{20, 0, 8, true}, Case{0, 0, 1, false}, Case{5, 5, 5, false},
                        Case{6, 5, 5, true}}) {
    SCOPED_TRACE(testing::Message() << k.items << " items, DropDownCount " << k.dropDownCount);
    TComboBox* combo = MakeList(k.items);
    if (k.dropDownCount) {
      // The window is asked for first, so the count is changed on a combo box that already has
      // one.
      combo->Handle();
      combo->SetDropDownCount(k.dropDownCount);
    }
    const testsupport::DroppedList list = Drop(combo, "combo-list-" + std::to_string(k.items) + "-items.png");
    EXPECT_EQ(Rows(combo, list), k.rows);
    EXPECT_EQ(list.scrollBar, k.scrollBar);
    // The list is closed before its combo box is deleted, and the combo box has to go because the
    // next case puts its own at the same place.
    Key(win::VK_ESCAPE);
    delete combo;
  }
}

TEST_F(ComboListTest, TheNextDropTakesTheItemsAndDropDownCountAsTheyAreThen) {
  TComboBox* combo = MakeList(3);
  form->Show();
  Pump();
  EXPECT_EQ(Rows(combo, Drop(combo, "")), 3);
  // Changed while the list shows.
  AddItems(combo, 17);
  combo->SetDropDownCount(10);
  // There are now 20 items and a count of 10. The list has to close first, so that the next click
  // opens it anew with these values.
  Key(win::VK_ESCAPE);
  testsupport::DroppedList list = Drop(combo, "");
  EXPECT_EQ(Rows(combo, list), 10);
  EXPECT_TRUE(list.scrollBar);
  Key(win::VK_ESCAPE);
  // Changed while it is closed.
  combo->Clear();
  AddItems(combo, 2);
  // The count of 10 still holds, but two items need just two rows and no bar.
  list = Drop(combo, "");
  EXPECT_EQ(Rows(combo, list), 2);
  EXPECT_FALSE(list.scrollBar);
  Key(win::VK_ESCAPE);
}

TEST_F(StdCtrlsTest, BitBtnKindsBringCaptionAndModalResult) {
  auto* ok = Make<TBitBtn>(10, 10, 90, 30);
  ok->SetKind(TBitBtn::bkOK);
  EXPECT_EQ(ok->Caption(), "OK");
  EXPECT_EQ(ok->ModalResult(), mrOk);
  auto* custom = Make<TBitBtn>(110, 10, 90, 30);
  custom->SetCaption("连接串口/无线");
  int clicks = 0;
  custom->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  Pump();
  // The custom button goes first, while the form's result is still mrNone; after the click on OK
  // this could no longer be checked.
  OperatorClick(custom);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(form->ModalResult(), mrNone);
  OperatorClick(ok);
  EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(StdCtrlsTest, ScrollBoxScrollsChildrenThatDoNotFit) {
  auto* box = Make<TScrollBox>(10, 10, 200, 100);
  auto* far = Make<TPanel>(20, 150, 100, 40, box);
  form->Show();
  Pump();
  win::SCROLLINFO si;
  si.fMask = win::SIF_RANGE;
  EXPECT_TRUE(win::GetScrollInfo(box->Handle(), win::SB_VERT, &si));
  // The child ends at 150 + 40 = 190, and the range starts at zero and includes its last position,
  // so the maximum is 189.
  EXPECT_EQ(si.nMax, 189);
  box->ScrollInView(far);
  EXPECT_GT(box->ScrollPos().y, 0);
  win::RECT client;
  win::GetClientRect(box->Handle(), &client);
  // Top() counts from the visible area and shifts with scrolling. The two bottoms meet exactly, so
  // the box scrolls just far enough to show the whole child.
  EXPECT_EQ(far->Top() + far->Height(), client.bottom);
  win::SendMessage(box->Handle(), win::WM_VSCROLL, win::SB_TOP, 0);
  EXPECT_EQ(box->ScrollPos().y, 0);
  EXPECT_EQ(far->Top(), 150);
}

// The form is not shown in this test: the label measures its caption and the image works out its
// rectangle while hidden.
TEST_F(StdCtrlsTest, LabelSizesToItsCaptionAndImagePlacesItsPicture) {
  auto* label = Make<TLabel>(100, 10, 10, 10);
  label->SetCaption("Screen wall");
  int w = label->Width();
  EXPECT_GT(w, 30);
  label->SetCaption("Screen wall 2");
  EXPECT_GT(label->Width(), w);
  // A right-aligned label keeps its right edge as it grows.
  label->SetAlignment(taRightJustify);
  int right = label->Left() + label->Width();
  label->SetCaption("Screen wall 23");
  EXPECT_EQ(label->Left() + label->Width(), right);

  // The bitmap is 40 by 20 in an image of 100 by 100. Centred, it starts at (100 - 40) / 2 = 30
  // and (100 - 20) / 2 = 40. With its shape kept, the smaller of 100 / 40 and 100 / 20 is 2.5,
  // which gives 100 by 50 and, centred, a top of 25.
  struct Case {
    bool stretch, proportional, center;
    win::RECT expected;
  } cases[] = {
      {false, false, false, {0, 0, 40, 20}},  // as it is, top-left
      {false, false, true, {30, 40, 70, 60}},  // as it is, centred
      {true, false, false, {0, 0, 100, 100}},  // filling the image
      {true, true, false, {0, 0, 100, 50}},    // as large as fits, its shape kept
      {true, true, true, {0, 25, 100, 75}},
  };
  auto* image = Make<TImage>(10, 10, 100, 100);
  auto* bmp = new TBitmap;
  bmp->SetWidth(40);
  bmp->SetHeight(20);
  image->Picture()->SetGraphic(bmp);
  // The test still owns the bitmap after SetGraphic and frees it before the cases run, so DestRect
  // has to work from what the picture kept.
  delete bmp;
  for (const Case& c : cases) {
    image->SetStretch(c.stretch);
    image->SetProportional(c.proportional);
    image->SetCenter(c.center);
    win::RECT r = image->DestRect();
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST_F(StdCtrlsTest, SampleFormScreenshot) {
  form->SetColor(clBtnFace);
  auto* label = Make<TLabel>(10, 10, 0, 0);
  label->SetCaption("&Label: 显示墙");
  auto* edit = Make<TEdit>(10, 30, 140, 21);
  edit->SetText("192.168.1.200");
  auto* le = Make<TLabeledEdit>(170, 30, 80, 21);
  le->EditLabel()->SetCaption("Port");
  le->SetText("8899");
  auto* memo = Make<TMemo>(10, 60, 240, 70);
  memo->SetScrollBars(ssVertical);
  memo->Lines()->Add("->C6,11,FF,5A,01,BB");
  memo->Lines()->Add("->C6,12,FF,5A,01,BB");
  auto* button = Make<TButton>(270, 10, 80, 25);
  button->SetCaption("Connect");
  auto* check = Make<TCheckBox>(270, 45, 120, 17);
  check->SetCaption("Own port");
  check->SetCheckedValue(true);
  auto* radio = Make<TRadioButton>(270, 70, 120, 17);
  radio->SetCaption("Serial");
  radio->SetCheckedValue(true);
  auto* group = Make<TGroupBox>(400, 10, 140, 80);
  group->SetCaption("Group");
  auto* rg = Make<TRadioGroup>(400, 100, 140, 70);
  rg->SetCaption("Language");
  rg->Items()->Add("中文");
  rg->Items()->Add("English");
  rg->SetItemIndex(0);
  auto* panel = Make<TPanel>(10, 140, 240, 40);
  panel->SetCaption("Panel");
  panel->SetBevelInner(bvLowered);
  auto* bevel = Make<TBevel>(270, 100, 120, 40);
  bevel->SetShape(bsFrame);
  auto* shape = Make<TShape>(270, 150, 40, 30);
  shape->SetShape(stEllipse);
  shape->Brush()->SetColor(clYellow);
  auto* image = Make<TImage>(320, 150, 64, 32);
  auto* bmp = new TBitmap;
  bmp->SetWidth(32);
  bmp->SetHeight(16);
  bmp->Canvas()->Brush()->SetColor(clBlue);
  bmp->Canvas()->FillRect(win::RECT{0, 0, 32, 16});
  bmp->Canvas()->Brush()->SetColor(clRed);
  // The red block stands in the middle of the blue one, and the image is twice the bitmap's size,
  // so a wrong stretch shows in the screenshot.
  bmp->Canvas()->FillRect(win::RECT{8, 4, 24, 12});
  image->Picture()->SetGraphic(bmp);
  delete bmp;
  image->SetStretch(true);
  auto* bitbtn = Make<TBitBtn>(10, 190, 110, 30);
  bitbtn->SetCaption("开机");
  auto* glyph = new TBitmap;
  glyph->SetWidth(16);
  glyph->SetHeight(16);
  glyph->Canvas()->Brush()->SetColor(clFuchsia);
  glyph->Canvas()->FillRect(win::RECT{0, 0, 16, 16});
  glyph->Canvas()->Brush()->SetColor(clGreen);
  glyph->Canvas()->FillRect(win::RECT{3, 3, 13, 13});
  bitbtn->SetGlyph(glyph);
  delete glyph;
  auto* okBtn = Make<TBitBtn>(130, 190, 90, 30);
  okBtn->SetKind(TBitBtn::bkOK);
  auto* list = Make<TListBox>(400, 180, 140, 50);
  list->Items()->Add("COM1");
  list->Items()->Add("COM2");
  list->SetItemIndex(0);
  auto* combo = Make<TComboBox>(270, 185, 120, 21);
  combo->Items()->Add("9600");
  combo->SetItemIndex(0);
  auto* grid = Make<TStringGrid>(10, 240, 530, 150);
  grid->SetColCount(4);
  grid->SetRowCount(4);
  grid->SetFixedColor(clMedGray);
  grid->SetColor(clCream);
  // The columns take 16 + 3 * 160 = 496 pixels and the rows 14 + 3 * 40 = 134. Both fit the grid's
  // 530 by 150, so the last cell is in view for the colour check below.
  grid->SetColWidths(0, 16);
  grid->SetRowHeights(0, 14);
  for (int c = 1; c < 4; ++c) {
    grid->SetColWidths(c, 160);
    grid->SetCells(c, 0, std::to_string(c));
  }
  for (int r = 1; r < 4; ++r) {
    grid->SetRowHeights(r, 40);
    grid->SetCells(0, r, std::to_string(r));
  }
  grid->SetCells(1, 1, "HDMI1");
  // The selection ends at column 2 and row 2, which leaves cell 3, 3 in the plain data colour.
  grid->SetSelection(TGridRect{1, 1, 2, 2});
  form->Show();
  Pump();
  // Texts given before the windows existed are in them.
  EXPECT_EQ(edit->Text(), "192.168.1.200");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  ASSERT_TRUE(Headless().SaveScreenshot(testsupport::ArtifactPath("stdcontrols-sample.png")));
  // The panel's face and the grid's fixed and data colours are where they belong.
  win::POINT p = At(panel, 120, 8);
  win::COLORREF face = win::GetSysColor(win::COLOR_BTNFACE);
  // A COLORREF keeps red in its low byte, while the screen pixel has blue there, so the outer
  // bytes change places and green stays: 0x00112233 becomes 0x00332211.
  EXPECT_EQ(ScreenPixel(p.x, p.y), ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF));
  win::RECT cell = grid->CellRect(3, 3);
  // The cell has no text, and three pixels in from its corner the point is clear of the grid line.
  p = At(grid, cell.right - 3, cell.bottom - 3);
  EXPECT_EQ(ScreenPixel(p.x, p.y), static_cast<std::uint32_t>(0xFFFBF0));  // cream, 0x00RRGGBB
}

}  // namespace
