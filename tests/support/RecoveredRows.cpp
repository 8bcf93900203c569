#include "tests/support/RecoveredRows.h"

#include <cstdlib>
#include <memory>
#include <sstream>

#include "engine/CrackedRow.h"
#include "engine/MdbHost.h"
#include "engine/jet3/Mdb3_Info.h"
#include "engine/jet4/Mdb_Info.h"
#include "platform/core/WideText.h"
#include "tests/support/DamagedCopy.h"
#include "tests/support/EngineFactory.h"
#include "tests/support/RowWalk.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/SyntheticFile.h"

namespace fs = std::filesystem;

namespace recovery {

namespace {

constexpr int kCatalogPage = 2;
constexpr int kLocalTable = 1;
constexpr uint32_t kSystemFlags = 0x80000002;
constexpr uint32_t kPageOfId = 0x00FFFFFF;

// An engine that notes every page it reads while `recording` is set.
template <class Engine>
class PageRecorder : public Engine {
 public:
  bool ReadPage(int page) override {
    const bool read = Engine::ReadPage(page);
    if (recording && read) touched.insert(page);
    return read;
  }
  bool recording = false;
  std::set<int> touched;
};

uint32_t StoredKeyOf(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 0x42) return 0;
  return bytes[0x3E] | bytes[0x3F] << 8 | bytes[0x40] << 16 | static_cast<uint32_t>(bytes[0x41]) << 24;
}

// The pages of a table's definition chain that hold its header, descriptors and
// column names: where the index section starts, the part a load cannot do without.
std::set<int> ColumnPartPages(const DamagedCopy& intact, int tdefPage) {
  const std::vector<size_t> chain = intact.DefinitionChain(static_cast<size_t>(tdefPage));
  const size_t pageSize = intact.pageSize();
  std::vector<uint8_t> definition;
  for (size_t k = 0; k < chain.size(); ++k) {
    const auto page = intact.bytes().begin() + static_cast<std::ptrdiff_t>(chain[k] * pageSize);
    definition.insert(definition.end(), page + (k == 0 ? 0 : 8), page + static_cast<std::ptrdiff_t>(pageSize));
  }
  auto get = [&](size_t at, size_t width) {
    uint32_t v = 0;
    for (size_t i = 0; i < width && at + i < definition.size(); ++i) v |= static_cast<uint32_t>(definition[at + i]) << (8 * i);
    return v;
  };
  const bool jet3 = intact.jet3();
  const size_t columns = get(jet3 ? 25 : 45, 2);
  const size_t realIndexes = get(jet3 ? 31 : 51, 4);
  const size_t nameWidth = jet3 ? 1 : 2;
  size_t end = (jet3 ? 43 + 8 * realIndexes : 63 + 12 * realIndexes) + columns * (jet3 ? 18 : 25);
  for (size_t c = 0; c < columns && end < definition.size(); ++c) end += nameWidth + get(end, nameWidth);
  std::set<int> pages;
  for (size_t k = 0, covered = pageSize; k < chain.size(); covered += pageSize - 8, ++k) {
    pages.insert(static_cast<int>(chain[k]));
    if (covered >= end) break;
  }
  return pages;
}

template <class Engine>
std::vector<IntactTable> ReadIntactWith(const fs::path& file, const std::vector<uint8_t>& bytes,
                                       const std::vector<int>& tablePages) {
  PageRecorder<Engine> engine;
  MdbHost host;
  engine.m_pFrame = &host;
  engine.m_dwPageKey = StoredKeyOf(bytes);
  std::vector<IntactTable> tables;
  if (!engine.OpenDatabaseFile(file.u16string())) return tables;
  engine.FreeBuffer(engine.ScanAllPages());

  for (int page : tablePages) tables.push_back({u"Table" + text::Number(page), page, {}});
  const int nameColumn = engine.FindNameColumn(kCatalogPage);
  const int idColumn = engine.FindIdColumn(kCatalogPage);
  const int typeColumn = engine.FindTypeColumn(kCatalogPage);
  const int flagsColumn = engine.FindFlagsColumn(kCatalogPage);
  const bool catalogRead = nameColumn >= 0 && idColumn >= 0 && typeColumn >= 0 && flagsColumn >= 0;
  if (tablePages.empty() && catalogRead) EachRow(engine, kCatalogPage, FormatPreview, [&](MdbFieldValue*, const std::vector<std::u16string>& cells, bool deleted) {
    const auto flags = static_cast<uint32_t>(text::ToInt(cells[flagsColumn]));
    // A table named as system tables are (MSysCompactError) is listed only with them.
    if (deleted || text::ToInt(cells[typeColumn]) != kLocalTable || (flags & kSystemFlags) ||
        text::Trim(cells[nameColumn]).starts_with(u"MSys"))
      return;
    tables.push_back({cells[nameColumn], static_cast<int>(static_cast<uint32_t>(text::ToInt(cells[idColumn])) & kPageOfId), {}});
  });

  const DamagedCopy layout(bytes);
  for (IntactTable& table : tables) {
    const std::set<int> definitionPages = ColumnPartPages(layout, table.tdefPage);
    if (!engine.LoadTableDefinition(table.tdefPage)) continue;
    for (int64_t ordinal = 1; engine.SeekDataPage(table.tdefPage, ordinal); ++ordinal) {
      const int page = engine.m_nCurPage;
      for (int r = 0; r < engine.m_nPageRows; ++r) {
        engine.touched.clear();
        engine.recording = true;
        CrackedRow values = CrackedRow::Read(engine, r);
        IntactRow row;
        const size_t columns = values ? engine.ReadableColumnCount() : 0;
        for (size_t c = 0; c < columns; ++c)
          row.cells.push_back(engine.FormatFieldValue(static_cast<unsigned>(c), values.values(), page, FormatExport));
        engine.recording = false;
        if (!values) continue;
        const bool deleted = values.deleted();
        values.Release();
        if (deleted) continue;
        row.pages = definitionPages;
        row.dataPage = page;
        row.pages.insert(engine.touched.begin(), engine.touched.end());
        table.rows.push_back(std::move(row));
      }
    }
  }
  return tables;
}

}  // namespace

std::vector<IntactTable> ReadIntact(const fs::path& file, const std::vector<int>& tablePages) {
  const std::vector<uint8_t> bytes = ReadWholeFile(file);
  if (FileVersionByte(file) == 0) return ReadIntactWith<Mdb3_Info>(file, bytes, tablePages);
  return ReadIntactWith<Mdb_Info>(file, bytes, tablePages);
}

Listing ReadAdvanced(const fs::path& file) {
  Listing listing;
  std::unique_ptr<MdbParent> engine = MakeEngineAsAutoDetectDoes(file);
  if (!engine) return listing;
  MdbHost host;
  engine->m_pFrame = &host;
  if (!engine->OpenDatabaseFile(file.u16string())) return listing;
  int* list = engine->ScanAllPages();
  const std::vector<int> tdefs = list ? std::vector<int>(list, list + engine->m_nTdefCount) : std::vector<int>();
  engine->FreeBuffer(list);
  for (int page : tdefs) {
    // A failed load is read all the same, as the preview does.
    engine->LoadTableDefinition(page);
    listing.push_back({page, u"Table " + text::Number(page), LiveRows(*engine, page, FormatExport)});
  }
  return listing;
}

IntactReading ReadIntactFile(const fs::path& file, const std::vector<int>& tablePages) {
  IntactReading intact;
  intact.user = ReadIntact(file, tablePages);
  for (ListedTable& table : ReadAdvanced(file)) intact.everyTable[table.tdefPage] = std::move(table.rows);
  intact.pageCount = DamagedCopy(ReadWholeFile(file)).pageCount();
  return intact;
}

RowTally& RowTally::operator+=(const RowTally& other) {
  found += other.found, invented += other.invented, damaged += other.damaged, live += other.live;
  otherTables += other.otherTables;
  return *this;
}

namespace {

// The rows listed at each page, those of a page listed twice together.
std::map<int, std::vector<Row>> RowsByPage(const Listing& listing) {
  std::map<int, std::vector<Row>> given;
  for (const ListedTable& table : listing) {
    std::vector<Row>& rows = given[table.tdefPage];
    rows.insert(rows.end(), table.rows.begin(), table.rows.end());
  }
  return given;
}

size_t Found(const std::vector<IntactTable>& intact, const std::map<int, std::vector<Row>>& given,
             const std::function<size_t(size_t)>& placeOf) {
  size_t found = 0;
  for (const IntactTable& table : intact) {
    auto rows = given.find(placeOf ? static_cast<int>(placeOf(static_cast<size_t>(table.tdefPage))) : table.tdefPage);
    if (rows == given.end()) continue;
    std::vector<Row> expected;
    for (const IntactRow& row : table.rows) expected.push_back(row.cells);
    found += ExactMatches(expected, rows->second);
  }
  return found;
}

}  // namespace

size_t RecoveredRows(const std::vector<IntactTable>& intact, const Listing& listing,
                     const std::function<size_t(size_t)>& placeOf) {
  return Found(intact, RowsByPage(listing), placeOf);
}

RowTally Tally(const IntactReading& intact, const Listing& listing, const std::function<size_t(size_t)>& placeOf) {
  // The intact definition each page of the copy holds.
  std::map<int, int> intactPageAt;
  for (size_t p = 0; p < intact.pageCount; ++p) intactPageAt[static_cast<int>(placeOf ? placeOf(p) : p)] = static_cast<int>(p);
  const std::map<int, std::vector<Row>> given = RowsByPage(listing);
  RowTally tally;
  for (const ListedTable& table : listing) {
    if (table.tdefPage < 0 || static_cast<size_t>(table.tdefPage) >= intact.pageCount) ++tally.otherTables;
    tally.live += table.rows.size();
  }
  const std::vector<Row> none;
  for (const auto& [page, rows] : given) {
    const auto at = intactPageAt.find(page);
    const auto expected = at == intactPageAt.end() ? intact.everyTable.end() : intact.everyTable.find(at->second);
    const RowComparison comparison = CompareRows(expected == intact.everyTable.end() ? none : expected->second, rows);
    tally.invented += comparison.invented;
    tally.damaged += comparison.damaged;
  }
  tally.found = Found(intact.user, given, placeOf);
  return tally;
}

size_t IntactRowCount(const std::vector<IntactTable>& intact) {
  size_t rows = 0;
  for (const IntactTable& table : intact) rows += table.rows.size();
  return rows;
}

size_t RowsOnUndamagedPages(const std::vector<IntactTable>& intact, const std::function<bool(int)>& damaged) {
  size_t rows = 0;
  for (const IntactTable& table : intact) {
    for (const IntactRow& row : table.rows) {
      if (std::none_of(row.pages.begin(), row.pages.end(), damaged)) ++rows;
    }
  }
  return rows;
}

bool ReferenceAvailable() { return std::system("command -v mdb-export >/dev/null 2>&1 && command -v timeout >/dev/null 2>&1") == 0; }

std::vector<std::string> ReferenceRows(const fs::path& file, const std::u16string& table, int seconds) {
  const std::string out = shell::Run("timeout " + std::to_string(seconds) + " mdb-export -H -e " + shell::Quote(file.string()) + " " +
                                     shell::Quote(text::ToUtf8(table)) + " 2>/dev/null");
  std::vector<std::string> rows;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

ReferenceReading ReadReference(const fs::path& file, const std::vector<IntactTable>& intact, int seconds) {
  ReferenceReading reading;
  for (const IntactTable& table : intact) reading[table.name] = ReferenceRows(file, table.name, seconds);
  return reading;
}

namespace {

// The values of one of mdb-export's lines: separated by commas outside the quotes
// around a text, whose own quotes are doubled.
std::vector<std::string> CsvCells(const std::string& line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
      cells.back() += c;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

std::vector<std::vector<std::string>> CsvRows(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : lines) rows.push_back(CsvCells(line));
  return rows;
}

}  // namespace

RowTally ReferenceTally(const ReferenceReading& intact, const fs::path& copy, int seconds) {
  RowTally tally;
  for (const auto& [table, rows] : intact) {
    const std::vector<std::string> given = ReferenceRows(copy, table, seconds);
    const RowComparison comparison = CompareRows(CsvRows(rows), CsvRows(given));
    tally.found += comparison.exact;
    tally.invented += comparison.invented;
    tally.damaged += comparison.damaged;
    tally.live += given.size();
  }
  return tally;
}

size_t ReferenceRecoveredRows(const ReferenceReading& intact, const fs::path& copy, int seconds) {
  return ReferenceTally(intact, copy, seconds).found;
}

}  // namespace recovery
