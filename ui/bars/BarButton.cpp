/*
 * Keeps the state of buttons apart from the controls that draw them: check state, groups,
 * drop-down menu and images. Setters store the value and then refresh the controls or have the
 * parent bars recalculated, and several skip that while a form loads. A group has no object of its
 * own; buttons find each other by walking the manager's items and comparing FGroupIndex. The large
 * button uses marks set during loading to decide whether its small image index follows the large
 * one. The application menu's item holds a source button and forwards its getters and Click to it.
 */
#include "ui/bars/BarButton.h"

#include "platform/classes/Filer.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/core/Core.h"
#include "ui/foundation/core/ObjectLinks.h"

using namespace dxBarStrs;

namespace {

bool ShowsCaption(TdxBarPaintStyle Style) {
  return Style == TdxBarPaintStyle::psCaption || Style == TdxBarPaintStyle::psCaptionGlyph;
}

// The owner of the link's collection decides: only a TdxBar counts. A null link or one outside a
// collection gives false.
bool IsOnToolbar(const TdxBarItemLink* ALink) {
  TdxBarItemLinks* links = ALink ? ALink->Links() : nullptr;
  return links && dynamic_cast<TdxBar*>(links->OwnerObject());
}

}  // namespace

// ---- TdxBarButton: properties --------------------------------------------------------------------

TdxBarButton::TdxBarButton(TComponent* AOwner) : TdxBarItem(AOwner) { SetUnclickAfterDoingDefault(true); }

void TdxBarButton::DeclareProperties(TPropTable& t) {
  using B = TdxBarButton;
  // Style and group come before Down: both write Down := False.
  t.Add("AllowAllUp", &B::AllowAllUp, &B::SetAllowAllUp).SetDefault(false);
  t.Add("ButtonStyle", &B::ButtonStyle, &B::SetButtonStyle).SetDefault(bsDefault);
  t.Add("CloseSubMenuOnClick", &B::CloseSubMenuOnClick, &B::SetCloseSubMenuOnClick).SetDefault(true);
  t.Add("DropDownEnabled", &B::DropDownEnabled, &B::SetDropDownEnabled).SetDefault(true);
  t.Add("GroupIndex", &B::GroupIndex, &B::SetGroupIndex).SetDefault(0);
  t.Add("Down", &B::Down, &B::SetDown).SetDefault(false).Stored(&B::IsDownStored);
  t.Add("DropDownMenu", &B::DropDownMenu, &B::SetDropDownMenu);
  t.Add("Glyph", &TdxBarItem::Glyph, &TdxBarItem::SetGlyph);
  t.Add("ImageIndex", &TdxBarItem::ImageIndex, &TdxBarItem::SetImageIndex).SetDefault(-1).Stored(&B::IsImageIndexStored);
  t.Add("LargeGlyph", &TdxBarItem::LargeGlyph, &TdxBarItem::SetLargeGlyph);
  t.Add("LargeImageIndex", &TdxBarItem::LargeImageIndex, &TdxBarItem::SetLargeImageIndex).SetDefault(-1);
  t.Add("Lowered", &B::Lowered, &B::SetLowered).SetDefault(false);
  t.Add("PaintStyle", &TdxBarItem::PaintStyle, &TdxBarItem::SetPaintStyle).SetDefault(TdxBarPaintStyle::psStandard);
  t.Add("ShortCut", &TdxBarItem::ShortCut, &TdxBarItem::SetShortCut).SetDefault(0).Stored(&B::IsShortCutStored);
  t.Add("UnclickAfterDoing", &TdxBarItem::UnclickAfterDoing, &TdxBarItem::SetUnclickAfterDoing).SetDefault(true);
  t.Add("OnClick", &TdxBarItem::OnClick, &TdxBarItem::SetOnClick).Stored(&B::IsOnClickStored);
}

// This test and the next two follow one pattern: the value is left out of the form only when an
// action link exists and covers that very property, since the action then supplies it.
bool TdxBarButton::IsDownStored() const { return !(ActionLink() && ActionLink()->IsCheckedLinked()); }
bool TdxBarButton::IsShortCutStored() const { return !(ActionLink() && ActionLink()->IsShortCutLinked()); }
bool TdxBarButton::IsOnClickStored() const { return !(ActionLink() && ActionLink()->IsOnExecuteLinked()); }

void TdxBarButton::SetButtonStyle(TdxBarButtonStyle Value) {
  if (Value == ButtonStyle()) return;
  // The enum's value is the bit pattern itself: bsCheckedDropDown is 3, so both bits are set and
  // IsCheckStyle is true.
  FStyleBits = static_cast<unsigned char>(Value);
  // Runs with the new style in force. A button that has lost the checked style skips the group
  // rule and comes up even as the last one down, while a change from bsChecked to
  // bsCheckedDropDown can leave it down.
  SetDown(false);
  if (!IsLoadingNow()) RecalcParents(dxBarAllKinds);
  Changed(false);
}

void TdxBarButton::SetGroupIndex(int Value) {
  if (Value == FGroupIndex) return;
  // Stored before SetDown, so the button is released under the rules of its new group: when no
  // other button there is down and FAllowAllUp is false, it stays down.
  FGroupIndex = IsCheckStyle() ? Value : 0;
  SetDown(false);
}

// A linear search in which the first match in item order wins. Index 0 would match ungrouped check
// buttons as if they were one group, so SetDown rules it out before calling.
TdxBarButton* TdxBarButton::DownButtonOfGroup() const {
  TdxBarManager* manager = BarManager();
  if (!manager) return nullptr;
  for (int i = 0; i < manager->ItemCount(); ++i) {
    auto* other = dynamic_cast<TdxBarButton*>(manager->Items(i));
    if (other && other != this && other->FGroupIndex == FGroupIndex && other->IsCheckStyle() && other->FDown)
      return other;
  }
  return nullptr;
}

void TdxBarButton::SetDown(bool Value) {
  // Going down needs the check style, but coming up does not, so that SetButtonStyle can still
  // release a button that has just stopped being a check button.
  if (Value == FDown || (Value && !IsCheckStyle())) return;
  // A stored form may hold two down buttons of one group: loading keeps them as they are.
  TdxBarButton* released = nullptr;
  if (!IsLoadingNow() && IsCheckStyle() && FGroupIndex != 0) {
    TdxBarButton* downNow = DownButtonOfGroup();
    if (Value)
      released = downNow;
    else if (!FAllowAllUp && !downNow)
      return;
  }
  // This button goes down before the old one is released. The nested SetDown(false) on the old
  // button then finds this one as the group's down button and goes through; in the reverse order
  // the old one would be the last one down and, without FAllowAllUp, would refuse.
  FDown = Value;
  if (IsLoadingNow()) return;
  RefreshControls();
  if (released) released->SetDown(false);
}

void TdxBarButton::SetAllowAllUp(bool Value) {
  if (Value == FAllowAllUp) return;
  FAllowAllUp = Value;
  TdxBarManager* manager = BarManager();
  // Index 0 means no group, so the value then stays with this button alone.
  if (FGroupIndex == 0 || !manager) return;
  for (int i = 0; i < manager->ItemCount(); ++i)
    if (auto* other = dynamic_cast<TdxBarButton*>(manager->Items(i)); other && other->FGroupIndex == FGroupIndex)
      other->FAllowAllUp = Value;
}

void TdxBarButton::SetDropDownEnabled(bool Value) {
  if (Value == FDropDownEnabled) return;
  FDropDownEnabled = Value;
  if (!IsLoadingNow()) RefreshControls();
}

void TdxBarButton::SetLowered(bool Value) {
  if (Value == FLowered) return;
  FLowered = Value;
  if (!IsLoadingNow()) RecalcParents(dxBarAllKinds);
}

// A link whose user definition includes the paint style keeps its own, so a change of the item's
// style does not concern it. The other links pass the change to their control, if they have one,
// and TdxBarButtonControl answers by rebuilding its bar.
void TdxBarButton::PaintStyleChanged() {
  for (int i = 0; i < LinkCount(); ++i) {
    TdxBarItemLink* link = Links(i);
    if (link->UserDefine().Contains(udPaintStyle)) continue;
    if (TdxBarItemControl* control = link->Control()) control->PaintStyleChanged();
  }
}

// ---- TdxBarButton: the drop-down menu ------------------------------------------------------------

void TdxBarButton::SetDropDownMenu(TdxBarPopupMenu* Value) {
  if (Value == FDropDownMenu) return;
  // Tested before anything is stored, so a refused menu leaves the previous one in place.
  if (Value && Value->ItemLinks()->ContainsOwner(this)) throw EdxException(cxGetResourceString(dxSBAR_RECURSIVEMENUS));
  // A menu set before keeps its notification: a later notice of its end is ignored.
  FDropDownMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TdxBarButton::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarItem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

// The button has no links of its own: it lends out those of its menu, and nil without one.
TdxBarItemLinks* TdxBarButton::ItemLinks() const { return FDropDownMenu ? FDropDownMenu->ItemLinks() : nullptr; }

bool TdxBarButton::AcceptsDropDownItem(TObject* AObject, String& AErrorText) {
  AErrorText.clear();
  return FDropDownMenu && FDropDownMenu->CanLinkItem(AObject, AErrorText);
}

TCustomdxBarControl* TdxBarButton::DropDownMenuControl() const {
  return FDropDownMenu ? FDropDownMenu->MenuControl() : nullptr;
}

// Works in three stages: it measures while the bar is known to exist, shows the menu with Control
// as its owner, and then, if everything survived, ties the new window to the button and the bar.
void TdxBarButton::DropDown(TdxBarButtonControl* Control, int X, int Y, bool ByMouse) {
  TdxBarPopupMenu* menu = FDropDownMenu;
  if (!menu || !Control) return;
  TCustomdxBarControl* bar = Control->Parent();
  TRect ownerBounds{};
  if (bar && bar->LinksMenuToOwner()) ownerBounds = bar->ControlScreenRect(Control);
  // In a menu or on a vertical toolbar the menu opens beside the button, elsewhere below it.
  TRect r = bar ? bar->ControlRect(Control) : TRect{};
  bool beside = bar && (bar->IsMenu() || bar->IsVertical());
  {
    // Showing runs user code: the button, its menu and the bar may be gone afterwards.
    TcxObjectLinkScope alive(this);
    menu->SetOwnerItemControl(Control);
    // A guard instead of a plain call, so that the owner control is also reset when showing
    // throws. It is declared after alive and therefore runs before alive ends. A menu that is no
    // longer this button's is not touched.
    struct Reset {
      TdxBarButton* Button;
      TdxBarPopupMenu* Menu;
      const TcxObjectLinkScope& Alive;
      ~Reset() {
        if (Alive.Alive() && Button->FDropDownMenu == Menu) Menu->SetOwnerItemControl(nullptr);
      }
    } reset{this, menu, alive};
    // Only the size along the opening direction is passed. A button 60 wide and 22 high gives 0
    // and 22 on a horizontal toolbar, 60 and 0 in a menu.
    menu->ShowForOwner(X, Y, beside ? r.Right - r.Left : 0, beside ? 0 : r.Bottom - r.Top, Control->AnimateNextDropDown(),
                       &ownerBounds, false, bar);
    // The order of the tests matters: FDropDownMenu may be read only once the button is known to
    // be alive.
    if (!alive.Alive() || FDropDownMenu != menu) return;
  }
  TCustomdxBarControl* window = menu->MenuControl();
  // The menu may have closed already, and the bar may be gone or hold other controls. Control is
  // used again only after a live bar confirms that it still owns it, so the bar's own test has to
  // come first.
  if (!window || !bar || !IsBarControlAlive(bar) || !bar->OwnsItemControl(Control)) return;
  if (auto* subMenu = dynamic_cast<TdxBarSubMenuControl*>(window)) subMenu->SetDropDownButton(Control);
  if (!ByMouse && window->ItemLinks())
    if (TdxBarItemLink* first = window->ItemLinks()->FirstSelectable()) window->SelectControlByKeyboard(first->Control());
  // A window opened from a menu becomes that menu's child bar; a toolbar is not told here.
  if (bar->IsMenu()) bar->SetChildBar(window);
}

// ---- TdxBarButton: what the item asks of its kinds -----------------------------------------------

bool TdxBarButton::IsReachable(TdxBarItemLink* ALink) const {
  if (!Enabled()) return false;
  // A toolbar button that shows no caption has no accelerator to reach it by.
  if (!IsOnToolbar(ALink)) return true;
  if (ShowsCaption(ALink->PaintStyle())) return true;
  // psStandard does not tell whether text shows, so the control's resolved style decides: without
  // an image it becomes psCaption and the button is reachable. A link without a control fails
  // here.
  auto* control = dynamic_cast<TdxBarButtonControl*>(ALink->Control());
  return control && ShowsCaption(control->EffectivePaintStyle());
}

String TdxBarButton::DefaultCaption() const { return cxGetResourceString(dxSBAR_NEWBUTTONCAPTION); }

TdxBarCustomizationActions TdxBarButton::AvailableActions() {
  TdxBarCustomizationActions a = TdxBarItem::AvailableActions() | 0x20;
  if (BarManager() && BarManager()->IsDesigning()) a |= 0x100;
  return a;
}

void TdxBarButton::ClickFromKeyboard() {
  // The state flips before the inherited click, so whatever that click runs sees the new value,
  // just as in TdxBarButtonControl::Click.
  if (Enabled() && IsCheckStyle()) SetDown(!FDown);
  TdxBarItem::ClickFromKeyboard();
}

// ---- TdxBarLargeButton ---------------------------------------------------------------------------

TdxBarLargeButton::TdxBarLargeButton(TComponent* AOwner) : TdxBarButton(AOwner), FHotGlyph(new TBitmap) {
  // Must agree with the default declared for ShowCaption: a form omits a value equal to that
  // default and relies on the constructor for it.
  SetShowCaptionDefault(true);
  FHotGlyph->OnChange = [this](TObject*) { HotGlyphChanged(); };
}

TdxBarLargeButton::~TdxBarLargeButton() {
  // The handler captures this, so it is removed before the bitmap is freed.
  FHotGlyph->OnChange = nullptr;
  delete FHotGlyph;
}

void TdxBarLargeButton::DeclareProperties(TPropTable& t) {
  using L = TdxBarLargeButton;
  t.Add("AutoGrayScale", &L::AutoGrayScale, &L::SetAutoGrayScale).SetDefault(true);
  t.Add("GlyphLayout", &TdxBarItem::GlyphLayout, &TdxBarItem::SetGlyphLayout).SetDefault(glTop);
  t.Add("Height", &L::Height, &L::SetHeight).SetDefault(0);
  t.Add("HotGlyph", &L::HotGlyph, &L::SetHotGlyph);
  t.Add("HotImageIndex", &L::HotImageIndex, &L::SetHotImageIndex).SetDefault(-1);
  // An action sets the large image: the large index is the one it may hold.
  t.Redeclare("LargeImageIndex").Stored(&L::IsImageIndexStored);
  t.Add("ShowCaption", &TdxBarItem::ShowCaption, &TdxBarItem::SetShowCaption).SetDefault(true);
  t.Add("Width", &TdxBarItem::Width, &TdxBarItem::SetWidth).SetDefault(0);
  // Read from older forms; written only as the defined property below.
  t.Redeclare("ImageIndex").Stored(false);
  t.Add("SyncImageIndex", &L::SyncImageIndex, &L::SetSyncImageIndex).SetDefault(true);
}

// The last argument is the condition for writing: an index that follows LargeImageIndex is left
// out and derived again on loading. Reading goes through SetImageIndex, which marks the index as
// loaded.
void TdxBarLargeButton::DefineProperties(TFiler* Filer) {
  TdxBarButton::DefineProperties(Filer);
  Filer->DefineProperty(
      "ImageIndex", [this](TReader* Reader) { SetImageIndex(Reader->ReadInteger()); },
      [this](TWriter* Writer) { Writer->WriteInteger(ImageIndex()); }, !FSyncImageIndex);
}

void TdxBarLargeButton::SetAutoGrayScale(bool Value) {
  if (Value == FAutoGrayScale) return;
  FAutoGrayScale = Value;
  RefreshControls();
}

void TdxBarLargeButton::SetGlyphLayout(TdxBarGlyphLayout Value) {
  if (Value == GlyphLayout()) return;
  TdxBarButton::SetGlyphLayout(Value);
  RecalcParents(dxBarAllKinds);
}

void TdxBarLargeButton::SetHeight(int Value) {
  // 0 is accepted and gives the height back to the control's own measure.
  if (Value < 0 || Value == FHeight) return;
  FHeight = Value;
  RecalcParents(dxBarAllKinds);
}

void TdxBarLargeButton::SetHotImageIndex(int Value) {
  if (Value == FHotImageIndex) return;
  FHotImageIndex = Value;
  HotGlyphChanged();
}

void TdxBarLargeButton::SetShowCaption(bool Value) {
  if (Value == ShowCaption()) return;
  TdxBarButton::SetShowCaption(Value);
  if (!IsLoadingNow()) RecalcParents(dxBarAllKinds);
}

void TdxBarLargeButton::WidthChanged() { RecalcParents(dxBarAllKinds); }

bool TdxBarLargeButton::IsReachable(TdxBarItemLink* ALink) const {
  // Outside menus the large control chooses its parts by ShowCaption and not by the paint style,
  // so this flag is tested before the inherited rules.
  if (IsOnToolbar(ALink) && !ShowCaption()) return false;
  return TdxBarButton::IsReachable(ALink);
}

TdxBarCustomizationActions TdxBarLargeButton::AvailableActions() {
  // Clears the 0x20 that the inherited method adds; the 0x100 added while designing stays.
  return TdxBarButton::AvailableActions() & ~TdxBarCustomizationActions{0x20};
}

// ---- TdxBarLargeButton: the image index kept in step ----------------------------------------------

template <class F>
void TdxBarLargeButton::InSync(F f) {
  // The earlier value is restored, not false, so a nested run does not end the outer one. The
  // exception path does the same; otherwise later writes would pass for the synchronisation's own.
  bool outer = FInSync;
  FInSync = true;
  try {
    f();
  } catch (...) {
    FInSync = outer;
    throw;
  }
  FInSync = outer;
}

void TdxBarLargeButton::SetLargeImageIndex(int Value) {
  if (!FInSync && IsLoadingNow()) FLargeImageIndexLoaded = true;
  TdxBarButton::SetLargeImageIndex(Value);
}

// With LargeImageIndex at 5, ImageIndex becomes 5 as well. FInSync makes SetImageIndex return
// early, before it could take the write for a separate one and end the synchronisation.
void TdxBarLargeButton::LargeGlyphChanged() {
  if (!FInSync && FSyncImageIndex) {
    // Both indexes read from a form: they stay in step only when the form had them equal.
    if (IsLoadingNow() && FImageIndexLoaded)
      FSyncImageIndex = ImageIndex() == LargeImageIndex();
    else
      InSync([this] { SetImageIndex(LargeImageIndex()); });
  }
  TdxBarButton::LargeGlyphChanged();
}

// A write from outside has three outcomes. While loading with no large index yet, a 3 becomes the
// large index too, unless the form has already turned synchronisation off. Otherwise, a
// SyncImageIndex already read from the form stands. In the remaining cases, such as a write at run
// time, synchronisation ends, even if the value is the one already held.
void TdxBarLargeButton::SetImageIndex(int Value) {
  bool loading = IsLoadingNow();
  if (!FInSync && loading) FImageIndexLoaded = true;
  TdxBarButton::SetImageIndex(Value);
  if (FInSync) return;
  // An older form stored only ImageIndex: it names the large image too.
  if (loading && LargeImageIndex() == -1 && (FSyncImageIndex || !FSyncImageIndexLoaded))
    InSync([this, Value] { SetLargeImageIndex(Value); });
  else if (!FSyncImageIndexLoaded)
    SetSyncImageIndex(false);
}

void TdxBarLargeButton::SetSyncImageIndex(bool Value) {
  // Marked before the equality test, so a form that states the value already in force still counts
  // as having stated it.
  if (!FInSync && IsLoadingNow()) FSyncImageIndexLoaded = true;
  if (Value == FSyncImageIndex) return;
  FSyncImageIndex = Value;
  if (Value) LargeGlyphChanged();
}

void TdxBarLargeButton::Loaded() {
  TdxBarButton::Loaded();
  // The marks serve one load. Left set, FSyncImageIndexLoaded would keep a later SetImageIndex
  // from ending the synchronisation.
  FImageIndexLoaded = FLargeImageIndexLoaded = FSyncImageIndexLoaded = false;
}

// ---- TdxBarApplicationMenuButtonItem -------------------------------------------------------------

TdxBarApplicationMenuButtonItem::TdxBarApplicationMenuButtonItem(TComponent* AOwner) : TdxBarItem(AOwner) {
  // This applies only while there is no source button; with one, Visible returns the source's
  // value.
  SetVisible(ivNever);
}

void TdxBarApplicationMenuButtonItem::SetSourceButton(TdxBarButton* Value) {
  if (Value == FSourceButton) return;
  // The old source's notification is withdrawn, so the current source is the one whose end
  // matters. Nil is accepted and brings back the item's own values.
  if (FSourceButton) FSourceButton->RemoveFreeNotification(this);
  FSourceButton = Value;
  if (Value) Value->FreeNotification(this);
}

void TdxBarApplicationMenuButtonItem::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarItem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FSourceButton) FSourceButton = nullptr;
}

// This getter and those below ask the source at the moment of the call, so nothing has to be
// copied or updated when the source changes.
String TdxBarApplicationMenuButtonItem::Caption() const {
  return FSourceButton ? FSourceButton->Caption() : TdxBarItem::Caption();
}
String TdxBarApplicationMenuButtonItem::Hint() const { return FSourceButton ? FSourceButton->Hint() : TdxBarItem::Hint(); }
bool TdxBarApplicationMenuButtonItem::Enabled() const {
  return FSourceButton ? FSourceButton->Enabled() : TdxBarItem::Enabled();
}
TBitmap* TdxBarApplicationMenuButtonItem::Glyph() const {
  return FSourceButton ? FSourceButton->Glyph() : TdxBarItem::Glyph();
}
int TdxBarApplicationMenuButtonItem::ImageIndex() const {
  return FSourceButton ? FSourceButton->ImageIndex() : TdxBarItem::ImageIndex();
}
TdxBarScreenTip* TdxBarApplicationMenuButtonItem::ScreenTip() const {
  return FSourceButton ? FSourceButton->ScreenTip() : TdxBarItem::ScreenTip();
}
TdxBarItemVisible TdxBarApplicationMenuButtonItem::Visible() const {
  return FSourceButton ? FSourceButton->Visible() : TdxBarItem::Visible();
}

// The source's Click replaces the inherited one; the two never both run for one click.
void TdxBarApplicationMenuButtonItem::Click() {
  if (FSourceButton)
    FSourceButton->Click();
  else
    TdxBarItem::Click();
}
