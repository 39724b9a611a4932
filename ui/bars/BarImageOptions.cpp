/*
 * Keeps the glyph settings of one bar manager and reports changes to them through three events.
 * The constructor makes one change link per image list slot, and a single free notificator watches
 * the lists, so that a list destroyed elsewhere is dropped from its slots. List setters go through
 * SetImageList, while options that affect painting compare first and then raise OnChanged. The
 * glyph size is a stored number that changes only when CalcGlyphSize runs, so a caller that needs
 * the new size runs it after altering the large icon settings.
 */
#include "ui/bars/BarImageOptions.h"

#include "ui/foundation/core/Component.h"
#include "ui/foundation/graphics/ImageDrawing.h"

TdxBarImageOptions::TdxBarImageOptions(TdxBarManager* ABarManager)
    : TdxBarPersistent(ABarManager), FFreeNotificator(new TcxFreeNotificator(nullptr)) {
  FFreeNotificator->OnFreeNotification = [this](TComponent* C) { FreeNotification(C); };
  // The link captures which slot it serves, not which list: the member pointer is read when the
  // change arrives, so the handler passes on whatever list the slot holds at that time.
  auto makeLink = [this](TCustomImageList* TdxBarImageOptions::*Field) {
    auto* link = new TChangeLink;
    link->OnChange = [this, Field](TObject*) {
      if (OnImageListChanged) OnImageListChanged(this->*Field);
    };
    return link;
  };
  FImagesLink = makeLink(&TdxBarImageOptions::FImages);
  FLargeImagesLink = makeLink(&TdxBarImageOptions::FLargeImages);
  FHotImagesLink = makeLink(&TdxBarImageOptions::FHotImages);
  FDisabledImagesLink = makeLink(&TdxBarImageOptions::FDisabledImages);
  FDisabledLargeImagesLink = makeLink(&TdxBarImageOptions::FDisabledLargeImages);
  CalcGlyphSize();
}

TdxBarImageOptions::~TdxBarImageOptions() {
  for (TChangeLink* link : {FImagesLink, FLargeImagesLink, FHotImagesLink, FDisabledImagesLink, FDisabledLargeImagesLink})
    delete link;
  TObject::Free(FFreeNotificator);
}

// The defaults given here have to equal the initial member values in the class. A property at its
// declared default is left out when a form is written, so a mismatch would bring back another
// value on reading.
void TdxBarImageOptions::DeclareProperties(TPropTable& t) {
  using O = TdxBarImageOptions;
  t.Add("CacheGlyphs", &O::CacheGlyphs, &O::SetCacheGlyphs).SetDefault(true);
  t.Add("DisabledImages", &O::DisabledImages, &O::SetDisabledImages);
  t.Add("DisabledLargeImages", &O::DisabledLargeImages, &O::SetDisabledLargeImages);
  t.Add("HotImages", &O::HotImages, &O::SetHotImages);
  t.Add("ImageListBkColor", &O::ImageListBkColor, &O::SetImageListBkColor)
      .Idents(ColorToIdent, IdentToColor)
      .SetDefault(clFuchsia);
  t.Add("Images", &O::Images, &O::SetImages);
  t.Add("LargeIcons", &O::LargeIcons, &O::SetLargeIcons).SetDefault(false);
  t.Add("LargeImages", &O::LargeImages, &O::SetLargeImages);
  t.Add("MakeDisabledImagesFaded", &O::MakeDisabledImagesFaded, &O::SetMakeDisabledImagesFaded).SetDefault(false);
  t.Add("SmoothGlyphs", &O::SmoothGlyphs, &O::SetSmoothGlyphs).SetDefault(false);
  t.Add("StretchGlyphs", &O::StretchGlyphs, &O::SetStretchGlyphs).SetDefault(true);
  t.Add("UseLargeImagesForLargeIcons", &O::UseLargeImagesForLargeIcons, &O::SetUseLargeImagesForLargeIcons)
      .SetDefault(false);
  t.Add("UseLeftBottomPixelAsTransparent", &O::UseLeftBottomPixelAsTransparent, &O::SetUseLeftBottomPixelAsTransparent)
      .SetDefault(true);
}

void TdxBarImageOptions::SetImageList(TCustomImageList*& Field, TCustomImageList* Value, TChangeLink* Link) {
  ReplaceImageListLink(Value, Field, Link, FFreeNotificator);
  // One list may fill two slots: leaving one slot must not stop the watch for the other.
  for (TCustomImageList* list : {FDisabledImages, FDisabledLargeImages, FHotImages, FImages, FLargeImages})
    FFreeNotificator->WatchComponent(list);
}

// The large icon event is raised just when the list really decides the size, which also covers
// setting the slot to null while it is in use.
void TdxBarImageOptions::SetLargeImages(TCustomImageList* Value) {
  if (Value == FLargeImages) return;
  SetImageList(FLargeImages, Value, FLargeImagesLink);
  if (FLargeIcons && FUseLargeImagesForLargeIcons && OnLargeIconsChanged) OnLargeIconsChanged(this);
}

void TdxBarImageOptions::SetLargeIcons(bool Value) {
  if (FLargeIcons == Value) return;
  FLargeIcons = Value;
  if (OnLargeIconsChanged) OnLargeIconsChanged(this);
}

// With large icons and a large list 48 wide in use, the size is 48. If the option is on but no
// list is set, UsesLargeImages is false and the size is 32.
void TdxBarImageOptions::CalcGlyphSize() {
  if (!FLargeIcons)
    FGlyphSize = 16;
  else
    FGlyphSize = UsesLargeImages() ? FLargeImages->Width() : 32;
}

bool TdxBarImageOptions::IsLoading() const {
  for (TCustomImageList* list : {FDisabledImages, FDisabledLargeImages, FHotImages, FImages, FLargeImages})
    if (list && list->HasState(csLoading)) return true;
  return false;
}

void TdxBarImageOptions::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxBarImageOptions*>(Source);
  if (!source) return TdxBarPersistent::Assign(Source);
  SetDisabledImages(source->FDisabledImages);
  SetDisabledLargeImages(source->FDisabledLargeImages);
  SetHotImages(source->FHotImages);
  SetImageListBkColor(source->FImageListBkColor);
  SetImages(source->FImages);
  SetLargeImages(source->FLargeImages);
  SetLargeIcons(source->FLargeIcons);
  SetMakeDisabledImagesFaded(source->FMakeDisabledImagesFaded);
  // These two are stored directly, which equals their setters: neither raises an event.
  FSmoothGlyphs = source->FSmoothGlyphs;
  FStretchGlyphs = source->FStretchGlyphs;
  SetUseLargeImagesForLargeIcons(source->FUseLargeImagesForLargeIcons);
  SetUseLeftBottomPixelAsTransparent(source->FUseLeftBottomPixelAsTransparent);
}

void TdxBarImageOptions::FreeNotification(TComponent* AComponent) {
  // The list is past its own destructor (it already let go of its change links): the slots are
  // cleared without calling back into it.
  auto drop = [&](TCustomImageList*& Field) {
    // Compares addresses and nothing more. A list that fills two slots is cleared from both and
    // raises the event twice, each time with null because the list can no longer be used.
    if (Field != AComponent) return;
    Field = nullptr;
    if (OnImageListChanged) OnImageListChanged(nullptr);
  };
  drop(FDisabledLargeImages);
  drop(FDisabledImages);
  drop(FHotImages);
  drop(FImages);
  drop(FLargeImages);
}
