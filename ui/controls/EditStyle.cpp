/*
 * Extends the container style with the editors' button, gradient and popup border values, and sets
 * up the default controller that editor styles fall back to. Reading a value tries the style
 * itself, then the linked controllers' styles for the same state, then the normal style by the
 * same route, and last a fixed default. Most writes made on a state style land on its normal style
 * instead. EditUnitStartup must run before styles can find the default controller, and
 * EditUnitShutdown withdraws it before freeing it.
 */
#include "ui/controls/EditStyle.h"

#include "platform/classes/Forms.h"
#include "platform/system/Modules.h"
#include "platform/win/Focus.h"
#include "ui/controls/CustomEdit.h"
#include "ui/controls/EditProperties.h"
#include "ui/foundation/painters/Office11Colors.h"

using namespace win;

namespace {

// Null before start-up and from shutdown on; FallbackStyleController then answers no controller.
TcxEditStyleController* gDefaultEditStyleController = nullptr;

// The order must follow the value indexes from svButtonStyle on, because StyleValueTitle picks a
// name by its offset from there.
const char* const kEditStyleValueNames[] = {"ButtonStyle", "ButtonTransparency", "PopupBorderStyle",
                                            "GradientButtons", "Gradient", "GradientDirection"};
// Counts the container's values as well as the editors' own. It is also the bound that keeps
// StyleValueTitle inside the name array, so a new value needs both a name and a higher total.
constexpr int kEditStyleValueTotal = 16;

}  // namespace

TcxEditStyleController* DefaultEditStyleController() { return gDefaultEditStyleController; }

// ---- TcxCustomEditStyle -----------------------------------------------------------------------------

TcxCustomEditStyle::TcxCustomEditStyle(TPersistent* AOwner, TcxContainerStyle* AParentStyle,
                                       TcxContainerStateStyleIndex AState, bool ADirectAccess)
    : TcxContainerStyle(AOwner, AParentStyle, AState), FDirectAccess(ADirectAccess) {
  // The container style linked the fallback it knows; this style may have none (direct access,
  // in place).
  if (IsRootStyle() && !FallbackStyleController() && ActiveStyleController() == DefaultStyleController())
    SetStyleController(nullptr);
}

TcxCustomEdit* TcxCustomEditStyle::OwnerEditor() { return ObjectCast<TcxCustomEdit>(Owner()); }

TcxStyleController* TcxCustomEditStyle::FallbackStyleController() {
  // A direct-access style answers from its own values and defaults, so it gets no fallback
  // controller.
  if (FDirectAccess) return nullptr;
  // An editor working in place gets none either, so the application-wide default does not show
  // through in it.
  if (TcxCustomEdit* editor = OwnerEditor(); editor && editor->IsInPlace()) return nullptr;
  return DefaultEditStyleController();
}

bool TcxCustomEditStyle::EffectivePopupCloseButton() {
  // Reads the normal style's field directly: a state style's own flag has no effect, and the
  // controllers are not asked, unlike for the values looked up below.
  return IsRootStyle() ? FPopupCloseButton : ParentEditStyle()->FPopupCloseButton;
}

void TcxCustomEditStyle::AssignFrom(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditStyle*>(Source);
  if (!source) {
    // A source that is no editor style leaves the editors' fields as they are; the container style
    // takes what it can.
    TcxContainerStyle::AssignFrom(Source);
    return;
  }
  if (source == this) return;
  // Lives to the end of the method, so it spans the field copies, the base assignment, the flag
  // pass and the closing NotifyChanged.
  THeldStyleChanges hold(this);
  // The fields are copied directly, because on a state style most of the setters would write to
  // the normal style. They are copied even where the source has not assigned them; the assigned
  // flags decide whether they count.
  FButtonStyle = source->FButtonStyle;
  FButtonTransparency = source->FButtonTransparency;
  FGradient = source->FGradient;
  FGradientButtons = source->FGradientButtons;
  FGradientDirection = source->FGradientDirection;
  FPopupBorderStyle = source->FPopupBorderStyle;
  FPopupCloseButton = source->FPopupCloseButton;
  TcxContainerStyle::AssignFrom(Source);
  // A state style's assigned values come over only for what the container knows; its own
  // button style is one of the editors' values.
  if (!IsRootStyle()) {
    TcxContainerStyleValues values = AssignedValues();
    // Flags are taken over in both directions. If the source has assigned only svButtonStyle and
    // this style only svGradient, svButtonStyle ends up assigned and svGradient does not. Flags
    // outside this range stay as the base assignment left them.
    for (TcxContainerStyleValue v = svButtonStyle; v <= svGradientDirection; ++v) {
      if (source->AssignedValues().Contains(v))
        values.Include(v);
      else
        values.Exclude(v);
    }
    SetAssignedValues(values);
  }
  // The fields were written past their setters, so the change has to be signalled here.
  NotifyChanged();
}

// ---- style values -----------------------------------------------------------------------------------

TcxContainerStyleValues TcxCustomEditStyle::UnpublishedStyleValues() {
  return TcxContainerStyleValues::FromBits(0xFA78);
}

int TcxCustomEditStyle::StyleValueTotal() { return kEditStyleValueTotal; }

bool TcxCustomEditStyle::StyleValueTitle(TcxContainerStyleValue Index, String& Name) {
  if (Index < svButtonStyle) return TcxContainerStyle::StyleValueTitle(Index, Name);
  // Cleared first, so that an index at or beyond the total returns false with an empty name rather
  // than the caller's old text.
  Name.clear();
  if (Index >= kEditStyleValueTotal) return false;
  Name = kEditStyleValueNames[Index - svButtonStyle];
  return true;
}

// True also when the value is assigned only in a controller further along the chain; the value
// found is thrown away. A state style that merely inherits a value from its normal style answers
// false, since the lookups do not consult the normal style.
bool TcxCustomEditStyle::IsValueAssigned(TcxContainerStyleValue Value) {
  switch (Value) {
    case svButtonStyle: { TcxEditButtonStyle v; return FindAssignedButtonStyle(v); }
    case svButtonTransparency: { TcxEditButtonTransparency v; return FindAssignedButtonTransparency(v); }
    case svPopupBorderStyle: { TcxEditPopupBorderStyle v; return FindAssignedPopupBorderStyle(v); }
    case svGradientButtons: { bool v; return FindAssignedGradientButtons(v); }
    case svGradient: { bool v; return FindAssignedGradient(v); }
    case svGradientDirection: { TcxEditGradientDirection v; return FindAssignedGradientDirection(v); }
    default: return TcxContainerStyle::IsValueAssigned(Value);
  }
}

// Own value, else the same lookup in the linked controller's style of this state, and so on along
// the chain of controllers.
#define CX_EDIT_STYLE_LOOKUP(Name, Type, Bit, Field)                              \
  bool TcxCustomEditStyle::FindAssigned##Name(Type& Value) {                      \
    if (AssignedValues().Contains(Bit)) {                                         \
      Value = Field;                                                              \
      return true;                                                                \
    }                                                                             \
    if (TcxCustomEditStyle* style = ControllerEditStyle()) return style->FindAssigned##Name(Value); \
    return false;                                                                 \
  }                                                                               \
  Type TcxCustomEditStyle::Name() {                                               \
    Type value;                                                                   \
    if (FDirectAccess) return AssignedValues().Contains(Bit) ? Field : Default##Name(); \
    return FindAssigned##Name(value) ? value : Default##Name();                   \
  }

// Each line makes a FindAssigned lookup and the reader built on it. The reader's local is set only
// when the lookup succeeds, so it must not be read otherwise. With direct access the reader skips
// the controllers and goes from the own value straight to the default.
CX_EDIT_STYLE_LOOKUP(ButtonStyle, TcxEditButtonStyle, svButtonStyle, FButtonStyle)
CX_EDIT_STYLE_LOOKUP(ButtonTransparency, TcxEditButtonTransparency, svButtonTransparency, FButtonTransparency)
CX_EDIT_STYLE_LOOKUP(Gradient, bool, svGradient, FGradient)
CX_EDIT_STYLE_LOOKUP(GradientButtons, bool, svGradientButtons, FGradientButtons)
CX_EDIT_STYLE_LOOKUP(GradientDirection, TcxEditGradientDirection, svGradientDirection, FGradientDirection)
CX_EDIT_STYLE_LOOKUP(PopupBorderStyle, TcxEditPopupBorderStyle, svPopupBorderStyle, FPopupBorderStyle)

#undef CX_EDIT_STYLE_LOOKUP

// A state style answers what the normal style says; the normal style its fixed default.
TcxEditButtonStyle TcxCustomEditStyle::DefaultButtonStyle() {
  // Asks the normal style's reader, not its field, so that style's controllers are searched too.
  // Because this comes last, a value assigned in the controller's hot style wins over one assigned
  // in the editor's own normal style. The normal style answers a constant, which ends the
  // recursion.
  return IsRootStyle() ? btsDefault : ParentEditStyle()->ButtonStyle();
}
TcxEditButtonTransparency TcxCustomEditStyle::DefaultButtonTransparency() {
  return IsRootStyle() ? ebtNone : ParentEditStyle()->ButtonTransparency();
}
bool TcxCustomEditStyle::DefaultGradient() { return IsRootStyle() ? false : ParentEditStyle()->Gradient(); }
bool TcxCustomEditStyle::DefaultGradientButtons() {
  return IsRootStyle() ? false : ParentEditStyle()->GradientButtons();
}
TcxEditGradientDirection TcxCustomEditStyle::DefaultGradientDirection() {
  return IsRootStyle() ? dirDown : ParentEditStyle()->GradientDirection();
}
TcxEditPopupBorderStyle TcxCustomEditStyle::DefaultPopupBorderStyle() {
  return IsRootStyle() ? epbsDefault : ParentEditStyle()->PopupBorderStyle();
}

// ---- writers ----------------------------------------------------------------------------------------

void TcxCustomEditStyle::SetButtonStyle(TcxEditButtonStyle Value) {
  // The one writer here that keeps the value on a state style, so each state can have its own
  // button style.
  if (Unchanged(svButtonStyle, FButtonStyle == Value)) return;
  FButtonStyle = Value;
  // Called after the field is written, so that whoever reacts to the change reads the new value.
  Changed(svButtonStyle);
}

#define CX_EDIT_STYLE_ROOT_WRITER(Name, Type, Bit, Field)     \
  void TcxCustomEditStyle::Set##Name(Type Value) {            \
    if (!IsRootStyle()) return ParentEditStyle()->Set##Name(Value); \
    if (Unchanged(Bit, Field == Value)) return;               \
    Field = Value;                                            \
    Changed(Bit);                                             \
  }

// Called on a state style, these writers change the normal style: setting Gradient on a hot style
// sets it for the normal one and leaves the hot style's own field and flag alone. The hot style
// then sees the value through DefaultGradient, unless an assigned value comes first in its own
// lookup.
CX_EDIT_STYLE_ROOT_WRITER(ButtonTransparency, TcxEditButtonTransparency, svButtonTransparency, FButtonTransparency)
CX_EDIT_STYLE_ROOT_WRITER(Gradient, bool, svGradient, FGradient)
CX_EDIT_STYLE_ROOT_WRITER(GradientButtons, bool, svGradientButtons, FGradientButtons)
CX_EDIT_STYLE_ROOT_WRITER(GradientDirection, TcxEditGradientDirection, svGradientDirection, FGradientDirection)
CX_EDIT_STYLE_ROOT_WRITER(PopupBorderStyle, TcxEditPopupBorderStyle, svPopupBorderStyle, FPopupBorderStyle)

#undef CX_EDIT_STYLE_ROOT_WRITER

// ---- TcxEditStyle -----------------------------------------------------------------------------------

void TcxEditStyle::DeclareProperties(TPropTable& t) {
  using S = TcxEditStyle;
  // With no default declared there is nothing to compare the value with, so the stored check for
  // its bit decides whether it is written.
  t.Add("BorderStyle", &S::EditBorderStyle, &S::SetEditBorderStyle).NoDefault().Stored(&S::StoredValue<csvBorderStyle>);
  t.Add("ButtonStyle", &S::ButtonStyle, &S::SetButtonStyle).NoDefault().Stored(&S::StoredValue<svButtonStyle>);
  t.Add("ButtonTransparency", &S::ButtonTransparency, &S::SetButtonTransparency)
      .NoDefault()
      .Stored(&S::StoredValue<svButtonTransparency>);
  t.Add("Gradient", &S::Gradient, &S::SetGradient).NoDefault().Stored(&S::StoredValue<svGradient>);
  t.Add("GradientDirection", &S::GradientDirection, &S::SetGradientDirection)
      .NoDefault()
      .Stored(&S::StoredValue<svGradientDirection>);
  t.Add("PopupBorderStyle", &S::PopupBorderStyle, &S::SetPopupBorderStyle)
      .NoDefault()
      .Stored(&S::StoredValue<svPopupBorderStyle>);
}

// ---- TcxEditStyleController -------------------------------------------------------------------------

TcxEditStyleController::TcxEditStyleController(TComponent* AOwner)
    : TcxStyleController(AOwner, ContainerStyleClassOf<TcxEditStyle>(), ContainerStylesClassOf<TcxContainerStyles>()) {}

void TcxEditStyleController::DeclareProperties(TPropTable& t) {
  using C = TcxEditStyleController;
  t.Add("Style", &C::Style, &C::SetStyle);
  t.Add("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  t.Add("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  t.Add("StyleHot", &C::StyleHot, &C::SetStyleHot);
  t.Add("OnStyleChanged", &C::OnStyleChanged);
}

// ---- the editor unit --------------------------------------------------------------------------------

void EditUnitStartup() {
  // The cursor is looked up in the program's executable, not in a library holding this code.
  // Without a Screen or the resource, start-up goes on and the cursor is simply not registered.
  if (Screen)
    if (HCURSOR cursor = LoadCursor(GetModuleHandle(nullptr), "CXEDIT_MOUSEWHEEL"))
      Screen->SetCursors(crcxEditMouseWheel, cursor);
  // A repeated call keeps the existing controller, to which styles may already be linked.
  if (!gDefaultEditStyleController) {
    // Made without an owner, so EditUnitShutdown has to delete it.
    gDefaultEditStyleController = new TcxEditStyleController(nullptr);
    // The global is set first, so a style that asks for its fallback during this call already gets
    // the new controller.
    SetDefaultStyleController(gDefaultEditStyleController);
  }
  CreateAllPropertiesList();
  // The Office-2003 buttons paint from its colour table.
  AcquireOffice11Colors();
}

void EditUnitShutdown() {
  // The controller's presence marks that start-up has run, so a shutdown without one, or a second
  // one, does nothing.
  if (!gDefaultEditStyleController) return;
  RelinquishOffice11Colors();
  FreeEditPropertiesClassRegistry();
  FreeAllPropertiesList();
  // Cleared before the controller goes, so that its listeners fall back to no controller rather
  // than to the one being freed.
  TcxEditStyleController* controller = gDefaultEditStyleController;
  gDefaultEditStyleController = nullptr;
  // Another controller may have been made the default since start-up; that one is left in place.
  if (DefaultStyleController() == controller) SetDefaultStyleController(nullptr);
  delete controller;
}
