#pragma once
// What the three consoles have in common: the components every console's form holds under the same
// names, the wall selection, the timed-power fields, and the operations other windows ask of "a
// console". Each console derives from it and registers itself by its kind; the windows below the
// consoles reach them only through this class and the registry at the end of this file.
#include <cstddef>
#include <utility>
#include <vector>

#include "console/CommandTables.h"
#include "console/Console.form.h"
#include "console/Forward.h"
#include "console/RunState.h"
#include "console/StoredValueLoading.h"
#include "console/serial/Forward.h"
#include "platform/classes/Forms.h"
#include "platform/classes/Forward.h"
#include "ui/choice/Forward.h"
#include "ui/editors/Forward.h"
#include "ui/pages/Forward.h"
#include "ui/panels/Forward.h"
#include "ui/skins/Forward.h"

// The components every console's form holds (TConsoleFields): the links (the grid console's are the
// program's; the others' name ports only), the top band's pages, the right panel, the wall, the
// bottom band and the non-visual parts. Among them: BitBtn1 connect; BitBtn2 disconnect; BitBtn16
// communication settings; BitBtn17 splicing settings; BitBtn3 administrator; BitBtn4 version;
// BitbtnENCH language; cxLabel1 "skin"; BitBtn8 splice; BitBtn10 single display; LabeledEdit10
// seconds between delayed power-ons; CheckBox1 delayed power-on; BitBtn5 power on; BitBtn6
// standby; ComboBox3 the scene list; BitBtn12 save scene; BitBtn13 recall scene; Button2 rename
// scene; Button4 mini panel; ComboBox1 the signal types (hidden); Image1 the logo; Label3 its
// caption is the wall's name; PageControl1 the service pages; TabSheet3 temperature; RadioButton1
// fan always on; RadioButton2 fan always off; RadioButton3 fan automatic; TabSheet4 test;
// GroupBox2 panel type; GroupBox4 A/B swap; BitBtn7 manual debugging; N4 manual debugging, shown
// in engineering mode; N7 image adjustment.
class TConsole : public TForm, public TConsoleFields {
  VW_CLASS(TConsole, TForm)
 public:
  TConsole(TComponent* AOwner, TConsoleKind Kind);
  ~TConsole() override;

  // The wall selection: first and last column and row, from 1; 0 until first set.
  int SelectionLeft = 0;
  int SelectionTop = 0;
  int SelectionRight = 0;
  int SelectionBottom = 0;
  // The language the console's loading showed it in: its captions and scene names keep it until the
  // next start, whatever the language button has stored since.
  int LoadedLanguage = 0;
  // The timed power: [timesetting] as read at creation.
  int PowerOnHour = 0;
  int PowerOnMinute = 0;
  int PowerOffHour = 0;
  int PowerOffMinute = 0;
  int TimedPowerEnabled = 0;
  int TimedPowerRepeat = 0;
  // The six timed-power fields, as the timed power routines take them.
  TTimedPowerFields TimedPowerFields();

  // What other windows ask of a console, each served by the console's own routine.
  // The interface language: 1 English, other values Chinese.
  virtual int ConsoleLanguage() const = 0;
  // The frame log's lines, and showing it.
  virtual TStrings* LogLines() = 0;
  virtual void SetLogVisible(bool Visible) = 0;
  // A screen command or frame to this console's wall selection, on the program's links.
  virtual void SendScreenCommand(int Command, int Value) = 0;
  // A frame's six values as given: the log shows each value whole, the wire its low byte.
  virtual void SendScreenFrame(int b1, int b2, int b3, int b4, int b5, int b6) = 0;
  void SendScreenFrame(const TScreenFrame& Frame);
  // Sets this console's controls after the run state's flags.
  virtual void UpdateControlStates() = 0;
  // What another console's refresh sets here: the controls that follow the user level, the link
  // and the service mode. No other console's refresh reaches the hybrid-matrix console.
  virtual void ApplyControlStates(bool /*Admin*/, bool /*LinkOpen*/, bool /*Debug*/) {}
  // The button that opens the virtual remote, which the factory level enables.
  virtual TcxButton* VirtualRemoteButton() = 0;
  // cfg.ini [config] password as this console holds it, which the login window accepts.
  virtual String& StoredPassword() = 0;
  // Names the console's three ports after the port names of `Settings`.
  virtual void NamePorts(const TLinkSettings& Settings);
  // A send found the bridge gone: reported in this console's bar and language.
  virtual void NetworkLinkLost() = 0;
  // A port of the program's serial link went away (its adapter pulled): the link is closed and the
  // loss told in this console's bar and language.
  virtual void SerialLinkLost(TComm* Port) = 0;
  // Opens (or closes) the links the communication settings choose, as the console's connect (and
  // disconnect) button does, its state told in the console's bar.
  virtual void ConnectLink(bool Open) = 0;
  // Shares the wall's area among the grid's data rows and columns and widens the service pages
  // with the window.
  virtual void SizeConsoleWall();
  // What runs after every confirmation and every way out of a settings window: everything the
  // console keeps from the settings is derived again from what is stored, as its start derives it,
  // so that it then answers as a fresh start on the same file would. What the operator did in the
  // console itself stays: the selection, the picks in its lists, the link open or closed as he left
  // it, the login. A console that has let go of its file is left alone.
  void ApplyStoredSettings();

  // Shared handlers, bound by name from each console's form.
  void FormResize(TObject* Sender);
  void cbbSkinPropertiesChange(TObject* Sender);
  void stringgrid1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void stringgrid1SelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void stringgrid1KeyPress(TObject* Sender, TChar& Key);
  void tmrTimingSetTimer(TObject* Sender);
  // What the rows of a console's handler tables do: one command to the wall selection, or a window
  // shown. The window is asked for when the control is used (the windows are made after the
  // consoles); it stays modeless and comes to the front when shown again.
  void FixedCommandClick(const TFixedCommand& Command, TObject* Sender);
  void ShowWindowClick(const TShownWindow& Window, TObject* Sender);

 protected:
  // A console has a task-bar button of its own; the application window has none.
  void CreateParams(TCreateParams& Params) override;
  // The administrator's image and shape items, the link and power buttons and the service pages,
  // as the grid and splicing consoles set them for another console's refresh.
  void ApplyCommonControlStates(bool Admin, bool LinkOpen, bool Debug);
  // The captions of the components every console holds alike (Console.en, Console.zh): a console
  // sets them before its own.
  void ApplyEnglishSharedCaptions();
  void ApplyChineseSharedCaptions();
  // The status bar's English texts, the same in every console: its panels are no components, so
  // no caption file names them.
  void ApplyEnglishStatusBar();
  // Takes the grid's selection as the wall selection and answers it.
  TGridRect TakeWallSelection();
  // Brings the wall selection inside a wall of Rows × Columns screens, cutting off what lies
  // beyond it; a console without a selection keeps none.
  void KeepSelectionInside(int Rows, int Columns);
  // The profile the console keeps open, or null once it let go of it.
  virtual TIniFile* ConsoleProfile() = 0;
  // A console's own part of ApplyStoredSettings, run once the link stands as stored and the password,
  // the scene names and the title are shown as stored. The windows'
  // controls then show what is stored, except in a window that stands open, whose controls stay
  // the live settings its Parts make them.
  virtual void ApplyStoredToConsole(TCustomIniFile& /*Ini*/) {}

  // Which of the program's windows this console's controls show as Window.
  virtual TCustomForm* ShownWindow(TShownWindow Window) = 0;

  // What the console's loadings have told of its stored values: its start's and every apply's.
  TStoredValueFaults StoredValueFaults;

 private:
  // The link as the console shows it, on the settings the communication settings hold now: open on
  // them when the console shows it open, and nothing open behind a console that shows it closed.
  void ReconcileLink();

  TConsoleKind FKind;
};

// Runs ApplyStoredSettings of the console a settings window belongs to, or of the console in front
// for a window every console opens (ckNone); what every settings window's confirmations and ways
// out end with.
void ApplyStoredSettingsOf(TConsoleKind Console);

// The registry of consoles: every console is in it from its creation to its destruction.
// The console of a kind, or null while there is none.
TConsole* ConsoleOf(TConsoleKind Kind);
// The console in front by the run state: the grid console, the splicing console, or (for any other
// kind) the hybrid-matrix console.
TConsole* ActiveConsole();
// The language of the console in front (the grid console's before any is chosen): 1 English,
// else Chinese. Shared windows speak it in their messages.
int ShownLanguage();
// The program's device links: the grid console's.
TDeviceLinks ConsoleLinks();
// The console that tells what befalls the program's links: the one in front by the run state, the
// grid console while neither of the others is.
TConsole* LinkConsoleInFront();

// The first and last screen of a console's wall selection as frame addresses (column × 16 + row);
// 00 00 before any selection.
inline std::pair<int, int> SelectionAddresses(const TConsole* console) {
  return {console->SelectionLeft * 16 + console->SelectionTop, console->SelectionRight * 16 + console->SelectionBottom};
}
// The same for the console in front.
std::pair<int, int> ActiveSelectionAddresses();

// The status bar's link state panel, where every console writes how its links stand.
void SetLinkStatus(TdxStatusBar* StatusBar, const String& Text);

// Shares a wall's area among a wall grid's data rows and columns; column 0 and row 0 keep their
// sizes, and a grid without data rows or columns is left alone.
void SizeGridToWall(TStringGrid* Grid, int Width, int Height);

// The skin list file and the picture the consoles show as their logo, beside the program.
inline constexpr const char* kSkinListFile = "\\AllSkins.skinres";
inline constexpr const char* kConsoleLogoFile = "clogo.jpg";

// The skin names of the list file, in file order; empty when the file is missing or unreadable.
void FillSkinList(TcxComboBox* List, const String& FileName);
// The language buttons' store of the language for the next start (Language the new choice): "please
// restart" once it is in the file; a write that failed says so in the language still shown and
// puts Language back to it.
void StoreLanguageChoice(TIniFile* Ini, int& Language);
// The skin choice stored in [SkinName] for a console's skin list: by default the default skin's
// place in the list, and −1 (no choice) for an index the list does not reach.
int StoredSkinIndex(TCustomIniFile& Ini, TcxComboBox* List);
// Stores the list's choice, the place of its text among the items (−1 for a text that is none),
// where it differs from the stored one; with no skin list there is nothing to choose from, and a
// stored choice the list does not reach stays while the list shows none, both waiting for the list.
void StoreSkinChoice(TCustomIniFile& Ini, TcxComboBox* List);
