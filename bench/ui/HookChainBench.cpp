// What a window-procedure hook chain costs a message: SendMessage to a plain window, unhooked and
// behind three hooks that pass every message on.
#include <benchmark/benchmark.h>

#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "platform/win/Window.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/controls/WindowProcController.h"

namespace {

using namespace win;

// Measures the round trip of a message to a window whose procedure answers WM_APP with wParam + 1
// and leaves the rest to the default. The stage registers the class and creates the window, and
// both benchmarks send through the same loop, one of them with three hooks installed first. The
// hooks are removed before the stage destroys the window and stops the units.
LRESULT CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_APP) return static_cast<LRESULT>(wParam + 1);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

struct HookChainStage {
  HWND window = nullptr;
  HookChainStage() {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(800, 600));
    InitializeForms();
    ControlsUnitStartup();
    WNDCLASS wc;
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = "HookChainBench";
    RegisterClass(&wc);
    window = CreateWindowEx(0, "HookChainBench", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ~HookChainStage() {
    DestroyWindow(window);
    ControlsUnitShutdown();
    FinalizeForms();
    platform::ResetDisplay();
  }
};

void Send(benchmark::State& state, HWND window) {
  WPARAM n = 0;
  // Each answer becomes the next wParam (0, 1, 2 and so on), so every call depends on the result
  // of the one before.
  for (auto _ : state) benchmark::DoNotOptimize(n = static_cast<WPARAM>(SendMessage(window, WM_APP, n, 0)));
  state.SetItemsProcessed(state.iterations());
}

void BM_SendUnhooked(benchmark::State& state) {
  HookChainStage stage;
  Send(state, stage.window);
}
BENCHMARK(BM_SendUnhooked);

void BM_SendThroughThreeHooks(benchmark::State& state) {
  HookChainStage stage;
  TcxWindowProcLinkedObject* hooks[3] = {};
  // Each callback captures its array element by reference, because the pointer it passes on is
  // assigned only after HookWindow returns. The array must therefore outlive the hooks.
  for (auto*& h : hooks)
    h = WindowProcControllerInstance()->HookWindow(stage.window, [&h](TMessage& m) { CallPreviousWindowProc(h, m); });
  Send(state, stage.window);
  for (auto*& h : hooks) WindowProcControllerInstance()->Unhook(h);
}
BENCHMARK(BM_SendThroughThreeHooks);

}  // namespace
