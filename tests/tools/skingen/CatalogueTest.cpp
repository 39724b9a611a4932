// The element catalogue drawn in every built-in skin: names, strip geometry, the image indexes
// the painters draw, frame sizes, readable text and visible states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "tests/support/Artifacts.h"
#include "tools/skingen/Catalogue.h"
#include "tools/skingen/Png.h"

using namespace skingen;

namespace {

// One row per built-in skin. The names differ on purpose: file finds the description under
// resources/skins, stream is the name inside the written skin, and display is what users read. For
// UserSkin these are "UserSkin", "defaultuserskindata" and "UserSkin". When standard is false, the
// skin must carry no group property at all and its description must say it is not listed.
struct SkinCase {
  const char* file;
  const char* stream;
  const char* display;
  bool standard;  // "SkinGroupName" and listed
};
// The order matters: the fixture builds its skins in this order, and NamesAndSkinProperties pairs
// the two lists by index.
const SkinCase kSkins[] = {
    {"Black", "Black", "Black", true},
    {"Blue", "Blue", "Blue", true},
    {"Foggy", "Foggy", "Foggy", true},
    {"LiquidSky", "LiquidSky", "Liquid Sky", true},
    {"Silver", "Silver", "Silver", true},
    {"Xmas2008Blue", "Xmas2008Blue", "Xmas 2008 Blue", true},
    {"UserSkin", "defaultuserskindata", "UserSkin", false},
};

// Reads the description from the source tree on each call, so a caller gets a fresh copy and not
// the one the fixture built from.
Description Load(const SkinCase& c) {
  return LoadDescription(testsupport::SourcePath(std::string("resources/skins/") + c.file + ".skin"));
}

// Returns the first property of that name, or null when there is none. The pointer goes into the
// list passed in, so that list must outlive it.
const Property* FindProperty(const std::vector<Property>& list, const std::string& name) {
  for (const Property& p : list)
    if (p.name == name) return &p;
  return nullptr;
}

// A pixel of an element's frame for an image and a state.
Rgba FramePixel(const Element& e, State s, int image, int x, int y) {
  // Frames lie side by side, grouped by image and then by state, and only x is offset, so this
  // reads horizontal strips. With 4 states, image 1 and state index 2 give frame 1 * 4 + 2 = 6,
  // which starts at x = 6 * fw.
  const Image& im = e.image;
  int k = 0, index = 0;
  // A state's place in the strip is the number of present states before it, not its enum value.
  // With bits 0, 2 and 3 set, the state of value 3 has index 2. A state the image lacks leaves
  // index at 0, the first frame.
  for (int o = 0; o <= CP; ++o)
    if (im.states & (1u << o)) {
      if (o == s) index = k;
      ++k;
    }
  int fw = im.FrameWidth(e.imageCount);
  return im.texture.At((image * im.StateCount() + index) * fw + x, y);
}

// The lowest contrast of a text colour on the face under an element's content area, down the
// frame's middle, translucent pixels taken over the window.
double LeastOnFace(const Element& e, State s, Rgba text, Rgba window) {
  const int fw = e.image.FrameWidth(e.imageCount), fh = e.image.FrameHeight(e.imageCount);
  // Contrast ratios end at 21, so the first row measured replaces this start value.
  double lowest = 100;
  // Only rows inside the content area count, as text is not drawn over the borders. A negative
  // offset is taken as 0, which keeps y within the frame.
  for (int y = std::max(0, e.contentOffset.top); y < fh - std::max(0, e.contentOffset.bottom); ++y) {
    const Rgba p = FramePixel(e, s, 0, fw / 2, y);
    // The pixel is made opaque before mixing, so its alpha acts once, as the weight: alpha 255
    // gives the face colour alone and alpha 0 the window alone.
    lowest = std::min(lowest, Contrast(text, Mix(window, WithAlpha(p, 255), p.a / 255.0)));
  }
  return lowest;
}

// Builds the skins once and shares them between the tests below. The tests run in no order they
// may rely on, so they must only read skins_.
class EverySkin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const SkinCase& c : kSkins) skins_.push_back(BuildSkin(Load(c)));
  }
  // Clearing matters when the suite is repeated in one process: the setup appends, and leftovers
  // would double the list.
  static void TearDownTestSuite() { skins_.clear(); }
  static std::vector<Skin> skins_;
};
std::vector<Skin> EverySkin::skins_;

TEST_F(EverySkin, NamesAndSkinProperties) {
  for (std::size_t i = 0; i < std::size(kSkins); ++i) {
    // Valid because skins_ was filled by walking kSkins from front to back.
    const Skin& s = skins_[i];
    SCOPED_TRACE(kSkins[i].file);
    EXPECT_EQ(s.name, kSkins[i].stream);
    const Property* display = FindProperty(s.properties, "DisplayName");
    // An assertion and not an expectation, since the next lines dereference the pointer.
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->kind, Property::WideString);
    EXPECT_EQ(display->text, kSkins[i].display);
    const Property* group = FindProperty(s.properties, "SkinGroupName");
    if (kSkins[i].standard) {
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->kind, Property::String);
      EXPECT_EQ(group->text, "Standard Skins");
    } else {
      // The property must be absent here, not merely empty.
      EXPECT_EQ(group, nullptr);
    }
    // Both counts are exact, so adding or dropping a colour or a group in the catalogue means
    // changing them here too.
    EXPECT_EQ(s.colors.size(), 13u);
    EXPECT_EQ(s.groups.size(), 13u);
    // Listing is checked on the description, which is loaded again for it.
    EXPECT_EQ(Load(kSkins[i]).listed, kSkins[i].standard);
  }
}

// Along its layout axis a strip holds image count x state count frames, exactly; the margins
// fit in one frame.
TEST_F(EverySkin, StripsHoldWholeFramesAndMarginsFit) {
  for (const Skin& s : skins_)
    for (const Group& g : s.groups)
      for (const Element& e : g.elements)
        for (const Image* im : {&e.image, &e.glyph}) {
          // An element may have only an image, only a glyph or neither; a picture without pixels
          // has no strip to measure.
          if (im->texture.Empty()) continue;
          SCOPED_TRACE(s.name + "/" + g.name + "/" + e.name + (im == &e.glyph ? " glyph" : " image"));
          // Both counts must be positive before they are used to work out a frame size.
          ASSERT_GE(e.imageCount, 1);
          ASSERT_GE(im->StateCount(), 1);
          int fw = im->FrameWidth(e.imageCount), fh = im->FrameHeight(e.imageCount);
          int extent = im->layout == Layout::Horizontal ? im->texture.Width() : im->texture.Height();
          // The product is compared with the full extent to catch a remainder. A strip 50 pixels
          // long for 2 images of 4 states fails: frames of 6 cover 48 and frames of 7 would need
          // 56.
          EXPECT_EQ(extent, e.imageCount * im->StateCount() * (im->layout == Layout::Horizontal ? fw : fh));
          // Margins that overlapped would leave the stretched middle of a frame with a negative
          // size.
          EXPECT_LE(im->margins.left + im->margins.right, fw);
          EXPECT_LE(im->margins.top + im->margins.bottom, fh);
        }
}

// The highest image index each painter draws, and the states it draws them in.
TEST_F(EverySkin, PaintersFindTheirImagesAndStates) {
  // highestIndex counts from 0, and states is a set of bits. Both are lower bounds: an element may
  // hold more images or states than its row asks for.
  struct Use {
    const char* group;
    const char* element;
    int highestIndex;
    States states;
  } uses[] = {
      {"Common", "Button", 0, Bit(N) | Bit(H) | Bit(P) | Bit(D) | Bit(A)},
      {"Editors", "Checkbox", 2, Bit(N) | Bit(H) | Bit(P) | Bit(D)},
      {"Editors", "RadioButton", 1, Bit(N) | Bit(H) | Bit(P) | Bit(D)},
      {"Editors", "EditorButton", 0, Bit(N) | Bit(H) | Bit(P) | Bit(D)},
      {"Editors", "TrackBarTrack", 3, Bit(N)},
      {"Editors", "TrackBarTrackVert", 3, Bit(N)},
      {"Editors", "TrackBarThumb", 0, Bit(N) | Bit(H) | Bit(P) | Bit(D)},
      {"Editors", "TrackBarThumbVertBoth", 0, Bit(N) | Bit(H) | Bit(P) | Bit(D)},
      {"Common", "ScrollButton", 3, Bit(N) | Bit(H) | Bit(P) | Bit(D)},
      {"Common", "ScrollThumbVert", 0, Bit(N) | Bit(H) | Bit(P) | Bit(D)},
      {"Common", "ScrollContentHorz", 0, Bit(N) | Bit(H) | Bit(P) | Bit(D)},
      {"Common", "GroupExpandButton", 1, Bit(N) | Bit(H) | Bit(P)},
      {"Grid", "PlusMinus", 1, Bit(N)},
      {"Grid", "IndicatorImages", 2, Bit(N)},
      {"Grid", "LayoutViewRecordExpandButton", 1, Bit(N)},
      {"PageControl", "TabHeader", 0, Bit(N) | Bit(H) | Bit(P) | Bit(D)},
      {"PageControl", "TabButtonHorz", 3, Bit(N) | Bit(H) | Bit(P) | Bit(D)},
      {"PageControl", "TabButtonVert", 3, Bit(N) | Bit(H) | Bit(P) | Bit(D)},
      {"Form", "FormCaption", 0, Bit(A) | Bit(AD)},
      {"Form", "FormFrameBottom", 0, Bit(A) | Bit(AD)},
      {"Form", "FormButtonClose", 0, Bit(N) | Bit(H) | Bit(P) | Bit(AD)},
      {"Form", "SmallFormButtonClose", 0, Bit(N) | Bit(H) | Bit(P) | Bit(AD)},
      {"Bars", "PopupMenuCheck", 1, Bit(N)},
      {"Bars", "LinkSelected", 0, Bit(H) | Bit(P) | Bit(C) | Bit(HC) | Bit(CP)},
      {"Docking", "DockWindowButtonGlyphs", 6, Bit(N)},
      {"Editors", "Navigator", 5, Bit(N)},
  };
  for (const Skin& s : skins_)
    for (const Use& u : uses) {
      SCOPED_TRACE(s.name + "/" + u.group + "/" + u.element);
      const Element* e = s.FindGroup(u.group)->Find(u.element);
      ASSERT_NE(e, nullptr);
      // An index must be below the count, so TrackBarTrack with index 3 needs at least 4 images.
      EXPECT_LT(u.highestIndex, e->imageCount);
      // Masking first ignores extra states; the comparison fails if even one needed bit is
      // missing.
      EXPECT_EQ(e->image.states & u.states, u.states);
    }
}

// The glyph elements carry only a glyph; the bars' roles are all there, the two that the
// lookup table does not make up included.
TEST_F(EverySkin, GlyphsAndBarRolesArePresent) {
  for (const Skin& s : skins_) {
    SCOPED_TRACE(s.name);
    // These are checked for glyph pixels, whereas the bar and docking names below need only exist.
    for (const char* n : {"ComboButtonGlyph", "SpinUpGlyph", "SpinDownGlyph", "SpinLeftGlyph", "SpinRightGlyph", "CloseButton"}) {
      const Element* e = s.FindGroup("Editors")->Find(n);
      ASSERT_NE(e, nullptr) << n;
      EXPECT_FALSE(e->glyph.texture.Empty()) << n;
    }
    for (const char* n : {"Bar", "BarVertical", "BarCustomize", "BarCustomizeVertical", "BarDragGrip", "BarDragGripVertical",
                          "MDIButtonMinimize", "MDIButtonRestore", "MDIButtonClose", "BarSeparator", "BarSeparatorVertical",
                          "Dock", "FloatBar", "ItemSeparator", "LinkStatic", "LinkSelected", "MainMenu", "MainMenuCustomize",
                          "MainMenuDrag", "MainMenuLinkSelected", "PopupMenu", "PopupMenuCheck", "PopupMenuExpandButton",
                          "PopupMenuLinkSelected", "PopupMenuSeparator", "PopupMenuSideStrip", "PopupMenuSideStripNonRecent",
                          "PopupMenuDropDownButtonLabel", "PopupMenuDropDownButtonArrow", "StatusBar", "ScreenTipWindow",
                          "ScreenTipSeparator"})
      EXPECT_NE(s.FindGroup("Bars")->Find(n), nullptr) << n;
    EXPECT_NE(FindProperty(s.FindGroup("Bars")->Find("Bar")->properties, "TextColorHot"), nullptr);
    for (const char* n : {"DockWindowButton", "DockWindowButtonGlyphs"}) EXPECT_NE(s.FindGroup("Docking")->Find(n), nullptr) << n;
  }
}

TEST_F(EverySkin, FrameSizesKeepTheFormAndButtonGroupsSound) {
  for (const Skin& s : skins_) {
    SCOPED_TRACE(s.name);
    const Group& form = *s.FindGroup("Form");
    // Gives the width and height of one frame, not of the whole strip; below, first is the width
    // and second the height.
    auto frame = [&](const char* n) {
      const Element& e = *form.Find(n);
      return std::pair{e.image.FrameWidth(e.imageCount), e.image.FrameHeight(e.imageCount)};
    };
    int bottom = frame("FormFrameBottom").second;
    EXPECT_GE(bottom, 4);
    // The side frames are as wide as the bottom one is high, so the border has one thickness all
    // round.
    EXPECT_EQ(frame("FormFrameLeft").first, bottom);
    EXPECT_EQ(frame("FormFrameRight").first, bottom);
    const Element& nav = *s.FindGroup("Editors")->Find("Navigator");
    const Element& button = *s.FindGroup("Editors")->Find("EditorButton");
    // A navigator picture is drawn on an editor button, so one of its frames must fit in the
    // button's. The button is measured as holding a single image.
    EXPECT_LE(nav.image.FrameWidth(nav.imageCount), button.image.FrameWidth(1));
    EXPECT_LE(nav.image.FrameHeight(nav.imageCount), button.image.FrameHeight(1));
    const Element& content = *form.Find("FormContent");
    EXPECT_TRUE(content.image.texture.Empty());
    // The window is a plain colour without a texture. It has to be a real colour, because other
    // tests here use it as the background under translucent pixels.
    EXPECT_NE(content.color, kDefault);
    // Large surfaces stay opaque: the engine's fast path.
    for (auto [g, n] : {std::pair{"PageControl", "TabPane"}, {"Bars", "StatusBar"}, {"Common", "GroupPanelNoBorder"},
                        {"Form", "FormFrameLeft"}, {"Form", "FormFrameRight"}, {"Form", "FormFrameBottom"}, {"Form", "FormCaption"}})
      EXPECT_TRUE(s.FindGroup(g)->Find(n)->image.texture.Opaque()) << n;
  }
}

// A track bar's selection stands out from its groove.
TEST_F(EverySkin, TrackSelectionStandsOut) {
  for (const Skin& s : skins_) {
    const Element& track = *s.FindGroup("Editors")->Find("TrackBarTrack");
    int fw = track.image.FrameWidth(track.imageCount);
    // Image 0 is the groove and image 1 the selection. With the single state N per image, the
    // second image starts at x = fw, so a frame 10 wide is sampled at x = 5 and x = 15. A second
    // state would move the selection further right.
    Rgba groove = track.image.texture.At(fw / 2, 2), selection = track.image.texture.At(fw + fw / 2, 2);
    EXPECT_GE(Contrast(groove, selection), 1.5) << s.name;
  }
}

// A disabled editor's text reads on the disabled editor's background, and dimmer than an enabled
// editor's text on its own.
TEST_F(EverySkin, DisabledEditorTextIsDimmerYetReadable) {
  for (const Skin& s : skins_) {
    const std::vector<Property>& props = s.FindGroup("Editors")->properties;
    auto colour = [&](const char* name) {
      const Property* p = FindProperty(props, name);
      // An expectation, because gtest's fatal assertions cannot be used in a function that returns
      // a value. The fallback colour lets the test go on and report the rest.
      EXPECT_NE(p, nullptr) << s.name << " " << name;
      return p ? FromColor(p->color) : Rgba{};
    };
    const double disabled = Contrast(colour("TextDisabledColor"), colour("BackgroundDisabledColor"));
    EXPECT_GE(disabled, 3.0) << s.name;
    // Strictly less: a disabled text as strong as the enabled one would not look disabled.
    EXPECT_LT(disabled, Contrast(colour("TextColor"), colour("BackgroundColor"))) << s.name;
  }
}

// A disabled button's caption reads on the disabled face, dimmer than an enabled caption on its
// face, and on the window, where a transparent disabled label writes in it too.
TEST_F(EverySkin, DisabledButtonCaptionIsDimmerYetReadable) {
  for (const Skin& s : skins_) {
    SCOPED_TRACE(s.name);
    const Element& button = *s.FindGroup("Common")->Find("Button");
    const Property* caption = FindProperty(button.properties, "DisabledText");
    ASSERT_NE(caption, nullptr);
    const Rgba window = FromColor(s.FindGroup("Form")->Find("FormContent")->color);
    const Rgba text = FromColor(caption->color);
    // The lowest contrast along the face decides, so a gradient that is readable at one end only
    // does not pass.
    const double onFace = LeastOnFace(button, D, text, window);
    EXPECT_GE(onFace, 3.0) << "on its face";
    EXPECT_LT(onFace, LeastOnFace(button, N, FromColor(button.textColor), window)) << "on its face";
    // A label has no face of its own, so here the text is measured straight against the window
    // colour.
    EXPECT_GE(Contrast(text, window), 3.0) << "on the window";
  }
}

TEST_F(EverySkin, TextIsReadableOnItsFace) {
  // A failure is added for each entry without stopping, so one run reports the poor texts of all
  // the skins.
  for (const Skin& s : skins_)
    for (const TextOnFace& t : PoorContrast(s, 4.5)) ADD_FAILURE() << s.name << ": " << t.what;
}

// Normal, hot and pressed frames differ visibly: a mean channel difference of at least 12, over
// the window background.
TEST_F(EverySkin, StatesOfButtonsDifferVisibly) {
  // Compares two states of the element's image 0, pixel by pixel.
  auto difference = [&](const Skin& s, const Element& e, State a, State b) {
    Rgba window = FromColor(s.FindGroup("Form")->Find("FormContent")->color);
    // Comparing what is seen over the window keeps colour hidden under zero alpha from counting as
    // a difference.
    auto over = [&](Rgba p) { return Mix(window, WithAlpha(p, 255), p.a / 255.0); };
    int fw = e.image.FrameWidth(e.imageCount), fh = e.image.FrameHeight(e.imageCount);
    double sum = 0;
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x) {
        Rgba p = over(FramePixel(e, a, 0, x, y)), q = over(FramePixel(e, b, 0, x, y));
        sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
      }
    // Three channels per pixel make this a mean per channel. A 10 by 10 frame has 300 values, so a
    // sum of 3600 gives exactly 12; a change of 24 over half the frame gives the same.
    return sum / (3.0 * fw * fh);
  };
  const std::pair<const char*, const char*> buttons[] = {
      {"Common", "Button"},          {"Common", "ScrollButton"},       {"Common", "ScrollThumbVert"},
      {"Common", "Header"},          {"Editors", "EditorButton"},      {"Editors", "CloseButton"},
      {"Editors", "Checkbox"},       {"Editors", "RadioButton"},       {"Editors", "TrackBarThumb"},
      {"PageControl", "TabHeader"},  {"PageControl", "TabButtonHorz"}, {"PageControl", "TabHeaderCloseButton"},
      {"Form", "FormButtonClose"},   {"Form", "FormButtonMinimize"},   {"Bars", "BarCustomize"}};
  for (const Skin& s : skins_)
    for (auto [g, n] : buttons) {
      SCOPED_TRACE(s.name + "/" + n);
      const Element& e = *s.FindGroup(g)->Find(n);
      EXPECT_GE(difference(s, e, N, H), 12);
      EXPECT_GE(difference(s, e, N, P), 12);
      // Hot and pressed are compared with each other too, since both could differ from normal and
      // still look alike.
      EXPECT_GE(difference(s, e, H, P), 12);
    }
}

// Each skin is built twice from one description, so anything that varies between builds, such as
// unset memory or a time stamp, shows up as a difference.
TEST(SkinGenerator, TwoRunsGiveTheSameBytes) {
  for (const SkinCase& c : kSkins) {
    Description d = Load(c);
    EXPECT_EQ(WriteSkin(BuildSkin(d)), WriteSkin(BuildSkin(d))) << c.file;
  }
  EXPECT_EQ(EncodePng(DefaultSkinIcon(32)), EncodePng(DefaultSkinIcon(32)));
}

// A sheet of the main elements of each skin, three times enlarged over the window colour, kept
// as an artifact to look at.
TEST_F(EverySkin, SheetOfElementsIsWritten) {
  const std::pair<const char*, const char*> shown[] = {
      {"Common", "Button"},         {"Editors", "EditorButton"},     {"Editors", "Checkbox"},
      {"Editors", "RadioButton"},   {"Common", "ScrollButton"},      {"Common", "ScrollThumbVert"},
      {"Common", "GroupExpandButton"}, {"PageControl", "TabHeader"}, {"PageControl", "TabButtonHorz"},
      {"Editors", "TrackBarTrack"}, {"Editors", "TrackBarThumb"},    {"Editors", "TrackBarThumbVertUp"},
      {"Form", "FormCaption"},      {"Form", "FormButtonClose"},     {"Form", "FormButtonMaximize"},
      {"Form", "FormFrameBottom"},  {"Bars", "StatusBar"},           {"Bars", "PopupMenuCheck"},
      {"Common", "SizeGrip"},       {"Grid", "PlusMinus"},           {"Common", "SkinIconLarge"}};
  constexpr int kScale = 3, kGap = 4;
  for (const Skin& s : skins_) {
    Rgba window = FromColor(s.FindGroup("Form")->Find("FormContent")->color);
    std::vector<const Raster*> rows;
    for (auto [g, n] : shown)
      if (const Element* e = s.FindGroup(g)->Find(n)) {
        // The rows point into skins_, which stays unchanged while the sheet is drawn.
        if (!e->image.texture.Empty()) rows.push_back(&e->image.texture);
        if (!e->glyph.texture.Empty()) rows.push_back(&e->glyph.texture);
      }
    int w = 0, h = kGap;
    // The sheet is as wide as its widest strip plus a gap on each side, with a gap above, between
    // and below the strips. Strips of 20 by 10 and 40 by 8 give w = 40 * 3 + 8 = 128 and h = 4 +
    // 34 + 28 = 66.
    for (const Raster* r : rows) w = std::max(w, r->Width() * kScale + 2 * kGap), h += r->Height() * kScale + kGap;
    Raster sheet(w, h);
    sheet.Fill(0, 0, w, h, window);
    int y = kGap;
    for (const Raster* r : rows) {
      // Dividing the target position by the scale repeats each source pixel in a 3 by 3 block, so
      // the pixels stay sharp. Blending lets the window colour show through translucent ones.
      for (int yy = 0; yy < r->Height() * kScale; ++yy)
        for (int xx = 0; xx < r->Width() * kScale; ++xx) sheet.Blend(kGap + xx, y + yy, r->At(xx / kScale, yy / kScale), 1.0);
      y += r->Height() * kScale + kGap;
    }
    std::vector<std::uint8_t> png = EncodePng(sheet);
    // The file takes the stream name, so UserSkin's sheet is defaultuserskindata_elements.png.
    std::string path = testsupport::ArtifactPath("skins/" + s.name + "_elements.png");
    // fopen does not create missing folders.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode, as text mode on Windows would change the line feed bytes within the PNG.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
  }
}

}  // namespace
