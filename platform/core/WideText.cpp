#include "platform/core/WideText.h"

#include <charconv>
#include <cmath>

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

std::string ToUtf8(std::u16string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    uint32_t cp = in[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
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

bool IsSpace(char16_t c) { return c == u' ' || (c >= 0x09 && c <= 0x0D); }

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

std::u16string Number(int64_t v) { return Format(u"%lld", v); }
std::u16string Unsigned(uint64_t v) { return Format(u"%llu", v); }

namespace {

struct Spec {
  bool left = false, plus = false, space = false, zero = false, alt = false;
  int width = -1;
  int precision = -1;
  int longs = 0;
  char16_t conv = 0;
};

void Pad(std::u16string& out, std::u16string body, const Spec& spec, bool numeric) {
  if (spec.width < 0 || static_cast<int>(body.size()) >= spec.width) {
    out += body;
    return;
  }
  size_t fill = static_cast<size_t>(spec.width) - body.size();
  if (spec.left) {
    out += body;
    out.append(fill, u' ');
  } else if (spec.zero && numeric) {
    size_t signLen = (!body.empty() && (body[0] == u'-' || body[0] == u'+' || body[0] == u' ')) ? 1 : 0;
    if (body.size() > signLen + 1 && body[signLen] == u'0' && (body[signLen + 1] == u'x' || body[signLen + 1] == u'X'))
      signLen += 2;
    out += body.substr(0, signLen);
    out.append(fill, u'0');
    out += body.substr(signLen);
  } else {
    out.append(fill, u' ');
    out += body;
  }
}

std::u16string Ascii(const char* b, const char* e) { return FromBytes(std::string_view(b, static_cast<size_t>(e - b))); }

std::u16string IntegerBody(const FormatArg& a, const Spec& spec) {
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
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, mag, base);
  std::u16string digits = Ascii(buf, r.ptr);
  if (spec.conv == u'X')
    for (auto& c : digits)
      if (c >= u'a' && c <= u'f') c = static_cast<char16_t>(c - u'a' + u'A');
  if (spec.precision >= 0 && static_cast<int>(digits.size()) < spec.precision)
    digits.insert(0, static_cast<size_t>(spec.precision) - digits.size(), u'0');
  if (spec.precision == 0 && mag == 0) digits.clear();
  std::u16string sign;
  if (negative) sign = u"-";
  else if (isSigned && spec.plus) sign = u"+";
  else if (isSigned && spec.space) sign = u" ";
  if (spec.alt && base == 16 && mag != 0) sign += spec.conv == u'X' ? u"0X" : u"0x";
  return sign + digits;
}

std::u16string RealBody(double v, const Spec& spec) {
  int precision = spec.precision < 0 ? 6 : spec.precision;
  if (std::isnan(v)) return std::signbit(v) ? u"-nan" : u"nan";
  if (std::isinf(v)) return v < 0 ? u"-inf" : u"inf";
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
  std::u16string body = Ascii(buf, r.ptr);
  if (body[0] != u'-') {
    if (spec.plus) body.insert(0, u"+");
    else if (spec.space) body.insert(0, u" ");
  }
  return body;
}

}  // namespace

std::u16string FormatArgs(std::u16string_view fmt, const std::vector<FormatArg>& args) {
  std::u16string out;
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
        if ((a = take())) Pad(out, IntegerBody(*a, spec), spec, true);
        break;
      case u'f': case u'F':
        if ((a = take())) Pad(out, RealBody(a->kind == FormatArg::Real ? a->d : static_cast<double>(a->i), spec), spec, true);
        break;
      case u'c':
        if ((a = take())) Pad(out, std::u16string(1, static_cast<char16_t>(spec.longs ? a->u : (a->u & 0xFF))), spec, false);
        break;
      case u's': case u'S': {
        if (!(a = take())) break;
        std::u16string body = a->kind == FormatArg::Wide ? std::u16string(a->wide) : FromBytes(a->narrow);
        size_t nul = body.find(u'\0');
        if (nul != std::u16string::npos) body.resize(nul);
        if (spec.precision >= 0 && static_cast<int>(body.size()) > spec.precision) body.resize(static_cast<size_t>(spec.precision));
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
