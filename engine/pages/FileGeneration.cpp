#include "engine/pages/FileGeneration.h"

#include "engine/format/JetLayout.h"
#include "engine/jet3/Jet3Layout.h"
#include "engine/jet4/Jet4Layout.h"
#include "engine/pages/PageAlignment.h"
#include "platform/core/ByteView.h"
#include "platform/core/CException.h"
#include "platform/core/CFile.h"

namespace {

constexpr size_t kHeaderBytes = jet::kFormatCheckAt + 1;

// The version byte's generation as the header has it; 0 when it names none.
int FormatFromHeader(ByteView header) {
  // A byte the file does not hold keeps the value no file format has.
  if (header.u8or(jet::kFormatCheckAt, 0xFF) != 0) return 0;
  const auto version = static_cast<int8_t>(header.u8or(jet::kVersionAt, 0xFF));
  if (version == 0) return 3;
  return version > 0 ? 4 : 0;
}

uint64_t LengthOf(const CFile& file) {
  try {
    return file.GetLength();
  } catch (const CException&) {
    return 0;
  }
}

}  // namespace

GenerationChoice DetectGeneration(const CFile& file) {
  uint8_t bytes[kHeaderBytes] = {};
  size_t read = 0;
  try {
    read = file.ReadAt(0, bytes, sizeof bytes);
  } catch (const CException&) {
    read = 0;
  }
  const ByteView header(bytes, read);
  if (HeaderNamesAccessFile(header)) {
    // Shorter than one page of the generation its header names (or than the smaller
    // page, when it names none): the file holds its header's start and no page.
    const int format = FormatFromHeader(header);
    const uint64_t pageSize = format == 4 ? jet4::kPageSize : jet3::kPageSize;
    if (LengthOf(file) < pageSize) return {.noAccessPages = true};
    return {format, false};
  }

  // The ends of a large file may show no page while its middle does.
  PageAlignment survey = PageAlignment::Survey(file);
  if (survey.PagesSeen() == 0 && !survey.SawWholeFile()) survey = PageAlignment::SurveyWholeFile(file);
  switch (survey.PageSize()) {
    case jet3::kPageSize: return {3, true};
    case jet4::kPageSize: return {4, true};
    default: return {.noAccessPages = true};
  }
}

bool HeaderNamesAccessFile(ByteView header) {
  return header.u16or(jet::kFormatNameEndAt, 0) == jet::kFormatNameEnd &&
         header.u16or(jet::kHeaderMarkAt, 0) == jet::kHeaderMark;
}
