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
};

// Cut to half and to nine tenths, 16 pages zeroed, 64 bits flipped, the header page
// zeroed, 100 bytes put in front, the catalog's definition page zeroed, the stored
// page key changed; definition pages swapped two by two, 16 pairs of pages swapped,
// the 4 KB clusters shuffled.
const std::vector<DamageKind>& DamageKinds();

// The intact file's pages the copy does not hold as they were (missing bytes count
// as changed); page numbers of the intact file.
std::vector<bool> DamagedPages(const std::vector<uint8_t>& intact, const DamagedCopy& copy, size_t shift);

// Intact rows the damage leaves readable: those none of whose pages it changed, or
// for the kinds that move pages, those that survive the moves.
size_t RowsTheDamageLeaves(const DamageKind& kind, const std::vector<IntactTable>& intact, const std::vector<uint8_t>& intactBytes,
                 const DamagedCopy& copy);

}  // namespace recovery
