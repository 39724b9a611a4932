// The grid console's clocks as they run on their own: the clock in the status bar, signal and scene
// browsing on the one-second tick, the timed scene slots and the timed power, and the timed power
// settings dialog. Virtual time in a pinned zone (UTC+8, 2026-01-01 is a Thursday); COM1 (the
// screens), COM2 (port A) and COM3 (port B) are pseudo-terminal peers.
#include <malloc.h>
#include <stdlib.h>
#include <time.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/TimedPower.h"
#include "consoles/grid/MatrixSwitch.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "dialogs/TimingSettings.h"
#include "matrix/PresetCommands.h"
#include "matrix/SwitchCommands.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/FolderWrites.h"
#include "platform/win/Window.h"
#include "tests/console/links/GridConsoleFixture.h"
#include "tests/support/StalledDisk.h"

namespace {

using Bytes = testsupport::SerialPeer::Bytes;
using namespace win;
using enum testsupport::GridInputKind;
using enum testsupport::GridPeer;
using testsupport::Join;
using testsupport::ScreenFrame;

// 2026-01-01 00:00 local time in UTC+8, as UTC milliseconds.
constexpr std::int64_t kNewYearLocalMidnightMs = 1'767'225'600'000 - 8 * 3'600'000LL;


// What matrix sends put on the three peers with both matrix port boxes ticked, and how long their
// own pauses hold.
struct Routed {
  std::array<Bytes, 3> bytes;
  std::uint64_t pauseMs = 0;
  void Add(const MatrixSends& sends) {
    EXPECT_TRUE(sends.Failure.empty()) << sends.Failure;
    for (const MatrixStep& step : sends.Steps) {
      if (step.kind == MatrixStep::Kind::Pause) pauseMs += step.ms > 0 ? step.ms : 0;
      if (step.kind != MatrixStep::Kind::Write) continue;
      const int to = step.link == MatrixLink::VideoMatrix ? kPortA : step.link == MatrixLink::RgbMatrix ? kPortB : kScreens;
      bytes[to].insert(bytes[to].end(), step.bytes.begin(), step.bytes.end());
    }
  }
  void Add(int peer, const Bytes& more) { bytes[peer].insert(bytes[peer].end(), more.begin(), more.end()); }
};

class TimersTest : public testsupport::GridConsoleTest {
 protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    savedTz = tz ? tz : "";
    hadTz = tz != nullptr;
    setenv("TZ", "CST-8", 1);
    tzset();
    GridConsoleTest::SetUp();
    At(10, 0, 0);
  }
  void TearDown() override {
    GridConsoleTest::TearDown();
    if (hadTz)
      setenv("TZ", savedTz.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  // The wall clock reads h:m:s local time on the Thursday.
  void At(int h, int m, int s) { clock->SetWallMs(kNewYearLocalMidnightMs + ((h * 60LL + m) * 60 + s) * 1000); }
  static SYSTEMTIME Local() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return st;
  }
  static int LocalSeconds() {
    const SYSTEMTIME st = Local();
    return (st.wHour * 60 + st.wMinute) * 60 + st.wSecond;
  }

  // Shows the console on `config` with its links open, the boot window's fade stopped (its 10 ms
  // timer would dominate long runs) and the one-second ticks counted with how long each held.
  void Show(const std::string& config = "") {
    ShowConsole(config);
    Form18->tmr1->SetEnabled(false);
    OpenSerial();
    Form3->LabeledEdit4->SetText("0");
    Form3->LabeledEdit5->SetText("0");
    Form1->Timer1->SetOnTimer([this, tick = Form1->Timer1->OnTimer()](TObject* sender) {
      const std::uint64_t start = clock->NowMs();
      tick(sender);
      ++ticks;
      Recent(ticks) = {start, clock->NowMs() - start};
    });
  }
  // Lets the message loop run for `ms` of virtual time: time jumps from timer to timer.
  void Run(std::uint64_t ms) {
    const std::uint64_t end = clock->NowMs() + ms;
    Pump();
    while (clock->NowMs() < end) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - clock->NowMs()), QS_ALLINPUT);
      Pump();
    }
  }
  void RunUntil(int h, int m, int s) {
    const int target = (h * 60 + m) * 60 + s;
    const int now = LocalSeconds();
    ASSERT_GE(target, now);
    Run(static_cast<std::uint64_t>(target - now) * 1000);
  }
  // Runs until `n` more one-second ticks have run.
  void RunTicks(int n) {
    const int target = ticks + n;
    while (ticks < target) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10'000, QS_ALLINPUT);
      Pump();
    }
  }
  // The service pages as the engineering mode shows them.
  void EngineeringMode() {
    Form18->DebugMode = 1;
    Form1->UpdateControlStates();
    Pump();
  }
  void ClickShown(TControl* control) {
    Reveal(control);
    ClickOn(control);
  }
  static void Choose(TcxComboBox* list, const char* make) {
    const int index = list->Properties()->Items()->IndexOf(make);
    ASSERT_GE(index, 0) << make;
    list->SetItemIndex(index);
  }
  void Pick(int type) {
    Form1->ComboBox4->SetItemIndex(-1);
    Form1->ComboBox4->SetItemIndex(type);
  }
  void SignalRange(const char* inFirst, const char* inLast, const char* outFirst, const char* outLast,
                   const char* interval) {
    Form1->LabeledEdit6->SetText(inFirst);
    Form1->LabeledEdit3->SetText(inLast);
    Form1->LabeledEdit5->SetText(outFirst);
    Form1->LabeledEdit11->SetText(outLast);
    Form1->LabeledEdit4->SetText(interval);
  }
  // The expected bytes of switching outputs first..last to `input`, each followed by `delay2`.
  Routed Switches(int first, int last, int input, std::uint64_t delay2) {
    Routed r;
    for (int out = first; out <= last; ++out) {
      r.Add(MatrixSwitchSends(ReadMatrixSettings(), out - 1, input));
      r.pauseMs += delay2;
    }
    return r;
  }
  void ExpectReceived(const Routed& r) {
    for (int p = 0; p < 3; ++p) {
      if (r.bytes[p].empty()) continue;
      EXPECT_EQ(peers[p].Receive(r.bytes[p].size()), r.bytes[p]) << "peer " << p;
    }
  }
  void Slot(int n, const char* scene, const char* hour, const char* minute) {
    Form1->lbledtS[n - 1]->SetText(scene);
    Form1->lbledtT[n - 1]->SetText(hour);
    Form1->edtM[n - 1]->SetText(minute);
  }
  std::string Panel2() { return Form1->StatusBar1->Panels()->PanelAt(2)->Text(); }
  std::string FileText() {
    std::ifstream in(folder + "/cfg.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // When the latest one-second ticks began and how long each held the console.
  struct TickRecord {
    std::uint64_t start = 0;
    std::uint64_t hold = 0;
  };
  TickRecord& Recent(int tick) { return recent[static_cast<std::size_t>(tick) % recent.size()]; }
  std::uint64_t LastHold() { return Recent(ticks).hold; }
  int ticks = 0;
  std::array<TickRecord, 8> recent{};
  std::string savedTz;
  bool hadTz = false;
};

// ---- The clock ---------------------------------------------------------------------------------------

TEST_F(TimersTest, TheClockShowsDateTimeAndWeekdayInTheInterfaceLanguage) {
  Show();
  At(9, 5, 7);
  RunTicks(1);
  EXPECT_EQ(Panel2().substr(0, 15), "2026/1/1 9:05:0") << Panel2();
  EXPECT_TRUE(Panel2().ends_with("   星期四---")) << Panel2();
  Form1->Language = 1;
  RunTicks(1);
  EXPECT_TRUE(Panel2().ends_with("   Thur---")) << Panel2();
  // A week later, Sunday.
  clock->SetWallMs(kNewYearLocalMidnightMs + 3LL * 86'400'000);
  RunTicks(1);
  EXPECT_TRUE(Panel2().ends_with("   Sun ---")) << Panel2();
}

// ---- Signal browsing ------------------------------------------------------------------------------------

// A press starts the browsing at once: the range follows to the disk without holding the window,
// read back meanwhile, and lands whole, in one rewrite.
TEST_F(TimersTest, APressStoresTheRangeWithoutWaitingOnTheDisk) {
  Show();
  SignalRange("2", "3", "1", "1", "3");
  {
    testsupport::StalledDisk disk(std::this_thread::get_id());
    Form1->BitBtn9->Click();
    EXPECT_EQ(Form1->BitBtn9->Caption(), "关闭浏览");
    EXPECT_EQ(disk.OnTheSparedThread(), 0) << "the press waited on the disk";
    EXPECT_EQ(ConfigValue("scene", "Matrix 4"), "2");
    disk.Open();
    EXPECT_TRUE(platform::WaitForUnwaitedProfileWrites(std::chrono::seconds(10)));
    EXPECT_EQ(disk.Flushes(), 1) << "the range went to the disk in pieces";
  }
  EXPECT_NE(FileText().find("Matrix 1=3\nMatrix 2=3\nMatrix 3=1\nMatrix 4=2\nMatrix 5=1"), std::string::npos)
      << FileText();
}

TEST_F(TimersTest, SignalBrowsingSwitchesTheOutputRangeToEachInputInTurn) {
  Show();
  Choose(Form3->ComboBox4, "VGA01");
  Pick(kVga);
  Form3->LabeledEdit5->SetText("50");
  SignalRange("1", "3", "2", "3", "2");
  Form1->BitBtn9->Click();
  ASSERT_EQ(Form1->BitBtn9->Caption(), "关闭浏览");
  // Tick: the input switched (0 none).
  const int expected[] = {0, 1, 0, 2, 0, 3, 0, 0, 1};
  for (int tick = 1; tick <= 9; ++tick) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    RunTicks(1);
    const int input = expected[tick - 1];
    if (input == 0) {
      EXPECT_EQ(LastHold(), 0u);
      continue;
    }
    const Routed r = Switches(2, 3, input, 50);
    EXPECT_EQ(LastHold(), r.pauseMs);
    ExpectReceived(r);
  }
  // A negative pause is none: the switches hold only for the make's own pauses.
  Form3->LabeledEdit5->SetText("-1");
  RunTicks(2);
  const Routed r = Switches(2, 3, 2, 0);
  EXPECT_EQ(LastHold(), r.pauseMs);
  ExpectReceived(r);
  EXPECT_TRUE(QuietEverywhere());
}

TEST_F(TimersTest, BrowsingCaptionsAreTheStateAndEveryPressStoresTheRange) {
  Show();  // the defaults: inputs 5 down to 1, which browse nothing
  EngineeringMode();
  Form1->CheckBox4->SetChecked(true);
  ClickShown(Form1->BitBtn9);
  EXPECT_EQ(Form1->BitBtn9->Caption(), "关闭浏览");
  EXPECT_EQ(Form1->SignalBrowseInput, 5);
  RunTicks(4);
  EXPECT_TRUE(QuietEverywhere());
  EXPECT_EQ(ConfigValue("scene", "Matrix 4"), "?") << "the range as shown stores nothing";

  // Stop, type a range, start: the count goes on, so the first tick switches at once, and at
  // the input start.
  ClickShown(Form1->BitBtn9);
  EXPECT_EQ(Form1->BitBtn9->Caption(), "信号浏览");
  Pick(kVga);
  SignalRange("2", "3", "1", "1", "3");
  ClickShown(Form1->BitBtn9);
  EXPECT_EQ(Form1->SignalBrowseInput, 2);
  EXPECT_EQ(ConfigValue("scene", "Matrix 1"), "3");
  EXPECT_EQ(ConfigValue("scene", "Matrix 2"), "3");
  EXPECT_EQ(ConfigValue("scene", "Matrix 3"), "1");
  EXPECT_EQ(ConfigValue("scene", "Matrix 4"), "2");
  EXPECT_EQ(ConfigValue("scene", "Matrix 5"), "1");
  RunTicks(1);
  ExpectReceived(Switches(1, 1, 2, 0));

  // Unticking the tab's box hides the tab and stores it; browsing goes on.
  ClickShown(Form1->CheckBox4);
  EXPECT_FALSE(Form1->TabSheet6->TabVisible());
  EXPECT_EQ(ConfigValue("setting", "jzll"), "0");
  RunTicks(3);
  ExpectReceived(Switches(1, 1, 3, 0));
  Form1->CheckBox4->SetChecked(true);
  ClickShown(Form1->BitBtn9);

  // The English captions; stopping and starting again restarts at the input start.
  Form1->BitBtn9->SetCaption("Signal View");
  Form1->BitBtn15->SetCaption("Model View");
  ClickShown(Form1->BitBtn9);
  EXPECT_EQ(Form1->BitBtn9->Caption(), "Stop");
  EXPECT_EQ(Form1->SignalBrowseInput, 2);
  RunTicks(3);
  ExpectReceived(Switches(1, 1, 2, 0));
  EXPECT_EQ(Form1->SignalBrowseInput, 3);
  ClickShown(Form1->BitBtn9);
  EXPECT_EQ(Form1->BitBtn9->Caption(), "Signal View");
  ClickShown(Form1->BitBtn9);
  EXPECT_EQ(Form1->SignalBrowseInput, 2);
  ClickShown(Form1->BitBtn9);

  // Scene browsing's button the same way, with its three keys.
  Form1->CheckBox5->SetChecked(true);
  Form1->LabeledEdit8->SetText("4");
  Form1->LabeledEdit9->SetText("6");
  Form1->LabeledEdit7->SetText("7");
  ClickShown(Form1->BitBtn15);
  EXPECT_EQ(Form1->BitBtn15->Caption(), "Stop");
  EXPECT_EQ(Form1->SceneBrowseScene, 4);
  Form1->LabeledEdit7->SetText("8");
  ClickShown(Form1->BitBtn15);
  EXPECT_EQ(Form1->BitBtn15->Caption(), "Model View");
  EXPECT_EQ(ConfigValue("scene", "scene A"), "4");
  EXPECT_EQ(ConfigValue("scene", "scene B"), "6");
  EXPECT_EQ(ConfigValue("scene", "Time C"), "8");
  Form1->BitBtn15->SetCaption("预案浏览");
  ClickShown(Form1->BitBtn15);
  EXPECT_EQ(Form1->BitBtn15->Caption(), "关闭浏览");
  ClickShown(Form1->BitBtn15);
  EXPECT_EQ(Form1->BitBtn15->Caption(), "预案浏览");
  ClickShown(Form1->CheckBox5);
  EXPECT_FALSE(Form1->TabSheet7->TabVisible());
  EXPECT_EQ(ConfigValue("setting", "yall"), "0");
  EXPECT_TRUE(QuietEverywhere());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TimersTest, ASwitchingTickHoldsTheConsoleAndIsFollowedByOneTickNotABurst) {
  Show();
  Choose(Form3->ComboBox4, "CREATEK");
  Pick(kVga);
  Form3->LabeledEdit5->SetText("300");
  SignalRange("1", "9", "1", "5", "2");
  Form1->BitBtn9->Click();
  const int first = ticks + 1;
  RunTicks(2);
  EXPECT_EQ(Recent(first + 1).hold, 1500u);
  const Routed r = Switches(1, 5, 1, 300);
  EXPECT_EQ(r.pauseMs, 1500u);  // the make has no pause of its own
  ExpectReceived(r);
  RunTicks(first + 3 - ticks);
  // The ticks due meanwhile come as one, at once; the next a second later.
  EXPECT_EQ(Recent(first + 2).start, Recent(first + 1).start + 1500);
  EXPECT_EQ(Recent(first + 3).start, Recent(first + 2).start + 1000);
}

TEST_F(TimersTest, ABadBoxShowsOneMessageAtATimeWhileTheClockGoesOnAndStopWorks) {
  Show();
  Pick(kVga);
  SignalRange("1", "3", "1", "x", "1");
  Form1->BitBtn9->Click();
  int open = 0, deepest = 0;
  std::string clockBefore, clockAfter;
  whileBoxShown = [&](const std::string&) {
    deepest = std::max(deepest, ++open);
    if (boxes.size() == 1) {
      // The box's own loop runs the ticks.
      clockBefore = Panel2();
      RunTicks(5);
      clockAfter = Panel2();
    }
    --open;
  };
  RunTicks(1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], std::string(Application->Title()) + "|'x' is not a valid integer value.");
  EXPECT_EQ(deepest, 1);
  EXPECT_NE(clockBefore, clockAfter);
  // Every tick raises again, one message each, until Stop.
  whileBoxShown = nullptr;
  RunTicks(2);
  EXPECT_EQ(boxes.size(), 3u);
  Form1->BitBtn9->Click();
  EXPECT_EQ(Form1->BitBtn9->Caption(), "信号浏览");
  RunTicks(3);
  EXPECT_EQ(boxes.size(), 3u);
  EXPECT_TRUE(QuietEverywhere());
}

// ---- Scene browsing ---------------------------------------------------------------------------------

TEST_F(TimersTest, SceneBrowsingRecallsEachSceneOnScreensAndMatricesInTurn) {
  Show();
  Choose(Form3->ComboBox3, "AV01");
  Form3->LabeledEdit1->SetText("3");
  Choose(Form3->ComboBox4, "XM-VGA");
  Form3->LabeledEdit4->SetText("40");
  Form3->LabeledEdit5->SetText("30");
  Form1->LabeledEdit8->SetText("2");
  Form1->LabeledEdit9->SetText("3");
  Form1->LabeledEdit7->SetText("1");
  // The frame, the video matrix's recall, then the RGB matrix's; with a port box unticked that
  // matrix shares the screens' port.
  auto recall = [&](int scene, bool ownPorts) {
    Routed r;
    r.Add(kScreens, ScreenFrame(0x5A, static_cast<std::uint8_t>(scene)));
    Routed presets;
    presets.Add(VideoMatrixPresetSends(ReadMatrixSettings(), MatrixPresetOp::Recall, scene));
    presets.Add(RgbMatrixPresetSends(ReadMatrixSettings(), MatrixPresetOp::Recall, scene));
    for (int p : {kPortA, kPortB}) r.Add(ownPorts ? p : kScreens, presets.bytes[p]);
    r.pauseMs = 20 + 40 + 30 + presets.pauseMs;
    return r;
  };
  // Whatever the port boxes say, the general presets go out.
  Form2->CheckBox2->SetChecked(false);
  Form2->CheckBox3->SetChecked(false);
  Form1->BitBtn15->Click();
  for (int scene : {2, 3, 2}) {
    SCOPED_TRACE(scene);
    const Routed r = recall(scene, false);
    RunTicks(1);
    EXPECT_EQ(LastHold(), r.pauseMs);
    ExpectReceived(r);
  }
  EXPECT_TRUE(QuietEverywhere());

  // FST's HDMI matrix gets its text after each recall, logged in engineering mode only.
  Form2->CheckBox2->SetChecked(true);
  Form2->CheckBox3->SetChecked(true);
  Pick(kHdmi);
  Form1->ShowMatrixMake("FST");
  Form3->LabeledEdit6->SetText("01");
  Form1->ComboBox3->SetItemIndex(5);
  Form18->DebugMode = 1;
  Form1->Memo1->Lines()->Clear();
  for (int scene : {3, 2}) {
    SCOPED_TRACE(scene);
    Routed r = recall(scene, true);
    r.Add(kPortB, Text("PV01RF0" + std::to_string(scene) + "00NT"));
    RunTicks(1);
    ExpectReceived(r);
  }
  EXPECT_TRUE(QuietEverywhere());
  std::vector<std::string> lines;
  for (int i = 0; i < Form1->Memo1->Lines()->Count(); ++i) lines.push_back(Form1->Memo1->Lines()->Strings(i));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "PV01RF0300NT"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "PV01RF0200NT"), lines.end());
  EXPECT_EQ(Form1->ComboBox3->ItemIndex(), 5);  // browsing leaves the scene list alone
}

// ---- Timed scene slots ----------------------------------------------------------------------------

TEST_F(TimersTest, ASlotRecallsItsSceneOnceInItsMinuteAndTheListReturns) {
  Show();
  Form2->CheckBox2->SetChecked(false);
  Form2->CheckBox3->SetChecked(false);
  EXPECT_FALSE(Form1->tmrSceneSwitch->Enabled());
  At(8, 29, 40);
  Slot(2, "05", "8", "30");
  Form1->CheckBoxS[1]->SetChecked(true);
  EXPECT_TRUE(Form1->tmrSceneSwitch->Enabled());
  EXPECT_EQ(ConfigValue("SceneSwitch", "switch2"), "1");
  EXPECT_EQ(ConfigValue("SceneSwitch", "v2"), "5");  // as an integer
  EXPECT_EQ(ConfigValue("SceneSwitch", "h2"), "8");
  EXPECT_EQ(ConfigValue("SceneSwitch", "m2"), "30");
  Form1->ComboBox3->SetItemIndex(1);
  RunUntil(8, 29, 59);
  EXPECT_TRUE(peers[kScreens].Drain(30).empty());
  RunUntil(8, 30, 3);
  EXPECT_EQ(peers[kScreens].Receive(6), ScreenFrame(0x5A, 5));
  EXPECT_EQ(Form1->ComboBox3->ItemIndex(), 1);
  EXPECT_EQ(Form1->tmrSceneSwitch->Interval(), 60000u);
  // The next poll, a minute later, finds 08:31 and polls every 3 s again.
  RunUntil(8, 31, 10);
  EXPECT_EQ(Form1->tmrSceneSwitch->Interval(), 3000u);
  EXPECT_TRUE(QuietEverywhere());
}

TEST_F(TimersTest, SlotsDueTogetherFireInSlotOrderInOneTick) {
  Show();
  Form2->CheckBox2->SetChecked(false);
  Form2->CheckBox3->SetChecked(false);
  At(11, 59, 58);
  Slot(1, "4", "12", "0");
  Slot(3, "6", "12", "0");
  Slot(8, "17", "12", "0");  // no scene of the list: never fires
  for (int n : {1, 3, 8}) Form1->CheckBoxS[n - 1]->SetChecked(true);
  int polls = 0;
  Form1->tmrSceneSwitch->SetOnTimer([&, poll = Form1->tmrSceneSwitch->OnTimer()](TObject* sender) {
    poll(sender);
    if (++polls > 1) return;
    EXPECT_EQ(peers[kScreens].Receive(12, 200), Join({ScreenFrame(0x5A, 4), ScreenFrame(0x5A, 6)}));
  });
  RunUntil(12, 0, 2);
  EXPECT_EQ(polls, 1);
  RunUntil(12, 1, 30);
  EXPECT_TRUE(QuietEverywhere());
}

TEST_F(TimersTest, UntickingAndBadSlotsFollowTheirRules) {
  Show();
  EngineeringMode();
  Form2->CheckBox2->SetChecked(false);
  Form2->CheckBox3->SetChecked(false);
  // An hour that is no number: the message, the box stays ticked, the timer stays off.
  Slot(3, "2", "8a", "15");
  ClickShown(Form1->CheckBoxS[2]);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("'8a' is not a valid integer value"), std::string::npos) << boxes[0];
  EXPECT_TRUE(Form1->CheckBoxS[2]->Checked());
  EXPECT_FALSE(Form1->tmrSceneSwitch->Enabled());
  EXPECT_EQ(Form1->SceneSlots[2].Scene, 0) << "the scene before the bad hour was recorded";
  // Another slot ticked records and stores itself alone: slot 3's hour is not read again.
  Slot(1, "7", "9", "45");
  ClickShown(Form1->CheckBoxS[0]);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(ConfigValue("SceneSwitch", "v1"), "7");
  EXPECT_EQ(ConfigValue("SceneSwitch", "m1"), "45");
  EXPECT_EQ(ConfigValue("SceneSwitch", "v3"), "?");
  EXPECT_TRUE(Form1->tmrSceneSwitch->Enabled());
  Slot(3, "2", "8", "15");
  ClickShown(Form1->CheckBoxS[2]);
  ClickShown(Form1->CheckBoxS[2]);
  EXPECT_TRUE(Form1->tmrSceneSwitch->Enabled());
  EXPECT_EQ(ConfigValue("SceneSwitch", "h3"), "8");

  // An empty minute: "设置错误" and the box unticked.
  Slot(6, "3", "10", "");
  ClickShown(Form1->CheckBoxS[5]);
  EXPECT_EQ(boxes.back(), std::string(Application->Title()) + "|设置错误");
  EXPECT_FALSE(Form1->CheckBoxS[5]->Checked());
  EXPECT_EQ(ConfigValue("SceneSwitch", "switch6"), "?") << "unticked as the file already reads it";

  // Unticking one slot while another stays ticked keeps polling; that one still fires.
  ClickShown(Form1->CheckBoxS[0]);
  ClickShown(Form1->CheckBoxS[2]);
  Slot(7, "9", "10", "1");
  Slot(4, "8", "10", "1");
  ClickShown(Form1->CheckBoxS[6]);
  ClickShown(Form1->CheckBoxS[3]);
  ClickShown(Form1->CheckBoxS[3]);
  EXPECT_EQ(ConfigValue("SceneSwitch", "switch4"), "0");
  EXPECT_TRUE(Form1->tmrSceneSwitch->Enabled());
  RunUntil(10, 1, 5);
  EXPECT_EQ(peers[kScreens].Receive(6), ScreenFrame(0x5A, 9));
  ClickShown(Form1->CheckBoxS[6]);
  EXPECT_FALSE(Form1->tmrSceneSwitch->Enabled());
  EXPECT_TRUE(QuietEverywhere());
}

TEST_F(TimersTest, AStoredSlotThatIsNoNumberIsReportedAndTheLoadingGoesOn) {
  Show("[SceneSwitch]\nswitch1=1\nv1=abc\nh1=8\nm1=0\nswitch2=1\nv2=4\nh2=9\nm2=15\n");
  // Slot 1's tick raises; slot 2's records slot 2 alone.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("'abc' is not a valid integer value"), std::string::npos) << boxes[0];
  EXPECT_TRUE(Form1->CheckBoxS[0]->Checked());
  EXPECT_TRUE(Form1->tmrSceneSwitch->Enabled());
  EXPECT_EQ(Form1->stringgrid1->RowCount(), 4);  // the wall grid was still built
  EXPECT_EQ(Form1->ComboBox3->Properties()->Items()->Count(), 16);
  // Slot 1 was never recorded: at midnight it fires nothing.
  EXPECT_EQ(Form1->SceneSlots[0].Scene, 0);
  At(23, 59, 58);
  Run(5000);
  EXPECT_TRUE(QuietEverywhere());
}

// A start records the stored slots and stores nothing: a slot it cannot tick is told and stays off
// for this run, while the file keeps it on; a slot's keys keep their text. A tick records that
// slot alone, so typing left unconfirmed in another slot's boxes is neither recorded nor stored.
TEST_F(TimersTest, AStartAndATickRecordTheirOwnSlotsAndStoreNothingElse) {
  const std::string stored =
      "[config]\nrow=3\ncol=3\n[SceneSwitch]\nswitch1=1\nv1=\nh1=8\nm1=30\n"
      "switch2=1\nv2=03\nh2=  9  \nm2=0x0F\nswitch3=1\nv3=2\nh3=23\n";
  Show(stored.substr(std::string("[config]\nrow=3\ncol=3\n").size()));
  EXPECT_EQ(FileText(), stored) << "the start changed the stored slots";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], std::string(Application->Title()) + "|设置错误");
  boxes.clear();
  EXPECT_FALSE(Form1->CheckBoxS[0]->Checked());
  ASSERT_TRUE(Form1->CheckBoxS[1]->Checked());
  ASSERT_TRUE(Form1->CheckBoxS[2]->Checked());
  EXPECT_EQ(Form1->SceneSlots[0].Scene, 0) << "an empty field records nothing";
  EXPECT_EQ((std::array{Form1->SceneSlots[1].Scene, Form1->SceneSlots[1].Hour, Form1->SceneSlots[1].Minute}),
            (std::array{3, 9, 15}));
  // The minute missing from the file reads as 0 and stays missing.
  EXPECT_EQ((std::array{Form1->SceneSlots[2].Scene, Form1->SceneSlots[2].Hour, Form1->SceneSlots[2].Minute}),
            (std::array{2, 23, 0}));

  // Slot 2 retyped and left unconfirmed; slot 4 ticked: slot 4 alone is recorded and stored.
  EngineeringMode();
  Slot(2, "7", "11", "5");
  Slot(4, "6", "12", "0");
  ClickShown(Form1->CheckBoxS[3]);
  EXPECT_EQ(Form1->SceneSlots[1].Scene, 3);
  EXPECT_EQ(ConfigValue("SceneSwitch", "v2"), "03");
  EXPECT_EQ(ConfigValue("SceneSwitch", "h2"), "9");
  EXPECT_EQ(ConfigValue("SceneSwitch", "m3"), "?");
  EXPECT_EQ(ConfigValue("SceneSwitch", "v4"), "6");
  EXPECT_EQ(ConfigValue("SceneSwitch", "switch4"), "1");
  EXPECT_EQ(ConfigValue("SceneSwitch", "switch1"), "1");
  // At 11:05 the retyped slot 2 fires nothing; at 12:00 slot 4 recalls its scene.
  Form2->CheckBox2->SetChecked(false);
  Form2->CheckBox3->SetChecked(false);
  RunUntil(11, 5, 30);
  EXPECT_TRUE(QuietEverywhere());
  RunUntil(12, 0, 5);
  EXPECT_EQ(peers[kScreens].Receive(6), ScreenFrame(0x5A, 6));

  // The operator ticking that slot with its field still empty is told again, and it is stored off.
  Form1->CheckBoxS[0]->SetChecked(true);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(ConfigValue("SceneSwitch", "switch1"), "0");
  EXPECT_TRUE(QuietEverywhere());
}

// A recall that ends in a message must not fire again from the ticks the message's loop runs.
TEST_F(TimersTest, ARecallThatEndsInAMessageFiresOnceAndStillRestoresTheList) {
  Show();
  Form2->CheckBox2->SetChecked(false);
  Form2->CheckBox3->SetChecked(false);
  int open = 0, deepest = 0;
  whileBoxShown = [&](const std::string&) {
    deepest = std::max(deepest, ++open);
    Run(20'000);
    --open;
  };
  // A make that keeps its scenes in the console, with nothing recorded.
  Choose(Form3->ComboBox7, "SISO");
  Pick(kHdmi);
  Form1->CheckBox3->SetChecked(true);
  ASSERT_EQ(Form1->Label7->Caption(), "SISO");
  Form1->ComboBox3->SetItemIndex(3);  // the picker chose a scene
  At(7, 59, 59);
  Slot(5, "2", "8", "0");
  Form1->CheckBoxS[4]->SetChecked(true);
  RunUntil(8, 0, 5);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], std::string(Application->Title()) + "|无预案记录");
  EXPECT_EQ(peers[kScreens].Receive(6), ScreenFrame(0x5A, 2));
  EXPECT_EQ(Form1->ComboBox3->ItemIndex(), 3);
  EXPECT_EQ(Form1->tmrSceneSwitch->Interval(), 60000u);

  // A pause box that is no number stops the recall with its message.
  Form1->CheckBox3->SetChecked(false);
  Pick(kVideo);
  Form1->ComboBox3->SetItemIndex(3);
  Form3->LabeledEdit4->SetText("x");
  Slot(5, "6", "8", "2");
  Form1->CheckBoxS[4]->SetChecked(false);
  Form1->CheckBoxS[4]->SetChecked(true);
  RunUntil(8, 2, 5);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].find("'x' is not a valid integer value"), std::string::npos);
  EXPECT_EQ(peers[kScreens].Receive(6), ScreenFrame(0x5A, 6));
  EXPECT_EQ(Form1->ComboBox3->ItemIndex(), 3);
  EXPECT_EQ(deepest, 1);
  RunUntil(8, 3, 30);
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(QuietEverywhere());
}

// ---- Timed power -------------------------------------------------------------------------------------

std::string Schedule(int on, int off, int flag, int mode) {
  auto hm = [](int t, const char* h, const char* m) {
    return std::string(h) + "=" + std::to_string(t / 100) + "\n" + m + "=" + std::to_string(t % 100) + "\n";
  };
  return "[timesetting]\n" + hm(on, "ohour", "omin") + hm(off, "chour", "cmin") + "flag=" + std::to_string(flag) +
         "\nmode=" + std::to_string(mode) + "\n";
}

TEST_F(TimersTest, OnceModeSendsTheFirstTimeOnlyAndStoresTheScheduleOff) {
  At(6, 59, 30);
  Show(Schedule(700, 702, 1, 0));
  ASSERT_TRUE(Form1->tmrTimingSet->Enabled());
  RunUntil(6, 59, 59);
  EXPECT_TRUE(peers[kScreens].Drain(30).empty());
  RunUntil(7, 0, 4);
  // Every console polls the schedule; the wall gets the time's frame once.
  ASSERT_EQ(TimedPowerConsoleCount(), 3u);
  EXPECT_EQ(peers[kScreens].Receive(6), ScreenFrame(0x10, 1));
  for (TTimer* timer : {Form1->tmrTimingSet, Form23->tmrTimingSet, Form33->tmrTimingSet}) EXPECT_FALSE(timer->Enabled());
  EXPECT_EQ(ConfigValue("timesetting", "flag"), "0");
  EXPECT_EQ(Form1->TimedPowerEnabled, 1);
  RunUntil(7, 5, 0);
  EXPECT_TRUE(QuietEverywhere());
}

TEST_F(TimersTest, EqualTimesPowerOnThenOffInOneTick) {
  At(6, 59, 59);
  Show(Schedule(700, 700, 1, 1));
  RunUntil(7, 0, 3);
  EXPECT_EQ(peers[kScreens].Receive(12), Join({ScreenFrame(0x10, 1), ScreenFrame(0x10, 0)}));
  for (TTimer* timer : {Form1->tmrTimingSet, Form23->tmrTimingSet, Form33->tmrTimingSet})
    EXPECT_EQ(timer->Interval(), 61000u);
  RunUntil(7, 2, 0);
  for (TTimer* timer : {Form1->tmrTimingSet, Form23->tmrTimingSet, Form33->tmrTimingSet}) EXPECT_TRUE(timer->Enabled());
  EXPECT_TRUE(QuietEverywhere());
}

TEST_F(TimersTest, ADisabledScheduleStopsTheTimerAtItsFirstTick) {
  At(6, 59, 59);
  Show(Schedule(700, 1900, 1, 1));
  Form1->TimedPowerEnabled = 0;
  RunUntil(7, 0, 3);
  // The other consoles' timers keep the schedule, and the wall gets its frame once.
  EXPECT_EQ(peers[kScreens].Receive(6), ScreenFrame(0x10, 1));
  EXPECT_FALSE(Form1->tmrTimingSet->Enabled());
  EXPECT_TRUE(QuietEverywhere());
}

// A whole day with two slots and the daily schedule: exactly the expected frames, each near its
// minute, and no growth with time from hour 1 to hour 24.
TEST_F(TimersTest, ADayOfSlotsAndPowerSendsExactlyTheExpectedFramesWithoutGrowing) {
#if defined(__SANITIZE_ADDRESS__)
  // Thirteen minutes under the sanitizers, whose allocator the heap figures cannot see: the day is
  // run by the plain build; the sanitizers see the same paths in the shorter tests.
  GTEST_SKIP() << "a simulated day is not run under AddressSanitizer";
#endif
  At(0, 0, 0);
  Show(Schedule(700, 1900, 1, 1));
  Form2->CheckBox2->SetChecked(false);
  Form2->CheckBox3->SetChecked(false);
  Slot(1, "3", "8", "30");
  Slot(2, "12", "18", "45");
  Form1->CheckBoxS[0]->SetChecked(true);
  Form1->CheckBoxS[1]->SetChecked(true);
  // All three consoles poll the power schedule, and each time is one frame; the slots are the
  // grid console's.
  ASSERT_EQ(TimedPowerConsoleCount(), 3u);
  const std::vector<std::pair<int, Bytes>> expected = {{7 * 3600, ScreenFrame(0x10, 1)},
                                                       {8 * 3600 + 30 * 60, ScreenFrame(0x5A, 3)},
                                                       {18 * 3600 + 45 * 60, ScreenFrame(0x5A, 12)},
                                                       {19 * 3600, ScreenFrame(0x10, 0)}};
  // The day before, each time fires once, so what a first firing sets up for good (caches, queue
  // capacity) is in place before the day is measured.
  for (int minute : {7 * 60, 8 * 60 + 30, 18 * 60 + 45, 19 * 60}) {
    clock->SetWallMs(kNewYearLocalMidnightMs - 86'400'000 + (minute - 1) * 60'000LL);
    Run(130'000);
  }
  // The port writes from its own thread, which a loaded machine may hold back: frames are waited
  // for by their number, never by a quiet spell.
  ASSERT_EQ(peers[kScreens].Receive(expected.size() * 6).size(), expected.size() * 6);
  At(0, 0, 0);
  const auto realStart = std::chrono::steady_clock::now();
  struct Sent {
    int seconds;
    Bytes frame;
  };
  std::vector<Sent> sent;
  sent.reserve(expected.size() + 8);
  // The heap in use at the end of each hour. What a moment's work holds (a frame in flight on the
  // port's thread, a block of a queue) comes and goes with the machine's load, so each quarter of
  // the day counts by its least hour; a leak per tick or poll grows it quarter after quarter.
  std::array<std::size_t, 4> leastPerQuarter;
  leastPerQuarter.fill(SIZE_MAX);
  DWORD gdiAtHour1 = 0, userAtHour1 = 0;
  for (int hour = 1; hour <= 24; ++hour) {
    // Half-minute steps, so each frame is read near the time it went out.
    for (int step = 0; step < 120; ++step) {
      Run(30'000);
      const int now = LocalSeconds() + (LocalSeconds() == 0 && hour == 24 ? 86400 : 0);
      // The frames due by now are waited for; anything else that came is taken too.
      std::size_t due = 0;
      for (const auto& e : expected) due += e.first <= now ? 1 : 0;
      Bytes got = due > sent.size() ? peers[kScreens].Receive((due - sent.size()) * 6) : Bytes{};
      const Bytes more = peers[kScreens].Drain(1);
      got.insert(got.end(), more.begin(), more.end());
      for (std::size_t at = 0; at + 6 <= got.size(); at += 6)
        sent.push_back({now, Bytes(got.begin() + static_cast<long>(at), got.begin() + static_cast<long>(at) + 6)});
      EXPECT_EQ(got.size() % 6, 0u);
    }
    if (hour == 1) {
      gdiAtHour1 = GetGuiResources(nullptr, GR_GDIOBJECTS);
      userAtHour1 = GetGuiResources(nullptr, GR_USEROBJECTS);
    }
    std::size_t& least = leastPerQuarter[static_cast<std::size_t>(hour - 1) / 6];
    least = std::min(least, mallinfo2().uordblks);
  }
  const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
  std::printf("24 h of virtual time took %.1f s; least heap in use per quarter of the day: %zu, %zu, %zu, %zu bytes\n",
              realSeconds, leastPerQuarter[0], leastPerQuarter[1], leastPerQuarter[2], leastPerQuarter[3]);
  ASSERT_EQ(sent.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sent[i].frame, expected[i].second) << i;
    EXPECT_GE(sent[i].seconds, expected[i].first) << i;
    EXPECT_LT(sent[i].seconds, expected[i].first + 40) << i;  // read within the half minute after
  }
  EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), gdiAtHour1);
  EXPECT_EQ(GetGuiResources(nullptr, GR_USEROBJECTS), userAtHour1);
  // A leak per tick or poll grows the heap by kilobytes every quarter, tens of kilobytes in the day;
  // what a later firing may still leave is a few hundred bytes of queue capacity.
  bool growsEveryQuarter = true;
  for (std::size_t q = 1; q < leastPerQuarter.size(); ++q)
    growsEveryQuarter &= leastPerQuarter[q] > leastPerQuarter[q - 1] + 1024;
  EXPECT_FALSE(growsEveryQuarter) << "the heap grows quarter after quarter";
  EXPECT_LT(leastPerQuarter[3], leastPerQuarter[0] + 16 * 1024);
  EXPECT_TRUE(QuietEverywhere());
}

// ---- The timed power settings ----------------------------------------------------------------------

class TimingDialogTest : public TimersTest {
 protected:
  void Open() {
    frmTimingSetting->Show();
    Pump();
  }
  void Type(const char* onHour, const char* onMinute, const char* offHour, const char* offMinute, int mode,
            bool on) {
    frmTimingSetting->lbledtOHours->SetText(onHour);
    frmTimingSetting->lbledtOMin->SetText(onMinute);
    frmTimingSetting->lbledtCHours->SetText(offHour);
    frmTimingSetting->lbledtCMin->SetText(offMinute);
    frmTimingSetting->cbbExecMode->SetItemIndex(mode);
    frmTimingSetting->cbFlag->SetChecked(on);
  }
  // Another console's fields and power timer, as the variant consoles register theirs.
  int other[6] = {};
  TTimedPowerFields OtherFields() { return {&other[0], &other[1], &other[2], &other[3], &other[4], &other[5]}; }
};

TEST_F(TimingDialogTest, AnEmptyFileShowsMidnightOnceAndOff) {
  Show();
  Open();
  for (TLabeledEdit* e : {frmTimingSetting->lbledtOHours, frmTimingSetting->lbledtOMin,
                          frmTimingSetting->lbledtCHours, frmTimingSetting->lbledtCMin})
    EXPECT_EQ(e->Text(), "0");
  EXPECT_EQ(frmTimingSetting->cbbExecMode->ItemIndex(), 0);
  EXPECT_EQ(frmTimingSetting->cbbExecMode->Text(), "单次不重复");
  EXPECT_FALSE(frmTimingSetting->cbFlag->Checked());
  // Every control stays available in the once mode, so it can be stored.
  frmTimingSetting->cbbExecMode->SetItemIndex(1);
  frmTimingSetting->cbbExecMode->SetItemIndex(0);
  EXPECT_TRUE(frmTimingSetting->btnOK->Enabled());
  EXPECT_TRUE(frmTimingSetting->lbledtOHours->Enabled());
  EXPECT_TRUE(frmTimingSetting->cbFlag->Enabled());
  SaveWindowShot(frmTimingSetting, "console/timing-settings-zh.png");
  ClickOn(frmTimingSetting->btnClose);
  EXPECT_FALSE(frmTimingSetting->Visible());
}

TEST_F(TimingDialogTest, OkStoresTheTimesAndEveryRegisteredConsoleFollows) {
  At(7, 29, 50);
  Show();
  TTimer otherTimer(nullptr);
  otherTimer.SetEnabled(false);
  RegisterTimedPower(OtherFields(), &otherTimer);
  int otherSent = 0;
  otherTimer.SetOnTimer([&](TObject*) {
    TimedPowerTick(OtherFields(), &otherTimer, [&](const TScreenFrame&) { ++otherSent; }, Form1->ConfigFile.get());
  });
  Open();
  Type("7", "30", "19", "0", 1, true);
  ClickOn(frmTimingSetting->btnOK);
  EXPECT_FALSE(frmTimingSetting->Visible());
  const std::string file = FileText();
  const std::size_t section = file.find("[timesetting]");
  ASSERT_NE(section, std::string::npos);
  // The off minute was left at the 0 shown for a missing key: it stays missing, which reads as 0.
  EXPECT_EQ(file.substr(section), "[timesetting]\nohour=7\nchour=19\nomin=30\nmode=1\nflag=1\n") << file;
  const std::array<int, 6> grid = {Form1->PowerOnHour,    Form1->PowerOnMinute,     Form1->PowerOffHour,
                                   Form1->PowerOffMinute, Form1->TimedPowerEnabled, Form1->TimedPowerRepeat};
  const std::array<int, 6> schedule = {7, 30, 19, 0, 1, 1};
  const std::array<int, 6> splicing = {Form23->PowerOnHour,    Form23->PowerOnMinute,     Form23->PowerOffHour,
                                       Form23->PowerOffMinute, Form23->TimedPowerEnabled, Form23->TimedPowerRepeat};
  const std::array<int, 6> hybrid = {Form33->PowerOnHour,    Form33->PowerOnMinute,     Form33->PowerOffHour,
                                     Form33->PowerOffMinute, Form33->TimedPowerEnabled, Form33->TimedPowerRepeat};
  EXPECT_EQ(grid, schedule);
  EXPECT_EQ(splicing, schedule);
  EXPECT_EQ(hybrid, schedule);
  EXPECT_EQ(std::to_array(other), schedule);
  EXPECT_TRUE(Form23->tmrTimingSet->Enabled());
  EXPECT_TRUE(Form33->tmrTimingSet->Enabled());
  EXPECT_TRUE(Form1->tmrTimingSet->Enabled());
  EXPECT_TRUE(otherTimer.Enabled());
  // One frame at the set time, from whichever console's poll came first (this test's other
  // console counts its own instead of sending); the others wait past the minute.
  RunUntil(7, 30, 5);
  const std::size_t onTheLink = peers[kScreens].Drain(300).size();
  EXPECT_EQ(onTheLink + 6 * static_cast<std::size_t>(otherSent), 6u);
  RunUntil(7, 31, 30);
  EXPECT_TRUE(peers[kScreens].Drain(300).empty());
  EXPECT_EQ(otherSent + static_cast<int>(onTheLink / 6), 1);

  // Unticked: stored off, every timer stops, the cached times stay.
  Open();
  EXPECT_TRUE(frmTimingSetting->cbFlag->Checked());
  EXPECT_EQ(frmTimingSetting->cbbExecMode->ItemIndex(), 1);
  Type("8", "x", "20", "0", 1, false);
  ClickOn(frmTimingSetting->btnOK);
  EXPECT_EQ(ConfigValue("timesetting", "flag"), "0");
  EXPECT_EQ(ConfigValue("timesetting", "omin"), "x");  // as typed
  EXPECT_FALSE(Form1->tmrTimingSet->Enabled());
  EXPECT_FALSE(Form23->tmrTimingSet->Enabled());
  EXPECT_FALSE(Form33->tmrTimingSet->Enabled());
  EXPECT_FALSE(otherTimer.Enabled());
  EXPECT_EQ(Form1->PowerOnHour, 7);
  UnregisterTimedPower(&otherTimer);
  EXPECT_TRUE(QuietEverywhere());
}

TEST_F(TimingDialogTest, ABadTimeWithTheScheduleOnStoresAndSwitchesNothing) {
  Show();
  Open();
  const std::string before = FileText();
  Type("7", "3O", "19", "0", 1, true);
  ClickOn(frmTimingSetting->btnOK);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("'3O' is not a valid integer value"), std::string::npos) << boxes[0];
  EXPECT_EQ(FileText(), before);
  EXPECT_FALSE(Form1->tmrTimingSet->Enabled());
  EXPECT_TRUE(frmTimingSetting->Visible());
}

TEST_F(TimingDialogTest, EnglishHasTwoModesAndAnyStoredRepeatIsDaily) {
  Show("language=1\n[timesetting]\nmode=2\nohour=6\nomin=15\n");
  Open();
  TStrings* items = frmTimingSetting->cbbExecMode->Properties()->Items();
  ASSERT_EQ(items->Count(), 2);
  EXPECT_EQ(items->Strings(0), "No Repeat");
  EXPECT_EQ(items->Strings(1), "Each Day");
  EXPECT_EQ(frmTimingSetting->cbbExecMode->ItemIndex(), 1);
  EXPECT_EQ(frmTimingSetting->Caption(), "Timing");
  EXPECT_EQ(frmTimingSetting->btnOK->Caption(), "OK");
  EXPECT_EQ(frmTimingSetting->lbledtOMin->EditLabel()->Caption(), "M");
  EXPECT_EQ(frmTimingSetting->lbledtOHours->Text(), "6");
  SaveWindowShot(frmTimingSetting, "console/timing-settings-en.png");
}

// ---- Screenshots ----------------------------------------------------------------------------------

class TimerPagesTest : public TimersTest {
 protected:
  void ShootPages(const std::string& config, const std::string& language) {
    Show(config + "[SceneSwitch]\nswitch2=1\nv2=5\nh2=8\nm2=30\nv6=3\nh6=12\n[setting]\njzll=1\nyall=1\n");
    EngineeringMode();
    RunTicks(1);
    EXPECT_TRUE(Form1->CheckBoxS[1]->Checked());
    EXPECT_TRUE(Form1->tmrSceneSwitch->Enabled());
    EXPECT_EQ(Form1->lbledtS[5]->Text(), "3");
    for (TcxTabSheet* page : {Form1->TabSheet6, Form1->TabSheet7, Form1->cxtbSceneSwitch}) {
      EXPECT_TRUE(page->TabVisible()) << page->Name();
      Form1->PageControl1->SetActivePage(page);
      Pump();
      SaveWindowShot(Form1, "console/grid-console-" + page->Name() + "-" + language + ".png");
    }
  }
};

TEST_F(TimerPagesTest, InChinese) { ShootPages("", "zh"); }

TEST_F(TimerPagesTest, InEnglish) { ShootPages("language=1\n", "en"); }

}  // namespace
