#pragma once
// Which data pages a table's walk visits and which of their rows are live, judged
// once per scan from what the file itself says: the table's usage map, each page's
// owner field, the row count its definition stores and whether each row can be a
// row of the table. Every reader of the table (preview, Save, export, the cell
// readers, the row count) walks the same pages and gets the same rows. The steps
// are set out at the top of TableLiveRows.cpp.
#include <cstdint>
#include <vector>

#include "engine/format/PageGeometry.h"
#include "engine/rows/RowDirectory.h"
#include "engine/rows/RowShape.h"

class MdbParent;
class UsageMapListings;
struct TableOwnDefinition;

// How a generation reads a table's definition for the judgement
// (engine/rows/TableOwnDefinition.h); false when it does not load.
using OwnDefinitionReader = bool (*)(MdbParent& engine, int page, TableOwnDefinition& out);

// What the judgement needs of a generation.
struct LiveRowsLayout {
  PageGeometry pages;
  RowShapeFiller fillRowShape;
  OwnDefinitionReader readDefinition;
};

class TableLiveRows {
 public:
  // Judges the table whose definition lies at `table`, reading pages through the
  // engine (the page buffer holds another page afterwards; the loaded definition
  // and the walk are as they were) and telling the log what it found.
  static TableLiveRows Judge(MdbParent& engine, const LiveRowsLayout& layout, int table, UsageMapListings& listings);

  // False when a stop cut the judgement short: it holds no page then.
  bool Complete() const { return m_complete; }
  // The first page of the walk after `from`; -1 when there is none.
  int NextPage(int from) const;
  // Whether the row in a slot of a page of the walk reads as a deleted row (then
  // only when its bytes and values can be a row of the table): every row the
  // judgement did not find live. A page outside the walk reads as its slots say.
  bool ReadsAsDeleted(int page, int row, const RowSlot& slot) const;
  // Whether a page of the walk is one the table gave up: none of its rows is live.
  bool GaveUp(int page) const;

 private:
  friend class LiveRowsJudgement;

  enum class PageRows : uint8_t {
    AsStored,  // live slots are live rows, deleted ones deleted
    GivenUp,   // every row reads as deleted
    BySlot,    // m_liveSlots says, from firstSlot on
  };
  struct WalkedPage {
    int page = 0;
    PageRows rows = PageRows::AsStored;
    uint16_t slots = 0;
    uint32_t firstSlot = 0;
  };

  const WalkedPage* Find(int page) const;
  void Add(int page, PageRows rows, const std::vector<bool>& liveSlots = {});

  std::vector<WalkedPage> m_pages;  // ascending
  std::vector<bool> m_liveSlots;    // of the pages judged slot by slot, one after the other
  bool m_complete = true;
  mutable size_t m_lastFound = 0;   // rows are asked for page after page
};
