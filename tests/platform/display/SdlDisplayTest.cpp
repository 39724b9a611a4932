// The sdl backend against a real X server: Xvfb started here unless a desktop is already there,
// real input from xdotool, and the server's own screenshots from xwd.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <fontconfig/fontconfig.h>

#include "platform/display/Display.h"
#include "platform/display/InputMethodBus.h"
#include "platform/display/X11Native.h"
#include "platform/system/Clock.h"
#include "platform/system/Pauses.h"
#include "tests/support/Artifacts.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/X11.h"

extern char** environ;

namespace {

using namespace platform;
using testsupport::OnPath;
using testsupport::ParseXwd;
using testsupport::Screenshot;
using testsupport::Shell;
using testsupport::XServer;
using Clock = std::chrono::steady_clock;

// A backing store with a pattern that shows any misplaced or shifted pixel.
struct Pattern {
  std::vector<std::uint32_t> pixels;
  PixelBuffer pb;
  Pattern(int w, int h, std::uint32_t base) : pixels(static_cast<std::size_t>(w) * h) {
    pb = {pixels.data(), w, h, w};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pb.At(x, y) = base ^ static_cast<std::uint32_t>(((x / 8 + y / 8) % 2) * 0x3F3F3F + x % 8 * 4);
  }
};

// What memory a window's pixels were made in: the file in memory passed to the server, a System V
// segment it attached, or the process's own.
enum class Held { File, Segment, Own };

Held HeldIn(const void* p) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    unsigned long from = 0, to = 0;
    char permissions[5] = {};
    if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, permissions) != 3 ||
        reinterpret_cast<unsigned long>(p) < from || reinterpret_cast<unsigned long>(p) >= to)
      continue;
    if (permissions[3] != 's') return Held::Own;
    return line.find("/memfd:") != std::string::npos ? Held::File
           : line.find("/SYSV") != std::string::npos ? Held::Segment
                                                     : Held::Own;
  }
  return Held::Own;
}

const char* HeldName(Held held) {
  return held == Held::File ? "a file in memory" : held == Held::Segment ? "a System V segment" : "its own memory";
}

class SdlWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    skip_ = new std::string(testsupport::StartForRealWindows(server_));
  }
  static void TearDownTestSuite() {
    server_.Stop();
    delete skip_;
    skip_ = nullptr;
  }

  void SetUp() override {
    if (!skip_->empty()) GTEST_SKIP() << "real-window tests skipped: " << *skip_;
    display_ = CreateSdlDisplay();
    Shell("xdotool mousemove 1 1");
  }

  SurfaceId Show(const ScreenRect& r, const Pattern& p, const SurfaceFlags& flags = {}) {
    SurfaceId id = display_->CreateSurface(r, flags);
    display_->Present(id, p.pb, {{0, 0, r.Width(), r.Height()}});
    display_->SetVisible(id, true);
    return id;
  }

  // Drains input into `seen` until `done` holds or the time is up.
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = testsupport::kRealWaitMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      InputEvent e;
      while (display_->Poll(e)) seen_.push_back(e);
      if (done()) return true;
      if (Clock::now() >= deadline) return false;
      display_->Wait(20);
    }
  }

  Screenshot Grab() {
    Screenshot shot;
    ParseXwd(Shell("xwd -root -silent"), shot);
    return shot;
  }

  // True when the screen shows `p` with its top-left at (left, top), checked at every pixel.
  static bool Shows(const Screenshot& shot, const Pattern& p, int left, int top) {
    if (shot.pixels.empty()) return false;
    for (int y = 0; y < p.pb.height; ++y)
      for (int x = 0; x < p.pb.width; ++x)
        if (shot.At(left + x, top + y) != (p.pb.At(x, y) & 0xFFFFFF)) return false;
    return true;
  }

  // Leaves the last screenshot behind when the screen never matched, to see what went wrong.
  bool ScreenShows(const Pattern& p, int left, int top) {
    Screenshot shot;
    if (PumpUntil([&] { return Shows(shot = Grab(), p, left, top); })) return true;
    if (!shot.pixels.empty())
      WritePng(testsupport::ArtifactPath("sdl-mismatch.png"), shot.pixels.data(), shot.width, shot.height, shot.width);
    ADD_FAILURE() << "the screen never showed the pattern; last screenshot in sdl-mismatch.png; SDL drives "
                  << SDL_GetCurrentVideoDriver() << " on DISPLAY " << std::getenv("DISPLAY");
    return false;
  }

  const InputEvent* Find(InputKind kind) const {
    for (const InputEvent& e : seen_)
      if (e.kind == kind) return &e;
    return nullptr;
  }

  void Click(int x, int y) {
    seen_.clear();
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    ASSERT_TRUE(PumpUntil([&] { return Find(InputKind::MouseUp) != nullptr; })) << "no click at " << x << "," << y;
  }

  // A pause of the real clock on the window thread: ten minutes that must be cut short when
  // `ends`, else a second slept out. Pauses are resumed afterwards.
  void PauseOnThisThread(bool ends) {
    const std::uint32_t pauseMs = ends ? 600'000 : 1'000;
    const auto start = Clock::now();
    CurrentClock().Sleep(pauseMs);
    const auto slept = Clock::now() - start;
    if (ends)
      EXPECT_LT(slept, std::chrono::seconds(5));
    else
      EXPECT_GE(slept, std::chrono::milliseconds(pauseMs));
    EXPECT_EQ(PausesEnded(), ends);
    ResumePauses();
  }

  void ShowsItsPixels(Held expected);

  static XServer server_;
  static std::string* skip_;
  std::unique_ptr<Display> display_;
  std::vector<InputEvent> seen_;
};

XServer SdlWindows::server_;
std::string* SdlWindows::skip_ = nullptr;

TEST_F(SdlWindows, TwoSurfacesShowTheirPixelsAndTakeTheirClicks) {
  Pattern a(200, 150, 0xC03020), b(160, 120, 0x2060C0);
  SurfaceId ida = Show({100, 100, 300, 250}, a);
  SurfaceId idb = Show({400, 120, 560, 240}, b);
  ASSERT_TRUE(ScreenShows(a, 100, 100));
  ASSERT_TRUE(ScreenShows(b, 400, 120));
  if (server_.Own()) {
    Screenshot shot = Grab();
    WritePng(testsupport::ArtifactPath("sdl-two-windows.png"), shot.pixels.data(), shot.width, shot.height, shot.width);
  }

  struct Case {
    int x, y;
    SurfaceId surface;
  } cases[] = {{150, 160, ida}, {555, 235, idb}, {100, 100, ida}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Click(c.x, c.y);
    const InputEvent* down = Find(InputKind::MouseDown);
    const InputEvent* up = Find(InputKind::MouseUp);
    ASSERT_TRUE(down && up);
    for (const InputEvent* e : {down, up}) {
      EXPECT_EQ(e->surface, c.surface);
      EXPECT_EQ(e->x, c.x);
      EXPECT_EQ(e->y, c.y);
      EXPECT_EQ(e->button, kButtonLeft);
    }
  }

  // Leaving for the bare desktop is a move over no surface, as on the headless screen.
  seen_.clear();
  Shell("xdotool mousemove 700 600");
  auto offAll = [&] {
    for (const InputEvent& e : seen_)
      if (e.kind == InputKind::MouseMove && e.surface == 0) return &e;
    return static_cast<const InputEvent*>(nullptr);
  };
  ASSERT_TRUE(PumpUntil([&] { return offAll() != nullptr; }));
  EXPECT_EQ(offAll()->x, 700);
  EXPECT_EQ(offAll()->y, 600);

  // Only the dirty rectangle is sent: a stale pixel outside it stays as it was on screen.
  Pattern changed(200, 150, 0x10A040);
  changed.pb.At(0, 0) = 0x123456;
  display_->Present(ida, changed.pb, {{100, 50, 200, 150}});
  Pattern expect = a;
  expect.pb.pixels = expect.pixels.data();
  for (int y = 50; y < 150; ++y)
    for (int x = 100; x < 200; ++x) expect.pb.At(x, y) = changed.pb.At(x, y);
  EXPECT_TRUE(ScreenShows(expect, 100, 100));
}

TEST_F(SdlWindows, MovedAndRestackedWindowsAreWhereTheBackendSays) {
  Pattern a(200, 150, 0xC03020), b(200, 150, 0x2060C0);
  SurfaceId ida = Show({100, 100, 300, 250}, a);
  SurfaceId idb = Show({400, 100, 600, 250}, b);
  ASSERT_TRUE(ScreenShows(b, 400, 100));

  display_->SetBounds(idb, {150, 180, 350, 330});  // over a, as the newest window
  ASSERT_TRUE(ScreenShows(b, 150, 180));
  Click(160, 190);
  EXPECT_EQ(Find(InputKind::MouseDown)->surface, idb);

  display_->Restack({ida, idb});
  Screenshot shot;
  ASSERT_TRUE(PumpUntil([&] { shot = Grab(); return Shows(shot, a, 100, 100); }));
  EXPECT_EQ(shot.At(349, 329), b.pb.At(199, 149) & 0xFFFFFFu);
  Click(160, 190);
  EXPECT_EQ(Find(InputKind::MouseDown)->surface, ida);

  // A shape with a hole over the overlap lets b through, to the eye and the mouse.
  const std::uint32_t aThere = a.pb.At(60, 90) & 0xFFFFFF, bThere = b.pb.At(10, 10) & 0xFFFFFF;
  display_->SetShape(ida, {{0, 0, 200, 80}, {0, 80, 50, 150}});
  ASSERT_TRUE(PumpUntil([&] { return Grab().At(160, 190) == bThere; }));
  Click(160, 190);
  EXPECT_EQ(Find(InputKind::MouseDown)->surface, idb);
  Click(120, 120);
  EXPECT_EQ(Find(InputKind::MouseDown)->surface, ida);

  // Colour-keyed pixels are cut out the same way.
  display_->SetShape(ida, {});
  ASSERT_TRUE(PumpUntil([&] { return Grab().At(160, 190) == aThere; }));
  LayerAttributes key;
  key.layered = key.useColorKey = true;
  key.colorKey = 0x00FF00;
  display_->SetLayer(ida, key);
  Pattern keyed = a;
  keyed.pb.pixels = keyed.pixels.data();
  for (int y = 80; y < 150; ++y)
    for (int x = 50; x < 200; ++x) keyed.pb.At(x, y) = 0x00FF00;
  display_->Present(ida, keyed.pb, {{0, 0, 200, 150}});
  ASSERT_TRUE(PumpUntil([&] { shot = Grab(); return shot.At(160, 190) == bThere; }));
  WritePng(testsupport::ArtifactPath("sdl-colour-key.png"), shot.pixels.data(), shot.width, shot.height, shot.width);
  Click(120, 120);
  EXPECT_EQ(Find(InputKind::MouseDown)->surface, ida);
  Click(160, 190);
  EXPECT_EQ(Find(InputKind::MouseDown)->surface, idb);

  // A move by somebody else is reported; the backend's own moves are not.
  seen_.clear();
  Shell("xdotool mousemove 170 200");
  std::string under = Shell("xdotool getmouselocation --shell");
  std::size_t at = under.find("WINDOW=");
  ASSERT_NE(at, std::string::npos);
  Shell("xdotool windowmove " + under.substr(at + 7, under.find('\n', at) - at - 7) + " 500 400");
  ASSERT_TRUE(PumpUntil([&] { return Find(InputKind::Moved) != nullptr; }));
  EXPECT_EQ(Find(InputKind::Moved)->surface, idb);
  EXPECT_EQ(Find(InputKind::Moved)->x, 500);
  EXPECT_EQ(Find(InputKind::Moved)->y, 400);

  display_->SetVisible(idb, false);
  display_->DestroySurface(ida);
  shot = Grab();
  ASSERT_FALSE(shot.pixels.empty());
  EXPECT_NE(shot.At(160, 190), b.pb.At(10, 10) & 0xFFFFFFu);
}

TEST_F(SdlWindows, KeysAndTextReachTheFocusedSurface) {
  Pattern a(120, 80, 0x808080);
  SurfaceId id = Show({50, 50, 170, 130}, a);
  ASSERT_TRUE(ScreenShows(a, 50, 50));
  display_->Activate(id);
  ASSERT_TRUE(PumpUntil([&] { return Find(InputKind::FocusIn) != nullptr; }));
  seen_.clear();
  Shell("xdotool key shift+a Right KP_Enter");
  ASSERT_TRUE(PumpUntil([&] {
    int ups = 0;
    for (const InputEvent& e : seen_) ups += e.kind == InputKind::KeyUp;
    return ups >= 4;
  }));
  struct Want {
    unsigned vk;
    bool extended;
  };
  std::vector<Want> downs;
  // What the layout types comes with each key press, and with nothing else: no text of its own.
  std::string text;
  for (const InputEvent& e : seen_) {
    EXPECT_EQ(e.surface, id);
    if (e.kind == InputKind::KeyDown) {
      downs.push_back({e.vk, e.extended});
      EXPECT_TRUE(e.layoutTyped);
      text += e.text;
    }
    EXPECT_NE(e.kind, InputKind::Text) << e.text;
    if (e.kind == InputKind::KeyDown && e.vk == 'A') {
      EXPECT_EQ(e.scanCode, 0x1Eu);
      EXPECT_TRUE(e.modifiers & kModShift);
    }
  }
  ASSERT_EQ(downs.size(), 4u);
  EXPECT_EQ(downs[0].vk, 0xA0u);  // left Shift
  EXPECT_EQ(downs[1].vk, unsigned{'A'});
  EXPECT_EQ(downs[2].vk, 0x27u);  // Right, an extended key
  EXPECT_TRUE(downs[2].extended);
  EXPECT_EQ(downs[3].vk, 0x0Du);  // keypad Enter: Return, extended
  EXPECT_TRUE(downs[3].extended);
  EXPECT_EQ(text, "A");
}

// A key held when another program takes the keyboard goes up: its release goes to that program,
// and a window that kept it down would read every later key and click as a chord with it.
TEST_F(SdlWindows, AKeyHeldWhenTheKeyboardLeavesGoesUp) {
  Pattern a(120, 80, 0x808080);
  SurfaceId id = Show({50, 50, 170, 130}, a);
  ASSERT_TRUE(ScreenShows(a, 50, 50));
  display_->Activate(id);
  ASSERT_TRUE(PumpUntil([&] { return Find(InputKind::FocusIn) != nullptr; }));
  seen_.clear();
  Shell("xdotool keydown a");
  auto heard = [&](InputKind kind) {
    return std::any_of(seen_.begin(), seen_.end(), [&](const InputEvent& e) { return e.kind == kind && e.vk == 'A'; });
  };
  ASSERT_TRUE(PumpUntil([&] { return heard(InputKind::KeyDown); }));
  {
    testsupport::ScreenGrab other(true);
    ASSERT_TRUE(other.Running());
    EXPECT_TRUE(PumpUntil([&] { return heard(InputKind::KeyUp); })) << "the key held stayed down";
    Shell("xdotool keyup a");
  }
}

// Without a window manager SDL gives a window the keyboard as it maps it. Once the window goes the
// keyboard goes back to the pointer's window, as the server had it before, not to nothing, where
// no key reaches any program: for a window shown, and for one shown and activated.
TEST_F(SdlWindows, WithoutAManagerTheKeyboardGoesBackToThePointersWindowOnceAWindowGoes) {
  if (server_.Managed()) GTEST_SKIP() << "a window manager puts the keyboard where its own rules say";
  constexpr unsigned long kPointerRoot = 1;
  for (const bool activated : {false, true}) {
    SCOPED_TRACE(activated ? "shown and activated" : "shown");
    Pattern a(120, 80, 0x30A060);
    SurfaceId id = Show({200, 200, 320, 280}, a);
    ASSERT_TRUE(ScreenShows(a, 200, 200));
    if (activated) display_->Activate(id);
    ASSERT_TRUE(PumpUntil([&] { return testsupport::FocusedWindow() > kPointerRoot; })) << "the window never took the keyboard";
    display_->DestroySurface(id);
    EXPECT_TRUE(PumpUntil([&] { return testsupport::FocusedWindow() == kPointerRoot; }))
        << "the keyboard is left on " << testsupport::FocusedWindow();
  }
}

TEST_F(SdlWindows, DesktopServices) {
  if (server_.Own()) {
    EXPECT_EQ(display_->ScreenBounds(), (ScreenRect{0, 0, XServer::kWidth, XServer::kHeight}));
    EXPECT_EQ(display_->WorkArea(), (ScreenRect{0, 0, XServer::kWidth, XServer::kHeight}));
    EXPECT_FALSE(display_->SupportsTranslucency());  // no compositor on a bare X server
  }
  display_->SetClipboardText("矩阵 1→2");
  EXPECT_EQ(display_->ClipboardText(), "矩阵 1→2");
  display_->WarpMouse(321, 234);
  int x = 0, y = 0;
  display_->GetMousePosition(x, y);
  EXPECT_EQ(x, 321);
  EXPECT_EQ(y, 234);
  for (CursorShape shape : {CursorShape::SizeWE, CursorShape::Hidden, CursorShape::Help, CursorShape::Arrow})
    display_->SetCursor(shape);
  display_->Beep(platform::BeepSound{});  // silent where there is no audio device, never blocking
}

// The monitors a desktop splits the screen into (SDL lists its outputs only), the primary first,
// and the desktop's work area within each, as the server has them at each look.
TEST_F(SdlWindows, TheMonitorsAndTheirWorkAreasAreTheServersAtEachLook) {
  if (!server_.Own()) GTEST_SKIP() << "the monitors of a server of the suite's own are changed";
  if (!OnPath("xrandr") || !OnPath("xprop")) GTEST_SKIP() << "xrandr or xprop is not installed (packages x11-xserver-utils, x11-utils)";
  const ScreenRect whole{0, 0, XServer::kWidth, XServer::kHeight};
  ASSERT_EQ(display_->Monitors(), (std::vector<MonitorArea>{{whole, whole}}));
  ASSERT_NE(Shell("xrandr --setmonitor B 512/135x768/203+512+0 none && xrandr --setmonitor '*A' 512/135x768/203+0+0 screen "
                  ">/dev/null && xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA 0,0,1024,740 && xrandr --listmonitors")
                .find("Monitors: 2"),
            std::string::npos);
  const std::vector<MonitorArea> split{{{0, 0, 512, 768}, {0, 0, 512, 740}}, {{512, 0, 1024, 768}, {512, 0, 1024, 740}}};
  EXPECT_EQ(display_->Monitors(), split);
  EXPECT_EQ(display_->ScreenBounds(), whole);
  EXPECT_EQ(display_->WorkArea(), (ScreenRect{0, 0, 512, 740}));
  Shell("xrandr --delmonitor A; xrandr --delmonitor B; xprop -root -remove _NET_WORKAREA");
  EXPECT_EQ(display_->Monitors(), (std::vector<MonitorArea>{{whole, whole}}));
}

// A paste asks the program that holds the desktop's clipboard for its text. One that never
// answers (hung, or stopped in a debugger) costs the paste half a second at most and nothing else:
// the read says it got nothing (not an empty text, which a paste would put in place of the
// selection), the clipboard stays with its owner, and so does the operator's copy. One that
// answers gives its text however it sends it.
TEST_F(SdlWindows, APasteGetsTheOwnersTextInHalfASecondAndLeavesTheClipboardWithIt) {
  using Answers = testsupport::ClipboardOwner::Answers;
  std::string large;
  for (int line = 1; large.size() < 120'000; ++line) large += "第" + std::to_string(line) + "行：矩阵切换到屏幕墙\n";
  const struct Case {
    const char* how;
    Answers answers;
    std::string text;
    std::optional<std::string> pasted;
  } cases[] = {
      {"an owner that never answers", Answers::Never, "操作员复制的场景名", std::nullopt},
      {"an owner that answers in UTF-8", Answers::Utf8, "矩阵 1→2 屏幕墙", "矩阵 1→2 屏幕墙"},
      {"an owner that offers Latin-1 only", Answers::OnlyLatin1, "Größe ×2 café", "Größe ×2 café"},
      {"an owner that sends a large text in pieces", Answers::InPieces, large, large},
      {"an owner whose pieces stop coming", Answers::InPiecesThenStalls, large, std::nullopt},
  };
  // The paste's limit, and the copy's. A try in which the machine was too slow for it (the owner
  // not asked within it, or its last word only after it, while the paste took all of it) is made
  // again, three times at most: a fault shows in each.
  constexpr auto kLimit = std::chrono::milliseconds(400);
  constexpr int kTries = 3;
  const auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    for (int tries = 1;; ++tries) {
      testsupport::ClipboardOwner owner(c.answers, c.text);
      ASSERT_TRUE(owner.Running()) << "the clipboard could not be taken";
      const auto start = Clock::now();
      const std::optional<std::string> pasted = display_->ClipboardText();
      const auto end = Clock::now();
      const bool tooSlow = end - start >= kLimit && (owner.Requests() == 0 ||
                                                     (pasted != c.pasted && owner.LastWord() - start >= kLimit));
      if (tooSlow && tries < kTries) {
        std::printf("%s: try %d too slow for the paste's limit (%lld ms, the owner asked %d times)\n", c.how, tries,
                    static_cast<long long>(ms(end - start)), owner.Requests());
        PumpUntil([] { return false; }, 0);
        continue;
      }
      EXPECT_TRUE(pasted == c.pasted) << (pasted ? std::to_string(pasted->size()) + " bytes pasted: " + pasted->substr(0, 60)
                                                 : std::string("nothing pasted"));
      // A wait on the owner, from its last word (its request's coming to it, where it never
      // answered), is the paste's limit at most and what a busy machine adds to it (600 ms in
      // all), where waiting for it twice, or as long as a text in pieces may take, costs 800 ms or
      // more: what comes before it (the first paste's connection, the server's time) is the
      // machine's. A text whose pieces keep coming may take 2 s in all.
      const auto waited = end - std::max(start, owner.LastWord());
      EXPECT_LT(c.answers == Answers::InPieces ? end - start : waited,
                std::chrono::milliseconds(c.answers == Answers::InPieces ? 2000 : 600))
          << "the paste took " << ms(end - start) << " ms, " << ms(waited) << " of them after the owner's last word";
      EXPECT_GE(owner.Requests(), 1) << "the owner was never asked";
      // Whatever the paste left to go to the server goes now.
      PumpUntil([] { return false; }, 0);
      EXPECT_TRUE(owner.Holds()) << "the paste took the clipboard from its owner";
      break;
    }
  }
  // The program's own copy comes from the program itself, which cannot answer the desktop while it
  // waits for the answer; a copy another program makes after it is that program's.
  for (int tries = 1;; ++tries) {
    const auto copying = Clock::now();
    display_->SetClipboardText("本机复制");
    const auto start = Clock::now();
    const std::optional<std::string> pasted = display_->ClipboardText();
    if (pasted != "本机复制" && start - copying >= kLimit && tries < kTries) continue;
    EXPECT_EQ(pasted, "本机复制") << "the copy took " << ms(start - copying) << " ms";
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    break;
  }
  for (int tries = 1;; ++tries) {
    testsupport::ClipboardOwner later(Answers::Utf8, "之后的复制");
    ASSERT_TRUE(later.Running());
    const auto start = Clock::now();
    const std::optional<std::string> pasted = display_->ClipboardText();
    if (pasted != "之后的复制" && Clock::now() - start >= kLimit &&
        (later.Requests() == 0 || later.LastWord() - start >= kLimit) && tries < kTries)
      continue;
    EXPECT_EQ(pasted, "之后的复制");
    break;
  }
}

// An owner that answers a paste after the paste gave up: the late answer lands while the next paste
// waits for its own, and is not that paste's text.
TEST_F(SdlWindows, APasteTakesTheAnswerToItsOwnRequestNotAnEarlierOnesLateAnswer) {
  testsupport::ClipboardOwner owner(testsupport::ClipboardOwner::Answers::FirstLate, "第二次粘贴的文字");
  ASSERT_TRUE(owner.Running()) << "the clipboard could not be taken";
  EXPECT_EQ(display_->ClipboardText(), std::nullopt) << "the first paste's answer came in time";
  EXPECT_EQ(display_->ClipboardText(), "第二次粘贴的文字");
  EXPECT_EQ(owner.Requests(), 2);
  PumpUntil([] { return false; }, 0);
  EXPECT_TRUE(owner.Holds());
}

// The program's copy answers every program that asks for it in a form X knows, as a text field of
// the desktop's common toolkit answers (its bytes here, read from one on the same server and
// locale): STRING in Latin-1 with what lies beyond it spelt out, COMPOUND_TEXT (and TEXT) as the X
// library encodes it, both with ICCCM's line ends and no controls but tab and newline; UTF-8 as it
// is. The window thread is not pumping meanwhile: the copy answers all the same.
TEST_F(SdlWindows, ClipboardTargetsOfTheProgramsCopy) {
  const std::string mixed = "a\r\nb\rc\x01" "d\x7f\u0085" "e\tf\ng 😀 é";
  const struct Case {
    const char* what;
    std::string copied, string, compoundText;
  } cases[] = {
      {"ASCII", "Scene 1 -> wall", "Scene 1 -> wall", "Scene 1 -> wall"},
      {"Latin-1", "Grüße é", "Gr\xfc\xdf" "e \xe9", "Gr\xfc\xdf" "e \xe9"},
      {"Chinese beside a euro sign", "中文 a€", "\\u4e2d\\u6587 a\\u20ac", "\x1b$(BCfJ8\x1b(B a\x1b-b\xa4"},
      {"line ends, controls and a character beyond 16 bits", mixed, "a\nb\ncde\tf\ng \\U0001f600 \xe9",
       "a\nb\ncde\tf\ng \x1b%G\xf0\x9f\x98\x80\x1b%@ \xe9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    display_->SetClipboardText(c.copied);
    const testsupport::ClipboardAnswer targets = testsupport::AskClipboard("TARGETS");
    EXPECT_EQ(targets.bytes, "TARGETS\nUTF8_STRING\ntext/plain\ntext/plain;charset=utf-8\nTEXT\nCOMPOUND_TEXT\nSTRING\n");
    const testsupport::ClipboardAnswer string = testsupport::AskClipboard("STRING");
    EXPECT_EQ(string.type, "STRING");
    EXPECT_EQ(string.bytes, c.string);
    for (const char* target : {"COMPOUND_TEXT", "TEXT"}) {
      const testsupport::ClipboardAnswer compound = testsupport::AskClipboard(target);
      EXPECT_EQ(compound.type, "COMPOUND_TEXT") << target;
      EXPECT_EQ(compound.bytes, c.compoundText) << target;
    }
    const testsupport::ClipboardAnswer utf8 = testsupport::AskClipboard("UTF8_STRING");
    EXPECT_EQ(utf8.type, "UTF8_STRING");
    EXPECT_EQ(utf8.bytes, c.copied);
  }
  // A program gone before its answer could be put on its window costs the next one nothing.
  testsupport::AskClipboard("STRING", true);
  EXPECT_EQ(testsupport::AskClipboard("STRING").bytes, cases[std::size(cases) - 1].string);
}

// Another program's text offered in one form alone (STRING or COMPOUND_TEXT, as older programs
// offer it, or only TEXT) is pasted as the UTF-8 the program keeps, whatever sets it switches to.
TEST_F(SdlWindows, ClipboardTargetsOfAnOwnerOfferingOneFormArePasted) {
  using Answers = testsupport::ClipboardOwner::Answers;
  const struct Case {
    const char* what;
    Answers answers;
    std::string offered, pasted;
  } cases[] = {
      {"STRING in Latin-1", Answers::OnlyLatin1, "Größe ×2 café", "Größe ×2 café"},
      {"compound text in Latin-1", Answers::OnlyCompoundText, "Gr\xfc\xdf" "e \xe9", "Grüße é"},
      {"compound text in JIS X 0208 and Latin-9", Answers::OnlyCompoundText, "\x1b$(BCfJ8\x1b(B a\x1b-b\xa4", "中文 a€"},
      {"compound text in GB 2312", Answers::OnlyCompoundText, "\x1b$(AVPND\x1b(B 1", "中文 1"},
      {"compound text with a UTF-8 segment", Answers::OnlyCompoundText, "g \x1b%G\xf0\x9f\x98\x80\x1b%@ \xe9", "g 😀 é"},
      {"TEXT answered as compound text", Answers::OnlyTextAsCompoundText, "\x1b$(AVPND\x1b(B", "中文"},
  };
  // A try in which the machine was too slow for the paste's limit (400 ms: the owner not asked
  // within it, or its last word only after it) is made again, three times at most: a fault (a
  // refusal waited out) shows in each.
  constexpr auto kLimit = std::chrono::milliseconds(400);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int tries = 1;; ++tries) {
      testsupport::ClipboardOwner owner(c.answers, c.offered);
      ASSERT_TRUE(owner.Running()) << "the clipboard could not be taken";
      const auto start = Clock::now();
      const std::optional<std::string> pasted = display_->ClipboardText();
      const auto took = Clock::now() - start;
      if ((pasted != c.pasted || took >= std::chrono::milliseconds(500)) && took >= kLimit &&
          (owner.Requests() == 0 || owner.LastWord() - start >= kLimit) && tries < 3)
        continue;
      EXPECT_EQ(pasted, c.pasted);
      EXPECT_LT(took, std::chrono::milliseconds(500));
      break;
    }
  }
}

// The program begins opening the display on a thread of its own while it reads its forms.
TEST_F(SdlWindows, AnOpeningBegunAheadIsWhatTheFirstUseGets) {
  display_.reset();
  std::thread::id ranOn;
  BeginOpeningSdlDisplay([&] { ranOn = std::this_thread::get_id(); });
  // SDL sets the process's locale for a moment while it opens; the beginner keeps its own.
  EXPECT_NE(uselocale(locale_t{}), LC_GLOBAL_LOCALE);
  display_ = CreateSdlDisplay();
  EXPECT_EQ(uselocale(locale_t{}), LC_GLOBAL_LOCALE);
  EXPECT_NE(ranOn, std::thread::id{});
  EXPECT_NE(ranOn, std::this_thread::get_id());
  Pattern p(120, 80, 0x306090);
  Show({400, 300, 520, 380}, p);
  EXPECT_TRUE(PumpUntil([&] { return Grab().At(410, 310) == (p.pb.At(10, 10) & 0xFFFFFFu); }));
}

// An environment variable set, or taken out (nullptr), for the scope, and put back after.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    const char* was = std::getenv(name);
    had_ = was != nullptr;
    if (was) was_ = was;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvironmentVariable() {
    if (had_) setenv(name_, was_.c_str(), 1);
    else unsetenv(name_);
  }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string was_;
};

double FontSize(const char* name) {
  double size = 0;
  if (FcPattern* font = FcNameParse(reinterpret_cast<const FcChar8*>(name))) {
    FcPatternGetDouble(font, FC_SIZE, 0, &size);
    FcPatternDestroy(font);
  }
  return size;
}

// SDL switches the process's locale to the one the environment names for a moment while it opens
// the input method. The work begun alongside (the font configuration) reads its numbers all the
// while as the process read them before: here the environment names a decimal comma.
TEST_F(SdlWindows, WorkAlongsideAnOpeningReadsNumbersAsThoughTheLocaleStoodStill) {
  const locale_t comma = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", locale_t{});
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma (de_DE.UTF-8): scripts/install-deps makes it";
  freelocale(comma);
  display_.reset();
  EnvironmentVariable all("LC_ALL", nullptr), numeric("LC_NUMERIC", "de_DE.UTF-8");
  enum Watch { kWatching, kSwitchedAndBack, kNeverSwitched };
  std::atomic<Watch> watch{kWatching};
  // On the process's locale, as a thread is that takes none of its own: sees the switch and the
  // switch back. (A copy of the process's locale, duplocale, taken while SDL switches it corrupted
  // the heap here: the C library sizes the copy before it takes its lock.)
  std::thread watcher([&] {
    bool switched = false;
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (watch == kWatching) {
      const bool now = *nl_langinfo(RADIXCHAR) == ',';
      switched = switched || now;
      if (switched && !now) watch = kSwitchedAndBack;
      else if (Clock::now() > until) watch = kNeverSwitched;
    }
  });
  int reads = 0, misread = 0;
  BeginOpeningSdlDisplay([&] {
    for (; watch == kWatching; ++reads)
      if (FontSize("Sans-10.5") != 10.5) ++misread;
  });
  display_ = CreateSdlDisplay();
  watcher.join();
  EXPECT_EQ(misread, 0) << "of " << reads;
  // The switch lasts a moment; a machine busy enough to keep the watcher off its core throughout
  // hides it, and then the reads above were not put to the test.
  if (watch != kSwitchedAndBack) GTEST_SKIP() << "the process's locale was not seen to switch";
}

// What SDL is to find in the environment is written only while the process runs no other thread: a
// write may free the array another thread's getenv walks. Each case in a program of its own, as
// the first display of a process writes it once for the process.
TEST(SdlDisplay, ItsEnvironmentIsWrittenOnlyWhileTheProcessRunsAlone) {
  for (const char* how : {"alone", "beside a thread"}) {
    SCOPED_TRACE(how);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0 && entry.rfind("XMODIFIERS=", 0) != 0) env.push_back(entry);
    }
    env.push_back(std::string("VW_DISPLAY_ENVIRONMENT_CASE=") + how);
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/desktop/bus");
    env.push_back("XMODIFIERS=@im=ibus");
    testsupport::Process child(
        {std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=SdlDisplayEnvironment.Case"}, env);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.WaitEnd(30000)) << child.Output();
    EXPECT_EQ(child.Status(), 0) << child.Output();
  }
}

TEST(SdlDisplayEnvironment, Case) {
  const char* how = std::getenv("VW_DISPLAY_ENVIRONMENT_CASE");
  if (!how) GTEST_SKIP() << "a program of its own, run by SdlDisplay.ItsEnvironmentIsWrittenOnlyWhileTheProcessRunsAlone";
  const bool alone = std::string(how) == "alone";
  std::mutex m;
  std::condition_variable change;
  bool done = false;
  std::thread beside;
  if (!alone)
    beside = std::thread([&] {
      std::unique_lock lock(m);
      change.wait(lock, [&] { return done; });
    });
  PrepareSdlEnvironment();
  if (beside.joinable()) {
    {
      std::lock_guard lock(m);
      done = true;
    }
    change.notify_all();
    beside.join();
  }
  const std::string bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"), modifiers = std::getenv("XMODIFIERS");
  EXPECT_EQ(bus, alone ? "disabled:" : "unix:path=/desktop/bus");
  EXPECT_EQ(modifiers, alone ? "@im=no-server-of-this-name" : "@im=ibus");
  // The platform's own reader is given the desktop's values either way.
  EXPECT_EQ(DesktopVariable("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/desktop/bus");
  EXPECT_EQ(DesktopVariable("XMODIFIERS"), "@im=ibus");
}

TEST(SdlDisplay, RefusesToShowWindowsNowhere) {
  if (access("/dev/dri", F_OK) == 0) GTEST_SKIP() << "a DRM device could serve as the desktop here";
  std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  setenv("DISPLAY", ":4095", 1);  // nobody there
  try {
    CreateSdlDisplay();
    ADD_FAILURE() << "a display with nobody there opened";
  } catch (const DisplayUnavailable& e) {
    EXPECT_NE(std::string(e.what()).find(":4095"), std::string::npos) << e.what();
  }
  if (saved.empty())
    unsetenv("DISPLAY");
  else
    setenv("DISPLAY", saved.c_str(), 1);
}

// The X window under a screen point, as xdotool finds it.
std::string WindowAt(int x, int y) {
  Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
  std::string shell = Shell("xdotool getmouselocation --shell");
  std::size_t at = shell.find("WINDOW=");
  return at == std::string::npos ? std::string() : shell.substr(at + 7, shell.find('\n', at) - at - 7);
}

TEST_F(SdlWindows, NativeWindowsCarryTheirKindAndOpacity) {
  if (!OnPath("xprop")) GTEST_SKIP() << "xprop is not installed (package x11-utils)";
  struct Case {
    SurfaceFlags flags;
    std::vector<std::string> props;  // what xprop must show
  } cases[] = {
      {{.topmost = true}, {"_NET_WM_STATE_ABOVE", "_NET_WM_WINDOW_TYPE_NORMAL"}},
      {{.toolWindow = true}, {"_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_STATE_SKIP_TASKBAR"}},
      {{.popup = true}, {"_NET_WM_WINDOW_TYPE_POPUP_MENU"}},
  };
  Pattern p(100, 60, 0x506070);
  for (const Case& c : cases) {
    SurfaceId id = Show({200, 200, 300, 260}, p, c.flags);
    ASSERT_TRUE(ScreenShows(p, 200, 200));
    std::string props = Shell("xprop -id " + WindowAt(250, 230));
    for (const std::string& want : c.props) EXPECT_NE(props.find(want), std::string::npos) << want << " in\n" << props;
    display_->DestroySurface(id);
  }

  // A change of kind makes the native window again, in the same place and with the same pixels.
  SurfaceId id = Show({200, 200, 300, 260}, p);
  ASSERT_TRUE(ScreenShows(p, 200, 200));
  display_->SetFlags(id, {.toolWindow = true});
  display_->Present(id, p.pb, {{0, 0, 100, 60}});
  ASSERT_TRUE(ScreenShows(p, 200, 200));
  EXPECT_NE(Shell("xprop -id " + WindowAt(250, 230)).find("_NET_WM_WINDOW_TYPE_UTILITY"), std::string::npos);

  // Named before it turns translucent: without a compositor it is shaped away until its next
  // present shows it blended, and the pointer would find the window beneath.
  const std::string window = WindowAt(250, 230);
  LayerAttributes half;
  half.layered = half.useAlpha = true;
  half.alpha = 128;
  display_->SetLayer(id, half);
  std::string opacity = Shell("xprop -id " + window + " _NET_WM_WINDOW_OPACITY");
  std::size_t eq = opacity.find("= ");
  ASSERT_NE(eq, std::string::npos) << opacity;
  EXPECT_NEAR(std::stod(opacity.substr(eq + 2)) / 0xFFFFFFFF, 128 / 255.0, 1e-6) << opacity;
}

// CPU time of the whole process, in milliseconds.
double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

TEST_F(SdlWindows, WaitSleepsUntilWokenFromAnotherThread) {
  Pattern a(100, 100, 0x404040);
  Show({10, 10, 110, 110}, a);
  PumpUntil([] { return false; }, 200);  // let the mapping settle, and drain what came of it
  InputEvent e;
  EXPECT_FALSE(display_->Poll(e));
  EXPECT_FALSE(display_->Wait(30));  // an empty queue really waits

  const auto idle = std::chrono::milliseconds(2000);
  std::thread waker([&] {
    std::this_thread::sleep_for(idle);
    display_->Wake();
  });
  auto t0 = Clock::now();
  double cpu0 = CpuMs();
  EXPECT_TRUE(display_->Wait(-1));
  double cpu = CpuMs() - cpu0;
  auto elapsed = Clock::now() - t0;
  waker.join();
  EXPECT_GE(elapsed, idle - std::chrono::milliseconds(50));
  EXPECT_LT(elapsed, idle + std::chrono::milliseconds(1500));
  double share = 100.0 * cpu / std::chrono::duration<double, std::milli>(elapsed).count();
  std::printf("idle in Wait(-1): %.3f%% of a core over %.1f s\n", share,
              std::chrono::duration<double>(elapsed).count());
  EXPECT_LT(share, 1.0);
  while (display_->Poll(e)) {
  }
  EXPECT_FALSE(display_->Wait(30));  // the wake-up was consumed

  // A flood of wake-ups from a busy thread costs one event: input after it is not crowded out,
  // and the next wake-up still ends a wait.
  std::thread flood([&] {
    for (int i = 0; i < 100000; ++i) display_->Wake();
  });
  flood.join();
  Click(50, 50);
  EXPECT_NE(Find(InputKind::MouseDown), nullptr);
  EXPECT_FALSE(display_->Wait(30));
  display_->Wake();
  EXPECT_TRUE(display_->Wait(1000));
}

// The window thread sleeps in a pause when the desktop asks a window to close. The close of the
// program's own window (on the task bar) ends the pause and, like SIGTERM, the clicks queued before
// it; a dialog's close waits for the pause to end. Either way the close itself comes afterwards.
TEST_F(SdlWindows, ClosingTheProgramsWindowEndsAPauseInProgress) {
  struct Case {
    const char* window;
    SurfaceFlags flags;
    bool ends;
  } cases[] = {{"a window on the task bar", {}, true},
               {"an owned window on the task bar", {.owned = true, .appWindow = true}, true},
               {"a dialog", {.owned = true}, false}};
  Pattern p(100, 60, 0x607080);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    SurfaceId id = Show({200, 200, 300, 260}, p, c.flags);
    ASSERT_TRUE(ScreenShows(p, 200, 200));
    const std::string window = WindowAt(250, 230);
    ASSERT_FALSE(window.empty());
    PumpUntil([] { return false; }, 200);
    seen_.clear();
    Shell("xdotool click 1");
    ASSERT_TRUE(testsupport::AskWindowToClose(std::getenv("DISPLAY"), std::stoul(window)));
    PauseOnThisThread(c.ends);
    ASSERT_TRUE(PumpUntil([&] { return Find(InputKind::CloseRequest) != nullptr; }));
    EXPECT_EQ(Find(InputKind::MouseDown) != nullptr, !c.ends) << "the click before the close";
    display_->DestroySurface(id);
  }
}

// The same windows on the bare server and under a window manager, which puts each into a frame of
// its own and stacks the frames by its own rules: the backend's order holds either way, asked of the
// manager where the windows are no longer siblings.
class SdlDesktops : public SdlWindows, public ::testing::WithParamInterface<testsupport::Desktop> {
 protected:
  void SetUp() override {
    if (skip_->empty()) {
      if (GetParam() == testsupport::Desktop::Bare) {
        server_.StopWindowManager();
      } else if (std::string why = server_.StartWindowManager(); !why.empty()) {
        GTEST_SKIP() << "window-manager tests skipped: " << why;
      }
    }
    SdlWindows::SetUp();
  }

  // Which of the given windows the server shows at a point; nullptr for neither.
  const Pattern* ShownAt(int x, int y, std::initializer_list<std::pair<const Pattern*, ScreenRect>> windows) {
    const std::uint32_t seen = Grab().At(x, y);
    for (const auto& [p, r] : windows)
      if (seen == (p->pb.At(x - r.left, y - r.top) & 0xFFFFFFu)) return p;
    return nullptr;
  }
};

TEST_P(SdlDesktops, NewWindowsComeToTheFrontAndTheBackendsOrderHolds) {
  Pattern a(200, 150, 0xC03020), b(200, 150, 0x2060C0), c(120, 90, 0x30A040);
  const ScreenRect ra{100, 100, 300, 250}, rb{150, 180, 350, 330}, rc{250, 150, 370, 240};
  SurfaceId ida = Show(ra, a);
  ASSERT_TRUE(ScreenShows(a, 100, 100));
  SurfaceId idb = Show(rb, b);
  ASSERT_TRUE(ScreenShows(b, 150, 180)) << "the newest window is in front";

  display_->Restack({ida, idb});
  ASSERT_TRUE(ScreenShows(a, 100, 100)) << "restacked above the newer window";
  Click(160, 190);
  EXPECT_EQ(Find(InputKind::MouseDown)->surface, ida);

  // Shown again, a window comes where the order puts it.
  display_->SetVisible(idb, false);
  display_->Restack({idb, ida});
  display_->SetVisible(idb, true);
  ASSERT_TRUE(ScreenShows(b, 150, 180));

  // A window that stays on top stays above a normal window shown or raised after it.
  SurfaceId idc = Show(rc, c, {.topmost = true});
  ASSERT_TRUE(ScreenShows(c, 250, 150));
  display_->Restack({idc, ida, idb});
  ASSERT_TRUE(PumpUntil([&] { return ShownAt(160, 190, {{&a, ra}, {&b, rb}}) == &a; }));
  EXPECT_TRUE(ScreenShows(c, 250, 150));
  display_->DestroySurface(idc);
  display_->DestroySurface(idb);
  display_->DestroySurface(ida);
}

TEST_P(SdlDesktops, AnOwnedWindowStaysAboveItsOwnerWhenTheOwnerIsClicked) {
  Pattern owner(300, 200, 0x805020), owned(160, 100, 0x2080A0);
  SurfaceId idOwner = Show({100, 100, 400, 300}, owner);
  ASSERT_TRUE(ScreenShows(owner, 100, 100));
  SurfaceId idOwned = Show({200, 150, 360, 250}, owned, {.owned = true, .owner = idOwner});
  ASSERT_TRUE(ScreenShows(owned, 200, 150));
  // A window manager raises a window clicked in; the desktop keeps its owned window above it.
  Click(120, 120);
  EXPECT_EQ(Find(InputKind::MouseDown)->surface, idOwner);
  PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(ScreenShows(owned, 200, 150));
  display_->DestroySurface(idOwned);
  display_->DestroySurface(idOwner);
}

// A window manager raises a window clicked in; which window is on top is the window system's to
// say, and once the click has been handled the backend's order stands again (a console clicked
// while its modal dialog is up must not come over the dialog).
TEST_P(SdlDesktops, TheBackendsOrderStandsAfterAClickTheManagerRaisedAWindowFor) {
  Pattern a(200, 150, 0xC03020), b(200, 150, 0x2060C0);
  SurfaceId idb = Show({150, 180, 350, 330}, b);
  ASSERT_TRUE(ScreenShows(b, 150, 180));
  SurfaceId ida = Show({100, 100, 300, 250}, a);
  ASSERT_TRUE(ScreenShows(a, 100, 100));
  Click(320, 300);
  EXPECT_EQ(Find(InputKind::MouseDown)->surface, idb);
  PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(ScreenShows(a, 100, 100));
  display_->DestroySurface(ida);
  display_->DestroySurface(idb);
}

// The click that activates a window under a manager (which takes the press first, focuses the
// window and passes the press on) reaches the window whole: pressed and released there, with the
// mouse never said to have left it, so that a check box ticks on the click that activates its dialog.
TEST_P(SdlDesktops, TheClickThatActivatesAWindowReachesItWhole) {
  Pattern a(200, 150, 0xC03020), b(200, 150, 0x2060C0);
  SurfaceId ida = Show({100, 100, 300, 250}, a);
  SurfaceId idb = Show({400, 100, 600, 250}, b);
  ASSERT_TRUE(ScreenShows(b, 400, 100));
  display_->Activate(idb);
  ASSERT_TRUE(PumpUntil([&] {
    for (const InputEvent& e : seen_)
      if (e.kind == InputKind::FocusIn && e.surface == idb) return true;
    return false;
  }));
  Click(150, 150);
  std::vector<InputKind> onA;
  for (const InputEvent& e : seen_) {
    const bool pressed = !onA.empty() && onA.back() == InputKind::MouseDown;
    if (pressed && e.kind == InputKind::MouseMove && e.surface != ida) ADD_FAILURE() << "the mouse was said to leave the window mid-click";
    if ((e.kind == InputKind::MouseDown || e.kind == InputKind::MouseUp) && e.surface == ida) onA.push_back(e.kind);
  }
  EXPECT_EQ(onA, (std::vector<InputKind>{InputKind::MouseDown, InputKind::MouseUp}));
  display_->DestroySurface(idb);
  display_->DestroySurface(ida);
}

// The keyboard handed to another window of ours while a button pressed in the first is held over
// the second: SDL lets go of the pointer as the first loses the keyboard, so the first hears that
// the pointer left it for an ungrab with the button held, and by the time the display reads that,
// SDL holds the pointer in no window and the keyboard is in the second. No other program took the
// pointer: no lost capture is told, and the release is ours.
TEST_P(SdlDesktops, TheKeyboardHandedOnWithAButtonHeldLeavesThePointerOurs) {
  Pattern a(200, 150, 0xC03020), b(200, 150, 0x2060C0);
  SurfaceId ida = Show({100, 100, 300, 250}, a);
  SurfaceId idb = Show({400, 100, 600, 250}, b);
  ASSERT_TRUE(ScreenShows(a, 100, 100));
  ASSERT_TRUE(ScreenShows(b, 400, 100));
  auto focused = [&](SurfaceId id) {
    return [this, id] {
      for (const InputEvent& e : seen_)
        if (e.kind == InputKind::FocusIn && e.surface == id) return true;
      return false;
    };
  };
  display_->Activate(ida);
  ASSERT_TRUE(PumpUntil(focused(ida)));
  seen_.clear();
  // A button left held on the server would hold the tests after this one.
  struct Release {
    ~Release() {
      int x = 0, y = 0;
      unsigned buttons = 0;
      if (testsupport::QueryPointer(x, y, buttons) && (buttons & 1u << 8)) Shell("xdotool mouseup 1");
    }
  } release;
  Shell("xdotool mousemove 150 150 mousedown 1");
  ASSERT_TRUE(PumpUntil([&] { return Find(InputKind::MouseDown) != nullptr; })) << "the press in the first window";
  // Both before the display looks again: SDL meets the keyboard's move before the ungrab it makes of
  // it, whichever of its looks the display reads them in.
  Shell("xdotool mousemove 450 150");
  display_->Activate(idb);
  ASSERT_TRUE(PumpUntil(focused(idb)));
  Shell("xdotool mouseup 1");
  ASSERT_TRUE(PumpUntil([&] { return Find(InputKind::MouseUp) != nullptr; })) << "the release";
  EXPECT_EQ(Find(InputKind::PointerTaken), nullptr) << "the pointer was said to be taken by another program";
  display_->DestroySurface(idb);
  display_->DestroySurface(ida);
}

INSTANTIATE_ON_BOTH_DESKTOPS(SdlDesktops);

// A window manager that never maps a window it is asked to show must not hang the program: the
// show stops waiting within a bound and the program goes on; the window appears once the manager
// maps it after all.
// Pixels made by the display are shown as they are: the first picture with the map, then only the
// rectangles presented, at any size the window takes. They may outlive the display.
void SdlWindows::ShowsItsPixels(Held expected) {
  auto made = [&](int w, int h, std::uint32_t base, WindowPixels& px, Pattern& expect) {
    px = display_->MakeWindowPixels(static_cast<std::size_t>(w) * h);
    ASSERT_EQ(px.size(), static_cast<std::size_t>(w) * h);
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](std::uint32_t v) { return v == 0; })) << "made as zero";
    EXPECT_EQ(HeldName(HeldIn(px.data())), std::string(HeldName(expected)));
    expect = Pattern(w, h, base);
    std::copy(expect.pixels.begin(), expect.pixels.end(), px.begin());
  };
  WindowPixels px;
  Pattern expect(1, 1, 0);
  made(240, 160, 0x2050A0, px, expect);
  ScreenRect bounds{180, 140, 420, 300};
  SurfaceId id = display_->CreateSurface(bounds, {});
  // Presented while hidden: shown with the map.
  display_->Present(id, {px.data(), 240, 160, 240}, {{0, 0, 240, 160}});
  display_->SetVisible(id, true);
  display_->Wait(0);
  ASSERT_TRUE(ScreenShows(expect, bounds.left, bounds.top));

  // Only the rectangle presented reaches the screen.
  Pattern changed(240, 160, 0xB04010);
  std::copy(changed.pixels.begin(), changed.pixels.end(), px.begin());
  display_->Present(id, {px.data(), 240, 160, 240}, {{40, 30, 140, 90}});
  for (int y = 30; y < 90; ++y)
    for (int x = 40; x < 140; ++x) expect.pb.At(x, y) = changed.pb.At(x, y);
  ASSERT_TRUE(ScreenShows(expect, bounds.left, bounds.top));

  // A new size comes with new pixels, shown whole.
  WindowPixels larger;
  made(300, 200, 0x40C060, larger, expect);
  px = std::move(larger);
  bounds = {180, 140, 480, 340};
  display_->SetBounds(id, bounds);
  display_->Present(id, {px.data(), 300, 200, 300}, {{0, 0, 10, 10}});
  ASSERT_TRUE(ScreenShows(expect, bounds.left, bounds.top));

  display_->DestroySurface(id);
  display_.reset();
  px = WindowPixels();  // after the display: the memory goes without it
}

// A window manager dragging a frame moves it a step a motion, each step a ConfigureNotify or more;
// the places of the windows are followed from those events, not asked of the server for every
// shown window at every step. A frame moved by another client, which the manager never tells the
// window of (as weston's Xwayland moves them), is followed the same way, and a click lands there.
// Windows the program moved itself first are told of their places by the manager in synthetic
// events, in the root's coordinates, which are no frame's place and ask nothing later.
TEST_P(SdlDesktops, AFrameDraggedStepByStepIsFollowedWithoutAQuestionPerWindowPerStep) {
  if (GetParam() == testsupport::Desktop::Bare) GTEST_SKIP() << "no frames without a window manager";
  if (!OnPath("xwininfo")) GTEST_SKIP() << "xwininfo is not installed (package x11-utils)";
  Pattern a(120, 80, 0xC03020), b(120, 80, 0x2060C0), c(120, 80, 0x30A040), d(120, 80, 0x806020);
  SurfaceId ida = Show({100, 100, 220, 180}, a);
  const SurfaceId others[] = {Show({390, 90, 510, 170}, b), Show({90, 340, 210, 420}, c), Show({390, 340, 510, 420}, d)};
  ASSERT_TRUE(ScreenShows(d, 390, 340));
  ASSERT_TRUE(ScreenShows(a, 100, 100));
  display_->SetBounds(others[0], {400, 100, 520, 180});
  display_->SetBounds(others[1], {100, 350, 220, 430});
  display_->SetBounds(others[2], {400, 350, 520, 430});
  ASSERT_TRUE(ScreenShows(b, 400, 100));
  ASSERT_TRUE(ScreenShows(c, 100, 350));
  ASSERT_TRUE(ScreenShows(d, 400, 350));
  // The frame is the window on the root under the point; the window it holds, ours.
  const std::string frame = WindowAt(150, 130);
  const std::string tree = Shell("xwininfo -children -id " + frame);
  const std::size_t childAt = tree.find("0x", tree.find("child"));
  ASSERT_NE(childAt, std::string::npos) << tree;
  const std::string client = tree.substr(childAt, tree.find(' ', childAt) - childAt);
  // Where the server has a window now, on the root.
  const auto absolute = [&](const std::string& window) {
    const std::string info = Shell("xwininfo -id " + window);
    const std::size_t x = info.find("Absolute upper-left X:"), y = info.find("Absolute upper-left Y:");
    if (x == std::string::npos || y == std::string::npos) return std::pair{-1, -1};
    return std::pair{std::atoi(info.c_str() + x + 22), std::atoi(info.c_str() + y + 22)};
  };
  ASSERT_EQ(absolute(client), (std::pair{100, 100}));
  const auto [frameX, frameY] = absolute(frame);
  PumpUntil([] { return false; }, 300);
  seen_.clear();

  constexpr int kSteps = 12;
  const std::uint64_t before = x11::PlaceRoundTrips();
  for (int step = 1; step <= kSteps; ++step) {
    Shell("xdotool windowmove " + frame + " " + std::to_string(frameX + 15 * step) + " " + std::to_string(frameY + 5 * step));
    const int wantX = 100 + 15 * step, wantY = 100 + 5 * step;
    ASSERT_TRUE(PumpUntil([&] {
      for (const InputEvent& e : seen_)
        if (e.kind == InputKind::Moved && e.surface == ida && e.x == wantX && e.y == wantY) return true;
      return false;
    })) << "step " << step << " not followed; the server has the window at " << absolute(client).first << ","
         << absolute(client).second;
  }
  const std::uint64_t asked = x11::PlaceRoundTrips() - before;
  EXPECT_LE(asked, static_cast<std::uint64_t>(2 * kSteps)) << "the places were asked for every shown window at every step";
  EXPECT_EQ(absolute(client), (std::pair{100 + 15 * kSteps, 100 + 5 * kSteps}));
  for (const InputEvent& e : seen_) EXPECT_FALSE(e.kind == InputKind::Moved && e.surface != ida) << "a window not moved";
  Click(100 + 15 * kSteps + 20, 100 + 5 * kSteps + 20);
  EXPECT_EQ(Find(InputKind::MouseDown)->surface, ida);
}

// A window put into a new frame is placed where the frame holds it, and placed again when the
// frame lifts it to its top (fluxbox frames a window below a title bar, then lifts it once it reads
// that it has none): SDL tells a move only where it differs from the place SDL last heard, which
// the frame's first place never was. A click lands on the window where it shows.
TEST_P(SdlDesktops, AWindowLiftedWithinANewFrameIsPlacedWhereTheServerHoldsIt) {
  if (GetParam() != testsupport::Desktop::Bare) GTEST_SKIP() << "the test is the window's manager";
  constexpr int kTitle = 18;
  testsupport::FrameLikeAManager manager(kTitle);
  ASSERT_TRUE(manager.Running());
  Pattern a(120, 80, 0xC03020);
  const ScreenRect placed{100, 100, 220, 180};
  seen_.clear();
  SurfaceId ida = Show(placed, a);
  ASSERT_TRUE(PumpUntil([&] { return manager.Frame(0); }));
  // The window system follows each move it is told of, as it does.
  const auto movedTo = [&](int x, int y) {
    return PumpUntil([&] {
      for (const InputEvent& e : seen_)
        if (e.kind == InputKind::Moved && e.surface == ida && e.x == x && e.y == y) {
          display_->SetBounds(ida, {x, y, x + placed.Width(), y + placed.Height()});
          return true;
        }
      return false;
    });
  };
  ASSERT_TRUE(movedTo(placed.left, placed.top + kTitle)) << "placed below the title bar";
  seen_.clear();
  manager.Lift();
  ASSERT_TRUE(movedTo(placed.left, placed.top)) << "lifted to the frame's top";
  ASSERT_TRUE(ScreenShows(a, placed.left, placed.top));
  Click(placed.left + 10, placed.top + 5);
  ASSERT_NE(Find(InputKind::MouseDown), nullptr);
  EXPECT_EQ(Find(InputKind::MouseDown)->surface, ida);
  EXPECT_EQ(Find(InputKind::MouseDown)->y, placed.top + 5) << "the click is placed by where the window shows";
}

// An iconified window is mapped again by a restore alone: a move, a resize and a present of it by
// the window system, and the loop going idle, leave it iconified, where the desktop put it. A
// window minimised before its first picture is mapped iconic, behind SDL's back: SDL holds it
// hidden, and would map it (the manager then gives it back) if asked to show it.
TEST_P(SdlDesktops, AnIconifiedWindowIsMappedByItsRestoreAloneNotByAMoveAResizeOrAPresent) {
  if (GetParam() == testsupport::Desktop::Bare) GTEST_SKIP() << "nothing is iconified without a window manager";
  Pattern a(200, 150, 0xC03020), b(240, 170, 0x2060C0);
  SurfaceId id = display_->CreateSurface({100, 100, 300, 250}, {});
  display_->SetVisible(id, true);
  display_->Minimize(id);
  // The manager lists it, iconified, as the only window of the suite's server.
  unsigned long window = 0;
  const auto iconified = [&] {
    const std::vector<unsigned long> listed = testsupport::ManagedStacking();
    if (!window && listed.size() == 1) window = listed.front();
    const testsupport::WindowHold h = testsupport::HoldOf(window);
    return window && h.state == 3 && !h.viewable;
  };
  ASSERT_TRUE(PumpUntil(iconified));
  display_->Present(id, a.pb, {{0, 0, 200, 150}});
  display_->SetBounds(id, {120, 110, 360, 280});
  display_->Present(id, b.pb, {{0, 0, 240, 170}});
  display_->Wait(0);
  EXPECT_TRUE(iconified()) << "mapped by the window system's move, resize and present";
  seen_.clear();
  display_->Restore(id);
  // Shown again, it asks for its pixels, as the window system gives them.
  ASSERT_TRUE(PumpUntil([&] { return Find(InputKind::Exposed) != nullptr; }));
  display_->Present(id, b.pb, {{0, 0, 240, 170}});
  EXPECT_TRUE(ScreenShows(b, 120, 110)) << "restored where it was moved";
  display_->DestroySurface(id);
}

// Each way the pixels can take to a local server, as much of its offer as VW_SHARED_PIXELS lets
// the display take: pixmaps over a file in memory (the server's whole offer), a file in memory and
// a copy for the first picture, a System V segment the server is first asked to read, and SDL's
// own surface. A server without shared memory (VW_TEST_XVFB_OPTIONS="-extension MIT-SHM") gives
// the process's own memory every time.
TEST_P(SdlDesktops, PixelsInTheDisplaysMemoryAreShownFromIt) {
  const bool shares = testsupport::ServerOffers(std::getenv("DISPLAY"), "MIT-SHM");
  const struct {
    const char* limit;
    Held held;
  } ways[] = {{"pixmaps", Held::File}, {"file", Held::File}, {"segment", Held::Segment}, {"none", Held::Own}};
  for (const auto& way : ways) {
    SCOPED_TRACE(std::string("VW_SHARED_PIXELS=") + way.limit);
    ::setenv("VW_SHARED_PIXELS", way.limit, 1);
    display_.reset();
    display_ = CreateSdlDisplay();
    ShowsItsPixels(shares ? way.held : Held::Own);
    ::unsetenv("VW_SHARED_PIXELS");
    if (HasFatalFailure()) return;
  }
}

// The display opened anew on a server of the test's own for the rest of the test: it goes before
// that server, and the suite's server is DISPLAY again, however the test ends.
struct DisplayOnServer {
  DisplayOnServer(std::unique_ptr<Display>& display, XServer& server) : display(display), server(server) {
    display.reset();
    ::setenv("DISPLAY", server.Name().c_str(), 1);
    display = CreateSdlDisplay();
  }
  ~DisplayOnServer() {
    display.reset();
    server.Stop();
    ::setenv("DISPLAY", name.c_str(), 1);
  }
  std::unique_ptr<Display>& display;
  XServer& server;
  std::string name = std::getenv("DISPLAY");
};

// A server without the shared-memory extension, as a remote display is: the pixels are the
// process's own, and reach the screen all the same.
// The desktop's layout changed while the program runs (setxkbmap) types the very next key: the
// key right of T is Y on a US keyboard and Z on a German one.
TEST_F(SdlWindows, ALayoutChangedWhileRunningTypesTheNextKey) {
  if (!OnPath("setxkbmap")) GTEST_SKIP() << "setxkbmap is not installed (package x11-xkb-utils)";
  XServer own;
  ASSERT_EQ(own.Start(true), "");
  const DisplayOnServer on(display_, own);
  Pattern a(120, 80, 0x808080);
  SurfaceId id = Show({50, 50, 170, 130}, a);
  display_->Activate(id);
  ASSERT_TRUE(PumpUntil([&] { return Find(InputKind::FocusIn) != nullptr; }));
  constexpr unsigned kKeyRightOfT = 29;
  for (const auto& [layout, typed] : {std::pair{"us", "y"}, std::pair{"de", "z"}, std::pair{"us", "y"}}) {
    SCOPED_TRACE(layout);
    Shell(std::string("setxkbmap -display ") + own.Name() + " " + layout);
    seen_.clear();
    ASSERT_TRUE(testsupport::SendKeycodes({{kKeyRightOfT, true}, {kKeyRightOfT, false}}));
    ASSERT_TRUE(PumpUntil([&] { return Find(InputKind::KeyUp) != nullptr; }));
    EXPECT_EQ(Find(InputKind::KeyDown)->text, typed);
  }
  // A change of the modifiers alone, which the server tells a client of the keyboard extension
  // only through the extension's events: Num Lock moved to another modifier, and turned on, keypad
  // 1 types 1.
  if (!OnPath("xmodmap")) GTEST_SKIP() << "xmodmap is not installed (package x11-xserver-utils)";
  Shell("xmodmap -display " + own.Name() + " -e 'remove mod2 = Num_Lock' -e 'add mod3 = Num_Lock'");
  constexpr unsigned kNumLock = 77, kKeypad1 = 87;
  seen_.clear();
  ASSERT_TRUE(testsupport::SendKeycodes({{kNumLock, true}, {kNumLock, false}, {kKeypad1, true}, {kKeypad1, false}}));
  ASSERT_TRUE(PumpUntil([&] {
    return std::count_if(seen_.begin(), seen_.end(), [](const InputEvent& e) { return e.kind == InputKind::KeyUp; }) >= 2;
  }));
  std::string typed;
  for (const InputEvent& e : seen_)
    if (e.kind == InputKind::KeyDown) typed += e.text;
  EXPECT_EQ(typed, "1");
}

// A server that shrinks its screen (its output given up, xrandr --fb) keeps the monitors set on it
// as they were: one cut by the new edge is the part of it on the screen, one wholly beyond it is
// none, never a monitor of no width that a window could be placed on.
TEST_F(SdlWindows, TheMonitorsOfAShrunkScreenAreThePartsOfThemOnIt) {
  if (!OnPath("xrandr")) GTEST_SKIP() << "xrandr is not installed (package x11-xserver-utils)";
  XServer shrinking;
  ASSERT_EQ(shrinking.Start(true), "");
  const DisplayOnServer on(display_, shrinking);
  const std::string xrandr = "DISPLAY=" + shrinking.Name() + " xrandr ";
  ASSERT_NE(Shell(xrandr + "--setmonitor BEYOND 424/112x768/203+600+0 none && " + xrandr +
                  "--setmonitor '*CUT' 600/159x700/185+0+0 screen >/dev/null && " + xrandr +
                  "--output screen --off --fb 512x768 && " + xrandr + "--listmonitors")
                .find("Monitors: 2"),
            std::string::npos);
  const ScreenRect cut{0, 0, 512, 700};
  EXPECT_EQ(display_->Monitors(), (std::vector<MonitorArea>{{cut, cut}}));
}

TEST_F(SdlWindows, PixelsReachAServerWithoutSharedMemory) {
  XServer plain;
  ASSERT_EQ(plain.Start(true, {"-extension", "MIT-SHM"}), "");
  const DisplayOnServer on(display_, plain);
  ShowsItsPixels(Held::Own);
}

// Whether the screen shows `colour` at (x, y), each channel within `tolerance`.
bool Near(const Screenshot& shot, int x, int y, std::uint32_t colour, int tolerance) {
  if (shot.pixels.empty()) return false;
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>((shot.At(x, y) >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) >
        tolerance)
      return false;
  return true;
}

// Deep screens, on a server of the test's own of each depth. On 30 bits a window's pixels go
// through a store converted to the screen's, made anew when the window grows: the window grown,
// its old size presented once more and then only the strip it gained, shows all of itself again
// when a window that covered it goes (the server asks for it all from that store). On 30 and 16
// bits, and on a DirectColor screen, a translucent window with no compositor blends over what it
// read beneath it, each channel read to 8 bits from the screen's masks, as depth 24 shows it.
TEST_F(SdlWindows, OnDeepAndShallowScreensAGrownWindowAndATranslucentOneShowTheirColours) {
  const struct {
    int depth;
    const char* visualClass;  // the default visual's, as Xvfb numbers them
    bool converts;            // the server takes our pixels only converted, 32 bits each
    int tolerance;            // how far a channel of fewer bits than 8 lies from the 8-bit one, twice over
  } rows[] = {{30, "4", true, 1}, {16, "4", false, 12}, {24, "5" /* DirectColor */, false, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE("depth " + std::to_string(row.depth) + ", visual class " + row.visualClass);
    XServer deep;
    ASSERT_EQ(deep.Start(true, {"-screen", "0", "1024x768x" + std::to_string(row.depth), "-cc", row.visualClass}), "");
    const DisplayOnServer on(display_, deep);

    if (row.converts) {
      const Pattern small(120, 80, 0x2C6A9E), grown(200, 150, 0x2C6A9E);  // the one pattern, larger
      const SurfaceId id = Show({50, 50, 170, 130}, small);
      ASSERT_TRUE(ScreenShows(small, 50, 50));
      display_->SetBounds(id, {50, 50, 250, 200});
      display_->Present(id, small.pb, {{0, 0, 120, 80}});
      display_->Present(id, grown.pb, {{120, 0, 200, 150}, {0, 80, 120, 150}});
      const Pattern cover(150, 100, 0xA04020);
      const SurfaceId above = Show({60, 60, 210, 160}, cover);
      ASSERT_TRUE(ScreenShows(cover, 60, 60));
      display_->DestroySurface(above);
      EXPECT_TRUE(ScreenShows(grown, 50, 50)) << "the grown window's store was not drawn whole";
      display_->DestroySurface(id);
    }

    constexpr std::uint32_t kUnder = 0x2060C0, kOver = 0xE0A030;
    constexpr int kAlpha = 96;
    Pattern under(200, 150, 0), over(100, 70, 0);
    std::fill(under.pixels.begin(), under.pixels.end(), kUnder);
    std::fill(over.pixels.begin(), over.pixels.end(), kOver);
    Show({300, 300, 500, 450}, under);
    Screenshot shot;
    ASSERT_TRUE(PumpUntil([&] { return Near(shot = Grab(), 400, 375, kUnder, row.tolerance); }));
    const SurfaceId id = display_->CreateSurface({350, 340, 450, 410}, {});
    LayerAttributes translucent;
    translucent.layered = translucent.useAlpha = true;
    translucent.alpha = kAlpha;
    display_->SetLayer(id, translucent);
    // Shown, then given its pixels, as the window system paints a window that shows.
    display_->SetVisible(id, true);
    display_->Present(id, over.pb, {{0, 0, 100, 70}});
    std::uint32_t blended = 0;
    for (int shift : {16, 8, 0}) {
      const int o = (kOver >> shift) & 0xFF, u = (kUnder >> shift) & 0xFF;
      blended |= static_cast<std::uint32_t>((o * kAlpha + u * (255 - kAlpha) + 127) / 255) << shift;
    }
    EXPECT_TRUE(PumpUntil([&] {
      shot = Grab();
      return Near(shot, 400, 375, blended, row.tolerance) && Near(shot, 320, 320, kUnder, row.tolerance);
    })) << std::hex << "the translucent window shows " << (shot.pixels.empty() ? 0u : shot.At(400, 375))
        << ", not " << blended;
  }
}

// On the second screen of a server of two (DISPLAY=:N.1), the first larger, so that every place on
// the second lies within the first too: the screen and its monitors, a window and its pixels, the
// pointer and a click are all the second screen's, and so are SDL's own answers.
TEST_F(SdlWindows, OnASecondScreenTheWindowsPixelsPointerAndMonitorsAreThatScreens) {
  XServer two;
  ASSERT_EQ(two.Start(true, {"-screen", "1", "800x600x24"}), "");
  two.UseScreen(1);
  const DisplayOnServer on(display_, two);
  const ScreenRect whole{0, 0, 800, 600};
  EXPECT_EQ(display_->Monitors(), (std::vector<MonitorArea>{{whole, whole}}));
  EXPECT_EQ(display_->ScreenBounds(), whole);
  ASSERT_EQ(SDL_GetNumVideoDisplays(), 1);
  SDL_Rect bounds{}, usable{};
  EXPECT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
  EXPECT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  for (const SDL_Rect& r : {bounds, usable}) EXPECT_EQ((ScreenRect{r.x, r.y, r.x + r.w, r.y + r.h}), whole);

  Pattern p(200, 150, 0x30A050);
  const SurfaceId id = Show({500, 400, 700, 550}, p);
  ASSERT_TRUE(ScreenShows(p, 500, 400));

  display_->WarpMouse(600, 450);
  EXPECT_EQ(Shell("xdotool getmouselocation --shell | head -3"), "X=600\nY=450\nSCREEN=1\n");
  int x = 0, y = 0;
  display_->GetMousePosition(x, y);
  EXPECT_EQ(x, 600);
  EXPECT_EQ(y, 450);
  EXPECT_TRUE(PumpUntil([&] {
    SDL_GetGlobalMouseState(&x, &y);
    return x == 600 && y == 450;
  })) << "SDL has the pointer at " << x << "," << y;

  seen_.clear();
  Shell("xdotool mousemove --screen 1 550 420 click 1");
  ASSERT_TRUE(PumpUntil([&] { return Find(InputKind::MouseUp) != nullptr; })) << "no click";
  for (const InputEvent* e : {Find(InputKind::MouseDown), Find(InputKind::MouseUp)}) {
    ASSERT_TRUE(e);
    EXPECT_EQ(e->surface, id);
    EXPECT_EQ(e->x, 550);
    EXPECT_EQ(e->y, 420);
  }
}

TEST_F(SdlWindows, AWindowTheManagerNeverMapsDoesNotHoldTheProgram) {
  server_.StopWindowManager();
  display_.reset();
  testsupport::StalledWindowManager manager;
  ASSERT_TRUE(manager.Running()) << "another client manages the screen";
  display_ = CreateSdlDisplay();
  // Should the show wait for ever after all, the manager maps the window at last, so that the
  // test fails instead of hanging.
  std::mutex mutex;
  std::condition_variable over;
  bool shown = false;
  std::thread rescue([&] {
    std::unique_lock lock(mutex);
    if (!over.wait_for(lock, std::chrono::seconds(30), [&] { return shown; })) manager.Release();
  });
  Pattern p(120, 80, 0x506070);
  const auto start = Clock::now();
  SurfaceId id = Show({200, 200, 320, 280}, p);
  display_->Wait(0);  // maps it
  const auto waited = Clock::now() - start;
  {
    std::lock_guard lock(mutex);
    shown = true;
  }
  over.notify_one();
  rescue.join();
  EXPECT_LT(waited, std::chrono::seconds(15)) << "the show waited for the manager";
  InputEvent e;
  while (display_->Poll(e)) {
  }
  EXPECT_EQ(manager.Release(), 1);
  EXPECT_TRUE(ScreenShows(p, 200, 200));
  display_->DestroySurface(id);
}


// The close box the window system draws itself (the only one of a skinned window without a
// native frame) is plain input to the desktop, which a window thread asleep in a pause never
// reads. A press and release on it counts as the desktop's close of the program's window: the
// pause ends and the close comes, with no click before it. A click elsewhere, or a press on the
// box released off it, is input like any other and waits for the pause to end.
TEST_F(SdlWindows, AClickOnTheProgramsOwnCloseBoxEndsAPauseInProgress) {
  Pattern p(120, 80, 0x406080);
  const ScreenRect bounds{300, 200, 420, 280};
  SurfaceId id = Show(bounds, p);
  ASSERT_TRUE(ScreenShows(p, bounds.left, bounds.top));
  // The box: 20 pixels square in the top right corner.
  const ScreenRect box{bounds.right - 24, bounds.top + 4, bounds.right - 4, bounds.top + 24};
  SetCloseBoxTest([&](SurfaceId surface, int x, int y) {
    return surface == id && x >= box.left && x < box.right && y >= box.top && y < box.bottom;
  });
  const std::string onBox = std::to_string(box.left + 10) + " " + std::to_string(box.top + 10);
  const std::string offBox = std::to_string(bounds.left + 30) + " " + std::to_string(bounds.top + 50);
  struct Case {
    const char* how;
    std::string xdotool;
    bool ends;
  } cases[] = {{"a click on the box", "mousemove " + onBox + " click 1", true},
               {"a click beside it", "mousemove " + offBox + " click 1", false},
               {"a press on the box released beside it",
                "mousemove " + onBox + " mousedown 1 mousemove " + offBox + " mouseup 1", false},
               {"a right click on the box", "mousemove " + onBox + " click 3", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    PumpUntil([] { return false; }, 200);
    seen_.clear();
    Shell("xdotool " + c.xdotool);
    PauseOnThisThread(c.ends);
    if (c.ends) {
      ASSERT_TRUE(PumpUntil([&] { return Find(InputKind::CloseRequest) != nullptr; }));
      EXPECT_EQ(Find(InputKind::CloseRequest)->surface, id);
      EXPECT_EQ(Find(InputKind::MouseDown), nullptr) << "the click on the box is not run as a click";
    } else {
      ASSERT_TRUE(PumpUntil([&] { return Find(InputKind::MouseUp) != nullptr; }));
      EXPECT_EQ(Find(InputKind::CloseRequest), nullptr);
    }
  }
  SetCloseBoxTest({});
  display_->DestroySurface(id);
}

}  // namespace
