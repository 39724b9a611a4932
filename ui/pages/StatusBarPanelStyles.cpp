/*
 * Implements the shared base of the panel styles and the concrete text, lamp, keyboard and
 * container styles, and registers them under display names. A changed look is reported to the
 * owning panel, mainly through NotifyChanged; painting comes back through DrawContent and the
 * wanted width is asked for through ContentMinWidth. Assign wraps the virtual CopyFrom, in which
 * each derived style lets the base reset and copy the shared settings before adding its own from a
 * source of the same type. The keyboard style also runs a polling timer, and the container style
 * keeps a two-way link with its control that must be cut before either side is freed.
 */
#include "ui/pages/StatusBarPanelStyles.h"

#include <algorithm>

#include "platform/classes/Forms.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "ui/foundation/core/RegisteredClasses.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/text/ResourceStrings.h"

using namespace win;

namespace {

// Display names for the style classes, looked up through GetLocalizedResString at the moment the
// styles are registered.
const TResStringRec dxSBAR_TEXTTYPE{"Text Panel"};
const TResStringRec dxSBAR_CONTAINERTYPE{"Container Panel"};
const TResStringRec dxSBAR_KEYBOARDSTATETYPE{"Keyboard State Panel"};
const TResStringRec dxSBAR_STATEINDICATORTYPE{"State Indicator Panel"};

// A missing bar counts as busy, so code that has seen false here may use Bar without a null check.
// The container style's constructor and SetContainer both depend on that.
bool IsBarBusy(TdxCustomStatusBar* Bar) {
  return !Bar || Bar->IsLoading() || Bar->ComponentState().Contains(csUpdating);
}

}  // namespace

// ---- base style -------------------------------------------------------------------------------------

TdxStatusBarPanelStyle::TdxStatusBarPanelStyle(TdxStatusBarPanel* AOwner) : FFont(std::make_unique<TFont>()), FOwner(AOwner) {
  // The handler is attached before the first font copy, so even that copy can run FontChanged and
  // UpdateParentFont has to put FParentFont back afterwards.
  FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
  // During construction this virtual call reaches the base version, since the derived part does
  // not exist yet.
  UpdateParentFont();
}

TdxStatusBarPanelStyle::~TdxStatusBarPanelStyle() = default;

// Adds the shared properties, two of them on request. A style that declares Alignment or Font
// itself must pass false for it, as the text style does for both, or the property would be added
// twice.
void TdxStatusBarPanelStyle::DeclareBaseProperties(TPropTable& t, bool WithAlignment, bool WithFont) {
  if (WithAlignment)
    t.Add("Alignment", &TdxStatusBarPanelStyle::Alignment, &TdxStatusBarPanelStyle::SetAlignment)
        .SetDefault(taLeftJustify);
  // Color has no fixed default because an unassigned colour follows the bar; it is stored only
  // after SetColor has marked it as assigned.
  t.Add("Color", &TdxStatusBarPanelStyle::Color, &TdxStatusBarPanelStyle::SetColor)
      .Idents(ColorToIdent, IdentToColor)
      .Stored(&TdxStatusBarPanelStyle::IsColorStored);
  if (WithFont)
    t.Add("Font", &TdxStatusBarPanelStyle::Font, &TdxStatusBarPanelStyle::SetFont)
        .Stored(&TdxStatusBarPanelStyle::IsFontStored);
}

// Null while the style has no panel, so callers that can run without a bar must check the result.
TdxCustomStatusBar* TdxStatusBarPanelStyle::StatusBarControl() const {
  return FOwner ? FOwner->StatusBarControl() : nullptr;
}

// Copies from any other panel style. What is carried over beyond the shared settings depends on
// this object's CopyFrom recognising the source's type: a text style assigned from a container
// style takes only alignment, colour and font.
void TdxStatusBarPanelStyle::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxStatusBarPanelStyle*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // CopyFrom goes through several setters, each with its own notification. The update bracket on
  // the panel collection groups them, and it must be closed on the exception path too or the
  // collection would stay locked.
  TCollection* panels = FOwner ? FOwner->Collection() : nullptr;
  if (panels) panels->BeginUpdate();
  try {
    CopyFrom(source);
  } catch (...) {
    if (panels) panels->EndUpdate();
    throw;
  }
  if (panels) panels->EndUpdate();
}

void TdxStatusBarPanelStyle::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  NotifyChanged();
}

// DefaultColor is a non-const virtual, hence the cast. The default is worked out at each call, so
// an unassigned panel follows a later change of the bar's colour.
TColor TdxStatusBarPanelStyle::Color() const {
  return FIsColorAssigned ? FColor : const_cast<TdxStatusBarPanelStyle*>(this)->DefaultColor();
}

void TdxStatusBarPanelStyle::SetColor(TColor Value) {
  // Equality alone is not enough to return early: setting the very colour that is currently the
  // default still has to mark it as assigned, so that it no longer follows the bar.
  if (FIsColorAssigned && FColor == Value) return;
  FColor = Value;
  FIsColorAssigned = true;
  NotifyChanged();
}

// Turning this on copies the bar's font at once. Turning it off leaves the font as it is, because
// UpdateParentFont returns immediately when the flag is false.
void TdxStatusBarPanelStyle::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  UpdateParentFont();
}

// Runs on a change of the style's own font. The change is taken as a custom font and so ends the
// link to the bar's font; UpdateParentFont, which changes the font for the opposite reason, sets
// the flag again.
void TdxStatusBarPanelStyle::FontChanged(TObject*) {
  FParentFont = false;
  NotifyChanged();
}

// Only clDefault is replaced; a concrete colour passes through untouched. Without a bar the value
// stays clDefault.
void TdxStatusBarPanelStyle::ResolveDefaultTextColor(TColor& AColor, bool Enabled) {
  if (AColor != clDefault) return;
  if (TdxCustomStatusBar* bar = StatusBarControl()) bar->AdjustDefaultTextColor(AColor, Enabled);
}

void TdxStatusBarPanelStyle::BoundsChanged(const TRect&) {}
bool TdxStatusBarPanelStyle::CanDelete() { return true; }
bool TdxStatusBarPanelStyle::UsesPanelSizing() { return true; }

// The single way from a style to its panel. It does nothing for a style without a panel, so
// setters can be used on one.
void TdxStatusBarPanelStyle::NotifyChanged() {
  if (FOwner) FOwner->Changed();
}

// FOwner needs no null check of its own, as StatusBarControl finds a bar only through it. With
// three panels only index 2 is trimmed: a rectangle ending at 300 with a grip 16 wide then ends at
// 284.
void TdxStatusBarPanelStyle::FitToSizeGrip(TRect& R) {
  TdxCustomStatusBar* bar = StatusBarControl();
  if (!bar || !FOwner->Collection()) return;
  if (FOwner->Index() == FOwner->Collection()->Count() - 1 && bar->SizeGripShows())
    R.Right -= bar->Painter()->SizeGripSize().cx;
}

TColor TdxStatusBarPanelStyle::DefaultColor() {
  TdxCustomStatusBar* bar = StatusBarControl();
  return bar ? bar->Color() : clBtnFace;
}

// Resetting first means that settings the source does not carry, such as an unassigned colour, end
// up at their defaults instead of keeping this style's old values.
void TdxStatusBarPanelStyle::CopyFrom(TdxStatusBarPanelStyle* Source) {
  RestoreDefaults();
  SetAlignment(Source->Alignment());
  // The colour is copied only when assigned. Copying the source's computed default would pin this
  // panel to the colour of the source's bar.
  if (Source->IsColorAssigned()) SetColor(Source->Color());
  // A custom font is copied and, through FontChanged, leaves ParentFont off. Otherwise the font is
  // taken from this style's own bar, which may differ from the source's.
  if (Source->IsFontStored())
    SetFont(Source->Font());
  else
    UpdateParentFont();
}

// Fills the panel's background only. The text, indicator and keyboard styles call this first and
// draw their content on top, so they must keep it as their first step.
void TdxStatusBarPanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) {
  APainter->FillPanelArea(StatusBarControl(), FOwner, R, ACanvas);
}

int TdxStatusBarPanelStyle::ContentMinWidth() { return 20; }
bool TdxStatusBarPanelStyle::SuppressPanelBevel() { return false; }
void TdxStatusBarPanelStyle::StyleLoaded() {}
void TdxStatusBarPanelStyle::VisibleChanged() {}

// Copies the bar's font while ParentFont is on. Without a bar the current font stays and the flag
// is kept, so a later call can still pick up the bar's font.
void TdxStatusBarPanelStyle::UpdateParentFont() {
  if (!FParentFont) return;
  TdxCustomStatusBar* bar = StatusBarControl();
  if (!bar) return;
  FFont->Assign(bar->Font());
  // Assigning the font runs FontChanged, which clears the flag. Without this line the panel would
  // follow the bar's font only once.
  FParentFont = true;
}

void TdxStatusBarPanelStyle::RestoreDefaults() {
  FAlignment = taLeftJustify;
  FIsColorAssigned = false;
  // The flag has to be on before the call below, which otherwise returns without copying the bar's
  // font.
  FParentFont = true;
  UpdateParentFont();
  NotifyChanged();
}

// ---- text -------------------------------------------------------------------------------------------

TdxStatusBarTextPanelStyle::TdxStatusBarTextPanelStyle(TdxStatusBarPanel* AOwner) : TdxStatusBarPanelStyle(AOwner) {}

// Alignment and Font are added here and not by the base helper, which is therefore called with
// both switches off and contributes only Color.
void TdxStatusBarTextPanelStyle::DeclareProperties(TPropTable& t) {
  t.Add("Alignment", &TdxStatusBarPanelStyle::Alignment, &TdxStatusBarPanelStyle::SetAlignment)
      .SetDefault(taLeftJustify);
  t.Add("AutoHint", &TdxStatusBarTextPanelStyle::AutoHint, &TdxStatusBarTextPanelStyle::SetAutoHint).SetDefault(false);
  DeclareBaseProperties(t, false, false);
  t.Add("ImageIndex", &TdxStatusBarTextPanelStyle::ImageIndex, &TdxStatusBarTextPanelStyle::SetImageIndex)
      .SetDefault(-1);
  t.Add("EllipsisType", &TdxStatusBarTextPanelStyle::EllipsisType, &TdxStatusBarTextPanelStyle::SetEllipsisType)
      .SetDefault(dxetNone);
  t.Add("Font", &TdxStatusBarPanelStyle::Font, &TdxStatusBarPanelStyle::SetFont)
      .Stored(&TdxStatusBarTextPanelStyle::IsFontStored);
  t.Add("ParentFont", &TdxStatusBarPanelStyle::ParentFont, &TdxStatusBarPanelStyle::SetParentFont).SetDefault(true);
  t.Add("OnGetText", &TdxStatusBarTextPanelStyle::OnGetText);
}

// Moves the flag to this panel: the flag is cleared on the text panels of the bar, then set here.
// Panels with another style, or with none, fail the cast and are skipped.
void TdxStatusBarTextPanelStyle::SetAutoHint(bool Value) {
  if (FAutoHint == Value) return;
  if (TdxCustomStatusBar* bar = StatusBarControl())
    for (int i = 0; i < bar->Panels()->Count(); ++i)
      if (auto* style = dynamic_cast<TdxStatusBarTextPanelStyle*>(bar->Panels()->PanelAt(i)->PanelStyle()))
        style->FAutoHint = false;
  // Must follow the loop, because the loop also visits this style and clears its flag.
  FAutoHint = Value;
}

void TdxStatusBarTextPanelStyle::SetEllipsisType(TdxStatusBarEllipsisType Value) {
  if (FEllipsisType == Value) return;
  FEllipsisType = Value;
  NotifyChanged();
}

void TdxStatusBarTextPanelStyle::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  NotifyChanged();
}

// The base call runs the virtual RestoreDefaults, so the text settings are already reset when the
// source turns out to be another kind of style.
void TdxStatusBarTextPanelStyle::CopyFrom(TdxStatusBarPanelStyle* Source) {
  TdxStatusBarPanelStyle::CopyFrom(Source);
  if (auto* source = dynamic_cast<TdxStatusBarTextPanelStyle*>(Source)) {
    // Copying a set AutoHint within one bar takes the flag away from the source, since SetAutoHint
    // leaves it on one panel.
    SetAutoHint(source->AutoHint());
    SetImageIndex(source->ImageIndex());
    SetEllipsisType(source->EllipsisType());
  }
}

// Starts from one vertically centred line and adds one horizontal flag and at most one ellipsis
// flag. Right alignment with dxetTruncate gives centre vertical, single line, align right and end
// ellipsis.
LibraryTextFlags TdxStatusBarTextPanelStyle::TextFlags() const {
  LibraryTextFlags flags = ltfCenterVert | ltfSingleLine;
  switch (Alignment()) {
    case taRightJustify: flags |= ltfAlignRight; break;
    case taCenter: flags |= ltfCenterHorz; break;
    default: flags |= ltfAlignLeft; break;
  }
  if (FEllipsisType == dxetTruncate) flags |= ltfEndEllipsis;
  if (FEllipsisType == dxetSmartPath) flags |= ltfPathEllipsis;
  return flags;
}

// Draws in layers: background, image, then text in what is left of R. R is a copy, so narrowing it
// step by step does not affect the caller.
void TdxStatusBarTextPanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) {
  TdxStatusBarPanelStyle::DrawContent(ACanvas, R, APainter);
  TdxCustomStatusBar* bar = StatusBarControl();
  TCustomImageList* images = bar->Images();
  // The index is checked against both ends, so -1 or an index left over from a longer image list
  // simply draws no image.
  if (images && FImageIndex >= 0 && FImageIndex < images->Count()) {
    // Centres the image vertically: in a panel from 0 to 20 an image 16 high starts at 10 - 8 = 2.
    images->Draw(ACanvas->Canvas(), R.Left + 1, (R.Top + R.Bottom) / 2 - images->Height() / 2, FImageIndex,
                 bar->Enabled());
    // An image 16 wide drawn at Left + 1 takes 18 in all, which leaves one pixel free on either
    // side before the text area begins.
    R.Left += images->Width() + 2;
  }
  // With a clear brush the text is drawn over the background or image without filling its own box.
  // The brush is set back to solid at the end for whoever uses the canvas next.
  ACanvas->ActiveBrush()->SetStyle(bsClear);
  TColor color = Font()->Color();
  // The painter gets the first chance to change the colour; only if it is still clDefault
  // afterwards does the bar supply one. The colour is set on the canvas after AssignFont, which
  // would otherwise replace it.
  APainter->AdjustTextColor(bar, color, true);
  ResolveDefaultTextColor(color, true);
  ACanvas->AssignFont(Font());
  ACanvas->ActiveFont()->SetColor(color);
  // Where the grip lies over the last panel the panel's frame reaches under it, but its text must
  // end before it.
  if (APainter->GripOverlapsLastPanel(bar)) FitToSizeGrip(R);
  // Growing by a negative amount insets the rectangle, which keeps the text off the panel's edges.
  R = GrowRectSides(R, -2, 0, -2, 0);
  String text = Owner()->Text();
  R = APainter->AdjustPanelTextRect(bar, Owner(), R);
  // The handler works on a local copy of the panel's text, so what it writes is used for this
  // painting only and Owner()->Text() stays as it was.
  if (OnGetText) OnGetText(this, R, text);
  ACanvas->DrawTextInRect(text, R, TextFlags(), bar->Enabled());
  ACanvas->ActiveBrush()->SetStyle(bsSolid);
}

// The text fields are reset before the base call, so that the notification the base sends at its
// end finds the whole style in its default state.
void TdxStatusBarTextPanelStyle::RestoreDefaults() {
  FAutoHint = false;
  FImageIndex = -1;
  FEllipsisType = dxetNone;
  TdxStatusBarPanelStyle::RestoreDefaults();
}

// ---- state indicators -------------------------------------------------------------------------------

TdxStatusBarStateIndicatorItem::TdxStatusBarStateIndicatorItem(TCollection* Collection)
    : TCollectionItem(Collection) {
  // The base constructor may already have announced the item to the collection, at a time when it
  // did not yet count as an indicator. The second notification, after loading, lets the panel take
  // the picture into account.
  LoadBitmap();
  Changed(false);
}

TdxStatusBarStateIndicatorItem::~TdxStatusBarStateIndicatorItem() = default;

void TdxStatusBarStateIndicatorItem::DeclareProperties(TPropTable& t) {
  t.Add("IndicatorType", &TdxStatusBarStateIndicatorItem::IndicatorType,
        &TdxStatusBarStateIndicatorItem::SetIndicatorType)
      .SetDefault(sitOff);
  t.Add("Visible", &TdxStatusBarStateIndicatorItem::Visible, &TdxStatusBarStateIndicatorItem::SetVisible)
      .SetDefault(true);
}

// Copies through the setters, so the picture is reloaded only if the type differs and nothing is
// reported when both values are equal.
void TdxStatusBarStateIndicatorItem::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TdxStatusBarStateIndicatorItem*>(Source)) {
    SetIndicatorType(source->IndicatorType());
    SetVisible(source->Visible());
    return;
  }
  TCollectionItem::Assign(Source);
}

// The enum value is the index into the table, so the two must keep the same order and length:
// sitTeal is 5 and gives the sixth name. There is no range check.
const char* TdxStatusBarStateIndicatorItem::ResourceName(TdxStatusBarStateIndicatorType Type) {
  static const char* const names[] = {"DXSTATUSBAR_GRAY", "DXSTATUSBAR_YELLOW", "DXSTATUSBAR_BLUE",
                                      "DXSTATUSBAR_GREEN", "DXSTATUSBAR_RED", "DXSTATUSBAR_TEAL",
                                      "DXSTATUSBAR_PURPLE"};
  return names[Type];
}

// Loads into a local bitmap and hands it over only on success, so FIndicatorBitmap is either
// completely loaded or null. The picture is looked up in the resources of the running executable,
// because GetModuleHandle is given null.
void TdxStatusBarStateIndicatorItem::LoadBitmap() {
  auto bitmap = std::make_unique<TBitmap>();
  try {
    bitmap->LoadFromResourceName(GetModuleHandle(nullptr), ResourceName(FIndicatorType));
    FIndicatorBitmap = std::move(bitmap);
  } catch (const Exception&) {
    // A program built without the pictures shows no lamp instead of failing.
    FIndicatorBitmap.reset();
  }
}

void TdxStatusBarStateIndicatorItem::SetIndicatorType(TdxStatusBarStateIndicatorType Value) {
  if (FIndicatorType == Value) return;
  FIndicatorType = Value;
  // The picture has to be replaced before the change is reported, since the panel's width is
  // computed from the bitmap.
  LoadBitmap();
  Changed(false);
}

void TdxStatusBarStateIndicatorItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(false);
}

TdxStatusBarStateIndicators::TdxStatusBarStateIndicators(TdxStatusBarPanelStyle* AOwner)
    : TCollection(TdxStatusBarStateIndicatorItem::StaticClass()), FOwner(AOwner) {}

// Changes to the lamps, whether to one item or to the whole list, end here and are passed on as a
// change of the style.
void TdxStatusBarStateIndicators::Update(TCollectionItem*) {
  if (FOwner) FOwner->NotifyChanged();
}

TdxStatusBarStateIndicatorPanelStyle::TdxStatusBarStateIndicatorPanelStyle(TdxStatusBarPanel* AOwner)
    : TdxStatusBarPanelStyle(AOwner), FIndicators(std::make_unique<TdxStatusBarStateIndicators>(this)) {}

TdxStatusBarStateIndicatorPanelStyle::~TdxStatusBarStateIndicatorPanelStyle() = default;

void TdxStatusBarStateIndicatorPanelStyle::DeclareProperties(TPropTable& t) {
  DeclareBaseProperties(t, false, false);
  t.Add("Indicators", &TdxStatusBarStateIndicatorPanelStyle::Indicators,
        &TdxStatusBarStateIndicatorPanelStyle::SetIndicators);
  t.Add("Spacing", &TdxStatusBarStateIndicatorPanelStyle::Spacing, &TdxStatusBarStateIndicatorPanelStyle::SetSpacing)
      .SetDefault(4);
}

void TdxStatusBarStateIndicatorPanelStyle::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  NotifyChanged();
}

// SetIndicators assigns the source's collection to this one, so both styles keep lists of their
// own.
void TdxStatusBarStateIndicatorPanelStyle::CopyFrom(TdxStatusBarPanelStyle* Source) {
  TdxStatusBarPanelStyle::CopyFrom(Source);
  if (auto* source = dynamic_cast<TdxStatusBarStateIndicatorPanelStyle*>(Source)) {
    SetSpacing(source->Spacing());
    SetIndicators(source->Indicators());
  }
}

namespace {

// An item still in its base constructor is not an indicator yet.
bool IsIndicatorDrawn(TCollectionItem* AItem) {
  auto* Item = dynamic_cast<TdxStatusBarStateIndicatorItem*>(AItem);
  if (!Item) return false;
  TBitmap* bitmap = Item->IndicatorBitmap();
  return Item->Visible() && bitmap && !bitmap->Empty();
}

}  // namespace

// Places the lamps from left to right with FSpacing before each. With a spacing of 4 and two lamps
// 16 wide they start at Left + 4 and Left + 24.
void TdxStatusBarStateIndicatorPanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) {
  TdxStatusBarPanelStyle::DrawContent(ACanvas, R, APainter);
  int x = R.Left + FSpacing;
  for (int i = 0; i < FIndicators->Count(); ++i) {
    // The raw item is tested first because ItemAt casts without checking. Hidden or empty lamps
    // are skipped without leaving a gap.
    if (!IsIndicatorDrawn(FIndicators->Items(i))) continue;
    TdxStatusBarStateIndicatorItem* item = FIndicators->ItemAt(i);
    TBitmap* bitmap = item->IndicatorBitmap();
    ACanvas->DrawGraphic(x, (R.Top + R.Bottom) / 2 - bitmap->Height() / 2, bitmap);
    x += bitmap->Width() + FSpacing;
  }
}

// Must add up the same steps as DrawContent: two lamps 16 wide with a spacing of 4 need 4 + 20 +
// 20 = 44, plus the painter's left and right margins. An empty list gives 20, while a list of only
// hidden lamps gives one spacing plus the margins.
int TdxStatusBarStateIndicatorPanelStyle::ContentMinWidth() {
  if (FIndicators->Count() == 0) return 20;
  int width = FSpacing;
  for (int i = 0; i < FIndicators->Count(); ++i)
    if (IsIndicatorDrawn(FIndicators->Items(i))) width += FIndicators->ItemAt(i)->IndicatorBitmap()->Width() + FSpacing;
  TdxCustomStatusBar* bar = StatusBarControl();
  if (bar) {
    TdxStatusBarPainterClass painter = bar->Painter();
    // The margins come as a rectangle whose sides are widths, not coordinates, which is why left
    // and right are added.
    TRect margins = painter->PanelContentMargins(Owner(), painter->PanelHasBevel(Owner()) != dxpbNone);
    width += margins.Left + margins.Right;
  }
  return width;
}

void TdxStatusBarStateIndicatorPanelStyle::RestoreDefaults() {
  FSpacing = 4;
  TdxStatusBarPanelStyle::RestoreDefaults();
}

// ---- keyboard state ---------------------------------------------------------------------------------

TdxStatusBarKeyStateAppearance::TdxStatusBarKeyStateAppearance(TdxStatusBarKeyboardState AId, int AKeyCode,
                                                               TColor AActiveFontColor, const String& AActiveCaption,
                                                               TColor AInactiveFontColor,
                                                               const String& AInactiveCaption, TNotifyEvent AOnChange)
    : FId(AId),
      FKeyCode(AKeyCode),
      FActiveFontColor(AActiveFontColor),
      FInactiveFontColor(AInactiveFontColor),
      FActiveCaption(AActiveCaption),
      FInactiveCaption(AInactiveCaption),
      FOnChange(std::move(AOnChange)) {}

void TdxStatusBarKeyStateAppearance::DeclareProperties(TPropTable& t) {
  t.Add("ActiveCaption", &TdxStatusBarKeyStateAppearance::ActiveCaption,
        &TdxStatusBarKeyStateAppearance::SetActiveCaption);
  t.Add("ActiveFontColor", &TdxStatusBarKeyStateAppearance::ActiveFontColor,
        &TdxStatusBarKeyStateAppearance::SetActiveFontColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clWindowText);
  t.Add("InactiveCaption", &TdxStatusBarKeyStateAppearance::InactiveCaption,
        &TdxStatusBarKeyStateAppearance::SetInactiveCaption);
  t.Add("InactiveFontColor", &TdxStatusBarKeyStateAppearance::InactiveFontColor,
        &TdxStatusBarKeyStateAppearance::SetInactiveFontColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clBtnShadow);
}

// Id and key code are not copied: they tie the object to its key. The fields are written directly,
// so that one notification is sent instead of one for each setter.
void TdxStatusBarKeyStateAppearance::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxStatusBarKeyStateAppearance*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  FActiveCaption = source->FActiveCaption;
  FActiveFontColor = source->FActiveFontColor;
  FInactiveCaption = source->FInactiveCaption;
  FInactiveFontColor = source->FInactiveFontColor;
  NotifyAppearanceChanged();
}

// This setter and the three after it report on every call, even when the value is unchanged.
void TdxStatusBarKeyStateAppearance::SetActiveFontColor(TColor Value) {
  FActiveFontColor = Value;
  NotifyAppearanceChanged();
}
void TdxStatusBarKeyStateAppearance::SetInactiveFontColor(TColor Value) {
  FInactiveFontColor = Value;
  NotifyAppearanceChanged();
}
void TdxStatusBarKeyStateAppearance::SetActiveCaption(const String& Value) {
  FActiveCaption = Value;
  NotifyAppearanceChanged();
}
void TdxStatusBarKeyStateAppearance::SetInactiveCaption(const String& Value) {
  FInactiveCaption = Value;
  NotifyAppearanceChanged();
}

void TdxStatusBarKeyStateAppearance::NotifyAppearanceChanged() {
  if (FOnChange) FOnChange(this);
}

// Taking the wider caption keeps the box the same size when the key toggles: captions 24 and 20
// wide both give 28. The canvas must already have the panel's font selected.
int TdxStatusBarKeyStateAppearance::CaptionWidth(TcxCanvas* ACanvas) const {
  return std::max(ACanvas->MeasureTextWidth(FActiveCaption), ACanvas->MeasureTextWidth(FInactiveCaption)) + 4;
}

// KeyState is declared before FKeyCode and so is initialised first, which is why it reads the
// parameter and not the field. Sampling here keeps the first poll from reporting a change that did
// not happen.
TdxStatusBarKeyboardStateWatchedKey::TdxStatusBarKeyboardStateWatchedKey(int AKeyCode)
    : KeyState(GetKeyState(AKeyCode) & 0xFF), FKeyCode(AKeyCode) {}

TdxStatusBarKeyboardStateNotifier::TdxStatusBarKeyboardStateNotifier(TdxCustomStatusBar* AStatusBar)
    : FStatusBar(AStatusBar), FTimer(std::make_unique<TTimer>(nullptr)) {
  FTimer->SetInterval(100);
  // The callback captures this object, so the timer must not outlive it.
  FTimer->SetOnTimer([this](TObject* Sender) { PollKeys(Sender); });
}

// The timer goes first. Left to member order, the key list would be destroyed while the timer
// still existed.
TdxStatusBarKeyboardStateNotifier::~TdxStatusBarKeyboardStateNotifier() { FTimer.reset(); }

// Removing an existing entry first keeps each key in the list once; watching a key again just
// samples its state afresh.
void TdxStatusBarKeyboardStateNotifier::WatchKey(int KeyCode) {
  UnwatchKey(KeyCode);
  FKeys.push_back(std::make_unique<TdxStatusBarKeyboardStateWatchedKey>(KeyCode));
}

void TdxStatusBarKeyboardStateNotifier::UnwatchKey(int KeyCode) {
  auto it = std::find_if(FKeys.begin(), FKeys.end(), [&](const auto& k) { return k->KeyCode() == KeyCode; });
  if (it != FKeys.end()) FKeys.erase(it);
}

// Compares each key with the state last seen and remembers the new one. The loop does not stop at
// the first difference, so several keys toggled between two ticks lead to a single recalculation.
void TdxStatusBarKeyboardStateNotifier::PollKeys(TObject*) {
  bool changed = false;
  for (auto& key : FKeys) {
    int state = GetKeyState(key->KeyCode()) & 0xFF;
    if (state != key->KeyState) {
      key->KeyState = state;
      changed = true;
    }
  }
  if (changed && FStatusBar) FStatusBar->Recalculate();
}

TdxStatusBarKeyboardStatePanelStyle::TdxStatusBarKeyboardStatePanelStyle(TdxStatusBarPanel* AOwner)
    : TdxStatusBarPanelStyle(AOwner) {
  TNotifyEvent changed = [this](TObject* Sender) { AppearanceChanged(Sender); };
  // The base constructor has already copied the bar's font if there was a bar. The colour is read
  // once here and does not follow later changes of the font.
  const TColor active = Font()->Color();
  // The array positions are fixed, because the accessors in the header refer to them by number.
  // Insert alone starts with two different captions, OVR when toggled on and INS when not.
  FAppearances[0] = std::make_unique<TdxStatusBarKeyStateAppearance>(dxksCapsLock, VK_CAPITAL, active, "CAPS",
                                                                      clBtnShadow, "CAPS", changed);
  FAppearances[1] = std::make_unique<TdxStatusBarKeyStateAppearance>(dxksNumLock, VK_NUMLOCK, active, "NUM",
                                                                      clBtnShadow, "NUM", changed);
  FAppearances[2] = std::make_unique<TdxStatusBarKeyStateAppearance>(dxksScrollLock, VK_SCROLL, active, "SCRL",
                                                                      clBtnShadow, "SCRL", changed);
  FAppearances[3] = std::make_unique<TdxStatusBarKeyStateAppearance>(dxksInsert, VK_INSERT, active, "OVR",
                                                                      clBtnShadow, "INS", changed);
  FKeyboardStates = dxksAllKeyboardStates;
  // The notifier is given the bar known at this moment and keeps that pointer. It is created after
  // the appearances, since their key codes are what it watches.
  FNotifier = std::make_unique<TdxStatusBarKeyboardStateNotifier>(StatusBarControl());
  for (auto& appearance : FAppearances) FNotifier->WatchKey(appearance->KeyCode());
}

// The appearances are still alive here, so their key codes can be read while the notifier lets go
// of them; then the notifier and its timer are freed.
TdxStatusBarKeyboardStatePanelStyle::~TdxStatusBarKeyboardStatePanelStyle() {
  for (int i = 3; i >= 0; --i) FNotifier->UnwatchKey(FAppearances[i]->KeyCode());
  FNotifier.reset();
}

void TdxStatusBarKeyboardStatePanelStyle::DeclareProperties(TPropTable& t) {
  DeclareBaseProperties(t, false, true);
  t.Add("KeyboardStates", &TdxStatusBarKeyboardStatePanelStyle::KeyboardStates,
        &TdxStatusBarKeyboardStatePanelStyle::SetKeyboardStates)
      .SetDefault(dxksAllKeyboardStates);
  t.Add("FullRect", &TdxStatusBarKeyboardStatePanelStyle::FullRect, &TdxStatusBarKeyboardStatePanelStyle::SetFullRect)
      .SetDefault(false);
  t.Add("CapsLockKeyAppearance", &TdxStatusBarKeyboardStatePanelStyle::CapsLockKeyAppearance,
        &TdxStatusBarKeyboardStatePanelStyle::SetCapsLockKeyAppearance);
  t.Add("NumLockKeyAppearance", &TdxStatusBarKeyboardStatePanelStyle::NumLockKeyAppearance,
        &TdxStatusBarKeyboardStatePanelStyle::SetNumLockKeyAppearance);
  t.Add("ScrollLockKeyAppearance", &TdxStatusBarKeyboardStatePanelStyle::ScrollLockKeyAppearance,
        &TdxStatusBarKeyboardStatePanelStyle::SetScrollLockKeyAppearance);
  t.Add("InsertKeyAppearance", &TdxStatusBarKeyboardStatePanelStyle::InsertKeyAppearance,
        &TdxStatusBarKeyboardStatePanelStyle::SetInsertKeyAppearance);
  t.Add("ParentFont", &TdxStatusBarPanelStyle::ParentFont, &TdxStatusBarPanelStyle::SetParentFont).SetDefault(true);
}

void TdxStatusBarKeyboardStatePanelStyle::SetFullRect(bool Value) {
  if (FFullRect == Value) return;
  FFullRect = Value;
  // This setting also decides whether the panel's own bevel is suppressed and which margins apply,
  // and it is reported through ChangedAll, not through NotifyChanged.
  if (Owner()) Owner()->ChangedAll();
}

void TdxStatusBarKeyboardStatePanelStyle::SetKeyboardStates(TdxStatusBarKeyboardStates Value) {
  if (FKeyboardStates == Value) return;
  FKeyboardStates = Value;
  NotifyChanged();
}

bool TdxStatusBarKeyboardStatePanelStyle::IsKeyOn(TdxStatusBarKeyStateAppearance* Appearance) {
  TdxCustomStatusBar* bar = StatusBarControl();
  if (bar && bar->IsDesigning()) return false;
  // The low byte has to be exactly 1, the same value that the notifier's watched keys record for a
  // toggled key.
  return (GetKeyState(Appearance->KeyCode()) & 0xFF) == 1;
}

void TdxStatusBarKeyboardStatePanelStyle::CopyFrom(TdxStatusBarPanelStyle* Source) {
  TdxStatusBarPanelStyle::CopyFrom(Source);
  if (auto* source = dynamic_cast<TdxStatusBarKeyboardStatePanelStyle*>(Source)) {
    SetKeyboardStates(source->KeyboardStates());
    SetFullRect(source->FullRect());
    // Appearances are matched by position, which stands for the same key in both styles. Each one
    // copies the captions and colours and keeps its own handler.
    for (int i = 0; i < 4; ++i) FAppearances[i]->Assign(source->FAppearances[i].get());
  }
}

// Draws one box for each enabled key, from left to right. With margins 2 + 2, captions 30 wide and
// a separator of 2, the boxes run from 0 to 34 and from 36 to 70.
void TdxStatusBarKeyboardStatePanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) {
  TdxStatusBarPanelStyle::DrawContent(ACanvas, R, APainter);
  TdxCustomStatusBar* bar = StatusBarControl();
  // Has to come before the loop, because CaptionWidth measures with the font selected on the
  // canvas.
  ACanvas->AssignFont(Font());
  std::vector<TdxStatusBarKeyStateAppearance*> keys;
  for (auto& appearance : FAppearances)
    if (FKeyboardStates.Contains(appearance->Id())) keys.push_back(appearance.get());
  const TRect margins = APainter->PanelContentMargins(Owner(), !FFullRect);
  int left = R.Left;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    TdxStatusBarKeyStateAppearance* key = keys[i];
    const bool on = IsKeyOn(key);
    const String& caption = on ? key->ActiveCaption() : key->InactiveCaption();
    TColor color = on ? key->ActiveFontColor() : key->InactiveFontColor();
    APainter->AdjustTextColor(bar, color, on);
    ResolveDefaultTextColor(color, on);
    const TRect box(left, R.Top, left + margins.Left + margins.Right + key->CaptionWidth(ACanvas), R.Bottom);
    // The bevel and the text work on a copy, so box.Right remains the outer edge from which the
    // next box is placed.
    TRect text = box;
    if (!FFullRect) APainter->DrawPanelBevel(bar, Owner()->Bevel(), text, ACanvas);
    ACanvas->ActiveBrush()->SetStyle(bsClear);
    ACanvas->ActiveFont()->SetColor(color);
    ACanvas->DrawTextInRect(caption, text, ltfCenterHorz | ltfCenterVert | ltfSingleLine, bar->Enabled());
    ACanvas->ActiveBrush()->SetStyle(bsSolid);
    // The separator is added only between boxes, in step with ContentMinWidth, which counts one
    // fewer separator than keys.
    if (i + 1 < keys.size()) left = box.Right + APainter->SeparatorWidthBetween(bar);
  }
}

// The sum of the boxes that DrawContent lays out: two keys of 30 + 4 with a separator of 2 need
// 70. With no key enabled, or without a bar, it falls back to 50.
int TdxStatusBarKeyboardStatePanelStyle::ContentMinWidth() {
  std::vector<TdxStatusBarKeyStateAppearance*> keys;
  for (auto& appearance : FAppearances)
    if (FKeyboardStates.Contains(appearance->Id())) keys.push_back(appearance.get());
  if (keys.empty()) return 50;
  TdxCustomStatusBar* bar = StatusBarControl();
  if (!bar) return 50;
  // Measured on the bar's canvas once it has a window, else on the screen's.
  TcxCanvas* canvas = bar->HandleAllocated() ? bar->Canvas() : ScreenCanvasInstance();
  canvas->AssignFont(Font());
  TdxStatusBarPainterClass painter = bar->Painter();
  const TRect margins = painter->PanelContentMargins(Owner(), !FFullRect);
  int width = 0;
  for (auto* key : keys) width += key->CaptionWidth(canvas) + margins.Left + margins.Right;
  // The early return for an empty list also protects this subtraction, which is unsigned and would
  // wrap around at zero keys.
  width += painter->SeparatorWidthBetween(bar) * static_cast<int>(keys.size() - 1);
  return width;
}

void TdxStatusBarKeyboardStatePanelStyle::RestoreDefaults() {
  FKeyboardStates = dxksAllKeyboardStates;
  TdxStatusBarPanelStyle::RestoreDefaults();
}

// ---- container ---------------------------------------------------------------------------------------

TdxStatusBarContainerControl::TdxStatusBarContainerControl(TComponent* AOwner)
    : TcxControl(AOwner, TcxNoInternalScrollBars{}) {
  DestroyInternalControls();
  SetTabStop(false);
  TControlStyle style = ControlStyle();
  // Lets other controls be dropped into this one, which is its purpose; it takes no part in the
  // tab order itself.
  style.Include(csAcceptsControls);
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
}

TdxStatusBarContainerControl::~TdxStatusBarContainerControl() {
  // Unlink first: the style, once removed from its panel, would otherwise free this control again.
  if (TdxStatusBarContainerPanelStyle* style = FPanelStyle) {
    FPanelStyle = nullptr;
    style->UnlinkContainer();
    // Takes the style off the panel, as it has nothing left to host. Because the link is already
    // cut, the style's destructor finds no container and returns at once.
    if (TdxStatusBarPanel* panel = style->Owner()) panel->SetPanelStyleClass(nullptr);
  }
}

void TdxStatusBarContainerControl::Paint() {
  TdxCustomStatusBar* bar = FPanelStyle ? FPanelStyle->StatusBarControl() : nullptr;
  if (bar && bar->Painter())
    bar->Painter()->PaintContainerBackground(FPanelStyle);
  else
    Canvas()->FillRectWithColor(TRect(ClientRect()), clBtnFace);
  // At design time the area is hatched so that an empty container can be seen. The brush is set
  // back to solid afterwards.
  if (IsDesigning()) {
    TCanvas* canvas = Canvas()->Canvas();
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->Brush()->SetStyle(bsBDiagonal);
    win::RECT r = ClientRect();
    canvas->Rectangle(r.left, r.top, r.right, r.bottom);
    canvas->Brush()->SetStyle(bsSolid);
  }
}

TdxStatusBarContainerPanelStyle::TdxStatusBarContainerPanelStyle(TdxStatusBarPanel* AOwner)
    : TdxStatusBarPanelStyle(AOwner) {
  FAlignControl = true;
  TdxCustomStatusBar* bar = StatusBarControl();
  // While the bar is loading or updating no control is created; the Container property can supply
  // one later.
  if (IsBarBusy(bar)) return;
  auto* container = new TdxStatusBarContainerControl(bar->Owner());
  // The link is made before the control gets its parent, so the style and its control already know
  // each other when the bar receives the new child.
  SetContainer(container);
  if (bar->IsDesigning()) container->SetName(NameContainerControl());
  container->SetParent(bar);
}

TdxStatusBarContainerPanelStyle::~TdxStatusBarContainerPanelStyle() { SetContainer(nullptr); }

void TdxStatusBarContainerPanelStyle::DeclareProperties(TPropTable& t) {
  t.Add("AlignControl", &TdxStatusBarContainerPanelStyle::AlignControl,
        &TdxStatusBarContainerPanelStyle::SetAlignControl)
      .SetDefault(true);
  DeclareBaseProperties(t, false, false);
  t.Add("Container", &TdxStatusBarContainerPanelStyle::Container, &TdxStatusBarContainerPanelStyle::SetContainer);
}

// Switching this on does not resize the hosted controls here; that happens in BoundsChanged.
void TdxStatusBarContainerPanelStyle::SetAlignControl(bool Value) {
  if (FAlignControl == Value) return;
  FAlignControl = Value;
  NotifyChanged();
}

// Keeps both ends of the link in step. Replacing one container by another only unlinks the old
// one, whereas setting null may also free it.
void TdxStatusBarContainerPanelStyle::SetContainer(TdxStatusBarContainerControl* Value) {
  if (FContainer == Value) return;
  if (Value) {
    if (FContainer) FContainer->SetPanelStyle(nullptr);
    FContainer = Value;
    FContainer->SetPanelStyle(this);
  } else {
    TdxStatusBarContainerControl* old = FContainer;
    // Both pointers are cleared before the delete. Otherwise the control's destructor would find
    // its style and try to take it off the panel in the middle of this call.
    FContainer = nullptr;
    old->SetPanelStyle(nullptr);
    TdxCustomStatusBar* bar = StatusBarControl();
    // IsBarBusy comes first because it also rules out a null bar. While the bar is busy or being
    // destroyed the control is only unlinked, not freed.
    if (!IsBarBusy(bar) && !bar->IsDestroying()) delete old;
  }
  VisibleChanged();
}

// The container is placed inside the panel's bevel and, depending on the painter, kept clear of
// the grip. Hosted controls are fitted afterwards, since they take their size from the container.
void TdxStatusBarContainerPanelStyle::BoundsChanged(const TRect& Bounds) {
  if (!FContainer) return;
  TdxCustomStatusBar* bar = StatusBarControl();
  TdxStatusBarPainterClass painter = bar->Painter();
  TRect R = RectWithinMargins(Bounds, painter->PanelBevelWidths(painter->PanelHasBevel(Owner())));
  if (!painter->GripOverlapsLastPanel(bar)) FitToSizeGrip(R);
  FContainer->SetBoundsRect(R);
  // At design time the hosted controls keep the places they were given.
  if (FAlignControl && !bar->IsDesigning()) FitChildControl();
}

// A container marked csAncestor comes from an inherited form and cannot be removed in the
// descendant, so its panel has to stay as well.
bool TdxStatusBarContainerPanelStyle::CanDelete() {
  return !(FContainer && FContainer->ComponentState().Contains(csAncestor));
}

void TdxStatusBarContainerPanelStyle::CopyFrom(TdxStatusBarPanelStyle* Source) {
  TdxStatusBarPanelStyle::CopyFrom(Source);
  if (auto* source = dynamic_cast<TdxStatusBarContainerPanelStyle*>(Source)) {
    SetAlignControl(source->AlignControl());
    // The source's control is not taken over by pointer: a container of the same name is looked up
    // in this bar. If none is found, null is passed and the present container is dropped.
    if (source->Container()) SetContainer(FindContainerControl(source->Container()->Name()));
  }
}

void TdxStatusBarContainerPanelStyle::VisibleChanged() {
  if (FContainer && Owner()) FContainer->SetVisible(Owner()->Visible());
}

void TdxStatusBarContainerPanelStyle::RestoreDefaults() {
  FAlignControl = true;
  TdxStatusBarPanelStyle::RestoreDefaults();
}

TdxStatusBarContainerControl* TdxStatusBarContainerPanelStyle::FindContainerControl(const String& Name) {
  TdxCustomStatusBar* bar = StatusBarControl();
  if (!bar) return nullptr;
  // Only direct children of the bar are searched, and names are compared without regard to case.
  for (int i = 0; i < bar->ControlCount(); ++i)
    if (auto* control = dynamic_cast<TdxStatusBarContainerControl*>(bar->Controls(i));
        control && SameText(control->Name(), Name))
      return control;
  return nullptr;
}

void TdxStatusBarContainerPanelStyle::FitChildControl() {
  for (int i = 0; i < FContainer->ControlCount(); ++i) {
    TControl* child = FContainer->Controls(i);
    // Alignment is switched off first, as an aligned control would be placed by its parent again
    // and lose the bounds set next. Each child gets the full area, so several of them lie on top
    // of one another.
    child->SetAlign(alNone);
    child->SetBounds(0, 0, FContainer->Width(), FContainer->Height());
  }
}

// Starts at the panel's ID and counts up until the owner has no component of that name: for
// StatusBar1 and ID 2 it tries StatusBar1Container2, then StatusBar1Container3. Without an owner
// the first name is used.
String TdxStatusBarContainerPanelStyle::NameContainerControl() {
  TdxCustomStatusBar* bar = StatusBarControl();
  TComponent* owner = bar->Owner();
  for (int n = Owner()->ID();; ++n) {
    String name = bar->Name() + "Container" + IntToStr(n);
    if (!owner || !owner->FindComponent(name)) return name;
  }
}

// ---- registration ------------------------------------------------------------------------------------

TcxRegisteredClasses* PanelStyleRegistry() {
  // Created on first use, so it is ready for callers that run during static initialisation.
  static TcxRegisteredClasses registry;
  return &registry;
}

void RegisterStatusBarPanelStyles() {
  // The initialiser of a local static runs once, so repeated calls cannot register a class twice.
  // The display names are therefore those of the language in force at the first call.
  static const bool registered = [] {
    TcxRegisteredClasses* registry = PanelStyleRegistry();
    registry->AddClass(TdxStatusBarTextPanelStyle::StaticClass(), GetLocalizedResString(dxSBAR_TEXTTYPE));
    registry->AddClass(TdxStatusBarContainerPanelStyle::StaticClass(), GetLocalizedResString(dxSBAR_CONTAINERTYPE));
    registry->AddClass(TdxStatusBarKeyboardStatePanelStyle::StaticClass(),
                       GetLocalizedResString(dxSBAR_KEYBOARDSTATETYPE));
    registry->AddClass(TdxStatusBarStateIndicatorPanelStyle::StaticClass(),
                       GetLocalizedResString(dxSBAR_STATEINDICATORTYPE));
    RegisterClassesOf<TdxStatusBar, TdxStatusBarContainerControl>();
    return true;
  }();
  (void)registered;
}
