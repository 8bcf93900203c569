#pragma once
#include <cstdint>
#include <string>

// The record attached to a tree item that stands for something found in the file.
struct MdbTreeItemData {
  enum Kind : uint8_t { Query = 1, Relationship = 2, Root = 3, Table = 4 };

  uint8_t kind = 0;
  // Table: its definition page; query: its catalog Id; relationship: its tree item
  // (set by the save worker); roots: 0.
  intptr_t id = 0;
  int attributes = 0;  // relationship attributes from MSysRelationships
  std::u16string text{};  // query name
};
