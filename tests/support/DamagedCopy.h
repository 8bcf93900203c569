#pragma once
// A damaged copy of an Access file's bytes, made the ways real files get damaged:
// cut short, pages zeroed or shuffled, bytes flipped, definition chains that loop,
// huge counts in definition headers, broken row directories, variable-offset tables
// and long-value headers, data pages owned by what is no definition. Every change
// stays inside the bytes; a place outside them is left alone.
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

  DamagedCopy& Truncate(size_t length);
  DamagedCopy& ZeroPage(size_t page);
  // `count` bytes at seeded random places from `from` on get a different value.
  DamagedCopy& FlipBytes(uint32_t seed, int count, size_t from);
  // `count` single bits at seeded random places from `from` on are inverted.
  DamagedCopy& FlipBits(uint32_t seed, int count, size_t from);
  // `count` distinct pages from page 1 on, picked at random by the seed, zeroed.
  DamagedCopy& ZeroRandomPages(uint32_t seed, size_t count);
  // Bytes put in front of the header page: every page moves by their number.
  DamagedCopy& PutInFront(const std::vector<uint8_t>& prefix);
  // Every page but the header page moves to a seeded random place.
  DamagedCopy& ShufflePages(uint32_t seed);
  // Pages a and b change places.
  DamagedCopy& SwapPages(size_t a, size_t b);
  // `pairs` distinct pairs of pages from page 1 on, picked at random by the seed,
  // change places.
  DamagedCopy& SwapRandomPages(uint32_t seed, size_t pairs);
  // The definition pages change places two by two, paired at random by the seed.
  DamagedCopy& SwapDefinitionPages(uint32_t seed);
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
  // Puts every whole page p at newPlace[p] (a permutation of the whole pages).
  void MovePages(const std::vector<size_t>& newPlace);

  std::vector<uint8_t> m_bytes;
  std::vector<size_t> m_placeOf;  // by intact page; empty while no page moved
  unsigned m_pageSize;
  bool m_jet3;
};
