#pragma once
// The on-disk layout both generations of the file share: the file header, the head
// of every page and the page types, the row directory's flags, usage maps, the
// long-value header, table definitions' common parts, the column types and the
// flag bits of descriptors and index entries. Where the generations differ,
// engine/jet4/Jet4Layout.h and engine/jet3/Jet3Layout.h hold their own numbers.
// Offsets are in bytes; every field is little-endian.
#include <cstddef>
#include <cstdint>

namespace jet {

// The file header: page 0, never read as a page.
inline constexpr size_t kFormatNameEndAt = 17;      // u16, "DB" of "Standard Jet DB" and "Standard ACE DB"
inline constexpr uint16_t kFormatNameEnd = 0x4244;
inline constexpr size_t kHeaderMarkAt = 24;         // u16
inline constexpr uint16_t kHeaderMark = 0x6EB5;
inline constexpr size_t kVersionAt = 0x14;          // 0 Jet 3, positive Jet 4 / ACE
inline constexpr size_t kFormatCheckAt = 1024;      // 0 in a file of a known version
inline constexpr size_t kPageKeyAt = 0x3E;          // u32, the page key as stored (see PageReader.h)

// The head of every other page.
inline constexpr size_t kPageTypeAt = 0;
inline constexpr size_t kPageMarkAt = 1;
inline constexpr uint8_t kPageMark = 1;             // the second byte of every page Access writes
inline constexpr size_t kFreeSpaceAt = 2;           // u16
// u32: a data page's table-definition page, a definition page's next page, or the
// mark of a long-value page.
inline constexpr size_t kPageLinkAt = 4;
inline constexpr uint32_t kLongValuePageMark = 0x4C41564C;  // "LVAL"

// Page types, the first byte of a page.
inline constexpr uint8_t kBlankPage = 0;
inline constexpr uint8_t kDataPage = 1;
inline constexpr uint8_t kDefinitionPage = 2;
inline constexpr uint8_t kUsageBitmapPage = 5;

// The catalog (MSysObjects) has its definition at this page.
inline constexpr int kCatalogPage = 2;

// A data page's row directory: one u16 entry per row (where the row count and the
// first entry lie is the generation's). A row moved within its page leaves a pointer
// in its old slot, and the row in its new place carries the moved flag; a deleted
// row carries both.
inline constexpr uint16_t kRowPointerFlag = 0x4000;
inline constexpr uint16_t kRowMovedFlag = 0x8000;
inline constexpr uint16_t kRowFlags = kRowPointerFlag | kRowMovedFlag;
inline constexpr uint16_t kRowOffsetBits = 0x1FFF;  // the entry's offset field

// A usage map: a row that lists pages. Its first byte says which form it takes.
inline constexpr uint8_t kInlineUsageMap = 0;       // u32 first page at 1, then one bit per page
inline constexpr size_t kInlineMapFirstPageAt = 1;
inline constexpr size_t kInlineMapBitsAt = 5;
inline constexpr uint8_t kPagedUsageMap = 1;        // u32 bitmap pages from 1 on, 0 for none
inline constexpr size_t kPagedMapPagesAt = 1;
inline constexpr size_t kUsageBitmapAt = 4;         // the bits of a usage-bitmap page, after its head

// The 12 bytes a row keeps for a Memo or OLE Object value.
inline constexpr size_t kLongValueHeaderSize = 12;
inline constexpr uint32_t kLongValueLengthBits = 0x3FFFFFFF;  // of the u32 at 0; the two bits above say where it lies
inline constexpr size_t kLongValueFlagsAt = 2;      // u16: exactly one of the two below, or a chain
inline constexpr uint16_t kLongValueInline = 0x8000;  // the value follows the header
inline constexpr uint16_t kLongValueOneRow = 0x4000;  // the value is one long-value row
inline constexpr size_t kLongValueRowAt = 4;        // u8: the first long-value row
inline constexpr size_t kLongValuePageAt = 5;       // u24: its page
// Each row of a chain begins with the link to the next one: row byte, 24-bit page.
inline constexpr size_t kLongValueLinkSize = 4;

// Table definitions: a chain of definition pages, joined without the head of every
// page after the first, with the generation's table header near the start.
inline constexpr size_t kNextDefinitionPageAt = kPageLinkAt;
inline constexpr size_t kDefinitionPageHead = 8;
inline constexpr size_t kTableHeaderAt = 8;
// The u32 that names a table's owned-pages map (where it lies in the first page is
// the generation's): the map's row in the low byte, its data page above it.
inline constexpr uint32_t kOwnedMapRowBits = 0xFF;
inline constexpr unsigned kOwnedMapPageShift = 8;
// Pages are named by 24-bit numbers (a map field, a long-value link, a row
// pointer): no file has a page above this one.
inline constexpr uint64_t kLastNameablePage = 0xFFFFFF;
// A real index's column map: ten entries of a u16 column number and a byte order.
inline constexpr size_t kIndexMapEntries = 10;
inline constexpr size_t kIndexMapEntrySize = 3;
inline constexpr uint16_t kIndexMapEnd = 0xFFFF;

// Columns a table (and so a row) can have.
inline constexpr unsigned kMostColumns = 255;

// Flag bits of a column descriptor and of a logical index entry.
inline constexpr uint8_t kFixedLengthColumn = 0x01;
inline constexpr uint8_t kPrimaryKeyIndex = 0x01;
inline constexpr uint8_t kForeignKeyIndex = 0x02;

// Column types: a descriptor's type byte. Jet 3 has none from Numeric on.
enum ColumnType : int8_t {
  kTypeYesNo = 1,
  kTypeByte = 2,
  kTypeInteger = 3,
  kTypeLong = 4,
  kTypeCurrency = 5,
  kTypeSingle = 6,
  kTypeDouble = 7,
  kTypeDateTime = 8,
  kTypeBinary = 9,
  kTypeText = 10,
  kTypeOle = 11,
  kTypeMemo = 12,
  kTypeGuid = 15,
  kTypeNumeric = 16,
  kTypeAttachment = 18,
  kTypeBigInt = 19,
  kTypeExtendedDateTime = 20,
};

}  // namespace jet
