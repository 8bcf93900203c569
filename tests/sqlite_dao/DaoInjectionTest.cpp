/*
 * Checks that names from a damaged file pass through as plain names. Each name carries brackets,
 * double quotes and semicolons meant to close its identifier early and run a DROP TABLE. The names
 * go through Execute, CreateRelation, CDaoQueryDef and CDaoRecordset. Afterwards the schema holds
 * only the objects that were built, the key and the foreign key sit on the named columns, and
 * Victim still exists.
 */
#include <gtest/gtest.h>

#include "platform/core/WideText.h"
#include "platform/sqlite_dao/CDaoDatabase.h"
#include "platform/sqlite_dao/CDaoQueryDef.h"
#include "platform/sqlite_dao/CDaoRecordset.h"
#include "platform/sqlite_dao/DaoNames.h"
#include "tests/support/SqliteProbe.h"
#include "tests/support/TempDir.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A name in Jet brackets, as the writers quote names.
std::u16string Bracket(const std::u16string& name) {
  // A ] inside the name is doubled, so a]b becomes [a]]b]; no other character is changed.
  std::u16string out = u"[";
  for (char16_t c : name) out += c == u']' ? std::u16string(u"]]") : std::u16string(1, c);
  return out + u"]";
}

}  // namespace

// Names from a damaged file, each built to end its identifier early and run more SQL.
TEST(DaoInjection, HostileNamesOfEveryKindChangeNothingElse) {
  // Each name mixes the Jet closing bracket with SQLite double quotes, so it must be quoted
  // correctly in both dialects.
  const std::u16string table = u"T]([A] text); DROP TABLE [Victim]; --\"; DROP TABLE \"Victim";
  const std::u16string column = u"c\") ; DROP TABLE \"Victim\" --]";
  const std::u16string index = u"I\" ON \"Victim\" (\"x\"); DROP TABLE \"Victim";
  const std::u16string relation = u"R\") REFERENCES \"Victim\"; DROP TABLE \"Victim\" --";
  const std::u16string query = u"Q\" AS SELECT 1; DROP TABLE \"Victim\"; --";

  TempDir dir;
  auto file = dir / "out.mdb";
  CDaoDatabase db;
  db.Create(file.u16string(), dbLangGeneral, dbVersion40);
  db.Execute(u"Create TABLE  [Victim]([ID] Long)", dbFailOnError);
  db.Execute(u"Create TABLE  " + Bracket(table) + u"(" + Bracket(column) + u" Long," + Bracket(u"Ref") + u" Long)",
             dbFailOnError);
  CDaoRecordset rs(&db);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM " + Bracket(table), 0);
  rs.AddNew();
  rs.SetFieldValue(column, u"7");
  rs.SetFieldValue(u"Ref", u"7");
  rs.Update();
  rs.Close();
  db.Execute(u"ALTER TABLE " + Bracket(table) + u" ADD PRIMARY KEY (" + Bracket(column) + u")", dbFailOnError);
  db.Execute(u"CREATE INDEX " + Bracket(index) + u" ON " + Bracket(table) + u" (" + Bracket(column) + u")",
             dbFailOnError);
  // The relation links the table to itself, from Ref to the primary key column.
  db.CreateRelation(relation, table, table, 0, column, u"Ref");
  CDaoQueryDef q(&db);
  q.Create(query, u"SELECT 1 AS one");
  q.Append();
  q.Close();
  db.Close();

  const std::string t = text::ToUtf8(table), c = text::ToUtf8(column), i = text::ToUtf8(index);
  // The index is expected under its table's name, a dot and its own name. The query becomes a view
  // beside the query catalog table.
  EXPECT_EQ(QueryRows(file, "SELECT type, name FROM sqlite_master WHERE sql IS NOT NULL ORDER BY type, name"),
            (Rows{{"index", t + "." + i},
                  {"table", text::ToUtf8(CDaoDatabase::kQueryCatalog)},
                  {"table", t},
                  {"table", "Victim"},
                  {"view", text::ToUtf8(query)}}));
  EXPECT_EQ(QueryRows(file, "SELECT name, pk FROM pragma_table_info('" + t + "')"), (Rows{{c, "1"}, {"Ref", "0"}}));
  EXPECT_EQ(QueryRows(file, "SELECT \"from\", \"to\" FROM pragma_foreign_key_list('" + t + "')"), (Rows{{"Ref", c}}));
  EXPECT_EQ(QueryValue(file, "PRAGMA integrity_check"), "ok");
  // Victim still exists and holds no rows, since nothing was ever put in it.
  EXPECT_EQ(QueryValue(file, "SELECT count(*) FROM Victim"), "0");
  EXPECT_EQ(QueryValue(file, "SELECT one FROM " + QuoteName(query)), "1");
}
