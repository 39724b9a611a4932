/*
 * Wraps the common colour, font and file dialogs as components, and adds a plain message box. Each
 * Execute takes the same path: it copies the properties into a request structure, calls DoShow,
 * runs the dialog, calls DoClose and then stores the answer in the component's fields. OnClose
 * therefore fires on OK and Cancel alike, and its handler still sees the earlier value. Execute
 * returns false on Cancel and leaves the chosen colour, font or file name as it was.
 */
#include "platform/classes/Dialogs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/classes/Forms.h"
#include "platform/classes/Picture.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/Focus.h"
#include "platform/win/MessageBox.h"

using namespace win;

// ---- TCommonDialog ------------------------------------------------------------------------------

void TCommonDialog::DeclareProperties(TPropTable& t) {
  t.Add("Ctl3D", &TCommonDialog::Ctl3D, &TCommonDialog::SetCtl3D).SetDefault(true);
  t.Add("HelpContext", &TCommonDialog::HelpContext, &TCommonDialog::SetHelpContext).SetDefault(0);
  t.Add("OnClose", &TCommonDialog::OnClose);
  t.Add("OnShow", &TCommonDialog::OnShow);
}

// Tries the active form, then the active window, then the application's own window.
// HandleAllocated is tested before Handle, so a form that has no window yet is passed over. The
// result is null when there is no Application to fall back on, and the dialog then has no owner.
HWND TCommonDialog::OwnerWindow() {
  if (Screen && Screen->ActiveForm() && Screen->ActiveForm()->HandleAllocated()) return Screen->ActiveForm()->Handle();
  if (HWND active = GetActiveWindow()) return active;
  return Application ? Application->Handle() : nullptr;
}

void TCommonDialog::DoShow() {
  if (OnShow) OnShow(this);
}

void TCommonDialog::DoClose() {
  if (OnClose) OnClose(this);
}

// ---- TColorDialog -----------------------------------------------------------------------------------

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner), FCustomColors(new TStringList) {}

// The list belongs to the dialog from construction until here.
TColorDialog::~TColorDialog() { delete FCustomColors; }

void TColorDialog::DeclareProperties(TPropTable& t) {
  t.Add("Color", &TColorDialog::Color, &TColorDialog::SetColor).SetDefault(clBlack).Idents(&ColorToIdent, &IdentToColor);
  t.Add("CustomColors", &TColorDialog::CustomColors, &TColorDialog::SetCustomColors);
  t.Add("Options", &TColorDialog::Options, &TColorDialog::SetOptions).SetDefault(TColorDialogOptions{});
}

bool TColorDialog::Execute() {
  // The custom colours travel as "ColorA".."ColorP" = hex RGB; unset ones are white.
  COLORREF custom[16];
  std::fill(std::begin(custom), std::end(custom), 0xFFFFFF);
  for (int i = 0; i < 16; ++i) {
    String v = FCustomColors->Values(String("Color") + static_cast<char>('A' + i));
    if (v.empty()) continue;
    try {
      // The "$" makes StrToInt read hexadecimal, and the mask keeps the low 24 bits. Text that is
      // no number raises EConvertError, which is swallowed so that this slot stays white and the
      // remaining ones are still read.
      custom[i] = static_cast<COLORREF>(StrToInt("$" + v)) & 0xFFFFFF;
    } catch (const EConvertError&) {
    }
  }
  CHOOSECOLOR cc;
  cc.hwndOwner = OwnerWindow();
  cc.rgbResult = ColorToRGB(FColor);
  cc.lpCustColors = custom;
  // CC_RGBINIT makes the dialog start from rgbResult, the current colour.
  cc.Flags = CC_RGBINIT;
  if (FOptions.Contains(cdFullOpen)) cc.Flags |= CC_FULLOPEN;
  if (FOptions.Contains(cdPreventFullOpen)) cc.Flags |= CC_PREVENTFULLOPEN;
  if (FOptions.Contains(cdShowHelp)) cc.Flags |= CC_SHOWHELP;
  if (FOptions.Contains(cdSolidColor)) cc.Flags |= CC_SOLIDCOLOR;
  if (FOptions.Contains(cdAnyColor)) cc.Flags |= CC_ANYCOLOR;
  // The flags are already built, so a change an OnShow handler makes to Options takes effect at
  // the next Execute.
  DoShow();
  bool ok = ChooseColor(&cc) != FALSE;
  DoClose();
  // The custom colours are kept whatever the answer, as the operator may have defined some.
  FCustomColors->Clear();
  // The list ends up with sixteen entries of six digits each: "ColorA=FF" comes back as
  // "ColorA=0000FF", and an untouched empty slot as FFFFFF. Entries under other names are gone
  // after the Clear.
  for (int i = 0; i < 16; ++i)
    FCustomColors->Add(String("Color") + static_cast<char>('A' + i) + "=" + IntToHex(static_cast<int>(custom[i]), 6));
  // A system colour comes back as itself unless the operator picked another.
  if (ok && cc.rgbResult != ColorToRGB(FColor)) FColor = static_cast<TColor>(cc.rgbResult);
  return ok;
}

// ---- TFontDialog -------------------------------------------------------------------------------------

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(new TFont) {}

TFontDialog::~TFontDialog() { delete FFont; }

void TFontDialog::DeclareProperties(TPropTable& t) {
  t.Add("Device", &TFontDialog::Device, &TFontDialog::SetDevice).SetDefault(fdScreen);
  t.Add("Font", &TFontDialog::Font, &TFontDialog::SetFont);
  t.Add("MaxFontSize", &TFontDialog::MaxFontSize, &TFontDialog::SetMaxFontSize).SetDefault(0);
  t.Add("MinFontSize", &TFontDialog::MinFontSize, &TFontDialog::SetMinFontSize).SetDefault(0);
  t.Add("Options", &TFontDialog::Options, &TFontDialog::SetOptions).SetDefault(TFontDialogOptions{fdEffects});
}

bool TFontDialog::Execute() {
  LOGFONTA lf{};
  GetObject(FFont->Handle(), sizeof lf, &lf);
  // The state before the dialog is kept as the baseline for telling what the operator changed.
  const LOGFONTA given = lf;
  CHOOSEFONT cf;
  cf.hwndOwner = OwnerWindow();
  cf.lpLogFont = &lf;
  // CF_INITTOLOGFONTSTRUCT makes the dialog start from lf. A device that is neither screen nor
  // printer lists the fonts of both.
  cf.Flags = CF_INITTOLOGFONTSTRUCT | (FDevice == fdScreen ? CF_SCREENFONTS : FDevice == fdPrinter ? CF_PRINTERFONTS : CF_BOTH);
  if (FOptions.Contains(fdEffects)) cf.Flags |= CF_EFFECTS;
  if (FOptions.Contains(fdTrueTypeOnly)) cf.Flags |= CF_TTONLY;
  if (FOptions.Contains(fdForceFontExist)) cf.Flags |= CF_FORCEFONTEXIST;
  if (FOptions.Contains(fdNoVectorFonts)) cf.Flags |= CF_NOVECTORFONTS;
  if (FOptions.Contains(fdShowHelp)) cf.Flags |= CF_SHOWHELP;
  if (FOptions.Contains(fdApplyButton)) cf.Flags |= CF_APPLY;
  // A non-zero bound switches the limit on by itself, even without fdLimitSize.
  if (FOptions.Contains(fdLimitSize) || FMinFontSize || FMaxFontSize) {
    cf.Flags |= CF_LIMITSIZE;
    cf.nSizeMin = FMinFontSize;
    cf.nSizeMax = FMaxFontSize;
  }
  cf.rgbColors = ColorToRGB(FFont->Color());
  DoShow();
  bool ok = ChooseFont(&cf) != FALSE;
  DoClose();
  // FFont has not been written to at this point, so a cancelled dialog leaves it unchanged.
  if (!ok) return false;
  // Only what the operator changed is taken over: a name longer than the dialog holds, a system
  // colour or a weight between the dialog's styles stays as it was when its control was not touched.
  TFont chosen;
  chosen.SetPixelsPerInch(FFont->PixelsPerInch());
  // Changes are gathered on a copy, so attributes the dialog does not cover carry over and FFont
  // is replaced in a single step at the end.
  chosen.Assign(FFont);
  // lfFaceName is a fixed array, so both the comparison and the copy are bounded by its size and
  // do not depend on a terminating null.
  if (std::strncmp(lf.lfFaceName, given.lfFaceName, sizeof lf.lfFaceName) != 0)
    chosen.SetName(String(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName)));
  if (lf.lfHeight != given.lfHeight) chosen.SetHeight(lf.lfHeight);
  TFontStyles style = chosen.Style();
  // Changes a style only if its state before and after the dialog differs. A weight of 800 that
  // comes back as 700 is bold both times, so fsBold is left alone.
  auto follow = [&](TFontStyle s, bool was, bool now) {
    if (was == now) return;
    if (now) style << s;
    else style >> s;
  };
  follow(fsBold, given.lfWeight >= FW_BOLD, lf.lfWeight >= FW_BOLD);
  follow(fsItalic, given.lfItalic != 0, lf.lfItalic != 0);
  follow(fsUnderline, given.lfUnderline != 0, lf.lfUnderline != 0);
  follow(fsStrikeOut, given.lfStrikeOut != 0, lf.lfStrikeOut != 0);
  chosen.SetStyle(style);
  if (cf.rgbColors != ColorToRGB(FFont->Color())) chosen.SetColor(static_cast<TColor>(cf.rgbColors));
  // This comes last because the colour comparison above still needs the old colour in FFont.
  FFont->Assign(&chosen);
  return true;
}

// ---- TOpenDialog --------------------------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(new TStringList) {}

TOpenDialog::~TOpenDialog() { delete FFiles; }

void TOpenDialog::DeclareProperties(TPropTable& t) {
  t.Add("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
  t.Add("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
  t.Add("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
  t.Add("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex).SetDefault(1);
  t.Add("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
  t.Add("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions)
      .SetDefault(TOpenOptions{ofHideReadOnly, ofEnableSizing});
  t.Add("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
}

bool TOpenDialog::Execute() {
  // "a|b|c|d" becomes "a\0b\0c\0d\0\0".
  String filter = FFilter;
  // The dialog expects description and pattern strings in turn, ended by an empty one:
  // "Text|*.txt" becomes "Text", "*.txt" and the empty string.
  std::replace(filter.begin(), filter.end(), '|', '\0');
  filter.push_back('\0');
  filter.push_back('\0');
  std::vector<char> file(64 * 1024, '\0');
  // At most 65535 characters are copied, so the zero-filled buffer keeps a terminating null
  // however long the name is.
  std::copy_n(FFileName.begin(), std::min(FFileName.size(), file.size() - 1), file.begin());
  OPENFILENAME ofn;
  ofn.hwndOwner = OwnerWindow();
  ofn.lpstrFilter = FFilter.empty() ? nullptr : filter.c_str();
  // Filters are numbered from 1. A negative index would turn into a huge DWORD, so it is raised to
  // 0.
  ofn.nFilterIndex = static_cast<DWORD>(std::max(FFilterIndex, 0));
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  // For this and the next two fields an empty property is passed as null, which leaves the dialog
  // to its own default instead of an empty string.
  ofn.lpstrInitialDir = FInitialDir.empty() ? nullptr : FInitialDir.c_str();
  ofn.lpstrTitle = FTitle.empty() ? nullptr : FTitle.c_str();
  ofn.lpstrDefExt = FDefaultExt.empty() ? nullptr : FDefaultExt.c_str();
  // Pairs each option with its dialog flag. An option needs an entry here to have any effect on
  // the dialog.
  static const std::pair<TOpenOption, DWORD> flags[] = {
      {ofReadOnly, OFN_READONLY},           {ofOverwritePrompt, OFN_OVERWRITEPROMPT},
      {ofHideReadOnly, OFN_HIDEREADONLY},   {ofNoChangeDir, OFN_NOCHANGEDIR},
      {ofShowHelp, OFN_SHOWHELP},           {ofAllowMultiSelect, OFN_ALLOWMULTISELECT},
      {ofPathMustExist, OFN_PATHMUSTEXIST}, {ofFileMustExist, OFN_FILEMUSTEXIST},
      {ofEnableSizing, OFN_ENABLESIZING}};
  ofn.Flags = OFN_EXPLORER;
  for (auto [option, flag] : flags)
    if (FOptions.Contains(option)) ofn.Flags |= flag;
  DoShow();
  bool ok = GetOpenFileName(&ofn) != FALSE;
  DoClose();
  // After Cancel, FFileName, FFilterIndex and FFiles all keep their earlier values.
  if (!ok) return false;
  FFileName = file.data();
  FFilterIndex = static_cast<int>(ofn.nFilterIndex);
  FFiles->Clear();
  FFiles->Add(FFileName);
  return true;
}

// The filter is worked out once, at construction, and a later SetFilter replaces it.
TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  SetFilter(GraphicFilter(TGraphic::StaticClass()));
}

namespace {

// Form descriptions name these classes; the reader finds them here.
const bool kDialogsRegistered = [] {
  // Runs during static initialisation, so no start-up code has to call it. A new dialog class that
  // forms may name has to join this list.
  RegisterClassesOf<TColorDialog, TFontDialog, TOpenDialog, TOpenPictureDialog>();
  return true;
}();

}  // namespace

// ---- ShowMessage ----------------------------------------------------------------------------------

void ShowMessage(const String& Msg) {
  // Without an Application the message is dropped silently.
  if (!Application) return;
  Application->MessageBox(Msg, Application->Title(), MB_OK);
}
