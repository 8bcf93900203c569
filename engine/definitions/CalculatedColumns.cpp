#include "engine/definitions/CalculatedColumns.h"

#include <cstring>
#include <vector>

#include "engine/CrackedRow.h"
#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/jet4/Jet4Layout.h"
#include "platform/core/WideText.h"

namespace {

constexpr uint8_t kPropertiesMark[] = {'M', 'R', '2', 0};
constexpr size_t kChunkHead = 6;  // u32 length, u16 kind
constexpr uint16_t kNamesChunk = 0x80;
constexpr uint16_t kTableChunk = 0;
constexpr uint16_t kColumnChunk = 1;
constexpr size_t kEntryValueAt = 8;  // u16 length, flag, type, u16 name index, u16 value length
constexpr char16_t kResultType[] = u"ResultType";

// The catalog's columns that name a table's definition page and hold its properties.
constexpr char16_t kIdColumn[] = u"Id";
constexpr char16_t kPropertiesColumn[] = u"LvProp";
// A catalog Id keeps the definition page in its low 24 bits.
constexpr uint32_t kIdPageBits = 0xFFFFFF;

bool IsCalculated(const Jet4ColumnDescriptor& desc) {
  return (desc.flags2 & jet4::kCalculatedColumnBits) == jet4::kCalculatedColumnBits;
}

// The types a calculated column's result can have.
bool IsResultType(uint8_t type) {
  switch (type) {
    case jet::kTypeYesNo:
    case jet::kTypeByte:
    case jet::kTypeInteger:
    case jet::kTypeLong:
    case jet::kTypeCurrency:
    case jet::kTypeSingle:
    case jet::kTypeDouble:
    case jet::kTypeDateTime:
    case jet::kTypeText:
    case jet::kTypeMemo:
    case jet::kTypeGuid:
    case jet::kTypeNumeric:
      return true;
    default:
      return false;
  }
}

// A u16-counted UTF-16 name at `at`; false when it does not lie inside the view.
bool ReadName(ByteView bytes, size_t& at, std::u16string& name) {
  uint16_t length = 0;
  if (!bytes.u16(at, length) || !bytes.contains(at + 2, length)) return false;
  name.clear();
  for (size_t i = 0; i + 1 < length; i += 2) name.push_back(static_cast<char16_t>(bytes.u16or(at + 2 + i, 0)));
  at += 2 + length;
  return true;
}

// The result types that the properties of every table listed in the catalog give,
// by definition page: one walk over the catalog's rows, whatever the number of tables.
std::map<int, std::map<std::u16string, uint8_t>> ReadCatalogResultTypes(MdbParent& engine) {
  std::map<int, std::map<std::u16string, uint8_t>> tables;
  // The catalog's rows name each table by the page its data pages name.
  const int catalog = engine.m_ownerSurvey.DefinitionOf(jet::kCatalogPage);
  if (!engine.LoadTableDefinition(catalog)) return tables;
  int id = -1, properties = -1;
  for (size_t c = 0; c < engine.ReadableColumnCount(); ++c) {
    if (engine.LoadedColumnName(c) == kIdColumn) id = static_cast<int>(c);
    if (engine.LoadedColumnName(c) == kPropertiesColumn) properties = static_cast<int>(c);
  }
  if (id < 0 || properties < 0 || engine.ColumnType(static_cast<size_t>(properties)) != jet::kTypeOle) return tables;
  for (int64_t ordinal = 1; engine.SeekDataPage(catalog, ordinal); ++ordinal) {
    for (int r = 0; r < engine.m_nPageRows; ++r) {
      const CrackedRow row = CrackedRow::Read(engine, r);
      if (!row || row.deleted()) continue;
      const std::u16string rowId = engine.FormatFieldValue(id, row.values(), engine.m_nCurPage, FormatPreview);
      engine.FormatFieldValue(properties, row.values(), engine.m_nCurPage, FormatInsert);
      const MdbFieldValue& value = row[static_cast<size_t>(properties)];
      if (!value.data || value.offset < 0 || value.length <= value.offset) continue;
      const ByteView block(value.data + value.offset, static_cast<size_t>(value.length - value.offset));
      std::map<std::u16string, uint8_t> types = ColumnResultTypes(block);
      if (!types.empty()) tables[static_cast<int>(static_cast<uint32_t>(text::ToInt(rowId)) & kIdPageBits)] = types;
    }
  }
  return tables;
}

// The same, read with the engine's loaded definition and walk put back as they were.
std::map<int, std::map<std::u16string, uint8_t>> ReadResultTypes(MdbParent& engine) {
  const Jet4TableHeader header = engine.m_hdr4;
  std::vector<MdbColumn4> columns = engine.m_vecColumns4;
  const uint16_t pageRows = engine.m_nPageRows;
  const int currentPage = engine.m_nCurPage;
  const int64_t walkTable = engine.m_nWalkTdef;
  const uint8_t loadIndexes = engine.m_bLoadIndexes;
  const uint64_t skippedDeletedRows = engine.m_nSkippedDeletedRows;
  engine.m_bLoadIndexes = 0;

  std::map<int, std::map<std::u16string, uint8_t>> tables = ReadCatalogResultTypes(engine);

  engine.m_hdr4 = header;
  engine.m_vecColumns4 = std::move(columns);
  engine.m_nPageRows = pageRows;
  engine.m_nCurPage = currentPage;
  engine.m_nWalkTdef = walkTable;
  engine.m_bLoadIndexes = loadIndexes;
  engine.m_nSkippedDeletedRows = skippedDeletedRows;
  return tables;
}

}  // namespace

std::map<std::u16string, uint8_t> ColumnResultTypes(ByteView properties) {
  std::map<std::u16string, uint8_t> types;
  uint8_t mark[sizeof kPropertiesMark];
  if (!properties.copy(0, sizeof mark, mark) || std::memcmp(mark, kPropertiesMark, sizeof mark) != 0) return types;
  std::vector<std::u16string> names;
  size_t at = sizeof mark;
  uint32_t chunkLength = 0;
  uint16_t kind = 0;
  while (properties.u32(at, chunkLength) && properties.u16(at + 4, kind) && chunkLength >= kChunkHead &&
         properties.contains(at, chunkLength)) {
    const ByteView chunk = properties.sub(at, chunkLength);
    at += chunkLength;
    if (kind == kNamesChunk) {
      names.clear();
      std::u16string name;
      for (size_t n = kChunkHead; n < chunk.size() && ReadName(chunk, n, name);) names.push_back(name);
      continue;
    }
    if (kind != kTableChunk && kind != kColumnChunk) continue;
    uint32_t headLength = 0;
    size_t nameAt = kChunkHead + 4;
    std::u16string owner;
    if (!chunk.u32(kChunkHead, headLength) || !ReadName(chunk, nameAt, owner)) continue;
    uint16_t entryLength = 0;
    for (size_t entry = kChunkHead + headLength; chunk.u16(entry, entryLength) && entryLength >= kEntryValueAt;
         entry += entryLength) {
      const uint16_t nameIndex = chunk.u16or(entry + 4, UINT16_MAX);
      uint8_t value = 0;
      if (nameIndex < names.size() && names[nameIndex] == kResultType && chunk.u16or(entry + 6, 0) >= 1 &&
          entryLength > kEntryValueAt && chunk.u8(entry + kEntryValueAt, value))
        types[owner] = value;
    }
  }
  return types;
}

void LearnCalculatedResults(MdbParent& engine, int tdefPage) {
  bool any = false;
  for (MdbColumn4& column : engine.m_vecColumns4) {
    column.resultType = 0;
    any = any || IsCalculated(column.desc);
  }
  // The catalog's own columns are never calculated: reading it must not read it again.
  if (!any || tdefPage == engine.m_ownerSurvey.DefinitionOf(jet::kCatalogPage)) return;
  CalculatedResults& results = engine.m_calculatedResults;
  if (!results.read) {
    results.read = true;
    results.byTable = ReadResultTypes(engine);
  }
  static const std::map<std::u16string, uint8_t> kNone;
  const auto table = results.byTable.find(engine.m_ownerSurvey.NamedPageOf(tdefPage));
  const std::map<std::u16string, uint8_t>& known = table == results.byTable.end() ? kNone : table->second;
  for (MdbColumn4& column : engine.m_vecColumns4) {
    if (!IsCalculated(column.desc)) continue;
    const auto type = known.find(column.name.name);
    if (type != known.end() && IsResultType(type->second))
      column.resultType = type->second;
    else if (column.desc.type == jet::kTypeText && column.desc.length == 0)
      column.resultType = jet::kTypeMemo;
  }
}
