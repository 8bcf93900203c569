#pragma once
// The synthetic file of either generation the recovery figures are taken on beside
// the real ones, with a catalog, so that both recovery modes list its tables:
//
//   Orders    Id (the primary key), Name, Placed; 40 rows on 4 data pages its usage
//             map lists, among 20 freed pages that still name it: old rows Access
//             marked deleted, and junk no live row could be (a Null, repeated or stray Id,
//             names of control characters, dates past any calendar) without the mark.
//   Readings  Id, Value (Double); 24 rows on one data page.
//   Visits    Id, Day (Date/Time); 24 other rows on one data page. The two have as
//             many columns and rows and no usage maps, so when their definitions
//             move only the types of their columns tell them apart.
#include <filesystem>
#include <vector>

struct DamageFixture {
  static DamageFixture Write(const std::filesystem::path& path, bool jet4);

  int orders = 0;
  std::vector<int> listedPages;  // the data pages of Orders its map lists
  std::vector<int> freedPages;   // the pages that name Orders outside its map
  int readings = 0;
  int visits = 0;
};
