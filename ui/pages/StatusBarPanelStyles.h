/*
 * Declares a base style with virtual hooks and the styles that override them, along with the
 * helper objects they own. The panel drives a style through the hooks: it asks for width and
 * bevel, reports new bounds or visibility and has it draw, while the style answers a changed
 * setting by notifying the panel. RestoreDefaults and CopyFrom form a pair, because copying begins
 * with a reset; a style with new settings should therefore extend both and call the base in each.
 */
#pragma once
// What a status bar panel shows and how wide it wants to be: text with an optional image, a row
// of indicator lamps, the lock keys' states, or a container hosting other controls. A style is
// created and freed by its panel and draws through the bar's painter.
#include <memory>
#include <vector>

#include "platform/classes/Graphics.h"
#include "platform/classes/StdCtrls.h"
#include "platform/classes/Timer.h"
#include "ui/pages/StatusBar.h"

// The order of the indicator types matters, since their values index the table of picture names in
// ResourceName.
VW_ENUM(TdxStatusBarEllipsisType, dxetNone, dxetTruncate, dxetSmartPath)
VW_ENUM(TdxStatusBarStateIndicatorType, sitOff, sitYellow, sitBlue, sitGreen, sitRed, sitTeal, sitPurple)
VW_ENUM(TdxStatusBarKeyboardState, dxksCapsLock, dxksNumLock, dxksScrollLock, dxksInsert)
using TdxStatusBarKeyboardStates = TSet<TdxStatusBarKeyboardState>;
// Used both as the initial value and as the declared property default, so the two cannot drift
// apart.
inline constexpr TdxStatusBarKeyboardStates dxksAllKeyboardStates{dxksCapsLock, dxksNumLock, dxksScrollLock,
                                                                  dxksInsert};

using TdxStatusBarTextEvent = TEvent<void(TObject* Sender, const TRect& R, String& AText)>;

class TdxStatusBarPanelStyle : public TPersistent {
  VW_CLASS(TdxStatusBarPanelStyle, TPersistent)
 public:
  using CreateArgType = TdxStatusBarPanel;
  explicit TdxStatusBarPanelStyle(TdxStatusBarPanel* AOwner);
  ~TdxStatusBarPanelStyle() override;
  void Assign(TPersistent* Source) override;

  // The style does not own its panel. The pointer can be null, and the base class checks it before
  // each use.
  TdxStatusBarPanel* Owner() const { return FOwner; }
  TdxCustomStatusBar* StatusBarControl() const;
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TColor Color() const;
  void SetColor(TColor Value);
  bool IsColorAssigned() const { return FIsColorAssigned; }
  TFont* Font() const { return FFont.get(); }
  // Copies the font's contents and never keeps the pointer. The change handler then turns
  // ParentFont off.
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);

  // Virtual operations, in their slot order.
  virtual void ResolveDefaultTextColor(TColor& AColor, bool Enabled);
  // Does nothing in the base; the container style uses it to move its control along with the
  // panel.
  virtual void BoundsChanged(const TRect& Bounds);
  // Lets a style refuse removal. The base agrees; the container style refuses while its control is
  // inherited.
  virtual bool CanDelete();
  // False for a style that sizes its panel itself: the panel is then fixed at ContentMinWidth.
  virtual bool UsesPanelSizing();
  virtual void NotifyChanged();
  // Shortens R by the grip for the collection's last panel while the grip shows.
  virtual void FitToSizeGrip(TRect& R);
  // The colour used until one is assigned: the bar's, or clBtnFace without a bar.
  virtual TColor DefaultColor();
  virtual void CopyFrom(TdxStatusBarPanelStyle* Source);
  // R is passed by value, so an override may shrink it as it lays out its content.
  virtual void DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter);
  // The base answers a constant 20. Overrides must agree with what their DrawContent lays out.
  virtual int ContentMinWidth();
  static bool IsUnavailable() { return false; }
  // True asks for no bevel around the panel as a whole, which the keyboard style wants when it
  // frames each key separately.
  virtual bool SuppressPanelBevel();
  virtual void StyleLoaded();
  virtual void VisibleChanged();
  virtual void UpdateParentFont();
  virtual void RestoreDefaults();

 protected:
  static void DeclareBaseProperties(TPropTable& t, bool WithAlignment, bool WithFont);
  // The font is stored exactly when it no longer follows the bar's.
  bool IsFontStored() const { return !FParentFont; }
  bool IsColorStored() const { return FIsColorAssigned; }
  void FontChanged(TObject* Sender);

 private:
  TAlignment FAlignment = taLeftJustify;
  // Meaningful only while FIsColorAssigned is true; otherwise Color() asks DefaultColor instead.
  TColor FColor = clBtnFace;
  std::unique_ptr<TFont> FFont;
  bool FIsColorAssigned = false;
  TdxStatusBarPanel* FOwner;
  // Cleared by any change of FFont, including the copy made by UpdateParentFont, which then sets
  // it again.
  bool FParentFont = true;
};

// Shows the panel's text on one line, with an optional image from the bar's image list in front of
// it.
class TdxStatusBarTextPanelStyle : public TdxStatusBarPanelStyle {
  VW_CLASS(TdxStatusBarTextPanelStyle, TdxStatusBarPanelStyle)
 public:
  explicit TdxStatusBarTextPanelStyle(TdxStatusBarPanel* AOwner);
  static void DeclareProperties(TPropTable& t);

  bool AutoHint() const { return FAutoHint; }
  // At most one text panel of a bar carries it.
  void SetAutoHint(bool Value);
  TdxStatusBarEllipsisType EllipsisType() const { return FEllipsisType; }
  void SetEllipsisType(TdxStatusBarEllipsisType Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // Called during painting with the final text rectangle and a text that the handler may replace.
  // Since it runs at each repaint, it should be quick.
  TdxStatusBarTextEvent OnGetText;

  void CopyFrom(TdxStatusBarPanelStyle* Source) override;
  void DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) override;
  void RestoreDefaults() override;
  // The library's text flags for the alignment and the ellipsis.
  LibraryTextFlags TextFlags() const;

 private:
  bool FAutoHint = false;
  TdxStatusBarEllipsisType FEllipsisType = dxetNone;
  // Index into the bar's image list; -1, or an index outside the list, means no image.
  int FImageIndex = -1;
};

// One lamp: a type that selects a picture, and a visibility flag. A hidden lamp takes up no room.
class TdxStatusBarStateIndicatorItem : public TCollectionItem {
  VW_CLASS(TdxStatusBarStateIndicatorItem, TCollectionItem)
 public:
  explicit TdxStatusBarStateIndicatorItem(TCollection* Collection);
  ~TdxStatusBarStateIndicatorItem() override;
  static void DeclareProperties(TPropTable& t);
  void Assign(TPersistent* Source) override;

  TdxStatusBarStateIndicatorType IndicatorType() const { return FIndicatorType; }
  void SetIndicatorType(TdxStatusBarStateIndicatorType Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Null when the type's picture could not be loaded.
  TBitmap* IndicatorBitmap() const { return FIndicatorBitmap.get(); }
  // The resource name of a type's picture ("DXSTATUSBAR_GRAY" for sitOff).
  static const char* ResourceName(TdxStatusBarStateIndicatorType Type);

 private:
  void LoadBitmap();
  TdxStatusBarStateIndicatorType FIndicatorType = sitOff;
  bool FVisible = true;
  // Replaced as a whole when the type changes, so pointers obtained from IndicatorBitmap() do not
  // survive that.
  std::unique_ptr<TBitmap> FIndicatorBitmap;
};

// The list of lamps. It reports changes to the style that owns it, which passes them on to the
// panel.
class TdxStatusBarStateIndicators : public TCollection {
  VW_CLASS(TdxStatusBarStateIndicators, TCollection)
 public:
  explicit TdxStatusBarStateIndicators(TdxStatusBarPanelStyle* AOwner);
  // The cast holds because the constructor gives TCollection this item class to create.
  TdxStatusBarStateIndicatorItem* Add() { return static_cast<TdxStatusBarStateIndicatorItem*>(TCollection::Add()); }
  // Unchecked cast: code that can run while an item is still being constructed has to test
  // Items(Index) with dynamic_cast first.
  TdxStatusBarStateIndicatorItem* ItemAt(int Index) const {
    return static_cast<TdxStatusBarStateIndicatorItem*>(Items(Index));
  }

 protected:
  TPersistent* GetOwner() override { return FOwner; }
  void Update(TCollectionItem* Item) override;

 private:
  TdxStatusBarPanelStyle* FOwner;
};

class TdxStatusBarStateIndicatorPanelStyle : public TdxStatusBarPanelStyle {
  VW_CLASS(TdxStatusBarStateIndicatorPanelStyle, TdxStatusBarPanelStyle)
 public:
  explicit TdxStatusBarStateIndicatorPanelStyle(TdxStatusBarPanel* AOwner);
  ~TdxStatusBarStateIndicatorPanelStyle() override;
  static void DeclareProperties(TPropTable& t);

  TdxStatusBarStateIndicators* Indicators() const { return FIndicators.get(); }
  // Copies the items; the caller keeps its own collection.
  void SetIndicators(TdxStatusBarStateIndicators* Value) { FIndicators->Assign(Value); }
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);

  bool UsesPanelSizing() override { return false; }
  void CopyFrom(TdxStatusBarPanelStyle* Source) override;
  void DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) override;
  int ContentMinWidth() override;
  void RestoreDefaults() override;

 private:
  std::unique_ptr<TdxStatusBarStateIndicators> FIndicators;
  // Pixels before the first lamp and after each lamp, so it also separates neighbours.
  int FSpacing = 4;
};

// Captions and colours for one key in its two states. The key itself is fixed at construction and
// is not changed by Assign.
class TdxStatusBarKeyStateAppearance : public TPersistent {
  VW_CLASS(TdxStatusBarKeyStateAppearance, TPersistent)
 public:
  TdxStatusBarKeyStateAppearance(TdxStatusBarKeyboardState AId, int AKeyCode, TColor AActiveFontColor,
                                 const String& AActiveCaption, TColor AInactiveFontColor,
                                 const String& AInactiveCaption, TNotifyEvent AOnChange);
  static void DeclareProperties(TPropTable& t);
  void Assign(TPersistent* Source) override;

  TdxStatusBarKeyboardState Id() const { return FId; }
  int KeyCode() const { return FKeyCode; }
  TColor ActiveFontColor() const { return FActiveFontColor; }
  void SetActiveFontColor(TColor Value);
  TColor InactiveFontColor() const { return FInactiveFontColor; }
  void SetInactiveFontColor(TColor Value);
  const String& ActiveCaption() const { return FActiveCaption; }
  void SetActiveCaption(const String& Value);
  const String& InactiveCaption() const { return FInactiveCaption; }
  void SetInactiveCaption(const String& Value);
  // The wider caption's width in the canvas's font, plus 4.
  int CaptionWidth(TcxCanvas* ACanvas) const;

 protected:
  void NotifyAppearanceChanged();

 private:
  TdxStatusBarKeyboardState FId;
  int FKeyCode;
  TColor FActiveFontColor;
  TColor FInactiveFontColor;
  String FActiveCaption;
  String FInactiveCaption;
  // Set once in the constructor; the keyboard style uses it to learn of edits to its appearances.
  TNotifyEvent FOnChange;
};

class TdxStatusBarKeyboardStateWatchedKey : public TObject {
  VW_CLASS(TdxStatusBarKeyboardStateWatchedKey, TObject)
 public:
  explicit TdxStatusBarKeyboardStateWatchedKey(int AKeyCode);
  int KeyCode() const { return FKeyCode; }
  // The low byte of the key's state when last seen: 1 toggled on.
  int KeyState = 0;

 private:
  // Identifies the entry when a key is looked up for removal.
  int FKeyCode;
};

// Polls the watched keys every 100 ms and recalculates the bar when one toggled.
class TdxStatusBarKeyboardStateNotifier : public TObject {
  VW_CLASS(TdxStatusBarKeyboardStateNotifier, TObject)
 public:
  explicit TdxStatusBarKeyboardStateNotifier(TdxCustomStatusBar* AStatusBar);
  ~TdxStatusBarKeyboardStateNotifier() override;

  // A key is held at most once, however often it is added.
  void WatchKey(int KeyCode);
  // Does nothing for a key that is not being watched.
  void UnwatchKey(int KeyCode);
  int WatchedKeyCount() const { return static_cast<int>(FKeys.size()); }
  TTimer* Timer() const { return FTimer.get(); }
  void PollKeys(TObject* Sender);

 private:
  // Not owned. It may be null, in which case the keys are still polled but nothing is
  // recalculated.
  TdxCustomStatusBar* FStatusBar;
  std::unique_ptr<TTimer> FTimer;
  std::vector<std::unique_ptr<TdxStatusBarKeyboardStateWatchedKey>> FKeys;
};

class TdxStatusBarKeyboardStatePanelStyle : public TdxStatusBarPanelStyle {
  VW_CLASS(TdxStatusBarKeyboardStatePanelStyle, TdxStatusBarPanelStyle)
 public:
  explicit TdxStatusBarKeyboardStatePanelStyle(TdxStatusBarPanel* AOwner);
  ~TdxStatusBarKeyboardStatePanelStyle() override;
  static void DeclareProperties(TPropTable& t);

  bool FullRect() const { return FFullRect; }
  void SetFullRect(bool Value);
  TdxStatusBarKeyboardStates KeyboardStates() const { return FKeyboardStates; }
  void SetKeyboardStates(TdxStatusBarKeyboardStates Value);
  // The positions 0 to 3 used by these accessors must match the order in which the constructor
  // fills the array.
  TdxStatusBarKeyStateAppearance* CapsLockKeyAppearance() const { return FAppearances[0].get(); }
  TdxStatusBarKeyStateAppearance* NumLockKeyAppearance() const { return FAppearances[1].get(); }
  TdxStatusBarKeyStateAppearance* ScrollLockKeyAppearance() const { return FAppearances[2].get(); }
  TdxStatusBarKeyStateAppearance* InsertKeyAppearance() const { return FAppearances[3].get(); }
  // Copies into the existing object, so its address, its key and its change handler stay the same.
  void SetCapsLockKeyAppearance(TdxStatusBarKeyStateAppearance* V) { FAppearances[0]->Assign(V); }
  void SetNumLockKeyAppearance(TdxStatusBarKeyStateAppearance* V) { FAppearances[1]->Assign(V); }
  void SetScrollLockKeyAppearance(TdxStatusBarKeyStateAppearance* V) { FAppearances[2]->Assign(V); }
  void SetInsertKeyAppearance(TdxStatusBarKeyStateAppearance* V) { FAppearances[3]->Assign(V); }
  TdxStatusBarKeyboardStateNotifier* Notifier() const { return FNotifier.get(); }
  // Whether the key counts as on: toggled, and never at design time.
  bool IsKeyOn(TdxStatusBarKeyStateAppearance* Appearance);

  bool UsesPanelSizing() override { return false; }
  // Without FullRect each key draws its own bevel, so one around the whole panel would be doubled.
  bool SuppressPanelBevel() override { return !FFullRect; }
  void CopyFrom(TdxStatusBarPanelStyle* Source) override;
  void DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) override;
  int ContentMinWidth() override;
  void RestoreDefaults() override;

 private:
  void AppearanceChanged(TObject* Sender) { (void)Sender; NotifyChanged(); }
  // False frames each key in a box of its own; true draws the captions within one panel frame.
  bool FFullRect = false;
  TdxStatusBarKeyboardStates FKeyboardStates = dxksAllKeyboardStates;
  // One appearance for each key, created in the constructor and kept for the style's lifetime,
  // including those for keys that are switched off.
  std::unique_ptr<TdxStatusBarKeyStateAppearance> FAppearances[4];
  // Owned by the style and watching the four keys regardless of which ones are shown.
  std::unique_ptr<TdxStatusBarKeyboardStateNotifier> FNotifier;
};

class TdxStatusBarContainerPanelStyle;

// The control a container panel places over itself; other controls go inside it.
class TdxStatusBarContainerControl : public TcxControl {
  VW_CLASS(TdxStatusBarContainerControl, TcxControl)
 public:
  explicit TdxStatusBarContainerControl(TComponent* AOwner);
  ~TdxStatusBarContainerControl() override;

  TdxStatusBarContainerPanelStyle* PanelStyle() const { return FPanelStyle; }
  // Sets only this end of the link. Use the style's SetContainer to change it, as that updates
  // both ends.
  void SetPanelStyle(TdxStatusBarContainerPanelStyle* Value) { FPanelStyle = Value; }
  bool IsFocusable() override { return false; }
  bool UsesInternalScrollBars() override { return false; }

 protected:
  void Paint() override;

 private:
  // Null while no style is attached. The destructor uses it to detach from the panel, so it must
  // be cleared before the style itself frees the control.
  TdxStatusBarContainerPanelStyle* FPanelStyle = nullptr;
};

class TdxStatusBarContainerPanelStyle : public TdxStatusBarPanelStyle {
  VW_CLASS(TdxStatusBarContainerPanelStyle, TdxStatusBarPanelStyle)
 public:
  explicit TdxStatusBarContainerPanelStyle(TdxStatusBarPanel* AOwner);
  ~TdxStatusBarContainerPanelStyle() override;
  static void DeclareProperties(TPropTable& t);

  bool AlignControl() const { return FAlignControl; }
  void SetAlignControl(bool Value);
  TdxStatusBarContainerControl* Container() const { return FContainer; }
  // Null detaches the current control and also frees it, unless the bar is missing, loading,
  // updating or being destroyed.
  void SetContainer(TdxStatusBarContainerControl* Value);

  void BoundsChanged(const TRect& Bounds) override;
  bool CanDelete() override;
  void CopyFrom(TdxStatusBarPanelStyle* Source) override;
  void VisibleChanged() override;
  void RestoreDefaults() override;
  // Forgets the control without freeing it (the control is going away itself).
  void UnlinkContainer() { FContainer = nullptr; }

 protected:
  // Null when the bar has no container of that name or the style has no bar.
  TdxStatusBarContainerControl* FindContainerControl(const String& Name);
  // Needs a container, which the caller checks; it uses the container's current size.
  void FitChildControl();
  String NameContainerControl();

 private:
  bool FAlignControl = true;
  // One end of the two-way link with the control's FPanelStyle. It is null for a style created
  // while its bar was busy, until a container is set.
  TdxStatusBarContainerControl* FContainer = nullptr;
};

// Registers the four styles and the container control; runs once, on first use of a bar.
void RegisterStatusBarPanelStyles();
