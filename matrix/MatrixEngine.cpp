#include "matrix/MatrixEngine.h"

#include "platform/classes/SysUtils.h"
#include "platform/system/Clock.h"

namespace {

TPauseLanguageSource gPauseLanguage = nullptr;

}  // namespace

void SetPauseLanguageSource(TPauseLanguageSource Source) { gPauseLanguage = Source; }

std::int64_t CheckedPause(std::int64_t ms) {
  if (ms > kLongestPauseMs)
    // In the language of the console in front, as its other messages.
    throw EConvertError(Format(gPauseLanguage && gPauseLanguage() == 1
                                   ? "A pause of %s ms is too long: at most %d ms."
                                   : "停顿 %s 毫秒过长：最多 %d 毫秒。",
                               {IntToStr(ms), static_cast<int>(kLongestPauseMs)}));
  return ms;
}

void BlockingPause(std::int64_t ms) {
  if (CheckedPause(ms) > 0) platform::CurrentClock().Sleep(static_cast<std::uint32_t>(ms));
}
