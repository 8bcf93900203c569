// Open: the settings dialog, the choice of the engine and the scan worker.
#include <cstdint>

#include "app/CHarlowinApp.h"
#include "app/CMainFrame.h"
#include "app/COmbrellFileSettingsDlg.h"
#include "app/COmbrellListCtrl.h"
#include "app/COmbrellStatic.h"
#include "app/CRibbonStatusBarCls.h"
#include "app/Resource.h"
#include "engine/format/JetLayout.h"
#include "engine/jet3/Mdb3_Info.h"
#include "engine/jet4/Mdb_Info.h"
#include "engine/pages/FileGeneration.h"
#include "platform/core/CException.h"
#include "platform/core/MessageBoxService.h"
#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"
#include "platform/ui/CProgressCtrl.h"
#include "platform/ui/ShowCommands.h"
#include "treectrl/CCheckTree.h"

namespace {

constexpr char16_t kSelectCorruptFile[] = u"Please select corrupt file to continue repair process.";
constexpr char16_t kAutoDetectFailed[] =
    u"Auto detect option failed,Please select file version manually to continue the repair process.";
constexpr char16_t kFileSelected[] = u" File is selected for recovery....";
constexpr char16_t kScanCompleted[] = u"Scanning process completed for the selected file.";

constexpr int kAccess97 = 1;
constexpr int kAccess2000To2010 = 2;

constexpr char16_t kNoAccessPages[] = u"No Access pages were found in the selected file: nothing can be recovered from it.";
constexpr char16_t kChosenByPageSize[] =
    u"File header is not recognised: Auto Detect chose File version \"%s\" by the %d-byte pages the file shows.";

// Any entry but the two manual ones is Auto Detect.
GenerationChoice ChooseGeneration(const CFile& file, int versionIndex) {
  if (versionIndex == kAccess97) return {3, false};
  if (versionIndex == kAccess2000To2010) return {4, false};
  return DetectGeneration(file);
}

// One byte of the file, or `fallback` when the file is shorter or cannot be read.
uint8_t ByteAt(CFile& file, uint64_t offset, uint8_t fallback) {
  uint8_t value = fallback;
  try {
    file.Seek(static_cast<int64_t>(offset), CFile::begin);
    file.Read(&value, 1);
  } catch (const CException&) {
    value = fallback;
  }
  return value;
}

}  // namespace

void CMainFrame::OnOpenFile() {
  // 1.
  if (RefuseWhileRunning()) return;

  // 2. Close may have been answered Yes while the dialog was up.
  const int answer = g_FileSettingsDlg.DoModal();
  if (m_bClosing) return;
  if (answer != IDOK) {
    MessageBoxW(m_hWnd, kSelectCorruptFile, kProductTitle, MB_OK | MB_ICONINFORMATION);
    return;
  }

  // 3.
  const std::u16string path = theApp.m_strFilePath;
  m_bStop = 0;
  m_nSourceFormat = static_cast<uint8_t>(theApp.m_nFileVersion);
  m_bShowDeleted = theApp.m_bShowDeletedRecords;
  if (m_pLogList) m_pLogList->DeleteAllItems();
  theApp.SetRunning(1);
  m_strCaption = path;
  SendMessageW(m_hWnd, WM_SET_CAPTION_TEXT, 0, 0);
  SendLogLine(path + kFileSelected);
  CProgressCtrl* progress = m_wndStatus ? m_wndStatus->m_wndProgress : nullptr;
  if (progress) {
    progress->ShowWindow(SW_SHOW);
    progress->SetPos(0);
  }
  if (m_pPreview) {
    m_pPreview->m_wndRecordList.ShowWindow(SW_HIDE);
    m_pPreview->m_wndSqlView.ShowWindow(SW_SHOW);
  }
  // Nothing of the file shown before stays on the screen.
  EmptyPreview();
  if (!BeginWorker([this] { OpenFileThreadProc(this); })) {
    theApp.SetRunning(0);
    if (progress) progress->ShowWindow(SW_HIDE);
  }
}

int CMainFrame::DetectFileVersion(int versionIndex) {
  const int format = ChooseGeneration(m_probeFile, versionIndex).format;
  if (format == 0) MessageBoxW(m_hWnd, kAutoDetectFailed, kProductTitle, MB_OK | MB_ICONINFORMATION);
  return format;
}

int CMainFrame::ChooseEngine(std::u16string, int versionIndex) {
  // 1. to 5. A manual choice is taken without a look at the file.
  const GenerationChoice choice = ChooseGeneration(m_probeFile, versionIndex);
  if (choice.format == 0) {
    MessageBoxW(m_hWnd, kAutoDetectFailed, kProductTitle, MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  theApp.m_nFileVersion = choice.format;
  if (choice.format == 3) {
    m_pEngine = new Mdb3_Info;
  } else {
    m_pEngine = new Mdb_Info;
  }
  // Told in the log once the scan worker has cleared it.
  if (choice.fromPageSize) {
    const bool jet3 = choice.format == 3;
    const char16_t* const version = jet3 ? u"Access 97" : u"Access(2000-2010)";
    const int pageSize = static_cast<int>(jet3 ? Mdb3_Info::kPageSize : Mdb_Info::kPageSize);
    m_pEngine->m_damageLog.Tell(*m_pEngine, text::Format(kChosenByPageSize, version, pageSize));
  }

  // 6. The key's bytes in file order; a short file leaves the rest as the engine has them.
  uint32_t key = m_pEngine->m_dwPageKey;
  for (unsigned i = 0; i < 4; ++i) {
    const auto keep = static_cast<uint8_t>(key >> (8 * i));
    const uint8_t byte = ByteAt(m_probeFile, jet::kPageKeyAt + i, keep);
    key = (key & ~(0xFFu << (8 * i))) | (static_cast<uint32_t>(byte) << (8 * i));
  }
  m_pEngine->m_dwPageKey = key;
  return 1;
}

// Scan worker: lists the tables, queries and relationships of the accepted file.
DWORD CMainFrame::OpenFileThreadProc(CMainFrame* frame) {
  CMainFrame& self = *frame;
  MdbParent* engine = self.m_pEngine;
  CProgressCtrl* progress = self.m_wndStatus ? self.m_wndStatus->m_wndProgress : nullptr;

  // 1. No message; the log keeps what it shows. The previous file's engine is gone,
  // so its objects leave the tree too: no click or Save may reach them through an
  // engine that reads no file.
  if (!engine || !engine->OpenDatabaseFile(theApp.m_strFilePath)) {
    self.ForgetListedFile();
    theApp.SetRunning(0);
    if (progress) progress->ShowWindow(SW_HIDE);
    return 0;
  }

  // 2.
  engine->m_hProgressWnd = self.m_hWnd;
  engine->m_pFrame = &self;

  // 3. and 4.
  self.FreeTreeItemData();
  if (self.m_pTree) {
    self.m_pTree->DeleteAllItems();
    self.m_hTablesRoot = self.m_pTree->InsertItem(u"Tables", 0, 0, TVI_ROOT, TVI_FIRST);
  }

  // 5. and 6.
  self.ClearRecordListBounded(self.LoadedColumnCount() + 1);
  if (engine->FreeBuffer(self.m_pTdefPages)) self.m_pTdefPages = nullptr;
  engine->m_pTdefList = nullptr;
  self.m_nQueriesPage = 0;

  // 7.
  self.SendLogLine(theApp.m_nRecoveryMode == 1 ? u"Standard Mode selected to scan the corrupt file."
                                               : u"Advanced Mode selected to scan the corrupt file.");
  if (theApp.m_nFileVersion == 3) self.SendLogLine(u"File version \"Access 97\" is selected.");
  if (theApp.m_nFileVersion == 4) self.SendLogLine(u"File version \"Access(2000-2010)\" is selected.");
  if (theApp.m_bShowSystemTables) self.SendLogLine(u"User has selected \"Show system Tables\" option.");
  if (theApp.m_bShowDeletedRecords) self.SendLogLine(u"User has selected \"Deleted records\" option.");
  engine->m_damageLog.Flush(*engine);

  // 8.
  if (theApp.m_nRecoveryMode == 2) {
    self.ListTablesAdvanced();
  } else {
    self.FindCatalogTables();
    self.ListTablesFromCatalog();
  }

  // 9. and 10.
  self.SendLogLine(u"Listing Queries...");
  self.ListQueries();
  self.ReadQueryDefinitions();
  self.SendLogLine(u"Listing relationships...");
  self.ListRelationships();

  // 11. and 12.
  self.m_strCaption = theApp.m_strFilePath;
  SendMessageW(self.m_hWnd, WM_SET_CAPTION_TEXT, 0, 0);
  SendMessageW(self.m_hWnd, WM_PROGRESS_RANGE, 0, 100);
  SendMessageW(self.m_hWnd, WM_PROGRESS_POS, 100, 0);

  // 13. and 14. A file without a single Access page is not reported as scanned
  // like any other: nothing in it can be recovered.
  const bool noAccessPages = engine->m_pageCensus.FoundNoAccessPage();
  theApp.SetRunning(0);
  if (progress) progress->ShowWindow(SW_HIDE);
  self.SendLogLine(kScanCompleted);
  if (noAccessPages) self.SendLogLine(kNoAccessPages);

  // 15. and 16.
  if (self.m_pTree) {
    self.m_pTree->Expand(self.m_hTablesRoot, TVE_EXPAND);
    self.m_pTree->Invalidate(TRUE);
  }
  MessageBoxW(self.m_hWnd, noAccessPages ? kNoAccessPages : kScanCompleted, kProductTitle, MB_OK | MB_ICONINFORMATION);
  return 1;
}

void CMainFrame::ForgetListedFile() {
  FreeTreeItemData();
  if (m_pTree) m_pTree->DeleteAllItems();
  m_hTablesRoot = nullptr;
  m_vecTables.clear();
  m_vecTableNames.clear();
  m_vecCatalogRowDeleted.clear();
  m_vecQueryRows.clear();
  m_mapQueryRows.clear();
}

void CMainFrame::SendLogLine(const std::u16string& line) {
  m_strLogLine = line;
  SendMessageW(m_hWnd, WM_APPEND_LOG_LINE, 0, 0);
}
