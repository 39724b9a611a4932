#include "app/VideoChooser.h"

#include "app/BootWindow.h"
#include "console/Config.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "platform/win/Focus.h"
#include "platform/win/Window.h"

#include "app/VideoChooser.form.inc"

TForm22::TForm22(TComponent* AOwner) : TForm(AOwner), TForm22Fields(*this) {}

TForm22::~TForm22() {
  if (Form22 == this) Form22 = nullptr;
}

void TForm22::FormShow(TObject*) {
  try {
    mp1->SetFileName(ProgramFilePath("lo.wmv"));
    mp1->Open();
    mp1->SetDisplayRect(win::RECT{0, 0, rzpnl1->Width(), rzpnl1->Height()});
    mp1->Play();
  } catch (EMCIDeviceError& e) {
    // The chooser still shows and its click areas work: they do not depend on the video.
    Application->ShowException(e);
  }
}

void TForm22::rzpnl1Click(TObject*) {
  win::POINT p{};
  win::GetCursorPos(&p);
  win::ScreenToClient(win::WindowFromPoint(p), &p);
  // The video is not seen again: its picture and its sound end with the choice.
  mp1->Close();
  Hide();
  if (p.y < kVideoChooserSplitY) {
    Form18->ConsoleKind = ckGrid;
    Form1->Show();
  } else {
    Form18->ConsoleKind = ckSplicing;
    Form23->Show();
  }
}

void TForm22::FormClose(TObject*, TCloseAction&) {
  mp1->Close();
  Form18->Close();
}
