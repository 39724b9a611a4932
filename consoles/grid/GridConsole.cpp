#include "consoles/grid/GridConsole.h"

#include <algorithm>

#include "console/CommSettings.h"
#include "console/Config.h"
#include "console/PictureFile.h"
#include "console/StoredValueLoading.h"
#include "console/VersionWindow.h"
#include "console/WallGrid.h"
#include "consoles/grid/MatrixConfig.h"
#include "consoles/grid/SplicingSettings.h"

#include "consoles/grid/GridConsole.form.inc"

TForm1::TForm1(TComponent* AOwner) : TConsole(AOwner, ckGrid), TForm1Fields(*this) {}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::Loaded() {
  TConsole::Loaded();
  CheckBoxS = {CheckBoxS1, CheckBoxS2, CheckBoxS3, CheckBoxS4, CheckBoxS5, CheckBoxS6, CheckBoxS7, CheckBoxS8};
  lbledtS = {lbledtS1, lbledtS2, lbledtS3, lbledtS4, lbledtS5, lbledtS6, lbledtS7, lbledtS8};
  lbledtT = {lbledtT1, lbledtT2, lbledtT3, lbledtT4, lbledtT5, lbledtT6, lbledtT7, lbledtT8};
  edtM = {edtM1, edtM2, edtM3, edtM4, edtM5, edtM6, edtM7, edtM8};
  // These are the program's ports, whichever console sends on them: a port whose threads ask to
  // hang up has gone away (its adapter pulled), and the console in front closes the link and says so.
  for (TComm* port : {Comm1, Comm2, Comm3})
    port->OnRequestHangup = [](TObject* Sender) { LinkConsoleInFront()->SerialLinkLost(static_cast<TComm*>(Sender)); };
}

// ---- Creation ---------------------------------------------------------------------------------------

void TForm1::FormCreate(TObject*) {
  // (The task-bar button comes with the window's creation parameters.)
  FillSkinList(cbbSkin, ProgramFilePath(kSkinListFile));
  ConfigFile = OpenConfigFile();
  cbbSkin->SetItemIndex(StoredSkinIndex(*ConfigFile, cbbSkin));
  Language = ReadConfig(*ConfigFile, cfg::config::Language);
  RunState->DebugMode = 0;
  N4->SetVisible(false);
  LanguageGuard = true;
  ReadTimedPower(TimedPowerFields(), tmrTimingSet, *ConfigFile);
  BitbtnENCH->SetCaption(Language == 0 ? "English" : "中文");
  LanguageGuard = false;
  RegisterTimedPower(TimedPowerFields(), tmrTimingSet);
  AdminPassword = ReadConfig(*ConfigFile, cfg::config::Password);
}

// ---- Loading ----------------------------------------------------------------------------------------

void TForm1::FormShow(TObject*) {
  TIniFile& ini = *ConfigFile;
  TStoredValueLoading loading(StoredValueFaults);
  RunState->ConsoleShown();
  LoadedLanguage = Language;
  // The browsing edits still hold what they held before this show's loading fills them.
  SignalBrowseInput = StrToIntDef(LabeledEdit6->Text(), 0);
  SceneBrowseScene = StrToIntDef(LabeledEdit8->Text(), 0);
  SignalBrowseTicks = 0;
  SceneBrowseTicks = 0;
  SetCaption(ReadConfig(ini, cfg::config::Caption, cfg::config::kGridConsoleCaption));
  ApplyEnglishCaptions();

  Form5->Label3->SetCaption(ReadConfig(ini, cfg::config::USER));
  Form15->KeepStored(ini);

  CheckBox4->SetChecked(ReadConfig(ini, cfg::setting::Jzll));
  CheckBox5->SetChecked(ReadConfig(ini, cfg::setting::Yall));
  CheckBox1->SetChecked(ReadConfig(ini, cfg::setting::KJ));
  Form2->LoadSettings(ini);
  AdminPassword = ReadConfig(ini, cfg::config::Password);
  LoadSceneSlots(loading);
  Form3->LoadSettings(ini);
  LoadSceneList();

  LabeledEdit3->SetText(ReadConfig(ini, cfg::scene::Matrix1));
  LabeledEdit4->SetText(ReadConfig(ini, cfg::scene::Matrix2));
  LabeledEdit5->SetText(ReadConfig(ini, cfg::scene::Matrix3));
  LabeledEdit6->SetText(ReadConfig(ini, cfg::scene::Matrix4));
  LabeledEdit11->SetText(ReadConfig(ini, cfg::scene::Matrix5));
  LabeledEdit7->SetText(ReadConfig(ini, cfg::scene::TimeC));
  LabeledEdit8->SetText(ReadConfig(ini, cfg::scene::SceneA));
  LabeledEdit9->SetText(ReadConfig(ini, cfg::scene::SceneB));

  ShowStoredLogo(Image1, Form15->Image1);

  NamePorts(Form2->Kept());
  Label3->SetCaption(Form15->Kept().Name);
  BuildWallGrid(Form15->Kept().Rows, Form15->Kept().Columns);

  const bool open = ReadConfig(ini, cfg::setting::AutoOpenPort);
  if (Form2->Kept().Serial) {
    NamePorts(Form2->Kept());
    OpenDeviceLink(open);
  } else {
    OpenNetworkLink(open);
  }

  ComboBox4->SetItemIndex(ReadConfig(ini, cfg::setting::SignalIndex));
  // The linkage box counts the chosen type's matrix inputs from the matrix settings just loaded.
  loading.Load(cfg::setting::Linkage, [&] { CheckBox3->SetChecked(ReadConfig(ini, cfg::setting::Linkage)); });
  LoadMatrixInputNames();
}

void TForm1::ApplyStoredToConsole(TCustomIniFile& Ini) {
  NamePorts(Form2->Kept());
  Form15->KeepStored(Ini);
  const TWallSettings& wall = Form15->Kept();
  LayOutWallGrid(stringgrid1, wall.Rows, wall.Columns);
  SizeWallGrid();
  Form3->ApplyStored(Ini);
  // A count the matrix settings hold that is no number is told as the loading tells it.
  TStoredValueLoading loading(StoredValueFaults);
  loading.Load(cfg::setting::Linkage, [&] { ApplyStoredLinkage(); });
}

void TForm1::LoadSceneSlots(TStoredValueLoading& Loading) {
  TIniFile& ini = *ConfigFile;
  FLoadingSlots = true;
  for (int n = 1; n <= cfg::SceneSwitch::kSlotCount; ++n) {
    lbledtS[n - 1]->SetText(ReadConfig(ini, cfg::SceneSwitch::V(n)));
    lbledtT[n - 1]->SetText(ReadConfig(ini, cfg::SceneSwitch::H(n)));
    edtM[n - 1]->SetText(ReadConfig(ini, cfg::SceneSwitch::M(n)));
    if (ReadConfig(ini, cfg::SceneSwitch::Switch(n))) {
      // Ticking records the slot; one that cannot be recorded is reported and the rest go on.
      Loading.Load(cfg::SceneSwitch::Switch(n), [&] { CheckBoxS[n - 1]->SetChecked(true); });
      tmrSceneSwitch->SetEnabled(true);
    } else {
      CheckBoxS[n - 1]->SetChecked(false);
    }
  }
  FLoadingSlots = false;
}

void TForm1::LoadSceneList() {
  ComboBox3->ResetEditValue();
  TStrings* items = ComboBox3->Properties()->Items();
  items->BeginUpdate();
  for (int n = 1; n <= cfg::scene::kSceneCount; ++n) items->Add(cfg::scene::ReadSceneName(*ConfigFile, n, Language));
  items->EndUpdate();
  ComboBox3->SetItemIndex(0);
}

void TForm1::LoadMatrixInputNames() {
  TStrings* items = ComboBox8->Properties()->Items();
  // One change for the whole list: each name's own change would refresh the editor 255 times.
  items->BeginUpdate();
  for (int i = 0; i < items->Count(); ++i)
    items->SetStrings(i, ReadConfig(*ConfigFile, cfg::maxtixname::Input(i), items->Strings(i)));
  items->EndUpdate();
  ComboBox8->SetItemIndex(0);
}

// ---- The wall grid ------------------------------------------------------------------------------------

void TForm1::BuildWallGrid(int Rows, int Columns) {
  LayOutWallGrid(stringgrid1, Rows, Columns);
  DefaultCellColor = stringgrid1->Color();
  SizeWallGrid();
}

void TForm1::SizeWallGrid() {
  SizeGridToWall(stringgrid1, Panel1->Width(), Panel1->Height());
  // The hybrid-matrix console's grid shares the wall size this routine applies.
  if (TConsole* hybrid = ConsoleOf(ckHybrid); hybrid && hybrid->stringgrid1)
    SizeGridToWall(hybrid->stringgrid1, hybrid->Panel1->Width(), hybrid->Panel1->Height());
  PageControl1->SetWidth(Width() - 410);
}

// ---- Language, skin, closing ------------------------------------------------------------------------

void TForm1::BitbtnENCHClick(TObject*) {
  if (LanguageGuard) return;
  Language = Language == 1 ? 0 : 1;
  StoreLanguageChoice(ConfigFile.get(), Language);
}

void TForm1::FormClose(TObject*, TCloseAction&) {
  Comm1->ClosePort();
  if (!ConfigFile) ConfigFile = OpenConfigFile();
  StoreSkinChoice(*ConfigFile, cbbSkin);
  ConfigFile.reset();
  RunState->ConsoleClosed();
}
