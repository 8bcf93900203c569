#pragma once
#include "platform/core/WinTypes.h"

// The program's document: it keeps no data, so a new document always succeeds and
// there is nothing to read or write.
class CHarlowinDoc {
 public:
  BOOL OnNewDocument() { return TRUE; }
};
