#pragma once
#include <functional>
#include <memory>
#include <string>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/timer.h>

#include "platform/core/MessageTarget.h"
#include "platform/core/WinTypes.h"
#include "recovery/RecoveryWorkflow.h"

class CCaptionBar;
class CCheckTree;
class CFileView;
class CHarlowinView;
class COmbrellListCtrl;
class COmbrellStatic;
class COutputWnd;
class CRibbonBarCls;
class CRibbonStatusBarCls;
class FolderTreeControl;
class wxPanel;
class wxRibbonButtonBar;

// Messages of the program's jobs to the frame; the texts travel in m_strCaption
// and m_strLogLine.
constexpr UINT WM_SET_CAPTION_TEXT = WM_USER + 181;
constexpr UINT WM_APPEND_LOG_LINE = WM_USER + 183;

// The program's one top-level window: ribbon, caption bar, the "Folder List" and
// log panes, the preview area and the status bar with the progress bar. Its
// recovery workflow (the base) owns the engine and the state of a recovery run and
// is the engines' host; the frame runs the commands, starts the workers and gives
// the workflow its controls.
//
// Its window handle takes messages from any thread. Progress and caption
// messages go straight into their controls, which show the latest value a few
// times a second; every other message is handled on the user-interface thread
// while the sender waits.
class CMainFrame : public wxFrame, public RecoveryWorkflow, public MessageTarget {
 public:
  CMainFrame();
  ~CMainFrame() override;

  // Creates the window and its contents; FALSE when that failed.
  BOOL LoadFrame();
  // Lays out the bars and panes for the frame's current size.
  void RecalcLayout();

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Runs a command as a click on its ribbon button does.
  void OnCommand(UINT id);

  // Commands
  void OnOpenFile();
  void OnStopProcess();
  bool OnUpdateStopProcess() const;
  void OnSaveRecovered();
  void OnSaveLog();
  void OnHelpGuide();
  void OnAbout();
  void OnViewCaptionBar();
  void OnApplicationLook(UINT id);
  // WM_CLOSE; false when the window stays.
  bool OnClose();

  // Handlers of the program's messages
  LRESULT OnProgressPos(WPARAM wParam, LPARAM lParam);
  LRESULT OnProgressRange(WPARAM wParam, LPARAM lParam);
  LRESULT OnTreeItemClicked(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetCaptionText(WPARAM wParam, LPARAM lParam);
  LRESULT OnAppendLogLine(WPARAM wParam, LPARAM lParam);

  // The workflow's hooks: the frame's controls. A worker's call to a control runs on
  // the user-interface thread while the worker waits.
  void SendLogLine(const std::u16string& line) override;
  void SendCaptionText(const std::u16string& text) override;
  void ShowMessage(const std::u16string& text) override;
  void ShowQuerySql(const std::u16string& sql) override;
  void ShowProgress(bool show) override;
  void SetProgressRange(int upper) override;
  void SetProgressPos(int pos) override;

  // Leaves nothing of an earlier file in the preview area: no rows, no columns, no SQL.
  void EmptyPreview();

  // Whether a job runs, or a worker still finishes its last steps after Stop: no
  // new job may use the engine or the lists before it has ended.
  bool IsJobActive() const;
  // Whether Close was answered Yes: from then on no command runs and no job starts,
  // for the engine, the records and the event loop are on their way out.
  bool IsClosing() const { return m_bClosing; }
  // Starts a job on a worker thread of its own; false when none starts (the program
  // is closing, or no thread can be made).
  bool BeginWorker(std::function<void()> job);

  // The ribbon's enable state of a command.
  bool IsCommandEnabled(UINT id) const;
  wxAuiManager& GetDockManager() { return m_dockManager; }

  // Windows
  CRibbonBarCls* m_wndRibbon = nullptr;
  wxWindow* m_btnApplication = nullptr;
  wxImageList m_imgPanelIcons{16, 16, true, 0};
  CRibbonStatusBarCls* m_wndStatus = nullptr;
  COutputWnd* m_wndLogPane = nullptr;
  CCaptionBar* m_wndCaption = nullptr;
  CFileView* m_wndFolderPane = nullptr;

  // Set by the panes and the view as they are created. The tree and the log list
  // hide the host's members of the same names, which hold the same objects for
  // the engines.
  COutputWnd* m_pLogPane = nullptr;
  COmbrellListCtrl* m_pLogList = nullptr;
  CFileView* m_pFolderPane = nullptr;
  CCheckTree* m_pTree = nullptr;
  CHarlowinView* m_pView = nullptr;
  COmbrellStatic* m_pPreview = nullptr;

  HTREEITEM m_hClickedItem = nullptr;
  // The item of the last click taken: the preview area shows its table, query or name.
  HTREEITEM m_hShownItem = nullptr;
  std::u16string m_strCaption;
  std::u16string m_strLogLine;

 private:
  // The steps of the window's creation; -1 fails it.
  int OnCreate();
  void InitializeRibbon();
  BOOL CreateDockingWindows();
  void SetDockingWindowIcons(BOOL hiColorIcons);
  BOOL CreateCaptionBar();
  void BindCommands();
  // Shows the box of a command refused while a job runs; true when refused, also
  // (without a word) once the program is closing.
  bool RefuseWhileRunning();
  // The end of Close, once no worker runs any more.
  void FinishClose();
  // The folder Save's chooser opens in: the folder saved into last, else the
  // damaged file's own; empty when neither exists.
  std::u16string FolderChooserStart() const;
  // Puts the tree's highlight back on the item shown, after a click that was refused.
  void KeepHighlightOnShownItem();
  LRESULT HandleOnUiThread(UINT message, WPARAM wParam, LPARAM lParam);

  wxAuiManager m_dockManager;
  wxPanel* m_pDockSite = nullptr;
  wxRibbonButtonBar* m_pButtonBar = nullptr;
  // The workflow's view of the tree in the "Folder List" pane.
  std::unique_ptr<FolderTreeControl> m_pFolderTreeControl;
  // Set once Close was answered Yes; the timer waits for the last worker to end.
  bool m_bClosing = false;
  std::unique_ptr<wxTimer> m_pCloseTimer;
  // The folder the last Save was asked to write into; the last one it could not
  // write into, where the chooser does not open again.
  std::u16string m_strLastSaveFolder;
  std::u16string m_strFailedSaveFolder;
};
