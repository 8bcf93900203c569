#include "engine/PageReader.h"

#include <cstring>

#include "engine/Rc4.h"

namespace {

bool IsDataOrDefinition(uint8_t type) { return type == 1 || type == 2; }

void Fill(CFile& file, uint8_t* buffer, unsigned pageSize, int64_t offset) {
  std::memset(buffer, 0, pageSize);
  file.ReadAt(static_cast<uint64_t>(offset), buffer, pageSize);  // a short read leaves zeros
}

}  // namespace

bool PagesAreEncoded(uint32_t storedKey) { return storedKey != 0 && (storedKey ^ PageKeyMask1) != 0; }

void CryptPage(uint8_t* buffer, unsigned pageSize, uint32_t key, int page) {
  uint32_t k = key ^ static_cast<uint32_t>(page);
  uint8_t rc4Key[4] = {static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8), static_cast<uint8_t>(k >> 16),
                       static_cast<uint8_t>(k >> 24)};
  Rc4State state;
  Rc4KeySchedule(state, 4, rc4Key);
  Rc4Crypt(state, static_cast<int>(pageSize), buffer);
}

void ReadAndDecodePage(CFile& file, uint8_t* buffer, unsigned pageSize, int64_t offset, int page,
                       uint32_t storedKey, bool decode) {
  Fill(file, buffer, pageSize, offset);
  if (!decode || !PagesAreEncoded(storedKey)) return;

  uint32_t realKey = storedKey ^ PageKeyMask1;
  uint8_t storedType = buffer[0];
  CryptPage(buffer, pageSize, realKey, page);
  if (IsDataOrDefinition(buffer[0])) return;

  // The page did not decode to a page we read; the stored bytes are read again
  // rather than decoding decoded bytes.
  Fill(file, buffer, pageSize, offset);
  if (IsDataOrDefinition(storedType)) return;  // written in clear
  CryptPage(buffer, pageSize, realKey ^ PageKeyMask2, page);
}
