// The save worker: the checked tables, queries and relationships of the tree into
// the new database at m_strOutputPath, which the Save command has named.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/MdbParent.h"
#include "platform/core/WideText.h"
#include "recovery/RecoveryWorkflow.h"

namespace {

constexpr char16_t kSavingCompleted[] = u"Saving process completed.";
// The log says what was lost: damage the file showed, or what the new database refused.
constexpr char16_t kSavingWithLosses[] = u"Saving process finished with losses: see the log for what could not be recovered.";
// The writer's log says what a stop left out.
constexpr char16_t kSavingStopped[] = u"Saving process stopped.";
constexpr char16_t kDatabaseNotCreated[] = u"The database \"%s\" could not be created.";
constexpr int kAdvancedMode = 2;
// A query the catalog lists whose MSysQueries rows are gone has no SQL to save.
constexpr char16_t kQueryDefinitionLost[] = u"Query \" %s \" was not saved: its definition was not found in the file ";

// The tree items right under a root, in tree order.
template <class Visit>
void ForEachChild(FolderTree& tree, HTREEITEM root, Visit visit) {
  if (!root) return;
  for (HTREEITEM item = tree.GetChildItem(root); item; item = tree.GetNextSiblingItem(item)) visit(item);
}

}  // namespace

// Worker thread.
DWORD RecoveryWorkflow::SaveThreadProc(RecoveryWorkflow* workflow) {
  RecoveryWorkflow& self = *workflow;

  // 1.
  self.m_vecSelQueries.clear();
  self.m_vecSelTables.clear();
  self.m_vecSelRelations.clear();
  int tableCount = 0;
  bool queryLost = false;

  if (FolderTree* folderTree = self.m_pFolderTree) {
    FolderTree& tree = *folderTree;

    // 2. Each checked table once, as the listing recorded it (the first entry of its
    // definition page).
    std::unordered_map<intptr_t, size_t> listedByPage;
    for (size_t i = 0; i < self.m_vecTables.size(); ++i) listedByPage.try_emplace(self.m_vecTables[i].tdefPage, i);
    ForEachChild(tree, self.m_hTablesRoot, [&](HTREEITEM item) {
      if (!tree.GetCheck(item)) return;
      const MdbTreeItemData* record = tree.GetItemData(item);
      if (!record) return;
      const auto listed = listedByPage.find(record->id);
      if (listed == listedByPage.end()) return;
      self.m_vecSelTables.push_back(self.m_vecTables[listed->second]);
      ++tableCount;
    });

    // Every saved table gets its keys and indexes: Standard mode's listing loads
    // those of the first catalog entries only.
    if (self.m_appState.m_nRecoveryMode != kAdvancedMode && self.m_pEngine) {
      MdbParent& engine = *self.m_pEngine;
      engine.m_bLoadIndexes = 1;
      for (const MdbTableEntry& table : self.m_vecSelTables)
        if (self.m_mapTdefPages.insert(table.tdefPage).second) engine.LoadTableDefinition(table.tdefPage);
      engine.m_bLoadIndexes = 0;
    }

    // 3. The checked queries with their rebuilt SQL.
    if (self.m_hQueriesRoot) {
      ForEachChild(tree, self.m_hQueriesRoot, [&](HTREEITEM item) {
        if (!tree.GetCheck(item)) return;
        const MdbTreeItemData* record = tree.GetItemData(item);
        if (!record || record->kind != MdbTreeItemData::Query) return;
        auto rows = self.m_mapQueryRows.find(static_cast<int32_t>(record->id));
        if (rows == self.m_mapQueryRows.end()) {
          self.SendLogLine(text::Format(kQueryDefinitionLost, tree.GetItemText(item)));
          queryLost = true;
          return;
        }
        self.m_vecQueryRows = rows->second;
        std::u16string sql = self.BuildQuerySql(self.m_vecQueryRows, static_cast<int32_t>(record->id));
        self.m_vecSelQueries.push_back({tree.GetItemText(item), std::move(sql)});
      });
    }

    // 4. The writer reads a relationship's text from its tree item.
    if (self.m_hRelationsRoot) {
      ForEachChild(tree, self.m_hRelationsRoot, [&](HTREEITEM item) {
        if (!tree.GetCheck(item)) return;
        MdbTreeItemData* record = tree.GetItemData(item);
        if (!record || record->kind != MdbTreeItemData::Relationship) return;
        record->id = reinterpret_cast<intptr_t>(item);
        self.m_vecSelRelations.push_back(record);
      });
    }
  }

  // 5.
  self.m_pEngine->m_hProgressWnd = self.m_hWnd;
  self.m_strSaveFailure.clear();
  const bool saved = self.m_pEngine->SaveToDatabase(self.m_strOutputPath, self.m_vecSelTables, tableCount - 1);

  // 6. and 7. A database that could not be created or written, or a save the user
  // stopped, is no completed save; nor is one that lost anything on the way, in the
  // file or in the new database. The writer names a write's failure itself.
  self.m_vecSelRelations.clear();
  self.m_vecSelQueries.clear();
  std::vector<int64_t> savedTables;
  for (const MdbTableEntry& table : self.m_vecSelTables) savedTables.push_back(table.tdefPage);
  const bool lost = queryLost || self.m_bSaveLeftOut || self.m_pEngine->m_damageLog.LostAnyOf(savedTables);
  const std::u16string outcome = !self.m_strSaveFailure.empty() ? self.m_strSaveFailure
                                 : !saved ? text::Format(kDatabaseNotCreated, self.m_strOutputPath)
                                 : self.m_bStop ? std::u16string(kSavingStopped)
                                 : lost ? std::u16string(kSavingWithLosses)
                                        : std::u16string(kSavingCompleted);
  self.SendLogLine(outcome);
  self.m_bSaving = 0;
  self.ShowProgress(false);
  self.m_appState.SetRunning(0);

  // 8.
  self.ShowMessage(outcome);
  return 1;
}
