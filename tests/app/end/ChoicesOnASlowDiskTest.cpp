// The real program with its folder on a disk whose every flush stalls 1.5 s (a USB stick, an SD
// card, a network share, a disk busy writing back gigabytes), in a fresh home. The skin list is
// stepped through as an operator looks through the skins, six steps of the keyboard 0.15 s apart,
// and another tab clicked: the window answers at once, the disk catching up behind it. However the
// program then ends, "cfg.ini" holds the last skin chosen, nothing is left beside it, and the home
// holds nothing the program wrote; a start and a close that choose nothing write nothing at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Display.h"
#include "tests/app/RealProgram.h"
#include "tests/support/Artifacts.h"
#include "tests/support/X11.h"

namespace {

namespace fs = std::filesystem;
using namespace realprogram;
using testsupport::Shell;
using testsupport::XServer;

// In the consoles' client area: the tabs' row, the 附加功能 tab and the 功能配置 tab, the skin
// list's arrow on the first, and the first's 播放设置 button, where the other tab shows something
// else. The menu bar's 文件 lies above the client area; its 退出 is the second of its two items.
constexpr int kTabsY = 31, kSkinsTabX = 165, kOtherTabX = 101;
constexpr int kSkinArrowX = 278, kSkinArrowY = 108;
constexpr int kButtonX = 36, kButtonY = 90, kButtonWidth = 100, kButtonHeight = 40;
// Each flush's stall, and as many of them as the steps and the end may still have to wait for: the
// step under way's two, the steps that came meanwhile landed at once with two more, with room for a
// busy machine.
constexpr int kFlushMs = 1500;  // the rows' own, but where a row says
constexpr int kDiskMs = 8 * kFlushMs;

using Way = WayOut;

struct ChoiceRow {
  const char* name;
  int softwareType;  // 1 grid, 2 splicing
  Way way;
  bool steps;  // the skin list stepped through; otherwise nothing is chosen
  const char* flushMs = "1500";  // each flush's stall, "never" (a disk that answers no more), or none
  const char* status = nullptr;  // the status the way out gives, where the row holds it to one
  int afterMs = 0;               // how long after the last step the end begins, where the row says
};

void PrintTo(const ChoiceRow& row, std::ostream* out) { *out << row.name; }

class ChoicesOnASlowDisk : public ::testing::TestWithParam<ChoiceRow> {
 protected:
  void SetUp() override {
    const ChoiceRow& row = GetParam();
#ifndef VW_STALLED_FLUSH_SHIM
    // A sanitizer's runtime wraps the flushes the stall is preloaded over: only what needs no stall.
    if (row.steps && row.flushMs) GTEST_SKIP() << "a sanitizer's build: the disk cannot be made slow under it";
#endif
    if (std::string why = MissingTools({"Xvfb", "xdotool", "xwd"}); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(server.Start(true), "");
    exe = ProgramIn("slow-disk-choices", "[config]\r\nsoftwareType=" + std::to_string(row.softwareType) +
                                             "\r\n[SkinName]\r\nSkin=0\r\n");
    fs::copy_file(VW_SKIN_LIST, Folder() / "AllSkins.skinres");
    fs::create_directories(Folder() / "home");
    // Armed from the start: a start writes nothing, so it waits on no flush.
    std::ofstream(Folder() / "stall-armed") << "";
    std::map<std::string, std::string> environment = {
        {"DISPLAY", server.Name()}, {"HOME", (Folder() / "home").string()}, {"WAYLAND_DISPLAY", ""},
        {"SDL_VIDEODRIVER", ""},    {"VW_DISPLAY", ""},                      {"XDG_CACHE_HOME", ""},
        {"XDG_CONFIG_HOME", ""}};
#ifdef VW_STALLED_FLUSH_SHIM
    if (row.flushMs)
      environment.insert({{"LD_PRELOAD", VW_STALLED_FLUSH_SHIM},
                          {"VW_STALL_FLUSHES", (Folder() / "stall-armed").string()},
                          {"VW_FLUSH_MS", row.flushMs}});
#endif
    program = std::make_unique<Process>(std::vector<std::string>{exe.string()}, Environment(environment));
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(Eventually([&] { return (console = ConsoleWindow(server.Name())).width > 900; }, kStartMs))
        << program->Output();
  }
  void TearDown() override {
    program.reset();
    if (stopped) ::kill(server.Pid(), SIGCONT);
    server.Stop();
    if (!exe.empty()) fs::remove_all(Folder());
  }

  fs::path Folder() const { return exe.parent_path(); }
  void Xdotool(const std::string& command) const { Shell("DISPLAY=" + server.Name() + " xdotool " + command); }
  void Click(int x, int y) const {
    Xdotool("mousemove " + std::to_string(console.x + kClientX + x) + " " + std::to_string(console.y + kClientY + y) +
            " click 1");
  }
  testsupport::Screenshot Button() const {
    return testsupport::GrabArea(server.Name(), console.x + kClientX + kButtonX, console.y + kClientY + kButtonY,
                                 kButtonWidth, kButtonHeight);
  }
  // The button's place once it has stood still for a moment (all of a skin's paint come).
  std::vector<std::uint32_t> ButtonAtRest() const {
    std::vector<std::uint32_t> last = Button().pixels;
    Eventually(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(150));
          std::vector<std::uint32_t> now = Button().pixels;
          return std::exchange(last, now) == now;
        },
        testsupport::kRealWaitMs);
    return last;
  }
  // How long the window takes to show something else at the button's place than `shown` (-1: it
  // never does within the disk's time and the real-window wait).
  long long MsUntilTheButtonChanges(const std::vector<std::uint32_t>& shown, Clock::time_point from) const {
    if (!Eventually([&] { return Button().pixels != shown; }, kDiskMs + testsupport::kRealWaitMs)) return -1;
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count();
  }
  void Save(const std::string& name) const {
    const testsupport::Screenshot shot = testsupport::GrabScreen(server.Name());
    if (!shot.pixels.empty())
      platform::WritePng(testsupport::ArtifactPath(name), shot.pixels.data(), shot.width, shot.height, shot.width);
  }

  // What lies beside the settings file but the program, its skins and its home; and in the home.
  std::string LeftBeside() const {
    std::string left;
    for (const auto& entry : fs::directory_iterator(Folder())) {
      const std::string name = entry.path().filename();
      if (name != "videowall" && name != "cfg.ini" && name != "home" && name != "AllSkins.skinres" &&
          name != "stall-armed")
        left += name + " ";
    }
    for (const auto& entry : fs::recursive_directory_iterator(Folder() / "home"))
      left += "home/" + fs::relative(entry.path(), Folder() / "home").string() + " ";
    return left;
  }

  // From the first skin: four down, one up, one down, each a choice the console applies at once;
  // the skin chosen last.
  // From the first skin: four down, one up, one down, each a choice the console applies at once,
  // the next key as soon as the window shows it, and no sooner than an operator's pace. The last
  // skin chosen, counted from the first.
  int StepThroughTheSkins() const {
    // The arrow focuses the list and drops it down; Escape folds it up again.
    Click(kSkinArrowX, kSkinArrowY);
    Geometry list;
    EXPECT_TRUE(AwaitWindowBeside(server.Name(), console, list)) << "the skin list did not drop down\n"
                                                                 << program->Output();
    Xdotool("key Escape");
    EXPECT_TRUE(Eventually([&] { return ShownWindows(server.Name()).size() == 1; }, testsupport::kRealWaitMs))
        << "the skin list stayed down\n" << program->Output();
    int last = 0;
    for (const char* key : {"Down", "Down", "Down", "Down", "Up", "Down"}) {
      const std::vector<std::uint32_t> shown = ButtonAtRest();
      const auto pressed = Clock::now();
      Xdotool(std::string("key ") + key);
      last += std::string(key) == "Down" ? 1 : -1;
      const long long stepMs = MsUntilTheButtonChanges(shown, pressed);
      EXPECT_GE(stepMs, 0) << "skin " << last << " never showed\n" << program->Output();
      EXPECT_LT(stepMs, 2000) << "skin " << last << " showed " << stepMs << " ms after its key";
      std::this_thread::sleep_until(pressed + std::chrono::milliseconds(150));
    }
    return last;
  }

  XServer server;
  fs::path exe;
  std::unique_ptr<Process> program;
  Geometry console;
  bool stopped = false;  // the server, by SIGSTOP
};

TEST_P(ChoicesOnASlowDisk, TheWindowAnswersAtOnceAndTheLastSkinIsKeptHoweverItEnds) {
  const ChoiceRow& row = GetParam();
  const std::string before = Slurp(Folder() / "cfg.ini");
  Click(kSkinsTabX, kTabsY);
  const int last = row.steps ? StepThroughTheSkins() : 0;
  const std::vector<std::uint32_t> skinsPage = ButtonAtRest();
  const auto clicked = Clock::now();
  Click(kOtherTabX, kTabsY);
  const long long answerMs = MsUntilTheButtonChanges(skinsPage, clicked);
  Save(std::string("choices-on-a-slow-disk-") + row.name + ".png");
  EXPECT_GE(answerMs, 0) << program->Output();
  if (row.steps) {
    EXPECT_LT(answerMs, 2000) << "the tab showed " << answerMs << " ms after its click";
  }

  // The end, within its bound, the disk's time besides.
  const int boundMs = BeginWayOut(row.way, *program, server, console, stopped) + kDiskMs;
  const bool ended = program->WaitEnd(boundMs);
  if (stopped) {
    ::kill(server.Pid(), SIGCONT);
    stopped = false;
  }
  ASSERT_TRUE(ended) << "still running " << boundMs << " ms after the end began\n" << program->Output();

  if (row.steps) {
    EXPECT_EQ(Section(Folder() / "cfg.ini", "SkinName"), (std::map<std::string, std::string>{{"Skin", std::to_string(last)}}))
        << Slurp(Folder() / "cfg.ini") << program->Output();
    EXPECT_EQ(Section(Folder() / "cfg.ini", "config"),
              (std::map<std::string, std::string>{{"softwareType", std::to_string(row.softwareType)}}));
  } else {
    EXPECT_EQ(Slurp(Folder() / "cfg.ini"), before) << "a close that chose nothing wrote the settings";
  }
  EXPECT_EQ(LeftBeside(), "") << program->Output();
}

INSTANTIATE_TEST_SUITE_P(
    , ChoicesOnASlowDisk,
    ::testing::Values(ChoiceRow{"CloseBox", 1, Way::CloseBox, true}, ChoiceRow{"Sigterm", 1, Way::Sigterm, true},
                      ChoiceRow{"Sigint", 1, Way::Sigint, true}, ChoiceRow{"Sighup", 1, Way::Sighup, true},
                      ChoiceRow{"XServerKilled", 1, Way::ServerKilled, true},
                      ChoiceRow{"XServerStoppedThenSigterm", 1, Way::ServerStoppedThenSigterm, true},
                      ChoiceRow{"SplicingMenuExit", 2, Way::MenuExit, true},
                      // A fresh home: a start, a look at another tab and a close leave it and the folder as
                      // they were.
                      ChoiceRow{"NothingChosen", 1, Way::CloseBox, false}),
    [](const ::testing::TestParamInfo<ChoiceRow>& info) { return std::string(info.param.name); });

// A disk that answers no more (a network share gone silent, a failing card, a stick pulled): the
// first skin step's write never returns from its flush. However the console is then ended, it is
// gone within the bound of a request to end and the disk's allowance, with the status that way
// gives; the write still under way is abandoned, its temporary file removed, and "cfg.ini" is as
// it was. The folder's lock is free all the while: a second program could save in it.
class ChoicesOnADeadDisk : public ChoicesOnASlowDisk {};

// The folder's lock, as another program asks for it: whether it is free now.
bool LockFree(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (fd >= 0) ::close(fd);
  return free;
}

// The bound of a request to end, the disk's allowance, the end's write of what is kept with its
// own bound, and room for a busy machine.
constexpr int kDeadDiskEndMs = kUnansweredMs + 30000 + 2000 + kPromptEndMs;

TEST_P(ChoicesOnADeadDisk, TheEndIsBoundedAndLeavesTheFileAsItWas) {
  const ChoiceRow& row = GetParam();
  const std::string before = Slurp(Folder() / "cfg.ini");
  Click(kSkinsTabX, kTabsY);
  StepThroughTheSkins();
  const auto began = Clock::now();
  BeginWayOut(row.way, *program, server, console, stopped);
  // Looked at while the end waits on the disk, its first seconds and well into its allowance.
  std::string heldAt;
  for (const int atMs : {2000, 12000}) {
    if (program->WaitEnd(static_cast<int>(
            std::max<long long>(0, atMs - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count()))))
      break;
    if (!LockFree(Folder())) heldAt += std::to_string(atMs) + " ms ";
  }
  const bool ended = program->WaitEnd(kDeadDiskEndMs);
  const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
  ASSERT_TRUE(ended) << "still running " << kDeadDiskEndMs << " ms after the end began\n" << program->Output();
  EXPECT_EQ(heldAt, "") << "the folder's lock was held while the end waited on the disk\n" << program->Output();
  EXPECT_EQ(Describe(program->Status()), row.status) << tookMs << " ms after the end began\n" << program->Output();
  EXPECT_EQ(Slurp(Folder() / "cfg.ini"), before) << program->Output();
  EXPECT_EQ(LeftBeside(), "") << program->Output();
}

INSTANTIATE_TEST_SUITE_P(
    , ChoicesOnADeadDisk,
    ::testing::Values(ChoiceRow{"CloseBox", 1, Way::CloseBox, true, "never", "exit status 0"},
                      ChoiceRow{"SplicingMenuExit", 2, Way::MenuExit, true, "never", "exit status 0"},
                      ChoiceRow{"XServerKilled", 1, Way::ServerKilled, true, "never", "exit status 1"}),
    [](const ::testing::TestParamInfo<ChoiceRow>& info) { return std::string(info.param.name); });

// The X server killed a moment after the skin was stepped through, on a disk that answers at once:
// the folder's thread, begun by the steps, may have ended and wait to be joined as the end comes,
// which joins it: the thread sanitizer's build says nothing, and the last skin is kept.
class XServerKilledAfterASkinStep : public ChoicesOnASlowDisk {};

TEST_P(XServerKilledAfterASkinStep, TheFoldersThreadIsJoinedAndTheSkinKept) {
  const ChoiceRow& row = GetParam();
  Click(kSkinsTabX, kTabsY);
  const int last = StepThroughTheSkins();
  // From the moment the last skin shows: a key still in the server's queue dies with it.
  ButtonAtRest();
  std::this_thread::sleep_for(std::chrono::milliseconds(row.afterMs));
  ::kill(server.Pid(), SIGKILL);
  ASSERT_TRUE(program->WaitEnd(kPromptEndMs)) << program->Output();
  EXPECT_EQ(Describe(program->Status()), "exit status 1") << program->Output();
  EXPECT_EQ(program->Output().find("ThreadSanitizer"), std::string::npos) << program->Output();
  EXPECT_EQ(Section(Folder() / "cfg.ini", "SkinName"), (std::map<std::string, std::string>{{"Skin", std::to_string(last)}}))
      << Slurp(Folder() / "cfg.ini") << program->Output();
  EXPECT_EQ(LeftBeside(), "") << program->Output();
}

INSTANTIATE_TEST_SUITE_P(, XServerKilledAfterASkinStep,
                         ::testing::Values(ChoiceRow{"AtOnce", 1, Way::ServerKilled, true, nullptr, nullptr, 0},
                                           ChoiceRow{"After100Ms", 1, Way::ServerKilled, true, nullptr, nullptr, 100},
                                           ChoiceRow{"After400Ms", 1, Way::ServerKilled, true, nullptr, nullptr, 400}),
                         [](const ::testing::TestParamInfo<ChoiceRow>& info) { return std::string(info.param.name); });

}  // namespace
