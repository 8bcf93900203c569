// The SQL text rebuilt from a query's MSysQueries rows, character by character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/records/MSysQueryRow.h"
#include "platform/core/WideText.h"
#include "recovery/HeadlessWorkflow.h"

namespace {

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
  row.ObjectId = kId;
  return row;
}

MSysQueryRow Type(int flag, std::u16string target = u"") { return Row(1, u"", flag, target); }
MSysQueryRow Stored(int flag, std::u16string statement, std::u16string connect = u"") {
  return Row(1, statement, flag, connect);
}
MSysQueryRow Parameter(std::u16string name, int type) { return Row(2, u"", type, name); }
MSysQueryRow Options(int flag, std::u16string top = u"") { return Row(3, u"", flag, top); }
// Another database: its path, and its connect string where it is not an Access file.
MSysQueryRow OtherDatabase(std::u16string path, std::u16string connect = u"") { return Row(4, connect, 0, path); }
MSysQueryRow Table(std::u16string name, std::u16string alias = u"") { return Row(5, u"", 0, name, alias); }
MSysQueryRow Column(std::u16string expression, std::u16string alias = u"", std::u16string field = u"") {
  return Row(6, expression, 0, alias, field);
}
// A crosstab's column: Flag 0 the value, 1 the column heading, 2 a row heading.
MSysQueryRow CrosstabColumn(int role, std::u16string expression, std::u16string alias = u"") {
  return Row(6, expression, role, alias);
}
MSysQueryRow UnionPart(std::u16string statement, std::u16string alias) { return Row(5, statement, 0, u"", alias); }
MSysQueryRow Join(int flag, std::u16string left, std::u16string right, std::u16string condition) {
  return Row(7, condition, flag, left, right);
}
MSysQueryRow Where(std::u16string expression) { return Row(8, expression); }
MSysQueryRow GroupBy(std::u16string expression, int flag = 0) { return Row(9, expression, flag); }
MSysQueryRow Having(std::u16string expression) { return Row(10, expression); }
MSysQueryRow OrderBy(std::u16string expression, std::u16string direction = u"") {
  return Row(11, expression, 0, direction);
}

struct Case {
  const char* name;
  std::vector<MSysQueryRow> rows;
  std::u16string sql;
};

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
      {"NamesTrimmedAndBracketedInsideKept",
       {Type(1), Table(u"  My Table  ", u"  t  "), Column(u"t.[a b]", u"  the a  ")},
       u" SELECT t.[a b] AS [the a]  FROM [My Table]  AS  t ;"},
      {"ColumnWithBlankExpressionKeepsItsBlank",
       {Type(1), Table(u"T"), Column(u" ", u"x"), Column(u"T.b")},
       u" SELECT   AS x, T.b  FROM T ;"},
      {"RowsOfOtherAttributesIgnored",
       {Type(1), Table(u"T"), Column(u"T.a"), Row(0), Row(255), Row(12, u"x", 10, u"Param")},
       u" SELECT T.a  FROM T ;"},
      {"Delete", {Type(5), Table(u"T"), Column(u"T.*"), Where(u"T.a=1")}, u" DELETE T.*  FROM T WHERE T.a=1;"},
      // Join rows call a table by its alias; both sides of a join name the table with it.
      {"JoinedTablesCarryTheirAliases",
       {Type(1), Table(u"A", u"a"), Table(u"B", u"b"), Column(u"a.x"), Join(1, u"a", u"b", u"a.k = b.k")},
       u" SELECT a.x  FROM A AS a INNER JOIN B AS b ON a.k = b.k  ;"},
      {"JoinChainOfThreeReadsAlikeAtEveryDepth",
       {Type(1), Table(u"A"), Table(u"B"), Table(u"C"), Table(u"D"), Column(u"A.x"), Join(3, u"A", u"B", u"A.k = B.k"),
        Join(1, u"B", u"C", u"B.m = C.m"), Join(2, u"C", u"D", u"C.n = D.n")},
       u" SELECT A.x  FROM ((A RIGHT JOIN B ON A.k = B.k )  INNER JOIN C ON B.m = C.m )  LEFT JOIN D ON C.n = D.n  ;"},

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

      // Joins: every table once, where its first row puts it; a side that is itself
      // a join in brackets.
      {"ThreeTablesJoinedLeftThenInnerOnTwoConditions",
       {Options(2), Type(1), Table(u"Table1"), Table(u"Table2"), Table(u"Table3"), Column(u"Table1.*"),
        Column(u"Table2.col1"), Join(2, u"Table1", u"Table3", u"Table1.col1 = Table3.col1"),
        Join(1, u"Table3", u"Table2", u"Table3.col1 = Table2.col1"),
        Join(1, u"Table3", u"Table2", u"Table3.col1 = Table2.col2")},
       u" SELECT  DISTINCT Table1.*, Table2.col1  FROM (Table1 LEFT JOIN Table3 ON Table1.col1 = Table3.col1 )  INNER "
       u"JOIN Table2 ON (Table3.col1 = Table2.col1) AND (Table3.col1 = Table2.col2)  ;"},
      {"ThreeTablesJoinedInAnotherOrderThanListed",
       {Type(1), Table(u"T2"), Table(u"T1"), Table(u"T3"), Column(u"T2.b"), Join(1, u"T2", u"T1", u"T2.a = T1.b"),
        Join(3, u"T1", u"T3", u"T1.b = T3.c")},
       u" SELECT T2.b  FROM (T2 INNER JOIN T1 ON T2.a = T1.b )  RIGHT JOIN T3 ON T1.b = T3.c  ;"},
      {"ATableJoinedToAnEarlierJoin",
       {Type(1), Table(u"A"), Table(u"B"), Table(u"C"), Column(u"A.x"), Join(1, u"B", u"C", u"B.m = C.m"),
        Join(2, u"A", u"B", u"A.k = B.k")},
       u" SELECT A.x  FROM A LEFT JOIN (B INNER JOIN C ON B.m = C.m ) ON A.k = B.k  ;"},
      {"FourTablesTwoJoinsJoinedLeftRightInner",
       {Type(1), Table(u"A"), Table(u"B"), Table(u"C"), Table(u"D"), Column(u"A.x"), Join(2, u"A", u"B", u"A.k = B.k"),
        Join(3, u"C", u"D", u"C.n = D.n"), Join(1, u"B", u"C", u"B.m = C.m")},
       u" SELECT A.x  FROM (A LEFT JOIN B ON A.k = B.k )  INNER JOIN (C RIGHT JOIN D ON C.n = D.n ) ON B.m = C.m  ;"},
      {"TablesNoJoinLinksStandBesideTheJoins",
       {Type(1), Table(u"T3"), Table(u"T1"), Table(u"T2"), Table(u"T4", u"x"), Column(u"T1.a"),
        Join(1, u"T1", u"T2", u"T1.k=T2.k")},
       u" SELECT T1.a  FROM T3,T1 INNER JOIN T2 ON T1.k=T2.k ,T4  AS  x ;"},
      {"SelfJoinThroughAnAlias",
       {Type(1), Table(u"Staff"), Table(u"Staff", u"Boss"), Column(u"Boss.Name"),
        Join(1, u"Staff", u"Boss", u"Staff.BossId = Boss.Id")},
       u" SELECT Boss.Name  FROM Staff INNER JOIN Staff AS Boss ON Staff.BossId = Boss.Id  ;"},
      {"ALaterConditionOfTwoJoinedTablesJoinsTheirJoin",
       {Type(1), Table(u"A"), Table(u"B"), Table(u"C"), Column(u"A.x"), Join(1, u"A", u"B", u"A.k = B.k"),
        Join(1, u"B", u"C", u"B.m = C.m"), Join(1, u"A", u"B", u"A.j = B.j")},
       u" SELECT A.x  FROM (A INNER JOIN B ON (A.k = B.k) AND (A.j = B.j) )  INNER JOIN C ON B.m = C.m  ;"},
      {"JoinsButNoColumnsSelectEveryField",
       {Type(1), Table(u"A"), Table(u"B"), Join(1, u"A", u"B", u"A.k = B.k")},
       u" SELECT *  FROM A INNER JOIN B ON A.k = B.k  ;"},
      // A damaged row: a table no table row holds, a join kind not known.
      {"JoinOfAnUnknownTableAndKind",
       {Type(1), Table(u"A"), Column(u"A.x"), Join(7, u"A", u"Ghost", u"A.k = Ghost.k")},
       u" SELECT A.x  FROM A INNER JOIN Ghost ON A.k = Ghost.k  ;"},
      {"SubqueryAsATable",
       {Type(1), Row(5, u"SELECT a FROM T", 0, u"", u"Sub"), Column(u"Sub.a")},
       u" SELECT Sub.a  FROM (SELECT a FROM T)  AS  Sub ;"},

      // Names that SQL would not read as one name get brackets.
      {"NamesThatNeedBracketsGetThem",
       {Type(1), Table(u"Order Details", u"My Alias"), Table(u"Select"), Table(u"Sales-2019"), Table(u"2019Sales"),
        Table(u"Handläggare"), Table(u"order_2019")},
       u" SELECT *  FROM [Order Details]  AS  [My Alias],[Select],[Sales-2019],[2019Sales],Handläggare,order_2019 ;"},
      {"BracketedNamesInJoins",
       {Type(1), Table(u"Order Details"), Table(u"Group", u"Product Group"),
        Join(1, u"Order Details", u"Product Group", u"[Order Details].GroupId = [Product Group].Id")},
       u" SELECT *  FROM [Order Details] INNER JOIN [Group] AS [Product Group] ON [Order Details].GroupId = [Product "
       u"Group].Id  ;"},
      {"ExpressionColumnsWithAliases",
       {Type(1), Table(u"Lines"), Column(u"[Price]*[Qty]", u"Line Total"), Column(u"Sum(Lines.Qty)", u"Units"),
        Column(u"Lines.Id")},
       u" SELECT [Price]*[Qty] AS [Line Total], Sum(Lines.Qty) AS Units, Lines.Id  FROM Lines ;"},

      // The statement of each kind of query.
      {"MakeTableIntoItsTarget",
       {Type(2, u"Order Archive"), Options(2), Table(u"Orders"), Column(u"Orders.Id"), Where(u"Orders.Year<2000")},
       u" SELECT  DISTINCT Orders.Id INTO [Order Archive]  FROM Orders WHERE Orders.Year<2000;"},
      {"AppendKeepsItsSourceTables",
       {Type(3, u"Archive"), Table(u"Archive"), Table(u"Orders"), Table(u"Lines"), Column(u"[Orders].[Id]", u"", u"Id"),
        Column(u"Lines.qty", u"", u"Qty"), Join(1, u"Orders", u"Lines", u"Orders.Id = Lines.OrderId")},
       u" INSERT INTO Archive SELECT [Orders].[Id], Lines.qty  FROM Archive,Orders INNER JOIN Lines ON Orders.Id = "
       u"Lines.OrderId  ;"},
      {"AppendNamesItsFieldsWhereTheyDiffer",
       {Type(3, u"Old Orders"), Table(u"Orders"), Column(u"Orders.Id", u"", u"OrderId"),
        Column(u"Orders.Total*2", u"", u"Double Total"), Column(u"Orders.Note", u"Remark", u"Remark")},
       u" INSERT INTO [Old Orders] (OrderId, [Double Total], Remark) SELECT Orders.Id, Orders.Total*2, Orders.Note AS "
       u"Remark  FROM Orders ;"},
      {"UpdateOfJoinedTables",
       {Type(4), Table(u"A"), Table(u"B"), Column(u"B.v", u"", u"A.v"), Join(1, u"A", u"B", u"A.k = B.k"),
        Where(u"B.v Is Not Null")},
       u" UPDATE A INNER JOIN B ON A.k = B.k  SET A.v=B.v WHERE B.v Is Not Null;"},
      {"UpdateDistinctRow",
       {Options(8), Type(4), Table(u"T"), Column(u"1", u"", u"T.a")},
       u" UPDATE  DISTINCTROW T SET T.a=1 ;"},
      {"DeleteWithoutColumnsDeletesWholeRows",
       {Type(5), Table(u"T"), Where(u"T.a=1")},
       u" DELETE *  FROM T WHERE T.a=1;"},
      {"CrosstabValueRowHeadingsAndPivot",
       {Type(6), Table(u"Sales"), Table(u"Shops"), CrosstabColumn(0, u"Sum(Sales.Amount)", u"Total"),
        CrosstabColumn(2, u"Shops.City"), CrosstabColumn(2, u"Count(Sales.Id)", u"Sold"),
        CrosstabColumn(1, u"Sales.Year"), Join(1, u"Sales", u"Shops", u"Sales.ShopId = Shops.Id"),
        Where(u"Sales.Amount>0"), GroupBy(u"Shops.City", 2), GroupBy(u"Sales.Year", 1),
        Having(u"Count(Sales.Id)>1"), OrderBy(u"Shops.City")},
       u" TRANSFORM Sum(Sales.Amount) AS Total SELECT Shops.City, Count(Sales.Id) AS Sold  FROM Sales INNER JOIN Shops "
       u"ON Sales.ShopId = Shops.Id  WHERE Sales.Amount>0 GROUP BY Shops.City HAVING Count(Sales.Id)>1 ORDER BY "
       u"Shops.City PIVOT Sales.Year;"},
      {"DataDefinitionStatementAsStored",
       {Stored(7, u"CREATE TABLE Table5 (col1 CHAR, col2 CHAR);")},
       u"CREATE TABLE Table5 (col1 CHAR, col2 CHAR);"},
      {"PassThroughStatementAsStored",
       {Row(0), Stored(8, u"EXEC dbo.Refresh 'x'", u"ODBC;DSN=Shop")},
       u"EXEC dbo.Refresh 'x'"},
      {"UnionOfThreeParts",
       {Type(9), Options(3), UnionPart(u"SELECT a FROM T", u"X1"), UnionPart(u"SELECT b FROM U\r\n", u"X2"),
        UnionPart(u"SELECT c FROM V;", u"X3")},
       u" SELECT a FROM T UNION SELECT b FROM U UNION SELECT c FROM V;"},
      {"UnionAllOfAUnionAndAPart",
       {Type(9), Options(1), UnionPart(u"Select a FROM T\r\nUNION\r\nSelect b FROM U\r\n", u"X7YZ_____1"),
        UnionPart(u"Select c FROM V", u"X7YZ_____2")},
       u" Select a FROM T\r\nUNION\r\nSelect b FROM U UNION ALL Select c FROM V;"},

      // Parameters and options.
      {"ParametersOfSeveralTypes",
       {Parameter(u"Min Id", 4), Parameter(u"Since", 8), Parameter(u"Name", 10), Parameter(u"Rate", 7),
        Parameter(u"Paid", 1), Parameter(u"Price", 5), Parameter(u"Anything", 0), Type(1), Table(u"T"), Column(u"T.a"),
        Where(u"T.Id>=[Min Id]")},
       u" PARAMETERS Min Id Long, Since DateTime, Name Text, Rate IEEEDouble, Paid Bit, Price Currency, Anything Value;"
       u" SELECT T.a  FROM T WHERE T.Id>=[Min Id];"},
      {"ParametersBeforeAnAction",
       {Type(5), Parameter(u"Before", 8), Table(u"Log"), Where(u"Log.At<[Before]")},
       u" PARAMETERS Before DateTime; DELETE *  FROM Log WHERE Log.At<[Before];"},
      {"EveryFieldAndDistinctRowOfALinkedFormQuery",
       {Parameter(u"__ID", 0), Options(9), Table(u"Order Lines", u"Orders"), Where(u"([__ID] = [ID (parent)])")},
       u" PARAMETERS __ID Value; SELECT  DISTINCTROW *  FROM [Order Lines]  AS  Orders WHERE ([__ID] = [ID "
       u"(parent)]);"},
      // TOP n: the options' bits 16 (TOP) and 32 (PERCENT), n in their Name1.
      {"TopValues",
       {Options(16, u"5"), Type(1), Table(u"T"), Column(u"T.a"), OrderBy(u"T.a", u"D")},
       u" SELECT TOP 5 T.a  FROM T  ORDER BY T.a DESC ;"},
      {"TopPercentAfterDistinct",
       {Options(2 | 16 | 32, u" 12.5 "), Type(1), Table(u"T"), Column(u"T.a")},
       u" SELECT  DISTINCT TOP 12.5 PERCENT T.a  FROM T ;"},
      {"TopValuesOfEveryFieldAndDistinctRow",
       {Options(1 | 8 | 16, u"10"), Type(1), Table(u"T")},
       u" SELECT  DISTINCTROW TOP 10 *  FROM T ;"},
      {"TopValuesOfAMakeTable",
       {Options(16, u"3"), Type(2, u"Best"), Table(u"T"), Column(u"T.a")},
       u" SELECT TOP 3 T.a INTO Best  FROM T ;"},
      {"TopPercentOfAnAppend",
       {Options(48, u"25"), Type(3, u"Best"), Table(u"T"), Column(u"T.a", u"", u"a")},
       u" INSERT INTO Best SELECT TOP 25 PERCENT T.a  FROM T ;"},
      {"TopValuesOfACrosstab",
       {Options(16, u"7"), Type(6), Table(u"T"), CrosstabColumn(0, u"Sum(T.v)"), CrosstabColumn(2, u"T.r"),
        CrosstabColumn(1, u"T.c"), GroupBy(u"T.r", 2), GroupBy(u"T.c", 1)},
       u" TRANSFORM Sum(T.v) SELECT TOP 7 T.r  FROM T  GROUP BY T.r PIVOT T.c;"},
      // A damaged count is left out, never written into the text.
      {"TopWithoutACountLeftOut",
       {Options(16, u"5 PERCENT T.a FROM U;"), Type(1), Table(u"T"), Column(u"T.a")},
       u" SELECT T.a  FROM T ;"},
      {"TopWithoutAnyCountLeftOut", {Options(48), Type(1), Table(u"T"), Column(u"T.a")}, u" SELECT T.a  FROM T ;"},

      // Another database: IN after the tables it reads, or after the target it writes.
      {"SelectFromAnAccessFile",
       {OtherDatabase(u"C:\\Data\\Shop.mdb"), Type(1), Table(u"Orders"), Column(u"Orders.Id"),
        Where(u"Orders.Total>100")},
       u" SELECT Orders.Id  FROM Orders IN 'C:\\Data\\Shop.mdb' WHERE Orders.Total>100;"},
      {"SelectFromAnOdbcSource",
       {OtherDatabase(u"", u"ODBC;DSN=Shop;"), Type(1), Table(u"dbo_Orders"), Column(u"dbo_Orders.Id")},
       u" SELECT dbo_Orders.Id  FROM dbo_Orders IN '' [ODBC;DSN=Shop;] ;"},
      {"SelectFromADbaseFolder",
       {OtherDatabase(u"C:\\Dbdata", u"dBASE IV;"), Type(1), Table(u"Customer"), Table(u"Orders"),
        Column(u"Customer.NAME"), Join(1, u"Customer", u"Orders", u"Customer.ID = Orders.CUSTID")},
       u" SELECT Customer.NAME  FROM Customer INNER JOIN Orders ON Customer.ID = Orders.CUSTID  IN 'C:\\Dbdata' "
       u"[dBASE IV;] ;"},
      {"ConnectStringInName2",
       {Row(4, u"", 0, u"C:\\Pdoxdata", u"Paradox 3.x;"), Type(5), Table(u"Old"), Where(u"Old.Y<2000")},
       u" DELETE *  FROM Old IN 'C:\\Pdoxdata' [Paradox 3.x;] WHERE Old.Y<2000;"},
      {"UpdateOfAnotherDatabase",
       {OtherDatabase(u"C:\\Stock.mdb"), Type(4), Table(u"Stock"), Column(u"0", u"", u"Stock.Qty"),
        Where(u"Stock.Qty<0")},
       u" UPDATE Stock IN 'C:\\Stock.mdb' SET Stock.Qty=0 WHERE Stock.Qty<0;"},
      {"CrosstabOfAnotherDatabase",
       {OtherDatabase(u"C:\\Sales.mdb"), Type(6), Table(u"S"), CrosstabColumn(0, u"Sum(S.v)"),
        CrosstabColumn(2, u"S.r"), CrosstabColumn(1, u"S.c"), GroupBy(u"S.r", 2), GroupBy(u"S.c", 1)},
       u" TRANSFORM Sum(S.v) SELECT S.r  FROM S IN 'C:\\Sales.mdb'  GROUP BY S.r PIVOT S.c;"},
      {"MakeTableInAnotherDatabase",
       {Type(2, u"Archive"), OtherDatabase(u"D:\\Old.mdb"), Table(u"Orders"), Column(u"Orders.Id")},
       u" SELECT Orders.Id INTO Archive IN 'D:\\Old.mdb'  FROM Orders ;"},
      {"AppendToAnotherDatabase",
       {Type(3, u"Archive"), OtherDatabase(u"D:\\Old.mdb"), Table(u"Orders"), Column(u"Orders.Id", u"", u"OrderId")},
       u" INSERT INTO Archive (OrderId) IN 'D:\\Old.mdb' SELECT Orders.Id  FROM Orders ;"},
      // Quotes and brackets from the file stay inside their literal.
      {"PathAndConnectStringKeptInside",
       {OtherDatabase(u" C:\\O'Brien\\a.mdb ", u"ODBC;DSN=x];PWD='y'"), Type(1), Table(u"T")},
       u" SELECT *  FROM T IN 'C:\\O''Brien\\a.mdb' 'ODBC;DSN=x];PWD=''y''' ;"},
      {"OtherDatabaseRowNamingNothing", {OtherDatabase(u" "), Type(1), Table(u"T")}, u" SELECT *  FROM T ;"},

      {"EveryFieldBesideNamedColumns",
       {Options(1), Type(1), Table(u"T"), Column(u"T.x*2", u"Twice")},
       u" SELECT *, T.x*2 AS Twice  FROM T ;"},
  };
  return cases;
}

// The workflow without a window, which keeps the text the SQL view would show.
class Rebuild {
 public:
  std::u16string Sql(const std::vector<MSysQueryRow>& rows) {
    const std::u16string sql = m_workflow.BuildQuerySql(rows, kId);
    EXPECT_EQ(m_workflow.m_sql, sql) << "the SQL view shows the text returned";
    return sql;
  }

  RecoveryAppState m_appState;
  HeadlessWorkflow m_workflow{m_appState};
};

class QuerySql : public testing::TestWithParam<Case> {};

TEST_P(QuerySql, RebuildsTheText) {
  const Case& c = GetParam();
  EXPECT_EQ(text::ToUtf8(Rebuild().Sql(c.rows)), text::ToUtf8(c.sql));
}

INSTANTIATE_TEST_SUITE_P(Rows, QuerySql, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(QuerySqlGroups, RowsOfOtherQueriesInTheListJoinOnlyGroupsTheQueryHas) {
  // Both callers pass one query's rows; a foreign row still joins a group its
  // Attribute shares with the query, and makes none of its own.
  Rebuild rebuild;
  std::vector<MSysQueryRow> rows = {Type(1), Table(u"T"), Column(u"T.a")};
  MSysQueryRow foreignColumn = Column(u"U.b");
  foreignColumn.ObjectId = 7;
  MSysQueryRow foreignWhere = Where(u"U.b=1");
  foreignWhere.ObjectId = 7;
  rows.push_back(foreignColumn);
  rows.push_back(foreignWhere);
  EXPECT_EQ(text::ToUtf8(rebuild.Sql(rows)), " SELECT T.a, U.b  FROM T ;");
  EXPECT_EQ(rebuild.m_workflow.m_mapAttrRows.count(8), 0u);
}

TEST(QuerySqlGroups, AChainOfThousandsOfJoinsIsWrittenWhole) {
  // A damaged file may hold any number of join rows; each table is still named once.
  constexpr int kJoins = 30000;
  std::vector<MSysQueryRow> rows = {Type(1)};
  for (int t = 0; t <= kJoins; ++t) rows.push_back(Table(u"T" + text::Number(t)));
  for (int t = 0; t < kJoins; ++t) {
    rows.push_back(Join(1 + t % 3, u"T" + text::Number(t), u"T" + text::Number(t + 1), u"c"));
  }
  const std::string sql = text::ToUtf8(Rebuild().Sql(rows));
  EXPECT_EQ(sql.rfind(" SELECT *  FROM " + std::string(kJoins - 1, '(') + "T0 INNER JOIN T1 ON c ) ", 0), 0u);
  size_t joins = 0;
  for (size_t at = sql.find(" JOIN "); at != std::string::npos; at = sql.find(" JOIN ", at + 1)) ++joins;
  EXPECT_EQ(joins, static_cast<size_t>(kJoins));
  EXPECT_TRUE(sql.ends_with(" T30000 ON c  ;"));
}

TEST(QuerySqlGroups, WhileSavingTheSqlViewIsLeftAlone) {
  RecoveryAppState appState;
  HeadlessWorkflow workflow(appState);
  workflow.m_bSaving = 1;
  EXPECT_EQ(text::ToUtf8(workflow.BuildQuerySql({Type(1), Table(u"T")}, kId)), " SELECT *  FROM T ;");
  EXPECT_EQ(workflow.m_sql, u"");
}

TEST(QuerySqlGroups, ContainsStringComparesExactly) {
  Rebuild rebuild;
  EXPECT_FALSE(rebuild.m_workflow.ContainsString({}, u"A"));
  EXPECT_TRUE(rebuild.m_workflow.ContainsString({u"a", u"A"}, u"A"));
  EXPECT_FALSE(rebuild.m_workflow.ContainsString({u"a", u"A "}, u"A"));
}

}  // namespace
