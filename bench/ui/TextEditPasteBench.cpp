// A long text pasted into a library text editor through its own paste path (the clipboard's text
// read, the new text composed, checked and set, the caret placed), until the window has painted it:
// the scene rename's name box as an operator pastes into it.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/ui/ControlsStage.h"
#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "platform/win/Window.h"
#include "ui/editors/TextEdit.h"

using namespace win;

namespace {

// About `bytes` of UTF-8 on one line: Latin words with a Chinese name now and then.
std::string LongLine(std::size_t bytes) {
  static const std::string kPiece = "Screen 12 input HDMI-3 \xE6\x9B\xB4\xE6\x94\xB9\xE5\x90\x8D\xE7\xA7\xB0 wall A ";
  std::string text;
  text.reserve(bytes + kPiece.size());
  while (text.size() < bytes) text += kPiece;
  return text;
}

struct PasteStage : benchstage::ControlsStage {
  TcxTextEdit* edit = nullptr;
  PasteStage() : ControlsStage(300, 100) {
    edit = new TcxTextEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 150, 21);
    edit->HandleNeeded();
    edit->SetFocus();
    Application->ProcessMessages();
  }
};

void BM_PasteIntoTextEdit(benchmark::State& state) {
  PasteStage stage;
  const std::string text = LongLine(static_cast<std::size_t>(state.range(0)) << 20);
  platform::CurrentDisplay().SetClipboardText(text);
  HWND inner = stage.edit->InnerControl()->Handle();
  for (auto _ : state) {
    state.PauseTiming();
    stage.edit->SetText("");
    Application->ProcessMessages();
    state.ResumeTiming();
    SendMessage(inner, WM_PASTE, 0, 0);
    UpdateWindow(stage.form->Handle());
    benchmark::ClobberMemory();
  }
  if (stage.edit->Text().size() != text.size()) state.SkipWithError("the paste did not land whole");
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_PasteIntoTextEdit)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
