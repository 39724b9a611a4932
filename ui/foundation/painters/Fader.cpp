/*
 * Runs timed cross-fades between the normal and hot pictures of an object. FadeObject either
 * reverses the object's running element or has StartElement collect the pictures and create one;
 * the timer then calls Step, which blends the next frame and makes the object repaint. An element
 * ends by deleting itself, and its destructor shows the final picture, leaves the fader's list and
 * detaches from the object. The list also controls the timer, which runs only while there are
 * elements.
 */
#include "ui/foundation/painters/Fader.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/win/Hooks.h"
#include "platform/win/Window.h"
#include "ui/foundation/gdiplus/GdiPlusApi.h"

TdxFader* FaderInstance = nullptr;

// ---- TdxFadingElement ----------------------------------------------------------------------

TdxFadingElement::TdxFadingElement(TdxFader* Owner, TObject* AObject, TdxFadingState AState, TBitmap* NormalImage,
                                   TBitmap* HotImage, int FadeInFrameCount, int FadeInFrameDelay,
                                   int FadeOutFrameCount, int FadeOutFrameDelay)
    : FObject(AObject),
      FFadeInFrameCount(FadeInFrameCount),
      FFadeInFrameDelay(FadeInFrameDelay),
      FFadeOutFrameCount(FadeOutFrameCount),
      FFadeOutFrameDelay(FadeOutFrameDelay),
      FFadingObject(dynamic_cast<IdxFadingObject*>(AObject)),
      FOwner(Owner),
      FState(AState) {
  // A throwing constructor does not reach its own destructor, so each failure path here frees what
  // has been made so far.
  try {
    FNormalImage = GPImageClass()->CreateFromBitmap(NormalImage);
    FHotImage = GPImageClass()->CreateFromBitmap(HotImage);
  } catch (...) {
    delete FNormalImage;
    throw;
  }
  ClampTimings();
  // Attached to the object: from here on the destructor undoes it.
  FFadingObject->AttachFadingElement(this);
  try {
    // The work image is a clone because it is freed on its own at the next frame, while both
    // source pictures are needed until the end.
    ReplaceWorkImage((FState == fsFadingIn ? FNormalImage : FHotImage)->Clone());
  } catch (...) {
    FFadingObject->DetachFadingElement();
    delete FWorkImage;
    delete FHotImage;
    delete FNormalImage;
    throw;
  }
}

TdxFadingElement::~TdxFadingElement() {
  // A destructor cannot pass on what a repaint raises; the rest of the clean-up must run anyway.
  try {
    // Done while still attached, so that the object can draw this last picture from the element
    // during the repaint.
    ReplaceWorkImage((FState == fsFadingIn ? FHotImage : FNormalImage)->Clone());
  } catch (...) {
  }
  FOwner->DetachElement(this);
  FFadingObject->DetachFadingElement();
  delete FHotImage;
  delete FNormalImage;
  delete FWorkImage;
  FFadingObject = nullptr;
}

bool TdxFadingElement::DrawWorkImage(win::HDC DC, const win::RECT& R) {
  if (!FWorkImage) return false;
  FWorkImage->PaintToDC(DC, R);
  return true;
}

bool TdxFadingElement::WorkImage(TdxGPImage*& Image) {
  Image = FWorkImage;
  return Image != nullptr;
}

void TdxFadingElement::ClampTimings() {
  auto count = [](int& Value, int Default) {
    // Zero or less gives the default and anything above 32 becomes 32.
    Value = Value > 0 ? std::min(Value, MaxFrameCount) : Default;
  };
  auto delay = [](int& Value, int Default) {
    // A delay that is too short gives the default, not the minimum: 5 becomes 15 for a fade-in,
    // while 500 becomes 300.
    Value = Value >= MinFrameDelay ? std::min(Value, MaxFrameDelay) : Default;
  };
  count(FFadeInFrameCount, DefaultFadeInFrameCount);
  delay(FFadeInFrameDelay, DefaultFadeInFrameDelay);
  count(FFadeOutFrameCount, DefaultFadeOutFrameCount);
  delay(FFadeOutFrameDelay, DefaultFadeOutFrameDelay);
  ResetDelay();
}

void TdxFadingElement::ResetDelay() {
  int delay = FState == fsFadingIn ? FFadeInFrameDelay : FFadeOutFrameDelay;
  // Whole ticks only: a delay of 15 gives 1 tick and 20 gives 2. At least 1 is needed, since Step
  // divides by it.
  FTicksPerFrame = std::max(delay / static_cast<int>(TdxFader::TimerInterval), 1);
  FTickCounter = 0;
}

void TdxFadingElement::Step() {
  // With 2 ticks per frame the counter goes 1, 0, 1, 0, so every second tick moves the fade on.
  FTickCounter = (FTickCounter + 1) % FTicksPerFrame;
  if (FTickCounter != 0) return;
  // The last blend stays up for one more frame period before the element goes. Nothing of the
  // element may be touched after the delete.
  if (FStage >= FrameCount(FState)) {
    delete this;
    return;
  }
  ++FStage;
  ReplaceWorkImage(FNormalImage->BlendWith(FHotImage, static_cast<win::BYTE>(CurrentAlpha())));
}

int TdxFadingElement::CurrentAlpha() const {
  // With 4 frames the step is 64, giving 64, 128, 192 and 256, which is capped at 255.
  if (FState == fsFadingIn) return std::min(255, (256 / FFadeInFrameCount) * FStage);
  // With 12 frames the step is 21, so alpha falls from 234 to 3; the destructor then supplies the
  // pure normal picture.
  return std::max(0, 255 - (256 / FFadeOutFrameCount) * FStage);
}

int TdxFadingElement::ReversedStage() const {
  // Turns progress one way into the matching stage the other way. Stage 2 of 4 fading in is 2 / 5
  // = 0.4 done; the remaining 0.6 of 12 frames is 7.2, so fading out resumes at stage 7, with
  // alpha 108 after 128.
  double done = static_cast<double>(FStage) / (FrameCount(FState) + 1);
  int other = FrameCount(FState == fsFadingIn ? fsFadingOut : fsFadingIn);
  // Halves go to the even neighbour.
  return static_cast<int>(std::nearbyint((1.0 - done) * other));
}

void TdxFadingElement::ChangeDirection(TdxFadingState AState) {
  if (AState == FState) return;
  // Must come before FState changes, because ReversedStage reads the old direction; ResetDelay
  // needs the new one.
  FStage = ReversedStage();
  FState = AState;
  ResetDelay();
}

void TdxFadingElement::ReplaceWorkImage(TdxGPImage* Image) {
  std::unique_ptr<TdxGPImage> previous(FWorkImage);
  // Set before the repaint, so the object already draws the new picture when it calls back.
  FWorkImage = Image;
  if (Image) FFadingObject->FadingRepaint();
}

// ---- TdxFadingList -------------------------------------------------------------------------

void TdxFadingList::Remove(TdxFadingElement* Element) {
  auto it = std::find(FItems.begin(), FItems.end(), Element);
  // An element that is not listed is ignored, which Clear relies on: it takes the element out
  // before deleting it.
  if (it != FItems.end()) FItems.erase(it);
}

void TdxFadingList::Clear() {
  // Each element leaves the list as it goes; taken out first all the same, so the loop ends.
  while (!FItems.empty()) {
    TdxFadingElement* element = FItems.front();
    FItems.erase(FItems.begin());
    delete element;
  }
}

// ---- TdxFader ------------------------------------------------------------------------------

TdxFader::TdxFader(std::uint8_t AState) : FState(AState), FTimer(new TTimer(nullptr)) {
  FTimer->SetEnabled(false);
  FTimer->SetInterval(TimerInterval);
  FTimer->SetOnTimer([this](TObject* Sender) { TimerTick(Sender); });
}

TdxFader::~TdxFader() {
  // The elements go before the timer, because each one's destructor calls DetachElement, which
  // still sets the timer.
  FElements.Clear();
  TObject::Free(FTimer);
}

bool TdxFader::FadingWanted() const {
  switch (FState) {
    case 0: {
      win::BOOL animation = 0;
      return win::SystemParametersInfo(win::SPI_GETMENUANIMATION, 0, &animation, 0) && animation;
    }
    case 1:
      return true;
    default:
      return false;
  }
}

bool TdxFader::CanFadeNow() const {
  if (!FadingWanted() || !IsGdiPlusAvailable()) return false;
  win::HDC dc = win::GetDC(nullptr);
  int bits = win::GetDeviceCaps(dc, win::BITSPIXEL);
  win::ReleaseDC(nullptr, dc);
  return bits > 16;
}

TdxFadingElement* TdxFader::Find(TObject* AObject) const {
  for (int i = 0; i < FElements.Count(); ++i)
    if (FElements.ElementAt(i)->FadedObject() == AObject) return FElements.ElementAt(i);
  return nullptr;
}

void TdxFader::FadeObject(TObject* AObject, TdxFadingState AState) {
  IdxFadingObject* fadingObject = nullptr;
  if (!CanFadeNow() || !Supports<IdxFadingObject>(AObject, &fadingObject) || !fadingObject->CanFade()) return;
  // A running fade is turned round from about its present look instead of starting again; asking
  // for the direction it already has changes nothing.
  if (TdxFadingElement* element = Find(AObject))
    element->ChangeDirection(AState);
  else
    StartElement(AObject, AState);
}

void TdxFader::StartElement(TObject* AObject, TdxFadingState AState) {
  int inCount = TdxFadingElement::DefaultFadeInFrameCount, inDelay = TdxFadingElement::DefaultFadeInFrameDelay;
  int outCount = TdxFadingElement::DefaultFadeOutFrameCount, outDelay = TdxFadingElement::DefaultFadeOutFrameDelay;
  TBitmap* normal = nullptr;
  TBitmap* hot = nullptr;
  // The element keeps GDI+ copies; the pictures go whatever happens.
  auto freePictures = [&] {
    delete normal;
    delete hot;
  };
  try {
    dynamic_cast<IdxFadingObject*>(AObject)->PrepareFadingImages(normal, hot, inCount, inDelay, outCount, outDelay);
    // An object may leave the pictures null, as the helper's default does; then no fade starts.
    if (normal && hot && !normal->Empty() && !hot->Empty()) {
      auto* element = new TdxFadingElement(this, AObject, AState, normal, hot, inCount, inDelay, outCount, outDelay);
      FElements.Add(element);
      TrimAndSchedule();
    }
  } catch (...) {
    freePictures();
    throw;
  }
  freePictures();
}

void TdxFader::StopFading(TObject* AObject, bool /*Immediately*/) {
  // Deleting is enough, since the destructor takes the element out of the list.
  if (TdxFadingElement* element = Find(AObject)) delete element;
}

void TdxFader::DetachElement(TdxFadingElement* Element) {
  FElements.Remove(Element);
  TrimAndSchedule();
}

void TdxFader::TimerTick(TObject*) {
  // A repaint may stop or start fades: the index is brought back within the list at every step.
  for (int i = FElements.Count() - 1; i >= 0; --i) {
    // On an emptied list this gives -1, hence the check that follows.
    i = std::min(i, FElements.Count() - 1);
    if (i < 0) break;
    FElements.ElementAt(i)->Step();
  }
}

// Deleting an element re-enters this method through DetachElement, which is also what shortens the
// list and ends the loop. With 10 running, an eleventh pushes out the oldest, which jumps to its
// final look.
void TdxFader::TrimAndSchedule() {
  while (FElements.Count() > FMaxSimultaneousElements) delete FElements.ElementAt(0);
  FTimer->SetEnabled(FElements.Count() > 0);
}

// ---- TdxFadingObjectHelper -----------------------------------------------------------------

TdxFadingObjectHelper::~TdxFadingObjectHelper() {
  // The element still calls back into this helper while it is deleted. Virtual calls now resolve
  // to this class, so the empty RepaintOwner runs and not the override of an object already partly
  // destroyed.
  if (auto* element = dynamic_cast<TdxFadingElement*>(FElementData)) element->Fader()->StopFading(this, true);
}

bool TdxFadingObjectHelper::DrawFadingImage(win::HDC DC, const win::RECT& R) {
  return FElementData && FElementData->DrawWorkImage(DC, R);
}

// ---- unit start-up -------------------------------------------------------------------------

void FadingUnitStartup() {
  // A repeated call keeps the existing fader and its running fades.
  if (!FaderInstance) FaderInstance = new TdxFader();
}

void FadingUnitShutdown() { FreeAndNil(FaderInstance); }
