#include "platform/core/PackedRows.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Rows are written into blocks of this size; a larger row gets a block of its own.
constexpr size_t kBlockBytes = size_t{1} << 20;
// A row starts with the byte length of its cells and their count.
constexpr size_t kRowHeader = 4 + 2;
constexpr size_t kMostCells = 0xFFFF;

struct RowHeader {
  uint32_t cellBytes = 0;
  uint16_t cells = 0;
};

RowHeader ReadHeader(const uint8_t* at) {
  RowHeader header;
  std::memcpy(&header.cellBytes, at, 4);
  std::memcpy(&header.cells, at + 4, 2);
  return header;
}

void WriteHeader(uint8_t* at, RowHeader header) {
  std::memcpy(at, &header.cellBytes, 4);
  std::memcpy(at + 4, &header.cells, 2);
}

bool FitsOneByte(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0xFF; });
}

// How a cell keeps its text: one or two bytes per unit, and whether those bytes
// are squeezed (a long text usually repeats itself).
enum CellKind : uint8_t { kNarrow = 0, kWide = 1, kSqueezed = 2 };
// Texts shorter than this are kept as they are.
constexpr size_t kSqueezeFrom = 64;

void AppendNumber(std::vector<uint8_t>& out, uint64_t value) {
  for (;;) {
    const auto low = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
    out.push_back(value ? (low | 0x80) : low);
    if (!value) return;
  }
}

uint64_t ReadNumber(const uint8_t*& at) {
  uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t byte = *at++;
    value |= static_cast<uint64_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) return value;
  }
}

// A plain LZ77 form: runs of (literal count, literal bytes, match length, match
// distance), the match copied from the bytes already written; a match length of 0
// has no distance. Matches are found through a table of the last place each
// four-byte sequence was seen.
std::vector<uint8_t> Squeeze(const uint8_t* in, size_t size) {
  constexpr size_t kMinMatch = 4, kTableBits = 12;
  std::vector<uint32_t> seen(size_t{1} << kTableBits, UINT32_MAX);
  auto slot = [&](size_t at) {
    uint32_t word;
    std::memcpy(&word, in + at, 4);
    return (word * 2654435761u) >> (32 - kTableBits);
  };
  std::vector<uint8_t> out;
  size_t literalsFrom = 0, at = 0;
  while (at + kMinMatch <= size) {
    const uint32_t h = slot(at);
    const size_t candidate = seen[h];
    seen[h] = static_cast<uint32_t>(at);
    if (candidate == UINT32_MAX || std::memcmp(in + candidate, in + at, kMinMatch) != 0) {
      ++at;
      continue;
    }
    size_t length = kMinMatch;
    while (at + length < size && in[candidate + length] == in[at + length]) ++length;
    AppendNumber(out, at - literalsFrom);
    out.insert(out.end(), in + literalsFrom, in + at);
    AppendNumber(out, length);
    AppendNumber(out, at - candidate);
    at += length;
    literalsFrom = at;
  }
  AppendNumber(out, size - literalsFrom);
  out.insert(out.end(), in + literalsFrom, in + size);
  AppendNumber(out, 0);
  return out;
}

// Undoes Squeeze into `out`, which has room for exactly the bytes squeezed.
void Unsqueeze(const uint8_t* in, uint8_t* out, size_t size) {
  size_t written = 0;
  while (written < size) {
    const size_t literals = static_cast<size_t>(ReadNumber(in));
    std::memcpy(out + written, in, literals);
    in += literals;
    written += literals;
    const size_t length = static_cast<size_t>(ReadNumber(in));
    if (length == 0) break;
    const size_t distance = static_cast<size_t>(ReadNumber(in));
    for (size_t i = 0; i < length; ++i, ++written) out[written] = out[written - distance];  // may overlap
  }
}

// One cell: its length in UTF-16 units and its kind as one base-128 number, then
// its bytes (when squeezed: their count first).
void AppendBytes(std::vector<uint8_t>& out, std::u16string_view text, bool wide) {
  const size_t at = out.size();
  out.resize(at + text.size() * (wide ? 2 : 1));
  if (wide) {
    std::memcpy(out.data() + at, text.data(), text.size() * 2);
  } else {
    std::transform(text.begin(), text.end(), out.begin() + static_cast<ptrdiff_t>(at),
                   [](char16_t c) { return static_cast<uint8_t>(c); });
  }
}

void AppendCell(std::vector<uint8_t>& out, std::u16string_view text) {
  const bool wide = !FitsOneByte(text);
  uint8_t kind = wide ? kWide : kNarrow;
  if (text.size() * (wide ? 2 : 1) < kSqueezeFrom) {
    AppendNumber(out, (static_cast<uint64_t>(text.size()) << 2) | kind);
    AppendBytes(out, text, wide);
    return;
  }
  std::vector<uint8_t> bytes;
  AppendBytes(bytes, text, wide);
  {
    std::vector<uint8_t> squeezed = Squeeze(bytes.data(), bytes.size());
    if (squeezed.size() + 4 < bytes.size()) {
      kind |= kSqueezed;
      bytes = std::move(squeezed);
    }
  }
  AppendNumber(out, (static_cast<uint64_t>(text.size()) << 2) | kind);
  if (kind & kSqueezed) AppendNumber(out, bytes.size());
  out.insert(out.end(), bytes.begin(), bytes.end());
}

struct CellView {
  const uint8_t* bytes = nullptr;
  size_t units = 0;
  uint8_t kind = kNarrow;
  const uint8_t* end = nullptr;  // where the next cell starts
};

// The cell that starts at `at`; the bytes were written by AppendCell.
CellView ReadCell(const uint8_t* at) {
  const uint64_t word = ReadNumber(at);
  CellView cell;
  cell.kind = static_cast<uint8_t>(word & 3);
  cell.units = static_cast<size_t>(word >> 2);
  const size_t stored = (cell.kind & kSqueezed) ? static_cast<size_t>(ReadNumber(at)) : cell.units * ((cell.kind & kWide) ? 2 : 1);
  cell.bytes = at;
  cell.end = at + stored;
  return cell;
}

std::u16string TextOf(const CellView& cell) {
  const bool wide = cell.kind & kWide;
  std::vector<uint8_t> unsqueezed;
  const uint8_t* bytes = cell.bytes;
  if (cell.kind & kSqueezed) {
    unsqueezed.resize(cell.units * (wide ? 2 : 1));
    Unsqueeze(cell.bytes, unsqueezed.data(), unsqueezed.size());
    bytes = unsqueezed.data();
  }
  std::u16string text(cell.units, u'\0');
  if (wide) {
    std::memcpy(text.data(), bytes, cell.units * 2);
  } else {
    std::copy(bytes, bytes + cell.units, text.begin());
  }
  return text;
}

// The cells of a row as separate byte runs, to be edited and joined again.
std::vector<std::basic_string_view<uint8_t>> SplitCells(std::basic_string_view<uint8_t> row) {
  const RowHeader header = ReadHeader(row.data());
  std::vector<std::basic_string_view<uint8_t>> cells;
  cells.reserve(header.cells + 1u);
  const uint8_t* at = row.data() + kRowHeader;
  for (unsigned i = 0; i < header.cells; ++i) {
    const CellView cell = ReadCell(at);
    cells.emplace_back(at, static_cast<size_t>(cell.end - at));
    at = cell.end;
  }
  return cells;
}

std::vector<uint8_t> JoinCells(const std::vector<std::basic_string_view<uint8_t>>& cells) {
  std::vector<uint8_t> row(kRowHeader);
  for (const auto& cell : cells) row.insert(row.end(), cell.begin(), cell.end());
  WriteHeader(row.data(), {static_cast<uint32_t>(row.size() - kRowHeader), static_cast<uint16_t>(cells.size())});
  return row;
}

std::vector<uint8_t> EmptyCell() {
  std::vector<uint8_t> cell;
  AppendCell(cell, u"");
  return cell;
}

}  // namespace

std::basic_string_view<uint8_t> PackedRows::RowBytes(const Place& place) const {
  const uint8_t* at = m_blocks[place.block].bytes.get() + place.offset;
  return {at, kRowHeader + ReadHeader(at).cellBytes};
}

bool PackedRows::IsLastWritten(const Place& place) const {
  if (place.block + 1 != m_blocks.size()) return false;
  return place.offset + RowBytes(place).size() == m_blocks.back().used;
}

void PackedRows::Store(size_t row, const std::vector<uint8_t>& bytes) {
  Place& place = m_rows[row];
  if (place.block != UINT32_MAX) {
    const size_t old = RowBytes(place).size();
    m_live -= old;
    if (IsLastWritten(place)) {
      Block& last = m_blocks.back();
      if (place.offset + bytes.size() <= last.capacity) {
        std::memcpy(last.bytes.get() + place.offset, bytes.data(), bytes.size());
        last.used = place.offset + bytes.size();
        m_live += bytes.size();
        return;
      }
      last.used = place.offset;
    } else {
      m_unused += old;
    }
  }
  if (m_blocks.empty() || m_blocks.back().used + bytes.size() > m_blocks.back().capacity) {
    if (m_blocks.size() >= UINT32_MAX) throw std::length_error("too many rows");
    Block block;
    block.capacity = std::max(kBlockBytes, bytes.size());
    block.bytes = std::make_unique<uint8_t[]>(block.capacity);
    m_blocks.push_back(std::move(block));
  }
  Block& last = m_blocks.back();
  place = {static_cast<uint32_t>(m_blocks.size() - 1), static_cast<uint32_t>(last.used)};
  std::memcpy(last.bytes.get() + last.used, bytes.data(), bytes.size());
  last.used += bytes.size();
  m_live += bytes.size();
  if (m_unused > m_live && m_unused > kBlockBytes) Compact();
}

void PackedRows::Insert(size_t at, std::u16string_view first) {
  at = std::min(at, m_rows.size());
  std::vector<uint8_t> bytes(kRowHeader);
  AppendCell(bytes, first);
  WriteHeader(bytes.data(), {static_cast<uint32_t>(bytes.size() - kRowHeader), 1});
  m_rows.insert(m_rows.begin() + static_cast<ptrdiff_t>(at), Place{UINT32_MAX, 0});
  Store(at, bytes);
}

void PackedRows::Set(size_t row, size_t cell, std::u16string_view text) {
  if (row >= m_rows.size() || cell >= kMostCells) return;
  const Place place = m_rows[row];
  const std::basic_string_view<uint8_t> stored = RowBytes(place);
  const RowHeader header = ReadHeader(stored.data());

  // The next cell of the row written last: added where the row ends.
  if (cell == header.cells && IsLastWritten(place)) {
    std::vector<uint8_t> added;
    AppendCell(added, text);
    Block& last = m_blocks.back();
    if (last.used + added.size() <= last.capacity) {
      uint8_t* start = last.bytes.get() + place.offset;
      std::memcpy(last.bytes.get() + last.used, added.data(), added.size());
      last.used += added.size();
      m_live += added.size();
      WriteHeader(start, {static_cast<uint32_t>(header.cellBytes + added.size()), static_cast<uint16_t>(header.cells + 1)});
      return;
    }
  }

  std::vector<uint8_t> newCell;
  AppendCell(newCell, text);
  const std::vector<uint8_t> empty = EmptyCell();
  auto cells = SplitCells(stored);
  while (cells.size() <= cell) cells.emplace_back(empty.data(), empty.size());
  cells[cell] = {newCell.data(), newCell.size()};
  Store(row, JoinCells(cells));
}

std::u16string PackedRows::Get(size_t row, size_t cell) const {
  if (row >= m_rows.size()) return {};
  const std::basic_string_view<uint8_t> stored = RowBytes(m_rows[row]);
  const RowHeader header = ReadHeader(stored.data());
  if (cell >= header.cells) return {};
  const uint8_t* at = stored.data() + kRowHeader;
  for (size_t i = 0; i < cell; ++i) at = ReadCell(at).end;
  return TextOf(ReadCell(at));
}

void PackedRows::Erase(size_t row) {
  if (row >= m_rows.size()) return;
  const Place place = m_rows[row];
  const size_t bytes = RowBytes(place).size();
  m_live -= bytes;
  if (IsLastWritten(place)) {
    m_blocks.back().used = place.offset;
  } else {
    m_unused += bytes;
  }
  m_rows.erase(m_rows.begin() + static_cast<ptrdiff_t>(row));
  if (m_rows.empty()) Clear();
}

void PackedRows::Clear() {
  m_rows.clear();
  m_rows.shrink_to_fit();
  m_blocks.clear();
  m_blocks.shrink_to_fit();
  m_unused = 0;
  m_live = 0;
}

// Every row written again, in order, into new blocks.
void PackedRows::Compact() {
  PackedRows fresh;
  fresh.m_rows.reserve(m_rows.size());
  for (const Place& place : m_rows) {
    const auto bytes = RowBytes(place);
    fresh.m_rows.push_back({UINT32_MAX, 0});
    fresh.Store(fresh.m_rows.size() - 1, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
  *this = std::move(fresh);
}

void PackedRows::InsertCell(size_t cell) {
  const std::vector<uint8_t> empty = EmptyCell();
  for (size_t row = 0; row < m_rows.size(); ++row) {
    auto cells = SplitCells(RowBytes(m_rows[row]));
    if (cells.size() <= cell || cells.size() >= kMostCells) continue;
    cells.insert(cells.begin() + static_cast<ptrdiff_t>(cell), {empty.data(), empty.size()});
    Store(row, JoinCells(cells));
  }
}

void PackedRows::EraseCell(size_t cell) {
  for (size_t row = 0; row < m_rows.size(); ++row) {
    auto cells = SplitCells(RowBytes(m_rows[row]));
    if (cells.size() <= cell) continue;
    cells.erase(cells.begin() + static_cast<ptrdiff_t>(cell));
    Store(row, JoinCells(cells));
  }
}

size_t PackedRows::ReservedBytes() const {
  size_t bytes = m_rows.capacity() * sizeof(Place);
  for (const Block& block : m_blocks) bytes += block.capacity;
  return bytes;
}
