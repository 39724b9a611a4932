#pragma once
// The splicing console: the console window of console kind 2, for walls whose screens splice and
// choose their inputs themselves. It has no matrices: every command is a screen frame on the grid
// console's screen link. Created once at start and kept until the program ends, like every window.
#include <cstdint>
#include <memory>
#include <string_view>
#include <tuple>

#include "console/CommandTables.h"
#include "console/ConsoleControls.h"
#include "consoles/splicing/SplicingConsole.form.h"

// Its own components beside the console base's: the top band's language pages (rbChinese,
// rbEnglish) and the virtual remote (Bitbtn9); the signal panels rzpnlVIDEO, rzpnlVGA, rzpnlDVI,
// rzpnlHDMI and rzpnlVIDEO2 ("MEDIA"), which tmr1 lifts again; the synchronisation page cxtbsht1
// (edt1 the delay, Bitbtn161 synchronises at once); Memo1 the frame log, shown in engineering mode.
class TForm23 : public TConsole, public TForm23Fields {
  VW_CLASS(TForm23, TConsole)
 public:
  explicit TForm23(TComponent* AOwner);
  ~TForm23() override;

  // "cfg.ini", open from creation until the console closes or the program is left.
  std::unique_ptr<TIniFile> ConfigFileSplicing;
  // cfg.ini [config] language: 1 English, other values Chinese. The password window reads it too.
  int LanguageSplicing = 0;
  // Set while creation captions the language button: the button's handler then does nothing.
  bool LanguageGuardSplicing = false;
  // The grid's cell colour as it was when the grid was built.
  TColor DefaultCellColorSplicing = clCream;
  // cfg.ini [config] password, which the password window checks and replaces.
  String AdminPasswordSplicing;
  // The signal panel pressed last; the release timer raises it again.
  TRzPanel* PressedSignalPanel = nullptr;

  // Creation, loading, language, skin, clock and closing (SplicingConsole.cpp).
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void EXIT1Click(TObject* Sender);
  void BitbtnENCHClick(TObject* Sender);
  // The language store the language button runs; the Help menu's language item names no handler.
  void English1Click(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  // This window's texts, and those of the dialogs it shares, in the interface language.
  void ApplyEnglishCaptionsSplicing();

  // The wall grid, the links and the control states (SplicingConsoleWall.cpp).
  void stringgrid1DrawCell(TObject* Sender, int ACol, int ARow, win::RECT Rect, TGridDrawState State);
  void stringgrid1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BitBtn1Click(TObject* Sender);
  void BitBtn2Click(TObject* Sender);
  // Opens or closes the screen port alone; the matrix ports are not this console's.
  void OpenDeviceLinkSplicing(bool Open);
  void OpenNetworkLinkSplicing(bool Open);
  // A send found the bridge gone: reported in this console's bar and language.
  void NetworkLinkLost() override;
  void SerialLinkLost(TComm* Port) override;
  // The connect and disconnect buttons: the serial link or the bridge, as the settings choose.
  void ConnectLink(bool Open) override;
  void UpdateControlStatesSplicing();
  // This console's controls that follow the user level, the link and the service mode.
  void ApplyControlStates(bool Admin, bool LinkOpen, bool Debug) override;

  // Commands, senders and signal panels (SplicingConsoleCommands.cpp).
  void SendScreenFrameSplicing(int b1, int b2, int b3, int b4, int b5, int b6);
  // To the wall selection of the active console kind; 11 11 before any selection. The splicing
  // settings send through here too.
  void SendScreenCommandSplicing(int Command, int Value);

  // What other windows ask of a console.
  int ConsoleLanguage() const override { return LanguageSplicing; }
  TStrings* LogLines() override { return Memo1->Lines(); }
  void SetLogVisible(bool Visible) override { Memo1->SetVisible(Visible); }
  TcxButton* VirtualRemoteButton() override { return Bitbtn9; }
  String& StoredPassword() override { return AdminPasswordSplicing; }
  // Names the screen port, and this console's two idle ports, after the communication settings.
  void NamePorts(const TLinkSettings& Settings) override;
  void SendScreenCommand(int Command, int Value) override { SendScreenCommandSplicing(Command, Value); }
  void SendScreenFrame(int b1, int b2, int b3, int b4, int b5, int b6) override {
    SendScreenFrameSplicing(b1, b2, b3, b4, b5, b6);
  }
  using TConsole::SendScreenFrame;
  void UpdateControlStates() override { UpdateControlStatesSplicing(); }
  void BitBtn5Click(TObject* Sender);
  void BitBtn8Click(TObject* Sender);
  void BitBtn11Click(TObject* Sender);
  void BitBtn12Click(TObject* Sender);
  void BitBtn13Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button8Click(TObject* Sender);
  void BitbtnClick(TObject* Sender);
  void tmr1Timer(TObject* Sender);
  void N8Click(TObject* Sender);
  void N21Click(TObject* Sender);
  void N22Click(TObject* Sender);
  // The signal panels, each choosing its input for every screen.
  void rzpnlVIDEOMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void rzpnlVGAMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void rzpnlDVIMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void rzpnlHDMIMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void rzpnlVIDEO2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);


 protected:
  TIniFile* ConsoleProfile() override { return ConfigFileSplicing.get(); }
  // The splicing settings' OK leaves the wall's grid as it is: the new size reaches it through the
  // automatic addressing or the next loading.
  void ApplyStoredToConsole(TCustomIniFile& Ini) override;
  TCustomForm* ShownWindow(TShownWindow Window) override;
  // Starts the clock again that the console's hiding stopped.
  void DoShow() override;

 private:
  TLinkConsole LinkConsole();
  // The network link's state shows in this console's bar alone; the serial link's in the
  // hybrid-matrix console's bar too.
  TLinkConsole NetworkConsole();
  TLinkConsole SerialConsole();
  void LoadSceneList();
  void BuildWallGrid(int Rows, int Columns);
  // A popup item whose whole work is one frame to the whole wall.
  void WallCommandClick(const TFixedCommand& Command, TObject* Sender);
  void PressSignalPanel(TRzPanel* Panel, int Value);
  // Both frames of a two-step screen command, the second after its pause.
  void SendFramePair(int Address1, int Address2, int Command1, int Command2, int Value, std::int64_t PauseMs);
 public:
  // The controls whose whole work is one command, to the wall selection or to the whole wall, or a
  // window to show (SplicingConsoleCommands.cpp).
  static constexpr auto kHandlerTables = std::tuple{
      formbinding::HandlerTable<TFixedCommand>(&TForm23::FixedCommandClick,
                                               {{"BitBtn6Click", {scPower, 0}},
                                                {"BitBtn10Click", {scSpliceMode, 0}},
                                                {"Bitbtn161Click", {scSync, 1}}}),
      formbinding::HandlerTable<TFixedCommand>(&TForm23::WallCommandClick,
                                               {{"nStillClick", {scStill, 1}},
                                                {"N10Click", {scNoSignalBlack, 0}},
                                                {"N11Click", {scNoSignalBlue, 1}},
                                                {"N19Click", {scAging, 1}},
                                                {"N20Click", {scAging, 0}},
                                                {"N18Click", {scUpdate, 1}}}),
      formbinding::HandlerTable<TShownWindow>(&TForm23::ShowWindowClick,
                                              {{"BitBtn16Click", TShownWindow::CommSettings},
                                               {"BitBtn17Click", TShownWindow::SplicingSettings},
                                               {"BitBtn3Click", TShownWindow::Login},
                                               {"BitBtn4Click", TShownWindow::Version},
                                               {"BitBtn7Click", TShownWindow::Debug},
                                               {"btnPlayModeClick", TShownWindow::PlayMode},
                                               {"btnBackColorClick", TShownWindow::BackColour},
                                               {"btnTimeSetClick", TShownWindow::TimingSettings},
                                               {"btnSubtitileSettingClick", TShownWindow::SubtitleSettings},
                                               {"Bitbtn9Click", TShownWindow::Remote},
                                               {"N7Click", TShownWindow::PictureParameters},
                                               {"N12Click", TShownWindow::EdgeBlending}})};
};

extern TForm23* Form23;
