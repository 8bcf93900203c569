/*
 * Keeps each written table once in m_tables, with its place indexed by listed name, by folded
 * written name and by definition page. Lookups return references or pointers into m_tables, and a
 * later Add can reallocate that vector, so they hold only until the next Add.
 */
#include "engine/output/WrittenTables.h"

#include "platform/sqlite_dao/DaoNames.h"

// Returns the field of the first renamed entry whose name matches by SameName; otherwise it
// returns the argument itself, so the result lives only as long as the caller's string.
const std::u16string& WrittenTable::FieldFor(const std::u16string& column) const {
  for (const RenamedColumn& renamed : renamedColumns)
    if (SameName(renamed.given, column)) return renamed.field;
  return column;
}

WrittenTable& WrittenTables::Add(WrittenTable table) {
  const size_t place = m_tables.size();
  // emplace leaves an existing key in place, so a duplicate listed or written name keeps the table
  // added first.
  m_byListedName.emplace(table.listedName, place);
  m_byWrittenName.emplace(FoldedName(table.writtenName), place);
  m_byPage[table.tdefPage].push_back(place);
  m_tables.push_back(std::move(table));
  return m_tables.back();
}

const std::u16string& WrittenTables::WrittenName(const std::u16string& listedName) const {
  const auto found = m_byListedName.find(listedName);
  // When the name is missing, the result refers to the caller's argument.
  return found == m_byListedName.end() ? listedName : m_tables[found->second].writtenName;
}

bool WrittenTables::HasListedName(const std::u16string& listedName) const {
  return m_byListedName.contains(listedName);
}

const WrittenTable* WrittenTables::FindWritten(std::u16string_view writtenName) const {
  const auto found = m_byWrittenName.find(FoldedName(writtenName));
  return found == m_byWrittenName.end() ? nullptr : &m_tables[found->second];
}

std::vector<const WrittenTable*> WrittenTables::WithPage(int tdefPage) const {
  std::vector<const WrittenTable*> tables;
  if (const auto found = m_byPage.find(tdefPage); found != m_byPage.end())
    for (size_t place : found->second) tables.push_back(&m_tables[place]);
  return tables;
}
