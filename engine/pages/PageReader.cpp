#include "engine/pages/PageReader.h"

#include <climits>
#include <cstring>

#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/pages/Rc4.h"
#include "platform/core/CException.h"

namespace {

// The page's bytes, zeros past the end of the file; how many the file gave.
unsigned Fill(const CFile& file, uint8_t* buffer, unsigned pageSize, int64_t offset) {
  const unsigned read = file.ReadAt(static_cast<uint64_t>(offset), buffer, pageSize);
  if (read < pageSize) std::memset(buffer + read, 0, pageSize - read);
  return read;
}

bool ShouldDecode(const MdbParent& engine, bool decodeUndecided) {
  switch (engine.m_pageCensus.encoding) {
    case PageEncoding::Clear: return false;
    case PageEncoding::Encoded: return true;
    case PageEncoding::Undecided: break;
  }
  return decodeUndecided;
}

}  // namespace

bool PagesAreEncoded(uint32_t storedKey) { return storedKey != 0 && (storedKey ^ PageKeyMask1) != 0; }

bool IsDataOrDefinitionPage(uint8_t type) { return type == jet::kDataPage || type == jet::kDefinitionPage; }

void CryptPage(uint8_t* buffer, unsigned pageSize, uint32_t key, int page) {
  uint32_t k = key ^ static_cast<uint32_t>(page);
  uint8_t rc4Key[4] = {static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8), static_cast<uint8_t>(k >> 16),
                       static_cast<uint8_t>(k >> 24)};
  Rc4State state;
  Rc4KeySchedule(state, 4, rc4Key);
  Rc4Crypt(state, static_cast<int>(pageSize), buffer);
}

unsigned ReadAndDecodePage(const CFile& file, uint8_t* buffer, unsigned pageSize, int64_t offset, int page,
                           uint32_t storedKey, bool decode) {
  const unsigned read = Fill(file, buffer, pageSize, offset);
  if (!decode || !PagesAreEncoded(storedKey)) return read;

  uint32_t realKey = storedKey ^ PageKeyMask1;
  uint8_t storedType = buffer[jet::kPageTypeAt];
  CryptPage(buffer, pageSize, realKey, page);
  if (IsDataOrDefinitionPage(buffer[jet::kPageTypeAt])) return read;

  // The page did not decode to a page we read; the stored bytes are read again
  // rather than decoding decoded bytes.
  const unsigned again = Fill(file, buffer, pageSize, offset);
  if (IsDataOrDefinitionPage(storedType)) return again;  // written in clear
  CryptPage(buffer, pageSize, realKey ^ PageKeyMask2, page);
  return again;
}

bool ReadEnginePage(MdbParent& engine, unsigned pageSize, int page, bool decodeUndecided) {
  // Negative numbers compare as huge unsigned values and are refused here too.
  if (static_cast<uint64_t>(static_cast<int64_t>(page)) > engine.m_nPageCount) return false;
  if (page <= 0) return false;
  const int64_t offset = static_cast<int64_t>(page) * pageSize + engine.m_nPageBase;
  if (offset > INT32_MAX) return false;
  const BufferedPage wanted{page, offset, engine.m_dwPageKey, ShouldDecode(engine, decodeUndecided)};
  if (engine.m_bufferedPage == wanted && engine.m_dbFile.IsOpen()) return true;
  engine.m_bufferedPage.Forget();
  try {
    const unsigned read = ReadAndDecodePage(engine.m_dbFile, engine.m_pPageBuf, pageSize, offset, page,
                                            wanted.storedKey, wanted.decoded);
    // A page that lay whole in the file the scan measured and comes back short was
    // cut off since: its zeros are no page.
    if (read < pageSize && PageLiesWhole(engine, pageSize, page)) return false;
  } catch (const CException&) {
    return false;
  }
  engine.m_bufferedPage = wanted;
  return true;
}

bool PageLiesWhole(const MdbParent& engine, unsigned pageSize, int64_t page) {
  if (page < 0) return false;
  const uint64_t end = (static_cast<uint64_t>(page) + 1) * pageSize + static_cast<uint64_t>(engine.m_nPageBase);
  return end <= engine.m_nFileLength;
}
