#pragma once
// What says that a definition is that of a group of data pages (the pages that
// name one page as their table), weighed in this order, strongest first; a later
// kind counts only between definitions equal in all the earlier ones:
//   1. its header counts as many live rows as the group's pages hold;
//   2. its usage map lists pages of the group (the more, the stronger);
//   3. the rows of some page hold all its columns: a narrower table's rows fit a
//      wider definition's layout too, as rows written before its last columns
//      were added, but never hold all of them;
//   4. its layout and types fit the rows of every page of the group that has any;
//   5. the pages whose rows hold all its columns (rows written before a column was
//      added hold fewer);
//   6. the rows whose layout and values fit it;
//   7. it lies at the page the group names;
//   8. the pages all of whose rows fit it.
// Two definitions of equal weight fit the group alike: nothing in the file says
// which of them is its owner.
#include <cstddef>
#include <tuple>

struct OwnerEvidence {
  int named = 0;        // the page the group names
  int definition = -1;  // the definition weighed; -1 for none
  bool countsRows = false;
  size_t listed = 0;
  bool everyPage = false;
  size_t whole = 0;
  size_t rows = 0;
  bool inPlace = false;
  size_t pages = 0;

  auto Weight() const { return std::make_tuple(countsRows, listed, whole > 0, everyPage, whole, rows, inPlace, pages); }
  bool FitsAlike(const OwnerEvidence& other) const { return Weight() == other.Weight(); }
};
