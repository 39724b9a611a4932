/*
 * Implements a push button that draws itself and can also act as a drop-down, a split button with
 * an arrow part, or a grouped speed button that takes no focus. WndProc turns messages into FState
 * bits, and a draw request runs DrawItem, which reduces those bits to one drawing state and paints
 * background, glyph, caption and arrow from it. Menus open and close through posted messages, so
 * mouse handling ends before a menu runs. Group members follow each other through a broadcast to
 * their parent. Glyph images are built per state on first need and kept in image lists that
 * buttons share.
 */
#include "ui/choice/Button.h"

#include <algorithm>

#include "platform/classes/ActnList.h"
#include "platform/classes/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Rects.h"
#include "ui/controls/ControlServices.h"
#include "ui/foundation/graphics/DrawingRoutines.h"
#include "ui/foundation/graphics/ImageDrawing.h"
#include "ui/foundation/graphics/ParentBackground.h"
#include "ui/foundation/painters/StandardPainters.h"
#include "ui/foundation/painters/WinXPPainter.h"
#include "ui/foundation/themes/ThemeParentBackground.h"

using namespace win;

namespace {

// Shared by the buttons of the process: the first TcxImageInfo makes it, and a TcxButtonGlyph that
// is destroyed while no list is left deletes it. Code that uses it therefore checks for null
// first.
TcxGlyphCache* TheGlyphCache = nullptr;

TRect ClientTRect(TControl* Control) {
  RECT r = Control->ClientRect();
  return TRect(r.left, r.top, r.right, r.bottom);
}

// Whether a component was freed while code that holds it ran: a handler may free its button.
class TFreeWatch : public TComponent {
 public:
  // Registering with the watched component makes its destruction call Notification here, which is
  // how Gone learns of it. Declare the watch before the call that may free the component, and ask
  // Gone before touching any member afterwards.
  explicit TFreeWatch(TComponent* Watched) : TComponent(nullptr), FWatched(Watched) { Watched->FreeNotification(this); }
  ~TFreeWatch() override {
    // After the component is gone the pointer is null, so a dead object is not asked to drop the
    // registration.
    if (FWatched) FWatched->RemoveFreeNotification(this);
  }
  bool Gone() const { return FWatched == nullptr; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FWatched) FWatched = nullptr;
  }

 private:
  TComponent* FWatched;
};

// The right and bottom edges lie outside: in a rectangle from 0 to 75 the last x that counts is
// 74.
bool PointIn(const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

}  // namespace

TcxGlyphCache* GlyphCache() { return TheGlyphCache; }

// ---- TcxButtonColors ------------------------------------------------------------------------------

TcxButtonColors::TcxButtonColors(TcxCustomButton* AButton) : FButton(AButton) {
  // A slot that holds clDefault counts as unassigned; SetColor keeps this in step with the set
  // FAssignedColors.
  std::fill(std::begin(FColors), std::end(FColors), clDefault);
}

void TcxButtonColors::DeclareProperties(TPropTable& t) {
  // The set is not saved with the form, because SetColor adds or removes the matching member
  // whenever a colour is set.
  t.Add("AssignedColors", &TcxButtonColors::AssignedColors, &TcxButtonColors::SetAssignedColors).Stored(false);
  t.Add("Default", &TcxButtonColors::Default, &TcxButtonColors::SetDefault).Stored(&TcxButtonColors::IsStored<cxbcDefault>)
      .Idents(&ColorToIdent, &IdentToColor);
  t.Add("DefaultText", &TcxButtonColors::DefaultText, &TcxButtonColors::SetDefaultText)
      .Stored(&TcxButtonColors::IsStored<cxbcDefaultText>)
      .Idents(&ColorToIdent, &IdentToColor);
  t.Add("Normal", &TcxButtonColors::Normal, &TcxButtonColors::SetNormal).Stored(&TcxButtonColors::IsStored<cxbcNormal>)
      .Idents(&ColorToIdent, &IdentToColor);
  t.Add("NormalText", &TcxButtonColors::NormalText, &TcxButtonColors::SetNormalText)
      .Stored(&TcxButtonColors::IsStored<cxbcNormalText>)
      .Idents(&ColorToIdent, &IdentToColor);
  t.Add("Hot", &TcxButtonColors::Hot, &TcxButtonColors::SetHot).Stored(&TcxButtonColors::IsStored<cxbcHot>)
      .Idents(&ColorToIdent, &IdentToColor);
  t.Add("HotText", &TcxButtonColors::HotText, &TcxButtonColors::SetHotText).Stored(&TcxButtonColors::IsStored<cxbcHotText>)
      .Idents(&ColorToIdent, &IdentToColor);
  t.Add("Pressed", &TcxButtonColors::Pressed, &TcxButtonColors::SetPressed).Stored(&TcxButtonColors::IsStored<cxbcPressed>)
      .Idents(&ColorToIdent, &IdentToColor);
  t.Add("PressedText", &TcxButtonColors::PressedText, &TcxButtonColors::SetPressedText)
      .Stored(&TcxButtonColors::IsStored<cxbcPressedText>)
      .Idents(&ColorToIdent, &IdentToColor);
  t.Add("Disabled", &TcxButtonColors::Disabled, &TcxButtonColors::SetDisabled)
      .Stored(&TcxButtonColors::IsStored<cxbcDisabled>)
      .Idents(&ColorToIdent, &IdentToColor);
  t.Add("DisabledText", &TcxButtonColors::DisabledText, &TcxButtonColors::SetDisabledText)
      .Stored(&TcxButtonColors::IsStored<cxbcDisabledText>)
      .Idents(&ColorToIdent, &IdentToColor);
}

void TcxButtonColors::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TcxButtonColors*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // Colours and set are copied together, since ColorFor trusts the set to tell which slots hold a
  // real colour. Copying the arrays directly also needs one repaint instead of one per colour.
  std::copy(std::begin(other->FColors), std::end(other->FColors), std::begin(FColors));
  FAssignedColors = other->FAssignedColors;
  FButton->Invalidate();
}

void TcxButtonColors::SetAssignedColors(TcxButtonAssignedColors Value) {
  // Only a designer edits the set itself; at run time colours assign themselves.
  if (!FButton->HasState(csDesigning) || Value == FAssignedColors) return;
  // The set can drop colours but cannot invent them. A member taken out has its slot reset, and a
  // member put in without a colour is removed again: asking for Hot and Normal while only Hot has
  // a colour leaves just Hot.
  for (int i = 0; i < 10; ++i) {
    auto index = static_cast<TcxButtonAssignedColor>(i);
    if (!Value.Contains(index)) FColors[i] = clDefault;
    else if (FColors[i] == clDefault) Value.Exclude(index);
  }
  FAssignedColors = Value;
  FButton->Invalidate();
}

void TcxButtonColors::SetColor(TcxButtonAssignedColor Index, TColor Value) {
  // Both values mean "no colour of its own" and take the entry back out of the set.
  if (Value == clNone || Value == clDefault) {
    FColors[Index] = clDefault;
    FAssignedColors.Exclude(Index);
    FButton->Invalidate();
    return;
  }
  // An equal value needs no work: it is not clDefault here, so the slot already holds an assigned
  // colour.
  if (FColors[Index] == Value) return;
  FColors[Index] = Value;
  FAssignedColors.Include(Index);
  FButton->Invalidate();
}

// For example, with neither Hot nor Normal assigned, the hot state gets clDefault even if Default
// has a colour, while the normal state gets the colour of Default. A result of clDefault leaves
// the choice to the painter.
TColor TcxButtonColors::ColorFor(TcxButtonAssignedColor Index, TcxButtonAssignedColor Normal) const {
  if (FAssignedColors.Contains(Index)) return FColors[Index];
  // One step back only: the normal colour for every state, the default colour for the normal one.
  if (Index == Normal) return FColors[Normal == cxbcNormal ? cxbcDefault : cxbcDefaultText];
  return FColors[Normal];
}

TColor TcxButtonColors::FaceColorFor(TcxButtonState State) const {
  // Indexed by the number of the state, so the entries must stay in the order of TcxButtonState;
  // the text table below follows the same order.
  static constexpr TcxButtonAssignedColor kFace[] = {cxbcDefault, cxbcNormal, cxbcHot, cxbcPressed, cxbcDisabled};
  return ColorFor(kFace[State], cxbcNormal);
}

TColor TcxButtonColors::TextColorFor(TcxButtonState State) const {
  static constexpr TcxButtonAssignedColor kText[] = {cxbcDefaultText, cxbcNormalText, cxbcHotText, cxbcPressedText,
                                                     cxbcDisabledText};
  return ColorFor(kText[State], cxbcNormalText);
}

// ---- TcxSpeedButtonOptions ------------------------------------------------------------------------

TcxSpeedButtonOptions::TcxSpeedButtonOptions(TcxCustomButton* AOwner) : FOwner(AOwner) {
  SetCanBeFocused(true);
  SetGroupIndex(0);
}

void TcxSpeedButtonOptions::DeclareProperties(TPropTable& t) {
  // SetDown turns true into false while the group index is 0, so Down has to be set after
  // GroupIndex or it is lost.
  t.Add("GroupIndex", &TcxSpeedButtonOptions::GroupIndex, &TcxSpeedButtonOptions::SetGroupIndex).SetDefault(0);
  t.Add("CanBeFocused", &TcxSpeedButtonOptions::CanBeFocused, &TcxSpeedButtonOptions::SetCanBeFocused).SetDefault(true);
  t.Add("AllowAllUp", &TcxSpeedButtonOptions::AllowAllUp, &TcxSpeedButtonOptions::SetAllowAllUp).SetDefault(false);
  t.Add("Down", &TcxSpeedButtonOptions::Down, &TcxSpeedButtonOptions::SetDown).SetDefault(false);
  t.Add("Flat", &TcxSpeedButtonOptions::Flat, &TcxSpeedButtonOptions::SetFlat).SetDefault(false);
  t.Add("Transparent", &TcxSpeedButtonOptions::Transparent, &TcxSpeedButtonOptions::SetTransparent).SetDefault(false);
}

void TcxSpeedButtonOptions::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TcxSpeedButtonOptions*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // The order matters. The group index comes before Down, which needs a nonzero index to become
  // true, and AllowAllUp comes before Down because it decides whether a button that is down may
  // come up.
  SetGroupIndex(other->GroupIndex());
  SetAllowAllUp(other->AllowAllUp());
  SetCanBeFocused(other->CanBeFocused());
  SetDown(other->Down());
  SetFlat(other->Flat());
  SetTransparent(other->Transparent());
}

TPersistent* TcxSpeedButtonOptions::GetOwner() { return FOwner; }

// The value lives as a bit in the button's FState, next to the mouse and menu bits that DrawItem
// reads.
bool TcxSpeedButtonOptions::Down() const { return FOwner && (FOwner->FState & TcxCustomButton::kDown); }

// Without a group a button cannot stay down, so index 0 forces the value to false. The lock count
// lets AdoptGroupSettings bring up a member that the exclusive rule would otherwise hold down.
void TcxSpeedButtonOptions::SetDown(bool Value) {
  if (FGroupIndex == 0) Value = false;
  if (Value == Down()) return;
  // A down member of an exclusive group comes up only when another member goes down.
  if (Down() && !FAllowAllUp && FGroupIndex != 0 && FLockCount == 0) return;
  if (!FOwner) return;
  if (Value) {
    // The bit is set before the broadcast, because the other members ask this button whether it is
    // down and come up only if it is. The other way round two members would stay down.
    FOwner->FState |= TcxCustomButton::kDown;
    UpdateGroup();
  } else {
    FOwner->FState &= ~TcxCustomButton::kDown;
  }
  FOwner->Invalidate();
}

void TcxSpeedButtonOptions::SetGroupIndex(int Value) {
  if (Value == FGroupIndex) return;
  // The new index is stored first. UpdateGroup then addresses the group just joined, whose members
  // take over this button's settings, and with index 0 SetDown is free of the exclusive rule and
  // can release the button.
  FGroupIndex = Value;
  if (Value != 0) UpdateGroup();
  else SetDown(false);
}

void TcxSpeedButtonOptions::SetAllowAllUp(bool Value) {
  if (Value == FAllowAllUp) return;
  FAllowAllUp = Value;
  UpdateGroup();
}

void TcxSpeedButtonOptions::SetCanBeFocused(bool Value) {
  if (Value == FCanBeFocused) return;
  FCanBeFocused = Value;
  UpdateGroup();
  if (FOwner) FOwner->Repaint();
}

void TcxSpeedButtonOptions::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  UpdateGroup();
  if (IsSpeedButtonMode()) FOwner->Invalidate();
}

void TcxSpeedButtonOptions::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  UpdateGroup();
  if (IsSpeedButtonMode()) FOwner->Invalidate();
}

// Sends the group index and the sending button to the children of the parent, so equal indexes
// under different parents are separate groups. The receivers answer in WndProc under
// CM_BUTTONPRESSED. Nothing is sent while the lock count is raised, which keeps a member that
// adopts settings from broadcasting them again.
void TcxSpeedButtonOptions::UpdateGroup() {
  if (FLockCount != 0 || !IsSpeedButtonMode() || FGroupIndex == 0 || !FOwner->Parent()) return;
  TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(FGroupIndex), reinterpret_cast<LPARAM>(FOwner), 0};
  FOwner->Parent()->Broadcast(m);
}

void TcxSpeedButtonOptions::AdoptGroupSettings(TcxSpeedButtonOptions* Sender) {
  // The raised count does two things: the setters below do not broadcast, and SetDown(false)
  // passes even when the group must keep one member down. That member is now the sender.
  ++FLockCount;
  SetCanBeFocused(Sender->CanBeFocused());
  SetAllowAllUp(Sender->AllowAllUp());
  SetFlat(Sender->Flat());
  SetTransparent(Sender->Transparent());
  if (Sender->Down() && Down()) {
    SetDown(false);
    // The action is unchecked along with its button, or it would still count as checked while the
    // button is up.
    if (auto* action = dynamic_cast<TCustomAction*>(FOwner->Action())) action->SetChecked(false);
  }
  --FLockCount;
}

// ---- TcxGlyphList and TcxGlyphCache ---------------------------------------------------------------

TcxGlyphList::TcxGlyphList(int AWidth, int AHeight) : TcxImageList(nullptr, AWidth, AHeight) {}

// Takes the first free slot and overwrites its image, or appends a new one. FUsed runs parallel to
// the image indexes of the list. Images are not removed one by one, so the indexes other buttons
// hold stay valid. Returns -1 when the image list refuses the image.
int TcxGlyphList::AddGlyph(TBitmap* Image, TBitmap* Mask) {
  auto free = std::find(FUsed.begin(), FUsed.end(), false);
  int index;
  if (free != FUsed.end()) {
    index = static_cast<int>(free - FUsed.begin());
    ReplaceImage(index, Image, Mask);
  } else {
    index = AddWithMask(Image, Mask);
    if (index < 0) return -1;
    // The new entry starts as free and is marked as used just below, together with the reused
    // ones.
    FUsed.resize(static_cast<size_t>(index) + 1, false);
  }
  FUsed[static_cast<size_t>(index)] = true;
  ++FUsedCount;
  return index;
}

void TcxGlyphList::ReleaseGlyph(int Index) {
  // Indexes out of range and slots already free are ignored, so releasing twice cannot lower the
  // count twice.
  if (Index < 0 || Index >= static_cast<int>(FUsed.size()) || !FUsed[static_cast<size_t>(Index)]) return;
  // The image stays in the list until AddGlyph writes over it.
  FUsed[static_cast<size_t>(Index)] = false;
  --FUsedCount;
}

TcxGlyphCache::~TcxGlyphCache() {
  for (TcxGlyphList* list : FLists) delete list;
}

// A list holds images of one exact size, so buttons with glyphs of equal size share it. The search
// starts with the newest list, and a list is made when no size matches.
TcxGlyphList* TcxGlyphCache::ListFor(int AWidth, int AHeight) {
  for (auto it = FLists.rbegin(); it != FLists.rend(); ++it)
    if ((*it)->Width() == AWidth && (*it)->Height() == AHeight) return *it;
  FLists.push_back(new TcxGlyphList(AWidth, AHeight));
  return FLists.back();
}

// Called after a button has released its slots. A list with used slots stays, since other buttons
// hold indexes into it; an empty one is deleted, so the caller must forget its pointer afterwards.
void TcxGlyphCache::ReturnList(TcxGlyphList* List) {
  if (!List || List->UsedCount() != 0) return;
  auto it = std::find(FLists.begin(), FLists.end(), List);
  if (it == FLists.end()) return;
  FLists.erase(it);
  delete List;
}

// ---- TcxButtonGlyph -------------------------------------------------------------------------------

TcxButtonGlyph::TcxImageInfo::TcxImageInfo() : FGlyph(new TBitmap) {
  // The cache must exist before GlyphImageIndex first asks it for a list.
  if (!TheGlyphCache) TheGlyphCache = new TcxGlyphCache;
}

TcxButtonGlyph::TcxImageInfo::~TcxImageInfo() {
  // The handler calls into the TcxButtonGlyph that is being destroyed, so it is taken off before
  // the bitmap goes.
  FGlyph->OnChange = nullptr;
  delete FGlyph;
}

void TcxButtonGlyph::TcxImageInfo::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  FImages = Value;
  // With index -1 the list shows no image, so changing the list alone changes nothing on screen.
  // SetImageIndex skips the report in the same way while there is no list.
  if (FImageIndex != -1) ListChanged();
}

void TcxButtonGlyph::TcxImageInfo::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  if (FImages) ListChanged();
}

// Reports the change through the handler of the bitmap, which the TcxButtonGlyph constructor
// points at its Invalidate. Both image sources thus drop the built images in one way.
void TcxButtonGlyph::TcxImageInfo::ListChanged() {
  // A bitmap of the button's own wins over the list, so the list changes nothing then.
  if (!HasGlyph(FGlyph) && FGlyph->OnChange) FGlyph->OnChange(FGlyph);
}

bool TcxButtonGlyph::TcxImageInfo::HasImage() const { return HasGlyph(FGlyph) || HasListImage(FImages, FImageIndex); }

// For a bitmap this is the size of the whole strip, which GlyphSize divides into its parts.
TSize TcxButtonGlyph::TcxImageInfo::ImageSize() const {
  if (HasGlyph(FGlyph)) return TSize(FGlyph->Width(), FGlyph->Height());
  if (FImages) return TSize(FImages->Width(), FImages->Height());
  return TSize(0, 0);
}

TcxButtonGlyph::TcxButtonGlyph(TcxCustomButton* AOwner)
    : FOwner(AOwner), FImageInfo(std::make_unique<TcxImageInfo>()) {
  FImageInfo->Glyph()->OnChange = [this](TObject*) { Invalidate(); };
}

TcxButtonGlyph::~TcxButtonGlyph() {
  // Comes first, as it releases the slots of this glyph and may delete its list; otherwise the
  // list count tested below could not reach zero.
  Invalidate();
  FImageInfo.reset();
  if (TheGlyphCache && TheGlyphCache->ListCount() == 0) {
    delete TheGlyphCache;
    TheGlyphCache = nullptr;
  }
}

void TcxButtonGlyph::SetGlyph(TBitmap* Value) {
  FImageInfo->SetGlyph(Value);
  // A strip of square images says how many it holds; anything else is one image.
  TBitmap* g = FImageInfo->Glyph();
  // A strip 48 wide and 16 high gives 3 images. A width of 80 would give 5, more than the 4
  // allowed, and counts as one image, as does a width of 40, which 16 does not divide.
  int n = 1;
  if (HasGlyph(g) && g->Height() > 0 && g->Width() % g->Height() == 0) {
    n = g->Width() / g->Height();
    if (n > 4) n = 1;
  }
  // This replaces a count set earlier, so a caller with a count of its own must set NumGlyphs
  // after the glyph.
  FNumGlyphs = n;
  Invalidate();
}

void TcxButtonGlyph::SetNumGlyphs(int Value) {
  // The lower bound matters most: GlyphSize divides by this number. A value of 0 becomes 1 and 9
  // becomes 4.
  Value = std::clamp(Value, 1, 4);
  if (Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TcxButtonGlyph::Invalidate() {
  // The images of every state are rebuilt on next use; the old slots go back to the list.
  if (FGlyphList) {
    for (int& index : FIndexes) {
      if (index != -1) FGlyphList->ReleaseGlyph(index);
      index = -1;
    }
    // This may delete the list, so the pointer is dropped straight after.
    if (TheGlyphCache) TheGlyphCache->ReturnList(FGlyphList);
    FGlyphList = nullptr;
  }
  // Fires even when no image had been built; the button uses it to repaint.
  if (OnChange) OnChange();
}

TSize TcxButtonGlyph::GlyphSize() const {
  if (!FImageInfo->HasImage()) return TSize(0, 0);
  TSize s = FImageInfo->ImageSize();
  // A strip of 3 images that is 48 by 16 gives a glyph of 16 by 16.
  return TSize(s.cx / FNumGlyphs, s.cy);
}

bool TcxButtonGlyph::ShowsGlyph() const {
  return FOwner->PaintStyle() != bpsCaption && FImageInfo->HasImage();
}

bool TcxButtonGlyph::ShowsCaption(const String& Caption) const {
  return FOwner->PaintStyle() != bpsGlyph && !Caption.empty();
}

// Returns the image for a state as an index into FGlyphList, building it on first use and keeping
// it in FIndexes until Invalidate. The result is -1 when there is no image, no cache or an empty
// size, and DrawGlyph then draws nothing.
int TcxButtonGlyph::GlyphImageIndex(TcxButtonState State) {
  // Three kinds are kept: 0 for normal, hot and default, 1 for disabled, 2 for pressed. Pressed
  // has an image of its own only in a strip of three or more; with two parts it uses kind 0.
  int kind = 0;
  if (State == cxbsDisabled) kind = 1;
  else if (State == cxbsPressed && FNumGlyphs >= 3) kind = 2;
  if (FIndexes[kind] != -1) return FIndexes[kind];
  if (!FImageInfo->HasImage() || !TheGlyphCache) return -1;
  const TSize size = GlyphSize();
  if (size.cx <= 0 || size.cy <= 0) return -1;

  TcxBitmap32 image(size.cx, size.cy, true);
  TBitmap mask;
  bool listMask = false;
  HDC dc = image.Canvas()->Handle();
  const TRect all(0, 0, size.cx, size.cy);
  if (TBitmap* glyph = FImageInfo->Glyph(); HasGlyph(glyph)) {
    const TColor transparent = glyph->TransparentColor();
    if (kind == 1 && FNumGlyphs == 1) {
      // Greyed onto the cleared bitmap: what the glyph leaves out, its own transparent colour or
      // its alpha, stays fully transparent, so no face colour is baked into the image (a grey
      // equal to it would be punched out) and soft edges blend with whatever face they meet.
      DrawImageWithMode(dc, all, all, glyph, nullptr, -1, idmDisabled, false, nullptr, transparent);
      image.SetTransparentColor(transparent);
    } else {
      // The kind is also the position in the strip: with parts 16 wide, the disabled image is
      // copied from x 16 and the pressed one from x 32.
      const int part = kind < FNumGlyphs ? kind : 0;
      BitBlt(dc, 0, 0, size.cx, size.cy, glyph->Canvas()->Handle(), part * size.cx, 0, SRCCOPY);
      image.SetTransparentColor(transparent);
    }
    // Lets the source bitmap give up its GDI handle, since painting now uses the built copy.
    glyph->Dormant();
  } else if (kind == 1) {
    DrawImageWithMode(dc, all, all, nullptr, FImageInfo->Images(), FImageInfo->ImageIndex(), idmDisabled);
  } else {
    // The image list delivers its own mask with the image, so none is worked out from the colours
    // below.
    TcxImageList::FetchImageFrom(FImageInfo->Images(), FImageInfo->ImageIndex(), &image, &mask);
    listMask = true;
  }
  if (!listMask) RenderTransparencyMask(&image, &mask);
  // The list is chosen by size and then kept. That holds for the other kinds too, because a new
  // glyph or count passes through Invalidate, which clears the pointer.
  if (!FGlyphList) FGlyphList = TheGlyphCache->ListFor(size.cx, size.cy);
  // If the list takes no more images, -1 stays in the slot and the next call tries again.
  FIndexes[kind] = FGlyphList->AddGlyph(&image, &mask);
  return FIndexes[kind];
}

// Without a glyph the text gets one pixel of air on the left and two on the right. CalcLayout
// takes them off the room for the text and adds them back to its size, so a text 40 wide counts as
// 43.
TRect TcxButtonGlyph::TextMargins(TButtonLayout) {
  if (ShowsGlyph()) return TRect(0, 0, 0, 0);
  return TRect(1, 0, 2, 0);
}

void TcxButtonGlyph::CalcLayout(TCanvas* Canvas, const TRect& Client, const TPoint& Offset, const String& Caption,
                                TButtonLayout Layout, int Margin, int Spacing, TPoint& GlyphPos, TRect& TextBounds,
                                UINT BiDiFlags, bool WordWrap) {
  // Right-to-left reading mirrors the glyph's side.
  if (BiDiFlags & DT_RIGHT) {
    if (Layout == blGlyphLeft) Layout = blGlyphRight;
    else if (Layout == blGlyphRight) Layout = blGlyphLeft;
  }
  const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  TPoint textSize(0, 0);
  TextBounds = TRect(0, 0, 0, 0);
  if (ShowsCaption(Caption)) {
    TextBounds = TRect(0, 0, Client.Right - Client.Left, 0);
    // Beside a glyph the text is measured in what is left of the width, so that wrapped lines
    // break there.
    if (horizontal) TextBounds.Right -= GlyphSize().cx + Spacing;
    const TRect m = TextMargins(Layout);
    TextBounds.Left += m.Left;
    TextBounds.Top += m.Top;
    TextBounds.Right -= m.Right;
    TextBounds.Bottom -= m.Bottom;
    // The text is measured on the raw device context, so handle and font have to be in place
    // before it.
    Canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
    // DT_CALCRECT draws nothing; it fits TextBounds to the text, and the size is taken from that.
    DrawTextOnDC(Canvas->Handle(), Caption, TextBounds, BiDiFlags | DT_CALCRECT | (WordWrap ? DT_WORDBREAK : 0), -1,
                 clDefault, TRANSPARENT);
    textSize = TPoint(TextBounds.Right - TextBounds.Left + m.Left + m.Right,
                      TextBounds.Bottom - TextBounds.Top + m.Top + m.Bottom);
  }
  const TPoint client(Client.Right - Client.Left, Client.Bottom - Client.Top);
  TPoint glyph(0, 0);
  if (ShowsGlyph()) {
    TSize g = GlyphSize();
    glyph = TPoint(g.cx, g.cy);
  }
  TPoint glyphPos(0, 0), textPos(0, 0);
  if (horizontal) {
    glyphPos.Y = (client.Y - glyph.Y) / 2;
    // The extra 1 lifts the text a little: height 13 in a client height of 25 starts at 5 instead
    // of 6.
    textPos.Y = (client.Y - textSize.Y - 1) / 2;
  } else {
    glyphPos.X = (client.X - glyph.X) / 2;
    textPos.X = (client.X - textSize.X) / 2;
  }
  // Spacing separates two parts; with just one of them it would push that one off centre.
  if (textSize.X == 0 || glyph.X == 0) Spacing = 0;
  const int k = horizontal ? client.X : client.Y;
  const int g = horizontal ? glyph.X : glyph.Y;
  const int t = horizontal ? textSize.X : textSize.Y;
  // -1 means "work it out". Take width 100, glyph 16, text 40. With spacing 4 the margin is (100 -
  // 60) / 2 = 20. With both at -1 each becomes (100 - 56) / 3 = 14.
  if (Margin == -1) {
    if (Spacing == -1) {
      Margin = (k - (g + t)) / 3;
      Spacing = Margin;
    } else {
      Margin = (k - (g + Spacing + t)) / 2;
    }
  } else if (Spacing == -1) {
    // The margin is fixed and the text is centred in the rest. With margin 10 in the same example,
    // spacing is (74 - 40) / 2 = 17, so the text runs from 43 to 83 with 17 left over.
    Spacing = ((k - (Margin + g)) - t) / 2;
  }
  switch (Layout) {
    case blGlyphLeft:
      glyphPos.X = Margin;
      textPos.X = Margin + glyph.X + Spacing;
      break;
    case blGlyphRight:
      // Counted from the right edge: with width 100, margin 20 and spacing 4, a glyph 16 wide
      // starts at 64 and a text 40 wide at 20.
      glyphPos.X = client.X - Margin - glyph.X;
      textPos.X = glyphPos.X - Spacing - textSize.X;
      break;
    case blGlyphTop:
      glyphPos.Y = Margin;
      textPos.Y = Margin + glyph.Y + Spacing;
      break;
    case blGlyphBottom:
      glyphPos.Y = client.Y - Margin - glyph.Y;
      textPos.Y = glyphPos.Y - Spacing - textSize.Y;
      break;
  }
  // Up to here positions count from the corner of the client area. Its origin and the shift of a
  // pressed button are added once, at the end.
  GlyphPos = TPoint(glyphPos.X + Client.Left + Offset.X, glyphPos.Y + Client.Top + Offset.Y);
  const int dx = Client.Left + textPos.X + Offset.X, dy = Client.Top + textPos.Y + Offset.Y;
  TextBounds = TRect(TextBounds.Left + dx, TextBounds.Top + dy, TextBounds.Right + dx, TextBounds.Bottom + dy);
}

void TcxButtonGlyph::DrawGlyph(TCanvas* Canvas, const TPoint& Pos, TcxButtonState State) {
  if (!ShowsGlyph()) return;
  int index = GlyphImageIndex(State);
  // Read after GlyphImageIndex, which may only just have set FGlyphList.
  if (index >= 0 && FGlyphList) FGlyphList->Draw(Canvas, Pos.X, Pos.Y, index, true);
}

void TcxButtonGlyph::DrawCaption(TCanvas* Canvas, const String& Caption, const TRect& TextBounds, TcxButtonState State,
                                 UINT BiDiFlags, bool, bool WordWrap, bool Skinned) {
  if (!ShowsCaption(Caption)) return;
  const TBrushStyle oldStyle = Canvas->Brush()->Style();
  // A clear brush keeps the text from filling its background. The old style is put back at the
  // end, because the canvas belongs to the caller.
  Canvas->Brush()->SetStyle(bsClear);
  const UINT format = BiDiFlags | DT_CENTER | DT_VCENTER | (WordWrap ? DT_WORDBREAK : 0);
  Canvas->RequiredState(TCanvasState{csHandleValid, csFontValid, csBrushValid});
  if (State == cxbsDisabled && !Skinned) {
    // Embossed: a light copy one pixel down and right under the text.
    TRect r = TextBounds;
    // Drawn before the real text, which then covers it and leaves just the light edge visible.
    r = TRect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
    DrawTextOnDC(Canvas->Handle(), Caption, r, format, -1, clBtnHighlight, TRANSPARENT);
  }
  TRect r = TextBounds;
  // The colour comes from the font of the canvas, so the caller has to set the colour for the
  // state before drawing.
  DrawTextOnDC(Canvas->Handle(), Caption, r, format, -1, Canvas->Font()->Color(), TRANSPARENT);
  Canvas->Brush()->SetStyle(oldStyle);
}

void TcxButtonGlyph::Draw(TCanvas* Canvas, const TRect& Client, const TPoint& Offset, const String& Caption,
                          TButtonLayout Layout, int Margin, int Spacing, TcxButtonState State, UINT BiDiFlags,
                          bool NativeStyle, bool WordWrap, bool Skinned) {
  TPoint glyphPos;
  TRect textBounds;
  // Both places are worked out before anything is drawn, since each depends on the size of the
  // other part.
  CalcLayout(Canvas, Client, Offset, Caption, Layout, Margin, Spacing, glyphPos, textBounds, BiDiFlags, WordWrap);
  DrawGlyph(Canvas, glyphPos, State);
  DrawCaption(Canvas, Caption, textBounds, State, BiDiFlags, NativeStyle, WordWrap, Skinned);
}

// ---- TcxCustomButton ------------------------------------------------------------------------------

TcxCustomButton::TcxCustomButton(TComponent* AOwner) : TButton(AOwner) {
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  // With system painting the look has a say in the window style that CreateParams chooses, and
  // that is applied by making the window anew. Otherwise a repaint is enough.
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) {
    if (FUseSystemPaint && HandleAllocated()) RecreateWnd();
    else Invalidate();
  };
  FSpeedButtonOptions = std::make_unique<TcxSpeedButtonOptions>(this);
  SetDoubleBuffered(true);
  // The button covers its whole area itself, in line with WndProc, which answers WM_ERASEBKGND
  // without erasing.
  FControlStyle.Include(csOpaque);
  FControlStyle.Include(csReflector);
}

TcxButtonColors* TcxCustomButton::Colors() const {
  // Made on first use, so a button not yet drawn or coloured need not carry the object.
  if (!FColors) FColors = std::make_unique<TcxButtonColors>(const_cast<TcxCustomButton*>(this));
  return FColors.get();
}

TClass TcxCustomButton::GlyphClass() const { return TcxButtonGlyph::StaticClass(); }

TcxButtonGlyph* TcxCustomButton::GlyphObject() const {
  if (!FGlyph) {
    auto* self = const_cast<TcxCustomButton*>(this);
    // A class that is null or not derived from TcxButtonGlyph is replaced by the standard one,
    // which is what makes the static_cast below valid.
    TClass glyphClass = GlyphClass();
    if (!glyphClass || !glyphClass->InheritsFrom(TcxButtonGlyph::StaticClass()))
      glyphClass = TcxButtonGlyph::StaticClass();
    FGlyph.reset(static_cast<TcxButtonGlyph*>(glyphClass->Create(self)));
    FGlyph->OnChange = [self] { self->Invalidate(); };
  }
  return FGlyph.get();
}

TcxCustomButton::~TcxCustomButton() {
  // The watch holds a pointer to this button, so it ends before anything is torn down.
  StopMouseLeaveWatch(this);
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  // The window goes first: the paint and menu messages of its end still find everything.
  DestroyHandle();
  FSpeedButtonOptions.reset();
  FLookAndFeel.reset();
  FColors.reset();
  // Freeing the glyph calls Invalidate on this button once more through OnChange; by now the
  // window is gone.
  FGlyph.reset();
  // FCanvas was built on FControlCanvas and therefore goes first.
  FCanvas.reset();
  FControlCanvas.reset();
}

void TcxCustomButton::DeclareProperties(TPropTable& t) {
  // These four are also properties of SpeedButtonOptions and are saved there, so they are not
  // stored a second time here.
  t.Add("CanBeFocused", &TcxCustomButton::CanBeFocused, &TcxCustomButton::SetCanBeFocused).Stored(false);
  t.Add("GroupIndex", &TcxCustomButton::GroupIndex, &TcxCustomButton::SetGroupIndex).Stored(false);
  t.Add("Down", &TcxCustomButton::Down, &TcxCustomButton::SetDown).Stored(false);
  t.Add("AllowAllUp", &TcxCustomButton::AllowAllUp, &TcxCustomButton::SetAllowAllUp).Stored(false);
  t.Add("Action", &TControl::Action, &TControl::SetAction);
  t.Add("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).SetDefault(bdLeftToRight);
  t.Add("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).SetDefault(true);
  t.Add("Colors", &TcxCustomButton::Colors, &TcxCustomButton::SetColors)
      .Stored(&TcxCustomButton::IsColorsStored);
  t.Add("DropDownMenu", &TcxCustomButton::DropDownMenu, &TcxCustomButton::SetDropDownMenu);
  t.Add("Glyph", &TcxCustomButton::Glyph, &TcxCustomButton::SetGlyph);
  t.Add("Kind", &TcxCustomButton::Kind, &TcxCustomButton::SetKind).SetDefault(cxbkStandard);
  t.Add("Layout", &TcxCustomButton::Layout, &TcxCustomButton::SetLayout).SetDefault(blGlyphLeft);
  t.Add("LookAndFeel", &TcxCustomButton::LookAndFeel, &TcxCustomButton::SetLookAndFeel);
  t.Add("Margin", &TcxCustomButton::Margin, &TcxCustomButton::SetMargin).SetDefault(-1);
  t.Add("NumGlyphs", &TcxCustomButton::NumGlyphs, &TcxCustomButton::SetNumGlyphs).SetDefault(1);
  t.Add("PaintStyle", &TcxCustomButton::PaintStyle, &TcxCustomButton::SetPaintStyle).SetDefault(bpsDefault);
  t.Add("PopupAlignment", &TcxCustomButton::PopupAlignment, &TcxCustomButton::SetPopupAlignment).SetDefault(paLeft);
  t.Add("PopupMenu", &TcxCustomButton::PopupMenu, &TcxCustomButton::SetPopupMenu);
  t.Add("Spacing", &TcxCustomButton::Spacing, &TcxCustomButton::SetSpacing).SetDefault(4);
  t.Add("SpeedButtonOptions", &TcxCustomButton::SpeedButtonOptions, &TcxCustomButton::SetSpeedButtonOptions);
  t.Add("UseSystemPaint", &TcxCustomButton::UseSystemPaint, &TcxCustomButton::SetUseSystemPaint).SetDefault(false);
  t.Add("OnDropDownMenuPopup", &TcxCustomButton::OnDropDownMenuPopup);
  t.Add("OnGetDrawParams", &TcxCustomButton::OnGetDrawParams);
  t.Add("OnMouseEnter", &TControl::OnMouseEnter);
  t.Add("OnMouseLeave", &TControl::OnMouseLeave);
}

void TcxCustomButton::SetDropDownMenu(TPopupMenu* Value) {
  if (Value == FDropDownMenu) return;
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  // Asks to be told when the menu is freed, so that Notification can clear the pointer before it
  // dangles.
  if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
}

void TcxCustomButton::SetPopupMenu(TComponent* Value) {
  // Only menus can pop up: the class library's, or one of the library's own.
  if (Value && !dynamic_cast<TPopupMenu*>(Value) && !Supports<IcxPopupMenuSupport>(Value)) Value = nullptr;
  // A component of another kind has become null by now, so assigning one clears the menu that was
  // set.
  if (Value == FPopupMenu) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TcxCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  TButton::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FDropDownMenu) FDropDownMenu = nullptr;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TcxCustomButton::SetKind(TcxButtonKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TcxCustomButton::SetLayout(TButtonLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  Invalidate();
}

void TcxCustomButton::SetMargin(int Value) {
  // -1 asks CalcLayout to work out the margin; smaller values are ignored.
  if (Value < -1 || Value == FMargin) return;
  FMargin = Value;
  Invalidate();
}

void TcxCustomButton::SetPaintStyle(TcxButtonPaintStyle Value) {
  if (Value == FPaintStyle) return;
  FPaintStyle = Value;
  Invalidate();
}

void TcxCustomButton::SetSpacing(int Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  Invalidate();
}

bool TcxCustomButton::CanFocus() {
  return TButton::CanFocus() && (CanBeFocused() || IsDesigning());
}

// The order of choice is the skin, then the painter of the active look, then the themed or the
// standard one. The last step means there is a painter to fall back on, and DrawItem uses the
// result without a null check.
TcxCustomLookAndFeelPainterClass TcxCustomButton::ButtonPainter() {
  if (TcxCustomLookAndFeelPainterClass skin = FLookAndFeel->SkinPainter()) return skin;
  TcxCustomLookAndFeelPainterClass painter = FLookAndFeel->ActivePainter();
  // The button never draws in the Office-2003 look.
  if (!painter || painter->PainterStyle() == psOffice11) {
    if (IsThemeClassAvailable(tciButton)) return WinXPLookAndFeelPainter();
    return StandardLookAndFeelPainter();
  }
  return painter;
}

TSize TcxCustomButton::AutoSizeExtent() {
  TcxScreenCanvas canvas;
  canvas.AssignFont(Font());
  String text;
  // The accelerator mark is not drawn as a character, so it must not add to the width.
  StripAccelerators(Caption(), false, text);
  if (text.empty()) text = " ";
  const int w = canvas.MeasureTextWidth(text) + 3 * canvas.MeasureTextWidth("R");
  // The height is 14/8 of the text height, rounded: a text 16 high gives 28, one of 13 gives 23.
  const int h = MulDiv(canvas.MeasureTextHeight("Wg"), 14, 8);
  canvas.ReleaseScreenDC();
  return TSize(w, h);
}

// On a split button this is the strip at the right edge, on the other kinds the whole client area.
// A plain drop-down therefore counts a press anywhere as a press on its arrow.
TRect TcxCustomButton::ArrowPartRect() {
  TRect r = ClientTRect(this);
  if (FKind == cxbkDropDownButton) r.Left = r.Right - cxDropDownButtonWidth;
  return r;
}

UINT TcxCustomButton::BiDiTextFlags() const {
  switch (BiDiMode()) {
    // DT_RIGHT does more than align text: CalcLayout takes it as the sign to swap the side of the
    // glyph. Reading order alone leaves the glyph in place.
    case bdRightToLeft: return DT_RTLREADING | DT_RIGHT;
    case bdRightToLeftReadingOnly: return DT_RTLREADING;
    default: return 0;
  }
}

// The first match wins: disabled, pressed, hot, default, normal. FDrawPressed and FDrawAsDefault
// must be current, so DrawItem sets them just before it calls this.
TcxButtonState TcxCustomButton::DrawingState() {
  if (!Enabled()) return cxbsDisabled;
  if (FDrawPressed) return cxbsPressed;
  if ((FState & kHot) && !PaintsNatively() && ButtonPainter()->HotTracksButtons() && Enabled()) return cxbsHot;
  return FDrawAsDefault ? cxbsDefault : cxbsNormal;
}

void TcxCustomButton::CreateParams(TCreateParams& Params) {
  TButton::CreateParams(Params);
  // The button type is a number within the masked bits, not a flag, so the old type is cleared
  // before BS_OWNERDRAW goes in. Windows then asks for drawing, which arrives as CN_DRAWITEM.
  if (!PaintsNatively()) Params.Style = (Params.Style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW;
}

void TcxCustomButton::CreateWnd() {
  TButton::CreateWnd();
  // Builds the image for the starting state ahead of the first paint; the index is not needed
  // here.
  GlyphObject()->GlyphImageIndex(Enabled() ? cxbsNormal : cxbsDisabled);
}

void TcxCustomButton::DestroyWnd() {
  // Performed at once, since a posted message would be lost with the window. If kMenuOpen stayed
  // set, RequestDropDown would refuse to open the menu in a new window.
  if (FState & kMenuOpen) Perform(CM_CLOSEUPPOPUPMENU, 0, 0);
  TButton::DestroyWnd();
}

void TcxCustomButton::SetButtonStyle(bool ADefault) {
  if (PaintsNatively()) {
    TButton::SetButtonStyle(ADefault);
    return;
  }
  // An owner-drawn button cannot show the default state through its window style, because that
  // uses the same bits as BS_OWNERDRAW. It is remembered here, and DrawItem turns it into the
  // default look.
  if (ADefault == FIsDefault) return;
  FIsDefault = ADefault;
  if (HandleAllocated()) Invalidate();
}

// Outside a group the toggle has no effect, as SetDown forces false there. A button that takes no
// focus has already toggled in MouseUp, and a plain drop-down opens its menu instead of running
// the base click.
void TcxCustomButton::Click() {
  // A focusable button in a group toggles on its click, but not when an accelerator pressed it.
  if (CanBeFocused() && (!(FState & kArrowPressed) || (FState & kMainPressed)) && !(FState & kAccelClick))
    SetDown(!Down());
  if (FKind == cxbkDropDown) RequestDropDown();
  else TButton::Click();
}

void TcxCustomButton::PerformClick() { Click(); }

void TcxCustomButton::RequestDropDown() {
  // Refuses while the menu is open, when the current click has just closed it, or without a window
  // to post to.
  if ((FState & kMenuOpen) || FMenuClosedByClick || !HandleAllocated()) return;
  // Posted, so the mouse or key message that asked for the menu is finished before Popup starts
  // its own message loop.
  PostMessage(Handle(), CM_DROPDOWNPOPUPMENU, 0, 0);
}

bool TcxCustomButton::FireDropDownMenuPopup(TPopupMenu*& Menu) {
  // The handler may put another menu in place of the assigned one, or report the request as
  // handled; then no menu is shown.
  bool handled = false;
  if (OnDropDownMenuPopup) OnDropDownMenuPopup(this, Menu, handled);
  return handled;
}

bool TcxCustomButton::ShowContextMenu(TComponent* Menu, int X, int Y) { return ShowPopupMenuFor(this, Menu, X, Y); }

void TcxCustomButton::DoDropDownMenu() {
  if (FKind == cxbkStandard) return;
  TPopupMenu* menu = FDropDownMenu;
  if (FireDropDownMenuPopup(menu) || !menu) return;
  // The press that opened the menu is forgotten here, because CloseUpPopupMenu reads a set
  // kArrowPressed as the click that closed it.
  FState &= ~kArrowPressed;
  FState |= kMenuOpen;
  FMenuClosedByClick = false;
  // Drawn at once, so the open state shows before Popup takes over.
  Repaint();

  POINT p{0, Height()};
  if (FPopupAlignment == paRight) p.x = Width();
  else if (FPopupAlignment == paCenter) p.x = Width() / 2;
  p = ClientToScreen(p);
  RECT work;
  DesktopWorkArea(p, work);
  // The point lies on the bottom edge of the button. With that edge at 1025, a button 25 high, a
  // menu 100 high and the work area ending at 1040, y becomes 1025 - 127 = 898, and the menu ends
  // two pixels above the button.
  const int menuHeight = PopupMenuHeight(menu);
  // Near the bottom of the screen the menu opens above the button.
  if (p.y + menuHeight > work.bottom) p.y -= menuHeight + Height() + 2;
  // Other controls may use the same menu, so its alignment is put back afterwards, also when a
  // command throws.
  const TPopupAlignment saved = menu->Alignment();
  if (p.x <= work.left) menu->SetAlignment(paRight);
  else if (p.x >= work.right) menu->SetAlignment(paLeft);
  else menu->SetAlignment(FPopupAlignment);
  menu->SetPopupComponent(this);
  // A command of the menu may free the menu or the button before the menu returns.
  TFreeWatch button(this), shown(menu);
  auto restore = [&] {
    if (!shown.Gone()) menu->SetAlignment(saved);
  };
  try {
    menu->Popup(p.x, p.y);
  } catch (...) {
    restore();
    throw;
  }
  restore();
  // Windows hands out posted messages before mouse input. CloseUpPopupMenu thus runs while the
  // click that closed the menu is still in the queue.
  if (!button.Gone() && HandleAllocated()) PostMessage(Handle(), CM_CLOSEUPPOPUPMENU, 0, 0);
}

void TcxCustomButton::CloseUpPopupMenu() {
  bool closedByClick = (FState & kArrowPressed) != 0;
  if (!closedByClick && HandleAllocated()) {
    // The click that closed the menu waits in the queue: on the arrow it must not open it again.
    MSG m;
    // The click is only looked at and left in the queue. The range also covers WM_LBUTTONUP, hence
    // the second test.
    if (PeekMessage(&m, Handle(), WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_NOREMOVE) &&
        (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK)) {
      // Read as signed values, since a position left of or above the button is negative.
      const int x = static_cast<short>(LOWORD(m.lParam)), y = static_cast<short>(HIWORD(m.lParam));
      closedByClick = PointIn(ArrowPartRect(), x, y);
    }
  }
  // RequestDropDown refuses while this is set and MouseUp clears it. A click on the arrow of an
  // open menu thus closes it, and the next one opens it again.
  FMenuClosedByClick = closedByClick;
  FState &= ~kMenuOpen;
  if (HandleAllocated()) Repaint();
}

void TcxCustomButton::RecordPressedPart(int X, int Y) {
  // One of the two bits is set after each press, so Click and MouseUp can tell which part was hit.
  FState &= ~(kMainPressed | kArrowPressed);
  if (FKind != cxbkStandard && PointIn(ArrowPartRect(), X, Y)) FState |= kArrowPressed;
  else FState |= kMainPressed;
}

void TcxCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // WndProc keeps the press of such a button from the standard window, which would otherwise take
  // the capture. Without it a release outside the button would go unnoticed.
  if (!CanBeFocused()) SetMouseCapture(true);
  TFreeWatch watch(this);
  TButton::MouseDown(Button, Shift, X, Y);
  if (watch.Gone()) return;
  if (Button == mbLeft) {
    RecordPressedPart(X, Y);
    // Kept apart from FState, whose press bits MouseUp clears; WndProc needs it when the click
    // notification arrives.
    FArrowClick = FKind == cxbkDropDownButton && (FState & kArrowPressed);
    if (FArrowClick) RequestDropDown();
  }
  Invalidate();
}

void TcxCustomButton::DblClick() {
  if (!CanBeFocused()) SetMouseCapture(true);
  if (GroupIndex() != 0) TButton::DblClick();
  // This method gets no coordinates, so the cursor tells which part was pressed.
  POINT p;
  GetCursorPos(&p);
  p = ScreenToClient(p);
  RecordPressedPart(p.x, p.y);
  Invalidate();
}

void TcxCustomButton::MouseMove(TShiftState Shift, int X, int Y) {
  TButton::MouseMove(Shift, X, Y);
  if (IsDesigning()) return;
  // While the mouse is captured, moves outside the button arrive here too, so the position has to
  // be tested.
  if (PointIn(ClientTRect(this), X, Y)) EnterHotState();
  else if (FState & kHot) LeaveHotState();
}

void TcxCustomButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Settled before the handlers run and the press bits go. The release counts as a click if the
  // pointer is still over the button and the press was on the main part, or anywhere on a plain
  // drop-down; the arrow of a split button does not click.
  const bool toggle = !CanBeFocused() && Button == mbLeft && (FState & kHot) &&
                      ((FState & kMainPressed) || ((FState & kArrowPressed) && FKind == cxbkDropDown));
  // Toggled before the mouse-up handler, which therefore sees the new state.
  if (toggle) SetDown(!Down());
  TFreeWatch watch(this);
  TButton::MouseUp(Button, Shift, X, Y);
  if (watch.Gone()) return;
  FState &= ~(kMainPressed | kArrowPressed);
  if (!CanBeFocused() && MouseCapture()) SetMouseCapture(false);
  if (toggle) {
    PerformClick();
    if (watch.Gone()) return;
  }
  Invalidate();
  // Cleared after PerformClick, whose RequestDropDown must still see that this very click closed
  // the menu.
  if (!(FState & kMenuOpen)) FMenuClosedByClick = false;
}

void TcxCustomButton::FireMouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TcxCustomButton::FireMouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TcxCustomButton::EnterHotState() {
  if (!HandleAllocated()) return;
  StartMouseLeaveWatch(this, ClientRect(), this);
  FState |= kHot;
  // Every move inside repaints at once, so the hot face follows whatever changed under it.
  if (Enabled()) Repaint();
}

void TcxCustomButton::LeaveHotState() {
  StopMouseLeaveWatch(this);
  const bool was = FState & kHot;
  FState &= ~kHot;
  if (was && Enabled()) Invalidate();
}

void TcxCustomButton::CMMouseEnter(TMessage& Message) {
  // The class library's handler would fire OnMouseEnter itself; here FireMouseEnter does.
  TNotifyEvent handler = std::move(OnMouseEnter);
  // A moved-from handler may still hold something, so it is emptied explicitly.
  OnMouseEnter = nullptr;
  TButton::CMMouseEnter(Message);
  OnMouseEnter = std::move(handler);
  // A nonzero LParam names the control the message is about; one about another control must not
  // make this button hot.
  if (IsDesigning() || (Message.LParam != 0 && Message.LParam != reinterpret_cast<LPARAM>(this))) return;
  FireMouseEnter();
  EnterHotState();
}

void TcxCustomButton::CMMouseLeave(TMessage& Message) {
  TNotifyEvent handler = std::move(OnMouseLeave);
  OnMouseLeave = nullptr;
  TButton::CMMouseLeave(Message);
  OnMouseLeave = std::move(handler);
  if (IsDesigning() || (Message.LParam != 0 && Message.LParam != reinterpret_cast<LPARAM>(this))) return;
  FireMouseLeave();
  LeaveHotState();
}

void TcxCustomButton::CMEnabledChanged(TMessage& Message) {
  TButton::CMEnabledChanged(Message);
  // Otherwise a button enabled again would look hot although the mouse may have left meanwhile.
  if (!Enabled()) FState &= ~kHot;
  Invalidate();
}

void TcxCustomButton::CMFontChanged(TMessage& Message) {
  TButton::CMFontChanged(Message);
  if (FAutoSize) {
    TSize s = AutoSizeExtent();
    SetBounds(Left(), Top(), s.cx, s.cy);
  }
  Invalidate();
}

void TcxCustomButton::WMContextMenu(TMessage& Message) {
  // A result already set means someone has handled the message, and in the designer the button
  // offers no menu of its own.
  if (Message.Result != 0 || IsDesigning()) {
    TButton::WMContextMenu(Message);
    return;
  }
  POINT screen{Message.XPos(), Message.YPos()};
  // Windows sends -1, -1 when the menu is asked for by keyboard. The menu then opens at the top
  // left corner of the button, and the test of the position is skipped.
  const bool keyboard = screen.x == -1 && screen.y == -1;
  POINT local{-1, -1};
  if (!keyboard) {
    local = ScreenToClient(screen);
    if (!PointIn(ClientTRect(this), local.x, local.y)) {
      TButton::WMContextMenu(Message);
      return;
    }
  }
  // The popup event is asked first, then PopupMenu, and the base class only when neither has
  // handled the request.
  bool handled = false;
  DoContextPopup(local, handled);
  if (!handled && FPopupMenu) {
    if (keyboard) screen = ClientToScreen(POINT{0, 0});
    handled = ShowContextMenu(FPopupMenu, screen.x, screen.y);
  }
  if (handled) {
    Message.Result = 1;
    return;
  }
  TButton::WMContextMenu(Message);
}

std::unique_ptr<TControlActionLink> TcxCustomButton::CreateActionLink() {
  return std::make_unique<TcxButtonActionLink>(this);
}

void TcxCustomButton::UpdateImageInfo() {
  // The glyph shows the action's image while the button has no bitmap of its own.
  auto* action = dynamic_cast<TCustomAction*>(Action());
  TCustomImageList* images = nullptr;
  int index = -1;
  if (action) {
    if (action->ActionList()) images = dynamic_cast<TCustomImageList*>(action->ActionList()->Images());
    index = action->ImageIndex();
  }
  // The setters return early on equal values. DrawItem can therefore call this on each paint
  // without the images being rebuilt.
  GlyphObject()->SetImages(images);
  GlyphObject()->SetImageIndex(index);
}

void TcxCustomButton::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
  TButton::ActionChange(Sender, CheckDefaults);
  UpdateImageInfo();
}

void TcxCustomButton::InitiateAction() {
  TButton::InitiateAction();
  UpdateImageInfo();
}

// Cases that return keep the message from the standard button; those that break pass it on at the
// end.
void TcxCustomButton::WndProc(TMessage& Message) {
  const bool designing = IsDesigning();
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      if (!CanBeFocused() && !designing) {
        // The standard button never sees the press: it neither takes the focus nor looks pushed.
        MouseDown(mbLeft, KeysToShiftState(Message.WParam), Message.XPos(), Message.YPos());
        return;
      }
      break;
    case WM_LBUTTONDBLCLK:
      if (!CanBeFocused() && !designing) {
        DblClick();
        return;
      }
      // Otherwise a double click is a second press.
      Message.Msg = WM_LBUTTONDOWN;
      break;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case CN_DRAWITEM:
      // While the button is being destroyed the request is answered without drawing.
      if (!HasState(csDestroying)) DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam));
      Message.Result = 1;
      return;
    case CN_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      mis->itemWidth = static_cast<UINT>(Width());
      mis->itemHeight = static_cast<UINT>(Height());
      Message.Result = 1;
      return;
    }
    case CN_COMMAND:
      // After a press on the split button's arrow the menu answers, not the click.
      if ((Message.WParam >> 16) == BN_CLICKED && FKind == cxbkDropDownButton && FArrowClick) {
        // One press on the arrow swallows one click, so a later click by keyboard comes through.
        FArrowClick = false;
        return;
      }
      break;
    case CM_DIALOGCHAR:
      if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        // Set just for the length of this click, so that Click does not toggle a grouped button.
        // It is cleared on the way out, also after an exception, unless a handler has freed the
        // button.
        FState |= kAccelClick;
        TFreeWatch watch(this);
        try {
          PerformClick();
        } catch (...) {
          if (!watch.Gone()) FState &= ~kAccelClick;
          throw;
        }
        if (!watch.Gone()) FState &= ~kAccelClick;
        Message.Result = 1;
        return;
      }
      break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      // Before dialog navigation takes the arrow keys.
      if (FKind == cxbkDropDownButton && (Message.WParam == VK_UP || Message.WParam == VK_DOWN) &&
          ((GetKeyState(VK_MENU) < 0) || (GetKeyState(VK_SHIFT) < 0))) {
        RequestDropDown();
        Message.Result = 1;
        return;
      }
      if (IsPopupMenuShortCut(FPopupMenu, Message)) {
        Message.Result = 1;
        return;
      }
      break;
    // The same keys when they reach the button as ordinary key messages.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (FKind == cxbkDropDownButton && (Message.WParam == VK_UP || Message.WParam == VK_DOWN) &&
          ((GetKeyState(VK_MENU) < 0) || (GetKeyState(VK_SHIFT) < 0))) {
        RequestDropDown();
        return;
      }
      break;
    case CM_DROPDOWNPOPUPMENU:
      DoDropDownMenu();
      return;
    case CM_CLOSEUPPOPUPMENU:
      CloseUpPopupMenu();
      return;
    case CM_BUTTONPRESSED: {
      auto* sender = reinterpret_cast<TcxCustomButton*>(Message.LParam);
      // The broadcast also reaches its sender, which is left out, as are other groups and buttons
      // not in speed button mode.
      if (sender != this && FSpeedButtonOptions->IsSpeedButtonMode() && GroupIndex() != 0 &&
          static_cast<int>(Message.WParam) == GroupIndex() && dynamic_cast<TcxCustomButton*>(sender)) {
        FSpeedButtonOptions->AdoptGroupSettings(sender->SpeedButtonOptions());
        Invalidate();
      }
      return;
    }
    case WM_CAPTURECHANGED:
      if (!designing && HandleAllocated()) {
        POINT p;
        GetCursorPos(&p);
        // If the capture is lost while the pointer is elsewhere, the press is dropped, or the
        // button would go on looking pressed. MouseUp can also lead here by releasing the capture,
        // but it has settled its click by then.
        if (WindowFromPoint(p) != Handle()) {
          FState &= ~(kHot | kMainPressed | kArrowPressed);
          Invalidate();
        }
      }
      break;
    case WM_WINDOWPOSCHANGED:
      // A transparent button shows the background of its parent, which differs at the new place.
      if (FSpeedButtonOptions->Transparent() && !CanBeFocused() && HandleAllocated() && !HasState(csDestroying))
        Invalidate();
      break;
    default:
      break;
  }
  TButton::WndProc(Message);
}

void TcxCustomButton::DrawBackground(TcxCustomLookAndFeelPainterClass Painter, TRect R, TcxButtonState State,
                                     TColor FaceColor) {
  TcxSpeedButtonOptions* o = FSpeedButtonOptions.get();
  const TColor fontColor = FCanvas->ActiveFont()->Color();
  // Flat and Transparent count only for a button that takes no focus; otherwise the ordinary face
  // is drawn.
  if ((!o->Flat() && !o->Transparent()) || o->CanBeFocused()) {
    Painter->DrawPushButton(FCanvas.get(), R, "", State, true, FaceColor, fontColor, WordWrap(), 0);
    return;
  }
  const bool hot = FState & kHot;
  // A flat button gets its frame only in the designer or, while enabled, when it is hot, pressed
  // or default. Skins, native style and the Office 11 look go without this frame.
  if (!IsSkinned() && !FLookAndFeel->NativeStyle() && FLookAndFeel->Kind() != lfOffice11 &&
      (!o->Flat() || IsDesigning() || (State != cxbsDisabled && (hot || State != cxbsNormal)))) {
    Painter->DrawButtonFrame(FCanvas.get(), R, State);
    const int b = Painter->ButtonBorderWidth(State);
    // The face goes inside the frame: with a border of 2, a button of 75 by 25 keeps the area from
    // 2, 2 to 73, 23.
    R = TRect(R.Left + b, R.Top + b, R.Right - b, R.Bottom - b);
  }
  FCanvas->PushClipRegion();
  FCanvas->ClipToRect(R);
  // Pressed and default states draw a face even when transparent, and so does a hot button whose
  // painter has a hot look. The parent is painted for the whole client area, and the clip region
  // keeps it within R.
  if (o->Transparent() && (State == cxbsDisabled || hot || State == cxbsNormal) && !(hot && Painter->HotTracksButtons()))
    PaintParentBackground(this, FCanvas.get(), ClientTRect(this), true);
  else
    Painter->DrawPushButton(FCanvas.get(), R, "", State, false, FaceColor, fontColor, WordWrap(), 1);
  FCanvas->PopClipRegion();
}

void TcxCustomButton::DrawItem(const DRAWITEMSTRUCT& Item) {
  if (PaintsNatively()) return;
  // Made when the button first draws itself: most buttons of a start lie on windows not yet shown.
  if (!FControlCanvas) {
    FControlCanvas = std::make_unique<TControlCanvas>();
    FControlCanvas->SetControl(this);
    FCanvas = std::make_unique<TcxCanvas>(FControlCanvas.get());
  }
  // The device context belongs to the system and is valid for this call alone, so the guard below
  // takes it off the canvas on each way out.
  FControlCanvas->SetHandle(Item.hDC);
  struct Release {
    TControlCanvas* c;
    ~Release() { c->SetHandle(nullptr); }
  } release{FControlCanvas.get()};

  TcxCustomLookAndFeelPainterClass painter = ButtonPainter();
  const bool skinned = IsSkinned();
  TRect r = ClientTRect(this);
  if (painter == WinXPLookAndFeelPainter()) {
    // Themed buttons may have see-through corners, so what lies behind the button is painted
    // first.
    if (UxIsThemeBackgroundPartiallyTransparent(AcquireThemeHandle(tciButton), BP_PUSHBUTTON, PBS_NORMAL))
      cxDrawThemeParentBackground(this, FCanvas.get(), r);
  } else if (skinned) {
    PaintParentBackground(this, FCanvas.get(), r, true);
  }
  TRect arrow;
  if (FKind == cxbkDropDownButton) {
    arrow = TRect(r.Right - cxDropDownButtonWidth, r.Top, r.Right, r.Bottom);
    // The main part reaches under the arrow part by the overlap, which the arrow, drawn later,
    // covers.
    r.Right -= cxDropDownButtonWidth - cxDropDownButtonOverlap;
  }

  const bool selected = Item.itemState & ODS_SELECTED;
  const bool speed = FSpeedButtonOptions->IsSpeedButtonMode();
  // Three things make the button look pressed: the system reports a press that is not on the
  // arrow, the menu of a plain drop-down is open, or a speed button is down or held under the
  // pointer. The last is tracked in FState, since the standard button never saw that press.
  FDrawPressed = (selected && !(FState & kArrowPressed)) || ((FState & kMenuOpen) && FKind == cxbkDropDown) ||
                 (speed && (Down() || ((FState & kHot) && (FState & kMainPressed))));
  FDrawAsDefault = CanBeFocused() && ((Item.itemState & ODS_FOCUS) || (Default() && IsDesigning()) || FIsDefault);
  const TcxButtonState state = DrawingState();

  FCanvas->AssignFont(Font());
  TColor face = Colors()->FaceColorFor(state);
  TColor text = Colors()->TextColorFor(state);
  if (text == clDefault) text = painter->ButtonGlyphColor(state, FCanvas->ActiveFont()->Color());
  FCanvas->ActiveFont()->SetColor(text);
  // Called after the defaults are filled in, so face colour and font set by the handler are the
  // ones drawn.
  if (OnGetDrawParams) OnGetDrawParams(this, state, face, FCanvas->ActiveFont());

  DrawBackground(painter, r, state, face);

  TPoint offset(0, 0);
  if (state == cxbsPressed && painter->ButtonPressedShift() != 0)
    offset = TPoint(painter->ButtonPressedShift(), painter->ButtonPressedShift());
  FCanvas->PushClipRegion();
  auto contentFor = [&](TcxButtonState s) {
    const int b = painter->ButtonBorderWidth(s);
    TRect c = ClientTRect(this);
    c = TRect(c.Left + b, c.Top + b, c.Right - b, c.Bottom - b);
    if (FKind == cxbkDropDownButton) c.Right -= cxDropDownButtonWidth - cxDropDownButtonOverlap;
    return c;
  };
  FCanvas->ClipToRect(contentFor(state));
  UpdateImageInfo();
  // Laid out with the default frame's width, so nothing moves when the frame appears.
  GlyphObject()->Draw(FControlCanvas.get(), contentFor(cxbsDefault), offset, Caption(), FLayout, FMargin, FSpacing, state,
               BiDiTextFlags() | ((Item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0u),
               painter == WinXPLookAndFeelPainter(), WordWrap(), skinned);
  FCanvas->PopClipRegion();

  if (FKind == cxbkDropDownButton) {
    TcxButtonState arrowState = state;
    // An open menu keeps the arrow pressed. A press on the main part must not push the arrow as
    // well, so it falls back to hot or normal there.
    if (FState & kMenuOpen) arrowState = cxbsPressed;
    else if (FState & kMainPressed) arrowState = FIsDefault ? cxbsHot : cxbsNormal;
    DrawBackground(painter, arrow, arrowState, face);
    painter->DrawArrowButtonGlyph(FCanvas.get(), arrow, arrowState, adDown);
  }
  // Windows sets ODS_NOFOCUSRECT while keyboard cues are hidden, and an open menu hides the
  // rectangle as well.
  if (CanFocus() && (Item.itemState & ODS_FOCUS) && !(Item.itemState & ODS_NOFOCUSRECT) && !(FState & kMenuOpen))
    FCanvas->PaintFocusRect(painter->ButtonFocusBounds(FCanvas.get(), r));
}

// ---- TcxButtonActionLink --------------------------------------------------------------------------

TcxButtonActionLink::TcxButtonActionLink(TObject* AClient)
    : TButtonActionLink(AClient), FCxButton(dynamic_cast<TcxCustomButton*>(AClient)) {}

TcxButtonActionLink::~TcxButtonActionLink() {
  // Without its action the glyph must not go on showing an image from the action's list. A button
  // being destroyed is left alone, since its glyph may already be gone.
  if (FCxButton && !FCxButton->HasState(csDestroying) && FCxButton->ButtonGlyph()) {
    FCxButton->ButtonGlyph()->SetImages(nullptr);
    FCxButton->ButtonGlyph()->SetImageIndex(-1);
  }
}

void TcxButtonActionLink::SetImageIndex(int Value) {
  // Hands the new index straight to the glyph, which drops its built images and has the button
  // repaint.
  if (FCxButton && FCxButton->ButtonGlyph()) FCxButton->ButtonGlyph()->SetImageIndex(Value);
}

namespace {
// Form descriptions create buttons by class name.
const bool kButtonRegistered = [] {
  // Runs during static initialisation; the constant exists just to make that happen.
  RegisterClassesOf<TcxButton>();
  return true;
}();
}  // namespace
