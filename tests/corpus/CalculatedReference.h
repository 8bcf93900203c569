#pragma once
// The reference values of calculated columns. mdb-export reads a calculated column's
// stored bytes as a plain value of the descriptor's type, prefix and all (see the
// dump below), so its fields are no reference for them. Here each value is decoded
// from its stored bytes on its own: the result's type as mdb-prop prints it (the
// column's "ResultType" property), the stored bytes as the row holds them (16 bytes,
// the result's u32 length at 16, the result at 20; a Memo result in a long value
// that holds those bytes).
//
// calcFieldTestV2010.accdb, Table1, row 1, MonthlySalary (ResultType 5, Currency):
//   00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 08 00 00 00 55 A8 AB 31 00 00 00 00
// result 0x31ABA855 = 833333333 ten-thousandths = 83333.3333; mdb-export prints 0
// (the descriptor says Double, and the first 8 bytes are zeros).
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/CrackedRow.h"
#include "engine/MdbParent.h"
#include "engine/jet4/Jet4Layout.h"
#include "engine/jet4/Mdb_Info.h"
#include "engine/values/DateTimeText.h"
#include "engine/values/TextDecoding.h"
#include "platform/core/WideText.h"
#include "tests/corpus/MdbToolsReader.h"

namespace reference {

// mdb-prop's ResultType of each column of the table that has one.
inline std::map<std::string, int> ResultTypes(const std::filesystem::path& file, const std::string& table) {
  std::map<std::string, int> types;
  std::string column;
  for (const std::string& line : mdbtools::Split(
           shell::Run("mdb-prop " + shell::Quote(file.string()) + " " + shell::Quote(table) + " 2>/dev/null"), '\n')) {
    if (line.starts_with("name: ")) column = line.substr(6);
    if (line.starts_with("\tResultType: ")) types[column] = std::atoi(line.c_str() + 13);
  }
  return types;
}

inline uint64_t Little(const uint8_t* bytes, size_t count) {
  uint64_t v = 0;
  for (size_t i = count; i-- > 0;) v = v << 8 | bytes[i];
  return v;
}

// "[-]digits[.digits]" of a magnitude with `scale` decimals.
inline std::string DecimalDigits(unsigned __int128 magnitude, int scale, bool negative) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude > 0);
  if (static_cast<int>(digits.size()) <= scale) digits.insert(0, static_cast<size_t>(scale) + 1 - digits.size(), '0');
  if (scale > 0) digits.insert(digits.size() - static_cast<size_t>(scale), ".");
  return (negative ? "-" : "") + digits;
}

// The text of one stored calculated value by its result type, in a form the normal
// form reads; none for a value without a result.
inline std::optional<std::string> DecodeCalculated(int resultType, const std::vector<uint8_t>& stored) {
  if (stored.size() < 20) return std::nullopt;
  const size_t length = Little(stored.data() + 16, 4);
  if (length == 0 || 20 + length > stored.size()) return std::nullopt;
  const uint8_t* r = stored.data() + 20;
  char buffer[64];
  switch (resultType) {
    case 1:
      return std::string(r[0] ? "1" : "0");
    case 2:
      return std::to_string(r[0]);
    case 3:
      return std::to_string(static_cast<int16_t>(Little(r, 2)));
    case 4:
      return std::to_string(static_cast<int32_t>(Little(r, 4)));
    case 5: {
      const auto v = static_cast<int64_t>(Little(r, 8));
      const unsigned __int128 magnitude = v < 0 ? static_cast<unsigned __int128>(-(v + 1)) + 1 : v;
      return DecimalDigits(magnitude, 4, v < 0);
    }
    case 6: {
      float f;
      std::memcpy(&f, r, 4);
      std::snprintf(buffer, sizeof buffer, "%.9g", f);
      return std::string(buffer);
    }
    case 7:
    case 8: {
      double d;
      std::memcpy(&d, r, 8);
      if (resultType == 8) return text::ToUtf8(OleDateText(d));
      std::snprintf(buffer, sizeof buffer, "%.17g", d);
      return std::string(buffer);
    }
    case 10:
    case 12:
      return text::ToUtf8(DecodeJet4Text(ByteView(r, length)));
    case 16: {
      // A decimal: scale at 2, sign in bit 7 of 3, the 96-bit magnitude's high word at 4, low 64 bits at 8.
      if (length != 16) return "not a decimal";
      const unsigned __int128 magnitude = static_cast<unsigned __int128>(Little(r + 4, 4)) << 64 | Little(r + 8, 8);
      return DecimalDigits(magnitude, r[2], (r[3] & 0x80) != 0);
    }
    default:
      return "result type " + std::to_string(resultType);
  }
}

// The loaded table's calculated columns (Jet 4 / ACE), each with its values decoded
// from the stored bytes, live rows in walk order.
inline std::map<std::string, std::vector<std::optional<std::string>>> CalculatedValues(
    MdbParent& engine, int tdefPage, const std::map<std::string, int>& resultTypes) {
  std::map<std::string, std::vector<std::optional<std::string>>> values;
  std::vector<size_t> calculated;
  if (!dynamic_cast<Mdb_Info*>(&engine)) return values;  // Jet 3 has no calculated columns
  for (size_t c = 0; c < engine.ReadableColumnCount() && c < engine.m_vecColumns4.size(); ++c) {
    if ((engine.m_vecColumns4[c].desc.flags2 & jet4::kCalculatedColumnBits) == jet4::kCalculatedColumnBits)
      calculated.push_back(c);
  }
  if (calculated.empty()) return values;
  for (int64_t ordinal = 1; engine.SeekDataPage(tdefPage, ordinal); ++ordinal) {
    for (int r = 0; r < engine.m_nPageRows; ++r) {
      const CrackedRow row = CrackedRow::Read(engine, r);
      if (!row || row.deleted()) continue;
      for (size_t c : calculated) {
        const std::string name = text::ToUtf8(engine.LoadedColumnName(c));
        const auto type = resultTypes.find(name);
        const int resultType = type == resultTypes.end() ? 0 : type->second;
        MdbFieldValue& value = row[c];
        std::vector<uint8_t> stored;
        if (value.data && !value.isNull) {
          // A Memo result's bytes are a long value's, gathered from their offset on.
          const bool longValue = resultType == 12;
          if (longValue) engine.ReadOleValue(static_cast<int>(c), row.values(), engine.m_nCurPage);
          const int32_t from = longValue ? value.offset : 0;
          if (value.data && from >= 0 && value.length > from)
            stored.assign(value.data + from, value.data + value.length);
        }
        values[name].push_back(DecodeCalculated(resultType, stored));
      }
    }
  }
  return values;
}

// The export's fields of each calculated column replaced by the values decoded from
// the stored bytes; a column whose rows do not pair up is left as it was.
inline void UseDecodedCalculatedValues(MdbParent& engine, int tdefPage, const std::filesystem::path& file,
                                       const std::string& table, mdbtools::ExportedTable& exported) {
  const auto decoded = CalculatedValues(engine, tdefPage, ResultTypes(file, table));
  for (const auto& [column, values] : decoded) {
    for (size_t at = 0; at < exported.columns.size(); ++at) {
      if (exported.columns[at] != column || values.size() != exported.rows.size()) continue;
      for (size_t r = 0; r < values.size(); ++r) exported.rows[r][at] = values[r];
    }
  }
}

}  // namespace reference
