// The scan and save workers call the tree directly; every call runs on the
// user-interface thread while the worker waits.
#include <atomic>
#include <thread>

#include "platform/core/WideText.h"
#include "tests/treectrl/TreeHarness.h"

using wxtest::TreeHarness;

namespace {

class WorkerThread : public WxTest {};

TEST_F(WorkerThread, AWorkerFillsThousandsOfItemsThatThenDrawAndScroll) {
  TreeHarness h(300, 400);
  constexpr int kTables = 1000;
  std::atomic<bool> done{false};
  std::atomic<int> checkedSeen{0};
  std::thread::id uiThread = std::this_thread::get_id();
  std::atomic<bool> notifiedOffUiThread{false};
  h.paneWindow.reply = [&](UINT, WPARAM, LPARAM) -> LRESULT {
    if (std::this_thread::get_id() != uiThread) notifiedOffUiThread = true;
    return 0;
  };
  HTREEITEM root = nullptr;

  std::thread worker([&] {
    h.tree.DeleteAllItems();
    root = h.tree.InsertItem(u"Tables", 0, 0, TVI_ROOT, TVI_FIRST);
    for (int t = 0; t < kTables; ++t) {
      HTREEITEM table = h.tree.InsertItem(text::Format(u"Table %04d", t), 0, 0, root, TVI_FIRST);
      h.tree.SetItemData(table, static_cast<DWORD_PTR>(t + 1));
      HTREEITEM indexes = h.tree.InsertItem(u"INDEXES", 0, 0, table, TVI_FIRST);
      h.tree.InsertItem(u"PrimaryKey", 0, 0, indexes, TVI_FIRST);
      h.tree.SetCheck(table, TRUE);
    }
    h.tree.Expand(root, TVE_EXPAND);
    for (HTREEITEM c = h.tree.GetChildItem(root); c; c = h.tree.GetNextSiblingItem(c)) {
      if (h.tree.GetCheck(c)) ++checkedSeen;
    }
    done = true;
  });
  ASSERT_TRUE(wxtest::PumpUntil([&] { return done.load(); }, std::chrono::seconds(120)));
  worker.join();

  EXPECT_FALSE(notifiedOffUiThread);
  EXPECT_EQ(checkedSeen, kTables);
  EXPECT_EQ(h.tree.GetCount(), static_cast<UINT>(1 + 3 * kTables));
  EXPECT_EQ(h.tree.GetCheck(root), TRUE);
  EXPECT_EQ(h.tree.LookupItemData(root)->nDescendants, 3 * kTables);

  // Rows in view are drawn, whatever the number of rows below.
  h.tree.SendMessage(WM_VSCROLL, SB_BOTTOM);
  HTREEITEM last = h.tree.GetLastVisibleItem();
  EXPECT_EQ(h.tree.GetItemText(last), u"Table 0000");
  EXPECT_EQ(h.tree.GetItemData(last), 1u);
  h.Render();
  EXPECT_GT(h.tree.LookupItemData(last)->nTextRight, 0);
}

TEST_F(WorkerThread, TheWritersDisableTheTreeAndReadItemTextsFromAWorker) {
  TreeHarness h;
  HTREEITEM relation = h.Add(u"Orders.CustomerId -> Customers.Id");
  MdbHostTree* host = &h.tree;
  std::atomic<bool> done{false};
  std::u16string text;
  BOOL wasDisabled = -1;
  std::thread writer([&] {
    host->EnableWindow(FALSE);
    text = host->GetItemText(relation);
    wasDisabled = host->EnableWindow(TRUE);
    done = true;
  });
  ASSERT_TRUE(wxtest::PumpUntil([&] { return done.load(); }));
  writer.join();
  EXPECT_EQ(text, u"Orders.CustomerId -> Customers.Id");
  EXPECT_NE(wasDisabled, FALSE);
  EXPECT_TRUE(h.tree.IsWindowEnabled());
}

}  // namespace
