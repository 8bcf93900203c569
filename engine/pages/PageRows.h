#pragma once
// The live rows of one data page, held against the definitions that could be
// theirs: whether a definition's layout and types fit them all, and how many of
// them it fits without a doubt. The page's bytes are kept apart from the page buffer, which reading a
// definition overwrites.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/pages/OwnerSurveyLayout.h"
#include "engine/rows/DefinitionShape.h"
#include "engine/rows/RowDirectory.h"
#include "engine/rows/RowShape.h"

class MdbParent;

// How the live rows of a page fit one definition.
struct PageFit {
  size_t rows = 0;     // rows whose layout fits and whose values fit without a doubt
  bool all = false;    // no live row's layout or values rule the definition out (a page without live rows fits none)
  bool whole = false;  // ... and every live row stores all the definition's columns
};

class PageRows {
 public:
  // Reads the page through the engine's ReadPage; a page that cannot be read holds
  // no rows.
  PageRows(MdbParent& engine, const OwnerSurveyLayout& layout, int page);

  bool Empty() const { return m_slots.empty(); }
  size_t Count() const { return m_slots.size(); }

  PageFit FitOf(const DefinitionShape& definition) const;

 private:
  // The rows' layouts as read for a table without and with variable-length columns.
  const std::vector<RowShape>& ShapesFor(bool variableTable) const;

  const OwnerSurveyLayout& m_layout;
  std::vector<uint8_t> m_bytes;
  std::vector<RowSlot> m_slots;
  mutable std::optional<std::vector<RowShape>> m_shapes[2];
};
