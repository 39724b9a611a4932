/*
 * Carries a change of a shared appearance value to whatever shows it. A setter in TcxStyle updates
 * the value and its assigned flag and notifies the observers; a styles object looks up the item
 * indexes that hold the style, reacts to each, and passes the index to the sheet that owns it,
 * which repeats it to its users. The observer, user and repository lists hold plain pointers
 * without duplicates, so both ends of a link must be undone before either object goes. Most
 * destructors here exist for that, and the order of their steps matters.
 */
#include "ui/foundation/painters/Styles.h"

#include <algorithm>

#include "platform/classes/Consts.h"
#include "platform/classes/Controls.h"
#include "platform/classes/Filer.h"
#include "platform/gdi/Gdi.h"
#include "ui/foundation/graphics/GraphicsUnit.h"

namespace {

// The screen's vertical resolution, which stored font heights are scaled to.
int ScreenPixelsPerInchY() {
  TPoint ppi;
  ScreenPixelsPerInch(ppi);
  return ppi.Y;
}

// Keeps the order of arrival, which decides the order of notification, and makes a repeated
// registration harmless.
template <class T>
void AppendUnlessPresent(std::vector<T*>& List, T* Item) {
  if (std::find(List.begin(), List.end(), Item) == List.end()) List.push_back(Item);
}

// An absent item is ignored, so the detaching paths may overlap and run twice.
template <class T>
void RemoveFrom(std::vector<T*>& List, T* Item) {
  auto it = std::find(List.begin(), List.end(), Item);
  if (it != List.end()) List.erase(it);
}

}  // namespace

// ---- TcxCustomStyle ------------------------------------------------------------------------

TcxCustomStyle::~TcxCustomStyle() {
  // Freed without Free, the observers still have to let go.
  NotifyRemoval();
  AttachToRepository(nullptr);
}

// Runs before the outermost destructor, so observers hear of the removal while the descendant's
// values still exist. The call in the destructor then finds an empty list and does nothing.
void TcxCustomStyle::BeforeDestruction() {
  TComponent::BeforeDestruction();
  NotifyRemoval();
}

void TcxCustomStyle::NotifyObservers() {
  // An observer may unregister (or others) while it hears of the change.
  for (int i = ObserverCount() - 1; i >= 0; --i)
    if (i < ObserverCount()) FObservers[static_cast<std::size_t>(i)]->StyleChanged(this);
}

void TcxCustomStyle::RegisterObserver(IcxStyleObserver* Observer) { AppendUnlessPresent(FObservers, Observer); }

void TcxCustomStyle::UnregisterObserver(IcxStyleObserver* Observer) { RemoveFrom(FObservers, Observer); }

// Each observer is told once, so one that does not unregister cannot keep the style alive in a
// loop; whoever an earlier observer took out is not told.
void TcxCustomStyle::NotifyRemoval() {
  // The walk goes over a copy because StyleRemoved is expected to unregister, which would shift
  // the live list under the loop. The live list is still consulted before each call, since an
  // observer already taken out may no longer exist.
  std::vector<IcxStyleObserver*> observers = FObservers;
  for (auto it = observers.rbegin(); it != observers.rend(); ++it)
    if (std::find(FObservers.begin(), FObservers.end(), *it) != FObservers.end()) (*it)->StyleRemoved(this);
  FObservers.clear();
}

// The one place that keeps both sides of the link in step: the style's pointer and the
// repository's list. The adopt and release calls just edit the list and do not call back, so there
// is no recursion.
void TcxCustomStyle::AttachToRepository(TcxStyleRepository* Repository) {
  if (FStyleRepository == Repository) return;
  if (FStyleRepository) FStyleRepository->ReleaseStyle(this);
  FStyleRepository = Repository;
  if (FStyleRepository) FStyleRepository->AdoptStyle(this);
}

TComponent* TcxCustomStyle::GetParentComponent() { return FStyleRepository; }

void TcxCustomStyle::SetParentComponent(TComponent* AParent) {
  // While loading, the parent is taken from the reader in ReadState instead, so this call is left
  // without effect.
  if (HasState(csLoading)) return;
  AttachToRepository(AParent ? AParent->As<TcxStyleRepository>() : nullptr);
}

void TcxCustomStyle::ReadState(TReader* Reader) {
  TComponent::ReadState(Reader);
  AttachToRepository(dynamic_cast<TcxStyleRepository*>(Reader->Parent()));
}

// ---- TcxStyle ------------------------------------------------------------------------------

TcxStyle::TcxStyle(TComponent* AOwner) : TcxCustomStyle(AOwner), FBitmap(new TBitmap()), FFont(new TFont()) {
  // Hooked up after both objects are built, so creating them does not mark the font or bitmap as
  // assigned.
  FBitmap->OnChange = [this](TObject* Sender) { HandleBitmapChange(Sender); };
  FFont->OnChange = [this](TObject* Sender) { HandleFontChange(Sender); };
}

TcxStyle::~TcxStyle() {
  TObject::Free(FFont);
  TObject::Free(FBitmap);
}

void TcxStyle::DeclareProperties(TPropTable& t) {
  t.Add("AssignedValues", &TcxStyle::AssignedValues, &TcxStyle::SetAssignedValues).SetDefault(TcxStyleValues{});
  t.Add("Bitmap", &TcxStyle::Bitmap, &TcxStyle::SetBitmap).Stored(&TcxStyle::IsBitmapStored);
  t.Add("Color", &TcxStyle::Color, &TcxStyle::SetColor)
      .Stored(&TcxStyle::IsColorStored)
      .Idents(&ColorToIdent, &IdentToColor);
  t.Add("Font", &TcxStyle::Font, &TcxStyle::SetFont).Stored(&TcxStyle::IsFontStored);
  t.Add("TextColor", &TcxStyle::TextColor, &TcxStyle::SetTextColor)
      .Stored(&TcxStyle::IsTextColorStored)
      .Idents(&ColorToIdent, &IdentToColor);
}

// The setters notify one by one, so observers can see half-copied states before the last step. The
// flags may differ from the values: a source holding red with svColor excluded first gets svColor
// included here by SetColor, and the last line takes it out again.
void TcxStyle::Assign(TPersistent* Source) {
  auto* style = dynamic_cast<TcxStyle*>(Source);
  if (!style) {
    TcxCustomStyle::Assign(Source);
    return;
  }
  SetBitmap(style->Bitmap());
  SetColor(style->Color());
  SetFont(style->Font());
  SetTextColor(style->TextColor());
  // Last, so that the flags end up as the source's whatever the values did to them.
  SetAssignedValues(style->AssignedValues());
}

void TcxStyle::ResetValues() {
  FAssignedValues = {};
  FColor = clDefault;
  FTextColor = clDefault;
  FBitmap->Assign(nullptr);
  NotifyObservers();
}

// Changes the flags alone and leaves the values. A colour can thus be switched off and on again
// without being lost.
void TcxStyle::SetAssignedValues(TcxStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  NotifyObservers();
}

void TcxStyle::SetBitmap(TBitmap* Value) { FBitmap->Assign(Value); }

void TcxStyle::SetColor(TColor Value) {
  // Compares the value, not the flag. On a fresh style, setting clDefault returns here, so a
  // svColor flag loaded from a stream together with clDefault survives.
  if (FColor == Value) return;
  FColor = Value;
  if (Value == clDefault)
    FAssignedValues.Exclude(svColor);
  else
    FAssignedValues.Include(svColor);
  NotifyObservers();
}

// The copy reaches HandleFontChange through the font's OnChange, which sets the flag and notifies;
// nothing more is needed here.
void TcxStyle::SetFont(TFont* Value) { FFont->Assign(Value); }

void TcxStyle::SetTextColor(TColor Value) {
  if (FTextColor == Value) return;
  FTextColor = Value;
  if (Value == clDefault)
    FAssignedValues.Exclude(svTextColor);
  else
    FAssignedValues.Include(svTextColor);
  NotifyObservers();
}

void TcxStyle::HandleBitmapChange(TObject*) {
  // The flag follows the content, so clearing the shared bitmap object directly has the same
  // effect as SetBitmap with an empty one.
  if (FBitmap->Empty())
    FAssignedValues.Exclude(svBitmap);
  else
    FAssignedValues.Include(svBitmap);
  NotifyObservers();
}

void TcxStyle::HandleFontChange(TObject*) {
  // A font has no value that stands for unassigned, so a change can only set this flag;
  // ResetValues or SetAssignedValues clears it.
  FAssignedValues.Include(svFont);
  NotifyObservers();
}

void TcxStyle::ReadState(TReader* Reader) {
  // Must come first: it reads the stored font height and attaches the style to its repository, and
  // the scaling below needs both. The repository's own resolution is already known, because a
  // parent's properties precede its children in the stream.
  TcxCustomStyle::ReadState(Reader);
  if (TcxStyleRepository* repository = StyleRepository()) FFont->SetHeight(repository->ScaleToScreen(FFont->Height()));
}

// ---- TcxStyleRepository --------------------------------------------------------------------

TcxStyleRepository::~TcxStyleRepository() {
  // Each leaves the list as it goes; taken out first all the same, so the loop always ends.
  while (!FStyles.empty()) {
    TcxCustomStyle* style = FStyles.back();
    FStyles.pop_back();
    TObject::Free(style);
  }
  while (!FStyleSheets.empty()) {
    TcxCustomStyleSheet* sheet = FStyleSheets.back();
    FStyleSheets.pop_back();
    TObject::Free(sheet);
  }
}

void TcxStyleRepository::DeclareProperties(TPropTable& t) {
  t.Add("Scalable", &TcxStyleRepository::Scalable, &TcxStyleRepository::SetScalable).SetDefault(false);
}

TcxCustomStyle* TcxStyleRepository::NewStyle(TClass StyleClass) { return NewStyleOwned(StyleClass, this); }

// The owner and the repository may differ: the owner decides with which component the style is
// streamed, yet the repository still frees it. The class is checked before creation because the
// cast below is unchecked.
TcxCustomStyle* TcxStyleRepository::NewStyleOwned(TClass StyleClass, TComponent* AOwner) {
  if (!StyleClass || !StyleClass->InheritsFrom(TcxCustomStyle::StaticClass())) throw EInvalidCast(SInvalidCast);
  auto* style = static_cast<TcxCustomStyle*>(TComponent::Create(StyleClass, AOwner));
  style->AttachToRepository(this);
  return style;
}

TcxCustomStyleSheet* TcxStyleRepository::NewStyleSheet(TClass StyleSheetClass) {
  return NewStyleSheetOwned(StyleSheetClass, this);
}

TcxCustomStyleSheet* TcxStyleRepository::NewStyleSheetOwned(TClass StyleSheetClass, TComponent* AOwner) {
  if (!StyleSheetClass || !StyleSheetClass->InheritsFrom(TcxCustomStyleSheet::StaticClass()))
    throw EInvalidCast(SInvalidCast);
  auto* sheet = static_cast<TcxCustomStyleSheet*>(TComponent::Create(StyleSheetClass, AOwner));
  sheet->AttachToRepository(this);
  return sheet;
}

// These four edit the lists alone and do not touch the pointer held by the style or sheet. Call
// AttachToRepository to move one, or the two sides disagree.
void TcxStyleRepository::AdoptStyle(TcxCustomStyle* Style) { AppendUnlessPresent(FStyles, Style); }
void TcxStyleRepository::ReleaseStyle(TcxCustomStyle* Style) { RemoveFrom(FStyles, Style); }
void TcxStyleRepository::AdoptStyleSheet(TcxCustomStyleSheet* StyleSheet) { AppendUnlessPresent(FStyleSheets, StyleSheet); }
void TcxStyleRepository::ReleaseStyleSheet(TcxCustomStyleSheet* StyleSheet) { RemoveFrom(FStyleSheets, StyleSheet); }

int TcxStyleRepository::ScaleToScreen(int Value) const {
  int screen = ScreenPixelsPerInchY();
  // A height of -11 stored at 96 pixels per inch becomes -14 on a screen of 120, as -13.75 is
  // rounded. Zero means that no resolution was read, and it must not reach the division.
  if (FScalable && FPixelsPerInch != 0 && FPixelsPerInch != screen) return win::MulDiv(Value, screen, FPixelsPerInch);
  return Value;
}

// Children owned by another root are left out, since they belong to that root's stream. The lists
// are copied so that Proc may add or remove entries during the walk.
void TcxStyleRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TcxCustomStyle* style : std::vector<TcxCustomStyle*>(FStyles))
    if (style->Owner() == Root) Proc(style);
  for (TcxCustomStyleSheet* sheet : std::vector<TcxCustomStyleSheet*>(FStyleSheets))
    if (sheet->Owner() == Root) Proc(sheet);
}

// Writing stores the present screen's resolution and not the one that was read, since scalable
// heights have been converted by then. A height of -11 read at 96 and scaled to -14 is saved with
// 120, and is not scaled again on such a screen.
void TcxStyleRepository::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // The resolution the font heights were stored at; against an ancestor the ancestor's holds.
  Filer->DefineProperty(
      "PixelsPerInch", [this](TReader* Reader) { FPixelsPerInch = Reader->ReadInteger(); },
      [](TWriter* Writer) { Writer->WriteInteger(ScreenPixelsPerInchY()); }, Filer->Ancestor() == nullptr);
}

// ---- TcxCustomStyleSheet -------------------------------------------------------------------

TcxCustomStyleSheet::TcxCustomStyleSheet(TComponent* AOwner)
    : TcxComponent(AOwner), FBuiltIn(HasState(csDesigning)) {}

TcxCustomStyleSheet::~TcxCustomStyleSheet() {
  if (!HasState(csDestroying)) Destroying();
  // Users must be released before FStyles is freed: UseStyleSheet walks this sheet's own items to
  // find the indexes whose look changes.
  while (!FUsers.empty()) {
    TcxCustomStyles* user = FUsers.back();
    user->UseStyleSheet(nullptr);
    // A user whose class refuses to let go is dropped all the same.
    RemoveFrom(FUsers, user);
  }
  AttachToRepository(nullptr);
  TObject::Free(FStyles);
}

void TcxCustomStyleSheet::DeclareProperties(TPropTable& t) {
  t.Add("Caption", &TcxCustomStyleSheet::Caption, &TcxCustomStyleSheet::SetCaption)
      .Stored(&TcxCustomStyleSheet::IsCaptionStored);
}

void TcxCustomStyleSheet::AfterConstruction() {
  TcxComponent::AfterConstruction();
  StylesObject();
}

// The styles object's virtual Assign decides what is copied. The base version takes over the used
// sheet and none of the items.
void TcxCustomStyleSheet::Assign(TPersistent* Source) {
  auto* sheet = dynamic_cast<TcxCustomStyleSheet*>(Source);
  if (!sheet) {
    TcxComponent::Assign(Source);
    return;
  }
  SetCaption(sheet->Caption());
  AssignStylesObject(sheet->StylesObject());
}

TClass TcxCustomStyleSheet::StylesObjectClass() const { return TcxCustomStyles::StaticClass(); }

void TcxCustomStyleSheet::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  // A caption equal to the name, whatever its case, is stored as empty, so it follows later
  // renames. With the name Sheet1, setting sheet1 makes Caption return Sheet1.
  if (CompareText(Value, Name()) == 0)
    FCaption.clear();
  else
    FCaption = Value;
}

void TcxCustomStyleSheet::RegisterUser(TcxCustomStyles* Styles) { AppendUnlessPresent(FUsers, Styles); }

void TcxCustomStyleSheet::UnregisterUser(TcxCustomStyles* Styles) { RemoveFrom(FUsers, Styles); }

TcxCustomStyles* TcxCustomStyleSheet::StylesObject() {
  if (!FStyles) {
    TClass cls = StylesObjectClass();
    if (!cls->InheritsFrom(TcxCustomStyles::StaticClass())) throw EInvalidCast(SInvalidCast);
    FStyles = static_cast<TcxCustomStyles*>(cls->Create(this));
    // Set after creation, so a styles constructor cannot reach its sheet yet. From here on,
    // changes of the items are passed to the sheet's users.
    FStyles->FOwningStyleSheet = this;
  }
  return FStyles;
}

void TcxCustomStyleSheet::AssignStylesObject(TcxCustomStyles* Styles) { StylesObject()->Assign(Styles); }

void TcxCustomStyleSheet::PropagateChange(int Index) {
  // Goes by index and reads the size anew each time, because a user's reaction may register or
  // unregister users and invalidate iterators.
  for (std::size_t i = 0; i < FUsers.size(); ++i) FUsers[i]->PropagateChange(Index);
  RefreshFakeLinks();
}

void TcxCustomStyleSheet::ListFakeComponentLinks(TList* List) {
  if (!Owner()) return;
  TcxCustomStyles* styles = StylesObject();
  for (int i = 0; i < styles->ItemCount(); ++i) {
    // Style is not null here, as SetValue deletes an item rather than storing null.
    TComponent* owner = styles->ItemAt(i).Style->Owner();
    if (owner && owner != Owner() && List->IndexOf(owner) < 0) List->Add(owner);
  }
}

void TcxCustomStyleSheet::AttachToRepository(TcxStyleRepository* Repository) {
  if (FStyleRepository == Repository) return;
  if (FStyleRepository) FStyleRepository->ReleaseStyleSheet(this);
  FStyleRepository = Repository;
  if (FStyleRepository) FStyleRepository->AdoptStyleSheet(this);
}

TComponent* TcxCustomStyleSheet::GetParentComponent() { return FStyleRepository; }

void TcxCustomStyleSheet::SetParentComponent(TComponent* AParent) {
  if (HasState(csLoading)) return;
  AttachToRepository(AParent ? AParent->As<TcxStyleRepository>() : nullptr);
}

void TcxCustomStyleSheet::DefineProperties(TFiler* Filer) {
  TcxComponent::DefineProperties(Filer);
  // Written whatever its value: the initial value depends on whether the sheet is made in the
  // designer, so no fixed default could be left out of the stream.
  Filer->DefineProperty(
      "BuiltIn", [this](TReader* Reader) { FBuiltIn = Reader->ReadBoolean(); },
      [this](TWriter* Writer) { Writer->WriteBoolean(FBuiltIn); }, true);
}

void TcxCustomStyleSheet::ReadState(TReader* Reader) {
  TcxComponent::ReadState(Reader);
  AttachToRepository(dynamic_cast<TcxStyleRepository*>(Reader->Parent()));
}

// ---- TcxCustomStyles -----------------------------------------------------------------------

TcxCustomStyles::~TcxCustomStyles() {
  // Set first, so the clean-up below still unregisters from styles and sheet but triggers no
  // reaction in a half-destroyed object and no call to the owning sheet.
  FDestroying = true;
  ClearItems();
  UseStyleSheet(nullptr);
}

void TcxCustomStyles::Assign(TPersistent* Source) {
  if (auto* styles = dynamic_cast<TcxCustomStyles*>(Source)) UseStyleSheet(styles->StyleSheet());
}

bool TcxCustomStyles::AcceptsStyleSheet(TcxCustomStyleSheet* StyleSheet) const {
  if (!StyleSheet) return true;
  // The class must match exactly; a descendant's sheet is refused too.
  if (StyleSheet == FOwningStyleSheet || StyleSheet->StylesObjectClass() != ClassType()) return false;
  // Without an owning sheet no other object can use this one, so no ring can form. With sheet A
  // using B and B using C, offering A to C's styles object walks to B and then to C, and is
  // refused.
  if (FOwningStyleSheet)
    // Every sheet is checked on its way in, so the chain ends; the bound keeps a corrupt one from
    // looping all the same.
    for (TcxCustomStyleSheet* s = StyleSheet->StylesObject()->StyleSheet(); s; s = s->StylesObject()->StyleSheet())
      if (s == FOwningStyleSheet) return false;
  return true;
}

// Appends to what Indexes already holds, so two calls on one list give the union of two chains
// without duplicates.
void TcxCustomStyles::CollectIndexes(TcxCustomStyleSheet* StyleSheet, std::vector<int>& Indexes) {
  for (; StyleSheet; StyleSheet = StyleSheet->StylesObject()->StyleSheet())
    for (const TcxStyleItem& item : StyleSheet->StylesObject()->FItems)
      if (std::find(Indexes.begin(), Indexes.end(), item.Index) == Indexes.end()) Indexes.push_back(item.Index);
}

// The old chain is read before the switch, and notices go out after it, so reactions see the new
// sheet. If the old sheet defines 1 and 3 and the new one 3 and 7, then 1, 3 and 7 are each
// announced once. A refused sheet leaves the present one in place.
void TcxCustomStyles::UseStyleSheet(TcxCustomStyleSheet* StyleSheet) {
  if (StyleSheet == FStyleSheet || !AcceptsStyleSheet(StyleSheet)) return;
  std::vector<int> indexes;
  if (FStyleSheet) {
    FStyleSheet->UnregisterUser(this);
    if (!FDestroying) CollectIndexes(FStyleSheet, indexes);
  }
  FStyleSheet = StyleSheet;
  if (FStyleSheet) {
    FStyleSheet->RegisterUser(this);
    CollectIndexes(FStyleSheet, indexes);
  }
  for (int index : indexes) PropagateChange(index);
}

// An index occurs at most once, because SetValue reuses the slot it finds.
int TcxCustomStyles::FindItem(int Index) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Index == Index) return static_cast<int>(i);
  return -1;
}

bool TcxCustomStyles::StyleInUse(TcxCustomStyle* Style) const {
  return std::any_of(FItems.begin(), FItems.end(), [Style](const TcxStyleItem& i) { return i.Style == Style; });
}

TcxCustomStyle* TcxCustomStyles::Values(int Index) const {
  int position = FindItem(Index);
  return position < 0 ? nullptr : FItems[static_cast<std::size_t>(position)].Style;
}

void TcxCustomStyles::SetValue(int Index, TcxCustomStyle* Style) {
  int position = FindItem(Index);
  if (!Style) {
    if (position >= 0) DeleteItem(position);
    return;
  }
  if (position >= 0) {
    TcxCustomStyle*& slot = FItems[static_cast<std::size_t>(position)].Style;
    if (slot == Style) return;
    TcxCustomStyle* old = slot;
    slot = Style;
    // The slot is overwritten first, so this test sees the other items alone. The old style is let
    // go when none of them shows it.
    if (!StyleInUse(old)) old->UnregisterObserver(this);
  } else {
    FItems.push_back({Index, Style});
  }
  // Registering again for a second item with the same style keeps one entry; the notice follows
  // last, when the item and the registration are both in place.
  Style->RegisterObserver(this);
  PropagateChange(Index);
}

void TcxCustomStyles::DeleteItem(int Position) {
  // Copied, because the erase below would leave a reference pointing at another item. An invalid
  // position throws here, before anything has changed.
  TcxStyleItem item = FItems.at(static_cast<std::size_t>(Position));
  FItems.erase(FItems.begin() + Position);
  // Another item may still show the same style and must go on hearing of it.
  if (!StyleInUse(item.Style)) item.Style->UnregisterObserver(this);
  PropagateChange(item.Index);
}

// Goes through DeleteItem so that observers are released and indexes announced; taking the last
// item avoids shifting the rest.
void TcxCustomStyles::ClearItems() {
  while (!FItems.empty()) DeleteItem(ItemCount() - 1);
}

void TcxCustomStyles::PropagateChange(int Index) {
  if (FDestroying) return;
  // This object reacts before the sheet's users do. For a style at index 4 of a sheet, the sheet's
  // styles object reacts to 4 first, then the users of the sheet, then the users of any sheets
  // those belong to.
  ReactToChange(Index);
  if (FOwningStyleSheet) FOwningStyleSheet->PropagateChange(Index);
}

// A style shown at several indexes causes one notice for each, for example two when it sits at 2
// and 5.
void TcxCustomStyles::HandleStyleChange(TcxCustomStyle* Sender) {
  // A reaction may change the items: each position is checked again.
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Style == Sender) PropagateChange(FItems[i].Index);
}

void TcxCustomStyles::HandleStyleRemoval(TcxCustomStyle* Sender) {
  // Runs backwards because DeleteItem shifts the later items down; the bound is tested again since
  // a reaction may remove more.
  for (int i = ItemCount() - 1; i >= 0; --i)
    if (i < ItemCount() && FItems[static_cast<std::size_t>(i)].Style == Sender) DeleteItem(i);
  // Whatever the items were, the style must not keep a reference to this object.
  Sender->UnregisterObserver(this);
}

// ---- unit start-up -------------------------------------------------------------------------

void StylesUnitStartup() {
  // A local static is initialised once, on the first call, and the language makes concurrent first
  // callers wait for it.
  static const bool done = [] {
    StartClassGroup(TControl::StaticClass());
    GroupDescendentsWith(TcxCustomStyle::StaticClass(), TControl::StaticClass());
    GroupDescendentsWith(TcxCustomStyleSheet::StaticClass(), TControl::StaticClass());
    GroupDescendentsWith(TcxStyleRepository::StaticClass(), TControl::StaticClass());
    RegisterClass(TcxStyle::StaticClass());
    return true;
  }();
  (void)done;
}
