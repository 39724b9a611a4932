/*
 * Holds the text, pictures and fonts of large hints and works out which of them a tip is shown
 * with. A tip owns three bands; a band finds its font by going from its tip through the tip's
 * collection to the repository, and gets nil where that chain breaks off. The repository answers
 * with the font set for that band kind or with a default built on demand. It also owns the shared
 * footer that can stand in for a tip's own. Changes to a band's content go through its setters and
 * end in BandChanged.
 */
#include "ui/bars/BarScreenTips.h"

#include "platform/classes/Controls.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Forms.h"
#include "platform/classes/SysUtils.h"
#include "ui/bars/BarRoutines.h"
#include "ui/foundation/core/Routines.h"

// ---- bands --------------------------------------------------------------------------------------

TdxBarCustomScreenTipBand::TdxBarCustomScreenTipBand(TdxBarScreenTipBandType ABandType)
    : FBandType(ABandType), FGlyph(new TBitmap) {
  FGlyph->SetTransparent(true);
}

TdxBarCustomScreenTipBand::~TdxBarCustomScreenTipBand() { delete FGlyph; }

void TdxBarCustomScreenTipBand::DeclareProperties(TPropTable& t) {
  using B = TdxBarCustomScreenTipBand;
  t.Add("Glyph", &B::Glyph, &B::SetGlyph);
  t.Add("Text", &B::Text, &B::SetText);
  t.Add("TextAlign", &B::TextAlign, &B::SetTextAlign).SetDefault(stbtaRight);
}

// The band kind is not copied, so a header band that takes its content from a footer band stays a
// header. A source that is no band, null included, goes to the base class. OnChange can run up to
// three times for one call, and runs at least once because SetGlyph does not compare.
void TdxBarCustomScreenTipBand::Assign(TPersistent* Source) {
  auto* band = dynamic_cast<TdxBarCustomScreenTipBand*>(Source);
  if (!band) {
    TPersistent::Assign(Source);
    return;
  }
  SetText(band->Text());
  SetTextAlign(band->TextAlign());
  SetGlyph(band->Glyph());
}

void TdxBarCustomScreenTipBand::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  BandChanged();
}

void TdxBarCustomScreenTipBand::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  BandChanged();
}

void TdxBarCustomScreenTipBand::SetTextAlign(TdxBarScreenTipBandTextAlign Value) {
  if (Value == FTextAlign) return;
  FTextAlign = Value;
  BandChanged();
}

void TdxBarCustomScreenTipBand::BandChanged() {
  if (OnChange) OnChange(this);
}

TdxBarScreenTipBand::TdxBarScreenTipBand(TdxBarScreenTip* ATip, TdxBarScreenTipBandType ABandType)
    : TdxBarCustomScreenTipBand(ABandType), FScreenTip(ATip) {}

// Looked up anew on every call, so a tip moved to another repository draws with that one's fonts.
// The font stays the repository's; the caller must not free it.
TFont* TdxBarScreenTipBand::DrawFont() {
  TdxBarScreenTipRepository* repository = FScreenTip ? FScreenTip->Repository() : nullptr;
  return repository ? repository->BandFont(BandType()) : nullptr;
}

bool TdxBarScreenTipBand::UsesDefaultColor() {
  TdxBarScreenTipRepository* repository = FScreenTip ? FScreenTip->Repository() : nullptr;
  return !repository || repository->UsesDefaultColor(BandType());
}

TdxBarScreenTipFooterBand::TdxBarScreenTipFooterBand(TdxBarScreenTipRepository* ARepository)
    : TdxBarCustomScreenTipBand(stbFooter), FRepository(ARepository) {}

TFont* TdxBarScreenTipFooterBand::DrawFont() { return FRepository ? FRepository->BandFont(stbFooter) : nullptr; }

bool TdxBarScreenTipFooterBand::UsesDefaultColor() {
  return !FRepository || FRepository->UsesDefaultColor(stbFooter);
}

// ---- screen tip ---------------------------------------------------------------------------------

TdxBarScreenTip::TdxBarScreenTip(TComponent* AOwner) : TcxComponentCollectionItem(AOwner) {
  // The index doubles as the band kind, so the enum's order is also the order of the array.
  for (int i = 0; i < 3; ++i) FBands[i] = new TdxBarScreenTipBand(this, static_cast<TdxBarScreenTipBandType>(i));
}

TdxBarScreenTip::~TdxBarScreenTip() {
  // Out of the collection before the bands go, so that nobody reaches them through it.
  ChangeCollection(nullptr);
  for (TdxBarScreenTipBand* band : FBands) delete band;
}

void TdxBarScreenTip::DeclareProperties(TPropTable& t) {
  using T = TdxBarScreenTip;
  t.Add("Header", &T::Header, &T::SetHeader);
  t.Add("Description", &T::Description, &T::SetDescription);
  t.Add("Footer", &T::Footer, &T::SetFooter);
  t.Add("UseHintAsHeader", &T::UseHintAsHeader, &T::SetUseHintAsHeader).SetDefault(false);
  t.Add("UseStandardFooter", &T::UseStandardFooter, &T::SetUseStandardFooter).SetDefault(false);
  t.Add("Width", &T::Width, &T::SetWidth).SetDefault(0);
}

void TdxBarScreenTip::Assign(TPersistent* Source) {
  auto* tip = dynamic_cast<TdxBarScreenTip*>(Source);
  if (!tip) {
    TcxComponentCollectionItem::Assign(Source);
    return;
  }
  SetHeader(tip->Header());
  SetDescription(tip->Description());
  SetFooter(tip->Footer());
  SetUseHintAsHeader(tip->UseHintAsHeader());
  SetUseStandardFooter(tip->UseStandardFooter());
  SetWidth(tip->Width());
}

void TdxBarScreenTip::SetName(const String& Value) {
  auto* ownerControl = dynamic_cast<TControl*>(Owner());
  // Has to be worked out before the base call changes the name. With name and header both "Tip1",
  // a rename to "Tip2" makes the header "Tip2", while a header "Save" stays. An empty name and an
  // empty header match too, so the first name a tip gets becomes its header.
  const bool follow = !HasState(csLoading) && Name() == Header()->Text() &&
                      !(ownerControl && ownerControl->HasState(csLoading));
  TcxComponentCollectionItem::SetName(Value);
  if (follow) Header()->SetText(Value);
}

void TdxBarScreenTip::ReadState(TReader* Reader) {
  // Done before the base class reads the rest, and only for a tip without a collection; one that
  // already has its place keeps it.
  if (!Collection()) SetParentComponent(Reader->Parent());
  TcxComponentCollectionItem::ReadState(Reader);
}

String TdxBarScreenTip::GetDisplayName() { return Format("%s - '%s'", {Name(), Header()->Text()}); }

TdxBarScreenTipRepository* TdxBarScreenTip::Repository() const {
  auto* collection = dynamic_cast<TdxBarScreenTipCollection*>(Collection());
  return collection ? collection->Repository() : nullptr;
}

TdxBarCustomScreenTipBand* TdxBarScreenTip::BandForDisplay(TdxBarScreenTipBandType BandType) const {
  // A tip outside any repository has no standard footer to use and falls back to its own, so the
  // caller gets a band either way.
  if (BandType == stbFooter && FUseStandardFooter)
    if (TdxBarScreenTipRepository* repository = Repository()) return repository->StandardFooter();
  return FBands[BandType];
}

int TdxBarScreenTip::EffectiveWidth() const {
  // A width that was set is returned unscaled; only the built-in 318 and 210 are fitted to the
  // screen's DPI.
  if (FWidth != 0) return FWidth;
  return ScaleByScreenDpi(Description()->HasGlyph() ? 318 : 210);
}

TcxComponentCollection* TdxBarScreenTip::CollectionOfParent(TComponent* ParentComponent) {
  auto* repository = dynamic_cast<TdxBarScreenTipRepository*>(ParentComponent);
  return repository ? repository->Items() : nullptr;
}

// ---- collection ---------------------------------------------------------------------------------

TdxBarScreenTipCollection::TdxBarScreenTipCollection(TComponent* ARepository)
    : TcxComponentCollection(ARepository, TdxBarScreenTip::StaticClass()) {}

TdxBarScreenTipRepository* TdxBarScreenTipCollection::Repository() const {
  return dynamic_cast<TdxBarScreenTipRepository*>(ParentComponent());
}

void TdxBarScreenTipCollection::NameNewItem(TcxComponentCollectionItem* Item) {
  TComponent* repository = ParentComponent();
  String name;
  MakeUniqueItemName(repository ? repository->Owner() : nullptr, repository, Item, "TdxBar", String(), name);
  Item->SetName(name);
}

// ---- repository ---------------------------------------------------------------------------------

TdxBarScreenTipRepository::TdxBarScreenTipRepository(TComponent* AOwner)
    : TComponent(AOwner), FStandardFooter(new TdxBarScreenTipFooterBand(this)), FScratchFont(new TFont) {
  for (int i = 0; i < 3; ++i) {
    FFonts[i] = new TFont;
    // The default goes in before OnChange is attached. In the other order FontChanged could mark
    // the band as assigned, and BandFont would then stop following the screen's hint font.
    AssignDefaultFont(FFonts[i], static_cast<TdxBarScreenTipBandType>(i));
    FFonts[i]->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
  }
  FItems = CreateItems();
}

TdxBarScreenTipRepository::~TdxBarScreenTipRepository() {
  // The tips go first, while the fonts and the standard footer that their bands reach through this
  // repository still exist.
  delete FItems;
  FItems = nullptr;
  delete FStandardFooter;
  for (TFont* font : FFonts) delete font;
  delete FScratchFont;
}

void TdxBarScreenTipRepository::DeclareProperties(TPropTable& t) {
  using R = TdxBarScreenTipRepository;
  t.Add("AssignedFonts", &R::AssignedFonts, &R::SetAssignedFonts).SetDefault(TdxScreenTipRepositoryFonts{});
  t.Add("DescriptionFont", &R::DescriptionFont, &R::SetDescriptionFont).Stored(&R::IsDescriptionFontStored);
  t.Add("FooterFont", &R::FooterFont, &R::SetFooterFont).Stored(&R::IsFooterFontStored);
  t.Add("HeaderFont", &R::HeaderFont, &R::SetHeaderFont).Stored(&R::IsHeaderFontStored);
  t.Add("Items", &R::Items, &R::SetItems);
  t.Add("StandardFooter", &R::StandardFooter, &R::SetStandardFooter);
  t.Add("ShowDescription", &R::ShowDescription, &R::SetShowDescription).SetDefault(true);
}

TdxBarScreenTipCollection* TdxBarScreenTipRepository::CreateItems() { return new TdxBarScreenTipCollection(this); }

void TdxBarScreenTipRepository::AssignDefaultFont(TFont* Font, TdxBarScreenTipBandType BandType) {
  if (Screen) Font->Assign(Screen->HintFont());
  // Must follow the Assign above, which brings the hint font's own colour with it.
  Font->SetColor(dxScreenTipFontDefaultColor);
  if (BandType != stbDescription) {
    TFontStyles style = Font->Style();
    style.Include(fsBold);
    Font->SetStyle(style);
  }
}

void TdxBarScreenTipRepository::FontChanged(TObject* Sender) {
  // During loading the fonts being read must not add to the set, which is itself a property with
  // its own stored value.
  if (HasState(csLoading)) return;
  for (int i = 0; i < 3; ++i)
    if (FFonts[i] == Sender) FAssignedFonts.Include(static_cast<TdxBarScreenTipBandType>(i));
}

TFont* TdxBarScreenTipRepository::BandFont(TdxBarScreenTipBandType BandType) {
  if (FAssignedFonts.Contains(BandType)) return FFonts[BandType];
  // All unassigned bands share this one font. A pointer got for the header turns into the
  // description's font once that is asked for, so draw with it or copy it before the next call.
  // UsesDefaultColor comes through here as well and refills it too.
  AssignDefaultFont(FScratchFont, BandType);
  return FScratchFont;
}

bool TdxBarScreenTipRepository::UsesDefaultColor(TdxBarScreenTipBandType BandType) {
  // Compares the colour alone, so an assigned font that still has the default colour counts as
  // default.
  return BandFont(BandType)->Color() == dxScreenTipFontDefaultColor;
}

void TdxBarScreenTipRepository::Assign(TPersistent* Source) {
  auto* repository = dynamic_cast<TdxBarScreenTipRepository*>(Source);
  if (!repository) {
    TComponent::Assign(Source);
    return;
  }
  FItems->Assign(repository->Items());
  SetStandardFooter(repository->StandardFooter());
  SetDescriptionFont(repository->DescriptionFont());
  SetFooterFont(repository->FooterFont());
  SetHeaderFont(repository->HeaderFont());
  // Has to come after the three fonts, because each of those assignments can add its band to the
  // set through FontChanged. If the source has only the header assigned, the set may hold all
  // three bands by now, and this line brings it back to the header.
  SetAssignedFonts(repository->AssignedFonts());
  SetShowDescription(repository->ShowDescription());
}

void TdxBarScreenTipRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (int i = 0; i < FItems->ItemCount(); ++i) {
    TdxBarScreenTip* tip = FItems->Items(i);
    // Tips that belong to another owner are left out, although they sit in the same collection.
    if (tip->Owner() == Root) Proc(tip);
  }
}
