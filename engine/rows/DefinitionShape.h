#pragma once
// A table definition as the row-shape test sees it: which columns a row of the
// table holds, where their fixed-length values end and which of them have an
// entry in the variable-offset table. Whether a row's own bytes can be a row of a
// definition follows from these alone, without the values.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/records/MdbColumn.h"
#include "engine/rows/RowDirectory.h"
#include "engine/rows/RowShape.h"
#include "platform/core/ByteView.h"

class DefinitionShape {
 public:
  template <class Header, class Descriptor>
  static DefinitionShape Of(const Header& header, const std::vector<MdbColumn<Descriptor>>& loaded) {
    DefinitionShape shape;
    const size_t listed = std::min<size_t>(header.columnCount, loaded.size());
    shape.m_columns = ShapeColumnsOf(loaded, listed);
    shape.m_maxColumns = MaxRowColumns(header.maxColumns, header.columnCount, shape.m_columns);
    shape.m_variableTable =
        std::any_of(shape.m_columns.begin(), shape.m_columns.end(), [](const ShapeColumn& c) { return !c.fixed; });
    shape.m_rowCount = header.rowCount;
    shape.m_columnCounts[0] = header.columnCount;
    shape.m_columnCounts[1] = header.maxColumns;
    return shape;
  }

  // A definition without columns describes no row.
  bool Empty() const { return m_columns.empty(); }
  // Whether the table's rows keep a variable-offset table (a Jet 4 row keeps one
  // only when the table has variable-length columns).
  bool VariableTable() const { return m_variableTable; }
  bool Fits(const RowShape& row) const { return RowFitsColumns(row, m_columns, m_maxColumns); }
  // The live rows the table header counts: a table that counts none holds none.
  uint32_t RowCount() const { return m_rowCount; }
  bool HoldsRows() const { return m_rowCount > 0; }
  // Whether a row stores as many columns as the table has (or had, deleted ones
  // included): a row written before columns were added stores fewer.
  bool HoldsAllColumnsOf(const RowShape& row) const {
    return row.storedColumns == m_columnCounts[0] || row.storedColumns == m_columnCounts[1];
  }
  // Everything the row tests above look at: definitions of equal signatures fit the
  // same rows.
  std::vector<unsigned> Signature() const {
    std::vector<unsigned> signature{m_maxColumns, m_variableTable, m_columnCounts[0], m_columnCounts[1]};
    for (const ShapeColumn& c : m_columns) signature.insert(signature.end(), {c.number, c.fixed, c.fixedEnd, c.varIndex});
    return signature;
  }

 private:
  std::vector<ShapeColumn> m_columns;
  unsigned m_maxColumns = 0;
  bool m_variableTable = false;
  uint32_t m_rowCount = 0;
  unsigned m_columnCounts[2] = {};  // the header's column count and its most columns
};
