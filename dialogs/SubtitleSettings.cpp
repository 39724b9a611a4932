#include "dialogs/SubtitleSettings.h"

#include <limits>

#include "console/Config.h"
#include "console/Console.h"
#include "dialogs/OpenSubtitles.h"
#include "dialogs/SubtitleWindow1.h"
#include "dialogs/SubtitleWindow2.h"
#include "dialogs/SubtitleWindow3.h"
#include "platform/classes/SysUtils.h"
#include "platform/system/Profile.h"
#include "platform/win/MessageBox.h"

#include "dialogs/SubtitleSettings.form.inc"

namespace {

constexpr int kSubtitleWindows = 3;

// The background colours offered, in the order the list shows them.
struct NamedColor {
  TColor Color;
  const char* Name;
};
constexpr NamedColor kBackgroundColors[] = {
    {clBlack, "clBlack"},   {clMaroon, "clMaroon"}, {clGreen, "clGreen"},     {clOlive, "clOlive"},
    {clNavy, "clNavy"},     {clPurple, "clPurple"}, {clTeal, "clTeal"},       {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"},       {clLime, "clLime"},       {clYellow, "clYellow"},
    {clBlue, "clBlue"},     {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"},     {clWhite, "clWhite"},
    {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
};

// The colour made transparent behind a text of the given colour: a neighbour of the text's colour
// that the text itself never uses, so its letters keep their edges. Other text colours key out the
// chosen background.
TColor TransparentKeyFor(TColor FontColor, TColor Background) {
  switch (FontColor) {
    case clRed: return clMaroon;
    case clGreen: return clTeal;
    case clYellow: return clWhite;
    case clBlue: return clNavy;
    case clWhite: return clCream;
    default: return Background;
  }
}

}  // namespace

TSubtitleWindow* SubtitleWindow(int Number) {
  switch (Number) {
    case 1: return frmLEDDisplay;
    case 2: return Form29;
    case 3: return Form30;
    default: return nullptr;
  }
}

String EscapeSubtitleText(const String& Text) {
  String out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
      out += "\\n";
      ++i;
    } else if (c == '\n' || c == '\r') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

String UnescapeSubtitleText(const String& Stored) {
  String out;
  out.reserve(Stored.size());
  for (std::size_t i = 0; i < Stored.size(); ++i) {
    if (Stored[i] == '\\' && i + 1 < Stored.size() && (Stored[i + 1] == 'n' || Stored[i + 1] == '\\')) {
      out += Stored[i + 1] == 'n' ? "\r\n" : "\\";
      ++i;
    } else {
      out += Stored[i];
    }
  }
  return out;
}

String QuoteSubtitleValue(const String& Escaped) {
  if (Escaped.empty()) return Escaped;
  const auto dropped = [](char c) { return c == ' ' || c == '\t' || c == '"'; };
  return dropped(Escaped.front()) || dropped(Escaped.back()) ? "\"" + Escaped + "\"" : Escaped;
}

TfrmSubtitleSettings::TfrmSubtitleSettings(TComponent* AOwner)
    : TForm(AOwner),
      TfrmSubtitleSettingsFields(*this),
      FStored(*this, [this](TCustomIniFile& Ini) { Load(Ini); }) {
  // In the order Save writes them. The text, the font's name, colour and size have their defaults
  // from the dialog itself and are written whenever changed; the text is escaped, and says so.
  using namespace cfg::subtitle;
  FStored.SettingWrittenBy([this] { return cxmText->Text(); }, [](TCustomIniFile& Ini, const String& Text) {
    WriteConfig(Ini, DisplayText, QuoteSubtitleValue(EscapeSubtitleText(Text)));
    WriteConfig(Ini, DisplayTextEsc, true);
  });
  FStored.SettingWrittenBy([this] { return dlgFont->Font()->Name(); },
                           [](TCustomIniFile& Ini, const String& Name) { WriteConfig(Ini, FontName, Name); });
  FStored.SettingWrittenBy([this] { return dlgFont->Font()->Color(); },
                           [](TCustomIniFile& Ini, TColor Color) { WriteConfig(Ini, ColorName, ColorToString(Color)); });
  FStored.SettingWrittenBy([this] { return dlgFont->Font()->Size(); },
                           [](TCustomIniFile& Ini, int Size) { WriteConfig(Ini, FontSize, Size); });
  FBackground = &FStored.Setting(BgColorName, [this] { return cbbBGColor->Text(); });
  FStored.Setting(Interval, [this] { return lbledtInterval->Text(); });
  FStored.Setting(IsTranp, [this] { return cbTranp->Checked(); });
}

TfrmSubtitleSettings::~TfrmSubtitleSettings() {
  if (frmSubtitleSettings == this) frmSubtitleSettings = nullptr;
}

void TfrmSubtitleSettings::ApplyEnglishCaptions(const String& Title) {
  SetCaption(Title);
  TfrmSubtitleSettingsFields::ApplyEnglishCaptions(*this);
}

void TfrmSubtitleSettings::FormShow(TObject*) {
  FStored.Show();
  // Values that cannot be read are told at the showing, and keep the dialog's own; Save leaves
  // them stored.
  if (!FUnreadable.empty())
    Application->MessageBox(ShownLanguage() == 1
                                ? "These subtitle settings cannot be read and are kept as stored: " + FUnreadable
                                : "以下字幕设置无法读取，保留原值：" + FUnreadable,
                            Application->Title(), win::MB_ICONWARNING);
}

void TfrmSubtitleSettings::Load(TCustomIniFile& Ini) {
  using namespace cfg;
  TFont* font = dlgFont->Font();
  if (!FOwn) FOwn = TOwnSettings{cxmText->Text(), font->Name(), font->Color(), font->Size()};
  const bool english = ShownLanguage() == 1;
  FUnreadable.clear();
  const auto tell = [&](const auto& Key, const String& Stored) {
    FUnreadable += (FUnreadable.empty() ? "" : english ? ", " : "，") + Key.Ident + "=" + Stored;
  };
  // Read past the library's 2,047 characters: a long text comes back whole.
  const String text =
      platform::ReadProfileString(ConfigFilePath(), subtitle::DisplayText.Section, subtitle::DisplayText.Ident)
          .value_or(FOwn->Text);
  cxmText->SetText(ReadConfig(Ini, subtitle::DisplayTextEsc) ? UnescapeSubtitleText(text) : text);
  font->SetName(ReadConfig(Ini, subtitle::FontName, FOwn->FontName));
  const String colorName = ReadConfig(Ini, subtitle::ColorName, ColorToString(FOwn->FontColor));
  TColor color = FOwn->FontColor;
  if (!TryStringToColor(colorName, color)) {
    color = FOwn->FontColor;
    tell(subtitle::ColorName, colorName);
  }
  font->SetColor(color);
  constexpr int kUnread = std::numeric_limits<int>::min();
  if (const int size = ReadConfig(Ini, subtitle::FontSize, kUnread); size != kUnread) {
    font->SetSize(size);
  } else {
    font->SetSize(FOwn->FontSize);
    if (Ini.ValueExists(subtitle::FontSize.Section, subtitle::FontSize.Ident))
      tell(subtitle::FontSize, Ini.ReadString(subtitle::FontSize.Section, subtitle::FontSize.Ident, String()));
  }
  const String background = ReadConfig(Ini, subtitle::BgColorName);
  cbbBGColor->SetText(background);
  if (TColor color; !TryStringToColor(background, color)) tell(subtitle::BgColorName, background);
  lbledtInterval->SetText(ReadConfig(Ini, subtitle::Interval));
  cbTranp->SetChecked(ReadConfig(Ini, subtitle::IsTranp));
  TcxColorComboBoxItems* list = cbbBGColor->Properties()->ColorList();
  list->Clear();
  for (const NamedColor& c : kBackgroundColors) list->AddColor(c.Color, c.Name);
}

TColor TfrmSubtitleSettings::BackgroundColor() const {
  return StringToColor(FBackground->Changed() ? cbbBGColor->Text() : ReadConfig(*OpenConfigFile(), cfg::subtitle::BgColorName));
}

void TfrmSubtitleSettings::btnFontSettingClick(TObject*) { dlgFont->Execute(); }

void TfrmSubtitleSettings::cbTranpClick(TObject*) { cbbBGColor->SetEnabled(!cbTranp->Checked()); }

void TfrmSubtitleSettings::BitbAddDisplayClick(TObject*) {
  TSubtitleWindow* window = nullptr;
  for (int k = 1; k <= kSubtitleWindows && !window; ++k)
    if (TSubtitleWindow* w = SubtitleWindow(k); w && !w->OnScreen()) window = w;
  if (!window) {
    ShowMessage("最多存在3个字幕");
    return;
  }
  const TColor background = BackgroundColor();
  window->SetColor(background);
  TFont* font = dlgFont->Font();
  // The editor's text ends every line with a break, the last one included.
  window->ConfigureSubtitle(cxmText->Text(), font->Name(), ColorToString(font->Color()), background,
                            font->Size(), StrToInt(lbledtInterval->Text()), false);
  if (cbTranp->Checked()) {
    const TColor key = TransparentKeyFor(font->Color(), background);
    window->rzmrqstsText->SetFillColor(key);
    window->SetColor(key);
    window->SetTransparentColorValue(key);
    window->SetTransparentColor(true);
  } else {
    window->SetTransparentColor(false);
  }
  window->Show();
  win::ShowWindow(window->Handle(), win::SW_RESTORE);
}

// Save stores and leaves the dialog open, showing what is stored.
void TfrmSubtitleSettings::btnSaveClick(TObject*) { FStored.Store(ShownLanguage()); }

void TfrmSubtitleSettings::btnCloseDisplayClick(TObject*) { Form31->Show(); }

void TfrmSubtitleSettings::btnCloseClick(TObject*) { Close(); }
