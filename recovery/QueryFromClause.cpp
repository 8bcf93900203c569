#include "recovery/QueryFromClause.h"

#include <set>
#include <utility>

#include "platform/core/WideText.h"
#include "recovery/QuerySqlText.h"

using namespace querysql;

namespace {

std::u16string JoinWord(int32_t kind) {
  switch (kind) {
    case 2: return u" LEFT JOIN ";
    case 3: return u" RIGHT JOIN ";
    default: return u" INNER JOIN ";  // 1, and what a damaged row holds instead
  }
}

// What the rows of a query call a table: its alias where it has one.
std::u16string CalledBy(const MSysQueryRow& table) { return table.Name2.empty() ? table.Name1 : table.Name2; }

}  // namespace

QueryFromClause::QueryFromClause(std::vector<MSysQueryRow> tables, const std::vector<MSysQueryRow>& joins)
    : m_tables(std::move(tables)), m_partOfTable(m_tables.size(), -1) {
  for (size_t t = 0; t < m_tables.size(); ++t) {
    MSysQueryRow& table = m_tables[t];
    table.Name1 = text::Trim(table.Name1);
    table.Name2 = text::Trim(table.Name2);
    m_tableCalled.emplace(CalledBy(table), static_cast<int>(t));
    m_tableCalledUpper.emplace(text::ToUpperAscii(CalledBy(table)), static_cast<int>(t));
  }
  // Consecutive rows of one table pair are the conditions of one join.
  for (size_t i = 0; i < joins.size();) {
    MSysQueryRow join = joins[i];
    join.Name1 = text::Trim(join.Name1);
    join.Name2 = text::Trim(join.Name2);
    std::vector<std::u16string> conditions{join.Expression};
    for (++i; i < joins.size() && text::Trim(joins[i].Name1) == join.Name1 && text::Trim(joins[i].Name2) == join.Name2;
         ++i) {
      conditions.push_back(joins[i].Expression);
    }
    AddJoin(join, conditions);
  }
}

void QueryFromClause::AddJoin(const MSysQueryRow& join, const std::vector<std::u16string>& conditions) {
  const int left = Outermost(PartNamed(join.Name1));
  const int right = Outermost(PartNamed(join.Name2));
  if (left == right) {
    // Both tables are joined already: one more condition of the join that links them.
    auto pair = m_joinOfPair.find({join.Name1, join.Name2});
    if (pair == m_joinOfPair.end()) pair = m_joinOfPair.find({join.Name2, join.Name1});
    int into = pair != m_joinOfPair.end() ? pair->second : -1;
    if (into < 0 && m_parts[left].left >= 0) into = left;
    if (into >= 0) {
      auto& held = m_parts[into].conditions;
      held.insert(held.end(), conditions.begin(), conditions.end());
      return;
    }
  }
  Part joined;
  joined.left = left;
  joined.right = right;
  joined.kind = join.Flag;
  joined.conditions = conditions;
  m_parts.push_back(std::move(joined));
  const int made = static_cast<int>(m_parts.size()) - 1;
  m_parts[left].joinedInto = made;
  m_parts[right].joinedInto = made;
  m_towardsOutermost.push_back(made);
  m_towardsOutermost[left] = made;
  m_towardsOutermost[right] = made;
  m_joinOfPair.emplace(std::pair{join.Name1, join.Name2}, made);
}

int QueryFromClause::PartNamed(const std::u16string& name) {
  // The table called so; failing that, called so but for the case of its letters.
  int table = -1;
  if (auto exact = m_tableCalled.find(name); exact != m_tableCalled.end()) {
    table = exact->second;
  } else if (auto upper = m_tableCalledUpper.find(text::ToUpperAscii(name)); upper != m_tableCalledUpper.end()) {
    table = upper->second;
  }
  if (table >= 0) {
    int& part = m_partOfTable[table];
    if (part < 0) {
      Part found;
      found.table = table;
      m_parts.push_back(std::move(found));
      part = static_cast<int>(m_parts.size()) - 1;
      m_towardsOutermost.push_back(part);
    }
    return part;
  }
  // A name no table row holds stands for itself.
  auto [unknown, made] = m_partOfUnknownName.emplace(name, static_cast<int>(m_parts.size()));
  if (made) {
    Part named;
    named.name = name;
    m_parts.push_back(std::move(named));
    m_towardsOutermost.push_back(unknown->second);
  }
  return unknown->second;
}

// Each part points towards the outermost join holding it; the pointers are made
// shorter on the way, so a long chain is walked once.
int QueryFromClause::Outermost(int part) {
  int outermost = part;
  while (m_towardsOutermost[outermost] != outermost) outermost = m_towardsOutermost[outermost];
  while (m_towardsOutermost[part] != outermost) part = std::exchange(m_towardsOutermost[part], outermost);
  return outermost;
}

std::u16string QueryFromClause::Source(int table) const {
  const MSysQueryRow& row = m_tables[table];
  if (!row.Name1.empty()) return SqlName(row.Name1);
  const std::u16string statement = text::Trim(row.Expression);
  return statement.empty() ? std::u16string() : u"(" + statement + u")";
}

std::u16string QueryFromClause::Table(int part) const {
  const Part& p = m_parts[part];
  if (p.table < 0) return SqlName(p.name);
  const MSysQueryRow& row = m_tables[p.table];
  return Source(p.table) + (row.Name2.empty() ? u"" : u" AS " + SqlName(row.Name2));
}

// A side that is itself a join stands in brackets; the " )" keeps the blank the
// join chain has always had before its bracket. Written from a list of steps, not
// by recursion: a damaged file may hold thousands of joins.
std::u16string QueryFromClause::Written(int outermost) const {
  struct Step {
    int part;              // -1: append the text
    bool side, leftSide;
    std::u16string text;
  };
  std::u16string out;
  std::vector<Step> steps{{outermost, false, false, {}}};
  while (!steps.empty()) {
    Step step = std::move(steps.back());
    steps.pop_back();
    if (step.part < 0) {
      out += step.text;
      continue;
    }
    const Part& p = m_parts[step.part];
    if (p.left < 0) {
      out += Table(step.part);
      continue;
    }
    // In reverse: the last step is taken first.
    if (step.side) steps.push_back({-1, false, false, step.leftSide ? u" ) " : u" )"});
    steps.push_back({-1, false, false, u" ON " + JoinConditions(p.conditions)});
    steps.push_back({p.right, true, false, {}});
    steps.push_back({-1, false, false, JoinWord(p.kind)});
    steps.push_back({p.left, true, true, {}});
    if (step.side) steps.push_back({-1, false, false, u"("});
  }
  return out;
}

std::u16string QueryFromClause::Text(bool withKeyword) const {
  // A join is always newer than its sides: from the newest part back, each learns
  // the outermost join from the join it became a side of.
  std::vector<int> outermost(m_parts.size());
  for (size_t p = m_parts.size(); p-- > 0;) {
    const int into = m_parts[p].joinedInto;
    outermost[p] = into < 0 ? static_cast<int>(p) : outermost[into];
  }
  std::vector<std::u16string> items;
  std::set<int> written;
  auto writeJoins = [&](int join) {
    if (written.insert(join).second) items.push_back(Written(join) + u" ");
  };
  for (size_t t = 0; t < m_tables.size(); ++t) {
    if (m_partOfTable[t] >= 0) {
      writeJoins(outermost[m_partOfTable[t]]);
      continue;
    }
    const std::u16string source = Source(static_cast<int>(t));
    if (source.empty()) continue;
    const std::u16string& alias = m_tables[t].Name2;
    items.push_back(alias.empty() ? source : source + u"  AS  " + SqlName(alias));
  }
  // Joins of tables that no table row holds come last.
  for (size_t p = 0; p < m_parts.size(); ++p) {
    if (m_parts[p].left >= 0 && m_parts[p].joinedInto < 0) writeJoins(static_cast<int>(p));
  }

  if (items.empty()) return u"";
  std::u16string list = withKeyword ? u"  FROM " : u"";
  for (size_t i = 0; i < items.size(); ++i) list += (i ? u"," : u"") + items[i];
  return list;
}
