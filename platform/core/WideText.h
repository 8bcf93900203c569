#pragma once
// UTF-16 text helpers. The program keeps text as UTF-16 everywhere and converts to
// UTF-8 only at the edges (toolkit, SQLite, file names). The formats give the texts
// of the C run time's printf in its "C" locale, whatever the user's locale is.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace text {

std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
// The same written at `out`, which has room for kMostUtf8PerUnit bytes per unit (a
// surrogate pair takes four for two units); returns the count of bytes written.
constexpr size_t kMostUtf8PerUnit = 3;
size_t WriteUtf8(std::u16string_view utf16, char* out);
// Each byte becomes the character with the same code (the "%S" widening).
std::u16string FromBytes(std::string_view bytes);
std::u16string FromBytes(const uint8_t* bytes, size_t count);
// Windows-1252, the code page of single-byte Access text.
std::u16string FromWindows1252(const uint8_t* bytes, size_t count);
char16_t Windows1252ToChar(uint8_t byte);

// The start of s, at most maxUnits long, never ending in the first half of a
// surrogate pair.
std::u16string_view CutToWholeCharacters(std::u16string_view s, size_t maxUnits);

std::u16string Trim(std::u16string_view s);     // white space at both ends
std::u16string TrimRight(std::u16string_view s);
std::u16string ToUpperAscii(std::u16string_view s);
inline bool IsSpace(char16_t c) { return c == u' ' || (c >= 0x09 && c <= 0x0D); }

// _wtoi: optional white space and sign, then decimal digits up to the first
// other character; 0 when there are none. Values beyond int wrap as in the run time.
int ToInt(std::u16string_view s);

std::u16string Number(int64_t v);
std::u16string Unsigned(uint64_t v);

// One printf argument, captured by value.
struct FormatArg {
  enum Kind { Signed, UnsignedInt, Real, Wide, Narrow } kind;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  std::u16string_view wide;
  std::string_view narrow;
};

std::u16string FormatArgs(std::u16string_view fmt, std::span<const FormatArg> args);

template <class T>
FormatArg MakeFormatArg(const T& v) {
  if constexpr (std::is_convertible_v<const T&, std::u16string_view>) {
    return FormatArg{FormatArg::Wide, 0, 0, 0, std::u16string_view(v), {}};
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return FormatArg{FormatArg::Narrow, 0, 0, 0, {}, std::string_view(v)};
  } else if constexpr (std::is_floating_point_v<T>) {
    return FormatArg{FormatArg::Real, 0, 0, static_cast<double>(v), {}, {}};
  } else if constexpr (std::is_signed_v<T> || std::is_enum_v<T>) {
    return FormatArg{FormatArg::Signed, static_cast<int64_t>(v), static_cast<uint64_t>(v), 0, {}, {}};
  } else {
    return FormatArg{FormatArg::UnsignedInt, static_cast<int64_t>(v), static_cast<uint64_t>(v), 0, {}, {}};
  }
}

// printf over UTF-16: %s (wide text), %S (narrow text widened byte by byte),
// %d %i %ld %lld %u %lu %x %X with flags, width and precision, %f %lf, %c %lc, %%.
template <class... Args>
std::u16string Format(std::u16string_view fmt, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> captured{MakeFormatArg(args)...};
  return FormatArgs(fmt, captured);
}

}  // namespace text
