/*
 * Turns macro lists of names into the fields of a table that painters read directly. The row list
 * behind Entries() is built from the same macros, so a field and its lookup stay together. A pass
 * writes the fields through the rows' Slot functions and then derives border widths, a font delta,
 * ribbon colours and scroll-bar parts from them. The table listens to its skin and repeats the
 * pass when the skin changes. It owns the skin and the scroll-bar parts; its other pointers lead
 * into that skin and are no longer valid once it is deleted.
 */
#pragma once
// The per-skin lookup table: every group, element, colour and property a skin painter may need,
// resolved once per skin change into named members, so that painting never searches by name.
// Missing groups are added and most missing elements get a placeholder (a red cross), so a
// painter always finds something to draw.
#include <vector>

#include "ui/foundation/core/Interfaced.h"
#include "ui/skins/Skin.h"

class TdxSkinInfo;

// One scroll-bar part: the element and the image index that shows it.
class TdxSkinScrollInfo : public TObject {
  VW_CLASS(TdxSkinScrollInfo, TObject)
 public:
  // AElement may be null; the part can still be used then, and its draw calls answer false.
  TdxSkinScrollInfo(TdxSkinElement* AElement, int AImageIndex) : Element(AElement), ImageIndex(AImageIndex) {}
  // Whether there is an element to draw.
  bool DrawOnDC(win::HDC DC, const win::RECT& R, int AImageIndex, TdxSkinElementState State);
  // Draws with the stored ImageIndex, whereas DrawOnDC takes the image from its caller and does
  // not look at the stored one.
  bool DrawState(win::HDC DC, const win::RECT& R, TdxSkinElementState State) {
    return DrawOnDC(DC, R, ImageIndex, State);
  }
  // Borrowed from the skin and not freed with the part, so the part must be gone before the skin
  // is.
  TdxSkinElement* Element;
  // Picks one picture of a shared element: the scroll button's images 0 to 3 serve both
  // directions, while the thumbs and contents use 0.
  int ImageIndex;
};

class IdxSkinHolder : public IInterface {
 public:
  // The holder keeps ownership, so a caller must not delete the result. It can be null:
  // TdxSkinInfo returns its Skin member as it is.
  virtual TdxSkin* CurrentSkin() = 0;
};

// What a member holds.
enum TdxSkinInfoKind {
  ikGroup,
  // Null when there is no skin, or when the skin lacks the element and the row asks for no
  // placeholder.
  ikElement,
  // From here to ikString the member points to a property object of the skin. It is null when the
  // property is missing, so a reader has to test it before use.
  ikColor,
  ikInteger,
  ikBoolean,
  ikRect,
  ikString,
  // The last three kinds hold the value itself, copied during the pass. A missing property gives
  // clDefault, 0 or false, so no null test is needed, but the reader cannot tell it from a
  // property stored with that very value.
  ikColorValue,
  ikIntegerValue,
  ikBooleanValue
};

// One member of the table: where it is looked up, and in which step of the resolution.
struct TdxSkinInfoEntry {
  // Rows run in ascending Step, and FinishStep runs after the last row of a step. A member that a
  // derived value reads must have a step no later than the one that derives it: FormFormContent at
  // 3 is ready for its uses at 15 and 17.
  int Step;
  // Decides both the lookup and the cast applied to the address from Slot, so it must agree with
  // the member's declared type. A wrong pair could write a pointer over a bool.
  TdxSkinInfoKind Kind;
  // The C++ member's name, shared by the rows of an array: 28 rows carry
  // EditorsCalcEditTextColors. The lookup in the skin goes by Name instead.
  const char* Member;
  // Null for the skin itself.
  const char* Group;
  // The element whose property this is; null for elements and for group or skin properties.
  const char* Element;
  // The name as the skin knows it. The row keeps the pointer and no copy, so it must be a literal
  // or a string that lives as long as the list.
  const char* Name;
  // Elements only: the skin gets a placeholder when it lacks the element.
  bool Placeholder;
  // The member's storage; Index picks the entry of an array member.
  void* (*Slot)(TdxSkinInfo& Info, int Index);
  // Handed to Slot unchanged, and 0 for a plain member. Two-dimensional arrays are counted flat
  // and split in the lambda: 7 in FormCaptionButtons is [7 / 6][7 % 6], which is [1][1].
  int Index;
};

// Elements: step, group, element name, placeholder flag.
#define VW_SKININFO_ELEMENTS(X)                                                                              \
  X(2, Bars, Bar, true) X(2, Bars, BarCustomize, true) X(2, Bars, BarCustomizeVertical, true)               \
  X(2, Bars, BarDragGrip, true) X(2, Bars, BarDragGripVertical, true) X(2, Bars, MDIButtonClose, true)      \
  X(2, Bars, MDIButtonMinimize, true) X(2, Bars, MDIButtonRestore, true) X(2, Bars, BarSeparator, true)     \
  X(2, Bars, BarVertical, true) X(2, Bars, BarSeparatorVertical, true) X(2, Bars, Dock, true)               \
  X(2, Bars, FloatBar, true) X(2, Bars, ItemSeparator, true) X(2, Bars, LinkStatic, true)                   \
  X(2, Bars, LinkSelected, true) X(2, Bars, MainMenu, true) X(2, Bars, MainMenuCustomize, false)            \
  X(2, Bars, MainMenuDrag, false) X(2, Bars, MainMenuLinkSelected, true) X(2, Bars, MainMenuVertical, true) \
  X(2, Bars, PopupMenu, true) X(2, Bars, PopupMenuCheck, true) X(2, Bars, PopupMenuExpandButton, true)      \
  X(2, Bars, PopupMenuLinkSelected, true) X(2, Bars, PopupMenuSeparator, true)                              \
  X(2, Bars, PopupMenuSideStrip, true) X(2, Bars, PopupMenuSideStripNonRecent, true)                        \
  X(2, Bars, PopupMenuDropDownButtonLabel, true) X(2, Bars, PopupMenuDropDownButtonArrow, true)             \
  X(3, Bars, StatusBar, true) X(3, Form, FormContent, true)                                                \
  X(5, Docking, TabHeaderBackground, true) X(5, Docking, TabHeaderLine, true)                               \
  X(5, Docking, TabHeaderAutoHideBar, true) X(5, Docking, DockWindowButton, true)                           \
  X(5, Docking, DockWindowButtonGlyphs, true) X(5, Docking, TabHeader, true) X(5, Docking, AutoHideBar, true) \
  X(5, Docking, AutoHideBarLeft, true) X(5, Docking, AutoHideBarRight, true)                                \
  X(5, Docking, AutoHideBarBottom, true) X(5, Docking, DockWindowCaption, true)                             \
  X(5, Docking, DockWindowBorder, true)                                                                     \
  X(6, Common, Button, true) X(6, Grid, PlusMinus, true)                                                    \
  X(7, Grid, FooterCell, true) X(7, Grid, FooterPanel, true)                                                \
  X(8, Editors, Checkbox, true) X(8, Editors, ClockFace, true) X(8, Editors, ClockGlass, true)              \
  X(9, Editors, LabelLine, true) X(9, Editors, LabelLineVert, true) X(9, Editors, EditorButton, true)       \
  X(9, Editors, CloseButton, true)                                                                          \
  X(10, Common, GroupPanelNoBorder, true) X(10, Common, GroupExpandButton, true)                           \
  X(10, Common, GroupPanelTop, true) X(10, Common, GroupPanelBottom, true) X(10, Common, GroupPanelLeft, true) \
  X(10, Common, GroupPanelRight, true) X(10, Common, GroupPanel, true) X(10, Common, GroupPanelCaptionTop, true) \
  X(10, Common, GroupPanelCaptionBottom, true) X(10, Common, GroupPanelCaptionLeft, true)                  \
  X(10, Common, GroupPanelCaptionRight, true)                                                               \
  X(11, Grid, GridFixedLine, true) X(11, Grid, CardSeparator, true) X(11, Grid, GridGroupPanel, true)       \
  X(11, Grid, GroupRow, true) X(11, Grid, GridLine, true) X(11, VerticalGrid, Category, true)               \
  X(11, VerticalGrid, GridLine, true) X(11, VerticalGrid, BandBorder, true) X(11, VerticalGrid, RowHeader, true) \
  X(11, Grid, IndicatorImages, true)                                                                        \
  X(12, NavBar, Background, true) X(12, NavBar, GroupClient, true) X(12, NavBar, Item, true)                \
  X(12, NavBar, GroupHeader, true) X(12, NavBar, GroupCloseButton, true) X(12, NavBar, GroupOpenButton, true) \
  X(12, NavPane, CollapseButton, true) X(12, NavPane, CollapsedGroupClient, true)                           \
  X(12, NavPane, ExpandButton, true) X(12, NavPane, PopupBorder, true) X(12, NavPane, PopupSizeGrip, true)  \
  X(12, NavPane, GroupButton, true) X(12, NavPane, GroupButtonSelected, true) X(12, NavPane, Caption, true)  \
  X(12, NavPane, Splitter, true) X(12, NavPane, ScrollUpButton, true) X(12, NavPane, ScrollDownButton, true) \
  X(12, NavPane, OverflowPanel, true) X(12, NavPane, OverflowPanelItem, true)                               \
  X(12, NavPane, OverflowPanelExpandItem, true) X(12, NavPane, GroupClient, true) X(12, NavPane, Item, true) \
  X(12, NavPane, ItemSelected, true) X(12, Editors, Navigator, true) X(12, Editors, NavigatorVert, true)    \
  X(13, Scheduler, TimeGridHeader, true) X(13, Scheduler, TimeGridHeaderSelected, true)                     \
  X(13, Scheduler, DefaultTimeLine, true) X(13, Scheduler, Ruler, true) X(13, Scheduler, MoreButton, true)  \
  X(13, Scheduler, AppointmentRightBorder, true) X(13, Scheduler, Appointment, true)                        \
  X(13, Scheduler, AllDayArea, true) X(13, Scheduler, AllDayAreaSelected, true)                             \
  X(13, Scheduler, CurrentTimeIndicator, true) X(13, Scheduler, AppointmentBottomShadow, true)              \
  X(13, Scheduler, AppointmentRightShadow, true) X(13, Scheduler, AppointmentMask, true)                    \
  X(13, Scheduler, NavButtonPrev, true) X(13, Scheduler, NavButtonNext, true)                               \
  X(13, Scheduler, NavButtonPrevArrow, true) X(13, Scheduler, NavButtonNextArrow, true)                     \
  X(13, Scheduler, TimeGridCurrentTimeIndicator, false)                                                     \
  X(14, Common, Header, true) X(14, Common, HeaderSpecial, true) X(14, Grid, FilterButton, true)            \
  X(14, Grid, FilterButtonActive, true) X(14, Grid, GridFilterPanel, true)                                  \
  X(15, PageControl, TabHeader, true) X(15, PageControl, TabButtonHorz, true)                               \
  X(15, PageControl, TabButtonVert, true) X(15, PageControl, TabHeaderCloseButton, true)                    \
  X(15, PageControl, TabPane, true)                                                                         \
  X(16, Editors, ProgressBorder, true) X(16, Editors, ProgressBorderVert, true)                             \
  X(16, Editors, ProgressChunk, true) X(16, Editors, ProgressChunkVert, true) X(16, Editors, RadioButton, true) \
  X(17, Common, ScrollButton, true) X(17, Common, ScrollThumbVert, true) X(17, Common, ScrollThumbHorz, true) \
  X(17, Common, ScrollContentVert, true) X(17, Common, ScrollContentHorz, true)                             \
  X(18, Ribbon, AppMenuBackground, true) X(18, Ribbon, FormAppButton, true) X(18, Ribbon, FormAppButton2010, true) \
  X(18, Ribbon, AppMenuBackgroundBottom, true) X(18, Ribbon, AppMenuBackgroundTop, true)                    \
  X(18, Ribbon, AppMenuExtraPanePinButtonGlyph, false) X(18, Ribbon, AppMenuExtraPaneButton, true)          \
  X(18, Ribbon, BackstageViewBackground, true) X(18, Ribbon, BackstageViewMenuBackground, true)             \
  X(18, Ribbon, BackstageViewMenuButton, true) X(18, Ribbon, BackstageViewTabHeader, true)                  \
  X(18, Ribbon, BackstageViewTopLine, true) X(18, Ribbon, TabGroupCollapsed, true)                          \
  X(18, Ribbon, TabGroupCollapsedBox, true) X(18, Ribbon, FormCaption, true) X(18, Ribbon, FormFrameBottom, true) \
  X(18, Ribbon, DialogFrameBottom, true) X(18, Ribbon, FormFrameLeft, true) X(18, Ribbon, DialogFrameLeft, true) \
  X(18, Ribbon, FormFrameRight, true) X(18, Ribbon, DialogFrameRight, true)                                 \
  X(18, Ribbon, MinimizeButtonGlyph, true) X(18, Ribbon, Tab, true) X(18, Ribbon, TabPanel, true)           \
  X(18, Ribbon, TabGroupButton, true) X(18, Ribbon, TabSeparatorLine, true) X(18, Ribbon, TabGroup, true)   \
  X(18, Ribbon, TabGroupCaption, true) X(18, Ribbon, TabGroupItemsSeparator, true)                          \
  X(18, Ribbon, DropDownGalleryBackground, true) X(18, Ribbon, InRibbonGalleryButtonDown, true)             \
  X(18, Ribbon, InRibbonGalleryButtonDropDown, true) X(18, Ribbon, InRibbonGalleryButtonUp, true)           \
  X(18, Ribbon, DropDownGalleryGroupHeader, true) X(18, Ribbon, InRibbonGalleryPane, true)                  \
  X(18, Ribbon, DropDownGallerySizePanel, true) X(18, Ribbon, DropDownGallerySizeGrip, true)                \
  X(18, Ribbon, TabBackground, true) X(18, Ribbon, TabBackgroundOnGlass, true) X(18, Ribbon, Button, true)  \
  X(18, Ribbon, SplitButtonLeft, true) X(18, Ribbon, SplitButtonRight, true) X(18, Ribbon, KeyTip, true)    \
  X(18, Ribbon, LargeButton, true) X(18, Ribbon, LargeSplitButtonTop, true)                                 \
  X(18, Ribbon, LargeSplitButtonBottom, true) X(18, Ribbon, ButtonArrow, true) X(18, Ribbon, ButtonGroup, true) \
  X(18, Ribbon, StatusBarBackground, true) X(18, Ribbon, StatusBarButton, true)                             \
  X(18, Ribbon, StatusBarSeparator, true) X(18, Ribbon, QATInRibbonBackground, true)                        \
  X(18, Ribbon, QATAboveBackground, true) X(18, Ribbon, QATBelowBackground, true)                           \
  X(18, Ribbon, QATButtonGlyph, true) X(18, Ribbon, QATOverflow, true) X(18, Ribbon, QATCustomizeButton, true) \
  X(18, Ribbon, ButtonGroupButton, true) X(18, Ribbon, ButtonGroupSeparator, true)                          \
  X(18, Ribbon, TabGroupLeftScrollButton, true) X(18, Ribbon, TabGroupRightScrollButton, true)              \
  X(18, Ribbon, ContextualTabLabel, true) X(18, Ribbon, ContextualTabLabelOnGlass, true)                    \
  X(18, Ribbon, ContextualTabSeparator, true) X(18, Ribbon, ContextualTabHeader, true)                      \
  X(18, Ribbon, ContextualTabPanel, true)                                                                   \
  X(19, Common, SizeGrip, true) X(19, Common, Splitter, true) X(19, Common, SplitterHorz, true)              \
  X(19, Editors, TrackBarTrack, true) X(19, Editors, TrackBarTrackVert, true) X(19, Editors, TrackBarThumb, true) \
  X(19, Editors, TrackBarThumbUp, true) X(19, Editors, TrackBarThumbBoth, true)                             \
  X(19, Editors, TrackBarThumbVert, true) X(19, Editors, TrackBarThumbVertUp, true)                         \
  X(19, Editors, TrackBarThumbVertBoth, true)                                                               \
  X(20, Bars, ScreenTipWindow, true) X(20, Bars, ScreenTipSeparator, true)                                  \
  X(20, PrintingSystem, PageBorder, true) X(20, PrintingSystem, PreviewBackground, true)                    \
  X(21, Grid, LayoutViewItem, true) X(21, Grid, LayoutViewRecordExpandButton, true)

// Properties of groups: step, kind, group, name.
#define VW_SKININFO_GROUP_PROPERTIES(X)                                                                      \
  X(3, ikColor, TdxSkinColor*, Form, TextColorInactive) X(3, ikColor, TdxSkinColor*, Form, TextShadowColor)  \
  X(5, ikIntegerValue, int, Docking, ActiveTabHeaderDownGrow)                                               \
  X(5, ikIntegerValue, int, Docking, ActiveTabHeaderHGrow)                                                  \
  X(5, ikIntegerValue, int, Docking, ActiveTabHeaderUpGrow)                                                 \
  X(8, ikColor, TdxSkinColor*, Editors, CalendarDayTextColor)                                               \
  X(8, ikColor, TdxSkinColor*, Editors, CalendarHolidayTextColor)                                           \
  X(8, ikColor, TdxSkinColor*, Editors, CalendarInactiveDayTextColor)                                       \
  X(8, ikColor, TdxSkinColor*, Editors, CalendarSelectedDayTextColor)                                       \
  X(8, ikColor, TdxSkinColor*, Editors, CalendarSelectedDayColor)                                           \
  X(8, ikColor, TdxSkinColor*, Editors, CalendarSeparatorColor)                                             \
  X(8, ikColor, TdxSkinColor*, Editors, CalendarTodayFrameColor)                                            \
  X(8, ikColor, TdxSkinColor*, Editors, CalendarTodayTextColor)                                             \
  X(12, ikBoolean, TdxSkinBooleanProperty*, NavPane, OverlapGroupBorders)                                   \
  X(15, ikIntegerValue, int, PageControl, RowIndentFar) X(15, ikIntegerValue, int, PageControl, RowIndentNear) \
  X(15, ikIntegerValue, int, PageControl, SelectedHeaderDownGrow)                                           \
  X(15, ikIntegerValue, int, PageControl, SelectedHeaderHGrow)                                              \
  X(15, ikIntegerValue, int, PageControl, SelectedHeaderUpGrow)                                             \
  X(15, ikIntegerValue, int, PageControl, HeaderDownGrow)                                                   \
  X(15, ikIntegerValue, int, PageControl, HeaderDownGrowBottomRight)                                        \
  X(15, ikIntegerValue, int, PageControl, SelectedHeaderDownGrowBottomRight)                                \
  X(16, ikColor, TdxSkinColor*, Editors, ProgressBarEmptyTextColor)                                         \
  X(16, ikColor, TdxSkinColor*, Editors, ProgressBarFilledTextColor)                                        \
  X(18, ikInteger, TdxSkinIntegerProperty*, Ribbon, SpaceBetweenTabGroups)                                  \
  X(18, ikInteger, TdxSkinIntegerProperty*, Ribbon, TabHeaderDownGrow)                                      \
  X(18, ikBoolean, TdxSkinBooleanProperty*, Ribbon, TabAeroSupport)                                         \
  X(18, ikColor, TdxSkinColor*, Ribbon, EditorBackground)                                                   \
  X(18, ikColor, TdxSkinColor*, Ribbon, AppMenuExtraPaneColor)                                              \
  X(18, ikColor, TdxSkinColor*, Ribbon, AppMenuExtraPaneHeaderSeparator)                                    \
  X(18, ikColorValue, TColor, Ribbon, ButtonDisabled)                                                       \
  X(13, ikColor, TdxSkinColor*, Scheduler, NavigatorColor)                                                  \
  X(22, ikColor, TdxSkinColor*, Bars, DisabledTextColor)                                                    \
  X(22, ikColor, TdxSkinColor*, Docking, TabHeaderTextColor)                                                \
  X(22, ikColor, TdxSkinColor*, Docking, TabHeaderTextColorActive)                                          \
  X(22, ikColor, TdxSkinColor*, Editors, HyperLinkTextColor)

// Properties of elements: step, kind, type, group, element, name.
#define VW_SKININFO_ELEMENT_PROPERTIES(X)                                                                    \
  X(5, ikColorValue, TColor, Docking, DockWindowCaption, InactiveCaptionTextColor)                          \
  X(6, ikColor, TdxSkinColor*, Common, Button, DisabledText)                                                \
  X(9, ikBooleanValue, bool, Editors, EditorButton, MergeBorders)                                           \
  X(11, ikColor, TdxSkinColor*, Grid, GroupRow, Office11ContentColor)                                       \
  X(11, ikColor, TdxSkinColor*, Grid, GroupRow, Office11SeparatorColor)                                     \
  X(11, ikColor, TdxSkinColor*, Grid, GroupRow, Office11TextColor)                                          \
  X(12, ikInteger, TdxSkinIntegerProperty*, NavPane, Caption, Height)                                       \
  X(12, ikInteger, TdxSkinIntegerProperty*, NavPane, Caption, FontSize)                                     \
  X(13, ikInteger, TdxSkinIntegerProperty*, Scheduler, Appointment, BorderSize)                             \
  X(13, ikColor, TdxSkinColor*, Scheduler, Appointment, SeparatorColor)                                     \
  X(18, ikColor, TdxSkinColor*, Ribbon, ContextualTabLabel, TextShadowColor)                                \
  X(18, ikBoolean, TdxSkinBooleanProperty*, Ribbon, QATAboveBackground, DisplayCustomizeButtonOutsideQAT)   \
  X(18, ikBoolean, TdxSkinBooleanProperty*, Ribbon, QATInRibbonBackground, DisplayCustomizeButtonOutsideQAT) \
  X(18, ikInteger, TdxSkinIntegerProperty*, Ribbon, QATAboveBackground, IndentBeforeCustomizeButton)        \
  X(18, ikInteger, TdxSkinIntegerProperty*, Ribbon, QATInRibbonBackground, IndentBeforeCustomizeButton)     \
  X(18, ikInteger, TdxSkinIntegerProperty*, Ribbon, FormCaption, FontDelta)                                 \
  X(18, ikColorValue, TColor, Ribbon, FormCaption, TextColorInactive)                                       \
  X(18, ikColorValue, TColor, Ribbon, FormCaption, DocumentNameTextColor)                                   \
  X(18, ikColorValue, TColor, Ribbon, Tab, TextColorHot) X(18, ikColorValue, TColor, Ribbon, Tab, TextColorSelected) \
  X(18, ikColorValue, TColor, Ribbon, ContextualTabHeader, TextColorSelected)                               \
  X(18, ikColorValue, TColor, Ribbon, ContextualTabHeader, TextColorHot)                                    \
  X(18, ikColorValue, TColor, Ribbon, StatusBarButton, TextColor)                                           \
  X(18, ikColorValue, TColor, Ribbon, StatusBarButton, TextColorHot)                                        \
  X(18, ikColorValue, TColor, Ribbon, StatusBarButton, TextColorDisabled)                                   \
  X(20, ikColor, TdxSkinColor*, Bars, ScreenTipWindow, ScreenTipItem)                                       \
  X(20, ikColor, TdxSkinColor*, Bars, ScreenTipWindow, ScreenTipTitleItem)                                  \
  X(22, ikColor, TdxSkinColor*, PageControl, TabHeader, TextColor)                                          \
  X(22, ikColor, TdxSkinColor*, PageControl, TabHeader, TextColorSelected)                                  \
  X(22, ikColor, TdxSkinColor*, PageControl, TabHeader, TextColorDisabled)                                  \
  X(22, ikColor, TdxSkinColor*, PageControl, TabHeader, TextColorHot)

// Skin-wide colours.
#define VW_SKININFO_SKIN_COLORS(X)                                                                           \
  X(ContainerBorderColor) X(ContainerHighlightBorderColor) X(ContentColor) X(ContentEvenColor)             \
  X(ContentOddColor) X(ContentTextColor) X(DockControlHiddenBarTextColor) X(DockControlHiddenBarTextHotColor) \
  X(HeaderBackgroundColor) X(HeaderBackgroundTextColor) X(LayoutControlColor) X(SelectionColor)            \
  X(SelectionTextColor)

// The group names also serve as prefixes: Grid gives GridGroup, and its element GroupRow gives
// GridGroupRow. A group used in the lists above needs an entry here to get a member of its own and
// to be looked up in step 1, ahead of its contents.
#define VW_SKININFO_GROUPS(X)                                                                                \
  X(Bars) X(Common) X(Docking) X(Editors) X(Ribbon) X(Form) X(Grid) X(PageControl) X(Scheduler)            \
  X(VerticalGrid) X(NavBar) X(NavPane) X(PrintingSystem)

// The members may be read between passes; a pass first sets them to null or defaults and then
// fills them, so an element pointer should be read from the table again after a skin change. A
// derived class can hook into the pass through ResolveAll and ReleaseResolved, but not during this
// class's construction and destruction, where C++ calls the versions of this class.
class TdxSkinInfo : public TcxIUnknownObject, public IdxSkinChangeObserver, public IdxSkinHolder {
  VW_CLASS(TdxSkinInfo, TcxIUnknownObject)
 public:
  // Takes the skin over: it is freed with the table, also when making the table fails. A skin
  // whose content is still to be read (AContentPending) is not looked into until
  // SetContentPending(false): resolving an empty skin would fill it with placeholder elements that
  // the content then replaces.
  explicit TdxSkinInfo(TdxSkin* ASkin, bool AContentPending = false);
  // Detaches first, which frees the scroll-bar parts and ends the skin's reports, and deletes the
  // skin last. Pointers into the skin that were taken from the table must not be used afterwards.
  ~TdxSkinInfo() override;

  virtual bool IsUserSkin() { return false; }
  // Clears the members and fills them again from Skin; while content is pending it stops after the
  // clearing. It can alter the skin on the way, by adding groups and placeholders and by setting
  // some element colours. If the skin reported changes meanwhile, the outermost call ends with
  // Skin->Changed(), which brings another pass through SkinChanged.
  virtual void ResolveAll();
  // Frees what the table itself made, the scroll-bar parts. The other members keep their pointers
  // until ResetMembers runs in the next pass, so a call to ResolveAll should follow while the
  // table stays in use.
  virtual void ReleaseResolved();
  // Called by the skin as its listener. Outside a pass it releases and resolves the whole table
  // again; inside one it sets FChangedWhileResolving and returns. The argument is not looked at,
  // since the table listens to one skin at a time.
  void SkinChanged(TdxSkin* ASkin) override;
  TdxSkin* CurrentSkin() override { return Skin; }
  // A new bitmap the caller owns: the skin's icon, else the default icon resource.
  virtual TBitmap* SkinIcon(bool Large);
  // Swaps the skin and resolves again; passing the current skin does nothing. The old skin is
  // detached but not deleted, so the caller must keep its pointer and free it, as the destructor
  // does. The new skin belongs to the table from here on. Null is allowed and leaves null pointers
  // behind.
  void AttachSkin(TdxSkin* ASkin);
  // The content is being read: the skin's change at the end of the read resolves the table.
  void SetContentPending(bool Pending) { FContentPending = Pending; }
  bool ContentPending() const { return FContentPending; }
  // A pass of ResolveAll is running: the skin's reports of changes wait until it is done.
  bool Resolving() const { return FResolving; }

  // Lookups the resolution uses; painters may use them for names outside the table.
  TdxSkinControlGroup* GroupByName(const String& AName);
  // Answers null for a null group. With CreatePlaceholder true a missing element is added to the
  // group, which changes the skin; pass false merely to ask whether the skin has it.
  TdxSkinElement* ElementByName(TdxSkinControlGroup* Group, const String& AName, bool CreatePlaceholder);
  // A null owner gives null, here and in the typed lookups below, so the result of a failed group
  // or element lookup can be passed straight in.
  static TdxSkinProperty* PropertyByName(TdxSkinPersistent* Persistent, const String& AName);
  // Looks among the properties of the given object. The skin-wide colours are in a separate list,
  // which ResolveEntry asks through Skin->ColorByName.
  static TdxSkinColor* ColorByName(TdxSkinPersistent* Persistent, const String& AName);
  static TdxSkinBooleanProperty* BooleanByName(TdxSkinPersistent* Persistent, const String& AName);
  // Null tells a missing number from a stored 0, which IntegerValueByName with a Default of 0
  // cannot do.
  static TdxSkinIntegerProperty* IntegerByName(TdxSkinPersistent* Persistent, const String& AName);
  static TColor ColorValueByName(TdxSkinPersistent* Persistent, const String& AName);
  // Default stands in for a missing property alone; a stored 0 or negative number comes back as it
  // is. The lower limit of FormCaptionFontDelta is applied afterwards, in FinishStep.
  static int IntegerValueByName(TdxSkinPersistent* Persistent, const String& AName, int Default);
  // Adds the element without looking for an existing one, so it is meant to follow a failed
  // lookup, as in ElementByName. Group must not be null. The element gets the normal state alone,
  // with a 32 by 32 picture set to stretch.
  TdxSkinElement* CreatePlaceholderElement(TdxSkinControlGroup* Group, const String& AName);

  // Every member the resolution looks up, in the order it sets them (the derived values and the
  // scroll-bar parts are made from these).
  static const std::vector<TdxSkinInfoEntry>& Entries();

  // Owned, and null for a table without a skin. Change it through AttachSkin: a direct write would
  // leave the table listening to the old skin, with members that still point into it.
  TdxSkin* Skin = nullptr;
  // Changing the flag neither clears nor resolves anything by itself; ResolveAll reads it after
  // clearing the members. Set on a table already resolved, it leaves the old members in place
  // until the next pass.
  bool FContentPending = false;
  // True from the start of the outermost pass until just before its closing Changed(). SkinChanged
  // uses it to tell changes made during the pass from later ones.
  bool FResolving = false;
  // Set by SkinChanged during a pass, then read and cleared in one go at its end, so any number of
  // reports leads to a single Changed() call.
  bool FChangedWhileResolving = false;

// Field names are pasted together from the lists: Bars becomes BarsGroup, and X(5, Docking,
// TabHeader, true) becomes DockingTabHeader. A text search for the full name therefore finds its
// uses but not its declaration.
#define VW_SKININFO_DECLARE_GROUP(G) TdxSkinControlGroup* G##Group = nullptr;
  // The generated fields start as null or zero. ResetMembers in the constructor then gives the
  // colour values clDefault, which an empty initializer does not.
  VW_SKININFO_GROUPS(VW_SKININFO_DECLARE_GROUP)
#undef VW_SKININFO_DECLARE_GROUP
#define VW_SKININFO_DECLARE_ELEMENT(Step, G, N, P) TdxSkinElement* G##N = nullptr;
  VW_SKININFO_ELEMENTS(VW_SKININFO_DECLARE_ELEMENT)
#undef VW_SKININFO_DECLARE_ELEMENT
#define VW_SKININFO_DECLARE_GROUP_PROPERTY(Step, Kind, Type, G, N) Type G##N{};
  VW_SKININFO_GROUP_PROPERTIES(VW_SKININFO_DECLARE_GROUP_PROPERTY)
#undef VW_SKININFO_DECLARE_GROUP_PROPERTY
#define VW_SKININFO_DECLARE_ELEMENT_PROPERTY(Step, Kind, Type, G, E, N) Type G##E##N{};
  VW_SKININFO_ELEMENT_PROPERTIES(VW_SKININFO_DECLARE_ELEMENT_PROPERTY)
#undef VW_SKININFO_DECLARE_ELEMENT_PROPERTY
#define VW_SKININFO_DECLARE_SKIN_COLOR(N) TdxSkinColor* Skin##N = nullptr;
  VW_SKININFO_SKIN_COLORS(VW_SKININFO_DECLARE_SKIN_COLOR)
#undef VW_SKININFO_DECLARE_SKIN_COLOR
  TdxSkinStringProperty* SkinSkinGroupName = nullptr;

  // [0] "SkinIcon", [1] "SkinIconLarge".
  TdxSkinElement* CommonSkinIcons[2]{};
  // By the edit button's glyph kind.
  TdxSkinElement* EditorsButtonGlyphs[8]{};
  // [small 0 / normal 1][0 left, 1 caption, 2 right, 3 bottom].
  TdxSkinElement* FormFrames[2][4]{};
  // [small 0 / normal 1][button 0..5].
  TdxSkinElement* FormCaptionButtons[2][6]{};
  // Top, bottom, left, right, and then the whole record at 4.
  TdxSkinElement* GridLayoutViewRecordParts[5]{};
  // Slots 0 to 3 follow the order of the record parts: top, bottom, left, right.
  TdxSkinElement* GridLayoutViewRecordCaptionParts[5]{};
  // By the editor colour kind: normal, disabled, inactive, read-only.
  TdxSkinColor* EditorsTextColors[4]{};
  // Shares its index with EditorsTextColors, so one state picks both: 2 is the inactive text and
  // the inactive background.
  TdxSkinColor* EditorsBackgroundColors[4]{};
  // By the calculator button kind.
  TdxSkinColor* EditorsCalcEditTextColors[28]{};
  // By the layout element kind.
  TdxSkinRectProperty* GridLayoutViewPaddings[6]{};
  // Shares its index with the paddings: 0 group, 1 group without borders, 2 tabbed group, 3 root
  // group, 4 root group without borders, 5 item. A null entry means the skin has no such property.
  TdxSkinRectProperty* GridLayoutViewSpacings[6]{};
  // [horizontal][part 0..5]; owned.
  TdxSkinScrollInfo* CommonScrollBarParts[2][6]{};

  // Derived values.
  win::RECT FormBorderWidths[2]{};
  // Comes from the normal caption; the small set has none of its own. A finished pass leaves at
  // least 1, while 0 is what ResetMembers leaves, as when content is pending.
  int FormCaptionFontDelta = 0;
  // The ribbon colours from here on are copies made at the end of step 18, with clDefault where
  // the element is missing. They do not follow a later change of the element until the next pass.
  TColor RibbonFormCaptionTextColor = clDefault;
  TColor RibbonTabTextColor = clDefault;
  TColor RibbonContextualTabHeaderTextColor = clDefault;
  TColor RibbonButtonTextColor = clDefault;
  // Copies the ribbon caption's TextColorInactive property, whereas the four colours above come
  // from an element's TextColor().
  TColor RibbonDocumentNameTextColorInactive = clDefault;

 private:
  // Frees the scroll-bar parts before it clears the rest, so CommonScrollBarParts must hold null
  // or live objects even on the first call; its initializer sees to that.
  void ResetMembers();
  // Writes the member also when the lookup fails, with null or a default, so no value from an
  // earlier pass is kept.
  void ResolveEntry(const TdxSkinInfoEntry& Entry);
  // Derives values from members of this step and earlier ones, and sets some colours in the skin.
  // Steps 3, 11, 15, 17 and 18 have work to do; the others pass through. Check it before moving a
  // row to a later step, since it would then find the member still null and skip its work.
  void FinishStep(int Step);
  // Leaves null in the slots, so a second call finds nothing to free. That matters because
  // ReleaseResolved, ResetMembers and step 17 each call it within one rebuild.
  void FreeScrollInfos();
};
