#include "console/StoredValueLoading.h"

#include <utility>

#include "platform/classes/Forms.h"

TStoredValueLoading::~TStoredValueLoading() {
  for (auto& [value, faults] : FFound) {
    if (faults.empty())
      FTold.FTold.erase(value);
    else
      FTold.FTold[value] = std::move(faults);
  }
}

void TStoredValueLoading::LoadValue(const String& Value, const std::function<void()>& Load) {
  std::set<String>& found = FFound[Value];
  // Whether a failure with `Message` is to be shown: it is found either way.
  const auto toTell = [&](const String& Message) {
    found.insert(Message);
    const auto told = FTold.FTold.find(Value);
    if (told != FTold.FTold.end() && told->second.count(Message)) return false;
    // Several values that fail alike (two slots holding the same text that is no number) are one
    // fault for the operator.
    return FShown.insert(Message).second;
  };
  try {
    Load();
  } catch (const Exception& e) {
    if (toTell(e.Message()) && Application) Application->HandleException(nullptr);
  } catch (...) {
    // A failure that is no Exception has no text of its own: it is one fault whatever it was.
    if (toTell("\x01") && Application) Application->HandleException(nullptr);
  }
}
