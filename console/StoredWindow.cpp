#include "console/StoredWindow.h"

#include <algorithm>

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
