#include "engine/rows/RowShape.h"

#include "engine/rows/RowValues.h"

bool RowFitsColumns(const RowShape& shape, const std::vector<ShapeColumn>& columns, unsigned maxColumns) {
  if (!shape.readable || shape.storedColumns == 0 || shape.storedColumns > maxColumns) return false;
  const size_t trailer = shape.bitmap.size() + shape.tableBytes;
  if (shape.fixedAreaAt + trailer > shape.length) return false;
  const size_t dataEnd = shape.length - trailer;

  // The fixed-length values of the columns the row holds lie in front of its data end.
  size_t fixedEnd = shape.fixedAreaAt;
  for (const ShapeColumn& c : columns) {
    if (c.fixed && c.number < shape.storedColumns) fixedEnd = std::max(fixedEnd, shape.fixedAreaAt + c.fixedEnd);
  }
  if (fixedEnd > dataEnd) return false;
  if (!shape.hasVariableTable) return true;

  // The variable values follow the fixed ones, in order, up to the data end.
  const std::vector<size_t>& offsets = shape.variableOffsets;
  if (offsets.empty() || offsets.size() - 1 > shape.storedColumns) return false;
  if (offsets.front() < fixedEnd || offsets.back() > dataEnd) return false;
  if (!std::is_sorted(offsets.begin(), offsets.end())) return false;

  // A null variable value has no bytes.
  const size_t variableCount = offsets.size() - 1;
  for (const ShapeColumn& c : columns) {
    if (c.fixed || c.number >= shape.storedColumns || c.varIndex >= variableCount) continue;
    if (!NullBitmapBitSet(shape.bitmap, c.number) && offsets[c.varIndex + 1] != offsets[c.varIndex]) return false;
  }
  return true;
}

unsigned MaxRowColumns(uint16_t headerMaxColumns, unsigned columnCount, const std::vector<ShapeColumn>& columns) {
  unsigned most = std::max<unsigned>(headerMaxColumns, columnCount);
  for (const ShapeColumn& c : columns) most = std::max<unsigned>(most, c.number + 1u);
  return most;
}
