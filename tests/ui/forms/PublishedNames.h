#pragma once
// The library's classes and the names each publishes, in tables split by what their headers allow
// in one translation unit (the bar library's names clash with the choice editors').
#include <string>
#include <vector>

#include "platform/classes/Object.h"

// A class and the names it publishes, space separated; a list may be built of shared parts.
struct Published {
  TClass Class;
  std::string Names;
};

template <class T>
TClass C() {
  return T::StaticClass();
}

std::vector<Published> BarLibrary();
