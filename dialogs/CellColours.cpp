/*
 * A click on a swatch stores its colour in the configuration for the selected cells of the active
 * console's grid. The nine click handlers all go through PaintSelection, which reads the grid's
 * selection and the swatch's own colour, writes the cells, and has the grids repaint only if the
 * store succeeded.
 */
#include "dialogs/CellColours.h"

#include "console/Config.h"
#include "console/Console.h"
#include "platform/classes/Grids.h"

#include "dialogs/CellColours.form.inc"

TForm20::TForm20(TComponent* AOwner) : TForm(AOwner), TForm20Fields(*this) {}

TForm20::~TForm20() {
  if (Form20 == this) Form20 = nullptr;
}

void TForm20::FormShow(TObject*) {
  if (ConsoleOf(ckHybrid)->ConsoleLanguage() != 1) return;
  ApplyEnglishCaptions(*this);
}

void TForm20::PaintSelection(TLabel* Swatch) {
  std::unique_ptr<TIniFile> config = OpenConfigFile();
  TStringGrid* grid = ActiveConsole()->stringgrid1;
  // Both ends belong to the selection, so columns 1 to 2 and rows 0 to 1 write four cells, and a
  // single selected cell writes one.
  const TGridRect s = grid->Selection();
  const String colour = ColorToString(Swatch->Color());
  // One rewrite of the file for the whole selection.
  if (!StoreConfig(ShownLanguage(), [&] {
        for (int r = s.Top; r <= s.Bottom; ++r)
          for (int c = s.Left; c <= s.Right; ++c) WriteConfig(*config, cfg::stringgrid::Cell(r, c), colour);
      }))
    return;
  for (TConsoleKind kind : kConsoleKinds) ConsoleOf(kind)->stringgrid1->Invalidate();
}

void TForm20::lbl1Click(TObject*) { PaintSelection(lbl1); }
void TForm20::lbl2Click(TObject*) { PaintSelection(lbl2); }
void TForm20::lbl3Click(TObject*) { PaintSelection(lbl3); }
void TForm20::lbl4Click(TObject*) { PaintSelection(lbl4); }
void TForm20::lbl5Click(TObject*) { PaintSelection(lbl5); }
void TForm20::lbl6Click(TObject*) { PaintSelection(lbl6); }
void TForm20::lbl7Click(TObject*) { PaintSelection(lbl7); }
void TForm20::lbl8Click(TObject*) { PaintSelection(lbl8); }
void TForm20::lbl9Click(TObject*) { PaintSelection(lbl9); }
