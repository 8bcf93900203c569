#include "engine/logs/ShortenedFileLog.h"

#include <string>
#include <vector>

#include "engine/MdbParent.h"
#include "engine/logs/ListedTableName.h"
#include "platform/core/CException.h"
#include "platform/core/WideText.h"

namespace {

constexpr char16_t kEndedEarly[] =
    u"The file ended early, at page %lld, while Table \" %s \" was read: %lld of its pages could not be read.";

}  // namespace

void ShortenedFileLog::WalkEnded(MdbParent& engine, unsigned pageSize) const {
  if (m_bCounting || pageSize == 0) return;
  uint64_t length = 0;
  try {
    length = engine.m_dbFile.GetLength();
  } catch (const CException&) {
    return;  // no file: nothing was read from it
  }
  if (length >= engine.m_nFileLength) return;
  // The first page the file no longer holds whole, and the table's pages from there.
  const auto base = static_cast<uint64_t>(engine.m_nPageBase);
  const uint64_t firstLost = length <= base ? 0 : (length - base) / pageSize;
  const std::vector<int>& owners = engine.m_vecPageOwner;
  int64_t lost = 0;
  for (uint64_t page = firstLost; page < owners.size(); ++page)
    if (owners[page] == engine.m_nWalkTdef) ++lost;
  if (lost == 0) return;
  engine.m_damageLog.TellLoss(engine,
                              text::Format(kEndedEarly, static_cast<int64_t>(firstLost),
                                           ListedTableName(engine, engine.m_nWalkTdef), lost),
                              engine.m_nWalkTdef);
}
