/*
 * Runs the colour, font and open-file dialogs for real and operates them from inside their modal
 * loops. A dialog call blocks the test until the dialog closes, so WhenUp must queue the work
 * first; a timer on the form then runs it while the dialog is up. Steps that need a painted dialog
 * queue a further WhenUp from within the first. Each chain of steps ends by posting OK or Cancel,
 * which lets the blocked call return and the test compare the caller's structure with what was
 * chosen.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <deque>
#include <functional>

#include "platform/display/Display.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "tests/platform/win/ControlFixture.h"
#include "tests/support/Artifacts.h"

namespace wintest {
namespace {

using namespace win;

class CommonDialogsTest : public ControlTest {
 protected:
  // Runs `act` on the dialog once it is up (the dialog's own loop runs meanwhile); actions queued
  // from inside one run at the next tick, after the dialog has painted.
  void WhenUp(const char* title, std::function<void(HWND)> act) {
    // Both the action and the title pointer are kept until the timer fires, so the title must
    // outlive this call; the string literals used here do.
    pending.push_back({title, std::move(act)});
    handlers[form] = [this](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
      if (msg != WM_TIMER || wParam != 11 || pending.empty()) return false;
      // The timer is stopped before the action runs, because the action may call WhenUp and start
      // it again. Stopping it afterwards would cancel that new request.
      KillTimer(form, 11);
      // The entry is copied out and removed first, since the action may add another to the same
      // queue.
      auto [name, next] = pending.front();
      pending.pop_front();
      // "#32770" is the window class of standard dialogs; the title picks out the one expected.
      HWND dlg = FindWindow("#32770", name);
      EXPECT_TRUE(dlg) << name;
      if (dlg) next(dlg);
      return false;
    };
    SetTimer(form, 11, 30, nullptr);
  }
  std::deque<std::pair<const char*, std::function<void(HWND)>>> pending;
  // Posted rather than sent, so the running action returns before the dialog acts on the command
  // and closes.
  void PressOk(HWND dlg) { PostMessage(dlg, WM_COMMAND, IDOK, 0); }
};

TEST_F(CommonDialogsTest, ColourPickedFromTheSwatchesOrTypedAndCustomColoursKept) {
  // ChooseColor works on an array of sixteen custom colours supplied by the caller.
  COLORREF custom[16] = {};
  custom[0] = RGB(1, 2, 3);
  CHOOSECOLOR cc;
  cc.hwndOwner = form;
  cc.rgbResult = RGB(0, 0, 255);
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  WhenUp("Color", [&](HWND dlg) {
    // The dialog is modal, so its owner stays disabled until it closes.
    EXPECT_FALSE(IsWindowEnabled(form));
    EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg, 703)), "255");  // blue of the initial colour
    // The first basic swatch of the second row is pure red.
    POINT p{10 + 0 * 24 + 10, 24 + 1 * 24 + 10};
    // The point works out to x = 10 + 0 + 10 = 20 and y = 24 + 24 + 10 = 58, which is column 0,
    // row 1 on a grid with a 24 pixel pitch.
    SendMessage(dlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg, 701)), "255");
    // Red is 255 from the swatch and blue is 0, so typing 128 for green makes the RGB(255, 128, 0)
    // expected at the end.
    SetWindowText(GetDlgItem(dlg, 702), "128");
    // This button stores the current colour among the custom ones, which is why custom[0] no
    // longer holds RGB(1, 2, 3) afterwards.
    SendMessage(GetDlgItem(dlg, 712), BM_CLICK, 0, 0);
    WhenUp("Color", [&](HWND again) {
      Screen().SaveScreenshot(testsupport::ArtifactPath("dialog_colour.png"));
      PressOk(again);
    });
  });
  ASSERT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(255, 128, 0));
  EXPECT_EQ(custom[0], RGB(255, 128, 0));
  EXPECT_TRUE(IsWindowEnabled(form));
  // Cancel leaves everything as it was.
  WhenUp("Color", [&](HWND dlg) { PostMessage(dlg, WM_COMMAND, IDCANCEL, 0); });
  cc.rgbResult = RGB(9, 9, 9);
  EXPECT_FALSE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(9, 9, 9));
  // Zero tells a cancel from a failure, as the dialog returns FALSE for both.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

std::string ItemText(HWND list, int i) {
  // LB_GETTEXTLEN leaves out the terminating null, hence the extra byte. The row must exist,
  // because its length sizes the buffer.
  std::vector<char> buf(static_cast<std::size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1);
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
  return buf.data();
}

// The font a caller gave: a face this machine lacks, a height between whole points (11.25 pt), a
// weight between the styles, a character set of its own and a colour that is none of the sixteen.
LOGFONTA GivenFont() {
  LOGFONTA lf{};
  // A negative height is the character height in pixels: at 96 dpi, 15 * 72 / 96 = 11.25 points,
  // which the size box shows as 11.
  lf.lfHeight = -15;
  lf.lfWeight = 600;
  lf.lfCharSet = 134;
  lf.lfQuality = 3;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  return lf;
}
constexpr COLORREF kGivenColour = RGB(0x12, 0x34, 0x56);

TEST_F(CommonDialogsTest, FontDialogChangesOnlyWhatTheOperatorChose) {
  // One row of the table: `act` changes the dialog and `expect` makes the same change to a fresh
  // copy of the given font. Comparing the two afterwards also proves that the fields nobody
  // touched came back as they were.
  struct Case {
    const char* what;
    std::function<void(HWND)> act;
    BOOL ok;
    std::function<void(LOGFONTA&, COLORREF&)> expect;  // applied to the given font and colour
    const char* shot = nullptr;
  };
  const Case cases[] = {
      {"OK untouched", [](HWND) {}, TRUE, [](LOGFONTA&, COLORREF&) {}, "dialog_font_missing_face.png"},
      {"a size alone",
       [](HWND dlg) { SetWindowText(GetDlgItem(dlg, 803), "20"); }, TRUE,
       [](LOGFONTA& lf, COLORREF&) { lf.lfHeight = -27; }},
      {"a face, a style, a colour and underline",
       [](HWND dlg) {
         HWND faces = GetDlgItem(dlg, 801);
         LRESULT sans = SendMessage(faces, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("DejaVu Sans"));
         // Inside a lambda a failed ASSERT leaves only the lambda, so the code around it still
         // goes on to close the dialog.
         ASSERT_NE(sans, LB_ERR);
         SendMessage(faces, LB_SETCURSEL, static_cast<WPARAM>(sans), 0);
         // LB_SETCURSEL sends no notification of its own, so the one a user's choice would cause
         // is sent by hand. The style and colour lists below need the same.
         SendMessage(dlg, WM_COMMAND, MAKEWPARAM(801, LBN_SELCHANGE), reinterpret_cast<LPARAM>(faces));
         EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg, 808)), "DejaVu Sans");
         HWND styles = GetDlgItem(dlg, 802);
         SendMessage(styles, LB_SETCURSEL, 3, 0);  // bold italic
         SendMessage(dlg, WM_COMMAND, MAKEWPARAM(802, LBN_SELCHANGE), reinterpret_cast<LPARAM>(styles));
         HWND colours = GetDlgItem(dlg, 807);
         SendMessage(colours, CB_SETCURSEL, 9, 0);  // red
         SendMessage(dlg, WM_COMMAND, MAKEWPARAM(807, CBN_SELCHANGE), reinterpret_cast<LPARAM>(colours));
         SendMessage(GetDlgItem(dlg, 805), BM_CLICK, 0, 0);
       },
       TRUE,
       [](LOGFONTA& lf, COLORREF& colour) {
         std::strcpy(lf.lfFaceName, "DejaVu Sans");
         lf.lfWeight = FW_BOLD;
         lf.lfItalic = 1;
         lf.lfUnderline = 1;
         colour = RGB(255, 0, 0);
       },
       "dialog_font.png"},
      {"a face typed into the box",
       [](HWND dlg) {
         SetWindowText(GetDlgItem(dlg, 808), "DejaVu Serif");
         HWND faces = GetDlgItem(dlg, 801);
         // Typing a known name must also move the list's selection to that row.
         EXPECT_EQ(ItemText(faces, static_cast<int>(SendMessage(faces, LB_GETCURSEL, 0, 0))), "DejaVu Serif");
       },
       TRUE, [](LOGFONTA& lf, COLORREF&) { std::strcpy(lf.lfFaceName, "DejaVu Serif"); }},
      {"Cancel after changes",
       [](HWND dlg) {
         SetWindowText(GetDlgItem(dlg, 803), "30");
         SetWindowText(GetDlgItem(dlg, 808), "DejaVu Serif");
       },
       FALSE, [](LOGFONTA&, COLORREF&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LOGFONTA lf = GivenFont();
    CHOOSEFONT cf;
    cf.hwndOwner = form;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    cf.rgbColors = kGivenColour;
    // The lambda refers to this iteration's locals, which is sound because it runs while
    // ChooseFont below is still blocking.
    WhenUp("Font", [&](HWND dlg) {
      // The face box shows the name the list lacks; the list marks no family and the sample falls
      // back as any text in that face does.
      EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg, 808)), "MS Sans Serif");
      EXPECT_EQ(SendMessage(GetDlgItem(dlg, 801), LB_GETCURSEL, 0, 0), LB_ERR);
      EXPECT_EQ(SendMessage(GetDlgItem(dlg, 807), CB_GETCURSEL, 0, 0), CB_ERR);
      EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg, 803)), "11");
      c.act(dlg);
      // Closing waits for one more tick so that the changes are painted before the picture is
      // taken.
      WhenUp("Font", [&](HWND again) {
        if (c.shot) Screen().SaveScreenshot(testsupport::ArtifactPath(c.shot));
        PostMessage(again, WM_COMMAND, c.ok ? IDOK : IDCANCEL, 0);
      });
    });
    EXPECT_EQ(ChooseFont(&cf), c.ok);
    LOGFONTA want = GivenFont();
    COLORREF wantColour = kGivenColour;
    c.expect(want, wantColour);
    EXPECT_STREQ(lf.lfFaceName, want.lfFaceName);
    // For the size case, 20 points are 20 * 96 / 72 = 26.7 pixels, rounded to the expected -27.
    EXPECT_EQ(lf.lfHeight, want.lfHeight);
    EXPECT_EQ(lf.lfWeight, want.lfWeight);
    EXPECT_EQ(lf.lfItalic, want.lfItalic);
    EXPECT_EQ(lf.lfUnderline, want.lfUnderline);
    EXPECT_EQ(lf.lfCharSet, want.lfCharSet);
    EXPECT_EQ(lf.lfQuality, want.lfQuality);
    EXPECT_EQ(cf.rgbColors, wantColour);
  }
}

TEST_F(CommonDialogsTest, TheFontDialogsListsScrollWithTheWheel) {
  LOGFONTA lf{};
  CHOOSEFONT cf;
  cf.hwndOwner = form;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_EFFECTS;
  cf.rgbColors = RGB(0, 0, 0);
  auto wheel = [&](int notches) {
    // One notch is 120 units, and negative turns towards the user, so wheel(1) scrolls down. The
    // steps below expect three rows a notch, from top index 0 to 3.
    Screen().InjectWheel(-120 * notches);
  };
  // Each step runs once the wheel of the step before has been read by the dialog's loop.
  std::vector<std::function<void(HWND)>> steps = {
      [&](HWND dlg) {
        // The faces have the focus the dialog opens with.
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 801));
        // Each step turns the wheel last and leaves the check to the next step, because the input
        // is only read after the step has returned to the dialog's loop.
        wheel(1);
      },
      [&](HWND dlg) {
        EXPECT_EQ(SendDlgItemMessage(dlg, 801, LB_GETTOPINDEX, 0, 0), 3);
        // The face box scrolls its list.
        SetFocus(GetDlgItem(dlg, 808));
        wheel(-1);
      },
      [&](HWND dlg) {
        EXPECT_EQ(SendDlgItemMessage(dlg, 801, LB_GETTOPINDEX, 0, 0), 0);
        // A closed colour list keeps its colour under the wheel.
        SetFocus(GetDlgItem(dlg, 807));
        wheel(1);
      },
      [&](HWND dlg) {
        HWND colours = GetDlgItem(dlg, 807);
        EXPECT_EQ(SendMessage(colours, CB_GETCURSEL, 0, 0), 0);
        // A dropped one scrolls, its colour kept.
        SendMessage(colours, CB_SHOWDROPDOWN, TRUE, 0);
        EXPECT_EQ(SendMessage(colours, CB_GETTOPINDEX, 0, 0), 0);
        wheel(1);
      },
      [&](HWND dlg) {
        HWND colours = GetDlgItem(dlg, 807);
        EXPECT_EQ(SendMessage(colours, CB_GETTOPINDEX, 0, 0), 3);
        EXPECT_EQ(SendMessage(colours, CB_GETCURSEL, 0, 0), 0);
        Screen().SaveScreenshot(testsupport::ArtifactPath("dialog_font_colours_wheel.png"));
        wheel(-1);
      },
      [&](HWND dlg) {
        HWND colours = GetDlgItem(dlg, 807);
        EXPECT_EQ(SendMessage(colours, CB_GETTOPINDEX, 0, 0), 0);
        SendMessage(colours, CB_SHOWDROPDOWN, FALSE, 0);
        PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
      },
  };
  std::size_t next = 0;
  // `run` performs one step and queues itself for the next tick while steps remain. The last step
  // posts Cancel, so nothing is queued after it and ChooseFont returns FALSE.
  std::function<void(HWND)> run = [&](HWND dlg) {
    steps[next++](dlg);
    if (next < steps.size()) WhenUp("Font", run);
  };
  WhenUp("Font", run);
  EXPECT_FALSE(ChooseFont(&cf));
}

// Adds a temporary folder with known contents to the dialog helpers: a subfolder, a small picture
// and a text file that is not a picture.
class OpenFileTest : public CommonDialogsTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, as it creates the form that owns the dialogs.
    CommonDialogsTest::SetUp();
    dir = testsupport::TempDir("openfile");
    std::filesystem::create_directories(dir + "/sub");
    // The picture is red in its left 20 columns and blue in the rest, so a decoder that swaps
    // channels or mirrors rows is noticed.
    std::vector<std::uint32_t> px(40 * 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) px[static_cast<std::size_t>(y * 40 + x)] = x < 20 ? 0xFF0000 : 0x0000FF;
    ASSERT_TRUE(platform::WritePng(dir + "/logo.png", px.data(), 40, 30, 40));
    std::ofstream(dir + "/notes.txt") << "text";
  }
  std::string dir;
};

TEST_F(OpenFileTest, PicksAPictureWithAPreview) {
  char file[512] = {};
  OPENFILENAME ofn;
  ofn.hwndOwner = form;
  // The filter is a list of name and pattern pairs, each ended by a null. The literal's own
  // terminator supplies the second null that closes the list.
  ofn.lpstrFilter = "Pictures\0*.png;*.jpg;*.bmp\0All files\0*.*\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = dir.c_str();
  ofn.Flags = OFN_FILEMUSTEXIST;
  std::vector<std::string> listed;
  WhenUp("Open", [&](HWND dlg) {
    HWND list = GetDlgItem(dlg, 902);
    for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
      std::vector<char> buf(static_cast<std::size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1);
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
      listed.push_back(buf.data());
    }
    LRESULT logo = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("logo.png"));
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(logo), 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(902, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    // The preview must hold a bitmap as soon as the selection is handled, before any painting.
    EXPECT_TRUE(SendMessage(GetDlgItem(dlg, 905), STM_GETIMAGE, IMAGE_BITMAP, 0));
    // The picture is worth a look once it has been painted.
    WhenUp("Open", [&](HWND again) {
      Screen().SaveScreenshot(testsupport::ArtifactPath("dialog_open.png"));
      PressOk(again);
    });
  });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  // The picture filter hides notes.txt, while the parent and subfolder entries are listed
  // regardless of it.
  EXPECT_EQ(listed, (std::vector<std::string>{"[..]", "[sub]", "logo.png"}));
  std::string chosen = file;
  EXPECT_EQ(chosen, dir + "/logo.png");
  // Both offsets count from the start of the buffer: one points at the name after the last slash,
  // the other just past the dot.
  EXPECT_STREQ(file + ofn.nFileOffset, "logo.png");
  EXPECT_STREQ(file + ofn.nFileExtension, "png");
  EXPECT_EQ(ofn.nFilterIndex, 1u);
}

TEST_F(OpenFileTest, AFileItCannotShowComesBackAsGivenWhenNothingIsTouched) {
  // The folder of the file is gone and the type is past the list: the dialog shows the current
  // folder and the first type, but OK untouched answers what it was given. Taking the name into
  // the folder shown is a choice, and answers that.
  const std::string given = dir + "/gone/old.png";
  struct Case {
    const char* what;
    std::function<void(HWND)> act;
    std::string file;
    DWORD filterIndex;
  };
  const Case cases[] = {
      {"untouched", [](HWND) {}, given, 7},
      {"another type", [](HWND dlg) {
         HWND filter = GetDlgItem(dlg, 904);
         // The first type is already the one shown, but picking it counts as a choice, so the
         // answer becomes 1 instead of the given 7.
         SendMessage(filter, CB_SETCURSEL, 0, 0);
         SendMessage(dlg, WM_COMMAND, MAKEWPARAM(904, CBN_SELCHANGE), reinterpret_cast<LPARAM>(filter));
       }, given, 1},
      {"another folder", [this](HWND dlg) {
         SetWindowText(GetDlgItem(dlg, 903), dir.c_str());
         // A folder name confirmed with OK opens that folder and keeps the dialog up. It is sent,
         // not posted, so the move is complete before the file name is typed.
         SendMessage(dlg, WM_COMMAND, IDOK, 0);
         SetWindowText(GetDlgItem(dlg, 903), "old.png");
       }, dir + "/old.png", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char file[512] = {};
    std::strcpy(file, given.c_str());
    OPENFILENAME ofn;
    ofn.hwndOwner = form;
    ofn.lpstrFilter = "Pictures\0*.png\0All files\0*.*\0";
    // Only two types are listed, so 7 points past the end.
    ofn.nFilterIndex = 7;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    WhenUp("Open", [&](HWND dlg) {
      EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg, 903)), "old.png");
      c.act(dlg);
      PressOk(dlg);
    });
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(std::string(file), c.file);
    EXPECT_STREQ(file + ofn.nFileOffset, "old.png");
    EXPECT_EQ(ofn.nFilterIndex, c.filterIndex);
  }
}

TEST_F(OpenFileTest, ABufferTooSmallIsReportedNotOverrun) {
  char file[8] = {};
  OPENFILENAME ofn;
  ofn.hwndOwner = form;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = dir.c_str();
  WhenUp("Open", [&](HWND dlg) {
    SetWindowText(GetDlgItem(dlg, 903), "logo.png");
    PressOk(dlg);
  });
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // When the buffer is too small, its first two bytes receive the size needed, so they are copied
  // out as a WORD.
  WORD need;
  std::memcpy(&need, file, sizeof need);
  // "/logo.png" adds nine characters to the folder and the terminating null makes ten.
  EXPECT_EQ(need, dir.size() + 10);
}

TEST_F(OpenFileTest, PictureFilesDecode) {
  HBITMAP png = LoadPictureFile((dir + "/logo.png").c_str());
  ASSERT_TRUE(png);
  BITMAP bm{};
  GetObject(png, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 40);
  EXPECT_EQ(bm.bmHeight, 30);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, png);
  // One sample from each half: x = 5 is in the red part, x = 35 in the blue.
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 35, 5), RGB(0, 0, 255));
  // The bitmap is taken out of the device context first, since it cannot be deleted while
  // selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(png);
  // Cut short or not a picture at all: nothing, and no crash.
  std::ifstream in(dir + "/logo.png", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each temporary stream closes at the end of its statement, so the file is complete on disk
  // before LoadPictureFile opens it.
  std::ofstream(dir + "/cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  // The lengths are given explicitly because the data contains null bytes, at which a plain
  // literal would be cut off.
  std::ofstream(dir + "/cut.jpg", std::ios::binary) << std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
  std::ofstream(dir + "/cut.bmp", std::ios::binary) << std::string("BM\x00\x00\x00\x00\x00\x00\x00\x00\xFF\xFF\x00\x00", 14);
  for (const char* name : {"/cut.png", "/cut.jpg", "/cut.bmp", "/notes.txt", "/missing.png"})
    EXPECT_EQ(LoadPictureFile((dir + name).c_str()), nullptr) << name;
}

}  // namespace
}  // namespace wintest
