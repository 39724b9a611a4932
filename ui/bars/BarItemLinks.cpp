/*
 * Connects bar items to the toolbars and menus that show them: a link is one place of an item,
 * with its own caption, glyph, paint style and width over the item's. The links collection derives
 * its available, can-be-visible and visible lists from link order, item state and recent use, and
 * the window is told to rebuild from them. Setters report through the collection's Update, which
 * rebuilds the lists before the bar. Streaming and layout loading first park values in the FLoaded
 * fields; ResolveLoadedNames and AfterLoad apply them once the links exist. Merging copies links
 * in, marked with their source bar so Unmerge can find them.
 */
#include "ui/bars/BarItemLinks.h"

#include <algorithm>
#include <memory>

#include "platform/classes/Filer.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/Streams.h"
#include "platform/win/Keyboard.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarMDI.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/core/Core.h"

using namespace win;
using namespace dxBarStrs;

// Set for the duration of a Merge call. TdxBarItemLink::Assign copies it into FMergeSource, so a
// link assigned while this is null counts as the collection's own.
TdxBar* TdxBarItemLinks::FMergingBar = nullptr;

namespace {

// Linear search by pointer. The -1 for an absent link is relied on throughout: it stands for "not
// visible", "not pending" and "start before the first".
template <class T>
int IndexIn(const std::vector<T*>& List, const T* Value) {
  auto it = std::find(List.begin(), List.end(), Value);
  return it == List.end() ? -1 : static_cast<int>(it - List.begin());
}

bool IsSeparatorLink(const TdxBarItemLink* Link) {
  return Link && Link->Item() && Link->Item()->InheritsFrom(TdxBarSeparator::StaticClass());
}

}  // namespace

// Treats the caption as UTF-8 and the accelerator position as a 1-based count of code points, so a
// position of 3 steps over two characters and decodes the third. Returns 0 when there is no
// accelerator or the position lies past the end of the text.
char32_t dxBarAcceleratorChar(const String& Caption) {
  int pos = AcceleratorPosition(Caption);
  if (pos <= 0) return 0;
  // Walk pos - 1 code points, then decode the one that follows.
  std::size_t i = 0;
  auto next = [&](std::size_t at) {
    auto c = static_cast<unsigned char>(Caption[at]);
    // The high bits of the lead byte give the sequence length. A stray continuation byte counts as
    // one, so the walk still moves forward, and the min below keeps a sequence cut off at the end
    // from running past the string.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    return std::min(at + len, Caption.size());
  };
  for (int n = 1; n < pos && i < Caption.size(); ++n) i = next(i);
  if (i >= Caption.size()) return 0;
  auto c = static_cast<unsigned char>(Caption[i]);
  if (c < 0x80) return c;
  std::size_t end = next(i);
  // The mask strips the length bits from the lead byte; the loop then adds six bits per following
  // byte. For C3 96, 0xC3 & 0x1F is 3, and (3 << 6) | 0x16 gives 0xD6.
  char32_t cp = c & (c >= 0xF0 ? 0x07 : c >= 0xE0 ? 0x0F : 0x1F);
  for (std::size_t k = i + 1; k < end; ++k) cp = (cp << 6) | (static_cast<unsigned char>(Caption[k]) & 0x3F);
  return cp;
}

// Default placement rule, used by AcceptsItem when the links have no owner interface. The item can
// refuse first; after that, links that are not a toolbar's also refuse an item whose own sub-menu
// leads back to them, since that menu would contain itself. AErrorText is what SetItem later
// throws.
bool dxBarAcceptsItemOn(TdxBarItemLinks* ALinks, TdxBarItem* AItem, String& AErrorText) {
  bool menu = ALinks->ShowsAllVisible();
  if (!AItem->CanPlaceOn(menu ? 1 : 0, ALinks->OwnerObject(), AErrorText)) return false;
  if (menu && ALinks->OwnerObject()) {
    TdxBarItemLinks* own = AItem->ItemLinks();
    // A popup menu is no item: it is found as its links, reached through the item's own.
    if ((own && (own->ContainsLinks(ALinks) || own->ContainsOwner(ALinks->OwnerObject()))) ||
        AItem == ALinks->OwnerObject()) {
      AErrorText = cxGetResourceString(dxSBAR_RECURSIVEMENUS);
      return false;
    }
  }
  return true;
}

// ---- item options --------------------------------------------------------------------------------

TdxBarItemOptions::TdxBarItemOptions(TdxBarItemLinks* ALinks) : FLinks(ALinks) {
  // With nothing assigned yet, Read falls through to the links' defaults, so the fields start out
  // equal to what the getters report.
  FShowDescriptions = Read(ioShowDescriptions) != 0;
  FShowShortCuts = Read(ioShowShortCuts) != 0;
  FSize = static_cast<TdxBarMenuItemSize>(Read(ioSize));
  FAssignedValues = {};
}

void TdxBarItemOptions::DeclareProperties(TPropTable& t) {
  using O = TdxBarItemOptions;
  // The three options use Stored predicates instead of fixed defaults because an unassigned option
  // takes its value from the links, which can differ from one owner to another.
  t.Add("AssignedValues", &O::AssignedValues, &O::SetAssignedValues).SetDefault(TdxBarItemOptionValues{});
  t.Add("ShowDescriptions", &O::ShowDescriptions, &O::SetShowDescriptions)
      .Stored(&O::IsShowDescriptionsStored);
  t.Add("ShowShortCuts", &O::ShowShortCuts, &O::SetShowShortCuts)
      .Stored(&O::IsShowShortCutsStored);
  t.Add("Size", &O::Size, &O::SetSize).Stored(&O::IsSizeStored);
}

// An assigned option answers from its own field. Otherwise the starting value is 1 for shortcuts
// and 0 for the rest, and the links may replace it through DefaultOption.
int TdxBarItemOptions::Read(TdxBarItemOptionValue Option) const {
  if (FAssignedValues.Contains(Option)) return OwnValue(Option);
  int value = Option == ioShowShortCuts ? 1 : 0;
  if (FLinks) FLinks->DefaultOption(Option, value);
  return value;
}

// Returns the raw field whether or not the option is assigned, so callers check AssignedValues
// first, as Read and ResolveOption do.
int TdxBarItemOptions::OwnValue(TdxBarItemOptionValue Option) const {
  switch (Option) {
    case ioShowDescriptions: return FShowDescriptions;
    case ioShowShortCuts: return FShowShortCuts;
    default: return FSize;
  }
}

bool TdxBarItemOptions::ShowDescriptions() const { return Read(ioShowDescriptions) != 0; }
bool TdxBarItemOptions::ShowShortCuts() const { return Read(ioShowShortCuts) != 0; }
TdxBarMenuItemSize TdxBarItemOptions::Size() const { return static_cast<TdxBarMenuItemSize>(Read(ioSize)); }

// Marks the option as assigned even if the value equals the current default; from then on it no
// longer follows the links. The other two setters work the same way.
void TdxBarItemOptions::SetShowDescriptions(bool Value) {
  FShowDescriptions = Value;
  FAssignedValues.Include(ioShowDescriptions);
}

void TdxBarItemOptions::SetShowShortCuts(bool Value) {
  FShowShortCuts = Value;
  FAssignedValues.Include(ioShowShortCuts);
}

void TdxBarItemOptions::SetSize(TdxBarMenuItemSize Value) {
  FSize = Value;
  FAssignedValues.Include(ioSize);
}

void TdxBarItemOptions::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxBarItemOptions*>(Source);
  if (!source) return TPersistent::Assign(Source);
  // Copied field by field together with the assigned set. Going through the setters would mark the
  // three options as assigned and cut the copy off from its defaults.
  FAssignedValues = source->FAssignedValues;
  FShowDescriptions = source->FShowDescriptions;
  FShowShortCuts = source->FShowShortCuts;
  FSize = source->FSize;
}

TPersistent* TdxBarItemOptions::GetOwner() { return FLinks; }

// ---- the link ------------------------------------------------------------------------------------

TdxBarItemLink::TdxBarItemLink(TCollection* ACollection)
    : TcxInterfacedCollectionItem(ACollection), FUserGlyph(new TBitmap) {
  // The link owns this bitmap until its destructor. The hook passes direct edits of the bitmap on
  // to the control; code that replaces the content in bulk moves the hook aside first.
  FUserGlyph->OnChange = [this](TObject*) { UserGlyphChanged(); };
  // The base constructor has already joined the collection, so Links() works here. The use count
  // starts at the manager's threshold, and LinkCreated puts the link at the end of the recent
  // list.
  if (TdxBarItemLinks* links = Links()) {
    if (TdxBarManager* manager = links->BarManager()) FUseCount = manager->MostRecentItemsThreshold();
    links->LinkCreated(this);
  }
}

// The order matters: the delete event runs while item and control are still in place, the control
// goes before the item it displays, and the collection drops its pointers last. The links pointer
// is fetched up front and used after the item is detached.
TdxBarItemLink::~TdxBarItemLink() {
  FDestroying = true;
  TdxBarItemLinks* links = Links();
  TdxBarManager* manager = BarManager();
  if (manager && !manager->IsDestroying() && manager->OnItemLinkDelete) manager->OnItemLinkDelete(manager, this);
  FreeControl();
  if (TdxBarDesignController* controller = BarDesignController()) controller->LinkDestroying(this);
  if (FItem) FItem->RemoveLink(this);
  FItem = nullptr;
  // Takes the link out of the derived lists, which hold bare pointers and would otherwise dangle.
  if (links) links->LinkDestroying(this);
  delete FUserGlyph;
  InvalidateObjectLinks(this);
}

void TdxBarItemLink::DeclareProperties(TPropTable& t) {
  using L = TdxBarItemLink;
  // The stored flag is streamed rather than BeginGroup(), whose answer depends on neighbouring
  // links and would change with their visibility.
  t.Add("BeginGroup", &L::StoredBeginGroup, &L::SetBeginGroup).SetDefault(false);
  t.Add("ButtonGroup", &L::ButtonGroup, &L::SetButtonGroup).SetDefault(bgpNone);
  t.Add("Distributed", &L::Distributed, &L::SetDistributed).SetDefault(true);
  // Written as "ItemName", which finds the item once the whole form is read.
  t.Add("Item", &L::Item, &L::SetItem).Stored(false);
  t.Add("MostRecentlyUsed", &L::MostRecentlyUsed, &L::SetMostRecentlyUsed).SetDefault(true);
  t.Add("Position", &L::Position, &L::SetPosition).SetDefault(ipBeginsNewRow);
  t.Add("UserCaption", &L::UserCaption, &L::SetUserCaption);
  t.Add("UserDefine", &L::UserDefine, &L::SetUserDefine).SetDefault(TdxBarUserDefines{});
  t.Add("UserGlyph", &L::UserGlyph, &L::SetUserGlyph);
  t.Add("UserPaintStyle", &L::UserPaintStyle, &L::SetUserPaintStyle).SetDefault(TdxBarPaintStyle::psStandard);
  t.Add("UserWidth", &L::UserWidth, &L::SetUserWidth).SetDefault(0);
  t.Add("ViewLevels", &L::ViewLevels, &L::SetViewLevels).SetDefault(dxBarAllViewLevels);
  t.Add("Visible", &L::Visible, &L::SetVisible).SetDefault(true);
}

// Null for a link outside a collection, or in one of another class; callers test for it, and
// several methods then fall back to the link's own fields.
TdxBarItemLinks* TdxBarItemLink::Links() const { return dynamic_cast<TdxBarItemLinks*>(Collection()); }

TdxBarManager* TdxBarItemLink::BarManager() const {
  TdxBarItemLinks* links = Links();
  // A link without a collection still finds a manager through its item.
  return links ? links->BarManager() : (FItem ? FItem->BarManager() : nullptr);
}

TCustomdxBarControl* TdxBarItemLink::BarControl() const {
  TdxBarItemLinks* links = Links();
  return links ? links->BarControl() : nullptr;
}

bool TdxBarItemLink::OwnerLoading() const {
  TdxBarItemLinks* links = Links();
  return links && links->OwnerLoading();
}

TdxBarItem* TdxBarItemLink::Item() const {
  // While the owner reads itself from an ancestor, the item is the one the stream named.
  if (!FItem && !FLoadedItemName.empty() && OwnerLoading())
    if (TdxBarManager* manager = BarManager()) return manager->ItemByName(FLoadedItemName);
  return FItem;
}

// Changes the item and keeps both items' link lists in step. Inside a collection, a null or
// refused item ends with the link deleting itself, and a refusal then throws the owner's text.
// Callers must not touch the link after passing null or after an exception from here.
void TdxBarItemLink::SetItem(TdxBarItem* Value) {
  if (Value == FItem) return;
  TdxBarItemLinks* links = Links();
  if (!links) {
    // A link outside any collection belongs to whoever made it: it only changes its item.
    if (FItem) FItem->RemoveLink(this);
    FItem = Value;
    if (Value) Value->AddLink(this);
    return;
  }
  bool freeSelf = false;
  String error;
  {
    // The bracket holds back collection updates until old and new item are both settled. It closes
    // before the possible delete below.
    TCollectionUpdate bracket(links);
    // The control was made from the old item's control class, so it cannot serve the new one.
    FreeControl();
    if (FItem) FItem->RemoveLink(this);
    // Cleared before the checks: if the new item is refused, the destructor finds no item and does
    // not unregister from the old one a second time.
    FItem = nullptr;
    if (!Value) {
      freeSelf = true;
    } else if (!links->AcceptsItem(Value, error)) {
      freeSelf = true;
    } else {
      FItem = Value;
      Value->AddLink(this);
      links->RebuildLists();
      if (!links->OwnerLoading()) ResetUseCount();
      // A count of 1 means that only the bracket above is open. Under an outer bracket the
      // single-link notice is skipped, as the outer caller's update covers the whole collection.
      if (links->UpdateCount() == 1) {
        TdxBarManager* manager = links->BarManager();
        if (manager) manager->ItemLinkChanged(this);
      }
    }
  }
  if (freeSelf) {
    // From here on just the parameter and the local error text are used, as the object is gone.
    delete this;
    if (Value) throw EdxException(error);
  }
}

// Reports with Changed(false), which names this one link, so Update does not rebuild the lists. A
// group line alters spacing but not which links are visible, hence the direct rebuild of the bar.
void TdxBarItemLink::SetBeginGroup(bool Value) {
  if (FBeginGroup == Value) return;
  FBeginGroup = Value;
  if (FControl) FControl->BeginGroupChanged();
  if (TCustomdxBarControl* bar = BarControl()) bar->RebuildBar(false);
  Changed(false);
}

// Reports with Changed(true), so Update gets no single link and rebuilds the lists and the bar.
// SetPosition, SetViewLevels and SetDistributed do the same.
void TdxBarItemLink::SetButtonGroup(TdxBarButtonGroupPosition Value) {
  if (FButtonGroup == Value) return;
  FButtonGroup = Value;
  Changed(true);
}

void TdxBarItemLink::SetPosition(TdxBarItemPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  Changed(true);
}

void TdxBarItemLink::SetViewLevels(TdxBarItemViewLevels Value) {
  if (FViewLevels == Value) return;
  FViewLevels = Value;
  Changed(true);
}

void TdxBarItemLink::SetDistributed(bool Value) {
  if (FDistributed == Value) return;
  FDistributed = Value;
  // Queues the link once as waiting for distribution; IsDistributionPending reads the queue and
  // ApplyDistributed takes the link off again. A link without a place in the collection is not
  // queued.
  if (TdxBarItemLinks* links = Links(); links && links->IndexOf(this) >= 0 && IndexIn(links->FPendingDistribution, this) < 0)
    links->FPendingDistribution.push_back(this);
  Changed(true);
}

// Sets the flag without queuing the link, and removes an entry left by SetDistributed even when
// the value is unchanged.
void TdxBarItemLink::ApplyDistributed(bool Value) {
  bool changed = FDistributed != Value;
  FDistributed = Value;
  if (TdxBarItemLinks* links = Links()) {
    std::erase(links->FPendingDistribution, this);
    if (changed) Changed(true);
  }
}

void TdxBarItemLink::SetMostRecentlyUsed(bool Value) {
  if (FMostRecentlyUsed == Value) return;
  FMostRecentlyUsed = Value;
  // Moves the link to the front or the end of the recent list according to the new flag, so it has
  // to run before the bar is rebuilt.
  ResetUseCount();
  if (TCustomdxBarControl* bar = BarControl()) bar->RebuildBar(false);
  Changed(false);
}

// While the manager loads or the collection is being assigned, the value is merely parked in
// FLoadedVisible. AfterLoad or the collection's Assign writes it through WriteVisible once the
// links are in place.
void TdxBarItemLink::SetVisible(bool Value) {
  TdxBarItemLinks* links = Links();
  TdxBarManager* manager = BarManager();
  if ((manager && manager->IsLoading()) || (links && links->Assigning())) {
    FLoadedVisible = Value;
    return;
  }
  WriteVisible(Value);
}

void TdxBarItemLink::WriteVisible(bool Value) {
  // Kept in step with the live value because AfterLoad(true) writes FLoadedVisible back to the
  // links; a stale value would undo this change.
  FLoadedVisible = Value;
  if (FVisible == Value) return;
  FVisible = Value;
  TdxBarManager* manager = BarManager();
  // At design time RebuildLists keeps hidden links in its lists, so there is nothing to show or
  // take away.
  if (!manager || !manager->IsDesigning()) VisibleChanged();
  Changed(false);
}

bool TdxBarItemLink::CanShowNow() const { return FItem && FItem->IsVisibleNow() && FVisible; }

// Rebuilds the lists first, since the steps after it ask for the link's place in them. A link that
// becomes visible moves to the front of recent use without being counted, and gets a control if a
// bar exists. One that disappears goes to the end, and its control hears of the change before it
// is freed.
void TdxBarItemLink::VisibleChanged() {
  TdxBarItemLinks* links = Links();
  if (!links) return;
  links->RebuildLists();
  if (CanShowNow()) {
    MarkUsed(false);
    if (TCustomdxBarControl* bar = links->BarControl()) {
      if (!FControl) CreateControl();
      if (FControl) FControl->VisibilityChanged();
      bar->LinksChanged();
    }
  } else {
    links->MoveToRecentEnd(this);
    if (FControl) {
      FControl->VisibilityChanged();
      FreeControl();
      if (TCustomdxBarControl* bar = links->BarControl()) bar->LinksChanged();
    }
  }
}

// ---- user values ----

void TdxBarItemLink::ForceUserDefine(TdxBarUserDefine Flag) {
  // Takes the flag out and puts it back through SetUserDefine. Without this, changing a value
  // whose flag is already set would look like no change, and neither the control nor the
  // collection would be told.
  TdxBarUserDefines without = FUserDefine;
  without.Exclude(Flag);
  FUserDefine = without;
  TdxBarUserDefines with = without;
  with.Include(Flag);
  SetUserDefine(with);
}

void TdxBarItemLink::SetUserCaption(const String& Value) {
  // A caption equal to the item's own is still stored when there is no user caption yet; from then
  // on the link stops following the item's caption.
  if (Value == Caption() && HasUserCaption()) return;
  if (Value == FUserCaption && HasUserCaption()) return;
  FUserCaption = Value;
  ForceUserDefine(udCaption);
}

void TdxBarItemLink::SetUserGlyph(TBitmap* Value) {
  // Passing the link's own bitmap is a no-op. Other bitmaps are copied into it, so the caller
  // keeps ownership of what it passed.
  if (Value == FUserGlyph) return;
  FUserGlyph->Assign(Value);
  ForceUserDefine(udGlyph);
}

void TdxBarItemLink::SetUserPaintStyle(TdxBarPaintStyle Value) {
  // Compares with the effective style, so asking for the value the item already supplies leaves
  // the link following the item. SetUserWidth does the same with the effective width.
  if (Value == PaintStyle()) return;
  FUserPaintStyle = Value;
  ForceUserDefine(udPaintStyle);
}

void TdxBarItemLink::SetUserWidth(int Value) {
  if (Value == Width()) return;
  FUserWidth = Value;
  ForceUserDefine(udWidth);
}

// Works on the difference between old and new flags. Going from caption and width to width and
// glyph clears the caption text, sends CaptionChanged and GlyphChanged, and leaves the width
// alone. A flag that switches on does not touch its value, so the value must be stored before the
// flag is set.
void TdxBarItemLink::SetUserDefine(TdxBarUserDefines Value) {
  if (Value == FUserDefine) return;
  TdxBarUserDefines old = FUserDefine;
  FUserDefine = Value;
  for (TdxBarUserDefine flag : {udCaption, udGlyph, udPaintStyle, udWidth}) {
    bool was = old.Contains(flag), now = Value.Contains(flag);
    if (was == now) continue;
    if (was) switch (flag) {
        case udCaption: FUserCaption.clear(); break;
        case udGlyph: {
          // The hook is set aside so that clearing the bitmap does not send a GlyphChanged of its
          // own; the control is told once, further down.
          auto onChange = std::move(FUserGlyph->OnChange);
          FUserGlyph->Assign(nullptr);
          FUserGlyph->OnChange = std::move(onChange);
          break;
        }
        case udPaintStyle: FUserPaintStyle = TdxBarPaintStyle::psStandard; break;
        case udWidth: FUserWidth = 0; break;
      }
    if (FControl) switch (flag) {
        case udCaption: FControl->CaptionChanged(); break;
        case udGlyph: FControl->GlyphChanged(); break;
        case udPaintStyle: FControl->PaintStyleChanged(); break;
        case udWidth: FControl->WidthChanged(); break;
      }
  }
  Changed(false);
}

void TdxBarItemLink::UserGlyphChanged() {
  if (FControl) FControl->GlyphChanged();
}

String TdxBarItemLink::Caption() const {
  TdxBarItem* item = Item();
  // Without an item the user caption is returned even if its flag is off, so an empty link has
  // something to answer with. Glyph and PaintStyle follow the same pattern.
  return HasUserCaption() || !item ? FUserCaption : item->Caption();
}

TBitmap* TdxBarItemLink::Glyph() const {
  TdxBarItem* item = Item();
  return HasUserGlyph() || !item ? FUserGlyph : item->Glyph();
}

TdxBarPaintStyle TdxBarItemLink::PaintStyle() const {
  TdxBarItem* item = Item();
  return FUserDefine.Contains(udPaintStyle) || !item ? FUserPaintStyle : item->PaintStyle();
}

int TdxBarItemLink::Width() const {
  if (HasUserWidth()) return FUserWidth;
  TdxBarItem* item = Item();
  // Just edit items supply a width of their own; for other items 0 means that no width is set.
  return item && item->InheritsFrom(TdxBarEdit::StaticClass()) ? item->Width() : 0;
}

// ---- effective group start ----

bool TdxBarItemLink::BeginGroup() const {
  // Tells whether a group line is drawn before this link right now, as opposed to the stored flag.
  // The first visible link has none, and a link directly after a visible separator does not add a
  // second line on its own account.
  TdxBarItemLinks* links = Links();
  if (!links) return FBeginGroup;
  int v = VisibleIndex();
  if (v == 0) return false;
  if (FBeginGroup && (v == -1 || !IsSeparatorLink(links->VisibleLinks(v - 1)))) return true;
  if (v > 0) {
    TCustomdxBarControl* bar = links->BarControl();
    // An item the bar aligns to the centre or right stands apart from its predecessor, so it does
    // not take over a group start from hidden links before it.
    if (FItem && bar && FControl && (FItem->Align() == iaCenter || FItem->Align() == iaRight) && bar->HonoursItemAlign(FControl))
      return false;
    // Hidden links between the previous visible one and this one pass on their group start. With
    // A, hidden B flagged and C, the search for C runs over index 1, finds B's flag and returns
    // true.
    int from = links->IndexOf(links->VisibleLinks(v - 1)), to = links->IndexOf(const_cast<TdxBarItemLink*>(this));
    for (int i = from + 1; i < to; ++i)
      if (links->Items(i)->FBeginGroup) return true;
  }
  return false;
}

// ---- place ----

int TdxBarItemLink::VisibleIndex() const {
  TdxBarItemLinks* links = Links();
  return links ? links->IndexInVisible(this) : -1;
}

int TdxBarItemLink::CanVisibleIndex() const {
  TdxBarItemLinks* links = Links();
  return links ? links->IndexInCanVisible(this) : -1;
}

int TdxBarItemLink::RecentIndex() const {
  TdxBarItemLinks* links = Links();
  return links ? links->IndexInRecent(this) : -1;
}

TdxBarItemLink* TdxBarItemLink::NextLink() const {
  TdxBarItemLinks* links = Links();
  if (!links) return nullptr;
  // Counts the links that actually fit, so on a toolbar the walk does not enter clipped ones. A
  // link that is not visible has index -1 and moves on to the first; the last wraps round; a sole
  // link gets null.
  int count = links->ShownCount();
  if (count == 0) return nullptr;
  int i = VisibleIndex() + 1;
  if (i >= count) i = 0;
  TdxBarItemLink* next = links->VisibleLinks(i);
  return next == this ? nullptr : next;
}

void TdxBarItemLink::SetItemRect(const TRect& Value) {
  FItemRect = Value;
  // The control's inner rectangles derive from the item rectangle and would go stale if this were
  // set without telling it.
  if (FControl) FControl->CalcPartRects();
}

TPoint TdxBarItemLink::ScreenToLink(const TPoint& P) const {
  TPoint result = P;
  if (TCustomdxBarControl* bar = BarControl()) result = bar->ScreenToClient(P);
  return {result.X - FItemRect.Left, result.Y - FItemRect.Top};
}

// When set, this replaces creation from the item's control class. CreateControl still fills in the
// link and parent if the factory left them empty.
std::function<TdxBarItemControl*(TdxBarItemLink*)> dxBarItemControlFactory;

void TdxBarItemLink::CreateControl() {
  if (FControl || !FItem) return;
  TCustomdxBarControl* bar = BarControl();
  if (dxBarItemControlFactory) {
    FControl = dxBarItemControlFactory(this);
  } else {
    // The item picks its control class depending on whether the bar rotates its text, so a control
    // suits the bar it was made for.
    TClass cls = FItem->ControlClass(bar && bar->RotatesText());
    if (cls && cls->CanCreate()) FControl = dynamic_cast<TdxBarItemControl*>(cls->Create(this));
  }
  if (!FControl) return;
  if (!FControl->ItemLink()) FControl->SetItemLink(this);
  if (!FControl->Parent()) FControl->SetParent(bar);
  // The parts that depend on the control's kind (made already when a class reference created the
  // control); a control that cannot finish goes again.
  try {
    FControl->AfterConstruction();
  } catch (...) {
    // The field is cleared before the delete, so a half-built control cannot be reached through
    // the link while it is torn down; the exception then goes on to the caller.
    TdxBarItemControl* control = FControl;
    FControl = nullptr;
    delete control;
    throw;
  }
}

void TdxBarItemLink::FreeControl() {
  // The field is emptied first, so code reached from here already sees a link without a control.
  // The bar is told while the control still exists, so it can drop its own references. Without a
  // control this does nothing.
  TdxBarItemControl* control = FControl;
  FControl = nullptr;
  if (TCustomdxBarControl* bar = control ? BarControl() : nullptr) bar->ItemControlDestroying(control);
  delete control;
}

void TdxBarItemLink::RecreateControl() {
  TdxBarManager* manager = BarManager();
  // A locked manager keeps the existing control. A link that has none does not gain one here
  // either.
  if (manager && manager->IsLocked()) return;
  if (!FControl) return;
  FreeControl();
  CreateControl();
}

// Hands this link's group start to the next one, so the boundary survives if this link leaves its
// place: with A, a line, B and C, calling it on B flags C. When this link comes first, the next
// would become first, so its flag is cleared instead.
void TdxBarItemLink::TransferGroupStart() {
  TdxBarItemLinks* links = Links();
  if (!links) return;
  int i = CanVisibleIndex();
  if (i < 0 || i + 1 >= links->CanVisibleCount()) return;
  TdxBarItemLink* next = links->CanVisibleLinks(i + 1);
  if (i == 0)
    next->SetBeginGroup(false);
  else if (BeginGroup() && !next->BeginGroup())
    next->SetBeginGroup(true);
}

bool TdxBarItemLink::MatchesAccelerator(WORD Key, TShiftState Shift) const {
  // Ctrl combinations belong to shortcuts, not accelerators.
  if (Shift.Contains(ssCtrl)) return false;
  char32_t c = dxBarAcceleratorChar(Caption());
  if (c == 0) return false;
  // A digit's character code equals its virtual key code, so no lookup is needed. Shift must be
  // completely empty, so Alt with a digit matches just through FindAcceleratorNoAlt, which removes
  // Alt.
  if (c >= '0' && c <= '9') return Key == c && Shift.Empty();
  if (c >= 0x80) return false;
  SHORT vk = VkKeyScan(static_cast<char>(c));
  if (vk == -1) return false;
  // The low byte of VkKeyScan is the key and the high byte the shift state. Dropping the latter
  // makes upper and lower case of a letter match the same key.
  return Key == static_cast<WORD>(vk & 0xFF);
}

void TdxBarItemLink::ExecuteCommand(int ACommand) {
  TdxBarDesignController* controller = BarDesignController();
  // The values come from the link being customized, which lets a command copy one setting to this
  // link; without such a link the source is the link itself.
  auto* source = controller ? dynamic_cast<TdxBarItemLink*>(controller->CustomizingItemLink) : nullptr;
  if (!source) source = this;
  switch (ACommand) {
    case 0: SetUserDefine({}); break;
    case 4:
      // Writes the caption to the item, not to this link, so other links that show the item's
      // caption change with it.
      if (FItem) FItem->SetCaption(source->Caption());
      break;
    case 5: SetUserPaintStyle(source->PaintStyle()); break;
    case 6: SetPosition(source->Position()); break;
    case 7: SetViewLevels(source->ViewLevels()); break;
    case 8: SetButtonGroup(source->ButtonGroup()); break;
    case 9: SetDistributed(source->Distributed()); break;
    case 10: SetBeginGroup(source->BeginGroup()); break;
    case 11: SetVisible(source->Visible()); break;
    case 12: SetMostRecentlyUsed(source->MostRecentlyUsed()); break;
    default: break;
  }
}

// ---- recent use ----

void TdxBarItemLink::MarkUsed(bool ACount) {
  // Moves the link to the front of recent use and optionally counts the use. The visibility is
  // read before the move, because a link hidden in a collapsed menu makes the bar refresh its
  // links. Links that cannot be shown are ignored.
  TdxBarItemLinks* links = Links();
  if (!links || !CanShowNow()) return;
  bool wasVisible = VisibleIndex() >= 0;
  if (links->RecentUseAllowed()) {
    links->MoveToRecentFront(this);
    if (ACount) ++FUseCount;
  }
  if (!wasVisible)
    if (TCustomdxBarControl* bar = links->BarControl()) bar->LinksChanged();
  // The mark passes up to the sub-item that owns these links, or to the item whose control opened
  // the popup menu that owns them.
  auto* opener = dynamic_cast<TdxBarItem*>(links->OwnerObject());
  if (auto* popup = dynamic_cast<TdxBarPopupMenu*>(links->OwnerObject())) {
    auto* window = dynamic_cast<TdxBarSubMenuControl*>(links->BarControl());
    // The button the open window dropped from takes precedence over the popup's recorded owner
    // control.
    TdxBarItemControl* control = window && window->DropDownButton() ? window->DropDownButton() : popup->OwnerItemControl();
    opener = control ? control->Item() : nullptr;
  }
  // The recursion climbs one menu level per call and stops where there is no opening item or that
  // item has no active link.
  if (opener)
    if (TdxBarItemLink* active = opener->ActiveLink()) active->ContainerLink()->MarkUsed(ACount);
}

// Puts the link back in its starting state: a most recently used link gets the manager's threshold
// as count and moves forward, another gets 0 and goes to the end of the list.
void TdxBarItemLink::ResetUseCount() {
  TdxBarItemLinks* links = Links();
  if (FMostRecentlyUsed) {
    FUseCount = links ? TdxBarItemLinks::RecentUseCount(links->BarManager()) : 0;
    MarkUsed(false);
  } else {
    FUseCount = 0;
    if (!links) return;
    bool shown = VisibleIndex() >= 0;
    links->MoveToRecentEnd(this);
    if (shown)
      if (TCustomdxBarControl* bar = links->BarControl()) bar->LinksChanged();
  }
}

void TdxBarItemLink::MoveToCollection(TCollection* ACollection) { SetCollection(ACollection); }

// ---- assign and streaming ----

void TdxBarItemLink::Assign(TPersistent* Source) {
  // Copies the source's values and finds the matching item for this side. Values are stored before
  // the flags, as SetUserDefine expects, and the item comes before the settings that notify the
  // collection.
  auto* source = dynamic_cast<TdxBarItemLink*>(Source);
  if (!source) return TcxInterfacedCollectionItem::Assign(Source);
  FData = source->FData;
  FUserCaption = source->FUserCaption;
  {
    // Keeps the copy from triggering the glyph notice; SetUserDefine below tells the control if
    // the glyph flag is set.
    auto onChange = std::move(FUserGlyph->OnChange);
    FUserGlyph->Assign(source->FUserGlyph);
    FUserGlyph->OnChange = std::move(onChange);
  }
  FUserPaintStyle = source->FUserPaintStyle;
  FUserWidth = source->FUserWidth;
  TdxBarManager* manager = BarManager();
  TdxBarItem* item = source->Item();
  if (item && dxBarIsResettingBar()) {
    // A reset rebuilds from the designed layout: its items are the form's components by name.
    TComponent* form = manager ? manager->Owner() : nullptr;
    item = form ? dynamic_cast<TdxBarItem*>(form->FindComponent(item->Name())) : nullptr;
  } else if (item && manager && manager->IsLoading() && manager != item->BarManager()) {
    // During loading, a source from another manager refers to that manager's item, so the one with
    // the same name under this manager is taken.
    item = manager->ItemByName(item->Name());
  }
  // Placing nil frees a link of a collection that had an item; one without keeps the rest.
  const bool freesSelf = !item && FItem && Links();
  SetItem(item);
  // SetItem has deleted this link, so no field may be read or written any more.
  if (freesSelf) return;
  TdxBarUserDefines defines = source->FUserDefine;
  // Starting from an empty set makes each copied flag count as newly switched on: the control
  // hears of it and the values copied above are not cleared.
  FUserDefine = {};
  SetUserDefine(defines);
  // Takes the effective group start, while the settings after it copy stored fields. A start the
  // source inherited from a hidden neighbour thus becomes a flag of this link.
  SetBeginGroup(source->BeginGroup());
  SetButtonGroup(source->FButtonGroup);
  SetDistributed(source->FDistributed);
  SetPosition(source->FPosition);
  SetViewLevels(source->FViewLevels);
  SetVisible(source->FVisible);
  // Null outside a merge, which marks the copy as an ordinary link that Unmerge leaves alone.
  FMergeSource = TdxBarItemLinks::MergingBar();
}

void TdxBarItemLink::DefineProperties(TFiler* Filer) {
  TcxInterfacedCollectionItem::DefineProperties(Filer);
  auto* ancestor = dynamic_cast<TdxBarItemLink*>(Filer->Ancestor());
  TdxBarItem* item = Item();
  // The name is written when it says something new: without an ancestor if there is an item,
  // otherwise if just one side has an item or the names differ. An inherited form therefore stores
  // no more than its changes.
  bool hasData;
  if (!ancestor) {
    hasData = item != nullptr;
  } else {
    TdxBarItem* other = ancestor->Item();
    hasData = (item == nullptr) != (other == nullptr) || (item && other && item->Name() != other->Name());
  }
  // Reading merely keeps the name, because the item may not have been read yet. ResolveLoadedNames
  // turns it into an item later.
  Filer->DefineProperty(
      "ItemName", [this](TReader* Reader) { FLoadedItemName = Reader->ReadString(); },
      [this](TWriter* Writer) { Writer->WriteString(Item() ? Item()->Name() : String()); }, hasData);
}

String TdxBarItemLink::GetDisplayName() {
  TdxBarItem* item = Item();
  return item ? item->Name() : TcxInterfacedCollectionItem::GetDisplayName();
}

// ---- layout ----

namespace {
// Sets are stored as one binary byte.
void WriteSetByte(TCustomIniFile* AStorage, const String& ASection, const char* AName, std::uint64_t Bits) {
  TMemoryStream bytes;
  // Just the lowest eight bits are kept, so this suits sets of up to eight members.
  auto b = static_cast<BYTE>(Bits);
  bytes.Write(&b, 1);
  bytes.SetPosition(0);
  AStorage->WriteBinaryStream(ASection, AName, &bytes);
}
// The first stored byte; -1 when nothing was read.
int ReadSetByte(TCustomIniFile* AStorage, const String& ASection, const char* AName) {
  TMemoryStream bytes;
  if (AStorage->ReadBinaryStream(ASection, AName, &bytes) <= 0) return -1;
  BYTE b = 0;
  bytes.Read(&b, 1);
  return b;
}
}  // namespace

// Writes user values if their flag is set, and the glyph for the registry format alone. The
// toolbar and recent-use keys depend on the caller's flags, so LoadFromLayout must be called with
// the same ones to read them back.
void TdxBarItemLink::SaveToLayout(TCustomIniFile* AStorage, const String& ASection, bool ARegistry, bool AToolbar,
                                  bool ARecent) {
  AStorage->WriteString(ASection, "ItemName", FItem ? FItem->Name() : String());
  AStorage->WriteBool(ASection, "BeginGroup", FBeginGroup);
  WriteSetByte(AStorage, ASection, "UserDefine", FUserDefine.Bits());
  if (HasUserCaption()) AStorage->WriteString(ASection, "UserCaption", FUserCaption);
  if (FUserDefine.Contains(udPaintStyle))
    AStorage->WriteInteger(ASection, "UserPaintStyle", static_cast<int>(FUserPaintStyle));
  if (HasUserWidth()) AStorage->WriteInteger(ASection, "UserWidth", FUserWidth);
  if (ARegistry && HasUserGlyph()) {
    TMemoryStream bytes;
    FUserGlyph->SaveToStream(&bytes);
    bytes.SetPosition(0);
    AStorage->WriteBinaryStream(ASection, "UserGlyph", &bytes);
  }
  if (AToolbar) {
    AStorage->WriteInteger(ASection, "ButtonGroup", FButtonGroup);
    AStorage->WriteInteger(ASection, "Position", FPosition);
    WriteSetByte(AStorage, ASection, "ViewLevels", FViewLevels.Bits());
    AStorage->WriteBool(ASection, "Visible", FVisible);
  }
  if (ARecent) {
    AStorage->WriteInteger(ASection, "UseCount", FUseCount);
    AStorage->WriteInteger(ASection, "RecentIndex", RecentIndex());
  }
  TdxBarManager* manager = BarManager();
  // Written for the designed layout alone; LoadRecentUse is the code that reads it back.
  if (manager && (manager->InternalState() & bmsSavingDesignedLayout))
    AStorage->WriteBool(ASection, "MostRecentlyUsed", FMostRecentlyUsed);
}

// Returns false when the named item is unknown or refused, and the collection then deletes the
// link. An empty name is no failure: the remaining settings load into a link without an item.
bool TdxBarItemLink::LoadFromLayout(TCustomIniFile* AStorage, const String& ASection, bool ARegistry, bool AToolbar,
                                    bool ARecent) {
  String name = AStorage->ReadString(ASection, "ItemName", String());
  if (!name.empty()) {
    TdxBarManager* manager = BarManager();
    TdxBarItem* item = manager ? manager->ItemByName(name) : nullptr;
    // An item the owner would refuse (a layout written for other items) goes like an unknown one,
    // so the links after it still load.
    String refusal;
    TdxBarItemLinks* links = Links();
    // Asked before SetItem, which would delete this link and throw on a refusal, ending the load
    // of the whole collection.
    if (!item || (links && !links->AcceptsItem(item, refusal))) return false;
    SetItem(item);
  }
  SetBeginGroup(AStorage->ReadBool(ASection, "BeginGroup", false));
  // A damaged value reads as no user values and the rest of the link still loads.
  TdxBarUserDefines defines;
  bool read = false;
  if (!ARegistry) {
    String text = AStorage->ReadString(ASection, "UserDefine", String());
    // In the text format a single character is taken as a decimal digit holding the bits, so "5"
    // sets bits 0 and 2. Other lengths fall through to the binary form, masked to the four
    // user-value flags.
    if (text.size() == 1) {
      if (text[0] >= '0' && text[0] <= '9') defines = TdxBarUserDefines::FromBits(static_cast<unsigned>(text[0] - '0'));
      read = true;
    }
  }
  if (!read) {
    if (int b = ReadSetByte(AStorage, ASection, "UserDefine"); b >= 0) defines = TdxBarUserDefines::FromBits(b & 0x0F);
  }
  String caption = defines.Contains(udCaption) ? AStorage->ReadString(ASection, "UserCaption", String()) : String();
  int paintStyle = defines.Contains(udPaintStyle) ? AStorage->ReadInteger(ASection, "UserPaintStyle", 0) : 0;
  // A width flag without a stored width reads as 100, since 0 would mean no width.
  int width = defines.Contains(udWidth) ? AStorage->ReadInteger(ASection, "UserWidth", 100) : 0;
  // The fields are filled before the flags. SetUserDefine then sees flags going from off to on,
  // keeps these values and tells the control.
  FUserCaption = caption;
  // A number outside the enumeration's range leaves the present style in place.
  if (paintStyle >= 0 && paintStyle <= 3) FUserPaintStyle = static_cast<TdxBarPaintStyle>(paintStyle);
  FUserWidth = width;
  if (ARegistry && defines.Contains(udGlyph)) {
    TMemoryStream bytes;
    if (AStorage->ReadBinaryStream(ASection, "UserGlyph", &bytes) > 0) {
      auto onChange = std::move(FUserGlyph->OnChange);
      FUserGlyph->LoadFromStream(&bytes);
      FUserGlyph->OnChange = std::move(onChange);
    }
  }
  FUserDefine = {};
  SetUserDefine(defines);
  if (AToolbar) {
    // A missing key falls back to the current value, which makes the setter a no-op; an
    // out-of-range number is skipped.
    int group = AStorage->ReadInteger(ASection, "ButtonGroup", FButtonGroup);
    if (group >= 0 && group <= bgpMember) SetButtonGroup(static_cast<TdxBarButtonGroupPosition>(group));
    int position = AStorage->ReadInteger(ASection, "Position", FPosition);
    if (position >= 0 && position <= ipContinuesRow) SetPosition(static_cast<TdxBarItemPosition>(position));
    if (int b = ReadSetByte(AStorage, ASection, "ViewLevels"); b >= 0)
      SetViewLevels(TdxBarItemViewLevels::FromBits(b & 0x0F));
    // Parked like the two recent-use values below. Applying them needs the complete set of links,
    // so AfterLoad does it.
    FLoadedVisible = AStorage->ReadBool(ASection, "Visible", true);
  }
  if (ARecent) {
    FLoadedUseCount = AStorage->ReadInteger(ASection, "UseCount", 0);
    // -1 means no stored place, and AfterLoad leaves such a link where its reset put it.
    FLoadedRecentIndex = AStorage->ReadInteger(ASection, "RecentIndex", -1);
  }
  return true;
}

// ---- design selection ----

void TdxBarItemLink::DeleteSelected(IdxBarSelectableItem*& AReference, bool) {
  // The caller's reference is cleared first, because it may point at the link about to be deleted.
  AReference = nullptr;
  delete this;
}

void TdxBarItemLink::AddMasterObjects(TList* AList) {
  if (TCustomdxBarControl* bar = BarControl())
    if (TPersistent* selectable = bar->DesignSelectable(); selectable && AList->IndexOf(selectable) < 0)
      AList->Add(selectable);
  if (FItem && AList->IndexOf(FItem) < 0) AList->Add(FItem);
}

void TdxBarItemLink::NextSelectableObject(IdxBarSelectableItem*& AItem) { AItem = NextLink(); }

TPersistent* TdxBarItemLink::ParentSelectable() {
  TCustomdxBarControl* bar = BarControl();
  return bar ? bar->DesignSelectable() : nullptr;
}

int TdxBarItemLink::SelectionStatus() {
  TdxBarManager* manager = BarManager();
  return manager ? manager->GetSelectionStatus(this) : 0;
}

TdxBarCustomizationActions TdxBarItemLink::AvailableActions() { return FItem ? FItem->AvailableActions() : 0; }

int TdxBarItemLink::LineThickness() const {
  // An explicit positive thickness wins. Otherwise it is the extent across the bar: the width on a
  // vertical bar, the height on a horizontal one.
  if (FLineThickness > 0) return FLineThickness;
  TCustomdxBarControl* bar = BarControl();
  const bool vertical = bar && bar->IsVertical();
  return vertical ? FItemRect.Right - FItemRect.Left : FItemRect.Bottom - FItemRect.Top;
}

// Selecting the item counts too, so links of a selected item show as selected together.
bool TdxBarItemLink::IsSelectedInDesigner() {
  TdxBarManager* manager = BarManager();
  if (!manager) return false;
  return manager->GetSelectionStatus(this) == 1 || (FItem && manager->GetSelectionStatus(FItem) == 1);
}

void TdxBarItemLink::SelectInDesigner(int AOperation) {
  TdxBarManager* manager = BarManager();
  if (!manager) return;
  // With operation 1 the link itself is selected along with its item; other operations go to the
  // item alone.
  if (AOperation == 1) manager->SelectComponent(this, AOperation);
  if (FItem) manager->SelectComponent(FItem, AOperation);
}

bool TdxBarItemLink::SelectParent() {
  TdxBarManager* manager = BarManager();
  // The running item and keyboard selections are dropped before the bar is selected, so that no
  // link stays highlighted beneath it.
  if (manager) manager->SetSelectedItem(nullptr);
  if (TCustomdxBarControl* bar = BarControl()) bar->SelectControlByKeyboard(nullptr);
  if (manager) manager->SelectComponent(ParentSelectable(), 2);
  return true;
}

void TdxBarItemLink::DesignSelectionChanged() {
  if (FItem) FItem->DesignSelectionChanged();
}

// ---- the collection ------------------------------------------------------------------------------

TdxBarItemLinks::TdxBarItemLinks(TdxBarManager* ABarManager, TObject* AOwnerObject)
    : TCollection(TdxBarItemLink::StaticClass()), FBarManager(ABarManager), FOwnerObject(AOwnerObject) {
  FItemOptions = new TdxBarItemOptions(this);
}

TdxBarItemLinks::~TdxBarItemLinks() {
  // From here OwnerDestroying answers true. The BeginUpdate that follows has no matching end, so
  // clearing the links does not set off updates of a dying collection. The bar control goes last,
  // because LinkDestroying still notifies it during Clear.
  FDestroying = true;
  if (TdxBarDesignController* controller = BarDesignController()) controller->LinksDestroying(this);
  BeginUpdate();
  Clear();
  delete FItemOptions;
  if (FBarControl) FreeBarControl();
}

IdxBarLinksOwner* TdxBarItemLinks::LinksOwner() const { return BarLinksOwnerOf(FOwnerObject); }

// Falls back from the component the owner interface names, to the owner object itself, to the
// manager. Loading and destroying states are read from the result.
TComponent* TdxBarItemLinks::OwnerComponent() const {
  if (IdxBarLinksOwner* owner = LinksOwner())
    if (TComponent* c = owner->OwnerComponent()) return c;
  if (auto* c = dynamic_cast<TComponent*>(FOwnerObject)) return c;
  return FBarManager;
}

bool TdxBarItemLinks::OwnerLoading() const {
  TComponent* c = OwnerComponent();
  return c && c->HasState(csLoading);
}

bool TdxBarItemLinks::OwnerDestroying() const {
  if (FDestroying) return true;
  TComponent* c = OwnerComponent();
  return c && c->HasState(csDestroying);
}

void TdxBarItemLinks::FreeBarControl() {
  TCustomdxBarControl* bar = FBarControl;
  // Emptied first, so calls that come back here while the window is freed find no bar.
  FBarControl = nullptr;
  if (!bar) return;
  if (!bar->HasState(csDestroying))
    TObject::Free(bar);
  else if (bar->ItemLinks() == this)
    // Its owner frees it later; by then these links may be gone.
    bar->SetItemLinks(nullptr);
}

void TdxBarItemLinks::CreateBarControl() {
  if (FBarControl) return;
  if (IdxBarLinksOwner* owner = LinksOwner()) FBarControl = owner->CreateSubMenuControl();
}

void TdxBarItemLinks::LinkCreated(TdxBarItemLink* ALink) {
  // A new link starts as the least recently used one. The add event is held back while the manager
  // loads, as the links then come from the stream.
  FRecent.push_back(ALink);
  if (FBarManager && !FBarManager->IsLoading() && FBarManager->OnItemLinkAdd) FBarManager->OnItemLinkAdd(FBarManager, ALink);
}

void TdxBarItemLinks::LinkDestroying(TdxBarItemLink* ALink) {
  // The bar hears of it first, while the link still has its place in the lists.
  if (FBarControl) FBarControl->ItemLinkDestroying(ALink);
  std::erase(FRecent, ALink);
  std::erase(FAvailable, ALink);
  std::erase(FCanVisible, ALink);
  std::erase(FVisibleList, ALink);
  std::erase(FPendingDistribution, ALink);
}

// The skip flag is set when no bracket is open, as an update then follows at once. Under a bracket
// the update comes later, and the flag would swallow it instead.
void TdxBarItemLinks::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  // A link joins from its base constructor: the standard update that follows must not read it yet.
  if (Action == cnAdded && UpdateCount() == 0) FSkipAddUpdate = true;
  TCollection::Notify(Item, Action);
}

void TdxBarItemLinks::BeginUpdate() { TCollection::BeginUpdate(); }

void TdxBarItemLinks::EndUpdate() { TCollection::EndUpdate(); }

// A null item stands for the whole collection: the lists are rebuilt, then the bar, then OnChange
// runs. A single link merely goes to the manager. The rebuild comes before the check for a dying
// owner, so the lists stay current even when nobody is notified.
void TdxBarItemLinks::Update(TCollectionItem* Item) {
  if (FSkipAddUpdate) {
    FSkipAddUpdate = false;
    return;
  }
  if (!Item) RebuildLists();
  if (OwnerDestroying()) return;
  TCollection::Update(Item);
  if (!FInternal && FBarManager) {
    if (dynamic_cast<TdxBarPopupMenu*>(FOwnerObject)) {
      // Popup menus refresh themselves when they show.
    } else {
      FBarManager->SetModified(true);
    }
  }
  if (Item) {
    if (FBarManager) FBarManager->ItemLinkChanged(static_cast<TdxBarItemLink*>(Item));
  } else {
    if (FBarControl && FBarControl->IsWindowEnabled()) FBarControl->RebuildBar(false);
    if (OnChange) OnChange(this);
  }
}

TPersistent* TdxBarItemLinks::GetOwner() { return dynamic_cast<TPersistent*>(FOwnerObject); }

TdxBarItemLink* TdxBarItemLinks::AddItem(TdxBarItem* AItem) {
  // The bracket keeps the half-made link from being reported before it has its item. If the item
  // is refused, SetItem frees the link and the exception passes through.
  TCollectionUpdate bracket(this);
  TdxBarItemLink* link = Add();
  link->SetItem(AItem);
  return AItem ? link : nullptr;
}

TdxBarItemLink* TdxBarItemLinks::AddItemOfClass(TClass ANewItemClass, TdxBarManager* AManager) {
  TdxBarManager* manager = AManager ? AManager : FBarManager;
  // The new item is owned by the manager's owner, normally the form. If placing it fails it is
  // freed here, since no link refers to it.
  TComponent* owner = manager ? manager->Owner() : nullptr;
  auto* item = dynamic_cast<TdxBarItem*>(ANewItemClass->Create(owner));
  if (!item) return nullptr;
  try {
    return AddItem(item);
  } catch (...) {
    TObject::Free(item);
    throw;
  }
}

int TdxBarItemLinks::IndexOf(TdxBarItemLink* ALink) const {
  // A link of another collection gives -1, so callers can use this as a membership test.
  if (!ALink || ALink->Collection() != this) return -1;
  return ALink->Index();
}

int TdxBarItemLinks::IndexOfItemName(const String& AName) const {
  for (int i = 0; i < Count(); ++i)
    if (TdxBarItem* item = Items(i)->Item(); item && item->Name() == AName) return i;
  return -1;
}

void TdxBarItemLinks::Move(int AFrom, int ATo) {
  if (AFrom < 0 || AFrom >= Count() || ATo < 0 || ATo >= Count() || AFrom == ATo) return;
  {
    TCollectionUpdate bracket(this);
    Items(AFrom)->SetIndex(ATo);
  }
  if (FBarControl) FBarControl->RebuildBar(false);
}

// ---- lists ----

int TdxBarItemLinks::IndexInVisible(const TdxBarItemLink* ALink) const { return IndexIn(FVisibleList, ALink); }
int TdxBarItemLinks::IndexInCanVisible(const TdxBarItemLink* ALink) const { return IndexIn(FCanVisible, ALink); }
int TdxBarItemLinks::IndexInRecent(const TdxBarItemLink* ALink) const { return IndexIn(FRecent, ALink); }

// Builds three nested lists in collection order: available (the item shows), can be visible (the
// link shows too) and visible (not collapsed away). Designing accepts links with an item
// throughout. It reads FItem directly, so a link known just by its loaded name is left out.
void TdxBarItemLinks::RebuildLists() {
  FAvailable.clear();
  FCanVisible.clear();
  FVisibleList.clear();
  bool designing = FBarManager && FBarManager->IsDesigning();
  for (int i = 0; i < Count(); ++i) {
    TdxBarItemLink* link = Items(i);
    TdxBarItem* item = link->FItem;
    if (!item) continue;
    if (!designing && !item->IsVisibleNow()) continue;
    FAvailable.push_back(link);
    if (!designing && !link->FVisible) continue;
    FCanVisible.push_back(link);
    if (designing || FCollapsedCount == -1) FVisibleList.push_back(link);
  }
  // A collapsed menu picks its links by recency and then sorts them back into collection order.
  // With A B C D, recency C A D B and a count of 2, it picks C and A and shows A, C. A count of 0
  // shows none; -1 switches collapsing off.
  if (!designing && FCollapsedCount > 0) {
    for (TdxBarItemLink* link : FRecent) {
      if (static_cast<int>(FVisibleList.size()) >= FCollapsedCount) break;
      if (IndexIn(FCanVisible, link) >= 0) FVisibleList.push_back(link);
    }
    std::sort(FVisibleList.begin(), FVisibleList.end(), [this](TdxBarItemLink* a, TdxBarItemLink* b) {
      return IndexIn(FCanVisible, a) < IndexIn(FCanVisible, b);
    });
  }
  bool customizing = FBarManager && FBarManager->InCustomizing();
  // Drops a separator that ends the list or stands before another one: A S S B S becomes A S B. A
  // leading separator stays. Skipped while designing or customizing, where separators must stay
  // reachable, and inside an update bracket.
  if (!customizing && !designing && UpdateCount() == 0) {
    // Neighbours are judged on this copy, so removing one separator does not change the verdict on
    // the next.
    std::vector<TdxBarItemLink*> before = FVisibleList;
    for (int i = static_cast<int>(before.size()) - 1; i >= 0; --i) {
      TdxBarItemLink* link = before[static_cast<std::size_t>(i)];
      bool followedBySeparator = i + 1 >= static_cast<int>(before.size()) || IsSeparatorLink(before[static_cast<std::size_t>(i) + 1]);
      if (IsSeparatorLink(link) && followedBySeparator) {
        std::erase(FVisibleList, link);
        std::erase(FCanVisible, link);
      }
    }
  }
}

int TdxBarItemLinks::ShownCount() const {
  // Menus and links without a window count the whole visible list. A toolbar counts up to the
  // first link whose rectangle is empty or sticks out of the client area, so the result is the
  // length of a prefix, and callers index FVisibleList below it.
  if (ShowsAllVisible() || !FBarControl) return VisibleCount();
  TRect client = FBarControl->ClientRect();
  int n = 0;
  for (TdxBarItemLink* link : FVisibleList) {
    const TRect& r = link->ItemRect();
    if (r.Right <= r.Left || r.Bottom <= r.Top || r.Left < client.Left || r.Top < client.Top || r.Right > client.Right ||
        r.Bottom > client.Bottom)
      break;
    ++n;
  }
  return n;
}

namespace {
bool IsSelectableLink(TdxBarItemLink* Link) { return Link->Control() && Link->Control()->IsSelectable(); }
}  // namespace

TdxBarItemLink* TdxBarItemLinks::FirstSelectable() const {
  int n = ShownCount();
  for (int i = 0; i < n; ++i)
    if (IsSelectableLink(FVisibleList[static_cast<std::size_t>(i)])) return FVisibleList[static_cast<std::size_t>(i)];
  return nullptr;
}

TdxBarItemLink* TdxBarItemLinks::LastSelectable() const {
  for (int i = ShownCount() - 1; i >= 0; --i)
    if (IsSelectableLink(FVisibleList[static_cast<std::size_t>(i)])) return FVisibleList[static_cast<std::size_t>(i)];
  return nullptr;
}

// Searches forward from the link after ALink and wraps. With three links and ALink at 2 it tries 0
// and 1, then arrives back at ALink and gives null. Without a start, or with one beyond the shown
// part, it begins at 0. AAny also accepts links whose control cannot be selected.
TdxBarItemLink* TdxBarItemLinks::NextSelectable(TdxBarItemLink* ALink, bool AAny) const {
  int n = ShownCount();
  if (n == 0) return nullptr;
  int start = ALink ? IndexInVisible(ALink) : -1;
  if (start >= n) start = -1;
  for (int step = 1; step <= n; ++step) {
    int i = ((start + step) % n + n) % n;
    TdxBarItemLink* link = FVisibleList[static_cast<std::size_t>(i)];
    if (link == ALink && step == n && ALink) break;
    if (AAny || IsSelectableLink(link)) return link;
  }
  return nullptr;
}

TdxBarItemLink* TdxBarItemLinks::PriorSelectable(TdxBarItemLink* ALink, bool AAny) const {
  int n = ShownCount();
  if (n == 0) return nullptr;
  int start = ALink ? IndexInVisible(ALink) : n;
  // A start of n makes the first step land on the last shown link, the mirror image of
  // NextSelectable's -1.
  if (start < 0 || start >= n) start = n;
  for (int step = 1; step <= n; ++step) {
    // C++ keeps the sign in %, so the added n brings -1 to the last index: (0 - 1) % 3 + 3 is 2.
    int i = ((start - step) % n + n) % n;
    TdxBarItemLink* link = FVisibleList[static_cast<std::size_t>(i)];
    if (link == ALink && step == n && ALink) break;
    if (AAny || IsSelectableLink(link)) return link;
  }
  return nullptr;
}

void TdxBarItemLinks::ClearItemRects() {
  for (int i = 0; i < Count(); ++i) Items(i)->FItemRect = {};
}

bool TdxBarItemLinks::HasControl(TdxBarItemControl* AControl) const {
  if (!AControl) return false;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Control() == AControl) return true;
  return false;
}

bool TdxBarItemLinks::ContainsOwner(TObject* AOwner) const { return Reaches(AOwner, nullptr); }

bool TdxBarItemLinks::ContainsLinks(const TdxBarItemLinks* ALinks) const { return Reaches(nullptr, ALinks); }

bool TdxBarItemLinks::Reaches(TObject* AOwner, const TdxBarItemLinks* ALinks) const {
  // Walks the sub-menus below these links, each collection once.
  std::vector<const TdxBarItemLinks*> seen{this};
  // The vector is both the queue and the record of visited collections, so menus that refer to
  // each other still end the walk. It grows inside the loop, hence the index instead of an
  // iterator. As it starts with this collection, ContainsLinks(this) is true.
  for (std::size_t k = 0; k < seen.size(); ++k) {
    const TdxBarItemLinks* links = seen[k];
    if (links == ALinks) return true;
    for (int i = 0; i < links->Count(); ++i) {
      TdxBarItem* item = links->Items(i)->Item();
      if (!item) continue;
      if (AOwner && item == AOwner) return true;
      if (TdxBarItemLinks* sub = item->ItemLinks(); sub && std::find(seen.begin(), seen.end(), sub) == seen.end())
        seen.push_back(sub);
    }
  }
  return false;
}

TdxBarItemLinks* TdxBarItemLinks::ParentMenuLinks() const {
  // The parent is known through the open window, so options and recent use inherit from a parent
  // menu just while this collection has a bar control.
  if (!FBarControl) return nullptr;
  TCustomdxBarControl* parent = FBarControl->ParentBar();
  return parent ? parent->ItemLinks() : nullptr;
}

// ---- accelerators and shortcuts ----

bool TdxBarItemLinks::ShowsAllVisible() const { return !dynamic_cast<TdxBar*>(FOwnerObject); }

TdxBarItemLink* TdxBarItemLinks::FindAcceleratorNoAlt(WORD Key, TShiftState Shift, TdxBarItemLink* AStart) {
  Shift.Exclude(ssAlt);
  return FindAccelerator(Key, Shift, AStart);
}

// Starts after AStart and comes to AStart last, so repeating a key steps through links that share
// a letter, and a sole match finds itself again. With three candidates and a start of 0 the order
// is 1, 2, 0; an unknown start begins at 0.
TdxBarItemLink* TdxBarItemLinks::CycleAccelerator(const std::vector<TdxBarItemLink*>& Candidates, WORD Key,
                                                  TShiftState Shift, TdxBarItemLink* AStart, bool ARequireReachable) {
  int n = static_cast<int>(Candidates.size());
  if (n == 0) return nullptr;
  int start = AStart ? IndexIn(Candidates, AStart) : -1;
  for (int step = 1; step <= n; ++step) {
    TdxBarItemLink* link = Candidates[static_cast<std::size_t>((start + step) % n)];
    if (ARequireReachable && !(link->Item() && link->Item()->IsReachable(link))) continue;
    if (link->MatchesAccelerator(Key, Shift)) return link;
  }
  return nullptr;
}

TdxBarItemLink* TdxBarControlItemLinks::FindAccelerator(WORD Key, TShiftState Shift, TdxBarItemLink* AStart) {
  // The window's state, not the property: toolbar windows are shown and hidden by the window
  // system alone, so the property stays false on a toolbar the user sees.
  TCustomdxBarControl* bar = BarControl();
  if (!bar || !bar->HandleAllocated() || !IsWindowVisible(bar->Handle())) return nullptr;
  // Clipped or unselectable links are left out, and the call below also demands that the item be
  // reachable.
  std::vector<TdxBarItemLink*> candidates;
  int n = ShownCount();
  for (int i = 0; i < n; ++i)
    if (IsSelectableLink(VisibleLinks(i))) candidates.push_back(VisibleLinks(i));
  return CycleAccelerator(candidates, Key, Shift, AStart, true);
}

TdxBarItemLink* TdxBarSubMenuControlItemLinks::FindAccelerator(WORD Key, TShiftState Shift, TdxBarItemLink* AStart) {
  // Uses the can-be-visible list, so a link hidden in a collapsed menu still answers to its
  // letter.
  std::vector<TdxBarItemLink*> candidates;
  for (int i = 0; i < CanVisibleCount(); ++i) candidates.push_back(CanVisibleLinks(i));
  return CycleAccelerator(candidates, Key, Shift, AStart, false);
}

void TdxBarItemLinks::UpdateActions() {
  for (int i = 0; i < Count(); ++i)
    if (TdxBarItem* item = Items(i)->Item())
      if (TBasicAction* action = item->Action()) action->Update();
}

bool TdxBarItemLinks::OfferShortCut(TShortCut AShortCut) {
  if (AShortCut == 0) return false;
  // The actions refresh first, so the items decide on current action state.
  UpdateActions();
  // A handler may change the lists: walk a copy.
  std::vector<TdxBarItemLink*> available = FAvailable;
  for (TdxBarItemLink* link : available)
    if (TdxBarItem* item = link->Item(); item && item->HandleShortCut(AShortCut)) return true;
  return false;
}

// ---- options ----

void TdxBarItemLinks::DefaultOption(TdxBarItemOptionValue AOption, int& AValue) const {
  AValue = AOption == ioShowShortCuts ? 1 : 0;
}

// Climbs the open menus until one has the option assigned or there is no parent; the topmost one
// then supplies the default. A sub-menu with nothing assigned thus shows descriptions when its
// parent has them switched on. The comparison with this stops a window that is its own parent.
void TdxBarItemLinks::ResolveOption(TdxBarItemOptionValue AOption, TdxBarItemLinks* ARequester, int& AValue) const {
  TdxBarItemLinks* parent = ParentMenuLinks();
  if (FItemOptions->AssignedValues().Contains(AOption) || !parent || parent == this) {
    AValue = FItemOptions->AssignedValues().Contains(AOption) ? FItemOptions->OwnValue(AOption) : 0;
    if (!FItemOptions->AssignedValues().Contains(AOption)) DefaultOption(AOption, AValue);
    return;
  }
  parent->ResolveOption(AOption, ARequester, AValue);
}

bool TdxBarItemLinks::AcceptsItem(TdxBarItem* AItem, String& AErrorText) {
  // The owner's rule takes precedence over the general one.
  if (IdxBarLinksOwner* owner = LinksOwner()) return owner->AcceptsItem(AItem, AErrorText);
  return dxBarAcceptsItemOn(this, AItem, AErrorText);
}

// ---- recent use ----

int TdxBarItemLinks::RecentUseCount(TdxBarManager* Manager) { return Manager ? Manager->MostRecentItemsThreshold() : 0; }

// Recent use has to be active in the manager, switched on here and allowed by each parent menu up
// the chain; one refusal above disables it for the menus below.
bool TdxBarItemLinks::RecentUseAllowed() const {
  if (!FBarManager || !FBarManager->IsRecentItemsActive() || !FUseRecentItems) return false;
  TdxBarItemLinks* parent = ParentMenuLinks();
  return !parent || parent == this || parent->RecentUseAllowed();
}

// Works out how many recent links a collapsed menu shows; -1 means no collapsing, either because
// recent use is off or because nothing would be hidden.
int TdxBarItemLinks::RecentCutoff() const {
  if (!RecentUseAllowed() || FCanVisible.empty()) return -1;
  int lo = FCanVisible.front()->UseCount(), hi = lo;
  for (TdxBarItemLink* link : FCanVisible) {
    lo = std::min(lo, link->UseCount());
    hi = std::max(hi, link->UseCount());
  }
  // With counts from 2 to 12 and a percentage of 80, the threshold is 2 + 10 * 20 / 100 = 4.
  int threshold = lo + MulDiv(hi - lo, 100 - FBarManager->MostRecentItemsPercents(), 100);
  int count = static_cast<int>(FCanVisible.size());
  int cutoff = 0;
  // Looks from the least recent end for the last link that reaches the threshold and keeps
  // everything before it. Counts of 12, 3, 5, 2 with a threshold of 4 give a cutoff of 3: the link
  // with 3 stays because it was used more recently than the one with 5.
  for (int i = std::min(count, RecentCount()) - 1; i >= 0; --i) {
    TdxBarItemLink* link = FRecent[static_cast<std::size_t>(i)];
    // Links a container generated leave the collection while expanded but keep their recency.
    if (link->Collection() == this && link->UseCount() >= threshold) {
      cutoff = i + 1;
      break;
    }
  }
  return cutoff == count ? -1 : cutoff;
}

void TdxBarItemLinks::SetCollapsedCount(int ACount) {
  if (!RecentUseAllowed()) ACount = -1;
  // Recorded even if the count does not change, so RestoreCollapsedCount returns to the state just
  // before the latest call.
  FPrevCollapsedCount = FCollapsedCount;
  if (ACount == FCollapsedCount) return;
  FCollapsedCount = ACount;
  RebuildLists();
}

void TdxBarItemLinks::RestoreCollapsedCount() {
  FCollapsedCount = FPrevCollapsedCount;
  RebuildLists();
}

void TdxBarItemLinks::CompactRecent() {
  // Moves the links that can be visible ahead of the rest without changing the order within either
  // group: A, hidden H, B, C becomes A, B, C, H. RecentCutoff looks at as many leading entries as
  // there are such links.
  auto first = std::find_if(FRecent.begin(), FRecent.end(), [this](TdxBarItemLink* l) { return IndexIn(FCanVisible, l) < 0; });
  std::stable_partition(first, FRecent.end(), [this](TdxBarItemLink* l) { return IndexIn(FCanVisible, l) >= 0; });
}

void TdxBarItemLinks::MoveToRecentFront(TdxBarItemLink* ALink) { MoveToRecentPosition(ALink, 0); }

void TdxBarItemLinks::MoveToRecentEnd(TdxBarItemLink* ALink) {
  std::erase(FRecent, ALink);
  FRecent.push_back(ALink);
}

void TdxBarItemLinks::MoveToRecentPosition(TdxBarItemLink* ALink, int APosition) {
  std::erase(FRecent, ALink);
  // Clamped after the link has been taken out, so a position of 7 in a list of three ends up at 2,
  // the end.
  APosition = std::clamp(APosition, 0, static_cast<int>(FRecent.size()));
  FRecent.insert(FRecent.begin() + APosition, ALink);
}

bool TdxBarItemLinks::IsDistributionPending(const TdxBarItemLink* ALink) const {
  return IndexIn(FPendingDistribution, ALink) >= 0;
}

// ---- merging ----

void TdxBarItemLinks::Merge(TdxBarItemLinks* ASource, TdxBar* AMergingBar) {
  // Merging a collection into itself would walk what it inserts and never end.
  if (!ASource || ASource == this) return;
  // Saved and put back by the guard below, even on an exception. Merge calls itself for sub-menus
  // without naming a bar, and those calls keep the outer one, so links added deep down carry the
  // same source bar.
  TdxBar* savedBar = FMergingBar;
  if (AMergingBar) FMergingBar = AMergingBar;
  struct Restore {
    TdxBar*& Ref;
    TdxBar* Saved;
    ~Restore() { Ref = Saved; }
  } restore{FMergingBar, savedBar};
  std::vector<TdxBarItemLink*> sources;
  for (int i = 0; i < ASource->Count(); ++i) sources.push_back(ASource->Items(i));
  for (TdxBarItemLink* source : sources) {
    if (ASource->IndexOf(source) < 0) continue;
    TdxBarItem* item = source->Item();
    if (!item) continue;
    TdxBarItemMergeKind kind = item->MergeKind();
    int index = -1;
    if (kind == mkMergeByCaption) {
      // Searches from the end, so the last link with the same caption wins. Both items have to
      // agree to be merged with one another.
      for (int i = Count() - 1; i >= 0; --i) {
        TdxBarItem* target = Items(i)->Item();
        if (target && target->MergeKind() == mkMergeByCaption && target->Caption() == item->Caption() &&
            target->IsMergeableWith(item) && item->IsMergeableWith(target)) {
          index = i;
          break;
        }
      }
    }
    // An item that found no caption partner is added instead, after the last target whose merge
    // order is not higher. With targets 10, 20, 20, 30 and an item of 20, best ends at 2 and the
    // index is 3; if no target qualifies, it goes to the front.
    if (kind != mkNone && !(kind == mkMergeByCaption && index >= 0)) {
      kind = mkAdd;
      index = 0;
      int best = -1;
      for (int i = 0; i < Count(); ++i) {
        TdxBarItem* target = Items(i)->Item();
        if (!target || target->MergeOrder() > item->MergeOrder()) continue;
        if (best < 0 || target->MergeOrder() >= Items(best)->Item()->MergeOrder()) best = i;
      }
      if (best >= 0) index = best + 1;
    }
    if (FBarManager && FBarManager->OnMergeItemLink) FBarManager->OnMergeItemLink(FBarManager, this, ASource, source, kind, index);
    // Checked after the event: a negative index, a place past the end or a target that does not
    // fit turns into mkNone, and the source link is skipped.
    if (index < 0) kind = mkNone;
    if (kind == mkMergeByCaption && (index >= Count() || !Items(index)->Item() || !Items(index)->Item()->IsMergeableWith(item)))
      kind = mkNone;
    if (kind == mkAdd && index > Count()) kind = mkNone;
    if (kind == mkMergeByCaption) {
      TdxBarItemLinks* target = Items(index)->Item()->ItemLinks();
      TdxBarItemLinks* from = item->ItemLinks();
      // A caption match adds no link of its own; the source's sub-menu goes into the target's,
      // which is why Unmerge has to descend into sub-menus.
      if (target && from && target != from) target->Merge(from);
    } else if (kind == mkAdd) {
      TdxBarItemLink* link = Insert(index);
      link->Assign(source);
    }
  }
}

// Removes links merged from ABar, or from whichever bar when it is null. Links that stay are
// searched for merged entries in their sub-menus.
void TdxBarItemLinks::Unmerge(TdxBar* ABar) {
  for (int i = Count() - 1; i >= 0; --i) {
    // A delete can take more than one link with it, so the index is checked against the shrunken
    // count.
    if (i >= Count()) continue;
    TdxBarItemLink* link = Items(i);
    if (link->IsMerged() && (!ABar || link->MergeSource() == ABar)) {
      delete link;
    } else if (TdxBarItem* item = link->Item()) {
      if (TdxBarItemLinks* sub = item->ItemLinks(); sub && sub != this) sub->Unmerge(ABar);
    }
  }
}

// ---- assign ----

void TdxBarItemLinks::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxBarItemLinks*>(Source);
  if (!source) return TCollection::Assign(Source);
  // A system menu item in first place belongs to this collection's present state and not to the
  // source. Clear frees its link but not the item, so it is put back in front at the end.
  TdxBarItem* systemItem = nullptr;
  if (Count() > 0 && Items(0)->Item() && Items(0)->Item()->InheritsFrom(TSystemMenuSubItem::StaticClass()))
    systemItem = Items(0)->Item();
  {
    TCollectionUpdate bracket(this);
    // While this is set, SetVisible parks its value. It is reset on an exception too, because a
    // flag left on would keep later visibility changes from taking effect.
    FAssigning = true;
    try {
      Clear();
      for (int i = 0; i < source->Count(); ++i) {
        TdxBarItemLink* from = source->Items(i);
        Add()->Assign(from);
      }
    } catch (...) {
      FAssigning = false;
      throw;
    }
    FAssigning = false;
    for (int i = 0; i < Count(); ++i) Items(i)->WriteVisible(Items(i)->FLoadedVisible);
    if (systemItem) AddItem(systemItem)->SetIndex(0);
  }
}

// ---- streaming and layout ----

void TdxBarItemLinks::ResolveLoadedNames() {
  // Runs backwards because SetItem can delete the link it is called on. The name is copied and
  // cleared beforehand for the same reason; a name without an item leaves the link empty.
  for (int i = Count() - 1; i >= 0; --i) {
    TdxBarItemLink* link = Items(i);
    if (link->FLoadedItemName.empty()) continue;
    String name = link->FLoadedItemName;
    link->FLoadedItemName.clear();
    TdxBarItem* item = FBarManager ? FBarManager->ItemByName(name) : nullptr;
    if (item) link->SetItem(item);
  }
  AfterLoad(true);
}

void TdxBarItemLinks::AfterLoad(bool ARestoreVisible) {
  // Each reset may move a link to the front of the recent list, so going backwards leaves the
  // recent order equal to the collection order. Stored counts and positions go on top of that
  // afterwards.
  for (int i = Count() - 1; i >= 0; --i) Items(i)->ResetUseCount();
  if (ARestoreVisible)
    for (int i = 0; i < Count(); ++i) Items(i)->WriteVisible(Items(i)->FLoadedVisible);
  // Stored positions count links the layout did not keep (unnamed, merged): they are taken in
  // rising order, each as far forward as the list allows.
  std::vector<int> positions;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->FLoadedRecentIndex >= 0) positions.push_back(Items(i)->FLoadedRecentIndex);
  // Links at 0, 2 and 5 in a list of three end up at 0, 1 and 2: the rising order lets the clamp
  // close the gaps without disturbing links already placed.
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  for (int position : positions)
    for (int i = 0; i < Count(); ++i) {
      TdxBarItemLink* link = Items(i);
      if (link->FLoadedRecentIndex != position) continue;
      link->FUseCount = link->FLoadedUseCount;
      MoveToRecentPosition(link, position);
      // Marks the stored place as used, so a later AfterLoad does not apply it again.
      link->FLoadedRecentIndex = -1;
    }
  RebuildLists();
  // Comes last, because the controls are created for the lists just rebuilt.
  if (FBarControl) FBarControl->CreateControls();
}

namespace {
String LinkSection(const String& ASection, bool ARegistry, int K) {
  return ASection + LayoutSeparator(ARegistry) + "ItemLink" + IntToStr(K);
}
}  // namespace

void TdxBarItemLinks::SaveToLayout(TCustomIniFile* AStorage, const String& ASection, bool ARegistry) {
  // Must be the same condition as in LoadFromLayout, or the recent-use keys would be written and
  // not read, or the reverse.
  bool recent = FBarManager && FBarManager->ResolvedStyle() != bmsStandard && FUseRecentItems;
  std::vector<TdxBarItemLink*> stored;
  // Unnamed items could not be found again by name, and merged links belong to the bar they came
  // from. The remaining links are numbered without gaps, because loading stops at the first
  // missing section.
  for (int i = 0; i < Count(); ++i)
    if (TdxBarItemLink* link = Items(i); link->Item() && !link->Item()->Name().empty() && !link->IsMerged())
      stored.push_back(link);
  for (std::size_t k = 0; k < stored.size(); ++k)
    stored[k]->SaveToLayout(AStorage, LinkSection(ASection, ARegistry, static_cast<int>(k)), ARegistry,
                            IsToolbarLinks(), recent);
  // The count comes last, as stored layouts have it: a sub-menu's section, which holds nothing
  // else, follows its link sections in an INI text.
  AStorage->WriteInteger(ASection, "ItemLinkCount", static_cast<int>(stored.size()));
}

// Replaces the links by the stored ones. Links to items listed in ANewItemNames are the exception:
// they survive and go back behind the link they followed before. Without such names the collection
// is simply cleared.
void TdxBarItemLinks::LoadFromLayout(TCustomIniFile* AStorage, const String& ASection, bool ARegistry,
                                     const std::vector<String>* ANewItemNames) {
  bool recent = FBarManager && FBarManager->ResolvedStyle() != bmsStandard && FUseRecentItems;
  {
    TCollectionUpdate bracket(this);
    std::vector<TdxBarItemLink*> kept;
    if (ANewItemNames && !ANewItemNames->empty()) {
      // Predecessors as the list stood before anything was deleted.
      std::vector<String> before;
      for (int i = 0; i < Count(); ++i) before.push_back(Items(i)->Item() ? Items(i)->Item()->Name() : String());
      for (int i = Count() - 1; i >= 0; --i) {
        TdxBarItemLink* link = Items(i);
        TdxBarItem* item = link->Item();
        bool isNew = item && std::any_of(ANewItemNames->begin(), ANewItemNames->end(),
                                         [&](const String& n) { return SameText(n, item->Name()); });
        if (!isNew) {
          delete link;
          continue;
        }
        // Makes the kept link the collection's own, so it is saved from now on and Unmerge does
        // not take it.
        link->FMergeSource = nullptr;
        // An empty name stands for the first place, and such a link returns to index 0.
        link->FPrecedingItemName = i > 0 ? before[static_cast<std::size_t>(i) - 1] : String();
        kept.insert(kept.begin(), link);
      }
    } else {
      Clear();
    }
    // A huge stored count ends at the first missing section.
    int stored = AStorage->ReadInteger(ASection, "ItemLinkCount", 0);
    int count = 0;
    while (count < stored && AStorage->SectionExists(LinkSection(ASection, ARegistry, count))) ++count;
    // Inserting at the front from the last section to the first yields the stored order and leaves
    // the kept links behind the loaded ones. A link that cannot load is dropped without stopping
    // the others.
    for (int k = count - 1; k >= 0; --k) {
      TdxBarItemLink* link = Insert(0);
      if (!link->LoadFromLayout(AStorage, LinkSection(ASection, ARegistry, k), ARegistry, IsToolbarLinks(), recent))
        delete link;
    }
    // The kept links are in their former order, so one that followed another kept link finds it
    // already in place.
    for (TdxBarItemLink* link : kept) {
      if (link->FPrecedingItemName.empty()) {
        link->SetIndex(0);
        continue;
      }
      int at = IndexOfItemName(link->FPrecedingItemName);
      if (at < 0) {
        // Second try without regard to case. If the predecessor is still not found, the link stays
        // behind the loaded ones.
        for (int i = 0; i < Count(); ++i)
          if (Items(i)->Item() && SameText(Items(i)->Item()->Name(), link->FPrecedingItemName)) {
            at = i;
            break;
          }
      }
      if (at >= 0) {
        int from = link->Index();
        // Index after the move: coming from 5 with the predecessor at 2 it is 3. Coming from 0,
        // the predecessor slides from 2 to 1 as the link is taken out, so 2 is right.
        link->SetIndex(from > at ? at + 1 : at);
      }
      link->FPrecedingItemName.clear();
    }
  }
  RebuildLists();
  AfterLoad(true);
}

// Matches sections to links by position, so it expects the collection in the order it was stored;
// surplus sections or links are ignored. The field is set directly, and AfterLoad(false) then
// derives counts and recent order in one pass without touching visibility.
void TdxBarItemLinks::LoadRecentUse(TCustomIniFile* AStorage, const String& ASection, bool ARegistry) {
  int stored = AStorage->ReadInteger(ASection, "ItemLinkCount", 0);
  for (int k = 0; k < std::min(stored, Count()); ++k)
    Items(k)->FMostRecentlyUsed = AStorage->ReadBool(LinkSection(ASection, ARegistry, k), "MostRecentlyUsed", true);
  AfterLoad(false);
  CompactRecent();
}

void TdxBarItemLinks::LoadSubItemLayouts(TCustomIniFile* AStorage, const String& ASectionBase, bool ARegistry) {
  // Hands the storage to each item in turn, which restores its own sub-menu; empty links are
  // passed over.
  for (int i = 0; i < Count(); ++i)
    if (TdxBarItem* item = Items(i)->Item()) item->RestoreSubItemLayout(AStorage, ASectionBase, ARegistry);
}
