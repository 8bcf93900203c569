#include "engine/rows/DeletedRowValues.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/pages/SharedFile.h"
#include "engine/rows/RowValues.h"
#include "engine/rows/StoredValueRules.h"

namespace {

// A day of the Access calendar, when the value holds a date at all.
bool IsAccessDate(const MdbFieldValue& value) {
  uint64_t raw = 0;
  if (!StoredValueBytes(value).u64(0, raw)) return true;  // no date to judge
  double days;
  std::memcpy(&days, &raw, sizeof days);
  return IsAccessDay(days);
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
