#include "matrix/MatrixEngine.h"

#include "platform/classes/SysUtils.h"
#include "platform/system/Clock.h"

std::int64_t CheckedPause(std::int64_t ms) {
  if (ms > kLongestPauseMs)
    throw EConvertError(Format("A pause of %s ms is too long: at most %d ms.",
                               {IntToStr(ms), static_cast<int>(kLongestPauseMs)}));
  return ms;
}

void BlockingPause(std::int64_t ms) {
  if (CheckedPause(ms) > 0) platform::CurrentClock().Sleep(static_cast<std::uint32_t>(ms));
}
