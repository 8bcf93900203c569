#pragma once
// A table definition spread over a chain of table-definition pages.
#include <cstdint>
#include <vector>

class MdbParent;

// Where a definition chain ended before its last page said so.
struct ChainBreak {
  enum Reason {
    None,           // the chain ended where its last page said
    Unreadable,     // the next page cannot be read or lies partly past the end of the file
    NotDefinition,  // the next page is no longer a table-definition page
    Loop,           // the next page was joined before
  };
  Reason reason = None;
  int64_t page = 0;  // the next page the chain named
};

// Joins the chain that starts at firstPage into one buffer: the first page whole,
// then bytes 8 onwards of each further page, in chain order. The chain ends at a page
// that cannot be read, lies partly past the end of the file or is no longer a
// definition page (its bytes are not joined), and at a next-page number met before
// (a chain that leads back to its start holds that page twice). False when the first
// page cannot be read or the buffer cannot be had.
bool ReadDefinitionChain(MdbParent& engine, unsigned pageSize, int firstPage, std::vector<uint8_t>& definition,
                         ChainBreak* broken = nullptr);

// Tells the user, once, what a definition that could not be read whole has lost:
// the columns read and the index section, or the columns beyond those read.
void TellDefinitionDamage(MdbParent& engine, int tdefPage, const ChainBreak& broken, bool columnsWhole);
