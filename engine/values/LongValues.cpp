#include "engine/values/LongValues.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "engine/CrackedRow.h"
#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/pages/SharedFile.h"
#include "engine/rows/RowDirectory.h"
#include "engine/values/LongValuePages.h"
#include "platform/core/ByteView.h"

namespace {

// A chain's buffer is made this large at most before its segments come.
constexpr uint64_t kGatherReserveAtMost = 1 << 20;

// A row of a long-value page: its page and its row number there.
struct LvalRef {
  uint32_t page = 0;
  uint8_t row = 0;
  uint64_t Key() const { return static_cast<uint64_t>(page) << 8 | row; }
};

// The header a row holds in place of a long value.
struct LvalHeader {
  uint32_t length = 0;
  uint16_t flags = 0;  // exactly inline, exactly one row, or else a chain
  LvalRef first;

  bool Inline() const { return flags == jet::kLongValueInline && first.page == 0; }
  bool OneRow() const { return flags == jet::kLongValueOneRow; }
};

bool ReadHeader(const ByteView& page, int32_t offset, LvalHeader& out) {
  if (offset < 0) return false;
  const size_t at = static_cast<size_t>(offset);
  uint32_t lengthAndKind = 0;
  if (!page.u32(at, lengthAndKind) || !page.u16(at + jet::kLongValueFlagsAt, out.flags) ||
      !page.u8(at + jet::kLongValueRowAt, out.first.row) || !page.u24(at + jet::kLongValuePageAt, out.first.page)) {
    return false;
  }
  out.length = lengthAndKind & jet::kLongValueLengthBits;
  return true;
}

ByteView PageView(const MdbParent& engine, const LongValueLayout& layout) {
  return ByteView(engine.m_pPageBuf, layout.pages.pageSize);
}

// The value of a column the header counts.
MdbFieldValue* ValueOf(const MdbParent& engine, MdbFieldValue* row, int column) {
  if (!row || column < 0 || static_cast<unsigned>(column) >= engine.HeaderColumnCount()) return nullptr;
  return &row[column];
}

// Negative page numbers count as outside the file too.
bool PastPageCount(const MdbParent& engine, int64_t page) {
  return page < 0 || static_cast<uint64_t>(page) > engine.m_nPageCount;
}

void ReleaseData(MdbParent& engine, MdbFieldValue& value) {
  engine.FreeBuffer(value.data);
  value.data = nullptr;
}

void GiveUp(MdbParent& engine, MdbFieldValue& value) {
  ReleaseData(engine, value);
  value.length = 0;
  value.offset = 0;
}

// A zeroed engine buffer of the bytes and `padding` zero bytes after them.
uint8_t* CopyToBuffer(const uint8_t* bytes, size_t count, size_t padding) {
  auto* buffer = static_cast<uint8_t*>(AllocEngineBuffer(count + padding));
  if (buffer && count > 0) std::memcpy(buffer, bytes, count);
  return buffer;
}

// The bytes of a long-value row, read into the page buffer; false when the page or
// the row cannot be read, or the row begins at or beyond the end of the file.
bool ReadLvalRow(MdbParent& engine, const LongValueLayout& layout, LvalRef at, ByteView& out) {
  const PageGeometry& pages = layout.pages;
  if (at.page == 0 || at.page > INT_MAX || PastPageCount(engine, at.page)) return false;
  if (!engine.ReadPage(static_cast<int>(at.page))) return false;
  const RowSlot slot = ReadRowSlot(PageView(engine, layout), pages, at.row);
  if (slot.start == 0 || slot.start > slot.end + 1) return false;
  const uint64_t pageAt = static_cast<uint64_t>(at.page) * pages.pageSize + static_cast<uint64_t>(engine.m_nPageBase);
  if (pageAt + static_cast<uint64_t>(slot.start) >= engine.m_nFileLength) return false;
  out = PageView(engine, layout).sub(static_cast<size_t>(slot.start), static_cast<size_t>(slot.end - slot.start + 1));
  return true;
}

// A chain row: its link to the next row and its segment of the value.
bool SplitChainRow(const ByteView& row, LvalRef& next, ByteView& segment) {
  if (!row.u8(0, next.row) || !row.u24(1, next.page)) return false;
  segment = row.sub(jet::kLongValueLinkSize, row.size() - jet::kLongValueLinkSize);
  return true;
}

// What a pointer (a value's header or a chain row's link) leads to.
enum class Lead {
  Piece,      // a row that can be the value's next piece: its length agrees
  Nothing,    // no page: past the file, unreadable, not an Access page; or a row
              // already read, or one that begins past the end of the file
  Elsewhere,  // a page that holds something else: another kind of page, or a
              // long-value page without that row
  OtherLength,  // a row of a long-value page whose length does not agree
};

bool LeadsElsewhere(Lead lead) { return lead == Lead::Elsewhere || lead == Lead::OtherLength; }

// A piece of a value: the row a pointer names, the page it was read on, the bytes
// of the value it gives, and the pointer to the next piece (page 0 after the last).
struct Piece {
  LvalRef named;
  uint32_t place = 0;
  uint32_t bytes = 0;
  LvalRef next;
  // As read where its pointer leads: what the pointer led to, and how many of the
  // value's bytes were still to come.
  Lead lead = Lead::Piece;
  uint64_t remaining = 0;
};

// Whether the page's first bytes are those of a page of the file at all.
bool ShowsAnyPage(const ByteView& page) {
  const uint8_t type = page.u8or(jet::kPageTypeAt, 0);
  return page.u8or(jet::kPageMarkAt, 0) == jet::kPageMark && type >= jet::kDataPage && type <= jet::kUsageBitmapPage;
}

// Reads the row `named` on page `place` as the value's next piece, `remaining` of
// its bytes still to come: a one-row value's row holds exactly them; a chain row
// holds its link and then either exactly them (the last piece) or fewer and a link
// on. The piece's bytes are left in `segment`, inside the page buffer.
Lead ReadPiece(MdbParent& engine, const LongValueLayout& layout, LvalRef named, uint32_t place, uint64_t remaining,
               bool oneRow, Piece& piece, ByteView& segment) {
  const PageGeometry& pages = layout.pages;
  if (place == 0 || place > INT_MAX || PastPageCount(engine, place)) return Lead::Nothing;
  if (!engine.ReadPage(static_cast<int>(place))) return Lead::Nothing;
  const ByteView page = PageView(engine, layout);
  if (!ShowsAnyPage(page)) return Lead::Nothing;
  if (page.u8or(jet::kPageTypeAt, 0) != jet::kDataPage || page.u32or(jet::kPageLinkAt, 0) != jet::kLongValuePageMark ||
      named.row >= page.u16or(pages.rowCountOffset, 0)) {
    return Lead::Elsewhere;
  }
  const RowSlot slot = ReadRowSlot(page, pages, named.row);
  if (slot.start == 0 || slot.start > slot.end + 1 || !slot.HoldsRow()) return Lead::Elsewhere;
  const uint64_t pageAt = static_cast<uint64_t>(place) * pages.pageSize + static_cast<uint64_t>(engine.m_nPageBase);
  if (pageAt + static_cast<uint64_t>(slot.start) >= engine.m_nFileLength) return Lead::Nothing;
  const ByteView row = page.sub(static_cast<size_t>(slot.start), static_cast<size_t>(slot.end - slot.start + 1));

  piece = Piece{named, place, 0, LvalRef{}};
  if (oneRow) {
    if (row.size() != remaining) return Lead::OtherLength;
    segment = row;
  } else {
    if (!SplitChainRow(row, piece.next, segment)) return Lead::OtherLength;
    if (segment.size() == remaining) {
      piece.next = LvalRef{};  // the value is whole, whatever the link says
    } else if (segment.size() > remaining || piece.next.page == 0) {
      return Lead::OtherLength;
    }
  }
  piece.bytes = static_cast<uint32_t>(segment.size());
  return Lead::Piece;
}

// The bytes of a row as a piece of the value takes them: all of a one-row value's
// row, a chain row's after its link; `next` is the link (page 0 for a one-row value).
bool PieceBytes(MdbParent& engine, const LongValueLayout& layout, LvalRef at, bool oneRow, ByteView& bytes,
                LvalRef& next) {
  ByteView row;
  next = LvalRef{};
  if (!ReadLvalRow(engine, layout, at, row)) return false;
  if (oneRow) {
    bytes = row;
    return true;
  }
  return SplitChainRow(row, next, bytes);
}

// The value's pieces as its pointers name them, each read where the long-value
// pages say the page it names lies now, and taken as the rows hold them: up to the
// header's length, along the links until page 0 or a row already read. Gathers
// their bytes (a one-row value is viewed in the page buffer instead) and tells what
// the first pointer that did not lead to a piece that fits led to: Piece when none.
Lead FollowAsStored(MdbParent& engine, const LongValueLayout& layout, const LvalHeader& header, uint64_t length,
                    std::vector<Piece>& pieces, std::vector<uint8_t>& bytes, ByteView& oneRow) {
  const LongValuePages& index = engine.m_longValuePages;
  const bool moved = index.Built(engine);
  Lead first = Lead::Piece;
  std::unordered_set<uint64_t> read;
  for (LvalRef at = header.first; at.page != 0 && bytes.size() < length;) {
    Piece piece;
    ByteView segment;
    const uint64_t remaining = length - bytes.size();
    uint32_t place = at.page;
    Lead lead = ReadPiece(engine, layout, at, place, remaining, header.OneRow(), piece, segment);
    // A page found moved is read where it was found, unless its piece is still here.
    if (lead != Lead::Piece && moved && index.PlaceOf(at.page) != at.page) {
      Piece there;
      ByteView thereSegment;
      if (ReadPiece(engine, layout, at, index.PlaceOf(at.page), remaining, header.OneRow(), there, thereSegment) ==
          Lead::Piece) {
        place = there.place;
        lead = Lead::Piece;
        piece = there;
        segment = thereSegment;
      }
    }
    // A link back to a row already read ends the chain: A -> B -> C -> A gives A, B, C.
    if (!read.insert(LvalRef{place, at.row}.Key()).second) break;
    if (first == Lead::Piece) first = lead;
    if (lead != Lead::Piece) {
      piece = Piece{at, place, 0, LvalRef{}};
      if (!PieceBytes(engine, layout, LvalRef{place, at.row}, header.OneRow(), segment, piece.next)) break;
      piece.bytes = static_cast<uint32_t>(std::min<uint64_t>(segment.size(), remaining));
    }
    piece.lead = lead;
    piece.remaining = remaining;
    pieces.push_back(piece);
    if (header.OneRow()) {
      oneRow = segment.sub(0, piece.bytes);
      return first;
    }
    bytes.insert(bytes.end(), segment.data(), segment.data() + piece.bytes);
    at = piece.next;
  }
  return first == Lead::Piece && bytes.size() < length ? Lead::Nothing : first;
}

// The bytes of the pieces, read again in order, each taken as FollowAsStored takes it.
void GatherPieces(MdbParent& engine, const LongValueLayout& layout, const LvalHeader& header, uint64_t length,
                  const std::vector<Piece>& pieces, std::vector<uint8_t>& bytes) {
  bytes.clear();
  for (const Piece& piece : pieces) {
    ByteView segment;
    LvalRef next;
    if (bytes.size() >= length || !PieceBytes(engine, layout, LvalRef{piece.place, piece.named.row}, header.OneRow(), segment, next)) {
      return;
    }
    const size_t count = static_cast<size_t>(std::min<uint64_t>(segment.size(), length - bytes.size()));
    bytes.insert(bytes.end(), segment.data(), segment.data() + count);
  }
}

// Rows of the long-value pages that could be the piece `named` names, `remaining`
// of the value's bytes still to come, other than at the page it names: rows of its
// number whose length agrees, on a page no other named page was found at, and not
// a piece of another value already read or of this chain (`inChain`). Stops once
// it has more than `most`.
void RowsThatFit(const LongValuePages& index, LvalRef named, uint64_t remaining, bool oneRow,
                 const std::unordered_set<uint64_t>& inChain, size_t most, std::vector<Piece>& out) {
  const uint64_t least = oneRow ? remaining : jet::kLongValueLinkSize;
  const uint64_t largest = oneRow ? remaining : remaining + jet::kLongValueLinkSize;
  if (least > UINT16_MAX) return;
  for (const LongValuePages::Row& row :
       index.RowsSized(named.row, static_cast<uint32_t>(least), static_cast<uint32_t>(std::min<uint64_t>(largest, UINT16_MAX)))) {
    Piece piece{named, row.page, row.size, LvalRef{}};
    if (!oneRow) {
      piece.bytes = row.size - static_cast<uint32_t>(jet::kLongValueLinkSize);
      if (piece.bytes < remaining) {
        if (row.linkPage == 0) continue;
        piece.next = LvalRef{row.linkPage, row.linkRow};
      }
    }
    if (row.page == named.page || index.HoldsMovedPage(row.page) || index.Taken(row.page, row.row) ||
        inChain.count(LvalRef{row.page, row.row}.Key())) {
      continue;
    }
    out.push_back(piece);
    if (out.size() > most) return;
  }
}

// Every chain of pieces that can be the value's, searched from its header: where a
// pointer leads to a piece that fits it is followed (its first piece aside, which
// had other pages' rows to choose from when the value's chain broke), where it leads
// elsewhere the rows that fit it are tried, and a page found moved before is read
// where it was found. True when at least one chain came whole and every such chain
// gives the same bytes, which are then gathered; false when none did, or the
// evidence does not single out the value's bytes.
bool FindAgain(MdbParent& engine, const LongValueLayout& layout, const LvalHeader& header, uint64_t length,
               std::vector<Piece>& found, std::vector<uint8_t>& bytes) {
  // More rows that fit one pointer than this, or more chains tried, is no evidence.
  constexpr size_t kMostRowsThatFit = 64;
  constexpr size_t kMostChains = 256;
  const LongValuePages& index = engine.m_longValuePages;
  const bool oneRow = header.OneRow();

  struct Chain {
    std::vector<Piece> pieces;
    std::unordered_set<uint64_t> rows;
    LvalRef next;
    uint64_t remaining = 0;
  };
  std::vector<Chain> open(1);
  open.back().next = header.first;
  open.back().remaining = length;
  size_t chains = 1;
  bool whole = false;
  std::vector<Piece> candidates;
  while (!open.empty()) {
    Chain chain = std::move(open.back());
    open.pop_back();
    while (chain.remaining > 0) {
      candidates.clear();
      const LvalRef named = chain.next;
      if (named.page == 0) break;
      const uint32_t place = index.PlaceOf(named.page);
      Piece piece;
      ByteView segment;
      const Lead lead = ReadPiece(engine, layout, named, place, chain.remaining, oneRow, piece, segment);
      const bool usable = lead == Lead::Piece && !index.Taken(place, named.row) && !chain.rows.count(LvalRef{place, named.row}.Key());
      if (usable) candidates.push_back(piece);
      const bool first = chain.pieces.empty();
      if (place == named.page && lead != Lead::Nothing && (first || !usable)) {
        RowsThatFit(index, named, chain.remaining, oneRow, chain.rows, kMostRowsThatFit, candidates);
        if (candidates.size() > kMostRowsThatFit) return false;
      }
      if (candidates.empty()) break;
      chains += candidates.size() - 1;
      if (chains > kMostChains) return false;
      for (size_t c = candidates.size(); c-- > 0;) {
        Chain& next = c == 0 ? chain : open.emplace_back(chain);
        next.pieces.push_back(candidates[c]);
        next.rows.insert(LvalRef{candidates[c].place, named.row}.Key());
        next.next = candidates[c].next;
        next.remaining -= candidates[c].bytes;
      }
    }
    if (chain.remaining > 0) continue;
    // Whole: the first chain's bytes are kept, every other must give the same.
    if (!whole) {
      GatherPieces(engine, layout, header, length, chain.pieces, bytes);
      found = chain.pieces;
      whole = bytes.size() == length;
      if (!whole) return false;
    } else {
      std::vector<uint8_t> others;
      GatherPieces(engine, layout, header, length, chain.pieces, others);
      if (others != bytes) return false;
    }
  }
  return whole;
}

// Of the pieces read as their pointers name them, those the value keeps when a
// pointer led elsewhere and the value was not found again: each must lie on a
// long-value page that has its row, and be the only row in the file that could be
// its piece; when pages moved, a row that fits may be another value's. A piece on a
// page found moved was placed by that evidence.
void KeepCertainPieces(const LongValuePages& index, bool oneRow, std::vector<Piece>& pieces) {
  // The chain's own rows are no other piece of it.
  std::unordered_set<uint64_t> own;
  for (const Piece& piece : pieces) own.insert(LvalRef{piece.place, piece.named.row}.Key());
  size_t certain = 0;
  for (; certain < pieces.size(); ++certain) {
    const Piece& piece = pieces[certain];
    if (piece.lead == Lead::Piece && piece.place != piece.named.page) continue;
    if (piece.lead != Lead::Piece && piece.lead != Lead::OtherLength) break;
    std::vector<Piece> others;
    RowsThatFit(index, piece.named, piece.remaining, oneRow, own, 0, others);
    if (!others.empty()) break;
  }
  pieces.resize(certain);
}

// Gathers up to `length` bytes of a long value that is not inline: the row of a
// one-row value, or the segments of a chain, row after row along their links (page
// 0 ends the chain). A link to a row already read ends the chain too. Never more
// bytes than the file holds. Where a pointer leads to a page that holds something
// else, pages were put back out of place: the value of a live row is found again
// whole among the long-value pages, or keeps only the pieces no other row could be. A one-row value
// is viewed where it lies in the page buffer (until the next page read); any other
// is gathered into `bytes`.
ByteView GatherLongValue(MdbParent& engine, const LongValueLayout& layout, const LvalHeader& header,
                         bool ofDeletedRow, std::vector<uint8_t>& bytes) {
  const uint64_t length = std::min<uint64_t>(header.length, engine.m_nFileLength);
  bytes.clear();
  // Room for the whole value at once, unless a damaged header claims more than a chain
  // is likely to hold.
  if (!header.OneRow()) bytes.reserve(static_cast<size_t>(std::min<uint64_t>(length, kGatherReserveAtMost)));
  LongValuePages& index = engine.m_longValuePages;
  // A deleted row's values name rows Access freed, which may hold other values now:
  // their pointers are no evidence of moved pages.
  const bool judging = engine.m_brokenValues.Judging() || ofDeletedRow;
  std::vector<Piece> pieces;
  ByteView oneRow;
  const Lead lead = FollowAsStored(engine, layout, header, length, pieces, bytes, oneRow);
  if (LeadsElsewhere(lead) && engine.m_brokenValues.Judging()) {
    // Bytes a pointer led to where pages moved are another value's: a row is judged
    // by the pieces found where its pointers lead, never by those.
    size_t own = 0;
    for (size_t p = 0; p < pieces.size() && pieces[p].lead == Lead::Piece; ++p) own += pieces[p].bytes;
    if (header.OneRow()) return ByteView();
    bytes.resize(std::min(bytes.size(), own));
    return ByteView(bytes.data(), bytes.size());
  }
  if (LeadsElsewhere(lead) && !judging) {
    index.Build(engine, layout.pages);
    std::vector<Piece> found;
    if (FindAgain(engine, layout, header, length, found, bytes)) {
      for (const Piece& piece : found) {
        if (piece.place != piece.named.page) index.NoteMoved(piece.named.page, piece.place);
      }
      pieces = std::move(found);
      engine.m_brokenValues.NoteFoundAgain(engine);
    } else {
      KeepCertainPieces(index, header.OneRow(), pieces);
      GatherPieces(engine, layout, header, length, pieces, bytes);
    }
    oneRow = ByteView(bytes.data(), bytes.size());
  }
  if (index.Built(engine) && !judging) {
    for (const Piece& piece : pieces) index.Take(piece.place, piece.named.row);
  }
  return header.OneRow() ? oneRow : ByteView(bytes.data(), bytes.size());
}

// The text of bytes that are not the value's own copy (they lie in the page buffer or
// in a gather buffer): the value holds them for the engine's text decoding only.
std::u16string DecodeTextOf(MdbParent& engine, MdbFieldValue* row, int column, int page, const ByteView& bytes) {
  struct Lent {
    MdbFieldValue& value;
    ~Lent() { value.data = nullptr; }  // never released as the value's own buffer
  } lent{row[column]};
  lent.value.data = const_cast<uint8_t*>(bytes.data());
  lent.value.length = static_cast<int32_t>(bytes.size());
  return engine.DecodeTextValue(row, column, page);
}

// A value that gave fewer bytes than its header says is said in the log.
void NoteIfShort(MdbParent& engine, int column, size_t found, const LvalHeader& header) {
  if (found < header.length) engine.m_brokenValues.Note(engine, column, found, header.length);
}

// Copies bytes to the gather cursor, which must stay inside the value's gather
// buffer (data .. data + length); as many as there is room for.
size_t AppendToGather(MdbParent& engine, const MdbFieldValue& value, const ByteView& bytes) {
  uint8_t* cursor = engine.m_pLvalCursor;
  if (!value.data || value.length < 0 || !cursor || cursor < value.data) return 0;
  const size_t used = static_cast<size_t>(cursor - value.data);
  const size_t size = static_cast<size_t>(value.length);
  if (used >= size) return 0;
  const size_t count = std::min(bytes.size(), size - used);
  if (count > 0) std::memcpy(cursor, bytes.data(), count);
  engine.m_pLvalCursor = cursor + count;
  return count;
}

bool HasByteBelow0x80(const ByteView& page, int32_t from) {
  if (from < 0) return false;
  uint8_t byte = 0;
  for (size_t at = static_cast<size_t>(from); page.u8(at, byte); ++at) {
    if (byte < 0x80) return true;
  }
  return false;
}

// The inline bytes after the header, when they lie wholly inside the page.
bool InlineBytes(const ByteView& page, const MdbFieldValue& value, const LvalHeader& header, ByteView& out) {
  const size_t at = static_cast<size_t>(value.offset) + jet::kLongValueHeaderSize;
  if (!page.contains(at, header.length)) return false;
  out = page.sub(at, header.length);
  return true;
}

}  // namespace

std::u16string ReadMemoValueShared(MdbParent& engine, const LongValueLayout& layout, int column, MdbFieldValue* row,
                                   int page) {
  MdbFieldValue* value = ValueOf(engine, row, column);
  if (!value || !engine.ReadPage(page)) return u"";
  const ByteView dataPage = PageView(engine, layout);
  LvalHeader header;
  if (!ReadHeader(dataPage, value->offset, header)) return u"";
  value->length = static_cast<int32_t>(header.length);
  ReleaseData(engine, *value);

  if (header.Inline()) {
    ByteView bytes;
    if (header.length == 0 || !InlineBytes(dataPage, *value, header, bytes)) return u"";
    return DecodeTextOf(engine, row, column, page, bytes);
  }

  // The whole value is decoded at once, so that no character is cut at a segment's end.
  std::vector<uint8_t> gathered;
  const ByteView bytes = GatherLongValue(engine, layout, header, row[0].deleted != 0, gathered);
  NoteIfShort(engine, column, bytes.size(), header);
  value->length = static_cast<int32_t>(bytes.size());
  if (bytes.empty()) return u"";
  return DecodeTextOf(engine, row, column, page, bytes);
}

std::u16string ReadLvalSegmentTextShared(MdbParent& engine, const LongValueLayout& layout, MdbFieldValue* row,
                                         int column, int flags, int page, int rowIndex) {
  MdbFieldValue* value = ValueOf(engine, row, column);
  ByteView bytes;
  if (!value || page < 0 || !ReadLvalRow(engine, layout, {static_cast<uint32_t>(page), static_cast<uint8_t>(rowIndex)}, bytes)) {
    return u"";
  }
  // Only a Memo held whole in one row has no link to a next row in front of it.
  const bool wholeRow = column >= 0 && engine.ColumnType(static_cast<size_t>(column)) == jet::kTypeMemo &&
                        static_cast<uint16_t>(flags) == jet::kLongValueOneRow;
  LvalRef next;
  ByteView segment;
  if (!wholeRow) bytes = SplitChainRow(bytes, next, segment) ? segment : ByteView();
  ReleaseData(engine, *value);
  value->length = static_cast<int32_t>(bytes.size());
  if (bytes.empty()) return u"";
  value->data = CopyToBuffer(bytes.data(), bytes.size(), 2);
  return engine.DecodeTextValue(row, column, page);
}

int GetNextLvalPageShared(MdbParent& engine, const LongValueLayout& layout, int page) {
  ByteView row, segment;
  LvalRef next;
  if (page < 0 || !ReadLvalRow(engine, layout, {static_cast<uint32_t>(page), 0}, row)) return 0;
  if (!SplitChainRow(row, next, segment) || next.page > INT_MAX) return 0;
  return static_cast<int>(next.page);
}

void ReadOleValueShared(MdbParent& engine, const LongValueLayout& layout, int column, MdbFieldValue* row, int page) {
  MdbFieldValue* value = ValueOf(engine, row, column);
  if (!value) return;
  if (!engine.ReadPage(page)) return GiveUp(engine, *value);
  const ByteView dataPage = PageView(engine, layout);
  if (layout.oleHeaderNeedsLowByte && !HasByteBelow0x80(dataPage, value->offset)) return GiveUp(engine, *value);
  LvalHeader header;
  if (!ReadHeader(dataPage, value->offset, header) || header.length == 0) return GiveUp(engine, *value);

  if (header.Inline()) {
    ByteView bytes;
    if (!InlineBytes(dataPage, *value, header, bytes)) {
      NoteIfShort(engine, column, 0, header);
      return GiveUp(engine, *value);
    }
    ReleaseData(engine, *value);
    value->data = CopyToBuffer(bytes.data(), bytes.size(), 1);
    value->offset = 0;
    value->length = static_cast<int32_t>(bytes.size());
    return;
  }
  // However long the header says it is, a value is never more than the file holds
  // (GatherLongValue): every byte found is kept.
  std::vector<uint8_t> gathered;
  const ByteView bytes = GatherLongValue(engine, layout, header, row[0].deleted != 0, gathered);
  NoteIfShort(engine, column, bytes.size(), header);
  if (bytes.empty() || bytes.size() > INT32_MAX) return GiveUp(engine, *value);
  ReleaseData(engine, *value);
  value->data = CopyToBuffer(bytes.data(), bytes.size(), 1);
  if (!value->data) {
    engine.m_brokenValues.NoteGivenUp(engine, column, bytes.size());
    return GiveUp(engine, *value);
  }
  value->offset = 0;
  value->length = static_cast<int32_t>(bytes.size());
  engine.m_pLvalCursor = value->data + bytes.size();
}

int CopyLvalChainShared(MdbParent& engine, const LongValueLayout& layout, MdbFieldValue* row, int column, int flags,
                        int page, int rowIndex) {
  MdbFieldValue* value = ValueOf(engine, row, column);
  if (!value || !value->data || page <= 0 || !engine.m_pLvalCursor || engine.m_pLvalCursor < value->data) return -1;
  const ptrdiff_t start = engine.m_pLvalCursor - value->data;
  if (start > value->length) return -1;
  // The chain fills what is left of the value's buffer.
  LvalHeader header;
  header.flags = static_cast<uint16_t>(flags);
  header.first = {static_cast<uint32_t>(page), static_cast<uint8_t>(rowIndex)};
  header.length = static_cast<uint32_t>(value->length - start);
  std::vector<uint8_t> gathered;
  const ByteView bytes = GatherLongValue(engine, layout, header, row[0].deleted != 0, gathered);
  if (bytes.empty() && header.length > 0) return -1;
  AppendToGather(engine, *value, bytes);
  return static_cast<int>(start);
}

bool CopyLvalSegmentShared(MdbParent& engine, const LongValueLayout& layout, MdbFieldValue* row, int column, int flags,
                           int page, int rowIndex) {
  MdbFieldValue* value = ValueOf(engine, row, column);
  ByteView bytes;
  LvalRef next;
  if (!value || page < 0 || !ReadLvalRow(engine, layout, {static_cast<uint32_t>(page), static_cast<uint8_t>(rowIndex)}, bytes)) {
    return false;
  }
  ByteView segment = bytes;
  if (static_cast<uint16_t>(flags) != jet::kLongValueOneRow && !SplitChainRow(bytes, next, segment)) return false;
  return segment.empty() || AppendToGather(engine, *value, segment) > 0;
}

std::u16string ReadMemoCellShared(MdbParent& engine, int tdefPage, int rowNumber, int column) {
  std::u16string text = u"Empty";
  int64_t seen = -1;
  for (int64_t ordinal = 1; engine.SeekDataPage(tdefPage, ordinal); ++ordinal) {
    for (int r = 0; r < engine.m_nPageRows; ++r) {
      if (++seen != rowNumber) continue;
      const CrackedRow values = CrackedRow::Read(engine, r);
      // A row that cannot be cracked has no value to read: its cell is empty.
      text = values ? engine.ReadMemoValue(column, values.values(), engine.m_nCurPage) : u"";
      break;
    }
    if (text != u"Empty") break;
  }
  return seen < rowNumber ? u"Rowexceeded" : text;
}

MdbBlob ReadBinaryCellShared(MdbParent& engine, int tdefPage, int rowNumber, int column) {
  MdbBlob blob;
  int64_t seen = -1;
  bool found = false;
  for (int64_t ordinal = 1; !found && engine.SeekDataPage(tdefPage, ordinal); ++ordinal) {
    for (int r = 0; r < engine.m_nPageRows; ++r) {
      if (++seen != rowNumber) continue;
      found = true;
      const CrackedRow values = CrackedRow::Read(engine, r);
      engine.ReadOleValue(column, values.values(), engine.m_nCurPage);
      const MdbFieldValue* value = ValueOf(engine, values.values(), column);
      if (value && value->data && value->offset >= 0 && value->length > value->offset) {
        size_t count = static_cast<size_t>(value->length - value->offset);
        blob.data = static_cast<uint8_t*>(AllocEngineBuffer(count));
        if (blob.data) {
          std::memcpy(blob.data, value->data + value->offset, count);
          blob.length = static_cast<int32_t>(count);
        }
      }
      break;
    }
  }
  return blob;
}
