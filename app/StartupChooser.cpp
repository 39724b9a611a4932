#include "app/StartupChooser.h"

#include "app/BootWindow.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "ui/controls/ControlsUnit.h"

#include "app/StartupChooser.form.inc"

TForm25::TForm25(TComponent* AOwner) : TForm(AOwner), TForm25Fields(*this) {}

TForm25::~TForm25() {
  if (Form25 == this) Form25 = nullptr;
}

void TForm25::WndProc(TMessage& Message) {
  if (!RefuseSkinQuery(Message)) TForm::WndProc(Message);
}

void TForm25::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.ExStyle |= win::WS_EX_APPWINDOW;
}

void TForm25::img1Click(TObject*) {
  Form18->ConsoleKind = ckGrid;
  img2->Hide();
  img3->Hide();
  Form1->Show();
}

void TForm25::img2Click(TObject*) {
  Form18->ConsoleKind = ckSplicing;
  img1->Hide();
  img3->Hide();
  Form23->Show();
}

void TForm25::img4Click(TObject*) {
  Form18->ConsoleKind = ckHybrid;
  Form33->Show();
}

void TForm25::img3Click(TObject*) {
  img1->Hide();
  img2->Hide();
  Close();
  Form18->Close();
}

void TForm25::FormPaint(TObject*) {
  // Setting the colour it already has repaints nothing, so this settles after one more paint.
  SetColor(clLime);
}

void TForm25::FormClose(TObject*, TCloseAction&) {
  // Hidden, the chooser would leave the program running with no window to end it by.
  Form18->Close();
}
