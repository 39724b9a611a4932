// A virtual screen in memory. Injected input is queued exactly as a desktop would deliver it,
// so the window system under test cannot tell it from a real screen.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "platform/display/Display.h"
#include "platform/display/VirtualKeys.h"
#include "platform/system/Clock.h"

namespace platform {
namespace {

// What the desktop shows where no window is.
constexpr std::uint32_t kDesktopColor = 0x003A6EA5;
// As many pixels as a window's store holds at most (16384 x 16384).
constexpr std::int64_t kMaxSurfacePixels = std::int64_t{1} << 28;

// One window as the screen knows it. It has no lock of its own: HeadlessDisplay touches it under
// its mutex. After Resize, pixels holds Width() * Height() entries, and Pixel, InShape and
// Transparent index without a range check, so callers test the coordinates first.
struct Surface {
  ScreenRect bounds;
  SurfaceFlags flags;
  LayerAttributes layer;
  // Rectangles relative to the surface, kept beside the mask because a change of size has to draw
  // the mask again from them.
  std::vector<ScreenRect> shape;
  std::vector<std::uint8_t> shapeMask;  // one byte per pixel; empty when the whole rectangle counts
  std::vector<std::uint32_t> pixels;    // the last presented pixels, bounds-sized
  std::vector<ScreenRect> lastDirty;
  std::string title;
  bool visible = false;
  bool minimized = false;  // iconified: listed on the task bar, nowhere on the screen
  // Bounds too large for pixels to be held for them: the surface shows nothing and takes no
  // point, as a window of no size.
  bool tooLarge = false;

  bool Shows() const { return visible && !minimized; }
  // Width and Height give 0 for negative or oversized bounds, while bounds itself keeps what was
  // asked for. Loops and hit tests built on them then skip such a surface without a special case.
  int Width() const { return tooLarge ? 0 : std::max(0, bounds.Width()); }
  int Height() const { return tooLarge ? 0 : std::max(0, bounds.Height()); }
  std::uint32_t Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * Width() + x]; }

  bool InShape(int x, int y) const {
    return shapeMask.empty() || shapeMask[static_cast<std::size_t>(y) * Width() + x] != 0;
  }

  // Where the eye and the mouse pass through a layered window.
  bool Transparent(int x, int y) const {
    // Per-pixel alpha wins over the colour key: when it is on, the key is not looked at. The
    // constant alpha plays no part here.
    if (!layer.layered) return false;
    std::uint32_t p = Pixel(x, y);
    if (layer.perPixelAlpha) return (p >> 24) == 0;
    return layer.useColorKey && (p & 0xFFFFFF) == (layer.colorKey & 0xFFFFFF);
  }

  void RebuildMask() {
    // No shape means no mask, and the whole rectangle counts. A shape whose rectangles all miss a
    // surface that has pixels still yields a mask, all zero, so nothing of it shows or takes the
    // mouse.
    shapeMask.clear();
    if (shape.empty()) return;
    int w = Width(), h = Height();
    shapeMask.assign(static_cast<std::size_t>(w) * h, 0);
    for (const ScreenRect& r : shape) {
      int l = std::max(0, r.left), t = std::max(0, r.top);
      int rr = std::min(w, r.right), b = std::min(h, r.bottom);
      for (int y = t; y < b; ++y)
        for (int x = l; x < rr; ++x) shapeMask[static_cast<std::size_t>(y) * w + x] = 1;
    }
  }

  void Resize(const ScreenRect& newBounds) {
    // A move, or a change of the z-order alone, keeps the size: what the surface shows and its
    // shape go with it as they are. Nearly every SetWindowPos comes here, and pixels made afresh
    // for each would be a screenful allocated, zeroed and copied for nothing.
    if (!pixels.empty() && newBounds.Width() == bounds.Width() && newBounds.Height() == bounds.Height()) {
      bounds = newBounds;
      return;
    }
    // The old size has to be read first, since Width() and Height() depend on the bounds and
    // tooLarge, both overwritten below.
    int oldW = Width(), oldH = Height();
    std::vector<std::uint32_t> old = std::move(pixels);
    bounds = newBounds;
    // Multiplied in 64 bits because the product may not fit an int. 16384 x 16384 is exactly the
    // limit and is still held; 20000 x 20000 gives 400,000,000, above 268,435,456, so the surface
    // counts as 0 x 0.
    tooLarge = std::int64_t{std::max(0, bounds.Width())} * std::max(0, bounds.Height()) > kMaxSurfacePixels;
    int w = Width(), h = Height();
    // Pixels gained by growing start at 0. Going from 100x50 to 120x40 copies 40 rows of 100
    // pixels and leaves the last 20 columns of each row at 0.
    pixels.assign(static_cast<std::size_t>(w) * h, 0);
    // The desktop keeps what it can until the window repaints.
    for (int y = 0; y < std::min(h, oldH); ++y)
      std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(y) * oldW, std::min(w, oldW),
                  pixels.begin() + static_cast<std::ptrdiff_t>(y) * w);
    // The mask is laid out by row width, so one made for the old size would be indexed wrongly.
    RebuildMask();
  }
};

// Mixes the three colour channels and leaves the top byte 0. srcAlpha must be within 0..255, or
// 255 - srcAlpha wraps. Adding 127 before the division rounds to nearest: s = 200, d = 100, alpha
// 128 gives 38427 / 255 = 150.
std::uint32_t Blend(std::uint32_t dst, std::uint32_t src, unsigned srcAlpha, bool premultiplied) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    unsigned s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    unsigned v = premultiplied ? s + (d * (255 - srcAlpha) + 127) / 255
                               : (s * srcAlpha + d * (255 - srcAlpha) + 127) / 255;
    // A premultiplied source whose colour exceeds its alpha can sum past 255; without the clamp
    // the carry would spill into the next channel.
    out |= std::min(255u, v) << shift;
  }
  return out;
}

// Serves the window system through Display and the test through HeadlessControl, over one shared
// state. Inject calls and Activate queue events, which Wait and Poll hand out; Present stores
// pixels, which are composed only when asked for. Public methods that touch the state lock mutex_,
// and the private helpers expect it held. The mutex is not recursive, so a method holding it must
// not call a public one that locks.
class HeadlessDisplay final : public Display, public HeadlessControl {
 public:
  HeadlessDisplay(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {}

  // Display
  std::string Name() const override { return "headless"; }
  ScreenRect ScreenBounds() const override {
    std::lock_guard lock(mutex_);
    return {0, 0, width_, height_};
  }
  ScreenRect WorkArea() const override {
    std::lock_guard lock(mutex_);
    // The first monitor's work area answers for the whole screen; with no monitors set, the full
    // screen is the work area.
    return monitors_.empty() ? ScreenRect{0, 0, width_, height_} : monitors_.front().work;
  }
  std::vector<MonitorArea> Monitors() const override {
    std::lock_guard lock(mutex_);
    if (monitors_.empty()) return {MonitorArea{{0, 0, width_, height_}, {0, 0, width_, height_}}};
    return monitors_;
  }

  // A new surface goes on top of the order but stays hidden until SetVisible or Minimize makes it
  // visible. Its pixels are still empty, so Resize passes its same-size shortcut and allocates
  // them.
  SurfaceId CreateSurface(const ScreenRect& bounds, const SurfaceFlags& flags) override {
    std::lock_guard lock(mutex_);
    SurfaceId id = nextId_++;
    Surface& s = surfaces_[id];
    s.flags = flags;
    s.Resize(bounds);
    order_.insert(order_.begin(), id);
    return id;
  }

  void DestroySurface(SurfaceId id) override {
    std::lock_guard lock(mutex_);
    if (!surfaces_.erase(id)) return;
    // The order must lose the id together with the map: Locate and the Compose methods look up
    // each ordered id with at(), which throws for one that is gone.
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    // Focus and grab fall back to none without a FocusOut. Events already queued keep the id, so a
    // reader of the queue can still meet it after this call.
    if (focus_ == id) focus_ = 0;
    if (grab_ == id) grab_ = 0;
  }

  void SetBounds(SurfaceId id, const ScreenRect& bounds) override {
    std::lock_guard lock(mutex_);
    if (Surface* s = Find(id)) s->Resize(bounds);
  }

  void SetVisible(SurfaceId id, bool visible) override {
    std::lock_guard lock(mutex_);
    if (Surface* s = Find(id)) {
      s->visible = visible;
      // Hiding also ends the iconified state, so a later SetVisible(true) puts the surface on the
      // screen and not just on the task bar.
      if (!visible) s->minimized = false;
    }
  }

  bool CanMinimize() const override {
    std::lock_guard lock(mutex_);
    return canMinimize_;
  }

  void Minimize(SurfaceId id) override {
    std::lock_guard lock(mutex_);
    Surface* s = Find(id);
    if (!s || !canMinimize_) return;
    // A minimized surface counts as visible, which keeps it in TaskBarSurfaces while Shows() keeps
    // it off the screen. A hidden surface thus becomes listed too.
    s->visible = s->minimized = true;
    if (focus_ == id) focus_ = 0;
  }

  void Restore(SurfaceId id) override {
    std::lock_guard lock(mutex_);
    // Focus dropped by Minimize does not come back here; that takes a call to Activate.
    if (Surface* s = Find(id)) s->minimized = false;
  }

  void SetTitle(SurfaceId id, const std::string& utf8) override {
    std::lock_guard lock(mutex_);
    if (Surface* s = Find(id)) s->title = utf8;
  }

  // Named surfaces come first in the given order, with unknown ids and repeats dropped; the others
  // follow in their old order. With {3, 2, 1} on screen and {1, 9, 1} given, where 9 is unknown,
  // the result is {1, 3, 2}. No surface can fall out of the order this way.
  void Restack(const std::vector<SurfaceId>& topToBottom) override {
    std::lock_guard lock(mutex_);
    std::vector<SurfaceId> order;
    for (SurfaceId id : topToBottom)
      if (Find(id) && std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
    for (SurfaceId id : order_)
      if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
    order_ = std::move(order);
  }

  void SetFlags(SurfaceId id, const SurfaceFlags& flags) override {
    std::lock_guard lock(mutex_);
    if (Surface* s = Find(id)) s->flags = flags;
  }

  void SetLayer(SurfaceId id, const LayerAttributes& layer) override {
    std::lock_guard lock(mutex_);
    if (Surface* s = Find(id)) s->layer = layer;
  }

  void SetShape(SurfaceId id, const std::vector<ScreenRect>& rects) override {
    std::lock_guard lock(mutex_);
    if (Surface* s = Find(id)) {
      s->shape = rects;
      s->RebuildMask();
    }
  }

  // Moves the keyboard focus only; stacking and visibility stay as they are. A surface that
  // already has the focus succeeds without new events.
  bool Activate(SurfaceId id) override {
    std::lock_guard lock(mutex_);
    if (!Find(id)) return false;
    if (focus_ == id) return true;
    // Queued while focus_ still names the old surface, so a reader sees the loss before the gain.
    if (focus_) Push(Event(InputKind::FocusOut, focus_));
    focus_ = id;
    Push(Event(InputKind::FocusIn, id));
    return true;
  }

  void Present(SurfaceId id, const PixelBuffer& pb, const std::vector<ScreenRect>& dirty) override {
    std::lock_guard lock(mutex_);
    Surface* s = Find(id);
    // Without pixels nothing changes, and LastPresented keeps its earlier answer.
    if (!s || !pb.pixels) return;
    s->lastDirty = dirty;
    // Copies stay inside both the buffer and the surface, whose sizes may differ. With a surface
    // 100 wide, a buffer 80 wide and a dirty span of 60 to 120, columns 60 to 79 are copied.
    int w = std::min(s->Width(), pb.width), h = std::min(s->Height(), pb.height);
    for (const ScreenRect& r : dirty) {
      int l = std::max(0, r.left), t = std::max(0, r.top);
      int rr = std::min(w, r.right), b = std::min(h, r.bottom);
      // A span emptied by clipping would hand std::copy a reversed range. Rows need no such test,
      // as their loop simply does not run.
      if (l >= rr) continue;
      for (int y = t; y < b; ++y)
        std::copy(pb.Row(y) + l, pb.Row(y) + rr, s->pixels.begin() + static_cast<std::ptrdiff_t>(y) * s->Width() + l);
    }
  }

  // Returns whether an event is queued, so a bare Wake and a timeout both give false. A negative
  // timeout waits without limit. The predicate is tested before sleeping and after each wakeup, so
  // spurious wakeups do not end the wait.
  bool Wait(int timeoutMs) override {
    std::unique_lock lock(mutex_);
    auto ready = [this] { return !queue_.empty() || woken_; };
    if (timeoutMs < 0)
      cv_.wait(lock, ready);
    else
      cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    // The wake is used up here. Until then it stays set, so a Wake that comes before Wait is not
    // lost.
    woken_ = false;
    return !queue_.empty();
  }

  bool Poll(InputEvent& event) override {
    std::lock_guard lock(mutex_);
    // The caller's event is left untouched when there is nothing to deliver.
    if (queue_.empty()) return false;
    event = std::move(queue_.front());
    queue_.pop_front();
    return true;
  }

  void Wake() override {
    {
      // The flag is set under the mutex; otherwise it could change between a waiter's test and its
      // sleep, and the notification would be missed.
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    cv_.notify_all();
  }

  void SetTextInputArea(SurfaceId id, const ScreenRect& caret) override {
    std::lock_guard lock(mutex_);
    // The rectangle is stored relative to the surface; TextInputArea adds the surface's position
    // when asked, so it follows later moves.
    textArea_ = {id, caret};
  }

  void SetTextInputEnabled(bool enabled) override {
    std::lock_guard lock(mutex_);
    textInput_ = enabled;
  }

  void SetCursor(CursorShape shape) override {
    std::lock_guard lock(mutex_);
    cursor_ = shape;
    // Drops the image so that CursorImageShown does not return one left from an earlier
    // SetCursorImage.
    cursorImage_.reset();
  }

  void SetCursorImage(std::shared_ptr<const CursorImage> image) override {
    std::lock_guard lock(mutex_);
    // A null image falls back to the arrow. The shape is chosen before the move below empties the
    // pointer.
    cursor_ = image ? CursorShape::Image : CursorShape::Arrow;
    cursorImage_ = std::move(image);
  }

  void GetMousePosition(int& x, int& y) const override {
    std::lock_guard lock(mutex_);
    x = mouseX_;
    y = mouseY_;
  }

  // Moving the pointer by program reports a move, as a desktop does.
  void WarpMouse(int x, int y) override { InjectMouseMove(x, y); }

  // The virtual screen composes alpha itself, so translucency is always visible in screenshots.
  bool SupportsTranslucency() const override { return true; }

  void Beep(const BeepSound& sound) override {
    std::lock_guard lock(mutex_);
    beeps_.push_back(sound);
  }

  std::vector<BeepSound> Beeps() const override {
    std::lock_guard lock(mutex_);
    return beeps_;
  }

  void ClearBeeps() override {
    std::lock_guard lock(mutex_);
    beeps_.clear();
  }

  // Nothing is heard here: a sound counts as played when it names something that could be, a
  // system sound or a file that is there.
  bool PlaySound(const SoundRequest& sound) override {
    {
      std::lock_guard lock(mutex_);
      sounds_.push_back(sound);
    }
    // The overload with an error code reports a failed lookup as false instead of throwing. The
    // request has been recorded by then, whatever the result.
    std::error_code ec;
    return sound.name.empty() || sound.alias || std::filesystem::is_regular_file(sound.name, ec);
  }

  std::vector<SoundRequest> Sounds() const override {
    std::lock_guard lock(mutex_);
    return sounds_;
  }

  void ClearSounds() override {
    std::lock_guard lock(mutex_);
    sounds_.clear();
  }

  std::optional<std::string> ClipboardText() const override {
    std::lock_guard lock(mutex_);
    return clipboard_;
  }
  void SetClipboardText(const std::string& utf8) override {
    std::lock_guard lock(mutex_);
    clipboard_ = utf8;
  }

  // A surface's pixel laid over the screen's pixel below it.
  static std::uint32_t Over(const Surface& s, int sx, int sy, std::uint32_t below) {
    // Shape and transparency come first, so a colour-keyed pixel never reaches the blending below.
    if (!s.InShape(sx, sy) || s.Transparent(sx, sy)) return below;
    const std::uint32_t p = s.Pixel(sx, sy);
    const LayerAttributes& l = s.layer;
    if (!l.layered) return p & 0xFFFFFF;
    if (l.perPixelAlpha) {
      // The constant alpha scales the premultiplied colour and its alpha alike.
      const unsigned ca = l.useAlpha ? l.alpha : 255;
      // Blend clears the top byte, so the scaled alpha is worked out separately from p. With ca =
      // 128 and p = 0x80402010, the alpha 128 becomes 16511 / 255 = 64 and the top colour channel
      // 64 becomes 8319 / 255 = 32.
      std::uint32_t src = p;
      if (ca != 255) src = Blend(0, p, ca, false);
      const unsigned a = ((p >> 24) * ca + 127) / 255;
      return Blend(below, src & 0xFFFFFF, a, true);
    }
    if (l.useAlpha) return Blend(below, p, l.alpha, false);
    return p & 0xFFFFFF;
  }

  // HeadlessControl
  void SetScreenSize(int width, int height) override {
    std::lock_guard lock(mutex_);
    width_ = std::max(1, width);
    height_ = std::max(1, height);
  }

  void SetCanMinimize(bool can) override {
    std::lock_guard lock(mutex_);
    canMinimize_ = can;
  }

  void SetMonitors(const std::vector<MonitorArea>& monitors) override {
    std::lock_guard lock(mutex_);
    monitors_ = monitors;
    // A monitor given without a usable work area gets its full bounds as one, so WorkArea and
    // Monitors do not report an empty rectangle for a monitor that has a size.
    for (MonitorArea& m : monitors_)
      if (m.work.Width() <= 0 || m.work.Height() <= 0) m.work = m.bounds;
  }

  void InjectMouseMove(int x, int y) override {
    std::lock_guard lock(mutex_);
    // The position is stored before the event is built, because MouseEvent reads it both for the
    // coordinates and to find the surface. It is not clamped to the screen.
    mouseX_ = x;
    mouseY_ = y;
    Push(MouseEvent(InputKind::MouseMove));
  }

  void InjectMouseButton(int button, bool down) override {
    std::lock_guard lock(mutex_);
    // This also keeps the shift below within the button range.
    if (button < kButtonLeft || button > kButtonX2) return;
    unsigned bit = 1u << button;
    // While a button is held the desktop keeps sending the mouse to the surface it went down on.
    if (down) {
      // Only the first button of a press sets the grab; further buttons join it. A press over no
      // surface leaves it at 0, and events then go to whatever lies under the pointer.
      if (!buttons_) grab_ = Locate(mouseX_, mouseY_);
      buttons_ |= bit;
    }
    // Built before the grab is released, so the last MouseUp still reaches the surface the drag
    // began on, even when the pointer has left it. The next move goes by position again.
    InputEvent e = MouseEvent(down ? InputKind::MouseDown : InputKind::MouseUp);
    e.button = button;
    if (!down) {
      buttons_ &= ~bit;
      if (!buttons_) grab_ = 0;
    }
    Push(std::move(e));
  }

  void InjectWheel(int delta) override {
    std::lock_guard lock(mutex_);
    // The wheel follows the pointer, or the grab while a button is held, and not the keyboard
    // focus.
    InputEvent e = MouseEvent(InputKind::MouseWheel);
    e.wheelDelta = delta;
    Push(std::move(e));
  }

  void InjectKey(unsigned code, bool down) override {
    std::lock_guard lock(mutex_);
    vk::KeyCode key = vk::DescribeKey(code);
    InputEvent e = Event(down ? InputKind::KeyDown : InputKind::KeyUp, focus_);
    e.vk = key.vk;
    e.scanCode = key.scanCode;
    e.extended = key.extended;
    // Read before the set changes: it marks a repeated press and keeps a held lock key from
    // toggling again and again.
    bool wasDown = keysDown_.count(code) != 0;
    if (down) {
      e.repeat = wasDown;
      keysDown_.insert(code);
    } else {
      keysDown_.erase(code);
    }
    // Lock keys toggle on press; the event carries the state after the change, as X reports it.
    if (down && !wasDown && key.vk == vk::kCapital) locks_ ^= kModCapsLock;
    if (down && !wasDown && key.vk == vk::kNumLock) locks_ ^= kModNumLock;
    // Event() filled in the modifiers before this key was counted, so they are taken again. A
    // Shift press thus carries kModShift, and the release of the only Shift held does not.
    e.modifiers = Modifiers();
    Push(std::move(e));
  }

  void InjectText(const std::string& utf8) override {
    std::lock_guard lock(mutex_);
    // Empty text queues nothing, whereas InjectComposition does pass on an empty string.
    if (utf8.empty()) return;
    InputEvent e = Event(InputKind::Text, focus_);
    e.text = utf8;
    Push(std::move(e));
  }

  void InjectComposition(const std::string& utf8, int caret) override {
    std::lock_guard lock(mutex_);
    InputEvent e = Event(InputKind::Composition, focus_);
    e.text = utf8;
    e.textCaret = caret;
    Push(std::move(e));
  }

  void InjectEvent(const InputEvent& event) override {
    std::lock_guard lock(mutex_);
    InputEvent e = event;
    // Only a zero time is filled in; the other fields go out as given. The pointer, held keys,
    // buttons and focus kept here do not change to match the event.
    if (!e.timeMs) e.timeMs = CurrentClock().NowMs();
    Push(std::move(e));
  }

  // Paints from the bottom surface up, so each pixel is laid over the result of those beneath it.
  std::vector<std::uint32_t> ComposeScreen(int& width, int& height) const override {
    std::lock_guard lock(mutex_);
    width = width_;
    height = height_;
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(width_) * height_, kDesktopColor);
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
      const Surface& s = surfaces_.at(*it);
      if (!s.Shows()) continue;
      int x0 = std::max(0, s.bounds.left), y0 = std::max(0, s.bounds.top);
      // Clipping to the screen also keeps the coordinates passed to Over within the surface. With
      // left = -10 and a width of 50, x runs from 0 to 39 and the surface's column from 10 to 49.
      int x1 = std::min(width_, s.bounds.left + s.Width()), y1 = std::min(height_, s.bounds.top + s.Height());
      for (int y = y0; y < y1; ++y) {
        std::uint32_t* out = screen.data() + static_cast<std::size_t>(y) * width_;
        for (int x = x0; x < x1; ++x) out[x] = Over(s, x - s.bounds.left, y - s.bounds.top, out[x]);
      }
    }
    return screen;
  }

  // Follows the same stacking as ComposeScreen for a single point, without building the whole
  // screen. A point off the screen has no value.
  std::optional<std::uint32_t> ComposePixel(int x, int y) const override {
    std::lock_guard lock(mutex_);
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return std::nullopt;
    std::uint32_t p = kDesktopColor;
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
      const Surface& s = surfaces_.at(*it);
      const int sx = x - s.bounds.left, sy = y - s.bounds.top;
      if (s.Shows() && sx >= 0 && sy >= 0 && sx < s.Width() && sy < s.Height()) p = Over(s, sx, sy, p);
    }
    return p;
  }

  // Gives the pixels as presented, without shape, colour key or blending. An unknown id yields an
  // empty result and a size of 0 x 0.
  std::vector<std::uint32_t> SurfacePixels(SurfaceId id, int& width, int& height) const override {
    std::lock_guard lock(mutex_);
    width = height = 0;
    const Surface* s = Find(id);
    if (!s) return {};
    width = s->Width();
    height = s->Height();
    return s->pixels;
  }

  bool SaveScreenshot(const std::string& pngPath) const override {
    int w = 0, h = 0;
    // No lock is taken here: ComposeScreen takes it itself, and the file is written after it is
    // released.
    std::vector<std::uint32_t> screen = ComposeScreen(w, h);
    return WritePng(pngPath, screen.data(), w, h, w);
  }

  bool SaveSurfaceScreenshot(SurfaceId id, const std::string& pngPath) const override {
    bool alpha = false;
    {
      // The block ends this lock before SurfacePixels takes the same mutex, which would otherwise
      // deadlock. The surface may change between the two.
      std::lock_guard lock(mutex_);
      if (const Surface* s = Find(id)) alpha = s->layer.layered && s->layer.perPixelAlpha;
    }
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels = SurfacePixels(id, w, h);
    return WritePng(pngPath, pixels.data(), w, h, w, alpha);
  }

  SurfaceId SurfaceAt(int x, int y) const override {
    std::lock_guard lock(mutex_);
    return Locate(x, y);
  }

  CursorShape Cursor() const override {
    std::lock_guard lock(mutex_);
    return cursor_;
  }

  std::shared_ptr<const CursorImage> CursorImageShown() const override {
    std::lock_guard lock(mutex_);
    return cursorImage_;
  }

  SurfaceId FocusedSurface() const override {
    std::lock_guard lock(mutex_);
    return focus_;
  }

  // As an input method is told it: where the surface stands now.
  std::optional<ScreenRect> TextInputArea() const override {
    std::lock_guard lock(mutex_);
    // Before any SetTextInputArea the stored id is 0, which is not the id of any surface, so the
    // answer is empty, as it is once the surface is destroyed.
    const Surface* s = Find(textArea_.first);
    if (!s) return std::nullopt;
    const ScreenRect& r = textArea_.second;
    return ScreenRect{s->bounds.left + r.left, s->bounds.top + r.top, s->bounds.left + r.right, s->bounds.top + r.bottom};
  }

  bool TextInputEnabled() const override {
    std::lock_guard lock(mutex_);
    return textInput_;
  }

  std::vector<ScreenRect> LastPresented(SurfaceId id) const override {
    std::lock_guard lock(mutex_);
    const Surface* s = Find(id);
    return s ? s->lastDirty : std::vector<ScreenRect>{};
  }

  std::vector<SurfaceId> TaskBarSurfaces() const override {
    std::lock_guard lock(mutex_);
    std::vector<SurfaceId> out;
    // The map runs by id, so the list is in order of creation and not of stacking.
    for (const auto& [id, s] : surfaces_)
      if (s.visible && OnTaskBar(s.flags)) out.push_back(id);
    return out;
  }

  SurfaceFlags Flags(SurfaceId id) const override {
    std::lock_guard lock(mutex_);
    const Surface* s = Find(id);
    return s ? s->flags : SurfaceFlags{};
  }

 private:
  // The pointer stays good until that surface is erased, since map entries do not move; it should
  // not be used past the lock.
  Surface* Find(SurfaceId id) {
    auto it = surfaces_.find(id);
    return it == surfaces_.end() ? nullptr : &it->second;
  }
  const Surface* Find(SurfaceId id) const {
    auto it = surfaces_.find(id);
    return it == surfaces_.end() ? nullptr : &it->second;
  }

  // Searches from the top down. A point outside the shape or on a transparent pixel falls through
  // to the next surface below, and 0 means that none takes it.
  SurfaceId Locate(int x, int y) const {
    for (SurfaceId id : order_) {
      const Surface& s = surfaces_.at(id);
      int sx = x - s.bounds.left, sy = y - s.bounds.top;
      if (!s.Shows() || sx < 0 || sy < 0 || sx >= s.Width() || sy >= s.Height()) continue;
      if (s.InShape(sx, sy) && !s.Transparent(sx, sy)) return id;
    }
    return 0;
  }

  unsigned Modifiers() const {
    unsigned m = locks_;
    // Modifiers follow from the keys held. When two held codes reduce to the same generic key,
    // releasing one leaves the bit set until the other is up too.
    for (unsigned code : keysDown_) {
      unsigned generic = vk::GenericKey(code);
      if (generic == vk::kShift) m |= kModShift;
      if (generic == vk::kControl) m |= kModCtrl;
      if (generic == vk::kMenu) m |= kModAlt;
    }
    return m;
  }

  InputEvent Event(InputKind kind, SurfaceId surface) const {
    InputEvent e;
    e.kind = kind;
    e.surface = surface;
    e.x = mouseX_;
    e.y = mouseY_;
    e.modifiers = Modifiers();
    e.timeMs = CurrentClock().NowMs();
    return e;
  }

  // The grab comes before the position, which keeps a drag on its surface beyond that surface's
  // edges.
  InputEvent MouseEvent(InputKind kind) const { return Event(kind, grab_ ? grab_ : Locate(mouseX_, mouseY_)); }

  void Push(InputEvent e) {
    queue_.push_back(std::move(e));
    cv_.notify_all();
  }

  // Mutable so that const queries can lock it too.
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  int width_, height_;
  std::vector<MonitorArea> monitors_;  // empty: the screen is one monitor
  // Holds the same ids as order_; CreateSurface and DestroySurface change both under one lock.
  std::map<SurfaceId, Surface> surfaces_;
  std::vector<SurfaceId> order_;  // topmost first
  // Counts up without reusing the ids of destroyed surfaces. It starts at 1 because 0 stands for
  // no surface in focus_, grab_ and Locate.
  SurfaceId nextId_ = 1;
  SurfaceId focus_ = 0;
  bool canMinimize_ = true;  // as under a window manager
  SurfaceId grab_ = 0;
  unsigned buttons_ = 0;
  std::set<unsigned> keysDown_;
  // Caps Lock and Num Lock bits, kept apart from keysDown_ because they outlast the key press.
  unsigned locks_ = 0;
  int mouseX_ = 0, mouseY_ = 0;
  std::deque<InputEvent> queue_;
  bool woken_ = false;
  CursorShape cursor_ = CursorShape::Arrow;
  std::shared_ptr<const CursorImage> cursorImage_;
  std::vector<BeepSound> beeps_;
  std::vector<SoundRequest> sounds_;
  std::string clipboard_;
  std::pair<SurfaceId, ScreenRect> textArea_{0, {}};
  bool textInput_ = true;
};

}  // namespace

std::unique_ptr<Display> CreateHeadlessDisplay(int width, int height) {
  return std::make_unique<HeadlessDisplay>(width, height);
}

}  // namespace platform
