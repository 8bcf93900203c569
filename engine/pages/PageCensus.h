#pragma once
// What the page scan learnt of the file besides the page-owner and definition lists:
// whether its pages are encoded, the type byte of every page it read, whether any
// of them was an Access page at all, and which pages after page 0 carry the
// signature of a header page.
#include <cstdint>
#include <vector>

#include "engine/pages/PageEncoding.h"
#include "platform/core/ByteView.h"

class PageCensus {
 public:
  // Forgets the previous scan; the encoding is decided again.
  void Start(uint64_t pageCount);
  // The page as the scan read it (decoded where the file's pages are encoded).
  void Record(uint64_t page, ByteView bytes);
  // A page after page 0 whose bytes as stored begin as a file header does.
  void RecordHeaderPage(uint64_t page) { m_headerPages.push_back(page); }
  // The scan looked at every page (it was not stopped).
  void Finish() { m_finished = true; }
  // Pages first to end - 1 are not this file's: they read as no page at all.
  void SetApart(uint64_t first, uint64_t end);

  // The type byte of a page the scan read; 0 for any other page.
  uint8_t TypeOf(uint64_t page) const { return page < m_types.size() ? m_types[page] : 0; }
  // A whole scan found no data, definition or long-value page.
  bool FoundNoAccessPage() const { return m_finished && m_accessPages == 0; }
  // Which scan of the engine this is, 0 before the first: what is learnt of the
  // pages belongs to one scan.
  uint64_t ScanNumber() const { return m_scans; }
  // The pages recorded as header pages, ascending.
  const std::vector<uint64_t>& HeaderPages() const { return m_headerPages; }

  PageEncoding encoding = PageEncoding::Undecided;

 private:
  std::vector<uint8_t> m_types;
  std::vector<uint64_t> m_headerPages;
  uint64_t m_accessPages = 0;
  bool m_finished = false;
  uint64_t m_scans = 0;
};
