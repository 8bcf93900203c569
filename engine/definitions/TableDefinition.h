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
#include "engine/definitions/ColumnContradictions.h"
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

// A definition's table header and column list, read into the given header and list
// (not necessarily the engine's). Reads the chain through the engine's ReadPage, so
// the page buffer holds another page afterwards. False when the definition does not
// load; `buffer` keeps the joined chain, `sectionStart` where its index section
// begins, `broken` where the chain broke off and `contradictions` the column
// entries read otherwise than their flags say.
template <class Header, class Descriptor>
bool ReadDefinitionColumns(MdbParent& engine, const TableDefinitionLayout& layout, int page, Header& header,
                           std::vector<MdbColumn<Descriptor>>& columns, std::vector<uint8_t>& buffer,
                           uint64_t& sectionStart, ChainBreak& broken,
                           std::vector<ColumnContradiction>& contradictions) {
  columns.clear();
  if (page < 0 || static_cast<uint64_t>(page) > engine.m_nPageCount) return false;
  if (!ReadDefinitionChain(engine, layout.pageSize, page, buffer, &broken)) return false;
  const ByteView definition(buffer.data(), buffer.size());

  definition.copy(jet::kTableHeaderAt, sizeof header, &header);
  const uint64_t descriptorStart = layout.realIndexSlotsAt + layout.realIndexSlotSize * header.realIndexCount;
  const unsigned columnCount = header.columnCount;
  if (columnCount == 0 || descriptorStart > layout.pageSize) return false;
  if (!ReadColumnList(definition, descriptorStart, columnCount, engine.m_nFileLength, layout.names, columns,
                      sectionStart))
    return false;
  contradictions = SettleContradictoryColumns(columns);
  return true;
}

// Names in the log each column entry read otherwise than its flags say.
void TellColumnContradictions(MdbParent& engine, int tdefPage, const std::vector<ColumnContradiction>& found);

// LoadTableDefinition of both engines, into the header and column list of the
// engine's generation. Definitions of fewer than 255 columns come sorted by
// SortColumnsByNumber.
template <class Header, class Descriptor>
bool LoadTableDefinitionShared(MdbParent& engine, const TableDefinitionLayout& layout, int page, Header& header,
                               std::vector<MdbColumn<Descriptor>>& columns, IndexSectionReader readIndexSection) {
  constexpr unsigned kSortedColumnLimit = 255;
  std::vector<uint8_t> buffer;
  uint64_t sectionStart = 0;
  ChainBreak broken;
  std::vector<ColumnContradiction> contradictions;
  if (!ReadDefinitionColumns(engine, layout, page, header, columns, buffer, sectionStart, broken, contradictions))
    return false;
  const ByteView definition(buffer.data(), buffer.size());
  // A chain cut short loses what lay behind the cut: with the column names read
  // whole that is the index section, which is read as far as it goes.
  TellDefinitionDamage(engine, page, broken, sectionStart <= definition.size());
  TellColumnContradictions(engine, page, contradictions);
  if (engine.m_bLoadIndexes) readIndexSection(engine, definition, sectionStart, page);

  if (header.columnCount < kSortedColumnLimit) engine.SortColumnsByNumber();
  engine.m_nPageRows = static_cast<uint16_t>(header.rowCount);
  return true;
}

// GetColumnName of both engines: the loaded column's name; "" outside the list.
std::u16string ColumnNameShared(const MdbParent& engine, int position);

// FindColumnIndex of both engines: loads the definition, then the position of the
// first column the header counts that is named exactly `name` (case-sensitive); -1
// when there is none or the definition does not load.
int FindColumnIndexShared(MdbParent& engine, int tdefPage, std::u16string_view name);
