// What the desktop's input method, or an address that claims to be one, may do to the real program
// on an X server of the test's own: an input method that hangs (ibus's socket taking no one, fcitx5
// stopped in the middle of a composition) never holds the program's end, which SIGTERM brings
// within a second of its own time, leaving "cfg.ini" as it was; and an ibus address that is no
// local socket (one that runs a command, one on TCP), in the environment or in ibus's address
// file, is not followed: nothing is started, nothing is connected to, keys are typed plainly and
// the program says once that it takes no input method from it. A click behind a key an input
// method holds (at work on it, or stopped) waits no longer than a close would: the console's close
// box ends the program, and a dialog's 取消 closes it, within 3.5 s, while a key typed alone is
// still waited for as long as the input method works.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Display.h"
#include "tests/app/RealProgram.h"
#include "tests/support/Artifacts.h"
#include "tests/support/InputMethods.h"
#include "tests/support/PlayedBus.h"
#include "tests/support/X11.h"

namespace imsafety {
namespace {

using namespace realprogram;
using Rect = ScreenBox;
using testsupport::Fcitx5Session;
using testsupport::XServer;


// How soon, in its own time, the program must be gone after SIGTERM: the end waits on no device
// longer than half a second, and on an input method no longer than on a device. The sanitizers
// slow every step several times.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kEndMs = 4000;
#else
constexpr int kEndMs = 1000;
#endif

// While nothing serves, the program looks for ibus again every 2 s, and at once when a key comes:
// keys typed this far apart over this long span several such looks.
constexpr int kBetweenKeysMs = 2200;

// A value in a D-Bus address: bytes outside the few it allows as they are, escaped.
std::string AddressValue(const std::string& value) {
  std::string escaped;
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '/' || c == '.' || c == '*') {
      escaped += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      escaped += hex;
    }
  }
  return escaped;
}

// The machine's id as D-Bus reads it, which names ibus's address file; empty where there is none.
std::string MachineId() {
  for (const char* file : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
    std::ifstream in(file);
    std::string id;
    if (in >> id) return id;
  }
  return {};
}

// A Unix socket as a hung ibus-daemon leaves it: listening, never accepting. With its backlog
// `full`, a client's connect waits for as long as it is willing to; otherwise the connect is
// taken, and the greeting that follows is never answered.
class HungSocket {
 public:
  HungSocket(const fs::path& path, bool full) : path_(path) {
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (listener_ < 0 || path.string().size() >= sizeof a.sun_path) return;
    path.string().copy(a.sun_path, sizeof a.sun_path - 1);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, full ? 0 : 64) != 0)
      return;
    ready_ = !full;
    for (int i = 0; full && i < 64; ++i) {
      const int c = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (c < 0) return;
      if (connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        const int error = errno;
        close(c);
        ready_ = error == EAGAIN;
        return;
      }
      clients_.push_back(c);
    }
  }
  ~HungSocket() {
    for (int c : clients_) close(c);
    if (listener_ >= 0) close(listener_);
  }
  HungSocket(const HungSocket&) = delete;
  HungSocket& operator=(const HungSocket&) = delete;

  // Whether it listens, its backlog full where it was to be.
  bool Ready() const { return ready_; }
  // Whether a client has connected: taken, and held unanswered.
  bool Reached() {
    const int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (c < 0) return false;
    clients_.push_back(c);
    return true;
  }
  std::string Address() const { return "unix:path=" + AddressValue(path_.string()); }

 private:
  fs::path path_;
  int listener_ = -1;
  std::vector<int> clients_;
  bool ready_ = false;
};

// A TCP listener on the loopback that accepts nothing; whether any connection reached it.
class TcpListener {
 public:
  TcpListener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 16) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
      return;
    port_ = ntohs(a.sin_port);
  }
  ~TcpListener() {
    if (fd_ >= 0) close(fd_);
  }
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  int Port() const { return port_; }
  bool Reached() const {
    const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return false;
    close(c);
    return true;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The real program on an X server of its own, with a home of its own, the scene rename's name box
// holding the keyboard; how it ends on SIGTERM.
class InputMethodSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = MissingTools({"Xvfb", "xdotool", "xwd"}); !why.empty()) GTEST_SKIP() << why;
    if (std::string why = server.Start(true); !why.empty()) GTEST_SKIP() << why;
    folder = testsupport::TempDir("im-safety");
    ASSERT_FALSE(folder.empty());
    for (const char* sub : {"home", "config", "data", "cache"}) fs::create_directories(folder / sub);
  }

  void TearDown() override {
    if (program) {
      program->Signal(SIGKILL);
      program->WaitEnd(kPromptEndMs);
    }
    if (daemonPid > 0) {
      kill(daemonPid, SIGKILL);
      waitpid(daemonPid, nullptr, 0);
    }
    server.Stop();
    if (!exe.empty()) fs::remove_all(exe.parent_path());
  }

  const std::string& Display() const { return server.Name(); }
  void Xdotool(const std::string& command) const { Shell("DISPLAY=" + Display() + " xdotool " + command); }
  void Click(int x, int y) const {
    Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }

  // A desktop that names ibus as its input method, in the test's home, with no session bus;
  // `ibusAddress` as the environment gives it (empty: unset, so that the address file counts).
  std::vector<std::string> IbusDesktop(const std::string& ibusAddress) const {
    return Environment({{"DISPLAY", Display()},
                        {"WAYLAND_DISPLAY", ""},
                        {"SDL_VIDEODRIVER", ""},
                        {"VW_DISPLAY", ""},
                        {"HOME", (folder / "home").string()},
                        {"XDG_CONFIG_HOME", (folder / "config").string()},
                        {"XDG_DATA_HOME", (folder / "data").string()},
                        {"XDG_CACHE_HOME", (folder / "cache").string()},
                        {"XDG_RUNTIME_DIR", ""},
                        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + AddressValue((folder / "no-bus").string())},
                        {"IBUS_ADDRESS", ibusAddress},
                        {"GTK_IM_MODULE", "ibus"},
                        {"QT_IM_MODULE", "ibus"},
                        {"SDL_IM_MODULE", "ibus"},
                        {"XMODIFIERS", "@im=ibus"}});
  }

  // ibus's address file for the test's display, as a running daemon writes it.
  void WriteAddressFile(const std::string& address, pid_t pid) const {
    const std::string id = MachineId();
    ASSERT_FALSE(id.empty()) << "the machine has no id";
    const std::string display = Display();
    const std::string number = display.substr(display.rfind(':') + 1);
    const fs::path bus = folder / "config" / "ibus" / "bus";
    fs::create_directories(bus);
    std::ofstream(bus / (id + "-unix-" + number.substr(0, number.find('.'))))
        << "# This file is created by ibus-daemon, please do not modify it.\n"
        << "IBUS_ADDRESS=" << address << "\nIBUS_DAEMON_PID=" << pid << "\n";
  }

  // A live process of the test's own that the system names ibus-daemon, as the address file's pid
  // names the daemon: a link of that name to sleep.
  pid_t StartAnIbusDaemonOfOurs() {
    const fs::path link = folder / "bin" / "ibus-daemon";
    fs::create_directories(link.parent_path());
    std::error_code made;
    fs::create_symlink("/usr/bin/sleep", link, made);
    if (made) ADD_FAILURE() << "no link to sleep: " << made.message();
    // Exec'd through the shell, so that it keeps the signal that ends it with the test program.
    daemonPid = testsupport::StartTiedToThisProgram({"sh", "-c", "exec \"$0\" infinity", link.string()},
                                                    Environment({}));
    const std::string comm = "/proc/" + std::to_string(daemonPid) + "/comm";
    EXPECT_TRUE(Eventually(
        [&] {
          std::string name;
          std::ifstream(comm) >> name;
          return name == "ibus-daemon";
        },
        testsupport::kRealWaitMs))
        << "the process of ours is not named ibus-daemon";
    return daemonPid;
  }

  // The grid console on the desktop `env` describes.
  void StartTheProgram(const std::vector<std::string>& env) {
    exe = ProgramIn("im-safety", "[config]\r\nsoftwareChooseMode=1\r\nsoftwareType=1\r\n");
    program = std::make_unique<Process>(std::vector<std::string>{exe.string()}, env);
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(Eventually([&] { return (console = ConsoleWindow(Display())).width > 900; }, kStartMs))
        << program->Output();
  }

  // The scene rename opened from the console, its name box emptied and holding the keyboard.
  void OpenTheRename() {
    Click(console.x + kClientX + kRenameX, console.y + kClientY + kRenameY);
    Geometry dialog;
    ASSERT_TRUE(AwaitWindowBeside(Display(), console, dialog)) << "no rename " << program->Output();
    const int clientLeft = dialog.x + kFrame, clientTop = dialog.y + dialog.height - kFrame - kRenameClientHeight;
    box = {clientLeft + kNameBox.left, clientTop + kNameBox.top, clientLeft + kNameBox.right,
           clientTop + kNameBox.bottom};
    ok = {clientLeft + kOkX, clientTop + kOkY, 0, 0};
    Click(box.left + 40, (box.top + box.bottom) / 2);
    Xdotool("key End shift+Home BackSpace");
    ASSERT_TRUE(Eventually([&] { return Empty(); }, testsupport::kRealWaitMs)) << "the box was not emptied";
  }

  bool Empty() const { return ShowsNoText(Display(), box); }

  // Letters typed into the box show there.
  void TypeAndSee(const std::string& letters) {
    Xdotool("type --delay 40 " + letters);
    EXPECT_TRUE(Eventually([&] { return !Empty(); }, testsupport::kRealWaitMs)) << "the letters did not show";
  }

  // 修改 pressed: the rename stores the name and closes. The name it stored.
  std::string Store() {
    Click(ok.left, ok.top);
    EXPECT_TRUE(Eventually([&] { return ShownWindows(Display()).size() == 1; }, testsupport::kRealWaitMs))
        << "the rename did not close";
    return Section(exe.parent_path() / "cfg.ini", "scene")["scene1"];
  }

  // SIGTERM now: the program must be gone within kEndMs of its own time, through its own exit,
  // with "cfg.ini" as `before`. Its own time is the time from the request to its end but for what
  // its main thread, which runs the message loop and the end, spent ready to run and waiting for a
  // processor: a busy machine stretches that several times, while any wait the program makes
  // counts whole.
  void ExpectAPromptEndOnSigterm(const std::string& before) {
    // Waited for as long as any real wait, so that a hang is told from a late end.
    const SigtermEnd end = EndOnSigterm(*program, testsupport::kRealWaitMs);
    ASSERT_TRUE(end.ended) << "still running " << end.endedMs << " ms after SIGTERM\n" << program->Output();
    ASSERT_TRUE(program->WaitEnd(kPromptEndMs));
    std::printf("[ ended ] %lld ms after SIGTERM, %lld ms of them waiting for a processor\n", end.endedMs,
                end.waitedMs);
    EXPECT_LE(end.OwnMs(), kEndMs) << "the program ended " << end.endedMs << " ms after SIGTERM, " << end.waitedMs
                                   << " ms of them waiting for a processor";
    EXPECT_EQ(Describe(program->Status()), "exit status 0") << program->Output();
    EXPECT_EQ(program->Output().find("Sanitizer"), std::string::npos) << program->Output();
    program.reset();
    EXPECT_TRUE(Slurp(exe.parent_path() / "cfg.ini") == before) << "cfg.ini changed";
  }

  void SaveScreen(const std::string& name) const {
    testsupport::Screenshot shot = testsupport::GrabScreen(Display());
    if (shot.width > 0)
      platform::WritePng(testsupport::ArtifactPath("input-method-safety/" + name + ".png"), shot.pixels.data(),
                         shot.width, shot.height, shot.width);
  }

  XServer server;
  fs::path folder, exe;
  std::unique_ptr<Process> program;
  pid_t daemonPid = -1;
  Geometry console;
  Rect box, ok;
};

// An input method that hangs, and where the program meets it.
enum class Hung {
  IbusSocketInTheEnvironment,  // IBUS_ADDRESS names a socket that takes no one
  IbusSocketInTheAddressFile,  // so does the address file, its daemon alive
  IbusSocketThatNeverAnswers,  // IBUS_ADDRESS names a socket that takes a client and says nothing
  Fcitx5Stopped,               // fcitx5 stopped (SIGSTOP) while it composes, a key then waiting on it
};

std::string NameOf(Hung hung) {
  return hung == Hung::IbusSocketInTheEnvironment   ? "IbusSocketInTheEnvironment"
         : hung == Hung::IbusSocketInTheAddressFile ? "IbusSocketInTheAddressFile"
         : hung == Hung::IbusSocketThatNeverAnswers ? "IbusSocketThatNeverAnswers"
                                                    : "Fcitx5Stopped";
}
void PrintTo(Hung hung, std::ostream* out) { *out << NameOf(hung); }

class AHungInputMethod : public InputMethodSafety, public ::testing::WithParamInterface<Hung> {};

// Keys are typed plainly past an ibus that never answers its socket, or composed by fcitx5 until
// it stops; SIGTERM then ends the program promptly, through its own exit, leaving "cfg.ini" as it
// was.
TEST_P(AHungInputMethod, NeverHoldsTheProgramsEnd) {
  std::unique_ptr<HungSocket> socket;
  std::unique_ptr<Fcitx5Session> fcitx5;
  if (GetParam() == Hung::Fcitx5Stopped) {
    fcitx5 = std::make_unique<Fcitx5Session>();
    if (std::string why = fcitx5->Prepare(Display()); !why.empty()) GTEST_SKIP() << why;
    if (std::string why = fcitx5->Launch(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_NO_FATAL_FAILURE(StartTheProgram(fcitx5->ClientEnvironment({{"SDL_VIDEODRIVER", ""}, {"VW_DISPLAY", ""}})));
  } else {
    socket = std::make_unique<HungSocket>(folder / "ibus-hung", GetParam() != Hung::IbusSocketThatNeverAnswers);
    ASSERT_TRUE(socket->Ready()) << "the socket does not listen, or its backlog could not be filled";
    if (GetParam() != Hung::IbusSocketInTheAddressFile) {
      ASSERT_NO_FATAL_FAILURE(StartTheProgram(IbusDesktop(socket->Address())));
    } else {
      ASSERT_NO_FATAL_FAILURE(WriteAddressFile(socket->Address(), StartAnIbusDaemonOfOurs()));
      ASSERT_NO_FATAL_FAILURE(StartTheProgram(IbusDesktop("")));
    }
  }
  ASSERT_NO_FATAL_FAILURE(OpenTheRename());
  const std::string before = Slurp(exe.parent_path() / "cfg.ini");
  if (fcitx5) {
    ASSERT_TRUE(Eventually([&] { return fcitx5->CurrentInputMethod() == "pinyin"; }, testsupport::kRealWaitMs))
        << "fcitx5 gave the box no pinyin: " << fcitx5->DebugInfo();
    // On a busy machine its pinyin engine may load past the program's bound on an answer, and the
    // first keys are then typed as they are: the box is emptied and "ni" typed again until it
    // composes.
    const auto deadline = Clock::now() + std::chrono::milliseconds(2 * testsupport::kRealWaitMs);
    for (bool composing = false; !composing;) {
      if (Clock::now() >= deadline) {
        SaveScreen("fcitx5-not-composing");
        FAIL() << "fcitx5 composes nothing: " << fcitx5->DebugInfo();
      }
      // Not Escape, which would close the rename where nothing composes.
      Xdotool("key End shift+Home BackSpace");
      Eventually([&] { return Empty(); }, testsupport::kRealWaitMs / 4);
      Xdotool("type --delay 40 ni");
      composing = Eventually(
          [&] { return !Empty() && !ShownWindows(Display(), Fcitx5Session::kCandidatesClass).empty(); }, 5000);
    }
    fcitx5->Signal(SIGSTOP);
    // A key it will never answer: the program waits for its answer, within its bound, as SIGTERM
    // comes.
    Xdotool("key h");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } else {
    ASSERT_NO_FATAL_FAILURE(TypeAndSee("abc"));
    // SIGTERM then comes while the program waits there for an answer to its greeting.
    if (GetParam() == Hung::IbusSocketThatNeverAnswers) {
      ASSERT_TRUE(Eventually([&] { return socket->Reached(); }, testsupport::kRealWaitMs))
          << "the program never connected to the socket";
    }
  }
  ExpectAPromptEndOnSigterm(before);
}

INSTANTIATE_TEST_SUITE_P(InputMethodSafetyRealDisplay, AHungInputMethod,
                         ::testing::Values(Hung::IbusSocketInTheEnvironment, Hung::IbusSocketInTheAddressFile,
                                           Hung::IbusSocketThatNeverAnswers, Hung::Fcitx5Stopped),
                         [](const ::testing::TestParamInfo<Hung>& info) { return NameOf(info.param); });

// An ibus the test stands in for: its bus played on a socket of the test's own, its daemon a
// process of the test's by the daemon's name that works all along (a shell's busy loop at the
// lowest priority) or stands stopped. The bus answers each key not-handled at once, as an input
// method that composes nothing, until it is told to hold the keys: those it never answers, unless
// told to answer them.
class StandInIbus {
 public:
  // In `folder`, which holds its bus and its daemon's name.
  StandInIbus(const fs::path& folder, bool stopped) : bus_((folder / "bus").string()), stopped_(stopped) {
    daemon_ = testsupport::ProcessNamedAsTheDaemon(folder.string(), "/bin/sh", {"-c", "while :; do :; done"});
    setpriority(PRIO_PROCESS, static_cast<id_t>(daemon_->Pid()), 19);
    if (stopped) {
      daemon_->Signal(SIGSTOP);
      // A stop takes hold once the process runs to take it, which its low priority may put off.
      Eventually([&] { return StateOf(daemon_->Pid()) == 'T'; }, testsupport::kRealWaitMs);
    }
    thread_ = std::thread([this] { Play(); });
  }
  ~StandInIbus() {
    stop_ = true;
    thread_.join();
    daemon_->Signal(SIGKILL);
  }
  StandInIbus(const StandInIbus&) = delete;
  StandInIbus& operator=(const StandInIbus&) = delete;

  // Ready for the program: its bus listens and its daemon stands as asked.
  bool Ready() const { return bus_.Listens() && (StateOf(daemon_->Pid()) == 'T') == stopped_; }
  std::string Address() const { return "unix:path=" + AddressValue(bus_.Address().substr(10)); }
  pid_t Pid() const { return daemon_->Pid(); }

  // Whether an input context was made and told it has the focus.
  bool Focused() const { return focused_; }
  // Keys answered at once so far, and keys held unanswered.
  int Answered() const { return answered_; }
  int Held() const { return held_; }
  void Hold() { holding_ = true; }
  // The keys held are answered not-handled, and every key after them at once.
  void AnswerHeld() { holding_ = false; }

  // A process's state as the kernel tells it ('T': stopped); 0 where it has gone.
  static char StateOf(pid_t pid) {
    const std::string text = Slurp("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : 0;
  }

 private:
  void Play() {
    testsupport::Peer peer;
    while (!stop_ && peer.fd < 0) peer = bus_.Accept(100);
    if (stop_ || !testsupport::PlayedBus::Serve(peer)) return;
    std::vector<std::uint32_t> held;
    std::uint32_t serial = 3000;
    for (char byte; !stop_;) {
      testsupport::PlayedBus::ReadFor(peer, 20);
      // The program has gone.
      if (recv(peer.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) return;
      for (const std::string& frame : testsupport::Frames(peer.in)) {
        if (frame.find("FocusIn") != std::string::npos) focused_ = true;
        if (frame.find("ProcessKeyEvent") == std::string::npos) continue;
        if (holding_) {
          held.push_back(testsupport::U32At(frame, 8));
          ++held_;
        } else {
          testsupport::PlayedBus::Send(peer, testsupport::BooleanReturn(++serial, testsupport::U32At(frame, 8), false));
          ++answered_;
        }
      }
      if (!holding_)
        for (const std::uint32_t call : std::exchange(held, {}))
          testsupport::PlayedBus::Send(peer, testsupport::BooleanReturn(++serial, call, false));
    }
  }

  testsupport::PlayedBus bus_;
  bool stopped_;
  std::unique_ptr<testsupport::Process> daemon_;
  std::atomic<bool> stop_{false}, focused_{false}, holding_{false};
  std::atomic<int> answered_{0}, held_{0};
  std::thread thread_;
};

// What comes behind the key the stand-in holds: a click on the console's close box, a click on the
// rename's 取消, or nothing.
enum class Behind { CloseBox, Cancel, Nothing };

struct HeldKey {
  const char* name;
  bool stopped;
  Behind behind;
};

void PrintTo(const HeldKey& row, std::ostream* out) { *out << row.name; }

class AKeyAnInputMethodHolds : public InputMethodSafety, public ::testing::WithParamInterface<HeldKey> {};

// How long a click may wait on an input method, whatever it does: the 3 s the program gives a key a
// click waits behind, and room for the click's own way and the program's end.
constexpr int kClickMs = 3500;

// A key the input method holds, unanswered, in the console's scene box or the rename's name box; a
// click behind it goes within 3.5 s, in the program's own time, whether the input method works on
// the key or stands stopped; a key alone is waited for while it works, and typed once answered.
TEST_P(AKeyAnInputMethodHolds, AClickBehindItWaitsNoLongerThanAClose) {
  const HeldKey& row = GetParam();
  if (MachineId().empty()) GTEST_SKIP() << "this machine has no machine id, which names ibus's address file";
  fs::create_directories(folder / "stand-in");
  StandInIbus ibus(folder / "stand-in", row.stopped);
  ASSERT_TRUE(ibus.Ready()) << "the stand-in's bus does not listen, or its daemon did not stop";
  ASSERT_NO_FATAL_FAILURE(WriteAddressFile(ibus.Address(), ibus.Pid()));
  ASSERT_NO_FATAL_FAILURE(StartTheProgram(IbusDesktop("")));
  Geometry dialog;
  if (row.behind == Behind::CloseBox) {
    // The console's scene box.
    box = {console.x + 772, console.y + 446, console.x + 975, console.y + 466};
    Click(box.left + 40, (box.top + box.bottom) / 2);
    Xdotool("key End shift+Home BackSpace");
    ASSERT_TRUE(Eventually([&] { return Empty(); }, testsupport::kRealWaitMs)) << "the box was not emptied";
  } else {
    ASSERT_NO_FATAL_FAILURE(OpenTheRename());
    for (const Geometry& g : ShownWindows(Display()))
      if (g.window != console.window) dialog = g;
  }
  // The input method serves the box once a key typed there has reached it.
  ASSERT_TRUE(Eventually(
      [&] {
        if (!ibus.Focused()) return false;
        Xdotool("key End");
        return Eventually([&] { return ibus.Answered() > 0; }, 500);
      },
      testsupport::kRealWaitMs))
      << "the program never gave the box to the stand-in " << program->Output();

  ibus.Hold();
  Xdotool("key h");
  ASSERT_TRUE(Eventually([&] { return ibus.Held() > 0; }, testsupport::kRealWaitMs)) << "the key never reached it";
  // The click's way runs through two of the program's threads: the input method's follower gives
  // the key up, the main thread then takes the click. What either waited for a processor meanwhile
  // is the machine's time, not the program's.
  const auto waitedNs = [&] {
    long long ns = MainThreadTimes(program->Pid()).waitedNs;
    const std::string tasks = "/proc/" + std::to_string(program->Pid()) + "/task";
    std::error_code error;
    for (const fs::directory_entry& task : fs::directory_iterator(tasks, error)) {
      std::string comm;
      std::getline(std::ifstream(task.path() / "comm"), comm);
      long long ran = 0, waited = 0;
      if (comm == "input-method" && std::ifstream(task.path() / "schedstat") >> ran >> waited) ns += waited;
    }
    return ns;
  };
  const long long waitedAtTheClick = waitedNs();
  const Clock::time_point clicked = Clock::now();
  // The time since the click, less what those threads spent waiting for a processor meanwhile.
  const auto ownMs = [&] {
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - clicked).count();
    const long long waited = (waitedNs() - waitedAtTheClick) / 1000000;
    std::printf("[ %s ] %lld ms after the click, %lld ms of them waiting for a processor\n", row.name, ms, waited);
    return ms - waited;
  };
  // The program's windows shown, counted by one query: each poll of the screen spawns tools, which
  // take long on a busy machine.
  const auto windowsShown = [&] {
    const std::string found = Shell("DISPLAY=" + Display() + " xdotool search --onlyvisible --class '" +
                                    std::string(kWindowClass) + "'");
    return std::count(found.begin(), found.end(), '\n');
  };
  switch (row.behind) {
    case Behind::CloseBox: {
      bool stopped = false;
      BeginWayOut(WayOut::CloseBox, *program, server, console, stopped);
      // The click is answered once the console goes; the end after it is the end's own, whose
      // bound is another row's (a sanitizer's leak check alone takes a second of it).
      ASSERT_TRUE(Eventually([&] { return windowsShown() == 0; }, testsupport::kRealWaitMs))
          << "the close box did not close the console";
      EXPECT_LE(ownMs(), kClickMs);
      ASSERT_TRUE(program->WaitEnd(kPromptEndMs)) << "the program did not end";
      EXPECT_EQ(Describe(program->Status()), "exit status 0") << program->Output();
      break;
    }
    case Behind::Cancel:
      Click(dialog.x + dialog.width - kCancelFromRight, dialog.y + dialog.height - kCancelFromBottom);
      ASSERT_TRUE(Eventually([&] { return windowsShown() == 1; }, testsupport::kRealWaitMs))
          << "取消 did not close the rename";
      EXPECT_LE(ownMs(), kClickMs);
      break;
    case Behind::Nothing:
      // Past the 3 s a key is given on an input method standing still: held while it works.
      EXPECT_FALSE(Eventually([&] { return !Empty(); }, 5000)) << "the key was typed while the input method worked";
      ibus.AnswerHeld();
      EXPECT_TRUE(Eventually([&] { return !Empty(); }, testsupport::kRealWaitMs)) << "the key answered was not typed";
      break;
  }
  EXPECT_EQ(program->Output().find("Sanitizer"), std::string::npos) << program->Output();
}

INSTANTIATE_TEST_SUITE_P(InputMethodSafetyRealDisplay, AKeyAnInputMethodHolds,
                         ::testing::Values(HeldKey{"WorkingThenTheCloseBox", false, Behind::CloseBox},
                                           HeldKey{"StoppedThenTheCloseBox", true, Behind::CloseBox},
                                           HeldKey{"WorkingThenCancel", false, Behind::Cancel},
                                           HeldKey{"StoppedThenCancel", true, Behind::Cancel},
                                           HeldKey{"WorkingAlone", false, Behind::Nothing}),
                         [](const ::testing::TestParamInfo<HeldKey>& info) { return std::string(info.param.name); });

// An ibus address that is no local socket, and where the program finds it.
struct NoSocket {
  const char* name;
  bool tcp;  // otherwise unixexec: a command to run
  enum { InTheEnvironment, FileWithPidOne, FileWithOurPid } where;
};

void PrintTo(const NoSocket& c, std::ostream* out) { *out << c.name; }

class AnAddressThatIsNoSocket : public InputMethodSafety, public ::testing::WithParamInterface<NoSocket> {};

// Nothing the address names is started or connected to, whether it stands in the environment or
// in the address file beside the pid of a process that is not ours (pid 1) or of one of ours that
// the system names ibus-daemon; keys typed over several of the program's looks for ibus land
// plainly, and the program says once, not at each look, that it takes no input method from it.
TEST_P(AnAddressThatIsNoSocket, StartsNothingReachesNothingAndKeysAreTypedPlainly) {
  const NoSocket c = GetParam();
  const fs::path marker = folder / "started";
  TcpListener listener;
  ASSERT_GT(listener.Port(), 0) << "no listener on the loopback";
  const std::string address = c.tcp ? "tcp:host=127.0.0.1,port=" + std::to_string(listener.Port())
                                    : "unixexec:path=/usr/bin/touch,argv1=" + AddressValue(marker.string());
  if (c.where == NoSocket::InTheEnvironment) {
    ASSERT_NO_FATAL_FAILURE(StartTheProgram(IbusDesktop(address)));
  } else {
    const pid_t pid = c.where == NoSocket::FileWithPidOne ? 1 : StartAnIbusDaemonOfOurs();
    ASSERT_NO_FATAL_FAILURE(WriteAddressFile(address, pid));
    ASSERT_NO_FATAL_FAILURE(StartTheProgram(IbusDesktop("")));
  }
  ASSERT_NO_FATAL_FAILURE(OpenTheRename());
  // A key that comes while nothing serves has the program look for ibus at once.
  for (const char* letter : {"a", "b", "c"}) {
    Xdotool("key " + std::string(letter));
    std::this_thread::sleep_for(std::chrono::milliseconds(kBetweenKeysMs));
  }
  EXPECT_FALSE(fs::exists(marker)) << "the address's command was run";
  EXPECT_FALSE(listener.Reached()) << "the program connected to the address";
  EXPECT_EQ(Store(), "abc") << "the keys were not typed plainly";

  // The program says so once, in whatever words, naming the input method (or ibus) and the address.
  int said = 0;
  std::string output = program->Output();
  std::transform(output.begin(), output.end(), output.begin(), [](unsigned char ch) { return std::tolower(ch); });
  for (std::size_t at = 0; at < output.size();) {
    std::size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(at, end - at);
    said += (line.find("ibus") != std::string::npos || line.find("input method") != std::string::npos) &&
            line.find("address") != std::string::npos;
    at = end + 1;
  }
  // A file whose daemon is none of ours names no running daemon, and may go unread.
  if (c.where == NoSocket::FileWithPidOne)
    EXPECT_LE(said, 1) << program->Output();
  else
    EXPECT_EQ(said, 1) << program->Output();

  program->Signal(SIGTERM);
  EXPECT_TRUE(program->WaitEnd(kPromptEndMs)) << "still running " << kPromptEndMs << " ms after SIGTERM";
  EXPECT_EQ(program->Output().find("Sanitizer"), std::string::npos) << program->Output();
  program.reset();
  EXPECT_FALSE(fs::exists(marker)) << "the address's command was run";
}

INSTANTIATE_TEST_SUITE_P(InputMethodSafetyRealDisplay, AnAddressThatIsNoSocket,
                         ::testing::Values(NoSocket{"UnixexecInTheEnvironment", false, NoSocket::InTheEnvironment},
                                           NoSocket{"UnixexecInTheFileWithPidOne", false, NoSocket::FileWithPidOne},
                                           NoSocket{"UnixexecInTheFileWithOurPid", false, NoSocket::FileWithOurPid},
                                           NoSocket{"TcpInTheEnvironment", true, NoSocket::InTheEnvironment},
                                           NoSocket{"TcpInTheFileWithPidOne", true, NoSocket::FileWithPidOne},
                                           NoSocket{"TcpInTheFileWithOurPid", true, NoSocket::FileWithOurPid}),
                         [](const ::testing::TestParamInfo<NoSocket>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace imsafety
