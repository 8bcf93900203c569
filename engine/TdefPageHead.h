#pragma once
#include <cstdint>

#pragma pack(push, 1)
// The first 8 bytes of every table-definition page.
struct TdefPageHead {
  uint32_t typeWord;  // first byte: the page type
  uint32_t nextPage;  // next page of the definition chain; 0 ends it
};
#pragma pack(pop)
static_assert(sizeof(TdefPageHead) == 8);
