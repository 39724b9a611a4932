// Item links on a toolbar's collection and on stand-in menus: the lists, group starts, recent use,
// accelerators, merging, customization commands, the stored layout and the stream property.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/classes/Filer.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/Strings.h"
#include "tests/ui/bars/BarItemFixture.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarMDI.h"
#include "ui/bars/Bars.h"
#include "ui/foundation/core/Core.h"

namespace {

// Gives the tests a switch for the csLoading state, so they can check how links behave during
// loading without streaming a form.
class TLinksManager : public TdxBarManager {
  VW_CLASS(TLinksManager, TdxBarManager)
 public:
  explicit TLinksManager(TComponent* AOwner) : TdxBarManager(AOwner) {}
  // Only the state flag changes; no other step of loading runs. A test that sets it must clear it
  // again, because link events stay silent while it is set.
  void SetLoading(bool Value) {
    if (Value)
      IncludeState(csLoading);
    else
      ExcludeState(csLoading);
  }
};

// A sub-menu item with links of its own, mergeable with its kind.
class TMenuItem : public TdxBarSubItem {
  VW_CLASS(TMenuItem, TdxBarSubItem)
 public:
  explicit TMenuItem(TComponent* AOwner) : TdxBarSubItem(AOwner) {}
};

// Records what the stream property asks to write.
class TRecordingFiler : public TFiler {
  // It stands on no stream, so nothing is read or written; DefineProperties can run against it
  // just to see its decision.
  VW_CLASS(TRecordingFiler, TFiler)
 public:
  TRecordingFiler() : TFiler(nullptr) {}
  // HasData is the link's own answer to whether the item name needs storing. The reader and writer
  // procedures are ignored, and Written stays false when "ItemName" is not offered.
  void DefineProperty(const String& Name, TReaderProc, TWriterProc, bool HasData) override {
    if (Name == "ItemName") Written = HasData;
  }
  void DefineBinaryProperty(const String&, TStreamProc, TStreamProc, bool) override {}
  bool Written = false;
};

// The manager and the items are created with Form as owner, so the tests keep plain pointers and
// the base TearDown ends them by freeing Form.
class BarItemLinksTest : public BarItemFixture {
 protected:
  // The base SetUp comes first because it creates Form, the manager's owner. The enhanced style is
  // needed by the recent-use cases: under bmsStandard the cutoff is -1 and a collapsed count is
  // not kept.
  void SetUp() override {
    BarItemFixture::SetUp();
    M = new TLinksManager(Form);
    M->SetStyle(bmsEnhanced);
  }
  // Without a caption the name is used, so such a button has no "&" and answers to no accelerator.
  TdxBarButton* Button(const String& Name, const String& Caption = String()) {
    auto* b = new TdxBarButton(Form);
    b->SetName(Name);
    b->SetCaption(Caption.empty() ? Name : Caption);
    return b;
  }
  TdxBarSeparator* Separator(const String& Name) {
    auto* s = new TdxBarSeparator(Form);
    s->SetName(Name);
    return s;
  }
  // Merging by caption means that two of these menus with the same caption become one when their
  // parents merge, whatever their names are.
  TMenuItem* Menu(const String& Name, const String& Caption) {
    auto* s = new TMenuItem(Form);
    s->SetName(Name);
    s->SetCaption(Caption);
    s->SetMergeKind(mkMergeByCaption);
    return s;
  }
  // Lists the links now shown, in order, with a space after each name, so expected strings end in
  // a space. Each shown link must have an item here, as Item() is used unchecked.
  static String Shown(TdxBarItemLinks* L) {
    String s;
    for (int i = 0; i < L->VisibleCount(); ++i) s += L->VisibleLinks(i)->Item()->Name() + " ";
    return s;
  }
  // Lists the whole collection, hidden links included, and writes "-" for a link without an item.
  static String Names(TdxBarItemLinks* L) {
    String s;
    for (int i = 0; i < L->Count(); ++i) s += (L->Items(i)->Item() ? L->Items(i)->Item()->Name() : String("-")) + " ";
    return s;
  }
  TLinksManager* M = nullptr;
};

// The cases every link collection must get right, on toolbars and on real sub-menus. Each row
// makes its own items, so a row that goes wrong leaves the others their own state.
TEST_F(BarItemLinksTest, TheCaseTable) {
  // Runs Place and turns a refusal into its message, so one comparison checks both that it was
  // raised and what it says. Exceptions of other types pass through and fail the test.
  auto refusal = [](auto&& Place) -> String {
    try {
      Place();
    } catch (const EdxException& e) {
      return e.Message();
    }
    return "accepted";
  };
  TShiftState none, shift{ssShift}, ctrl{ssCtrl}, alt{ssAlt};
  // The checks capture the locals above by reference, which is sound because the rows run before
  // this test returns.
  struct Row {
    const char* Case;
    std::function<void()> Check;
  };
  // The rows share one manager and one Form. A row that changes the percentage, style, customizing
  // mode or an event puts it back at its end, and item names differ between rows because the items
  // live until TearDown.
  const Row rows[] = {
      {"Item := nil frees the link; a refused item frees the link and raises the refusal",
       [&] {
         TdxBar* bar = M->Bars()->Add();
         TdxBarItemLink* link = bar->ItemLinks()->AddItem(Button("Nil"));
         EXPECT_TRUE(link->MostRecentlyUsed());
         EXPECT_TRUE(link->Distributed());
         EXPECT_EQ(link->ViewLevels(), dxBarAllViewLevels);
         // 20 is the count that goes with a percentage of 95, as the row on
         // MostRecentItemsPercents shows.
         EXPECT_EQ(link->UseCount(), 20);
         // The link is gone after this call, so only the collection may be asked from here on.
         link->SetItem(nullptr);
         EXPECT_EQ(bar->ItemLinks()->Count(), 0);
         EXPECT_EQ(refusal([&] { bar->ItemLinks()->AddItem(Separator("OnToolbar")); }),
                   "A separator item cannot be placed on the specified toolbar");
         EXPECT_EQ(bar->ItemLinks()->Count(), 0);
         // AddItemOfClass creates the item itself, so a refusal has to take back both the link and
         // the item. The count taken before shows whether the item went too.
         const int items = M->ItemCount();
         EXPECT_EQ(refusal([&] { bar->ItemLinks()->AddItemOfClass(TdxBarSeparator::StaticClass()); }),
                   "A separator item cannot be placed on the specified toolbar");
         EXPECT_EQ(M->ItemCount(), items) << "the refused new item is freed";
         TMenuItem* outer = Menu("Outer", "Outer");
         TMenuItem* inner = Menu("Inner", "Inner");
         outer->ItemLinks()->AddItem(inner);
         // First a menu inside itself, then the longer loop: outer already holds inner, so putting
         // outer into inner would close the circle. The counts of 1 and 0 show that the refused
         // links left nothing behind.
         EXPECT_EQ(refusal([&] { outer->ItemLinks()->AddItem(outer); }), "You cannot create recursive menus");
         EXPECT_EQ(refusal([&] { inner->ItemLinks()->AddItem(outer); }), "You cannot create recursive menus");
         EXPECT_EQ(outer->ItemLinks()->Count(), 1);
         EXPECT_EQ(inner->ItemLinks()->Count(), 0);
       }},
      {"menu A, S1, S2, B, S3 shows A, S2, B; all five while customizing or in an update bracket",
       [&] {
         TdxBarItemLinks* menu = Menu("Separated", "Separated")->ItemLinks();
         for (TdxBarItem* item : std::vector<TdxBarItem*>{Button("SepA"), Separator("S1"), Separator("S2"),
                                                          Button("SepB"), Separator("S3")})
           menu->AddItem(item);
         // A separator shows only between shown items, and the last of a run stands for it: S1
         // gives way to S2, and S3 has nothing behind it.
         EXPECT_EQ(Shown(menu), "SepA S2 SepB ");
         EXPECT_EQ(menu->CanVisibleCount(), 3);
         menu->BeginUpdate();
         // The lists are rebuilt by hand inside the bracket, since what is checked is the result
         // of a rebuild while an update is open.
         menu->RebuildLists();
         EXPECT_EQ(Shown(menu), "SepA S1 S2 SepB S3 ");
         menu->EndUpdate();
         M->SetCustomizing(true);
         menu->RebuildLists();
         EXPECT_EQ(Shown(menu), "SepA S1 S2 SepB S3 ");
         M->SetCustomizing(false);
         menu->RebuildLists();
         EXPECT_EQ(Shown(menu), "SepA S2 SepB ");
       }},
      {"a hidden link's group start passes to the next shown one; never the first shown link",
       [&] {
         TdxBarItemLinks* links = M->Bars()->Add()->ItemLinks();
         TdxBarItemLink* a = links->AddItem(Button("GroupA"));
         TdxBarItemLink* hidden = links->AddItem(Button("GroupH"));
         TdxBarItemLink* b = links->AddItem(Button("GroupB"));
         hidden->SetBeginGroup(true);
         hidden->SetVisible(false);
         EXPECT_TRUE(b->BeginGroup());
         // BeginGroup is worked out from the links before it, StoredBeginGroup is the link's own
         // flag. The start taken over from the hidden link must not be stored in B, or it would
         // remain after the hidden link loses its own.
         EXPECT_FALSE(b->StoredBeginGroup());
         a->SetBeginGroup(true);
         EXPECT_FALSE(a->BeginGroup());
         a->SetVisible(false);
         EXPECT_FALSE(b->BeginGroup()) << "B is now the first shown link";
         a->SetVisible(true);
         // A still stores a group start, but it is shown again and first, so once this flag goes B
         // has no start to take over.
         hidden->SetBeginGroup(false);
         EXPECT_FALSE(b->BeginGroup());
       }},
      {"MostRecentItemsPercents 95, 90, 99, 100 give recent use counts 20, 10, 100, 0",
       [&] {
         // The count is 100 / (100 - percent): 100 / 5 = 20, 100 / 10 = 10, 100 / 1 = 100. At 100
         // percent the divisor would be 0, and the count is 0 instead.
         for (auto [percent, count] : {std::pair{95, 20}, {90, 10}, {99, 100}, {100, 0}}) {
           M->SetMostRecentItemsPercents(percent);
           // The percentage is set before the link is added, because the new link's starting count
           // is what is checked.
           TdxBarItemLinks* links = Menu("Percent" + IntToStr(percent), "P")->ItemLinks();
           EXPECT_EQ(links->AddItem(Button("X" + IntToStr(percent)))->UseCount(), count) << percent;
         }
         M->SetMostRecentItemsPercents(95);
       }},
      {"95 with use counts 0..20: threshold 1; percent 100: cutoff -1, nothing hidden",
       [&] {
         TdxBarItemLinks* links = Menu("Recent", "Recent")->ItemLinks();
         for (int i = 0; i <= 20; ++i) links->AddItem(Button("R" + IntToStr(i)));
         // Recent position p holds use count 20 - p: the threshold 0 + (20 - 0) x 5 / 100 = 1
         // keeps every link but the one used 0 times.
         for (int i = 0; i <= 20; ++i) {
           links->Items(i)->SetUseCount(20 - i);
           // Recent order is made equal to link order, so that position i in both lists means the
           // same link.
           links->MoveToRecentPosition(links->Items(i), i);
         }
         // Positions 0 to 19 hold counts 20 down to 1 and reach the threshold; position 20 holds 0
         // and does not. The cutoff is thus the number of links kept.
         EXPECT_EQ(links->RecentCutoff(), 20);
         // An explicit count overrides the cutoff of 20: only the three most recent links stay
         // shown.
         links->SetCollapsedCount(3);
         EXPECT_EQ(Shown(links), "R0 R1 R2 ");
         links->RestoreCollapsedCount();
         EXPECT_EQ(links->VisibleCount(), 21);
         M->SetMostRecentItemsPercents(100);
         EXPECT_EQ(links->RecentCutoff(), -1);
         // The cutoff can be passed on as it is, since -1 means not collapsed.
         links->SetCollapsedCount(links->RecentCutoff());
         EXPECT_EQ(links->VisibleCount(), 21);
         M->SetMostRecentItemsPercents(95);
       }},
      {"bmsStandard: RecentCutoff -1, SetCollapsedCount(3) stores -1",
       [&] {
         TdxBarItemLinks* links = Menu("Standard", "Standard")->ItemLinks();
         // The use counts 0, 10, 20 and 30 differ widely, so the -1 below comes from the style and
         // not from links that are all used alike.
         for (int i = 0; i < 4; ++i) links->AddItem(Button("Std" + IntToStr(i)))->SetUseCount(i * 10);
         M->SetStyle(bmsStandard);
         EXPECT_EQ(links->RecentCutoff(), -1);
         links->SetCollapsedCount(3);
         EXPECT_EQ(links->CollapsedCount(), -1);
         EXPECT_EQ(links->VisibleCount(), 4);
         M->SetStyle(bmsEnhanced);
       }},
      {"\"&1 Open\": key '1' without shift matches, with Shift or Ctrl not",
       [&] {
         TdxBarItemLink* open = Menu("Digit", "Digit")->ItemLinks()->AddItem(Button("Open", "&1 Open"));
         EXPECT_TRUE(open->MatchesAccelerator('1', none));
         // The key code is the same with Shift held, so the shift state has to be what turns the
         // match down.
         EXPECT_FALSE(open->MatchesAccelerator('1', shift));
         EXPECT_FALSE(open->MatchesAccelerator('1', ctrl));
       }},
      {"\"&File\" with Alt through FindAcceleratorNoAlt matches",
       [&] {
         TdxBarItemLinks* links = Menu("AltMenu", "AltMenu")->ItemLinks();
         links->AddItem(Button("Other", "&Other"));
         TdxBarItemLink* file = links->AddItem(Button("File", "&File"));
         // Alt is taken out of the shift state before the search, which otherwise wants no
         // modifiers. Ctrl stays in, so the next check finds nothing. A null start searches from
         // the first link.
         EXPECT_EQ(links->FindAcceleratorNoAlt('F', alt, nullptr), file);
         EXPECT_EQ(links->FindAcceleratorNoAlt('F', alt + ctrl, nullptr), nullptr) << "never with Ctrl";
         // The search cycles from after the start.
         TdxBarItemLink* format = links->AddItem(Button("Format", "&Format"));
         // The start link itself is tried last: from "&File" the search goes on to "&Format", and
         // from there it wraps round to "&File".
         EXPECT_EQ(links->FindAccelerator('F', none, file), format);
         EXPECT_EQ(links->FindAccelerator('F', none, format), file);
       }},
      {"\"&File &Edit\": key E matches, key F not",
       [&] {
         TdxBarItemLink* both = Menu("Both", "Both")->ItemLinks()->AddItem(Button("FileEdit", "&File &Edit"));
         // Only the last "&" counts, so the E of "&Edit" is the accelerator and the F before it is
         // not.
         EXPECT_TRUE(both->MatchesAccelerator('E', none));
         EXPECT_FALSE(both->MatchesAccelerator('F', none));
       }},
      {"a caption without \"&\", ending in \"&\" or with a character no key types never matches",
       [&] {
         TdxBarItemLinks* links = Menu("Plain", "Plain")->ItemLinks();
         for (const char* caption : {"Open", "Open&", "\xE6\x89\x93\xE5\xBC\x80(&\xE6\x96\x87)"}) {
           TdxBarItemLink* plain = links->AddItem(Button("Plain" + IntToStr(links->Count()), caption));
           // The range from '0' to 'Z' covers the digits, the capital letters and the codes
           // between them, 43 keys in all. None may match, not even through a single byte of the
           // multibyte character.
           for (win::WORD key = '0'; key <= 'Z'; ++key) EXPECT_FALSE(plain->MatchesAccelerator(key, none)) << caption;
         }
       }},
      {"merge by caption: a \"File\" sub-item onto \"File\" merges its links, no second \"File\"",
       [&] {
         TdxBarItemLinks* target = Menu("MainA", "Main")->ItemLinks();
         TdxBarItemLinks* source = Menu("MainB", "Main")->ItemLinks();
         TMenuItem* fileA = Menu("FileA", "File");
         TMenuItem* fileB = Menu("FileB", "File");
         fileA->ItemLinks()->AddItem(Button("New"));
         fileB->ItemLinks()->AddItem(Button("Save"));
         target->AddItem(fileA);
         source->AddItem(fileB);
         target->Merge(source);
         // The target keeps its own FileA link. FileB is not linked as well; its links are added
         // behind those of FileA.
         EXPECT_EQ(Names(target), "FileA ");
         EXPECT_EQ(Names(fileA->ItemLinks()), "New Save ");
         // A menu linked from both sides merges with itself, and a collection with itself: both end
         // and nothing repeats.
         TdxBarItemLinks* again = Menu("MainC", "Main")->ItemLinks();
         again->AddItem(fileA);
         target->Merge(again);
         target->Merge(target);
         EXPECT_EQ(Names(target), "FileA ");
         EXPECT_EQ(Names(fileA->ItemLinks()), "New Save ");
       }},
      {"mkAdd: orders 0, 10, 10, 20 with source 15 inserts after the second 10; the event and Unmerge",
       [&] {
         TdxBarItemLinks* links = M->Bars()->Add()->ItemLinks();
         int n = 0;
         for (int order : {0, 10, 10, 20}) {
           TdxBarButton* b = Button("O" + IntToStr(n++));
           b->SetMergeOrder(order);
           links->AddItem(b);
         }
         TdxBar* child = M->Bars()->Add();
         TdxBarButton* fifteen = Button("Fifteen");
         fifteen->SetMergeOrder(15);
         child->ItemLinks()->AddItem(fifteen);
         // 15 goes behind the last link whose order is not greater, the second 10, so it lands at
         // index 3. The second argument is remembered as the link's merge source, which Unmerge
         // goes by later.
         links->Merge(child->ItemLinks(), child);
         EXPECT_EQ(Names(links), "O0 O1 O2 Fifteen O3 ");
         EXPECT_EQ(links->Items(3)->MergeSource(), child);

         // OnMergeItemLink answering index -1: nothing added.
         M->OnMergeItemLink = [](TdxBarManager*, TdxBarItemLinks*, TdxBarItemLinks*, TdxBarItemLink*,
                                 TdxBarItemMergeKind&, int& index) { index = -1; };
         links->Merge(child->ItemLinks(), child);
         EXPECT_EQ(links->Count(), 5);
         M->OnMergeItemLink = nullptr;

         // Unmerge(bar) frees exactly that bar's merged links.
         TdxBar* other = M->Bars()->Add();
         other->ItemLinks()->AddItem(Button("OtherBar"));
         links->Merge(other->ItemLinks(), other);
         EXPECT_EQ(Names(links), "O0 OtherBar O1 O2 Fifteen O3 ") << "order 0 goes after the last link of order 0";
         links->Unmerge(child);
         EXPECT_EQ(Names(links), "O0 OtherBar O1 O2 O3 ");
         // A null source takes out the merged links that are left, whichever bar they came from,
         // and leaves the bar's own links.
         links->Unmerge(nullptr);
         EXPECT_EQ(Names(links), "O0 O1 O2 O3 ");
       }},
      {"ExecuteCommand 0, 4..12 take the customized link's values; 13 does nothing",
       [&] {
         TdxBar* bar = M->Bars()->Add();
         TdxBarItemLink* from = bar->ItemLinks()->AddItem(Button("From", "Source"));
         TdxBarItemLink* to = bar->ItemLinks()->AddItem(Button("To", "Target"));
         // From gets values that differ from a new link's, so each command below leaves a visible
         // change in To.
         from->SetUserPaintStyle(TdxBarPaintStyle::psCaptionGlyph);
         from->SetPosition(ipContinuesRow);
         from->SetViewLevels({ivlSmallIcon});
         from->SetButtonGroup(bgpMember);
         from->SetDistributed(false);
         from->SetMostRecentlyUsed(false);
         to->SetUserCaption("Mine");
         // Commands run on To but read from this link. The pointer is kept in the shared design
         // controller, so the row resets it at the end rather than leave it pointing at a link
         // that will be freed.
         BarDesignController()->CustomizingItemLink = from;
         to->ExecuteCommand(0);
         EXPECT_TRUE(to->UserDefine().Empty());
         EXPECT_EQ(to->UserCaption(), "");
         to->ExecuteCommand(4);
         // Command 4 writes the caption of the item, not a user caption of the link, so other
         // links to that item are affected as well.
         EXPECT_EQ(to->Item()->Caption(), "Source");
         to->ExecuteCommand(5);
         EXPECT_EQ(to->PaintStyle(), TdxBarPaintStyle::psCaptionGlyph);
         to->ExecuteCommand(6);
         EXPECT_EQ(to->Position(), ipContinuesRow);
         to->ExecuteCommand(7);
         EXPECT_EQ(to->ViewLevels(), TdxBarItemViewLevels{ivlSmallIcon});
         to->ExecuteCommand(8);
         EXPECT_EQ(to->ButtonGroup(), bgpMember);
         to->ExecuteCommand(9);
         EXPECT_FALSE(to->Distributed());
         // The command changes the value at once but leaves the link marked in its collection
         // until ApplyDistributed settles it.
         EXPECT_TRUE(bar->ItemLinks()->IsDistributionPending(to));
         to->ApplyDistributed(false);
         EXPECT_FALSE(bar->ItemLinks()->IsDistributionPending(to));
         to->SetBeginGroup(true);
         to->ExecuteCommand(10);
         EXPECT_FALSE(to->StoredBeginGroup()) << "the first link's effective group start is false";
         to->ExecuteCommand(12);
         EXPECT_FALSE(to->MostRecentlyUsed());
         from->SetVisible(false);
         to->ExecuteCommand(11);
         EXPECT_FALSE(to->Visible());
         // From is set apart from To again, so that a copy made by command 13 would show in the
         // two checks after it.
         from->SetVisible(true);
         from->SetMostRecentlyUsed(true);
         to->ExecuteCommand(13);
         EXPECT_FALSE(to->Visible());
         EXPECT_FALSE(to->MostRecentlyUsed());
         BarDesignController()->CustomizingItemLink = nullptr;
       }},
  };
  for (const Row& row : rows) {
    // The trace adds the row's name to a failure message. EXPECT failures do not stop the loop, so
    // the later rows still run.
    SCOPED_TRACE(row.Case);
    row.Check();
  }
}

// A user value holds only while its flag is in UserDefine. The setters raise the flag; taking it
// away also clears the stored value, and the link falls back to the item.
TEST_F(BarItemLinksTest, UserValuesTellTheLinkAndClearWhenTheirFlagGoes) {
  TdxBar* bar = M->Bars()->Add();
  TdxBarEdit* edit = new TdxBarEdit(Form);
  TdxBarItemLink* link = bar->ItemLinks()->AddItem(edit);
  EXPECT_EQ(link->Width(), 100) << "an edit passes its width on";
  link->SetUserWidth(60);
  EXPECT_TRUE(link->HasUserWidth());
  EXPECT_EQ(link->Width(), 60);
  link->SetUserCaption("Mine");
  EXPECT_EQ(link->Caption(), "Mine");
  // The new set names only udWidth, so udCaption goes and takes "Mine" with it.
  link->SetUserDefine({udWidth});
  EXPECT_EQ(link->UserCaption(), "");
  EXPECT_EQ(link->Caption(), edit->Caption());
  TdxBarItemLink* button = bar->ItemLinks()->AddItem(Button("B"));
  EXPECT_EQ(button->Width(), 0);
}

// Saves a list with user values, a link to an unnamed item and a merged link, loads it back, and
// then loads altered and damaged layouts into the same collection.
TEST_F(BarItemLinksTest, LayoutInAMemoryIniFile) {
  TdxBar* bar = M->Bars()->Add();
  TdxBarItemLinks* links = bar->ItemLinks();
  TdxBarButton *a = Button("A"), *b = Button("B"), *c = Button("C");
  TdxBarButton* unnamed = new TdxBarButton(Form);
  links->AddItem(a)->SetUserCaption("User A");
  links->AddItem(unnamed);
  links->AddItem(b)->SetVisible(false);
  links->AddItem(c)->SetUserPaintStyle(TdxBarPaintStyle::psCaption);
  links->Items(0)->SetUseCount(7);
  TdxBar* child = M->Bars()->Add();
  child->ItemLinks()->AddItem(Button("Merged"));
  links->Merge(child->ItemLinks(), child);
  // Index 3 is C, behind A, the unnamed item and B. Its recent index is then read rather than
  // assumed, to be compared after loading.
  links->MoveToRecentPosition(links->Items(3), 0);
  int cRecent = links->Items(3)->RecentIndex();

  TMemIniFile ini;
  links->SaveToLayout(&ini, "L", false);
  // Of five links three are stored: the unnamed item could not be found again by name, and the
  // merged link belongs to the other bar. The sections are numbered without gaps, so C, at index
  // 3, becomes ItemLink2.
  EXPECT_EQ(ini.ReadInteger("L", "ItemLinkCount", -1), 3);
  EXPECT_EQ(ini.ReadString("L.ItemLink0", "ItemName", ""), "A");
  EXPECT_EQ(ini.ReadString("L.ItemLink1", "ItemName", ""), "B");
  EXPECT_EQ(ini.ReadString("L.ItemLink2", "ItemName", ""), "C");
  EXPECT_FALSE(ini.SectionExists("L.ItemLink3"));
  TStringList sections;
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.CommaText(), "L.ItemLink0,L.ItemLink1,L.ItemLink2,L") << "the count after the links";
  EXPECT_EQ(ini.ReadString("L.ItemLink0", "UserDefine", ""), "01");
  EXPECT_TRUE(ini.ValueExists("L.ItemLink0", "UseCount"));
  EXPECT_FALSE(ini.ValueExists("L.ItemLink0", "MostRecentlyUsed"));

  // Loading puts the stored order, user values, visibility and recency back.
  while (links->Count() > 0) delete links->Items(0);
  // Only C has a link before loading, so A and B must get new links through their names, and C
  // must end up behind them.
  links->AddItem(c);
  links->LoadFromLayout(&ini, "L", false);
  EXPECT_EQ(Names(links), "A B C ");
  EXPECT_EQ(links->Items(0)->Caption(), "User A");
  EXPECT_FALSE(links->Items(1)->Visible());
  EXPECT_EQ(links->Items(2)->PaintStyle(), TdxBarPaintStyle::psCaption);
  EXPECT_EQ(links->Items(0)->UseCount(), 7);
  EXPECT_EQ(links->Items(2)->RecentIndex(), cRecent);

  // An unknown name drops the link, an empty one keeps it without an item; new items' links stay,
  // each behind its old neighbour, or first when it was first.
  links->AddItem(Button("Fresh"))->SetIndex(1);  // after A
  // The list is now Lead, A, Fresh, B, C. The layout then loses B through the unknown name and
  // keeps an empty link in C's place, which gives "Lead A Fresh -".
  links->AddItem(Button("Lead"))->SetIndex(0);
  ini.WriteString("L.ItemLink1", "ItemName", "Gone");
  ini.WriteString("L.ItemLink2", "ItemName", "");
  // The names are written in another case than the items' own, so they have to be compared without
  // regard to case. Links to items neither stored nor listed here are dropped, as the next load
  // shows.
  std::vector<String> newItems{"fresh", "LEAD"};
  links->LoadFromLayout(&ini, "L", false, &newItems);
  EXPECT_EQ(Names(links), "Lead A Fresh - ");

  // "UserDefine=5": caption and paint style.
  TMemIniFile five;
  five.WriteInteger("F", "ItemLinkCount", 1);
  five.WriteString("F.ItemLink0", "ItemName", "A");
  // The flags add up as bits: 1 for the caption and 4 for the paint style.
  five.WriteString("F.ItemLink0", "UserDefine", "5");
  five.WriteString("F.ItemLink0", "UserCaption", "Five");
  five.WriteInteger("F.ItemLink0", "UserPaintStyle", 2);
  links->LoadFromLayout(&five, "F", false);
  ASSERT_EQ(links->Count(), 1);
  EXPECT_EQ(links->Items(0)->UserDefine(), (TdxBarUserDefines{udCaption, udPaintStyle}));
  EXPECT_EQ(links->Items(0)->Caption(), "Five");
  EXPECT_EQ(links->Items(0)->PaintStyle(), TdxBarPaintStyle::psCaptionInMenu);

  // Damaged sections: each loads what it can.
  struct Fault {
    const char* Key;
    const char* Value;
  };
  // Each value is unreadable or outside its range, and each must fall back to its default without
  // stopping the rest of the section.
  for (Fault f : {Fault{"UserDefine", "x"}, Fault{"UserPaintStyle", "7"}, Fault{"ButtonGroup", "5"}, Fault{"Position", "4"}}) {
    TMemIniFile bad;
    bad.WriteInteger("D", "ItemLinkCount", 1);
    bad.WriteString("D.ItemLink0", "ItemName", "B");
    // A stored paint style counts only with its flag, so that case sets "4". In the UserDefine
    // case the next line overwrites this value with the faulty one.
    bad.WriteString("D.ItemLink0", "UserDefine", String(f.Key) == "UserPaintStyle" ? "4" : "0");
    bad.WriteString("D.ItemLink0", f.Key, f.Value);
    // A good value next to the bad one, to show that the section is still read.
    bad.WriteBool("D.ItemLink0", "BeginGroup", true);
    links->LoadFromLayout(&bad, "D", false);
    ASSERT_EQ(links->Count(), 1) << f.Key;
    TdxBarItemLink* l = links->Items(0);
    EXPECT_EQ(l->Item(), b) << f.Key;
    EXPECT_TRUE(l->StoredBeginGroup()) << f.Key;
    EXPECT_EQ(l->PaintStyle(), b->PaintStyle()) << f.Key;
    EXPECT_EQ(l->ButtonGroup(), bgpNone) << f.Key;
    EXPECT_EQ(l->Position(), ipBeginsNewRow) << f.Key;
    if (String(f.Key) == "UserDefine") {
      EXPECT_TRUE(l->UserDefine().Empty());
    }
  }
  TMemIniFile huge;
  // The count promises far more links than there are sections. Loading must end with the two that
  // exist and not trust the number.
  huge.WriteInteger("H", "ItemLinkCount", 100000000);
  huge.WriteString("H.ItemLink0", "ItemName", "A");
  huge.WriteString("H.ItemLink1", "ItemName", "C");
  links->LoadFromLayout(&huge, "H", false);
  EXPECT_EQ(Names(links), "A C ");
  // A stored item the toolbar refuses goes like an unknown one; the next link still loads.
  Separator("Sep");
  // The toolbar refuses separators, so this link cannot be placed, while ItemLink1 still names C.
  huge.WriteString("H.ItemLink0", "ItemName", "Sep");
  links->LoadFromLayout(&huge, "H", false);
  EXPECT_EQ(Names(links), "C ");
}

TEST_F(BarItemLinksTest, RecentUseFromALayoutTakesTheStoredFlagsAndPutsHiddenLinksLast) {
  // A collection of its own, without a sub-menu behind it. It is a local, so it goes before
  // TearDown frees the manager it refers to.
  TdxBarSubMenuControlItemLinks links(M, nullptr);
  for (const char* name : {"A", "B", "C", "D"}) links.AddItem(Button(name));
  links.Items(3)->SetVisible(false);
  // Two stored links, both not counted as recently used from the start.
  TMemIniFile ini;
  ini.WriteInteger("L", "ItemLinkCount", 2);
  ini.WriteBool("L.ItemLink0", "MostRecentlyUsed", false);
  ini.WriteBool("L.ItemLink1", "MostRecentlyUsed", false);
  // The sections hold no item names, so they are matched to the links by position: A and B take
  // the stored flags, C and D lie beyond the count of 2 and keep theirs.
  links.LoadRecentUse(&ini, "L", false);
  String recent;
  for (int i = 0; i < links.RecentCount(); ++i) recent += links.RecentLinks(i)->Item()->Name() + " ";
  EXPECT_EQ(recent, "C B A D ") << "unused links behind the used one, the hidden link last";
  EXPECT_FALSE(links.Items(0)->MostRecentlyUsed());
  // No use count was stored, and a link not marked as recently used starts at 0 instead of 20.
  EXPECT_EQ(links.Items(0)->UseCount(), 0);
  EXPECT_TRUE(links.Items(2)->MostRecentlyUsed()) << "beyond the stored count";
  EXPECT_EQ(links.Items(2)->UseCount(), 20);
}

TEST_F(BarItemLinksTest, StreamPropertyAndEvents) {
  TdxBar* bar = M->Bars()->Add();
  TdxBarButton *a = Button("A"), *b = Button("B");
  TdxBarItemLink* link = bar->ItemLinks()->AddItem(a);
  TdxBarItemLink* same = bar->ItemLinks()->AddItem(a);
  TdxBarItemLink* other = bar->ItemLinks()->AddItem(b);
  TdxBarItemLink* empty = bar->ItemLinks()->Add();
  // Asks whether a link would store its item name, compared with an ancestor link. Without an
  // ancestor any item is stored; with one, only an item that differs from the ancestor's, so
  // "same" gives false and "other" and "empty" give true.
  auto written = [](TdxBarItemLink* l, TdxBarItemLink* ancestor) {
    TRecordingFiler filer;
    filer.SetAncestor(ancestor);
    l->DefineProperties(&filer);
    return filer.Written;
  };
  EXPECT_TRUE(written(link, nullptr));
  EXPECT_FALSE(written(empty, nullptr));
  EXPECT_FALSE(written(link, same));
  EXPECT_TRUE(written(link, other));
  EXPECT_TRUE(written(link, empty));

  int adds = 0, changes = 0, deletes = 0;
  M->OnItemLinkAdd = [&](TdxBarManager*, TdxBarItemLink*) { ++adds; };
  M->OnItemLinkChange = [&](TdxBarManager*, TdxBarItemLink*) { ++changes; };
  M->OnItemLinkDelete = [&](TdxBarManager*, TdxBarItemLink*) { ++deletes; };
  M->SetLoading(true);
  bar->ItemLinks()->Add();
  EXPECT_EQ(adds, 0) << "silent while loading";
  M->SetLoading(false);
  bar->ItemLinks()->Add();
  EXPECT_EQ(adds, 1);
  // Adding links may have raised change events too, so counting starts afresh for the one change
  // below.
  changes = 0;
  other->SetBeginGroup(true);
  EXPECT_EQ(changes, 1);
  delete empty;
  EXPECT_EQ(deletes, 1);
  // The handlers refer to counters local to this test. They must be gone before it returns, as
  // TearDown frees the remaining links and could still raise events.
  M->OnItemLinkAdd = nullptr;
  M->OnItemLinkChange = nullptr;
  M->OnItemLinkDelete = nullptr;
}

// Assign replaces the target's links with copies, except that the system menu's link stays in
// front: Old goes, System stays at index 0 and the copies start at index 1.
TEST_F(BarItemLinksTest, AssignKeepsTheSystemMenuFirstAndAppliesVisibleLast) {
  TdxBar* target = M->Bars()->Add();
  TdxBar* source = M->Bars()->Add();
  auto* system = new TSystemMenuSubItem(Form);
  system->SetName("System");
  target->ItemLinks()->AddItem(system);
  target->ItemLinks()->AddItem(Button("Old"));
  TdxBarItemLink* hidden = source->ItemLinks()->AddItem(Button("B"));
  hidden->SetVisible(false);
  hidden->SetUserCaption("Mine");
  // B is hidden, so C is the first link shown and its effective group start is false although its
  // flag is set. The copy takes the effective value.
  source->ItemLinks()->AddItem(Button("C"))->SetBeginGroup(true);
  source->ItemLinks()->Add()->SetUserCaption("Loose");
  target->ItemLinks()->Assign(source->ItemLinks());
  EXPECT_EQ(Names(target->ItemLinks()), "System B C - ");
  EXPECT_EQ(target->ItemLinks()->Items(3)->Caption(), "Loose") << "a link without an item copies the rest";
  EXPECT_FALSE(target->ItemLinks()->Items(1)->Visible());
  EXPECT_EQ(target->ItemLinks()->Items(1)->Caption(), "Mine");
  EXPECT_FALSE(target->ItemLinks()->Items(2)->StoredBeginGroup()) << "C was the source's first shown link";
  // The copies are the target's own links and not merged ones, so Unmerge has no claim on them.
  EXPECT_EQ(target->ItemLinks()->Items(1)->MergeSource(), nullptr);
}

TEST_F(BarItemLinksTest, OfferShortCutAndItemOptions) {
  TdxBarSubMenuControlItemLinks links(M, nullptr);
  int clicks = 0;
  TdxBarButton* save = Button("Save");
  save->SetShortCut(0x4053);
  save->SetOnClick([&](TObject*) { ++clicks; });
  links.AddItem(Button("Other"));
  links.AddItem(save);
  // Other has no shortcut, and 0 must not be taken as a match for that.
  EXPECT_FALSE(links.OfferShortCut(0));
  EXPECT_FALSE(links.OfferShortCut(0x4054));
  EXPECT_TRUE(links.OfferShortCut(0x4053));
  // One click from three offers: the two that were turned down ran nothing.
  EXPECT_EQ(clicks, 1);

  TdxBarItemOptions* options = links.ItemOptions();
  EXPECT_FALSE(options->ShowDescriptions());
  EXPECT_TRUE(options->ShowShortCuts());
  EXPECT_EQ(options->Size(), misNormal);
  options->SetSize(misLarge);
  // Only an option that was set explicitly counts as assigned; reading the defaults above assigned
  // nothing.
  EXPECT_EQ(options->AssignedValues(), TdxBarItemOptionValues{ioSize});
  // Starts at a value that is no valid answer, so the checks show that ResolveOption wrote one.
  int value = -1;
  links.ResolveOption(ioSize, &links, value);
  EXPECT_EQ(value, misLarge);
  // This option was not assigned, so the answer is its default, true, passed out as 1.
  links.ResolveOption(ioShowShortCuts, &links, value);
  EXPECT_EQ(value, 1);
}

}  // namespace
