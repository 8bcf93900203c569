#pragma once
#include <cstddef>
#include <cstdint>

class MdbParent;

// Where the new-database writers of the two file generations differ. The writer
// itself is one body (NewDatabaseWriter.h).
struct NewDatabaseLayout {
  // After a first failure to create the database, the second attempt keeps the path
  // unless the file exists, keeps the version option, and is not made at all for an
  // unknown source format (Jet 3). Otherwise it goes to the "R" path with options 0.
  bool retryKeepsPathAndVersion;
  // WM_SAVE_TABLE_RANGE once the database exists, WM_SAVE_TABLE_POS at each table
  // index up to lastIndex, also past the end of the list (Jet 3).
  bool announcesEveryTable;
  // The stop test comes right after the table is created, before its recordset is
  // opened and its rows counted (Jet 3).
  bool stopsBeforeRecordset;
  // A table ends with a range message (0, total + 1) rather than a position (Jet 3).
  bool endsTableWithRange;
  // The end: the tree is enabled before the database is closed, and the last table
  // message carries lastIndex rather than lastIndex + 1 (Jet 3).
  bool enablesTreeFirst;

  // A Numeric column's precision and scale as its descriptor gives them; false for
  // any other column. Null where the generation has no Numeric type (Jet 3).
  bool (*decimalDigits)(const MdbParent& engine, size_t column, uint8_t& precision, uint8_t& scale);
  // The scale byte of a calculated column whose result is a decimal: its descriptor
  // gives none, its values carry theirs. Null for any other column, and where the
  // generation has no calculated columns (Jet 3).
  uint8_t* (*calculatedDecimalScale)(MdbParent& engine, size_t column);
};
