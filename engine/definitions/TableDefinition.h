#pragma once
// Loading a table definition, one body for both file generations: the chain of
// definition pages, the generation's table header, the column list and (when asked
// for) the index section, each generation reading its own header and descriptors
// where its layout home puts them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MdbParent.h"
#include "engine/definitions/ColumnList.h"
#include "engine/definitions/DefinitionChain.h"
#include "engine/format/JetLayout.h"
#include "engine/records/MdbColumn.h"
#include "platform/core/ByteView.h"

// Where a generation's definition puts its parts.
struct TableDefinitionLayout {
  unsigned pageSize;
  uint64_t realIndexSlotsAt;   // after the table header: one slot per real index, then the descriptors
  uint64_t realIndexSlotSize;
  NameEntryFormat names;
};

// Reads the index section that begins at `at` into the engine's index lists and
// index records.
using IndexSectionReader = void (*)(MdbParent& engine, ByteView definition, uint64_t at, int tdefPage);

// LoadTableDefinition of both engines, into the header and column list of the
// engine's generation. Definitions of fewer than 255 columns come sorted by
// SortColumnsByNumber.
template <class Header, class Descriptor>
bool LoadTableDefinitionShared(MdbParent& engine, const TableDefinitionLayout& layout, int page, Header& header,
                               std::vector<MdbColumn<Descriptor>>& columns, IndexSectionReader readIndexSection) {
  constexpr unsigned kSortedColumnLimit = 255;
  columns.clear();
  if (page < 0 || static_cast<uint64_t>(page) > engine.m_nPageCount) return false;
  std::vector<uint8_t> buffer;
  ChainBreak broken;
  if (!ReadDefinitionChain(engine, layout.pageSize, page, buffer, &broken)) return false;
  const ByteView definition(buffer.data(), buffer.size());

  definition.copy(jet::kTableHeaderAt, sizeof header, &header);
  const uint64_t descriptorStart = layout.realIndexSlotsAt + layout.realIndexSlotSize * header.realIndexCount;
  const unsigned columnCount = header.columnCount;
  if (columnCount == 0 || descriptorStart > layout.pageSize) return false;

  uint64_t sectionStart = 0;
  if (!ReadColumnList(definition, descriptorStart, columnCount, engine.m_nFileLength, layout.names, columns,
                      sectionStart)) {
    return false;
  }
  // A chain cut short loses what lay behind the cut: with the column names read
  // whole that is the index section, which is read as far as it goes.
  TellDefinitionDamage(engine, page, broken, sectionStart <= definition.size());
  if (engine.m_bLoadIndexes) readIndexSection(engine, definition, sectionStart, page);

  if (columnCount < kSortedColumnLimit) engine.SortColumnsByNumber();
  engine.m_nPageRows = static_cast<uint16_t>(header.rowCount);
  return true;
}

// GetColumnName of both engines: the loaded column's name; "" outside the list.
std::u16string ColumnNameShared(const MdbParent& engine, int position);

// FindColumnIndex of both engines: loads the definition, then the position of the
// first column the header counts that is named exactly `name` (case-sensitive); -1
// when there is none or the definition does not load.
int FindColumnIndexShared(MdbParent& engine, int tdefPage, std::u16string_view name);
