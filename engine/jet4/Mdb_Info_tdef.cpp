// Table definitions: header, columns, names and the index section.
#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/definitions/CalculatedColumns.h"
#include "engine/definitions/ColumnList.h"
#include "engine/definitions/IndexSection.h"
#include "engine/definitions/NameRules.h"
#include "engine/definitions/TableDefinition.h"
#include "engine/jet4/Jet4Shapes.h"
#include "engine/jet4/Mdb_Info.h"
#include "engine/rows/TableOwnDefinition.h"
#include "platform/core/WideText.h"

namespace {

constexpr TableDefinitionLayout kDefinitions{
    .pageSize = jet4::kPageSize,
    .realIndexSlotsAt = jet4::kRealIndexSlotsAt,
    .realIndexSlotSize = jet4::kRealIndexSlotSize,
    .names = {.lengthBytes = jet4::kNameLengthBytes, .longestName = jet4::kLongestColumnName,
              .decode = DecodeUtf16Name},
};

// Where the index section keeps the entries that name the primary key.
constexpr IndexSectionLayout kIndexSection{
    .realEntrySize = jet4::kRealIndexEntrySize,
    .realMapAt = 4,
    .realMarker = jet4::kRealIndexMarker,
    .logicalEntrySize = sizeof(Jet4LogicalIndexEntry),
    .logicalRealIndexAt = offsetof(Jet4LogicalIndexEntry, realIndex),
    .logicalFlagsAt = offsetof(Jet4LogicalIndexEntry, flags),
};

// Real indexes, logical entries and index names, then one index record per
// logical entry that finds a name.
void ReadIndexSection(MdbParent& engine, ByteView definition, uint64_t at, int tdefPage) {
  const Jet4TableHeader& header = engine.m_hdr4;

  engine.m_vecRealIdx.clear();
  for (uint32_t n = 0; n < header.realIndexCount; ++n, at += jet4::kRealIndexEntrySize) {
    uint32_t marker = 0;
    if (!definition.u32(at, marker) || marker != jet4::kRealIndexMarker) break;
    engine.m_vecRealIdx.push_back(ReadRealIndexMap(definition, at + 4));
  }

  engine.m_vecLogicalIdx4.clear();
  for (uint32_t n = 0; n < header.logicalIndexCount; ++n, at += sizeof(Jet4LogicalIndexEntry)) {
    Jet4LogicalIndexEntry entry;
    if (!definition.copy(at, sizeof entry, &entry)) break;
    engine.m_vecLogicalIdx4.push_back(entry);
  }

  engine.m_vecIndexNames.clear();
  for (uint32_t n = 0; n < header.logicalIndexCount; ++n) {
    uint16_t field = 0;
    if (!definition.u16(at, field)) break;
    const auto length = static_cast<int16_t>(field);
    ByteView bytes = length >= 1 ? definition.sub(at + 2, static_cast<size_t>(length)) : ByteView();
    // A bad length is not stepped over, so every later entry reads it again and
    // is missing too.
    if (length < 1 || static_cast<size_t>(length) > jet4::kLongestIndexName || bytes.empty()) break;
    std::u16string name = text::Trim(DecodeUtf16Name(bytes));
    if (!name.empty()) engine.m_vecIndexNames.push_back(std::move(name));
    at += 2 + static_cast<size_t>(length);
  }

  // Names are taken by the logical entry's position, among the names that were
  // not empty: an empty name shifts every later one.
  const size_t records = std::min(engine.m_vecLogicalIdx4.size(), engine.m_vecIndexNames.size());
  for (size_t x = 0; x < records; ++x) {
    const Jet4LogicalIndexEntry& logical = engine.m_vecLogicalIdx4[x];
    const int32_t real = logical.realIndex;
    MdbIndex index;
    if (logical.flags & jet::kPrimaryKeyIndex) index.primary = index.unique = 1;
    if (logical.flags & jet::kForeignKeyIndex) index.foreignKey = 1;
    if (real >= 0 && static_cast<size_t>(real) < engine.m_vecIndexNames.size()) index.name = engine.m_vecIndexNames[x];
    if (real >= 0 && static_cast<size_t>(real) < engine.m_vecRealIdx.size()) {
      index.columns = IndexColumnText(engine.m_vecColumns4, engine.m_vecRealIdx[real], true, index.unique);
      index.tdefPage = tdefPage;
    }
    index.name = text::Trim(index.name);
    if (!index.name.empty()) engine.m_vecIndexes.push_back(std::move(index));
  }
}

}  // namespace

bool Jet4OwnDefinition(MdbParent& engine, int page, TableOwnDefinition& out) {
  return ReadOwnDefinition(engine, kDefinitions, kIndexSection, page, out.hdr4, out.columns4, out);
}

bool Jet4DefinitionShape(MdbParent& engine, int page, DefinitionShape& shape) {
  TableOwnDefinition own;
  if (!Jet4OwnDefinition(engine, page, own)) return false;
  shape = std::move(own.shape);
  return true;
}

bool Mdb_Info::LoadTableDefinition(int page) {
  if (!LoadTableDefinitionShared(*this, kDefinitions, page, m_hdr4, m_vecColumns4, ReadIndexSection)) return false;
  LearnCalculatedResults(*this, page);
  return true;
}

void Mdb_Info::SortColumnsByNumber() {
  SortColumnsByKey(m_vecColumns4, m_hdr4.columnCount, [](const Jet4ColumnDescriptor& d) { return d.orderKey; });
}

std::u16string Mdb_Info::StripInvalidNameChars(std::u16string name) { return StripInvalidNameCharsShared(name); }

std::u16string Mdb_Info::GetColumnName(int column) { return ColumnNameShared(*this, column); }

int Mdb_Info::FindColumnIndex(int tdefPage, std::u16string name) { return FindColumnIndexShared(*this, tdefPage, name); }

int Mdb_Info::FindNameColumn(int tdefPage) { return FindColumnIndex(tdefPage, u"Name"); }
int Mdb_Info::FindIdColumn(int tdefPage) { return FindColumnIndex(tdefPage, u"Id"); }
int Mdb_Info::FindTypeColumn(int tdefPage) { return FindColumnIndex(tdefPage, u"Type"); }
int Mdb_Info::FindFlagsColumn(int tdefPage) { return FindColumnIndex(tdefPage, u"Flags"); }

bool Mdb_Info::BuildDefaultCatalogColumns() {
  constexpr size_t kJet4CatalogColumns = 4;
  BuildCatalogColumns(m_vecColumns4, kJet4CatalogColumns);
  m_hdr4.columnCount = kJet4CatalogColumns;
  return true;
}
