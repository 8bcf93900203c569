#include "engine/logs/BrokenValueLog.h"

#include <string>

#include "engine/MdbParent.h"
#include "engine/logs/ListedTableName.h"
#include "platform/core/WideText.h"

namespace {

// The lines, in the manner of the other log lines; the quotes are part of them.
constexpr char16_t kValueEndsEarly[] =
    u"Long value of column \" %s \" in Table \" %s \" ends early: %llu of %llu bytes were found ";
constexpr char16_t kValueGivenUp[] =
    u"Long value of column \" %s \" in Table \" %s \" could not be kept: its %llu bytes were given up ";
constexpr char16_t kMoreValuesEndEarly[] = u"%llu more long values in Table \" %s \" end early ";
constexpr char16_t kValuesFoundAgain[] =
    u"%llu long values in Table \" %s \" lay on long-value pages moved from where their rows name them: "
    u"they were found again whole ";

// A value that ends early is a value of the table lost, in part.
void Log(MdbParent& engine, const std::u16string& line, int64_t table) {
  engine.m_damageLog.TellLoss(engine, line, table);
}

}  // namespace

void BrokenValueLog::TurnTo(MdbParent& engine) {
  if (m_table == engine.m_nWalkTdef) return;
  Flush(engine);
  m_table = engine.m_nWalkTdef;
}

bool BrokenValueLog::First(MdbParent& engine) {
  if (m_judging) return false;
  TurnTo(engine);
  if (m_named) {
    ++m_unsaid;
    return false;
  }
  m_named = true;
  return true;
}

void BrokenValueLog::Note(MdbParent& engine, int column, uint64_t found, uint64_t length) {
  if (First(engine))
    Log(engine, text::Format(kValueEndsEarly, engine.GetColumnName(column), ListedTableName(engine, m_table), found, length),
        m_table);
}

void BrokenValueLog::NoteGivenUp(MdbParent& engine, int column, uint64_t length) {
  if (First(engine))
    Log(engine, text::Format(kValueGivenUp, engine.GetColumnName(column), ListedTableName(engine, m_table), length),
        m_table);
}

void BrokenValueLog::NoteFoundAgain(MdbParent& engine) {
  if (m_judging) return;
  TurnTo(engine);
  ++m_foundAgain;
}

void BrokenValueLog::Flush(MdbParent& engine) {
  if (m_unsaid > 0) Log(engine, text::Format(kMoreValuesEndEarly, m_unsaid, ListedTableName(engine, m_table)), m_table);
  // Values found again whole lost nothing.
  if (m_foundAgain > 0)
    engine.m_damageLog.Tell(engine, text::Format(kValuesFoundAgain, m_foundAgain, ListedTableName(engine, m_table)));
  m_table = -1;
  m_named = false;
  m_unsaid = 0;
  m_foundAgain = 0;
}
