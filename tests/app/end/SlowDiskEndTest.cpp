// The real program, its settings folder held by another program's lock and a language chosen (kept,
// to be written once the lock is let go or the program ends), asked to end while each flush of the
// disk stalls, as a slow USB stick, an SD card, a network share or a machine writing back gigabytes
// stalls it. A disk that answers slowly is not a program that does not answer: the write under way
// is let finish and the program ends as one request ends it, its choice written; a disk that
// answers no more holds it for a bounded time, and no temporary file is left beside the settings.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/RealProgram.h"
#include "tests/support/X11.h"

namespace {

namespace fs = std::filesystem;
using namespace realprogram;
using testsupport::XServer;

struct SlowDiskRow {
  const char* name;
  const char* flushMs;  // each flush's stall, or "never"
  bool xServerStopped;  // the X server stopped as the request comes: the program cannot answer it
  int goneWithinMs;
  bool choiceWritten;
  const char* status;
};

class SlowDiskEnd : public ::testing::TestWithParam<SlowDiskRow> {};

#ifdef VW_STALLED_FLUSH_SHIM
// What lies beside the settings file but the program, the file and its home.
std::string LeftBeside(const fs::path& folder) {
  std::string left;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name != "videowall" && name != "cfg.ini" && name != "home") left += name + " ";
  }
  return left;
}
#endif


TEST_P(SlowDiskEnd, OneSigtermEndsItWithTheChoiceWrittenWhileTheDiskAnswers) {
#ifndef VW_STALLED_FLUSH_SHIM
  GTEST_SKIP() << "a sanitizer's build: its runtime wraps the flushes the stall is preloaded over";
#else
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  const SlowDiskRow& row = GetParam();
  XServer server;
  ASSERT_EQ(server.Start(true), "");
  const std::string stall = testsupport::TempDir("slow-disk-stall") + "/stall";
  GridConsoleBehindTheLock grid("slow-disk", server.Name(),
                                {{"LD_PRELOAD", VW_STALLED_FLUSH_SHIM},
                                 {"VW_STALL_FLUSHES", stall},
                                 {"VW_FLUSH_MS", row.flushMs}});
  ASSERT_TRUE(grid.Started());
  Process& program = grid.Program();
  const fs::path folder = grid.Folder();
  ASSERT_TRUE(Eventually([&] { return ConsoleWindow(server.Name()).width > 900; }, kStartMs)) << program.Output();
  ASSERT_EQ(ChooseALanguageKeptBehindTheLock(program, server.Name()), "");

  std::ofstream(stall) << "";
  if (row.xServerStopped) ::kill(server.Pid(), SIGSTOP);
  const auto asked = Clock::now();
  program.Signal(SIGTERM);
  const bool ended = program.WaitEnd(row.goneWithinMs);
  const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count();
  if (row.xServerStopped) ::kill(server.Pid(), SIGCONT);
  ASSERT_TRUE(ended) << "still running " << row.goneWithinMs << " ms after the request\n" << program.Output();
  grid.LetGo();
  const std::string status = Describe(program.Status());
  EXPECT_EQ(status, row.status) << tookMs << " ms after the request\n" << program.Output();
  EXPECT_EQ(Slurp(folder / "cfg.ini"),
            row.choiceWritten ? "[config]\nsoftwareType=1\nlanguage=1\n" : "[config]\nsoftwareType=1\n")
      << status << " " << tookMs << " ms after the request\n"
      << program.Output();
  EXPECT_EQ(LeftBeside(folder), "") << status << " " << tookMs << " ms after the request";
  fs::remove_all(fs::path(stall).parent_path());
#endif
}

const std::string kKilled = std::string("killed by ") + strsignal(SIGTERM);

INSTANTIATE_TEST_SUITE_P(
    , SlowDiskEnd,
    ::testing::Values(
        // The exit's write, its file's flush and its folder's, under way as the bound falls.
        SlowDiskRow{"FlushesOf6500Ms", "6500", false, 45000, true, "exit status 0"},
        SlowDiskRow{"FlushesOf15S", "15000", false, 45000, true, "exit status 0"},
        // Ended on the spot, the write after it on a disk that answers slowly.
        SlowDiskRow{"XServerStoppedFlushesOf3S", "3000", true, 20000, true, kKilled.c_str()},
        SlowDiskRow{"FlushThatNeverReturns", "never", false, 45000, false, kKilled.c_str()}),
    [](const ::testing::TestParamInfo<SlowDiskRow>& info) { return std::string(info.param.name); });

}  // namespace
