// The preview of a large table in the real main window: how soon the screen shows
// the list's first rows after the click, whether they stay shown, how fast the list
// fills from the worker, how long the event loop is ever kept from its events
// meanwhile, the process's peak memory, and how soon Stop ends the worker. Run
// under an X11 display:
//   xvfb-run -a build/<dir>/bench/tabrevive_preview_bench FILE.mdb TABLE [stop-after-seconds [hold-seconds]]
//   xvfb-run -a build/<dir>/bench/tabrevive_preview_bench --shared-memo
// --shared-memo builds a small file whose 1,100 rows all point at one Memo of
// 1,048,576 characters and previews its table. hold-seconds keeps the window on the
// screen afterwards, to be looked at.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <wx/evtloop.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include "app/CHarlowinApp.h"
#include "app/CMainFrame.h"
#include "app/COmbrellStatic.h"
#include "app/CSingleInstanceGuard.h"
#include "app/Resource.h"
#include "bench/BenchWindow.h"
#include "engine/CrackedRow.h"
#include "engine/MdbParent.h"
#include "engine/jet3/Mdb3_Info.h"
#include "engine/jet4/Mdb_Info.h"
#include "engine/pages/SharedFile.h"
#include "engine/records/MdbTreeItemData.h"
#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"
#include "platform/ui/WorkerThreads.h"
#include "tests/app/support/ScreenReadback.h"
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/LvalBuilder.h"
#include "tests/support/TempDir.h"
#include "treectrl/CCheckTree.h"
#include "treectrl/CheckTreeMessages.h"

CSingleInstanceGuard g_InstanceGuard(u"Local\\tabrevive-preview-bench-" + text::Number(getpid()));
CHarlowinApp theApp(g_InstanceGuard);

namespace {

using Clock = std::chrono::steady_clock;

// The pause between two ticks of the timer that looks at the screen, and how many
// ticks pass between two looks once the first rows show (each look reads the
// list's area back from the display).
constexpr int kLookMs = 5, kLaterLookEvery = 10;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }



uint32_t StoredPageKey(const std::string& path) {
  unsigned char key[4] = {};
  std::ifstream in(path, std::ios::binary);
  in.seekg(0x3E);
  in.read(reinterpret_cast<char*>(key), 4);
  return key[0] | (key[1] << 8) | (key[2] << 16) | (static_cast<uint32_t>(key[3]) << 24);
}

// The definition page of a table, from the catalog's Name and Id columns.
int FindTable(MdbParent& engine, const std::u16string& name) {
  if (!engine.LoadTableDefinition(2)) return -1;
  const int nameColumn = engine.FindNameColumn(2), idColumn = engine.FindIdColumn(2);
  if (nameColumn < 0 || idColumn < 0) return -1;
  for (int64_t ordinal = 1; engine.SeekDataPage(2, ordinal); ++ordinal) {
    for (int r = 0; r < engine.m_nPageRows; ++r) {
      const CrackedRow row = CrackedRow::Read(engine, r);
      if (!row) continue;
      const std::u16string cellName =
          engine.FormatFieldValue(nameColumn, row.values(), engine.m_nCurPage, FormatPreview);
      const std::u16string cellId = engine.FormatFieldValue(idColumn, row.values(), engine.m_nCurPage, FormatPreview);
      if (cellName == name) return text::ToInt(cellId) & 0xFFFFFF;
    }
  }
  return -1;
}

// The process's peak resident memory so far, in MB (the kernel's high-water mark).
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
  }
  return -1;
}

// A Jet 4 file of 1,100 rows whose Note cells all point at the same long-value
// chain: one Memo of 1,048,576 characters (kept as compressed text, one byte each).
void WriteSharedMemoFile(const std::filesystem::path& path) {
  constexpr size_t kRows = 1100, kCharacters = size_t{1} << 20;
  AccessFileBuilder file = AccessFileBuilder::Jet4();
  LvalBuilder lval(file.file());
  std::vector<uint8_t> memo = {0xFF, 0xFE};
  for (size_t i = 0; i < kCharacters; ++i) memo.push_back(static_cast<uint8_t>('a' + i % 26));
  std::vector<LvalBuilder::Bytes> segments;
  for (size_t at = 0; at < memo.size(); at += lval.fullChainData()) {
    segments.emplace_back(memo.begin() + at, memo.begin() + std::min(memo.size(), at + lval.fullChainData()));
  }
  const LvalBuilder::Bytes header = lval.Chain(segments);
  std::vector<AccessFileBuilder::Row> rows;
  for (size_t r = 0; r < kRows; ++r) {
    rows.push_back({{RowBuilder::U32(static_cast<uint32_t>(r + 1)), RowBuilder::Value(header)}});
  }
  const int page = file.AddTable({{u"Id", jet::kTypeLong, 4}, {u"Note", jet::kTypeMemo, 0}}, {}, rows);
  file.AddCatalogRow({.id = page, .name = u"Notes"});
  file.Write(path);
}

}  // namespace

int main(int argc, char** argv) {
  const bool sharedMemo = argc > 1 && std::string(argv[1]) == "--shared-memo";
  if (argc < 3 && !sharedMemo) {
    std::fprintf(stderr, "usage: %s FILE TABLE [stop-after-seconds [hold-seconds]] | --shared-memo\n", argv[0]);
    return 2;
  }
  TempDir folder;
  std::string path;
  std::u16string table;
  if (sharedMemo) {
    path = (folder / "shared-memo.mdb").string();
    WriteSharedMemoFile(path);
    table = u"Notes";
  } else {
    path = argv[1];
    table = text::FromUtf8(argv[2]);
  }
  const double stopAfter = !sharedMemo && argc > 3 ? std::atof(argv[3]) : 0;
  const double hold = !sharedMemo && argc > 4 ? std::atof(argv[4]) : 0;

  BenchWindow window(argc, argv);
  CMainFrame* const frame = window.Frame();
  if (!frame) return 1;

  // The file as Open leaves it, with one table listed.
  char version = 0;
  std::ifstream(path, std::ios::binary).seekg(0x14).read(&version, 1);
  const int format = version == 0 ? 3 : 4;
  MdbParent* engine = format == 3 ? static_cast<MdbParent*>(new Mdb3_Info) : new Mdb_Info;
  engine->m_dwPageKey = StoredPageKey(path);
  engine->m_pFrame = frame;
  frame->m_pEngine = engine;
  frame->m_nSourceFormat = static_cast<uint8_t>(format);
  theApp.m_nFileVersion = format;
  theApp.m_strFilePath = text::FromUtf8(path);
  if (!engine->OpenDatabaseFile(text::FromUtf8(path))) return 1;
  const auto scanStart = Clock::now();
  frame->m_pTdefPages = engine->ScanAllPages();
  const double scanSeconds = Seconds(Clock::now() - scanStart);
  const int page = FindTable(*engine, table);
  if (page < 0) {
    std::fprintf(stderr, "no table %s\n", text::ToUtf8(table).c_str());
    return 1;
  }
  CCheckTree& tree = *frame->m_pTree;
  frame->m_hTablesRoot = tree.InsertItem(u"Tables", 0, 0, TVI_ROOT, TVI_FIRST);
  MdbTreeItemData record{MdbTreeItemData::Table, page, 0, u""};
  HTREEITEM item = tree.InsertItem(table, 0, 0, frame->m_hTablesRoot, TVI_LAST);
  tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(&record));
  for (int i = 0; i < 20; ++i) BenchWindow::Pump();

  // The click, then the toolkit's own event loop as the program runs it (idle time
  // only when no event waits) until the worker has ended. A timer looks at the
  // screen meanwhile: rows count as shown once the display shows text in the
  // list's body, read back from the screen itself, not when the list counts them
  // or asks for their texts. After that it goes on looking, less often, to see
  // that they stay; and the timer's own delays tell how long the loop was kept
  // from its events.
  CListCtrl& list = frame->m_pPreview->m_wndRecordList;
  wxWindow& body = *static_cast<wxListCtrl*>(list.GetWindow())->GetTargetWindow();
  const double peakBefore = PeakMegabytes();
  double firstRows = -1, stopAt = -1;
  int rowsReadAtFirstRows = 0, laterLooks = 0, blankLooks = 0, ticks = 0;
  Clock::duration longestWait{};
  wxGUIEventLoop run;
  wxTimer look;
  Clock::time_point start, lastTickEnd;
  // Started again only once a tick is over, so that the looks never keep the loop
  // from its other events and its idle time.
  look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const auto tick = Clock::now();
    longestWait = std::max(longestWait, tick - lastTickEnd - std::chrono::milliseconds(kLookMs));
    const double now = Seconds(tick - start);
    ++ticks;
    if (list.GetViewItemCount() > 0 && (firstRows < 0 || ticks % kLaterLookEvery == 0)) {
      const bool drawn = DarkPixelsOnScreen(body) > 0;
      if (firstRows < 0 && drawn) {
        firstRows = now;
        rowsReadAtFirstRows = list.GetItemCount();
      } else if (firstRows >= 0) {
        ++laterLooks;
        if (!drawn) ++blankLooks;
      }
    }
    if (stopAfter > 0 && stopAt < 0 && now >= stopAfter) {
      stopAt = now;
      frame->OnCommand(ID_STOP_PROCESS);  // the silent boxes answer Yes
    }
    if (!theApp.IsRunning() && WorkerThreads::Running() == 0) {
      run.Exit();
      return;
    }
    lastTickEnd = Clock::now();
    look.StartOnce(kLookMs);
  });
  const int paintsBefore = list.GetRowPaintCount();
  start = lastTickEnd = Clock::now();
  SendMessageW(frame->m_hWnd, WM_TREEITEM_CLICKED, 4, reinterpret_cast<LPARAM>(item));
  look.StartOnce(kLookMs);
  run.Run();
  look.Stop();
  const double total = Seconds(Clock::now() - start);
  const int rows = list.GetItemCount();
  const int rowPaints = list.GetRowPaintCount() - paintsBefore;

  std::printf("scan %.2f s; preview of %d rows in %.2f s (%.0f rows/s); first rows drawn after %.3f s\n", scanSeconds,
              rows, total, rows / total, firstRows);
  std::printf("rows read when the first rows were drawn: %d; paints that drew rows during the preview: %d\n",
              rowsReadAtFirstRows, rowPaints);
  std::printf("looks at the screen after the first rows that found the list blank: %d of %d\n", blankLooks, laterLooks);
  std::printf("longest delay of the event loop during the preview: %.1f ms\n",
              std::chrono::duration<double, std::milli>(longestWait).count());
  std::printf("peak memory: %.1f MB (%.1f MB before the click)\n", PeakMegabytes(), peakBefore);
  if (stopAt >= 0) std::printf("Stop at %.2f s; worker ended %.3f s later\n", stopAt, total - stopAt);

  for (const auto shown = Clock::now(); Seconds(Clock::now() - shown) < hold;) BenchWindow::Pump();

  tree.SetItemData(item, 0);
  FreeEngineBuffer(frame->m_pTdefPages);
  frame->m_pTdefPages = nullptr;
  return 0;
}
