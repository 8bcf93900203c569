#include "tests/support/LvalBuilder.h"

#include <stdexcept>

namespace {

void Put24(SyntheticFile& file, int page, size_t at, uint32_t v) {
  file.Put16(page, at, static_cast<uint16_t>(v));
  file.Put8(page, at + 2, static_cast<uint8_t>(v >> 16));
}

}  // namespace

LvalBuilder::LvalBuilder(SyntheticFile& file) : m_file(file), m_pageSize(file.pageSize()) {}

std::vector<uint8_t> LvalBuilder::Header(uint16_t length, uint16_t flags, uint8_t row, uint32_t page) {
  return {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(flags),
          static_cast<uint8_t>(flags >> 8), row, static_cast<uint8_t>(page), static_cast<uint8_t>(page >> 8),
          static_cast<uint8_t>(page >> 16), 0, 0, 0, 0};
}

std::vector<uint8_t> LvalBuilder::Inline(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out = Header(static_cast<uint16_t>(bytes.size()), 0x8000, 0, 0);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

std::vector<uint8_t> LvalBuilder::Utf16(std::u16string_view text) {
  std::vector<uint8_t> out;
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}

std::vector<uint8_t> LvalBuilder::Pattern(size_t count, uint8_t seed) {
  std::vector<uint8_t> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(seed + i);
  return out;
}

unsigned LvalBuilder::rowDirectory() const { return m_pageSize == 4096 ? 14 : 10; }
unsigned LvalBuilder::nextPageField() const { return fullChainRow() + 1; }
unsigned LvalBuilder::fullChainRow() const { return m_pageSize == 4096 ? 20 : 12; }
size_t LvalBuilder::fullChainData() const { return m_pageSize - fullChainRow() - 4; }

int LvalBuilder::AddRowsPage(const std::vector<std::vector<uint8_t>>& rows) {
  int page = m_file.AddPage(1);
  m_file.PutBytes(page, 4, {'L', 'V', 'A', 'L'});
  m_file.Put16(page, rowDirectory() - 2, static_cast<uint16_t>(rows.size()));
  size_t end = m_pageSize;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].size() > end - (rowDirectory() + 2 * rows.size())) throw std::length_error("rows do not fit");
    size_t start = end - rows[r].size();
    m_file.PutBytes(page, start, rows[r]);
    m_file.Put16(page, rowDirectory() + 2 * r, static_cast<uint16_t>(start));
    end = start;
  }
  return page;
}

int LvalBuilder::AddChainPage(const std::vector<uint8_t>& data, int next) {
  if (data.size() > fullChainData()) throw std::length_error("chain data does not fit");
  std::vector<uint8_t> row(4, 0);
  row.insert(row.end(), data.begin(), data.end());
  int page = AddRowsPage({row});
  Link(page, next);
  return page;
}

int LvalBuilder::AddChain(const std::vector<std::vector<uint8_t>>& pieces) {
  // Pages are numbered in the order they are added, so each one knows its successor.
  int first = m_file.pageCount();
  for (size_t i = 0; i < pieces.size(); ++i) {
    int next = i + 1 < pieces.size() ? first + static_cast<int>(i) + 1 : 0;
    AddChainPage(pieces[i], next);
  }
  return first;
}

void LvalBuilder::Link(int page, int next) {
  size_t rowStart = m_file.Page(page)[rowDirectory()] | (m_file.Page(page)[rowDirectory() + 1] << 8);
  Put24(m_file, page, rowStart + 1, static_cast<uint32_t>(next));
  Put24(m_file, page, nextPageField(), static_cast<uint32_t>(next));
}

void LvalBuilder::SetRowEntry(int page, int row, uint16_t entry) {
  m_file.Put16(page, rowDirectory() + 2 * static_cast<size_t>(row), entry);
}
