// The writer's steps after the tables, the same for both engines: the checked
// queries, the checked relationships and the loaded indexes. No failure here is
// shown or logged, but a query that cannot be stored at all, and a new database
// that cannot be written, which ends the save (the caller says so).
#include "engine/MdbHost.h"
#include "engine/MdbParent.h"
#include "engine/output/NewDatabaseWriter.h"
#include "platform/core/MessageBoxService.h"
#include "platform/core/WideText.h"
#include "platform/sqlite_dao/CDaoDatabase.h"
#include "platform/sqlite_dao/CDaoException.h"
#include "platform/sqlite_dao/CDaoQueryDef.h"

namespace {

constexpr char16_t kQueryNotCreated[] = u" QUERY CAN NOT BE CREATED ";

void StoreQuery(CDaoDatabase& db, const std::u16string& name, const std::u16string& sql) {
  CDaoQueryDef query(&db);
  query.Create(name, sql);
  query.Append();
  query.Close();
}

// Runs one statement; its failure changes nothing and is not reported, unless the
// file could not be written.
bool TryExecute(CDaoDatabase& db, const std::u16string& sql) {
  try {
    db.Execute(sql, dbFailOnError);
    return true;
  } catch (const CException& e) {
    if (IsStorageFailure(e)) throw;
    return false;
  }
}

// Step 6 for one query: its text, else the text kept as a string the user can
// correct, else a message.
void WriteSavedQuery(CDaoDatabase& db, const MdbQueryEntry& query) {
  try {
    StoreQuery(db, query.name, query.sql);
    return;
  } catch (const CException& e) {
    if (IsStorageFailure(e)) throw;
  }
  std::u16string sql = query.sql;
  std::erase(sql, u'\'');
  const std::u16string fallback = u"SELECT * FROM [correct it] WHERE ((('Original SQL')='" + sql + u" ' ));";
  try {
    StoreQuery(db, query.name, fallback);
  } catch (const CException& e) {
    if (IsStorageFailure(e)) throw;
    MessageBoxW(nullptr, query.name + kQueryNotCreated, u"", MB_OK);
  }
}

// The parts of a relationship item's text: runs of characters other than "|", each
// without the three prefixes and trimmed.
std::vector<std::u16string> RelationshipParts(const std::u16string& text) {
  std::vector<std::u16string> parts;
  size_t at = 0;
  while (at < text.size()) {
    at = text.find_first_not_of(u'|', at);
    if (at == std::u16string::npos) break;
    size_t end = text.find(u'|', at);
    if (end == std::u16string::npos) end = text.size();
    std::u16string part = text.substr(at, end - at);
    for (std::u16string_view prefix : {u"RELATION : ", u"TABLES : ", u"FIELDS : "}) {
      for (size_t found = part.find(prefix); found != std::u16string::npos; found = part.find(prefix, found))
        part.erase(found, prefix.size());
    }
    parts.push_back(text::Trim(part));
    at = end;
  }
  return parts;
}

// "A->B" as A and B; false when "->" is missing or starts the text.
bool SplitPair(const std::u16string& part, std::u16string& before, std::u16string& after) {
  const size_t arrow = part.find(u"->");
  if (arrow == std::u16string::npos || arrow == 0) return false;
  before = part.substr(0, arrow);
  after = part.substr(arrow + 2);
  return true;
}

// An index's column list text ("Id , Code ") as a bracketed column list.
std::u16string IndexColumnList(MdbParent& engine, const std::u16string& columns) {
  std::u16string text = columns;
  if (!text.empty() && text.back() == u' ') text.pop_back();
  std::u16string list;
  size_t from = 0;
  while (true) {
    const size_t comma = text.find(u" , ", from);
    std::u16string name = engine.StripInvalidNameChars(text.substr(from, comma - from));
    if (name.size() > 64) name.resize(64);  // as the column was created
    list += (list.empty() ? u"" : u",") + BracketName(name);
    if (comma == std::u16string::npos) break;
    from = comma + 3;
  }
  return list;
}

// The name a relationship's table was written under: the table listed under that
// name, else the name itself.
std::u16string WrittenName(const WrittenTables& written, const std::u16string& listedName) {
  for (const WrittenTable& table : written)
    if (table.listedName == listedName) return table.writtenName;
  return listedName;
}

// Step 7 for one relationship: the key it refers to, then the relation.
void WriteRelationship(MdbParent& engine, CDaoDatabase& db, const WrittenTables& written,
                       const MdbTreeItemData* relation) {
  MdbHost& host = *engine.m_pFrame;
  if (!relation || !host.m_pTree) return;
  const std::u16string text = host.m_pTree->GetItemText(reinterpret_cast<HTREEITEM>(relation->id));
  if (text.empty()) return;
  const std::vector<std::u16string> parts = RelationshipParts(text);
  if (parts.size() < 3) return;
  // Before "->" the referencing table and field, after it the referenced ones.
  std::u16string table, referencedTable, field, referencedField;
  if (!SplitPair(parts[1], table, referencedTable) || !SplitPair(parts[2], field, referencedField)) return;
  // Like indexes, relations follow their tables to the names they were written under.
  table = WrittenName(written, table);
  referencedTable = WrittenName(written, referencedTable);
  TryExecute(db, u"ALTER TABLE " + BracketName(referencedTable) + u" ADD PRIMARY KEY (" +
                     BracketName(referencedField) + u")");
  try {
    db.CreateRelation(parts[0], referencedTable, table, relation->attributes, referencedField, field);
  } catch (const CException& e) {
    if (IsStorageFailure(e)) throw;
  }
}

}  // namespace

void WriteSavedQueries(MdbParent& engine, CDaoDatabase& db, size_t& done) {
  MdbHost& host = *engine.m_pFrame;
  for (const MdbQueryEntry& query : host.m_vecSelQueries) {
    if (host.m_bStop) break;
    WriteSavedQuery(db, query);
    ++done;
  }
}

void WriteRelationships(MdbParent& engine, CDaoDatabase& db, const WrittenTables& written, size_t& done) {
  MdbHost& host = *engine.m_pFrame;
  for (const MdbTreeItemData* relation : host.m_vecSelRelations) {
    if (host.m_bStop) break;
    WriteRelationship(engine, db, written, relation);
    ++done;
  }
}

// Runs in full also after a stop. An index goes to its table under the name the table
// was written with; a table that was not written gets none.
void WriteIndexes(MdbParent& engine, CDaoDatabase& db, const WrittenTables& written) {
  for (const MdbIndex& index : engine.m_vecIndexes) {
    const std::u16string columns = IndexColumnList(engine, index.columns);
    for (const WrittenTable& table : written) {
      if (table.tdefPage != index.tdefPage) continue;
      const std::u16string name = BracketName(table.writtenName);
      if (!TryExecute(db, u"CREATE INDEX " + BracketName(index.name) + u" ON " + name + u" (" + columns + u")"))
        continue;
      if (index.primary) TryExecute(db, u"ALTER TABLE " + name + u" ADD PRIMARY KEY (" + columns + u")");
      break;
    }
  }
}
