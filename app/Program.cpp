#include "app/Program.h"

#include <tuple>

#include "app/ProgramWindows.h"
#include "platform/classes/SysUtils.h"

void CreateProgramWindows(const std::function<void(TCustomForm*)>& Created) {
  std::size_t made = 0;
  auto create = [&](auto*& reference) {
    // What stops a window's making (a description that does not read) names a component and a
    // property any window may have: the window's form is told with it.
    try {
      Application->CreateForm(reference);
    } catch (Exception& e) {
      e.SetMessage("the window of " + String(kProgramWindowForms[made]) + " cannot be made: " + e.Message());
      throw;
    }
    ++made;
    if (Created) Created(reference);
  };
  std::apply([&](auto*... globals) { (create(*globals), ...); }, kProgramWindows);
}

std::span<const char* const> ProgramWindowClasses() { return kProgramWindowClasses; }
