#pragma once
// What each table-definition page says of itself, read once and only when asked:
// the shape of its table's rows, and which page the data pages its usage map lists
// name as their table.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "engine/pages/OwnerSurveyLayout.h"
#include "engine/rows/DefinitionShape.h"

class MdbParent;

class DefinitionPages {
 public:
  DefinitionPages(MdbParent& engine, const OwnerSurveyLayout& layout) : m_engine(engine), m_layout(layout) {}

  // The shape of the definition at a page; null when the page holds none that loads.
  const DefinitionShape* ShapeAt(int page);

  // What the definition's usage map says. The map lists its table's data pages by
  // number, and each names the page the definition lay on when it was written;
  // pages put back out of place can stand where the map lists some of them, so the
  // page that more of them name than any other is the one the map tells.
  struct MapSays {
    int64_t named = -1;  // that page; -1 when the map does not tell one (none, unreadable, a tie)
    size_t naming = 0;   // listed pages that name it
    // More listed pages (blank ones aside) name it than do not: one wrong entry (a
    // flipped bit of the map or of a page's owner field) leaves the rest standing.
    bool credible = false;
    // Every page it lists is blank or lies past the end of the file: its rows were
    // lost with them (zeroed, cut off), and pages elsewhere are not its.
    bool pagesLost = false;
  };
  const MapSays& MapAt(int page);

 private:
  bool IsDefinitionPage(int page) const;

  MdbParent& m_engine;
  const OwnerSurveyLayout& m_layout;
  std::map<int, std::optional<DefinitionShape>> m_shapes;
  std::map<int, MapSays> m_maps;
};
