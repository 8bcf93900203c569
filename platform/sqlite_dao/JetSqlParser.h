#pragma once
#include <string>
#include <string_view>

#include "platform/sqlite_dao/JetDdlStatement.h"
#include "platform/sqlite_dao/JetSqlLexer.h"

// Reads the Jet SQL the writers send: CREATE TABLE (with a primary key or not),
// ALTER TABLE ... ADD PRIMARY KEY, ALTER TABLE ... DROP CONSTRAINT, CREATE [UNIQUE] INDEX, and the recordsets' SELECT * FROM [name]. Exactly one
// statement is read; anything after it (but a closing ";") fails like a syntax error.
// Failures raise CDaoException with Jet's number for the statement's kind.
class JetSqlParser {
 public:
  static JetDdlStatement ParseDefinition(std::u16string_view sql);
  // The table of "SELECT * FROM name".
  static std::u16string ParseSelectAll(std::u16string_view sql);

 private:
  JetSqlParser(std::u16string_view sql, long syntaxError) : m_lexer(sql), m_syntaxError(syntaxError) { Advance(); }

  void Advance() { m_token = m_lexer.Next(); }
  bool AtWord(std::u16string_view word) const;
  bool AtSymbol(char16_t symbol) const;
  void ExpectWord(std::u16string_view word);
  void ExpectSymbol(char16_t symbol);
  std::u16string ReadName();
  int ReadNumber();
  std::vector<JetDdlStatement::KeyColumn> ReadKeyColumns();
  void ExpectStatementEnd();
  [[noreturn]] void Fail() const;

  void ReadCreateTable(JetDdlStatement& out);
  void ReadAlterTable(JetDdlStatement& out);
  void ReadPrimaryKey(JetDdlStatement& out);
  void ReadCreateIndex(JetDdlStatement& out);

  JetSqlLexer m_lexer;
  JetSqlLexer::Token m_token;
  long m_syntaxError;  // the number a syntax error gets, once the statement's kind is known
};
