// Table preview: the preview worker and the record list, which also reads the
// MSysQueries rows for the query listing.
#include <algorithm>
#include <cstdint>

#include "engine/CrackedRow.h"
#include "engine/MdbParent.h"
#include "platform/core/WideText.h"
#include "recovery/RecoveryWorkflow.h"

namespace {

constexpr int kMaxRecordColumns = 256;
constexpr char16_t kDeletedRecordMark[] = u"Deleted Record";
constexpr char16_t kDeletedRecordsSkipped[] = u"%llu deleted records of Table \" %s \" were not readable and were skipped ";
constexpr char16_t kDefinitionNotLoaded[] =
    u"Table \" %s \" cannot be shown: its definition at page %d could not be read ";
// A stopped preview's count is not the table's.
constexpr char16_t kPreviewStopped[] = u"The preview of Table \" %s \" was stopped after %d records ";

// A deleted row whose every cell reads like this is not shown.
bool IsEmptyCell(const std::u16string& text) { return text.empty() || text == u" " || text == u"False"; }

}  // namespace

// Worker thread: one preview of the table at m_nSelTablePage.
DWORD RecoveryWorkflow::TablePreviewThreadProc(RecoveryWorkflow* workflow) {
  RecoveryWorkflow& self = *workflow;
  auto endJob = [&] {
    self.m_appState.SetRunning(0);
    self.ShowProgress(false);
  };

  // 1. and 2. A page outside the file, or no file at all, shows nothing.
  self.m_nCurTablePage = self.m_nSelTablePage;
  const int64_t page = self.m_nCurTablePage;
  if (!self.m_pEngine || page < 0 || static_cast<uint64_t>(page) > self.m_pEngine->m_nPageCount) {
    endJob();
    return 1;
  }

  // 3. and 4. A definition that cannot be loaded shows no columns and no rows: what
  // the engine holds then is left over from another table.
  if (self.LoadTableDef(self.m_nCurTablePage)) {
    self.InsertRecordColumns();
    self.m_pEngine->m_nSkippedDeletedRows = 0;
    self.FillRecordList();
    // Deleted rows whose bytes are no row of the table are passed over; say how many
    // when deleted rows were asked for.
    const uint64_t skipped = self.m_pEngine->m_nSkippedDeletedRows;
    if (skipped > 0 && self.m_appState.m_bShowDeletedRecords) {
      self.SendLogLine(text::Format(kDeletedRecordsSkipped, skipped, self.m_strSelName));
    }
  } else {
    MdbParent& engine = *self.m_pEngine;
    engine.m_damageLog.TellLoss(engine, text::Format(kDefinitionNotLoaded, self.m_strSelName, self.m_nCurTablePage),
                                self.m_nCurTablePage);
  }
  // 5.
  const bool stopped = self.m_bStop != 0;
  endJob();

  // 6. and 7.
  const int shown = self.m_pRecordList ? self.m_pRecordList->GetItemCount() : 0;
  if (shown > 0) self.SendCaptionText(text::Format(u"%s [%d]", self.m_strSelName, shown));
  self.SendLogLine(text::Format(u"%s[%d]%s", self.m_strSelName, shown, u" records found."));
  if (stopped) self.SendLogLine(text::Format(kPreviewStopped, self.m_strSelName, shown));
  return 1;
}

bool RecoveryWorkflow::LoadTableDef(int page) { return m_pEngine && m_pEngine->LoadTableDefinition(page); }

// One list column per table column (at most 256), and after them an empty-headed
// column for the deleted-record mark when deleted rows are shown.
void RecoveryWorkflow::InsertRecordColumns() {
  if (!m_pEngine || !m_pRecordList) return;
  RecordList& list = *m_pRecordList;
  const int count = LoadedColumnCount();
  int inserted = 0;
  for (; inserted < count && inserted < kMaxRecordColumns && !m_bStop; ++inserted) {
    list.InsertColumn(inserted, m_pEngine->GetColumnName(inserted));
  }
  if (inserted > 0 && !m_bStop && m_appState.m_bShowDeletedRecords) list.InsertColumn(inserted, u"");
}

// The rows of the table at m_nCurTablePage, page by page, into the record list.
// Stop ends it before the next data page.
void RecoveryWorkflow::FillRecordList() {
  // 1.
  if (!m_appState.IsRunning() || !m_pEngine || !m_pRecordList) return;
  MdbParent& engine = *m_pEngine;
  RecordList& list = *m_pRecordList;

  // 2.
  const uint64_t total = engine.CountTableRows(m_nCurTablePage);
  SetProgressRange(static_cast<int>(static_cast<uint32_t>(total + 1)));
  SetProgressPos(0);

  // 3.
  uint64_t slots = 0;
  int64_t index = -1;

  // 4.
  for (int64_t ordinal = 1;; ++ordinal) {
    if (!m_appState.IsRunning()) break;
    if (!engine.SeekDataPage(m_nCurTablePage, ordinal)) break;
    SetProgressPos(static_cast<int>(static_cast<uint32_t>(slots)));

    for (int r = 0; r < engine.m_nPageRows; ++r) {
      // 4.1 and 4.2
      ++slots;
      ++index;
      int empty = 0;
      CrackedRow row = CrackedRow::Read(engine, r);
      // The engine's array holds a value for each column of the header it loaded.
      const int columns = LoadedColumnCount();

      // 4.3
      if (!row) {
        --index;
        continue;
      }
      // 4.4
      const bool deleted = row.deleted();
      if (deleted && !m_appState.m_bShowDeletedRecords) {
        row.Release();
        --index;
        continue;
      }
      if (columns == 0) {
        row.Release();
        --index;
        continue;
      }

      // 4.5 The formatter frees a value's buffer and clears its pointer; what it
      // leaves is freed here.
      std::u16string cell = GetFieldText(0, row.values(), engine.m_nCurPage);
      InsertRecordItem(static_cast<int>(index), cell);
      row.ReleaseValue(0);
      if (IsEmptyCell(cell)) ++empty;

      // 4.6 Cells past the list's table columns are read but not shown; the column
      // after those carries the deleted mark.
      for (int c = 1; c < columns; ++c) {
        cell = GetFieldText(c, row.values(), engine.m_nCurPage);
        if (c < kMaxRecordColumns) SetRecordSubItem(static_cast<int>(index), c, cell);
        if (IsEmptyCell(cell)) ++empty;
        row.ReleaseValue(static_cast<size_t>(c));
      }

      // 4.7 The mark goes into the column after the table's list columns.
      if (deleted) {
        SetRecordSubItem(static_cast<int>(index), std::min(columns, kMaxRecordColumns), kDeletedRecordMark);
      }

      // 4.8 A live row is shown whatever its values, as Save stores it; a deleted
      // row whose every cell is empty is not.
      const bool shown = !deleted || empty != columns;
      if (!shown) {
        list.DeleteItem(static_cast<int>(index));
        --index;
      }

      // 4.9 The values shown were released and cleared already.
      row.Release();

      // 4.10 The caption counts after each row shown.
      if (shown && !m_strSelName.empty()) {
        SendCaptionText(text::Format(u"%s [%d]", m_strSelName, list.GetItemCount()));
      }
    }
  }

  // 5.
  SetProgressPos(static_cast<int>(static_cast<uint32_t>(total + 1)));
}

std::u16string RecoveryWorkflow::GetFieldText(int column, MdbFieldValue* row, int page) {
  if (column < 0 || !m_pEngine) return u"";
  return m_pEngine->FormatFieldValue(static_cast<unsigned>(column), row, page, FormatPreview);
}

int RecoveryWorkflow::InsertRecordItem(int index, const std::u16string& text) {
  return m_pRecordList ? m_pRecordList->InsertItem(index, text) : -1;
}

void RecoveryWorkflow::SetRecordSubItem(int index, int column, const std::u16string& text) {
  if (m_pRecordList) m_pRecordList->SetItemText(index, column, text);
}

// Deletes every row and then the first column n times; nothing for n = 0.
void RecoveryWorkflow::ClearRecordList(int n) {
  if (n == 0 || !m_pRecordList) return;
  RecordList& list = *m_pRecordList;
  list.DeleteAllItems();
  for (int i = 0; i < n; ++i) list.DeleteColumn(0);
}

void RecoveryWorkflow::ClearRecordListBounded(int n) {
  if (n > 1 && m_pRecordList) n = std::max(1, std::min(n, m_pRecordList->GetColumnCount()));
  ClearRecordList(n);
}

int RecoveryWorkflow::LoadedColumnCount() const {
  if (!m_pEngine || (m_nSourceFormat != 3 && m_nSourceFormat != 4)) return 0;
  return static_cast<int>(m_pEngine->HeaderColumnCount());
}
