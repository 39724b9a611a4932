// Toolbar definitions: their rules and docking state, rows, showing, the main menu, caption
// buttons, merging, resetting, assigning, the form description and the layout section.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/classes/FormDescription.h"
#include "platform/classes/Strings.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/MessageBox.h"
#include "tests/ui/bars/BarItemFixture.h"
#include "ui/bars/BarScreenTips.h"
#include "ui/bars/BarStrings.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/core/Core.h"
#include "ui/foundation/core/ObjectLinks.h"

namespace {

using namespace win;
using namespace dxBarStrs;

using bartest::TOtherForm;

// Each test starts from an empty manager M on the fixture's form, adds toolbars through NewBar,
// changes them through their setters and checks what the manager, the dock sites and the toolbars'
// windows make of it. Toolbars of one manager affect each other through shared state: captions,
// the main menu, dock rows and merge lists. The order in which a test creates them therefore
// matters to its later checks.
class BarsTest : public BarItemFixture {
 protected:
  void SetUp() override {
    BarItemFixture::SetUp();
    // The names of the form and the manager are part of what is tested: toolbars are named after
    // the manager, and the layout sections start with "MainForm.BarManager1.".
    Form->SetName("MainForm");
    M = NewCountingManager();
    M->SetName("BarManager1");
  }
  TdxBar* NewBar(const String& Caption) {
    TdxBar* bar = M->Bars()->Add();
    bar->SetCaption(Caption);
    return bar;
  }
  // Writes each link's item name followed by a space, so two links give "Save Open " with the
  // trailing space and no links give an empty string. A link without an item shows as "-".
  static String Links(TdxBar* Bar) {
    String names;
    for (int i = 0; i < Bar->ItemLinks()->Count(); ++i)
      names += (Bar->ItemLinks()->Items(i)->Item() ? Bar->ItemLinks()->Items(i)->Item()->Name() : "-") + " ";
    return names;
  }
  // Runs the call and returns the message of an EdxException, or "(none)" when the call returns
  // normally. Other exception types pass through and fail the test.
  static String ExceptionText(const std::function<void()>& Call) {
    try {
      Call();
    } catch (const EdxException& E) {
      return E.Message();
    }
    return "(none)";
  }

  TCountingBarManager* M = nullptr;
};

TEST_F(BarsTest, NamesDefaultsAndTheRulesOfTheValues) {
  TdxBar* bar = NewBar("Standard");
  EXPECT_EQ(bar->Name(), "BarManager1Bar1");
  EXPECT_EQ(bar->Owner(), Form);
  // This second toolbar stays in the list without a caption. It is Items(1) in the check of
  // NextBar at the end.
  EXPECT_EQ(M->Bars()->Add()->Name(), "BarManager1Bar2");
  EXPECT_EQ(M->Bars()->DockZoneMargin(), 23);
  EXPECT_TRUE(bar->AllowClose());
  EXPECT_EQ(bar->BorderStyle(), bbsSingle);
  EXPECT_EQ(bar->DockedDockingStyle(), dsTop);
  EXPECT_EQ(bar->Color(), clDefault);
  EXPECT_EQ(bar->AlphaBlendValue(), 255);

  // Docked positions and the row are cut off at 0, while floating positions keep negative values.
  bar->SetDockedLeft(-5);
  bar->SetDockedTop(-7);
  bar->SetFloatLeft(-5);
  bar->SetFloatTop(-7);
  bar->SetRow(-3);
  EXPECT_EQ(bar->DockedLeft(), 0);
  EXPECT_EQ(bar->DockedTop(), 0);
  EXPECT_EQ(bar->FloatLeft(), -5);
  EXPECT_EQ(bar->FloatTop(), -7);
  EXPECT_EQ(bar->Row(), 0);

  // A toolbar can move as long as one style is left to it. Its own set and the manager's set can
  // each forbid all five, so the toolbar's set is emptied before the manager's is tried alone.
  // With just dsNone forbidden the four sides remain.
  const TdxBarDockingStyles all{dsNone, dsLeft, dsTop, dsRight, dsBottom};
  EXPECT_TRUE(bar->CanMove());
  bar->SetNotDocking(all);
  EXPECT_FALSE(bar->CanMove());
  bar->SetNotDocking({});
  M->SetNotDocking(all);
  EXPECT_FALSE(bar->CanMove());
  M->SetNotDocking({dsNone});
  EXPECT_TRUE(bar->CanMove());

  // The refusal is silent: the setter raises nothing and the old caption stays.
  TdxBar* other = NewBar("Tools");
  other->SetCaption("Standard");
  EXPECT_EQ(other->Caption(), "Tools") << "a caption in use is refused";
  other->SetCaption("STANDARD");
  EXPECT_EQ(other->Caption(), "STANDARD") << "captions compare exactly";

  // This form has no owner, so the test frees it itself, and its manager and dock control go with
  // it. The site belongs to another manager, which is why both setters leave the toolbar without a
  // dock control.
  auto* otherForm = new TOtherForm(nullptr);
  auto* otherManager = new TdxBarManager(otherForm);
  auto* foreignSite = new TdxBarDockControl(otherForm);
  foreignSite->SetBarManager(otherManager);
  bar->SetDockControl(foreignSite);
  bar->SetDockedDockControl(foreignSite);
  EXPECT_EQ(bar->DockControl(), nullptr);
  EXPECT_EQ(bar->DockedDockControl(), nullptr);
  TObject::Free(otherForm);

  // A locked name keeps the name and records the new one.
  bar->SetNameLocked(true);
  bar->SetName("Renamed");
  bar->SetNameLocked(false);
  EXPECT_EQ(bar->Name(), "BarManager1Bar1");
  EXPECT_EQ(bar->OldName(), "Renamed");

  // The list holds "Standard", the toolbar without a caption and "STANDARD", in that order, so the
  // last one leads back to the first.
  EXPECT_EQ(bar->NextBar(), M->Bars()->Items(1));
  EXPECT_EQ(other->NextBar(), bar) << "wraps";
}

TEST_F(BarsTest, MainMenuTakesTheFlagWholeRowAndMultiLine) {
  TdxBar* first = NewBar("Menu 1");
  TdxBar* second = NewBar("Menu 2");
  first->SetIsMainMenu(true);
  EXPECT_EQ(M->MainMenuBar(), first);
  // Moving the flag changes two toolbars, the old main menu and the new one, yet the counter may
  // rise by just one.
  const int refreshes = M->Refreshes;
  second->SetIsMainMenu(true);
  EXPECT_EQ(M->Refreshes, refreshes + 1) << "inside one update bracket";
  // The old main menu loses the whole row and the multiple lines together with the flag, though
  // nobody reset them.
  EXPECT_FALSE(first->IsMainMenu());
  EXPECT_FALSE(first->WholeRow());
  EXPECT_FALSE(first->MultiLine());
  EXPECT_TRUE(second->IsMainMenu());
  EXPECT_EQ(M->MainMenuBar(), second);
  EXPECT_TRUE(second->WholeRow());
  EXPECT_TRUE(second->MultiLine());
  second->SetMultiLine(false);
  EXPECT_TRUE(second->MultiLine()) << "the main menu keeps its lines";
  EXPECT_FALSE(second->IsClosable());
  // The manager must drop its pointer when the main menu toolbar is freed, or MainMenuBar would
  // return a dangling one.
  TObject::Free(second);
  EXPECT_EQ(M->MainMenuBar(), nullptr);
}

TEST_F(BarsTest, DockingStyleAndSitesFollowEachOtherWithOneEventEach) {
  Form->HandleNeeded();
  auto* site = new TdxBarDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(M);
  // The alignment decides the style a toolbar takes from this site: dalLeft gives dsLeft below.
  site->SetAlign(dalLeft);
  TdxBar* bar = NewBar("Standard");
  // Both counters run through the whole test, so each expected number includes the events of the
  // earlier steps.
  int styleEvents = 0, visibleEvents = 0;
  M->OnBarDockingStyleChange = [&](TdxBarManager*, TdxBar*) { ++styleEvents; };
  M->OnBarVisibleChange = [&](TdxBarManager*, TdxBar*) { ++visibleEvents; };

  bar->SetDockingStyle(dsTop);
  EXPECT_EQ(bar->RealDockControl(), M->Bars()->DockControls(dsTop));
  bar->SetVisible(true);
  bar->SetVisible(true);
  EXPECT_EQ(visibleEvents, 1) << "once per real change";
  ASSERT_NE(bar->Control(), nullptr);
  EXPECT_EQ(bar->Control()->DockControl(), M->Bars()->DockControls(dsTop));
  EXPECT_EQ(bar->Control()->Parent(), M->Bars()->DockControls(dsTop));

  // Setting the site changes the style from dsTop to dsLeft, which is the second style event after
  // the first SetDockingStyle(dsTop). The window moves to the new site within the same call.
  bar->SetDockControl(site);
  EXPECT_EQ(bar->DockingStyle(), dsLeft) << "the site's style";
  EXPECT_EQ(bar->Control()->DockControl(), site);
  EXPECT_EQ(bar->Control()->Parent(), site);
  EXPECT_EQ(styleEvents, 2);
  EXPECT_EQ(visibleEvents, 1) << "hidden and shown for the change without events";

  // Floating and having a dock control exclude each other, so dsNone clears the site as well.
  bar->SetDockingStyle(dsNone);
  EXPECT_EQ(bar->DockControl(), nullptr);
  EXPECT_EQ(bar->RealDockControl(), nullptr);
  EXPECT_EQ(bar->Control()->DockingStyle(), dsNone);
  EXPECT_EQ(bar->ItemLinks()->CollapsedCount(), -1);

  // A built-in site counts as none; a stand-alone one is taken.
  bar->SetDockingStyleAndControl(dsBottom, M->Bars()->DockControls(dsBottom));
  EXPECT_EQ(bar->DockingStyle(), dsBottom);
  EXPECT_EQ(bar->DockControl(), nullptr);
  bar->SetDockingStyleAndControl(dsLeft, site);
  EXPECT_EQ(bar->DockControl(), site);

  // Hiding removes the toolbar's window, so Control() is null until the next show. This is the
  // second visibility event; the docking changes in between added none.
  bar->SetVisible(false);
  EXPECT_EQ(bar->Control(), nullptr);
  EXPECT_EQ(visibleEvents, 2);
}

TEST_F(BarsTest, RowsAppendOneRowOutsideRestoringAndAreClampedWhileRestoring) {
  TdxBar* a = NewBar("A");
  TdxBar* b = NewBar("B");
  TdxDockControl* top = M->Bars()->DockControls(dsTop);
  a->SetDockingStyle(dsTop);
  b->SetDockingStyle(dsTop);
  a->SetRow(0);
  b->SetRow(1);
  ASSERT_EQ(top->RowCount(), 2);
  TdxBar* c = NewBar("C");
  c->SetDockingStyle(dsTop);
  // With two rows present, index 10 becomes index 2, the first one after the last row.
  c->SetRow(10);
  EXPECT_EQ(top->RowCount(), 3) << "a new last row, not the eleventh";
  EXPECT_EQ(c->Row(), 2);
  // Leaving a row that empties deletes it.
  b->SetRow(0);
  EXPECT_EQ(top->RowCount(), 2);
  EXPECT_EQ(c->Row(), 1);

  // While positions are restored rows are appended up to the index, within the toolbar count.
  for (TdxBar* bar : {a, b, c}) bar->LeaveDockRow();
  // These two raise the toolbar count to five, which sets the highest row index to 4. They dock at
  // the bottom and so take no row at the top.
  NewBar("D")->SetDockingStyle(dsBottom);
  NewBar("E")->SetDockingStyle(dsBottom);
  ASSERT_EQ(top->RowCount(), 0);
  // The open update is what makes SetRow treat the index as a restored position: row 3 on an empty
  // site creates rows 0 to 3 instead of a single one.
  M->BeginUpdate();
  a->SetRow(3);
  EXPECT_EQ(top->RowCount(), 4);
  EXPECT_EQ(a->Row(), 3);
  // Without the limit this index would ask for two billion rows.
  b->SetRow(2000000000);
  EXPECT_EQ(b->Row(), 4) << "five toolbars: clamped to the last possible row";
  EXPECT_EQ(top->RowCount(), 5);
  // Of the five rows just 3 and 4 hold a toolbar, so closing the update deletes the other three.
  M->EndUpdate();
  EXPECT_EQ(top->RowCount(), 2) << "the empty rows go with the update";
}

TEST_F(BarsTest, CaptionButtonsStatesAndHits) {
  TdxBar* bar = NewBar("Floating");
  TdxBarCaptionButtons* buttons = bar->CaptionButtons();
  // The rectangles run from 10 to 28, 30 to 48 and 50 to 68 horizontally, with gaps of 2 between
  // them. The x values 15, 35 and 55 used below thus hit buttons 0, 1 and 2, while 5 and 200 hit
  // none.
  for (int i = 0; i < 3; ++i) buttons->Add()->SetRect(TRect(10 + 20 * i, 2, 28 + 20 * i, 18));
  TdxBarCaptionButton* disabled = buttons->Items(1);
  disabled->SetEnabled(false);
  EXPECT_EQ(disabled->State(), dxBarCaptionButtonDisabled);
  EXPECT_EQ(buttons->ButtonAtPoint(TPoint(35, 5)), -1) << "a disabled button is never found";
  EXPECT_EQ(buttons->ButtonAtPoint(TPoint(55, 5)), 2);
  EXPECT_EQ(buttons->ButtonAtPoint(TPoint(5, 5)), -1);
  EXPECT_EQ(buttons->Bounds(), TRect(10, 2, 68, 18));

  // Each row gives a mouse position, whether the mouse is pressed, and the expected state of the
  // three buttons: 2 under the mouse, 4 when pressed there, 1 for the disabled button and 0
  // otherwise. The disabled button keeps 1 even when pressed at x 35.
  struct {
    TPoint At;
    bool Pressed;
    int States[3];
  } rows[] = {
      {{15, 5}, false, {2, 1, 0}},
      {{15, 5}, true, {4, 1, 0}},
      {{35, 5}, true, {0, 1, 0}},
      {{55, 5}, false, {0, 1, 2}},
      {{200, 5}, true, {0, 1, 0}},
  };
  for (const auto& row : rows) {
    buttons->UpdateStates(row.At, row.Pressed);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons->Items(i)->State(), row.States[i]) << row.At.X << " button " << i;
  }
  // The mouse is at x 200, away from all buttons, so the hot state can come from the keyboard
  // selection alone.
  buttons->Items(0)->SetKeyboardSelected(true);
  buttons->UpdateStates(TPoint(200, 5), false);
  EXPECT_EQ(buttons->Items(0)->State(), dxBarCaptionButtonHot) << "selected by keyboard";
  disabled->SetEnabled(true);
  EXPECT_EQ(disabled->State(), dxBarCaptionButtonNormal);

  // A screen tip freed elsewhere is dropped.
  auto* repository = new TdxBarScreenTipRepository(Form);
  TdxBarScreenTip* tip = repository->Items()->Add();
  buttons->Items(2)->SetScreenTip(tip);
  TObject::Free(tip);
  EXPECT_EQ(buttons->Items(2)->ScreenTip(), nullptr);
}

// The checks build on one another: the single successful merge of Source into Target sets up the
// errors after it, and a refused call must leave that state as it was.
TEST_F(BarsTest, MergeAndUnmergeErrorsInOrder) {
  TdxBar* t = NewBar("Target");
  TdxBar* b = NewBar("Source");
  TdxBar* c = NewBar("Other");
  TdxBar* d = NewBar("Fourth");
  b->ItemLinks()->AddItem(NewItem(M, "Open"));
  t->ItemLinks()->AddItem(NewItem(M, "Save"));

  EXPECT_EQ(ExceptionText([&] { t->Merge(nullptr); }), "You cannot merge with the specified toolbar");
  EXPECT_EQ(ExceptionText([&] { t->Merge(t); }), "You cannot merge with the specified toolbar");
  t->Merge(b);
  // The target's own links come first and those of the merged toolbar follow.
  EXPECT_EQ(Links(t), "Save Open ");
  EXPECT_EQ(ExceptionText([&] { t->Merge(b); }), "The 'Source' toolbar is already merged with the 'Target' toolbar");
  EXPECT_EQ(ExceptionText([&] { c->Merge(t); }), "The 'Target' toolbar has merged toolbars");
  // Source already belongs to Target, so it cannot take in a toolbar of its own; merging does not
  // nest.
  EXPECT_EQ(ExceptionText([&] { b->Merge(d); }),
            "You cannot merge a toolbar with a toolbar that is already merged");
  EXPECT_EQ(ExceptionText([&] { b->Merge(nullptr); }),
            "You cannot merge a toolbar with a toolbar that is already merged")
      << "the first rule comes first, even for none";
  EXPECT_EQ(ExceptionText([&] { t->Unmerge(t); }), "You cannot unmerge the specified toolbar");
  EXPECT_EQ(ExceptionText([&] { c->Unmerge(b); }), "The 'Source' toolbar is not merged with the 'Other' toolbar");
  EXPECT_EQ(ExceptionText([&] { t->Unmerge(d); }), "(none)") << "merged nowhere: nothing";
  EXPECT_EQ(ExceptionText([&] { d->Unmerge(); }), "(none)");
}

// One toolbar is merged twice in a row without unmerging in between. The visibility it gets back
// must be the one from before the first merge, not the hidden state it had when the second began.
TEST_F(BarsTest, MergingHidesAndUnmergingGivesTheVisibilityBack) {
  TdxBar* t = NewBar("Target");
  TdxBar* b = NewBar("Source");
  TdxBar* c = NewBar("Other");
  b->ItemLinks()->AddItem(NewItem(M, "Open"));
  b->SetVisible(true);
  c->Merge(b);
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ(Links(c), "Open ");
  // Merged into another toolbar: it leaves the first one without showing in between.
  int shows = 0;
  // Adds one just for events in which the source toolbar is visible, so a brief show between the
  // two targets would be counted while hiding is not.
  M->OnBarVisibleChange = [&](TdxBarManager*, TdxBar* Bar) { shows += Bar == b && Bar->Visible(); };
  t->Merge(b);
  EXPECT_EQ(shows, 0);
  EXPECT_EQ(c->MergeData()->MergedBars().size(), 0u);
  EXPECT_EQ(Links(c), "");
  EXPECT_EQ(b->MergeData()->MergedWith, t);
  // Source was already hidden by the first merge at this point. Recording its visibility anew
  // would store false, and Unmerge would leave it hidden.
  EXPECT_TRUE(b->MergeData()->VisibleBeforeMerging) << "the visibility before the first merge stays";
  t->Unmerge(b);
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(Links(t), "");
  EXPECT_EQ(b->MergeData()->MergedWith, nullptr);

  // The saved merge list forgets a freed toolbar; merging again takes the rest.
  TdxBar* e = NewBar("Extra");
  t->Merge(b);
  t->Merge(e);
  // The list is saved before Unmerge empties the live one, and it survives that call with both
  // entries. RemergeSavedBars uses it up, so its count is 0 afterwards.
  t->MergeData()->SaveMergedBars();
  t->Unmerge();
  EXPECT_EQ(t->MergeData()->SavedMergedBarCount(), 2);
  TObject::Free(e);
  EXPECT_EQ(t->MergeData()->SavedMergedBarCount(), 1);
  t->RemergeSavedBars();
  EXPECT_EQ(t->MergeData()->SavedMergedBarCount(), 0);
  EXPECT_EQ(b->MergeData()->MergedWith, t);
  t->UnmergeBarsOfManager(M);
  EXPECT_EQ(b->MergeData()->MergedWith, nullptr);
}

TEST_F(BarsTest, AToolbarCreatedByMergingGoesWhenEmptiedOrIsKeptHidden) {
  TdxBar* b = NewBar("Source");
  b->ItemLinks()->AddItem(NewItem(M, "Open"));
  TdxBar* kept = NewBar("Kept");
  // The flag is set by hand to put the toolbar in the state of one that a merge created.
  // KeepWhenEmptied then decides between hiding and freeing once the last merged toolbar leaves.
  kept->MergeData()->CreatedByMerging = true;
  kept->SetKeepWhenEmptied(true);
  kept->Merge(b);
  kept->SetVisible(true);
  kept->Unmerge(b);
  EXPECT_FALSE(kept->Visible());
  EXPECT_TRUE(kept->Hidden());
  // Hiding the emptied toolbar records that it was visible until then.
  EXPECT_TRUE(kept->MergeData()->VisibleBeforeHiding);

  TdxBar* made = NewBar("Made");
  made->MergeData()->CreatedByMerging = true;
  made->Merge(b);
  // Unmerge frees the toolbar it is called on, so the pointer must not be used after that call.
  // The scope object reports whether the toolbar still lives without touching it.
  TcxObjectLinkScope alive(made);
  made->Unmerge(b);
  EXPECT_FALSE(alive.Alive()) << "freed once emptied";
  EXPECT_EQ(M->Bars()->Count(), 2);

  // Destroying it while it holds merged toolbars unmerges them without freeing it again.
  TdxBar* again = NewBar("Again");
  again->MergeData()->CreatedByMerging = true;
  again->Merge(b);
  TObject::Free(again);
  EXPECT_EQ(b->MergeData()->MergedWith, nullptr);
  EXPECT_EQ(M->Bars()->Count(), 2);
  // A merged toolbar that goes leaves its target's list.
  kept->Merge(b);
  TObject::Free(b);
  EXPECT_TRUE(kept->MergeData()->MergedBars().empty());
}

// Freeing a visible toolbar first reports the deletion and then hides it, which raises a second
// event. The handler reads the caption buttons and the merge data at that moment, so the
// destructor must hide the toolbar before it releases them.
TEST_F(BarsTest, DeletingAVisibleToolbarWhoseHandlerReadsItsCaptionButtons) {
  TdxBar* bar = NewBar("Floating");
  bar->CaptionButtons()->Add();
  bar->SetVisible(true);
  std::vector<String> events;
  M->OnBarDelete = [&](TdxBarManager*, TdxBar*) { events.push_back("delete"); };
  M->OnBarVisibleChange = [&](TdxBarManager*, TdxBar* Bar) {
    events.push_back("visible " + IntToStr(Bar->CaptionButtons()->Count()) + " " +
                     IntToStr(static_cast<int>(Bar->MergeData()->MergedBars().size())));
  };
  TObject::Free(bar);
  EXPECT_EQ(events, (std::vector<String>{"delete", "visible 1 0"}));
  EXPECT_EQ(M->Bars()->Count(), 0);
}

TEST_F(BarsTest, ResetFindsTheSavedToolbarByCaptionAndAsksFirst) {
  TdxBar* bar = NewBar("Standard");
  TFixtureItem* open = NewItem(M, "Open");
  TFixtureItem* save = NewItem(M, "Save");
  bar->ItemLinks()->AddItem(open);
  bar->SetDockedLeft(40);
  // The designed layout as the manager keeps it.
  TMemIniFile* saved = M->SavedState();
  ASSERT_NE(saved, nullptr);
  const String base = dxBarLayoutSectionBase(M);
  EXPECT_EQ(base, "MainForm.BarManager1.");
  // Builds the saved state by hand: the section "MainForm.BarManager1.Main" says that one toolbar
  // is stored, and "MainForm.BarManager1.Bar0" holds its keys with one link and a docked left of
  // 40.
  saved->WriteInteger(base + "Main", "BarCount", 1);
  bar->SaveToLayout(saved, base + "Bar0", false);
  bar->SetPredefined(true);
  EXPECT_TRUE(bar->CanReset());

  // The toolbar now differs from its saved state in two ways, an extra link and a new position,
  // which lets the test tell a plain reset from a full one.
  bar->ItemLinks()->AddItem(save);
  bar->SetDockedLeft(90);
  std::vector<String> events;
  M->OnBarBeforeReset = [&](TdxBarManager*, TdxBar*) { events.push_back("before " + Links(bar)); };
  M->OnBarAfterReset = [&](TdxBarManager*, TdxBar*) { events.push_back("after " + Links(bar)); };

  // The message box function is a lambda without captures, so the answer and the text it was asked
  // pass through static variables.
  static int answer = IDCANCEL;
  static String asked;
  auto previous = TApplication::SetMessageBoxFunc([](HWND, const String& Text, const String&, int Flags) {
    asked = Text + (Flags == (MB_OKCANCEL | MB_ICONEXCLAMATION) ? " [ok-cancel, exclamation]" : " [?]");
    return answer;
  });
  bar->ResetWithConfirmation();
  EXPECT_EQ(asked, "Are you sure you want to reset the changes made to the 'Standard' toolbar? [ok-cancel, exclamation]");
  EXPECT_EQ(Links(bar), "Open Save ") << "cancelled";
  answer = IDOK;
  bar->ResetWithConfirmation();
  EXPECT_EQ(Links(bar), "Open ");
  EXPECT_EQ(bar->DockedLeft(), 90) << "the toolbar's own keys only with a full reset";
  // The cancelled call left no entry, so neither event is raised before the user agrees. The link
  // lists show that the first event still sees the changed toolbar and the second the restored
  // one.
  EXPECT_EQ(events, (std::vector<String>{"before Open Save ", "after Open "}));

  M->SetUseFullReset(true);
  bar->Reset();
  EXPECT_EQ(bar->DockedLeft(), 40);

  // Renamed after loading: no saved toolbar has its caption.
  bar->ItemLinks()->AddItem(save);
  // The saved section still says "Standard", so the search finds nothing and Reset leaves the
  // added link in place.
  bar->SetCaption("Renamed");
  bar->Reset();
  EXPECT_EQ(Links(bar), "Open Save ");
  // The function is set for the whole application, so the previous one must come back or later
  // tests would run into this lambda.
  TApplication::SetMessageBoxFunc(previous);
}

// The source lives in another manager on another form, so its caption is free in M and the copy
// can take it over.
TEST_F(BarsTest, AssignGivesAnEqualToolbarAndMakesItsWindowOnce) {
  auto* otherForm = new TOtherForm(nullptr);
  auto* other = new TdxBarManager(otherForm);
  TdxBar* source = other->Bars()->Add();
  source->SetCaption("Source");
  source->SetBorderStyle(bbsNone);
  source->SetDockedLeft(12);
  source->SetFloatLeft(-30);
  source->SetFloatClientWidth(120);
  source->SetHidden(true);
  // A bottom dock, a whole row and no border together make the toolbar count as a status bar,
  // which the copy must show too.
  source->SetDockingStyle(dsBottom);
  source->SetWholeRow(true);
  source->SetColor(clRed);
  source->CaptionButtons()->Add()->SetHint("Pin");
  source->SetVisible(true);

  TdxBar* copy = NewBar("Copy");
  int made = 0;
  // Counts the events with a visible toolbar. Assigning many properties one after another could
  // show it repeatedly; one event means that the window is made once.
  M->OnBarVisibleChange = [&](TdxBarManager*, TdxBar* Bar) { made += Bar->Visible(); };
  copy->Assign(source);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(copy->Caption(), "Source");
  EXPECT_EQ(copy->BorderStyle(), bbsNone);
  EXPECT_EQ(copy->DockedLeft(), 0) << "a whole-row toolbar starts its row, and the site's layout writes that back";
  EXPECT_EQ(copy->FloatLeft(), -30);
  EXPECT_EQ(copy->FloatClientWidth(), 120);
  EXPECT_TRUE(copy->Hidden());
  EXPECT_EQ(copy->DockingStyle(), dsBottom);
  EXPECT_TRUE(copy->IsStatusBarLike());
  EXPECT_EQ(copy->Color(), clRed);
  ASSERT_EQ(copy->CaptionButtons()->Count(), 1);
  EXPECT_EQ(copy->CaptionButtons()->Items(0)->Hint(), "Pin");
  EXPECT_TRUE(copy->Visible());
  EXPECT_NE(copy->Control(), nullptr);
  TObject::Free(otherForm);
}

TEST_F(BarsTest, AFloatingToolbarShowsAtItsPlaceOnlyWhileItsFormMayShowIt) {
  TdxBar* bar = NewBar("Floating");
  bar->SetFloatLeft(120);
  bar->SetFloatTop(80);
  bar->SetVisible(true);
  ASSERT_NE(bar->Control(), nullptr);
  EXPECT_EQ(bar->Control()->Left(), 120);
  EXPECT_EQ(bar->Control()->Top(), 80);
  EXPECT_FALSE(bar->Control()->HandleAllocated() && IsWindowVisible(bar->Control()->Handle()))
      << "its form is not shown";
  bar->SetVisible(false);

  Form->Show();
  auto* other = new TOtherForm(nullptr);
  other->Show();
  SetActiveWindow(other->Handle());
  // The following checks mean something just while the form is inactive, so the test stops here if
  // activating the other window did not work.
  ASSERT_FALSE(Form->Active());
  bar->SetVisible(true);
  EXPECT_FALSE(IsWindowVisible(bar->Control()->Handle())) << "hidden with its inactive form";
  bar->SetVisible(false);
  // The option is changed while the toolbar is hidden, and the next show picks it up.
  M->SetHideFloatingBarsWhenInactive(false);
  bar->SetVisible(true);
  EXPECT_TRUE(IsWindowVisible(bar->Control()->Handle()));
  bar->SetFloatLeft(140);
  EXPECT_EQ(bar->Control()->Left(), 140) << "a stored position moves the window";
  bar->SetVisible(false);
  EXPECT_EQ(bar->FloatLeft(), 140) << "hiding writes the position back";
  TObject::Free(other);
}

TEST_F(BarsTest, SizeGripOnlyWhileTheBottomMeetsTheFormsClientBottom) {
  Form->Show();
  TdxBar* bar = NewBar("Status");
  bar->SetBorderStyle(bbsNone);
  bar->SetDockingStyle(dsBottom);
  bar->SetWholeRow(true);
  EXPECT_TRUE(bar->IsStatusBarLike());
  EXPECT_TRUE(bar->ShowsSizeGrip()) << "without a window the other conditions only";
  bar->SetSizeGrip(false);
  EXPECT_FALSE(bar->ShowsSizeGrip());
  bar->SetSizeGrip(true);

  TdxDockControl* site = M->Bars()->DockControls(dsBottom);
  bar->SetVisible(true);
  ASSERT_NE(bar->Control(), nullptr);
  bar->Control()->HandleNeeded();
  EXPECT_TRUE(bar->ShowsSizeGrip()) << "the site lays the window out along the form's bottom";
  // Takes 5 pixels off the height while the top stays at 0, so the window's bottom no longer meets
  // the bottom of its site.
  bar->Control()->SetBounds(0, 0, 100, bar->Control()->Height() - 5);
  EXPECT_FALSE(bar->ShowsSizeGrip()) << "the window ends above its site's bottom";
  // The new layout undoes the shortened window, so the next check depends on the position of the
  // site alone.
  site->RequestLayout();
  site->SetAlign(alTop);
  EXPECT_FALSE(bar->ShowsSizeGrip()) << "the site ends above the form's bottom";
  site->SetAlign(alBottom);
  EXPECT_TRUE(bar->ShowsSizeGrip());
  // A maximized form shows no grip, even though the toolbar still lies along its bottom.
  Form->SetWindowState(wsMaximized);
  EXPECT_FALSE(bar->ShowsSizeGrip());
  Form->SetWindowState(wsNormal);
}

TEST_F(BarsTest, AFormDescriptionRoundTripsUnderTheStoredRules) {
  auto* site = new TdxBarDockControl(Form);
  site->SetName("DockControl1");
  site->SetParent(Form);
  site->SetBarManager(M);
  TdxBar* docked = NewBar("Docked");
  docked->SetDockControl(site);
  TdxBar* floating = NewBar("Floating");
  floating->SetFloatLeft(-20);
  floating->SetFloatTop(50);
  // Changing the font gives this toolbar one of its own, which is then stored. The other two
  // follow the manager's font and store none.
  floating->Font()->SetSize(14);
  TdxBar* menu = NewBar("Menu");
  menu->SetDockingStyle(dsTop);
  menu->SetIsMainMenu(true);

  const String text = ComponentToFormText(Form);
  // Reading the text creates components by class name, so these classes must be registered before
  // FormTextToComponent. The test takes them off again at its end.
  RegisterClasses({ClassOf<TCountingBarManager>(), ClassOf<TFixtureItem>()});
  // Cuts out the text of one toolbar, from its "object" line up to the next "end", or gives an
  // empty string when the toolbar is not in the description.
  const auto section = [&](const String& Name) {
    const std::size_t at = text.find("object " + Name + ": TdxBar");
    return at == String::npos ? String() : text.substr(at, text.find("end", at) - at);
  };
  EXPECT_EQ(section("BarManager1Bar1").find("DockingStyle"), String::npos) << "not stored with a dock control";
  EXPECT_NE(section("BarManager1Bar1").find("DockControl = DockControl1"), String::npos) << text;
  EXPECT_NE(section("BarManager1Bar2").find("Font.Height"), String::npos) << "its own font";
  EXPECT_EQ(section("BarManager1Bar3").find("Font."), String::npos) << "the manager's font";
  EXPECT_NE(section("BarManager1Bar3").find("IsMainMenu = True"), String::npos);

  auto* copy = new TOtherForm(nullptr);
  FormTextToComponent(text, copy);
  auto* manager = dynamic_cast<TdxBarManager*>(copy->FindComponent("BarManager1"));
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->Bars()->Count(), 3);
  TdxBar* docked2 = manager->Bars()->Items(0);
  // The stored name must resolve to the dock control of the new form, not to the one with the same
  // name on the first form.
  EXPECT_EQ(docked2->DockControl(), copy->FindComponent("DockControl1"));
  EXPECT_EQ(docked2->Caption(), "Docked");
  TdxBar* floating2 = manager->Bars()->Items(1);
  EXPECT_EQ(floating2->FloatLeft(), -20);
  EXPECT_TRUE(floating2->UseOwnFont());
  EXPECT_EQ(floating2->Font()->Size(), 14);
  TdxBar* menu2 = manager->Bars()->Items(2);
  EXPECT_TRUE(menu2->IsMainMenu());
  EXPECT_EQ(manager->MainMenuBar(), menu2);
  EXPECT_FALSE(menu2->UseOwnFont());
  // Writing the copy again must give the same text. The comparison starts at the manager, so lines
  // of the form before it do not count.
  EXPECT_EQ(ComponentToFormText(copy).substr(ComponentToFormText(copy).find("object BarManager1")),
            text.substr(text.find("object BarManager1")));
  TObject::Free(copy);
  UnRegisterClasses({ClassOf<TCountingBarManager>(), ClassOf<TFixtureItem>()});
}

TEST_F(BarsTest, TheBarSectionWritesInTableOrderAndReadsBack) {
  auto* site = new TdxBarDockControl(Form);
  site->SetName("DockControl1");
  site->SetParent(Form);
  site->SetBarManager(M);
  TdxBar* bar = NewBar("Standard");
  bar->SetDockControl(site);
  bar->SetDockedDockControl(site);
  bar->SetFloatLeft(-20);
  TMemIniFile ini;
  bar->SaveToLayout(&ini, "S", false);
  TStringList keys;
  ini.ReadSection("S", &keys);
  // The exact text is compared, so the order of the keys is part of the check, with the toolbar's
  // own keys first and the link count last.
  EXPECT_EQ(keys.Text(),
            "Caption\r\nDockControl\r\nDockedDockControl\r\nDockedDockingStyle\r\nDockedLeft\r\nDockedTop\r\n"
            "DockingStyle\r\nFloatClientHeight\r\nFloatClientWidth\r\nFloatLeft\r\nFloatTop\r\nOneOnRow\r\nRow\r\n"
            "Visible\r\nItemLinkCount\r\n");
  EXPECT_EQ(ini.ReadString("S", "DockControl", ""), "DockControl1");
  EXPECT_EQ(ini.ReadInteger("S", "DockingStyle", -1), dsTop);

  // A merged toolbar writes its visibility before merging.
  TdxBar* target = NewBar("Target");
  bar->SetVisible(true);
  target->Merge(bar);
  // Merging has hidden the toolbar, so writing its current state would store False and it would
  // stay hidden after the next load.
  bar->SaveToLayout(&ini, "M", false);
  EXPECT_TRUE(ini.ReadBool("M", "Visible", false));
  target->Unmerge(bar);

  // References: under the manager's owner, on another form, nested in a part of another form.
  auto* form2 = new TOtherForm(nullptr);
  form2->SetName("Form2");
  auto* onForm2 = new TdxBarDockControl(form2);
  onForm2->SetName("DockControl1");
  onForm2->SetParent(form2);
  onForm2->SetBarManager(M);
  auto* frame = new TComponent(form2);
  frame->SetName("Frame1");
  // The frame owns this site while form2 is its parent. The reference "Form2.Frame1.DockControl1"
  // follows the owners, which tells the three sites named DockControl1 apart.
  auto* nested = new TdxBarDockControl(frame);
  nested->SetName("DockControl1");
  nested->SetParent(form2);
  nested->SetBarManager(M);
  struct {
    TdxBarDockControl* Site;
    const char* Reference;
  } refs[] = {{site, "DockControl1"}, {onForm2, "Form2.DockControl1"}, {nested, "Form2.Frame1.DockControl1"}};
  for (const auto& ref : refs) {
    bar->SetDockControl(ref.Site);
    bar->SaveToLayout(&ini, "R", false);
    EXPECT_EQ(ini.ReadString("R", "DockControl", ""), ref.Reference);
    // The site is cleared first, so the check after loading can pass just if the reference was
    // resolved.
    bar->SetDockControl(nullptr);
    bar->LoadBarKeys(&ini, "R", 1);
    EXPECT_EQ(bar->DockControl(), ref.Site) << ref.Reference;
  }
  ini.WriteString("R", "DockControl", "Form2.Missing");
  bar->LoadBarKeys(&ini, "R", 1);
  EXPECT_EQ(bar->DockControl(), nullptr) << "an unknown name leaves the stand-alone site";

  // Damaged styles keep the current values; a raising value leaves the toolbar visible.
  ini.EraseSection("D");
  ini.WriteString("D", "Caption", "Standard");
  // Both 9 and -1 lie outside the docking styles. FloatLeft stands in the same section to show
  // that the remaining keys are still read.
  ini.WriteInteger("D", "DockingStyle", 9);
  ini.WriteInteger("D", "DockedDockingStyle", -1);
  ini.WriteInteger("D", "FloatLeft", 77);
  bar->SetDockingStyle(dsLeft);
  bar->SetVisible(false);
  bar->SetDockedDockControl(nullptr);
  bar->SetDockedDockingStyle(dsRight);
  bar->LoadBarKeys(&ini, "D", 1);
  EXPECT_EQ(bar->DockingStyle(), dsLeft);
  EXPECT_EQ(bar->DockedDockingStyle(), dsRight);
  EXPECT_EQ(bar->FloatLeft(), 77);
  EXPECT_FALSE(bar->Visible());
  ini.WriteInteger("D", "DockingStyle", dsBottom);
  // The handler raises as soon as loading changes the style from dsLeft to dsBottom. LoadBarKeys
  // keeps the exception to itself, and the toolbar, hidden before, ends up visible so that the
  // user can still reach it.
  M->OnBarDockingStyleChange = [](TdxBarManager*, TdxBar*) { throw Exception("refused"); };
  bar->LoadBarKeys(&ini, "D", 1);
  EXPECT_TRUE(bar->Visible());
  // The handler would raise again at any later style change, so it goes before the form with its
  // dock controls is freed.
  M->OnBarDockingStyleChange = nullptr;
  TObject::Free(form2);
}

TEST_F(BarsTest, ALoadedRowStaysWithinTheStoredBarCount) {
  TdxBar* bar = NewBar("Only");
  bar->SetDockingStyle(dsTop);
  TMemIniFile ini;
  ini.WriteInteger("B", "DockingStyle", dsTop);
  ini.WriteInteger("B", "Row", 2);
  // Rows are appended up to the stored index just inside an update; outside one, row 2 on an empty
  // site would become the first new row.
  M->BeginUpdate();
  // The last argument is the number of toolbars in the stored layout. It sets the limit here
  // although the manager holds a single toolbar: with 3 stored the highest row is 2, and two
  // billion is cut down to the same value below.
  bar->LoadBarKeys(&ini, "B", 3);
  EXPECT_EQ(bar->Row(), 2) << "three toolbars stored: row 2 exists";
  ini.WriteInteger("B", "Row", 2000000000);
  bar->LoadBarKeys(&ini, "B", 3);
  EXPECT_EQ(bar->Row(), 2);
  M->EndUpdate();
}

}  // namespace
