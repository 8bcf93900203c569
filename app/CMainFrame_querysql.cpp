// A saved query's SQL text, rebuilt from its MSysQueries rows. The rows are grouped
// by Attribute; each clause reads the group it needs. The texts keep the program's
// own blanks (a leading blank, two before FROM, ...), which saved texts depend on.
#include <algorithm>

#include "app/CMainFrame.h"
#include "app/COmbrellStatic.h"
#include "platform/core/WideText.h"
#include "platform/ui/ShowCommands.h"

namespace {

enum Attribute : int32_t {
  kQueryType = 1,
  kOptions = 3,
  kTables = 5,
  kColumns = 6,
  kJoins = 7,
  kWhere = 8,
  kGroupBy = 9,
  kHaving = 10,
  kOrderBy = 11,
};

enum QueryType : int32_t { kSelect = 1, kUpdate = 4, kUnion = 9 };

// Drops the last k characters; a shorter text becomes empty.
void Cut(std::u16string& s, size_t k) { s.resize(s.size() > k ? s.size() - k : 0); }

bool IsBlank(const std::u16string& s) { return s.empty() || s == u" "; }

// Several conditions each in brackets, joined by AND; one condition as it is.
std::u16string JoinConditions(const std::vector<std::u16string>& conditions) {
  if (conditions.size() == 1) return conditions.front();
  std::u16string joined;
  for (const auto& condition : conditions) {
    if (!joined.empty()) joined += u" AND ";
    joined += u"(" + condition + u")";
  }
  return joined;
}

}  // namespace

std::u16string CMainFrame::BuildQuerySql(std::vector<MSysQueryRow> rows, int32_t objectId) {
  // 1. to 3. A group for each Attribute of the query; its rows pushed in list order.
  m_mapAttrRows.clear();
  for (const auto& row : rows) {
    if (row.ObjectId == objectId) m_mapAttrRows[row.Attribute];
  }
  for (const auto& row : rows) {
    auto group = m_mapAttrRows.find(row.Attribute);
    if (group != m_mapAttrRows.end()) group->second.push_back(row);
  }
  // 4. Now the top of each group is its first row.
  for (auto& entry : m_mapAttrRows) ReverseAttributeGroups(entry.second);

  // 5. to 7.
  std::u16string sql = BuildSqlClauses();
  if (!m_bSaving && m_pPreview) {
    m_pPreview->m_wndRecordList.ShowWindow(SW_HIDE);
    m_pPreview->m_wndSqlView.ShowWindow(SW_SHOW);
    m_pPreview->m_wndSqlView.SetWindowText(sql);
  }
  return sql;
}

void CMainFrame::ReverseAttributeGroups(std::vector<MSysQueryRow>& group) { std::reverse(group.begin(), group.end()); }

namespace {

// A copy of a group, its top first: the rows in list order.
std::vector<MSysQueryRow> RowsOf(const std::map<int32_t, std::vector<MSysQueryRow>>& groups, int32_t attribute) {
  auto found = groups.find(attribute);
  if (found == groups.end()) return {};
  return {found->second.rbegin(), found->second.rend()};
}

}  // namespace

std::u16string CMainFrame::BuildSqlClauses() {
  // 1.
  std::u16string prefix, type, columns, where = u" ", orderBy;
  int32_t code = 0;

  // 2. and 3.
  if (RowsOf(m_mapAttrRows, kQueryType).empty()) prefix = u" SELECT ";
  const auto options = RowsOf(m_mapAttrRows, kOptions);
  if (!options.empty()) {
    switch (options.front().Flag) {
      case 2: type = prefix = u" SELECT  DISTINCT "; break;
      case 1: type = prefix = u" UNION ALL "; break;
      case 3: type = prefix = u" UNION "; break;
      case 8: type = prefix = u" SELECT  DISTINCTROW "; break;
      default: break;
    }
  }

  // 4. The last type row decides. A select keeps the prefix of its options.
  for (const auto& row : RowsOf(m_mapAttrRows, kQueryType)) {
    code = row.Flag;
    switch (row.Flag) {
      case 1: type = u" SELECT "; break;
      case 2: type = u" SELECT  "; break;
      case 3: type = u" INSERT INTO "; break;
      case 4: type = u" UPDATE "; break;
      case 5: type = u" DELETE "; break;
      case 9: type = u" UNION "; break;
      default: break;
    }
  }

  // 5. and 6.
  if (prefix.empty() && type != u" UNION ") prefix = type;
  const auto columnRows = RowsOf(m_mapAttrRows, kColumns);
  if (columnRows.empty() && RowsOf(m_mapAttrRows, kJoins).empty()) prefix = u" SELECT *";

  // 7. Output columns, or the assignments of an UPDATE joined by ", ".
  const bool isUpdate = type == u" UPDATE ";
  for (auto row : columnRows) {
    if (!IsBlank(row.Expression)) {
      row.Name1 = text::Trim(row.Name1);
      row.Name2 = text::Trim(row.Name2);
    }
    if (isUpdate) {
      if (IsBlank(row.Name2)) continue;
      if (columns.empty()) columns = u" SET ";
      columns += row.Name2 + u"=" + row.Expression + u", ";
    } else {
      if (!row.Expression.empty()) columns += row.Expression;
      const std::u16string alias = text::Trim(row.Name1);
      if (!alias.empty()) columns += u" AS " + alias;
      columns += u", ";
    }
  }
  Cut(columns, 2);

  // 8.
  const std::u16string from = BuildFromClause(code);

  // 9.
  const auto whereRows = RowsOf(m_mapAttrRows, kWhere);
  if (!whereRows.empty()) {
    where = u" WHERE ";
    bool appended = false;
    for (const auto& row : whereRows) {
      if (IsBlank(row.Expression)) continue;
      where += row.Expression + u",";
      appended = true;
    }
    if (appended) Cut(where, 1);
  }

  // The grouping and its condition, only where the query has them.
  std::u16string grouping;
  std::vector<std::u16string> groupBy, having;
  for (const auto& row : RowsOf(m_mapAttrRows, kGroupBy)) {
    if (!IsBlank(row.Expression)) groupBy.push_back(row.Expression);
  }
  for (const auto& row : RowsOf(m_mapAttrRows, kHaving)) {
    if (!IsBlank(row.Expression)) having.push_back(row.Expression);
  }
  for (const auto& expression : groupBy) grouping += (grouping.empty() ? u" GROUP BY " : u",") + expression;
  if (!having.empty()) grouping += u" HAVING " + JoinConditions(having);

  // 10.
  const auto orderRows = RowsOf(m_mapAttrRows, kOrderBy);
  if (!orderRows.empty()) {
    orderBy = u" ORDER BY ";
    for (const auto& row : orderRows) {
      orderBy += row.Expression;
      if (row.Name1 == u"D" || row.Name1 == u"d") orderBy += u" DESC ";
      orderBy += u",";
    }
    Cut(orderBy, 1);
  }

  // 11.
  if (isUpdate) return prefix + from + columns + where + grouping + orderBy + u";";
  return prefix + columns + from + where + grouping + orderBy + u";";
}

std::u16string CMainFrame::BuildFromClause(int32_t code) {
  // 1.
  std::vector<MSysQueryRow> tables = RowsOf(m_mapAttrRows, kTables);
  std::vector<MSysQueryRow> joins = RowsOf(m_mapAttrRows, kJoins);
  std::u16string from;
  if (!tables.empty() && code != kUnion && code != kUpdate) from = u"  FROM ";

  // 2. A plain list of tables.
  if (joins.empty()) {
    bool tableAdded = false, unionAdded = false;
    for (const auto& row : tables) {
      if (!IsBlank(row.Name1)) {
        from += row.Name1;
        const std::u16string alias = text::Trim(row.Name2);
        if (!IsBlank(alias)) from += u"  AS  " + alias;
        from += u",";
        tableAdded = true;
      }
      if (code == kUnion) {
        from += row.Expression + u" UNION ";
        unionAdded = true;
      }
    }
    if (tableAdded) Cut(from, 1);
    if (unionAdded) Cut(from, 6);
    return from;
  }

  // 3. Joins. Both lists are read from their front, the top of their groups.
  from = u"  FROM ";
  size_t nextTable = 0, nextJoin = 0;
  std::u16string x = u" " + (tables.empty() ? std::u16string() : text::Trim(tables.front().Name1));
  std::vector<std::u16string> known;
  bool first = true, nested = false;
  auto learnNames = [&](MSysQueryRow& row) {
    row.Name1 = text::Trim(row.Name1);
    row.Name2 = text::Trim(row.Name2);
    if (!row.Name1.empty()) known.push_back(row.Name1);
    if (!row.Name2.empty()) known.push_back(row.Name2);
  };

  while (nextTable < tables.size()) {
    // 3.1 to 3.3
    MSysQueryRow& a = tables[nextTable];
    learnNames(a);
    if (nextJoin >= joins.size()) break;
    MSysQueryRow b = joins[nextJoin];
    // 3.4 and 3.5 The first table of a chain carries its alias.
    if (!a.Name2.empty()) x += u" AS " + a.Name2;
    std::u16string z;
    if (first) {
      z = x;
      first = false;
    }
    // 3.6
    ++nextTable;
    if (nextTable < tables.size()) learnNames(tables[nextTable]);
    // 3.7 and 3.8
    if (!ContainsString(known, b.Name1)) continue;
    std::u16string joinType;
    x = text::Trim(x);

    // 3.9 Each join of the chain opens one more bracket in front of the first table.
    bool emitted = false;
    while (ContainsString(known, b.Name1)) {
      if (nextJoin >= joins.size()) break;
      switch (b.Flag) {
        case 1: joinType = u" INNER JOIN "; break;
        case 2: joinType = u" LEFT JOIN "; break;
        case 3: joinType = u" RIGHT JOIN "; break;
        default: break;
      }
      if (b.Flag >= 1 && b.Flag <= 3) {
        if (nested) from += u"(";
        nested = true;
      }
      x = (x == z ? b.Name1 : x) + joinType + b.Name2 + u" ON ";

      // 3.9.4 The conditions of this table pair, from consecutive rows.
      const std::u16string left = b.Name1, right = b.Name2;
      std::vector<std::u16string> conditions{b.Expression};
      ++nextJoin;
      while (nextJoin < joins.size() && joins[nextJoin].Name1 == left && joins[nextJoin].Name2 == right) {
        b = joins[nextJoin++];
        conditions.push_back(b.Expression);
      }
      if (nextJoin < joins.size()) b = joins[nextJoin];

      // 3.9.5 The " )" left after the condition closes the next join's bracket.
      x += JoinConditions(conditions) + u" )" + u" AND(";
      Cut(x, 4);
      emitted = true;
    }
    // 3.10
    if (emitted) Cut(x, 1);
  }
  Cut(x, 1);
  return from + x;
}

bool CMainFrame::ContainsString(std::vector<std::u16string> list, const std::u16string& text) const {
  return std::find(list.begin(), list.end(), text) != list.end();
}
