#include "engine/rows/DeletedRowValues.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/pages/SharedFile.h"
#include "engine/rows/RowValues.h"

namespace {

// The days of an Access date, counted from 1899-12-30: 100-01-01 and 9999-12-31.
constexpr double kFirstAccessDay = -657434;
constexpr double kLastAccessDay = 2958465;

// The control characters every code page shares; tab, line feed and carriage return
// are text. (The codes 0x80 to 0x9F are letters in some single-byte code pages.)
bool HasControlCharacter(const std::u16string& text) {
  for (const char16_t c : text) {
    if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F) return true;
  }
  return false;
}

// A day of the Access calendar; the fraction is the time of day, on either side of
// day 0.
bool IsAccessDate(const MdbFieldValue& value) {
  uint64_t raw = 0;
  if (!StoredValueBytes(value).u64(0, raw)) return true;  // no date to judge
  double days;
  std::memcpy(&days, &raw, sizeof days);
  if (!std::isfinite(days)) return false;
  const double day = std::trunc(days);
  return day >= kFirstAccessDay && day <= kLastAccessDay;
}

// The text the preview shows for a value, read from a copy of it: the formatter
// releases the bytes it formats, and the row still goes to its reader.
std::u16string TextOfCopy(MdbParent& engine, const MdbFieldValue* values, size_t count, size_t column) {
  std::vector<MdbFieldValue> scratch(values, values + count);
  MdbFieldValue& value = scratch[column];
  if (value.data) {
    const size_t bytes = value.length > 0 ? static_cast<size_t>(value.length) : 0;
    auto* copy = static_cast<uint8_t*>(AllocEngineBuffer(bytes + 2));
    if (!copy) return u"";
    std::memcpy(copy, value.data, bytes);
    copy[bytes] = copy[bytes + 1] = 0;
    value.data = copy;
  }
  std::u16string text = engine.FormatFieldValue(static_cast<unsigned>(column), scratch.data(), engine.m_nCurPage,
                                                FormatPreview);
  engine.FreeBuffer(value.data);
  return text;
}

// A Memo read only to judge a row says nothing in the log of the bytes it lacks.
class JudgingValues {
 public:
  explicit JudgingValues(MdbParent& engine) : m_engine(engine) { m_engine.m_brokenValues.SetJudging(true); }
  ~JudgingValues() {
    m_engine.m_brokenValues.SetJudging(false);
    // Memo values are read from other pages: the row's page is the buffer's again.
    if (m_readOtherPages) m_engine.ReadPage(m_engine.m_nCurPage);
  }
  JudgingValues(const JudgingValues&) = delete;
  JudgingValues& operator=(const JudgingValues&) = delete;

  void ReadOtherPages() { m_readOtherPages = true; }

 private:
  MdbParent& m_engine;
  bool m_readOtherPages = false;
};

}  // namespace

bool DeletedRowValuesFit(MdbParent& engine, MdbFieldValue* values) {
  if (!values) return false;
  const size_t count = engine.RowValueCount();
  bool fits = true;
  JudgingValues judging(engine);
  for (size_t c = 0; c < engine.ReadableColumnCount() && fits; ++c) {
    const MdbFieldValue& value = values[c];
    if (!value.data || value.isNull) continue;
    switch (engine.ColumnType(c)) {
      case jet::kTypeText:
        fits = !HasControlCharacter(TextOfCopy(engine, values, count, c));
        break;
      case jet::kTypeMemo:
        judging.ReadOtherPages();
        fits = !HasControlCharacter(TextOfCopy(engine, values, count, c));
        break;
      case jet::kTypeDateTime:
        fits = value.length != 8 || IsAccessDate(value);
        break;
      default:
        break;
    }
  }
  return fits;
}
