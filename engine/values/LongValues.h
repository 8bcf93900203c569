#pragma once
// Memo and OLE Object values read from long-value pages: the bodies both engines
// share, each driven by the engine's LongValueLayout. The engines' operations of
// the same names call these; the calls these make back into the engine (page
// reads, text decoding) go through its interface.
//
// The length in a value's header is authoritative. A value that is not inline lies
// in one long-value row, or in a chain of rows, each beginning with its link to the
// next (row number, 24-bit page; page 0 ends the chain) in both generations
// (engine/format/JetLayout.h); exactly the header's length is gathered along the
// links, and a chain that ends early gives what it held and a line in the log.
#include <string>

#include "engine/records/MdbBlob.h"
#include "engine/records/MdbFieldValue.h"
#include "engine/values/LongValueLayout.h"

class MdbParent;

// The text of the value whose header the row keeps, decoded whole.
std::u16string ReadMemoValueShared(MdbParent& engine, const LongValueLayout& layout, int column, MdbFieldValue* row,
                                   int page);
// The text of one long-value row: after its link, or all of it for a Memo held whole
// in one row (flags jet::kLongValueOneRow).
std::u16string ReadLvalSegmentTextShared(MdbParent& engine, const LongValueLayout& layout, MdbFieldValue* row,
                                         int column, int flags, int page, int rowIndex);
// The page that the link of the page's first row names; 0 when there is none.
int GetNextLvalPageShared(MdbParent& engine, const LongValueLayout& layout, int page);
// The value's bytes gathered into one buffer: data[offset] .. data[length - 1].
void ReadOleValueShared(MdbParent& engine, const LongValueLayout& layout, int column, MdbFieldValue* row, int page);
// The chain from a row on, copied to the gather cursor up to the end of the value's
// buffer; the value's place in the buffer, or -1 when its first row cannot be read.
int CopyLvalChainShared(MdbParent& engine, const LongValueLayout& layout, MdbFieldValue* row, int column, int flags,
                        int page, int rowIndex);
// One row's segment copied to the gather cursor, as far as the buffer has room.
bool CopyLvalSegmentShared(MdbParent& engine, const LongValueLayout& layout, MdbFieldValue* row, int column, int flags,
                           int page, int rowIndex);
std::u16string ReadMemoCellShared(MdbParent& engine, int tdefPage, int rowNumber, int column);
MdbBlob ReadBinaryCellShared(MdbParent& engine, int tdefPage, int rowNumber, int column);
