/*
 * Checks how a skin's content becomes the table of groups, elements, properties and derived values
 * that painters read. Most tests build a small skin by hand, give it to a table and compare the
 * table's members with what the skin holds. Resolving can also write to the skin, adding groups,
 * placeholder elements and colour changes, so several tests count groups and elements before and
 * after. The last test does the same with the skins held in the program's resources and saves a
 * sheet of their elements.
 */
#include <memory>
#include <set>

#include "platform/classes/Bitmap.h"
#include "platform/display/Display.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Modules.h"
#include "tests/support/Artifacts.h"
#include "tests/ui/skins/SkinFixture.h"
#include "ui/skins/SkinInfo.h"

namespace {

using skintest::ErrorOf;
using skintest::SkinTest;

// Placeholders are added as ordinary elements, so an unchanged total over all groups shows that a
// resolution added none.
int ElementCount(TdxSkin* Skin) {
  int n = 0;
  for (int g = 0; g < Skin->GroupCount(); ++g) n += Skin->GroupAt(g)->Count();
  return n;
}

// Finds or makes the "Form" group, so it can be called repeatedly on one skin. The two states lie
// one below the other, which is why the texture is twice the frame's height: a 4 x 10 frame needs
// a 4 x 20 texture.
TdxSkinElement* AddFrame(TdxSkin* Skin, const char* Name, int Width, int Height) {
  TdxSkinControlGroup* form = Skin->GroupByName("Form") ? Skin->GroupByName("Form") : Skin->AddGroup("Form");
  TdxSkinElement* e = form->AddElement(Name);
  e->Image()->SetStates(StateBit(esActive) | StateBit(esActiveDisabled));
  skintest::SetTexture(e->Image(), Width, Height * 2, std::vector<std::uint32_t>(Width * Height * 2, 0xFF808080));
  e->Image()->SetImageLayout(ilVertical);
  return e;
}

TEST_F(SkinTest, AnEmptySkinGetsEveryGroupAndPlaceholdersExceptTheMarkedNames) {
  TdxSkinInfo info(new TdxSkin("Empty"));
  TdxSkin* skin = info.Skin;
  EXPECT_EQ(skin->GroupCount(), 13);

  std::set<std::string> members;
  for (const TdxSkinInfoEntry& entry : TdxSkinInfo::Entries()) {
    // The index is part of the key because array members share one name and differ only in their
    // position.
    const std::string member = std::string(entry.Member) + "[" + std::to_string(entry.Index) + "]";
    members.insert(member);
    // The slot is read as a pointer below, which holds only for groups and elements. Entries of
    // other kinds are counted in the set but not read.
    if (entry.Kind != ikGroup && entry.Kind != ikElement) continue;
    void* value = *static_cast<void**>(entry.Slot(info, entry.Index));
    if (entry.Kind == ikGroup) {
      EXPECT_NE(value, nullptr) << member;
    } else if (entry.Kind == ikElement) {
      // This works both ways: a marked element must have its placeholder, and an unmarked one must
      // stay null.
      EXPECT_EQ(value != nullptr, entry.Placeholder) << member;
    }
  }
  // The set drops repeated keys, so a member listed twice would make it smaller than the table of
  // entries.
  EXPECT_EQ(members.size(), TdxSkinInfo::Entries().size()) << "every member is listed once";

  // No "PageControl": the group, five placeholders drawn as a stretched red cross, zeros.
  ASSERT_NE(info.PageControlGroup, nullptr);
  EXPECT_EQ(info.PageControlGroup->Count(), 5);
  for (TdxSkinElement* e : {info.PageControlTabHeader, info.PageControlTabButtonHorz, info.PageControlTabButtonVert,
                            info.PageControlTabHeaderCloseButton, info.PageControlTabPane}) {
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Image()->States(), StateBit(esNormal));
    EXPECT_EQ(e->Image()->Stretch(), smStretch);
    EXPECT_EQ(e->ImageSize().cx, 32);
    EXPECT_EQ(e->Color(), clDefault);
  }
  for (int v : {info.PageControlRowIndentFar, info.PageControlRowIndentNear, info.PageControlSelectedHeaderDownGrow,
                info.PageControlSelectedHeaderHGrow, info.PageControlSelectedHeaderUpGrow, info.PageControlHeaderDownGrow,
                info.PageControlHeaderDownGrowBottomRight, info.PageControlSelectedHeaderDownGrowBottomRight})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(info.BarsMainMenuCustomize, nullptr);
  EXPECT_EQ(info.BarsGroup->ElementByName("MainMenuCustomize"), nullptr);
  EXPECT_EQ(info.FormCaptionFontDelta, 1);
  EXPECT_EQ(info.SkinContentColor, nullptr);
  EXPECT_EQ(info.CommonScrollBarParts[0][0], nullptr);
  // The first index is the bar's direction and the second the part. All four arrows share one
  // element, so the horizontal bar's second arrow is image 3.
  EXPECT_EQ(info.CommonScrollBarParts[1][2]->ImageIndex, 3);
  EXPECT_EQ(info.CommonScrollBarParts[1][2]->Element, info.CommonScrollButton);

  // A second resolution finds everything and adds nothing.
  const int before = ElementCount(skin);
  info.ResolveAll();
  EXPECT_EQ(ElementCount(skin), before);
  EXPECT_EQ(skin->GroupCount(), 13);
}

// A registered skin is read when first used: its table, made before, puts nothing into the empty
// skin (no groups, no placeholders) and resolves against the content once it is read.
TEST_F(SkinTest, ATableOverContentStillToBeReadAddsNothingAndResolvesWhenItArrives) {
  TdxSkinInfo info(new TdxSkin("Silver", win::GetModuleHandle(nullptr), false), true);
  EXPECT_EQ(info.Skin->GroupCount(), 0);
  EXPECT_EQ(info.CommonButton, nullptr);
  info.ResolveAll();
  EXPECT_EQ(info.Skin->GroupCount(), 0);

  // The flag is cleared before the load. No ResolveAll follows, so the table has to resolve by
  // itself when the content arrives.
  info.SetContentPending(false);
  info.Skin->LoadFromResource(win::GetModuleHandle(nullptr));
  ASSERT_NE(info.CommonButton, nullptr);
  EXPECT_EQ(info.CommonButton, info.Skin->GroupByName("Common")->ElementByName("Button"))
      << "the skin's own element, no placeholder";
  // A placeholder is 32 wide, so any other width means a real image was read.
  EXPECT_NE(info.CommonButton->ImageSize().cx, 32);
}

TEST_F(SkinTest, DerivedValuesAndColourAdjustments) {
  auto* skin = new TdxSkin("Derived");
  AddFrame(skin, "FormFrameLeft", 4, 10);
  AddFrame(skin, "FormFrameRight", 4, 10);
  AddFrame(skin, "FormFrameBottom", 10, 4);
  TdxSkinElement* caption = AddFrame(skin, "FormCaption", 10, 20);
  static_cast<TdxSkinIntegerProperty*>(caption->Properties()->Add("FontDelta", TdxSkinIntegerProperty::StaticClass()))
      ->SetValue(3);
  skin->GroupByName("Form")->AddElement("FormContent")->SetColor(0x00C0FFEE);
  TdxSkinElement* panel = skin->AddGroup("Grid")->AddElement("GridGroupPanel");
  panel->SetColor(0x00123456);
  // Having an image is what matters here: the panel's own colour 0x00123456 is expected to give
  // way to clNone below.
  skintest::SetTexture(panel->Image(), 1, 1, {0xFFFFFFFF});
  skin->Colors()->AddColor("ContentColor", 0x00FAFAFA);
  TdxSkinElement* ribbonTab = skin->AddGroup("Ribbon")->AddElement("Tab");
  ribbonTab->SetTextColor(0x00000080);

  int notifications = 0;
  // Attached before the table is made, so that changes made by its constructor are counted.
  skin->OnChange = [&](TObject*) { ++notifications; };
  TdxSkinInfo info(skin);
  EXPECT_GT(notifications, 0) << "placeholders and colour adjustments are changes of the skin";

  // The side widths come from the frames' widths and the bottom from its frame's height, 4 each.
  // The top stays 0 although the caption is 20 high.
  const win::RECT normal = info.FormBorderWidths[1];
  EXPECT_EQ(normal.left, 4);
  EXPECT_EQ(normal.top, 0);
  EXPECT_EQ(normal.right, 4);
  EXPECT_EQ(normal.bottom, 4);
  EXPECT_EQ(info.FormCaptionFontDelta, 3);
  EXPECT_EQ(info.GridGridGroupPanel->Color(), clNone);
  // This skin defines none of these three elements, so they take the colour of "FormContent".
  EXPECT_EQ(info.PageControlTabButtonHorz->Color(), 0x00C0FFEE);
  EXPECT_EQ(info.PageControlTabButtonVert->Color(), 0x00C0FFEE);
  EXPECT_EQ(info.CommonScrollButton->Color(), 0x00C0FFEE);
  EXPECT_EQ(info.SkinContentColor->Value(), 0x00FAFAFA);
  EXPECT_EQ(info.RibbonTabTextColor, 0x00000080);
  // The skin has a "Ribbon" group but no button element in it, so the text colour stays clDefault.
  EXPECT_EQ(info.RibbonButtonTextColor, clDefault);

  // Every change rebuilds the table: a newly added element shows up, the scroll parts are new.
  skin->GroupByName("Bars")->AddElement("MainMenuCustomize");
  EXPECT_NE(info.BarsMainMenuCustomize, nullptr);
  EXPECT_EQ(info.CommonScrollBarParts[0][4]->Element, info.CommonScrollContentVert);
}

// Each name is given a colour property where the table expects another class. The cast must raise
// inside the constructor rather than let a value be misread. A null group stands for a property of
// the skin itself.
TEST_F(SkinTest, WrongPropertyClassesAreInvalidCasts) {
  struct {
    const char* group;
    const char* name;
  } cases[] = {{nullptr, "SkinGroupName"}, {"PageControl", "RowIndentFar"}, {"Grid", "LayoutViewItemPadding"},
               {"NavPane", "OverlapGroupBorders"}};
  for (auto c : cases) {
    auto* skin = new TdxSkin("Wrong");
    TdxSkinPersistent* owner = c.group ? static_cast<TdxSkinPersistent*>(skin->AddGroup(c.group)) : skin;
    owner->Properties()->AddColor(c.name, 0);
    EXPECT_EQ(ErrorOf([&] { delete new TdxSkinInfo(skin); }), "Invalid class typecast") << c.name;
  }
}

TEST_F(SkinTest, ScrollPartsDrawTheirImageAndIconsFallBack) {
  auto* skin = new TdxSkin("Scroll");
  TdxSkinElement* content = skin->AddGroup("Common")->AddElement("ScrollContentVert");
  content->Image()->SetStates(StateBit(esNormal));
  content->SetImageCount(2);
  // Two images of one pixel each. The texture is ARGB, so 0xFF0000FF is blue, which GetPixel
  // reports below as 0x00FF0000 because a COLORREF keeps blue in the high byte.
  skintest::SetTexture(content->Image(), 2, 1, {0xFF0000FF, 0xFFFF0000});
  TdxSkinInfo info(skin);

  TBitmap target;
  target.SetPixelFormat(pf32bit);
  target.SetSize(8, 8);
  EXPECT_TRUE(info.CommonScrollBarParts[0][4]->DrawState(target.Canvas()->Handle(), {0, 0, 8, 8}, esNormal));
  EXPECT_EQ(win::GetPixel(target.Canvas()->Handle(), 3, 3), 0x00FF0000u) << "image 0 is blue";

  // A table without a skin can be built, and the members read here are null.
  TdxSkinInfo none(nullptr);
  EXPECT_EQ(none.CommonScrollBarParts[0][4], nullptr);
  EXPECT_EQ(none.BarsGroup, nullptr);
  EXPECT_EQ(none.PageControlTabHeaderTextColor, nullptr);
}

}  // namespace

namespace {

// The skins compiled into the program are complete: reading one and building its table adds no
// group and no element, so no placeholder can ever show.
TEST_F(SkinTest, BuiltInSkinsLoadAndResolveWithoutPlaceholders) {
  struct {
    const char* resource;
    const char* name;
    const char* displayName;
  } skins[] = {{"BLACK", "Black", "Black"},         {"BLUE", "Blue", "Blue"},
               {"FOGGY", "Foggy", "Foggy"},         {"LIQUIDSKY", "LiquidSky", "Liquid Sky"},
               {"SILVER", "Silver", "Silver"},      {"XMAS2008BLUE", "Xmas2008Blue", "Xmas 2008 Blue"},
               {"DEFAULTUSERSKINDATA", "defaultuserskindata", "UserSkin"}};
  // A sheet to look at: each skin's button in four states, check boxes and a tab pane.
  TBitmap sheet;
  sheet.SetPixelFormat(pf32bit);
  // Four buttons of 80, three boxes of 20 and 70 for the pane make 450 pixels across; seven skins
  // of 30 make 210 down.
  sheet.SetSize(4 * 80 + 3 * 20 + 70, 7 * 30);
  win::RECT all{0, 0, sheet.Width(), sheet.Height()};
  win::FillRect(sheet.Canvas()->Handle(), &all, static_cast<win::HBRUSH>(win::GetStockObject(win::WHITE_BRUSH)));
  int row = 0;
  for (auto s : skins) {
    auto* skin = new TdxSkin(s.resource, win::GetModuleHandle(nullptr), true);
    EXPECT_EQ(skin->Name(), s.name);
    EXPECT_EQ(skin->DisplayName(), s.displayName);
    EXPECT_DOUBLE_EQ(skin->Version(), 1.03);
    // Counted before the table exists, since its constructor is what could add placeholders.
    const int groups = skin->GroupCount(), elements = ElementCount(skin);
    TdxSkinInfo info(skin);
    EXPECT_EQ(skin->GroupCount(), groups) << s.name;
    EXPECT_EQ(ElementCount(skin), elements) << s.name;
    std::unique_ptr<TBitmap> large(info.SkinIcon(true)), small(info.SkinIcon(false));
    EXPECT_EQ(large->Width(), 32);
    EXPECT_EQ(small->Width(), 16) << "the user skin has no icon of its own: the default one";
    const int y = row++ * 30 + 3;
    win::HDC dc = sheet.Canvas()->Handle();
    const TdxSkinElementState states[4] = {esNormal, esHot, esPressed, esDisabled};
    for (int i = 0; i < 4; ++i) info.CommonButton->DrawOnDC(dc, {i * 80 + 2, y, i * 80 + 77, y + 23}, 0, states[i]);
    for (int i = 0; i < 3; ++i)
      info.EditorsCheckbox->DrawOnDC(dc, {320 + i * 20 + 2, y + 3, 320 + i * 20 + 17, y + 18}, i, esNormal);
    info.PageControlTabPane->DrawOnDC(dc, {382, y, 448, y + 24}, 0, esNormal);
  }
  std::vector<std::uint32_t> px(static_cast<std::size_t>(sheet.Width() * sheet.Height()));
  for (int yy = 0; yy < sheet.Height(); ++yy)
    for (int xx = 0; xx < sheet.Width(); ++xx) {
      const win::COLORREF c = win::GetPixel(sheet.Canvas()->Handle(), xx, yy);
      // Swaps red and blue, from a COLORREF's 0x00BBGGRR to the picture's 0x00RRGGBB: 0x00FF0000
      // becomes 0x000000FF.
      px[static_cast<std::size_t>(yy * sheet.Width() + xx)] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
  platform::WritePng(testsupport::ArtifactPath("skins-built-in-elements.png"), px.data(), sheet.Width(),
                     sheet.Height(), sheet.Width());
}

}  // namespace
