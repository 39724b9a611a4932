/*
 * Runs a combo box whose choices pair a value with a description and an image, from its settings
 * through layout and painting to the popup list. The properties object owns the items and turns a
 * value into an item, then into text and an image index, using defaults where nothing matches.
 * View data copies these results and the image settings into a view info, which paints from them.
 * In the other direction, the lookup data's current index names the chosen item and the editor
 * reads its value from there. The popup list measures wrapped rows against a stored usable width,
 * which has to be set before heights are asked for.
 */
#include "ui/choice/ImageComboBox.h"

#include <algorithm>

#include "platform/classes/StdCtrls.h"
#include "platform/classes/SysUtils.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "ui/controls/EditUtils.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/controls/VariantRoutines.h"
#include "ui/foundation/core/OSVersion.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

namespace {

// Startups not yet matched by a shutdown. Registration happens on the step from 0 to 1 and removal
// on the step back to 0.
int gImageComboBoxUnitStarts = 0;

// A null list or an index outside 0 to Count - 1 means that no picture is drawn. The default image
// index of -1 fails here, which is how an item goes without an image; with 4 images, 0 to 3 pass.
bool ImageIndexValid(TCustomImageList* Images, int Index) { return Images && Index >= 0 && Index < Images->Count(); }

}  // namespace

// ---- TcxCustomImageComboBoxProperties ------------------------------------------------------------------------

TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(TPersistent* AOwner)
    : TcxCustomImageComboBoxProperties(AOwner, TcxCustomEditPropertiesClasses{
                                                   EditButtonsClassOf<TcxEditButtons>(),
                                                   EditPropertiesValuesClassOf<TcxTextEditPropertiesValues>()}) {}

// The public constructor delegates here with the standard button and values classes, so Construct
// runs once whichever constructor is used.
TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(TPersistent* AOwner,
                                                                   const TcxCustomEditPropertiesClasses& Classes)
    : TcxCustomComboBoxProperties(AOwner, Classes) {
  Construct();
}

// Creates the links before anything can set an image list, because SetImages and SetLargeImages
// hand the raw link pointers to the list.
void TcxCustomImageComboBoxProperties::Construct() {
  FImagesLink = std::make_unique<TChangeLink>();
  // A change inside the image list leaves the FImages pointer as it was, so StoreAndSignal and
  // LinkImages would not notice it. This callback reports it as a change of the properties.
  FImagesLink->OnChange = [this](TObject*) { SignalChanged(); };
  FLargeImagesLink = std::make_unique<TChangeLink>();
  FLargeImagesLink->OnChange = [this](TObject*) { SignalChanged(); };
  FItems = std::make_unique<TcxImageComboBoxItems>(this);
  // Reads FImages at the time of the call, so the items follow a later SetImages. Without a list
  // the answer is -1, which keeps that case apart from an empty list with 0 images.
  FItems->ImageCount = [this] { return FImages ? FImages->Count() : -1; };
  FItems->OnOwnerChanged = [this] { SignalChanged(); };
  // The editor takes its value from an item index and not from typed text, so the list has to be a
  // fixed one.
  SetDropDownListStyle(lsFixedList);
}

TcxCustomImageComboBoxProperties::~TcxCustomImageComboBoxProperties() {
  // FItems is destroyed after this body has finished. Clearing the handler first keeps changes
  // raised by the dying collection from calling into a half-destroyed object.
  FItems->OnOwnerChanged = nullptr;
  // The image lists usually outlive this object and refer to links it owns, so they must let go
  // before the unique_ptr members delete those links.
  if (FImages) FImages->UnRegisterChanges(FImagesLink.get());
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeImagesLink.get());
}

void TcxCustomImageComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomImageComboBoxProperties*>(Source);
  // A source of another type, a null source and self-assignment have no image settings to copy and
  // are left to the base class.
  if (!source || source == this) {
    TcxCustomComboBoxProperties::Assign(Source);
    return;
  }
  // Lives until the function returns, so it spans the base copy and the setters below, which
  // signal one by one when their value differs.
  TcxEditPropertiesUpdate update(this);
  TcxCustomComboBoxProperties::Assign(Source);
  SetDefaultDescription(source->FDefaultDescription);
  SetDefaultImageIndex(source->FDefaultImageIndex);
  SetImageAlign(source->FImageAlign);
  // Both properties objects end up sharing the same image list, with this one registering its own
  // link. The items, in contrast, are assigned into the collection owned here.
  SetImages(source->FImages);
  FItems->Assign(source->FItems.get());
  SetLargeImages(source->FLargeImages);
  SetMultiLineText(source->FMultiLineText);
  SetShowDescriptions(source->FShowDescriptions);
}

// Copies into the owned collection instead of adopting Value, so the caller keeps its object and
// pointers from ImageItems() remain valid.
void TcxCustomImageComboBoxProperties::SetImageItems(TcxImageComboBoxItems* Value) {
  FItems->Assign(Value);
  SignalChanged();
}

// Field is FImages or FLargeImages itself, passed by reference, and Link must be the one that
// belongs to it. The comparison of the two fields has to run while Field still holds the old list.
// If both hold list A and Images becomes B, they are still equal at that point, so A stays watched
// for the sake of LargeImages. A null Value just detaches the old list.
void TcxCustomImageComboBoxProperties::LinkImages(TCustomImageList*& Field, TChangeLink* Link,
                                                  TCustomImageList* Value) {
  if (Value == Field) return;
  if (Field) {
    Field->UnRegisterChanges(Link);
    // The other link may still watch it.
    if (FImages != FLargeImages) FreeNotificator()->UnwatchComponent(Field);
  }
  Field = Value;
  if (Field) {
    Field->RegisterChanges(Link);
    // Watching leads to ComponentFreed when the list is destroyed, which is what keeps Field from
    // dangling.
    FreeNotificator()->WatchComponent(Field);
  }
  SignalChanged();
}

// One list may serve both fields, so the two tests are independent and a single signal follows.
// The link is not unregistered here, since the list itself is going away.
void TcxCustomImageComboBoxProperties::ComponentFreed(TComponent* AComponent) {
  TcxCustomComboBoxProperties::ComponentFreed(AComponent);
  bool changed = false;
  if (AComponent == FImages) {
    FImages = nullptr;
    changed = true;
  }
  if (AComponent == FLargeImages) {
    FLargeImages = nullptr;
    changed = true;
  }
  if (changed) SignalChanged();
}

TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::FindItemByValue(const Variant& Value) const {
  const int i = IndexOfValue(Value);
  return i < 0 ? nullptr : FItems->Items(i);
}

// Scans from the start, so with duplicate values the first item wins: for items valued 1, 2, 2 the
// value 2 gives index 1. Returns -1 when nothing matches, which callers must check before
// indexing.
int TcxCustomImageComboBoxProperties::IndexOfValue(const Variant& Value) const {
  for (int i = 0; i < FItems->Count(); ++i)
    if (VarEqualsLoose(FItems->Items(i)->Value(), Value)) return i;
  return -1;
}

// With descriptions hidden the edit area has no text that could name an item, so the search is
// skipped. Where descriptions repeat, the first one wins.
TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::FindItemByText(const String& Text) const {
  if (!FShowDescriptions) return nullptr;
  for (int i = 0; i < FItems->Count(); ++i)
    if (AnsiSameText(FItems->Items(i)->Description(), Text)) return FItems->Items(i);
  return nullptr;
}

// The one place that decides between an item's own text and image and the defaults. Text is
// cleared when it is not wanted, so a caller's reused string can't keep an old description.
// ImageIndex is set regardless of ForceText and ShowDescriptions.
void TcxCustomImageComboBoxProperties::GetItemDisplay(TcxImageComboBoxItem* Item, String& Text, bool ForceText,
                                                      int& ImageIndex) {
  if (ForceText || FShowDescriptions)
    Text = Item ? Item->Description() : FDefaultDescription;
  else
    Text.clear();
  ImageIndex = Item ? Item->ImageIndex() : FDefaultImageIndex;
}

// Passes false for ForceText, so the text comes back empty while descriptions are hidden. Callers
// that need the description anyway go through ConvertToEditValue.
void TcxCustomImageComboBoxProperties::DescribeValue(const Variant& Value, String& Text, int& ImageIndex) {
  GetItemDisplay(FindItemByValue(Value), Text, false, ImageIndex);
}

TcxCustomEditViewDataClass TcxCustomImageComboBoxProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxImageComboBoxViewData>();
}

TClass TcxCustomImageComboBoxProperties::EditClass() { return TcxImageComboBox::StaticClass(); }

TcxContainerViewInfoClass TcxCustomImageComboBoxProperties::ViewInfoClass() {
  return ContainerViewInfoClassOf<TcxImageComboBoxViewInfo>();
}

TClass TcxCustomImageComboBoxProperties::LookupDataClass() { return TcxImageComboBoxLookupData::StaticClass(); }

// Two values count as equal when they look the same to the user. Values 1 and 2 both described as
// "Open", with images 0 and 3, differ while Images is set and are equal without it. Two unlisted
// values both fall back to the defaults and so are equal as well.
bool TcxCustomImageComboBoxProperties::EditValuesEqual(const Variant& V1, const Variant& V2) {
  String text1, text2;
  int image1 = -1, image2 = -1;
  DescribeValue(V1, text1, image1);
  DescribeValue(V2, text2, image2);
  return text1 == text2 && (!FImages || image1 == image2);
}

// Goes through ConvertToEditValue, so the description is returned even while ShowDescriptions is
// off.
String TcxCustomImageComboBoxProperties::ValueDisplayText(const Variant& Value) {
  Variant display;
  ConvertToEditValue(Value, display, false);
  return VarToStr(display);
}

int TcxCustomImageComboBoxProperties::SupportedOperations() {
  // Having a button adds bit 0x20 and showing descriptions adds 0x40. With both the result is
  // 0x037C, with neither 0x031C.
  int operations = Buttons()->Count() > 0 ? 0x033C : 0x031C;
  if (FShowDescriptions) operations |= 0x40;
  return operations;
}

// Forces the text, because here the description stands for the value itself and not for what the
// edit area shows. The image index is needed for the call but dropped.
void TcxCustomImageComboBoxProperties::ConvertToEditValue(const Variant& Value, Variant& DisplayValue, bool) {
  String text;
  int image = -1;
  GetItemDisplay(FindItemByValue(Value), text, true, image);
  DisplayValue = text;
}

// SetDefault describes a default and does not apply it. The ones for DefaultImageIndex,
// ImageAlign, MultiLineText and ShowDescriptions have to agree with the field initialisers in the
// header, so change them together.
void TcxImageComboBoxProperties::DeclareProperties(TPropTable& t) {
  using P = TcxImageComboBoxProperties;
  t.Add("Alignment", &P::Alignment, &P::SetAlignment).Stored(&P::IsAlignmentStored);
  t.Add("AssignedValues", &P::TextAssignedValues, &P::SetTextAssignedValues);
  t.Add("ButtonGlyph", &P::ButtonGlyphValue, &P::SetButtonGlyph).Stored(&P::ButtonGlyphStored);
  t.Add("ClearKey", &P::ClearKey, &P::SetClearKey).SetDefault(0);
  t.Add("DefaultDescription", &P::DefaultDescription, &P::SetDefaultDescription);
  t.Add("DefaultImageIndex", &P::DefaultImageIndex, &P::SetDefaultImageIndex).SetDefault(-1);
  t.Add("DropDownRows", &P::DropDownRows, &P::SetDropDownRows).SetDefault(8);
  t.Add("ImageAlign", &P::ImageAlign, &P::SetImageAlign).SetDefault(iaLeft);
  t.Add("Images", &P::Images, &P::SetImages);
  t.Add("ImeMode", &P::ImeMode, &P::SetImeMode).SetDefault(imDontCare);
  t.Add("ImeName", &P::ImeName, &P::SetImeName);
  t.Add("ImmediateDropDown", &P::ImmediateDropDown, &P::SetImmediateDropDown).SetDefault(true);
  t.Add("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).SetDefault(false);
  t.Add("ImmediateUpdateText", &P::ImmediateUpdateText, &P::SetImmediateUpdateText).SetDefault(false);
  t.Add("Items", &P::ImageItems, &P::SetImageItems);
  t.Add("LargeImages", &P::LargeImages, &P::SetLargeImages);
  t.Add("MultiLineText", &P::MultiLineText, &P::SetMultiLineText).SetDefault(false);
  t.Add("PopupAlignment", &P::PopupAlignment, &P::SetPopupAlignment).SetDefault(taLeftJustify);
  t.Add("PostPopupValueOnTab", &P::PostPopupValueOnTab, &P::SetPostPopupValueOnTab).SetDefault(false);
  // Has no fixed default to compare with; IsReadOnlyStored decides whether it is written.
  t.Add("ReadOnly", &P::ReadOnly, &P::SetReadOnly).NoDefault().Stored(&P::IsReadOnlyStored);
  t.Add("Revertable", &P::Revertable, &P::SetRevertable).SetDefault(false);
  t.Add("ShowDescriptions", &P::ShowDescriptions, &P::SetShowDescriptions).SetDefault(true);
  t.Add("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).SetDefault(true);
  t.Add("OnButtonClick", &P::OnButtonClick);
  t.Add("OnChange", &P::OnChange);
  t.Add("OnCloseQuery", &P::OnCloseQuery);
  t.Add("OnCloseUp", &P::OnCloseUp);
  t.Add("OnEditValueChanged", &P::OnEditValueChanged);
  t.Add("OnInitPopup", &P::OnInitPopup);
  t.Add("OnPopup", &P::OnPopup);
  t.Add("OnValidate", &P::OnValidate);
}

// ---- view data and view info ------------------------------------------------------------------------------------

bool TcxImageComboBoxViewData::DrawsAsComboBox() { return IsWindowsVistaOrLater; }

// The image index is required by DescribeValue but has no use here. Text is empty while
// descriptions are hidden.
void TcxImageComboBoxViewData::EditValueToDisplayText(const Variant& Value, String& Text) {
  int image = -1;
  ImageProperties()->DescribeValue(Value, Text, image);
}

// Reserves room for the picture on top of what the base class asks for. A 16 by 16 image list
// raises the minimum height to at least 16 and the width by 21; without a list the width grows by
// 1.
void TcxImageComboBoxViewData::ButtonsMinimumHeight(TcxCanvas* ACanvas, TSize& Extent,
                                                    TcxCustomEditViewInfo* AViewInfo, TSize& Minimum,
                                                    const TcxEditSizeProperties& Request) {
  TcxCustomDropDownEditViewData::ButtonsMinimumHeight(ACanvas, Extent, AViewInfo, Minimum, Request);
  if (TCustomImageList* images = ImageProperties()->Images()) {
    Minimum.cy = std::max(Minimum.cy, static_cast<LONG>(images->Height()));
    Extent.cx += images->Width() + 5;
  } else {
    Extent.cx += 1;
  }
}

// Splits the area the base class has laid out into picture and text, so the base call must come
// first. An in-place editor starts from the text rectangle, a standalone one from the client
// rectangle. Take a standalone client area of 100 by 20 with 16 by 16 images on the left: the
// picture takes x 2 to 18 and y 2 to 18, ClientRect shrinks to start at x 20, and the text runs
// from x 22 to 98.
void TcxImageComboBoxViewData::CalculateLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                               int AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                               bool AIsMouseEvent) {
  TcxCustomDropDownEditViewData::CalculateLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  info->ImageAlign = p->ImageAlign();
  info->Images = p->Images();
  info->ShowDescriptions = p->ShowDescriptions();
  TRect r = IsInplace ? info->TextRect : info->ClientRect;
  if (TCustomImageList* images = info->Images) {
    TRect& picture = info->PictureRect;
    // Starts from the full client area less 2 pixels at either side. It has to be taken before
    // ClientRect is narrowed further down.
    picture = TRect(info->ClientRect.Left + 2, info->ClientRect.Top, info->ClientRect.Right - 2,
                    info->ClientRect.Bottom);
    const int gap = IsInplace ? 4 : 2;
    const int w = images->Width(), h = images->Height();
    if (w >= WidthOfRect(picture)) {
      // The image is as wide as the area or wider, so the text gets zero width and the picture
      // keeps the whole span.
      r.Left = r.Right;
    } else if (!info->ShowDescriptions) {
      // With no description the picture is centred and ImageAlign plays no part. A 16 pixel image
      // in a span from 2 to 98 lands at 42 to 58.
      picture.Left += (WidthOfRect(picture) - w) / 2;
      picture.Right = picture.Left + w;
    } else if (info->ImageAlign == iaRight) {
      picture.Left = picture.Right - w;
      r.Right = picture.Left - gap;
    } else {
      picture.Right = picture.Left + w;
      r.Left = picture.Right + gap;
    }
    // An image taller than the area keeps the full-height rectangle and starts at the top;
    // painting clips the excess.
    if (h < HeightOfRect(picture)) {
      picture.Top += (HeightOfRect(picture) - h) / 2;
      picture.Bottom = picture.Top + h;
    }
  }
  if (!IsInplace) {
    // A standalone editor gives up the picture's strip, so code that uses ClientRect later sees
    // just the part left for text.
    info->ClientRect = r;
    r = TRect(r.Left + 2, r.Top + 1, r.Right - 2, r.Bottom - 1);
    info->SelectionBar = false;
  }
  info->TextRect = r;
  if (!info->ShowDescriptions) info->Text.clear();
}

// Runs after the base class so that the item's description and image replace whatever text was
// prepared there.
void TcxImageComboBoxViewData::PrepareDisplayValue(TcxCanvas* ACanvas, const Variant& Value,
                                                   TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomDropDownEditViewData::PrepareDisplayValue(ACanvas, Value, AViewInfo);
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  ImageProperties()->DescribeValue(Value, info->Text, info->ImageIndex);
}

// While an editor is attached, its current lookup item is preferred over the Value argument, which
// keeps two items with the same value apart. A key outside the items, such as -1 for no selection,
// falls back to the first item matching the edit value, and then to the defaults.
void TcxImageComboBoxViewData::ValueToDisplayText(const Variant& Value, TcxCustomTextEditViewInfo* AViewInfo) {
  auto* edit = dynamic_cast<TcxCustomImageComboBox*>(Edit);
  if (!edit) {
    TcxCustomDropDownEditViewData::ValueToDisplayText(Value, AViewInfo);
    return;
  }
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  TcxCustomTextEditLookupData* lookup = edit->LookupData();
  const int key = lookup ? lookup->CurrentItemKey() : -1;
  TcxImageComboBoxItem* item =
      key >= 0 && key < p->ImageItems()->Count() ? p->ImageItems()->Items(key) : p->FindItemByValue(edit->EditValue());
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  p->GetItemDisplay(item, info->Text, false, info->ImageIndex);
}

void TcxImageComboBoxViewInfo::ShiftBy(int DX, int DY) {
  TcxCustomTextEditViewInfo::ShiftBy(DX, DY);
  // The picture lies in the same coordinates as the text and has to move with it, or the two would
  // drift apart.
  PictureRect = ShiftRect(PictureRect, DX, DY, true);
}

// The base class paints first, so the image lands on top of the finished background. Both early
// returns come before the clip region is pushed, which keeps push and pop paired.
void TcxImageComboBoxViewInfo::PaintBody(TcxCanvas* ACanvas) {
  if (!ACanvas->IsRectVisible(Bounds)) return;
  TcxCustomTextEditViewInfo::PaintBody(ACanvas);
  if (!ImageIndexValid(Images, ImageIndex)) return;
  ACanvas->PushClipRegion();
  TRect clip;
  // Keeps an image larger than its rectangle from painting over the border or the neighbouring
  // text.
  IntersectRects(clip, PictureRect, BorderRect);
  ACanvas->ClipToRect(clip);
  // A see-through editor, and the native combo box of the newer look, keep what lies under the
  // image's transparent parts; otherwise they take the editor's own background colour.
  if (Transparent || (IsWindowsVistaOrLater && NativeStyle))
    Images->Draw(ACanvas->Canvas(), PictureRect.Left, PictureRect.Top, ImageIndex, Enabled);
  else
    DrawImageListImageBuffered(ACanvas, Images, ImageIndex, nullptr, Enabled, BackgroundColor, PictureRect);
  ACanvas->PopClipRegion();
}

// ---- the list box -------------------------------------------------------------------------------------------------

TcxImageComboBoxListBox::TcxImageComboBoxListBox(TComponent* AOwner) : TcxComboBoxListBox(AOwner) {
  SetBorderStyle(bsNone);
  // Rows can differ in height when descriptions wrap. Windows accepts LB_SETITEMHEIGHT for a
  // single row just in this style.
  SetStyle(lbOwnerDrawVariable);
}

// Null while there is no owning combo box or when its properties are of another kind. Callers in
// this class test for that before use.
TcxCustomImageComboBoxProperties* TcxImageComboBoxListBox::ImageProperties() {
  TcxCustomComboBox* combo = OwnerComboBox();
  return combo ? dynamic_cast<TcxCustomImageComboBoxProperties*>(combo->ActiveProperties()) : nullptr;
}

// Measures one row: the text height plus 2, but no less than the image height plus 2. Wrapped text
// depends on FUsableWidth, so PrepareItemLayout or RowsHeight must have set it; a width of 0 falls
// through to the single-line height.
int TcxImageComboBoxListBox::ItemHeightAt(int Index) {
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  if (!p) return TcxComboBoxListBox::ItemHeightAt(Index);
  TCustomImageList* images = p->ListImages();
  // Room left for text beside the image column. A usable width of 150 with 16 pixel images leaves
  // 150 - 2 - 20 = 128.
  int width = FUsableWidth - 2 - (images ? images->Width() + 4 : 0);
  const int minimum = images ? images->Height() + 2 : 0;
  TCanvas* canvas = ListCanvas()->Canvas();
  canvas->Font()->Assign(Font());
  int height = 0;
  if (p->MultiLineText() && width > 0) {
    // An index outside the items, such as the -1 used for the general row height, is measured as
    // empty text.
    const String text = Index >= 0 && Index < p->ImageItems()->Count() ? p->ImageItems()->Items(Index)->Description()
                                                                        : String();
    RECT r{0, 0, width, 0};
    // DrawText works on the raw device context and bypasses the canvas, so the font must be
    // selected into the handle beforehand or the wrong one is measured.
    canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
    // DT_CALCRECT draws nothing and sets r.bottom to the wrapped height. The other flags match
    // those DrawItem uses for wrapped text, so lines break alike when measured and when drawn.
    DrawText(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &r,
             DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    height = std::max(minimum, static_cast<int>(r.bottom - r.top) + 2);
  } else {
    height = std::max(canvas->TextHeight("Wg") + 2, minimum);
  }
  TcxCustomComboBox* combo = OwnerComboBox();
  // A measure handler has the last word on real rows. It is not called for -1, which stands for no
  // item.
  if (Index >= 0 && combo && combo->HasMeasureItemHandler()) combo->FireMeasureItem(Index, ListCanvas(), height);
  return height;
}

int TcxImageComboBoxListBox::ItemWidthAt(int Index) {
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  // Wrapped rows adapt to the width they are given, so they ask for none of their own.
  return p && p->MultiLineText() ? 0 : TcxComboBoxListBox::ItemWidthAt(Index);
}

void TcxImageComboBoxListBox::PrepareItemLayout() {
  // Wrapped rows are measured against the width the popup gives the list: the editor's.
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  TcxCustomComboBox* combo = OwnerComboBox();
  if (p && p->MultiLineText() && combo) {
    FUsableWidth = combo->Width() - 2;
    // A bar is expected when there are more items than rows to show: 12 items in 8 rows need one.
    // Its width must come off before heights are measured, or text would wrap later than it does
    // on screen.
    FHasScrollBar = p->DropDownRows() < p->ImageItems()->Count();
    if (FHasScrollBar) FUsableWidth -= GetSystemMetrics(SM_CXVSCROLL);
  }
  SetItemHeight(ItemHeightAt(-1));
  SetStyle(lbOwnerDrawVariable);
  // Rows already in the list were measured against the width they had then.
  if (HandleAllocated())
    for (int i = 0; i < Items()->Count(); ++i)
      SendMessage(Handle(), LB_SETITEMHEIGHT, static_cast<WPARAM>(i), MAKELPARAM(ItemHeightAt(i), 0));
}

// Works out the width and the scroll bar state afresh and leaves both behind for later calls. With
// an editor 200 wide the rows are first measured at 198. If more items exist than the Count rows
// asked for, they are measured again at 181, given a 17 pixel scroll bar.
int TcxImageComboBoxListBox::RowsHeight(int Count) {
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  TcxCustomComboBox* combo = OwnerComboBox();
  FHasScrollBar = false;
  FUsableWidth = 0;
  if (p && p->MultiLineText() && combo) FUsableWidth = combo->Width() - 2;
  // Called twice on purpose: ItemHeightAt reads FUsableWidth, so the second call can give a larger
  // sum once the scroll bar has narrowed the rows.
  auto sum = [&] {
    int height = 0;
    for (int i = 0; i < Count; ++i) height += ItemHeightAt(i);
    return height;
  };
  int height = sum();
  const int total = p ? p->ImageItems()->Count() : Count;
  if (p && p->MultiLineText() && total > Count) {
    // A scroll bar narrows the rows: wrapped descriptions may need more of them.
    FHasScrollBar = true;
    FUsableWidth -= GetSystemMetrics(SM_CXVSCROLL);
    height = sum();
  }
  return height;
}

// The width at which the longest description fits on one line. With 16 pixel images and a widest
// text of 120 this is 24 + 120 = 144, plus the scroll bar when the items outnumber the rows.
int TcxImageComboBoxListBox::PreferredListWidth() {
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  if (!p) return 0;
  TCustomImageList* images = p->ListImages();
  TCanvas* canvas = ListCanvas()->Canvas();
  canvas->Font()->Assign(Font());
  int widest = 0;
  for (int i = 0; i < p->ImageItems()->Count(); ++i)
    widest = std::max(widest, canvas->TextWidth(p->ImageItems()->Items(i)->Description()));
  int width = (images ? images->Width() + 8 : 4) + widest;
  if (p->DropDownRows() < p->ImageItems()->Count()) width += GetSystemMetrics(SM_CXVSCROLL);
  return width;
}

void TcxImageComboBoxListBox::DrawItem(int Index, RECT Rect, TOwnerDrawState State) {
  TRect r(Rect.left, Rect.top, Rect.right, Rect.bottom);
  // A custom draw handler that reports the row as done replaces the drawing below entirely.
  if (CustomDrawItem(Index, r, State)) return;
  TCanvas* canvas = Canvas();
  // Fills before the index check, so a row without a matching item still gets its background.
  canvas->FillRect(Rect);
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  if (!p || Index < 0 || Index >= p->ImageItems()->Count()) return;
  TcxImageComboBoxItem* item = p->ImageItems()->Items(Index);
  const bool rightToLeft = BiDiMode() != bdLeftToRight;
  // Vertical centring works in Windows just for single-line text, so wrapped rows start at the
  // top.
  unsigned flags = p->MultiLineText() ? DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS
                                      : DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (rightToLeft) flags |= DT_RIGHT | DT_RTLREADING;
  TRect text = r;
  if (rightToLeft)
    text.Right -= 2;
  else
    text.Left += 2;
  if (TCustomImageList* images = p->ListImages()) {
    // The column is as wide as the list's images plus 4, and it is kept even for an item without a
    // valid image, so descriptions line up. With 16 pixel images it takes 20 pixels, and the image
    // is drawn 1 pixel in. ImageAlign alone picks the side; right-to-left reading affects the
    // text.
    const int area = images->Width() + 4;
    TRect image = r;
    if (p->ImageAlign() == iaRight) {
      image.Left = r.Right - area;
      text.Right = image.Left;
    } else {
      image.Right = r.Left + area;
      text.Left = image.Right;
    }
    if (ImageIndexValid(images, item->ImageIndex()))
      images->Draw(canvas, image.Left + 1, image.Top + (HeightOfRect(image) - images->Height()) / 2, item->ImageIndex(),
                   Enabled());
  }
  // A very narrow row may be used up by the image column, leaving nowhere to put the text.
  if (RectHasNoArea(text)) return;
  RECT t{text.Left, text.Top, text.Right, text.Bottom};
  // Keeps the fill already drawn for the row, including a selection colour, visible behind the
  // letters.
  SetBkMode(canvas->Handle(), TRANSPARENT);
  canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
  const String& description = item->Description();
  DrawText(canvas->Handle(), description.c_str(), static_cast<int>(description.size()), &t, flags);
}

// ---- the lookup data ------------------------------------------------------------------------------------------------

TcxCustomImageComboBoxProperties* TcxImageComboBoxLookupData::ImageProperties() const {
  return dynamic_cast<TcxCustomImageComboBoxProperties*>(OwnerEditProperties());
}

// Ignores ShowDescriptions, which governs the edit area; the popup shows descriptions in either
// case.
String TcxImageComboBoxLookupData::ItemDisplayText(int Index) {
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  if (!p || Index < 0 || Index >= p->ImageItems()->Count()) return String();
  return p->ImageItems()->Items(Index)->Description();
}

int TcxImageComboBoxLookupData::ItemCount() {
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  return p ? p->ImageItems()->Count() : 0;
}

// Matches by edit value rather than by text, because descriptions may repeat or be hidden. The
// change flag holds it off while it is set, and a value no item has makes the current index -1.
void TcxImageComboBoxLookupData::MatchTextToItemHook() {
  TcxCustomTextEdit* edit = OwnerEdit();
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  if (!edit || !p || edit->LookupChangeFlag()) return;
  ChangeCurrentItem(p->IndexOfValue(edit->EditValue()));
}

// ---- the editor -------------------------------------------------------------------------------------------------------

TcxCustomImageComboBox::TcxCustomImageComboBox(TComponent* AOwner)
    : TcxCustomImageComboBox(AOwner, TcxCustomEditClasses{TcxCustomImageComboBoxProperties::StaticClass(),
                                                          TcxCustomComboBoxInnerEdit::StaticClass(),
                                                          EditDataBindingClassOf<TcxEditDataBinding>()}) {}

TcxCustomImageComboBox::TcxCustomImageComboBox(TComponent* AOwner, const TcxCustomEditClasses& Classes)
    : TcxCustomComboBox(AOwner, Classes) {}

// The Null passed in is a mere placeholder, as the conversion looks at the lookup's current item
// and not at the display value.
Variant TcxCustomImageComboBox::EditingValue() {
  Variant value;
  ConvertDisplayToEditValue(Variant::Null(), value, true);
  return value;
}

void TcxCustomImageComboBox::ConvertDisplayToEditValue(const Variant&, Variant& Value, bool) {
  TcxCustomTextEditLookupData* lookup = LookupData();
  Value = LookupItemToValue(lookup ? lookup->CurrentItemKey() : -1);
}

// Key is an item index. One out of range, including the -1 for no selection, gives Null instead of
// an item's value.
Variant TcxCustomImageComboBox::LookupItemToValue(int Key) {
  TcxImageComboBoxItems* items = ActiveImageProperties()->ImageItems();
  if (Key < 0 || Key >= items->Count()) return Variant::Null();
  return items->Items(Key)->Value();
}

// The inner edit copies its text from the view info, so the base class has to refresh first. While
// descriptions are hidden that text is blank.
void TcxCustomImageComboBox::RefreshDrawnValue() {
  TcxCustomComboBox::RefreshDrawnValue();
  SetInnerEditValue(Variant(TextViewInfo()->Text));
}

// Matches the lookup item to the edit value again and reports a change if that moves the
// selection. The key is remembered beforehand because the match overwrites it; landing on the same
// item is not reported.
void TcxCustomImageComboBox::RefreshDisplayText() {
  TcxCustomTextEditLookupData* lookup = LookupData();
  const int before = lookup ? lookup->CurrentItemKey() : -1;
  LockValueChanges(true);
  try {
    if (lookup) lookup->MatchTextToItem();
  } catch (...) {
    // The lock is a plain call and not a guard object, so it has to be released by hand before the
    // exception goes on.
    LockValueChanges(false);
    throw;
  }
  LockValueChanges(false);
  if (lookup && lookup->CurrentItemKey() != before) MarkModifiedAndChange();
  ClearFoundItemMark();
  RefreshDrawnValue();
}

void TcxCustomImageComboBox::PopupControlSize(TSize& Size) {
  TcxCustomComboBox::PopupControlSize(Size);
  auto* list = dynamic_cast<TcxImageComboBoxListBox*>(ListBox());
  if (ActiveImageProperties()->MultiLineText()) {
    // Wrapped rows take the width the popup provides, so none is requested and the rows are
    // measured again for it. Single-line rows instead widen the popup to fit the longest
    // description.
    Size.cx = 0;
    if (list) list->PrepareItemLayout();
  } else if (list) {
    Size.cx = std::max(Size.cx, static_cast<LONG>(list->PreferredListWidth()));
  }
}

// ---- TcxImageComboBox -----------------------------------------------------------------------------------------------

TcxImageComboBox::TcxImageComboBox(TComponent* AOwner)
    : TcxCustomImageComboBox(AOwner, TcxCustomEditClasses{TcxImageComboBoxProperties::StaticClass(),
                                                          TcxCustomComboBoxInnerEdit::StaticClass(),
                                                          EditDataBindingClassOf<TcxEditDataBinding>()}) {}

void TcxImageComboBox::DeclareProperties(TPropTable& t) {
  PublishEditorControl(t);
  using E = TcxImageComboBox;
  t.Add("AutoSize", &E::AutoSizeValue, &E::SetAutoSize).SetDefault(true);
  t.Add("BeepOnEnter", &E::BeepOnEnter, &E::SetBeepOnEnter).SetDefault(true);
  t.Add("EditValue", &E::EditValueOf, &E::SetEditValueOf);
  // Not stored, since EditValue already says which item is chosen.
  t.Add("ItemIndex", &E::ItemIndex, &E::SetItemIndex).Stored(false);
  t.Add("Properties", &E::Properties, &E::SetProperties);
  t.Add("Style", &E::Style, &E::SetStyle);
  t.Add("StyleDisabled", &E::StyleDisabled, &E::SetStyleDisabled);
  t.Add("StyleFocused", &E::StyleFocused, &E::SetStyleFocused);
  t.Add("StyleHot", &E::StyleHot, &E::SetStyleHot);
}

// ---- TcxFilterImageComboBoxHelper -------------------------------------------------------------------------------------

TcxFilterOperatorSet TcxFilterImageComboBoxHelper::SupportedFilterOperators(TcxCustomEditProperties*,
                                                                           TcxValueTypeClass, bool Extended) const {
  // Extended adds the bits 0x6000 to the basic set. The properties and the value type have no
  // influence.
  return Extended ? 0x6606 : 0x0606;
}

void TcxFilterImageComboBoxHelper::PrepareFilterProperties(TcxCustomEditProperties* Properties,
                                                           TcxCustomEditProperties* SourceProperties,
                                                           bool KeepButtons) const {
  // The base class goes first so that the settings below win over whatever it applied.
  TcxFilterComboBoxHelper::PrepareFilterProperties(Properties, SourceProperties, KeepButtons);
  auto* image = dynamic_cast<TcxCustomImageComboBoxProperties*>(Properties);
  if (!image) return;
  image->SetDropDownListStyle(lsFixedList);
  image->SetImmediateDropDown(true);
  // FindItemByText finds nothing while descriptions are hidden, so the filter's editor shows them
  // whatever the source properties say.
  image->SetShowDescriptions(true);
}

// ---- registration -----------------------------------------------------------------------------------------------------

void ImageComboBoxUnitStartup() {
  // Later calls just raise the count, so the classes and the filter helper are not registered
  // twice.
  if (gImageComboBoxUnitStarts++ > 0) return;
  RegisterClass(TcxImageComboBox::StaticClass());
  EditPropertiesClassRegistry()->AddClass(TcxImageComboBoxProperties::StaticClass(),
                                          GetLocalizedResString(cxLibraryStrings::scxSEditRepositoryImageComboBoxItem));
  FilterEditsControllerInstance()->AddHelper(TcxImageComboBoxProperties::StaticClass(),
                                             FilterEditHelperClass<TcxFilterImageComboBoxHelper>());
}

void ImageComboBoxUnitShutdown() {
  // A shutdown without a startup leaves the count at 0 instead of taking it negative. Otherwise
  // the last of the paired calls does the removal, with the helper going before the properties
  // class it is tied to.
  if (gImageComboBoxUnitStarts == 0 || --gImageComboBoxUnitStarts > 0) return;
  FilterEditsControllerInstance()->RemoveHelper(TcxImageComboBoxProperties::StaticClass(),
                                                FilterEditHelperClass<TcxFilterImageComboBoxHelper>());
  EditPropertiesClassRegistry()->RemoveClass(TcxImageComboBoxProperties::StaticClass());
}
