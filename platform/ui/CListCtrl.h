#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/font.h>
#include <wx/gdicmn.h>

#include "platform/core/PackedRows.h"
#include "platform/core/WinTypes.h"
#include "platform/ui/CoalescedRefresh.h"

class wxListCtrl;
class wxWindow;

constexpr int LVCFMT_LEFT = 0;

// A report-style list whose rows live in storage of our own. Any thread may insert,
// set, delete and read rows: they go to the storage under a lock, without a round
// trip to the user-interface thread, and the view shows the storage, refreshed in
// batches. Column changes and show/hide run on the user-interface thread. The rows
// are packed (PackedRows), and a list that only shows its cells can keep just the
// start of each text that a cell has room for.
class CListCtrl {
 public:
  enum Style : unsigned {
    NoColumnHeader = 0x01,
    SingleSelection = 0x02,
    GridLines = 0x04,
    Border = 0x08,
  };

  CListCtrl();
  virtual ~CListCtrl();
  CListCtrl(const CListCtrl&) = delete;
  CListCtrl& operator=(const CListCtrl&) = delete;

  // User-interface thread. False when the window cannot be made.
  bool Create(wxWindow* parent, UINT id, unsigned style);
  wxWindow* GetWindow() const;

  // The new column's index, -1 on failure. Cells of existing rows move right.
  int InsertColumn(int column, const std::u16string& heading, int format, int width);
  BOOL DeleteColumn(int column);
  int GetColumnCount();
  std::u16string GetColumnHeading(int column);
  int GetColumnWidth(int column);

  // Texts set from now on keep at most this many UTF-16 units, cut between whole
  // characters; 0 keeps them whole (the default).
  void SetCellTextLimit(size_t units);

  int GetItemCount();
  // Inserts a row with text as its first cell; past the end means at the end.
  // The row's index, -1 for a negative index.
  int InsertItem(int item, const std::u16string& text);
  // Fails for a missing row and for a cell beyond the last column.
  BOOL SetItemText(int item, int subItem, const std::u16string& text);
  std::u16string GetItemText(int item, int subItem);
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();

  void ShowWindow(int showCommand);
  bool IsWindowVisible();
  void SetFont(const wxFont& font);
  void SetHeaderFont(const wxFont& font);
  void MoveWindow(const wxRect& rect);

  // User-interface thread: brings the view up to date with the rows now.
  void FlushView();
  // Rows the view shows (it lags behind GetItemCount until the next refresh).
  int GetViewItemCount() const;
  // User-interface thread: how many times the view has painted rows so far, and
  // the highest row index it drew (-1 before any).
  int GetRowPaintCount() const { return m_nRowPaints; }
  int GetLastDrawnRow() const { return m_nLastDrawnRow; }

  // Scrolling, user-interface thread, in the view's rows: the first row shown, how
  // many rows fit whole, and scrolling a row into sight.
  int GetTopIndex() const;
  int GetCountPerPage() const;
  void EnsureVisible(int item);

 private:
  class View;
  friend class View;
  std::u16string CellText(long item, long column);
  std::u16string_view Kept(std::u16string_view text) const;
  void CountDrawnRow(long item, int paint);
  void Flush();

  std::mutex m_mutex;
  PackedRows m_rows;
  int m_nColumns = 0;
  size_t m_nCellTextLimit = 0;
  // Counted on the user-interface thread as the view paints.
  int m_nLastCountedPaint = 0, m_nRowPaints = 0, m_nLastDrawnRow = -1;
  View* m_pView = nullptr;
  std::unique_ptr<CoalescedRefresh> m_refresh;
};
