/*
 * Implements the command behind the entries on bars and in menus: one item holds caption, state,
 * glyphs and click handler, its links place it on bars, and a link's control shows it there. A
 * setter stores the value and then tells the controls through ForEachControl or rebuilds the bars
 * through RecalcParents. An attached action feeds values in through the action link, which
 * overwrites just those the item still shares with it. Styles are observed by a slot table that
 * sums up changes as paint or layout work. A click passes the manager first, then goes to the
 * item's own handler or to the action; either may free the item, which later steps have to allow
 * for.
 */
#include "ui/bars/BarItem.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/Forms.h"
#include "platform/classes/SysUtils.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarScreenTips.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/text/Accelerators.h"
#include "ui/foundation/core/ObjectLinks.h"

using namespace win;
using namespace dxBarStrs;

// Empty until some other code sets it; DrawCustomizationEntry draws nothing as long as it is.
TdxBarCustomizationEntryPainter dxBarCustomizationEntryPainter;

namespace {

// Releases what a step took also when the step fails.
template <class F>
struct Finally {
  // Runs f when the scope is left, by return or by exception. Destructors are noexcept by default,
  // so an exception that escapes f ends the program, and a copy of the object would run f a second
  // time.
  F f;
  ~Finally() { f(); }
};
template <class F>
Finally(F) -> Finally<F>;

// At most Count characters of Text.
String FirstCharacters(const String& Text, std::size_t Count) {
  // Text is UTF-8. The inner loop takes a lead byte and then its continuation bytes, whose top two
  // bits are 10, so no character is cut in half. For the bytes 61 C3 A9 a Count of 1 gives one
  // byte and a Count of 2 gives all three.
  std::size_t i = 0;
  for (std::size_t n = 0; i < Text.size() && n < Count; ++n)
    do ++i;
    while (i < Text.size() && (static_cast<unsigned char>(Text[i]) & 0xC0) == 0x80);
  return Text.substr(0, i);
}

// The form (or other top component) whose handlers a component's events are bound by name in.
TComponent* HandlerRoot(TComponent* C) {
  while (C && C->Owner() && C->Owner() != Application) C = C->Owner();
  // The walk stops below Application, so a form owned by it is returned itself. Null gives null.
  return C;
}

}  // namespace

// ---- TdxBarItemStylesData ------------------------------------------------------------------------

TdxBarItemStylesData::TdxBarItemStylesData(TPersistent* AOwner, int ACount,
                                           TEvent<void(TdxBarItemStyleChange)> AOnChange)
    : TcxInterfacedPersistent(AOwner), FSlots(static_cast<std::size_t>(ACount)), FOnChange(std::move(AOnChange)) {}

// A style may sit in several slots but is registered once. All its slots are emptied before the
// one unregistration, so the outer loop doesn't meet it again. FDestroying keeps EndChange from
// calling the owner meanwhile.
TdxBarItemStylesData::~TdxBarItemStylesData() {
  FDestroying = true;
  for (Slot& slot : FSlots)
    if (slot.Style) {
      TcxStyle* style = slot.Style;
      for (Slot& other : FSlots)
        if (other.Style == style) other.Style = nullptr;
      style->UnregisterObserver(this);
    }
}

// Decides about registration: a style is observed exactly while at least one slot holds it.
bool TdxBarItemStylesData::Holds(TcxStyle* Style) const {
  return std::any_of(FSlots.begin(), FSlots.end(), [Style](const Slot& s) { return s.Style == Style; });
}

// The order keeps one registration per style. Holds(Value) is asked before the slot takes the new
// style, and Holds(old) after the slot has let go of the old one. With S in slots 0 and 1,
// clearing slot 0 leaves S registered because slot 1 still holds it. An index out of range throws
// from at(), a negative one too, as the cast makes it huge.
void TdxBarItemStylesData::SetStyles(int Index, TcxStyle* Value) {
  Slot& slot = FSlots.at(static_cast<std::size_t>(Index));
  if (slot.Style == Value) return;
  TcxStyle* old = slot.Style;
  if (Value && !Holds(Value)) Value->RegisterObserver(this);
  slot.Style = Value;
  if (old && !Holds(old)) old->UnregisterObserver(this);
  BeginChange();
  Finally done{[this] { EndChange(); }};
  Examine(slot);
}

// Copies the values because a style is altered in place: when the notice arrives the old ones are
// gone from it. No style gives an empty snapshot, so that clearing a slot compares as its assigned
// values going away.
TdxBarItemStylesData::Snapshot TdxBarItemStylesData::Take(TcxStyle* Style) {
  Snapshot s;
  if (!Style) return s;
  s.Assigned = Style->AssignedValues();
  s.Color = Style->Color();
  s.TextColor = Style->TextColor();
  TFont* f = Style->Font();
  s.FontHeight = f->Height();
  s.FontPitch = f->Pitch();
  s.FontStyle = f->Style();
  s.FontCharset = f->Charset();
  // Font names count up to 31 characters, as the system keeps them.
  s.FontName = FirstCharacters(f->Name(), 31);
  return s;
}

// A value counts as different when just one side assigns it, or when both do and the contents
// differ; values that neither assigns are ignored. The font is tested first since a layout change
// covers painting as well. Colours are compared as RGB, so a system colour and the same colour
// given by number are equal.
TdxBarItemStyleChange TdxBarItemStylesData::Compare(const Snapshot& Old, const Snapshot& New) {
  auto differs = [&](TcxStyleValue v, bool sameValue) {
    bool a = Old.Assigned.Contains(v), b = New.Assigned.Contains(v);
    return a != b || (a && b && !sameValue);
  };
  bool sameFont = Old.FontHeight == New.FontHeight && Old.FontPitch == New.FontPitch &&
                  Old.FontStyle == New.FontStyle && Old.FontCharset == New.FontCharset && Old.FontName == New.FontName;
  if (differs(svFont, sameFont)) return iscLayout;
  if (differs(svColor, ColorToRGB(Old.Color) == ColorToRGB(New.Color)) ||
      differs(svTextColor, ColorToRGB(Old.TextColor) == ColorToRGB(New.TextColor)))
    return iscPaint;
  return iscNone;
}

// Compares with what was last seen in this slot, then remembers the present values, so the same
// change is not noted twice.
void TdxBarItemStylesData::Examine(Slot& ASlot) {
  Snapshot now = Take(ASlot.Style);
  Note(Compare(ASlot.Seen, now));
  ASlot.Seen = now;
}

// Keeps the strongest change of the group; this relies on the enum being ordered from no change up
// to layout.
void TdxBarItemStylesData::Note(TdxBarItemStyleChange Change) {
  if (Change > FPending) FPending = Change;
}

// Calls may nest, and just the outermost one reports. If a style in two slots gets another font,
// both slots note a layout change and the owner hears of it once. FPending is cleared before the
// callback, so changes made inside the callback start a group of their own.
void TdxBarItemStylesData::EndChange() {
  if (--FChangeLevel > 0) return;
  TdxBarItemStyleChange change = FPending;
  FPending = iscNone;
  if (change != iscNone && !FDestroying && FOnChange) FOnChange(change);
}

void TdxBarItemStylesData::StyleChanged(TcxCustomStyle* Sender) {
  BeginChange();
  Finally done{[this] { EndChange(); }};
  for (Slot& slot : FSlots)
    if (slot.Style == Sender) Examine(slot);
}

// The slot is emptied before Examine, which therefore sees the values disappear. The report to the
// owner comes from the Finally at the end of the scope, after the observer has been unregistered.
void TdxBarItemStylesData::StyleRemoved(TcxCustomStyle* Sender) {
  BeginChange();
  Finally done{[this] { EndChange(); }};
  for (Slot& slot : FSlots)
    if (slot.Style == Sender) {
      slot.Style = nullptr;
      Examine(slot);
    }
  Sender->UnregisterObserver(this);
}

// Takes over just what the style assigns; the rest keeps the initial state of the result, as does
// an empty slot.
TdxBarItemStyleValues TdxBarItemStylesData::Values(int Index) const {
  TdxBarItemStyleValues v;
  TcxStyle* style = Styles(Index);
  if (!style) return v;
  TcxStyleValues a = style->AssignedValues();
  if (a.Contains(svBitmap)) v.Bitmap = style->Bitmap();
  if (a.Contains(svColor)) v.Color = style->Color();
  if (a.Contains(svFont)) v.Font = style->Font();
  if (a.Contains(svTextColor)) v.TextColor = style->TextColor();
  return v;
}

// ---- TdxBarItemActionLink ------------------------------------------------------------------------

void TdxBarItemActionLink::AssignClient(TObject* AClient) {
  // A client of another class is refused here, which lets the methods below use FClient without a
  // test.
  FClient = dynamic_cast<TdxBarItem*>(AClient);
  if (!FClient) RaiseInvalidCast();
}

// An item's property follows the action as long as both have the same value; once the item gets a
// value of its own, later changes of the action pass it by. The setters below make this test
// first, so they have to be called while the action still holds its old value.
bool TdxBarItemActionLink::IsCaptionLinked() {
  auto* a = CustomAction();
  return TActionLink::IsCaptionLinked() && a && FClient->Caption() == a->Caption();
}
bool TdxBarItemActionLink::IsCheckedLinked() {
  auto* a = CustomAction();
  return TActionLink::IsCheckedLinked() && a && FClient->HasDown() && FClient->ActionDown() == a->Checked();
}
bool TdxBarItemActionLink::IsEnabledLinked() {
  auto* a = CustomAction();
  return TActionLink::IsEnabledLinked() && a && FClient->Enabled() == a->Enabled();
}
bool TdxBarItemActionLink::IsHelpContextLinked() {
  auto* a = CustomAction();
  return TActionLink::IsHelpContextLinked() && a && FClient->HelpContext() == a->HelpContext();
}
bool TdxBarItemActionLink::IsHintLinked() {
  auto* a = CustomAction();
  // A hint that merely repeats the caption counts as linked too, so the action's hint may replace
  // it.
  return TActionLink::IsHintLinked() && a && (FClient->Hint() == a->Hint() || FClient->HintMatchesCaption());
}
bool TdxBarItemActionLink::IsImageIndexLinked() {
  auto* a = CustomAction();
  return TActionLink::IsImageIndexLinked() && a && FClient->ActionImageIndex() == a->ImageIndex();
}
bool TdxBarItemActionLink::IsShortCutLinked() {
  auto* a = CustomAction();
  return TActionLink::IsShortCutLinked() && a && FClient->ShortCut() == a->ShortCut();
}
bool TdxBarItemActionLink::IsVisibleLinked() {
  auto* a = CustomAction();
  // ivInCustomizing equals neither of the two values, so an item in that state is never linked and
  // the action can't change its visibility.
  return TActionLink::IsVisibleLinked() && a && FClient->Visible() == (a->Visible() ? ivAlways : ivNever);
}
bool TdxBarItemActionLink::IsOnExecuteLinked() {
  return TBasicActionLink::IsOnExecuteLinked() && FClient->SameHandlerAsAction();
}

void TdxBarItemActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TdxBarItemActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FClient->SetActionDown(Value);
}
void TdxBarItemActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TdxBarItemActionLink::SetHelpContext(int Value) {
  // Written to the field directly, as the hint below is: no control is told of either.
  if (IsHelpContextLinked()) FClient->FHelpContext = Value;
}
void TdxBarItemActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->FHint = Value;
}
void TdxBarItemActionLink::SetImageIndex(int Value) {
  if (IsImageIndexLinked()) FClient->SetActionImageIndex(Value);
}
void TdxBarItemActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->SetShortCut(Value);
}
void TdxBarItemActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value ? ivAlways : ivNever);
}
// The item records the version the action is about to reach. If the action stands at 4, then 5 is
// recorded, and SameHandlerAsAction matches again as soon as the action has counted up.
void TdxBarItemActionLink::SetOnExecute(const TNotifyEvent& Value) {
  // The action counts this replacement once all its links have it.
  if (IsOnExecuteLinked()) FClient->TakeOnClickFromAction(Value, Action(), Action()->OnExecuteVersion() + 1);
}

// ---- TdxBarItem: life ----------------------------------------------------------------------------

TdxBarItem::TdxBarItem(TComponent* AOwner) : TdxBarComponent(AOwner) {
  // The manager: the owner itself, else the owner's manager, else the first one alive.
  TdxBarManager* manager = dynamic_cast<TdxBarManager*>(AOwner);
  if (!manager && AOwner) manager = FindManagerOf(AOwner);
  if (!manager && BarManagers && BarManagers->Count() > 0) manager = BarManagers->Managers(0);
  SetBarManagerReference(manager);
  if (manager) manager->AddItem(this);
  FStyles = new TdxBarItemStylesData(this, StyleCount(), [this](TdxBarItemStyleChange c) { StyleChanged(c); });
  FGlyph = new TBitmap;
  FGlyph->OnChange = [this](TObject*) { GlyphChanged(); };
  FLargeGlyph = new TBitmap;
  FLargeGlyph->OnChange = [this](TObject*) { LargeGlyphChanged(); };
}

// The order matters. OnDestroy runs while links, styles and glyphs still exist, and from a copy,
// since the handler may reassign the event. The links go before the glyphs their controls may
// draw. Object links are invalidated at the end, which is how Click learns that the item is gone.
TdxBarItem::~TdxBarItem() {
  Destroying();
  if (OnDestroy) {
    auto handler = OnDestroy;
    handler(this);
  }
  DeleteAllLinks();
  delete FStyles;
  FStyles = nullptr;
  FActionLink.reset();
  delete FGlyph;
  delete FLargeGlyph;
  if (FScreenTip) FScreenTip->RemoveFreeNotification(this);
  InvalidateObjectLinks(this);
}

// The Stored conditions leave out values that come from the action: they are linked, and Loaded
// fetches them again from there.
void TdxBarItem::DeclareProperties(TPropTable& t) {
  t.Add("Action", &TdxBarItem::Action, &TdxBarItem::SetAction);
  t.Add("Align", &TdxBarItem::Align, &TdxBarItem::SetAlign).SetDefault(iaLeft);
  t.Add("Caption", &TdxBarItem::Caption, &TdxBarItem::SetCaption).Stored(&TdxBarItem::IsCaptionStored);
  t.Add("Category", &TdxBarItem::Category, &TdxBarItem::SetCategory);
  t.Add("Description", &TdxBarItem::Description, &TdxBarItem::SetDescription);
  t.Add("Enabled", &TdxBarItem::Enabled, &TdxBarItem::SetEnabled)
      .SetDefault(true)
      .Stored(&TdxBarItem::IsEnabledStored);
  t.Add("HelpContext", &TdxBarItem::HelpContext, &TdxBarItem::SetHelpContext)
      .SetDefault(0)
      .Stored(&TdxBarItem::IsHelpContextStored);
  t.Add("Hint", &TdxBarItem::Hint, &TdxBarItem::SetHint).Stored(&TdxBarItem::IsHintStored);
  t.Add("KeyTip", &TdxBarItem::KeyTip, &TdxBarItem::SetKeyTip);
  t.Add("MergeKind", &TdxBarItem::MergeKind, &TdxBarItem::SetMergeKind).SetDefault(mkAdd);
  t.Add("MergeOrder", &TdxBarItem::MergeOrder, &TdxBarItem::SetMergeOrder).SetDefault(0);
  t.Add("Style", &TdxBarItem::Style, &TdxBarItem::SetStyle);
  t.Add("ScreenTip", &TdxBarItem::ScreenTip, &TdxBarItem::SetScreenTip);
  t.Add("Visible", &TdxBarItem::Visible, &TdxBarItem::SetVisible).Stored(&TdxBarItem::IsVisibleStored);
  t.Add("OnDestroy", &TdxBarItem::OnDestroy);
}

// The item leaves the old manager while it still refers to it, and joins the new one once the
// reference has been switched.
void TdxBarItem::SetBarManager(TdxBarManager* Value) {
  if (Value == BarManager()) return;
  if (BarManager()) BarManager()->RemoveItem(this);
  SetBarManagerReference(Value);
  if (Value) Value->AddItem(this);
}

// The manager's state decides; the item's own flag is used just when there is no manager.
bool TdxBarItem::IsDesigningNow() const {
  return BarManager() ? BarManager()->IsDesigning() : HasState(csDesigning);
}

// Clears the pointers that would otherwise dangle. An action that goes away is detached by
// SetAction, and the item keeps the values it had taken from it.
void TdxBarItem::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FScreenTip) FScreenTip = nullptr;
  if (FActionLink && AComponent == FActionLink->Action()) SetAction(nullptr);
}

void TdxBarItem::SetReference(bool Enable) {
  TdxBarComponent::SetReference(Enable);
  // An item that has no name yet at design time is not reported.
  if (Enable && !(IsDesigningNow() && Name().empty())) Changed(false);
}

// The manager is set before the inherited call reads the properties, so that their setters already
// work against the right one.
void TdxBarItem::ReadState(TReader* Reader) {
  if (auto* manager = dynamic_cast<TdxBarManager*>(Reader->Parent())) {
    SetBarManager(manager);
    BarManagerChanged();
  }
  TdxBarComponent::ReadState(Reader);
}

void TdxBarItem::Loaded() {
  TdxBarComponent::Loaded();
  // Defaults only: values read from the form win over those of the action, which fills what was
  // left unset.
  if (TBasicAction* action = Action()) ApplyActionProperties(action, true);
  if (OnLoaded) OnLoaded(this);
}

// An item with a negative category reports no parent.
TComponent* TdxBarItem::GetParentComponent() { return FCategory >= 0 ? BarManager() : nullptr; }

void TdxBarItem::SetParentComponent(TComponent* Value) {
  // During loading the manager comes from ReadState instead.
  if (IsLoadingNow()) return;
  auto* manager = dynamic_cast<TdxBarManager*>(Value);
  if (!manager) return;
  SetBarManager(manager);
  BarManagerChanged();
}

// ---- links ---------------------------------------------------------------------------------------

void TdxBarItem::AddLink(TdxBarItemLink* Link) { FLinks.push_back(Link); }

// FClickedLink must not outlive the link it points to.
void TdxBarItem::RemoveLink(TdxBarItemLink* Link) {
  std::erase(FLinks, Link);
  if (FClickedLink == Link) FClickedLink = nullptr;
}

TdxBarItemLink* TdxBarItem::Links(int Index) const {
  return Index >= 0 && Index < LinkCount() ? FLinks[static_cast<std::size_t>(Index)] : nullptr;
}

// The link whose control is the current one on an active bar; null when there is none.
TdxBarItemLink* TdxBarItem::ActiveLink() const {
  for (TdxBarItemLink* link : FLinks) {
    TdxBarItemControl* c = link->Control();
    if (c && c->Parent() && c->Parent()->IsActive() && c->Parent()->CurrentControl() == c) return link;
  }
  return nullptr;
}

// The designer's selection decides, its earliest entry that is one of this item's links. Without a
// match the first link stands in, so null is returned just for an item that has no links.
TdxBarItemLink* TdxBarItem::SelectedLink() const {
  if (FLinks.empty()) return nullptr;
  if (BarManager() && BarManager()->Designer()) {
    TList selection;
    BarManager()->GetSelection(&selection);
    for (int i = 0; i < selection.Count(); ++i)
      for (TdxBarItemLink* link : FLinks)
        if (selection.Items(i) == link) return link;
  }
  return FLinks.front();
}

// The manager is locked when at least one link sits on a toolbar, so that the bars are updated
// once and not after every deletion. No lock is taken if the manager is being destroyed or is
// locked already.
void TdxBarItem::DeleteAllLinks() {
  if (FLinks.empty()) return;
  TdxBarManager* manager = BarManager();
  bool lock = false;
  if (manager && !manager->IsDestroying() && !manager->IsLocked())
    for (TdxBarItemLink* link : FLinks)
      if (link->Control() && link->Control()->Parent() && link->Control()->Parent()->BarKind() == dxBarKindToolbar) {
        lock = true;
        break;
      }
  if (lock) manager->BeginUpdate();
  Finally unlock{[&] {
    if (lock) manager->EndUpdate();
  }};
  // Each pass has to shrink FLinks, or the loop would not end: both deleting the link and taking
  // its item away must lead to RemoveLink.
  while (!FLinks.empty()) {
    TdxBarItemLink* link = FLinks.back();
    // A link outside any collection belongs to whoever made it: it only lets go of the item.
    if (link->Links())
      delete link;
    else
      link->SetItem(nullptr);
  }
}

// Calls f for the controls that exist now, leaving out links for which Skip is true. The loop runs
// over a copy because f may rebuild a bar and thereby change FLinks. The copy holds bare pointers,
// so f must not free a link that is still to come.
template <class F>
void TdxBarItem::ForEachControl(F f, bool (TdxBarItemLink::*Skip)() const) {
  for (TdxBarItemLink* link : std::vector<TdxBarItemLink*>(FLinks)) {
    if (Skip && (link->*Skip)()) continue;
    if (TdxBarItemControl* c = link->Control()) f(c);
  }
}

// ---- notices -------------------------------------------------------------------------------------

void TdxBarItem::CaptionChanged() {
  // Links with a caption of their own don't show the item's, so their controls are left alone.
  // Glyph and width changes work the same way.
  ForEachControl([](TdxBarItemControl* c) { c->CaptionChanged(); }, &TdxBarItemLink::HasUserCaption);
  Changed(false);
}

void TdxBarItem::EnabledChanged() {
  ForEachControl([](TdxBarItemControl* c) {
    // The cached image goes first; otherwise the control could paint the old look again while
    // handling the notice.
    c->DropImageCache(false);
    c->EnabledChanged();
  });
}

void TdxBarItem::GlyphChanged() {
  ForEachControl(
      [](TdxBarItemControl* c) {
        c->DropImageCache(true);
        c->GlyphChanged();
      },
      &TdxBarItemLink::HasUserGlyph);
  Changed(false);
}

void TdxBarItem::HotGlyphChanged() {
  ForEachControl([](TdxBarItemControl* c) {
    c->DropImageCache(false);
    c->HotGlyphChanged();
  });
}

void TdxBarItem::LargeGlyphChanged() {
  ForEachControl([](TdxBarItemControl* c) {
    c->DropImageCache(true);
    c->LargeGlyphChanged();
  });
  Changed(false);
}

void TdxBarItem::WidthChanged() {
  ForEachControl([](TdxBarItemControl* c) { c->WidthChanged(); }, &TdxBarItemLink::HasUserWidth);
}

void TdxBarItem::ShortCutChanged() {
  // Toolbars are not rebuilt for a new shortcut, just the kinds of bar in the menu mask.
  RecalcParents(dxBarMenusOnly);
  Changed(false);
}

void TdxBarItem::RefreshControlLayouts() {
  ForEachControl([](TdxBarItemControl* c) {
    c->CalcPartRects();
    c->Invalidate();
  });
}

void TdxBarItem::RefreshControls() {
  ForEachControl([](TdxBarItemControl* c) {
    TCustomdxBarControl* bar = c->Parent();
    // The current control of an active bar is passed over here.
    if (bar && bar->IsActive() && bar->CurrentControl() == c) return;
    c->Invalidate();
  });
}

// AKinds is a bit mask with one bit per bar kind: a bar of kind 2 is rebuilt if the bit of value 4
// is set. As in RefreshControls, a bar is left alone while the item's control is its current one
// and the bar is active, so it isn't rebuilt under the user's hand.
void TdxBarItem::RecalcParents(int AKinds) {
  ForEachControl([AKinds](TdxBarItemControl* c) {
    TCustomdxBarControl* bar = c->Parent();
    if (!bar || (AKinds & (1 << bar->BarKind())) == 0) return;
    if (bar->CurrentControl() == c && bar->IsActive()) return;
    bar->RebuildRecreating();
  });
}

// A layout change replaces the controls and rebuilds their bars, whereas a paint change lets the
// existing controls take the new style and repaint.
void TdxBarItem::StyleChanged(TdxBarItemStyleChange Change) {
  if (HasState(csDestroying)) return;
  if (Change == iscLayout) {
    TdxBarManager* manager = BarManager();
    // Under a locked manager the controls are not recreated; just the request to rebuild the bars
    // is made.
    if (!manager || !manager->IsLocked())
      for (TdxBarItemLink* link : std::vector<TdxBarItemLink*>(FLinks))
        if (link->Control()) link->RecreateControl();
    RecalcParents(dxBarAllKinds);
  } else {
    ForEachControl([](TdxBarItemControl* c) { c->ApplyStyle(); });
    RefreshControls();
  }
}

// ---- property setters ----------------------------------------------------------------------------

void TdxBarItem::SetAlign(TdxBarItemAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  RecalcParents(dxBarAllKinds);
}

// Removes the first ampersand and the first three dots and nothing more: "S&ave As..." becomes
// "Save As".
String TdxBarItem::StrippedCaption() const {
  String s = FCaption;
  if (auto p = s.find('&'); p != String::npos) s.erase(p, 1);
  if (auto p = s.find("..."); p != String::npos) s.erase(p, 3);
  return s;
}

// Just the part of the hint before the bar character counts. The hint "Open|Opens a file" matches
// the caption "&Open...".
bool TdxBarItem::HintMatchesCaption() const {
  String hint = Hint();
  return hint.substr(0, hint.find('|')) == StrippedCaption();
}

void TdxBarItem::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  // Has to be found out before FCaption changes, since the hint is compared with the old caption.
  // While an action's properties are applied the hint doesn't follow, as the action brings its
  // own.
  bool follows = !FDefaultsOnly && !InheritsFrom(TCustomdxBarSubItem::StaticClass()) &&
                 (FHint.empty() || HintMatchesCaption());
  String oldHint = FHint;
  FCaption = Value;
  if (IsLoadingNow()) return;
  if (follows) {
    auto bar = oldHint.find('|');
    // Replaces the short part and keeps the long one. If the caption goes from "&Open..." to
    // "&Load", the hint "Open|Opens a file" becomes "Load|Opens a file".
    FHint = bar == String::npos ? StrippedCaption() : StrippedCaption() + oldHint.substr(bar);
  }
  CaptionChanged();
}

void TdxBarItem::SetCategory(int Value) {
  // A value being read is stored unchecked and the item keeps its place in the list. Later calls
  // ignore an index outside the manager's categories.
  if (IsLoadingNow()) {
    FCategory = Value;
    return;
  }
  TdxBarManager* manager = BarManager();
  if (!manager || Value < 0 || Value >= manager->Categories()->Count()) return;
  TdxBarComponentList* items = manager->ItemList();
  int self = items->IndexOf(this);
  int last = -1;
  // Looks for the last other item of the new category; this item is to stand right behind it. If
  // there is none, the item keeps its place.
  for (int i = items->Count() - 1; i >= 0; --i) {
    auto* item = static_cast<TdxBarItem*>(items->Items(i));
    if (item != this && item->Category() == Value) {
      last = i;
      break;
    }
  }
  if (last >= 0 && self >= 0) {
    // The list takes the item out before it puts it back.
    int target = self < last ? last : last + 1;
    if (target != self) items->Move(self, target);
    manager->DesignerModified();
  }
  FCategory = Value;
  Changed(true);
}

void TdxBarItem::SetDescription(const String& Value) {
  if (Value == FDescription) return;
  FDescription = Value;
  Changed(false);
}

// While the user customizes at run time, items with a category report themselves as enabled
// whatever their stored state is.
bool TdxBarItem::Enabled() const {
  TdxBarManager* manager = BarManager();
  if (manager && manager->IsCustomizing() && !manager->IsDesigning() && FCategory >= 0) return true;
  return TdxBarComponent::Enabled();
}

void TdxBarItem::SetEnabled(bool Value) {
  // Compares with the stored state: the accessor answers true during customizing and would hide a
  // real change.
  if (Value == TdxBarComponent::Enabled()) return;
  TdxBarComponent::SetEnabled(Value);
  if (!IsLoadingNow()) EnabledChanged();
}

void TdxBarItem::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  GlyphChanged();
}

void TdxBarItem::SetLargeImageIndex(int Value) {
  if (Value == FLargeImageIndex) return;
  FLargeImageIndex = Value;
  LargeGlyphChanged();
}

void TdxBarItem::SetPaintStyle(TdxBarPaintStyle Value) {
  if (Value == FPaintStyle) return;
  FPaintStyle = Value;
  if (!IsLoadingNow()) PaintStyleChanged();
}

void TdxBarItem::SetShortCut(TShortCut Value) {
  if (Value == FShortCut) return;
  FShortCut = Value;
  if (!IsLoadingNow()) ShortCutChanged();
}

// The free notification is what lets Notification clear the pointer when the screen tip is
// destroyed first, so it has to move along with the reference.
void TdxBarItem::SetScreenTip(TdxBarScreenTip* Value) {
  if (Value == FScreenTip) return;
  if (FScreenTip) FScreenTip->RemoveFreeNotification(this);
  FScreenTip = Value;
  if (Value) Value->FreeNotification(this);
}

void TdxBarItem::SetWidth(int Value) {
  // A negative width is ignored; zero is accepted.
  if (Value < 0 || Value == FWidth) return;
  FWidth = Value;
  WidthChanged();
}

void TdxBarItem::SetVisible(TdxBarItemVisible Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  // At design time the value is just stored. During loading the links are told only if the manager
  // itself is loading.
  if (IsDesigningNow()) return;
  TdxBarManager* manager = BarManager();
  bool managerLoading = manager && (manager->InternalState() & bmsLoading) != 0;
  if (!IsLoadingNow() || managerLoading) VisibleChanged();
}

// The links change under one update lock, over a copy of the list. The change is reported after
// the lock is released, and also when a link throws.
void TdxBarItem::VisibleChanged() {
  TdxBarManager* manager = BarManager();
  {
    if (manager) manager->BeginUpdate();
    Finally unlock{[&] {
      if (manager) manager->EndUpdate();
      Changed(false);
    }};
    for (TdxBarItemLink* link : std::vector<TdxBarItemLink*>(FLinks)) link->VisibleChanged();
  }
}

// An ivAlways item without content shows up just while customizing, an ivInCustomizing item also
// just then, and an ivNever item not at all.
bool TdxBarItem::IsVisibleNow() const {
  TdxBarManager* manager = BarManager();
  bool customizing = manager && manager->InCustomizing();
  // Through the accessor: an item that shows another (the application menu's buttons) takes its visibility.
  const TdxBarItemVisible visible = Visible();
  return (visible == ivAlways && (HasContent() || customizing)) || (visible == ivInCustomizing && customizing);
}

void TdxBarItem::SetOnClick(TNotifyEvent Value) {
  FOnClick = std::move(Value);
  // A handler set this way no longer counts as the action's, even if it does the same.
  FOnClickSource = nullptr;
  // A name read from a form is recorded after this; one given in code leaves none.
  SetEventHandlerName("OnClick", String());
}

// SetOnClick clears the source, so source and version have to be recorded after it.
void TdxBarItem::TakeOnClickFromAction(const TNotifyEvent& Value, TBasicAction* AAction, std::uint32_t AVersion) {
  SetOnClick(Value);
  FOnClickSource = AAction;
  FOnClickVersion = AVersion;
}

// Two ways to recognise the action's handler. Either it was taken from the action and the action's
// version hasn't moved on since, or both events were bound by the same name within the same form.
// If either side has no handler the answer is false.
bool TdxBarItem::SameHandlerAsAction() const {
  TBasicAction* action = Action();
  if (!action || !FOnClick || !action->OnExecute()) return false;
  if (FOnClickSource == action && FOnClickVersion == action->OnExecuteVersion()) return true;
  String mine = EventHandlerName("OnClick");
  return !mine.empty() && mine == action->EventHandlerName("OnExecute") &&
         HandlerRoot(const_cast<TdxBarItem*>(this)) == HandlerRoot(action);
}

// ---- clicks and shortcuts ------------------------------------------------------------------------

void TdxBarItem::Click() {
  if (!Enabled()) return;
  if (TdxBarManager* manager = BarManager()) {
    // OnClickItem may free the item.
    TcxObjectLink* alive = CreateObjectLink(this);
    manager->DoClickItem(this);
    bool gone = !alive->LinkedObject;
    // The object link is freed whether or not the item survived. If the item is gone, no member
    // may be touched after this.
    FreeObjectLink(alive);
    if (gone) return;
  }
  FireClick();
}

// A handler the item shares with its action is run through the action, so that it doesn't run
// twice. A handler of the item's own takes the place of the action. At design time the action is
// not executed.
void TdxBarItem::FireClick() {
  if (FOnClick && (!Action() || !SameHandlerAsAction())) {
    auto handler = FOnClick;  // the handler may free the item
    handler(this);
  } else if (!IsDesigningNow() && FActionLink) {
    FActionLink->Execute(this);
  }
}

void TdxBarItem::ClickFromKeyboard() {
  if (ClicksDirectly()) Click();
}

bool TdxBarItem::HandleShortCut(TShortCut AShortCut) {
  if (!Enabled()) return false;
  // Zero means no shortcut and must not match the many items that have none.
  if (ClicksDirectly() && AShortCut == FShortCut && AShortCut != 0) {
    ClickFromKeyboard();
    // The click may have freed the item, so nothing of it is used from here on.
    return true;
  }
  if (TdxBarItemLinks* links = ItemLinks()) return links->OfferShortCut(AShortCut);
  return false;
}

// ---- actions -------------------------------------------------------------------------------------

TBasicAction* TdxBarItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// Removing the action drops the link but leaves the item's values as they are.
void TdxBarItem::SetAction(TBasicAction* Value) {
  if (Value == Action()) return;
  if (!Value) {
    if (FActionLink && FActionLink->Action()) FActionLink->Action()->RemoveFreeNotification(this);
    FActionLink.reset();
    return;
  }
  TdxBarManager* manager = BarManager();
  // The state is taken once, so that lock and unlock stay paired even if the action finishes
  // loading in between.
  bool counted = manager && Value->HasState(csLoading);
  if (counted) manager->LockLoadingActions();
  Finally uncount{[&] {
    if (counted) manager->UnlockLoadingActions();
  }};
  if (!FActionLink) FActionLink = std::make_unique<TdxBarItemActionLink>(this);
  if (FActionLink->Action()) FActionLink->Action()->RemoveFreeNotification(this);
  FActionLink->SetAction(Value);
  // The link reports changes of the action; a sender that is not the current action is ignored.
  FActionLink->OnChange = [this](TObject* Sender) {
    if (auto* a = dynamic_cast<TBasicAction*>(Sender); a && a == Action()) ApplyActionProperties(a, false);
  };
  // An action that is still loading may not have its values yet, so it just fills gaps now.
  ApplyActionProperties(Value, Value->HasState(csLoading));
  Value->FreeNotification(this);
}

// With ADefaultsOnly a property is taken over just when the item's is still at its unset value:
// empty text, help context 0, image index -1, enabled, always visible. An item that was disabled
// thus stays disabled under an enabled action.
void TdxBarItem::ApplyActionProperties(TBasicAction* AAction, bool ADefaultsOnly) {
  auto* a = dynamic_cast<TCustomAction*>(AAction);
  if (!a) return;
  // Set in both modes, despite its name. Without it SetCaption would write the caption into an
  // empty hint, and the test for an empty hint below would then pass over the action's hint.
  FDefaultsOnly = true;
  Finally clear{[this] { FDefaultsOnly = false; }};
  const bool all = !ADefaultsOnly;
  if (all || FCaption.empty()) SetCaption(a->Caption());
  if (HasDown() && (all || !ActionDown())) SetActionDown(a->Checked());
  if (all || TdxBarComponent::Enabled()) SetEnabled(a->Enabled());
  if (all || FHelpContext == 0) FHelpContext = a->HelpContext();
  if (all || FHint.empty()) FHint = a->Hint();
  if (all || ActionImageIndex() == -1) SetActionImageIndex(a->ImageIndex());
  if (all || FShortCut == 0) SetShortCut(a->ShortCut());
  if (all || FVisible == ivAlways) SetVisible(a->Visible() ? ivAlways : ivNever);
  if (all || !FOnClick) TakeOnClickFromAction(a->OnExecute(), a, a->OnExecuteVersion());
}

bool TdxBarItem::IsCaptionStored() const { return !(FActionLink && FActionLink->IsCaptionLinked()); }
bool TdxBarItem::IsEnabledStored() const { return !(FActionLink && FActionLink->IsEnabledLinked()); }
bool TdxBarItem::IsHelpContextStored() const { return !(FActionLink && FActionLink->IsHelpContextLinked()); }
bool TdxBarItem::IsHintStored() const { return !(FActionLink && FActionLink->IsHintLinked()); }
bool TdxBarItem::IsVisibleStored() const { return !(FActionLink && FActionLink->IsVisibleLinked()); }
bool TdxBarItem::IsImageIndexStored() const { return !(FActionLink && FActionLink->IsImageIndexLinked()); }

// Builds a new table, so styles assigned before the call are lost; the count has to be set first.
void TdxBarItem::SetStyleCount(int ACount) {
  if (ACount == FStyles->Count()) return;
  delete FStyles;
  FStyles = new TdxBarItemStylesData(this, ACount, [this](TdxBarItemStyleChange c) { StyleChanged(c); });
}

void TdxBarItem::AssignTo(TPersistent* Dest) {
  auto* a = dynamic_cast<TCustomAction*>(Dest);
  if (!a) {
    TdxBarComponent::AssignTo(Dest);
    return;
  }
  a->SetCaption(Caption());
  if (HasDown()) a->SetChecked(ActionDown());
  a->SetEnabled(Enabled());
  a->SetHelpContext(FHelpContext);
  a->SetHint(Hint());
  a->SetImageIndex(ImageIndex());
  a->SetShortCut(FShortCut);
  // An action knows just visible or not, so for ivInCustomizing its state is left untouched.
  if (FVisible != ivInCustomizing) a->SetVisible(FVisible == ivAlways);
  a->SetOnExecute(FOnClick);
}

void TdxBarItem::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TdxBarItem*>(Source);
  if (!other) {
    TdxBarComponent::Assign(Source);
    return;
  }
  // The action comes first because it writes its values into the item; the setters after it then
  // restore what the source item really has. For the same reason the hint follows the caption,
  // which may rewrite it.
  SetAction(other->Action());
  SetAlign(other->Align());
  SetCaption(other->Caption());
  SetCategory(other->Category());
  SetDescription(other->Description());
  // The stored state, not the accessor, which answers true while customizing.
  SetEnabled(other->TdxBarComponent::Enabled());
  SetHelpContext(other->HelpContext());
  SetHint(other->Hint());
  SetKeyTip(other->KeyTip());
  SetMergeKind(other->MergeKind());
  SetMergeOrder(other->MergeOrder());
  SetStyle(other->Style());
  SetScreenTip(other->ScreenTip());
  SetVisible(other->Visible());
  SetData(other->Data());
  SetGlyph(other->Glyph());
  SetImageIndex(other->ImageIndex());
  SetLargeGlyph(other->LargeGlyph());
  SetLargeImageIndex(other->LargeImageIndex());
  SetShortCut(other->ShortCut());
  SetOnClick(other->OnClick());
  // Copied after SetOnClick, which resets them, so that a handler taken from an action is still
  // recognised as such.
  FOnClickSource = other->FOnClickSource;
  FOnClickVersion = other->FOnClickVersion;
}

// ---- kinds ---------------------------------------------------------------------------------------

bool TdxBarItem::CanPlaceOn(int, TObject*, String& AErrorText) {
  AErrorText.clear();
  return true;
}

// Null when no class registry exists.
TClass TdxBarItem::ControlClass(bool) {
  TdxBarItemList* registry = BarItemClasses();
  return registry ? registry->ControlClassOf(ClassType()) : nullptr;
}

String TdxBarItem::DefaultCaption() const {
  return cxGetResourceString(dxSBAR_NEWITEMCAPTION);
}

TCustomImageList* TdxBarItem::ImageList() const { return BarManager() ? BarManager()->Images() : nullptr; }

// The index has to lie within the list; -1 or an index past the end counts as no image.
bool TdxBarItem::HasListedImage() const {
  TCustomImageList* images = ImageList();
  return images && ImageIndex() >= 0 && ImageIndex() < images->Count();
}

void TdxBarItem::DesignerAction() {
  if (BarManager() && BarManager()->Designer()) BarManager()->Designer()->DesignerAction(this);
}

void TdxBarItem::DrawCustomizationEntry(TCanvas* ACanvas, const RECT& ARect, bool ASelected) {
  if (dxBarCustomizationEntryPainter)
  {
    String caption;
    StripAccelerators(Caption(), false, caption);
    dxBarCustomizationEntryPainter(ACanvas, ARect, ASelected, this, caption, -1);
  }
}

void TdxBarItem::FillCustomizationBackground(TCanvas* ACanvas, const RECT& ARect) {
  ACanvas->Brush()->SetColor(clWindow);
  ACanvas->FillRect(ARect);
}

// ---- design selection ----------------------------------------------------------------------------

TdxBarCustomizationActions TdxBarItem::AvailableActions() {
  TdxBarManager* manager = BarManager();
  // The mask depends on the mode: one value outside design time, and at design time another
  // according to whether the controller has a link being customized.
  if (!manager || !manager->IsDesigning()) return 1049;
  TdxBarDesignController* controller = BarDesignController();
  return controller && controller->CustomizingItemLink ? 7903 : 2;
}

bool TdxBarItem::AllowsDeletion(bool ADeleteItems) {
  // Here just the links would go and the item stays, so the manager isn't asked.
  if (!FLinks.empty() && !ADeleteItems) return true;
  return !BarManager() || BarManager()->CanDeleteComponent(this);
}

// An item without links is deleted itself even when ADeleteItems is false. The caller's reference
// is cleared before the deletion, as the item can't be used afterwards; a refused deletion leaves
// it set.
void TdxBarItem::DeleteSelected(IdxBarSelectableItem*& AReference, bool ADeleteItems) {
  if (ADeleteItems || FLinks.empty()) {
    if (AllowsDeletion(ADeleteItems)) {
      AReference = nullptr;
      delete this;
    }
  } else {
    DeleteAllLinks();
  }
}

void TdxBarItem::ApplyCustomizationAction(int AAction) {
  TdxBarDesignController* controller = BarDesignController();
  TObject* last = controller ? controller->LastSelectedObject : nullptr;
  // Passed on just when the item has a single link, so the target is clear, and when that link is
  // not the last selected object.
  if (FLinks.size() == 1 && FLinks.front() != last) FLinks.front()->ExecuteCommand(AAction);
}

void TdxBarItem::AddMasterObjects(TList* AList) {
  // The test keeps the owner from being listed twice when several items of one manager are asked.
  if (BarManager() && BarManager()->Owner() && AList->IndexOf(BarManager()->Owner()) < 0)
    AList->Add(BarManager()->Owner());
}

void TdxBarItem::NextSelectableObject(IdxBarSelectableItem*& AItem) {
  AItem = nullptr;
  TdxBarItemLink* selected = SelectedLink();
  TdxBarItemLinks* links = selected ? selected->Links() : nullptr;
  if (!links) return;
  int start = links->IndexOf(selected), count = links->Count();
  // Goes round the collection once, starting behind the selected link: with 4 links and start 2 it
  // visits 3, 0 and 1. Links without an item and further links to this item are skipped; if
  // nothing is left, AItem stays null.
  for (int n = 1; n < count; ++n) {
    TdxBarItem* item = links->Items((start + n) % count)->Item();
    if (item && item != this) {
      AItem = item;
      return;
    }
  }
}

TPersistent* TdxBarItem::ParentSelectable() {
  TdxBarItemLink* selected = SelectedLink();
  TdxBarItemLinks* links = selected ? selected->Links() : nullptr;
  return links ? dynamic_cast<TPersistent*>(links->Owner()) : nullptr;
}

int TdxBarItem::SelectionStatus() { return BarManager() ? BarManager()->GetSelectionStatus(this) : 0; }

// Status 1 alone counts as selected.
bool TdxBarItem::IsSelectedInDesigner() { return SelectionStatus() == 1; }

void TdxBarItem::SelectInDesigner(int AOperation) {
  if (BarManager()) BarManager()->SelectComponent(this, AOperation);
}

bool TdxBarItem::SelectParent() {
  TdxBarItemLink* selected = SelectedLink();
  return selected && selected->SelectParent();
}

void TdxBarItem::DesignSelectionChanged() {
  // The controller checks its last selection before the controls repaint.
  if (TdxBarDesignController* controller = BarDesignController()) controller->CheckLastSelected();
  ForEachControl([](TdxBarItemControl* c) { c->Invalidate(); });
}

// ---- the separator -------------------------------------------------------------------------------

void TdxBarSeparator::DeclareProperties(TPropTable& t) {
  t.Add("ShowCaption", &TdxBarSeparator::ShowCaption, &TdxBarSeparator::SetShowCaption).SetDefault(true);
}

void TdxBarSeparator::SetShowCaption(bool Value) {
  if (Value == ShowCaption()) return;
  TdxBarLabel::SetShowCaption(Value);
  // The caption changes the space the separator takes, so its bars are rebuilt, though not while
  // loading.
  if (!IsLoadingNow()) RecalcParents(dxBarAllKinds);
}

bool TdxBarSeparator::CanPlaceOn(int AKind, TObject*, String& AErrorText) {
  AErrorText.clear();
  // Container kind 1 is a menu.
  if (AKind == 1) return true;
  AErrorText = cxGetResourceString(dxSBAR_CANTPLACESEPARATOR);
  return false;
}

String TdxBarSeparator::DefaultCaption() const { return cxGetResourceString(dxSBAR_NEWSEPARATORCAPTION); }

TdxBarCustomizationActions TdxBarSeparator::AvailableActions() {
  // Takes one action away and keeps the rest: a mask of 7903 becomes 3807, while 1049 and 2 don't
  // contain the bit and stay the same.
  return TdxBarLabel::AvailableActions() & ~TdxBarCustomizationActions{0x1000};
}

// ---- what the kinds add to the item's design actions ---------------------------------------------

TdxBarCustomizationActions TCustomdxBarSubItem::AvailableActions() {
  TdxBarCustomizationActions a = TdxBarItem::AvailableActions();
  // Adds one action at design time: 2 becomes 258, and 7903 becomes 8159. Outside design time the
  // item's mask is passed on unchanged.
  if (BarManager() && BarManager()->IsDesigning()) a |= 0x100;
  return a;
}
