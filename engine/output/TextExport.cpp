#include "engine/output/TextExport.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/CrackedRow.h"
#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "platform/core/CException.h"
#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"

namespace {

constexpr char16_t kLineEnd[] = u"\r\n";

std::filesystem::path FileSystemPath(const std::u16string& path) { return std::filesystem::path(text::ToUtf8(path)); }

// Writes the text as UTF-16LE. The file layer's errors end the file here, closed,
// so that the export sees a failed write as a file that is no longer open.
bool WriteText(CFile& file, std::u16string_view text) {
  if (!file.IsOpen()) return false;
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  try {
    file.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
  } catch (const CException&) {
    file.Close();
    return false;
  }
  return true;
}

// Whether writing to `target` would overwrite the database being read.
bool IsTheDatabase(const std::u16string& target, const std::u16string& databaseFile) {
  if (databaseFile.empty()) return false;
  std::error_code error;
  return std::filesystem::equivalent(FileSystemPath(target), FileSystemPath(databaseFile), error);
}

void WriteField(MdbParent& engine, bool tabSeparated, const std::u16string& value, int endOfRow) {
  if (tabSeparated) {
    engine.WriteTsvField(endOfRow, value);
  } else {
    engine.WriteCsvField(value, endOfRow);
  }
}

}  // namespace

std::u16string TextExportFolder(const std::u16string& databasePath) {
  const size_t slash = databasePath.rfind(u'/');
  const size_t dot = databasePath.rfind(u'.');
  const size_t nameAt = slash == std::u16string::npos ? 0 : slash + 1;
  std::u16string folder = databasePath.substr(0, nameAt);
  // The position of the last '.' in the whole path bounds how much of the file name
  // is kept; for the usual path that is the whole name.
  if (dot != std::u16string::npos) folder += databasePath.substr(nameAt, dot);
  std::erase(folder, u'.');
  return folder;
}

std::u16string TextExportFileStem(const std::u16string& tableName) {
  std::u16string stem = tableName;
  for (char16_t& c : stem) {
    if (c == u'/' || c == u'\0') c = u'_';
  }
  return stem;
}

void CreateOutputFileShared(const std::u16string& path, CFile& file) {
  file.Open(path, CFile::modeCreate | CFile::modeWrite);
}

bool WriteColumnHeaderLineShared(MdbParent& engine, const std::u16string& separator, CFile& file) {
  if (!file.IsOpen()) return false;
  const int columnCount = static_cast<int>(engine.HeaderColumnCount());
  for (int i = 0; i < columnCount; ++i) {
    if (!WriteText(file, engine.GetColumnName(i) + separator)) return false;
  }
  return WriteText(file, kLineEnd);
}

void WriteTextFieldShared(CFile& file, std::u16string value, char16_t separator, int endOfRow) {
  if (endOfRow == 1) {
    WriteText(file, kLineEnd);
    return;
  }
  std::erase(value, separator);
  std::erase(value, u'\n');
  value += separator;
  WriteText(file, value);
}

bool OpenTextExportFileShared(MdbParent& engine, uint8_t tabSeparated, const std::u16string& tableName,
                              const std::u16string& databasePath) {
  const std::u16string folder = TextExportFolder(databasePath);
  if (!folder.empty()) {
    std::error_code ignored;  // an existing folder is fine; a missing one shows when the file is made
    std::filesystem::create_directory(FileSystemPath(folder), ignored);
  }
  const bool tab = tabSeparated != 0;
  std::u16string path = folder;
  if (!path.empty() && path.back() != u'/') path += u'/';
  path += TextExportFileStem(tableName) + (tab ? u".tsv" : u".csv");

  CFile& file = tab ? engine.m_tsvFile : engine.m_csvFile;
  if (IsTheDatabase(path, engine.m_dbFile.GetFilePath())) {
    file.Close();
    return false;
  }
  engine.CreateOutputFile(path, file, 0);
  return engine.WriteColumnHeaderLine(tab ? u"\t" : u",", file);
}

bool ExportTableTextShared(MdbParent& engine, const TextExportLayout& layout, int tdefPage,
                           const std::u16string& tableName, uint8_t tabSeparated, const std::u16string& databasePath) {
  if (!engine.LoadTableDefinition(tdefPage)) return false;
  // A definition of more columns than a row holds is damaged: none of its rows can
  // be read (the row crackers refuse them), and writing each as that many empty
  // fields only fills the disk.
  if (engine.HeaderColumnCount() > jet::kMostColumns) return false;
  const uint32_t total = engine.HeaderRowCount();
  SendMessageW(engine.m_hProgressWnd, WM_PROGRESS_RANGE, 0, static_cast<LPARAM>(total));
  SendMessageW(engine.m_hProgressWnd, WM_PROGRESS_POS, 0, 0);
  if (!engine.OpenTextExportFile(tabSeparated, tableName, databasePath)) return false;

  const bool tab = tabSeparated != 0;
  CFile& file = tab ? engine.m_tsvFile : engine.m_csvFile;
  const int columns = static_cast<int>(engine.HeaderColumnCount());
  uint64_t rowsWritten = 0;
  // A failed write closes the file, which ends the walk.
  for (int64_t ordinal = 1; file.IsOpen() && engine.SeekDataPage(tdefPage, ordinal); ++ordinal) {
    // A damaged row count can name up to 65,535 rows; past what the row directory
    // holds there are none, so no line is written for them.
    const int rows = std::min<int>(engine.m_nPageRows, layout.rowsPerPage);
    for (int r = 0; r < rows && file.IsOpen(); ++r) {
      ++rowsWritten;
      CrackedRow row = CrackedRow::Read(engine, r);
      if (layout.progressBeforeFields) SendMessageW(engine.m_hProgressWnd, WM_PROGRESS_POS, rowsWritten, 0);
      for (int c = 0; c < columns; ++c) {
        WriteField(engine, tab,
                   engine.FormatFieldValue(static_cast<unsigned>(c), row.values(), engine.m_nCurPage, FormatExport), 0);
      }
      if (!layout.progressBeforeFields) SendMessageW(engine.m_hProgressWnd, WM_PROGRESS_POS, rowsWritten, 0);
      WriteField(engine, tab, u" ", 1);
    }
  }

  const bool written = file.IsOpen();
  if (layout.finishWithRange) {
    SendMessageW(engine.m_hProgressWnd, WM_PROGRESS_RANGE, 0, static_cast<LPARAM>(total));
    file.Close();
  } else {
    file.Close();
    SendMessageW(engine.m_hProgressWnd, WM_PROGRESS_POS, total, 0);
  }
  return written;
}
