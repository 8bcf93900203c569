#include "tests/support/RowBuilder.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <type_traits>

namespace {

void Put16(RowBuilder::Bytes& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// What a row holds, generation aside: its bitmap, fixed area and variable values.
struct RowParts {
  uint16_t storedColumns = 0;
  RowBuilder::Bytes bitmap;
  RowBuilder::Bytes fixedArea;
  std::vector<RowBuilder::Bytes> variable;  // by variable index, 0 .. V - 1
  size_t variableBytes = 0;
};

RowParts SplitRow(const std::vector<RowBuilder::Column>& columns, const std::vector<RowBuilder::Value>& values,
                  uint16_t stored) {
  if (values.size() != columns.size()) throw std::invalid_argument("one value per column");
  RowParts parts;
  parts.storedColumns = stored;
  parts.bitmap.assign(stored == 0 ? 1 : (stored - 1) / 8 + 1, 0);
  std::map<uint16_t, RowBuilder::Bytes> byIndex;
  size_t fixedSize = 0;
  for (const auto& c : columns)
    if (c.fixed && c.number < stored) fixedSize = std::max<size_t>(fixedSize, c.fixedOffset + c.length);
  parts.fixedArea.assign(fixedSize, 0);
  for (size_t i = 0; i < columns.size(); ++i) {
    const auto& c = columns[i];
    if (c.number >= stored) continue;
    const RowBuilder::Value& v = values[i];
    if (v) parts.bitmap[c.number / 8] = static_cast<uint8_t>(parts.bitmap[c.number / 8] | (1 << (c.number % 8)));
    if (c.fixed) {
      if (v) std::copy_n(v->begin(), std::min<size_t>(v->size(), c.length), parts.fixedArea.begin() + c.fixedOffset);
    } else {
      byIndex[c.varIndex] = v ? *v : RowBuilder::Bytes{};
    }
  }
  if (!byIndex.empty()) parts.variable.resize(byIndex.rbegin()->first + 1u);
  for (auto& [index, bytes] : byIndex) parts.variable[index] = bytes;
  for (const auto& v : parts.variable) parts.variableBytes += v.size();
  return parts;
}

// Offsets of the variable values (and of their end), counted from the row start.
std::vector<size_t> VariableOffsets(const RowParts& parts, size_t dataStart) {
  std::vector<size_t> offsets{dataStart};
  for (const auto& v : parts.variable) offsets.push_back(offsets.back() + v.size());
  return offsets;
}

}  // namespace

RowBuilder RowBuilder::Jet4() { return RowBuilder(4096); }
RowBuilder RowBuilder::Jet3() { return RowBuilder(2048); }

RowBuilder& RowBuilder::Fixed(uint8_t type, uint16_t length) {
  Column c;
  c.type = type;
  c.number = columnCount();
  c.fixed = true;
  c.length = length;
  for (const auto& other : m_columns)
    if (other.fixed) c.fixedOffset = std::max<uint16_t>(c.fixedOffset, other.fixedOffset + other.length);
  return Add(c);
}

RowBuilder& RowBuilder::Variable(uint8_t type) {
  Column c;
  c.type = type;
  c.number = columnCount();
  c.fixed = false;
  for (const auto& other : m_columns)
    if (!other.fixed) c.varIndex = std::max<uint16_t>(c.varIndex, other.varIndex + 1);
  return Add(c);
}

RowBuilder& RowBuilder::Add(const Column& column) {
  m_columns.push_back(column);
  return *this;
}

namespace {

// The engine's column list for the builder's columns, in either generation.
template <class Descriptor>
std::vector<MdbColumn<Descriptor>> EngineColumns(const std::vector<RowBuilder::Column>& columns) {
  std::vector<MdbColumn<Descriptor>> out;
  for (const auto& c : columns) {
    MdbColumn<Descriptor> col;
    col.desc.type = c.type;
    col.desc.columnNumber = c.number;
    col.desc.varIndex = c.varIndex;
    col.desc.flags = c.fixed ? 0x13 : 0x12;
    col.desc.fixedOffset = c.fixedOffset;
    col.desc.length = c.length;
    if constexpr (std::is_same_v<Descriptor, Jet4ColumnDescriptor>) {
      col.desc.orderKey = c.number;
      col.desc.scale = c.scale;
      col.desc.flags2 = c.extraFlags;
    }
    out.push_back(col);
  }
  return out;
}

}  // namespace

std::vector<MdbColumn4> RowBuilder::Columns4() const { return EngineColumns<Jet4ColumnDescriptor>(m_columns); }

std::vector<MdbColumn3> RowBuilder::Columns3() const { return EngineColumns<Jet3ColumnDescriptor>(m_columns); }

RowBuilder::Bytes RowBuilder::Row(const std::vector<Value>& values, std::optional<uint16_t> storedColumns) const {
  uint16_t stored = 0;
  for (const auto& c : m_columns) stored = std::max<uint16_t>(stored, c.number + 1);
  if (storedColumns) stored = *storedColumns;
  return jet3() ? Jet3Row(values, stored) : Jet4Row(values, stored);
}

RowBuilder::Bytes RowBuilder::Jet4Row(const std::vector<Value>& values, uint16_t stored) const {
  const RowParts parts = SplitRow(m_columns, values, stored);
  const bool tableHasVariable = std::any_of(m_columns.begin(), m_columns.end(), [](const Column& c) { return !c.fixed; });
  Bytes row(2, 0);
  Put16(row, 0, stored);
  row.insert(row.end(), parts.fixedArea.begin(), parts.fixedArea.end());
  if (tableHasVariable) {
    const std::vector<size_t> offsets = VariableOffsets(parts, row.size());
    for (const auto& v : parts.variable) row.insert(row.end(), v.begin(), v.end());
    // o(V) lowest, o(0) right below the count.
    for (size_t h = offsets.size(); h-- > 0;) {
      row.resize(row.size() + 2);
      Put16(row, row.size() - 2, static_cast<uint16_t>(offsets[h]));
    }
    row.resize(row.size() + 2);
    Put16(row, row.size() - 2, static_cast<uint16_t>(parts.variable.size()));
  }
  row.insert(row.end(), parts.bitmap.begin(), parts.bitmap.end());
  return row;
}

RowBuilder::Bytes RowBuilder::Jet3Row(const std::vector<Value>& values, uint16_t stored) const {
  const RowParts parts = SplitRow(m_columns, values, stored);
  const bool tableHasVariable = std::any_of(m_columns.begin(), m_columns.end(), [](const Column& c) { return !c.fixed; });
  if (!tableHasVariable) {
    Bytes row{static_cast<uint8_t>(stored)};
    row.insert(row.end(), parts.fixedArea.begin(), parts.fixedArea.end());
    row.insert(row.end(), parts.bitmap.begin(), parts.bitmap.end());
    return row;
  }
  const size_t dataStart = 1 + parts.fixedArea.size();
  const size_t entries = parts.variable.size() + 1;
  // The jump table's size follows from the row's length, which includes it.
  size_t jumps = 0;
  for (;;) {
    const size_t length = dataStart + parts.variableBytes + entries + jumps + 1 + parts.bitmap.size();
    const size_t needed = length > 256 ? (length - 1) / 256 : 0;
    if (needed == jumps) break;
    jumps = needed;
  }
  const std::vector<size_t> offsets = VariableOffsets(parts, dataStart);
  Bytes row{static_cast<uint8_t>(stored)};
  row.insert(row.end(), parts.fixedArea.begin(), parts.fixedArea.end());
  for (const auto& v : parts.variable) row.insert(row.end(), v.begin(), v.end());
  for (size_t h = offsets.size(); h-- > 0;) row.push_back(static_cast<uint8_t>(offsets[h] % 256));
  // Jump entry j (j = 0 right below V): the first offset entry at or beyond 256 (j + 1).
  for (size_t j = jumps; j-- > 0;) {
    uint8_t first = 0xFF;
    for (size_t h = 0; h < offsets.size(); ++h)
      if (offsets[h] >= 256 * (j + 1)) {
        first = static_cast<uint8_t>(h);
        break;
      }
    row.push_back(first);
  }
  row.push_back(static_cast<uint8_t>(parts.variable.size()));
  row.insert(row.end(), parts.bitmap.begin(), parts.bitmap.end());
  return row;
}

int RowBuilder::AddDataPage(SyntheticFile& file, uint32_t owner, const std::vector<Bytes>& rows) const {
  if (file.pageSize() != m_pageSize) throw std::invalid_argument("file and rows of different generations");
  const int page = file.AddPage(1);
  file.Put8(page, 1, 1);
  file.Put32(page, 4, owner);
  file.Put16(page, jet3() ? 8 : 12, static_cast<uint16_t>(rows.size()));
  size_t end = m_pageSize;
  for (size_t r = 0; r < rows.size(); ++r) {
    const size_t directoryEnd = RowEntryAt(static_cast<int>(rows.size()));
    if (rows[r].size() > end - directoryEnd) throw std::length_error("rows do not fit the page");
    end -= rows[r].size();
    file.PutBytes(page, end, rows[r]);
    SetRowEntry(file, page, static_cast<int>(r), static_cast<uint16_t>(end));
  }
  file.Put16(page, 2, static_cast<uint16_t>(end - RowEntryAt(static_cast<int>(rows.size()))));
  return page;
}

std::vector<int> RowBuilder::AddDataPages(SyntheticFile& file, uint32_t owner, const std::vector<Bytes>& rows,
                                          size_t rowsPerPage, const std::vector<size_t>& deleted) const {
  std::vector<int> pages;
  for (size_t first = 0; first < rows.size(); first += rowsPerPage) {
    const size_t last = std::min(rows.size(), first + rowsPerPage);
    const int page = AddDataPage(file, owner, std::vector<Bytes>(rows.begin() + first, rows.begin() + last));
    for (size_t r : deleted) {
      if (r >= first && r < last) MarkDeleted(file, page, static_cast<int>(r - first));
    }
    pages.push_back(page);
  }
  return pages;
}

// Both flags: either alone marks a row Access moved, or the pointer it left behind.
void RowBuilder::MarkDeleted(SyntheticFile& file, int page, int row) const {
  SetRowEntry(file, page, row, static_cast<uint16_t>(RowEntry(file, page, row) | 0xC000));
}

unsigned RowBuilder::RowEntryAt(int row) const { return (jet3() ? 10 : 14) + 2 * static_cast<unsigned>(row); }

uint16_t RowBuilder::RowEntry(SyntheticFile& file, int page, int row) const {
  const auto& bytes = file.Page(page);
  const unsigned at = RowEntryAt(row);
  return static_cast<uint16_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

void RowBuilder::SetRowEntry(SyntheticFile& file, int page, int row, uint16_t entry) const {
  file.Put16(page, RowEntryAt(row), entry);
}

RowBuilder::Bytes RowBuilder::U16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

RowBuilder::Bytes RowBuilder::U32(uint32_t v) {
  Bytes out(4);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
  return out;
}

RowBuilder::Bytes RowBuilder::U64(uint64_t v) {
  Bytes out(8);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
  return out;
}

RowBuilder::Bytes RowBuilder::F64(double v) {
  uint64_t raw;
  std::memcpy(&raw, &v, sizeof raw);
  return U64(raw);
}

RowBuilder::Bytes RowBuilder::Utf16(std::u16string_view text) {
  Bytes out;
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}
