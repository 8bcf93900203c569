#pragma once
// A table's definition read from its own pages for judging its rows, apart from the
// definition the engine has loaded: whatever a reader loaded last (another table,
// the catalog's default columns, a definition without its indexes), every reader of
// a table gets the same judgement of its rows.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/MdbParent.h"
#include "engine/definitions/PrimaryKeyColumns.h"
#include "engine/definitions/TableDefinition.h"
#include "engine/format/JetLayout.h"
#include "engine/jet3/Jet3TableHeader.h"
#include "engine/jet4/Jet4TableHeader.h"
#include "engine/records/MdbColumn.h"
#include "engine/rows/DefinitionShape.h"

struct TableOwnDefinition {
  // The header and columns of the engine's generation, as LoadTableDefinition
  // would leave them (the other generation's stay empty).
  Jet4TableHeader hdr4{};
  Jet3TableHeader hdr3{};
  std::vector<MdbColumn4> columns4;
  std::vector<MdbColumn3> columns3;

  DefinitionShape shape;
  uint32_t rowCount = 0;                 // the live rows the header counts
  std::vector<uint16_t> keyColumnNumbers;  // the primary key's columns that can be Null
  std::vector<size_t> keyPositions;      // the same columns' places in the column list
};

// The primary key's columns of a column list, given their numbers: a Yes/No column
// stores its value as its Null bit, so it never reads as Null and is left out of
// the Null test (not of the key).
template <class Descriptor>
void SetKeyColumns(TableOwnDefinition& definition, const std::vector<MdbColumn<Descriptor>>& columns,
                   const std::vector<uint16_t>& keyNumbers) {
  for (uint16_t number : keyNumbers) {
    const auto found = std::find_if(columns.begin(), columns.end(),
                                    [&](const MdbColumn<Descriptor>& c) { return c.desc.columnNumber == number; });
    if (found == columns.end()) continue;
    definition.keyPositions.push_back(static_cast<size_t>(found - columns.begin()));
    if (found->desc.type != jet::kTypeYesNo) definition.keyColumnNumbers.push_back(number);
  }
}

// Reads the definition at `page` into the header and column list of its generation
// in `out`; false when it does not load or has no columns.
template <class Header, class Descriptor>
bool ReadOwnDefinition(MdbParent& engine, const TableDefinitionLayout& layout, const IndexSectionLayout& indexes,
                       int page, Header& header, std::vector<MdbColumn<Descriptor>>& columns, TableOwnDefinition& out) {
  std::vector<uint8_t> buffer;
  uint64_t sectionStart = 0;
  ChainBreak broken;
  std::vector<ColumnContradiction> contradictions;  // the loaded definition says them
  if (!ReadDefinitionColumns(engine, layout, page, header, columns, buffer, sectionStart, broken, contradictions))
    return false;
  out.shape = DefinitionShape::Of(header, columns);
  if (out.shape.Empty()) return false;
  out.rowCount = header.rowCount;
  const ByteView definition(buffer.data(), buffer.size());
  const std::vector<uint16_t> key =
      PrimaryKeyColumnNumbers(definition, sectionStart, header.realIndexCount, header.logicalIndexCount, indexes);
  SetKeyColumns(out, columns, key);
  return true;
}

// Puts the definition into the engine for as long as it lives, so that rows are
// cracked and their values read with it; the loaded one comes back afterwards.
class OwnDefinitionInEngine {
 public:
  OwnDefinitionInEngine(MdbParent& engine, TableOwnDefinition& definition)
      : m_engine(engine), m_definition(definition) {
    Swap();
  }
  ~OwnDefinitionInEngine() { Swap(); }
  OwnDefinitionInEngine(const OwnDefinitionInEngine&) = delete;
  OwnDefinitionInEngine& operator=(const OwnDefinitionInEngine&) = delete;

 private:
  void Swap() {
    std::swap(m_engine.m_hdr4, m_definition.hdr4);
    std::swap(m_engine.m_hdr3, m_definition.hdr3);
    m_engine.m_vecColumns4.swap(m_definition.columns4);
    m_engine.m_vecColumns3.swap(m_definition.columns3);
  }

  MdbParent& m_engine;
  TableOwnDefinition& m_definition;
};
