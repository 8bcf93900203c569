#include "engine/values/DateTimeText.h"

#include <cmath>

namespace {

constexpr int kCommonMonthStarts[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kLeapMonthStarts[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

bool IsLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

void AppendTwoDigits(char16_t*& at, int64_t v) {
  *at++ = static_cast<char16_t>(u'0' + v / 10 % 10);
  *at++ = static_cast<char16_t>(u'0' + v % 10);
}

// The decimal digits up to the next ':' (or the end); false when there are none, a
// byte is not a digit or the number does not fit.
bool ReadDigits(ByteView value, size_t& at, int64_t& out) {
  constexpr int kMaxDigits = 18;  // stays inside int64; longer fields are zero-padded on the left
  out = 0;
  size_t digits = 0, significant = 0;
  uint8_t b;
  while (value.u8(at, b) && b != ':') {
    if (b < '0' || b > '9') return false;
    if (significant > 0 || b != '0') ++significant;
    if (significant > kMaxDigits) return false;
    out = out * 10 + (b - '0');
    ++digits;
    ++at;
  }
  return digits > 0;
}

}  // namespace

std::u16string CalendarText(int64_t dayNumber, int64_t secondsOfDay) {
  int64_t n = dayNumber;
  const int64_t weekdayBase = n + 1;
  const int64_t weekday = weekdayBase % 7;  // takes the sign of n + 1, as the run time's remainder
  int64_t y = -1899;
  int64_t q = n / 146097;
  y += 400 * q;
  n -= 146097 * q;
  q = n / 36524;
  if (q > 3) q = 3;
  y += 100 * q;
  n -= 36524 * q;
  q = n / 1461;
  y += 4 * q;
  n -= 1461 * q;
  q = n / 365;
  if (q > 3) q = 3;
  y += q;
  n -= 365 * q;

  const int* starts = IsLeapYear(y + 1900) ? kLeapMonthStarts : kCommonMonthStarts;
  int month = 0;
  while (month <= 11 && n >= starts[month + 1]) ++month;
  const int64_t day = month <= 11 ? n - starts[month] + 1 : 0;
  const int64_t hour = secondsOfDay / 3600, minute = secondsOfDay / 60 % 60, second = secondsOfDay % 60;

  const bool valid = y >= -1900 && y <= 8099 && weekday >= 0 && weekday <= 6 && month <= 11 && second >= 0 &&
                     second <= 59 && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && day >= 0 &&
                     day <= 31 && n >= 0 && n <= 365;
  if (!valid) return u" ";

  // "MM/DD/YYYY HH:MM:SS", written in place; the date, the time or both are returned.
  const int64_t year = y + 1900;
  char16_t text[19];
  char16_t* at = text;
  AppendTwoDigits(at, month + 1);
  *at++ = u'/';
  AppendTwoDigits(at, day);
  *at++ = u'/';
  AppendTwoDigits(at, year / 100);
  AppendTwoDigits(at, year % 100);
  *at++ = u' ';
  AppendTwoDigits(at, hour);
  *at++ = u':';
  AppendTwoDigits(at, minute);
  *at++ = u':';
  AppendTwoDigits(at, second);
  const std::u16string_view whole(text, sizeof text / sizeof text[0]);

  if (secondsOfDay == 0) return std::u16string(whole.substr(0, 10));
  if (dayNumber == kDaysTo18991230) return std::u16string(whole.substr(11));
  return std::u16string(whole);
}

std::u16string OleDateText(double value) {
  if (!std::isfinite(value)) return u" ";
  const double whole = std::trunc(value);
  if (whole < -2147483648.0 || whole > 2147483647.0) return u" ";
  int64_t day = static_cast<int64_t>(whole);
  int64_t seconds = static_cast<int64_t>(std::fabs(value - whole) * 86400.0 + 0.5);
  if (seconds >= 86400) {
    // 23:59:59.5 and later round to midnight, which belongs to the next day.
    seconds = 0;
    ++day;
  }
  return CalendarText(day + kDaysTo18991230, seconds);
}

std::u16string ExtendedDateTimeText(ByteView value) {
  constexpr int kFractionDigits = 7;
  constexpr int64_t kTicksPerSecond = 10000000;
  size_t at = 0;
  int64_t days = 0, ticks = 0;
  uint8_t colon = 0;
  if (!ReadDigits(value, at, days) || !value.u8(at, colon) || colon != ':') return u" ";
  ++at;
  if (!ReadDigits(value, at, ticks)) return u" ";
  if (ticks >= 86400 * kTicksPerSecond) return u" ";
  // The date alone at midnight, else the date and the time (12/30/1899 included,
  // where a Date/Time value shows the time alone) and the fraction's seven digits.
  std::u16string text = CalendarText(days, 0);
  if (text == u" " || ticks == 0) return text;
  const int64_t seconds = ticks / kTicksPerSecond, fraction = ticks % kTicksPerSecond;
  char16_t time[9 + 1 + kFractionDigits];
  char16_t* end = time;
  *end++ = u' ';
  AppendTwoDigits(end, seconds / 3600);
  *end++ = u':';
  AppendTwoDigits(end, seconds / 60 % 60);
  *end++ = u':';
  AppendTwoDigits(end, seconds % 60);
  if (fraction != 0) {
    *end++ = u'.';
    for (int64_t place = kTicksPerSecond / 10; place > 0; place /= 10) *end++ = static_cast<char16_t>(u'0' + fraction / place % 10);
  }
  return text.append(time, end);
}
