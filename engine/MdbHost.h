#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/MdbHostLogList.h"
#include "engine/MdbHostTree.h"
#include "engine/records/MdbQueryEntry.h"
#include "engine/records/MdbTableEntry.h"
#include "engine/records/MdbTreeItemData.h"
#include "platform/core/WinTypes.h"

// The members of the main frame that the engines use through m_pFrame, and nothing
// else of it. The frame derives from this; tests give the engine a host of their own.
class MdbHost {
 public:
  virtual ~MdbHost() = default;

  // Stop request, written by the user-interface thread and polled by the engines.
  std::atomic<uint8_t> m_bStop{0};
  uint8_t m_nSourceFormat = 0;  // 3 Jet 3, 4 Jet 4
  int m_bShowDeleted = 0;
  MdbHostTree* m_pTree = nullptr;
  MdbHostLogList* m_pLogList = nullptr;
  std::vector<MdbTableEntry> m_vecTables;
  std::vector<MdbQueryEntry> m_vecSelQueries;
  std::vector<MdbTreeItemData*> m_vecSelRelations;
  HWND m_hWnd = nullptr;  // owner of the writers' message boxes
  // Set by the writer when the new database could not be written (a full disk, an
  // I/O error): the message that names the cause and the database. Empty after a
  // save without such a failure.
  std::u16string m_strSaveFailure;
  // Set by the writer when the new database took every write but something checked
  // is not in it whole: a table or rows it refused, a definition that did not load,
  // a query it could not store.
  bool m_bSaveLeftOut = false;
};
