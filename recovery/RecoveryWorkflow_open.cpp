// Open: the choice of the engine for the accepted file, and the scan worker.
#include <cstdint>

#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/jet3/Mdb3_Info.h"
#include "engine/jet4/Mdb_Info.h"
#include "engine/pages/FileGeneration.h"
#include "platform/core/CException.h"
#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"
#include "recovery/RecoveryWorkflow.h"

namespace {

constexpr char16_t kAutoDetectFailed[] =
    u"Auto detect option failed,Please select file version manually to continue the repair process.";
constexpr char16_t kScanCompleted[] = u"Scanning process completed for the selected file.";
constexpr char16_t kNoTableFound[] = u"No table was found in the selected file.";
constexpr char16_t kNoAccessPages[] = u"No Access pages were found in the selected file: nothing can be recovered from it.";
constexpr char16_t kChosenByPageSize[] =
    u"File header is not recognised: Auto Detect chose File version \"%s\" by the %d-byte pages the file shows.";

constexpr int kAccess97 = 1;
constexpr int kAccess2000To2010 = 2;

// Any entry but the two manual ones is Auto Detect.
GenerationChoice ChooseGeneration(const CFile& file, int versionIndex) {
  if (versionIndex == kAccess97) return {3, false};
  if (versionIndex == kAccess2000To2010) return {4, false};
  return DetectGeneration(file);
}

// No version the user could choose reads a file without pages: the user is told
// so rather than sent to choose one.
const char16_t* WhyRefused(const GenerationChoice& choice) {
  return choice.noAccessPages ? kNoAccessPages : kAutoDetectFailed;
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

RecoveryWorkflow::RecoveryWorkflow(RecoveryAppState& appState) : m_appState(appState) {}

RecoveryWorkflow::~RecoveryWorkflow() {
  // The page list is the engine's allocation: it goes back before the engine goes.
  if (m_pEngine && m_pEngine->FreeBuffer(m_pTdefPages)) m_pTdefPages = nullptr;
  DeleteEngine();
}

void RecoveryWorkflow::DeleteEngine() {
  delete m_pEngine;
  m_pEngine = nullptr;
}

int RecoveryWorkflow::DetectFileVersion(int versionIndex) {
  const GenerationChoice choice = ChooseGeneration(m_probeFile, versionIndex);
  if (choice.format == 0) ShowMessage(WhyRefused(choice));
  return choice.format;
}

int RecoveryWorkflow::ChooseEngine(std::u16string, int versionIndex) {
  // 1. to 5. A manual choice is taken without a look at the file.
  const GenerationChoice choice = ChooseGeneration(m_probeFile, versionIndex);
  if (choice.format == 0) {
    ShowMessage(WhyRefused(choice));
    return 0;
  }
  m_appState.m_nFileVersion = choice.format;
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

bool RecoveryWorkflow::ReplaceEngine(const std::u16string& path, int versionIndex) {
  // A file that Auto Detect refuses leaves the previous file's engine in place, so
  // the tree it still shows keeps working after a Cancel.
  if (DetectFileVersion(versionIndex) == 0) return false;

  // 7. and 8.
  if (MdbParent* engine = m_pEngine) {
    if (engine->m_dbFile.IsOpen()) engine->m_dbFile.Close();
    ClearRecordListBounded(LoadedColumnCount() + 1);
    engine->FreeBuffer(m_pTdefPages);
    m_pTdefPages = nullptr;
    engine->m_pTdefList = nullptr;
  }
  DeleteEngine();
  m_mapTdefPages.clear();

  // 9. and 10.
  if (!ChooseEngine(path, versionIndex)) return false;
  m_probeFile.Close();
  return true;
}

// Scan worker: lists the tables, queries and relationships of the accepted file.
DWORD RecoveryWorkflow::OpenFileThreadProc(RecoveryWorkflow* workflow) {
  RecoveryWorkflow& self = *workflow;
  RecoveryAppState& app = self.m_appState;
  MdbParent* engine = self.m_pEngine;

  // 1. No message; the log keeps what it shows. The previous file's engine is gone,
  // so its objects leave the tree too: no click or Save may reach them through an
  // engine that reads no file.
  if (!engine || !engine->OpenDatabaseFile(app.m_strFilePath)) {
    self.ForgetListedFile();
    app.SetRunning(0);
    self.ShowProgress(false);
    return 0;
  }

  // 2.
  engine->m_hProgressWnd = self.m_hWnd;
  engine->m_pFrame = &self;

  // 3. and 4.
  self.FreeTreeItemData();
  if (self.m_pFolderTree) {
    self.m_pFolderTree->DeleteAllItems();
    self.m_hTablesRoot = self.m_pFolderTree->InsertItem(u"Tables", nullptr);
  }

  // 5. and 6.
  self.ClearRecordListBounded(self.LoadedColumnCount() + 1);
  if (engine->FreeBuffer(self.m_pTdefPages)) self.m_pTdefPages = nullptr;
  engine->m_pTdefList = nullptr;
  self.m_nQueriesPage = 0;

  // 7.
  self.SendLogLine(app.m_nRecoveryMode == 1 ? u"Standard Mode selected to scan the corrupt file."
                                            : u"Advanced Mode selected to scan the corrupt file.");
  if (app.m_nFileVersion == 3) self.SendLogLine(u"File version \"Access 97\" is selected.");
  if (app.m_nFileVersion == 4) self.SendLogLine(u"File version \"Access(2000-2010)\" is selected.");
  if (app.m_bShowSystemTables) self.SendLogLine(u"User has selected \"Show system Tables\" option.");
  if (app.m_bShowDeletedRecords) self.SendLogLine(u"User has selected \"Deleted records\" option.");
  engine->m_damageLog.Flush(*engine);

  // 8.
  if (app.m_nRecoveryMode == 2) {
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
  self.SendCaptionText(app.m_strFilePath);
  SendMessageW(self.m_hWnd, WM_PROGRESS_RANGE, 0, 100);
  SendMessageW(self.m_hWnd, WM_PROGRESS_POS, 100, 0);

  // 13. and 14. A file without a single Access page is not reported as scanned
  // like any other: nothing in it can be recovered. Nor is a whole scan that
  // listed no table, over an empty tree.
  const bool noAccessPages = engine->m_pageCensus.FoundNoAccessPage();
  const bool noTable = !noAccessPages && !self.m_bStop && self.m_vecTables.empty();
  app.SetRunning(0);
  self.ShowProgress(false);
  self.SendLogLine(noTable ? kNoTableFound : kScanCompleted);
  if (noAccessPages) self.SendLogLine(kNoAccessPages);

  // 15. and 16.
  if (self.m_pFolderTree) {
    self.m_pFolderTree->Expand(self.m_hTablesRoot);
    self.m_pFolderTree->Invalidate();
  }
  self.ShowMessage(noAccessPages ? kNoAccessPages : noTable ? kNoTableFound : kScanCompleted);
  return 1;
}

void RecoveryWorkflow::ForgetListedFile() {
  FreeTreeItemData();
  if (m_pFolderTree) m_pFolderTree->DeleteAllItems();
  m_hTablesRoot = nullptr;
  m_vecTables.clear();
  m_vecTableNames.clear();
  m_vecCatalogRowDeleted.clear();
  m_vecQueryRows.clear();
  m_mapQueryRows.clear();
}
