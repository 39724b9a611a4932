#include "dialogs/EdgeBlending.h"

#include "console/Console.h"
#include "console/RunState.h"
#include "console/ScreenFrame.h"
#include "platform/classes/SysUtils.h"
#include "platform/system/Clock.h"

#include "dialogs/EdgeBlending.form.inc"

TForm11::TForm11(TComponent* AOwner) : TForm(AOwner), TForm11Fields(*this) {}

TForm11::~TForm11() {
  if (Form11 == this) Form11 = nullptr;
}

void TForm11::Loaded() {
  TForm::Loaded();
  // Blending starts off, and with it the bars and their captions.
  CheckBox1Click(this);
}

void TForm11::FormShow(TObject*) {
  if (ConsoleOf(ckGrid)->ConsoleLanguage() != 1) return;
  ApplyEnglishCaptions(*this);
}

void TForm11::CheckBox1Click(TObject*) {
  const bool on = CheckBox1->Checked();
  for (TControl* control : std::initializer_list<TControl*>{TrackBar1, TrackBar2, Label5, Label6})
    control->SetEnabled(on);
}

// The English captions are spelled as the screens' manuals have always shown them.
void TForm11::TrackBar1Change(TObject*) {
  const String position = IntToStr(TrackBar1->Position());
  Label5->SetCaption((ConsoleOf(ckGrid)->ConsoleLanguage() == 1 ? "H. boder " : "调节  ") + position);
}

void TForm11::TrackBar2Change(TObject*) {
  const String position = IntToStr(TrackBar2->Position());
  Label6->SetCaption((ConsoleOf(ckGrid)->ConsoleLanguage() == 1 ? "V. Boder  " : "调节  ") + position);
}

void TForm11::BitBtn10Click(TObject*) {
  // Blending off goes out as zero amounts, whatever the bars show.
  const bool on = CheckBox1->Checked();
  const int h = on ? TrackBar1->Position() : 0;
  const int v = on ? TrackBar2->Position() : 0;
  // The splicing and hybrid screens take the amounts under their own pair of commands.
  const bool alt = RunState->ConsoleKind == ckSplicing || RunState->ConsoleKind == ckHybrid;
  ConsoleOf(ckGrid)->SendScreenCommand(alt ? scEdgeBlendHAlt : scEdgeBlendH, h);
  win::Sleep(1000);
  ConsoleOf(ckGrid)->SendScreenCommand(alt ? scEdgeBlendVAlt : scEdgeBlendV, v);
}
