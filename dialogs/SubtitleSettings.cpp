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
    : TForm(AOwner), TfrmSubtitleSettingsFields(*this), FStored(*this) {
  // In the order Save writes them. The text, the font's name, colour and size default to the
  // dialog's own; the text is escaped, and says so. What cannot be read is gathered into
  // FUnreadable and keeps the dialog's own.
  using namespace cfg::subtitle;
  FStored.SettingStoredBy(
      [this](TCustomIniFile& Ini) {
        // Read past the library's 2,047 characters: a long text comes back whole.
        const String text =
            platform::ReadProfileString(ConfigFilePath(), DisplayText.Section, DisplayText.Ident).value_or(FOwn->Text);
        cxmText->SetText(ReadConfig(Ini, DisplayTextEsc) ? UnescapeSubtitleText(text) : text);
      },
      [this] { return cxmText->Text(); },
      [](TCustomIniFile& Ini, const String& Text) {
        WriteConfig(Ini, DisplayText, QuoteSubtitleValue(EscapeSubtitleText(Text)));
        WriteConfig(Ini, DisplayTextEsc, true);
      });
  FStored.Setting(
      FontName, [this] { return FOwn->FontName; }, [this](const String& Name) { dlgFont->Font()->SetName(Name); },
      [this] { return dlgFont->Font()->Name(); });
  FStored.Setting(
      ColorName, [this] { return ColorToString(FOwn->FontColor); },
      [this](const String& Name) {
        TColor color = FOwn->FontColor;
        if (!TryStringToColor(Name, color)) {
          color = FOwn->FontColor;
          TellUnreadable(ColorName.Ident, Name);
        }
        dlgFont->Font()->SetColor(color);
      },
      [this] { return dlgFont->Font()->Color(); }, [](TColor Color) { return ColorToString(Color); });
  FStored.SettingStoredBy(
      [this](TCustomIniFile& Ini) {
        // A size that is no number reads as none at all, so that it is told rather than taken for
        // the dialog's own.
        constexpr int kUnread = std::numeric_limits<int>::min();
        if (const int size = ReadConfig(Ini, FontSize, kUnread); size != kUnread) {
          dlgFont->Font()->SetSize(size);
        } else {
          dlgFont->Font()->SetSize(FOwn->FontSize);
          if (Ini.ValueExists(FontSize.Section, FontSize.Ident))
            TellUnreadable(FontSize.Ident, Ini.ReadString(FontSize.Section, FontSize.Ident, String()));
        }
      },
      [this] { return dlgFont->Font()->Size(); },
      [](TCustomIniFile& Ini, int Size) { WriteConfig(Ini, FontSize, Size); });
  FBackground = &FStored.Setting(
      BgColorName,
      [this](const String& Name) {
        cbbBGColor->SetText(Name);
        if (TColor color; !TryStringToColor(Name, color)) TellUnreadable(BgColorName.Ident, Name);
      },
      [this] { return cbbBGColor->Text(); });
  FStored.Setting(Interval, [this](const String& Ms) { lbledtInterval->SetText(Ms); },
                  [this] { return lbledtInterval->Text(); });
  FStored.Setting(IsTranp, [this](bool Only) { cbTranp->SetChecked(Only); }, [this] { return cbTranp->Checked(); });
  FStored.AfterLoad([this](TCustomIniFile&) {
    TcxColorComboBoxItems* list = cbbBGColor->Properties()->ColorList();
    list->Clear();
    for (const NamedColor& c : kBackgroundColors) list->AddColor(c.Color, c.Name);
  });
  FStored.OnShowing([this] {
    // The dialog's own text and font, taken before the first loading.
    TFont* font = dlgFont->Font();
    if (!FOwn) FOwn = TOwnSettings{cxmText->Text(), font->Name(), font->Color(), font->Size()};
    FUnreadable.clear();
  });
  FStored.OnShown([this] {
    // Values that cannot be read are told at the showing, and keep the dialog's own; Save leaves
    // them stored.
    if (!FUnreadable.empty())
      Application->MessageBox(ShownLanguage() == 1
                                  ? "These subtitle settings cannot be read and are kept as stored: " + FUnreadable
                                  : "以下字幕设置无法读取，保留原值：" + FUnreadable,
                              Application->Title(), win::MB_ICONWARNING);
  });
}

TfrmSubtitleSettings::~TfrmSubtitleSettings() {
  if (frmSubtitleSettings == this) frmSubtitleSettings = nullptr;
}

void TfrmSubtitleSettings::ApplyEnglishCaptions(const String& Title) {
  SetCaption(Title);
  TfrmSubtitleSettingsFields::ApplyEnglishCaptions(*this);
}

void TfrmSubtitleSettings::TellUnreadable(const String& Ident, const String& Stored) {
  FUnreadable += (FUnreadable.empty() ? "" : ShownLanguage() == 1 ? ", " : "，") + Ident + "=" + Stored;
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
void TfrmSubtitleSettings::btnSaveClick(TObject*) { FStored.StoreStayingOpen(ShownLanguage()); }

void TfrmSubtitleSettings::btnCloseDisplayClick(TObject*) { Form31->Show(); }

void TfrmSubtitleSettings::btnCloseClick(TObject*) { Close(); }
