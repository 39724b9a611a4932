#include "consoles/splicing/SplicingConsole.h"

#include <utility>

#include "console/CommSettings.h"
#include "console/Config.h"
#include "console/PictureFile.h"
#include "console/RunState.h"
#include "console/StatusClock.h"
#include "console/VersionWindow.h"
#include "console/WallGrid.h"
#include "consoles/grid/MatrixConfig.h"
#include "dialogs/PictureParametersConsoles.h"
#include "dialogs/SplicingSettingsSplicing.h"
#include "dialogs/SubtitleSettings.h"
#include "platform/classes/DateUtils.h"
#include "ui/skins/Skin.h"

#include "consoles/splicing/SplicingConsole.form.inc"

TForm23::TForm23(TComponent* AOwner) : TConsole(AOwner, ckSplicing), TForm23Fields(*this) {}

TForm23::~TForm23() {
  if (Form23 == this) Form23 = nullptr;
}

// ---- Creation ---------------------------------------------------------------------------------------

void TForm23::FormCreate(TObject*) {
  // (The task-bar button comes with the window's creation parameters.)
  FillSkinList(cbbSkin, ProgramFilePath(kSkinListFile));
  ConfigFileSplicing = OpenConfigFile();
  TIniFile& ini = *ConfigFileSplicing;
  cbbSkin->SetItemIndex(StoredSkinIndex(ini, cbbSkin));
  LanguageSplicing = ReadConfig(ini, cfg::config::Language);
  RunState->DebugMode = 0;
  N4->SetVisible(false);
  LanguageGuardSplicing = true;
  ReadTimedPower(TimedPowerFields(), tmrTimingSet, ini);
  BitbtnENCH->SetCaption(LanguageSplicing == 1 ? "中文" : "English");
  LanguageGuardSplicing = false;
  RegisterTimedPower(TimedPowerFields(), tmrTimingSet);
  AdminPasswordSplicing = ReadConfig(ini, cfg::config::Password);
}

// ---- Loading ----------------------------------------------------------------------------------------

void TForm23::FormShow(TObject*) {
  // Leaving by the menu lets go of the file; a show after that has nothing to load from.
  if (!ConfigFileSplicing) return;
  TIniFile& ini = *ConfigFileSplicing;
  RunState->ConsoleShown();
  LoadedLanguage = LanguageSplicing;
  SetCaption(ReadConfig(ini, cfg::config::Caption, cfg::config::kSplicingConsoleCaption));
  ApplyEnglishCaptionsSplicing();

  Form5->Label3->SetCaption(ReadConfig(ini, cfg::config::USER));
  Form24->KeepStored(ini);
  CheckBox1->SetChecked(ReadConfig(ini, cfg::setting::KJ));
  Form2->LoadSettings(ini);
  AdminPasswordSplicing = ReadConfig(ini, cfg::config::Password);
  Form3->LoadSettings(ini);
  LoadSceneList();

  // A logo that is missing or does not decode leaves the form's own, and the loading goes on.
  ShowStoredLogo(Image1, Form24->Image1);

  ConsoleOf(ckGrid)->Comm1->SetCommName("//./" + Form2->Kept().ScreenPort);
  Label3->SetCaption(Form24->Kept().Name);
  BuildWallGrid(Form24->Kept().Rows, Form24->Kept().Columns);

  const bool open = ReadConfig(ini, cfg::setting::AutoOpenPort);
  if (Form2->Kept().Serial) {
    ConsoleOf(ckGrid)->Comm1->SetCommName("//./" + Form2->Kept().ScreenPort);
    OpenDeviceLinkSplicing(open);
  } else {
    OpenNetworkLinkSplicing(open);
  }
}

void TForm23::ApplyStoredToConsole(TCustomIniFile& Ini) {
  ConsoleOf(ckGrid)->Comm1->SetCommName("//./" + Form2->Kept().ScreenPort);
  // The console's grid keeps the size it was loaded with until its next loading.
  Form24->KeepStored(Ini);
  Form3->ApplyStored(Ini);
}

void TForm23::LoadSceneList() {
  ComboBox3->ResetEditValue();
  TStrings* items = ComboBox3->Properties()->Items();
  // Every show reads the names afresh rather than adding a second sixteen.
  items->BeginUpdate();
  items->Clear();
  for (int n = 1; n <= cfg::scene::kSceneCount; ++n)
    items->Add(cfg::scene::ReadSceneName(*ConfigFileSplicing, n, LanguageSplicing));
  items->EndUpdate();
  ComboBox3->SetItemIndex(0);
}

void TForm23::BuildWallGrid(int Rows, int Columns) {
  LayOutWallGrid(stringgrid1, Rows, Columns);
  DefaultCellColorSplicing = stringgrid1->Color();
  SizeConsoleWall();
}

// ---- Language, skin, clock, closing -----------------------------------------------------------------

void TForm23::BitbtnENCHClick(TObject*) {
  if (LanguageGuardSplicing) return;
  LanguageSplicing = LanguageSplicing == 1 ? 0 : 1;
  English1Click(this);
}

void TForm23::English1Click(TObject*) {
  StoreLanguageChoice(ConfigFileSplicing.get(), LanguageSplicing);
}

void TForm23::Timer1Timer(TObject*) {
  if (StopClockWhileHidden(*this, *Timer1)) return;
  StatusBar1->Panels()->PanelAt(2)->SetText(StatusClockText(Now(), LanguageSplicing == 1));
}

void TForm23::DoShow() {
  if (RestartStoppedClock(*Timer1)) Timer1Timer(Timer1);
  TConsole::DoShow();
}

void TForm23::FormClose(TObject*, TCloseAction&) {
  ConsoleOf(ckGrid)->Comm1->ClosePort();
  if (ConfigFileSplicing) StoreSkinChoice(*ConfigFileSplicing, cbbSkin);
  ConfigFileSplicing.reset();
  RunState->ConsoleClosed();
}

void TForm23::EXIT1Click(TObject*) {
  // Leaving at once: the skin was stored as it was chosen, and the port is left to the program's end.
  ConfigFileSplicing.reset();
  Application->Terminate();
}
