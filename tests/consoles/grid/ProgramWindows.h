#pragma once
// Every window of the program created at once, as the start-up list creates them, with every
// built-in skin on offer and the boot window held still, for tests that go through the windows one
// by one.
#include <filesystem>
#include <functional>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "platform/win/Keys.h"
#include "tests/app/AppFixture.h"

namespace apptest {

class ProgramWindowsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    std::filesystem::copy_file(VW_SKIN_LIST, folder + "/AllSkins.skinres");
  }
  void Key(win::WORD vk) {
    Headless().InjectKey(vk, true);
    Pump();
    Headless().InjectKey(vk, false);
    Pump();
  }
  // The program's windows in the order they were created.
  std::vector<TCustomForm*> CreateWindows() {
    std::vector<TCustomForm*> forms;
    CreateProgramWindows([&](TCustomForm* form) { forms.push_back(form); });
    Pump();
    // The boot window's timer would open the start-up chooser over the windows.
    Form18->tmr1->SetEnabled(false);
    return forms;
  }
  // Shows each window but the boot window in turn, as its console would, hands it to `visit` and
  // hides it again.
  void ForEachWindowShown(const std::vector<TCustomForm*>& forms, const std::function<void(TCustomForm*)>& visit) {
    for (TCustomForm* form : forms) {
      if (form == Form18) continue;
      ChooseConsoleOf(form);
      form->Show();
      Pump();
      visit(form);
      form->Hide();
      Pump();
    }
  }
  // A window shows the texts and colours of the console it belongs to.
  static void ChooseConsoleOf(TCustomForm* form) {
    Form18->ConsoleKind = form == Form33 ? ckHybrid : form == Form23 ? ckSplicing : ckGrid;
  }
};

}  // namespace apptest
