/*
 * Keeps menus as trees of items and builds the window system's menus from them on demand. Each
 * menu has an invisible root item; a change to an item climbs to the root and reaches the menu,
 * which drops its handle and, if it is showing as a window's bar, builds and sets a new one at
 * once. A choice comes back as a command number or a shortcut, is looked up in the tree and ends
 * in the item's Click, which runs its handler or its linked action. Action links copy an action's
 * values into the item as long as the item has not been given its own. Main menus can also show
 * another menu's root items among theirs without moving them between the trees.
 */
#include "platform/classes/Menus.h"

#include <algorithm>
#include <array>

#include "platform/classes/Filer.h"
#include "platform/classes/Forms.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Menu.h"

// ---- shortcuts --------------------------------------------------------------------------------

namespace {

constexpr const char* SMenuIndexError = "Menu index out of range";
constexpr const char* SMenuReinserted = "Menu inserted twice";
constexpr const char* SMenuNotFound = "Sub-menu is not in menu";

// Read in both directions: by code when a shortcut is written as text, by name when text is
// parsed.
struct KeyName {
  int vk;
  const char* name;
};

// The names the class library gives keys that are no character; the others are their character.
constexpr KeyName kKeyNames[] = {
    {win::VK_BACK, "BkSp"},       {win::VK_TAB, "Tab"},        {win::VK_RETURN, "Enter"},
    {win::VK_ESCAPE, "Esc"},      {win::VK_SPACE, "Space"},    {win::VK_PRIOR, "PgUp"},
    {win::VK_NEXT, "PgDn"},       {win::VK_END, "End"},        {win::VK_HOME, "Home"},
    {win::VK_LEFT, "Left"},       {win::VK_UP, "Up"},          {win::VK_RIGHT, "Right"},
    {win::VK_DOWN, "Down"},       {win::VK_INSERT, "Ins"},     {win::VK_DELETE, "Del"},
    {win::VK_MULTIPLY, "Num *"},  {win::VK_ADD, "Num +"},      {win::VK_SUBTRACT, "Num -"},
    {win::VK_DECIMAL, "Num Del"}, {win::VK_DIVIDE, "Num /"},   {win::VK_OEM_1, ";"},
    {win::VK_OEM_PLUS, "="},      {win::VK_OEM_COMMA, ","},    {win::VK_OEM_MINUS, "-"},
    {win::VK_OEM_PERIOD, "."},    {win::VK_OEM_2, "/"},        {win::VK_OEM_3, "`"},
    {win::VK_OEM_4, "["},         {win::VK_OEM_5, "\\"},       {win::VK_OEM_6, "]"},
    {win::VK_OEM_7, "'"},
};

// Letters and digits have key codes equal to their upper-case characters, so they need no table.
// The numbered ranges are computed: VK_F1 + 4 gives "F5". A key without a name gives an empty
// string, which both conversions below rely on.
String KeyToText(int vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return String(1, static_cast<char>(vk));
  if (vk >= win::VK_NUMPAD0 && vk <= win::VK_NUMPAD9) return "Num " + std::to_string(vk - win::VK_NUMPAD0);
  if (vk >= win::VK_F1 && vk <= win::VK_F24) return "F" + std::to_string(vk - win::VK_F1 + 1);
  for (const KeyName& k : kKeyNames)
    if (k.vk == vk) return k.name;
  return "";
}

// Takes a modifier's name off the front of the text, without regard to case.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
  // The size test comes first, so a text shorter than the prefix is refused and left as it is.
  if (text.size() < prefix.size() || !SameText(text.substr(0, prefix.size()), prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

}  // namespace

// The low byte is the key and the bits above it are the modifiers: scShift | scCtrl | VK_F5 gives
// "Shift+Ctrl+F5". A key without a name gives an empty text even when modifiers are set.
String ShortCutToText(TShortCut ShortCut) {
  String name = KeyToText(ShortCut & 0xFF);
  if (name.empty()) return "";
  String text;
  if (ShortCut & scShift) text += "Shift+";
  if (ShortCut & scCtrl) text += "Ctrl+";
  if (ShortCut & scAlt) text += "Alt+";
  return text + name;
}

// Accepts the modifiers in whatever order and case they come, then looks for the key whose name is
// the remainder. "ctrl+alt+del" loses two prefixes, and "del" matches "Del", so the result is
// VK_DELETE | scCtrl | scAlt. Text that names no key gives 0.
TShortCut TextToShortCut(const String& Text) {
  std::string_view rest = Text;
  TShortCut shift = 0;
  for (;;) {
    if (TakePrefix(rest, "Shift+"))
      shift |= scShift;
    else if (TakePrefix(rest, "Ctrl+"))
      shift |= scCtrl;
    else if (TakePrefix(rest, "Alt+"))
      shift |= scAlt;
    else
      break;
  }
  // Needed before the search: codes without a name yield an empty text, so "Ctrl+" alone would
  // match the first of them.
  if (rest.empty()) return 0;
  for (int vk = 0x08; vk <= 0xFF; ++vk)
    if (SameText(KeyToText(vk), rest)) return static_cast<TShortCut>(vk | shift);
  return 0;
}

TShortCut ShortCutFromMessage(const TMessage& Message) {
  TShortCut sc = static_cast<TShortCut>(Message.CharCode() & 0xFF);
  if (sc == 0) return 0;
  // GetKeyState sets the high bit while a key is down, which makes its signed result negative.
  if (win::GetKeyState(win::VK_SHIFT) < 0) sc |= scShift;
  if (win::GetKeyState(win::VK_CONTROL) < 0) sc |= scCtrl;
  // Bit 29 of a key message's lParam says that Alt was held when the key went down.
  if (Message.LParam & 0x20000000) sc |= scAlt;
  return sc;
}

// A single ampersand marks the access key and is dropped, a doubled one stands for a real
// ampersand: "Save && E&xit" becomes "Save & Exit".
String StripHotkey(const String& Text) {
  String out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '&') {
      if (i + 1 < Text.size() && Text[i + 1] == '&') {
        out += '&';
        // Skips the second ampersand of the pair, which would otherwise be taken for a marker of
        // its own.
        ++i;
      }
      continue;
    }
    out += Text[i];
  }
  return out;
}

bool AnsiSameCaption(const String& Text1, const String& Text2) {
  return AnsiSameText(StripHotkey(Text1), StripHotkey(Text2));
}

// ---- TMenuActionLink -----------------------------------------------------------------------

void TMenuActionLink::AssignClient(TObject* AClient) { FClient = dynamic_cast<TMenuItem*>(AClient); }

// A property counts as linked only while the item's value still equals the action's. Once the item
// gets a different value, the setters below leave it alone and the Is...Stored methods have it
// written out. The base test stands first, so the action's value is read only after it has passed.
// The tests that follow work the same way, except the one for OnExecute.
bool TMenuActionLink::IsCaptionLinked() {
  return TActionLink::IsCaptionLinked() && FClient->FCaption == CustomAction()->Caption();
}
bool TMenuActionLink::IsCheckedLinked() {
  return TActionLink::IsCheckedLinked() && FClient->FChecked == CustomAction()->Checked();
}
bool TMenuActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && FClient->FEnabled == CustomAction()->Enabled();
}
bool TMenuActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && FClient->FHint == CustomAction()->Hint();
}
bool TMenuActionLink::IsImageIndexLinked() {
  return TActionLink::IsImageIndexLinked() && FClient->FImageIndex == CustomAction()->ImageIndex();
}
bool TMenuActionLink::IsShortCutLinked() {
  return TActionLink::IsShortCutLinked() && FClient->FShortCut == CustomAction()->ShortCut();
}
bool TMenuActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && FClient->FVisible == CustomAction()->Visible();
}
bool TMenuActionLink::IsAutoCheckLinked() {
  return TActionLink::IsAutoCheckLinked() && FClient->FAutoCheck == CustomAction()->AutoCheck();
}
bool TMenuActionLink::IsGroupIndexLinked() {
  return TActionLink::IsGroupIndexLinked() && FClient->FGroupIndex == CustomAction()->GroupIndex();
}
// No handlers are compared here: the link holds as long as there is an action and the item has no
// click handler of its own.
bool TMenuActionLink::IsOnExecuteLinked() { return FAction && !FClient->FOnClick; }

void TMenuActionLink::SetAutoCheck(bool Value) {
  if (IsAutoCheckLinked()) FClient->SetAutoCheck(Value);
}
void TMenuActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TMenuActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FClient->SetChecked(Value);
}
void TMenuActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TMenuActionLink::SetGroupIndex(int Value) {
  if (IsGroupIndexLinked()) FClient->SetGroupIndex(static_cast<std::uint8_t>(Value));
}
void TMenuActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TMenuActionLink::SetImageIndex(int Value) {
  if (IsImageIndexLinked()) FClient->SetImageIndex(Value);
}
void TMenuActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->SetShortCut(Value);
}
void TMenuActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}
// Deliberately empty. The item reaches the action through Click and the link's Execute; a handler
// copied into the item would make IsOnExecuteLinked false.
void TMenuActionLink::SetOnExecute(const TNotifyEvent&) {}

// ---- TMenuItem ---------------------------------------------------------------------------------

namespace {

// Commands are 16 bits on the wire of WM_COMMAND; a wrap skips 0, which means "nothing chosen".
win::UINT NextCommand() {
  // One counter serves the items of every menu, so a main menu can look up a number in its own
  // tree and then in the merged one. The first item gets 1, and after 0xFFFF comes 1 again.
  static win::UINT next = 0;
  next = next >= 0xFFFF ? 1 : next + 1;
  return next;
}

// A hidden window that owns popup menus shown for no window of ours.
constexpr const char* kPopupWindowClass = "TPopupListWindow";

win::HWND PopupOwnerWindow() {
  static win::HWND window = nullptr;
  // The window is made on first use and kept; IsWindow catches a handle whose window has since
  // been destroyed, and a new one is then made.
  if (window && win::IsWindow(window)) return window;
  win::WNDCLASS existing;
  // The class outlives the window, so it is registered only if it is not known yet.
  if (!win::GetClassInfo(nullptr, kPopupWindowClass, &existing)) {
    win::WNDCLASS wc;
    wc.lpfnWndProc = win::DefWindowProc;
    wc.lpszClassName = kPopupWindowClass;
    win::RegisterClass(&wc);
  }
  // Without WS_VISIBLE and with no size the window never appears; the tool window style keeps it
  // off the taskbar.
  window = win::CreateWindowEx(win::WS_EX_TOOLWINDOW, kPopupWindowClass, "", win::WS_POPUP, 0, 0, 0, 0, nullptr,
                               nullptr, nullptr, nullptr);
  return window;
}

}  // namespace

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(NextCommand()) {}

// An item leaves its parent and deletes its children, whoever their owner is.
TMenuItem::~TMenuItem() {
  if (FParent) FParent->Remove(this);
  while (!FItems.empty()) {
    TMenuItem* child = FItems.back();
    FItems.pop_back();
    // The child is already off the list, so its destructor must not find a parent: Remove would
    // fail to find it and throw out of a destructor.
    child->FParent = nullptr;
    delete child;
  }
  FActionLink.reset();
}

void TMenuItem::DeclareProperties(TPropTable& t) {
  t.Add("Action", &TMenuItem::Action, &TMenuItem::SetAction);
  t.Add("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).SetDefault(false);
  t.Add("Break", &TMenuItem::Break, &TMenuItem::SetBreak).SetDefault(mbNone);
  t.Add("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption).Stored(&TMenuItem::IsCaptionStored);
  t.Add("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).SetDefault(false).Stored(&TMenuItem::IsCheckedStored);
  t.Add("Default", &TMenuItem::Default, &TMenuItem::SetDefault).SetDefault(false);
  t.Add("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).SetDefault(true).Stored(&TMenuItem::IsEnabledStored);
  t.Add("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).SetDefault(0);
  t.Add("Hint", &TMenuItem::Hint, &TMenuItem::SetHint).Stored(&TMenuItem::IsHintStored);
  t.Add("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex)
      .SetDefault(-1)
      .Stored(&TMenuItem::IsImageIndexStored);
  t.Add("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).SetDefault(false);
  t.Add("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).SetDefault(0).Stored(&TMenuItem::IsShortCutStored);
  t.Add("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).SetDefault(true).Stored(&TMenuItem::IsVisibleStored);
  t.Add("OnClick", &TMenuItem::OnClick, &TMenuItem::SetOnClick).Stored(&TMenuItem::IsOnClickStored);
  t.Add("OnMeasureItem", &TMenuItem::OnMeasureItem);
}

// A value is written out unless the action supplies it; on loading, ActionChange fills the gap
// from the action again.
bool TMenuItem::IsCaptionStored() const { return !FActionLink || !FActionLink->IsCaptionLinked(); }
bool TMenuItem::IsCheckedStored() const { return !FActionLink || !FActionLink->IsCheckedLinked(); }
bool TMenuItem::IsEnabledStored() const { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TMenuItem::IsHintStored() const { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TMenuItem::IsImageIndexStored() const { return !FActionLink || !FActionLink->IsImageIndexLinked(); }
bool TMenuItem::IsShortCutStored() const { return !FActionLink || !FActionLink->IsShortCutLinked(); }
bool TMenuItem::IsVisibleStored() const { return !FActionLink || !FActionLink->IsVisibleLinked(); }
bool TMenuItem::IsOnClickStored() const { return !FActionLink || !FActionLink->IsOnExecuteLinked(); }

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError(Format(SListIndexError, {Index}));
  return FItems[static_cast<std::size_t>(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// Null is ignored. An item can be in one parent at a time, so it must be removed from the old one
// first. An index equal to Count() appends; the checks come before the first change, so a throw
// leaves both items as they were.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->FParent) throw EMenuError(SMenuReinserted);
  if (Index < 0 || Index > Count()) throw EMenuError(SMenuIndexError);
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  Item->FreeNotification(this);
  MenuChanged();
}

// Frees the item together with everything below it. An index out of range throws in Items before
// something is removed.
void TMenuItem::Delete(int Index) {
  TMenuItem* item = Items(Index);
  Remove(item);
  delete item;
}

// Only detaches the item; it is not freed, and the caller decides what becomes of it. Throws if
// the item is not a direct child.
void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) throw EMenuError(SMenuNotFound);
  FItems.erase(it);
  Item->FParent = nullptr;
  // An item being torn down sends no change notices for the children that leave it.
  if (!HasState(csDestroying)) MenuChanged();
}

// Goes from the last child down. Each Delete sends its own change notice, so a menu bar on show is
// rebuilt after each one.
void TMenuItem::Clear() {
  while (!FItems.empty()) Delete(Count() - 1);
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// Looks at direct children only and returns the first match, ignoring access key markers; null if
// there is none.
TMenuItem* TMenuItem::Find(const String& ACaption) const {
  for (TMenuItem* item : FItems)
    if (AnsiSameCaption(item->FCaption, ACaption)) return item;
  return nullptr;
}

// The index is the position the item has after the move, as it is taken out before it is put back.
// In A, B, C, D, moving A to 2 leaves B, C, D and then gives B, C, A, D; an index of 9 is clamped
// to 3.
void TMenuItem::SetMenuIndex(int Value) {
  if (!FParent) return;
  TMenuItem* parent = FParent;
  int cur = MenuIndex();
  Value = std::clamp(Value, 0, parent->Count() - 1);
  if (Value == cur) return;
  parent->FItems.erase(parent->FItems.begin() + cur);
  parent->FItems.insert(parent->FItems.begin() + Value, this);
  parent->MenuChanged();
}

// Climbs to the topmost item, which carries the menu's back pointer. An item whose tree hangs in
// no menu gives null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->FParent) item = item->FParent;
  return item->FMenu;
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  // An item whose action runs toggles with the action instead.
  bool viaAction = FActionLink && FActionLink->IsOnExecuteLinked();
  // Toggles before the handler runs, so the handler sees the new state.
  if (FAutoCheck && !viaAction) SetChecked(!FChecked);
  if (FOnClick && !viaAction) {
    // Works on a copy, so the function stays alive if the handler replaces OnClick or frees the
    // item.
    auto handler = FOnClick;
    handler(this);
  } else if (FActionLink) {
    FActionLink->Execute(this);
  }
}

void TMenuItem::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

void TMenuItem::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  MenuChanged();
}

void TMenuItem::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  // The siblings are cleared before the item's own notice. Unchecking a radio item checks no
  // other, so a group may have none checked.
  if (Value && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

// A radio group is made of the radio items under one parent with the same group index. The flags
// are written directly, without going through SetChecked.
void TMenuItem::TurnSiblingsOff() {
  if (!FParent) return;
  for (TMenuItem* sibling : FParent->FItems)
    if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex) {
      sibling->FChecked = false;
      sibling->MenuChanged();
    }
}

void TMenuItem::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  MenuChanged();
}

void TMenuItem::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  MenuChanged();
}

void TMenuItem::SetDefault(bool Value) {
  if (Value == FDefault) return;
  // One default item per submenu.
  if (Value && FParent)
    for (TMenuItem* sibling : FParent->FItems)
      if (sibling != this) sibling->FDefault = false;
  // The siblings' flags were changed silently; the one notice below rebuilds the menu for all of
  // them.
  FDefault = Value;
  MenuChanged();
}

void TMenuItem::SetRadioItem(bool Value) {
  if (Value == FRadioItem) return;
  FRadioItem = Value;
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetGroupIndex(std::uint8_t Value) {
  if (Value == FGroupIndex) return;
  FGroupIndex = Value;
  // A checked radio item that joins another group becomes the checked one there and clears the
  // others.
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  MenuChanged();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (Value == FShortCut) return;
  FShortCut = Value;
  MenuChanged();
}

void TMenuItem::SetBreak(TMenuBreak Value) {
  if (Value == FBreak) return;
  FBreak = Value;
  MenuChanged();
}

// Null drops the link but leaves the values taken from the action in the item. A second action
// reuses the link object.
void TMenuItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TMenuActionLink>(this);
  FActionLink->SetAction(Value);
  FActionLink->OnChange = [this](TObject* Sender) {
    if (auto* a = dynamic_cast<TBasicAction*>(Sender)) ActionChange(a, false);
  };
  // While the item is being loaded the action only fills in values still at their default; at
  // other times it overwrites them all.
  ActionChange(Value, HasState(csLoading));
  // Asks to be told when the action is freed; Notification then drops the link.
  Value->FreeNotification(this);
}

void TMenuItem::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  // Loading keeps what the description stored; only defaults give way to the action's values.
  if (!CheckDefaults || FCaption.empty()) SetCaption(a->Caption());
  if (!CheckDefaults || !FChecked) SetChecked(a->Checked());
  // With CheckDefaults, a value counts as stored only if it differs from the default: a disabled
  // item stays disabled, while an enabled one takes the action's state.
  if (!CheckDefaults || FEnabled) SetEnabled(a->Enabled());
  if (!CheckDefaults || FHint.empty()) SetHint(a->Hint());
  if (!CheckDefaults || FImageIndex == -1) SetImageIndex(a->ImageIndex());
  if (!CheckDefaults || FShortCut == 0) SetShortCut(a->ShortCut());
  if (!CheckDefaults || FVisible) SetVisible(a->Visible());
  if (!CheckDefaults || !FAutoCheck) SetAutoCheck(a->AutoCheck());
  if (!CheckDefaults || FGroupIndex == 0) SetGroupIndex(static_cast<std::uint8_t>(a->GroupIndex()));
}

void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height) {
  if (OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

// Calls this item's own OnChange, not those of its parents, and then tells the menu at the top of
// the tree, if there is one.
void TMenuItem::MenuChanged() {
  if (HasState(csDestroying)) return;
  if (OnChange) OnChange(this);
  if (TMenu* menu = GetParentMenu()) menu->MenuChanged(this);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (FActionLink && AComponent == FActionLink->Action()) FActionLink.reset();
  // A child freed on its own (by its owner) has already left this item through its destructor.
}

// The root item stays hidden from the outside: items directly under it name the menu as their
// parent, and SetParentComponent accepts the menu in turn.
TComponent* TMenuItem::GetParentComponent() {
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  // Has to come first, since Insert refuses an item that still has a parent. A new parent that is
  // neither a menu nor an item leaves this one detached.
  if (FParent) FParent->Remove(this);
  if (auto* menu = dynamic_cast<TMenu*>(Value))
    menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(Value))
    item->Add(this);
}

void TMenuItem::ReadState(TReader* Reader) {
  if (!FParent) SetParentComponent(Reader->Parent());
  TComponent::ReadState(Reader);
}

void TMenuItem::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Walks a copy of the list, so Proc may change the children. Items with another owner than Root
  // are passed over.
  for (TMenuItem* item : std::vector<TMenuItem*>(FItems))
    if (item->Owner() == Root) Proc(item);
}

void TMenuItem::SetChildOrder(TComponent* Child, int Order) {
  if (auto* item = dynamic_cast<TMenuItem*>(Child); item && item->FParent == this) item->SetMenuIndex(Order);
}

// ---- TMenu -------------------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {
  // Marks this item as the root; GetParentMenu reads the pointer from here for the whole tree.
  FItems->FMenu = this;
  FItems->SetSubComponent(true);
}

TMenu::~TMenu() {
  SetImages(nullptr);
  // The bar is taken off the window before its handle is destroyed, but only if the window still
  // shows this menu and not another one set since.
  if (FWindowHandle && FHandle && win::IsWindow(FWindowHandle) && win::GetMenu(FWindowHandle) == FHandle)
    win::SetMenu(FWindowHandle, nullptr);
  DestroyHandle();
  // The root item is owned by the menu and goes with it; clear the back pointer first so its
  // children's change notices do not reach a menu being torn down.
  FItems->FMenu = nullptr;
}

void TMenu::DeclareProperties(TPropTable& t) {
  t.AddReadOnly("Items", &TMenu::Items);
  t.Add("Images", &TMenu::Images, &TMenu::SetImages);
  t.Add("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw).SetDefault(false);
}

void TMenu::SetImages(TComponent* Value) {
  if (Value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TMenu::MenuChanged(TMenuItem*) {
  // With no handle built there is nothing out of date; the next call of Handle reads the items as
  // they are then.
  if (!FHandle) return;
  // The window system's menu is made again from the items; a menu bar shows the new one.
  bool shown = FWindowHandle && win::IsWindow(FWindowHandle) && win::GetMenu(FWindowHandle) == FHandle;
  // The test for a shown bar had to be made before this, as it compares with the handle that now
  // goes.
  DestroyHandle();
  if (shown) {
    win::SetMenu(FWindowHandle, Handle());
    win::DrawMenuBar(FWindowHandle);
    if (auto* form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(FWindowHandle))) form->UpdateMDIMenus();
  }
}

// Only the top level differs between the kinds of menu; Fill makes each submenu a popup.
win::HMENU TMenu::CreateMenuHandle() { return win::CreatePopupMenu(); }
win::HMENU TMainMenu::CreateMenuHandle() { return win::CreateMenu(); }

void TMenu::DestroyHandle() {
  if (!FHandle) return;
  // Destroying a window also destroys the menu attached to it, so the handle may be gone already.
  // DestroyMenu takes the attached submenus along.
  if (win::IsMenu(FHandle)) win::DestroyMenu(FHandle);
  FHandle = nullptr;
}

win::HMENU TMenu::Handle() {
  if (!FHandle) {
    FHandle = CreateMenuHandle();
    Fill(FItems, FHandle);
  }
  return FHandle;
}

std::vector<TMenuItem*> TMenu::RootItems() { return FItems->FItems; }

// Builds the list the bar shows and leaves both trees untouched. Merged items replace this menu's
// items of the same group, and other groups are slotted in by number. With File (0), Edit (1),
// View (1), Help (9) here and Draw (1), Tools (5) merged, the result is File, Draw, Tools, Help.
std::vector<TMenuItem*> TMainMenu::RootItems() {
  std::vector<TMenuItem*> items = TMenu::RootItems();
  if (!FMerged) return items;
  std::vector<std::uint8_t> replaced;
  for (TMenuItem* add : FMerged->Items()->FItems) {
    std::uint8_t group = add->GroupIndex();
    // The parent tells this menu's own items from merged ones already in the list, which may have
    // the same group.
    bool ours = std::any_of(items.begin(), items.end(), [&](TMenuItem* i) { return i->GroupIndex() == group && i->Parent() == Items(); });
    if (ours && std::find(replaced.begin(), replaced.end(), group) == replaced.end()) {
      // The first item of the group makes room for the merged ones.
      replaced.push_back(group);
      auto at = std::find_if(items.begin(), items.end(), [&](TMenuItem* i) { return i->GroupIndex() == group; });
      auto pos = items.erase(at);
      items.insert(pos, add);
      // Removes the rest of this menu's items in the group. Later merged items of the group then
      // find none left and take the path below.
      std::erase_if(items, [&](TMenuItem* i) { return i->GroupIndex() == group && i->Parent() == Items(); });
      continue;
    }
    // Inserting before the first higher group puts an item after those of its own group, so merged
    // items keep their order.
    auto pos = std::find_if(items.begin(), items.end(), [&](TMenuItem* i) { return i->GroupIndex() > group; });
    items.insert(pos, add);
  }
  return items;
}

// Only one menu is merged at a time, and a new one takes the old one's place. Null ends the merge.
void TMainMenu::Merge(TMainMenu* Menu) {
  if (Menu == this || Menu == FMerged) return;
  if (FMerged) FMerged->RemoveFreeNotification(this);
  FMerged = Menu;
  if (Menu) Menu->FreeNotification(this);
  MenuChanged(nullptr);
}

void TMainMenu::Unmerge(TMainMenu* Menu) {
  if (!Menu || Menu != FMerged) return;
  FMerged->RemoveFreeNotification(this);
  FMerged = nullptr;
  MenuChanged(nullptr);
}

void TMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMerged) {
    // Must be cleared before the rebuild, because RootItems would otherwise read the menu that is
    // being freed.
    FMerged = nullptr;
    MenuChanged(nullptr);
  }
}

// Appends the visible items and calls itself for submenus. Merged items come in only at the root,
// through RootItems.
void TMenu::Fill(TMenuItem* Item, win::HMENU Menu) {
  for (TMenuItem* child : Item == FItems ? RootItems() : Item->FItems) {
    if (!child->Visible()) continue;
    win::UINT flags = 0;
    if (child->IsLine()) {
      win::AppendMenu(Menu, win::MF_SEPARATOR, 0, nullptr);
      continue;
    }
    if (child->Checked()) flags |= win::MF_CHECKED;
    if (!child->Enabled()) flags |= win::MF_GRAYED;
    if (child->Break() == mbBreak) flags |= win::MF_MENUBREAK;
    if (child->Break() == mbBarBreak) flags |= win::MF_MENUBARBREAK;
    String caption = child->Caption();
    // A popup item's shortcut shows after a tab, right-aligned; a menu bar has no room for it.
    if (child->ShortCut() && Item != FItems) caption += "\t" + ShortCutToText(child->ShortCut());
    if (child->Count() > 0) {
      win::HMENU sub = win::CreatePopupMenu();
      // Once appended, the submenu belongs to Menu and is destroyed with it, so its handle is not
      // kept.
      Fill(child, sub);
      win::AppendMenu(Menu, flags | win::MF_POPUP, reinterpret_cast<win::UINT_PTR>(sub), caption.c_str());
    } else {
      // The command number is what comes back on a choice; FindItemByCommand turns it into the
      // item again.
      win::AppendMenu(Menu, flags, child->Command(), caption.c_str());
    }
    if (child->RadioItem()) {
      win::MENUITEMINFO info;
      info.fMask = win::MIIM_FTYPE;
      // Hidden items are skipped, so a child's index need not be its position here; the item just
      // appended is always the last.
      int pos = win::GetMenuItemCount(Menu) - 1;
      if (win::GetMenuItemInfo(Menu, static_cast<win::UINT>(pos), win::TRUE, &info)) {
        // The type is read first and only added to, which keeps a menu break set by the flags
        // above.
        info.fType |= win::MFT_RADIOCHECK;
        info.fMask = win::MIIM_FTYPE;
        win::SetMenuItemInfo(Menu, static_cast<win::UINT>(pos), win::TRUE, &info);
      }
    }
    if (child->Default()) win::SetMenuDefaultItem(Menu, static_cast<win::UINT>(win::GetMenuItemCount(Menu) - 1), win::TRUE);
  }
}

// A main menu with items of its own becomes the window's bar at once. Other menus just remember
// the window, which Popup uses as the owner.
void TMenu::SetWindowHandle(win::HWND Value) {
  FWindowHandle = Value;
  if (FWindowHandle && dynamic_cast<TMainMenu*>(this) && win::IsWindow(FWindowHandle) && FItems->Count() > 0) {
    win::SetMenu(FWindowHandle, Handle());
    win::DrawMenuBar(FWindowHandle);
    if (auto* form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(FWindowHandle))) form->UpdateMDIMenus();
  }
}

// Searches the whole tree with a list of items still to visit. Hidden and disabled items are found
// too; Click is what refuses a disabled one.
TMenuItem* TMenu::FindItemByCommand(win::UINT ACommand) const {
  if (ACommand == 0) return nullptr;
  std::vector<TMenuItem*> pending{FItems};
  while (!pending.empty()) {
    TMenuItem* item = pending.back();
    pending.pop_back();
    if (item != FItems && item->Command() == ACommand) return item;
    for (TMenuItem* child : item->FItems) pending.push_back(child);
  }
  return nullptr;
}

bool TMenu::DispatchCommand(win::UINT ACommand) {
  TMenuItem* item = FindItemByCommand(ACommand);
  // Merged items appear in this bar but stay in their own menu's tree, so that tree is searched
  // when this one has no match.
  if (auto* main = dynamic_cast<TMainMenu*>(this); !item && main && main->Merged())
    item = main->Merged()->FindItemByCommand(ACommand);
  if (!item) return false;
  item->Click();
  return true;
}

void TMenu::GetChildren(TGetChildProc Proc, TComponent* Root) { FItems->GetChildren(Proc, Root); }

TMenuItem* TMenu::FindItemByShortCut(TShortCut ShortCut) const {
  if (ShortCut == 0) return nullptr;
  std::vector<TMenuItem*> pending{FItems};
  while (!pending.empty()) {
    TMenuItem* item = pending.back();
    pending.pop_back();
    if (item != FItems && item->ShortCut() == ShortCut) return item;
    // Pushed in reverse so that they are taken off in menu order: if two items share a shortcut,
    // the upper one is found, and a submenu's items come before the next sibling.
    for (auto it = item->FItems.rbegin(); it != item->FItems.rend(); ++it) pending.push_back(*it);
  }
  return nullptr;
}

bool TMenu::IsShortCut(const TMessage& Message) {
  TShortCut sc = ShortCutFromMessage(Message);
  TMenuItem* item = FindItemByShortCut(sc);
  if (!item) return false;
  // Actions decide their items' state first; a shortcut of a hidden or disabled item, or of one
  // inside a hidden or disabled submenu, does nothing.
  for (TMenuItem* p = item; p; p = p->Parent()) p->InitiateAction();
  // Checked only after the actions were updated, as they may just have changed these states. The
  // root is left out because it is never shown itself.
  for (TMenuItem* p = item; p && p != FItems; p = p->Parent())
    if (!p->Enabled() || !p->Visible()) return false;
  item->Click();
  return true;
}

void TMainMenu::DeclareProperties(TPropTable& t) {
  t.Add("AutoMerge", &TMainMenu::AutoMerge, &TMainMenu::SetAutoMerge).SetDefault(false);
}

// ---- TPopupMenu ------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

// Withdraws the free notification, so the component does not go on to notify a menu that no longer
// exists.
TPopupMenu::~TPopupMenu() { SetPopupComponent(nullptr); }

void TPopupMenu::DeclareProperties(TPropTable& t) {
  t.Add("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).SetDefault(paLeft);
  t.Add("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).SetDefault(true);
  t.Add("OnPopup", &TPopupMenu::OnPopup);
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (Value == FPopupComponent) return;
  if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  if (FPopupComponent) FPopupComponent->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup(TObject* Sender) {
  if (OnPopup) OnPopup(Sender);
}

// The order matters: the point is stored before OnPopup runs, the handler may change items, the
// actions then update the top-level ones, and only after that does Handle build or reuse the menu.
// The call returns when the menu has closed and the chosen item has run.
void TPopupMenu::Popup(int X, int Y) {
  FPopupPoint = {X, Y};
  DoPopup(this);
  for (int i = 0; i < Items()->Count(); ++i) Items()->Items(i)->InitiateAction();
  // Indexed by FAlignment, so the entries must stand in the order of the enumeration's values.
  static const win::UINT alignments[] = {win::TPM_LEFTALIGN, win::TPM_RIGHTALIGN, win::TPM_CENTERALIGN};
  win::HWND owner = WindowHandle() && win::IsWindow(WindowHandle()) ? WindowHandle() : PopupOwnerWindow();
  // TPM_RETURNCMD makes the call return the chosen command instead of sending it to the owner. A
  // menu closed without a choice returns 0, for which DispatchCommand finds no item.
  win::UINT cmd = static_cast<win::UINT>(win::TrackPopupMenu(
      Handle(), alignments[FAlignment] | win::TPM_RIGHTBUTTON | win::TPM_RETURNCMD, X, Y, 0, owner, nullptr));
  // The chosen item runs after the menu has closed, as a command from the menu would.
  DispatchCommand(cmd);
}

namespace {

// Form descriptions name these classes; the reader finds them here.
const bool kMenusRegistered = [] {
  // Runs during static initialisation; the constant exists only to carry the call.
  RegisterClassesOf<TMainMenu, TPopupMenu, TMenuItem>();
  return true;
}();

}  // namespace
