#pragma once
// The kinds of damage the recovery figures are taken on, each with the rows it must
// leave: the damage sweep asserts those floors, the recovery benchmark prints them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/DamagedCopy.h"
#include "tests/support/RecoveredRows.h"

namespace recovery {

// What a damaged copy must give back at least.
enum class Floor {
  UndamagedPages,  // every intact row whose pages the damage left as they were
  Reference,       // as many intact rows as mdb-export gives back from the copy
  MovedPages,      // every intact row whose data page and definition page moved whole
                   // (or stayed), when the pages it finds by number stayed in place
  EveryRow,        // every intact row: the damage takes nothing the file does not
                   // tell again elsewhere (a map's entry, a page's owner)
};

struct DamageKind {
  const char* name;
  Floor floor;
  size_t shift;  // bytes the damage puts in front of the header page
  std::function<DamagedCopy(const std::vector<uint8_t>& intact, uint32_t seed)> make;
  // The share of the floor's rows a sweep of copies must give back in all: when
  // every page moves, the usage maps move too, and tables of one shape whose headers
  // count as many rows cannot be told apart.
  unsigned floorPercent = 100;
  // One flipped bit of a map or an owner field: the file tells enough to invent no
  // row at all. Every other kind may invent at most 1% of the rows it gives.
  bool noneInvented = false;
};

// Cut to half and to nine tenths, 16 pages zeroed, 64 bits flipped, the header page
// zeroed, 100 bytes put in front, the catalog's definition page zeroed, the stored
// page key changed; definition pages swapped two by two, 16 pairs of pages swapped,
// the 4 KB clusters shuffled.
const std::vector<DamageKind>& DamageKinds();

// Damage to what tells which rows are live and whose they are: one bit of a table's
// usage map, one bit of the owner field of a page the map lists, one bit in the
// row-offset tables of 8 data pages, another Access file appended, the file appended
// to itself (a copy gone wrong twice over), two definitions
// of as many columns of other types moved onto each other's first data page, the
// definition of the table with the most data pages zeroed, 4 torn pages, 6 zeroed
// 512-byte sectors. A file without a place for the damage gets a copy as it was.
const std::vector<DamageKind>& EvidenceDamageKinds();

// Both lists, DamageKinds() first.
std::vector<DamageKind> EveryDamageKind();

// The database a copy gone wrong appends to the file: a real file of the file's
// generation from the corpus, never the file itself, or without the corpus a small
// synthetic one with a catalog and two tables of rows ("Table1" among them, a name
// many files have).
std::vector<uint8_t> AnotherDatabase(const std::vector<uint8_t>& file);

// The intact file's pages the copy does not hold as they were (missing bytes count
// as changed); page numbers of the intact file.
std::vector<bool> DamagedPages(const std::vector<uint8_t>& intact, const DamagedCopy& copy, size_t shift);

// Intact rows the damage leaves readable: those none of whose pages it changed, or
// for the kinds that move pages, those that survive the moves.
size_t RowsTheDamageLeaves(const DamageKind& kind, const std::vector<IntactTable>& intact, const std::vector<uint8_t>& intactBytes,
                 const DamagedCopy& copy);

}  // namespace recovery
