// The design-time pages of the "Customize" dialog: every command with its links and shortcut, the
// manager's item groups and their members, and the Key Tips tree of the owner's bars.
#include <algorithm>

#include "platform/classes/Menus.h"
#include "platform/classes/TypInfo.h"
#include "platform/win/Controls.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "ui/bars/BarAccessibility.h"
#include "ui/bars/BarAddItemEditors.h"
#include "ui/bars/BarCustomizationForm.h"
#include "ui/bars/BarItem.h"

using namespace win;

namespace {

// Only Shift, Alt and Ctrl are tested. Other members of the state, such as a held mouse button, do
// not make a key count as modified.
bool NoModifiers(TShiftState AShift) {
  return !AShift.Contains(ssShift) && !AShift.Contains(ssAlt) && !AShift.Contains(ssCtrl);
}

// Measures on a temporary canvas bound to the control, so the font set on the control's own canvas
// stays untouched.
TSize TextExtentIn(TWinControl* AControl, TFont* AFont, const String& AText) {
  TControlCanvas canvas;
  canvas.SetControl(AControl);
  canvas.Font()->Assign(AFont);
  return canvas.TextExtent(AText);
}

// Every groups-list row is as high as bold text, for the groups shown in bold.
int GroupRowHeight(TListBox* AList) {
  TFont bold;
  bold.Assign(AList->Font());
  bold.SetStyle(TFontStyles{fsBold});
  // DrawGroupEntry puts its text one pixel below the row's top, so the 2 leaves one pixel above
  // and one below: a bold height of 13 gives a row of 15.
  return TextExtentIn(AList, &bold, "Qq").cy + 2;
}

// The four texts of an All commands row: name, caption, links, shortcut.
std::array<String, 4> AllCommandsTexts(TdxBarItem* AItem) {
  // MeasureAllCommands and DrawAllCommandsEntry both read their columns by position in this array,
  // so its order is the column order. An item with three links yields "3 link(s)".
  return {AItem->Name(), AItem->Caption(), std::to_string(AItem->LinkCount()) + " link(s)",
          ShortCutToText(AItem->ShortCut())};
}

// The actions' pictures, drawn since the dialog's image list comes empty: add group, delete group,
// move up, move down, add member, remove member.
void FillActionGlyphs(TImageList* AImages) {
  // A list that already holds pictures is left as it is, so a second call does not append the six
  // again.
  if (!AImages || AImages->Count() > 0) return;
  // Pictures are appended in turn, so in the empty list each one's image index equals its kind.
  // Changing the order changes which picture an index shows.
  for (int kind = 0; kind < 6; ++kind) {
    TBitmap glyph;
    glyph.SetSize(16, 16);
    TCanvas* canvas = glyph.Canvas();
    // Fuchsia is the mask colour given to AddMasked below: every pixel not painted over turns
    // transparent.
    canvas->Brush()->SetColor(clFuchsia);
    canvas->FillRect(RECT{0, 0, 16, 16});
    // The two group kinds get a framed box behind their sign, which sets them apart from the
    // member kinds 4 and 5 with the same plus or cross.
    if (kind < 2) {
      canvas->Brush()->SetColor(clWindow);
      canvas->Pen()->SetColor(clGrayText);
      canvas->Rectangle(1, 1, 11, 11);
    }
    if (kind == 0 || kind == 4) {
      canvas->Brush()->SetColor(clGreen);
      // FillRect leaves out the right and bottom edges, so the plus is a bar 9 wide and 2 high
      // crossed by one 2 wide and 8 high.
      canvas->FillRect(RECT{6, 10, 15, 12});
      canvas->FillRect(RECT{9, 7, 11, 15});
    } else if (kind == 1 || kind == 5) {
      canvas->Pen()->SetColor(clMaroon);
      // The second pass runs one pixel to the right, which makes both strokes of the cross two
      // pixels wide.
      for (int d = 0; d < 2; ++d) {
        canvas->MoveTo(6 + d, 7);
        canvas->LineTo(14 + d, 15);
        canvas->MoveTo(13 + d, 7);
        canvas->LineTo(5 + d, 15);
      }
    } else {
      const bool up = kind == 2;
      // The base and the tip swap sides: the up arrow has its base at y 11 and its tip at 6, the
      // down arrow its base at 5 and its tip at 10.
      const POINT arrow[3] = {{3, up ? 11 : 5}, {12, up ? 11 : 5}, {7, up ? 6 : 10}};
      canvas->Brush()->SetColor(clNavy);
      canvas->Pen()->SetColor(clNavy);
      canvas->Polygon(arrow, 3);
    }
    AImages->AddMasked(&glyph, clFuchsia);
  }
}

// A sender that is not a component counts as tag 0. The move handlers pass the result to
// MoveSelection, so one handler can serve several actions that differ in their Tag.
int TagOf(TObject* ASender) {
  auto* component = dynamic_cast<TComponent*>(ASender);
  return component ? static_cast<int>(component->Tag()) : 0;
}

}  // namespace

// The selection list must exist before a member is clicked or a sync message arrives, since those
// handlers use it without a null check.
void TdxBarCustomizationForm::CreateDesignPages() { FSelectedGroupItems = std::make_unique<TdxBarComponentList>(); }

void TdxBarCustomizationForm::DrawDesignPageGlyphs() { FillActionGlyphs(imgGroups); }

// ---- hooks -----------------------------------------------------------------------------------------

// The pages exist at design time only: at run time their lists stay empty and unhooked, so the
// dialog's refreshes cost them nothing.
void TdxBarCustomizationForm::HookDesignPages() {
  // A second call while hooked must do nothing: it would save the dialog's own handlers as the
  // previous ones, and the groups handler would then call itself without end. RestoreHooks empties
  // FListHooks, which allows hooking again.
  if (!IsDesigning() || !FListHooks.empty()) return;
  LAllCommands->OnDrawItem = [this](TWinControl*, int Index, RECT Rect, TOwnerDrawState) {
    DrawAllCommandsEntry(Index, Rect);
  };
  LAllCommands->OnClick = [this](TObject*) { PushSelectionToDesigner(LAllCommands); };
  LAllCommands->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
    if (Key != VK_DELETE || !NoModifiers(Shift)) return;
    // A zeroed key counts as handled, so the list box does not act on it as well.
    Key = 0;
    DeleteSelection(LAllCommands, true);
  };
  HookList(LAllCommands);

  for (TListBox* list : {lbGroups, lbGroupItems}) {
    // The list is captured by value, because the loop variable is gone by the time the handlers
    // run.
    list->OnDrawItem = [this, list](TWinControl*, int Index, RECT Rect, TOwnerDrawState) {
      DrawGroupEntry(list, Index, Rect);
    };
    list->OnKeyDown = [this, list](TObject*, WORD& Key, TShiftState Shift) { GroupListKeyDown(list, Key, Shift); };
    list->OnMeasureItem = [list](TWinControl*, int, int& Height) { Height = GroupRowHeight(list); };
    HookList(list);
  }
  lbGroups->OnClick = [this](TObject*) {
    PushSelectionToDesigner(lbGroups);
    UpdateGroupActions();
  };
  // Picked members are not pushed to the designer as groups are. They are kept in
  // FSelectedGroupItems, from which the sync message restores the selection after a refill.
  lbGroupItems->OnClick = [this](TObject*) {
    SelectGroupItemsFromList();
    UpdateGroupItemActions();
  };

  // The earlier handler must be saved before the next statement replaces it. The replacement calls
  // it first, so whoever listened before still hears of each change.
  FPrevGroupsOnChange = BarManager()->GroupList()->OnChange;
  BarManager()->GroupList()->OnChange = [this](TObject* Sender, TComponent* Component, TcxCollectionChangeKind Action) {
    if (FPrevGroupsOnChange) FPrevGroupsOnChange(Sender, Component, Action);
    // The last argument is 1 just for a change that names its component. Additions, removals and
    // changes without a component pass 0.
    RefreshList(lbGroups, Component, Action == cckChanged && Component ? 1 : 0);
  };
  // A separate flag is needed because the saved handler may itself be empty, so it cannot tell
  // whether there is anything to restore.
  FGroupsHookSet = true;
}

void TdxBarCustomizationForm::HookList(TListBox* AList) {
  // Lists on pages not shown yet still take every refresh.
  AList->HandleNeeded();
  // The old procedure is recorded before it is replaced. DesignListWindowProc finds it again by
  // the list pointer and forwards messages to it.
  FListHooks.push_back({AList, AList->WindowProc});
  AList->WindowProc = [this, AList](TMessage& Message) { DesignListWindowProc(AList, Message); };
}

// Added, changed or deleted links change the link counts: the list is refilled once the step is
// over, when the counts are final.
void TdxBarCustomizationForm::HookItemLinkEvents() {
  // The flag keeps a second call from saving the wrappers as the previous handlers, which would
  // make each of them call itself.
  if (!tsCommands->TabVisible() || FItemLinkEventsSet) return;
  TdxBarManager* manager = BarManager();
  FPrevOnItemLinkAdd = manager->OnItemLinkAdd;
  FPrevOnItemLinkChange = manager->OnItemLinkChange;
  FPrevOnItemLinkDelete = manager->OnItemLinkDelete;
  // Builds one wrapper per event. The inner function holds its own copy of the previous handler
  // and runs it before it asks for the refresh.
  auto refresh = [this](const TdxBarItemLinkEvent& APrev) {
    return [this, APrev](TdxBarManager* Sender, TdxBarItemLink* ALink) {
      if (APrev) APrev(Sender, ALink);
      PostRefreshList(LAllCommands);
    };
  };
  manager->OnItemLinkAdd = refresh(FPrevOnItemLinkAdd);
  manager->OnItemLinkChange = refresh(FPrevOnItemLinkChange);
  manager->OnItemLinkDelete = refresh(FPrevOnItemLinkDelete);
  FItemLinkEventsSet = true;
}

// Undoes what the two hook methods set up, after the base class has restored its own. Each part is
// guarded by its flag or by the list of hooks, so a repeated call finds nothing left to do here.
void TdxBarCustomizationForm::RestoreHooks() {
  TdxBarCustomCustomizationForm::RestoreHooks();
  TdxBarManager* manager = BarManager();
  if (FGroupsHookSet) {
    FGroupsHookSet = false;
    manager->GroupList()->OnChange = FPrevGroupsOnChange;
  }
  // The designer's own handlers come back: the dialog borrowed the events only while it shows.
  if (FItemLinkEventsSet) {
    FItemLinkEventsSet = false;
    manager->OnItemLinkAdd = FPrevOnItemLinkAdd;
    manager->OnItemLinkChange = FPrevOnItemLinkChange;
    manager->OnItemLinkDelete = FPrevOnItemLinkDelete;
  }
  // Going backwards unwinds the hooks in the opposite order of hooking: were a list hooked twice,
  // its original procedure would be put back last and win.
  for (auto it = FListHooks.rbegin(); it != FListHooks.rend(); ++it) it->List->WindowProc = it->Prev;
  FListHooks.clear();
}

// Stands in for the window procedure of each hooked list. Messages are handled here first and then
// forwarded, except for painting, where the list has to go first.
void TdxBarCustomizationForm::DesignListWindowProc(TListBox* AList, TMessage& Message) {
  const auto hook = std::find_if(FListHooks.begin(), FListHooks.end(), [AList](const TListHook& AHook) {
    return AHook.List == AList;
  });
  // This is a copy on purpose: if handling the message clears FListHooks, the call at the end
  // still has a live function to run.
  const std::function<void(TMessage&)> prev = hook != FListHooks.end() ? hook->Prev : nullptr;
  switch (Message.Msg) {
    case WM_PAINT:
      // The list paints before the tail is drawn, or its background would cover the lines. The
      // return keeps the message from being forwarded a second time.
      if (prev) prev(Message);
      if (AList == LAllCommands) PaintAllCommandsTail();
      return;
    case DXBAR_FILLLIST: {
      // WParam carries the object whose row changed, or null for a full refill. LParam carries the
      // row.
      auto* object = reinterpret_cast<TObject*>(Message.WParam);
      const int index = static_cast<int>(Message.LParam);
      if (AList == LAllCommands)
        FillAllCommands(object, index);
      else
        FillGroups(AList, object, index);
      break;
    }
    case DXBAR_SYNCSELECTION:
      // The other lists take their selection from the designer. The members list takes it from
      // FSelectedGroupItems, so rows whose component is in there are selected and the rest are
      // cleared.
      if (AList != lbGroupItems) {
        SyncSelectionFromDesigner(AList);
        break;
      }
      for (int i = 0; i < lbGroupItems->Items()->Count(); ++i)
        lbGroupItems->SetSelected(i, FSelectedGroupItems->IndexOf(
                                         dynamic_cast<TComponent*>(lbGroupItems->Items()->Objects(i))) >= 0);
      UpdateGroupItemActions();
      break;
    case DXBAR_UPDATEACTIONS:
      if (AList == lbGroups) UpdateGroupActions();
      if (AList == lbGroupItems) UpdateGroupItemActions();
      break;
    default: break;
  }
  if (prev) prev(Message);
}

// ---- All commands ----------------------------------------------------------------------------------

void TdxBarCustomizationForm::FillAllCommands(TObject* AObject, int AIndex) {
  TStrings* entries = LAllCommands->Items();
  // With an object, just the text of its row is renewed, and a row outside the list is ignored.
  // Without one, the list is rebuilt from the manager's items.
  if (AObject) {
    if (AIndex >= 0 && AIndex < entries->Count()) entries->SetStrings(AIndex, static_cast<TdxBarItem*>(AObject)->Name());
  } else {
    entries->Clear();
    TdxBarManager* manager = BarManager();
    const bool shortCutsOnly = CBShowCommandsWithShortCut->Checked();
    for (int i = 0; i < manager->ItemCount(); ++i) {
      TdxBarItem* item = manager->Items(i);
      // Items with a negative category are left out. The check box tests whether the item
      // publishes a ShortCut property, not whether one is assigned, so an item with an empty
      // shortcut is still listed.
      if (item->Category() < 0 || (shortCutsOnly && !IsPublishedProp(item, "ShortCut"))) continue;
      entries->AddObject(item->Name(), item);
    }
  }
  // Renaming a single row can widen or narrow a column too, so the widths are taken again after
  // either kind of fill.
  MeasureAllCommands();
}

void TdxBarCustomizationForm::MeasureAllCommands() {
  // Starting from zero lets a column shrink when its longest text has gone.
  FAllCommandsColumnWidths = {};
  TControlCanvas canvas;
  canvas.SetControl(LAllCommands);
  canvas.Font()->Assign(LAllCommands->Font());
  for (int i = 0; i < LAllCommands->Items()->Count(); ++i) {
    const std::array<String, 4> texts = AllCommandsTexts(static_cast<TdxBarItem*>(LAllCommands->Items()->Objects(i)));
    for (std::size_t column = 0; column < texts.size(); ++column)
      FAllCommandsColumnWidths[column] = std::max(FAllCommandsColumnWidths[column], canvas.TextWidth(texts[column]));
  }
  int sum = 0;
  for (int width : FAllCommandsColumnWidths) sum += width;
  // Drawing adds 10 pixels to each of the four columns, hence 40: widths of 80, 60, 50 and 40 give
  // a scroll width of 270.
  LAllCommands->SetScrollWidth(sum + 40);
}

void TdxBarCustomizationForm::DrawAllCommandsEntry(int AIndex, const RECT& ARect) {
  TCanvas* canvas = LAllCommands->Canvas();
  // The background is filled before the index is checked, so a call for a row that does not exist
  // still leaves a clean rectangle.
  canvas->FillRect(ARect);
  if (AIndex < 0 || AIndex >= LAllCommands->Items()->Count()) return;
  const std::array<String, 4> texts = AllCommandsTexts(static_cast<TdxBarItem*>(LAllCommands->Items()->Objects(AIndex)));
  // Centres the text in the row: a row 20 high with text 14 high starts the text 3 pixels down.
  const int y = ARect.top + (ARect.bottom - ARect.top - canvas->TextHeight("Qq")) / 2;
  int x = ARect.left;
  for (std::size_t column = 0; column < texts.size(); ++column) {
    canvas->TextOut(x + 5, y, texts[column]);
    // This step must match the one in DrawAllCommandsLines, or the lines cut through the text.
    // With a first column 80 wide in a row starting at 0, the text stands at 5, the line at 90 and
    // the next text at 95.
    x += FAllCommandsColumnWidths[column] + 10;
  }
  const bool last = AIndex == LAllCommands->Items()->Count() - 1;
  // The last row uses the colour of PaintAllCommandsTail, so its lines run on below without a
  // change of colour even if the row's font colour differs.
  canvas->Pen()->SetColor(last ? clWindowText : canvas->Font()->Color());
  DrawAllCommandsLines(canvas, ARect.left, ARect.top, ARect.bottom);
}

// The lines after the first three columns.
void TdxBarCustomizationForm::DrawAllCommandsLines(TCanvas* ACanvas, int ALeft, int ATop, int ABottom) {
  int x = ALeft;
  for (std::size_t column = 0; column < 3; ++column) {
    x += FAllCommandsColumnWidths[column] + 10;
    ACanvas->MoveTo(x, ATop);
    ACanvas->LineTo(x, ABottom);
  }
}

// The last row's lines run on to the bottom of the list, over the background the list box paints
// below its rows once they are drawn.
void TdxBarCustomizationForm::PaintAllCommandsTail() {
  const int count = LAllCommands->Items()->Count();
  if (count == 0) return;
  const RECT last = LAllCommands->ItemRect(count - 1);
  const int bottom = LAllCommands->ClientHeight();
  // There is nothing to draw when the last row reaches the bottom of the client area or lies
  // wholly above its top. With the last row ending at 150 in a list 200 high, the lines run from
  // 150 to 200.
  if (last.bottom >= bottom || last.bottom <= 0) return;
  // The list's own painting is over by now, so a fresh device context is fetched. It has to be
  // released below.
  HDC dc = GetDC(LAllCommands->Handle());
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.Pen()->SetColor(clWindowText);
  DrawAllCommandsLines(&canvas, last.left, last.bottom, bottom);
  // The canvas lets go of the context before it is released, so it does not use a handle that is
  // no longer its own.
  canvas.SetHandle(nullptr);
  ReleaseDC(LAllCommands->Handle(), dc);
}

// The refill reads the check box itself, so a plain refresh is enough.
void TdxBarCustomizationForm::CBShowCommandsWithShortCutClick(TObject*) { RefreshList(LAllCommands); }

// ---- Groups ----------------------------------------------------------------------------------------

TdxBarGroup* TdxBarCustomizationForm::SelectedGroup() const {
  // Gives null when no group or more than one is selected. Callers rely on that: the members list
  // then stays empty, and the member actions do nothing.
  if (!lbGroups || lbGroups->SelCount() != 1) return nullptr;
  for (int i = 0; i < lbGroups->Items()->Count(); ++i)
    if (lbGroups->Selected(i)) return dynamic_cast<TdxBarGroup*>(lbGroups->Items()->Objects(i));
  return nullptr;
}

// Serves both lists: the groups list shows the manager's groups, the other one the members of the
// single selected group. With an object, only that row's text is renewed.
void TdxBarCustomizationForm::FillGroups(TListBox* AList, TObject* AObject, int AIndex) {
  TStrings* entries = AList->Items();
  if (AObject) {
    if (AIndex >= 0 && AIndex < entries->Count()) entries->SetStrings(AIndex, static_cast<TComponent*>(AObject)->Name());
    return;
  }
  entries->Clear();
  if (AList == lbGroups) {
    for (int i = 0; i < BarManager()->GroupCount(); ++i) entries->AddObject(BarManager()->Groups(i)->Name(), BarManager()->Groups(i));
  } else if (TdxBarGroup* group = SelectedGroup()) {
    for (int i = 0; i < group->Count(); ++i) entries->AddObject(group->Items(i)->Name(), group->Items(i));
  }
}

void TdxBarCustomizationForm::DrawGroupEntry(TListBox* AList, int AIndex, const RECT& ARect) {
  TCanvas* canvas = AList->Canvas();
  canvas->FillRect(ARect);
  if (AIndex < 0 || AIndex >= AList->Items()->Count()) return;
  // The test is on the entry, not on the list, so a group that is a member of another group is
  // bold there too.
  if (dynamic_cast<TdxBarGroup*>(AList->Items()->Objects(AIndex))) canvas->Font()->SetStyle(TFontStyles{fsBold});
  canvas->TextOut(ARect.left + 2, ARect.top + 1, AList->Items()->Strings(AIndex));
}

// Insert and Delete need all three modifiers up, while the arrows need Ctrl and accept Shift or
// Alt with it. Any other key keeps its value and goes on to the list box.
void TdxBarCustomizationForm::GroupListKeyDown(TListBox* AList, WORD& AKey, TShiftState AShift) {
  const bool groups = AList == lbGroups;
  TAction* action = nullptr;
  if (NoModifiers(AShift) && AKey == VK_INSERT) action = groups ? aAddGroup : aAddGroupItem;
  if (NoModifiers(AShift) && AKey == VK_DELETE) action = groups ? aDeleteGroup : aDeleteGroupItem;
  if (AShift.Contains(ssCtrl) && AKey == VK_UP) action = groups ? aMoveUpGroup : aMoveUpGroupItem;
  if (AShift.Contains(ssCtrl) && AKey == VK_DOWN) action = groups ? aMoveDownGroup : aMoveDownGroupItem;
  if (!action) return;
  // Cleared before the action runs, so that the list box does not also move its own focus with the
  // arrow key.
  AKey = 0;
  action->Execute();
}

void TdxBarCustomizationForm::SelectGroupItemsFromList() {
  // The set is taken anew from the rows, so members no longer shown drop out of it.
  FSelectedGroupItems->Clear();
  for (int i = 0; i < lbGroupItems->Items()->Count(); ++i)
    if (lbGroupItems->Selected(i)) FSelectedGroupItems->Add(static_cast<TComponent*>(lbGroupItems->Items()->Objects(i)));
}

// The members shown follow the group selection, so the group actions refresh them too.
void TdxBarCustomizationForm::UpdateGroupActions() {
  UpdateActionStates(lbGroups, aAddGroup, nullptr, aDeleteGroup, aMoveDownGroup, aMoveUpGroup);
  RefreshList(lbGroupItems);
}

void TdxBarCustomizationForm::UpdateGroupItemActions() {
  // Removing an entry leaves its component alone, so every entry may go.
  UpdateActionStates(lbGroupItems, aAddGroupItem, [](TObject*) { return true; }, aDeleteGroupItem,
                     aMoveDownGroupItem, aMoveUpGroupItem);
  // UpdateActionStates has set the enabled state just before. It is narrowed here, since new
  // members need exactly one selected group to go into.
  aAddGroupItem->SetEnabled(aAddGroupItem->Enabled() && SelectedGroup());
}

void TdxBarCustomizationForm::aAddGroupExecute(TObject*) {
  TdxBarManager* manager = BarManager();
  TdxBarGroup* group = manager->AddGroup();
  // The group is named before it is selected, and only if a designer is there to supply a unique
  // name.
  if (IdxBarDesigner* designer = manager->Designer()) group->SetName(designer->UniqueName("dxBarGroup"));
  TList selection;
  selection.Add(group);
  manager->SetSelection(&selection);
  manager->DesignerModified();
  SyncSelectionFromDesigner(lbGroups);
}

void TdxBarCustomizationForm::aDeleteGroupExecute(TObject*) { DeleteSelection(lbGroups, true); }

void TdxBarCustomizationForm::aMoveGroupExecute(TObject* Sender) {
  MoveSelection(lbGroups, BarManager()->GroupList(), TagOf(Sender));
  // The move changes the order in the manager's list, so the rows are read again.
  RefreshList(lbGroups);
}

void TdxBarCustomizationForm::aAddGroupItemExecute(TObject*) {
  TdxBarGroup* group = SelectedGroup();
  TList chosen;
  // Without a single selected group the dialog does not open. When it returns false, the group and
  // the kept selection stay as they were.
  if (!group || !ShowAddGroupItemsDialog(group, &chosen)) return;
  // From here on the set holds just the members added below, so a sync of the list selects the new
  // entries in place of the old ones.
  FSelectedGroupItems->Clear();
  try {
    for (int i = 0; i < chosen.Count(); ++i)
      if (auto* component = dynamic_cast<TdxBarComponent*>(static_cast<TObject*>(chosen.Items(i)))) {
        group->Add(component);
        FSelectedGroupItems->Add(component);
      }
  } catch (...) {
    // Members added before the failure remain in the group, so the list is refilled to show them
    // before the error travels on.
    RefreshList(lbGroupItems);
    throw;
  }
  BarManager()->DesignerModified();
  RefreshList(lbGroupItems);
}

void TdxBarCustomizationForm::aDeleteGroupItemExecute(TObject*) {
  TdxBarGroup* group = SelectedGroup();
  if (!group) return;
  // Each removal refills the list, so the entry that followed is found where it now stands.
  DeleteSelection(lbGroupItems, false, [this, group](TObject* AObject) {
    group->Remove(static_cast<TdxBarComponent*>(AObject));
    RefreshList(lbGroupItems);
  });
  // The set still names the removed members at this point. It is taken again from the list before
  // the actions are updated.
  SelectGroupItemsFromList();
  UpdateGroupItemActions();
}

void TdxBarCustomizationForm::aMoveGroupItemExecute(TObject* Sender) {
  if (TdxBarGroup* group = SelectedGroup()) {
    // The move works on the group's own item list, so it changes the order of the members within
    // this group and not that of the components elsewhere.
    MoveSelection(lbGroupItems, group->ItemList(), TagOf(Sender));
    RefreshList(lbGroupItems);
  }
}

// ---- Key tips ----------------------------------------------------------------------------------------

// The tree starts at the main menu's helper: a manager without a main menu has no root, and the
// tree stays empty.
void TdxBarCustomizationForm::FillKeyTips() {
  TTreeNodes* nodes = tvKeyTips->Items();
  // Holds back repainting while the tree is emptied and rebuilt. It must be matched by the
  // EndUpdate below, which is reached with or without a root.
  nodes->BeginUpdate();
  nodes->Clear();
  if (TdxBarAccessibilityHelper* root = BarHelperOf(RootAccessibleObjectOf(BarManager()))) {
    THelperHold hold(root);
    AddKeyTipNodes(nullptr, root);
  }
  nodes->EndUpdate();
}

// Adds the helper's node and then walks its children depth first. A null parent puts the node at
// the top level.
void TdxBarCustomizationForm::AddKeyTipNodes(TTreeNode* AParent, TdxBarAccessibilityHelper* AHelper) {
  // An invisible helper takes its whole branch with it, because its children are not visited.
  if (!AHelper->IsVisible()) return;
  // The owner object is asked for only while it is live. Otherwise the node gets an empty text,
  // yet its children are still added below it.
  TObject* owner = AHelper->IsOwnerObjectLive() ? AHelper->OwnerObject() : nullptr;
  TTreeNode* node = tvKeyTips->Items()->AddChild(AParent, owner ? owner->ClassName() : String());
  std::vector<TdxBarAccessibilityHelper*> children;
  AHelper->ListChildren(children);
  for (TdxBarAccessibilityHelper* child : children)
    if (child) AddKeyTipNodes(node, child);
}
