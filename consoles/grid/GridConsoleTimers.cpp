// The grid console's clocks: the one-second tick that shows the time and steps signal and scene
// browsing, the timed scene slots that recall a scene at a time of day, and the timed power.
#include <exception>
#include <functional>

#include "console/Config.h"
#include "console/RunState.h"
#include "console/StatusClock.h"
#include "console/TimedPower.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/grid/MatrixConfig.h"
#include "consoles/grid/MatrixSwitch.h"
#include "platform/classes/DateUtils.h"

namespace {

// A browsing button's caption is its state: these start it, any other stops it.
struct TBrowseCaptions {
  const char* ChineseStart;
  const char* EnglishStart;
};
constexpr TBrowseCaptions kSignalCaptions{"信号浏览", "Signal View"};
constexpr TBrowseCaptions kSceneCaptions{"预案浏览", "Model View"};
const char* const kChineseStop = "关闭浏览";
const char* const kEnglishStop = "Stop";

const char* const kSlotSettingError = "设置错误";
constexpr unsigned kSlotPollMs = 3000;
// Past the minute that fired, so it cannot fire twice.
constexpr unsigned kSlotAfterFiringMs = 60000;
constexpr int kSceneCount = cfg::scene::kSceneCount;

int BoxNumber(TLabeledEdit* Box) { return StrToInt(Box->Text()); }

// The pauses of the matrix configuration, converted when the pause comes.
void MatrixPause(const String& Ms) { BlockingPause(StrToInt(Ms)); }

bool Starts(const String& Caption, const TBrowseCaptions& Captions) {
  return Caption == Captions.ChineseStart || Caption == Captions.EnglishStart;
}

// Presses the button: a start caption starts (after `Start` took its first value; a start box
// that is no number starts nothing), any other stops. True when it started.
bool ToggleBrowsing(TcxButton* Button, const TBrowseCaptions& Captions, const std::function<void()>& Start) {
  const String caption = Button->Caption();
  if (Starts(caption, Captions)) {
    Start();
    Button->SetCaption(caption == Captions.ChineseStart ? kChineseStop : kEnglishStop);
    return true;
  }
  Button->SetCaption(caption == kChineseStop ? Captions.ChineseStart : Captions.EnglishStart);
  return false;
}

bool Browsing(TcxButton* Button) {
  const String caption = Button->Caption();
  return caption == kChineseStop || caption == kEnglishStop;
}

// Sets a flag for as long as it lives, so a handler re-entered from a message box's loop can tell.
class TBusy {
 public:
  explicit TBusy(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TBusy() { FFlag = false; }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

// ---- The one-second tick ------------------------------------------------------------------------------

void TForm1::Timer1Timer(TObject* Sender) {
  // The buttons' captions are read once a tick where nothing between can change them: the clock
  // ticks every second, browsing or not.
  const bool signal = Browsing(BitBtn9);
  bool scene = Browsing(BitBtn15);
  // Browsing goes on while the console is hidden.
  if (!signal && !scene && StopClockWhileHidden(*this, *Timer1)) return;
  ShowClock();
  // A bad box raises on every tick; while its message is up, the ticks its loop runs keep the
  // clock going and stack no further messages.
  if (FBrowseErrorShown) return;
  try {
    if (signal) {
      SignalBrowseStep();
      // Its step may have shown a message, whose loop lets the scene button be pressed.
      scene = Browsing(BitBtn15);
    }
    if (scene) SceneBrowseStep();
  } catch (...) {
    TBusy shown(FBrowseErrorShown);
    Application->HandleException(Sender);
  }
}

void TForm1::DoShow() {
  if (RestartStoppedClock(*Timer1)) ShowClock();
  TConsole::DoShow();
}

void TForm1::ShowClock() { StatusBar1->Panels()->PanelAt(2)->SetText(StatusClockText(Now(), Language == 1)); }

// A press stores the range as the boxes hold it; a box as the file already says keeps its text.
void TForm1::BitBtn9Click(TObject*) {
  ToggleBrowsing(BitBtn9, kSignalCaptions, [this] { SignalBrowseInput = BoxNumber(LabeledEdit6); });
  TIniFile& ini = *ConfigFile;
  // The browsing starts at once; the range follows to the disk, in one rewrite. The folder's thread
  // mostly gathers the five writes by itself; the batch makes it certain where the thread would begin
  // its rewrite between two of them and land half a range first, a moment no test can choose.
  TConfigUnwaited unwaited(ini);
  TConfigWriteBatch batch;
  WriteConfigIfChanged(ini, cfg::scene::Matrix1, LabeledEdit3->Text());
  WriteConfigIfChanged(ini, cfg::scene::Matrix2, LabeledEdit4->Text());
  WriteConfigIfChanged(ini, cfg::scene::Matrix3, LabeledEdit5->Text());
  WriteConfigIfChanged(ini, cfg::scene::Matrix4, LabeledEdit6->Text());
  WriteConfigIfChanged(ini, cfg::scene::Matrix5, LabeledEdit11->Text());
}

void TForm1::BitBtn15Click(TObject*) {
  ToggleBrowsing(BitBtn15, kSceneCaptions, [this] { SceneBrowseScene = BoxNumber(LabeledEdit8); });
  TIniFile& ini = *ConfigFile;
  TConfigUnwaited unwaited(ini);
  TConfigWriteBatch batch;
  WriteConfigIfChanged(ini, cfg::scene::SceneA, LabeledEdit8->Text());
  WriteConfigIfChanged(ini, cfg::scene::SceneB, LabeledEdit9->Text());
  WriteConfigIfChanged(ini, cfg::scene::TimeC, LabeledEdit7->Text());
}

// The loading ticks these boxes too: a box as the file already says writes nothing.
void TForm1::CheckBox4Click(TObject*) {
  TabSheet6->SetTabVisible(CheckBox4->Checked());
  TConfigUnwaited unwaited(*ConfigFile);
  WriteConfigIfChanged(*ConfigFile, cfg::setting::Jzll, CheckBox4->Checked());
}

void TForm1::CheckBox5Click(TObject*) {
  TabSheet7->SetTabVisible(CheckBox5->Checked());
  TConfigUnwaited unwaited(*ConfigFile);
  WriteConfigIfChanged(*ConfigFile, cfg::setting::Yall, CheckBox5->Checked());
}

void TForm1::SignalBrowseStep() {
  // In 64 bits: the boxes take any integer, and the last output + 1 must not wrap.
  long long out = BoxNumber(LabeledEdit5);
  ++SignalBrowseTicks;
  if (BoxNumber(LabeledEdit4) > SignalBrowseTicks) return;
  if (BoxNumber(LabeledEdit3) < SignalBrowseInput) {
    // Past the last input: the next tick switches the first, as the count stands.
    SignalBrowseInput = BoxNumber(LabeledEdit6);
    return;
  }
  while (out < static_cast<long long>(BoxNumber(LabeledEdit11)) + 1) {
    BuildMatrixSwitch(static_cast<int>(out - 1), SignalBrowseInput);
    ++out;
    MatrixPause(Form3->Current().SecondPause);
  }
  SignalBrowseTicks = 0;
  ++SignalBrowseInput;
}

void TForm1::SceneBrowseStep() {
  ++SceneBrowseTicks;
  if (BoxNumber(LabeledEdit7) > SceneBrowseTicks) return;
  if (BoxNumber(LabeledEdit9) < SceneBrowseScene) SceneBrowseScene = BoxNumber(LabeledEdit8);
  const auto scene = static_cast<std::uint8_t>(SceneBrowseScene);
  SendScreenFrame(MakeScreenFrame(kWholeWall, scRecallScene, scene));
  MatrixPause(Form3->Current().FirstPause);
  RecallVideoMatrixPreset(scene);
  MatrixPause(Form3->Current().SecondPause);
  RecallRgbMatrixPreset(scene);
  if (MatrixMake == "FST" && ComboBox1->Text() == "HDMI") {
    // FST's HDMI matrix recalls its scene by a text command of its own.
    const String recall = "PV" + Form3->Current().HdmiId + "RF" + IntToHex(scene, 2) + "00NT";
    WriteRgbMatrix(reinterpret_cast<const std::uint8_t*>(recall.data()), static_cast<std::uint16_t>(recall.size()));
    if (RunState->DebugMode) Memo1->Lines()->Add(recall);
  }
  SceneBrowseTicks = 0;
  ++SceneBrowseScene;
}

// ---- Timed scene slots -------------------------------------------------------------------------------

void TForm1::CheckBoxSClick(TObject* Sender) {
  int slot = 0;
  while (slot < cfg::SceneSwitch::kSlotCount && CheckBoxS[slot] != Sender) ++slot;
  if (slot == cfg::SceneSwitch::kSlotCount) return;
  if (CheckBoxS[slot]->Checked()) {
    if (!lbledtS[slot]->Text().empty() && !lbledtT[slot]->Text().empty() && !edtM[slot]->Text().empty()) {
      SaveSceneSchedule(slot);
      tmrSceneSwitch->SetEnabled(true);
    } else {
      CheckBoxS[slot]->SetChecked(false);
      ShowMessage(kSlotSettingError);
    }
    return;
  }
  // A stored slot the loading cannot tick stays off for this run only: the file keeps it on, as
  // the operator left it, until the operator unticks it.
  if (!FLoadingSlots) {
    TConfigUnwaited unwaited(*ConfigFile);
    WriteConfigIfChanged(*ConfigFile, cfg::SceneSwitch::Switch(slot + 1), false);
  }
  bool anyTicked = false;
  for (TcxCheckBox* box : CheckBoxS) anyTicked = anyTicked || box->Checked();
  if (!anyTicked) tmrSceneSwitch->SetEnabled(false);
}

void TForm1::SaveSceneSchedule(int Slot) {
  // A box that is no number leaves the slot's record as it was, not half new.
  const TSceneSlot recorded{StrToInt(lbledtS[Slot]->Text()), StrToInt(lbledtT[Slot]->Text()),
                            StrToInt(edtM[Slot]->Text())};
  SceneSlots[Slot] = recorded;
  if (FLoadingSlots) return;
  TIniFile& ini = *ConfigFile;
  TConfigUnwaited unwaited(ini);
  const int n = Slot + 1;
  // What the file already says keeps its text ("08" stays for 8).
  WriteConfigIfChanged(ini, cfg::SceneSwitch::Switch(n), true);
  WriteConfigIfChanged(ini, cfg::SceneSwitch::V(n), recorded.Scene);
  WriteConfigIfChanged(ini, cfg::SceneSwitch::H(n), recorded.Hour);
  WriteConfigIfChanged(ini, cfg::SceneSwitch::M(n), recorded.Minute);
}

void TForm1::tmrSceneSwitchTimer(TObject* Sender) {
  // A recall's message box runs this timer's ticks in its loop: they must not fire the same
  // minute again.
  if (FSlotTickRunning) return;
  TBusy running(FSlotTickRunning);
  win::SYSTEMTIME now;
  win::GetLocalTime(&now);
  const int shown = ComboBox3->ItemIndex();
  tmrSceneSwitch->SetInterval(kSlotPollMs);
  for (int slot = 0; slot < cfg::SceneSwitch::kSlotCount; ++slot) {
    const TSceneSlot& due = SceneSlots[slot];
    if (!CheckBoxS[slot]->Checked() || now.wHour != due.Hour || now.wMinute != due.Minute) continue;
    // Only the scene list's scenes: a slot never recorded holds scene 0.
    if (due.Scene < 1 || due.Scene > kSceneCount) continue;
    ComboBox3->SetItemIndex(due.Scene - 1);
    std::exception_ptr failure;
    try {
      BitBtn13->Click();
    } catch (...) {
      failure = std::current_exception();
    }
    // However the recall ended, the list shows its scene again and this minute is done.
    ComboBox3->SetItemIndex(shown);
    RestartTimer(tmrSceneSwitch, kSlotAfterFiringMs);
    if (failure) {
      try {
        std::rethrow_exception(failure);
      } catch (...) {
        Application->HandleException(Sender);
      }
    }
  }
}
