// A combo box of 255 items (the matrix input lists): opening it until its popup is shown, and
// painting its open list against a FillRect and a DrawText for each of the same rows.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/ui/ControlsStage.h"
#include "platform/classes/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "ui/editors/ComboBox.h"

using namespace win;

namespace {

constexpr int kInputItems = 255;

struct ComboBoxStage : benchstage::ControlsStage {
  TcxComboBox* combo = nullptr;
  TBitmap target;
  ComboBoxStage() : ControlsStage(400, 300) {
    combo = new TcxComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 160, 21);
    for (int i = 1; i <= kInputItems; ++i) combo->Properties()->Items()->Add("输入 " + std::to_string(i));
    combo->SetItemIndex(100);
    Application->ProcessMessages();
    combo->SetFocus();
    Application->ProcessMessages();
  }
  // Pumps messages while a show request is still queued, since the popup may not be up when
  // SetDroppedDown returns. The loop also ends when the request is gone without a popup, so a
  // caller that needs the list open has to check DroppedDown.
  void Open() {
    combo->SetDroppedDown(true);
    while (!combo->DroppedDown() && combo->IsShowRequestQueued()) Application->ProcessMessages();
  }
};

void BM_ComboBox255OpenUntilShown(benchmark::State& state) {
  ComboBoxStage stage;
  for (auto _ : state) {
    stage.Open();
    if (!stage.combo->DroppedDown()) state.SkipWithError("the popup did not open");
    // Closing the list and handling the messages that follow stay out of the measured time, and
    // the next pass starts from a closed list.
    state.PauseTiming();
    stage.combo->SetDroppedDown(false);
    Application->ProcessMessages();
    state.ResumeTiming();
  }
}

void BM_ComboBox255ListPaint(benchmark::State& state) {
  ComboBoxStage stage;
  stage.Open();
  TcxCustomComboBoxListBox* list = stage.combo->ListBox();
  stage.target.SetPixelFormat(pf32bit);
  stage.target.SetSize(list->Width(), list->Height());
  // The list is painted into a bitmap of its own size, not onto its window.
  HDC dc = stage.target.Canvas()->Handle();
  for (auto _ : state) {
    list->PaintTo(dc, 0, 0);
    benchmark::ClobberMemory();
  }
}

// The same visible rows, each filled and its text drawn.
void BM_FillRectDrawTextOfTheSameRows(benchmark::State& state) {
  ComboBoxStage stage;
  stage.Open();
  TcxCustomComboBoxListBox* list = stage.combo->ListBox();
  // Row i shows item top + i, and the height of row 0 is taken for every row: at 16 pixels, row 2
  // would span 32 to 48. top + rows must not pass the 255 items.
  const int rows = stage.combo->Properties()->DropDownRows(), height = list->ItemHeightAt(0), top = list->TopIndex();
  stage.target.SetPixelFormat(pf32bit);
  stage.target.SetSize(list->Width(), list->Height());
  HDC dc = stage.target.Canvas()->Handle();
  // Made once outside the timed loop, so that creating and deleting it is not measured.
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
  SelectObject(dc, list->Font()->Handle());
  for (auto _ : state) {
    for (int i = 0; i < rows; ++i) {
      RECT r{0, i * height, list->Width(), (i + 1) * height};
      FillRect(dc, &r, brush);
      // Moved only after the fill, so the fill covers the full row.
      r.left += 2;
      String text = stage.combo->Properties()->Items()->Strings(top + i);
      DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    benchmark::ClobberMemory();
  }
  DeleteObject(brush);
}

}  // namespace

BENCHMARK(BM_ComboBox255OpenUntilShown);
BENCHMARK(BM_ComboBox255ListPaint);
BENCHMARK(BM_FillRectDrawTextOfTheSameRows);
