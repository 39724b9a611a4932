// The desktop's input method followed over D-Bus against the real daemons: fcitx5 with its pinyin
// and ibus with libpinyin, each in a D-Bus session and a home of its own, started after the client,
// killed and started again, stopped; a key is the input method's or typed, never both.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/display/DbusLibrary.h"
#include "platform/display/InputMethodBus.h"
#include "tests/support/Artifacts.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PlayedBus.h"
#include "tests/support/X11.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using platform::ImKey;
using platform::ImNews;
using platform::InputMethodBus;

long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}
double MicrosecondsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t).count();
}

// The test process's environment for one client's start, put back afterwards: the client reads it
// as it starts, and no other thread of ours reads it meanwhile.
class ScopedEnvironment {
 public:
  void Set(const std::string& name, const std::string& value) {
    Keep(name);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Keep(name);
    unsetenv(name.c_str());
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
  }

 private:
  void Keep(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!changes.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [name, value] : changes)
    if (!value.empty()) env.push_back(name + "=" + value);
  return env;
}

bool Eventually(const std::function<bool()>& done, int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    usleep(10000);
  }
  return true;
}

// The news the client's thread hands over, gathered on the test's thread as the display gathers
// them: woken by the client, never by a fixed sleep.
class Listener {
 public:
  std::function<void()> Wake() {
    return [this] {
      std::lock_guard<std::mutex> lock(mutex_);
      ++wakes_;
      woken_.notify_all();
    };
  }
  // Gathers news until `enough` holds of all gathered so far, `ms` at most.
  bool Gather(InputMethodBus& bus, const std::function<bool(const std::vector<ImNews>&)>& enough, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      for (ImNews n; bus.TakeNews(n);) news.push_back(n), times.push_back(Clock::now());
      if (enough(news)) return true;
      std::unique_lock<std::mutex> lock(mutex_);
      if (!woken_.wait_until(lock, deadline, [&] { return wakes_ != seen_; })) return false;
      seen_ = wakes_;
    }
  }
  std::vector<ImNews> news;
  std::vector<Clock::time_point> times;

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  int wakes_ = 0, seen_ = 0;
};

std::size_t Answers(const std::vector<ImNews>& news) {
  return std::count_if(news.begin(), news.end(), [](const ImNews& n) { return n.kind == ImNews::Kind::KeyAnswered; });
}
std::vector<std::string> Commits(const std::vector<ImNews>& news) {
  std::vector<std::string> texts;
  for (const ImNews& n : news)
    if (n.kind == ImNews::Kind::Commit) texts.push_back(n.text);
  return texts;
}

// "nihao" and space, pressed and released, as X gives them on a US layout.
struct Typed {
  std::vector<std::uint64_t> presses, releases;
  Clock::time_point firstSent;
};
Typed TypeNihao(InputMethodBus& bus) {
  constexpr std::pair<std::uint32_t, std::uint32_t> kKeys[] = {{'n', 57}, {'i', 31}, {'h', 43},
                                                               {'a', 38}, {'o', 32}, {0x20, 65}};
  Typed typed;
  typed.firstSent = Clock::now();
  for (const auto& [keysym, keycode] : kKeys) {
    typed.presses.push_back(bus.SendKey({keysym, keycode, 0, false, 0}));
    typed.releases.push_back(bus.SendKey({keysym, keycode, 0, true, 0}));
  }
  return typed;
}

// The answers so far, each as the milliseconds from the first key's sending and whether the input
// method took its key or left it to be typed: a failure says when they came.
std::string AnswersSaid(const Listener& listener, Clock::time_point firstSent) {
  std::string said;
  for (std::size_t i = 0; i < listener.news.size(); ++i)
    if (listener.news[i].kind == ImNews::Kind::KeyAnswered) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(listener.times[i] - firstSent);
      said += " " + std::to_string(ms.count()) + (listener.news[i].handled ? " ms taken," : " ms typed,");
    }
  return said;
}

// The word typed is exactly 你好: every key answered once, in the order sent, each press taken by
// the input method, and nothing else committed.
void ExpectComposed(Listener& listener, InputMethodBus& bus, const Typed& typed, long long* firstAnswerMs = nullptr) {
  for (std::size_t i = 0; i < typed.presses.size(); ++i) {
    ASSERT_NE(typed.presses[i], 0u) << "key " << i << " was not given to the input method";
    ASSERT_NE(typed.releases[i], 0u) << "release " << i << " was not given to the input method";
  }
  const std::size_t keys = typed.presses.size() * 2;
  ASSERT_TRUE(listener.Gather(
      bus, [&](const std::vector<ImNews>& news) { return Answers(news) >= keys && !Commits(news).empty(); },
      testsupport::kRealWaitMs))
      << Answers(listener.news) << " answers, " << Commits(listener.news).size() << " commits; answered:"
      << AnswersSaid(listener, typed.firstSent);
  std::vector<std::uint64_t> answered;
  std::map<std::uint64_t, bool> handled;
  for (std::size_t i = 0; i < listener.news.size(); ++i) {
    const ImNews& n = listener.news[i];
    if (n.kind != ImNews::Kind::KeyAnswered) continue;
    if (answered.empty() && firstAnswerMs)
      *firstAnswerMs =
          std::chrono::duration_cast<std::chrono::milliseconds>(listener.times[i] - typed.firstSent).count();
    answered.push_back(n.serial);
    handled[n.serial] = n.handled;
  }
  std::vector<std::uint64_t> sent;
  for (std::size_t i = 0; i < typed.presses.size(); ++i) {
    sent.push_back(typed.presses[i]);
    sent.push_back(typed.releases[i]);
  }
  EXPECT_EQ(answered, sent) << "keys answered out of order, twice, or not at all";
  for (std::uint64_t press : typed.presses) EXPECT_TRUE(handled[press]) << "press " << press << " typed plainly";
  EXPECT_EQ(Commits(listener.news), std::vector<std::string>{"你好"});
}

// An input method in a D-Bus session of its own, with its own home and configuration, so that runs
// beside each other share nothing. Its processes end with the test program however it ends.
class InputMethodDaemon {
 public:
  virtual ~InputMethodDaemon() {
    Stop(SIGKILL);
    if (busPid_ > 0) {
      kill(busPid_, SIGTERM);
      waitpid(busPid_, nullptr, 0);
    }
    if (x_) x_->Stop();
  }
  virtual const char* Name() const = 0;
  // Empty when the session is ready for the input method; otherwise why the test cannot run.
  virtual std::string Prepare() = 0;
  // Starts the input method: empty when it was started; otherwise why not.
  virtual std::string Launch() = 0;
  // What the client's environment holds on this desktop.
  virtual void Enter(ScopedEnvironment& env) const = 0;
  // Whether an input context of the input method has the focus, as the input method itself says;
  // none where it cannot tell.
  virtual std::optional<bool> Focused() const { return std::nullopt; }

  void Signal(int signal) const {
    if (pid_ > 0) kill(pid_, signal);
  }
  void Stop(int signal) {
    if (pid_ <= 0) return;
    kill(pid_, SIGCONT);
    kill(pid_, signal);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 protected:
  std::string StartSession() {
    if (!testsupport::OnPath("dbus-daemon")) return "dbus-daemon is not installed (package dbus-daemon)";
    folder_ = testsupport::TempDir(std::string(Name()) + "-bus");
    const fs::path config = folder_ / "session.conf";
    // A bus that starts no services: the desktop's session would start portals and the like.
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:path="
                          << (folder_ / "bus").string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n";
    busAddress_ = "unix:path=" + (folder_ / "bus").string();
    busPid_ = testsupport::StartTiedToThisProgram(
        {"dbus-daemon", "--config-file=" + config.string(), "--nofork", "--nopidfile"}, EnvironmentWith({}));
    if (busPid_ <= 0 || !Eventually([&] { return fs::exists(folder_ / "bus"); }, testsupport::kRealWaitMs))
      return "no D-Bus session could be started";
    return {};
  }
  std::map<std::string, std::string> Homes() const {
    return {{"HOME", (folder_ / "home").string()},
            {"XDG_CONFIG_HOME", (folder_ / "config").string()},
            {"XDG_DATA_HOME", (folder_ / "data").string()},
            {"XDG_CACHE_HOME", (folder_ / "cache").string()},
            {"XDG_RUNTIME_DIR", ""},
            {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
            {"IBUS_ADDRESS", ""},
            {"GSETTINGS_BACKEND", "memory"},
            {"NO_AT_BRIDGE", "1"}};
  }

  fs::path folder_;
  std::string busAddress_;
  pid_t busPid_ = -1, pid_ = -1;
  std::unique_ptr<testsupport::XServer> x_;
};

// fcitx5 needs no X server: it serves its D-Bus clients without one. A new input context starts
// with the group's first input method (keyboard-us) unless the global setting makes new contexts
// active, which gives them the group's default input method (pinyin) with no toggle by the user.
class Fcitx5 : public InputMethodDaemon {
 public:
  const char* Name() const override { return "fcitx5"; }
  std::string Prepare() override {
    if (!testsupport::OnPath("fcitx5")) return "fcitx5 is not installed (package fcitx5)";
    if (!fs::exists("/usr/share/fcitx5/addon/pinyin.conf"))
      return "fcitx5 has no pinyin engine (package fcitx5-chinese-addons)";
    if (std::string why = StartSession(); !why.empty()) return why;
    fs::create_directories(folder_ / "config" / "fcitx5");
    std::ofstream(folder_ / "config" / "fcitx5" / "profile")
        << "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=pinyin\n\n"
           "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
           "[Groups/0/Items/1]\nName=pinyin\nLayout=\n\n"
           "[GroupOrder]\n0=Default\n";
    std::ofstream(folder_ / "config" / "fcitx5" / "config") << "[Behavior]\nActiveByDefault=True\n";
    return {};
  }
  std::string Launch() override {
    std::map<std::string, std::string> env = Homes();
    env.insert({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    // The D-Bus frontend and the pinyin engine are what the client needs; the rest of what it loads
    // by default looks for a desktop this session has not got.
    pid_ = testsupport::StartTiedToThisProgram(
        {"fcitx5", "--disable=wayland,waylandim,xim,xcb,kimpanel,notificationitem,notifications,clipboard,"
                   "ibusfrontend,fcitx4frontend,spell,cloudpinyin"},
        EnvironmentWith(env));
    return pid_ > 0 ? "" : "fcitx5 could not be started";
  }
  void Enter(ScopedEnvironment& env) const override {
    env.Set("DBUS_SESSION_BUS_ADDRESS", busAddress_);
    env.Set("GTK_IM_MODULE", "fcitx");
    env.Set("QT_IM_MODULE", "fcitx");
    env.Set("XMODIFIERS", "@im=fcitx");
    env.Set("SDL_IM_MODULE", "fcitx");
    env.Unset("IBUS_ADDRESS");
  }
  // fcitx5 names an input method only for the context that has the focus.
  std::optional<bool> Focused() const override {
    return testsupport::Shell("dbus-send --bus=" + busAddress_ +
                              " --print-reply --dest=org.fcitx.Fcitx5 /controller "
                              "org.fcitx.Fcitx.Controller1.CurrentInputMethod")
               .find("\"pinyin\"") != std::string::npos;
  }
};

// ibus on an X server of its own (its daemon names its address file after the display), with its
// configuration in memory, no panel, and libpinyin as the engine every input context takes.
class Ibus : public InputMethodDaemon {
 public:
  const char* Name() const override { return "ibus"; }
  std::string Prepare() override {
    for (const char* tool : {"ibus-daemon", "ibus", "Xvfb"})
      if (!testsupport::OnPath(tool)) return std::string(tool) + " is not installed (packages ibus, xvfb)";
    if (!fs::exists(kMemoryConfig)) return std::string(kMemoryConfig) + " is missing (package ibus)";
    if (std::string why = StartSession(); !why.empty()) return why;
    x_ = std::make_unique<testsupport::XServer>();
    return x_->Start(true);
  }
  std::string Launch() override {
    std::map<std::string, std::string> env = Homes();
    env["DISPLAY"] = x_->Name();
    // A daemon killed leaves its socket behind: each start listens on one of its own.
    const std::string address = "unix:path=" + (folder_ / ("ibus-" + std::to_string(++starts_))).string();
    pid_ = testsupport::StartTiedToThisProgram(
        {"ibus-daemon", "--address=" + address, std::string("--config=") + kMemoryConfig, "--panel=disable"},
        EnvironmentWith(env));
    if (pid_ <= 0) return "ibus-daemon could not be started";
    // Each start of the daemon begins with its default engine: pinyin is chosen again.
    const std::string ibus = "IBUS_ADDRESS=" + address + " ibus ";
    if (!Eventually(
            [&] {
              testsupport::Shell(ibus + "engine libpinyin >/dev/null 2>&1");
              return testsupport::Shell(ibus + "engine").find("libpinyin") == 0;
            },
            testsupport::kRealWaitMs))
      return "ibus did not take the pinyin engine (package ibus-libpinyin)";
    return {};
  }
  void Enter(ScopedEnvironment& env) const override {
    env.Set("DISPLAY", x_->Name());
    env.Set("XDG_CONFIG_HOME", (folder_ / "config").string());
    env.Set("GTK_IM_MODULE", "ibus");
    env.Set("QT_IM_MODULE", "ibus");
    env.Set("XMODIFIERS", "@im=ibus");
    env.Set("SDL_IM_MODULE", "ibus");
    env.Unset("IBUS_ADDRESS");
    env.Set("DBUS_SESSION_BUS_ADDRESS", busAddress_);
  }
  // ibus names a current input context whether or not it was given the focus: it cannot tell.

 private:
  static constexpr const char* kMemoryConfig = "/usr/libexec/ibus-memconf";
  int starts_ = 0;
};

std::unique_ptr<InputMethodDaemon> Make(const std::string& name) {
  if (name == "fcitx5") return std::make_unique<Fcitx5>();
  return std::make_unique<Ibus>();
}

bool AwaitName(InputMethodBus& bus, const std::string& name) {
  return Eventually([&] { return bus.Name() == name; }, testsupport::kRealWaitMs);
}

class InputMethodComesAndGoes : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    daemon = Make(GetParam());
    if (std::string why = daemon->Prepare(); !why.empty()) GTEST_SKIP() << why;
    daemon->Enter(env);
  }
  void Launch() {
    if (std::string why = daemon->Launch(); !why.empty()) GTEST_SKIP() << why;
  }
  // A client that the input method serves, focused, with the answer bound given.
  void StartWarmedUp(std::unique_ptr<InputMethodBus>& bus, int boundMs) {
    bus = InputMethodBus::Start(listener.Wake(), boundMs);
    bus->FocusIn();
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_TRUE(AwaitName(*bus, GetParam()));
    ASSERT_NO_FATAL_FAILURE(WarmUp(*bus));
  }
  // Warmed up first, so that the engine's start does not count against a bound: on a busy machine
  // the first word may itself pass it, and is then typed; it is typed again until composed with the
  // input method still holding the keys (a last answer past the bound leaves it until it catches up).
  void WarmUp(InputMethodBus& bus) {
    const Clock::time_point warming = Clock::now();
    for (bool composed = false; !composed;) {
      ASSERT_LT(MsSince(warming), 2 * testsupport::kRealWaitMs) << "the input method composes nothing";
      ASSERT_TRUE(AwaitName(bus, GetParam()));
      listener.news.clear();
      const Typed typed = TypeNihao(bus);
      ASSERT_TRUE(listener.Gather(
          bus, [&](const std::vector<ImNews>& n) { return Answers(n) >= 2 * typed.presses.size(); },
          testsupport::kRealWaitMs));
      composed = Commits(listener.news) == std::vector<std::string>{"你好"} && bus.Name() == GetParam();
    }
  }

  ScopedEnvironment env;
  std::unique_ptr<InputMethodDaemon> daemon;
  Listener listener;
};

// Started after the client, it takes the next key; killed while it holds a key, the key is
// answered at once and plain typing follows at once; started again, it takes keys again, told of
// the focus and the caret it was told of before.
TEST_P(InputMethodComesAndGoes, StartedAfterTheClientKilledAndStartedAgain) {
  auto bus = InputMethodBus::Start(listener.Wake(), 10000);
  EXPECT_EQ(bus->SendKey({'n', 57, 0, false, 0}), 0u) << "a key given to no input method";
  bus->FocusIn();
  bus->SetCursorRect(300, 200, 1, 18);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "started after the client" : "started again");
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_TRUE(AwaitName(*bus, GetParam())) << "the input method was not reached";
    if (daemon->Focused()) {
      EXPECT_TRUE(Eventually([&] { return *daemon->Focused(); }, testsupport::kRealWaitMs))
          << "the input method was not told of the focus given before it came";
    }
    listener.news.clear();
    listener.times.clear();
    long long firstMs = -1;
    ASSERT_NO_FATAL_FAILURE(ExpectComposed(listener, *bus, TypeNihao(*bus), &firstMs));
    std::printf("[ %s ] first key answered %lld ms after it was sent\n", GetParam().c_str(), firstMs);

    // A key the input method holds when it dies is answered then, not at the answer bound.
    daemon->Signal(SIGSTOP);
    const std::uint64_t held = bus->SendKey({'n', 57, 0, false, 0});
    ASSERT_NE(held, 0u);
    const Clock::time_point killed = Clock::now();
    daemon->Stop(SIGKILL);
    listener.news.clear();
    ASSERT_TRUE(listener.Gather(*bus, [](const std::vector<ImNews>& n) { return Answers(n) >= 1; }, 5000));
    EXPECT_LT(MsSince(killed), 5000);
    EXPECT_EQ(listener.news.back().serial, held);
    EXPECT_FALSE(listener.news.back().handled);
    ASSERT_TRUE(AwaitName(*bus, ""));
    const Clock::time_point sent = Clock::now();
    EXPECT_EQ(bus->SendKey({'n', 57, 0, false, 0}), 0u) << "a key given to an input method that has gone";
    const double us = MicrosecondsSince(sent);
    EXPECT_LT(us, 10000.0);
    std::printf("[ %s ] gone: a key typed plainly after %.1f us\n", GetParam().c_str(), us);
  }
}

// fcitx5 takes keys before its pinyin engine has loaded, and answers them once it has: the first
// word typed at its start is composed, its first key the input method's only. The engine's load is
// the input method's work, seconds on a busy machine, which the client waits for with its own
// bound.
TEST_P(InputMethodComesAndGoes, FirstWordWhileItsEngineLoads) {
  auto bus = InputMethodBus::Start(listener.Wake());
  bus->FocusIn();
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_TRUE(AwaitName(*bus, GetParam()));
  long long firstMs = -1;
  ASSERT_NO_FATAL_FAILURE(ExpectComposed(listener, *bus, TypeNihao(*bus), &firstMs));
  std::printf("[ %s ] the first key of its start answered after %lld ms\n", GetParam().c_str(), firstMs);
}

// An input method that answers no key within the bound (stopped): its keys are typed, in order,
// once the bound has passed; it takes none until it has caught up, and what it then composes of
// the keys already typed is dropped, so that nothing is both typed and composed.
TEST_P(InputMethodComesAndGoes, SilentPastTheBoundThenCaughtUp) {
  constexpr int kBoundMs = 500;
  std::unique_ptr<InputMethodBus> bus;
  ASSERT_NO_FATAL_FAILURE(StartWarmedUp(bus, kBoundMs));

  daemon->Signal(SIGSTOP);
  const Clock::time_point sent = Clock::now();
  std::vector<std::uint64_t> serials;
  for (const auto& [keysym, keycode] : {std::pair{'n', 57}, std::pair{'i', 31}, std::pair{'h', 43}})
    serials.push_back(bus->SendKey({static_cast<std::uint32_t>(keysym), static_cast<std::uint32_t>(keycode), 0,
                                    false, 0}));
  listener.news.clear();
  ASSERT_TRUE(listener.Gather(*bus, [](const std::vector<ImNews>& n) { return Answers(n) >= 3; }, 10 * kBoundMs));
  const long long answeredMs = MsSince(sent);
  std::vector<std::uint64_t> answered;
  for (const ImNews& n : listener.news)
    if (n.kind == ImNews::Kind::KeyAnswered) {
      answered.push_back(n.serial);
      EXPECT_FALSE(n.handled);
    }
  EXPECT_EQ(answered, serials);
  EXPECT_GE(answeredMs, kBoundMs - 10);
  EXPECT_EQ(bus->Name(), "") << "a silent input method still given keys";
  EXPECT_EQ(bus->SendKey({'a', 38, 0, false, 0}), 0u);

  daemon->Signal(SIGCONT);
  ASSERT_TRUE(AwaitName(*bus, GetParam())) << "the input method was not taken back once it caught up";
  listener.news.clear();
  listener.times.clear();
  ASSERT_NO_FATAL_FAILURE(ExpectComposed(listener, *bus, TypeNihao(*bus)));
}

// Fallen silent while it shows a composition: what it showed stays, committed as typed text ahead
// of the key that waited for it, and the composition ends; it is not dropped without a word.
TEST_P(InputMethodComesAndGoes, SilentWhileComposingKeepsWhatItShowed) {
  constexpr int kBoundMs = 500;
  std::unique_ptr<InputMethodBus> bus;
  ASSERT_NO_FATAL_FAILURE(StartWarmedUp(bus, kBoundMs));

  // "ni", composed and shown. On a busy machine a key's answer may itself pass the bound, and the
  // input method is then left until it catches up (its keys typed): the two keys are typed again
  // once it is taken back, until it shows a composition and still holds the keys.
  const Clock::time_point composing = Clock::now();
  for (bool held = false; !held;) {
    ASSERT_LT(MsSince(composing), 2 * testsupport::kRealWaitMs) << "\"ni\" composed nothing";
    ASSERT_TRUE(AwaitName(*bus, GetParam()));
    listener.news.clear();
    bool given = true;
    for (const auto& [keysym, keycode] : {std::pair{'n', 57}, std::pair{'i', 31}})
      for (bool release : {false, true})
        if (bus->SendKey({static_cast<std::uint32_t>(keysym), static_cast<std::uint32_t>(keycode), 0, release, 0}) == 0)
          given = false;
    bool shown = false;
    const bool answered = given && listener.Gather(
        *bus,
        [&](const std::vector<ImNews>& n) {
          for (const ImNews& item : n) shown = item.kind == ImNews::Kind::Preedit ? !item.text.empty() : shown;
          return Answers(n) >= 4 && shown;
        },
        testsupport::kRealWaitMs);
    held = given && answered && bus->Name() == GetParam();
  }

  daemon->Signal(SIGSTOP);
  const std::size_t before = Answers(listener.news);
  const std::uint64_t h = bus->SendKey({'h', 43, 0, false, 0});
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(listener.Gather(
      *bus, [&](const std::vector<ImNews>& n) { return Answers(n) > before; }, 10 * kBoundMs));
  daemon->Signal(SIGCONT);
  // Before the key's answer: the composition last shown committed, then its end.
  const auto& news = listener.news;
  const auto answer = std::find_if(news.begin(), news.end(), [&](const ImNews& n) {
    return n.kind == ImNews::Kind::KeyAnswered && n.serial == h;
  });
  ASSERT_NE(answer, news.end());
  EXPECT_FALSE(answer->handled);
  const auto commit = std::find_if(news.begin(), answer, [](const ImNews& n) { return n.kind == ImNews::Kind::Commit; });
  ASSERT_NE(commit, answer) << "what was composed went without a word";
  std::string lastShown;
  for (auto it = news.begin(); it != commit; ++it)
    if (it->kind == ImNews::Kind::Preedit && !it->text.empty()) lastShown = it->text;
  EXPECT_EQ(commit->text, lastShown);
  EXPECT_TRUE(std::any_of(commit, answer, [](const ImNews& n) { return n.kind == ImNews::Kind::Preedit && n.text.empty(); }))
      << "the composition did not end";
}

// How long a key waits for the input method's answer once its engine runs, each key sent alone
// and waited for, as a typist's keys come: the figure docs/performance.md gives.
TEST_P(InputMethodComesAndGoes, KeyToAnswerOnceRunning) {
  auto bus = InputMethodBus::Start(listener.Wake(), 10000);
  bus->FocusIn();
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_TRUE(AwaitName(*bus, GetParam()));
  ASSERT_NO_FATAL_FAILURE(ExpectComposed(listener, *bus, TypeNihao(*bus)));
  std::vector<double> ms;
  constexpr std::pair<std::uint32_t, std::uint32_t> kKeys[] = {{'n', 57}, {'i', 31}, {'h', 43},
                                                               {'a', 38}, {'o', 32}, {0x20, 65}};
  for (int word = 0; word < 5; ++word)
    for (const auto& [keysym, keycode] : kKeys)
      for (bool release : {false, true}) {
        listener.news.clear();
        const Clock::time_point sent = Clock::now();
        const std::uint64_t serial = bus->SendKey({keysym, keycode, 0, release, 0});
        ASSERT_NE(serial, 0u);
        ASSERT_TRUE(listener.Gather(*bus, [](const std::vector<ImNews>& n) { return Answers(n) >= 1; }, 10000));
        ms.push_back(MicrosecondsSince(sent) / 1000);
      }
  std::sort(ms.begin(), ms.end());
  std::printf("[ %s ] key to answer: median %.2f ms, 90th %.2f ms, most %.2f ms over %zu keys\n",
              GetParam().c_str(), ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back(), ms.size());
}

INSTANTIATE_TEST_SUITE_P(RealDaemons, InputMethodComesAndGoes, ::testing::Values("fcitx5", "ibus"),
                         [](const auto& info) { return info.param; });

// ---- Stand-ins the test plays ----

// An ibus whose bus the test plays, its daemon's process named in its address file: a program that
// works all along (a shell's busy loop), or stands stopped, or sleeps. The bus answers a key after
// `answersAfterMs`, or never (0); a close waiting behind the key hurries it where `hurried`.
struct StandIn {
  const char* name;
  bool works, stopped, hurried;
  int answersAfterMs;
  // When the key's answer comes, in ms after it was sent, and whether the input method took it.
  long long fromMs, toMs;
  bool handled;
};

class InputMethodComesAndGoesStandIn : public ::testing::TestWithParam<StandIn> {};

// A process's state as the kernel tells it ('T': stopped); 0 where it has gone.
char StateOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : 0;
}

// A key waits while the input method works on it, as long as the desktop's programs wait, and is
// the input method's when its answer comes; one that stands still (stopped, or asleep) is left at
// the client's bound on the clock, its key typed, as is one a close waits behind, whatever it does.
TEST_P(InputMethodComesAndGoesStandIn, AKeyWaitsWhileItWorks) {
  if (testsupport::MachineId().empty()) GTEST_SKIP() << "this machine has no machine id, which names ibus's address file";
  const StandIn& row = GetParam();
  const std::string home = testsupport::TempDir("im-stand-in");
  testsupport::Environment env(home);
  testsupport::PlayedBus played(home + "/bus");
  ASSERT_TRUE(played.Listens());
  auto daemon = row.works ? testsupport::ProcessNamedAsTheDaemon(home, "/bin/sh", {"-c", "while :; do :; done"})
                          : testsupport::ProcessNamedAsTheDaemon(home);
  // Its work goes at the lowest priority: it keeps a processor no longer from the machine's other
  // work, and what it waits for one counts as work as well.
  if (row.works) setpriority(PRIO_PROCESS, static_cast<id_t>(daemon->Pid()), 19);
  // A stop takes hold only once the process runs to take it, which its low priority may put off
  // for seconds on a busy machine: it stands still from then on.
  if (row.stopped) {
    daemon->Signal(SIGSTOP);
    ASSERT_TRUE(Eventually([&] { return StateOf(daemon->Pid()) == 'T'; }, testsupport::kRealWaitMs));
  }
  testsupport::WriteAddressFile(home, played.Address(), daemon->Pid());

  Listener listener;
  auto bus = InputMethodBus::Start(listener.Wake());
  testsupport::Peer peer = played.Accept(testsupport::kRealWaitMs);
  ASSERT_GE(peer.fd, 0) << "the follower never connected";
  ASSERT_TRUE(testsupport::PlayedBus::Serve(peer));
  ASSERT_TRUE(AwaitName(*bus, "ibus"));

  const Clock::time_point sent = Clock::now();
  const std::uint64_t press = bus->SendKey({'n', 57, 0, false, 0});
  const std::uint64_t release = bus->SendKey({'n', 57, 0, true, 0});
  ASSERT_NE(press, 0u);
  ASSERT_NE(release, 0u);
  if (row.hurried) bus->Hurry();
  std::vector<std::uint32_t> calls;
  for (const Clock::time_point start = Clock::now(); calls.size() < 2 && MsSince(start) < testsupport::kRealWaitMs;) {
    testsupport::PlayedBus::ReadFor(peer, 50);
    for (const std::string& frame : testsupport::Frames(peer.in))
      if (frame.find("ProcessKeyEvent") != std::string::npos) calls.push_back(testsupport::U32At(frame, 8));
  }
  ASSERT_EQ(calls.size(), 2u) << "the keys did not reach the input method";

  const auto answers = [](std::size_t n) { return [n](const std::vector<ImNews>& news) { return Answers(news) >= n; }; };
  if (row.answersAfterMs) {
    const auto left = row.answersAfterMs - MsSince(sent);
    EXPECT_FALSE(listener.Gather(*bus, answers(1), static_cast<int>(std::max(0LL, left))))
        << "answered" << AnswersSaid(listener, sent) << " while the input method worked";
    for (std::uint32_t i = 0; i < calls.size(); ++i)
      ASSERT_TRUE(testsupport::PlayedBus::Send(peer, testsupport::BooleanReturn(2000 + i, calls[i], true)));
  }
  ASSERT_TRUE(listener.Gather(*bus, answers(2), testsupport::kRealWaitMs)) << AnswersSaid(listener, sent);
  std::vector<std::uint64_t> answered;
  for (std::size_t i = 0; i < listener.news.size(); ++i) {
    if (listener.news[i].kind != ImNews::Kind::KeyAnswered) continue;
    answered.push_back(listener.news[i].serial);
    EXPECT_EQ(listener.news[i].handled, row.handled);
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(listener.times[i] - sent).count();
    EXPECT_GE(ms, row.fromMs);
    EXPECT_LE(ms, row.toMs);
  }
  EXPECT_EQ(answered, (std::vector<std::uint64_t>{press, release}));
  std::printf("[ %s ] answered:%s\n", row.name, AnswersSaid(listener, sent).c_str());
  // Left until it has answered what it was sent, where it was left.
  EXPECT_EQ(bus->Name(), row.handled ? "ibus" : "");
}

// The client's bound: 3 s on the clock, or as long as the input method works, up to 25 s. A key
// left is answered within a look (0.1 s) of its bound; the rest is room for a busy machine's waking,
// as for the display's own row on a stopped input method.
INSTANTIATE_TEST_SUITE_P(
    Rows, InputMethodComesAndGoesStandIn,
    ::testing::Values(StandIn{"WorksEightSeconds", true, false, false, 8000, 8000, 11000, true},
                      StandIn{"Stopped", true, true, false, 0, 2990, 5000, false},
                      StandIn{"SleepsWithoutAnswering", false, false, false, 0, 2990, 5000, false},
                      StandIn{"WorksWithACloseBehindItsKey", true, false, true, 0, 2990, 5000, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An input method whose bus the test plays, whose process the follower is to find: ibus named in
// its address file beside its daemon's pid, ibus in IBUS_ADDRESS alone (its process then the
// socket's peer, the process that listens on it: this test's own), or fcitx5 on a session bus of
// the test's that names `daemon` the process of fcitx5's connection.
class PlayedInputMethod {
 public:
  enum Kind { IbusInItsFile, IbusInTheEnvironment, Fcitx5OnTheSession };

  PlayedInputMethod(Kind kind, pid_t daemon)
      : kind_(kind), daemon_(daemon), home_(testsupport::TempDir("played-im")), env_(home_), played_(home_ + "/bus") {}

  // Starts the follower and serves it until it takes keys; empty, or what went wrong.
  std::string Start() {
    if (!played_.Listens()) return "the played bus does not listen";
    if (kind_ == IbusInItsFile) testsupport::WriteAddressFile(home_, played_.Address(), daemon_);
    if (kind_ == IbusInTheEnvironment) changes_.Set("IBUS_ADDRESS", played_.Address());
    if (kind_ == Fcitx5OnTheSession) {
      changes_.Set("GTK_IM_MODULE", "fcitx");
      changes_.Set("DBUS_SESSION_BUS_ADDRESS", played_.Address());
    }
    bus = InputMethodBus::Start(listener.Wake());
    peer_ = played_.Accept(testsupport::kRealWaitMs);
    if (peer_.fd < 0) return "the follower never connected";
    if (kind_ != Fcitx5OnTheSession) {
      if (!testsupport::PlayedBus::Serve(peer_)) return "no input context was asked for";
    } else if (std::string why = ServeFcitx5(); !why.empty()) {
      return why;
    }
    if (!AwaitName(*bus, kind_ == Fcitx5OnTheSession ? "fcitx5" : "ibus")) return "the follower took no keys";
    return {};
  }

  // A key's press sent, and read by the bus: its call's serial (0 where it never came).
  std::uint32_t Key() {
    sent = Clock::now();
    serial = bus->SendKey({'n', 57, 0, false, 0});
    for (const Clock::time_point start = Clock::now(); MsSince(start) < testsupport::kRealWaitMs;) {
      testsupport::PlayedBus::ReadFor(peer_, 20);
      for (const std::string& frame : testsupport::Frames(peer_.in))
        if (frame.find("ProcessKeyEvent") != std::string::npos) return testsupport::U32At(frame, 8);
    }
    return 0;
  }
  bool Answer(std::uint32_t call, bool handled) {
    return testsupport::PlayedBus::Send(peer_, testsupport::BooleanReturn(++replies_, call, handled));
  }
  // The time from the key's sending to its answer, within `ms`; -1 where none came.
  long long AnsweredAfter(int ms) {
    if (!listener.Gather(*bus, [&](const std::vector<ImNews>& news) { return Answers(news) >= 1; }, ms)) return -1;
    for (std::size_t i = 0; i < listener.news.size(); ++i)
      if (listener.news[i].kind == ImNews::Kind::KeyAnswered && listener.news[i].serial == serial)
        return std::chrono::duration_cast<std::chrono::milliseconds>(listener.times[i] - sent).count();
    return -1;
  }
  bool Handled() const {
    for (const ImNews& n : listener.news)
      if (n.kind == ImNews::Kind::KeyAnswered && n.serial == serial) return n.handled;
    return false;
  }
  void Forget() { listener.news.clear(), listener.times.clear(); }

  Listener listener;
  std::unique_ptr<InputMethodBus> bus;
  Clock::time_point sent{};
  std::uint64_t serial = 0;

 private:
  // The session bus's part and fcitx5's: the owner of its name, its input context and the process
  // of its connection.
  std::string ServeFcitx5() {
    if (!testsupport::PlayedBus::LetIn(peer_)) return "the follower was not let in";
    bool made = false, told = false;
    for (const Clock::time_point start = Clock::now(); !(made && told) && MsSince(start) < testsupport::kRealWaitMs;) {
      testsupport::PlayedBus::ReadFor(peer_, 20);
      for (const std::string& frame : testsupport::Frames(peer_.in)) {
        const testsupport::Field reply{5, 'u', {}, testsupport::U32At(frame, 8)};
        if (frame.find("GetNameOwner") != std::string::npos)
          testsupport::PlayedBus::Send(peer_, testsupport::Message(testsupport::kMethodReturn, ++replies_, {reply}, "s",
                                                                   testsupport::Wire().Text(":1.7").bytes));
        if (frame.find("CreateInputContext") != std::string::npos)
          made = testsupport::PlayedBus::Send(
              peer_, testsupport::Message(testsupport::kMethodReturn, ++replies_, {reply}, "o",
                                          testsupport::Wire().Text("/org/freedesktop/portal/inputcontext/1").bytes));
        if (frame.find("GetConnectionUnixProcessID") != std::string::npos)
          told = testsupport::PlayedBus::Send(
              peer_, testsupport::Message(testsupport::kMethodReturn, ++replies_, {reply}, "u",
                                          testsupport::Wire().U32(static_cast<std::uint32_t>(daemon_)).bytes));
      }
    }
    return made && told ? "" : "fcitx5's input context or its process was never asked for";
  }

  Kind kind_;
  pid_t daemon_;
  std::string home_;
  testsupport::Environment env_;
  ScopedEnvironment changes_;
  testsupport::PlayedBus played_;
  testsupport::Peer peer_;
  std::uint32_t replies_ = 4000;
};

// The process a key waits for is found whichever way the input method is reached: fcitx5's from
// the session bus, ibus's from its address file, or from its socket's peer where the environment
// names the address alone. Each is at work (a busy loop, or a thread of this process's spinning),
// so its key waits past the bound of one standing still, and is the input method's once answered.
TEST(InputMethodFollower, AKeyWaitsForTheProcessItWasSentTo) {
  if (testsupport::MachineId().empty()) GTEST_SKIP() << "this machine has no machine id, which names ibus's address file";
  std::atomic<bool> spinning{true};
  std::thread spin([&] {
    while (spinning) {
    }
  });
  const struct {
    const char* name;
    PlayedInputMethod::Kind kind;
  } rows[] = {{"fcitx5 on the session bus", PlayedInputMethod::Fcitx5OnTheSession},
              {"ibus in its address file", PlayedInputMethod::IbusInItsFile},
              {"ibus in the environment", PlayedInputMethod::IbusInTheEnvironment}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string home = testsupport::TempDir("busy-im");
    auto daemon = testsupport::ProcessNamedAsTheDaemon(home, "/bin/sh", {"-c", "while :; do :; done"});
    setpriority(PRIO_PROCESS, static_cast<id_t>(daemon->Pid()), 19);
    PlayedInputMethod im(row.kind, daemon->Pid());
    ASSERT_EQ(im.Start(), "");
    const std::uint32_t call = im.Key();
    ASSERT_NE(call, 0u) << "the key never reached the input method";
    EXPECT_EQ(im.AnsweredAfter(4000), -1) << "the key was left while its input method worked";
    ASSERT_TRUE(im.Answer(call, true));
    EXPECT_GE(im.AnsweredAfter(testsupport::kRealWaitMs), 4000);
    EXPECT_TRUE(im.Handled());
  }
  spinning = false;
  spin.join();
}

// Each key's wait on the input method is its own: work it did while no key waited gives a key
// sent later no more time. A key answered once its process was looked at, then the input method at
// work for 3 s and stopped, then a key it never answers: that key is left 3 s after it was sent.
TEST(InputMethodFollower, WorkWhileNoKeyWaitsCountsForNoKey) {
  if (testsupport::MachineId().empty()) GTEST_SKIP() << "this machine has no machine id, which names ibus's address file";
  const std::string home = testsupport::TempDir("idle-im");
  auto daemon = testsupport::ProcessNamedAsTheDaemon(home, "/bin/sh", {"-c", "while :; do :; done"});
  PlayedInputMethod im(PlayedInputMethod::IbusInItsFile, daemon->Pid());
  ASSERT_EQ(im.Start(), "");
  const std::uint32_t first = im.Key();
  ASSERT_NE(first, 0u);
  // Held ten looks' time, so that its process has been looked at: a look leaves nothing the test
  // could wait for.
  ASSERT_EQ(im.AnsweredAfter(1000), -1);
  ASSERT_TRUE(im.Answer(first, false));
  ASSERT_GE(im.AnsweredAfter(testsupport::kRealWaitMs), 0);
  // Its work is counted only where the kernel has given it some: waited for, not slept through.
  const auto ranMs = [&] {
    std::ifstream stat("/proc/" + std::to_string(daemon->Pid()) + "/schedstat");
    long long ran = 0;
    stat >> ran;
    return ran / 1000000;
  };
  const long long ranBefore = ranMs();
  ASSERT_TRUE(Eventually([&] { return ranMs() - ranBefore >= 3000; }, 3 * testsupport::kRealWaitMs));
  daemon->Signal(SIGSTOP);
  ASSERT_TRUE(Eventually([&] { return StateOf(daemon->Pid()) == 'T'; }, testsupport::kRealWaitMs));
  im.Forget();
  ASSERT_NE(im.Key(), 0u);
  const long long ms = im.AnsweredAfter(testsupport::kRealWaitMs);
  EXPECT_GE(ms, 2990);
  EXPECT_LE(ms, 5000);
  EXPECT_FALSE(im.Handled());
}

// An input method whose process has gone, with every process it started, will never answer: the
// key it holds is typed at once, as where its bus tells its close, though its socket stays open
// (held here by the played bus, as by a process that inherited it), not 3 s after it was sent as
// for one standing still.
TEST(InputMethodFollower, AKeyGoesAtOnceOnceItsInputMethodHasGone) {
  const std::string home = testsupport::TempDir("gone-im");
  // fcitx5's process named by the bus alone: nothing else tells the follower it went.
  auto daemon = testsupport::ProcessNamedAsTheDaemon(home, "/bin/sh", {"-c", "sleep 60 & while :; do :; done"});
  pid_t started = 0;
  ASSERT_TRUE(Eventually(
      [&] {
        std::ifstream children("/proc/" + std::to_string(daemon->Pid()) + "/task/" + std::to_string(daemon->Pid()) +
                               "/children");
        return static_cast<bool>(children >> started);
      },
      testsupport::kRealWaitMs));
  PlayedInputMethod im(PlayedInputMethod::Fcitx5OnTheSession, daemon->Pid());
  ASSERT_EQ(im.Start(), "");
  ASSERT_NE(im.Key(), 0u);
  daemon->Signal(SIGKILL);
  kill(started, SIGKILL);
  const Clock::time_point killed = Clock::now();
  ASSERT_TRUE(daemon->WaitEnd(testsupport::kRealWaitMs));
  ASSERT_GE(im.AnsweredAfter(testsupport::kRealWaitMs), 0);
  EXPECT_LT(MsSince(killed), 1000) << "the key waited on an input method that had gone";
  EXPECT_FALSE(im.Handled());
  EXPECT_EQ(im.bus->Name(), "") << "the input method that went is served still";
}

// With no input method to reach, a key is typed plainly at once: no session bus at all, or a
// session on which none runs.
// The process's processor time so far, in milliseconds.
double ProcessCpuMs() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_utime.tv_sec * 1e3 + use.ru_utime.tv_usec / 1e3 + use.ru_stime.tv_sec * 1e3 + use.ru_stime.tv_usec / 1e3;
}

TEST(InputMethodBusWithoutInputMethod, KeysAreTypedAtOnce) {
  struct Case {
    const char* name;
    bool session;
  };
  for (const Case& c : {Case{"no session bus", false}, Case{"a session bus with no input method", true}}) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment env;
    const std::string home = testsupport::TempDir("no-input-method");
    env.Set("XDG_CONFIG_HOME", home);
    env.Unset("IBUS_ADDRESS");
    env.Unset("XDG_RUNTIME_DIR");
    for (const char* v : {"GTK_IM_MODULE", "QT_IM_MODULE", "XMODIFIERS", "SDL_IM_MODULE"}) env.Unset(v);
    std::unique_ptr<Fcitx5> session;
    if (c.session) {
      session = std::make_unique<Fcitx5>();
      if (std::string why = session->Prepare(); !why.empty()) GTEST_SKIP() << why;
      session->Enter(env);
      env.Unset("GTK_IM_MODULE");
      env.Unset("QT_IM_MODULE");
      env.Unset("XMODIFIERS");
      env.Unset("SDL_IM_MODULE");
    } else {
      env.Unset("DBUS_SESSION_BUS_ADDRESS");
    }
    Listener listener;
    auto bus = InputMethodBus::Start(listener.Wake());
    bus->FocusIn();
    constexpr int kKeys = 1000;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kKeys; ++i) ASSERT_EQ(bus->SendKey({'n', 57, 0, (i & 1) != 0, 0}), 0u);
    const double each = MicrosecondsSince(start) / kKeys;
    std::printf("[ %s ] a key typed plainly after %.2f us\n", c.name, each);
    EXPECT_LT(each, 1000.0);
    EXPECT_EQ(bus->Name(), "");
    // Waiting for an input method costs nothing: the follower sleeps between its looks.
    const double cpuBefore = ProcessCpuMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LT(ProcessCpuMs() - cpuBefore, 100.0) << "the follower works while nothing comes";
  }
}

// Where the D-Bus library cannot be loaded, or lacks its functions, no input method serves: keys are
// typed plainly, without a word, and the follower still stops at once. The library is loaded on the
// follower's thread, never on the one that starts it. Each case is this test program run again,
// with a library path that puts one of the library's stand-ins first.
TEST(InputMethodBusWithoutItsLibrary, KeysAreTypedPlainlyWithoutAWord) {
  const fs::path notALibrary = testsupport::TempDir("dbus-not-a-library");
  ASSERT_TRUE(std::ofstream(notALibrary / "libdbus-1.so.3") << "no library\n");
  const struct {
    const char* what;
    std::string folder;
    const char* error;
    bool loads;  // its constructor runs, telling the thread that loaded it
  } cases[] = {
      {"a file that is no library", notALibrary.string(), "libdbus-1.so.3: ", false},
      {"a library without its functions", VW_DBUS_BINDS_NOTHING_DIR, "libdbus-1.so.3 has no dbus_", true},
  };
  auto read = [](const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = testsupport::TempDir("without-dbus");
    const fs::path loadedOn = folder / "loaded-on", said = folder / "stderr";
    const char* path = std::getenv("LD_LIBRARY_PATH");
    const std::vector<std::string> env = EnvironmentWith({
        {"LD_LIBRARY_PATH", c.folder + (path && *path ? std::string(":") + path : "")},
        {"VW_IM_WITHOUT_LIBRARY", "1"},
        {"VW_LOADED_ON_FILE", loadedOn.string()},
        {"XDG_CONFIG_HOME", folder.string()},
        {"IBUS_ADDRESS", ""},
    });
    const int saidFd = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(saidFd, 0);
    testsupport::Process follower(
        {fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=InputMethodBusWithoutItsLibrary.Follower"}, env,
        false, nullptr, saidFd);
    close(saidFd);
    ASSERT_TRUE(follower.Started());
    ASSERT_TRUE(follower.WaitEnd(testsupport::kRealWaitMs));
    const std::string out = follower.Output();
    EXPECT_EQ(follower.Status(), 0) << out;
    const std::size_t at = out.find("library: ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string error = out.substr(at, out.find('\n', at) - at);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(read(said), "");
    EXPECT_EQ(read(loadedOn), c.loads ? "input-method" : "");
  }
}

// The program each case above runs.
TEST(InputMethodBusWithoutItsLibrary, Follower) {
  if (!std::getenv("VW_IM_WITHOUT_LIBRARY"))
    GTEST_SKIP() << "a program of its own, run by KeysAreTypedPlainlyWithoutAWord";
  Listener listener;
  auto bus = InputMethodBus::Start(listener.Wake(), 50);
  bus->FocusIn();
  bus->SetCursorRect(10, 20, 1, 16);
  // Keys, and what the edit says besides, for longer than a follower with its library takes to
  // reach an input method on the test's machine.
  const Clock::time_point start = Clock::now();
  while (MsSince(start) < 300) {
    ASSERT_EQ(bus->SendKey({'n', 57, 0, false, 0}), 0u);
    bus->Reset();
    bus->SetCursorRect(10, 20, 1, 16);
    usleep(1000);
  }
  EXPECT_EQ(bus->Name(), "");
  ImNews news;
  EXPECT_FALSE(bus->TakeNews(news));
  const Clock::time_point stopping = Clock::now();
  bus.reset();
  EXPECT_LT(MsSince(stopping), 1000);
  // Asked once the follower has gone: it has tried the library by then, so it is not tried here.
  std::printf("library: %s\n", platform::dbus::LoadError().c_str());
}

TEST(InputMethodBusChoice, FollowsTheDesktopsSettings) {
  using platform::ImChoice;
  struct Case {
    std::map<std::string, std::string> env;
    ImChoice chosen;
  };
  const Case cases[] = {
      {{}, ImChoice::Either},
      {{{"GTK_IM_MODULE", "fcitx"}}, ImChoice::Fcitx},
      {{{"QT_IM_MODULE", "fcitx5"}}, ImChoice::Fcitx},
      {{{"XMODIFIERS", "@im=ibus"}}, ImChoice::Ibus},
      {{{"XMODIFIERS", "@im=fcitx"}}, ImChoice::Fcitx},
      {{{"GTK_IM_MODULE", "xim"}, {"XMODIFIERS", "@im=ibus"}}, ImChoice::Ibus},
      {{{"SDL_IM_MODULE", "ibus"}, {"GTK_IM_MODULE", "fcitx"}}, ImChoice::Ibus},
      {{{"GTK_IM_MODULE", "IBus"}}, ImChoice::Ibus},
      {{{"GTK_IM_MODULE", "xim"}, {"XMODIFIERS", "@im=none"}}, ImChoice::Either},
  };
  for (const Case& c : cases) {
    std::string described;
    for (const auto& [k, v] : c.env) described += k + "=" + v + " ";
    EXPECT_EQ(platform::ChooseInputMethod([&](const char* name) -> const char* {
                const auto it = c.env.find(name);
                return it == c.env.end() ? nullptr : it->second.c_str();
              }),
              c.chosen)
        << described;
  }
}

}  // namespace
