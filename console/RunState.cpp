#include "console/RunState.h"

TRunState* RunState = nullptr;

TRunState::TRunState() { RunState = this; }

TRunState::~TRunState() {
  if (RunState == this) RunState = nullptr;
}
