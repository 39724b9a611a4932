// Every class of the component library that a form description can hold publishes each name its
// design lists: a form that sets one of them must load, save it back, and let the tools set it by
// name. The names are looked up the way the form reader looks them up.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "tests/ui/forms/PublishedNames.h"
#include "ui/choice/Button.h"
#include "ui/choice/CheckBox.h"
#include "ui/choice/ColorComboBox.h"
#include "ui/choice/ColorComboBoxItems.h"
#include "ui/choice/FontNameComboBox.h"
#include "ui/choice/GroupBox.h"
#include "ui/choice/GroupItems.h"
#include "ui/choice/ImageComboBox.h"
#include "ui/choice/ImageComboBoxItems.h"
#include "ui/choice/Label.h"
#include "ui/choice/MRUFontNameItems.h"
#include "ui/choice/RadioButton.h"
#include "ui/choice/RadioGroup.h"
#include "ui/choice/SpinEdit.h"
#include "ui/choice/TrackBar.h"
#include "ui/controls/CustomEdit.h"
#include "ui/controls/EditRepository.h"
#include "ui/controls/EditButtons.h"
#include "ui/controls/EditProperties.h"
#include "ui/controls/EditStyle.h"
#include "ui/controls/ScrollBar.h"
#include "ui/controls/Timer.h"
#include "ui/editors/ComboBox.h"
#include "ui/editors/MaskEdit.h"
#include "ui/editors/MaskEditProperties.h"
#include "ui/editors/Memo.h"
#include "ui/editors/MemoProperties.h"
#include "ui/editors/PopupEdit.h"
#include "ui/editors/TextEdit.h"
#include "ui/editors/TextEditProperties.h"
#include "ui/foundation/core/Component.h"
#include "ui/foundation/graphics/ImageList.h"
#include "ui/foundation/painters/LookAndFeel.h"
#include "ui/foundation/geometry/Rect.h"
#include "ui/foundation/geometry/Size.h"
#include "ui/foundation/painters/Styles.h"
#include "ui/pages/PageControl.h"
#include "ui/pages/StatusBar.h"
#include "ui/pages/StatusBarPanelStyles.h"
#include "ui/pages/Tabs.h"
#include "ui/panels/Button.h"
#include "ui/panels/FrameController.h"
#include "ui/panels/Panel.h"
#include "ui/panels/StatusPane.h"
#include "ui/skins/SkinController.h"

namespace {

std::vector<std::string> Split(const std::string& names) {
  std::istringstream in(names);
  std::vector<std::string> out;
  for (std::string name; in >> name;) out.push_back(name);
  return out;
}

// ---- shared lists ------------------------------------------------------------------------------------

// What every published editor of the editor framework publishes of its control, with its properties
// object; the text editors add Text, the others their value.
const std::string kEditorControl =
    " Anchors AutoSize BeepOnEnter Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName ParentColor"
    " ParentFont ParentShowHint PopupMenu Properties ShowHint Style StyleDisabled StyleFocused StyleHot TabOrder"
    " TabStop Visible OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEditing OnEndDock OnEndDrag"
    " OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseEnter OnMouseLeave OnMouseMove OnMouseUp"
    " OnStartDock OnStartDrag ";

const std::string kTextProperties =
    " Alignment AssignedValues AutoSelect BeepOnError CharCase ClearKey EchoMode HideSelection ImeMode ImeName"
    " IncrementalSearch LookupItems LookupItemsSorted MaxLength OEMConvert PasswordChar ReadOnly"
    " UseLeftAlignmentOnEditing ValidateOnEnter OnChange OnEditValueChanged OnValidate OnNewLookupDisplayText ";

const std::string kMaskNames = " CaseInsensitive EditMask IgnoreMaskBlank MaskKind ";

const std::string kComboProperties =
    " Alignment AssignedValues AutoSelect BeepOnError ButtonGlyph CaseInsensitive CharCase ClearKey"
    " DropDownAutoWidth DropDownListStyle DropDownRows DropDownSizeable DropDownWidth HideSelection IgnoreMaskBlank"
    " ImeMode ImeName ImmediateDropDown ImmediatePost ImmediateUpdateText IncrementalSearch ItemHeight Items"
    " MaskKind EditMask MaxLength OEMConvert PopupAlignment PostPopupValueOnTab ReadOnly Revertable Sorted"
    " UseLeftAlignmentOnEditing ValidateOnEnter OnChange OnCloseUp OnDrawItem OnEditValueChanged OnInitPopup"
    " OnMeasureItem OnNewLookupDisplayText OnPopup OnValidate ";

const std::string kEditStyle =
    " AssignedValues BorderColor BorderStyle ButtonStyle ButtonTransparency Color Edges Font Gradient"
    " GradientDirection HotTrack LookAndFeel PopupBorderStyle Shadow StyleController TextColor TextStyle"
    " TransparentBorder ";

const std::string kDragEvents = " OnDragDrop OnDragOver OnEndDrag OnStartDrag ";
const std::string kDockEvents = " OnDockDrop OnDockOver OnEndDock OnGetSiteInfo OnStartDock OnUnDock ";
const std::string kMouseEvents = " OnMouseDown OnMouseEnter OnMouseLeave OnMouseMove OnMouseUp ";

const std::string kPaneNames =
    " About BorderWidth FillColor FlatColor FlatColorAdjustment FrameStyle FrameControllerNotifications"
    " FrameController ParentFillColor Transparent OnMouseEnter OnMouseLeave Align Anchors Color Constraints"
    " DragCursor DragKind DragMode Enabled Font Height ParentColor ParentFont ParentShowHint PopupMenu ShowHint"
    " Visible Width OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDock OnEndDrag OnMouseDown"
    " OnMouseMove OnMouseUp OnStartDock OnStartDrag Alignment AutoHint AutoSize Blinking BlinkColor"
    " BlinkIntervalOff BlinkIntervalOn Caption CaptionOffset DefaultWidth ";

std::vector<Published> Library() {
  std::vector<Published> classes{
      // ---- foundation
      {C<TcxComponent>(), "FakeComponentLink1 FakeComponentLink2 FakeComponentLink3"},
      {C<TcxRect>(), "Left Top Right Bottom OnChange"},
      {C<TcxSize>(), "Height Width"},
      {C<TcxImageInfoItem>(), "Image Mask MaskColor"},
      {C<TcxImageList>(), "BlendColor BkColor CompressData DrawingStyle Height ImageType ShareImages Width OnChange"},
      {C<TcxLookAndFeel>(), "AssignedValues Kind NativeStyle SkinName"},
      {C<TcxLookAndFeelController>(), "Kind NativeStyle SkinName"},
      {C<TcxStyle>(), "AssignedValues Bitmap Color Font TextColor"},
      {C<TcxStyleRepository>(), "Scalable"},

      // ---- control base and editor framework
      {C<TcxScrollBar>(),
       "Align Anchors Constraints Ctl3D DragCursor DragKind DragMode Enabled Kind LargeChange LookAndFeel Max Min"
       " PageSize ParentCtl3D ParentShowHint PopupMenu Position ShowHint SmallChange UnlimitedTracking Visible"
       " OnChange OnScroll OnContextPopup OnDragDrop OnDragOver OnEndDock OnEndDrag OnEnter OnExit OnKeyDown"
       " OnKeyPress OnKeyUp OnStartDock OnStartDrag"},
      {C<TcxTimer>(), "Enabled Interval OnTimer"},
      {C<TcxEditStyle>(), kEditStyle},
      {C<TcxEditStyleController>(), "FakeStyleController Style StyleDisabled StyleFocused StyleHot OnStyleChanged"},
      {C<TcxEditButton>(),
       "Caption ContentAlignment Default Enabled Glyph Hint Kind LeftAlignment Stretchable Tag Visible Width"},
      {C<TcxEditRepositoryItem>(), "PropertiesEvents"},
      {C<TcxEditAlignment>(), "Horz Vert"},
      {C<TcxTextEditPropertiesValues>(), "ReadOnly DisplayFormat EditFormat MaxLength MaxValue MinValue"},

      // ---- text, mask, drop-down and memo editors
      {C<TcxTextEdit>(), kEditorControl + " Text "},
      {C<TcxTextEditProperties>(), kTextProperties},
      {C<TcxMaskEdit>(), kEditorControl + " Text "},
      {C<TcxMaskEditProperties>(), kTextProperties + kMaskNames + " AlwaysShowBlanksAndLiterals "},
      {C<TcxMemo>(),
       "Align Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName Lines ParentColor ParentFont"
       " ParentShowHint PopupMenu Properties ShowHint Style StyleDisabled StyleFocused StyleHot TabOrder TabStop"
       " Visible OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEditing OnEndDock OnEndDrag OnEnter"
       " OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseEnter OnMouseLeave OnMouseMove OnMouseUp"
       " OnStartDock OnStartDrag"},
      {C<TcxMemoProperties>(),
       "Alignment AssignedValues AutoSelect CharCase ClearKey HideSelection ImeMode ImeName MaxLength OEMConvert"
       " ReadOnly ScrollBars VisibleLineCount WantReturns WantTabs WordWrap OnChange OnEditValueChanged OnValidate"},
      {C<TcxComboBox>(), kEditorControl + " ItemIndex Text "},
      {C<TcxComboBoxProperties>(), kComboProperties},
      {C<TcxPopupEdit>(), kEditorControl + " Text "},
      {C<TcxPopupEditProperties>(),
       "Alignment AssignedValues AutoSelect BeepOnError ButtonGlyph CaseInsensitive CharCase ClearKey EchoMode"
       " HideSelection IgnoreMaskBlank ImeMode ImeName ImmediateDropDown ImmediatePopup IncrementalSearch"
       " LookupItems LookupItemsSorted MaxLength MaskKind EditMask OEMConvert PasswordChar PopupAlignment ReadOnly"
       " UseLeftAlignmentOnEditing ValidateOnEnter OnChange OnCloseQuery OnCloseUp OnEditValueChanged OnInitPopup"
       " OnPopup OnValidate PopupAutoSize PopupClientEdge PopupControl PopupHeight PopupMinHeight PopupMinWidth"
       " PopupSizeable PopupSysPanelStyle PopupWidth PostPopupValueOnTab"},

      // ---- buttons, choice and range editors
      {C<TcxButton>(),
       "Align CanBeFocused GroupIndex Down AllowAllUp Action Anchors BiDiMode Cancel Caption Colors Constraints"
       " Default DropDownMenu Enabled Glyph Kind Layout LookAndFeel Margin ModalResult NumGlyphs PaintStyle"
       " ParentBiDiMode ParentShowHint PopupAlignment PopupMenu ShowHint Spacing SpeedButtonOptions TabOrder TabStop"
       " UseSystemPaint Visible OnDropDownMenuPopup OnEnter OnExit OnGetDrawParams OnMouseEnter OnMouseLeave"},
      {C<TcxButtonColors>(),
       "AssignedColors Default DefaultText Normal NormalText Hot HotText Pressed PressedText Disabled DisabledText"},
      {C<TcxSpeedButtonOptions>(), "GroupIndex CanBeFocused AllowAllUp Down Flat Transparent"},
      {C<TcxCheckBox>(),
       "Action Align Anchors AutoSize Caption Checked Constraints DragCursor DragKind DragMode Enabled"
       " ParentBackground ParentColor ParentFont ParentShowHint PopupMenu Properties ShowHint State Style"
       " StyleDisabled StyleFocused StyleHot TabOrder TabStop Transparent Visible OnClick OnContextPopup OnDragDrop"
       " OnDragOver OnEditing OnEndDock OnEndDrag OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown"
       " OnMouseEnter OnMouseLeave OnMouseMove OnMouseUp OnStartDock OnStartDrag"},
      {C<TcxCheckBoxProperties>(),
       "Alignment AllowGrayed AssignedValues Caption ClearKey DisplayChecked DisplayUnchecked DisplayGrayed"
       " FullFocusRect Glyph GlyphCount ImmediatePost MultiLine NullStyle ReadOnly UseAlignmentWhenInplace"
       " ValueChecked ValueGrayed ValueUnchecked OnChange OnEditValueChanged OnValidate"},
      {C<TcxLabel>(),
       "Align Anchors AutoSize Caption Constraints DragCursor DragKind DragMode Enabled FocusControl ParentColor"
       " ParentFont ParentShowHint PopupMenu Properties ShowHint Style StyleDisabled StyleFocused StyleHot TabOrder"
       " Transparent Visible OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDock OnEndDrag OnEnter"
       " OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseEnter OnMouseLeave OnMouseMove OnMouseUp"
       " OnStartDock OnStartDrag"},
      {C<TcxLabelProperties>(),
       "Alignment Angle Depth Glyph LabelEffect LabelStyle LineOptions Orientation PenWidth ShadowedColor"
       " ShowAccelChar ShowEndEllipsis Transparent WordWrap"},
      {C<TcxLabelEditStyle>(), kEditStyle},
      {C<TcxGroupBox>(),
       "Align Anchors BiDiMode Caption Constraints Ctl3D DockSite DragCursor DragKind DragMode Enabled LookAndFeel"
       " ParentBackground ParentBiDiMode ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu ShowHint Style"
       " StyleDisabled StyleFocused StyleHot TabOrder TabStop Transparent Visible OnClick OnContextPopup OnDblClick"
       " OnDockDrop OnDockOver OnDragDrop OnDragOver OnEndDock OnEndDrag OnEnter OnExit OnGetSiteInfo OnMouseDown"
       " OnMouseEnter OnMouseLeave OnMouseMove OnMouseUp OnStartDock OnStartDrag OnUnDock Alignment CaptionBkColor"
       " Color Font PanelStyle RedrawOnResize OnCustomDraw OnCustomDrawCaption OnCustomDrawContentBackground"
       " OnMeasureCaptionHeight"},
      {C<TcxRadioButton>(),
       "LookAndFeel PopupMenu ParentBackground Transparent Alignment Caption Checked Color Font TabStop WordWrap"
       " OnClick OnMouseDown"},
      {C<TcxRadioGroup>(),
       "Align Alignment Anchors BiDiMode Caption Constraints Ctl3D DragCursor DragKind DragMode Enabled ItemIndex"
       " ParentBackground ParentBiDiMode ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu Properties"
       " ShowHint Style StyleDisabled StyleFocused StyleHot TabOrder TabStop Transparent Visible OnClick"
       " OnContextPopup OnDragDrop OnDragOver OnEditing OnEndDock OnEndDrag OnEnter OnExit OnStartDock"
       " OnStartDrag"},
      {C<TcxRadioGroupProperties>(),
       "AssignedValues ClearKey Columns DefaultCaption DefaultValue ImmediatePost Items ReadOnly WordWrap OnChange"
       " OnEditValueChanged"},
      {C<TcxRadioGroupItem>(), "Caption Value Tag"},
      {C<TcxSpinEdit>(), kEditorControl + " Value "},
      {C<TcxSpinEditProperties>(),
       "Alignment AssignedValues AutoSelect BeepOnError CanEdit ClearKey DisplayFormat EchoMode EditFormat"
       " ExceptionOnInvalidInput HideSelection ImeMode ImeName ImmediatePost Increment LargeIncrement MaxValue"
       " MinValue PasswordChar ReadOnly SpinButtons UseCtrlIncrement UseDisplayFormatWhenEditing"
       " UseLeftAlignmentOnEditing ValidateOnEnter ValueType OnChange OnEditValueChanged OnGetValue OnValidate"},
      {C<TcxTrackBar>(),
       "Position Properties Style StyleDisabled StyleFocused StyleHot Transparent TabStop Align Anchors Constraints"
       " DragCursor DragKind DragMode Enabled ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder"
       " Visible OnContextPopup OnDragDrop OnDragOver OnEditing OnEndDock OnEndDrag OnEnter OnExit OnKeyDown"
       " OnKeyPress OnKeyUp OnMouseDown OnMouseEnter OnMouseLeave OnMouseMove OnMouseUp OnStartDock OnStartDrag"},
      {C<TcxTrackBarProperties>(),
       "AutoSize BorderWidth ClearKey Frequency Max Min Orientation PageSize SelectionColor SelectionEnd"
       " SelectionStart ShowTicks ShowTrack TextOrientation ThumbColor ThumbHeight ThumbHighlightColor ThumbStep"
       " ThumbType ThumbWidth TickColor TickMarks TickSize TickType TrackColor TrackSize OnChange OnDrawThumb"
       " OnGetThumbRect"},
      {C<TcxTrackBarStyle>(), kEditStyle},
      {C<TcxColorComboBox>(), kEditorControl + " ColorValue "},
      {C<TcxColorComboBoxProperties>(),
       "AllowSelectColor ColorBoxAlign ColorBoxFrameColor ColorBoxWidth ColorComboStyle ColorDialogType"
       " ColorValueFormat CustomColors DefaultColor DefaultColorStyle DefaultDescription MaxMRUColors"
       " NamingConvention PrepareList ShowDescriptions OnAddedMRUColor OnDeletedMRUColor OnGetDefaultColor"
       " OnNamingConvention OnSelectCustomColor Alignment AssignedValues BeepOnError ButtonGlyph CharCase ClearKey"
       " DropDownAutoWidth DropDownRows DropDownSizeable DropDownWidth ImeMode ImeName ImmediateDropDown"
       " ImmediatePost ImmediateUpdateText OEMConvert PopupAlignment PostPopupValueOnTab ReadOnly Revertable"
       " ValidateOnEnter OnChange OnCloseUp OnEditValueChanged OnInitPopup OnNewLookupDisplayText OnPopup"},
      {C<TcxColorComboBoxItem>(), "Color Description Tag"},
      {C<TcxImageComboBox>(), kEditorControl + " EditValue ItemIndex "},
      {C<TcxImageComboBoxProperties>(),
       "DefaultDescription DefaultImageIndex ImageAlign Images Items LargeImages MultiLineText ShowDescriptions"
       " Alignment AssignedValues ButtonGlyph ClearKey DropDownRows ImeMode ImeName ImmediateDropDown ImmediatePost"
       " ImmediateUpdateText PopupAlignment PostPopupValueOnTab ReadOnly Revertable ValidateOnEnter OnButtonClick"
       " OnChange OnCloseQuery OnCloseUp OnEditValueChanged OnInitPopup OnPopup OnValidate"},
      {C<TcxImageComboBoxItem>(), "Description ImageIndex Tag Value"},
      {C<TcxFontNameComboBox>(), kEditorControl + " Text "},
      {C<TcxFontNameComboBoxProperties>(),
       "FontPreview FontTypes MaxMRUFonts ShowFontTypeIcon UseOwnFont OnAddedMRUFont OnMovedMRUFont"
       " OnDeletedMRUFont OnLoadFontComplete Alignment AssignedValues BeepOnError ButtonGlyph CharCase ClearKey"
       " DropDownAutoWidth DropDownRows DropDownSizeable DropDownWidth HideSelection ImeMode ImeName"
       " ImmediateDropDown ImmediatePost ImmediateUpdateText ItemHeight OEMConvert PopupAlignment"
       " PostPopupValueOnTab ReadOnly ValidateOnEnter OnChange OnCloseUp OnDrawItem OnEditValueChanged OnInitPopup"
       " OnMeasureItem OnNewLookupDisplayText OnPopup OnValidate"},
      {C<TcxFontPreview>(),
       "Alignment Color FontStyle PreviewText PreviewType ShowButtons ShowEndEllipsis Visible WordWrap"
       " OnButtonClick"},
      {C<TcxMRUFontNameItem>(), "FontName Tag"},

      // ---- skins
      {C<TdxSkinController>(), "Kind NativeStyle SkinName UseSkins OnPopupSysMenu OnSkinControl OnSkinForm"},

      // ---- page control and status bar
      {C<TcxPageControl>(),
       "Focusable HideTabs HotTrack ImageBorder Images MaxRotatedTabWidth MultiLine NavigatorPosition Options"
       " OwnerDraw RaggedRight Rotate ScrollOpposite ShowFrame Style TabHeight TabPosition TabSlants TabWidth"
       " TabStop LookAndFeel ActivePage OnPageChanging OnChange OnCanClose OnDrawTab OnDrawTabEx OnGetImageIndex"
       " Align Anchors BiDiMode Color Constraints DockSite Enabled Font ParentBackground ParentColor ParentFont"
       " ParentShowHint PopupMenu ShowHint TabOrder Visible OnResize OnEnter OnExit" +
           kDragEvents + kDockEvents + kMouseEvents},
      {C<TcxTabSheet>(),
       "Highlighted ImageIndex TabVisible OnShow OnHide BorderWidth Caption Color Constraints DragMode Enabled Font"
       " Height Left PageIndex ParentColor ParentFont ParentShowHint PopupMenu ShowHint Top Visible Width"
       " OnMouseDown OnMouseMove OnMouseUp OnEnter OnExit" +
           kDragEvents},
      {C<TcxTabSlants>(), "Kind Positions"},
      {C<TdxStatusBar>(),
       "Images Panels PaintStyle SizeGrip LookAndFeel OnHint BorderWidth Anchors BiDiMode DragCursor DragKind"
       " DragMode Enabled Font Color Constraints ShowHint ParentBiDiMode ParentFont ParentShowHint PopupMenu Visible"
       " OnMouseDown OnMouseMove OnMouseUp OnClick OnDblClick OnContextPopup OnResize OnEndDock OnStartDock" +
           kDragEvents},
      {C<TdxStatusBarPanel>(),
       "PanelStyleClassName PanelStyle PanelStyleEvents Bevel BiDiMode Fixed MinWidth ParentBiDiMode Text Visible"
       " Width OnClick OnDblClick OnDrawPanel"},
      {C<TdxStatusBarTextPanelStyle>(), "Alignment AutoHint Color ImageIndex EllipsisType Font ParentFont OnGetText"},
      {C<TdxStatusBarStateIndicatorPanelStyle>(), "Color Indicators Spacing"},
      {C<TdxStatusBarStateIndicatorItem>(), "IndicatorType Visible"},
      {C<TdxStatusBarKeyboardStatePanelStyle>(),
       "Color Font KeyboardStates FullRect CapsLockKeyAppearance NumLockKeyAppearance ScrollLockKeyAppearance"
       " InsertKeyAppearance ParentFont"},

      // ---- framed panels, buttons and status panes
      {C<TRzPanel>(),
       "About Align Alignment AlignmentVertical Anchors AutoSize BevelWidth BiDiMode BorderInner BorderOuter"
       " BorderSides BorderColor BorderHighlight BorderShadow BorderWidth Caption Color Constraints Ctl3D DockSite"
       " DragCursor DragKind DragMode Enabled FlatColor FlatColorAdjustment Font FrameController"
       " FrameControllerNotifications FullRepaint GradientColorStyle GradientColorStart GradientColorStop"
       " GradientDirection GridColor GridStyle GridXSize GridYSize Locked PaintClientArea ParentBiDiMode ParentColor"
       " ParentCtl3D ParentFont ParentShowHint PopupMenu ShowDockClientCaptions ShowGrid ShowHint TabOrder TabStop"
       " TextMargin TextMarginVertical Transparent UseDockManager Visible VisualStyle WordWrap OnCanResize OnClick"
       " OnConstrainedResize OnContextPopup OnDblClick OnDockDrop OnDockOver OnDragDrop OnDragOver OnEndDock"
       " OnEndDrag OnEnter OnExit OnGetSiteInfo OnMouseDown OnMouseEnter OnMouseLeave OnMouseMove OnMouseUp OnPaint"
       " OnResize OnStartDock OnStartDrag OnUnDock"},
      {C<TRzButton>(),
       "About Alignment AllowAllUp Cancel Default DropDownOnEnter GroupIndex Down FrameColor ModalResult"
       " ShowDownPattern ShowFocusRect Action Align AlignmentVertical Anchors BiDiMode Caption Color Constraints"
       " DragKind DragMode DragCursor Enabled Font HelpContext Height HighlightColor Hint HotTrack HotTrackColor"
       " HotTrackColorType LightTextStyle ParentBiDiMode ParentColor ParentFont ParentShowHint PopupMenu"
       " TextHighlightColor TextShadowColor TextShadowDepth ShowHint TabOrder TabStop TextStyle ThemeAware Visible"
       " Width OnClick OnContextPopup OnDragDrop OnDragOver OnEndDock OnEndDrag OnEnter OnExit OnKeyDown OnKeyPress"
       " OnKeyUp OnMouseDown OnMouseEnter OnMouseLeave OnMouseMove OnMouseUp OnStartDock OnStartDrag"},
      {C<TRzStatusPane>(), kPaneNames},
      {C<TRzMarqueeStatus>(), kPaneNames},
      {C<TRzFrameController>(),
       "Color DisabledColor ReadOnlyColor ReadOnlyColorOnFocus FlatButtonColor FlatButtons FocusColor FrameColor"
       " FrameHotColor FrameHotStyle FrameHotTrack FrameSides FrameStyle FrameVisible FramingPreference ParentColor"
       " RegIniFile About"},
      {C<TRzRegIniFile>(), "Path PathType RegKey RegAccess SpecialFolder FileEncoding About"},

  };
  for (Published& p : BarLibrary()) classes.push_back(std::move(p));
  return classes;
}

TEST(PublishedNamesTest, EveryLibraryClassPublishesItsListedNames) {
  std::ostringstream missing;
  int checked = 0;
  for (const Published& p : Library()) {
    std::string absent;
    for (const std::string& name : Split(p.Names)) {
      ++checked;
      if (!GetPropInfo(p.Class, name)) absent += " " + name;
    }
    if (!absent.empty()) missing << p.Class->ClassName() << ":" << absent << "\n";
  }
  EXPECT_EQ(missing.str(), "") << "of " << checked << " names";
}

}  // namespace
