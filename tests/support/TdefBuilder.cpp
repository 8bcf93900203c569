#include "tests/support/TdefBuilder.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

constexpr uint32_t kMapEnd = 0xFFFF;

void Put8(std::vector<uint8_t>& out, size_t at, uint8_t v) {
  if (out.size() < at + 1) out.resize(at + 1, 0);
  out[at] = v;
}
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  Put8(out, at, static_cast<uint8_t>(v));
  Put8(out, at + 1, static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  Put16(out, at, static_cast<uint16_t>(v));
  Put16(out, at + 2, static_cast<uint16_t>(v >> 16));
}
void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

struct DataPageLayout {
  size_t rowCount;
  size_t rowTable;
};
DataPageLayout LayoutOf(const SyntheticFile& file) {
  return file.pageSize() == 4096 ? DataPageLayout{12, 14} : DataPageLayout{8, 10};
}

}  // namespace

TdefBuilder TdefBuilder::Jet4() { return TdefBuilder(4096); }
TdefBuilder TdefBuilder::Jet3() { return TdefBuilder(2048); }

TdefBuilder& TdefBuilder::AddColumn(Column column) {
  m_columns.push_back(std::move(column));
  return *this;
}
TdefBuilder& TdefBuilder::AddRealIndex(std::vector<uint16_t> columns) {
  if (columns.size() > 10) throw std::invalid_argument("a real index maps at most 10 columns");
  m_realIndexes.push_back(std::move(columns));
  return *this;
}
TdefBuilder& TdefBuilder::AddLogicalIndex(LogicalIndex index) {
  m_logicalIndexes.push_back(std::move(index));
  return *this;
}
TdefBuilder& TdefBuilder::SetRowCount(uint32_t rows) { m_rowCount = rows; return *this; }
TdefBuilder& TdefBuilder::SetOwnedPagesMap(uint32_t field) { m_ownedPagesMap = field; return *this; }
TdefBuilder& TdefBuilder::SetColumnCount(uint16_t count) { m_columnCount = count; return *this; }
TdefBuilder& TdefBuilder::SetRealIndexCount(uint32_t count) { m_realIndexCount = count; return *this; }
TdefBuilder& TdefBuilder::SetLogicalIndexCount(uint32_t count) { m_logicalIndexCount = count; return *this; }
TdefBuilder& TdefBuilder::SetRealIndexMarker(uint32_t marker) { m_realIndexMarker = marker; return *this; }

std::vector<uint8_t> TdefBuilder::NameEntry(const std::u16string& name) const {
  std::vector<uint8_t> entry;
  if (jet4()) {
    Put16(entry, 0, static_cast<uint16_t>(name.size() * 2));
    for (char16_t c : name) {
      entry.push_back(static_cast<uint8_t>(c));
      entry.push_back(static_cast<uint8_t>(c >> 8));
    }
  } else {
    entry.push_back(static_cast<uint8_t>(name.size()));
    for (char16_t c : name) entry.push_back(static_cast<uint8_t>(c));  // single-byte text
  }
  return entry;
}

size_t TdefBuilder::DescriptorStart() const {
  size_t slots = m_realIndexes.size();
  return jet4() ? 63 + 12 * slots : 43 + 8 * slots;
}

std::vector<uint8_t> TdefBuilder::Bytes() const {
  const uint16_t columnCount = m_columnCount.value_or(static_cast<uint16_t>(m_columns.size()));
  const uint32_t realCount = m_realIndexCount.value_or(static_cast<uint32_t>(m_realIndexes.size()));
  const uint32_t logicalCount = m_logicalIndexCount.value_or(static_cast<uint32_t>(m_logicalIndexes.size()));

  std::vector<uint8_t> out;
  Put8(out, 0, 2);
  Put8(out, 1, 1);
  if (jet4()) {
    Put32(out, 16, m_rowCount);
    Put8(out, 40, 0x4E);
    Put16(out, 41, columnCount);
    Put16(out, 45, columnCount);
    Put32(out, 47, logicalCount);
    Put32(out, 51, realCount);
    Put32(out, 55, m_ownedPagesMap);
  } else {
    Put32(out, 12, m_rowCount);
    Put8(out, 20, 0x4E);
    Put16(out, 21, columnCount);
    Put16(out, 25, columnCount);
    Put32(out, 27, logicalCount);
    Put32(out, 31, realCount);
    Put32(out, 35, m_ownedPagesMap);
  }
  out.resize(DescriptorStart(), 0);

  for (const Column& c : m_columns) {
    size_t at = out.size();
    if (jet4()) {
      Put8(out, at, c.type);
      Put16(out, at + 5, c.number);
      Put16(out, at + 7, c.varIndex);
      Put16(out, at + 9, c.orderKey);
      Put8(out, at + 11, c.precision);
      Put8(out, at + 12, c.scale);
      Put8(out, at + 15, c.flags);
      Put8(out, at + 16, c.extraFlags);
      Put16(out, at + 21, c.fixedOffset);
      Put16(out, at + 23, c.length);
    } else {
      Put8(out, at, c.type);
      Put16(out, at + 1, c.number);
      Put16(out, at + 3, c.varIndex);
      Put8(out, at + 13, c.flags);
      Put16(out, at + 14, c.fixedOffset);
      Put16(out, at + 16, c.length);
    }
  }
  for (const Column& c : m_columns) Append(out, c.rawNameEntry ? *c.rawNameEntry : NameEntry(c.name));

  for (const std::vector<uint16_t>& real : m_realIndexes) {
    size_t at = out.size();
    if (jet4()) {
      Put32(out, at, m_realIndexMarker);
      at += 4;
    }
    for (size_t i = 0; i < 10; ++i) {
      Put16(out, at + 3 * i, i < real.size() ? real[i] : kMapEnd);
      Put8(out, at + 3 * i + 2, i < real.size() ? 1 : 0);
    }
    out.resize(at + 30 + (jet4() ? 18 : 9), 0);
  }
  for (const LogicalIndex& logical : m_logicalIndexes) {
    size_t at = out.size();
    if (jet4()) {
      Put32(out, at + 8, static_cast<uint32_t>(logical.realIndex));
      Put8(out, at + 23, logical.flags);
      out.resize(at + 28, 0);
    } else {
      Put32(out, at + 4, static_cast<uint32_t>(logical.realIndex));
      Put8(out, at + 19, logical.flags);
    }
  }
  for (const LogicalIndex& logical : m_logicalIndexes) {
    Append(out, logical.rawNameEntry ? *logical.rawNameEntry : NameEntry(logical.name));
  }
  return out;
}

size_t TdefBuilder::PagesNeeded() const {
  size_t size = Bytes().size();
  if (size <= m_pageSize) return 1;
  size_t perPage = m_pageSize - 8;
  return 1 + (size - m_pageSize + perPage - 1) / perPage;
}

std::vector<int> TdefBuilder::AddTo(SyntheticFile& file) const {
  std::vector<int> pages;
  for (size_t i = 0, n = PagesNeeded(); i < n; ++i) pages.push_back(file.AddPage(2));
  WriteTo(file, pages);
  return pages;
}

void TdefBuilder::WriteTo(SyntheticFile& file, const std::vector<int>& pages) const {
  if (file.pageSize() != m_pageSize) throw std::invalid_argument("definition and file of different generations");
  std::vector<uint8_t> bytes = Bytes();
  if (pages.size() < PagesNeeded()) throw std::invalid_argument("not enough pages for the definition");
  size_t from = 0;
  for (size_t k = 0; k < pages.size(); ++k) {
    std::vector<uint8_t>& page = file.Page(pages[k]);
    std::fill(page.begin(), page.end(), 0);
    size_t into = k == 0 ? 0 : 8;
    size_t take = std::min(bytes.size() - std::min(from, bytes.size()), static_cast<size_t>(m_pageSize) - into);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), take, page.begin() + static_cast<std::ptrdiff_t>(into));
    from += take;
    page[0] = 2;
    page[1] = 1;
    file.Put32(pages[k], 4, k + 1 < pages.size() ? static_cast<uint32_t>(pages[k + 1]) : 0);
  }
}

int TdefBuilder::AddDataPage(SyntheticFile& file, int owner, uint16_t rows) {
  const DataPageLayout layout = LayoutOf(file);
  int page = file.AddPage(1);
  file.Put8(page, 1, 1);
  file.Put32(page, 4, static_cast<uint32_t>(owner));
  file.Put16(page, layout.rowCount, rows);
  for (uint16_t r = 0; r < rows; ++r) file.Put16(page, layout.rowTable + 2 * r, static_cast<uint16_t>(file.pageSize() - 4 * (r + 1)));
  return page;
}

std::vector<uint8_t> TdefBuilder::InlineMapRow(uint32_t firstPage, const std::vector<int>& pages, size_t bitmapBytes) {
  std::vector<uint8_t> row(5 + bitmapBytes, 0);
  Put32(row, 1, firstPage);
  for (int p : pages) {
    if (p < static_cast<int64_t>(firstPage)) continue;
    uint64_t bit = static_cast<uint64_t>(p) - firstPage;
    if (bit / 8 < bitmapBytes) row[5 + bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
  }
  return row;
}

std::vector<uint8_t> TdefBuilder::PagedMapRow(SyntheticFile& file, const std::vector<int>& pages) {
  const size_t pointers = file.pageSize() == 4096 ? 17 : 33;
  const uint64_t perBitmap = static_cast<uint64_t>(file.pageSize() - 4) * 8;
  std::map<uint64_t, int> bitmapPages;  // stretch -> its bitmap page
  for (int p : pages) {
    uint64_t stretch = static_cast<uint64_t>(p) / perBitmap;
    if (stretch >= pointers) throw std::invalid_argument("page beyond what a paged map covers");
    auto [it, added] = bitmapPages.emplace(stretch, 0);
    if (added) {
      it->second = file.AddPage(5);
      file.Put8(it->second, 1, 1);
    }
    uint64_t bit = static_cast<uint64_t>(p) % perBitmap;
    std::vector<uint8_t>& bitmap = file.Page(it->second);
    bitmap[4 + bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
  }
  std::vector<uint8_t> row(1 + 4 * pointers, 0);
  row[0] = 1;
  for (const auto& [stretch, page] : bitmapPages) Put32(row, 1 + 4 * stretch, static_cast<uint32_t>(page));
  return row;
}

int TdefBuilder::AddMapPage(SyntheticFile& file, const std::vector<std::vector<uint8_t>>& rows) {
  const DataPageLayout layout = LayoutOf(file);
  int page = AddDataPage(file, 0, static_cast<uint16_t>(rows.size()));
  size_t end = file.pageSize();
  for (size_t r = 0; r < rows.size(); ++r) {
    end -= rows[r].size();
    file.PutBytes(page, end, rows[r]);
    file.Put16(page, layout.rowTable + 2 * r, static_cast<uint16_t>(end));
  }
  return page;
}

uint32_t TdefBuilder::AddInlineMap(SyntheticFile& file, const std::vector<int>& pages) {
  size_t bitmapBytes = file.pageSize() == 4096 ? 64 : 128;
  int page = AddMapPage(file, {InlineMapRow(0, pages, bitmapBytes)});
  return MapField(page, 0);
}
