#pragma once
// Builds small Access files in memory for tests: an intact Jet 3 or Jet 4 header
// page, then pages of any content, optionally encoded with a page key the way the
// database engine encodes them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class SyntheticFile {
 public:
  static SyntheticFile Jet4();  // 4096-byte pages, version byte 1
  static SyntheticFile Jet3();  // 2048-byte pages, version byte 0

  explicit SyntheticFile(unsigned pageSize, uint8_t version);

  unsigned pageSize() const { return m_pageSize; }
  int pageCount() const { return static_cast<int>(m_pages.size()); }

  // Appends a zeroed page and returns its number.
  int AddPage();
  // Appends a page that starts with the given type byte.
  int AddPage(uint8_t type);
  std::vector<uint8_t>& Page(int n);

  // Little-endian writers into a page.
  void Put8(int page, size_t at, uint8_t v);
  void Put16(int page, size_t at, uint16_t v);
  void Put32(int page, size_t at, uint32_t v);
  void PutBytes(int page, size_t at, const std::vector<uint8_t>& bytes);

  // The stored key at 0x3E as the header keeps it (real key XOR 0x4EBC8AFB).
  void SetStoredKey(uint32_t storedKey);
  // Encodes every page but the header with the real key and stores the key.
  void EncodePages(uint32_t realKey);

  // The whole file; extra bytes can go in front or behind.
  std::vector<uint8_t> Bytes() const;
  void Write(const std::filesystem::path& path, const std::vector<uint8_t>& prefix = {},
             const std::vector<uint8_t>& suffix = {}) const;

 private:
  unsigned m_pageSize;
  std::vector<std::vector<uint8_t>> m_pages;
};

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
