/*
 * Holds the tabs of a control, the sorted list of those that are visible, and the slant settings.
 * The collection owns its tabs and keeps each tab's index equal to its place in the list; the
 * visible list stores such indices, so any insertion, removal or move makes it stale until it is
 * rebuilt. A setter on a tab stores its value and reports to the collection, which asks the
 * control for a new layout or for a repaint of that one tab. While the collection is being
 * updated, or the control is loading or being destroyed, these requests are dropped.
 */
#include "ui/pages/Tabs.h"

#include <algorithm>

#include "ui/foundation/core/Core.h"
#include "ui/pages/PCStrings.h"
#include "ui/pages/TabLayout.h"

// ---- TcxTab ---------------------------------------------------------------------------------------

TcxTab::TcxTab(TcxTabs* AOwner) : FTabs(AOwner) {}

// A tab deleted on its own takes itself out of its collection. The collection clears FTabs first
// when it deletes all its tabs, and this step is then skipped.
TcxTab::~TcxTab() {
  FDestroying = true;
  if (FTabs) FTabs->Removing(this);
}

IcxTabControl* TcxTab::TabControl() const { return FTabs ? FTabs->Control() : nullptr; }

void TcxTab::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxTab*>(Source)) {
    FCaption = source->FCaption;
    FEnabled = source->FEnabled;
    FHighlighted = source->FHighlighted;
    FObject = source->FObject;
    // These three go through their setters because they have effects beyond the field: the visible
    // list must follow visibility, and the selection may be refused by the control's rules.
    SetImageIndex(source->FImageIndex);
    SetVisible(source->FVisible);
    SetSelected(source->FSelected);
    return;
  }
  TPersistent::Assign(Source);
}

void TcxTab::Changed(TcxPCTabPropertyChanged Kind) {
  if (FTabs) FTabs->Changed(VisibleIndex(), Kind);
}

// Decides between a new layout and a mere repaint by comparing measures before and after. With
// Rotate only the shared width counts: if the widest tab is 80 and this one grows from 40 to 60,
// nothing moves and a repaint is enough.
void TcxTab::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  IcxTabControl* control = TabControl();
  // A hidden tab takes no room and a tab without a control has no painter to measure it, so
  // storing the text is all there is to do. The next layout measures every visible tab anyway.
  if (!FVisible || !control) {
    FCaption = Value;
    return;
  }
  bool wasOnScreen = IsOnScreen();
  int oldWidth = FNormalWidth;
  TcxTabLayout* layout = control->Layout();
  int oldRotatedWidth = layout->RotatedTabWidth();
  // The painter is handed the tab itself, so the new caption must be in place before the width is
  // asked for.
  FCaption = Value;
  FNormalWidth = control->LayoutPainter()->CalculateTabWidth(this);
  bool measureChanged;
  if (control->Rotate()) {
    layout->CalculateRotatedTabWidth();
    measureChanged = layout->RotatedTabWidth() != oldRotatedWidth;
  } else {
    measureChanged = FNormalWidth != oldWidth;
  }
  if (measureChanged)
    Changed(tpcLayout);
  else if (wasOnScreen)
    Changed(tpcNotSpecified);
}

void TcxTab::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  if (IsOnScreen()) Changed(tpcColor);
}

void TcxTab::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  // Visibility on screen is tested before and after the change, since the clipped rectangle asks
  // the painter for its adjustment anew each time. A tab that shows in either state is reported.
  bool wasOnScreen = IsOnScreen();
  FEnabled = Value;
  if (wasOnScreen || IsOnScreen()) Changed(tpcEnabled);
}

void TcxTab::SetHighlighted(bool Value) {
  if (Value == FHighlighted) return;
  bool wasOnScreen = IsOnScreen();
  FHighlighted = Value;
  if (wasOnScreen || IsOnScreen()) Changed(tpcHighlighted);
}

void TcxTab::SetImageIndex(int Value) {
  // Every negative index means no image and is stored as -1, so changing between two negative
  // values reports nothing. A real change asks for a layout, not a repaint, because an image can
  // affect the tab's width.
  if (Value < 0) Value = -1;
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  IcxTabControl* control = TabControl();
  if (control && !control->IsLoading() && IsOnScreen()) Changed(tpcLayout);
}

// What selecting does depends on the painter. If it allows several selected tabs, selecting a
// second one switches the control into multi-select mode. If not, only the tab at TabIndex may be
// selected and a request for another is ignored. Clearing the flag is always accepted.
void TcxTab::SetSelected(bool Value) {
  if (Value == FSelected) return;
  IcxTabControl* control = TabControl();
  // While loading, the flag is taken as it comes, because TabIndex and the other tabs may not have
  // their final state yet.
  if (!control || control->IsLoading()) {
    FSelected = Value;
    return;
  }
  if (control->LayoutPainter()->AllowsTabMultiSelect()) {
    if (Value && !control->MultiSelectMode())
      for (int i = 0; i < FTabs->Count(); ++i)
        if (FTabs->Tab(i)->Selected()) {
          control->SetMultiSelectMode(true);
          break;
        }
  } else if (Value && FIndex != control->TabIndex()) {
    return;
  }
  bool wasOnScreen = IsOnScreen();
  FSelected = Value;
  if (wasOnScreen || IsOnScreen()) Changed(tpcSelected);
}

void TcxTab::SetVisible(bool Value) {
  if (Value == FVisible) return;
  IcxTabControl* control = TabControl();
  if (!control) {
    FVisible = Value;
    return;
  }
  if (Value) {
    // The list must hold the tab before Changed runs, since Changed passes on the tab's visible
    // position.
    FTabs->VisibleTabs()->Add(FIndex);
    FVisible = true;
    Changed(tpcLayout);
    return;
  }
  // Both answers are needed from the state before hiding: once the tab is off the list it has no
  // visible position and no clipped rectangle.
  bool reselect = control->RequiresVisibleSelection() && FIndex == control->TabIndex();
  bool wasOnScreen = IsOnScreen();
  FTabs->VisibleTabs()->Remove(FIndex);
  FVisible = false;
  // A tab scrolled out of a single row changes nothing that is on screen, but positions and scroll
  // range still shift, so the layout is calculated directly without going through Relayout.
  if (wasOnScreen || control->MultiLine())
    Changed(tpcLayout);
  else
    control->Layout()->Calculate();
  if (!reselect) return;
  // The tab now hidden still holds TabIndex. Its place in the visible list is where the next
  // visible tab stands, or the last one when it was last; derived from TabIndex here, since the
  // layout above resets a selected position that ran past the end of the list.
  TcxVisibleTabList* visible = FTabs->VisibleTabs();
  if (visible->Count() == 0) return;
  int position;
  // With visible tabs 0, 2 and 4, hiding the selected tab 2 leaves 0 and 4; the search for 2 ends
  // at position 1, so tab 4 is selected. Hiding tab 4 instead ends at position 2, past the end,
  // and the limit below picks tab 2.
  visible->Find(FIndex, position);
  position = std::min(position, visible->Count() - 1);
  control->SetTabIndex(visible->IndexAt(position));
}

int TcxTab::RotatedWidth() {
  IcxTabControl* control = TabControl();
  return control && control->Rotate() ? FTabs->TabHeight() : FNormalWidth;
}

// Builds the rectangle from the low corner the layout stored. Length and height trade places when
// captions run vertically: a tab 80 long and 20 high is 20 wide and 80 high on the left side
// without Rotate.
TRect TcxTab::NormalRect() {
  IcxTabControl* control = TabControl();
  if (!control) return TRect(FPosition.X, FPosition.Y, FPosition.X + FNormalWidth, FPosition.Y + FTabs->TabHeight());
  int length = control->Rotate() ? control->Layout()->RotatedTabWidth() : FNormalWidth;
  int width = length, height = FTabs->TabHeight();
  if (cxPCHasVerticalText(control->TabPosition(), control->Rotate())) std::swap(width, height);
  return TRect(FPosition.X, FPosition.Y, FPosition.X + width, FPosition.Y + height);
}

// Moves each edge by the painter's adjustment, so the result may overlap neighbouring tabs. The
// adjustment is also kept in FRectCorrection, which is therefore only as fresh as the last call.
TRect TcxTab::FullRect() {
  TRect r = NormalRect();
  IcxTabControl* control = TabControl();
  if (!control) return r;
  FRectCorrection = control->LayoutPainter()->TabRectAdjustment(VisibleIndex());
  return TRect(r.Left + FRectCorrection.Left, r.Top + FRectCorrection.Top, r.Right + FRectCorrection.Right,
               r.Bottom + FRectCorrection.Bottom);
}

// The part of the tab that can really be seen: empty for a hidden tab and for one outside the
// placed range of a single row, otherwise cut to the band its row lies in. Coordinates of tabs
// outside that range may be left from an earlier layout, so they must not be used.
TRect TcxTab::ClippedRect() {
  IcxTabControl* control = TabControl();
  if (!control || !FVisible) return TRect();
  TcxTabLayout* layout = control->Layout();
  int position = VisibleIndex();
  if (position < 0) return TRect();
  if (!control->MultiLine() && (position < layout->FirstVisibleTab() || position > layout->LastVisibleTab()))
    return TRect();
  TRect full = FullRect();
  TRect band = layout->BandOfRow(FVisibleRow);
  TRect r(std::max(full.Left, band.Left), std::max(full.Top, band.Top), std::min(full.Right, band.Right),
          std::min(full.Bottom, band.Bottom));
  if (r.Left >= r.Right || r.Top >= r.Bottom) return TRect();
  return r;
}

bool TcxTab::IsOnScreen() {
  TRect r = ClippedRect();
  return r.Left < r.Right && r.Top < r.Bottom;
}

int TcxTab::VisibleIndex() { return FTabs ? FTabs->VisibleTabs()->VisibleIndexOf(FIndex) : -1; }

// The check for v >= 0 matters in this and the next three methods: a hidden tab has position -1,
// which is also what the control reports when no tab is in that state.
bool TcxTab::IsHotTab() {
  int v = VisibleIndex();
  return v >= 0 && v == TabControl()->HotTabVisibleIndex();
}
bool TcxTab::IsSelectedTab() {
  int v = VisibleIndex();
  return v >= 0 && v == TabControl()->SelectedTabVisibleIndex();
}
bool TcxTab::IsPressed() {
  int v = VisibleIndex();
  return v >= 0 && v == TabControl()->PressedTabVisibleIndex();
}
bool TcxTab::IsFocused() {
  int v = VisibleIndex();
  return v >= 0 && v == TabControl()->FocusedTabVisibleIndex();
}

bool TcxTab::RealEnabled() { return FEnabled && (!TabControl() || TabControl()->ControlEnabled()); }

// The band decides, not the control's tab position, because rows may lie on the opposite side:
// with tabs on top, a row in the second band answers tpBottom. The tab must belong to a control.
TcxTabPosition TcxTab::RowSide() {
  IcxTabControl* control = TabControl();
  bool firstBand = FVisibleRow < control->Layout()->TopRowCount();
  if (cxPCIsHorizontalPosition(control->TabPosition())) return firstBand ? tpTop : tpBottom;
  return firstBand ? tpLeft : tpRight;
}

int TcxTab::OrientationCode() {
  // Rows are picked by the numeric value of the side and columns by the text direction 0 to 2, so
  // the table depends on the order in which TcxTabPosition declares its values.
  static constexpr int kCodes[4][3] = {{1, 2, 3}, {10, 11, 12}, {6, 4, 5}, {9, 7, 8}};
  IcxTabControl* control = TabControl();
  int direction = cxPCTabTextDirection(control->TabPosition(), control->Rotate(), control->Options());
  return kCodes[RowSide()][direction];
}

// Creates the bitmap on first use. The tab keeps ownership, so callers must not delete the
// pointer.
TcxBitmap32* TcxTab::EnsurePaintBitmap() {
  if (!FPaintBitmap) FPaintBitmap = std::make_unique<TcxBitmap32>();
  return FPaintBitmap.get();
}

// ---- TcxVisibleTabList ----------------------------------------------------------------------------

TcxTab* TcxVisibleTabList::GetTab(int TabVisibleIndex) {
  // The empty list has its own message, as the bounds reported below would run from 0 to -1.
  if (FItems.empty()) PCError("TcxVisibleTabList", "GetTab", scxPCVisibleTabListEmpty);
  if (TabVisibleIndex < 0 || TabVisibleIndex >= Count())
    PCError("TcxVisibleTabList", "GetTab", scxPCTabVisibleIndexOutsOfBounds, {TabVisibleIndex, Count() - 1});
  return FTabs->Tab(IndexAt(TabVisibleIndex));
}

// Binary search, which relies on the list being in ascending order. When the index is missing,
// Position is where it would be inserted: searching 0, 2, 5 for 3 gives position 2. Add and the
// reselection after hiding a tab both use that.
bool TcxVisibleTabList::Find(int TabIndex, int& Position) const {
  int low = 0, high = Count() - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    int value = FItems[static_cast<std::size_t>(middle)];
    if (value == TabIndex) {
      Position = middle;
      return true;
    }
    if (value < TabIndex)
      low = middle + 1;
    else
      high = middle - 1;
  }
  Position = low;
  return false;
}

void TcxVisibleTabList::Add(int TabIndex) {
  int position;
  if (!Find(TabIndex, position)) FItems.insert(FItems.begin() + position, TabIndex);
}

void TcxVisibleTabList::Remove(int TabIndex) {
  int position;
  if (Find(TabIndex, position)) FItems.erase(FItems.begin() + position);
}

// Walking the tabs in order yields an ascending list, as Find requires.
void TcxVisibleTabList::Rebuild() {
  FItems.clear();
  for (int i = 0; i < FTabs->Count(); ++i)
    if (FTabs->Tab(i)->Visible()) FItems.push_back(i);
}

int TcxVisibleTabList::VisibleIndexOf(int TabIndex) const {
  int position;
  return Find(TabIndex, position) ? position : -1;
}

// ---- TcxTabs --------------------------------------------------------------------------------------

TcxTabs::TcxTabs(IcxTabControl* AControl) : FControl(AControl), FVisibleTabs(this) {}

TcxTabs::~TcxTabs() {
  std::vector<TcxTab*> items;
  // The list is emptied and each tab cut loose before it is deleted, so no destructor calls back
  // into a collection that is going away.
  items.swap(FItems);
  for (TcxTab* tab : items) {
    tab->FTabs = nullptr;
    delete tab;
  }
}

void TcxTabs::CheckIndex(int Index, const char* Operation) {
  if (Index < 0 || Index >= Count()) PCError("TcxTabs", Operation, scxPCTabIndexError, {Index});
}

// Restores the rule that a tab's FIndex equals its place in FItems. Callers pass just the range
// that shifted; bounds outside the list are trimmed.
void TcxTabs::Renumber(int From, int To) {
  for (int i = std::max(From, 0); i <= To && i < Count(); ++i) FItems[static_cast<std::size_t>(i)]->FIndex = i;
}

TcxTab* TcxTabs::Tab(int Index) {
  CheckIndex(Index, "GetTab");
  return FItems[static_cast<std::size_t>(Index)];
}

TcxTab* TcxTabs::VisibleTab(int TabVisibleIndex) {
  if (TabVisibleIndex < 0 || TabVisibleIndex >= VisibleCount())
    PCError("TcxTabs", "GetVisibleTab", scxPCTabVisibleIndexOutsOfBounds, {TabVisibleIndex, VisibleCount() - 1});
  return FVisibleTabs.GetTab(TabVisibleIndex);
}

String TcxTabs::Get(int Index) {
  CheckIndex(Index, "Get");
  return FItems[static_cast<std::size_t>(Index)]->Caption();
}

TObject* TcxTabs::GetObject(int Index) {
  CheckIndex(Index, "GetObject");
  return FItems[static_cast<std::size_t>(Index)]->Object();
}

void TcxTabs::Put(int Index, const String& S) {
  CheckIndex(Index, "Put");
  FItems[static_cast<std::size_t>(Index)]->SetCaption(S);
}

void TcxTabs::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index, "PutObject");
  FItems[static_cast<std::size_t>(Index)]->SetObject(AObject);
}

void TcxTabs::Insert(int Index, const String& S) {
  // An index equal to Count is allowed and appends.
  if (Index < 0 || Index > Count()) PCError("TcxTabs", "Insert", scxPCTabIndexError, {Index});
  auto* tab = new TcxTab(this);
  FItems.insert(FItems.begin() + Index, tab);
  Renumber(Index, Count() - 1);
  // The fields are written directly, not through the setters, because the visible list does not
  // know the new tab yet. The single layout notice at the end covers them all.
  tab->FImageIndex = Index;
  tab->FCaption = S;
  if (FControl && !FControl->IsLoading() && FControl->TabIndex() == -1 && Count() == 1)
    FControl->SetTabIndexWithoutEvents(0);
  Changed(-1, tpcLayout);
}

void TcxTabs::Delete(int Index) {
  CheckIndex(Index, "Delete");
  TcxTab* tab = FItems[static_cast<std::size_t>(Index)];
  delete tab;  // takes itself out of the list
  Changed(-1, tpcLayout);
}

void TcxTabs::Removing(TcxTab* Tab) {
  auto it = std::find(FItems.begin(), FItems.end(), Tab);
  if (it == FItems.end()) return;
  // The focus test has to come before the tab is erased, while its index and the visible list
  // still agree with each other.
  if (FControl && Tab->VisibleIndex() >= 0 && Tab->VisibleIndex() == FControl->FocusedTabVisibleIndex())
    FControl->ClearFocusedTab();
  int index = static_cast<int>(it - FItems.begin());
  FItems.erase(it);
  Renumber(index, Count() - 1);
  // The list is rebuilt by the notification that follows; until then no stale index may stay.
  FVisibleTabs.Rebuild();
}

void TcxTabs::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex, "Move");
  CheckIndex(NewIndex, "Move");
  TcxTab* tab = FItems[static_cast<std::size_t>(CurIndex)];
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, tab);
  // NewIndex is the tab's final place: moving A in A, B, C, D from 0 to 2 gives B, C, A, D. Only
  // the tabs between the two places have shifted, so only those are renumbered.
  Renumber(std::min(CurIndex, NewIndex), std::max(CurIndex, NewIndex));
  Changed(-1, tpcLayout);
}

// Detaches all tabs first, so they are deleted without a renumbering and rebuild for each one, and
// sends one layout notice at the end.
void TcxTabs::Clear() {
  if (FItems.empty()) return;
  std::vector<TcxTab*> items;
  items.swap(FItems);
  if (FControl && FControl->FocusedTabVisibleIndex() != -1) FControl->ClearFocusedTab();
  for (TcxTab* tab : items) {
    tab->FTabs = nullptr;
    delete tab;
  }
  Changed(-1, tpcLayout);
}

// The end of an update sends one layout notice in place of those Changed dropped in the meantime.
void TcxTabs::SetUpdateState(bool Updating) {
  if (!Updating) Changed(-1, tpcLayout);
}

void TcxTabs::Changed(int TabVisibleIndex, TcxPCTabPropertyChanged Kind) {
  // The rebuild stands before the early return on purpose: during an update or while loading the
  // control is not told, but lookups by visible position must still be right. A position of -1
  // stands for the collection as a whole, or for a tab that has just been hidden, and leads to a
  // layout whatever the kind.
  if (Kind == tpcLayout && TabVisibleIndex == -1) FVisibleTabs.Rebuild();
  if (UpdateCount() > 0 || !FControl || FControl->IsLoading() || FControl->IsDestroying()) return;
  if (TabVisibleIndex == -1 || Kind == tpcLayout)
    FControl->Relayout();
  else
    FControl->RepaintTab(TabVisibleIndex, Kind);
}

void TcxTabs::FreeRotatedTextBitmaps() {
  for (TcxTab* tab : FItems) tab->FreeRotatedTextBitmap();
}

// ---- TcxTabSlants ---------------------------------------------------------------------------------

void TcxTabSlants::DeclareProperties(TPropTable& t) {
  t.Add("Kind", &TcxTabSlants::Kind, &TcxTabSlants::SetKind).SetDefault(skSlant);
  t.Add("Positions", &TcxTabSlants::Positions, &TcxTabSlants::SetPositions).SetDefault(TcxTabSlantPositions{spLeft});
}

// Copies through the setters, so a value that already matches reports no change, while two
// differing values report twice.
void TcxTabSlants::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxTabSlants*>(Source)) {
    SetKind(source->FKind);
    SetPositions(source->FPositions);
    return;
  }
  TPersistent::Assign(Source);
}

void TcxTabSlants::SetKind(TcxTabSlantKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  Changed();
}

void TcxTabSlants::SetPositions(TcxTabSlantPositions Value) {
  if (Value == FPositions) return;
  FPositions = Value;
  Changed();
}
