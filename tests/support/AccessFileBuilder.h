#pragma once
// A small Access file with its catalog, for the tests of the window's jobs and the
// fuzz target's seeds: MSysObjects at page 2 (Id, ParentId, Name, Type, Flags),
// MSysQueries at page 4, MSysRelationships at page 5, then user tables with their
// indexes and rows (a catalog row lists a table only when asked to). As in a file
// Access wrote, each definition counts its live rows and names a usage map listing
// its data pages; the maps go on pages of their own at the end of the file.
//
//   AccessFileBuilder file = AccessFileBuilder::Jet4();
//   int orders = file.AddListedTable(u"Orders", {{u"PrimaryKey", {0}, AccessFileBuilder::kPrimary}});
//   int tasks = file.AddTable({{u"Id", jet::kTypeLong, 4}}, {},
//                             {{{RowBuilder::U32(1)}}, {.values = {RowBuilder::U32(2)}, .deleted = true}});
//   file.AddQuery(-2147483640, u"Totals");
//   file.AddQueryRow({.objectId = -2147483640, .attribute = 0, .expression = u"1"});
//   file.AddRelation({u"CustomersOrders", u"Orders", u"CustomerId", u"Customers", u"Id"});
//   file.Write(dir / "file.mdb");
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/format/JetLayout.h"
#include "tests/support/RowBuilder.h"
#include "tests/support/SyntheticFile.h"
#include "tests/support/TableLayout.h"

class AccessFileBuilder {
 public:
  using Column = TableColumn;
  static constexpr uint8_t kPrimary = 1;
  static constexpr uint8_t kForeignKey = 2;
  struct Index {
    std::u16string name;
    std::vector<uint16_t> columns;  // positions in the table's column list
    uint8_t flags = 0;
  };
  struct CatalogRow {
    int32_t id = 0;
    std::u16string name{};
    int16_t type = 1;
    int32_t flags = 0;
    bool deleted = false;
  };
  struct QueryRow {
    int32_t objectId = 0;
    uint8_t attribute = 0;
    std::u16string expression{};
    int16_t flag = 0;
    std::u16string name1{};
    std::u16string name2{};
    bool deleted = false;
  };
  struct Relation {
    std::u16string relationship{}, object{}, column{}, referencedObject{}, referencedColumn{};
    int32_t grbit = 0;
    bool deleted = false;
  };
  struct Row {
    std::vector<RowBuilder::Value> values;
    bool deleted = false;
  };

  static constexpr size_t kRowsPerPage = 12;

  static AccessFileBuilder Jet4();
  static AccessFileBuilder Jet3();
  // Jet 3 for source format 3, else Jet 4.
  static AccessFileBuilder ForFormat(int format) { return format == 3 ? Jet3() : Jet4(); }

  // A table definition with its rows on data pages of its own, rowsPerPage to a
  // page; its page.
  int AddTable(const std::vector<Column>& columns, const std::vector<Index>& indexes = {},
               const std::vector<Row>& rows = {}, size_t rowsPerPage = kRowsPerPage);
  // A table of two columns, Id and Name, with its catalog row.
  int AddListedTable(const std::u16string& name, const std::vector<Index>& indexes = {});
  void AddCatalogRow(CatalogRow row);
  // A saved query's catalog row: type 5.
  void AddQuery(int32_t id, const std::u16string& name, int32_t flags = 0, bool deleted = false);
  void AddQueryRow(QueryRow row);
  void AddRelation(Relation relation);
  // MSysQueries defined with these of its columns only (the rest of its layout stays).
  void LimitQueryColumns(size_t count) { m_queryColumns = count; }
  // The catalog's rows to a data page (kRowsPerPage unless set).
  void SetCatalogRowsPerPage(size_t rows) { m_catalogRowsPerPage = rows; }

  // A text value in the file's encoding.
  RowBuilder::Bytes Text(std::u16string_view text) const;
  RowBuilder Rows() const;
  SyntheticFile& file() { return m_file; }

  void Write(const std::filesystem::path& path);

 private:
  explicit AccessFileBuilder(SyntheticFile file);
  bool jet4() const { return m_file.pageSize() == 4096; }
  // Writes the table's definition over `page` (or appends it) and its rows; its page.
  int PlaceTable(const std::vector<Column>& columns, const std::vector<Index>& indexes, const std::vector<Row>& rows,
                 int page, size_t rowsPerPage = kRowsPerPage, const std::vector<uint16_t>& orderKeys = {});
  // The rows, as the builder lays them out, on data pages of the table at `page`.
  void PlaceRows(const RowBuilder& builder, int page, const std::vector<Row>& rows, size_t rowsPerPage);
  // Every table's usage map, and each definition's reference to it.
  void PlaceUsageMaps();

  SyntheticFile m_file;
  std::vector<CatalogRow> m_catalog;
  std::vector<QueryRow> m_queryRows;
  std::vector<Relation> m_relations;
  std::map<int, std::vector<int>> m_dataPages;  // by definition page
  size_t m_queryColumns = 8;
  size_t m_catalogRowsPerPage = kRowsPerPage;
};
