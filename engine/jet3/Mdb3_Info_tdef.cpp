// Table definitions of Jet 3 files: 18-byte descriptors, single-byte names, an
// index section without markers.
#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/definitions/ColumnList.h"
#include "engine/definitions/IndexSection.h"
#include "engine/definitions/NameRules.h"
#include "engine/definitions/TableDefinition.h"
#include "engine/jet3/Jet3Shapes.h"
#include "engine/jet3/Mdb3_Info.h"
#include "engine/rows/TableOwnDefinition.h"

namespace {

constexpr TableDefinitionLayout kDefinitions{
    .pageSize = jet3::kPageSize,
    .realIndexSlotsAt = jet3::kRealIndexSlotsAt,
    .realIndexSlotSize = jet3::kRealIndexSlotSize,
    .names = {.lengthBytes = jet3::kNameLengthBytes, .longestName = jet3::kLongestColumnName,
              .decode = DecodeSingleByteName},
};

// Where the index section keeps the entries that name the primary key.
constexpr IndexSectionLayout kIndexSection{
    .realEntrySize = jet3::kRealIndexEntrySize,
    .realMapAt = 0,
    .realMarker = std::nullopt,
    .logicalEntrySize = sizeof(Jet3LogicalIndexEntry),
    .logicalRealIndexAt = offsetof(Jet3LogicalIndexEntry, realIndex),
    .logicalFlagsAt = offsetof(Jet3LogicalIndexEntry, flags),
};

void ReadIndexSection(MdbParent& engine, ByteView definition, uint64_t at, int tdefPage) {
  const Jet3TableHeader& header = engine.m_hdr3;
  if (!definition.contains(at, 1)) return;

  engine.m_vecRealIdx.clear();
  for (uint32_t n = 0; n < header.realIndexCount && definition.contains(at, 1);
       ++n, at += jet3::kRealIndexEntrySize) {
    engine.m_vecRealIdx.push_back(ReadRealIndexMap(definition, at));
  }

  engine.m_vecLogicalIdx3.clear();
  for (uint32_t n = 0; n < header.logicalIndexCount; ++n, at += sizeof(Jet3LogicalIndexEntry)) {
    Jet3LogicalIndexEntry entry;
    if (!definition.copy(at, sizeof entry, &entry)) break;
    engine.m_vecLogicalIdx3.push_back(entry);
  }

  // Unlike Jet 4, a name entry that cannot be read is stepped over: the next one
  // follows its length byte and stored length.
  engine.m_vecIndexNames.clear();
  uint8_t length = 0;
  for (uint32_t n = 0; n < header.logicalIndexCount && definition.u8(at, length); ++n, at += 1 + length) {
    ByteView bytes = definition.sub(at + 1, length);
    if (bytes.empty()) continue;
    std::u16string name = DecodeSingleByteName(bytes);
    if (!name.empty()) engine.m_vecIndexNames.push_back(std::move(name));
  }

  // Every logical entry read gives a record, named or not.
  for (size_t x = 0; x < engine.m_vecLogicalIdx3.size(); ++x) {
    const Jet3LogicalIndexEntry& logical = engine.m_vecLogicalIdx3[x];
    const int32_t real = logical.realIndex;
    MdbIndex index;
    if (logical.flags & jet::kPrimaryKeyIndex) index.primary = index.unique = 1;
    if (logical.flags & jet::kForeignKeyIndex) index.foreignKey = 1;
    if (real >= 0 && static_cast<size_t>(real) < engine.m_vecLogicalIdx3.size() && x < engine.m_vecIndexNames.size()) {
      index.name = engine.m_vecIndexNames[x];
    }
    if (real >= 0 && static_cast<size_t>(real) < engine.m_vecRealIdx.size()) {
      index.columns = IndexColumnText(engine.m_vecColumns3, engine.m_vecRealIdx[real], false, index.unique);
      index.tdefPage = tdefPage;
    }
    engine.m_vecIndexes.push_back(std::move(index));
  }
}

}  // namespace

bool Jet3OwnDefinition(MdbParent& engine, int page, TableOwnDefinition& out) {
  return ReadOwnDefinition(engine, kDefinitions, kIndexSection, page, out.hdr3, out.columns3, out);
}

bool Jet3DefinitionShape(MdbParent& engine, int page, DefinitionShape& shape) {
  TableOwnDefinition own;
  if (!Jet3OwnDefinition(engine, page, own)) return false;
  shape = std::move(own.shape);
  return true;
}

bool Mdb3_Info::LoadTableDefinition(int page) {
  return LoadTableDefinitionShared(*this, kDefinitions, page, m_hdr3, m_vecColumns3, ReadIndexSection);
}

void Mdb3_Info::SortColumnsByNumber() {
  SortColumnsByKey(m_vecColumns3, m_hdr3.columnCount, [](const Jet3ColumnDescriptor& d) { return d.columnNumber; });
}

std::u16string Mdb3_Info::StripInvalidNameChars(std::u16string name) { return StripInvalidNameCharsShared(name); }

std::u16string Mdb3_Info::GetColumnName(int column) { return ColumnNameShared(*this, column); }

int Mdb3_Info::FindColumnIndex(int tdefPage, std::u16string name) { return FindColumnIndexShared(*this, tdefPage, name); }

int Mdb3_Info::FindNameColumn(int tdefPage) { return FindColumnIndex(tdefPage, u"Name"); }
int Mdb3_Info::FindIdColumn(int tdefPage) { return FindColumnIndex(tdefPage, u"Id"); }
int Mdb3_Info::FindTypeColumn(int tdefPage) { return FindColumnIndex(tdefPage, u"Type"); }
int Mdb3_Info::FindFlagsColumn(int tdefPage) { return FindColumnIndex(tdefPage, u"Flags"); }

bool Mdb3_Info::BuildDefaultCatalogColumns() {
  constexpr size_t kJet3CatalogColumns = 8;
  BuildCatalogColumns(m_vecColumns3, kJet3CatalogColumns);
  m_hdr3.columnCount = kJet3CatalogColumns;
  return true;
}
