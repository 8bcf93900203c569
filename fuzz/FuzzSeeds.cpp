#include "fuzz/FuzzSeeds.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/format/JetLayout.h"
#include "fuzz/RecoveryDriver.h"
#include "fuzz/RecoverySettings.h"
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/Corpus.h"
#include "tests/support/LvalBuilder.h"
#include "tests/support/SyntheticFile.h"
#include "tests/support/TableLayout.h"
#include "tests/support/TdefBuilder.h"

namespace fs = std::filesystem;

namespace {

using Value = RowBuilder::Value;
using Row = AccessFileBuilder::Row;

// A long value's flags that are neither inline nor one row: a chain.
constexpr uint16_t kChainedValue = 0x0000;
constexpr int32_t kQueryId = -2147483640;
constexpr uint32_t kPageKey = 0x1B2C3D4E;

// The settings the seeds are read with: Standard mode with everything shown, and
// Advanced mode with deleted rows; the fuzzer flips the other bits itself.
RecoverySettings Standard() {
  RecoverySettings settings;
  settings.showSystemTables = true;
  settings.showDeletedRecords = true;
  return settings;
}

RecoverySettings Advanced() {
  RecoverySettings settings;
  settings.recoveryMode = RecoverySettings::kAdvancedMode;
  settings.showDeletedRecords = true;
  settings.exportedTable = 1;
  return settings;
}

std::vector<uint8_t> Join(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::vector<uint8_t> out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

std::vector<uint8_t> Input(const RecoverySettings& settings, const std::vector<uint8_t>& file) {
  return Join({settings.ToByte()}, file);
}

// A long value's header followed by what the row keeps inline, if anything.
Value LongValue(uint16_t flags, const std::vector<uint8_t>& bytes, uint8_t row = 0, uint32_t page = 0) {
  if (flags == jet::kLongValueInline) return LvalBuilder::Inline(bytes);
  return LvalBuilder::Header(static_cast<uint16_t>(bytes.size()), flags, row, page);
}

// A table whose owned-pages map is a paged one (a list of bitmap pages) naming one
// of its two data pages: the other is a freed page that still names the table.
// Jet 4 keeps its times as extended date/time text. Its definition page.
int AddArchiveTable(SyntheticFile& file, bool jet4) {
  // Days, then ticks of 100 ns, as 42 digits.
  const std::string when = std::string(22, '0') + "00043831:36000000000";
  const Value whenValue = jet4 ? Value(std::vector<uint8_t>(when.begin(), when.end())) : RowBuilder::F64(43831.25);
  const auto whenType = static_cast<uint8_t>(jet4 ? jet::kTypeExtendedDateTime : jet::kTypeDateTime);
  TableLayout archive =
      TableLayout::Of(jet4, {{u"Id", jet::kTypeLong, 4}, {u"When", whenType, static_cast<uint16_t>(jet4 ? 42 : 8)}});
  archive.tdef.SetRowCount(2);
  const std::vector<int> pages = archive.tdef.AddTo(file);
  const auto owner = static_cast<uint32_t>(pages.front());
  const int owned = archive.rows.AddDataPage(file, owner, {archive.rows.Row({RowBuilder::U32(1), whenValue})});
  archive.rows.AddDataPage(file, owner, {archive.rows.Row({RowBuilder::U32(2), whenValue})});
  const int map = TdefBuilder::AddMapPage(file, {TdefBuilder::PagedMapRow(file, {owned})});
  archive.tdef.SetOwnedPagesMap(TdefBuilder::MapField(map, 0)).WriteTo(file, pages);
  return pages.front();
}

// The whole example database of one generation, as the builder writes it.
std::vector<uint8_t> ExampleDatabase(bool jet4, bool encoded) {
  AccessFileBuilder file = jet4 ? AccessFileBuilder::Jet4() : AccessFileBuilder::Jet3();
  auto text = [&](std::u16string_view s) { return Value(file.Text(s)); };

  // Long values first: the rows name their pages.
  LvalBuilder lval(file.file());
  const std::vector<uint8_t> memoRow = file.Text(u"a note kept on a long-value page of its own");
  const std::vector<uint8_t> memoPiece = file.Text(u"a note long enough to be split over pages; ");
  const int memoRows = lval.AddRowsPage({memoRow, LvalBuilder::Pattern(40, 7)});
  const int memoChain = lval.AddChain({memoPiece, memoPiece, memoPiece});
  const int oleChain = lval.AddChain({LvalBuilder::Pattern(300, 1), LvalBuilder::Pattern(200, 9)});

  std::vector<AccessFileBuilder::Column> customers = {
      {u"Id", jet::kTypeLong, 4},          {u"Name", jet::kTypeText, 0},      {u"Born", jet::kTypeDateTime, 8},
      {u"Balance", jet::kTypeCurrency, 8}, {u"Rating", jet::kTypeDouble, 8},  {u"Score", jet::kTypeSingle, 4},
      {u"Visits", jet::kTypeInteger, 2},   {u"Level", jet::kTypeByte, 1},     {u"Photo", jet::kTypeOle, 0},
      {u"Notes", jet::kTypeMemo, 0},       {u"Raw", jet::kTypeBinary, 0}};
  if (jet4) {
    customers.insert(customers.end(),
                     {{u"Amount", jet::kTypeNumeric, 17}, {u"Key", jet::kTypeGuid, 16}, {u"Big", jet::kTypeBigInt, 8}});
  }

  auto customer = [&](int32_t id, std::u16string_view name, Value photo, Value notes, bool deleted) {
    Row row{{RowBuilder::U32(static_cast<uint32_t>(id)), text(name), RowBuilder::F64(36526.5 + id),
             RowBuilder::U64(1234567ull * static_cast<uint64_t>(id)), RowBuilder::F64(3.25 * id),
             RowBuilder::U32(0x40490FDB), RowBuilder::U16(static_cast<uint16_t>(-7 * id)),
             RowBuilder::U8(static_cast<uint8_t>(id)), photo, notes, Value(LvalBuilder::Pattern(6, 0xF0))},
            deleted};
    if (jet4) {
      std::vector<uint8_t> numeric(17, 0);
      numeric[0] = 18;  // precision
      numeric[1] = 2;   // scale
      numeric[5] = static_cast<uint8_t>(id);
      row.values.insert(row.values.end(), {Value(numeric), Value(LvalBuilder::Pattern(16, 0x30)),
                                           RowBuilder::U64(0x8000000000000000ull + static_cast<uint64_t>(id))});
    }
    return row;
  };
  const std::vector<Row> customerRows = {
      customer(1, u"Ann", LongValue(jet::kLongValueInline, LvalBuilder::Pattern(20, 3)),
               LongValue(jet::kLongValueInline, file.Text(u"short note")), false),
      customer(2, u"Bob", Value(),
               LongValue(jet::kLongValueOneRow, memoRow, 0, static_cast<uint32_t>(memoRows)), false),
      customer(3, u"Cy", LongValue(kChainedValue, std::vector<uint8_t>(500), 0, static_cast<uint32_t>(oleChain)),
               LongValue(kChainedValue, Join(Join(memoPiece, memoPiece), memoPiece), 0,
                         static_cast<uint32_t>(memoChain)),
               false),
      customer(4, u"Dee (deleted)", Value(), Value(), true),
      {std::vector<Value>(customers.size()), false},
  };
  const int customersPage = file.AddTable(
      customers, {{u"PrimaryKey", {0}, AccessFileBuilder::kPrimary}, {u"Name", {1, 2}, 0}}, customerRows);

  const int ordersPage = file.AddTable(
      {{u"Id", jet::kTypeLong, 4}, {u"CustomerId", jet::kTypeLong, 4}, {u"Item", jet::kTypeText, 0}},
      {{u"PrimaryKey", {0}, AccessFileBuilder::kPrimary}, {u"CustomersOrders", {1}, AccessFileBuilder::kForeignKey}},
      {{{RowBuilder::U32(10), RowBuilder::U32(1), text(u"tea")}},
       {{RowBuilder::U32(11), RowBuilder::U32(3), text(u"[odd] name; \"quoted\" 'too'")}},
       {{RowBuilder::U32(12), RowBuilder::U32(2), Value()}, true}});

  const int archivePage = AddArchiveTable(file.file(), jet4);

  file.AddCatalogRow({.id = customersPage, .name = u"Customers"});
  file.AddCatalogRow({.id = archivePage, .name = u"Archive"});
  file.AddCatalogRow({.id = ordersPage, .name = u"Orders"});
  file.AddCatalogRow({.id = ordersPage, .name = u"Orders", .deleted = true});
  file.AddQuery(kQueryId, u"Big spenders");
  file.AddQueryRow({.objectId = kQueryId, .attribute = 0, .flag = 1});
  file.AddQueryRow({.objectId = kQueryId, .attribute = 5, .name1 = u"Customers"});
  file.AddQueryRow({.objectId = kQueryId, .attribute = 6, .expression = u"Customers.Name", .name1 = u"Who"});
  file.AddQueryRow({.objectId = kQueryId, .attribute = 8, .expression = u"Customers.Balance > 100"});
  file.AddRelation({u"CustomersOrders", u"Orders", u"CustomerId", u"Customers", u"Id"});

  // The builder writes its catalog into the file as it writes the file out.
  const fs::path scratch = fs::temp_directory_path() / ("tabrevive-seed-" + std::to_string(::getpid()));
  file.Write(scratch);
  std::error_code ignored;
  fs::remove(scratch, ignored);
  if (encoded) file.file().EncodePages(kPageKey);
  return file.file().Bytes();
}

}  // namespace

std::vector<FuzzSeed> SyntheticSeeds() {
  std::vector<FuzzSeed> seeds;
  for (bool jet4 : {true, false}) {
    const std::string generation = jet4 ? "jet4" : "jet3";
    const std::vector<uint8_t> plain = ExampleDatabase(jet4, false);
    seeds.push_back({"synthetic-" + generation + "-standard", Input(Standard(), plain)});
    seeds.push_back({"synthetic-" + generation + "-advanced", Input(Advanced(), plain)});
    seeds.push_back({"synthetic-" + generation + "-encoded", Input(Standard(), ExampleDatabase(jet4, true))});
  }
  return seeds;
}

std::vector<FuzzSeed> CorpusSeeds() {
  std::vector<FuzzSeed> seeds;
  bool advanced = false;
  for (const fs::path& file : CorpusFiles()) {
    std::error_code error;
    const uintmax_t size = fs::file_size(file, error);
    if (error || size > RecoveryDriver::kLargestFile || IsEncryptedCorpusFile(file)) continue;
    // Every other file in Advanced mode, so that both listings start from real files.
    seeds.push_back({"corpus-" + file.stem().string(), Input(advanced ? Advanced() : Standard(), ReadWholeFile(file))});
    advanced = !advanced;
  }
  return seeds;
}
