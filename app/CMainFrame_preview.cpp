// A click on a tree item: a table's preview on a worker (RecoveryWorkflow's
// TablePreviewThreadProc), a query's SQL in the SQL view.
#include "app/CHarlowinApp.h"
#include "app/CMainFrame.h"
#include "app/COmbrellStatic.h"
#include "app/CRibbonStatusBarCls.h"
#include "app/Resource.h"
#include "engine/records/MdbTreeItemData.h"
#include "platform/core/MessageBoxService.h"
#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"
#include "platform/ui/CProgressCtrl.h"
#include "platform/ui/ShowCommands.h"
#include "treectrl/CCheckTree.h"

// User-interface thread. wParam holds the hit flags, lParam the clicked item.
LRESULT CMainFrame::OnTreeItemClicked(WPARAM, LPARAM lParam) {
  const auto item = reinterpret_cast<HTREEITEM>(lParam);
  // 1.
  m_hClickedItem = item;
  if (!m_pTree || m_bClosing) return 0;

  // 2. The tree has moved its highlight to the item clicked; it goes back to the
  // item whose contents are shown, so that tree and preview agree.
  if (IsJobActive()) {
    KeepHighlightOnShownItem();
    MessageBoxW(m_hWnd, kStopBeforeNextProcess, kProductTitle, MB_OK | MB_ICONINFORMATION);
    return 0;
  }

  // 3.
  m_hShownItem = item;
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

// The same steps as the tree's own before it reports a click. An item that is gone
// (the tree was listed anew) leaves nothing highlighted: nothing of it is shown.
void CMainFrame::KeepHighlightOnShownItem() {
  if (const HTREEITEM selected = m_pTree->GetSelectedItem()) m_pTree->SetItemState(selected, 0, TVIS_SELECTED);
  HTREEITEM shown = m_hShownItem;
  if (!m_pTree->SelectItem(shown)) {
    shown = nullptr;
    m_pTree->SelectItem(nullptr);
  }
  m_pTree->SelectDropTarget(shown);
  if (shown) m_pTree->SetItemState(shown, TVIS_SELECTED, TVIS_SELECTED);
}

// Every row and column of the record list and the SQL view's text go: the list's
// own column count, not the last table definition's, says how many columns it holds.
void CMainFrame::EmptyPreview() {
  if (!m_pPreview) return;
  ClearRecordList(m_pPreview->m_wndRecordList.GetColumnCount());
  m_pPreview->m_wndSqlView.SetWindowText(u"");
}
