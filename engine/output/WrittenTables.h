#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A table the writer made: where its definition is, the name it was listed under and
// the name it was written under (after an "ST_" prefix or a rename), the column
// list of the primary key its rows broke, if they did, and the fields of columns
// whose own names could not be kept.
struct WrittenTable {
  struct RenamedColumn {
    std::u16string given;  // as the definition names it
    std::u16string field;  // as the new table names it
  };
  int tdefPage;
  std::u16string listedName;
  std::u16string writtenName;
  std::u16string brokenKey = {};
  std::vector<RenamedColumn> renamedColumns = {};

  // The table's field for a column named as the file names it (in a relationship).
  const std::u16string& FieldFor(const std::u16string& column) const;
};

// The tables a save wrote, in order, found by listed name, written name or definition
// page without a search through them all: a save may write tens of thousands.
class WrittenTables {
 public:
  WrittenTable& Add(WrittenTable table);
  const std::vector<WrittenTable>& All() const { return m_tables; }

  // The name the first table listed under the name was written under; the name
  // itself when no table was listed under it.
  const std::u16string& WrittenName(const std::u16string& listedName) const;
  bool HasListedName(const std::u16string& listedName) const;
  // The table written under the name (compared as the new database compares names).
  const WrittenTable* FindWritten(std::u16string_view writtenName) const;
  // The tables written from a definition page, in the order written.
  std::vector<const WrittenTable*> WithPage(int tdefPage) const;

 private:
  std::vector<WrittenTable> m_tables;
  std::unordered_map<std::u16string, size_t> m_byListedName;   // the first of each name
  std::unordered_map<std::u16string, size_t> m_byWrittenName;  // folded
  std::unordered_map<int, std::vector<size_t>> m_byPage;
};
