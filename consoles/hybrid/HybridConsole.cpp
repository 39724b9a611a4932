#include "consoles/hybrid/HybridConsole.h"

#include "console/CommSettings.h"
#include "console/Config.h"
#include "console/PictureFile.h"
#include "console/RunState.h"
#include "console/StoredValueLoading.h"
#include "console/VersionWindow.h"
#include "console/WallGrid.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/grid/MatrixConfig.h"
#include "dialogs/PictureParametersConsoles.h"
#include "dialogs/SplicingSettingsHybrid.h"

#include "consoles/hybrid/HybridConsole.form.inc"

TForm33::TForm33(TComponent* AOwner) : TConsole(AOwner, ckHybrid), TForm33Fields(*this) {}

TForm33::~TForm33() {
  if (Form33 == this) Form33 = nullptr;
}

// ---- Creation ---------------------------------------------------------------------------------------

void TForm33::FormCreate(TObject*) {
  // (The task-bar button comes with the window's creation parameters.)
  FillSkinList(cbbSkin, ProgramFilePath(kSkinListFile));
  ConfigFileHybrid = OpenConfigFile();
  TIniFile& ini = *ConfigFileHybrid;
  // Choosing the stored skin applies it through the list's change event.
  cbbSkin->SetItemIndex(StoredSkinIndex(ini, cbbSkin));
  LanguageHybrid = ReadConfig(ini, cfg::config::Language);
  RunState->DebugMode = 0;
  N4->SetVisible(false);
  LanguageGuardHybrid = true;
  ReadTimedPower(TimedPowerFields(), tmrTimingSet, ini);
  BitbtnENCH->SetCaption(LanguageHybrid != 0 ? "中文" : "English");
  LanguageGuardHybrid = false;
  RegisterTimedPower(TimedPowerFields(), tmrTimingSet);
  AdminPasswordHybrid = ReadConfig(ini, cfg::config::Password);
}

// ---- Loading ----------------------------------------------------------------------------------------

void TForm33::FormShow(TObject*) {
  TIniFile& ini = *ConfigFileHybrid;
  RunState->ConsoleShown();
  LoadedLanguage = LanguageHybrid;
  SetCaption(ReadConfig(ini, cfg::config::Caption, cfg::config::kHybridConsoleCaption));
  ApplyEnglishCaptionsHybrid();

  Form5->Label3->SetCaption(ReadConfig(ini, cfg::config::USER));
  // A size beyond the lists (and the cell model) is brought into 1 to 15.
  Form34->KeepStored(ini);
  CheckBox1->SetChecked(ReadConfig(ini, cfg::setting::KJ));
  Form2->LoadSettings(ini);
  AdminPasswordHybrid = ReadConfig(ini, cfg::config::Password);
  Form3->LoadSettings(ini);
  LoadSceneList();

  // A logo that does not decode counts as missing: the stored pictures stay and the loading goes
  // on, as it must at every start.
  ShowStoredLogo(Image1, Form34->Image1);

  ConsoleOf(ckGrid)->NamePorts(Form2->Kept());
  Label3->SetCaption(Form34->Kept().Name);
  const int rows = Form34->Kept().Rows;
  const int columns = Form34->Kept().Columns;
  LayOutWallGrid(stringgrid1, rows, columns);
  // The grid console's matrix linkage numbers the outputs by its own grid's size.
  ConsoleOf(ckGrid)->stringgrid1->SetRowCount(rows + 1);
  ConsoleOf(ckGrid)->stringgrid1->SetColCount(columns + 1);
  DefaultCellColorHybrid = stringgrid1->Color();
  SizeConsoleWall();

  ConnectLink(ReadConfig(ini, cfg::setting::AutoOpenPort));

  initStringGrid();
  initCapableOption();
  // The linkage box shows what is stored. Ticking it takes the input count of the type just set,
  // and mirrors it into the grid console's box, which routes by it; neither sends or stores.
  TStoredValueLoading loading(StoredValueFaults);
  loading.Load(cfg::setting::Linkage, [&] { CheckBox3->SetChecked(ReadConfig(ini, cfg::setting::Linkage)); });
}

void TForm33::ApplyStoredToConsole(TCustomIniFile& Ini) {
  ConsoleOf(ckGrid)->NamePorts(Form2->Kept());
  Form34->KeepStored(Ini);
  const TWallSettings& wall = Form34->Kept();
  LayOutWallGrid(stringgrid1, wall.Rows, wall.Columns);
  // The grid console's matrix linkage numbers the outputs by its own grid's size.
  TConsole* grid = ConsoleOf(ckGrid);
  grid->stringgrid1->SetRowCount(wall.Rows + 1);
  grid->stringgrid1->SetColCount(wall.Columns + 1);
  grid->SizeConsoleWall();
  Form3->ApplyStored(Ini);
  initStringGrid();
  // A count the matrix settings hold that is no number is told as the loading tells it. The grid
  // console's linkage routes this console's splices and its model names the FST routing.
  TStoredValueLoading loading(StoredValueFaults);
  loading.Load(cfg::setting::Linkage, [] { Form1->ApplyStoredLinkage(); });
  loading.Load(cfg::setting::Linkage, [&] { ApplyStoredLinkage(); });
}

void TForm33::LoadSceneList() {
  ComboBox3->ResetEditValue();
  // Every show appends the sixteen names: the list is emptied first so a second show keeps sixteen.
  TStrings* items = ComboBox3->Properties()->Items();
  items->BeginUpdate();
  items->Clear();
  for (int n = 1; n <= cfg::scene::kSceneCount; ++n)
    items->Add(cfg::scene::ReadSceneName(*ConfigFileHybrid, n, LanguageHybrid));
  items->EndUpdate();
  ComboBox3->SetItemIndex(0);
}

void TForm33::initCapableOption() {
  SendWallSync = false;
  const int type = ReadConfig(*ConfigFileHybrid, cfg::hybridGeneral::Type);
  // Types 0 to 2 offer the last one, two or four signal types; 3 to 5 the same with the
  // whole-wall synchronisation. Any other value leaves the list as it is.
  if (type >= 0 && type <= 5) {
    constexpr int kOffered[] = {1, 2, 4};
    OfferSignalTypes(kOffered[type % 3]);
    SendWallSync = type >= 3;
  }
  FSettingAtShow = true;
  ComboBox4->SetItemIndex(0);
  FSettingAtShow = false;
}

void TForm33::OfferSignalTypes(int Count) {
  TStrings* items = ComboBox4->Properties()->Items();
  items->Clear();
  for (int i = 4 - Count; i < 4; ++i) items->Add(cfg::kCellSignalTypes[i]);
}

// ---- The wall grid ------------------------------------------------------------------------------------

void TForm33::stringgrid1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  const TGridRect selection = TakeWallSelection();
  // The shared senders and the grid console's matrix linkage address this selection whichever
  // console's fields they read.
  for (TConsole* console : {ConsoleOf(ckSplicing), ConsoleOf(ckGrid)}) {
    console->SelectionLeft = selection.Left;
    console->SelectionTop = selection.Top;
    console->SelectionRight = selection.Right;
    console->SelectionBottom = selection.Bottom;
  }
  Form32->Label2->SetCaption(WallSelectionText(selection));
}

// ---- Links and senders ----------------------------------------------------------------------------------

TLinkConsole TForm33::LinkConsole() {
  TLinkConsole console;
  console.SetStatus = [this](const String& Text) { SetLinkStatus(StatusBar1, Text); };
  console.English = LanguageHybrid == 1;
  console.Texts = kHybridLinkTexts;
  console.LinkOpen = &RunState->LinkOpen;
  console.Refresh = [this] { UpdateControlStatesHybrid(); };
  return console;
}

void TForm33::ConnectLink(bool Open) {
  const TLinkSettings settings = Form2->Current();
  if (settings.Serial) {
    ConsoleOf(ckGrid)->NamePorts(settings);
    OpenDeviceLinkHybrid(Open);
  } else {
    OpenNetworkLinkHybrid(Open);
  }
}

void TForm33::BitBtn1Click(TObject*) { ConnectLink(true); }

void TForm33::BitBtn2Click(TObject*) { ConnectLink(false); }

void TForm33::OpenDeviceLinkHybrid(bool Open) {
  ::OpenDeviceLink(ConsoleLinks(), Form2->Current(), LinkConsole(), Open);
}

void TForm33::OpenNetworkLinkHybrid(bool Open) {
  ::OpenNetworkLink(ConsoleLinks(), Form2->Current(), LinkConsole(), Open);
}

void TForm33::NetworkLinkLost() { ::NetworkLinkLost(ConsoleLinks(), OpenedLink().Settings, LinkConsole()); }

void TForm33::SerialLinkLost(TComm* Port) { ::SerialLinkLost(ConsoleLinks(), Port, LinkConsole(), false); }

void TForm33::SendScreenFrameHybrid(int b1, int b2, int b3, int b4, int b5, int b6) {
  SendFrameOnScreenLink(ConsoleLinks(), Form2->Current(), {b1, b2, b3, b4, b5, b6}, RunState->DebugMode != 0,
                        {ConsoleOf(ckSplicing)->LogLines(), Memo1->Lines(), ConsoleOf(ckGrid)->LogLines()});
}

void TForm33::SendScreenFrameHybrid(const TScreenFrame& Frame) {
  const TFrameBytes b = Frame.Bytes();
  SendScreenFrameHybrid(b[0], b[1], b[2], b[3], b[4], b[5]);
}

void TForm33::SendScreenCommandHybrid(int Command, int Value) {
  auto [start, end] = ActiveSelectionAddresses();
  // Before any selection the command goes to the first screen, never to address 00 00.
  if (start == 0 && end == 0) start = end = 0x11;
  SendScreenFrameHybrid(TScreenFrame::kHeader, start, end, Command, Value, TScreenFrame::kTrailer);
}

void TForm33::WriteRgbMatrixHybrid(const std::uint8_t* Data, std::uint16_t Length) {
  WriteRgbMatrix(ConsoleLinks(), Form2->Current(), Data, Length);
}

// ---- Closing --------------------------------------------------------------------------------------------

void TForm33::FormClose(TObject*, TCloseAction&) {
  ConsoleOf(ckGrid)->Comm1->ClosePort();
  if (!ConfigFileHybrid) ConfigFileHybrid = OpenConfigFile();
  StoreSkinChoice(*ConfigFileHybrid, cbbSkin);
  ConfigFileHybrid.reset();
  RunState->ConsoleClosed();
}
