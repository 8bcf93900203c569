#pragma once
// Whether the pages of a file are stored encoded, decided once per file from the
// pages themselves: the stored key is one more header field that damage changes,
// and a key that is not the file's turns clear pages into cipher output.
#include <cstdint>

class CFile;

enum class PageEncoding {
  Undecided,  // no scan yet: each read follows the stored key as the page reader does
  Clear,
  Encoded,
};

// Where a file's pages lie: page n at n × pageSize + base, pageCount of them.
struct PagePlacement {
  unsigned pageSize;
  int64_t base;
  uint64_t pageCount;
};

// Clear when the stored key names no encoding; otherwise Encoded only when more of
// the file's pages read as data or definition pages decoded than as stored (the
// catalog's definition at page 2 counts most).
PageEncoding DecidePageEncoding(const CFile& file, const PagePlacement& pages, uint32_t storedKey);
