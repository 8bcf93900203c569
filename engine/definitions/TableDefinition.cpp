#include "engine/definitions/TableDefinition.h"

std::u16string ColumnNameShared(const MdbParent& engine, int position) {
  if (position < 0 || static_cast<size_t>(position) >= engine.LoadedColumnCount()) return u"";
  return engine.LoadedColumnName(static_cast<size_t>(position));
}

int FindColumnIndexShared(MdbParent& engine, int tdefPage, std::u16string_view name) {
  if (!engine.LoadTableDefinition(tdefPage)) return -1;
  const size_t count = engine.ReadableColumnCount();
  for (size_t i = 0; i < count; ++i) {
    if (engine.LoadedColumnName(i) == name) return static_cast<int>(i);
  }
  return -1;
}
