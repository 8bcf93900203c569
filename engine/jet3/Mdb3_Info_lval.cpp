// Memo and OLE Object values on 2048-byte long-value pages.
#include <cstdint>

#include "engine/jet3/Mdb3_Info.h"
#include "engine/values/LongValues.h"

namespace {

const LongValueLayout kLongValues{
    .pages = jet3::kPages,
    .oleHeaderNeedsLowByte = true,
};

}  // namespace

std::u16string Mdb3_Info::ReadMemoValue(int column, MdbFieldValue* row, int page) {
  return ReadMemoValueShared(*this, kLongValues, column, row, page);
}

std::u16string Mdb3_Info::ReadLvalSegmentText(MdbFieldValue* row, int column, int flags, int page, int rowIndex) {
  return ReadLvalSegmentTextShared(*this, kLongValues, row, column, flags, page, rowIndex);
}

int Mdb3_Info::GetNextLvalPage(int page) { return GetNextLvalPageShared(*this, kLongValues, page); }

void Mdb3_Info::ReadOleValue(int column, MdbFieldValue* row, int page) {
  ReadOleValueShared(*this, kLongValues, column, row, page);
}

int Mdb3_Info::CopyLvalChain(MdbFieldValue* row, int column, int flags, int page, int rowIndex) {
  return CopyLvalChainShared(*this, kLongValues, row, column, flags, page, rowIndex);
}

bool Mdb3_Info::CopyLvalSegment(MdbFieldValue* row, int column, int flags, int page, int rowIndex) {
  return CopyLvalSegmentShared(*this, kLongValues, row, column, flags, page, rowIndex);
}

std::u16string Mdb3_Info::ReadMemoCell(int tdefPage, int rowNumber, int column) {
  return ReadMemoCellShared(*this, tdefPage, rowNumber, column);
}

MdbBlob Mdb3_Info::ReadBinaryCell(int tdefPage, int rowNumber, int column, std::u16string) {
  return ReadBinaryCellShared(*this, tdefPage, rowNumber, column);
}
