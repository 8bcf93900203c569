#pragma once
// The statement of a rebuilt query, by the query's type (the Flag of its Attribute 1
// row), from its groups of MSysQueries rows and its FROM part.
//
//   select (1, or no type)  SELECT list FROM ... WHERE ... GROUP BY ... HAVING ... ORDER BY ...
//   make-table (2)          SELECT list INTO target [IN db] FROM ... (the same clauses)
//   append (3)              INSERT INTO target [(fields)] [IN db] SELECT list FROM ... (the same clauses)
//   update (4)              UPDATE tables SET field=value, ... WHERE ... ORDER BY ...
//   delete (5)              DELETE list FROM ... WHERE ... ORDER BY ...
//   crosstab (6)            TRANSFORM value SELECT row headings FROM ... GROUP BY ... PIVOT column heading
//   data-definition (7),
//   pass-through (8)        the statement as stored
//   union (9)               its parts joined by UNION or UNION ALL
//
// Each but the stored statements starts with the PARAMETERS declaration when the
// query has parameter rows. A query of another database names it with IN: after
// the target where it writes one (make-table, append), else after its tables. The
// texts keep the program's own blanks: a leading blank, two before FROM, a blank
// before ";" where there is no WHERE part, ...
#include <string>

#include "recovery/QuerySqlText.h"

class QueryStatement {
 public:
  explicit QueryStatement(const querysql::Groups& groups);

  // The type code: the Flag of the last type row, 0 without one.
  int32_t Code() const { return m_code; }
  // The whole text, around the FROM part made for Code().
  std::u16string Text(const std::u16string& from) const;

 private:
  std::u16string Select(const std::u16string& from) const;
  std::u16string MakeTable(const std::u16string& from) const;
  std::u16string Append(const std::u16string& from) const;
  std::u16string Update(const std::u16string& from) const;
  std::u16string Delete(const std::u16string& from) const;
  std::u16string Crosstab(const std::u16string& from) const;
  std::u16string Union() const;
  std::u16string StoredStatement() const;

  std::u16string Parameters() const;
  // After the statement's first word, where the options ask for them: " DISTINCT "
  // or " DISTINCTROW ", then "TOP n " or "TOP n PERCENT ".
  std::u16string Predicates() const;
  // The tables, followed by the database they are in where it is another one.
  std::u16string Source(const std::u16string& from) const;
  // Expressions with their aliases; "*" where the options ask for every field or
  // no column is named.
  std::u16string SelectList(const std::vector<MSysQueryRow>& columns, bool allFields) const;
  // The appended fields, where they differ from the names the columns give.
  std::u16string AppendedFields() const;
  std::u16string Assignments() const;
  std::u16string Where() const;
  // Without the crosstab's column heading, which PIVOT groups by.
  std::u16string GroupBy() const;
  std::u16string Having() const;
  std::u16string OrderBy() const;
  // WHERE, GROUP BY, HAVING and ORDER BY in their places.
  std::u16string Clauses() const;

  std::vector<MSysQueryRow> Rows(int32_t attribute) const { return querysql::RowsOf(m_groups, attribute); }

  const querysql::Groups& m_groups;
  int32_t m_code = 0;
  MSysQueryRow m_typeRow;
  MSysQueryRow m_optionsRow;
  int32_t m_options = 0;
  std::u16string m_inOtherDatabase;  // " IN ..." where the query reads or writes another database
};
