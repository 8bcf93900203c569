#include "engine/values/TextDecoding.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include "platform/core/WideText.h"

namespace {

bool StartsWithCompressionMark(ByteView value) {
  uint8_t first = 0, second = 0;
  return value.u8(0, first) && value.u8(1, second) && first == 0xFF && second == 0xFE;
}

// How many bytes from the start of a range come before its first zero.
size_t ZeroFreeLength(std::span<const uint8_t> range) {
  const void* zero = range.empty() ? nullptr : std::memchr(range.data(), 0, range.size());
  return zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - range.data()) : range.size();
}

// Whether one of the four 16-bit lanes of a word is zero.
bool HasZeroLane(uint64_t lanes) { return ((lanes - 0x0001000100010001ULL) & ~lanes & 0x8000800080008000ULL) != 0; }

// How many two-byte characters from the start of a range come before the first NUL
// character: eight at a time while none of them is NUL, then one by one.
size_t CharsBeforeNul(std::span<const uint8_t> range) {
  const size_t pairs = range.size() / 2;
  const uint8_t* const bytes = range.data();
  size_t length = 0;
  for (uint64_t a, b; length + 8 <= pairs; length += 8) {
    std::memcpy(&a, bytes + 2 * length, sizeof a);
    std::memcpy(&b, bytes + 2 * length + sizeof a, sizeof b);
    if (HasZeroLane(a) || HasZeroLane(b)) break;
  }
  while (length < pairs && (bytes[2 * length] | bytes[2 * length + 1]) != 0) ++length;
  return length;
}

}  // namespace

std::u16string DecodeCompressedText(const uint8_t* bytes, int count) {
  if (!bytes || count <= 0) return u"";
  const ByteView value(bytes, static_cast<size_t>(count));
  const std::span<const uint8_t> in = value.bytes();
  // Every character takes at least one byte, so the text is never longer than the
  // bytes; it is written in place and cut to length at the end.
  std::u16string out(in.size(), u'\0');
  char16_t* const text = out.data();
  size_t written = 0;
  size_t i = 0;
  while (i < in.size()) {
    // A stretch of single bytes, each a character of its own, up to the next zero.
    const size_t stretch = ZeroFreeLength(value.span(i, in.size() - i));
    for (size_t k = 0; k < stretch; ++k) text[written + k] = in[i + k];
    written += stretch;
    i += stretch;
    if (i >= in.size()) break;
    // A zero starts a run of two-byte characters up to the next zero; past the
    // value's end the bytes read as zero.
    const size_t run = ZeroFreeLength(value.span(i + 1, in.size() - (i + 1)));
    const size_t pairs = run / 2;
    for (size_t k = 0; k < pairs; ++k) {
      const size_t lo = i + 1 + 2 * k;
      text[written++] = static_cast<char16_t>(in[lo] | (in[lo + 1] << 8));
    }
    // Past the zero, the pairs and one byte more: the run's closing zero when the run
    // is even; its odd last byte otherwise, the closing zero then starting a new run.
    i += 1 + 2 * pairs + 1;
  }
  out.resize(written);
  return out;
}

std::u16string DecodeJet4Text(ByteView value) {
  if (StartsWithCompressionMark(value)) {
    const ByteView rest = value.sub(2, value.size() - 2);
    return DecodeCompressedText(rest.data(), static_cast<int>(rest.size()));
  }
  // UTF-16 little-endian up to the first NUL; an odd final byte pairs with a zero.
  const size_t pairs = value.size() / 2;
  const size_t length = CharsBeforeNul(value.bytes());
  const uint8_t oddByte = value.size() % 2 != 0 && length == pairs ? value.u8or(value.size() - 1, 0) : 0;

  std::u16string out(length + (oddByte != 0 ? 1 : 0), u'\0');
  const std::span<const uint8_t> in = value.span(0, 2 * length);
  if constexpr (std::endian::native == std::endian::little) {
    if (length > 0) std::memcpy(out.data(), in.data(), in.size());
  } else {
    for (size_t k = 0; k < length; ++k) out[k] = static_cast<char16_t>(in[2 * k] | (in[2 * k + 1] << 8));
  }
  if (oddByte != 0) out[length] = oddByte;
  return out;
}

std::u16string DecodeJet3Text(ByteView value) {
  const size_t from = StartsWithCompressionMark(value) ? 2 : 0;
  const std::span<const uint8_t> in = value.bytes().subspan(std::min(from, value.size()));
  const auto end = std::find(in.begin(), in.end(), uint8_t{0});
  return text::FromWindows1252(in.data(), static_cast<size_t>(end - in.begin()));
}
