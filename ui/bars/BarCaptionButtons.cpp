// The buttons on a floating toolbar's caption, and a toolbar's merge data.
#include <algorithm>

#include "platform/win/Rects.h"
#include "ui/bars/Accessibility.h"
#include "ui/bars/BarHintTiming.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarScreenTips.h"
#include "ui/bars/Bars.h"
#include "ui/foundation/core/Component.h"

using namespace win;

// ---- TdxBarCaptionButton ------------------------------------------------------------------------

TdxBarCaptionButton::TdxBarCaptionButton(TCollection* ACollection)
    : TcxInterfacedCollectionItem(ACollection), FGlyph(new TBitmap) {
  FGlyph->OnChange = [this](TObject*) { Changed(false); };
}

TdxBarCaptionButton::~TdxBarCaptionButton() {
  // The glyph's handler is cleared before the glyph is deleted, so its teardown cannot call
  // Changed on a button that is already being destroyed.
  DetachAccessibilityHelper(FAccessibilityHelper);
  FGlyph->OnChange = nullptr;
  delete FGlyph;
}

void TdxBarCaptionButton::DeclareProperties(TPropTable& t) {
  using B = TdxBarCaptionButton;
  t.Add("Enabled", &B::Enabled, &B::SetEnabled).SetDefault(true);
  t.Add("Hint", &B::Hint, &B::SetHint);
  t.Add("KeyTip", &B::KeyTip, &B::SetKeyTip);
  t.Add("ScreenTip", &B::ScreenTip, &B::SetScreenTip);
  t.Add("OnClick", &B::OnClick);
}

// Values go through the setters, so the state, the screen tip watch and change notices follow
// them. A source of another class is left to the base class.
void TdxBarCaptionButton::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxBarCaptionButton*>(Source);
  if (!source) {
    TcxInterfacedCollectionItem::Assign(Source);
    return;
  }
  SetEnabled(source->Enabled());
  SetHint(source->Hint());
  SetKeyTip(source->KeyTip());
  SetScreenTip(source->ScreenTip());
  SetGlyph(source->Glyph());
  OnClick = source->OnClick;
}

TdxBar* TdxBarCaptionButton::Bar() const {
  auto* buttons = dynamic_cast<TdxBarCaptionButtons*>(Collection());
  return buttons ? buttons->Bar() : nullptr;
}

void TdxBarCaptionButton::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  // The state follows the flag: UpdateStates skips disabled buttons, so the disabled state holds
  // until the button is enabled again. It then starts as normal, even under the pointer, until the
  // next UpdateStates.
  FEnabled = Value;
  SetState(Value ? dxBarCaptionButtonNormal : dxBarCaptionButtonDisabled);
}

void TdxBarCaptionButton::SetScreenTip(TdxBarScreenTip* Value) {
  if (FScreenTip == Value) return;
  FScreenTip = Value;
  // The collection watches the tip so that ScreenTipFreed can clear this pointer before it
  // dangles.
  if (auto* buttons = dynamic_cast<TdxBarCaptionButtons*>(Collection())) buttons->WatchScreenTip(Value);
}

void TdxBarCaptionButton::SetState(int Value) {
  if (FState == Value) return;
  // The state is stored even when the bar has no window; only the hint and the change notice are
  // skipped then.
  FState = Value;
  TdxBar* bar = Bar();
  if (!bar || !bar->Control()) return;
  if (TdxBarManager* manager = bar->BarManager()) {
    // Only the hot state asks for a hint. Any other state, pressed included, withdraws it, but
    // only if it belongs to this button, so leaving one button does not hide another's hint.
    if (FState == dxBarCaptionButtonHot)
      RequestHint(manager, true, {}, this);
    else if (manager->HintObject() == this)
      HideHint(manager);
  }
  Changed(false);
}

bool TdxBarCaptionButton::QueryHint(bool& AHandledByAction, String& AHint, String& AShortCut) {
  AHandledByAction = false;
  AHint = FHint;
  AShortCut.clear();
  // A screen tip alone is enough for a hint, even with empty text.
  return !FHint.empty() || FScreenTip;
}

TdxBarCustomHintViewInfo* TdxBarCaptionButton::MakeHintViewInfo(const String& AHint, const String& AShortCut) {
  TdxBar* bar = Bar();
  TdxBarControl* window = bar ? bar->Control() : nullptr;
  TdxBarPainter* painter = window ? window->BarPainter() : nullptr;
  return painter ? painter->CreateHintViewInfo(bar->BarManager(), AHint, AShortCut, FScreenTip) : nullptr;
}

void TdxBarCaptionButton::ShowHintAt(const TPoint& Cursor, int Height, TPoint& Position) {
  // The cursor is the fallback position when there is no bar, window, painter or window handle.
  Position = Cursor;
  TdxBar* bar = Bar();
  TdxBarControl* window = bar ? bar->Control() : nullptr;
  TdxBarPainter* painter = window ? window->BarPainter() : nullptr;
  if (!painter || !window->HandleAllocated()) return;
  // The button's rectangle is in window coordinates, the painter places hints by client ones.
  const TRect frame = window->WindowRect();
  const TPoint client = window->ClientToScreen(TPoint{0, 0});
  // With the window at (100, 200) and its client origin at (104, 222), dx is -4 and dy is -22. A
  // button at left 50, top 4 becomes left 46, top -18: negative, because the caption lies above
  // the client area.
  const int dx = frame.Left - client.X, dy = frame.Top - client.Y;
  const TRect r(FRect.Left + dx, FRect.Top + dy, FRect.Right + dx, FRect.Bottom + dy);
  painter->ShowHintWindow(window, r, Cursor, Height, Position);
}

void TdxBarCaptionButton::Click() {
  if (FEnabled && OnClick) OnClick(this);
}

// ---- TdxBarCaptionButtons -----------------------------------------------------------------------

TdxBarCaptionButtons::TdxBarCaptionButtons(TdxBar* ABar)
    : TcxOwnedInterfacedCollection(ABar, TdxBarCaptionButton::StaticClass()),
      FBar(ABar),
      FFreeNotificator(new TcxFreeNotificator(nullptr)) {
  FFreeNotificator->OnFreeNotification = [this](TComponent* Component) { ScreenTipFreed(Component); };
}

TdxBarCaptionButtons::~TdxBarCaptionButtons() {
  // The buttons go first: a manager's hint must not point at one of them.
  if (FBar && FBar->BarManager())
    for (int i = 0; i < Count(); ++i)
      if (FBar->BarManager()->HintObject() == Items(i)) FBar->BarManager()->SetHintObject(nullptr);
  DetachAccessibilityHelper(FAccessibilityHelper);
  // With FBar null, Update no longer reaches the bar while Clear removes the buttons.
  FBar = nullptr;
  Clear();
  delete FFreeNotificator;
}

void TdxBarCaptionButtons::Update(TCollectionItem* Item) {
  TcxOwnedInterfacedCollection::Update(Item);
  // An index of -1 tells the bar that the change is not limited to one button.
  if (FBar) FBar->CaptionButtonsChanged(Item ? Item->Index() : -1);
}

void TdxBarCaptionButtons::WatchScreenTip(TdxBarScreenTip* ATip) {
  if (ATip) FFreeNotificator->WatchComponent(ATip);
}

void TdxBarCaptionButtons::ScreenTipFreed(TComponent* ATip) {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ScreenTip() == ATip) Items(i)->SetScreenTip(nullptr);
}

// Returns the first enabled button that holds the point, or -1. PtInRect leaves out the right and
// bottom edges, so a button from 10 to 26 is hit at X 10 to 25.
int TdxBarCaptionButtons::ButtonAtPoint(const TPoint& P) const {
  for (int i = 0; i < Count(); ++i) {
    TdxBarCaptionButton* button = Items(i);
    const RECT r = button->Rect();
    if (button->Enabled() && PtInRect(&r, POINT{P.X, P.Y})) return i;
  }
  return -1;
}

void TdxBarCaptionButtons::UpdateStates(const TPoint& P, bool APressed) {
  for (int i = 0; i < Count(); ++i) {
    TdxBarCaptionButton* button = Items(i);
    if (!button->Enabled()) continue;
    const RECT r = button->Rect();
    // A keyboard-selected button counts as under the pointer wherever P is, so it also turns
    // pressed when APressed is set.
    if (PtInRect(&r, POINT{P.X, P.Y}) || button->KeyboardSelected())
      button->SetState(APressed ? dxBarCaptionButtonPressed : dxBarCaptionButtonHot);
    else
      button->SetState(dxBarCaptionButtonNormal);
  }
}

// The smallest rectangle around the buttons that have an area: spans 10 to 26 and 30 to 46 give 10
// to 46. Without such buttons the result is all zeros.
TRect TdxBarCaptionButtons::Bounds() const {
  RECT result{};
  for (int i = 0; i < Count(); ++i) {
    const RECT r = Items(i)->Rect();
    if (!IsRectEmpty(&r)) UnionRect(&result, &result, &r);
  }
  return result;
}

// ---- TdxBarMergeData ----------------------------------------------------------------------------

TdxBarMergeData::TdxBarMergeData() : FFreeNotificator(new TcxFreeNotificator(nullptr)) {
  FFreeNotificator->OnFreeNotification = [this](TComponent* Component) { BarFreed(Component); };
}

TdxBarMergeData::~TdxBarMergeData() {
  // Unwatching needs the notificator, so this comes before its deletion.
  ClearSavedMergedBars();
  delete FFreeNotificator;
}

void TdxBarMergeData::SaveMergedBars() {
  // The former snapshot's bars are unwatched before the list is overwritten, since that list is
  // the only record here of what is watched.
  ClearSavedMergedBars();
  FSavedMergedBars = FMergedBars;
  for (TdxBar* bar : FSavedMergedBars) FFreeNotificator->WatchComponent(bar);
}

void TdxBarMergeData::ClearSavedMergedBars() {
  for (TdxBar* bar : FSavedMergedBars) FFreeNotificator->UnwatchComponent(bar);
  FSavedMergedBars.clear();
}

void TdxBarMergeData::BarFreed(TComponent* ABar) {
  // The pointer is only compared, as the bar is already being destroyed. Dropping it here also
  // keeps ClearSavedMergedBars from unwatching a dead bar later.
  std::erase_if(FSavedMergedBars, [ABar](TdxBar* Bar) { return Bar == ABar; });
}
