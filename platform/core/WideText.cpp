#include "platform/core/WideText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace text {

std::u16string FromUtf8(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    uint8_t b = static_cast<uint8_t>(in[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b >> 5) == 0x6) {
      len = 2;
    } else if ((b >> 4) == 0xE) {
      len = 3;
    } else if ((b >> 3) == 0x1E) {
      len = 4;
    }
    if (len > 1) {
      if (i + len > in.size()) {
        cp = 0xFFFD;
        len = 1;
      } else {
        cp = b & (0xFF >> (len + 1));
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
          uint8_t c = static_cast<uint8_t>(in[i + k]);
          if ((c >> 6) != 0x2) ok = false;
          cp = (cp << 6) | (c & 0x3F);
        }
        static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
          cp = 0xFFFD;
          len = 1;
        }
      }
    } else if (b >= 0x80) {
      cp = 0xFFFD;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

namespace {

// The leading units below 0x80 as bytes, sixteen at a time while whole blocks are
// ASCII (the compiler makes vector operations of the fixed-size loops); returns how
// many units it wrote.
size_t WriteAsciiBlocks(const char16_t* in, size_t count, char* out) {
  constexpr size_t kBlock = 16;
  size_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    char16_t units[kBlock];
    std::memcpy(units, in + i, sizeof units);
    char16_t any = 0;
    for (char16_t unit : units) any |= unit;
    if (any >= 0x80) break;
    char bytes[kBlock];
    for (size_t k = 0; k < kBlock; ++k) bytes[k] = static_cast<char>(units[k]);
    std::memcpy(out + i, bytes, sizeof bytes);
  }
  return i;
}

}  // namespace

size_t WriteUtf8(std::u16string_view in, char* out) {
  size_t at = 0;
  auto put = [&](uint32_t byte) { out[at++] = static_cast<char>(byte); };
  for (size_t i = 0; i < in.size();) {
    const size_t ascii = WriteAsciiBlocks(in.data() + i, in.size() - i, out + at);
    i += ascii;
    at += ascii;
    // The block that holds other characters, or the last units, one at a time.
    for (const size_t blockEnd = std::min(in.size(), i + 16); i < blockEnd; ++i) {
      uint32_t cp = in[i];
      if (cp < 0x80) {
        put(cp);
        continue;
      }
      if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
        ++i;
      } else if (cp >= 0xD800 && cp <= 0xDFFF) {
        cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
      }
      if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
      } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
      } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
      }
    }
  }
  return at;
}

std::string ToUtf8(std::u16string_view in) {
  std::string out(kMostUtf8PerUnit * in.size(), '\0');
  out.resize(WriteUtf8(in, out.data()));
  return out;
}

std::u16string FromBytes(std::string_view bytes) {
  return FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::u16string FromBytes(const uint8_t* bytes, size_t count) {
  std::u16string out(count, u'\0');
  for (size_t i = 0; i < count; ++i) out[i] = bytes[i];
  return out;
}

char16_t Windows1252ToChar(uint8_t b) {
  // 0x80..0x9F differ from Latin-1; the five unassigned codes keep their value.
  static const char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  if (b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80];
  return b;
}

std::u16string FromWindows1252(const uint8_t* bytes, size_t count) {
  std::u16string out(count, u'\0');
  for (size_t i = 0; i < count; ++i) out[i] = Windows1252ToChar(bytes[i]);
  return out;
}

std::u16string_view CutToWholeCharacters(std::u16string_view s, size_t maxUnits) {
  if (s.size() <= maxUnits) return s;
  size_t cut = maxUnits;
  const auto high = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
  const auto low = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
  if (cut > 0 && high(s[cut - 1]) && low(s[cut])) --cut;
  return s.substr(0, cut);
}

std::u16string Trim(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return std::u16string(s.substr(b, e - b));
}

std::u16string TrimRight(std::u16string_view s) {
  size_t e = s.size();
  while (e > 0 && IsSpace(s[e - 1])) --e;
  return std::u16string(s.substr(0, e));
}

std::u16string ToUpperAscii(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return out;
}

int ToInt(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  uint32_t v = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) v = v * 10u + static_cast<uint32_t>(s[i] - u'0');
  if (negative) v = 0u - v;
  return static_cast<int>(v);
}

namespace {

// Decimal digits of a number, widened: what "%lld" and "%llu" print.
template <class Integer>
std::u16string Decimal(Integer v) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  return FromBytes(std::string_view(digits, static_cast<size_t>(end - digits)));
}

struct Spec {
  bool left = false, plus = false, space = false, zero = false, alt = false;
  int width = -1;
  int precision = -1;
  int longs = 0;
  char16_t conv = 0;
};

// One conversion's text before padding: narrow (numbers, "%S") or wide ("%s", "%c").
struct Body {
  std::string_view narrow;
  std::u16string_view wide;
  bool isWide = false;

  static Body Narrow(std::string_view s) { return Body{s, {}, false}; }
  static Body Wide(std::u16string_view s) { return Body{{}, s, true}; }
  size_t size() const { return isWide ? wide.size() : narrow.size(); }
  char16_t at(size_t i) const { return isWide ? wide[i] : static_cast<uint8_t>(narrow[i]); }
  // Narrow bytes widen one to one, as "%S" does.
  void AppendTo(std::u16string& out, size_t from, size_t to) const {
    if (isWide) {
      out.append(wide.substr(from, to - from));
      return;
    }
    const size_t start = out.size();
    out.resize(start + (to - from));
    for (size_t i = from; i < to; ++i) out[start + i - from] = static_cast<uint8_t>(narrow[i]);
  }
};

void Pad(std::u16string& out, const Body& body, const Spec& spec, bool numeric) {
  const size_t size = body.size();
  if (spec.width < 0 || static_cast<int>(size) >= spec.width) {
    body.AppendTo(out, 0, size);
    return;
  }
  size_t fill = static_cast<size_t>(spec.width) - size;
  if (spec.left) {
    body.AppendTo(out, 0, size);
    out.append(fill, u' ');
  } else if (spec.zero && numeric) {
    size_t signLen = (size > 0 && (body.at(0) == u'-' || body.at(0) == u'+' || body.at(0) == u' ')) ? 1 : 0;
    if (size > signLen + 1 && body.at(signLen) == u'0' && (body.at(signLen + 1) == u'x' || body.at(signLen + 1) == u'X'))
      signLen += 2;
    body.AppendTo(out, 0, signLen);
    out.append(fill, u'0');
    body.AppendTo(out, signLen, size);
  } else {
    out.append(fill, u' ');
    body.AppendTo(out, 0, size);
  }
}

// The sign, the "0x" of "%#x", the zeros a precision asks for, then the digits;
// written into scratch, which the caller reuses from one conversion to the next.
std::string_view IntegerBody(const FormatArg& a, const Spec& spec, std::string& scratch) {
  bool isSigned = spec.conv == u'd' || spec.conv == u'i';
  int base = (spec.conv == u'x' || spec.conv == u'X') ? 16 : (spec.conv == u'o' ? 8 : 10);
  uint64_t mag;
  bool negative = false;
  if (isSigned) {
    int64_t v = a.kind == FormatArg::Real ? static_cast<int64_t>(a.d) : a.i;
    // Without "l" the run time takes an int; with "l" a 32-bit long, as on Windows.
    if (spec.longs < 2) v = static_cast<int32_t>(v);
    negative = v < 0;
    mag = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  } else {
    uint64_t v = a.kind == FormatArg::Real ? static_cast<uint64_t>(a.d) : a.u;
    if (spec.longs < 2) v = static_cast<uint32_t>(v);
    mag = v;
  }
  char digits[72];
  size_t count = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, mag, base).ptr - digits);
  if (spec.conv == u'X')
    for (size_t i = 0; i < count; ++i)
      if (digits[i] >= 'a' && digits[i] <= 'f') digits[i] = static_cast<char>(digits[i] - 'a' + 'A');
  if (spec.precision == 0 && mag == 0) count = 0;

  scratch.clear();
  if (negative) scratch += '-';
  else if (isSigned && spec.plus) scratch += '+';
  else if (isSigned && spec.space) scratch += ' ';
  if (spec.alt && base == 16 && mag != 0) scratch += spec.conv == u'X' ? "0X" : "0x";
  if (spec.precision >= 0 && static_cast<size_t>(spec.precision) > count)
    scratch.append(static_cast<size_t>(spec.precision) - count, '0');
  scratch.append(digits, count);
  return scratch;
}

std::string_view RealBody(double v, const Spec& spec, std::string& scratch) {
  int precision = spec.precision < 0 ? 6 : spec.precision;
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  // Room for the sign, the 309 integer digits of the largest double, the point and
  // the decimals.
  scratch.resize(320 + static_cast<size_t>(precision));
  char* const begin = scratch.data() + 1;
  char* const end = std::to_chars(begin, scratch.data() + scratch.size(), v, std::chars_format::fixed, precision).ptr;
  char* first = begin;
  if (*begin != '-' && (spec.plus || spec.space)) *--first = spec.plus ? '+' : ' ';
  return std::string_view(first, static_cast<size_t>(end - first));
}

}  // namespace

std::u16string Number(int64_t v) { return Decimal(v); }
std::u16string Unsigned(uint64_t v) { return Decimal(v); }

std::u16string FormatArgs(std::u16string_view fmt, std::span<const FormatArg> args) {
  // One scratch buffer per thread for the numbers' texts: no allocation per call.
  thread_local std::string scratch;
  std::u16string out;
  out.reserve(fmt.size() + 16);
  size_t next = 0;
  auto take = [&]() -> const FormatArg* { return next < args.size() ? &args[next++] : nullptr; };
  for (size_t i = 0; i < fmt.size(); ++i) {
    char16_t c = fmt[i];
    if (c != u'%') {
      out.push_back(c);
      continue;
    }
    if (i + 1 < fmt.size() && fmt[i + 1] == u'%') {
      out.push_back(u'%');
      ++i;
      continue;
    }
    Spec spec;
    size_t j = i + 1;
    for (; j < fmt.size(); ++j) {
      char16_t f = fmt[j];
      if (f == u'-') spec.left = true;
      else if (f == u'+') spec.plus = true;
      else if (f == u' ') spec.space = true;
      else if (f == u'0') spec.zero = true;
      else if (f == u'#') spec.alt = true;
      else break;
    }
    auto number = [&](int& into) {
      if (j < fmt.size() && fmt[j] == u'*') {
        const FormatArg* a = take();
        into = a ? static_cast<int>(a->i) : 0;
        ++j;
        return;
      }
      int v = -1;
      while (j < fmt.size() && fmt[j] >= u'0' && fmt[j] <= u'9') v = (v < 0 ? 0 : v * 10) + (fmt[j++] - u'0');
      into = v;
    };
    number(spec.width);
    if (j < fmt.size() && fmt[j] == u'.') {
      ++j;
      number(spec.precision);
      if (spec.precision < 0) spec.precision = 0;
    }
    while (j < fmt.size() && (fmt[j] == u'l' || fmt[j] == u'h' || fmt[j] == u'z' || fmt[j] == u'I' ||
                              fmt[j] == u'6' || fmt[j] == u'4')) {
      if (fmt[j] == u'l') ++spec.longs;
      if (fmt[j] == u'I' && j + 2 < fmt.size() && fmt[j + 1] == u'6' && fmt[j + 2] == u'4') spec.longs = 2;
      if (fmt[j] == u'z') spec.longs = 2;
      ++j;
    }
    if (j >= fmt.size()) {
      out += fmt.substr(i);
      break;
    }
    spec.conv = fmt[j];
    i = j;
    const FormatArg* a = nullptr;
    switch (spec.conv) {
      case u'd': case u'i': case u'u': case u'x': case u'X': case u'o':
        if ((a = take())) Pad(out, Body::Narrow(IntegerBody(*a, spec, scratch)), spec, true);
        break;
      case u'f': case u'F':
        if ((a = take()))
          Pad(out, Body::Narrow(RealBody(a->kind == FormatArg::Real ? a->d : static_cast<double>(a->i), spec, scratch)),
              spec, true);
        break;
      case u'c':
        if ((a = take())) {
          const char16_t ch = static_cast<char16_t>(spec.longs ? a->u : (a->u & 0xFF));
          Pad(out, Body::Wide(std::u16string_view(&ch, 1)), spec, false);
        }
        break;
      case u's': case u'S': {
        if (!(a = take())) break;
        Body body = a->kind == FormatArg::Wide ? Body::Wide(a->wide) : Body::Narrow(a->narrow);
        size_t length = 0;
        while (length < body.size() && body.at(length) != u'\0') ++length;
        if (spec.precision >= 0 && length > static_cast<size_t>(spec.precision)) length = static_cast<size_t>(spec.precision);
        if (body.isWide) body.wide = body.wide.substr(0, length);
        else body.narrow = body.narrow.substr(0, length);
        Pad(out, body, spec, false);
        break;
      }
      default:
        out.push_back(u'%');
        out.push_back(spec.conv);
        break;
    }
  }
  return out;
}

}  // namespace text
