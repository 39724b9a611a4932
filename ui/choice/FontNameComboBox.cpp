/*
 * Implements the font-name combo box: its properties, drop-down list, preview panel and editor.
 * The properties start a loader thread; until its list arrives, values show a loading text and a
 * requested font name waits in the editor. Recently used fonts are kept twice, in their own
 * collection and as extra rows at the head of Items, and both must change together because
 * drawing, measuring and selection use the recent count as a row boundary. Accepting a choice in
 * the editor updates those recents. Unit startup loads the type icons and registers the classes;
 * shutdown first waits for the remaining loaders.
 */
#include "ui/choice/FontNameComboBox.h"

#include <algorithm>
#include <memory>

#include "platform/classes/StdCtrls.h"
#include "platform/classes/SysUtils.h"
#include "platform/classes/Thread.h"
#include "platform/win/Window.h"
#include "ui/choice/ExtEditStrings.h"
#include "ui/choice/ExtEditUtils.h"
#include "ui/controls/EditUtils.h"
#include "ui/foundation/core/Component.h"
#include "ui/foundation/core/ScopeGuards.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/graphics/DrawingRoutines.h"

using namespace win;

namespace {

// Startups nest: only the first one registers and loads, and only the matching last shutdown
// undoes it. After two startups and one shutdown the count is 1 and everything stays in place.
int gFontNameComboBoxUnitStarts = 0;
// Freed by the unit's shutdown, never by the exit of a program that ends without it: the drawing
// layer may be gone by then.
TBitmap* gTTFGlyph = nullptr;
TBitmap* gNonTTFGlyph = nullptr;

// The smart pointer frees the bitmap if loading throws. On success the caller owns the result; the
// two globals hold theirs until the unit's shutdown deletes them.
TBitmap* LoadGlyph(const char* Name) {
  auto glyph = std::make_unique<TBitmap>();
  glyph->LoadFromResourceName(GetModuleHandle(nullptr), Name);
  glyph->SetTransparent(true);
  return glyph.release();
}

// Null before the unit's startup and after its shutdown, so callers test the result and leave the
// icon out.
TBitmap* TypeGlyph(bool TrueType) { return TrueType ? gTTFGlyph : gNonTTFGlyph; }

// The flags travel as an integer inside the row's object pointer, which must therefore never be
// dereferenced or freed. Index has to be an existing row; the callers check that first.
int FlagsAt(TStrings* Items, int Index) { return FontFlagsOfObject(Items->Objects(Index)); }

}  // namespace

// ---- TcxFontPreview --------------------------------------------------------------------------------------------

void TcxFontPreview::DeclareProperties(TPropTable& t) {
  using F = TcxFontPreview;
  t.Add("Alignment", &F::Alignment, &F::SetAlignment).SetDefault(taCenter);
  t.Add("Color", &F::Color, &F::SetColor).SetDefault(clWindow);
  t.Add("FontStyle", &F::FontStyle, &F::SetFontStyle).SetDefault(TFontStyles{});
  t.Add("PreviewText", &F::PreviewText, &F::SetPreviewText);
  t.Add("PreviewType", &F::PreviewType, &F::SetPreviewType).SetDefault(cxfpFontName);
  t.Add("ShowButtons", &F::ShowButtons, &F::SetShowButtons).SetDefault(true);
  t.Add("ShowEndEllipsis", &F::ShowEndEllipsis, &F::SetShowEndEllipsis).SetDefault(true);
  t.Add("Visible", &F::Visible, &F::SetVisible).SetDefault(true);
  t.Add("WordWrap", &F::WordWrap, &F::SetWordWrap).SetDefault(false);
  t.Add("OnButtonClick", &F::OnButtonClick);
}

void TcxFontPreview::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxFontPreview*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // While the update count is above zero, Changed only notes that something happened, so copying
  // the whole set ends in a single OnChanged at EndUpdate.
  BeginUpdate();
  SetAlignment(source->FAlignment);
  SetColor(source->FColor);
  SetFontStyle(source->FFontStyle);
  SetPreviewText(source->FPreviewText);
  SetPreviewType(source->FPreviewType);
  SetShowButtons(source->FShowButtons);
  SetShowEndEllipsis(source->FShowEndEllipsis);
  SetVisible(source->FVisible);
  SetWordWrap(source->FWordWrap);
  OnButtonClick = source->OnButtonClick;
  EndUpdate();
}

void TcxFontPreview::EndUpdate() {
  // A surplus call leaves the count at 0. With two nested updates and one change, the first
  // EndUpdate lowers the count to 1 and stays silent; the second reaches 0 and announces the
  // change.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FChangePending) Changed();
}

void TcxFontPreview::Changed() {
  if (FUpdateCount > 0) {
    FChangePending = true;
    return;
  }
  // Cleared before the handler runs, so an update that the handler opens and closes without
  // changing anything does not announce the old change again.
  FChangePending = false;
  if (!FDestroying && OnChanged) OnChanged();
}

// ---- TFontPreviewPanel -------------------------------------------------------------------------------------------

TFontPreviewPanel::TFontPreviewPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 100, 40);
  SetColor(clWindow);
  static const char* const kCaptions[] = {"B", "I", "U", "S"};
  for (int i = 0; i < 4; ++i) {
    auto* button = new TcxFontPanelButton(this);
    button->SetCaption(kCaptions[i]);
    // The tag is the index into the style order bold, italic, underline, strikeout. The captions
    // here, the arrays in SetFontStyles and ToggleFontStyle and the cast to TcxFontButtonType all
    // rely on that one order.
    button->SetTag(i);
    button->Font()->SetName("Arial");
    button->Font()->SetSize(8);
    button->SetTabStop(false);
    button->OnClick = [this](TObject* Sender) { ToggleFontStyle(Sender); };
    button->SetParent(this);
    FButtons[i] = button;
  }
}

void TFontPreviewPanel::SetPreviewFontName(const String& Value) {
  if (Value == FFontName) return;
  // Stored even while redrawing is locked; SetRedrawLocked(false) then repaints once for all the
  // changes made in between.
  FFontName = Value;
  if (!FRedrawLocked) Invalidate();
}

void TFontPreviewPanel::SetFontStyles(TFontStyles Value) {
  // Only the panel and its buttons change here. Writing the styles back to the preview settings is
  // left to ToggleFontStyle, so PrepareListBoxHook can load them from there without causing a
  // change notice.
  FFontStyles = Value;
  const TFontStyle styles[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
  for (int i = 0; i < 4; ++i) {
    const bool on = Value.Contains(styles[i]);
    // The buttons keep no pressed state of their own: an active style shows as a mixed background
    // colour and a bold caption, both derived from FFontStyles each time.
    FButtons[i]->Colors()->SetNormal(on ? HotTrackMixColor() : clDefault);
    FButtons[i]->Font()->SetStyle(on ? TFontStyles{fsBold} : TFontStyles{});
  }
  if (!FRedrawLocked) Invalidate();
}

void TFontPreviewPanel::SetShowButtons(bool Value) {
  FShowButtons = Value;
  for (TcxFontPanelButton* button : FButtons) button->SetVisible(Value);
}

void TFontPreviewPanel::SetRedrawLocked(bool Value) {
  FRedrawLocked = Value;
  // Unlocking always repaints, even when nothing changed meanwhile, because the skipped repaints
  // are not recorded.
  if (!Value) Invalidate();
}

void TFontPreviewPanel::ArrangeButtons() {
  TCanvas* canvas = Canvas();
  // The canvas keeps the face and size that the last Paint chose for the preview text, so the
  // button font is set again before measuring; otherwise the button size would follow the
  // previewed font.
  canvas->Font()->SetName("Arial");
  canvas->Font()->SetSize(8);
  canvas->Font()->SetStyle(TFontStyles{});
  const int width = canvas->TextWidth("B") + 8;
  const int height = canvas->TextHeight("B") + 2;
  int right = ClientWidth() - 1;
  // Placed from the right edge leftwards, last button first, so they read B, I, U, S. With a
  // client width of 200 and buttons 15 wide, right starts at 199 and the left edges are 184, 169,
  // 154 and 139.
  for (int i = 3; i >= 0; --i) {
    FButtons[i]->SetBounds(right - width, ClientHeight() - 2 - height, width, height);
    right -= width;
  }
}

unsigned TFontPreviewPanel::TextFlags() const {
  // Measuring and drawing share these flags, so AdjustFontToText sizes the text under the same
  // line breaking that Paint uses. DT_NOPREFIX shows an ampersand as it is, and DT_VCENTER takes
  // effect only together with DT_SINGLELINE.
  unsigned flags = DT_NOPREFIX | DT_VCENTER;
  flags |= FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
  if (FEndEllipsis) flags |= DT_END_ELLIPSIS;
  flags |= FWordWrap ? DT_WORDBREAK : DT_SINGLELINE;
  return flags;
}

void TFontPreviewPanel::AdjustFontToText(const TRect& R) {
  // Works on the canvas font itself and leaves the chosen size there for Paint. Starting at 8 it
  // grows one point per pass: if 14 still fits and 15 does not, it goes back to 14. It never goes
  // below 8, so a long text can still overflow, and a blank caption stays at 8.
  TFont* font = Canvas()->Font();
  font->SetName(FFontName.empty() ? String("Arial") : FFontName);
  font->SetSize(8);
  font->SetStyle(CurrentFontStyles());
  const String caption = Caption();
  if (Trim(caption).empty()) return;
  RECT calc{R.Left, R.Top, R.Right - 1, R.Top + 1};
  // A rectangle with right and bottom at -1 matches no real measurement, so the first pass cannot
  // be taken for an unchanged one.
  RECT previous{0, 0, -1, -1};
  while (calc.bottom - calc.top <= HeightOfRect(R) && calc.right - calc.left <= WidthOfRect(R)) {
    // DrawText goes straight to the device context, so the canvas must first have a valid handle
    // with the current font selected; without this the previous size would be measured.
    Canvas()->RequiredState(TCanvasState{csHandleValid, csFontValid});
    DrawText(Canvas()->Handle(), caption.c_str(), static_cast<int>(caption.size()), &calc,
             TextFlags() | DT_CALCRECT | DT_NOPREFIX);
    const bool fits = calc.bottom - calc.top <= HeightOfRect(R) && calc.right - calc.left <= WidthOfRect(R);
    // A face whose sizes all measure alike would grow for ever: a step that changes nothing ends it.
    const bool unchanged = calc.left == previous.left && calc.top == previous.top && calc.right == previous.right &&
                           calc.bottom == previous.bottom;
    if (!fits || unchanged) {
      // Only an overflow takes the last step back. When the measurement merely stopped changing,
      // the size just tried is kept because it fits.
      if (!fits && font->Size() > 8) font->SetSize(font->Size() - 1);
      break;
    }
    previous = calc;
    font->SetSize(font->Size() + 1);
  }
}

void TFontPreviewPanel::Paint() {
  TCanvas* canvas = Canvas();
  TRect r(0, 0, ClientWidth(), ClientHeight());
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(RECT{r.Left, r.Top, r.Right, r.Bottom});
  // The edges are one-pixel fills laid over the background, so they have to follow it. Each border
  // is independent; the popup, for example, asks for the bottom one only.
  canvas->Brush()->SetColor(FFrameColor);
  if (FFrameBorders.Contains(bLeft)) canvas->FillRect(RECT{r.Left, r.Top, r.Left + 1, r.Bottom});
  if (FFrameBorders.Contains(bTop)) canvas->FillRect(RECT{r.Left, r.Top, r.Right, r.Top + 1});
  if (FFrameBorders.Contains(bRight)) canvas->FillRect(RECT{r.Right - 1, r.Top, r.Right, r.Bottom});
  if (FFrameBorders.Contains(bBottom)) canvas->FillRect(RECT{r.Left, r.Bottom - 1, r.Right, r.Bottom});
  // The text stays two pixels inside on each side: a 100 by 40 panel leaves (2, 2, 98, 38), clear
  // of the frame lines.
  r = GrowRect(r, -2, -2);
  canvas->Brush()->SetStyle(bsClear);
  AdjustFontToText(r);
  const String caption = Caption();
  RECT t{r.Left, r.Top, r.Right, r.Bottom};
  canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
  SetBkMode(canvas->Handle(), TRANSPARENT);
  DrawText(canvas->Handle(), caption.c_str(), static_cast<int>(caption.size()), &t, TextFlags());
  // The brush outlives this call, so the solid style is put back for the next fill.
  canvas->Brush()->SetStyle(bsSolid);
}

void TFontPreviewPanel::ToggleFontStyle(TObject* Sender) {
  auto* button = dynamic_cast<TcxFontPanelButton*>(Sender);
  if (!button) return;
  // Clamping keeps the tag a valid index for the style array even if somebody changed it on the
  // button.
  const int tag = static_cast<int>(std::clamp<std::intptr_t>(button->Tag(), 0, 3));
  const TFontStyle styles[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
  TFontStyles flags = FFontStyles;
  if (flags.Contains(styles[tag]))
    flags -= TFontStyles{styles[tag]};
  else
    flags += TFontStyles{styles[tag]};
  SetFontStyles(flags);
  if (FPreview) {
    FPreview->SetFontStyle(flags);
    if (FPreview->OnButtonClick) FPreview->OnButtonClick(this, static_cast<TcxFontButtonType>(tag));
  }
  Invalidate();
}

// Both functions lend the unit's own bitmap: callers must not free it and must expect null outside
// the time between startup and shutdown.
TBitmap* FontComboTTFGlyph() { return gTTFGlyph; }
TBitmap* FontComboNonTTFGlyph() { return gNonTTFGlyph; }

// ---- TcxCustomFontNameComboBoxProperties -----------------------------------------------------------------

TcxCustomFontNameComboBoxProperties::TcxCustomFontNameComboBoxProperties(TPersistent* AOwner)
    : TcxCustomFontNameComboBoxProperties(AOwner, TcxCustomEditPropertiesClasses{
                                                      EditButtonsClassOf<TcxEditButtons>(),
                                                      EditPropertiesValuesClassOf<TcxTextEditPropertiesValues>()}) {}

TcxCustomFontNameComboBoxProperties::TcxCustomFontNameComboBoxProperties(
    TPersistent* AOwner, const TcxCustomEditPropertiesClasses& Classes)
    : TcxCustomComboBoxProperties(AOwner, Classes) {
  Construct();
}

void TcxCustomFontNameComboBoxProperties::Construct() {
  SetDropDownListStyle(lsFixedList);
  // The recent list and the preview exist before loading starts. Their callbacks capture this
  // object, which is why the destructor clears them first.
  FRecentFontList = std::make_unique<TcxMRUFontNameItems>(this);
  FRecentFontList->OnOwnerChanged = [this] { SignalChanged(); };
  FFontPreview = std::make_unique<TcxFontPreview>(this);
  FFontPreview->OnChanged = [this] { SignalChanged(); };
  StartFontLoading();
}

TcxCustomFontNameComboBoxProperties::~TcxCustomFontNameComboBoxProperties() {
  // Silences the members before they are destroyed, so their teardown cannot signal a change on a
  // half-destroyed object. The loader is only detached and told to stop; the destructor does not
  // wait for it.
  FRecentFontList->OnOwnerChanged = nullptr;
  FFontPreview->OnChanged = nullptr;
  StopFontLoader();
}

void TcxCustomFontNameComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomFontNameComboBoxProperties*>(Source);
  if (!source || source == this) {
    TcxCustomComboBoxProperties::Assign(Source);
    return;
  }
  // Holds one update open over all the setters below, each of which may signal a change of its
  // own.
  TcxEditPropertiesUpdate update(this);
  TcxCustomComboBoxProperties::Assign(Source);
  SetUseOwnFont(source->FUseOwnFont);
  // Different font types clear the recent list and start a new loading, so the recent list has to
  // be copied after this, at the very end.
  SetFontTypes(source->FFontTypes);
  SetShowFontTypeIcon(source->FShowFontTypeIcon);
  SetFontPreview(source->FFontPreview.get());
  // Runs before the handlers are copied, so fonts trimmed by a lower limit are reported to this
  // object's previous OnDeletedMRUFont.
  SetMaxMRUFonts(source->FMaxMRUFonts);
  OnAddedMRUFont = source->OnAddedMRUFont;
  OnMovedMRUFont = source->OnMovedMRUFont;
  OnDeletedMRUFont = source->OnDeletedMRUFont;
  OnLoadFontComplete = source->OnLoadFontComplete;
  FRecentFontList->Assign(source->FRecentFontList.get());
}

void TcxCustomFontNameComboBoxProperties::AssignItemsFrom(TcxCustomEditProperties* Source) {
  // The copy runs from this object into the argument, whatever the parameter is called. It takes
  // rows and recents together, which keeps the head rows matching the recent list, and does
  // nothing while the fonts are still loading.
  auto* target = dynamic_cast<TcxCustomFontNameComboBoxProperties*>(Source);
  if (!target || !FFontsReady) return;
  target->Items()->Assign(Items());
  target->FRecentFontList->Assign(FRecentFontList.get());
}

void TcxCustomFontNameComboBoxProperties::SetFontPreview(TcxFontPreview* Value) {
  FFontPreview->Assign(Value);
  SignalChanged();
}

void TcxCustomFontNameComboBoxProperties::SetFontTypes(TcxFontTypes Value) {
  if (Value == FFontTypes) return;
  FFontTypes = Value;
  // The reload replaces every row, including the recent ones at the head. Clearing the collection
  // brings the recent count to 0, in step with a fresh list that has no head rows.
  FRecentFontList->Clear();
  StartFontLoading();
  SignalChanged();
}

void TcxCustomFontNameComboBoxProperties::SetMaxMRUFonts(int Value) {
  // Limits outside 0 to 255 are pulled in: 300 becomes 255 and -5 becomes 0, which switches the
  // recents off.
  Value = std::clamp(Value, 0, 255);
  if (Value == FMaxMRUFonts) return;
  const bool lowered = Value < FMaxMRUFonts;
  FMaxMRUFonts = Value;
  // A higher limit removes no row, so nothing has to be trimmed or signalled; only a lower one
  // goes on.
  if (!lowered) return;
  TrimMRUFonts();
  SignalChanged();
}

void TcxCustomFontNameComboBoxProperties::SetShowFontTypeIcon(TcxShowFontIconTypes Value) {
  if (Value == FShowFontTypeIcon) return;
  FShowFontTypeIcon = Value;
  SignalChanged();
}

void TcxCustomFontNameComboBoxProperties::SetUseOwnFont(bool Value) {
  if (Value == FUseOwnFont) return;
  FUseOwnFont = Value;
  SignalChanged();
}

// ---- loading ------------------------------------------------------------------------------------------------

void TcxCustomFontNameComboBoxProperties::StartFontLoading() {
  if (!FFontsReady || FLoader) {
    // A loader still at work was started for the old types. It is cut off first, so its late
    // result cannot overwrite the list of the new one.
    if (FLoader) FLoader->OnCompleted = nullptr;
    StopFontLoader();
  }
  FFontsReady = false;
  // Held without ownership, because the loader frees itself. The pointer is valid only until
  // OnDestroy, where LoaderGone clears it.
  FLoader = new TcxFontLoader(FFontTypes);
  FLoader->OnCompleted = [this](TObject* Sender) { FontsLoaded(Sender); };
  FLoader->OnDestroy = [this](TObject* Sender) { LoaderGone(Sender); };
  // Started last: the thread is created suspended so that both handlers are in place before it can
  // finish.
  FLoader->Start();
}

void TcxCustomFontNameComboBoxProperties::StopFontLoader() {
  if (!FLoader) return;
  // The loader frees itself; with its handlers cleared it reaches nobody here.
  FLoader->OnCompleted = nullptr;
  FLoader->OnDestroy = nullptr;
  FLoader->Terminate();
  FLoader = nullptr;
}

void TcxCustomFontNameComboBoxProperties::FontsLoaded(TObject* Sender) {
  // Called by the loader through a synchronized call, while its list still exists. The names are
  // copied, since the loader frees its own list right afterwards. A sender of another class leaves
  // the list empty.
  auto* loader = dynamic_cast<TcxFontLoader*>(Sender);
  TStringList* items = Items();
  items->BeginUpdate();
  try {
    items->Clear();
    if (loader) items->Assign(loader->EnumeratedFonts());
  } catch (...) {
    items->EndUpdate();
    throw;
  }
  items->EndUpdate();
  // Set before the callbacks, because they look names up: while it is false, ResolveFontValue
  // answers -1 and the loading text for everything. The editor's internal handler runs first, so a
  // waiting font name is applied before OnLoadFontComplete.
  FFontsReady = true;
  if (FontsLoadedInternally) FontsLoadedInternally(this);
  if (OnLoadFontComplete) OnLoadFontComplete(this);
  SignalChanged();
}

void TcxCustomFontNameComboBoxProperties::LoaderGone(TObject*) {
  // The loader's last call before it disappears. The pointer must be dropped here, or a later
  // StopFontLoader would write to a freed thread object.
  if (FLoader) {
    FLoader->OnCompleted = nullptr;
    FLoader->OnDestroy = nullptr;
  }
  FLoader = nullptr;
  FFontsReady = true;
}

void TcxCustomFontNameComboBoxProperties::ResolveFontValue(const Variant& Value, int& Index, String& Text) {
  if (!FFontsReady) {
    Index = -1;
    Text = GetLocalizedResString(scxLoadingFonts);
  } else {
    // The text comes from the row found, so the list's spelling is shown rather than the value's.
    // A null, empty or unlisted value gives -1 and an empty text.
    Index = VarIsNull(Value) || VarIsEmpty(Value) ? -1 : Items()->IndexOf(VarToStr(Value));
    Text = Index >= 0 ? Items()->Strings(Index) : String();
  }
  ConvertDisplayText(Text);
}

bool TcxCustomFontNameComboBoxProperties::EditValuesEqual(const Variant& V1, const Variant& V2) {
  int index1 = -1, index2 = -1;
  String text;
  ResolveFontValue(V1, index1, text);
  ResolveFontValue(V2, index2, text);
  // Compares rows, not the values themselves. Values without a row all resolve to -1 and so count
  // as equal, as do any two values while the fonts are loading.
  return index1 == index2;
}

bool TcxCustomFontNameComboBoxProperties::FindLookupText(const String& Text) {
  // Until the list is there it cannot refute a text, so every text is accepted while loading.
  return !FFontsReady || TcxCustomComboBoxProperties::FindLookupText(Text);
}

// ---- MRU ------------------------------------------------------------------------------------------------------

int TcxCustomFontNameComboBoxProperties::AddMRUFont(const String& AFontName) {
  // Answers 0 when the font is not listed, 1 when nothing had to move, 2 when a known recent moved
  // to the top and 3 when a new one was added. With recents switched off the answer is 1, even for
  // an unknown name.
  if (FMaxMRUFonts == 0) return 1;
  TStringList* items = Items();
  // Finds the first row with the name. A recent font has its head copy before its row in the
  // sorted part, so for such a font this is the index of the copy.
  const int i = items->IndexOf(AFontName);
  if (i < 0) return 0;
  if (TcxMRUFontNameItem* known = FRecentFontList->FindFontName(items->Strings(i))) {
    const int m = MRUCount();
    if (i > 0 && i < m) {
      // Row k of Items and entry k of the recent list must name the same font, so both move. With
      // Verdana and Arial as recents, adding Arial finds row 1 of 2, moves it to 0 in both lists
      // and answers 2.
      items->Move(i, 0);
      FRecentFontList->MoveFontName(known->Index(), 0);
      if (OnMovedMRUFont) OnMovedMRUFont(this);
      return 2;
    }
    return 1;
  }
  const String name = items->Strings(i);
  {
    TcxEditPropertiesUpdate update(this);
    FRecentFontList->InsertFontName(0, name);
    // The original row stays in the sorted part; only a copy with the same flags goes to the head.
    // Objects(i) is read before the insertion shifts the row: a font at row 40 gets its copy at 0
    // and moves to 41.
    items->InsertObject(0, name, items->Objects(i));
    // Trimming follows the insertion, so the oldest entry gives way: with a limit of 10 and 10
    // recents, the new one makes 11 and the entry at index 10 is dropped. Its OnDeletedMRUFont
    // therefore fires before OnAddedMRUFont.
    TrimMRUFonts();
  }
  if (OnAddedMRUFont) OnAddedMRUFont(this);
  return 3;
}

int TcxCustomFontNameComboBoxProperties::DeleteMRUFont(const String& AFontName) {
  TStringList* items = Items();
  const int i = items->IndexOf(AFontName);
  if (i < 0) return 0;
  TcxMRUFontNameItem* known = FRecentFontList->FindFontName(items->Strings(i));
  if (!known) return 0;
  // Copied before the deletions, because the handler needs the name after both entries are gone.
  // Row i is the head copy, so the font itself stays in the sorted part of the list. The answer is
  // 4, or 0 when the name is not a recent font.
  const String name = items->Strings(i);
  FRecentFontList->Delete(known->Index());
  items->Delete(i);
  if (OnDeletedMRUFont) OnDeletedMRUFont(this, name);
  return 4;
}

void TcxCustomFontNameComboBoxProperties::TrimMRUFonts() {
  TcxEditPropertiesUpdate update(this);
  TStringList* items = Items();
  // Runs from the end so that a deletion does not shift the entries still to be visited. With five
  // recents and a limit of 3 it removes index 4, then 3. Items can be shorter than the recent
  // list, hence the range check on the row.
  for (int i = MRUCount() - 1; i >= FMaxMRUFonts; --i) {
    const String name = FRecentFontList->Items(i)->FontName();
    FRecentFontList->Delete(i);
    if (i < items->Count()) items->Delete(i);
    if (OnDeletedMRUFont) OnDeletedMRUFont(this, name);
  }
}

// ---- classes --------------------------------------------------------------------------------------------------

TClass TcxCustomFontNameComboBoxProperties::EditClass() { return TcxFontNameComboBox::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomFontNameComboBoxProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomFontNameComboBoxViewData>();
}

TcxContainerViewInfoClass TcxCustomFontNameComboBoxProperties::ViewInfoClass() {
  return ContainerViewInfoClassOf<TcxCustomFontNameComboBoxViewInfo>();
}

TClass TcxCustomFontNameComboBoxProperties::LookupDataClass() { return TcxFontNameComboBoxLookupData::StaticClass(); }

void TcxFontNameComboBoxProperties::DeclareProperties(TPropTable& t) {
  using P = TcxFontNameComboBoxProperties;
  t.Add("Alignment", &P::Alignment, &P::SetAlignment).Stored(&P::IsAlignmentStored);
  t.Add("AssignedValues", &P::TextAssignedValues, &P::SetTextAssignedValues);
  t.Add("BeepOnError", &P::BeepOnError, &P::SetBeepOnError).SetDefault(false);
  t.Add("ButtonGlyph", &P::ButtonGlyphValue, &P::SetButtonGlyph).Stored(&P::ButtonGlyphStored);
  t.Add("CharCase", &P::CharCase, &P::SetCharCase).SetDefault(ecNormal);
  t.Add("ClearKey", &P::ClearKey, &P::SetClearKey).SetDefault(0);
  t.Add("DropDownAutoWidth", &P::DropDownAutoWidth, &P::SetDropDownAutoWidth).SetDefault(true);
  t.Add("DropDownRows", &P::DropDownRows, &P::SetDropDownRows).SetDefault(8);
  t.Add("DropDownSizeable", &P::DropDownSizeable, &P::SetDropDownSizeable).SetDefault(false);
  t.Add("DropDownWidth", &P::DropDownWidth, &P::SetDropDownWidth).SetDefault(0);
  t.Add("FontPreview", &P::FontPreview, &P::SetFontPreview);
  t.Add("FontTypes", &P::FontTypes, &P::SetFontTypes).SetDefault(AllFontTypes());
  t.Add("HideSelection", &P::HideSelection, &P::SetHideSelection).SetDefault(true);
  t.Add("ImeMode", &P::ImeMode, &P::SetImeMode).SetDefault(imDontCare);
  t.Add("ImeName", &P::ImeName, &P::SetImeName);
  t.Add("ImmediateDropDown", &P::ImmediateDropDown, &P::SetImmediateDropDown).SetDefault(true);
  t.Add("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).SetDefault(false);
  t.Add("ImmediateUpdateText", &P::ImmediateUpdateText, &P::SetImmediateUpdateText).SetDefault(false);
  t.Add("ItemHeight", &P::ItemHeight, &P::SetItemHeight).SetDefault(0);
  t.Add("MaxMRUFonts", &P::MaxMRUFonts, &P::SetMaxMRUFonts).SetDefault(10);
  t.Add("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).SetDefault(false);
  t.Add("PopupAlignment", &P::PopupAlignment, &P::SetPopupAlignment).SetDefault(taLeftJustify);
  t.Add("PostPopupValueOnTab", &P::PostPopupValueOnTab, &P::SetPostPopupValueOnTab).SetDefault(false);
  // Whether ReadOnly is stored is decided by IsReadOnlyStored alone, without a fixed default to
  // compare with.
  t.Add("ReadOnly", &P::ReadOnly, &P::SetReadOnly).NoDefault().Stored(&P::IsReadOnlyStored);
  t.Add("ShowFontTypeIcon", &P::ShowFontTypeIcon, &P::SetShowFontTypeIcon)
      .SetDefault(TcxShowFontIconTypes{ftiShowInCombo, ftiShowInList});
  t.Add("UseOwnFont", &P::UseOwnFont, &P::SetUseOwnFont).SetDefault(false);
  t.Add("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).SetDefault(true);
  t.Add("OnAddedMRUFont", &P::OnAddedMRUFont);
  t.Add("OnChange", &P::OnChange);
  t.Add("OnCloseUp", &P::OnCloseUp);
  t.Add("OnDeletedMRUFont", &P::OnDeletedMRUFont);
  t.Add("OnDrawItem", &P::OnDrawItem);
  t.Add("OnEditValueChanged", &P::OnEditValueChanged);
  t.Add("OnInitPopup", &P::OnInitPopup);
  t.Add("OnLoadFontComplete", &P::OnLoadFontComplete);
  t.Add("OnMeasureItem", &P::OnMeasureItem);
  t.Add("OnMovedMRUFont", &P::OnMovedMRUFont);
  t.Add("OnNewLookupDisplayText", &P::OnNewLookupDisplayText);
  t.Add("OnPopup", &P::OnPopup);
  t.Add("OnValidate", &P::OnValidate);
}

// ---- view data and view info ------------------------------------------------------------------------------------

void TcxCustomFontNameComboBoxViewData::CalculateLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                        int AButton, TShiftState AShift,
                                                        TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The inherited pass comes first, because the icon is placed inside the ClientRect it computes
  // and the TextRect it sets is then narrowed.
  TcxCustomDropDownEditViewData::CalculateLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // A bound of cxMaxEditBound means there is no real area to centre the icon in, so the inherited
  // layout stands.
  if (ABounds.Right == cxMaxEditBound || ABounds.Bottom == cxMaxEditBound) return;
  auto* info = static_cast<TcxCustomFontNameComboBoxViewInfo*>(AViewInfo);
  info->ShowFontTypeIcon = FontProperties()->ShowFontTypeIcon();
  TBitmap* glyph = FontComboTTFGlyph();
  if (info->ShowFontTypeIcon.Contains(ftiShowInCombo) && glyph) {
    const TRect& client = info->ClientRect;
    const int left = client.Left + (IsInplace ? 3 : 4);
    // Centred in the client height: 21 high with a 12 by 12 icon gives an offset of 4. At the
    // offset of 4 outside a grid the icon then ends at 16 and the text starts at 22. The room is
    // kept even when no font is selected and PaintBody draws no icon.
    const int top = client.Top + (HeightOfRect(client) - glyph->Height()) / 2;
    info->ImageRect = TRect(left, top, left + glyph->Width(), top + glyph->Height());
    info->TextRect.Left = info->ImageRect.Right + 6;
  } else {
    // Emptied, so that no rectangle from an earlier layout remains when the icon is switched off.
    info->ImageRect = TRect();
  }
  if (!IsInplace) info->SelectionBar = false;
}

void TcxCustomFontNameComboBoxViewData::PrepareDisplayValue(TcxCanvas* ACanvas, const Variant& Value,
                                                            TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomDropDownEditViewData::PrepareDisplayValue(ACanvas, Value, AViewInfo);
  // Runs after the inherited step, so its text is replaced by the listed font name or the loading
  // text.
  ValueToDisplayText(Value, static_cast<TcxCustomTextEditViewInfo*>(AViewInfo));
}

void TcxCustomFontNameComboBoxViewData::ValueToDisplayText(const Variant& Value,
                                                           TcxCustomTextEditViewInfo* AViewInfo) {
  // The cast relies on ViewInfoClass naming this view info class; a descendant that supplies
  // another one has to derive it from this class.
  auto* info = static_cast<TcxCustomFontNameComboBoxViewInfo*>(AViewInfo);
  FontProperties()->ResolveFontValue(Value, info->CurrentIndex, info->Text);
  // Only the text is dropped in preview mode; the index stays, so the font type icon can still be
  // painted.
  if (PreviewMode) info->Text.clear();
  // The index is tested first, because FlagsAt must not be asked for row -1.
  info->IsTrueType = info->CurrentIndex >= 0 &&
                     FontTypesFromFlags(FlagsAt(FontProperties()->Items(), info->CurrentIndex)).Contains(cxftTTF);
}

TSize TcxCustomFontNameComboBoxViewData::ContentSizeForValue(TcxCanvas* ACanvas, const Variant& Value,
                                                             const TcxEditSizeProperties& Request) {
  TSize size = TcxCustomDropDownEditViewData::ContentSizeForValue(ACanvas, Value, Request);
  int index = -1;
  String text;
  FontProperties()->ResolveFontValue(Value, index, text);
  // Only a listed font asks for the extra width: a 12-pixel icon adds 16. Unlisted values and the
  // loading text keep the inherited size.
  if (index >= 0 && FontProperties()->ShowFontTypeIcon().Contains(ftiShowInCombo) && FontComboTTFGlyph())
    size.cx += FontComboTTFGlyph()->Width() + 4;
  return size;
}

void TcxCustomFontNameComboBoxViewInfo::ShiftBy(int DX, int DY) {
  TcxCustomTextEditViewInfo::ShiftBy(DX, DY);
  // The icon has its own rectangle beside the inherited ones and would stay behind if it were not
  // shifted with them.
  ImageRect = ShiftRect(ImageRect, DX, DY, true);
}

void TcxCustomFontNameComboBoxViewInfo::PaintBody(TcxCanvas* ACanvas) {
  TcxCustomTextEditViewInfo::PaintBody(ACanvas);
  // A value without a row has no type to show. Either icon is drawn at the one place that the
  // layout computed from the TrueType icon's size.
  if (CurrentIndex < 0 || !ShowFontTypeIcon.Contains(ftiShowInCombo)) return;
  if (TBitmap* glyph = TypeGlyph(IsTrueType))
    DrawGlyphOnCanvas(ACanvas, ImageRect.Left, ImageRect.Top, nullptr, clNone, Enabled, glyph);
}

// ---- the list box -----------------------------------------------------------------------------------------------

TcxCustomFontNameComboBoxProperties* TcxFontNameComboBoxListBox::FontProperties() {
  TcxCustomComboBox* combo = OwnerComboBox();
  // Null without an owner combo box or with properties of another class; the list box methods then
  // use the inherited behaviour.
  return combo ? dynamic_cast<TcxCustomFontNameComboBoxProperties*>(combo->ActiveProperties()) : nullptr;
}

int TcxFontNameComboBoxListBox::ItemHeightAt(int Index) {
  TcxCustomFontNameComboBoxProperties* p = FontProperties();
  if (!p) return TcxCustomComboBoxListBox::ItemHeightAt(Index);
  // A positive ItemHeight wins. Otherwise the inherited height grows by 4 for rows drawn in their
  // own font, or gives way to the icon's height plus 4 when the icon is at least as high: 13 with
  // a 16-pixel icon becomes 20.
  int height = p->ItemHeight();
  if (height <= 0) {
    height = TcxCustomEditListBox::ItemHeightAt(-1);
    TBitmap* glyph = FontComboTTFGlyph();
    if (p->UseOwnFont())
      height += 4;
    else if (glyph && glyph->Height() >= height)
      height = glyph->Height() + 4;
  }
  TcxCustomComboBox* combo = OwnerComboBox();
  if (Index >= 0 && combo && combo->HasMeasureItemHandler()) combo->FireMeasureItem(Index, ListCanvas(), height);
  // Added after the handler has had its say, so the separator gets its three pixels whatever
  // height it chose. Without recents MRUCount() - 1 is -1, which the first test rules out.
  if (Index >= 0 && Index == p->MRUCount() - 1) height += 3;
  return height;
}

int TcxFontNameComboBoxListBox::ItemWidthAt(int Index) {
  TcxCustomFontNameComboBoxProperties* p = FontProperties();
  if (!p || !p->UseOwnFont() || Index < 0 || Index >= p->Items()->Count())
    return TcxCustomComboBoxListBox::ItemWidthAt(Index);
  TFont* font = Canvas()->Font();
  const String savedName = font->Name();
  const TFontCharset savedCharset = font->Charset();
  const String name = p->Items()->Strings(Index);
  int width = 0;
  // Mirrors DrawItem, which writes a symbol font's name twice: with 55 pixels in Arial and 60 in
  // the face itself, the width is 55 + 4 + 60 = 119. A change to the gap must be made in both
  // places.
  if (FlagsAt(p->Items(), Index) & cxffSymbol) {
    font->SetName("Arial");
    width = Canvas()->TextWidth(name) + 4;
    font->SetName(name);
    font->SetCharset(SYMBOL_CHARSET);
    width += Canvas()->TextWidth(name);
  } else {
    font->SetName(name);
    width = Canvas()->TextWidth(name);
  }
  // Only name and character set were changed on the shared canvas font. Without putting them back,
  // later rows would be measured or drawn in this row's face.
  font->SetName(savedName);
  font->SetCharset(savedCharset);
  return width;
}

void TcxFontNameComboBoxListBox::DrawItem(int Index, RECT Rect, TOwnerDrawState State) {
  TRect r(Rect.left, Rect.top, Rect.right, Rect.bottom);
  // A custom drawing that reports success replaces everything below, including the icon and the
  // separator.
  if (CustomDrawItem(Index, r, State)) return;
  TcxCustomFontNameComboBoxProperties* p = FontProperties();
  if (!p || Index < 0 || Index >= p->Items()->Count()) {
    TcxCustomComboBoxListBox::DrawItem(Index, Rect, State);
    return;
  }
  TCanvas* canvas = Canvas();
  // Fills the whole row before r is shortened, so the strip that holds the separator gets the
  // row's background too.
  canvas->FillRect(Rect);
  const bool lastMRU = Index == p->MRUCount() - 1;
  // The icon and the text are centred above the separator strip; the separator itself later uses
  // the full Rect.
  if (lastMRU) r.Bottom -= 3;
  const int flags = FlagsAt(p->Items(), Index);
  int textLeft = r.Left + 2;
  if (p->ShowFontTypeIcon().Contains(ftiShowInList))
    if (TBitmap* glyph = TypeGlyph(FontTypesFromFlags(flags).Contains(cxftTTF))) {
      const int top = r.Top + (HeightOfRect(r) - glyph->Height()) / 2;
      DrawGlyphOnCanvas(ListCanvas(), r.Left + 4, top, nullptr, clNone, true, glyph);
      // Replaces the plain two-pixel indent: with r.Left at 0 and a 12-pixel icon the text starts
      // at 4 + 12 + 10 = 26.
      textLeft = r.Left + 4 + glyph->Width() + 10;
    }
  const String name = p->Items()->Strings(Index);
  unsigned textFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (BiDiMode() != bdLeftToRight) textFlags |= DT_RIGHT | DT_RTLREADING;
  RECT t{textLeft, r.Top, r.Right, r.Bottom};
  SetBkMode(canvas->Handle(), TRANSPARENT);
  TFont* font = canvas->Font();
  const String savedName = font->Name();
  const TFontCharset savedCharset = font->Charset();
  if (p->UseOwnFont() && (flags & cxffSymbol)) {
    // A symbol face cannot spell its own name: the name in Arial, then in the face itself.
    font->SetName("Arial");
    canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
    DrawText(canvas->Handle(), name.c_str(), static_cast<int>(name.size()), &t, textFlags);
    // Moves the left edge past the Arial name and a gap of 4, so the second DrawText continues
    // behind it instead of writing over it.
    t.left += canvas->TextWidth(name) + 4;
    font->SetName(name);
    font->SetCharset(SYMBOL_CHARSET);
  } else if (p->UseOwnFont()) {
    font->SetName(name);
  }
  // The font may have changed just above, so it has to be selected again before the direct
  // DrawText call.
  canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
  DrawText(canvas->Handle(), name.c_str(), static_cast<int>(name.size()), &t, textFlags);
  font->SetName(savedName);
  font->SetCharset(savedCharset);
  if (lastMRU) DrawMRUSeparator(canvas, TRect(Rect.left, Rect.top, Rect.right, Rect.bottom), State.Contains(odSelected));
}

// ---- the lookup data -------------------------------------------------------------------------------------------

void TcxFontNameComboBoxLookupData::ReselectMRUFont() {
  auto* p = dynamic_cast<TcxCustomFontNameComboBoxProperties*>(OwnerEditProperties());
  // Applies only when the selection stands below the head rows. IndexOf then finds the first row
  // with that name, so a recent font selected at row 5 of the sorted part moves to its copy, for
  // example at row 0.
  if (!p || CurrentItemKey() < p->MRUCount() || CurrentItemKey() >= p->Items()->Count()) return;
  ChangeCurrentItem(p->Items()->IndexOf(p->Items()->Strings(CurrentItemKey())));
}

TcxCustomFontNameComboBoxProperties* TcxFontNameComboBoxLookupData::FontProperties() const {
  return dynamic_cast<TcxCustomFontNameComboBoxProperties*>(OwnerEditProperties());
}

bool TcxFontNameComboBoxLookupData::PreviewShown() const {
  TcxCustomFontNameComboBoxProperties* p = FontProperties();
  return p && p->FontPreview()->Visible();
}

String TcxFontNameComboBoxLookupData::PreviewTextFor() {
  TcxCustomFontNameComboBoxProperties* p = FontProperties();
  if (!p) return String();
  switch (p->FontPreview()->PreviewType()) {
    case cxfpCustom: return p->FontPreview()->PreviewText();
    case cxfpFullAlphabet: return "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 1234567890";
    default: {
      // The row highlighted in the list goes before the stored selection, so the preview follows
      // the user through the open list. With neither in range the text is empty.
      const int key = ListItemIndex() >= 0 ? ListItemIndex() : CurrentItemKey();
      return key >= 0 && key < p->Items()->Count() ? p->Items()->Strings(key) : String();
    }
  }
}

bool TcxFontNameComboBoxLookupData::FitListToSizeHook(const TSize& Request) {
  if (!PreviewShown()) return TcxComboBoxLookupData::FitListToSizeHook(Request);
  // A height from 1 to kHeight would leave no row below the panel, so the size is refused. Larger
  // heights reach the inherited fit with the panel's share taken off.
  if (Request.cy >= 1 && Request.cy <= TFontPreviewPanel::kHeight) return false;
  return TcxComboBoxLookupData::FitListToSizeHook(TSize(Request.cx, Request.cy - TFontPreviewPanel::kHeight));
}

void TcxFontNameComboBoxLookupData::PrepareListBoxHook(TComponent* AOwner) {
  TcxComboBoxLookupData::PrepareListBoxHook(AOwner);
  TcxCustomFontNameComboBoxProperties* p = FontProperties();
  auto* popup = dynamic_cast<TWinControl*>(AOwner);
  // The panel is parented to the popup, so nothing is prepared until that window has a handle.
  if (!p || !popup || !popup->HandleAllocated()) return;
  if (!p->FontPreview()->Visible()) {
    // An existing panel is only hidden, ready for the preview to be switched on again.
    if (FPanel) FPanel->SetVisible(false);
    return;
  }
  if (!FPanel) {
    // Created once, on first need, and owned by the popup. The popup may therefore free it before
    // this object goes, and the watcher resets FPanel so that no later call uses a dead pointer.
    FPanel = new TFontPreviewPanel(AOwner);
    FPanelWatch = std::make_unique<TcxFreeNotificator>(nullptr);
    FPanelWatch->OnFreeNotification = [this](TComponent* C) {
      if (C == FPanel) FPanel = nullptr;
    };
    FPanelWatch->WatchComponent(FPanel);
  }
  TcxFontPreview* preview = p->FontPreview();
  // Gives the panel the settings object that a click on a style button writes back to.
  FPanel->SetPreview(preview);
  // Locked while the settings go in, so the setters that honour the lock leave the repainting to
  // the single one at the unlock.
  FPanel->SetRedrawLocked(true);
  FPanel->SetFrameBorders(TcxBorders{bBottom});
  FPanel->SetCaption(PreviewTextFor());
  const int key = CurrentItemKey();
  // Without a valid selection the name is empty, and AdjustFontToText then falls back to Arial.
  FPanel->SetPreviewFontName(key >= 0 && key < p->Items()->Count() ? p->Items()->Strings(key) : String());
  FPanel->SetHeight(TFontPreviewPanel::kHeight);
  FPanel->SetFontStyles(preview->FontStyle());
  FPanel->SetColor(preview->Color());
  // Ellipsis and word wrap apply only to custom text and the alphabet; a font name is kept on one
  // line and sized by AdjustFontToText.
  FPanel->SetEndEllipsis(preview->ShowEndEllipsis() && preview->PreviewType() != cxfpFontName);
  FPanel->SetAlignment(preview->Alignment());
  FPanel->SetWordWrap(preview->WordWrap() && preview->PreviewType() != cxfpFontName);
  FPanel->SetShowButtons(preview->ShowButtons());
  FPanel->SetRedrawLocked(false);
  FPanel->SetParent(popup);
  FPanel->SetVisible(true);
}

void TcxFontNameComboBoxLookupData::PlaceListBoxHook(const TRect& R) {
  if (!FPanel || !FPanel->Visible() || !PreviewShown()) {
    TcxComboBoxLookupData::PlaceListBoxHook(R);
    return;
  }
  // The panel takes the top kHeight pixels and the list the rest, so a 300-pixel area leaves it
  // 300 - kHeight. The buttons are arranged after SetBounds, because their places depend on the
  // new client size.
  FPanel->SetBounds(R.Left, R.Top, WidthOfRect(R), TFontPreviewPanel::kHeight);
  FPanel->ArrangeButtons();
  TcxComboBoxLookupData::PlaceListBoxHook(TRect(R.Left, R.Top + TFontPreviewPanel::kHeight, R.Right, R.Bottom));
}

void TcxFontNameComboBoxLookupData::TakeListSelection() {
  TcxComboBoxLookupData::TakeListSelection();
  TcxCustomFontNameComboBoxProperties* p = FontProperties();
  if (!FPanel || !p) return;
  FPanel->SetRedrawLocked(true);
  // Read after the inherited step, which takes over the list's selection. The alphabet text is the
  // same for every font, so its caption is left alone; the lock joins name and caption into one
  // repaint.
  const int key = ListItemIndex();
  if (key >= 0 && key < p->Items()->Count()) FPanel->SetPreviewFontName(p->Items()->Strings(key));
  if (p->FontPreview()->PreviewType() != cxfpFullAlphabet) FPanel->SetCaption(PreviewTextFor());
  FPanel->SetRedrawLocked(false);
}

TSize TcxFontNameComboBoxLookupData::MeasureListHook() {
  TSize size = MeasureList(0, 0);
  // The panel's height is part of the measured total, because PlaceListBoxHook takes it off the
  // top again before it places the list.
  if (PreviewShown()) size.cy += TFontPreviewPanel::kHeight;
  auto* p = dynamic_cast<TcxCustomFontNameComboBoxProperties*>(OwnerEditProperties());
  TBitmap* glyph = FontComboTTFGlyph();
  const int extra = p && glyph && p->ShowFontTypeIcon().Contains(ftiShowInCombo) ? glyph->Width() + 10 : 2;
  size.cx += extra;
  if (TcxCustomEditListBox* list = ListBox()) list->SetScrollWidth(list->ScrollWidth() + extra);
  return size;
}

// ---- the editor ---------------------------------------------------------------------------------------------------

TcxCustomFontNameComboBox::TcxCustomFontNameComboBox(TComponent* AOwner)
    : TcxCustomFontNameComboBox(AOwner, TcxCustomEditClasses{TcxCustomFontNameComboBoxProperties::StaticClass(),
                                                             TcxCustomFontNameComboBoxInnerEdit::StaticClass(),
                                                             EditDataBindingClassOf<TcxEditDataBinding>()}) {}

TcxCustomFontNameComboBox::TcxCustomFontNameComboBox(TComponent* AOwner, const TcxCustomEditClasses& Classes)
    : TcxCustomComboBox(AOwner, Classes) {
  HookFontsLoaded();
}

TcxCustomFontNameComboBox::~TcxCustomFontNameComboBox() {
  // The handler captures this editor, so it is removed before a loading that ends during teardown
  // can call it.
  if (auto* own = dynamic_cast<TcxCustomFontNameComboBoxProperties*>(Properties()))
    own->FontsLoadedInternally = nullptr;
}

void TcxCustomFontNameComboBox::HookFontsLoaded() {
  if (auto* own = dynamic_cast<TcxCustomFontNameComboBoxProperties*>(Properties()))
    own->FontsLoadedInternally = [this](TObject* Sender) { FontsLoadedInEditor(Sender); };
}

void TcxCustomFontNameComboBox::InitializeEditor() {
  TcxCustomComboBox::InitializeEditor();
  // Hooked once more after the inherited initialisation. Repeating it does no harm, since there is
  // one handler and the new one replaces the old.
  HookFontsLoaded();
}

void TcxCustomFontNameComboBox::SetFontName(const String& AFontName) {
  if (AFontName.empty()) {
    // An empty name also drops a request still waiting, so the end of loading will not bring back
    // a font that was cleared.
    FPendingFontName.clear();
    SetItemIndex(-1);
    return;
  }
  TcxCustomFontNameComboBoxProperties* p = ActiveFontProperties();
  // During loading there is no row to select, so the name is kept, and a later call replaces an
  // earlier one. Afterwards an unlisted name gives -1, which leaves nothing selected.
  if (p->IsLoading())
    FPendingFontName = AFontName;
  else
    SetItemIndex(p->Items()->IndexOf(AFontName));
}

void TcxCustomFontNameComboBox::FontsLoadedInEditor(TObject*) {
  if (!FPendingFontName.empty()) {
    // The waiting name is taken out before SetFontName runs, so the same request is not applied
    // again when a later loading ends.
    const String name = FPendingFontName;
    FPendingFontName.clear();
    SetFontName(name);
    return;
  }
  // Loading replaced all the rows, so the lookup is pointed at the row that now holds the current
  // value, or at -1. The redraw replaces the loading text.
  if (TcxCustomTextEditLookupData* lookup = LookupData())
    lookup->ChangeCurrentItem(ActiveFontProperties()->Items()->IndexOf(VarToStr(EditValue())));
  RefreshDrawnValue();
}

void TcxCustomFontNameComboBox::WriteItemIndex(int Value) {
  // Row numbers mean nothing until the list has arrived, so index changes during loading are
  // ignored.
  if (ActiveFontProperties()->IsLoading()) return;
  TcxCustomComboBox::WriteItemIndex(Value);
}

void TcxCustomFontNameComboBox::InternalSetEditValue(const Variant& Value, bool ValidateValue) {
  // A value arriving while the component is being destroyed is dropped, so no change handling
  // starts on an object being torn down.
  if (ComponentState().Contains(csDestroying)) return;
  TcxCustomComboBox::InternalSetEditValue(Value, ValidateValue);
}

void TcxCustomFontNameComboBox::EndPostEditValue() {
  // Noted before the inherited step: ApplyAcceptedFont then updates the recents even if the editor
  // no longer counts as modified once the value is posted.
  if (IsInPlace() && FSelectionAccepted) FMRUUpdateRequested = true;
  TcxCustomComboBox::EndPostEditValue();
}

void TcxCustomFontNameComboBox::ApplyAcceptedFont() {
  // Both CheckEditValue and CloseDropDown end here. The two flags are reset below, so whichever
  // comes first does the work and the other finds nothing accepted.
  if (FSelectionAccepted && (FMRUUpdateRequested || Modified())) {
    TcxCustomFontNameComboBoxProperties* p = ActiveFontProperties();
    const int i = p->Items()->IndexOf(Text());
    const String name = i >= 0 ? p->Items()->Strings(i) : Text();
    const int r = p->AddMRUFont(name);
    // With 1 or 2 the font may already have a head copy while the selection still stands in the
    // sorted part, so the selection is moved to the first row of that name.
    if (r == 1 || r == 2)
      if (auto* lookup = dynamic_cast<TcxFontNameComboBoxLookupData*>(LookupData())) lookup->ReselectMRUFont();
  }
  FSelectionAccepted = false;
  FMRUUpdateRequested = false;
}

bool TcxCustomFontNameComboBox::CheckEditValue() {
  const bool result = TcxCustomComboBox::CheckEditValue();
  ApplyAcceptedFont();
  return result;
}

void TcxCustomFontNameComboBox::CloseDropDown(TcxPopupCloseReason Reason) {
  // Set before the inherited close, so a value check or post that happens during it already sees
  // the choice as accepted. The other close reasons do not set it, and the recents stay as they
  // are.
  if (Reason == pcrTab || Reason == pcrToggle || Reason == pcrAccept) FSelectionAccepted = true;
  TcxCustomComboBox::CloseDropDown(Reason);
  ApplyAcceptedFont();
}

void TcxCustomFontNameComboBox::PopupControlSize(TSize& Size) {
  TcxCustomComboBox::PopupControlSize(Size);
  // Must add the same kHeight that PlaceListBoxHook takes off, or the list would lose or gain that
  // much room.
  if (ActiveFontProperties()->FontPreview()->Visible()) Size.cy += TFontPreviewPanel::kHeight;
}

// ---- TcxFontNameComboBox ------------------------------------------------------------------------------------------

TcxFontNameComboBox::TcxFontNameComboBox(TComponent* AOwner)
    : TcxCustomFontNameComboBox(AOwner, TcxCustomEditClasses{TcxFontNameComboBoxProperties::StaticClass(),
                                                             TcxCustomFontNameComboBoxInnerEdit::StaticClass(),
                                                             EditDataBindingClassOf<TcxEditDataBinding>()}) {}

void TcxFontNameComboBox::DeclareProperties(TPropTable& t) {
  PublishEditorControl(t);
  using E = TcxFontNameComboBox;
  t.Add("AutoSize", &E::AutoSizeValue, &E::SetAutoSize).SetDefault(true);
  t.Add("BeepOnEnter", &E::BeepOnEnter, &E::SetBeepOnEnter).SetDefault(true);
  t.Add("Properties", &E::Properties, &E::SetProperties);
  t.Add("Style", &E::Style, &E::SetStyle);
  t.Add("StyleDisabled", &E::StyleDisabled, &E::SetStyleDisabled);
  t.Add("StyleFocused", &E::StyleFocused, &E::SetStyleFocused);
  t.Add("StyleHot", &E::StyleHot, &E::SetStyleHot);
  t.Add("Text", &E::TextValue, &E::SetTextValueOf);
}

TcxFilterOperatorSet TcxFilterFontNameComboBoxHelper::SupportedFilterOperators(TcxCustomEditProperties*,
                                                                              TcxValueTypeClass,
                                                                              bool Extended) const {
  // The extended set only adds the 0x6000 bits; the operators in 0x0606 are offered in both cases.
  return Extended ? 0x6606 : 0x0606;
}

// ---- registration -------------------------------------------------------------------------------------------------

void FontNameComboBoxUnitStartup() {
  // Counts every call but acts on the first alone, so classes are not registered twice and loaded
  // icons are not overwritten and leaked.
  if (gFontNameComboBoxUnitStarts++ > 0) return;
  RegisterClass(TcxFontNameComboBox::StaticClass());
  EditPropertiesClassRegistry()->AddClass(TcxFontNameComboBoxProperties::StaticClass(),
                                          GetLocalizedResString(scxSEditRepositoryFontNameComboBoxItem));
  gTTFGlyph = LoadGlyph("CXFONTCOMBO_TTF");
  gNonTTFGlyph = LoadGlyph("CXFONTCOMBO_NONTTF");
  FilterEditsControllerInstance()->AddHelper(TcxFontNameComboBoxProperties::StaticClass(),
                                             FilterEditHelperClass<TcxFilterFontNameComboBoxHelper>());
}

void FontNameComboBoxUnitShutdown() {
  // A call without a matching startup does nothing. The wait below has to run CheckSynchronize:
  // the loader's destructor blocks until its synchronized calls are served here, so merely
  // sleeping would never bring LiveCount to 0.
  if (gFontNameComboBoxUnitStarts == 0 || --gFontNameComboBoxUnitStarts > 0) return;
  // A loader told to stop ends at the next font it meets and frees itself through this thread:
  // none outlives the unit.
  while (TcxFontLoader::LiveCount() > 0) CheckSynchronize(5);
  FilterEditsControllerInstance()->RemoveHelper(TcxFontNameComboBoxProperties::StaticClass(),
                                                FilterEditHelperClass<TcxFilterFontNameComboBoxHelper>());
  EditPropertiesClassRegistry()->RemoveClass(TcxFontNameComboBoxProperties::StaticClass());
  delete gTTFGlyph;
  delete gNonTTFGlyph;
  // Reset to null, so the icon functions report no icon from now on and a later startup can load
  // them afresh.
  gTTFGlyph = gNonTTFGlyph = nullptr;
}
