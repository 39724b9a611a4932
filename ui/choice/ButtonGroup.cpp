/*
 * Runs an editor that shows a list of items as a grid of buttons, from the item properties through
 * layout and painting to the child controls. When the properties change, PropertiesChanged brings
 * the child buttons into line with the items in number, enabled state, colour and cursor. The view
 * data computes one view info per item, and ArrangeButtons copies the resulting bounds onto the
 * child controls. Buttons and view infos are matched to items by index alone, so their order must
 * stay the same. Without child controls to show, the view info paints the items itself.
 */
#include "ui/choice/ButtonGroup.h"

#include <algorithm>

#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/themes/ThemeManager.h"

using namespace win;

namespace {

// The item style of a group that is not in place, from the frame it is drawn with.
TcxEditButtonStyle ItemStyleOfBorder(TcxContainerBorderStyle Border) {
  switch (Border) {
    case cbsSingle: case cbsThick: case cbsFlat: return btsFlat;
    case cbsUltraFlat: return btsUltraFlat;
    case cbsOffice11: return btsOffice11;
    default: return bts3D;
  }
}

}  // namespace

// ---- TcxCustomButtonGroupProperties -------------------------------------------------------------------

TcxCustomButtonGroupProperties::TcxCustomButtonGroupProperties(TPersistent* AOwner)
    : TcxCustomButtonGroupProperties(AOwner, TNoItems{}) {
  // CreateItems is virtual, but a call from this constructor runs this class's version. A
  // descendant with its own item class therefore goes through the TNoItems constructor and hands
  // its collection to AdoptItems.
  FItems.reset(CreateItems());
}

// Leaves FItems null. The descendant must call AdoptItems before anything asks for the items,
// because ColumnCount, RowCount and SupportedOperations use the pointer without a check.
TcxCustomButtonGroupProperties::TcxCustomButtonGroupProperties(TPersistent* AOwner, TNoItems)
    : TcxCustomGroupBoxProperties(AOwner) {}

TcxCustomButtonGroupProperties::~TcxCustomButtonGroupProperties() {
  // The items' departures are no change anybody should hear of.
  LockUpdate();
  // Done here and not left to the member's own destructor, so that the items go while the update
  // lock is held. Items() already returns null while they are being destroyed.
  FItems.reset();
  UnlockUpdate(false);
}

TcxButtonGroupItems* TcxCustomButtonGroupProperties::CreateItems() {
  return new TcxButtonGroupItems(this, TcxButtonGroupItem::StaticClass());
}

// A source of another class gives only what the base class can copy. For a button group, every
// setter runs under one update lock, and the catch releases it too, so the lock stays balanced
// when a setter throws.
void TcxCustomButtonGroupProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomButtonGroupProperties*>(Source);
  if (!source) {
    TcxCustomGroupBoxProperties::Assign(Source);
    return;
  }
  LockUpdate();
  try {
    TcxCustomGroupBoxProperties::Assign(Source);
    SetColumns(source->Columns());
    FItems->Assign(source->Items());
    SetWordWrap(source->WordWrap());
  } catch (...) {
    UnlockUpdate(true);
    throw;
  }
  UnlockUpdate(true);
}

void TcxCustomButtonGroupProperties::SetColumns(int Value) {
  // The clamp comes before the comparison, so SetColumns(0) on a group with one column is no
  // change and signals nothing.
  Value = std::max(Value, 1);
  if (FColumns == Value) return;
  FColumns = Value;
  SignalChanged();
}

void TcxCustomButtonGroupProperties::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  SignalChanged();
}

TClass TcxCustomButtonGroupProperties::EditClass() { return TcxCustomButtonGroup::StaticClass(); }

TcxCustomEditProperties* TcxCustomButtonGroupProperties::CreatePreviewProperties() {
  // Both casts here are unchecked: the base must return button group properties, and the
  // collection their CreateItems makes must hold items derived from TcxCaptionItem.
  auto* preview = static_cast<TcxCustomButtonGroupProperties*>(TcxCustomGroupBoxProperties::CreatePreviewProperties());
  for (const char* caption : {"A", "B", "C"})
    static_cast<TcxCaptionItem*>(preview->Items()->Add())->SetCaption(caption);
  preview->SetColumns(3);
  return preview;
}

int TcxCustomButtonGroupProperties::SpecialFeatureFlags() { return TcxCustomGroupBoxProperties::SpecialFeatureFlags() | 2; }

// The two masks differ only in bit 0x20, which is set while there is at least one item.
int TcxCustomButtonGroupProperties::SupportedOperations() { return FItems->Count() > 0 ? 0x5AF : 0x58F; }

// ---- TcxGroupBoxButtonViewInfo ------------------------------------------------------------------------

void TcxGroupBoxButtonViewInfo::GlyphBounds(TcxCanvas*, const TSize& GlyphSize, TAlignment Alignment, bool,
                                            TRect& R) {
  // Half of the spare height goes above the glyph: Bounds from 10 to 30 with a glyph 13 high give
  // 10 + (20 - 13) / 2 = 13. A glyph 24 high gets an offset of -2 and reaches from 8 to 32, beyond
  // the item on both sides.
  const int top = Bounds.Top + (Bounds.Bottom - Bounds.Top - GlyphSize.cy) / 2;
  const int left = Alignment == taRightJustify ? Bounds.Left : Bounds.Right - GlyphSize.cx;
  R = TRect(left, top, left + GlyphSize.cx, top + GlyphSize.cy);
}

// ---- TcxButtonGroupViewInfo ---------------------------------------------------------------------------

TcxEditButtonViewInfoClass TcxButtonGroupViewInfo::EditButtonViewInfoClass() {
  // Item() casts to TcxGroupBoxButtonViewInfo without a check, so an override must create that
  // class or one derived from it.
  return [] { return static_cast<TcxEditButtonViewInfo*>(new TcxGroupBoxButtonViewInfo()); };
}

void TcxButtonGroupViewInfo::DrawEditButton(TcxCanvas* ACanvas, int Index) {
  TcxGroupBoxButtonViewInfo* item = Item(Index);
  TSize glyphSize;
  GetGlyphSize(glyphSize);
  TRect glyph;
  item->GlyphBounds(ACanvas, glyphSize, GlyphAlignment, PaintsValueDirectly, glyph);
  // When the value is painted directly, no item background is drawn, and the glyph and caption go
  // onto what the canvas already shows.
  if (!PaintsValueDirectly) {
    ACanvas->PushClipRegion();
    ACanvas->ClipToRect(item->Bounds);
    // An opaque glyph covers its own rectangle, so the background leaves that area out and it is
    // not painted twice. A transparent glyph needs the background beneath it.
    if (!IsButtonGlyphTransparent(item)) ACanvas->ExcludeRectFromClip(glyph);
    DrawBackgroundByKind(ACanvas, item->Bounds, true, item->Bounds);
    // The clip must be restored before the glyph is drawn, or the rectangle excluded above would
    // swallow it.
    ACanvas->PopClipRegion();
  }
  DrawButtonGlyph(ACanvas, item, glyph);
  DrawButtonCaption(ACanvas, item, glyph);
}

void TcxButtonGroupViewInfo::PaintBody(TcxCanvas* ACanvas) {
  TcxGroupBoxViewInfo::PaintBody(ACanvas);
  // A group drawn for a host (a grid cell) has no child buttons: its items are drawn here.
  if (IsInplace || !GroupBox()) PaintButtons(ACanvas);
}

// ---- TcxButtonGroupViewData ---------------------------------------------------------------------------

bool TcxButtonGroupViewData::UsesNativeButtons(TcxLookAndFeel* LookAndFeel) {
  return LookAndFeel->NativeStyle() && IsThemeClassAvailable(tciButton);
}

// Word wrap alone is not enough: without epoAutoHeight among the paint options the captions stay
// on a single line.
LibraryTextFlags TcxButtonGroupViewData::ButtonCaptionFlags() {
  return (PaintOptions() & epoAutoHeight) && GroupProperties()->WordWrap() ? cxWrappedButtonCaptionFlags
                                                                             : cxButtonCaptionFlags;
}

void TcxButtonGroupViewData::CalculateLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, int AButton,
                                             TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                             bool AIsMouseEvent) {
  TcxGroupBoxViewData::CalculateLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* info = static_cast<TcxButtonGroupViewInfo*>(AViewInfo);
  GetCaptionExtent(info->ItemCaptionExtent);
  info->CaptionFlags = ButtonCaptionFlags();
}

void TcxButtonGroupViewData::CalculateButtonViewInfos(TcxCanvas* ACanvas, const TRect&, const TPoint& P, int AButton,
                                                      TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                                      bool AIsMouseEvent) {
  auto* info = static_cast<TcxButtonGroupViewInfo*>(AViewInfo);
  const int count = GroupProperties()->Items()->Count();
  info->SetButtonCount(count);
  // An empty group stops here, after the view info has dropped its old buttons, because RowCount
  // may be asked only when there are items.
  if (count == 0) return;
  PrepareButtonViewInfos(info);
  // Positions come before states, because the mouse state of an item is worked out from its
  // Bounds.
  CalculateButtonPositions(ACanvas, info);
  // The mouse event flag arrives as KeepPressed, so the pressed item is remembered only across
  // recalculations caused by the mouse.
  CalculateItemStates(info, P, AButton, AShift, AIsMouseEvent);
}

void TcxButtonGroupViewData::PrepareButtonViewInfos(TcxButtonGroupViewInfo* AViewInfo) {
  TcxCustomButtonGroupProperties* properties = GroupProperties();
  TcxEditButtonStyle style;
  if (IsInplace) {
    style = ButtonStyleOfKind(EditStyle()->LookAndFeel()->Kind());
  } else {
    // An ultra-flat or Office 11 edit border decides the item style directly. With other borders
    // the style follows the frame the view info was given.
    const TcxEditBorderStyle border = EditStyle()->EditBorderStyle();
    if (border == ebsUltraFlat)
      style = btsUltraFlat;
    else if (border == ebsOffice11)
      style = btsOffice11;
    else
      style = ItemStyleOfBorder(AViewInfo->BorderStyle);
  }
  const int rows = properties->RowCount();
  for (int i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxGroupBoxButtonViewInfo* item = AViewInfo->Item(i);
    item->Data.Style = style;
    item->Caption = properties->Items()->ButtonItemAt(i)->Caption();
    item->Index = i;
    // Items fill one column before the next begins. With 5 items in 3 columns there are 2 rows, so
    // item 3 gets column 3 / 2 = 1 and row 3 % 2 = 1, and item 4 starts column 2 at row 0.
    item->Column = i / rows;
    item->Row = i % rows;
  }
}

void TcxButtonGroupViewData::CalculateButtonPositions(TcxCanvas* ACanvas, TcxButtonGroupViewInfo* AViewInfo) {
  TcxCustomButtonGroupProperties* properties = GroupProperties();
  TRect extent;
  ClientExtentWithButtons(ACanvas, AViewInfo, extent);
  TcxButtonGroupMetrics metrics;
  // The three numbers read below need no text or glyph measuring, so no canvas is passed. The
  // glyph and caption sizes in metrics must not be relied on here.
  GetButtonMetrics(false, nullptr, metrics);
  const int columns = properties->ColumnCount(), rows = properties->RowCount();
  for (int i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxGroupBoxButtonViewInfo* item = AViewInfo->Item(i);
    item->Bounds = ButtonGroupItemBounds(i, AViewInfo->Bounds, extent, columns, rows, metrics.ContentWidthAdjust,
                                         metrics.FirstColumnInset, metrics.ColumnSpacing);
    item->VisibleBounds = item->Bounds;
  }
}

void TcxButtonGroupViewData::CalculateItemStates(TcxButtonGroupViewInfo* AViewInfo, const TPoint& P, int AButton,
                                                 TShiftState AShift, bool KeepPressed) {
  AViewInfo->IsButtonUnderPressedMouse = false;
  // The old pressed index has to be read before the fields are reset below. MouseButtonState
  // receives it, or -1 when this is not a mouse event.
  const int pressedBefore = KeepPressed ? AViewInfo->PressedButton : -1;
  AViewInfo->PressedButton = -1;
  AViewInfo->SelectedButton = -1;
  const bool native = UsesNativeButtons(EditStyle()->LookAndFeel());
  const TcxEditButtonTransparency transparency = EditStyle()->ButtonTransparency();
  // With ebtInactive the items are transparent only while the editor is neither active nor hot, so
  // this has to be worked out again whenever that changes.
  const bool transparent = transparency == ebtAlways || (transparency == ebtInactive && !ActiveOrHot);
  for (int i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxGroupBoxButtonViewInfo* item = AViewInfo->Item(i);
    item->Data.NativeStyle = native;
    item->Data.Transparent = transparent;
    item->Data.BackgroundColor = AViewInfo->BackgroundColor;
    const TcxEditButtonState state =
        Enabled ? MouseButtonState(AViewInfo, i, item->Bounds, item->Data.State, P, AButton, AShift, pressedBefore)
                : ebsDisabled;
    item->Data.State = state;
    // Comes last because the descendant works from the item data, and state, transparency and
    // colour are complete only now.
    CalculateButtonNativeState(AViewInfo, item);
  }
}

// Works in three ways: an empty group takes the height of one text line, a negative requested
// width asks for the natural size, and a given width is kept while the height is worked out to
// suit it.
void TcxButtonGroupViewData::CalculateEditorSize(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TSize& Extent,
                                                 TSize& Minimum, const TcxEditSizeProperties& Request) {
  TcxCustomButtonGroupProperties* properties = GroupProperties();
  Minimum = TSize(0, 0);
  ACanvas->AssignFont(EditStyle()->DisplayFont());
  const int cv = ContentMarginsTotal().cy;
  // The sample text has a capital and a descender, so this is the height of a full line plus the
  // content margins. It is the least height of a row in each case below.
  const int h0 = ACanvas->MeasureTextHeight("Zg") + cv;
  const int count = properties->Items()->Count();
  if (count == 0) {
    Extent = TSize(Request.Width >= 0 ? Request.Width : 0, h0);
    return;
  }
  TcxButtonGroupMetrics m;
  GetButtonMetrics(Request.Width >= 0, ACanvas, m);
  const int columns = properties->ColumnCount(), rows = properties->RowCount();
  if (Request.Width < 0) {
    int widest = 0;
    for (int i = 0; i < count; ++i) {
      // The rectangle is far larger than a caption needs, so the measured width is the natural
      // one. The single-line flags are used even with word wrap on, since there is no width to
      // wrap at.
      TRect r(0, 0, cxMaxEditBound / 2, cxMaxEditBound / 2);
      ACanvas->CalcTextRect(properties->Items()->ButtonItemAt(i)->Caption(), r, cxButtonCaptionFlags);
      widest = std::max(widest, r.Right - r.Left);
    }
    // With a widest caption of 40, CaptionWidthAdd 6, GlyphWidth 13, three columns, ColumnSpacing
    // 5 and HorizontalMargins 8, the width is 59 * 3 + 10 + 8 = 195. Each column is as wide as the
    // widest caption needs.
    Extent = TSize((widest + m.CaptionWidthAdd + m.GlyphWidth) * columns + (columns - 1) * m.ColumnSpacing +
                       m.HorizontalMargins,
                   std::max(m.GlyphHeight, h0) * rows);
    return;
  }
  const TRect& margins = ContentOffsets.Margins;
  // The width left for a caption in one column. A width of 200 with margins of 2 on each side, no
  // adjustment, three columns and a spacing of 5 gives 186 / 3 = 62, less a glyph of 13 and a gap
  // of 4, so 45. The lower limit of 1 keeps the measuring rectangle valid in a very narrow editor.
  const int cw = std::max(1, (Request.Width - margins.Left - margins.Right + m.ItemWidthAdjust -
                              (columns - 1) * m.ColumnSpacing) / columns - m.GlyphWidth - m.GlyphTextGap);
  // Must be set before ButtonCaptionFlags is called below, which picks the wrapping flags only
  // with this option. It is not cleared again here.
  PaintFlags |= epoAutoHeight;
  int rowHeight = h0;
  if (properties->WordWrap()) {
    // Only the height is wanted, so the text is measured from the top instead of being centred in
    // the tall rectangle.
    const LibraryTextFlags flags = (ButtonCaptionFlags() & ~ltfCenterVert) | ltfAlignTop;
    for (int i = 0; i < count; ++i) {
      const String& caption = properties->Items()->ButtonItemAt(i)->Caption();
      if (caption.empty()) continue;
      TRect r(0, 0, cw, cxMaxEditBound / 2);
      ACanvas->CalcTextRect(caption, r, flags);
      // The tallest caption sets the height of every row: if one wrapped caption needs 34, three
      // rows take 102 even when the others need 17. Empty captions are skipped and leave the
      // one-line minimum.
      rowHeight = std::max(rowHeight, r.Bottom - r.Top + cv);
    }
  }
  int height = rowHeight * rows;
  // Outside a host, the space the group box keeps above and below its items is added. In place,
  // the rows make up the whole height.
  if (!IsInplace) {
    TRect extent;
    ClientExtentWithButtons(ACanvas, AViewInfo, extent);
    height += extent.Top + extent.Bottom;
  }
  Extent = TSize(Request.Width, height);
}

// ---- TcxCustomButtonGroup -----------------------------------------------------------------------------

TcxCustomButtonGroup::TcxCustomButtonGroup(TComponent* AOwner)
    : TcxCustomButtonGroup(AOwner, TcxCustomEditClasses{TcxCustomButtonGroupProperties::StaticClass(), nullptr,
                                                        EditDataBindingClassOf<TcxEditDataBinding>()}) {}

TcxCustomButtonGroup::TcxCustomButtonGroup(TComponent* AOwner, const TcxCustomEditClasses& Classes)
    : TcxCustomGroupBox(AOwner, Classes) {
  Construct();
}

void TcxCustomButtonGroup::Construct() {
  // The qualified name calls the TcxCustomEdit version directly and passes by any override.
  TcxCustomEdit::SetAutoSize(false);
  SetTabStop(true);
  // Cleared last. Until then ContainerStyleChanged leaves the buttons alone, because synchronizing
  // could call CreateButton, which is pure virtual while this constructor runs.
  FConstructing = false;
}

TcxCustomButtonGroup::~TcxCustomButtonGroup() {
  Destroying();
  // The buttons are deleted while FButtons still exists, since each one takes itself off that list
  // as it goes.
  TcxCustomButtonGroup::SetButtonCount(0);
  FButtons.clear();
}

int TcxCustomButtonGroup::IndexOfButton(TWinControl* Button) const {
  auto it = std::find(FButtons.begin(), FButtons.end(), Button);
  return it == FButtons.end() ? -1 : static_cast<int>(it - FButtons.begin());
}

// Only takes the button off the list and does not delete it. Later buttons move down one index,
// and a button that is not listed changes nothing.
void TcxCustomButtonGroup::RemoveButton(TWinControl* Button) { std::erase(FButtons, Button); }

int TcxCustomButtonGroup::FocusedButtonIndex() {
  // Buttons and items can differ in number while a change to the collection is under way, so only
  // indexes valid in both are looked at.
  const int count = std::min(ButtonCount(), ActiveGroupProperties()->Items()->Count());
  for (int i = 0; i < count; ++i)
    if (Button(i)->Focused()) return i;
  return -1;
}

void TcxCustomButtonGroup::SetButtonCount(int Count) {
  TcxButtonGroupItems* items = ActiveGroupProperties()->Items();
  // While the collection reports a change, Count is ignored and only the affected button is
  // created or deleted. Deleting by the item's index keeps the other buttons with their items,
  // where trimming from the end would shift them.
  if (items->IsNotifying()) {
    switch (items->ChangedItemOperation()) {
      case bgioAdded: InitializeButton(CreateButton()); break;
      case bgioDeleted:
        if (items->ChangedItemIndex() >= 0 && items->ChangedItemIndex() < ButtonCount())
          delete Button(items->ChangedItemIndex());
        break;
      default: break;
    }
    return;
  }
  Count = std::max(Count, 0);
  if (Count == ButtonCount()) return;
  // Alignment is held back while buttons come and go, and both exits must release it. The loops
  // test ButtonCount(), so they end only if a new button enters through AddButton and a deleted
  // one leaves through RemoveButton.
  DisableAlign();
  try {
    while (ButtonCount() > Count) delete FButtons.back();
    while (ButtonCount() < Count) InitializeButton(CreateButton());
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
}

void TcxCustomButtonGroup::InitializeButton(TWinControl* B) {
  B->SetParentShowHint(false);
  B->SetParent(this);
  // The handlers bound here capture this group, so a button must not outlive it. The destructor
  // sees to that by deleting the buttons.
  B->OnDragDrop = [this](TObject* Sender, TObject* Source, int X, int Y) { ButtonDragDrop(Sender, Source, X, Y); };
  B->OnDragOver = [this](TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    ButtonDragOver(Sender, Source, X, Y, State, Accept);
  };
  // Key is passed on by reference, so a key the group sets to 0 is consumed for the button as
  // well.
  B->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) { KeyDown(Key, Shift); };
  B->OnKeyPress = [this](TObject*, TChar& Key) { KeyPress(Key); };
  B->OnKeyUp = [this](TObject*, WORD& Key, TShiftState Shift) { KeyUp(Key, Shift); };
  B->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    ButtonMouseDown(Sender, Button, Shift, X, Y);
  };
  B->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) { ButtonMouseMove(Sender, Shift, X, Y); };
  B->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    ButtonMouseUp(Sender, Button, Shift, X, Y);
  };
  B->OnMouseWheel = [](TObject*, TShiftState, int, POINT, bool& Handled) { Handled = false; };
}

void TcxCustomButtonGroup::ButtonDragDrop(TObject* Sender, TObject* Source, int X, int Y) {
  auto* b = static_cast<TControl*>(Sender);
  // X and Y are relative to the button, and adding its position gives group coordinates: a drop at
  // (5, 3) on a button at (20, 40) becomes (25, 43). The other forwarded drag and mouse events are
  // shifted in the same way.
  DragDrop(Source, X + b->Left(), Y + b->Top());
}

void TcxCustomButtonGroup::ButtonDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                                          bool& Accept) {
  auto* b = static_cast<TControl*>(Sender);
  DragOver(Source, X + b->Left(), Y + b->Top(), State, Accept);
}

void TcxCustomButtonGroup::ButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  auto* b = static_cast<TControl*>(Sender);
  // The press belongs to the button: the group must not take the focus from it.
  SetInnerClick(true);
  try {
    MouseDown(Button, Shift, X + b->Left(), Y + b->Top());
  } catch (...) {
    // Without this reset, an exception in a mouse handler would leave later clicks on the group
    // itself marked as inner ones.
    SetInnerClick(false);
    throw;
  }
  SetInnerClick(false);
}

void TcxCustomButtonGroup::ButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  auto* b = static_cast<TControl*>(Sender);
  MouseMove(Shift, X + b->Left(), Y + b->Top());
}

void TcxCustomButtonGroup::ButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  auto* b = static_cast<TControl*>(Sender);
  MouseUp(Button, Shift, X + b->Left(), Y + b->Top());
}

void TcxCustomButtonGroup::ArrangeButtons() {
  TcxButtonGroupViewInfo* info = ButtonGroupViewInfo();
  // The view info may have been calculated for another number of items than there are buttons now,
  // and the smaller count keeps both lookups in range.
  const int count = std::min(ButtonCount(), info->ButtonCount());
  for (int i = 0; i < count; ++i) {
    const TRect& r = info->Item(i)->Bounds;
    Button(i)->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  }
}

void TcxCustomButtonGroup::UpdateButtonsStyle() {
  const TColor color = BackgroundColor();
  for (TWinControl* b : FButtons) b->SetColor(color);
}

void TcxCustomButtonGroup::SynchronizeButtons() {
  TcxButtonGroupItems* items = ActiveGroupProperties()->Items();
  // The count is settled first, so that the enabled state, colour and cursor set below also reach
  // buttons created by this call.
  SetButtonCount(items->Count());
  RefreshStateAtCursor(false);
  const int count = std::min(ButtonCount(), items->Count());
  // A button needs both the group and its own item enabled. An item disabled by itself therefore
  // stays disabled when the group is enabled again.
  for (int i = 0; i < count; ++i) Button(i)->SetEnabled(Enabled() && items->ButtonItemAt(i)->Enabled());
  UpdateButtonsStyle();
  for (TWinControl* b : FButtons) b->SetCursor(Cursor());
}

void TcxCustomButtonGroup::ContainerStyleChanged(TObject* Sender) {
  TcxCustomGroupBox::ContainerStyleChanged(Sender);
  if (!FConstructing) SynchronizeButtons();
}

void TcxCustomButtonGroup::PropertiesChanged(TObject* Sender) {
  // During loading the items may be incomplete, so the buttons are left alone and ReadState
  // synchronizes them once at the end. Otherwise they are updated before the base class handles
  // the change.
  if (!ComponentState().Contains(csReading)) SynchronizeButtons();
  TcxCustomGroupBox::PropertiesChanged(Sender);
}

void TcxCustomButtonGroup::ReadState(TReader* Reader) {
  TcxCustomGroupBox::ReadState(Reader);
  SynchronizeButtons();
  RefreshDisplayText();
}

void TcxCustomButtonGroup::CreateWnd() {
  TcxCustomGroupBox::CreateWnd();
  SynchronizeButtons();
  RefreshDisplayText();
}

bool TcxCustomButtonGroup::ApplyState(const TPoint& Point, int Button, TShiftState Shift, bool MouseEvent) {
  const bool result = TcxCustomGroupBox::ApplyState(Point, Button, Shift, MouseEvent);
  // Must follow the base call, which updates the view info whose item bounds are copied to the
  // buttons here.
  ArrangeButtons();
  return result;
}

// Focus on a child button counts as focus on the group, so moving between two buttons does not
// look like leaving the editor.
bool TcxCustomButtonGroup::Focused() {
  if (TcxCustomGroupBox::Focused()) return true;
  if (FConstructing) return false;
  for (TWinControl* b : FButtons)
    if (b->Focused()) return true;
  return false;
}

bool TcxCustomButtonGroup::SkipsButtonPainting(HDC DC) {
  for (int i = 0; i < ButtonCount(); ++i)
    if (GetButtonDC(i) == DC) return true;
  return false;
}

void TcxCustomButtonGroup::GetTabOrderList(TControlList& List) {
  // The buttons are reached through the group, never as children of their own.
  if (IsInPlace() && Visible()) std::erase(List, static_cast<TControl*>(Parent()));
}

void TcxCustomButtonGroup::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
      // The base class handles the change first, and then the buttons take over the group's new
      // enabled state.
      TcxCustomGroupBox::WndProc(Message);
      SynchronizeButtons();
      return;
    case CM_CURSORCHANGED:
      SynchronizeButtons();
      return;
    default:
      break;
  }
  TcxCustomGroupBox::WndProc(Message);
}

void TcxCustomButtonGroup::FocusButtonByKey(int FocusedIndex, WORD& Key) {
  const int target =
      ButtonGroupArrowTarget(FocusedIndex, Key, ButtonCount(), ActiveGroupProperties()->RowCount());
  // A disabled target ends the step: the search does not go on to the next button, and Key keeps
  // its value for the base class.
  if (target < 0 || !Button(target)->Enabled()) return;
  Button(target)->SetFocus();
  Key = 0;
}

void TcxCustomButtonGroup::EditKeyDown(WORD& Key, TShiftState Shift) {
  const int focused = FocusedButtonIndex();
  // Without a focused item button there is no place to step from, and the key is not passed to the
  // base class either.
  if (focused < 0) return;
  if (Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) FocusButtonByKey(focused, Key);
  // After a successful arrow step the base class sees Key as 0, so it does not act on the arrow a
  // second time.
  TcxCustomGroupBox::EditKeyDown(Key, Shift);
}

// Activates the editor in place and repeats the mouse action on the button under the pointer, so
// that one click can both open the editor and reach an item.
void TcxCustomButtonGroup::ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& AEditData) {
  ActivateInplace(AEditData);
  POINT p{X, Y};
  // The point is given in the parent's coordinates, while the item bounds are in the group's, so
  // it is converted by way of the screen.
  if (Parent()) p = ScreenToClient(Parent()->ClientToScreen(p));
  TcxButtonGroupViewInfo* info = ButtonGroupViewInfo();
  const int count = std::min(ButtonCount(), info->ButtonCount());
  for (int i = 0; i < count; ++i) {
    const TRect& r = info->Item(i)->Bounds;
    if (!RectContainsPoint(r, TPoint(p.x, p.y))) continue;
    // The messages carry the middle of the button in its own coordinates, not the real point: an
    // item of 60 by 20 gives (30, 10).
    const TPoint centre((r.Right - r.Left) / 2, (r.Bottom - r.Top) / 2);
    // If the left button is still down, the press is repeated after a plain move. If it is already
    // up, only the release is sent.
    if (Shift.Contains(ssLeft)) {
      SendMouseMessageTo(Button(i), WM_MOUSEMOVE, TShiftState(), centre);
      SendMouseMessageTo(Button(i), WM_LBUTTONDOWN, Shift, centre);
    } else {
      SendMouseMessageTo(Button(i), WM_LBUTTONUP, Shift, centre);
    }
    return;
  }
}
