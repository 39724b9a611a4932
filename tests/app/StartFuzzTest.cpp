// The program's start over generated "cfg.ini" files: every key of the table with random and
// boundary values, each of the three consoles in turn. Every start must end with its console on
// the screen, never crash or hang, and leave the keys it did not store as they were.
//
// CI runs a few starts; VW_FUZZ_RUNS=n runs n (VW_FUZZ_SEED picks another sequence). A failing
// start's file is kept under the artifacts folder as fuzz-cfg-<seed>-<run>.ini.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "console/Config.h"
#include "platform/system/CodePage.h"
#include "platform/system/Registry.h"
#include "tests/app/AppFixture.h"
#include "tests/support/Artifacts.h"

namespace {

using apptest::AppTest;

unsigned long EnvNumber(const char* name, unsigned long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoul(v, nullptr, 10) : fallback;
}

struct Generated {
  std::string value;
  TConfigForm form;
};
using Keys = std::map<std::pair<std::string, std::string>, Generated>;

class ConfigFuzzer {
 public:
  explicit ConfigFuzzer(unsigned long seed) : random_(seed) {}

  // A file of every section, with about half of each section's keys (a few members of each
  // family) given a generated value; `console` is the console the start must open.
  Keys Generate(int console) {
    Keys keys;
    for (const TConfigEntry& e : ConfigTable()) {
      const int picks = e.Count == 1 ? 1 : static_cast<int>(Below(4));
      for (int i = 0; i < picks; ++i) {
        if (Below(2)) continue;
        const TConfigMember m = e.At(e.Count == 1 ? 0 : static_cast<int>(Below(static_cast<unsigned>(e.Count))));
        keys[{e.Section, m.Ident}] = {Value(e.ReadAs), e.ReadAs};
      }
    }
    keys[{"config", "softwareChooseMode"}] = {"1", cfInteger};
    keys[{"config", "softwareType"}] = {std::to_string(console), cfInteger};
    // The bridge is this machine, where nothing listens: a connect fails at once, never after
    // the time-out a distant address would cost.
    keys[{"setting", "IPAddress"}] = {"127.0.0.1", cfString};
    return keys;
  }

 private:
  unsigned Below(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random_); }

  std::string Value(TConfigForm form) {
    static const char* const numbers[] = {"0", "1", "-1", "2", "3", "15", "16", "255", "256", "2147483647",
                                          "-2147483648", "2147483648", "4294967296", "99999999999999999999",
                                          "0x10", "$FF", "$", "0x", "-0", "+5", " 7 ", "1e3", "3.5", "yes", ""};
    static const char* const texts[] = {"", " ", "COM1", "COM250", "场景", "大屏幕拼接软件", "%s%d%n", "\"quoted\"",
                                        "a=b", "[section]", "clRed", "HDMI", "local", "1,1,1,1,1,", "5,",
                                        "-1", "0", "999999"};
    switch (Below(5)) {
      case 0: return std::to_string(static_cast<int>(random_()));
      case 1: return std::string(Below(2) ? 2047 : 3000, static_cast<char>('0' + Below(10)));
      case 2: {
        std::string s;
        for (unsigned n = Below(12); n; --n) s += static_cast<char>(0x21 + Below(0x5E));
        return s;
      }
      default:
        return form == cfString && Below(2) ? texts[Below(std::size(texts))] : numbers[Below(std::size(numbers))];
    }
  }

  std::mt19937 random_;
};

std::string Serialize(const Keys& keys) {
  std::string text, section;
  for (const auto& [where, generated] : keys) {
    const std::string& value = generated.value;
    if (where.first != section) {
      section = where.first;
      text += "[" + section + "]\n";
    }
    text += where.second + "=" + value + "\n";
  }
  return text;
}

// The keys a start may store: ticking a timed slot records the slots again.
bool StartMayWrite(const std::string& section) { return section == "SceneSwitch"; }

TEST_F(AppTest, EveryGeneratedConfigurationStartsItsConsole) {
  const unsigned long runs = EnvNumber("VW_FUZZ_RUNS", 6);
  const unsigned long seed = EnvNumber("VW_FUZZ_SEED", 118);
  // No serial port of this machine is touched: the ports a file names are all missing.
  const std::string noDevices = testsupport::TempDir("fuzz-no-devices");
  platform::SetSerialDeviceRoots(noDevices, noDevices);
  ConfigFuzzer fuzzer(seed);
  const char* const consoles[] = {"TForm1", "TForm23", "TForm33"};
  unsigned long survived = 0;
  for (unsigned long run = 0; run < runs; ++run) {
    const int console = static_cast<int>(run % 3) + 1;
    const auto keys = fuzzer.Generate(console);
    const std::string text = Serialize(keys);
    SCOPED_TRACE("seed " + std::to_string(seed) + " run " + std::to_string(run));
    WriteConfig(platform::Utf8ToGbk(text));  // as the profile layer stores Chinese
    Start();
    Tick();
    Pump();
    const std::vector<std::string> shown = VisibleForms();
    const bool consoleShown = shown.size() == 1 && shown[0] == consoles[console - 1];
    EXPECT_TRUE(consoleShown) << "shown: " << (shown.empty() ? "nothing" : shown[0]);
    // Still a file, and every key reads as it read before: the start stores some of them again
    // (a box that is ticked as it loads writes its key), each in its own form.
    const std::string before = folder + "/cfg-before.ini";
    std::ofstream(before) << platform::Utf8ToGbk(text);
    TIniFile was(before), now(folder + "/cfg.ini");
    bool kept = true;
    for (const auto& [where, generated] : keys) {
      if (StartMayWrite(where.first)) continue;
      const String& section = where.first;
      const String& ident = where.second;
      auto read = [&](TIniFile& ini) -> std::string {
        switch (generated.form) {
          case cfInteger: return std::to_string(ini.ReadInteger(section, ident, -7));
          case cfBoolean: return ini.ReadBool(section, ident, false) ? "true" : "false";
          default: return ini.ReadString(section, ident, "<missing>");
        }
      };
      if (read(was) != read(now)) {
        ADD_FAILURE() << "[" << section << "] " << ident << " read " << read(was).substr(0, 40) << ", now "
                      << read(now).substr(0, 40);
        kept = false;
      }
    }
    if (consoleShown && kept)
      ++survived;
    else
      std::ofstream(testsupport::ArtifactPath("fuzz-cfg-" + std::to_string(seed) + "-" + std::to_string(run) + ".ini"))
          << text;
    Restart();
    boxes.clear();
  }
  platform::SetSerialDeviceRoots("", "");
  std::filesystem::remove_all(noDevices);
  RecordProperty("survived", static_cast<int>(survived));
  std::printf("%lu of %lu generated starts survived (seed %lu)\n", survived, runs, seed);
}

}  // namespace
