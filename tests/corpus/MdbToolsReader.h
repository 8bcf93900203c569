#pragma once
// mdbtools' command-line programs as the reference reader of intact corpus files.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ShellCommand.h"

namespace mdbtools {

inline bool Installed() { return std::system("command -v mdb-tables >/dev/null 2>&1 && command -v mdb-export >/dev/null 2>&1") == 0; }

using shell::Quote;
using shell::Run;

inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// The user tables, one name a line.
inline std::vector<std::string> Tables(const std::filesystem::path& file) {
  return Split(Run("mdb-tables -1 " + Quote(file.string()) + " 2>/dev/null"), '\n');
}

// The column names of a table's export header, in order.
inline std::vector<std::string> ColumnNames(const std::filesystem::path& file, const std::string& table) {
  std::string out = Run("mdb-export -d '\t' " + Quote(file.string()) + " " + Quote(table) + " 2>/dev/null | head -n 1");
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return Split(out, '\t');
}

// How many rows the export holds (invisible characters escaped: one row a line).
inline long RowCount(const std::filesystem::path& file, const std::string& table) {
  std::string out = Run("mdb-export -H -e " + Quote(file.string()) + " " + Quote(table) + " 2>/dev/null | wc -l");
  return std::strtol(out.c_str(), nullptr, 10);
}

}  // namespace mdbtools
