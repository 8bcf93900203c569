#pragma once
#include <cstdint>

class MdbParent;

// Where the two file generations keep the parts of a long-value page, and the few
// rules in which their long-value readers differ. The readers themselves are one
// set of functions (LongValues.h) driven by one of these.
struct LongValueLayout {
  unsigned pageSize;        // 4096 or 2048
  unsigned rowStartTable;   // start entry of row r at rowStartTable + 2r; row r's end is the entry before it
  uint16_t rowEndMask;      // bits of an entry that give a row end, up to and including the page end itself
  unsigned nextPageField;   // u16 low bits of the next page; its u24 is non-zero when there is one
  unsigned chainDataStart;  // where the data of a full first chain page begins (after its row link)
  uint64_t oleChainLimit;   // largest counted OLE chain that is still gathered, in bytes
  uint16_t oleOneRowLimit;  // longest OLE value read from one long-value row; longer ones as a chain
  bool oleHeaderNeedsLowByte;    // an OLE header is read only when a byte below 0x80 follows it
  bool oleRowFromDirectory;      // a one-row OLE value takes its length from the row directory
  bool emptyChainRowFails;       // a chain row without data ends the copy

  // The header's column count and a loaded column's type byte (0 when not loaded).
  int (*columnCount)(const MdbParent& engine);
  uint8_t (*columnType)(const MdbParent& engine, int column);
};
