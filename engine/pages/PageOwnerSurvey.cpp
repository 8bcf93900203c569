// Which table each data page's rows belong to. The owner field of a data page names
// the page its table's definition lay on when the page was written; damage (pages
// put back out of place, another file inside this one) can leave a definition of
// another table there, or none. The judgement, in order:
//
// 1. Another database. A page after page 0 that begins as a file header does starts
//    another Access database; it reaches to the next such page or to the end of the
//    file, unless this file's own usage maps list data pages beyond it (there this
//    file's pages go on). Its pages leave the page-owner list, the definition list
//    and the census: no later step, walk or listing sees them (OtherDatabases).
// 2. Groups. The data pages that name one page as their table form a group: one
//    table's pages, whose rows are read with one definition. Long-value pages and
//    pages naming no page form none.
// 3. In place. A group stays with the definition at the page it names when most
//    pages that definition's usage map lists name that page (settled at a few
//    page reads per table), or, without a map, when the rows of its first,
//    middle and last page fit that definition, layout and values. When every group
//    stays, the survey ends here.
// 4. Evidence. Every other group's pages are read whole and held against every
//    definition no map kept (OwnerEvidence): the row count its header keeps, the
//    pages its map lists, how its layout and column types fit the rows.
// 5. Matching. Each group takes the definition its evidence points to most
//    strongly. The groups choose in turn: first the evidence that ties a definition
//    to a group (a row count, a map), then a group that one definition alone fits
//    before one that others fit as well, then the rest of the evidence; a group
//    whose definition was taken looks again among those left. A definition takes a
//    group naming another page only when it may have moved there: it counts rows,
//    its map (if any) lists a page still in the file, and the group's rows are tied
//    to it (its map lists their pages, it counts as many, or they hold all its
//    columns). A cut moves no page: a group naming a page past the end of the file
//    takes only a definition whose map lists its pages. When two definitions fit a
//    group alike, nothing in the file says whose rows they are: the group is read
//    with the lower page, and the log names both tables as possible owners.
// 6. Pages that do not fit. A group that moved keeps only the pages whose rows fit
//    its new definition. A group that no definition fits stays with the page it
//    names, unless that page's definition took another group: then it is not read.
// 7. The page-owner list is rewritten, and the log says each move and each loss.
//
// 8. Then, per table, when a walk of it first starts (engine/rows/TableLiveRows.cpp,
//    which states its own steps): its usage map judged entry by entry against the
//    owner fields as this survey left them, the rows' checks, the stored row count
//    and the key; it decides which of the group's rows are live.
#include "engine/pages/PageOwnerSurvey.h"

#include <algorithm>
#include <climits>
#include <map>
#include <queue>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/MdbHost.h"
#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/pages/DefinitionPages.h"
#include "engine/pages/OwnerEvidence.h"
#include "engine/pages/PageRows.h"
#include "platform/core/WideText.h"

namespace {

constexpr char16_t kPagesMoved[] =
    u"%lld data pages name page %lld as their table, but hold rows of the table defined at page %lld: "
    u"they are read with that definition.";
constexpr char16_t kEitherOwner[] =
    u"%lld data pages name page %lld as their table, and their rows fit the tables defined at pages %lld and %lld "
    u"alike: either can be their owner. They are read with the one at page %lld.";
constexpr char16_t kPagesFitNone[] =
    u"%lld data pages name page %lld as their table, but their rows fit neither its definition nor any other: "
    u"they are not read.";

bool StopRequested(const MdbParent& engine) { return engine.m_pFrame && engine.m_pFrame->m_bStop.load() != 0; }

// The data pages that name one page as their table.
struct PageGroup {
  std::vector<int> pages;
  int definition = -1;  // where its rows are read; -1 while none is found
  int rival = -1;       // a definition that fits its rows alike, when nothing told the two apart
  bool keepsAllPages = false;  // its definition fits every page, or lies where the pages name
  std::set<int> unfit;  // pages whose live rows do not fit the definition the group moved to
};

// A definition no map kept when the matching began, and what it says of itself.
struct Candidate {
  int page = 0;
  size_t shape = 0;  // one id per distinct shape: rows are held once against each
  uint32_t rowCount = 0;
  int64_t mapNames = -1;
  size_t mapListed = 0;
  bool pagesLost = false;  // every page its map lists is blank or past the end of the file
};

// How the rows of a group's pages fit one shape of definition.
struct ShapeFit {
  size_t pages = 0, whole = 0, rows = 0;
};

struct GroupRows {
  size_t live = 0, pages = 0;  // live rows, and pages holding any
  std::vector<ShapeFit> byShape;
};

// A group's strongest evidence among the definitions left, a definition that fits
// it alike (-1 when none does), and how many others fit as many of its pages.
struct Choice {
  OwnerEvidence best;
  int rival = -1;
  size_t alternatives = 0;

  bool Unique() const { return rival < 0; }
  // Who chooses first: the evidence that ties a definition to the group (its row
  // count, its map), rows holding all its columns and a fit of every page; then a
  // group that one definition alone fits before one that others fit as well; then
  // the rest of the evidence.
  auto Rank() const {
    return std::make_tuple(best.countsRows, best.listed, best.whole > 0, best.everyPage, alternatives == 0,
                           best.whole, best.rows, best.inPlace, best.pages, Unique());
  }
};

class Survey {
 public:
  Survey(MdbParent& engine, const OwnerSurveyLayout& layout, std::map<int, int>& definitionOf,
         std::vector<PageRange>& otherDatabases)
      : m_engine(engine),
        m_layout(layout),
        m_definitions(engine, layout),
        m_definitionOf(definitionOf),
        m_otherDatabases(otherDatabases) {}

  void Run() {
    if (m_engine.m_vecPageOwner.size() < m_engine.m_nPageCount) return;  // the scan was stopped
    m_otherDatabases = SetApartOtherDatabases(m_engine, m_layout.pages);
    GroupDataPages();
    if (KeepGroupsInPlace() || StopRequested(m_engine)) return;
    WeighEvidence();
    MatchGroups();
    if (StopRequested(m_engine)) return;
    FindUnfitPages();
    RewriteOwners();
  }

 private:
  // 2. Long-value pages carry a mark in place of an owner.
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

  // 3. True when every group stays in place. A group its credible map keeps is
  // taken out of the matching; one whose sample fits takes part when another did not.
  bool KeepGroupsInPlace() {
    bool all = true;
    for (auto& [named, group] : m_groups) {
      if (StopRequested(m_engine)) return true;
      const DefinitionPages::MapSays& map = m_definitions.MapAt(named);
      if (map.credible && map.named == named) {
        Assign(group, named);
        group.keepsAllPages = true;
      } else if (map.named >= 0 || !SampleFits(named)) {
        all = false;
      }
    }
    return all;
  }

  // The first, middle and last data page of a group: each with live rows must fit
  // the definition at the page they name.
  bool SampleFits(int named) {
    const DefinitionShape* shape = m_definitions.ShapeAt(named);
    if (!shape) return false;
    const std::vector<int>& pages = m_groups[named].pages;
    const std::set<int> sampled{pages.front(), pages[pages.size() / 2], pages.back()};
    return std::all_of(sampled.begin(), sampled.end(), [&](int page) {
      const PageRows rows(m_engine, m_layout, page);
      return rows.Empty() || rows.FitOf(*shape).all;
    });
  }

  // 4. The definitions left, one shape id for each distinct shape, and the rows of
  // every group left held against each shape once, however many tables share it.
  void WeighEvidence() {
    std::map<std::vector<unsigned>, size_t> shapeIds;
    const std::vector<int>& owners = m_engine.m_vecPageOwner;
    for (size_t p = 1; p < owners.size() && p <= INT_MAX; ++p) {
      const int page = static_cast<int>(p);
      if (m_engine.m_pageCensus.TypeOf(p) != jet::kDefinitionPage || m_used.count(page)) continue;
      const DefinitionShape* shape = m_definitions.ShapeAt(page);
      if (!shape) continue;
      const auto [known, added] = shapeIds.emplace(shape->Signature(), m_shapes.size());
      if (added) m_shapes.push_back(shape);
      const DefinitionPages::MapSays& map = m_definitions.MapAt(page);
      m_candidates.push_back({page, known->second, shape->RowCount(), map.named, map.naming, map.pagesLost});
    }

    for (auto& [named, group] : m_groups) {
      if (group.definition >= 0) continue;
      if (StopRequested(m_engine)) return;
      GroupRows& rows = m_rows[named];
      rows.byShape.resize(m_shapes.size());
      for (int page : group.pages) {
        const PageRows pageRows(m_engine, m_layout, page);
        if (pageRows.Empty()) continue;
        rows.live += pageRows.Count();
        ++rows.pages;
        for (size_t id = 0; id < m_shapes.size(); ++id) {
          const PageFit fit = pageRows.FitOf(*m_shapes[id]);
          ShapeFit& byShape = rows.byShape[id];
          byShape.rows += fit.rows;
          byShape.pages += fit.all;
          byShape.whole += fit.whole;
        }
      }
    }
  }

  // What says that a candidate is the definition of the group naming `named`;
  // definition -1 when it fits none of the group's pages, or lies elsewhere than
  // the group names and cannot have moved there (see MayHaveMoved).
  OwnerEvidence Weigh(int named, const Candidate& candidate) {
    const GroupRows& rows = m_rows[named];
    const ShapeFit& fit = rows.byShape[candidate.shape];
    OwnerEvidence evidence;
    evidence.named = named;
    if (fit.pages == 0) return evidence;
    evidence.definition = candidate.page;
    evidence.countsRows = candidate.rowCount == rows.live;
    evidence.listed = candidate.mapNames == named ? candidate.mapListed : 0;
    evidence.everyPage = fit.pages == rows.pages;
    evidence.whole = fit.whole;
    evidence.rows = fit.rows;
    evidence.inPlace = candidate.page == named;
    evidence.pages = fit.pages;
    if (!evidence.inPlace && !MayHaveMoved(candidate, evidence)) evidence.definition = -1;
    return evidence;
  }

  // Whether a definition lying elsewhere can be that of the group. One that counts
  // no rows holds none, nor does one whose map lists only pages that are blank or
  // past the end of the file: its rows were lost with them. A definition that moved
  // took its rows' evidence along: its map lists them, its header counts them, or
  // some of them hold all its columns (a narrower table's rows fit a wider
  // definition's layout as rows written before its last columns were added). A cut
  // moves no page: a group naming a page past the end lost its definition there,
  // unless a map lists its pages (a flipped bit of an owner field names such a page
  // too).
  bool MayHaveMoved(const Candidate& candidate, const OwnerEvidence& evidence) const {
    if (candidate.rowCount == 0 || candidate.pagesLost) return false;
    if (static_cast<uint64_t>(evidence.named) >= m_engine.m_nPageCount) return evidence.listed > 0;
    return evidence.listed > 0 || evidence.countsRows || evidence.whole > 0;
  }

  // The strongest evidence among the definitions not taken (the lowest page among
  // equals), and a rival that fits alike: another definition not taken, or one that
  // went to another group on such a tie, which settled nothing.
  Choice Choose(int named) {
    Choice choice;
    std::vector<size_t> fittingPages;
    for (const Candidate& candidate : m_candidates) {
      if (m_used.count(candidate.page)) continue;
      const OwnerEvidence evidence = Weigh(named, candidate);
      if (evidence.definition < 0) continue;
      fittingPages.push_back(evidence.pages);
      if (choice.best.definition < 0 || evidence.Weight() > choice.best.Weight()) {
        choice.best = evidence;
        choice.rival = -1;
      } else if (choice.rival < 0 && evidence.FitsAlike(choice.best)) {
        choice.rival = evidence.definition;
      }
    }
    if (choice.best.definition < 0) return choice;
    choice.alternatives = static_cast<size_t>(std::count_if(fittingPages.begin(), fittingPages.end(),
                                                            [&](size_t pages) { return pages >= choice.best.pages; })) -
                          1;
    if (!choice.Unique()) return choice;
    for (const Candidate& candidate : m_candidates) {
      if (!m_guessed.count(candidate.page)) continue;
      const OwnerEvidence evidence = Weigh(named, candidate);
      if (evidence.definition >= 0 && evidence.FitsAlike(choice.best)) {
        choice.rival = evidence.definition;
        break;
      }
    }
    return choice;
  }

  // 5. A line of groups, strongest evidence first; each group's place is checked
  // again when it comes to the front, as definitions were taken meanwhile.
  void MatchGroups() {
    auto behind = [](const Choice& a, const Choice& b) {
      return std::make_tuple(a.Rank(), b.best.named, b.best.definition) <
             std::make_tuple(b.Rank(), a.best.named, a.best.definition);
    };
    std::priority_queue<Choice, std::vector<Choice>, decltype(behind)> line(behind);
    for (const auto& [named, group] : m_groups) {
      if (group.definition >= 0) continue;
      const Choice choice = Choose(named);
      if (choice.best.definition >= 0) line.push(choice);
    }
    while (!line.empty()) {
      if (StopRequested(m_engine)) return;
      const Choice queued = line.top();
      line.pop();
      const Choice now = Choose(queued.best.named);
      if (now.best.definition < 0) continue;
      if (now.Rank() < queued.Rank()) {
        line.push(now);
        continue;
      }
      PageGroup& group = m_groups[now.best.named];
      Assign(group, now.best.definition);
      group.keepsAllPages = now.best.everyPage || now.best.inPlace;
      if (!now.Unique()) {
        group.rival = now.rival;
        m_guessed.insert(now.best.definition);
      }
    }
  }

  // 6. Pages that stay with their definition are read with it whatever their rows
  // say; a table that moved takes only the pages its rows fit.
  void FindUnfitPages() {
    for (auto& [named, group] : m_groups) {
      if (group.definition < 0 || group.keepsAllPages) continue;
      const DefinitionShape& shape = *m_definitions.ShapeAt(group.definition);
      for (int page : group.pages) {
        const PageRows rows(m_engine, m_layout, page);
        if (!rows.Empty() && !rows.FitOf(shape).all) group.unfit.insert(page);
      }
    }
  }

  // 7. Every walk now reads the rows with their own definition.
  void RewriteOwners() {
    std::vector<int>& owners = m_engine.m_vecPageOwner;
    DamageLog& log = m_engine.m_damageLog;
    for (auto& [named, group] : m_groups) {
      const bool moved = group.definition >= 0 && group.definition != named;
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
      const auto namedPage = static_cast<int64_t>(named);
      const auto definition = static_cast<int64_t>(group.definition);
      if (moved) m_definitionOf[named] = group.definition;
      if (movedPages > 0 && group.rival >= 0) {
        const auto rival = static_cast<int64_t>(group.rival);
        const std::u16string note = text::Format(kEitherOwner, movedPages, namedPage, std::min(definition, rival),
                                                 std::max(definition, rival), definition);
        log.TellLoss(m_engine, note, definition);
        log.TellLoss(m_engine, note, rival);
      } else if (movedPages > 0) {
        log.Tell(m_engine, text::Format(kPagesMoved, movedPages, namedPage, definition));
      }
      if (notRead > 0) {
        const int64_t table = lost ? DamageLog::kWholeFile : definition;
        log.TellLoss(m_engine, text::Format(kPagesFitNone, notRead, namedPage), table);
      }
    }
  }

  void Assign(PageGroup& group, int definition) {
    group.definition = definition;
    m_used.insert(definition);
  }

  MdbParent& m_engine;
  const OwnerSurveyLayout& m_layout;
  DefinitionPages m_definitions;
  std::map<int, int>& m_definitionOf;
  std::vector<PageRange>& m_otherDatabases;
  std::map<int, PageGroup> m_groups;            // by the page their data pages name
  std::vector<Candidate> m_candidates;          // the definitions left for the matching, ascending
  std::vector<const DefinitionShape*> m_shapes;  // one of each shape among them, by id
  std::map<int, GroupRows> m_rows;              // by group
  std::set<int> m_used;                         // definitions that read a group's rows
  std::set<int> m_guessed;                      // of those, the ones taken on a tie
};

}  // namespace

void PageOwnerSurvey::Run(MdbParent& engine, const OwnerSurveyLayout& layout) {
  Forget();
  Survey(engine, layout, m_definitionOf, m_otherDatabases).Run();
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
