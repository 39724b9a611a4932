#include "app/Program.h"

#include <tuple>

#include "app/ProgramWindows.h"

void CreateProgramWindows(const std::function<void(TCustomForm*)>& Created) {
  auto create = [&](auto*& reference) {
    Application->CreateForm(reference);
    if (Created) Created(reference);
  };
  std::apply([&](auto*... globals) { (create(*globals), ...); }, kProgramWindows);
}

std::span<const char* const> ProgramWindowClasses() { return kProgramWindowClasses; }
