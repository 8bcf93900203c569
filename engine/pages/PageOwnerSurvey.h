#pragma once
// Which table the rows of each data page belong to, judged once per file right
// after the page scan (its steps are written at the top of PageOwnerSurvey.cpp).
// Pages put back out of place keep the owner field they had, but the page it names
// can now hold another table's definition, or none; another database can lie inside
// the file. The survey rewrites the engine's page-owner list (and sets the other
// databases' pages apart), so every walk reads rows with their own definition.
#include <map>
#include <vector>

#include "engine/pages/OtherDatabases.h"
#include "engine/pages/OwnerSurveyLayout.h"

class MdbParent;

class PageOwnerSurvey {
 public:
  // Forgets what was found in the previous file.
  void Forget() {
    m_definitionOf.clear();
    m_otherDatabases.clear();
  }

  // Runs after a whole scan (nothing when it was stopped). Reads pages through the
  // engine's ReadPage; says in the log what it moved and what it set apart.
  void Run(MdbParent& engine, const OwnerSurveyLayout& layout);

  // Where the definition of the table whose data pages name `namedPage` lies: the
  // page their rows were found to fit, or namedPage itself when they did not move.
  int DefinitionOf(int namedPage) const;
  // The other way round: the page the data pages of the table defined at a page
  // name, which is also the table's id in the catalog; -1 when that table's pages
  // went to another definition and none came in its place.
  int NamedPageOf(int definitionPage) const;

  // The other databases found inside the file, in file order.
  const std::vector<PageRange>& OtherDatabases() const { return m_otherDatabases; }

 private:
  std::map<int, int> m_definitionOf;  // named page -> definition page, for moved tables only
  std::vector<PageRange> m_otherDatabases;
};
