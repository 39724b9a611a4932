/*
 * Answers locale questions from two sources: the getters return the current fields of the shared
 * FormatSettings, while ReadLocaleString asks the platform directly for a given locale.
 */
#include "ui/foundation/text/Locale.h"

// The month array counts from 0, so month 1 reads entry 0 and month 12 entry 11; the range test
// keeps 0 or 13 from indexing outside it.
String GetLocaleLongMonthName(int Month) {
  return Month >= 1 && Month <= 12 ? FormatSettings.LongMonthNames[static_cast<std::size_t>(Month - 1)] : String();
}

String GetLocaleShortMonthName(int Month) {
  return Month >= 1 && Month <= 12 ? FormatSettings.ShortMonthNames[static_cast<std::size_t>(Month - 1)] : String();
}

int GetLocaleCurrencyDecimals() { return FormatSettings.CurrencyDecimals; }
int GetLocaleCurrencyFormat() { return FormatSettings.CurrencyFormat; }
int GetLocaleNegCurrFormat() { return FormatSettings.NegCurrFormat; }
String GetLocaleCurrencyString() { return FormatSettings.CurrencyString; }
char GetLocaleDateSeparator() { return FormatSettings.DateSeparator; }
char GetLocaleDecimalSeparator() { return FormatSettings.DecimalSeparator; }
char GetLocaleThousandSeparator() { return FormatSettings.ThousandSeparator; }
char GetLocaleTimeSeparator() { return FormatSettings.TimeSeparator; }
String GetLocaleLongDateFormat() { return FormatSettings.LongDateFormat; }
String GetLocaleShortDateFormat() { return FormatSettings.ShortDateFormat; }
String GetLocaleLongTimeFormat() { return FormatSettings.LongTimeFormat; }
String GetLocaleShortTimeFormat() { return FormatSettings.ShortTimeFormat; }
String GetLocaleTimeAMString() { return FormatSettings.TimeAMString; }
String GetLocaleTimePMString() { return FormatSettings.TimePMString; }

void ReadLocaleString(win::LCID Locale, win::LCTYPE LCType, const String& Default, String& S) {
  // With no buffer the call only reports the size needed, terminating NUL included.
  const int needed = win::GetLocaleInfo(Locale, LCType, nullptr, 0);
  if (needed <= 0) {
    S = Default;
    return;
  }
  String value(static_cast<std::size_t>(needed), '\0');
  const int read = win::GetLocaleInfo(Locale, LCType, value.data(), needed);
  if (read <= 0) {
    S = Default;
    return;
  }
  // The count read includes the NUL: a three-letter value reads as 4 and is cut to 3.
  value.resize(static_cast<std::size_t>(read - 1));
  S = value;
}
