#pragma once
// What the row and value tests share: both generations as gtest type parameters, a
// synthetic file of data pages opened in an engine, and cracked rows that give
// their buffers back to the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/CrackedRow.h"
#include "engine/jet3/Mdb3_Info.h"
#include "engine/jet4/Mdb_Info.h"
#include "tests/support/RowBuilder.h"
#include "tests/support/SyntheticFile.h"
#include "tests/support/TempDir.h"

struct Jet4Rows {
  using Engine = Mdb_Info;
  static constexpr unsigned kPageSize = 4096;
  static SyntheticFile File() { return SyntheticFile::Jet4(); }
  static RowBuilder Rows() { return RowBuilder::Jet4(); }
  static void LoadColumns(Engine& engine, const RowBuilder& rows) {
    engine.m_vecColumns4 = rows.Columns4();
    engine.m_hdr4.columnCount = rows.columnCount();
  }
  static void SetColumnCount(Engine& engine, unsigned count) { engine.m_hdr4.columnCount = static_cast<uint16_t>(count); }
};

struct Jet3Rows {
  using Engine = Mdb3_Info;
  static constexpr unsigned kPageSize = 2048;
  static SyntheticFile File() { return SyntheticFile::Jet3(); }
  static RowBuilder Rows() { return RowBuilder::Jet3(); }
  static void LoadColumns(Engine& engine, const RowBuilder& rows) {
    engine.m_vecColumns3 = rows.Columns3();
    engine.m_hdr3.columnCount = rows.columnCount();
  }
  static void SetColumnCount(Engine& engine, unsigned count) { engine.m_hdr3.columnCount = static_cast<uint16_t>(count); }
};

using BothRowGenerations = ::testing::Types<Jet4Rows, Jet3Rows>;

// The bytes a value of a cracked row holds, empty without data.
inline std::vector<uint8_t> ValueBytes(const CrackedRow& row, size_t column) {
  const MdbFieldValue& v = row[column];
  return v.data ? std::vector<uint8_t>(v.data, v.data + v.length) : std::vector<uint8_t>();
}

// Data pages written to a file and opened in a fresh engine that holds the columns.
template <class Generation>
class RowFile {
 public:
  explicit RowFile(const RowBuilder& rows) : m_rows(rows), m_file(Generation::File()) {}

  SyntheticFile& file() { return m_file; }
  const RowBuilder& rows() const { return m_rows; }
  typename Generation::Engine& engine() { return m_engine; }

  int AddPage(const std::vector<RowBuilder::Bytes>& rows, uint32_t owner = 0) { return m_rows.AddDataPage(m_file, owner, rows); }

  void Open() {
    m_file.Write(m_dir / "rows.mdb");
    ASSERT_TRUE(m_engine.OpenDatabaseFile((m_dir / "rows.mdb").u16string()));
    m_engine.m_nPageCount = static_cast<uint64_t>(m_file.pageCount());
    m_engine.m_nFileLength = m_engine.m_nPageCount * Generation::kPageSize;
    Generation::LoadColumns(m_engine, m_rows);
  }

  CrackedRow Read(int page, int row) {
    m_engine.m_nCurPage = page;
    return CrackedRow::Read(m_engine, row);
  }
  CrackedRow Crack(int page, int64_t start, int64_t end) {
    m_engine.m_nCurPage = page;
    return CrackedRow(m_engine, m_engine.CrackRow(start, end));
  }

 private:
  TempDir m_dir;
  RowBuilder m_rows;
  SyntheticFile m_file;
  typename Generation::Engine m_engine;
};
