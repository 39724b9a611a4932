/*
 * Runs the dialog's lists of toolbars, categories and commands, and keeps a component selection
 * for use at run time. Each list helper takes over its list box's window procedure and events,
 * answers the fill, sync and update messages there, and passes them on to the earlier procedure.
 * The lists are linked through the owner form: a click on a category refreshes the commands list,
 * whose fill reads the chosen category back. Design mode decides which entries appear, whether
 * several can be selected and whether categories can be dragged.
 */
#include "ui/bars/BarCustomizationLists.h"

#include "platform/win/Focus.h"
#include "platform/win/Controls.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarComponents.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/Bars.h"

using namespace win;

namespace {

// A mouse button held during the key press does not matter here, as just the three keyboard
// modifiers are looked at.
bool IsPlainKey(TShiftState AShift) {
  return !AShift.Contains(ssShift) && !AShift.Contains(ssAlt) && !AShift.Contains(ssCtrl);
}

// Measures on the screen's device context, so the list box needs no window of its own yet when a
// constructor calls this.
int TextHeightOf(TFont* AFont, const String& AText) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, AFont->Handle());
  SIZE size{};
  GetTextExtentPoint32(dc, AText.c_str(), static_cast<int>(AText.size()), &size);
  // The earlier font goes back in before the release, since a shared context must not be returned
  // with a foreign font selected.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cy;
}

}  // namespace

// ---- the base -----------------------------------------------------------------------------------

class TdxBarCustomizationFormListBoxHelper::TListWatch : public TComponent {
 public:
  // Created without an owner, so the helper that made it must delete it.
  explicit TListWatch(TdxBarCustomizationFormListBoxHelper* AHelper) : TComponent(nullptr), FHelper(AHelper) {}

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Fires when the list box is destroyed before the helper. The cleared pointer tells the
    // helper's destructor that there is no list left to restore.
    if (Operation == opRemove && AComponent == FHelper->FListBox) FHelper->FListBox = nullptr;
  }

 private:
  TdxBarCustomizationFormListBoxHelper* FHelper;
};

// The list box must not be null and the manager has to be reachable through the owner form, as
// derived constructors ask for design mode right away. The handler installed here points at this
// object, so the destructor has to take it out.
TdxBarCustomizationFormListBoxHelper::TdxBarCustomizationFormListBoxHelper(IdxBarCustomizationListsOwner* AOwnerForm,
                                                                           TCustomListBox* AListBox)
    : FOwnerForm(AOwnerForm), FListBox(AListBox), FListWatch(new TListWatch(this)) {
  FListBox->FreeNotification(FListWatch);
  // Saved before the next statement replaces it, because CallPrevWindowProc forwards to it.
  FPrevWindowProc = FListBox->WindowProc;
  FListBox->WindowProc = [this](TMessage& Message) { WindowProc(Message); };
}

TdxBarCustomizationFormListBoxHelper::~TdxBarCustomizationFormListBoxHelper() {
  // Null here means that the list box went first and took its hooks with it.
  if (FListBox) {
    FListBox->WindowProc = FPrevWindowProc;
    FListBox->RemoveFreeNotification(FListWatch);
  }
  // Deleted last, after the list box has dropped its link to it, so the list cannot notify an
  // object that is gone.
  delete FListWatch;
}

// The three dialog messages are handled here, and then every message goes on to the earlier
// procedure, these three included.
void TdxBarCustomizationFormListBoxHelper::WindowProc(TMessage& Message) {
  switch (Message.Msg) {
    case DXBAR_FILLLIST:
      Fill(reinterpret_cast<TObject*>(Message.WParam), static_cast<int>(Message.LParam));
      break;
    case DXBAR_SYNCSELECTION:
      FOwnerForm->SyncSelectionFromDesigner(FListBox);
      break;
    case DXBAR_UPDATEACTIONS:
      UpdateActions();
      break;
    default:
      break;
  }
  CallPrevWindowProc(Message);
}

void TdxBarCustomizationFormListBoxHelper::CallPrevWindowProc(TMessage& Message) {
  if (FPrevWindowProc) FPrevWindowProc(Message);
}

bool TdxBarCustomizationFormListBoxHelper::IsDesigning() const {
  TdxBarManager* manager = BarManager();
  // All three conditions are needed: a manager in design state but without a designer is treated
  // like run time by the lists.
  return manager && manager->IsDesigning() && manager->Designer();
}

// ---- toolbars -----------------------------------------------------------------------------------

TdxBarCustomizationFormBarListHelper::TdxBarCustomizationFormBarListHelper(IdxBarCustomizationListsOwner* AOwnerForm,
                                                                           TCustomListBox* AListBox)
    : TdxBarCustomizationFormListBoxHelper(AOwnerForm, AListBox) {
  AListBox->SetStyle(lbOwnerDrawFixed);
  // The row height also sets the side of the check box square, since DrawItem makes the square as
  // wide as the row is high.
  AListBox->SetItemHeight(TextHeightOf(AListBox->Font(), "Zg") + 2);
  // Read once, when the helper is built: several bars can be selected at a time only in design
  // mode.
  AListBox->SetMultiSelect(IsDesigning());
  AListBox->OnClick = [this](TObject*) { OwnerForm()->PushSelectionToDesigner(ListBox()); };
  AListBox->OnDrawItem = [this](TWinControl*, int Index, RECT Rect, TOwnerDrawState State) {
    DrawItem(Index, Rect, State);
  };
  AListBox->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    MouseDown(Button, Shift, X, Y);
  };
  AListBox->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) { KeyDown(Key, Shift); };
}

// Returns null for an index outside the list, including the -1 of an empty selection, so callers
// need no range check of their own.
TdxBar* TdxBarCustomizationFormBarListHelper::BarAtIndex(int AIndex) const {
  if (AIndex < 0 || AIndex >= ListBox()->Items()->Count()) return nullptr;
  return static_cast<TdxBar*>(ListBox()->Items()->Objects(AIndex));
}

void TdxBarCustomizationFormBarListHelper::Fill(TObject* AObject, int AIndex) {
  TStrings* items = ListBox()->Items();
  if (AObject) {
    // A single changed bar renews just its caption, and the bar stored with the row stays.
    if (AIndex >= 0 && AIndex < items->Count()) items->SetStrings(AIndex, static_cast<TdxBar*>(AObject)->Caption());
    return;
  }
  items->Clear();
  TdxBarManager* manager = BarManager();
  if (!manager) return;
  const bool designing = IsDesigning();
  TdxBars* bars = manager->Bars();
  for (int i = 0; i < bars->Count(); ++i) {
    TdxBar* bar = bars->Items(i);
    // Hidden bars appear in design mode only, so rows and bar indexes can differ: with the second
    // of three bars hidden, row 1 holds the third bar. That is why each row carries its bar.
    if (designing || !bar->Hidden()) items->AddObject(bar->Caption(), bar);
  }
}

void TdxBarCustomizationFormBarListHelper::DrawItem(int AIndex, const RECT& ARect, TOwnerDrawState) {
  TCanvas* canvas = ListBox()->Canvas();
  TdxBar* bar = BarAtIndex(AIndex);
  canvas->FillRect(ARect);
  if (!bar) return;
  const int height = ARect.bottom - ARect.top;
  const RECT square{ARect.left, ARect.top, ARect.left + height, ARect.bottom};
  // Read before the check box is painted on the same canvas, so the caption keeps the row's colour
  // whatever the painter sets.
  const TColor textColor = canvas->Font()->Color();
  // The square gets the list's own colour, so the highlight of a selected row starts to the right
  // of the check box.
  canvas->Brush()->SetColor(ListBox()->Color());
  canvas->FillRect(square);
  OwnerForm()->PainterClass()->DrawCheckBox(canvas, square, bar->IsClosable(), bar->Visible());
  HDC dc = canvas->Handle();
  // The text is drawn straight through the device context, so the canvas must first be made to
  // select its font there.
  canvas->RequiredState({csHandleValid, csFontValid});
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF color = SetTextColor(dc, ColorToRGB(textColor));
  // In a row from 0 to 200 and 16 high, the square covers 0 to 16 and the text starts at 18. In a
  // right-to-left list it also ends 2 pixels early, at 198.
  RECT text{square.right + 2, ARect.top, ARect.right, ARect.bottom};
  // Without the no-prefix flag, an ampersand in a caption would vanish and underline the next
  // letter.
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (ListBox()->BiDiMode() != bdLeftToRight) {
    text.right -= 2;
    flags |= DT_RTLREADING;
  }
  const String caption = ListBox()->Items()->Strings(AIndex);
  DrawText(dc, caption.c_str(), -1, &text, flags);
  // Colour and mode were changed behind the canvas's back, so both are put back before it draws
  // again.
  SetTextColor(dc, color);
  SetBkMode(dc, mode);
}

void TdxBarCustomizationFormBarListHelper::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  if (AButton != mbLeft) return;
  const int index = ListBox()->ItemAtPos(POINT{X, Y}, true);
  if (index < 0) return;
  const RECT r = ListBox()->ItemRect(index);
  // The same square as in DrawItem: as wide as the row is high, counted from the left edge. The
  // two must change together.
  const bool inSquare = X >= r.left && X < r.left + (r.bottom - r.top);
  // The first press of a double-click in the square has toggled already.
  if (inSquare != AShift.Contains(ssDouble)) ToggleBar(index);
}

void TdxBarCustomizationFormBarListHelper::KeyDown(WORD& AKey, TShiftState) {
  switch (AKey) {
    case VK_SPACE:
      // With no focused row the index is -1, which ToggleBar ignores.
      ToggleBar(ListBox()->ItemIndex());
      break;
    case VK_INSERT:
      OwnerForm()->ExecuteListAction(claNewToolBar);
      break;
    case VK_DELETE:
      OwnerForm()->ExecuteListAction(claDeleteToolBar);
      break;
    default:
      break;
  }
}

void TdxBarCustomizationFormBarListHelper::ToggleBar(int AIndex) {
  TdxBar* bar = BarAtIndex(AIndex);
  if (!bar) return;
  // A bar that cannot be closed keeps its state, and the user hears a beep instead.
  if (!bar->IsClosable()) {
    MessageBeep(0);
    return;
  }
  bar->SetVisible(!bar->Visible());
  RECT r = ListBox()->ItemRect(AIndex);
  // Only the toggled row is redrawn. The background need not be erased, because DrawItem fills the
  // whole row.
  if (ListBox()->HandleAllocated()) InvalidateRect(ListBox()->Handle(), &r, FALSE);
}

// ---- categories ---------------------------------------------------------------------------------

TdxBarCustomizationFormCategoryListHelper::TdxBarCustomizationFormCategoryListHelper(
    IdxBarCustomizationListsOwner* AOwnerForm, TCustomListBox* AListBox)
    : TdxBarCustomizationFormListBoxHelper(AOwnerForm, AListBox) {
  AListBox->OnClick = [this](TObject*) { Click(); };
  AListBox->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    MouseDown(Button, Shift, X, Y);
  };
  AListBox->OnDragOver = [this](TObject*, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    DragOver(Source, X, Y, State, Accept);
  };
  AListBox->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) { KeyDown(Key, Shift); };
}

// Turns a row into an index in the manager's categories. In design mode every category has a row,
// so the two are equal. At run time hidden ones are skipped: with category 1 hidden, row 1 stands
// for category 2, and the manager does the mapping.
int TdxBarCustomizationFormCategoryListHelper::CategoryIndexOf(int AEntry) const {
  if (AEntry < 0 || AEntry >= ListBox()->Items()->Count()) return -1;
  if (IsDesigning() || !BarManager()) return AEntry;
  return BarManager()->GetVisibleCategoryIndex(AEntry);
}

void TdxBarCustomizationFormCategoryListHelper::Fill(TObject* AObject, int) {
  // Single-row updates are ignored, as the categories are strings without an object of their own.
  if (AObject) return;
  TStrings* items = ListBox()->Items();
  items->Clear();
  TdxBarManager* manager = BarManager();
  if (!manager) return;
  const bool designing = IsDesigning();
  TStrings* categories = manager->Categories();
  for (int i = 0; i < categories->Count(); ++i)
    if (designing || manager->CategoryVisible(i)) items->Add(categories->Strings(i));
  // Choosing the first entry gives the commands list a category to show. Setting the index raises
  // no click, so the commands are not refilled from here.
  if (items->Count() > 0) ListBox()->SetItemIndex(0);
}

void TdxBarCustomizationFormCategoryListHelper::Click() {
  // The null object asks for a full refill, which reads the category now selected in this list.
  OwnerForm()->RefreshList(OwnerForm()->ItemsListBox(), nullptr, 0);
}

void TdxBarCustomizationFormCategoryListHelper::MouseDown(TMouseButton AButton, TShiftState, int X, int Y) {
  const int index = ListBox()->ItemAtPos(POINT{X, Y}, true);
  if (AButton == mbLeft) {
    if (!IsDesigning() || index < 0) return;
    // Remembered before the drag begins, because DragOver needs to know which row is on the move.
    // Passing false lets an ordinary click go through: the drag starts once the mouse has moved a
    // little.
    FDraggingIndex = index;
    ListBox()->BeginDrag(false);
  } else if (AButton == mbRight) {
    ListBox()->SetFocus();
    // A list box does not select on the right button by itself, so it is done here before the menu
    // opens. The commands are refilled only if the row really changes.
    if (index >= 0 && index != ListBox()->ItemIndex()) {
      ListBox()->SetItemIndex(index);
      Click();
    }
    if (IsDesigning()) OwnerForm()->PopupListMenu(ListBox(), ListBox()->ClientToScreen(POINT{X, Y}));
  }
}

void TdxBarCustomizationFormCategoryListHelper::DragOver(TObject* ASource, int X, int Y, TDragState,
                                                         bool& AAccept) {
  // Nothing but this list may be dropped here, so commands dragged from elsewhere are refused.
  AAccept = ASource == ListBox();
  if (!AAccept || FDraggingIndex < 0) return;
  const int target = ListBox()->ItemAtPos(POINT{X, Y}, true);
  if (target < 0 || target == FDraggingIndex) return;
  // The order changes while the mouse moves, with no separate drop step. Both lists are moved
  // alike, so a row still equals its category index, which holds because dragging starts in design
  // mode only. Dragging row 0 onto row 2 turns A, B, C into B, C, A.
  BarManager()->Categories()->Move(FDraggingIndex, target);
  ListBox()->Items()->Move(FDraggingIndex, target);
  ListBox()->SetItemIndex(target);
  // The dragged entry now stands at the target, so the next move has to start from there.
  FDraggingIndex = target;
}

void TdxBarCustomizationFormCategoryListHelper::KeyDown(WORD& AKey, TShiftState AShift) {
  if (!IsDesigning() || !IsPlainKey(AShift)) return;
  if (AKey == VK_INSERT) OwnerForm()->ExecuteListAction(claInsertCategory);
  if (AKey == VK_DELETE) OwnerForm()->ExecuteListAction(claDeleteCategory);
}

// ---- commands -----------------------------------------------------------------------------------

TdxBarCustomizationFormItemsListHelper::TdxBarCustomizationFormItemsListHelper(
    IdxBarCustomizationListsOwner* AOwnerForm, TCustomListBox* AListBox)
    : TdxBarCustomizationFormListBoxHelper(AOwnerForm, AListBox) {
  AListBox->SetStyle(lbOwnerDrawFixed);
  AListBox->SetItemHeight(22);
  TControlStyle style = AListBox->ControlStyle();
  // Without this style the control does not capture the mouse on a press, which leaves the capture
  // to the drag detection in MouseDown.
  style.Exclude(csCaptureMouse);
  // Declares that the control covers its whole area itself. The rows are filled in DrawItem and
  // the rest in EraseBackground.
  style.Include(csOpaque);
  AListBox->SetControlStyle(style);
  AListBox->SetMultiSelect(IsDesigning());
  AListBox->OnClick = [this](TObject*) {
    OwnerForm()->PushSelectionToDesigner(ListBox());
    TdxBarItem* item = ItemAtIndex(ListBox()->ItemIndex());
    // With no focused command, the description of the last one is cleared.
    OwnerForm()->SetDescription(item ? item->Description() : String());
  };
  AListBox->OnDblClick = [this](TObject*) { DblClick(); };
  AListBox->OnDrawItem = [this](TWinControl*, int Index, RECT Rect, TOwnerDrawState State) {
    DrawItem(Index, Rect, State);
  };
  AListBox->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    MouseDown(Button, Shift, X, Y);
  };
  AListBox->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    MouseUp(Button, Shift, X, Y);
  };
  AListBox->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) { KeyDown(Key, Shift); };
}

// Adds erasing, hover tracking and the focus frame to the base handling. Messages not finished
// here go to the base, which forwards them to the list box.
void TdxBarCustomizationFormItemsListHelper::WindowProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      EraseBackground(Message);
      // Not forwarded: the standard erase would paint under the rows as well and make them
      // flicker.
      return;
    case WM_SETCURSOR:
      // Windows sends this message as the mouse moves over the list, so it serves as the hover
      // signal. It is still forwarded, so the cursor gets set as usual.
      HotTrack();
      break;
    case CN_DRAWITEM: {
      // The row is drawn first and the focus frame after it, or the row's background would cover
      // the frame.
      TdxBarCustomizationFormListBoxHelper::WindowProc(Message);
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      if ((dis->itemState & ODS_FOCUS) && !(dis->itemState & ODS_NOFOCUSRECT) && ListBox()->Items()->Count() > 0) {
        TCanvas canvas;
        canvas.SetHandle(dis->hDC);
        OwnerForm()->PainterClass()->DrawFocus(&canvas, dis->rcItem, ItemAtIndex(static_cast<int>(dis->itemID)));
        // The device context belongs to the draw message, so the canvas must give it up before it
        // is destroyed.
        canvas.SetHandle(nullptr);
      }
      return;
    }
    default:
      break;
  }
  TdxBarCustomizationFormListBoxHelper::WindowProc(Message);
}

TdxBarItem* TdxBarCustomizationFormItemsListHelper::ItemAtIndex(int AIndex) const {
  if (AIndex < 0 || AIndex >= ListBox()->Items()->Count()) return nullptr;
  return static_cast<TdxBarItem*>(ListBox()->Items()->Objects(AIndex));
}

void TdxBarCustomizationFormItemsListHelper::Fill(TObject* AObject, int AIndex) {
  TStrings* items = ListBox()->Items();
  if (AObject) {
    if (AIndex >= 0 && AIndex < items->Count()) {
      auto* item = static_cast<TdxBarItem*>(AObject);
      // Both the text and the object are replaced, so the row stays right even if it now stands
      // for another item.
      items->SetStrings(AIndex, item->Name());
      items->SetObjects(AIndex, item);
    }
    return;
  }
  items->Clear();
  TdxBarManager* manager = BarManager();
  TCustomListBox* categories = OwnerForm()->CategoriesListBox();
  if (!manager || !categories) return;
  int category = categories->ItemIndex();
  // Without a chosen category the list stays empty.
  if (category < 0) return;
  // At run time the categories list skips hidden entries, so its row has to be mapped to the real
  // category first.
  if (!IsDesigning()) category = manager->GetVisibleCategoryIndex(category);
  for (TdxBarItem* item : manager->GetItemsByCategory(category)) items->AddObject(item->Name(), item);
}

void TdxBarCustomizationFormItemsListHelper::DrawItem(int AIndex, const RECT& ARect, TOwnerDrawState AState) {
  TCanvas* canvas = ListBox()->Canvas();
  canvas->Brush()->SetColor(OwnerForm()->ListSeparatorColor());
  canvas->FillRect(ARect);
  TdxBarItem* item = ItemAtIndex(AIndex);
  if (!item) return;
  TdxBarCustomizationFormPainterClass painter = OwnerForm()->PainterClass();
  // The entry painter is shared by the whole program. It is borrowed for this one call and put
  // back on both ways out, so a failing draw does not leave the dialog's painter in place for
  // others.
  TdxBarCustomizationEntryPainter saved = dxBarCustomizationEntryPainter;
  dxBarCustomizationEntryPainter = [painter](TCanvas* Canvas, const RECT& Rect, bool Selected, TdxBarItem* Item,
                                             const String& Caption, int Kind) {
    painter->DrawEntry(Canvas, Rect, Selected, Item, Caption, Kind);
  };
  try {
    item->DrawCustomizationEntry(canvas, ARect, AState.Contains(odSelected));
  } catch (...) {
    dxBarCustomizationEntryPainter = saved;
    throw;
  }
  dxBarCustomizationEntryPainter = saved;
}

void TdxBarCustomizationFormItemsListHelper::EraseBackground(TMessage& Message) {
  RECT client{};
  GetClientRect(ListBox()->Handle(), &client);
  const int count = ListBox()->Items()->Count();
  if (count > 0) {
    const RECT last = ListBox()->ItemRect(count - 1);
    // Only the part below the last row is erased: five rows of 22 in a list 200 high leave 110 to
    // 200. When the rows reach the bottom, the rectangle is empty and nothing is painted.
    client.top = std::max(client.top, last.bottom);
  }
  if (client.top < client.bottom) {
    HBRUSH brush = CreateSolidBrush(ColorToRGB(ListBox()->Color()));
    FillRect(reinterpret_cast<HDC>(Message.WParam), &client, brush);
    DeleteObject(brush);
  }
  // Tells Windows that the background is done, so it does not erase it again.
  Message.Result = 1;
}

// Moves the selection along with the mouse and shows the description of the command under it. The
// designer is not told, since hovering is not a choice.
void TdxBarCustomizationFormItemsListHelper::HotTrack() {
  POINT p{};
  GetCursorPos(&p);
  p = ListBox()->ScreenToClient(p);
  const int index = ListBox()->ItemAtPos(p, true);
  // The message comes again and again over one row, so an unchanged row ends the work here.
  if (index < 0 || index == ListBox()->ItemIndex()) return;
  // In a list with multiple selection, hovering must not destroy what the user has marked or is
  // marking with the button held down.
  if (ListBox()->MultiSelect() && (GetKeyState(VK_LBUTTON) < 0 || ListBox()->SelCount() > 1)) return;
  ListBox()->SetItemIndex(index);
  if (ListBox()->MultiSelect()) {
    // With multiple selection the item index moves just the focus, so the marks have to be set row
    // by row.
    for (int i = 0; i < ListBox()->Items()->Count(); ++i) ListBox()->SetSelected(i, i == index);
  }
  TdxBarItem* item = ItemAtIndex(index);
  OwnerForm()->SetDescription(item ? item->Description() : String());
}

void TdxBarCustomizationFormItemsListHelper::SelectAt(int X, int Y) {
  const int index = ListBox()->ItemAtPos(POINT{X, Y}, true);
  if (index < 0) return;
  // A row that is already marked keeps the whole selection, so a menu opened on it applies to all
  // marked commands. A right click on an unmarked row makes it the only one.
  if (ListBox()->MultiSelect() && !ListBox()->Selected(index)) {
    for (int i = 0; i < ListBox()->Items()->Count(); ++i) ListBox()->SetSelected(i, i == index);
  }
  ListBox()->SetItemIndex(index);
}

void TdxBarCustomizationFormItemsListHelper::MouseDown(TMouseButton AButton, TShiftState, int X, int Y) {
  if (AButton == mbLeft) {
    TdxBarItem* item = ItemAtIndex(ListBox()->ItemAtPos(POINT{X, Y}, true));
    if (!item) return;
    // The drag detection takes the release too, so the list sees no click: a press without a drag
    // is the click that selects the entry in the designer.
    const bool drag = DragDetect(ListBox()->Handle(), ListBox()->ClientToScreen(POINT{X, Y}));
    // Pushed before a drag begins, so the designer knows the selection in either case.
    OwnerForm()->PushSelectionToDesigner(ListBox());
    if (drag)
      if (TdxBarManager* manager = BarManager()) manager->DragItem(item, nullptr);
  } else if (AButton == mbRight) {
    ListBox()->SetFocus();
    SelectAt(X, Y);
    OwnerForm()->PushSelectionToDesigner(ListBox());
  }
}

void TdxBarCustomizationFormItemsListHelper::MouseUp(TMouseButton AButton, TShiftState, int X, int Y) {
  // The menu opens on release, after the press has selected the row it is for.
  if (AButton == mbRight && IsDesigning())
    OwnerForm()->PopupListMenu(ListBox(), ListBox()->ClientToScreen(POINT{X, Y}));
}

void TdxBarCustomizationFormItemsListHelper::KeyDown(WORD& AKey, TShiftState AShift) {
  if (!IsDesigning()) return;
  if (IsPlainKey(AShift)) {
    if (AKey == VK_INSERT) OwnerForm()->ExecuteListAction(claAddItem);
    if (AKey == VK_DELETE) OwnerForm()->ExecuteListAction(claDeleteItem);
  } else if (AShift.Contains(ssCtrl) && (AKey == VK_UP || AKey == VK_DOWN)) {
    // Any state with Ctrl in it moves the command, even with Shift or Alt held as well.
    OwnerForm()->ExecuteListAction(AKey == VK_UP ? claMoveUpItem : claMoveDownItem);
    // Keeps the list box from moving its focus with the same arrow key.
    AKey = 0;
  }
}

void TdxBarCustomizationFormItemsListHelper::DblClick() {
  // Acts on the focused row, and does nothing when there is none.
  if (TdxBarItem* item = ItemAtIndex(ListBox()->ItemIndex())) item->DesignerAction();
}

// ---- the run-time selection -------------------------------------------------------------------

TdxBarRunTimeSelectionController::TdxBarRunTimeSelectionController() : FSelection(new TcxComponentList) {
  // The selection frames follow the selection.
  FSelection->OnNotify = [](TObject*, TComponent* AComponent, TListNotification) {
    // The kind of notification is not looked at, so a component that leaves the selection is
    // repainted as well and loses its frame. A bar without a window has nothing to repaint.
    if (auto* bar = dynamic_cast<TdxBar*>(AComponent)) {
      if (TdxBarControl* window = bar->Control()) window->RepaintBar();
    } else if (IdxBarSelectableItem* selectable = BarSelectableItemOf(AComponent)) {
      selectable->RepaintSelection();
    }
  };
  FSelection->OnChange = [this](TObject*, TComponent*, TcxCollectionChangeKind AKind) {
    if (OnSelectionChanged) OnSelectionChanged(this, AKind);
  };
}

TdxBarRunTimeSelectionController::~TdxBarRunTimeSelectionController() {
  // Both handlers are taken off before the list is deleted, so that emptying it cannot call into a
  // controller that is being destroyed.
  FSelection->OnNotify = nullptr;
  FSelection->OnChange = nullptr;
  delete FSelection;
}

// Keeps at most one bar and one item selected, side by side. With bar A and item X selected,
// choosing item Y leaves A and Y. A null component removes the selected item and leaves the bar,
// and a component already selected changes nothing.
void TdxBarRunTimeSelectionController::Select(TComponent* AComponent) {
  if (AComponent && FSelection->IndexOf(AComponent) >= 0) return;
  const bool isBar = dynamic_cast<TdxBar*>(AComponent) != nullptr;
  // Runs backwards, since a deletion shifts the entries after it and a forward loop would skip
  // one.
  for (int i = FSelection->Count() - 1; i >= 0; --i) {
    TObject* selected = FSelection->Items(i);
    const bool sameKind = isBar ? dynamic_cast<TdxBar*>(selected) != nullptr
                                : dynamic_cast<TdxBarItem*>(selected) != nullptr;
    if (sameKind) FSelection->Delete(i);
  }
  if (AComponent) FSelection->Add(AComponent);
}

// Appends to the caller's list without clearing it first.
void TdxBarRunTimeSelectionController::GetSelection(TList* AList) {
  for (int i = 0; i < FSelection->Count(); ++i) AList->Add(FSelection->Items(i));
}

// Answers 1 for a selected component and 0 for any other object, null included.
int TdxBarRunTimeSelectionController::GetSelectionStatus(TPersistent* AComponent) {
  auto* component = dynamic_cast<TComponent*>(AComponent);
  return component && FSelection->IndexOf(component) >= 0 ? 1 : 0;
}

void TdxBarRunTimeSelectionController::SelectComponent(TPersistent* AComponent, int AOperation) {
  // Operations other than 0 and 2 are ignored. An object that is not a component arrives in Select
  // as null and so drops the selected item.
  if (AOperation == 0 || AOperation == 2) Select(dynamic_cast<TComponent*>(AComponent));
}

void TdxBarRunTimeSelectionController::SetSelection(TList* AList) {
  // Holds back the notifications while the entries are replaced one by one. The lock is released
  // on both ways out, or the selection would stay silent after an error.
  FSelection->LockNotify();
  try {
    // Each entry goes through Select, so the last of its kind wins: a list of items X and Y leaves
    // only Y selected.
    for (int i = 0; i < AList->Count(); ++i)
      Select(dynamic_cast<TComponent*>(static_cast<TObject*>(AList->Items(i))));
  } catch (...) {
    FSelection->UnlockNotify();
    throw;
  }
  FSelection->UnlockNotify();
}
