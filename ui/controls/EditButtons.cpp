/*
 * Keeps buttons as collection items whose setters store a value and report it through Changed,
 * which leads to the collection's Update and from there to OnChange. Setters other than SetGlyph
 * stay silent when the value is the same. Construction and Assign each run inside an update of the
 * collection, so listeners hear of a finished button rather than of its single steps.
 */
#include "ui/controls/EditButtons.h"

#include "ui/foundation/text/Accelerators.h"

namespace {

// Opens an update of the collection before the item joins it, so that nobody hears of the new
// button before its defaults are in place.
TCollection* OpenedForNewItem(TCollection* Collection) {
  // Runs while the base constructor's argument is evaluated, ahead of the item joining. The
  // button's constructor body closes this update, so the two calls must stay paired.
  if (Collection) Collection->BeginUpdate();
  return Collection;
}

}  // namespace

// ---- TcxEditButton ----------------------------------------------------------------------------------

TcxEditButton::TcxEditButton(TCollection* Collection) : TCollectionItem(OpenedForNewItem(Collection)) {
  if (Collection) Collection->EndUpdate();
}

TcxEditButton::~TcxEditButton() {
  // The handler captures this button, so it is detached before the glyph is destroyed.
  if (FGlyph) FGlyph->OnChange = nullptr;
}

void TcxEditButton::DeclareProperties(TPropTable& t) {
  using B = TcxEditButton;
  t.Add("Caption", &B::Caption, &B::SetCaption);
  t.Add("ContentAlignment", &B::ContentAlignment, &B::SetContentAlignment).SetDefault(taCenter);
  t.Add("Default", &B::Default, &B::SetDefault).SetDefault(false);
  t.Add("Enabled", &B::Enabled, &B::SetEnabled).SetDefault(true);
  t.Add("Glyph", &B::Glyph, &B::SetGlyph).Stored(&B::GlyphStored);
  t.Add("Hint", &B::Hint, &B::SetHint);
  t.Add("Kind", &B::Kind, &B::SetKind).SetDefault(TcxEditButtonKind::bkDown);
  t.Add("LeftAlignment", &B::LeftAlignment, &B::SetLeftAlignment).SetDefault(false);
  t.Add("Stretchable", &B::Stretchable, &B::SetStretchable).SetDefault(true);
  t.Add("Tag", &B::Tag, &B::SetTag).Stored(&B::TagStored);
  t.Add("Visible", &B::Visible, &B::SetVisible).SetDefault(true);
  t.Add("Width", &B::Width, &B::SetWidth).SetDefault(0);
}

// The unchecked cast requires that buttons are created only in a TcxEditButtons collection.
TcxEditButtons* TcxEditButton::Buttons() const { return static_cast<TcxEditButtons*>(Collection()); }

void TcxEditButton::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxEditButton*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Holds back the reports of the setters below until the copy is complete. The visible caption
  // and text colour are copied too, though DeclareProperties does not list them.
  TCollectionUpdate update(Collection());
  SetCaption(source->Caption());
  // Must follow SetCaption, which derives the visible caption anew and would overwrite the
  // source's own.
  SetVisibleCaption(source->VisibleCaption());
  SetContentAlignment(source->ContentAlignment());
  // When the source is the default button of this same collection, it loses that state to this
  // one.
  SetDefault(source->Default());
  SetEnabled(source->Enabled());
  // Calling Glyph() on the source instead would create an empty bitmap there.
  SetGlyph(source->AssignedGlyph());
  SetKind(source->Kind());
  SetLeftAlignment(source->LeftAlignment());
  SetStretchable(source->Stretchable());
  SetTag(source->Tag());
  SetTextColor(source->TextColor());
  SetVisible(source->Visible());
  SetWidth(source->Width());
  SetHint(source->Hint());
}

void TcxEditButton::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  StripAccelerators(FCaption, false, FVisibleCaption);
  Changed(false);
}

void TcxEditButton::SetVisibleCaption(const String& Value) {
  if (FVisibleCaption == Value) return;
  FVisibleCaption = Value;
  Changed(false);
}

void TcxEditButton::SetContentAlignment(TAlignment Value) {
  if (FContentAlignment == Value) return;
  FContentAlignment = Value;
  Changed(false);
}

void TcxEditButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  // One default per collection; the whole collection then reports a single change.
  if (Value && Collection())
    for (int i = 0; i < Collection()->Count(); ++i) {
      auto* other = static_cast<TcxEditButton*>(Collection()->Items(i));
      // Writes the field directly, since the setter would report each cleared button separately.
      // Setting false touches no other button, so a collection may have no default at all.
      if (other != this) other->FDefault = false;
    }
  Changed(true);
}

void TcxEditButton::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed(false);
}

// Creates the bitmap on first use, so callers never get null. Drawing on the returned bitmap later
// counts as a change of the button through OnChange.
TBitmap* TcxEditButton::Glyph() {
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
  }
  return FGlyph.get();
}

// Null drops the glyph, and another bitmap is copied into the button's own, so the caller keeps
// Value. Passing the button's own glyph copies nothing but still reports a change.
void TcxEditButton::SetGlyph(TBitmap* Value) {
  if (!Value) {
    FGlyph.reset();
  } else if (Value != FGlyph.get()) {
    // Assigning fires the glyph's OnChange; the one change below stands for it.
    TBitmap* glyph = Glyph();
    glyph->OnChange = nullptr;
    glyph->Assign(Value);
    glyph->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
  }
  Changed(false);
}

void TcxEditButton::GlyphChanged(TObject*) { Changed(false); }

void TcxEditButton::SetHint(const String& Value) {
  if (FHint == Value) return;
  FHint = Value;
  Changed(false);
}

void TcxEditButton::SetKind(TcxEditButtonKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Changed(false);
}

void TcxEditButton::SetLeftAlignment(bool Value) {
  if (FLeftAlignment == Value) return;
  FLeftAlignment = Value;
  Changed(false);
}

void TcxEditButton::SetStretchable(bool Value) {
  if (FStretchable == Value) return;
  FStretchable = Value;
  Changed(false);
}

void TcxEditButton::SetTag(int Value) {
  if (FTag == Value) return;
  FTag = Value;
  Changed(false);
}

void TcxEditButton::SetTextColor(TColor Value) {
  if (FTextColor == Value) return;
  FTextColor = Value;
  Changed(false);
}

void TcxEditButton::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(false);
}

void TcxEditButton::SetWidth(int Value) {
  if (FWidth < 0 || FWidth == Value) return;
  FWidth = Value;
  Changed(false);
}

// ---- TcxEditButtons ---------------------------------------------------------------------------------

TcxEditButtons::TcxEditButtons(TPersistent* AOwner, TClass ButtonClass) : TCollection(ButtonClass), FOwner(AOwner) {}

// The cast holds only if the class given to the constructor is TcxEditButton or a descendant.
TcxEditButton* TcxEditButtons::AddButton() { return static_cast<TcxEditButton*>(Add()); }

// Counted afresh on each call, so there is no stored number to keep in step with SetVisible.
int TcxEditButtons::VisibleCount() const {
  int count = 0;
  for (int i = 0; i < Count(); ++i)
    if (ButtonAt(i)->Visible()) ++count;
  return count;
}

// The changed item is not passed on; a listener receives the collection alone and has to read the
// buttons again.
void TcxEditButtons::Update(TCollectionItem*) {
  if (OnChange) OnChange(this);
}
