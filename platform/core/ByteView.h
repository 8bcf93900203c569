#pragma once
#include <cstddef>
#include <cstdint>

// A view of bytes from the damaged file; every accessor checks its bounds, so a
// bad count or offset gives a failed read, never a read outside the buffer.
class ByteView {
 public:
  ByteView() = default;
  ByteView(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  const uint8_t* data() const { return m_data; }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }

  // True when [at, at + len) lies inside the view (no overflow).
  bool contains(size_t at, size_t len) const { return at <= m_size && len <= m_size - at; }

  bool u8(size_t at, uint8_t& out) const;
  bool u16(size_t at, uint16_t& out) const;  // little-endian
  bool u24(size_t at, uint32_t& out) const;
  bool u32(size_t at, uint32_t& out) const;
  bool u64(size_t at, uint64_t& out) const;
  bool copy(size_t at, size_t len, void* out) const;

  // Value-or-default forms for places where a failed read has a natural meaning.
  uint8_t u8or(size_t at, uint8_t fallback) const;
  uint16_t u16or(size_t at, uint16_t fallback) const;
  uint32_t u32or(size_t at, uint32_t fallback) const;

  ByteView sub(size_t at, size_t len) const;  // empty when out of range

 private:
  const uint8_t* m_data = nullptr;
  size_t m_size = 0;
};
