#pragma once
// Date/time texts of both engines, as the C run time's strftime writes them in its
// "C" locale: "12/31/1999", "13:45:07" (a time on 1899-12-30 alone), or both.
#include <cstdint>
#include <string>

#include "platform/core/ByteView.h"

// Days from 0001-01-01 to 1899-12-30, the zero of an Access date.
constexpr int64_t kDaysTo18991230 = 693593;

// The text of a day (counted from 0001-01-01) and a time of day in whole seconds
// (below 86400); " " for a day outside 0001-01-01 to 9999-12-31.
std::u16string CalendarText(int64_t dayNumber, int64_t secondsOfDay);

// A Date/Time value: a double of days since 1899-12-30, its fraction the time of day,
// rounded to the second. A time that rounds up to midnight starts the next day.
std::u16string OleDateText(double value);

// An extended date/time value (type 20): ASCII "DDDDDDDDDDDDDDDDDDD:TTTTTTTTTTTTTTTTTTT:P",
// days since 0001-01-01 and the time of day in 100-nanosecond ticks. "MM/DD/YYYY" at
// midnight, else "MM/DD/YYYY HH:MM:SS" and, when the second has a fraction, its seven
// digits (".1234567"). " " when malformed.
std::u16string ExtendedDateTimeText(ByteView value);
