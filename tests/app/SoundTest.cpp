// The program started as a user starts it, with its boot video's sound track and then a message
// that beeps: on a machine without a sound device that costs one line on stderr (and the sound
// library's own messages none); with a device the sound plays and the program ends as it should.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/Video.h"
#include "tests/app/RealProgram.h"
#include "tests/support/X11.h"

namespace {

namespace fs = std::filesystem;
using namespace realprogram;
using testsupport::Shell;
using testsupport::XServer;

// Three seconds of grey picture with a tone.
void WriteVideoWithSound(const fs::path& path) {
  constexpr int kRate = 48000;
  std::string error;
  auto writer = platform::media::VideoWriter::Create(path.string(), 64, 48, 10, error, kRate);
  ASSERT_TRUE(writer) << error;
  std::vector<std::uint32_t> frame(64 * 48, 0x808080);
  std::vector<std::int16_t> tenth(kRate / 10 * 2);
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(writer->Write(frame.data()));
    for (std::size_t k = 0; k < tenth.size(); ++k)
      tenth[k] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * double(k / 2) / kRate));
    ASSERT_TRUE(writer->WriteSound(tenth.data(), tenth.size() / 2));
  }
  ASSERT_TRUE(writer->Finish());
}

TEST(Program, TheBootVideosSoundAndAMessagesBeepWithAndWithoutASoundDevice) {
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  for (bool device : {false, true}) {
    SCOPED_TRACE(device ? "with SDL's disk device" : "without a device");
    XServer server;
    ASSERT_EQ(testsupport::StartForRealWindows(server), "");
    // The boot-video chooser, after a message (a configured port that is missing) that beeps.
    const fs::path exe = ProgramIn(device ? "sound-disk" : "no-sound",
                                   "[config]\nsoftwareChooseMode=3\n[setting]\nauto open port=1\ncom port=250\n");
    const fs::path folder = exe.parent_path();
    WriteVideoWithSound(folder / "lo.wmv");
    std::vector<std::string> env = ProgramEnvironment(server.Name());
    const fs::path played = folder / "played.raw";
    if (device) {
      env.push_back("SDL_AUDIODRIVER=disk");
      env.push_back("SDL_DISKAUDIOFILE=" + played.string());
    } else {
      // The sound library's configuration names no device, as on a machine without a sound card.
      std::ofstream(folder / "asound.conf") << "# no devices\n";
      env.push_back("SDL_AUDIODRIVER=alsa");
      env.push_back("ALSA_CONFIG_PATH=" + (folder / "asound.conf").string());
    }
    Process program({exe.string()}, env);
    ASSERT_TRUE(program.Started());
    const std::string display = "DISPLAY=" + server.Name();
    auto geometryOf = [&](const std::string& found) {
      std::map<std::string, int> g;
      const std::string shell = Shell(display + " xdotool getwindowgeometry --shell " + found.substr(0, found.find('\n')));
      for (std::size_t at = 0; at < shell.size();) {
        std::size_t end = shell.find('\n', at), eq = shell.find('=', at);
        if (eq < end) g[shell.substr(at, eq - at)] = std::atoi(shell.substr(eq + 1, end - eq - 1).c_str());
        at = end == std::string::npos ? shell.size() : end + 1;
      }
      return g;
    };
    // The chooser is the program's one window then: the boot window has hidden itself.
    const std::string findChooser = display + " xdotool search --onlyvisible --class '" + kWindowClass + "'";
    std::string chooser;
    ASSERT_TRUE(Eventually(
        [&] { return !(chooser = Shell(findChooser)).empty() && geometryOf(chooser)["WIDTH"] == 720; }, kStartMs))
        << program.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // A click on the video's upper part opens the grid console, whose show tells of the missing port
    // with a message box that beeps.
    auto c = geometryOf(chooser);
    Shell(display + " xdotool mousemove " + std::to_string(c["X"] + 300) + " " + std::to_string(c["Y"] + 100) +
          " click 1");
    const std::string findBox =
        display + " xdotool search --onlyvisible --name '^Normal Large-Screen Control System$'";
    std::string box;
    ASSERT_TRUE(Eventually([&] { return !(box = Shell(findBox)).empty(); }, kStartMs)) << program.Output();
    // Closed with a click on its OK button, centred 12 pixels above the box's bottom edge.
    auto g = geometryOf(box);
    ASSERT_GT(g["WIDTH"], 100);
    Shell(display + " xdotool mousemove " + std::to_string(g["X"] + g["WIDTH"] / 2) + " " +
          std::to_string(g["Y"] + g["HEIGHT"] - 27) + " click 1");
    ASSERT_TRUE(Eventually([&] { return Shell(findBox).empty(); }, kStartMs)) << program.Output();
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.WaitEnd(kPromptEndMs)) << program.Output();
    EXPECT_EQ(Describe(program.Status()), "exit status 0") << program.Output();
    const std::string& output = program.Output();
    EXPECT_EQ(output.find("ALSA lib"), std::string::npos) << output;
    if (device) {
      EXPECT_EQ(output.find("no sound"), std::string::npos) << output;
      std::error_code ec;
      EXPECT_GT(fs::file_size(played, ec), 48000u * 4 / 2) << "half a second of the sound at least";
    } else {
      std::vector<std::string> lines;
      std::istringstream said(output);
      for (std::string line; std::getline(said, line);) lines.push_back(line);
      ASSERT_EQ(lines.size(), 1u) << output;
      EXPECT_NE(lines[0].find("no sound"), std::string::npos) << lines[0];
    }
    fs::remove_all(folder);
  }
}

}  // namespace
