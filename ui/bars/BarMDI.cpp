// The manager following the MDI state of its main form: the active document's window menu on the
// main menu bar, the documents' main menus merged into it, and the merges put aside while the user
// customizes.
#include "ui/bars/BarMDI.h"

#include <algorithm>
#include <cstdint>

#include "platform/classes/Forms.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Modules.h"
#include "platform/win/Menu.h"
#include "platform/win/Metrics.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/Bars.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/core/ObjectLinks.h"

using namespace win;
using namespace dxBarStrs;

namespace {

// The index is shared by dxBarMDICommand, dxBarMDICommandHint and ExecuteMDICommand, so this order
// and that of the hints must stay the same: 1 is SC_RESTORE here and the restore hint there.
constexpr UINT kMDICommands[3] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};

// The manager's main menu bar while it may take a document's menu: it has no window, or its
// window is the main menu.
TdxBar* MergingMainMenuBar(TdxBarManager* AManager) {
  TdxBar* bar = AManager ? AManager->MainMenuBar() : nullptr;
  if (!bar) return nullptr;
  TdxBarControl* window = bar->Control();
  return !window || window->IsMainMenu() ? bar : nullptr;
}

// An item made for the window menu leaves the manager's item list for the list that frees it.
void KeepGenerated(TdxBarItem* AItem, TComponentList* AList) {
  AList->Add(AItem);
  if (TdxBarManager* manager = AItem->BarManager()) manager->RemoveItem(AItem);
}

void TakeGlyph(TdxBarItem* AItem, HBITMAP ABitmap) {
  // The bitmap belongs to the menu, so the glyph gets a copy; 0 for width and height keeps the
  // original size. A value that is not a bitmap makes the copy fail, and the item stays without a
  // glyph.
  auto copy = static_cast<HBITMAP>(CopyImage(ABitmap, IMAGE_BITMAP, 0, 0, 0));
  if (!copy) return;
  TBitmap glyph;
  glyph.SetHandle(copy);
  AItem->SetGlyph(&glyph);
}

void LoadGlyph(TdxBarItem* AItem, const char* AName) {
  TBitmap glyph;
  try {
    // A null module name means the executable of the process, so the pictures are looked up there
    // and not in a library.
    glyph.LoadFromResourceName(GetModuleHandle(nullptr), AName);
  } catch (const std::exception&) {
    // A program built without the pictures shows the command without its glyph.
    return;
  }
  AItem->SetGlyph(&glyph);
}

}  // namespace

UINT dxBarMDICommand(int AIndex) { return AIndex >= 0 && AIndex < 3 ? kMDICommands[AIndex] : 0; }

String dxBarMDICommandHint(int AIndex) {
  // The array holds the addresses of the resource strings, so the text itself is fetched anew at
  // each call.
  static const TResStringRec* const hints[3] = {&dxSBAR_MDIMINIMIZE, &dxSBAR_MDIRESTORE, &dxSBAR_MDICLOSE};
  return AIndex >= 0 && AIndex < 3 ? cxGetResourceString(*hints[AIndex]) : String();
}

// ---- TSystemMenuSubItem -------------------------------------------------------------------------

TSystemMenuSubItem::TSystemMenuSubItem(TComponent* AOwner)
    : TCustomdxBarSubItem(AOwner), FGeneratedItems(new TComponentList(true)) {}

TSystemMenuSubItem::~TSystemMenuSubItem() {
  // The commands' links go with them, before the links they stand in.
  delete FGeneratedItems;
}

void TSystemMenuSubItem::SetChild(HWND Value) { FChild = Value; }

HICON TSystemMenuSubItem::CopyIcon() const {
  if (!FChild || !IsWindow(FChild)) return nullptr;
  // The handle returned by WM_GETICON still belongs to the document. It must not be destroyed
  // here, which is why the caller gets a copy.
  auto icon = reinterpret_cast<HICON>(SendMessage(FChild, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(SendMessage(FChild, WM_GETICON, ICON_BIG, 0));
  return icon ? static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 16, 16, LR_COPYFROMRESOURCE)) : nullptr;
}

void TSystemMenuSubItem::NotifyPopup() {
  // Filling comes first so that the inherited notification meets the new entries, not those of the
  // last opening.
  FillMenu();
  TCustomdxBarSubItem::NotifyPopup();
}

void TSystemMenuSubItem::FillMenu() {
  // Clearing comes before the window test, so a menu whose document is gone opens empty instead of
  // offering old commands.
  FGeneratedItems->Clear();
  if (!FChild || !IsWindow(FChild)) return;
  // FALSE asks for the window's current menu; TRUE would reset it to the system default and lose
  // the document's own changes.
  if (HMENU menu = GetSystemMenu(FChild, FALSE)) FillLinks(menu, ItemLinks());
}

// Makes one bar item for each entry that is not a separator and calls itself for submenus. Items
// of every depth go into the one FGeneratedItems list, so a single Clear frees the whole tree.
void TSystemMenuSubItem::FillLinks(HMENU AMenu, TdxBarItemLinks* ALinks) {
  static const char* const kGlyphs[4] = {"DXBARCLOSE", "DXBARRESTORE", "DXBARMAXIMIZE", "DXBARMINIMIZE"};
  bool beginGroup = false;
  const int count = GetMenuItemCount(AMenu);
  for (int i = 0; i < count; ++i) {
    char text[1025] = {};
    MENUITEMINFO info{};
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_BITMAP | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof(text) - 1;
    if (!GetMenuItemInfo(AMenu, static_cast<UINT>(i), TRUE, &info)) continue;
    if (info.fType & MFT_SEPARATOR) {
      // A separator gets no item; it makes the next link begin a group. The entries Restore,
      // separator, Close give two links, the second with BeginGroup set, and a separator at the
      // end leaves no trace.
      beginGroup = true;
      continue;
    }
    if ((info.fType & MFT_BITMAP) && !text[0]) GetMenuString(AMenu, static_cast<UINT>(i), text, sizeof(text) - 1, MF_BYPOSITION);
    String caption = text, shortCut;
    // Menu text carries its shortcut after a tab. With "&Close\tAlt+F4" the tab is at index 6, so
    // the shortcut is "Alt+F4" and the caption is cut to "&Close". The shortcut must be taken
    // before the cut.
    if (const auto tab = caption.find('\t'); tab != String::npos) {
      shortCut = caption.substr(tab + 1);
      caption.resize(tab);
    }

    TdxBarItem* item = nullptr;
    if (info.hSubMenu) {
      item = new TdxBarSubItem(Owner());
    } else {
      auto* button = new TdxBarButton(Owner());
      button->SetTag(static_cast<std::intptr_t>(info.wID));
      // The window and the command id are captured by value, so a click goes to the document this
      // entry was made from, even if SetChild has since named another one.
      button->SetOnClick([child = FChild, id = info.wID](TObject*) { SendMessage(child, WM_SYSCOMMAND, id, 0); });
      if (info.fState & MFS_CHECKED) {
        button->SetButtonStyle(bsChecked);
        button->SetDown(true);
      }
      item = button;
    }
    // From here on the list owns the item and frees it, also when a later step throws.
    KeepGenerated(item, FGeneratedItems);
    item->SetCaption(caption);
    item->SetEnabled(!(info.fState & MFS_GRAYED));
    // The popup bitmaps are small numbers, not handles; anything else, negative ones too, is not one.
    const auto bitmap = reinterpret_cast<std::uintptr_t>(info.hbmpItem);
    // The value picks the picture by its distance from 8: 9 gives index 1, DXBARRESTORE. This test
    // must come first, as such a number would be useless to TakeGlyph. After it the check mark
    // bitmap for the entry's state is preferred to the entry's own bitmap.
    if (bitmap >= 8 && bitmap <= 11) {
      LoadGlyph(item, kGlyphs[bitmap - 8]);
    } else if (HBITMAP check = (info.fState & MFS_CHECKED) ? info.hbmpChecked : info.hbmpUnchecked) {
      TakeGlyph(item, check);
    } else if ((info.fType & MFT_BITMAP) && info.hbmpItem) {
      TakeGlyph(item, info.hbmpItem);
    }
    item->SetShortCut(TextToShortCut(shortCut));
    // The submenu's own links are filled before the item gets its link in the outer menu.
    if (TdxBarItemLinks* subLinks = info.hSubMenu ? item->ItemLinks() : nullptr) FillLinks(info.hSubMenu, subLinks);
    if (TdxBarItemLink* link = ALinks->AddItem(item)) link->SetBeginGroup(beginGroup);
    beginGroup = false;
  }
}

// ---- TSystemMenuSubItemControl ------------------------------------------------------------------

bool TSystemMenuSubItemControl::IsSelectable() const {
  TdxBarManager* manager = Manager();
  // A control without a manager stays selectable; only customizing switches selection off.
  return !(manager && manager->InCustomizing());
}

void TSystemMenuSubItemControl::DrawContent(const TRect& R, TdxBarPaintMode /*APaintMode*/) {
  TcxCanvas* canvas = CurrentCanvas();
  if (!canvas) return;
  const HDC dc = canvas->DeviceContext();
  const RECT r{R.Left, R.Top, R.Right, R.Bottom};
  // The background is painted first because an icon has transparent parts, and it is all that
  // shows when the document has no icon. The system brush of the fallback is shared and must not
  // be deleted.
  FillRect(dc, &r, Parent() ? Parent()->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE));
  auto* item = dynamic_cast<TSystemMenuSubItem*>(Item());
  if (HICON icon = item ? item->CopyIcon() : nullptr) {
    // CopyIcon gives 16 x 16 while RawWidth and RawHeight follow the system's small icon size, so
    // the picture is stretched to the rectangle.
    DrawIconEx(dc, R.Left, R.Top, icon, R.Right - R.Left, R.Bottom - R.Top, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
  }
}

int TSystemMenuSubItemControl::RawHeight() { return GetSystemMetrics(SM_CYSMICON); }

int TSystemMenuSubItemControl::RawWidth() { return GetSystemMetrics(SM_CXSMICON); }

bool TSystemMenuSubItemControl::CanDropDown() const {
  TdxBarManager* manager = Manager();
  // While a drag is running the menu stays closed, whatever the inherited rule says.
  if (manager && manager->DragInfo() && manager->DragInfo()->Running()) return false;
  return TdxBarSubItemControl::CanDropDown();
}

void TSystemMenuSubItemControl::DoubleClick() {
  TdxBarSubItemControl::DoubleClick();
  auto* item = dynamic_cast<TSystemMenuSubItem*>(Item());
  // The handle is read into a local before CloseUp, since the rest of the method works with it
  // alone.
  const HWND child = item ? item->Child() : nullptr;
  // Closing the document frees this control with the item; nothing of it is touched afterwards.
  if (Parent()) Parent()->CloseUp();
  // CloseUp may have run other code, so the window is tested again before it is used.
  if (!child || !IsWindow(child)) return;
  const HMENU menu = GetSystemMenu(child, FALSE);
  // FALSE asks for the command id instead of the position, and the flags of 0 pass over a disabled
  // default entry. The answer is -1 when the menu has no default, and then nothing is sent.
  const UINT command = menu ? GetMenuDefaultItem(menu, FALSE, 0) : static_cast<UINT>(-1);
  if (command != static_cast<UINT>(-1)) SendMessage(child, WM_SYSCOMMAND, command, 0);
}

// ---- the manager's MDI state --------------------------------------------------------------------

HWND TdxBarManager::ActiveMDIChild() const {
  // Null also when the main form is not an MDI frame, as it then has no client window to ask.
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!main || !main->HandleAllocated() || !main->ClientHandle()) return nullptr;
  return reinterpret_cast<HWND>(SendMessage(main->ClientHandle(), WM_MDIGETACTIVE, 0, 0));
}

void TdxBarManager::ExecuteMDICommand(int AIndex) {
  if (AIndex < 0 || AIndex > 2) return;
  // The document is looked up at the time of the call, so the command goes to whichever one is
  // active then, unlike a window menu entry, which keeps its own window.
  if (HWND child = ActiveMDIChild()) SendMessage(child, WM_SYSCOMMAND, kMDICommands[AIndex], 0);
}

void TdxBarManager::AddInternalItem(TdxBarItem* AItem) {
  // An item entered twice would be deleted twice by FreeInternalItems.
  if (!AItem || std::find(FInternalItems.begin(), FInternalItems.end(), AItem) != FInternalItems.end()) return;
  FInternalItems.push_back(AItem);
  RemoveItem(AItem);
  // Its owner may free it first; the list then forgets it.
  AItem->FreeNotification(this);
}

void TdxBarManager::FreeInternalItems() {
  std::vector<TdxBarItem*> items;
  // Deleting an item can notify the manager, and InternalItemRemoved then erases from
  // FInternalItems. Swapping the list out first keeps the loop below on a vector that nobody
  // changes.
  items.swap(FInternalItems);
  for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
}

void TdxBarManager::InternalItemRemoved(TComponent* AComponent) {
  // Only addresses are compared, because the component may already be in its destructor, where a
  // cast down to its own class would fail.
  std::erase_if(FInternalItems, [AComponent](TdxBarItem* Item) { return static_cast<TComponent*>(Item) == AComponent; });
}

// Compares the active document and its zoom state with what the last call saw and reports the
// difference. Going from document A to B gives msDeactivated for A and then msActivated for B;
// maximizing or restoring the same document gives msMaximizedChanged alone. When neither changed,
// no handler runs.
void TdxBarManager::RefreshMDIState() {
  const HWND child = ActiveMDIChild();
  const bool wasMaximized = FChildMaximized;
  FChildMaximized = child && IsZoomed(child);
  const HWND remembered = FRememberedMDIChild;
  // Both fields are stored before the handlers run, so a nested call finds no difference and does
  // not report the same change twice.
  FRememberedMDIChild = child;
  BeginUpdate(false);
  try {
    if (child != remembered) {
      if (remembered) HandleMDIStateChange(msDeactivated, remembered);
      if (child) HandleMDIStateChange(msActivated, child);
    } else if (child && wasMaximized != FChildMaximized) {
      HandleMDIStateChange(msMaximizedChanged, child);
    }
  } catch (...) {
    // The handlers may have stopped half way, so the bars are not asked and a change is assumed;
    // without this call BeginUpdate would stay unmatched.
    EndUpdate(true);
    throw;
  }
  bool changed = false;
  for (int i = 0; i < FBars->Count(); ++i) changed = changed || FBars->Items(i)->Changed();
  EndUpdate(changed);
  // The main menu bar shows or drops the document's buttons; also when a restore left it as it was.
  if ((FChildMaximized || wasMaximized) && FMainMenuBar)
    if (TdxBarControl* window = FMainMenuBar->Control(); window && window->HandleAllocated())
      PostMessage(window->Handle(), dxBarRebuildMessage, 0, 0);
}

void TdxBarManager::HandleMDIStateChange(TdxBarMDIStateChange AKind, HWND AChild) {
  const bool restored = AKind == msMaximizedChanged && !FChildMaximized;
  // On msDeactivated, FChildMaximized already describes the document that takes over, not AChild.
  // Without the test of the kind, the window menu of the document being left would be added again.
  if (AKind != msDeactivated && FChildMaximized) AddSystemMenuItem(AChild);
  if ((AKind == msDeactivated || restored) && !FInternalItems.empty()) FreeInternalItems();

  // Without FAlwaysMerge, activating a document that is not maximized does nothing, maximizing it
  // merges, and restoring or leaving it takes the merge back. With FAlwaysMerge the merge lasts
  // from activation to deactivation, so a change of the zoom state leaves it alone.
  enum { None, Merge, Unmerge } action = None;
  if (AKind == msMaximizedChanged && FAlwaysMerge)
    action = None;
  else if (AKind != msDeactivated && (FAlwaysMerge || FChildMaximized))
    action = Merge;
  else if (AKind == msDeactivated || restored)
    action = Unmerge;

  // The merge events and OnMerge run the program's handlers, which may free this manager; no
  // member is touched after them until the link has been asked.
  TcxObjectLinkScope alive(this);
  TdxBarManager* childManager = GetBarManagerByWindow(AChild);
  if (action == Merge)
    MergeMDIChild(childManager);
  else if (action == Unmerge)
    UnmergeMDIChild(childManager);
  if (!alive.Alive()) return;
  if (action != None && childManager && OnMerge) OnMerge(this, childManager, action == Merge);
  if (!alive.Alive() || !FMDIStateChangedHandlers) return;
  const TdxBarMDIStateChangeEventData data{AKind, AChild};
  FMDIStateChangedHandlers->InvokeAll(this, &data);
}

void TdxBarManager::AddSystemMenuItem(HWND AChild) {
  TdxBar* bar = MergingMainMenuBar(this);
  if (!bar || !GetSystemMenu(AChild, FALSE)) return;
  auto* item = new TSystemMenuSubItem(Owner());
  item->SetChild(AChild);
  AddInternalItem(item);
  // AddItem decides where the link goes in, so it is then moved to index 0, where an MDI menu bar
  // shows the document's icon.
  if (TdxBarItemLink* link = bar->ItemLinks()->AddItem(item)) bar->ItemLinks()->Move(link->Index(), 0);
}

void TdxBarManager::MergeMDIChild(TdxBarManager* AChildManager) {
  TdxBar* bar = MergingMainMenuBar(this);
  TdxBar* childBar = MergingMainMenuBar(AChildManager);
  // A repeated request for the same pair ends here, so the menu is not merged twice.
  if (!bar || !childBar || childBar->MergeData()->MergedWith == bar) return;
  if (!OnMenuMerge) {
    bar->Merge(childBar);
    return;
  }
  TcxObjectLinkScope childBarAlive(childBar);
  OnMenuMerge(this, AChildManager, true);
  // The handler may have freed the document's bar or merged it by calling Merge itself; in both
  // cases nothing is left to record.
  if (!childBarAlive.Alive() || childBar->MergeData()->MergedWith) return;
  // The event merged the items itself; the bar only records the merge and hides the document's menu.
  childBar->MergeData()->MergedWith = bar;
  bar->MergeData()->MergedBars().push_back(childBar);
  // Must be read before the bar is hidden on the next line; UnmergeMDIChild shows the bar again
  // from this value.
  childBar->MergeData()->VisibleBeforeMerging = childBar->Visible();
  childBar->SetVisibleForMerging(false);
}

void TdxBarManager::UnmergeMDIChild(TdxBarManager* AChildManager) {
  TdxBar* bar = MergingMainMenuBar(this);
  if (!bar) return;
  std::vector<TdxBar*> merged;
  // The merged bars are copied before Unmerge takes them out of the bar's own list; afterwards it
  // could not tell whose visibility to restore.
  bar->MergeData()->CopyMergedBars(merged);
  std::vector<TcxObjectLink*> links;
  // A link instead of a bare pointer, because Unmerge or the handler may free a bar; its link then
  // holds null and the bar is skipped.
  for (TdxBar* b : merged) links.push_back(CreateObjectLink(b));
  try {
    bar->Unmerge(nullptr);
    if (OnMenuMerge) OnMenuMerge(this, AChildManager, false);
    for (TcxObjectLink* link : links)
      if (auto* b = static_cast<TdxBar*>(link->LinkedObject)) b->SetVisibleForMerging(b->MergeData()->VisibleBeforeMerging);
  } catch (...) {
    for (TcxObjectLink* link : links) FreeObjectLink(link);
    throw;
  }
  for (TcxObjectLink* link : links) FreeObjectLink(link);
}

// ---- merges while customizing -------------------------------------------------------------------

void TdxBarManager::UndoMergesForCustomizing() {
  for (int i = 0; i < FBars->Count(); ++i) {
    TdxBar* bar = FBars->Items(i);
    TdxBarMergeData* data = bar->MergeData();
    if (data->MergedBars().empty()) continue;
    // Saving comes before Unmerge, which empties the list; RedoMergesAfterCustomizing works from
    // the saved bars alone.
    data->SaveMergedBars();
    // Emptied, a bar made for the merge stays, hidden, to take the merges back afterwards.
    if (data->CreatedByMerging) bar->SetKeepWhenEmptied(true);
    bar->Unmerge(nullptr);
  }
}

void TdxBarManager::RedoMergesAfterCustomizing() {
  for (int i = 0; i < FBars->Count(); ++i) {
    TdxBar* bar = FBars->Items(i);
    TdxBarMergeData* data = bar->MergeData();
    // Bars that had no merges when customizing began have nothing saved and are left as the user
    // arranged them.
    if (data->SavedMergedBarCount() == 0) continue;
    bar->RemergeSavedBars();
    // The bar is filled again by now, so the mark that kept it alive while empty can go. It then
    // gets back the visibility it had before it was hidden, so one that was invisible before
    // customizing stays invisible.
    if (data->CreatedByMerging && bar->KeepWhenEmptied()) {
      bar->SetKeepWhenEmptied(false);
      bar->SetHidden(false);
      bar->SetVisible(data->VisibleBeforeHiding);
    }
  }
}
