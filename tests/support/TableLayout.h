#pragma once
// A synthetic table's columns laid out in a row builder and described in a table
// definition of the same generation, so rows and definition always agree:
//
//   TableLayout table = TableLayout::Of(/*jet4=*/true, {{u"Id", jet::kTypeLong, 4}, {u"Name", jet::kTypeText, 0}});
//   table.AddIndex(u"PrimaryKey", {0}, 1);
//   table.tdef.SetRowCount(2);
//   int page = table.tdef.AddTo(file).front();
//   table.rows.AddDataPage(file, page, {table.rows.Row({int32_t{1}, u"a"})});
#include <cstdint>
#include <string>
#include <vector>

#include "engine/format/JetLayout.h"
#include "tests/support/RowBuilder.h"
#include "tests/support/TdefBuilder.h"

// One column of a synthetic table.
struct TableColumn {
  std::u16string name;
  uint8_t type = jet::kTypeLong;
  uint16_t fixedLength = 4;  // 0: a variable-length column
  uint8_t precision = 0;     // Jet 4 Numeric: the definition's digits
  uint8_t scale = 0;
};

struct TableLayout {
  // variableLength is the descriptor length of variable columns; orderKeys, where
  // given, replace the column numbers as the columns' order keys.
  static TableLayout Of(bool jet4, const std::vector<TableColumn>& columns, uint16_t variableLength = 255,
                        const std::vector<uint16_t>& orderKeys = {});

  // A real index over the columns at these positions and its logical index.
  void AddIndex(const std::u16string& name, const std::vector<uint16_t>& positions, uint8_t flags);

  RowBuilder rows;
  TdefBuilder tdef;
  int32_t realIndexes = 0;
};
