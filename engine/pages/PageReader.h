#pragma once
// Reading and decoding one page: the steps both engines' ReadPage share.
#include <cstdint>

#include "platform/core/CFile.h"

class MdbParent;

// The header stores the page key RC4-encoded; its keystream at 0x3E is this value,
// so stored key XOR PageKeyMask1 is the real key (0 for files whose pages are clear).
constexpr uint32_t PageKeyMask1 = 0x4EBC8AFB;
constexpr uint32_t PageKeyMask2 = 0x6A09E667;

// Whether pages of a file with this stored key are encoded at all.
bool PagesAreEncoded(uint32_t storedKey);

// Whether a page's type byte is that of a data or a definition page: the pages a
// decoding is judged by.
bool IsDataOrDefinitionPage(uint8_t type);

// Reads pageSize bytes at offset into buffer (zero-filled past the end of the file)
// and decodes them when decode is set: first with the real key; a result that is not
// a data or definition page falls back to the page as stored when that one is, and
// otherwise to the second mask. Gives how many bytes the file held; throws what the
// file throws.
unsigned ReadAndDecodePage(const CFile& file, uint8_t* buffer, unsigned pageSize, int64_t offset, int page,
                           uint32_t storedKey, bool decode);

// Encodes or decodes one page in place the way the database engine does (RC4 with
// the key real key XOR page number): the same operation both ways.
void CryptPage(uint8_t* buffer, unsigned pageSize, uint32_t key, int page);

// ReadPage of both engines: pages 1 to m_nPageCount, each at page × pageSize +
// m_nPageBase and below 2 GiB, into the page buffer; decoded when the scan found the
// file's pages encoded. Before a scan has decided, `decodeUndecided` says whether the
// stored key is followed. False for a refused page number, a failed read, or a page
// that lay whole in the file when it was scanned and has been cut off since. A page
// the buffer holds already, from the same place and decoded the same way, is kept.
bool ReadEnginePage(MdbParent& engine, unsigned pageSize, int page, bool decodeUndecided);

// Whether all bytes of the page lie inside the file.
bool PageLiesWhole(const MdbParent& engine, unsigned pageSize, int64_t page);
