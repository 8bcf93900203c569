#pragma once
// A table definition as the owner survey holds rows against it: which columns a
// row of the table holds, where their values lie and of which type they are.
// Whether a row's bytes can be a row of the definition follows from these alone:
// its layout (column count, fixed-length area, variable offsets, null bitmap) and
// its values, each of which the column's type can rule out.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/records/MdbColumn.h"
#include "engine/rows/RowDirectory.h"
#include "engine/rows/RowShape.h"
#include "engine/rows/StoredValueRules.h"
#include "platform/core/ByteView.h"

// One column as the value test sees it. A calculated column (ACE) keeps the result
// of its expression, whose type its descriptor does not give: its values are not
// judged.
struct TypedColumn {
  uint8_t type = 0;
  uint16_t number = 0;     // bit in the null bitmap
  bool fixed = false;
  uint16_t fixedAt = 0;    // fixed-length columns: the value's place in the fixed-data area
  uint16_t length = 0;     // and its bytes
  uint16_t varIndex = 0;   // variable-length columns: entry in the offset table
  bool calculated = false;
};

// How a generation turns a Text value's bytes into text.
using TextDecoder = std::u16string (*)(ByteView value);

class DefinitionShape {
 public:
  template <class Header, class Descriptor>
  static DefinitionShape Of(const Header& header, const std::vector<MdbColumn<Descriptor>>& loaded) {
    DefinitionShape shape;
    const size_t listed = std::min<size_t>(header.columnCount, loaded.size());
    shape.m_columns = ShapeColumnsOf(loaded, listed);
    for (size_t i = 0; i < listed; ++i) {
      const Descriptor& d = loaded[i].desc;
      shape.m_values.push_back({.type = d.type,
                                .number = d.columnNumber,
                                .fixed = (d.flags & jet::kFixedLengthColumn) != 0,
                                .fixedAt = d.fixedOffset,
                                .length = d.length,
                                .varIndex = d.varIndex,
                                .calculated = IsCalculatedColumn(d)});
    }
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
  // The row's layout: its columns, fixed-length area and variable offsets.
  bool Fits(const RowShape& row) const { return RowFitsColumns(row, m_columns, m_maxColumns); }
  // The row's values, each by its column's type. A value rules its type out when
  // the format says no value of the type can be so: a Date/Time outside the years
  // 100 to 9999, a Memo or OLE Object header that does not say where its value lies,
  // a value of a type of one size of another size. A text of control characters is
  // only doubtful: system tables keep names such as "\x03DirData", and a user's
  // text can hold any character. `row` holds the row's bytes, as `shape` was read
  // from them.
  enum class ValueFit { Fits, Doubtful, RuledOut };
  ValueFit ValuesFit(ByteView row, const RowShape& shape, TextDecoder decodeText) const;
  // The live rows the table header counts: a table that counts none holds none.
  uint32_t RowCount() const { return m_rowCount; }
  bool HoldsRows() const { return m_rowCount > 0; }
  // Whether a row stores as many columns as the table has (or had, deleted ones
  // included): a row written before columns were added stores fewer.
  bool HoldsAllColumnsOf(const RowShape& row) const {
    return row.storedColumns == m_columnCounts[0] || row.storedColumns == m_columnCounts[1];
  }
  // Everything the tests above look at: definitions of equal signatures fit the
  // same rows.
  std::vector<unsigned> Signature() const {
    std::vector<unsigned> signature{m_maxColumns, m_variableTable, m_columnCounts[0], m_columnCounts[1]};
    for (const ShapeColumn& c : m_columns) signature.insert(signature.end(), {c.number, c.fixed, c.fixedEnd, c.varIndex});
    for (const TypedColumn& c : m_values) signature.insert(signature.end(), {c.type, c.fixedAt, c.length});
    return signature;
  }

 private:
  std::vector<ShapeColumn> m_columns;
  std::vector<TypedColumn> m_values;
  unsigned m_maxColumns = 0;
  bool m_variableTable = false;
  uint32_t m_rowCount = 0;
  unsigned m_columnCounts[2] = {};  // the header's column count and its most columns
};
