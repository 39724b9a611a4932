#pragma once
// The hybrid-matrix console: the console window of console kind 3, for walls whose screens loop a
// signal through to each other. Created once at start and kept until the program ends, like every
// window. It has no device link of its own: it sends on the grid console's ports and TCP client,
// and keeps its wall size, name and logo in its splicing settings dialog (TForm34).
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <tuple>

#include "console/CommandTables.h"
#include "console/ConsoleControls.h"
#include "consoles/hybrid/HybridConsole.form.h"

// The cell model's arrays: the wall is at most 15 × 15 screens, the arrays are 25 × 25 (and four
// signal names per cell), indexed [row − 1][column − 1].
inline constexpr int kHybridCellRows = 25;
inline constexpr int kHybridCellColumns = 25;
using THybridCellTexts = std::array<std::array<String, kHybridCellColumns>, kHybridCellRows>;
using THybridCellNames = std::array<std::array<std::array<String, 4>, kHybridCellColumns>, kHybridCellRows>;

// One of the cell model's arrays, made at its first use with every text empty: the console is made
// at every start, and only a hybrid wall's loading fills it (120 KB for the three).
template <class T>
class THybridCellArray {
 public:
  T& operator*() const { return Get(); }
  T* operator->() const { return &Get(); }

 private:
  T& Get() const {
    if (!FCells) FCells = std::make_unique<T>();
    return *FCells;
  }
  mutable std::unique_ptr<T> FCells;
};

// Its own components beside the console base's: the matrix configuration button (BitBtn18), the
// language pages (rbChinese, rbEnglish), GBox1GBox shown by the factory login, the virtual remote
// (Bitbtn9); the signal-type picker ComboBox4, the matrix input ComboBox8, the window-mode box
// cxchckbx1, the matrix linkage box CheckBox3 and Label7, the make of the current signal type's
// matrix; the synchronisation page cxtbsht1; Memo1 the frame log, shown in engineering mode; and the
// grid's popup (N6 signal select, ApartMode1 back to local). The console's own ports, client and
// colour dialog are never opened.
class TForm33 : public TConsole, public TForm33Fields {
  VW_CLASS(TForm33, TConsole)
 public:
  explicit TForm33(TComponent* AOwner);
  ~TForm33() override;

  // "cfg.ini", open from creation to closing.
  std::unique_ptr<TIniFile> ConfigFileHybrid;
  // cfg.ini [config] language: 1 English, other values Chinese captions; the clock's weekdays are
  // Chinese only for 0. The login window reads it too.
  int LanguageHybrid = 0;
  // Set while creation captions the language button: the button's handler then does nothing.
  bool LanguageGuardHybrid = false;
  // The grid's cell colour as it was when the grid was built.
  TColor DefaultCellColorHybrid = clCream;
  // cfg.ini [config] password, which the login window accepts.
  String AdminPasswordHybrid;

  // The cell model, every text empty until the console's loading fills it.
  THybridCellArray<THybridCellTexts> CellAddresses;
  THybridCellArray<THybridCellTexts> CellSignals;
  THybridCellArray<THybridCellNames> CellNames;
  // The splice adds whole-wall synchronisation frames.
  bool SendWallSync = false;
  // The window's source cell, from 1, and whether one has been chosen.
  int SignalSourceRow = 1;
  int SignalSourceCol = 1;
  bool IsSignalSelected = false;
  // The cell the signal rename dialog works on, from 1.
  int RenameRow = 1;
  int RenameCol = 1;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void stringgrid1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BitBtn1Click(TObject* Sender);
  void BitBtn2Click(TObject* Sender);

  // Language, captions, skin and clock (HybridConsoleCaptions.cpp).
  void ApplyEnglishCaptionsHybrid();
  void BitbtnENCHClick(TObject* Sender);
  // The language store the language button runs; the Help menu's language item names no handler.
  void English1Click(TObject* Sender);
  void Timer1Timer(TObject* Sender);

  // Open (or close) the grid console's serial ports or TCP client, reporting in this console.
  void OpenDeviceLinkHybrid(bool Open);
  void OpenNetworkLinkHybrid(bool Open);
  // A send found the bridge gone: reported in this console's bar and language.
  void NetworkLinkLost() override;
  void SerialLinkLost(TComm* Port) override;
  void ConnectLink(bool Open) override;
  // Sets the controls of the three consoles and of the picture dialog that follow the link, the
  // user level and the service mode, from the run state's flags.
  void UpdateControlStatesHybrid();

  // The screen frame and the screen command of this console and of the dialogs it opens.
  void SendScreenFrameHybrid(int b1, int b2, int b3, int b4, int b5, int b6);
  void SendScreenFrameHybrid(const TScreenFrame& Frame);
  void SendScreenCommandHybrid(int Command, int Value);
  void WriteRgbMatrixHybrid(const std::uint8_t* Data, std::uint16_t Length);

  // What other windows ask of a console.
  int ConsoleLanguage() const override { return LanguageHybrid; }
  TStrings* LogLines() override { return Memo1->Lines(); }
  void SetLogVisible(bool Visible) override { Memo1->SetVisible(Visible); }
  TcxButton* VirtualRemoteButton() override { return Bitbtn9; }
  String& StoredPassword() override { return AdminPasswordHybrid; }
  void SendScreenCommand(int Command, int Value) override { SendScreenCommandHybrid(Command, Value); }
  void SendScreenFrame(int b1, int b2, int b3, int b4, int b5, int b6) override {
    SendScreenFrameHybrid(b1, b2, b3, b4, b5, b6);
  }
  using TConsole::SendScreenFrame;
  void UpdateControlStates() override { UpdateControlStatesHybrid(); }

  // The cell model from "cfg.ini", and the signal types the console offers; the last steps of
  // the loading.
  void initStringGrid();
  void initCapableOption();
  // The cell model's drawing and editing (HybridConsoleCells.cpp).
  void stringgrid1DrawCell(TObject* Sender, int ACol, int ARow, win::RECT Rect, TGridDrawState State);
  void stringgrid1DblClick(TObject* Sender);
  void cellSignalChange(const String& Name);
  void N6Click(TObject* Sender);
  void ApartMode1Click(TObject* Sender);
  // The local word of the loaded model, by the console's language.
  String LocalWordHybrid() const;

  // Scenes, power, the service pages' settings and the popup's commands (HybridConsoleCommands.cpp).
  void BitBtn5Click(TObject* Sender);
  void BitBtn11Click(TObject* Sender);
  void BitBtn12Click(TObject* Sender);
  void BitBtn13Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button8Click(TObject* Sender);
  void BitbtnClick(TObject* Sender);
  void N8Click(TObject* Sender);
  // Two commands with one value, 200 ms apart: to the wall selection, or to the whole wall.
  void SendCommandPairHybrid(int Command1, int Command2, int Value);
  void SendWallPairHybrid(int Command1, int Command2, int Value);

  // The splice, the single display, the signal-type picker and the window-mode and linkage boxes
  // (HybridConsoleSplice.cpp).
  void BitBtn8Click(TObject* Sender);
  void BitBtn10Click(TObject* Sender);
  void ComboBox4PropertiesChange(TObject* Sender);
  void ComboBox4PropertiesCloseUp(TObject* Sender);
  void ComboBox4DblClick(TObject* Sender);
  void ComboBox8PropertiesChange(TObject* Sender);
  void cxchckbx1Click(TObject* Sender);
  void CheckBox3Click(TObject* Sender);
  // The model label and the input list as the loading derives them from the matrix settings.
  void ApplyStoredLinkage();
  // The signal type whose input count the linkage box last filled the input list with; none while
  // it holds the channels the form lists.
  String CountedSignalHybrid;
  // Applies the picked signal type: to the hidden list, the scene list, the grid console's picker,
  // the wall selection's screens and the grid selection's cells.
  void ComboBox4Operate();

 protected:
  TCustomForm* ShownWindow(TShownWindow Window) override;
  TIniFile* ConsoleProfile() override { return ConfigFileHybrid.get(); }
  void ApplyStoredToConsole(TCustomIniFile& Ini) override;
  // Starts the clock again that the console's hiding stopped.
  void DoShow() override;

 private:
  TLinkConsole LinkConsole();
  // Names the grid console's ports after the communication settings and opens or closes them,
  // or the TCP client, by the link chosen there.
  void LoadSceneList();
  // The signal-type picker offers the last Count of VIDEO, VGA, DVI, HDMI.
  void OfferSignalTypes(int Count);

  // The splice's three ways: a window inside the grid selection, a matrix input routed to the
  // wall selection, a window over the whole wall that the cell model records.
  void SpliceWindowHybrid();
  void SpliceLinkedHybrid();
  void SpliceWallHybrid();
  // One frame to one screen, and one to the whole wall (0x11 to the grid's last screen).
  void SendToScreenHybrid(int Address, int Command, int Value);
  void SendToWallHybrid(int Command, int Value);

  // Set while the show sets the signal-type picker, which then applies nothing.
  bool FSettingAtShow = false;
 public:
  // The controls whose whole work is one command to the wall selection, or a window to show
  // (HybridConsoleCommands.cpp).
  static constexpr auto kHandlerTables = std::tuple{
      formbinding::HandlerTable<TFixedCommand>(&TForm33::FixedCommandClick,
                                               {{"BitBtn6Click", {scPower, 0}},
                                                {"nStillClick", {scStill, 1}},
                                                {"N10Click", {scNoSignalBlack, 0}},
                                                {"N11Click", {scNoSignalBlue, 1}},
                                                {"N19Click", {scAging, 1}},
                                                {"N20Click", {scAging, 0}},
                                                {"N21Click", {scRotate, 0}},
                                                {"N22Click", {scRotate, 1}}}),
      formbinding::HandlerTable<TShownWindow>(&TForm33::ShowWindowClick,
                                              {{"BitBtn16Click", TShownWindow::CommSettings},
                                               {"BitBtn17Click", TShownWindow::SplicingSettings},
                                               {"BitBtn18Click", TShownWindow::MatrixConfig},
                                               {"BitBtn3Click", TShownWindow::Login},
                                               {"BitBtn4Click", TShownWindow::Version},
                                               {"BitBtn7Click", TShownWindow::Debug},
                                               {"btnPlayModeClick", TShownWindow::PlayMode},
                                               {"btnBackColorClick", TShownWindow::BackColour},
                                               {"btnTimeSetClick", TShownWindow::TimingSettings},
                                               {"btnSubtitileSettingClick", TShownWindow::SubtitleSettings},
                                               {"Bitbtn9Click", TShownWindow::Remote},
                                               {"N7Click", TShownWindow::PictureParameters},
                                               {"N12Click", TShownWindow::EdgeBlending},
                                               {"N15Click", TShownWindow::IrregularShape}})};
};

extern TForm33* Form33;
