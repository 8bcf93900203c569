/*
 * Tests how CDaoRecordset's SetFieldValue turns the text or bytes it is given into the SQLite
 * value stored for each Jet column type. Each stored row is read back with SQLite's typeof and
 * quote, or through a raw read-only connection. The fixture makes a fresh file with one table T
 * that has a column per listed type. Store adds one row and reports its value; the other tests
 * call AddNew, SetFieldValue and Update in that order themselves, then Close before reading.
 * Refused values are checked by the error number they raise and by the field keeping its earlier
 * value.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "platform/core/WideText.h"
#include "platform/sqlite_dao/CDaoDatabase.h"
#include "platform/sqlite_dao/CDaoRecordset.h"
#include "tests/support/SqliteProbe.h"
#include "tests/support/TempDir.h"

namespace {

class DaoFieldValues : public ::testing::Test {
 protected:
  void SetUp() override {
    // Create comes before Execute. The CREATE TABLE spells Jet type names in mixed case (YesNO,
    // Short, Memo), and Execute is expected to accept them as written.
    db.Create(file.u16string(), dbLangGeneral, dbVersion40);
    db.Execute(
        u"Create TABLE  [T]([Flag] YesNO,[B] Byte,[S] Short,[L] Long,[C] Currency,[F] float,[R] Real,[D] date,"
        u"[Bin] binary,[Name] text,[Pic] OleObject,[Note] Memo,[N] decimal(28,3),[Big] BigInt)",
        dbFailOnError);
  }

  // Stores one row with one field set; the stored value as typeof and quote() give it.
  std::string Store(const std::u16string& field, const std::u16string& value) {
    // Each Store opens and closes its own recordset and calls AddNew once, so each call adds one
    // new row.
    CDaoRecordset rs(&db);
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [T]", 0);
    rs.AddNew();
    rs.SetFieldValue(field, value);
    rs.Update();
    rs.Close();
    // Rows are only appended, so max(rowid) picks the row just added. Joining typeof and quote
    // gives strings like "integer 1" or "text '1999-12-31'".
    return QueryValue(file, "SELECT typeof(\"" + text::ToUtf8(field) + "\") || ' ' || quote(\"" + text::ToUtf8(field) +
                                "\") FROM T WHERE rowid = (SELECT max(rowid) FROM T)");
  }

  TempDir dir;
  std::filesystem::path file = dir / "out.mdb";
  CDaoDatabase db;
};

}  // namespace

TEST_F(DaoFieldValues, EveryTypeKeepsTheFormattersTextAsItsValue) {
  struct Case {
    const char16_t* field;
    const char16_t* text;
    const char* stored;
  } cases[] = {
      {u"Flag", u"-1", "integer 1"},
      {u"Flag", u"True", "integer 1"},
      {u"Flag", u"0", "integer 0"},
      {u"B", u"255", "integer 255"},
      {u"S", u"-32768", "integer -32768"},
      {u"L", u"-2147483648", "integer -2147483648"},
      {u"F", u"1.500000", "real 1.5"},
      {u"R", u"0.100000", "real 0.1"},
      {u"F", u"-inf", "real -Inf"},
      {u"F", u"-nan", "text '-nan'"},  // SQLite would turn a NaN into Null
      {u"D", u"12/31/1999", "text '1999-12-31'"},
      {u"D", u"13:45:07", "text '13:45:07'"},
      {u"D", u"01/01/2000 18:00:00", "text '2000-01-01 18:00:00'"},
      {u"D", u"01/01/0100", "text '0100-01-01'"},
      {u"D", u"02/29/2000", "text '2000-02-29'"},
      // Every part written with its leading zeros, at both ends of its range.
      {u"D", u"1/2/0001 1:02:03", "text '0001-01-02 01:02:03'"},
      {u"D", u"12/31/9999 23:59:59", "text '9999-12-31 23:59:59'"},
      {u"D", u"00:00:00", "text '00:00:00'"},
      {u"D", u"2000-01-02T03:04:05", "text '2000-01-02 03:04:05'"},
      {u"D", u" 02/29/2000 ", "text '2000-02-29'"},
      // A fraction of the second keeps every digit it was given.
      {u"D", u"06/14/2021 22:45:12.3456789", "text '2021-06-14 22:45:12.3456789'"},
      {u"D", u"06/14/0100 00:00:00.0000001", "text '0100-06-14 00:00:00.0000001'"},
      {u"Big", u"9223372036854775807", "integer 9223372036854775807"},
      {u"Big", u"-9223372036854775808", "integer -9223372036854775808"},
      {u"Big", u"42", "integer 42"},
      {u"L", u" 42 ", "integer 42"},
      {u"L", u"+007", "integer 7"},
      {u"L", u"-0", "integer 0"},
      {u"L", u"12.000", "integer 12"},
      {u"S", u"0000000000000000000012", "integer 12"},
      {u"Bin", u"0x7F80", "blob X'7F80'"},
      {u"Bin", u"0x", "blob X''"},
      {u"Name", u"00123", "text '00123'"},
      {u"Note", u"00123", "text '00123'"},
      {u"Note", u" ", "text ' '"},
      {u"Note", u"\t two ends  ", "text '\t two ends  '"},  // a text keeps its blanks
      {u"Note", u"a block of sixteen \U0001F600 and more", "text 'a block of sixteen \xF0\x9F\x98\x80 and more'"},
      // A surrogate without its partner has no UTF-8 form: the replacement character.
      {u"Name", u"a\xD800" u"b\xDC00", "text 'a\xEF\xBF\xBD" "b\xEF\xBF\xBD'"},
      {u"Note", u"\u043A\U0001F600'", "text '\xD0\xBA\xF0\x9F\x98\x80'''"},
  };
  // Each case adds a row, and a failure names the field and the input text.
  for (const auto& c : cases)
    EXPECT_EQ(Store(c.field, c.text), c.stored) << text::ToUtf8(c.field) << " " << text::ToUtf8(c.text);
}

// Money and decimals are numbers wherever SQLite can hold them exactly, so that they
// sort and compare as numbers; the few values no double holds keep every digit.
TEST_F(DaoFieldValues, CurrencyAndDecimalAreNumbersThatKeepEveryDigit) {
  // The expected pair holds typeof first and then the value; a blob is shown as the decimal text
  // it carries.
  struct Case {
    const char16_t* field;
    const char16_t* text;
    TypedValue stored;
  } cases[] = {
      {u"C", u"97.0000", {"integer", "97"}},
      {u"C", u"0.0000", {"integer", "0"}},
      {u"C", u"-5.0000", {"integer", "-5"}},
      {u"C", u"12.5000", {"real", "12.5"}},
      {u"C", u"-0.1000", {"real", "-0.1"}},
      {u"C", u"123456789012.3456", {"real", "123456789012.3456"}},  // 16 digits a double still tells apart
      {u"C", u"922337203685477.0000", {"integer", "922337203685477"}},
      // The range limits: 19 digits, more than any double keeps.
      {u"C", u"922337203685477.5807", {"blob", "922337203685477.5807"}},
      {u"C", u"-922337203685477.5808", {"blob", "-922337203685477.5808"}},
      {u"N", u"-0.000", {"integer", "0"}},
      {u"N", u"9223372036854775807", {"integer", "9223372036854775807"}},
      {u"N", u"-9223372036854775808", {"integer", "-9223372036854775808"}},
      {u"N", u"9223372036854775808", {"real", "9223372036854775808"}},  // 2^63: a double holds it exactly
      {u"N", u"9223372036854775809", {"blob", "9223372036854775809"}},
      {u"N", u"50.325", {"real", "50.325"}},
      {u"N", u"-1234567890123456789012345.678", {"blob", "-1234567890123456789012345.678"}},
      {u"N", u"9999999999999999999999999999", {"blob", "9999999999999999999999999999"}},  // 28 digits
      {u"N", u".5", {"real", "0.5"}},
      // Up to 15 digits no two decimals share a double; more take the general way.
      {u"C", u"12345678901.2345", {"real", "12345678901.2345"}},
      {u"C", u"99999999999999.9", {"real", "99999999999999.9"}},
      {u"C", u"99999999999999.9999", {"blob", "99999999999999.9999"}},
      {u"C", u"-0.0001", {"real", "-1e-04"}},
      {u"C", u" +5.5000 ", {"real", "5.5"}},
      {u"N", u"0.000000000000001", {"real", "1e-15"}},
      {u"N", u"0.0000000000000001", {"real", "1e-16"}},
      {u"N", u"0012.3400", {"real", "12.34"}},
      {u"N", u"8.000000000000001", {"blob", "8.000000000000001"}},  // 16 digits no double tells apart
      // A decimal kept as text has a digit before its point, and keeps its last zeros.
      {u"N", u"-.0784734499180612994241100748", {"blob", "-0.0784734499180612994241100748"}},
      {u"N", u"+0012.345678901234567890", {"blob", "12.345678901234567890"}},
  };
  // Each case adds one row, so its rowid is its place in the list: 1 for 97.0000, 3 for -5.0000.
  // The ordering check after the loop relies on this. It leaves out the blob rows 8, 9 and 21, and
  // the N rows, whose C is null.
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.text));
    Store(c.field, c.text);
    const std::string column = "\"" + text::ToUtf8(c.field) + "\"";
    // A blob carries the decimal text; CAST reads it back as that text.
    const auto rows =
        TypedRows(file, "SELECT CASE typeof(" + column + ") WHEN 'blob' THEN CAST(" + column + " AS TEXT) ELSE " +
                            column + " END, typeof(" + column + ") FROM T WHERE rowid = (SELECT max(rowid) FROM T)");
    ASSERT_EQ(rows.size(), 1u);
    // TypedRows gives the value in column 0 and its type in column 1, so the two are swapped to
    // match the order of the cases. For 922337203685477.5807 the pair is blob and that same text.
    EXPECT_EQ((TypedValue{rows[0][1].value, rows[0][0].value}), c.stored);
  }
  // Money sorts as numbers: the rows of -5, -0.1, -0.0001, 0, 5.5, 12.5, 97, ...
  EXPECT_EQ(QueryValue(file,
                       "SELECT group_concat(rowid, ' ') FROM (SELECT rowid FROM T WHERE typeof(C) IN "
                       "('integer', 'real') ORDER BY C)"),
            "3 5 22 2 23 4 1 19 6 20 7");
}

// Decimals of up to 15 digits, whatever their scale and sign, are stored as the double
// whose shortest text is the decimal's own.
TEST_F(DaoFieldValues, DecimalsOfFifteenDigitsReadBackDigitForDigit) {
  // A fixed seed makes the same 3,000 decimals on every run.
  std::mt19937_64 random(14);
  std::vector<std::string> decimals;
  for (int n = 0; n < 3000; ++n) {
    // Each decimal has 1 to 15 significant digits and 1 to 15 digits after its point.
    const int digits = 1 + static_cast<int>(random() % 15), scale = 1 + static_cast<int>(random() % 15);
    std::string number = std::to_string(1 + random() % 9);
    while (static_cast<int>(number.size()) < digits) number += std::to_string(random() % 10);
    // A trailing zero would not survive the shortest form (1.50 reads back as 1.5), so it is
    // replaced by a 7.
    if (number.back() == '0') number.back() = '7';
    // When the scale is at least the digit count, zeros go between the point and the digits, so
    // 123 with scale 5 gives 0.00123. Otherwise the point goes inside the digits, so 12345 with
    // scale 2 gives 123.45.
    if (scale >= digits)
      number = "0." + std::string(static_cast<size_t>(scale - digits), '0') + number;
    else
      number.insert(number.size() - static_cast<size_t>(scale), ".");
    decimals.push_back((random() % 2 ? "-" : "") + number);
  }
  // All rows go through one recordset in list order, so reading by rowid meets them in that same
  // order.
  CDaoRecordset rs(&db);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [T]", 0);
  for (const std::string& decimal : decimals) {
    rs.AddNew();
    rs.SetFieldValue(u"N", text::FromUtf8(decimal));
    rs.Update();
  }
  rs.Close();

  sqlite3* read = nullptr;
  // A separate read-only connection reads the raw double that was stored.
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &read, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(read, "SELECT typeof(N), N FROM T ORDER BY rowid", -1, &stmt, nullptr), SQLITE_OK);
  for (const std::string& decimal : decimals) {
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "real") << decimal;
    char shortest[64];
    // std::to_chars with a format but no precision writes the shortest text that reads back as the
    // same double. Fixed notation keeps 0.00123 from coming back as 1.23e-03.
    const auto end = std::to_chars(shortest, shortest + sizeof shortest, sqlite3_column_double(stmt, 1),
                                   std::chars_format::fixed).ptr;
    EXPECT_EQ(std::string(shortest, end), decimal);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(read);
}

// The first row sets only Flag and the second sets only L. This shows an unset YesNo field stored
// as 0 while an unset Long stays NULL.
TEST_F(DaoFieldValues, AYesNoFieldLeftUnsetIsNo) {
  CDaoRecordset rs(&db);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [T]", 0);
  rs.AddNew();
  rs.SetFieldValue(u"Flag", u"-1");
  rs.Update();
  rs.AddNew();  // a new record: nothing of the last one stays
  rs.SetFieldValue(u"L", u"1");
  rs.Update();
  rs.Close();
  EXPECT_EQ(QueryRows(file, "SELECT quote(Flag), quote(L) FROM T"),
            (std::vector<std::vector<std::string>>{{"1", "NULL"}, {"0", "1"}}));
  // The 0 comes from the column itself, which is declared NOT NULL with a default of 0.
  EXPECT_EQ(QueryRows(file, "SELECT \"notnull\", dflt_value FROM pragma_table_info('T') WHERE name = 'Flag'"),
            (std::vector<std::vector<std::string>>{{"1", "0"}}));
}

TEST_F(DaoFieldValues, TextsATypeCannotHoldAreRefused) {
  struct Case {
    const char16_t* field;
    const char16_t* text;
    long error;
  } cases[] = {
      {u"L", u"abc", 3421},
      {u"L", u"1.5", 3421},
      {u"L", u"2147483648", 3349},
      {u"B", u"256", 3349},
      {u"B", u"-1", 3349},
      {u"S", u"32768", 3349},
      {u"C", u"922337203685477.5808", 3349},
      {u"C", u"999999999999999.0000", 3349},
      {u"C", u"1,5", 3421},
      {u"N", u"1e5", 3421},
      {u"F", u"1.5x", 3421},
      {u"D", u"02/30/2000", 3421},
      {u"D", u"12/31/1999 24:00:00", 3421},
      {u"D", u"yesterday", 3421},
      {u"D", u"12/31/1999 23:59:59.", 3421},
      {u"D", u"12/31/1999 23:59:59.1234567890", 3421},
      {u"Big", u"9223372036854775808", 3349},
      {u"Big", u"-9223372036854775809", 3349},
      {u"Big", u"1.5", 3421},
      {u"Bin", u"0x7F8", 3421},
      {u"Bin", u"7F80", 3421},
      {u"Bin", u"0x7G", 3421},
      {u"Flag", u"maybe", 3421},
      {u"Nothing", u"1", 3265},
  };
  CDaoRecordset rs(&db);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [T]", 0);
  // One record is begun and given a valid value in each listed field before any bad text is tried.
  rs.AddNew();
  const char16_t* const fields[] = {u"L", u"B", u"S", u"C", u"N", u"F", u"D", u"Bin", u"Flag", u"Name"};
  const char16_t* const values[] = {u"1", u"2", u"3", u"4.5", u"6.5", u"7.5", u"12/31/1999", u"0x01", u"1", u"n"};
  for (size_t i = 0; i < std::size(fields); ++i) rs.SetFieldValue(fields[i], values[i]);
  // Texts that do not parse for the type expect 3421, texts that parse but fall outside the type's
  // range expect 3349, and a field name the table lacks expects 3265.
  for (const auto& c : cases)
    EXPECT_EQ(DaoErrorOf([&] { rs.SetFieldValue(c.field, c.text); }), c.error) << text::ToUtf8(c.text);
  // Bytes given to a text field are refused as well.
  EXPECT_EQ(DaoErrorOf([&] { rs.SetFieldValue(u"Name", std::vector<uint8_t>{1, 2}); }), 3421);
  // A refused value leaves the field as it was.
  rs.Update();
  rs.Close();
  // Every field reads back as it was first set, even after all the refusals.
  EXPECT_EQ(QueryRows(file, "SELECT quote(L), quote(B), quote(S), quote(C), quote(N), quote(F), quote(D), quote(Bin), "
                            "quote(Flag), quote(Name) FROM T"),
            (std::vector<std::vector<std::string>>{
                {"1", "2", "3", "4.5", "6.5", "7.5", "'1999-12-31'", "X'01'", "1", "'n'"}}));
}

TEST_F(DaoFieldValues, BytesBecomeABlobAndUnsetFieldsNull) {
  CDaoRecordset rs(&db);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [T]", 0);
  rs.AddNew();
  rs.SetFieldValue(u"pic", std::vector<uint8_t>{0x00, 0x01, 0x02, 0xFF});  // field names ignore case
  rs.Update();
  rs.AddNew();
  // An empty byte vector is stored as an empty blob, not as NULL.
  rs.SetFieldValue(u"Pic", std::vector<uint8_t>{});
  rs.Update();
  rs.Close();
  // Name and L are never set, so both rows hold NULL in them.
  auto rows = QueryRows(file, "SELECT quote(Pic), quote(Name), quote(L) FROM T");
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"X'000102FF'", "NULL", "NULL"}, {"X''", "NULL", "NULL"}}));
}
