#pragma once
// The loaded column list of a table and what both engines do with it: read it from
// a definition, sort it, and put the catalog's fixed layout in its place. Templated
// on the generation's column descriptor.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/definitions/NameRules.h"
#include "engine/format/JetLayout.h"
#include "engine/records/MdbColumn.h"
#include "platform/core/ByteView.h"
#include "platform/core/WideText.h"

// How a generation stores the column names behind its descriptors: a length field,
// then that many bytes of text.
struct NameEntryFormat {
  size_t lengthBytes;     // width of the length field
  unsigned longestName;   // larger lengths (and 0) are no name
  std::u16string (*decode)(ByteView bytes);
};

// The length field of a name entry; false when it lies outside the definition.
inline bool ReadNameLength(ByteView definition, uint64_t at, size_t width, uint32_t& length) {
  if (width == 2) {
    uint16_t value = 0;
    if (!definition.u16(at, value)) return false;
    length = value;
    return true;
  }
  uint8_t value = 0;
  if (!definition.u8(at, value)) return false;
  length = value;
  return true;
}

// Reads `count` descriptors from `start` and the name entries behind them, appending
// one column each. A descriptor outside the definition leaves the column zeroed; a
// name that cannot be read, or is empty once cleaned, becomes "Column_<position>".
// False when a descriptor ends beyond the file or the rest of the list could not
// fit in it. `sectionEnd` is where the last name entry ends: the index section.
template <class Descriptor>
bool ReadColumnList(ByteView definition, size_t start, unsigned count, uint64_t fileLength,
                    const NameEntryFormat& format, std::vector<MdbColumn<Descriptor>>& columns, uint64_t& sectionEnd) {
  constexpr uint64_t kSize = sizeof(Descriptor);
  uint64_t entriesBefore = 0;  // bytes of the name entries of the columns before this one
  for (unsigned position = 1; position <= count; ++position) {
    MdbColumn<Descriptor> column;
    const uint64_t at = start + kSize * (position - 1);
    uint64_t entry = UINT64_MAX;  // beyond every definition
    if (definition.copy(at, kSize, &column.desc)) {
      const uint64_t behind = at + kSize;
      const uint64_t rest = kSize * (count - position) + entriesBefore;
      if (behind > fileLength || rest >= fileLength) return false;
      entry = behind + rest;
    }

    uint32_t length = 0;
    const bool lengthRead = ReadNameLength(definition, entry, format.lengthBytes, length);
    entriesBefore += format.lengthBytes + (lengthRead ? length : 0);

    std::u16string name, given;
    ByteView bytes = lengthRead ? definition.sub(entry + format.lengthBytes, length) : ByteView();
    if (length >= 1 && length <= format.longestName && !bytes.empty()) {
      given = StripInvalidNameCharsShared(format.decode(bytes));
      name = text::Trim(FilterNonAsciiNameShared(given, length));
    }
    if (name.empty()) {
      column.name.name = ReplacementColumnName(position);
      column.name.storedLength = static_cast<uint16_t>(column.name.name.size());
      column.name.replaced = text::Trim(given);
    } else {
      column.name.name = std::move(name);
      column.name.storedLength = static_cast<uint16_t>(length);
    }
    columns.push_back(std::move(column));
  }
  sectionEnd = start + kSize * count + entriesBefore;
  return true;
}

// Selection sort of the first `count` columns by key(descriptor), unsigned. Equal
// keys are not kept in order: a later column only replaces the smallest found so
// far when its key is strictly smaller, and the winner is swapped into place.
template <class Descriptor, class Key>
void SortColumnsByKey(std::vector<MdbColumn<Descriptor>>& columns, size_t count, Key key) {
  count = std::min(count, columns.size());
  for (size_t p = 0; p + 1 < count; ++p) {
    size_t smallest = p;
    for (size_t q = p + 1; q < count; ++q) {
      if (key(columns[q].desc) < key(columns[smallest].desc)) smallest = q;
    }
    if (smallest != p) std::swap(columns[p], columns[smallest]);
  }
}

// A column given by its descriptor's fields, for column lists made without a
// definition to read them from.
struct ColumnLayout {
  const char16_t* name;
  uint8_t type;
  uint16_t number;
  uint16_t varIndex;
  uint8_t flags;
  uint16_t fixedOffset;
  uint16_t length;
};

// Puts the given layouts in place of the loaded column list.
template <class Descriptor>
void BuildColumns(std::vector<MdbColumn<Descriptor>>& columns, const ColumnLayout* layouts, size_t count) {
  columns.clear();
  for (size_t i = 0; i < count; ++i) {
    const ColumnLayout& layout = layouts[i];
    MdbColumn<Descriptor> column;
    column.desc.type = layout.type;
    column.desc.columnNumber = layout.number;
    column.desc.varIndex = layout.varIndex;
    column.desc.flags = layout.flags;
    column.desc.fixedOffset = layout.fixedOffset;
    column.desc.length = layout.length;
    column.name.name = layout.name;
    column.name.storedLength = static_cast<uint16_t>(column.name.name.size());
    columns.push_back(std::move(column));
  }
}

// The catalog's columns as Access lays them out, for a catalog whose own definition
// cannot be read. Jet 4 takes the first four, Jet 3 all eight.
inline constexpr ColumnLayout kCatalogColumns[] = {
    {.name = u"Id", .type = jet::kTypeLong, .number = 0, .varIndex = 0,
     .flags = 0x13, .fixedOffset = 0, .length = 4},
    {.name = u"ParentId", .type = jet::kTypeLong, .number = 1, .varIndex = 0,
     .flags = 0x13, .fixedOffset = 4, .length = 4},
    {.name = u"Name", .type = jet::kTypeText, .number = 2, .varIndex = 0,
     .flags = 0x12, .fixedOffset = 0xADF0, .length = 255},
    {.name = u"Type", .type = jet::kTypeInteger, .number = 3, .varIndex = 1,
     .flags = 0x13, .fixedOffset = 8, .length = 2},
    {.name = u"DateCreate", .type = jet::kTypeDateTime, .number = 4, .varIndex = 1,
     .flags = 0x13, .fixedOffset = 10, .length = 8},
    {.name = u"DateUpdate", .type = jet::kTypeDateTime, .number = 5, .varIndex = 1,
     .flags = 0x13, .fixedOffset = 18, .length = 8},
    {.name = u"Owner", .type = jet::kTypeBinary, .number = 6, .varIndex = 1,
     .flags = 0x32, .fixedOffset = 0xADF0, .length = 255},
    {.name = u"Flags", .type = jet::kTypeLong, .number = 7, .varIndex = 2,
     .flags = 0x13, .fixedOffset = 26, .length = 4},
};
// Where that layout puts the columns the listings read.
inline constexpr int kCatalogIdColumn = 0;
inline constexpr int kCatalogNameColumn = 2;
inline constexpr int kCatalogTypeColumn = 3;
inline constexpr int kCatalogFlagsColumn = 7;

template <class Descriptor>
void BuildCatalogColumns(std::vector<MdbColumn<Descriptor>>& columns, size_t count) {
  BuildColumns(columns, kCatalogColumns, std::min(count, std::size(kCatalogColumns)));
}
