#pragma once
// The tree view's private records: one item, and where its parts lie on its row.
#include <cstdint>
#include <string>

#include "platform/ui/CTreeCtrl.h"
#include "platform/ui/TreeViewWindow.h"

struct CTreeCtrl::Item {
  uintptr_t handle = 0;
  std::u16string text;
  int image = 0;
  int selectedImage = 0;
  UINT state = 0;
  LPARAM data = 0;
  bool childrenHintSet = false;  // the caller said whether it has children (TVIF_CHILDREN)
  int childrenHint = 0;
  int depth = -1;  // top-level items 0; the invisible root -1
  Item* parent = nullptr;
  Item* firstChild = nullptr;
  Item* lastChild = nullptr;
  Item* prev = nullptr;
  Item* next = nullptr;
  int row = -1;  // index among the rows, valid in generation rowGeneration (see RowOf)
  unsigned rowGeneration = 0;
  mutable int textWidth = -1;  // measured on first need
};

// Client coordinates of the parts of one row, left to right.
struct CTreeCtrl::Geometry {
  RECT row;
  int itemLeft = 0;    // where the item's own parts start; the cell before it holds the button
  int stateRight = 0;  // state image [itemLeft, stateRight)
  int imageRight = 0;  // normal image [stateRight, imageRight)
  RECT label;
};
