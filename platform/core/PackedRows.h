#pragma once
// Rows of text cells kept densely: a million rows of a table preview must not cost
// a heap block per cell. Each row is one run of bytes in large shared blocks: per
// cell a length word and its text, one byte per character when every character of
// the cell is below U+0100, two otherwise, and a long text squeezed (LZ77) when
// that makes it smaller. Every text reads back exactly. A row's cells are the ones set so far;
// a cell never set reads as empty. Not thread-safe: the owner locks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PackedRows {
 public:
  size_t size() const { return m_rows.size(); }
  bool empty() const { return m_rows.empty(); }

  // A row whose first cell is `first`, placed before row `at` (at most size()).
  void Insert(size_t at, std::u16string_view first);
  // Sets one cell of an existing row; the cells before it that were never set
  // become empty ones.
  void Set(size_t row, size_t cell, std::u16string_view text);
  std::u16string Get(size_t row, size_t cell) const;
  void Erase(size_t row);
  void Clear();

  // A column inserted before `cell`: the cells of rows that reach it move right.
  void InsertCell(size_t cell);
  // A column removed: the later cells of every row move left.
  void EraseCell(size_t cell);

  // Bytes held for the texts, with the blocks' unused room.
  size_t ReservedBytes() const;

 private:
  struct Place {
    uint32_t block;
    uint32_t offset;
  };
  struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    size_t capacity = 0;
    size_t used = 0;
  };

  // A row's bytes as they are stored (its length word included).
  std::basic_string_view<uint8_t> RowBytes(const Place& place) const;
  // Writes a row's new bytes: in place when it is the last row written, else at the end.
  void Store(size_t row, const std::vector<uint8_t>& cells);
  bool IsLastWritten(const Place& place) const;
  void Compact();

  std::vector<Place> m_rows;
  std::vector<Block> m_blocks;
  size_t m_unused = 0;  // bytes of rows that were moved or erased
  size_t m_live = 0;
};
