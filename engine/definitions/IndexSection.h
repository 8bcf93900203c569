#pragma once
// Pieces of a definition's index section that both generations read alike.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/format/JetLayout.h"
#include "engine/records/MdbColumn.h"
#include "engine/records/MdbRealIndex.h"
#include "platform/core/ByteView.h"

// The column map of a real index at `at`, every entry kept as read (end markers
// included); a map cut short by the end of the definition keeps the entries read.
MdbRealIndex ReadRealIndexMap(ByteView definition, size_t at);

// "Id , Code " style text of the columns a real index's map names, up to its end
// marker; a number no loaded column carries is left out. The map names columns by
// their column number, which stays with a column when an earlier one is deleted, so
// it is looked up rather than taken as a position. With fixedColumnMakesUnique, a
// fixed-length column in the map sets `unique`.
template <class Descriptor>
std::u16string IndexColumnText(const std::vector<MdbColumn<Descriptor>>& columns, const MdbRealIndex& real,
                               bool fixedColumnMakesUnique, uint8_t& unique) {
  std::u16string text;
  for (const MdbIndexColumn& entry : real.columns) {
    if (entry.columnNumber == jet::kIndexMapEnd) break;
    auto found = std::find_if(columns.begin(), columns.end(), [&](const MdbColumn<Descriptor>& c) {
      return c.desc.columnNumber == entry.columnNumber;
    });
    if (found == columns.end()) continue;
    const MdbColumn<Descriptor>& column = *found;
    text += column.name.name;
    text += u" , ";
    if (fixedColumnMakesUnique && (column.desc.flags & jet::kFixedLengthColumn)) unique = 1;
  }
  if (text.size() >= 2) text.resize(text.size() - 2);
  return text;
}
