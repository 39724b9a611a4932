/*
 * Exercises bar items together with real managers, links and actions: clicks, hints, categories,
 * notices to controls, styles, form streaming and design actions. Recording subclasses of a
 * control, a bar window and a link note calls instead of acting on them, and Shown wires one of
 * each to an item, so the effect of an item's setter can be read from strings and counters. Most
 * tests create a manager before their items, because an item looks for its manager as it is
 * constructed. Steps inside a test build on each other: recorded notices, counters and list order
 * carry over until they are cleared, so moving a step changes later expectations.
 */
#include "ui/bars/BarItem.h"

#include <memory>

#include "platform/classes/ActnList.h"
#include "platform/classes/FormDescription.h"
#include "platform/classes/StdCtrls.h"
#include "platform/classes/Streams.h"
#include "tests/ui/bars/BarItemFixture.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarSubItem.h"
#include "ui/controls/LibraryStrings.h"

namespace {

// An item control that records the notices it gets.
class TNoticeRecordingControl : public TdxBarItemControl {
  VW_CLASS(TNoticeRecordingControl, TdxBarItemControl)
 public:
  // Kept in call order, so comparing the whole vector checks the sequence as well as the set of
  // notices.
  std::vector<String> Notices;
  // None of these overrides calls its base, so a notice leaves a record and causes no layout or
  // painting that could add further entries.
  void CaptionChanged() override { Notices.push_back("caption"); }
  void EnabledChanged() override { Notices.push_back("enabled"); }
  void GlyphChanged() override { Notices.push_back("glyph"); }
  void HotGlyphChanged() override { Notices.push_back("hot"); }
  void LargeGlyphChanged() override { Notices.push_back("large"); }
  void WidthChanged() override { Notices.push_back("width"); }
  // The flag goes into the text because the tests tell the two apart: a new image index drops the
  // cache with a layout reset, a change of Enabled without one.
  void DropImageCache(bool AResetLayout) override { Notices.push_back(AResetLayout ? "drop+layout" : "drop"); }
  void Invalidate() override { Notices.push_back("repaint"); }
  void ApplyStyle() override { Notices.push_back("style"); }
};

// A bar window of a given kind that counts its rebuilds.
class TRecordingBar : public TdxBarControl {
  VW_CLASS(TRecordingBar, TdxBarControl)
 public:
  explicit TRecordingBar(int AKind = 0) : TdxBarControl(nullptr), Kind(AKind) {}
  int BarKind() const override { return Kind; }
  // IsActive and CurrentControl together let a test put the window in the state where
  // RecalcParents spares it.
  bool IsActive() const override { return Active; }
  TdxBarItemControl* CurrentControl() const override { return Current; }
  // Counting in place of rebuilding keeps the window's controls alive for the checks that follow.
  void RebuildRecreating() override { ++Rebuilds; }
  int Kind;
  bool Active = false;
  TdxBarItemControl* Current = nullptr;
  int Rebuilds = 0;
};

// Counts requests in place of carrying them out. Because RecreateControl replaces nothing, the
// control held in a Shown stays the same object through style changes that ask for a new one.
class TRecordingLink : public TdxBarItemLink {
  VW_CLASS(TRecordingLink, TdxBarItemLink)
 public:
  using TdxBarItemLink::TdxBarItemLink;
  void RecreateControl() override { ++Recreations; }
  void VisibleChanged() override { ++VisibilityChecks; }
  int Recreations = 0;
  int VisibilityChecks = 0;
};

// A link on a bar window of the kind, with a recording control.
struct Shown {
  // Members are destroyed in reverse order, so the link goes first and takes its control along
  // while the bar, that control's parent, still exists. Keep the bar declared first.
  std::unique_ptr<TRecordingBar> bar;
  TNoticeRecordingControl* control;  // the link owns its control
  std::unique_ptr<TRecordingLink> link;
  // The control gets its parent and link before the item arrives. The notices test compares the
  // plain control's record without clearing it first, so this wiring must leave Notices empty.
  Shown(TdxBarItem* item, int kind) : bar(new TRecordingBar(kind)), control(new TNoticeRecordingControl), link(new TRecordingLink) {
    control->SetParent(bar.get());
    control->SetItemLink(link.get());
    link->SetControl(control);
    link->SetItem(item);
  }
};

// Derives from a button that has a control class but is not registered itself. ControlClass
// answers null for it, which shows that the lookup does not fall back to the base class's entry.
class TUnregisteredButton : public TdxBarButton {
  VW_CLASS(TUnregisteredButton, TdxBarButton)
 public:
  explicit TUnregisteredButton(TComponent* AOwner) : TdxBarButton(AOwner) {}
};

// A button the tests can put into and take out of the loading state.
class TLoadingButton : public TdxBarButton {
  VW_CLASS(TLoadingButton, TdxBarButton)
 public:
  explicit TLoadingButton(TComponent* AOwner) : TdxBarButton(AOwner) {}
  // Sets the state flag directly, so a test can assign properties as if they were being read from
  // a form description.
  void StartLoading() { IncludeState(csLoading); }
  void FinishLoading() {
    // The flag is cleared before Loaded runs, so the action that Loaded reapplies meets an item
    // that is no longer loading.
    ExcludeState(csLoading);
    Loaded();
  }
};

// Records what the manager's loading-action counter reads while the action's values come in.
class TLoadingCounterButton : public TLoadingButton {
  VW_CLASS(TLoadingCounterButton, TLoadingButton)
 public:
  explicit TLoadingCounterButton(TComponent* AOwner) : TLoadingButton(AOwner) {}
  // Reads the counter before handing on to the base, while the manager still counts the loading
  // action. By the time SetAction has returned the counter is back at 0.
  void ApplyActionProperties(TBasicAction* AAction, bool ADefaultsOnly) override {
    CounterSeen = BarManager()->LoadingActionCount();
    DefaultsOnlySeen = ADefaultsOnly;
    TLoadingButton::ApplyActionProperties(AAction, ADefaultsOnly);
  }
  // Starts at -1 so that a call that did not happen can be told from a counter that read 0.
  int CounterSeen = -1;
  bool DefaultsOnlySeen = false;
};

// Enters the loading state in its constructor and stays there, so an item given this action takes
// its values the way it would in the middle of loading a form.
class TLoadingAction : public TAction {
  VW_CLASS(TLoadingAction, TAction)
 public:
  explicit TLoadingAction(TComponent* AOwner) : TAction(AOwner) { IncludeState(csLoading); }
};

class BarItemTest : public BarItemFixture {
 protected:
  // The manager gets the same owner as most items in these tests, which is how those items find
  // it.
  TdxBarManager* NewManager() { return new TdxBarManager(Form); }
};

// The first half must run before NewManager, since it needs a moment with no manager alive. The
// second half then looks at items owned by the same form, by another form and by the manager
// itself.
TEST_F(BarItemTest, CreationFindsTheManagerOrWorksWithout) {
  // No manager anywhere: every operation still works.
  auto* lone = new TdxBarButton(Form);
  EXPECT_EQ(lone->BarManager(), nullptr);
  int clicks = 0;
  lone->SetOnClick([&](TObject*) { ++clicks; });
  lone->Click();
  EXPECT_EQ(clicks, 1);
  TAction action(nullptr);
  action.SetCaption("&Open");
  lone->SetAction(&action);
  EXPECT_EQ(lone->Caption(), "&Open");
  lone->SetVisible(ivNever);
  lone->SetEnabled(false);
  EXPECT_FALSE(lone->Enabled());
  // The link outlives the item here, so the deletion has to clear the link's pointer to it.
  Shown shown(lone, 0);
  delete lone;
  EXPECT_EQ(shown.link->Item(), nullptr);

  // The owner's manager, else the first manager alive.
  TdxBarManager* m = NewManager();
  auto* mine = new TdxBarButton(Form);
  EXPECT_EQ(mine->BarManager(), m);
  // A new item is appended, so its index is the count minus one.
  EXPECT_EQ(m->ItemList()->IndexOf(mine), m->ItemCount() - 1);
  // A second form with no manager of its own, so its label has to fall back to the first manager
  // alive.
  TItemFixtureForm* other = nullptr;
  Application->CreateForm(other);
  auto* stranger = new TdxBarLabel(other);
  EXPECT_EQ(stranger->BarManager(), m);
  EXPECT_TRUE(stranger->ShowCaption());
  auto* owned = new TdxBarSeparator(m);
  EXPECT_EQ(owned->BarManager(), m);
  // The initial values.
  EXPECT_EQ(mine->Category(), -1);
  EXPECT_EQ(mine->ImageIndex(), -1);
  EXPECT_EQ(mine->LargeImageIndex(), -1);
  EXPECT_EQ(mine->GlyphLayout(), glTop);
  EXPECT_EQ(mine->Visible(), ivAlways);
  EXPECT_TRUE(mine->Selectable());
  EXPECT_TRUE(mine->UnclickAfterDoing());
  EXPECT_FALSE(TdxBarLabel(nullptr).UnclickAfterDoing());
  EXPECT_EQ(TdxBarEdit(nullptr).Width(), 100);
  // A negative order is not stored: after -5 the item reads 0.
  mine->SetMergeOrder(-5);
  EXPECT_EQ(mine->MergeOrder(), 0);
  TObject::Free(other);
}

TEST_F(BarItemTest, ClicksGoThroughTheManagerThenTheHandlerOrTheAction) {
  TdxBarManager* m = NewManager();
  std::vector<String> log;
  m->OnClickItem = [&](TdxBarManager*, TdxBarItem* item) { log.push_back("item:" + item->Name()); };
  auto* b = new TdxBarButton(Form);
  b->SetName("b");
  TAction action(Form);
  action.SetOnExecute([&](TObject*) { log.push_back("execute"); });
  b->SetAction(&action);
  // With the action assigned, the item's handler counts as the action's own. Click can then run
  // the action alone, which gives one \"execute\" in the log instead of two.
  ASSERT_TRUE(b->SameHandlerAsAction());
  b->Click();
  EXPECT_EQ(log, (std::vector<String>{"item:b", "execute"}));  // once, through the action

  log.clear();
  // A handler that differs from the action's takes its place: the log shows \"own\" and no
  // \"execute\", while the manager's handler still comes first.
  b->SetOnClick([&](TObject*) { log.push_back("own"); });
  b->Click();
  EXPECT_EQ(log, (std::vector<String>{"item:b", "own"}));

  // A new handler of the action reaches an item that still had the old one.
  auto* c = new TdxBarButton(Form);
  c->SetAction(&action);
  action.SetOnExecute([&](TObject*) { log.push_back("second"); });
  log.clear();
  c->Click();
  // This button was given no name, hence the bare \"item:\" entry.
  EXPECT_EQ(log, (std::vector<String>{"item:", "second"}));

  log.clear();
  // A disabled item stops the click before the manager's handler, so even the \"item:\" entry is
  // missing.
  b->SetEnabled(false);
  b->Click();
  EXPECT_TRUE(log.empty());

  // Keyboard clicks only for items that click directly; the shortcut alike.
  c->SetShortCut(0x404F);
  // The result tells whether the shortcut was the item's own: one value higher is left unhandled.
  EXPECT_TRUE(c->HandleShortCut(0x404F));
  EXPECT_FALSE(c->HandleShortCut(0x4050));
  auto* edit = new TdxBarEdit(Form);
  int editClicks = 0;
  edit->SetOnClick([&](TObject*) { ++editClicks; });
  // An edit does not click directly, so the keyboard click ends without reaching its handler.
  edit->ClickFromKeyboard();
  EXPECT_EQ(editClicks, 0);

  // A handler that frees the item: nothing touches it afterwards.
  auto* doomed = new TdxBarButton(Form);
  doomed->SetOnClick([doomed](TObject*) { delete doomed; });
  doomed->Click();
  auto* doomed2 = new TdxBarButton(Form);
  // Here the item goes one stage earlier, in the manager's handler, so its own handler must not
  // run and the count stays 0. This handler remains installed and would delete the item again on
  // another click, so the step comes last.
  m->OnClickItem = [doomed2](TdxBarManager*, TdxBarItem*) { delete doomed2; };
  int after = 0;
  doomed2->SetOnClick([&](TObject*) { ++after; });
  doomed2->Click();
  EXPECT_EQ(after, 0);
}

TEST_F(BarItemTest, HandlersBoundByOneNameInOneFormAreTheSame) {
  auto* action = new TAction(Form);
  action->SetName("aOpen");
  auto* item = new TdxBarButton(Form);
  item->SetAction(action);
  // Named alike in one form: the same handler even when set apart.
  item->SetOnClick([](TObject*) {});
  // The name is set after the handler, because SetOnClick forgets a name given earlier. The two
  // lambdas are unrelated objects, so the equal names alone make them count as the same.
  item->SetEventHandlerName("OnClick", "OpenExecute");
  action->SetOnExecute([](TObject*) {});
  action->SetEventHandlerName("OnExecute", "OpenExecute");
  EXPECT_TRUE(item->SameHandlerAsAction());
  // Changing the action's name is enough to part them again; neither handler was touched.
  action->SetEventHandlerName("OnExecute", "OtherExecute");
  EXPECT_FALSE(item->SameHandlerAsAction());
  // Reassigning in code forgets the name.
  action->SetEventHandlerName("OnExecute", "OpenExecute");
  item->SetOnClick([](TObject*) {});
  EXPECT_FALSE(item->SameHandlerAsAction());
}

// Customizing changes what Enabled reads, not what is stored: the item in category 0 reads true
// during it and false again afterwards. The loose item keeps the initial category -1 and reads its
// stored value throughout.
TEST_F(BarItemTest, EnabledReadsTrueForCategorizedItemsWhileCustomizing) {
  TdxBarManager* m = NewManager();
  auto* inCategory = new TdxBarButton(Form);
  inCategory->SetCategory(0);
  auto* loose = new TdxBarButton(Form);
  inCategory->SetEnabled(false);
  loose->SetEnabled(false);
  m->SetCustomizing(true);
  EXPECT_TRUE(inCategory->Enabled());
  EXPECT_FALSE(loose->Enabled());
  m->SetCustomizing(false);
  EXPECT_FALSE(inCategory->Enabled());
}

// A hint is a short part and, after a bar, a long part. A new caption replaces the short part if
// it equals the old caption without its ampersand and trailing dots. \"&Save\" strips to \"Save\",
// so \"Save|Saves the file\" becomes \"Open|Saves the file\", while \"Other|Long\" does not match
// and stays.
TEST_F(BarItemTest, TheHintFollowsTheCaption) {
  NewManager();
  struct Case {
    const char* oldCaption;
    const char* oldHint;
    const char* newHint;
  } cases[] = {
      {"", "", "Open"},
      {"&Save", "Save|Saves the file", "Open|Saves the file"},
      {"&Save", "Save", "Open"},
      {"&Save", "Other", "Other"},
      {"&Save", "Other|Long", "Other|Long"},
  };
  for (const Case& c : cases) {
    TdxBarButton item(Form);
    item.SetCaption(c.oldCaption);
    // Set after the old caption, which would otherwise have put its own text into the hint.
    item.SetHint(c.oldHint);
    item.SetCaption("&Open...");
    EXPECT_EQ(item.Hint(), c.newHint) << c.oldCaption << " / " << c.oldHint;
    EXPECT_EQ(item.StrippedCaption(), "Open");
  }
  TdxBarSubItem sub(Form);
  // A sub-item takes no hint from its caption, though its hint was empty and would match on a
  // button.
  sub.SetCaption("&Open...");
  EXPECT_EQ(sub.Hint(), "");
  TLoadingButton loading(Form);
  loading.StartLoading();
  // During loading the caption is stored but the hint is left alone, so a value read from a form
  // is not overwritten by a derived one.
  loading.SetCaption("&Open...");
  EXPECT_EQ(loading.Hint(), "");
  EXPECT_EQ(loading.Caption(), "&Open...");
}

TEST_F(BarItemTest, ACategoryMovesTheItemRightAfterTheCategorysLastItem) {
  TCountingBarManager* m = NewCountingManager();
  m->Categories()->Add("Second");
  auto* a = NewItem(m, "a", 0);
  auto* b = NewItem(m, "b", 1);
  NewItem(m, "c", 0);
  auto* d = NewItem(m, "d", 1);
  // Item names are single letters, so the joined string shows the manager's whole list order at a
  // glance.
  auto order = [m] {
    String s;
    for (int i = 0; i < m->ItemCount(); ++i) s += m->Items(i)->Name();
    return s;
  };
  ASSERT_EQ(order(), "abcd");
  // Category 1's last item (d) stands after a: a lands right after d.
  a->SetCategory(1);
  EXPECT_EQ(order(), "bcda");
  EXPECT_EQ(a->Category(), 1);
  // Category 0's last item (c) stands before d: d lands right after c.
  d->SetCategory(0);
  EXPECT_EQ(order(), "bcda");
  // Category 0 now holds c and d, with d last. Taking b out of \"bcda\" and putting it back right
  // after d gives \"cdba\".
  b->SetCategory(0);
  EXPECT_EQ(order(), "cdba");
  // Beyond the list: nothing moves, nothing is stored.
  b->SetCategory(5);
  EXPECT_EQ(order(), "cdba");
  EXPECT_EQ(b->Category(), 0);
}

TEST_F(BarItemTest, NoticesReachTheControlsThePropertyConcerns) {
  NewManager();
  auto* item = new TdxBarButton(Form);
  // One item is shown twice: on a window of kind 0 with nothing overridden, and on one of kind 2
  // whose link has its own caption, glyph and width. Item changes to those three must pass the
  // second control by; the large glyph and the enabled state still reach it.
  Shown plain(item, 0), own(item, 2);
  own.link->SetUserDefine({udCaption, udGlyph, udWidth});
  // Cleared because giving the link its own values may itself have sent notices.
  own.control->Notices.clear();
  // Returns the record and empties it, so an expectation covers what happened since the last take
  // of that same control.
  auto take = [](Shown& s) {
    auto n = s.control->Notices;
    s.control->Notices.clear();
    return n;
  };
  using V = std::vector<String>;
  item->SetCaption("X");
  EXPECT_EQ(take(plain), V{"caption"});
  EXPECT_EQ(take(own), V{});
  item->SetImageIndex(3);
  EXPECT_EQ(take(plain), (V{"drop+layout", "glyph"}));
  EXPECT_EQ(take(own), V{});
  item->SetLargeImageIndex(3);
  EXPECT_EQ(take(own), (V{"drop+layout", "large"}));
  item->SetEnabled(false);
  EXPECT_EQ(take(own), (V{"drop", "enabled"}));
  // The plain control was not read after the large image changed, so its record holds both changes
  // in order.
  EXPECT_EQ(take(plain), (V{"drop+layout", "large", "drop", "enabled"}));
  // Two calls give a single notice: a negative width does not count as a change.
  item->SetWidth(-1);
  item->SetWidth(40);
  EXPECT_EQ(take(plain), V{"width"});
  EXPECT_EQ(take(own), V{});

  // A shortcut rebuilds menus only; the current control of an active window does not rebuild it.
  item->SetShortCut(0x4041);
  EXPECT_EQ(plain.bar->Rebuilds, 0);
  EXPECT_EQ(own.bar->Rebuilds, 1);
  // From here own.bar is active with the item's control as its current one, so recalculating for
  // all kinds raises the plain bar from 0 to 1 and leaves this one at 1.
  own.bar->Active = true;
  own.bar->Current = own.control;
  item->RecalcParents(dxBarAllKinds);
  EXPECT_EQ(plain.bar->Rebuilds, 1);
  EXPECT_EQ(own.bar->Rebuilds, 1);
  item->RefreshControls();
  EXPECT_EQ(take(plain), V{"repaint"});
  EXPECT_EQ(take(own), V{});

  // The item's visibility reaches every link inside one manager update.
  item->SetVisible(ivNever);
  // VisibleChanged is counted once for the one change from ivAlways to ivNever.
  EXPECT_EQ(plain.link->VisibilityChecks, 1);
  EXPECT_FALSE(item->IsVisibleNow());
  item->SetVisible(ivInCustomizing);
  EXPECT_FALSE(item->IsVisibleNow());
  item->BarManager()->SetCustomizing(true);
  EXPECT_TRUE(item->IsVisibleNow());
  item->BarManager()->SetCustomizing(false);
  delete item;
  EXPECT_EQ(plain.link->Item(), nullptr);
}

TEST_F(BarItemTest, StyleChangesReportOnceByTheirStrongestKind) {
  NewManager();
  auto* item = new TdxBarEdit(Form);
  Shown shown(item, 0);
  auto* style = new TcxStyle(Form);
  // One style in two slots is observed once.
  auto* data = new TdxBarItemStylesData(item, 2, [&](TdxBarItemStyleChange) {});
  // The observer count follows the style, not the slots: it stays 1 while either slot refers to
  // the style and falls to 0 when the second one lets go.
  data->SetStyles(0, style);
  data->SetStyles(1, style);
  EXPECT_EQ(style->ObserverCount(), 1);
  data->SetStyles(0, nullptr);
  EXPECT_EQ(style->ObserverCount(), 1);
  data->SetStyles(1, nullptr);
  EXPECT_EQ(style->ObserverCount(), 0);
  delete data;

  item->SetStyle(style);
  shown.control->Notices.clear();
  style->SetColor(clRed);
  // A colour needs no new layout, so the control is restyled and repainted in place and the link
  // is not asked to recreate it.
  EXPECT_EQ(shown.control->Notices, (std::vector<String>{"style", "repaint"}));
  EXPECT_EQ(shown.link->Recreations, 0);

  // Font and colour in one bracket: one layout report.
  shown.control->Notices.clear();
  // The bracket holds back both changes and reports the stronger. The font change needs a new
  // layout, so the control is recreated once and the bar rebuilt once, and the colour's own
  // \"style\" and \"repaint\" do not appear.
  item->StylesData()->BeginChange();
  style->SetColor(clBlue);
  style->Font()->SetName("Arial");
  item->StylesData()->EndChange();
  EXPECT_EQ(shown.link->Recreations, 1);
  EXPECT_EQ(shown.bar->Rebuilds, 1);
  EXPECT_TRUE(shown.control->Notices.empty());
  // Setting the same colour again is no change.
  style->SetColor(clBlue);
  EXPECT_TRUE(shown.control->Notices.empty());

  // A style freed while referenced empties its slots with one report.
  shown.control->Notices.clear();
  delete style;
  EXPECT_EQ(item->Style(), nullptr);
  // Losing the style counts as a layout change too, which takes the count from 1 to 2.
  EXPECT_EQ(shown.link->Recreations, 2);
  delete item;
}

TEST_F(BarItemTest, ActionsFillTheItemAndLinkedValuesStayWithTheAction) {
  NewManager();
  // Declared before the buttons so that it outlives them; they are destroyed first and let go of
  // it.
  TAction action(Form);
  action.SetCaption("A");
  action.SetHint("Open a file");
  action.SetImageIndex(4);
  action.SetShortCut(0x404F);
  action.SetHelpContext(7);

  // Loaded reapplies the action in defaults-only mode: an own caption stays.
  TLoadingButton own(Form), empty(Form);
  for (TLoadingButton* b : {&own, &empty}) {
    b->StartLoading();
    b->SetAction(&action);
  }
  int loaded = 0;
  own.OnLoaded = [&](TObject*) { ++loaded; };
  // Set while loading, as a caption stored in a form would be. When loading ends it is no longer
  // the default, so the action's \"A\" does not replace it, whereas the other button's empty
  // caption is filled.
  own.SetCaption("X");
  own.FinishLoading();
  empty.FinishLoading();
  EXPECT_EQ(own.Caption(), "X");
  EXPECT_EQ(empty.Caption(), "A");
  EXPECT_EQ(empty.Hint(), "Open a file");
  EXPECT_EQ(empty.ImageIndex(), 4);
  EXPECT_EQ(empty.ShortCut(), 0x404F);
  EXPECT_EQ(loaded, 1);

  // Changes of the action reach only values still linked.
  action.SetCaption("B");
  EXPECT_EQ(empty.Caption(), "B");
  EXPECT_EQ(own.Caption(), "X");
  action.SetVisible(false);
  EXPECT_EQ(empty.Visible(), ivNever);
  action.SetVisible(true);
  EXPECT_EQ(empty.Visible(), ivAlways);

  // A client that is no item is refused.
  TEdit notAnItem(nullptr);
  EXPECT_THROW(TdxBarItemActionLink link(&notAnItem), EInvalidCast);

  // Assigning to an action: ivInCustomizing leaves Visible alone.
  TAction target(nullptr);
  // An action's Visible is a plain yes or no with no counterpart for this value, so the target
  // keeps the true it started with.
  own.SetVisible(ivInCustomizing);
  own.SetOnClick([](TObject*) {});
  target.Assign(&own);
  EXPECT_EQ(target.Caption(), "X");
  EXPECT_TRUE(target.Visible());
  EXPECT_EQ(target.ShortCut(), 0x404F);
  EXPECT_TRUE(static_cast<bool>(target.OnExecute()));

  // Freeing the action clears it from the item.
  auto* shortLived = new TAction(Form);
  empty.SetAction(shortLived);
  delete shortLived;
  EXPECT_EQ(empty.Action(), nullptr);
}

// Writes a form with two buttons on one action, checks the text form, then deletes the components
// and reads them back. bOpen takes its caption from the action and bOwn has its own, so just the
// second caption may be written.
TEST_F(BarItemTest, AFormDescriptionLeavesLinkedValuesToTheAction) {
  TdxBarManager* m = NewManager();
  m->SetName("dxBarManager1");
  Form->SetName("ItemForm");
  auto* action = new TAction(Form);
  action->SetName("aOpen");
  action->SetCaption("&Open");
  action->SetHint("Opens");
  auto* item = new TdxBarButton(Form);
  item->SetName("bOpen");
  item->SetCategory(0);
  item->SetAction(action);
  auto* own = new TdxBarButton(Form);
  own->SetName("bOwn");
  own->SetCategory(0);
  own->SetAction(action);
  own->SetCaption("Mine");

  TMemoryStream binary;
  binary.WriteDescendent(Form, nullptr);
  binary.SetPosition(0);
  TStringStream text;
  ObjectBinaryToText(&binary, &text);
  String s = text.DataString();
  // Cuts the text from the object's header to the next \"end\". A missing object gives an empty
  // string, in which the searches for Caption and Hint find nothing either; the check for the
  // Action line proves that bOpen was written.
  auto section = [&s](const String& name) {
    auto start = s.find("object " + name);
    if (start == String::npos) return String();
    return s.substr(start, s.find("end", start) - start);
  };
  EXPECT_EQ(section("bOpen").find("Caption"), String::npos) << s;
  EXPECT_EQ(section("bOpen").find("Hint"), String::npos) << s;
  EXPECT_NE(section("bOpen").find("Action = aOpen"), String::npos) << s;
  EXPECT_NE(section("bOwn").find("Caption = 'Mine'"), String::npos) << s;

  // The originals have to go before reading, so that FindComponent can return nothing but the
  // components created from the stream.
  delete own;
  delete item;
  delete action;
  delete m;
  // The reader creates components from their class names, so these classes must be registered
  // first.
  RegisterClassesOf<TAction, TdxBarManager>();
  // Converting to text has moved the stream position, so it is rewound before the second pass.
  binary.SetPosition(0);
  binary.ReadComponent(Form);
  auto* again = dynamic_cast<TdxBarButton*>(Form->FindComponent("bOpen"));
  ASSERT_NE(again, nullptr);
  // The description holds no caption for this button, so the text can only have come back through
  // the action.
  EXPECT_EQ(again->Caption(), "&Open");
  EXPECT_EQ(again->Hint(), "Opens");
  EXPECT_EQ(again->Category(), 0);
  EXPECT_EQ(dynamic_cast<TdxBarButton*>(Form->FindComponent("bOwn"))->Caption(), "Mine");
}

TEST_F(BarItemTest, AssignCopiesThroughTheSettersAndALoadingActionIsCounted) {
  TdxBarManager* m = NewManager();
  TLoadingAction loadingAction(Form);
  loadingAction.SetCaption("L");
  TLoadingCounterButton counted(Form);
  // Assigning an action that is itself loading raises the manager's counter to 1 around the
  // transfer and asks for defaults only; afterwards the counter is back at 0.
  counted.SetAction(&loadingAction);
  EXPECT_EQ(counted.CounterSeen, 1);
  EXPECT_TRUE(counted.DefaultsOnlySeen);
  EXPECT_EQ(m->LoadingActionCount(), 0);

  TdxBarButton source(Form), copy(Form);
  source.SetCaption("&Print");
  source.SetDescription("Prints");
  source.SetCategory(0);
  source.SetMergeOrder(3);
  source.SetImageIndex(2);
  source.SetShortCut(0x4050);
  source.SetVisible(ivInCustomizing);
  int clicks = 0;
  source.SetOnClick([&](TObject*) { ++clicks; });
  copy.Assign(&source);
  EXPECT_EQ(copy.Caption(), "&Print");
  // No hint was set on the source. Its caption setter derived \"Print\" from \"&Print\", and the
  // copy ends up with the same hint.
  EXPECT_EQ(copy.Hint(), "Print");
  EXPECT_EQ(copy.Description(), "Prints");
  EXPECT_EQ(copy.Category(), 0);
  EXPECT_EQ(copy.MergeOrder(), 3);
  EXPECT_EQ(copy.ImageIndex(), 2);
  EXPECT_EQ(copy.ShortCut(), 0x4050);
  EXPECT_EQ(copy.Visible(), ivInCustomizing);
  copy.Click();
  EXPECT_EQ(clicks, 1);

  // Destruction: OnDestroy comes first, while the links are still there.
  auto* doomed = new TdxBarButton(Form);
  TdxBarSubMenuControlItemLinks links;
  links.AddItem(doomed);
  int linksAtDestroy = -1;
  // The handler reads the link count through its sender: 1 while the item is being destroyed,
  // against an empty collection once the deletion is done.
  doomed->OnDestroy = [&](TObject* Sender) { linksAtDestroy = static_cast<TdxBarItem*>(Sender)->LinkCount(); };
  delete doomed;
  EXPECT_EQ(linksAtDestroy, 1);
  EXPECT_EQ(links.Count(), 0);
}

TEST_F(BarItemTest, ControlClassesAndDesignActionsByKind) {
  TdxBarManager* m = NewManager();
  TdxBarButton button(Form);
  TdxBarLargeButton large(Form);
  TdxBarSubItem sub(Form);
  TdxBarSeparator separator(Form);
  TdxBarLabel label(Form);
  TUnregisteredButton unregistered(Form);
  TdxBarEdit edit(Form);
  EXPECT_EQ(button.ControlClass(false), TdxBarButtonControl::StaticClass());
  EXPECT_EQ(unregistered.ControlClass(false), nullptr);
  EXPECT_EQ(edit.ControlClass(false), TdxBarEditControl::StaticClass());
  // With the flag set an edit is shown by a button control instead of its own edit control.
  EXPECT_EQ(edit.ControlClass(true), TdxBarButtonControl::StaticClass());

  String error;
  EXPECT_FALSE(separator.CanPlaceOn(0, nullptr, error));
  EXPECT_EQ(error, "A separator item cannot be placed on the specified toolbar");
  EXPECT_TRUE(separator.CanPlaceOn(1, nullptr, error));
  // Success also empties the message left by the refusal just before.
  EXPECT_EQ(error, "");
  EXPECT_EQ(separator.DefaultCaption(), "New Separator");
  EXPECT_EQ(button.DefaultCaption(), "New Button");
  EXPECT_EQ(sub.DefaultCaption(), "New SubItem");
  EXPECT_EQ(label.DefaultCaption(), "New Item");
  // Only the plain sub-item has a caption of its own; list and container items are items.
  EXPECT_EQ(TdxBarListItem(Form).DefaultCaption(), "New Item");
  EXPECT_EQ(TdxBarContainerItem(Form).DefaultCaption(), "New Item");

  struct Row {
    TdxBarItem* item;
    // Expected action sets at run time, while designing, and while designing with an item link
    // being customized. The label's row is the base. The button adds 0x20 and 0x100, so 1049
    // becomes 1081 and 7903 becomes 8191. The separator clears 0x1000, which 1049 does not
    // contain, so the difference shows in the last column: 7903 - 4096 = 3807.
    unsigned run, design, customizingLink;
  } rows[] = {
      {&label, 1049, 2, 7903},
      {&button, 1049 | 0x20, 2 | 0x20 | 0x100, 7903 | 0x20 | 0x100},
      {&large, 1049 & ~0x20u, (2 | 0x100) & ~0x20u, (7903 | 0x100) & ~0x20u},
      {&sub, 1049, 2 | 0x100, 7903 | 0x100},
      {&separator, 1049 & ~0x1000u, 2, 7903 & ~0x1000u},
  };
  for (const Row& r : rows) EXPECT_EQ(r.item->AvailableActions(), r.run) << r.item->ClassName();
  m->SetDesigning(true);
  for (const Row& r : rows) EXPECT_EQ(r.item->AvailableActions(), r.design) << r.item->ClassName();
  TObject customized;
  // A plain object will do, as the items' answer here depends on a link being set. The controller
  // is shared, so the pointer is reset below before this local object goes away.
  BarDesignController()->CustomizingItemLink = &customized;
  for (const Row& r : rows) EXPECT_EQ(r.item->AvailableActions(), r.customizingLink) << r.item->ClassName();
  BarDesignController()->CustomizingItemLink = nullptr;
  m->SetDesigning(false);
}

TEST_F(BarItemTest, LinksLeaveUnderOneUpdateAndTheEntryPainterGetsAPlainCaption) {
  TCountingBarManager* m = NewCountingManager();
  auto* item = new TdxBarButton(Form);
  item->SetCaption("&Open...");
  TdxBar* bar = m->Bars()->Add();
  bar->ItemLinks()->AddItem(item);
  bar->ItemLinks()->AddItem(item);
  TRecordingBar window(0);
  auto* control = new TNoticeRecordingControl;  // the link owns it
  control->SetParent(&window);
  // The link now owns the control, whose parent is the local window. Deleting the links below
  // frees the control while that window still exists.
  item->Links(0)->SetControl(control);
  ASSERT_EQ(item->LinkCount(), 2);
  EXPECT_EQ(item->Links(2), nullptr);
  EXPECT_EQ(item->Links(-1), nullptr);
  // Earlier steps may already have refreshed the manager, so the check is on the difference: two
  // links removed, one refresh.
  int before = m->Refreshes;
  item->DeleteAllLinks();
  EXPECT_EQ(item->LinkCount(), 0);
  EXPECT_EQ(bar->ItemLinks()->Count(), 0);
  EXPECT_EQ(m->Refreshes, before + 1);

  String painted;
  // The painter is a global hook and this one captures a local string by reference, so it is reset
  // straight after the call.
  dxBarCustomizationEntryPainter = [&](TCanvas*, const win::RECT&, bool, TdxBarItem*, const String& caption, int) {
    painted = caption;
  };
  item->DrawCustomizationEntry(nullptr, win::RECT{}, false);
  dxBarCustomizationEntryPainter = nullptr;
  // Just the ampersand is removed for the painter; the trailing dots stay, unlike in
  // StrippedCaption, which gives \"Open\".
  EXPECT_EQ(painted, "Open...");
  delete item;
}

}  // namespace
