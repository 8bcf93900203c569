#include "tests/support/SyntheticFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/pages/PageReader.h"

SyntheticFile SyntheticFile::Jet4() { return SyntheticFile(4096, 1); }
SyntheticFile SyntheticFile::Jet3() { return SyntheticFile(2048, 0); }

SyntheticFile::SyntheticFile(unsigned pageSize, uint8_t version) : m_pageSize(pageSize) {
  int header = AddPage();
  const char* name = version == 0 || version == 1 ? "Standard Jet DB" : "Standard ACE DB";
  std::vector<uint8_t>& p = Page(header);
  p[0] = 0;
  std::memcpy(p.data() + 4, name, 15);
  p[0x14] = version;
  Put16(header, 24, 0x6EB5);
  SetStoredKey(PageKeyMask1);  // real key 0: pages in clear, as in every intact test file
}

int SyntheticFile::AddPage() {
  m_pages.emplace_back(m_pageSize, 0);
  return static_cast<int>(m_pages.size()) - 1;
}

int SyntheticFile::AddPage(uint8_t type) {
  int n = AddPage();
  m_pages[n][0] = type;
  return n;
}

std::vector<uint8_t>& SyntheticFile::Page(int n) {
  if (n < 0 || n >= pageCount()) throw std::out_of_range("no such page");
  return m_pages[n];
}

void SyntheticFile::Put8(int page, size_t at, uint8_t v) { Page(page).at(at) = v; }

void SyntheticFile::Put16(int page, size_t at, uint16_t v) {
  Put8(page, at, static_cast<uint8_t>(v));
  Put8(page, at + 1, static_cast<uint8_t>(v >> 8));
}

void SyntheticFile::Put32(int page, size_t at, uint32_t v) {
  Put16(page, at, static_cast<uint16_t>(v));
  Put16(page, at + 2, static_cast<uint16_t>(v >> 16));
}

void SyntheticFile::PutBytes(int page, size_t at, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) Put8(page, at + i, bytes[i]);
}

void SyntheticFile::SetStoredKey(uint32_t storedKey) { Put32(0, 0x3E, storedKey); }

void SyntheticFile::EncodePages(uint32_t realKey) {
  for (int n = 1; n < pageCount(); ++n) CryptPage(m_pages[n].data(), m_pageSize, realKey, n);
  SetStoredKey(realKey ^ PageKeyMask1);
}

std::vector<uint8_t> SyntheticFile::Bytes() const {
  std::vector<uint8_t> out;
  out.reserve(m_pages.size() * m_pageSize);
  for (const auto& p : m_pages) out.insert(out.end(), p.begin(), p.end());
  return out;
}

void SyntheticFile::Write(const std::filesystem::path& path, const std::vector<uint8_t>& prefix,
                          const std::vector<uint8_t>& suffix) const {
  std::vector<uint8_t> all = prefix;
  std::vector<uint8_t> body = Bytes();
  all.insert(all.end(), body.begin(), body.end());
  all.insert(all.end(), suffix.begin(), suffix.end());
  WriteWholeFile(path, all);
}

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}
