#include "engine/MdbParent.h"

bool MdbParent::CurrentPageIsStale() { return false; }  // owned-page maps: not read yet
