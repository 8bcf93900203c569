#pragma once
// A fixture for the long-value readers of both engines: a synthetic file with a
// data page whose row keeps a value's 12-byte header at kAt, long-value pages built
// with LvalBuilder, and an engine that has "loaded" one column of a chosen type,
// with a host whose log list records the lines the readers write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/CrackedRow.h"
#include "engine/MdbHost.h"
#include "engine/jet3/Mdb3_Info.h"
#include "engine/jet4/Mdb_Info.h"
#include "engine/pages/SharedFile.h"
#include "engine/values/LongValues.h"
#include "tests/support/LvalBuilder.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/SyntheticFile.h"
#include "tests/support/TempDir.h"

// Hands back the bytes a Memo reader passes to text decoding, one character per
// byte, so that tests see exactly which bytes were chosen.
template <class Engine>
class ByteProbe : public Engine {
 public:
  std::u16string DecodeTextValue(MdbFieldValue* row, int column, int) override {
    const MdbFieldValue& value = row[column];
    if (!value.data || value.length < 0) return u"?";
    return std::u16string(value.data, value.data + value.length);
  }
};

template <class Engine>
class LongValueReader {
 public:
  static constexpr unsigned kPage = Engine::kPageSize;
  static constexpr int kAt = 1000;  // where the row keeps the value's header
  static constexpr uint8_t kMemo = 12;
  static constexpr uint8_t kOle = 11;

  LongValueReader() = default;
  LongValueReader(const LongValueReader&) = delete;
  LongValueReader& operator=(const LongValueReader&) = delete;

  static SyntheticFile NewFile() { return kPage == 4096 ? SyntheticFile::Jet4() : SyntheticFile::Jet3(); }

  // Writes the file and opens it in a fresh engine with the geometry a scan gives
  // it, one loaded column of the given type and a one-value row whose header lies at
  // kAt. A pageCount of -1 keeps the file's own. Each call starts afresh.
  ByteProbe<Engine>& Open(const SyntheticFile& file, uint8_t columnType, int64_t pageCount = -1) {
    std::filesystem::path path = m_dir / "lval.mdb";
    file.Write(path);
    WriteFarPages(path);
    m_rowOwner.Release();
    m_engine = std::make_unique<ByteProbe<Engine>>();
    Engine& engine = *m_engine;
    m_log.lines.clear();
    m_host.m_pLogList = &m_log;
    engine.m_pFrame = &m_host;
    EXPECT_TRUE(engine.OpenDatabaseFile(path.u16string()));
    engine.m_nFileLength = std::filesystem::file_size(path);
    engine.m_nPageCount = pageCount < 0 ? engine.m_nFileLength / kPage : static_cast<uint64_t>(pageCount);
    if constexpr (kPage == 4096) {
      engine.m_hdr4.columnCount = 1;
      engine.m_vecColumns4.assign(1, MdbColumn4{});
      engine.m_vecColumns4[0].desc.type = columnType;
    } else {
      engine.m_hdr3.columnCount = 1;
      engine.m_vecColumns3.assign(1, MdbColumn3{});
      engine.m_vecColumns3[0].desc.type = columnType;
    }
    m_row = static_cast<MdbFieldValue*>(AllocEngineBuffer(sizeof(MdbFieldValue)));
    m_row[0].offset = kAt;
    m_row[0].length = 12;
    m_rowOwner = CrackedRow(engine, m_row);
    return *m_engine;
  }

  std::u16string ReadMemo(const SyntheticFile& file, int dataPage, int64_t pageCount = -1) {
    return Open(file, kMemo, pageCount).ReadMemoValue(0, m_row, dataPage);
  }

  // The OLE value's bytes as delivered: data[offset] .. data[length - 1].
  std::vector<uint8_t> ReadOle(const SyntheticFile& file, int dataPage, int64_t pageCount = -1) {
    Open(file, kOle, pageCount).ReadOleValue(0, m_row, dataPage);
    return Delivered();
  }

  std::vector<uint8_t> Delivered() const {
    const MdbFieldValue& v = m_row[0];
    if (!v.data || v.offset < 0 || v.length < v.offset) return {};
    return std::vector<uint8_t>(v.data + v.offset, v.data + v.length);
  }

  const MdbFieldValue& value() const { return m_row[0]; }
  const std::vector<std::u16string>& logLines() const { return m_log.lines; }

  // A page placed far beyond the file's own pages when it is written; the pages
  // between stay a hole of zeros that takes no room on disk.
  void PlacePage(uint32_t page, const std::vector<uint8_t>& bytes) { m_farPages[page] = bytes; }

  static std::vector<uint8_t> Ascii(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
  static std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }

  TempDir m_dir;
  std::unique_ptr<ByteProbe<Engine>> m_engine;
  MdbFieldValue* m_row = nullptr;
  CrackedRow m_rowOwner;  // gives m_row back before the engine goes
  MdbHost m_host;
  RecordingLog m_log;

 private:
  void WriteFarPages(const std::filesystem::path& path) const {
    if (m_farPages.empty()) return;
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    for (const auto& [page, bytes] : m_farPages) {
      out.seekp(static_cast<std::streamoff>(page) * kPage);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }

  std::map<uint32_t, std::vector<uint8_t>> m_farPages;
};

template <class Engine>
class LongValueTest : public ::testing::Test, public LongValueReader<Engine> {};

using BothEngines = ::testing::Types<Mdb_Info, Mdb3_Info>;

class EngineNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return T::kPageSize == 4096 ? "Jet4" : "Jet3";
  }
};
