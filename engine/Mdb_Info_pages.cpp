// Opening the file and reading pages.
#include <climits>

#include "engine/Mdb_Info.h"
#include "engine/PageReader.h"
#include "engine/SharedFile.h"
#include "platform/core/CException.h"

bool Mdb_Info::OpenDatabaseFile(std::u16string path) { return OpenDatabaseFileShared(*this, path); }

bool Mdb_Info::ReadPage(int page) {
  // Negative numbers compare as huge unsigned values and are refused here too.
  if (static_cast<uint64_t>(static_cast<int64_t>(page)) > m_nPageCount) return false;
  if (page <= 0) return false;
  // A file read with a shifted base is never decoded.
  bool decode = m_nPageBase == 0;
  int64_t offset = static_cast<int64_t>(page) * kPageSize + m_nPageBase;
  if (offset > INT32_MAX) return false;
  try {
    ReadAndDecodePage(m_dbFile, m_pPageBuf, kPageSize, offset, page, m_dwPageKey, decode);
  } catch (const CException&) {
    return false;
  }
  return true;
}
