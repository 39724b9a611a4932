/*
 * Runs the toolbars, items, groups, dock sites and popup menus of one form from a single manager
 * object. A style or look-and-feel setting is turned into a painter class, and a change of style,
 * fonts or system colours is passed on to the sites and bar windows. The process-wide lists of
 * managers and bar windows are shared between managers, so loops over the window list filter by
 * owner. BeginUpdate and EndUpdate nest and postpone layout and repainting to the outermost end,
 * while FInternalState flags mark loading, restoring and window recreation. Loaded must save the
 * designed layout before it applies a stored one.
 */
#include "ui/bars/BarManager.h"

#include "ui/bars/BarHooks.h"
#include "ui/bars/BarSubMenuControl.h"

#include <algorithm>
#include <cctype>

#include "platform/classes/Filer.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Rects.h"
#include "ui/bars/BarCustomizationForm.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarEditorForms.h"
#include "ui/bars/BarLayoutPersistence.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarSubItem.h"
#include "ui/bars/BarUnit.h"
#include "ui/controls/ContainerViewInfo.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/core/Core.h"
#include "ui/foundation/painters/Office11Colors.h"

using namespace win;
using namespace dxBarStrs;

// From the shared bar routines, whose header cannot be included beside the painter interface yet:
// both name their arrow directions adDown and adRight.
win::HFONT CreateSmallCaptionFont(TFont* Font, bool UseSystemFont);
void MakeEditFont(TFont* Font, TFont* Target, bool Scaled);

namespace {

String LowerCase(String S) {
  // The cast to unsigned char is required because std::tolower is undefined for negative values,
  // which a signed char holds for bytes from 0x80 up. Folding goes byte by byte, so multi-byte
  // characters are not treated as units.
  for (char& c : S) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return S;
}

bool SameTextAscii(const String& A, const String& B) { return LowerCase(A) == LowerCase(B); }

NONCLIENTMETRICS NonClientMetrics() {
  NONCLIENTMETRICS metrics;
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  return metrics;
}

// Copies the name, height, character set and style from a Windows font description into an
// existing font object. Each setter may fire the font's change handler, which is why UpdateFonts
// raises FChangingFontInternally around the call.
void AssignLogFont(TFont* Font, const LOGFONTA& LogFont) {
  Font->SetName(LogFont.lfFaceName);
  Font->SetHeight(LogFont.lfHeight);
  Font->SetCharset(LogFont.lfCharSet);
  TFontStyles style;
  // A LOGFONT weight is a number, while the style set knows only bold or not. 700 (FW_BOLD) and
  // above count as bold, so a semibold menu font of weight 600 comes out as regular.
  if (LogFont.lfWeight >= FW_BOLD) style.Include(fsBold);
  if (LogFont.lfItalic) style.Include(fsItalic);
  if (LogFont.lfUnderline) style.Include(fsUnderline);
  if (LogFont.lfStrikeOut) style.Include(fsStrikeOut);
  Font->SetStyle(style);
}

// Asks the screen for the closest colour it can show and makes a solid brush of it. The caller
// owns the brush and must delete it; the manager does so in DestroyBrushes.
HBRUSH NearestColorBrush(TColor Color) {
  HDC dc = GetDC(nullptr);
  const COLORREF nearest = GetNearestColor(dc, ColorToRGB(Color));
  ReleaseDC(nullptr, dc);
  return CreateSolidBrush(nearest);
}

// Nulls the handle after deletion, so a second call does nothing and CreateBrushes can be run
// again over old brushes.
void DeleteBrush(HBRUSH& Brush) {
  if (Brush) DeleteObject(Brush);
  Brush = nullptr;
}

}  // namespace

// ---- style table --------------------------------------------------------------------------------

int dxBarPainterKind(TdxBarManagerStyle Style, bool VisualStyles, TcxLookAndFeelKind LookAndFeelKind, bool LookAndFeelNative,
                     bool LookAndFeelHasSkin) {
  // The result is an index that dxBarPainterClassOfKind and AssignStyleToLookAndFeel interpret
  // too, so the numbers must stay in step: 0 standard, 1 enhanced, 2 flat, 3 XP, 4 Office 11, 5
  // the look-and-feel's skin.
  switch (Style) {
    case bmsStandard: return 0;
    case bmsEnhanced: return 1;
    case bmsFlat: return 2;
    // The XP painter needs visual styles. Without them the enhanced painter stands in, so bmsXP
    // yields 3 or 1.
    case bmsXP: return VisualStyles ? 3 : 1;
    case bmsOffice11: return 4;
    case bmsUseLookAndFeel:
      // Native wins over a skin, but just while visual styles are available. A native look with a
      // skin and no visual styles therefore falls to the next test and yields 5.
      if (LookAndFeelNative && VisualStyles) return 3;
      if (LookAndFeelHasSkin) return 5;
      switch (LookAndFeelKind) {
        case lfFlat: return 1;
        case lfUltraFlat: return 2;
        case lfOffice11: return 4;
        default: return 0;
      }
  }
  return 0;
}

// Kind 5 returns whatever class the DefaultBarPainterClass variable holds at the time of the call.
// Unknown numbers fall back to the standard painter, so the result does not depend on the caller's
// range.
TdxBarPainterClass dxBarPainterClassOfKind(int Kind) {
  switch (Kind) {
    case 1: return TdxBarEnhancedPainter::StaticClass();
    case 2: return TdxBarFlatPainter::StaticClass();
    case 3: return TdxBarXPPainter::StaticClass();
    case 4: return TdxBarOffice11Painter::StaticClass();
    case 5: return DefaultBarPainterClass;
    default: return TdxBarStandardPainter::StaticClass();
  }
}

// Reduces bmsUseLookAndFeel to one of the concrete styles and returns an explicit style unchanged.
// It knows nothing of skins: a flat look with a skin gives bmsEnhanced here while dxBarPainterKind
// gives 5. Likewise bmsXP stays bmsXP even when the painter falls back to the enhanced one.
TdxBarManagerStyle dxBarResolvedStyle(TdxBarManagerStyle Style, bool VisualStyles, TcxLookAndFeelKind LookAndFeelKind,
                                      bool LookAndFeelNative) {
  if (Style != bmsUseLookAndFeel) return Style;
  if (LookAndFeelNative && VisualStyles) return bmsXP;
  switch (LookAndFeelKind) {
    case lfFlat: return bmsEnhanced;
    case lfUltraFlat: return bmsFlat;
    case lfOffice11: return bmsOffice11;
    default: return bmsStandard;
  }
}

// Finds the smallest count n for which n * (100 - Percents) / 100 reaches 1 in integer arithmetic.
// For 95 percent that is 20, since 19 * 5 / 100 is 0 and 20 * 5 / 100 is 1; for 70 percent it is
// 4, and for 0 percent it is 1.
int dxBarMostRecentItemsThreshold(int Percents) {
  // At 100 percent the product below would stay 0 and the loop would not end, so this case must
  // leave first.
  if (Percents >= 100) return 0;
  int n = 1;
  while (n * (100 - Percents) / 100 <= 0) ++n;
  return n;
}

// ---- registration -------------------------------------------------------------------------------

// Tells the bar window the manager tracks when the mouse leaves it.
class TdxBarManager::TMouseLeaveCaller : public IcxMouseTrackingCaller {
 public:
  explicit TMouseLeaveCaller(TdxBarManager* AManager) : FManager(AManager) {}
  // The window ends the tracking itself, unless it keeps it.
  void MouseLeave() override {
    // Reads the tracked window at the moment of the event, because the manager may have moved on
    // to another window or to none since the watch began.
    if (TCustomdxBarControl* control = FManager->FMouseTrackingBarControl) control->MouseLeft();
  }

 private:
  // Not owned. The manager deletes this caller in its destructor, so the pointer stays valid for
  // the caller's whole life.
  TdxBarManager* FManager;
};

// ---- construction and destruction ---------------------------------------------------------------

TComponent* TdxBarManager::CheckOwner(TComponent* AOwner) {
  // Runs while the base constructor's argument is evaluated, so it cannot rely on anything in the
  // manager. With no owner given it tries the application's main form; if that is missing too, the
  // cast below fails and the exception is raised.
  if (!AOwner && Application) AOwner = Application->MainForm();
  if (!dynamic_cast<TWinControl*>(AOwner))
    throw EdxException(cxGetResourceString(dxSBAR_BARMANAGERBADOWNER));
  // One manager per owner. The new manager registers itself later, in the constructor body, so it
  // cannot find itself here, and a refusal leaves nothing to unregister.
  if (BarManagers)
    for (int i = 0; i < BarManagers->Count(); ++i)
      if (BarManagers->Managers(i)->Owner() == AOwner)
        throw EdxException(cxGetResourceString(dxSBAR_BARMANAGERMORETHANONE));
  return AOwner;
}

// The order below matters, because several setters and handlers reach objects made earlier. The
// painter needs the look and feel, and the final font update needs the fonts, the handler
// collections and the bars.
TdxBarManager::TdxBarManager(TComponent* AOwner) : TComponent(CheckOwner(AOwner)) {
  RegisterBarManager(this);
  FBackgrounds = new TdxBarBackgrounds(this);
  FBackgrounds->OnChanged = [this](TObject*) { StyleChanged(); };
  FLookAndFeel = new TcxLookAndFeel(this);
  // Changes to the look and feel rebuild the painter. The test stops a late notification from
  // doing so while the manager is being destroyed.
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) {
    if (!IsDestroying()) StyleChanged();
  };
  // FLookAndFeel must exist by now, since choosing the painter class reads it. FBars does not
  // exist yet, which is why StyleChanged and BarsChanged test it for null.
  SetStyle(bmsEnhanced);
  FItems = new TdxBarComponentList;
  FGroups = new TdxBarComponentList;
  FCategories = new TdxBarManagerCategories(this);
  FBars = new TdxBars(this);
  FIniReadHandlers = new TcxEventHandlerCollection;
  FIniWriteHandlers = new TcxEventHandlerCollection;
  FSystemFontChangedHandlers = new TcxEventHandlerCollection;
  FMDIStateChangedHandlers = new TcxEventHandlerCollection;
  FFont = new TFont;
  FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
  FEditFont = new TFont;
  FBarCaptionFont = new TFont;
  FHelpButtonGlyph = new TBitmap;
  FHelpButtonGlyph->OnChange = [this](TObject*) {
    if (FCustomizingForm) CustomizationFormUpdateHelpButton();
  };
  FThemeChangedNotificator = new TdxThemeChangedNotificator;
  FThemeChangedNotificator->OnThemeChanged = [this] { StyleChanged(); };
  CreateBrushes();
  AcquireOffice11Colors();
  // Remembered so that the destructor gives the shared colours back just when they were really
  // acquired.
  FOffice11ColorsAcquired = true;
  FPopupMenuLinks = new TdxBarPopupMenuLinks(this);
  FDragInfo = new TdxBarDragInfo(this);
  FImageOptions = new TdxBarImageOptions(this);
  FImageOptions->OnImageListChanged = [this](TCustomImageList* List) { ImageListChanged(List); };
  FImageOptions->OnChanged = [this](TObject* Sender) { ImageOptionsChanged(Sender); };
  FImageOptions->OnLargeIconsChanged = [this](TObject* Sender) { ImageOptionsChanged(Sender); };
  FMouseLeaveCaller = new TMouseLeaveCaller(this);
  // Created just for an owner that is not being designed. Loaded writes the designed layout into
  // it and tests the pointer for null.
  if (!(Owner() && Owner()->HasState(csDesigning))) FSavedState = new TMemIniFile;
  FBars->CreateDockControls();
  // Comes last because turning the flag on runs UpdateFonts, which writes to all three fonts,
  // calls the font handlers and visits the bars.
  SetUseSystemFont(true);
}

void TdxBarManager::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // Leaving customizing mode still needs the bars and their windows.
  SetCustomizing(false);
}

// Tears down in an order that keeps callbacks harmless: change handlers are cleared before their
// objects are freed, and pointers are nulled so that methods called back in the meantime can test
// them. The loops over popup menus, groups and dock sites rely on each member taking itself off
// the list; one that stayed on it would make its loop run for ever.
TdxBarManager::~TdxBarManager() {
  UnregisterBarManager(this);
  FreeAndNil(FSavedState);
  FImageOptions->OnImageListChanged = nullptr;
  FImageOptions->OnChanged = nullptr;
  FImageOptions->OnLargeIconsChanged = nullptr;
  FreeAndNil(FImageOptions);
  FreeAndNil(FDragInfo);
  FLookAndFeel->OnChanged = nullptr;
  FreeAndNil(FLookAndFeel);
  FreeAndNil(FThemeChangedNotificator);
  // The watch must end before its caller is deleted, or it would still hold a pointer to the freed
  // object.
  if (FMouseTrackingBarControl) StopMouseLeaveWatch(FMouseLeaveCaller);
  FMouseTrackingBarControl = nullptr;
  delete FMouseLeaveCaller;
  FMouseLeaveCaller = nullptr;
  DestroyBrushes();
  if (FOffice11ColorsAcquired) RelinquishOffice11Colors();
  while (!FPopupMenus.empty()) FPopupMenus.back()->DetachFromManager();
  FreeAndNil(FHelpButtonGlyph);
  while (FGroups->Count() > 0) delete FGroups->Last();
  FreeAndNil(FGroups);
  FFont->OnChange = nullptr;
  FreeAndNil(FFont);
  FreeAndNil(FEditFont);
  FreeAndNil(FBarCaptionFont);
  // Freed before the dock sites are detached below. RemoveDockControl then finds FBars null and
  // just takes the site off the list instead of visiting bars.
  FreeAndNil(FBars);
  FreeAndNil(FIniReadHandlers);
  FreeAndNil(FIniWriteHandlers);
  FreeAndNil(FSystemFontChangedHandlers);
  FreeAndNil(FMDIStateChangedHandlers);
  while (!FDockControls.empty()) FDockControls.back()->SetBarManager(nullptr);
  FreeInternalItems();
  // Items usually belong to the form and may outlive their manager; they must not keep it.
  for (int i = 0; i < ItemCount(); ++i) Items(i)->SetBarManagerReference(nullptr);
  // RemoveItem tests this pointer, so an item that signs off after this point is ignored.
  FreeAndNil(FItems);
  FreeAndNil(FCategories);
  FBarsToRestore.clear();
  // EndUpdate returns early for a manager being destroyed, so links made by an open BeginUpdate
  // can still be here and have to be freed.
  for (TcxObjectLink* link : FRedrawStoppedSites) FreeObjectLink(link);
  FRedrawStoppedSites.clear();
  FreeAndNil(FPopupMenuLinks);
  FreeAndNil(FBackgrounds);
  FreeAndNil(FPainter);
}

// Declares the published properties and events. A default given here has to match the value a new
// manager starts with: a setting equal to its default is left out of the form, so a mismatch would
// bring back another value on loading.
void TdxBarManager::DeclareProperties(TPropTable& t) {
  using M = TdxBarManager;
  t.Add("AllowCallFromAnotherForm", &M::AllowCallFromAnotherForm, &M::SetAllowCallFromAnotherForm).SetDefault(false);
  t.Add("AllowReset", &M::AllowReset, &M::SetAllowReset).SetDefault(true);
  t.Add("AlwaysMerge", &M::AlwaysMerge, &M::SetAlwaysMerge).SetDefault(false);
  t.Add("AlwaysSaveText", &M::AlwaysSaveText, &M::SetAlwaysSaveText).SetDefault(false);
  t.Add("AutoAlignBars", &M::AutoAlignBars, &M::SetAutoAlignBars).SetDefault(false);
  t.Add("AutoDockColor", &M::AutoDockColor, &M::SetAutoDockColor).SetDefault(true);
  t.Add("AutoHideEmptyBars", &M::AutoHideEmptyBars, &M::SetAutoHideEmptyBars).SetDefault(false);
  t.Add("Scaled", &M::Scaled, &M::SetScaled).SetDefault(true);
  t.Add("Font", &M::Font, &M::SetFont);
  t.Add("Backgrounds", &M::Backgrounds, &M::SetBackgrounds);
  t.Add("ButtonArrowWidth", &M::ButtonArrowWidth, &M::SetButtonArrowWidth).SetDefault(11);
  t.Add("CanCustomize", &M::CanCustomize, &M::SetCanCustomize).SetDefault(true);
  t.Add("Categories", &M::Categories, &M::SetCategories);
  // Stored just when the colour was chosen explicitly. Reading it goes through SetDockColor, which
  // switches AutoDockColor off.
  t.Add("DockColor", &M::DockColor, &M::SetDockColor)
      .Idents(ColorToIdent, IdentToColor)
      .Stored(&M::IsDockColorStored);
  t.Add("FlatCloseButton", &M::FlatCloseButton, &M::SetFlatCloseButton).SetDefault(false);
  t.Add("HelpButtonGlyph", &M::HelpButtonGlyph, &M::SetHelpButtonGlyph);
  t.Add("HelpContext", &M::HelpContext, &M::SetHelpContext).SetDefault(0);
  t.Add("HideFloatingBarsWhenInactive", &M::HideFloatingBarsWhenInactive, &M::SetHideFloatingBarsWhenInactive)
      .SetDefault(true);
  t.Add("ImageOptions", &M::ImageOptions, &M::SetImageOptions);
  // Marked as not stored: such an entry can be read from a form but is not written to it. The same
  // goes for the other image settings marked this way.
  t.Add("DisabledImages", &M::DisabledImages, &M::SetDisabledImages).Stored(false);
  t.Add("DisabledLargeImages", &M::DisabledLargeImages, &M::SetDisabledLargeImages).Stored(false);
  t.Add("HotImages", &M::HotImages, &M::SetHotImages).Stored(false);
  t.Add("Images", &M::Images, &M::SetImages).Stored(false);
  t.Add("ImageListBkColor", &M::ImageListBkColor, &M::SetImageListBkColor)
      .Idents(ColorToIdent, IdentToColor)
      .Stored(false);
  t.Add("IniFileName", &M::IniFileName, &M::SetIniFileName);
  t.Add("LookAndFeel", &M::LookAndFeel, &M::SetLookAndFeel);
  t.Add("LargeButtonArrowWidth", &M::LargeButtonArrowWidth, &M::SetLargeButtonArrowWidth).SetDefault(13);
  t.Add("LargeIcons", &M::LargeIcons, &M::SetLargeIcons).Stored(false);
  t.Add("LargeImages", &M::LargeImages, &M::SetLargeImages).Stored(false);
  t.Add("MakeDisabledImagesFaded", &M::MakeDisabledImagesFaded, &M::SetMakeDisabledImagesFaded).Stored(false);
  t.Add("MenuAnimations", &M::MenuAnimations, &M::SetMenuAnimations).SetDefault(maNone);
  t.Add("MenusShowRecentItemsFirst", &M::MenusShowRecentItemsFirst, &M::SetMenusShowRecentItemsFirst)
      .SetDefault(true);
  t.Add("MostRecentItemsPercents", &M::MostRecentItemsPercents, &M::SetMostRecentItemsPercents).SetDefault(95);
  t.Add("NotDocking", &M::NotDocking, &M::SetNotDocking).SetDefault(TdxBarDockingStyles{});
  t.Add("PopupMenuLinks", &M::PopupMenuLinks, &M::SetPopupMenuLinks);
  t.Add("RegistryPath", &M::RegistryPath, &M::SetRegistryPath);
  t.Add("ShowCloseButton", &M::ShowCloseButton, &M::SetShowCloseButton).SetDefault(false);
  t.Add("ShowFullMenusAfterDelay", &M::ShowFullMenusAfterDelay, &M::SetShowFullMenusAfterDelay).SetDefault(true);
  t.Add("ShowHelpButton", &M::ShowHelpButton, &M::SetShowHelpButton).SetDefault(false);
  t.Add("ShowHint", &M::ShowHint, &M::SetShowHint).SetDefault(true);
  t.Add("ShowHintForDisabledItems", &M::ShowHintForDisabledItems, &M::SetShowHintForDisabledItems).SetDefault(true);
  t.Add("ShowShortCutInHint", &M::ShowShortCutInHint, &M::SetShowShortCutInHint).SetDefault(false);
  t.Add("StoreInIniFile", &M::StoreInIniFile, &M::SetStoreInIniFile).SetDefault(false);
  t.Add("StoreInRegistry", &M::StoreInRegistry, &M::SetStoreInRegistry).SetDefault(false);
  t.Add("StretchGlyphs", &M::StretchGlyphs, &M::SetStretchGlyphs).Stored(false);
  // Matches the SetStyle(bmsEnhanced) call in the constructor; the two have to change together.
  t.Add("Style", &M::Style, &M::SetStyle).SetDefault(bmsEnhanced);
  t.Add("SunkenBorder", &M::SunkenBorder, &M::SetSunkenBorder).SetDefault(false);
  t.Add("UseF10ForMenu", &M::UseF10ForMenu, &M::SetUseF10ForMenu).SetDefault(true);
  t.Add("UseFullReset", &M::UseFullReset, &M::SetUseFullReset).SetDefault(false);
  t.Add("UseLargeImagesForLargeIcons", &M::UseLargeImagesForLargeIcons, &M::SetUseLargeImagesForLargeIcons)
      .Stored(false);
  // Has to be read after Font: a change to the font makes FontChanged clear the flag, so a true
  // value read earlier would be lost. It has no default here.
  t.Add("UseSystemFont", &M::UseSystemFont, &M::SetUseSystemFont);
  t.Add("WaitForDockingTime", &M::WaitForDockingTime, &M::SetWaitForDockingTime).SetDefault(21);

  t.Add("OnBarAdd", &M::OnBarAdd);
  t.Add("OnBarAfterReset", &M::OnBarAfterReset);
  t.Add("OnBarBeforeReset", &M::OnBarBeforeReset);
  t.Add("OnBarClose", &M::OnBarClose);
  t.Add("OnBarDelete", &M::OnBarDelete);
  t.Add("OnBarDockingStyleChange", &M::OnBarDockingStyleChange);
  t.Add("OnBarVisibleChange", &M::OnBarVisibleChange);
  t.Add("OnClickItem", &M::OnClickItem);
  t.Add("OnCloseButtonClick", &M::OnCloseButtonClick);
  t.Add("OnDocking", &M::OnDocking);
  t.Add("OnHelpButtonClick", &M::OnHelpButtonClick);
  t.Add("OnHideCustomizingForm", &M::OnHideCustomizingForm);
  t.Add("OnItemLinkAdd", &M::OnItemLinkAdd);
  t.Add("OnItemLinkChange", &M::OnItemLinkChange);
  t.Add("OnItemLinkDelete", &M::OnItemLinkDelete);
  t.Add("OnMenuMerge", &M::OnMenuMerge);
  t.Add("OnMerge", &M::OnMerge);
  t.Add("OnMergeItemLink", &M::OnMergeItemLink);
  t.Add("OnShowCustomizingForm", &M::OnShowCustomizingForm);
  t.Add("OnShowCustomizingPopup", &M::OnShowCustomizingPopup);
  t.Add("OnShowToolbarsPopup", &M::OnShowToolbarsPopup);
}

// ---- setters ------------------------------------------------------------------------------------

void TdxBarManager::SetAutoAlignBars(bool Value) {
  if (FAutoAlignBars == Value) return;
  FAutoAlignBars = Value;
  // While the form loads the sites are left alone; Loaded calls UpdateDock on each of them at the
  // end.
  if (IsLoading()) return;
  for (TdxDockControl* site : FDockControls) {
    site->DeleteEmptyRows();
    site->UpdateDock();
  }
  RepaintAllBars();
}

void TdxBarManager::SetAutoDockColor(bool Value) {
  if (FAutoDockColor == Value) return;
  FAutoDockColor = Value;
  RefreshDockColors();
}

bool TdxBarManager::IsDockColorStored() const { return !FAutoDockColor; }

// In automatic mode the colour is read from the owner on each call rather than copied. FDockColor
// answers when the mode is off or the owner is not a control.
TColor TdxBarManager::DockColor() const {
  if (FAutoDockColor)
    if (auto* owner = dynamic_cast<TControl*>(Owner())) return owner->Color();
  return FDockColor;
}

// Has no early return for an equal value, because assigning any colour, even the current one, must
// also end the automatic mode.
void TdxBarManager::SetDockColor(TColor Value) {
  FDockColor = Value;
  FAutoDockColor = false;
  RefreshDockColors();
}

void TdxBarManager::RefreshDockColors() {
  for (TdxDockControl* site : FDockControls) site->ApplyManagerColor();
}

void TdxBarManager::SetAutoHideEmptyBars(bool Value) {
  if (FAutoHideEmptyBars == Value) return;
  FAutoHideEmptyBars = Value;
  // Turning the option off has to bring back bars that were hidden for being empty. Turning it on
  // hides nothing by itself here.
  if (!Value)
    for (int i = 0; i < FBars->Count(); ++i) FBars->Items(i)->SetHiddenAsEmpty(false);
}

void TdxBarManager::SetScaled(bool Value) {
  if (FScaled == Value) return;
  FScaled = Value;
  // The scaling flag affects the font just while the system font is not in use. Switching it off
  // leaves the font at its present height.
  if (FScaled && !FUseSystemFont) UpdateFonts();
}

void TdxBarManager::SetButtonArrowWidth(int Value) {
  // The smallest accepted width is 2, as for the large buttons; a smaller value is ignored and the
  // old one stays.
  if (Value <= 1 || FButtonArrowWidth == Value) return;
  FButtonArrowWidth = Value;
  BarsChanged();
}

void TdxBarManager::SetLargeButtonArrowWidth(int Value) {
  if (Value < 2 || FLargeButtonArrowWidth == Value) return;
  FLargeButtonArrowWidth = Value;
  BarsChanged();
}

void TdxBarManager::SetFlatCloseButton(bool Value) {
  if (FFlatCloseButton == Value) return;
  FFlatCloseButton = Value;
  for (int i = 0; i < FBars->Count(); ++i)
    if (TdxBar* bar = FBars->Items(i); bar->IsMainMenu() && bar->Control()) {
      // The selection is dropped before the rebuild, so that FSelectedItem does not keep pointing
      // at an item control of the bar being rebuilt. Bars without a window need nothing, and
      // neither do bars that are not the main menu.
      if (FSelectedItem && FSelectedItemBar == bar->Control()) SetSelectedItem(nullptr);
      bar->Control()->RebuildRecreating();
    }
}

void TdxBarManager::SetShowCloseButton(bool Value) {
  if (FShowCloseButton == Value) return;
  FShowCloseButton = Value;
  for (int i = 0; i < FBars->Count(); ++i)
    if (TdxBar* bar = FBars->Items(i); bar->IsMainMenu() && bar->Control()) {
      if (FSelectedItem && FSelectedItemBar == bar->Control()) SetSelectedItem(nullptr);
      bar->Control()->RebuildRecreating();
    }
}

void TdxBarManager::SetHideFloatingBarsWhenInactive(bool Value) {
  if (FHideFloatingBarsWhenInactive == Value) return;
  FHideFloatingBarsWhenInactive = Value;
  if (!IsDesigning() && !IsLoading()) UpdateFloatingBarsVisibility();
}

// Shows or hides the windows of visible floating bars without touching their Visible property. An
// owner that is no form, or has no window yet, counts as active, so the bars are not hidden on its
// account.
void TdxBarManager::UpdateFloatingBarsVisibility() {
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  const bool ownerActive = !form || !form->HandleAllocated() || GetActiveWindow() == form->Handle();
  const bool show = !FHideFloatingBarsWhenInactive || ownerActive;
  // Marks the ShowWindow calls below as the manager's own for code that looks at the flag. It must
  // be cleared again after the loop.
  FInternalState |= bmsShowingFloatingBars;
  for (int i = 0; i < FBars->Count(); ++i) {
    TdxBar* bar = FBars->Items(i);
    if (bar->DockingStyle() != dsNone || !bar->Visible() || !bar->Control() || !bar->Control()->HandleAllocated())
      continue;
    // SW_SHOWNOACTIVATE keeps the focus where it is. An ordinary show would activate the bar and
    // take activation away from the owner form.
    ShowWindow(bar->Control()->Handle(), show ? SW_SHOWNOACTIVATE : SW_HIDE);
  }
  FInternalState &= ~bmsShowingFloatingBars;
}

void TdxBarManager::SetMenuAnimations(TdxBarMenuAnimations Value) {
  if (FMenuAnimations == Value) return;
  FMenuAnimations = Value;
  DesignerModified();
  // An open customizing form displays this option too and has to follow a change made from code.
  // The next two setters work the same way.
  if (FCustomizingForm) CustomizationFormUpdateOptions();
}

void TdxBarManager::SetMenusShowRecentItemsFirst(bool Value) {
  if (FMenusShowRecentItemsFirst == Value) return;
  FMenusShowRecentItemsFirst = Value;
  DesignerModified();
  if (FCustomizingForm) CustomizationFormUpdateOptions();
}

void TdxBarManager::SetShowFullMenusAfterDelay(bool Value) {
  if (FShowFullMenusAfterDelay == Value) return;
  FShowFullMenusAfterDelay = Value;
  DesignerModified();
  if (FCustomizingForm) CustomizationFormUpdateOptions();
}

void TdxBarManager::SetShowHelpButton(bool Value) {
  if (FShowHelpButton == Value) return;
  FShowHelpButton = Value;
  if (FCustomizingForm) CustomizationFormUpdateHelpButton();
}

void TdxBarManager::SetMostRecentItemsPercents(int Value) {
  // The clamp keeps the percentage in the range the threshold is computed for. 120 becomes 100 and
  // gives a threshold of 0, while -5 becomes 0 and gives 1.
  FMostRecentItemsPercents = std::clamp(Value, 0, 100);
  FMostRecentItemsThreshold = dxBarMostRecentItemsThreshold(FMostRecentItemsPercents);
}

void TdxBarManager::SetNotDocking(TdxBarDockingStyles Value) {
  if (FNotDocking == Value) return;
  FNotDocking = Value;
  StyleChanged();
  BarsChanged();
}

// The path is kept in its normalized form, so reading the property may not return the text that
// was assigned. Loaded passes the kept form to LoadLayoutFromRegistry.
void TdxBarManager::SetRegistryPath(const String& Value) { FRegistryPath = dxBarNormalizedRegistryPath(Value); }

void TdxBarManager::SetStyle(TdxBarManagerStyle Value) {
  // The painter test lets the constructor's call through even if FStyle already holds the same
  // value, since at that point no painter exists yet.
  if (FStyle == Value && FPainter) return;
  FStyle = Value;
  StyleChanged();
  BarsChanged();
}

void TdxBarManager::SetSunkenBorder(bool Value) {
  if (FSunkenBorder == Value) return;
  FSunkenBorder = Value;
  for (TdxDockControl* site : FDockControls) site->RefreshFrames();
}

void TdxBarManager::SetUseSystemFont(bool Value) {
  if (FUseSystemFont == Value) return;
  FUseSystemFont = Value;
  // Turning the option on replaces the font at once. Turning it off changes nothing visible: the
  // font keeps the values last copied from the system.
  if (FUseSystemFont) UpdateFonts();
}

void TdxBarManager::SetWaitForDockingTime(int Value) {
  if (Value >= 0) FWaitForDockingTime = Value;
}

// ---- style and painter --------------------------------------------------------------------------

TdxBarPainterClass TdxBarManager::GetPainterClass() {
  // The skin painter's pointer serves as the yes-or-no answer to whether the look and feel has a
  // skin.
  return dxBarPainterClassOfKind(dxBarPainterKind(FStyle, HasVisualStyles(), FLookAndFeel->Kind(),
                                                  FLookAndFeel->NativeStyle(), FLookAndFeel->SkinPainter()));
}

TdxBarManagerStyle TdxBarManager::ResolvedStyle() const {
  return dxBarResolvedStyle(FStyle, HasVisualStyles(), FLookAndFeel->Kind(), FLookAndFeel->NativeStyle());
}

// Gives another look-and-feel object the appearance that matches the manager's painter. Standard
// and enhanced bars have no counterpart of their own and both become flat, while a skinned manager
// hands over its whole look and feel.
void TdxBarManager::AssignStyleToLookAndFeel(TcxLookAndFeel* ALookAndFeel) {
  // Clears earlier values and the skin name first, so that nothing from a previous style shows
  // through the one applied below.
  ALookAndFeel->ClearAssignedValues();
  ALookAndFeel->SetSkinName("");
  switch (dxBarPainterKind(FStyle, HasVisualStyles(), FLookAndFeel->Kind(), FLookAndFeel->NativeStyle(),
                           FLookAndFeel->SkinPainter())) {
    case 2: ALookAndFeel->ApplyPainterStyle(psUltraFlat); break;
    case 3: ALookAndFeel->ApplyPainterStyle(psNative); break;
    case 4: ALookAndFeel->ApplyPainterStyle(psOffice11); break;
    case 5: ALookAndFeel->Assign(FLookAndFeel); break;
    default: ALookAndFeel->ApplyPainterStyle(psFlat); break;
  }
}

// Replaces the painter by one of the class the current settings call for. Pointers to the old
// painter are invalid afterwards, so users must fetch FPainter again.
void TdxBarManager::CreatePainter() {
  FThemeAvailable = HasVisualStyles({tciComboBox, tciEdit, tciProgress, tciRebar, tciScrollBar, tciSpin,
                                     tciStatus, tciToolBar, tciWindow});
  FreeAndNil(FPainter);
  FPainter = static_cast<TdxBarPainter*>(GetPainterClass()->Create());
  FPainter->Construct(FLookAndFeel->SkinPainter());
}

// The single route by which a change of style, skin, theme or backgrounds reaches the screen: new
// painter first, then the bar windows, the dock sites, the customizing form and at last the
// windows' brushes. It also runs from the constructor, before there are any bars.
void TdxBarManager::StyleChanged() {
  // Tells code called from the windows that a style change is under way. The catch block resets it
  // before passing the exception on, as otherwise the manager would seem to be changing style for
  // good.
  FChangingStyle = true;
  try {
    CreatePainter();
    for (int i = 0; BarControls && i < BarControls->Count(); ++i) {
      auto* control = static_cast<TCustomdxBarControl*>(BarControls->Items(i));
      // BarControls holds the windows of all managers, hence the comparison of owners. FBars is
      // still null during the constructor's call.
      if (FBars && control->Owner() == Owner()) control->BarManagerStyleChanged();
    }
  } catch (...) {
    FChangingStyle = false;
    throw;
  }
  FChangingStyle = false;
  // The new painter may space the rows and frame the toolbars apart: the sites fit them again.
  for (TdxDockControl* site : FDockControls) {
    site->RefreshBrushes();
    // Layout waits while the form loads, because Loaded updates the sites itself.
    if (!IsLoading()) site->UpdateDock();
  }
  if (FCustomizingForm) CustomizationFormUpdateLook();
  for (int i = 0; BarControls && i < BarControls->Count(); ++i) {
    auto* control = static_cast<TCustomdxBarControl*>(BarControls->Items(i));
    if (control->Owner() == Owner()) control->RefreshBrushes();
  }
}

void TdxBarManager::BarsChanged() {
  // The constructor gets here through SetStyle before FBars exists. During loading the rebuild
  // would work on half-read bars.
  if (!FBars || IsLoading()) return;
  for (int i = 0; i < FBars->Count(); ++i)
    if (TdxBarControl* control = FBars->Items(i)->Control()) control->RebuildRecreating();
}

void TdxBarManager::RepaintAllBars() {
  for (int i = 0; i < FBars->Count(); ++i)
    if (TdxBarControl* control = FBars->Items(i)->Control()) control->RepaintBar();
}

// ---- brushes ------------------------------------------------------------------------------------

void TdxBarManager::CreateBrushes() {
  // Releases the brushes of an earlier run first, so repeated calls after colour changes do not
  // leak GDI handles.
  DestroyBrushes();
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Moves a colour channel 16 percent of the way towards 255, rounding down. 192 becomes 192 + 63
  // * 16 / 100 = 202, and 255 stays 255, so the result cannot overflow.
  auto lighter = [](int c) { return c + (255 - c) * 16 / 100; };
  // The border is the shadow colour at 80 percent of its brightness; a channel of 160 becomes 128.
  FFlatToolbarsBorderColor = static_cast<TColor>(
      RGB(GetRValue(shadow) * 8 / 10, GetGValue(shadow) * 8 / 10, GetBValue(shadow) * 8 / 10));
  FFlatToolbarsColor =
      static_cast<TColor>(RGB(lighter(GetRValue(face)), lighter(GetGValue(face)), lighter(GetBValue(face))));
  FFlatToolbarsBorderBrush = NearestColorBrush(FFlatToolbarsBorderColor);
  FFlatToolbarsBrush = NearestColorBrush(FFlatToolbarsColor);
  FFlatToolbarsDownedBrush = NearestColorBrush(BlendSystemColorsByPercent(11, 9, 73));
  FFlatToolbarsDownedSelBrush = NearestColorBrush(BlendSystemColorsByPercent(14, 44, 40));
  FFlatToolbarsSelBrush = NearestColorBrush(BlendSystemColorsByPercent(-2, 30, 72));
  if (HasVisualStyles()) {
    // Starts from the button face, so that without a theme handle the brush still gets a usable
    // colour. Without visual styles FThemeToolbarBrush stays null.
    COLORREF color = GetSysColor(COLOR_BTNFACE);
    if (HTHEME theme = AcquireThemeHandle(tciToolBar)) UxGetThemeColor(theme, 0, 0, TMT_FILLCOLOR, color);
    FThemeToolbarBrush = NearestColorBrush(static_cast<TColor>(color));
  }
}

void TdxBarManager::DestroyBrushes() {
  DeleteBrush(FFlatToolbarsBorderBrush);
  DeleteBrush(FFlatToolbarsBrush);
  DeleteBrush(FFlatToolbarsDownedBrush);
  DeleteBrush(FFlatToolbarsDownedSelBrush);
  DeleteBrush(FFlatToolbarsSelBrush);
  DeleteBrush(FThemeToolbarBrush);
}

void TdxBarManager::SysColorChanged() {
  // Both colour sources are rebuilt before anything is told to refresh, since the sites and
  // windows fetch the brushes again below and the old handles are already deleted.
  CreateBrushes();
  RebuildOffice11Colors();
  // The painter stays: it reads the rebuilt colours on its next call. The sites and windows take
  // the new brushes and floating toolbars recompute their frames.
  for (TdxDockControl* site : FDockControls) site->RefreshBrushes();
  for (int i = 0; BarControls && i < BarControls->Count(); ++i) {
    auto* control = static_cast<TCustomdxBarControl*>(BarControls->Items(i));
    if (control->Owner() != Owner()) continue;
    control->RefreshBrushes();
    // Style index 0 is the floating state, whose window carries a frame that must be computed
    // anew. Docked bars get by with new brushes.
    if (control->DockingStyleIndex() == 0) control->BarManagerStyleChanged();
  }
}

// ---- fonts --------------------------------------------------------------------------------------

void TdxBarManager::FontChanged(TObject*) {
  // UpdateFonts itself writes to FFont and so fires this handler. Without the guard its own change
  // would clear FUseSystemFont and start another update.
  if (FChangingFontInternally) return;
  // A change that came from outside means that the caller wants this font, so the manager stops
  // following the system's.
  FUseSystemFont = false;
  UpdateFonts();
}

void TdxBarManager::SystemFontsChanged() { UpdateFonts(); }

// Brings the three fonts in line with the system metrics. With the system font in use, the menu
// font is copied whole; otherwise a scaled manager takes just the height and keeps its own face
// and style; with neither flag FFont stays as it is. The edit and caption fonts are derived from
// FFont in each case.
void TdxBarManager::UpdateFonts() {
  if (!FFont) return;
  const NONCLIENTMETRICS metrics = NonClientMetrics();
  FChangingFontInternally = true;
  try {
    if (FUseSystemFont)
      AssignLogFont(FFont, metrics.lfMenuFont);
    else if (FScaled)
      FFont->SetHeight(metrics.lfMenuFont.lfHeight);
    // Must follow the changes to FFont above, because both derived fonts start from it.
    MakeEditFont(FFont, FEditFont, FScaled);
    FBarCaptionFont->SetHandle(CreateSmallCaptionFont(FFont, FUseSystemFont));
  } catch (...) {
    FChangingFontInternally = false;
    throw;
  }
  FChangingFontInternally = false;
  // Called after all three fonts are ready and the guard is lifted, but before the bars and popup
  // menus take the new font.
  FSystemFontChangedHandlers->InvokeAll(this, nullptr);
  ApplyFontToBars();
}

void TdxBarManager::ApplyFontToBars() {
  for (int i = 0; FBars && i < FBars->Count(); ++i) {
    TdxBar* bar = FBars->Items(i);
    bar->ManagerFontChanged();
  }
  for (TdxBarCustomPopupMenu* menu : FPopupMenus) menu->ManagerFontChanged();
}

// ---- items, groups, dock sites, popup menus -----------------------------------------------------

TdxBarItem* TdxBarManager::Items(int Index) const {
  // Returns null for an index out of range instead of failing. MoveItem relies on this to check
  // both of its positions.
  return Index >= 0 && Index < ItemCount() ? static_cast<TdxBarItem*>(FItems->Items(Index)) : nullptr;
}

TdxBarItem* TdxBarManager::ItemByName(const String& AName) const {
  // The comparison ignores case, as component names do, and the first match in list order is
  // returned. An unknown name gives null.
  for (int i = 0; i < ItemCount(); ++i)
    if (SameTextAscii(Items(i)->Name(), AName)) return Items(i);
  return nullptr;
}

void TdxBarManager::AddItem(TdxBarItem* AItem) {
  // Null and repeated registrations are ignored, so an item appears in the list once at most and
  // one removal is enough.
  if (AItem && FItems->IndexOf(AItem) < 0) FItems->Add(AItem);
}

void TdxBarManager::RemoveItem(TdxBarItem* AItem) {
  // The list is already gone when an item signs off late in the manager's destruction.
  if (FItems) FItems->Remove(AItem);
}

void TdxBarManager::MoveItem(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex || !Items(CurIndex) || !Items(NewIndex)) return;
  FItems->Move(CurIndex, NewIndex);
  DesignerModified();
}

// The group is owned by the manager's owner, like a component placed on the form, and not by the
// manager. The manager's destructor still deletes the groups that are in its list.
TdxBarGroup* TdxBarManager::AddGroup() {
  auto* group = new TdxBarGroup(Owner());
  group->SetParentComponent(this);
  return group;
}

void TdxBarManager::AddGroup(TdxBarGroup* AGroup) {
  if (AGroup && FGroups->IndexOf(AGroup) < 0) FGroups->Add(AGroup);
}

void TdxBarManager::AddDockControl(TdxDockControl* ADockControl) {
  if (std::find(FDockControls.begin(), FDockControls.end(), ADockControl) == FDockControls.end())
    FDockControls.push_back(ADockControl);
}

// Unregisters a site and breaks every link to it held by the manager's bars, so that none keeps a
// pointer to a site about to go. A site that is not registered is ignored.
void TdxBarManager::RemoveDockControl(TdxDockControl* ADockControl) {
  if (std::find(FDockControls.begin(), FDockControls.end(), ADockControl) == FDockControls.end()) return;
  std::erase(FDockControls, ADockControl);
  // The destructor frees the bars before it detaches the sites, and then there are no links left
  // to clear.
  if (!FBars) return;
  for (int i = 0; i < FBars->Count(); ++i) {
    TdxBar* bar = FBars->Items(i);
    // Has to be read before the two links are cleared, because clearing them can change which site
    // the bar reports as its real one.
    const bool realSite = bar->RealDockControl() == ADockControl;
    if (bar->DockControl() == ADockControl) bar->SetDockControl(nullptr);
    if (bar->DockedDockControl() == ADockControl) bar->SetDockedDockControl(nullptr);
    // A bar that stood on the lost site has no place to be shown, so it is hidden. Bars that
    // merely referred to the site keep their visibility.
    if (realSite) bar->SetVisible(false);
  }
  if (ADockControl->IsBuiltIn()) FBars->ClearDockControl(ADockControl->BuiltInStyle());
}

void TdxBarManager::AddPopupMenu(TdxBarCustomPopupMenu* AMenu) {
  if (std::find(FPopupMenus.begin(), FPopupMenus.end(), AMenu) == FPopupMenus.end()) FPopupMenus.push_back(AMenu);
}

void TdxBarManager::RemovePopupMenu(TdxBarCustomPopupMenu* AMenu) { std::erase(FPopupMenus, AMenu); }

// ---- names --------------------------------------------------------------------------------------

TdxBar* TdxBarManager::BarByName(const String& AName) const {
  // Names are compared exactly, case included, whereas ItemByName ignores case. A missing name
  // gives null.
  for (int i = 0; i < FBars->Count(); ++i)
    if (FBars->Items(i)->Name() == AName) return FBars->Items(i);
  return nullptr;
}

TdxBar* TdxBarManager::BarByCaption(const String& ACaption) const {
  for (int i = 0; i < FBars->Count(); ++i)
    if (FBars->Items(i)->Caption() == ACaption) return FBars->Items(i);
  return nullptr;
}

// At design time the designer provides the name. Otherwise the first free number is taken,
// starting from 1: with Bar1 and Bar3 present, the prefix Bar gives Bar2.
String TdxBarManager::GetUniqueBarName(const String& APrefix) {
  if (IsDesigning() && !IsLoading() && FDesigner) return FDesigner->UniqueName(APrefix);
  for (int n = 1;; ++n) {
    String name = APrefix + std::to_string(n);
    if (!BarByName(name)) return name;
  }
}

// Works on captions alone and does not ask the designer, since captions need not be unique among
// components.
String TdxBarManager::GetUniqueBarCaption(const String& APrefix) {
  for (int n = 1;; ++n) {
    String caption = APrefix + std::to_string(n);
    if (!BarByCaption(caption)) return caption;
  }
}

String TdxBarManager::GetUniqueItemName(TClass AItemClass) {
  // Drops the first letter of the class name, the customary T, so an item of class TdxBarButton is
  // named dxBarButton1, then dxBarButton2 and so on.
  const String base = AItemClass->ClassName().substr(1);
  if (IsDesigning() && FDesigner) return FDesigner->UniqueName(base);
  for (int n = 1;; ++n) {
    String name = base + std::to_string(n);
    if (!ItemByName(name)) return name;
  }
}

// ---- toolbars -----------------------------------------------------------------------------------

namespace {

// The toolbar name dialog, or the manager's stand-in for it; ARenamed: the toolbar being renamed.
bool AskToolbarName(TdxBarManager* AManager, String& ACaption, TdxBar* ARenamed) {
  // A handler set on the manager replaces the built-in dialog completely. A false result means
  // that the user cancelled, and both callers then leave the toolbars as they were.
  if (AManager->ShowNameDialog) return AManager->ShowNameDialog(ACaption, ARenamed != nullptr);
  return ShowNameDialog(ACaption, nkToolbar, ARenamed ? 1 : 0, ARenamed, AManager);
}

}  // namespace

// Makes a toolbar, docks it at the top and shows it, and returns null if the user cancels the name
// dialog. The caption is settled first, so that a cancel leaves nothing behind.
TdxBar* TdxBarManager::AddToolbar(bool AMainMenu, bool AAskUser) {
  String caption = GetUniqueBarCaption(cxGetResourceString(dxSBAR_TOOLBARNEWNAME));
  if (AAskUser && !AskToolbarName(this, caption, nullptr)) return nullptr;
  TdxBar* bar = nullptr;
  // Two locks are taken, the manager's and the collection's, and both are released in reverse
  // order on the normal and the failing path. A lock left open would stop all later refreshes.
  BeginUpdate();
  try {
    FBars->BeginUpdate();
    try {
      bar = FBars->Add();
      bar->SetCaption(caption);
      if (auto* owner = dynamic_cast<TControl*>(Owner())) {
        // The bounds are relative to the owner's parent, if it has one, and must be converted to
        // screen coordinates before they are compared with the desktop's work area.
        RECT r = owner->BoundsRect();
        if (owner->Parent()) {
          POINT p = owner->Parent()->ClientToScreen(POINT{r.left, r.top});
          OffsetRect(&r, p.x - r.left, p.y - r.top);
        }
        RECT area{};
        DesktopWorkArea(POINT{r.left, r.top}, area);
        // Places the floating position 50 pixels left of the owner, or 10 pixels right of it if
        // that would leave the work area. With the area starting at 0, an owner from 100 to 500
        // gives 50, while one from 20 to 420 gives 430.
        bar->SetFloatLeft(r.left - 50 < area.left ? r.right + 10 : r.left - 50);
        bar->SetFloatTop(r.top < area.top ? area.top + 10 : r.top);
      }
      bar->SetDockingStyle(dsTop);
      if (AMainMenu) {
        bar->SetRow(0);
        bar->SetIsMainMenu(true);
        bar->SetVisible(true);
      } else {
        TdxDockControl* site = bar->RealDockControl();
        // Rows count from 0, so the row count is the index of a new row after the existing ones:
        // with rows 0 and 1 in use the toolbar goes to row 2. Without a site it takes row 0.
        bar->SetRow(site ? site->RowCount() : 0);
        // The flag is on just while the toolbar becomes visible and is cleared straight after, so
        // the restriction to one bar per row does not stay with it.
        bar->SetOneOnRow(true);
        bar->SetVisible(true);
        bar->SetOneOnRow(false);
      }
    } catch (...) {
      FBars->EndUpdate();
      throw;
    }
    FBars->EndUpdate();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  // What the user does next (rename, delete, reset) applies to the toolbar just made.
  if (TdxBarDesignController* controller = BarDesignController()) controller->SelectPersistent(this, bar, 2);
  return bar;
}

void TdxBarManager::RenameBar(TdxBar* ABar) {
  // Works on a copy of the caption, so a cancelled dialog leaves the toolbar's own caption
  // untouched.
  String caption = ABar->Caption();
  if (AskToolbarName(this, caption, ABar)) ABar->SetCaption(caption);
}

// ---- docking ------------------------------------------------------------------------------------

HWND TdxBarManager::DragCaptureWindow() const {
  // Prefers the open customizing form, then the application's window if it is visible, then the
  // owner. The result is null just when the owner is no window control either, or its handle is
  // null.
  if (FIsCustomizing && FCustomizingForm && FCustomizingForm->HandleAllocated()) return FCustomizingForm->Handle();
  if (Application)
    if (HWND application = Application->Handle(); application && IsWindowVisible(application)) return application;
  auto* owner = dynamic_cast<TWinControl*>(Owner());
  return owner ? owner->Handle() : nullptr;
}

// The bar's own ban is tested first. A site placed by the user then decides for itself through
// AcceptsBar, without a look at the manager's NotDocking set; that set applies to the built-in
// sites and to floating.
bool TdxBarManager::CanDockBar(TdxBar* ABar, TdxBarDockingStyle AStyle, TdxDockControl* ADockControl) {
  bool result;
  if (ABar->NotDocking().Contains(AStyle))
    result = false;
  else if (ADockControl && !ADockControl->IsBuiltIn())
    result = ADockControl->AcceptsBar(ABar);
  else
    result = !FNotDocking.Contains(AStyle);
  // The handler receives the result by reference and has the last word, so it can allow what the
  // rules refuse or refuse what they allow.
  if (OnDocking) OnDocking(ABar, AStyle, ADockControl, result);
  return result;
}

// ---- update locking -----------------------------------------------------------------------------

void TdxBarManager::BeginUpdate(bool ARedraw) {
  // Just the outermost call switches drawing off; nested calls merely count. Each call needs its
  // own EndUpdate or EndUpdateNoRefresh, on failure too.
  if (++FLockUpdate != 1 || !ARedraw) return;
  for (TdxDockControl* site : FDockControls)
    if (site->Visible() && site->HandleAllocated()) {
      SendMessage(site->Handle(), WM_SETREDRAW, FALSE, 0);
      // A link is kept instead of a plain pointer because the site may be destroyed before the
      // update ends. RedrawStoppedSites tests the linked object for null.
      FRedrawStoppedSites.push_back(CreateObjectLink(site));
    }
}

namespace {

void RedrawStoppedSites(std::vector<TcxObjectLink*>& Links, bool Redraw) {
  std::vector<TcxObjectLink*> links;
  // Takes the list over before any message is sent, so a nested update started by a message begins
  // with an empty list and the links are not freed twice.
  links.swap(Links);
  for (TcxObjectLink* link : links) {
    auto* site = static_cast<TdxDockControl*>(link->LinkedObject);
    if (Redraw && site && site->HandleAllocated()) SendMessage(site->Handle(), WM_SETREDRAW, TRUE, 0);
    FreeObjectLink(link);
  }
}

}  // namespace

// The outermost call first lets the sites draw again and then refreshes layout and windows. A
// surplus call is ignored, so the counter cannot drop below 0.
void TdxBarManager::EndUpdate(bool ARelayout, bool ARedraw) {
  if (FLockUpdate <= 0) return;
  // A manager being destroyed does no refresh; its destructor frees the links that remain.
  if (--FLockUpdate != 0 || IsDestroying()) return;
  // Must precede the refresh, because a window with drawing switched off would not show the
  // repainting done there. WM_SETREDRAW by itself does not repaint.
  RedrawStoppedSites(FRedrawStoppedSites, ARedraw);
  try {
    RefreshAfterUpdate(ARelayout);
  } catch (...) {
    for (int i = 0; i < FBars->Count(); ++i) FBars->Items(i)->SetChanged(false);
    throw;
  }
  // The Changed marks have served their purpose and are cleared here, as in the catch block, or
  // the next update would lay out the same bars again.
  for (int i = 0; i < FBars->Count(); ++i) FBars->Items(i)->SetChanged(false);
}

// Ends a lock without layout or repainting. The Changed marks stay, so the next EndUpdate still
// handles those bars.
void TdxBarManager::EndUpdateNoRefresh() {
  if (FLockUpdate <= 0) return;
  if (--FLockUpdate == 0) RedrawStoppedSites(FRedrawStoppedSites, true);
}

void TdxBarManager::RefreshAfterUpdate(bool ARelayout) {
  if (TdxBarSubMenuControl* subMenu = FChangedSubMenuControl) {
    // Cleared before the rebuild, so that an update nested in it does not handle the same sub-menu
    // again. The sub-menu may have closed during the lock, hence the check that its window is
    // still alive.
    FChangedSubMenuControl = nullptr;
    if (IsBarControlAlive(subMenu)) subMenu->RebuildRecreating();
  }
  // Remembers the windows that were laid out, so that the last loop repaints just the others.
  std::vector<TCustomdxBarControl*> relaid;
  if (ARelayout)
    for (int i = 0; i < FBars->Count(); ++i) {
      TdxBar* bar = FBars->Items(i);
      if (bar->Changed() && bar->Control()) {
        bar->Control()->RecalcAndLayout();
        relaid.push_back(bar->Control());
      }
    }
  // Comes after the layout of the bars, which can leave rows empty, and before the frames are
  // refreshed, so that these fit the remaining rows.
  for (TdxDockControl* site : FDockControls) site->DeleteEmptyRows();
  for (TdxDockControl* site : FDockControls)
    if (site->Visible() && site->HandleAllocated()) site->RefreshFrames();
  for (int i = 0; i < FBars->Count(); ++i) {
    TdxBarControl* control = FBars->Items(i)->Control();
    if (control && std::find(relaid.begin(), relaid.end(), control) == relaid.end()) control->RepaintBar();
  }
}

// ---- designer -----------------------------------------------------------------------------------

void TdxBarManager::DesignerModified() {
  if (IsLoading() || IsDestroying()) return;
  // While notification is locked, many changes collapse into one pending flag that
  // UnlockDesignerModified acts on later.
  if (FDesignerNotifyLockCount > 0) {
    FDesignerNotifyPending = true;
    return;
  }
  FModified = true;
  // Restoring a layout or recreating bar windows moves bars without the user having edited
  // anything, so the designer is not told, although FModified is set.
  if (IsDesigning() && !IsLocked() && !(FInternalState & (bmsRestoringPositions | bmsRecreatingBarWindows)))
    if (TdxBarDesignController* controller = BarDesignController())
      controller->NotifyDesignerModified(dynamic_cast<TCustomForm*>(Owner()));
}

void TdxBarManager::UnlockDesignerModified(bool ANotify) {
  if (FDesignerNotifyLockCount <= 0) return;
  // Just the outermost unlock passes the postponed notice on, as a single call however many
  // changes were held back. With ANotify false the notice is not sent here.
  if (--FDesignerNotifyLockCount == 0 && FDesignerNotifyPending && ANotify) {
    FDesignerNotifyPending = false;
    DesignerModified();
  }
}

bool TdxBarManager::CanDeleteComponent(TComponent* AComponent) {
  // Without a designer nothing forbids the deletion, so the answer is yes.
  return !FDesigner || FDesigner->CanDeleteComponent(AComponent);
}

void TdxBarManager::GetSelection(TList* AList) {
  if (FDesigner) FDesigner->GetSelection(AList);
}

int TdxBarManager::GetSelectionStatus(TPersistent* AComponent) {
  return FDesigner ? FDesigner->GetSelectionStatus(AComponent) : 0;
}

void TdxBarManager::SelectComponent(TPersistent* AComponent, int AOperation) {
  if (FDesigner) FDesigner->SelectComponent(AComponent, AOperation);
}

void TdxBarManager::SetSelection(TList* AList) {
  if (FDesigner) FDesigner->SetSelection(AList);
}

bool TdxBarManager::OtherManagerCustomizing() const {
  for (int i = 0; BarManagers && i < BarManagers->Count(); ++i) {
    TdxBarManager* manager = BarManagers->Managers(i);
    if (manager != this && manager->IsCustomizing()) return true;
  }
  return false;
}

// False for a manager whose owner is an inline instance in the designer, such as a frame placed on
// another form. Its content belongs to the frame's own design.
bool TdxBarManager::EditableInDesigner() const {
  return !(Owner() && Owner()->HasState(csDesigning) && Owner()->HasState(csInline));
}

// ---- customizing --------------------------------------------------------------------------------

void TdxBarManager::SetCustomizing(bool Value) {
  // Entering is refused while a customizing form is already open, and a repeated call changes
  // nothing. Leaving is not blocked by an open form.
  if (FIsCustomizing == Value || (Value && (FCustomizingForm || IsCustomizationFormOpen()))) return;
  // Closes popups and destroys the item controls of all bars before the mode flips, so that none
  // made for the old mode lives on into the new one. The loop runs backwards and checks the index
  // again, because CloseUp can remove bars.
  for (int i = FBars->Count() - 1; i >= 0; --i) {
    TdxBarControl* control = i < FBars->Count() ? FBars->Items(i)->Control() : nullptr;
    if (!control) continue;
    const int count = FBars->Count();
    control->CloseUp();
    // Goes on just if CloseUp left the bar list and this bar's window as they were; otherwise
    // control may point to a destroyed window. The count is compared first, which also keeps the
    // index valid.
    if (count == FBars->Count() && FBars->Items(i)->Control() == control) control->DestroyControls();
  }
  FIsCustomizing = Value;
  for (int i = 0; i < FBars->Count(); ++i) {
    TdxBar* bar = FBars->Items(i);
    // The link lists are rebuilt after the flag has changed and before the controls are created
    // from them, since their content depends on the mode.
    bar->ItemLinks()->RebuildLists();
    if (bar->Control()) bar->Control()->CreateControls();
  }
  // A sub-menu's hidden separators and customizing-only entries depend on the mode as well.
  for (int i = 0; i < ItemCount(); ++i)
    if (auto* subItem = dynamic_cast<TCustomdxBarSubItem*>(Items(i))) subItem->ItemLinks()->RebuildLists();
  for (TdxBarCustomPopupMenu* menu : FPopupMenus) menu->ItemLinks()->RebuildLists();
  // A handler set on the manager takes the place of the built-in form. Merged bars are then
  // separated before it opens and merged again after it closes, so that customizing works on the
  // bars' own links.
  if (ShowCustomizingForm) {
    if (Value) UndoMergesForCustomizing();
    ShowCustomizingForm(this, Value);
    if (!Value) RedoMergesAfterCustomizing();
  } else {
    ShowCustomizationForm(this, Value);
  }
  for (int i = 0; i < FBars->Count(); ++i)
    if (TdxBarControl* control = FBars->Items(i)->Control()) {
      control->UpdateControlState();
      control->RebuildRecreating();
    }
}

// Looks in the same order as DragCaptureWindow, but requires the owner's window to exist already
// and otherwise returns null.
HWND TdxBarManager::DialogParentWindow() const {
  if (FIsCustomizing && FCustomizingForm && FCustomizingForm->HandleAllocated()) return FCustomizingForm->Handle();
  if (Application && Application->Handle() && IsWindowVisible(Application->Handle())) return Application->Handle();
  auto* owner = dynamic_cast<TWinControl*>(Owner());
  return owner && owner->HandleAllocated() ? owner->Handle() : nullptr;
}

TdxBarManager* TdxBarManager::ParentBarManager() const {
  auto* owner = dynamic_cast<TWinControl*>(Owner());
  if (!owner || !owner->HandleAllocated()) return nullptr;
  // Climbs from the owner's window as long as the current one is a child window. The assignment
  // inside the test moves to the parent before the lookup, so this manager does not find itself. A
  // top-level window ends the search.
  for (HWND h = owner->WindowHandle(); h && IsChildWindowStyle(h);)
    if (TdxBarManager* manager = GetBarManagerByWindow(h = GetParent(h))) return manager;
  return nullptr;
}

// ---- selection and mouse ------------------------------------------------------------------------

void TdxBarManager::SetSelectedItem(TdxBarItemControl* AValue, TCustomdxBarControl* AControlBar,
                                    TCustomdxBarControl* ARootBar) {
  if (FSelectedItem == AValue) return;
  // While customizing, a selection that moves to another root bar must first be taken from the old
  // one. Its window may be gone already, so it is checked before use.
  if (FIsCustomizing && FSelectedItem && FSelectedItemBar && ARootBar != FSelectedItemBar &&
      IsBarControlAlive(FSelectedItemBar)) {
    TCustomdxBarControl* old = FSelectedItemBar;
    // Both fields are emptied before DropSelection, so that a nested call from there finds no
    // selection left to drop.
    FSelectedItem = nullptr;
    FSelectedItemBar = nullptr;
    old->DropSelection();
  }
  FSelectedItem = AValue;
  // The root bar is preferred over the bar that shows the item, so a selection inside a sub-menu
  // is recorded for the bar it was opened from. Without an item there is no bar either.
  FSelectedItemBar = AValue ? (ARootBar ? ARootBar : AControlBar) : nullptr;
}

void TdxBarManager::StartMouseTracking(TCustomdxBarControl* ABarControl) {
  // One window at most is tracked. A repeated request for a window still being watched returns
  // here, so it neither restarts the watch nor makes the window believe the mouse has left.
  if (FMouseTrackingBarControl == ABarControl && IsMouseLeaveWatched(FMouseLeaveCaller)) return;
  if (TCustomdxBarControl* previous = FMouseTrackingBarControl; previous && previous != ABarControl) {
    // Its MouseLeft sees the tracking it ends; a window that keeps tracking loses it all the same.
    previous->MouseLeft();
    EndMouseTracking(previous);
  }
  StopMouseLeaveWatch(FMouseLeaveCaller);
  if (!ABarControl || !ABarControl->HandleAllocated()) return;
  FMouseTrackingBarControl = ABarControl;
  // The window's tracking area lies in its parent's coordinates (the screen's for a popup); the
  // watch takes the window's client coordinates.
  RECT bounds = ABarControl->MouseTrackingArea();
  TWinControl* parent = ABarControl->Parent();
  MapWindowPoints(parent && parent->HandleAllocated() ? parent->Handle() : nullptr, ABarControl->Handle(),
                  reinterpret_cast<POINT*>(&bounds), 2);
  StartMouseLeaveWatch(ABarControl, bounds, FMouseLeaveCaller);
}

void TdxBarManager::EndMouseTracking(TCustomdxBarControl* ABarControl) {
  // A late call from a window that is no longer the tracked one must not stop the watch of its
  // successor.
  if (FMouseTrackingBarControl != ABarControl) return;
  StopMouseLeaveWatch(FMouseLeaveCaller);
  FMouseTrackingBarControl = nullptr;
}

// Makes the bar under a resting mouse recompute what is highlighted, by posting it a mouse move at
// the current cursor position. A null argument means whichever bar is there; otherwise just the
// given one is served.
void TdxBarManager::RefreshHotTracking(TCustomdxBarControl* ABarControl) {
  POINT p{};
  GetCursorPos(&p);
  HWND window = WindowFromPoint(p);
  TWinControl* control = FindControl(window);
  auto* bar = dynamic_cast<TCustomdxBarControl*>(control);
  if (!bar || (ABarControl && bar != ABarControl) || !bar->HandleAllocated()) return;
  // A mouse that did not move would be ignored.
  bar->SetLastMousePos({-1, -1});
  ScreenToClient(bar->Handle(), &p);
  PostMessage(bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}

void TdxBarManager::DisableFloatingBars() {
  for (int i = 0; i < FBars->Count(); ++i) {
    TdxBar* bar = FBars->Items(i);
    TdxBarControl* control = bar->Control();
    // Restricted to floating bars that are really on screen. The list records the windows, so that
    // EnableFloatingBars works on these and not on windows disabled elsewhere.
    if (bar->DockingStyle() == dsNone && bar->Visible() && control && control->HandleAllocated())
      DisableWindowIntoList(FDisabledFloatingBars, control->Handle());
  }
}

void TdxBarManager::EnableFloatingBars() {
  EnableListedWindows(&FDisabledFloatingBars);
  // Emptied so that the next disabling starts anew and stale window handles are not enabled later.
  FDisabledFloatingBars.clear();
}

void TdxBarManager::DragItem(TdxBarItem* AItem, TdxBarItemLink* ALink) {
  // Outside the try block on purpose of order: EndDrag is the counterpart of a drag that has
  // begun, and from here on it runs whether RunDrag returns or throws.
  FDragInfo->BeginDrag(AItem, ALink);
  try {
    FDragInfo->RunDrag();
  } catch (...) {
    FDragInfo->EndDrag();
    throw;
  }
  FDragInfo->EndDrag();
}

// ---- events -------------------------------------------------------------------------------------

void TdxBarManager::DoClickItem(TdxBarItem* AItem) {
  if (OnClickItem) OnClickItem(this, AItem);
}

void TdxBarManager::DoBarAfterReset(TdxBar* ABar) {
  if (OnBarAfterReset) OnBarAfterReset(this, ABar);
}

void TdxBarManager::DoBarBeforeReset(TdxBar* ABar) {
  if (OnBarBeforeReset) OnBarBeforeReset(this, ABar);
}

void TdxBarManager::DoBarClose(TdxBar* ABar) {
  if (OnBarClose) OnBarClose(this, ABar);
}

void TdxBarManager::DoBarDockingStyleChange(TdxBar* ABar) {
  // While a stored layout is restored, the moves are not the user's: no event is raised, and the
  // bar is not marked for layout.
  if (FInternalState & bmsRestoringPositions) return;
  if (OnBarDockingStyleChange) OnBarDockingStyleChange(this, ABar);
  // The mark is what RefreshAfterUpdate looks for when it decides which bars to lay out at the end
  // of an update.
  ABar->SetChanged(true);
}

void TdxBarManager::DoCloseButtonClick() {
  if (OnCloseButtonClick) OnCloseButtonClick(this);
}

void TdxBarManager::DoHelpButtonClick() {
  if (OnHelpButtonClick) OnHelpButtonClick(this);
}

void TdxBarManager::DoShowCustomizingPopup(TdxBarItemLinks* ALinks) {
  if (OnShowCustomizingPopup) OnShowCustomizingPopup(this, ALinks);
}

void TdxBarManager::DoShowToolbarsPopup(TdxBarItemLinks* ALinks) {
  if (OnShowToolbarsPopup) OnShowToolbarsPopup(this, ALinks);
}

void TdxBarManager::ItemLinkChanged(TdxBarItemLink* ALink) {
  if (!IsLoading() && OnItemLinkChange) OnItemLinkChange(this, ALink);
}

// ---- images -------------------------------------------------------------------------------------

void TdxBarManager::ImageListChanged(TCustomImageList*) {
  if (IsLoading() || IsDestroying()) return;
  // The lock gathers the repainting into one pass, and EndUpdate must run on failure too, or the
  // sites would stay without drawing.
  BeginUpdate();
  try {
    RepaintAllBars();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TdxBarManager::ImageOptionsChanged(TObject*) {
  // Done even during loading, so that the glyph size is right once the bars are first laid out.
  // Just the repainting and rebuilding wait.
  FImageOptions->CalcGlyphSize();
  if (IsLoading() || IsDestroying()) return;
  ImageListChanged(nullptr);
  BarsChanged();
}

// ---- streaming ----------------------------------------------------------------------------------

void TdxBarManager::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // Can be read but has no writer. Bars are written as components through GetChildren instead.
  Filer->DefineProperty("Bars", [this](TReader* Reader) { ReadBars(Reader); }, nullptr, false);
  Filer->DefineProperty("DockControlHeights", [this](TReader* Reader) { ReadDockControlHeights(Reader); },
                        [this](TWriter* Writer) { WriteDockControlHeights(Writer); }, true);
}

// Reads bars stored as a collection, matching them to the existing bars by position. With two bars
// present and three entries, the first two entries update those bars and the third adds a new one.
void TdxBarManager::ReadBars(TReader* Reader) {
  Reader->ReadValue();  // the collection marker
  int index = 0;
  while (!Reader->EndOfList()) {
    const TValueType next = Reader->NextValue();
    // A collection entry may start with its index. It has to be consumed to reach the properties,
    // but its value is not used.
    if (next == vaInt8 || next == vaInt16 || next == vaInt32) Reader->ReadInteger();
    TdxBar* bar = index < FBars->Count() ? FBars->Items(index) : FBars->Add();
    ++index;
    Reader->ReadListBegin();
    // Keeps the bar's name from changing while its properties are set, and is released again even
    // if a property fails to load.
    bar->SetNameLocked(true);
    try {
      while (!Reader->EndOfList()) Reader->ReadProperty(bar);
    } catch (...) {
      bar->SetNameLocked(false);
      throw;
    }
    bar->SetNameLocked(false);
    Reader->ReadListEnd();
  }
  Reader->ReadListEnd();
}

void TdxBarManager::ReadDockControlHeights(TReader* Reader) {
  // The stream holds bare numbers, so their meaning rests on this order alone. It must stay the
  // same as in WriteDockControlHeights.
  static const TdxBarDockingStyle kOrder[] = {dsLeft, dsRight, dsTop, dsBottom};
  Reader->ReadListBegin();
  for (TdxBarDockingStyle style : kOrder) {
    // A shorter list is accepted and leaves the remaining sites at their size; surplus values are
    // skipped after the loop. The number is read before the site is looked up, so a missing site
    // does not shift the later ones.
    if (Reader->EndOfList()) break;
    const int size = Reader->ReadInteger();
    if (TdxDockControl* site = FBars->DockControls(style)) {
      if (style == dsLeft || style == dsRight)
        site->SetWidth(size);
      else
        site->SetHeight(size);
    }
  }
  while (!Reader->EndOfList()) Reader->SkipValue();
  Reader->ReadListEnd();
}

void TdxBarManager::WriteDockControlHeights(TWriter* Writer) {
  static const TdxBarDockingStyle kOrder[] = {dsLeft, dsRight, dsTop, dsBottom};
  Writer->WriteListBegin();
  for (TdxBarDockingStyle style : kOrder) {
    TdxDockControl* site = FBars->DockControls(style);
    // A missing site is written as 0 to hold its place. Left and right sites vary in width, top
    // and bottom ones in height.
    Writer->WriteInteger(!site ? 0 : (style == dsLeft || style == dsRight) ? site->Width() : site->Height());
  }
  Writer->WriteListEnd();
}

void TdxBarManager::ReadState(TReader* Reader) {
  ++FReadStateCount;
  TComponent::ReadState(Reader);
}

// Turns the values read from the form into live bars: designed positions first, then a copy of
// that layout, then the user's stored layout over it, then category visibility and a final docking
// pass.
void TdxBarManager::Loaded() {
  TComponent::Loaded();
  if (IsLocked()) return;
  FInternalState |= bmsLoading;
  try {
    if (IsDesigning()) SortItemsByCategory();
    // Suppresses docking events and designer notices while bars are put in place, here and during
    // the loading of a stored layout.
    FInternalState |= bmsRestoringPositions;
    for (int i = 0; i < FBars->Count(); ++i) {
      TdxBar* bar = FBars->Items(i);
      bar->SetPredefined(true);
      bar->SetDockControl(bar->LoadedDockControl());
      // A bar tied to a particular site takes its position from that site. The stored docking
      // style counts just for bars without one, and visibility comes last, when the place is
      // known.
      if (!bar->DockControl()) bar->SetDockingStyle(bar->LoadedDockingStyle());
      bar->SetVisible(bar->LoadedVisible());
    }
    // Must happen before the stored layouts are loaded, or the copy would hold the user's changes
    // instead of the design.
    if (FSavedState) {
      FInternalState |= bmsSavingDesignedLayout;
      SaveLayout(FSavedState, dxBarLayoutSectionBase(this), false);
      FInternalState &= ~bmsSavingDesignedLayout;
    }
    if (!IsDesigning()) {
      // If both stores are enabled, the ini file is applied second and so prevails where the two
      // differ.
      if (FStoreInRegistry) LoadLayoutFromRegistry(FRegistryPath);
      if (FStoreInIniFile) LoadLayoutFromIniFile(FIniFileName);
    }
    FInternalState &= ~bmsRestoringPositions;
    BeginUpdate();
    try {
      for (int i = 0; i < FCategories->Count(); ++i)
        if (FCategories->Objects(i)) FCategories->ApplyLoadedVisibility(i);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    for (TdxDockControl* site : FDockControls) site->UpdateDock();
  } catch (...) {
    // Clears all three flags whichever step failed. A flag left set would keep events and designer
    // notices switched off.
    FInternalState &= ~(bmsLoading | bmsRestoringPositions | bmsSavingDesignedLayout);
    throw;
  }
  FInternalState &= ~bmsLoading;
  if (IsDesigning()) CheckBrokenLinks();
}

// The designer lists the items category by category: a stable sort, as adjacent swaps.
void TdxBarManager::SortItemsByCategory() {
  // Passes repeat until one makes no swap. The comparison is strict, which keeps items of equal
  // category in order and lets the loop end: categories 2, 1, 1 become 1, 2, 1 and 1, 1, 2.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < FItems->Count(); ++i)
      if (static_cast<TdxBarItem*>(FItems->Items(i + 1))->Category() <
          static_cast<TdxBarItem*>(FItems->Items(i))->Category()) {
        FItems->Exchange(i, i + 1);
        swapped = true;
      }
  }
}

void TdxBarManager::CheckBrokenLinks() {
  // Broken links are collected first and deleted after the question, because deleting while
  // counting through a list would shift the remaining positions.
  std::vector<std::pair<TdxBarItemLinks*, TdxBarItemLink*>> broken;
  auto collect = [&broken](TdxBarItemLinks* ALinks) {
    for (int j = 0; ALinks && j < ALinks->Count(); ++j)
      if (!ALinks->Items(j)->Item()) broken.emplace_back(ALinks, ALinks->Items(j));
  };
  for (int i = 0; i < FBars->Count(); ++i) collect(FBars->Items(i)->ItemLinks());
  for (int i = 0; i < ItemCount(); ++i)
    if (auto* subItem = dynamic_cast<TCustomdxBarSubItem*>(Items(i))) collect(subItem->ItemLinks());
  if (broken.empty()) return;
  String name;
  QualifiedComponentName(this, name);
  const String text = name +
                      " has broken bar item links. These links are not associated with any bar item, and may cause "
                      "problems when creating a bar layout.\r\n\r\nDo you want to delete broken bar item links?";
  switch (Application->MessageBox(text, "Bars Library", MB_YESNOCANCEL | MB_ICONWARNING)) {
    // Abort leaves by a silent exception, so control does not run on into the deletion below.
    case IDCANCEL: Abort();
    case IDYES:
      for (auto& [links, link] : broken) delete link;
      // Set here directly because DesignerModified can return before it reaches its own
      // assignment, for instance while notices are locked.
      FModified = true;
      DesignerModified();
      break;
    default: break;
  }
}

void TdxBarManager::SetName(const String& NewName) {
  const String oldName = Name();
  TComponent::SetName(NewName);
  TComponent* owner = Owner();
  // Renaming goes on just at design time and just from one real name to another. The first naming
  // of a new manager has no old prefix to replace.
  if (!IsDesigning() || !owner || oldName.empty() || Name() == oldName) return;
  auto lower = [](String S) {
    for (char& c : S) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return S;
  };
  const String prefix = lower(oldName);
  // Matching items are collected before any is renamed, so the search is finished when names begin
  // to change. A name equal to the bare prefix is left out, since nothing would follow the new
  // one.
  std::vector<TdxBarItem*> named;
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* item = dynamic_cast<TdxBarItem*>(owner->Components(i));
        item && item->Name().size() > prefix.size() && lower(item->Name().substr(0, prefix.size())) == prefix)
      named.push_back(item);
  for (TdxBarItem* item : named) {
    try {
      // Replaces the prefix and keeps the rest: when dxBarManager1 becomes MainBars, an item
      // dxBarManager1Open becomes MainBarsOpen.
      item->SetName(Name() + item->Name().substr(prefix.size()));
    } catch (const Exception&) {
      // A name the class library refuses (taken, or not an identifier): that item keeps its own.
    }
  }
}

void TdxBarManager::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  InternalItemRemoved(AComponent);
  // By address only: a freed control's notification comes when only its component part is left.
  if (FPopupMenuLinks) FPopupMenuLinks->ComponentRemoved(AComponent);
}

// Tells the streaming system which components to write beneath the manager. Just those owned by
// Root are passed on, so that components of another form or frame are not written here as well.
void TdxBarManager::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TComponent::GetChildren(Proc, Root);
  for (int i = 0; i < FBars->Count(); ++i)
    if (FBars->Items(i)->Owner() == Root) Proc(FBars->Items(i));
  // Items outside every category have no parent: their owner writes them, not the manager too.
  for (int i = 0; i < ItemCount(); ++i)
    if (Items(i)->Owner() == Root && Items(i)->HasParent()) Proc(Items(i));
  for (int i = 0; i < GroupCount(); ++i)
    if (Groups(i)->Owner() == Root) Proc(Groups(i));
}

void TdxBarManager::SetChildOrder(TComponent* Child, int Order) {
  auto move = [Order](TdxBarComponentList* list, TComponent* child) {
    const int index = list->IndexOf(child);
    // The wanted position is limited to the list: in a list of five, order 9 becomes 4. A child
    // that is not in the list is ignored, which also ensures that the upper limit is not negative.
    if (index >= 0) list->Move(index, std::clamp(Order, 0, list->Count() - 1));
  };
  if (dynamic_cast<TdxBarItem*>(Child)) move(FItems, Child);
  if (dynamic_cast<TdxBarGroup*>(Child)) move(FGroups, Child);
}

void TdxBarManager::AddBarToRestore(TdxBar* ABar) {
  // A bar is remembered once at most, so showing the remembered bars does not visit it twice.
  if (!IsBarToRestore(ABar)) FBarsToRestore.push_back(ABar);
}

void TdxBarManager::ForgetBarToRestore(TdxBar* ABar) { std::erase(FBarsToRestore, ABar); }

bool TdxBarManager::IsBarToRestore(TdxBar* ABar) const {
  return std::find(FBarsToRestore.begin(), FBarsToRestore.end(), ABar) != FBarsToRestore.end();
}

void TdxBarManager::ShowRememberedBars(TdxDockControl* ADockControl) {
  // Works on a copy because showing a bar can change FBarsToRestore and would invalidate the loop.
  // Each bar is looked up again before use, so one forgotten in the meantime is skipped without
  // being touched.
  std::vector<TdxBar*> bars;
  for (TdxBar* bar : FBarsToRestore)
    if (bar->DockControl() && bar->DockControl() == ADockControl) bars.push_back(bar);
  for (TdxBar* bar : bars)
    if (IsBarToRestore(bar)) bar->SetVisible(true);
}

void TdxBarManager::OwnerWindowRecreated() {
  // Keeps DesignerModified from reporting the reappearing bars as an edit.
  FInternalState |= bmsRecreatingBarWindows;
  const std::vector<TdxBar*> bars = FBarsToRestore;
  for (TdxBar* bar : bars)
    if (IsBarToRestore(bar)) bar->SetVisible(true);
  // Drops whatever is still listed, so that bars from this round are not shown by a later one.
  FBarsToRestore.clear();
  FInternalState &= ~bmsRecreatingBarWindows;
}

// ---- lookup -------------------------------------------------------------------------------------

TdxBarManager* GetBarManagerByWindow(HWND AWindow) {
  // Finds the manager whose owner has exactly this window, without looking at parents; climbing is
  // left to the callers. Null is returned when no manager fits.
  if (!AWindow || !BarManagers) return nullptr;
  // By the owners' handles: a window being destroyed with its control no longer leads to the control,
  // and its manager still has to hear the window's WM_DESTROY.
  for (int i = 0; i < BarManagers->Count(); ++i)
    if (auto* owner = dynamic_cast<TWinControl*>(BarManagers->Managers(i)->Owner());
        owner && owner->HandleAllocated() && owner->WindowHandle() == AWindow)
      return BarManagers->Managers(i);
  return nullptr;
}

TdxBarManager* GetBarManagerByComponent(TComponent* AComponent) {
  TComponent* owner = AComponent;
  // Climbs to the nearest owner that already has a window, starting with the component itself.
  // Testing HandleAllocated first means that the lookup does not create a window.
  while (owner && !(dynamic_cast<TWinControl*>(owner) && static_cast<TWinControl*>(owner)->HandleAllocated()))
    owner = owner->Owner();
  if (!owner) return nullptr;
  // Goes from that window outwards until one belongs to a manager's owner. GetParent returns the
  // owner window for popups, so the search can pass from a popup form to the form that owns it.
  for (HWND window = static_cast<TWinControl*>(owner)->Handle(); window; window = GetParent(window))
    if (TdxBarManager* manager = GetBarManagerByWindow(window)) return manager;
  return nullptr;
}
