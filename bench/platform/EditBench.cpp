// A long text pasted into an edit: what the paste costs until the window has painted it, for a
// single-line and a wrapping multi-line edit, and what one typed key costs at the end of a long
// text. The text reaches the edit the way an operator's paste does: from the display's clipboard,
// where another program put it, through WM_PASTE.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/display/Display.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Clock.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Window.h"

using namespace win;

namespace {

// About `bytes` of UTF-8: Latin words with a Chinese name now and then; lines of about a hundred
// characters when `lines`, else one line.
std::string LongText(std::size_t bytes, bool lines) {
  static const std::string kPiece = "Screen 12 input HDMI-3 \xE6\x9B\xB4\xE6\x94\xB9\xE5\x90\x8D\xE7\xA7\xB0 wall A ";
  std::string text;
  text.reserve(bytes + kPiece.size() + 2);
  int pieces = 0;
  while (text.size() < bytes) {
    text += kPiece;
    if (lines && ++pieces % 3 == 0) text += "\r\n";
  }
  return text;
}

struct EditStage {
  platform::ScopedVirtualClock clock;
  HWND top = nullptr, edit = nullptr;
  explicit EditStage(bool multiLine) {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(1024, 768));
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = "EditBenchTop";
    RegisterClass(&wc);
    top = CreateWindowEx(0, "EditBenchTop", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr,
                         nullptr, nullptr);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
    if (multiLine) style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL;
    edit = CreateWindowEx(0, "EDIT", "", style, 10, 10, multiLine ? 400 : 200, multiLine ? 200 : 21, top, nullptr,
                          nullptr, nullptr);
    SendMessage(edit, EM_LIMITTEXT, 0, 0);  // unbounded, as a MaxLength of 0 leaves it
    SetFocus(edit);
    Pump();
  }
  ~EditStage() {
    DestroyWindow(top);
    Pump();
    UnregisterClass("EditBenchTop", nullptr);
    platform::ResetDisplay();
  }
  EditStage(const EditStage&) = delete;
  EditStage& operator=(const EditStage&) = delete;
  static void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  // The paste as the window does it, and the paint that shows it.
  void Paste() {
    SendMessage(edit, WM_PASTE, 0, 0);
    UpdateWindow(top);
  }
};

void PasteInto(benchmark::State& state, bool multiLine) {
  EditStage stage(multiLine);
  const std::string text = LongText(static_cast<std::size_t>(state.range(0)) << 20, multiLine);
  platform::CurrentDisplay().SetClipboardText(text);
  for (auto _ : state) {
    state.PauseTiming();
    SetWindowText(stage.edit, "");
    UpdateWindow(stage.top);
    state.ResumeTiming();
    stage.Paste();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}

void BM_PasteIntoSingleLineEdit(benchmark::State& state) { PasteInto(state, false); }
BENCHMARK(BM_PasteIntoSingleLineEdit)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PasteIntoMultiLineEdit(benchmark::State& state) { PasteInto(state, true); }
BENCHMARK(BM_PasteIntoMultiLineEdit)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

// One key typed at the end of a 1 MB text, and the paint that shows it.
void KeyAtTheEnd(benchmark::State& state, bool multiLine) {
  EditStage stage(multiLine);
  platform::CurrentDisplay().SetClipboardText(LongText(1 << 20, multiLine));
  stage.Paste();
  for (auto _ : state) {
    SendMessage(stage.edit, WM_CHAR, 'x', 0);
    UpdateWindow(stage.top);
    benchmark::ClobberMemory();
  }
}

void BM_KeyAtTheEndOf1MBSingleLine(benchmark::State& state) { KeyAtTheEnd(state, false); }
BENCHMARK(BM_KeyAtTheEndOf1MBSingleLine)->Unit(benchmark::kMicrosecond);

void BM_KeyAtTheEndOf1MBMultiLine(benchmark::State& state) { KeyAtTheEnd(state, true); }
BENCHMARK(BM_KeyAtTheEndOf1MBMultiLine)->Unit(benchmark::kMicrosecond);

// The baseline: one key typed into an edit holding a short line.
void BM_KeyIntoAShortText(benchmark::State& state) {
  EditStage stage(false);
  SetWindowText(stage.edit, "A line of text");
  SendMessage(stage.edit, EM_SETSEL, 14, 14);
  for (auto _ : state) {
    SendMessage(stage.edit, WM_CHAR, 'x', 0);
    SendMessage(stage.edit, WM_CHAR, '\b', 0);
    UpdateWindow(stage.top);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_KeyIntoAShortText)->Unit(benchmark::kMicrosecond);

}  // namespace
