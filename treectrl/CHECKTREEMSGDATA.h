#pragma once
#include <cstdint>

#include "platform/core/WinTypes.h"

// What the check tree's registered messages carry (by pointer, valid during the send).
struct CHECKTREEMSGDATA {
  HWND hWnd = nullptr;   // the tree
  int32_t nCtrlID = 0;   // its control id
  HTREEITEM hItem = nullptr;
};
