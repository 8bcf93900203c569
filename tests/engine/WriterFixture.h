#pragma once
// What the tests of the new-database writers share: both generations, tables built
// into a synthetic file (definition, indexes, one data page of rows; as Access
// writes a table, its header counts its live rows and its usage map lists its data
// pages, whatever pages a test adds), the file opened
// and listed the way the Open worker lists it, a host with a tree and a log list of
// its own, recorded progress messages and scripted message boxes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/MdbHost.h"
#include "platform/core/ScriptedMessageBoxes.h"
#include "tests/engine/ScanFixture.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/RowBuilder.h"
#include "tests/support/SqliteProbe.h"
#include "tests/support/TableLayout.h"

struct Jet4Writer : Jet4Generation {
  static RowBuilder Rows() { return RowBuilder::Jet4(); }
  static constexpr uint8_t kSourceFormat = 4;
  static RowBuilder::Bytes Text(std::u16string_view s) { return RowBuilder::Utf16(s); }
};

struct Jet3Writer : Jet3Generation {
  static RowBuilder Rows() { return RowBuilder::Jet3(); }
  static constexpr uint8_t kSourceFormat = 3;
  static RowBuilder::Bytes Text(std::u16string_view s) { return RowBuilder::Bytes(s.begin(), s.end()); }
};

using BothWriters = ::testing::Types<Jet4Writer, Jet3Writer>;

// A table's rows as the new database holds them, each value as text.
using Rows = std::vector<std::vector<std::string>>;
inline constexpr auto U32 = RowBuilder::U32;

// A tree item of the test's own tree by its number.
inline HTREEITEM Item(intptr_t n) { return reinterpret_cast<HTREEITEM>(n); }

// The text the listing gives a relationship item.
inline std::u16string RelationText(const std::u16string& name, const std::u16string& tables,
                                   const std::u16string& fields) {
  return u"RELATION : " + name + u" ||TABLES : " + tables + u" ||FIELDS : " + fields + u" \n";
}

struct TableIndex {
  std::u16string name;
  std::vector<uint16_t> columns;  // positions in the table's column list
  bool primary = false;
};

template <class Generation>
class WriterTest : public ::testing::Test {
 protected:
  using Row = std::vector<RowBuilder::Value>;

  WriterTest() { MessageBoxService::Install(&m_boxes); }
  ~WriterTest() override { MessageBoxService::Install(nullptr); }

  // A table with its rows on one data page; rows listed in `deleted` carry the mark.
  int AddTable(const std::u16string& name, const std::vector<TableColumn>& columns, const std::vector<Row>& rows,
               const std::vector<TableIndex>& indexes = {}, const std::vector<int>& deleted = {}) {
    TableLayout table = TableLayout::Of(Generation::kSourceFormat == 4, columns);
    std::vector<RowBuilder::Bytes> bytes;
    for (const Row& row : rows) bytes.push_back(table.rows.Row(row));
    return AddTableRows(name, table, bytes, indexes, deleted);
  }

  // The same with the rows as bytes, each as the page stores it.
  int AddTableRows(const std::u16string& name, TableLayout& table, const std::vector<RowBuilder::Bytes>& bytes,
                   const std::vector<TableIndex>& indexes = {}, const std::vector<int>& deleted = {}) {
    for (const TableIndex& index : indexes) table.AddIndex(index.name, index.columns, index.primary ? 1 : 0);
    RowBuilder& builder = table.rows;
    TdefBuilder& tdef = table.tdef;
    tdef.SetRowCount(static_cast<uint32_t>(bytes.size()));
    const int page = tdef.AddTo(m_synthetic).front();
    if (!bytes.empty()) {
      const int data = builder.AddDataPage(m_synthetic, static_cast<uint32_t>(page), bytes);
      for (int r : deleted) builder.MarkDeleted(m_synthetic, data, r);
    }
    m_listed.push_back({page, name});
    return page;
  }

  // Opens the file and lists it: every table listed and loaded with its indexes.
  void Open() {
    CountAndMapRows();
    m_file = std::make_unique<OpenedFile<Generation>>(m_synthetic);
    ASSERT_NE(m_file->Scan(), nullptr);
    auto& e = engine();
    e.m_bLoadIndexes = 1;
    for (const auto& t : m_listed) e.LoadTableDefinition(t.tdefPage);
    e.m_bLoadIndexes = 0;
    e.m_hProgressWnd = m_progress.hwnd();
    MdbHost& h = host();
    h.m_nSourceFormat = Generation::kSourceFormat;
    h.m_pTree = &m_tree;
    h.m_pLogList = &m_log;
    h.m_vecTables = m_listed;
    h.m_hWnd = kFrameWindow;
  }

  // Saves the listed tables (all of them unless told) into Rep_TEST.MDB.
  bool Save(std::vector<MdbTableEntry> tables = {}, int lastIndex = -2) {
    if (tables.empty()) tables = m_listed;
    if (lastIndex == -2) lastIndex = static_cast<int>(tables.size()) - 1;
    return engine().SaveToDatabase(m_output.u16string(), tables, lastIndex);
  }

  // Each listed table's live rows counted in its header, its data pages listed in a map.
  void CountAndMapRows() {
    if (m_counted) return;
    m_counted = true;
    const bool jet4 = Generation::kSourceFormat == 4;
    const size_t rowTable = Generation::kRowCountOffset + 2;
    for (const MdbTableEntry& table : m_listed) {
      std::vector<int> pages;
      uint32_t live = 0;
      for (int p = 1; p < m_synthetic.pageCount(); ++p) {
        const std::vector<uint8_t>& page = m_synthetic.Page(p);
        const uint32_t owner = page[4] | page[5] << 8 | page[6] << 16 | static_cast<uint32_t>(page[7]) << 24;
        if (page[0] != jet::kDataPage || owner != static_cast<uint32_t>(table.tdefPage)) continue;
        pages.push_back(p);
        const size_t rows = page[Generation::kRowCountOffset] | page[Generation::kRowCountOffset + 1] << 8;
        for (size_t r = 0; r < rows; ++r) live += (page[rowTable + 2 * r + 1] & 0x40) == 0;  // neither pointer nor deleted
      }
      m_synthetic.Put32(table.tdefPage, jet4 ? 16 : 12, live);
      m_synthetic.Put32(table.tdefPage, jet4 ? 55 : 35, TdefBuilder::AddInlineMap(m_synthetic, pages));
    }
  }

  typename Generation::Engine& engine() { return m_file->engine(); }
  MdbHost& host() { return m_file->host(); }
  std::vector<std::vector<std::string>> Query(const std::string& sql) { return QueryRows(m_output, sql); }

  static inline HWND const kFrameWindow = reinterpret_cast<HWND>(0x1234);

  SyntheticFile m_synthetic = Generation::File();
  std::vector<MdbTableEntry> m_listed;
  std::unique_ptr<OpenedFile<Generation>> m_file;
  TempDir m_dir;
  std::filesystem::path m_output = m_dir / "Rep_TEST.MDB";
  RecordingTree m_tree;
  RecordingLog m_log;
  ProgressRecorder m_progress;
  ScriptedMessageBoxes m_boxes;
  bool m_counted = false;
};
