#pragma once
// What the tests of the page scan, the walk and table definitions share: both
// generations as gtest type parameters, a file opened in an engine, and a window
// that records the progress messages it receives.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/MdbHost.h"
#include "engine/jet3/Mdb3_Info.h"
#include "engine/jet4/Mdb_Info.h"
#include "platform/core/QueueDispatcher.h"
#include "platform/core/WindowHandles.h"
#include "tests/support/SyntheticFile.h"
#include "tests/support/TdefBuilder.h"
#include "tests/support/TempDir.h"

struct Jet4Generation {
  using Engine = Mdb_Info;
  static SyntheticFile File() { return SyntheticFile::Jet4(); }
  static TdefBuilder Tdef() { return TdefBuilder::Jet4(); }
  static constexpr unsigned kPageSize = 4096;
  static constexpr size_t kRowCountOffset = 12;
  static constexpr unsigned kFirstScanPosition = 0;
  static std::vector<MdbColumn4>& Columns(Engine& e) { return e.m_vecColumns4; }
  static uint16_t SortKey(const Jet4ColumnDescriptor& d) { return d.orderKey; }
};

struct Jet3Generation {
  using Engine = Mdb3_Info;
  static SyntheticFile File() { return SyntheticFile::Jet3(); }
  static TdefBuilder Tdef() { return TdefBuilder::Jet3(); }
  static constexpr unsigned kPageSize = 2048;
  static constexpr size_t kRowCountOffset = 8;
  static constexpr unsigned kFirstScanPosition = 1;
  static std::vector<MdbColumn3>& Columns(Engine& e) { return e.m_vecColumns3; }
  static uint16_t SortKey(const Jet3ColumnDescriptor& d) { return d.columnNumber; }
};

using BothGenerations = ::testing::Types<Jet4Generation, Jet3Generation>;

// A file written to a temporary folder and opened in a fresh engine.
template <class Generation>
class OpenedFile {
 public:
  explicit OpenedFile(const SyntheticFile& file, const std::vector<uint8_t>& prefix = {},
                      const std::vector<uint8_t>& suffix = {}) {
    file.Write(m_dir / "file.mdb", prefix, suffix);
    m_engine.m_dwPageKey = ReadStoredKey(file);
    m_engine.m_pFrame = &m_host;
    EXPECT_TRUE(m_engine.OpenDatabaseFile((m_dir / "file.mdb").u16string()));
  }
  explicit OpenedFile(const std::vector<uint8_t>& bytes) {
    WriteWholeFile(m_dir / "file.mdb", bytes);
    m_engine.m_pFrame = &m_host;
    EXPECT_TRUE(m_engine.OpenDatabaseFile((m_dir / "file.mdb").u16string()));
  }
  ~OpenedFile() { m_engine.FreeBuffer(m_list); }

  typename Generation::Engine& engine() { return m_engine; }
  MdbHost& host() { return m_host; }
  std::filesystem::path path() const { return m_dir / "file.mdb"; }
  // Scans once; the list is released with the file.
  int* Scan() {
    m_engine.FreeBuffer(m_list);
    m_list = m_engine.ScanAllPages();
    return m_list;
  }
  std::vector<int> TdefList() const {
    return m_list ? std::vector<int>(m_list, m_list + m_engine.m_nTdefCount) : std::vector<int>();
  }

 private:
  static uint32_t ReadStoredKey(const SyntheticFile& file) {
    std::vector<uint8_t> bytes = file.Bytes();
    return bytes[0x3E] | bytes[0x3F] << 8 | bytes[0x40] << 16 | static_cast<uint32_t>(bytes[0x41]) << 24;
  }

  TempDir m_dir;
  MdbHost m_host;
  typename Generation::Engine m_engine;
  int* m_list = nullptr;
};

// The column names of the engine's current table.
template <class Generation>
std::vector<std::u16string> ColumnNames(typename Generation::Engine& engine) {
  std::vector<std::u16string> names;
  for (const auto& column : Generation::Columns(engine)) names.push_back(column.name.name);
  return names;
}

// A definition written into a fresh file of its own, scanned and ready to load.
template <class Generation>
class DefinitionFile {
 public:
  explicit DefinitionFile(const TdefBuilder& tdef, SyntheticFile synthetic = Generation::File()) {
    m_page = tdef.AddTo(synthetic).front();
    m_file = std::make_unique<OpenedFile<Generation>>(synthetic);
    m_file->Scan();
  }
  typename Generation::Engine& engine() { return m_file->engine(); }
  int page() const { return m_page; }
  bool Load() { return engine().LoadTableDefinition(m_page); }
  std::vector<std::u16string> Names() { return ColumnNames<Generation>(engine()); }

 private:
  int m_page = 0;
  std::unique_ptr<OpenedFile<Generation>> m_file;
};

// A window that records what it receives, and can ask for a stop on the way.
class ProgressRecorder : public MessageTarget {
 public:
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Message&) const = default;
  };

  ProgressRecorder() : m_hwnd(CreateWindowHandle(this, &m_dispatcher)) {}
  ~ProgressRecorder() override { DestroyWindowHandle(m_hwnd); }

  HWND hwnd() const { return m_hwnd; }
  const std::vector<Message>& messages() const { return m_messages; }
  std::vector<WPARAM> Positions() const {
    std::vector<WPARAM> out;
    for (const Message& m : m_messages) {
      if (m.message == WM_PROGRESS_POS) out.push_back(m.wParam);
    }
    return out;
  }
  // Sets the host's stop flag when this position arrives.
  void StopAt(MdbHost& host, WPARAM position) {
    m_stopHost = &host;
    m_stopAt = position;
  }

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    m_messages.push_back({message, wParam, lParam});
    if (m_stopHost && message == WM_PROGRESS_POS && wParam == m_stopAt) m_stopHost->m_bStop = 1;
    return 0;
  }

 private:
  QueueDispatcher m_dispatcher;
  HWND m_hwnd;
  std::vector<Message> m_messages;
  MdbHost* m_stopHost = nullptr;
  WPARAM m_stopAt = 0;
};
