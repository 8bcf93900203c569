#pragma once
// The one owner of a cracked row: when it lets go, every value's buffer and then the
// row array go back through the engine's FreeBuffer, however many values the row
// was cracked with.
#include <cstddef>

#include "engine/records/MdbFieldValue.h"

class MdbParent;

class CrackedRow {
 public:
  CrackedRow() = default;
  // Takes over the array the engine just made (null: no row). The array holds a value
  // for every column of the definition the engine had loaded when it cracked the row.
  CrackedRow(MdbParent& engine, MdbFieldValue* values);
  // Row r of the walk's current data page (ReadRowOnPage).
  static CrackedRow Read(MdbParent& engine, int row);

  CrackedRow(CrackedRow&& other) noexcept;
  CrackedRow& operator=(CrackedRow&& other) noexcept;
  CrackedRow(const CrackedRow&) = delete;
  CrackedRow& operator=(const CrackedRow&) = delete;
  ~CrackedRow() { Release(); }

  explicit operator bool() const { return m_values != nullptr; }
  // The array the engine's value operations take.
  MdbFieldValue* values() const { return m_values; }
  MdbFieldValue& operator[](size_t column) const { return m_values[column]; }
  size_t size() const { return m_count; }
  // The row carries the deleted mark.
  bool deleted() const { return m_values && m_values[0].deleted != 0; }

  // Gives one value's buffer back now; the pointer is cleared.
  void ReleaseValue(size_t column);
  // Gives the whole row back now; the owner holds no row afterwards.
  void Release();

 private:
  MdbParent* m_engine = nullptr;
  MdbFieldValue* m_values = nullptr;
  size_t m_count = 0;
};
