// The SQL text rebuilt from a query's MSysQueries rows, character by character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CMainFrame.h"
#include "engine/MSysQueryRow.h"
#include "platform/core/WideText.h"

namespace {

// The ObjectId of every row that Row makes, and the id BuildQuerySql is asked to rebuild.
constexpr int kId = -2147483640;

// One row of the query: Attribute, then the fields the rebuild reads.
MSysQueryRow Row(int attribute, std::u16string expression = u"", int flag = 0, std::u16string name1 = u"",
                 std::u16string name2 = u"") {
  MSysQueryRow row;
  row.Attribute = attribute;
  row.Expression = std::move(expression);
  row.Flag = flag;
  row.Name1 = std::move(name1);
  row.Name2 = std::move(name2);
  // Every row belongs to kId unless a test changes ObjectId afterwards.
  row.ObjectId = kId;
  return row;
}

// Type carries the statement kind in its flag, and Options the SELECT option prefix. In the cases
// below, Type 1 gives SELECT, 3 INSERT INTO, 4 UPDATE, 5 DELETE and 9 a union; Options 2 gives
// DISTINCT and 8 DISTINCTROW.
MSysQueryRow Type(int flag) { return Row(1, u"", flag); }
MSysQueryRow Options(int flag) { return Row(3, u"", flag); }
// Name1 holds the table and Name2 its alias.
MSysQueryRow Table(std::u16string name, std::u16string alias = u"") { return Row(5, u"", 0, name, alias); }
// Name1 holds the column alias and Name2 the field that an UPDATE assigns to.
MSysQueryRow Column(std::u16string expression, std::u16string alias = u"", std::u16string field = u"") {
  return Row(6, expression, 0, alias, field);
}
// The condition goes in Expression, and the flag picks the join: 1 INNER, 2 LEFT and 3 RIGHT in
// the cases below.
MSysQueryRow Join(int flag, std::u16string left, std::u16string right, std::u16string condition) {
  return Row(7, condition, flag, left, right);
}
MSysQueryRow Where(std::u16string expression) { return Row(8, expression); }
MSysQueryRow GroupBy(std::u16string expression) { return Row(9, expression); }
MSysQueryRow Having(std::u16string expression) { return Row(10, expression); }
// The direction goes in Name1; D or d gives DESC, while Desc gives nothing, as OrderByDirections
// shows.
MSysQueryRow OrderBy(std::u16string expression, std::u16string direction = u"") {
  return Row(11, expression, 0, direction);
}

// One parameter of the suite; name becomes the gtest name suffix, so each must be a distinct
// identifier.
struct Case {
  const char* name;
  std::vector<MSysQueryRow> rows;
  std::u16string sql;
};

// Built once, on the first call, and kept for the life of the program, so ValuesIn and the tests
// read the same vector.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // The worked examples.
      {"SelectWhereOrderBy",
       {Type(1), Table(u"Orders"), Column(u"Orders.Id"), Column(u"Orders.Total", u"Amount"), Where(u"Orders.Total>100"),
        OrderBy(u"Orders.Total", u"D"), OrderBy(u"Orders.Id")},
       u" SELECT Orders.Id, Orders.Total AS Amount  FROM Orders WHERE Orders.Total>100 ORDER BY Orders.Total DESC "
       u",Orders.Id;"},
      {"InnerJoinWithAlias",
       {Type(1), Table(u"Orders", u"O"), Table(u"Customers"), Column(u"O.Id"), Column(u"Customers.Name"),
        Join(1, u"O", u"Customers", u"O.CustId = Customers.Id")},
       u" SELECT O.Id, Customers.Name  FROM Orders AS O INNER JOIN Customers ON O.CustId = Customers.Id  ;"},
      {"JoinChain",
       {Type(1), Table(u"A"), Table(u"B"), Table(u"C"), Column(u"A.x"), Join(1, u"A", u"B", u"A.k = B.k"),
        Join(2, u"B", u"C", u"B.m = C.m")},
       u" SELECT A.x  FROM (A INNER JOIN B ON A.k = B.k )  LEFT JOIN C ON B.m = C.m  ;"},
      {"Update",
       {Type(4), Table(u"Stock"), Column(u"0", u"", u"Stock.Qty"), Where(u"Stock.Qty<0")},
       u" UPDATE Stock SET Stock.Qty=0 WHERE Stock.Qty<0;"},
      {"DistinctRowTableList",
       {Options(8), Table(u"T1", u"x"), Table(u"T2"), Column(u"x.a"), Column(u"T2.b")},
       u" SELECT  DISTINCTROW x.a, T2.b  FROM T1  AS  x,T2 ;"},

      // Edge cases of the rules.
      {"TypeAndTableOnly", {Type(1), Table(u"T")}, u" SELECT *  FROM T ;"},
      {"NoTypeRow", {Table(u"T"), Column(u"T.a")}, u" SELECT T.a  FROM T ;"},
      {"NoTypeRowTakesTheOptionPrefix", {Options(2), Table(u"T"), Column(u"T.a")}, u" SELECT  DISTINCT T.a  FROM T ;"},
      {"OrderByDirections",
       {Type(1), Table(u"T"), Column(u"T.a"), OrderBy(u"T.a", u"d"), OrderBy(u"T.b", u"Desc"), OrderBy(u"T.c", u"D")},
       u" SELECT T.a  FROM T  ORDER BY T.a DESC ,T.b,T.c DESC ;"},
      {"BlankWhereRows", {Type(1), Table(u"T"), Column(u"T.a"), Where(u" "), Where(u"")}, u" SELECT T.a  FROM T WHERE ;"},
      {"SeveralWhereRows",
       {Type(1), Table(u"T"), Column(u"T.a"), Where(u"T.a>1"), Where(u" "), Where(u"T.b<2")},
       u" SELECT T.a  FROM T WHERE T.a>1,T.b<2;"},
      {"UpdateTableListHasNoFrom",
       {Type(4), Table(u"A"), Table(u"B"), Column(u"1", u"", u"A.x")},
       u" UPDATE A,B SET A.x=1 ;"},
      {"UnionParts",
       {Type(9), Row(5, u"SELECT a FROM T", 0, u"", u"X1"), Row(5, u"SELECT b FROM U", 0, u"", u"X2")},
       u" SELECT *SELECT a FROM T UNION SELECT b FROM U  ;"},
      {"NamesTrimmedInsideKept",
       {Type(1), Table(u"  My Table  ", u"  t  "), Column(u"t.[a b]", u"  the a  ")},
       u" SELECT t.[a b] AS the a  FROM   My Table    AS  t ;"},
      {"ColumnWithBlankExpressionKeepsItsBlank",
       {Type(1), Table(u"T"), Column(u" ", u"x"), Column(u"T.b")},
       u" SELECT   AS x, T.b  FROM T ;"},
      {"RowsOfOtherQueriesAndAttributesIgnored",
       {Type(1), Table(u"T"), Column(u"T.a"), Row(0), Row(255), Row(2, u"", 10, u"Param")},
       u" SELECT T.a  FROM T ;"},
      {"InsertInto", {Type(3), Table(u"T"), Column(u"T.a")}, u" INSERT INTO T.a  FROM T ;"},
      {"Delete", {Type(5), Table(u"T"), Column(u"T.*"), Where(u"T.a=1")}, u" DELETE T.*  FROM T WHERE T.a=1;"},
      // The first table of a chain carries its alias; a right-hand table is named
      // as its join row names it.
      {"RightHandTableAsItsJoinRowNamesIt",
       {Type(1), Table(u"A", u"a"), Table(u"B", u"b"), Column(u"a.x"), Join(1, u"a", u"b", u"a.k = b.k")},
       u" SELECT a.x  FROM A AS a INNER JOIN b ON a.k = b.k  ;"},
      // The third join's left table is named only in the second pass.
      {"RightJoinChainOfThree",
       {Type(1), Table(u"A"), Table(u"B"), Table(u"C"), Table(u"D"), Column(u"A.x"), Join(3, u"A", u"B", u"A.k = B.k"),
        Join(1, u"B", u"C", u"B.m = C.m"), Join(2, u"C", u"D", u"C.n = D.n")},
       u" SELECT A.x  FROM ((A RIGHT JOIN B ON A.k = B.k )  INNER JOIN C ON B.m = C.m ) LEFT JOIN D ON C.n = D.n  ;"},

      // The choices where the rows alone leave the text open.
      {"SelectKeepsItsOptionPrefix", {Options(2), Type(1), Table(u"T"), Column(u"T.a")}, u" SELECT  DISTINCT T.a  FROM T ;"},
      {"UpdateAssignmentsJoined",
       {Type(4), Table(u"T"), Column(u"1", u"", u"T.a"), Column(u"T.c", u"", u"T.b"), Column(u"x", u"", u" ")},
       u" UPDATE T SET T.a=1, T.b=T.c ;"},
      {"JoinConditionsOfOnePairBracketedAndJoined",
       {Type(1), Table(u"A"), Table(u"B"), Column(u"A.x"), Join(1, u"A", u"B", u"A.k = B.k"),
        Join(1, u"A", u"B", u"A.j = B.j")},
       u" SELECT A.x  FROM A INNER JOIN B ON (A.k = B.k) AND (A.j = B.j)  ;"},
      {"GroupByAndHavingAfterWhere",
       {Type(1), Table(u"T"), Column(u"T.a"), Column(u"Sum(T.b)", u"s"), Where(u"T.c>0"), GroupBy(u"T.a"),
        GroupBy(u"T.d"), Having(u"Sum(T.b)>10"), OrderBy(u"T.a")},
       u" SELECT T.a, Sum(T.b) AS s  FROM T WHERE T.c>0 GROUP BY T.a,T.d HAVING Sum(T.b)>10 ORDER BY T.a;"},
      {"GroupByWithoutWhere",
       {Type(1), Table(u"T"), Column(u"T.a"), Column(u"Count(*)"), GroupBy(u"T.a")},
       u" SELECT T.a, Count(*)  FROM T  GROUP BY T.a;"},
  };
  return cases;
}

class QuerySql : public testing::TestWithParam<Case> {
 protected:
  CMainFrame m_frame;  // never shown: the text only
};

// Both sides are compared as UTF-8, so a failure prints the texts.
TEST_P(QuerySql, RebuildsTheText) {
  const Case& c = GetParam();
  EXPECT_EQ(text::ToUtf8(m_frame.BuildQuerySql(c.rows, kId)), text::ToUtf8(c.sql));
}

INSTANTIATE_TEST_SUITE_P(Rows, QuerySql, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(QuerySqlGroups, RowsOfOtherQueriesInTheListJoinOnlyGroupsTheQueryHas) {
  // Both callers pass one query's rows; a foreign row still joins a group its
  // Attribute shares with the query, and makes none of its own.
  CMainFrame frame;
  std::vector<MSysQueryRow> rows = {Type(1), Table(u"T"), Column(u"T.a")};
  MSysQueryRow foreignColumn = Column(u"U.b");
  foreignColumn.ObjectId = 7;
  MSysQueryRow foreignWhere = Where(u"U.b=1");
  foreignWhere.ObjectId = 7;
  rows.push_back(foreignColumn);
  rows.push_back(foreignWhere);
  // U.b joins the SELECT list because the query has a column group; the foreign WHERE row adds no
  // WHERE, since the query has none.
  EXPECT_EQ(text::ToUtf8(frame.BuildQuerySql(rows, kId)), " SELECT T.a, U.b  FROM T ;");
  // No group was made for Attribute 8.
  EXPECT_EQ(frame.m_mapAttrRows.count(8), 0u);
}

TEST(QuerySqlGroups, ContainsStringComparesExactly) {
  CMainFrame frame;
  // An empty list holds nothing.
  EXPECT_FALSE(frame.ContainsString({}, u"A"));
  EXPECT_TRUE(frame.ContainsString({u"a", u"A"}, u"A"));
  // A trailing blank makes the entry differ from A; no trimming is done.
  EXPECT_FALSE(frame.ContainsString({u"a", u"A "}, u"A"));
}

}  // namespace
