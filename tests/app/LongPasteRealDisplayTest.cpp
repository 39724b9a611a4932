// A long text pasted from another program's clipboard into the real program, on an X server of its
// own: megabytes pasted into the scene rename's name box land whole for little of the program's
// work, leaving the console answering a click, and SIGTERM while such a paste comes ends the
// program promptly with "cfg.ini" untouched.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/display/Display.h"
#include "tests/app/RealProgram.h"
#include "tests/support/Artifacts.h"
#include "tests/support/X11.h"

namespace longpaste {
namespace {

using namespace realprogram;
using testsupport::Shell;
using testsupport::XServer;

// The third tab of the grid console's page control, in its client area.
constexpr int kOtherTabX = 165, kTabsY = 31;
// The scene rename's name box, from the bottom right of the dialog's client area inside its frame.
constexpr int kNameFromRight = 300 - 150, kNameFromBottom = 112 - 46;

// How much processor time the program may spend from the paste of 5 MB until the console has
// answered the click that follows it: the paste, the box's new text drawn and the answer take 0.25
// to 0.6 s of it, and up to 0.85 s on a heavily loaded machine (the same work is counted longer
// there: each page's first touch, each cache miss costs more), while a second's more work on the
// way makes at least 1.25 s. And how soon, in its own
// time, the program must be gone after SIGTERM while a text comes: the paste's wait for the owner
// would last two seconds, and ends at once instead. The sanitizers slow every step several times.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kPasteWorkMs = 4400, kEndMs = 4000;
#else
constexpr int kPasteWorkMs = 1100, kEndMs = 1000;
#endif

// The processor time all of a process's threads have had so far, those that have ended included
// (the kernel's utime and stime of the whole process, in clock ticks); nothing once it is gone.
// Time it waited, for a processor or for anything else, is not in it.
std::optional<long long> ProcessorMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  // The fields are counted after the program's name, which stands in parentheses and may hold
  // spaces: the state is the third field, utime the fourteenth and stime the fifteenth.
  const std::size_t name = stat.rfind(')');
  if (name == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(name + 1));
  std::string skipped;
  for (int field = 3; field < 14; ++field) fields >> skipped;
  long long user = 0, system = 0;
  if (!(fields >> user >> system)) return std::nullopt;
  return (user + system) * 1000 / sysconf(_SC_CLK_TCK);
}

// Where two long texts part, said briefly: empty when they are the same.
std::string Difference(const std::string& got, const std::string& wanted) {
  if (got == wanted) return {};
  std::size_t at = 0;
  while (at < got.size() && at < wanted.size() && got[at] == wanted[at]) ++at;
  return std::to_string(got.size()) + " bytes where " + std::to_string(wanted.size()) +
         " were wanted, the first difference at byte " + std::to_string(at) + ": \"" + got.substr(at, 40) +
         "\" where \"" + wanted.substr(at, 40) + "\" was wanted";
}

// About `bytes` of UTF-8 on one line: Latin words with a Chinese name now and then.
std::string LongLine(std::size_t bytes) {
  static const std::string kPiece = "Screen 12 input HDMI-3 \xE6\x9B\xB4\xE6\x94\xB9\xE5\x90\x8D\xE7\xA7\xB0 wall A ";
  std::string text;
  text.reserve(bytes + kPiece.size());
  while (text.size() < bytes) text += kPiece;
  return text;
}

class ALongPaste : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = MissingTools({"Xvfb", "xdotool", "xwd", "xclip"}); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(server.Start(true), "");
  }

  void TearDown() override {
    if (program) {
      program->Signal(SIGKILL);
      program->WaitEnd(kPromptEndMs);
    }
    // The clipboard's owner ends with its server.
    server.Stop();
    if (clipboardOwner > 0) {
      kill(clipboardOwner, SIGTERM);
      waitpid(clipboardOwner, nullptr, 0);
    }
    if (!exe.empty()) fs::remove_all(exe.parent_path());
  }

  void Xdotool(const std::string& command) const { Shell("DISPLAY=" + server.Name() + " xdotool " + command); }

  // The grid console, and the scene rename opened from it with its name box emptied and holding the
  // keyboard.
  void StartAndOpenTheRename() {
    exe = ProgramIn("long-paste", config);
    program = std::make_unique<Process>(std::vector<std::string>{exe.string()}, ProgramEnvironment(server.Name()));
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(Eventually([&] { return (console = ConsoleWindow(server.Name())).width > 900; }, kStartMs))
        << program->Output();
    ClickConsole(kRenameX, kRenameY);
    ASSERT_TRUE(AwaitWindowBeside(server.Name(), console, dialog))
        << "no rename " << program->Output();
    Xdotool("mousemove " + std::to_string(dialog.x + dialog.width - kFrame - kNameFromRight) + " " +
            std::to_string(dialog.y + dialog.height - kFrame - kNameFromBottom) + " click 1");
    Xdotool("key End shift+Home BackSpace");
  }

  // SIGTERM now: the program must be gone within kEndMs of its own time, through its own exit,
  // quietly, with "cfg.ini" as `before`. Its own time is the time from the request to its end but
  // for what its main thread, which runs the message loop and the end, spent ready to run and
  // waiting for a processor: a busy machine stretches that several times, while the work the
  // request leaves to do and any wait the program makes count whole.
  void ExpectAPromptEndOnSigterm(const std::string& before) {
    // Waited for as long as any real wait: on a busy machine the end comes seconds late, which is
    // measured and not held against the program.
    const SigtermEnd end = EndOnSigterm(*program, testsupport::kRealWaitMs);
    ASSERT_TRUE(end.ended) << "still running after SIGTERM";
    ASSERT_TRUE(program->WaitEnd(kPromptEndMs));
    EXPECT_LE(end.OwnMs(), kEndMs) << "the program ended " << end.endedMs << " ms after SIGTERM, " << end.waitedMs
                                   << " ms of them waiting for a processor";
    EXPECT_EQ(Describe(program->Status()), "exit status 0") << program->Output();
    EXPECT_EQ(program->Output().find("Sanitizer"), std::string::npos) << program->Output();
    program.reset();
    EXPECT_TRUE(Slurp(exe.parent_path() / "cfg.ini") == before) << "cfg.ini changed";
  }

  // `text` on the clipboard of another program, which holds it until the server ends.
  void OnAnotherProgramsClipboard(const std::string& text) {
    const fs::path file = exe.parent_path() / "clipboard.txt";
    std::ofstream(file, std::ios::binary) << text;
    const std::string env = "DISPLAY=" + server.Name();
    // Kept in the foreground, so that it can be ended with the test.
    clipboardOwner = testsupport::StartTiedToThisProgram(
        {"xclip", "-quiet", "-selection", "clipboard", "-i", file.string()}, ProgramEnvironment(server.Name()));
    ASSERT_GT(clipboardOwner, 0) << "xclip did not start";
    ASSERT_TRUE(Eventually(
        [&] {
          return Shell(env + " xclip -selection clipboard -o -t TARGETS 2>/dev/null").find("UTF8_STRING") !=
                 std::string::npos;
        },
        testsupport::kRealWaitMs))
        << "xclip took no clipboard";
  }

  void ClickConsole(int x, int y) const {
    Xdotool("mousemove " + std::to_string(console.x + kClientX + x) + " " + std::to_string(console.y + kClientY + y) +
            " click 1");
  }

  // The pixels of a part of the screen.
  std::vector<std::uint32_t> Pixels(int left, int top, int width, int height) const {
    const testsupport::Screenshot shot = testsupport::GrabScreen(server.Name());
    std::vector<std::uint32_t> pixels;
    for (int y = top; y < top + height && y < shot.height; ++y)
      for (int x = left; x < left + width && x < shot.width; ++x) pixels.push_back(shot.At(x, y));
    return pixels;
  }
  // The console's tabs, which a click on the third one changes.
  std::vector<std::uint32_t> Tabs() const {
    return testsupport::GrabArea(server.Name(), console.x + kClientX, console.y + kClientY, 400, 45).pixels;
  }
  // The name box's whole text, copied (its first owner, xclip, ends as the program takes the
  // clipboard) and read back from the program's clipboard; empty where it cannot be.
  std::string CopiedFromTheNameBox() {
    Xdotool("mousemove " + std::to_string(dialog.x + dialog.width - kFrame - kNameFromRight) + " " +
            std::to_string(dialog.y + dialog.height - kFrame - kNameFromBottom) + " click 1");
    Xdotool("key End shift+Home ctrl+c");
    const bool taken =
        Eventually([&] { return waitpid(clipboardOwner, nullptr, WNOHANG) == clipboardOwner; }, testsupport::kRealWaitMs);
    if (!taken) return {};
    clipboardOwner = -1;
    // Bounded as every real wait is, should the program never answer.
    return Shell("DISPLAY=" + server.Name() + " timeout " + std::to_string(testsupport::kRealWaitMs / 1000) +
                 " xclip -selection clipboard -o -t UTF8_STRING");
  }
  // The rename's buttons, which show as they were once it stands in front again.
  std::vector<std::uint32_t> RenameButtons() const {
    return testsupport::GrabArea(server.Name(), dialog.x + kFrame + 100,
                                 dialog.y + dialog.height - kFrame - kRenameClientHeight + 68, 190, 36)
        .pixels;
  }
  // Pixels of the name box unlike its first one, the background.
  int InkInTheNameBox() const {
    const std::vector<std::uint32_t> box =
        Pixels(dialog.x + kFrame + 20, dialog.y + dialog.height - kFrame - kNameFromBottom - 6, 250, 12);
    int ink = 0;
    for (std::uint32_t p : box) ink += p != box.front();
    return ink;
  }

  void SaveScreen(const std::string& name) const {
    testsupport::Screenshot shot = testsupport::GrabScreen(server.Name());
    if (shot.width > 0)
      platform::WritePng(testsupport::ArtifactPath("long-paste/" + name + ".png"), shot.pixels.data(), shot.width,
                         shot.height, shot.width);
  }

  const std::string config = "[config]\r\nsoftwareChooseMode=1\r\nsoftwareType=1\r\n";
  XServer server;
  fs::path exe;
  std::unique_ptr<Process> program;
  Geometry console, dialog;
  pid_t clipboardOwner = -1;
};

// The paste and the click that follows it are bounded by the processor time they cost the program,
// all its threads together: how long they take on the clock says more of the machine's load (the
// X server's, the clipboard owner's and the program's own waits for a processor) than of the
// program. The box must then hold the whole text, exactly: copied from it, it is read back from
// the program's clipboard as another program reads it.
TEST_F(ALongPaste, OfFiveMegabytesLandsWholeForLittleWorkAndLeavesTheConsoleAnsweringAClick) {
  ASSERT_NO_FATAL_FAILURE(StartAndOpenTheRename());
  const std::string text = LongLine(5u << 20);
  ASSERT_NO_FATAL_FAILURE(OnAnotherProgramsClipboard(text));
  ASSERT_EQ(InkInTheNameBox(), 0) << "the name box was not emptied";
  const std::vector<std::uint32_t> tabs = Tabs(), buttons = RenameButtons();
  const std::optional<long long> workBefore = ProcessorMs(program->Pid());
  ASSERT_TRUE(workBefore) << "the kernel gives no processor time for the program";
  const auto pasted = Clock::now();
  Xdotool("key ctrl+v");
  // The click comes after the paste: the console answers it once the paste has landed.
  ClickConsole(kOtherTabX, kTabsY);
  ASSERT_TRUE(Eventually([&] { return Tabs() != tabs; }, testsupport::kRealWaitMs)) << "the click had no answer";
  const std::optional<long long> workAfter = ProcessorMs(program->Pid());
  const long long answeredMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pasted).count();
  ASSERT_TRUE(workAfter) << "the kernel gives no processor time for the program";
  const long long workMs = *workAfter - *workBefore;
  std::printf("[ paste ] 5 MB pasted and a click answered: %lld ms of the program's processor time, %lld ms after "
              "the paste\n",
              workMs, answeredMs);
  EXPECT_LE(workMs, kPasteWorkMs) << "the paste and the click's answer took " << workMs
                                  << " ms of the program's processor time (" << answeredMs << " ms after the paste)";
  // What answered came after the text landed, not instead of it. The rename, not kept on top, fell
  // behind the console at the click: it is brought back to the front, as a desktop's window list
  // does, and once its buttons show again the box's text is selected and copied.
  Xdotool("windowraise " + std::to_string(dialog.window));
  ASSERT_TRUE(Eventually([&] { return RenameButtons() == buttons; }, testsupport::kRealWaitMs))
      << "the rename did not come back to the front";
  SaveScreen("five-megabytes-pasted");
  EXPECT_EQ(Difference(CopiedFromTheNameBox(), text), "") << "the name box does not hold the text pasted";
  program->Signal(SIGTERM);
  EXPECT_TRUE(program->WaitEnd(kPromptEndMs)) << "still running " << kPromptEndMs << " ms after SIGTERM";
  EXPECT_EQ(program->Output().find("Sanitizer"), std::string::npos) << program->Output();
  program.reset();
}

// The owner sends its 20 MB in pieces that keep coming, each in time for the paste's wait: SIGTERM
// comes while the text is on its way, which the paste would go on taking for as long as the pieces
// came.
TEST_F(ALongPaste, OfTwentyMegabytesEndsPromptlyOnSigtermLeavingTheFileAsItWas) {
  ASSERT_NO_FATAL_FAILURE(StartAndOpenTheRename());
  const std::string before = Slurp(exe.parent_path() / "cfg.ini");
  testsupport::ClipboardOwner owner(testsupport::ClipboardOwner::Answers::InSlowPieces, LongLine(20u << 20),
                                    server.Name());
  ASSERT_TRUE(owner.Running()) << "the clipboard could not be taken";
  Xdotool("key ctrl+v");
  ASSERT_TRUE(Eventually([&] { return owner.PiecesSent() >= 2; }, testsupport::kRealWaitMs)) << "no paste under way";
  ExpectAPromptEndOnSigterm(before);
}

// The owner sends its 5 MB in large pieces, quickly: SIGTERM comes as the last is sent, while the program
// joins them and its name box composes, checks and sets the new text, which runs to its end before
// the request is seen.
TEST_F(ALongPaste, EndsPromptlyOnSigtermThatComesOnceTheTextWasTaken) {
  ASSERT_NO_FATAL_FAILURE(StartAndOpenTheRename());
  const std::string before = Slurp(exe.parent_path() / "cfg.ini");
  const std::string text = LongLine(5u << 20);
  // Its pieces, and the empty one that ends them.
  constexpr std::size_t kPiece = testsupport::ClipboardOwner::kLargePieceBytes;
  const int pieces = static_cast<int>((text.size() + kPiece - 1) / kPiece) + 1;
  testsupport::ClipboardOwner owner(testsupport::ClipboardOwner::Answers::InLargePieces, text, server.Name());
  ASSERT_TRUE(owner.Running()) << "the clipboard could not be taken";
  Xdotool("key ctrl+v");
  ASSERT_TRUE(Eventually([&] { return owner.PiecesSent() >= pieces; }, testsupport::kRealWaitMs))
      << "the text was not taken: " << owner.PiecesSent() << " of " << pieces << " pieces";
  ExpectAPromptEndOnSigterm(before);
}

}  // namespace
}  // namespace longpaste
