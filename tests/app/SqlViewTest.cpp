// The SQL view as the user reads a long query: its lines wrap at the view's right
// edge, and the text stays the query's own.
#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include "app/COmbrellStatic.h"
#include "platform/core/WideText.h"
#include "support/FrameFixture.h"

namespace {

using SqlView = FrameTest;

TEST_F(SqlView, ALongQueryWrapsInsideTheViewAndKeepsItsText) {
  std::u16string sql = u" SELECT ";
  for (int i = 0; i < 40; ++i) sql += text::Format(u"%sInvoices.[Invoice Line %d]", i ? u", " : u"", i);
  sql += u"  FROM Invoices WHERE Invoices.Total>1000;";

  m_frame->ShowQuerySql(sql);
  auto* view = static_cast<wxTextCtrl*>(m_frame->m_pPreview->m_wndSqlView.GetWindow());
  ASSERT_TRUE(view->IsShown());
  const long last = view->GetLastPosition() - 1;
  const int width = view->GetClientSize().x;
  ASSERT_GT(width, 100);
  // The view lays its text out when the event loop has run.
  wxPoint first, end;
  ASSERT_TRUE(PumpUntil([&] {
    first = view->PositionToCoords(0);
    end = view->PositionToCoords(last);
    return end != wxDefaultPosition && end.y > first.y;
  })) << "the last character stays on the first line, at x " << end.x << " of " << width;
  EXPECT_GE(end.x, 0);
  EXPECT_LT(end.x, width);
  EXPECT_EQ(m_frame->m_pPreview->m_wndSqlView.GetWindowText(), sql);
}

}  // namespace
