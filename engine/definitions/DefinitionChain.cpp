#include "engine/definitions/DefinitionChain.h"

#include <climits>
#include <new>
#include <unordered_set>

#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/pages/PageReader.h"
#include "platform/core/ByteView.h"
#include "platform/core/WideText.h"

namespace {

constexpr char16_t kBreaksOff[] = u"Table definition at page %lld breaks off at page %lld, which %s: %s";
constexpr char16_t kUnreadable[] = u"cannot be read or lies past the end of the file";
constexpr char16_t kNotDefinition[] = u"is no longer a definition page";
constexpr char16_t kLoop[] = u"was read before";
constexpr char16_t kIndexesLost[] = u"its columns were read whole, its indexes are lost.";
constexpr char16_t kColumnsLost[] = u"not all of its columns could be read.";

}  // namespace

bool ReadDefinitionChain(MdbParent& engine, unsigned pageSize, int firstPage, std::vector<uint8_t>& definition,
                         ChainBreak* broken) {
  definition.clear();
  ChainBreak end;
  if (!engine.ReadPage(firstPage)) return false;
  const uint8_t* buffer = engine.m_pPageBuf;
  const ByteView page(buffer, pageSize);
  try {
    definition.assign(buffer, buffer + pageSize);
    std::unordered_set<uint32_t> nextPagesSeen;  // the first page is not in it
    for (uint32_t next = page.u32or(jet::kNextDefinitionPageAt, 0); next != 0;) {
      end.page = next;
      if (next > INT_MAX || !PageLiesWhole(engine, pageSize, next) || !engine.ReadPage(static_cast<int>(next))) {
        end.reason = ChainBreak::Unreadable;
        break;
      }
      if (page.u8or(jet::kPageTypeAt, 0) != jet::kDefinitionPage) {
        end.reason = ChainBreak::NotDefinition;
        break;
      }
      const uint32_t after = page.u32or(jet::kNextDefinitionPageAt, 0);
      if (!nextPagesSeen.insert(after).second) {
        end.reason = ChainBreak::Loop;
        end.page = after;
        break;
      }
      definition.insert(definition.end(), buffer + jet::kDefinitionPageHead, buffer + pageSize);
      next = after;
    }
  } catch (const std::bad_alloc&) {
    std::vector<uint8_t>().swap(definition);
    return false;
  }
  if (end.reason == ChainBreak::None) end.page = 0;
  if (broken) *broken = end;
  return true;
}

void TellDefinitionDamage(MdbParent& engine, int tdefPage, const ChainBreak& broken, bool columnsWhole) {
  const char16_t* why = broken.reason == ChainBreak::Unreadable      ? kUnreadable
                        : broken.reason == ChainBreak::NotDefinition ? kNotDefinition
                                                                     : kLoop;
  if (broken.reason == ChainBreak::None) return;
  engine.m_damageLog.Tell(engine, text::Format(kBreaksOff, static_cast<int64_t>(tdefPage), broken.page, why,
                                               columnsWhole ? kIndexesLost : kColumnsLost));
}
