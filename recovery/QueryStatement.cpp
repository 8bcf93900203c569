#include "recovery/QueryStatement.h"

#include "platform/core/WideText.h"

using namespace querysql;

namespace {

// The name a column gives its field: its alias, else the last name of its
// expression without brackets ("[T].[a b]" gives "a b", "T.a" gives "a").
std::u16string OutputName(const MSysQueryRow& column) {
  const std::u16string alias = text::Trim(column.Name1);
  if (!alias.empty()) return alias;
  const std::u16string expression = text::Trim(column.Expression);
  if (!expression.empty() && expression.back() == u']') {
    const size_t open = expression.rfind(u'[');
    if (open != std::u16string::npos) return expression.substr(open + 1, expression.size() - open - 2);
  }
  const size_t dot = expression.rfind(u'.');
  return dot == std::u16string::npos ? expression : expression.substr(dot + 1);
}

// Expressions with their aliases, joined by ", ".
std::u16string ColumnList(const std::vector<MSysQueryRow>& columns) {
  std::u16string list;
  for (const auto& row : columns) {
    if (!row.Expression.empty()) list += row.Expression;
    const std::u16string alias = SqlName(row.Name1);
    if (!alias.empty()) list += u" AS " + alias;
    list += u", ";
  }
  Cut(list, 2);
  return list;
}

}  // namespace

QueryStatement::QueryStatement(const Groups& groups) : m_groups(groups) {
  // The last type row decides; the first options row counts.
  for (const auto& row : Rows(kQueryType)) {
    m_code = row.Flag;
    m_typeRow = row;
  }
  const auto options = Rows(kOptions);
  if (!options.empty()) {
    m_optionsRow = options.front();
    m_options = m_optionsRow.Flag;
  }
  const auto otherDatabase = Rows(kOtherDatabase);
  if (!otherDatabase.empty()) m_inOtherDatabase = InOtherDatabase(otherDatabase.front());
}

std::u16string QueryStatement::Text(const std::u16string& from) const {
  switch (m_code) {
    case kDataDefinition:
    case kPassThrough: return StoredStatement();
    case kMakeTable: return Parameters() + MakeTable(from);
    case kAppend: return Parameters() + Append(from);
    case kUpdate: return Parameters() + Update(from);
    case kDelete: return Parameters() + Delete(from);
    case kCrosstab: return Parameters() + Crosstab(from);
    case kUnion: return Parameters() + Union();
    default: return Parameters() + Select(from);
  }
}

// The statement kinds.

std::u16string QueryStatement::Select(const std::u16string& from) const {
  return u" SELECT " + Predicates() + SelectList(Rows(kColumns), m_options & kAllFields) + Source(from) + Clauses() +
         u";";
}

// The other database is the target's; the source tables are local.
std::u16string QueryStatement::MakeTable(const std::u16string& from) const {
  const std::u16string target = SqlName(m_typeRow.Name1);
  return u" SELECT " + Predicates() + SelectList(Rows(kColumns), m_options & kAllFields) +
         (target.empty() ? u"" : u" INTO " + target + m_inOtherDatabase) + from + Clauses() + u";";
}

// The target follows INSERT INTO; the source tables stay in FROM.
std::u16string QueryStatement::Append(const std::u16string& from) const {
  return u" INSERT INTO " + SqlName(m_typeRow.Name1) + AppendedFields() + m_inOtherDatabase + u" SELECT " +
         Predicates() + SelectList(Rows(kColumns), m_options & kAllFields) + from + Clauses() + u";";
}

// The tables follow UPDATE without FROM, then the assignments.
std::u16string QueryStatement::Update(const std::u16string& from) const {
  return u" UPDATE " + Predicates() + Source(from) + Assignments() + Where() + OrderBy() + u";";
}

std::u16string QueryStatement::Delete(const std::u16string& from) const {
  const std::u16string list = SelectList(Rows(kColumns), m_options & kAllFields);
  return u" DELETE " + Predicates() + list + Source(from) + Where() + OrderBy() + u";";
}

// The column rows by their Flag: the value, the column heading, the row headings.
std::u16string QueryStatement::Crosstab(const std::u16string& from) const {
  std::vector<MSysQueryRow> value, rowHeadings;
  std::u16string pivot;
  for (const auto& row : Rows(kColumns)) {
    if (row.Flag == kCrosstabValue) {
      value.push_back(row);
    } else if (row.Flag == kCrosstabColumnHeading) {
      pivot += (pivot.empty() ? u" PIVOT " : u", ") + row.Expression;
    } else {
      rowHeadings.push_back(row);
    }
  }
  return u" TRANSFORM " + ColumnList(value) + u" SELECT " + Predicates() +
         SelectList(rowHeadings, m_options & kAllFields) + Source(from) + Clauses() + pivot + u";";
}

// Each table row of a union holds one part; ALL where the options ask for it.
std::u16string QueryStatement::Union() const {
  const bool all = (m_options & kAllFields) && !(m_options & kDistinct);
  std::u16string parts;
  for (const auto& row : Rows(kTables)) {
    std::u16string part = text::Trim(row.Expression);
    while (!part.empty() && (part.back() == u';' || text::IsSpace(part.back()))) part.pop_back();
    if (part.empty()) continue;
    if (!parts.empty()) parts += all ? u" UNION ALL " : u" UNION ";
    parts += part;
  }
  return u" " + parts + OrderBy() + u";";
}

// Data-definition and pass-through queries keep their statement in the type row.
std::u16string QueryStatement::StoredStatement() const { return m_typeRow.Expression; }

// The clauses.

// Names as stored; the type word from the row's Flag.
std::u16string QueryStatement::Parameters() const {
  std::u16string declared;
  for (const auto& row : Rows(kParameters)) {
    const std::u16string name = text::Trim(row.Name1);
    if (name.empty()) continue;
    declared += (declared.empty() ? u" PARAMETERS " : u", ") + name + u" " + ParameterTypeName(row.Flag);
  }
  return declared.empty() ? declared : declared + u";";
}

std::u16string QueryStatement::Predicates() const {
  std::u16string predicates;
  if (m_options & kDistinct) {
    predicates = u" DISTINCT ";
  } else if (m_options & kDistinctRow) {
    predicates = u" DISTINCTROW ";
  }
  return predicates + TopValues(m_optionsRow);
}

std::u16string QueryStatement::Source(const std::u16string& from) const {
  return from.empty() ? from : from + m_inOtherDatabase;
}

std::u16string QueryStatement::SelectList(const std::vector<MSysQueryRow>& columns, bool allFields) const {
  const std::u16string named = ColumnList(columns);
  if (named.empty()) return u"*";
  return allFields ? u"*, " + named : named;
}

// INSERT INTO without a field list fills the fields of the columns' own names.
std::u16string QueryStatement::AppendedFields() const {
  std::u16string fields;
  bool differs = false;
  for (const auto& row : Rows(kColumns)) {
    const std::u16string field = text::Trim(row.Name2);
    if (field.empty()) return u"";
    differs = differs || text::ToUpperAscii(field) != text::ToUpperAscii(OutputName(row));
    fields += (fields.empty() ? u" (" : u", ") + SqlName(field);
  }
  return differs ? fields + u")" : u"";
}

// Each column row with a field to set, joined by ", ".
std::u16string QueryStatement::Assignments() const {
  std::u16string assignments;
  for (auto row : Rows(kColumns)) {
    if (!IsBlank(row.Expression)) row.Name2 = text::Trim(row.Name2);
    if (IsBlank(row.Name2)) continue;
    assignments += (assignments.empty() ? u" SET " : u", ") + row.Name2 + u"=" + row.Expression;
  }
  return assignments;
}

// " " without WHERE rows; " WHERE " alone where they are all blank.
std::u16string QueryStatement::Where() const {
  const auto rows = Rows(kWhere);
  if (rows.empty()) return u" ";
  std::u16string where = u" WHERE ";
  bool appended = false;
  for (const auto& row : rows) {
    if (IsBlank(row.Expression)) continue;
    where += row.Expression + u",";
    appended = true;
  }
  if (appended) Cut(where, 1);
  return where;
}

std::u16string QueryStatement::GroupBy() const {
  std::u16string grouping;
  for (const auto& row : Rows(kGroupBy)) {
    if (IsBlank(row.Expression)) continue;
    if (m_code == kCrosstab && row.Flag == kCrosstabColumnHeading) continue;
    grouping += (grouping.empty() ? u" GROUP BY " : u",") + row.Expression;
  }
  return grouping;
}

std::u16string QueryStatement::Having() const {
  std::vector<std::u16string> having;
  for (const auto& row : Rows(kHaving)) {
    if (!IsBlank(row.Expression)) having.push_back(row.Expression);
  }
  return having.empty() ? u"" : u" HAVING " + JoinConditions(having);
}

std::u16string QueryStatement::OrderBy() const {
  const auto rows = Rows(kOrderBy);
  if (rows.empty()) return u"";
  std::u16string orderBy = u" ORDER BY ";
  for (const auto& row : rows) {
    orderBy += row.Expression;
    if (row.Name1 == u"D" || row.Name1 == u"d") orderBy += u" DESC ";
    orderBy += u",";
  }
  Cut(orderBy, 1);
  return orderBy;
}

std::u16string QueryStatement::Clauses() const { return Where() + GroupBy() + Having() + OrderBy(); }
