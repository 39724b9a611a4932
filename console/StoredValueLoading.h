#pragma once
// Loading stored values into a console's controls. A control that takes its stored value may run a
// handler that converts other stored or shown text (the linkage box counts the matrix inputs, a
// ticked timed slot records its hour): one bad text stops the loading of that value only. It is
// reported, and the rest of the console's loading goes on, so the console comes up whole.
#include <functional>
#include <map>
#include <set>

#include "platform/classes/SysUtils.h"

// What the loadings of one console have told of its stored values, by value, for as long as the
// console lives. Every settings window's way out loads the console again from the file: a fault the
// operator was told of is told again only once its stored text changed, or after the value loaded
// well in between (fixed, then broken again).
class TStoredValueFaults {
 private:
  friend class TStoredValueLoading;
  std::map<String, std::set<String>> FTold;
};

class TStoredValueLoading {
 public:
  explicit TStoredValueLoading(TStoredValueFaults& Told) : FTold(Told) {}
  // What this loading found of each value it loaded is what the console has told of it from now on.
  ~TStoredValueLoading();
  TStoredValueLoading(const TStoredValueLoading&) = delete;
  TStoredValueLoading& operator=(const TStoredValueLoading&) = delete;

  // Runs `Load`, which loads the stored value of `Key` (the key wherever the value is loaded, at the
  // start as at an apply); a failure is shown as the message loop shows one (the application's
  // exception handler), unless the console has told this value's fault already or this loading has
  // shown the same message for another value.
  template <class TKey>
  void Load(const TKey& Key, const std::function<void()>& Load) {
    LoadValue("[" + Key.Section + "]" + Key.Ident, Load);
  }

 private:
  void LoadValue(const String& Value, const std::function<void()>& Load);

  TStoredValueFaults& FTold;
  std::set<String> FShown;
  // By value loaded in this loading, the messages it failed with: none when it loaded well.
  std::map<String, std::set<String>> FFound;
};
