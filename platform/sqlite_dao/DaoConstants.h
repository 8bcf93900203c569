#pragma once
// The option values and error numbers of the DAO interface the writers are written
// against, with the meanings this layer gives them.

// CDaoDatabase::Create: locale text and database-format options.
inline constexpr char16_t dbLangGeneral[] = u";LANGID=0x0409;CP=1252;COUNTRY=0";
constexpr int dbVersion20 = 16;
constexpr int dbVersion30 = 32;
constexpr int dbVersion40 = 64;

// CDaoDatabase::Execute: raise an error when the statement fails.
constexpr int dbFailOnError = 128;

// CDaoRecordset::Open: the default recordset type.
constexpr int AFX_DAO_USE_DEFAULT_TYPE = -1;

// CDaoDatabase::CreateRelation attributes that change the foreign key made for it.
constexpr long dbRelationUpdateCascade = 0x100;
constexpr long dbRelationDeleteCascade = 0x1000;

// Error numbers carried by CDaoException.
namespace daoerr {
constexpr long Unexpected = 3000;  // the storage engine failed in a way DAO has no number for
constexpr long TableExists = 3010;
constexpr long DiskFull = 3026;   // not enough space on the disk (or the file may grow no larger)
constexpr long DiskError = 3043;  // the file could not be read or written
constexpr long ObjectExists = 3012;
constexpr long NoCurrentRecord = 3020;  // Update or SetFieldValue without AddNew
constexpr long DuplicateValues = 3022;
constexpr long InvalidPath = 3044;
constexpr long CannotOpenFile = 3051;
constexpr long NullInPrimaryKey = 3058;
constexpr long InputTableNotFound = 3078;
constexpr long InvalidName = 3125;
constexpr long InvalidStatement = 3129;
constexpr long SyntaxInFrom = 3131;
constexpr long NoUniqueIndex = 3173;
constexpr long FieldDefinedTwice = 3191;
constexpr long DatabaseExists = 3204;
constexpr long InvalidFieldType = 3259;
constexpr long ItemNotFound = 3265;
constexpr long PrimaryKeyExists = 3283;
constexpr long SyntaxInCreateTable = 3290;
constexpr long SyntaxInCreateIndex = 3291;
constexpr long SyntaxInAlterTable = 3293;
constexpr long NumericOverflow = 3349;
constexpr long RelationFieldMismatch = 3368;
constexpr long IndexExists = 3375;
constexpr long TableNotFound = 3376;
constexpr long ObjectClosed = 3420;
constexpr long ConversionError = 3421;
}  // namespace daoerr
