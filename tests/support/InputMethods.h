#pragma once
// The desktop's input method for tests that type Chinese: fcitx5 with its pinyin or ibus with
// libpinyin, each in a D-Bus session of its own and with a home of its own (HOME and the XDG
// folders under one temporary folder), so that runs beside each other share neither a bus nor the
// engines' user data. The input method can be started, killed and started again while its session
// and its clients go on; every process started here ends with the test program however it ends.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Artifacts.h"
#include "tests/support/X11.h"

extern char** environ;

namespace testsupport {

class InputMethodSession {
 public:
  virtual ~InputMethodSession() {
    Stop(SIGKILL);
    if (busPid_ > 0) {
      kill(busPid_, SIGTERM);
      waitpid(busPid_, nullptr, 0);
    }
  }
  InputMethodSession(const InputMethodSession&) = delete;
  InputMethodSession& operator=(const InputMethodSession&) = delete;

  // "fcitx5" or "ibus", as the platform names the input method it follows.
  virtual const char* Name() const = 0;

  // Checks for the input method and its pinyin engine, makes the home and starts the session bus,
  // for an input method on the X server `display` names (fcitx5 may have none: it then serves its
  // D-Bus clients only, with no window of its own). Empty when ready; otherwise why the test
  // cannot run.
  std::string Prepare(const std::string& display) {
    display_ = display;
    if (std::string why = Missing(); !why.empty()) return why;
    if (!OnPath("dbus-daemon")) return "dbus-daemon is not installed (package dbus-daemon)";
    folder_ = TempDir(std::string(Name()) + "-session");
    if (folder_.empty()) return "no temporary folder";
    for (const char* sub : {"home", "config", "data", "cache", "runtime"})
      std::filesystem::create_directories(folder_ / sub);
    chmod((folder_ / "runtime").c_str(), 0700);
    const std::filesystem::path config = folder_ / "session.conf";
    // A bus that starts no services: the desktop's session would start portals and the like.
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:path="
                          << (folder_ / "bus").string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n";
    busAddress_ = "unix:path=" + (folder_ / "bus").string();
    busPid_ = StartTiedToThisProgram({"dbus-daemon", "--config-file=" + config.string(), "--nofork", "--nopidfile"},
                                     With({}));
    if (busPid_ <= 0 || !Await([&] { return std::filesystem::exists(folder_ / "bus"); }, kRealWaitMs))
      return "no D-Bus session could be started";
    return Configure();
  }

  // Starts the input method and waits, within the real-window bound, until it serves with pinyin
  // ready to be chosen: empty then, otherwise why not. Again after Stop, it is a fresh start.
  virtual std::string Launch() = 0;

  // Ends the input method with `signal` (SIGKILL: killed; SIGTERM: quit as a user quits it) and
  // waits until it is gone; the session and its clients go on.
  void Stop(int signal) {
    Stopping();
    if (pid_ <= 0) return;
    kill(pid_, SIGCONT);
    kill(pid_, signal);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  bool Running() const { return pid_ > 0; }
  // Sends the input method a signal: SIGSTOP holds it (it answers nothing) until SIGCONT.
  void Signal(int signal) const {
    if (pid_ > 0) kill(pid_, signal);
  }

  // Makes the input context that has the focus use the input method's keyboard engine, which takes
  // every key and composes nothing, as when the user switches to plain typing: whether it took it.
  virtual bool ComposeNothing() = 0;

  // The environment of a client on this desktop: this process's, in the session's home and bus,
  // with the desktop's settings naming the input method as the toolkits read them. `changes` go
  // over it (an empty value removes a variable).
  std::vector<std::string> ClientEnvironment(const std::map<std::string, std::string>& changes = {}) const {
    std::map<std::string, std::string> env = Homes();
    const std::string module = std::string(Name()) == "fcitx5" ? "fcitx" : "ibus";
    env.insert({{"DISPLAY", display_},
                {"GTK_IM_MODULE", module},
                {"QT_IM_MODULE", module},
                {"SDL_IM_MODULE", module},
                {"XMODIFIERS", "@im=" + module}});
    for (const auto& [name, value] : changes) env[name] = value;
    return With(env);
  }

  const std::filesystem::path& Folder() const { return folder_; }
  const std::string& BusAddress() const { return busAddress_; }

 protected:
  InputMethodSession() = default;

  // What else ends with the input method.
  virtual void Stopping() {}

  // Why the input method cannot run here; empty when it can.
  virtual std::string Missing() const = 0;
  // Its configuration written into the home: empty when done, otherwise why not.
  virtual std::string Configure() { return {}; }

  std::map<std::string, std::string> Homes() const {
    return {{"HOME", (folder_ / "home").string()},
            {"XDG_CONFIG_HOME", (folder_ / "config").string()},
            {"XDG_DATA_HOME", (folder_ / "data").string()},
            {"XDG_CACHE_HOME", (folder_ / "cache").string()},
            {"XDG_RUNTIME_DIR", ""},
            {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
            // ibus's clients take this before the daemon's file: a desktop's value would lead them
            // to another daemon.
            {"IBUS_ADDRESS", ""},
            {"WAYLAND_DISPLAY", ""},
            {"GSETTINGS_BACKEND", "memory"},
            {"NO_AT_BRIDGE", "1"}};
  }

  // This process's environment with some variables changed; an empty value removes one.
  static std::vector<std::string> With(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!changes.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
      if (!value.empty()) env.push_back(name + "=" + value);
    return env;
  }

  static bool Await(const std::function<bool()>& done, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return true;
  }

  std::string display_;
  std::filesystem::path folder_;
  std::string busAddress_;
  pid_t busPid_ = -1, pid_ = -1;
};

// fcitx5 with a group of keyboard-us and pinyin, new input contexts made active, which gives them
// the group's default input method (pinyin) with no toggle by the user. On an X server it shows its
// candidates in its classic UI's window (class "fcitx"); without one it runs its D-Bus frontend
// alone. What it loads by default besides looks for a desktop the session has not got.
class Fcitx5Session : public InputMethodSession {
 public:
  static constexpr const char* kCandidatesClass = "fcitx";

  const char* Name() const override { return "fcitx5"; }

  std::string Launch() override {
    std::map<std::string, std::string> env = Homes();
    env["DISPLAY"] = display_;
    std::string disabled =
        "wayland,waylandim,kimpanel,notificationitem,notifications,clipboard,ibusfrontend,fcitx4frontend,spell,"
        "cloudpinyin";
    if (display_.empty()) disabled += ",xim,xcb,classicui";
    pid_ = StartTiedToThisProgram({"fcitx5", "--disable=" + disabled}, With(env));
    if (pid_ <= 0) return "fcitx5 could not be started";
    if (!Await([&] { return Serves(); }, kRealWaitMs)) return "fcitx5 did not take its name on the session bus";
    return {};
  }

  // The input method fcitx5 gives the input context that has the focus ("pinyin" once a client's
  // context holds it); empty when no context has the focus or fcitx5 does not answer.
  std::string CurrentInputMethod() const {
    const std::string reply = Shell("dbus-send --bus=" + busAddress_ +
                                    " --print-reply=literal --dest=org.fcitx.Fcitx5 /controller "
                                    "org.fcitx.Fcitx.Controller1.CurrentInputMethod");
    const std::size_t start = reply.find_first_not_of(" \n");
    if (start == std::string::npos) return {};
    return reply.substr(start, reply.find_last_not_of(" \n") + 1 - start);
  }

  // The deactivation goes to the input context that has the focus as fcitx5 hears it: asked while
  // none has it (a client's focus still on its way, as on a busy machine), it changes nothing, and
  // the next context focused takes pinyin by default. So it is asked again until it holds.
  bool ComposeNothing() override {
    return Await(
        [&] {
          if (CurrentInputMethod() == "keyboard-us") return true;
          Shell("dbus-send --bus=" + busAddress_ + " --print-reply=literal --dest=org.fcitx.Fcitx5 /controller "
                "org.fcitx.Fcitx.Controller1.Deactivate >/dev/null 2>&1");
          return CurrentInputMethod() == "keyboard-us";
        },
        kRealWaitMs);
  }

  // fcitx5's own account of its input contexts: each with the program that made it, its frontend
  // and whether it has the focus.
  std::string DebugInfo() const {
    return Shell("dbus-send --bus=" + busAddress_ +
                 " --print-reply=literal --dest=org.fcitx.Fcitx5 /controller org.fcitx.Fcitx.Controller1.DebugInfo");
  }

 protected:
  std::string Missing() const override {
    if (!OnPath("fcitx5")) return "fcitx5 is not installed (package fcitx5)";
    if (!std::filesystem::exists("/usr/share/fcitx5/addon/pinyin.conf"))
      return "fcitx5 has no pinyin engine (package fcitx5-chinese-addons)";
    if (!display_.empty() && !std::filesystem::exists("/usr/share/fcitx5/addon/classicui.conf"))
      return "fcitx5 has no classic UI to show its candidates (package fcitx5)";
    return {};
  }
  std::string Configure() override {
    const std::filesystem::path config = folder_ / "config" / "fcitx5";
    std::filesystem::create_directories(config);
    std::ofstream(config / "profile") << "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=pinyin\n\n"
                                         "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                                         "[Groups/0/Items/1]\nName=pinyin\nLayout=\n\n"
                                         "[GroupOrder]\n0=Default\n";
    std::ofstream(config / "config") << "[Behavior]\nActiveByDefault=True\n";
    // Pinyin offers the words likely to come next once a word is committed: its candidates would
    // stand after every commit, where the tests look for them gone.
    std::filesystem::create_directories(config / "conf");
    std::ofstream(config / "conf" / "pinyin.conf") << "Prediction=False\n";
    return {};
  }

 private:
  bool Serves() const {
    return Shell("dbus-send --bus=" + busAddress_ +
                 " --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                 "org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5")
               .find("true") != std::string::npos;
  }
};

// ibus on an X server (its daemon names the file that gives its address after the display, in the
// home's configuration folder, where clients find it), its configuration in memory and libpinyin
// chosen as the engine every input context takes; with its panel, the window that shows the
// candidates (class "ibus-ui-gtk3"), or none. Each start listens on a socket of its own: a daemon
// killed leaves its socket behind.
//
// Without the panel (a GTK program that now and then falls over on a busy machine) nothing shows
// the candidates, but the daemon's bus still carries them: the engine's word on its lookup table
// and the place the client tells for its caret. `dbus-monitor` eavesdrops on that bus from each
// start on (ibus's bus takes an eavesdropping match rule), and CandidatesShown and CaretPlace read
// what it heard.
class IbusSession : public InputMethodSession {
 public:
  static constexpr const char* kCandidatesClass = "ibus-ui-gtk3";
  static constexpr const char* kMemoryConfig = "/usr/libexec/ibus-memconf";
  static constexpr const char* kPanel = "/usr/libexec/ibus-ui-gtk3";

  // A rectangle on the screen, as the bus gives it.
  struct Place {
    int x = 0, y = 0, width = 0, height = 0;
  };

  explicit IbusSession(bool panel = true) : panel_(panel) {}
  ~IbusSession() override { Stopping(); }

  const char* Name() const override { return "ibus"; }

  std::string Launch() override {
    std::map<std::string, std::string> env = Homes();
    env["DISPLAY"] = display_;
    address_ = "unix:path=" + (folder_ / ("ibus-" + std::to_string(++starts_))).string();
    // What it says goes to the session's folder, read when a test fails (Log).
    // Without a panel its emoji extension, another GTK program, is left out too: nothing here uses it.
    pid_ = StartTiedToThisProgram({"sh", "-c",
                                   "exec ibus-daemon --address=" + address_ + " --config=" + kMemoryConfig +
                                       " --panel=" + (panel_ ? kPanel : "disable") +
                                       (panel_ ? "" : " --emoji-extension=disable") + " >>'" +
                                       (folder_ / "ibus.log").string() + "' 2>&1"},
                                  With(env));
    if (pid_ <= 0) return "ibus-daemon could not be started";
    // Each start of the daemon begins with its default engine: pinyin is chosen again.
    if (!Await([&] { return ChoosePinyin(); }, kRealWaitMs))
      return Shell(Ibus() + "list-engine").find("libpinyin") == std::string::npos
                 ? "ibus has no pinyin engine (package ibus-libpinyin)"
                 : "ibus did not take the pinyin engine";
    if (!panel_) {
      // Heard from before any client of this start speaks; it has begun to hear once it has
      // heard a choice of the engine made after it came.
      heard_ = folder_ / ("ibus-bus-" + std::to_string(starts_) + ".txt");
      monitorPid_ = StartTiedToThisProgram(
          {"sh", "-c", "exec dbus-monitor --address " + address_ + " >'" + heard_.string() + "' 2>/dev/null"}, With(env));
      if (monitorPid_ <= 0) return "dbus-monitor could not be started";
      if (!Await([&] { return ChoosePinyin() && Heard().find("member=SetGlobalEngine") != std::string::npos; },
                 kRealWaitMs))
        return "dbus-monitor heard nothing on ibus's bus";
    }
    // The panel starts beside the daemon, seconds late on a busy machine; until it has taken its
    // name on the daemon's bus no candidates show.
    if (panel_ && !Await([&] { return PanelUp(); }, kRealWaitMs)) return "ibus's panel did not start";
    return {};
  }

  // Starts the panel again where it has gone: on a busy machine the one the daemon started is
  // sometimes gone seconds after it came, saying nothing, and no candidates show from then on.
  // Whether it had to; false too without a panel.
  bool KeepPanel() {
    if (!panel_ || !Running() || PanelUp()) return false;
    if (panelPid_ > 0) {
      kill(panelPid_, SIGKILL);
      waitpid(panelPid_, nullptr, 0);
    }
    std::map<std::string, std::string> env = Homes();
    env["DISPLAY"] = display_;
    env["IBUS_ADDRESS"] = address_;
    panelPid_ = StartTiedToThisProgram({kPanel}, With(env));
    Await([&] { return PanelUp(); }, kRealWaitMs);
    return true;
  }

  bool ComposeNothing() override {
    Shell(Ibus() + "engine xkb:us::eng >/dev/null 2>&1");
    return Await([&] { return Shell(Ibus() + "engine").find("xkb:us::eng") == 0; }, kRealWaitMs);
  }

  // Whether the panel serves on the daemon's bus.
  bool PanelUp() const {
    return Shell("dbus-send --address=" + address_ +
                 " --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                 "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.IBus.Panel")
               .find("true") != std::string::npos;
  }

  // What the daemon and the programs it started said.
  std::string Log() const {
    std::ifstream in(folder_ / "ibus.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Without the panel: whether the engine of this start shows candidates now, by its last word on
  // its lookup table (UpdateLookupTable with its visibility, ShowLookupTable, HideLookupTable).
  bool CandidatesShown() const {
    bool shown = false;
    ForEachMessage([&](const std::string& member, const std::vector<std::string>& args) {
      if (member == "UpdateLookupTable") {
        for (const std::string& arg : args)
          if (arg.rfind("boolean ", 0) == 0) shown = arg == "boolean true";
      } else if (member == "ShowLookupTable") {
        shown = true;
      } else if (member == "HideLookupTable") {
        shown = false;
      }
    }, "org.freedesktop.IBus.Engine");
    return shown;
  }

  // Without the panel: the place a client last told this start for its caret (SetCursorLocation,
  // on the screen), under which a panel would show the candidates; false before one has told it.
  bool CaretPlace(Place& place) const {
    bool told = false;
    ForEachMessage([&](const std::string& member, const std::vector<std::string>& args) {
      if (member != "SetCursorLocation" || args.size() != 4) return;
      int v[4];
      for (int i = 0; i < 4; ++i) {
        if (args[i].rfind("int32 ", 0) != 0) return;
        v[i] = std::stoi(args[i].substr(6));
      }
      place = {v[0], v[1], v[2], v[3]};
      told = true;
    }, "org.freedesktop.IBus.InputContext");
    return told;
  }

  // Chooses libpinyin, as the user does with the input method's switch, for the input context that
  // has the focus (and as the engine new ones take): whether ibus says it took it. Its panel, which
  // starts beside the daemon, gives a context that takes the focus later the desktop's first engine
  // (the keyboard's) once it is up, so a client that comes after the start is given pinyin this way.
  bool ChoosePinyin() const {
    Shell(Ibus() + "engine libpinyin >/dev/null 2>&1");
    return Shell(Ibus() + "engine").find("libpinyin") == 0;
  }

 protected:
  std::string Missing() const override {
    for (const char* tool : {"ibus-daemon", "ibus"})
      if (!OnPath(tool)) return std::string(tool) + " is not installed (package ibus)";
    if (display_.empty()) return "ibus needs an X server";
    for (const char* part : {kMemoryConfig, panel_ ? kPanel : kMemoryConfig})
      if (!std::filesystem::exists(part)) return std::string(part) + " is missing (package ibus)";
    if (!panel_ && !OnPath("dbus-monitor")) return "dbus-monitor is not installed (package dbus-bin)";
    return {};
  }

 private:
  void Stopping() override {
    for (pid_t* helper : {&panelPid_, &monitorPid_}) {
      if (*helper <= 0) continue;
      kill(*helper, SIGKILL);
      waitpid(*helper, nullptr, 0);
      *helper = -1;
    }
  }

  std::string Ibus() const { return "DISPLAY=" + display_ + " IBUS_ADDRESS=" + address_ + " ibus "; }

  std::string Heard() const {
    std::ifstream in(heard_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Each message heard on `interface`, in order: its member and its arguments (dbus-monitor writes
  // a message's head unindented and its arguments three spaces in, what they hold deeper). The
  // last may still be being written: its lines so far are given, a line not yet ended is not.
  void ForEachMessage(const std::function<void(const std::string&, const std::vector<std::string>&)>& take,
                      const std::string& interface) const {
    std::string text = Heard();
    text.erase(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    std::istringstream heard(text);
    std::string member;
    std::vector<std::string> args;
    bool wanted = false;
    for (std::string line; std::getline(heard, line);) {
      if (!line.empty() && line[0] != ' ') {
        if (wanted) take(member, args);
        const std::size_t at = line.find("; member=");
        wanted = at != std::string::npos && line.find("; interface=" + interface + ";") != std::string::npos;
        if (wanted) member = line.substr(at + 9);
        args.clear();
      } else if (line.size() > 3 && line.compare(0, 3, "   ") == 0 && line[3] != ' ') {
        args.push_back(line.substr(3));
      }
    }
    if (wanted) take(member, args);
  }

  bool panel_;
  pid_t panelPid_ = -1, monitorPid_ = -1;
  std::filesystem::path heard_;
  int starts_ = 0;
  std::string address_;
};

}  // namespace testsupport
