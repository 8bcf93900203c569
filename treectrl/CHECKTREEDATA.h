#pragma once
#include <cstdint>

#include "platform/core/WinTypes.h"

// The check tree's own record of one item, kept in its map under the item handle.
struct CHECKTREEDATA {
  virtual ~CHECKTREEDATA() = default;

  BOOL bChecked = FALSE;   // the item's own flag, as last set
  BOOL bExpanded = FALSE;  // as Expand and double clicks keep it
  int32_t nDescendants = 0;         // items below, all levels
  int32_t nCheckedDescendants = 0;  // of those, the ones whose own flag is set
  int32_t nTextRight = 0;           // right edge of the text as last drawn, client coordinates
};
