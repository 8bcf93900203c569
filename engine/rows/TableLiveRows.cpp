// Which rows of a table are live. Access lists a table's live data pages in its
// usage map and counts its live rows in its definition; a page it frees keeps its
// bytes and still names the table. Damage can flip a bit of the map, of a page's
// owner field or of a row's offset, tear a page or zero it, so no one of these
// facts is taken alone. It follows the file-wide survey of page owners
// (engine/pages/PageOwnerSurvey.cpp, steps 1 to 7: other databases set apart, pages
// out of place given to the definition their rows fit). The judgement, in order:
//
// 1. The definition, read from the table's own pages: its columns, the rows its
//    header counts and the columns of its primary key. One that does not load
//    judges nothing: the pages naming the table are read as their slots say.
// 2. The usage map, entry by entry. A listed data page naming the table is its page.
//    A listed data page naming another table is this table's when the map's right
//    entries outnumber its wrong ones, every row on the page can be a whole row of
//    this table (none short of its columns), not every row a row of the table it
//    names, and no other table's map lists it. Anything else listed is one wrong
//    entry, left out; the rest of the map stands. A page naming the table that
//    another table takes in this way is not this table's.
// 3. The rows of the map's pages. A row is live when it can be a row of the table:
//    its bytes inside the page, behind the row directory and clear of the other
//    rows, its fixed and variable parts where the definition puts them, no Null in
//    a key column, and not lying in bytes another of the table's pages holds at the
//    same place (a torn tail is that page's). Rows of a page taken on the owner
//    field's word or on its rows' fit must also hold values a row can hold (texts
//    without control characters, dates Access can store).
// 4. The stored row count checks the result. When the live rows are as many, that
//    is all. Otherwise the evidence is weighed row by row:
//    - a page of the map holding more rows that cannot be the table's than rows
//      that can is no better evidence than a page outside the map;
//    - rows repeating the key of a live row are not live;
//    - fewer live rows than counted, beyond the rows lost to damage on the map's
//      pages: the pages naming the table outside the map (and the doubtful ones of
//      the map) make up the count with rows that fit, the pages whose rows fit best
//      first, then by page number; a torn tail is read on one page only, as in
//      step 3. With no usable map they decide alone.
//    Rows beyond the count on the map's sound pages stay live: after a crash the
//    stored count can lag behind the pages.
// 5. The log says what was left out, taken in or lost, and how many of the counted
//    rows were found when fewer were. Every row not found live reads as a deleted
//    row.
#include "engine/rows/TableLiveRows.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "engine/CrackedRow.h"
#include "engine/MdbHost.h"
#include "engine/MdbParent.h"
#include "engine/definitions/CalculatedColumns.h"
#include "engine/format/JetLayout.h"
#include "engine/logs/ListedTableName.h"
#include "engine/pages/OwnedPagesMap.h"
#include "engine/pages/UsageMapListings.h"
#include "engine/rows/DeletedRowValues.h"
#include "engine/rows/KeyHashSet.h"
#include "engine/rows/RowValues.h"
#include "engine/rows/TableOwnDefinition.h"
#include "platform/core/WideText.h"

namespace {

constexpr char16_t kMapUnreadable[] = u"Table \"%s\": its usage map cannot be read and was not used.";
constexpr char16_t kWrongEntries[] =
    u"Table \"%s\": its usage map lists %lld pages that are not data pages of the table: they were left out.";
constexpr char16_t kPagesTakenIn[] =
    u"Table \"%s\": %lld pages its usage map lists name another table as their owner but hold rows of this one: "
    u"they are read as its pages.";
constexpr char16_t kRowsMadeUp[] =
    u"Table \"%s\": %lld rows of pages its usage map does not list were read as live rows, to make up the rows "
    u"its definition counts.";
constexpr char16_t kNotRows[] =
    u"Table \"%s\": %lld rows on its pages cannot be rows of the table and were not read as live rows.";
constexpr char16_t kRepeatedKeys[] =
    u"Table \"%s\": %lld rows repeat the key of another row and were not read as live rows.";
constexpr char16_t kRowsRecovered[] = u"Table \"%s\": %lld of the %lld rows its definition counts were recovered";

// Where a torn write leaves another page's bytes: whole sectors at the page's end.
constexpr size_t kSectorSize = 512;

bool StopRequested(const MdbParent& engine) { return engine.m_pFrame && engine.m_pFrame->m_bStop.load() != 0; }

// The engine's walk as the reader left it; the judgement reads pages and rows of
// its own between the reader's calls.
class WalkKept {
 public:
  explicit WalkKept(MdbParent& engine)
      : m_engine(engine),
        m_curPage(engine.m_nCurPage),
        m_pageRows(engine.m_nPageRows),
        m_walkTable(engine.m_nWalkTdef),
        m_skipped(engine.m_nSkippedDeletedRows) {}
  ~WalkKept() {
    m_engine.m_nCurPage = m_curPage;
    m_engine.m_nPageRows = m_pageRows;
    m_engine.m_nWalkTdef = m_walkTable;
    m_engine.m_nSkippedDeletedRows = m_skipped;
  }
  WalkKept(const WalkKept&) = delete;
  WalkKept& operator=(const WalkKept&) = delete;

 private:
  MdbParent& m_engine;
  int m_curPage;
  uint16_t m_pageRows;
  int64_t m_walkTable;
  uint64_t m_skipped;
};

// What one slot of a page holds, as far as the table's live rows go.
enum class Slot : uint8_t {
  NoLiveRow,  // a pointer, a deleted row, or nothing
  Fits,       // can be a row of the table
  Unfit,      // a live slot whose bytes cannot be a row of the table
  Elsewhere,  // a row another page holds at the same place: that page's
  Repeated,   // repeats the key of a live row
  MadeUp,     // fits, on a page outside the sound ones: read live to make up the count
};

// The slots of one page, judged.
struct PageCheck {
  int page = 0;
  std::vector<Slot> slots;
  // With the values judged: whether each row that fits holds values a row can
  // hold, and its key's hash (0 when the table has no key).
  std::vector<bool> valuesFit;
  std::vector<uint64_t> keys;
  uint64_t lastSector = 0;  // hash of the last sector; 0 when blank or of one byte
  // Every row that fits stores as many columns as the table has: none was written
  // before a column was added, as rows of another table of fewer columns would seem.
  bool rowsWhole = true;

  size_t Count(Slot kind) const { return static_cast<size_t>(std::count(slots.begin(), slots.end(), kind)); }
  size_t LiveSlots() const { return slots.size() - Count(Slot::NoLiveRow); }
  // Rows that fit with their values too.
  size_t Sound() const {
    size_t sound = 0;
    for (size_t r = 0; r < slots.size(); ++r) sound += slots[r] == Slot::Fits && (valuesFit.empty() || valuesFit[r]);
    return sound;
  }
  // A page holding more rows that cannot be the table's than rows that can.
  bool Doubtful() const { return LiveSlots() - Sound() > Sound(); }
};

uint64_t HashOfSector(ByteView sector) {
  uint64_t hash = 0, first = 0;
  bool oneByte = sector.u64(0, first) && (first & 0xFF) * 0x0101010101010101ull == first;
  uint64_t word = 0;
  for (size_t at = 0; sector.u64(at, word); at += 8) {
    oneByte = oneByte && word == first;
    hash = (hash ^ word) * 0x100000001B3ull;
    hash ^= hash >> 29;
  }
  return oneByte || sector.empty() ? 0 : hash | 1;
}

// A page of the map whose live rows all fit, kept as little as that: an intact
// table's pages are all of this kind.
struct CleanPage {
  int page = 0;
  uint32_t rows = 0;
  uint64_t lastSector = 0;
  bool expanded = false;  // looked at slot by slot after all: see the page's check
};

}  // namespace

class LiveRowsJudgement {
 public:
  LiveRowsJudgement(MdbParent& engine, const LiveRowsLayout& layout, int table, UsageMapListings& listings)
      : m_engine(engine), m_layout(layout), m_pages(layout.pages), m_table(table), m_listings(listings) {}

  TableLiveRows Run() {
    WalkKept walk(m_engine);
    if (!m_layout.readDefinition(m_engine, m_table, m_definition)) return AsTheSlotsSay();
    OwnDefinitionInEngine own(m_engine, m_definition);
    LearnCalculatedResults(m_engine, m_table);
    ReadTheMap();
    CheckTheMapsPages();
    if (StopRequested(m_engine)) return Stopped();
    FindThePagesOutside();
    if (LiveOnMapPages() != m_definition.rowCount) WeighRowByRow();
    if (StopRequested(m_engine)) return Stopped();
    Tell();
    return Result();
  }

 private:
  // 1. A definition that does not load: the pages naming the table, as they are.
  TableLiveRows AsTheSlotsSay() const {
    TableLiveRows judged;
    for (int page : PagesNamingTheTable()) judged.Add(page, TableLiveRows::PageRows::AsStored);
    return judged;
  }

  // The data pages whose owner names the table, ascending: one plain search of the
  // page-owner list, however many tables the file has.
  std::vector<int> PagesNamingTheTable() const {
    const std::vector<int>& owners = m_engine.m_vecPageOwner;
    const size_t end = std::min<size_t>(owners.size(), static_cast<size_t>(INT_MAX));
    const auto last = owners.begin() + static_cast<ptrdiff_t>(end);
    auto at = owners.begin() + std::min<ptrdiff_t>(1, last - owners.begin());  // page 0 is the header
    std::vector<int> pages;
    while ((at = std::find(at, last, m_table)) != last) {
      const auto page = static_cast<uint64_t>(at - owners.begin());
      if (Names(page)) pages.push_back(static_cast<int>(page));
      ++at;
    }
    return pages;
  }

  TableLiveRows Stopped() const {
    TableLiveRows judged;
    judged.m_complete = false;
    return judged;
  }

  // 2. Each listed page on its own.
  void ReadTheMap() {
    OwnedPagesMap map;
    m_mapReading = map.Read(m_engine, m_pages, m_table);
    if (m_mapReading != OwnedPagesMap::Reading::Read) return;
    std::vector<uint64_t> listed = map.Listed();
    std::sort(listed.begin(), listed.end());
    for (uint64_t p : listed) {
      const uint8_t type = m_engine.m_pageCensus.TypeOf(p);
      // A blank page says nothing: the file may end before what the map covers.
      if (p == 0 || p > INT_MAX || type == jet::kBlankPage) continue;
      if (type != jet::kDataPage || OwnerOf(p) == static_cast<int>(jet::kLongValuePageMark)) {
        ++m_wrongEntries;
      } else if (Names(p)) {
        m_confirmed.push_back(static_cast<int>(p));
      } else {
        m_otherOwners.push_back(static_cast<int>(p));
      }
    }
  }

  // 2. and 3. The rows of the pages the map lists.
  void CheckTheMapsPages() {
    for (int page : m_confirmed) {
      if (StopRequested(m_engine)) return;
      PageCheck check = CheckPage(page, false);
      const size_t fits = check.Count(Slot::Fits);
      if (fits == check.LiveSlots()) {
        m_clean.push_back({page, static_cast<uint32_t>(fits), check.lastSector});
      } else {
        m_checks[page] = std::move(check);
      }
    }
    SetTornTailsApart();
    // A map whose entries are more often wrong than right is no evidence to take
    // another table's page on (it can be another table's map, read through a
    // damaged reference).
    const bool credible = static_cast<int64_t>(m_confirmed.size()) > m_wrongEntries;
    for (int page : m_otherOwners) {
      if (StopRequested(m_engine)) return;
      PageCheck check = CheckPage(page, true);
      if (credible && AllRowsFit(check) && !RowsFitTable(page, OwnerOf(static_cast<uint64_t>(page))) &&
          !m_listings.ListedByAnotherTable(m_engine, m_pages, static_cast<uint64_t>(page), m_table)) {
        m_takenIn.push_back(page);
        m_checks[page] = std::move(check);
      } else {
        ++m_wrongEntries;
      }
    }
  }

  // Pages naming the table that the map does not list (all of them when there is
  // no usable map), unless another table takes the page in (its map lists it and
  // its rows fit that table, as step 2 judges from the other table's side).
  void FindThePagesOutside() {
    for (int page : PagesNamingTheTable()) {
      if (std::binary_search(m_confirmed.begin(), m_confirmed.end(), page) || TakenInByAnother(page)) continue;
      m_outside.push_back(page);
    }
  }

  bool TakenInByAnother(int page) {
    std::optional<bool> fitsThisTable;  // the other table's step 2 asks it of the table the page names
    for (int64_t other : m_listings.TablesListing(m_engine, m_pages, static_cast<uint64_t>(page))) {
      if (other == m_table || other > INT_MAX) continue;
      if (m_listings.ListedByAnotherTable(m_engine, m_pages, static_cast<uint64_t>(page), other)) continue;
      if (!fitsThisTable) fitsThisTable = AllRowsFit(CheckPage(page, true));
      if (!*fitsThisTable && RowsFitTable(page, static_cast<int>(other))) return true;
    }
    return false;
  }

  // Whether every row of the page is a row of the table defined at `other`, read
  // with that table's own definition.
  bool RowsFitTable(int page, int other) {
    if (other <= 0 || other == m_table) return false;
    if (m_engine.m_pageCensus.TypeOf(static_cast<uint64_t>(other)) != jet::kDefinitionPage) return false;
    TableOwnDefinition definition;
    if (!m_layout.readDefinition(m_engine, other, definition)) return false;
    OwnDefinitionInEngine theirs(m_engine, definition);
    return AllRowsFit(CheckPage(page, true, definition));
  }

  // Rows on the page, every one of them a whole row of the table with its values.
  static bool AllRowsFit(const PageCheck& check) {
    return check.LiveSlots() > 0 && check.Sound() == check.LiveSlots() && check.rowsWhole;
  }

  // The rows found live on the map's pages before the count is consulted.
  uint64_t LiveOnMapPages() const {
    uint64_t live = 0;
    for (const CleanPage& clean : m_clean) live += clean.expanded ? 0 : clean.rows;
    for (const auto& [page, check] : m_checks) live += check.Count(Slot::Fits);
    return live;
  }

  // A page's check slot by slot, made again for a page that was kept as clean.
  PageCheck& Expanded(int page) {
    const auto clean = std::lower_bound(m_clean.begin(), m_clean.end(), page,
                                        [](const CleanPage& c, int p) { return c.page < p; });
    if (clean != m_clean.end() && clean->page == page && !clean->expanded) {
      clean->expanded = true;
      m_checks[page] = CheckPage(page, false);
    }
    return m_checks[page];
  }

  // 4. The count disagrees: values and keys are judged on every page that can
  // hold the table's rows.
  void WeighRowByRow() {
    m_weighed = true;
    for (int page : m_confirmed) {
      if (StopRequested(m_engine)) return;
      PageCheck& check = Expanded(page);
      AddValuesAndKeys(check);
      (check.Doubtful() ? m_pool : m_sound).push_back(page);
    }
    m_sound.insert(m_sound.end(), m_takenIn.begin(), m_takenIn.end());
    std::sort(m_sound.begin(), m_sound.end());

    // Rows lost to damage on the sound pages explain as many of the counted rows.
    uint64_t explained = 0;
    for (int page : m_sound) {
      PageCheck& check = m_checks[page];
      explained += check.Count(Slot::Unfit) + check.Count(Slot::Elsewhere);
      for (size_t r = 0; r < check.slots.size(); ++r) {
        if (check.slots[r] != Slot::Fits) continue;
        if (HasKey() && !m_keys.Insert(check.keys[r])) {
          check.slots[r] = Slot::Repeated;
          ++m_repeatedKeys;
          ++explained;
          continue;
        }
        ++m_live;
      }
    }
    if (m_live + explained < m_definition.rowCount) MakeUpTheCount(m_definition.rowCount - m_live - explained);
  }

  // The pool's rows that fit, the best pages first, until the count is made up.
  void MakeUpTheCount(uint64_t missing) {
    struct Candidate {
      int page;
      size_t eligible, slots;
      bool listed;
    };
    std::vector<Candidate> candidates;
    const std::set<int> listed(m_pool.begin(), m_pool.end());
    std::vector<int> pool = m_pool;
    pool.insert(pool.end(), m_outside.begin(), m_outside.end());
    for (int page : pool) {
      if (StopRequested(m_engine)) return;
      PageCheck& check = m_checks[page];
      if (check.slots.empty() && !listed.count(page)) check = CheckPage(page, true);
    }
    // A torn tail is not read twice, on a page outside the sound ones too.
    SetTornTailsApart(m_sound);
    for (int page : pool) {
      const PageCheck& check = m_checks[page];
      size_t eligible = 0;
      for (size_t r = 0; r < check.slots.size(); ++r) eligible += Eligible(check, r);
      if (eligible > 0) candidates.push_back({page, eligible, check.LiveSlots(), listed.count(page) != 0});
    }
    // The share of a page's rows that fit, compared without division.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
      const uint64_t left = static_cast<uint64_t>(a.eligible) * b.slots;
      const uint64_t right = static_cast<uint64_t>(b.eligible) * a.slots;
      if (left != right) return left > right;
      if (a.listed != b.listed) return a.listed;
      return a.page < b.page;
    });
    for (const Candidate& candidate : candidates) {
      PageCheck& check = m_checks[candidate.page];
      for (size_t r = 0; r < check.slots.size() && missing > 0; ++r) {
        if (!Eligible(check, r) || (HasKey() && !m_keys.Insert(check.keys[r]))) continue;
        check.slots[r] = Slot::MadeUp;
        ++m_live;
        ++m_rowsMadeUp;
        --missing;
      }
      if (missing == 0) break;
    }
  }

  // A row of a page outside the sound ones that may make up the count.
  bool Eligible(const PageCheck& check, size_t r) const {
    if (check.slots[r] != Slot::Fits || !check.valuesFit[r]) return false;
    return !HasKey() || !m_keys.Contains(check.keys[r]);
  }

  // 5.
  void Tell() {
    const std::u16string name = ListedTableName(m_engine, m_table);
    DamageLog& log = m_engine.m_damageLog;
    if (m_mapReading == OwnedPagesMap::Reading::Unreadable)
      log.Tell(m_engine, text::Format(kMapUnreadable, name));
    if (m_wrongEntries > 0) log.Tell(m_engine, text::Format(kWrongEntries, name, m_wrongEntries));
    if (!m_takenIn.empty())
      log.Tell(m_engine, text::Format(kPagesTakenIn, name, static_cast<int64_t>(m_takenIn.size())));
    if (m_rowsMadeUp > 0) log.Tell(m_engine, text::Format(kRowsMadeUp, name, m_rowsMadeUp));
    const int64_t notRows = NotRowsOnLivePages();
    if (notRows > 0) log.TellLoss(m_engine, text::Format(kNotRows, name, notRows), m_table);
    if (m_repeatedKeys > 0) log.Tell(m_engine, text::Format(kRepeatedKeys, name, m_repeatedKeys));

    // Jet lets the stored count lag behind the rows (healthy files show it, on
    // system tables most): rows beyond it, all on the map's sound pages, are no
    // news. Fewer rows than counted are a loss.
    const auto live = static_cast<int64_t>(m_weighed ? m_live : LiveOnMapPages());
    const auto counted = static_cast<int64_t>(m_definition.rowCount);
    if (live < counted) log.TellLoss(m_engine, text::Format(kRowsRecovered, name, live, counted), m_table);
  }

  // Live slots of the pages whose rows are read live that are no rows.
  int64_t NotRowsOnLivePages() const {
    int64_t unfit = 0;
    for (int page : m_weighed ? m_sound : m_confirmed) {
      const auto check = m_checks.find(page);
      if (check != m_checks.end()) unfit += static_cast<int64_t>(check->second.Count(Slot::Unfit));
    }
    return unfit;
  }

  // Every page of the walk, in page order, and how its rows read.
  TableLiveRows Result() const {
    using PageRows = TableLiveRows::PageRows;
    std::vector<int> walked = m_outside;
    for (const CleanPage& clean : m_clean) walked.push_back(clean.page);
    for (const auto& [page, check] : m_checks) walked.push_back(page);
    std::sort(walked.begin(), walked.end());
    walked.erase(std::unique(walked.begin(), walked.end()), walked.end());
    std::vector<int> live = m_weighed ? m_sound : m_confirmed;
    live.insert(live.end(), m_takenIn.begin(), m_takenIn.end());
    std::sort(live.begin(), live.end());

    TableLiveRows judged;
    for (int page : walked) {
      const auto check = m_checks.find(page);
      if (std::binary_search(live.begin(), live.end(), page)) {
        if (check == m_checks.end() || check->second.Count(Slot::Fits) == check->second.LiveSlots()) {
          judged.Add(page, PageRows::AsStored);
        } else {
          std::vector<bool> slots;
          for (Slot slot : check->second.slots) slots.push_back(slot == Slot::Fits);
          judged.Add(page, PageRows::BySlot, slots);
        }
      } else if (check != m_checks.end() && check->second.Count(Slot::MadeUp) > 0) {
        std::vector<bool> slots;
        for (Slot slot : check->second.slots) slots.push_back(slot == Slot::MadeUp);
        judged.Add(page, PageRows::BySlot, slots);
      } else {
        judged.Add(page, PageRows::GivenUp);
      }
    }
    return judged;
  }

  // 3. The slots of one page: whether each live one can be a row of the table,
  // and with `values`, whether its values can be a row's and its key.
  PageCheck CheckPage(int page, bool values) { return CheckPage(page, values, m_definition); }

  // The same with a definition put into the engine.
  PageCheck CheckPage(int page, bool values, const TableOwnDefinition& definition) {
    PageCheck check;
    check.page = page;
    if (!m_engine.ReadPage(page)) return check;
    const ByteView bytes(m_engine.m_pPageBuf, m_pages.pageSize);
    const int count = std::min<int>(bytes.u16or(m_pages.rowCountOffset, 0), m_pages.rowsPerPage);
    const size_t directoryEnd = m_pages.rowTableOffset + 2 * static_cast<size_t>(count);
    std::vector<RowSlot> slots;
    for (int r = 0; r < count; ++r) slots.push_back(ReadRowSlot(bytes, m_pages, r));
    check.lastSector = HashOfSector(bytes.sub(m_pages.pageSize - kSectorSize, kSectorSize));
    check.slots.assign(slots.size(), Slot::NoLiveRow);
    std::vector<bool> whole(slots.size(), false);
    for (size_t r = 0; r < slots.size(); ++r) {
      const RowSlot& slot = slots[r];
      if (!slot.HoldsRow() || slot.Deleted()) continue;
      bool fullColumns = false;
      check.slots[r] = HasARowsParts(bytes, slot, directoryEnd, definition, fullColumns) ? Slot::Fits : Slot::Unfit;
      whole[r] = fullColumns;
    }
    // A row is clear of the others: no other row starts inside it. A damaged entry
    // that points into a row, and whose own bytes there are no row, says nothing
    // against the row it points into.
    std::vector<int64_t> starts;
    for (size_t r = 0; r < slots.size(); ++r) {
      if (slots[r].start >= static_cast<int64_t>(directoryEnd) && check.slots[r] != Slot::Unfit)
        starts.push_back(slots[r].start);
    }
    std::sort(starts.begin(), starts.end());
    for (size_t r = 0; r < slots.size(); ++r) {
      if (check.slots[r] != Slot::Fits) continue;
      const auto next = std::upper_bound(starts.begin(), starts.end(), slots[r].start);
      if (next != starts.end() && *next <= slots[r].end) check.slots[r] = Slot::Unfit;
      if (check.slots[r] == Slot::Fits && !whole[r]) check.rowsWhole = false;
    }
    if (values) AddValuesAndKeys(check, slots, definition);
    return check;
  }

  void AddValuesAndKeys(PageCheck& check) {
    if (!check.valuesFit.empty() || !m_engine.ReadPage(check.page)) return;
    const ByteView bytes(m_engine.m_pPageBuf, m_pages.pageSize);
    std::vector<RowSlot> slots;
    for (size_t r = 0; r < check.slots.size(); ++r) slots.push_back(ReadRowSlot(bytes, m_pages, static_cast<int>(r)));
    AddValuesAndKeys(check, slots, m_definition);
  }

  // Cracks each row that fits with the definition the engine holds.
  void AddValuesAndKeys(PageCheck& check, const std::vector<RowSlot>& slots, const TableOwnDefinition& definition) {
    check.valuesFit.assign(check.slots.size(), false);
    check.keys.assign(check.slots.size(), 0);
    m_engine.m_nCurPage = check.page;
    for (size_t r = 0; r < check.slots.size(); ++r) {
      if (check.slots[r] != Slot::Fits) continue;
      CrackedRow row(m_engine, m_engine.CrackRow(slots[r].start, slots[r].end));
      if (!row) {
        check.slots[r] = Slot::Unfit;
        continue;
      }
      check.keys[r] = KeyOf(row, definition);
      check.valuesFit[r] = DeletedRowValuesFit(m_engine, row.values());
    }
  }

  static uint64_t KeyOf(const CrackedRow& row, const TableOwnDefinition& definition) {
    if (definition.keyPositions.empty()) return 0;
    KeyHasher hasher;
    for (size_t position : definition.keyPositions) {
      if (position < row.size()) hasher.Add(StoredValueBytes(row[position]));
    }
    return hasher.Hash();
  }

  bool HasKey() const { return !m_definition.keyPositions.empty(); }

  // The checks of a live row's own bytes that need no value: where they lie, their
  // shape, and its key columns. `whole`: the row holds every column of the table.
  bool HasARowsParts(ByteView page, const RowSlot& slot, size_t directoryEnd, const TableOwnDefinition& definition,
                     bool& whole) {
    if (slot.Empty() || slot.start < static_cast<int64_t>(directoryEnd) ||
        slot.end >= static_cast<int64_t>(m_pages.pageSize))
      return false;
    RowShape& shape = m_shape;
    m_layout.fillRowShape(page, slot, definition.shape.VariableTable(), shape);
    if (!definition.shape.Fits(shape)) return false;
    whole = definition.shape.HoldsAllColumnsOf(shape);
    return std::all_of(definition.keyColumnNumbers.begin(), definition.keyColumnNumbers.end(), [&](uint16_t column) {
      return column < shape.storedColumns && NullBitmapBitSet(shape.bitmap, column);
    });
  }

  // 3. Pages of the map whose last sectors hold the same bytes: the stretch they
  // share is the page's whose rows there all fit (a torn tail reads the other
  // page's rows through its own offsets). When both pages' rows there fit, a row
  // both hold at the same place is read once, on the lower page, if the table has
  // a key: two rows of one key cannot both be rows. A table without one can hold
  // equal rows on pages alike, but not a stretch of rows that differ from each
  // other, byte for byte at the same places: that is a copy. Pages in `kept`
  // (ascending) keep their rows as judged: the other page gives up instead.
  void SetTornTailsApart(const std::vector<int>& kept = {}) {
    std::vector<std::pair<uint64_t, int>> bySector;
    for (const CleanPage& clean : m_clean) {
      if (clean.lastSector != 0) bySector.emplace_back(clean.lastSector, clean.page);
    }
    for (const auto& [page, check] : m_checks) {
      if (check.lastSector != 0) bySector.emplace_back(check.lastSector, page);
    }
    std::sort(bySector.begin(), bySector.end());
    bySector.erase(std::unique(bySector.begin(), bySector.end()), bySector.end());
    const auto isKept = [&](int page) { return std::binary_search(kept.begin(), kept.end(), page); };
    for (size_t a = 0; a < bySector.size(); ++a) {
      for (size_t b = a + 1; b < bySector.size() && bySector[b].first == bySector[a].first; ++b) {
        const int lower = std::min(bySector[a].second, bySector[b].second);
        const int higher = std::max(bySector[a].second, bySector[b].second);
        if (!isKept(lower) || !isKept(higher)) SetApart(lower, higher, isKept(lower), isKept(higher));
      }
    }
  }

  void SetApart(int lower, int higher, bool lowerKept, bool higherKept) {
    std::vector<uint8_t> low, high;
    if (!Copy(lower, low) || !Copy(higher, high)) return;
    const size_t size = m_pages.pageSize;
    size_t shared = 0;  // bytes at the end the two pages hold alike, in whole sectors
    while (shared + kSectorSize <= size) {
      const size_t at = size - shared - kSectorSize;
      if (!std::equal(low.begin() + static_cast<ptrdiff_t>(at), low.begin() + static_cast<ptrdiff_t>(at + kSectorSize),
                      high.begin() + static_cast<ptrdiff_t>(at)))
        break;
      shared += kSectorSize;
    }
    if (shared == 0) return;
    const auto stretchStart = static_cast<int64_t>(size - shared);
    PageCheck& lowCheck = Expanded(lower);
    PageCheck& highCheck = Expanded(higher);
    const std::vector<RowSlot> lowSlots = SlotsOf(low, lowCheck), highSlots = SlotsOf(high, highCheck);
    auto allFit = [&](const PageCheck& check, const std::vector<RowSlot>& slots) {
      bool any = false;
      for (size_t r = 0; r < slots.size(); ++r) {
        if (check.slots[r] == Slot::NoLiveRow || slots[r].start < stretchStart) continue;
        if (check.slots[r] == Slot::Unfit) return false;
        any = true;
      }
      return any;
    };
    const bool lowOwns = allFit(lowCheck, lowSlots), highOwns = allFit(highCheck, highSlots);
    auto giveUp = [&](PageCheck& check, const std::vector<RowSlot>& slots, const std::vector<RowSlot>& others) {
      for (size_t r = 0; r < slots.size(); ++r) {
        if (check.slots[r] != Slot::Fits || slots[r].start < stretchStart) continue;
        const bool same = std::any_of(others.begin(), others.end(), [&](const RowSlot& o) {
          return o.start == slots[r].start && o.end == slots[r].end;
        });
        if (!(lowOwns && highOwns) || same) check.slots[r] = Slot::Elsewhere;
      }
    };
    if (lowOwns && !highOwns && !higherKept) giveUp(highCheck, highSlots, lowSlots);
    if (highOwns && !lowOwns && !lowerKept) giveUp(lowCheck, lowSlots, highSlots);
    if (lowOwns && highOwns && (HasKey() || DistinctRows(low, lowCheck, lowSlots, stretchStart))) {
      if (higherKept) {
        giveUp(lowCheck, lowSlots, highSlots);
      } else {
        giveUp(highCheck, highSlots, lowSlots);
      }
    }
  }

  // Whether the page holds two rows or more from `from` on, no two of them alike.
  static bool DistinctRows(const std::vector<uint8_t>& page, const PageCheck& check, const std::vector<RowSlot>& slots,
                           int64_t from) {
    const ByteView bytes(page.data(), page.size());
    std::vector<std::vector<uint8_t>> rows;
    for (size_t r = 0; r < slots.size(); ++r) {
      if (check.slots[r] == Slot::NoLiveRow || slots[r].start < from || slots[r].Empty()) continue;
      const auto length = static_cast<size_t>(slots[r].end - slots[r].start + 1);
      const ByteView row = bytes.sub(static_cast<size_t>(slots[r].start), length);
      rows.emplace_back(row.data(), row.data() + row.size());
    }
    std::sort(rows.begin(), rows.end());
    return rows.size() >= 2 && std::adjacent_find(rows.begin(), rows.end()) == rows.end();
  }

  bool Copy(int page, std::vector<uint8_t>& out) {
    if (!m_engine.ReadPage(page)) return false;
    out.assign(m_engine.m_pPageBuf, m_engine.m_pPageBuf + m_pages.pageSize);
    return true;
  }

  std::vector<RowSlot> SlotsOf(const std::vector<uint8_t>& page, const PageCheck& check) const {
    std::vector<RowSlot> slots;
    const ByteView bytes(page.data(), page.size());
    for (size_t r = 0; r < check.slots.size(); ++r) slots.push_back(ReadRowSlot(bytes, m_pages, static_cast<int>(r)));
    return slots;
  }

  int OwnerOf(uint64_t page) const {
    const std::vector<int>& owners = m_engine.m_vecPageOwner;
    return page < owners.size() ? owners[page] : 0;
  }
  bool Names(uint64_t page) const {
    return page > 0 && OwnerOf(page) == m_table && m_engine.m_pageCensus.TypeOf(page) == jet::kDataPage;
  }

  MdbParent& m_engine;
  const LiveRowsLayout& m_layout;
  const PageGeometry& m_pages;
  const int m_table;
  UsageMapListings& m_listings;
  TableOwnDefinition m_definition;
  RowShape m_shape;  // of the row looked at last, kept for the room of its offsets

  OwnedPagesMap::Reading m_mapReading = OwnedPagesMap::Reading::NoMap;
  std::vector<int> m_confirmed;    // listed, naming the table
  std::vector<int> m_otherOwners;  // listed, naming another table
  std::vector<int> m_takenIn;      // of those, the ones whose rows are the table's
  std::vector<int> m_outside;      // naming the table, not listed
  std::vector<CleanPage> m_clean;     // of the confirmed ones, ascending
  std::map<int, PageCheck> m_checks;  // every other page looked at
  int64_t m_wrongEntries = 0;

  // Weighed row by row:
  bool m_weighed = false;
  std::vector<int> m_sound;  // the map's pages whose rows are read live, and those taken in
  std::vector<int> m_pool;   // the map's doubtful pages
  KeyHashSet m_keys;
  uint64_t m_live = 0;
  int64_t m_rowsMadeUp = 0;
  int64_t m_repeatedKeys = 0;
};

TableLiveRows TableLiveRows::Judge(MdbParent& engine, const LiveRowsLayout& layout, int table,
                                   UsageMapListings& listings) {
  return LiveRowsJudgement(engine, layout, table, listings).Run();
}

void TableLiveRows::Add(int page, PageRows rows, const std::vector<bool>& liveSlots) {
  WalkedPage walked{page, rows, 0, static_cast<uint32_t>(m_liveSlots.size())};
  if (rows == PageRows::BySlot) {
    walked.slots = static_cast<uint16_t>(liveSlots.size());
    m_liveSlots.insert(m_liveSlots.end(), liveSlots.begin(), liveSlots.end());
  }
  m_pages.push_back(walked);
}

const TableLiveRows::WalkedPage* TableLiveRows::Find(int page) const {
  if (m_lastFound < m_pages.size() && m_pages[m_lastFound].page == page) return &m_pages[m_lastFound];
  const auto found = std::lower_bound(m_pages.begin(), m_pages.end(), page,
                                      [](const WalkedPage& p, int value) { return p.page < value; });
  if (found == m_pages.end() || found->page != page) return nullptr;
  m_lastFound = static_cast<size_t>(found - m_pages.begin());
  return &*found;
}

int TableLiveRows::NextPage(int from) const {
  const auto next = std::upper_bound(m_pages.begin(), m_pages.end(), from,
                                     [](int value, const WalkedPage& p) { return value < p.page; });
  return next == m_pages.end() ? -1 : next->page;
}

bool TableLiveRows::ReadsAsDeleted(int page, int row, const RowSlot& slot) const {
  const WalkedPage* walked = Find(page);
  if (!walked || walked->rows == PageRows::AsStored) return slot.Deleted();
  if (walked->rows == PageRows::GivenUp) return true;
  return row < 0 || row >= walked->slots || !m_liveSlots[walked->firstSlot + static_cast<size_t>(row)];
}

bool TableLiveRows::GaveUp(int page) const {
  const WalkedPage* walked = Find(page);
  return walked && walked->rows == PageRows::GivenUp;
}
