#pragma once
// One file read the whole way the main frame drives the engines, with a host of its
// own instead of the window: the engine the settings choose (Auto Detect reading the
// header as the frame does), the scan and the table listing of the chosen mode, the
// queries and their MSysQueries rows, the relationships, a preview of every listed
// table and every definition page, the Memo and OLE cells, one table exported as CSV
// and as TSV, and a save of everything listed into a new database. The steps keep
// the frame's order and its calls into the engine; what the frame only shows is
// left out. Everything written goes below the output folder.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/CrackedRow.h"
#include "engine/MdbHost.h"
#include "engine/MdbParent.h"
#include "engine/records/MSysQueryRow.h"
#include "fuzz/RecordList.h"
#include "fuzz/RecoverySettings.h"
#include "tests/support/RecordingHost.h"

class RecoveryRun {
 public:
  // What a run reached, for tests that show the driver reads more than headers.
  struct Counts {
    size_t tables = 0;         // listed
    size_t previewed = 0;      // definitions that loaded for a preview
    size_t rows = 0;           // rows the previews showed
    size_t queries = 0;        // listed
    size_t queryRows = 0;      // MSysQueries rows read
    size_t relationships = 0;  // listed
    bool exported = false;
    bool saved = false;
  };

  RecoveryRun(const RecoverySettings& settings, std::u16string file, std::filesystem::path outputFolder);
  ~RecoveryRun();
  RecoveryRun(const RecoveryRun&) = delete;
  RecoveryRun& operator=(const RecoveryRun&) = delete;

  Counts Run();

 private:
  struct ListedQuery {
    int32_t id;
    std::u16string name;
  };
  struct ListedRelationship {
    std::u16string text;
    int attributes;
  };

  // Open (RecoveryRun_open.cpp).
  int DetectFileVersion();
  bool ChooseEngine();
  bool Open();

  // The table listings (RecoveryRun_listing.cpp).
  std::set<int32_t> LiveCatalogIds(int catalogPage);
  bool WalkCatalog(int catalogPage, bool search);
  void AcceptCatalogRow(CrackedRow& row, int idColumn, int nameColumn, bool search,
                        const std::set<int32_t>& liveIds);
  void DropNewestCatalogRow();
  bool FindCatalogTables();
  bool ListTablesFromCatalog();
  void ListTablesAdvanced();

  // Queries and relationships (RecoveryRun_queries.cpp).
  void ListQueries();
  void ReadQueryDefinitions();
  void ListRelationships();
  std::u16string BuildQuerySql(int32_t objectId) const;

  // Preview, long values, export and save (RecoveryRun_output.cpp).
  void PreviewTables();
  bool PreviewTable(int page);
  void InsertRecordColumns();
  void FillRecordList(int tdefPage);
  void ReadLongValueCells(int tdefPage);
  void ExportTable();
  void Save();

  // What every step shares (RecoveryRun.cpp).
  std::u16string FieldText(int column, MdbFieldValue* row, int page);
  int LoadedColumnCount() const;
  bool IsWalkPage() const;
  uint8_t BufferedPageType() const;

  RecoverySettings m_settings;
  std::u16string m_file;
  std::filesystem::path m_outputFolder;
  int m_format = 0;  // 3 Jet 3, 4 Jet 4 / ACE
  bool m_chosenByPageSize = false;
  std::unique_ptr<MdbParent> m_engine;
  MdbHost m_host;
  RecordingTree m_tree;
  RecordingLog m_log;
  RecordList m_list;

  int* m_pTdefPages = nullptr;
  std::vector<int32_t> m_objectPages;
  int m_catalogRow = -1;
  int m_queriesPage = 0;
  int m_curTablePage = 0;
  std::set<int32_t> m_tdefPagesToLoad;
  std::vector<std::u16string> m_tableNames;
  std::vector<uint8_t> m_catalogRowDeleted;
  std::vector<ListedQuery> m_queries;
  std::map<int32_t, std::vector<MSysQueryRow>> m_queryRows;
  std::vector<ListedRelationship> m_relationships;
  std::vector<MdbTreeItemData> m_relationshipRecords;
  Counts m_counts;
};
