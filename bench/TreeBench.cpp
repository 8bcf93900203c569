// The check tree with a few thousand items: how long a worker takes to fill it
// (every call a round trip to the user-interface thread), and how long a paint
// takes after each scroll step. Run under a display:
//   xvfb-run -a build/<dir>/bench/tabrevive_tree_bench [tables]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>

#include "platform/core/WideText.h"
#include "platform/ui/WxDispatcher.h"
#include "treectrl/CCheckTree.h"

namespace {

using Clock = std::chrono::steady_clock;

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void PumpUntil(const std::atomic<bool>& done) {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  while (!done) {
    wxTheApp->ProcessPendingEvents();
    while (loop->Pending()) loop->Dispatch();
    wxTheApp->ProcessIdle();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int tables = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  wxApp::SetInstance(new BenchApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxGUIEventLoop loop;
  wxEventLoopBase::SetActive(&loop);
  WxDispatcher dispatcher;

  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(360, 700));
  CCheckTree tree;
  tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, RECT{0, 0, 340, 660}, frame,
              310);
  tree.Initialize(TRUE, TRUE);
  tree.SetSmartCheck(TRUE);
  frame->Show();

  // A table with its index branch, as the listing inserts it: four items each.
  std::atomic<bool> filled{false};
  const auto fillStart = Clock::now();
  std::thread worker([&] {
    HTREEITEM root = tree.InsertItem(u"Tables", 0, 0, TVI_ROOT, TVI_FIRST);
    tree.Expand(root, TVE_EXPAND);
    for (int t = 0; t < tables; ++t) {
      HTREEITEM table = tree.InsertItem(text::Format(u"Table %05d", t), 0, 0, root, TVI_FIRST);
      HTREEITEM indexes = tree.InsertItem(u"INDEXES", 0, 0, table, TVI_FIRST);
      HTREEITEM index = tree.InsertItem(u"PrimaryKey", 0, 0, indexes, TVI_FIRST);
      tree.InsertItem(u"IsPrimary : TRUE", 0, 0, index, TVI_FIRST);
      tree.SetCheck(table, TRUE);
      tree.Expand(table, TVE_EXPAND);
    }
    filled = true;
  });
  PumpUntil(filled);
  worker.join();
  const auto fillTime = Clock::now() - fillStart;
  const UINT items = tree.GetCount();
  std::printf("fill from a worker: %u items in %.0f ms (%.1f us per call)\n", items, Milliseconds(fillTime),
              Milliseconds(fillTime) * 1000.0 / (tables * 6 + 2));

  RECT client;
  tree.GetClientRect(&client);
  wxBitmap bitmap(client.Width(), client.Height(), 24);
  std::vector<double> paints;
  for (UINT code : {SB_TOP, SB_PAGEDOWN, SB_PAGEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_PAGEUP}) {
    tree.SendMessage(WM_VSCROLL, code);
    const auto start = Clock::now();
    {
      wxMemoryDC dc(bitmap);
      tree.PrintClient(dc);
    }
    paints.push_back(Milliseconds(Clock::now() - start));
  }
  std::sort(paints.begin(), paints.end());
  std::printf("paint after a scroll step: median %.2f ms, worst %.2f ms (%u rows in view)\n",
              paints[paints.size() / 2], paints.back(), tree.GetVisibleCount());

  tree.DestroyWindow();
  frame->Destroy();
  wxTheApp->ProcessIdle();
  return 0;
}
