#pragma once
// The keys of a table's live rows, each kept as a 64-bit hash in one flat table: a
// million keys cost 16 MB at most, where a set of the keys' bytes would cost many
// times that. Two different keys share a hash about once in 10^19 pairs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/ByteView.h"

class KeyHashSet {
 public:
  // Adds a key's hash; false when it was there already.
  bool Insert(uint64_t hash);
  bool Contains(uint64_t hash) const;
  size_t size() const { return m_count; }

 private:
  void Grow();
  // The slot holding the hash, or the free slot where it belongs.
  size_t SlotOf(uint64_t hash) const;

  std::vector<uint64_t> m_slots;  // 0 marks a free slot; a hash of 0 is kept as 1
  size_t m_count = 0;
};

// Builds the hash of a key column by column: each value's bytes with its length, so
// that values cut differently never hash alike.
class KeyHasher {
 public:
  void Add(ByteView value);
  uint64_t Hash() const;

 private:
  uint64_t m_state = 0xCBF29CE484222325ull;
};
