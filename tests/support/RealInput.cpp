#include "tests/support/RealInput.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <sstream>

#include "tests/support/X11.h"

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// What the watched display saw: looks for input begun, and since the mark the gesture set, looks
// begun after it that found none (a poll that took nothing, or a wait).
struct Looks {
  std::atomic<int> watched{0};
  std::atomic<std::uint64_t> begun{0};
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t mark = ~std::uint64_t{0};
  int emptySinceMark = 0;
};

Looks& TheLooks() {
  static Looks looks;
  return looks;
}

void FoundNone(std::uint64_t begun) {
  Looks& looks = TheLooks();
  std::lock_guard lock(looks.mutex);
  if (begun > looks.mark) ++looks.emptySinceMark;
  looks.changed.notify_all();
}

class WatchedDisplay : public platform::Display {
 public:
  explicit WatchedDisplay(std::unique_ptr<platform::Display> inner) : inner_(std::move(inner)) { ++TheLooks().watched; }
  ~WatchedDisplay() override { --TheLooks().watched; }

  bool Poll(platform::InputEvent& event) override {
    const std::uint64_t begun = ++TheLooks().begun;
    const bool got = inner_->Poll(event);
    if (!got) FoundNone(begun);
    return got;
  }
  // The program waits only once it has nothing left to do: a look that found none too. (A loop
  // with no timer then sleeps until the next input, without looking again.)
  bool Wait(int timeoutMs) override {
    FoundNone(++TheLooks().begun);
    return inner_->Wait(timeoutMs);
  }

  std::string Name() const override { return inner_->Name(); }
  platform::ScreenRect ScreenBounds() const override { return inner_->ScreenBounds(); }
  platform::ScreenRect WorkArea() const override { return inner_->WorkArea(); }
  std::vector<platform::MonitorArea> Monitors() const override { return inner_->Monitors(); }
  platform::SurfaceId CreateSurface(const platform::ScreenRect& bounds, const platform::SurfaceFlags& flags) override {
    return inner_->CreateSurface(bounds, flags);
  }
  void DestroySurface(platform::SurfaceId id) override { inner_->DestroySurface(id); }
  void SetBounds(platform::SurfaceId id, const platform::ScreenRect& bounds) override { inner_->SetBounds(id, bounds); }
  void SetVisible(platform::SurfaceId id, bool visible) override { inner_->SetVisible(id, visible); }
  bool CanMinimize() const override { return inner_->CanMinimize(); }
  void Minimize(platform::SurfaceId id) override { inner_->Minimize(id); }
  void Restore(platform::SurfaceId id) override { inner_->Restore(id); }
  bool Maximize(platform::SurfaceId id, bool maximized) override { return inner_->Maximize(id, maximized); }
  void SetTitle(platform::SurfaceId id, const std::string& utf8) override { inner_->SetTitle(id, utf8); }
  void Restack(const std::vector<platform::SurfaceId>& topToBottom) override { inner_->Restack(topToBottom); }
  void SetFlags(platform::SurfaceId id, const platform::SurfaceFlags& flags) override { inner_->SetFlags(id, flags); }
  void SetLayer(platform::SurfaceId id, const platform::LayerAttributes& layer) override { inner_->SetLayer(id, layer); }
  void SetShape(platform::SurfaceId id, const std::vector<platform::ScreenRect>& rects) override { inner_->SetShape(id, rects); }
  bool Activate(platform::SurfaceId id) override { return inner_->Activate(id); }
  void Present(platform::SurfaceId id, const platform::PixelBuffer& pixels,
               const std::vector<platform::ScreenRect>& dirty) override {
    inner_->Present(id, pixels, dirty);
  }
  void Wake() override { inner_->Wake(); }
  void SetTextInputArea(platform::SurfaceId id, const platform::ScreenRect& caret) override {
    inner_->SetTextInputArea(id, caret);
  }
  void SetTextInputEnabled(bool enabled) override { inner_->SetTextInputEnabled(enabled); }
  void SetCursor(platform::CursorShape shape) override { inner_->SetCursor(shape); }
  void SetCursorImage(std::shared_ptr<const platform::CursorImage> image) override { inner_->SetCursorImage(std::move(image)); }
  void GetMousePosition(int& x, int& y) const override { inner_->GetMousePosition(x, y); }
  void WarpMouse(int x, int y) override { inner_->WarpMouse(x, y); }
  bool SupportsTranslucency() const override { return inner_->SupportsTranslucency(); }
  void Beep(const platform::BeepSound& sound) override { inner_->Beep(sound); }
  bool PlaySound(const platform::SoundRequest& sound) override { return inner_->PlaySound(sound); }
  std::optional<std::string> ClipboardText() const override { return inner_->ClipboardText(); }
  void SetClipboardText(const std::string& utf8) override { inner_->SetClipboardText(utf8); }

 private:
  std::unique_ptr<platform::Display> inner_;
};

// Where the pointer was before a step, to tell when the server has it.
struct Pointer {
  int x = 0, y = 0;
  unsigned buttons = 0;
  bool known = false;
};

Pointer PointerNow() {
  Pointer p;
  p.known = QueryPointer(p.x, p.y, p.buttons);
  return p;
}

// Until the server shows what the command did to the pointer: moved (where it was sent, or where a
// window confining it lets it go), the button pressed or released. Commands it cannot check pass.
void AwaitServer(const std::string& command, const Pointer& before, Clock::time_point deadline) {
  std::istringstream words(command);
  std::string verb;
  int a = 0, b = 0;
  words >> verb >> a >> b;
  if (!before.known || (verb != "mousemove" && verb != "mousedown" && verb != "mouseup")) return;
  if (verb == "mousemove" && before.x == a && before.y == b) return;
  // Button1Mask is 1 << 8; a move's first number is a coordinate, no button.
  const unsigned mask = verb != "mousemove" && a >= 1 && a <= 5 ? 1u << (7 + a) : 0u;
  for (;;) {
    const Pointer now = PointerNow();
    if (!now.known) return;
    if (verb == "mousemove" ? now.x != before.x || now.y != before.y
        : verb == "mousedown" ? (now.buttons & mask) != 0 : (now.buttons & mask) == 0)
      return;
    if (Clock::now() > deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Until the program has looked for input twice and found none (it took in the step, handled it and
// came back for more), both times after the mark, or the gesture is told to hurry. A loop that
// follows the pointer by asking the server (a window being dragged) does not look at all: once
// the program has not looked for 1.5 s, it is taken to be in such a loop and the step as handled.
void AwaitProgram(Clock::time_point deadline, const std::atomic<bool>& hurry) {
  Looks& looks = TheLooks();
  if (looks.watched.load() == 0) return;
  std::unique_lock lock(looks.mutex);
  looks.mark = looks.begun.load();
  looks.emptySinceMark = 0;
  for (;;) {
    const std::uint64_t begun = looks.begun.load();
    const auto quiet = std::min(deadline, Clock::now() + std::chrono::milliseconds(1500));
    if (looks.changed.wait_until(lock, quiet, [&] { return looks.emptySinceMark >= 2 || hurry.load(); })) break;
    if (Clock::now() >= deadline || looks.begun.load() == begun) break;
  }
  looks.mark = ~std::uint64_t{0};
}

}  // namespace

std::unique_ptr<platform::Display> WatchingInput(std::unique_ptr<platform::Display> display) {
  return std::make_unique<WatchedDisplay>(std::move(display));
}

struct Gesture::State {
  std::atomic<bool> finished{false};
  // The test stopped pumping: the rest goes out without waiting on the program, so that no
  // button stays held.
  std::atomic<bool> hurry{false};
};

Gesture::Gesture(std::vector<GestureStep> steps) : state_(std::make_shared<State>()) {
  thread_ = std::thread([steps = std::move(steps), state = state_] {
    for (const GestureStep& step : steps) {
      const Pointer before = PointerNow();
      const auto sent = Clock::now();
      const auto deadline = sent + std::chrono::seconds(20);
      Shell("xdotool " + step.command);
      AwaitServer(step.command, before, sent + std::chrono::seconds(5));
      AwaitProgram(deadline, state->hurry);
      if (!state->hurry) std::this_thread::sleep_until(sent + std::chrono::milliseconds(step.restMs));
    }
    state->finished = true;
  });
}

Gesture::~Gesture() {
  {
    std::lock_guard lock(TheLooks().mutex);
    state_->hurry = true;
  }
  TheLooks().changed.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool Gesture::Finished() const { return state_->finished.load(); }

}  // namespace testsupport
