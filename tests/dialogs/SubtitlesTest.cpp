// The subtitle settings, the three subtitle windows and the open-subtitles dialog as the operator
// drives them: the program's own windows on a headless screen, time virtual, clicks injected.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/Program.h"
#include "console/Config.h"
#include "consoles/grid/GridConsole.h"
#include "dialogs/OpenSubtitles.h"
#include "dialogs/SubtitleSettings.h"
#include "dialogs/SubtitleWindow1.h"
#include "dialogs/SubtitleWindow2.h"
#include "dialogs/SubtitleWindow3.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "tests/app/AppFixture.h"
#include "tests/support/Artifacts.h"

namespace {

using namespace win;

// The tests fill the settings dialog, press its buttons and then read the outcome from the
// configuration file, the windows' pixels, their hit tests or the message boxes gathered in boxes.
// Most subtitles come from Add, which clicks the dialog's own button and tells the new window by
// comparing visibility before and after. The forms are program globals that keep their state
// between the steps of a test, so loops hide windows, clear boxes and reset values before the next
// round. Injected input and advanced time are pumped before anything is checked.
class SubtitlesTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    CreateProgramWindows();
    Pump();
  }
  // The dialogs away from the subtitle windows, which are centred and stay on top.
  void ShowSettings() {
    frmSubtitleSettings->Show();
    frmSubtitleSettings->SetBounds(0, 0, frmSubtitleSettings->Width(), frmSubtitleSettings->Height());
    Pump();
  }
  // Moves the list without showing it, so the caller must have opened it first, by Show or through
  // the settings dialog's button.
  void ShowList() {
    Form31->SetBounds(0, 700, Form31->Width(), Form31->Height());
    Pump();
  }
  // The click lands on the centre of the control in screen coordinates and goes to whatever window
  // is there. A window lying over the control would take it instead, which is why the dialogs are
  // moved aside first.
  void Click(TControl* control) {
    ClickAt(control->ClientToScreen(POINT{control->Width() / 2, control->Height() / 2}));
  }
  // Fills the dialog and adds a subtitle through its button; the window that became visible.
  TSubtitleWindow* Add(const String& text, const String& interval = "0", TColor fontColor = clYellow,
                       const String& background = "clBlue", bool transparent = false) {
    // A dialog already showing is left where it is. The text, font, background, interval and
    // transparency are all overwritten below, so what the showing loaded does not reach the new
    // subtitle.
    if (!frmSubtitleSettings->Visible()) ShowSettings();
    frmSubtitleSettings->cxmText->SetText(text);
    frmSubtitleSettings->dlgFont->Font()->SetColor(fontColor);
    frmSubtitleSettings->dlgFont->Font()->SetName("DejaVu Sans");
    frmSubtitleSettings->dlgFont->Font()->SetSize(28);
    frmSubtitleSettings->cbbBGColor->SetText(background);
    frmSubtitleSettings->lbledtInterval->SetText(interval);
    frmSubtitleSettings->cbTranp->SetChecked(transparent);
    std::vector<bool> before = Visibility();
    Click(frmSubtitleSettings->BitbAddDisplay);
    std::vector<bool> after = Visibility();
    // Only a window that was hidden before and shows now counts. With windows 1 and 3 open the
    // flags go from {1,0,1} to {1,1,1}, so k is 1 and SubtitleWindow(2) comes back. When nothing
    // opens, as for a fourth subtitle or an unreadable interval, the result is null.
    for (int k = 0; k < 3; ++k)
      if (after[k] && !before[k]) return SubtitleWindow(k + 1);
    return nullptr;
  }
  // The order is that of the window numbers: Add turns index k into SubtitleWindow(k + 1), so the
  // entries cannot be rearranged on their own.
  static std::vector<bool> Visibility() {
    return {frmLEDDisplay->OnScreen(), Form29->OnScreen(), Form30->OnScreen()};
  }
  std::string ConfigText() {
    // Binary mode keeps the bytes as written, so that comparisons see the \r\n line ends. A file
    // that cannot be opened gives an empty string.
    std::ifstream in(folder + "/cfg.ini", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The columns of the window's pixels that differ from the background, as [first, last].
  std::pair<int, int> InkColumns(TSubtitleWindow* w, std::uint32_t background) {
    auto px = WindowPixels(w);
    // Both stay -1 when the window holds nothing but the background, so callers check that first
    // is above 0 before they compare positions. One differing pixel is enough for a column to
    // count.
    int first = -1, last = -1;
    for (int x = 0; x < w->Width(); ++x)
      for (int y = 0; y < w->Height(); ++y)
        if (px[static_cast<std::size_t>(y) * w->Width() + x] != background) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return {first, last};
  }
  // Asks the window directly, without moving the mouse. The point is in screen coordinates, as
  // WM_NCHITTEST expects, not relative to the window.
  LRESULT HitTest(TSubtitleWindow* w, int x, int y) {
    return SendMessage(w->Handle(), WM_NCHITTEST, 0, MAKELPARAM(x, y));
  }
};

// Pixels read as 0xRRGGBB, while a TColor keeps red in its lowest byte. Blue is therefore 0x0000FF
// here but 0xFF0000 as clBlue, and the two kinds must not be compared directly.
constexpr std::uint32_t kBlue = 0x0000FF, kYellow = 0xFFFF00;

TEST_F(SubtitlesTest, AnEmptyConfigurationShowsTheDialogAsItStandsAndTheColourListIsRebuilt) {
  // Typed before the first showing: with nothing stored there is no value to replace it, so it
  // must still be there afterwards.
  frmSubtitleSettings->cxmText->SetText("as typed");
  ShowSettings();
  TFont* font = frmSubtitleSettings->dlgFont->Font();
  EXPECT_EQ(frmSubtitleSettings->cxmText->Lines()->Text(), "as typed");
  EXPECT_EQ(font->Name(), "MS Sans Serif");
  EXPECT_EQ(font->Size(), 8);
  EXPECT_EQ(font->Color(), clWindowText);
  EXPECT_EQ(frmSubtitleSettings->cbbBGColor->Text(), "clWhite");
  EXPECT_EQ(frmSubtitleSettings->lbledtInterval->Text(), "0");
  EXPECT_FALSE(frmSubtitleSettings->cbTranp->Checked());

  frmSubtitleSettings->Close();
  ShowSettings();
  TcxColorComboBoxItems* list = frmSubtitleSettings->cbbBGColor->Properties()->ColorList();
  // Compared by position, so the order counts as well as the contents. The dialog has been shown
  // twice by now, and a list that was added to instead of rebuilt would hold more than 18 entries.
  // The last two colours are given as numbers with blue first: 0xF0CAA6 is red A6, green CA, blue
  // F0.
  const std::pair<TColor, const char*> expected[] = {
      {clBlack, "clBlack"},   {clMaroon, "clMaroon"},   {clGreen, "clGreen"},   {clOlive, "clOlive"},
      {clNavy, "clNavy"},     {clPurple, "clPurple"},   {clTeal, "clTeal"},     {clGray, "clGray"},
      {clSilver, "clSilver"}, {clRed, "clRed"},         {clLime, "clLime"},     {clYellow, "clYellow"},
      {clBlue, "clBlue"},     {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"},     {clWhite, "clWhite"},
      {0xF0CAA6, "clSkyBlue"}, {0xF0FBFF, "clCream"},
  };
  ASSERT_EQ(list->Count(), 18);
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(list->Items(i)->Color(), expected[i].first) << i;
    EXPECT_EQ(list->Items(i)->Description(), expected[i].second) << i;
  }
  EXPECT_EQ(frmSubtitleSettings->cbbBGColor->ColorValue(), clWhite);
}

TEST_F(SubtitlesTest, SavedSettingsComeBackAtTheNextShowingLineBreaksAndBackslashesIncluded) {
  ShowSettings();
  // Holds the two things that need escaping: a backslash and a line break. On disk the backslash
  // is doubled and the break becomes the two characters \n, with displaytextesc=1 to mark the
  // value as escaped.
  const String text = "Room\\north\r\n第二行";
  frmSubtitleSettings->cxmText->SetText(text);
  TFont* font = frmSubtitleSettings->dlgFont->Font();
  font->SetName("DejaVu Serif");
  font->SetSize(20);
  // A colour without a name, so it has to be stored as the number $00123456 and read back from it.
  font->SetColor(static_cast<TColor>(0x123456));
  frmSubtitleSettings->cbbBGColor->SetText("clNavy");
  frmSubtitleSettings->lbledtInterval->SetText("45");
  frmSubtitleSettings->cbTranp->SetChecked(true);
  Click(frmSubtitleSettings->btnSave);
  const std::string file = ConfigText();
  EXPECT_NE(file.find("displaytext=Room\\\\north\\n"), std::string::npos) << file;
  EXPECT_NE(file.find("colorname=$00123456"), std::string::npos) << file;
  EXPECT_NE(file.find("istranp=1"), std::string::npos) << file;
  EXPECT_NE(file.find("displaytextesc=1"), std::string::npos) << file;

  // Changes not saved are lost at the next showing.
  frmSubtitleSettings->cxmText->SetText("changed");
  font->SetSize(9);
  frmSubtitleSettings->cbTranp->SetChecked(false);
  frmSubtitleSettings->Close();
  ShowSettings();
  EXPECT_EQ(frmSubtitleSettings->cxmText->Lines()->Text(), text);
  EXPECT_EQ(font->Name(), "DejaVu Serif");
  EXPECT_EQ(font->Size(), 20);
  EXPECT_EQ(font->Color(), static_cast<TColor>(0x123456));
  EXPECT_EQ(frmSubtitleSettings->cbbBGColor->Text(), "clNavy");
  EXPECT_EQ(frmSubtitleSettings->lbledtInterval->Text(), "45");
  EXPECT_TRUE(frmSubtitleSettings->cbTranp->Checked());
}

TEST_F(SubtitlesTest, ASectionAnEarlierVersionWroteReadsUnchanged) {
  // GBK on disk, no escape mark: a backslash stays a backslash.
  WriteConfig("[subtitle]\r\ndisplaytext=\xBB\xB6\xD3\xAD Room\\north\r\nfontname=DejaVu Sans\r\n"
              "colorname=clRed\r\nfontsize=12\r\nbgcolorname=clBlack\r\ninterval=30\r\nistranp=0\r\n");
  ShowSettings();
  // The backslash here is followed by an n. If the value were unescaped despite the absent mark,
  // the text would come back as Room, a line break and orth.
  EXPECT_EQ(frmSubtitleSettings->cxmText->Lines()->Text(), "欢迎 Room\\north");
  EXPECT_EQ(frmSubtitleSettings->dlgFont->Font()->Color(), clRed);
  EXPECT_EQ(frmSubtitleSettings->dlgFont->Font()->Size(), 12);
  EXPECT_EQ(frmSubtitleSettings->cbbBGColor->Text(), "clBlack");
  EXPECT_EQ(frmSubtitleSettings->lbledtInterval->Text(), "30");
}

TEST_F(SubtitlesTest, TheFontDialogConfirmedUntouchedSavesNothing) {
  // No [subtitle] section: the dialog is given "MS Sans Serif", which this machine lacks, in the
  // system's window text colour.
  WriteConfig("[config]\r\nlanguage=0\r\n");
  ShowSettings();
  // The click opens the font dialog's own loop: the click and the key that confirms it are queued
  // before it runs.
  TControl* button = frmSubtitleSettings->btnFontSetting;
  const POINT at = button->ClientToScreen(POINT{button->Width() / 2, button->Height() / 2});
  Headless().InjectMouseMove(at.x, at.y);
  Headless().InjectMouseButton(platform::kButtonLeft, true);
  Headless().InjectMouseButton(platform::kButtonLeft, false);
  Headless().InjectKey(VK_RETURN, true);
  Headless().InjectKey(VK_RETURN, false);
  Pump();
  // The font dialog's window is gone, so the queued Enter ended its loop and the next click
  // reaches the settings dialog.
  EXPECT_FALSE(FindWindow("#32770", "Font"));
  EXPECT_EQ(frmSubtitleSettings->dlgFont->Font()->Name(), "MS Sans Serif");
  Click(frmSubtitleSettings->btnSave);
  // Byte for byte the file from before: not even an empty [subtitle] section is added when no
  // value has changed.
  EXPECT_EQ(ConfigText(), "[config]\r\nlanguage=0\r\n");
  // A change stores its own key alone.
  frmSubtitleSettings->dlgFont->Font()->SetSize(9);
  Click(frmSubtitleSettings->btnSave);
  EXPECT_EQ(ConfigText(), "[config]\r\nlanguage=0\r\n[subtitle]\r\nfontsize=9\r\n");
}

// Stored settings the dialog cannot show as they stand: a value it cannot read is told in the
// language shown and kept, the rest still loads, an untouched Save keeps every byte, and adding a
// subtitle takes what is stored.
TEST_F(SubtitlesTest, WhatTheDialogCannotShowIsToldKeptAndStillAdds) {
  const std::string longText(3000, 'x');
  // One stored section and what showing it must give. A null told means that no box may appear,
  // and a null text leaves the text unchecked. In the third case the quotes keep the two blanks at
  // either end and the escaped \n becomes a line break; in the fourth, without quotes, the blanks
  // around padded are dropped.
  struct Case {
    const char* section;
    const char* told;  // what the box names, or nothing to tell
    const char* text;
    // The font colour is read from the dialog, the background from the subtitle window once it has
    // been added. Where the section has no readable colour or size, the expected value is the one
    // set before the showing: clWindowText and 8.
    TColor font, background;
    int size;
  } cases[] = {
      {"colorname=Red\r\nfontsize=20\r\nbgcolorname=clNavy\r\ninterval=30\r\nistranp=1\r\n", "colorname=Red", nullptr,
       clWindowText, clNavy, 20},
      {"colorname=clRed\r\nbgcolorname=$00FF8000\r\ninterval=0\r\n", nullptr, nullptr, clRed, 0xFF8000, 8},
      {"displaytext=\"  \xC1\xBD\xB8\xF6\xBF\xD5\xB8\xF1\\n  \"\r\ndisplaytextesc=1\r\nfontsize=large\r\nbgcolorname=Navy\r\n",
       "fontsize=large", "  两个空格\r\n  ", clWindowText, clWhite, 8},
      {"displaytext=  padded  \r\nbgcolorname=  clBlack \r\n", nullptr, "padded", clWindowText, clBlack, 8},
  };
  for (int language : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.section) + " language " + std::to_string(language));
      const std::string stored = "[config]\r\nlanguage=" + std::to_string(language) + "\r\n\r\n[subtitle]\r\n" + c.section;
      WriteConfig(stored);
      Form1->Language = language;
      boxes.clear();
      // The dialog lives on from case to case, and a value that is missing or unreadable leaves
      // the font as it was. Without this reset the size 20 of the first case would still be there
      // in the second, which stores no size and expects 8.
      frmSubtitleSettings->dlgFont->Font()->SetColor(clWindowText);
      frmSubtitleSettings->dlgFont->Font()->SetSize(8);
      ShowSettings();
      if (c.told) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.told), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(language ? "cannot be read" : "无法读取"), std::string::npos) << boxes[0];
      } else {
        // The message is built only when the check fails, and then there is a box to index.
        EXPECT_TRUE(boxes.empty()) << boxes[0];
      }
      if (c.text) {
        EXPECT_EQ(frmSubtitleSettings->cxmText->Lines()->Text(), c.text);
      }
      EXPECT_EQ(frmSubtitleSettings->dlgFont->Font()->Color(), c.font);
      EXPECT_EQ(frmSubtitleSettings->dlgFont->Font()->Size(), c.size);
      Click(frmSubtitleSettings->btnSave);
      EXPECT_EQ(ConfigText(), stored);
      // The case that stores Navy, without the cl prefix, is left out of the adding, so its
      // background entry is not compared with anything.
      if (std::string(c.section).find("bgcolorname=Navy") == std::string::npos) {
        Click(frmSubtitleSettings->BitbAddDisplay);
        EXPECT_TRUE(frmLEDDisplay->OnScreen());
        EXPECT_EQ(frmLEDDisplay->Color(), c.background);
        // Frees the first window again. Otherwise the next case would open the second one while
        // the checks look at frmLEDDisplay.
        frmLEDDisplay->Hide();
      }
      frmSubtitleSettings->Close();
      Pump();
    }
  }
  // A text past the profile's 2,047 characters comes back whole.
  WriteConfig("[subtitle]\r\ndisplaytext=" + longText + "\r\n");
  ShowSettings();
  EXPECT_EQ(frmSubtitleSettings->cxmText->Lines()->Text(), longText);
}

// Texts the profile would cut or trim survive a Save and the next showing.
TEST_F(SubtitlesTest, TextsWithBlanksQuotesOrPastTheProfilesLengthComeBackAsTyped) {
  // The blanks and quotes are what a profile read would strip, and the long text, 3,000 characters
  // and a second line, is past the 2,047 a read returns. The plain text comes last because the
  // check after the loop looks at what it left in the file.
  for (const String& text : {String("  leading"), String("trailing \t"), String("\"quoted\""), String("\" half"),
                             String(3000, 'y') + "\r\n" + String(10, 'z'), String("plain")}) {
    SCOPED_TRACE(text.substr(0, 20));
    ShowSettings();
    frmSubtitleSettings->cxmText->SetText(text);
    Click(frmSubtitleSettings->btnSave);
    frmSubtitleSettings->Close();
    // Put in while the dialog is closed, so the text found after the next showing can only have
    // come from the file.
    frmSubtitleSettings->cxmText->SetText("other");
    ShowSettings();
    EXPECT_EQ(frmSubtitleSettings->cxmText->Lines()->Text(), text);
    frmSubtitleSettings->Close();
  }
  // The stored value ends with an escaped break although none was typed, yet the loop has just
  // seen the same text come back as plain without one.
  EXPECT_NE(ConfigText().find("displaytext=plain\\n\r\n"), std::string::npos) << "no quotes where none are needed";
}

TEST_F(SubtitlesTest, TransparencyClearsTheBackgroundBox) {
  ShowSettings();
  // Sets the starting state, so that the first click unticks the box and frees the background
  // list, and the second ticks it and locks the list again.
  frmSubtitleSettings->cbTranp->SetChecked(true);
  Click(frmSubtitleSettings->cbTranp);
  EXPECT_FALSE(frmSubtitleSettings->cbTranp->Checked());
  EXPECT_TRUE(frmSubtitleSettings->cbbBGColor->Enabled());
  Click(frmSubtitleSettings->cbTranp);
  EXPECT_TRUE(frmSubtitleSettings->cbTranp->Checked());
  EXPECT_FALSE(frmSubtitleSettings->cbbBGColor->Enabled());
}

TEST_F(SubtitlesTest, AFourthSubtitleIsRefusedAndAHiddenWindowIsReused) {
  TSubtitleWindow* one = Add("one");
  TSubtitleWindow* two = Add("two");
  TSubtitleWindow* three = Add("three");
  EXPECT_EQ(one, frmLEDDisplay);
  EXPECT_EQ(two, Form29);
  EXPECT_EQ(three, Form30);
  EXPECT_EQ(Add("four"), nullptr);
  // The whole list is compared, so this also proves that the first three additions raised no box.
  // An entry is the title and the text, joined by a bar.
  EXPECT_EQ(boxes, std::vector<std::string>{kProgramTitle + std::string("|最多存在3个字幕")});
  // The caption ends with a line break that was not typed, because the text is taken with a break
  // after its line. The list dialog's labels show the same form.
  EXPECT_EQ(one->rzmrqstsText->Caption(), "one\r\n");
  EXPECT_EQ(three->rzmrqstsText->Caption(), "three\r\n");

  Click(frmSubtitleSettings->btnCloseDisplay);
  ASSERT_TRUE(Form31->Visible());
  ShowList();
  EXPECT_EQ(Form31->lbl5->Caption(), "two\r\n");
  Click(Form31->Bitbtn162);
  EXPECT_FALSE(Form29->OnScreen());
  EXPECT_FALSE(Form31->Bitbtn162->Enabled());
  EXPECT_TRUE(Form31->Bitbtn163->Enabled());
  Click(Form31->Bitbtn166);
  EXPECT_FALSE(Form31->Visible());
  // Windows 1 and 3 are still open, so the second, hidden from the list above, is the one taken
  // again.
  EXPECT_EQ(Add("again"), Form29);
  EXPECT_EQ(Form29->rzmrqstsText->Caption(), "again\r\n");
}

TEST_F(SubtitlesTest, TheOpenSubtitlesDialogListsTheVisibleWindowsAndActsOnItsOwnRow) {
  Add("first");
  Add("second");
  Add("third");
  // Hidden before the list is shown, so that the list has a gap in the middle. The third subtitle
  // must keep the third row and not move up into the second.
  Form29->Hide();
  Pump();
  Form31->Show();
  ShowList();
  auto shown = [](std::initializer_list<TControl*> controls) {
    std::vector<bool> out;
    for (TControl* c : controls) out.push_back(c->Visible());
    return out;
  };
  EXPECT_EQ(shown({Form31->lbl1, Form31->lbl4, Form31->Bitbtn, Form31->Bitbtn161}), std::vector<bool>(4, true));
  EXPECT_EQ(shown({Form31->lbl2, Form31->lbl5, Form31->Bitbtn162, Form31->Bitbtn163}), std::vector<bool>(4, false));
  EXPECT_EQ(shown({Form31->lbl3, Form31->lbl6, Form31->Bitbtn164, Form31->Bitbtn165}), std::vector<bool>(4, true));
  EXPECT_EQ(Form31->lbl4->Caption(), "first\r\n");
  EXPECT_EQ(Form31->lbl6->Caption(), "third\r\n");
  EXPECT_EQ(Form31->lbl6->Tag(), 3);
  EXPECT_TRUE(Form31->Bitbtn164->Enabled());
  EXPECT_FALSE(Form31->Bitbtn165->Enabled());
  SaveWindowShot(Form31, "subtitles-open-list.png");

  // Closes the third row's window, and the other button of that row brings it back. The first and
  // second windows are checked after each click, since a button acting on the wrong row would
  // change one of them.
  Click(Form31->Bitbtn164);
  EXPECT_FALSE(Form30->OnScreen());
  EXPECT_TRUE(frmLEDDisplay->OnScreen());
  EXPECT_FALSE(Form29->OnScreen());
  Click(Form31->Bitbtn165);
  EXPECT_TRUE(Form30->OnScreen());
  EXPECT_TRUE(Form31->Bitbtn164->Enabled());
  EXPECT_FALSE(Form31->Bitbtn165->Enabled());
  EXPECT_TRUE(frmLEDDisplay->OnScreen());
  EXPECT_FALSE(Form29->OnScreen());

  // A window that cannot be found is left as it is; the buttons still swap.
  Form30->SetCaption("renamed");
  // Only the caption has changed and the window is no longer found, so the buttons look it up by
  // its caption. The captions subtitle1 to subtitle3 therefore have to stay as they are.
  Click(Form31->Bitbtn164);
  EXPECT_TRUE(Form30->OnScreen());
  EXPECT_TRUE(Form31->Bitbtn165->Enabled());
}

TEST_F(SubtitlesTest, ABadIntervalStopsTheAddingAfterTheBackgroundWasTaken) {
  for (const char* interval : {"abc", ""}) {
    boxes.clear();
    EXPECT_EQ(Add("text", interval, clYellow, "clMaroon"), nullptr) << interval;
    ASSERT_EQ(boxes.size(), 1u) << interval;
    EXPECT_NE(boxes[0].find("is not a valid integer value"), std::string::npos) << boxes[0];
    EXPECT_FALSE(frmLEDDisplay->OnScreen());
    // The window stays hidden but already has the new background: the colour is applied before the
    // interval is converted, and the failed conversion stops what follows.
    EXPECT_EQ(frmLEDDisplay->Color(), clMaroon);
    // Puts another colour back, so that clMaroon in the second round must have been set anew.
    frmLEDDisplay->SetColor(clBlue);
  }
}

// Every pixel in the key colour becomes see-through, so the key must differ from the text's colour
// or the text would vanish with the background. White text, for example, cannot use clWhite as
// yellow text does, and gets clCream.
TEST_F(SubtitlesTest, TheTransparentKeyFollowsTheTextColour) {
  struct Case {
    TColor font;
    TColor key;
  } cases[] = {{clRed, clMaroon}, {clGreen, clTeal}, {clYellow, clWhite}, {clBlue, clNavy}, {clWhite, clCream},
               {clLime, clPurple}};
  for (const Case& c : cases) {
    // The background chosen here is clPurple, which a transparent subtitle must ignore in favour
    // of the key. Only for lime text do the two happen to be the same.
    TSubtitleWindow* w = Add("key", "0", c.font, "clPurple", true);
    ASSERT_EQ(w, frmLEDDisplay);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(w->Handle(), &key, &alpha, &flags));
    EXPECT_EQ(flags & LWA_COLORKEY, LWA_COLORKEY);
    // The layered window's key, the form's colour and the marquee's fill must agree. An area
    // painted in another colour would show as a solid patch.
    EXPECT_EQ(key, static_cast<COLORREF>(c.key)) << c.font;
    EXPECT_EQ(w->Color(), c.key);
    EXPECT_EQ(w->rzmrqstsText->FillColor(), c.key);
    w->Hide();
    Pump();
  }
  // Opaque again: the key goes.
  TSubtitleWindow* w = Add("opaque", "0", clYellow, "clBlue", false);
  EXPECT_FALSE(GetWindowLong(w->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST_F(SubtitlesTest, OnTheScreenOnlyTheTextOfATransparentSubtitleShowsAndTakesTheMouse) {
  ShowSettings();
  const POINT through{5, 45};
  // Read before the subtitle exists, as the reference for what must show through it later. Once
  // the window is moved to (0, 40), the point (5, 45) is its own pixel (5, 5).
  const std::uint32_t beneath = ScreenPixel(through.x, through.y);
  TSubtitleWindow* w = Add("Hi", "0", clYellow, "clBlue", true);
  ASSERT_NE(w, nullptr);
  // Centred on the 1280-pixel screen: (1280 - 566) / 2 = 357.
  EXPECT_EQ(w->Left(), (1280 - 566) / 2);
  // Styles: a topmost tool pop-up without frame bits and without an owner.
  const LONG style = GetWindowLong(w->Handle(), GWL_STYLE), ex = GetWindowLong(w->Handle(), GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_TRUE(style & WS_CLIPCHILDREN);
  EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME));
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_EQ(GetWindow(w->Handle(), GW_OWNER), nullptr);
  EXPECT_EQ(w->ClientWidth(), 566);
  EXPECT_EQ(w->ClientHeight(), 113);
  // Over the settings dialog's face, clear of its controls.
  w->SetBounds(0, 40, 566, 113);
  Pump();

  auto own = WindowPixels(w);
  // Finds the first pixel of pure text colour, row by row from the top. The outer loop's condition
  // ends the search, since the break leaves only the inner loop.
  int textX = -1, textY = -1;
  for (int y = 0; y < w->Height() && textX < 0; ++y)
    for (int x = 0; x < w->Width(); ++x)
      if (own[static_cast<std::size_t>(y) * w->Width() + x] == kYellow) {
        textX = x, textY = y;
        break;
      }
  ASSERT_GE(textX, 0) << "the text is drawn";
  EXPECT_EQ(own[5 * w->Width() + 5], 0xFFFFFFu) << "the key, clWhite for a yellow text";
  EXPECT_EQ(ScreenPixel(w->Left() + textX, w->Top() + textY), kYellow);
  // Key pixels show what lies beneath: the settings dialog's face.
  EXPECT_EQ(ScreenPixel(through.x, through.y), beneath);
  // The subtitle is active before the click, so the change of active window below proves that the
  // click passed through a key pixel.
  EXPECT_EQ(GetActiveWindow(), w->Handle());
  ClickAt(through);
  EXPECT_EQ(GetActiveWindow(), frmSubtitleSettings->Handle()) << "the click reached the window below";
  EXPECT_EQ(w->Left(), 0);
  Headless().SaveScreenshot(testsupport::ArtifactPath("subtitles-transparent-screen.png"));
}

// The step is read after a fresh showing at each screen width, with the window hidden while the
// size changes. On the 500-pixel screen it is still 1, since a step of 0 would leave the text
// standing.
TEST_F(SubtitlesTest, TheScrollStepFollowsTheWorkAreaAndTheIntervalTheTimer) {
  struct Case {
    int width;
    int step;
  } cases[] = {{1920, 3}, {1280, 2}, {500, 1}};
  for (const Case& c : cases) {
    Headless().SetScreenSize(c.width, 1024);
    Pump();
    frmLEDDisplay->Show();
    Pump();
    EXPECT_EQ(frmLEDDisplay->rzmrqstsText->ScrollSize(), c.step) << c.width;
    frmLEDDisplay->Hide();
    Pump();
  }
  Headless().SetScreenSize(1920, 1080);
  TSubtitleWindow* w = Add("MOVE", "30");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->rzmrqstsText->ScrollType(), stRightToLeft);
  EXPECT_EQ(w->rzmrqstsText->ScrollDelay(), 30);
  // Into view, then two frames 30 ms apart.
  for (int i = 0; i < 100; ++i) {
    // One interval at a time, each followed by a pump, so that every timer tick is handled. A
    // hundred frames at 3 pixels each carry the text about 300 pixels into the window.
    clock->Advance(30);
    Pump();
  }
  auto before = InkColumns(w, kBlue);
  // -1 would mean that no text is in view and 0 that it may already be cut off at the left edge.
  // In either case the shift measured below would mean nothing.
  ASSERT_GT(before.first, 0);
  clock->Advance(29);
  Pump();
  EXPECT_EQ(InkColumns(w, kBlue), before) << "not yet";
  clock->Advance(1);
  Pump();
  auto after = InkColumns(w, kBlue);
  // Both edges move by the step of 3 that goes with a 1920-pixel screen, so the text moved as a
  // whole and exactly one frame passed at 29 + 1 = 30 ms.
  EXPECT_EQ(after.first, before.first - 3);
  EXPECT_EQ(after.second, before.second - 3);
  SaveWindowShot(w, "subtitles-window-scrolling.png");

  // A delay beyond the pane's 16 bits is as slow as it goes.
  w->ConfigureSubtitle("slow", "DejaVu Sans", "clYellow", clBlue, 12, 100000, false);
  // Limited, not wrapped: cut to 16 bits, 100000 would become 34464, a faster scroll than the one
  // asked for.
  EXPECT_EQ(w->rzmrqstsText->ScrollDelay(), 65535);
}

TEST_F(SubtitlesTest, IntervalZeroGivesAStillCentredTextAndLineBreaksShowAsNothing) {
  TSubtitleWindow* w = Add("Still\r\nText", "0");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->rzmrqstsText->ScrollType(), stNone);
  auto ink = InkColumns(w, kBlue);
  ASSERT_GT(ink.first, 0);
  // The middle of the ink may be a few pixels off the window's middle, since letters do not fill
  // their cells evenly.
  const int centre = (ink.first + ink.second) / 2;
  EXPECT_NEAR(centre, w->Width() / 2, 4);
  auto frame = WindowPixels(w);
  clock->Advance(300);
  Pump();
  EXPECT_EQ(WindowPixels(w), frame) << "still";
  // The text is the two lines' words side by side, with no box where the breaks are.
  TSubtitleWindow* plain = Add("StillText", "0");
  ASSERT_NE(plain, nullptr);
  auto plainInk = InkColumns(plain, kBlue);
  // Both windows have the same font and size, so equal ink widths mean that the line break takes
  // up no room. The first window is still open, which puts the comparison text in another one.
  EXPECT_EQ(ink.second - ink.first, plainInk.second - plainInk.first);
  SaveWindowShot(w, "subtitles-window-still.png");
}

TEST_F(SubtitlesTest, EachWindowHasItsMarqueeOverItsTemplates) {
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    TSubtitleWindow* w = SubtitleWindow(k);
    EXPECT_EQ(w->Caption(), "subtitle" + std::to_string(k));
    TRzMarqueeStatus* pane = w->rzmrqstsText;
    // The marquee reaches past the client area on every side. For a client of 566 by 113 the right
    // edge is 566 + 11 = 577 and the bottom 113 + 8 = 121.
    EXPECT_EQ(pane->BoundsRect(), (RECT{-8, -8, 577, 121}));
    EXPECT_EQ(pane->FrameStyle(), fsNone);
    EXPECT_EQ(pane->BorderWidth(), 0);
    EXPECT_FALSE(pane->Transparent());
    EXPECT_EQ(pane->Alignment(), taCenter);
    EXPECT_EQ(w->rzmrqstsText1->ScrollType(), stNone);
    EXPECT_EQ(w->rzmrqstsText2->ScrollType(), stRightToLeft);
    // Window 1 hides its templates; the others leave them under the marquee, which comes last.
    EXPECT_EQ(w->rzmrqstsText1->Visible(), k != 1);
    EXPECT_EQ(w->rzmrqstsText2->Visible(), k != 1);
    EXPECT_EQ(w->rzmrqstsText1->BoundsRect(), (RECT{496, 16, 596, 36}));
    EXPECT_EQ(w->rzmrqstsText2->BoundsRect(), (RECT{472, 32, 572, 52}));
    EXPECT_EQ(w->ControlCount() - 1, w->rzmrqstsText->ComponentIndex());
  }
}

TEST_F(SubtitlesTest, TheHitTestSizesByTheEdgesDragsByTheTopBandAndRefitsThePane) {
  TSubtitleWindow* w = Add("hit");
  ASSERT_NE(w, nullptr);
  w->SetBounds(100, 100, 566, 113);
  Pump();
  // The window covers columns 100 to 665 and rows 100 to 212. On the left and at the top the
  // sizing edge is three pixels deep: column 102 still sizes and 103 does not. The caption band
  // follows down to row 150, 50 below the top, and row 151 is ordinary client area.
  struct Case {
    int x, y;
    LRESULT hit;
  } cases[] = {
      {100, 100, HTTOPLEFT},    {665, 100, HTTOPRIGHT}, {100, 212, HTBOTTOMLEFT}, {665, 212, HTBOTTOMRIGHT},
      {664, 211, HTBOTTOMRIGHT}, {102, 150, HTLEFT},    {665, 150, HTRIGHT},      {300, 101, HTTOP},
      {300, 211, HTBOTTOM},     {300, 103, HTCAPTION},  {300, 150, HTCAPTION},    {300, 151, HTCLIENT},
      {103, 180, HTCLIENT},
  };
  for (const Case& c : cases) {
    // Shrunk before each question, so the full bounds afterwards show that the hit test itself put
    // the pane back, whichever code it returned.
    w->rzmrqstsText->SetBounds(0, 0, 10, 10);
    EXPECT_EQ(HitTest(w, c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(w->rzmrqstsText->BoundsRect(), (RECT{-8, -8, 577, 121})) << c.x << "," << c.y;
  }
}

TEST_F(SubtitlesTest, TheWindowIsDraggedByTheTopBandOrTheTextAndSizedByItsCorner) {
  TSubtitleWindow* w = Add("drag");
  ASSERT_NE(w, nullptr);
  w->SetBounds(100, 100, 566, 113);
  Pump();
  auto& screen = Headless();
  auto at = [&] { return POINT{w->Left(), w->Top()}; };

  // Hovering over the text, as over the band, carries nothing away.
  screen.InjectMouseMove(300, 180);
  Pump();
  screen.InjectMouseMove(350, 200);
  Pump();
  screen.InjectMouseMove(300, 130);
  Pump();
  EXPECT_EQ(at(), (POINT{100, 100}));

  // A drag is a modal loop: the whole gesture is queued before the loop runs.
  auto drag = [&](std::initializer_list<POINT> path) {
    // The first point is where the button goes down, the last where it is released.
    auto p = path.begin();
    screen.InjectMouseMove(p->x, p->y);
    screen.InjectMouseButton(platform::kButtonLeft, true);
    for (++p; p != path.end(); ++p) screen.InjectMouseMove(p->x, p->y);
    screen.InjectMouseButton(platform::kButtonLeft, false);
    Pump();
  };
  // The top band answers as a caption.
  drag({{300, 130}, {320, 150}, {340, 160}});
  // The press is 30 pixels below the window's top, inside the caption band, so the whole path
  // counts: (340 - 300, 160 - 130) moves it by (40, 30).
  EXPECT_EQ(at(), (POINT{140, 130}));

  // Lower down the text's mouse-move handler starts the move where the mouse first moves.
  drag({{300, 200}, {301, 201}, {341, 231}});
  EXPECT_EQ(at(), (POINT{180, 160}));

  // The bottom-right corner sizes it; the pane follows at the next hit test.
  const POINT corner{w->Left() + w->Width() - 1, w->Top() + w->Height() - 1};
  // The corner pixel is (745, 272). Dragging it by (40, 30) makes 566 by 113 into 606 by 143,
  // while the top-left corner stays.
  drag({corner, {corner.x + 20, corner.y + 10}, {corner.x + 40, corner.y + 30}});
  EXPECT_EQ(at(), (POINT{180, 160}));
  EXPECT_EQ(w->Width(), 606);
  EXPECT_EQ(w->Height(), 143);
  // A plain move inside the enlarged window is enough to cause the hit test that fits the pane to
  // the new size.
  screen.InjectMouseMove(corner.x + 20, corner.y + 10);
  Pump();
  EXPECT_EQ(w->rzmrqstsText->BoundsRect(), (RECT{-8, -8, 606 + 11, 143 + 8}));
}

TEST_F(SubtitlesTest, TheConsolesEnglishCaptions) {
  // The window's title comes from the argument, while the captions of the controls are the
  // dialog's own and are matched to the letter.
  frmSubtitleSettings->ApplyEnglishCaptions("Subtitle Setting");
  EXPECT_EQ(frmSubtitleSettings->Caption(), "Subtitle Setting");
  EXPECT_EQ(frmSubtitleSettings->cxLabel3->Caption(), "Bkgound Color");
  EXPECT_EQ(frmSubtitleSettings->cbTranp->Caption(), "Transparent");
  EXPECT_EQ(frmSubtitleSettings->btnCloseDisplay->Caption(), "Delete");
  EXPECT_EQ(frmSubtitleSettings->BitbAddDisplay->Caption(), "Add");
  ShowSettings();
  SaveWindowShot(frmSubtitleSettings, "subtitles-settings-english.png");
}

TEST_F(SubtitlesTest, Screenshots) {
  ShowSettings();
  frmSubtitleSettings->cxmText->SetText("欢迎光临\r\nWelcome");
  Pump();
  SaveWindowShot(frmSubtitleSettings, "subtitles-settings.png");
  TSubtitleWindow* one = Add("欢迎光临 Welcome", "0", clYellow, "clBlue");
  TSubtitleWindow* two = Add("第二个字幕", "0", clWhite, "clGreen", true);
  TSubtitleWindow* three = Add("Third subtitle", "0", clRed, "clBlack");
  // The one check here: without it a subtitle that did not open would hand a null window to the
  // screenshots below.
  ASSERT_TRUE(one && two && three);
  SaveWindowShot(one, "subtitles-window1.png");
  SaveWindowShot(two, "subtitles-window2-transparent.png");
  SaveWindowShot(three, "subtitles-window3.png");
  Form31->Show();
  ShowList();
  SaveWindowShot(Form31, "subtitles-open.png");
  Headless().SaveScreenshot(testsupport::ArtifactPath("subtitles-screen.png"));
}

}  // namespace
