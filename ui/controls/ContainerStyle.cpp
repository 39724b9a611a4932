/*
 * Resolves and announces the look of containers. Reads pull: a FindAssigned lookup walks from a
 * style through the linked controllers, and a fallback answers when that finds nothing; the font
 * is the exception, copied ahead of time into the normal style by RefreshFont. Writes push: a
 * setter marks the value's bit and ends in NotifyChanged, which a controller passes on to its
 * listeners as StyleControllerChanged, and so down the chain. Normal styles are the listeners and
 * must leave the list before their look-and-feel is freed. Paired hold and release calls fold
 * several changes into one announcement.
 */
#include "ui/controls/ContainerStyle.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/win/Window.h"
#include "ui/controls/Container.h"
#include "ui/controls/ContainerViewInfo.h"
#include "ui/foundation/graphics/GraphicsUnit.h"

namespace {

// Not owned here. Styles reach it through FallbackStyleController, which reads it afresh at each
// call.
TcxStyleController* gDefaultStyleController = nullptr;

// Indexed by the csv constants, so the order must match them: csvEdges is 3 and entry 3 is
// "Edges". The names also go to the container when it is asked whether a value is stored.
const char* const kStyleValueNames[] = {"BorderColor", "BorderStyle", "Color",     "Edges",     "Font",
                                        "HotTrack",    "Shadow",      "TextColor", "TextStyle", "TransparentBorder"};
// Must equal the number of names above, as StyleValueTitle uses it as the bound of the array.
constexpr int kStyleValueCount = 10;

// How each state style shows a border style; the focused and hot rows apply only with HotTrack.
constexpr TcxContainerBorderStyle kStateBorderStyles[ContainerStateStyleCount][7] = {
    {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11},
    {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsUltraFlat, cbsOffice11},
    {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11},
    {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsUltraFlat, cbsOffice11},
};

// The vertical resolution, since it serves to scale font heights.
int ScreenPixelsPerInchY() {
  TPoint ppi;
  ScreenPixelsPerInch(ppi);
  return ppi.Y;
}

}  // namespace

TcxStyleController* DefaultStyleController() { return gDefaultStyleController; }
// Stores the pointer and no more: styles already linked to the earlier default keep that link
// until their own SetStyleController runs.
void SetDefaultStyleController(TcxStyleController* Controller) { gDefaultStyleController = Controller; }

// ---- TcxContainerStyle ------------------------------------------------------------------------------

TcxContainerStyle::TcxContainerStyle(TPersistent* AOwner, TcxContainerStyle* AParentStyle,
                                     TcxContainerStateStyleIndex AState)
    : TcxInterfacedPersistent(AOwner), FState(AState) {
  // A parent passed along with csiNormal is ignored. IsRootStyle tests this pointer, so it must be
  // set before the checks below.
  if (AState != csiNormal) FParentStyle = AParentStyle;
  if (IsRootStyle()) {
    // The normal style alone owns a font. Editing that font object directly also lands in
    // FontChangeReceived, so it counts as setting the value just as SetFont does.
    FFont = std::make_unique<TFont>();
    FFont->OnChange = [this](TObject* Sender) { FontChangeReceived(Sender); };
  }
  // Every style has its own display font, because text colour and text style may differ by state.
  FDisplayFont = std::make_unique<TFont>();
  if (IsRootStyle()) {
    // Must exist before the link is made: AddStyleListener attaches this look-and-feel to the
    // controller's.
    FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
    FLookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { NotifyChanged(); };
    // Virtual calls made from a constructor stop at this class, so a descendant's
    // FallbackStyleController is not consulted here.
    if (TcxStyleController* fallback = FallbackStyleController()) SetStyleController(fallback);
  }
}

TcxContainerStyle::~TcxContainerStyle() {
  // Set first, so that whatever the teardown below stirs up no longer reaches OnChanged.
  FDestroying = true;
  // Has to come before the look-and-feel is released, as RemoveStyleListener detaches that object
  // from its master.
  if (IsRootStyle() && FStyleController) FStyleController->RemoveStyleListener(this);
  FStyleController = nullptr;
  FLookAndFeel.reset();
  FDisplayFont.reset();
  if (FFont) FFont->OnChange = nullptr;
  FFont.reset();
}

void TcxContainerStyle::DeclareProperties(TPropTable& t) {
  using S = TcxContainerStyle;
  // Never stored: each value stores itself and marks itself assigned when read back.
  t.Add("AssignedValues", &S::AssignedValuesBits, &S::SetAssignedValuesBits).Stored(false);
  t.Add("BorderColor", &S::BorderColor, &S::SetBorderColor)
      .NoDefault()
      .Idents(&ColorToIdent, &IdentToColor)
      .Stored(&S::StoredValue<csvBorderColor>);
  t.Add("BorderStyle", &S::BorderStyle, &S::SetBorderStyle).NoDefault().Stored(&S::StoredValue<csvBorderStyle>);
  t.Add("Color", &S::Color, &S::SetColor)
      .NoDefault()
      .Idents(&ColorToIdent, &IdentToColor)
      .Stored(&S::StoredValue<csvColor>);
  t.Add("Edges", &S::Edges, &S::SetEdges).NoDefault().Stored(&S::StoredValue<csvEdges>);
  t.Add("Font", &S::Font, &S::SetFont).Stored(&S::StoredValue<csvFont>);
  t.Add("HotTrack", &S::HotTrack, &S::SetHotTrack).NoDefault().Stored(&S::StoredValue<csvHotTrack>);
  // Stored by the normal style alone, since a state style answers with its parent's; the same goes
  // for StyleController below.
  t.Add("LookAndFeel", &S::LookAndFeel, &S::SetLookAndFeel).Stored(&S::IsRootStyle);
  t.Add("Shadow", &S::Shadow, &S::SetShadow).NoDefault().Stored(&S::StoredValue<csvShadow>);
  t.Add("StyleController", &S::StyleController, &S::SetStyleController).Stored(&S::IsRootStyle);
  t.Add("TextColor", &S::TextColor, &S::SetTextColor)
      .NoDefault()
      .Idents(&ColorToIdent, &IdentToColor)
      .Stored(&S::StoredValue<csvTextColor>);
  t.Add("TextStyle", &S::TextStyle, &S::SetTextStyle).NoDefault().Stored(&S::StoredValue<csvTextStyle>);
  t.Add("TransparentBorder", &S::TransparentBorder, &S::SetTransparentBorder)
      .NoDefault()
      .Stored(&S::StoredValue<csvTransparentBorder>);
}

void TcxContainerStyle::DefineProperties(TFiler* Filer) {
  TcxInterfacedPersistent::DefineProperties(Filer);
  // A font equal to the default writes nothing of its own; this keeps it assigned.
  Filer->DefineProperty(
      "IsFontAssigned",
      [this](TReader* Reader) {
        // Read just to move past it; the presence of the entry is what counts, not its value.
        Reader->ReadBoolean();
        TcxContainerStyleValues values = FAssignedValues;
        values.Include(csvFont);
        // With csvFont already in the set, the RefreshFont inside returns early and leaves the
        // font as it was loaded.
        SetAssignedValues(values);
      },
      [](TWriter* Writer) { Writer->WriteBoolean(true); }, IsValueStored(csvFont));
}

// An unassigned value is not stored. For an assigned one the owning container decides by name;
// without a container, as in a controller's styles, the normal style stores it and a state style
// does so unless it is among the unpublished values.
bool TcxContainerStyle::IsValueStored(TcxContainerStyleValue Value) {
  if (!FAssignedValues.Contains(Value)) return false;
  TcxContainer* container = Container();
  if (!container) return !IsRootStyle() ? !UnpublishedStyleValues().Contains(Value) : true;
  String name;
  StyleValueTitle(Value, name);
  return container->StoresStyleProperty(name, !IsRootStyle());
}

// ---- the interface ----------------------------------------------------------------------------------

TcxStyleController* TcxContainerStyle::ActiveStyleController() const {
  // The link is kept in the normal style, so relinking it moves the four states together.
  return FParentStyle ? FParentStyle->FStyleController : FStyleController;
}

TcxContainer* TcxContainerStyle::Container() const {
  // Null when the owner is not a container, as with the styles of a controller; callers test for
  // it.
  return dynamic_cast<TcxContainer*>(const_cast<TcxContainerStyle*>(this)->Owner());
}

// Pairs equal states: a hot style looks in the controller's hot style. StyleOfState makes that
// style if it is missing, so a mere read can create one in the controller.
TcxContainerStyle* TcxContainerStyle::ControllerStyle() const {
  TcxStyleController* controller = ActiveStyleController();
  return controller ? controller->StyleOfState(FState) : nullptr;
}

void TcxContainerStyle::ReleaseChanges() {
  // Holds nest: after two holds the first release takes the count from 2 to 1 and stays silent,
  // the second reaches 0 and announces. A release without a hold leaves the count at 0.
  if (FUpdateCount > 0) --FUpdateCount;
  FireChangedIfDue();
}

void TcxContainerStyle::FireChangedIfDue() {
  if (FUpdateCount > 0 || !FModified) return;
  // Cleared before the call, so a handler that holds and releases without changing a value does
  // not trigger a second announcement.
  FModified = false;
  if (!FDestroying && OnChanged) OnChanged(this);
}

void TcxContainerStyle::NotifyChanged() {
  FModified = true;
  FireChangedIfDue();
}

void TcxContainerStyle::Changed(TcxContainerStyleValue Value) {
  // The bit goes in before the announcement, so handlers that read the value back already find it.
  FAssignedValues.Include(Value);
  NotifyChanged();
}

// Goes through the virtual total and title, so values numbered on by a descendant are found too.
// Value is left untouched when the name is unknown.
bool TcxContainerStyle::FindStyleValue(const String& Name, TcxContainerStyleValue& Value) {
  for (int i = 0; i < StyleValueTotal(); ++i) {
    String title;
    if (StyleValueTitle(i, title) && StringsEqual(title, Name, false)) {
      Value = i;
      return true;
    }
  }
  return false;
}

bool TcxContainerStyle::IsPublishedInStateStyles(const String& Name) {
  if (Name == "LookAndFeel" || Name == "StyleController") return false;
  TcxContainerStyleValue value = 0;
  // A name that is no style value is not restricted here, hence true.
  if (!FindStyleValue(Name, value)) return true;
  // The set holds bits 0 to 31 and reports a larger index as not contained, which would read as
  // published without the first test. "Edges" is 3 and unpublished, giving false; "Color" is 2 and
  // gives true.
  return value < 32 && !UnpublishedStyleValues().Contains(value);
}

// While the count is above zero, font changes are still announced but do not mark csvFont as
// assigned. Calls must come in pairs.
void TcxContainerStyle::LockFontAssigned(bool Lock) {
  if (Lock)
    ++FFontAssignedLock;
  else if (FFontAssignedLock > 0)
    --FFontAssignedLock;
}

void TcxContainerStyle::ResetFont(TFont* AFont) {
  TFont defaults;
  AFont->Assign(&defaults);
}

// Brings the normal style's font up to date when it was not set explicitly: from the nearest
// linked controller that assigns one, else from the defaults, unless the container follows its
// parent's font, in which case the font stays as it is.
void TcxContainerStyle::RefreshFont() {
  if (!IsRootStyle()) {
    RootStyle()->RefreshFont();
    return;
  }
  if (FAssignedValues.Contains(csvFont)) return;
  // The copy below fires the font's OnChange. Without the lock this inherited font would be marked
  // as explicitly set, then stored, and later refreshes would skip it.
  LockFontAssigned(true);
  try {
    TFont* found = nullptr;
    TcxContainer* container = Container();
    if (FindAssignedFont(found))
      FFont->Assign(found);
    else if (!container || !container->ParentFont())
      ResetFont(FFont.get());
  } catch (...) {
    // A lock left behind would keep later edits of the font from being marked as assigned.
    LockFontAssigned(false);
    throw;
  }
  LockFontAssigned(false);
}

// Rebuilt at each call in the same object, which the style owns: a pointer kept by a caller sees
// its contents change at the next call.
TFont* TcxContainerStyle::DisplayFont() {
  RefreshDisplayFont();
  return FDisplayFont.get();
}

void TcxContainerStyle::RefreshDisplayFont() {
  // Copies the whole font, so colour and style must be put on top afterwards, not before.
  FDisplayFont->Assign(Font());
  FDisplayFont->SetColor(TextColor());
  FDisplayFont->SetStyle(TextStyle());
}

bool TcxContainerStyle::IsParentColored() const {
  TcxContainer* container = Container();
  // A style without a container counts as parent coloured, so ColorFallback gives clBtnFace for
  // the normal style of a controller.
  return !container || container->DefaultParentColor();
}

// ---- lookups ----------------------------------------------------------------------------------------

#define CX_STYLE_LOOKUP(Name, Type, Bit, Field)                         \
  bool TcxContainerStyle::FindAssigned##Name(Type& Value) {             \
    if (FAssignedValues.Contains(Bit)) {                                \
      Value = Field;                                                    \
      return true;                                                      \
    }                                                                   \
    if (TcxContainerStyle* style = ControllerStyle()) return style->FindAssigned##Name(Value); \
    return false;                                                       \
  }

// The lookups try the own bit, then the same-state style of the linked controller, which repeats
// this with its own link. The normal style is not asked here; the fallbacks do that later. So if a
// container's normal style sets a colour and the controller's hot style sets another, the hot
// state shows the controller's. Value is untouched on false, and the recursion relies on
// SetStyleController refusing circular links.
CX_STYLE_LOOKUP(BorderColor, TColor, csvBorderColor, FBorderColor)
CX_STYLE_LOOKUP(BorderStyle, TcxContainerBorderStyle, csvBorderStyle, FBorderStyle)
CX_STYLE_LOOKUP(Color, TColor, csvColor, FColor)
CX_STYLE_LOOKUP(Edges, TcxBorders, csvEdges, FEdges)
CX_STYLE_LOOKUP(Font, TFont*, csvFont, FFont.get())
CX_STYLE_LOOKUP(HotTrack, bool, csvHotTrack, FHotTrack)
CX_STYLE_LOOKUP(Shadow, bool, csvShadow, FShadow)
CX_STYLE_LOOKUP(TextColor, TColor, csvTextColor, FTextColor)
CX_STYLE_LOOKUP(TextStyle, TFontStyles, csvTextStyle, FTextStyle)
CX_STYLE_LOOKUP(TransparentBorder, bool, csvTransparentBorder, FTransparentBorder)

#undef CX_STYLE_LOOKUP

// ---- read accessors ---------------------------------------------------------------------------------

TColor TcxContainerStyle::BorderColor() {
  // Left uninitialised on purpose: it is read only when the lookup returned true and thus filled
  // it.
  TColor value;
  return FindAssignedBorderColor(value) ? value : BorderColorFallback();
}

TcxContainerBorderStyle TcxContainerStyle::BorderStyle() {
  TcxContainerBorderStyle value;
  return FindAssignedBorderStyle(value) ? value : BorderStyleFallback();
}

TcxBorders TcxContainerStyle::Edges() {
  // This value cannot differ by state, so lookup and fallback both run on the normal style; a bit
  // set in a state style has no effect on the answer.
  TcxContainerStyle* root = RootStyle();
  TcxBorders value;
  return root->FindAssignedEdges(value) ? value : root->EdgesFallback();
}

// No lookup happens here. The font is a copy, so whatever changes its source must call
// RefreshFont.
TFont* TcxContainerStyle::Font() { return RootStyle()->FFont.get(); }

bool TcxContainerStyle::HotTrack() {
  TcxContainerStyle* root = RootStyle();
  bool value;
  return root->FindAssignedHotTrack(value) ? value : root->HotTrackFallback();
}

bool TcxContainerStyle::Shadow() {
  TcxContainerStyle* root = RootStyle();
  bool value;
  return root->FindAssignedShadow(value) ? value : root->ShadowFallback();
}

bool TcxContainerStyle::TransparentBorder() {
  TcxContainerStyle* root = RootStyle();
  bool value;
  return root->FindAssignedTransparentBorder(value) ? value : root->TransparentBorderFallback();
}

TcxLookAndFeel* TcxContainerStyle::LookAndFeel() const {
  return FParentStyle ? FParentStyle->FLookAndFeel.get() : FLookAndFeel.get();
}

TcxStyleController* TcxContainerStyle::StyleController() {
  TcxStyleController* controller = ActiveStyleController();
  // Reporting the default link as null lets AssignFrom pass the result on: SetStyleController
  // turns null back into the default.
  return controller == RootStyle()->FallbackStyleController() ? nullptr : controller;
}

TColor TcxContainerStyle::ReadColor() {
  TcxContainer* container = Container();
  // A followed parent colour wins here even over an explicitly assigned one; ResolvedColor asks in
  // the opposite order.
  if (IsRootStyle() && container && container->ParentColor() && container->Parent())
    return container->Parent()->Color();
  TColor value;
  return FindAssignedColor(value) ? value : ColorFallback();
}

TColor TcxContainerStyle::ResolvedColor() {
  TColor value;
  // Assigned values, including a controller's, come before the parent's colour here, and an
  // in-place container does not take the parent's at all.
  if (FindAssignedColor(value)) return value;
  TcxContainer* container = Container();
  if (IsRootStyle() && container && !container->IsInPlace() && container->ParentColor() && container->Parent())
    return container->Parent()->Color();
  return ColorFallback();
}

TColor TcxContainerStyle::ReadTextColor() {
  TColor value;
  return FindAssignedTextColor(value) ? value : TextColorFallback();
}

TFontStyles TcxContainerStyle::ReadTextStyle() {
  TFontStyles value;
  return FindAssignedTextStyle(value) ? value : TextStyleFallback();
}

// ---- fallbacks --------------------------------------------------------------------------------------

TColor TcxContainerStyle::BorderColorFallback() {
  switch (FState) {
    case csiNormal: return clWindowFrame;
    case csiDisabled: return clBtnShadow;
    // Focused and hot follow the normal style's resolved colour, so what the normal style gets
    // from its controller reaches them too.
    default: return FParentStyle->BorderColor();
  }
}

TcxContainerBorderStyle TcxContainerStyle::BorderStyleFallback() {
  if (IsRootStyle()) {
    switch (LookAndFeel()->Kind()) {
      case lfFlat: return cbsFlat;
      case lfStandard: return cbs3D;
      case lfOffice11: return cbsOffice11;
      default: return cbsUltraFlat;
    }
  }
  int row = FState;
  // Without hot tracking, focused and hot use the normal row, which maps a border to itself. For a
  // normal border of cbsSingle, column 1, the hot style shows cbsThick from row 3 with HotTrack on
  // and cbsSingle from row 0 with it off.
  if ((FState == csiFocused || FState == csiHot) && !HotTrack()) row = csiNormal;
  // Rows follow the state index and columns the order of TcxContainerBorderStyle, so reordering
  // either enum requires reordering the table.
  return kStateBorderStyles[row][FParentStyle->BorderStyle()];
}

TColor TcxContainerStyle::ColorFallback() {
  bool parentColored = IsParentColored();
  switch (FState) {
    case csiNormal: return parentColored ? clBtnFace : clWindow;
    // A disabled control usually turns clBtnFace, but one coloured like its parent keeps the
    // normal style's colour.
    case csiDisabled: return parentColored ? FParentStyle->Color() : clBtnFace;
    default: return FParentStyle->Color();
  }
}

TcxBorders TcxContainerStyle::EdgesFallback() { return cxBordersAll; }
bool TcxContainerStyle::HotTrackFallback() { return true; }
bool TcxContainerStyle::ShadowFallback() { return false; }

TColor TcxContainerStyle::TextColorFallback() {
  switch (FState) {
    // FFont exists in the normal style only, so the other states must not reach this branch.
    case csiNormal: return FFont->Color();
    case csiDisabled: return clBtnShadow;
    default: return FParentStyle->TextColor();
  }
}

TFontStyles TcxContainerStyle::TextStyleFallback() {
  return IsRootStyle() ? FFont->Style() : FParentStyle->TextStyle();
}

bool TcxContainerStyle::TransparentBorderFallback() { return true; }
TcxStyleController* TcxContainerStyle::FallbackStyleController() { return DefaultStyleController(); }

TcxContainerStyleValues TcxContainerStyle::UnpublishedStyleValues() {
  // The values whose setters forward to the normal style; the two places have to agree.
  return TcxContainerStyleValues{csvEdges, csvFont, csvHotTrack, csvShadow, csvTransparentBorder};
}

int TcxContainerStyle::StyleValueTotal() { return kStyleValueCount; }

bool TcxContainerStyle::StyleValueTitle(TcxContainerStyleValue Index, String& Name) {
  // Name is emptied even when the index is out of range and the result is false.
  Name.clear();
  if (Index < 0 || Index >= kStyleValueCount) return false;
  Name = kStyleValueNames[Index];
  return true;
}

bool TcxContainerStyle::ShowsBorder() { return IsRootStyle() ? true : FParentStyle->ShowsBorder(); }

// Also true when the value comes from a linked controller, unlike a test of AssignedValues, which
// sees this style's own bits alone.
bool TcxContainerStyle::IsValueAssigned(TcxContainerStyleValue Value) {
  switch (Value) {
    case csvBorderColor: { TColor v; return FindAssignedBorderColor(v); }
    case csvBorderStyle: { TcxContainerBorderStyle v; return FindAssignedBorderStyle(v); }
    case csvColor: { TColor v; return FindAssignedColor(v); }
    case csvEdges: { TcxBorders v; return FindAssignedEdges(v); }
    case csvFont: { TFont* v; return FindAssignedFont(v); }
    case csvHotTrack: { bool v; return FindAssignedHotTrack(v); }
    case csvShadow: { bool v; return FindAssignedShadow(v); }
    case csvTextColor: { TColor v; return FindAssignedTextColor(v); }
    case csvTextStyle: { TFontStyles v; return FindAssignedTextStyle(v); }
    default: return false;
  }
}

// ---- setters ----------------------------------------------------------------------------------------

void TcxContainerStyle::SetAssignedValues(TcxContainerStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  // Runs after the new set is in place, because it looks at the csvFont bit: dropping the bit
  // makes the font fall back to the controller's or the default.
  RootStyle()->RefreshFont();
  NotifyChanged();
}

void TcxContainerStyle::SetBorderColor(TColor Value) {
  // Equality alone is not enough to skip. FBorderColor starts as clWindowFrame, so setting
  // clWindowFrame on a fresh style still marks it assigned and announces; a second identical call
  // does nothing.
  if (Unchanged(csvBorderColor, FBorderColor == Value)) return;
  FBorderColor = Value;
  Changed(csvBorderColor);
}

void TcxContainerStyle::SetBorderStyle(TcxContainerBorderStyle Value) {
  if (Unchanged(csvBorderStyle, FBorderStyle == Value)) return;
  FBorderStyle = Value;
  Changed(csvBorderStyle);
}

void TcxContainerStyle::SetColor(TColor Value) {
  if (Unchanged(csvColor, FColor == Value)) return;
  FColor = Value;
  Changed(csvColor);
}

void TcxContainerStyle::SetEdges(TcxBorders Value) {
  // Shared by the four states: setting it through the hot style changes the normal style and
  // thereby every state.
  if (!IsRootStyle()) return FParentStyle->SetEdges(Value);
  if (Unchanged(csvEdges, FEdges == Value)) return;
  FEdges = Value;
  Changed(csvEdges);
}

void TcxContainerStyle::SetFont(TFont* Value) {
  if (!IsRootStyle()) return FParentStyle->SetFont(Value);
  // If the font differs, its OnChange marks the bit and announces, so the check below does not
  // announce a second time.
  FFont->Assign(Value);
  // An equal font raises no change of its own, yet it was set.
  if (!FAssignedValues.Contains(csvFont)) Changed(csvFont);
}

void TcxContainerStyle::SetHotTrack(bool Value) {
  if (!IsRootStyle()) return FParentStyle->SetHotTrack(Value);
  if (Unchanged(csvHotTrack, FHotTrack == Value)) return;
  FHotTrack = Value;
  Changed(csvHotTrack);
}

void TcxContainerStyle::SetShadow(bool Value) {
  if (!IsRootStyle()) return FParentStyle->SetShadow(Value);
  if (Unchanged(csvShadow, FShadow == Value)) return;
  FShadow = Value;
  Changed(csvShadow);
}

void TcxContainerStyle::SetTextColor(TColor Value) {
  if (Unchanged(csvTextColor, TextColor() == Value)) return;
  FTextColor = Value;
  Changed(csvTextColor);
}

void TcxContainerStyle::SetTextStyle(TFontStyles Value) {
  if (Unchanged(csvTextStyle, TextStyle() == Value)) return;
  FTextStyle = Value;
  Changed(csvTextStyle);
}

void TcxContainerStyle::SetTransparentBorder(bool Value) {
  if (!IsRootStyle()) return FParentStyle->SetTransparentBorder(Value);
  if (Unchanged(csvTransparentBorder, FTransparentBorder == Value)) return;
  FTransparentBorder = Value;
  Changed(csvTransparentBorder);
}

void TcxContainerStyle::SetLookAndFeel(TcxLookAndFeel* Value) {
  if (!IsRootStyle()) return FParentStyle->SetLookAndFeel(Value);
  // Copies into the existing object, which keeps its handler.
  FLookAndFeel->Assign(Value);
}

bool TcxContainerStyle::ChainLeadsHere(TcxStyleController* Controller) {
  // Walks the links upward from the candidate. If A already follows B, asking B's normal style to
  // follow A goes from A to B, finds this style and returns true. The walk ends at a link to the
  // default controller, as StyleController reports that as null.
  for (TcxStyleController* c = Controller; c; c = c->NormalStyle()->StyleController())
    if (c->NormalStyle() == this) return true;
  return false;
}

void TcxContainerStyle::SetStyleController(TcxStyleController* Value) {
  if (!IsRootStyle()) return FParentStyle->SetStyleController(Value);
  TcxStyleController* fallback = FallbackStyleController();
  // The default controller's own styles follow none.
  if (fallback && fallback == Owner()) return;
  // Clearing the link means following the default controller, if there is one. This comes before
  // the equality test, so clearing a link that is already the default changes nothing.
  if (!Value) Value = fallback;
  // A circular link is dropped silently; accepting it would make the FindAssigned lookups recurse
  // without end.
  if (Value && ChainLeadsHere(Value)) return;
  if (Value == FStyleController) return;
  // Leave the old controller before joining the new one: removal detaches the look-and-feel from
  // its master and would undo the new attachment if done second.
  if (FStyleController) FStyleController->RemoveStyleListener(this);
  FStyleController = Value;
  if (Value) Value->AddStyleListener(this);
  StyleControllerChanged(Value);
}

// ---- reactions --------------------------------------------------------------------------------------

void TcxContainerStyle::StyleControllerChanged(TcxStyleController*) {
  // The font is a copy and must be fetched again; the other values are looked up when read, so the
  // announcement is enough for them.
  RefreshFont();
  NotifyChanged();
}

void TcxContainerStyle::StyleControllerFreed(TcxStyleController* Controller) {
  // Relinks to the default controller, and in doing so takes this style out of the list the dying
  // controller is walking.
  if (Controller == ActiveStyleController()) SetStyleController(nullptr);
}

void TcxContainerStyle::FontChangeReceived(TObject*) {
  if (FFontAssignedLock == 0) FAssignedValues.Include(csvFont);
  NotifyChanged();
}

void TcxContainerStyle::ResetToDefaults() {
  // The steps below announce separately; the hold merges them into one announcement at the end of
  // the scope.
  THeldStyleChanges hold(this);
  SetAssignedValues({});
  if (!IsRootStyle()) return;
  FLookAndFeel->ClearAssignedValues();
  TcxContainer* container = Container();
  if (container) {
    container->SetParentColor(false);
    container->SetParentFont(true);
  } else {
    ResetFont(FFont.get());
  }
  if (container && container->DefaultParentColor()) {
    TcxStyleController* controller = ActiveStyleController();
    // In ReadColor a followed parent colour beats the controller's, so it is turned on only where
    // the controller assigns no colour.
    if (!controller || !controller->NormalStyle()->IsValueAssigned(csvColor)) container->SetParentColor(true);
  }
}

void TcxContainerStyle::AssignFrom(TPersistent* Source) {
  auto* source = dynamic_cast<TcxContainerStyle*>(Source);
  if (!source) {
    TcxInterfacedPersistent::Assign(Source);
    return;
  }
  if (source == this) return;
  THeldStyleChanges hold(this);
  if (IsRootStyle()) {
    // Relinking refreshes an unassigned font from the controller, so it has to precede the font
    // copy below.
    SetStyleController(source->StyleController());
    FLookAndFeel->Assign(source->LookAndFeel());
    // Fields are copied whether or not the source assigned them; the bits copied at the end decide
    // which ones count.
    FBorderColor = source->FBorderColor;
    FBorderStyle = source->FBorderStyle;
    FEdges = source->FEdges;
    FHotTrack = source->FHotTrack;
    FShadow = source->FShadow;
    FTransparentBorder = source->FTransparentBorder;
    FColor = source->FColor;
    FFont->Assign(source->Font());
    FTextColor = source->TextColor();
    FTextStyle = source->TextStyle();
    // Comes last, because the font copy above may have marked csvFont; overwriting the set
    // restores exactly the source's.
    FAssignedValues = source->FAssignedValues;
  } else {
    // A state style has no font of its own: only the values that may differ by state come over,
    // so the normal style's font is neither touched nor scaled twice.
    FBorderColor = source->FBorderColor;
    FBorderStyle = source->FBorderStyle;
    FColor = source->FColor;
    FTextColor = source->TextColor();
    FTextStyle = source->TextStyle();
    for (TcxContainerStyleValue v : {csvBorderColor, csvBorderStyle, csvColor, csvTextColor, csvTextStyle}) {
      // Bits are moved one at a time so that the rest of this style's set, such as values numbered
      // on by a descendant, stays as it was.
      if (source->FAssignedValues.Contains(v))
        FAssignedValues.Include(v);
      else
        FAssignedValues.Exclude(v);
    }
  }
  NotifyChanged();
}

// ---- TcxContainerStyles -----------------------------------------------------------------------------

TcxContainerStyles::TcxContainerStyles(TPersistent* AOwner, const TcxContainerStyleClass& AStyleClass)
    : FOwner(AOwner), FStyleClass(AStyleClass) {
  // Made at once because the later state styles take it as their parent.
  FStyles[csiNormal] = FStyleClass(FOwner, nullptr, csiNormal);
}

TcxContainerStyle* TcxContainerStyles::StyleOfState(TcxContainerStateStyleIndex Index) const {
  // A reference to the slot, so the assignment below fills it. The array is mutable, which lets a
  // const lookup create the style.
  TcxContainerStyle*& style = FStyles[Index];
  if (!style) {
    style = FStyleClass(FOwner, FStyles[csiNormal], Index);
    // A style made late gets the handler SetChangeHandler remembered, so its changes are announced
    // like those of the others.
    style->OnChanged = FChangeHandler;
  }
  return style;
}

TcxContainerStyles::~TcxContainerStyles() {
  // State styles point to the normal style without owning it, so index 0 goes last.
  for (int i = ContainerStateStyleCount - 1; i >= 0; --i) {
    delete FStyles[i];
    FStyles[i] = nullptr;
  }
}

void TcxContainerStyles::SetChangeHandler(const TNotifyEvent& Handler) {
  FChangeHandler = Handler;
  for (TcxContainerStyle* style : FStyles)
    if (style) style->OnChanged = Handler;
}

// ---- TcxStyleController -----------------------------------------------------------------------------

TcxStyleController::TcxStyleController(TComponent* AOwner)
    : TcxStyleController(AOwner, ContainerStyleClassOf<TcxContainerStyle>(),
                         ContainerStylesClassOf<TcxContainerStyles>()) {}

TcxStyleController::TcxStyleController(TComponent* AOwner, const TcxContainerStyleClass& AStyleClass,
                                       const TcxContainerStylesClass& AStylesClass)
    : TComponent(AOwner), FStyleClass(AStyleClass), FStylesClass(AStylesClass) {
  // Done in the body, not the initialiser list: FStyles is declared before FStyleClass and would
  // be initialised before it.
  FStyles.reset(FStylesClass(this, FStyleClass));
  FStyles->SetChangeHandler([this](TObject* Sender) { StylesChanged(Sender); });
}

TcxStyleController::~TcxStyleController() {
  // From here on NotifyStyleChanged no longer calls the listeners.
  FDestroying = true;
  for (int i = static_cast<int>(FListeners.size()) - 1; i >= 0; --i) {
    // Each call may remove listeners, possibly more than one. With three listeners, if the call at
    // index 2 leaves one entry, index 1 is skipped and index 0 is still served.
    if (i >= static_cast<int>(FListeners.size())) continue;
    FListeners[static_cast<std::size_t>(i)]->StyleControllerFreed(this);
  }
  // Silences the styles before they are freed, so that their teardown cannot call back into this
  // controller.
  FStyles->SetChangeHandler(nullptr);
  FStyles.reset();
  FListeners.clear();
}

void TcxStyleController::DeclareProperties(TPropTable& t) {
  t.Add("FakeStyleController", &TcxStyleController::FakeStyleController, &TcxStyleController::SetFakeStyleController)
      .Stored(false);
}

TcxStyleController* TcxStyleController::FakeStyleController() { return NormalStyle()->StyleController(); }

TcxContainerStyleClass TcxStyleController::StyleClass() { return FStyleClass; }
TcxContainerStylesClass TcxStyleController::StylesClass() { return FStylesClass; }

void TcxStyleController::AddStyleListener(TcxContainerStyle* AStyle) {
  // Null and duplicates are ignored, so a single removal is enough to drop a style.
  if (!AStyle || std::find(FListeners.begin(), FListeners.end(), AStyle) != FListeners.end()) return;
  FListeners.push_back(AStyle);
  AStyle->LookAndFeel()->AttachToMaster(NormalStyle()->LookAndFeel());
}

void TcxStyleController::RemoveStyleListener(TcxContainerStyle* AStyle) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AStyle);
  // A style not listed here keeps its look-and-feel master, which may belong to another
  // controller.
  if (it == FListeners.end()) return;
  FListeners.erase(it);
  AStyle->LookAndFeel()->AttachToMaster(nullptr);
}

void TcxStyleController::NotifyStyleChanged() {
  if (OnStyleChanged) OnStyleChanged(this);
  if (FDestroying) return;
  // The count is taken once, so listeners added during the round are not reached through the
  // growing list; the second bound covers a list that shrinks meanwhile.
  std::size_t count = FListeners.size();
  for (std::size_t i = 0; i < count && i < FListeners.size(); ++i) FListeners[i]->StyleControllerChanged(this);
}

void TcxStyleController::StylesChanged(TObject*) { NotifyStyleChanged(); }

void TcxStyleController::Loaded() {
  TComponent::Loaded();
  NotifyStyleChanged();
}

int TcxStyleController::ScaleFontHeight(int N) {
  int screen = ScreenPixelsPerInchY();
  // Zero means no resolution was read, so nothing is scaled. A height of -12 stored at 96 becomes
  // -12 * 144 / 96 = -18 on a screen of 144.
  if (FPixelsPerInch == 0 || FPixelsPerInch == screen) return N;
  return win::MulDiv(N, screen, FPixelsPerInch);
}

void TcxStyleController::ReadPixelsPerInch(int Value) {
  if (Value == FPixelsPerInch) return;
  // Stored before the loop, since ScaleFontHeight reads it.
  FPixelsPerInch = Value;
  // A state style not made yet holds no font of its own.
  for (int i = 0; i < ContainerStateStyleCount; ++i) {
    TcxContainerStyle* style = FStyles->MadeStyleOfState(static_cast<TcxContainerStateStyleIndex>(i));
    if (style && style->AssignedValues().Contains(csvFont))
      style->Font()->SetHeight(ScaleFontHeight(style->Font()->Height()));
  }
  NotifyStyleChanged();
}

void TcxStyleController::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineProperty(
      "PixelsPerInch", [this](TReader* Reader) { ReadPixelsPerInch(Reader->ReadInteger()); },
      [](TWriter* Writer) { Writer->WriteInteger(ScreenPixelsPerInchY()); }, Filer->Ancestor() == nullptr);
}
