#pragma once
// The blocks that hold the engine's cracked rows. A row is one block: its value
// array first, then room for the copies of its values' bytes, so that cracking a row
// costs one allocation instead of one per value. FreeBuffer asks here first: the
// array gives its block back, and a value's bytes inside a live block need nothing
// of their own (they go with the array). The last block given back is kept for the
// next row.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/records/MdbFieldValue.h"

class RowBlocks {
 public:
  // A row being cracked: its zeroed values, and the room left behind them.
  struct Row {
    MdbFieldValue* values = nullptr;
    uint8_t* room = nullptr;
    uint8_t* roomEnd = nullptr;
  };

  RowBlocks() = default;
  RowBlocks(const RowBlocks&) = delete;
  RowBlocks& operator=(const RowBlocks&) = delete;
  ~RowBlocks();

  // A block of `values` zeroed values with room for `roomBytes` bytes behind them;
  // no values when the memory cannot be had.
  Row Allocate(size_t values, size_t roomBytes);
  // True when the pointer lies in a live row's block: the block itself (its value
  // array) is given back; a pointer inside it needs nothing.
  bool Release(const void* pointer);

 private:
  struct Block {
    uint8_t* start = nullptr;
    size_t size = 0;
  };
  void Keep(Block block);

  std::vector<Block> m_live;
  Block m_spare;
};
