#include "fuzz/RegressionInputs.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/format/JetLayout.h"
#include "fuzz/RecoverySettings.h"
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/LvalBuilder.h"
#include "tests/support/SyntheticFile.h"
#include "tests/support/TdefBuilder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using Row = AccessFileBuilder::Row;

// A long value's flags that are neither inline nor one row: a chain.
constexpr uint16_t kChainedValue = 0x0000;

std::vector<uint8_t> Input(const RecoverySettings& settings, const std::vector<uint8_t>& file) {
  std::vector<uint8_t> input{settings.ToByte()};
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

RecoverySettings Standard() { return RecoverySettings{}; }

RecoverySettings Advanced() {
  RecoverySettings settings;
  settings.recoveryMode = RecoverySettings::kAdvancedMode;
  return settings;
}

// The bytes of a builder's file; it writes its catalog as it writes the file.
std::vector<uint8_t> FileBytes(AccessFileBuilder& file) {
  const fs::path scratch = fs::temp_directory_path() / ("tabrevive-regression-" + std::to_string(::getpid()));
  file.Write(scratch);
  std::error_code ignored;
  fs::remove(scratch, ignored);
  return file.file().Bytes();
}

// A definition that counts 65,535 columns, more than the file could describe: the
// only page besides the header. Advanced mode lists it as "Table 1".
std::vector<uint8_t> DefinitionOf65535Columns() {
  SyntheticFile file = SyntheticFile::Jet4();
  TdefBuilder tdef = TdefBuilder::Jet4();
  tdef.AddColumn({.name = u"Id", .type = jet::kTypeLong, .number = 0, .fixedOffset = 0, .length = 4});
  tdef.SetColumnCount(0xFFFF);
  tdef.AddTo(file);
  return file.Bytes();
}

// 10,000 catalog rows naming one table under one name, on Jet 3 pages so that they
// fit the fuzz target's size cap.
std::vector<uint8_t> CatalogOf10000Rows() {
  AccessFileBuilder file = AccessFileBuilder::Jet3();
  const int table = file.AddTable({{u"Id", jet::kTypeLong, 4}}, {}, {{{RowBuilder::U32(1)}}});
  for (int i = 0; i < 10000; ++i) file.AddCatalogRow({.id = table, .name = u"T"});
  file.SetCatalogRowsPerPage(90);
  return FileBytes(file);
}

// A table of one OLE Object column whose rows all hold the header of one chain of
// four long-value pages that claims 1 MB.
std::vector<uint8_t> ChainOf1MbShared() {
  AccessFileBuilder file = AccessFileBuilder::Jet4();
  LvalBuilder lval(file.file());
  const size_t piece = lval.fullChainData();
  const int chain = lval.AddChain({LvalBuilder::Pattern(piece, 1), LvalBuilder::Pattern(piece, 2),
                                   LvalBuilder::Pattern(piece, 3), LvalBuilder::Pattern(piece, 4)});
  const Bytes header = LvalBuilder::Header(uint32_t{1} << 20, kChainedValue, {static_cast<uint32_t>(chain), 0});
  std::vector<Row> rows;
  for (uint32_t id = 1; id <= 1100; ++id) rows.push_back({{RowBuilder::U32(id), header}});
  const int table = file.AddTable({{u"Id", jet::kTypeLong, 4}, {u"Blob", jet::kTypeOle, 0}}, {}, rows, 140);
  file.AddCatalogRow({.id = table, .name = u"Shared"});
  return FileBytes(file);
}

// One value whose chain of 2,000 rows goes to another page at every link and then
// back to its first row, on eight long-value pages of 250 rows.
std::vector<uint8_t> ChainLooping2000Pages() {
  constexpr uint32_t kRows = 2000;
  constexpr uint32_t kPages = 8;
  AccessFileBuilder file = AccessFileBuilder::Jet4();
  LvalBuilder lval(file.file());
  // Row i of the chain lies on page i % 8, as row i / 8 there.
  std::vector<LvalBuilder::Ref> refs(kRows);
  for (uint32_t page = 0; page < kPages; ++page) {
    lval.NewPage();
    for (uint32_t i = page; i < kRows; i += kPages) {
      Bytes row(4, 0);  // the link, set below
      const Bytes segment = LvalBuilder::Pattern(8, static_cast<uint8_t>(i));
      row.insert(row.end(), segment.begin(), segment.end());
      refs[i] = lval.AddRow(row);
    }
  }
  for (uint32_t i = 0; i < kRows; ++i) lval.SetLink(refs[i], refs[(i + 1) % kRows]);
  const Bytes header = LvalBuilder::Header(uint32_t{1} << 20, kChainedValue, refs[0]);
  const int table = file.AddTable({{u"Id", jet::kTypeLong, 4}, {u"Blob", jet::kTypeOle, 0}}, {},
                                  {{{RowBuilder::U32(1), header}}});
  file.AddCatalogRow({.id = table, .name = u"Looping"});
  return FileBytes(file);
}

}  // namespace

std::vector<FuzzSeed> RegressionInputs() {
  return {
      {"definition-65535-columns", Input(Advanced(), DefinitionOf65535Columns())},
      {"catalog-10000-rows", Input(Standard(), CatalogOf10000Rows())},
      {"chain-1mb-shared-by-1100-rows", Input(Standard(), ChainOf1MbShared())},
      {"chain-looping-through-2000-pages", Input(Standard(), ChainLooping2000Pages())},
  };
}
