#pragma once
// CSV and TSV export of one table: the bodies both engines share. The file is
// UTF-16LE without a byte-order mark; every field is followed by the separator and
// every line ends with CR LF.
#include <cstdint>
#include <string>

#include "engine/output/TextExportLayout.h"

class CFile;
class MdbParent;

bool ExportTableTextShared(MdbParent& engine, const TextExportLayout& layout, int tdefPage,
                           const std::u16string& tableName, uint8_t tabSeparated, const std::u16string& databasePath);
bool OpenTextExportFileShared(MdbParent& engine, uint8_t tabSeparated, const std::u16string& tableName,
                              const std::u16string& databasePath);
void CreateOutputFileShared(const std::u16string& path, CFile& file);
// The names of the columns the loaded definition's header counts, each followed by
// the separator, then the line end.
bool WriteColumnHeaderLineShared(MdbParent& engine, const std::u16string& separator, CFile& file);
// Writes the line end when endOfRow is 1; otherwise the value without any separator
// or line feed in it, then the separator. A failed write closes the file.
void WriteTextFieldShared(CFile& file, std::u16string value, char16_t separator, int endOfRow);

// The folder beside the database that receives its exports: the path up to the
// file name's last '.', with every '.' removed ("/data/shop.mdb" gives "/data/shopmdb").
std::u16string TextExportFolder(const std::u16string& databasePath);
// The table name as one file name inside that folder: '/' and NUL become '_'.
std::u16string TextExportFileStem(const std::u16string& tableName);
