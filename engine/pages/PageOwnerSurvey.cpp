#include "engine/pages/PageOwnerSurvey.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "engine/MdbHost.h"
#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/rows/RowDirectory.h"
#include "platform/core/ByteView.h"
#include "platform/core/WideText.h"

namespace {

constexpr char16_t kPagesMoved[] =
    u"%lld data pages name page %lld as their table, but hold rows of the table defined at page %lld: "
    u"they are read with that definition.";
constexpr char16_t kPagesFitNone[] =
    u"%lld data pages name page %lld as their table, but their rows fit neither its definition nor any other: "
    u"they are not read.";
bool StopRequested(const MdbParent& engine) { return engine.m_pFrame && engine.m_pFrame->m_bStop.load() != 0; }

// The rows of one data page that tell whose they are: its live rows, or when it
// has none (and deleted ones are asked for), its deleted rows. The page's bytes are
// kept apart from the page buffer, which reading a definition overwrites.
class PageRows {
 public:
  PageRows(MdbParent& engine, const OwnerSurveyLayout& layout, int page, bool deletedWhenNoLive)
      : m_rowShape(layout.rowShape) {
    const PageGeometry& pages = layout.pages;
    if (!engine.ReadPage(page)) return;
    m_bytes.assign(engine.m_pPageBuf, engine.m_pPageBuf + pages.pageSize);
    const ByteView bytes(m_bytes.data(), m_bytes.size());
    const int rows = std::min<int>(bytes.u16or(pages.rowCountOffset, 0), pages.rowsPerPage);
    std::vector<RowSlot> deleted;
    for (int r = 0; r < rows; ++r) {
      const RowSlot slot = ReadRowSlot(bytes, pages, r);
      if (slot.Empty() || !slot.HoldsRow()) continue;
      (slot.Deleted() ? deleted : m_slots).push_back(slot);
    }
    if (m_slots.empty() && deletedWhenNoLive) m_slots = std::move(deleted);
  }

  bool Empty() const { return m_slots.empty(); }

  bool FitAll(const DefinitionShape& definition) const {
    const std::vector<std::optional<RowShape>>& shapes = ShapesFor(definition);
    return std::all_of(shapes.begin(), shapes.end(), [&](const auto& row) { return definition.Fits(*row); });
  }

  // Every row stores all the definition's columns (none was written before a column
  // was added): a closer fit than rows that leave columns out.
  bool HoldAllColumnsOf(const DefinitionShape& definition) const {
    const std::vector<std::optional<RowShape>>& shapes = ShapesFor(definition);
    return std::all_of(shapes.begin(), shapes.end(),
                       [&](const auto& row) { return definition.HoldsAllColumnsOf(*row); });
  }

 private:
  const std::vector<std::optional<RowShape>>& ShapesFor(const DefinitionShape& definition) const {
    const ByteView bytes(m_bytes.data(), m_bytes.size());
    std::vector<std::optional<RowShape>>& shapes = m_shapes[definition.VariableTable() ? 1 : 0];
    shapes.resize(m_slots.size());
    for (size_t r = 0; r < m_slots.size(); ++r) {
      if (!shapes[r]) shapes[r] = m_rowShape(bytes, m_slots[r], definition.VariableTable());
    }
    return shapes;
  }

  RowShapeReader m_rowShape;
  std::vector<uint8_t> m_bytes;
  std::vector<RowSlot> m_slots;
  // The rows as read for a table without and with variable-length columns.
  mutable std::vector<std::optional<RowShape>> m_shapes[2];
};

// Definitions read once each, on demand.
class Definitions {
 public:
  Definitions(MdbParent& engine, const OwnerSurveyLayout& layout) : m_engine(engine), m_layout(layout) {}

  // The shape of the definition at a page; null when the page holds none that loads.
  const DefinitionShape* At(int page) {
    auto found = m_read.find(page);
    if (found == m_read.end()) {
      std::optional<DefinitionShape> shape;
      DefinitionShape read;
      const bool isDefinition = page > 0 && m_engine.m_pageCensus.TypeOf(static_cast<uint64_t>(page)) == jet::kDefinitionPage;
      if (isDefinition && m_layout.definitionShape(m_engine, page, read)) shape = std::move(read);
      found = m_read.emplace(page, std::move(shape)).first;
    }
    return found->second ? &*found->second : nullptr;
  }

 private:
  MdbParent& m_engine;
  const OwnerSurveyLayout& m_layout;
  std::map<int, std::optional<DefinitionShape>> m_read;
};

// Pages of a suspect table a definition fits, and those of them whose rows hold all
// its columns.
struct Tally {
  size_t pages = 0;
  size_t whole = 0;
};

// What the rows of one page of a suspect table fit.
struct PageVerdict {
  int page = 0;
  bool hasRows = false;
  bool fitsNamed = false;
  std::vector<int> fits;  // the other definitions whose columns fit every row
};

class Survey {
 public:
  Survey(MdbParent& engine, const OwnerSurveyLayout& layout, std::map<int, int>& definitionOf)
      : m_engine(engine), m_layout(layout), m_definitions(engine, layout), m_definitionOf(definitionOf) {}

  void Run() {
    const std::vector<int>& owners = m_engine.m_vecPageOwner;
    if (owners.size() < m_engine.m_nPageCount) return;  // the scan was stopped
    // Long-value pages are data pages that carry a mark in place of an owner.
    std::map<int, std::vector<int>> tables;  // named page -> its data pages
    std::vector<int>* pages = nullptr;        // of the page before, which often names the same
    int pagesOf = 0;
    for (size_t p = 1; p < owners.size() && p <= INT_MAX; ++p) {
      if (m_engine.m_pageCensus.TypeOf(p) != jet::kDataPage) continue;
      if (owners[p] == static_cast<int>(jet::kLongValuePageMark)) continue;
      if (!pages || owners[p] != pagesOf) {
        pagesOf = owners[p];
        pages = &tables[pagesOf];
      }
      pages->push_back(static_cast<int>(p));
    }
    std::vector<int> suspects;
    for (const auto& [named, pages] : tables) {
      if (StopRequested(m_engine)) return;
      if (SampledPagesFit(named, pages)) {
        m_inPlace.insert(named);
      } else {
        suspects.push_back(named);
      }
    }
    if (suspects.empty()) return;

    for (size_t p = 1; p < owners.size() && p <= INT_MAX; ++p) {
      if (m_engine.m_pageCensus.TypeOf(p) == jet::kDefinitionPage) m_candidates.push_back(static_cast<int>(p));
    }
    for (int named : suspects) {
      if (StopRequested(m_engine)) return;
      Resolve(named, tables[named]);
    }
    CompleteSwaps(tables);
  }

 private:
  // The first, middle and last data page of a table: each with live rows must fit
  // the named definition.
  bool SampledPagesFit(int named, const std::vector<int>& pages) {
    const DefinitionShape* definition = m_definitions.At(named);
    if (!definition) return false;
    for (size_t i : {size_t{0}, pages.size() / 2, pages.size() - 1}) {
      const PageRows rows(m_engine, m_layout, pages[i], false);
      if (!rows.Empty() && !rows.FitAll(*definition)) return false;
    }
    return true;
  }

  // Every page of a table whose sample did not fit. The pages of one named
  // definition are one table's: when another definition fits more of them than the
  // named one, the table moved there, and each page whose rows do not fit the named
  // definition goes where they fit.
  void Resolve(int named, const std::vector<int>& pages) {
    const DefinitionShape* namedDefinition = m_definitions.At(named);
    std::vector<PageVerdict> verdicts;
    std::map<int, Tally> tally;
    size_t namedFits = 0;
    for (int page : pages) {
      if (StopRequested(m_engine)) return;
      PageVerdict verdict;
      verdict.page = page;
      const PageRows rows(m_engine, m_layout, page, true);
      verdict.hasRows = !rows.Empty();
      if (verdict.hasRows && namedDefinition && rows.FitAll(*namedDefinition)) {
        verdict.fitsNamed = true;
        ++namedFits;
      } else if (verdict.hasRows) {
        for (int candidate : m_candidates) {
          // Pages that name no definition at all are also what a dropped table leaves
          // behind: they can only be rows of a table whose own pages did not stay
          // with its definition.
          const bool taken = !namedDefinition && m_inPlace.count(candidate) != 0;
          const DefinitionShape* definition = candidate == named || taken ? nullptr : m_definitions.At(candidate);
          if (definition && definition->HoldsRows() && rows.FitAll(*definition)) {
            verdict.fits.push_back(candidate);
            ++tally[candidate].pages;
            if (rows.HoldAllColumnsOf(*definition)) ++tally[candidate].whole;
          }
        }
      }
      verdicts.push_back(std::move(verdict));
    }

    const int target = Best(tally, std::vector<int>());
    const bool stays = namedDefinition && (target < 0 || namedFits >= tally[target].pages);
    std::map<int, int64_t> movedTo;
    int64_t notRead = 0;
    std::vector<int>& owners = m_engine.m_vecPageOwner;
    for (const PageVerdict& verdict : verdicts) {
      if (!verdict.hasRows || verdict.fitsNamed || stays) continue;
      const bool fitsTarget = std::find(verdict.fits.begin(), verdict.fits.end(), target) != verdict.fits.end();
      const int to = fitsTarget ? target : verdict.fits.empty() ? -1 : Best(tally, verdict.fits);
      if (to >= 0) {
        owners[static_cast<size_t>(verdict.page)] = to;
        ++movedTo[to];
      } else if (namedDefinition) {
        // The named definition is not theirs, and no other is: no walk reads them.
        owners[static_cast<size_t>(verdict.page)] = 0;
        ++notRead;
      }
    }

    if (movedTo.count(target)) m_definitionOf[named] = target;
    for (const auto& [to, count] : movedTo) m_received.insert(to);
    if (namedDefinition && namedFits == 0 && !movedTo.empty()) m_emptied.insert(named);
    for (const auto& [to, count] : movedTo)
      m_engine.m_damageLog.Tell(m_engine, text::Format(kPagesMoved, count, static_cast<int64_t>(named),
                                                       static_cast<int64_t>(to)));
    if (notRead > 0) m_engine.m_damageLog.Tell(m_engine, text::Format(kPagesFitNone, notRead, static_cast<int64_t>(named)));
  }

  // A table's definition took in the pages of another, which left their own
  // definition without pages: when its own pages fit that one too, the two tables
  // changed places, and its pages go there. (Their rows fit the definition they
  // name only as rows of fewer columns do, written before columns were added.)
  void CompleteSwaps(const std::map<int, std::vector<int>>& tables) {
    std::vector<int>& owners = m_engine.m_vecPageOwner;
    for (int taker : m_received) {
      const auto own = tables.find(taker);
      if (!m_inPlace.count(taker) || own == tables.end()) continue;
      for (int left : m_emptied) {
        const DefinitionShape* definition = left == taker ? nullptr : m_definitions.At(left);
        if (!definition || !definition->HoldsRows() || !AllFit(own->second, *definition)) continue;
        for (int page : own->second) owners[static_cast<size_t>(page)] = left;
        m_definitionOf[taker] = left;
        m_engine.m_damageLog.Tell(m_engine, text::Format(kPagesMoved, static_cast<int64_t>(own->second.size()),
                                                         static_cast<int64_t>(taker), static_cast<int64_t>(left)));
        m_emptied.erase(left);
        break;
      }
    }
  }

  // Whether some of the pages have live rows, and those of every one fit the definition.
  bool AllFit(const std::vector<int>& pages, const DefinitionShape& definition) {
    bool anyRows = false;
    for (int page : pages) {
      const PageRows rows(m_engine, m_layout, page, false);
      if (rows.Empty()) continue;
      if (!rows.FitAll(definition)) return false;
      anyRows = true;
    }
    return anyRows;
  }

  // The definition that fits most pages whose rows hold all its columns, then most
  // pages, among `among` (all when empty); a tie goes to one whose own pages did not
  // stay with it, then to the lower page. -1 when there is none.
  int Best(const std::map<int, Tally>& tally, const std::vector<int>& among) const {
    int best = -1;
    Tally bestCount;
    bool bestInPlace = true;
    for (const auto& [page, count] : tally) {
      if (!among.empty() && std::find(among.begin(), among.end(), page) == among.end()) continue;
      const bool inPlace = m_inPlace.count(page) != 0;
      const auto key = std::tie(count.whole, count.pages);
      const auto bestKey = std::tie(bestCount.whole, bestCount.pages);
      if (best < 0 || key > bestKey || (key == bestKey && bestInPlace && !inPlace)) {
        best = page;
        bestCount = count;
        bestInPlace = inPlace;
      }
    }
    return best;
  }

  MdbParent& m_engine;
  const OwnerSurveyLayout& m_layout;
  Definitions m_definitions;
  std::map<int, int>& m_definitionOf;
  std::set<int> m_inPlace;        // named pages whose sampled pages fit their definition
  std::set<int> m_received;       // definitions that took in pages naming another page
  std::set<int> m_emptied;        // definitions none of whose pages with rows stayed with them
  std::vector<int> m_candidates;  // every definition page, ascending
};

}  // namespace

void PageOwnerSurvey::Run(MdbParent& engine, const OwnerSurveyLayout& layout) {
  Forget();
  Survey(engine, layout, m_definitionOf).Run();
}

int PageOwnerSurvey::DefinitionOf(int namedPage) const {
  const auto found = m_definitionOf.find(namedPage);
  return found == m_definitionOf.end() ? namedPage : found->second;
}
