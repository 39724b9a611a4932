// The program: every window is created at start; the boot window leads to a console or a chooser,
// and closing the boot window ends the program.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/Program.h"
#include "platform/classes/SysUtils.h"
#include "platform/display/Display.h"
#include "platform/display/QuitSignals.h"
#include "platform/system/StartHeap.h"
#include "platform/win/Startup.h"
#include "ui/bars/BarUnit.h"

namespace {

// Creating the windows and painting the first of them fill some seven megabytes of heap, nearly all
// of it on the main thread. Made ahead and left unused, a page is only resident memory until the
// first frame gives the heap's free pages back: sized to what the start takes, with little over.
constexpr std::size_t kStartHeapBytes = 7u << 20;

int ProgramMain() {
  // While the process has no other thread: what the display's start reads of the environment.
  platform::PrepareDisplayEnvironment(platform::ProcessThreads::OnlyThisOne);
  // Then, before anything else: a request to end that comes while the windows are made is answered by
  // the display as soon as there is one, instead of killing the start halfway, and a line on an
  // output whose reader has gone (stderr on a pipe to a closed `tee`) fails instead of killing the
  // program before it writes what it keeps.
  platform::HandleEndingSignals();
  // Taken before the threads the desktop's set-up starts, so that the heap's growth is the start's;
  // its pages are made while the platform, the libraries and the first windows are made.
  auto startHeap = std::make_unique<platform::StartHeap>(kStartHeapBytes);
  platform::StartPlatform();
  platform::BeginDesktop();
  InitializeForms();
  // The bar library starts before the application initialises (it hooks that step) and ends
  // after the forms are gone.
  BarUnitStartup();
  StartLibraryUnits();
  const auto end = [] {
    FinalizeForms();
    EndLibraryUnits();
    BarUnitShutdown();
  };
  try {
    Application->Initialize();
    Application->SetTitle(kProgramTitle);
    // The windows' creation takes the heap's pieces as they are made, the rest once it is done.
    startHeap->HandOverMade();
    CreateProgramWindows([&startHeap](TCustomForm*) { startHeap->HandOverMade(); });
    startHeap->HandOver();
    // The start ends when the first shown window has painted and nothing waits.
    Application->OnIdle = [&startHeap](TObject*, bool&) { startHeap.reset(); };
    Application->Run();
  } catch (...) {
    // A run that cannot start (no display to show the first window on) ends as a finished one
    // does, so that nothing the start-up made outlives it.
    platform::BoundTheEnd(EXIT_FAILURE);
    end();
    throw;
  }
  // However the run ended (its window closed, 退出, the window manager's close), the end is bounded
  // as a request to end is: a disk that answers no more, or anything else the end waits on for
  // good, keeps the process no longer than a signal's end.
  platform::BoundTheEnd(EXIT_SUCCESS);
  end();
  return 0;
}

}  // namespace

int main() {
  try {
    return ProgramMain();
  } catch (const platform::DisplayUnavailable& e) {
    std::fprintf(stderr, "videowall: %s; scripts/run starts the program on a virtual X server (Xvfb) where there is no desktop\n",
                 e.what());
    return EXIT_FAILURE;
  } catch (const Exception& e) {
    // A start that cannot make its windows (a description that does not read) ends as one without a
    // display does: what the start made is undone, and the reason is one line.
    std::fprintf(stderr, "videowall: %s\n", e.Message().c_str());
    return EXIT_FAILURE;
  }
}
