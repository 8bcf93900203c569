#pragma once
#include <string>
#include <string_view>

// Splits Jet SQL into words, bracketed names, numbers and symbols. A "]" inside a
// bracketed name is written "]]"; a NUL character or an unterminated bracket gives
// a Bad token, so nothing after it can be read as more of the statement.
class JetSqlLexer {
 public:
  struct Token {
    enum Kind { End, Word, Name, Number, Symbol, Bad } kind = End;
    std::u16string text;
  };

  explicit JetSqlLexer(std::u16string_view sql) : m_sql(sql) {}

  Token Next();

 private:
  std::u16string_view m_sql;
  size_t m_pos = 0;
};
