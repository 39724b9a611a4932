// The grid console's device links: connecting, the control states that follow the links and the
// user level, and the senders every console and dialog of the grid console uses.
#include "console/CommSettings.h"
#include "console/RunState.h"
#include "console/ScreenFrame.h"
#include "consoles/grid/GridConsole.h"
#include "dialogs/PictureParameters.h"

TLinkConsole TForm1::LinkConsole() {
  TLinkConsole console;
  console.SetStatus = [this](const String& Text) { SetLinkStatus(StatusBar1, Text); };
  console.English = Language == 1;
  console.Texts = kGridLinkTexts;
  console.LinkOpen = &RunState->LinkOpen;
  console.Refresh = [this] { UpdateControlStates(); };
  return console;
}

TDeviceLinks TForm1::Links() const { return ConsoleLinks(); }

void TForm1::NetworkLinkLost() { ::NetworkLinkLost(Links(), OpenedLink().Settings, LinkConsole()); }

void TForm1::SerialLinkLost(TComm* Port) { ::SerialLinkLost(Links(), Port, LinkConsole(), false); }

void TForm1::BitBtn1Click(TObject*) { ConnectLink(true); }

void TForm1::BitBtn2Click(TObject*) { ConnectLink(false); }

void TForm1::ConnectLink(bool Open) {
  const TLinkSettings settings = Form2->Current();
  if (settings.Serial) {
    NamePorts(settings);
    OpenDeviceLink(Open);
  } else {
    OpenNetworkLink(Open);
  }
}

void TForm1::OpenDeviceLink(bool Open) { ::OpenDeviceLink(Links(), Form2->Current(), LinkConsole(), Open); }

void TForm1::OpenNetworkLink(bool Open) { ::OpenNetworkLink(Links(), Form2->Current(), LinkConsole(), Open); }

void TForm1::UpdateControlStates() {
  const bool admin = RunState->AdminLoggedIn != 0;
  const bool linkOpen = RunState->LinkOpen != 0;
  const bool debug = RunState->DebugMode != 0;
  N7->SetEnabled(admin);
  BitBtn18->SetEnabled(admin);
  BitBtn5->SetEnabled(linkOpen);
  BitBtn6->SetEnabled(linkOpen);
  Form4->BitBtn8->SetEnabled(linkOpen);
  BitBtn9->SetEnabled(linkOpen);
  BitBtn1->SetEnabled(!linkOpen);
  BitBtn2->SetEnabled(linkOpen);
  BitBtn15->SetEnabled(linkOpen);
  TabSheet3->SetTabVisible(debug);
  TabSheet4->SetTabVisible(debug);
  PageControl1->SetVisible(debug);
}

void TForm1::ApplyControlStates(bool Admin, bool LinkOpen, bool Debug) {
  ApplyCommonControlStates(Admin, LinkOpen, Debug);
  BitBtn18->SetEnabled(Admin);
}

void TForm1::SendScreenFrame(int b1, int b2, int b3, int b4, int b5, int b6) {
  SendFrameOnScreenLink(Links(), Form2->Current(), {b1, b2, b3, b4, b5, b6}, RunState->DebugMode != 0,
                        {Memo1->Lines(), ConsoleOf(ckSplicing)->LogLines(), ConsoleOf(ckHybrid)->LogLines()});
}

void TForm1::SendScreenCommand(int Command, int Value) {
  // The grid console sends the pair as computed: no selection addresses 00 00.
  const auto [start, end] = ActiveSelectionAddresses();
  if (FstRouting()) {
    // The FST matrix's HDMI outputs route through the screens: whatever was asked, the screens
    // get the routing of the chosen input instead.
    SendScreenFrame(kRoutingMark, start, end, 0x01, ComboBox8->ItemIndex() + 1, kRoutingMark);
    return;
  }
  SendScreenFrame(TScreenFrame::kHeader, start, end, Command, Value, TScreenFrame::kTrailer);
}

void TForm1::WriteVideoMatrix(const std::uint8_t* Data, std::uint16_t Length) {
  ::WriteVideoMatrix(Links(), Form2->Current(), Data, Length);
}

void TForm1::WriteRgbMatrix(const std::uint8_t* Data, std::uint16_t Length) {
  ::WriteRgbMatrix(Links(), Form2->Current(), Data, Length);
}
