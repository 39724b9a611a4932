/*
 * Keeps a skin in memory as a tree: the skin owns colours, groups and properties, a group owns
 * elements, and an element owns its borders, offsets, images and properties. A change climbs the
 * tree through the OnChange handlers, from a value to its list or part, then to the owner, and at
 * the skin it goes out to the listeners. Update locks on lists and objects hold that notice back
 * until the last EndUpdate. Elements may start as a mere position in a content source, with null
 * parts until EnsureContent has run. SkinUnitStartup has to run before the shared empty element
 * can be used.
 */
#include "ui/skins/Skin.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "ui/foundation/gdiplus/GdiPlusApi.h"
#include "ui/foundation/gdiplus/PNGImage.h"
#include "ui/skins/SkinElementCache.h"

// ---- named objects --------------------------------------------------------------------------

TdxSkinCustomPersistentObject::TdxSkinCustomPersistentObject(TPersistent* AOwner, const String& AName)
    : FName(AName), FOwner(AOwner) {}

void TdxSkinCustomPersistentObject::Changed() {
  if (OnChange) OnChange(this);
}

// Creates an object of the same run-time class without an owner. The name is set by hand because
// the Assign methods here copy content and leave names alone. The caller owns the result; if
// Assign throws, the half-filled copy is freed before the exception goes on.
TdxSkinCustomPersistentObject* TdxSkinCustomPersistentObject::Clone() {
  auto* result = static_cast<TdxSkinCustomPersistentObject*>(ClassType()->Create(nullptr));
  result->SetName(FName);
  try {
    result->Assign(this);
  } catch (...) {
    delete result;
    throw;
  }
  return result;
}

// ---- lists ------------------------------------------------------------------------------------

TdxSkinCustomPersistentObjectList::TdxSkinCustomPersistentObjectList(TdxSkinPersistent* AOwner)
    : TcxObjectList(true), FOwner(AOwner) {}

TdxSkinCustomPersistentObjectList::~TdxSkinCustomPersistentObjectList() {
  // Freed with the owner: nobody is left to tell.
  OnChange = nullptr;
  // The count is raised and never lowered again, so the removals that Clear reports through Notify
  // cannot reach a handler.
  ++FUpdateCount;
  Clear();
}

// TList reports additions and removals here, which is why the Add methods below call TList::Add
// and need no Changed of their own.
void TdxSkinCustomPersistentObjectList::Notify(void* Ptr, TListNotification Action) {
  TcxObjectList::Notify(Ptr, Action);
  Changed();
}

void TdxSkinCustomPersistentObjectList::Changed() {
  // Order and index are dropped even under an update lock, so a lookup in the middle of a bulk
  // change sorts and indexes afresh. Just the notice to the owner waits for the lock to end.
  FSorted = false;
  FIndex.clear();
  if (FUpdateCount == 0 && OnChange) OnChange(this);
}

// An EndUpdate without a matching BeginUpdate is ignored. The one that brings the count to 0
// reports a change whether or not anything was altered in between.
void TdxSkinCustomPersistentObjectList::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

// The comparison has to stay the same as in SearchSorted: a binary search over a list ordered by
// another rule would turn the wrong way and miss items.
void TdxSkinCustomPersistentObjectList::Sort() {
  TList::Sort([](void* A, void* B) {
    return AnsiCompareStr(static_cast<TdxSkinCustomPersistentObject*>(A)->Name(),
                          static_cast<TdxSkinCustomPersistentObject*>(B)->Name());
  });
  FSorted = true;
  FIndex.clear();
}

// Elements, groups and properties are looked up by name tens of thousands of times while a skin's
// painters are set up: the index answers in one hash where the locale-ordered search compared
// names a dozen times.
TdxSkinCustomPersistentObject* TdxSkinCustomPersistentObjectList::FindByName(const String& AName) {
  // Sorting comes before indexing because Sort empties the index, and because the fallback search
  // below needs the order.
  if (!FSorted) Sort();
  if (FIndex.empty() && Count() > 0) {
    FIndex.reserve(static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i) {
      auto [at, added] = FIndex.emplace(Item(i)->Name(), Item(i));
      // A name that occurs twice gets a null entry, which sends the lookup to SearchSorted.
      // Duplicates are thus answered by the binary search and not by whichever item was indexed
      // first.
      if (!added) at->second = nullptr;
    }
  }
  auto found = FIndex.find(AName);
  if (found == FIndex.end()) return nullptr;
  // An item renamed since is found as the search finds it.
  return found->second && found->second->Name() == AName ? found->second : SearchSorted(AName);
}

// Binary search that relies on the order made by Sort. Among equal names it returns the one it
// meets first: with "A", "A", "B" the first middle is (0 + 2) / 2 = 1, so a search for "A" gives
// the second item.
TdxSkinCustomPersistentObject* TdxSkinCustomPersistentObjectList::SearchSorted(const String& AName) {
  int low = 0, high = Count() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    TdxSkinCustomPersistentObject* item = Item(middle);
    const int c = AnsiCompareStr(item->Name(), AName);
    if (c == 0) return item;
    if (c < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return nullptr;
}

// The class is checked before anything is created, so a null class, one outside the property
// family or one that cannot be created throws and leaves the list as it was. The handler is
// attached after the name is set, so naming the new item is not reported, while TList::Add reports
// the addition.
TdxSkinProperty* TdxSkinProperties::Add(const String& AName, TdxSkinPropertyClass AClass) {
  if (!AClass || !AClass->InheritsFrom(TdxSkinProperty::StaticClass()) || !AClass->CanCreate())
    throw EClassNotFound(Format("Class %s not found", {AClass ? AClass->ClassName() : String()}));
  auto* result = static_cast<TdxSkinProperty*>(AClass->Create(FOwner));
  result->SetName(AName);
  result->OnChange = [this](TObject* Sender) { ItemChanged(Sender); };
  TList::Add(result);
  return result;
}

// The addition is reported before the value is set, and a value other than the initial one is
// reported as a second change. A BeginUpdate around the call joins the two.
TdxSkinColor* TdxSkinProperties::AddColor(const String& AName, TColor AValue) {
  auto* result = static_cast<TdxSkinColor*>(Add(AName, TdxSkinColor::StaticClass()));
  result->SetValue(AValue);
  return result;
}

// Replaces the content with deep copies, each made with the class and name of its source item. The
// lock turns the whole exchange into one notice, and it is released on the failing path too, since
// a count left above 0 would silence the list for good. After a failure the items copied so far
// remain.
void TdxSkinProperties::AssignList(TdxSkinProperties* Source) {
  BeginUpdate();
  try {
    Clear();
    for (int i = 0; i < Source->Count(); ++i) {
      TdxSkinProperty* item = Source->PropertyAt(i);
      Add(item->Name(), item->ClassType())->Assign(item);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TdxSkinProperty* TdxSkinProperties::PropertyAt(int Index) const { return static_cast<TdxSkinProperty*>(Items(Index)); }

TdxSkinColor* TdxSkinColors::ColorAt(int Index) const { return static_cast<TdxSkinColor*>(Items(Index)); }

// Groups have one class, so unlike the other two Add methods this one takes no class and checks
// none.
TdxSkinControlGroup* TdxSkinControlGroups::Add(const String& AName) {
  auto* result = new TdxSkinControlGroup(FOwner, AName);
  result->OnChange = [this](TObject* Sender) { ItemChanged(Sender); };
  TList::Add(result);
  return result;
}

void TdxSkinControlGroups::AssignList(TdxSkinControlGroups* Source) {
  BeginUpdate();
  try {
    Clear();
    for (int i = 0; i < Source->Count(); ++i) Add(Source->GroupAt(i)->Name())->Assign(Source->GroupAt(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TdxSkinControlGroup* TdxSkinControlGroups::GroupAt(int Index) const {
  return static_cast<TdxSkinControlGroup*>(Items(Index));
}

// Takes TdxSkinElement or a descendant, so a list may mix element classes; anything else throws
// before the list is touched.
TdxSkinElement* TdxSkinElements::Add(const String& AName, TClass AClass) {
  if (!AClass || !AClass->InheritsFrom(TdxSkinElement::StaticClass()) || !AClass->CanCreate())
    throw EClassNotFound(Format("Class %s not found", {AClass ? AClass->ClassName() : String()}));
  auto* result = static_cast<TdxSkinElement*>(AClass->Create(FOwner));
  result->SetName(AName);
  result->OnChange = [this](TObject* Sender) { ItemChanged(Sender); };
  TList::Add(result);
  return result;
}

void TdxSkinElements::AssignList(TdxSkinElements* Source) {
  BeginUpdate();
  try {
    Clear();
    for (int i = 0; i < Source->Count(); ++i) {
      TdxSkinElement* item = Source->ElementAt(i);
      // The element's own class is passed on, so a descendant stays what it was. Assign calls
      // EnsureContent on the source, so copying a list also reads those elements whose content was
      // still waiting.
      Add(item->Name(), item->ClassType())->Assign(item);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TdxSkinElement* TdxSkinElements::ElementAt(int Index) const { return static_cast<TdxSkinElement*>(Items(Index)); }

// ---- persistent objects ---------------------------------------------------------------------

TdxSkinPersistent::TdxSkinPersistent(TPersistent* AOwner, const String& AName)
    : TdxSkinCustomPersistentObject(AOwner, AName), FProperties(new TdxSkinProperties(this)) {
  FProperties->OnChange = [this](TObject* Sender) { ChildChanged(Sender); };
}

// Leaves the property list null for an element whose content waits; TdxSkinElement::MakeParts
// creates it later. The destructor copes with both cases, as deleting null does nothing.
TdxSkinPersistent::TdxSkinPersistent(TPersistent* AOwner, const String& AName, TNoProperties)
    : TdxSkinCustomPersistentObject(AOwner, AName), FProperties(nullptr) {}

TdxSkinPersistent::~TdxSkinPersistent() { delete FProperties; }

void TdxSkinPersistent::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TdxSkinPersistent*>(Source)) {
    // Both sides need their content first, because the property list of a waiting element is still
    // null.
    EnsureContent();
    source->EnsureContent();
    BeginUpdate();
    try {
      FProperties->AssignList(source->FProperties);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  } else {
    TdxSkinCustomPersistentObject::Assign(Source);
  }
}

// The modified mark is set even while locked; just the notice is held back. EndUpdate comes
// through here again when the last lock goes.
void TdxSkinPersistent::NotifyModified() {
  FModified = true;
  if (FLockCount == 0) Changed();
}

void TdxSkinPersistent::ChildChanged(TObject*) { NotifyModified(); }

void TdxSkinPersistent::ClearContent() {
  EnsureContent();
  FProperties->Clear();
}

void TdxSkinPersistent::DeleteProperty(TdxSkinProperty* AProperty) {
  EnsureContent();
  FProperties->FreeAndRemove(AProperty);
}

void TdxSkinPersistent::SortContent() {
  EnsureContent();
  FProperties->Sort();
}

// Locks nest, and the outermost EndUpdate does the reporting: with a count of 2 the first call
// lowers it to 1 silently, the second reaches 0 and notifies once. That last call also sets the
// modified mark, even if nothing was changed under the lock. Surplus calls are ignored.
void TdxSkinPersistent::EndUpdate() {
  if (FLockCount == 0) return;
  if (--FLockCount == 0) NotifyModified();
}

TdxSkinProperty* TdxSkinPersistent::PropertyByName(const String& AName) {
  EnsureContent();
  return static_cast<TdxSkinProperty*>(FProperties->FindByName(AName));
}

// ---- properties -------------------------------------------------------------------------------

void TdxSkinProperty::ReadFromStream(TStream* Stream) {
  // WriteToStream puts the class name first, and it is not read here: it must already have been
  // taken from the stream, which then stands at the name.
  SetName(ReadAnsiText(Stream));
  ReadValue(Stream);
}

void TdxSkinProperty::WriteToStream(TStream* Stream) {
  WriteAnsiText(Stream, ClassName());
  WriteAnsiText(Stream, Name());
  WriteValue(Stream);
}

namespace {

// The search runs on an upper-case copy while the erase works on S itself, so positions in the two
// must agree. What must not be empty: it would be found at 0 each time, nothing would be erased
// and the loop would not end.
String RemoveAllNoCase(String S, const String& What) {
  for (;;) {
    const String upper = UpperCase(S);
    const std::size_t at = upper.find(UpperCase(What));
    if (at == String::npos) return S;
    S.erase(at, What.size());
  }
}

}  // namespace

// Strips the family's prefix and suffix from the class name: "TdxSkinIntegerProperty" becomes
// "IntegerProperty" and then "Integer", while "TdxSkinColor" becomes "Color".
String TdxSkinProperty::TypeCaption() const {
  return RemoveAllNoCase(RemoveAllNoCase(ClassName(), "TdxSkin"), "Property");
}

void TdxSkinIntegerProperty::Assign(TPersistent* Source) {
  // Going through SetValue means that copying an equal value reports nothing. The other simple
  // properties follow the same pattern.
  if (auto* s = dynamic_cast<TdxSkinIntegerProperty*>(Source))
    SetValue(s->FValue);
  else
    TdxSkinProperty::Assign(Source);
}
bool TdxSkinIntegerProperty::IsEqual(TdxSkinProperty* Other) {
  // SameNameAndClass has to come first: it is what makes the static_cast after it valid.
  return SameNameAndClass(Other) && static_cast<TdxSkinIntegerProperty*>(Other)->FValue == FValue;
}
void TdxSkinIntegerProperty::SetValue(int AValue) {
  if (AValue == FValue) return;
  FValue = AValue;
  Changed();
}

void TdxSkinBooleanProperty::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxSkinBooleanProperty*>(Source))
    SetValue(s->FValue);
  else
    TdxSkinProperty::Assign(Source);
}
bool TdxSkinBooleanProperty::IsEqual(TdxSkinProperty* Other) {
  return SameNameAndClass(Other) && static_cast<TdxSkinBooleanProperty*>(Other)->FValue == FValue;
}
void TdxSkinBooleanProperty::SetValue(bool AValue) {
  if (AValue == FValue) return;
  FValue = AValue;
  Changed();
}

void TdxSkinColor::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxSkinColor*>(Source))
    SetValue(s->FValue);
  else
    TdxSkinProperty::Assign(Source);
}
bool TdxSkinColor::IsEqual(TdxSkinProperty* Other) {
  return SameNameAndClass(Other) && static_cast<TdxSkinColor*>(Other)->FValue == FValue;
}
void TdxSkinColor::SetValue(TColor AValue) {
  if (AValue == FValue) return;
  FValue = AValue;
  Changed();
}

TdxSkinRectProperty::TdxSkinRectProperty(TPersistent* AOwner, const String& AName)
    : TdxSkinProperty(AOwner, AName), FValue(new TcxRect(this)) {
  // The rectangle can be edited in place through its own object, without a setter of this class,
  // so its changes are passed on from here.
  FValue->OnChange = [this](TObject*) { Changed(); };
}
TdxSkinRectProperty::~TdxSkinRectProperty() {
  // Detached first, so that nothing the rectangle does while it is freed can call into a property
  // that is itself being destroyed.
  FValue->OnChange = nullptr;
  delete FValue;
}
void TdxSkinRectProperty::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxSkinRectProperty*>(Source))
    FValue->Assign(s->FValue);
  else
    TdxSkinProperty::Assign(Source);
}
bool TdxSkinRectProperty::IsEqual(TdxSkinProperty* Other) {
  return SameNameAndClass(Other) && static_cast<TdxSkinRectProperty*>(Other)->FValue->EqualsOther(FValue);
}

void TdxSkinSizeProperty::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxSkinSizeProperty*>(Source))
    SetValue(s->FValue);
  else
    TdxSkinProperty::Assign(Source);
}
bool TdxSkinSizeProperty::IsEqual(TdxSkinProperty* Other) {
  if (!SameNameAndClass(Other)) return false;
  const win::SIZE o = static_cast<TdxSkinSizeProperty*>(Other)->FValue;
  return o.cx == FValue.cx && o.cy == FValue.cy;
}
void TdxSkinSizeProperty::SetValue(const win::SIZE& AValue) {
  if (AValue.cx == FValue.cx && AValue.cy == FValue.cy) return;
  FValue = AValue;
  Changed();
}

void TdxSkinStringProperty::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxSkinStringProperty*>(Source))
    SetValue(s->FValue);
  else
    TdxSkinProperty::Assign(Source);
}
bool TdxSkinStringProperty::IsEqual(TdxSkinProperty* Other) {
  // Equality follows the locale's comparison, whereas SetValue compares exactly. Two texts the
  // locale ranks as equal can therefore still count as a change when one replaces the other.
  return SameNameAndClass(Other) && AnsiCompareStr(static_cast<TdxSkinStringProperty*>(Other)->FValue, FValue) == 0;
}
void TdxSkinStringProperty::SetValue(const String& AValue) {
  if (AValue == FValue) return;
  FValue = AValue;
  Changed();
}

void TdxSkinBorder::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxSkinBorder*>(Source)) {
    // The side is copied straight into the field and reports nothing by itself; colour and
    // thickness go through setters that report a difference.
    FSide = s->FSide;
    SetColor(s->FColor);
    SetThin(s->FThin);
  } else {
    TdxSkinProperty::Assign(Source);
  }
}
// Compares class, colour, thickness and side but not the name, unlike the properties that use
// SameNameAndClass.
bool TdxSkinBorder::IsEqual(TdxSkinProperty* Other) {
  auto* o = dynamic_cast<TdxSkinBorder*>(Other);
  return o && o->ClassType() == ClassType() && o->FColor == FColor && o->FThin == FThin && o->FSide == FSide;
}
void TdxSkinBorder::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}
void TdxSkinBorder::SetThin(int Value) {
  if (Value == FThin) return;
  FThin = Value;
  Changed();
}

TdxSkinBorders::TdxSkinBorders(TPersistent* AOwner, const String& AName) : TdxSkinProperty(AOwner, AName) {
  static const char* const names[4] = {"Left", "Top", "Right", "Bottom"};
  // The index doubles as the side: 0 left, 1 top, 2 right, 3 bottom. Assign and IsEqual pair the
  // borders of two objects by this index, so the order must not change.
  for (int i = 0; i < 4; ++i) {
    FBorders[i] = new TdxSkinBorder(this, names[i]);
    FBorders[i]->SetSide(i);
    FBorders[i]->OnChange = [this](TObject* Sender) { BorderChanged(Sender); };
  }
}
TdxSkinBorders::~TdxSkinBorders() {
  for (TdxSkinBorder* b : FBorders) delete b;
}
void TdxSkinBorders::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxSkinBorders*>(Source))
    for (int i = 0; i < 4; ++i) FBorders[i]->Assign(s->FBorders[i]);
  else
    TdxSkinProperty::Assign(Source);
}
bool TdxSkinBorders::IsEqual(TdxSkinProperty* Other) {
  auto* o = dynamic_cast<TdxSkinBorders*>(Other);
  if (!o) return false;
  for (int i = 0; i < 4; ++i)
    if (!FBorders[i]->IsEqual(o->FBorders[i])) return false;
  return true;
}

// ---- images -----------------------------------------------------------------------------------

TdxSkinImage::TdxSkinImage(TdxSkinElement* AOwner)
    : FOwner(AOwner), FTexture(new TdxPNGImage()), FMargins(new TcxRect(this)) {
  FTexture->OnChange = [this](TObject*) { Changed(); };
  FMargins->OnChange = [this](TObject*) { Changed(); };
}

TdxSkinImage::~TdxSkinImage() {
  FTexture->OnChange = nullptr;
  FMargins->OnChange = nullptr;
  delete FMargins;
  delete FTexture;
}

TPersistent* TdxSkinImage::GetOwner() { return FOwner; }

void TdxSkinImage::Changed() {
  // The dirty mark is set before the handler runs, so a listener that asks for the geometry does
  // not get it from before the change.
  FDirty = true;
  if (OnChange) OnChange(this);
}

// A source name alone is enough to make an image count as not empty, even when its texture holds
// no pixels.
bool TdxSkinImage::IsEmpty() const { return FSourceName.empty() && FTexture->Empty(); }

void TdxSkinImage::Clear() {
  FTexture->SetImage(nullptr);
  FSourceName.clear();
  // Reported after the name is cleared too, so that a listener which asks for IsEmpty sees the
  // final state.
  Changed();
}

// A stored name wins. Otherwise a name is built from the owner, provided there is a texture and an
// owner: the image of element "Button" in group "Bars" gives "Bars\Button_Image.png", its glyph
// "Bars\Button_Glyph.png".
String TdxSkinImage::SourceName() const {
  if (!FSourceName.empty() || IsEmpty() || !FOwner) return FSourceName;
  return FOwner->GroupPath() + FOwner->ImageFileName(const_cast<TdxSkinImage*>(this));
}

void TdxSkinImage::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxSkinImage*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  if (source->IsEmpty()) {
    Clear();
  } else {
    FTexture->Assign(source->FTexture);
    // Takes the computed name and not the field, so the copy keeps the path of the element it came
    // from even when it now belongs to another one.
    FSourceName = source->SourceName();
  }
  SetGradientBeginColor(source->FGradientBeginColor);
  SetGradientEndColor(source->FGradientEndColor);
  SetGradient(source->FGradient);
  SetImageLayout(source->FImageLayout);
  FMargins->Assign(source->FMargins);
  SetStretch(source->FStretch);
  SetStates(source->FStates);
  // The setters above mark the geometry dirty just when they find a difference, so it is marked
  // here once more, whatever they found.
  FDirty = true;
}

// Plain fields are compared first and pixels last, so most differences are found before the costly
// step. Source names are not compared: the same picture under two names is equal.
bool TdxSkinImage::IsEqual(TdxSkinImage* Image) {
  if (!Image) return false;
  if (FImageLayout != Image->FImageLayout || IsEmpty() != Image->IsEmpty() || FStates != Image->FStates ||
      FGradient != Image->FGradient || FGradientBeginColor != Image->FGradientBeginColor ||
      FGradientEndColor != Image->FGradientEndColor || FStretch != Image->FStretch)
    return false;
  const win::SIZE a = FrameSize(), b = Image->FrameSize();
  return a.cx == b.cx && a.cy == b.cy && FMargins->EqualsOther(Image->FMargins) &&
         FTexture->SamePixels(Image->FTexture);
}

void TdxSkinImage::SetGradient(TdxSkinGradientMode Value) {
  if (Value == FGradient) return;
  FGradient = Value;
  Changed();
}
void TdxSkinImage::SetGradientBeginColor(TColor Value) {
  if (Value == FGradientBeginColor) return;
  FGradientBeginColor = Value;
  Changed();
}
void TdxSkinImage::SetGradientEndColor(TColor Value) {
  if (Value == FGradientEndColor) return;
  FGradientEndColor = Value;
  Changed();
}
void TdxSkinImage::SetImageLayout(TdxSkinImageLayout Value) {
  if (Value == FImageLayout) return;
  FImageLayout = Value;
  Changed();
}
void TdxSkinImage::SetStates(TdxSkinElementStates Value) {
  // Bits outside the mask are dropped before the comparison, so a value that differs from the
  // current one in those bits alone is no change.
  Value &= dxSkinElementStatesMask;
  if (Value == FStates) return;
  FStates = Value;
  Changed();
}
void TdxSkinImage::SetStretch(TdxSkinStretchMode Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  Changed();
}

// ---- elements -------------------------------------------------------------------------------

TdxSkinElement::TdxSkinElement(TPersistent* AOwner, const String& AName) : TdxSkinPersistent(AOwner, AName) {
  MakeParts();
}

TdxSkinElement::TdxSkinElement(TPersistent* AOwner, const String& AName,
                               std::shared_ptr<const TdxSkinContentSource> Source, std::int64_t At, std::int64_t Size)
    : TdxSkinPersistent(AOwner, AName, TNoProperties{}),
      FBorders(nullptr),
      FContentOffset(nullptr),
      FGlyph(nullptr),
      FImage(nullptr),
      FMinSize(nullptr),
      FSource(std::move(Source)),
      FSourceAt(At),
      FSourceSize(Size) {
  // While this is set the parts and the property list are null, so a method that touches them must
  // call EnsureContent first.
  FContentPending = true;
  // As reading the content marks an element read at once.
  FModified = true;
}

// Serves both ways of construction: the ordinary constructor has already made the property list,
// the waiting one has not. The handlers are attached after all the parts exist, so creating them
// reports nothing.
void TdxSkinElement::MakeParts() {
  if (!FProperties) {
    FProperties = new TdxSkinProperties(this);
    FProperties->OnChange = [this](TObject* Sender) { ChildChanged(Sender); };
  }
  FBorders = new TdxSkinBorders(this, "Borders");
  FContentOffset = new TcxRect(this);
  FGlyph = new TdxSkinImage(this);
  FImage = new TdxSkinImage(this);
  FMinSize = new TcxSize(this);
  FBorders->OnChange = [this](TObject* Sender) { SubChanged(Sender); };
  FContentOffset->OnChange = [this](TObject* Sender) { SubChanged(Sender); };
  FGlyph->OnChange = [this](TObject* Sender) { SubChanged(Sender); };
  FImage->OnChange = [this](TObject* Sender) { SubChanged(Sender); };
  FMinSize->OnChange = [this](TObject* Sender) { SubChanged(Sender); };
}

TdxSkinElement::~TdxSkinElement() {
  if (FBrush) ::GdipDeleteBrush(FBrush);
  // Released before the test for waiting content, because SetUseCache does not read the content
  // and a waiting element can therefore already own a cache.
  SetUseCache(false);
  // The parts of a waiting element were never made, and the lines below would write through null
  // pointers.
  if (FContentPending) return;
  FBorders->OnChange = nullptr;
  FContentOffset->OnChange = nullptr;
  FGlyph->OnChange = nullptr;
  FImage->OnChange = nullptr;
  FMinSize->OnChange = nullptr;
  delete FMinSize;
  delete FContentOffset;
  delete FImage;
  delete FGlyph;
  delete FBorders;
}

void TdxSkinElement::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxSkinElement*>(Source);
  if (!source) {
    TdxSkinPersistent::Assign(Source);
    return;
  }
  EnsureContent();
  source->EnsureContent();
  // The base Assign at the end takes a lock of its own inside this one. Its EndUpdate lowers the
  // count from 2 to 1 without a notice, so parts, colours and properties together are reported
  // once.
  BeginUpdate();
  try {
    FImage->Assign(source->FImage);
    FGlyph->Assign(source->FGlyph);
    SetColor(source->FColor);
    SetAlpha(source->FAlpha);
    FContentOffset->Assign(source->FContentOffset);
    SetImageCount(source->FImageCount);
    FBorders->Assign(source->FBorders);
    FMinSize->Assign(source->FMinSize);
    SetTextColor(source->FTextColor);
    SetUseCache(source->UseCache());
    TdxSkinPersistent::Assign(Source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Compares position by position, so the same properties in another order count as different.
bool TdxSkinElement::SamePropertiesAs(TdxSkinPersistent* Other) {
  if (!Other || Other->PropertyCount() != PropertyCount()) return false;
  for (int i = 0; i < PropertyCount(); ++i)
    if (!PropertyAt(i)->IsEqual(Other->PropertyAt(i))) return false;
  return true;
}

// The content is read first because FImage is null until then and the comparison could not
// recognise it. Any image other than FImage is named as the glyph.
String TdxSkinElement::ImageFileName(TdxSkinImage* AImage) {
  EnsureContent();
  return Name() + (AImage == FImage ? "_Image.png" : "_Glyph.png");
}

// Both elements are brought to their full content before fields are compared; null is unequal. The
// two images come last because they may compare pixels.
bool TdxSkinElement::IsEqual(TdxSkinElement* Element) {
  EnsureContent();
  if (Element) Element->EnsureContent();
  return Element && Element->Name() == Name() && Element->FColor == FColor && Element->FImageCount == FImageCount &&
         Element->FAlpha == FAlpha && Element->FTextColor == FTextColor && Element->FMinSize->EqualsOther(FMinSize) &&
         Element->FContentOffset->EqualsOther(FContentOffset) && FBorders->IsEqual(Element->FBorders) &&
         SamePropertiesAs(Element) && FImage->IsEqual(Element->FImage) && FGlyph->IsEqual(Element->FGlyph);
}

// Hot, pressed and disabled may each have a colour property of their own. Other states, a missing
// property, one of another class and the value clDefault all fall back to the general text colour.
TColor TdxSkinElement::TextColorForState(TcxButtonState State) {
  const char* name = nullptr;
  switch (State) {
    case cxbsHot:
      name = "TextColorHot";
      break;
    case cxbsPressed:
      name = "TextColorPressed";
      break;
    case cxbsDisabled:
      name = "TextColorDisabled";
      break;
    default:
      break;
  }
  if (name)
    if (auto* color = dynamic_cast<TdxSkinColor*>(PropertyByName(name)))
      if (color->Value() != clDefault) return color->Value();
  return TextColor();
}

TdxSkinControlGroup* TdxSkinElement::Group() {
  TPersistent* owner = Owner();
  if (!owner) return nullptr;
  return owner->As<TdxSkinControlGroup>();
}

// Ends in a backslash so that a file name can follow directly; an element outside a group gets no
// path at all.
String TdxSkinElement::GroupPath() {
  TdxSkinControlGroup* group = Group();
  return group ? group->Name() + "\\" : String();
}

// With an image, its texture alone decides and the element's alpha is not looked at. Without one,
// an alpha of 254 or the colour clNone needs blending, while alpha 255 with a real colour does
// not.
bool TdxSkinElement::NeedsAlphaBlend() {
  EnsureContent();
  if (!FImage->IsEmpty()) return FImage->Texture()->UsesAlpha();
  return FAlpha < 255 || FColor == clNone;
}

win::SIZE TdxSkinElement::ImageSize() { return Image()->FrameSize(); }

void TdxSkinElement::SetAlpha(win::BYTE Value) {
  EnsureContent();
  if (Value == FAlpha) return;
  FAlpha = Value;
  // The brush carries the alpha within its colour, so the same colour is sent through SetColor
  // again, which refreshes the brush and reports the change.
  SetColor(FColor);
}

// Has no early return for an equal colour, since SetAlpha relies on the same colour getting
// through to refresh the brush.
void TdxSkinElement::SetColor(TColor Value) {
  EnsureContent();
  FColor = Value;
  FIsColorAssigned = Value != clNone && Value != clDefault;
  // For clNone and clDefault an existing brush keeps its old colour, so FIsColorAssigned has to be
  // consulted before the brush is used. Without GDI+ no brush is made.
  if (FIsColorAssigned && IsGdiPlusAvailable()) {
    const win::ARGB argb = ColorToGPColor(Value, FAlpha);
    if (FBrush)
      ::GdipSetSolidFillColor(FBrush, argb);
    else
      ::GdipCreateSolidFill(argb, &FBrush);
  }
  Changed();
}

void TdxSkinElement::SetImageCount(int Value) {
  EnsureContent();
  // At least one frame: 0 or -3 becomes 1, and setting either on an element that already has 1
  // changes nothing.
  Value = std::max(1, Value);
  if (Value == FImageCount) return;
  FImageCount = Value;
  // The frame geometry of both images depends on the count, so it is marked as outdated before
  // listeners hear of the change.
  FImage->SetGeometryDirty();
  FGlyph->SetGeometryDirty();
  Changed();
}

void TdxSkinElement::SetTextColor(TColor Value) {
  EnsureContent();
  if (Value == FTextColor) return;
  FTextColor = Value;
  Changed();
}

// The existence of the cache object is the setting itself. Switching off frees whatever was
// cached, and neither direction reports a change or reads waiting content.
void TdxSkinElement::SetUseCache(bool Value) {
  if (Value == UseCache()) return;
  if (Value) {
    FCache = new TdxSkinElementCache();
  } else {
    delete FCache;
    FCache = nullptr;
  }
}

// ---- groups and the skin ----------------------------------------------------------------------

TdxSkinControlGroup::TdxSkinControlGroup(TPersistent* AOwner, const String& AName)
    : TdxSkinPersistent(AOwner, AName), FElements(new TdxSkinElements(this)) {
  FElements->OnChange = [this](TObject* Sender) { ChildChanged(Sender); };
}

TdxSkinControlGroup::~TdxSkinControlGroup() { delete FElements; }

void TdxSkinControlGroup::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxSkinControlGroup*>(Source);
  if (!source) {
    TdxSkinPersistent::Assign(Source);
    return;
  }
  // Holds the notices of the element list and of the properties together; the lock inside the base
  // Assign nests in this one.
  BeginUpdate();
  try {
    FElements->AssignList(source->FElements);
    TdxSkinPersistent::Assign(Source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TdxSkinControlGroup::ClearContent() {
  TdxSkinPersistent::ClearContent();
  FElements->Clear();
}

void TdxSkinControlGroup::SortContent() {
  TdxSkinPersistent::SortContent();
  FElements->Sort();
}

TdxSkinElement* TdxSkinControlGroup::ElementByName(const String& AName) {
  return static_cast<TdxSkinElement*>(FElements->FindByName(AName));
}

TdxSkin* TdxSkinControlGroup::Skin() {
  TPersistent* owner = Owner();
  return owner ? owner->As<TdxSkin>() : nullptr;
}

TdxSkin::TdxSkin(const String& AName, win::HMODULE Module, bool LoadNow)
    : TdxSkinPersistent(nullptr, AName),
      FColors(new TdxSkinColors(this)),
      FGroups(new TdxSkinControlGroups(this)),
      FSkinName(AName) {
  FColors->OnChange = [this](TObject* Sender) { ChildChanged(Sender); };
  FGroups->OnChange = [this](TObject* Sender) { ChildChanged(Sender); };
  if (!LoadNow) return;
  try {
    LoadFromResource(Module);
  } catch (...) {
    // The destructor does not run for an object whose constructor threw, so the two lists are
    // freed here. The base class part is complete by then and frees its property list itself.
    FDestroying = true;
    delete FColors;
    delete FGroups;
    throw;
  }
}

TdxSkin::~TdxSkin() {
  // Set before the lists go, so a change raised while they are taken apart cannot be sent to
  // listeners.
  FDestroying = true;
  FListeners.clear();
  delete FColors;
  FColors = nullptr;
  delete FGroups;
  FGroups = nullptr;
}

void TdxSkin::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxSkin*>(Source);
  if (!source) {
    TdxSkinPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    FColors->AssignList(source->FColors);
    FGroups->AssignList(source->FGroups);
    TdxSkinPersistent::Assign(Source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TdxSkin::Changed() {
  if (!FDestroying) {
    // The lock keeps a listener that alters the skin from starting another round of notices inside
    // this one; such an alteration still sets the modified mark.
    BeginUpdate();
    try {
      // By index: a listener may leave the list while it is told.
      for (std::size_t i = 0; i < FListeners.size(); ++i) FListeners[i]->SkinChanged(this);
    } catch (...) {
      --FLockCount;
      throw;
    }
    // The count is lowered directly because EndUpdate would call NotifyModified at 0, which would
    // call Changed again without end.
    --FLockCount;
  }
  TdxSkinPersistent::Changed();
}

// The constructor is called directly so that FSkinName reaches the copy, as Assign does not carry
// it over. Listeners stay with the original.
TdxSkinCustomPersistentObject* TdxSkin::Clone() {
  auto* result = new TdxSkin(FSkinName);
  try {
    result->Assign(this);
  } catch (...) {
    delete result;
    throw;
  }
  return result;
}

// No lock is taken here, so a caller who wants a single notice puts BeginUpdate and EndUpdate
// around the call.
void TdxSkin::ClearContent() {
  TdxSkinPersistent::ClearContent();
  FGroups->Clear();
  FColors->Clear();
}

void TdxSkin::DeleteProperty(TdxSkinProperty* AProperty) {
  // Colours live in a list of their own and not among the properties, so that list is tried first;
  // a negative result means the property belongs to the base class list.
  if (FColors->Remove(AProperty) >= 0) {
    delete AProperty;
    return;
  }
  TdxSkinPersistent::DeleteProperty(AProperty);
}

void TdxSkin::SortContent() {
  TdxSkinPersistent::SortContent();
  FGroups->Sort();
  FColors->Sort();
}

TdxSkinControlGroup* TdxSkin::AddGroup(const String& AName) { return FGroups->Add(AName); }

TdxSkinControlGroup* TdxSkin::GroupByName(const String& AName) {
  return static_cast<TdxSkinControlGroup*>(FGroups->FindByName(AName));
}

TdxSkinColor* TdxSkin::ColorByName(const String& AName) {
  return static_cast<TdxSkinColor*>(FColors->FindByName(AName));
}

// Null and repeated registrations are ignored, so a listener is held once and a single
// RemoveListener takes it out. The skin does not own its listeners: its destructor just forgets
// them.
void TdxSkin::AddListener(IdxSkinChangeObserver* Listener) {
  if (Listener && std::find(FListeners.begin(), FListeners.end(), Listener) == FListeners.end())
    FListeners.push_back(Listener);
}

void TdxSkin::RemoveListener(IdxSkinChangeObserver* Listener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), Listener), FListeners.end());
}

// A string property named "DisplayName" overrides the skin name; if it is missing or of another
// class, the skin name is used.
String TdxSkin::DisplayName() {
  if (auto* p = dynamic_cast<TdxSkinStringProperty*>(PropertyByName("DisplayName"))) return p->Value();
  return FSkinName;
}

// ---- the empty element and the module -------------------------------------------------------

namespace {

TdxSkinEmptyElement* EmptyElement = nullptr;
int UnitStartups = 0;

}  // namespace

TdxSkinEmptyElement* EmptySkinElement() { return EmptyElement; }

// Replaces null by the shared empty element, so callers can go on without a test. Before start-up
// and after shutdown that element is null as well, and so is the result then.
TdxSkinElement* EmptyElementFallback(TdxSkinElement* Element) { return Element ? Element : EmptyElement; }

// Start-ups are counted and the first does the work. After two start-ups, the first shutdown
// lowers the count to 1 and leaves everything in place; the second one undoes it.
void SkinUnitStartup() {
  if (UnitStartups++ > 0) return;
  EmptyElement = new TdxSkinEmptyElement(nullptr);
  // Registration lets these classes be found by their names, which WriteToStream stores for
  // properties. The list must match the one in SkinUnitShutdown.
  RegisterClasses({TdxSkinControlGroup::StaticClass(), TdxSkinElement::StaticClass(), TdxSkinImage::StaticClass(),
                   TdxSkinIntegerProperty::StaticClass(), TdxSkinColor::StaticClass(),
                   TdxSkinRectProperty::StaticClass(), TdxSkinSizeProperty::StaticClass(),
                   TdxSkinBooleanProperty::StaticClass(), TdxSkinStringProperty::StaticClass(),
                   TdxSkinWideStringProperty::StaticClass()});
  if (IsGdiPlusAvailable()) EnsurePngEncoderId();
}

void SkinUnitShutdown() {
  // A shutdown without a start-up is ignored, so the count cannot fall below 0.
  if (UnitStartups == 0 || --UnitStartups > 0) return;
  UnRegisterClasses({TdxSkinControlGroup::StaticClass(), TdxSkinElement::StaticClass(), TdxSkinImage::StaticClass(),
                     TdxSkinIntegerProperty::StaticClass(), TdxSkinColor::StaticClass(),
                     TdxSkinRectProperty::StaticClass(), TdxSkinSizeProperty::StaticClass(),
                     TdxSkinBooleanProperty::StaticClass(), TdxSkinStringProperty::StaticClass(),
                     TdxSkinWideStringProperty::StaticClass()});
  delete EmptyElement;
  // Reset so that EmptySkinElement returns null and not a freed object, and a later start-up makes
  // a new one.
  EmptyElement = nullptr;
}
