/*
 * Declares the parts of a combo box for picking a colour, built around one properties object as
 * the shared state. That object owns the colour lists and the settings, and its display setters
 * report a change through StoreAndSignal. View data works from those properties on a view info,
 * which carries its own copies of the colour box settings for painting, while lookup data and a
 * list box serve the popup. Rows are addressed by one index that counts through the recent colours
 * first, so a change to the recent list can shift the rows after it. The parts reach each other
 * through class-returning overrides and unchecked downcasts, so the classes named there must
 * agree.
 */
#pragma once
// The colour combo box: a fixed-list combo box whose items are colours. Its list is the most
// recently chosen colours (MRU) followed by ColorList, which holds the application's custom
// colours and then a prepared colour set; each row shows a colour box and the colour's name by
// the naming convention (or its own description). The value is the TColor integer (ColorValue);
// typed text that reads as a colour selects it, or adds it as a custom colour. The subtitle
// settings clear ColorList and fill it with their own eighteen colours.
#include <memory>

#include "platform/classes/Dialogs.h"
#include "ui/choice/ColorComboBoxItems.h"
#include "ui/editors/ComboBox.h"

class TcxCustomColorComboBox;

VW_ENUM(TcxColorBoxAlign, cbaLeft, cbaRight)
VW_ENUM(TcxColorComboStyle, cxccsComboList, cxccsComboEdit)
VW_ENUM(TcxColorDialogType, cxcdtDefault, cxcdtCustom)

using TcxGetDefaultColorEvent = TEvent<void(TObject* Sender, TColor& AColor)>;
using TcxNamingConventionEvent =
    TEvent<void(TObject* Sender, const TColor AColor, String& AColorDescription)>;
using TcxSelectCustomColorEvent =
    TEvent<void(TObject* Sender, TColor& AColor, String& AColorDescription, bool& AddToList)>;

// Holds the settings and owns three colour lists. The list getters hand out raw pointers into this
// object: callers must not delete them or keep them after the properties are destroyed.
class TcxCustomColorComboBoxProperties : public TcxCustomComboBoxProperties {
  VW_CLASS(TcxCustomColorComboBoxProperties, TcxCustomComboBoxProperties)
 public:
  explicit TcxCustomColorComboBoxProperties(TPersistent* AOwner);
  ~TcxCustomColorComboBoxProperties() override;

  void Assign(TPersistent* Source) override;

  // ---- the lists ----------------------------------------------------------------------------------------
  TcxColorComboBoxItems* ColorList() const { return FColorList.get(); }
  TcxColorComboBoxItems* CustomColors() const { return FCustomColors.get(); }
  // Copies through the existing list's Assign, so Value is not adopted and the pointer that
  // CustomColors() returns stays the same. FCustomColors must already exist when this is called.
  void SetCustomColors(TcxColorComboBoxItems* Value) { FCustomColors->Assign(Value); }
  TcxColorComboBoxItems* RecentColorList() const { return FRecentColorList.get(); }

  // ---- values ----------------------------------------------------------------------------------------
  bool AllowSelectColor() const { return FAllowSelectColor; }
  void SetAllowSelectColor(bool Value);
  TcxColorBoxAlign ColorBoxAlign() const { return FColorBoxAlign; }
  void SetColorBoxAlign(TcxColorBoxAlign Value) { StoreAndSignal(FColorBoxAlign, Value); }
  TColor ColorBoxFrameColor() const { return FColorBoxFrameColor; }
  void SetColorBoxFrameColor(TColor Value) { StoreAndSignal(FColorBoxFrameColor, Value); }
  int ColorBoxWidth() const { return FColorBoxWidth; }
  // Negative widths are stored as 0.
  void SetColorBoxWidth(int Value) { StoreAndSignal(FColorBoxWidth, Value < 0 ? 0 : Value); }
  TcxColorComboStyle ColorComboStyle() const { return FColorComboStyle; }
  void SetColorComboStyle(TcxColorComboStyle Value) { StoreAndSignal(FColorComboStyle, Value); }
  TcxColorDialogType ColorDialogType() const { return FColorDialogType; }
  // Stored without SignalChanged, unlike the display settings around it, so a new dialog type
  // sends out no change notification.
  void SetColorDialogType(TcxColorDialogType Value) { FColorDialogType = Value; }
  TcxColorValueFormat ColorValueFormat() const { return FColorValueFormat; }
  void SetColorValueFormat(TcxColorValueFormat Value) { StoreAndSignal(FColorValueFormat, Value); }
  TColor DefaultColor() const { return FDefaultColor; }
  void SetDefaultColor(TColor Value) { StoreAndSignal(FDefaultColor, Value); }
  TcxDefaultColorStyle DefaultColorStyle() const { return FDefaultColorStyle; }
  void SetDefaultColorStyle(TcxDefaultColorStyle Value) { StoreAndSignal(FDefaultColorStyle, Value); }
  const String& DefaultDescription() const { return FDefaultDescription; }
  void SetDefaultDescription(const String& Value) { StoreAndSignal(FDefaultDescription, Value); }
  int MaxMRUColors() const { return FMaxMRUColors; }
  // Lowering it drops the oldest entries at once.
  void SetMaxMRUColors(int Value);
  TcxColorNamingConvention NamingConvention() const { return FNamingConvention; }
  void SetNamingConvention(TcxColorNamingConvention Value) { StoreAndSignal(FNamingConvention, Value); }
  TcxColorPrepareList PrepareList() const { return FPrepareList; }
  // A new set; custom colours and the MRU colours it still lists stay.
  void SetPrepareList(TcxColorPrepareList Value);
  bool ShowDescriptions() const { return FShowDescriptions; }
  void SetShowDescriptions(bool Value) { StoreAndSignal(FShowDescriptions, Value); }

  // The Sender of the deletion event is this properties object, not an editor; a handler that
  // casts Sender to an editor class would fail.
  TNotifyEvent OnAddedMRUColor;
  TNotifyEvent OnDeletedMRUColor;
  // The handler gets the caller's colour variable by reference, so leaving it untouched keeps the
  // colour it held when the event was raised.
  TcxGetDefaultColorEvent OnGetDefaultColor;
  // Only the description can be replaced here; the colour is passed as a const value.
  TcxNamingConventionEvent OnNamingConvention;
  // Colour, description and AddToList all come by reference, so one handler can replace the
  // colour, name it and decide whether it is to be listed.
  TcxSelectCustomColorEvent OnSelectCustomColor;
  // The editors hooked to these properties hear that the list was refilled.
  TNotifyEvent ColorListLoaded;

  // ---- virtual operations, in slot order -------------------------------------------------------------
  virtual int ReservedColorQuery() { return 0; }
  // 0: nothing changed; 1: moved to the head; 2: added at the head.
  virtual int AddMRUColor(TColor AColor);
  // 3 when the colour's entry went, 0 otherwise.
  virtual int DeleteMRUColor(TColor AColor);
  virtual void ClearMRUColors();
  virtual void GetDefaultColor(TColor& AColor);

  // ---- the combined list: MRU entries, then ColorList ---------------------------------------------
  int CombinedCount() const { return FRecentColorList->Count() + FColorList->Count(); }
  // Index runs from 0 to CombinedCount() - 1. With 3 recent colours and 16 in ColorList the count
  // is 19: indexes 0 to 2 are recent entries, and index 3 is ColorList's item 0. The count is
  // added up from both lists on each call, so an index taken before a list change may name another
  // colour afterwards. The item returned still belongs to its list.
  TcxColorComboBoxItem* CombinedItem(int Index) const;
  TColor ColorByCombinedIndex(int Index) const;
  int IndexOfCombinedColor(TColor AColor) const;
  // -1 for Null, empty and texts that read as no colour.
  int IndexOfValue(const Variant& Value) const;
  String CombinedItemText(int Index);
  // Text and colour a value shows; ForDisplay honours ShowDescriptions for a listed value.
  void GetColorDisplayText(const Variant& Value, TColor& AColor, bool ForDisplay, String& Text);
  // Whether the value shows a listed colour, with its text and colour.
  void ResolveColorValue(int Index, const Variant& Value, bool& Found, String& Text, TColor& AColor);

  // The custom colours are part of ColorList itself, so refilling that list would lose them, while
  // the recent colours live in a list of their own. That is why each group has its own keep flag.
  void PrepareColorList(TcxColorPrepareList Set, bool KeepCustom, bool KeepMRU);
  // Custom colours exist in two places, in FCustomColors and at the front of ColorList, so a
  // change to the first has to be carried over to the second.
  void SyncCustomColors();
  void TrimMRUColors();

  // ---- overrides ---------------------------------------------------------------------------------------
  TClass EditClass() override;
  TcxCustomEditViewDataClass ViewDataClass() override;
  TcxContainerViewInfoClass ViewInfoClass() override;
  // The editor's ColorLookupData casts to TcxColorComboBoxLookupData without a check, so a
  // descendant that returns another class here must derive it from that one. ViewDataClass and
  // ViewInfoClass carry the same kind of obligation.
  TClass LookupDataClass() override;
  TcxEditPopupWindowClass PopupWindowClass() override;
  bool HasTextChangeEvents() override { return false; }
  void AssignItemsFrom(TcxCustomEditProperties* Source) override;
  bool EditValuesEqual(const Variant& V1, const Variant& V2) override;
  String ValueDisplayText(const Variant& Value) override;
  int SupportedOperations() override;
  void ConvertToEditValue(const Variant& Value, Variant& DisplayValue, bool AEditing) override;
  int EditValueSource(bool) override { return 0; }
  // The edit value is the colour's integer even though the editor shows a name, so it counts as
  // numeric.
  bool IsValueNumeric() override { return true; }
  // Accepts each text and leaves the variant as it is. Whether the text reads as a colour is not
  // decided here; IndexOfValue, for one, answers -1 when it does not.
  bool AcceptsDisplayText(Variant&, bool) override { return true; }
  void DefineProperties(TFiler* Filer) override;

 protected:
  // For descendants that supply their own set of classes. The member initialisers below apply here
  // as well as in the public constructor.
  TcxCustomColorComboBoxProperties(TPersistent* AOwner, const TcxCustomEditPropertiesClasses& Classes);

 private:
  void Construct();
  // Common path of the display setters. T is deduced from both arguments, so the field and the
  // value must have exactly the same type: passing a long for an int field does not compile.
  template <class T>
  void StoreAndSignal(T& Field, const T& Value) {
    // An equal value ends here without a signal. Setting the box width to 30 while it is 30 does
    // nothing, and setting -5 while it is 0 does nothing either, because the setter has already
    // turned -5 into 0.
    if (Field == Value) return;
    // The field is written before the signal, so listeners that read the property back see the new
    // value.
    Field = Value;
    SignalChanged();
  }
  void DropUnlistedMRUColors();
  // An unassigned event is skipped, so callers need not test it themselves.
  void FireDeletedMRUColor() {
    if (OnDeletedMRUColor) OnDeletedMRUColor(this);
  }
  bool DefaultDescriptionStored() const;

  // The three lists have no initialiser and are null until a constructor creates them. Until then
  // CombinedCount and SetCustomColors would dereference a null pointer.
  std::unique_ptr<TcxColorComboBoxItems> FColorList;
  std::unique_ptr<TcxColorComboBoxItems> FCustomColors;
  std::unique_ptr<TcxColorComboBoxItems> FRecentColorList;
  bool FAllowSelectColor = false;
  TcxColorBoxAlign FColorBoxAlign = cbaLeft;
  TColor FColorBoxFrameColor = clBtnShadow;
  int FColorBoxWidth = 30;
  TcxColorComboStyle FColorComboStyle = cxccsComboEdit;
  TcxColorDialogType FColorDialogType = cxcdtDefault;
  TcxColorValueFormat FColorValueFormat = cxcvRGB;
  TColor FDefaultColor = clWindow;
  TcxDefaultColorStyle FDefaultColorStyle = cxdcColor;
  String FDefaultDescription;
  // New entries go in at the head, so the oldest stand at the tail. With ten entries, lowering the
  // limit to 4 drops six of them, and ColorList's first item moves from combined index 10 to 4.
  int FMaxMRUColors = 10;
  TcxColorNamingConvention FNamingConvention = cxncVintor;
  TcxColorPrepareList FPrepareList = cxplNone;
  bool FShowDescriptions = true;

  // Derivation alone does not open private members such as DefaultDescriptionStored to the
  // publishing class; friendship does.
  friend class TcxColorComboBoxProperties;
};

// Adds the property table and no data of its own; the state stays in the base class.
class TcxColorComboBoxProperties : public TcxCustomColorComboBoxProperties {
  VW_CLASS(TcxColorComboBoxProperties, TcxCustomColorComboBoxProperties)
 public:
  explicit TcxColorComboBoxProperties(TPersistent* AOwner) : TcxCustomColorComboBoxProperties(AOwner) {}
  static void DeclareProperties(TPropTable& t);

 private:
  TBitmap* ButtonGlyphValue() { return ButtonGlyph(); }
};

// Keeps the box settings by value beside the colour and rectangle of one displayed value, so a
// later change to the properties does not reach an existing view info until it is loaded again.
class TcxCustomColorComboBoxViewInfo : public TcxCustomTextEditViewInfo {
  VW_CLASS(TcxCustomColorComboBoxViewInfo, TcxCustomTextEditViewInfo)
 public:
  TColor BkColor = clWindow;
  // These start values repeat the field defaults of the properties class: width 30, left
  // alignment, clBtnShadow frame, descriptions on, cxdcColor. Change both places together, or a
  // view info that has not been loaded will differ from default properties.
  int ColorBoxWidth = 30;
  TcxColorBoxAlign ColorBoxAlign = cbaLeft;
  TRect SwatchRect;
  TColor ColorBoxFrameColor = clBtnShadow;
  TColor SwatchColor = clWindow;
  bool ShowDescriptions = true;
  TcxDefaultColorStyle DefaultColorStyle = cxdcColor;
  bool ValueListed = false;

  // The base class cannot know of SwatchRect, which is added here. A further rectangle added to
  // this class needs handling in this override too, or it would stay behind when the view moves.
  void ShiftBy(int DX, int DY) override;
  void PaintBody(TcxCanvas* ACanvas) override;
};

class TcxCustomColorComboBoxViewData : public TcxCustomDropDownEditViewData {
  VW_CLASS(TcxCustomColorComboBoxViewData, TcxCustomDropDownEditViewData)
 public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;

  // The cast is unchecked: this view data may only be paired with colour combo box properties, as
  // ViewDataClass arranges.
  TcxCustomColorComboBoxProperties* ColorProperties() const {
    return static_cast<TcxCustomColorComboBoxProperties*>(Properties);
  }

  // Takes the colour view info type, while the overrides below receive base view info pointers.
  // Those must point to an object of the class that ViewInfoClass names before the colour fields
  // may be touched.
  virtual void LoadColorBoxProperties(TcxCustomColorComboBoxViewInfo* AViewInfo);

  bool DrawsAsComboBox() override { return true; }
  void EditValueToDisplayText(const Variant& Value, String& Text) override;
  void ButtonsMinimumHeight(TcxCanvas* ACanvas, TSize& Extent, TcxCustomEditViewInfo* AViewInfo, TSize& Minimum,
                            const TcxEditSizeProperties& Request) override;
  void CalculateLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, int AButton, TShiftState AShift,
                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void PrepareDisplayValue(TcxCanvas* ACanvas, const Variant& Value, TcxCustomEditViewInfo* AViewInfo) override;
  void ValueToDisplayText(const Variant& Value, TcxCustomTextEditViewInfo* AViewInfo) override;

 private:
  void StoreResolvedValue(int Index, const Variant& Value, TcxCustomTextEditViewInfo* AViewInfo);
};

// The popup list: a colour box and the colour's text per row, and a double line under the last
// MRU entry.
class TcxCustomColorComboBoxListBox : public TcxCustomComboBoxListBox {
  VW_CLASS(TcxCustomColorComboBoxListBox, TcxCustomComboBoxListBox)
 public:
  explicit TcxCustomColorComboBoxListBox(TComponent* AOwner) : TcxCustomComboBoxListBox(AOwner) {}

  // The height is asked for by row, so rows need not all be equally tall.
  int ItemHeightAt(int Index) override;

 protected:
  // With three recent colours the double line belongs to row 2, since rows count from 0; with no
  // recent colours there is no such row.
  void DrawItem(int Index, win::RECT Rect, TOwnerDrawState State) override;

 private:
  TcxCustomColorComboBoxProperties* ColorProperties();
};

// Gives the popup its rows, numbered by the combined index of the properties.
class TcxColorComboBoxLookupData : public TcxComboBoxLookupData {
  VW_CLASS(TcxColorComboBoxLookupData, TcxComboBoxLookupData)
 public:
  explicit TcxColorComboBoxLookupData(TPersistent* AOwner) : TcxComboBoxLookupData(AOwner) {}

  // Keeps the current item when it lies above the last MRU entry; otherwise the colour's MRU row.
  virtual int ReselectMRUColor(TColor AColor);

  String ItemDisplayText(int Index) override;
  int ItemCount() override;
  // The list box draws rows by the same combined numbering, so the two classes have to be replaced
  // together if that numbering changes.
  TClass ListBoxClass() override { return TcxCustomColorComboBoxListBox::StaticClass(); }
  TSize MeasureListHook() override;
  void MatchTextToItemHook() override;

 private:
  TcxCustomColorComboBoxProperties* ColorProperties() const;
};

// Differs from its base only in class identity.
class TcxCustomColorComboBoxInnerEdit : public TcxCustomComboBoxInnerEdit {
  VW_CLASS(TcxCustomColorComboBoxInnerEdit, TcxCustomComboBoxInnerEdit)
 public:
  explicit TcxCustomColorComboBoxInnerEdit(TComponent* AOwner) : TcxCustomComboBoxInnerEdit(AOwner) {}
};

// Adds only a class identity; the constructors are inherited unchanged.
class TcxColorComboBoxPopupWindow : public TcxComboBoxPopupWindow {
  VW_CLASS(TcxColorComboBoxPopupWindow, TcxComboBoxPopupWindow)
 public:
  using TcxComboBoxPopupWindow::TcxComboBoxPopupWindow;
};

// The editor itself. It keeps the colour dialog and a few progress flags, while lists and settings
// are read from the active properties.
class TcxCustomColorComboBox : public TcxCustomComboBox {
  VW_CLASS(TcxCustomColorComboBox, TcxCustomComboBox)
 public:
  explicit TcxCustomColorComboBox(TComponent* AOwner);
  ~TcxCustomColorComboBox() override;

  // Unchecked cast: whatever ActiveProperties returns must be colour combo box properties.
  TcxCustomColorComboBoxProperties* ActiveColorProperties() {
    return static_cast<TcxCustomColorComboBoxProperties*>(ActiveProperties());
  }
  TcxColorComboBoxLookupData* ColorLookupData() { return static_cast<TcxColorComboBoxLookupData*>(LookupData()); }

  // The colour the editor shows.
  TColor ColorValue();
  void SetColorValue(TColor Value);
  // Runs the colour dialog through the ellipsis button; replaceable by tests.
  TColorDialog* ColorDialog();

  // ---- virtual operations, in slot order -------------------------------------------------------------
  virtual void SelectColor(TColor AColor, const String& ADescription, bool AddToList);
  // A colour new to the recent list enters at the head and pushes the rows down: with three
  // entries and a limit of ten, ColorList's first item goes from row 3 to row 4. A row index
  // remembered from before the update then names a different colour, which is what the lookup
  // data's ReselectMRUColor deals with.
  virtual void UpdateMRUColor(TColor AColor);
  virtual void ClearColorValue();
  virtual void SelectColorByDialog();

  // ---- overrides ---------------------------------------------------------------------------------------
  void EndPostEditValue() override;
  void FireButtonClick(int Index) override;
  void InitializeEditor() override;
  void InternalSetEditValue(const Variant& Value, bool ValidateValue) override;
  bool IsKeyAcceptable(TChar Ch) override;
  void PropertiesChanged(TObject* Sender) override;
  void RefreshDisplayText() override;
  bool CheckEditValue() override;
  bool IsOwnWindow(win::HWND Wnd) override;
  void ConvertDisplayToEditValue(const Variant& Display, Variant& Value, bool Focused) override;
  Variant LookupItemToValue(int Key) override;
  void CloseDropDown(TcxPopupCloseReason Reason) override;
  // While the colour dialog is open the keyboard focus is in the dialog, yet the editor must still
  // count as focused, or it would be treated as left in the middle of a selection. The base class
  // is not asked while the flag is set.
  bool IsFocusedNow() override { return FDialogShowing || TcxCustomComboBox::IsFocusedNow(); }

 protected:
  TcxCustomColorComboBox(TComponent* AOwner, const TcxCustomEditClasses& Classes);

 private:
  // Has the signature of TNotifyEvent, so it can serve as a handler for the properties'
  // ColorListLoaded.
  void ResetAfterListLoad(TObject* Sender);
  void ApplyAcceptedSelection();
  void HookListLoaded();

  // Starts empty and is destroyed with the editor, so a raw pointer to the dialog must not be
  // deleted by a caller or kept beyond the editor's life.
  std::unique_ptr<TColorDialog> FColorDialog;
  // Must be cleared on each way out of the dialog, an exception included; left set, it makes
  // IsFocusedNow answer true for good.
  bool FDialogShowing = false;
  bool FMRUUpdateRequested = false;
  bool FSelectionAccepted = false;
  bool FInPropertiesChanged = false;
};

class TcxColorComboBox : public TcxCustomColorComboBox {
  VW_CLASS(TcxColorComboBox, TcxCustomColorComboBox)
 public:
  explicit TcxColorComboBox(TComponent* AOwner);
  static void DeclareProperties(TPropTable& t);

  // Narrows the return type of the base function of the same name. The TcxCustomEdit:: qualifier
  // is essential: without it the function would call itself without end.
  TcxColorComboBoxProperties* Properties() {
    return static_cast<TcxColorComboBoxProperties*>(TcxCustomEdit::Properties());
  }
  // Copies the settings into the editor's own properties object; Value stays with the caller.
  void SetProperties(TcxColorComboBoxProperties* Value) { Properties()->Assign(Value); }

 private:
  bool AutoSizeValue() const { return TcxCustomEdit::AutoSize(); }
  TColor ColorValueOf() { return ColorValue(); }
  // False when the shown colour equals the active properties' DefaultColor, for instance when both
  // are clWindow. Changing DefaultColor alone can therefore change the answer while the shown
  // colour stays the same.
  bool ColorValueStored() { return ColorValue() != ActiveColorProperties()->DefaultColor(); }
};

// A colour combo box as the filter row's value editor: a fixed list.
class TcxFilterColorComboBoxHelper : public TcxFilterComboBoxHelper {
  VW_CLASS(TcxFilterColorComboBoxHelper, TcxFilterComboBoxHelper)
 public:
  TcxFilterColorComboBoxHelper() = default;
  TClass FilterEditorClass() const override { return TcxColorComboBox::StaticClass(); }
  // The helper adds no data and its methods are const, so nothing can be carried from one call to
  // the next; the answer has to come from the arguments.
  TcxFilterOperatorSet SupportedFilterOperators(TcxCustomEditProperties* Properties, TcxValueTypeClass ValueTypeClass,
                                                bool Extended) const override;
  // Both objects arrive as base properties, so colour settings can be reached only after a cast to
  // the colour properties class.
  void PrepareFilterProperties(TcxCustomEditProperties* Properties, TcxCustomEditProperties* SourceProperties,
                               bool KeepButtons) const override;
};

// Including this header runs neither function; the program has to call them itself, startup before
// shutdown.
void ColorComboBoxUnitStartup();
void ColorComboBoxUnitShutdown();
