// The writer's steps after the tables, the same for both engines: the checked
// queries, the checked relationships and the loaded indexes. No failure here is
// shown or logged, but a query that cannot be stored at all, and a new database
// that cannot be written, which ends the save (the caller says so).
#include <algorithm>

#include "engine/MdbHost.h"
#include "engine/MdbParent.h"
#include "engine/output/NewDatabaseWriter.h"
#include "engine/output/SaveLedger.h"
#include "platform/core/MessageBoxService.h"
#include "platform/core/WideText.h"
#include "platform/sqlite_dao/CDaoDatabase.h"
#include "platform/sqlite_dao/CDaoException.h"
#include "platform/sqlite_dao/CDaoQueryDef.h"
#include "platform/sqlite_dao/DaoNames.h"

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
void WriteSavedQuery(MdbHost& host, CDaoDatabase& db, const MdbQueryEntry& query) {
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
    host.m_bSaveLeftOut = true;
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

// The columns of an index's column list text ("Id , Code "), named as they were created.
std::vector<std::u16string> IndexColumnNames(MdbParent& engine, const std::u16string& columns) {
  std::u16string text = columns;
  if (!text.empty() && text.back() == u' ') text.pop_back();
  std::vector<std::u16string> names;
  size_t from = 0;
  while (true) {
    const size_t comma = text.find(u" , ", from);
    std::u16string name = engine.StripInvalidNameChars(text.substr(from, comma - from));
    if (name.size() > 64) name.resize(64);  // as the column was created
    names.push_back(std::move(name));
    if (comma == std::u16string::npos) break;
    from = comma + 3;
  }
  return names;
}

// Names as a bracketed column list.
std::u16string ColumnList(const std::vector<std::u16string>& names) {
  std::u16string list;
  for (const std::u16string& name : names) list += (list.empty() ? u"" : u",") + BracketName(name);
  return list;
}

// Whether the names are distinct fields of the loaded table, as the statements
// that name them need.
bool NamesFields(MdbParent& engine, const std::vector<std::u16string>& names) {
  const size_t columns = engine.ReadableColumnCount();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) return false;
    for (size_t j = 0; j < i; ++j)
      if (SameName(names[i], names[j])) return false;
    bool found = false;
    for (size_t c = 0; c < columns && !found; ++c) found = SameName(WrittenFieldName(engine, c), names[i]);
    if (!found) return false;
  }
  return !names.empty();
}

// Runs a step's primary-key statement, unless the table's rows already broke that key.
void TryAddPrimaryKey(CDaoDatabase& db, const WrittenTables& written, const std::u16string& table,
                      const std::u16string& columns) {
  const WrittenTable* made = written.FindWritten(table);
  if (made && !made->brokenKey.empty() && SameName(made->brokenKey, columns)) return;
  TryExecute(db, u"ALTER TABLE " + BracketName(table) + u" ADD PRIMARY KEY (" + columns + u")");
}

}  // namespace

void WriteSavedQueries(MdbParent& engine, CDaoDatabase& db, SaveLedger& ledger) {
  MdbHost& host = *engine.m_pFrame;
  for (const MdbQueryEntry& query : host.m_vecSelQueries) {
    if (host.m_bStop) break;
    WriteSavedQuery(host, db, query);
    ledger.QueryDone();
  }
}

void WriteRelationships(MdbParent& engine, CDaoDatabase& db, const CheckedObjects& objects,
                        const WrittenTables& written, SaveLedger& ledger) {
  MdbHost& host = *engine.m_pFrame;
  if (host.m_bStop || objects.relationships.empty()) return;
  size_t done = 0;
  db.BeginTrans();
  for (const CheckedObjects::Relationship& relation : objects.relationships) {
    if (host.m_bStop) break;
    if (relation.readable) {
      // Like indexes, relations follow their tables to the names they were written
      // under, and their columns to the fields they were created as.
      const std::u16string& table = written.WrittenName(relation.table);
      const std::u16string& referencedTable = written.WrittenName(relation.referencedTable);
      const WrittenTable* referencing = written.FindWritten(table);
      const WrittenTable* referenced = written.FindWritten(referencedTable);
      const std::u16string& field = referencing ? referencing->FieldFor(relation.field) : relation.field;
      const std::u16string& referencedField =
          referenced ? referenced->FieldFor(relation.referencedField) : relation.referencedField;
      TryAddPrimaryKey(db, written, referencedTable, BracketName(referencedField));
      try {
        db.CreateRelation(relation.name, referencedTable, table, relation.record->attributes, referencedField, field);
      } catch (const CException& e) {
        if (IsStorageFailure(e)) throw;
      }
    }
    ++done;
  }
  db.CommitTrans();
  ledger.RelationshipsDone(done);
}

// An index on a written table, and the key when the index is primary; false when the
// table refused the index.
bool MakeIndex(MdbParent& engine, CDaoDatabase& db, const WrittenTables& written, const MdbIndex& index,
               const WrittenTable& table) {
  const std::u16string columns = ColumnList(IndexColumnNames(engine, index.columns));
  const std::u16string name = BracketName(table.writtenName);
  if (!TryExecute(db, u"CREATE INDEX " + BracketName(index.name) + u" ON " + name + u" (" + columns + u")"))
    return false;
  if (index.primary) TryAddPrimaryKey(db, written, table.writtenName, columns);
  return true;
}

void WriteTableIndexes(MdbParent& engine, CDaoDatabase& db, CheckedObjects& objects, const WrittenTables& written,
                       const WrittenTable& table, SaveLedger& ledger) {
  if (written.WithPage(table.tdefPage).size() != 1) return;
  const auto indexes = objects.indexesByPage.find(table.tdefPage);
  if (indexes == objects.indexesByPage.end()) return;
  std::vector<size_t> planned;
  for (size_t i : indexes->second) planned.push_back(ledger.IndexPlanned(table.writtenName, engine.m_vecIndexes[i].name));
  for (size_t n = 0; n < planned.size(); ++n) {
    const size_t i = indexes->second[n];
    if (MakeIndex(engine, db, written, engine.m_vecIndexes[i], table)) objects.indexesMade[i] = true;
    ledger.IndexDone(planned[n]);
  }
}

// Runs in full also after a stop. An index goes to its table under the name the table
// was written with; a table that was not written gets none.
void WriteIndexes(MdbParent& engine, CDaoDatabase& db, const CheckedObjects& objects, const WrittenTables& written,
                  SaveLedger& ledger) {
  for (size_t i = 0; i < engine.m_vecIndexes.size(); ++i) {
    if (objects.indexesMade[i]) continue;
    const MdbIndex& index = engine.m_vecIndexes[i];
    for (const WrittenTable* table : written.WithPage(index.tdefPage)) {
      const size_t planned = ledger.IndexPlanned(table->writtenName, index.name);
      const bool made = MakeIndex(engine, db, written, index, *table);
      ledger.IndexDone(planned);
      if (made) break;
    }
  }
}

CheckedObjects ReadCheckedObjects(MdbParent& engine) {
  MdbHost& host = *engine.m_pFrame;
  CheckedObjects objects;
  // The tree is disabled for the whole save, so each item's text is read once.
  for (const MdbTreeItemData* record : host.m_vecSelRelations) {
    CheckedObjects::Relationship relation{.record = record};
    const std::u16string text = record && host.m_pTree
                                    ? host.m_pTree->GetItemText(reinterpret_cast<HTREEITEM>(record->id))
                                    : std::u16string();
    const std::vector<std::u16string> parts = RelationshipParts(text);
    if (parts.size() >= 3) {
      relation.name = parts[0];
      relation.readable = SplitPair(parts[1], relation.table, relation.referencedTable) &&
                          SplitPair(parts[2], relation.field, relation.referencedField);
    }
    if (relation.readable)
      objects.relationshipsByReferencedTable[FoldedName(relation.referencedTable)].push_back(
          objects.relationships.size());
    objects.relationships.push_back(std::move(relation));
  }
  for (size_t i = 0; i < engine.m_vecIndexes.size(); ++i)
    objects.indexesByPage[engine.m_vecIndexes[i].tdefPage].push_back(i);
  objects.indexesMade.assign(engine.m_vecIndexes.size(), false);
  return objects;
}

namespace {

// The loaded table's field for a column named as the file names it (in a
// relationship): its replacement when its own name could not be kept.
std::u16string LoadedFieldFor(MdbParent& engine, const std::u16string& column) {
  for (size_t c = 0; c < engine.ReadableColumnCount(); ++c)
    if (!engine.ReplacedColumnName(c).empty() && SameName(engine.ReplacedColumnName(c), column))
      return WrittenFieldName(engine, c);
  return column;
}

// The index step's key: the first primary index whose CREATE INDEX would succeed (its
// name new to the table, its columns the table's), when no table written earlier
// shares the definition and so takes its indexes.
PlannedKey PrimaryIndexKey(MdbParent& engine, const CheckedObjects& objects, const WrittenTables& written,
                           const MdbTableEntry& entry) {
  const auto indexes = objects.indexesByPage.find(entry.tdefPage);
  if (indexes == objects.indexesByPage.end() || !written.WithPage(entry.tdefPage).empty()) return {};
  std::vector<std::u16string> made;
  for (size_t i : indexes->second) {
    const MdbIndex& index = engine.m_vecIndexes[i];
    const std::vector<std::u16string> names = IndexColumnNames(engine, index.columns);
    bool taken = index.name.empty();
    for (const std::u16string& earlier : made) taken = taken || SameName(earlier, index.name);
    if (taken || !NamesFields(engine, names)) continue;
    if (index.primary) return {index.name, ColumnList(names)};
    made.push_back(index.name);
  }
  return {};
}

}  // namespace

PlannedKey PlanPrimaryKey(MdbParent& engine, const CheckedObjects& objects, const WrittenTables& written,
                          const MdbTableEntry& entry, const std::u16string& writtenName) {
  const PlannedKey fromIndex = PrimaryIndexKey(engine, objects, written, entry);
  // The relationship step comes first: the first relationship whose referenced table
  // is this one, its name resolved as that step resolves it, and whose field it has.
  const bool firstListed = !written.HasListedName(entry.name);
  std::vector<size_t> candidates;
  for (const std::u16string* name : {&entry.name, &writtenName}) {
    const auto found = objects.relationshipsByReferencedTable.find(FoldedName(*name));
    if (found != objects.relationshipsByReferencedTable.end())
      candidates.insert(candidates.end(), found->second.begin(), found->second.end());
  }
  std::sort(candidates.begin(), candidates.end());
  for (size_t i : candidates) {
    const CheckedObjects::Relationship& relation = objects.relationships[i];
    const std::u16string& target = relation.referencedTable == entry.name && firstListed
                                       ? writtenName
                                       : written.WrittenName(relation.referencedTable);
    const std::u16string field = LoadedFieldFor(engine, relation.referencedField);
    if (!SameName(target, writtenName) || !NamesFields(engine, {field})) continue;
    // Over the primary index's own column the key takes the index's name, so that the
    // index step finds the index already there as the key.
    const std::u16string columns = BracketName(field);
    return {SameName(fromIndex.columns, columns) ? fromIndex.name : u"PrimaryKey", columns};
  }
  return fromIndex;
}
