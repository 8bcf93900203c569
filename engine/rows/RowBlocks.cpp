#include "engine/rows/RowBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A block waiting for the next row is poisoned, so that a row used after it was
// given back still shows up under AddressSanitizer.
#define TR_POISON(start, size) ASAN_POISON_MEMORY_REGION(start, size)
#define TR_UNPOISON(start, size) ASAN_UNPOISON_MEMORY_REGION(start, size)
#else
#define TR_POISON(start, size) ((void)(start), (void)(size))
#define TR_UNPOISON(start, size) ((void)(start), (void)(size))
#endif

namespace {

// Blocks are made at least this large, so that one block serves most rows.
constexpr size_t kSmallestBlock = 1024;

}  // namespace

RowBlocks::~RowBlocks() {
  for (const Block& block : m_live) std::free(block.start);
  TR_UNPOISON(m_spare.start, m_spare.size);
  std::free(m_spare.start);
}

RowBlocks::Row RowBlocks::Allocate(size_t values, size_t roomBytes) {
  const size_t arrayBytes = values * sizeof(MdbFieldValue);
  const size_t size = arrayBytes + roomBytes;
  Block block = m_spare;
  if (block.size >= size) {
    TR_UNPOISON(block.start, block.size);
    m_spare = {};
  } else {
    block.size = std::max(size, kSmallestBlock);
    block.start = static_cast<uint8_t*>(std::malloc(block.size));
    if (!block.start) return {};
  }
  m_live.push_back(block);
  std::memset(block.start, 0, arrayBytes);
  return {reinterpret_cast<MdbFieldValue*>(block.start), block.start + arrayBytes, block.start + block.size};
}

bool RowBlocks::Release(const void* pointer) {
  const auto p = reinterpret_cast<uintptr_t>(pointer);
  // The newest rows are the ones given back first.
  for (size_t i = m_live.size(); i-- > 0;) {
    const Block block = m_live[i];
    const auto start = reinterpret_cast<uintptr_t>(block.start);
    if (p < start || p - start >= block.size) continue;
    if (p == start) {
      m_live[i] = m_live.back();
      m_live.pop_back();
      Keep(block);
    }
    return true;
  }
  return false;
}

void RowBlocks::Keep(Block block) {
  if (block.size < m_spare.size) {
    std::free(block.start);
    return;
  }
  TR_UNPOISON(m_spare.start, m_spare.size);
  std::free(m_spare.start);
  m_spare = block;
  TR_POISON(m_spare.start, m_spare.size);
}
