// Save: the folder for the new database, named after the damaged file, then the
// save worker (RecoveryWorkflow's SaveThreadProc).
#include <filesystem>
#include <system_error>

#include "app/CHarlowinApp.h"
#include "app/CMainFrame.h"
#include "app/CRibbonStatusBarCls.h"
#include "app/Resource.h"
#include "platform/core/FileChooserService.h"
#include "platform/core/MessageBoxService.h"
#include "platform/core/WideText.h"
#include "platform/ui/CProgressCtrl.h"
#include "platform/ui/ShowCommands.h"
#include "treectrl/CCheckTree.h"

namespace {

constexpr char16_t kChooseFolderTitle[] = u"Select location to select file(s).";
constexpr char16_t kInvalidFolder[] = u"Please select valid folder path.";
constexpr char16_t kNothingToSave[] = u"Nothing was recovered from the selected file, so there is nothing to save.";
constexpr char16_t kFolderSelected[] = u"Path selected for saving tables data: ";
constexpr char16_t kFolderNotCreated[] = u"Saving failed: the folder \"%s\" could not be created: %s";
constexpr char16_t kOutputPrefix[] = u"Rep_";
// The folder chooser's path buffer, its terminating null included.
constexpr size_t kFolderPathChars = 520;

std::filesystem::path FsPath(const std::u16string& path) { return std::filesystem::path(text::ToUtf8(path)); }

bool Exists(const std::u16string& path) {
  std::error_code ignored;
  return !path.empty() && std::filesystem::exists(FsPath(path), ignored);
}

bool IsFolder(const std::u16string& path) {
  std::error_code ignored;
  return !path.empty() && std::filesystem::is_directory(FsPath(path), ignored);
}

// The folder part of a path; empty when it names none.
std::u16string FolderOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u'/');
  if (slash == std::u16string::npos) return u"";
  return slash == 0 ? u"/" : path.substr(0, slash);
}

void AppendSeparator(std::u16string& folder) {
  if (folder.empty() || folder.back() != u'/') folder += u'/';
}

}  // namespace

// The file name of a path, upper-cased; empty when the path names no folder.
std::u16string CHarlowinApp::GetUpperFileName(std::u16string path) {
  const size_t slash = path.find_last_of(u'/');
  if (slash == std::u16string::npos) return u"";
  return text::ToUpperAscii(path.substr(slash + 1));
}

std::u16string CMainFrame::FolderChooserStart() const {
  for (const std::u16string& folder : {m_strLastSaveFolder, FolderOf(theApp.m_strFilePath)}) {
    if (IsFolder(folder) && folder != m_strFailedSaveFolder) return folder;
  }
  return u"";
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
  std::u16string folder = FolderChooserStart();
  if (FileChooserService::Current().ChooseFolder(m_hWnd, kChooseFolderTitle, folder)) {
    folder = folder.size() < kFolderPathChars ? text::Trim(folder) : std::u16string();
  } else {
    folder.clear();
  }
  // Close may have been answered Yes while the chooser was up.
  if (m_bClosing) return;
  if (!Exists(folder)) {
    MessageBoxW(m_hWnd, kInvalidFolder, kProductTitle, MB_OK | MB_ICONINFORMATION);
    return;
  }

  // 6. and 7. The first name not taken: the file name, then 0, 1, ... in front of it.
  const std::u16string chosen = folder;
  AppendSeparator(folder);
  const std::u16string name = theApp.GetUpperFileName(theApp.m_strFilePath);
  std::u16string outputFolder = folder + name;
  for (int counter = 0; Exists(outputFolder); ++counter) {
    outputFolder = text::Format(u"%s%d%s", folder, counter, name);
  }

  // 8. A folder that cannot be made (read-only, a name too long) ends the save here,
  // with the system's reason; the next chooser does not open where it failed.
  std::error_code failure;
  std::filesystem::create_directory(FsPath(outputFolder), failure);
  if (failure) {
    const std::u16string failed = text::Format(kFolderNotCreated, outputFolder, text::FromUtf8(failure.message()));
    SendLogLine(failed);
    MessageBoxW(m_hWnd, failed, kProductTitle, MB_OK | MB_ICONINFORMATION);
    m_strFailedSaveFolder = chosen;
    return;
  }
  AppendSeparator(outputFolder);
  m_strLastSaveFolder = chosen;
  m_strFailedSaveFolder.clear();

  // 5. Set once the folder is there: the job starts now.
  m_bSaving = 1;
  theApp.SetRunning(1);
  m_bStop = 0;

  // 9. to 12.
  SendLogLine(kFolderSelected + outputFolder);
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
