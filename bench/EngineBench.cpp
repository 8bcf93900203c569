// Measures one engine job on one file; bench/run times it beside the reference
// tools in the same run.
//   tabrevive_bench scan FILE          scan every page
//   tabrevive_bench rows FILE TABLE    read and format every row of a table
//   tabrevive_bench save FILE TABLE OUT  save a table into a new database OUT (replaced)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/CrackedRow.h"
#include "engine/MdbHost.h"
#include "engine/jet3/Mdb3_Info.h"
#include "engine/jet4/Mdb_Info.h"
#include "platform/core/WideText.h"

namespace {

std::unique_ptr<MdbParent> OpenEngine(const char* path, MdbHost& host) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return nullptr;
  unsigned char header[0x42] = {};
  size_t got = std::fread(header, 1, sizeof header, f);
  std::fclose(f);
  if (got < sizeof header) return nullptr;
  std::unique_ptr<MdbParent> engine;
  if (header[0x14] == 0) engine = std::make_unique<Mdb3_Info>();
  else engine = std::make_unique<Mdb_Info>();
  std::memcpy(&engine->m_dwPageKey, header + 0x3E, 4);
  if (!engine->OpenDatabaseFile(text::FromUtf8(path))) return nullptr;
  engine->m_pFrame = &host;
  return engine;
}

// The table's definition page, from the catalog at page 2.
int FindTable(MdbParent& engine, const std::u16string& name) {
  const int catalog = 2;
  int nameColumn = engine.FindNameColumn(catalog);
  int idColumn = engine.FindIdColumn(catalog);
  if (nameColumn < 0 || idColumn < 0) return -1;
  engine.LoadTableDefinition(catalog);
  for (int64_t ordinal = 1; engine.SeekDataPage(catalog, ordinal); ++ordinal) {
    for (int r = 0; r < engine.m_nPageRows; ++r) {
      const CrackedRow row = CrackedRow::Read(engine, r);
      if (!row) continue;
      std::u16string rowName = engine.FormatFieldValue(nameColumn, row.values(), engine.m_nCurPage, FormatPreview);
      std::u16string id = engine.FormatFieldValue(idColumn, row.values(), engine.m_nCurPage, FormatPreview);
      if (!row.deleted() && rowName == name) return text::ToInt(id) & 0x00FFFFFF;
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s scan FILE | rows FILE TABLE | save FILE TABLE OUT\n", argv[0]);
    return 2;
  }
  MdbHost host;
  auto engine = OpenEngine(argv[2], host);
  if (!engine) {
    std::fprintf(stderr, "cannot open %s\n", argv[2]);
    return 1;
  }
  auto start = std::chrono::steady_clock::now();
  int* tdefs = engine->ScanAllPages();
  auto scanned = std::chrono::steady_clock::now();
  std::string job = argv[1];
  uint64_t rows = 0, chars = 0;
  if (job == "rows" && argc >= 4) {
    int tdef = FindTable(*engine, text::FromUtf8(argv[3]));
    if (tdef < 0 || !engine->LoadTableDefinition(tdef)) {
      std::fprintf(stderr, "no table %s\n", argv[3]);
      return 1;
    }
    const size_t columns = engine->LoadedColumnCount();
    for (int64_t ordinal = 1; engine->SeekDataPage(tdef, ordinal); ++ordinal) {
      for (int r = 0; r < engine->m_nPageRows; ++r) {
        const CrackedRow row = CrackedRow::Read(*engine, r);
        if (!row || row.deleted()) continue;
        ++rows;
        for (size_t c = 0; c < columns; ++c)
          chars += engine->FormatFieldValue(static_cast<unsigned>(c), row.values(), engine->m_nCurPage, FormatPreview)
                       .size();
      }
    }
  }
  if (job == "save" && argc >= 5) {
    int tdef = FindTable(*engine, text::FromUtf8(argv[3]));
    std::filesystem::remove(argv[4]);
    host.m_nSourceFormat = dynamic_cast<Mdb3_Info*>(engine.get()) ? 3 : 4;
    if (tdef < 0 || !engine->SaveToDatabase(text::FromUtf8(argv[4]), {{tdef, text::FromUtf8(argv[3])}}, 0)) {
      std::fprintf(stderr, "cannot save %s\n", argv[3]);
      return 1;
    }
  }
  auto end = std::chrono::steady_clock::now();
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  std::printf("pages %llu tdefs %d scan_ms %.1f rows %llu chars %llu total_ms %.1f\n",
              static_cast<unsigned long long>(engine->m_nPageCount), engine->m_nTdefCount, ms(start, scanned),
              static_cast<unsigned long long>(rows), static_cast<unsigned long long>(chars), ms(start, end));
  engine->FreeBuffer(tdefs);
  return 0;
}
