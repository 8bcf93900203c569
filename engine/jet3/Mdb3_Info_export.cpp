// CSV and TSV export of one table.
#include "engine/jet3/Mdb3_Info.h"
#include "engine/output/TextExport.h"

namespace {

constexpr TextExportLayout kTextExport{
    .progressBeforeFields = true,
    .finishWithRange = true,
    .rowsPerPage = jet3::kRowsPerPage,
};

}  // namespace

bool Mdb3_Info::ExportTableText(int tdefPage, std::u16string tableName, uint8_t tabSeparated,
                                std::u16string databasePath) {
  return ExportTableTextShared(*this, kTextExport, tdefPage, tableName, tabSeparated, databasePath);
}

bool Mdb3_Info::OpenTextExportFile(uint8_t tabSeparated, std::u16string tableName, std::u16string databasePath) {
  return OpenTextExportFileShared(*this, tabSeparated, tableName, databasePath);
}

void Mdb3_Info::CreateOutputFile(std::u16string path, CFile& file, int) { CreateOutputFileShared(path, file); }

bool Mdb3_Info::WriteColumnHeaderLine(std::u16string separator, CFile& file) {
  return WriteColumnHeaderLineShared(*this, separator, file);
}

void Mdb3_Info::WriteCsvField(std::u16string value, int endOfRow) {
  WriteTextFieldShared(m_csvFile, std::move(value), u',', endOfRow);
}

void Mdb3_Info::WriteTsvField(int endOfRow, std::u16string value) {
  WriteTextFieldShared(m_tsvFile, std::move(value), u'\t', endOfRow);
}
