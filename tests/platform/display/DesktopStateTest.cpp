// The rules by which the display follows the desktop's view of its windows, fed the X events a
// window manager sends as records, and the server's word at each look as a table the test keeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <vector>

#include "platform/display/DesktopState.h"

namespace platform {
namespace {

using Type = DesktopState::XEventRecord::Type;
using News = DesktopState::News;

constexpr SurfaceId kConsole = 1;
constexpr unsigned long kWindow = 0x400007;
constexpr int kWidth = 990, kHeight = 716;

DesktopState::XEventRecord Record(Type type, unsigned long serial, int width = kWidth, int height = kHeight) {
  return {type, false, kWindow, kWindow, serial, width, height};
}

// One window, shown by the window system under a window manager, and what the server holds of it.
struct Desktop {
  DesktopState state;
  DesktopState::Held held{true, false};
  bool shown = true;
  int looks = 0;
  std::vector<News> news;
  std::vector<DesktopState::Growth> growth;

  DesktopState::Look Look() {
    return [this](SurfaceId) {
      ++looks;
      return held;
    };
  }
  void Event(const DesktopState::XEventRecord& e, bool managed = true) {
    state.Follow(kConsole, e, shown, managed, kWidth, kHeight, news);
  }
  void EventsTaken() {
    state.EventsTaken(Look(), [this](SurfaceId) { return shown; }, news, growth);
  }
  std::vector<News> Take() { return std::exchange(news, {}); }
};

}  // namespace

// What a failed row prints of the news and the growth.
void PrintTo(const DesktopState::News& n, std::ostream* out) {
  *out << "{surface " << n.surface << ", kind " << static_cast<int>(n.kind) << ", " << n.width << "x" << n.height << "}";
}
void PrintTo(const DesktopState::Growth& g, std::ostream* out) {
  *out << "{surface " << g.surface << (g.grown ? ", grown, " : ", not grown, ") << g.width << "x" << g.height << "}";
}

namespace {

const News kMinimized{kConsole, InputKind::Minimized};
const News kRestored{kConsole, InputKind::Restored};

TEST(DesktopState, OnlyWhatTheServerDidToTheWindowItselfCounts) {
  struct Case {
    const char* what;
    DesktopState::XEventRecord e;
    Type judged;
  };
  const Case cases[] = {
      {"the server's map of the window", {Type::Map, false, kWindow, kWindow, 5}, Type::Map},
      {"the server's unmap of the window", {Type::Unmap, false, kWindow, kWindow, 5}, Type::Unmap},
      // The watch of a stalled map sends one so that SDL's wait ends: nothing was mapped.
      {"a map a client sent", {Type::Map, true, kWindow, kWindow, 5}, Type::Other},
      {"an unmap a client sent", {Type::Unmap, true, kWindow, kWindow, 5}, Type::Other},
      // A window watched for the frames that hold it hears of their children's maps as well.
      {"a map reported to the window's parent", {Type::Map, false, 0x200001, kWindow, 5}, Type::Other},
      {"an unmap reported to another window", {Type::Unmap, false, 0x200001, kWindow, 5}, Type::Other},
      // A manager owes the window a synthetic configure with its place and size.
      {"a configure a manager sent", {Type::Configure, true, kWindow, kWindow, 5, 800, 600}, Type::Configure},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopState::Judged(c.e), c.judged) << c.what;

  // Judged out, neither a sent map nor a parent's tells a minimised window it was restored.
  Desktop d;
  d.state.AskedIconify(kConsole, 10, true, 1000);
  d.Event({Type::Map, true, kWindow, kWindow, 12});
  d.Event({Type::Map, false, 0x200001, kWindow, 12});
  EXPECT_TRUE(d.Take().empty());
  EXPECT_TRUE(d.state.Minimized(kConsole));
}

// Each event carries the number of the last request the server had done when it made it.
TEST(DesktopState, EventsMadeBeforeTheLastRequestOfTheWindowAreOutOfDate) {
  Desktop d;
  // The caption's minimise is request 20; the manager's answer to an earlier restore (its map,
  // made at 19) comes after it and says nothing of the window now.
  d.state.AskedIconify(kConsole, 20, true, 1000);
  d.Event(Record(Type::Map, 19));
  EXPECT_TRUE(d.Take().empty());
  EXPECT_TRUE(d.state.Minimized(kConsole));
  // The manager's own map after the request is the desktop's restore (a task bar's).
  d.Event(Record(Type::Map, 20));
  EXPECT_EQ(d.Take(), std::vector<News>{kRestored});

  // The restore's map comes back as the state the window has; the unmap of an iconify made
  // before it is old news.
  d.state.AskedIconify(kConsole, 30, true, 2000);
  d.state.AskedRestore(kConsole, 31);
  d.Event(Record(Type::Unmap, 30));
  d.held = {false, true};
  d.EventsTaken();
  EXPECT_TRUE(d.Take().empty());
  EXPECT_FALSE(d.state.Minimized(kConsole));
  EXPECT_EQ(d.looks, 0);
}

// The desktop says what an unmap was, once the events at hand are taken: a manager putting the
// window into another frame unmaps and maps it at once, a workspace switch unmaps it and leaves it
// normal, and only an iconify leaves it Iconic (or hidden).
TEST(DesktopState, AnUnmapIsAnIconifyOnlyWhereTheDesktopSaysSoOnceTheEventsAtHandAreTaken) {
  struct Case {
    const char* what;
    bool mappedAgain;  // a map among the events at hand
    DesktopState::Held held;
    bool minimised;
  };
  const Case cases[] = {
      {"reparented: unmapped and mapped at once", true, {true, false}, false},
      {"mapped again by the look", false, {true, false}, false},
      {"the manager's iconify (WM_STATE Iconic)", false, {false, true}, true},
      {"sent to another workspace (WM_STATE Normal)", false, {false, false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Desktop d;
    d.Event(Record(Type::Unmap, 40));
    EXPECT_TRUE(d.Take().empty()) << "judged before the events at hand were taken";
    if (c.mappedAgain) d.Event(Record(Type::Map, 41));
    d.held = c.held;
    d.EventsTaken();
    EXPECT_EQ(d.Take(), c.minimised ? std::vector<News>{kMinimized} : std::vector<News>{});
    EXPECT_EQ(d.state.Minimized(kConsole), c.minimised);
    EXPECT_EQ(d.looks, c.mappedAgain ? 0 : 1);
    d.EventsTaken();
    EXPECT_EQ(d.looks, c.mappedAgain ? 0 : 1) << "looked again with nothing new";
  }

  // Without a manager only the program unmaps its windows; a window the window system hides is
  // none of the desktop's doing.
  Desktop bare;
  bare.Event(Record(Type::Unmap, 40), false);
  bare.held = {false, true};
  bare.EventsTaken();
  EXPECT_TRUE(bare.Take().empty());
  Desktop hidden;
  hidden.shown = false;
  hidden.Event(Record(Type::Unmap, 40));
  hidden.held = {false, true};
  hidden.EventsTaken();
  EXPECT_TRUE(hidden.Take().empty());
}

// A window on another workspace is iconified there by the manager's menu of windows: its state
// changes with no unmap, and is looked at again as it changes; the workspace shown again maps it.
TEST(DesktopState, AWindowOnAnotherWorkspaceFollowsItsStateAndItsMap) {
  Desktop d;
  d.Event(Record(Type::Unmap, 50));
  d.held = {false, false};
  d.EventsTaken();
  EXPECT_TRUE(d.Take().empty());
  d.held = {false, true};
  d.EventsTaken();
  EXPECT_EQ(d.looks, 1) << "looked again with nothing new";
  d.Event(Record(Type::StateProperty, 51));
  d.EventsTaken();
  EXPECT_EQ(d.Take(), std::vector<News>{kMinimized});

  // Back from the other workspace, a window never iconified hears nothing of a restore.
  Desktop back;
  back.Event(Record(Type::Unmap, 50));
  back.held = {false, false};
  back.EventsTaken();
  back.Event(Record(Type::Map, 52));
  back.held = {true, false};
  back.Event(Record(Type::StateProperty, 53));
  back.EventsTaken();
  EXPECT_TRUE(back.Take().empty());
  EXPECT_EQ(back.looks, 2);
}

// The desktop's fullscreen and maximise are told by the window's state; while either holds, the
// window's size hints let it grow, and once both are gone they hold it again.
TEST(DesktopState, AWindowHeldFullscreenOrMaximisedIsLetGrowUntilTheDesktopGivesItBack) {
  using Growth = DesktopState::Growth;
  Desktop d;
  d.held = {true, false, true};
  d.Event(Record(Type::StateProperty, 100));
  d.EventsTaken();
  EXPECT_EQ(d.growth, (std::vector<Growth>{{kConsole, true}}));
  d.Event(Record(Type::StateProperty, 101));  // fullscreen, then maximised as well
  d.EventsTaken();
  EXPECT_EQ(d.growth.size(), 1u) << "told again while it stays grown";
  // Iconified while grown, and given back no longer grown: the look tells it all the same.
  d.state.AskedIconify(kConsole, 102, true, 1000);
  d.held = {false, true, false};
  d.Event(Record(Type::StateProperty, 103));
  d.EventsTaken();
  EXPECT_EQ(d.growth, (std::vector<Growth>{{kConsole, true}, {kConsole, false}}));
  EXPECT_TRUE(d.Take().empty());
}

// Given back, the window is held to the size the window system gave it itself, however the
// manager's events came: its size and its state in one batch or two, either first (a busy machine
// splits what the manager sends as it likes), and a configure made while it is grown.
TEST(DesktopState, AWindowGivenBackIsHeldToTheWindowSystemsOwnSizeHoweverTheEventsCame) {
  using Growth = DesktopState::Growth;
  struct Case {
    const char* what;
    bool sizeFirst;
    bool oneBatch;
  };
  const Case cases[] = {
      {"the size, then the state, in one batch", true, true},
      {"the size, then the state, each taken alone", true, false},
      {"the state, then the size, in one batch", false, true},
      {"the state, then the size, each taken alone", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Desktop d;
    d.state.AskedSize(kConsole, 80, kWidth, kHeight);
    unsigned long serial = 100;
    const auto change = [&](bool grown, int width, int height) {
      const auto size = [&] { d.Event(Record(Type::Configure, serial++, width, height)); };
      const auto state = [&] {
        d.held.grown = grown;
        d.Event(Record(Type::StateProperty, serial++));
      };
      if (c.sizeFirst) size(); else state();
      if (!c.oneBatch) d.EventsTaken();
      if (c.sizeFirst) state(); else size();
      d.EventsTaken();
    };
    change(true, 1280, 1024);
    // A second configure while it is grown (a manager's synthetic one).
    d.Event(Record(Type::Configure, serial++, 1280, 1024));
    d.EventsTaken();
    change(false, kWidth, kHeight);
    EXPECT_EQ(d.growth, (std::vector<Growth>{{kConsole, true}, {kConsole, false, kWidth, kHeight}}));
  }
}

// A manager may clear a window it gives back after the exposure of its map (jwm, for a plain map
// of an iconified window): once it says it shows it (WM_STATE), the window is painted whole again.
TEST(DesktopState, AWindowTheManagerSaysItShowsIsPaintedWholeAgain) {
  const News kExposed{kConsole, InputKind::Exposed};
  Desktop d;
  d.state.AskedIconify(kConsole, 110, true, 1000);
  d.Event(Record(Type::Unmap, 111));
  d.Event(Record(Type::Map, 112));
  DesktopState::XEventRecord wmState = Record(Type::StateProperty, 112);
  wmState.wmState = true;
  d.Event(wmState);
  d.held = {true, false};
  d.EventsTaken();
  EXPECT_EQ(d.Take(), (std::vector<News>{kRestored, kExposed}));
  // The manager's other word on the window (_NET_WM_STATE: focused, above) paints nothing again.
  d.Event(Record(Type::StateProperty, 113));
  d.EventsTaken();
  EXPECT_TRUE(d.Take().empty());
  // A window the manager holds iconified, or the window system hides, is not painted for it.
  d.state.AskedIconify(kConsole, 114, true, 1000);
  d.Event(wmState);
  d.held = {false, true};
  d.EventsTaken();
  d.shown = false;
  d.Event(wmState);
  d.EventsTaken();
  d.shown = true;
  d.Event(Record(Type::StateProperty, 115));
  d.held = {true, false};
  d.EventsTaken();
  EXPECT_TRUE(d.Take().empty());
}

// Xwayland's manager under weston takes no iconify: the window stays mapped, and a second after
// the request the window system hears it was given back. A manager that takes it late unmaps it.
TEST(DesktopState, AnIconifyTheManagerDoesNotTakeWithinASecondIsGivenBack) {
  Desktop d;
  d.state.AskedIconify(kConsole, 60, true, 5000);
  d.held = {true, false};
  EXPECT_EQ(d.state.IconifiesNotTaken(5000, d.Look(), d.news), DesktopState::kIconifyLimitMs);
  EXPECT_EQ(d.state.IconifiesNotTaken(5999, d.Look(), d.news), 1u);
  EXPECT_TRUE(d.Take().empty());
  EXPECT_EQ(d.looks, 0);
  EXPECT_EQ(d.state.IconifiesNotTaken(6000, d.Look(), d.news), 0u);
  EXPECT_EQ(d.Take(), std::vector<News>{kRestored});
  EXPECT_FALSE(d.state.Minimized(kConsole));
  // The manager's unmap after all is news of an iconify.
  d.Event(Record(Type::Unmap, 61));
  d.held = {false, true};
  d.EventsTaken();
  EXPECT_EQ(d.Take(), std::vector<News>{kMinimized});

  // Unmapped within the second, or unmapped by the time it is over, the window stays minimised;
  // a window mapped iconic is not waited for.
  for (const bool unmappedInTime : {true, false}) {
    Desktop t;
    t.state.AskedIconify(kConsole, 60, true, 5000);
    if (unmappedInTime) t.Event(Record(Type::Unmap, 60));
    t.held = {false, true};
    EXPECT_EQ(t.state.IconifiesNotTaken(7000, t.Look(), t.news), 0u);
    EXPECT_TRUE(t.Take().empty());
    EXPECT_TRUE(t.state.Minimized(kConsole));
  }
  Desktop iconic;
  iconic.state.AskedIconify(kConsole, 60, false, 5000);
  EXPECT_EQ(iconic.state.IconifiesNotTaken(5000, iconic.Look(), iconic.news), 0u);
  EXPECT_EQ(iconic.state.IconifiesNotTaken(9000, iconic.Look(), iconic.news), 0u);
  EXPECT_TRUE(iconic.Take().empty());
}

// A window hidden while iconified or on its way back would stay listed by the desktop (or be
// mapped by it after all): it is withdrawn. A window hidden while shown is the window system's
// plain hide.
TEST(DesktopState, AWindowHiddenWhileIconifiedOrAskedBackIsWithdrawnAndMapsWhenShownAgain) {
  DesktopState s;
  EXPECT_FALSE(s.Hidden(kConsole, 70));
  s.AskedIconify(kConsole, 71, true, 1000);
  EXPECT_FALSE(s.MapsWhenShown(kConsole)) << "an iconified window is mapped only by a restore";
  EXPECT_TRUE(s.Hidden(kConsole, 72));
  EXPECT_TRUE(s.MapsWhenShown(kConsole));
  EXPECT_FALSE(s.Hidden(kConsole, 73));
  s.AskedIconify(kConsole, 74, true, 1000);
  s.AskedRestore(kConsole, 75);
  EXPECT_TRUE(s.Hidden(kConsole, 76));
  // The withdraw is the window's last request: the unmap before it is old news.
  std::vector<News> news;
  s.Follow(kConsole, Record(Type::Map, 75), true, true, kWidth, kHeight, news);
  EXPECT_TRUE(news.empty());
  // Made anew, a window iconified is iconified again.
  s.AskedIconify(kConsole, 80, true, 1000);
  EXPECT_TRUE(s.Remade(kConsole));
  EXPECT_FALSE(s.Remade(kConsole));
}

// The desktop's maximise and fullscreen give the window a size the window system follows; its own
// resizes come back as the size it has, and a size the desktop gave before the last of them is old.
TEST(DesktopState, ASizeTheDesktopGivesIsFollowedAndOurOwnAreNot) {
  Desktop d;
  d.Event(Record(Type::Configure, 90));
  EXPECT_TRUE(d.Take().empty()) << "the size the window has";
  d.Event(Record(Type::Configure, 91, 1280, 1024));
  EXPECT_EQ(d.Take(), (std::vector<News>{{kConsole, InputKind::Resized, 1280, 1024}}));
  d.state.AskedSize(kConsole, 95, 1280, 1004);
  d.Event(Record(Type::Configure, 94, 1280, 1024));
  EXPECT_TRUE(d.Take().empty()) << "a size the window system's later resize replaced";
  d.Event(Record(Type::Configure, 95, 1280, 1004));
  EXPECT_EQ(d.Take(), (std::vector<News>{{kConsole, InputKind::Resized, 1280, 1004}}))
      << "the manager's answer to the resize";
  d.state.AskedIconify(kConsole, 96, true, 1000);
  d.Event(Record(Type::Configure, 97, 1280, 1024));
  EXPECT_TRUE(d.Take().empty()) << "an iconified window keeps the size it will come back at";
}

}  // namespace
}  // namespace platform
