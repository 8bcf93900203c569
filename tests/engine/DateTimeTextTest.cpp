#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/values/DateTimeText.h"
#include "tests/engine/ValueFixture.h"

TEST(DateTimeText, AccessDates) {
  struct Case {
    double value;
    std::u16string text;
  };
  const Case cases[] = {
      {0.0, u"12/30/1899"},
      {0.5, u"12:00:00"},
      {36526.75, u"01/01/2000 18:00:00"},
      {2958465.0, u"12/31/9999"},
      {2958466.0, u" "},  // the year 10000
      {-657434.0, u"01/01/0100"},
      {-1.25, u"12/29/1899 06:00:00"},
      {60.0, u"02/28/1900"},
      {61.0, u"03/01/1900"},
      {36585.0, u"02/29/2000"},
      {36526.0 + 13.0 / 24 + 45.0 / 1440 + 7.0 / 86400, u"01/01/2000 13:45:07"},
      // A time that rounds to midnight belongs to the next day.
      {0.99999999, u"12/31/1899"},
      {36526.999999, u"01/02/2000"},
      {-0.99999999, u"12/31/1899"},
      {-1.99999999, u"12/30/1899"},
      {2958465.99999999, u" "},
      {std::numeric_limits<double>::quiet_NaN(), u" "},
      {std::numeric_limits<double>::infinity(), u" "},
      {3e9, u" "},
      {-3e9, u" "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OleDateText(c.value), c.text) << c.value;
    EXPECT_EQ(FormatOne<Mdb_Info>({8}, DoubleBytes(c.value)), c.text) << c.value;
    EXPECT_EQ(FormatOne<Mdb3_Info>({8}, DoubleBytes(c.value)), c.text) << c.value;
  }
}

TEST(DateTimeText, ExtendedDatesAndTimes) {
  struct Case {
    const char* stored;
    std::u16string text;
  };
  const Case cases[] = {
      {"0000000000000737592:0000000000000000000:7", u"06/17/2020"},
      {"0000000000000737954:0000000819123456789:7", u"06/14/2021 22:45:12.3456789"},
      {"0000000000000737954:0000000819120000001:7", u"06/14/2021 22:45:12.0000001"},
      {"0000000000000737954:0000000000005000000:7", u"06/14/2021 00:00:00.5000000"},
      {"0000000000000461831:0000000459000000000:7", u"06/14/1265 12:45:00"},
      {"0000000000000693593:0000000459000000000:7", u"12/30/1899 12:45:00"},
      {"0000000000000000000:0000000000000000000:7", u"01/01/0001"},
      {"0000000000003652058:0000000863999999999:7", u"12/31/9999 23:59:59.9999999"},
      {"0000000000003652059:0000000000000000000:7", u" "},
      {"0000000000000737592:0000864000000000000:7", u" "},
      {"00000000000007375x2:0000000000000000000:7", u" "},
      {"0000000000000737592", u" "},
      {"99999999999999999999:0:7", u" "},
      {"", u" "},
  };
  for (const Case& c : cases) {
    const ValueBytes bytes = Ascii(c.stored);
    EXPECT_EQ(ExtendedDateTimeText(ByteView(bytes.data(), bytes.size())), c.text) << c.stored;
  }
}
