// The bar library's part of the published-names table.
#include "tests/ui/forms/PublishedNames.h"

#include "ui/bars/BarApplicationMenu.h"
#include "ui/bars/BarBackgrounds.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarComponents.h"
#include "ui/bars/BarDockControl.h"
#include "ui/bars/BarEditItems.h"
#include "ui/bars/BarImageOptions.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPopupMenu.h"
#include "ui/bars/BarPopupMenuLinks.h"
#include "ui/bars/BarScreenTips.h"
#include "ui/bars/BarSubItem.h"
#include "ui/bars/Bars.h"

namespace {

const std::string kBarItem =
    " Action Align Caption Category Description Enabled HelpContext Hint KeyTip MergeKind MergeOrder Style"
    " ScreenTip Visible OnDestroy ";
const std::string kBarButton =
    kBarItem +
    " AllowAllUp ButtonStyle CloseSubMenuOnClick DropDownEnabled GroupIndex Down DropDownMenu Glyph ImageIndex"
    " LargeGlyph LargeImageIndex Lowered PaintStyle ShortCut UnclickAfterDoing OnClick ";
const std::string kBarEdit = kBarItem +
                             " Text OnChange OnCurChange OnEnter OnExit OnKeyDown OnKeyUp OnKeyPress Glyph ImageIndex"
                             " ShowCaption Width OnClick StyleEdit ";
const std::string kBarSubItem =
    kBarItem +
    " BarSize Detachable DetachingBar Glyph ImageIndex LargeGlyph LargeImageIndex ShowCaption OnClick OnDetaching"
    " OnPaintBar ";

}  // namespace

std::vector<Published> BarLibrary() {
  return {
      // ---- bars
      {C<TdxBarManager>(),
       "AllowCallFromAnotherForm AllowReset AlwaysMerge AlwaysSaveText AutoAlignBars AutoDockColor"
       " AutoHideEmptyBars Scaled Font Backgrounds ButtonArrowWidth CanCustomize Categories DockColor"
       " FlatCloseButton HelpButtonGlyph HelpContext HideFloatingBarsWhenInactive ImageOptions DisabledImages"
       " DisabledLargeImages HotImages Images LargeImages ImageListBkColor LargeIcons MakeDisabledImagesFaded"
       " StretchGlyphs UseLargeImagesForLargeIcons IniFileName LargeButtonArrowWidth LookAndFeel MenuAnimations"
       " MenusShowRecentItemsFirst MostRecentItemsPercents NotDocking PopupMenuLinks RegistryPath ShowCloseButton"
       " ShowFullMenusAfterDelay ShowHelpButton ShowHint ShowHintForDisabledItems ShowShortCutInHint StoreInIniFile"
       " StoreInRegistry Style SunkenBorder UseF10ForMenu UseFullReset UseSystemFont WaitForDockingTime OnBarAdd"
       " OnBarAfterReset OnBarBeforeReset OnBarClose OnBarDelete OnBarDockingStyleChange OnBarVisibleChange"
       " OnItemLinkAdd OnItemLinkChange OnItemLinkDelete OnMergeItemLink OnCloseButtonClick OnHelpButtonClick"
       " OnHideCustomizingForm OnShowCustomizingForm OnDocking OnMenuMerge OnMerge OnShowCustomizingPopup"
       " OnShowToolbarsPopup OnClickItem"},
      {C<TdxBarImageOptions>(),
       "DisabledImages DisabledLargeImages HotImages Images LargeImages CacheGlyphs ImageListBkColor LargeIcons"
       " MakeDisabledImagesFaded SmoothGlyphs StretchGlyphs UseLargeImagesForLargeIcons"
       " UseLeftBottomPixelAsTransparent"},
      {C<TdxBarBackgrounds>(), "Bar SubMenu"},
      {C<TdxBarGroup>(), "Enabled Visible"},
      {C<TdxBarPopupMenuLink>(), "Control PopupMenu ProcessChildren OnAction"},
      {C<TdxBar>(),
       "AllowClose AllowCustomizing AllowQuickCustomizing AllowReset AlphaBlendValue BackgroundBitmap BorderStyle"
       " Caption CaptionButtons Color DockControl DockedDockControl DockedDockingStyle DockedLeft DockedTop"
       " DockingStyle FloatLeft FloatTop FloatClientWidth FloatClientHeight Font Glyph Hidden IsMainMenu ItemLinks"
       " KeyTip MultiLine NotDocking OldName OneOnRow RotateWhenVertical Row ShowMark SizeGrip UseOwnFont"
       " UseRecentItems UseRestSpace Visible WholeRow"},
      {C<TdxBarCaptionButton>(), "Enabled Hint KeyTip ScreenTip OnClick"},
      {C<TdxBarDockControl>(),
       "Align AllowDocking AllowZeroSizeInDesignTime Anchors BarManager BackgroundBitmap Color ParentColor"
       " SunkenBorder UseOwnColor UseOwnSunkenBorder Visible OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp"
       " OnResize"},
      {C<TdxBarItem>(), kBarItem},
      {C<TdxBarButton>(), kBarButton},
      {C<TdxBarLargeButton>(),
       kBarButton +
           " AutoGrayScale GlyphLayout Height HotGlyph HotImageIndex LargeImageIndex ShowCaption Width"
           " SyncImageIndex "},
      {C<TdxBarSeparator>(), kBarItem + " ShowCaption "},
      {C<TdxBarEdit>(), kBarEdit},
      {C<TdxBarCombo>(),
       kBarEdit +
           " OnCheckKeyForDropDownWindow OnCloseUp OnDropDown OnGetDropDownWindow ShowEditor DropDownCount"
           " DropDownWidth OnDrawItem OnMeasureItem ItemHeight Items Sorted ItemIndex "},
      {C<TdxBarSubItem>(), kBarSubItem + " AllowCustomizing ItemLinks ItemOptions OnCloseUp OnPopup "},
      {C<TdxBarListItem>(),
       kBarSubItem + " OnGetData DataIndex ItemIndex Items LargeGlyph LargeImageIndex ShowCheck ShowNumbers "},
      {C<TdxBarContainerItem>(), kBarSubItem + " OnGetData ItemLinks "},
      {C<TdxBarItemLink>(),
       "BeginGroup ButtonGroup Distributed Item MostRecentlyUsed Position UserCaption UserDefine UserGlyph"
       " UserPaintStyle UserWidth ViewLevels Visible"},
      {C<TdxBarItemOptions>(), "AssignedValues ShowDescriptions ShowShortCuts Size"},
      {C<TdxBarScreenTip>(), "Header Description Footer UseHintAsHeader UseStandardFooter Width"},
      {C<TdxBarScreenTipRepository>(),
       "AssignedFonts Items DescriptionFont FooterFont HeaderFont StandardFooter ShowDescription"},
      {C<TdxBarPopupMenu>(),
       "BackgroundBitmap BarManager BarSize Font ItemLinks ItemOptions UseOwnFont UseRecentItems OnCloseUp"
       " OnPaintBar OnPopup"},
      {C<TdxBarApplicationMenuButton>(), "Item Width"},
  };
}
