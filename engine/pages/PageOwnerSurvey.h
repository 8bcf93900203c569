#pragma once
// Which table a data page's rows belong to, when the page names a definition that
// is not theirs. Pages put back out of place (swapped, or clusters restored in the
// wrong order by an undelete tool) keep the owner field they had, but the page
// it names can now hold another table's definition, or none. A row's own bytes
// (its column count, fixed-length area, variable offsets and null bitmap) say
// whether it can be a row of a definition: the survey reads the pages of each
// named definition against it, and gives the pages whose rows cannot be its rows
// to the definition their rows fit. It rewrites the engine's page-owner list, so
// every walk reads the rows with their own definition.
#include <cstdint>
#include <map>

#include "engine/format/PageGeometry.h"
#include "engine/rows/DefinitionShape.h"
#include "engine/rows/RowShape.h"

class MdbParent;

// What the survey needs of a generation.
struct OwnerSurveyLayout {
  PageGeometry pages;
  RowShapeReader rowShape;
  bool (*definitionShape)(MdbParent& engine, int page, DefinitionShape& shape);
};

class PageOwnerSurvey {
 public:
  // Forgets the moves of the previous file.
  void Forget() { m_definitionOf.clear(); }

  // Runs after a whole scan (nothing when it was stopped). Intact files pay a few
  // page reads per named definition: its first, middle and last data page are
  // read against it, and only a table whose sampled pages do not fit is read whole.
  // Reads pages through the engine's ReadPage; says every move in the log.
  void Run(MdbParent& engine, const OwnerSurveyLayout& layout);

  // Where the definition of the table whose data pages name `namedPage` lies: the
  // page their rows were found to fit, or namedPage itself when they did not move.
  int DefinitionOf(int namedPage) const;
  // The other way round: the page the data pages of the table defined at a page
  // name, which is also the table's id in the catalog; -1 when that table's pages
  // went to another definition and none came in its place.
  int NamedPageOf(int definitionPage) const;

 private:
  std::map<int, int> m_definitionOf;  // named page -> definition page, for moved tables only
};
