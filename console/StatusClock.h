#pragma once
// The clock every console shows in the last panel of its status bar.
#include "platform/classes/DateUtils.h"

class TForm;
class TTimer;

// The date and time in the locale's short date and long time formats, three blanks, then the
// weekday ("Wed " or "星期三") and "---".
String StatusClockText(TDateTime When, bool EnglishWeekdays);

// Every console is made at start and one of them is shown: a hidden console's clock would wake
// the program every second for a status bar nobody sees. Its tick stops the clock while the
// console is hidden (true: the tick did, and shows nothing), and the console's show starts it
// again (true: it was stopped, and the clock's text is stale).
bool StopClockWhileHidden(TForm& Console, TTimer& Clock);
bool RestartStoppedClock(TTimer& Clock);
