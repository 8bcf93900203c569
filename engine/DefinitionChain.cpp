#include "engine/DefinitionChain.h"

#include <climits>
#include <new>
#include <unordered_set>

#include "engine/MdbParent.h"
#include "platform/core/ByteView.h"

namespace {
constexpr size_t kNextPageOffset = 4;
constexpr size_t kPageHeadSize = 8;
}  // namespace

bool ReadDefinitionChain(MdbParent& engine, unsigned pageSize, int firstPage, std::vector<uint8_t>& definition) {
  definition.clear();
  if (!engine.ReadPage(firstPage)) return false;
  const uint8_t* buffer = engine.m_pPageBuf;
  const ByteView page(buffer, pageSize);
  try {
    definition.assign(buffer, buffer + pageSize);
    std::unordered_set<uint32_t> nextPagesSeen;  // the first page is not in it
    for (uint32_t next = page.u32or(kNextPageOffset, 0); next != 0;) {
      if (next > INT_MAX || !engine.ReadPage(static_cast<int>(next))) break;
      const uint32_t after = page.u32or(kNextPageOffset, 0);
      if (!nextPagesSeen.insert(after).second) break;
      definition.insert(definition.end(), buffer + kPageHeadSize, buffer + pageSize);
      next = after;
    }
  } catch (const std::bad_alloc&) {
    std::vector<uint8_t>().swap(definition);
    return false;
  }
  return true;
}
