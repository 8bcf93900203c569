#pragma once
// The recovery workflow without a window: the engine choice, the scan worker with
// the table, query and relationship listings, the query SQL rebuild, the preview
// worker with the record list's rows, and the save worker's choice of what to save.
// It holds the listing state under the main frame's names and is the engines' host.
//
// What only a window does (tree items, the record list, progress, log lines, the
// caption, the SQL view, message boxes) goes through the hooks below and the two
// interfaces FolderTree and RecordList. The main frame implements them with its
// controls: a worker's call runs on the user-interface thread while the worker
// waits, so the controls are only touched there. Without a window, plain containers
// do (HeadlessWorkflow).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/MdbHost.h"
#include "engine/records/MSysQueryRow.h"
#include "engine/records/MdbFieldValue.h"
#include "engine/records/MdbTableEntry.h"
#include "engine/records/MdbTreeItemData.h"
#include "platform/core/CFile.h"
#include "platform/core/WinTypes.h"
#include "recovery/FolderTree.h"
#include "recovery/RecordList.h"
#include "recovery/RecoveryAppState.h"

class MdbParent;

class RecoveryWorkflow : public MdbHost {
 public:
  // The workflow reads the dialog's choices and the running flag from `appState`.
  explicit RecoveryWorkflow(RecoveryAppState& appState);
  ~RecoveryWorkflow() override;
  RecoveryWorkflow(const RecoveryWorkflow&) = delete;
  RecoveryWorkflow& operator=(const RecoveryWorkflow&) = delete;

  // --- What only a window does ------------------------------------------------------
  // A log line through the window's message, as a worker sends it.
  virtual void SendLogLine(const std::u16string& line) = 0;
  virtual void SendCaptionText(const std::u16string& text) = 0;
  // A message box over the window: the product title, the information icon, OK.
  virtual void ShowMessage(const std::u16string& text) = 0;
  // The SQL view in place of the record list, showing this text.
  virtual void ShowQuerySql(const std::u16string& sql) = 0;
  virtual void ShowProgress(bool show) = 0;
  virtual void SetProgressRange(int upper) = 0;  // from 0
  virtual void SetProgressPos(int pos) = 0;

  // --- Open: the engine for the probe file, and the scan worker ---------------------
  // The format (3 or 4) the probe file gives for the version list's entry; 0 when
  // Auto Detect refuses the file, which the user is told with the reason.
  int DetectFileVersion(int versionIndex);
  int ChooseEngine(std::u16string path, int versionIndex);
  // Once the probe file is open on the accepted path: releases the file shown now and
  // chooses the new one's engine. False when Auto Detect refuses the file; the engine
  // shown now then stays.
  bool ReplaceEngine(const std::u16string& path, int versionIndex);
  void DeleteEngine();
  static DWORD OpenFileThreadProc(RecoveryWorkflow* workflow);
  // Empties the tree and the lists of the file listed last.
  void ForgetListedFile();
  void FreeTreeItemData();

  // --- Listing of tables, queries and relationships, on the scan worker -------------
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
  MdbTreeItemData* AttachRecord(HTREEITEM item, const MdbTreeItemData& record);
  // The Ids of the catalog's rows that carry no deleted mark.
  std::set<int32_t> LiveCatalogIds(int catalogPage);

  // --- Table preview and the record list (also the reader of the MSysQueries rows) --
  static DWORD TablePreviewThreadProc(RecoveryWorkflow* workflow);
  bool LoadTableDef(int page);
  void InsertRecordColumns();
  void FillRecordList();
  std::u16string GetFieldText(int column, MdbFieldValue* row, int page);
  int InsertRecordItem(int index, const std::u16string& text);
  void SetRecordSubItem(int index, int column, const std::u16string& text);
  void ClearRecordList(int n);

  // --- Query SQL rebuilt from the query's MSysQueries rows --------------------------
  std::u16string BuildQuerySql(std::vector<MSysQueryRow> rows, int32_t objectId);
  void ReverseAttributeGroups(std::vector<MSysQueryRow>& group);
  std::u16string BuildSqlClauses();
  std::u16string BuildFromClause(int32_t code);
  bool ContainsString(std::vector<std::u16string> list, const std::u16string& text) const;

  // --- Save of the checked objects into the new database at m_strOutputPath ---------
  static DWORD SaveThreadProc(RecoveryWorkflow* workflow);

  RecoveryAppState& m_appState;
  // The tree and the record list the workflow fills; null before the window has them.
  FolderTree* m_pFolderTree = nullptr;
  RecordList* m_pRecordList = nullptr;

  int m_bSaving = 0;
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
  // Definition pages the catalogs name: those of the tables their rows name, hidden
  // system tables too, and their own while system tables are hidden. A definition
  // outside them lost its catalog row.
  std::set<int32_t> m_setCatalogPages;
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
  void NameCatalogPage(int page);
  void ListUnnamedDefinitions();
  void ListTablesInTree();
};
