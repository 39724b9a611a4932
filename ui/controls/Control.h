/*
 * Defines what a self-drawing windowed control shares with its descendants. Window messages enter
 * through WndProc and Dispatch, the protected overrides take the platform's calls, and the public
 * virtual operations are the questions and steps a descendant can answer differently. These work
 * on common state: the drag-and-drop state and object, the mouse flags, the internal bars and the
 * scroll bar lock count. The inline getters only read that state, and several inline setters only
 * store a value, so no repaint or recalculation follows from calling them.
 */
#pragma once
// The base of every windowed library control that draws itself: a library canvas, a look-and-feel
// that picks the painter, an optional painter-drawn border, internal scroll bars with a size grip,
// its own drag-and-drop, middle-button panning, focus on click, wheel scrolling and a popup menu
// that may be one of the library's own. Descendants shape it through its virtual operations.
#include <memory>
#include <vector>

#include "platform/classes/Controls.h"
#include "platform/classes/StdCtrls.h"
#include "ui/controls/DragAndDrop.h"
#include "ui/controls/InternalScrollBars.h"
#include "ui/controls/SettingsController.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/painters/LookAndFeel.h"
#include "ui/foundation/painters/Painters.h"
#include "ui/foundation/text/ResourceStrings.h"

enum TcxControlBorder { cbNone, cbSingle };
// Three states instead of a flag, so that a drag being started can be told apart from one already
// running. A control begins at ddsNone.
enum TcxDragAndDropState { ddsNone, ddsStarting, ddsInProcess };
VW_ENUM(TcxDirection, dirNone, dirLeft, dirRight, dirUp, dirDown)
VW_ENUM(TcxWantedKey, wkAllKeys, wkArrows, wkChars, wkTab)
using TcxWantedKeys = TSet<TcxWantedKey>;

// Told when a control's font changes.
class IcxFontListener : public IInterface {
 public:
  virtual void FontChanged(TObject* Sender, TFont* Font) = 0;
};

// Lets outside code ask an object for its look-and-feel without knowing the object's class.
class IcxLookAndFeelProvider : public IInterface {
 public:
  virtual TcxLookAndFeel* ProvidedLookAndFeel() = 0;
};

// The canvases, look-and-feel and drag images sit in smart pointers and go with the control. The
// menu, scroll bars, size grip, capture object, drag object and font listeners are plain pointers,
// so the member declarations alone neither free them nor notice when they die.
class TcxControl : public TCustomControl, public IcxStringTableListener, public IcxLookAndFeelProvider {
  VW_CLASS(TcxControl, TCustomControl)
 public:
  explicit TcxControl(TComponent* AOwner);
  // Once this destructor and the member destructors are done, the platform base is torn down with
  // the virtual calls reaching its own versions. Whatever needs this class's parts has to be
  // finished before then.
  ~TcxControl() override;

 protected:
  // For a control whose UsesInternalScrollBars says no from the start: while the base is made the
  // question reaches TcxControl's own answer, yes, and the bars would be made only to be destroyed
  // when the window is (or never, for a window never shown).
  struct TcxNoInternalScrollBars {};
  // The tag is an empty struct that only selects this overload and carries no setting to later
  // code. A descendant that passes it still has to override UsesInternalScrollBars, because
  // TcxControl's own answer stays yes.
  TcxControl(TComponent* AOwner, TcxNoInternalScrollBars);

 public:

  // ---- properties --------------------------------------------------------------------------------
  // Made when first asked for, with the canvas it wraps: a control of a window never shown
  // paints and measures nothing.
  TcxCanvas* Canvas() const;
  // Can be null, unlike Canvas(), because nothing is created here. The control keeps ownership, so
  // callers must not delete the result.
  TcxCanvas* ActiveCanvas() const { return FActiveCanvas.get(); }
  TcxControlBorder BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TcxControlBorder Value);
  // The control's own settings object. CurrentLookAndFeel is virtual and may name a different one,
  // so the two are not interchangeable in a descendant.
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  // Copies the given object's values into the control's own.
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  // Returns whatever menu component is held, including one of the library's. For such a menu this
  // gives the component while ReadPopupMenu, limited to TPopupMenu, does not, so testing the wrong
  // one misses it.
  TComponent* PopupMenu() const { return FPopupMenu; }
  // Takes nil, a TPopupMenu or a component with IcxPopupMenuSupport; anything else reads nil.
  void WritePopupMenu(TComponent* Value);
  // The class library's question: only a TPopupMenu, so it never shows one of the library's.
  TPopupMenu* ReadPopupMenu() const;
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TcxWantedKeys Keys() const { return FKeys; }
  // Replaces the whole set. To add wkTab to a control that already has wkArrows, pass a set
  // holding both.
  void SetKeys(TcxWantedKeys Value) { FKeys = Value; }
  bool FocusOnClick() const { return FFocusOnClick; }
  void SetFocusOnClick(bool Value) { FFocusOnClick = Value; }
  TCursor DefaultCursor() const { return FDefaultCursor; }
  TRect ExplicitBounds() const { return FExplicitBounds; }
  // Only records the rectangle; the control is not moved or resized by this call.
  void SetExplicitBounds(const TRect& Value) { FExplicitBounds = Value; }
  TcxDragAndDropState DragAndDropState() const { return FDragAndDropState; }
  void SetDragAndDropState(TcxDragAndDropState Value);
  // Starts as null and is never created by this getter, so test the result before using it.
  TcxDragAndDropObject* DragAndDropObject() const { return FDragAndDropObject; }
  TcxDragAndDropObject* DragAndDropObjectOrNew();
  // Only stores the class. A drag object that already exists is left as it is.
  void SetDragAndDropObjectClassOverride(TcxDragAndDropObjectClass Value) { FDragAndDropObjectClassOverride = Value; }
  TObject* MouseCaptureObject() const { return FMouseCaptureObject; }
  void SetMouseCaptureObject(TObject* Value);
  TPoint MouseDownPos() const { return FMouseDownPos; }
  bool MouseButtonPressed() const { return FMouseButtonPressed; }
  bool MouseRightButtonReleased() const { return FMouseRightButtonReleased; }
  bool IsScrollingContent() const { return FIsScrollingContent; }
  bool CreatingWindow() const { return FCreatingWindow; }
  // Null when the control has no internal bars, as with a descendant that declines them, so
  // callers must test the pointer. The same goes for VScrollBar and SizeGrip.
  TcxControlScrollBar* HScrollBar() const { return FHScrollBar; }
  TcxControlScrollBar* VScrollBar() const { return FVScrollBar; }
  TcxSizeGrip* SizeGrip() const { return FSizeGrip; }
  bool HScrollBarVisible() const;
  bool VScrollBarVisible() const;
  TcxDragImageList* DragImages() const { return FDragImages.get(); }
  void AddFontListener(IcxFontListener* Listener);
  void RemoveFontListener(IcxFontListener* Listener);

  TNotifyEvent OnFocusChanged;

  // Code reached through notifications or virtual calls during teardown can test this before
  // touching parts that may already be gone.
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  void InvalidateRectArea(const TRect& R, bool EraseBackground);
  void RedrawWithChildren();
  // Goes through the virtual CurrentLookAndFeel and not straight to FLookAndFeel, so a descendant
  // that overrides it gives outside callers the same answer it uses itself.
  TcxLookAndFeel* ProvidedLookAndFeel() override { return CurrentLookAndFeel(); }
  // A change of the string table is treated as a general state change. A descendant that caches
  // translated text or sizes measured from it can refresh them in StateChangeHook.
  void TranslationChanged() override { StateChangeHook(); }

  // ---- virtual operations ------------------------------------------------------------------------
  virtual bool ShowPopupMenuAt(TComponent* Menu, int X, int Y);
  virtual void NotifyDesignerModified();
  virtual void EraseBackground(win::HDC DC);
  virtual void StartDragOrPanning(TMouseButton Button, int X, int Y);
  virtual void BeforeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void BringInternalControlsToFront();
  virtual void EndMouseOperations();
  virtual int BorderSize();
  virtual TRect ControlBounds();
  virtual TRect ClientBounds();
  virtual TCursor CursorAt(int X, int Y);
  virtual bool IsDesigning() const;
  virtual bool HasFocus();
  virtual TScrollStyle MouseWheelScrollKind();
  virtual TcxControlScrollBar* CreateScrollBar();
  virtual void AttachInternalControls();
  virtual bool CanFocusOnClick();
  virtual bool ShouldFocusOnMouseDown(int X, int Y);
  virtual bool FocusOnScrollBarClick(TcxControlScrollBar* Bar);
  virtual bool HandlesSystemErase();
  virtual bool IsInternalControl(TControl* Control);
  virtual bool InvalidatesChildren();
  virtual bool CompensatesFocusMove();
  virtual void ParentBackgroundChanged();
  virtual TcxLookAndFeel* CurrentLookAndFeel();
  virtual TcxCustomLookAndFeelPainterClass CurrentPainter();
  virtual void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues ChangedValues);
  virtual bool CanScrollWithoutBars(TcxDirection Direction);
  virtual TRect HScrollBarBounds();
  virtual TRect SizeGripBounds();
  virtual TRect VScrollBarBounds();
  virtual void FillScrollBarParams();
  virtual bool HidesScrollBarWhenFits(TScrollBarKind Kind);
  virtual bool UsesInternalScrollBars();
  virtual bool KeepsInternalControlsOnTop();
  // Position is passed by reference, so an override can replace the requested position with the
  // one it accepts. For example, asked for 120 where its content ends at 100, it can write back
  // 100.
  virtual void ScrollContent(TScrollBarKind Kind, TScrollCode ScrollCode, int& Position);
  virtual void PlaceInternalControls();
  virtual void RefreshInternalControls();
  virtual void RecalcScrollBars();
  virtual bool AllowsDesignDragAt(int X, int Y, TShiftState Shift);
  virtual TcxDragAndDropObject* CreateDragAndDropObject();
  virtual TcxDragAndDropObjectClass DragAndDropObjectClass();
  virtual void DrawDragImage(TcxCanvas* ACanvas, const TRect& R);
  virtual TcxDragImageListClass DragImageListClass();
  virtual TSize DragImageSize();
  virtual bool IsDragCopyKeyDown();
  virtual bool DisplaysDragImage();
  virtual void InitDragImages(TcxDragImageList* ImageList);
  virtual bool CanFocusNow();
  virtual bool DragThresholdPassedAt(int X, int Y);
  virtual void StateChangeHook();

  // TcxControlChildComponent::SetParentComponent calls this with itself as the argument. An
  // override receives a plain TComponent and has to check the class before using more of it.
  virtual void AttachChildComponent(TComponent* Component);
  // Called from the destructor of TcxControlChildComponent, when the parts added by classes
  // derived from it are already destroyed. An override may compare or remove the pointer but must
  // not cast it to such a class and use it.
  virtual void DetachChildComponent(TComponent* Component);
  virtual void CancelMouseOperations();
  virtual bool AcceptsDesignMouseAt(int X, int Y, TShiftState Shift);
  virtual TcxDragControlObjectClass DragControlObjectClass();
  virtual void NotifyMouseEnter(TControl* AControl);
  virtual void NotifyMouseLeave(TControl* AControl);
  virtual bool IsFocusable();
  virtual void BoundsChanged();
  virtual void HandleColorChange();
  virtual void RememberDefaultCursor();
  virtual void NotifyFocusChanged();
  virtual void NotifyFontListeners();
  virtual void HandleTextChange();
  virtual void VisibilityChanged();
  virtual bool WorksWithoutFocus();
  // Accepted is a reference, so the answer for point P goes back to the caller through it and not
  // through a return value.
  virtual void DragAndDropMove(TPoint P, bool& Accepted);
  virtual void EndDragAndDrop(bool Accepted);
  virtual bool DragAndDropHook(int X, int Y);
  virtual bool IsDragAndDropIdle();
  virtual bool AcceptDragObject(TDragObject* DragObject);
  virtual void BeginDragAndDrop();

  // ---- non-virtual operations --------------------------------------------------------------------
  void FinishDragAndDrop(bool Accepted);
  void SetScrollBarInfo(TScrollBarKind Kind, int Min, int Max, int Step, int Page, int Pos, bool AllowShow,
                        bool AllowHide);
  void ScrollInDirection(TcxDirection Direction);
  void PanContent();
  void SyncScrollBarSizes();
  void SyncInternalScrollBars();
  void CreateInternalControls();
  void DestroyInternalControls();
  void ParentInternalControls();
  // Locks are counted so that they can nest: two calls raise the count from 0 to 2, and each needs
  // its own UnlockScrollBars. An early return between the pair would leave the bars locked.
  void LockScrollBars() { ++FScrollBarsLockCount; }
  // Recalculates when a recalculation was asked while locked.
  void UnlockScrollBars();
  bool IsPointInDragArea(int X, int Y) const;
  void UpdateCursorAt(int X, int Y);

  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

 protected:
  // Window styles have to be settled here, because CreateWindowHandle receives the finished
  // parameters as const.
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void DestroyWindowHandle() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Windows counts 120 for one wheel notch, and finer wheels send smaller steps, such as 40 three
  // times. Code that divides each delta by 120 on its own would lose them.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, win::POINT MousePos) override;
  void DoContextPopup(win::POINT MousePos, bool& Handled) override;
  // The class library reports here that a component is being removed, which is the time to clear a
  // plain pointer to it, such as FPopupMenu.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void PaintWindow(win::HDC DC) override;
  void WMPaint(TMessage& Message) override;
  void WMEraseBkgnd(TMessage& Message) override;
  void WMSetCursor(TMessage& Message) override;
  void WMNCCalcSize(TMessage& Message) override;
  void CNKeyDown(TMessage& Message) override;
  void CMInvalidate(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  // The parameter is a reference to a pointer, so an override can supply the drag object itself.
  void DoStartDrag(TDragObject*& DragObject) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  TDragImageList* GetDragImages() override;

  bool IsPopupShortCutInChain(TMessage& Message);
  void ScrollBarScrolled(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
  // WM_PAINT without a context: painted off screen and shown in one copy of the update area.
  void PaintOffScreen();

 private:
  void HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void PrepareDragAndDrop(TMouseButton Button, TShiftState Shift, int X, int Y);
  void HandleWindowMessage(TMessage& Message);

  // Members are destroyed in reverse order of declaration. Unless released earlier, FLookAndFeel
  // goes first, then FDragImages, FCanvas and finally this one, so moving these declarations
  // changes the teardown order.
  std::unique_ptr<TcxCanvas> FActiveCanvas;
  TcxControlBorder FBorderStyle = cbNone;
  bool FCalculatingScrollBarsParams = false;
  // Mutable because the const Canvas() fills it on the first request.
  mutable std::unique_ptr<TcxCanvas> FCanvas;
  bool FCreatingWindow = false;
  TCursor FDefaultCursor = crDefault;
  TcxDragAndDropObject* FDragAndDropObject = nullptr;
  TcxDragAndDropObjectClass FDragAndDropObjectClassOverride;
  TCursor FDragAndDropPrevCursor = crDefault;
  TcxDragAndDropState FDragAndDropState = ddsNone;
  std::unique_ptr<TcxDragImageList> FDragImages;
  bool FFinishingDragAndDrop = false;
  bool FFocusOnClick = true;
  // Entries are plain pointers. A listener has to be taken out with RemoveFontListener before it
  // is destroyed, or a later notification would call through a dangling pointer.
  std::vector<IcxFontListener*> FFontListeners;
  TcxControlScrollBar* FHScrollBar = nullptr;
  bool FInitialHScrollBarVisible = false;
  bool FInitialVScrollBarVisible = false;
  bool FIsInitialScrollBarsParams = false;
  TcxWantedKeys FKeys;
  // SetLookAndFeel writes through this pointer without a null test, so it must be filled during
  // construction and stay filled.
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  bool FMouseButtonPressed = false;
  TObject* FMouseCaptureObject = nullptr;
  TPoint FMouseDownPos;
  bool FMouseRightButtonReleased = false;
  TComponent* FPopupMenu = nullptr;
  TScrollStyle FScrollBars = ssBoth;
  // Zero means unlocked. It is a count and not a flag, so an inner unlock cannot release an outer
  // lock.
  int FScrollBarsLockCount = 0;
  bool FScrollBarsUpdateNeeded = false;
  TcxSizeGrip* FSizeGrip = nullptr;
  bool FUpdatingScrollBars = false;
  TcxControlScrollBar* FVScrollBar = nullptr;
  bool FIsScrollingContent = false;
  bool FLastParentBackground = true;
  TRect FExplicitBounds;
  bool FKeepDefaultCursor = false;
  bool FMouseInsideChanged = false;
};

// Whether csLoading is set in the component's state.
bool IsComponentLoading(TPersistent* Persistent);

// The parent first hears CM_INVALIDATE with WParam 1; then the control's window is invalidated
// when InvalidateSelf, and with WithChildren each see-through windowed child too.
void InvalidateControlTree(TWinControl* Control, bool InvalidateSelf, bool WithChildren);
