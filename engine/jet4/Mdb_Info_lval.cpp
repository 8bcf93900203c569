// Memo and OLE Object values on 4096-byte long-value pages.
#include <cstdint>

#include "engine/jet4/Mdb_Info.h"
#include "engine/values/LongValues.h"

namespace {

const LongValueLayout kLongValues{
    .pages = jet4::kPages,
    .oleHeaderNeedsLowByte = false,
};

}  // namespace

std::u16string Mdb_Info::ReadMemoValue(int column, MdbFieldValue* row, int page) {
  return ReadMemoValueShared(*this, kLongValues, column, row, page);
}

std::u16string Mdb_Info::ReadLvalSegmentText(MdbFieldValue* row, int column, int flags, int page, int rowIndex) {
  return ReadLvalSegmentTextShared(*this, kLongValues, row, column, flags, page, rowIndex);
}

int Mdb_Info::GetNextLvalPage(int page) { return GetNextLvalPageShared(*this, kLongValues, page); }

void Mdb_Info::ReadOleValue(int column, MdbFieldValue* row, int page) {
  ReadOleValueShared(*this, kLongValues, column, row, page);
}

int Mdb_Info::CopyLvalChain(MdbFieldValue* row, int column, int flags, int page, int rowIndex) {
  return CopyLvalChainShared(*this, kLongValues, row, column, flags, page, rowIndex);
}

bool Mdb_Info::CopyLvalSegment(MdbFieldValue* row, int column, int flags, int page, int rowIndex) {
  return CopyLvalSegmentShared(*this, kLongValues, row, column, flags, page, rowIndex);
}

std::u16string Mdb_Info::ReadMemoCell(int tdefPage, int rowNumber, int column) {
  return ReadMemoCellShared(*this, tdefPage, rowNumber, column);
}

MdbBlob Mdb_Info::ReadBinaryCell(int tdefPage, int rowNumber, int column, std::u16string) {
  return ReadBinaryCellShared(*this, tdefPage, rowNumber, column);
}
