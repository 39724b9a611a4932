// The font-name combo box over a fed font enumeration that a gate holds back: "Loading ..." and
// ignored index writes until the hand-over, a pending name applied after it, a filter changed
// mid-load, an editor destroyed mid-load, the MRU names heading the list, and a gallery.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/classes/Thread.h"
#include "platform/win/Keys.h"
#include "tests/ui/choice/ChoiceFixture.h"
#include "ui/choice/FontNameComboBox.h"
#include "ui/controls/EditRepository.h"
#include "ui/controls/FilterEditHelpers.h"

namespace {

using namespace win;
using choicetest::ChoiceTest;

// One fed font entry. Type uses the GDI bits: 1 for raster, 2 for device, 4 for TrueType. A Pitch
// of 1 marks a fixed-pitch face.
struct Face {
  const char* Name;
  std::uint32_t Type;
  std::uint8_t CharSet = 0;
  std::uint8_t Pitch = 0;
};

// Deliberately unsorted, and "dejavu sans" repeats a face in another case, so seven entries must
// come out as six names. The spelling met first is the one that is listed.
const Face kFaces[] = {
    {"DejaVu Serif", 4}, {"Fixedsys", 1, 0, 1}, {"DejaVu Sans", 4},     {"DejaVu Sans Mono", 4, 0, 1},
    {"dejavu sans", 4},  {"Printer", 2},        {"WenQuanYi Micro Hei", 4},
};

// Runs each test on the interface thread while the loader threads wait at the gate. A test can
// therefore look at the loading state for as long as it likes, then call Load to let the
// enumeration finish.
class FontNameComboBoxTest : public ChoiceTest {
 protected:
  // The fed enumeration must be in place before the first combo box is created, because creating
  // one already starts a load.
  void SetUp() override {
    ChoiceTest::SetUp();
    FontNameComboBoxUnitStartup();
    Feed();
    form = MakeForm(20, 20, 600, 400);
  }
  // The gate opens first, otherwise a waiting loader would sleep in its loop and the wait would
  // run into its deadline. The enumeration is removed after the loaders are gone, since it holds a
  // pointer to this fixture's gate.
  void TearDown() override {
    gate = true;
    WaitForLoaders();
    SetFontEnumeration(nullptr);
    FontNameComboBoxUnitShutdown();
    ChoiceTest::TearDown();
  }
  // The fed faces, each one waiting for the gate.
  void Feed() {
    // The enumeration runs on a loader thread, so it captures just the address of the atomic. The
    // fixture must outlive every loader for that pointer to stay valid.
    std::atomic<bool>* open = &gate;
    SetFontEnumeration([open](const std::function<bool(const TcxEnumeratedFont&)>& Visit) {
      for (const Face& e : kFaces) {
        while (!open->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A false result from the visitor asks for the enumeration to end, which is how an
        // abandoned load gets out early.
        if (!Visit(TcxEnumeratedFont{e.Name, e.Type, e.CharSet, e.Pitch})) return;
      }
    });
  }
  // Loaders hand over their results through synchronized calls, which run when this thread calls
  // CheckSynchronize. Merely sleeping here would leave a loader blocked in its hand-over. The
  // deadline of 20 seconds turns a stuck loader into a failure instead of a hang.
  static void WaitForLoaders() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (TcxFontLoader::LiveCount() > 0 && std::chrono::steady_clock::now() < end) CheckSynchronize(5);
    ASSERT_EQ(TcxFontLoader::LiveCount(), 0);
  }
  // Opens the gate, waits until no loader is alive, then pumps the messages that the hand-over may
  // have left. The gate stays open, so a load started later in the same test is not held back.
  void Load() {
    gate = true;
    WaitForLoaders();
    Pump();
  }
  // The form is both owner and parent. Pumping lets the new control settle before a test reads its
  // view.
  TcxFontNameComboBox* NewCombo(int Left = 20, int Top = 20, int Width = 200) {
    auto* combo = new TcxFontNameComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(Left, Top, Width, 21);
    Pump();
    return combo;
  }
  // Reads the whole item list, so names in the MRU block appear here a second time, ahead of the
  // sorted ones.
  static std::vector<String> Names(TcxFontNameComboBox* Combo) {
    std::vector<String> names;
    TStrings* items = Combo->Properties()->Items();
    for (int i = 0; i < items->Count(); ++i) names.push_back(items->Strings(i));
    return names;
  }
  // Picks a row as a user would: F4 opens the list, the row is highlighted and Return accepts it.
  // Row is an index into the complete list, so the MRU rows at its head have to be counted in.
  void Choose(TcxFontNameComboBox* Combo, int Row) {
    Combo->SetFocus();
    Pump();
    Key(VK_F4, true);
    Key(VK_F4, false);
    Pump();
    ASSERT_TRUE(Combo->DroppedDown());
    Combo->LookupData()->SetListItemIndex(Row);
    Key(VK_RETURN, true);
    Key(VK_RETURN, false);
    Pump();
    ASSERT_FALSE(Combo->DroppedDown());
  }
  // Takes the text prepared for painting, which can differ from the editor's value: during a load
  // it is "Loading ...".
  static String Shown(TcxFontNameComboBox* Combo) {
    return static_cast<TcxCustomTextEditViewInfo*>(Combo->EditViewInfo())->Text;
  }

  // Written by the test's thread and read by the loaders, hence atomic. Each test gets a new
  // fixture and so begins with the gate closed.
  std::atomic<bool> gate{false};
  TForm* form = nullptr;
};

TEST_F(FontNameComboBoxTest, LoadingUntilTheHandOverThenSortedUniqueNamesAndThePendingName) {
  TcxFontNameComboBox* combo = NewCombo();
  int complete = 0;
  combo->Properties()->OnLoadFontComplete = [&](TObject*) { ++complete; };
  EXPECT_TRUE(combo->Properties()->IsLoading());
  EXPECT_EQ(Shown(combo), "Loading ...");
  combo->SetItemIndex(0);
  EXPECT_EQ(combo->ItemIndex(), -1) << "index writes wait for the list";
  // While the list is incomplete any text is accepted as a match; the same text is refused once
  // the names have arrived.
  EXPECT_TRUE(combo->Properties()->FindLookupText("anything"));
  // The name cannot be looked up yet, so it is stored as pending. The hand-over turns it into
  // index 1, its place in the sorted list, and clears it.
  combo->SetFontName("DejaVu Sans Mono");
  EXPECT_EQ(combo->PendingFontName(), "DejaVu Sans Mono");
  Load();
  EXPECT_EQ(complete, 1);
  EXPECT_EQ(Names(combo), (std::vector<String>{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Fixedsys",
                                               "Printer", "WenQuanYi Micro Hei"}));
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), "DejaVu Sans Mono");
  EXPECT_EQ(Shown(combo), "DejaVu Sans Mono");
  EXPECT_TRUE(combo->PendingFontName().empty());
  EXPECT_FALSE(combo->Properties()->FindLookupText("anything"));
  // The flags ride along as the items' objects.
  EXPECT_EQ(FontFlagsOfObject(combo->Properties()->Items()->Objects(1)), 4 | cxffFixed);
  EXPECT_EQ(FontFlagsOfObject(combo->Properties()->Items()->Objects(3)), 1 | cxffFixed);
  // An empty name clears the selection instead of starting a search.
  combo->SetFontName("");
  EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(FontNameComboBoxTest, ChangingTheFilterMidLoadLeavesOnlyTheSecondLoad) {
  TcxFontNameComboBox* combo = NewCombo();
  int complete = 0;
  combo->Properties()->OnLoadFontComplete = [&](TObject*) { ++complete; };
  // The first load is still held at the gate when the filter changes. It is abandoned and a second
  // one started, so Load waits for both threads but the completion event fires once. Fixedsys
  // (type 1) and Printer (type 2) fall out of the new list.
  combo->Properties()->SetFontTypes(TcxFontTypes{cxftTTF});
  Load();
  EXPECT_EQ(complete, 1);
  EXPECT_EQ(Names(combo),
            (std::vector<String>{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "WenQuanYi Micro Hei"}));
  EXPECT_EQ(combo->Properties()->Loader(), nullptr);
}

TEST_F(FontNameComboBoxTest, AnEditorDestroyedMidLoadHearsNothing) {
  TcxFontNameComboBox* combo = NewCombo();
  int complete = 0;
  combo->Properties()->OnLoadFontComplete = [&](TObject*) { ++complete; };
  // Makes sure that a load really is under way, otherwise deleting the editor would prove nothing.
  ASSERT_NE(combo->Properties()->Loader(), nullptr);
  delete combo;
  // The loader outlives its editor. Opening the gate now lets it finish, and it must neither call
  // the deleted object nor stay alive.
  Load();
  EXPECT_EQ(complete, 0);
  EXPECT_EQ(TcxFontLoader::LiveCount(), 0);
}

TEST_F(FontNameComboBoxTest, MRUNamesHeadTheListNewestFirst) {
  TcxFontNameComboBox* combo = NewCombo();
  Load();
  TcxFontNameComboBoxProperties* p = combo->Properties();
  p->SetMaxMRUFonts(2);
  int added = 0, moved = 0;
  std::vector<String> deleted;
  p->OnAddedMRUFont = [&](TObject*) { ++added; };
  p->OnMovedMRUFont = [&](TObject*) { ++moved; };
  p->OnDeletedMRUFont = [&](TObject*, const String& Name) { deleted.push_back(Name); };
  // A, B, C: the sorted rows of DejaVu Sans, DejaVu Serif and Fixedsys, below the MRU block.
  Choose(combo, 0);
  // One MRU row now heads the list, so DejaVu Serif, sorted index 2, is on row 1 + 2 = 3. For the
  // next choice the block has two rows, which puts Fixedsys on 2 + 3 = 5.
  Choose(combo, 1 + 2);
  Choose(combo, 2 + 3);
  const std::vector<String> sorted{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Fixedsys", "Printer",
                                   "WenQuanYi Micro Hei"};
  std::vector<String> expected{"Fixedsys", "DejaVu Serif"};
  expected.insert(expected.end(), sorted.begin(), sorted.end());
  EXPECT_EQ(Names(combo), expected);
  EXPECT_EQ(added, 3);
  // The third name exceeds the limit of two and pushes out the oldest. One row enters and one
  // leaves, so the sorted part keeps its position.
  EXPECT_EQ(deleted, std::vector<String>{"DejaVu Sans"});
  EXPECT_EQ(combo->ItemIndex(), 2 + 3) << "a newly added name stays on its sorted row";
  EXPECT_EQ(combo->Text(), "Fixedsys");
  // B again, from its sorted row: it moves to the front.
  Choose(combo, 2 + 2);
  // DejaVu Serif was already in the block, so the two entries change places and the list does not
  // grow.
  expected[0] = "DejaVu Serif";
  expected[1] = "Fixedsys";
  EXPECT_EQ(Names(combo), expected);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(combo->ItemIndex(), 0) << "a moved name is reselected on its MRU row";
  EXPECT_EQ(p->RecentFontList()->Items(0)->FontName(), "DejaVu Serif");
  deleted.clear();
  // Lowering the limit trims the block at once from its old end, and the deletion event reports
  // the name.
  p->SetMaxMRUFonts(1);
  EXPECT_EQ(deleted, std::vector<String>{"Fixedsys"});
  EXPECT_EQ(Names(combo)[0], "DejaVu Serif");
  EXPECT_EQ(Names(combo)[1], "DejaVu Sans");
  // A name that is not in the loaded list is refused.
  EXPECT_EQ(p->AddMRUFont("Nope"), 0);
  // Printer is a listed font but not an MRU name, so there is nothing to delete.
  EXPECT_EQ(p->DeleteMRUFont("Printer"), 0);
  EXPECT_EQ(p->DeleteMRUFont("DejaVu Serif"), 4);
  EXPECT_EQ(Names(combo), sorted);
  p->SetMaxMRUFonts(0);
  // With a limit of zero the call still returns 1, yet no name is kept.
  EXPECT_EQ(p->AddMRUFont("Printer"), 1);
  EXPECT_EQ(p->MRUCount(), 0);
}

TEST_F(FontNameComboBoxTest, TheTypeIconAndRegistration) {
  TcxFontNameComboBox* combo = NewCombo();
  Load();
  combo->SetFontName("DejaVu Sans");
  Pump();
  auto* info = static_cast<TcxCustomFontNameComboBoxViewInfo*>(combo->EditViewInfo());
  ASSERT_NE(FontComboTTFGlyph(), nullptr);
  EXPECT_EQ(info->ImageRect.Right - info->ImageRect.Left, FontComboTTFGlyph()->Width());
  EXPECT_EQ(info->ImageRect.Left, info->ClientRect.Left + 4);
  // The horizontal layout is 4 pixels, the icon, 6 pixels, then the text. The offsets follow the
  // glyph's own width.
  EXPECT_EQ(info->TextRect.Left, info->ImageRect.Right + 6);
  EXPECT_TRUE(info->IsTrueType);
  combo->SetFontName("Fixedsys");
  Pump();
  EXPECT_FALSE(info->IsTrueType);
  // Font names compare without regard to case, so a value spelled differently still matches its
  // list entry.
  EXPECT_TRUE(combo->Properties()->EditValuesEqual(Variant(String("fixedsys")), Variant(String("Fixedsys"))));
  EXPECT_FALSE(combo->Properties()->EditValuesEqual(Variant(String("Printer")), Variant(String("Fixedsys"))));

  TcxRegisteredClasses* registry = EditPropertiesClassRegistry();
  bool found = false;
  for (int i = 0; i < registry->ItemCount(); ++i)
    found = found || registry->ClassAt(i) == TcxFontNameComboBoxProperties::StaticClass();
  EXPECT_TRUE(found);
  auto helper = FilterEditsControllerInstance()->FindHelper(TcxFontNameComboBoxProperties::StaticClass());
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->FilterEditorClass(), TcxFontNameComboBox::StaticClass());
  EXPECT_EQ(helper->SupportedFilterOperators(nullptr, nullptr, true), 0x6606u);
}

TEST_F(FontNameComboBoxTest, ThePreviewPanelShowsTheHighlightedFaceAndToggledStyles) {
  TcxFontNameComboBox* combo = NewCombo();
  Load();
  TcxFontPreview* preview = combo->Properties()->FontPreview();
  std::vector<TcxFontButtonType> clicks;
  preview->OnButtonClick = [&](TObject*, TcxFontButtonType Type) { clicks.push_back(Type); };
  combo->SetFontName("DejaVu Serif");
  combo->SetDroppedDown(true);
  Pump();
  ASSERT_TRUE(combo->DroppedDown());
  auto* lookup = static_cast<TcxFontNameComboBoxLookupData*>(combo->LookupData());
  TFontPreviewPanel* panel = lookup->PreviewPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Height(), TFontPreviewPanel::kHeight);
  // The panel sits directly on top of the list, its bottom edge meeting the list box's top edge.
  EXPECT_EQ(panel->Top(), combo->ListBox()->Top() - TFontPreviewPanel::kHeight);
  EXPECT_EQ(panel->Caption(), "DejaVu Serif");
  EXPECT_EQ(panel->PreviewFontName(), "DejaVu Serif");
  // The sample grows past the smallest size while it fits the panel.
  panel->AdjustFontToText(TRect(2, 2, panel->Width() - 2, panel->Height() - 2));
  EXPECT_GT(panel->PreviewFont()->Size(), 8);
  // Moving the highlight is enough to change the sample; the row need not be accepted.
  lookup->SetListItemIndex(0);
  EXPECT_EQ(panel->PreviewFontName(), "DejaVu Sans");
  // Bold, twice, then italic.
  TcxFontPanelButton* bold = panel->StyleButton(cxfbtBold);
  ASSERT_TRUE(bold->Visible());
  EXPECT_EQ(bold->Top() + bold->Height(), panel->ClientHeight() - 2);
  bold->Click();
  EXPECT_EQ(preview->FontStyle(), TFontStyles{fsBold});
  // The second click takes bold off again, which is why the style afterwards is italic alone. The
  // event still reports all three clicks.
  bold->Click();
  panel->StyleButton(cxfbtItalic)->Click();
  EXPECT_EQ(preview->FontStyle(), TFontStyles{fsItalic});
  EXPECT_EQ(clicks, (std::vector<TcxFontButtonType>{cxfbtBold, cxfbtBold, cxfbtItalic}));
  SaveScreen("choice/font-combo-preview.png", RECT{0, 0, 320, 280});
  combo->SetDroppedDown(false);
  Pump();
  // Set while the list is closed and applied at the next opening. The panel pointer obtained
  // earlier is still used after that.
  preview->SetVisible(false);
  combo->SetDroppedDown(true);
  Pump();
  EXPECT_FALSE(panel->Visible());
  combo->SetDroppedDown(false);
  Pump();
}

// Closed editors in every look (a TrueType face, a raster one, loading), and an open list in its
// own fonts with one MRU name.
TEST_F(FontNameComboBoxTest, GalleryInEveryLook) {
  // Replaces the form from SetUp with a wider one. The member must be reassigned before NewCombo
  // runs, as that uses it as owner and parent.
  delete form;
  forms_.clear();
  form = MakeForm(0, 0, 880, 330);
  const TcxLookAndFeelKind kinds[] = {lfStandard, lfFlat, lfUltraFlat, lfOffice11};
  std::vector<TcxFontNameComboBox*> open;
  std::vector<TcxFontNameComboBox*> all;
  for (int col = 0; col < 4; ++col) {
    const int x = 10 + col * 215;
    for (int row = 0; row < 4; ++row) {
      TcxFontNameComboBox* c = NewCombo(x, 10 + row * 30, 200);
      c->Style()->LookAndFeel()->SetKind(kinds[col]);
      all.push_back(c);
    }
    // The last editor of each column is the one opened further down.
    open.push_back(all.back());
  }
  Pump();
  // Must come before Load, while the gate still keeps the editors in their loading state.
  SaveScreen("choice/font-combo-loading.png", RECT{0, 0, 880, 40});
  Load();
  for (std::size_t i = 0; i < all.size(); ++i) {
    TcxFontNameComboBox* c = all[i];
    // Editors were added column by column, four to a look, so the remainder is the row: index 6 is
    // the third editor of the second look.
    switch (i % 4) {
      case 0: c->SetFontName("DejaVu Serif"); break;
      case 1: c->SetFontName("Fixedsys"); break;
      case 2: c->SetEnabled(false), c->SetFontName("DejaVu Sans"); break;
      default:
        c->Properties()->SetUseOwnFont(true);
        c->Properties()->AddMRUFont("WenQuanYi Micro Hei");
        c->SetFontName("DejaVu Sans Mono");
        break;
    }
  }
  Pump();
  SaveScreen("choice/font-combo-gallery.png", RECT{0, 0, 880, 130});
  const char* names[] = {"standard", "flat", "ultraflat", "office11"};
  for (int i = 0; i < 4; ++i) {
    TcxFontNameComboBox* c = open[static_cast<std::size_t>(i)];
    c->SetDroppedDown(true);
    Pump();
    ASSERT_TRUE(c->DroppedDown());
    TcxCustomComboBoxListBox* list = c->ListBox();
    // Row 0 is the single MRU name and closes the MRU block, which makes it three pixels taller
    // than an ordinary row.
    EXPECT_EQ(list->ItemHeightAt(0), list->ItemHeightAt(1) + 3);
    SaveScreen(std::string("choice/font-combo-open-") + names[i] + ".png", RECT{0, 0, 880, 330});
    c->SetDroppedDown(false);
    Pump();
  }
}

}  // namespace
