// Opening the file and reading pages.
#include <climits>

#include "engine/PageReader.h"
#include "engine/SharedFile.h"
#include "engine/jet3/Mdb3_Info.h"
#include "platform/core/CException.h"

bool Mdb3_Info::OpenDatabaseFile(std::u16string path) { return OpenDatabaseFileShared(*this, path); }

bool Mdb3_Info::ReadPage(int page) {
  if (static_cast<uint64_t>(static_cast<int64_t>(page)) > m_nPageCount) return false;
  if (page <= 0) return false;
  // Jet 3 pages are never shifted; the base is dropped and the key kept.
  m_nPageBase = 0;
  int64_t offset = static_cast<int64_t>(page) * kPageSize;
  if (offset > INT32_MAX) return false;
  try {
    ReadAndDecodePage(m_dbFile, m_pPageBuf, kPageSize, offset, page, m_dwPageKey, true);
  } catch (const CException&) {
    return false;
  }
  return true;
}
