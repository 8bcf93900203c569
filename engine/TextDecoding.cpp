#include "engine/TextDecoding.h"

#include "platform/core/WideText.h"

namespace {

bool StartsWithCompressionMark(ByteView value) {
  uint8_t first = 0, second = 0;
  return value.u8(0, first) && value.u8(1, second) && first == 0xFF && second == 0xFE;
}

}  // namespace

std::u16string DecodeCompressedText(const uint8_t* bytes, int count) {
  std::u16string out;
  if (!bytes || count <= 0) return out;
  const ByteView view(bytes, static_cast<size_t>(count));
  // Past the value's end the bytes read as zero.
  auto at = [&](size_t i) { return view.u8or(i, 0); };
  size_t i = 0;
  while (i < view.size()) {
    if (at(i) != 0) {
      out.push_back(at(i));
      ++i;
      continue;
    }
    size_t run = 0;
    while (at(i + 1 + run) != 0) ++run;
    const size_t pairs = run / 2;
    for (size_t k = 0; k < pairs; ++k) {
      const size_t lo = i + 1 + 2 * k;
      out.push_back(static_cast<char16_t>(at(lo) | (at(lo + 1) << 8)));
    }
    // Past the zero, the pairs and one byte more: the run's closing zero when the run
    // is even; its odd last byte otherwise, the closing zero then starting a new run.
    i += 1 + 2 * pairs + 1;
  }
  return out;
}

std::u16string DecodeJet4Text(ByteView value) {
  if (StartsWithCompressionMark(value)) {
    const ByteView rest = value.sub(2, value.size() - 2);
    return DecodeCompressedText(rest.data(), static_cast<int>(rest.size()));
  }
  std::u16string out;
  out.reserve(value.size() / 2 + 1);
  for (size_t i = 0; i < value.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(value.u8or(i, 0) | (value.u8or(i + 1, 0) << 8));
    if (c == 0) break;
    out.push_back(c);
  }
  return out;
}

std::u16string DecodeJet3Text(ByteView value) {
  const size_t from = StartsWithCompressionMark(value) ? 2 : 0;
  std::u16string out;
  out.reserve(value.size());
  uint8_t b;
  for (size_t i = from; value.u8(i, b) && b != 0; ++i) out.push_back(text::Windows1252ToChar(b));
  return out;
}
