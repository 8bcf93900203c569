#include "engine/pages/PageOwnerSurvey.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/MdbHost.h"
#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/pages/OwnedPagesMap.h"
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

// The live rows of one data page, which tell whose rows they are. The page's bytes
// are kept apart from the page buffer, which reading a definition overwrites.
class PageRows {
 public:
  PageRows(MdbParent& engine, const OwnerSurveyLayout& layout, int page) : m_rowShape(layout.rowShape) {
    const PageGeometry& pages = layout.pages;
    if (!engine.ReadPage(page)) return;
    m_bytes.assign(engine.m_pPageBuf, engine.m_pPageBuf + pages.pageSize);
    const ByteView bytes(m_bytes.data(), m_bytes.size());
    const int rows = std::min<int>(bytes.u16or(pages.rowCountOffset, 0), pages.rowsPerPage);
    for (int r = 0; r < rows; ++r) {
      const RowSlot slot = ReadRowSlot(bytes, pages, r);
      if (!slot.Empty() && slot.HoldsRow() && !slot.Deleted()) m_slots.push_back(slot);
    }
  }

  bool Empty() const { return m_slots.empty(); }
  size_t Count() const { return m_slots.size(); }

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

// What the definition pages say of themselves, each read once, on demand.
class Definitions {
 public:
  Definitions(MdbParent& engine, const OwnerSurveyLayout& layout) : m_engine(engine), m_layout(layout) {}

  // The shape of the definition at a page; null when the page holds none that loads.
  const DefinitionShape* ShapeAt(int page) {
    auto found = m_shapes.find(page);
    if (found == m_shapes.end()) {
      std::optional<DefinitionShape> shape;
      DefinitionShape read;
      if (IsDefinitionPage(page) && m_layout.definitionShape(m_engine, page, read)) shape = std::move(read);
      found = m_shapes.emplace(page, std::move(shape)).first;
    }
    return found->second ? &*found->second : nullptr;
  }

  // The page its table's data pages name, as the definition's owned-pages map tells
  // it: the map lists the table's data pages by number, and each names the page the
  // definition lay on when it was written. Pages put back out of place can stand
  // where the map lists some of them, so it tells the page that more of its pages
  // name than any other. -1 when it does not tell (there is no map, it does not
  // read, or no page is named more often than every other).
  int64_t NamedPageAt(int page) { return MapAt(page).named; }
  // How many pages the map lists that name it.
  size_t PagesNamingAt(int page) { return MapAt(page).naming; }
  // The page every page the map lists names (blank pages aside), as a sound map's
  // pages do; -1 when the map does not tell one.
  int64_t SoundMapAt(int page) { return MapAt(page).sound ? MapAt(page).named : -1; }

 private:
  bool IsDefinitionPage(int page) const {
    return page > 0 && m_engine.m_pageCensus.TypeOf(static_cast<uint64_t>(page)) == jet::kDefinitionPage;
  }

  MdbParent& m_engine;
  const OwnerSurveyLayout& m_layout;
  std::map<int, std::optional<DefinitionShape>> m_shapes;
  struct MapSays {
    int64_t named = -1;
    size_t naming = 0;
    bool sound = false;
  };

  const MapSays& MapAt(int page) {
    auto found = m_maps.find(page);
    if (found == m_maps.end()) {
      MapSays says;
      OwnedPagesMap map;
      if (IsDefinitionPage(page) && map.Read(m_engine, m_layout.pages, page) == OwnedPagesMap::Reading::Read) {
        const OwnedPagesMap::ListedPages listed = map.TableTheListedPagesName(m_engine);
        if (listed.mostNamed > 0) says = {listed.mostNamed, listed.naming, listed.naming == listed.pages};
      }
      found = m_maps.emplace(page, says).first;
    }
    return found->second;
  }

  std::map<int, MapSays> m_maps;
};

// The data pages that name one page as their table: one table's pages, whose rows
// are all read with one definition.
struct PageGroup {
  std::vector<int> pages;
  int definition = -1;   // where its rows are read; -1 while none is found
  std::set<int> unfit;   // pages whose live rows do not fit the definition the group moved to
};

// What tells that a definition is that of a group of pages whose own did not
// plainly stay with them, strongest first: a header that counts the rows the pages
// hold, a map that lists them, columns that fit every page's rows and that every
// row holds whole, the page the group names.
struct Evidence {
  int named = 0, definition = 0;
  bool countsRows = false;  // its header counts as many live rows as the pages hold
  size_t listed = 0;        // pages naming `named` that its map lists
  bool everyPage = false;   // its columns fit the rows of every page that has any
  size_t whole = 0;         // pages whose rows hold all its columns
  bool inPlace = false;     // it lies at the page the group names
  size_t pages = 0;         // pages whose rows its columns fit

  auto Key() const { return std::make_tuple(countsRows, listed, everyPage, whole, inPlace, pages); }
};

class Survey {
 public:
  Survey(MdbParent& engine, const OwnerSurveyLayout& layout, std::map<int, int>& definitionOf)
      : m_engine(engine), m_layout(layout), m_definitions(engine, layout), m_definitionOf(definitionOf) {}

  void Run() {
    const std::vector<int>& owners = m_engine.m_vecPageOwner;
    if (owners.size() < m_engine.m_nPageCount) return;  // the scan was stopped
    GroupDataPages();
    if (AllInPlace() || StopRequested(m_engine)) return;
    for (size_t p = 1; p < owners.size() && p <= INT_MAX; ++p) {
      if (m_engine.m_pageCensus.TypeOf(p) == jet::kDefinitionPage) m_candidates.push_back(static_cast<int>(p));
    }
    MatchByEvidence();
    if (StopRequested(m_engine)) return;
    Apply();
  }

 private:
  // Long-value pages are data pages that carry a mark in place of an owner; pages
  // that name the header page hold usage maps, not a table's rows.
  void GroupDataPages() {
    const std::vector<int>& owners = m_engine.m_vecPageOwner;
    PageGroup* group = nullptr;  // of the page before, which often names the same
    int groupOf = 0;
    for (size_t p = 1; p < owners.size() && p <= INT_MAX; ++p) {
      if (m_engine.m_pageCensus.TypeOf(p) != jet::kDataPage) continue;
      if (owners[p] == 0 || owners[p] == static_cast<int>(jet::kLongValuePageMark)) continue;
      if (!group || owners[p] != groupOf) {
        groupOf = owners[p];
        group = &m_groups[groupOf];
      }
      group->pages.push_back(static_cast<int>(p));
    }
  }

  // Intact files stop here, having read the map of each definition that data pages
  // name and, for a table whose map is not sound, its first, middle and last data
  // page. A definition whose sound map lists pages naming the page it lies on is
  // theirs; the others are looked at again when some table's pages did not stay
  // with its definition.
  bool AllInPlace() {
    bool all = true;
    for (auto& [named, group] : m_groups) {
      if (StopRequested(m_engine)) return true;
      if (m_definitions.SoundMapAt(named) == named) {
        Assign(group, named);
      } else if (m_definitions.NamedPageAt(named) >= 0 || !SampleFits(named, named)) {
        all = false;
      }
    }
    return all;
  }

  // The groups left get the definitions left, each the one the evidence points to
  // most strongly, the strongest evidence first. A definition that counts no rows
  // takes no other table's pages. Rows are tried once against each shape the
  // definitions left take, however many tables share it.
  void MatchByEvidence() {
    std::map<std::vector<unsigned>, size_t> shapeIds;
    std::vector<const DefinitionShape*> shapes;  // one of each shape, by id
    for (int definition : m_candidates) {
      const DefinitionShape* shape = m_used.count(definition) ? nullptr : m_definitions.ShapeAt(definition);
      if (!shape) continue;
      const auto [known, added] = shapeIds.emplace(shape->Signature(), shapes.size());
      if (added) shapes.push_back(shape);
      m_open.push_back({definition, known->second, shape->RowCount(), m_definitions.NamedPageAt(definition),
                        m_definitions.PagesNamingAt(definition)});
    }

    // Each group's strongest evidence, strongest first; a group whose definition was
    // taken meanwhile looks again among those left, and goes back in line.
    auto weaker = [](const Evidence& a, const Evidence& b) {
      // Equal evidence: the lower pages first (b's pages stand on a's side).
      return std::make_tuple(a.Key(), b.named, b.definition) < std::make_tuple(b.Key(), a.named, a.definition);
    };
    std::priority_queue<Evidence, std::vector<Evidence>, decltype(weaker)> line(weaker);
    std::map<int, GroupRows> rowsOf;
    for (auto& [named, group] : m_groups) {
      if (group.definition >= 0) continue;
      if (StopRequested(m_engine)) return;
      GroupRows& rows = rowsOf[named];
      rows.byShape.resize(shapes.size());
      for (int page : group.pages) {
        const PageRows pageRows(m_engine, m_layout, page);
        if (pageRows.Empty()) continue;
        rows.live += pageRows.Count();
        ++rows.pages;
        for (size_t id = 0; id < shapes.size(); ++id) {
          if (!pageRows.FitAll(*shapes[id])) continue;
          ++rows.byShape[id].pages;
          if (pageRows.HoldAllColumnsOf(*shapes[id])) ++rows.byShape[id].whole;
        }
      }
      const Evidence best = Best(named, rows);
      if (best.definition >= 0) line.push(best);
    }
    while (!line.empty()) {
      if (StopRequested(m_engine)) return;
      const Evidence evidence = line.top();
      line.pop();
      if (m_used.count(evidence.definition)) {
        const Evidence next = Best(evidence.named, rowsOf[evidence.named]);
        if (next.definition >= 0) line.push(next);
        continue;
      }
      PageGroup& group = m_groups[evidence.named];
      Assign(group, evidence.definition);
      // Pages that stay with their definition are read with it whatever their rows
      // say; a table that moved takes only the pages its rows fit.
      if (evidence.everyPage || evidence.inPlace) continue;
      const DefinitionShape& shape = *m_definitions.ShapeAt(evidence.definition);
      for (int page : group.pages) {
        const PageRows pageRows(m_engine, m_layout, page);
        if (!pageRows.Empty() && !pageRows.FitAll(shape)) group.unfit.insert(page);
      }
    }
  }

  // The rows of a group's pages: how many live rows, how many pages with any, and
  // how many of those each shape fits (and fits whole).
  struct GroupRows {
    size_t live = 0, pages = 0;
    std::vector<Evidence> byShape;
  };

  // A definition not taken when the matching began, and what it says of itself.
  struct OpenDefinition {
    int page = 0;
    size_t shape = 0;
    uint32_t rowCount = 0;
    int64_t mapNames = -1;
    size_t mapListed = 0;
    bool taken = false;
  };

  // The definition not yet taken that the evidence points to most strongly for the
  // group of pages naming `named`; definition -1 when none fits any of its rows.
  Evidence Best(int named, const GroupRows& rows) {
    Evidence best;
    best.definition = -1;
    for (OpenDefinition& open : m_open) {
      if (open.taken || (open.taken = m_used.count(open.page) != 0)) continue;
      const Evidence& fit = rows.byShape[open.shape];
      if (fit.pages == 0 || (open.page != named && open.rowCount == 0)) continue;
      Evidence evidence = fit;
      evidence.named = named;
      evidence.definition = open.page;
      evidence.everyPage = fit.pages == rows.pages;
      evidence.countsRows = open.rowCount == rows.live;
      evidence.listed = open.mapNames == named ? open.mapListed : 0;
      evidence.inPlace = open.page == named;
      if (best.definition < 0 || std::make_tuple(evidence.Key(), best.definition) >
                                     std::make_tuple(best.Key(), evidence.definition))
        best = evidence;
    }
    return best;
  }

  // Rewrites the page-owner list, so that every walk reads the rows with their own
  // definition, and says each move in the log.
  void Apply() {
    std::vector<int>& owners = m_engine.m_vecPageOwner;
    for (auto& [named, group] : m_groups) {
      const bool moved = group.definition >= 0 && group.definition != named;
      // Pages for which no definition was found stay with the one at the page they
      // name, unless another table's rows were found to be its: then they are not read.
      const bool lost = group.definition < 0 && m_used.count(named) != 0;
      if (!moved && !lost && group.unfit.empty()) continue;
      int64_t movedPages = 0;
      int64_t notRead = 0;
      for (int page : group.pages) {
        if (lost || group.unfit.count(page)) {
          owners[static_cast<size_t>(page)] = 0;
          ++notRead;
        } else if (moved) {
          owners[static_cast<size_t>(page)] = group.definition;
          ++movedPages;
        }
      }
      if (moved) m_definitionOf[named] = group.definition;
      if (movedPages > 0)
        m_engine.m_damageLog.Tell(m_engine, text::Format(kPagesMoved, movedPages, static_cast<int64_t>(named),
                                                         static_cast<int64_t>(group.definition)));
      if (notRead > 0)
        m_engine.m_damageLog.Tell(m_engine, text::Format(kPagesFitNone, notRead, static_cast<int64_t>(named)));
    }
  }

  void Assign(PageGroup& group, int definition) {
    group.definition = definition;
    m_used.insert(definition);
  }

  // The first, middle and last data page of a table: each with live rows must fit
  // the definition.
  bool SampleFits(int named, int definition) {
    const DefinitionShape* shape = m_definitions.ShapeAt(definition);
    if (!shape) return false;
    const std::vector<int>& pages = m_groups[named].pages;
    std::set<int> sampled{pages.front(), pages[pages.size() / 2], pages.back()};
    return std::all_of(sampled.begin(), sampled.end(), [&](int page) {
      const PageRows rows(m_engine, m_layout, page);
      return rows.Empty() || rows.FitAll(*shape);
    });
  }

  MdbParent& m_engine;
  const OwnerSurveyLayout& m_layout;
  Definitions m_definitions;
  std::map<int, int>& m_definitionOf;
  std::map<int, PageGroup> m_groups;                  // by the page their data pages name
  std::vector<int> m_candidates;                      // every definition page, ascending
  std::set<int> m_used;                               // definitions that read a group's rows
  std::vector<OpenDefinition> m_open;                 // definitions left when the matching began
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

int PageOwnerSurvey::NamedPageOf(int definitionPage) const {
  for (const auto& [named, definition] : m_definitionOf) {
    if (definition == definitionPage) return named;
  }
  return m_definitionOf.count(definitionPage) ? -1 : definitionPage;
}
