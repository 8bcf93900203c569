#pragma once
// A table definition spread over a chain of table-definition pages.
#include <cstdint>
#include <vector>

class MdbParent;

// Joins the chain that starts at firstPage into one buffer: the first page whole,
// then bytes 8 onwards of each further page, in chain order. A page that cannot be
// read ends the chain, and so does a next-page number met before (a chain that
// leads back to its start holds that page twice). False when the first page
// cannot be read or the buffer cannot be had.
bool ReadDefinitionChain(MdbParent& engine, unsigned pageSize, int firstPage, std::vector<uint8_t>& definition);
