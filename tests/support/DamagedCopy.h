#pragma once
// A damaged copy of an Access file's bytes, made the ways real files get damaged:
// cut short, pages zeroed or shuffled, bytes flipped, definition chains that loop,
// huge counts in definition headers, broken row directories, variable-offset tables
// and long-value headers, data pages owned by what is no definition, single bits of
// usage maps and owner fields, torn pages, zeroed sectors, another file appended.
// Every change stays inside the bytes; a place outside them is left alone.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

class DamagedCopy {
 public:
  // The generation (and so the page size) follows the version byte at 0x14.
  explicit DamagedCopy(std::vector<uint8_t> intact);

  const std::vector<uint8_t>& bytes() const { return m_bytes; }
  unsigned pageSize() const { return m_pageSize; }
  bool jet3() const { return m_jet3; }
  size_t pageCount() const { return m_bytes.size() / m_pageSize; }

  // Pages from 1 on whose type byte is `type` (1 data, 2 definition), ascending.
  std::vector<size_t> PagesOfType(uint8_t type) const;
  // The pages of the definition chain that starts at tdefPage, in chain order, up to
  // a page that is not in the file or comes round again.
  std::vector<size_t> DefinitionChain(size_t tdefPage) const;
  // Definition pages that start a chain (no other definition page leads to them).
  std::vector<size_t> FirstDefinitionPages() const;
  // The type byte of each column descriptor of the definition, in stored order.
  std::vector<uint8_t> ColumnTypes(size_t tdefPage) const;
  // Data pages whose owner field names the definition, ascending.
  std::vector<size_t> DataPagesOf(size_t tdefPage) const;
  // The rows a data page's directory counts.
  size_t RowCount(size_t dataPage) const;
  // The pages of this file the table's owned-pages usage map lists.
  std::vector<size_t> OwnedMapPages(size_t tdefPage) const;
  // Every bit of that map that tells of this file: its form byte, its page fields
  // and the bitmap bits of pages the file has. Bits are numbered from the file's
  // first byte, eight to a byte, the low bit first.
  std::vector<size_t> OwnedMapBits(size_t tdefPage) const;
  // The bits of a page's owner field.
  std::vector<size_t> OwnerFieldBits(size_t dataPage) const;

  DamagedCopy& Truncate(size_t length);
  DamagedCopy& ZeroPage(size_t page);
  // `count` bytes at seeded random places from `from` on get a different value.
  DamagedCopy& FlipBytes(uint32_t seed, int count, size_t from);
  // `count` single bits at seeded random places from `from` on are inverted.
  DamagedCopy& FlipBits(uint32_t seed, int count, size_t from);
  // The bit numbered as OwnedMapBits numbers them is inverted.
  DamagedCopy& FlipBit(size_t bit);
  // `pages` data pages with rows, picked by the seed: one bit of one entry of each
  // one's row-offset table inverted.
  DamagedCopy& FlipRowOffsetBits(uint32_t seed, size_t pages);
  // `pages` data pages with rows, picked by the seed, torn as a write cut short
  // leaves a page: their last 512-byte sectors (at least one, never all) hold the
  // bytes of another data page with rows, of the same table where it has one.
  DamagedCopy& TearPages(uint32_t seed, size_t pages);
  // `count` distinct 512-byte sectors behind the header page, picked by the seed, zeroed.
  DamagedCopy& ZeroRandomSectors(uint32_t seed, size_t count);
  // `count` distinct pages from page 1 on, picked at random by the seed, zeroed.
  DamagedCopy& ZeroRandomPages(uint32_t seed, size_t count);
  // Bytes put in front of the header page: every page moves by their number.
  DamagedCopy& PutInFront(const std::vector<uint8_t>& prefix);
  // Another file's bytes behind the last whole page (a part page is filled with zeros).
  DamagedCopy& Append(const std::vector<uint8_t>& file);
  // Every page but the header page moves to a seeded random place.
  DamagedCopy& ShufflePages(uint32_t seed);
  // Pages a and b change places.
  DamagedCopy& SwapPages(size_t a, size_t b);
  // `pairs` distinct pairs of pages from page 1 on, picked at random by the seed,
  // change places.
  DamagedCopy& SwapRandomPages(uint32_t seed, size_t pairs);
  // The definition pages change places two by two, paired at random by the seed.
  DamagedCopy& SwapDefinitionPages(uint32_t seed);
  // The first pages of definitions a and b move onto each other's first data page,
  // and those data pages into their places; nothing when either has no data page.
  DamagedCopy& MoveDefinitionsOntoFirstDataPages(size_t a, size_t b);
  // Every 4096-byte cluster but the first moves to a seeded random place, as an
  // undelete tool puts clusters back in the wrong order: a cluster holds one Jet 4
  // page or two Jet 3 pages, which move together.
  DamagedCopy& ShuffleClusters(uint32_t seed);
  // Where page p of the intact file lies in the copy: p itself unless pages moved.
  size_t PlaceOf(size_t intactPage) const;
  // The last page of the chain points back to the first (a page of its own: itself).
  DamagedCopy& LoopDefinitionChain(size_t tdefPage);
  DamagedCopy& SetColumnCount(size_t tdefPage, uint16_t count);
  DamagedCopy& SetIndexCounts(size_t tdefPage, uint32_t logical, uint32_t real);
  // The page's row count and every offset entry it counts (up to what fits the page).
  DamagedCopy& SetRowDirectory(size_t dataPage, uint16_t rowCount, uint16_t entry);
  // For each row the directory lists: `width` bytes right below its null bitmap,
  // where the variable-column count and the variable-offset table lie.
  DamagedCopy& FillBelowNullBitmaps(size_t dataPage, uint8_t fill, size_t width);
  // For each row the directory lists: its stored column count (Jet 3: one byte).
  DamagedCopy& SetStoredColumnCounts(size_t dataPage, uint16_t count);
  // The 12-byte header a row keeps in place of a Memo or OLE value.
  DamagedCopy& SetLongValueHeader(size_t page, size_t offset, uint16_t length, uint16_t flags, uint8_t row,
                                  uint32_t lvalPage);
  // The long-value page such a header names (its 24-bit page field).
  uint32_t LongValuePage(size_t page, size_t offset) const;
  // The next-page field of a long-value page (24 bits).
  DamagedCopy& SetNextLongValuePage(size_t page, uint32_t next);
  DamagedCopy& SetOwner(size_t dataPage, uint32_t owner);
  // The first non-zero 4-byte page reference of a table's owned-pages usage map (the
  // first page of an inline map, the first bitmap page of a paged one) set to 0;
  // false when the definition names no readable map.
  bool ZeroOwnedMapReference(size_t tdefPage);
  // The stored page key at 0x3E; any other value than the intact files' makes
  // every page read decode.
  DamagedCopy& SetStoredKey(uint32_t key);

  void Write(const std::filesystem::path& path) const;

 private:
  uint8_t Get8(size_t at) const { return at < m_bytes.size() ? m_bytes[at] : 0; }
  uint16_t Get16(size_t at) const { return static_cast<uint16_t>(Get8(at) | Get8(at + 1) << 8); }
  uint32_t Get32(size_t at) const { return Get16(at) | static_cast<uint32_t>(Get16(at + 2)) << 16; }
  void Put8(size_t at, uint8_t v);
  void Put16(size_t at, uint16_t v);
  void Put32(size_t at, uint32_t v);
  size_t PageStart(size_t page) const { return page * m_pageSize; }
  // Calls visit(start, inclusive end) for every row the data page's directory lists
  // whose bounds lie inside the page, behind the directory.
  template <class Visit>
  void ForEachRow(size_t dataPage, Visit visit) const;
  // Where the table's owned-pages map row lies in the bytes: [start, end).
  bool OwnedMapRow(size_t tdefPage, size_t& start, size_t& end) const;
  // Calls visit(bit place, page) for every bitmap bit of the map that stands for a
  // page of this file, and visit(bit place, none) for each bit of its page fields.
  template <class Visit>
  void ForEachMapBit(size_t tdefPage, Visit visit) const;
  // Data pages that list at least one row, ascending.
  std::vector<size_t> DataPagesWithRows() const;
  // Puts every whole page p at newPlace[p] (a permutation of the whole pages).
  void MovePages(const std::vector<size_t>& newPlace);

  std::vector<uint8_t> m_bytes;
  std::vector<size_t> m_placeOf;  // by intact page; empty while no page moved
  unsigned m_pageSize;
  bool m_jet3;
};
