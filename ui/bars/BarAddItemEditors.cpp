/*
 * Runs two modal dialogs for a bar manager: one creates a new item of a listed class, the other
 * picks existing groups and items to join a group. Each Show function makes its dialog, calls
 * Setup before ShowModal, and reads the outcome afterwards. The first dialog builds the item while
 * OK is being handled, so a refused name can be corrected without closing it. The second collects
 * its choice as the form closes, and draws its own list so that headers, groups, items and present
 * members look different.
 */
#include "ui/bars/BarAddItemEditors.h"

#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "ui/bars/BarComponents.h"
#include "ui/bars/BarEditorFormHelpers.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarUnit.h"
#include "ui/controls/LibraryStrings.h"

#include "ui/bars/BarAddGroupItemsDialog.form.inc"
#include "ui/bars/BarAddItemDialog.form.inc"

using namespace win;
using namespace dxBarStrs;

using namespace dxBarEditorForms;

// ---- the add-item dialog -------------------------------------------------------------------------

TdxBarItemAddEditor::TdxBarItemAddEditor(TComponent* AOwner) : TForm(AOwner), TdxBarItemAddEditorFields(*this) {}

void TdxBarItemAddEditor::Loaded() {
  TForm::Loaded();
  BOk->SetCaption(cxGetResourceString(dxSBAR_OK));
  BCancel->SetCaption(cxGetResourceString(dxSBAR_CANCEL));
}

// FManager has to be set before the closing call to ComboBox1Click, which returns early without it
// and would leave the name empty. Classes are added in ListedItemClass order, so an index in
// ComboBox1 is also an index into that list.
void TdxBarItemAddEditor::Setup(TdxBarManager* AManager, int ACategory) {
  FManager = AManager;
  ComboBox2->Items()->Assign(AManager->Categories());
  // With three categories, 2 is kept, while -1 or 3 falls back to 0.
  ComboBox2->SetItemIndex(ACategory >= 0 && ACategory < ComboBox2->Items()->Count() ? ACategory : 0);
  TdxBarItemList* classes = BarItemClasses();
  for (int i = 0; classes && i < classes->ListedCount(); ++i)
    ComboBox1->Items()->Add(classes->ListedItemClass(i)->ClassName());
  ComboBox1->SetItemIndex(0);
  ComboBox1Click(ComboBox1);
}

// Proposes a fresh unique name for the chosen class. It overwrites whatever Edit1 holds, including
// a name the user typed before changing the class.
void TdxBarItemAddEditor::ComboBox1Click(TObject*) {
  TdxBarItemList* classes = BarItemClasses();
  const int index = ComboBox1->ItemIndex();
  if (!FManager || !classes || index < 0 || index >= classes->ListedCount()) return;
  Edit1->SetText(FManager->GetUniqueItemName(classes->ListedItemClass(index)));
}

void TdxBarItemAddEditor::FormShow(TObject*) {
  if (Edit1->CanFocus()) Edit1->SetFocus();
}

void TdxBarItemAddEditor::BOkClick(TObject*) {
  TdxBarItemList* classes = BarItemClasses();
  const int index = ComboBox1->ItemIndex();
  if (!FManager || !classes || index < 0 || index >= classes->ListedCount()) return;
  // FItem is assigned only after every setter has passed, so CreatedItem never returns an item
  // that was dropped halfway.
  FItem = nullptr;
  TdxBarItem* item = nullptr;
  try {
    // The new item belongs to the manager's owner, not to this dialog, so it outlives the dialog
    // that made it.
    item = static_cast<TdxBarItem*>(TComponent::Create(classes->ListedItemClass(index), FManager->Owner()));
    item->SetName(Edit1->Text());
    item->SetCategory(ComboBox2->ItemIndex());
    item->SetCaption(Edit2->Text());
    FItem = item;
  } catch (const Exception&) {
    // The user corrects the name in place: no message, a fresh proposal, the dialog stays.
    TObject::Free(item);
    ComboBox1Click(ComboBox1);
    SetModalResult(mrNone);
  }
}

TdxBarItem* ShowAddItemDialog(TdxBarManager* ABarManager, int ACategory) {
  if (!ABarManager) return nullptr;
  auto dialog = MakeDialog<TdxBarItemAddEditor>();
  dialog->Setup(ABarManager, ACategory);
  return dialog->ShowModal() == mrOk ? dialog->CreatedItem() : nullptr;
}

// ---- the add-group-items dialog ------------------------------------------------------------------

namespace {

// Marks a row as a header. Setup puts it before the text, and the drawing code tests the first
// character and strips it again.
constexpr char kHeaderMark = '~';

}  // namespace

TfrmAddGroupItems::TfrmAddGroupItems(TComponent* AOwner) : TForm(AOwner), TfrmAddGroupItemsFields(*this) {}

void TfrmAddGroupItems::Loaded() {
  TForm::Loaded();
  btnOK->SetCaption(cxGetResourceString(dxSBAR_OK));
  btnCancel->SetCaption(cxGetResourceString(dxSBAR_CANCEL));
}

void TfrmAddGroupItems::FormCreate(TObject*) {
  // Rows span the list's width: a wider list must redraw them whole.
  HWND list = lbGroupItems->Handle();
  SetClassLong(list, GCL_STYLE, static_cast<LONG>(GetClassLong(list, GCL_STYLE) | CS_HREDRAW));
  // The former procedure is kept because ListWndProc hands on the messages it does not answer
  // itself, and FormDestroy puts it back.
  FPrevListWndProc = lbGroupItems->WindowProc;
  lbGroupItems->WindowProc = [this](TMessage& Message) { ListWndProc(Message); };
}

// The replacement procedure captures this form, so it must be taken off the list before the form
// goes.
void TfrmAddGroupItems::FormDestroy(TObject*) {
  if (lbGroupItems && FPrevListWndProc) lbGroupItems->WindowProc = FPrevListWndProc;
  FPrevListWndProc = nullptr;
}

void TfrmAddGroupItems::ListWndProc(TMessage& Message) {
  // Every row paints itself whole: erasing first would only flicker.
  if (Message.Msg == WM_ERASEBKGND) {
    // A nonzero result tells Windows that the background has been dealt with.
    Message.Result = 1;
    return;
  }
  FPrevListWndProc(Message);
  // The list shows button face below its last row; the list fills that space with its window
  // colour as it paints, so the face goes on top once it has.
  if (Message.Msg == WM_PAINT && lbGroupItems->HandleAllocated()) {
    RECT below = lbGroupItems->ClientRect();
    const int count = lbGroupItems->Items()->Count();
    // With three rows of 15 pixels in a client area 200 high, the fill covers 45 to 200. An empty
    // list is filled whole, and rows reaching the bottom edge leave nothing to fill.
    if (count > 0) below.top = lbGroupItems->ItemRect(count - 1).bottom;
    if (below.top >= below.bottom) return;
    HWND list = lbGroupItems->Handle();
    HDC dc = GetDC(list);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(clBtnFace)));
    FillRect(dc, &below, brush);
    DeleteObject(brush);
    ReleaseDC(list, dc);
  }
}

void TfrmAddGroupItems::Setup(TdxBarGroup* AGroup, TList* AList) {
  FGroup = AGroup;
  FList = AList;
  TdxBarManager* manager = AGroup->BarManager();
  if (!manager) return;
  Font()->Assign(manager->Font());
  TStrings* rows = lbGroupItems->Items();
  rows->BeginUpdate();
  // A lone group would be AGroup itself, which is left out below, so the header would stand over
  // no rows.
  if (manager->GroupCount() > 1) {
    rows->Add(String(1, kHeaderMark) + "< Groups >");
    for (int i = 0; i < manager->GroupCount(); ++i)
      if (TdxBarGroup* group = manager->Groups(i); group != AGroup) rows->AddObject(group->Name(), group);
  }
  for (int c = 0; c < manager->Categories()->Count(); ++c) {
    const std::vector<TdxBarItem*> items = manager->GetItemsByCategory(c);
    // A category without items gets no header either.
    if (items.empty()) continue;
    rows->Add(String(1, kHeaderMark) + manager->Categories()->Strings(c));
    for (TdxBarItem* item : items) rows->AddObject(item->Caption(), item);
  }
  rows->EndUpdate();
}

void TfrmAddGroupItems::lbGroupItemsMeasureItem(TWinControl*, int, int& Height) {
  lbGroupItems->Canvas()->Font()->Assign(lbGroupItems->Font());
  Height = lbGroupItems->Canvas()->TextHeight("Qq") + 2;
}

// Paints one of three kinds of row: a header on button face, a group with its name alone, or an
// item with its caption on the left and its name on the right.
void TfrmAddGroupItems::lbGroupItemsDrawItem(TWinControl*, int Index, RECT Rect, TOwnerDrawState State) {
  TCanvas* canvas = lbGroupItems->Canvas();
  TStrings* rows = lbGroupItems->Items();
  const String text = rows->Strings(Index);
  TObject* object = rows->Objects(Index);
  canvas->Font()->Assign(lbGroupItems->Font());
  if (!text.empty() && text[0] == kHeaderMark) {
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Font()->SetColor(clBtnText);
    canvas->TextRect(Rect, Rect.left + 2, Rect.top + 1, text.substr(1));
  } else {
    const bool selected = State.Contains(odSelected);
    auto* component = dynamic_cast<TdxBarComponent*>(object);
    const bool member = component && FGroup && FGroup->IndexOf(component) >= 0;
    TColor back = selected ? clHighlight : clWindow;
    TColor fore = selected ? clHighlightText : clWindowText;
    // What already belongs to the group is drawn greyed, and this overrides the selection colours,
    // so such a row looks the same selected or not.
    if (member) {
      back = clWindow;
      fore = clBtnFace;
    }
    canvas->Brush()->SetColor(back);
    canvas->Font()->SetColor(fore);
    auto* item = dynamic_cast<TdxBarItem*>(object);
    if (!item) {
      canvas->TextRect(Rect, Rect.left, Rect.top, "   " + text);
    } else {
      RECT left = Rect, right = Rect;
      // For a row from 0 to 200 the caption gets 0 to 100 and the name 101 to 200. The one-pixel
      // column at 100 is then filled in the text colour as a divider.
      left.right = (Rect.left + Rect.right) / 2;
      right.left = left.right + 1;
      canvas->TextRect(left, left.left, left.top, "   " + text);
      canvas->TextRect(right, right.left, right.top, "   " + item->Name());
      canvas->Brush()->SetColor(selected ? clHighlightText : clWindowText);
      canvas->FillRect(RECT{left.right, Rect.top, right.left, Rect.bottom});
    }
  }
}

// Runs before ShowModal returns, so the caller finds AList filled. Any result other than OK leaves
// the list untouched, and closing is never refused here.
void TfrmAddGroupItems::FormCloseQuery(TObject*, bool&) {
  if (ModalResult() != mrOk || !FList) return;
  TStrings* rows = lbGroupItems->Items();
  for (int i = 0; i < rows->Count(); ++i)
    if (lbGroupItems->Selected(i))
      // Header rows stand for nothing.
      if (auto* component = dynamic_cast<TComponent*>(rows->Objects(i))) FList->Add(component);
}

// True means that OK was pressed, even if no row was selected and AList gained nothing.
bool ShowAddGroupItemsDialog(TdxBarGroup* AGroup, TList* AList) {
  if (!AGroup) return false;
  auto dialog = MakeDialog<TfrmAddGroupItems>();
  dialog->Setup(AGroup, AList);
  return dialog->ShowModal() == mrOk;
}

namespace {

// The constant exists for its initialiser, which registers both form classes during static
// initialisation.
const bool kBarAddItemEditorsRegistered = [] {
  RegisterClassesOf<TdxBarItemAddEditor, TfrmAddGroupItems>();
  return true;
}();

}  // namespace
