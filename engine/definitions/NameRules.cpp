#include "engine/definitions/NameRules.h"

#include "platform/core/WideText.h"

std::u16string StripInvalidNameCharsShared(std::u16string_view name) {
  std::u16string out;
  out.reserve(name.size());
  for (char16_t c : name) {
    bool control = c >= 0x01 && c <= 0x1F;
    if (control || c == u'.' || c == u'!' || c == u'[' || c == u']' || c == u'`') continue;
    out.push_back(c);
  }
  return out;
}

std::u16string FilterNonAsciiNameShared(std::u16string_view name, long long n) {
  size_t checked = n < 0 ? 0 : static_cast<size_t>(n);
  if (checked > name.size()) checked = name.size();
  for (size_t i = 0; i < checked; ++i) {
    if (name[i] > 127) return u"";
  }
  return std::u16string(name);
}

std::u16string DecodeUtf16Name(ByteView bytes) {
  std::u16string out;
  for (size_t at = 0; at < bytes.size(); at += 2) {
    uint8_t lo = bytes.u8or(at, 0);
    uint8_t hi = bytes.u8or(at + 1, 0);
    char16_t unit = static_cast<char16_t>(lo | (hi << 8));
    if (unit == 0) break;
    out.push_back(unit);
  }
  return out;
}

std::u16string DecodeSingleByteName(ByteView bytes) {
  std::u16string out;
  uint8_t b = 0;
  for (size_t at = 0; bytes.u8(at, b) && b != 0; ++at) out.push_back(text::Windows1252ToChar(b));
  return out;
}

std::u16string ReplacementColumnName(size_t position) { return u"Column_" + text::Unsigned(position); }
