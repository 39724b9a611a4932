// The popup menu component: construction on the program's managers, its fonts and links, and
// showing its menu window with the optional modal loop.
#include "ui/bars/BarPopupMenu.h"

#include "platform/classes/Forms.h"
#include "platform/classes/Messages.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarUnit.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/core/ObjectLinks.h"

using namespace win;
using namespace dxBarStrs;

namespace {

// The manager a new popup menu of AOwner belongs to; nil when the program has none.
TdxBarManager* ManagerForPopup(TComponent* AOwner) {
  // Three tries in order: the owner is itself a manager, then a registered manager has the same
  // owner, then the first registered manager. A menu whose owner has no manager of its own
  // therefore lands on manager 0.
  if (auto* manager = dynamic_cast<TdxBarManager*>(AOwner)) return manager;
  if (!BarManagers) return nullptr;
  for (int i = 0; i < BarManagers->Count(); ++i)
    if (TdxBarManager* manager = BarManagers->Managers(i); manager && manager->Owner() == AOwner) return manager;
  return BarManagers->Managers(0);
}

// The focus lies in a window of the active chain of bars.
bool FocusInActiveChain() {
  // The walk starts at the innermost active bar and goes up through its parents. Handles are
  // compared for equality, so focus in a child window hosted by a bar does not count as being in
  // the chain.
  const HWND focus = GetFocus();
  for (TCustomdxBarControl* bar = ActiveBarWindow; bar; bar = bar->ParentBar())
    if (bar->HandleAllocated() && bar->Handle() == focus) return true;
  return false;
}

}  // namespace

// ---- construction ---------------------------------------------------------------------------------

TdxBarCustomPopupMenu::TdxBarCustomPopupMenu(TComponent* AOwner) : TdxBarComponent(AOwner) {
  TdxBarManager* manager = ManagerForPopup(AOwner);
  // Tested before anything is allocated: an exception leaving a constructor skips this class's
  // destructor, so objects created earlier would leak.
  if (!manager) throw EdxException(cxGetResourceString(dxSBAR_NOBARMANAGERS));
  FBackgroundBitmap = new TBitmap;
  FItemFont = new TFont;
  FFont = new TFont;
  // The manager's font is copied before OnChange is attached. In the other order the copy would
  // reach FontChanged and mark the menu as having a font of its own.
  FFont->Assign(manager->Font());
  FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
  // During construction the virtual call resolves to this class's ItemLinksClass, so an override
  // in a descendant does not take part here.
  FItemLinks = static_cast<TdxBarItemLinks*>(ItemLinksClass()->Create());
  FItemLinks->SetOwnerObject(this);
  // Needs FItemLinks in place, because the manager is passed on to the links as well.
  SetBarManager(manager);
  FItemLinks->SetUseRecentItems(false);
}

TdxBarCustomPopupMenu::~TdxBarCustomPopupMenu() {
  // The menu window goes with the links: its close-up must not reach a popup half gone.
  if (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(MenuControl())) {
    menu->OnCloseUp = nullptr;
    menu->OnPopup = nullptr;
  }
  // The links go first: their links report to the manager while it is still known.
  delete FItemLinks;
  // Cleared at once, since MenuControl and DetachFromManager test this pointer and the latter runs
  // next.
  FItemLinks = nullptr;
  DetachFromManager();
  // The handler captures this menu, so it is taken off before the font and the item font it writes
  // to are freed.
  FFont->OnChange = nullptr;
  delete FFont;
  delete FItemFont;
  delete FBackgroundBitmap;
}

void TdxBarPopupMenu::DeclareProperties(TPropTable& t) {
  using P = TdxBarPopupMenu;
  t.Add("BackgroundBitmap", &P::BackgroundBitmap, &P::SetBackgroundBitmap);
  t.Add("BarManager", &P::BarManager, &P::SetBarManager);
  // BarSize and ItemLinks each have a const and a virtual non-const overload; the cast selects the
  // const one as the property's reader.
  t.Add("BarSize", static_cast<int (P::*)() const>(&P::BarSize), &P::SetBarSize).SetDefault(0);
  // Written only for a menu with its own font; the others take theirs from the manager again.
  t.Add("Font", &P::Font, &P::SetFont).Stored(&P::UseOwnFont);
  t.Add("ItemLinks", static_cast<TdxBarItemLinks* (P::*)() const>(&P::ItemLinks), &P::SetItemLinks);
  t.Add("ItemOptions", &P::ItemOptions, &P::SetItemOptions);
  t.Add("UseOwnFont", &P::UseOwnFont, &P::SetUseOwnFont).SetDefault(false);
  t.Add("UseRecentItems", &P::UseRecentItems, &P::SetUseRecentItems).SetDefault(false);
  t.Add("OnCloseUp", &P::OnCloseUp);
  t.Add("OnPaintBar", &P::OnPaintBar);
  t.Add("OnPopup", &P::OnPopup);
}

// ---- the virtual operations -----------------------------------------------------------------------

TClass TdxBarCustomPopupMenu::MenuControlClass() const { return TdxBarSubMenuControl::StaticClass(); }

TClass TdxBarCustomPopupMenu::ItemLinksClass() const { return TdxBarSubMenuControlItemLinks::StaticClass(); }

TCustomdxBarControl* TdxBarCustomPopupMenu::CreateMenuControl() {
  return static_cast<TCustomdxBarControl*>(MenuControlClass()->Create(BarManager()));
}

void TdxBarCustomPopupMenu::FirePaintBar(TCanvas* ACanvas, const TRect& R) {
  if (OnPaintBar) OnPaintBar(this, ACanvas, R);
}

void TdxBarCustomPopupMenu::Changed(bool AAllItems) {
  TdxBarComponent::Changed(AAllItems);
  TdxBarManager* manager = BarManager();
  // The designer hears of changes only at design time, and not while the menu is being destroyed,
  // when the links are being torn down as well.
  if (HasState(csDestroying) || !manager || !manager->IsDesigning()) return;
  if (TdxBarDesignController* controller = BarDesignController())
    controller->NotifyDesignerModified(dynamic_cast<TCustomForm*>(manager->Owner()));
}

void TdxBarCustomPopupMenu::Loaded() {
  TdxBarComponent::Loaded();
  TdxBarDesignController* controller = BarDesignController();
  // Resolving names can alter the links, so designer notifications are held back meanwhile. The
  // lock must be released on both exits, hence the catch block that unlocks and rethrows.
  if (controller) controller->LockDesignerNotify();
  try {
    FItemLinks->ResolveLoadedNames();
  } catch (...) {
    if (controller) controller->UnlockDesignerNotify();
    throw;
  }
  if (controller) controller->UnlockDesignerNotify();
}

// ---- properties -----------------------------------------------------------------------------------

void TdxBarCustomPopupMenu::SetBarManager(TdxBarManager* Value) {
  // Nil never clears the manager here; DetachFromManager does that. Otherwise the menu leaves the
  // old list before the reference changes and joins the new one last, when its links already know
  // the new manager.
  if (!Value || Value == BarManager()) return;
  if (TdxBarManager* old = BarManager()) old->RemovePopupMenu(this);
  SetBarManagerReference(Value);
  FItemLinks->SetBarManager(Value);
  Value->AddPopupMenu(this);
}

void TdxBarCustomPopupMenu::DetachFromManager() {
  if (TdxBarManager* old = BarManager()) old->RemovePopupMenu(this);
  SetBarManagerReference(nullptr);
  // The destructor calls this after deleting the links, so they may be gone.
  if (FItemLinks) FItemLinks->SetBarManager(nullptr);
}

void TdxBarCustomPopupMenu::SetBarSize(int Value) { FBarSize = std::max(0, Value); }

void TdxBarCustomPopupMenu::FontChanged(TObject*) {
  // A change from outside turns UseOwnFont on: setting a new size on Font is enough. Copies made
  // under FInternalFontChange leave the flag as it is, and with the flag off the item font is not
  // rebuilt.
  if (!FInternalFontChange) FUseOwnFont = true;
  if (FUseOwnFont) {
    MakeEditFont(FFont, FItemFont, false);
  }
}

void TdxBarCustomPopupMenu::SetUseOwnFont(bool Value) {
  if (FUseOwnFont == Value) return;
  FUseOwnFont = Value;
  // Raised so that copying the manager's font back does not make FontChanged switch UseOwnFont on
  // again. Switching on keeps the present contents of Font and only builds the item font from
  // them.
  FInternalFontChange = true;
  try {
    if (Value)
      FontChanged(FFont);
    else if (TdxBarManager* manager = BarManager())
      FFont->Assign(manager->Font());
  } catch (...) {
    FInternalFontChange = false;
    throw;
  }
  FInternalFontChange = false;
}

void TdxBarCustomPopupMenu::ManagerFontChanged() {
  TdxBarManager* manager = BarManager();
  if (FUseOwnFont || !manager) return;
  // The same guard as in SetUseOwnFont: without it, following the manager once would turn the copy
  // into the menu's own font and end the following.
  FInternalFontChange = true;
  try {
    FFont->Assign(manager->Font());
  } catch (...) {
    FInternalFontChange = false;
    throw;
  }
  FInternalFontChange = false;
}

// ---- showing --------------------------------------------------------------------------------------

void TdxBarCustomPopupMenu::ShowAt(int X, int Y) {
  // A second request while the menu window exists is ignored.
  if (MenuControl()) return;
  TdxBarManager* manager = BarManager();
  // The calls below can run handlers that free this menu. After each such step the scope is asked
  // before a member is touched again.
  TcxObjectLinkScope alive(this);
  CancelActiveFormModes();
  if (!alive.Alive()) return;
  // A window holding the mouse capture would keep receiving the mouse input meant for the menu, so
  // it is told to cancel and the capture is released. During customizing the capture is left
  // alone.
  if (!(manager && manager->IsCustomizing()))
    if (HWND capture = GetCapture()) {
      SendMessage(capture, CM_CANCELMODE, 0, 0);
      ReleaseCapture();
    }
  if (!alive.Alive()) return;
  // A menu without an owner control closes an active bar chain that does not hold the focus. With
  // an owner control the chain stays open.
  if (!FOwnerControl && ActiveBarWindow && IsBarControlAlive(ActiveBarWindow) && !FocusInActiveChain()) {
    ActiveBarWindow->CloseUp();
    if (!alive.Alive()) return;
  }
  FItemLinks->CreateBarControl();
  auto* menu = dynamic_cast<TdxBarSubMenuControl*>(FItemLinks->BarControl());
  // If the links' control is not a submenu control, nothing is shown and no event fires.
  if (!menu) return;
  if (menu->ItemLinks() != FItemLinks) menu->SetItemLinks(FItemLinks);
  menu->SetLeft(X);
  menu->SetTop(Y);
  if (FOwnerItemControl)
    if (TCustomdxBarControl* bar = FOwnerItemControl->Parent()) bar->SetChildBar(menu);
  if (FOwnerBounds) menu->SetOwnerScreenBounds(*FOwnerBounds);
  menu->SetOwnerControl(FOwnerControl);
  menu->SetOwnerSize(FOwnerWidth, FOwnerHeight);
  if (auto* windowed = dynamic_cast<TWinControl*>(Owner())) menu->SetParentWindow(windowed->Handle());
  // Both handlers must be attached before the window pops up: MenuShown sets FVisible, and the
  // message loop ends at once while that is false.
  menu->OnCloseUp = [this](TObject* Sender) { MenuClosed(Sender); };
  menu->OnPopup = [this](TObject* Sender) { MenuShown(Sender); };
  menu->SetShowAnimation(FShowAnimation);
  try {
    menu->PopupMenuWindow();
  } catch (...) {
    if (alive.Alive()) {
      if (IsBarControlAlive(menu)) menu->CloseUp();
      // A menu that never got its window has no close-up to report.
      FVisible = false;
    }
    throw;
  }
  // The liveness test comes first because reading FUseOwnMessageLoop already needs the object.
  // Without the own loop the call returns with the menu still open.
  if (alive.Alive() && FUseOwnMessageLoop) RunOwnMessageLoop();
}

void TdxBarCustomPopupMenu::RunOwnMessageLoop() {
  TcxObjectLinkScope alive(this);
  // Visibility is checked after every message: an item's click that closed the menu must not
  // leave the caller waiting for further input.
  while (alive.Alive() && FVisible) {
    MSG msg{};
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    // GetMessage answers -1 on an error and 0 for WM_QUIT. An error just ends the loop; a quit is
    // posted again with its exit code so that the enclosing loop ends too.
    if (got == -1) break;
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!alive.Alive() || !FVisible) {
      // A sent message handled inside GetMessage closed the menu: this one belongs to the caller.
      PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
      break;
    }
    // Posted WM_COMMAND messages are dropped while the menu is up. Sent ones go straight to the
    // window procedure and never come through here.
    if (msg.message == WM_COMMAND) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void TdxBarCustomPopupMenu::MenuShown(TObject*) {
  // Set before the handler runs, so IsShown already answers true inside OnPopup.
  FVisible = true;
  if (OnPopup) OnPopup(this);
}

void TdxBarCustomPopupMenu::MenuClosed(TObject*) {
  // Cleared before the handler runs, so the message loop ends even when OnCloseUp throws.
  FVisible = false;
  if (OnCloseUp) OnCloseUp(this);
}

void TdxBarCustomPopupMenu::ShowForOwner(int X, int Y, int AOwnerWidth, int AOwnerHeight, bool AShowAnimation,
                                         const TRect* AOwnerBounds, bool AUseOwnMessageLoop,
                                         TWinControl* AOwnerControl) {
  FOwnerWidth = AOwnerWidth;
  FOwnerHeight = AOwnerHeight;
  FShowAnimation = AShowAnimation;
  FOwnerBounds = AOwnerBounds;
  FUseOwnMessageLoop = AUseOwnMessageLoop;
  FOwnerControl = AOwnerControl;
  // The owner bounds point into the caller's frame: they must not outlive this call, whatever
  // way it ends.
  TcxObjectLinkScope alive(this);
  // A local object's destructor restores the defaults on a normal return and on an exception
  // alike. It is declared after the liveness scope and so is destroyed before it, while the scope
  // can still be asked.
  struct Defaults {
    TdxBarCustomPopupMenu* Menu;
    const TcxObjectLinkScope& Alive;
    ~Defaults() {
      if (!Alive.Alive()) return;
      // These are the fields' initial values, not the ones in force before the call.
      // FOwnerItemControl is not among them; whoever sets it also clears it.
      Menu->FUseOwnMessageLoop = true;
      Menu->FOwnerControl = nullptr;
      Menu->FOwnerBounds = nullptr;
      Menu->FOwnerWidth = Menu->FOwnerHeight = 0;
      Menu->FShowAnimation = true;
    }
  } restore{this, alive};
  ShowAt(X, Y);
}

void TdxBarCustomPopupMenu::ShowAtCursor() {
  POINT p{};
  GetCursorPos(&p);
  // Uses the settings in force, which outside ShowForOwner means no owner and the modal loop.
  ShowAt(p.x, p.y);
}

bool TdxBarCustomPopupMenu::HandleShortCut(const TMessage& AKeyMessage) {
  // The low word holds the virtual key and each held modifier adds its flag: Ctrl+S arrives as
  // 0x53 and is offered as 0x53 + scCtrl. A negative GetKeyState result means the key is down.
  TShortCut shortCut = static_cast<TShortCut>(AKeyMessage.WParam & 0xFFFF);
  if (GetKeyState(VK_SHIFT) < 0) shortCut += scShift;
  if (GetKeyState(VK_CONTROL) < 0) shortCut += scCtrl;
  // The key data's context bit tells that Alt is held.
  if (AKeyMessage.LParam & 0x20000000) shortCut += scAlt;
  return shortCut != 0 && FItemLinks->OfferShortCut(shortCut);
}

bool TdxBarCustomPopupMenu::CanLinkItem(TObject* AObject, String& AErrorText) {
  AErrorText.clear();
  auto* item = dynamic_cast<TdxBarItem*>(AObject);
  // An object that is not a bar item, nil included, is refused with an empty error text.
  return item && dxBarAcceptsItemOn(FItemLinks, item, AErrorText);
}

bool TdxBarCustomPopupMenu::AcceptsItem(TdxBarItem* Item, String& ErrorText) { return CanLinkItem(Item, ErrorText); }
