#include "console/Console.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <vector>

#include "console/CommSettings.h"
#include "console/Config.h"
#include "console/ConsoleControls.h"
#include "console/StoredValueLoading.h"
#include "console/StoredWindow.h"
#include "console/TimedPower.h"
#include "console/WallGrid.h"
#include "matrix/MatrixEngine.h"
#include "platform/win/MessageBox.h"
#include "ui/skins/Skin.h"

#include "console/Console.form.inc"

namespace {

// The registry: one place a kind, from ckGrid to ckHybrid.
std::array<TConsole*, 4> gConsoles{};

// A console's scene list given the sixteen names as stored again, the scene picked staying picked
// (its text becoming its stored name) and a text typed over no scene staying as typed.
void ReloadSceneNames(TcxComboBox* List, TCustomIniFile& Ini, int Language) {
  const int picked = List->ItemIndex();
  const String typed = List->Text();
  TStrings* items = List->Properties()->Items();
  items->BeginUpdate();
  for (int n = 1; n <= cfg::scene::kSceneCount; ++n) {
    const String name = cfg::scene::ReadSceneName(Ini, n, Language);
    if (n - 1 < items->Count())
      items->SetStrings(n - 1, name);
    else
      items->Add(name);
  }
  items->EndUpdate();
  if (picked >= 0)
    List->SetItemIndex(picked);
  else
    List->SetText(typed);
}

}  // namespace

TConsole::TConsole(TComponent* AOwner, TConsoleKind Kind)
    : TForm(AOwner), TConsoleFields(*this), FKind(Kind) {
  gConsoles.at(static_cast<std::size_t>(Kind)) = this;
  // A refused pause speaks the language of the console in front.
  SetPauseLanguageSource(&ShownLanguage);
  TStoredWindow::OnSettled(&ApplyStoredSettingsOf);
}

TConsole::~TConsole() {
  if (tmrTimingSet) UnregisterTimedPower(tmrTimingSet);
  auto& slot = gConsoles.at(static_cast<std::size_t>(FKind));
  if (slot == this) slot = nullptr;
}

TConsole* ConsoleOf(TConsoleKind Kind) {
  if (Kind < ckGrid || Kind > ckHybrid) return nullptr;
  return gConsoles.at(static_cast<std::size_t>(Kind));
}

TConsole* ActiveConsole() {
  switch (RunState->ConsoleKind) {
    case ckGrid: return ConsoleOf(ckGrid);
    case ckSplicing: return ConsoleOf(ckSplicing);
    default: return ConsoleOf(ckHybrid);
  }
}

int ShownLanguage() {
  const TConsoleKind kind = RunState ? RunState->ConsoleKind : ckNone;
  if ((kind == ckSplicing || kind == ckHybrid) && ConsoleOf(kind)) return ConsoleOf(kind)->ConsoleLanguage();
  return ConsoleOf(ckGrid) ? ConsoleOf(ckGrid)->ConsoleLanguage() : 0;
}

TDeviceLinks ConsoleLinks() {
  const TConsole* grid = ConsoleOf(ckGrid);
  // The loss is told by the console in front, whichever console's command found it.
  return {grid->Comm1, grid->Comm2, grid->Comm3, grid->socketClient, [] { LinkConsoleInFront()->NetworkLinkLost(); }};
}

TConsole* LinkConsoleInFront() {
  const TConsoleKind kind = RunState->ConsoleKind;
  TConsole* front = kind == ckSplicing || kind == ckHybrid ? ConsoleOf(kind) : nullptr;
  return front ? front : ConsoleOf(ckGrid);
}

std::pair<int, int> ActiveSelectionAddresses() { return SelectionAddresses(ActiveConsole()); }

void TConsole::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // Creation's first step: the console has its own task-bar button. The flag is given where the
  // window is made, so every handle the window ever gets carries it.
  Params.ExStyle |= win::WS_EX_APPWINDOW;
}

void TConsole::SendScreenFrame(const TScreenFrame& Frame) {
  const TFrameBytes b = Frame.Bytes();
  SendScreenFrame(b[0], b[1], b[2], b[3], b[4], b[5]);
}

void TConsole::NamePorts(const TLinkSettings& Settings) {
  Comm1->SetCommName("//./" + Settings.ScreenPort);
  Comm2->SetCommName("//./" + Settings.VideoPort);
  Comm3->SetCommName("//./" + Settings.RgbPort);
}

TTimedPowerFields TConsole::TimedPowerFields() {
  return {&PowerOnHour, &PowerOnMinute, &PowerOffHour, &PowerOffMinute, &TimedPowerEnabled, &TimedPowerRepeat};
}

void ApplyStoredSettingsOf(TConsoleKind Console) {
  const TConsoleKind kind = Console != ckNone ? Console : RunState ? RunState->ConsoleKind : ckNone;
  if (kind != ckGrid && kind != ckSplicing && kind != ckHybrid) return;
  if (TConsole* console = ConsoleOf(kind)) console->ApplyStoredSettings();
}

void TConsole::ApplyStoredSettings() {
  TIniFile* ini = ConsoleProfile();
  if (!ini) return;
  // Read from the file, never from a window's controls: a window standing open with edits must
  // reach nothing through another window's way out.
  Form2->KeepStored(*ini);
  ReconcileLink();
  // What every console holds alike: the password its login accepts, the scene names, the title.
  StoredPassword() = ReadConfig(*ini, cfg::config::Password);
  ReloadSceneNames(ComboBox3, *ini, LoadedLanguage);
  Label3->SetCaption(ReadConfig(*ini, cfg::config::Name, cfg::config::kConsoleName));
  // Every console's: the consoles share one wall, and a console's splice may address another's
  // selection (the hybrid console routes through the grid console's linkage).
  const cfg::TWallSize wall = cfg::StoredWallSize(*ini);
  for (TConsole* console : gConsoles)
    if (console) console->KeepSelectionInside(wall.Rows, wall.Columns);
  ApplyStoredToConsole(*ini);
  ApplyStoredTimedPower(*ini);
}

void TConsole::ReconcileLink() {
  const TDeviceLinks links = ConsoleLinks();
  if (RunState->LinkOpen) {
    // While the communication settings stand open their controls are the live settings: a link
    // the operator opened from them stays until that window is itself left.
    if (Form2->StandsOpen()) return;
    // Otherwise the link moves only when a stored setting it is open on changed.
    const TOpenedLink& link = OpenedLink();
    if (link.Open && OpensTheSameLink(link.Settings, Form2->Kept(), FKind == ckSplicing)) return;
    CloseLinks(links);
    // Opened again as the console's connect opens it, with its state in the bar; one the settings
    // refuse (two matrices on one port) is shown closed.
    RunState->LinkOpen = 0;
    ConnectLink(true);
    if (!RunState->LinkOpen) CloseLinks(links);
  } else {
    // Nothing stays open behind a console that shows the link closed.
    CloseLinks(links);
  }
  UpdateControlStates();
}

void TConsole::FixedCommandClick(const TFixedCommand& Command, TObject*) {
  SendScreenCommand(Command.Command, Command.Value);
}

void TConsole::ShowWindowClick(const TShownWindow& Window, TObject*) { ShownWindow(Window)->Show(); }

void TConsole::tmrTimingSetTimer(TObject*) {
  TimedPowerTick(TimedPowerFields(), tmrTimingSet, [this](const TScreenFrame& frame) { SendScreenFrame(frame); },
                 ConsoleProfile());
}

void TConsole::ApplyCommonControlStates(bool Admin, bool LinkOpen, bool Debug) {
  N7->SetEnabled(Admin);
  N15->SetEnabled(Admin);
  BitBtn5->SetEnabled(LinkOpen);
  BitBtn6->SetEnabled(LinkOpen);
  BitBtn1->SetEnabled(!LinkOpen);
  BitBtn2->SetEnabled(LinkOpen);
  TabSheet3->SetTabVisible(Debug);
  TabSheet4->SetTabVisible(Debug);
  PageControl1->SetVisible(Debug);
}

void TConsole::ApplyEnglishSharedCaptions() { TConsoleFields::ApplyEnglishCaptions(*this); }

void TConsole::ApplyChineseSharedCaptions() { TConsoleFields::ApplyChineseCaptions(*this); }

void TConsole::ApplyEnglishStatusBar() {
  StatusBar1->Panels()->PanelAt(0)->SetText("Com. Port");
  StatusBar1->Panels()->PanelAt(1)->SetText("User : operator");
}

TGridRect TConsole::TakeWallSelection() {
  const TGridRect selection = stringgrid1->Selection();
  SelectionLeft = selection.Left;
  SelectionTop = selection.Top;
  SelectionRight = selection.Right;
  SelectionBottom = selection.Bottom;
  return selection;
}

void TConsole::KeepSelectionInside(int Rows, int Columns) {
  if (SelectionLeft == 0 && SelectionTop == 0 && SelectionRight == 0 && SelectionBottom == 0) return;
  SelectionLeft = std::min(SelectionLeft, Columns);
  SelectionRight = std::min(SelectionRight, Columns);
  SelectionTop = std::min(SelectionTop, Rows);
  SelectionBottom = std::min(SelectionBottom, Rows);
}

void TConsole::stringgrid1MouseDown(TObject*, TMouseButton, TShiftState, int, int) {}

void TConsole::stringgrid1SelectCell(TObject*, int, int, bool&) {}

void TConsole::stringgrid1KeyPress(TObject*, TChar& Key) {
  RunState->DebugMode = IsServiceGesture(stringgrid1->Selection(), Key) ? 1 : 0;
  const bool debug = RunState->DebugMode != 0;
  SetLogVisible(debug);
  N4->SetVisible(debug);
  UpdateControlStates();
}

void TConsole::SizeConsoleWall() {
  SizeGridToWall(stringgrid1, Panel1->Width(), Panel1->Height());
  PageControl1->SetWidth(Width() - 410);
}

void TConsole::FormResize(TObject*) {
  // A resize can come while the window description is still being read.
  if (stringgrid1 && Panel1 && PageControl1) SizeConsoleWall();
}

void TConsole::cbbSkinPropertiesChange(TObject*) {
  dxskncntrlrSkin->SetSkinName(cbbSkin->Text());
  // Stored as it is chosen, as the language is: a program ended by a signal, by its display going
  // away or by the splicing console's exit never runs the console's close. The loading's own choice
  // of the stored skin finds it stored and writes nothing; before the profile is open, nothing is
  // chosen yet.
  if (TIniFile* ini = ConsoleProfile()) StoreSkinChoice(*ini, cbbSkin);
}

// ---- Shared routines ----------------------------------------------------------------------------------

void FillSkinList(TcxComboBox* List, const String& FileName) {
  // The three consoles fill their lists from one file while the program starts: it is read once
  // for as long as it stays the same file of the same size and time.
  struct Listed {
    String file;
    struct stat seen {};
    std::vector<String> names;
    bool valid = false;
  };
  static Listed listed;
  struct stat now {};
  const bool exists = ::stat(FileName.c_str(), &now) == 0;
  const bool same = exists && listed.valid && listed.file == FileName && listed.seen.st_ino == now.st_ino &&
                    listed.seen.st_size == now.st_size && listed.seen.st_mtim.tv_sec == now.st_mtim.tv_sec &&
                    listed.seen.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
  TStrings* items = List->Properties()->Items();
  items->Clear();
  if (same) {
    for (const String& name : listed.names) items->Add(name);
    return;
  }
  listed.valid = false;
  try {
    ListSkinFileNames(FileName, items, false);
  } catch (const Exception&) {
    // A missing or damaged list leaves the console without skins, nothing worse.
    items->Clear();
    return;
  }
  if (!exists) return;
  listed.file = FileName;
  listed.seen = now;
  listed.names.clear();
  for (int i = 0; i < items->Count(); ++i) listed.names.push_back(items->Strings(i));
  listed.valid = true;
}


int StoredSkinIndex(TCustomIniFile& Ini, TcxComboBox* List) {
  TStrings* skins = List->Properties()->Items();
  const int skin = ReadConfig(Ini, cfg::SkinName::Skin, skins->IndexOf(cfg::SkinName::kDefaultSkin));
  // A stored index the list no longer reaches chooses nothing.
  return skin < -1 || skin >= skins->Count() ? -1 : skin;
}

void StoreSkinChoice(TCustomIniFile& Ini, TcxComboBox* List) {
  TStrings* skins = List->Properties()->Items();
  if (skins->Count() == 0) return;
  const int shown = skins->IndexOf(List->Text());
  // A stored choice the list does not reach shows no skin: with none chosen since, it stays, as
  // does a choice the file already holds in its own spelling.
  if (shown == -1 && StoredSkinIndex(Ini, List) == -1) return;
  // Each step through the list is a choice: the window goes on to the next while the disk catches up.
  TConfigUnwaited unwaited(Ini);
  WriteConfigIfChanged(Ini, cfg::SkinName::Skin, shown, skins->IndexOf(cfg::SkinName::kDefaultSkin));
}

void SizeGridToWall(TStringGrid* Grid, int Width, int Height) {
  const int columns = Grid->ColCount() - 1;
  const int rows = Grid->RowCount() - 1;
  if (columns > 0)
    for (int c = 1; c <= columns; ++c) Grid->SetColWidths(c, (Width - 32) / columns);
  if (rows > 0)
    for (int r = 1; r <= rows; ++r) Grid->SetRowHeights(r, (Height - 32) / rows);
}

void StoreLanguageChoice(TIniFile* Ini, int& Language) {
  if (Ini) {
    const int shown = Language == 1 ? 0 : 1;
    if (!StoreConfig(shown, [&] { WriteConfig(*Ini, cfg::config::Language, Language); }, TStoredSettings::Language)) {
      // Nothing changes at the next start: the choice goes back to the language still shown.
      Language = shown;
      return;
    }
  }
  Application->MessageBox("please restart this program !", Application->Title());
}

void SetLinkStatus(TdxStatusBar* StatusBar, const String& Text) { StatusBar->Panels()->PanelAt(0)->SetText(Text); }

