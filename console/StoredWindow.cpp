#include "console/StoredWindow.h"

#include <algorithm>
#include <optional>

#include "platform/classes/Forms.h"
#include "platform/classes/SysUtils.h"

namespace {

// Every window is made on the main thread at start and kept until the program ends.
std::vector<TStoredWindow*>& Registered() {
  static std::vector<TStoredWindow*> windows;
  return windows;
}

std::function<void(TConsoleKind)>& SettledHook() {
  static std::function<void(TConsoleKind)> settle;
  return settle;
}

// The windows that declare the same keys and never stand open together, each group named by the
// class its windows derive from, with the reason. Any other window declaring a key another window
// declares is refused at its creation: the two would each store what the other's operator left,
// and an OK of one would write over what the other shows.
struct TCounterparts {
  const char* Class;
  const char* Reason;
};
const TCounterparts kCounterparts[] = {
    {"TSplicingSettingsDialog",
     "each console's own splicing settings (TForm15, TForm24, TForm34) declare the wall's name and size "
     "([config] name, row, col): one console runs at a time and opens its own alone"},
};

// The group of counterparts a window belongs to by its class or a class it derives from, or nullptr.
// While a base's constructor declares, the window is of the base's class: the group is the base's.
const char* CounterpartsOf(const TCustomForm& Form) {
  for (TClass c = Form.ClassType(); c; c = c->ClassParent())
    for (const TCounterparts& group : kCounterparts)
      if (c->ClassNameIs(group.Class)) return group.Class;
  return nullptr;
}

// How the key table holds a key: its read form, or nullopt for a key the table does not hold.
std::optional<TConfigForm> TableFormOf(const String& Section, const String& Ident) {
  for (const TConfigEntry& entry : ConfigTable()) {
    if (!SameText(entry.Section, Section)) continue;
    for (int m = 0; m < entry.Count; ++m)
      if (SameText(entry.At(m).Ident, Ident)) return entry.ReadAs;
  }
  return std::nullopt;
}

}  // namespace

void TStoredWindow::OnSettled(std::function<void(TConsoleKind)> Settle) { SettledHook() = std::move(Settle); }

void TStoredWindow::Settled() const {
  if (SettledHook()) SettledHook()(FConsole);
}

TStoredWindow::TStoredWindow(TCustomForm& Form) : FForm(Form) {
  // Every showing loads, whoever shows the window; every way out ends in the window's hide,
  // whichever button, key or frame took it. The form's description names neither event, so reading
  // it after the window's constructor leaves both here.
  FForm.OnShow = [this](TObject*) {
    // Shown again with no hide between: the hide went elsewhere and put nothing back.
    if (FOpen) FHideTaken = true;
    FOpen = true;
    Showing();
  };
  FForm.OnHide = [this](TObject*) {
    FOpen = false;
    Left();
  };
  Registered().push_back(this);
}

TStoredWindow::~TStoredWindow() {
  std::erase(Registered(), this);
}

std::vector<TCustomForm*> TStoredWindow::Forms() {
  std::vector<TCustomForm*> forms;
  for (TStoredWindow* window : Registered()) forms.push_back(&window->FForm);
  return forms;
}

TStoredWindow* TStoredWindow::Of(const TCustomForm* Form) {
  const auto& windows = Registered();
  const auto found =
      std::find_if(windows.begin(), windows.end(), [Form](const TStoredWindow* w) { return &w->FForm == Form; });
  return found == windows.end() ? nullptr : *found;
}

void TStoredWindow::LoadSettings(TCustomIniFile& Ini) {
  for (const auto& setting : FSettings) setting->Load(Ini);
}

void TStoredWindow::LoadStored() {
  std::unique_ptr<TIniFile> ini = OpenConfigFile();
  LoadSettings(*ini);
  if (FAfterLoad) FAfterLoad(*ini);
  for (const auto& setting : FSettings) setting->TakeBaseline();
  FTouched = false;
}

void TStoredWindow::Showing() {
  if (FShowing) FShowing();
  LoadStored();
  if (FShown) FShown();
}

bool TStoredWindow::Changed() const {
  return FTouched || std::any_of(FSettings.begin(), FSettings.end(), [](const auto& s) { return s->Changed(); });
}

void TStoredWindow::Declare(TDeclared Setting) {
  for (const TDeclared& declared : FDeclared)
    if (SameText(declared.Section, Setting.Section) && SameText(declared.Ident, Setting.Ident))
      throw Exception("[" + Setting.Section + "] " + Setting.Ident + " is declared twice by " + FForm.ClassName() +
                      " (" + declared.Where + " and " + Setting.Where +
                      "): a key is bound to one setting; bind the second to the key it was meant for, or "
                      "remove it");
  const String key = "[" + Setting.Section + "] " + Setting.Ident;
  const String self = FForm.ClassName();
  const char* counterparts = CounterpartsOf(FForm);
  for (const TStoredWindow* other : Registered()) {
    // Another window of the same class is the same window made again (a test's own).
    if (other == this || other->FForm.ClassName() == self) continue;
    if (counterparts && counterparts == CounterpartsOf(other->FForm)) continue;
    for (const TDeclared& declared : other->FDeclared)
      if (SameText(declared.Section, Setting.Section) && SameText(declared.Ident, Setting.Ident))
        throw Exception(key + " is declared by " + self + " (" + Setting.Where + ") and by " +
                        other->FForm.ClassName() + " (" + declared.Where +
                        "): a key is declared by one window, since the two would each store what the other's "
                        "operator left; give the new setting a key of its own in console/Config.h (with its row in "
                        "the key table and the documented table), or, for windows that never stand open together, "
                        "name them with the reason in kCounterparts of console/StoredWindow.cpp");
  }
  // A key the table reads as a number or a flag holds no text: what is typed is converted where it
  // is given, or "abc" would be stored and read back as the key's default.
  if (const auto held = TableFormOf(Setting.Section, Setting.Ident); held && *held != cfString && Setting.Form == cfString)
    throw Exception(key + " is declared as text by " + self + " (" + Setting.Where +
                    "), but the key table (console/Config.h) holds it as " +
                    (*held == cfBoolean ? "a flag" : "a number") +
                    ": bind the key the table declares and convert what is typed where it is given, "
                    "Setting(key, show, give, convert), with a conversion that raises on a text the key cannot "
                    "hold (StrToInt); see docs/program.md \"A settings window\"");
  FDeclared.push_back(std::move(Setting));
}

String TStoredWindow::SourceLine(const std::source_location& Where) {
  // This file's own path tells where the tree's root lies in the paths the compiler was given.
  static const String root = [] {
    const String self = std::source_location::current().file_name();
    const String tail = "console/StoredWindow.cpp";
    return self.size() >= tail.size() && self.compare(self.size() - tail.size(), tail.size(), tail) == 0
               ? self.substr(0, self.size() - tail.size())
               : String();
  }();
  String file = Where.file_name();
  if (!root.empty() && file.rfind(root, 0) == 0) file.erase(0, root.size());
  return file + ":" + std::to_string(Where.line());
}

const char* TStoredWindow::TakenOver() const {
  if (FHideTaken) return "OnHide";
  // Standing open without the show having reached this object: it loaded nothing.
  if (FForm.Visible() && !FOpen) return "OnShow";
  return nullptr;
}

void TStoredWindow::CheckOwnEvents() const {
  const char* taken = TakenOver();
  if (!taken) return;
  // A slip of the window's code, not of the operator's: said where it is found, before the store
  // it would make wrong.
  throw Exception(
      String(FForm.ClassName()) + "." + taken + " is set in code, but a settings window's show and hide belong to its "
      "TStoredWindow: remove the assignment and give its work to the mechanism (FStored.OnShowing or OnShown for the "
      "show, FStored.OnLeft for the hide); see docs/program.md \"A settings window\"");
}

bool TStoredWindow::Write(int Language, const std::vector<TSetting*>& Settings) {
  CheckOwnEvents();
  // Everything is read and converted before the first write, so a refusal stores nothing.
  std::vector<TSetting::TWrite> writes;
  for (TSetting* setting : Settings)
    if (setting->Changed()) writes.push_back(setting->Prepare());
  std::unique_ptr<TIniFile> ini = OpenConfigFile();
  return StoreConfig(Language, [&] {
    for (const TSetting::TWrite& write : writes) write(*ini);
  });
}

bool TStoredWindow::Store(int Language) {
  std::vector<TSetting*> all;
  for (const auto& setting : FSettings) all.push_back(setting.get());
  if (!Write(Language, all)) return false;
  LoadStored();
  return true;
}

bool TStoredWindow::StoreStayingOpen(int Language) {
  if (!Store(Language)) return false;
  Settled();
  return true;
}

bool TStoredWindow::Store(int Language, std::initializer_list<TSetting*> Settings) {
  if (!Write(Language, std::vector<TSetting*>(Settings))) return false;
  for (TSetting* setting : Settings) setting->TakeBaseline();
  Settled();
  return true;
}

void TStoredWindow::Left() {
  // A window freed with the program is not loaded again; one left as stored needs no load, so an
  // untouched way out runs no control's handler.
  if (FForm.ComponentState().Contains(csDestroying)) return;
  if (Changed()) LoadStored();
  if (FPutBack) FPutBack();
  Settled();
}
