#pragma once
// Rows of a file as the program gives them back, compared by value with the rows of
// the intact file: how many a damaged copy returns exactly, how many it invents, and
// which of the intact rows lie only on pages the damage did not touch. Shared by the
// damage sweep and the recovery benchmark.
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace recovery {

// How long mdb-export may take on one table of the small test files.
inline constexpr int kReferenceSeconds = 2;

using Row = std::vector<std::u16string>;

// A row of the intact file and every page reading it took: the pages of its table's
// definition up to the end of the column names, its data page and the long-value
// pages of its values (page numbers of the intact file).
struct IntactRow {
  Row cells;
  std::set<int> pages;
  int dataPage = 0;  // the page whose directory lists the row
};

struct IntactTable {
  std::u16string name;
  int tdefPage = 0;
  std::vector<IntactRow> rows;
};

// A table as a reader lists it: where its definition lies, its name, its live rows.
struct ListedTable {
  int tdefPage = 0;
  std::u16string name;
  std::vector<Row> rows;
};
using Listing = std::vector<ListedTable>;

// The user tables of an intact file (the catalog's local tables that are neither
// flagged nor named as system tables, or the tables at the pages given) with their
// rows not marked deleted.
std::vector<IntactTable> ReadIntact(const std::filesystem::path& file, const std::vector<int>& tablePages = {});

// The rows not marked deleted of every table-definition page the scan lists, read
// the way Advanced mode reads a table (load the definition, walk its data pages).
// The engine is the one Auto Detect picks for the file.
Listing ReadAdvanced(const std::filesystem::path& file);

// The intact file as the readings of its copies are held against it: its user
// tables with the pages each row took, and the live rows of every definition page,
// system tables too, as Advanced mode reads them.
struct IntactReading {
  std::vector<IntactTable> user;
  std::map<int, std::vector<Row>> everyTable;  // by definition page
  size_t pageCount = 0;
};
IntactReading ReadIntactFile(const std::filesystem::path& file, const std::vector<int>& tablePages = {});

// What one reading of a damaged copy gives back.
struct RowTally {
  size_t found = 0;     // rows of the intact user tables given back exactly
  size_t invented = 0;  // live rows equal to no row of the intact table they are
                        // given for, or repeating one more often than it has it,
                        // and no row of it damaged in place (see CompareRows)
  size_t damaged = 0;   // live rows that are rows of the intact table whose values
                        // the damage changed: neither found nor invented
  size_t live = 0;      // every live row given
  size_t otherTables = 0;  // tables listed whose definition lies past the intact
                           // file's pages: another database's
  RowTally& operator+=(const RowTally& other);
};

// Rows of the intact tables a listing gives back exactly, table by table; each
// table's rows are looked for at the page its definition now lies on (`placeOf` of
// the intact file's page, when pages moved).
size_t RecoveredRows(const std::vector<IntactTable>& intact, const Listing& listing,
                     const std::function<size_t(size_t)>& placeOf = {});

// A listing of a copy held against the intact file, table by table: the rows listed
// at a page against the intact table whose definition lay at the page the copy now
// keeps it at (`placeOf` of the intact page, when pages moved). The rows of a page
// listed twice count twice; a page no intact definition moved to invents them all.
RowTally Tally(const IntactReading& intact, const Listing& listing, const std::function<size_t(size_t)>& placeOf = {});

// ExactMatches of rows sorted already (a large table held against every intact table
// of its width sorts once).
template <class R>
size_t SortedMatches(const std::vector<R>& expected, const std::vector<R>& found) {
  size_t matches = 0;
  for (auto e = expected.begin(), f = found.begin(); e != expected.end() && f != found.end();) {
    if (*e < *f) {
      ++e;
    } else if (*f < *e) {
      ++f;
    } else {
      ++matches, ++e, ++f;
    }
  }
  return matches;
}

// How many of the `expected` rows appear in `found`, each found row matching once.
template <class R>
size_t ExactMatches(std::vector<R> expected, std::vector<R> found) {
  std::sort(expected.begin(), expected.end());
  std::sort(found.begin(), found.end());
  return SortedMatches(expected, found);
}

// How many rows of `found` are no row of `expected`, or repeat one beyond the times
// `expected` has it.
template <class R>
size_t Unmatched(const std::vector<R>& expected, const std::vector<R>& found) {
  return found.size() - ExactMatches(expected, found);
}

// A value the readings give no text: an empty text or an empty value (the Save's
// "null ").
inline bool BlankCell(const std::u16string& cell) { return cell.empty(); }
inline bool BlankCell(const std::string& cell) { return cell.empty() || cell == "null "; }

// How many values a row given shares with an intact row of as many values, and
// whether it shares more than half of them, one at least not blank: whether it can
// be that row with values the damage changed (a flipped bit inside a value, a long
// value that ends early).
template <class R>
size_t SharedValues(const R& intact, const R& given, bool& most) {
  most = false;
  if (intact.size() != given.size()) return 0;
  size_t equal = 0, equalNotBlank = 0;
  for (size_t c = 0; c < intact.size(); ++c) {
    if (intact[c] != given[c]) continue;
    ++equal;
    if (!BlankCell(intact[c])) ++equalNotBlank;
  }
  most = equalNotBlank > 0 && 2 * equal > intact.size();
  return equal;
}

// The rows a reading gives held against the intact table's: those equal to an
// intact row (each intact row matched once); those damaged in place, which share
// most values with one intact row, matched by no row exactly, and more values with
// it than with any other (values many rows share, such as a constant column's, tell
// no row); and the invented rest. `left`, when given, takes the intact rows neither
// matched nor damaged in place, sorted.
struct RowComparison {
  size_t exact = 0, damaged = 0, invented = 0;
};
template <class R>
RowComparison CompareRows(std::vector<R> expected, std::vector<R> found, std::vector<R>* left = nullptr) {
  std::sort(expected.begin(), expected.end());
  std::sort(found.begin(), found.end());
  RowComparison comparison;
  std::vector<bool> missing(expected.size(), false);
  std::vector<const R*> extra;
  size_t e = 0;
  for (auto f = found.begin(); e < expected.size() || f != found.end();) {
    if (f == found.end() || (e < expected.size() && expected[e] < *f)) {
      missing[e++] = true;
    } else if (e == expected.size() || *f < expected[e]) {
      extra.push_back(&*f++);
    } else {
      ++comparison.exact, ++e, ++f;
    }
  }
  for (const R* row : extra) {
    size_t most = 0, closest = expected.size();
    bool tie = false, mostShared = false;
    for (size_t i = 0; i < expected.size(); ++i) {
      bool sharesMost = false;
      const size_t shared = SharedValues(expected[i], *row, sharesMost);
      if (shared > most) {
        most = shared, closest = i, tie = false, mostShared = sharesMost;
      } else if (shared == most) {
        tie = true;
      }
    }
    if (closest < expected.size() && !tie && mostShared && missing[closest]) {
      ++comparison.damaged;
      missing[closest] = false;
    } else {
      ++comparison.invented;
    }
  }
  if (left) {
    left->clear();
    for (size_t i = 0; i < expected.size(); ++i) {
      if (missing[i]) left->push_back(expected[i]);
    }
  }
  return comparison;
}

// All rows of the intact tables.
size_t IntactRowCount(const std::vector<IntactTable>& intact);

// Intact rows none of whose pages is damaged.
size_t RowsOnUndamagedPages(const std::vector<IntactTable>& intact, const std::function<bool(int)>& damaged);

// mdb-export's rows of a table, one text per row (invisible characters escaped);
// what it gave when it fails or runs longer than `seconds` (on some damage it does
// not end).
std::vector<std::string> ReferenceRows(const std::filesystem::path& file, const std::u16string& table, int seconds);

// mdb-export's rows of each intact table of a file, by table name.
using ReferenceReading = std::map<std::u16string, std::vector<std::string>>;
ReferenceReading ReadReference(const std::filesystem::path& file, const std::vector<IntactTable>& intact,
                               int seconds = kReferenceSeconds);

// Rows of the intact file that mdb-export gives back exactly from the copy, by the
// same comparison with its own reading of the intact file.
size_t ReferenceRecoveredRows(const ReferenceReading& intact, const std::filesystem::path& copy,
                              int seconds = kReferenceSeconds);
// Those rows, and the rows it gives of the same tables that its reading of the
// intact file does not have.
RowTally ReferenceTally(const ReferenceReading& intact, const std::filesystem::path& copy,
                        int seconds = kReferenceSeconds);

bool ReferenceAvailable();

}  // namespace recovery
