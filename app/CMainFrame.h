#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/timer.h>

#include "engine/MdbHost.h"
#include "engine/records/MSysQueryRow.h"
#include "engine/records/MdbFieldValue.h"
#include "engine/records/MdbTableEntry.h"
#include "platform/core/CFile.h"
#include "platform/core/MessageTarget.h"
#include "platform/core/WinTypes.h"

class CCaptionBar;
class CCheckTree;
class CFileView;
class CHarlowinView;
class COmbrellListCtrl;
class COmbrellStatic;
class COutputWnd;
class CRibbonBarCls;
class CRibbonStatusBarCls;
class MdbParent;
class wxPanel;
class wxRibbonButtonBar;

// Messages of the program's jobs to the frame; the texts travel in m_strCaption
// and m_strLogLine.
constexpr UINT WM_SET_CAPTION_TEXT = WM_USER + 181;
constexpr UINT WM_APPEND_LOG_LINE = WM_USER + 183;

// The program's one top-level window: ribbon, caption bar, the "Folder List" and
// log panes, the preview area and the status bar with the progress bar. It owns
// the engine and the state of a recovery run, and it is the engines' host.
//
// Its window handle takes messages from any thread. Progress and caption
// messages go straight into their controls, which show the latest value a few
// times a second; every other message is handled on the user-interface thread
// while the sender waits.
class CMainFrame : public wxFrame, public MdbHost, public MessageTarget {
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

  void DeleteEngine();
  void FreeTreeItemData();

  // Open: the engine for the file the settings dialog accepted, and the scan worker.
  // The format (3 or 4) the probe file gives for the version list's entry; 0 when
  // Auto Detect refuses the file, which the user is told.
  int DetectFileVersion(int versionIndex);
  int ChooseEngine(std::u16string path, int versionIndex);
  static DWORD OpenFileThreadProc(CMainFrame* frame);
  // Empties the tree and the lists of the file listed last.
  void ForgetListedFile();

  // Listing of tables, queries and relationships, on the scan worker.
  bool FindCatalogTables();
  bool ListTablesFromCatalog();
  bool ListTablesAdvanced();
  void ListQueries();
  void ReadQueryDefinitions();
  void ListRelationships();
  // Column count of the table definition the engine loaded last, by the source format.
  int LoadedColumnCount() const;
  // ClearRecordList with n no larger than the list's own column count: a damaged
  // header may count thousands of columns, each a round trip to the window.
  void ClearRecordListBounded(int n);
  // Steps the listings share.
  void AppendListingLine(const std::u16string& line);
  void SendLogLine(const std::u16string& line);
  MdbTreeItemData* AttachRecord(HTREEITEM item, const MdbTreeItemData& record);
  // The Ids of the catalog's rows that carry no deleted mark.
  std::set<int32_t> LiveCatalogIds(int catalogPage);

  // Table preview and the record list (also the reader of the MSysQueries rows).
  static DWORD TablePreviewThreadProc(CMainFrame* frame);
  bool LoadTableDef(int page);
  void InsertRecordColumns();
  void FillRecordList();
  std::u16string GetFieldText(int column, MdbFieldValue* row, int page);
  int InsertRecordItem(int index, const std::u16string& text);
  void SetRecordSubItem(int index, int column, const std::u16string& text);
  void ClearRecordList(int n);
  // Leaves nothing of an earlier file in the preview area: no rows, no columns, no SQL.
  void EmptyPreview();

  // Query SQL rebuilt from the query's MSysQueries rows.
  std::u16string BuildQuerySql(std::vector<MSysQueryRow> rows, int32_t objectId);
  void ReverseAttributeGroups(std::vector<MSysQueryRow>& group);
  std::u16string BuildSqlClauses();
  std::u16string BuildFromClause(int32_t code);
  bool ContainsString(std::vector<std::u16string> list, const std::u16string& text) const;

  // Save of the checked objects into a new database.
  static DWORD SaveThreadProc(CMainFrame* frame);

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

  int m_bSaving = 0;
  HTREEITEM m_hClickedItem = nullptr;
  std::u16string m_strCaption;
  std::u16string m_strLogLine;
  HTREEITEM m_hTablesRoot = nullptr;
  HTREEITEM m_hQueriesRoot = nullptr;
  HTREEITEM m_hRelationsRoot = nullptr;
  MdbParent* m_pEngine = nullptr;
  int* m_pTdefPages = nullptr;

  // Table listing
  int m_nCurTablePage = 0;
  int m_nCatalogRow = 0;
  std::vector<std::u16string> m_vecTableNames;
  std::array<int32_t, 30000> m_aObjectPages{};
  std::set<int32_t> m_mapTdefPages;
  int m_nQueriesPage = 0;
  // Whether each accepted catalog row carries the deleted mark, beside m_vecTableNames.
  std::vector<uint8_t> m_vecCatalogRowDeleted;
  // The records attached to tree items; FreeTreeItemData frees them.
  std::vector<std::unique_ptr<MdbTreeItemData>> m_vecItemRecords;

  // Query listing and SQL rebuilding
  std::vector<MSysQueryRow> m_vecQueryRows;
  std::map<std::u16string, std::u16string> m_mapAliases;
  std::map<int32_t, std::vector<MSysQueryRow>> m_mapQueryRows;
  // Attribute to its group of rows, used as a stack: the top is the back.
  std::map<int32_t, std::vector<MSysQueryRow>> m_mapAttrRows;

  // Preview and Save
  int m_nSelTablePage = 0;
  std::u16string m_strSelName;
  std::u16string m_strOutputPath;
  std::vector<MdbTableEntry> m_vecSelTables;
  CFile m_probeFile;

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
  void ListTablesInTree();
  LRESULT HandleOnUiThread(UINT message, WPARAM wParam, LPARAM lParam);

  wxAuiManager m_dockManager;
  wxPanel* m_pDockSite = nullptr;
  wxRibbonButtonBar* m_pButtonBar = nullptr;
  // Set once Close was answered Yes; the timer waits for the last worker to end.
  bool m_bClosing = false;
  std::unique_ptr<wxTimer> m_pCloseTimer;
};
