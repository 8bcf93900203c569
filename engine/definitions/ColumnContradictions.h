#pragma once
// Column entries whose fixed-length flag contradicts their type. Access keeps a
// Memo or OLE Object value as a header among the variable-length values, never
// among the fixed-length ones; a type of one size can be kept either way (system
// tables keep Long Integers and dates as variable-length values), but then with a
// place of its own in the row's variable-offset table. An entry that breaks these
// rules lost its flag bit: it is read as its type says, and the log names it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/format/JetLayout.h"
#include "engine/records/MdbColumn.h"
#include "engine/rows/StoredValueRules.h"

struct ColumnContradiction {
  std::u16string name;
  uint8_t type = 0;
  bool readFixed = false;   // how the column is read: the flag as it was is the other way
  std::u16string sharedWith;  // the column whose variable-length place it was marked to share, if any
};

namespace column_contradictions {

inline bool KeptAsLongValue(uint8_t type) { return type == jet::kTypeMemo || type == jet::kTypeOle; }

// Whether the column's place among the fixed-length values overlaps no column
// marked fixed-length.
template <class Descriptor>
bool FixedPlaceIsFree(const std::vector<MdbColumn<Descriptor>>& columns, const Descriptor& column, size_t size) {
  for (const MdbColumn<Descriptor>& other : columns) {
    const Descriptor& d = other.desc;
    if (!(d.flags & jet::kFixedLengthColumn) || d.type == jet::kTypeYesNo) continue;
    if (column.fixedOffset < d.fixedOffset + d.length && d.fixedOffset < column.fixedOffset + size) return false;
  }
  return true;
}

}  // namespace column_contradictions

// Sets the flag of every contradicting entry to what its type says, and tells
// which ones they were.
template <class Descriptor>
std::vector<ColumnContradiction> SettleContradictoryColumns(std::vector<MdbColumn<Descriptor>>& columns) {
  using namespace column_contradictions;
  std::vector<ColumnContradiction> found;
  std::vector<size_t> settle;  // positions, flags changed only once all are judged
  for (size_t i = 0; i < columns.size(); ++i) {
    const Descriptor& d = columns[i].desc;
    const bool markedFixed = d.flags & jet::kFixedLengthColumn;
    if (IsCalculatedColumn(d)) continue;  // its result's type is not the descriptor's
    if (KeptAsLongValue(d.type)) {
      if (!markedFixed) continue;
      found.push_back({columns[i].name.name, d.type, false, u""});
      settle.push_back(i);
      continue;
    }
    const size_t size = ValueSizeOfType(d.type);
    if (markedFixed || size == 0 || d.length != size || !FixedPlaceIsFree(columns, d, size)) continue;
    for (size_t j = 0; j < columns.size(); ++j) {
      const Descriptor& other = columns[j].desc;
      if (j == i || (other.flags & jet::kFixedLengthColumn) || other.varIndex != d.varIndex) continue;
      found.push_back({columns[i].name.name, d.type, true, columns[j].name.name});
      settle.push_back(i);
      break;
    }
  }
  for (size_t i : settle) columns[i].desc.flags ^= jet::kFixedLengthColumn;
  return found;
}
