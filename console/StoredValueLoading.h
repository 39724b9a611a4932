#pragma once
// Loading stored values into a console's controls. A control that takes its stored value may run a
// handler that converts other stored or shown text (the linkage box counts the matrix inputs, a
// ticked timed slot records its hour): one bad text stops the loading of that value only. It is
// reported, and the rest of the console's loading goes on, so the console comes up whole.
#include <functional>

#include "platform/classes/SysUtils.h"

class TStoredValueLoading {
 public:
  // Runs `Load`; a failure is shown as the message loop shows one (the application's exception
  // handler), except that a message already shown during this loading is not shown again.
  void Load(const std::function<void()>& Load);

 private:
  String FReported;
  bool FReportedAny = false;
};
