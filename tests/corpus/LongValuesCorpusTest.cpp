// Long values of the real files against mdbtools: every OLE Object value that
// mdb-export gives is gathered byte for byte, and every Memo text is read whole
// (chains of long-value pages included).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/CrackedRow.h"
#include "engine/MdbHost.h"
#include "engine/format/JetLayout.h"
#include "platform/core/WideText.h"
#include "tests/corpus/MdbToolsReader.h"
#include "tests/corpus/ValueNormalForm.h"
#include "tests/support/Corpus.h"
#include "tests/support/EngineFactory.h"

namespace {

using mdbtools::Quote;
using mdbtools::Run;
using mdbtools::Split;
using normal::Hex;

// Every live Memo text and OLE value (as hexadecimal) of every table definition.
struct EngineLongValues {
  std::multiset<std::string> memos, oles;
};

EngineLongValues ReadWithTheEngine(const std::filesystem::path& file) {
  EngineLongValues out;
  std::unique_ptr<MdbParent> engine = MakeEngineFor(file);
  MdbHost host;
  engine->m_pFrame = &host;
  if (!engine->OpenDatabaseFile(file.u16string())) return out;
  int* list = engine->ScanAllPages();
  std::vector<int> tdefs = list ? std::vector<int>(list, list + engine->m_nTdefCount) : std::vector<int>();
  engine->FreeBuffer(list);

  for (int tdef : tdefs) {
    if (!engine->LoadTableDefinition(tdef)) continue;
    const unsigned columns = engine->HeaderColumnCount();
    for (int64_t ordinal = 1; engine->SeekDataPage(tdef, ordinal); ++ordinal) {
      for (int r = 0; r < engine->m_nPageRows; ++r) {
        CrackedRow row = CrackedRow::Read(*engine, r);
        if (!row) continue;
        const bool live = !row.deleted();
        for (unsigned c = 0; c < columns; ++c) {
          const uint8_t t = engine->ColumnType(c);
          // Mode 1 gathers an OLE value's bytes and leaves them with the value.
          const FormatMode mode = t == jet::kTypeOle ? FormatInsert : FormatExport;
          std::u16string text = engine->FormatFieldValue(c, row.values(), engine->m_nCurPage, mode);
          const MdbFieldValue& v = row[c];
          if (live && t == jet::kTypeMemo) out.memos.insert(text::ToUtf8(text));
          if (live && t == jet::kTypeOle && v.data && v.length > v.offset) {
            out.oles.insert(Hex(v.data + v.offset, static_cast<size_t>(v.length - v.offset)));
          }
          row.ReleaseValue(c);
        }
      }
    }
  }
  return out;
}

// The reference's values of one column kind ("OLE" or "Memo") over every table,
// system tables included; OLE values in hexadecimal.
std::vector<std::string> ReferenceValues(const std::filesystem::path& file, const std::string& kind) {
  std::vector<std::string> values;
  const std::string path = Quote(file.string());
  const std::regex column(R"(^\s*\[.*\]\s+(\S+))");
  for (const std::string& table : Split(Run("mdb-tables -S -1 " + path + " 2>/dev/null"), '\n')) {
    if (table.empty()) continue;
    std::vector<size_t> wanted;
    size_t position = 0;
    for (const std::string& line : Split(Run("mdb-schema -T " + Quote(table) + " " + path + " 2>/dev/null"), '\n')) {
      std::smatch m;
      if (!std::regex_search(line, m, column)) continue;
      if (m[1].str().rfind(kind, 0) == 0) wanted.push_back(position);
      ++position;
    }
    if (wanted.empty()) continue;
    const std::string rows =
        Run("mdb-export -H -Q -b hex -d \"$(printf '\\037')\" -R \"$(printf '\\036')\" " + path + " " + Quote(table) +
            " 2>/dev/null");
    for (const std::string& row : Split(rows, '\x1e')) {
      std::vector<std::string> fields = Split(row, '\x1f');
      for (size_t i : wanted) {
        if (i < fields.size() && !fields[i].empty()) values.push_back(fields[i]);
      }
    }
  }
  return values;
}

bool ReferenceReaderInstalled() {
  return std::system("command -v mdb-export >/dev/null 2>&1 && command -v mdb-schema >/dev/null 2>&1") == 0;
}

std::vector<std::filesystem::path> ReadableFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& file : CorpusFiles()) {
    if (!IsEncryptedCorpusFile(file)) files.push_back(file);
  }
  return files;
}

}  // namespace

TEST(LongValuesCorpus, OleValuesAreGatheredByteForByte) {
  SKIP_WITHOUT_CORPUS();
  if (!ReferenceReaderInstalled()) GTEST_SKIP() << "mdbtools is not installed";
  size_t compared = 0;
  for (const auto& file : ReadableFiles()) {
    EngineLongValues ours = ReadWithTheEngine(file);
    for (std::string value : ReferenceValues(file, "OLE")) {
      for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      ++compared;
      EXPECT_TRUE(ours.oles.count(value)) << file.filename() << ": an OLE value of " << value.size() / 2
                                          << " bytes is not gathered as the reference reads it";
    }
  }
  EXPECT_GT(compared, 100u);
}

TEST(LongValuesCorpus, MemoTextsAreReadWhole) {
  SKIP_WITHOUT_CORPUS();
  if (!ReferenceReaderInstalled()) GTEST_SKIP() << "mdbtools is not installed";
  size_t compared = 0, longest = 0;
  for (const auto& file : ReadableFiles()) {
    EngineLongValues ours = ReadWithTheEngine(file);
    for (const std::string& value : ReferenceValues(file, "Memo")) {
      // Memo columns holding binary data: text decoding ends at the first NUL.
      if (value.find('\0') != std::string::npos) continue;
      ++compared;
      longest = std::max(longest, value.size());
      EXPECT_TRUE(ours.memos.count(value)) << file.filename() << ": Memo text of " << value.size()
                                           << " bytes not read: " << value.substr(0, 60);
    }
  }
  EXPECT_GT(compared, 50u);
  EXPECT_GE(longest, 5000u) << "a Memo on a chain of long-value pages";
}
