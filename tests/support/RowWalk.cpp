#include "tests/support/RowWalk.h"

#include <algorithm>

size_t WalkedColumnCount(const MdbParent& engine) {
  if (!engine.m_vecColumns4.empty()) return std::min<size_t>(engine.m_hdr4.columnCount, engine.m_vecColumns4.size());
  return std::min<size_t>(engine.m_hdr3.columnCount, engine.m_vecColumns3.size());
}

void EachRow(MdbParent& engine, int tdefPage, int mode,
             const std::function<void(MdbFieldValue*, const std::vector<std::u16string>&, bool)>& visit) {
  for (int64_t ordinal = 1; engine.SeekDataPage(tdefPage, ordinal); ++ordinal) {
    const int page = engine.m_nCurPage;
    const int count = engine.m_nPageRows;
    for (int r = 0; r < count; ++r) {
      MdbFieldValue* values = engine.ReadRowOnPage(r);
      if (!values) continue;
      const size_t columns = WalkedColumnCount(engine);
      std::vector<std::u16string> cells;
      for (size_t c = 0; c < columns; ++c)
        cells.push_back(engine.FormatFieldValue(static_cast<unsigned>(c), values, page, mode));
      visit(values, cells, values[0].deleted != 0);
      for (size_t c = 0; c < columns; ++c) engine.FreeBuffer(values[c].data);
      engine.FreeBuffer(values);
    }
  }
}

std::vector<std::vector<std::u16string>> LiveRows(MdbParent& engine, int tdefPage, int mode) {
  std::vector<std::vector<std::u16string>> rows;
  EachRow(engine, tdefPage, mode, [&](MdbFieldValue*, const std::vector<std::u16string>& cells, bool deleted) {
    if (!deleted) rows.push_back(cells);
  });
  return rows;
}
