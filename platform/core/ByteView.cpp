#include "platform/core/ByteView.h"

#include <cstring>

bool ByteView::u8(size_t at, uint8_t& out) const {
  if (!contains(at, 1)) return false;
  out = m_data[at];
  return true;
}

bool ByteView::u16(size_t at, uint16_t& out) const {
  if (!contains(at, 2)) return false;
  out = static_cast<uint16_t>(m_data[at] | (m_data[at + 1] << 8));
  return true;
}

bool ByteView::u24(size_t at, uint32_t& out) const {
  if (!contains(at, 3)) return false;
  out = m_data[at] | (m_data[at + 1] << 8) | (static_cast<uint32_t>(m_data[at + 2]) << 16);
  return true;
}

bool ByteView::u32(size_t at, uint32_t& out) const {
  if (!contains(at, 4)) return false;
  out = m_data[at] | (m_data[at + 1] << 8) | (static_cast<uint32_t>(m_data[at + 2]) << 16) |
        (static_cast<uint32_t>(m_data[at + 3]) << 24);
  return true;
}

bool ByteView::u64(size_t at, uint64_t& out) const {
  uint32_t lo = 0, hi = 0;
  if (!u32(at, lo) || !u32(at + 4, hi)) return false;
  out = lo | (static_cast<uint64_t>(hi) << 32);
  return true;
}

bool ByteView::copy(size_t at, size_t len, void* out) const {
  if (!contains(at, len)) return false;
  if (len) std::memcpy(out, m_data + at, len);
  return true;
}

uint8_t ByteView::u8or(size_t at, uint8_t fallback) const {
  uint8_t v;
  return u8(at, v) ? v : fallback;
}

uint16_t ByteView::u16or(size_t at, uint16_t fallback) const {
  uint16_t v;
  return u16(at, v) ? v : fallback;
}

uint32_t ByteView::u32or(size_t at, uint32_t fallback) const {
  uint32_t v;
  return u32(at, v) ? v : fallback;
}

ByteView ByteView::sub(size_t at, size_t len) const {
  if (!contains(at, len)) return ByteView();
  return ByteView(m_data + at, len);
}
