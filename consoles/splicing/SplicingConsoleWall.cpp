// The splicing console's wall grid, its links and the control states that follow the program's
// flags. The grid is the grid console's in every rule; this console keeps its own selection, and
// opens only the screen port, since its screens need no matrix.
#include "console/CommSettings.h"
#include "console/RunState.h"
#include "console/WallGrid.h"
#include "consoles/splicing/SplicingConsole.h"
#include "dialogs/PictureParametersConsoles.h"

// ---- The grid -----------------------------------------------------------------------------------------

void TForm23::stringgrid1DrawCell(TObject*, int ACol, int ARow, win::RECT Rect, TGridDrawState State) {
  // Leaving by the menu lets go of the file object; a paint after that finds no colours.
  DrawWallCell(stringgrid1, ConfigFileSplicing.get(), DefaultCellColorSplicing, ACol, ARow, Rect, State);
}

void TForm23::stringgrid1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  const TGridRect selection = TakeWallSelection();
  // The picture dialog shows the selection it adjusts, also when it is opened later.
  Form32->Label2->SetCaption(WallSelectionText(selection));
}

// ---- Links --------------------------------------------------------------------------------------------

TLinkConsole TForm23::LinkConsole() {
  TLinkConsole console;
  console.English = LanguageSplicing == 1;
  console.Texts = kSplicingLinkTexts;
  console.LinkOpen = &RunState->LinkOpen;
  console.Refresh = [this] { UpdateControlStatesSplicing(); };
  return console;
}

void TForm23::NamePorts(const TLinkSettings& Settings) {
  ConsoleOf(ckGrid)->Comm1->SetCommName("//./" + Settings.ScreenPort);
  Comm2->SetCommName("//./" + Settings.VideoPort);
  Comm3->SetCommName("//./" + Settings.RgbPort);
}

void TForm23::BitBtn1Click(TObject*) { ConnectLink(true); }

void TForm23::BitBtn2Click(TObject*) { ConnectLink(false); }

void TForm23::ConnectLink(bool Open) {
  const TLinkSettings settings = Form2->Current();
  if (settings.Serial) {
    NamePorts(settings);
    OpenDeviceLinkSplicing(Open);
  } else {
    OpenNetworkLinkSplicing(Open);
  }
}

void TForm23::OpenDeviceLinkSplicing(bool Open) {
  OpenScreenLink(ConsoleLinks(), Form2->Current(), SerialConsole(), Open);
}

void TForm23::SerialLinkLost(TComm* Port) { ::SerialLinkLost(ConsoleLinks(), Port, SerialConsole(), true); }

TLinkConsole TForm23::SerialConsole() {
  TLinkConsole console = LinkConsole();
  // The serial state shows in the hybrid-matrix console's bar too.
  console.SetStatus = [this](const String& Text) {
    SetLinkStatus(StatusBar1, Text);
    SetLinkStatus(ConsoleOf(ckHybrid)->StatusBar1, Text);
  };
  return console;
}

void TForm23::OpenNetworkLinkSplicing(bool Open) {
  OpenNetworkLink(ConsoleLinks(), Form2->Current(), NetworkConsole(), Open);
}

void TForm23::NetworkLinkLost() { ::NetworkLinkLost(ConsoleLinks(), OpenedLink().Settings, NetworkConsole()); }

TLinkConsole TForm23::NetworkConsole() {
  TLinkConsole console = LinkConsole();
  console.SetStatus = [this](const String& Text) { SetLinkStatus(StatusBar1, Text); };
  return console;
}

// ---- Control states -----------------------------------------------------------------------------------

void TForm23::UpdateControlStatesSplicing() {
  const bool admin = RunState->AdminLoggedIn != 0;
  const bool linkOpen = RunState->LinkOpen != 0;
  const bool debug = RunState->DebugMode != 0;
  Form32->BitBtn8->SetEnabled(linkOpen);
  // With another console in front, its namesakes follow instead.
  if (RunState->ConsoleKind == ckSplicing)
    ApplyControlStates(admin, linkOpen, debug);
  else
    ConsoleOf(ckGrid)->ApplyControlStates(admin, linkOpen, debug);
}

void TForm23::ApplyControlStates(bool Admin, bool LinkOpen, bool Debug) {
  ApplyCommonControlStates(Admin, LinkOpen, Debug);
}
