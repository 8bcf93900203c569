// Table preview: a click on a tree item, the preview worker and the record list.
// The record list also reads the MSysQueries rows for the query listing.
#include <algorithm>
#include <cstdint>

#include "app/CHarlowinApp.h"
#include "app/CMainFrame.h"
#include "app/COmbrellStatic.h"
#include "app/CRibbonStatusBarCls.h"
#include "app/Resource.h"
#include "engine/CrackedRow.h"
#include "engine/MdbParent.h"
#include "engine/records/MdbTreeItemData.h"
#include "platform/core/MessageBoxService.h"
#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"
#include "platform/ui/CProgressCtrl.h"
#include "platform/ui/ShowCommands.h"
#include "treectrl/CCheckTree.h"

namespace {

constexpr int kMaxRecordColumns = 256;
constexpr int kRecordColumnWidth = 200;
constexpr char16_t kDeletedRecordMark[] = u"Deleted Record";
constexpr char16_t kDeletedRecordsSkipped[] = u"%llu deleted records of Table \" %s \" were not readable and were skipped ";

// A row whose every cell reads like this is not shown.
bool IsEmptyCell(const std::u16string& text) { return text.empty() || text == u" " || text == u"False"; }

}  // namespace

// User-interface thread. wParam holds the hit flags, lParam the clicked item.
LRESULT CMainFrame::OnTreeItemClicked(WPARAM, LPARAM lParam) {
  const auto item = reinterpret_cast<HTREEITEM>(lParam);
  // 1.
  m_hClickedItem = item;
  if (!m_pTree || m_bClosing) return 0;

  // 2. The item gets the selection back, as the tree gives it before reporting a click.
  if (IsJobActive()) {
    if (const HTREEITEM selected = m_pTree->GetSelectedItem()) m_pTree->SetItemState(selected, 0, TVIS_SELECTED);
    m_pTree->SelectItem(item);
    m_pTree->SelectDropTarget(item);
    if (item) m_pTree->SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
    MessageBoxW(m_hWnd, kStopBeforeNextProcess, kProductTitle, MB_OK | MB_ICONINFORMATION);
    return 0;
  }

  // 3.
  m_strSelName = m_pTree->GetItemText(item);
  m_strCaption = m_strSelName;
  SendMessageW(m_hWnd, WM_SET_CAPTION_TEXT, 0, 0);

  // 4.
  if (m_pPreview) {
    m_pPreview->m_wndRecordList.ShowWindow(SW_SHOW);
    m_pPreview->m_wndSqlView.ShowWindow(SW_HIDE);
    m_pPreview->m_wndSqlView.SetWindowText(u"");
  }

  // 5. Roots and the items of an INDEXES branch only name themselves.
  const auto* record = reinterpret_cast<MdbTreeItemData*>(m_pTree->GetItemData(item));
  if (!m_pTree->GetParentItem(item) || !record) return 0;

  // 6.
  m_bStop = 0;
  if (m_pPreview) ClearRecordList(m_pPreview->m_wndRecordList.GetColumnCount());

  // 7.
  theApp.SetRunning(1);

  // 8.
  switch (record->kind) {
    case MdbTreeItemData::Table:
      m_nSelTablePage = static_cast<int>(record->id);
      if (m_wndStatus) m_wndStatus->m_wndProgress->ShowWindow(SW_SHOW);
      m_strLogLine = text::Format(u"%s%s%s", u"Please wait while ", m_strSelName, u" Table is scanning....");
      SendMessageW(m_hWnd, WM_APPEND_LOG_LINE, 0, 0);
      if (!BeginWorker([this] { TablePreviewThreadProc(this); })) {
        theApp.SetRunning(0);
        if (m_wndStatus) m_wndStatus->m_wndProgress->ShowWindow(SW_HIDE);
      }
      break;
    case MdbTreeItemData::Query: {
      auto found = m_mapQueryRows.find(static_cast<int32_t>(record->id));
      if (found != m_mapQueryRows.end()) {
        m_vecQueryRows = found->second;
        BuildQuerySql(m_vecQueryRows, static_cast<int32_t>(record->id));
      }
      theApp.SetRunning(0);
      break;
    }
    default:
      theApp.SetRunning(0);
      break;
  }
  return 0;
}

// Worker thread: one preview of the table at m_nSelTablePage.
DWORD CMainFrame::TablePreviewThreadProc(CMainFrame* frame) {
  CMainFrame& self = *frame;
  CProgressCtrl* progress = self.m_wndStatus ? self.m_wndStatus->m_wndProgress : nullptr;
  auto endJob = [&] {
    theApp.SetRunning(0);
    if (progress) progress->ShowWindow(SW_HIDE);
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
    // Deleted rows whose bytes are no row of the table are passed over; say how many.
    if (const uint64_t skipped = self.m_pEngine->m_nSkippedDeletedRows) {
      self.m_strLogLine = text::Format(kDeletedRecordsSkipped, skipped, self.m_strSelName);
      SendMessageW(self.m_hWnd, WM_APPEND_LOG_LINE, 0, 0);
    }
  }
  // 5.
  endJob();

  // 6. and 7.
  const int shown = self.m_pPreview ? self.m_pPreview->m_wndRecordList.GetItemCount() : 0;
  if (shown > 0) {
    self.m_strCaption = text::Format(u"%s [%d]", self.m_strSelName, shown);
    SendMessageW(self.m_hWnd, WM_SET_CAPTION_TEXT, 0, 0);
  }
  self.m_strLogLine = text::Format(u"%s[%d]%s", self.m_strSelName, shown, u" records found.");
  SendMessageW(self.m_hWnd, WM_APPEND_LOG_LINE, 0, 0);
  return 1;
}

bool CMainFrame::LoadTableDef(int page) { return m_pEngine && m_pEngine->LoadTableDefinition(page); }

// One list column per table column (at most 256), and after them an empty-headed
// column for the deleted-record mark when deleted rows are shown.
void CMainFrame::InsertRecordColumns() {
  if (!m_pEngine || !m_pPreview) return;
  CListCtrl& list = m_pPreview->m_wndRecordList;
  const int count = LoadedColumnCount();
  int inserted = 0;
  for (; inserted < count && inserted < kMaxRecordColumns && !m_bStop; ++inserted) {
    list.InsertColumn(inserted, m_pEngine->GetColumnName(inserted), LVCFMT_LEFT, kRecordColumnWidth);
  }
  if (inserted > 0 && !m_bStop && theApp.m_bShowDeletedRecords) {
    list.InsertColumn(inserted, u"", LVCFMT_LEFT, kRecordColumnWidth);
  }
}

// The rows of the table at m_nCurTablePage, page by page, into the record list.
// Stop ends it before the next data page.
void CMainFrame::FillRecordList() {
  // 1.
  if (!theApp.IsRunning() || !m_pEngine || !m_pPreview) return;
  MdbParent& engine = *m_pEngine;
  CListCtrl& list = m_pPreview->m_wndRecordList;
  CProgressCtrl* progress = m_wndStatus ? m_wndStatus->m_wndProgress : nullptr;

  // 2.
  const uint64_t total = engine.CountTableRows(m_nCurTablePage);
  if (progress) {
    progress->SetRange32(0, static_cast<int>(static_cast<uint32_t>(total + 1)));
    progress->SetPos(0);
  }

  // 3.
  uint64_t slots = 0;
  int64_t index = -1;

  // 4.
  for (int64_t ordinal = 1;; ++ordinal) {
    if (!theApp.IsRunning()) break;
    if (!engine.SeekDataPage(m_nCurTablePage, ordinal)) break;
    if (progress) progress->SetPos(static_cast<int>(static_cast<uint32_t>(slots)));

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
      if (deleted && !theApp.m_bShowDeletedRecords) {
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

      // 4.8
      const bool shown = empty != columns;
      if (!shown) {
        list.DeleteItem(static_cast<int>(index));
        --index;
      }

      // 4.9 The values shown were released and cleared already.
      row.Release();

      // 4.10 The caption counts after each row shown.
      if (shown && !m_strSelName.empty()) {
        m_strCaption = text::Format(u"%s [%d]", m_strSelName, list.GetItemCount());
        SendMessageW(m_hWnd, WM_SET_CAPTION_TEXT, 0, 0);
      }
    }
  }

  // 5.
  if (progress) progress->SetPos(static_cast<int>(static_cast<uint32_t>(total + 1)));
}

std::u16string CMainFrame::GetFieldText(int column, MdbFieldValue* row, int page) {
  if (column < 0 || !m_pEngine) return u"";
  return m_pEngine->FormatFieldValue(static_cast<unsigned>(column), row, page, FormatPreview);
}

int CMainFrame::InsertRecordItem(int index, const std::u16string& text) {
  return m_pPreview ? m_pPreview->m_wndRecordList.InsertItem(index, text) : -1;
}

void CMainFrame::SetRecordSubItem(int index, int column, const std::u16string& text) {
  if (m_pPreview) m_pPreview->m_wndRecordList.SetItemText(index, column, text);
}

// Deletes every row and then the first column n times; nothing for n = 0.
void CMainFrame::ClearRecordList(int n) {
  if (n == 0 || !m_pPreview) return;
  CListCtrl& list = m_pPreview->m_wndRecordList;
  list.DeleteAllItems();
  for (int i = 0; i < n; ++i) list.DeleteColumn(0);
}

// Every row and column of the record list and the SQL view's text go: the list's
// own column count, not the last table definition's, says how many columns it holds.
void CMainFrame::EmptyPreview() {
  if (!m_pPreview) return;
  ClearRecordList(m_pPreview->m_wndRecordList.GetColumnCount());
  m_pPreview->m_wndSqlView.SetWindowText(u"");
}
