#pragma once
// What the engine's page buffer holds after a page read: which page, read from where
// and whether it was decoded with which key. A read of the same page the same way
// keeps the bytes already there instead of reading them again.
#include <cstdint>

struct BufferedPage {
  int page = 0;          // 0: the buffer holds nothing a read can keep
  int64_t offset = 0;    // where in the file the page was read
  uint32_t storedKey = 0;
  bool decoded = false;  // read with the file's pages taken as encoded

  bool operator==(const BufferedPage&) const = default;
  // A read into the buffer that did not finish, or anything else that writes the
  // buffer, must forget what it held.
  void Forget() { page = 0; }
};
