// The customization lists' painters: the choice per bar painter class, one table of entries drawn
// by each style and read back pixel by pixel (glyph button, drop-down button, sub-item, edit,
// combo, check boxes), and the lists on a dialog stand-in in every style as screenshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/Bitmap.h"
#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"
#include "platform/display/Display.h"
#include "platform/win/Metrics.h"
#include "tests/support/FakeThemeLibrary.h"
#include "tests/ui/bars/BarToolbarFixture.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarCustomizationLists.h"
#include "ui/bars/BarCustomizationPainters.h"
#include "ui/bars/BarEditItems.h"
#include "ui/bars/BarPainters.h"
#include "ui/bars/BarSubItem.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/themes/ThemeManager.h"

using namespace win;
using testsupport::FakeThemeLibrary;

namespace {

TEST(BarCustomizationPainterChoice, EachBarPainterClassGetsItsListPainter) {
  struct TCase {
    TClass BarPainter;
    TdxBarCustomizationFormPainterClass Expected;
  } cases[] = {
      {TdxBarFlatPainter::StaticClass(), TdxBarCustomizationFormFlatPainter::Class()},
      {TdxBarOffice11Painter::StaticClass(), TdxBarCustomizationFormOffice11Painter::Class()},
      {TdxBarXPPainter::StaticClass(), TdxBarCustomizationFormXPPainter::Class()},
      {TdxBarStandardPainter::StaticClass(), TdxBarCustomizationFormStandardPainter::Class()},
      {TdxBarEnhancedPainter::StaticClass(), TdxBarCustomizationFormStandardPainter::Class()},
      {TdxBarSkinPainter::StaticClass(), TdxBarCustomizationFormStandardPainter::Class()},
  };
  // The enhanced and skin painters have no list painter of their own and fall back to the standard
  // one.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.BarPainter->ClassName());
    EXPECT_EQ(dxBarCustomizationFormPainterClass(c.BarPainter), c.Expected);
  }
  // The pixel positions in the tests below are worked out from these sizes: rows of 22, and combo
  // buttons of 12 or, when themed, 13 pixels.
  EXPECT_EQ(TdxBarCustomizationFormStandardPainter::Class()->EntryHeight(), 22);
  EXPECT_EQ(TdxBarCustomizationFormFlatPainter::Class()->ComboButtonWidth(), 12);
  EXPECT_EQ(TdxBarCustomizationFormXPPainter::Class()->ComboButtonWidth(), 13);
}

// SetUp creates one item of each kind the painters tell apart and an off-screen strip the size of
// one entry. A test calls Draw, which cleans the strip and paints one entry, and then reads single
// pixels back through At.
class BarCustomizationPaintersTest : public BarToolbarFixture {
 protected:
  void SetUp() override {
    BarToolbarFixture::SetUp();
    // Fills the shared Office 2003 colours that the Office11 test compares with; TearDown pairs it
    // with the relinquishing call.
    AcquireOffice11Colors();
    M->Categories()->Add("Tools");
    Glyph = NewButton("Glyph", "&Open");
    auto* picture = new TBitmap;
    picture->SetSize(16, 16);
    picture->Canvas()->Brush()->SetColor(static_cast<TColor>(RGB(200, 0, 0)));
    picture->Canvas()->FillRect(RECT{0, 0, 16, 16});
    // The bottom-left pixel is the glyph's transparent colour.
    picture->Canvas()->Brush()->SetColor(clWhite);
    // The lowest row turns white, so the glyph shows 15 red rows and lets the background through
    // in the last one.
    picture->Canvas()->FillRect(RECT{0, 15, 16, 16});
    Glyph->SetGlyph(picture);
    delete picture;
    DropDown = NewButton("DropDown", "Drop");
    DropDown->SetButtonStyle(bsDropDown);
    Sub = new TdxBarSubItem(Form);
    Sub->SetName("Sub");
    Sub->SetCaption("Sub");
    Sub->SetCategory(0);
    Edit = new TdxBarEdit(Form);
    Edit->SetName("Edit");
    Edit->SetCaption("Ed");
    Edit->SetText("txt");
    Edit->SetCategory(0);
    Combo = new TdxBarCombo(Form);
    Combo->SetName("Combo");
    Combo->SetCaption("Co");
    Combo->SetCategory(0);
    Canvas = new TBitmap;
    // With 32 bits per pixel the colours come back exactly as drawn, which the equality checks
    // depend on.
    Canvas->SetPixelFormat(pf32bit);
    Canvas->SetSize(kWidth, 22);
  }
  void TearDown() override {
    // Only the bitmap belongs to the fixture. The items were created with the form as owner and
    // are left to the base TearDown.
    delete Canvas;
    RelinquishOffice11Colors();
    BarToolbarFixture::TearDown();
  }
  // Draws one entry on a clean list-coloured strip.
  void Draw(TdxBarCustomizationFormPainterClass APainter, TdxBarItem* AItem, bool ASelected, int AKind = -1) {
    TCanvas* c = Canvas->Canvas();
    // A near-black colour that the tests expect from no painter: where it is still found after
    // drawing, the painter left the strip alone.
    c->Brush()->SetColor(static_cast<TColor>(RGB(1, 2, 3)));
    c->FillRect(RECT{0, 0, kWidth, 22});
    c->Font()->SetColor(clBtnText);
    // AKind stays at -1 for buttons and sub-items; the tests pass 0 for an edit and 1 for a combo.
    APainter->DrawEntry(c, TRect(0, 0, kWidth, 22), ASelected, AItem, AItem->Caption(), AKind);
  }
  // Resolves a system colour constant to its RGB value, so the result can be compared with
  // GetSysColor and RGB alike.
  COLORREF At(int X, int Y) { return ColorToRGB(Canvas->Canvas()->Pixels(X, Y)); }
  static COLORREF Sys(int Index) { return GetSysColor(Index); }

  static constexpr int kWidth = 200;
  TdxBarButton *Glyph = nullptr, *DropDown = nullptr;
  TdxBarSubItem* Sub = nullptr;
  TdxBarEdit* Edit = nullptr;
  TdxBarCombo* Combo = nullptr;
  TBitmap* Canvas = nullptr;
};

TEST_F(BarCustomizationPaintersTest, TheStandardEntriesByPixels) {
  TdxBarCustomizationFormPainterClass p = TdxBarCustomizationFormStandardPainter::Class();
  Draw(p, Glyph, false);
  // A 16-pixel glyph in a 22-pixel square starts at (22 - 16) / 2 = 3 and ends at 18, so (11, 11)
  // is well inside its red part.
  EXPECT_EQ(At(11, 11), RGB(200, 0, 0)) << "the glyph centred in its square";
  // The square covers x = 0 to 21 and the gap 22 to 26, so x = 23 still shows the strip's own
  // colour.
  EXPECT_EQ(At(23, 1), RGB(1, 2, 3)) << "five pixels of the list between glyph and text";
  EXPECT_EQ(At(150, 1), Sys(COLOR_BTNFACE));
  Draw(p, Glyph, true);
  EXPECT_EQ(At(150, 1), Sys(COLOR_HIGHLIGHT));
  EXPECT_EQ(At(0, 0), Sys(COLOR_BTNHIGHLIGHT)) << "a selected glyph gets a raised edge";

  // The arrows: a drop-down button's at text right - 9 (text right = 200 - 13), a sub-item's at 191.
  const int y = (22 - 7) / 2;
  // The drop-down arrow starts at x = 200 - 13 - 9 = 178 and the sub-item's at 191, both from y =
  // 15 / 2 = 7. One sample lies in the arrow's middle row, one just above the arrow and one just
  // right of its tip.
  for (auto [item, x] : {std::pair<TdxBarItem*, int>{DropDown, kWidth - 13 - 9}, {Sub, kWidth - 9}}) {
    SCOPED_TRACE(item->Name());
    Draw(p, item, false);
    EXPECT_EQ(At(x + 1, y + 3), Sys(COLOR_BTNTEXT));
    EXPECT_EQ(At(x + 1, y - 1), Sys(COLOR_BTNFACE));
    EXPECT_EQ(At(x + 4, y + 3), Sys(COLOR_BTNFACE));
  }
  // Drawn again because the loop finished with the sub-item on the strip. The line is at x = 186,
  // next to the 13-pixel part that begins at 187.
  Draw(p, DropDown, false);
  EXPECT_EQ(At(kWidth - 13 - 1, 10), Sys(COLOR_BTNSHADOW)) << "the etched line left of the drop-down part";

  // An edit: caption band, frame, then the edit's own white content; a combo ends in its button.
  Draw(p, Edit, false, 0);
  EXPECT_EQ(At(kWidth - 5, 11), Sys(COLOR_WINDOW));
  Draw(p, Combo, false, 1);
  // The standard frame takes two pixels, so the inside ends at 198 and the 12-pixel button covers
  // x = 186 to 197. Content is therefore read at 185, the button's frame at 186 and its face at
  // 195.
  const int inner = kWidth - 2;
  EXPECT_EQ(At(inner - 12 - 1, 4), Sys(COLOR_WINDOW)) << "content ends where the 12-pixel button starts";
  EXPECT_EQ(At(inner - 12, 4), Sys(COLOR_BTNHIGHLIGHT)) << "the button's frame";
  EXPECT_EQ(At(inner - 3, 4), Sys(COLOR_BTNFACE)) << "the button's face";
}

TEST_F(BarCustomizationPaintersTest, CheckBoxesShowTheirStateAndEnabling) {
  TdxBarCustomizationFormPainterClass p = TdxBarCustomizationFormStandardPainter::Class();
  // Collects the complete image of each of the four states, so that they can be compared with each
  // other without fixing what a check mark looks like.
  std::vector<std::vector<COLORREF>> seen;
  for (bool enabled : {true, false})
    for (bool checked : {false, true}) {
      TCanvas* c = Canvas->Canvas();
      c->Brush()->SetColor(clBtnFace);
      // The background is the button face, the same colour the corner pixel must still have after
      // drawing, because the box leaves a one-pixel margin.
      c->FillRect(RECT{0, 0, 22, 22});
      p->DrawCheckBox(c, TRect(0, 0, 18, 18), enabled, checked);
      std::vector<COLORREF> pixels;
      for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x) pixels.push_back(At(x, y));
      EXPECT_EQ(pixels[0], Sys(COLOR_BTNFACE)) << "drawn on the rectangle shrunk by one";
      seen.push_back(pixels);
    }
  // Compares the 6 different pairs of the 4 images; two states that looked alike would leave the
  // user unable to tell them apart.
  for (std::size_t i = 0; i < seen.size(); ++i)
    for (std::size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " and " << j;
}

TEST_F(BarCustomizationPaintersTest, FlatFramesASelectedEntryInTheHighlightColour) {
  TdxBarCustomizationFormPainterClass p = TdxBarCustomizationFormFlatPainter::Class();
  Draw(p, Glyph, true);
  // Two corners and a point each on the bottom and left edges, enough to notice a missing side or
  // a frame drawn one pixel too far in.
  for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {100, 21}, {0, 11}}) EXPECT_EQ(At(x, y), Sys(COLOR_HIGHLIGHT));
  // The expected value comes from the same blending function the flat style uses, so the check
  // holds under any system colour scheme.
  EXPECT_EQ(At(150, 5), ColorToRGB(BlendSystemColorsByPercent(-2, 30, 72))) << "the flat selection colour";
  Draw(p, Glyph, false);
  EXPECT_EQ(At(150, 5), Sys(COLOR_WINDOW));
  // Unselected, the first 22 pixels keep the button face while the rest takes the window colour,
  // so the two samples lie on either side of that border.
  EXPECT_EQ(At(1, 1), Sys(COLOR_BTNFACE)) << "the glyph column";
  EXPECT_EQ(At(0, 0), Sys(COLOR_BTNFACE)) << "no frame unselected";
}

TEST_F(BarCustomizationPaintersTest, Office11PaintsItsGradientBandOnlyForUnselectedEntries) {
  TdxBarCustomizationFormPainterClass p = TdxBarCustomizationFormOffice11Painter::Class();
  // The gradient runs across this 22-pixel square, so the expected colour depends on x and is
  // computed for it instead of being written down.
  const TRect column(0, 0, 22, 22);
  // This button was given no picture, so nothing covers the band at the two sampled columns.
  Draw(p, DropDown, false);
  EXPECT_EQ(At(2, 11), ColorToRGB(GradientColorAt(column, 2, Office11ColorTable[34], Office11ColorTable[35], true)));
  EXPECT_EQ(At(19, 11), ColorToRGB(GradientColorAt(column, 19, Office11ColorTable[34], Office11ColorTable[35], true)));
  EXPECT_EQ(At(150, 11), ColorToRGB(Office11WindowColor));
  Draw(p, DropDown, true);
  EXPECT_EQ(At(2, 11), ColorToRGB(Office11HotColor)) << "no band under the selection";
  EXPECT_EQ(At(150, 11), ColorToRGB(Office11HotColor));
  EXPECT_EQ(At(0, 0), ColorToRGB(Office11HighlightFrameColor)) << "the Office 2003 selection frame";
  // The list's own background has to match the unselected entries, or the area below the last
  // entry would stand out.
  EXPECT_EQ(p->ListColor(), Office11WindowColor);

  // The edit's caption band has the gradient square too, and the text starts after it.
  Draw(p, Edit, false, 0);
  EXPECT_EQ(At(2, 11), ColorToRGB(GradientColorAt(column, 2, Office11ColorTable[34], Office11ColorTable[35], true)));
}

class BarCustomizationThemedPainterTest : public BarCustomizationPaintersTest {
 protected:
  void SetUp() override {
    // The theme library is replaced after the base set-up, and its openable classes are named
    // before ThemeAccessStartup, so theme access starts with the replacement already in place.
    // TearDown undoes the steps in reverse.
    BarCustomizationPaintersTest::SetUp();
    FakeThemeLibrary::Install();
    for (const char* name : {"COMBOBOX", "EDIT", "TOOLBAR"}) FakeThemeLibrary::OpenableClasses().insert(name);
    ThemeAccessStartup();
  }
  void TearDown() override {
    ThemeAccessShutdown();
    FakeThemeLibrary::Uninstall();
    BarCustomizationPaintersTest::TearDown();
  }
};

TEST_F(BarCustomizationThemedPainterTest, ThemedPartsComeFromTheThemeLibrary) {
  TdxBarCustomizationFormPainterClass p = TdxBarCustomizationFormXPPainter::Class();
  Draw(p, Glyph, true);
  // The glyph begins at y = 3, so y = 1 shows the themed button behind it, while the next check
  // finds the glyph itself still painted on top.
  EXPECT_EQ(At(11, 1), FakeThemeLibrary::ColorOf("TOOLBAR", TP_BUTTON, 2)) << "a hot button behind the glyph";
  EXPECT_EQ(At(11, 11), RGB(200, 0, 0));
  Draw(p, DropDown, false);
  // x = 195 lies in the last 13 pixels of the entry, 187 to 199, which make up the drop-down part.
  EXPECT_EQ(At(kWidth - 5, 11), FakeThemeLibrary::ColorOf("TOOLBAR", TP_BUTTON, 2)) << "the drop-down part";
  Draw(p, Combo, false, 1);
  const int inner = kWidth - 1;  // a themed edit frame is one pixel
  // With inner = 199 the button covers x = 186 to 198. Its first column is read here and the one
  // before it, 185, next; that one belongs to the edit part, and at 179 the content has begun.
  EXPECT_EQ(At(inner - 13, 11), FakeThemeLibrary::ColorOf("COMBOBOX", CP_DROPDOWNBUTTON, 1)) << "13 pixels";
  EXPECT_NE(At(inner - 14, 11), FakeThemeLibrary::ColorOf("COMBOBOX", CP_DROPDOWNBUTTON, 1));
  EXPECT_EQ(At(inner - 14, 11), FakeThemeLibrary::ColorOf("EDIT", 1, 1)) << "the edit part around the content";
  EXPECT_EQ(At(inner - 20, 11), Sys(COLOR_WINDOW)) << "the content is kept out of the edit part";
}

// ---- the lists in each style -------------------------------------------------------------------

class TGalleryOwner : public IdxBarCustomizationListsOwner {
 public:
  TdxBarManager* Manager = nullptr;
  TListBox *Bars = nullptr, *Categories = nullptr, *Items = nullptr;
  TdxBarManager* CustomizedBarManager() override { return Manager; }
  // Derived from the manager's current painter at each call, so a change of style reaches the
  // lists without the owner being told.
  TdxBarCustomizationFormPainterClass PainterClass() override {
    return dxBarCustomizationFormPainterClass(Manager->Painter()->ClassType());
  }
  TCustomListBox* CategoriesListBox() override { return Categories; }
  TCustomListBox* ItemsListBox() override { return Items; }
  TColor ListSeparatorColor() override { return Manager->ResolvedStyle() == bmsFlat ? clWindow : clBtnFace; }
  // Unlike a full dialog this sends no synchronising message; the test sets the selected entries
  // itself after refreshing.
  void RefreshList(TCustomListBox* AListBox, TObject*, int) override {
    AListBox->Items()->Clear();
    AListBox->Perform(DXBAR_FILLLIST, 0, 0);
  }
  void PushSelectionToDesigner(TCustomListBox*) override {}
  void SyncSelectionFromDesigner(TCustomListBox*) override {}
  void UpdateToolBarActions() override {}
  void UpdateItemActions() override {}
  void ExecuteListAction(TdxBarCustomizationListAction) override {}
  void PopupListMenu(TCustomListBox*, const TPoint&) override {}
  void SetDescription(const String&) override {}
};

class TGalleryDialog : public TForm {
  VW_CLASS(TGalleryDialog, TForm)
 public:
  explicit TGalleryDialog(TComponent* AOwner) : TForm(AOwner, 0) {}
};

TEST_F(BarCustomizationThemedPainterTest, TheListsInEachStyleAsScreenshots) {
  auto* bar = new TdxBar(Form);
  bar->AttachToParent(M);
  bar->SetCaption("Standard");
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  // This bar is not made visible and may not be closed, while the first is visible, so the
  // toolbars list shows two differing entries in each screenshot.
  auto* hidden = new TdxBar(Form);
  hidden->AttachToParent(M);
  hidden->SetCaption("Formatting");
  hidden->SetAllowClose(false);
  M->Categories()->Add("View");
  TGalleryDialog* dialog = nullptr;
  Application->CreateForm(dialog);
  dialog->SetBounds(20, 380, 520, 200);
  TGalleryOwner owner;
  owner.Manager = M;
  auto list = [&](int L, int W) {
    auto* l = new TListBox(dialog);
    l->SetParent(dialog);
    l->SetBounds(L, 8, W, 150);
    return l;
  };
  owner.Bars = list(8, 130);
  owner.Categories = list(146, 90);
  owner.Items = list(244, 250);
  dialog->Show();
  {
    // The helpers live in an inner block so that they are destroyed, and the lists' procedures
    // restored, before the dialog and its lists are freed.
    TdxBarCustomizationFormBarListHelper bars(&owner, owner.Bars);
    TdxBarCustomizationFormCategoryListHelper categories(&owner, owner.Categories);
    TdxBarCustomizationFormItemsListHelper items(&owner, owner.Items);
    struct TStyle {
      TdxBarManagerStyle Style;
      const char* Name;
      TdxBarCustomizationFormPainterClass Expected;
    } styles[] = {
        {bmsStandard, "standard", TdxBarCustomizationFormStandardPainter::Class()},
        {bmsEnhanced, "enhanced", TdxBarCustomizationFormStandardPainter::Class()},
        {bmsFlat, "flat", TdxBarCustomizationFormFlatPainter::Class()},
        {bmsXP, "themed", TdxBarCustomizationFormXPPainter::Class()},
        {bmsOffice11, "office11", TdxBarCustomizationFormOffice11Painter::Class()},
    };
    for (const TStyle& s : styles) {
      SCOPED_TRACE(s.Name);
      // The style has to change before the refresh, because the owner reads the painter class from
      // the manager's painter.
      M->SetStyle(s.Style);
      EXPECT_EQ(owner.PainterClass(), s.Expected);
      for (TListBox* l : {owner.Bars, owner.Categories}) owner.RefreshList(l, nullptr, 0);
      owner.RefreshList(owner.Items, nullptr, 0);
      // Refilling clears the lists and their selection, so it is set again for each style; the
      // pictures then show selected and unselected entries side by side.
      owner.Items->SetItemIndex(2);
      owner.Bars->SetItemIndex(0);
      owner.Items->Invalidate();
      owner.Bars->Invalidate();
      Pump();
      // Matches the five items made in SetUp, all in category 0. If the list were short, the test
      // would stop before saving a misleading picture.
      ASSERT_EQ(owner.Items->Items()->Count(), 5);
      RECT r;
      GetWindowRect(dialog->Handle(), &r);
      SaveScreenArea(std::string("bars/customization-lists-") + s.Name + ".png", TRect(r), 2);
    }
  }
  // The last step, once the inner block has removed the helpers from the lists that the dialog
  // owns.
  TObject::Free(dialog);
}

}  // namespace
