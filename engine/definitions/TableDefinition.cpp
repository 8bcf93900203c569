#include "engine/definitions/TableDefinition.h"

#include "platform/core/WideText.h"

std::u16string ColumnNameShared(const MdbParent& engine, int position) {
  if (position < 0 || static_cast<size_t>(position) >= engine.LoadedColumnCount()) return u"";
  return engine.LoadedColumnName(static_cast<size_t>(position));
}

int FindColumnIndexShared(MdbParent& engine, int tdefPage, std::u16string_view name) {
  if (!engine.LoadTableDefinition(tdefPage)) return -1;
  const size_t count = engine.ReadableColumnCount();
  for (size_t i = 0; i < count; ++i) {
    if (engine.LoadedColumnName(i) == name) return static_cast<int>(i);
  }
  return -1;
}

namespace {

constexpr char16_t kMarkedFixed[] =
    u"The table defined at page %lld: column \"%s\" (%s) is marked fixed-length, which a %s column never is: "
    u"it is read as variable-length, as its type says.";
constexpr char16_t kSharesVariablePlace[] =
    u"The table defined at page %lld: column \"%s\" (%s) is marked variable-length, but column \"%s\" holds its "
    u"place among the variable-length values: it is read as fixed-length, as its type says.";

}  // namespace

void TellColumnContradictions(MdbParent& engine, int tdefPage, const std::vector<ColumnContradiction>& found) {
  const auto table = static_cast<int64_t>(tdefPage);
  for (const ColumnContradiction& c : found) {
    const std::u16string type = TypeNameForLog(c.type);
    std::u16string note;
    if (!c.readFixed) {
      note = text::Format(kMarkedFixed, table, c.name, type, type);
    } else {
      note = text::Format(kSharesVariablePlace, table, c.name, type, c.sharedWith);
    }
    engine.m_damageLog.Tell(engine, note);
  }
}
