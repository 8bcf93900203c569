// A saved query's SQL text, rebuilt from its MSysQueries rows. The rows are grouped
// by Attribute; the statement of the query's type (QueryStatement) reads the groups
// it needs, around the FROM part of its tables and joins (QueryFromClause). The
// texts keep the program's own blanks (a leading blank, two before FROM, ...),
// which saved texts depend on.
#include <algorithm>

#include "recovery/QueryFromClause.h"
#include "recovery/QuerySqlText.h"
#include "recovery/QueryStatement.h"
#include "recovery/RecoveryWorkflow.h"

using namespace querysql;

std::u16string RecoveryWorkflow::BuildQuerySql(std::vector<MSysQueryRow> rows, int32_t objectId) {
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
  if (!m_bSaving) ShowQuerySql(sql);
  return sql;
}

void RecoveryWorkflow::ReverseAttributeGroups(std::vector<MSysQueryRow>& group) { std::reverse(group.begin(), group.end()); }

std::u16string RecoveryWorkflow::BuildSqlClauses() {
  const QueryStatement statement(m_mapAttrRows);
  return statement.Text(BuildFromClause(statement.Code()));
}

// The tables of a union's rows are its parts, which the statement joins itself.
std::u16string RecoveryWorkflow::BuildFromClause(int32_t code) {
  if (code == kUnion) return u"";
  const QueryFromClause from(RowsOf(m_mapAttrRows, kTables), RowsOf(m_mapAttrRows, kJoins));
  return from.Text(code != kUpdate);
}

bool RecoveryWorkflow::ContainsString(std::vector<std::u16string> list, const std::u16string& text) const {
  return std::find(list.begin(), list.end(), text) != list.end();
}
