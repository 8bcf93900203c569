#include "engine/rows/KeyHashSet.h"

namespace {

constexpr size_t kFirstSlots = 1024;

// Spreads a hash over the table's slots (the finaliser of splitmix64).
uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

bool KeyHashSet::Insert(uint64_t hash) {
  if (hash == 0) hash = 1;
  // At most half full, so that a look-up ends after a few slots.
  if (2 * (m_count + 1) > m_slots.size()) Grow();
  const size_t slot = SlotOf(hash);
  if (m_slots[slot] == hash) return false;
  m_slots[slot] = hash;
  ++m_count;
  return true;
}

bool KeyHashSet::Contains(uint64_t hash) const {
  if (hash == 0) hash = 1;
  return !m_slots.empty() && m_slots[SlotOf(hash)] == hash;
}

size_t KeyHashSet::SlotOf(uint64_t hash) const {
  const size_t mask = m_slots.size() - 1;
  size_t i = Mix(hash) & mask;
  while (m_slots[i] != 0 && m_slots[i] != hash) i = (i + 1) & mask;
  return i;
}

void KeyHashSet::Grow() {
  std::vector<uint64_t> old;
  old.swap(m_slots);
  m_slots.assign(old.empty() ? kFirstSlots : 2 * old.size(), 0);
  const size_t mask = m_slots.size() - 1;
  for (uint64_t hash : old) {
    if (hash == 0) continue;
    size_t i = Mix(hash) & mask;
    while (m_slots[i] != 0) i = (i + 1) & mask;
    m_slots[i] = hash;
  }
}

// FNV-1a over the value's length and bytes.
void KeyHasher::Add(ByteView value) {
  auto mixIn = [this](uint8_t byte) {
    m_state ^= byte;
    m_state *= 0x100000001B3ull;
  };
  const uint64_t length = value.size();
  for (unsigned shift = 0; shift < 64; shift += 8) mixIn(static_cast<uint8_t>(length >> shift));
  for (uint8_t byte : value.bytes()) mixIn(byte);
}

uint64_t KeyHasher::Hash() const { return Mix(m_state); }
