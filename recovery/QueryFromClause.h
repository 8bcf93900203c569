#pragma once
// The FROM part of a rebuilt query: its tables (rows of Attribute 5) and the joins
// between them (rows of Attribute 7).
//
// Without joins the tables form a plain list, "T1  AS  x,T2". With joins, each join
// row links the two parts that hold its tables: a table not yet joined, or a join
// built before. A part that is itself a join stands in brackets, so the joins read
// as they were made: "(A INNER JOIN B ON c1 )  LEFT JOIN C ON c2". Consecutive rows
// of one table pair are one join whose conditions are joined by AND. Every table
// is named once, where its first row puts it; tables that no join links stand
// beside the joins in the list.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/records/MSysQueryRow.h"

class QueryFromClause {
 public:
  QueryFromClause(std::vector<MSysQueryRow> tables, const std::vector<MSysQueryRow>& joins);

  // The list, after "  FROM " when asked for (an UPDATE names its tables without
  // it); empty without tables.
  std::u16string Text(bool withKeyword) const;

 private:
  // A table, or a join of two parts.
  struct Part {
    int table = -1;         // index into m_tables; -1 for a join or an unknown name
    std::u16string name;    // how a join row named a table no table row holds
    int left = -1, right = -1;
    int32_t kind = 0;       // join Flag
    std::vector<std::u16string> conditions;
    int joinedInto = -1;    // the join this part became a side of
  };

  void AddJoin(const MSysQueryRow& join, const std::vector<std::u16string>& conditions);
  int PartNamed(const std::u16string& name);
  int Outermost(int part);

  // A table row's table: its name, or the statement of a subquery.
  std::u16string Source(int table) const;
  // A table as a side of a join: with " AS " and its alias.
  std::u16string Table(int part) const;
  // A join with both its sides.
  std::u16string Written(int outermost) const;

  std::vector<MSysQueryRow> m_tables;
  // The first table called by a name, and by the name in capitals.
  std::map<std::u16string, int> m_tableCalled, m_tableCalledUpper;
  std::vector<int> m_partOfTable;
  std::vector<Part> m_parts;
  std::vector<int> m_towardsOutermost;  // beside m_parts
  std::map<std::u16string, int> m_partOfUnknownName;
  // The first join made for a pair of names, as its row named them.
  std::map<std::pair<std::u16string, std::u16string>, int> m_joinOfPair;
};
