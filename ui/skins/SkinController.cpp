/*
 * Decides which forms and plain controls are skinned and finds the painter for them. Controllers
 * enter a shared list as they are created, and the functions at the end walk that list, letting
 * each controller's events change the skin name or refuse the skin. Changes to the look-and-feel
 * values, the skins switch or the set of controllers lead to RefreshSkinnedWindows, which makes
 * the window controllers read their painters again. The list has to exist before a controller is
 * created for that controller to be entered.
 */
#include "ui/skins/SkinController.h"

#include <algorithm>
#include <memory>

#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/skins/SkinWinController.h"

namespace {

std::unique_ptr<std::vector<TdxSkinController*>> gSkinControllers;

bool IsBeingDestroyed(TComponent* C) { return C->ComponentState().Contains(csDestroying); }

// Answers null when there is no registry, when the name is unknown, or when the painter found
// under it is not a skin painter.
const TdxSkinLookAndFeelPainter* SkinPainterNamed(const String& Name) {
  TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry();
  TcxCustomLookAndFeelPainterClass painter = nullptr;
  if (!registry || !registry->FindPainter(Name, painter)) return nullptr;
  return dynamic_cast<const TdxSkinLookAndFeelPainter*>(painter);
}

}  // namespace

std::vector<TdxSkinController*>* SkinControllerList() { return gSkinControllers.get(); }
void CreateSkinControllerList() {
  if (!gSkinControllers) gSkinControllers = std::make_unique<std::vector<TdxSkinController*>>();
}
void FreeSkinControllerList() { gSkinControllers.reset(); }

// ---- the component ------------------------------------------------------------------------------

TdxSkinController::TdxSkinController(TComponent* AOwner) : TcxLookAndFeelController(AOwner) {
  if (gSkinControllers) gSkinControllers->push_back(this);
  RefreshSkinnedWindows();
}

TdxSkinController::~TdxSkinController() {
  RefreshSkinnedWindows();
  // FreeSkinControllerList may have run before this, so the list is tested first.
  if (gSkinControllers) std::erase(*gSkinControllers, this);
}

void TdxSkinController::DeclareProperties(TPropTable& t) {
  TcxLookAndFeelController::DeclareProperties(t);
  t.Add("UseSkins", &TdxSkinController::UseSkins, &TdxSkinController::SetUseSkins).SetDefault(true);
  t.Add("OnPopupSysMenu", &TdxSkinController::OnPopupSysMenu);
  t.Add("OnSkinControl", &TdxSkinController::OnSkinControl);
  t.Add("OnSkinForm", &TdxSkinController::OnSkinForm);
}

// Reads the global switch, so all controllers share one value and setting it through one changes
// it for the others.
bool TdxSkinController::UseSkins() const { return ::UseSkins(); }

void TdxSkinController::SetUseSkins(bool Value) {
  // An unchanged value returns here and causes neither notifications nor repainting.
  if (Value == ::UseSkins()) return;
  ::SetUseSkins(Value);
  if (TcxLookAndFeel* root = RootLookAndFeel()) root->NotifyAllChanged();
  RefreshSkinnedWindows();
}

void TdxSkinController::Loaded() {
  TcxLookAndFeelController::Loaded();
  RefreshSkinnedWindows();
}

void TdxSkinController::RootValuesChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues ChangedValues) {
  // The base class takes in the change first, so that the refresh works with the new values.
  TcxLookAndFeelController::RootValuesChanged(Sender, ChangedValues);
  RefreshSkinnedWindows();
}

void TdxSkinController::RootDestroying(TcxLookAndFeel* Sender) {
  TcxLookAndFeelController::RootDestroying(Sender);
  RefreshSkinnedWindows();
}

void TdxSkinController::ResetRootValues() {
  TcxLookAndFeelController::ResetRootValues();
  SetUseSkins(true);
}

void TdxSkinController::DoPopupSysMenu(TCustomForm* AForm, win::HMENU ASysMenu) {
  if (AForm && OnPopupSysMenu) OnPopupSysMenu(this, AForm, ASysMenu);
}

bool TdxSkinController::DoSkinControl(TWinControl* AControl) {
  if (!AControl) return false;
  // Without a handler the answer is yes; a handler changes it through the reference.
  bool useSkin = true;
  if (OnSkinControl) OnSkinControl(this, AControl, useSkin);
  return useSkin;
}

const TdxSkinLookAndFeelPainter* TdxSkinController::FormSkinPainter(TCustomForm* AForm) {
  if (!TdxSkinFormHelper::IsSkinnableForm(AForm)) return nullptr;
  // Local copies go to the event by reference, so a handler can choose another skin for this form
  // without changing the controller's own settings.
  String name = SkinName();
  bool useSkin = UseSkins() && !NativeStyle();
  return DoSkinForm(AForm, name, useSkin);
}

const TdxSkinLookAndFeelPainter* TdxSkinController::DoSkinForm(TCustomForm* AForm, String& ASkinName, bool& UseSkin) {
  if (!AForm) return nullptr;
  if (OnSkinForm) OnSkinForm(this, AForm, ASkinName, UseSkin);
  if (!UseSkin || ASkinName.empty()) return nullptr;
  return SkinPainterNamed(ASkinName);
}

// ---- module operations --------------------------------------------------------------------------

void RefreshSkinnedWindows() {
  if (!Application || IsBeingDestroyed(Application)) return;
  TdxSkinFormControllers* registry = SkinFormControllerRegistry();
  if (!registry) return;
  // Every painter settles before any window repaints.
  for (int i = 0; i < registry->Count(); ++i) registry->Items(i)->ResetSkinPainter();
  for (int i = 0; i < registry->Count(); ++i) registry->Items(i)->Update();
}

bool IsControlSkinned(TWinControl* AControl) {
  if (!AControl) return false;
  // The skins switch answers alone only while there are no controllers. Otherwise the answer
  // starts as false and a single yes is enough: of two controllers answering no and yes, the
  // control is skinned.
  bool result = UseSkins();
  if (!gSkinControllers || gSkinControllers->empty()) return result;
  result = false;
  for (auto it = gSkinControllers->rbegin(); it != gSkinControllers->rend(); ++it) {
    if (IsBeingDestroyed(*it)) continue;
    if ((*it)->DoSkinControl(AControl)) return true;
  }
  return result;
}

const TdxSkinLookAndFeelPainter* InitialFormSkinPainter(TdxSkinWinController* Controller) {
  if (!gSkinControllers) return nullptr;
  TCustomForm* form = TdxSkinFormHelper::FormOfWindow(Controller->Handle());
  const TdxSkinLookAndFeelPainter* painter = nullptr;
  // Goes from the oldest controller to the newest and stops at the first painter. The oldest
  // starts from its own skin name, the others from the name the window controller supplies, with
  // its answer as the initial UseSkin.
  for (std::size_t i = 0; i < gSkinControllers->size() && !painter; ++i) {
    TdxSkinController* c = (*gSkinControllers)[i];
    if (i == 0) {
      painter = c->FormSkinPainter(form);
    } else {
      String name;
      bool found = Controller->SkinName(name);
      painter = c->DoSkinForm(form, name, found);
    }
  }
  return painter;
}

const TdxSkinLookAndFeelPainter* RefreshedFormSkinPainter(TdxSkinWinController* Controller) {
  if (!gSkinControllers) return nullptr;
  TCustomForm* form = TdxSkinFormHelper::FormOfWindow(Controller->Handle());
  if (!TdxSkinFormHelper::IsSkinnableForm(form)) return nullptr;
  const TdxSkinLookAndFeelPainter* painter = nullptr;
  // Goes from the newest to the oldest without stopping, so the oldest has the last word. Each one
  // gets the name of the painter chosen so far and may replace or refuse it. If the third names a
  // skin and the second refuses it, the painter is null again and the first starts afresh from its
  // own values.
  for (auto it = gSkinControllers->rbegin(); it != gSkinControllers->rend(); ++it) {
    if (IsBeingDestroyed(*it)) continue;
    if (!painter) {
      painter = (*it)->FormSkinPainter(form);
    } else {
      String name;
      bool found = false;
      TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry();
      if (registry) found = registry->NameOfPainter(painter, name);
      painter = (*it)->DoSkinForm(form, name, found);
    }
  }
  return painter;
}

namespace {
// The initializer runs at program start, and the constant exists to carry that call.
const bool kSkinControllerRegistered = [] {
  RegisterClassesOf<TdxSkinController>();
  return true;
}();
}  // namespace
