#pragma once
// Formats one value of one column in a fresh engine, the way a caller hands a cracked
// row to FormatFieldValue, and checks that the value's buffer was given back.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/CrackedRow.h"
#include "engine/jet3/Mdb3_Info.h"
#include "engine/jet4/Mdb_Info.h"
#include "engine/pages/SharedFile.h"

using ValueBytes = std::vector<uint8_t>;

// One column's facts as the descriptor stores them.
struct ValueColumn {
  uint8_t type;
  uint8_t scale = 0;
  uint8_t extraFlags = 0;  // Jet 4 descriptor byte 16
};

inline void LoadColumn(Mdb_Info& engine, const ValueColumn& column) {
  MdbColumn4 c;
  c.desc.type = column.type;
  c.desc.scale = column.scale;
  c.desc.flags2 = column.extraFlags;
  engine.m_vecColumns4 = {c};
  engine.m_hdr4.columnCount = 1;
}

inline void LoadColumn(Mdb3_Info& engine, const ValueColumn& column) {
  MdbColumn3 c;
  c.desc.type = column.type;
  engine.m_vecColumns3 = {c};
  engine.m_hdr3.columnCount = 1;
}

// A value as CrackRow leaves it: a copy of the bytes and two zero bytes, or no data.
inline MdbFieldValue* MakeRow(const std::optional<ValueBytes>& bytes, bool isNull) {
  auto* row = static_cast<MdbFieldValue*>(AllocEngineBuffer(sizeof(MdbFieldValue)));
  row->isNull = isNull ? 1 : 0;
  if (bytes) {
    row->data = static_cast<uint8_t*>(AllocEngineBuffer(bytes->size() + 2));
    if (!bytes->empty()) std::memcpy(row->data, bytes->data(), bytes->size());
    row->length = static_cast<int32_t>(bytes->size());
  }
  return row;
}

// The text of a value; a present value is not null unless asked.
template <class Engine>
std::u16string FormatOne(const ValueColumn& column, const std::optional<ValueBytes>& bytes, int mode = FormatPreview,
                         std::optional<bool> isNull = std::nullopt) {
  Engine engine;
  LoadColumn(engine, column);
  const CrackedRow row(engine, MakeRow(bytes, isNull.value_or(!bytes.has_value())));
  std::u16string text = engine.FormatFieldValue(0, row.values(), 0, mode);
  EXPECT_EQ(row[0].data, nullptr) << "the formatter releases the value's buffer";
  return text;
}

inline ValueBytes Ascii(const char* s) { return ValueBytes(s, s + std::strlen(s)); }

inline ValueBytes LittleEndian(uint64_t v, size_t bytes) {
  ValueBytes out(bytes);
  for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
  return out;
}

inline ValueBytes DoubleBytes(double d) {
  uint64_t raw;
  std::memcpy(&raw, &d, sizeof raw);
  return LittleEndian(raw, 8);
}

inline std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}
