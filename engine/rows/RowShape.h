#pragma once
// Whether the bytes of a row slot form a row of the loaded table. A live row is
// cracked whatever its bytes say; a row carrying the deleted mark (or lying on a
// page its table gave up) is recovered only when its own column count, null bitmap
// and variable-length offsets agree with the loaded definition: Access reuses the
// room of deleted rows and freed pages, so such bytes are often another row's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/format/JetLayout.h"
#include "engine/records/MdbColumn.h"
#include "engine/rows/RowDirectory.h"
#include "platform/core/ByteView.h"

// What a row says of itself, each generation reading its own layout.
struct RowShape {
  size_t length = 0;            // bytes of the row
  unsigned storedColumns = 0;   // the row's own column count
  size_t fixedAreaAt = 0;       // where the fixed-length data begins, after the count
  ByteView bitmap;              // the null bitmap at the row's end
  bool hasVariableTable = false;
  size_t tableBytes = 0;        // the variable-offset table with its count (and jump table)
  std::vector<size_t> variableOffsets;  // o(0) .. o(V) from the row start; o(V) ends the data
  bool readable = false;        // the parts above lie inside the row

  // Empty again, keeping the room of the offsets for the next row.
  void Reset() {
    std::vector<size_t> offsets = std::move(variableOffsets);
    offsets.clear();
    *this = RowShape();
    variableOffsets = std::move(offsets);
  }
};

// One column as the test sees it.
struct ShapeColumn {
  uint16_t number = 0;       // bit in the null bitmap
  bool fixed = false;
  uint16_t fixedEnd = 0;     // fixed columns: end of the value in the fixed-data area
  uint16_t varIndex = 0;     // variable columns: entry in the offset table
};

bool RowFitsColumns(const RowShape& shape, const std::vector<ShapeColumn>& columns, unsigned maxColumns);

// The loaded columns as the test sees them; Yes/No values live in the bitmap only.
template <class Descriptor>
std::vector<ShapeColumn> ShapeColumnsOf(const std::vector<MdbColumn<Descriptor>>& columns, size_t listed) {
  std::vector<ShapeColumn> out;
  for (size_t i = 0; i < listed && i < columns.size(); ++i) {
    const Descriptor& d = columns[i].desc;
    ShapeColumn c;
    c.number = d.columnNumber;
    c.fixed = d.flags & jet::kFixedLengthColumn;
    c.fixedEnd = c.fixed && d.type != jet::kTypeYesNo
                     ? static_cast<uint16_t>(std::min(d.fixedOffset + d.length, 0xFFFF))
                     : 0;
    c.varIndex = d.varIndex;
    out.push_back(c);
  }
  return out;
}

// The most columns a row of the table can hold: those of the header's field for it
// (deleted columns stay counted there), and never fewer than the definition shows.
unsigned MaxRowColumns(uint16_t headerMaxColumns, unsigned columnCount, const std::vector<ShapeColumn>& columns);

// How a generation reads what the row in a slot says of itself. `variableTable`:
// the loaded table has variable-length columns (a Jet 4 row keeps its offset table
// only then).
using RowShapeReader = RowShape (*)(ByteView page, const RowSlot& slot, bool variableTable);
// The same into a shape that is reset first, for readers of many rows.
using RowShapeFiller = void (*)(ByteView page, const RowSlot& slot, bool variableTable, RowShape& shape);

// Whether a deleted row's bytes form a row of the table the header and the loaded
// columns describe, its shape read by the generation's reader.
template <class Header, class Descriptor>
bool DeletedRowFitsShared(const Header& header, const std::vector<MdbColumn<Descriptor>>& loaded,
                          RowShapeReader shapeOf, ByteView page, const RowSlot& slot) {
  const size_t listed = std::min<size_t>(header.columnCount, loaded.size());
  const std::vector<ShapeColumn> columns = ShapeColumnsOf(loaded, listed);
  const unsigned most = MaxRowColumns(header.maxColumns, header.columnCount, columns);
  const bool variableTable = std::any_of(columns.begin(), columns.end(), [](const ShapeColumn& c) { return !c.fixed; });
  return RowFitsColumns(shapeOf(page, slot, variableTable), columns, most);
}
