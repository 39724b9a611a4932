/*
 * Holds the state behind a row of tabs and the overridable steps through which a derived control
 * attaches pages to it. The control owns the tab collection, the layout, the painter, the image
 * wrapper and the slants, and the accessors lend them out without giving up ownership. Tabs are
 * addressed in two numberings: an Index into the whole collection, and a visible position that
 * counts only the visible tabs. The selection is kept in both, while the hot, pressed and focused
 * tabs are kept as visible positions only. A value from one numbering has to be converted before
 * it is used in the other.
 */
#pragma once
// The tab control: an ordered list of tabs with one selected, hot, pressed and focused tab, mouse,
// keyboard and accelerator input turned into selection, and every drawing and measure handed to
// its painter. The page control is built on it.
#include <array>
#include <functional>
#include <memory>

#include "platform/classes/Menus.h"
#include "ui/controls/Control.h"
#include "ui/pages/PCImageList.h"
#include "ui/pages/PCPainter.h"
#include "ui/pages/TabLayout.h"
#include "ui/pages/Tabs.h"

class TcxTimer;

// The go menu: the enabled visible tabs, the current one checked; a choice hands its tab's Index
// to OnTabChosen.
class TcxPCGoDialog : public TPopupMenu {
  VW_CLASS(TcxPCGoDialog, TPopupMenu)
 public:
  // Passing AOwner to the base makes the menu a component of that owner, which frees it when the
  // owner is destroyed.
  explicit TcxPCGoDialog(TComponent* AOwner) : TPopupMenu(AOwner) {}
  TEvent<void(int TabIndex)> OnTabChosen;
};
// Declared ahead of the class because the drawing event types below take a pointer to the control.
class TcxCustomTabControl;

using TcxPCCanCloseEvent = TEvent<void(TObject* Sender, bool& ACanClose)>;
using TcxDrawTabEvent = TEvent<void(TcxCustomTabControl* AControl, TcxTab* ATab, bool& DefaultDraw)>;
using TcxDrawTabExEvent = TEvent<void(TcxCustomTabControl* AControl, TcxTab* ATab, TFont* Font)>;
using TcxGetTabImageEvent = TEvent<void(TObject* Sender, int TabIndex, int& ImageIndex)>;
using TcxTabChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;

// Parameter and member names tell the two numberings apart: TabVisibleIndex is a position in the
// visible list, TabIndex is a place in the full collection. Mixing them works as long as no tab is
// hidden and picks the wrong tab as soon as one is.
class TcxCustomTabControl : public TcxControl {
  VW_CLASS(TcxCustomTabControl, TcxControl)
 public:
  explicit TcxCustomTabControl(TComponent* AOwner);
  ~TcxCustomTabControl() override;

  // ---- properties ----
  bool Focusable() const { return FFocusable; }
  void SetFocusable(bool Value);
  bool HideTabs() const { return FHideTabs; }
  void SetHideTabs(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  int ImageBorder() const { return FImageBorder; }
  void SetImageBorder(int Value);
  TCustomImageList* Images() const { return FTabImages->BaseImageList(); }
  // The image list is kept in the wrapper and not in a field of the control, so the getter and the
  // setter both go through FTabImages and cannot disagree.
  void SetImages(TCustomImageList* Value) { FTabImages->SetBaseImageList(Value); }
  int MaxRotatedTabWidth() const { return FMaxRotatedTabWidth; }
  void SetMaxRotatedTabWidth(int Value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  TcxPCNavigatorPosition NavigatorPosition() const { return FNavigatorPosition; }
  void SetNavigatorPosition(TcxPCNavigatorPosition Value);
  TcxPCOptions Options() const { return FOptions; }
  void SetOptions(TcxPCOptions Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  bool RaggedRight() const { return FRaggedRight; }
  void SetRaggedRight(bool Value);
  bool Rotate() const { return FRotate; }
  // Raises "<style> style does not support rotation of tabs" for a style that cannot.
  void SetRotate(bool Value);
  bool ScrollOpposite() const { return FScrollOpposite; }
  void SetScrollOpposite(bool Value);
  bool ShowFrame() const { return FShowFrame; }
  void SetShowFrame(bool Value);
  // 0 follows the look-and-feel; an ID no style has is ignored.
  TcxPCStyleID Style() const { return FStyle; }
  void SetStyle(TcxPCStyleID Value);
  std::int16_t TabHeight() const { return FTabHeight; }
  // The value is 16 bits wide, as it is for SetTabWidth. A larger int is narrowed before the
  // setter sees it: 40000 arrives as -25536.
  void SetTabHeight(std::int16_t Value);
  TcxTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TcxTabPosition Value);
  TcxTabSlants* TabSlants() const { return FTabSlants.get(); }
  // Assigns into the slants object the control already owns. Value stays with the caller, and a
  // pointer obtained earlier from TabSlants() remains good.
  void SetTabSlants(TcxTabSlants* Value) { FTabSlants->Assign(Value); }
  std::int16_t TabWidth() const { return FTabWidth; }
  void SetTabWidth(std::int16_t Value);

  TcxTabs* Tabs() const { return FTabs.get(); }
  // Takes any string list and assigns it to the existing collection, so the collection object
  // itself is not replaced and the caller keeps Value.
  void SetTabs(TStrings* Value) { FTabs->Assign(Value); }
  int TabIndex() const { return FTabIndex; }
  void SetTabIndex(int Value);
  int SelectedTabVisibleIndex() const { return FSelectedTabVisibleIndex; }
  int HotTabVisibleIndex() const { return FHotTabVisibleIndex; }
  int PressedTabVisibleIndex() const { return FPressedTabVisibleIndex; }
  int FocusedTabVisibleIndex() const { return FFocusedTabVisibleIndex; }
  void SetFocusedTabVisibleIndex(int Value);
  int MouseDownTabVisibleIndex() const { return FMouseDownTabVisibleIndex; }
  bool MultiSelectMode() const { return FMultiSelectMode; }
  int ChangeEventLock() const { return FChangeEventLock; }
  // The lock is a count, so locked sections can be nested and each needs its own unlock. After two
  // locks and one unlock the count is 1 and change events are still locked.
  void LockChangeEvents() { ++FChangeEventLock; }
  // Stops at zero: one unlock too many gives max(0 - 1, 0) = 0, so the next lock still counts from
  // 0 to 1 and takes effect.
  void UnlockChangeEvents() { FChangeEventLock = std::max(FChangeEventLock - 1, 0); }
  // Loading counts as locked without touching the counter, so ChangeEventLock() can be 0 while
  // this returns true. Ask this method, not the counter, before raising a change event.
  bool ChangeEventsLocked() { return FChangeEventLock > 0 || ComponentState().Contains(csLoading); }

  // Points at a member held by value: it lives exactly as long as the control and must not be
  // deleted by the caller.
  TcxTabLayout* Layout() { return &FLayout; }
  TcxPCCustomPainter* Painter() const { return FPainter.get(); }
  TcxPCImageList* TabImages() const { return FTabImages.get(); }
  TcxPCNavigatorButtonState NavigatorButtonState(TcxPCNavigatorButton Button) const {
    // The button's own value is the array index, so it has to lie in 0 to 3; nothing is checked
    // here.
    return FNavigatorButtonStates[Button];
  }
  bool GoDialogShowing() const { return FGoDialogShowing; }
  // Nil at design time.
  TcxPCGoDialog* GoDialog() const { return FGoDialog; }

  // The visible position under a point, -1 when none.
  int TabAtPos(int X, int Y);
  // Worked out anew on each call from position, rotation and options, so no cached direction has
  // to be refreshed when one of the three changes. RowRunsInReverse follows the same pattern.
  int TabTextDirection() const { return cxPCTabTextDirection(FTabPosition, FRotate, FOptions); }
  bool RowRunsInReverse() const { return cxPCRowRunsInReverse(FTabPosition, FRotate, FOptions); }
  // The width of a caption measured with the tab's prepared font on the shared screen canvas.
  int MeasureTabCaptionWidth(TcxTab* Tab);
  // Scrolls the row one tab with a scroll arrow (nothing when the arrow is disabled).
  void ScrollWithButton(TcxPCNavigatorButton Button);
  void ChooseDefaultStyle();
  // The rectangle the pages are aligned in.
  TRect PageClientRect();
  // The page client rectangle a form description stored, valid once its top was read.
  TRect StoredClientRect() const { return FStoredClientRect; }
  bool StoredClientRectValid() const { return FStoredClientRectValid; }

  TNotifyEvent OnChange;
  // The handler answers by writing to the reference parameter, as it does for OnTabChanging. The
  // code that raises the event must set the flag beforehand, since a handler may leave it
  // untouched.
  TcxPCCanCloseEvent OnCanClose;
  TcxDrawTabEvent OnDrawTab;
  TcxDrawTabExEvent OnDrawTabEx;
  // ImageIndex is passed by reference, so a handler can replace the image of the tab at TabIndex.
  TcxGetTabImageEvent OnGetImageIndex;
  TcxTabChangingEvent OnTabChanging;

  // ---- the operations the page control overrides, in their order ----
  virtual void TabClicked(int TabVisibleIndex, TShiftState Shift);
  virtual void TabPainted(TcxCanvas* ACanvas, TcxTab* Tab, const TcxPCTabImageAndTextData& Data);
  virtual bool CanCloseTab();
  virtual void CloseSelectedTab();
  virtual bool SelectTabByAccelerator(unsigned Key);
  virtual bool IsTabSelectableByAccelerator(int TabIndex);
  virtual void ShowGoDialog();
  // Does nothing here; it holds its place in the ordered run of overridable operations.
  virtual void ReservedHook() {}
  // Returns a plain TControl, as TabPage does, so this class needs no knowledge of the page type a
  // derived control uses.
  virtual TControl* DisplayedPage();
  virtual int TabImageIndex(int TabIndex);
  virtual TControl* TabPage(int TabIndex);
  // Receives an Index, which is what the go menu hands out, and not a visible position.
  virtual void GoDialogTabChosen(int TabIndex);
  virtual void ImagesChanged();
  // Key comes by reference, so an override can change what the caller sees afterwards, besides
  // reporting through the result whether it handled the key.
  virtual bool HandleNavigationKey(win::WORD& Key, TShiftState Shift);
  virtual void PrepareTabFont(TcxTab* Tab, TcxCanvas* ACanvas);
  virtual bool RequiresVisibleSelection();
  // Selection questions and announcements, and the relayout.
  virtual bool CanChangeTab(int NewTabIndex);
  virtual void TabChanged();
  virtual void Relayout();

  // ---- TcxControl ----
  void EraseBackground(win::HDC DC) override;
  bool CanFocusOnClick() override;
  bool HandlesSystemErase() override { return false; }
  bool InvalidatesChildren() override;
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues ChangedValues) override;
  // The row is scrolled with the navigator's arrow buttons, so the inherited scroll bars are not
  // wanted.
  bool UsesInternalScrollBars() override { return false; }
  void NotifyFocusChanged() override;
  bool CanFocus() override;
  void WndProc(TMessage& Message) override;

  // Tab-control state that the tabs and the layout ask for.
  void RepaintTab(int TabVisibleIndex, TcxPCTabPropertyChanged Kind);
  void UpdateHotTrack();

 protected:
  // The selection cleared without any event, as a removed page leaves it.
  void ClearTabIndexSilently();
  void Paint() override;
  void Loaded() override;
  void DefineProperties(TFiler* Filer) override;
  void ChangeScale(int M, int D) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Resize() override;
  void AdjustClientRect(win::RECT& Rect) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, win::POINT MousePos) override;
  void KeyDown(win::WORD& Key, TShiftState Shift) override;
  void CMDialogKey(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMParentColorChanged(TMessage& Message) override;

 private:
  // Only declared here, which keeps its definition out of the header. Because FView is a
  // unique_ptr to this incomplete type, the control's constructor and destructor must be defined
  // where TView is complete; an inline or defaulted destructor in this class would not compile.
  class TView;
  friend class TView;

  void DeriveSelectedTabVisibleIndex();
  void ResetIndicesForLayout(int VisibleCount);
  void NavigatorButtonsChanged(TcxPCNavigatorButtons Old, TcxPCNavigatorButtons New);
  void SetNavigatorButtonState(TcxPCNavigatorButton Button, TcxPCNavigatorButtonState State);
  bool NavigatorButtonEnabled(TcxPCNavigatorButton Button);
  void UpdateNavigatorButtonsEnabled();
  // Takes an int and not the button type so that -1 can stand for no button, as in
  // FHotNavigatorButton.
  void SetHotNavigatorButton(int Button);
  void SetHotTab(int TabVisibleIndex);
  void SetPressedTab(int TabVisibleIndex);
  void NavigatorButtonDown(TcxPCNavigatorButton Button);
  void NavigatorButtonUp(TcxPCNavigatorButton Button);
  void ReleasePressedNavigatorButton();
  void NavigatorTimerTick();
  void ResetNavigatorAfterGoDialog(int TabIndex);
  void SelectTabFromMouse(int TabVisibleIndex, bool Ctrl);
  void ApplyStyle(TcxPCStyleID Value);
  void SetSelectedTabs(bool Value);
  // Looks the tab up in the visible list and passes the position on unchecked, so rule out -1
  // before calling.
  TcxTab* VisibleTab(int TabVisibleIndex) { return FTabs->VisibleTabs()->GetTab(TabVisibleIndex); }
  int VisibleCount() const { return FTabs->VisibleCount(); }
  void ReadClientRect(TReader* Reader, int Side);
  void WriteClientRect(TWriter* Writer, int Side);

  // Members are destroyed in reverse order of declaration. Unless the destructor releases
  // something sooner, the painter goes before the layout, the layout before the tabs, and the view
  // last; reordering these fields changes that.
  std::unique_ptr<TView> FView;
  std::unique_ptr<TcxTabs> FTabs;
  TcxTabLayout FLayout;
  std::unique_ptr<TcxPCCustomPainter> FPainter;
  std::unique_ptr<TcxPCImageList> FTabImages;
  std::unique_ptr<TcxTabSlants> FTabSlants;
  // This and FGoDialog are plain pointers, so destroying the members does not free the objects
  // behind them.
  TcxTimer* FNavigatorTimer = nullptr;
  TcxPCGoDialog* FGoDialog = nullptr;

  bool FFocusable = true;
  bool FHideTabs = false;
  bool FHotTrack = false;
  int FImageBorder = 0;
  int FMaxRotatedTabWidth = 0;
  bool FMultiLine = false;
  TcxPCNavigatorPosition FNavigatorPosition = npRightTop;
  TcxPCOptions FOptions = cxPCDefaultOptions;
  bool FOwnerDraw = false;
  bool FRaggedRight = false;
  bool FRotate = false;
  bool FScrollOpposite = false;
  bool FShowFrame = false;
  TcxPCStyleID FStyle = cxPCDefaultStyle;
  std::int16_t FTabHeight = 0;
  TcxTabPosition FTabPosition = tpTop;
  std::int16_t FTabWidth = 0;

  // The selection as an Index, -1 for none. FSelectedTabVisibleIndex is the same selection as a
  // visible position and has to be derived again when visibility changes: with tab 2 of three
  // selected, hiding tab 0 leaves this at 2 and moves the visible position from 2 to 1.
  int FTabIndex = -1;
  int FLoadedTabIndex = -1;
  bool FTabIndexStored = false;
  int FSelectedTabVisibleIndex = -1;
  // This and the next three are visible positions with -1 for none. They go stale when the visible
  // list changes, because the same number may then mean another tab or lie past the end.
  int FHotTabVisibleIndex = -1;
  int FPressedTabVisibleIndex = -1;
  int FFocusedTabVisibleIndex = -1;
  int FMouseDownTabVisibleIndex = -1;
  bool FMultiSelectMode = false;
  int FChangeEventLock = 0;
  bool FInLayout = false;

  // One state per navigator button, indexed by the button. The empty braces give all four entries
  // a defined zero value from the start.
  std::array<TcxPCNavigatorButtonState, 4> FNavigatorButtonStates{};
  int FHotNavigatorButton = -1;
  int FPressedNavigatorButton = -1;
  bool FGoDialogShowing = false;
  bool FGoDialogClosedByClick = false;

  TRect FStoredClientRect;
  // Test this before using the rectangle, which has no value of its own that marks it as unread.
  bool FStoredClientRectValid = false;
};
