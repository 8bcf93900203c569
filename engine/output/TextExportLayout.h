#pragma once

// Where the CSV/TSV export of the two file generations differs: the order of its
// progress messages, and the rows a page can hold. The export itself is one body
// (TextExport.h).
struct TextExportLayout {
  // The row position goes out as soon as a row is cracked, before its fields.
  bool progressBeforeFields;
  // The export ends with a range message of the row total rather than a position.
  bool finishWithRange;
  // Rows a page's row directory can hold (the generation's layout home says how
  // many); ReadRowOnPage refuses higher row numbers.
  int rowsPerPage;
};
