/*
 * Lists up to three subtitle windows and lets the user hide and show each one. RowOf ties a row
 * number to its four controls, and filling, hiding and showing a row work through it. FormShow
 * looks at the windows afresh each time; after that a click switches only the row's two buttons
 * and the window found by its caption, so the list stays as it was until the next show.
 */
#include "dialogs/OpenSubtitles.h"

#include "dialogs/SubtitleSettings.h"
#include "dialogs/SubtitleWindow.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/SysUtils.h"

#include "dialogs/OpenSubtitles.form.inc"

using namespace win;

namespace {

// The buttons' pictures: a bar for hiding, an arrow for showing, on a key colour the button
// leaves out.
void DrawGlyph(TcxButton* Button, bool Show) {
  auto* bitmap = new TBitmap;
  bitmap->SetSize(16, 16);
  TCanvas* c = bitmap->Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(TRect{0, 0, 16, 16});
  c->Pen()->SetColor(Show ? clGreen : clMaroon);
  c->Brush()->SetColor(Show ? clLime : clRed);
  if (Show) {
    const POINT arrow[] = {{4, 2}, {13, 8}, {4, 14}};
    c->Polygon(arrow, 3);
  } else {
    c->Rectangle(2, 6, 14, 11);
  }
  // This must be the colour the background was filled with, and neither picture may draw in it, or
  // that part would vanish too.
  bitmap->SetTransparentColor(clFuchsia);
  Button->SetGlyph(bitmap);
  delete bitmap;
}

}  // namespace

TForm31::TForm31(TComponent* AOwner) : TForm(AOwner), TForm31Fields(*this) {}

TForm31::~TForm31() {
  if (Form31 == this) Form31 = nullptr;
}

TForm31::Row TForm31::RowOf(int Number) const {
  switch (Number) {
    case 1: return {lbl1, lbl4, Bitbtn, Bitbtn161};
    case 2: return {lbl2, lbl5, Bitbtn162, Bitbtn163};
    // Numbers other than 1 and 2 land on the third row, so callers stay within 1 to kRows.
    default: return {lbl3, lbl6, Bitbtn164, Bitbtn165};
  }
}

void TForm31::FormCreate(TObject*) {
  for (int k = 1; k <= kRows; ++k) {
    DrawGlyph(RowOf(k).Hide, false);
    DrawGlyph(RowOf(k).Show, true);
  }
}

void TForm31::FormShow(TObject*) {
  for (int k = 1; k <= kRows; ++k) {
    const Row row = RowOf(k);
    // The rows are cleared first, so a window that has left the screen since the last show does
    // not keep its row.
    for (TControl* c : {static_cast<TControl*>(row.Name), static_cast<TControl*>(row.Text),
                        static_cast<TControl*>(row.Hide), static_cast<TControl*>(row.Show)})
      c->SetVisible(false);
  }
  // The first row's hide button keeps what it had; its row shows only with its window anyway.
  for (TcxButton* b : {Bitbtn161, Bitbtn162, Bitbtn163, Bitbtn164, Bitbtn165}) b->SetEnabled(false);
  for (int k = 1; k <= kRows; ++k) {
    TSubtitleWindow* window = SubtitleWindow(k);
    if (!window || !window->OnScreen()) continue;
    const Row row = RowOf(k);
    row.Name->SetVisible(true);
    row.Text->SetVisible(true);
    row.Hide->SetVisible(true);
    row.Show->SetVisible(true);
    // The show button stays disabled from above: a listed window is on screen, so hiding is the
    // only step open.
    row.Hide->SetEnabled(true);
    row.Text->SetCaption(window->rzmrqstsText->Caption());
    row.Text->SetTag(k);
  }
}

void TForm31::HideRow(int Number) {
  const Row row = RowOf(Number);
  // The buttons swap before the window is looked up, so they change even when none is found.
  row.Hide->SetEnabled(false);
  row.Show->SetEnabled(true);
  // Only this program's windows are searched; one that is gone is left alone.
  const String caption = "subtitle" + IntToStr(Number);
  // The match is on the whole title, so the subtitle windows must keep the captions subtitle1 to
  // subtitle3.
  if (HWND window = FindWindow(nullptr, caption.c_str())) ShowWindow(window, SW_HIDE);
}

void TForm31::ShowRow(int Number) {
  const Row row = RowOf(Number);
  row.Hide->SetEnabled(true);
  row.Show->SetEnabled(false);
  const String caption = "subtitle" + IntToStr(Number);
  // SW_SHOWNORMAL also activates the window and restores it if it was minimised.
  if (HWND window = FindWindow(nullptr, caption.c_str())) ShowWindow(window, SW_SHOWNORMAL);
}

void TForm31::BitbtnClick(TObject*) { HideRow(1); }
void TForm31::Bitbtn162Click(TObject*) { HideRow(2); }
void TForm31::Bitbtn164Click(TObject*) { HideRow(3); }
void TForm31::Bitbtn161Click(TObject*) { ShowRow(1); }
void TForm31::Bitbtn163Click(TObject*) { ShowRow(2); }
void TForm31::Bitbtn165Click(TObject*) { ShowRow(3); }
void TForm31::Bitbtn166Click(TObject*) { Close(); }
