// Save: the checked tables, queries and relationships into a new database, in a
// fresh folder named after the damaged file.
#include <filesystem>
#include <system_error>

#include "app/CHarlowinApp.h"
#include "app/CMainFrame.h"
#include "app/CRibbonStatusBarCls.h"
#include "app/Resource.h"
#include "engine/MdbParent.h"
#include "engine/records/MdbTreeItemData.h"
#include "platform/core/FileChooserService.h"
#include "platform/core/MessageBoxService.h"
#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"
#include "platform/ui/CProgressCtrl.h"
#include "platform/ui/ShowCommands.h"
#include "treectrl/CCheckTree.h"

namespace {

constexpr char16_t kChooseFolderTitle[] = u"Select location to select file(s).";
constexpr char16_t kInvalidFolder[] = u"Please select valid folder path.";
constexpr char16_t kNothingToSave[] = u"Nothing was recovered from the selected file, so there is nothing to save.";
constexpr char16_t kFolderSelected[] = u"Path selected for saving tables data: ";
constexpr char16_t kSavingCompleted[] = u"Saving process completed.";
// The writer's log says what a stop left out.
constexpr char16_t kSavingStopped[] = u"Saving process stopped.";
constexpr char16_t kDatabaseNotCreated[] = u"The database \"%s\" could not be created.";
constexpr char16_t kOutputPrefix[] = u"Rep_";
// The folder chooser's path buffer, its terminating null included.
constexpr size_t kFolderPathChars = 520;

std::filesystem::path FsPath(const std::u16string& path) { return std::filesystem::path(text::ToUtf8(path)); }

bool Exists(const std::u16string& path) {
  std::error_code ignored;
  return !path.empty() && std::filesystem::exists(FsPath(path), ignored);
}

void AppendSeparator(std::u16string& folder) {
  if (folder.empty() || folder.back() != u'/') folder += u'/';
}

// The tree items right under a root, in tree order.
template <class Visit>
void ForEachChild(CCheckTree& tree, HTREEITEM root, Visit visit) {
  if (!root) return;
  for (HTREEITEM item = tree.GetChildItem(root); item; item = tree.GetNextSiblingItem(item)) visit(item);
}

}  // namespace

// The file name of a path, upper-cased; empty when the path names no folder.
std::u16string CHarlowinApp::GetUpperFileName(std::u16string path) {
  const size_t slash = path.find_last_of(u'/');
  if (slash == std::u16string::npos) return u"";
  return text::ToUpperAscii(path.substr(slash + 1));
}

void CMainFrame::OnSaveRecovered() {
  // 1. and 2. With no engine there is no file to save from, whatever the tree shows.
  if (RefuseWhileRunning()) return;
  if (!m_pTree || m_pTree->GetCount() == 0 || !m_pEngine) {
    MessageBoxW(m_hWnd, kSelectFileFirst, kProductTitle, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // An empty database is no recovery to report as saved.
  bool listed = false;
  for (HTREEITEM root : {m_hTablesRoot, m_hQueriesRoot, m_hRelationsRoot}) {
    listed = listed || (root && m_pTree->GetChildItem(root));
  }
  if (!listed) {
    MessageBoxW(m_hWnd, kNothingToSave, kProductTitle, MB_OK | MB_ICONINFORMATION);
    return;
  }

  // 3. and 4.
  std::u16string folder;
  if (FileChooserService::Current().ChooseFolder(m_hWnd, kChooseFolderTitle, folder)) {
    folder = folder.size() < kFolderPathChars ? text::Trim(folder) : std::u16string();
  }
  // Close may have been answered Yes while the chooser was up.
  if (m_bClosing) return;
  if (!Exists(folder)) {
    MessageBoxW(m_hWnd, kInvalidFolder, kProductTitle, MB_OK | MB_ICONINFORMATION);
    return;
  }

  // 5.
  m_bSaving = 1;
  theApp.SetRunning(1);
  m_bStop = 0;

  // 6. and 7. The first name not taken: the file name, then 0, 1, ... in front of it.
  AppendSeparator(folder);
  const std::u16string name = theApp.GetUpperFileName(theApp.m_strFilePath);
  std::u16string outputFolder = folder + name;
  for (int counter = 0; Exists(outputFolder); ++counter) {
    outputFolder = text::Format(u"%s%d%s", folder, counter, name);
  }

  // 8. A folder that cannot be made makes the writer fail, which is reported.
  std::error_code ignored;
  std::filesystem::create_directory(FsPath(outputFolder), ignored);
  AppendSeparator(outputFolder);

  // 9. to 12.
  m_strLogLine = kFolderSelected + outputFolder;
  SendMessageW(m_hWnd, WM_APPEND_LOG_LINE, 0, 0);
  if (m_wndStatus) {
    m_wndStatus->m_wndProgress->ShowWindow(SW_SHOW);
    m_wndStatus->m_wndProgress->SetPos(0);
  }
  m_strOutputPath = outputFolder + kOutputPrefix + name;
  if (!BeginWorker([this] { SaveThreadProc(this); })) {
    m_bSaving = 0;
    theApp.SetRunning(0);
    if (m_wndStatus) m_wndStatus->m_wndProgress->ShowWindow(SW_HIDE);
  }
}

// Worker thread.
DWORD CMainFrame::SaveThreadProc(CMainFrame* frame) {
  CMainFrame& self = *frame;
  CCheckTree& tree = *self.m_pTree;

  // 1.
  self.m_vecSelQueries.clear();
  self.m_vecSelTables.clear();
  self.m_vecSelRelations.clear();
  int tableCount = 0;

  // 2. Each checked table once, as the listing recorded it.
  ForEachChild(tree, self.m_hTablesRoot, [&](HTREEITEM item) {
    if (!tree.GetCheck(item)) return;
    const auto* record = reinterpret_cast<MdbTreeItemData*>(tree.GetItemData(item));
    if (!record) return;
    for (const MdbTableEntry& entry : self.m_vecTables) {
      if (entry.tdefPage != record->id) continue;
      self.m_vecSelTables.push_back(entry);
      ++tableCount;
      break;
    }
  });

  // 3. The checked queries with their rebuilt SQL.
  if (self.m_hQueriesRoot) {
    ForEachChild(tree, self.m_hQueriesRoot, [&](HTREEITEM item) {
      if (!tree.GetCheck(item)) return;
      const auto* record = reinterpret_cast<MdbTreeItemData*>(tree.GetItemData(item));
      if (!record || record->kind != MdbTreeItemData::Query) return;
      auto rows = self.m_mapQueryRows.find(static_cast<int32_t>(record->id));
      if (rows == self.m_mapQueryRows.end()) return;
      self.m_vecQueryRows = rows->second;
      std::u16string sql = self.BuildQuerySql(self.m_vecQueryRows, static_cast<int32_t>(record->id));
      self.m_vecSelQueries.push_back({tree.GetItemText(item), std::move(sql)});
    });
  }

  // 4. The writer reads a relationship's text from its tree item.
  if (self.m_hRelationsRoot) {
    ForEachChild(tree, self.m_hRelationsRoot, [&](HTREEITEM item) {
      if (!tree.GetCheck(item)) return;
      auto* record = reinterpret_cast<MdbTreeItemData*>(tree.GetItemData(item));
      if (!record || record->kind != MdbTreeItemData::Relationship) return;
      record->id = reinterpret_cast<intptr_t>(item);
      self.m_vecSelRelations.push_back(record);
    });
  }

  // 5.
  self.m_pEngine->m_hProgressWnd = self.m_hWnd;
  const bool saved = self.m_pEngine->SaveToDatabase(self.m_strOutputPath, self.m_vecSelTables, tableCount - 1);

  // 6. and 7. A database that could not be created, or a save the user stopped, is no
  // completed save.
  self.m_vecSelRelations.clear();
  self.m_vecSelQueries.clear();
  const std::u16string outcome = !saved         ? text::Format(kDatabaseNotCreated, self.m_strOutputPath)
                                 : self.m_bStop ? std::u16string(kSavingStopped)
                                                : std::u16string(kSavingCompleted);
  self.m_strLogLine = outcome;
  SendMessageW(self.m_hWnd, WM_APPEND_LOG_LINE, 0, 0);
  self.m_bSaving = 0;
  if (self.m_wndStatus) self.m_wndStatus->m_wndProgress->ShowWindow(SW_HIDE);
  theApp.SetRunning(0);

  // 8.
  MessageBoxW(self.m_hWnd, outcome, kProductTitle, MB_OK | MB_ICONINFORMATION);
  return 1;
}
