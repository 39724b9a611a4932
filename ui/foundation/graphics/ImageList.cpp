/*
 * Keeps two parallel stores of the same images: the platform image list handle, and FImageInfo, a
 * collection of bitmaps with masks and mask colours. Adding, moving and deleting change the handle
 * first and the collection after it, so that an index means the same image in both. Pictures enter
 * through AddWithMask and AddWithMaskColor; inserting, replacing, assigning and reloading are
 * built on these two. FLockCount holds back notifications while a compound change runs, and
 * FSynchronizing keeps additions out of the collection while the handle is refilled from it.
 * Drawing goes to DrawImageWithMode or straight to ImageList_Draw.
 */
#include "ui/foundation/graphics/ImageList.h"

#include <algorithm>
#include <memory>

#include "platform/classes/Filer.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/graphics/DrawingRoutines.h"
#include "ui/foundation/graphics/ImageDrawing.h"

using namespace win;

// ---- TcxImageInfo -------------------------------------------------------------------------------------

TcxImageInfo::TcxImageInfo() : FImage(new TcxBitmap), FMask(new TcxBitmap) {}

// The record owns both bitmaps for its whole life. AssignImage and AssignMask copy into them and
// do not replace them, so pointers from Image() and Mask() stay valid until this point.
TcxImageInfo::~TcxImageInfo() {
  delete FImage;
  delete FMask;
}

namespace {

// The target gets its own copy of the picture (null empties it).
void CopyBitmapInto(TcxBitmap* Target, TBitmap* Source) {
  Target->Assign(Source);
  Target->Handle();
}

}  // namespace

void TcxImageInfo::AssignImage(TBitmap* Bitmap) { CopyBitmapInto(FImage, Bitmap); }

void TcxImageInfo::AssignMask(TBitmap* Bitmap) { CopyBitmapInto(FMask, Bitmap); }

void TcxImageInfo::Assign(TPersistent* Source) {
  if (auto* info = dynamic_cast<TcxImageInfo*>(Source)) {
    AssignImage(info->Image());
    AssignMask(info->Mask());
    FMaskColor = info->MaskColor();
    return;
  }
  inherited::Assign(Source);
}

// ---- items and collection -------------------------------------------------------------------------

TcxImageInfoItem::TcxImageInfoItem(TCollection* Collection)
    : TCollectionItem(Collection), FImageInfo(new TcxImageInfo) {
  // A new item takes over the collection's current setting; ChangeCompressData of the collection
  // reaches only the items that exist when it is called.
  if (auto* c = dynamic_cast<TcxImageInfoCollection*>(Collection)) ChangeCompressData(c->CompressData());
}

TcxImageInfoItem::TcxImageInfoItem(TCollection* Collection, TBitmap* Image, TBitmap* Mask, TColor MaskColor)
    : TcxImageInfoItem(Collection) {
  SetImage(Image);
  SetMask(Mask);
  SetMaskColor(MaskColor);
}

TcxImageInfoItem::~TcxImageInfoItem() { delete FImageInfo; }

void TcxImageInfoItem::DeclareProperties(TPropTable& t) {
  t.Add("Image", &TcxImageInfoItem::Image, &TcxImageInfoItem::SetImage);
  t.Add("Mask", &TcxImageInfoItem::Mask, &TcxImageInfoItem::SetMask);
  // The colour is stored by name where it has one, and clNone stands for "no mask colour".
  t.Add("MaskColor", &TcxImageInfoItem::MaskColor, &TcxImageInfoItem::SetMaskColor)
      .Idents(&ColorToIdent, &IdentToColor)
      .SetDefault(clNone);
}

void TcxImageInfoItem::Assign(TPersistent* Source) {
  if (auto* item = dynamic_cast<TcxImageInfoItem*>(Source)) {
    FImageInfo->Assign(item->ImageInfo());
    return;
  }
  inherited::Assign(Source);
}

// True only when picture and mask both compress.
bool TcxImageInfoItem::CompressesData() const {
  return FImageInfo->Image()->CompressData() && FImageInfo->Mask()->CompressData();
}

void TcxImageInfoItem::ChangeCompressData(bool Value) {
  if (Value == CompressesData()) return;
  FImageInfo->Image()->SetCompressData(Value);
  FImageInfo->Mask()->SetCompressData(Value);
}

TcxImageInfoCollection::TcxImageInfoCollection(TcxImageList* ImageList)
    : TCollection(TcxImageInfoItem::StaticClass()), FImageList(ImageList) {}

TPersistent* TcxImageInfoCollection::GetOwner() { return FImageList; }

TcxImageInfoItem* TcxImageInfoCollection::AddImage(TBitmap* Image, TBitmap* Mask, TColor MaskColor) {
  auto* item = static_cast<TcxImageInfoItem*>(Add());
  item->SetImage(Image);
  item->SetMask(Mask);
  item->SetMaskColor(MaskColor);
  return item;
}

void TcxImageInfoCollection::MoveItem(int From, int To) { Items(From)->SetIndex(To); }

// The -1 convention matches ImageList_Remove, so DeleteImage can pass one and the same index to
// the handle and to the collection.
void TcxImageInfoCollection::DeleteItem(int Index) {
  if (Index == -1)
    Clear();
  else
    Delete(Index);
}

void TcxImageInfoCollection::ChangeCompressData(bool Value) {
  if (Value == FCompressData) return;
  FCompressData = Value;
  for (int i = 0; i < Count(); ++i) Items(i)->ChangeCompressData(Value);
}

// ---- TcxImageList ---------------------------------------------------------------------------------

TcxImageList::TcxImageList(TComponent* AOwner) : TDragImageList(AOwner), FImageInfo(new TcxImageInfoCollection(this)) {}

TcxImageList::TcxImageList(TComponent* AOwner, int AWidth, int AHeight)
    : TDragImageList(AOwner, AWidth, AHeight), FImageInfo(new TcxImageInfoCollection(this)) {}

TcxImageList::~TcxImageList() { delete FImageInfo; }

void TcxImageList::DeclareProperties(TPropTable& t) {
  // The handle is always 32-bit and masked, and grows as it likes.
  t.Remove("AllocBy");
  t.Remove("Masked");
  // The inherited size entries give way to ones bound to the setters of this class, because those
  // also empty the collection.
  t.Remove("Width");
  t.Remove("Height");
  t.Add("Height", &TcxImageList::Height, &TcxImageList::SetHeight).SetDefault(16);
  t.Add("Width", &TcxImageList::Width, &TcxImageList::SetWidth).SetDefault(16);
  t.Add("CompressData", &TcxImageList::CompressData, &TcxImageList::SetCompressData).SetDefault(false);
}

// Calls may nest, as when ReplaceImage runs DeleteImage and InsertImages: each inner unlock only
// lowers the count, and the outermost one notifies. The notification comes after Body even if Body
// changed nothing, for example when an addition returned -1.
template <class F>
auto TcxImageList::Changing(F Body) {
  LockChanges();
  try {
    if constexpr (std::is_void_v<decltype(Body())>) {
      Body();
      UnlockChanges(true);
    } else {
      auto result = Body();
      UnlockChanges(true);
      return result;
    }
  } catch (...) {
    UnlockChanges(false);
    throw;
  }
}

// The test for 0 also serves Changing: if the outermost notification throws, the count is already
// 0, and the second unlock in the catch block must not take it below that.
void TcxImageList::UnlockChanges(bool Notify) {
  if (FLockCount == 0) return;
  --FLockCount;
  if (Notify) Change();
}

// While the lock is held a notification is dropped, not queued; the one sent by the last
// UnlockChanges(true) stands for all of them.
void TcxImageList::Change() {
  if (ChangesLocked()) return;
  inherited::Change();
}

void TcxImageList::Initialize() {
  inherited::Initialize();
  RecreateHandle();
  FAlphaBlending = true;
}

void TcxImageList::RecreateHandle() {
  HIMAGELIST old = HandleAllocated() ? Handle() : nullptr;
  HIMAGELIST fresh = ImageList_Create(Width(), Height(), ILC_COLOR32 | ILC_MASK, AllocBy(), AllocBy());
  // Thrown before anything in this object has changed, so the list still has its old handle.
  if (!fresh) throw EInvalidOperation(SInvalidImageList);
  if (old) {
    const int n = ImageList_GetImageCount(old);
    ImageList_SetImageCount(fresh, static_cast<UINT>(n));
    for (int i = 0; i < n; ++i) ImageList_Copy(fresh, i, old, i, ILCF_MOVE);
  }
  // The lock swallows whatever notification the swap sets off, and unlocking with false adds none:
  // a new handle alone is not reported as a change of the images.
  LockChanges();
  const bool share = ShareImages();
  SetShareImages(false);
  SetHandle(fresh);
  SetShareImages(share);
  UnlockChanges(false);
}

void TcxImageList::SetWidth(int Value) {
  if (Value == Width()) return;
  // The stored bitmaps were cut to the old size, so they go together with the change of size,
  // inside one lock.
  Changing([&] {
    inherited::SetWidth(Value);
    FImageInfo->DeleteItem(-1);
  });
}

void TcxImageList::SetHeight(int Value) {
  if (Value == Height()) return;
  Changing([&] {
    inherited::SetHeight(Value);
    FImageInfo->DeleteItem(-1);
  });
}

// Index -1 passes only when the caller allows "all images"; otherwise the valid range is 0 to
// Count() - 1, and an empty list has no valid index.
void TcxImageList::CheckIndex(int Index, bool AllowAll) {
  if ((AllowAll && Index == -1) || (Index >= 0 && Index < Count())) return;
  throw EInvalidOperation(SImageIndexError);
}

// Added is the number of images the handle gained, measured by the caller from Count(). The
// collection must gain exactly as many items, or the indexes of the two stores drift apart.
void TcxImageList::StoreImageInfo(TBitmap* Image, TBitmap* Mask, TColor MaskColor, int Added) {
  const int w = Width(), h = Height();
  // A picture of exactly one image's size is stored uncut. One of 16 x 12 in a 16 x 16 list also
  // adds a single image, but takes the loop below to be padded to full height.
  if (Added == 1 && Image->Width() == w && Image->Height() == h) {
    FImageInfo->AddImage(Image, Mask, MaskColor)->Image()->Dormant();
    return;
  }
  // Cut as the handle cuts: images side by side along the top row, empty where the picture ends.
  const bool hasMask = Mask && !Mask->Empty();
  // With a width of 16 and three images added, the pieces start at x = 0, 16 and 32.
  for (int k = 0; k < Added; ++k) {
    TcxBitmap piece(w, h, Image->PixelFormat()), maskPiece;
    // Blackened first, because the copy covers only the part where the source has pixels.
    PatBlt(piece.Canvas()->Handle(), 0, 0, w, h, BLACKNESS);
    piece.CopyAreaFromBitmap(Image, piece.ImageRect(), TPoint(k * w, 0));
    if (hasMask) {
      maskPiece.SetPixelFormat(Mask->PixelFormat());
      maskPiece.Resize(w, h);
      PatBlt(maskPiece.Canvas()->Handle(), 0, 0, w, h, BLACKNESS);
      maskPiece.CopyAreaFromBitmap(Mask, maskPiece.ImageRect(), TPoint(k * w, 0));
    }
    FImageInfo->AddImage(&piece, hasMask ? &maskPiece : nullptr, MaskColor)->Image()->Dormant();
  }
}

// Returns -1 and stores nothing for a null or empty picture, or when the handle refuses it.
int TcxImageList::AddWithMask(TBitmap* Image, TBitmap* Mask) {
  return Changing([&] {
    if (!Image || Image->Empty()) return -1;
    std::unique_ptr<TBitmap> blank;
    TBitmap* mask = Mask;
    if (!mask) {
      // In an image list mask black means opaque, so a picture without a mask gets an all-black
      // one.
      blank.reset(NewBitmapSized(Width(), Height(), pf1bit));
      PatBlt(blank->Canvas()->Handle(), 0, 0, Width(), Height(), BLACKNESS);
      mask = blank.get();
    }
    const int before = Count();
    const int index = ImageList_Add(Handle(), Image->Handle(), mask->Handle());
    // The caller's Mask is stored, not the black substitute. A null mask thus stays empty in the
    // collection, and AddFromImageInfo comes back through this method and makes the substitute
    // again.
    if (index >= 0 && !FSynchronizing) StoreImageInfo(Image, Mask, clNone, Count() - before);
    return index;
  });
}

int TcxImageList::AddWithMaskColor(TBitmap* Image, TColor MaskColor) {
  if (MaskColor == clNone) return AddWithMask(Image, nullptr);
  return Changing([&] {
    if (!Image || Image->Empty()) return -1;
    // ImageList_AddMasked may blacken the masked pixels of the bitmap it is given. Working on a
    // copy keeps the caller's picture intact, and with it the one stored below.
    std::unique_ptr<TBitmap> copy(DuplicateBitmap(Image));
    const int before = Count();
    // ColorToRGB turns a system colour into its current value. The collection keeps the unresolved
    // MaskColor, so a later reload resolves it anew.
    const int index = ImageList_AddMasked(Handle(), copy->Handle(), ColorToRGB(MaskColor) & 0xFFFFFF);
    if (index >= 0 && !FSynchronizing) StoreImageInfo(Image, nullptr, MaskColor, Count() - before);
    return index;
  });
}

// New images are first appended and then moved into place, since additions to the handle go to its
// end.
void TcxImageList::InsertImages(int Index, TBitmap* Image, TBitmap* Mask) {
  if (Index < 0 || Index > Count()) return;
  Changing([&] {
    const int first = AddWithMask(Image, Mask);
    if (first < 0) return;
    const int added = Count() - first;
    // Each move takes an image from the tail. With a, b, c in the list, Index 1 and a strip of X,
    // Y, first is 3: moving 3 to 1 gives a, X, b, c, Y, and moving 4 to 2 gives a, X, Y, b, c.
    for (int i = 0; i < added; ++i) MoveImage(first + i, Index + i);
  });
}

// Unlike InsertImages, which ignores a bad index, this raises an exception. Index == Count() is
// valid and appends.
void TcxImageList::Insert(int Index, TBitmap* Image, TBitmap* Mask) {
  if (Index < 0 || Index > Count()) throw EInvalidOperation(SImageIndexError);
  InsertImages(Index, Image, Mask);
}

// After the deletion Index is at most Count(), so the insertion accepts it even for the last
// image. A strip puts all its images at this place.
void TcxImageList::ReplaceImage(int Index, TBitmap* Image, TBitmap* Mask) {
  CheckIndex(Index);
  Changing([&] {
    DeleteImage(Index);
    InsertImages(Index, Image, Mask);
  });
}

void TcxImageList::MoveImage(int From, int To) {
  CheckIndex(From);
  CheckIndex(To);
  if (From == To) return;
  Changing([&] {
    const int step = To > From ? 1 : -1;
    // Neighbours are swapped step by step so that the images between keep their order, as in the
    // collection's move. From 0 to 2, a, b, c becomes b, a, c and then b, c, a; one direct swap
    // would give c, b, a.
    for (int i = From; i != To; i += step) ImageList_Copy(Handle(), i + step, Handle(), i, ILCF_SWAP);
    FImageInfo->MoveItem(From, To);
  });
}

// Accepts -1 on an empty list too, so clearing never raises an index error.
void TcxImageList::DeleteImage(int Index) {
  CheckIndex(Index, true);
  Changing([&] {
    if (HandleAllocated()) ImageList_Remove(Handle(), Index);
    FImageInfo->DeleteItem(Index);
  });
}

void TcxImageList::FetchImage(int Index, TBitmap* Image, TBitmap* Mask) {
  if (Index < 0 || Index >= Count()) return;
  // Items follow the handle; a collection out of step (it cannot be, but a caller may have
  // touched the handle directly) falls back to the handle.
  if (Index >= FImageInfo->Count()) {
    ExtractImageInfo(Handle(), Index, Image, Mask);
    return;
  }
  TcxImageInfo* info = FImageInfo->Items(Index)->ImageInfo();
  // Only 32-bit pictures are taken from the collection; those of other depths are read as the
  // handle holds them.
  if (TBitmap::BitsOf(info->Image()->PixelFormat()) == 32) {
    if (Image) CopyBitmapWithSize(Image, info->Image());
    if (Mask) {
      // A picture stored with a mask colour has its mask only in the handle.
      if (info->Mask()->Empty())
        ExtractImageInfo(Handle(), Index, nullptr, Mask);
      else
        CopyBitmapWithSize(Mask, info->Mask());
    }
  } else {
    ExtractImageInfo(Handle(), Index, Image, Mask);
  }
  info->Image()->Dormant();
}

// The index is checked here for other kinds of list because ExtractImageInfo takes -1 as the whole
// bitmap, not as an invalid index.
void TcxImageList::FetchImageFrom(TCustomImageList* ImageList, int Index, TBitmap* Image, TBitmap* Mask) {
  if (!ImageList) return;
  if (auto* cx = dynamic_cast<TcxImageList*>(ImageList))
    cx->FetchImage(Index, Image, Mask);
  else if (Index >= 0 && Index < ImageList->Count())
    ExtractImageInfo(ImageList->Handle(), Index, Image, Mask);
}

// The handle keeps its images as cells of a larger bitmap, and a second one for the masks;
// info.rcImage is the cell of the image. When the information cannot be read, as for an empty
// list, both destinations stay untouched.
void TcxImageList::ExtractImageInfo(HIMAGELIST Handle, int Index, TBitmap* Image, TBitmap* Mask) {
  IMAGEINFO info;
  if (!ImageList_GetImageInfo(Handle, Index == -1 ? 0 : Index, &info)) return;
  auto take = [&](TBitmap* Dest, HBITMAP Source) {
    if (!Dest) return;
    if (!Source) {
      Dest->Assign(nullptr);
      return;
    }
    // For the whole bitmaps, image 0 served only to get at their handles.
    if (Index == -1) {
      Dest->SetHandle(CopyImageHandle(Source));
      return;
    }
    // The source bitmaps belong to the image list, so the cell is read from a private copy. A cell
    // from (0, 32) to (16, 48) gives a 16 x 16 result read from x = 0, y = 32.
    TBitmap copy;
    copy.SetHandle(CopyImageHandle(Source));
    Dest->SetSize(WidthOfRect(info.rcImage), HeightOfRect(info.rcImage));
    BitBlt(Dest->Canvas()->Handle(), 0, 0, Dest->Width(), Dest->Height(), copy.Canvas()->Handle(),
           info.rcImage.left, info.rcImage.top, SRCCOPY);
    Dest->SetModified(true);
  };
  take(Image, info.hbmImage);
  take(Mask, info.hbmMask);
}

int TcxImageList::HandlePixelDepth(HIMAGELIST Handle) {
  IMAGEINFO info;
  if (!ImageList_GetImageInfo(Handle, 0, &info)) return 0;
  return BitmapBitsPerPixel(info.hbmImage);
}

// An index outside the collection gives an empty record, which AddFromImageInfo then declines with
// -1.
void TcxImageList::FillImageInfo(int Index, TcxImageInfo* ImageInfo) {
  if (Index >= 0 && Index < FImageInfo->Count()) {
    ImageInfo->Assign(FImageInfo->Items(Index)->ImageInfo());
  } else {
    ImageInfo->AssignImage(nullptr);
    ImageInfo->AssignMask(nullptr);
    ImageInfo->SetMaskColor(clNone);
  }
}

// A stored mask takes precedence over the mask colour. With neither, the colour is clNone and the
// picture is added as opaque.
int TcxImageList::AddFromImageInfo(TcxImageInfo* ImageInfo) {
  if (!ImageInfo->Mask()->Empty()) return AddWithMask(ImageInfo->Image(), ImageInfo->Mask());
  return AddWithMaskColor(ImageInfo->Image(), ImageInfo->MaskColor());
}

void TcxImageList::CopyImagesFromCx(TcxImageList* Source, int First, int Last) {
  TcxImageInfo info;
  for (int i = std::max(First, 0); i <= Last; ++i) {
    Source->FillImageInfo(i, &info);
    AddFromImageInfo(&info);
  }
}

// Each image passes through AddWithMask and is cut to this list's size, so the sizes should agree
// beforehand, as Assign arranges. Otherwise one source image may not become exactly one here.
void TcxImageList::CopyImagesFromList(TCustomImageList* Source, int First, int Last) {
  for (int i = std::max(First, 0); i <= Last; ++i) {
    TcxBitmap32 image(Source->Width(), Source->Height());
    TcxBitmap mask(Source->Width(), Source->Height(), pf1bit);
    ExtractImageInfo(Source->Handle(), i, &image, &mask);
    AddWithMask(&image, &mask);
  }
}

void TcxImageList::Assign(TPersistent* Source) {
  auto* list = dynamic_cast<TCustomImageList*>(Source);
  // Assigning a list to itself must stop here, since the images are cleared before they are
  // copied.
  if (!list || list == this) return;
  Changing([&] {
    // The platform's assignment takes the sizes and colours (and a copy of the handle, which the
    // images replace below).
    inherited::Assign(list);
    // The handle taken over may have another format, so it is rebuilt as 32-bit with a mask before
    // the images come in again one by one.
    RecreateHandle();
    ClearImages();
    if (auto* cx = dynamic_cast<TcxImageList*>(list))
      CopyImagesFromCx(cx, 0, cx->Count() - 1);
    else
      CopyImagesFromList(list, 0, list->Count() - 1);
  });
}

void TcxImageList::RebuildImageInfo() {
  FImageInfo->BeginUpdate();
  try {
    FImageInfo->DeleteItem(-1);
    const int n = HandleAllocated() ? ImageList_GetImageCount(Handle()) : 0;
    for (int i = 0; i < n; ++i) {
      TcxBitmap32 image(Width(), Height());
      TcxBitmap mask(Width(), Height(), pf1bit);
      ExtractImageInfo(Handle(), i, &image, &mask);
      // The handle knows masks but not the colours they were made from, so rebuilt items carry an
      // explicit mask and clNone.
      FImageInfo->AddImage(&image, &mask, clNone);
    }
  } catch (...) {
    FImageInfo->EndUpdate();
    throw;
  }
  FImageInfo->EndUpdate();
}

void TcxImageList::ReloadFromImageInfo() {
  // Without this flag each addition below would also append an item to the collection being
  // walked, and the loop would not reach its end.
  FSynchronizing = true;
  LockChanges();
  try {
    if (HandleAllocated()) ImageList_Remove(Handle(), -1);
    for (int i = 0; i < FImageInfo->Count(); ++i) {
      TcxImageInfo* info = FImageInfo->Items(i)->ImageInfo();
      AddFromImageInfo(info);
      info->Image()->Dormant();
    }
  } catch (...) {
    FSynchronizing = false;
    UnlockChanges(false);
    throw;
  }
  // Cleared before the notification, so that images added by a listener are stored in the
  // collection again.
  FSynchronizing = false;
  UnlockChanges(true);
}

// ---- drawing --------------------------------------------------------------------------------------

void TcxImageList::DrawImageEx(int Index, TCanvas* Canvas, const TRect& R, UINT Style, bool Stretch, bool Smooth,
                               bool Enabled) {
  if (!Canvas || Index < 0 || Index >= Count()) return;
  // At equal size stretching would change nothing, and without it the plain drawing path remains
  // open.
  if (WidthOfRect(R) == Width() && HeightOfRect(R) == Height()) Stretch = false;
  // A 16 x 16 image centred in a 24 x 20 area starts 4 pixels from the left and 2 from the top.
  const TRect imageRect = Stretch ? R : CenterExtentInRect(R, Width(), Height());
  const TcxImageDrawMode mode = Enabled ? idmNormal : idmDisabled;
  if (FAlphaBlending) {
    DrawImageWithMode(Canvas->Handle(), imageRect, R, nullptr, this, Index, mode, Smooth);
  } else if (Stretch) {
    // ImageList_Draw does not scale to a target size, so the image is drawn at its own size into a
    // scratch bitmap, which is then stretched as a glyph.
    TBitmap image;
    image.SetPixelFormat(pf32bit);
    image.SetSize(Width(), Height());
    ImageList_Draw(Handle(), Index, image.Canvas()->Handle(), 0, 0, Style);
    DrawImageWithMode(Canvas->Handle(), imageRect, R, &image, nullptr, -1, mode, Smooth);
  } else {
    ImageList_Draw(Handle(), Index, Canvas->Handle(), imageRect.Left, imageRect.Top, Style);
  }
}

void TcxImageList::DoDraw(int Index, TCanvas* Canvas, int X, int Y, UINT Style, bool Enabled) {
  DrawImageEx(Index, Canvas, TRect(X, Y, X + Width(), Y + Height()), Style, false, false, Enabled);
}

// ---- form descriptions ----------------------------------------------------------------------------

void TcxImageList::DefineProperties(TFiler* Filer) {
  Filer->DefineProperty(
      "FormatVersion", [this](TReader* r) { FFormatVersion = r->ReadInteger(); },
      [this](TWriter* w) {
        FFormatVersion = 1;
        w->WriteInteger(1);
      },
      true);
  // Only a reader gets the inherited definitions. When writing, the images go out through
  // "ImageInfo" below.
  if (dynamic_cast<TReader*>(Filer)) {
    // Lists stored by the class library's image list load: their handle is taken over, made 32-bit
    // and the collection follows it.
    const HIMAGELIST before = HandleAllocated() ? Handle() : nullptr;
    inherited::DefineProperties(Filer);
    // A different handle is the sign that the inherited reading has brought in a list; otherwise
    // the collection must not be rebuilt.
    if (HandleAllocated() && Handle() != before) {
      RecreateHandle();
      RebuildImageInfo();
    }
  }
  // With an ancestor, as in an inherited form, the values below are written only where they differ
  // from it.
  auto* ancestorList = dynamic_cast<TCustomImageList*>(Filer->Ancestor());
  Filer->DefineProperty(
      "DesignInfo", [this](TReader* r) { SetDesignInfo(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(DesignInfo()); },
      !(ancestorList && ancestorList->DesignInfo() == DesignInfo()));
  Filer->DefineProperty(
      "ImageInfo",
      [this](TReader* r) {
        // ReadCollection expects the value's type marker to have been consumed already, which this
        // call does.
        r->ReadValue();
        r->ReadCollection(FImageInfo);
        // Reading fills only the collection, so the handle has to be refilled from it.
        ReloadFromImageInfo();
      },
      [this](TWriter* w) { w->WriteCollection(FImageInfo); },
      ancestorList ? !ImageListsHaveSameContent(ancestorList, this) : Count() > 0);
}

// ---- free routines ------------------------------------------------------------------------------

void CopyBitmapPixels(TBitmap* Dest, TBitmap* Source) {
  if (!Dest || !Source || Dest->Empty()) return;
  DrawBitmapToDC(Dest->Canvas()->Handle(), Source, TRect(0, 0, Dest->Width(), Dest->Height()), TPoint(0, 0), SRCCOPY);
  Dest->SetModified(true);
}

// An empty Source leaves Dest empty: the size becomes 0 x 0 and the pixel copy then returns early.
void CopyBitmapWithSize(TBitmap* Dest, TBitmap* Source) {
  if (!Dest || !Source) return;
  Dest->SetSize(Source->Width(), Source->Height());
  CopyBitmapPixels(Dest, Source);
}

// The caller owns the result.
TBitmap* DuplicateBitmap(TBitmap* Bitmap) {
  auto* copy = new TBitmap;
  copy->Assign(Bitmap);
  return copy;
}

HBITMAP CopyImageHandle(HBITMAP Bitmap) { return CopyImageViaApi(Bitmap); }

// Zero width and height keep the original size, and LR_CREATEDIBSECTION makes the copy a DIB
// section. The caller must free the handle.
HBITMAP CopyImageViaApi(HBITMAP Bitmap) {
  return static_cast<HBITMAP>(CopyImage(Bitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// Copies 32-bit bitmaps by reading all their pixels and storing them into a new DIB section; other
// depths go to CopyImageViaApi. Returns null if the source cannot be read or the section cannot be
// created.
HBITMAP CopyImagePixelwise(HBITMAP Bitmap) {
  if (BitmapBitsPerPixel(Bitmap) != 32) return CopyImageViaApi(Bitmap);
  BITMAP bm;
  if (!ReadBitmapData(Bitmap, bm)) return nullptr;
  TRGBColors pixels;
  if (!GetBitmapColors(Bitmap, pixels, true)) return nullptr;
  BITMAPINFO info{};
  FillPixelsBitmapInfo(info, bm.bmWidth, bm.bmHeight, true);
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (copy) StoreBitmapColors(copy, pixels, true);
  return copy;
}

// Two empty lists count as equal whatever their image sizes, because the stored bytes are compared
// only when there are images.
bool ImageListsHaveSameContent(TCustomImageList* List, TCustomImageList* CxList) {
  if (!List || !CxList || List->Count() != CxList->Count()) return false;
  return List->Count() == 0 || ImageList_Write(List->Handle()) == ImageList_Write(CxList->Handle());
}

// For 16 x 16 images a 48 x 32 picture gives 3 * 2 = 6, while a 50 x 32 one gives 1 because 50 is
// no multiple of 16. A picture of size 0 x 0 gives 0, but a null one gives 1.
int ImageStripCount(TBitmap* Bitmap, int W, int H) {
  if (!Bitmap || W <= 0 || H <= 0) return 1;
  if (Bitmap->Width() % W == 0 && Bitmap->Height() % H == 0) return (Bitmap->Width() / W) * (Bitmap->Height() / H);
  return 1;
}
