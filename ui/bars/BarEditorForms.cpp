/*
 * Asks for a toolbar or category name in a modal dialog. ShowNameDialog creates the form, lets
 * Setup record what is being named and set the captions, puts the starting name in the edit and
 * then shows the form. OK is tied to the edit holding text, and closing with OK is refused while
 * another toolbar of the manager already has that caption. The caller's string is written after
 * acceptance, so a cancelled dialog leaves it as it was.
 */
#include "ui/bars/BarEditorForms.h"

#include <memory>
#include <type_traits>

#include "platform/classes/SysUtils.h"
#include "platform/win/Focus.h"
#include "platform/win/MessageBox.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarEditorFormHelpers.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/Bars.h"
#include "ui/controls/LibraryStrings.h"

#include "ui/bars/BarNameDialog.form.inc"

using namespace win;
using namespace dxBarStrs;

using namespace dxBarEditorForms;

// ---- the name dialog -----------------------------------------------------------------------------

TdxBarNameEd::TdxBarNameEd(TComponent* AOwner) : TForm(AOwner), TdxBarNameEdFields(*this) {}

void TdxBarNameEd::CreateParams(TCreateParams& Params) {
  // The base goes first, so that the parent set below has the last word; with no active window the
  // base's choice stands.
  TForm::CreateParams(Params);
  // Opened from the customization dialog or from a toolbar's menu: it stays over that window.
  if (HWND active = GetActiveWindow()) Params.WndParent = active;
}

void TdxBarNameEd::Setup(int AKind, TdxBar* ABar, TdxBarManager* AManager) {
  FKind = AKind;
  FBar = ABar;
  FManager = AManager;
  if (FManager) {
    Font()->SetName(FManager->Font()->Name());
    Font()->SetCharset(FManager->Font()->Charset());
  }
  LName->SetCaption(cxGetResourceString(AKind == nkToolbar ? dxSBAR_TOOLBARNAME : dxSBAR_CATEGORYNAME));
  BOK->SetCaption(cxGetResourceString(dxSBAR_OK));
  BCancel->SetCaption(cxGetResourceString(dxSBAR_CANCEL));
}

void TdxBarNameEd::ENameChange(TObject*) { BOK->SetEnabled(!EName->Text().empty()); }

void TdxBarNameEd::FormCloseQuery(TObject*, bool& CanClose) {
  // Cancelling, naming a category and working without a manager all skip the duplicate check and
  // leave CanClose as it came.
  if (ModalResult() != mrOk || FKind != nkToolbar || !FManager) return;
  const String name = EName->Text();
  // Every toolbar is compared, so a second bar of the same caption is found behind the edited one.
  TdxBars* bars = FManager->Bars();
  // When adding, FBar is null and no bar is skipped; when renaming, keeping the old caption is
  // accepted.
  for (int i = 0; i < bars->Count(); ++i)
    if (bars->Items(i) != FBar && bars->Items(i)->Caption() == name) {
      CanClose = false;
      BarMessageBox(Format(cxGetResourceString(dxSBAR_TOOLBAREXISTS), name), MB_OK | MB_ICONERROR);
      return;
    }
}

bool ShowNameDialog(String& AName, int AKind, int AMode, TdxBar* ABar, TdxBarManager* AManager) {
  auto dialog = MakeDialog<TdxBarNameEd>();
  static const TResStringRec* const kToolbarCaptions[] = {&dxSBAR_TOOLBARADD, &dxSBAR_TOOLBARRENAME};
  static const TResStringRec* const kCategoryCaptions[] = {&dxSBAR_CATEGORYADD, &dxSBAR_CATEGORYINSERT,
                                                           &dxSBAR_CATEGORYRENAME};
  // A mode out of range falls back to the add caption: toolbar mode 2 and category mode 3 both
  // pick entry 0.
  const TResStringRec* caption = AKind == nkToolbar ? kToolbarCaptions[AMode == 1 ? 1 : 0]
                                                    : kCategoryCaptions[AMode >= 0 && AMode <= 2 ? AMode : 0];
  dialog->SetCaption(cxGetResourceString(*caption));
  dialog->Setup(AKind, ABar, AManager);
  dialog->EName->SetText(AName);
  // Called directly so that OK fits the starting text without waiting for an edit: an empty AName
  // opens the dialog with OK disabled.
  dialog->ENameChange(dialog->EName);
  if (dialog->ShowModal() != mrOk) return false;
  AName = dialog->EName->Text();
  return true;
}

namespace {

// The flag exists for its initializer, which registers the form class during static
// initialization.
const bool kBarEditorFormsRegistered = [] {
  RegisterClassesOf<TdxBarNameEd>();
  return true;
}();

}  // namespace
