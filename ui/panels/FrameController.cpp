/*
 * Keeps a set of frame and colour settings and writes them into the published properties of
 * registered controls, found by name at run time, so the controls need no common base beyond
 * TControl. A setter stores its value and calls PushSettingsToAll, which goes through the
 * registered controls and hands each to PushSettingsToControl; registering, loading, Assign and
 * the end of a suspension send the whole set instead. The control list exists only while something
 * is registered, and free notifications take out controls that are destroyed. The second class
 * describes a settings store and merely notes when its description has changed.
 */
#include "ui/panels/FrameController.h"

#include <algorithm>

namespace {

// The published property each connection writes, by connection.
constexpr const char* kPropertyNames[16] = {
    "Color",         "FocusColor",    "DisabledColor", "ReadOnlyColor", "ReadOnlyColorOnFocus", "ParentColor",
    "FlatButtonColor", "FlatButtons", "FrameColor",    "FrameHotColor", "FrameHotTrack",        "FrameHotStyle",
    "FrameSides",    "FrameStyle",    "FrameVisible",  "FramingPreference"};

// The order in which everything is written at once: ParentColor before Color, so that a control
// that takes its parent's colour is not given one of its own first.
constexpr TRzFrameControllerProperty kAllOrder[16] = {
    fcpParentColor, fcpColor,      fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, fcpFocusColor,
    fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack, fcpFrameHotStyle,
    fcpFrameSides,  fcpFrameStyle, fcpFrameVisible,  fcpFramingPreference};

}  // namespace

TRzFrameController::TRzFrameController(TComponent* AOwner) : TComponent(AOwner) {}

// The controller does not own the controls, so it only withdraws its free notifications from them
// and drops the list.
TRzFrameController::~TRzFrameController() {
  if (FControls)
    for (TComponent* c : *FControls) RemoveFreeNotification(c);
  FControls.reset();
}

// The defaults here repeat the field initialisers in the header. Change both together: streaming
// leaves out a property that is at its default, so a form loaded later would start from the
// initialiser instead.
void TRzFrameController::DeclareProperties(TPropTable& t) {
  t.Add("About", &TRzFrameController::FAbout);
  // Color is stored only while ParentColor is off. SetColor clears ParentColor, so a stored Color
  // read after it would undo the parent's colour.
  t.Add("Color", &TRzFrameController::Color, &TRzFrameController::SetColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clWindow)
      .Stored(&TRzFrameController::IsColorStored);
  t.Add("DisabledColor", &TRzFrameController::DisabledColor, &TRzFrameController::SetDisabledColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clBtnFace);
  t.Add("ReadOnlyColor", &TRzFrameController::ReadOnlyColor, &TRzFrameController::SetReadOnlyColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clInfoBk);
  t.Add("ReadOnlyColorOnFocus", &TRzFrameController::ReadOnlyColorOnFocus,
        &TRzFrameController::SetReadOnlyColorOnFocus)
      .SetDefault(false);
  t.Add("FlatButtonColor", &TRzFrameController::FlatButtonColor, &TRzFrameController::SetFlatButtonColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clBtnFace);
  t.Add("FlatButtons", &TRzFrameController::FlatButtons, &TRzFrameController::SetFlatButtons).SetDefault(true);
  t.Add("FocusColor", &TRzFrameController::FocusColor, &TRzFrameController::SetFocusColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clWindow);
  t.Add("FrameColor", &TRzFrameController::FrameColor, &TRzFrameController::SetFrameColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clBtnShadow);
  t.Add("FrameHotColor", &TRzFrameController::FrameHotColor, &TRzFrameController::SetFrameHotColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clBtnShadow);
  t.Add("FrameHotStyle", &TRzFrameController::FrameHotStyle, &TRzFrameController::SetFrameHotStyle)
      .SetDefault(fsFlatBold);
  t.Add("FrameHotTrack", &TRzFrameController::FrameHotTrack, &TRzFrameController::SetFrameHotTrack)
      .SetDefault(false);
  t.Add("FrameSides", &TRzFrameController::FrameSides, &TRzFrameController::SetFrameSides).SetDefault(sdAllSides);
  t.Add("FrameStyle", &TRzFrameController::FrameStyle, &TRzFrameController::SetFrameStyle).SetDefault(fsFlat);
  t.Add("FrameVisible", &TRzFrameController::FrameVisible, &TRzFrameController::SetFrameVisible)
      .SetDefault(false);
  t.Add("FramingPreference", &TRzFrameController::FramingPreference, &TRzFrameController::SetFramingPreference)
      .SetDefault(fpXPThemes);
  t.Add("ParentColor", &TRzFrameController::ParentColor, &TRzFrameController::SetParentColor).SetDefault(false);
  t.Add("RegIniFile", &TRzFrameController::RegIniFile, &TRzFrameController::SetRegIniFile);
}

// Null and already registered controls are ignored, so a control stands in the list once and gets
// one write per push. The list is created by the first registration.
void TRzFrameController::RegisterControl(TComponent* Control) {
  if (!Control) return;
  if (!FControls) FControls = std::make_unique<std::vector<TComponent*>>();
  if (std::find(FControls->begin(), FControls->end(), Control) != FControls->end()) return;
  FControls->push_back(Control);
  // A control that goes away without unregistering must not be written to afterwards.
  FreeNotification(Control);
  // This calls the single-control push directly, so a new control receives the current settings
  // even while updates are suspended.
  PushSettingsToControl(Control, fcpAll);
}

// A control that was never registered returns early, before its free notification could be
// touched.
void TRzFrameController::UnregisterControl(TComponent* Control) {
  if (!FControls) return;
  auto it = std::find(FControls->begin(), FControls->end(), Control);
  if (it == FControls->end()) return;
  FControls->erase(it);
  // If the component is also the settings store, its notification has to stay, because
  // Notification needs it to clear FRegIniFile.
  if (Control != FRegIniFile) RemoveFreeNotification(Control);
  // An empty list is dropped so that HasControlList answers false again.
  if (FControls->empty()) FControls.reset();
}

// Calls nest: after two SuspendUpdates the first ResumeUpdates leaves the count at 1 and pushes
// nothing, and the second reaches 0 and pushes the whole set. Setters do not record what changed
// meanwhile, which is why everything is sent.
void TRzFrameController::ResumeUpdates() {
  --FUpdateCount;
  if (FUpdateCount <= 0) {
    // An unmatched call takes the count from 0 to -1. Without this reset the next SuspendUpdates
    // would only bring it back to 0 and hold nothing back.
    FUpdateCount = 0;
    PushSettingsToAll(fcpAll);
  }
}

// Copies the settings from another controller; any other source goes to the base class. The
// registered controls, the update count and the RegIniFile reference stay as they are.
void TRzFrameController::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TRzFrameController*>(Source);
  if (!src) {
    TComponent::Assign(Source);
    return;
  }
  SuspendUpdates();
  // The fields are written directly because the setters have side effects: SetColor, for instance,
  // clears ParentColor and may move FocusColor. ResumeUpdates then does one push, unless the
  // caller holds a suspension of its own.
  FColor = src->FColor;
  FFocusColor = src->FFocusColor;
  FDisabledColor = src->FDisabledColor;
  FReadOnlyColor = src->FReadOnlyColor;
  FReadOnlyColorOnFocus = src->FReadOnlyColorOnFocus;
  FParentColor = src->FParentColor;
  FFlatButtonColor = src->FFlatButtonColor;
  FFlatButtons = src->FFlatButtons;
  FFrameColor = src->FFrameColor;
  FFrameHotColor = src->FFrameHotColor;
  FFrameHotTrack = src->FFrameHotTrack;
  FFrameHotStyle = src->FFrameHotStyle;
  FFrameSides = src->FFrameSides;
  FFrameStyle = src->FFrameStyle;
  FFrameVisible = src->FFrameVisible;
  FFramingPreference = src->FFramingPreference;
  ResumeUpdates();
}

void TRzFrameController::PushSettingsToAll(TRzFrameControllerProperty Property) {
  if (FUpdateCount > 0 || !FControls) return;
  // A control may unregister itself while it is written to; walk a copy.
  std::vector<TComponent*> controls(*FControls);
  // Membership is checked again before each write, since an earlier write may have removed this
  // control, or emptied the list so that FControls is null. The pointer is only compared until it
  // is found, so a destroyed control is not touched.
  for (TComponent* c : controls)
    if (FControls && std::find(FControls->begin(), FControls->end(), c) != FControls->end())
      PushSettingsToControl(c, Property);
}

// Writes one setting, or the whole set for fcpAll, into one control. Components that are not a
// TControl are skipped.
void TRzFrameController::PushSettingsToControl(TComponent* Control, TRzFrameControllerProperty Property) {
  if (!dynamic_cast<TControl*>(Control)) return;
  TRzFrameControllerNotifications notifications = fccAll;
  // A control may publish a set naming the connections it accepts; without one it accepts all
  // sixteen. Bits 0x3, for example, let through only Color and FocusColor.
  if (const TPropInfo* p = GetPropInfo(Control, "FrameControllerNotifications"); p && p->Kind == tkSet && p->GetOrd)
    notifications = TRzFrameControllerNotifications::FromBits(static_cast<std::uint64_t>(p->GetOrd(Control)));
  // Such a control fetches the settings itself, so it is told nothing about which one changed and
  // the generic writes below are skipped.
  if (auto* client = dynamic_cast<IFrameControllerClient*>(Control)) {
    client->ApplyFrameController();
    return;
  }
  auto write = [&](TRzFrameControllerProperty which) {
    if (!notifications.Contains(which)) return;
    // The connection's number is the index into the name table, so the table must keep the order
    // of the enumeration.
    const char* name = kPropertyNames[which];
    const TPropInfo* p = GetPropInfo(Control, name);
    // A control without the property, or with a read-only one, is passed over, so controls of
    // different kinds can share a controller.
    if (!p || p->ReadOnly) return;
    auto ordinal = [&](std::int64_t value, const TEnumInfo* info) {
      // Enumerations and sets are written by member name, so the control's own type decides the
      // number. Colours come with no type information and go through as plain ordinals.
      if (p->Kind == tkEnumeration && info)
        SetEnumProp(Control, name, info->Name(static_cast<int>(value)));
      else if (p->Kind == tkSet && info)
        SetSetProp(Control, name, SetToString(info, static_cast<std::uint64_t>(value)));
      else if (p->SetOrd)
        p->SetOrd(Control, value);
    };
    // The handler sits inside the single write, so a property that refuses its value does not keep
    // the following ones from being written.
    try {
      switch (which) {
        case fcpColor: ordinal(FColor, nullptr); break;
        case fcpFocusColor: ordinal(FFocusColor, nullptr); break;
        case fcpDisabledColor: ordinal(FDisabledColor, nullptr); break;
        case fcpReadOnlyColor: ordinal(FReadOnlyColor, nullptr); break;
        case fcpReadOnlyColorOnFocus: ordinal(FReadOnlyColorOnFocus, TypeInfo<bool>()); break;
        case fcpParentColor: ordinal(FParentColor, TypeInfo<bool>()); break;
        case fcpFlatButtonColor: ordinal(FFlatButtonColor, nullptr); break;
        case fcpFlatButtons: ordinal(FFlatButtons, TypeInfo<bool>()); break;
        case fcpFrameColor: ordinal(FFrameColor, nullptr); break;
        case fcpFrameHotColor: ordinal(FFrameHotColor, nullptr); break;
        case fcpFrameHotTrack: ordinal(FFrameHotTrack, TypeInfo<bool>()); break;
        case fcpFrameHotStyle: ordinal(FFrameHotStyle, TypeInfo<TFrameStyleEx>()); break;
        case fcpFrameSides: ordinal(static_cast<std::int64_t>(FFrameSides.Bits()), TypeInfo<TSide>()); break;
        case fcpFrameStyle: ordinal(FFrameStyle, TypeInfo<TFrameStyleEx>()); break;
        case fcpFrameVisible: ordinal(FFrameVisible, TypeInfo<bool>()); break;
        case fcpFramingPreference: ordinal(FFramingPreference, TypeInfo<TFramingPreference>()); break;
        default: break;
      }
    } catch (const EPropertyError&) {
      // A property of that name but of another kind is not one of ours: left alone.
    }
  };
  if (Property != fcpAll) {
    write(Property);
    return;
  }
  for (TRzFrameControllerProperty which : kAllOrder) {
    // Giving the control a colour of its own here would undo the ParentColor just written.
    if (which == fcpColor && FParentColor) continue;
    write(which);
  }
}

void TRzFrameController::SetColor(TColor Value) {
  if (Value == FColor) return;
  // FocusColor follows Color as long as the two are equal. With both at clWindow, setting Color to
  // clBtnFace moves both; once FocusColor differs, it stays where it is.
  if (FColor == FFocusColor) FFocusColor = Value;
  FColor = Value;
  FParentColor = false;
  PushSettingsToAll(fcpColor);
}

void TRzFrameController::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  PushSettingsToAll(fcpParentColor);
  // Full pushes leave Color out while ParentColor is on, so the controls may not have the stored
  // colour yet. It goes out after the flag, when they no longer follow their parent.
  if (!Value) PushSettingsToAll(fcpColor);
}

// Generates the setters with no side effects: an unchanged value returns early and causes no
// writes, and a new one is stored before the push, which reads the field.
#define VW_FRAME_SETTER(Name, Type, Field, Property) \
  void TRzFrameController::Set##Name(Type Value) {   \
    if (Value == Field) return;                      \
    Field = Value;                                   \
    PushSettingsToAll(Property);                     \
  }

VW_FRAME_SETTER(FlatButtonColor, TColor, FFlatButtonColor, fcpFlatButtonColor)
VW_FRAME_SETTER(FlatButtons, bool, FFlatButtons, fcpFlatButtons)
VW_FRAME_SETTER(DisabledColor, TColor, FDisabledColor, fcpDisabledColor)
VW_FRAME_SETTER(ReadOnlyColor, TColor, FReadOnlyColor, fcpReadOnlyColor)
VW_FRAME_SETTER(ReadOnlyColorOnFocus, bool, FReadOnlyColorOnFocus, fcpReadOnlyColorOnFocus)
VW_FRAME_SETTER(FocusColor, TColor, FFocusColor, fcpFocusColor)
VW_FRAME_SETTER(FrameColor, TColor, FFrameColor, fcpFrameColor)
VW_FRAME_SETTER(FrameHotColor, TColor, FFrameHotColor, fcpFrameHotColor)
VW_FRAME_SETTER(FrameHotStyle, TFrameStyle, FFrameHotStyle, fcpFrameHotStyle)
VW_FRAME_SETTER(FrameSides, TSides, FFrameSides, fcpFrameSides)
VW_FRAME_SETTER(FrameStyle, TFrameStyle, FFrameStyle, fcpFrameStyle)
VW_FRAME_SETTER(FrameVisible, bool, FFrameVisible, fcpFrameVisible)
VW_FRAME_SETTER(FramingPreference, TFramingPreference, FFramingPreference, fcpFramingPreference)

#undef VW_FRAME_SETTER

void TRzFrameController::SetFrameHotTrack(bool Value) {
  if (Value == FFrameHotTrack) return;
  FFrameHotTrack = Value;
  if (Value) {
    // Hot tracking needs a visible frame, so turning it on shows the frame, with a push of its
    // own. Turning it off leaves FrameVisible and FrameSides as they are.
    SetFrameVisible(true);
    // While a form is loading, the sides are left alone so that a stored choice is not
    // overwritten.
    if (!HasState(csLoading)) FFrameSides = sdAllSides;
  }
  PushSettingsToAll(fcpFrameHotTrack);
}

void TRzFrameController::SetRegIniFile(TRzRegIniFile* Value) {
  if (Value == FRegIniFile) return;
  FRegIniFile = Value;
  // The store is not owned; this request makes Notification run when it is destroyed, so the
  // pointer can be cleared.
  if (Value) Value->FreeNotification(this);
}

void TRzFrameController::Loaded() {
  TComponent::Loaded();
  // Setters also push while properties are still being read, and the readers of older properties
  // write fields without a push. This one brings the controls to the final state.
  PushSettingsToAll(fcpAll);
}

// Handles both links, as the departing component may be the settings store, a registered control
// or neither.
void TRzFrameController::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FRegIniFile) FRegIniFile = nullptr;
  if (FControls) {
    auto it = std::find(FControls->begin(), FControls->end(), AComponent);
    if (it != FControls->end()) FControls->erase(it);
    if (FControls->empty()) FControls.reset();
  }
}

void TRzFrameController::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // Properties of earlier versions that stored forms may still hold.
  Filer->DefineProperty(
      "FrameFlat",
      [this](TReader* Reader) {
        // An old form with FrameFlat on gets hot tracking with fsStatus at rest and fsLowered when
        // hot. With the null writer the old name is not stored again.
        FFrameHotTrack = TRzOldPropReader::ReadOldBooleanProp(Reader);
        if (FFrameHotTrack) {
          FFrameStyle = fsStatus;
          FFrameHotStyle = fsLowered;
        }
      },
      nullptr, false);
  Filer->DefineProperty(
      "FrameFocusStyle",
      [this](TReader* Reader) {
        int v = TypeInfo<TFrameStyleEx>()->Value(TRzOldPropReader::ReadOldIdentProp(Reader));
        // Only styles from fsNone to fsFlatBold are accepted; any other value, fsFlatRounded
        // included, leaves the hot style unchanged.
        if (v >= 0 && v <= fsFlatBold) FFrameHotStyle = static_cast<TFrameStyle>(v);
      },
      nullptr, false);
  // The value is read and discarded, because the reader must move past it to reach the next
  // property.
  Filer->DefineProperty(
      "FrameFlatStyle", [](TReader* Reader) { TRzOldPropReader::ReadOldIdentProp(Reader); }, nullptr, false);
}

// ---- TRzRegIniFile ---------------------------------------------------------------------------------

void TRzRegIniFile::DeclareProperties(TPropTable& t) {
  t.Add("About", &TRzRegIniFile::FAbout);
  t.Add("Path", &TRzRegIniFile::Path, &TRzRegIniFile::SetPath);
  t.Add("PathType", &TRzRegIniFile::PathType, &TRzRegIniFile::SetPathType).SetDefault(ptIniFile);
  t.Add("RegKey", &TRzRegIniFile::RegKey, &TRzRegIniFile::SetRegKey).SetDefault(hkeyCurrentUser);
  t.Add("RegAccess", &TRzRegIniFile::RegAccess, &TRzRegIniFile::SetRegAccess).SetDefault(TRzRegAccess{keyAllAccess});
  t.Add("SpecialFolder", &TRzRegIniFile::SpecialFolder, &TRzRegIniFile::SetSpecialFolder).SetDefault(sfNone);
  t.Add("FileEncoding", &TRzRegIniFile::FileEncoding, &TRzRegIniFile::SetFileEncoding).SetDefault(feDefault);
}

// These setters share Change, which compares first: assigning the current path again does not set
// the reopen mark, while a different one stores it and does.
void TRzRegIniFile::SetPath(const String& Value) { Change(FPath, Value); }
void TRzRegIniFile::SetPathType(TRzPathType Value) { Change(FPathType, Value); }
void TRzRegIniFile::SetRegKey(TRzRegKey Value) { Change(FRegKey, Value); }
void TRzRegIniFile::SetRegAccess(TRzRegAccess Value) { Change(FRegAccess, Value); }
void TRzRegIniFile::SetSpecialFolder(TRzSpecialFolder Value) { Change(FSpecialFolder, Value); }
void TRzRegIniFile::SetFileEncoding(TRzIniFileEncoding Value) { Change(FFileEncoding, Value); }

namespace {
// Form descriptions create these by class name.
const bool kFrameControllerRegistered = [] {
  // Runs as part of initialising the constant, so both classes are registered during static
  // initialisation without an explicit call.
  RegisterClassesOf<TRzFrameController, TRzRegIniFile>();
  return true;
}();
}  // namespace
