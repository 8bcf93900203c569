#include "platform/sqlite_dao/CDaoQueryDef.h"

#include "platform/sqlite_dao/CDaoDatabase.h"
#include "platform/sqlite_dao/CDaoException.h"

void CDaoQueryDef::Create(const std::u16string& name, const std::u16string& sql) {
  m_pDatabase->CheckOpen();
  m_name = name;
  m_sql = sql;
  m_bOpen = true;
}

void CDaoQueryDef::Append() {
  if (!m_bOpen) throw CDaoException(daoerr::ObjectClosed, u"The query definition is not open.");
  m_pDatabase->StoreQuery(m_name, m_sql);
}
