#include <gtest/gtest.h>

#include "platform/core/WideText.h"
#include "platform/core/dao/CDaoDatabase.h"
#include "platform/core/dao/CDaoRecordset.h"
#include "tests/support/SqliteProbe.h"
#include "tests/support/TempDir.h"

namespace {

class DaoFieldValues : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create(file.u16string(), dbLangGeneral, dbVersion40);
    db.Execute(
        u"Create TABLE  [T]([Flag] YesNO,[B] Byte,[S] Short,[L] Long,[C] Currency,[F] float,[R] Real,[D] date,"
        u"[Bin] binary,[Name] text,[Pic] OleObject,[Note] Memo,[N] decimal)",
        dbFailOnError);
  }

  // Stores one row with one field set; the stored value as typeof and quote() give it.
  std::string Store(const std::u16string& field, const std::u16string& value) {
    CDaoRecordset rs(&db);
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [T]", 0);
    rs.AddNew();
    rs.SetFieldValue(field, value);
    rs.Update();
    rs.Close();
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
      {u"Flag", u"-1", "integer -1"},
      {u"Flag", u"0", "integer 0"},
      {u"B", u"255", "integer 255"},
      {u"S", u"-32768", "integer -32768"},
      {u"L", u"-2147483648", "integer -2147483648"},
      {u"C", u"-922337203685477.5808", "text '-922337203685477.5808'"},
      {u"C", u"922337203685477.5807", "text '922337203685477.5807'"},
      {u"C", u"0.0000", "text '0.0000'"},
      {u"N", u"-1234567890123456789012345.678", "text '-1234567890123456789012345.678'"},
      {u"N", u"-0.00", "text '-0.00'"},
      {u"F", u"1.500000", "real 1.5"},
      {u"R", u"0.100000", "real 0.1"},
      {u"F", u"-inf", "real -Inf"},
      {u"F", u"-nan", "text '-nan'"},  // SQLite would turn a NaN into Null
      {u"D", u"12/31/1999", "text '1999-12-31'"},
      {u"D", u"13:45:07", "text '13:45:07'"},
      {u"D", u"01/01/2000 18:00:00", "text '2000-01-01 18:00:00'"},
      {u"D", u"01/01/0100", "text '0100-01-01'"},
      {u"D", u"02/29/2000", "text '2000-02-29'"},
      {u"Bin", u"0x7F80", "blob X'7F80'"},
      {u"Bin", u"0x", "blob X''"},
      {u"Name", u"00123", "text '00123'"},
      {u"Note", u"00123", "text '00123'"},
      {u"Note", u" ", "text ' '"},
      {u"Note", u"\u043A\U0001F600'", "text '\xD0\xBA\xF0\x9F\x98\x80'''"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Store(c.field, c.text), c.stored) << text::ToUtf8(c.field) << " " << text::ToUtf8(c.text);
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
      {u"C", u"1,5", 3421},
      {u"N", u"1e5", 3421},
      {u"F", u"1.5x", 3421},
      {u"D", u"02/30/2000", 3421},
      {u"D", u"12/31/1999 24:00:00", 3421},
      {u"D", u"yesterday", 3421},
      {u"Bin", u"0x7F8", 3421},
      {u"Bin", u"7F80", 3421},
      {u"Flag", u"maybe", 3421},
      {u"Nothing", u"1", 3265},
  };
  CDaoRecordset rs(&db);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [T]", 0);
  rs.AddNew();
  for (const auto& c : cases)
    EXPECT_EQ(DaoErrorOf([&] { rs.SetFieldValue(c.field, c.text); }), c.error) << text::ToUtf8(c.text);
  EXPECT_EQ(DaoErrorOf([&] { rs.SetFieldValue(u"Name", std::vector<uint8_t>{1, 2}); }), 3421);
}

TEST_F(DaoFieldValues, BytesBecomeABlobAndUnsetFieldsNull) {
  CDaoRecordset rs(&db);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [T]", 0);
  rs.AddNew();
  rs.SetFieldValue(u"pic", std::vector<uint8_t>{0x00, 0x01, 0x02, 0xFF});  // field names ignore case
  rs.Update();
  rs.AddNew();
  rs.SetFieldValue(u"Pic", std::vector<uint8_t>{});
  rs.Update();
  rs.Close();
  auto rows = QueryRows(file, "SELECT quote(Pic), quote(Name), quote(L) FROM T");
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"X'000102FF'", "NULL", "NULL"}, {"X''", "NULL", "NULL"}}));
}
