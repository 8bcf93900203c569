#include "fuzz/RecoveryRun.h"

#include "engine/format/JetLayout.h"
#include "platform/core/ByteView.h"

namespace {

// As many catalog rows as the frame keeps object pages for.
constexpr size_t kObjectPageSlots = 30000;

}  // namespace

RecoveryRun::RecoveryRun(const RecoverySettings& settings, std::u16string file, std::filesystem::path outputFolder)
    : m_settings(settings), m_file(std::move(file)), m_outputFolder(std::move(outputFolder)),
      m_objectPages(kObjectPageSlots, -1) {}

RecoveryRun::~RecoveryRun() {
  if (m_engine) m_engine->FreeBuffer(m_pTdefPages);
}

// The frame's order: the Open worker (listing, queries, relationships), then a click
// on every table, then Save; the text export is the engine's own, run in between.
RecoveryRun::Counts RecoveryRun::Run() {
  if (!ChooseEngine() || !Open()) return m_counts;
  if (m_settings.recoveryMode == RecoverySettings::kAdvancedMode) {
    ListTablesAdvanced();
  } else {
    FindCatalogTables();
    ListTablesFromCatalog();
  }
  ListQueries();
  ReadQueryDefinitions();
  ListRelationships();
  m_counts.tables = m_host.m_vecTables.size();

  PreviewTables();
  ExportTable();
  Save();
  return m_counts;
}

std::u16string RecoveryRun::FieldText(int column, MdbFieldValue* row, int page) {
  if (column < 0) return u"";
  return m_engine->FormatFieldValue(static_cast<unsigned>(column), row, page, FormatPreview);
}

int RecoveryRun::LoadedColumnCount() const {
  if (m_format != 3 && m_format != 4) return 0;
  return static_cast<int>(m_engine->HeaderColumnCount());
}

bool RecoveryRun::IsWalkPage() const {
  return m_engine->m_nCurPage >= 0 && static_cast<uint64_t>(m_engine->m_nCurPage) <= m_engine->m_nPageCount;
}

uint8_t RecoveryRun::BufferedPageType() const {
  return m_engine->m_pPageBuf ? ByteView(m_engine->m_pPageBuf, 1).u8or(jet::kPageTypeAt, 0) : 0;
}
