/*
 * Chooses the painter class for each look-and-feel and passes changes down a tree of followers
 * that ends at one global root. A setter marks its value as assigned and, when the effective value
 * moved, calls NotifyChanged, which recomputes the cached state, picks the painter and tells the
 * followers. They drop the values they assign themselves and repeat the same steps. Followers read
 * their master's cached state, so a master has to be recomputed before they are told. Controllers
 * write to the root, which LookAndFeelUnitStartup must create first. One hidden window turns
 * system colour changes into the same kind of notice.
 */
#include "ui/foundation/painters/LookAndFeel.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/Forms.h"
#include "platform/win/Window.h"
#include "ui/foundation/painters/OfficePainters.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/painters/StandardPainters.h"
#include "ui/foundation/painters/WinXPPainter.h"

using namespace win;

namespace {

TcxLookAndFeel* gRootLookAndFeel = nullptr;
int gControllerCount = 0;
bool gUseSkins = true;

// ---- system palette -------------------------------------------------------------------------

// One hidden window for every notifier; it holds the Office-2003 colour table while it lives, so
// the table is there to rebuild when the colours change.
class TcxSystemPaletteChangedListener {
 public:
  // The colours are acquired before the window exists and given up after it is gone, so a
  // WM_SYSCOLORCHANGE handled here finds a holder and replaces the brushes as well as the table.
  TcxSystemPaletteChangedListener() {
    AcquireOffice11Colors();
    FWindow = AllocateHWnd([this](TMessage& Message) { WndProc(Message); });
  }
  ~TcxSystemPaletteChangedListener() {
    DeallocateHWnd(FWindow);
    RelinquishOffice11Colors();
  }

  void Add(TcxSystemPaletteChangedNotifier* Notifier) { ListOf(Notifier).push_back(Notifier); }
  void Remove(TcxSystemPaletteChangedNotifier* Notifier) {
    auto& list = ListOf(Notifier);
    auto it = std::find(list.begin(), list.end(), Notifier);
    if (it != list.end()) list.erase(it);
  }

 private:
  std::vector<TcxSystemPaletteChangedNotifier*>& ListOf(TcxSystemPaletteChangedNotifier* Notifier) {
    return Notifier->IsPrimary() ? FPrimaryNotifiers : FNotifiers;
  }

  // Last to first; the index is brought back inside the list before each call, since a notifier
  // may free others from its notification.
  static void NotifyAll(std::vector<TcxSystemPaletteChangedNotifier*>& List) {
    for (std::size_t i = List.size(); i > 0; --i) {
      if (List.empty()) break;
      // With five notifiers, if the fifth frees itself and two more, two remain: i steps to 4, is
      // cut to 2, and List[1] is called next.
      i = std::min(i, List.size());
      List[i - 1]->NotifyPaletteChanged();
    }
  }

  void WndProc(TMessage& Message) {
    // Every message goes on to the default handling, also when a notifier raises.
    struct PassOn {
      HWND Wnd;
      TMessage& M;
      ~PassOn() { M.Result = DefWindowProc(Wnd, M.Msg, M.WParam, M.LParam); }
    } passOn{FWindow, Message};
    // The table is rebuilt before the notifiers run, because they may read the colours or brushes
    // while they handle the change.
    if (Message.Msg == WM_SYSCOLORCHANGE) {
      RebuildOffice11Colors();
      NotifyAll(FPrimaryNotifiers);
      NotifyAll(FNotifiers);
    }
  }

  HWND FWindow = nullptr;
  std::vector<TcxSystemPaletteChangedNotifier*> FNotifiers;
  std::vector<TcxSystemPaletteChangedNotifier*> FPrimaryNotifiers;
};

TcxSystemPaletteChangedListener* gPaletteListener = nullptr;
int gPaletteListenerRefCount = 0;

}  // namespace

TcxSystemPaletteChangedNotifier::TcxSystemPaletteChangedNotifier(bool IsPrimary) : FIsPrimary(IsPrimary) {
  // The first notifier creates the shared listener and the last one destroys it, so the hidden
  // window and its hold on the colours last as long as some notifier does.
  if (gPaletteListenerRefCount++ == 0) gPaletteListener = new TcxSystemPaletteChangedListener();
  gPaletteListener->Add(this);
}

TcxSystemPaletteChangedNotifier::~TcxSystemPaletteChangedNotifier() {
  gPaletteListener->Remove(this);
  if (--gPaletteListenerRefCount == 0) {
    delete gPaletteListener;
    gPaletteListener = nullptr;
  }
}

void TcxSystemPaletteChangedNotifier::NotifyPaletteChanged() {
  if (OnPaletteChanged) OnPaletteChanged(this);
}

// ---- globals ----------------------------------------------------------------------------------

TcxLookAndFeel* RootLookAndFeel() { return gRootLookAndFeel; }
int RootLookAndFeelControllerCount() { return gControllerCount; }
bool UseSkins() { return gUseSkins; }
// Only stores the switch. NotifyChanged compares it with FCurrentState.UseSkins, which lets a
// notice with no changed values through when the switch has moved.
void SetUseSkins(bool Value) { gUseSkins = Value; }

TcxCustomLookAndFeelPainterClass LookAndFeelPainterOfKind(TcxLookAndFeelKind Kind) {
  switch (Kind) {
    case lfFlat: return FlatLookAndFeelPainter();
    case lfStandard: return StandardLookAndFeelPainter();
    case lfOffice11: return Office11LookAndFeelPainter();
    case lfUltraFlat: break;
  }
  return UltraFlatLookAndFeelPainter();
}

TcxLookAndFeelKind LookAndFeelKindOfStyle(TcxPainterStyle Style) {
  switch (Style) {
    case psFlat: return lfFlat;
    case psUltraFlat: return lfUltraFlat;
    case psOffice11: return lfOffice11;
    default: return lfStandard;
  }
}

// ---- TcxLookAndFeel ---------------------------------------------------------------------------

TcxLookAndFeel::TcxLookAndFeel(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {
  FCurrentState = FData;
  FSystemPaletteChangedNotifier = new TcxSystemPaletteChangedNotifier(false);
  FSystemPaletteChangedNotifier->OnPaletteChanged = [this](TObject*) { HandlePaletteChange(); };
  // There is no root while the root itself is being built, so it keeps the defaults. Otherwise the
  // new object joins the root's list with FMasterLookAndFeel left null, which Master() reads as
  // the root.
  if (gRootLookAndFeel) {
    gRootLookAndFeel->AddListener(this, false);
    RecomputeState();
  }
  FCurrentState.Painter = PainterForThemedObjects({});
}

TcxLookAndFeel::~TcxLookAndFeel() {
  if (TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry()) registry->RemoveListener(this);
  FreeAndNil(FSystemPaletteChangedNotifier);

  // Followers attach to the root from here; the list stays whole while it is walked.
  FIsDestroying = true;
  // A following look-and-feel answers by attaching to the root, and its RemoveListener call leaves
  // this list untouched while FIsDestroying is set. With followers A, B and C, index 1 is still B
  // after A has left. The saved count keeps late additions out of the walk.
  const std::size_t count = FChangeListeners.size();
  for (std::size_t i = 0; i < count && i < FChangeListeners.size(); ++i) FChangeListeners[i]->MasterDestroying(this);
  FIsDestroying = false;
  FChangeListeners.clear();

  // FIsRoot must still be set here: without it, Master() would hand the root back to itself.
  if (TcxLookAndFeel* master = Master()) master->RemoveListener(this, false);
  if (FIsRoot) {
    if (gRootLookAndFeel == this) gRootLookAndFeel = nullptr;
    FIsRoot = false;
  }
}

void TcxLookAndFeel::DeclareProperties(TPropTable& t) {
  // The Stored tests of the three values read their assigned flags, so a value taken from the
  // master is not written and goes on following the master after loading.
  t.Add("AssignedValues", &TcxLookAndFeel::AssignedValues, &TcxLookAndFeel::SetAssignedValues).NoDefault();
  t.Add("Kind", &TcxLookAndFeel::Kind, &TcxLookAndFeel::SetKind).NoDefault().Stored(&TcxLookAndFeel::IsKindStored);
  t.Add("NativeStyle", &TcxLookAndFeel::NativeStyle, &TcxLookAndFeel::SetNativeStyle)
      .NoDefault()
      .Stored(&TcxLookAndFeel::IsNativeStyleStored);
  t.Add("SkinName", &TcxLookAndFeel::SkinName, &TcxLookAndFeel::SetSkinName).Stored(&TcxLookAndFeel::IsSkinNameStored);
}

void TcxLookAndFeel::DefineProperties(TFiler* Filer) {
  TcxInterfacedPersistent::DefineProperties(Filer);
  // An assigned empty name is not written as the published string, which leaves out empty ones;
  // this keeps it assigned through a store and load.
  Filer->DefineProperty(
      "SkinName", [this](TReader* Reader) { SetSkinName(Reader->ReadString()); },
      [this](TWriter* Writer) { Writer->WriteString(SkinName()); }, IsSkinNameStored() && SkinName().empty());
}

// Copies the source's own values, its assigned flags and its master, but not its cached state,
// which NotifyIfChanged renews when an effective value differs. If CanAttachTo refuses the
// source's master, for instance because it is this object, the present master stays.
void TcxLookAndFeel::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxLookAndFeel*>(Source);
  if (!source) {
    TcxInterfacedPersistent::Assign(Source);
    return;
  }
  if (source == this) return;
  SavePreviousState();
  FData.Kind = source->FData.Kind;
  FData.NativeStyle = source->FData.NativeStyle;
  FData.SkinName = source->FData.SkinName;
  FAssignedValues = source->FAssignedValues;
  // One notice covers both the values and the new master.
  if (CanAttachTo(source->Master())) MoveToMaster(source->Master());
  NotifyIfChanged();
}

// Taking a flag away leaves its value in FData. With lfFlat assigned and then cleared, Kind()
// follows the master; setting the flag again brings lfFlat back.
void TcxLookAndFeel::SetAssignedValues(TcxLookAndFeelValues Value) {
  if (Value == FAssignedValues) return;
  SavePreviousState();
  FAssignedValues = Value;
  NotifyIfChanged();
}

// The value counts as assigned even when nothing visible changes. Under a master with lfFlat,
// setting lfFlat sends no notice, yet a later change of the master's kind no longer reaches this
// object.
void TcxLookAndFeel::SetKind(TcxLookAndFeelKind Value) {
  const TcxLookAndFeelKind old = FCurrentState.Kind;
  FAssignedValues << lfvKind;
  FData.Kind = Value;
  if (EffectiveKind() != old) NotifyChanged({lfvKind});
}

void TcxLookAndFeel::SetNativeStyle(bool Value) {
  const bool old = FCurrentState.NativeStyle;
  FAssignedValues << lfvNativeStyle;
  FData.NativeStyle = Value;
  if (EffectiveNativeStyle() != old) NotifyChanged({lfvNativeStyle});
}

void TcxLookAndFeel::SetSkinName(const TdxSkinName& Value) {
  const TdxSkinName old = FCurrentState.SkinName;
  FAssignedValues << lfvSkinName;
  FData.SkinName = Value;
  if (EffectiveSkinName() != old) NotifyChanged({lfvSkinName});
}

// Theme first, then skin, then kind. RecomputeState leaves FSkinPainter null under native style,
// so a native-style object whose theme class is unavailable gets the painter of its kind and not a
// skin.
TcxCustomLookAndFeelPainterClass TcxLookAndFeel::PainterForThemedObject(TdxThemeClassId ThemeClass) const {
  if (FCurrentState.NativeStyle && IsThemeClassAvailable(ThemeClass)) return WinXPLookAndFeelPainter();
  if (FSkinPainter) return FSkinPainter;
  return LookAndFeelPainterOfKind(FCurrentState.Kind);
}

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::PainterForThemedObjects(TdxThemeClassIds ThemeClasses) const {
  if (FCurrentState.NativeStyle && HasVisualStyles(ThemeClasses)) return WinXPLookAndFeelPainter();
  if (FSkinPainter) return FSkinPainter;
  return LookAndFeelPainterOfKind(FCurrentState.Kind);
}

TcxLookAndFeel* TcxLookAndFeel::Master() const {
  if (FIsRoot) return nullptr;
  return FMasterLookAndFeel ? FMasterLookAndFeel : gRootLookAndFeel;
}

// A null argument stands for the root, so asking for the root while already following it by
// default is refused as no change. If B follows A, attaching A to B walks from B to A and is
// refused too.
bool TcxLookAndFeel::CanAttachTo(TcxLookAndFeel* AMaster) const {
  if (FIsRoot || AMaster == this) return false;
  if ((AMaster ? AMaster : gRootLookAndFeel) == Master()) return false;
  // A master that already follows this object would pass every notice back and forth for ever.
  for (TcxLookAndFeel* m = AMaster; m; m = m->Master())
    if (m == this) return false;
  return true;
}

void TcxLookAndFeel::MoveToMaster(TcxLookAndFeel* AMaster) {
  // The old master is left before the field is overwritten, since Master() is derived from that
  // field.
  if (TcxLookAndFeel* old = Master()) old->RemoveListener(this, false);
  // The root is kept as no master, so that no follower holds the root once it is gone.
  FMasterLookAndFeel = AMaster == gRootLookAndFeel ? nullptr : AMaster;
  if (TcxLookAndFeel* master = Master()) master->AddListener(this, false);
}

void TcxLookAndFeel::AttachToMaster(TcxLookAndFeel* AMaster) {
  if (!CanAttachTo(AMaster)) return;
  SavePreviousState();
  MoveToMaster(AMaster);
  NotifyIfChanged();
}

// psNative leaves the kind alone, so it remains the fallback for missing themes. psFlat turns
// native style off and sets lfFlat, both as assigned values.
void TcxLookAndFeel::ApplyPainterStyle(TcxPainterStyle Style) {
  SetNativeStyle(Style == psNative);
  if (!NativeStyle()) SetKind(LookAndFeelKindOfStyle(Style));
}

IcxLookAndFeelListener* TcxLookAndFeel::ListenerOf(TPersistent* Listener) {
  return Listener ? dynamic_cast<IcxLookAndFeelListener*>(Listener) : nullptr;
}

void TcxLookAndFeel::AddChangeListener(TPersistent* Listener) {
  IcxLookAndFeelListener* listener = ListenerOf(Listener);
  if (!listener) return;
  AddListener(listener, dynamic_cast<TcxLookAndFeelController*>(listener->ListenerObject()) != nullptr);
}

void TcxLookAndFeel::RemoveChangeListener(TPersistent* Listener) {
  IcxLookAndFeelListener* listener = ListenerOf(Listener);
  if (!listener) return;
  RemoveListener(listener, dynamic_cast<TcxLookAndFeelController*>(listener->ListenerObject()) != nullptr);
}

void TcxLookAndFeel::AddListener(IcxLookAndFeelListener* listener, bool isController) {
  if (isController && !FIsRoot) return;
  if (std::find(FChangeListeners.begin(), FChangeListeners.end(), listener) != FChangeListeners.end()) return;
  if (isController) ++gControllerCount;
  FChangeListeners.push_back(listener);
}

void TcxLookAndFeel::RemoveListener(IcxLookAndFeelListener* listener, bool isController) {
  // Followers mostly leave soon after they came (a style moves its new look-and-feel to its
  // parent's), so the search starts from the newest.
  auto rit = std::find(FChangeListeners.rbegin(), FChangeListeners.rend(), listener);
  // An unknown listener returns before the count is touched, so a controller that was created
  // before the root existed, and is not on the list, cannot lower it.
  if (rit == FChangeListeners.rend()) return;
  // base() points one past the found element, hence the step: for the last of three listeners,
  // base() is end() and this expression gives index 2.
  if (!FIsDestroying) FChangeListeners.erase(std::next(rit).base());
  if (FIsRoot && isController) {
    if (--gControllerCount == 0) ClearAssignedValues();
  }
}

// If the master reports kind and native style and this object assigns its own kind, only native
// style is passed on. An empty remainder stops in NotifyChanged unless the skins switch moved.
void TcxLookAndFeel::MasterValuesChanged(TcxLookAndFeel*, TcxLookAndFeelValues ChangedValues) {
  NotifyChanged(ChangedValues - FAssignedValues);
}

// When the dying master is the root, CanAttachTo sees no change and the follower stays as it is;
// Master() turns null once the global pointer is cleared.
void TcxLookAndFeel::MasterDestroying(TcxLookAndFeel*) { AttachToMaster(nullptr); }

void TcxLookAndFeel::PainterRegistryChanged(TcxCustomLookAndFeelPainterClass) { NotifyAllChanged(); }

// Native style is reported though its flag has not moved, because a non-empty set is what gets
// past the early return in NotifyChanged.
void TcxLookAndFeel::HandlePaletteChange() { NotifyChanged({lfvNativeStyle}); }

// ---- effective values -------------------------------------------------------------------------

TcxLookAndFeelKind TcxLookAndFeel::EffectiveKind() const {
  if (FAssignedValues.Contains(lfvKind)) return FData.Kind;
  if (FIsRoot) return lfUltraFlat;
  if (TcxLookAndFeel* master = Master()) return master->Kind();
  return lfUltraFlat;
}

bool TcxLookAndFeel::EffectiveNativeStyle() const {
  if (FAssignedValues.Contains(lfvNativeStyle)) return FData.NativeStyle;
  if (FIsRoot) return false;
  if (TcxLookAndFeel* master = Master()) return master->NativeStyle();
  return false;
}

TdxSkinName TcxLookAndFeel::EffectiveSkinName() const {
  if (FAssignedValues.Contains(lfvSkinName)) return FData.SkinName;
  if (FIsRoot) return TdxSkinName();
  if (TcxLookAndFeel* master = Master()) return master->SkinName();
  return TdxSkinName();
}

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::EffectiveSkinPainter() const {
  TcxCustomLookAndFeelPainterClass painter = nullptr;
  // The master is asked for a fresh look-up instead of its FSkinPainter, which is null when the
  // master uses native style. A follower that turned native style off can still show the master's
  // skin.
  if (FAssignedValues.Contains(lfvSkinName)) {
    LookUpSkinPainter(FData.SkinName, painter);
  } else if (!FIsRoot) {
    if (TcxLookAndFeel* master = Master()) master->LookUpSkinPainter(master->SkinName(), painter);
  }
  return painter;
}

bool TcxLookAndFeel::LookUpSkinPainter(const TdxSkinName& Name, TcxCustomLookAndFeelPainterClass& Painter) const {
  Painter = nullptr;
  TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry();
  const bool found = !Name.empty() && registry && registry->FindPainter(Name, Painter);
  if (!found || !gUseSkins) Painter = nullptr;
  return found;
}

void TcxLookAndFeel::RecomputeState() {
  // FCurrentState.Painter is not set here; the constructor and NotifyChanged choose it afterwards
  // from these results. Native style has to be settled before the skin painter, which depends on
  // it.
  FCurrentState.Kind = EffectiveKind();
  FCurrentState.NativeStyle = EffectiveNativeStyle();
  FCurrentState.SkinName = EffectiveSkinName();
  FCurrentState.UseSkins = gUseSkins;
  // Native style switches skins off even where visual styles are unavailable.
  FSkinPainter = FCurrentState.NativeStyle ? nullptr : EffectiveSkinPainter();
}

// ---- notification -----------------------------------------------------------------------------

void TcxLookAndFeel::SavePreviousState() {
  FPrevState.Kind = FCurrentState.Kind;
  FPrevState.NativeStyle = FCurrentState.NativeStyle;
  FPrevState.SkinName = FCurrentState.SkinName;
}

void TcxLookAndFeel::NotifyIfChanged() {
  TcxLookAndFeelValues changed;
  if (EffectiveKind() != FPrevState.Kind) changed << lfvKind;
  if (EffectiveNativeStyle() != FPrevState.NativeStyle) changed << lfvNativeStyle;
  if (EffectiveSkinName() != FPrevState.SkinName) changed << lfvSkinName;
  NotifyChanged(changed);
}

void TcxLookAndFeel::NotifyChanged(TcxLookAndFeelValues ChangedValues) {
  if (ChangedValues.Empty() && FCurrentState.UseSkins == gUseSkins) return;
  if (FIsDestroying) return;
  RecomputeState();
  FCurrentState.Painter = PainterForThemedObjects({});
  // Only an object that paints with a skin hears of skins coming and going.
  if (TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry()) {
    if (FSkinPainter)
      registry->AddListener(this);
    else
      registry->RemoveListener(this);
  }
  // A follower that leaves from its notice must not make the next one be skipped, so the index
  // advances only when nobody left, and it is kept inside the list before each call.
  for (std::size_t i = 0; i < FChangeListeners.size();) {
    // With followers A, B and C, if A leaves during its call the size drops from 3 to 2, i stays 0
    // and B is called next.
    const std::size_t count = FChangeListeners.size();
    FChangeListeners[i]->MasterChanged(this, ChangedValues);
    if (FChangeListeners.size() >= count) ++i;
  }
  if (OnChanged) OnChanged(this, ChangedValues);
}

// ---- TcxLookAndFeelController -----------------------------------------------------------------

TcxLookAndFeelController::TcxLookAndFeelController(TComponent* AOwner) : TComponent(AOwner) {
  if (gRootLookAndFeel) gRootLookAndFeel->AddChangeListener(this);
}

TcxLookAndFeelController::~TcxLookAndFeelController() {
  // This has to happen in the destructor's own body, where dynamic_cast still sees a controller;
  // that is what makes RemoveChangeListener lower the count.
  if (gRootLookAndFeel) gRootLookAndFeel->RemoveChangeListener(this);
}

void TcxLookAndFeelController::DeclareProperties(TPropTable& t) {
  t.Add("Kind", &TcxLookAndFeelController::Kind, &TcxLookAndFeelController::SetKind).NoDefault().Stored(true);
  t.Add("NativeStyle", &TcxLookAndFeelController::NativeStyle, &TcxLookAndFeelController::SetNativeStyle)
      .NoDefault()
      .Stored(true);
  t.Add("SkinName", &TcxLookAndFeelController::SkinName, &TcxLookAndFeelController::SetSkinName);
}

TcxLookAndFeelKind TcxLookAndFeelController::Kind() const {
  return gRootLookAndFeel ? gRootLookAndFeel->Kind() : lfUltraFlat;
}
void TcxLookAndFeelController::SetKind(TcxLookAndFeelKind Value) {
  if (gRootLookAndFeel) gRootLookAndFeel->SetKind(Value);
}
bool TcxLookAndFeelController::NativeStyle() const { return gRootLookAndFeel && gRootLookAndFeel->NativeStyle(); }
void TcxLookAndFeelController::SetNativeStyle(bool Value) {
  if (gRootLookAndFeel) gRootLookAndFeel->SetNativeStyle(Value);
}
TdxSkinName TcxLookAndFeelController::SkinName() const {
  return gRootLookAndFeel ? gRootLookAndFeel->SkinName() : TdxSkinName();
}
void TcxLookAndFeelController::SetSkinName(const TdxSkinName& Value) {
  if (gRootLookAndFeel) gRootLookAndFeel->SetSkinName(Value);
}

void TcxLookAndFeelController::RootValuesChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {}
void TcxLookAndFeelController::RootDestroying(TcxLookAndFeel*) {}

// Assigns the defaults explicitly, so the three root values stay marked as assigned, unlike after
// ClearAssignedValues.
void TcxLookAndFeelController::ResetRootValues() {
  SetKind(lfUltraFlat);
  SetNativeStyle(false);
  SetSkinName(TdxSkinName());
}

// ---- unit -------------------------------------------------------------------------------------

void LookAndFeelUnitStartup() {
  GroupDescendentsWith(TcxLookAndFeelController::StaticClass(), TForm::StaticClass());
  if (gRootLookAndFeel) return;
  gControllerCount = 0;
  // The global pointer is set after construction, so the constructor finds no root and does not
  // enter the object in its own list.
  auto* root = new TcxLookAndFeel(nullptr);
  root->FIsRoot = true;
  gRootLookAndFeel = root;
}

void LookAndFeelUnitShutdown() {
  TcxLookAndFeel* root = gRootLookAndFeel;
  // The pointer still names the root while it is freed, since followers told of the end compare
  // their master with it; the destructor clears it.
  TObject::Free(root);
  gRootLookAndFeel = nullptr;
  gControllerCount = 0;
}
