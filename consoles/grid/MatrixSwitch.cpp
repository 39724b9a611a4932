#include "consoles/grid/MatrixSwitch.h"

#include "console/RunState.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/grid/MatrixConfig.h"
#include "matrix/SwitchCommands.h"

MatrixSettings ReadMatrixSettings() {
  MatrixSettings s;
  s.SignalIndex = Form1->ComboBox1->ItemIndex();
  s.SignalText = Form1->ComboBox1->Text();
  s.ModelLabel = Form1->MatrixMake;
  s.Linkage = Form1->CheckBox3->Checked();
  s.DebugMode = RunState->DebugMode != 0;
  const TMatrixConfig matrix = Form3->Current();
  s.VideoMake = matrix.Makes[0];
  s.VgaMake = matrix.Makes[1];
  s.DviMake = matrix.Makes[2];
  s.HdmiMake = matrix.Makes[3];
  s.VideoId = matrix.VideoId;
  s.VgaId = matrix.VgaId;
  s.DviId = matrix.DviId;
  s.HdmiId = matrix.HdmiId;
  s.OutputBase = matrix.OutputBase;
  s.InputBase = matrix.InputBase;
  return s;
}

void ConsoleMatrixSink::Write(MatrixLink link, const unsigned char* data, std::size_t length) {
  const auto size = static_cast<std::uint16_t>(length);
  switch (link) {
    case MatrixLink::VideoMatrix: Form1->WriteVideoMatrix(data, size); break;
    case MatrixLink::RgbMatrix: Form1->WriteRgbMatrix(data, size); break;
    case MatrixLink::ScreenPort: Form1->Comm1->SendData(data, size); break;
  }
}

void ConsoleMatrixSink::Pause(int ms) { BlockingPause(ms); }

void ConsoleMatrixSink::Log(unsigned boxes, const String& line) {
  if (boxes & mlbGridConsole) Form1->Memo1->Lines()->Add(line);
  if (boxes & mlbHybridConsole) ConsoleOf(ckHybrid)->LogLines()->Add(line);
}

void BuildMatrixSwitch(int outputIndex, int input) {
  ConsoleMatrixSink sink;
  PlayMatrixSends(MatrixSwitchSends(ReadMatrixSettings(), outputIndex, input), sink);
}
