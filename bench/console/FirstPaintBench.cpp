// The first paint of the grid console: every window created and the console shown on a full
// "cfg.ini" (not measured), then the one paint of the console and all its controls that the
// shown window is waiting for, as the first frame the user sees. Each run starts a fresh program,
// so nothing a paint keeps is warm: the skins' pictures, the frame's and the group boxes'
// backgrounds are all drawn for the first time. Headless screen, virtual time.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/console/ShownGridConsole.h"

namespace {

void BM_GridConsoleFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto console = std::make_unique<ShownGridConsole>();
    win::RECT pending{};
    const bool waiting = win::GetUpdateRect(Form1->Handle(), &pending, win::FALSE);
    state.ResumeTiming();
    win::RedrawWindow(Form1->Handle(), nullptr, nullptr, win::RDW_UPDATENOW | win::RDW_ALLCHILDREN);
    state.PauseTiming();
    if (!waiting) state.SkipWithError("the shown console was not waiting for its first paint");
    if (win::GetUpdateRect(Form1->Handle(), &pending, win::FALSE)) state.SkipWithError("the console is not painted whole");
    console.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GridConsoleFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
