// The real program on an X server of its own, each console in turn: the skin "Blue" chosen on the
// console's 附加功能 page by real clicks, then the program ended one way (its close box, a signal as a
// shutdown, Ctrl+C or a session going away sends it, its X server killed or stopped, the splicing
// console's exit). However it ends, "cfg.ini" holds the choice afterwards and a start on the same
// file shows the console in that skin, writing nothing itself.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/app/RealProgram.h"
#include "tests/support/X11.h"

namespace {

namespace fs = std::filesystem;
using namespace realprogram;
using testsupport::Shell;
using testsupport::XServer;

// The three consoles share their top band and their menu: the 附加功能 page's tab and the skin
// list's arrow on that page, in the client area (kClientX, kClientY in the window).
constexpr int kOtherTabX = 165, kTabsY = 31;
constexpr int kSkinArrowX = 278, kSkinArrowY = 108;
// The list file's skins as the list drops them down, one line each, and "Blue" among them, which
// "cfg.ini" names by its place.
constexpr int kSkinCount = 6, kBlue = 1;
// A part of the top band that holds no control: its commonest colour is the skin's.
constexpr int kBandX = 820, kBandY = 140, kBandWidth = 120, kBandHeight = 20;

using Way = WayOut;

struct EndRow {
  std::string name;
  int softwareType;  // the console cfg.ini opens directly: 1 grid, 2 splicing, 3 hybrid
  Way way;
};

void PrintTo(const EndRow& row, std::ostream* out) { *out << row.name; }

std::vector<EndRow> Rows() {
  const struct {
    const char* name;
    int type;
  } consoles[] = {{"Grid", 1}, {"Splicing", 2}, {"Hybrid", 3}};
  const struct {
    const char* name;
    Way way;
  } ways[] = {{"CloseBox", Way::CloseBox},
              {"Sigterm", Way::Sigterm},
              {"Sigint", Way::Sigint},
              {"Sighup", Way::Sighup},
              {"XServerKilled", Way::ServerKilled},
              {"XServerStoppedThenSigterm", Way::ServerStoppedThenSigterm}};
  std::vector<EndRow> rows;
  for (const auto& c : consoles)
    for (const auto& w : ways) rows.push_back({std::string(c.name) + "_" + w.name, c.type, w.way});
  rows.push_back({"Splicing_MenuExit", 2, Way::MenuExit});
  return rows;
}

class EndKeepsChoices : public ::testing::TestWithParam<EndRow> {
 protected:
  void SetUp() override {
    if (std::string why = MissingTools({"Xvfb", "xdotool", "xwd"}); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(server.Start(true), "");
    exe = ProgramIn("end-keeps-choices",
                    "[config]\r\nsoftwareType=" + std::to_string(GetParam().softwareType) + "\r\n");
    fs::copy_file(VW_SKIN_LIST, exe.parent_path() / "AllSkins.skinres");
  }
  void TearDown() override {
    program.reset();
    if (stopped) ::kill(server.Pid(), SIGCONT);
    server.Stop();
    if (!exe.empty()) fs::remove_all(exe.parent_path());
  }

  // The program on the file its folder holds, its home there too, once its console shows.
  void Start() {
    program = std::make_unique<Process>(
        std::vector<std::string>{exe.string()},
        Environment({{"DISPLAY", server.Name()}, {"HOME", exe.parent_path().string()}, {"WAYLAND_DISPLAY", ""},
                     {"SDL_VIDEODRIVER", ""}, {"VW_DISPLAY", ""}, {"XDG_CACHE_HOME", ""}, {"XDG_CONFIG_HOME", ""}}));
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(Eventually([&] { return (console = ConsoleWindow(server.Name())).width > 900; }, kStartMs))
        << program->Output();
  }

  void Xdotool(const std::string& command) const { Shell("DISPLAY=" + server.Name() + " xdotool " + command); }
  void Click(int x, int y) const {
    Xdotool("mousemove " + std::to_string(console.x + kClientX + x) + " " + std::to_string(console.y + kClientY + y) +
            " click 1");
  }

  // The skin the console shows: the commonest colour of an empty part of its top band, read once
  // the screen stands still.
  std::uint32_t Look() const {
    testsupport::Screenshot shot;
    if (!testsupport::ScreenStandsStill(server.Name(), 200, shot)) shot = testsupport::GrabScreen(server.Name());
    std::map<std::uint32_t, int> counts;
    const int left = console.x + kClientX + kBandX, top = console.y + kClientY + kBandY;
    for (int y = top; y < top + kBandHeight && y < shot.height; ++y)
      for (int x = left; x < left + kBandWidth && x < shot.width; ++x) ++counts[shot.At(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? 0 : most->first;
  }

  // The list or menu the console has just dropped down, once it shows.
  Geometry DroppedDown() const {
    Geometry dropped;
    EXPECT_TRUE(AwaitWindowBeside(server.Name(), console, dropped)) << "nothing dropped down";
    return dropped;
  }
  // A line of `count` in it, clicked in its middle.
  void ClickLine(const Geometry& dropped, int line, int count) const {
    Xdotool("mousemove " + std::to_string(dropped.x + dropped.width / 2) + " " +
            std::to_string(dropped.y + dropped.height * (2 * line + 1) / (2 * count)) + " click 1");
  }

  // "Blue" chosen as the operator chooses it: the page's tab, the list's arrow, the item; the
  // console then shows it.
  void ChooseBlue() {
    const std::uint32_t before = Look();
    Click(kOtherTabX, kTabsY);
    Click(kSkinArrowX, kSkinArrowY);
    ClickLine(DroppedDown(), kBlue, kSkinCount);
    ASSERT_TRUE(Eventually([&] { return (blue = Look()) != before; }, testsupport::kRealWaitMs))
        << "the console did not take the skin\n" << program->Output();
  }

  fs::path Cfg() const { return exe.parent_path() / "cfg.ini"; }

  XServer server;
  fs::path exe;
  std::unique_ptr<Process> program;
  Geometry console;
  std::uint32_t blue = 0;
  bool stopped = false;  // the server, by SIGSTOP
};

TEST_P(EndKeepsChoices, TheSkinChosenIsKeptAndShownAtTheNextStart) {
  const EndRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(ChooseBlue());

  // The end, within the bound a request to end has; one the stopped server leaves unanswered
  // comes within its own.
  const int boundMs = BeginWayOut(row.way, *program, server, console, stopped);
  const bool ended = program->WaitEnd(boundMs);
  if (stopped) {
    ::kill(server.Pid(), SIGCONT);
    stopped = false;
  }
  ASSERT_TRUE(ended) << "still running " << boundMs << " ms after the end began\n" << program->Output();
  program.reset();
  EXPECT_EQ(Section(Cfg(), "SkinName"), (std::map<std::string, std::string>{{"Skin", std::to_string(kBlue)}}))
      << Slurp(Cfg());
  EXPECT_EQ(Section(Cfg(), "config"),
            (std::map<std::string, std::string>{{"softwareType", std::to_string(row.softwareType)}}));

  // A start on the same file shows the skin and writes nothing.
  if (row.way == Way::ServerKilled) {
    server.Stop();
    ASSERT_EQ(server.Start(true), "");
  }
  const std::string kept = Slurp(Cfg());
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(Eventually([&] { return Look() == blue; }, testsupport::kRealWaitMs)) << "the console shows another skin";
  program->Signal(SIGTERM);
  ASSERT_TRUE(program->WaitEnd(kPromptEndMs)) << program->Output();
  EXPECT_EQ(Slurp(Cfg()), kept);
}

INSTANTIATE_TEST_SUITE_P(, EndKeepsChoices, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<EndRow>& info) { return info.param.name; });

}  // namespace
