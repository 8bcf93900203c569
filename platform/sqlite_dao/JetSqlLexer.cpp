#include "platform/sqlite_dao/JetSqlLexer.h"

#include "platform/core/WideText.h"

namespace {

bool IsWordChar(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c >= 0x80;
}

}  // namespace

JetSqlLexer::Token JetSqlLexer::Next() {
  while (m_pos < m_sql.size() && text::IsSpace(m_sql[m_pos])) ++m_pos;
  if (m_pos >= m_sql.size()) return {Token::End, u""};
  char16_t c = m_sql[m_pos];
  if (c == u'[') {
    std::u16string name;
    for (size_t i = m_pos + 1; i < m_sql.size(); ++i) {
      if (m_sql[i] == 0) break;
      if (m_sql[i] != u']') {
        name.push_back(m_sql[i]);
      } else if (i + 1 < m_sql.size() && m_sql[i + 1] == u']') {
        name.push_back(u']');
        ++i;
      } else {
        m_pos = i + 1;
        return {Token::Name, name};
      }
    }
    m_pos = m_sql.size();
    return {Token::Bad, u"["};
  }
  if (IsWordChar(c)) {
    size_t start = m_pos;
    bool digits = true;
    for (; m_pos < m_sql.size() && IsWordChar(m_sql[m_pos]); ++m_pos)
      digits = digits && m_sql[m_pos] >= u'0' && m_sql[m_pos] <= u'9';
    return {digits ? Token::Number : Token::Word, std::u16string(m_sql.substr(start, m_pos - start))};
  }
  ++m_pos;
  if (c == u'(' || c == u')' || c == u',' || c == u';' || c == u'*') return {Token::Symbol, std::u16string(1, c)};
  m_pos = m_sql.size();
  return {Token::Bad, std::u16string(1, c)};
}
