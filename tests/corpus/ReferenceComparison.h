#pragma once
// A table's rows, as the engine read them or as the new database keeps them, against
// mdb-export's: the same rows (as a multiset, in the values' normal form), and where
// they differ, which columns and how. Where mdbtools itself reads a column wrongly,
// the column is named here with the reason and left out of the comparison; the test
// says so, and fails when the named difference is no longer there.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/definitions/NameRules.h"
#include "platform/core/WideText.h"
#include "tests/corpus/MdbToolsReader.h"
#include "tests/corpus/ValueNormalForm.h"

namespace reference {

struct KnownError {
  const char* file;  // relative to the corpus folder
  const char* table;
  const char* column;
  const char* why;
};

// Where mdb-export (mdbtools 1.0) does not give the value the file holds, or gives
// something else than the value. Calculated columns are compared with the values
// decoded from their stored bytes instead (CalculatedReference.h).
inline const std::vector<KnownError>& KnownErrors() {
  static const char kBigInt[] = "mdbtools cannot read the BigInt type (0x13) and exports every value as null";
  static const char kExtDate[] =
      "mdbtools cannot read the extended date/time type (0x14) and exports every value as null";
  static const char kOldDate[] = "mdbtools turns dates before March 1900 into impossible ones (\"1900-01-00\")";
  static const char kUnknown[] = "mdbtools exports the column types it does not know (0x46, 0x47) as null";
  static const char kBeyondBmp[] = "mdbtools writes each character beyond the Basic Multilingual Plane as \"??\"";
  static const std::vector<KnownError> errors{
      {"V2016/bigint-V2016.accdb", "Table", "Numeric", kBigInt},
      {"V2019/extDateTestV2019.accdb", "Table1", "DateExt", kExtDate},
      {"V2019/extDateTestV2019.accdb", "Table1", "DateNormal", kOldDate},
      {"V2007/oldDatesV2007.accdb", "Table1", "DateField", kOldDate},
      {"V2007/unsupportedFieldsTestV2007.accdb", "Test", "UnknownVar", kUnknown},
      {"V2007/unsupportedFieldsTestV2007.accdb", "Test", "UnknownFix", kUnknown},
      {"V2007/unsupportedFieldsTestV2007.accdb", "f_3A10F39A50E2459E86B84E69EA5F753E_UnknownComplex", "Value",
       kUnknown},
      {"V2010/testEmoticonsV2010.accdb", "data", "data", kBeyondBmp},
  };
  return errors;
}

// Why a column's values are not compared (a known error of the reference); null
// when they are.
inline const char* KnownErrorOf(const std::string& file, const std::string& table, const std::string& column) {
  for (const KnownError& e : KnownErrors())
    if (file == e.file && table == e.table && column == e.column) return e.why;
  return nullptr;
}

// mdbtools ends a Binary value at its first zero byte: ours, cut there, for the
// comparison. True when it cut one.
inline bool CutAtFirstZeroByte(std::string& hex) {
  for (size_t at = 0; at + 1 < hex.size(); at += 2) {
    if (hex.compare(at, 2, "00") == 0) {
      hex.resize(at);
      if (hex.empty()) hex = normal::kNone;
      return true;
    }
  }
  return false;
}

// One column of a table as the engine loaded it.
struct Column {
  std::string name;  // the stored name
  uint8_t type;
};

using NormalRow = std::vector<std::string>;

inline bool IsAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A few values, for a message.
inline std::string Sample(const std::vector<std::string>& values) {
  std::string out;
  for (size_t i = 0; i < values.size() && i < 3; ++i) out += (i ? ", " : "") + ("'" + values[i].substr(0, 60) + "'");
  if (values.size() > 3) out += ", ... (" + std::to_string(values.size()) + ")";
  return out;
}

// The values of one column found on one side only, both ways.
inline void ColumnDifference(std::vector<std::string> ours, std::vector<std::string> theirs,
                             std::vector<std::string>& onlyOurs, std::vector<std::string>& onlyTheirs) {
  std::sort(ours.begin(), ours.end());
  std::sort(theirs.begin(), theirs.end());
  std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(), std::back_inserter(onlyOurs));
  std::set_difference(theirs.begin(), theirs.end(), ours.begin(), ours.end(), std::back_inserter(onlyTheirs));
}

// Compares `rows` (one normal-form value per column of `columns`) with the export of
// the table; returns one line per difference, nothing when the rows agree. `file` is
// the corpus-relative name the known errors use. Known errors found are added to
// `known` as lines for the test's output.
inline std::vector<std::string> Compare(const std::string& file, const std::string& table,
                                        const std::vector<Column>& columns, const std::vector<NormalRow>& rows,
                                        const mdbtools::ExportedTable& exported, std::vector<std::string>& known) {
  std::vector<std::string> differences;
  // The reference's column for each of ours, by name (as read, or as the engine
  // cleans names read from a definition).
  std::vector<int> at(columns.size(), -1);
  for (size_t c = 0; c < columns.size(); ++c) {
    for (size_t r = 0; r < exported.columns.size() && at[c] < 0; ++r) {
      const std::u16string theirs = text::FromUtf8(exported.columns[r]);
      if (exported.columns[r] == columns[c].name ||
          text::Trim(StripInvalidNameCharsShared(theirs)) == text::Trim(text::FromUtf8(columns[c].name)))
        at[c] = static_cast<int>(r);
    }
  }
  // A column no name matches is compared with the reference's column at its place,
  // when that one is unmatched too, and its name is reported.
  for (size_t c = 0; c < columns.size(); ++c) {
    if (at[c] >= 0) continue;
    const bool placeFree =
        c < exported.columns.size() && std::find(at.begin(), at.end(), static_cast<int>(c)) == at.end();
    if (placeFree) at[c] = static_cast<int>(c);
    if (placeFree && columns[c].name.starts_with("Column_") && !IsAscii(exported.columns[c])) {
      known.push_back(file + " " + table + "." + exported.columns[c] +
                      ": the engine gives a column whose name holds characters beyond ASCII the name " +
                      columns[c].name);
      continue;
    }
    differences.push_back("column " + columns[c].name + ": not in the reference's columns" +
                          (placeFree ? " (compared with its column " + exported.columns[c] + ")" : ""));
  }
  if (exported.columns.size() != columns.size())
    differences.push_back("the reference has " + std::to_string(exported.columns.size()) + " columns, ours " +
                          std::to_string(columns.size()));

  std::vector<NormalRow> theirs;
  for (const auto& row : exported.rows) {
    NormalRow normalRow;
    for (size_t c = 0; c < columns.size(); ++c)
      normalRow.push_back(at[c] < 0 ? "" : normal::FromReference(normal::KindOf(columns[c].type), row[at[c]]));
    theirs.push_back(std::move(normalRow));
  }
  std::vector<NormalRow> ours = rows;
  if (ours.size() != theirs.size())
    differences.push_back(std::to_string(ours.size()) + " rows, the reference " + std::to_string(theirs.size()));

  // Columns the reference reads wrongly: said, checked to still differ, then left out.
  for (size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].type == 9) {
      bool cut = false;
      for (auto& row : ours) cut = CutAtFirstZeroByte(row[c]) || cut;
      if (cut)
        known.push_back(file + " " + table + "." + columns[c].name +
                        ": mdbtools ends a Binary value at its first zero byte; compared up to there");
    }
    std::vector<std::string> ourColumn, theirColumn, onlyOurs, onlyTheirs;
    for (const auto& row : ours) ourColumn.push_back(row[c]);
    for (const auto& row : theirs) theirColumn.push_back(row[c]);
    ColumnDifference(ourColumn, theirColumn, onlyOurs, onlyTheirs);
    if (const char* why = KnownErrorOf(file, table, columns[c].name)) {
      known.push_back(file + " " + table + "." + columns[c].name + ": " + why);
      if (onlyOurs.empty() && onlyTheirs.empty())
        differences.push_back("column " + columns[c].name + ": named as a reference error, but the values agree");
      for (auto& row : ours) row[c] = "(not compared)";
      for (auto& row : theirs) row[c] = "(not compared)";
    } else if (!onlyOurs.empty() || !onlyTheirs.empty()) {
      differences.push_back("column " + columns[c].name + ": ours only " + Sample(onlyOurs) + "; the reference only " +
                            Sample(onlyTheirs));
    }
  }
  std::sort(ours.begin(), ours.end());
  std::sort(theirs.begin(), theirs.end());
  if (differences.empty() && ours != theirs)
    differences.push_back("every column holds the reference's values, but the rows pair them otherwise");
  return differences;
}

// A corpus file's name as the known errors give it.
inline std::string CorpusName(const std::filesystem::path& file, const std::filesystem::path& corpus) {
  return std::filesystem::relative(file, corpus).generic_string();
}

// Says which columns were left out of the comparison and why, each once.
inline void PrintKnownErrors(const std::vector<std::string>& known) {
  std::cout << "Not compared with mdb-export, and why:\n";
  for (const std::string& line : std::set<std::string>(known.begin(), known.end())) std::cout << "  " << line << "\n";
}

// The differences, one indented line each, for a failure message.
inline std::string Lines(const std::vector<std::string>& differences) {
  std::string all;
  for (const std::string& line : differences) all += "  " + line + "\n";
  return all;
}

}  // namespace reference
