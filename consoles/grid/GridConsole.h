#pragma once
// The grid console: the console window of console kind 1.
// Created once at start and kept until the program ends, like every window. It owns the program's
// device links: every console and dialog sends on its ports and TCP client. Its settings live in
// its controls and in those of the dialogs it loads at show: every routine reads them from there.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <tuple>

#include "console/CommandTables.h"
#include "console/ConsoleControls.h"
#include "consoles/grid/GridConsole.form.h"
#include "matrix/PresetCommands.h"
#include "ui/editors/Memo.h"

class TStoredValueLoading;

// Its own components (TForm1Fields): among them BitBtn18 matrix configuration; ComboBox4 the
// signal-type picker; ComboBox8 the matrix input and ComboBox2 another list at the same place;
// Label7 the make of the current signal type's matrix; CheckBox3 matrix linkage; chk1 4K; Memo1
// the frame log; CheckBox4 and CheckBox5 the signal and scene browsing tabs; TabSheet1 software
// update; TabSheet6 signal browsing; TabSheet7 scene browsing; cxTabSheet1 AMD.
class TForm1 : public TConsole, public TForm1Fields {
  VW_CLASS(TForm1, TConsole)
 public:
  explicit TForm1(TComponent* AOwner);
  ~TForm1() override;

  // The timed scene slots 1 to 8, at index N − 1.
  std::array<TcxCheckBox*, 8> CheckBoxS{};
  std::array<TLabeledEdit*, 8> lbledtS{};  // scene
  std::array<TLabeledEdit*, 8> lbledtT{};  // hour
  std::array<TEdit*, 8> edtM{};            // minute

  // The matrix input the splice routes, from 1: the input list's choice at the last splice, or
  // what a scene replay set.
  int MatrixInput = 0;
  // Scenes of the makes that keep them in the console: while recording, each splice counts and
  // appends "left,top,right,bottom,input,"; while replaying, each splice counts down instead.
  bool Recording = false;
  bool Replaying = false;
  int ReplayCountdown = 0;
  int RecordedSpliceCount = 0;
  String RecordedSplices;

  // "cfg.ini", open from creation to closing.
  std::unique_ptr<TIniFile> ConfigFile;
  // cfg.ini [config] language: 1 English, other values Chinese.
  int Language = 0;
  // Set while creation captions the language button: the button's handler then does nothing.
  bool LanguageGuard = false;
  // The grid's cell colour as it was when the grid was built.
  TColor DefaultCellColor = clCream;
  String AdminPassword;
  // Signal and scene browsing: what comes next, and the ticks since the last step.
  int SignalBrowseInput = 0;
  int SignalBrowseTicks = 0;
  int SceneBrowseScene = 0;
  int SceneBrowseTicks = 0;
  // The timed scene slots as last recorded from their boxes, at index N − 1: the slot timer
  // compares the clock with these, not with what the boxes hold now.
  struct TSceneSlot {
    int Scene = 0;
    int Hour = 0;
    int Minute = 0;
  };
  std::array<TSceneSlot, 8> SceneSlots{};
  // The make configured for the signal type the console switches, which the model label (Label7)
  // shows: the matrix commands go by it, not by the label's text.
  String MatrixMake;
  void ShowMatrixMake(const String& Make);
  // FST's HDMI matrix is routed by the screen command itself while the linkage is on.
  bool FstRouting() const;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void BitbtnENCHClick(TObject* Sender);
  void BitBtn1Click(TObject* Sender);
  void BitBtn2Click(TObject* Sender);
  void BitBtn18Click(TObject* Sender);
  void ComboBox8DblClick(TObject* Sender);

  // The wall grid and the address display (GridConsoleWall.cpp).
  void stringgrid1DrawCell(TObject* Sender, int ACol, int ARow, win::RECT Rect, TGridDrawState State);
  void stringgrid1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BitbShowAddressClick(TObject* Sender);

  // Splice, single display and the matrix linkage (GridConsoleSplice.cpp).
  void BitBtn8Click(TObject* Sender);
  void BitBtn10Click(TObject* Sender);
  void ComboBox4Change(TObject* Sender);
  void CheckBox3Click(TObject* Sender);
  // Routes MatrixInput to the matrix output of every screen of the wall selection, when the
  // linkage box is ticked, pausing after each.
  void LinkMatrixToSelection();
  // Fills both input lists with the channels 1 to the count `Counted` (255 without one), and
  // answers the count.
  int FillMatrixInputs(const String* Counted);
  // The model label and the input lists as the loading derives them from the matrix settings.
  void ApplyStoredLinkage();
  // The signal type whose input count the linkage box last filled the input lists with; -1 while
  // they hold the channels the form lists.
  int CountedSignal = -1;

  // Scenes: the wall's screens and the matrices save or recall scene n together
  // (GridConsoleScenes.cpp).
  void BitBtn12Click(TObject* Sender);
  void BitBtn13Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  // The matrices' general preset commands for preset n, by their make lists as they stand now.
  void SaveVideoMatrixPreset(std::uint8_t n);
  void RecallVideoMatrixPreset(std::uint8_t n);
  void SaveRgbMatrixPreset(std::uint8_t n);
  void RecallRgbMatrixPreset(std::uint8_t n);

  // Power, fan, test options and addressing (GridConsoleCommands.cpp); the one-frame commands
  // and the window openers are registered from tables.
  void BitBtn5Click(TObject* Sender);
  void CheckBox1Click(TObject* Sender);
  void BitBtn11Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button8Click(TObject* Sender);
  void btnRTDoClick(TObject* Sender);
  void btnSetAddrClick(TObject* Sender);
  void btnGetAddressClick(TObject* Sender);

  // The clock, signal and scene browsing, the timed scene slots and the timed power
  // (GridConsoleTimers.cpp). One handler serves the eight slot boxes.
  void Timer1Timer(TObject* Sender);
  void BitBtn9Click(TObject* Sender);
  void BitBtn15Click(TObject* Sender);
  void CheckBox4Click(TObject* Sender);
  void CheckBox5Click(TObject* Sender);
  void CheckBoxSClick(TObject* Sender);
  // Records the slot's scene, hour and minute and stores them; the other slots keep what they
  // recorded, whatever their boxes hold now.
  void SaveSceneSchedule(int Slot);
  void tmrSceneSwitchTimer(TObject* Sender);

  // This window's own texts in the interface language: English from GridConsole.en, and the
  // popup's items in Chinese, which the form describes in English.
  void ApplyEnglishCaptions();
  // Builds the wall grid for Rows × Columns screens and sizes it.
  void BuildWallGrid(int Rows, int Columns);
  // Shares the wall's area among the grid's data rows and columns (the hybrid-matrix console's grid
  // too) and widens the service pages with the window.
  void SizeWallGrid();
  void SizeConsoleWall() override { SizeWallGrid(); }
  int ConsoleLanguage() const override { return Language; }
  TStrings* LogLines() override { return Memo1->Lines(); }
  void SetLogVisible(bool Visible) override { Memo1->SetVisible(Visible); }
  TcxButton* VirtualRemoteButton() override { return Bitbtn; }
  String& StoredPassword() override { return AdminPassword; }

  void OpenDeviceLink(bool Open);
  void OpenNetworkLink(bool Open);
  void UpdateControlStates() override;
  // What the other consoles' refreshes set here: the administrator's items and matrix button,
  // the link buttons and the service pages.
  void ApplyControlStates(bool Admin, bool LinkOpen, bool Debug) override;
  void SendScreenFrame(int b1, int b2, int b3, int b4, int b5, int b6) override;
  using TConsole::SendScreenFrame;
  void SendScreenCommand(int Command, int Value) override;
  void WriteVideoMatrix(const std::uint8_t* Data, std::uint16_t Length);
  void WriteRgbMatrix(const std::uint8_t* Data, std::uint16_t Length);

  // The links as every console's routines take them.
  TDeviceLinks Links() const;
  // A send found the bridge gone: reported in this console's bar and language.
  void NetworkLinkLost() override;
  void SerialLinkLost(TComm* Port) override;
  void ConnectLink(bool Open) override;

 protected:
  void Loaded() override;
  TIniFile* ConsoleProfile() override { return ConfigFile.get(); }
  void ApplyStoredToConsole(TCustomIniFile& Ini) override;
  // Starts the clock again that the console's hiding stopped.
  void DoShow() override;

 private:
  // How this console's link operations report and refresh.
  TLinkConsole LinkConsole();
  // The scene the scene buttons act on, from 1: the one the scene list shows (the one picked, or
  // the first of a typed name), 0 when its text names none.
  int CurrentScene();
  // Saves or recalls the current scene; the makes that keep their scenes in the console record
  // or replay instead of sending their own command.
  void RunScene(MatrixPresetOp Op);
  // The screens' frame and the general presets in the configured order, then the first pause.
  void SendSceneToWall(MatrixPresetOp Op, int Scene);
  void ToggleNativeRecording(int Scene);
  void ReplayNativeScene(int Scene);
  void LoadSceneList();
  void LoadSceneSlots(TStoredValueLoading& Loading);
  void LoadMatrixInputNames();
  void ShowClock();
  void SignalBrowseStep();
  void SceneBrowseStep();
  bool FBrowseErrorShown = false;  // a browsing step's error message is up
  bool FSlotTickRunning = false;   // a slot tick is firing its slots
  bool FLoadingSlots = false;      // the loading ticks the stored slots: record, store nothing
  bool FEnglishShifted = false;  // the English layout shifts are applied once
  // The aging and logo radios send on the press, before the check changes, and again when checked.
  void PressCommandMouseDown(const TFixedCommand& Command, TObject* Sender, TMouseButton Button, TShiftState Shift,
                             int X, int Y);

 protected:
  TCustomForm* ShownWindow(TShownWindow Window) override;

 public:
  // The controls whose whole work is one command to the wall selection, or a window to show, and
  // the eight timed scene slots' boxes, which share one handler.
  static constexpr auto kHandlerTables = std::tuple{
      formbinding::HandlerTable<TFixedCommand>(&TForm1::FixedCommandClick,
                                               {{"BitBtn6Click", {scPower, 0}},
                                                {"Button3Click", {scQueryVersion, 1}},
                                                {"Button5Click", {scUpdate, 1}},
                                                {"btnLockClick", {scAddressLock, 1}},
                                                {"btnRefreshClick", {scAddressLock, 0}},
                                                {"cxButton1Click", {scAmdMode, 0}},
                                                {"cxButton2Click", {scAmdMode, 1}},
                                                {"cxButton3Click", {scBootLogoMode, 1}},
                                                {"cxButton4Click", {scBootLogoMode, 0}},
                                                {"nStillClick", {scStill, 1}},
                                                {"N8Click", {scSaveSettings, 1}},
                                                {"N10Click", {scNoSignalBlack, 0}},
                                                {"N11Click", {scNoSignalBlue, 1}},
                                                {"N19Click", {scAging, 1}},
                                                {"N20Click", {scAging, 0}},
                                                {"N21Click", {scFlipMode, 0}},
                                                {"N22Click", {scFlipMode, 1}},
                                                {"N18Click", {scUpdate, 1}},
                                                {"N2K1Click", {scSpliceResolution, 2}},
                                                {"N4K1Click", {scSpliceResolution, 1}}}),
      formbinding::HandlerTable<TFixedCommand>(&TForm1::PressCommandMouseDown,
                                               {{"rbOpenAMMouseDown", {scAging, 1}},
                                                {"rbCloseAMMouseDown", {scAging, 0}},
                                                {"rbOpenLogoMouseDown", {scLogo, 1}},
                                                {"rbCloseLogoMouseDown", {scLogo, 0}}}),
      formbinding::HandlerTable<TShownWindow>(&TForm1::ShowWindowClick,
                                              {{"BitBtn16Click", TShownWindow::CommSettings},
                                               {"BitBtn17Click", TShownWindow::SplicingSettings},
                                               {"BitBtn3Click", TShownWindow::Login},
                                               {"BitBtn4Click", TShownWindow::Version},
                                               {"btnPlayModeClick", TShownWindow::PlayMode},
                                               {"btnBackColorClick", TShownWindow::BackColour},
                                               {"btnTimeSetClick", TShownWindow::TimingSettings},
                                               {"btnSubtitileSettingClick", TShownWindow::SubtitleSettings},
                                               {"BitbtnClick", TShownWindow::Remote},
                                               {"BitBtn7Click", TShownWindow::Debug},
                                               {"N7Click", TShownWindow::PictureParameters},
                                               {"N12Click", TShownWindow::EdgeBlending},
                                               {"N15Click", TShownWindow::IrregularShape}}),
      formbinding::HandlerAliases(&TForm1::CheckBoxSClick,
                                  {"CheckBoxS1Click", "CheckBoxS2Click", "CheckBoxS3Click", "CheckBoxS4Click",
                                   "CheckBoxS5Click", "CheckBoxS6Click", "CheckBoxS7Click", "CheckBoxS8Click"})};
};

extern TForm1* Form1;
