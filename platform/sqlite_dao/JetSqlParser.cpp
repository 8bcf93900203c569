#include "platform/sqlite_dao/JetSqlParser.h"

#include "platform/sqlite_dao/CDaoException.h"
#include "platform/sqlite_dao/DaoConstants.h"
#include "platform/sqlite_dao/DaoNames.h"

JetDdlStatement JetSqlParser::ParseDefinition(std::u16string_view sql) {
  JetSqlParser p(sql, daoerr::InvalidStatement);
  JetDdlStatement out;
  if (p.AtWord(u"CREATE")) {
    p.Advance();
    if (p.AtWord(u"TABLE")) {
      p.m_syntaxError = daoerr::SyntaxInCreateTable;
      p.Advance();
      p.ReadCreateTable(out);
      return out;
    }
    if (p.AtWord(u"UNIQUE") || p.AtWord(u"INDEX")) {
      p.m_syntaxError = daoerr::SyntaxInCreateIndex;
      p.ReadCreateIndex(out);
      return out;
    }
  } else if (p.AtWord(u"ALTER")) {
    p.Advance();
    if (p.AtWord(u"TABLE")) {
      p.m_syntaxError = daoerr::SyntaxInAlterTable;
      p.Advance();
      p.ReadAlterTable(out);
      return out;
    }
  }
  p.Fail();
}

std::u16string JetSqlParser::ParseSelectAll(std::u16string_view sql) {
  JetSqlParser p(sql, daoerr::SyntaxInFrom);
  p.ExpectWord(u"SELECT");
  p.ExpectSymbol(u'*');
  p.ExpectWord(u"FROM");
  std::u16string table = p.ReadName();
  p.ExpectStatementEnd();
  return table;
}

// CREATE TABLE name (column type [(size[, scale])], ... [, CONSTRAINT name PRIMARY KEY (columns)])
void JetSqlParser::ReadCreateTable(JetDdlStatement& out) {
  out.kind = JetDdlStatement::CreateTable;
  out.table = ReadName();
  ExpectSymbol(u'(');
  do {
    if (AtWord(u"CONSTRAINT")) {
      ReadPrimaryKey(out);
      break;
    }
    JetDdlStatement::Column column;
    column.name = ReadName();
    if (m_token.kind != JetSqlLexer::Token::Word) Fail();
    if (!AccessFieldTypeFromJetWord(m_token.text, column.type))
      throw CDaoException(daoerr::InvalidFieldType, u"Invalid field data type: " + m_token.text);
    Advance();
    if (AtSymbol(u'(')) {
      Advance();
      const int size = ReadNumber();
      int scale = kDefaultDecimalScale;
      if (AtSymbol(u',')) {
        Advance();
        scale = ReadNumber();
      }
      ExpectSymbol(u')');
      // A text's size is not kept; a decimal's digits are, within what Jet allows.
      if (column.type == AccessFieldType::Decimal) {
        if (size < 1 || size > kLargestDecimalPrecision || scale > size) Fail();
        column.precision = static_cast<uint8_t>(size);
        column.scale = static_cast<uint8_t>(scale);
      }
    }
    for (const auto& earlier : out.columns)
      if (SameName(earlier.name, column.name))
        throw CDaoException(daoerr::FieldDefinedTwice, u"Field '" + column.name + u"' defined more than once");
    out.columns.push_back(std::move(column));
    if (!AtSymbol(u',')) break;
    Advance();
  } while (true);
  ExpectSymbol(u')');
  ExpectStatementEnd();
}

// ALTER TABLE name ADD [CONSTRAINT name] PRIMARY KEY (columns)
// ALTER TABLE name DROP CONSTRAINT name
void JetSqlParser::ReadAlterTable(JetDdlStatement& out) {
  out.kind = JetDdlStatement::AddPrimaryKey;
  out.table = ReadName();
  if (AtWord(u"DROP")) {
    Advance();
    out.kind = JetDdlStatement::DropConstraint;
    ExpectWord(u"CONSTRAINT");
    out.objectName = ReadName();
    ExpectStatementEnd();
    return;
  }
  ExpectWord(u"ADD");
  ReadPrimaryKey(out);
  ExpectStatementEnd();
}

// [CONSTRAINT name] PRIMARY KEY (columns)
void JetSqlParser::ReadPrimaryKey(JetDdlStatement& out) {
  if (AtWord(u"CONSTRAINT")) {
    Advance();
    out.objectName = ReadName();
  }
  ExpectWord(u"PRIMARY");
  ExpectWord(u"KEY");
  out.keyColumns = ReadKeyColumns();
}

// CREATE [UNIQUE] INDEX name ON table (column [ASC|DESC], ...)
void JetSqlParser::ReadCreateIndex(JetDdlStatement& out) {
  out.kind = JetDdlStatement::CreateIndex;
  if (AtWord(u"UNIQUE")) {
    out.unique = true;
    Advance();
  }
  ExpectWord(u"INDEX");
  out.objectName = ReadName();
  ExpectWord(u"ON");
  out.table = ReadName();
  out.keyColumns = ReadKeyColumns();
  ExpectStatementEnd();
}

std::vector<JetDdlStatement::KeyColumn> JetSqlParser::ReadKeyColumns() {
  std::vector<JetDdlStatement::KeyColumn> columns;
  ExpectSymbol(u'(');
  do {
    JetDdlStatement::KeyColumn column;
    column.name = ReadName();
    if (AtWord(u"DESC")) {
      column.descending = true;
      Advance();
    } else if (AtWord(u"ASC")) {
      Advance();
    }
    for (const auto& earlier : columns)
      if (SameName(earlier.name, column.name)) Fail();
    columns.push_back(std::move(column));
    if (!AtSymbol(u',')) break;
    Advance();
  } while (true);
  ExpectSymbol(u')');
  return columns;
}

bool JetSqlParser::AtWord(std::u16string_view word) const {
  return m_token.kind == JetSqlLexer::Token::Word && SameName(m_token.text, word);
}

bool JetSqlParser::AtSymbol(char16_t symbol) const {
  return m_token.kind == JetSqlLexer::Token::Symbol && m_token.text[0] == symbol;
}

void JetSqlParser::ExpectWord(std::u16string_view word) {
  if (!AtWord(word)) Fail();
  Advance();
}

void JetSqlParser::ExpectSymbol(char16_t symbol) {
  if (!AtSymbol(symbol)) Fail();
  Advance();
}

// A bracketed name, or a bare one that is not a number.
std::u16string JetSqlParser::ReadName() {
  if ((m_token.kind != JetSqlLexer::Token::Name && m_token.kind != JetSqlLexer::Token::Word) || m_token.text.empty())
    Fail();
  std::u16string name = m_token.text;
  Advance();
  return name;
}

// An unsigned decimal number of a type's size; one too large to be a size fails.
int JetSqlParser::ReadNumber() {
  if (m_token.kind != JetSqlLexer::Token::Number || m_token.text.size() > 9) Fail();
  int value = 0;
  for (char16_t c : m_token.text) {
    if (c < u'0' || c > u'9') Fail();
    value = value * 10 + (c - u'0');
  }
  Advance();
  return value;
}

void JetSqlParser::ExpectStatementEnd() {
  if (AtSymbol(u';')) Advance();
  if (m_token.kind != JetSqlLexer::Token::End) Fail();
}

void JetSqlParser::Fail() const {
  std::u16string near = m_token.kind == JetSqlLexer::Token::End ? u"the end" : u"'" + m_token.text + u"'";
  throw CDaoException(m_syntaxError, u"Syntax error near " + near);
}
