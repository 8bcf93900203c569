#pragma once
// Reads a database the layer wrote, through SQLite itself and through the sqlite3
// shell, so that tests see what any other reader of the file would see.
#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/sqlite_dao/CDaoException.h"
#include "tests/support/ShellCommand.h"

// Every row of a query, each value as SQLite's quote() would write it.
inline std::vector<std::vector<std::string>> QueryRows(const std::filesystem::path& file, const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const unsigned char* v = sqlite3_column_text(stmt, c);
        row.push_back(v ? reinterpret_cast<const char*>(v) : "NULL");
      }
      rows.push_back(std::move(row));
    }
  } else {
    rows.push_back({std::string("error: ") + sqlite3_errmsg(db)});
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

// One stored value: its storage class as typeof() names it, and its value as a
// reader gets it: an integer or a text as it is, a real as the shortest text that
// reads back as the same double, a blob as upper-case hexadecimal digits.
struct TypedValue {
  std::string type, value;
  bool operator==(const TypedValue&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TypedValue& v) { return out << v.type << " " << v.value; }

inline TypedValue ReadTypedValue(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return {"integer", std::to_string(sqlite3_value_int64(v))};
    case SQLITE_FLOAT: {
      char buffer[64];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, sqlite3_value_double(v)).ptr;
      return {"real", std::string(buffer, end)};
    }
    case SQLITE_TEXT:
      return {"text", std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                  static_cast<size_t>(sqlite3_value_bytes(v)))};
    case SQLITE_BLOB: {
      static const char digits[] = "0123456789ABCDEF";
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(v));
      std::string hex;
      for (int i = 0; i < sqlite3_value_bytes(v); ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
      }
      return {"blob", hex};
    }
    default:
      return {"null", ""};
  }
}

// Every row of a query, each value with its storage class.
inline std::vector<std::vector<TypedValue>> TypedRows(const std::filesystem::path& file, const std::string& sql) {
  std::vector<std::vector<TypedValue>> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<TypedValue> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
          row.push_back(ReadTypedValue(sqlite3_column_value(stmt, c)));
        rows.push_back(std::move(row));
      }
    } else {
      rows.push_back({{"error", sqlite3_errmsg(db)}});
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return rows;
}

// The first value of the first row, or "" when there is none.
inline std::string QueryValue(const std::filesystem::path& file, const std::string& sql) {
  auto rows = QueryRows(file, sql);
  return rows.empty() || rows[0].empty() ? "" : rows[0][0];
}

// The output of the sqlite3 shell given one command on the file.
inline std::string Sqlite3Shell(const std::filesystem::path& file, const std::string& command) {
  return shell::Run("sqlite3 -readonly " + shell::Quote(file.string()) + " " + shell::Quote(command) + " 2>&1");
}

// The DAO error number a call raises, 0 when it raises nothing.
inline long DaoErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const CDaoException& e) {
    return e.m_lErrorCode;
  }
  return 0;
}
